// The DDC/CI pre-calibration of another maker's monitor, as the edition's display list gives it:
// the DDC/CI library drives the scene's simulated monitor, the controller paints on the scene and
// measures with the simulated colorimeter on the in-process hub; and the Eizo road, the
// instrument's failures and the road without monitor hardware.
#include "InstrumentControllerTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include <functional>
#include <optional>
#include <thread>

#include <unistd.h>

#include "Customization.h"
#include "DeviceSettings.h"
#include "DisplayListFill.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "LogFileWatch.h"
#include "MeridelDDCThreads.h"
#include "MeridelDisplayController.h"
#include "ScopedEnv.h"

namespace {

using namespace ControllerTesting;

const char* const kMonitorName = "Velquor Office 27";

enum class MonitorKind { Ddc, Eizo, None };

// The edition's controller, counting the readings it asks the instrument for.
class AskingController : public MeridelDisplayController {
public:
    using MeridelDisplayController::MeridelDisplayController;
    bool measureNextPatch() override
    {
        ++asked;
        return MeridelDisplayController::measureNextPatch();
    }
    int asked = 0;
};

// Display 0 of the default scene becomes another maker's monitor on the primary output.
void writeMonitorScene(MonitorKind kind)
{
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    ASSERT_TRUE(Instruments::SceneWriter().update([kind](Instruments::Scene& scene) {
        Instruments::SceneDisplay& d = scene.displayForUpdate(0);
        d.identity->name = kMonitorName;
        d.identity->manufacturer = "VLQ";
        d.identity->serialText = "VLQ27-0001";
        d.luminance = 160;
        d.controls.clear();
        if (kind == MonitorKind::Ddc)
            d.controls.emplace_back("ddc", "1");
        else if (kind == MonitorKind::Eizo)
            d.controls.emplace_back("eizo", "1");
        d.shown = { 1, 1, 1 };
    }));
}

// What the colorimeter reads of the white now.
Instruments::Vec3 sceneWhite()
{
    Instruments::Scene scene;
    std::string error;
    Instruments::Vec3 xyz {};
    EXPECT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    const Instruments::SceneDisplay* display = scene.display(0);
    EXPECT_NE(display, nullptr);
    if (display) {
        Instruments::DisplayColorimeter meter;
        EXPECT_TRUE(meter.measure(*display, { 1, 1, 1 }, xyz, error)) << error;
    }
    return xyz;
}

// The monitor controls the DDC/CI library wrote into the scene.
int writtenControls()
{
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(0))
        return 0;
    int written = 0;
    for (const auto& control : scene.display(0)->controls)
        written += control.first.rfind("vcp:", 0) == 0 ? 1 : 0;
    return written;
}

class MeridelDisplayControllerTest : public ControllerTest {
public:
    void SetUp() override
    {
        ControllerTest::SetUp();
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->setWhitePointType(DisplayProfileOptionsInfo::CustomXy);
        options->setWhitePointValues(1, 0.3127, 0.329);
        options->setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
        options->luminance = 120;
        DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
        EditionHooks& hooks = Customization::hooks();
        hooks.connectedDisplays = [] { return DisplaySelector::getInstance()->getDisplays(); };
        hooks.selectedDisplayId = [] { return DisplayProfileOptionsInfo::getInstance()->displayId(); };
        hooks.selectedDisplayIsApple = [] { return DisplayProfileOptionsInfo::getInstance()->isAppleDisplay; };
        hooks.makeDisplayController = [](DisplayControllerKind kind, PreCalBaseModel*,
                                          const std::string& instrument) -> BaseDisplayController* {
            if (kind != DisplayControllerKind::Meridel)
                return nullptr;
            return new AskingController(DisplayProfileOptionsInfo::getInstance(), instrument);
        };
        hooks.deleteDisplayController = [](BaseDisplayController* controller) { delete controller; };
    }
    void TearDown() override
    {
        if (controller)
            lm3().removeListener(controller);
        owned.reset();
        Customization::resetForTests();
        EditionHooks& hooks = Customization::hooks();
        hooks.connectedDisplays = nullptr;
        hooks.selectedDisplayId = nullptr;
        hooks.selectedDisplayIsApple = nullptr;
        hooks.makeDisplayController = nullptr;
        hooks.deleteDisplayController = nullptr;
        DisplaySelector::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }

