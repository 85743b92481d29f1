/*
 * Drives the monitor by wrapping command bodies in addressed, checksummed messages and passing
 * them to the active connection. Queries write a command, read the reply and check its length
 * before using its bytes. Tables go out in blocks of up to 16 entries, each confirmed by comparing
 * a checksum the monitor reports with one computed while sending; the matrix goes in a single
 * message. Table, matrix and colour state transfers first disable the monitor's own controls,
 * which _controlsDisabled records until the enable command has been written.
 */
#include "OrdvaneDisplayController.h"

#include <QStringList>

#include <cmath>

#include "CalException.h"
#include "FileObserver.h"
#include "IMessageObserver.h"
#include "Logger.h"
#include "OrdvaneDisplayConnection.h"

namespace ColorCalibration {

namespace {

Logger* log()
{
    return Logger::getInstance();
}

QString hexw2(unsigned value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

const QString kRetry = QStringLiteral("retry ------------------------");

} // namespace

OrdvaneDisplayController::OrdvaneDisplayController()
{
    construct(std::make_unique<OrdvaneDisplayConnection>());
}

OrdvaneDisplayController::OrdvaneDisplayController(std::unique_ptr<OrdvaneDisplayConnection> connection)
{
    construct(connection ? std::move(connection) : std::make_unique<OrdvaneDisplayConnection>());
}

OrdvaneDisplayController::~OrdvaneDisplayController() = default;

// Ownership passes on through release(), so the raw pointer is taken first and used for the
// settings afterwards. Because this runs from the constructors, the setDisplayConnection() call
// reaches this class's version even if a derived class has its own.
void OrdvaneDisplayController::construct(std::unique_ptr<OrdvaneDisplayConnection> connection)
{
    OrdvaneDisplayConnection* bridge = connection.get();
    setDisplayConnection(connection.release());
    _loopbackConnection = std::make_unique<LoopbackConnection>();
    bridge->setClockSpeedI2C(_currentClockSpeedKHz);
    bridge->setLatencyTimer(_currentLatencyTimer);
    bridge->setRetryCount(10000);
}

bool OrdvaneDisplayController::setDisplayConnection(DisplayConnection* connection)
{
    if (!connection) {
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("No connection."));
        return false;
    }
    return DisplayController::setDisplayConnection(connection);
}

OrdvaneDisplayConnection* OrdvaneDisplayController::displayConnection() const
{
    return dynamic_cast<OrdvaneDisplayConnection*>(_displayConnection.get());
}

unsigned short OrdvaneDisplayController::datValue(const QString& key)
{
    // A missing key reads as 0 and is remembered so.
    return _datValues[key];
}

// XOR of all bytes, 0 for an empty vector. { 0x50, 0x51 } gives 0x01, and appending that result
// makes the XOR of the whole sequence 0.
unsigned char OrdvaneDisplayController::checksum(const std::vector<unsigned char>& bytes)
{
    unsigned char x = 0;
    for (unsigned char b : bytes)
        x ^= b;
    return x;
}

// The layout is monitor address, host address, size byte, body, checksum: four bytes around the
// body. A two-byte body gives six bytes, with the body at 3 and 4 and the checksum at 5.
std::vector<unsigned char> OrdvaneDisplayController::message(const std::vector<unsigned char>& body) const
{
    std::vector<unsigned char> m(body.size() + 4, 0);
    m[0] = dat(datMonitorAddress);
    m[1] = dat(datHostAddress);
    // value() reads a missing base as 0 without inserting it, which this const method needs;
    // operator[], as used in datValue(), would add the key. The sum is cut to one byte.
    m[2] = (unsigned char)((_datValues.value(datPacketSizeBaseValue) + body.size()) & 0xFF);
    std::copy(body.begin(), body.end(), m.begin() + 3);
    // The last byte is still 0 here, and XOR with 0 changes nothing, so the checksum covers
    // exactly the bytes before it.
    m.back() = checksum(m);
    return m;
}

void OrdvaneDisplayController::logBoth(const QString& text)
{
    log()->message(text);
    log()->message(FileObserver::LOG_CONNECTION, text);
}

void OrdvaneDisplayController::logFailure(const char* location, const QString& text)
{
    log()->error(QLatin1String(location), text);
    log()->message(FileObserver::LOG_CONNECTION, text);
}

bool OrdvaneDisplayController::writeCommand(const std::vector<unsigned char>& body, const QString& label)
{
    return faultTolerantWrite(message(body), label, false, true);
}

// Connection.

bool OrdvaneDisplayController::open(const QString& serialNumber)
{
    // Tries the scanned displays in turn: open, read the serial number, compare. On a match the
    // connection is left open for the caller; otherwise it is closed before the next index is
    // tried.
    std::vector<unsigned short> indexes;
    if (!_connection->scan(indexes) || indexes.empty()) {
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("No Ordvane displays available."));
        return false;
    }
    QStringList seen;
    for (unsigned short index : indexes) {
        unsigned short opened = 0;
        if (!_connection->open(index, opened)) {
            log()->error(QLatin1String(CC_LOCATION), QStringLiteral("Error opening Ordvane display index %1.").arg(index));
        } else {
            QString serial;
            if (getSerialNumber(serial)) {
                if (serial == serialNumber)
                    return true;
                seen << QStringLiteral("'%1'").arg(serial);
            }
        }
        // This closes the connection, not the controller, so no enable command goes to a display
        // that was only being identified. It also runs after a failed open.
        _connection->close();
    }
    log()->error(QLatin1String(CC_LOCATION),
        QStringLiteral("No Ordvane display has a serial number matching '%1': Checked { %2 }.")
            .arg(serialNumber, seen.join(QStringLiteral(", "))));
    return false;
}

