/*
 * Saves measurement charts, printer QA patch lists and analysis data sets to temporary files,
 * loads them into fresh objects and compares spectra, attributes and workflow state.
 * WorkflowFilesTest sets up the edition, log and workflow globals and checks for leaked engine
 * handles; DataSetLoadTest adds recorded prompts and a DataAnalysisModel on top. Formula-made
 * spectra let a mixed-up patch or condition show as a mismatch. Much of the state is process-wide,
 * so each fixture has to undo in TearDown what SetUp installed, releasing models and charts before
 * the handle count is compared.
 */
#include "Cxf3ControlWedgeMeasurementFile.h"
#include "Cxf3MeasurementOnlyFile1_1.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "DataAnalysisModel.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasurePrintChartWorkflow.h"
#include "MeasuredColorValue.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "PromptService.h"
#include "ReferenceQASettingsModel.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// The chart workflow needs its own class because startChartWorkflow() casts to it for the row and
// column setters; the other types do with the plain base class.
class ChartEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override
    {
        if (type == eWorkflowMeasureChart)
            return new MeasurePrintChartWorkflow(type);
        return new WorkFlow(type);
    }
};

// Gives each patch and condition its own curve, with values between 0.05 and 0.95. Patch 0,
// condition 0 starts at 0.05 + 0.9 * sin(0.13), about 0.167. The 36 values have to match the count
// in the SpectralRange that measure() builds.
QVector<double> samples(int patch, int condition)
{
    QVector<double> s(36);
    for (int i = 0; i < 36; ++i)
        s[i] = 0.05 + 0.9 * std::fabs(std::sin(0.13 * (patch + 1) + 0.05 * i + 0.4 * condition));
    return s;
}

// Adds one spectral measurement under the given condition; calling it again with another mode
// gives the patch a second one. The mode's number also shifts the curve, so readings of two
// conditions on one patch differ. From 380 in steps of 10, the 36 samples end at 730.
void measure(ZVCT::Patch& patch, int index, eIlluminationMode mode)
{
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(mode);
    measured->addColorValue(
        new ZVCT::SpectralColorValue(samples(index, mode), ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
    patch.addMeasuredColor(measured);
}

QList<ZVCT::Patch> cmykPatches(int n, const QList<eIlluminationMode>& modes)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        // The modulo keeps the first ink within 0 to 100: patch 10 gets 100 and patch 11 gets 110
        // % 101 = 9. The last ink equals the index, which keeps the targets distinct.
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i * 10 % 101), 0, 50, double(i) }));
        for (eIlluminationMode mode : modes)
            measure(patch, i, mode);
        patches.append(patch);
    }
    return patches;
}

// An empty result means no measurement under that mode or no spectrum in it; close() turns that
// into a failed comparison.
QVector<double> spectrumOf(const ZVCT::Patch& patch, eIlluminationMode mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured->colorValue(kZVColorSpaceSpectral, value))
        return {};
    return value->coordinates();
}

// Two empty vectors count as different, so a spectrum missing on both sides cannot pass for a
// match.
bool close(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-6)
            return false;
    return true;
}

