// The first chart of each new printer workflow in the main window, and the chart of a Basic
// workflow loaded from its file, with the simulated instruments of the in-process hub plugged: in
// a process of its own, as the instrument controllers live for the whole run.
#include <poll.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DeviceCenter.h"
#include "EasyModePrinterSelectView.h"
#include "FileChoiceService.h"
#include "Instruments/InstrumentClient.h"
#include "LabColorValue.h"
#include "MainFrameFixture.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementModel.h"
#include "OneFile.h"
#include "PaperFormats.h"
#include "PatchSetModel.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartView.h"
#include "WorkflowButton.h"
#include "WorkflowView.h"
#include "ZevrinDevice/ZevrinDevice.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"
#include "ui_TestChartForm.h"

namespace {

// Passes of the hub's run loop until nothing arrives for a few passes.
void pump()
{
    ZevrinDevice::DeviceCenter::defaultCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    int quiet = 0;
    for (int i = 0; i < 1000 && quiet < 5; ++i) {
        const int delivered = ZVDeviceCenterRunLoopOnce(center);
        quiet = delivered > 0 ? 0 : quiet + 1;
        if (delivered == 0) {
            pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center), POLLIN, 0 };
            poll(&p, 1, 1);
        }
    }
    QCoreApplication::processEvents();
}

// The L* each patch was measured at, -1 for a patch without a reading.
QList<double> readingsOf(const TestChartInfo& chart)
{
    QList<double> readings;
    for (const ZVCT::Patch& patch : chart.patches()) {
        double L = -1;
        for (const ZVCT::MeasuredColorValue* measured : patch.measuredColors()) {
            ZVCT::ColorValue* lab = nullptr;
            if (measured && measured->colorValue(kZVColorSpaceLab, lab) && lab)
                L = lab->coordinates().value(0);
        }
        readings << L;
    }
    return readings;
}

// The profile settings a workflow file holds, as one line; the name only when asked.
std::string settingsOf(const ProfileSettingsInfo& settings, bool withName = true)
{
    const ZVCT::LabColorValue& white = settings.profileWhitePoint();
    return QStringLiteral("saturation %1, contrast %2, smoothness %3, neutral grey %4, perceptual %5, adaptation %6, "
                          "white point %7 (%8 %9 %10), black width %11, table %12, bits %13%14")
        .arg(settings.saturation())
        .arg(settings.contrast())
        .arg(settings.smoothness())
        .arg(settings.neutralizeGray())
        .arg(settings.perceptualType())
        .arg(settings.chromaticAdaptation())
        .arg(settings.profileWhitePointType())
        .arg(white.L())
        .arg(white.a())
        .arg(white.b())
        .arg(settings.blackWidth())
        .arg(settings.tableType())
        .arg(settings.bitDepth())
        .arg(withName ? QStringLiteral(", name ") + settings.profileFilename() : QString())
        .toStdString();
}

class FirstChartTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
        openWindow();
    }
    void openWindow()
    {
        window = std::make_unique<MainFrame>(&factory, &displayModels.factory, nullptr);
        window->show();
        pump();
    }
    // A new start of the program, as far as the window goes.
    void openWindowAgain()
    {
        window.reset();
        pump();
        openWindow();
    }
    void TearDown() override
    {
        unplugAll();
        window.reset();
        pump();
        delete factory.getMeasurementModel();
        MainFrameTest::TearDown();
    }
    void plug(const char* family, const std::string& path)
    {
        auto client = Instruments::InstrumentClient::create(family, path);
        ASSERT_NE(client, nullptr) << family;
        if (std::string(family) == "Railvo")
            client->instrument().setAttribute("HardwareRevision", Instruments::SimValue::ofText("E"));
        client->instrument().plug();
        clients.push_back(std::move(client));
        pump();
    }
    void unplugAll()
    {
        clients.clear();
        pump();
    }
    EasyModePrinterSelectView* basicPage() const
    {
        return qobject_cast<EasyModePrinterSelectView*>(window->stepPage(QStringLiteral("EasyModePrinterSelectView")));
    }

    ModelFactory factory { &wrapper, nullptr };
    TestDisplayModels displayModels;
    std::unique_ptr<MainFrame> window;
    std::vector<std::unique_ptr<Instruments::InstrumentClient>> clients;
};