bool OrdvaneDisplayController::open(unsigned short index)
{
    log()->message(QStringLiteral("Opening index %1...").arg(index));
    unsigned short opened = 0;
    if (_connection->open(index, opened)) {
        log()->message(QStringLiteral("Open(%1) succeeded.").arg(opened));
        return true;
    }
    log()->message(QStringLiteral("Open(%1) failed.").arg(index));
    _connection->close();
    return false;
}

// The result of sendEnableControls() is ignored, so a monitor that no longer answers does not
// prevent the close. Nothing is written if the controls are not marked as disabled.
void OrdvaneDisplayController::close()
{
    // The monitor's own controls come back before the connection goes.
    sendEnableControls();
    DisplayController::close();
}

void OrdvaneDisplayController::inhibitClose(bool inhibit)
{
    _connection->inhibitClose(inhibit);
}

void OrdvaneDisplayController::closeInhibited()
{
    _connection->closeInhibited();
}

bool OrdvaneDisplayController::isReadyToTransmit(unsigned long& count)
{
    return _connection->isReadyToTransmit(count);
}

// Controls, presets and the colour state.

bool OrdvaneDisplayController::sendDisableControls()
{
    // The flag makes repeat calls free, which lets other commands call this first without extra
    // bus traffic.
    if (_controlsDisabled)
        return true;
    log()->message(QStringLiteral("sendDisableControls()"));
    if (!writeCommand({ dat(datCommand0), 0x55 }, QStringLiteral("sendDisableControls"))) {
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("sendDisableControls() failed."));
        return false;
    }
    _connection->settleCommand(ColorCalibrator::DELAY_3);
    // Set only after the write succeeded, so that after a failure the next command tries again.
    _controlsDisabled = true;
    return true;
}

bool OrdvaneDisplayController::sendEnableControls()
{
    if (!_controlsDisabled) {
        log()->message(QStringLiteral("controls already enabled"));
        return true;
    }
    log()->message(QStringLiteral("sendEnableControls()"));
    if (!writeCommand({ dat(datCommand0), 0x56 }, QStringLiteral("sendEnableControls"))) {
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("sendEnableControls() failed."));
        return false;
    }
    _controlsDisabled = false;
    return true;
}

// The codes are 1 and 2; any other preset is logged and sent as 1. sendCurrentPreset() rejects
// PRESET_NONE before asking, so that value does not reach the fallback from there.
int OrdvaneDisplayController::currentPresetCode() const
{
    switch (currentPreset()) {
    case ColorCalibrator::PRESET_CAL1:
        return 1;
    case ColorCalibrator::PRESET_CAL2:
        return 2;
    default:
        log()->message(QStringLiteral("Unknown preset code %1. Using %2.").arg(int(currentPreset())).arg(1));
        return 1;
    }
}

bool OrdvaneDisplayController::sendCurrentPreset()
{
    if (currentPreset() == ColorCalibrator::PRESET_NONE) {
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("No preset selected."));
        return false;
    }
    if (!sendDisableControls())
        return false;
    const int code = currentPresetCode();
    if (!writeCommand({ dat(datCommand0), 0x22, (unsigned char)code }, QStringLiteral("sendCurrentPreset(%1)").arg(code)))
        return false;
    _connection->settleCommand(ColorCalibrator::DELAY_3);
    return true;
}

// Opens the colour state with 0x60 0x00; sendApplyColorState() closes it with 0x60 0xFF and
// sendCloseColorState() with 0x66. In all three the local state changes only after the command was
// written, so a failed write leaves it as it was.
bool OrdvaneDisplayController::sendInitializeColorState()
{
    if (!sendDisableControls() || !writeCommand({ dat(datCommand0), 0x60, 0x00 }, QStringLiteral("sendInitializeColorState")))
        return false;
    _connection->settleCommand(ColorCalibrator::DELAY_3);
    openColorState();
    return true;
}

bool OrdvaneDisplayController::sendApplyColorState()
{
    if (!sendDisableControls())
        return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0)
            logBoth(kRetry);
        const bool ok = writeCommand({ dat(datCommand0), 0x60, 0xFF }, QStringLiteral("sendApplyColorState"));
        _connection->settleCommand(ColorCalibrator::DELAY_3);
        if (ok) {
            closeColorState();
            return true;
        }
    }
    return false;
}

bool OrdvaneDisplayController::sendCloseColorState()
{
    if (!sendDisableControls() || !writeCommand({ dat(datCommand0), 0x66 }, QStringLiteral("sendCloseColorState")))
        return false;
    closeColorState();
    return true;
}

// Queries.