// A file that cannot be opened gives an empty array, so checks that some text is present fail.
// Checks that text is absent would pass, which is why the tests pair them with a check for text
// that must be there.
QByteArray bytesOf(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class WorkflowFilesTest : public ::testing::Test {
protected:
    // The folder is checked first because path() builds on it. The edition goes in before any test
    // creates a workflow, since createInstance() asks it for the object.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ZVCT::ColorToolsLogger::getInstance();
        log = ZVCT::ColorToolsLogger::getStream(0);
        log->attach(&lines);
        Customization::setInstanceForTests(new ChartEdition);
        WorkflowModel::resetForTests();
        WorkflowPages::resetForTests();
        // Asking for the group names ahead of the handle count keeps any handles they hold for the
        // rest of the run out of the leak check.
        for (ZVUniStringRef group : { CxfWrapper::targetGroup(), CxfWrapper::measurementGroup(),
                 CxfWrapper::uvMeasurementGroup(), CxfWrapper::visMeasurementGroup() })
            EXPECT_TRUE(group);
        handles = KLTestLiveHandleCount();
        // The callback captures the fixture and stores what a load passes on to the workflow
        // model, returning true to accept it. It must be removed before the fixture dies, which
        // resetForTests() in TearDown does.
        Cxf3PatchSetFile1_1::setWorkflowModelReceiver([this](const QMap<QString, QString>& map) {
            restored = map;
            return true;
        });
    }
    // The order matters: the workflow goes first, then the page pointers, then each model before
    // the chart it points to. The handles are compared after these releases, as anything still
    // alive would be counted as a leak.
    void TearDown() override
    {
        delete WorkFlow::getInstance();
        WorkflowPages::resetForTests();
        reference.reset();
        referenceChart.reset();
        measurementModel.reset();
        measurementChart.reset();
        Cxf3PatchSetFile1_1::resetForTests();
        KaleonSDKWrapper::resetForTests();
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), handles) << "engine handles leaked";
        Customization::resetForTests();
        WorkflowModel::resetForTests();
        log->detach(&lines);
    }

    // The printer QA set-up: a CMYK measurement chart and a reference model.
    void startPrinterQA()
    {
        // WorkflowPages receives plain pointers while the fixture keeps ownership, so the pages
        // have to be reset before these objects are released. The ASSERT leaves this helper only,
        // not the test that called it.
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowPrinterQA));
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
        measurementChart = std::make_unique<TestChartInfo>();
        measurementChart->setColorSpace(TestChartColorSpaceCMYK);
        measurementModel = std::make_unique<MeasurementModel>(nullptr, measurementChart.get());
        referenceChart = std::make_unique<TestChartInfo>();
        referenceChart->setTitleString(QStringLiteral("Reference chart"));
        reference = std::make_unique<ReferenceQASettingsModel>(nullptr, referenceChart.get(), nullptr);
        WorkflowPages::instance().measurementModel = measurementModel.get();
        WorkflowPages::instance().measurementChart = measurementChart.get();
        WorkflowPages::instance().referenceQASettingsModel = reference.get();
    }

    // Returns null when the edition delivers another class, so callers assert the result before
    // use. Both counts are set before rebuildPatches(), so that the grid is laid out from the
    // final size.
    MeasurePrintChartWorkflow* startChartWorkflow(int rows, int columns)
    {
        WorkflowModel::setCurrentWorkflowType(eWorkflowMeasureChart, 1);
        auto* workflow = dynamic_cast<MeasurePrintChartWorkflow*>(WorkFlow::createInstance(eWorkflowMeasureChart));
        EXPECT_TRUE(workflow);
        if (workflow) {
            workflow->setNumberOfRows(rows);
            workflow->setNumberOfColumns(columns);
            workflow->rebuildPatches();
        }
        return workflow;
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    long handles = 0;
    QMap<QString, QString> restored;
    // Charts are declared ahead of the models that point to them; as members are destroyed in
    // reverse order, a model goes before its chart even without TearDown.
    std::unique_ptr<TestChartInfo> measurementChart;
    std::unique_ptr<MeasurementModel> measurementModel;
    std::unique_ptr<TestChartInfo> referenceChart;
    std::unique_ptr<ReferenceQASettingsModel> reference;
};

TEST_F(WorkflowFilesTest, TheChartGridIsBuiltColumnByColumn)
{
    MeasurePrintChartWorkflow* workflow = startChartWorkflow(4, 5);
    ASSERT_TRUE(workflow);
    const QList<ZVCT::Patch>& patches = workflow->chart().patches();
    ASSERT_EQ(patches.size(), 20);
    EXPECT_EQ(workflow->numberOfPages(), 1);
    // With four rows, index 6 lies in column 6 / 4 = 1 and row 6 % 4 = 2. Columns, rows and sample
    // ids count from 0, pages from 1.
    const ZVCT::PatchLocation& seventh = patches.at(6).location();
    EXPECT_EQ(seventh.column, 1);
    EXPECT_EQ(seventh.row, 2);
    EXPECT_EQ(seventh.page, 1);
    EXPECT_EQ(seventh.sampleId, 6);
    ZVCT::ColorValue* target = nullptr;
    ASSERT_TRUE(patches.at(6).targetColor(target));
    EXPECT_EQ(target->coordinates(), (QVector<double> { 150, 150, 150 }));
    // No rows still count as one page, and a negative row count yields an empty grid instead of a
    // failure.
    workflow->setNumberOfRows(0);
    EXPECT_EQ(workflow->numberOfPages(), 1);
    workflow->setNumberOfRows(-3);
    workflow->rebuildPatches();
    EXPECT_TRUE(workflow->chart().patches().isEmpty());
}

