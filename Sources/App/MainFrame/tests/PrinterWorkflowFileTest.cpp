// "Save Workflow" and "Load Workflow" of a printer workflow through the main window, the file
// dialog scripted: the measured chart, its title and the settings come back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "CmykColorValue.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "FileChoiceService.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLTesting.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MainFrameFixture.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementModel.h"
#include "OneFile.h"
#include "PaperFormats.h"
#include "PrinterProfileSettingsView.h"
#include "ProfileSettingsInfo.h"
#include "SceneAsks.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartView.h"
#include "UnwrittenFiles.h"
#include "WorkFlow.h"
#include "WorkflowButton.h"
#include "WorkflowView.h"
#include "WorkspaceUtilities.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"

namespace {

// A small CMYK chart with M2 Lab measurements of a made-up printer.
QList<ZVCT::Patch> measuredPatches()
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 24; ++i) {
        const QVector<double> cmyk { (i % 4) * 33.0, (i / 4 % 3) * 50.0, (i / 12) * 100.0, (i % 5) * 20.0 };
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        const double L = 95 - 0.2 * (cmyk[0] + cmyk[1] + cmyk[2]) - 0.3 * cmyk[3];
        patch.addMeasuredColor(eIlluminationM2,
            new ZVCT::LabColorValue(
                L, 0.3 * (cmyk[1] - cmyk[0]), 0.3 * (cmyk[2] - cmyk[1]), kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    return patches;
}

// The chart of a measured CMYK printer workflow: the small chart read under M2 by the first device.
void setMeasuredCmykChart(TestChartInfo* chart)
{
    chart->setColorSpace(TestChartColorSpaceCMYK);
    chart->setMeasurementDevice(1);
    chart->setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfilePro);
    chart->setSelectedMeasurementCondition(eIlluminationM2);
    chart->setPatches(measuredPatches(), QStringLiteral("All"));
}

// The L* the chart's first patch was measured at; -1 for none.
double firstL(const TestChartInfo& chart)
{
    if (chart.patches().isEmpty())
        return -1;
    for (const ZVCT::MeasuredColorValue* measured : chart.patches().first().measuredColors()) {
        ZVCT::ColorValue* lab = nullptr;
        if (measured && measured->colorValue(kZVColorSpaceLab, lab) && lab)
            return lab->coordinates().value(0);
    }
    return -1;
}

// A printer workflow's window: the display check off and the calibration dialogs answered, before
// the models are made; both go again with the measurement model.
struct PrinterWindowModels {
    struct Answered {
        Answered()
        {
            WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
            CxfWrapper::setCalibrationDialogStep(
                [](const CxfWrapper::CalibrationDialogRequest&, int&, int&) { return true; });
        }
        ~Answered() { CxfWrapper::setCalibrationDialogStep(nullptr); }
    };
    explicit PrinterWindowModels(TestChartWrapper* wrapper)
        : factory(wrapper, nullptr)
    {
    }
    ~PrinterWindowModels() { delete factory.getMeasurementModel(); }

    Answered answered;
    ModelFactory factory;
    TestDisplayModels displayModels;
};

// What the Test Chart step shows of a chart's layout.
std::string layoutOf(const TestChartInfo& chart)
{
    return QStringLiteral("%1 pages of %2 x %3 patches, %4, %5 x %6 cm, %7 patches")
        .arg(chart.numberPatchPages())
        .arg(chart.numberPatchRows())
        .arg(chart.numberPatchColumns())
        .arg(QLatin1String(chart.paperOrientation() == 1 ? "landscape" : "portrait"))
        .arg(chart.pageWidthCm(), 0, 'f', 2)
        .arg(chart.pageHeightCm(), 0, 'f', 2)
        .arg(chart.patches().size())
        .toStdString();
}

// A sheet's patches as laid, one "row,column: values" each, to the fourth decimal.
std::string sheetText(const QVector<Host::ScenePatchPlace>& sheet)
{
    QStringList patches;
    for (const Host::ScenePatchPlace& patch : sheet) {
        QStringList values;
        for (double v : patch.values)
            values << QString::number(v, 'f', 4);
        patches << QStringLiteral("%1,%2: %3").arg(patch.row).arg(patch.column).arg(values.join(' '));
    }
    return patches.join('\n').toStdString();
}

} // namespace

