/*
 * Supplies the shared behaviour of monitor transports: choosing one by manufacturer, pausing
 * between commands and answering with a logged refusal where a transport has nothing of its own.
 * Pauses go from settleCommand() through the stored delay to settle(), where the pacing factor
 * scales them. The loopback takes the place of a transport and turns each read or write into a
 * text line for its observer, which must be attached first.
 */
#include "DisplayConnection.h"

#include <QThread>

#include "CalException.h"
#include "IMessageObserver.h"
#include "Logger.h"
#include "OrdvaneDisplayConnection.h"
#include "Pacing.h"

namespace ColorCalibration {

namespace {
void logError(const char* location, const QString& text)
{
    Logger::getInstance()->error(QLatin1String(location), text);
}
} // namespace

DisplayConnection::DisplayConnection() = default;

DisplayConnection::~DisplayConnection() = default;

// Looks for the identifier inside the text, ignoring case. Null has two meanings: a manufacturer
// known here but without a transport, which is silent, and an unknown one, which is logged. The
// caller owns the object returned.
DisplayConnection* DisplayConnection::factory(const QString& manufacturerId, const QString&)
{
    try {
        const QString upper = manufacturerId.toUpper();
        if (upper.contains(EDID_MANUFACTURER_ID_ORDVANE))
            return new OrdvaneDisplayConnection();
        if (upper.contains(EDID_MANUFACTURER_ID_QUARRIN) || upper.contains(EDID_MANUFACTURER_ID_TESSALY)
            || upper.contains(EDID_MANUFACTURER_ID_GLIMROW))
            return nullptr;
        throw CalException(QStringLiteral("Unknown display manufacturer '%1'.").arg(manufacturerId));
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        return nullptr;
    }
}

// Two is a minimum width: 5 gives "0x05" and 427 gives "0x1ab".
QString DisplayConnection::hex2arg(unsigned int value)
{
    return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0'));
}

bool DisplayConnection::scan(std::vector<unsigned short>&)
{
    logError(CC_LOCATION, QStringLiteral("Not Yet Implemented."));
    return false;
}

bool DisplayConnection::open(const QString&)
{
    logError(CC_LOCATION, QStringLiteral("open(serialNumber) Not Yet Implemented."));
    return false;
}

bool DisplayConnection::isOpen()
{
    logError(CC_LOCATION, QStringLiteral("Not Yet Implemented."));
    return false;
}

bool DisplayConnection::reset()
{
    logError(CC_LOCATION, QStringLiteral("Not Yet Implemented."));
    return false;
}

bool DisplayConnection::isReadyToTransmit(unsigned long&)
{
    logError(CC_LOCATION, QStringLiteral("Not Yet Implemented."));
    return false;
}

// With a factor of 0.5, 100 ms becomes a 50 ms sleep. A product below 1 skips the sleep, so a
// factor of 0 removes these waits.
void DisplayConnection::settle(unsigned int ms)
{
    const double scaled = ms * pacingFactor();
    if (scaled >= 1)
        QThread::msleep((unsigned long)scaled);
}

// A negative ms brings back the default, so kind 1 with -1 stores 250. The defaults must agree
// with the initial values of _commandDelays in the class.
bool DisplayConnection::setCommandDelay(ColorCalibrator::eDelayTime kind, int ms)
{
    static const int defaults[4] = { 100, 250, 1000, 4000 };
    if (kind < 0 || kind > 3) {
        logError(CC_LOCATION, QStringLiteral("Setting delay %1 is not currently supported.").arg(int(kind)));
        return false;
    }
    _commandDelays[kind] = ms < 0 ? defaults[kind] : ms;
    return true;
}

bool DisplayConnection::commandDelay(ColorCalibrator::eDelayTime kind, int& ms)
{
    if (kind < 0 || kind > 3) {
        logError(CC_LOCATION, QStringLiteral("Reading delay %1 is not currently supported.").arg(int(kind)));
        return false;
    }
    ms = _commandDelays[kind];
    return true;
}

void DisplayConnection::settleCommand(ColorCalibrator::eDelayTime kind)
{
    if (kind < 0 || kind > 3) {
        logError(CC_LOCATION, QStringLiteral("Unknown delay %1.").arg(int(kind)));
        return;
    }
    settle((unsigned)_commandDelays[kind]);
}

bool LoopbackConnection::attach(IMessageObserver* observer)
{
    _observer = observer;
    return true;
}

// Ignores its argument and drops whichever observer is set. The observer is only borrowed and is
// not deleted.
bool LoopbackConnection::detach(IMessageObserver*)
{
    _observer = nullptr;
    return true;
}

bool LoopbackConnection::observerNotSet() const
{
    if (_observer)
        return false;
    logError(CC_LOCATION, QStringLiteral("Loopback does not have an observer."));
    return true;
}

bool LoopbackConnection::writeLiteral(const std::vector<unsigned char>& bytes, const QString&, bool)
{
    if (observerNotSet())
        return false;
    // The last byte is the checksum; an empty command has none.
    if (bytes.empty()) {
        _observer->update(std::string());
        return true;
    }
    QString text;
    // Bytes 0x51, 0x84, 0x03 and a checksum come out as "0x51 0x84 0x3 <cksum>", without zero
    // padding. Writing i + 1 < size keeps the last byte out without subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        text += QStringLiteral("0x%1 ").arg(bytes[i], 0, 16);
    text += QStringLiteral("<cksum>");
    _observer->update(text.toStdString());
    return true;
}

// Reports the length the caller asked for and leaves the bytes in reply as they were, so a success
// here carries no data.
bool LoopbackConnection::read(unsigned char, std::vector<unsigned char>& reply, const QString&, bool)
{
    if (observerNotSet())
        return false;
    _observer->update(QStringLiteral("<read %1 bytes from display>").arg(reply.size()).toStdString());
    return true;
}

} // namespace ColorCalibration