bool OrdvaneDisplayController::query(const std::vector<unsigned char>& body, const QString& label,
    const QString& replyName, unsigned attempts, size_t minimum, size_t exact, std::vector<unsigned char>& reply)
{
    // Each attempt repeats both the write and the read. The exceptions are a local jump to the
    // shared logging below: caught inside the loop, they turn into another attempt and do not
    // reach the caller. Zero attempts returns false with no traffic.
    for (unsigned attempt = 0; attempt < attempts; ++attempt) {
        try {
            if (!writeCommand(body, label))
                throw CalException(QStringLiteral("WRITE %1 failed.").arg(label));
            reply.clear();
            if (!_connection->read(dat(datMonitorAddress), reply, label, true))
                throw CalException(QStringLiteral("READ %1 reply failed.").arg(label));
            // A non-zero exact length takes precedence and minimum is then ignored; pass exact as
            // 0 to accept longer replies.
            if (exact && reply.size() != exact)
                throw CalException(QStringLiteral("Bad %1 reply: expected %2 bytes, got %3.").arg(replyName).arg(exact).arg(reply.size()));
            if (!exact && reply.size() < minimum)
                throw CalException(
                    QStringLiteral("Bad %1 reply: expected %2 bytes, got %3.").arg(replyName).arg(minimum).arg(reply.size()));
            // The firmware reply repeats its opcode at index 2; 249 in the message is 0xF9.
            // Reading that index relies on the length check above, which for firmwareVersion()
            // demands six bytes.
            if (body[0] == 0xF9 && reply[2] != 0xF9)
                throw CalException(
                    QStringLiteral("Bad firmwareVersion reply: expected opcode %1, got %2.").arg(249).arg(int(reply[2])));
            return true;
        } catch (const CalException& e) {
            logFailure(CC_LOCATION, e.message());
            logBoth(kRetry);
        }
    }
    return false;
}

bool OrdvaneDisplayController::getSerialNumber(QString& serial)
{
    std::vector<unsigned char> reply;
    const size_t needed = size_t(serialNumberLength()) + 6;
    if (!query({ dat(datCommand1), 0x44 }, QStringLiteral("getSerialNumber"), QStringLiteral("serial number"), retryCount(), needed, 0, reply)) {
        return false;
    }
    serial.clear();
    // Takes 11 characters, reply[6] to reply[16], each byte as Latin-1, so it needs a reply of 17
    // bytes or more. Nothing is trimmed, which matters to the exact comparison in open().
    for (size_t i = 6; i <= 16; ++i)
        serial += QChar::fromLatin1(char(reply[i]));
    return true;
}

// The result encodes to the same step as the input even after being written out with six digits.
// 5/1024 printed as 0.00488281 would scale to 4.99999744 and fall to step 4; the midpoint
// 5.5/1024, printed as 0.00537109, stays at 5.
double OrdvaneDisplayController::matrixAsKept(double value) const
{
    // Both encodings hold floor(|v| * 1024): the middle of that step survives six digits.
    const double steps = std::floor(std::fabs(value) * 1024.0);
    if (steps == 0 || !std::isfinite(value))
        return 0;
    return std::copysign((steps + 0.5) / 1024.0, value);
}

// Computed locally; nothing is read from the monitor. The tables are in 16-bit units, the input
// range of encodePreLUT() and encodePostLUT(), and the tops passed below equal the multipliers
// used there.
bool OrdvaneDisplayController::factoryTables(
    std::vector<unsigned short> pre[3], std::vector<unsigned short> post[3], std::vector<double>& matrix)
{
    // The monitor ships with straight tables in its own steps (entry i of n at i * top / (n - 1),
    // rounded down) and a unit matrix: each step as the least value the encoders take to it.
    auto straight = [](unsigned long n, unsigned long top) {
        std::vector<unsigned short> table(n);
        for (unsigned long i = 0; i < n; ++i) {
            const unsigned long step = n > 1 ? i * top / (n - 1) : 0;
            // Rounds up because the encoders round down. For top 4094, step 1 becomes 17: 17 *
            // 4094 / 65535 is 1, while 16 would give 0. The last entry of a longer table comes out
            // as 65535.
            table[i] = (unsigned short)((step * 65535UL + top - 1) / top);
        }
        return table;
    };
    for (int c = 0; c < 3; ++c) {
        pre[c] = straight(lutCount(PRE_LUT), 4094);
        post[c] = straight(lutCount(POST_LUT), 16383);
    }
    matrix = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    return true;
}

bool OrdvaneDisplayController::firmwareVersion(unsigned char& major, unsigned char& minor)
{
    std::vector<unsigned char> reply;
    if (!query({ 0xF9, 0x00 }, QStringLiteral("firmwareVersion"), QStringLiteral("firmwareVersion"), 2, 0, 6, reply))
        return false;
    major = reply[3];
    minor = reply[4];
    return true;
}

bool OrdvaneDisplayController::getHueSaturation(std::vector<unsigned char>& values)
{
    std::vector<unsigned char> reply;
    if (!query({ dat(datCommand1), 0x49 }, QStringLiteral("getHueSaturation"), QStringLiteral("getHueSaturation"), retryCount(), 15, 0, reply))
        return false;
    // Copies 12 bytes, indexes 2 to 13, and replaces the old content; on failure values is left as
    // it was.
    values.assign(reply.begin() + 2, reply.begin() + 14);
    return true;
}