TEST_F(MainFrameTest, APrinterWorkflowSavedAndLoadedThroughTheWindowComesBack)
{
    PrinterWindowModels models(&wrapper);
    ModelFactory& factory = models.factory;
    TestDisplayModels& displayModels = models.displayModels;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Satin.pwxf"));
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.startWorkflow(eWorkflowType(6), 1);
        ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
        TestChartInfo* chart = factory.testChartInfo();
        setMeasuredCmykChart(chart);
        ProfileSettingsInfo* settings = factory.profileSettingsInfo();
        settings->setSaturation(64);
        settings->setProfileFilename(QStringLiteral("Satin.icc"));
        // The viewing light the lighting step gives.
        factory.lightingInfo()->setStandardIlluminant(kZVIlluminantD50);

        OneFile files;
        files.answer = file;
        QSignalSpy saved(window.workflowModel(), &WorkflowModel::sgWorkflowSaved);
        const LogFileWatch log;
        window.onSaveWorkFlowButtonClicked();
        ASSERT_EQ(saved.count(), 1);
        EXPECT_TRUE(saved.at(0).at(0).toBool()) << log.added().toStdString();
        ASSERT_TRUE(QFileInfo::exists(file));

        chart->setPatches({}, QStringLiteral("All"));
        settings->setSaturation(50);
        settings->setProfileFilename(QString());
        WorkflowButton* printed = window.ui._workflowFrame->getTestChartButton();
        printed->setIsGreen(false);
        QSignalSpy loaded(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded);
        window.onLoadWorkFlowButtonClicked();
        ASSERT_EQ(loaded.count(), 1);
        EXPECT_TRUE(loaded.at(0).at(0).toBool());
        EXPECT_TRUE(printed->isGreen()) << "the measured chart of the file was printed";
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
        ASSERT_EQ(factory.testChartInfo()->patches().size(), 24);
        EXPECT_TRUE(factory.testChartInfo()->hasMeasurementsForCondition(eIlluminationM2));
        EXPECT_EQ(factory.testChartInfo()->titleString(), QStringLiteral("Satin"));
        EXPECT_EQ(settings->saturation(), 64);
        // The profile name follows the restored chart's title, as after any new chart, with its
        // extension.
        EXPECT_EQ(settings->profileFilename(), QStringLiteral("Satin.icc"));
    }
}

// A workflow file of an older version holds no profile name: opened, it keeps no name that was
// proposed while it was being read, in the workflow open then (an optimization workflow proposes
// its own "_opt" names), nor the one that workflow had; the loaded chart gets the name any new chart
// of the loaded workflow gets, after its title, and the profile step shows it.
TEST_F(MainFrameTest, AnOlderWorkflowFileWithoutAProfileNameTakesTheLoadedChartsProposal)
{
    PrinterWindowModels models(&wrapper);
    ModelFactory& factory = models.factory;
    TestDisplayModels& displayModels = models.displayModels;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Matte Proof.pwxf"));
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.startWorkflow(eWorkflowType(6), 1);
        TestChartInfo* chart = factory.testChartInfo();
        setMeasuredCmykChart(chart);
        factory.lightingInfo()->setStandardIlluminant(kZVIlluminantD50);
        ProfileSettingsInfo* settings = factory.profileSettingsInfo();
        settings->setProfileFilename(QStringLiteral("Typed.icc"));
        OneFile files;
        files.answer = file;
        window.onSaveWorkFlowButtonClicked();
        ASSERT_TRUE(QFileInfo::exists(file));

        // The file as an older version wrote it: the same, without the profile name.
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        saved.close();
        QString older = text;
        older.remove(QRegularExpression(QStringLiteral("<zk:Attribute Name=\"ProfileFilename\"[^>]*/>")));
        ASSERT_NE(older, text) << "the file held the profile name";
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(older.toUtf8());
        saved.close();

        ScriptedDialogs dialogs([](QDialog&) { return int(QMessageBox::Yes); });
        for (int open : { 6, 7 }) {
            SCOPED_TRACE(open);
            window.startWorkflow(eWorkflowType(open), 1);
            ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), open);
            settings->setProfileFilename(QStringLiteral("Earlier.icc"));
            QSignalSpy loaded(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded);
            window.onLoadWorkFlowButtonClicked();
            ASSERT_EQ(loaded.count(), 1);
            ASSERT_TRUE(loaded.at(0).at(0).toBool());
            EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
            EXPECT_EQ(factory.testChartInfo()->titleString(), QStringLiteral("Matte Proof"));
            EXPECT_EQ(settings->profileFilename(), QStringLiteral("Matte Proof.icc"));
            window.onWorkflowButtonPressed(eStepIccProfile);
            auto* name = window.findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
            ASSERT_TRUE(name);
            EXPECT_EQ(name->text(), QStringLiteral("Matte Proof.icc"));
        }
    }
}

