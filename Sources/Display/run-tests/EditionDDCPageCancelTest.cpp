// The hardware-calibration page with the engine's controller of the edition monitor: the simulated
// monitor behind its simulated bridge, the simulated colorimeter reading the scene. The user's
// Cancel, by the page's button or Escape, leaves the monitor as it was before the run (its
// brightness, contrast and preset, its uniformity switch and tables) and the run ends as cancelled.
#include "InstrumentControllerTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <Instruments/VirtualScene.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ColorCalibrator.h"
#include "Customization.h"
#include "DisplayController.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayIccProfileModel.h"
#include "DisplayIccProfileView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayMeasurementView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayRunEnd.h"
#include "DisplayRunQuit.h"
#include "DisplayRunTypes.h"
#include "LogFileWatch.h"
#include "OrdvaneCustomization.h"
#include "PromptService.h"
#include "ScopedEnv.h"
#include "VelquorSettings.h"
#include "ui_DisplayMeasurementForm.h"

namespace {

using namespace ControllerTesting;

// What the scene shows of display 0: the monitor's controls and its pipeline.
struct ShownMonitor {
    std::vector<std::pair<std::string, std::string>> controls;
    std::optional<Instruments::ScenePipeline> pipeline;
};

ShownMonitor shownMonitor()
{
    Instruments::Scene scene;
    std::string error;
    EXPECT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    const Instruments::SceneDisplay* display = scene.display(0);
    return display ? ShownMonitor { display->controls, display->pipeline } : ShownMonitor {};
}

std::string control(const ShownMonitor& shown, const std::string& key)
{
    for (const auto& [name, value] : shown.controls)
        if (name == key)
            return value;
    return std::string();
}

class EditionDDCPageCancelTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The default scene, whatever an earlier test left: display 0 is the edition monitor, the
        // others another maker's.
        std::string error;
        ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
        ASSERT_TRUE(Instruments::SceneWriter().update([](Instruments::Scene& scene) {
            scene = Instruments::defaultScene(Instruments::sceneFolder());
            for (Instruments::SceneDisplay& d : scene.displays)
                if (d.identity)
                    d.identity->manufacturer = d.number == 0 ? "ODV" : "GSM";
        }));
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        savedPreset = DisplayProfileOptionsInfo::getCalibrationPreset();
        DisplayProfileOptionsInfo::setCalibrationPreset(1);
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->displaySerialNumber = QStringLiteral("SIM2512001");
        ASSERT_TRUE(options->setColorSpace(1));
        options->setWhitePointType(DisplayProfileOptionsInfo::CustomXy);
        options->setWhitePointValues(1, 0.3127, 0.329);
        options->setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
        options->luminance = 120;
        // The monitor cannot tell its uniformity switch: the run keeps the one it has (off), so
        // that what the cancel puts back is all the program can know.
        savedUniformity = VelquorSettings::instance()->uniformityCalibration();
        VelquorSettings::instance()->setUniformityCalibration(false);
        controller = std::make_unique<DisplayController>(options, "lm3");
        // The program's main window: the full-screen page takes its screen from it.
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->menuBar()->addMenu(QStringLiteral("File"));
        mainWindow->show();
        // One page for every run, as the device factory keeps it.
        model = std::make_unique<DisplayDDCPageModel>(options);
        page = std::make_unique<DisplayDDCPageView>(model.get(), nullptr);
        model->setDisplayController(controller.get());
        QObject::connect(page.get(), &DisplayDDCPageView::sgCalibrationDone,
            [this](eCalibrationResult result, int status) { ends.emplace_back(int(result), status); });
        QObject::connect(
            page.get(), &BaseDeviceView::sgChangePage, [this](ePageAction a) { actions.push_back(int(a)); });

