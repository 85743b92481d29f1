// The two chart-measuring workflows on the real CxF3 and CGATS files: the grid of a chart of the
// user's own, its workflow file, and the reference imports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

#include "AssetFileTestSession.h"
#include "BrenloStyleSliderWidget.h"
#include "CGATSFile.h"
#include "CGATSOptionsInfo.h"
#include "CGATSVelquorFile.h"
#include "ChartWrapperTestSupport.h"
#include "CmykColorValue.h"
#include "ColorChart.h"
#include "CxfIO.h"
#include "DefinePatchChartView.h"
#include "OversizedPatchFiles.h"
#include "RgbColorValue.h"
#include "TabDelimitedFileReader.h"
#include "WorkspaceUtilities.h"
#include "XMLPortavelFile.h"
#include "LabColorValue.h"
#include "LogLines.h"
#include "MeasureReferenceChartWorkflow.h"
#include "NoTestChartMeasurementModel.h"
#include "PrinterOptionTables.h"
#include "Utilities.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

using namespace ChartWrapperTest;

namespace {

// Set up during static initialisation, so the environment is registered before the tests run.
// googletest owns it and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Every box answered OK and kept by its text; every dialog kept by its class and closed at once.
class Boxes : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes << text;
        return QMessageBox::Ok;
    }
    int exec(QDialog& dialog) override
    {
        dialogs << QString::fromLatin1(dialog.metaObject()->className());
        return QDialog::Rejected;
    }
    QStringList texts() const { return boxes; }
    QStringList boxes;
    QStringList dialogs;
};

// Gives the workflow factory the classes under test: the reference type yields the importing
// workflow, every other type the plain grid one. It has to be installed before a workflow or a
// candidate is created.
class ChartEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override
    {
        if (type == eWorkflowMeasureReferenceChart)
            return new MeasureReferenceChartWorkflow(type);
        return new MeasurePrintChartWorkflow(type);
    }
};

// Declared ahead because warmProcessCaches, inside the class below, needs it before its
// definition.
void cmykChart(TestChartInfo& chart, int rows, int columns);

class MeasureChartTest : public ::testing::Test {
protected:
    // The steps depend on each other: the log and the prompts come first, the customization and
    // the file functions before the workflow is created. An ASSERT that fails in here leaves only
    // this helper, so the test body goes on and later lines may fail as a result.
    void start(eWorkflowType type)
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, prompts);
        Customization::setInstanceForTests(new ChartEdition);
        installMeasureChartFiles();
        // Second argument: the colour space the workflow starts in. The import tests rely on it
        // being CMYK, and one of them asserts it.
        WorkflowModel::setCurrentWorkflowType(type, 1);
        ASSERT_TRUE(WorkFlow::createInstance(type));
        workflow = WorkFlow::getMeasurePrintChartWorkflow();
        ASSERT_NE(workflow, nullptr);
        CxfWrapper::setCalibrationDialogStep([](const CxfWrapper::CalibrationDialogRequest&, int&, int&) { return true; });
        // The handle count is taken last, after the caches are warm. Objects that live for the
        // whole process are then part of the starting figure and do not look like leftovers of the
        // test when TearDown passes the figure on.
        warmProcessCaches();
        handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        // Takes the installed read and write functions away again, so that the next test depends
        // on its own start and not on what this one left.
        MeasurePrintChartWorkflow::setFiles({});
        AssetFileTestSession::end(log, lines, handles);
    }
    // The patch previews' display colours make engine objects the first time, kept for the process.
    static void warmProcessCaches()
    {
        // One flag for the whole process: the first test to start pays for the warming and the
        // later ones return at once.
        static bool warm = false;
        if (warm)
            return;
        warm = true;
        TestChartInfo chart;
        cmykChart(chart, 1, 1);
        QGraphicsScene scene;
        scene.addItem(new ColorSample(chart.patches().first(), 10));
        // An RGB patch besides the CMYK one, since the tests handle charts of both colour spaces.
        // The scene deletes both samples when it goes out of scope.
        ZVCT::Patch grey;
        grey.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { 150, 150, 150 }));
        scene.addItem(new ColorSample(grey, 10));
    }
    MeasureReferenceChartWorkflow* reference() { return WorkFlow::getMeasureReferenceChartWorkflow(); }

    LogLines lines;
    Boxes prompts;
    LogStream* log = nullptr;
    long handles = 0;
    QTemporaryDir folder;
    MeasurePrintChartWorkflow* workflow = nullptr;
};