// Every road that opens a workflow file in a printer workflow whose measurements nothing keeps asks
// what Home asks: Cancel leaves the workflow, its type, step and measurements as they were and opens
// nothing; Yes opens the file in its place. The step bar's link to another workflow asks the same.
// At the landing page nothing is asked.
TEST_F(MainFrameTest, EveryRoadThatOpensAWorkflowFileAsksBeforeUnsavedMeasurementsAreLost)
{
    PrinterWindowModels models(&wrapper);
    ModelFactory& factory = models.factory;
    TestDisplayModels& displayModels = models.displayModels;
    // In the printer workflows folder, where the asset browser lists it.
    const QString folder = WorkspaceUtilities::getPrinterWorkflowsFolder(eWorkflowType(6), TestChartColorSpaceCMYK);
    ASSERT_FALSE(folder.isEmpty());
    const QString name = QStringLiteral("Kept chart.pwxf");
    const QString file = QDir(folder).filePath(name);
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.resize(1280, 800);
        window.show();
        // Started as the user starts it: the printer chosen on the landing page, then its button.
        window.ui.cbColorSpace->setCurrentIndex(1);
        window.on_cbColorSpace_activated(1);
        auto* start = window.findChild<QAbstractButton*>(QStringLiteral("btnPrinterProfiling"));
        ASSERT_NE(start, nullptr);
        start->click();
        ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
        TestChartInfo* chart = factory.testChartInfo();
        setMeasuredCmykChart(chart);
        ASSERT_EQ(WorkflowPages::instance().measurementChart, chart);
        OneFile files;
        files.answer = file;
        window.onSaveWorkFlowButtonClicked();
        ASSERT_TRUE(QFileInfo::exists(file));

        QStringList asked;
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        ScriptedDialogs dialogs([&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                asked << box->text();
            return int(answer);
        });
        const QString question = QStringLiteral("Do you want to leave this workflow?\nIts measurements are not kept in "
                                                "a profile or a workflow file yet and will be lost.");
        QStandardItemModel listed;
        listed.appendRow(new QStandardItem(name));
        QMimeData dragged;
        dragged.setUrls({ QUrl::fromLocalFile(file) });
        const struct {
            const char* road;
            std::function<void()> take;
        } roads[] = {
            { "the bottom bar's Load Workflow", [&] { emit window.loadWorkflowButton()->sgClicked(); } },
            { "File, Load Workflow", [&] { window.menuAction(QStringLiteral("actionLoadWorkflow"))->trigger(); } },
            { "the asset browser", [&] { window.onFileSelectedForLoading(listed.index(0, 0)); } },
            { "the asset browser's load action",
                [&] { emit window.ui._assetView->assetTree()->sgLoadWorkFlow(file); } },
            { "a drop on a step",
                [&] {
                    auto* step
                        = window.ui._workflowFrame->findChild<WorkflowButton*>(QStringLiteral("_iccProfileButton"));
                    ASSERT_NE(step, nullptr);
                    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
                    step->dropEvent(&drop);
                } },
        };
        QSignalSpy loaded(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded);
        for (const auto& road : roads) {
            SCOPED_TRACE(road.road);
            // A patch measured again after the save: the file no longer keeps what the chart holds.
            window.onWorkflowButtonPressed(eStepMeasurement);
            ZVCT::Patch& first = chart->patches()[0];
            first.clearMeasurements();
            first.addMeasuredColor(
                eIlluminationM2, new ZVCT::LabColorValue(12, 3, 4, kZVIlluminantD50, kZVObserver2Degree));
            asked.clear();
            loaded.clear();
            answer = QMessageBox::Cancel;
            road.take();
            EXPECT_EQ(asked, QStringList { question });
            EXPECT_EQ(loaded.count(), 0);
            EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
            EXPECT_EQ(window.currentStep(), eStepMeasurement);
            EXPECT_DOUBLE_EQ(firstL(*chart), 12) << "the measurement Cancel keeps";

            answer = QMessageBox::Yes;
            road.take();
            EXPECT_EQ(asked, QStringList({ question, question }));
            ASSERT_EQ(loaded.count(), 1);
            EXPECT_TRUE(loaded.at(0).at(0).toBool());
            EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
            EXPECT_TRUE(factory.testChartInfo()->hasMeasurementsForCondition(eIlluminationM2));
            EXPECT_NE(firstL(*factory.testChartInfo()), 12) << "the file's measurement in its place";
            // The file's workflow holds what it kept: nothing is asked before the next road.
            asked.clear();
            EXPECT_TRUE(window.mayLeaveWorkflow());
            EXPECT_TRUE(asked.isEmpty());
            chart = factory.testChartInfo();
        }

        // The step bar's link to another workflow ends this one as well: asked the same.
        window.onWorkflowButtonPressed(eStepMeasurement);
        chart->patches()[0].clearMeasurements();
        chart->patches()[0].addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(12, 3, 4, kZVIlluminantD50, kZVObserver2Degree));
        asked.clear();
        answer = QMessageBox::Cancel;
        emit window.ui._workflowFrame->sgIterativeDisplayQA();
        EXPECT_EQ(asked, QStringList { question });
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
        EXPECT_DOUBLE_EQ(firstL(*chart), 12);
        answer = QMessageBox::Yes;
        emit window.ui._workflowFrame->sgIterativeDisplayQA();
        ASSERT_GE(asked.size(), 2);
        EXPECT_EQ(asked.mid(0, 2), QStringList({ question, question })) << asked.join(" | ").toStdString();
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 10);

        // The landing page has nothing to lose: the file opens without a question.
        emit window.homeButton()->sgClicked();
        ASSERT_EQ(window.currentStep(), eStepLandingsPage);
        asked.clear();
        loaded.clear();
        emit window.loadWorkflowButton()->sgClicked();
        EXPECT_TRUE(asked.isEmpty());
        ASSERT_EQ(loaded.count(), 1);
        EXPECT_TRUE(loaded.at(0).at(0).toBool());
    }
    QFile::remove(file);
}