        SimulatedInstrument& sim = instrument("lm3", "/sim/ddc-cancel-lm3");
        sim.useSceneFile(Instruments::sceneFilePath());
        sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        sim.plug();
        pump();
        // As the display device factory does when it hands out the page.
        listen(lm3(), *controller);
        lm3().beginSequence();
        pump();
        ASSERT_EQ(lm3().currentStep(), 3);
    }
    void TearDown() override
    {
        // The engine's monitor first, its thread cancelled and waited for: a test that stopped
        // half-way leaves no run that calls the pages below.
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        page.reset();
        model.reset();
        mainWindow.reset();
        if (controller) {
            lm3().removeListener(controller.get());
            controller->closeCurrentDisplay();
        }
        controller.reset();
        DisplayProfileOptionsInfo::resetInstance();
        DisplayProfileOptionsInfo::setCalibrationPreset(savedPreset);
        VelquorSettings::instance()->setUniformityCalibration(savedUniformity);
        ControllerTest::TearDown();
    }

    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    int savedPreset = -1;
    bool savedUniformity = false;
    DisplayProfileOptionsInfo* options = nullptr;
    std::unique_ptr<QMainWindow> mainWindow;
    std::unique_ptr<DisplayDDCPageModel> model;
    std::unique_ptr<DisplayDDCPageView> page;
    std::unique_ptr<DisplayController> controller;
    std::vector<std::pair<int, int>> ends;
    std::vector<int> actions;
    // What the page's status line said when the user cancelled.
    QString statusAtCancel;
    // The page's step line and status line together, each time either changed during a run.
    std::vector<std::pair<QString, QString>> linesSeen;
    void noteLines()
    {
        const QString step = page->stepLabel()->isHidden() ? QString() : page->stepLabel()->text();
        const std::pair<QString, QString> now { step, page->statusLabel()->text() };
        if (linesSeen.empty() || linesSeen.back() != now)
            linesSeen.push_back(now);
    }
    static QString factoryLine()
    {
        return QStringLiteral("Loading the monitor's factory tables, so that its panel is measured as it is (this "
                              "takes a few minutes)...");
    }
    // The factory tables' line stands only before the first step: once a step is shown the load is over.
    void expectTheFactoryLineOnlyWhileItLoads()
    {
        for (const auto& [step, status] : linesSeen) {
            if (!step.isEmpty()) {
                EXPECT_NE(status, factoryLine()) << "beside " << step.toStdString();
            }
        }
    }

    enum class By { Button, Escape };

    // Sets the monitor's brightness and contrast as a user would, and answers what the scene shows.
    ShownMonitor userControls()
    {
        int code = -1;
        EXPECT_TRUE(controller->setCurrentDisplay(code)) << code;
        ColorCalibration::ColorCalibrator* engine = ColorCalibration::ColorCalibrator::getInstance();
        EXPECT_TRUE(engine->setBacklight(63));
        EXPECT_TRUE(engine->setContrast(58));
        const ShownMonitor shown = shownMonitor();
        EXPECT_TRUE(shown.pipeline);
        EXPECT_EQ(control(shown, "vcp:10"), "63");
        EXPECT_EQ(control(shown, "vcp:12"), "58");
        return shown;
    }

    // The engine's monitor closed and its thread ended before the scene is looked at.
    ShownMonitor afterTheRun()
    {
        controller->closeCurrentDisplay();
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        return shownMonitor();
    }

    // One run on the preset and uniformity switch given, cancelled by the user when the step label
    // shows `step`: the page says it is putting the monitor back, then goes back without a
    // calibration result, and the run's end is a cancel.
    void cancelAt(const char* step, By by, bool pictures)
    {
        ends.clear();
        actions.clear();
        DisplayRunEnd::reset();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        // The engine's own log, where what it puts back is told.
        const QString engineLogPath = QDir(PathUtilities::logFolder()).filePath(QStringLiteral("Default.log"));
        const qint64 engineLogStart = QFileInfo(engineLogPath).size();
        page->startDDC();
        QPushButton* cancel = page->cancelButton();
        ASSERT_TRUE(cancel->isVisible() && cancel->isEnabled());
        linesSeen.clear();
        ASSERT_TRUE(pumpUntil(
            [&] {
                QCoreApplication::processEvents();
                noteLines();
                // The label keeps the last run's text until this run shows its first step.
                return (!page->stepLabel()->isHidden() && page->stepLabel()->text().contains(QLatin1String(step)))
                    || !ends.empty() || !actions.empty();
            },
            300000))
            << "the step was not reached";
        ASSERT_TRUE(ends.empty() && actions.empty())
            << "the run ended before the step: " << (ends.empty() ? -1 : ends.front().first) << ":"
            << (ends.empty() ? -1 : ends.front().second) << ", steps seen up to "
            << page->stepLabel()->text().toStdString() << "\n"
            << log.added().right(3000).toStdString();
        ASSERT_TRUE(cancel->isEnabled());
        EXPECT_TRUE(cancel->toolTip().isEmpty());
        statusAtCancel = page->statusLabel()->text();
        if (by == By::Button) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            // Where the keyboard's focus is; a child that does not take the key hands it to the page.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : page.get();
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        EXPECT_TRUE(page->isCancelling());
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_EQ(page->statusLabel()->text(),
            QStringLiteral("Cancelling: the display's controls and tables are being put back as they were..."));
        if (pictures) {
            const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
            QDir().mkpath(folder);
            QCoreApplication::processEvents();
            EXPECT_TRUE(page->grab().save(folder + QStringLiteral("/ddc-cancelling.png")));
        }
        ASSERT_TRUE(pumpUntil(
            [&] {
                QCoreApplication::processEvents();
                return !actions.empty() || !ends.empty();
            },
            120000))
            << "the cancel did not end the calibration";
        EXPECT_EQ(actions, std::vector<int>({ int(ePageActionPrevious) }));
        EXPECT_TRUE(ends.empty());
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(DisplayRunEnd::sentence(DisplayRunEnd::take(false), true),
            QStringLiteral("The measurements were cancelled, and the display is back as it was before the run."));
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
        QFile engineLog(engineLogPath);
        ASSERT_TRUE(engineLog.open(QIODevice::ReadOnly) && engineLog.seek(engineLogStart));
        const QString engineLines = QString::fromUtf8(engineLog.readAll());
        for (const char* fault : { "could not be put back", "is ignored" })
            EXPECT_FALSE(engineLines.contains(QLatin1String(fault))) << fault << "\n"
                                                                     << engineLines.right(3000).toStdString();
    }

    // A run to its end, which the page reports as a finished calibration.
    void finishedRun()
    {
        ends.clear();
        actions.clear();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        linesSeen.clear();
        page->startDDC();
        ASSERT_TRUE(pumpUntil(
            [&] {
                QCoreApplication::processEvents();
                noteLines();
                return !actions.empty() || !ends.empty();
            },
            300000))
            << "the calibration did not end";
        ASSERT_EQ(ends.size(), 1u) << log.added().right(3000).toStdString();
        ASSERT_EQ(ends.front().first, int(eCalibrationResultSuccess)) << "status " << ends.front().second << "\n"
                                                                      << log.added().right(3000).toStdString();
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
    }
};

// Where the program keeps what it last left in each monitor.
QDir monitorRecords()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/%1/%2/Monitor Records")
              .arg(Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName()));
}

void expectSameMonitor(const ShownMonitor& shown, const ShownMonitor& before)
{
    // The controls hold the brightness, the contrast and the preset; the pipeline the active
    // preset's tables and the uniformity switch.
    EXPECT_EQ(shown.controls, before.controls);
    ASSERT_TRUE(shown.pipeline && before.pipeline);
    EXPECT_EQ(shown.pipeline->preLut, before.pipeline->preLut);
    EXPECT_EQ(shown.pipeline->matrix, before.pipeline->matrix);
    EXPECT_EQ(shown.pipeline->postLut, before.pipeline->postLut);
    EXPECT_EQ(shown.pipeline->uniformity, before.pipeline->uniformity);
    EXPECT_TRUE(*shown.pipeline == *before.pipeline) << "the scene's pipeline changed";
}

