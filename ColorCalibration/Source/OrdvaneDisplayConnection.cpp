#include "OrdvaneDisplayConnection.h"

#include <D2XX/ftd2xx.h>

#include "CalException.h"
#include "FileObserver.h"
#include "Logger.h"

namespace ColorCalibration {

namespace {

constexpr DWORD kVendor = 0x0403;
constexpr DWORD kProduct = 0x7A58;
constexpr unsigned long kCommandBufferSize = 8192;
constexpr int kBringUpAttempts = 7;

Logger* log()
{
    return Logger::getInstance();
}

// Lower-case hexadecimal, at least two characters, blank-padded.
QString hex2(unsigned value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char(' '));
}

QString hex0x(unsigned long value)
{
    return QStringLiteral("0x%1").arg(qulonglong(value), 2, 16, QLatin1Char('0'));
}

// The one delay buffer of the process: at most 8000 bus-hold states.
FTDIBuffer& delayBuffer()
{
    static FTDIBuffer buffer(24000);
    return buffer;
}

} // namespace

OrdvaneDisplayConnection::OrdvaneDisplayConnection() = default;

OrdvaneDisplayConnection::~OrdvaneDisplayConnection()
{
    // A device left open would stay claimed until the process ends.
    if (_handle)
        FT_Close(_handle);
}

void OrdvaneDisplayConnection::logFailure(const char* location, const QString& text)
{
    log()->error(QLatin1String(location), text);
    log()->message(FileObserver::LOG_CONNECTION, text);
}

bool OrdvaneDisplayConnection::resultOK(unsigned long status)
{
    if (status == FT_OK)
        return true;
    log()->message(QStringLiteral("FTDI error = %1.").arg(FTStatus::msg(unsigned(status))));
    return false;
}

bool OrdvaneDisplayConnection::scan(std::vector<unsigned short>& indexes)
{
    FT_SetVIDPID(kVendor, kProduct);
    DWORD count = 0;
    if (!resultOK(FT_CreateDeviceInfoList(&count)))
        return false;
    if (count == 0)
        return true;
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    if (!resultOK(FT_GetDeviceInfoList(nodes.data(), &count)))
        return false;
    for (DWORD i = 0; i < count && i < nodes.size(); ++i) {
        const FT_DEVICE_LIST_INFO_NODE& n = nodes[i];
        indexes.push_back((unsigned short)i);
        log()->message(QStringLiteral("Found display at index %1 { available=%2, flags=%3, type=%4, locID=%5, id=%6, "
                                      "sn='%7', desc='%8' }.")
                           .arg(i)
                           .arg((n.Flags & 1) ? QStringLiteral("no") : QStringLiteral("yes"))
                           .arg(hex0x(n.Flags), hex0x(n.Type), hex0x(n.LocId), hex0x(n.ID))
                           .arg(QString::fromLatin1(n.SerialNumber, int(qstrnlen(n.SerialNumber, sizeof n.SerialNumber))),
                               QString::fromLatin1(n.Description, int(qstrnlen(n.Description, sizeof n.Description)))));
    }
    return true;
}

bool OrdvaneDisplayConnection::openIndex(unsigned short index)
{
    FT_SetVIDPID(kVendor, kProduct);
    FT_HANDLE handle = nullptr;
    if (!resultOK(FT_Open(index, &handle))) {
        logFailure(CC_LOCATION, QStringLiteral("FT_Open(%1) failed.").arg(index));
        _handle = nullptr;
        return false;
    }
    _handle = handle;
    log()->message(QStringLiteral("Opened index(%1).").arg(index));
    return true;
}

bool OrdvaneDisplayConnection::open(unsigned short index, unsigned short& openedIndex)
{
    _closeInhibit = 0;
    if (_handle)
        closeDevice();
    if (!openIndex(index))
        return false;
    for (int attempt = 1; attempt <= kBringUpAttempts; ++attempt) {
        if (initMPSSE() && synchronizeMPSSE() && configureMPSSE() && setUSBTransferNotification()
            && sendClockSpeedI2C(_speed)) {
            openedIndex = index;
            return true;
        }
        log()->message(QStringLiteral("open retry -----------------"));
        settleCommand(ColorCalibrator::DELAY_2);
    }
    return false;
}

bool OrdvaneDisplayConnection::closeDevice()
{
    if (_closeInhibit == 1) {
        _closeInhibit = 2;
        return true;
    }
    if (_closeInhibit == 2)
        return true;
    if (!_handle)
        return false;
    const FT_STATUS status = FT_Close(_handle);
    _handle = nullptr;
    return resultOK(status);
}