// A CMYK chart of rows x columns with 1-based places, as a CGATS chart file writes them.
void cmykChart(TestChartInfo& chart, int rows, int columns)
{
    QList<ZVCT::Patch> patches;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            ZVCT::Patch patch;
            // Numbers run down each column: in a chart of 4 by 6, column 1 and row 2 give 1 * 4 +
            // 2 = 6. That patch gets v = 100 * 6 / 24 = 25 and the colour 25, 75, 12.5, 10, with
            // patch number 6 and sampleId 7. The first ink differs for each patch, so no two
            // targets are equal.
            const double v = 100.0 * (c * rows + r) / (rows * columns);
            patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { v, 100 - v, v / 2, 10 }));
            patch.location().page = 1;
            patch.location().row = r;
            patch.location().column = c;
            patch.location().sampleId = c * rows + r + 1;
            patch.setPatchNumber(c * rows + r);
            patches << patch;
        }
    }
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setNumberPatchRows(rows);
    chart.setNumberPatchColumns(columns);
    chart.setNumberPatchPages(1);
    chart.setPatches(patches, QStringLiteral("All"));
}

// An empty result means that the file could not be written. Handed straight to an import, it shows
// up there as a failure.
QString writeCgats(const QString& path, int rows, int columns)
{
    TestChartInfo chart;
    cmykChart(chart, rows, columns);
    CGATSOptionsInfo options;
    CGATSVelquorCustomFile file(options);
    return file.write(path, chart) ? path : QString();
}

// The measurement file the program saved with one patch more: a copy of its last measured and its
// last target object, each of an Id of its own.
QByteArray onePatchMore(QByteArray saved)
{
    for (const QByteArray& type : { QByteArray("M0_Measurement"), QByteArray("Target") }) {
        // The closing quote is part of the search, so a longer type that merely begins with the
        // same word does not match. Searching from the end finds the last object of the type.
        const int first = saved.lastIndexOf("<cc:Object ObjectType=\"" + type + '"');
        const int end = saved.indexOf("</cc:Object>", first);
        if (first < 0 || end < 0)
            return QByteArray();
        // The 12 is the length of the closing tag "</cc:Object>", so the cut takes the object
        // whole, and the insertion below puts the copy directly after it.
        QByteArray object = saved.mid(first, end + 12 - first);
        const int id = object.indexOf(" Id=\"");
        // Replaces the whole attribute. The 5 skips the characters of ' Id="', the search then
        // finds the closing quote, and the + 1 takes that quote in as well. Without a new Id the
        // file would hold two objects with the same one.
        object.replace(id, object.indexOf('"', id + 5) + 1 - id, " Id=\"one-more-" + type + '"');
        saved.insert(end + 12, object);
    }
    return saved;
}

// Lists the folders that the import of a one-line file creates. Comparing the list before and
// after an import shows leftovers without being disturbed by folders that were there already.
QStringList copyFolders()
{
    return QDir(Utilities::temporaryFolder()).entryList({ QStringLiteral("cgats-copy-*") }, QDir::Dirs);
}

TEST_F(MeasureChartTest, TheGridIsNumberedColumnByColumn)
{
    start(eWorkflowMeasureChart);
    EXPECT_EQ(workflow->numberOfRows(), 18);
    EXPECT_EQ(workflow->numberOfColumns(), 28);
    EXPECT_EQ(workflow->numberOfPages(), 0) << "no patches before the grid is built";
    EXPECT_EQ(workflow->helpTopic(), QStringLiteral("DefineChart"));
    workflow->rebuildPatches();
    const QList<ZVCT::Patch>& patches = workflow->chart().patches();
    ASSERT_EQ(patches.size(), 504);
    EXPECT_EQ(workflow->numberOfPages(), 1);
    // The indices sit on the edges of the numbering with 18 rows: the first patch, the last of
    // column 0, the first of column 1 and the last of all, 27 * 18 + 17 = 503.
    for (int i : { 0, 17, 18, 503 }) {
        const ZVCT::PatchLocation& place = patches.at(i).location();
        EXPECT_EQ(place.column * 18 + place.row, i);
        EXPECT_EQ(place.page, 1);
    }

    // An empty grid has one page and draws nothing.
    workflow->setNumberOfRows(0);
    // With 0 rows there is nothing to place, yet the page count is 1, where it was 0 before the
    // first build.
    workflow->rebuildPatches();
    EXPECT_EQ(workflow->numberOfPages(), 1);
    QGraphicsScene scene;
    QRectF fit;
    workflow->drawPatchLayout(&scene, {}, fit);
    EXPECT_TRUE(scene.items().isEmpty());
    workflow->setNumberOfRows(3);
    workflow->setNumberOfColumns(4);
    // The drawing follows the new row and column counts although the test does not call
    // rebuildPatches again: 3 by 4 gives 12 samples.
    workflow->drawPatchLayout(&scene, {}, fit);
    EXPECT_EQ(scene.items().size(), 12);
    // The extent is one step of 10 more than the grid in each direction: (4 + 1) * 10 wide and (3
    // + 1) * 10 high.
    EXPECT_EQ(fit.size(), QSizeF(50, 40));
}