TEST_F(WorkflowFilesTest, MeasurementOnlyFilesCarryNoTargetsAndFillTheRebuiltGrid)
{
    installMeasurementFileReaders();
    MeasurePrintChartWorkflow* workflow = startChartWorkflow(4, 5);
    ASSERT_TRUE(workflow);
    QList<ZVCT::Patch>& grid = workflow->chart().patches();
    for (int i = 0; i < grid.size(); ++i)
        measure(grid[i], i, eIlluminationM2);
    // The copy has to be made before the rebuild below, which drops the measurements from the
    // workflow's own list. QList shares its data until one side changes, so this copy keeps the
    // old readings.
    const QList<ZVCT::Patch> measured = grid;
    MeasurementModel model(nullptr, &workflow->chart());
    const QString file = path("chart.cwxf");
    {
        std::unique_ptr<Cxf3MeasurementOnlyFile1_1> writer(Cxf3MeasurementOnlyFile1_1::create(file, 3));
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->saveWorkflow(&model, { { "WorkflowType", "MeasureChart" } }))
            << lines.take().join("\n").toStdString();
    }
    const QByteArray bytes = bytesOf(file);
    EXPECT_TRUE(bytes.contains("Velquor"));
    EXPECT_TRUE(bytes.contains("1.1.0"));
    EXPECT_TRUE(bytes.contains("NumberPatchRows"));
    EXPECT_TRUE(bytes.contains("M2_Measurement_spec"));
    // Group names are searched with their quotes, so that "Target" as part of a longer name does
    // not count.
    EXPECT_FALSE(bytes.contains("\"Target\"")) << "no targets";

    // The grid is rebuilt empty; the load reads the measurements into it.
    workflow->rebuildPatches();
    // The result lands in a chart separate from the workflow's: it starts without patches and ends
    // with the 20 of the 4 x 5 grid, whose size the workflow supplies.
    TestChartInfo loadedChart;
    MeasurementModel loaded(nullptr, &loadedChart);
    int version = 0;
    std::unique_ptr<Cxf3MeasurementOnlyFile1_1> reader(Cxf3MeasurementOnlyFile1_1::open(file, version));
    ASSERT_TRUE(reader);
    EXPECT_EQ(version, 3);
    QMap<QString, QString> attributes;
    ASSERT_TRUE(reader->loadWorkflow(&loaded, attributes)) << lines.take().join("\n").toStdString();
    ASSERT_EQ(loadedChart.patches().size(), 20);
    // Checks the first, an inner and the last patch; the matching sample id shows that the order
    // of the grid survived.
    for (int i : { 0, 7, 19 }) {
        EXPECT_TRUE(close(
            spectrumOf(loadedChart.patches().at(i), eIlluminationM2), spectrumOf(measured.at(i), eIlluminationM2)))
            << i;
        EXPECT_EQ(loadedChart.patches().at(i).location().sampleId, i);
    }
    EXPECT_EQ(attributes.value("WorkflowType"), QString("MeasureChart"));
    // The caller passed only WorkflowType to the save, so the column count was added on the way
    // from the workflow's grid.
    EXPECT_EQ(attributes.value("NumberPatchColumns"), QString("5"));
}

TEST_F(WorkflowFilesTest, MeasurementOnlyFilesWithoutMeasurementsAndOfTheOlderFormat)
{
    MeasurePrintChartWorkflow* workflow = startChartWorkflow(2, 2);
    ASSERT_TRUE(workflow);
    MeasurementModel model(nullptr, &workflow->chart());
    const QString file = path("empty.cwxf");
    // The false argument asks for a file without targets, and the general factory answers with the
    // measurement-only class. That class exists in the newer format alone: create() with version 2
    // gives null.
    std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(file, false, 3));
    auto* only = dynamic_cast<Cxf3MeasurementOnlyFile1_1*>(writer.get());
    ASSERT_TRUE(only) << "a measurement file without targets is a measurement-only file";
    ASSERT_TRUE(only->saveWorkflow(&model, {}));
    EXPECT_TRUE(bytesOf(file).contains("MeasurementNotYetDefined"));
    EXPECT_EQ(Cxf3MeasurementOnlyFile1_1::create(file, 2), nullptr);

    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setPatches(cmykPatches(3, { eIlluminationM2 }), QStringLiteral("All"));
    const QString older = path("older.cxf");
    {
        std::unique_ptr<Cxf3MeasurementFile> oldWriter(Cxf3MeasurementFile::createForSave(older, true, 2));
        ASSERT_TRUE(oldWriter->saveChartFile(chart));
    }
    int version = 0;
    // open() returns null for the older format but still fills in version 2, so a caller can tell
    // an old file from an unreadable one.
    EXPECT_EQ(Cxf3MeasurementOnlyFile1_1::open(older, version), nullptr);
    EXPECT_EQ(version, 2);
}