// Each new printer workflow starts from its own first chart, whichever instruments are plugged and
// whichever workflow came before in the start: the patch set's default of 2033 for profiling and
// OBC, 28 steps a channel for linearization, and Basic's sizes, Medium first, in Basic only. Before,
// Basic's page took every plugged instrument as each workflow started and made every chart Basic's
// 800 patches (a linearization 800 steps).
TEST_F(FirstChartTest, EveryPrinterWorkflowStartsFromItsOwnChart)
{
    struct Before {
        const char* name;
        int type; // 0: none, the first workflow of the start
        int sizeIndex; // Basic's size the user chose, -1: none
    };
    const Before befores[] = { { "first of the start", 0, -1 }, { "Basic at Large", 5, 2 }, { "Basic at Small", 5, 0 },
        { "profiling", 6, -1 }, { "OBC", 8, -1 }, { "linearization", 9, -1 } };
    struct Plugged {
        const char* name;
        std::vector<const char*> families;
    };
    const Plugged pluggeds[] = { { "nothing", {} }, { "hand-held", { "Spectrel" } }, { "table", { "Railvo" } },
        { "reader", { "Sheetra" } }, { "table and hand-held", { "Railvo", "Spectrel" } } };
    struct Road {
        const char* name;
        int type;
        int patches; // the chart's patches; for linearization its steps a channel
        QString title; // for linearization a ramp of each of the four inks and the paper white
    };
    const Road roads[] = { { "profiling", 6, 2033, QStringLiteral("Chart 2033 Patches") },
        { "OBC", 8, 2033, QStringLiteral("Chart 2033 Patches") },
        { "linearization", 9, 28, QStringLiteral("Chart 113 Patches") },
        { "Basic", 5, 800, QStringLiteral("Chart 800 Patches") } };
    PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel;
    TestChartInfo* chart = factory.testChartInfo();
    ASSERT_NE(patchSets, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(basicPage(), nullptr);
    int n = 0;
    for (const Plugged& plugged : pluggeds) {
        SCOPED_TRACE(plugged.name);
        for (const char* family : plugged.families)
            plug(family, std::string("/sim/first-chart/") + family + std::to_string(n++));
        for (const Before& before : befores) {
            SCOPED_TRACE(before.name);
            for (const Road& road : roads) {
                SCOPED_TRACE(road.name);
                if (before.type != 0) {
                    window->startWorkflow(eWorkflowType(before.type), 1);
                    pump();
                    if (before.sizeIndex >= 0) {
                        EasyModePrinterSelectView* basic = basicPage();
                        ASSERT_TRUE(basic->isVisible()) << "Basic starts on its printer page";
                        basic->form()->_testChartSizeComboBox->setCurrentIndex(before.sizeIndex);
                        ASSERT_EQ(basic->testChartSizeIndex(), before.sizeIndex);
                        ASSERT_NE(patchSets->numberOfPatches(), 800);
                    }
                }
                window->startWorkflow(eWorkflowType(road.type), 1);
                pump();
                ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), road.type);
                // What the Patch Set step shows: the count (a linearization's steps a channel) and the title.
                const int count = road.type == 9 ? chart->numLinearSteps() : patchSets->numberOfPatches();
                EXPECT_EQ(QStringLiteral("%1, %2").arg(count).arg(chart->titleString()).toStdString(),
                    QStringLiteral("%1, %2").arg(road.patches).arg(road.title).toStdString());
                if (road.type == 5) {
                    EXPECT_EQ(basicPage()->testChartSizeIndex(), 1);
                    EXPECT_EQ(basicPage()->form()->_testChartSizeComboBox->currentIndex(), 1);
                }
            }
        }
        unplugAll();
    }
}

