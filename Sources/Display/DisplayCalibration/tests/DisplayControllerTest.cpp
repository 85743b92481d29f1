// The engine-driven monitor controller against the simulated edition monitor behind its
// simulated bridge, and its observers and threads.
#include <gtest/gtest.h>

#include <Instruments/VirtualScene.h>

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

#include "CalibrationObservers.h"
#include "ColorCalibrator.h"
#include "Customization.h"
#include "OrdvaneCustomization.h"
#include "DisplayController.h"
#include "DisplayControllerThread.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "LM3DeviceController.h"
#include "LogFileWatch.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"

using ColorCalibration::ColorCalibrator;

namespace {

// Each controller test runs a DisplayController against a shared virtual scene, whose monitors
// count as the edition's or not by the manufacturer written into their identity, and compares
// return values, signals and log lines. The engine, the preset option and the prompt service are
// process-wide, so the fixture and helpers put them back after use. A test that needs the monitor
// adds it to the scene, opens it with setCurrentDisplay, and only then sends a preset or attaches
// and starts a run. The last tests leave the fixture and exercise the message observer and the
// connection threads, whose results arrive through the event loop of the QApplication registered
// here.
const auto* const environment = addQtApplication<QApplication>("DisplayCalibration_tests");

// Answers every box with one button and keeps what it was shown.
class RecordingPrompts : public PromptService {
public:
    // The service in force is saved before this one replaces it, so the destructor can put it back
    // and no pointer to this stack object outlives the test.
    RecordingPrompts()
        : m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~RecordingPrompts() override { PromptService::setInstance(m_previous); }
    // Returns at once, where a real modal box would block the test until someone clicked. The
    // offered buttons and the default are ignored, so the caller gets the answer even if the box
    // did not offer it.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        icons << icon;
        titles << title;
        texts << text;
        return answer;
    }
    // Read at every prompt, so a test may change it between two calls.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // The three lists grow together, one entry per box. Tests that clear only the texts must
    // therefore look at icons and titles through last(), not by the index of the text.
    QList<QMessageBox::Icon> icons;
    QStringList titles, texts;

private:
    // Kept only to be put back; it is not owned here.
    PromptService* m_previous;
};

// The scene's edition monitors, each behind its simulated bridge.
bool setEditionMonitors(int count)
{
    std::string error;
    if (!Instruments::ensureDefaultScene(error))
        return false;
    // The result by count: 0 gives neither display the edition's manufacturer, 1 gives it to
    // display 0 only, and 2 gives it to both. The scene outlasts a test, so each call has to set
    // the state it wants in full.
    return Instruments::SceneWriter().update([count](Instruments::Scene& scene) {
        Instruments::SceneDisplay& first = scene.displayForUpdate(0);
        if (first.identity)
            first.identity->manufacturer = count > 0 ? "ODV" : "GSM";
        if (count > 1) {
            Instruments::SceneDisplay& second = scene.displayForUpdate(1);
            // Copied after the manufacturer was set above, so the second display becomes an
            // edition monitor too.
            second.identity = first.identity;
            // The copied identity would otherwise repeat the first display's serial.
            second.identity->serialText = "SIM2512002";
        } else if (scene.display(1) && scene.display(1)->identity) {
            // Undoes what an earlier call with two monitors left on display 1.
            scene.displayForUpdate(1).identity->manufacturer = "GSM";
        }
    });
}

class DisplayControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scene starts with no edition monitor, so a test that wants one has to ask for it.
        ASSERT_TRUE(setEditionMonitors(0));
        // Each test starts without the engine's current monitor.
        ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        options.displaySerialNumber = QStringLiteral("SIM2512001");
        // The preset is static and several tests change it, so it is remembered here and restored
        // in TearDown.
        savedPreset = DisplayProfileOptionsInfo::getCalibrationPreset();
        controller = std::make_unique<DisplayController>(&options, std::string());
    }
    void TearDown() override
    {
        // The display is closed while the controller still exists, and the engine's current
        // controller is cleared after that. Closing is also reached by tests that never opened a
        // monitor.
        controller->closeCurrentDisplay();
        controller.reset();
        ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        DisplayProfileOptionsInfo::setCalibrationPreset(savedPreset);
    }
    // A fatal assertion leaves only this helper, not the test. The callers go on to assert that
    // setCurrentDisplay succeeds, which stops them if the monitor is missing.
    void addMonitor() { ASSERT_TRUE(setEditionMonitors(1)); }

    // Both variables are in place before SetUp creates the controller and, being declared before
    // it, are restored only after it is gone.
    ScopedEnv pacing { "VELQUOR_PACING", "0" };
    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    // The controller gets this object's address and writes to it, for example ddcCalibrated at the
    // end of a run. It is declared before the controller so that it is destroyed after it.
    DisplayProfileOptionsInfo options;
    int savedPreset = -1;
    std::unique_ptr<DisplayController> controller;
};

