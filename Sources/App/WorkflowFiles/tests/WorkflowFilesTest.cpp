/*
 * Drives opens and saves through WorkflowModel and compares the signals, the static workflow state
 * and the log lines that result. Most tests use scripted display and printer models that return a
 * prepared map and answer, so the order of steps can be checked without real workflow files. The
 * fixture records signals as text in emission order. Because type, colour space, active workflow
 * and customization hooks are shared by the whole program, it resets them around each test. Other
 * tests use the real models on damaged or absent files, or check the name and layout tables
 * directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "CreateProfileWorkflowModel.h"
#include "Customization.h"
#include "DisplayWorkflowModel.h"
#include "LogFileWatch.h"
#include "MeasurePrintChartWorkflow.h"
#include "OptionTables.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "AssetsModel.h"
#include "StringsFactory.h"
#include "WorkflowAssetView.h"
#include "WorkspaceUtilities.h"

namespace {

// Provides the QApplication that the widgets and models need, unless the process already has one.
// The environment is registered with googletest below, which takes ownership of it and deletes it.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static rather than locals that end with SetUp.
        static int argc = 1;
        static char name[] = "WorkflowFiles_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application while the test program is still running, not during the destruction
    // of static objects. When another owner made the application the pointer is empty and this
    // does nothing.
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Loaders and savers that give the scripted map and answer, and note what they were asked.
class ScriptedDisplayModel : public DisplayWorkflowModel {
public:
    // Notes the map and path before it tries to write, so a test can inspect them even when the
    // save answers false.
    bool saveWorkflow(const QString& path, const QMap<QString, QString>& attributes) override
    {
        saved = attributes;
        savedPath = path;
        // A file the browser can list, when it is asked for one.
        if (writeFiles) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write("workflow");
        }
        return answer;
    }
    bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes) override
    {
        attributes = map;
        loadedPath = path;
        return answer;
    }
    // Opening an existing file takes this overload, an absent one the overload with the path
    // alone. Forwarding makes both give the same scripted result.
    bool loadWorkflow(QFile&, const QString& path, QMap<QString, QString>& attributes) override
    {
        return loadWorkflow(path, attributes);
    }
    // The first map is what a load hands out; the second is what the last save received.
    QMap<QString, QString> map;
    QMap<QString, QString> saved;
    QString savedPath, loadedPath;
    // Off by default, so that tests which only look at the attributes leave no files behind.
    bool writeFiles = false;
    bool answer = true;
};

class ScriptedPrinterModel : public CreateProfileWorkflowModel {
public:
    bool saveWorkflow(const QString&, QMap<QString, QString>& attributes) override
    {
        // Adds an entry through the reference, as this signature allows, before the copy is kept.
        // The saved map therefore holds one key more than the handler passed in.
        attributes.insert(QStringLiteral("ProfileFilename"), QStringLiteral("p.icc"));
        saved = attributes;
        ++saves;
        return answer;
    }
    bool saveQAWorkflow(const QString&, PrinterQAInfo*, const QMap<QString, QString>& attributes) override
    {
        // Counted apart from ordinary saves, so a test can tell which of the two routes the
        // handler took.
        saved = attributes;
        ++qaSaves;
        return answer;
    }
    bool loadWorkflow(const QString&, PrinterQAInfo*, QMap<QString, QString>& attributes) override
    {
        attributes = map;
        // The chart gets its colour space even when the answer is false. The handler reads the
        // space from the chart after the load, not from the map.
        chart().setColorSpace(chartSpace);
        return answer;
    }
    bool loadWorkflow(QFile&, const QString& path, PrinterQAInfo* qa, QMap<QString, QString>& attributes) override
    {
        return loadWorkflow(path, qa, attributes);
    }
    QMap<QString, QString> map;
    QMap<QString, QString> saved;
    int chartSpace = TestChartColorSpaceCMYK;
    int saves = 0;
    int qaSaves = 0;
    bool answer = true;
};

// A chart workflow whose file reading succeeds with a scripted map.
QMap<QString, QString> s_chartMap;
// Counted outside the class because the workflow is created by a factory hook during the open,
// where a test holds no pointer to it.
int s_chartReads = 0;
class ReadingChartWorkflow : public MeasurePrintChartWorkflow {
public:
    using MeasurePrintChartWorkflow::MeasurePrintChartWorkflow;
    // Replaces only the overload with the path, which is the one used when no file exists under
    // the name.
    bool loadWorkflow(const QString&, QMap<QString, QString>& attributes) override
    {
        ++s_chartReads;
        attributes = s_chartMap;
        return true;
    }
};

// A chart workflow whose reader refuses the file with a sentence for the user.
class RefusingChartWorkflow : public MeasurePrintChartWorkflow {
public:
    using MeasurePrintChartWorkflow::MeasurePrintChartWorkflow;
    // Both overloads refuse, so the sentence from loadRefusal is reached whether or not the file
    // could be read beforehand.
    bool loadWorkflow(const QString&, QMap<QString, QString>&) override { return false; }
    bool loadWorkflow(const QString&, const QByteArray&, QMap<QString, QString>&) override { return false; }
    QString loadRefusal() const override
    {
        return QStringLiteral(
            "The file past.cwxf is not read: it holds more than 8,000 patches, the largest chart the program keeps.");
    }
};

// Members are destroyed in reverse order, so the model goes before the QA info and the scripted
// models it points to. TearDown deletes it even earlier, before the static state is reset.
class WorkflowFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks are installed right after the customization is cleared, since that call also
        // installs the file handler the model forwards to. The static state is reset before the
        // model is built, so each test starts with type 0.
        Customization::resetForTests();
        installEditionHooks();
        WorkflowPages::resetForTests();
        WorkflowModel::resetForTests();
        model = std::make_unique<WorkflowModel>(&qa, &display, &printer);
        record();
    }
    // Some tests replace the makeWorkflow hook. Clearing and installing the hooks again keeps
    // their factories out of the tests that follow.
    void TearDown() override
    {
        model.reset();
        Customization::resetForTests();
        installEditionHooks();
        WorkflowModel::resetForTests();
    }

    // Every signal of the model as "name(arguments)", in emission order.
    void record()
    {
        // Enums are cast to int and a bool prints as 0 or 1, so "sgWorkflowStepSetGreen(7,0)"
        // means that step 7 lost its tick.
        auto note = [this](const QString& text) { signals_ << text; };
        WorkflowModel* m = model.get();
        // The lambdas capture the fixture, and the connections end when the model is destroyed in
        // TearDown, while the fixture still exists.
        QObject::connect(m, &WorkflowModel::sgWorkFlowTypeChanged, [note](eWorkflowType t, TestChartColorSpace c) {
            note(QStringLiteral("sgWorkFlowTypeChanged(%1,%2)").arg(int(t)).arg(int(c)));
        });
        QObject::connect(
            m, &WorkflowModel::sgWorkFlowTypeChangedUpdateView, [note](eWorkflowType t, TestChartColorSpace c) {
                note(QStringLiteral("sgWorkFlowTypeChangedUpdateView(%1,%2)").arg(int(t)).arg(int(c)));
            });
        QObject::connect(m, &WorkflowModel::sgWorkflowStepSetGreen, [note](eWorkflowStep s, bool on) {
            note(QStringLiteral("sgWorkflowStepSetGreen(%1,%2)").arg(int(s)).arg(on));
        });
        QObject::connect(m, &WorkflowModel::sgRebuildAssetView,
            [note](eWorkflowType t) { note(QStringLiteral("sgRebuildAssetView(%1)").arg(int(t))); });
        QObject::connect(m, &WorkflowModel::sgRebuildWorkflowSelector,
            [note](bool on) { note(QStringLiteral("sgRebuildWorkflowSelector(%1)").arg(on)); });
        QObject::connect(m, &WorkflowModel::sgWorkflowSaved,
            [note](bool on) { note(QStringLiteral("sgWorkflowSaved(%1)").arg(on)); });
        QObject::connect(m, &WorkflowModel::sgWorkflowLoaded,
            [note](bool on) { note(QStringLiteral("sgWorkflowLoaded(%1)").arg(on)); });
        QObject::connect(m, &WorkflowModel::sgJumpToWorkflowStep,
            [note](eWorkflowStep s) { note(QStringLiteral("sgJumpToWorkflowStep(%1)").arg(int(s))); });
        QObject::connect(m, &WorkflowModel::sgQAReferenceFileSelected,
            [note](const TestChartInfo&) { note(QStringLiteral("sgQAReferenceFileSelected")); });
        QObject::connect(m, &WorkflowModel::sgReferenceFileSelected,
            [note](const QString& name) { note(QStringLiteral("sgReferenceFileSelected(%1)").arg(name)); });
        QObject::connect(m, &WorkflowModel::sgUpdatePageNumInfo,
            [note](const QString& pages) { note(QStringLiteral("sgUpdatePageNumInfo(%1)").arg(pages)); });
        QObject::connect(m, &WorkflowModel::sgInitializePatches,
            [note](bool on) { note(QStringLiteral("sgInitializePatches(%1)").arg(on)); });
        QObject::connect(
            m, &WorkflowModel::sgPrinterQAInfoChanged, [note] { note(QStringLiteral("sgPrinterQAInfoChanged")); });
        QObject::connect(m, &WorkflowModel::sgAnimateUpdate,
            [note](eWorkflowStep s) { note(QStringLiteral("sgAnimateUpdate(%1)").arg(int(s))); });
        QObject::connect(m, &WorkflowModel::sgCheckForSaved, [note] { note(QStringLiteral("sgCheckForSaved")); });
    }

    PrinterQAInfo qa;
    ScriptedDisplayModel display;
    ScriptedPrinterModel printer;
    std::unique_ptr<WorkflowModel> model;
    QStringList signals_;
};

TEST_F(WorkflowFilesTest, OpeningAPrinterWorkflowFile)
{
    printer.map = { { "WorkflowType", "PrinterProfilePro" }, { "WorkflowStep", "Measurement" } };
    // Taken before the open. The scripted load changes the chart's colour space but not its
    // patches, so the same count is expected in the first signal.
    const int pages = printer.chart().computedPageCount();
    model->onLoadWorkFlow(QStringLiteral("/data/chart.pwxf"));
    // The type is announced once, after the file was read, with the chart's colour space. A chart
    // neither measured nor printed unticks the Test Chart step the workflow before may have ticked.
    EXPECT_EQ(signals_,
        QStringList({ QStringLiteral("sgUpdatePageNumInfo(%1)").arg(pages), "sgAnimateUpdate(6)", "sgAnimateUpdate(7)",
            "sgAnimateUpdate(8)", "sgAnimateUpdate(11)", "sgAnimateUpdate(9)", "sgAnimateUpdate(14)",
            "sgInitializePatches(0)", "sgWorkFlowTypeChanged(6,1)", "sgWorkFlowTypeChangedUpdateView(6,1)",
            "sgRebuildAssetView(6)", "sgWorkflowLoaded(1)", "sgInitializePatches(1)", "sgCheckForSaved",
            "sgWorkflowStepSetGreen(7,0)", "sgJumpToWorkflowStep(8)" }));
    // The value 1 is CMYK and comes from the scripted chart; the map names no colour space.
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 1);
    EXPECT_EQ(WorkFlow::getInstance()->workflowType(), eWorkflowPrinterProfilePro);
}

// The printer branch reports the page count before it looks at the result of the read, so the
// count comes just before the failed load.
TEST_F(WorkflowFilesTest, FailedPrinterReadStillReportsThePages)
{
    printer.answer = false;
    // Goes in through the drop handler instead of the load slot; both are expected to end in the
    // same open.
    model->onWorkflowDropped(QStringLiteral("chart.pwxf"));
    ASSERT_GE(signals_.size(), 2);
    EXPECT_TRUE(signals_[signals_.size() - 2].startsWith(QStringLiteral("sgUpdatePageNumInfo(")));
    EXPECT_EQ(signals_.last(), QStringLiteral("sgWorkflowLoaded(0)"));
}

TEST_F(WorkflowFilesTest, ProjectorFileBecomesItsOwnType)
{
    // The candidate is created as a display workflow for either display ending. This entry is what
    // turns the current type into 2, the projector type.
    display.map = { { "WorkflowType", "ProjectorProfile" }, { "WorkflowStep", "DisplayMeasurement" } };
    model->onLoadWorkFlow(QStringLiteral("beamer.pjxf"));
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 2);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 0);
    EXPECT_EQ(model->getWorkflowStep(), eStepDisplayMeasurement);
    EXPECT_NE(WorkFlow::getDisplayWorkflow(), nullptr) << "workflow 1 was created for the file";
    // Display files have no steps to animate, so the patch signal comes first.
    EXPECT_EQ(signals_.first(), QStringLiteral("sgInitializePatches(0)"));
    EXPECT_TRUE(signals_.contains(QStringLiteral("sgWorkFlowTypeChanged(2,0)")));
    EXPECT_EQ(signals_.last(), QStringLiteral("sgJumpToWorkflowStep(19)"));
}

TEST_F(WorkflowFilesTest, UnknownExtensionsAndTypesFail)
{
    // The upper-case ending belongs to no reader, and neither does .txt. The open returns before
    // it emits anything, so not even a failed load is reported.
    model->onLoadWorkFlow(QStringLiteral("CHART.PWXF"));
    model->onLoadWorkFlow(QStringLiteral("notes.txt"));
    EXPECT_TRUE(signals_.isEmpty()) << "the extension is compared case-sensitively";

    // Here the ending is known and the read succeeds, but the name maps to type 0, so the file is
    // refused after the read.
    display.map = { { "WorkflowType", "Unknown" } };
    model->onLoadWorkFlow(QStringLiteral("screen.dwxf"));
    EXPECT_EQ(signals_, QStringList { "sgWorkflowLoaded(0)" });
}

TEST_F(WorkflowFilesTest, ChartFileWithoutColourSpaceFailsAfterTheWorkflowReadIt)
{
    s_chartMap = { { "WorkflowType", "MeasureChart" }, { "WorkflowStep", "DefineChart" } };
    // Swaps in the scripted workflow for the chart class alone; other classes are still built by
    // the regular factory.
    Customization::hooks().makeWorkflow = [](WorkflowClass kind, eWorkflowType type) -> WorkFlow* {
        if (kind == WorkflowClass::MeasurePrintChart)
            return new ReadingChartWorkflow(type);
        return makeWorkflowOfClass(kind, type);
    };
    WorkFlow* active = WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    // With no colour space current, a chart file has none to take over, as its reader branch keeps
    // the space it finds. The read is therefore made and the file turned down afterwards.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceNone);
    model->setWorkflowStep(eStepTestChart);
    s_chartReads = 0;
    LogFileWatch log;
    model->onLoadWorkFlow(QStringLiteral("mine.cwxf"));
    EXPECT_EQ(s_chartReads, 1);
    EXPECT_EQ(signals_, QStringList({ "sgWorkflowLoaded(0)" }));
    // One line only: the reader succeeded and logged nothing, so the line comes from the check on
    // type and colour space.
    EXPECT_EQ(log.errors().size(), 1);
    EXPECT_EQ(WorkFlow::getInstance(), active) << "a file that names no colour space leaves the workflow";
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), eWorkflowPrinterProfilePro);
    EXPECT_EQ(model->getWorkflowStep(), eStepTestChart);

    signals_.clear();
    // The same file and the same map now pass, because CMYK is current. The type goes from 0 to
    // 18, which is taken from the file.
    WorkflowModel::setCurrentWorkflowType(0, TestChartColorSpaceCMYK);
    model->onLoadWorkFlow(QStringLiteral("mine.cwxf"));
    // Only the jump to the step follows the check for saved work. Chart files are not read by the
    // printer model, so no step is ticked or unticked in between.
    EXPECT_EQ(signals_.at(signals_.size() - 2), QStringLiteral("sgCheckForSaved"));
    EXPECT_TRUE(signals_.contains(QStringLiteral("sgWorkFlowTypeChanged(18,1)")));
    EXPECT_NE(WorkFlow::getMeasurePrintChartWorkflow(), nullptr);
    EXPECT_EQ(WorkFlow::workflowType(), eWorkflowMeasureChart);
}

// A chart workflow's reader's sentence is the box's, as the printer and display readers' are.
TEST_F(WorkflowFilesTest, AChartWorkflowsRefusalIsTheBoxs)
{
    // The refusing workflow is made for the chart class only, so the printer workflow created next
    // is a regular one and can be compared as the active workflow afterwards.
    Customization::hooks().makeWorkflow = [](WorkflowClass kind, eWorkflowType type) -> WorkFlow* {
        if (kind == WorkflowClass::MeasurePrintChart)
            return new RefusingChartWorkflow(type);
        return makeWorkflowOfClass(kind, type);
    };
    WorkFlow* active = WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
    model->onLoadWorkFlow(QStringLiteral("past.cwxf"));
    EXPECT_EQ(signals_, QStringList({ "sgWorkflowLoaded(0)" }));
    // The sentence must arrive unchanged. The handler takes it from the candidate before the
    // candidate is discarded.
    EXPECT_EQ(model->loadFailure(),
        QStringLiteral(
            "The file past.cwxf is not read: it holds more than 8,000 patches, the largest chart the program keeps."));
    EXPECT_EQ(WorkFlow::getInstance(), active);
}

TEST_F(WorkflowFilesTest, ADamagedFileOfEachKindKeepsTheActivePrinterWorkflow)
{
    // The loaders as built: each answers false with its error line.
    DisplayWorkflowModel realDisplay;
    CreateProfileWorkflowModel realPrinter;
    // The chart, wedge and reference get values that differ from a fresh start, so a failed load
    // that cleared or replaced them would show in the checks at the end.
    realPrinter.chart().setColorSpace(TestChartColorSpaceCMYK);
    realPrinter.chart().setNumberPatchRows(13);
    qa.controlWedgeType = 3;
    qa.referenceFileName = QStringLiteral("/refs/mine.txt");
    WorkflowModel real(&qa, &realDisplay, &realPrinter);
    QStringList seen;
    // Both type signals have the same signature, so one loop can connect them. Neither may appear
    // for a file that was not accepted.
    for (auto signal : { &WorkflowModel::sgWorkFlowTypeChanged, &WorkflowModel::sgWorkFlowTypeChangedUpdateView })
        QObject::connect(&real, signal, [&seen] { seen << QStringLiteral("type"); });
    QObject::connect(&real, &WorkflowModel::sgJumpToWorkflowStep, [&seen] { seen << QStringLiteral("jump"); });
    QObject::connect(&real, &WorkflowModel::sgAnimateUpdate, [&seen] { seen << QStringLiteral("animate"); });
    QObject::connect(&real, &WorkflowModel::sgWorkflowLoaded, [&seen](bool ok) { seen << QString::number(ok); });

    WorkFlow* active = WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    ASSERT_NE(active, nullptr);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
    real.setWorkflowStep(eStepMeasurement);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One ending for each route through the open: display, projector, printer, the two kinds of
    // chart, and device link.
    for (const char* suffix : { "dwxf", "pjxf", "pwxf", "cwxf", "rwxf", "lwxf" }) {
        SCOPED_TRACE(suffix);
        const QString path = folder.filePath(QStringLiteral("damaged.") + QLatin1String(suffix));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The XML stops in the middle of a tag, so the file exists and opens but cannot be parsed
        // to its end.
        file.write("<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"><cc:Obj");
        // Closed before the open, so the whole text is on disk when the reader gets to it.
        file.close();

        seen.clear();
        LogFileWatch log;
        real.onLoadWorkFlow(path);
        // The failed load is the only signal among those watched: no type change, no animated step
        // and no jump.
        EXPECT_EQ(seen, QStringList { "0" });
        // A single line per file, written by the reader. The handler passes an empty reason after
        // a failed read so as not to log it a second time.
        EXPECT_EQ(log.errors().size(), 1) << log.added().toStdString();
        EXPECT_EQ(WorkFlow::getInstance(), active);
        EXPECT_EQ(WorkFlow::workflowType(), eWorkflowPrinterProfilePro);
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), eWorkflowPrinterProfilePro);
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), TestChartColorSpaceCMYK);
        EXPECT_EQ(real.getWorkflowStep(), eStepMeasurement);
        EXPECT_EQ(realPrinter.chart().numberPatchRows(), 13);
        EXPECT_EQ(realPrinter.chart().colorSpace(), TestChartColorSpaceCMYK);
        EXPECT_EQ(qa.controlWedgeType, 3);
        EXPECT_EQ(qa.referenceFileName, QStringLiteral("/refs/mine.txt"));
    }
}

// Uses the real display model and, for .lwxf, the workflow built by the factory. Each of the two
// opens has to end in one failed load and one error line.
TEST_F(WorkflowFilesTest, NotYetBuiltReadersReportFailure)
{
    DisplayWorkflowModel realDisplay;
    WorkflowModel real(&qa, &realDisplay, &printer);
    QStringList outcome;
    QObject::connect(&real, &WorkflowModel::sgWorkflowLoaded, [&outcome](bool ok) { outcome << QString::number(ok); });
    LogFileWatch log;
    real.onLoadWorkFlow(QStringLiteral("screen.dwxf"));
    real.onLoadWorkFlow(QStringLiteral("link.lwxf"));
    EXPECT_EQ(outcome, QStringList({ "0", "0" }));
    EXPECT_EQ(log.errors().size(), 2);
}

TEST_F(WorkflowFilesTest, PrinterQAFollowUpLaysOutTheWedge)
{
    // Each tuple holds a wedge number and the rows and columns expected for it. The map then
    // carries the wedge's name, so the lookup from name to number is covered as well.
    for (const auto& [wedgeName, rows, columns] :
        { std::make_tuple(0, 2, 27), std::make_tuple(3, 50, 33), std::make_tuple(14, 35, 24) }) {
        signals_.clear();
        printer.map = { { "WorkflowType", "PrinterQA" }, { "ControlWedgeType", controlWedgeNames().value(wedgeName) },
            { "ReferenceFileName", "/refs/FOGRA39.txt" } };
        LogFileWatch log;
        model->onLoadWorkFlow(QStringLiteral("qa.pwxf"));
        EXPECT_EQ(qa.controlWedgeType, wedgeName);
        EXPECT_EQ(printer.chart().numberPatchRows(), rows) << wedgeName;
        EXPECT_EQ(printer.chart().numberPatchColumns(), columns) << wedgeName;
        // CMYK is set by the handler for printer QA, independently of the chart.
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 1);
        // The folder "/refs/" is cut off for the signal, although the QA info keeps the full path.
        EXPECT_TRUE(signals_.contains(QStringLiteral("sgReferenceFileSelected(FOGRA39.txt)")));
        EXPECT_TRUE(signals_.contains(QStringLiteral("sgWorkflowStepSetGreen(7,1)")));
        EXPECT_TRUE(signals_.contains(QStringLiteral("sgPrinterQAInfoChanged")));
        // SetUp reset the workflow pages and no reference settings model is built here, so no
        // match is tried. That gives the one error line expected below, while the Test Chart step
        // is ticked all the same.
        EXPECT_FALSE(signals_.contains(QStringLiteral("sgQAReferenceFileSelected")));
        EXPECT_EQ(log.errors().size(), 1) << "the match is skipped without the reference model";
    }
    // The last round used wedge 14, and its name has to come back out of the map as it would be
    // saved.
    EXPECT_TRUE(model->toAttributeMap().value("ControlWedgeType").startsWith(QStringLiteral("Japan Color Proof")));
}

TEST_F(WorkflowFilesTest, SavingByType)
{
    // No type has been set since the reset, so it is still 0, which is saved through the printer
    // model under the name "Unknown".
    model->setWorkflowStep(eStepMeasurement);
    model->onSaveWorkFlow(QStringLiteral("a.pwxf"));
    EXPECT_EQ(printer.saves, 1) << "type 0 goes to the printer workflow model";
    EXPECT_EQ(printer.saved.value("WorkflowType"), QStringLiteral("Unknown"));
    EXPECT_EQ(printer.saved.value("WorkflowStep"), QStringLiteral("Measurement"));
    EXPECT_EQ(signals_, QStringList({ "sgRebuildAssetView(0)", "sgRebuildWorkflowSelector(1)", "sgWorkflowSaved(1)" }));

    signals_.clear();
    // Type 13 is printer QA. It takes the QA save route, which does not ask the asset view to
    // rebuild, so that signal is absent from the list.
    WorkflowModel::setCurrentWorkflowType(13, 1);
    model->onSaveWorkFlow(QStringLiteral("qa.pwxf"));
    EXPECT_EQ(printer.qaSaves, 1);
    EXPECT_EQ(signals_, QStringList({ "sgRebuildWorkflowSelector(1)", "sgWorkflowSaved(1)" }));

    signals_.clear();
    WorkflowModel::setCurrentWorkflowType(2, 0);
    // The save is made to fail. The asset view and the selector are still rebuilt, and only the
    // last signal tells the failure.
    display.answer = false;
    model->onSaveWorkFlow(QStringLiteral("b.pjxf"));
    EXPECT_EQ(display.saved.value("WorkflowType"), QStringLiteral("ProjectorProfile"));
    EXPECT_EQ(signals_, QStringList({ "sgRebuildAssetView(2)", "sgRebuildWorkflowSelector(1)", "sgWorkflowSaved(0)" }));
}

// The name as typed in the save dialog gets the type's ending, so the Saved Workflows tree lists the
// file and a press on it opens it again.
TEST_F(WorkflowFilesTest, SavedDisplayWorkflowsGetTheirEndingAndReopenFromTheTree)
{
    QTemporaryDir support;
    ASSERT_TRUE(support.isValid());
    // The value is kept together with whether it was set at all, because qgetenv returns an empty
    // array for an unset variable and could not tell the two apart.
    const QByteArray savedRoot = qgetenv("VELQUOR_SUPPORT_ROOT");
    const bool hadRoot = qEnvironmentVariableIsSet("VELQUOR_SUPPORT_ROOT");
    // Set before the workflow folders are asked for below, so that the files land in the temporary
    // folder.
    qputenv("VELQUOR_SUPPORT_ROOT", support.path().toUtf8());
    StringsFactory::getInstance()->initStrings();
    display.writeFiles = true;
    using WU = WorkspaceUtilities;
    // Each row gives the type, the folder, the name as typed, the name expected on disk and the
    // type name written in the file. The last two rows show that a name with the right ending is
    // kept, while one with the display ending still gets the projector's: "proj3.dwxf" is saved as
    // "proj3.dwxf.pjxf".
    const struct {
        int type;
        QString folder, typed, file, typeName;
    } table[] = {
        { 1, WU::getDisplayWorkflowsFolder(), "disp1", "disp1.dwxf", "DisplayProfile" },
        { 2, WU::getProjectorWorkflowsFolder(), "proj1", "proj1.pjxf", "ProjectorProfile" },
        { 2, WU::getProjectorWorkflowsFolder(), "proj2.pjxf", "proj2.pjxf", "ProjectorProfile" },
        { 2, WU::getProjectorWorkflowsFolder(), "proj3.dwxf", "proj3.dwxf.pjxf", "ProjectorProfile" },
    };
    // All files are written before the view is created, so the tree finds them when it is filled.
    for (const auto& row : table) {
        SCOPED_TRACE(row.typed.toStdString());
        WorkflowModel::setCurrentWorkflowType(row.type, 0);
        model->setWorkflowStep(eStepDisplayMeasurement);
        model->onSaveWorkFlow(row.folder + row.typed);
        EXPECT_EQ(display.savedPath, row.folder + row.file);
        EXPECT_TRUE(QFile::exists(row.folder + row.file));
    }

    AssetsModel assets(nullptr);
    WorkflowAssetView view;
    view.setAssetsModel(&assets);
    // Stands in for the application's own wiring: a file chosen in the tree sends its path to the
    // model's load slot.
    QObject::connect(view.workflowTree(), &WorkflowAssetTreeView::sgLoadWorkFlow, model.get(),
        [this](const QString& path) { model->onLoadWorkFlow(path); });
    QStandardItemModel& items = *view.itemModel();
    for (const auto& row : table) {
        SCOPED_TRACE(row.file.toStdString());
        // Searches below the top level, since the files are not top-level items, and asks for the
        // exact name. One hit also proves that a file is not listed twice.
        const QList<QStandardItem*> found = items.findItems(row.file, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << "listed in the Saved Workflows tree";
        display.map = { { "WorkflowType", row.typeName }, { "WorkflowStep", "DisplayMeasurement" } };
        // Cleared so that the path checked below can only come from this round's open.
        display.loadedPath.clear();
        // What a left press on the file does.
        view.treeView()->setCurrentIndex(found.first()->index());
        view.workflowTree()->onFileSelected(found.first()->index());
        ASSERT_TRUE(view.workflowTree()->onLoadWorkflow());
        EXPECT_EQ(display.loadedPath, row.folder + row.file);
        // The types differ between rows, so this shows that the type was taken from the file and
        // not left over from the row before.
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), row.type);
    }
    // A variable that was not set before is removed instead of being set to an empty value.
    if (hadRoot)
        qputenv("VELQUOR_SUPPORT_ROOT", savedRoot);
    else
        qunsetenv("VELQUOR_SUPPORT_ROOT");
}

TEST_F(WorkflowFilesTest, SavingWithoutActiveWorkflowReportsFailure)
{
    // Type 18 is the measure chart, one of the types saved through the active workflow rather than
    // through one of the two models.
    WorkflowModel::setCurrentWorkflowType(18, 1);
    // With a factory that returns null, creating the workflow leaves none active, which is the
    // state the save has to cope with.
    Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType) -> WorkFlow* { return nullptr; };
    WorkFlow::createInstance(eWorkflowMeasureChart);
    LogFileWatch log;
    model->onSaveWorkFlow(QStringLiteral("c.cwxf"));
    EXPECT_EQ(signals_, QStringList({ "sgRebuildWorkflowSelector(1)", "sgWorkflowSaved(0)" }));
    // The error is logged once, and the save still ends with its signals, so the caller learns
    // that it failed.
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().endsWith(QStringLiteral("WorkFlow::getInstance: No WorkFlow object.")));
}

TEST(WorkflowNames, TablesAndReverseLookups)
{
    EXPECT_EQ(WorkflowModel::workflowStepFromName(QStringLiteral("DisplayProfileOptions")), 16);
    EXPECT_EQ(WorkflowModel::workflowStepFromName(QStringLiteral("DisplayMeasurement")), 19);
    EXPECT_EQ(WorkflowModel::workflowStepFromName(QStringLiteral("DisplayQAReference")), 26);
    EXPECT_EQ(WorkflowModel::workflowStepFromName(QStringLiteral("QA Report")), 15);
    // A name that is not found gives step 0 instead of an error.
    EXPECT_EQ(WorkflowModel::workflowStepFromName(QStringLiteral("measurement")), 0) << "names are case-sensitive";
    // Steps 19 and 24 share this name, and the lookup by name above answers 19. A step saved as 24
    // therefore comes back as 19.
    EXPECT_EQ(WorkflowModel::workflowStepName(eWorkflowStep(24)), QStringLiteral("DisplayMeasurement"));
    // A step without a name gives an empty string, which is also what a save would write for it.
    EXPECT_EQ(WorkflowModel::workflowStepName(eWorkflowStep(23)), QString());
    EXPECT_EQ(WorkflowModel::workflowTypeName(eWorkflowLoadCalibration), QStringLiteral("LoadCalibration"));
    EXPECT_EQ(WorkflowModel::workflowTypeName(eWorkflowAdvancedEditor), QString());
    EXPECT_EQ(WorkflowModel::workflowTypeFromName(QStringLiteral("PrinterQA")), 13);
    // An unknown type name gives 0, the value openWorkflowFile refuses as an unknown type.
    EXPECT_EQ(WorkflowModel::workflowTypeFromName(QStringLiteral("Nope")), 0);
    // Covers wedges 0 to 15. Several share a layout, such as 2 rows by 27 columns for wedges 0, 6,
    // 7, 11, 12 and 15.
    const struct {
        int wedge, rows, columns;
    } layouts[] = { { 0, 2, 27 }, { 1, 3, 28 }, { 2, 3, 28 }, { 3, 50, 33 }, { 4, 49, 33 }, { 5, 25, 12 }, { 6, 2, 27 },
        { 7, 2, 27 }, { 8, 3, 24 }, { 9, 3, 24 }, { 10, 6, 12 }, { 11, 2, 27 }, { 12, 2, 27 }, { 13, 27, 31 },
        { 14, 35, 24 }, { 15, 2, 27 } };
    for (const auto& row : layouts) {
        // Set to zero for each row, so a wedge for which the call writes nothing would fail
        // instead of passing with the values of the row before.
        int rows = 0;
        int columns = 0;
        WorkflowModel::controlWedgeLayout(row.wedge, rows, columns);
        EXPECT_EQ(rows, row.rows) << row.wedge;
        EXPECT_EQ(columns, row.columns) << row.wedge;
    }
}

} // namespace
