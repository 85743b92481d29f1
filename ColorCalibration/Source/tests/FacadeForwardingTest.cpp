// The facade's monitor queries, controls and service hooks: the display guard, and what reaches
// the controller.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

#include "Logger.h"
#include "QtTestApplication.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using namespace calibtest;

namespace {

// Namespace-scope initialisation runs this call before the test bodies do, so the application
// object does not depend on which test comes first.
const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

// One row of the forwarding table. The same call runs three times: with no controller, with one
// that accepts, and with one that refuses the operation named first in forwarded. The rows must
// therefore be repeatable.
struct Forwarder {
    const char* name;
    std::function<bool(ColorCalibrator*)> call;
    // What the fake controller receives; the first name in it is the operation refused below.
    const char* forwarded;
    // True expects exactly one "Current display is not set." line when there is no controller,
    // false expects none. It says nothing about the return value, which withoutDisplay holds.
    bool guarded = true;
    // The result expected with no controller, independent of guarded: lutProgress logs the guard
    // line and still returns true, while testFactoryReset logs nothing and returns false.
    bool withoutDisplay = false;
};

// The fields are out-arguments that the table's lambdas capture by reference, so what a call
// writes is still there for the checks after the loops. GoogleTest builds a new fixture for each
// test, so every test starts from the initial values below.
class FacadeForwardingTest : public CalibrationFixture {
protected:
    // Cuts the recorded text at the first bracket or space to get the name used for refusing:
    // "sendHue(3,200)" gives "sendHue" and "preR preG preB" gives "preR". For a bare "matrix"
    // indexOf returns -1, and left(-1) returns the whole string.
    static QString operation(const QString& forwarded)
    {
        return forwarded.left(forwarded.indexOf(QRegularExpression(QStringLiteral("[( ]"))));
    }