// The Profile Settings and Lighting pages outlive a workflow: after a workflow file named them, a
// new printer workflow of the same start heads them with their defaults again, on both roads that
// start one.
TEST_F(MainFrameTest, ANewPrinterWorkflowHeadsItsPagesWithTheDefaultsAfterAnOpenedFile)
{
    PrinterWindowModels models(&wrapper);
    ModelFactory& factory = models.factory;
    TestDisplayModels& displayModels = models.displayModels;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Satin.pwxf"));
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.resize(1280, 800);
        window.show();
        const auto headings = [&window] {
            window.onWorkflowButtonPressed(eStepProfileSettings);
            auto* settings = window.findChild<PrinterProfileSettingsView*>();
            window.onWorkflowButtonPressed(eStepLightingParameters);
            auto* lighting = window.findChild<QLabel*>(QStringLiteral("_lightingParametersLabel"));
            return QStringList { settings ? settings->shownTitle() : QStringLiteral("(no settings page)"),
                lighting ? lighting->text() : QStringLiteral("(no lighting page)") };
        };
        const QStringList defaults { QStringLiteral("Default Settings"), QStringLiteral("Default Lighting") };
        const struct {
            const char* road;
            std::function<void()> start;
        } roads[] = {
            { "the landing page's button",
                [&] {
                    emit window.homeButton()->sgClicked();
                    window.ui.cbColorSpace->setCurrentIndex(1);
                    window.on_cbColorSpace_activated(1);
                    window.findChild<QAbstractButton*>(QStringLiteral("btnPrinterProfiling"))->click();
                } },
            { "startWorkflow", [&] { window.startWorkflow(eWorkflowType(6), 1); } },
        };
        OneFile files;
        files.answer = file;
        ScriptedDialogs dialogs([](QDialog&) { return int(QMessageBox::Yes); });
        for (const auto& road : roads) {
            SCOPED_TRACE(road.road);
            window.startWorkflow(eWorkflowType(6), 1);
            ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
            TestChartInfo* chart = factory.testChartInfo();
            setMeasuredCmykChart(chart);
            factory.lightingInfo()->setStandardIlluminant(kZVIlluminantD50);
            if (!QFileInfo::exists(file)) {
                window.onSaveWorkFlowButtonClicked();
                ASSERT_TRUE(QFileInfo::exists(file));
            }
            QSignalSpy loaded(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded);
            window.onLoadWorkFlowButtonClicked();
            ASSERT_EQ(loaded.count(), 1);
            ASSERT_TRUE(loaded.at(0).at(0).toBool());
            EXPECT_EQ(headings(), QStringList({ QStringLiteral("Satin"), QStringLiteral("Satin") }))
                << "the opened file names the pages";

            road.start();
            ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
            EXPECT_EQ(headings(), defaults);
        }
    }
}

