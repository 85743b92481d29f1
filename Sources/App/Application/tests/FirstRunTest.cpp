// A new user's first run with the simulation on: the real program (program_main) on a fresh home,
// every step reached by clicking the real buttons, up to the display profiling's Measurement step.
// The program's singletons live for the process, so the program is started once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "ColorToolsLogger.h"
#include "Customization.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DeviceController.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayMeasurementView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileWrapper.h"
#include "DisplaySelector.h"
#include "DisplayWorkflowModel.h"
#include "FileChoiceService.h"
#include "MainFrame.h"
#include "PathUtilities.h"
#include "ProgramMain.h"
#include "ProgramRun.h"
#include "PromptService.h"
#include "ReflectionContainerWidget.h"
#include "SingleDisplayMeasurement.h"
#include "StepPages.h"
#include "SyntheticDisplay.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "XYZColorValue.h"
#include "iPhotoButton.h"
#include "ui_DisplayMeasurementForm.h"
#include "ui_MainFrameForm.h"

namespace {

using ProgramRun::click;
using ProgramRun::FreshHome;
using ProgramRun::RecordingPrompts;
using ProgramRun::waitFor;

QString artifact(const char* name)
{
    return ProgramRun::artifactPath(QStringLiteral("first-run"), QString::fromLatin1(name));
}

void savePicture(MainFrame& window, const char* name)
{
    ProgramRun::savePicture(window, artifact(name));
}

// The page shown in the window's centre for the Measurement step of display profiling.
DisplayMeasurementView* measurementPage(MainFrame& window)
{
    return qobject_cast<DisplayMeasurementView*>(window.ui._scrollArea->widget());
}

void stepToTheMeasurementPage(MainFrame& window, RecordingPrompts& prompts);

void walkToTheMeasurementStep(MainFrame& window, RecordingPrompts& prompts)
{
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    // The colorimeter, the default display instrument of a fresh home, is on the bus and ready.
    ZevrinDevice::DeviceController* colorimeter = ZevrinDevice::DeviceController::controllerForDevice("lm3");
    ASSERT_NE(colorimeter, nullptr);
    EXPECT_TRUE(waitFor([colorimeter] { return colorimeter->calibrationStatus() == 1; }))
        << "the simulated colorimeter is not on the bus";
    savePicture(window, "landing.png");

    click(window.ui._displayProfilingButton);
    stepToTheMeasurementPage(window, prompts);
}

void stepToTheMeasurementPage(MainFrame& window, RecordingPrompts& prompts)
{
    ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
    ASSERT_NE(window.currentStep(), eStepLandingsPage) << "the display workflow did not open";

    // Through the steps before the Measurement step as the step bar offers them.
    QStringList passed;
    for (int steps = 0; steps < 6 && !measurementPage(window); ++steps) {
        const eWorkflowStep before = window.currentStep();
        passed << QString::number(int(before));
        click(window.ui._nextButton);
        ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
        ASSERT_NE(window.currentStep(), before) << "step " << int(before) << " refused to go on";
    }
    ASSERT_NE(measurementPage(window), nullptr) << "steps passed: " << passed.join(',').toStdString();
}

void checkTheMeasurementStep(MainFrame& window)
{
    DisplayMeasurementView* page = measurementPage(window);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(DisplaySelector::getInstance()->currentIndex, 0);
    const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    EXPECT_EQ(options->displayId(), 0);
    EXPECT_EQ(options->displayName, QStringLiteral("Ordvane OA2512"));
    EXPECT_EQ(options->displayManufacturerId, QStringLiteral("ODV"));
    EXPECT_EQ(options->displaySerialNumber, QStringLiteral("SIM2512001"));
    Customization* edition = Customization::getInstance();
    EXPECT_EQ(edition->getSelectedDisplaySerialNumber(), QStringLiteral("SIM2512001"));
    EXPECT_NE(edition->getDisplayController(nullptr), nullptr);

    // The simulated monitor answers the connection check: the colour grid, ready to start.
    Ui::DisplayMeasurementForm* form = page->form();
    EXPECT_TRUE(waitFor([form] {
        return form->colorGridStackWidget->currentWidget() == form->ColorGridPage
            && form->btnStartMeasurement->isEnabled();
    })) << "the page shows "
        << form->colorGridStackWidget->currentWidget()->objectName().toStdString();
    EXPECT_TRUE(page->isDisplayConnected());
    EXPECT_EQ(form->btnStartMeasurement->text(), QStringLiteral("Start Measurement"));
    // The instrument panel shows the simulated colorimeter ready.
    const QList<QLabel*> titles = page->findChildren<QLabel*>(QStringLiteral("lblTitle"));
    const bool ready = waitFor([&titles] {
        for (QLabel* title : titles)
            if (title->isVisible() && title->text() == QStringLiteral("Device ready"))
                return true;
        return false;
    });
    EXPECT_TRUE(ready) << "no instrument panel says the colorimeter is ready";
    // The colorimeter's panel shows the instrument at the display and offers no measuring of its own.
    auto* panel = qobject_cast<LM3DisplayMeasurement*>(page->measurementWidget());
    ASSERT_NE(panel, nullptr);
    for (const char* hidden :
        { "measureButton", "keepMeasurementButton", "saveButton", "cancelMeasurementButton", "whitePatchButton" })
        EXPECT_FALSE(panel->findChild<QWidget*>(QLatin1String(hidden))->isVisible()) << hidden;
    auto* picture = panel->findChild<ReflectionContainerWidget*>(QStringLiteral("secondDisplayMeasureReflWidget"));
    ASSERT_NE(picture, nullptr);
    auto* pictureLabel = qobject_cast<QLabel*>(picture->widget());
    ASSERT_NE(pictureLabel, nullptr);
    EXPECT_TRUE(waitFor([pictureLabel] { return !pictureLabel->pixmap(Qt::ReturnByValue).isNull(); }))
        << ":/deviceimages/DevicePage_sm.png";
    // As the user scrolls to it: the start button beside the colour grid.
    window.ui._scrollArea->ensureWidgetVisible(form->btnStartMeasurement);
    savePicture(window, "measurement-step.png");

    // What the display pages read was there on the fresh home: the display-technology list is
    // written, no page missed a file or one of the edition's hooks.
    const QStringList files = QDir(PathUtilities::applicationSupportFolder()).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("displayTechTypes.xml"))) << files.join(' ').toStdString();
    for (const char* log : { "TonemillLogger.txt", "TonemillDisplayLogger.txt" }) {
        QFile file(PathUtilities::logFolder() + QString::fromLatin1(log));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log;
        const QByteArray text = file.readAll();
        for (const char* complaint : { "Failed to parse xml file", "is not available", "Error parsing xml" })
            EXPECT_FALSE(text.contains(complaint)) << log << ": " << text.toStdString();
    }
}

