// The chart measurement model through the real readers and writers it is given at start-up:
// CxF3 measurement files, CGATS, profiles, the workflow's modes and the measure-chart workflows.
#include "MeasurementModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Kaleon/KLDisplayProfile.h"
#include <clocale>
#include <cmath>
#include <lcms2.h>
#include <memory>
#include <string>

#include "AssetFileTestSession.h"
#include "CGATSFormavex5CIELabFile.h"
#include "CGATSFormavex5File.h"
#include "CGATSOptionsInfo.h"
#include "CmykColorValue.h"
#include "Cxf3MeasurementFile1_1.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "MeasurePrintChartWorkflow.h"
#include "MeasureReferenceChartWorkflow.h"
#include "MeasuredColorValue.h"
#include "MeasurementFileReaders.h"
#include "NoTestChartMeasurementModel.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "ProfilesDirectory.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("CxfAssetFiles_tests");

// Answers every box with the scripted button and keeps the texts.
class ScriptedBoxes : public PromptService {
public:
    // The text is recorded before the answer is returned, and parent, icon, title, buttons and
    // default are ignored. A test therefore sets answer before the call that raises the box; it is
    // Ok until then.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return answer;
    }
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QStringList texts;
};

// The edition of the measure-chart workflows, plain workflows otherwise.
class MeasureChartEdition : public PlainEdition {
public:
    // The measure-chart types get their real workflow classes, because the last test uses the
    // models those classes make. Other types go to the base edition.
    WorkFlow* createWorkflow(eWorkflowType type) override
    {
        if (type == eWorkflowMeasureChart)
            return new MeasurePrintChartWorkflow(type);
        if (type == eWorkflowMeasureReferenceChart)
            return new MeasureReferenceChartWorkflow(type);
        return PlainEdition::createWorkflow(type);
    }
};

QVector<double> samplesOf(int patch, int mode)
{
    QVector<double> samples(36);
    for (int i = 0; i < 36; ++i)
        samples[i] = 0.05 + 0.9 * std::fabs(std::sin(0.13 * (patch + 1) + 0.07 * i + 0.3 * mode));
    return samples;
}

// A CMYK chart of n patches with spectra in the modes given, in the standard given.
void fillChart(TestChartInfo& chart, int n, const QList<eIlluminationMode>& modes,
    eDeviceCalibrationStandard standard = eCalibrationStandardZVGA, int seed = 0)
{
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(standard, eWorkflowPrinterProfileEasy);
    QList<ZVCT::Patch> patches;
    // seed moves the spectra and leaves the inks alone: with seed 7, patch 0 has the spectra
    // otherwise given to patch 7. Two such charts have equal targets and different measurements.
    // An empty modes list gives patches with a target and no measurement.
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(chartCmyk(i)));
        for (eIlluminationMode mode : modes)
            addSpectrum(patch, mode, samplesOf(i + seed, mode));
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
}