    // The edition's controller for the scene's display 0, as the pages ask for it.
    MeridelDisplayController* editionController()
    {
        fillDisplaySelector();
        for (const DisplayEntry& display : DisplaySelector::getInstance()->getDisplays())
            if (display.name == QLatin1String(kMonitorName))
                options->selectDisplay(display);
        return dynamic_cast<MeridelDisplayController*>(Customization::getInstance()->getDisplayController(nullptr));
    }

    // The colorimeter on display 0 in its measuring step, heard by the controller as the display
    // device factory makes it the current listener; the page's painting shows on the scene.
    void hangInstrument(MeridelDisplayController* c)
    {
        controller = c;
        sim = &instrument("lm3", "/sim/ddc-lm3");
        sim->useSceneFile(Instruments::sceneFilePath());
        sim->setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        sim->plug();
        pump();
        lm3().addListener(c);
        lm3().beginSequence();
        pump();
        ASSERT_EQ(lm3().currentStep(), 3);
        QObject::connect(c, &BaseDisplayController::sgDisplayPatchForDDC, [this](int red, int green, int blue) {
            ++painted;
            Instruments::SceneWriter().update([&](Instruments::Scene& scene) {
                scene.displayForUpdate(0).shown = { red / 255.0, green / 255.0, blue / 255.0 };
            });
        });
    }

    // Runs the page's events and the device center until the controller's end; false after limit.
    bool runUntilFinished(QSignalSpy& finished, int milliseconds)
    {
        return pumpUntil(
            [&finished] {
                QCoreApplication::processEvents();
                return !finished.isEmpty();
            },
            milliseconds);
    }

    DisplayProfileOptionsInfo* options = nullptr;
    MeridelDisplayController* controller = nullptr;
    std::unique_ptr<MeridelDisplayController> owned;
    SimulatedInstrument* sim = nullptr;
    int painted = 0;
};

TEST(MeridelDDCWrapperTest, TheLibrarysCodesTranslate)
{
    const std::pair<int, int> table[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 11 }, { 5, 4 }, { 6, 5 },
        { 7, 6 }, { 8, 7 }, { 9, 8 }, { 10, 9 }, { 11, 10 }, { 12, 0 }, { -1, 0 }, { 99, 0 } };
    for (const auto& [library, program] : table)
        EXPECT_EQ(MeridelDDCWrapper::translateStatus(library), program) << library;
}