// Not being ready counts as a failure here, and dataChecksum is written only on success. There is
// a single attempt, because the retry loop for table blocks is in sendGamma(), which gets here
// through verifyGammaDataChecksum().
bool OrdvaneDisplayController::sendGetReadyToReceiveStatus(unsigned char& dataChecksum)
{
    try {
        if (!sendDisableControls())
            throw CalException(QStringLiteral("sendGetReadyToReceiveStatus: sendDisableControls() failed."));
        _connection->settleCommand(ColorCalibrator::DELAY_1);
        const QString label = QStringLiteral("sendGetReadyToReceiveStatus");
        if (!_connection->writeLiteral(message({ dat(datCommand1), 0x50 }), label, true))
            throw CalException(QStringLiteral("Failed to WRITE sendGetReadyToReceiveStatus command"));
        std::vector<unsigned char> reply;
        if (!_connection->read(dat(datMonitorAddress), reply, label, true))
            throw CalException(QStringLiteral("Failed to READ sendGetReadyToReceiveStatus reply"));
        log()->message(FileObserver::LOG_CONNECTION, QStringLiteral("sendGetReadyToReceiveStatus reply ------------------"), reply);
        if (reply.size() < 7)
            throw CalException(QStringLiteral("bad reply: expected %1, got %2.").arg(7).arg(reply.size()));
        if (reply[4] != 1)
            throw CalException(QStringLiteral("sendGetReadyToReceiveStatus: not ready yet."));
        dataChecksum = reply[5];
        return true;
    } catch (const CalException& e) {
        logFailure(CC_LOCATION, e.message());
        return false;
    }
}

// Sends the same 0x50 request as sendGetReadyToReceiveStatus() but looks only at the ready flag,
// so five reply bytes are enough. It neither disables the controls nor waits first.
bool OrdvaneDisplayController::isReadyToReceive()
{
    const QString label = QStringLiteral("isReadyToReceive");
    if (!writeCommand({ dat(datCommand1), 0x50 }, label))
        return false;
    std::vector<unsigned char> reply;
    if (!_connection->read(dat(datMonitorAddress), reply, label, true))
        return false;
    return reply.size() > 4 && reply[4] == 1;
}

// Encodings.

bool OrdvaneDisplayController::encode(double value, unsigned short& out)
{
    // Fixed point with 10 fraction bits, truncated toward zero: 0.5 becomes 512 (0x0200).
    const unsigned short m = (unsigned short)(long(std::fabs(value) * 1024.0) & 0xFFFF);
    // Negative values are two's complement in 13 bits: -0.5 gives -512 & 0x1FFF = 7680 (0x1E00).
    out = value >= 0 ? m : (m == 0 ? 0 : (unsigned short)((-int(m)) & 0x1FFF));
    log()->message(QStringLiteral("Scaled matrix coefficient value %1 to 0x%2 (twos complement).")
                       .arg(value, 0, 'g')
                       .arg(hexw2(out)));
    return true;
}

bool OrdvaneDisplayController::encodeMatrixSignMagnitude(double value, unsigned short& out)
{
    const unsigned short m = (unsigned short)(long(std::fabs(value) * 1024.0) & 0xFFFF);
    // Bit 0x1000 is the sign, above 12 magnitude bits, so magnitudes up to 4095/1024 fit: -0.5
    // becomes 0x0200 | 0x1000 = 0x1200. A small negative value that truncates to 0 gets no sign
    // bit, which avoids a negative zero.
    out = value < 0 && m != 0 ? (unsigned short)(m | 0x1000) : m;
    log()->message(QStringLiteral("Scaled matrix coefficient value %1 to 0x%2 (sign/magnitude).")
                       .arg(value, 0, 'g')
                       .arg(hexw2(out)));
    return true;
}

bool OrdvaneDisplayController::encodePreLUT(unsigned short value, unsigned short& out)
{
    // Maps 0..65535 to 0..4094, rounding down: 32768 gives 2047 and 65535 gives 4094.
    out = (unsigned short)((unsigned long)value * 4094UL / 65535UL);
    // The logged figure is not out but the unrounded step divided by 16, about 255.875 for full
    // input.
    log()->message(QStringLiteral("Scaled preLUT value %1 to %2.").arg(value).arg(value * 0.003904402227817197, 0, 'g'));
    return true;
}

bool OrdvaneDisplayController::encodePostLUT(unsigned short value, unsigned short& out)
{
    // Same mapping with 16383 as the top. The product reaches 65535 * 16383 = 1073659905, which
    // still fits in 32 bits.
    out = (unsigned short)((unsigned long)value * 16383UL / 65535UL);
    log()->message(QStringLiteral("Scaled postLUT value %1 to %2.").arg(value).arg(value * 0.003906071183337148, 0, 'g'));
    return true;
}

bool OrdvaneDisplayController::encode(eOrdvaneDataEncoding encoding, double value, unsigned short& out)
{
    // Table values arrive as double and lose their fraction through int before the cast to 16
    // bits; matrix values keep theirs until they are scaled by 1024. A value outside the
    // enumeration matches no case and reaches the error below.
    switch (encoding) {
    case ENCODING_SIGN_MAGNITUDE:
        return encodeMatrixSignMagnitude(value, out);
    case ENCODING_TWOS_COMPLEMENT:
        return encode(value, out);
    case ENCODING_PRELUT:
        return encodePreLUT((unsigned short)int(value), out);
    case ENCODING_POSTLUT:
        return encodePostLUT((unsigned short)int(value), out);
    }
    log()->error(QLatin1String(CC_LOCATION), QStringLiteral("Unknown encoding %1.").arg(int(encoding)));
    return false;
}

bool OrdvaneDisplayController::encodeMatrix(double, unsigned short&)
{
    log()->error(QLatin1String(CC_LOCATION), QStringLiteral("encodeMatrix() is not used by Ordvane; see encode(eOrdvaneDataEncoding)."));
    return false;
}