    // Not empty at the start, so a getter that appended would end with "staleSN0042" and fail the
    // comparison at the end.
    QString serial = QStringLiteral("stale");
    std::vector<unsigned char> bytes;
    unsigned char major = 0;
    unsigned char minor = 0;
    // Shared by the getBacklight and contrast rows. Contrast comes later in the table, so its
    // read-back is the one that remains.
    double value = 0;
    // Starts outside the value expected later, so 0.25 can only come from a call that wrote it.
    float progress = -1;
    QDateTime when;
    unsigned short encoded = 0;
    std::vector<unsigned char> first;
    std::vector<unsigned char> second;
    int number = 0;
};

TEST_F(FacadeForwardingTest, GuardedWithoutDisplayAndForwardedWithOne)
{
    using C = ColorCalibrator;
    // Row order matters where rows share an out-argument: swapping getBacklight and contrast would
    // change what value holds at the end. A new row must give the recorded text exactly, arguments
    // included, because the whole string is compared.
    const std::vector<Forwarder> rows = {
        { "getSerialNumber", [&](C* c) { return c->getSerialNumber(serial); }, "getSerialNumber()" },
        { "getHueSaturation", [&](C* c) { return c->getHueSaturation(bytes); }, "getHueSaturation()" },
        { "setHue", [](C* c) { return c->setHue(C::AXIS_3, 200); }, "sendHue(3,200)" },
        { "setSaturation", [](C* c) { return c->setSaturation(C::AXIS_5, 17); }, "sendSaturation(5,17)" },
        { "firmwareVersion", [&](C* c) { return c->firmwareVersion(major, minor); }, "firmwareVersion()" },
        { "isFirmwareVersionSupported", [](C* c) { return c->isFirmwareVersionSupported(); },
            "isFirmwareVersionSupported()" },
        { "getBacklight", [&](C* c) { return c->getBacklight(value); }, "receiveBrightnessAndRetry()" },
        { "contrast", [&](C* c) { return c->contrast(value); }, "receiveContrastAndRetry()" },
        { "sendFactoryScreen", [](C* c) { return c->sendFactoryScreen(); }, "sendFactoryScreen()" },
        { "getCalibrationTime", [&](C* c) { return c->getCalibrationTime(&when, C::PRESET_CAL2); },
            "getCalibrationDateAndTime(6)" },
        { "setCalTimeForCurrentPreset", [](C* c) { return c->setCalTimeForCurrentPreset(); },
            "setCalibrationDateAndTime()" },
        { "setDestination", [](C* c) { return c->setDestination(C::eScalarSelect(2)); }, "setDestination(2)", true,
            true },
        { "lutProgress", [&](C* c) { return c->lutProgress(progress); }, "lutProgress()", true, true },
        { "setCalibrationFlag", [](C* c) { return c->setCalibrationFlag(true); }, "setCalibrationFlag(1)" },
        { "isSaveCalibrationSupported", [](C* c) { return c->isSaveCalibrationSupported(); },
            "isSaveCalibrationSupported()" },
        { "sendLiteral",
            [](C* c) {
                // The recorded text is hexadecimal without padding, so 0x0a is expected as "a",
                // not "0a".
                return c->sendLiteral({ 0x51, 0x84, 0x0a });
            },
            "sendLiteral(51 84 a)" },
        { "testCompression",
            [&](C* c) {
                // Only the number of input values appears in the recorded text, hence the 3. The
                // output is checked after the loops through the size of first.
                return c->testCompression({ 1, 2, 3 }, first, second);
            },
            "testCompression(3)" },
        { "testInitColorSpace", [](C* c) { return c->testInitColorSpace(); }, "initialize" },
        { "testCloseColorSpace", [](C* c) { return c->testCloseColorSpace(); }, "close" },
        { "testReadyToReceive", [](C* c) { return c->testReadyToReceive(); }, "isReadyToReceive()" },
        { "test_sendBackLight", [](C* c) { return c->test_sendBackLight(42.9); }, "brightness" },
        { "test_sendContrast", [](C* c) { return c->test_sendContrast(55.7); }, "contrast" },
        { "encode", [&](C* c) { return c->encode(-0.5, encoded); }, "encodeMatrix(-0.5)" },
        { "testBadLengthCommand", [](C* c) { return c->testBadLengthCommand(); }, "sendBadLengthCommand()" },
        { "testSetEncodingSignMagnitude", [](C* c) { return c->testSetEncodingSignMagnitude(); },
            "testSetEncoding(1)" },
        { "testSetEncodingTwosComplement", [](C* c) { return c->testSetEncodingTwosComplement(); },
            "testSetEncoding(2)" },
        { "testReset", [](C* c) { return c->testReset(); }, "testReset()" },
        { "testSendGreenPostLUT",
            [](C* c) {
                return c->testSendGreenPostLUT({ 0, 65535 });
            },
            "postG" },
        { "testSetPreLUT", [](C* c) { return c->testSetPreLUT(); }, "preR preG preB" },
        { "testSetPostLUT", [](C* c) { return c->testSetPostLUT(0); }, "postR postG postB" },
        { "testSendColorMatrix",
            [](C* c) { return c->testSendColorMatrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 11, 12, 13, 14, 15); }, "matrix" },
        { "testGetColorMatrix", [](C* c) { return c->testGetColorMatrix(); }, "receiveColorMatrix(9)" },
        { "testSendUniformity", [](C* c) { return c->testSendUniformity(); }, "sendUniformity()" },
        { "testInitUniformity", [](C* c) { return c->testInitUniformity(); }, "initializeUniformity()" },
        { "testGetByteDelay", [&](C* c) { return c->testGetByteDelay(number); }, "byteDelay()" },
        { "testSetByteDelay", [](C* c) { return c->testSetByteDelay(120); }, "setByteDelay(120)" },
        { "testSetClockSpeed", [](C* c) { return c->testSetClockSpeed(100); }, "sendClockSpeedI2C(100)", false, true },
        { "testFactoryReset", [](C* c) { return c->testFactoryReset(); }, "sendFactoryReset()", false },
        { "shutDown", [](C* c) { return c->shutDown(); }, "shutDown()", false },
    };

    ColorCalibrator* c = calibrator();
    c->testSetCurrentController(nullptr);
    // First pass, no controller: each row must return its fallback and log the guard line once or
    // not at all. Clearing the messages per row keeps one row's line out of the next row's count.
    for (const Forwarder& row : rows) {
        SCOPED_TRACE(row.name);
        messages.lines.clear();
        EXPECT_EQ(row.call(c), row.withoutDisplay);
        EXPECT_EQ(messages.count("Current display is not set."), row.guarded ? 1 : 0);
    }