TEST_F(MeasureChartTest, TheWorkflowFileRestoresTheGridAndTheInstrument)
{
    start(eWorkflowMeasureChart);
    workflow->setNumberOfRows(5);
    workflow->setNumberOfColumns(7);
    workflow->rebuildPatches();
    // These values are set to differ from what a new workflow would hold, so that finding them in
    // the candidate shows they came from the file.
    workflow->chart().setMeasurementDevice(2);
    workflow->chart().setMeasurementDeviceSerialNumber(4711);
    workflow->chart().setMeasurementMode(3);
    const QString path = folder.filePath(QStringLiteral("mine.cwxf"));
    ASSERT_TRUE(workflow->saveWorkflow(path, { { QStringLiteral("WorkflowType"), QStringLiteral("MeasureChart") } }));

    // A second workflow reads the file. Loading into the one that saved it would pass even if
    // nothing were restored, since the values are still there.
    std::unique_ptr<WorkFlow> candidate = WorkFlow::createCandidate(eWorkflowMeasureChart);
    auto* read = dynamic_cast<MeasurePrintChartWorkflow*>(candidate.get());
    ASSERT_NE(read, nullptr);
    QMap<QString, QString> attributes;
    MainLogLines mainLog;
    ASSERT_TRUE(read->loadWorkflow(path, attributes))
        << lines.take().join(QLatin1Char('\n')).toStdString() << mainLog.added().toStdString();
    EXPECT_EQ(read->numberOfRows(), 5);
    EXPECT_EQ(read->numberOfColumns(), 7);
    EXPECT_EQ(read->chart().patchCount(), 35);
    EXPECT_EQ(read->chart().measurementDevice(), 2);
    EXPECT_EQ(read->chart().measurementDeviceSerialNumber(), 4711);
    EXPECT_EQ(read->chart().measurementMode(), 3);
    // Only WorkflowType was handed to saveWorkflow, so the page count in the result was written
    // from the chart itself.
    EXPECT_EQ(attributes.value(QStringLiteral("NumberPatchPages")), QStringLiteral("1"));
    EXPECT_EQ(attributes.value(QStringLiteral("WorkflowType")), QStringLiteral("MeasureChart"));
}

TEST_F(MeasureChartTest, AttributesOutOfRangeOrMissingAreNotTaken)
{
    start(eWorkflowMeasureChart);
    MainLogLines mainLog;
    // A file asking for 100000 x 100000 patches is refused before anything is allocated.
    workflow->setNumberOfRows(100000);
    // The counts are set without rebuildPatches, so the test itself never makes that many patches;
    // the file merely carries the numbers.
    workflow->setNumberOfColumns(100000);
    const QString path = folder.filePath(QStringLiteral("huge.cwxf"));
    ASSERT_TRUE(workflow->saveWorkflow(path, {}));
    std::unique_ptr<WorkFlow> candidate = WorkFlow::createCandidate(eWorkflowMeasureChart);
    auto* read = dynamic_cast<MeasurePrintChartWorkflow*>(candidate.get());
    QMap<QString, QString> attributes;
    EXPECT_FALSE(read->loadWorkflow(path, attributes));
    EXPECT_EQ(read->chart().patchCount(), 0);
    EXPECT_TRUE(mainLog.contains(QStringLiteral("asks for a grid of 100000 x 100000 patches")));

    // Keys missing from a map: named in one line, the others applied.
    QMap<QString, QString> partial { { QStringLiteral("NumberPatchRows"), QStringLiteral("4") },
        { QStringLiteral("MeasurementDevice"), QStringLiteral("no such instrument") },
        { QStringLiteral("MeasurementMode"), QStringLiteral("no such mode") } };
    // False does not mean that nothing happened: the row count is applied all the same. The
    // instrument and the mode are present but unknown, so they end as -1 and 1.
    EXPECT_FALSE(read->applyWorkflowAttributes(partial));
    EXPECT_EQ(read->numberOfRows(), 4);
    EXPECT_EQ(read->chart().measurementDevice(), -1);
    EXPECT_EQ(read->chart().measurementMode(), 1);
    // The line names just the three keys absent from the map. The two with unknown values are not
    // listed, because they were there.
    EXPECT_TRUE(mainLog.contains(QStringLiteral("MeasurePrintChartWorkflow: missing attributes { NumberPatchColumns "
                                                "NumberPatchPages MeasurementDeviceSerialNumber  }. Some state will not "
                                                "be restored.")));
}