bool OrdvaneDisplayController::testSetEncoding(int encoding)
{
    // sendColorMatrix() reads _matrixEncoding too, so this choice also changes later matrix
    // transfers, not just testMatrixEncode(). The two table encodings are refused.
    if (encoding == ENCODING_SIGN_MAGNITUDE || encoding == ENCODING_TWOS_COMPLEMENT) {
        _matrixEncoding = eOrdvaneDataEncoding(encoding);
        return true;
    }
    log()->error(QLatin1String(CC_LOCATION), QStringLiteral("Unsupported encoding %1.").arg(encoding));
    return false;
}

bool OrdvaneDisplayController::testMatrixEncode(double value, unsigned short& encoded)
{
    return encode(_matrixEncoding, value, encoded);
}

// Takes a value on the 0 to 255.875 scale that encodePreLUT() logs and converts it to 16 bits
// first: 128 becomes 32783, which encodes to 2047.
bool OrdvaneDisplayController::testPreEncode(double value, unsigned short& encoded)
{
    return encodePreLUT((unsigned short)int(value * 256.1211529066927), encoded);
}

// The matching scale here ends at about 255.984: 128 becomes 32769, which encodes to 8191.
bool OrdvaneDisplayController::testPostEncode(double value, unsigned short& encoded)
{
    return encodePostLUT((unsigned short)int(value * 256.0117194652994), encoded);
}

// LUT and matrix transfer.

bool OrdvaneDisplayController::sendRedPreLUT(const std::vector<unsigned short>& lut)
{
    return sendGamma(OPCODE_PRELUT, SUBCODE_RED, lut, QStringLiteral("send Red PreLUT"));
}

bool OrdvaneDisplayController::sendGreenPreLUT(const std::vector<unsigned short>& lut)
{
    return sendGamma(OPCODE_PRELUT, SUBCODE_GREEN, lut, QStringLiteral("send Green PreLUT"));
}

bool OrdvaneDisplayController::sendBluePreLUT(const std::vector<unsigned short>& lut)
{
    return sendGamma(OPCODE_PRELUT, SUBCODE_BLUE, lut, QStringLiteral("send Blue PreLUT"));
}

bool OrdvaneDisplayController::sendRedPostLUT(const std::vector<unsigned short>& lut)
{
    return sendGamma(OPCODE_POSTLUT, SUBCODE_RED, lut, QStringLiteral("send Red PostLUT"));
}

bool OrdvaneDisplayController::sendGreenPostLUT(const std::vector<unsigned short>& lut)
{
    return sendGamma(OPCODE_POSTLUT, SUBCODE_GREEN, lut, QStringLiteral("send Green PostLUT"));
}

bool OrdvaneDisplayController::sendBluePostLUT(const std::vector<unsigned short>& lut)
{
    return sendGamma(OPCODE_POSTLUT, SUBCODE_BLUE, lut, QStringLiteral("send Blue PostLUT"));
}

// Progress covers the table being sent, not a whole calibration. sendGamma() zeroes the counters
// when it ends, so between tables the result is 0, not 1; the test for a zero total also prevents
// a division by zero.
bool OrdvaneDisplayController::lutProgress(float& progress)
{
    progress = _lutTotal ? float(_lutDone) / float(_lutTotal) : 0.0f;
    return true;
}

bool OrdvaneDisplayController::sendGamma(
    eOrdvaneOpcode opcode, eOrdvaneSubCode subCode, const std::vector<unsigned short>& table, const QString& label)
{
    if (!sendDisableControls()) {
        logBoth(QStringLiteral("sendDisableControls() failed."));
        return false;
    }
    // Chunk numbers start at 1 for each table, so the record of the previous table has to go, or
    // its numbers would suppress the logging of this one.
    _loggedChunks.clear();
    const unsigned long n = (unsigned long)table.size();
    _lutTotal = n / 16;
    _lutDone = 0;
    bool result = true;
    try {
        // An empty table skips the loop and returns true with nothing sent. 1024 entries make 64
        // blocks, starting at 0, 16, 32 and so on up to 1008.
        for (unsigned long s = 0; s < n && result; s += 16) {
            const unsigned long k = std::min<unsigned long>(16, n - s);
            const std::vector<unsigned short> chunk(table.begin() + long(s), table.begin() + long(s + k));
            const unsigned long number = s / 16 + 1;
            bool done = false;
            // An attempt is the send and the check together, so a block that arrived damaged is
            // sent again, not just checked again. When the send itself fails, && skips the check.
            for (int attempt = 0; attempt < kGammaAttempts && !done; ++attempt) {
                logBoth(QStringLiteral("Gamma Chunk : %1 of %2 (size = %3) -------------").arg(number).arg(n / 16).arg(k));
                unsigned char dataChecksum = 0;
                done = sendGammaCommand(opcode, subCode, s, chunk, label, number, dataChecksum)
                    && verifyGammaDataChecksum(dataChecksum);
                if (!done)
                    logBoth(kRetry);
            }
            if (!done) {
                log()->message(QStringLiteral("Gamma chunk failed to verify after %1 retries.").arg(kGammaAttempts));
                // Giving up resets the connection and ends the loop. Blocks accepted earlier are
                // not undone, and a new call starts again from the first entry.
                _connection->reset();
                logBoth(QStringLiteral("Connection reset; try again."));
                result = false;
            } else {
                ++_lutDone;
            }
        }
    } catch (const CalException& e) {
        // Cancellation arrives here from sendGammaCommand(), outside both loops, so it ends the
        // table at once and is not retried.
        logBoth(e.message());
        result = false;
    }
    _lutTotal = 0;
    _lutDone = 0;
    return result;
}