    controller = new FakeDisplayController(monitor);
    // Set before the second pass so that the contrast row reads a known number, which the check on
    // value expects afterwards.
    controller->contrastReadBack = 48;
    c->testSetCurrentController(controller);
    // Second pass, with a controller: each row must succeed, then fail once its operation is
    // refused.
    for (const Forwarder& row : rows) {
        SCOPED_TRACE(row.name);
        controller->sent.clear();
        messages.lines.clear();
        EXPECT_TRUE(row.call(c));
        // Joining everything that was sent checks content, order and the absence of extra
        // operations at once: testSetPreLUT has to produce exactly "preR preG preB".
        EXPECT_EQ(controller->sent.join(QLatin1Char(' ')), QLatin1String(row.forwarded));
        EXPECT_FALSE(messages.contains("Current display is not set."));

        // The controller's answer is the facade's.
        const QString refused = operation(QLatin1String(row.forwarded));
        // For a row with several operations only the first is refused, which is enough to make the
        // facade return false.
        controller->refuse.insert(refused);
        EXPECT_FALSE(row.call(c));
        // Lift the refusal before the next row, because rows share operations: a "postG" left over
        // from testSendGreenPostLUT would make testSetPostLUT fail, and the two testSetEncoding
        // rows would collide the same way.
        controller->refuse.remove(refused);
    }

    // Out-arguments come back as the controller gave them; the serial is emptied first.
    EXPECT_EQ(serial, "SN0042");
    EXPECT_EQ(bytes.size(), 12u);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 7);
    EXPECT_DOUBLE_EQ(value, 48);
    EXPECT_EQ(when, QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC));
    EXPECT_FLOAT_EQ(progress, 0.25f);
    EXPECT_EQ(encoded, 0x1234);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(number, 35);
    // Values sent without read-back are truncated.
    EXPECT_EQ(monitor.brightness, 42);
    // 55.7 arrives as 55; rounding would give 56, just as 42.9 would give 43 for the brightness.
    EXPECT_EQ(monitor.contrast, 55);
    // The last six arguments of testSendColorMatrix are split in order, 10 to 12 before the matrix
    // and 13 to 15 after it. All six differ, so a swap or a shift would show.
    EXPECT_EQ(controller->matrixPre, std::vector<double>({ 10, 11, 12 }));
    EXPECT_EQ(controller->matrixPost, std::vector<double>({ 13, 14, 15 }));
}

TEST_F(FacadeForwardingTest, WithoutADisplayTheFallbacksHold)
{
    ColorCalibrator* c = calibrator();
    c->testSetCurrentController(nullptr);
    messages.lines.clear();
    float untouched = -1;
    // True here does not mean that progress was written: the argument keeps its -1, so a caller
    // has to initialise it.
    EXPECT_TRUE(c->lutProgress(untouched));
    EXPECT_FLOAT_EQ(untouched, -1);
    EXPECT_FALSE(c->uniformitySetFormat(ColorCalibrator::eUniformityDataFormat(0)));
    EXPECT_DOUBLE_EQ(c->minMatrixCoefficient(), 0);
    EXPECT_DOUBLE_EQ(c->maxMatrixCoefficient(), 0);
    bool on = true;
    EXPECT_FALSE(c->readCommandsEnabled(on));

    // The clock speed and latency timer are remembered for the next controller.
    const int speed = DisplayController::_currentClockSpeedKHz;
    // Both settings are static members and outlive this test, so they are saved here and put back
    // at the end; otherwise 250 and 4 would leak into tests that run later in the same process.
    // The checks in between are EXPECT, not ASSERT, so a failed one does not skip the restore.
    const int latency = DisplayController::_currentLatencyTimer;
    EXPECT_TRUE(c->testSetClockSpeed(250));
    int kHz = 0;
    EXPECT_TRUE(c->testGetClockSpeed(kHz));
    EXPECT_EQ(kHz, 250);
    EXPECT_TRUE(c->testSetLatencyTimer(4));
    int timer = 0;
    EXPECT_TRUE(c->testGetLatencyTimer(timer));
    EXPECT_EQ(timer, 4);
    // Only lutProgress went through the guard.
    EXPECT_EQ(messages.count("Current display is not set."), 1);

    // With a controller its own clock speed wins.
    controller = new FakeDisplayController(monitor);
    c->testSetCurrentController(controller);
    // kHz still holds 250 from the earlier read, so seeing 400 shows that the controller's value
    // was written over it.
    EXPECT_TRUE(c->testGetClockSpeed(kHz));
    EXPECT_EQ(kHz, 400);
    DisplayController::_currentClockSpeedKHz = speed;
    DisplayController::_currentLatencyTimer = latency;
}