// The sliders allow 100 x 100, past the largest chart: a grid of 8,000 is made, saved and opened
// whole; one past it is not made by the sliders (the box, the sliders back) nor opened from a
// workflow file (the reader's sentence, the chart as it was).
TEST_F(MeasureChartTest, AGridPastTheLargestChartIsNeitherMadeNorOpened)
{
    start(eWorkflowMeasureChart);
    DefinePatchChartView page;
    workflow->setNumberOfRows(80);
    workflow->setNumberOfColumns(100);
    // 80 * 100 = 8,000 is exactly the largest chart, so this half of the test pins the limit as
    // still allowed.
    workflow->rebuildPatches();
    const QString largest = folder.filePath(QStringLiteral("largest.cwxf"));
    ASSERT_TRUE(workflow->saveWorkflow(largest, {}));
    {
        std::unique_ptr<WorkFlow> candidate = WorkFlow::createCandidate(eWorkflowMeasureChart);
        auto* read = dynamic_cast<MeasurePrintChartWorkflow*>(candidate.get());
        ASSERT_NE(read, nullptr);
        QMap<QString, QString> attributes;
        ASSERT_TRUE(read->loadWorkflow(largest, attributes)) << lines.take().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(read->chart().patchCount(), kZVCxf3LargestChartPatches);
    }
    // Used after both refusals, the one from the slider and the one from the file, to show that
    // neither left the grid half changed.
    const auto unchanged = [&] {
        EXPECT_EQ(workflow->numberOfRows(), 80);
        EXPECT_EQ(workflow->numberOfColumns(), 100);
        EXPECT_EQ(workflow->chart().patchCount(), kZVCxf3LargestChartPatches);
    };

    // Found by its object name, so renaming the widget in the form breaks this lookup at run time
    // and not at compile time. The assertion catches it before the pointer is used.
    auto* rows = page.findChild<BrenloStyleSliderWidget*>(QStringLiteral("_zidRowCount"));
    ASSERT_NE(rows, nullptr);
    prompts.boxes.clear();
    // The slot is called directly, as if the slider had moved one step: 81 * 100 = 8,100, one
    // column's worth past the limit of 8,000.
    page.on__zidRowCount_dataChanged(81);
    EXPECT_EQ(prompts.boxes,
        QStringList { QStringLiteral("The grid of 81 x 100 patches is not made: its 8,100 patches are more than the "
                                     "8,000 of the largest chart the program keeps.") });
    EXPECT_EQ(rows->data(), 80.0f);
    unchanged();

    // A file of an older program: its grid asks 100 x 100.
    workflow->setNumberOfRows(100);
    const QString past = folder.filePath(QStringLiteral("past.cwxf"));
    ASSERT_TRUE(workflow->saveWorkflow(past, {}));
    // The row count goes back to 80 before the load. Otherwise the later check for 80 rows would
    // fail because of the test's own preparation and say nothing about the refused file.
    workflow->setNumberOfRows(80);
    prompts.boxes.clear();
    QMap<QString, QString> attributes;
    EXPECT_FALSE(workflow->loadWorkflow(past, attributes));
    EXPECT_EQ(workflow->loadRefusal(),
        QStringLiteral("The file past.cwxf is not read: it holds more than 8,000 patches, the largest chart the "
                       "program keeps."));
    unchanged();
}

