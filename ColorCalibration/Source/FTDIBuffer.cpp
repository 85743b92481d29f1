/*
 * Builds the byte stream for I2C transfers as opcodes followed by their arguments. The add methods
 * end in append() or repeat(), which check the room left, write at _fill and move it on, so the
 * order of the calls is the order of the bytes. A false return leaves the buffer as it was, so a
 * caller that ignores it loses a step of the sequence. FTStatus::msg() stands apart and turns
 * status numbers into names.
 */
#include "FTDIBuffer.h"

#include <QMutex>

#include <algorithm>
#include <cstring>

namespace ColorCalibration {

QMap<unsigned, QString> FTStatus::_map;

FTDIBuffer::FTDIBuffer(unsigned long size)
    : _bytes(size, 0)
{
}

bool FTDIBuffer::append(std::initializer_list<unsigned char> bytes)
{
    // The subtraction cannot wrap, because _fill stays at or below size(): append() and repeat()
    // check the room and setFill() clamps.
    if (bytes.size() > size() - _fill)
        return false;
    for (unsigned char b : bytes)
        _bytes[_fill++] = b;
    return true;
}

bool FTDIBuffer::repeat(unsigned long count, unsigned char a, unsigned char b, unsigned char c)
{
    // Dividing the room by three avoids a product that could overflow for a large count.
    if (count > (size() - _fill) / 3)
        return false;
    if (count == 0)
        return true;
    // The hold runs are thousands of states: copy what is written, doubling each time.
    unsigned char* start = _bytes.data() + _fill;
    start[0] = a;
    start[1] = b;
    start[2] = c;
    const size_t total = size_t(count) * 3;
    // With count 5 the total is 15 bytes: the run grows from 3 to 6 to 12, then min() cuts the
    // last copy to 3.
    for (size_t done = 3; done < total;) {
        const size_t n = std::min(done, total - done);
        std::memcpy(start + done, start, n);
        done += n;
    }
    _fill += (unsigned long)total;
    return true;
}

bool FTDIBuffer::addSetDataLowByte(unsigned char value, unsigned char direction)
{
    return append({ 0x80, value, direction });
}

bool FTDIBuffer::addStart()
{
    // Room for all 402 states, 1206 bytes, is checked first, so no repeat() below can fail and
    // leave half a START.
    if (size() - _fill < 402 * 3)
        return false;
    repeat(200, 0x80, 0x03, 0x03);
    repeat(200, 0x80, 0x01, 0x03);
    return repeat(2, 0x80, 0x00, 0x03);
}

bool FTDIBuffer::addStop()
{
    // As in addStart(), the whole 3600 bytes must fit before the first state is written.
    if (size() - _fill < 1200 * 3)
        return false;
    repeat(400, 0x80, 0x00, 0x03);
    repeat(400, 0x80, 0x01, 0x03);
    return repeat(400, 0x80, 0x03, 0x03);
}

bool FTDIBuffer::addDisableClocking()
{
    return append({ 0x8A, 0x97, 0x8D });
}

bool FTDIBuffer::addConfigureMPSSE()
{
    return append({ 0x80, 0x03, 0x03, 0x82, 0xFE, 0x01 });
}

bool FTDIBuffer::addSetUSBTransferNotification()
{
    return append({ 0x82, 0xFE, 0x01 });
}

bool FTDIBuffer::addCloseUSBTransferNotification()
{
    return append({ 0x82, 0x01, 0x01 });
}

bool FTDIBuffer::addSetSpeed(eI2CSpeed speed)
{
    // The divisor goes out low byte first: I2C_100KHZ is 299, or 0x012B, and gives 0x2B, 0x01.
    const unsigned divisor = unsigned(speed);
    return append({ 0x86, (unsigned char)(divisor & 0xFF), (unsigned char)((divisor >> 8) & 0xFF) });
}

bool FTDIBuffer::addClockByteOut(unsigned char byte)
{
    return append({ 0x11, 0x00, 0x00, byte });
}

bool FTDIBuffer::addACKBitOut()
{
    return append({ 0x13, 0x00, 0x00 });
}

bool FTDIBuffer::addNAKBitOut()
{
    return append({ 0x13, 0x00, 0x80 });
}

bool FTDIBuffer::addClockBitIn()
{
    return append({ 0x22, 0x00 });
}

bool FTDIBuffer::addClockByteIn()
{
    return append({ 0x24, 0x00, 0x00 });
}

bool FTDIBuffer::addSendImmediate()
{
    return append({ 0x87 });
}

bool FTDIBuffer::addBusDelay(unsigned long states)
{
    return repeat(states, 0x80, 0x00, 0x03);
}

QString FTStatus::msg(unsigned code)
{
    static QMutex lock;
    // The first call fills the map, so the lock covers both the filling and the lookup. Code 4
    // gives "FT_IO_ERROR"; 20 and above give the unknown text.
    QMutexLocker locker(&lock);
    if (_map.isEmpty()) {
        static const char* const names[] = { "FT_OK", "FT_INVALID_HANDLE", "FT_DEVICE_NOT_FOUND",
            "FT_DEVICE_NOT_OPENED", "FT_IO_ERROR", "FT_INSUFFICIENT_RESOURCES", "FT_INVALID_PARAMETER",
            "FT_INVALID_BAUD_RATE", "FT_DEVICE_NOT_OPENED_FOR_ERASE", "FT_DEVICE_NOT_OPENED_FOR_WRITE",
            "FT_FAILED_TO_WRITE_DEVICE", "FT_EEPROM_READ_FAILED", "FT_EEPROM_WRITE_FAILED", "FT_EEPROM_ERASE_FAILED",
            "FT_EEPROM_NOT_PRESENT", "FT_EEPROM_NOT_PROGRAMMED", "FT_INVALID_ARGS", "FT_NOT_SUPPORTED",
            "FT_OTHER_ERROR", "FT_DEVICE_LIST_NOT_READY" };
        for (unsigned i = 0; i < 20; ++i)
            _map.insert(i, QLatin1String(names[i]));
    }
    return _map.value(code, QStringLiteral("UNKNOWN FT_STATUS CODE"));
}

} // namespace ColorCalibration