void OrdvaneDisplayConnection::inhibitClose(bool inhibit)
{
    _closeInhibit = inhibit ? 1 : 0;
}

void OrdvaneDisplayConnection::closeInhibited()
{
    if (_closeInhibit == 2) {
        _closeInhibit = 0;
        closeDevice();
    }
    _closeInhibit = 0;
}

bool OrdvaneDisplayConnection::initMPSSE()
{
    if (!resultOK(FT_ResetDevice(_handle)))
        return false;
    FTDIBuffer buffer(kCommandBufferSize);
    readAny(buffer, READ_FLUSH);
    if (!resultOK(FT_SetChars(_handle, 0, 0, 0, 0)) || !resultOK(FT_SetTimeouts(_handle, 0, 10000))
        || !resultOK(FT_SetLatencyTimer(_handle, (UCHAR)(_latencyTimer & 0xFF)))
        || !resultOK(FT_SetBitMode(_handle, 0x00, 0x00)) || !resultOK(FT_SetBitMode(_handle, 0x00, 0x02)))
        return false;
    settleCommand(ColorCalibrator::DELAY_0);
    return true;
}

bool OrdvaneDisplayConnection::synchronizeMPSSE()
{
    FTDIBuffer buffer(kCommandBufferSize);
    buffer.addByte(0x84);
    if (!ftWriteFast(buffer, QStringLiteral("loopback enable")))
        return false;
    if (!readAny(buffer, READ_LOOPBACK)) {
        logFailure(CC_LOCATION, QStringLiteral("Loopback enable: receive buffer should have been empty."));
        return false;
    }
    if (!sendBadCommandI2C(0xAA))
        return false;
    settle(100);
    if (!sendBadCommandI2C(0xAB))
        return false;
    buffer.clear();
    buffer.addByte(0x85);
    if (!ftWriteFast(buffer, QStringLiteral("loopback disable")))
        return false;
    if (!readAny(buffer, READ_LOOPBACK)) {
        logFailure(CC_LOCATION, QStringLiteral("Loopback disable: receive buffer should have been empty."));
        return false;
    }
    return true;
}

bool OrdvaneDisplayConnection::sendBadCommandI2C(unsigned char command)
{
    const QString label = QStringLiteral("Bad command 0x%1").arg(hex2(command));
    FTDIBuffer buffer(kCommandBufferSize);
    try {
        readAny(buffer, READ_FLUSH);
        buffer.clear();
        buffer.addByte(command);
        if (!ftWriteFast(buffer, label))
            throw CalException(QStringLiteral("%1: write bad command failed.").arg(label));
        settle(2);
        if (!readAny(buffer, READ_DATA))
            throw CalException(QStringLiteral("%1: readAny() failed.").arg(label));
        if (buffer.fill() != 2)
            throw CalException(QStringLiteral("%1: bad reply: expected 2, got %2. ").arg(label).arg(buffer.fill()));
        if (buffer[0] != 0xFA || buffer[1] != command)
            throw CalException(QStringLiteral("%1: echo failed.").arg(label));
        return true;
    } catch (const CalException& e) {
        logFailure(CC_LOCATION, e.message());
        return false;
    }
}

bool OrdvaneDisplayConnection::configureMPSSE()
{
    FTDIBuffer buffer(kCommandBufferSize);
    buffer.addDisableClocking();
    if (!ftWriteFast(buffer, QStringLiteral("configure clocking")))
        return false;
    buffer.clear();
    buffer.addConfigureMPSSE();
    if (!ftWriteFast(buffer, QStringLiteral("configure input output bits")))
        return false;
    sendClockSpeedI2C(FTDIBuffer::I2C_10KHZ);
    readAny(buffer, READ_FLUSH);
    if (!resultOK(FT_SetTimeouts(_handle, 0, 10000)))
        return false;
    settle(30);
    return true;
}

bool OrdvaneDisplayConnection::setUSBTransferNotification()
{
    FTDIBuffer buffer(kCommandBufferSize);
    buffer.addSetUSBTransferNotification();
    return ftWriteFast(buffer, QStringLiteral("USB transfer notification (notify LOW)"));
}

bool OrdvaneDisplayConnection::closeUSBTransferNotification()
{
    FTDIBuffer buffer(kCommandBufferSize);
    buffer.addCloseUSBTransferNotification();
    return ftWriteFast(buffer, QStringLiteral("close USB transfer notification (notify HIGH)"));
}