TEST_F(MeasureChartTest, FilesOfAnotherKindAreNoChart)
{
    start(eWorkflowMeasureChart);
    const QString text = folder.filePath(QStringLiteral("chart.cmxf"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a CxF document");
    file.close();
    prompts.boxes.clear();
    // Text that is no CxF at all must fail on both roads, as a chart and as a workflow file, and
    // the general sentence "Error loading chart." must not be among the boxes.
    EXPECT_FALSE(workflow->loadChart(text));
    QMap<QString, QString> attributes;
    EXPECT_FALSE(workflow->loadWorkflow(text, attributes));
    EXPECT_FALSE(prompts.boxes.contains(QStringLiteral("Error loading chart.")));
}

TEST_F(MeasureChartTest, AReferenceWorkflowStartsEmpty)
{
    start(eWorkflowMeasureReferenceChart);
    ASSERT_NE(reference(), nullptr);
    EXPECT_EQ(workflow->numberOfRows(), 0);
    EXPECT_EQ(workflow->numberOfColumns(), 0);
    EXPECT_EQ(workflow->chart().patchCount(), 0);
    EXPECT_EQ(workflow->numberOfPages(), 1);
    EXPECT_EQ(workflow->helpTopic(), QStringLiteral("DefineReference"));
    EXPECT_TRUE(workflow->canImportInStep(eWorkflowStep(8)));
    EXPECT_TRUE(workflow->canImportInStep(eWorkflowStep(57)));
    EXPECT_FALSE(workflow->canImportInStep(eWorkflowStep(9)));
    const QStringList measurement
        = MeasureReferenceChartWorkflow::importFilters(eWorkflowStep(8)).split(QStringLiteral(";;"));
    const QStringList define = MeasureReferenceChartWorkflow::importFilters(eWorkflowStep(57)).split(QStringLiteral(";;"));
    // Three filters in step 8 and four in step 57. The extra one is Portavel, which goes in before
    // the tab-delimited entry, so the positions 2 and 3 checked below depend on that order.
    EXPECT_EQ(measurement.size(), 3);
    ASSERT_EQ(define.size(), 4);
    EXPECT_EQ(define.at(2), QStringLiteral("Portavel XML files (*.xml)"));
    EXPECT_EQ(define.at(3), QStringLiteral("Tab Delimited Text files (TDT) (*.txt)"));
}

TEST_F(MeasureChartTest, ACgatsReferenceBecomesTheChart)
{
    start(eWorkflowMeasureReferenceChart);
    const QString path = writeCgats(folder.filePath(QStringLiteral("ref.txt")), 4, 6);
    ASSERT_FALSE(path.isEmpty());
    // Counts the redraw requests. One import has to send exactly one, which comes from
    // announceImported after the chart was replaced.
    QSignalSpy redraws(workflow, &MeasurePrintChartWorkflow::sgUpdateView);
    EXPECT_EQ(reference()->importReferenceFile(path), 0) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(workflow->chart().patchCount(), 24);
    EXPECT_EQ(workflow->numberOfPages(), 1);
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_FALSE(reference()->isPortavelReference());
    QGraphicsScene scene;
    QRectF fit;
    workflow->drawPatchLayout(&scene, {}, fit);
    EXPECT_EQ(scene.items().size(), 24);

    // The same file on one line goes through one temporary copy, which is removed.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // With the line feeds gone, the content is the same but reads as a single line. This leads
    // importCGATS to its temporary copy, which it then imports in place of the original.
    bytes.replace('\n', '\r');
    const QString oneLine = folder.filePath(QStringLiteral("oneline.txt"));
    QFile out(oneLine);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const QStringList before = copyFolders();
    // Empties the chart first, so that the 24 patches found afterwards can only come from the
    // one-line file.
    workflow->chart().clearPatches();
    EXPECT_EQ(reference()->importReferenceFile(oneLine), 0) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(workflow->chart().patchCount(), 24);
    EXPECT_EQ(copyFolders(), before) << "the copy's folder is gone";
}

TEST_F(MeasureChartTest, ARefusedReferenceLeavesTheChart)
{
    start(eWorkflowMeasureReferenceChart);
    const QString path = writeCgats(folder.filePath(QStringLiteral("ref.txt")), 3, 3);
    ASSERT_EQ(reference()->importReferenceFile(path), 0);
    ASSERT_EQ(workflow->chart().patchCount(), 9);

    struct Case {
        QString name;
        QByteArray content;
        int result;
        QString box;
    };
    // The cases cover the choice by name as well as the content. The first is refused by its
    // extension alone, chartxml reaches the Portavel reader without a dot, and CHART.TXT shows
    // that upper case is accepted. The third expects the reader's own reason, the second the
    // general sentence.
    const QList<Case> cases {
        { QStringLiteral("chart.tif"), "II*", 2, QStringLiteral("Unrecognized file extension:\n\n") },
        { QStringLiteral("chart.rmxf"), "<nothing/>", 2, QStringLiteral("Error opening reference measurement file") },
        { QStringLiteral("chartxml"), "<nothing/>", 2,
            QStringLiteral("The file chartxml is not read: its first element is") },
        { QStringLiteral("CHART.TXT"), "no CGATS at all\n", 2, QStringLiteral("CGATS file") },
    };
    for (const Case& c : cases) {
        const QString file = folder.filePath(c.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        prompts.boxes.clear();
        EXPECT_EQ(reference()->importReferenceFile(file), c.result) << c.name.toStdString();
        EXPECT_TRUE(prompts.texts().join(QLatin1Char('\n')).contains(c.box))
            << c.name.toStdString() << ": " << prompts.texts().join(QLatin1Char('\n')).toStdString();
        // The count of 9 comes from the good import above, so each refusal is measured against a
        // chart that could have been lost.
        EXPECT_EQ(workflow->chart().patchCount(), 9) << c.name.toStdString();
    }

    // An RGB chart in a CMYK workflow: the colour-space refusal is a failed import, and the chart stays.
    TestChartInfo rgb;
    // Serves only for the 10 places and the grid of 2 by 5; the CMYK patches are replaced by RGB
    // ones below.
    cmykChart(rgb, 2, 5);
    QList<ZVCT::Patch> rgbPatches;
    for (int i = 0; i < 10; ++i) {
        ZVCT::Patch patch;
        // The values stay within 0 to 255: the last patch, i = 9, gets 225, 30 and 128.
        patch.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { 25.0 * i, 255 - 25.0 * i, 128 }));
        patch.location() = rgb.patches().at(i).location();
        rgbPatches << patch;
    }
    rgb.setColorSpace(0);
    rgb.setPatches(rgbPatches, QStringLiteral("All"));
    const QString rgbPath = folder.filePath(QStringLiteral("rgb.txt"));
    CGATSOptionsInfo options;
    CGATSVelquorCustomFile writer(options);
    ASSERT_TRUE(writer.write(rgbPath, rgb));
    prompts.boxes.clear();
    EXPECT_EQ(reference()->importReferenceFile(rgbPath), 2);
    EXPECT_TRUE(prompts.texts().join(QLatin1Char('\n')).contains(QStringLiteral("does not match the current workflow colorspace")))
        << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(workflow->chart().patchCount(), 9);
}

// Every refusal of a reference import says its reader's reason in one box, and the chart, the
// workflow's colour space and the assets stay as they were: a FIFO, a device, a file past the
// reader's size bound, one of more patches than the largest chart, and a malformed file, for each
// reader the import takes (CGATS, reference measurement, Portavel XML, tab-delimited text). A
// reference measurement file dropped on the Define Chart page says the same. Before, each said
// only "Error opening … file" or "Error reading CGATS file" with the path; an 8,001-patch reference
// measurement file said so too, and dropped said nothing; a Portavel layout refused after its
// header had already made its colour space the workflow's.
TEST_F(MeasureChartTest, ARefusedReferenceImportSaysItsReadersReasonInOneBox)
{
    start(eWorkflowMeasureReferenceChart);
    // The largest chart measured, as the program saves it, and the same with one patch more.
    const int side = 80;
    // Makes sure that the limit divides into whole columns of 80. With a remainder, the chart
    // written below would have fewer patches than the limit, and one more would not exceed it.
    ASSERT_EQ(kZVCxf3LargestChartPatches % side, 0);
    ASSERT_EQ(reference()->importReferenceFile(
                  writeCgats(folder.filePath(QStringLiteral("largest.txt")), side, kZVCxf3LargestChartPatches / side)),
        0);
    // The patches need measured colours before the save, because onePatchMore copies the last
    // M0_Measurement object and returns nothing when there is none.
    for (ZVCT::Patch& patch : workflow->chart().patches())
        patch.addMeasuredColor(
            eIlluminationM0, new ZVCT::LabColorValue(50, 10, -10, kZVIlluminantD50, kZVObserver2Degree));
    const QString whole = folder.filePath(QStringLiteral("largest.rmxf"));
    ASSERT_TRUE(workflow->saveWorkflow(whole, {}));
    QFile saved(whole);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray largestFile = onePatchMore(saved.readAll());
    ASSERT_FALSE(largestFile.isEmpty());

    // A small chart takes the place of the large one, so a refused file that got through would
    // show at once in the patch count.
    ASSERT_EQ(reference()->importReferenceFile(writeCgats(folder.filePath(QStringLiteral("ref.txt")), 3, 3)), 0);
    ASSERT_EQ(workflow->chart().patchCount(), 9);
    const QString title = workflow->chart().titleString();
    const int space = WorkflowModel::getCurrentColorSpace();
    ASSERT_EQ(space, int(TestChartColorSpaceCMYK));
    DefinePatchChartView page;
    // The listing is taken before the cases run, with hidden files included, so that a file left
    // behind by a refused import is noticed.
    const QString assets = WorkspaceUtilities::getMeasureReferenceMeasurementsFolder(TestChartColorSpaceCMYK);
    const QStringList assetsBefore = QDir(assets).entryList(QDir::Files | QDir::Hidden);

    // The file object is closed at the end of the lambda, so the bytes are on disk before an
    // import opens the path.
    const auto file = [this](const QString& name, const QByteArray& bytes) {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return out.fileName();
    };
    // Nothing writes to this FIFO. A plain blocking open for reading would wait for a writer, so a
    // reader that did not look at the kind of file first would hang the test.
    const auto pipe = [this](const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    };
    // The link has an ordinary name and extension but leads to an endless stream of zeros. Reading
    // to the end would never finish, so the refusal has to come from the kind of file.
    const auto device = [this](const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        return path;
    };
    // Sparse: its size is refused before a byte of it is read.
    const auto past = [&](const QString& name, qint64 bound) {
        const QString path = file(name, "x");
        // One byte past the bound is the smallest size that has to be refused.
        EXPECT_TRUE(QFile::resize(path, bound + 1));
        return path;
    };
    // Builds the expected sentence from the reader's own constant, in whole megabytes, so a
    // changed bound does not need new text here.
    const auto larger = [](const QString& name, qint64 bound, const char* beyond) {
        return QStringLiteral("The file %1 is not read: it is larger than %2 MB, far beyond %3.")
            .arg(name)
            .arg(bound / (1024 * 1024))
            .arg(QLatin1String(beyond));
    };
    const auto plain = [](const QString& name) {
        return QStringLiteral("The file %1 is not read: it is no plain file, so its size cannot be checked.").arg(name);
    };
    const auto largest = [](const QString& name) {
        return QStringLiteral(
            "The file %1 is not read: it holds more than 8,000 patches, the largest chart the program keeps.")
            .arg(name);
    };
    // The 8001 is written out in the header, while the loop below counts from the constant. If the
    // limit changes, both numbers in this text have to follow, or the layout contradicts itself.
    QByteArray portavel = "<?xml version=\"1.0\"?>\n<root colorSpace=\"CMYK\"><pages><targetPage totalPatches=\"8001\" "
                          "Rows=\"1\" Columns=\"8001\" index=\"1\">";
    for (int i = 1; i <= kZVCxf3LargestChartPatches + 1; ++i)
        portavel += "<patchSpec Patch_ID=\"" + QByteArray::number(i) + "\" deviceValues=\"0 0 0 0\"/>";
    portavel += "</targetPage></pages></root>";
    QByteArray rows;
    // The loop includes its upper end and so gives one row more than the limit: 0 to 8,000 makes
    // 8,001 rows.
    for (int i = 0; i <= kZVCxf3LargestChartPatches; ++i)
        rows += "10\t20\t30\t40\n";
    // Refused in its body, after its header named another colour space than the workflow's.
    const QString body = file(QStringLiteral("body.xml"),
        "<?xml version=\"1.0\"?>\n<root colorSpace=\"RGB\"><pages><targetPage totalPatches=\"2\" Rows=\"1\" "
        "Columns=\"2\" index=\"1\"><patchSpec deviceValues=\"0 0 0\"/><patchSpec deviceValues=\"0 0 0 0\"/>"
        "</targetPage></pages></root>");
    const QString words = file(QStringLiteral("words.txt"), "no CGATS at all\n");
    const QString nothing = file(QStringLiteral("nothing.rmxf"), "<nothing/>");
    const QString nothingXml = file(QStringLiteral("nothing.xml"), "<nothing/>");

    struct Case {
        QString path;
        bool tabDelimited;
        QString box;
    };
    // The files are created while the array is filled, so they all exist before the first import.
    // Each reader gets a FIFO, a device, a file past its size bound and one with too many patches;
    // the CGATS, reference measurement and Portavel readers also get malformed files.
    const Case cases[] = {
        { pipe(QStringLiteral("pipe.txt")), false, plain(QStringLiteral("pipe.txt")) },
        { device(QStringLiteral("zero.txt")), false, plain(QStringLiteral("zero.txt")) },
        { past(QStringLiteral("huge.txt"), CGATSFile::kMaxFileSize), false,
            larger(QStringLiteral("huge.txt"), CGATSFile::kMaxFileSize, "any chart") },
        { file(QStringLiteral("large.txt"), OversizedPatchFiles::cgatsSets(kZVCxf3LargestChartPatches + 1)), false,
            largest(QStringLiteral("large.txt")) },
        { words, false, QStringLiteral("Error reading CGATS file: \n\n%1.").arg(words) },
        { pipe(QStringLiteral("pipe.rmxf")), false, plain(QStringLiteral("pipe.rmxf")) },
        { device(QStringLiteral("zero.rmxf")), false, plain(QStringLiteral("zero.rmxf")) },
        { past(QStringLiteral("huge.rmxf"), CxfIO::kMaxFileBytes), false,
            larger(QStringLiteral("huge.rmxf"), CxfIO::kMaxFileBytes, "any chart's measurements") },
        { file(QStringLiteral("large.rmxf"), largestFile), false, largest(QStringLiteral("large.rmxf")) },
        { nothing, false, QStringLiteral("Error opening reference measurement file: \n\n%1.").arg(nothing) },
        { pipe(QStringLiteral("pipe.xml")), false, plain(QStringLiteral("pipe.xml")) },
        { device(QStringLiteral("zero.xml")), false, plain(QStringLiteral("zero.xml")) },
        { past(QStringLiteral("huge.xml"), XMLPortavelFile::kMaxFileSize), false,
            larger(QStringLiteral("huge.xml"), XMLPortavelFile::kMaxFileSize, "any chart") },
        { file(QStringLiteral("large.xml"), portavel), false, largest(QStringLiteral("large.xml")) },
        { nothingXml, false,
            QStringLiteral("The file nothing.xml is not read: its first element is \"nothing\", where a chart layout "
                           "starts with root.") },
        { body, false,
            QStringLiteral("The file body.xml is not read: patch 2 of its page 1 has 4 device values, where its colour "
                           "space takes 3.") },
        { pipe(QStringLiteral("pipe tdt.txt")), true, plain(QStringLiteral("pipe tdt.txt")) },
        { device(QStringLiteral("zero tdt.txt")), true, plain(QStringLiteral("zero tdt.txt")) },
        { past(QStringLiteral("huge tdt.txt"), TabDelimitedFileReader::kMaxFileSize), true,
            larger(QStringLiteral("huge tdt.txt"), TabDelimitedFileReader::kMaxFileSize, "any chart") },
        { file(QStringLiteral("large tdt.txt"), rows), true, largest(QStringLiteral("large tdt.txt")) },
    };
    // Compares with the state stored before the loop. The colour space matters most for body.xml,
    // whose header names RGB although its body is refused.
    const auto unchanged = [&] {
        EXPECT_EQ(workflow->chart().patchCount(), 9);
        EXPECT_EQ(workflow->chart().titleString(), title);
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), space);
        EXPECT_EQ(QDir(assets).entryList(QDir::Files | QDir::Hidden), assetsBefore);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompts.boxes.clear();
        prompts.dialogs.clear();
        const int result = c.tabDelimited ? reference()->importTabDelimitedReference(c.path)
                                          : reference()->importReferenceFile(c.path);
        EXPECT_EQ(result, 2);
        // Has to stop the test when the number is wrong, because the next line takes the first box
        // and would fail on an empty list.
        ASSERT_EQ(prompts.boxes.size(), 1) << prompts.boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(prompts.boxes.first().toStdString(), c.box.toStdString());
        EXPECT_TRUE(prompts.dialogs.isEmpty()) << "asked before the refusal: " << prompts.dialogs.join(' ').toStdString();
        unchanged();
        // Only the reference measurement files are also dropped on the page; the drop has to give
        // the very same single sentence as the import.
        if (!c.path.endsWith(QLatin1String(".rmxf")))
            continue;
        SCOPED_TRACE("dropped on the Define Chart page");
        prompts.boxes.clear();
        page.onDefineChartDropped(c.path);
        EXPECT_EQ(prompts.boxes, QStringList { c.box });
        EXPECT_TRUE(prompts.dialogs.isEmpty())
            << "asked before the refusal: " << prompts.dialogs.join(' ').toStdString();
        unchanged();
    }

    // The largest chart itself is read whole, by both roads.
    prompts.boxes.clear();
    // This file holds exactly 8,000 patches, so together with large.rmxf, which has one more, it
    // pins the limit from both sides. The chart is emptied between the two roads, so the second
    // count cannot be a remnant of the first.
    page.onDefineChartDropped(whole);
    EXPECT_EQ(workflow->chart().patchCount(), kZVCxf3LargestChartPatches);
    workflow->chart().clearPatches();
    EXPECT_EQ(reference()->importReferenceFile(whole), 0);
    EXPECT_EQ(workflow->chart().patchCount(), kZVCxf3LargestChartPatches);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('\n')).toStdString();

    // A layout the import takes brings its colour space to the workflow, once it is taken.
    const QString rgb = file(QStringLiteral("rgb.xml"),
        "<?xml version=\"1.0\"?>\n<root colorSpace=\"RGB\"><pages><targetPage totalPatches=\"2\" Rows=\"1\" "
        "Columns=\"2\" index=\"1\"><patchSpec deviceValues=\"0 0 0\"/><patchSpec deviceValues=\"9 9 9\"/>"
        "</targetPage></pages></root>");
    // Stands at the end because it turns the workflow's colour space to RGB, which the checks for
    // an unchanged state would reject.
    EXPECT_EQ(reference()->importReferenceFile(rgb), 0);
    EXPECT_EQ(workflow->chart().patchCount(), 2);
    EXPECT_EQ(workflow->chart().colorSpace(), int(TestChartColorSpaceRGB));
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), int(TestChartColorSpaceRGB));
    EXPECT_TRUE(reference()->isPortavelReference());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('\n')).toStdString();
}

} // namespace