// At each of the six steps, the button and Escape alike, on either preset with the uniformity
// switch either way: the monitor shows what it showed before Start. From the luminance step on its
// new tables are in; the cancel writes back the ones the program last left there (the factory
// ones where it left none), and the preset and uniformity switch it had.
TEST_F(EditionDDCPageCancelTest, ACancelAtAnyStepLeavesTheMonitorAsItWas)
{
    struct Case {
        const char* what;
        const char* step; // the step label's text when the user cancels
        By by;
        int preset; // the run's calibration slot
        bool uniformity; // the run's uniformity switch
    };
    const Case cases[] = {
        { "the button while the contrast is set", "Setting optimum contrast", By::Button, 1, false },
        { "Escape while the patches are measured, on the second preset", "Measuring calibration patches", By::Escape, 2,
            true },
        { "the button while the input tables load", "Loading input data tables", By::Button, 1, true },
        { "Escape while the output tables load, on the second preset", "Loading output data tables", By::Escape, 2,
            false },
        { "the button while the luminance is set", "Setting target luminance", By::Button, 1, false },
        { "Escape while the luminance is set, on the second preset with uniformity", "Setting target luminance",
            By::Escape, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayProfileOptionsInfo::setCalibrationPreset(c.preset);
        VelquorSettings::instance()->setUniformityCalibration(c.uniformity);
        const ShownMonitor before = userControls();
        ASSERT_TRUE(before.pipeline);
        cancelAt(c.step, c.by, c.by == By::Button && c.preset == 1);
        if (HasFatalFailure())
            return;
        expectSameMonitor(afterTheRun(), before);
    }
}

// A cancel in the luminance step after an earlier calibration of the same preset finished: the
// monitor gets back that calibration's tables, which the program kept, not the factory ones.
TEST_F(EditionDDCPageCancelTest, ACancelAfterTheTablesPutsBackTheEarlierCalibration)
{
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    userControls();
    finishedRun();
    if (HasFatalFailure())
        return;
    const ShownMonitor calibrated = afterTheRun();
    ASSERT_TRUE(calibrated.pipeline);
    // The earlier calibration left tables of its own (the factory matrix is the unit one), and the
    // program kept them in the user's own folder, for the user alone.
    EXPECT_NE(calibrated.pipeline->matrix, (std::array<double, 9> { 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
    const QDir records = monitorRecords();
    const QFileInfoList kept = records.entryInfoList({ QStringLiteral("*-preset5.xml") }, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << records.path().toStdString();
    EXPECT_EQ(int(QFile::permissions(kept.front().filePath()) & 0x7077),
        int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(int(QFile::permissions(records.path()) & 0x7077),
        int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    const ShownMonitor before = userControls();
    cancelAt("Setting target luminance", By::Escape, false);
    if (HasFatalFailure())
        return;
    expectSameMonitor(afterTheRun(), before);
    const ShownMonitor shown = shownMonitor();
    ASSERT_TRUE(shown.pipeline);
    EXPECT_EQ(shown.pipeline->preLut, calibrated.pipeline->preLut);
    EXPECT_EQ(shown.pipeline->matrix, calibrated.pipeline->matrix);
}

// The road ends after the monitor's own calibration finished (its patches or its profile failed):
// the monitor gets back what it had before the run, and the run's end says the display is back.
// When not all of it can be put back, the run's end says that it is not.
TEST_F(EditionDDCPageCancelTest, ARoadThatEndsAfterTheCalibrationPutsTheMonitorBack)
{
    const QString back = QStringLiteral(
        "The measurements stopped because a step of the run failed, and the display is back as it was before the run.");
    const QString notBack = QStringLiteral("The measurements stopped because a step of the run failed, and the display "
                                           "could not be put back as it was before the run (see the display log).");
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    const ShownMonitor before = userControls();
    finishedRun();
    if (HasFatalFailure())
        return;
    const ShownMonitor calibrated = shownMonitor();
    ASSERT_TRUE(calibrated.pipeline);
    EXPECT_NE(calibrated.pipeline->matrix, before.pipeline->matrix);
    const bool restored = controller->putBackMonitorAfterRun();
    EXPECT_TRUE(restored);
    EXPECT_EQ(DisplayRunEnd::sentence(eRunEnd::StepFailed, restored), back);
    expectSameMonitor(afterTheRun(), before);

    // Once the profile is installed the calibration stays.
    userControls();
    finishedRun();
    if (HasFatalFailure())
        return;
    const ShownMonitor kept = shownMonitor();
    controller->keepMonitorAfterRun();
    EXPECT_TRUE(controller->putBackMonitorAfterRun());
    expectSameMonitor(afterTheRun(), kept);

    userControls();
    finishedRun();
    if (HasFatalFailure())
        return;
    // What the program left in the monitor cannot be written back: a folder stands where its
    // record of the preset's tables was.
    const QDir records = monitorRecords();
    const QFileInfoList tables = records.entryInfoList({ QStringLiteral("*-preset5.xml") }, QDir::Files);
    ASSERT_EQ(tables.size(), 1) << records.path().toStdString();
    const QString path = tables.front().filePath();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/in-the-way")));
    const bool failed = controller->putBackMonitorAfterRun();
    EXPECT_TRUE(QDir(path).removeRecursively());
    EXPECT_FALSE(failed);
    EXPECT_EQ(DisplayRunEnd::sentence(eRunEnd::StepFailed, failed), notBack);
    afterTheRun();
}

// After a cancel whose earlier tables the program has no record of (a record of an earlier build,
// none at all) the run's end says which tables the monitor has now, not that the display is as it
// was: without a record, its factory tables, as it was delivered. While the factory tables load the page says so, and
// only then: the steps after the load have the page's own line back.
TEST_F(EditionDDCPageCancelTest, ACancelSaysWhichTablesItPutBackWhereItCannotKnow)
{
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    userControls();
    finishedRun();
    if (HasFatalFailure())
        return;
    controller->keepMonitorAfterRun();
    const ShownMonitor calibrated = afterTheRun();
    ASSERT_TRUE(calibrated.pipeline);
    const QDir records = monitorRecords();
    struct Case {
        const char* what;
        const char* removed; // the record's files taken away before the run
        eMonitorBack back;
        const char* sentence;
        const char* logLine;
    };
    const Case cases[] = {
        { "a record of an earlier build", "*-preset5-held.txt", eMonitorBack::LastCalibration,
            "The measurements were cancelled, and the monitor has the tables of this program's last calibration "
            "back (this program has no record that it held them before the run).",
            "The monitor has the tables of this program's last calibration back: this program has no record that it "
            "held them before the run." },
        { "no record", "*", eMonitorBack::FactoryTables,
            "The measurements were cancelled, and the monitor has its factory tables back, the ones it was delivered "
            "with (this program has no record of other tables in it).",
            "The monitor has its factory tables back, the ones it was delivered with: this program has no record of "
            "other tables in it." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QFileInfoList files = records.entryInfoList({ QString::fromLatin1(c.removed) }, QDir::Files);
        ASSERT_FALSE(files.isEmpty());
        for (const QFileInfo& file : files)
            ASSERT_TRUE(QFile::remove(file.filePath()));
        userControls();
        cancelAt("Measuring calibration patches", By::Button, false);
        if (HasFatalFailure())
            return;
        EXPECT_NE(std::find_if(linesSeen.cbegin(), linesSeen.cend(),
                      [](const auto& seen) { return seen.second == factoryLine(); }),
            linesSeen.cend())
            << "the factory tables' load was not shown";
        expectTheFactoryLineOnlyWhileItLoads();
        EXPECT_EQ(statusAtCancel,
            QStringLiteral("Zevrin ADC (Automatic Display Control) is now optimizing the contrast, color temperature "
                           "and luminance of your display."));
        // As the Measurement page ends the run.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        const bool restored = controller->putBackMonitorAfterRun();
        EXPECT_TRUE(restored);
        EXPECT_EQ(controller->monitorBackAfterRun(), c.back);
        EXPECT_EQ(DisplayRunEnd::sentence(eRunEnd::Cancelled, restored, controller->monitorBackAfterRun()),
            QString::fromLatin1(c.sentence));
        EXPECT_TRUE(log.added().contains(QLatin1String(c.logLine))) << log.added().right(2000).toStdString();
        const ShownMonitor shown = afterTheRun();
        ASSERT_TRUE(shown.pipeline);
        if (c.back == eMonitorBack::LastCalibration)
            EXPECT_EQ(shown.pipeline->matrix, calibrated.pipeline->matrix);
        else
            EXPECT_EQ(shown.pipeline->matrix, (std::array<double, 9> { 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
    }
}

// Three runs to their end on one page and controller, as one start of the program goes through
// three workflows. Each run's bar counts the tables that go out in its own step, from below full as
// in the first run; the Cancel goes away once the monitor's calibration can no longer be stopped,
// before the run ends.
TEST_F(EditionDDCPageCancelTest, EveryRunsBarAndCancelFollowTheWorkStillRunning)
{
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    QProgressBar* bar = page->progressBar();
    // The values the bar showed in each step of the run, by the step's text.
    std::map<std::string, std::vector<int>> shown;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        const QString step
            = page->stepLabel()->isHidden() ? QStringLiteral("before the steps") : page->stepLabel()->text();
        shown[step.toStdString()].push_back(value);
    });
    // Heard before the page: what the page offered when the monitor's calibration ended.
    bool cancelOfferedAtTheEnd = false;
    QObject::connect(controller.get(), qOverload<bool, int>(&BaseDisplayController::sgFinished), [&](bool, int) {
        cancelOfferedAtTheEnd = page->cancelButton()->isVisible() && page->cancelButton()->isEnabled();
    });
    std::map<std::string, std::vector<int>> firstRun;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        shown.clear();
        cancelOfferedAtTheEnd = true;
        userControls();
        finishedRun();
        if (HasFatalFailure())
            return;
        controller->keepMonitorAfterRun();
        afterTheRun();
        expectTheFactoryLineOnlyWhileItLoads();
        EXPECT_FALSE(cancelOfferedAtTheEnd);
        const auto output = std::find_if(shown.cbegin(), shown.cend(),
            [](const auto& step) { return step.first.find("Loading output data tables") != std::string::npos; });
        ASSERT_NE(output, shown.cend());
        ASSERT_FALSE(output->second.empty());
        EXPECT_LT(output->second.front(), bar->maximum());
        if (run == 1)
            firstRun = shown;
        else
            EXPECT_EQ(shown, firstRun);
    }
}

// Answers each box with the next of its buttons and keeps what it was asked.
class ScriptedPrompts : public PromptService {
public:
    ScriptedPrompts() { PromptService::setInstance(this); }
    ~ScriptedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) override
    {
        texts << text;
        defaults << defaultButton;
        grabbers << QWidget::keyboardGrabber();
        return answers.isEmpty() ? defaultButton : answers.takeFirst();
    }
    QList<QMessageBox::StandardButton> answers;
    QStringList texts;
    QList<QMessageBox::StandardButton> defaults;
    // Which widget held the keyboard while each box was open.
    QList<QWidget*> grabbers;
};

// The edition whose display controller is the test's own.
class LeavingEdition : public OrdvaneCustomization {
public:
    explicit LeavingEdition(BaseDisplayController* controller)
        : m_controller(controller)
    {
    }
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return m_controller; }

private:
    BaseDisplayController* m_controller;
};

// The window's status line while the engine's thread puts the monitor back.
QString puttingBackLine()
{
    return QStringLiteral("Putting the monitor back as it was before the run...");
}

// Holds the engine's thread at every put back, once it has sent the monitor's tables back, until the
// window's status line says what the program waits for: what a test looks at during the put back is
// there however quickly the thread would have been done. Open again when it goes; the state
// outlives the gate for a thread still in it.
class PutBackGate {
public:
    explicit PutBackGate(QMainWindow& window)
        : m_state(std::make_shared<State>())
        , m_window(window)
    {
        // The line reaches only a status bar that exists when it is said.
        m_window.statusBar();
        ColorCalibration::ColorCalibrator::testSetPutBackGate([state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->held = true;
            state->opened.wait(lock, [&] { return state->open; });
        });
    }
    ~PutBackGate()
    {
        open();
        ColorCalibration::ColorCalibrator::testSetPutBackGate(nullptr);
    }
    PutBackGate(const PutBackGate&) = delete;
    PutBackGate& operator=(const PutBackGate&) = delete;
    bool held() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->held;
    }
    // From now on, at each turn of the event loop: the status line is noted while working() holds,
    // and once the gate holds the thread and the line says what the program waits for, atTheGate()
    // runs and the gate opens. Should the line never come, the gate opens after two minutes and
    // stuck says so: the test fails, but ends.
    void watch(std::function<bool()> working, std::function<void()> atTheGate = {})
    {
        m_watch.setInterval(0);
        QObject::connect(
            &m_watch, &QTimer::timeout, [this, working = std::move(working), atTheGate = std::move(atTheGate)] {
                const QString line = m_window.statusBar()->currentMessage();
                if (working())
                    statusWhileWorking << line;
                if (m_passed || !held() || line != puttingBackLine())
                    return;
                m_passed = true;
                if (atTheGate)
                    atTheGate();
                open();
            });
        m_watch.start();
        m_stuck.setSingleShot(true);
        QObject::connect(&m_stuck, &QTimer::timeout, [this] {
            stuck = true;
            open();
        });
        m_stuck.start(120000);
    }
    // What was seen is kept; a thread still at the gate goes on.
    void stopWatching()
    {
        m_watch.stop();
        m_stuck.stop();
        open();
    }
    QSet<QString> statusWhileWorking;
    bool stuck = false;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool held = false;
        bool open = false;
    };
    void open()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->open = true;
        m_state->opened.notify_all();
    }
    std::shared_ptr<State> m_state;
    QMainWindow& m_window;
    bool m_passed = false;
    QTimer m_watch;
    QTimer m_stuck;
};

// A D50 run whose profile was installed, then a D65 run left at its measured page without one:
// the user is asked, by the profile page of the program's window as the step panel has it ask, the
// default puts the monitor back to the D50 calibration the profile describes, and only an explicit
// No keeps the new calibration, which the display log says. The run's end closed the monitor's
// connection, as the run page does: the put back opens its own, and the window's status line says
// what it does while it does it, also when no window is active, as Basic's profile question leaves
// it once its box has closed.
TEST_F(EditionDDCPageCancelTest, LeavingAFinishedRunWithoutItsProfileAsksWhatTheMonitorKeeps)
{
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    options->setWhitePointValues(1, 0.3457, 0.3585);
    userControls();
    finishedRun();
    if (HasFatalFailure())
        return;
    // Create installed its profile.
    controller->keepMonitorAfterRun();
    const ShownMonitor d50 = afterTheRun();
    ASSERT_TRUE(d50.pipeline);
    options->setWhitePointValues(1, 0.3127, 0.329);
    DisplayMeasurementInfo record;
    DisplayIccProfileModel profileModel(options, &record);
    auto profilePage = std::make_unique<DisplayIccProfileView>(&profileModel);
    mainWindow->setCentralWidget(profilePage.get());
    Customization::setInstanceForTests(new LeavingEdition(controller.get()));
    struct EditionBack {
        ~EditionBack() { Customization::resetForTests(); }
    } editionBack;

    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool leaves;
        bool keepsTheNewCalibration;
    };
    const Case cases[] = {
        { "Cancel stays in the workflow", QMessageBox::Cancel, false, true },
        { "Yes, the default, puts the monitor back", QMessageBox::Yes, true, false },
        { "No keeps the new calibration", QMessageBox::No, true, true },
    };
    bool runPending = true;
    ShownMonitor beforeRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (runPending) {
            beforeRun = userControls();
            finishedRun();
            if (HasFatalFailure())
                return;
            // As the run page ends a finished run.
            controller->closeCurrentDisplay();
        }
        const ShownMonitor d65 = shownMonitor();
        ASSERT_TRUE(d65.pipeline);
        ASSERT_NE(d65.pipeline->matrix, d50.pipeline->matrix);
        ScriptedPrompts prompts;
        prompts.answers = { c.answer };
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        // The window's status line while the engine's thread works on the monitor.
        PutBackGate gate(*mainWindow);
        gate.watch([] { return ColorCalibration::ColorCalibrator::getInstance()->isCalibrating(); });
        QElapsedTimer took;
        took.start();
        // As a box that closed leaves it without a window manager.
        QApplication::setActiveWindow(nullptr);
        EXPECT_EQ(profilePage->leaveQuestion()->confirmLeaveDevice(), c.leaves);
        const qint64 tookMs = took.elapsed();
        gate.stopWatching();
        EXPECT_FALSE(gate.stuck) << "the put back was held, and the status line never said so";
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_TRUE(prompts.texts.front().contains(
            QLatin1String("The monitor holds the new calibration of this run, which the installed profile does not "
                          "describe.")));
        EXPECT_EQ(prompts.defaults.front(), QMessageBox::Yes);
        const ShownMonitor shown = shownMonitor();
        ASSERT_TRUE(shown.pipeline);
        // Put back: the D50 calibration the installed profile describes, with the controls as the
        // user had them before the run; kept: the D65 run's.
        expectSameMonitor(shown, c.keepsTheNewCalibration ? d65 : beforeRun);
        EXPECT_EQ(shown.pipeline->matrix, (c.keepsTheNewCalibration ? d65 : d50).pipeline->matrix);
        std::printf("[leave] %s: matrix diagonal %.4f %.4f %.4f (D50 run %.4f %.4f %.4f, D65 run %.4f %.4f %.4f)\n",
            c.what, shown.pipeline->matrix[0], shown.pipeline->matrix[4], shown.pipeline->matrix[8],
            d50.pipeline->matrix[0], d50.pipeline->matrix[4], d50.pipeline->matrix[8], d65.pipeline->matrix[0],
            d65.pipeline->matrix[4], d65.pipeline->matrix[8]);
        EXPECT_EQ(log.added().contains(QLatin1String("keeps its new calibration in the monitor")),
            c.leaves && c.keepsTheNewCalibration);
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
        const bool putBack = c.leaves && !c.keepsTheNewCalibration;
        EXPECT_EQ(gate.held(), putBack);
        EXPECT_EQ(gate.statusWhileWorking, putBack ? QSet<QString> { puttingBackLine() } : QSet<QString> {});
        EXPECT_TRUE(mainWindow->statusBar()->currentMessage().isEmpty());
        std::printf("[leave] %s: answered and done in %lld ms\n", c.what, static_cast<long long>(tookMs));
        runPending = c.leaves;
        if (!c.leaves)
            continue;
        // Answered: leaving again asks nothing.
        prompts.texts.clear();
        EXPECT_TRUE(controller->confirmLeaveCalibratedMonitor(nullptr));
        EXPECT_TRUE(prompts.texts.isEmpty());
    }
    afterTheRun();
}

// What a user does while the monitor is put back: clicks and keys on the window, and a box that
// opens in that time, done while the engine's thread is held at the put back and the window's
// status line says what it waits for. What the window showed then is kept.
class InputDuringThePutBack {
public:
    InputDuringThePutBack(QMainWindow& window, std::function<void()> input)
        : m_gate(window)
    {
        m_gate.watch([] { return false; },
            [this, input = std::move(input)] {
                done = true;
                waitCursor
                    = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                input();
                // A box of the wait's own still takes its answer.
                QMessageBox box(QMessageBox::Information, QStringLiteral("Velquor"), QStringLiteral("A box of its own"),
                    QMessageBox::Ok | QMessageBox::Cancel);
                box.setWindowModality(Qt::ApplicationModal);
                QTimer::singleShot(0, &box, [&box] { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); });
                boxAnswer = box.exec();
            });
    }
    bool done = false;
    bool waitCursor = false;
    int boxAnswer = -1;

private:
    PutBackGate m_gate;
};