// A new Basic workflow proposes its own chart's profile name whatever was opened before in the same
// start: a Basic or an Advanced file, opened while in Basic or in Advanced, under a file name that is
// not its profile's, then a new Basic from the window or Home.
TEST_F(MainFrameTest, ANewBasicWorkflowProposesItsOwnProfileNameAfterAnOpenedFile)
{
    PrinterWindowModels models(&wrapper);
    ModelFactory& factory = models.factory;
    TestDisplayModels& displayModels = models.displayModels;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MainFrame window(&factory, &displayModels.factory, nullptr);
    window.resize(1280, 800);
    window.show();
    // Active, as the user's window is: the ICC page puts the keyboard in its name field.
    QApplication::setActiveWindow(&window);
    ProfileSettingsInfo* settings = factory.profileSettingsInfo();
    const auto proposed = [&window] {
        window.onWorkflowButtonPressed(eStepIccProfile);
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
        if (!name)
            return QStringLiteral("(no profile name field)");
        // The keyboard in the field, as the page puts it for the user: it leaves with the page.
        name->setFocus(Qt::OtherFocusReason);
        return name->text();
    };
    window.startWorkflow(eWorkflowType(5), 1);
    ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 5);
    const QString fresh = proposed();
    ASSERT_FALSE(fresh.isEmpty());
    ASSERT_NE(fresh, QStringLiteral("cq.icc"));

    // Files of both kinds, their profile named "cq.icc".
    OneFile files;
    for (int type : { 5, 6 }) {
        window.startWorkflow(eWorkflowType(type), 1);
        setMeasuredCmykChart(factory.testChartInfo());
        factory.lightingInfo()->setStandardIlluminant(kZVIlluminantD50);
        settings->setProfileFilename(QStringLiteral("cq.icc"));
        files.answer = folder.filePath(type == 5 ? QStringLiteral("cq.pwxf") : QStringLiteral("Other name.pwxf"));
        window.onSaveWorkFlowButtonClicked();
        ASSERT_TRUE(QFileInfo::exists(files.answer));
    }
    ScriptedDialogs dialogs([](QDialog&) { return int(QMessageBox::Yes); });
    const struct {
        const char* road;
        int openIn;
        const char* file;
        std::function<void()> start;
        // The asset browser's and a dropped file's load, else Load Workflow's.
        bool asAsset = false;
    } roads[] = {
        { "Basic file opened in Basic, a new Basic", 5, "cq.pwxf", [&] { window.startWorkflow(eWorkflowType(5), 1); } },
        { "Advanced file opened in Basic, a new Basic", 5, "Other name.pwxf",
            [&] { window.startWorkflow(eWorkflowType(5), 1); } },
        { "Basic file opened in Advanced, Home, a new Basic", 6, "cq.pwxf",
            [&] {
                emit window.homeButton()->sgClicked();
                window.startWorkflow(eWorkflowType(5), 1);
            } },
        { "Advanced file opened in Advanced, a new Advanced, a new Basic", 6, "Other name.pwxf",
            [&] {
                window.startWorkflow(eWorkflowType(6), 1);
                window.startWorkflow(eWorkflowType(5), 1);
            } },
        { "Basic file opened as an asset in Basic, a new Basic", 5, "cq.pwxf",
            [&] { window.startWorkflow(eWorkflowType(5), 1); }, true },
        { "Advanced file opened as an asset in Advanced, Home, a new Basic", 6, "Other name.pwxf",
            [&] {
                emit window.homeButton()->sgClicked();
                window.startWorkflow(eWorkflowType(5), 1);
            },
            true },
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        window.startWorkflow(eWorkflowType(road.openIn), 1);
        files.answer = folder.filePath(QString::fromLatin1(road.file));
        QSignalSpy loaded(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded);
        if (road.asAsset)
            emit window.sgLoadWorkFlow(files.answer);
        else
            window.onLoadWorkFlowButtonClicked();
        ASSERT_EQ(loaded.count(), 1);
        ASSERT_TRUE(loaded.at(0).at(0).toBool());
        EXPECT_EQ(proposed().toStdString(), "cq.icc") << "the opened file keeps its profile's name";
        road.start();
        ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 5);
        EXPECT_EQ(proposed().toStdString(), fresh.toStdString());
    }
}