// A Basic chart measured at Large and saved as a workflow file comes back as it was saved,
// whatever size Basic's page last had: a new Basic workflow at Medium, a new start of the program
// at its landing page, or a new start whose first workflow is Basic at Medium. Through the loaded
// workflow's steps and back on its printer page the chart keeps its size, its patches and its
// readings, the size box shows Large and nothing is asked.
TEST_F(FirstChartTest, ABasicWorkflowLoadedKeepsItsChartSizeAndReadings)
{
    plug("Spectrel", "/sim/basic-load/Spectrel");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Basic at Large.pwxf"));
    OneFile files;
    files.answer = file;
    window->startWorkflow(eWorkflowType(5), 1);
    pump();
    ASSERT_NE(basicPage(), nullptr);
    ASSERT_TRUE(basicPage()->isVisible()) << "Basic starts on its printer page";
    basicPage()->form()->_testChartSizeComboBox->setCurrentIndex(2);
    TestChartInfo* chart = factory.testChartInfo();
    ASSERT_NE(chart, nullptr);
    const int large = chart->patchCount();
    ASSERT_EQ(WorkflowPages::instance().patchSetModel->numberOfPatches(), large);
    ASSERT_GT(large, 800);
    int n = 0;
    for (ZVCT::Patch& patch : chart->patches())
        patch.addMeasuredColor(
            eIlluminationM0, new ZVCT::LabColorValue(10 + n++ % 80, 2, -3, kZVIlluminantD50, kZVObserver2Degree));
    chart->updateSelectedMeasurementCondition();
    const QList<double> readings = readingsOf(*chart);
    window->onSaveWorkFlowButtonClicked();
    ASSERT_TRUE(QFileInfo::exists(file));

    enum class Before { NewBasicAtMedium, NewStart, NewStartBasicAtMedium };
    const struct {
        const char* name;
        Before before;
    } roads[] = { { "a new Basic workflow at Medium", Before::NewBasicAtMedium },
        { "a new start at its landing page", Before::NewStart },
        { "a new start, Basic at Medium first", Before::NewStartBasicAtMedium } };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        if (road.before != Before::NewBasicAtMedium) {
            openWindowAgain();
        }
        if (road.before != Before::NewStart) {
            window->startWorkflow(eWorkflowType(5), 1);
            pump();
            ASSERT_EQ(basicPage()->testChartSizeIndex(), 1);
            ASSERT_EQ(factory.testChartInfo()->patchCount(), 800);
        }
        // Were a question asked, Yes would drop the readings.
        QStringList asked;
        QMessageBox::StandardButton answer = QMessageBox::Yes;
        ScriptedDialogs dialogs([&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                asked << box->text();
            return int(answer);
        });
        window->menuAction(QStringLiteral("actionLoadWorkflow"))->trigger();
        pump();
        ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 5);
        EXPECT_EQ(window->currentStep(), eStepEasyModePrinterSelect) << "the step the file was saved at";
        const struct {
            const char* name;
            eWorkflowStep step;
        } steps[] = { { "loaded", eStepUnknown }, { "Measurement", eStepMeasurement }, { "Profile", eStepIccProfile },
            { "back on the printer page", eStepEasyModePrinterSelect } };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.step != eStepUnknown) {
                window->onWorkflowButtonPressed(step.step);
                pump();
                EXPECT_EQ(window->currentStep(), step.step);
            }
            chart = factory.testChartInfo();
            EXPECT_EQ(chart->patchCount(), large);
            EXPECT_EQ(WorkflowPages::instance().patchSetModel->numberOfPatches(), large);
            EXPECT_TRUE(readingsOf(*chart) == readings) << "the readings of the file were dropped";
            EXPECT_EQ(basicPage()->testChartSizeIndex(), 2);
            EXPECT_EQ(basicPage()->form()->_testChartSizeComboBox->currentIndex(), 2);
            EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
        }
        // The page knows its chart is Large: Medium would make a new chart, so it asks, and Cancel
        // keeps the chart.
        ASSERT_TRUE(basicPage()->isVisible());
        answer = QMessageBox::Cancel;
        basicPage()->form()->_testChartSizeComboBox->setCurrentIndex(1);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().startsWith(QStringLiteral("A new chart is made for this change")))
            << asked.first().toStdString();
        EXPECT_EQ(basicPage()->form()->_testChartSizeComboBox->currentIndex(), 2);
        EXPECT_EQ(factory.testChartInfo()->patchCount(), large);
        EXPECT_TRUE(readingsOf(*factory.testChartInfo()) == readings);
    }
}