// Sets up a program session with scripted boxes, the edition above and the measurement file
// readers, and a folder for the files of the test.
class MeasurementModelFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, boxes);
        // The edition has to be in place before a workflow is started, since its createWorkflow
        // decides the class of the new one.
        Customization::setInstanceForTests(new MeasureChartEdition);
        handles = KLTestLiveHandleCount();
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileEasy));
        installMeasurementFileReaders();
    }
    void TearDown() override
    {
        // The layout test installs a lambda that refers to a model on its stack. Clearing it here,
        // and not at the end of that test, also covers a test that an assertion ended early.
        CGATSFormavex5File::setMeasurementModelSource(nullptr);
        AssetFileTestSession::end(log, lines, handles);
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Writes straight through the file class, without a MeasurementModel. The result is false when
    // the writer is of another class as well as when the save fails, and the file object is gone
    // on return, so the file can be opened at once.
    bool saveChart(TestChartInfo& chart, const QString& file, const QMap<QString, QString>& attributes = {})
    {
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(file, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        return writer && writer->saveChartAndWrite(chart, attributes);
    }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    ScriptedBoxes boxes;
    long handles = 0;
};

TEST_F(MeasurementModelFilesTest, AveragingRefusesFilesOfOtherChartsAndLeavesTheChart)
{
    // a is the reference: b has one patch fewer, c has another standard, and d has the same
    // targets with the spectra shifted by seven patches. So b and c must each be refused for one
    // reason, and d can be averaged with a.
    TestChartInfo a, b, c, d;
    fillChart(a, 100, { eIlluminationM0 });
    fillChart(b, 99, { eIlluminationM0 });
    fillChart(c, 100, { eIlluminationM0 }, eCalibrationStandardZVDI);
    fillChart(d, 100, { eIlluminationM0 }, eCalibrationStandardZVGA, 7);
    ASSERT_TRUE(saveChart(a, path("a.mxf")));
    ASSERT_TRUE(saveChart(b, path("b.mxf")));
    ASSERT_TRUE(saveChart(c, path("c.mxf")));
    ASSERT_TRUE(saveChart(d, path("d.mxf")));
    // Each file keeps the standard it was measured in.
    CxfWrapper::setCalibrationDialogStep(
        [](const CxfWrapper::CalibrationDialogRequest&, int& declared, int& converted) {
            converted = declared;
            return true;
        });

    TestChartInfo chart;
    // Three patches in M2 and a title of its own make it plain when a refused averaging has
    // touched the chart: a result of 100 patches would show at once.
    fillChart(chart, 3, { eIlluminationM2 });
    chart.setTitleString(QStringLiteral("Before"));
    MeasurementModel model(nullptr, &chart);
    QList<int> calibration;
    QObject::connect(&model, &MeasurementModel::sgSetMeasurementCalibration,
        [&calibration](eDeviceCalibrationStandard standard) { calibration << int(standard); });
    QString error;
    EXPECT_FALSE(model.averageMeasurementFiles({ path("a.mxf"), path("b.mxf") }, error));
    EXPECT_EQ(error,
        QString("Cannot average measurement files.\n") + "All files must have the same number of patches." + "\n\n"
            + "Expected: 100\nFound: 99" + "\n\n" + "File1: a\nFile2: b");
    EXPECT_FALSE(model.averageMeasurementFiles({ path("a.mxf"), path("c.mxf") }, error));
    EXPECT_EQ(error,
        QString("Cannot average measurement files.\n") + "All files must use the same calibration." + "\n\n"
            + "File1: a\nFile2: c");
    EXPECT_FALSE(model.averageMeasurementFiles({}, error));
    EXPECT_EQ(error, QString("Cannot average measurement files.\n"));
    EXPECT_EQ(chart.patchCount(), 3);
    EXPECT_EQ(chart.titleString(), QString("Before"));
    EXPECT_TRUE(calibration.isEmpty());

    ASSERT_TRUE(model.averageMeasurementFiles({ path("a.mxf"), path("d.mxf") }, error)) << error.toStdString();
    EXPECT_EQ(chart.titleString(), QString("MultipleFilesAveraged"));
    EXPECT_EQ(calibration, (QList<int> { eCalibrationStandardZVGA }));
    ASSERT_EQ(chart.patchCount(), 100);
    // The expected mean is worked out from the charts in memory, so the check covers writing,
    // reading and averaging together. In band 0 of patch 0, a has about 0.167 and d, which uses
    // the samples of patch 7, has 0.05 + 0.9 * sin(1.04), about 0.826; the mean is about 0.496.
    for (int i = 0; i < 100; ++i) {
        const QVector<double> mean = measuredOf(chart.patches().at(i), eIlluminationM0, kZVColorSpaceSpectral);
        const QVector<double> first = measuredOf(a.patches().at(i), eIlluminationM0, kZVColorSpaceSpectral);
        const QVector<double> second = measuredOf(d.patches().at(i), eIlluminationM0, kZVColorSpaceSpectral);
        ASSERT_EQ(mean.size(), 36) << i;
        for (int band = 0; band < 36; ++band)
            ASSERT_NEAR(mean[band], (first[band] + second[band]) / 2, 1e-9) << i << " " << band;
    }
}

TEST_F(MeasurementModelFilesTest, CgatsWithCarriageReturnsLoadsFromItsCopyOnce)
{
    TestChartInfo source;
    fillChart(source, 12, { eIlluminationM0 });
    source.setNumberPatchRows(4);
    source.setNumberPatchColumns(3);
    MeasurementModel writer(nullptr, &source);
    CGATSOptionsInfo options;
    options.SelectedCGATSVersion = 1;
    ASSERT_TRUE(writer.exportCGATS(path("lines.txt"), &options));
    QFile written(path("lines_M0.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QByteArray bytes = written.readAll();
    written.close();
    // The file is read and written without the Text flag, so the bytes are not translated, and the
    // carriage return is left as the sole line ending.
    bytes.replace('\n', '\r');
    QFile cr(path("carriage.txt"));
    ASSERT_TRUE(cr.open(QIODevice::WriteOnly));
    ASSERT_EQ(cr.write(bytes), bytes.size());
    cr.close();

    TestChartInfo chart;
    MeasurementModel model(nullptr, &chart);
    LogFileWatch mainLog;
    // 0 means loaded; a declined file gives 1, as the next test shows.
    ASSERT_EQ(model.loadCGATSFile(path("carriage.txt")), 0);
    EXPECT_EQ(chart.patchCount(), 12);
    EXPECT_EQ(chart.titleString(), QString("carriage"));
    const QString added = mainLog.added();
    const int upgrade = added.indexOf("Upgrading CGATS file with <CR> line endings");
    // The position matters twice: it must lie after the upgrade line, which shows the conversion
    // came first, and the path is cut out 19 characters on, the length of this phrase with its
    // closing blank. section then keeps the rest of that line.
    const int loaded = added.indexOf("loaded cgats file: ");
    ASSERT_GE(upgrade, 0) << added.toStdString();
    EXPECT_GT(loaded, upgrade);
    // The copy's private folder is gone.
    const QString copied = added.mid(loaded + 19).section('\n', 0, 0).trimmed();
    EXPECT_TRUE(copied.endsWith("carriage.txt")) << copied.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copied).absolutePath()));
}