// A save the engine cannot take the readings into says so in a box and keeps the work unsaved:
// Home still asks before the readings go. The chart is measured in part (its fourth patch has no
// reading). Before, the measurement save stopped at that patch and the save counted as good.
TEST_F(MainFrameTest, AFailedPrinterWorkflowSaveSaysSoAndKeepsTheWorkUnsaved)
{
    PrinterWindowModels models(&wrapper);
    ModelFactory& factory = models.factory;
    TestDisplayModels& displayModels = models.displayModels;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Part.pwxf"));
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.startWorkflow(eWorkflowType(6), 1);
        ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
        TestChartInfo* chart = factory.testChartInfo();
        setMeasuredCmykChart(chart);
        chart->patches()[3].clearMeasurements();
        factory.lightingInfo()->setStandardIlluminant(kZVIlluminantD50);
        window.onWorkflowButtonPressed(eStepMeasurement);

        QStringList asked;
        ScriptedDialogs dialogs([&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                asked << box->text();
            return int(QMessageBox::Cancel);
        });
        OneFile files;
        files.answer = file;
        QSignalSpy saved(window.workflowModel(), &WorkflowModel::sgWorkflowSaved);
        KLTestFailNextCall("ZVCxf3AddMeasuredColors", KL_MEM_ALLOC_ERROR);
        window.onSaveWorkFlowButtonClicked();
        KLTestClearFailures();
        ASSERT_EQ(saved.count(), 1);
        EXPECT_FALSE(saved.at(0).at(0).toBool());
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(asked, QStringList { QStringLiteral("Error saving workflow to %1.").arg(file) });

        // Where the system refuses the file, the box says which file and why. Root writes into a
        // read-only folder, so a folder that is a plain file and a file size limit stand in for it
        // there; the limit fails the write itself, as a full disk does.
        ASSERT_TRUE(QFile(folder.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly));
        const QString locked = folder.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkdir(locked));
        const struct {
            QString target;
            const char* reason;
            rlim_t sizeLimit; // 0: none
            bool lock;
        } refusals[] = {
            { folder.filePath(QStringLiteral("plain/Part.pwxf")), "Not a directory", 0, false },
            { file, "File too large", 2048, false },
            { locked + QStringLiteral("/Part.pwxf"), "Permission denied", 0, true },
        };
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(refusal.reason);
            if (refusal.lock && ::geteuid() == 0)
                continue;
            asked.clear();
            saved.clear();
            files.answer = refusal.target;
            if (refusal.lock) {
                ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
            }
            rlimit before {};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
            void (*signalBefore)(int) = SIG_DFL;
            if (refusal.sizeLimit) {
                signalBefore = std::signal(SIGXFSZ, SIG_IGN);
                rlimit limited = before;
                limited.rlim_cur = refusal.sizeLimit;
                ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
            }
            window.onSaveWorkFlowButtonClicked();
            if (refusal.sizeLimit) {
                ::setrlimit(RLIMIT_FSIZE, &before);
                std::signal(SIGXFSZ, signalBefore);
            }
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            ASSERT_EQ(saved.count(), 1);
            EXPECT_FALSE(saved.at(0).at(0).toBool());
            EXPECT_FALSE(QFileInfo::exists(refusal.target));
            EXPECT_EQ(asked,
                QStringList { QStringLiteral("Error saving workflow to %1: %2.")
                                  .arg(refusal.target, QLatin1String(refusal.reason)) });
        }
        files.answer = file;

        asked.clear();
        EXPECT_FALSE(window.mayLeaveWorkflow()) << "Cancel keeps the workflow";
        EXPECT_EQ(asked,
            QStringList { QStringLiteral("Do you want to leave this workflow?\nIts measurements are not kept in a "
                                         "profile or a workflow file yet and will be lost.") });

        // A file its reader would refuse is not written either, and the box says why: here a title
        // of more '=' than the reader takes attributes.
        asked.clear();
        saved.clear();
        const QString title = chart->titleString();
        chart->setTitleString(QString(kZVCxf3MaximumAttributes, QLatin1Char('=')));
        window.onSaveWorkFlowButtonClicked();
        chart->setTitleString(title);
        ASSERT_EQ(saved.count(), 1);
        EXPECT_FALSE(saved.at(0).at(0).toBool());
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(asked, QStringList { CxfIO::writeRefusal(file) });
        asked.clear();
        EXPECT_FALSE(window.mayLeaveWorkflow()) << "the work is still unsaved";

        // Saved again without the engine's refusal: kept, with the readings it has.
        asked.clear();
        saved.clear();
        window.onSaveWorkFlowButtonClicked();
        ASSERT_EQ(saved.count(), 1);
        EXPECT_TRUE(saved.at(0).at(0).toBool());
        EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
        EXPECT_TRUE(window.mayLeaveWorkflow());
        EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    }
}