TEST_F(DisplayControllerTest, OpeningTheMonitorGivesTheCodeOfWhatAnswered)
{
    struct Case {
        int monitors;
        bool opened;
        int code;
    };
    // Code 0 means opened, 1 that no edition monitor was found, and 2 that there was more than
    // one. Two monitors are refused although the options name a serial.
    for (const Case c : { Case { 0, false, 1 }, Case { 1, true, 0 }, Case { 2, false, 2 } }) {
        ASSERT_TRUE(setEditionMonitors(c.monitors));
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        // None of the expected codes is -1, so a call that leaves the output untouched is noticed.
        int code = -1;
        EXPECT_EQ(controller->setCurrentDisplay(code), c.opened) << c.monitors;
        EXPECT_EQ(code, c.code) << c.monitors;
        // Not finding a monitor is an answer, not a fault.
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
        controller->closeCurrentDisplay();
    }
}

TEST_F(DisplayControllerTest, FirmwareComesFromTheMonitorAndAFailedReadGivesZeros)
{
    // Starting from -1 shows that a failed read overwrites both numbers with 0 and does not leave
    // the caller's old values.
    int major = -1, minor = -1;
    EXPECT_FALSE(controller->firmwareVersion(major, minor));
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);

    addMonitor();
    int code = -1;
    ASSERT_TRUE(controller->setCurrentDisplay(code));
    EXPECT_TRUE(controller->firmwareVersion(major, minor));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
}

TEST_F(DisplayControllerTest, HueAndSaturationReachTheMonitorAsItsByte)
{
    addMonitor();
    int code = -1;
    ASSERT_TRUE(controller->setCurrentDisplay(code));
    // sendPreset takes no argument and reads the preset from this static option, so the option has
    // to be set first.
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    ASSERT_TRUE(controller->sendPreset());
    struct Case {
        int axis;
        float value;
        uint8_t sent;
    };
    // The fraction is cut, not rounded: 255.9 arrives as 255 and 17.2 as 17. Nothing clamps the
    // value either: 256 keeps only its low eight bits and arrives as 0.
    for (const Case c : { Case { 0, 255.9f, 255 }, Case { 3, 17.2f, 17 }, Case { 5, 256.0f, 0 } }) {
        ASSERT_TRUE(controller->setHue(c.axis, c.value)) << c.axis;
        ASSERT_TRUE(controller->setSaturation(c.axis, c.value)) << c.axis;
        // Read back from the monitor: six hues, then six saturations.
        std::vector<unsigned char> values;
        ASSERT_TRUE(controller->getHueSaturation(values));
        ASSERT_EQ(values.size(), 12u);
        EXPECT_EQ(values[c.axis], c.sent) << c.value;
        // Saturations follow the six hues, so axis 0 is read at index 6 and axis 5 at index 11,
        // the last of the twelve.
        EXPECT_EQ(values[6 + c.axis], c.sent) << c.value;
    }

    // Axes run from 0 to 5, and these are the nearest values outside on either side.
    for (const int axis : { -1, 6 }) {
        try {
            controller->setHue(axis, 10);
            // Reached only if setHue did not throw. The failure is not fatal, so the other axis is
            // still tried.
            ADD_FAILURE() << "no exception for axis " << axis;
        } catch (const Exception& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Unknown axis color %1.").arg(axis));
        }
    }
}

