// The define-chart page on a measure-chart workflow of its own, with a plain measurement model on the
// workflow's chart definition.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "BrenloStyleSliderWidget.h"
#include "ColorChart.h"
#include "CopyQuestions.h"
#include "Customization.h"
#include "DefinePatchChartView.h"
#include "FileSave/PlainFileQt.h"
#include "MeasurePrintChartWorkflow.h"
#include "MeasurementModel.h"
#include "TestChartPageSupport.h"
#include "TestChartWrapper.h"
#include "UnwrittenFiles.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"
#include "ZVShrinkWidget.h"
#include "ui_DefinePatchChartForm.h"

using namespace ChartWrapperTest;
using namespace TestChartPages;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A measure-chart workflow whose chart load answers as the test sets it.
class ScriptedChartWorkflow : public MeasurePrintChartWorkflow {
public:
    using MeasurePrintChartWorkflow::loadChart;
    using MeasurePrintChartWorkflow::MeasurePrintChartWorkflow;
    // Stands in for the reading of a real chart. The overload taking just a path would be hidden
    // by this override, so the using declaration above keeps it callable. Success needs both the
    // scripted answer and a file that is open.
    bool loadChart(QFile& file, const QString& path) override
    {
        // The path is noted before anything can fail, so the list counts attempts, including those
        // answered with false.
        loaded << path;
        // As the workflow's reader does: whole, through the plain-file door.
        filesave::readPlainFile(file, 1 << 20, read);
        return answer && file.isOpen();
    }
    // These are static because the workflow is created through the customization and the tests set
    // the answer without holding the object. They outlive a test, so TearDown resets the answer
    // and the paths, and the test that checks the bytes clears those itself.
    static bool answer;
    static QStringList loaded;
    // What the load read of the file it was handed.
    static QByteArray read;
};
bool ScriptedChartWorkflow::answer = false;
QStringList ScriptedChartWorkflow::loaded;
QByteArray ScriptedChartWorkflow::read;

class ChartEdition : public Customization {
public:
    // Whatever type is asked for, the scripted workflow comes back, so no drop in these tests
    // reaches the real chart reader.
    WorkFlow* createWorkflow(eWorkflowType type) override { return new ScriptedChartWorkflow(type); }
};

// The geometry the page stores.
class GeometryModel : public MeasurementModel {
public:
    using MeasurementModel::MeasurementModel;
    void storeChartGeometry(const ChartGeometry& geometry) override
    {
        stored = geometry;
        ++stores;
    }
    // Reports success even before a geometry was stored, and then hands out the record as it was
    // constructed.
    bool chartGeometry(ChartGeometry& out) override
    {
        out = stored;
        return true;
    }
    ChartGeometry stored;
    int stores = 0;
};

class DefinePatchChartViewTest : public ::testing::Test {
protected:
    // Each test calls this first with its workflow type: 18 is the measure chart, 19 the reference
    // workflow. The order matters, since the customization must be in place before the workflow is
    // created and the signals connected before the page is filled.
    void start(int type)
    {
        WorkflowModel::setCurrentWorkflowType(type, 0);
        Customization::setInstanceForTests(new ChartEdition);
        workflow = WorkFlow::getMeasurePrintChartWorkflow();
        WorkFlow::createInstance(eWorkflowType(type));
        // The pointer is fetched again because createInstance() may have put another workflow in
        // place. The model and the connections below must belong to the one in use.
        workflow = WorkFlow::getMeasurePrintChartWorkflow();
        ASSERT_NE(workflow, nullptr);
        model = std::make_unique<GeometryModel>(&wrapper, &workflow->chart());
        // WorkflowPages gets a plain pointer while the fixture keeps the ownership, so TearDown
        // takes it out before the model is destroyed.
        WorkflowPages::instance().measurementModel = model.get();
        QObject::connect(
            workflow, &MeasurePrintChartWorkflow::sgSetDeviceChoices, &page, &DefinePatchChartView::onSetDeviceChoices);
        page.setChartOptionsVisible(type == 19);
        // Called after the connection above, because the device box is filled by the signal this
        // sends.
        workflow->updateDeviceChoices();
        // Each signal is kept as "step:on", so "8:0" means that step 8 was reported as not green.
        // Connecting after the device choices keeps what they may cause out of the list.
        QObject::connect(&page, &DefinePatchChartView::sgWorkflowStepSetGreen,
            [this](eWorkflowStep step, bool on) { steps << QStringLiteral("%1:%2").arg(int(step)).arg(on); });
        page.resize(899, 386);
        page.show();
        pump();
    }
    // The shared pointers and static values are cleared here since they outlive the fixture.
    // Without that, the next test would start with this one's customization, loaded paths and
    // answer.
    void TearDown() override
    {
        page.hide();
        WorkflowPages::instance().measurementModel = nullptr;
        Customization::setInstanceForTests(nullptr);
        WorkflowModel::resetForTests();
        ScriptedChartWorkflow::loaded.clear();
        ScriptedChartWorkflow::answer = false;
    }
    Ui::DefinePatchChartForm& ui() { return *page.form(); }

