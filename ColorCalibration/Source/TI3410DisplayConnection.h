// The second monitor transport: a TUSB3410 USB-to-I2C adapter driven by the adapter's own library,
// loaded at run time from the installation. The adapter does START, STOP and acknowledges.
#pragma once

#include <string>

#include "DisplayConnection.h"

namespace ColorCalibration {

class DynamicLibrary;

class TI3410DisplayConnection : public DisplayConnection {
public:
    TI3410DisplayConnection();
    ~TI3410DisplayConnection() override;

    bool scan(std::vector<unsigned short>& indexes) override;
    bool open(unsigned short index, unsigned short& openedIndex) override;
    using DisplayConnection::open;
    bool isOpen() override { return _handle != 0; }
    void close() override { closeDevice(); }
    bool closeDevice();
    bool read(unsigned char address, std::vector<unsigned char>& reply, const QString& label, bool log) override;
    bool writeLiteral(const std::vector<unsigned char>& command, const QString& label, bool log) override;
    bool writeLiteralWithDelay(const std::vector<unsigned char>& command, const QString& label, int delay, bool log) override;
    // <program folder>/../lib/velquor/libTUSB3x10_I2C_API.so, absolute and canonical.
    QString libraryPath() override;
    bool initLib(const std::wstring& path) override;
    bool loaded() override;
    std::string i2cError();
    bool connectionNotOpen();

private:
    bool write(const std::vector<unsigned char>& command, const QString& label, bool log, int pauseMs, bool withDelay);

    DynamicLibrary* _library = nullptr;
    int _handle = 0;
    bool _loaded = false;
    int (*_fnAvailable)() = nullptr;
    int (*_fnOpen)(int) = nullptr;
    int (*_fnWriteI2C)(unsigned char, unsigned char*, unsigned short) = nullptr;
    int (*_fnReadI2C)(unsigned char, unsigned char*, unsigned char) = nullptr;
    int (*_fnClose)(int) = nullptr;
};

} // namespace ColorCalibration