TEST_F(WorkflowFilesTest, ACutMeasurementOnlyFileFailsWithoutACrash)
{
    installMeasurementFileReaders();
    MeasurePrintChartWorkflow* workflow = startChartWorkflow(2, 3);
    ASSERT_TRUE(workflow);
    QList<ZVCT::Patch>& grid = workflow->chart().patches();
    for (int i = 0; i < grid.size(); ++i)
        measure(grid[i], i, eIlluminationM0);
    MeasurementModel model(nullptr, &workflow->chart());
    const QString file = path("whole.cwxf");
    std::unique_ptr<Cxf3MeasurementOnlyFile1_1> writer(Cxf3MeasurementOnlyFile1_1::create(file, 3));
    ASSERT_TRUE(writer->saveWorkflow(&model, {}));
    const QByteArray bytes = bytesOf(file);
    // The reader comes from create(), at a moment when the cut file does not exist yet. It
    // therefore skips the look that open() takes at the contents, and the damaged data is first
    // met inside loadWorkflow().
    std::unique_ptr<Cxf3MeasurementOnlyFile1_1> reader(Cxf3MeasurementOnlyFile1_1::create(path("cut.cwxf"), 3));
    ASSERT_TRUE(reader);
    QFile cut(path("cut.cwxf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Keeps the leading two thirds, so 9000 bytes would become 6000: the file begins properly and
    // breaks off before its closing elements.
    cut.write(bytes.left(bytes.size() * 2 / 3));
    cut.close();
    TestChartInfo chart;
    MeasurementModel loaded(nullptr, &chart);
    QMap<QString, QString> attributes;
    EXPECT_FALSE(reader->loadWorkflow(&loaded, attributes));
}

// With neither wedge nor reference patches the file still gets a target group, the placeholder,
// and the load must not turn it into patches. The plain fields of PrinterQAInfo have to survive
// alongside.
TEST_F(WorkflowFilesTest, EmptyControlWedgeListsWriteThePlaceholderAndLoadBackEmpty)
{
    startPrinterQA();
    PrinterQAInfo qa;
    qa.controlWedgeType = 3;
    qa.referenceFileName = QStringLiteral("press.rmxf");
    const QString file = path("qa.pwxf");
    std::unique_ptr<Cxf3ControlWedgeMeasurementFile> writer(Cxf3ControlWedgeMeasurementFile::create(file, 3));
    ASSERT_TRUE(writer->saveWorkflow(qa, { { "WorkflowStep", "Measurement" } }))
        << lines.take().join("\n").toStdString();
    const QByteArray bytes = bytesOf(file);
    EXPECT_TRUE(bytes.contains("TargetNotYetDefined"));
    EXPECT_FALSE(bytes.contains("ControlWedgeTarget"));

    PrinterQAInfo back;
    // The receiving object starts with two wedge patches, so finding the list empty proves that
    // the load cleared it.
    back.controlWedgePatches = cmykPatches(2, {});
    int version = 0;
    std::unique_ptr<Cxf3ControlWedgeMeasurementFile> reader(Cxf3ControlWedgeMeasurementFile::open(file, version));
    ASSERT_TRUE(reader);
    QMap<QString, QString> attributes;
    ASSERT_TRUE(reader->loadWorkflow(back, attributes)) << lines.take().join("\n").toStdString();
    EXPECT_TRUE(back.controlWedgePatches.isEmpty());
    EXPECT_TRUE(back.referencePatches.isEmpty());
    EXPECT_EQ(back.controlWedgeType, 3);
    EXPECT_EQ(back.referenceFileName, QString("press.rmxf"));
    EXPECT_EQ(attributes.value("WorkflowStep"), QString("Measurement"));
    EXPECT_EQ(restored.value("WorkflowStep"), QString("Measurement")) << "the workflow model takes the attributes";
}

TEST_F(WorkflowFilesTest, AReferenceWithoutAWedgeLoadsAnEmptyWedge)
{
    startPrinterQA();
    TestChartInfo analysisChart;
    DataAnalysisModel analysis(nullptr, &analysisChart, nullptr, nullptr);
    // The load also reaches the analysis page through WorkflowPages, so a model has to be
    // registered there before the file is read.
    WorkflowPages::instance().dataAnalysisModel = &analysis;
    PrinterQAInfo qa;
    qa.referencePatches = cmykPatches(5, { eIlluminationM0, eIlluminationM2 });
    const QString file = path("reference.pwxf");
    std::unique_ptr<Cxf3ControlWedgeMeasurementFile> writer(Cxf3ControlWedgeMeasurementFile::create(file, 3));
    ASSERT_TRUE(writer->saveWorkflow(qa, {})) << lines.take().join("\n").toStdString();
    const QByteArray bytes = bytesOf(file);
    EXPECT_TRUE(bytes.contains("ReferenceTarget"));
    EXPECT_TRUE(bytes.contains("M0_ReferenceMeasurement_spec"));
    // One filled list is enough to drop the placeholder, even though the wedge list is empty.
    EXPECT_FALSE(bytes.contains("TargetNotYetDefined"));

    PrinterQAInfo back;
    int version = 0;
    std::unique_ptr<Cxf3ControlWedgeMeasurementFile> reader(Cxf3ControlWedgeMeasurementFile::open(file, version));
    QMap<QString, QString> attributes;
    ASSERT_TRUE(reader->loadWorkflow(back, attributes)) << lines.take().join("\n").toStdString();
    EXPECT_TRUE(back.controlWedgePatches.isEmpty());
    ASSERT_EQ(back.referencePatches.size(), 5);
    // Compares under M2, the second of the two saved conditions, so a reader that took just the
    // first would fail.
    EXPECT_TRUE(close(spectrumOf(back.referencePatches.at(3), eIlluminationM2),
        spectrumOf(qa.referencePatches.at(3), eIlluminationM2)));
    // Of the two conditions in the file, M0 becomes the selected one for data set 1, while the
    // reference chart keeps the title it had.
    EXPECT_EQ(analysis.getSelectedMeasurementCondition(1), eIlluminationM0);
    EXPECT_EQ(referenceChart->titleString(), QString("Reference chart"));
}

// Version 2 yields an object of the older class whose save and load both return false, while
// version 1 yields no object. The save logs its reason and the load stays silent; as take()
// empties the collector, the second call sees the load's output alone.
TEST_F(WorkflowFilesTest, TheOlderControlWedgeClassNeitherSavesNorLoads)
{
    startPrinterQA();
    std::unique_ptr<Cxf3ControlWedgeMeasurementFile> older(
        Cxf3ControlWedgeMeasurementFile::create(path("old.pwxf"), 2));
    ASSERT_TRUE(older);
    EXPECT_FALSE(dynamic_cast<Cxf3ControlWedgeMeasurementFile1_1*>(older.get()));
    PrinterQAInfo qa;
    QMap<QString, QString> attributes;
    lines.take();
    EXPECT_FALSE(older->saveWorkflow(qa, {}));
    EXPECT_TRUE(lines.take().join("\n").contains("Saving v1.0 workflow is not supported."));
    EXPECT_FALSE(older->loadWorkflow(qa, attributes));
    EXPECT_TRUE(lines.take().isEmpty());
    EXPECT_FALSE(QFile::exists(path("old.pwxf")));
    EXPECT_EQ(Cxf3ControlWedgeMeasurementFile::create(path("x"), 1), nullptr);
}

} // namespace

namespace {

// Answers Ok without opening a box, so tests run unattended, and records titles and texts at
// matching positions. Clearing one list leaves the other, after which the positions no longer
// match.
class AnsweringPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        titles << title;
        texts << text;
        return QMessageBox::Ok;
    }
    QStringList titles;
    QStringList texts;
};