// A click or a key while the monitor is put back is dropped, never done once the put back is over:
// on the way out by the leave question (as Home, Quit and Load Workflow ask it) the landing page's
// button, the window's Quit and its close stay untouched; at a run's end (the run page's Previous) the
// Measurement page's Start starts no run and the cancel's sentence stays. The window shows the wait
// cursor meanwhile, a box that opens in that time is answered, and the status line says what the
// window waits for.
TEST_F(EditionDDCPageCancelTest, InputWhileTheMonitorIsPutBackIsDropped)
{
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    Customization::setInstanceForTests(new LeavingEdition(controller.get()));
    struct EditionBack {
        ~EditionBack() { Customization::resetForTests(); }
    } editionBack;
    DisplayMeasurementInfo record;
    DisplayIccProfileModel profileModel(options, &record);
    DisplayMeasurementModel measureModel(options, &record);
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    auto* landing = new QPushButton(QStringLiteral("Display Profiling"), window.get());
    auto* profilePage = new DisplayIccProfileView(&profileModel);
    auto* measurePage = new DisplayMeasurementView(&measureModel, nullptr);
    layout->addWidget(landing);
    layout->addWidget(profilePage);
    layout->addWidget(measurePage);
    mainWindow->setCentralWidget(window.release());
    // The pages go before their models.
    struct PagesGone {
        QMainWindow* window;
        ~PagesGone() { delete window->takeCentralWidget(); }
    } pagesGone { mainWindow.get() };
    auto* quit = new QAction(QStringLiteral("Quit"), mainWindow.get());
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    mainWindow->addAction(quit);
    QPushButton* start = measurePage->form()->btnStartMeasurement;
    int landed = 0;
    int quits = 0;
    int starts = 0;
    QObject::connect(landing, &QPushButton::clicked, [&] { ++landed; });
    QObject::connect(quit, &QAction::triggered, [&] { ++quits; });
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    // Outside the wait the same input does its work.
    QTest::mouseClick(landing, Qt::LeftButton);
    QApplication::setActiveWindow(mainWindow.get());
    QTest::keyClick(mainWindow.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(landed, 1);
    ASSERT_EQ(quits, 1) << "the window's Quit does not take its shortcut here";
    landed = quits = 0;

    // The window's status line, where the leave question says what the window waits for.
    mainWindow->statusBar();
    enum class Road { Leave, RunEnd };
    for (const Road road : { Road::Leave, Road::RunEnd }) {
        SCOPED_TRACE(road == Road::Leave ? "the leave question" : "the run's end");
        userControls();
        finishedRun();
        if (HasFatalFailure())
            return;
        controller->closeCurrentDisplay();
        mainWindow->show();
        // As the page stands with its display connected and its instrument calibrated.
        measurePage->form()->colorGridStackWidget->setCurrentWidget(measurePage->form()->ColorGridPage);
        start->setEnabled(true);
        ASSERT_TRUE(start->isVisible());
        landed = quits = starts = 0;
        ScriptedPrompts prompts;
        prompts.answers = { QMessageBox::Yes };
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QSet<QString> statusWhileWorking;
        InputDuringThePutBack input(*mainWindow, [&] {
            statusWhileWorking << mainWindow->statusBar()->currentMessage();
            QApplication::setActiveWindow(mainWindow.get());
            QTest::mouseClick(landing, Qt::LeftButton);
            QTest::mouseDClick(start, Qt::LeftButton);
            start->setFocus();
            QTest::keyClick(start, Qt::Key_Space);
            QTest::keyClick(mainWindow.get(), Qt::Key_Q, Qt::ControlModifier);
            QTest::mouseClick(start, Qt::LeftButton);
            // The window manager's close, as its title bar's button sends it.
            mainWindow->windowHandle()->close();
        });
        if (road == Road::Leave) {
            EXPECT_TRUE(profilePage->leaveQuestion()->confirmLeaveDevice());
            EXPECT_EQ(prompts.texts.size(), 1);
            EXPECT_EQ(statusWhileWorking, QSet<QString> { puttingBackLine() });
        } else {
            measurePage->showRunEnd(eRunEnd::Cancelled, true);
        }
        ASSERT_TRUE(input.done) << "no put back was held while the status line said so";
        EXPECT_TRUE(input.waitCursor);
        EXPECT_EQ(input.boxAnswer, int(QMessageBox::Ok));
        EXPECT_FALSE(QApplication::overrideCursor());
        // What Qt would have kept for after the wait is delivered now.
        QCoreApplication::processEvents();
        QTest::qWait(50);
        EXPECT_EQ(landed, 0);
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(starts, 0);
        EXPECT_TRUE(mainWindow->isVisible()) << "the window was closed";
        EXPECT_FALSE(log.added().contains(QLatin1String("DisplayMeasurementModel::onStartMeasure"))) << "a run started";
        if (road == Road::RunEnd) {
            // The cancel's sentence, which tables the monitor has back as the program's records say.
            const QString sentence = measurePage->runEndLabel()->text();
            EXPECT_EQ(sentence, DisplayRunEnd::sentence(eRunEnd::Cancelled, true, controller->monitorBackAfterRun()));
            EXPECT_TRUE(sentence.startsWith(QLatin1String("The measurements were cancelled, and the ")))
                << sentence.toStdString();
            EXPECT_TRUE(measurePage->runEndLabel()->isVisible());
        }
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
        std::printf("[put back] %s: landing %d, quit %d, start %d, box answered %d, wait cursor %d\n",
            road == Road::Leave ? "leave question" : "run end", landed, quits, starts, input.boxAnswer,
            int(input.waitCursor));
    }
    afterTheRun();
}

// The question of a quit, shown as a real box: a termination signal comes once it is open.
class SignalWhileAsked : public MessageBoxPromptService {
public:
    explicit SignalWhileAsked(std::function<void()> quit)
        : m_quit(std::move(quit))
    {
        PromptService::setInstance(this);
    }
    ~SignalWhileAsked() override { PromptService::setInstance(nullptr); }
    int exec(QDialog& dialog) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            texts << box->text();
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            shownAtTheSignal = dialog.isVisible();
            DisplayRunQuit::quitOnSignal(m_quit);
        });
        // Only should the box stay open: the test then fails, but ends.
        QTimer stuckBox;
        stuckBox.setSingleShot(true);
        QObject::connect(&stuckBox, &QTimer::timeout, &dialog, [this, &dialog] {
            stuck = true;
            dialog.done(QMessageBox::Yes);
        });
        stuckBox.start(60000);
        return dialog.exec();
    }
    QStringList texts;
    bool shownAtTheSignal = false;
    bool stuck = false;

