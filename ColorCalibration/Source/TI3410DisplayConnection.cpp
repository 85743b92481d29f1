/*
 * Carries I2C messages to a monitor through an adapter library that is looked up at run time.
 * Whichever call first needs the library loads it through loaded(); open() then stores a device
 * handle, and read and write refuse to work without one. Both public write calls end in write(),
 * which splits off the address, calls the library, pauses and turns the status into a bool.
 * Closing clears the handle but keeps the library loaded, so reopening needs no new lookup.
 */
#include "TI3410DisplayConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "DynamicLibrary.h"
#include "FileObserver.h"
#include "Logger.h"

namespace ColorCalibration {

namespace {

Logger* log()
{
    return Logger::getInstance();
}

void logError(const char* location, const QString& text)
{
    log()->error(QLatin1String(location), text);
}

} // namespace

TI3410DisplayConnection::TI3410DisplayConnection()
{
    setCommandDelay(ColorCalibrator::DELAY_0, 800);
    setCommandDelay(ColorCalibrator::DELAY_1, 800);
}

TI3410DisplayConnection::~TI3410DisplayConnection()
{
    closeDevice();
}

// The environment variable replaces the program's folder, not the whole path: with /opt/app/bin
// the result is /opt/app/lib/velquor/libTUSB3x10_I2C_API.so. An empty variable counts as unset.
QString TI3410DisplayConnection::libraryPath()
{
    const QString given = qEnvironmentVariable("VELQUOR_APP_DIR");
    const QString folder = given.isEmpty() ? QCoreApplication::applicationDirPath() : given;
    const QString path = QDir::cleanPath(
        QDir(folder).absoluteFilePath(QStringLiteral("../lib/velquor/libTUSB3x10_I2C_API.so")));
    // A link inside the installation resolves to its file; a missing file keeps the clean path.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// Success is remembered, failure is not: after a failed load the next call tries again. _library
// has to be set before initLib(), which takes its functions from that field and not from the path
// it is given.
bool TI3410DisplayConnection::loaded()
{
    if (_loaded)
        return true;
    _library = DynamicLibrary::getInstance(libraryPath());
    if (_library && initLib(_library->path().toStdWString())) {
        _loaded = true;
        return true;
    }
    logError(CC_LOCATION, QStringLiteral("Could not initialize RealTek display connection."));
    return false;
}

bool TI3410DisplayConnection::initLib(const std::wstring&)
{
    if (!_library) {
        logError(CC_LOCATION, QStringLiteral("Internal error: NULL RealTek."));
        return false;
    }
    // The chain stops at the first function that cannot be found, which can leave some pointers
    // set and others null. That is harmless only because _loaded then stays false and the callers
    // check it before using a pointer.
    return _library->loadFunction(QStringLiteral("AvailableDevices"), _fnAvailable)
        && _library->loadFunction(QStringLiteral("OpenDevice"), _fnOpen)
        && _library->loadFunction(QStringLiteral("CloseDevice"), _fnClose)
        && _library->loadFunction(QStringLiteral("ReadI2C"), _fnReadI2C)
        && _library->loadFunction(QStringLiteral("WriteI2C"), _fnWriteI2C);
}

bool TI3410DisplayConnection::open(unsigned short index, unsigned short& openedIndex)
{
    // Set before any check, so every failure below leaves the caller with NOT_AN_INDEX and not an
    // old value.
    openedIndex = NOT_AN_INDEX;
    if (!loaded())
        return false;
    if (_handle != 0) {
        logError(CC_LOCATION, QStringLiteral("Monitor at index %1 is already open.").arg(index));
        return false;
    }
    // An index equal to the count still goes to the adapter library, which refuses it.
    if (_fnAvailable() < int(index))
        return false;
    const int handle = _fnOpen(index);
    // Zero doubles as the library's failure result and as this class's mark for "not open", so a
    // failed open must not be stored as a handle.
    if (handle == 0) {
        logError(CC_LOCATION, QStringLiteral("_fnOpen(%1) failed.").arg(index));
        return false;
    }
    _handle = handle;
    openedIndex = index;
    return true;
}

bool TI3410DisplayConnection::closeDevice()
{
    // With nothing open this returns false without logging, which lets the destructor call it
    // unconditionally.
    if (_handle == 0)
        return false;
    const bool ok = _fnClose(_handle) != 0;
    if (!ok)
        logError(CC_LOCATION, QStringLiteral("_fnClose() failed."));
    log()->message(QStringLiteral("Connection closed."));
    // Cleared even when the library reports a failed close. Otherwise isOpen() would stay true and
    // open() would refuse every later attempt.
    _handle = 0;
    return ok;
}

// Run it with the connection closed: open() refuses while a handle is held, so no index would be
// found. Found indexes are appended, and the result looks at the whole vector, so pass an empty
// one.
bool TI3410DisplayConnection::scan(std::vector<unsigned short>& indexes)
{
    if (!loaded())
        return false;
    log()->message(QStringLiteral("Scanning indexes 0..9."));
    for (unsigned short index = 0; index < 10; ++index) {
        unsigned short opened = 0;
        if (open(index, opened)) {
            indexes.push_back(opened);
            // Needed before the next round, since only one device can be open at a time.
            closeDevice();
            log()->message(QStringLiteral("Found monitor at index %1.").arg(index));
        }
    }
    return !indexes.empty();
}

// True means trouble: it answers the negative question and logs the error itself, so callers just
// return.
bool TI3410DisplayConnection::connectionNotOpen()
{
    if (_handle != 0)
        return false;
    logError(CC_LOCATION, QStringLiteral("Connection not open."));
    return true;
}

bool TI3410DisplayConnection::write(
    const std::vector<unsigned char>& command, const QString& label, bool logIt, int pauseMs, bool withDelay)
{
    if (command.empty()) {
        logError(CC_LOCATION, QStringLiteral("Command is empty."));
        return false;
    }
    if (!loaded() || connectionNotOpen())
        return false;
    // The first byte is the I2C address and is not counted as data: {0x6E, 0x51, 0x82} sends two
    // bytes to 0x6E. A command of an address alone goes out with a null pointer and length 0.
    const unsigned char address = command[0];
    std::vector<unsigned char> data(command.begin() + 1, command.end());
    const QString call = QStringLiteral("TI3410 _fnWriteI2C(%1) - %2").arg(hex2arg(address), label);
    if (logIt) {
        log()->message(call + QStringLiteral(": %1 bytes.").arg(data.size()));
        log()->message(FileObserver::LOG_CONNECTION, call, data);
    }
    const int status = _fnWriteI2C(address, data.empty() ? nullptr : data.data(), (unsigned short)data.size());
    // Only whole seconds count: 2500 waits as 2000, and anything under 1000 does not wait. The
    // pause comes before the status is checked, so a failed write waits too.
    if (pauseMs >= 1000)
        settle(unsigned(pauseMs / 1000) * 1000);
    if (withDelay)
        log()->message(QStringLiteral("%1 TI3410DisplayConnection::writeLiteralWithDelay status").arg(status));
    if (status != 0)
        return true;
    logError(CC_LOCATION, QStringLiteral("%1 failed, err = %2.").arg(call, QString::fromStdString(i2cError())));
    return false;
}

bool TI3410DisplayConnection::writeLiteral(const std::vector<unsigned char>& command, const QString& label, bool logIt)
{
    return write(command, label, logIt, 1000, false);
}

bool TI3410DisplayConnection::writeLiteralWithDelay(
    const std::vector<unsigned char>& command, const QString& label, int delay, bool logIt)
{
    log()->message(QStringLiteral("TI3410DisplayConnection::writeLiteralWithDelay"));
    return write(command, label, logIt, delay, true);
}

// The size of reply on entry is the number of bytes asked for, and the vector is not resized
// afterwards. The bytes are logged before the status is checked, so a logged reply may belong to a
// failed read.
bool TI3410DisplayConnection::read(unsigned char address, std::vector<unsigned char>& reply, const QString& label, bool logIt)
{
    if (!loaded() || connectionNotOpen())
        return false;
    const QString call = QStringLiteral("TI3410 _fnReadI2C(%1) - %2").arg(hex2arg(address), label);
    log()->message(QStringLiteral("TI3410DisplayConnection::read reply"));
    // The library's length is one byte: longer vectors are read modulo 256.
    const int status = _fnReadI2C(address, reply.empty() ? nullptr : reply.data(), (unsigned char)(reply.size() & 0xFF));
    log()->message(QStringLiteral("TI3410DisplayConnection::read reply returned status: %1").arg(status));
    if (logIt) {
        log()->message(call + QStringLiteral(": %1 bytes.").arg(reply.size()));
        log()->message(FileObserver::LOG_CONNECTION, call, reply);
    }
    if (status != 0)
        return true;
    logError(CC_LOCATION, QStringLiteral("%1 failed, err = %2.").arg(call, QString::fromStdString(i2cError())));
    return false;
}

std::string TI3410DisplayConnection::i2cError()
{
    if (!_loaded)
        return "I2C_LIB_NOT_LOADED";
    if (connectionNotOpen())
        return "I2C_CONNECTION_NOT_OPEN";
    // No library function delivers the adapter's status block: it stays all zero.
    logError(CC_LOCATION, QStringLiteral("Unrecognized sense data, error = %1.").arg(QStringLiteral("I2C_NO_RESPONSE_ERROR")));
    return "I2C_NO_RESPONSE_ERROR";
}

} // namespace ColorCalibration