TEST_F(MeasurementModelFilesTest, CgatsOfAnotherColourSetupDeclinedLeavesAnEmptyChart)
{
    TestChartInfo source;
    source.setColorSpace(TestChartColorSpaceRGB);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 6; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::RgbColorValue(QColor(40 * i, 20, 200)));
        addSpectrum(patch, eIlluminationM0, samplesOf(i, 0));
        patches.append(patch);
    }
    source.setPatches(patches, QStringLiteral("All"));
    MeasurementModel writer(nullptr, &source);
    CGATSOptionsInfo options;
    options.SelectedCGATSVersion = 1;
    ASSERT_TRUE(writer.exportCGATS(path("rgb.txt"), &options));

    TestChartInfo chart;
    fillChart(chart, 2, { eIlluminationM0 });
    MeasurementModel model(nullptr, &chart);
    // The answer has to be set before the load, since the box comes up inside loadCGATSFile.
    boxes.answer = QMessageBox::Cancel;
    EXPECT_EQ(model.loadCGATSFile(path("rgb_M0.txt")), 1);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().contains("The document rgb_M0 could not be loaded into this workflow."));
    // Declining does not bring back the two patches held before: the chart is empty and takes the
    // colour space of the running workflow.
    EXPECT_EQ(chart.patchCount(), 0);
    EXPECT_EQ(chart.colorSpace(), WorkflowModel::getCurrentColorSpace());
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 1);
}

TEST_F(MeasurementModelFilesTest, SavedMeasurementsAreReadBackWithTheirGeometry)
{
    TestChartInfo chart;
    fillChart(chart, 40, { eIlluminationM0, eIlluminationM2 });
    chart.setMeasurementDevice(7);
    chart.setNumberPatchRows(4);
    chart.setNumberPatchColumns(5);
    chart.setPatchSizeWidthValue(8.0);
    chart.setPatchSizeHeightValue(8.0);
    MeasurementModel model(nullptr, &chart);
    model.updatePatchLocations();
    // Four rows of five columns hold 20 patches a page, so 40 patches take two pages.
    ASSERT_EQ(chart.computedPageCount(), 2);
    // The save goes through the model and not the fixture's saveChart, because it is the model
    // that adds the geometry attributes looked for below.
    ASSERT_TRUE(model.saveMeasurementFile(path("saved.mxf")));

    int version = 0;
    std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path("saved.mxf"), version));
    ASSERT_TRUE(dynamic_cast<Cxf3MeasurementFile1_1*>(file.get()));
    TestChartInfo back;
    ASSERT_TRUE(file->load(back, eWorkflowPrinterProfileEasy));
    ASSERT_EQ(back.patchCount(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(targetOf(back.patches().at(i)), targetOf(chart.patches().at(i))) << i;
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 }) {
            const QVector<double> a = measuredOf(back.patches().at(i), mode, kZVColorSpaceSpectral);
            const QVector<double> b = measuredOf(chart.patches().at(i), mode, kZVColorSpaceSpectral);
            ASSERT_EQ(a.size(), b.size());
            for (int k = 0; k < a.size(); ++k)
                ASSERT_NEAR(a[k], b[k], 1e-6) << i;
        }
    }
    QMap<QString, QString> attributes;
    ASSERT_TRUE(file->loadCustomAttributes(attributes));
    for (const char* key :
        { "NumberOfRows", "NumberOfColumns", "ChartSizeX", "BarSizeX", "BarSizeY", "DistancePaperEdgeToBar",
            "DistBarToFirstLine", "MarkersDistance", "PatchSizeX", "PatchSizeY", "MarkerPatchDistance" })
        EXPECT_TRUE(attributes.contains(key)) << key;
    EXPECT_EQ(attributes.value("BarSizeX"), QString("40.0"));
}