TEST_F(FacadeForwardingTest, SwitchesAndMatrixLimitsReachTheController)
{
    ColorCalibrator* c = calibrator();
    bool on = false;
    // Switched on and then off, so that each read has to change on: it starts false, becomes true,
    // then false again.
    c->enableReadCommands(true);
    EXPECT_TRUE(c->readCommandsEnabled(on));
    EXPECT_TRUE(on);
    c->enableReadCommands(false);
    EXPECT_TRUE(c->readCommandsEnabled(on));
    EXPECT_FALSE(on);

    // Neither limit is 0, the value both getters return without a controller, so the read-back
    // cannot be mistaken for that fallback.
    c->setMinMatrixCoefficient(-0.25);
    c->setMaxMatrixCoefficient(1.75);
    EXPECT_DOUBLE_EQ(c->minMatrixCoefficient(), -0.25);
    EXPECT_DOUBLE_EQ(c->maxMatrixCoefficient(), 1.75);
    EXPECT_FALSE(c->useCoefficientScaling());
    EXPECT_FALSE(c->checkHybridModeOn());
    // The same false comes back when no controller is set, so the result alone does not tell the
    // two situations apart.
    EXPECT_FALSE(c->uniformitySetFormat(ColorCalibrator::eUniformityDataFormat(0)));

    // The loopback hooks answer true whatever the controller did with them.
    RecordingMessageObserver echo;
    // The assignment replaces the whole refusal set. A refused operation is still recorded in
    // sent, which is how the check below sees that both calls arrived.
    controller->refuse = { "attachLoopback", "detachLoopback" };
    controller->sent.clear();
    EXPECT_TRUE(c->attachLoopback(&echo));
    EXPECT_TRUE(c->detachLoopback(&echo));
    EXPECT_EQ(controller->sent, QStringList({ "attachLoopback()", "detachLoopback()" }));
    c->testSetCurrentController(nullptr);
    messages.lines.clear();
    // Only a missing controller makes these hooks return false, and each then logs the guard line,
    // hence the count of 2.
    EXPECT_FALSE(c->attachLoopback(&echo));
    EXPECT_FALSE(c->detachLoopback(&echo));
    EXPECT_EQ(messages.count("Current display is not set."), 2);
}