// Builds on the file fixture by giving the analysis model its own chart. Set 1 is data set A and
// set 2 is data set B in the loads that follow.
class DataSetLoadTest : public WorkflowFilesTest {
protected:
    void SetUp() override
    {
        WorkflowFilesTest::SetUp();
        PromptService::setInstance(&prompts);
        installMeasurementFileReaders();
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowPrinterQA));
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
        model = std::make_unique<DataAnalysisModel>(nullptr, &analysisChart, nullptr, nullptr);
    }
    // The base TearDown compares handles, so everything this class holds must go first. The chart
    // is a plain member that outlives this call, hence the assignment of an empty one to release
    // its patches.
    void TearDown() override
    {
        model.reset();
        analysisChart = TestChartInfo();
        DataAnalysisModel::setCxfSetReaders({});
        PromptService::setInstance(nullptr);
        WorkflowFilesTest::TearDown();
    }

    AnsweringPrompts prompts;
    TestChartInfo analysisChart;
    std::unique_ptr<DataAnalysisModel> model;
};

TEST_F(DataSetLoadTest, CxfFilesAndProfilesLoadIntoTheirSet)
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterQA);
    chart.setPatches(cmykPatches(5, { eIlluminationM0, eIlluminationM2 }), QStringLiteral("All"));
    const QString file = path("set.mxf");
    {
        std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(file, true, 3));
        auto* newer = dynamic_cast<Cxf3MeasurementFile1_1*>(writer.get());
        ASSERT_TRUE(newer && newer->saveChartAndWrite(chart, {})) << lines.take().join("\n").toStdString();
    }
    // The set number decides where the patches go: 2 fills set B, names it after the full path and
    // selects M0, the first of the two conditions measured.
    ASSERT_TRUE(model->loadCxfMeasurementFile(file, 2)) << lines.take().join("\n").toStdString();
    EXPECT_EQ(model->getDataSetB().size(), 5);
    EXPECT_EQ(model->getDataSetBName(), file);
    EXPECT_EQ(model->getSelectedMeasurementCondition(2), eIlluminationM0);
    // A missing file makes the load return false and leaves set A empty.
    EXPECT_FALSE(model->loadCxfMeasurementOnlyFile(path("missing.cmxf"), 1));
    EXPECT_TRUE(model->getDataSetA().isEmpty());

    LogFileWatch logFile;
    const QString profile = path("plain.icc");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), profile));
    EXPECT_FALSE(model->loadProfile(profile, 1));
    EXPECT_TRUE(
        logFile.contains("Unsupported version of profile. Failed to deSerialize and update from profile: plain.icc"));

    // With the readers taken away, the same file that loaded above is refused and the log says
    // why. Data set loads therefore depend on installMeasurementFileReaders() having run.
    DataAnalysisModel::setCxfSetReaders({});
    EXPECT_FALSE(model->loadCxfMeasurementFile(file, 1));
    EXPECT_TRUE(logFile.contains("No CxF3 reader is installed: " + file));
}