// Load Workflow given what no workflow file can be (a FIFO nobody writes, a folder): one box names
// the file and why, as the other readers say it, and the workflow stays as it was. Before, a FIFO
// gave three boxes, "Could not open file" twice and then "Error loading workflow", and never why.
TEST_F(MainFrameTest, AWorkflowFileThatCannotBeReadSaysWhichAndWhyInOneBox)
{
    PrinterWindowModels models(&wrapper);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = folder.filePath(QStringLiteral("Pipe.pwxf"));
    const VelquorTest::UnwrittenFifo pipe(QFile::encodeName(fifo).toStdString());
    ASSERT_TRUE(pipe.made());
    const QString directory = folder.filePath(QStringLiteral("Folder.pwxf"));
    ASSERT_TRUE(QDir().mkdir(directory));
    const struct {
        QString path;
        QString box;
    } cases[] = {
        { fifo, QStringLiteral("The file Pipe.pwxf is not read: it is no plain file, so its size cannot be checked.") },
        { directory, QStringLiteral("The file Folder.pwxf is not read: Is a directory.") },
    };
    MainFrame window(&models.factory, &models.displayModels.factory, nullptr);
    window.startWorkflow(eWorkflowType(6), 1);
    TestChartInfo* chart = models.factory.testChartInfo();
    const int patches = chart->patches().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QStringList asked;
        ScriptedDialogs dialogs([&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                asked << box->text();
            return int(QMessageBox::Ok);
        });
        OneFile files;
        files.answer = c.path;
        QSignalSpy loaded(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded);
        window.onLoadWorkFlowButtonClicked();
        QCoreApplication::processEvents();
        ASSERT_EQ(loaded.count(), 1) << asked.join('\n').toStdString();
        EXPECT_FALSE(loaded.at(0).at(0).toBool());
        EXPECT_EQ(asked.join(QStringLiteral(" | ")).toStdString(), c.box.toStdString());
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
        EXPECT_EQ(chart->patches().size(), patches) << "the chart stays as it was";
    }
}