TEST_F(FacadeForwardingTest, GeneratedTables)
{
    ColorCalibrator* c = calibrator();
    // Each mask bit halves the scale of one channel: bit 0 red, bit 1 green, bit 2 blue. Mask 2
    // therefore ends green at 32767 and leaves red and blue at 65535, which shows that the bits
    // are not mixed up; 7 and 0 cover all and none.
    struct PostCase {
        unsigned mask;
        unsigned short lastRed, lastGreen, lastBlue;
    };
    for (const PostCase& p : { PostCase { 7, 32767, 32767, 32767 }, PostCase { 0, 65535, 65535, 65535 },
             PostCase { 2, 65535, 32767, 65535 } }) {
        SCOPED_TRACE(p.mask);
        // The fake appends each table it receives, so without clearing, the indexes 0 to 2 would
        // still point at the previous mask's tables.
        controller->luts.clear();
        ASSERT_TRUE(c->testSetPostLUT(p.mask));
        // ASSERT, because the lines below index the three tables and must not run if one is
        // missing.
        ASSERT_EQ(controller->luts.size(), 3u);
        EXPECT_EQ(controller->luts[0].size(), 1024u);
        // The last entry is 1023/1023 to the power, which is 1, times the scale: 32767.5 truncates
        // to 32767 with the bit set, and 65535 stays as it is without it.
        EXPECT_EQ(controller->luts[0].back(), p.lastRed);
        EXPECT_EQ(controller->luts[1].back(), p.lastGreen);
        EXPECT_EQ(controller->luts[2].back(), p.lastBlue);
        EXPECT_EQ(controller->luts[0].front(), 0);
        // 0.45 power: the middle entry is well above half the scale.
        EXPECT_EQ(controller->luts[0][512],
            (unsigned short)((p.mask & 1 ? 32767.5 : 65535.0) * std::pow(512.0 / 1023, 0.45)));
    }
    EXPECT_TRUE(messages.contains("Red PostLUT ========================"));

    // The pre-table length follows the controller's count, and the index 512 and the divisor 1023
    // below rely on 1024 entries.
    controller->preLutCount = 1024;
    controller->luts.clear();
    messages.lines.clear();
    ASSERT_TRUE(c->testSetPreLUT());
    ASSERT_EQ(controller->luts.size(), 3u);
    for (const auto& lut : controller->luts) {
        ASSERT_EQ(lut.size(), 1024u);
        EXPECT_EQ(lut.front(), 0);
        EXPECT_EQ(lut.back(), 65535);
        // The 2.2 power bends the other way from the post tables: the middle entry is about 22
        // percent of full scale, where 0.45 gives about 73 percent.
        EXPECT_EQ(lut[512], (unsigned short)(65535 * std::pow(512.0 / 1023, 2.2)));
    }
    EXPECT_TRUE(messages.contains("\nGreen PreLUT ========================\n"));

    // A failed red send stops before green.
    controller->refuse.insert("preR");
    controller->sent.clear();
    EXPECT_FALSE(c->testSetPreLUT());
    // The refused preR is recorded all the same; the missing preG and preB are what prove the
    // stop.
    EXPECT_EQ(controller->sent, QStringList({ "preR" }));
    controller->refuse.clear();
}

TEST_F(FacadeForwardingTest, SingleTablesGoOutUnencodedAndTheSwitchComesBack)
{
    ColorCalibrator* c = calibrator();
    using Send = bool (ColorCalibrator::*)(const std::vector<unsigned short>&);
    const std::pair<Send, const char*> sends[] = {
        { &ColorCalibrator::testSendRedPreLUT, "preR" },
        { &ColorCalibrator::testSendGreenPreLUT, "preG" },
        { &ColorCalibrator::testSendBluePreLUT, "preB" },
        { &ColorCalibrator::testSendRedPostLUT, "postR" },
        { &ColorCalibrator::testSendGreenPostLUT, "postG" },
        { &ColorCalibrator::testSendBluePostLUT, "postB" },
    };
    // Both starting states are needed: from true the send has to switch encoding off and on again,
    // from false it must not leave it on.
    for (bool encoding : { true, false }) {
        for (const auto& send : sends) {
            SCOPED_TRACE(send.second);
            controller->enableEncoding(encoding);
            controller->sent.clear();
            controller->encodedSends.clear();
            EXPECT_TRUE((c->*send.first)({ 1, 2, 3 }));
            EXPECT_EQ(controller->sent, QStringList({ send.second }));
            // One entry, false: the table went out once, with encoding off at that moment,
            // whatever the switch was before the call.
            EXPECT_EQ(controller->encodedSends, std::vector<bool>({ false }));
            EXPECT_EQ(controller->isEncodingEnabled(), encoding);
            // back() is the table just sent, since luts is not cleared in this loop and keeps
            // growing.
            EXPECT_EQ(controller->luts.back(), std::vector<unsigned short>({ 1, 2, 3 }));
        }
    }
    // Refused: the switch still comes back.
    controller->refuse.insert("postB");
    EXPECT_FALSE(c->testSendBluePostLUT({ 1 }));
    EXPECT_FALSE(controller->isEncodingEnabled());
}