TEST_F(DataSetLoadTest, CgatsFilesSetTheWorkflowOrMustFitItsColourSetup)
{
    const QString file = QStringLiteral(VELQUOR_TEST_DATA "/cmyk_measurement.txt");
    // The first load moves the workflow, set to printer QA in SetUp, to data analysis with the
    // file's colour space. The second load then meets a matching set-up and passes without a
    // prompt.
    ASSERT_TRUE(model->loadCgatsFile(file, 1)) << lines.take().join("\n").toStdString();
    EXPECT_EQ(model->getDataSetA().size(), 4);
    EXPECT_EQ(model->getDataSetAName(), file);
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), int(eWorkflowDataAnalysis));
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), int(TestChartColorSpaceCMYK));

    ASSERT_TRUE(model->loadCgatsFile(file, 2));
    EXPECT_EQ(model->getDataSetB().size(), 4);
    EXPECT_TRUE(prompts.texts.isEmpty());

    // Switching to RGB makes the same CMYK file unfit. Set B, which held four patches, is emptied
    // by this refusal, and the user is told once.
    WorkflowModel::setCurrentWorkflowType(eWorkflowDataAnalysis, TestChartColorSpaceRGB);
    LogFileWatch logFile;
    EXPECT_FALSE(model->loadCgatsFile(file, 2));
    EXPECT_TRUE(model->getDataSetB().isEmpty());
    EXPECT_EQ(prompts.texts, QStringList { "Please load a 0 CGATS document instead." });
    EXPECT_EQ(prompts.titles.value(0),
        QString("The document cmyk_measurement cannot be loaded into this workflow. The data uses a different color "
                "setup."));
    EXPECT_TRUE(logFile.contains("Tried loading CGATS file with incorrect color space: " + file));

    // Only the texts are cleared, so the count below covers this load alone. A file that cannot be
    // opened fails before the set is touched, so set A keeps its four patches, unlike set B after
    // the colour mismatch.
    prompts.texts.clear();
    EXPECT_FALSE(model->loadCgatsFile(path("none.txt"), 1));
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_TRUE(prompts.texts.first().startsWith("Error opening CGATS file:"));
    EXPECT_EQ(model->getDataSetA().size(), 4) << "the set stays when no reader is made";
}

} // namespace