bool OrdvaneDisplayConnection::reset()
{
    bool result = setUSBTransferNotification();
    if (result)
        result = closeUSBTransferNotification();
    settleCommand(ColorCalibrator::DELAY_0);
    return result;
}

bool OrdvaneDisplayConnection::setClockSpeedI2C(int kHz)
{
    switch (kHz) {
    case 200:
        _speed = FTDIBuffer::I2C_200KHZ;
        return true;
    case 100:
        _speed = FTDIBuffer::I2C_100KHZ;
        return true;
    case 60:
        _speed = FTDIBuffer::I2C_60KHZ;
        return true;
    case 10:
        _speed = FTDIBuffer::I2C_10KHZ;
        return true;
    case 0:
        return true;
    default:
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("I2C speed %1 is not currently supported.").arg(kHz));
        return false;
    }
}

int OrdvaneDisplayConnection::clockSpeedI2C() const
{
    switch (_speed) {
    case FTDIBuffer::I2C_200KHZ:
        return 200;
    case FTDIBuffer::I2C_100KHZ:
        return 100;
    case FTDIBuffer::I2C_60KHZ:
        return 60;
    case FTDIBuffer::I2C_10KHZ:
        return 10;
    }
    log()->error(QLatin1String(CC_LOCATION), QStringLiteral("Unknown enumerated value for I2C speed %1.").arg(int(_speed)));
    return 0;
}

bool OrdvaneDisplayConnection::sendClockSpeedI2C()
{
    return sendClockSpeedI2C(_speed);
}

bool OrdvaneDisplayConnection::sendClockSpeedI2C(FTDIBuffer::eI2CSpeed speed)
{
    FTDIBuffer buffer(kCommandBufferSize);
    buffer.addSetSpeed(speed);
    if (!ftWriteFast(buffer, QStringLiteral("set clock speed")))
        return false;
    settle(20);
    return true;
}

bool OrdvaneDisplayConnection::setLatencyTimer(int ms)
{
    if (ms > 0)
        _latencyTimer = ms;
    return true;
}

bool OrdvaneDisplayConnection::ftWriteFast(FTDIBuffer& buffer, const QString& label)
{
    DWORD written = 0;
    const FT_STATUS status = _handle ? FT_Write(_handle, buffer.data(), DWORD(buffer.fill()), &written) : FT_STATUS(FT_INVALID_HANDLE);
    if (resultOK(status))
        return true;
    QString text = QStringLiteral("%1 failed.").arg(label);
    if (written != buffer.fill())
        text += QStringLiteral(" Tried to write %1 bytes; wrote %2.").arg(buffer.fill()).arg(written);
    log()->message(text);
    log()->message(FileObserver::LOG_CONNECTION, text);
    return false;
}

bool OrdvaneDisplayConnection::isReadyToTransmit(unsigned long& count)
{
    if (!_handle)
        return false;
    DWORD waiting = 0;
    if (FT_GetQueueStatus(_handle, &waiting) != FT_OK || waiting == 0)
        return false;
    count = waiting;
    return true;
}

bool OrdvaneDisplayConnection::readAny(FTDIBuffer& buffer, eReadPurpose purpose)
{
    buffer.clear();
    try {
        unsigned long waiting = 0;
        bool ready = false;
        for (unsigned long i = 0; i <= retryCount() && !ready; ++i)
            ready = isReadyToTransmit(waiting);
        if (!ready) {
            if (purpose == READ_DATA)
                throw CalException(QStringLiteral("readAny() timed out; retryCount = %1.").arg(retryCount()));
            return true;
        }
        if (waiting > buffer.size())
            throw CalException(QStringLiteral("readAny: Can't read %1 bytes.").arg(waiting));
        DWORD got = 0;
        if (!resultOK(FT_Read(_handle, buffer.data(), DWORD(waiting), &got)))
            throw CalException(QStringLiteral("readAny(): FT_Read() failed."));
        if (got < waiting)
            throw CalException(QStringLiteral("Tried to read %1 bytes, but only got %2.").arg(waiting).arg(got));
        buffer.setFill(got);
        return true;
    } catch (const CalException& e) {
        logFailure(CC_LOCATION, e.message());
        return false;
    }
}

void OrdvaneDisplayConnection::startI2C(FTDIBuffer& buffer)
{
    if (_busState != BUS_FREE)
        logFailure(CC_LOCATION, QStringLiteral("WARNING: called startI2C() when bus was not FREE."));
    _busState = BUS_BUSY;
    buffer.clear();
    buffer.addStart();
}

