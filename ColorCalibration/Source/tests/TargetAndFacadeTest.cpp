// The target colour space, the facade's guard and hooks, the transport base and the loopback.
#include <gtest/gtest.h>

#include <memory>

#include "DisplayColorSpace.h"
#include "DisplayConnection.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLDisplayMatching.h"
#include "Kaleon/KLTesting.h"
#include "Logger.h"
#include "MatchingEngine.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using namespace calibtest;

namespace {

// The call is made while the program's globals are initialised, ahead of the test bodies.
const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

TEST(TargetColorSpace, NamesDefaultsAndSetters)
{
    RecordingMessageObserver messages;
    Logger::getInstance()->attach(&messages);
    EXPECT_EQ(DisplayColorSpace::type("srgb"), ColorCalibrator::CS_SRGB);
    EXPECT_EQ(DisplayColorSpace::type("Rec. 709"), ColorCalibrator::CS_REC709);
    // A name that is not known maps to CS_UNKNOWN and not to a default space.
    EXPECT_EQ(DisplayColorSpace::type("xyz"), ColorCalibrator::CS_UNKNOWN);

    DisplayColorSpace ntsc(ColorCalibrator::CS_NTSC);
    EXPECT_DOUBLE_EQ(ntsc.whitePoint().x(), 0.31);
    EXPECT_DOUBLE_EQ(ntsc.whitePoint().y(), 0.316);
    EXPECT_DOUBLE_EQ(ntsc.gamma(), 2.2);
    EXPECT_DOUBLE_EQ(ntsc.luminance(), 120);
    // The white point has coordinates but no named illuminant, which is what -1 says.
    EXPECT_EQ(ntsc.whitePointType(), -1);
    DisplayColorSpace p3(ColorCalibrator::CS_DCI_P3);
    EXPECT_DOUBLE_EQ(p3.luminance(), 50);
    EXPECT_NEAR(p3.whitePoint().x(), 0.314, 1e-9);
    DisplayColorSpace srgb(ColorCalibrator::CS_SRGB);
    EXPECT_NEAR(srgb.whitePoint().x(), 0.3127, 1e-9);
    EXPECT_NEAR(srgb.whitePoint().y(), 0.3290, 1e-9);

    // Illuminant names are case sensitive, and a refused name leaves the type as it was.
    EXPECT_FALSE(srgb.setWhitePointIlluminant(QStringLiteral("d65")));
    EXPECT_EQ(srgb.whitePointType(), -1);
    EXPECT_TRUE(srgb.setWhitePointIlluminant(QStringLiteral("D65")));
    QString name;
    EXPECT_TRUE(srgb.whitePointName(name));
    EXPECT_EQ(name, "D65");
    EXPECT_EQ(srgb.illuminant(), ColorCalibrator::CIE_D65);

    srgb.setLuminance(160);
    // Going native keeps the stored target of 160 and raises brightness to 100, so the two values
    // have to be read separately.
    srgb.setNativeLuminance();
    EXPECT_DOUBLE_EQ(srgb.luminance(), 160);
    EXPECT_DOUBLE_EQ(srgb.brightness(), 100);
    srgb.setsRGBGamma();
    // A numeric gamma replaces the sRGB curve, so the order of these two calls decides which one
    // is in force.
    srgb.setGamma(2.4);
    EXPECT_FALSE(srgb.isSrgbGamma());
    EXPECT_DOUBLE_EQ(srgb.gamma(), 2.4);

    // The length must be exactly 1024; one point fewer is refused with a message.
    EXPECT_FALSE(srgb.setTransferFunction(std::vector<double>(1023, 0.5)));
    EXPECT_TRUE(messages.contains("Transfer function requires 1024 data points."));
    EXPECT_TRUE(srgb.setTransferFunction(std::vector<double>(1024, 0.5)));

    double luminance = 0;
    EXPECT_TRUE(DisplayController::standardLuminance(ColorCalibrator::CS_DCI_P3, luminance));
    EXPECT_EQ(luminance, 50);
    EXPECT_FALSE(DisplayController::standardLuminance(ColorCalibrator::CS_NTSC, luminance));
    // The message carries the number of the enumerator, and CS_NTSC is 8. The next test uses the
    // same numbering for its table.
    EXPECT_TRUE(messages.contains("Unsupported colorspace 8."));
    // The logger outlives this local observer, so it has to be detached here. The checks above are
    // all EXPECT, which do not leave the test early and skip this line.
    Logger::getInstance()->detach(&messages);
}

TEST(TargetColorSpace, StandardLuminancesComeFromTheSharedTableRebuiltAfterEachController)
{
    RecordingMessageObserver messages;
    Logger::getInstance()->attach(&messages);
    // Indexed by the enumerator's number. -1 marks a space without a standard luminance: the call
    // then returns false and leaves the -1 that `luminance` started with, so one comparison covers
    // both cases.
    const double expected[10] = { 250, 250, 120, 120, 120, 50, 120, 300, -1, -1 };
    // The second round is the real test: it succeeds only if the table, emptied at the end of the
    // first, is built again on demand.
    for (int round = 0; round < 2; ++round) {
        for (int space = 0; space < 10; ++space) {
            SCOPED_TRACE(space);
            double luminance = -1;
            EXPECT_EQ(DisplayController::standardLuminance(ColorCalibrator::eDisplayColorSpace(space), luminance),
                expected[space] > 0);
            EXPECT_EQ(luminance, expected[space]);
        }
        // Ten spaces asked for, less the two unsupported ones; a failed lookup must not add an
        // entry.
        EXPECT_EQ(DisplayController::_colorSpaceMap.size(), 8);
        {
            // The block ends the controller's life, and that is what empties the shared table. The
            // monitor is declared first so that it is destroyed last, since the controller refers
            // to it.
            VirtualMonitor monitor;
            FakeDisplayController ended(monitor);
        }
        EXPECT_TRUE(DisplayController::_colorSpaceMap.isEmpty());
    }
    // One line per round for each unsupported space.
    EXPECT_EQ(messages.count("Unsupported colorspace 8."), 2);
    EXPECT_EQ(messages.count("Unsupported colorspace 9."), 2);
    Logger::getInstance()->detach(&messages);
}

class EngineParametersTest : public CalibrationFixture {
};

TEST_F(EngineParametersTest, TheTargetBecomesEngineParameters)
{
    struct Case {
        const char* name;
        ColorCalibrator::eDisplayColorSpace space;
        // The number the engine reports for the space. -1 is expected for the custom target, which
        // is described by its primaries instead.
        int engineSpace;
        bool primariesOneByOne;
    };
    const Case cases[] = {
        { "sRGB", ColorCalibrator::CS_SRGB, 0, false },
        { "Rec. 709", ColorCalibrator::CS_REC709, 2, false },
        { "native", ColorCalibrator::CS_NATIVE, 6, false },
        { "custom", ColorCalibrator::CS_CUSTOM, -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calibrator()->setColorSpace(c.space);
        // White point and gamma are set again for every case, because setColorSpace() starts a new
        // target without a white point.
        calibrator()->setWhitePointIlluminant(ColorCalibrator::CIE_D65);
        calibrator()->setGamma(2.2);
        if (c.primariesOneByOne) {
            calibrator()->setRedPrimary(0.64, 0.33);
            calibrator()->setGreenPrimary(0.21, 0.71);
            calibrator()->setBluePrimary(0.15, 0.06);
        }
        MatchingEngine& engine = controller->calibrateThread().engine();
        // An ASSERT, since the checks below read parameters that exist only after a successful
        // initialisation.
        ASSERT_TRUE(engine.initMatchingObjects());
        EXPECT_EQ(KLTestDisplayMatchingRGBColorSpace(engine.matchingParams()), c.engineSpace);
        if (c.primariesOneByOne) {
            KLStatus status = KL_SUCCESS;
            // The returned colour belongs to the test, which reads it into `value` before
            // releasing it.
            ZVColorRef green = ZVDisplayMatchingParamsGetGreenChromaticity(engine.matchingParams(), &status);
            CVAL::xyColorValue value;
            value = green;
            ZVColorRelease(green);
            EXPECT_DOUBLE_EQ(value.x(), 0.21);
            EXPECT_DOUBLE_EQ(value.y(), 0.71);
        }
        // Released in every round, so the next case is judged on parameters built from its own
        // target.
        engine.releaseMatchingObjects();
    }

    // A white point never set.
    calibrator()->setColorSpace(ColorCalibrator::CS_SRGB);
    calibrator()->setGamma(2.2);
    EXPECT_FALSE(controller->calibrateThread().engine().initMatchingObjects());
    EXPECT_TRUE(messages.contains("Failed to set white point. Error Code: 11"));
    // Released after the failed initialisation as well, so nothing built before the failure is
    // left behind.
    controller->calibrateThread().releaseMatchingObjects();

    // Engine LUT values as monitor entries.
    EXPECT_EQ(MatchingEngine::lutEntry(1.0), 65528);
    EXPECT_EQ(MatchingEngine::lutEntry(0.5), 32767);
    EXPECT_EQ(MatchingEngine::lutEntry(0.0), 0);
    // The engine numbers its spaces and illuminants differently from the library, and -1 means
    // that it has no counterpart.
    EXPECT_EQ(MatchingEngine::zvColorSpace(ColorCalibrator::CS_ADOBE_RGB), 1);
    EXPECT_EQ(MatchingEngine::zvColorSpace(ColorCalibrator::CS_NTSC), -1);
    EXPECT_EQ(MatchingEngine::zvIlluminant(ColorCalibrator::CIE_D75), 4);
    EXPECT_EQ(MatchingEngine::zvIlluminant(ColorCalibrator::CIE_NONE), -1);
}

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The facade is a singleton, so a controller from an earlier test is removed first.
        // Attaching afterwards keeps lines from that removal out of the record.
        ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        ColorCalibrator::getInstance()->attach(&messages);
    }
    void TearDown() override { ColorCalibrator::getInstance()->detach(&messages); }
    RecordingMessageObserver messages;
};