bool OrdvaneDisplayController::sendGammaCommand(eOrdvaneOpcode opcode, eOrdvaneSubCode subCode, unsigned long start,
    const std::vector<unsigned short>& chunk, const QString& label, unsigned long chunkNumber, unsigned char& dataChecksum)
{
    // Tested before a block is built, so a cancel falls between messages and not inside one.
    if (checkCanceled())
        throw CalException(QStringLiteral("Canceled in sendGammaCommand()."));
    if (chunk.size() > 16) {
        log()->message(QStringLiteral("sendGammaCommand(0x%1, 0x%2): LUT size of %3 exceeds max.")
                           .arg(hexw2(opcode), hexw2(subCode))
                           .arg(chunk.size()));
        return false;
    }
    const unsigned long k = (unsigned long)chunk.size();
    // Six header bytes, then two per entry: a full block of 16 makes 38 bytes, or 42 once
    // message() has framed it.
    std::vector<unsigned char> body(6 + 2 * k, 0);
    body[0] = dat(datCommand0);
    body[1] = (unsigned char)opcode;
    body[2] = (unsigned char)subCode;
    body[3] = (unsigned char)(2 * k);
    // The offset counts bytes, not entries, and goes low byte first: entry 256 is offset 512, sent
    // as 0x00 0x02.
    body[4] = (unsigned char)((2 * start) & 0xFF);
    body[5] = (unsigned char)(((2 * start) >> 8) & 0xFF);
    dataChecksum = 0;
    for (unsigned long i = 0; i < k; ++i) {
        unsigned short value = chunk[i];
        if (isEncodingEnabled()) {
            const bool ok = opcode == OPCODE_PRELUT ? encodePreLUT(chunk[i], value) : encodePostLUT(chunk[i], value);
            if (!ok)
                return false;
        }
        const unsigned char low = (unsigned char)(value & 0xFF), high = (unsigned char)(value >> 8);
        body[6 + 2 * i] = low;
        body[7 + 2 * i] = high;
        // Covers only the data bytes as sent, after any encoding; the header is left out. It is
        // separate from the message checksum and is what the checksum in the monitor's status
        // reply is compared with.
        dataChecksum ^= low;
        dataChecksum ^= high;
        addGammaLogByte(opcode, chunkNumber, low);
        addGammaLogByte(opcode, chunkNumber, high);
    }
    // Recorded once all bytes of the block are logged but before the write, so sending the same
    // block again does not log its data twice.
    _loggedChunks.insert(chunkNumber);
    if (!_connection->writeLiteral(message(body), label, true))
        return false;
    log()->statusMessage(IMessageObserver::CAL_LUT_DATA_BLOCK);
    return true;
}

// A status that cannot be read, or that says not ready, has the same effect as a mismatch:
// sendGamma() sends the block again while attempts remain.
bool OrdvaneDisplayController::verifyGammaDataChecksum(unsigned char expected)
{
    unsigned char received = 0;
    QString failure;
    if (!sendGetReadyToReceiveStatus(received))
        failure = QStringLiteral("sendGetReadyToReceiveStatus() failed.");
    else if (received != expected)
        failure = QStringLiteral("Gamma checksum failure: expected 0x%1, received 0x%2.").arg(hexw2(expected), hexw2(received));
    if (failure.isEmpty())
        return true;
    logFailure(CC_LOCATION, failure);
    return false;
}

void OrdvaneDisplayController::addGammaLogByte(eOrdvaneOpcode opcode, unsigned long chunkNumber, unsigned char byte)
{
    if (_loggedChunks.contains(chunkNumber))
        return;
    log()->message(opcode == OPCODE_PRELUT ? FileObserver::LOG_PRELUT : FileObserver::LOG_POSTLUT,
        QStringLiteral("0x%1,").arg(hexw2(byte)));
}

// The two unnamed vectors are ignored. All nine values must encode before anything is sent, so an
// encoding error does not leave the monitor with part of a matrix.
bool OrdvaneDisplayController::sendColorMatrix(
    const std::vector<double>& matrix, const std::vector<double>&, const std::vector<double>&)
{
    if (!sendDisableControls())
        return false;
    if (matrix.size() != 9) {
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("Bad matrix size: expected %1, got %2.").arg(9).arg(matrix.size()));
        return false;
    }
    std::vector<unsigned char> body { dat(datCommand0), 0x20, 0x12, 0x00 };
    for (size_t i = 0; i < 9; ++i) {
        unsigned short v = 0;
        if (!encode(_matrixEncoding, matrix[i], v)) {
            log()->error(QLatin1String(CC_LOCATION),
                QStringLiteral("Error encoding matrix value [%1] = %2. Matrix not sent.").arg(i).arg(matrix[i], 0, 'g'));
            return false;
        }
        // Low byte first, as in the tables: 0x1E00 goes out as 0x00 0x1E.
        body.push_back((unsigned char)(v & 0xFF));
        body.push_back((unsigned char)(v >> 8));
    }
    const std::vector<unsigned char> m = message(body);
    log()->matrixMessage(FileObserver::LOG_ENGINE_DATA, matrix);
    log()->message(QStringLiteral("ColorMatrix{d00, d01, d02, d10, d11, d12, d20, d21, d22}"), m);
    return faultTolerantWrite(m, QStringLiteral("sendColorMatrix"), false, true);
}