TEST_F(FacadeForwardingTest, ABaseControllerRefusesWhatOnlyAMonitorCanAnswer)
{
    // The fake's own answers aside, the base fails each with one line.
    QString serial;
    unsigned char major = 0;
    unsigned char minor = 0;
    QDateTime when;
    unsigned short encoded = 0;
    std::vector<double> matrix;
    int delay = 0;
    const QString notSupported = QStringLiteral("This operation does not apply to the selected display.");
    const QString notYet = QStringLiteral("Not Yet Implemented.");
    // The qualified DisplayController:: calls bypass virtual dispatch, so the base's own body runs
    // even where the fake overrides it. The two message texts are matched per call, so moving an
    // operation from one kind of refusal to the other means changing its row here.
    const std::vector<std::pair<std::function<bool()>, QString>> calls = {
        { [&] { return controller->DisplayController::getSerialNumber(serial); }, notSupported },
        { [&] { return controller->DisplayController::firmwareVersion(major, minor); }, notSupported },
        { [&] { return controller->DisplayController::getCalibrationDateAndTime(&when, ColorCalibrator::PRESET_CAL1); },
            notSupported },
        { [&] { return controller->DisplayController::setCalibrationDateAndTime(); }, notSupported },
        { [&] { return controller->DisplayController::sendHue(ColorCalibrator::AXIS_0, 1); }, notSupported },
        { [&] { return controller->DisplayController::byteDelay(delay); }, notSupported },
        { [&] { return controller->DisplayController::testMatrixEncode(0.5, encoded); }, notSupported },
        { [&] { return controller->DisplayController::testPreEncode(0.5, encoded); }, notYet },
        { [&] { return controller->DisplayController::testPostEncode(0.5, encoded); }, notYet },
        { [&] { return controller->DisplayController::sendBadLengthCommand(); }, notYet },
        { [&] { return controller->DisplayController::receiveColorMatrix(matrix); }, notYet },
        { [&] { return controller->DisplayController::sendFactoryScreen(); }, notYet },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        messages.lines.clear();
        EXPECT_FALSE(calls[i].first()) << i;
        EXPECT_EQ(messages.count(calls[i].second), 1) << i;
        // Together with the count above, this shows that the expected line is the only one logged.
        EXPECT_EQ(messages.lines.size(), 1) << i;
    }
    // The base's own answers, without an error line.
    messages.lines.clear();
    // False is an ordinary answer for these two queries, not a failure, so no error line may
    // accompany it.
    EXPECT_FALSE(controller->DisplayController::isFirmwareVersionSupported());
    EXPECT_FALSE(controller->DisplayController::isSaveCalibrationSupported());
    EXPECT_TRUE(controller->DisplayController::setCalibrationFlag(true));
    EXPECT_TRUE(controller->DisplayController::initializeUniformity());
    EXPECT_TRUE(messages.lines.isEmpty());
}

TEST_F(FacadeForwardingTest, WithoutACalibrationStateTheStateAccessorsRefuse)
{
    controller->discardState();
    // The two getters below take this as their out-argument; it must still be -2 afterwards, since
    // a refused read leaves it alone.
    double number = -2;
    std::vector<double> matrix;
    const std::vector<std::function<bool()>> calls = {
        [&] { return controller->stateSetColorSpace(ColorCalibrator::CS_SRGB); },
        [&] { return controller->stateOptimumContrast(number); },
        [&] { return controller->stateSetOptimumContrast(50); },
        [&] { return controller->stateBrightness(number); },
        [&] { return controller->stateSetBrightness(50); },
        [&] { return controller->stateColorMatrix(matrix); },
        [&] { return controller->stateSetColorMatrix(std::vector<double>(9, 0.0)); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        messages.lines.clear();
        EXPECT_FALSE(calls[i]()) << i;
        EXPECT_EQ(messages.count("No calibration state."), 1) << i;
    }
    EXPECT_EQ(number, -2);
    // With no state these queries fall back to plain values, not loaded and CS_UNKNOWN, and a send
    // does not start.
    EXPECT_FALSE(controller->stateIsCalibrationLoaded());
    EXPECT_EQ(controller->stateColorSpace(), ColorCalibrator::CS_UNKNOWN);
    EXPECT_FALSE(controller->startSendCalibration());
}

} // namespace