TEST_F(FacadeTest, WithoutADisplayEveryGuardedCallFails)
{
    ColorCalibrator* c = ColorCalibrator::getInstance();
    double x = 0;
    double y = 0;
    QString text;
    unsigned short encoded = 0;
    std::vector<unsigned short> values;
    // The lambdas refer to the locals above, which supply outputs and arguments; the calls are
    // expected to stop at the guard.
    const std::vector<std::function<bool()>> calls = {
        [&] { return c->setColorSpace(ColorCalibrator::CS_SRGB); },
        [&] { return c->setWhitePoint(0.3, 0.3); },
        [&] { return c->whitePoint(x, y); },
        [&] { return c->setGamma(2.2); },
        [&] { return c->setLuminance(120); },
        [&] { return c->start(); },
        [&] { return c->startLuminanceCalibration(100); },
        [&] { return c->colorSpaceName(text); },
        [&] { return c->stateSave("a", "b"); },
        [&] { return c->uniformitySetGridSize(3, 3); },
        [&] { return c->uniformitySetScaling(values); },
        [&] { return c->testPreEncode(0.5, encoded); },
        [&] { return c->testPostEncode(0.5, encoded); },
        [&] { return c->testMatrixEncode(0.5, encoded); },
        [&] { return c->setDemoData({ CVAL::CalibrationPatch() }); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        // Cleared for each call, so the count proves that this very call logged the line, and
        // logged it once. The index printed on failure counts from zero.
        messages.lines.clear();
        EXPECT_FALSE(calls[i]()) << i;
        EXPECT_EQ(messages.count("Current display is not set."), 1) << i;
    }
    // These getters have no success flag, so a missing display shows as their "none" value.
    EXPECT_EQ(c->colorSpace(), ColorCalibrator::CS_UNKNOWN);
    EXPECT_EQ(c->currentPreset(), ColorCalibrator::PRESET_NONE);
}

TEST_F(FacadeTest, SelectionScanAndTestSwitches)
{
    ColorCalibrator* c = ColorCalibrator::getInstance();
    EXPECT_FALSE(c->setCurrentDisplay("xyz", "123"));
    // Three lines for one mistake, each from a different level of the call, so a failed selection
    // can be traced through the log.
    EXPECT_TRUE(messages.contains("Unknown display manufacturer 'xyz'."));
    EXPECT_TRUE(messages.contains("Failed to create display controller for 'xyz'."));
    EXPECT_TRUE(messages.contains("DisplayController::factory() failed."));
    EXPECT_FALSE(c->displayIsSet());

    // The edition maker's monitors are looked for behind their bridges: none is attached here.
    messages.lines.clear();
    EXPECT_FALSE(c->setCurrentDisplay("odv", "123"));
    EXPECT_TRUE(messages.contains("No Ordvane displays available."));

    messages.lines.clear();
    // Filled beforehand to show that scan() empties the list and does not merely add to it.
    std::vector<unsigned short> indexes { 7 };
    EXPECT_FALSE(c->scan("xyz", indexes));
    EXPECT_TRUE(indexes.empty());
    // Finding nothing counts as a completed scan in the log although the return value is false.
    EXPECT_TRUE(messages.contains("Scan complete. 0 device(s) available."));
    // Either line is accepted, as the outcome depends on the platform the test runs on.
    EXPECT_TRUE(messages.contains("OS version = ") || messages.contains("Could not get OS version."));

    // Each switch that takes effect warns once.
    messages.lines.clear();
    EXPECT_FALSE(c->testSetFakeOpen(true));
    // Switching back matters beyond this check, because the facade keeps the setting for later
    // tests. The two calls together produce just one warning.
    EXPECT_TRUE(c->testSetFakeOpen(false));
    EXPECT_EQ(messages.count("Warning:"), 1);

    VirtualMonitor monitor;
    auto* controller = new FakeDisplayController(monitor);
    c->testSetCurrentController(controller);
    messages.lines.clear();
    CVAL::CalibrationPatch patch;
    patch.target.setValue(255, 255, 255);
    EXPECT_TRUE(c->setDemoData({ patch }));
    // An empty list gives false, adds no second warning and leaves the controller without demo
    // patches.
    EXPECT_FALSE(c->setDemoData({}));
    EXPECT_EQ(messages.count("Warning:"), 1);
    EXPECT_TRUE(controller->demoPatches().isEmpty());
    // Removes the controller before the local monitor it refers to goes out of scope.
    c->testSetCurrentController(nullptr);
}

TEST(MonitorTransport, DelaysFactoryAndLoopback)
{
    RecordingMessageObserver log;
    Logger::getInstance()->attach(&log);
    LoopbackConnection loopback;
    // The delay is accepted and yet reads back as 0, so callers can configure a loopback like a
    // real connection.
    EXPECT_TRUE(loopback.setCommandDelay(ColorCalibrator::DELAY_1, 10));
    int ms = 0;
    EXPECT_TRUE(loopback.commandDelay(ColorCalibrator::DELAY_1, ms));
    EXPECT_EQ(ms, 0); // the loopback never waits

    // Supplies only the pure transport functions, as stubs that succeed, so the delay handling
    // checked below is the base class's own.
    struct Base : DisplayConnection {
        bool open(unsigned short, unsigned short&) override { return true; }
        void close() override { }
        bool read(unsigned char, std::vector<unsigned char>&, const QString&, bool) override { return true; }
        bool writeLiteral(const std::vector<unsigned char>&, const QString&, bool) override { return true; }
        QString libraryPath() override { return {}; }
        bool initLib(const std::wstring&) override { return true; }
        bool loaded() override { return true; }
    } base;
    EXPECT_TRUE(base.setCommandDelay(ColorCalibrator::DELAY_1, 400));
    // The negative value is accepted too, and the 400 does not survive it: the delay reads 250,
    // neither of the two numbers passed in.
    EXPECT_TRUE(base.setCommandDelay(ColorCalibrator::DELAY_1, -5));
    EXPECT_TRUE(base.commandDelay(ColorCalibrator::DELAY_1, ms));
    EXPECT_EQ(ms, 250);
    EXPECT_TRUE(base.commandDelay(ColorCalibrator::DELAY_2, ms));
    // DELAY_2 was not set here, so each delay is shown to be stored on its own.
    EXPECT_EQ(ms, 1000);
    EXPECT_FALSE(base.setCommandDelay(ColorCalibrator::eDelayTime(4), 10));
    EXPECT_TRUE(log.contains("Setting delay 4 is not currently supported."));
    EXPECT_TRUE(base.writeLiteralWithDelay({ 1 }, {}, 0, false));
    EXPECT_EQ(DisplayConnection::hex2arg(0), "0x00");
    // At least two digits, padded with a zero, in lower case; larger values simply grow, as 256
    // does to 0x100.
    EXPECT_EQ(DisplayConnection::hex2arg(10), "0x0a");
    EXPECT_EQ(DisplayConnection::hex2arg(256), "0x100");

    // Separates three outcomes: a connection is made, the name is known but yields no connection,
    // or the name is unknown and logged.
    struct FactoryCase {
        const char* id;
        bool logsUnknown;
        bool makesConnection;
    };
    // "xODVy" finds the same maker as "odv", so the code is matched in any case and inside a
    // longer name. "qrn" is known, hence no log line, but still gives null.
    for (const FactoryCase& f : { FactoryCase { "odv", false, true }, FactoryCase { "xODVy", false, true },
             FactoryCase { "qrn", false, false }, FactoryCase { "ABC", true, false } }) {
        log.lines.clear();
        // The caller owns what the factory returns, and the unique_ptr deletes it at the end of
        // each round.
        std::unique_ptr<DisplayConnection> made(DisplayConnection::factory(f.id));
        EXPECT_EQ(made != nullptr, f.makesConnection) << f.id;
        EXPECT_EQ(log.contains(QStringLiteral("Unknown display manufacturer '%1'.").arg(f.id)), f.logsUnknown) << f.id;
    }

    // The loopback reports to its own observer.
    log.lines.clear();
    // Without an observer there is nowhere to echo to, so the write fails instead of being dropped
    // quietly.
    EXPECT_FALSE(loopback.writeLiteral({ 0x51 }, {}, false));
    EXPECT_TRUE(log.contains("Loopback does not have an observer."));
    RecordingMessageObserver echo;
    loopback.attach(&echo);
    // The last byte is taken for the checksum whatever its value and shown as a placeholder. The
    // rest is unpadded hex, 0xa here, unlike the 0x0a of hex2arg().
    EXPECT_TRUE(loopback.writeLiteral({ 0x51, 0x84, 0x0a, 0xc3 }, {}, false));
    EXPECT_TRUE(loopback.writeLiteral({ 0xc3 }, {}, false));
    // An empty message is accepted and echoed as an empty line, and a read reports only the size
    // asked for.
    EXPECT_TRUE(loopback.writeLiteral({}, {}, false));
    std::vector<unsigned char> reply(5);
    EXPECT_TRUE(loopback.read(0x01, reply, {}, false));
    EXPECT_EQ(echo.lines, QStringList({ "0x51 0x84 0xa <cksum>", "<cksum>", "", "<read 5 bytes from display>" }));
    Logger::getInstance()->detach(&log);
}

} // namespace