// Opens a CGATS file with LittleCMS; the column of a field, or -1.
// LittleCMS's IT8 reader turns numbers into values through the C library's locale, so the file is
// read as CGATS is written, with a decimal point, whatever locale the test runs in.
struct It8 {
    // setlocale returns a pointer whose text a later call may overwrite, so the name is copied
    // into a string in the initialiser, before the body changes the locale.
    explicit It8(const QString& file)
        : numeric(std::setlocale(LC_NUMERIC, nullptr))
    {
        std::setlocale(LC_NUMERIC, "C");
        handle = cmsIT8LoadFromFile(nullptr, file.toUtf8().constData());
    }
    // The locale belongs to the whole process, so it is put back even when an assertion leaves the
    // test early. A failed load leaves handle null and there is nothing to free.
    ~It8()
    {
        if (handle)
            cmsIT8Free(handle);
        std::setlocale(LC_NUMERIC, numeric.c_str());
    }
    const std::string numeric;
    int column(const char* field) const
    {
        // LittleCMS keeps the ownership of the names, so they are not freed here. The match is
        // exact in case, and the position found is the column number that cmsIT8GetDataRowColDbl
        // takes.
        char** names = nullptr;
        const int n = cmsIT8EnumDataFormat(handle, &names);
        for (int i = 0; i < n; ++i)
            if (qstrcmp(names[i], field) == 0)
                return i;
        return -1;
    }
    int sets() const { return int(cmsIT8GetPropertyDbl(handle, "NUMBER_OF_SETS")); }
    cmsHANDLE handle = nullptr;
};

TEST_F(MeasurementModelFilesTest, CgatsExportWritesOneFilePerModeThatLittleCmsReads)
{
    TestChartInfo chart;
    fillChart(chart, 24, { eIlluminationM0, eIlluminationM2 });
    chart.setNumberPatchRows(6);
    chart.setNumberPatchColumns(4);
    MeasurementModel model(nullptr, &chart);
    CGATSOptionsInfo options;
    options.SelectedCGATSVersion = 1;
    ASSERT_TRUE(model.exportCGATS(path("name.txt"), &options));
    for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 }) {
        const QString file = path(mode == eIlluminationM0 ? "name_M0.txt" : "name_M2.txt");
        SCOPED_TRACE(file.toStdString());
        It8 it8(file);
        ASSERT_TRUE(it8.handle);
        EXPECT_EQ(it8.sets(), 24);
        const int l = it8.column("LAB_L");
        const int b = it8.column("LAB_B");
        ASSERT_GE(l, 0);
        ASSERT_GE(b, 0);
        for (int i = 0; i < 24; ++i) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            ASSERT_TRUE(chart.patches().at(i).measuredColor(mode, measured));
            // The expected Lab comes from the measured value itself, by its default conversion:
            // coordinate 0 is L and coordinate 2 is b. The tolerance of 0.01 leaves room for
            // rounding in the text file.
            ZVCT::LabColorValue lab;
            ASSERT_TRUE(measured->convertToDefaultLab(lab));
            EXPECT_NEAR(cmsIT8GetDataRowColDbl(it8.handle, i, l), lab.coordinates()[0], 0.01) << i;
            EXPECT_NEAR(cmsIT8GetDataRowColDbl(it8.handle, i, b), lab.coordinates()[2], 0.01) << i;
        }
    }

    TestChartInfo empty;
    fillChart(empty, 4, {});
    MeasurementModel unmeasured(nullptr, &empty);
    EXPECT_FALSE(unmeasured.exportCGATS(path("none.txt"), &options));
    // The pattern also matches none_M0.txt and the like, since an export puts the mode into the
    // name.
    EXPECT_EQ(QDir(folder.path()).entryList({ "none*" }, QDir::Files).size(), 0);
}