// The hand-over between the instrument (GUI thread) and the library's call (worker thread): the
// answer comes from another thread while the call waits, as the instrument's reading does.
TEST(DdcReadingHandOverTest, OnlyAReadingAskedForCountsAndAFailureLastsForTheRun)
{
    using Outcome = DdcReadingHandOver::Outcome;
    QMutex mutex;
    QWaitCondition condition;
    DdcReadingHandOver handOver(mutex, condition);
    std::thread answering;
    const auto answer = [&](std::function<void()> how) { return [&answering, how] { answering = std::thread(how); }; };
    const auto take = [&](const std::function<void()>& ask, int timeout, dYxy& reading) {
        const Outcome outcome = handOver.takeReading(ask, timeout, reading);
        if (answering.joinable())
            answering.join();
        return outcome;
    };
    dYxy reading;

    EXPECT_EQ(take(answer([&] { handOver.deliver(true, 120, 0.3127, 0.329); }), 60000, reading), Outcome::Reading);
    EXPECT_DOUBLE_EQ(reading.Y, 120);
    EXPECT_DOUBLE_EQ(reading.x, 0.3127);
    EXPECT_DOUBLE_EQ(reading.z, 1 - 0.3127 - 0.329);

    // A reading nobody waits for is not kept for the next call.
    handOver.deliver(true, 80, 0.3, 0.3);
    EXPECT_EQ(take([] {}, 0, reading), Outcome::TimedOut);
    EXPECT_EQ(take([] {}, 60000, reading), Outcome::Abandoned) << "the run has lost its readings";
    EXPECT_TRUE(handOver.runFailed());

    const struct {
        const char* what;
        std::function<void()> how;
        Outcome outcome;
    } failures[] = {
        { "a reading without colour", [&] { handOver.deliver(false, 0, 0, 0); }, Outcome::WithoutColour },
        { "an instrument error", [&] { handOver.abandon(); }, Outcome::Abandoned },
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        handOver.beginRun();
        EXPECT_FALSE(handOver.runFailed());
        EXPECT_EQ(take(answer(failure.how), 60000, reading), failure.outcome);
        EXPECT_TRUE(handOver.runFailed());
        EXPECT_EQ(take([] {}, 60000, reading), Outcome::Abandoned);
        // The painter's settle time is cut short too.
        handOver.pause(60000);
    }
}