bool OrdvaneDisplayConnection::stopI2C()
{
    if (_busState != BUS_BUSY)
        logFailure(CC_LOCATION, QStringLiteral("WARNING: called stopI2C() when bus was not BUSY."));
    _busState = BUS_STOPPED;
    FTDIBuffer buffer(kCommandBufferSize);
    buffer.addStop();
    return ftWriteFast(buffer, QStringLiteral("stopI2C() 1"));
}

bool OrdvaneDisplayConnection::delay(unsigned long states)
{
    // More than the shared buffer holds is clamped: the hold only needs to be long enough.
    if (states > kMaxDelayStates)
        states = kMaxDelayStates;
    FTDIBuffer& buffer = delayBuffer();
    // Only delay() fills the shared buffer: the same count needs no rebuilding.
    if (buffer.fill() != states * 3) {
        buffer.clear();
        buffer.addBusDelay(states);
    }
    return ftWriteFast(buffer, QStringLiteral("delay"));
}

bool OrdvaneDisplayConnection::sendBytesI2C(FTDIBuffer& buffer, const std::vector<unsigned char>& bytes)
{
    try {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char byte = bytes[i];
            buffer.addClockByteOut(byte);
            buffer.addSetDataLowByte(0x02, 0x01);
            buffer.addClockBitIn();
            buffer.addSendImmediate();
            buffer.addSetDataLowByte(0x00, 0x03);
            if (!ftWriteFast(buffer, QStringLiteral("sendBytesI2C")))
                throw CalException(QStringLiteral("sendBytesI2C: ftWriteFast() failed."));
            FTDIBuffer ack(kCommandBufferSize);
            if (!readAny(ack, READ_DATA))
                throw CalException(QStringLiteral("sendBytesI2C: readAny() failed."));
            if (!delay((unsigned long)(_byteDelay < 0 ? 0 : _byteDelay)))
                throw CalException(QStringLiteral("sendBytesI2C: delay failed."));
            if (ack.fill() > 0 && (ack[0] & 1))
                throw CalException(QStringLiteral("sendBytesI2C: Bad ACK byte (%1) while sending command[%2] = 0x%3.")
                                       .arg(unsigned(ack[0]))
                                       .arg(qulonglong(i))
                                       .arg(hex2(byte)));
            buffer.clear();
        }
        return true;
    } catch (const CalException& e) {
        buffer.clear();
        logFailure(CC_LOCATION, e.message());
        return false;
    }
}

bool OrdvaneDisplayConnection::readByte(unsigned char& out, eAckNak ackNak)
{
    bool ok = false;
    try {
        FTDIBuffer buffer(kCommandBufferSize);
        buffer.addSetDataLowByte(0x00, 0x01);
        buffer.addClockByteIn();
        buffer.addSetDataLowByte(0x00, 0x03);
        switch (ackNak) {
        case ACK_HOLD:
            buffer.addClockBitIn();
            break;
        case ACK_BIT:
            buffer.addACKBitOut();
            break;
        case NAK_BIT:
            buffer.addNAKBitOut();
            break;
        default:
            throw CalException(QStringLiteral("readByte(): Unknown ackNak value %1.").arg(int(ackNak)));
        }
        buffer.addSendImmediate();
        buffer.addSetDataLowByte(0x00, 0x03);
        if (!ftWriteFast(buffer, QStringLiteral("readbyte()")))
            throw CalException(QStringLiteral("readByte(): ftWriteFast() failed."));
        if (!readAny(buffer, READ_DATA))
            throw CalException(QStringLiteral("readByte(): Failed to read byte from monitor."));
        if (buffer.fill() == 0)
            throw CalException(QStringLiteral("readByte(): no byte."));
        out = buffer[0];
        ok = true;
    } catch (const CalException& e) {
        logFailure(CC_LOCATION, e.message());
        out = 0;
    }
    if (!delay((unsigned long)(_byteDelay < 0 ? 0 : _byteDelay)))
        throw CalException(QStringLiteral("readByte delay failed."));
    return ok;
}