TEST_F(DisplayControllerTest, APresetOutsideTheThreeIsRefusedWithALine)
{
    addMonitor();
    int code = -1;
    // With the monitor open, a refusal below can only come from the preset and not from a missing
    // display.
    ASSERT_TRUE(controller->setCurrentDisplay(code));
    for (const int preset : { 0, 4, -1 }) {
        DisplayProfileOptionsInfo::setCalibrationPreset(preset);
        // A new watch for each preset, so the exact comparison below sees the line of this call
        // alone.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_FALSE(controller->sendPreset()) << preset;
        EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Unknown preset %1.").arg(preset) });
    }
}

TEST_F(DisplayControllerTest, SendingWithoutALoadedCalibrationAttachesNothing)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    QSignalSpy complete(controller.get(), &BaseDisplayController::sgSendComplete);
    // The refusal is told by the return value alone. No sgSendComplete follows, so a caller that
    // waits for the signal must check the result first.
    EXPECT_FALSE(controller->sendCalibration());
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("No calibration data.") });
    EXPECT_TRUE(complete.isEmpty());
}

TEST_F(DisplayControllerTest, SendingStatusesMoveTheProgressAndTheTexts)
{
    QSignalSpy progress(controller.get(), &BaseDisplayController::sgSendProgress);
    QSignalSpy messages(controller.get(), &BaseDisplayController::sgSendMessage);
    // Without an open monitor the engine uses no contrast adjustment.
    for (const int status : { 11, 12, 13, 14, 2, 7 }) {
        controller->updateProgress(status);
        controller->updateMessage(status);
    }
    // With the six statuses above this makes 248 progress steps, which together bring the progress
    // to 100 within 0.1. Each updateProgress call emits one signal.
    for (int i = 0; i < 242; ++i) {
        controller->updateProgress(9);
        controller->updateMessage(9);
    }
    // Status 3 goes to the message only, so the progress count stays at 6 + 242.
    controller->updateMessage(3);
    EXPECT_NEAR(controller->sendProgress(), 100.0, 0.1);
    EXPECT_EQ(progress.size(), 6 + 242);
    QStringList texts;
    for (const auto& m : messages)
        texts << m.at(0).toString();
    // Seven texts come from 249 message calls, so the repeated status 9 does not write a line each
    // time. A status without a text of its own is reported by its number, as 3 is here.
    EXPECT_EQ(texts,
        QStringList({ "Setting preset...", "Disable the on-screen display menus...", "Initialize color pipeline...",
            "Loading uniformity...", "Loading display luminance...", "Loading color matrix...",
            "Load Calibration unexpected status = 3." }));
}

TEST_F(DisplayControllerTest, TheEndOfSendingSaysHowItEnded)
{
    struct Case {
        int status;
        bool success;
        const char* message;
    };
    // 1 is success and 110 the user's cancel, each with its own text. 16 stands for the other
    // codes, whose number goes into the message.
    for (const Case c : { Case { 1, true, "Calibration loaded successfully." },
             Case { 110, false, "Load canceled by user." },
             Case { 16, false, "Load Calibration error. Status code = 16." } }) {
        // The spy is made anew in each round, so exactly one signal is expected per status.
        QSignalSpy complete(controller.get(), &BaseDisplayController::sgSendComplete);
        controller->onSendCalibrationFinished(c.status);
        ASSERT_EQ(complete.size(), 1);
        EXPECT_EQ(complete.at(0).at(0).toBool(), c.success);
        EXPECT_EQ(complete.at(0).at(1).toString(), QString::fromLatin1(c.message));
    }
}