TEST_F(MeasurementModelFilesTest, WholeChartFormavexExportFollowsTheModelsLayout)
{
    TestChartInfo chart;
    fillChart(chart, 30, {});
    chart.setMeasurementDevice(4);
    chart.setNumberPatchRows(3);
    chart.setNumberPatchColumns(4);
    MeasurementModel model(nullptr, &chart);
    CGATSFormavex5CIELabFile formavex;
    EXPECT_FALSE(formavex.write(path("none.txt"), chart)) << "no model installed";
    // The same writer refused a moment ago, without a source. The lambda refers to the local
    // model, and TearDown removes it.
    CGATSFormavex5File::setMeasurementModelSource([&model]() -> MeasurementModel* { return &model; });
    // Three rows of four columns hold 12 patches, so 30 patches fill pages of 12, 12 and 6.
    ASSERT_EQ(chart.computedPageCount(), 3);
    ASSERT_TRUE(formavex.write(path("whole.txt"), chart));

    QFile file(path("whole.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList rows = QString::fromUtf8(file.readAll()).split('\n');
    // indexOf on the list compares whole lines, so a line BEGIN_DATA_FORMAT is not taken for the
    // start. The record of patch i is then at begin + 1 + i, and its second field is the location
    // code.
    const int begin = rows.indexOf("BEGIN_DATA");
    ASSERT_GE(begin, 0);
    for (int i = 0; i < 30; ++i) {
        const ZVCT::PatchLocation& at = chart.patches().at(i).location();
        const QStringList fields = rows.at(begin + 1 + i).split('\t');
        ASSERT_GE(fields.size(), 2) << i;
        EXPECT_EQ(fields.at(1), CGATSFormavex5File::locationCode(at.column, at.row, 4)) << i;
    }
    // Patch 25: page 3, the last page's second column.
    EXPECT_EQ(chart.patches().at(25).location().page, 3);
    // Patches 24 to 29 are on page 3, so 25 is its second patch. Positions run down the three rows
    // first, which keeps it in column 0; running along the row would have put it in column 1.
    EXPECT_EQ(chart.patches().at(25).location().column, 0);
    It8 it8(path("whole.txt"));
    ASSERT_TRUE(it8.handle);
    EXPECT_EQ(it8.sets(), 30);
}

TEST_F(MeasurementModelFilesTest, FinalizingConvertsNumbersAndAddsLab)
{
    TestChartInfo chart;
    fillChart(chart, 6, { eIlluminationM0, eIlluminationM2 }, eCalibrationStandardZVDI);
    chart.setDefaultCalibrationStandard(eCalibrationStandardZVGA);
    // Patch 1's M0 value also has Lab: it is kept as it is.
    ZVCT::MeasuredColorValue* withLab = nullptr;
    // The pointer leads into the patch held by the chart, so adding Lab to it changes the chart
    // the model is about to work on.
    ASSERT_TRUE(chart.patches()[1].measuredColor(eIlluminationM0, withLab));
    // The three numbers are exact in binary, so the equality check further down needs no
    // tolerance.
    withLab->addColorValue(
        new ZVCT::LabColorValue(QVector<double> { 51.25, 3.5, -7.125 }, kZVIlluminantD50, kZVObserver2Degree));
    const QVector<double> before = measuredOf(chart.patches().at(0), eIlluminationM0, kZVColorSpaceSpectral);
    MeasurementModel model(nullptr, &chart);
    QSignalSpy view(&model, &MeasurementModel::sgUpdateView);
    QList<int> calibration;
    QObject::connect(&model, &MeasurementModel::sgSetMeasurementCalibration,
        [&calibration](eDeviceCalibrationStandard standard) { calibration << int(standard); });
    ASSERT_TRUE(model.finalizeMeasurement());
    EXPECT_EQ(view.size(), 1);
    EXPECT_EQ(calibration, (QList<int> { eCalibrationStandardZVGA }));
    EXPECT_EQ(chart.calibrationStandard(), eCalibrationStandardZVGA);
    EXPECT_NE(measuredOf(chart.patches().at(0), eIlluminationM0, kZVColorSpaceSpectral), before);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(chart.patches().at(i).patchNumber(), i);
        EXPECT_EQ(measuredOf(chart.patches().at(i), eIlluminationM2, kZVColorSpaceLab).size(), 3) << i;
    }
    EXPECT_EQ(
        measuredOf(chart.patches().at(1), eIlluminationM0, kZVColorSpaceLab), (QVector<double> { 51.25, 3.5, -7.125 }));
    EXPECT_EQ(WorkFlow::getInstance()->getMeasurementConditionList(0),
        (ZVCT::IlluminationModeList { eIlluminationM0, eIlluminationM2 }));

    // Measured in the standard it is kept in: nothing to convert, and done.
    TestChartInfo kept;
    fillChart(kept, 3, { eIlluminationM0 });
    MeasurementModel keeping(nullptr, &kept);
    EXPECT_TRUE(keeping.finalizeMeasurement());
    EXPECT_EQ(measuredOf(kept.patches().at(0), eIlluminationM0, kZVColorSpaceSpectral), samplesOf(0, 0));

    // A spectrum the conversion has no transform for: nothing is emitted, the page hears false.
    TestChartInfo odd;
    odd.setCalibrationStandard(eCalibrationStandardZVDI, eWorkflowPrinterProfileEasy);
    odd.setDefaultCalibrationStandard(eCalibrationStandardZVGA);
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::CmykColorValue(chartCmyk(0)));
    // The seven samples, against 36 elsewhere in these tests, are what the conversion fails on.
    // The condition is set on the value itself, as addMeasuredColor is called below without a
    // mode.
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(eIlluminationM0);
    measured->addColorValue(new ZVCT::SpectralColorValue(
        QVector<double>(7, 0.5), ZVCT::SpectralRange(7, 400, 50), eCalibrationStandardZVDI));
    patch.addMeasuredColor(measured);
    odd.setPatches({ patch }, QStringLiteral("All"));
    MeasurementModel failing(nullptr, &odd);
    QSignalSpy failingView(&failing, &MeasurementModel::sgUpdateView);
    int failingCalibration = 0;
    QObject::connect(&failing, &MeasurementModel::sgSetMeasurementCalibration,
        [&failingCalibration](eDeviceCalibrationStandard) { ++failingCalibration; });
    LogFileWatch mainLog;
    EXPECT_FALSE(failing.finalizeMeasurement());
    EXPECT_TRUE(mainLog.contains("MeasurementModel::finalizeMeasurement(): convertCalibration from 3 to 1 failed."))
        << mainLog.added().toStdString();
    EXPECT_TRUE(failingView.isEmpty());
    EXPECT_EQ(failingCalibration, 0);
    // A failed conversion leaves the old standard in place, so the chart is not marked with a
    // standard its numbers were not turned into.
    EXPECT_EQ(odd.calibrationStandard(), eCalibrationStandardZVDI);
}