namespace {

// The installed layout source gives a loaded chart the generator's rows, columns and pages.
TEST_F(DataSetLoadTest, ALoadedChartTakesTheGeneratorsLayout)
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setPatches(cmykPatches(40, { eIlluminationM2 }), QStringLiteral("All"));
    // A second wrapper lays out a copy of the chart taken before the load, so the expected numbers
    // come from the generator itself and not from figures fixed in the test.
    TestChartInfo expected = chart;
    TestChartWrapper reference;
    reference.createGenerator(expected);
    ASSERT_GT(reference.getNumberOfRows(), 0);

    TestChartWrapper wrapper;
    MeasurementModel model(&wrapper, &chart);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, 1);
    ASSERT_TRUE(model.updateAfterLoad(chart.patches()));
    EXPECT_EQ(chart.numberPatchRows(), reference.getNumberOfRows());
    EXPECT_EQ(chart.numberPatchColumns(), reference.getNumberOfColumns());
    EXPECT_EQ(chart.numberPatchPages(), reference.getStripCount());
    // Hand-held charts are read down the columns.
    const int columns = chart.numberPatchColumns();
    ASSERT_GT(columns, 0);
    // Rounds up to the number of patches per column, which is also the index of the first patch in
    // column 1. With 7 columns, (40 + 6) / 7 = 6, so patch 6 would open the second column. The
    // check below that it is less than 40 rules out a single column, where no such patch exists.
    const int down = (40 + columns - 1) / columns;
    ASSERT_LT(down, 40);
    EXPECT_EQ(chart.patches().at(down).location().column, 1);
    EXPECT_EQ(chart.patches().at(down).location().row, 0);

    // The reference-chart workflow keeps its own layout.
    chart.setNumberPatchRows(3);
    WorkflowModel::setCurrentWorkflowType(eWorkflowMeasureReferenceChart, 1);
    ASSERT_TRUE(model.updateAfterLoad(chart.patches()));
    EXPECT_EQ(chart.numberPatchRows(), 3);
}