    ScriptedPrompts prompts;
    TestChartWrapper wrapper;
    MeasurePrintChartWorkflow* workflow = nullptr;
    std::unique_ptr<GeometryModel> model;
    // Members are destroyed in reverse order: the page goes before the model, and the model before
    // the wrapper whose address it was given.
    DefinePatchChartView page;
    QStringList steps;
};

TEST_F(DefinePatchChartViewTest, SlidersSetTheGeometryAndTheGrid)
{
    start(18);
    EXPECT_EQ(ui()._lblTitle->text(), QStringLiteral("Define Chart"));
    EXPECT_FLOAT_EQ(ui()._patchWidthSlider->lowerLimit(), 6.0f);
    EXPECT_FLOAT_EQ(ui()._zidRowCount->upperLimit(), 100.0f);
    EXPECT_EQ(ui()._controlWidget->whatsThis(), QStringLiteral("DefineChart"));
    // The measure-chart workflow offers kinds 0 to 3.
    ASSERT_EQ(ui()._cbxDeviceType->count(), 4);
    EXPECT_EQ(ui()._cbxDeviceType->itemData(3).toInt(), 3);

    // The signal is sent directly, as if the slider had been moved. The value is cut, not rounded:
    // 17.9 gives 17 rows, and with 28 columns 17 x 28 = 476 patches.
    ui()._zidRowCount->dataChanged(17.9f);
    EXPECT_EQ(workflow->numberOfRows(), 17);
    EXPECT_EQ(workflow->chart().patchCount(), 17 * 28);
    EXPECT_EQ(steps.value(0), QStringLiteral("8:0"));
    // Each patch takes 10 x 10 scene units, so 28 columns and 17 rows span 280 x 170.
    EXPECT_EQ(page.scene()->sceneRect(), QRectF(0, 0, 280, 170));
    const QList<QGraphicsItem*> items = page.scene()->items();
    EXPECT_EQ(items.size(), 17 * 28);
    for (QGraphicsItem* item : items) {
        auto* sample = dynamic_cast<ColorSample*>(item);
        ASSERT_NE(sample, nullptr) << "each grid place is a patch sample";
        EXPECT_EQ(sample->colorMode, 1) << "the target colour";
        // The coordinates in this scene are not negative, so the sum of the two remainders is 0
        // just when both are multiples of 10.
        EXPECT_EQ(int(sample->pos().x()) % 10 + int(sample->pos().y()) % 10, 0) << "on the 10 x 10 grid";
    }
    // The rectangle to fit is 10 units larger than the scene in each direction: 280 + 10 and 170 +
    // 10.
    EXPECT_EQ(page.fitRect().size(), QSizeF(290, 180));
    EXPECT_EQ(ui()._patchGridCount->text(), QString::number(17 * 28));
    // The slider is set back to the whole number in use, so it does not go on showing 17.9.
    EXPECT_FLOAT_EQ(ui()._zidRowCount->data(), 17.0f);
    page.grab().save(artifactPath(QStringLiteral("define-chart-page.png")));

    workflow->chart().setNumberPatchColumns(28);
    // Both sizes are in place before the height's signal is sent, because the stored record holds
    // the two together.
    ui()._patchWidthSlider->setData(6.0f);
    ui()._patchHeightSlider->setData(8.0f);
    ui()._patchHeightSlider->dataChanged(8.0f);
    // The measure-chart workflows keep their own measurement model, which stores the record.
    ChartGeometry g;
    ASSERT_TRUE(workflow->getMeasurementModel()->chartGeometry(g));
    // The expected numbers fit 28 columns of width 6: the bar is 28 x 6 = 168, the chart width 168
    // + 28 = 196 and the distance of the markers 168 + 14 = 182.
    EXPECT_FLOAT_EQ(g.chartSizeX, 196);
    EXPECT_FLOAT_EQ(g.barSizeX, 168);
    EXPECT_FLOAT_EQ(g.barSizeY, 6);
    EXPECT_FLOAT_EQ(g.distancePaperEdgeToBar, 35);
    EXPECT_FLOAT_EQ(g.distBarToFirstLine, 13);
    EXPECT_FLOAT_EQ(g.markersDistance, 182);
    EXPECT_FLOAT_EQ(g.patchSizeX, 6);
    EXPECT_FLOAT_EQ(g.patchSizeY, 8);
    EXPECT_FLOAT_EQ(g.markerPatchDistance, 10.5f);
}