private:
    std::function<void()> m_quit;
};

// The program asked to end during the run (Quit, its key from any window and the window's close
// come to the run's quit, as a termination signal does): the quit asks first, and Cancel stays in
// the run; Yes, or a signal, ends the run through its Cancel, and the quit goes on only once the
// engine's thread has put the monitor back, its tables, controls and preset as before the run: while
// the factory tables load, at a step, and during a cancel's own put back, where it asks nothing.
// Ctrl+Q comes to the page without a click first, as no window has the focus without a window
// manager: the page holds the keyboard from its start (the question has it while it is open) and
// lets it go when it goes. A signal while the question is open closes it, and the signal's quit
// goes on, as the display log says.
TEST_F(EditionDDCPageCancelTest, AQuitDuringTheRunEndsItThroughItsCancelAndWaitsForThePutBack)
{
    const QString question = QStringLiteral(
        "The measurements are still running.\nDo you want to cancel them and quit?\n\nYes cancels them as their "
        "Cancel does: the display is put back as it was before the run, which may take a few minutes, and the "
        "program ends then.");
    const QString signalWhileAsked = QStringLiteral(
        "A termination signal came while the quit question was open: the question is closed unanswered, and the "
        "signal ends the program.");
    const QString stays = QStringLiteral("The user stays in the run rather than quit.");
    enum class Quit { Asked, Signal, SignalWhileAsked };
    struct Case {
        const char* what;
        const char* step; // the step label's text at the quit; null: while the factory tables load
        bool cancelFirst; // the user's Cancel first, the quit once its tables go back
        Quit quit;
        bool stayFirst; // the question first answered Cancel
    };
    const Case cases[] = {
        { "Ctrl+Q while the factory tables load", nullptr, false, Quit::Asked, false },
        { "a signal while the factory tables load, on the second preset", nullptr, false, Quit::Signal, false },
        { "Ctrl+Q at the luminance step, Cancel first", "Setting target luminance", false, Quit::Asked, true },
        { "Ctrl+Q during a cancel's put back", "Loading input data tables", true, Quit::Asked, false },
        { "a signal during a cancel's put back", "Setting target luminance", true, Quit::Signal, false },
        { "a signal while the quit question is open at the contrast step", "Setting optimum contrast", false,
            Quit::SignalWhileAsked, false },
    };
    ColorCalibration::ColorCalibrator* engine = ColorCalibration::ColorCalibrator::getInstance();
    // The window's status line, where the program says what it waits for.
    mainWindow->statusBar();
    // The program's Quit with its key, which goes on as the main window's close does.
    auto* quitAction = new QAction(QStringLiteral("Quit"), mainWindow.get());
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction->setShortcutContext(Qt::ApplicationShortcut);
    mainWindow->addAction(quitAction);
    // The quits that went on, and whether the engine was still at the monitor when the program
    // would have ended.
    int quits = 0;
    bool endedUnderTheEngine = false;
    const auto quitNow = [&] {
        ++quits;
        endedUnderTheEngine = engine->isCalibrating();
    };
    int asked = 0;
    QObject::connect(quitAction, &QAction::triggered, [&] {
        ++asked;
        if (DisplayRunQuit::confirm(mainWindow.get()) && DisplayRunQuit::end())
            quitNow();
    });
    // The key where the keyboard goes, with no click before.
    const auto ctrlQ = [this] {
        QWidget* keys = QWidget::keyboardGrabber();
        ASSERT_EQ(keys, page.get()) << "the page does not hold the keyboard";
        QTest::keyClick(keys, Qt::Key_Q, Qt::ControlModifier);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayProfileOptionsInfo::setCalibrationPreset(
            std::string(c.what).find("second preset") != std::string::npos ? 2 : 1);
        const ShownMonitor before = userControls();
        ASSERT_TRUE(before.pipeline);
        ends.clear();
        actions.clear();
        quits = asked = 0;
        endedUnderTheEngine = false;
        DisplayRunEnd::reset();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        page->startDDC();
        ASSERT_TRUE(pumpUntil(
            [&] {
                QCoreApplication::processEvents();
                if (!ends.empty() || !actions.empty())
                    return true;
                if (!c.step)
                    return page->statusLabel()->text() == factoryLine();
                return !page->stepLabel()->isHidden() && page->stepLabel()->text().contains(QLatin1String(c.step));
            },
            300000))
            << "the phase was not reached";
        ASSERT_TRUE(ends.empty() && actions.empty()) << "the run ended before the phase";
        ASSERT_TRUE(engine->isCalibrating());
        // Every put back waits at its gate, its tables sent back, until the status line has said what
        // the program waits for; with the user's Cancel first, the quit comes while it waits there.
        PutBackGate gate(*mainWindow);
        if (c.cancelFirst) {
            QTest::mouseClick(page->cancelButton(), Qt::LeftButton);
            ASSERT_TRUE(page->isCancelling());
            // Once the earlier tables went out again (each one the monitor holds already is not
            // sent, so no table need go and tick the bar).
            ASSERT_TRUE(pumpUntil(
                [&] {
                    QCoreApplication::processEvents();
                    return gate.held() || !actions.empty();
                },
                120000));
            ASSERT_TRUE(actions.empty()) << "the put back was over before the quit";
        }
        ScriptedPrompts prompts;
        if (c.stayFirst) {
            prompts.answers = { QMessageBox::Cancel };
            ctrlQ();
            if (HasFatalFailure())
                return;
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(quits, 0);
            ASSERT_EQ(prompts.texts, QStringList { question });
            EXPECT_EQ(prompts.defaults.front(), QMessageBox::Cancel);
            EXPECT_EQ(prompts.grabbers, QList<QWidget*> { nullptr }) << "the question had no keyboard";
            EXPECT_TRUE(log.added().contains(stays));
            // The run goes on as it was, the keyboard back on its page.
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            EXPECT_TRUE(page->isVisible());
            EXPECT_FALSE(page->isCancelling());
            EXPECT_TRUE(engine->isCalibrating());
            EXPECT_EQ(QWidget::keyboardGrabber(), page.get());
            prompts.texts.clear();
            prompts.defaults.clear();
            prompts.grabbers.clear();
            asked = 0;
        }
        // The status line while the engine puts the monitor back (a question open before says nothing).
        gate.watch([&] { return engine->isCalibrating() && page->isCancelling(); });
        if (c.quit == Quit::Asked) {
            prompts.answers = { QMessageBox::Yes };
            ctrlQ();
            if (HasFatalFailure())
                return;
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(prompts.texts, c.cancelFirst ? QStringList {} : QStringList { question });
            EXPECT_EQ(quits, 1) << "the quit did not go on once the run had ended";
        } else if (c.quit == Quit::Signal) {
            DisplayRunQuit::quitOnSignal(quitNow);
            EXPECT_TRUE(prompts.texts.isEmpty());
        } else {
            SignalWhileAsked realBox(quitNow);
            ctrlQ();
            if (HasFatalFailure())
                return;
            EXPECT_EQ(realBox.texts, QStringList { question });
            EXPECT_TRUE(realBox.shownAtTheSignal);
            EXPECT_FALSE(realBox.stuck) << "the question stayed open";
            // The box is gone before the put back begins; the user's quit does not go on.
            EXPECT_FALSE(page->isCancelling());
            EXPECT_EQ(quits, 0);
        }
        if (c.quit != Quit::Asked) {
            ASSERT_TRUE(pumpUntil(
                [&] {
                    QCoreApplication::processEvents();
                    return quits > 0;
                },
                120000));
        }
        gate.stopWatching();
        EXPECT_FALSE(gate.stuck) << "the put back was held, and the status line never said so";
        EXPECT_TRUE(gate.held()) << "the quit's cancel did not put the monitor back";
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(endedUnderTheEngine) << "the program would have ended under the engine's thread";
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the page kept the keyboard";
        EXPECT_EQ(actions, std::vector<int>({ int(ePageActionPrevious) }));
        EXPECT_TRUE(ends.empty());
        EXPECT_EQ(gate.statusWhileWorking, QSet<QString> { puttingBackLine() });
        EXPECT_TRUE(mainWindow->statusBar()->currentMessage().isEmpty());
        const QString added = log.added();
        EXPECT_EQ(added.contains(signalWhileAsked), c.quit == Quit::SignalWhileAsked) << added.toStdString();
        EXPECT_EQ(added.contains(stays), c.stayFirst) << added.toStdString();
        // As the Measurement page ends the run: the engine put the monitor back and said what it put
        // back (on a first run the factory tables, of which the program has no record).
        const bool restored = controller->putBackMonitorAfterRun();
        EXPECT_TRUE(restored);
        const eRunEnd why = DisplayRunEnd::take(false);
        EXPECT_EQ(why, eRunEnd::Cancelled);
        const QString sentence = DisplayRunEnd::sentence(why, restored, controller->monitorBackAfterRun());
        EXPECT_EQ(sentence,
            QStringLiteral("The measurements were cancelled, and the monitor has its factory tables back, the ones it "
                           "was delivered with (this program has no record of other tables in it)."));
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
        const ShownMonitor shown = afterTheRun();
        expectSameMonitor(shown, before);
        std::printf("[quit] %s: vcp:10 %s, vcp:12 %s (before %s, %s); %s\n", c.what, control(shown, "vcp:10").c_str(),
            control(shown, "vcp:12").c_str(), control(before, "vcp:10").c_str(), control(before, "vcp:12").c_str(),
            qPrintable(sentence));
    }
}