// A workflow kept in a measurement file is read beside the chart and judged there, as every other
// file that brings readings: one the workflow refuses after its read (a chart of another colour
// space) leaves the chart, its title, colour space and readings as they were, with the one box of
// the workflow's check. Before, the file's chart replaced the one shown and the read said yes.
TEST_F(WorkflowFilesTest, AWorkflowInAMeasurementFileRefusedLateInItsReadLeavesTheChartAsItWas)
{
    installMeasurementFileReaders();
    AnsweringPrompts prompts;
    PromptService::setInstance(&prompts);
    MeasurePrintChartWorkflow* workflow = startChartWorkflow(2, 3);
    ASSERT_TRUE(workflow);

    // The files: an RGB chart measured, and the workflow's measured CMYK grid.
    TestChartInfo rgb;
    rgb.setColorSpace(TestChartColorSpaceRGB);
    rgb.setTitleString(QStringLiteral("RGB file"));
    QList<ZVCT::Patch> rgbPatches;
    for (int i = 0; i < 4; ++i) {
        ZVCT::Patch patch;
        // The first two channels run against each other, from 0, 255 to 180, 75 at the last patch,
        // so the four targets differ and stay within 0 to 255.
        patch.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { 60.0 * i, 255 - 60.0 * i, 128 }));
        measure(patch, i, eIlluminationM0);
        rgbPatches << patch;
    }
    rgb.setPatches(rgbPatches, QStringLiteral("All"));
    MeasurementModel rgbModel(nullptr, &rgb);
    const QString rgbFile = path("rgb.cxf");
    {
        std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(rgbFile, true, 3));
        ASSERT_TRUE(writer && writer->saveWorkflow(&rgbModel, {})) << lines.take().join("\n").toStdString();
    }
    QList<ZVCT::Patch>& grid = workflow->chart().patches();
    for (int i = 0; i < grid.size(); ++i)
        measure(grid[i], i, eIlluminationM2);
    MeasurementModel gridModel(nullptr, &workflow->chart());
    const QString gridFile = path("grid.cwxf");
    {
        std::unique_ptr<Cxf3MeasurementOnlyFile1_1> writer(Cxf3MeasurementOnlyFile1_1::create(gridFile, 3));
        ASSERT_TRUE(writer && writer->saveWorkflow(&gridModel, {})) << lines.take().join("\n").toStdString();
    }

    struct Case {
        QString file;
        bool measurementOnly;
        QStringList boxes;
    };
    const Case cases[] = {
        { rgbFile, false,
            { QStringLiteral("Chart not loaded.\n\nChart colorspace (RGB) does not match the current workflow "
                             "colorspace (CMYK).") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TestChartInfo shown;
        shown.setColorSpace(TestChartColorSpaceCMYK);
        shown.setTitleString(QStringLiteral("Chart shown"));
        shown.setPatches(cmykPatches(6, { eIlluminationM2 }), QStringLiteral("All"));
        // The reading is taken from the last patch before the load, as a reference to compare with
        // once the load has been refused.
        const QVector<double> reading = spectrumOf(shown.patches().at(5), eIlluminationM2);
        MeasurementModel model(nullptr, &shown);
        prompts.texts.clear();
        int version = 0;
        std::unique_ptr<Cxf3MeasurementFile> reader(c.measurementOnly
                ? Cxf3MeasurementOnlyFile1_1::open(c.file, version)
                : Cxf3MeasurementFile::open(c.file, version));
        ASSERT_TRUE(reader);
        // The caller's map already has an entry. A refused load must neither clear it nor add the
        // file's attributes, so the whole map is compared afterwards.
        QMap<QString, QString> attributes { { QStringLiteral("Caller"), QStringLiteral("kept") } };
        EXPECT_FALSE(reader->loadWorkflow(&model, attributes));
        EXPECT_EQ(prompts.texts, c.boxes);
        EXPECT_EQ(shown.patches().size(), 6);
        EXPECT_EQ(shown.titleString(), QStringLiteral("Chart shown"));
        EXPECT_EQ(shown.colorSpace(), int(TestChartColorSpaceCMYK));
        EXPECT_TRUE(close(spectrumOf(shown.patches().at(5), eIlluminationM2), reading));
        EXPECT_EQ(attributes, (QMap<QString, QString> { { QStringLiteral("Caller"), QStringLiteral("kept") } }));
        // The refusal must leave the process-wide workflow state alone too, or the next load would
        // be judged against the wrong colour space.
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), int(TestChartColorSpaceCMYK));
    }

    // The whole grid is taken.
    TestChartInfo shown;
    // This chart starts without patches, so the six found after the load come from the saved 2 x 3
    // grid. It shows that the refusal above was due to the file and not to the set-up.
    shown.setColorSpace(TestChartColorSpaceCMYK);
    MeasurementModel model(nullptr, &shown);
    int version = 0;
    std::unique_ptr<Cxf3MeasurementOnlyFile1_1> reader(Cxf3MeasurementOnlyFile1_1::open(gridFile, version));
    ASSERT_TRUE(reader);
    QMap<QString, QString> attributes;
    EXPECT_TRUE(reader->loadWorkflow(&model, attributes)) << lines.take().join("\n").toStdString();
    EXPECT_EQ(shown.patches().size(), 6);
    // The prompts object is local to this test and the base fixture does not reset the service, so
    // the pointer has to be withdrawn before the object goes out of scope.
    PromptService::setInstance(nullptr);
}

} // namespace