// A copy of the program's CMYK profile whose private tag holds the document.
QString profileWithDocument(const QString& file, const QByteArray& document)
{
    // The profile is opened for reading and changed in memory; the result is saved under the new
    // name, so the program's own profile stays as it was. An empty string tells the caller that
    // opening or saving failed.
    cmsHPROFILE profile
        = cmsOpenProfileFromFile(QByteArray(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc").constData(), "r");
    if (!profile)
        return QString();
    // An ICC text tag is the four letters of its type, four zero bytes and then the text with a
    // closing zero. A document of 1,000 bytes thus gives a tag of 1,009. The tag is written raw,
    // so these bytes have to be put together here.
    const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + document + QByteArray(1, '\0');
    cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
    const bool saved = cmsSaveProfileToFile(profile, file.toUtf8().constData());
    cmsCloseProfile(profile);
    return saved ? file : QString();
}

TEST_F(MeasurementModelFilesTest, ProfilesWithoutMeasurementDataAreRefused)
{
    TestChartInfo source;
    fillChart(source, 12, { eIlluminationM2 });
    ASSERT_TRUE(saveChart(source, path("embedded.mxf")));
    QFile document(path("embedded.mxf"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QString withData = profileWithDocument(path("with-data.icc"), document.readAll());
    ASSERT_FALSE(withData.isEmpty());

    TestChartInfo chart;
    MeasurementModel model(nullptr, &chart);
    QList<int> calibration;
    QObject::connect(&model, &MeasurementModel::sgSetMeasurementCalibration,
        [&calibration](eDeviceCalibrationStandard standard) { calibration << int(standard); });
    ASSERT_TRUE(model.loadFromProfile(withData));
    EXPECT_EQ(chart.patchCount(), 12);
    ASSERT_FALSE(calibration.isEmpty());
    EXPECT_EQ(calibration.last(), int(eCalibrationStandardZVGA));

    LogFileWatch mainLog;
    EXPECT_FALSE(model.loadFromProfile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc")));
    EXPECT_TRUE(mainLog.contains("Unsupported version of CxF data in profile CMYK-Profile.icc."))
        << mainLog.added().toStdString();
}

// Printer QA takes a dropped file only when it is a known control wedge.
TEST_F(MeasurementModelFilesTest, PrinterQaDropOfAnUnknownWedgeLeavesTheChart)
{
    TestChartInfo dropped;
    fillChart(dropped, 20, { eIlluminationM0 });
    ASSERT_TRUE(saveChart(dropped, path("wedge.mxf")));
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterQA));
    int wedge = -1;
    // The present services are copied, one is replaced and the set is put back, so the others stay
    // in place. The lambda refers to wedge, so the loop can change the answer without installing
    // it again.
    MeasurementModelServices services = MeasurementModel::services();
    services.identifyControlWedge = [&wedge](const QList<ZVCT::Patch>&, int) { return wedge; };
    MeasurementModel::setServices(services);

    TestChartInfo chart;
    fillChart(chart, 3, { eIlluminationM2 });
    MeasurementModel model(nullptr, &chart);
    // A signal spy can record an argument only if its type is known to the meta type system.
    qRegisterMetaType<ControlWedgeType>("ControlWedgeType");
    QSignalSpy recognised(&model, &MeasurementModel::sgControlWedgeMeasurementDropped);
    // The refusal comes first, while the chart still has its three patches; the accepted pass then
    // replaces them. The spy runs across both passes, so a size of 1 at the end also shows that
    // the refusal sent nothing. The file is opened anew for each pass.
    for (int answer : { -1, 4 }) {
        wedge = answer;
        int version = 0;
        std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path("wedge.mxf"), version));
        ASSERT_TRUE(file);
        QString error;
        EXPECT_EQ(model.deSerializeAndUpdate(file.get(), error), answer != -1);
        if (answer == -1) {
            EXPECT_EQ(error,
                QString("The patch count and target color values do not match those of a supported control wedge."));
            EXPECT_EQ(chart.patchCount(), 3);
            EXPECT_TRUE(recognised.isEmpty());
        } else {
            EXPECT_EQ(chart.patchCount(), 20);
            ASSERT_EQ(recognised.size(), 1);
            EXPECT_EQ(recognised.first().at(0).toInt(), 4);
        }
    }
}

TEST_F(MeasurementModelFilesTest, AChosenIlluminationReachesTheWorkflowAndInQaTheWedge)
{
    TestChartInfo chart;
    fillChart(chart, 4, { eIlluminationM0, eIlluminationM2 });
    MeasurementModel model(nullptr, &chart);
    QSignalSpy view(&model, &MeasurementModel::sgUpdateView);
    model.setSelectedIlluminationMode(eIlluminationM2);
    EXPECT_EQ(chart.selectedMeasurementCondition(), int(eIlluminationM2));
    EXPECT_EQ(WorkFlow::getInstance()->measurementCondition(0), eIlluminationM2);
    EXPECT_EQ(view.size(), 1);

    // Printer QA asks the wedge recognition; a known wedge is announced with the patches.
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterQA));
    MeasurementModelServices services = MeasurementModel::services();
    int asked = 0;
    // The number 13 is given for four patches alone, so getting it in the signal shows that the
    // chart's whole patch list was passed on.
    services.identifyControlWedge = [&asked](const QList<ZVCT::Patch>& patches, int) {
        ++asked;
        return patches.size() == 4 ? 13 : -1;
    };
    MeasurementModel::setServices(services);
    qRegisterMetaType<ControlWedgeType>("ControlWedgeType");
    QSignalSpy wedge(&model, &MeasurementModel::sgControlWedgeMeasurementDropped);
    model.setSelectedIlluminationMode(eIlluminationM0);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(wedge.size(), 1);
    EXPECT_EQ(wedge.first().at(0).toInt(), 13);
}