TEST_F(MeridelDisplayControllerTest, AGenericMonitorIsPreCalibratedOverDdcToTheTargetLuminance)
{
    writeMonitorScene(MonitorKind::Ddc);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    MeridelDisplayController* c = editionController();
    ASSERT_NE(c, nullptr) << "the edition gives the DDC/CI controller for another maker's monitor";
    EXPECT_TRUE(log.contains(QStringLiteral("NOT an Apple Display - will try Meridel DDC")));
    hangInstrument(c);
    const double before = sceneWhite()[1];
    EXPECT_GT(before, 150) << "the monitor starts at its native white";

    ASSERT_TRUE(c->attach());
    EXPECT_EQ(c->checkResult(), 1);
    QSignalSpy finished(c, qOverload<bool>(&BaseDisplayController::sgFinished));
    options->ddcCalibrationFailed = true;
    c->startCalibration();
    ASSERT_TRUE(runUntilFinished(finished, 600000)) << "the pre-calibration did not end";
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(options->ddcCalibrationFailed);
    EXPECT_FALSE(options->eizoMonitor);
    EXPECT_FALSE(c->isRunning());
    EXPECT_GT(painted, 10) << "the library painted its patches through the controller";
    EXPECT_GT(writtenControls(), 0) << "the library set the monitor's controls";
    const Instruments::Vec3 white = sceneWhite();
    EXPECT_NEAR(white[1], 120, 120 * 0.05);
    const double sum = white[0] + white[1] + white[2];
    EXPECT_NEAR(white[0] / sum, 0.3127, 0.01);
    EXPECT_NEAR(white[1] / sum, 0.329, 0.01);
    EXPECT_TRUE(log.contains(QStringLiteral("DDC measurement thread: meridelDDCCheckMonitor returned 1.")));
    EXPECT_TRUE(log.contains(QStringLiteral("MeridelDisplayController ::: Starting Meridel DDC thread")));

    // A second run on the same worker aims at a lower luminance.
    options->luminance = 100;
    finished.clear();
    ASSERT_TRUE(c->attach());
    c->startCalibration();
    ASSERT_TRUE(runUntilFinished(finished, 600000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_NEAR(sceneWhite()[1], 100, 100 * 0.05);
}

// The library keeps one painter and instrument for the process: another display's controller that
// checked its monitor later does not leave the first without them.
TEST_F(MeridelDisplayControllerTest, AnotherDisplaysControllerDoesNotTakeTheLibraryAway)
{
    writeMonitorScene(MonitorKind::Ddc);
    MeridelDisplayController* first = editionController();
    ASSERT_NE(first, nullptr);
    hangInstrument(first);
    ASSERT_TRUE(first->attach());
    owned = std::make_unique<MeridelDisplayController>(options, "lm3");
    ASSERT_TRUE(owned->attach());
    QSignalSpy finished(first, qOverload<bool>(&BaseDisplayController::sgFinished));
    first->startCalibration();
    ASSERT_TRUE(runUntilFinished(finished, 600000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_GT(painted, 10) << "the first controller's painter served its run";
    EXPECT_NEAR(sceneWhite()[1], 120, 120 * 0.05);
}

// The instrument fails while the library waits for a reading: the waiting call returns without
// a reading and the run ends as failed, never waiting for a reading that will not come.
TEST_F(MeridelDisplayControllerTest, AFailedReadingEndsTheRunAsFailed)
{
    struct Case {
        const char* what;
        Instruments::SimScript script;
        // What arrives instead, once the library asked for the reading.
        std::function<void(MeridelDisplayController&)> instead;
        const char* logged;
    };
    const Case cases[] = {
        { "an instrument error", { Instruments::SimScript::Kind::FailWithCode, 9, 0 }, nullptr, nullptr },
        { "no answer", { Instruments::SimScript::Kind::NoAnswer, 0, 0 }, nullptr, "no reading within" },
        { "a reading without colour", { Instruments::SimScript::Kind::NoAnswer, 0, 0 },
            [](MeridelDisplayController& c) { c.deviceControllerDidReceiveMeasurement(&lm3(), {}); },
            "Failed to get Yxy color value from measurement" },
    };
    writeMonitorScene(MonitorKind::Ddc);
    auto* c = dynamic_cast<AskingController*>(editionController());
    ASSERT_NE(c, nullptr);
    hangInstrument(c);
    ASSERT_TRUE(c->attach());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QSignalSpy finished(c, qOverload<bool>(&BaseDisplayController::sgFinished));
        options->ddcCalibrationFailed = false;
        lm3().beginSequence();
        pump();
        sim->scriptNextAnswer(test.script);
        c->asked = 0;
        c->startCalibration();
        if (test.instead) {
            ASSERT_TRUE(pumpUntil([c] {
                QCoreApplication::processEvents();
                return c->asked > 0;
            }));
            test.instead(*c);
        }
        ASSERT_TRUE(runUntilFinished(finished, 120000)) << "the run did not end";
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        EXPECT_TRUE(options->ddcCalibrationFailed);
        EXPECT_FALSE(c->isRunning());
        if (test.logged) {
            EXPECT_EQ(log.errors().filter(QLatin1String(test.logged)).size(), 1)
                << log.errors().join('\n').toStdString();
        }
    }
}

// The program ends while the library waits for a reading that will not come: the controller's
// end releases the waiting call and the worker ends with it.
TEST_F(MeridelDisplayControllerTest, AControllerEndedMidRunEndsItsWorker)
{
    writeMonitorScene(MonitorKind::Ddc);
    auto* c = new AskingController(options, "lm3");
    owned.reset(c);
    hangInstrument(c);
    ASSERT_TRUE(c->attach());
    sim->scriptNextAnswer({ Instruments::SimScript::Kind::NoAnswer, 0, 0 });
    c->startCalibration();
    ASSERT_TRUE(pumpUntil([c] {
        QCoreApplication::processEvents();
        return c->asked > 0;
    }));
    EXPECT_TRUE(c->isRunning());
    lm3().removeListener(c);
    controller = nullptr;
    owned.reset();
    QCoreApplication::processEvents();
}

TEST_F(MeridelDisplayControllerTest, AnEizoMonitorIsPreCalibratedThroughTheEizoInterface)
{
    writeMonitorScene(MonitorKind::Eizo);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    MeridelDisplayController* c = editionController();
    ASSERT_NE(c, nullptr);
    hangInstrument(c);
    ASSERT_TRUE(c->attach()) << "an Eizo monitor is there";
    QSignalSpy finished(c, qOverload<bool>(&BaseDisplayController::sgFinished));
    c->startCalibration();
    ASSERT_TRUE(runUntilFinished(finished, 600000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(options->eizoMonitor);
    EXPECT_NEAR(sceneWhite()[1], 120, 120 * 0.05);
    EXPECT_FALSE(log.contains(QStringLiteral("DDC measurement thread: meridelDDCCheckMonitor returned 1.")))
        << "the DDC/CI road is not taken";
}

// An Eizo monitor on another display makes the controller usable; this display's own road decides.
void runBesideAnEizoMonitor(MeridelDisplayControllerTest& test, MonitorKind kind, bool failed, const QString& line)
{
    writeMonitorScene(kind);
    ASSERT_TRUE(Instruments::SceneWriter().update([](Instruments::Scene& scene) {
        scene.displayForUpdate(1).controls = { { "eizo", "1" } };
    }));
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    MeridelDisplayController* c = test.editionController();
    ASSERT_NE(c, nullptr);
    test.hangInstrument(c);
    ASSERT_TRUE(c->attach()) << "any Eizo monitor will do";
    QSignalSpy finished(c, qOverload<bool>(&BaseDisplayController::sgFinished));
    c->startCalibration();
    ASSERT_TRUE(test.runUntilFinished(finished, 600000));
    EXPECT_EQ(finished.at(0).at(0).toBool(), failed);
    EXPECT_EQ(test.options->ddcCalibrationFailed, failed);
    EXPECT_FALSE(test.options->eizoMonitor);
    EXPECT_TRUE(log.contains(line));
}

TEST_F(MeridelDisplayControllerTest, BesideAnEizoMonitorADdcMonitorGoesOverDdc)
{
    runBesideAnEizoMonitor(
        *this, MonitorKind::Ddc, false, QStringLiteral("DDC measurement thread: meridelDDCCheckMonitor returned 1."));
    EXPECT_NEAR(sceneWhite()[1], 120, 120 * 0.05);
}

TEST_F(MeridelDisplayControllerTest, BesideAnEizoMonitorAMonitorWithoutDdcFailsAfterItsCheck)
{
    runBesideAnEizoMonitor(
        *this, MonitorKind::None, true, QStringLiteral("DDC measurement thread: meridelDDCCheckMonitor returned 3."));
}

// A monitor that does not answer over DDC/CI: nothing to pre-calibrate, and the caller is told so.
TEST_F(MeridelDisplayControllerTest, AMonitorWithoutDdcIsRefusedWithTheCheckCode)
{
    writeMonitorScene(MonitorKind::None);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    MeridelDisplayController* c = editionController();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->attach());
    EXPECT_EQ(c->checkResult(), 3) << "no capabilities string";
    EXPECT_TRUE(log.contains(QStringLiteral("DDC measurement thread: meridelDDCCheckMonitor returned 3.")));
    QSignalSpy finished(c, qOverload<bool>(&BaseDisplayController::sgFinished));
    c->startCalibration();
    ASSERT_EQ(finished.size(), 1) << "a start without a monitor ends at once";
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(c->isRunning());
}

// No monitor hardware and the simulation off: the check's code is reported, and nothing is written.
TEST_F(MeridelDisplayControllerTest, WithoutSimulationAndHardwareTheCheckReportsItsCode)
{
    ScopedEnv simulation { "VELQUOR_SIMULATION", "0" };
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    owned = std::make_unique<MeridelDisplayController>(options, "lm3");
    EXPECT_FALSE(owned->attach());
    EXPECT_EQ(owned->checkResult(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("DDC measurement thread: meridelDDCCheckMonitor returned 0.")));
    EXPECT_TRUE(Instruments::sceneFilePath().empty() || ::access(Instruments::sceneFilePath().c_str(), F_OK) != 0)
        << "no scene was written";
}

} // namespace