// A printer workflow saved with profile settings of its own comes back with them, Basic's (the
// profile name its Profile page lets the user type, and what else the file holds), the advanced
// profiling workflow's and OBC's: loaded after a new workflow of its type at its defaults, at a new start's
// landing page, or at a new start whose first workflow is of its type. Through the loaded
// workflow's steps the settings stay the file's, and a new workflow of its type after the load
// starts from its own defaults again. Before, loading Basic set the settings to their defaults, and
// every load replaced the file's profile name by one proposed for the chart.
TEST_F(FirstChartTest, APrinterWorkflowLoadedKeepsItsProfileSettings)
{
    plug("Spectrel", "/sim/settings-load/Spectrel");
    struct Workflow {
        const char* name;
        int type;
        eWorkflowStep savedAt;
        std::vector<eWorkflowStep> steps;
    };
    const Workflow workflows[] = {
        { "Basic", 5, eStepEasyModePrinterSelect,
            { eStepMeasurement, eStepIccProfile, eStepEasyModePrinterSelect } },
        { "advanced profiling", 6, eStepPatchSet,
            { eStepTestChart, eStepMeasurement, eStepProfileSettings, eStepIccProfile, eStepPatchSet } },
        { "OBC", 8, eStepPatchSet, { eStepTestChart, eStepMeasurement, eStepIccProfile, eStepPatchSet } },
    };
    for (const Workflow& workflow : workflows) {
        SCOPED_TRACE(workflow.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        OneFile files;
        files.answer = folder.filePath(QStringLiteral("Own settings.pwxf"));
        window->startWorkflow(eWorkflowType(workflow.type), 1);
        pump();
        ProfileSettingsInfo* settings = factory.profileSettingsInfo();
        const std::string defaults = settingsOf(*settings, false);
        settings->setProfileFilename(QStringLiteral("Gallery Matte.icc"));
        settings->setSaturation(70);
        settings->setContrast(35);
        settings->setSmoothness(65);
        settings->setNeutralizeGray(40);
        settings->setPerceptualType(1);
        settings->setChromaticAdaptation(1);
        settings->setProfileWhitePointType(1);
        settings->setProfileWhitePoint(ZVCT::LabColorValue(96, 1, -4, kZVIlluminantD50, kZVObserver2Degree));
        settings->setBlackWidth(60);
        window->onSaveWorkFlowButtonClicked();
        ASSERT_TRUE(QFileInfo::exists(files.answer));
        const std::string saved = settingsOf(*settings);
        ASSERT_NE(settingsOf(*settings, false), defaults);

        enum class Before { NewAtDefaults, NewStart, NewStartAtDefaults };
        const struct {
            const char* name;
            Before before;
        } roads[] = { { "a new workflow of its type at its defaults", Before::NewAtDefaults },
            { "a new start at its landing page", Before::NewStart },
            { "a new start, its type at its defaults first", Before::NewStartAtDefaults } };
        for (const auto& road : roads) {
            SCOPED_TRACE(road.name);
            if (road.before != Before::NewAtDefaults) {
                openWindowAgain();
            }
            if (road.before != Before::NewStart) {
                window->startWorkflow(eWorkflowType(workflow.type), 1);
                pump();
                ASSERT_EQ(settingsOf(*settings, false), defaults);
            }
            QStringList asked;
            ScriptedDialogs dialogs([&](QDialog& dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                    asked << box->text();
                return int(QMessageBox::Cancel);
            });
            window->menuAction(QStringLiteral("actionLoadWorkflow"))->trigger();
            pump();
            ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), workflow.type);
            EXPECT_EQ(window->currentStep(), workflow.savedAt);
            EXPECT_EQ(settingsOf(*settings), saved) << "loaded";
            for (eWorkflowStep step : workflow.steps) {
                SCOPED_TRACE(int(step));
                window->onWorkflowButtonPressed(step);
                pump();
                EXPECT_EQ(window->currentStep(), step);
                EXPECT_EQ(settingsOf(*settings), saved);
            }
            EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
        }
        // A new workflow starts from its own defaults, whatever was loaded before it.
        ScriptedDialogs leave([](QDialog&) { return int(QMessageBox::Yes); });
        window->startWorkflow(eWorkflowType(workflow.type), 1);
        pump();
        EXPECT_EQ(settingsOf(*settings, false), defaults) << "a new workflow after the load";
        EXPECT_NE(settings->profileFilename(), QStringLiteral("Gallery Matte.icc"));
    }
}