TEST_F(DisplayControllerTest, StoredCalibrationsAreFoundByTheSerialInTheirHeader)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QList<QFileInfo> found;
    // An empty folder gives false, and so does one where nothing matches.
    EXPECT_FALSE(controller->findCalibrationFiles(QStringLiteral("SIM2512001"), folder.path(), found));

    QFile junk(folder.filePath(QStringLiteral("broken.icc.xml")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The content is not well-formed XML, so no serial can be read from it. Such a file has to be
    // passed over without ending the search in an error.
    junk.write("<not a calibration");
    junk.close();
    // A directory with a file's ending must not be taken for a stored calibration.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.xml")));
    EXPECT_FALSE(controller->findCalibrationFiles(QStringLiteral("SIM2512001"), folder.path(), found));
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(DisplayControllerTest, UniformityMeasurementsOfTheWrongShapeAreRefused)
{
    // The entries are null, so the refusal has to come from the counts, before any colour is read.
    QVector<_ZVColor*> eight(8, nullptr), nine(9, nullptr), none;
    struct Case {
        int rows, columns;
        QVector<_ZVColor*> targets, measured;
        QString error;
    };
    // In the first case the lists agree with each other, but 8 is not 3 x 3 = 9. In the second the
    // targets fill the grid and the measurements are one short, and the mismatch between the lists
    // is what gets reported.
    const Case cases[] = {
        { 3, 3, eight, eight, QStringLiteral("Incorrect number of measurements. Expected 9, got 8.") },
        { 3, 3, nine, eight, QStringLiteral("Target count does not equal Measurement count.") },
    };
    for (const Case& c : cases) {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QVector<_ZVColor*> t = c.targets, m = c.measured;
        EXPECT_FALSE(controller->setUniformityGridMeasurements(c.rows, c.columns, t, m));
        EXPECT_EQ(log.errors(), QStringList { c.error });
    }
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // The primaries have no grid to be compared with, yet empty lists are refused too.
    EXPECT_FALSE(controller->setUniformityPrimaryMeasurements(none, none));
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Size error in primary measurements.") });
}

TEST_F(DisplayControllerTest, AFailedRunTellsTheUserWhy)
{
    RecordingPrompts prompts;
    struct Case {
        int status;
        QString text;
    };
    // Status 40 has no text of its own and is named by its number; 34 and 23 are explained in
    // words.
    const Case cases[] = {
        { 40, QStringLiteral("Unknown error 40 occurred. Please restart the application and try again.") },
        { 34, QStringLiteral("Timeout waiting for measurement.\nPlease restart the application and try again.") },
        { 23, QStringLiteral("The measurement device failed to take a measurement correctly. Please try again.") },
    };
    for (const Case& c : cases) {
        prompts.texts.clear();
        EXPECT_TRUE(controller->handleCalibrationFailure(nullptr, c.status));
        EXPECT_EQ(prompts.texts, QStringList { c.text });
        EXPECT_EQ(prompts.icons.last(), QMessageBox::Critical);
        EXPECT_EQ(prompts.titles.last(), Customization::getInstance()->applicationName());
    }
    prompts.texts.clear();
    // Status 1 is a run that succeeded: no box is shown, and the result is still true. True
    // therefore means that the run is over, not that it failed.
    EXPECT_TRUE(controller->handleCalibrationFailure(nullptr, 1));
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(DisplayControllerTest, AMissedLuminanceLetsTheUserGoOn)
{
    RecordingPrompts prompts;
    // OK accepts the luminance reached and returns false, so the run goes on; Cancel returns true
    // and ends it.
    for (const auto answer : { QMessageBox::Ok, QMessageBox::Cancel }) {
        prompts.answer = answer;
        prompts.texts.clear();
        EXPECT_EQ(controller->handleCalibrationFailure(nullptr, 9), answer != QMessageBox::Ok);
        // Fatal, because the lines below index the first text.
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_TRUE(prompts.texts[0].startsWith(QStringLiteral("Could not achieve the desired luminance.\n\n")));
        EXPECT_TRUE(prompts.texts[0].contains(QStringLiteral("Click OK to accept the luminance achieved")));
        EXPECT_EQ(prompts.icons.last(), QMessageBox::Warning);
    }
}

TEST_F(DisplayControllerTest, TheRunsEndSetsTheHardwareCalibratedFlag)
{
    for (const int status : { 1, 5 }) {
        // The flag starts as the opposite of what is expected, so it passes only if the call
        // writes it. For status 1 it goes from false to true, for 5 from true to false.
        options.ddcCalibrated = status != 1;
        // sgFinished is overloaded, so the signature has to be chosen explicitly.
        QSignalSpy finished(controller.get(), QOverload<bool, int>::of(&BaseDisplayController::sgFinished));
        controller->onCalibrationComplete(status);
        ASSERT_EQ(finished.size(), 1);
        // The first argument says that the run failed, not that it succeeded: it is false for
        // status 1 and true for 5.
        EXPECT_EQ(finished.at(0).at(0).toBool(), status != 1);
        EXPECT_EQ(finished.at(0).at(1).toInt(), status);
        EXPECT_EQ(options.ddcCalibrated, status == 1);
    }
}

TEST_F(DisplayControllerTest, ALuminanceOnlyRunGoesBackToItsPage)
{
    struct Page : LuminanceCalibrationClient {
        void luminanceCalibrationDone() override { ++done; }
        int done = 0;
    } page;
    controller->setLuminanceClient(&page);
    QSignalSpy finished(controller.get(), QOverload<bool, int>::of(&BaseDisplayController::sgFinished));
    controller->onCalibrationComplete(1);
    EXPECT_EQ(page.done, 1);
    // The client is dropped once it has been told, so the controller keeps no pointer to the page,
    // which is gone before the controller is.
    EXPECT_EQ(controller->luminanceClient(), nullptr);
    // The page is told in place of sgFinished, not in addition to it.
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(DisplayControllerTest, TheOptionsColourSpacesMapToTheEngines)
{
    // Pairs of option index and engine value. Indexes 0 to 6 map to the index plus one, but 7 and
    // 8 both give 0, 9 gives 8 and 10 gives 9, so one fixed offset would not do. An index outside
    // 0 to 10 gives -1.
    const QList<QPair<int, int>> table = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 }, { 5, 6 }, { 6, 7 },
        { 7, 0 }, { 8, 0 }, { 9, 8 }, { 10, 9 }, { 11, -1 }, { -1, -1 } };
    for (const auto& entry : table)
        EXPECT_EQ(DisplayController::engineColorSpace(entry.first), entry.second) << entry.first;
}

TEST_F(DisplayControllerTest, AnUnsetPresetStartsWithTheFirstCalibration)
{
    addMonitor();
    int code = -1;
    ASSERT_TRUE(controller->setCurrentDisplay(code));
    struct Case {
        int preset;
        QString warning;
    };
    const Case cases[] = {
        { -1, QStringLiteral("WARNING: Calibration preset has not been set. Defaulting to CAL1.") },
        { 4, QStringLiteral("WARNING: Unknown calibration preset 4. Defaulting to CAL1.") },
    };
    for (const Case& c : cases) {
        DisplayProfileOptionsInfo::setCalibrationPreset(c.preset);
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QSignalSpy finished(controller.get(), QOverload<bool, int>::of(&BaseDisplayController::sgFinished));
        // The controller has to be attached before the run starts. The measure spy is placed
        // between the two steps, so the first request for a patch cannot be missed.
        ASSERT_TRUE(controller->attach());
        QSignalSpy asked(controller->measureObserver(), &ColorCalibratorMeasureObserver::sgMeasure);
        controller->startCalibration();
        // Looks for the warning among the lines and does not compare the whole list, since a run
        // may log more than this.
        EXPECT_TRUE(log.errors().contains(c.warning)) << log.errors().join('\n').toStdString();
        EXPECT_EQ(ColorCalibrator::getInstance()->currentPreset(), ColorCalibrator::PRESET_CAL1);
        // No instrument answers the first patch: the user cancels.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 30000));
        // Without this the run would go on waiting for a reading that nobody delivers.
        controller->measureObserver()->cancel(ColorCalibrator::COMPLETE_USER_CANCEL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
        // A cancel counts as not succeeded, so the flag is true; only the code tells it from a
        // real failure.
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        EXPECT_EQ(finished.at(0).at(1).toInt(), ColorCalibrator::COMPLETE_USER_CANCEL);
    }
}

TEST_F(DisplayControllerTest, AReadingWithoutColourEndsTheRunWithTheMeasurementError)
{
    addMonitor();
    int code = -1;
    ASSERT_TRUE(controller->setCurrentDisplay(code));
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    QSignalSpy finished(controller.get(), QOverload<bool, int>::of(&BaseDisplayController::sgFinished));
    ASSERT_TRUE(controller->attach());
    QSignalSpy asked(controller->measureObserver(), &ColorCalibratorMeasureObserver::sgMeasure);
    controller->startCalibration();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 30000));
    // Started once the run is already asking for a patch, so the watch covers what follows the
    // reading and not the start of the run.
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // The registry's colorimeter controller, as the program makes it.
    ZevrinDevice::DeviceController* instrument = ZevrinDevice::DeviceController::controllerForDevice("lm3");
    ASSERT_TRUE(instrument);
    // A reading that carries neither XYZ nor a spectrum.
    controller->deviceControllerDidReceiveMeasurement(instrument, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // The same status that handleCalibrationFailure explains as a measurement the device failed to
    // take correctly.
    EXPECT_EQ(finished.at(0).at(1).toInt(), 23);
    EXPECT_TRUE(log.errors().contains(QStringLiteral("Failed to get Yxy color value from measured color value")));
}

// The edition with one controller for every display.
class OneControllerEdition : public OrdvaneCustomization {
public:
    explicit OneControllerEdition(BaseDisplayController* controller)
        : m_controller(controller)
    {
    }
    // The model is ignored: whoever asks gets the test's own controller, so the firmware check and
    // the test work on the same object.
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return m_controller; }

private:
    // Not owned; the fixture destroys it.
    BaseDisplayController* m_controller;
};

TEST_F(DisplayControllerTest, TheFirmwareCheckFindsAMonitorThatTakesTheEditorsCommands)
{
    Customization::setInstanceForTests(new OneControllerEdition(controller.get()));
    for (const int monitors : { 0, 1 }) {
        ASSERT_TRUE(setEditionMonitors(monitors));
        FirmwareVersionThread check;
        // Set before start(), because the thread uses it as soon as it runs.
        check.controller = controller.get();
        QSignalSpy done(&check, &DisplayControllerThread::sgConnectFinished);
        check.start();
        ASSERT_TRUE(done.wait(30000));
        // The scene's monitor runs firmware 1.2.
        EXPECT_EQ(done.at(0).at(0).toBool(), monitors == 1) << monitors;
    }
    // The edition holds a pointer to the fixture's controller, so it is taken out before TearDown
    // destroys that controller.
    Customization::resetForTests();
}

// A status display that keeps what it was shown.
class RecordingStatus : public CalibrationStatusView {
public:
    void showCalibrationStatus(int code) override { codes << code; }
    void setCalibrationProgress(int value) override { progress << value; }
    // Two lists, because every code is shown but only table blocks move the progress.
    QList<int> codes, progress;
};

TEST(PrecalMessageObserverTest, TableBlocksCountFromZeroForEachView)
{
    PrecalMessageObserver observer;
    observer.statusUpdate(9); // no view yet: dropped
    RecordingStatus first, second;
    observer.setStatusView(&first);
    for (int i = 0; i < 3; ++i)
        observer.statusUpdate(9);
    observer.statusUpdate(3);
    // The block dropped before a view was set is not counted, so the first one shown is 0. Status
    // 3 appears among the codes but adds no progress.
    EXPECT_EQ(first.progress, QList<int>({ 0, 1, 2 }));
    EXPECT_EQ(first.codes, QList<int>({ 9, 9, 9, 3 }));
    observer.setStatusView(&second);
    // Setting another view restarts the count, so this block is 0 and not 3.
    observer.statusUpdate(9);
    EXPECT_EQ(second.progress, QList<int>({ 0 }));
}

// Every controller's observer stays attached to the engine: only the one given the run's view
// reports, and a code reaches that view once.
TEST(PrecalMessageObserverTest, OnlyTheObserverOfTheRunsViewReports)
{
    RecordingStatus earlier, current;
    PrecalMessageObserver first;
    first.setStatusView(&earlier);
    {
        PrecalMessageObserver second;
        // Giving one observer a view silences the others: from here on first drops its codes
        // although it still has a view of its own.
        second.setStatusView(&current);
        for (int code : { 9, 9, 3 }) {
            first.statusUpdate(code);
            second.statusUpdate(code);
        }
        EXPECT_TRUE(earlier.codes.isEmpty());
        EXPECT_EQ(current.codes, QList<int>({ 9, 9, 3 }));
        // Both observers received two blocks, yet the count reaches only 1, so the silent one does
        // not add to it.
        EXPECT_EQ(current.progress, QList<int>({ 0, 1 }));
    }
    // Given a view again, the first reports once more.
    first.setStatusView(&earlier);
    // The second observer has been destroyed by now, and the first counts from 0 again.
    first.statusUpdate(9);
    EXPECT_EQ(earlier.progress, QList<int>({ 0 }));
}

TEST(PrecalMessageObserverTest, ACodeFromAnotherThreadIsShownOnTheGuiThread)
{
    PrecalMessageObserver observer;
    struct ThreadStatus : RecordingStatus {
        void showCalibrationStatus(int code) override
        {
            // Records the thread that makes the call, which is what the test is about, before the
            // base class stores the code.
            onGui = QThread::currentThread() == qApp->thread();
            RecordingStatus::showCalibrationStatus(code);
        }
        bool onGui = false;
    } view;
    observer.setStatusView(&view);
    // join() returns only after statusUpdate has finished, so nothing is still on its way from the
    // other thread when the next line looks.
    std::thread([&] { observer.statusUpdate(2); }).join();
    // The code is waiting in the GUI thread's event queue, which has not run since. The wait below
    // runs it and so delivers the code.
    EXPECT_TRUE(view.codes.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.codes.isEmpty(); }, 5000));
    EXPECT_TRUE(view.onGui);
}