TEST_F(DefinePatchChartViewTest, InstrumentDecidesThePanels)
{
    start(18);
    struct Case {
        int kind;
        bool legacy;
        bool patchLayout;
    };
    for (const Case& c :
        { Case { 0, false, false }, Case { 1, true, false }, Case { 3, true, false }, Case { 6, false, true } }) {
        // The kind is set first and the panels are checked after onUpdateView(), which brings them
        // in line with it. Kinds 1 and 3 show the legacy panel, 6 the patch layout and 0 neither.
        page.setDeviceKind(MeasurementDevice(c.kind));
        page.onUpdateView();
        EXPECT_EQ(!ui()._legacyChartWidget->isHidden(), c.legacy) << c.kind;
        EXPECT_EQ(!ui()._patchLayoutWidget->isHidden(), c.patchLayout) << c.kind;
    }
    // A kind the box does not offer: no item current.
    EXPECT_EQ(ui()._cbxDeviceType->currentIndex(), -1);
    ui()._cbxDeviceType->setCurrentIndex(2);
    // QComboBox sends activated() for a choice by the user and not for setCurrentIndex(), so the
    // test sends it itself. Without it the chart would not learn of the new kind.
    emit ui()._cbxDeviceType->activated(2);
    EXPECT_EQ(workflow->chart().measurementDevice(), 2);
    workflow->chart().setTitleString(QStringLiteral("Shop chart"));
    // With no title the page is headed "Define Chart", as the first test checks. Once the chart
    // has one, this slot brings it into the heading.
    page.onTestChartInfoUpdated();
    EXPECT_EQ(ui()._lblTitle->text(), QStringLiteral("Shop chart"));
}

TEST_F(DefinePatchChartViewTest, ReferenceWorkflowShowsTheCountsAsLabels)
{
    start(19);
    EXPECT_TRUE(ui()._zidRowCount->isHidden());
    EXPECT_FALSE(ui()._lblRowCount->isHidden());
    EXPECT_FALSE(ui()._subPageWidget->isHidden());
    EXPECT_EQ(ui()._lblRowCount->text(), QString::number(workflow->numberOfRows()));
    // The reference workflow offers all nine kinds, where the measure chart has four.
    EXPECT_EQ(ui()._cbxDeviceType->count(), 9);
    page.setDeviceKind(MeasurementDeviceSheetraXL);
    page.onUpdateView();
    EXPECT_TRUE(ui()._patchLayoutWidget->isHidden()) << "only in measure chart";
}

TEST_F(DefinePatchChartViewTest, DroppedChartsGoToTheWorkflow)
{
    start(18);
    QTemporaryDir outside;
    // The name is in capitals on purpose: the file must be accepted as a chart whatever the case
    // of its extension.
    const QString chart = outside.filePath(QStringLiteral("CHART.CMXF"));
    {
        QFile file(chart);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<cc:CxF/>");
    }
    int rebuilt = 0;
    QObject::connect(&page, &DefinePatchChartView::sgRebuildAssetView, [&](eWorkflowType type) {
        EXPECT_EQ(type, eWorkflowType(18));
        ++rebuilt;
    });
    QStringList questions;
    // The hook answers no to each question and notes its text. It refers to a local list, so it is
    // taken out at the end of the test.
    WorkspaceUtilities::hooks().askQuestion = [&](const QString& text) {
        questions << text;
        return false;
    };
    // The scripted answer is still false, so this drop reaches the workflow and is refused there.
    // The path is noted, but no step changes and no copy is offered.
    page.onDefineChartDropped(chart);
    ASSERT_EQ(ScriptedChartWorkflow::loaded, QStringList { chart });
    EXPECT_TRUE(steps.isEmpty()) << "a failed load changes nothing";
    EXPECT_TRUE(questions.isEmpty()) << "nor offers what it refused";

    ScriptedChartWorkflow::answer = true;
    page.onDefineChartDropped(chart);
    ASSERT_EQ(questions.size(), 1) << "the copy into the workspace is offered";
    EXPECT_TRUE(questions.first().contains(QStringLiteral("Assets?")));
    EXPECT_EQ(rebuilt, 0) << "declined";
    // The accepted drop has left its own entries, so both lists are emptied to let the reference
    // file be judged alone.
    steps.clear();
    questions.clear();
    const QString reference = outside.filePath(QStringLiteral("ref.rmxf"));
    QFile::copy(chart, reference);
    page.onDefineChartDropped(reference);
    EXPECT_TRUE(questions.isEmpty()) << "no folder for a reference file here";
    // The paths add up over the test: the chart twice and the reference file once.
    EXPECT_EQ(ScriptedChartWorkflow::loaded.size(), 3);
    EXPECT_EQ(steps, QStringList { QStringLiteral("8:0") });
    // The extension is checked before anything is loaded, so the count stays at 3, and the file
    // does not even have to exist.
    page.onDefineChartDropped(outside.filePath(QStringLiteral("chart.txt")));
    EXPECT_EQ(ScriptedChartWorkflow::loaded.size(), 3) << "other files are ignored";
    WorkspaceUtilities::hooks().askQuestion = nullptr;
}