// The Test Chart step's page set through its own controls to the instrument, on A4 landscape.
void layOutOnA4Landscape(TestChartView& page, MeasurementDevice kind)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on_deviceTypeComboBox_activated",
        Q_ARG(QString, allMeasurementDeviceNames().value(kind))));
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on_paperFormatComboBox_activated",
        Q_ARG(QString, paperFormatNames(page.model()->dimensionUnit() != 0).value(2))));
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on__landscapeButton_clicked"));
}

// A profiling chart laid out for the scanning table on A4 landscape, RGB and CMYK, with the table
// and the hand-held plugged, comes back from its workflow file in the layout it was saved in:
// orientation, pages, rows and columns, through a new start.
TEST_F(FirstChartTest, AWorkflowLoadedKeepsItsChartLayout)
{
    plug("Railvo", "/sim/layout-load/Railvo");
    plug("Spectrel", "/sim/layout-load/Spectrel");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        int space;
    } spaces[] = { { "RGB", 0 }, { "CMYK", 1 } };
    for (const auto& space : spaces) {
        SCOPED_TRACE(space.name);
        OneFile files;
        files.answer = folder.filePath(QStringLiteral("layout-%1.pwxf").arg(QLatin1String(space.name)));
        ScriptedDialogs yes([](QDialog&) { return int(QMessageBox::Yes); });
        window->startWorkflow(eWorkflowType(6), space.space);
        pump();
        window->onWorkflowButtonPressed(eStepTestChart);
        pump();
        auto* page = window->findChild<TestChartView*>();
        ASSERT_NE(page, nullptr);
        ASSERT_NO_FATAL_FAILURE(layOutOnA4Landscape(*page, MeasurementDeviceRailvo));
        pump();
        TestChartInfo* chart = factory.testChartInfo();
        const auto layout = [&] {
            TestChartInfo* c = factory.testChartInfo();
            return QStringLiteral("device %1, %2 pages of %3 x %4, orientation %5, %6 x %7 cm, %8 patches")
                .arg(c->measurementDevice())
                .arg(c->numberPatchPages())
                .arg(c->numberPatchRows())
                .arg(c->numberPatchColumns())
                .arg(c->paperOrientation())
                .arg(c->pageWidthCm())
                .arg(c->pageHeightCm())
                .arg(c->patches().size())
                .toStdString();
        };
        const std::string saved = layout();
        std::cout << space.name << " saved: " << saved << std::endl;
        ASSERT_EQ(chart->paperOrientation(), 1);
        window->onSaveWorkFlowButtonClicked();
        ASSERT_TRUE(QFileInfo::exists(files.answer));
        openWindowAgain();
        window->menuAction(QStringLiteral("actionLoadWorkflow"))->trigger();
        pump();
        for (eWorkflowStep step : { eStepUnknown, eStepTestChart, eStepMeasurement, eStepTestChart }) {
            SCOPED_TRACE(int(step));
            if (step != eStepUnknown) {
                window->onWorkflowButtonPressed(step);
                pump();
            }
            std::cout << space.name << " opened: " << layout() << std::endl;
            EXPECT_EQ(layout(), saved);
        }
    }
}

// The layout the Test Chart step shows and the Measurement step measures: the page and its grid,
// and every patch's place (page, row, column) as the measuring page sets it.
struct ChartLayout {
    std::string page;
    QVector<int> places;
};

ChartLayout chartLayoutOf(TestChartModel& model)
{
    TestChartInfo& chart = *model.testChartInfo();
    TestChartWrapper& generator = *model.testChartWrapper();
    ChartLayout layout;
    layout.page = QStringLiteral("device %1, %2 pages of %3 x %4, laid out %5 pages of %6 x %7, orientation %8, "
                                 "%9 x %10 cm, %11 patches")
                      .arg(chart.measurementDevice())
                      .arg(chart.numberPatchPages())
                      .arg(chart.numberPatchRows())
                      .arg(chart.numberPatchColumns())
                      .arg(generator.getNumberOfPages())
                      .arg(generator.getNumberOfRows())
                      .arg(generator.getNumberOfColumns())
                      .arg(chart.paperOrientation())
                      .arg(chart.pageWidthCm())
                      .arg(chart.pageHeightCm())
                      .arg(chart.patches().size())
                      .toStdString();
    for (const ZVCT::Patch& patch : chart.patches())
        layout.places << patch.location().page << patch.location().row << patch.location().column;
    return layout;
}