// A termination signal while the monitor is put back after the run (as the Measurement page ends
// it): the program's quit waits for the put back, and comes once the page has heard it, the
// monitor as it was before the run.
TEST_F(EditionDDCPageCancelTest, ASignalWhileTheMonitorIsPutBackQuitsOnceItIsBack)
{
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    ColorCalibration::ColorCalibrator* engine = ColorCalibration::ColorCalibrator::getInstance();
    const ShownMonitor before = userControls();
    finishedRun();
    if (HasFatalFailure())
        return;
    controller->closeCurrentDisplay();
    int quits = 0;
    bool quitUnderTheEngine = false;
    int quitsDuringTheWait = -1;
    InputDuringThePutBack signal(*mainWindow, [&] {
        DisplayRunQuit::quitOnSignal([&] {
            ++quits;
            quitUnderTheEngine = engine->isCalibrating();
        });
        quitsDuringTheWait = quits;
    });
    EXPECT_TRUE(controller->putBackMonitorAfterRun());
    ASSERT_TRUE(signal.done) << "no put back was held while the status line said so";
    EXPECT_EQ(quitsDuringTheWait, 0);
    // Not before the caller has heard the put back's end.
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(pumpUntil(
        [&] {
            QCoreApplication::processEvents();
            return quits > 0;
        },
        5000));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(quitUnderTheEngine);
    expectSameMonitor(afterTheRun(), before);
}

} // namespace