// Profile optimisation takes the targets through the profile to optimise.
TEST_F(MeasurementModelFilesTest, OptimisationTargetsGoThroughTheProfile)
{
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileOptimization));
    // The Lab side of the conversion is the program's own profile, made into the build.
    const QByteArray appDir = qgetenv("VELQUOR_APP_DIR");
    qputenv("VELQUOR_APP_DIR", QByteArray(VELQUOR_BUILD_PROFILES_DIR "/.."));
    // The reset follows the change of the variable; without it a directory found earlier could
    // still be used.
    ProfilesDirectory::resetForTests();
    // The variable is shared by the whole process, so it is restored on each way out of the test.
    // An empty saved value leads to unsetting, since qgetenv gives the same empty result for an
    // unset and an empty variable. The reset comes after that, so that the next lookup sees the
    // old value.
    struct Restore {
        QByteArray value;
        ~Restore()
        {
            value.isEmpty() ? qunsetenv("VELQUOR_APP_DIR") : qputenv("VELQUOR_APP_DIR", value);
            ProfilesDirectory::resetForTests();
        }
    } restore { appDir };
    TestChartInfo chart;
    chart.setOptimizeProfile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"));
    QList<ZVCT::Patch> patches;
    // The targets are Lab with L at 30, 50 and 70, so a CMYK target found at the end must have
    // been made by the conversion.
    for (int i = 0; i < 3; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(
            new ZVCT::LabColorValue(QVector<double> { 30.0 + 20 * i, 5, -5 }, kZVIlluminantD50, kZVObserver2Degree));
        addSpectrum(patch, eIlluminationM0, samplesOf(i, 0));
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
    MeasurementModel model(nullptr, &chart);
    QSignalSpy groups(&model, &MeasurementModel::sgUpdateColorGroupsView);
    QSignalSpy loaded(&model, &MeasurementModel::sgMeasurementFileLoaded);

    // Without the patch-set model the load stops after telling the groups.
    EXPECT_FALSE(model.updateAfterLoad(chart.patches()));
    EXPECT_EQ(groups.size(), 1);
    EXPECT_TRUE(loaded.isEmpty());

    MeasurementModelServices services = MeasurementModel::services();
    QString asked;
    services.loadPatchesFromProfile = [&asked](const QString& profile) {
        asked = profile;
        return true;
    };
    MeasurementModel::setServices(services);
    LogFileWatch mainLog;
    ASSERT_TRUE(model.updateAfterLoad(chart.patches()));
    EXPECT_EQ(asked, chart.optimizeProfile());
    EXPECT_EQ(loaded.size(), 1);
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::ColorValue* target = nullptr;
        // Four coordinates are one per CMYK ink. The log is added to the failure message, because
        // a conversion that did not happen shows up here as a missing target.
        ASSERT_TRUE(patch.targetColor(kZVColorSpaceCMYK, target)) << mainLog.added().toStdString();
        EXPECT_EQ(target->coordinates().size(), 4);
    }
}