namespace {

class ControllerCommandsTest : public calibtest::CalibrationFixture {
};

TEST_F(ControllerCommandsTest, VerifiedSettingsAndRetriedWrites)
{
    struct Case {
        double requested;
        // Goes into contrastReadBack, so -1 means that the monitor reports the value it was really
        // sent.
        int readBack;
        bool confirmed;
    };
    // A request of 10 is confirmed by 25 but not by 24, so low requests are compared with a floor
    // of 25. 30 is not satisfied by 25, and 50.5 does not match 50, so a fraction is not rounded
    // away.
    for (const Case& c : { Case { 10, 25, true }, Case { 10, 24, false }, Case { 30, 25, false },
             Case { 50.5, 50, false }, Case { 60, -1, true } }) {
        controller->contrastReadBack = c.readBack;
        // Cleared so that the counts below belong to this case alone.
        controller->sent.clear();
        EXPECT_EQ(controller->sendContrastAndVerify(c.requested), c.confirmed) << c.requested << " " << c.readBack;
        // A confirmed value takes one write; otherwise the loop gives up after seven.
        EXPECT_EQ(controller->sent.count("contrast"), c.confirmed ? 1 : 7) << c.requested;
        // One read back per write.
        EXPECT_EQ(controller->sent.count("receiveContrastAndRetry()"), c.confirmed ? 1 : 7) << c.requested;
    }
    // With the adjustment switched off the call fails with a message of its own, even for a value
    // the monitor could take.
    controller->setUsingContrastAdjustment(false);
    EXPECT_FALSE(controller->sendContrastAndVerify(50));
    EXPECT_TRUE(messages.contains("Error Setting Contrast - Contrast setting not supported by this display"));

    // A write through a loopback without an observer fails every time.
    auto* loopback = new LoopbackConnection;
    // The controller takes ownership, so the test keeps the plain pointer only for attaching the
    // observer and must not delete it.
    EXPECT_TRUE(controller->setDisplayConnection(loopback));
    messages.lines.clear();
    EXPECT_FALSE(controller->faultTolerantWrite({ 0x51, 0x01 }, "test", false, true));
    // Seven attempts, the same limit as for the contrast above, then one closing line.
    EXPECT_EQ(messages.count("DisplayController::faultTolerantWrite retry ----------------"), 7);
    EXPECT_TRUE(messages.contains("DisplayController::faultTolerantWrite failed."));
    RecordingMessageObserver echo;
    loopback->attach(&echo);
    // With an observer the same write succeeds at once, and the single echoed line shows that it
    // was not repeated after success.
    EXPECT_TRUE(controller->faultTolerantWrite({ 0x51, 0x01 }, "test", false, true));
    EXPECT_EQ(echo.lines, QStringList({ "0x51 <cksum>" }));
    // The controller owns the connection: replacing it deletes the old one.
    EXPECT_FALSE(controller->setDisplayConnection(nullptr));
    messages.lines.clear();
    // Having no connection at all ends in the same failure line as a connection that keeps
    // failing.
    EXPECT_FALSE(controller->faultTolerantWrite({ 0x51, 0x01 }, "test", false, false));
    EXPECT_TRUE(messages.contains("DisplayController::faultTolerantWrite failed."));
}

} // namespace