// The reply is read but not decoded, and the caller's vector stays as it was; true means only that
// the command was written and a reply was read.
bool OrdvaneDisplayController::receiveColorMatrix(std::vector<double>&)
{
    if (!sendDisableControls())
        return false;
    const QString label = QStringLiteral("receiveColorMatrix");
    if (!writeCommand({ dat(datCommand1), 0x20 }, label))
        return false;
    std::vector<unsigned char> reply;
    return _connection->read(dat(datMonitorAddress), reply, label, true);
}

// Sends a matrix message whose size byte is wrong on purpose, one lower than its 22-byte body
// calls for. The coefficients are two's complement whatever _matrixEncoding says. A true result
// means that the write worked, not that the monitor accepted the message.
bool OrdvaneDisplayController::sendBadLengthCommand()
{
    if (!sendDisableControls())
        return false;
    const std::vector<double> matrix { 1, 0, 0, 0, 0, 0, 0, 0, 1 };
    std::vector<unsigned char> body { dat(datCommand0), 0x20, 0x12, 0x00 };
    for (size_t i = 0; i < 9; ++i) {
        unsigned short v = 0;
        encode(matrix[i], v);
        body.push_back((unsigned char)(v & 0xFF));
        body.push_back((unsigned char)(v >> 8));
    }
    std::vector<unsigned char> m = message(body);
    m[2] = (unsigned char)(m[2] - 1);
    // The old checksum has to be cleared first, or it would enter the new XOR. Recomputing it
    // leaves the size byte as the only mismatch.
    m.back() = 0;
    m.back() = checksum(m);
    log()->matrixMessage(FileObserver::LOG_ENGINE_DATA, matrix);
    log()->message(QStringLiteral("ColorMatrix{d00, d01, d02, d10, d11, d12, d20, d21, d22}"), m);
    return _connection->writeLiteral(m, QStringLiteral("send SetColorMatrix with bad packet length"), true);
}

// Picture controls.

bool OrdvaneDisplayController::sendVcp(unsigned char code, unsigned short value, const QString& label)
{
    if (!sendDisableControls())
        return false;
    // High byte first, the reverse of the table and matrix data: 300 goes out as 0x01 0x2C.
    return writeCommand({ dat(datVCPSet), code,
                            (unsigned char)(value >> 8), (unsigned char)(value & 0xFF) },
        label);
}

bool OrdvaneDisplayController::sendBrightness(unsigned short value)
{
    return sendVcp(dat(datBrightness), value,
        QStringLiteral("sendBrightness(%1)").arg(value));
}

bool OrdvaneDisplayController::sendContrast(unsigned short value)
{
    return sendVcp(dat(datContrast), value,
        QStringLiteral("sendContrast(%1)").arg(value));
}

bool OrdvaneDisplayController::receiveVcp(unsigned char code, const QString& name, unsigned short& value)
{
    if (!sendDisableControls())
        return false;
    // Failures from here on leave 0 in value.
    value = 0;
    if (!writeCommand({ dat(datVCPGet), code },
            QStringLiteral("%1 WRITE").arg(name)))
        return false;
    std::vector<unsigned char> reply;
    if (!_connection->read(dat(datMonitorAddress), reply,
            QStringLiteral("%1 READ").arg(name), true))
        return false;
    if (reply.size() < 10) {
        log()->error(QLatin1String(CC_LOCATION),
            QStringLiteral("Reply from command was too small. Expected %1, got %2.").arg(10).arg(reply.size()));
        return false;
    }
    // The value sits at indexes 8 and 9, high byte first, hence the minimum of ten bytes: 0x01
    // 0x2C gives 300.
    value = (unsigned short)(reply[8] * 256 + reply[9]);
    log()->message(QStringLiteral("%1(%2)").arg(name).arg(value));
    return true;
}

bool OrdvaneDisplayController::receiveBrightness(unsigned short& value)
{
    return receiveVcp(dat(datBrightness), QStringLiteral("receiveBrightness"),
        value);
}

bool OrdvaneDisplayController::receiveContrast(unsigned short& value)
{
    return receiveVcp(dat(datContrast), QStringLiteral("receiveContrast"),
        value);
}

// Unlike sendVcp(), this does not disable the monitor's controls itself. The axis goes out as its
// enumeration value in one byte.
bool OrdvaneDisplayController::sendHue(ColorCalibrator::eAxisColor axis, unsigned char value)
{
    if (writeCommand({ dat(datCommand0), 0x71, (unsigned char)axis, value }, QStringLiteral("sendHue")))
        return true;
    logFailure(CC_LOCATION, QStringLiteral("sendHue failed."));
    return false;
}

bool OrdvaneDisplayController::sendSaturation(ColorCalibrator::eAxisColor axis, unsigned char value)
{
    if (writeCommand({ dat(datCommand0), 0x72, (unsigned char)axis, value }, QStringLiteral("sendSaturation")))
        return true;
    logFailure(CC_LOCATION, QStringLiteral("sendSaturation failed."));
    return false;
}

// Uniformity and the end of a calibration.

bool OrdvaneDisplayController::setUniformity(bool on)
{
    // Only the stored flag changes here; sendUniformity() carries it to the monitor. state() is
    // not touched until a calibration is known to be loaded.
    if (!stateIsCalibrationLoaded()) {
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("No calibration state."));
        return false;
    }
    state().uniformity = on;
    return true;
}

bool OrdvaneDisplayController::getUniformity(bool& on)
{
    if (!stateIsCalibrationLoaded()) {
        log()->error(QLatin1String(CC_LOCATION), QStringLiteral("No calibration state."));
        return false;
    }
    on = state().uniformity;
    return true;
}