// A dropped chart is opened once: the copy kept in the assets is the file the workflow read. A FIFO
// under the name is refused at once with the reason, and no copy is offered.
TEST_F(DefinePatchChartViewTest, ADroppedChartIsReadThroughOneOpen)
{
    start(18);
    ScriptedChartWorkflow::answer = true;
    QTemporaryDir outside;
    const QByteArray bytes = "<cc:CxF>chart</cc:CxF>";
    {
        QFile file(outside.filePath(QStringLiteral("sheet.cmxf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a page that
    // opened it like a plain file would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(outside.filePath(QStringLiteral("pipe.cmxf"))).constData(), 0600), 0);
    struct Case {
        const char* name;
        bool loads;
        const char* box;
    };
    for (const Case& c : { Case { "sheet.cmxf", true, nullptr },
             Case { "pipe.cmxf", false, "The file pipe.cmxf is not read: it is no plain file" } }) {
        SCOPED_TRACE(c.name);
        const QString dropped = outside.filePath(QLatin1String(c.name));
        const QString copy = WorkspaceUtilities::getMeasureChartMeasurementsFolder(
                                 TestChartColorSpace(WorkflowModel::getCurrentColorSpace()))
            + c.name;
        // A copy left in the workspace by an earlier run is removed first, so that a file found
        // there afterwards was made by this drop.
        QFile::remove(copy);
        CopyQuestions questions;
        prompts.boxes.clear();
        steps.clear();
        ScriptedChartWorkflow::loaded.clear();
        ScriptedChartWorkflow::read.clear();
        // The watch starts after the source file was written and just before the drop, so it
        // counts the page's own opens. Reading the kept copy later opens another path and does not
        // add to it.
        VelquorTest::OpenWatch watch(QFile::encodeName(dropped).toStdString());
        ASSERT_TRUE(watch.ready());
        page.onDefineChartDropped(dropped);
        // One open is expected for the FIFO as well: it is recognised on the opened file and not
        // tried again.
        EXPECT_EQ(watch.opens(), 1);
        if (c.loads) {
            EXPECT_EQ(questions.asked.size(), 1) << questions.asked.join('\n').toStdString();
            QFile kept(copy);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), bytes);
            EXPECT_EQ(ScriptedChartWorkflow::loaded, QStringList { dropped });
            // The workflow's bytes and the kept copy are both compared with the source, which
            // shows that the one open served the load and the copy.
            EXPECT_EQ(ScriptedChartWorkflow::read, bytes);
            EXPECT_EQ(steps, QStringList { QStringLiteral("8:0") });
        } else {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
            EXPECT_EQ(prompts.boxes.filter(QLatin1String(c.box)).size(), 1) << prompts.boxes.join('\n').toStdString();
            EXPECT_FALSE(QFile::exists(copy));
            // The scripted answer is true in this case too, so the empty list shows that the FIFO
            // was refused before the workflow was asked.
            EXPECT_TRUE(ScriptedChartWorkflow::loaded.isEmpty());
            EXPECT_TRUE(steps.isEmpty());
        }
    }
}

TEST(MeasurePrintChartWorkflowLoad, WithoutTheFileClassesItSaysSo)
{
    // The real workflow class is used here, without the fixture and the scripted one. With no file
    // classes set, the load must fail with the reason in the log, and the path need not exist for
    // that.
    MeasurePrintChartWorkflow::setFiles({});
    MeasurePrintChartWorkflow workflow(eWorkflowType(18));
    MainLogLines log;
    EXPECT_FALSE(workflow.loadChart(QStringLiteral("/x/chart.cmxf")));
    EXPECT_TRUE(log.contains(QStringLiteral("the chart files are not installed")));
}

} // namespace
