// MPSSE command sequences for the bridge's I2C master, built into a buffer of fixed capacity, and
// the names of the bridge library's status codes.
#pragma once

#include <QMap>
#include <QString>

#include <cstdint>
#include <vector>

namespace ColorCalibration {

class FTDIBuffer {
public:
    // The clock divisor itself: SCL = 60 MHz / (2 x (1 + divisor)).
    enum eI2CSpeed { I2C_200KHZ = 145, I2C_100KHZ = 299, I2C_60KHZ = 499, I2C_10KHZ = 2999 };

    explicit FTDIBuffer(unsigned long size);

    void clear() { _fill = 0; }
    unsigned long fill() const { return _fill; }
    unsigned long size() const { return (unsigned long)_bytes.size(); }
    unsigned char* data() { return _bytes.data(); }
    const unsigned char* data() const { return _bytes.data(); }
    unsigned char operator[](unsigned long i) const { return _bytes[i]; }
    void setFill(unsigned long n) { _fill = n <= size() ? n : size(); }
    std::vector<unsigned char> bytes() const { return std::vector<unsigned char>(_bytes.begin(), _bytes.begin() + _fill); }

    // Each append is refused whole (false, nothing appended) when it does not fit.
    bool addSetDataLowByte(unsigned char value, unsigned char direction);
    bool addStart();
    bool addStop();
    bool addDisableClocking();
    bool addConfigureMPSSE();
    bool addSetUSBTransferNotification();
    bool addCloseUSBTransferNotification();
    bool addSetSpeed(eI2CSpeed speed);
    bool addClockByteOut(unsigned char byte);
    bool addACKBitOut();
    bool addNAKBitOut();
    bool addClockBitIn();
    bool addClockByteIn();
    bool addSendImmediate();
    bool addBusDelay(unsigned long states);
    // One raw opcode (loopback switches, the bad-command check).
    bool addByte(unsigned char byte) { return append({ byte }); }

private:
    bool append(std::initializer_list<unsigned char> bytes);
    bool repeat(unsigned long count, unsigned char a, unsigned char b, unsigned char c);

    std::vector<unsigned char> _bytes;
    unsigned long _fill = 0;
};

class FTStatus {
public:
    static QString msg(unsigned code);

private:
    static QMap<unsigned, QString> _map;
};

} // namespace ColorCalibration