TEST_F(MeasurementModelFilesTest, MeasureChartWorkflowsHaveTheirOwnModel)
{
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowMeasureChart));
    auto* workflow = WorkFlow::getMeasurePrintChartWorkflow();
    ASSERT_TRUE(workflow);
    workflow->initialize();
    auto* model = dynamic_cast<NoTestChartMeasurementModel*>(workflow->getMeasurementModel());
    ASSERT_TRUE(model);
    // Model and workflow share one chart object, so a change through either is seen by both. The
    // checks below go back and forth between them.
    EXPECT_EQ(model->testChartInfo(), &workflow->chart());
    EXPECT_FALSE(model->hasTargetDeviceValues());
    model->setBarcodeEnabled(true);
    EXPECT_FALSE(model->isBarcodeEnabled());
    EXPECT_EQ(model->checkMeasurementOrder(eIlluminationM0), 0);

    workflow->chart().clearPatches();
    model->updateChartLayout();
    const int built = workflow->chart().patchCount();
    EXPECT_GT(built, 0) << "the blank grid";
    // The value 9 serves as a mark: a new layout would overwrite it with the patch's computed
    // column.
    workflow->chart().patches()[1].location().column = 9;
    model->updateView(true);
    EXPECT_EQ(workflow->chart().patches().at(1).location().column, 9) << "never laid out again";

    LogFileWatch mainLog;
    // The grid has patches but no measurements, so the export is refused without needing the
    // options, which are null here, and the log names the full path.
    EXPECT_FALSE(model->exportCGATS(path("blank.txt"), nullptr));
    EXPECT_TRUE(mainLog.contains("No measurement patches available: " + path("blank.txt")));

    // Exporting ink values makes it a reference model.
    for (ZVCT::Patch& patch : workflow->chart().patches())
        addSpectrum(patch, eIlluminationM0, samplesOf(1, 0));
    CGATSOptionsInfo options;
    options.SelectedCGATSVersion = 1;
    // The model started without target device values; asking for inks in the export is what turns
    // them on, as the check after it shows.
    options.WriteInkColorValues = true;
    EXPECT_TRUE(model->exportCGATS(path("inks.txt"), &options));
    EXPECT_TRUE(model->hasTargetDeviceValues());

    // A loaded file refreshes the workflow's instrument choices.
    TestChartInfo file;
    fillChart(file, 6, { eIlluminationM0 });
    ASSERT_TRUE(saveChart(file, path("measure-chart.mxf")));
    int version = 0;
    std::unique_ptr<Cxf3MeasurementFile> opened(Cxf3MeasurementFile::open(path("measure-chart.mxf"), version));
    ASSERT_TRUE(opened);
    int choices = 0;
    // Connecting just before the load means that signals from the earlier steps are not counted.
    QObject::connect(workflow, &MeasurePrintChartWorkflow::sgSetDeviceChoices, [&choices] { ++choices; });
    EXPECT_TRUE(model->loadMeasurementFile(opened.get()));
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(workflow->chart().patchCount(), 6);

    // Another workflow: an internal error, nothing changes.
    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileEasy));
    TestChartInfo chart;
    // This model is made while a printer profile workflow runs, which is not the kind it works
    // with. The layout call logs that and leaves the empty chart empty instead of building a grid.
    NoTestChartMeasurementModel stray(&chart, false);
    LogFileWatch strayLog;
    stray.updateChartLayout();
    EXPECT_TRUE(strayLog.contains("internal error: wrong workflow type."));
    EXPECT_EQ(chart.patchCount(), 0);

    ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowMeasureReferenceChart));
    auto* reference = dynamic_cast<NoTestChartMeasurementModel*>(WorkFlow::getInstance()->getMeasurementModel());
    ASSERT_TRUE(reference);
    // Unlike the measure-chart model, the reference model has target device values from the start,
    // without an export of inks.
    EXPECT_TRUE(reference->hasTargetDeviceValues());
    EXPECT_FALSE(WorkFlow::getMeasureReferenceChartWorkflow()->isPortavelReference());
}

} // namespace
