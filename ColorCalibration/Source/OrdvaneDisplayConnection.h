// The edition monitor's transport: an FTDI Hi-Speed bridge (0403:7a58) in MPSSE mode as the I2C
// master. ADBUS0 is SCL, ADBUS1 drives SDA, ADBUS2 samples it; ACBUS0 is the notification line.
#pragma once

#include <QString>

#include <vector>

#include "DisplayConnection.h"
#include "FTDIBuffer.h"

namespace ColorCalibration {

// Implements the DisplayConnection interface over a single bridge handle; a non-null _handle is
// what isOpen() reports. The bus timing values live here as plain fields, and
// OrdvaneDisplayController reaches them by casting its connection to this type.
class OrdvaneDisplayConnection : public DisplayConnection {
public:
    enum eReadPurpose { READ_DATA = 0, READ_FLUSH = 1, READ_LOOPBACK = 2 };
    // In I2C the receiver pulls SDA low to acknowledge a byte and leaves it high for NAK. A master
    // that is reading sends NAK after the last byte it wants, so that the sender releases the bus.
    enum eAckNak { ACK_HOLD = 0, ACK_BIT = 1, NAK_BIT = 2 };
    enum eBusState { BUS_FREE = 0, BUS_BUSY = 1, BUS_STOPPED = 2 };
    static constexpr unsigned long kMaxDelayStates = 8000;

    OrdvaneDisplayConnection();
    ~OrdvaneDisplayConnection() override;

    bool scan(std::vector<unsigned short>& indexes) override;
    bool open(unsigned short index, unsigned short& openedIndex) override;
    using DisplayConnection::open;
    bool isOpen() override { return _handle != nullptr; }
    // Drops the result of closeDevice(), because close() returns nothing; call closeDevice()
    // directly to learn whether the bridge closed.
    void close() override { closeDevice(); }
    // The result of close: false when nothing was open or the bridge refused.
    bool closeDevice();
    void inhibitClose(bool inhibit) override;
    void closeInhibited() override;
    bool reset() override;
    bool isReadyToTransmit(unsigned long& count) override;
    bool read(unsigned char address, std::vector<unsigned char>& reply, const QString& label, bool flag) override;
    bool writeLiteral(const std::vector<unsigned char>& command, const QString& label, bool flag) override;
    bool writeLiteralWithDelay(const std::vector<unsigned char>& command, const QString& label, int delay, bool flag) override;
    // No runtime library has to be located through this interface: the path is empty, initLib()
    // ignores its argument, and both it and loaded() report success, so loader checks pass before
    // a device is open.
    QString libraryPath() override { return QString(); }
    bool initLib(const std::wstring&) override { return true; }
    bool loaded() override { return true; }
    bool setClockSpeedI2C(int kHz) override;
    bool setLatencyTimer(int ms) override;

    int clockSpeedI2C() const;
    bool sendClockSpeedI2C();
    bool sendClockSpeedI2C(FTDIBuffer::eI2CSpeed speed);
    int latencyTimer() const { return _latencyTimer; }
    // Only stores the value; nothing goes to the bridge at this point.
    void setByteDelay(int states) { _byteDelay = states; }
    int byteDelay() const { return _byteDelay; }
    void endOfCommand(ColorCalibrator::eDelayTime delay);
    static unsigned char checksumReply(const std::vector<unsigned char>& reply);
    int busState() const { return _busState; }
    int closeInhibitState() const { return _closeInhibit; }

private:
    bool openIndex(unsigned short index);
    bool initMPSSE();
    bool synchronizeMPSSE();
    bool configureMPSSE();
    bool setUSBTransferNotification();
    bool closeUSBTransferNotification();
    bool readAny(FTDIBuffer& buffer, eReadPurpose purpose);
    bool ftWriteFast(FTDIBuffer& buffer, const QString& label);
    bool resultOK(unsigned long status);
    bool sendBadCommandI2C(unsigned char command);
    void startI2C(FTDIBuffer& buffer);
    bool stopI2C();
    bool sendBytesI2C(FTDIBuffer& buffer, const std::vector<unsigned char>& bytes);
    bool readByte(unsigned char& out, eAckNak ackNak);
    bool readReply(unsigned count, std::vector<unsigned char>& reply);
    bool delay(unsigned long states);
    void logFailure(const char* location, const QString& text);

    void* _handle = nullptr;
    int _closeInhibit = 0;
    int _busState = BUS_FREE;
    FTDIBuffer::eI2CSpeed _speed = FTDIBuffer::I2C_100KHZ;
    // In milliseconds, as in setLatencyTimer(); 16 is also the usual default of FTDI drivers.
    int _latencyTimer = 16;
    int _byteDelay = 1500;
};

} // namespace ColorCalibration