namespace {

class ControllerBaseTest : public calibtest::CalibrationFixture {
};

TEST_F(ControllerBaseTest, SwitchesSerialMatchingAndTheStatesLife)
{
    // Pairs a getter with its setter. The setter returns nothing here because one of the two
    // wrapped calls has no result, and the other checks its own.
    struct Switch {
        const char* name;
        std::function<bool()> get;
        std::function<void(bool)> set;
    };
    const Switch switches[] = {
        { "unified API", [&] { return controller->useUnifiedAPI(); },
            [&](bool on) { EXPECT_TRUE(controller->setUseUnifiedAPI(on)); } },
        { "calibration time", [&] { return controller->supportsCalibrationTime(); },
            [&](bool on) { controller->setSupportsCalibrationTime(on); } },
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(s.get());
        // Both directions are tried, so a setter that ignores its argument would be noticed.
        s.set(true);
        EXPECT_TRUE(s.get());
        s.set(false);
        EXPECT_FALSE(s.get());
    }

    // The base accepts any serial number; the line about a failed match is logged only by the
    // separate call below.
    EXPECT_TRUE(controller->matchSerialNumber("any"));
    controller->noMatchingSerialNumber("SN 42");
    EXPECT_EQ(messages.count("Could not match display serial number 'SN 42'."), 1);
    // Returns false, so an unsupported operation can report itself and fail in one statement.
    EXPECT_FALSE(controller->notImplemented("here.cpp:7", "uniformityBlend"));
    EXPECT_TRUE(messages.contains("ERROR here.cpp:7 : uniformityBlend() not implemented."));

    // A new state replaces everything the old one held; a discarded one leaves nothing to read.
    ASSERT_TRUE(controller->stateSetColorMatrix({ 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
    ASSERT_TRUE(controller->stateSetColorSpace(ColorCalibrator::CS_SRGB));
    EXPECT_TRUE(controller->newState());
    std::vector<double> matrix;
    EXPECT_FALSE(controller->stateColorMatrix(matrix));
    EXPECT_EQ(controller->stateColorSpace(), ColorCalibrator::CS_UNKNOWN);
    // After this there is no state at all, which differs from an empty one: setters fail with a
    // message and sending cannot start.
    controller->discardState();
    EXPECT_FALSE(controller->stateIsCalibrationLoaded());
    messages.lines.clear();
    EXPECT_FALSE(controller->stateSetColorSpace(ColorCalibrator::CS_SRGB));
    EXPECT_TRUE(messages.contains("No calibration state."));
    EXPECT_FALSE(controller->startSendCalibration());
    EXPECT_TRUE(controller->newState());
    // A new state counts as loaded straight away, even with nothing set in it.
    EXPECT_TRUE(controller->stateIsCalibrationLoaded());
}

TEST_F(ControllerBaseTest, WithoutAConnectionTheConnectionCallsFailWithTheirLine)
{
    struct Case {
        const char* name;
        std::function<bool()> run;
    };
    std::vector<unsigned short> indexes;
    int ms = 0;
    // The qualified calls below bypass the fake's overrides, whose isOpen(), for instance, answers
    // true. Dropping the qualifier would test the fake instead of the base.
    DisplayController* base = controller;
    const Case cases[] = {
        { "isOpen", [&] { return base->DisplayController::isOpen(); } },
        { "close", [&] {
             base->DisplayController::close();
             return false;
         } },
        { "commandDelay", [&] { return base->DisplayController::commandDelay(ColorCalibrator::DELAY_1, ms); } },
        { "setCommandDelay", [&] { return base->DisplayController::setCommandDelay(ColorCalibrator::DELAY_1, 5); } },
        { "sendLiteral", [&] { return base->DisplayController::sendLiteral({ 0x51 }); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.lines.clear();
        EXPECT_FALSE(c.run());
        // Exactly one line: the guard reports the missing connection once per call.
        EXPECT_EQ(messages.count("No connection."), 1);
    }
    // Kept out of the table because only its result is checked here, not its log line.
    EXPECT_FALSE(base->DisplayController::scan(indexes));
}

} // namespace