// The patches whose place differs, as "patch: page/row/column, was page/row/column", the first few.
std::string movedPatches(const ChartLayout& now, const ChartLayout& before)
{
    QStringList moved;
    int count = 0;
    for (int i = 0; i + 2 < now.places.size() && i + 2 < before.places.size(); i += 3) {
        if (now.places.mid(i, 3) == before.places.mid(i, 3))
            continue;
        if (++count <= 5)
            moved << QStringLiteral("%1: %2/%3/%4, was %5/%6/%7")
                         .arg(i / 3)
                         .arg(now.places[i])
                         .arg(now.places[i + 1])
                         .arg(now.places[i + 2])
                         .arg(before.places[i])
                         .arg(before.places[i + 1])
                         .arg(before.places[i + 2]);
    }
    return QStringLiteral("%1 patches moved. %2").arg(count).arg(moved.join(QStringLiteral("; "))).toStdString();
}

// A CMYK chart of 1,500 patches laid out on A4 landscape for the hand-held, the scanning table and
// the sheet reader, printed (its pages saved to be printed) or not, saved in its workflow file before
// any reading or with part of it read, and opened again in the same start (whichever workflow is open)
// and in a new one (fresh models reading the file): on the Test Chart and Measurement steps it is
// laid out as it was saved, page, grid and every patch's place, and its Test Chart step is ticked
// when its sheets were printed, whichever step's page is shown as the file is read.
// Before, a chart saved before any reading was not ticked after a new start, though its sheets were
// printed, and a chart read while a workflow was open that does not offer its instrument was laid
// out anew for the first-generation hand-held. And a file saved on the Test Chart step, read while
// that page was shown, came back with the patch sizes of the OBC step's grey page (its layout set in
// the shared generator as the file was read) and not printed.
TEST_F(FirstChartTest, AChartReadFromItsWorkflowFileIsLaidOutAsSaved)
{
    plug("Spectrel", "/sim/as-saved/Spectrel");
    plug("Railvo", "/sim/as-saved/Railvo");
    plug("Sheetra", "/sim/as-saved/Sheetra");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        MeasurementDevice kind;
    } instruments[] = { { "hand-held", MeasurementDeviceSpectrel2 }, { "table", MeasurementDeviceRailvo },
        { "sheet reader", MeasurementDeviceSheetra } };
    // A file saved on the Test Chart step is opened on that step: its page is shown again as the file
    // is read.
    const struct {
        const char* name;
        bool printed;
        bool part;
        eWorkflowStep savedOn;
    } saves[] = { { "not printed, saved", false, false, eStepMeasurement },
        { "not printed, saved on the Test Chart step", false, false, eStepTestChart },
        { "printed, saved before any reading", true, false, eStepMeasurement },
        { "printed, saved on the Test Chart step before any reading", true, false, eStepTestChart },
        { "printed, saved with part read", true, true, eStepMeasurement } };
    // The workflow open when the file is read: the same start's, of another type, or none.
    // The workflow open when the file is read (the same start's, of another type, or none) and the
    // step whose page is shown then.
    const struct {
        const char* name;
        int before;
        eWorkflowStep shown;
    } roads[] = { { "the same start", 6, eStepUnknown },
        { "the same start, its Test Chart page shown", 6, eStepTestChart },
        { "the same start, a measure-chart workflow open", 18, eStepUnknown },
        { "the same start, an OBC workflow open", 8, eStepUnknown },
        { "the same start, an OBC workflow's Test Chart page shown", 8, eStepTestChart },
        { "a new start", 0, eStepUnknown },
        { "a new start, a new workflow's Test Chart page shown", 0, eStepTestChart },
        { "a new start, a new workflow's Patch Set page shown", 0, eStepPatchSet } };
    std::unique_ptr<ModelFactory> fresh;
    for (const auto& instrument : instruments) {
        for (const auto& save : saves) {
            for (const auto& road : roads) {
                SCOPED_TRACE(std::string(instrument.name) + ", " + save.name + ", opened in " + road.name);
                ScriptedDialogs yes([](QDialog&) { return int(QMessageBox::Yes); });
                OneFile files;
                window->startWorkflow(eWorkflowType(6), 1);
                pump();
                WorkflowPages::instance().patchSetModel->setNumberOfPatches(1500);
                window->onWorkflowButtonPressed(eStepTestChart);
                pump();
                auto* page = window->findChild<TestChartView*>();
                ASSERT_NE(page, nullptr);
                TestChartModel* model = page->model();
                ASSERT_NO_FATAL_FAILURE(layOutOnA4Landscape(*page, instrument.kind));
                pump();
                ASSERT_EQ(model->measurementDevice(), instrument.kind);
                ASSERT_EQ(model->paperOrientation(), 1);
                if (save.printed) {
                    files.answer = folder.filePath(QStringLiteral("as-saved.tif"));
                    ASSERT_TRUE(QMetaObject::invokeMethod(page, "on__btnSaveAs_clicked"));
                    pump();
                }
                ASSERT_EQ(model->sheetsPrinted(), save.printed);
                window->onWorkflowButtonPressed(eStepMeasurement);
                pump();
                TestChartInfo* chart = model->testChartInfo();
                if (save.part) {
                    for (int i = 0; i < chart->patches().size() / 3; ++i)
                        chart->patches()[i].addMeasuredColor(eIlluminationM2,
                            new ZVCT::LabColorValue(20 + i % 70, 1, -2, kZVIlluminantD50, kZVObserver2Degree));
                    chart->updateSelectedMeasurementCondition();
                }
                const ChartLayout saved = chartLayoutOf(*model);
                ASSERT_EQ(saved.places.size(), 3 * 1500);
                ASSERT_FALSE(saved.places.contains(-1)) << "the measuring page placed every patch";
                if (save.savedOn != eStepMeasurement) {
                    window->onWorkflowButtonPressed(save.savedOn);
                    pump();
                }
                files.answer = folder.filePath(QStringLiteral("as-saved.pwxf"));
                window->onSaveWorkFlowButtonClicked();
                ASSERT_TRUE(QFileInfo::exists(files.answer));

                if (road.before != 0) {
                    window->startWorkflow(eWorkflowType(road.before), 1);
                    pump();
                } else {
                    // The program ends and starts again: new models, nothing of the last run.
                    window.reset();
                    pump();
                    if (fresh)
                        delete fresh->getMeasurementModel();
                    WorkflowModel::resetForTests();
                    WorkflowPages::resetForTests();
                    fresh = std::make_unique<ModelFactory>(&wrapper, nullptr);
                    window = std::make_unique<MainFrame>(fresh.get(), &displayModels.factory, nullptr);
                    window->show();
                    pump();
                    if (road.shown != eStepUnknown) {
                        window->startWorkflow(eWorkflowType(6), 1);
                        pump();
                    }
                }
                if (road.shown != eStepUnknown) {
                    window->onWorkflowButtonPressed(road.shown);
                    pump();
                    ASSERT_EQ(window->currentStep(), road.shown);
                }
                window->menuAction(QStringLiteral("actionLoadWorkflow"))->trigger();
                pump();
                ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
                TestChartModel* opened = WorkflowPages::instance().testChartModel;
                ASSERT_NE(opened, nullptr);
                for (eWorkflowStep step : { eStepUnknown, eStepTestChart, eStepMeasurement, eStepTestChart }) {
                    SCOPED_TRACE(int(step));
                    if (step != eStepUnknown) {
                        window->onWorkflowButtonPressed(step);
                        pump();
                    }
                    const ChartLayout now = chartLayoutOf(*opened);
                    EXPECT_EQ(now.page, saved.page);
                    // The measuring page places the patches as it measures them.
                    if (window->currentStep() == eStepMeasurement) {
                        EXPECT_TRUE(now.places == saved.places) << movedPatches(now, saved);
                    }
                }
                EXPECT_EQ(window->ui._workflowFrame->getTestChartButton()->isGreen(), save.printed);
                EXPECT_EQ(opened->sheetsPrinted(), save.printed);
                EXPECT_EQ(opened->testChartInfo()->hasAnyMeasurement(), save.part);
            }
        }
    }
    // The fixture's window works on its own models again.
    window.reset();
    pump();
    if (fresh)
        delete fresh->getMeasurementModel();
    openWindow();
}

} // namespace