TEST(ControllerThreadTest, ThreadsReportOnce)
{
    {
        // The base thread has no work of its own and reports success without a controller.
        DisplayControllerThread plain;
        QSignalSpy done(&plain, &DisplayControllerThread::sgConnectFinished);
        plain.start();
        ASSERT_TRUE(done.wait(10000));
        EXPECT_TRUE(done.at(0).at(0).toBool());
    }
    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        // No controller is set. The connection thread reports failure and logs it, and does not
        // try to open a display.
        ConnectionThread connection;
        QSignalSpy done(&connection, &DisplayControllerThread::sgConnectFinished);
        connection.start();
        ASSERT_TRUE(done.wait(10000));
        EXPECT_FALSE(done.at(0).at(0).toBool());
        EXPECT_EQ(log.errors(), QStringList { QStringLiteral("No controller.") });
    }
}

TEST(ControllerThreadTest, AConnectionThreadOpensTheMonitorOffTheGuiThread)
{
    // This test has no fixture, so it sets the environment itself, ahead of the controller so that
    // it also outlasts it.
    ScopedEnv pacing { "VELQUOR_PACING", "0" };
    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    ASSERT_TRUE(setEditionMonitors(0));
    struct Recording : DisplayController {
        using DisplayController::DisplayController;
        bool setCurrentDisplay(int& code) override
        {
            // Notes the calling thread, then leaves the work to the real method, so the codes
            // checked below are genuine.
            offGui = QThread::currentThread() != qApp->thread();
            return DisplayController::setCurrentDisplay(code);
        }
        bool offGui = false;
    };
    DisplayProfileOptionsInfo options;
    options.displaySerialNumber = QStringLiteral("SIM2512001");
    Recording controller(&options, std::string());
    // Declared after the controller it points to, so it is destroyed first. The same thread object
    // is started again in each round.
    ConnectionThread connection;
    connection.controller = &controller;
    for (const int monitors : { 0, 1 }) {
        ASSERT_TRUE(setEditionMonitors(monitors));
        QSignalSpy done(&connection, &DisplayControllerThread::sgConnectFinished);
        connection.start();
        ASSERT_TRUE(done.wait(30000));
        // The signal can arrive while the thread is still finishing, and start() does nothing on a
        // running thread. Waiting here lets the next round really start.
        connection.wait();
        EXPECT_EQ(done.at(0).at(0).toBool(), monitors == 1);
        // The thread passes on the code of setCurrentDisplay: 0 for opened, 1 for no monitor
        // found.
        EXPECT_EQ(connection.connectionCode, monitors == 1 ? 0 : 1);
        EXPECT_TRUE(controller.offGui);
    }
    controller.closeCurrentDisplay();
}

} // namespace