// A chart laid out on the Test Chart step for the scanning table, landscape, printed, then saved in
// its workflow file and opened again, RGB and CMYK: it comes back with the layout it was printed
// in (orientation, pages, rows, columns, the page size) and, though the chart is named after the
// file, its first page holds the patches printed on its sheet, where the simulated instruments
// find it.
TEST_F(MainFrameTest, APrinterWorkflowOpenedFromItsFileKeepsItsPrintedLayout)
{
    PrinterWindowModels models(&wrapper);
    ModelFactory& factory = models.factory;
    TestDisplayModels& displayModels = models.displayModels;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::unique_ptr<MainFrame> window;
    const auto openWindow = [&] {
        window.reset();
        window = std::make_unique<MainFrame>(&factory, &displayModels.factory, nullptr);
        window->resize(1280, 800);
        window->show();
    };
    openWindow();
    ScriptedDialogs dialogs([](QDialog&) { return int(QMessageBox::Yes); });
    const struct {
        const char* name;
        int space;
    } spaces[] = { { "RGB", TestChartColorSpaceRGB }, { "CMYK", TestChartColorSpaceCMYK } };
    enum class Before { Same, OtherSpace, Home, NewStart };
    const struct {
        const char* name;
        Before before;
    } roads[] = { { "a new workflow of its colour space", Before::Same },
        { "a workflow of the other colour space", Before::OtherSpace }, { "the landing page", Before::Home },
        { "a new start", Before::NewStart } };
    for (const auto& space : spaces) {
        SCOPED_TRACE(space.name);
        for (const auto& road : roads) {
            SCOPED_TRACE(road.name);
            window->startWorkflow(eWorkflowType(6), space.space);
            ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
            window->onWorkflowButtonPressed(eStepTestChart);
            TestChartModel* model = WorkflowPages::instance().testChartModel;
            ASSERT_NE(model, nullptr);
            // As the user lays it out on the page: the table, A4, landscape.
            auto* page = window->findChild<TestChartView*>();
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(QMetaObject::invokeMethod(page, "on_deviceTypeComboBox_activated",
                Q_ARG(QString, allMeasurementDeviceNames().value(MeasurementDeviceRailvo))));
            ASSERT_EQ(model->measurementDevice(), MeasurementDeviceRailvo);
            ASSERT_TRUE(QMetaObject::invokeMethod(page, "on_paperFormatComboBox_activated",
                Q_ARG(QString, paperFormatNames(model->dimensionUnit() != 0).value(2))));
            ASSERT_EQ(model->paperFormat(), 2);
            ASSERT_TRUE(QMetaObject::invokeMethod(page, "on__landscapeButton_clicked"));
            TestChartInfo* chart = factory.testChartInfo();
            ASSERT_EQ(chart->colorSpace(), space.space);
            const std::string laidOut = layoutOf(*chart);
            // The first page read.
            const int firstPage = chart->numberPatchRows() * chart->numberPatchColumns();
            for (int i = 0; i < firstPage && i < chart->patches().size(); ++i)
                chart->patches()[i].addMeasuredColor(
                    eIlluminationM2, new ZVCT::LabColorValue(20 + i % 70, 1, -2, kZVIlluminantD50, kZVObserver2Degree));
            chart->updateSelectedMeasurementCondition();
            // The first sheet's patches as the Measurement page lays them out when it shows.
            const auto firstSheet = [&factory] {
                MeasurementModel* measurement = factory.getMeasurementModel();
                if (!measurement || !measurement->testChartInfo())
                    return std::string();
                measurement->updateChartLayout();
                measurement->updateView(false);
                return sheetText(SceneAsks::sheetAsLaid(*measurement->testChartInfo(), 1));
            };
            const std::string printedSheet = firstSheet();
            ASSERT_FALSE(printedSheet.empty());
            ASSERT_EQ(printedSheet.find("-1"), std::string::npos) << "a patch without its place";
            std::cout << space.name << " laid out: " << laidOut << std::endl;

            OneFile files;
            files.answer = folder.filePath(QStringLiteral("w1-%1.pwxf").arg(QString::fromLatin1(space.name).toLower()));
            window->onSaveWorkFlowButtonClicked();
            ASSERT_TRUE(QFileInfo::exists(files.answer));

            switch (road.before) {
            case Before::Same:
                window->startWorkflow(eWorkflowType(6), space.space);
                break;
            case Before::OtherSpace:
                window->startWorkflow(eWorkflowType(6), 1 - space.space);
                break;
            case Before::Home:
                emit window->homeButton()->sgClicked();
                break;
            case Before::NewStart:
                openWindow();
                break;
            }
            QSignalSpy loaded(window->workflowModel(), &WorkflowModel::sgWorkflowLoaded);
            window->onLoadWorkFlowButtonClicked();
            ASSERT_EQ(loaded.count(), 1);
            ASSERT_TRUE(loaded.at(0).at(0).toBool());
            for (eWorkflowStep step : { eStepTestChart, eStepMeasurement, eStepTestChart }) {
                SCOPED_TRACE(int(step));
                window->onWorkflowButtonPressed(step);
                QApplication::processEvents();
                chart = factory.testChartInfo();
                EXPECT_EQ(chart->colorSpace(), space.space);
                EXPECT_EQ(layoutOf(*chart), laidOut);
            }
            EXPECT_EQ(chart->titleString(), QFileInfo(files.answer).completeBaseName());
            // Named otherwise, its first page as the Measurement page lays it out is still the
            // sheet printed: the simulated instruments find it by the patches on it.
            EXPECT_EQ(firstSheet(), printedSheet);
        }
    }
}