bool OrdvaneDisplayConnection::readReply(unsigned count, std::vector<unsigned char>& reply)
{
    try {
        if (count == 0)
            throw CalException(QStringLiteral("readReply: empty reply."));
        for (unsigned i = 1; i <= count; ++i) {
            unsigned char b = 0;
            if (!readByte(b, ACK_HOLD))
                throw CalException(QStringLiteral("readReply: readByte %1 of %2: ACK failed.").arg(i).arg(count));
            reply.push_back(b);
        }
        unsigned char c = 0;
        if (!readByte(c, NAK_BIT))
            throw CalException(QStringLiteral("readReply: readByte checksum: NAK failed."));
        unsigned char expected = 0x50;
        for (unsigned char b : reply)
            expected ^= b;
        reply.push_back(c);
        if (expected != c)
            throw CalException(QStringLiteral("readReply: checksum mismatch (expected 0x%1, got 0x%2).")
                                   .arg(hex2(expected), hex2(c)));
        return true;
    } catch (const CalException& e) {
        log()->message(FileObserver::LOG_CONNECTION,
            QStringLiteral("readReply(%1 byte reply) ------------------").arg(reply.size()), reply);
        logFailure(CC_LOCATION, e.message());
        FTDIBuffer flush(kCommandBufferSize);
        readAny(flush, READ_FLUSH);
        return false;
    }
}

unsigned char OrdvaneDisplayConnection::checksumReply(const std::vector<unsigned char>& reply)
{
    unsigned char checksum = 0x50;
    for (size_t i = 0; i + 1 < reply.size(); ++i)
        checksum ^= reply[i];
    return checksum;
}

void OrdvaneDisplayConnection::endOfCommand(ColorCalibrator::eDelayTime delay)
{
    if (_busState == BUS_BUSY) {
        stopI2C();
        _busState = BUS_STOPPED;
    }
    if (_busState == BUS_STOPPED) {
        settleCommand(delay);
        _busState = BUS_FREE;
    }
}

bool OrdvaneDisplayConnection::writeLiteral(const std::vector<unsigned char>& command, const QString& label, bool)
{
    log()->message(FileObserver::LOG_CONNECTION,
        QStringLiteral("writeLiteral(%1 byte command) - %2 ------------------").arg(command.size()).arg(label), command);
    bool ok = false;
    try {
        if (command.empty())
            throw CalException(QStringLiteral("%1 - %2.").arg(label, QStringLiteral("Command is empty")));
        FTDIBuffer buffer(kCommandBufferSize);
        startI2C(buffer);
        if (!sendBytesI2C(buffer, command))
            throw CalException(QStringLiteral("%1 - %2.").arg(label, QStringLiteral("sendBytesI2C failed.")));
        if (!stopI2C())
            throw CalException(QStringLiteral("%1 - %2.").arg(label, QStringLiteral("stopI2C failed.")));
        ok = true;
    } catch (const CalException& e) {
        logFailure(CC_LOCATION, e.message());
    }
    endOfCommand(ok ? ColorCalibrator::DELAY_0 : ColorCalibrator::DELAY_2);
    return ok;
}

bool OrdvaneDisplayConnection::writeLiteralWithDelay(
    const std::vector<unsigned char>& command, const QString& label, int delay, bool flag)
{
    setCommandDelay(ColorCalibrator::DELAY_0, delay);
    return writeLiteral(command, label, flag);
}

bool OrdvaneDisplayConnection::read(unsigned char address, std::vector<unsigned char>& reply, const QString& label, bool)
{
    if (!_handle)
        return false;
    bool ok = false;
    reply.clear();
    try {
        FTDIBuffer buffer(kCommandBufferSize);
        startI2C(buffer);
        if (!sendBytesI2C(buffer, { (unsigned char)(address | 1) }))
            throw CalException(QStringLiteral("read: send address"));
        unsigned char first = 0, second = 0;
        for (unsigned long i = 0; i <= retryCount(); ++i) {
            if (!readByte(first, ACK_HOLD))
                throw CalException(QStringLiteral("read: readByte val0 failed."));
            if (!readByte(second, ACK_HOLD))
                throw CalException(QStringLiteral("read: readByte val1 failed."));
            if (first == 0x6E)
                break;
        }
        reply.push_back(first);
        reply.push_back(second);
        if (!readReply(second & 0x7F, reply))
            throw CalException(QStringLiteral("read: readReply() failed."));
        log()->message(FileObserver::LOG_CONNECTION,
            QStringLiteral("read(%1 byte reply) - %2 ------------------").arg(reply.size()).arg(label), reply);
        ok = true;
    } catch (const CalException& e) {
        reply.clear();
        logFailure(CC_LOCATION, e.message());
    }
    endOfCommand(ok ? ColorCalibrator::DELAY_0 : ColorCalibrator::DELAY_2);
    return ok;
}

} // namespace ColorCalibration