bool OrdvaneDisplayController::sendUniformity()
{
    bool on = false;
    if (!getUniformity(on))
        return false;
    const unsigned char value = on ? 0xA5 : 0xFF;
    if (!writeCommand({ dat(datCommand0), 0x28, value }, QStringLiteral("setUniformity(%1)").arg(value)))
        return false;
    // Waits two DELAY_3 periods, where initializeUniformity() waits one.
    _connection->settleCommand(ColorCalibrator::DELAY_3);
    _connection->settleCommand(ColorCalibrator::DELAY_3);
    return true;
}

bool OrdvaneDisplayController::uniformityStart()
{
    if (isOpen())
        return true;
    logFailure(CC_LOCATION, QStringLiteral("uniformityStart: the display is not open."));
    return false;
}

bool OrdvaneDisplayController::uniformitySetScaling(std::vector<unsigned short>& values)
{
    unsigned long rows = 0, columns = 0;
    if (!uniformityDeviceGridSize(rows, columns))
        return false;
    // Three values are expected per grid point, so a 5 by 5 grid needs 75.
    if (values.size() != size_t(rows * columns * 3)) {
        logFailure(CC_LOCATION,
            QStringLiteral("Uniformity scaling has %1 values, expected %2.").arg(values.size()).arg(rows * columns * 3));
        return false;
    }
    return true;
}

bool OrdvaneDisplayController::uniformitySave()
{
    bool was = false;
    // The flag must be set before sending, because sendUniformity() reads it from the state. If
    // sending fails, the earlier value is put back.
    if (!getUniformity(was) || !setUniformity(true))
        return false;
    if (sendUniformity())
        return true;
    setUniformity(was);
    return false;
}

bool OrdvaneDisplayController::resetUniformity()
{
    return setUniformity(false) && sendUniformity();
}

bool OrdvaneDisplayController::initializeUniformity()
{
    bool on = false;
    if (!getUniformity(on))
        return false;
    // With uniformity off there is nothing to send, and that counts as success.
    if (!on)
        return true;
    if (!writeCommand({ dat(datCommand0), 0x28, 0xA5 }, QStringLiteral("initializeUniformity(%1)").arg(0xA5)))
        return false;
    _connection->settleCommand(ColorCalibrator::DELAY_3);
    return true;
}

// Applies the colour state first and only then adjusts luminance, a step that native luminance
// skips. code is written only when the luminance step fails; a failed apply completes the
// calibrate thread with 5 and leaves code alone.
bool OrdvaneDisplayController::finishCalibration(IMeasureObserver* observer, unsigned& code)
{
    if (!sendApplyColorState()) {
        calibrateThread().emptyAndComplete(5);
        return false;
    }
    if (isNativeLuminance())
        return true;
    if (calibrateThread().setDesiredLuminance(observer))
        return true;
    code = 9;
    return false;
}

bool OrdvaneDisplayController::sendFactoryDefaultLuminance()
{
    int previous = 100;
    commandDelay(ColorCalibrator::DELAY_0, previous);
    // The longer delay has to be in place before the base class sends, and the earlier one is put
    // back whether that call returns true or false.
    setCommandDelay(ColorCalibrator::DELAY_0, 3000);
    const bool result = DisplayController::sendFactoryDefaultLuminance();
    setCommandDelay(ColorCalibrator::DELAY_0, previous);
    return result;
}

// Bus timing hooks.

bool OrdvaneDisplayController::clockSpeedI2C(int& kHz)
{
    // The cast gives null when the active connection is not the bridge, for example the loopback;
    // the controller's own stored speed is then reported.
    auto* ftdi = dynamic_cast<OrdvaneDisplayConnection*>(_connection);
    kHz = ftdi ? ftdi->clockSpeedI2C() : _currentClockSpeedKHz;
    return true;
}

bool OrdvaneDisplayController::setClockSpeedI2C(int kHz)
{
    if (auto* ftdi = dynamic_cast<OrdvaneDisplayConnection*>(_connection))
        return ftdi->setClockSpeedI2C(kHz);
    _currentClockSpeedKHz = kHz;
    return true;
}

bool OrdvaneDisplayController::sendClockSpeedI2C(int kHz)
{
    auto* ftdi = dynamic_cast<OrdvaneDisplayConnection*>(_connection);
    if (!ftdi)
        return false;
    // The speed is set first because the send takes no argument. Only the result of the send is
    // returned.
    setClockSpeedI2C(kHz);
    return ftdi->sendClockSpeedI2C();
}

int OrdvaneDisplayController::latencyTimer() const
{
    auto* ftdi = dynamic_cast<OrdvaneDisplayConnection*>(_connection);
    return ftdi ? ftdi->latencyTimer() : _currentLatencyTimer;
}

// Unlike the clock speed and latency timer, this setting has no copy in the controller, so the
// call fails when the active connection is not the bridge.
bool OrdvaneDisplayController::setByteDelay(int states)
{
    auto* ftdi = dynamic_cast<OrdvaneDisplayConnection*>(_connection);
    if (!ftdi)
        return false;
    ftdi->setByteDelay(states);
    return true;
}

bool OrdvaneDisplayController::byteDelay(int& states)
{
    auto* ftdi = dynamic_cast<OrdvaneDisplayConnection*>(_connection);
    if (!ftdi)
        return false;
    states = ftdi->byteDelay();
    return true;
}

bool OrdvaneDisplayController::testReset()
{
    return _connection->reset();
}

} // namespace ColorCalibration