// Hands out one chosen path for every open and save.
class ChosenFile : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    QString path;
};

// The engine's targets of one kind, measured on the synthetic display.
QList<ZVCT::Patch> measuredTargets(ZVDisplayProfileObjectRef object, bool grid)
{
    QList<ZVCT::Patch> patches;
    if (!DisplayProfileWrapper::getTargetPreview(object, grid, patches))
        return {};
    for (ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* rgb = nullptr;
        if (!patch.targetColor(kZVColorSpaceRGB, rgb))
            return {};
        const QVector<double>& c = rgb->coordinates();
        const QVector<double> xyz = syntheticDisplayXyz(c[0], c[1], c[2]);
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
    }
    return patches;
}

// In the advanced mode's display profiling, a measurement file loaded in the Measurement step, the
// workflow saved with Save Workflow and opened back after the records were changed: both records
// come back as they were saved.
void keepTheWorkflowInAFile(MainFrame& window, RecordingPrompts& prompts)
{
    click(window.homeButton());
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    // The side panel takes no new page while it slides.
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    ASSERT_TRUE(waitFor([panel] { return !panel->isSliding(); }));
    auto* advanced = window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton"));
    click(advanced);
    ASSERT_FALSE(WorkflowSettings::instance()->useEasyMode());
    // The advanced selector slides in beside the landing page; its display section may be closed.
    auto* section = window.findChild<QAbstractButton*>(QStringLiteral("displayWidgetButton"));
    auto* profiling = window.findChild<QAbstractButton*>(QStringLiteral("btnDisplayProfiling"));
    ASSERT_TRUE(section && profiling);
    ASSERT_TRUE(waitFor([section] { return section->isVisible(); })) << "no advanced workflow selector";
    if (!profiling->isVisible())
        click(section);
    ASSERT_TRUE(waitFor([profiling, panel] { return profiling->isVisible() && !panel->isSliding(); }));
    savePicture(window, "advanced-selector.png");
    click(profiling);
    stepToTheMeasurementPage(window, prompts);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 1);

    DisplayMeasurementView* page = measurementPage(window);
    ASSERT_NE(page, nullptr);
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    DisplayMeasurementInfo* record = page->model()->measurement();
    ASSERT_NE(record, nullptr);

    // The file an earlier run of this display saved.
    static QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString measurements = folder.filePath(QStringLiteral("Office run.dmxf"));
    {
        ZVDisplayProfileObjectRef object = options->updateProfileObject(1);
        ASSERT_NE(object, nullptr);
        DisplayMeasurementInfo run;
        run.setMeasurements(0, measuredTargets(object, false));
        run.setMeasurements(1, measuredTargets(object, true));
        ASSERT_FALSE(run.measurements(0).isEmpty());
        ASSERT_FALSE(run.measurements(1).isEmpty());
        options->luminance = 140;
        Cxf3DisplayMeasurementFile writer(ZVCT::ColorToolsLogger::getStream(0));
        ASSERT_TRUE(writer.saveDisplayMeasurements(*options, run, measurements, true));
        run.clearPatchLists();
        options->luminance = 120;
    }
    page->onLoadInDisplayMeasurementPage(measurements);
    EXPECT_EQ(options->settingsName(), QStringLiteral("Office run"));
    EXPECT_EQ(options->luminance, 140.0);
    ASSERT_TRUE(record->hasCompleteMeasurements(0));
    ASSERT_TRUE(record->hasCompleteMeasurements(1));
    const int primaries = record->measurements(0).size();
    const int grid = record->measurements(1).size();

    ChosenFile files;
    files.path = folder.filePath(QStringLiteral("Office Monitor.dwxf"));
    FileChoiceService::setInstance(&files);
    click(window.saveWorkflowButton());
    ASSERT_TRUE(QFileInfo::exists(files.path));

    // The user changes both records, then opens the saved workflow.
    options->luminance = 90;
    options->gamma = 1.8;
    record->clearPatchLists();
    options->releaseProfileObject();
    DisplayWorkflowModel* model = window.displayWorkflowModel();
    ASSERT_NE(model, nullptr);
    QStringList order;
    QObject::connect(model, &DisplayWorkflowModel::sgUpdateIndependentTitleString, page,
        [&order](const QString& title) { order << title; });
    QObject::connect(model, &DisplayWorkflowModel::sgWorkflowDropped, page, [&order] { order << "dropped"; });
    click(window.loadWorkflowButton());
    FileChoiceService::setInstance(nullptr);
    EXPECT_EQ(order, QStringList({ QStringLiteral("Office Monitor"), QStringLiteral("dropped") }));
    EXPECT_EQ(options->settingsName(), QStringLiteral("Office Monitor"));
    EXPECT_EQ(options->luminance, 140.0);
    EXPECT_EQ(options->gamma, 2.2);
    EXPECT_EQ(record->measurements(0).size(), primaries);
    EXPECT_EQ(record->measurements(1).size(), grid);
    EXPECT_TRUE(record->hasCompleteMeasurements(1));
    EXPECT_NE(options->profileObject(), nullptr) << "the engine object is rebuilt from the measurements";
    savePicture(window, "workflow-opened.png");
}

TEST(FirstRun, ANewUserReachesTheMeasurementStep)
{
    FreshHome home;
    ASSERT_TRUE(home.isValid());
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);

    bool shown = false;
    ProgramHooks hooks;
    // No update feed is asked.
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        walkToTheMeasurementStep(window, prompts);
        if (!::testing::Test::HasFatalFailure())
            checkTheMeasurementStep(window);
        if (!::testing::Test::HasFatalFailure())
            keepTheWorkflowInAFile(window, prompts);
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
}

} // namespace
