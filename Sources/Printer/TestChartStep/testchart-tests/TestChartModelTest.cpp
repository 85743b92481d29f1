// The test-chart model on the real chart generator, CxF3 serialiser and CGATS writer.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "ChartWrapperTestSupport.h"
#include "CmykColorValue.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "PaperFormats.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartPageSupport.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

using namespace ChartWrapperTest;

namespace {

// Registered while globals are initialised, since GoogleTest wants its environments before
// RUN_ALL_TESTS starts. GoogleTest takes ownership of the pointer, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Answers a chosen control-wedge type for every patch list.
class ChosenWedge : public ReferenceQASettingsModel {
public:
    ChosenWedge()
        : ReferenceQASettingsModel(nullptr, nullptr, nullptr)
    {
    }
    // Ignores the device and the patch contents. It records how long the list was and hands back
    // the preset answer, so a test decides which wedge the model believes it has found.
    int identifyControlWedge(const QList<ZVCT::Patch>& patches, MeasurementDevice) override
    {
        asked = patches.size();
        return answer;
    }
    // -1 stands for "no wedge recognised"; a value such as 2 is passed on as the wedge type.
    int answer = -1;
    // Stays at -1 until the first call, because a list size cannot be negative.
    int asked = -1;
};

// Gives each test a 200-patch chart titled "Chart", a wrapper with a generator, a model working on
// both, and a temporary folder. Tests change settings through the model or directly on the chart,
// as both refer to the same object.
class TestChartModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkflowModel::setCurrentWorkflowType(6, 1);
        fillChart(chart, 200, 1);
        chart.setTitleString(QStringLiteral("Chart"));
        // The generator is created from the chart, so the patches and title go in first.
        wrapper.createGenerator(chart);
    }
    void TearDown() override
    {
        // The page registry and the workflow type are process-wide and outlive the test. A wedge
        // test registers a local object there, which is already destroyed at this point, so the
        // pointer must not reach the next test. TearDown also runs after an ASSERT has ended a
        // test early.
        WorkflowPages::instance().referenceQASettingsModel = nullptr;
        WorkflowModel::resetForTests();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A text file the test owns, so a failed save can be compared byte for byte.
    QString existingFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile destructor closes and flushes the file on return, so the bytes are on disk
        // before the caller uses the name.
        return file.fileName();
    }

    QTemporaryDir dir;
    RecordedPrompts prompts;
    TestChartWrapper wrapper;
    TestChartInfo chart;
    // Declared last because it receives the addresses of wrapper and chart. Members are destroyed
    // in reverse order, so the model goes before the objects it points to.
    TestChartModel model { &wrapper, CxfWrapper::getInstance(), &chart };
};

TEST_F(TestChartModelTest, RoundingFormatsAndFilters)
{
    // Rounding can carry into the next whole number: 9.96 becomes 99.6 tenths, then 100, then
    // 10.0.
    EXPECT_DOUBLE_EQ(TestChartModel::roundToDecimals(9.96, 1), 10.0);
    EXPECT_DOUBLE_EQ(TestChartModel::roundToDecimals(0.2362, 3), 0.236);
    // Halves go up, values just below a half go down.
    EXPECT_DOUBLE_EQ(TestChartModel::roundToDecimals(7.45, 1), 7.5);
    EXPECT_DOUBLE_EQ(TestChartModel::roundToDecimals(7.44, 1), 7.4);
    EXPECT_EQ(TestChartModel::toEngineFileFormat(2), 2);
    // A format number outside the known ones gives -1, and so does -1 itself.
    EXPECT_EQ(TestChartModel::toEngineFileFormat(7), -1);
    EXPECT_EQ(TestChartModel::toEngineFileFormat(-1), -1);
    const QString all = QStringLiteral("TIFF Files (*.tif);;Adobe PDF Files (*.pdf);;EPS Files (*.eps)");
    EXPECT_EQ(TestChartModel::saveAsFilters(0), all);
    EXPECT_EQ(TestChartModel::saveAsFilters(1), all);
    for (int space : { 2, 3, 5, -1 })
        EXPECT_EQ(TestChartModel::saveAsFilters(space), QStringLiteral("EPS Files (*.eps)")) << space;
    // Comparing lists also fixes the order of the extensions, which is the same as in the filter
    // string above.
    EXPECT_EQ(TestChartModel::chartImageExtensions().values(),
        QStringList({ QStringLiteral("tif"), QStringLiteral("pdf"), QStringLiteral("eps") }));
}

TEST_F(TestChartModelTest, PagesAndTheHoldFlag)
{
    QSignalSpy preview(&model, &TestChartModel::sgUpdateColorPatchesView);
    QSignalSpy view(&model, &TestChartModel::sgUpdateView);
    for (int page : { 0, -3 }) {
        // Moving to page 4 first makes the fallback visible: without it the model might already be
        // on page 1. Two rounds of two calls give the four preview signals counted below.
        model.setCurrentPage(4);
        model.setCurrentPage(page);
        EXPECT_EQ(model.currentPage(), 1) << page;
    }
    EXPECT_EQ(preview.count(), 4);
    preview.clear();

    // The flag holds back the colour patch preview but not the general view update. Of the two
    // calls that follow, the paper format change still sends sgUpdateView.
    model.holdColorPatchesUpdate = true;
    model.setCurrentPage(2);
    EXPECT_EQ(preview.count(), 0);
    model.setPaperFormat(2);
    EXPECT_EQ(preview.count(), 0);
    EXPECT_EQ(view.count(), 1);
    model.holdColorPatchesUpdate = false;

    // The page count comes from the generator's layout; a page beyond it goes back to 1.
    EXPECT_FALSE(model.pagePixmap(1, 300, 400).isNull());
    // The number is far past the layout's last page. The following pixmap request must still
    // succeed, and the current page is 1 afterwards.
    model.setCurrentPage(99);
    EXPECT_FALSE(model.pagePixmap(1, 300, 400).isNull());
    EXPECT_GE(model.pageCount(), 1);
    EXPECT_EQ(model.currentPage(), 1);
    EXPECT_FALSE(model.canGoToPreviousPage());
    // Phrased against the page count so that it holds whether the layout needs one page or
    // several.
    EXPECT_EQ(model.canGoToNextPage(), model.pageCount() > 1);
}

TEST_F(TestChartModelTest, PaperFormatSetsTheOrientationForTheHandHelds)
{
    struct Case {
        int kind;
        int format;
    };
    for (const Case& c : { Case { 1, 2 }, Case { 0, 16 }, Case { 2, 2 }, Case { 5, 16 }, Case { -1, 2 } }) {
        chart.setMeasurementDevice(c.kind);
        model.setPaperFormat(c.format);
        // Kinds 0 and 1 turn the sheet when the format calls for landscape. The other kinds,
        // including the unknown -1, stay at 0 whatever the format is.
        const int expected = (c.kind == 0 || c.kind == 1) && paperFormatUsesLandscape(c.format) ? 1 : 0;
        EXPECT_EQ(model.paperOrientation(), expected) << c.kind << " " << c.format;
        EXPECT_TRUE(chart.usePaperFormat());
    }
    // Format 0 means no named paper, so it switches usePaperFormat off again; the non-zero formats
    // above switched it on.
    model.setPaperFormat(0);
    EXPECT_FALSE(chart.usePaperFormat());
    // The fractions are dropped: 210.06 becomes 210.0 and 297.09 becomes 297.0, where rounding to
    // one decimal would give 210.1 and 297.1.
    model.setCustomPaperSize(210.06, 297.09, false);
    EXPECT_DOUBLE_EQ(model.paperWidth(), 210.0);
    EXPECT_DOUBLE_EQ(model.paperHeight(), 297.0);
    // Unit 0 is inches. The margin limit is 100 mm converted, about 3.937, hence the tolerance in
    // its check.
    chart.setDimensionUnit(0);
    EXPECT_DOUBLE_EQ(model.minimumPaperSize(), 5.0);
    EXPECT_DOUBLE_EQ(model.maximumPaperSize(), 50.0);
    EXPECT_NEAR(model.maximumMargin(), 100 / 25.4, 1e-9);
}

TEST_F(TestChartModelTest, PatchWarningsFollowTheInstrumentRules)
{
    struct Case {
        int kind;
        bool legacy;
        int mode;
        // 0 is inches and 2 is millimetres; value and minimum are both in this unit.
        int unit;
        bool width; // else height
        double value;
        bool below;
        double minimum; // -1: left untouched
    };
    // The inch minimums are rounded to three decimals: 6 mm is 0.236 and 7 mm is 0.276. Values are
    // rounded before comparing, so 9.96 counts as 10.0 and passes a minimum of 10.0. For kind 3
    // the scan mode matters: a height of 7.4 fails against 7.5 in mode 2 but passes against 7.0 in
    // mode 1. For kind 1 the legacy chart raises the minimum width from 7.0 to 10.0.
    const Case cases[] = {
        { 2, false, 1, 0, true, 0.2, true, 0.236 },
        { 2, false, 1, 0, false, 0.27, true, 0.276 },
        { 3, false, 2, 2, false, 7.4, true, 7.5 },
        { 3, false, 1, 2, false, 7.4, false, 7.0 },
        { 3, false, 2, 2, true, 7.9, true, 8.0 },
        { 1, true, 2, 2, true, 9.96, false, 10.0 },
        { 1, true, 2, 2, true, 8.0, true, 10.0 },
        { 1, false, 2, 2, true, 8.0, false, 7.0 },
        { 1, false, 2, 2, false, 7.9, true, 8.0 },
        { 0, false, 2, 2, false, 1.0, false, -1 },
        { 0, false, 2, 2, true, 9.0, true, 10.0 },
        { 5, false, 2, 2, true, 1.0, false, -1 },
        { 8, false, 2, 2, false, 1.0, false, -1 },
    };
    for (const Case& c : cases) {
        // The chart keeps its settings between rows, so all four inputs of the rule are set again
        // for each case.
        chart.setMeasurementDevice(c.kind);
        chart.setUseLegacyTestChart(c.legacy);
        chart.setMeasurementMode(c.mode);
        chart.setDimensionUnit(c.unit);
        // Reset for each row, so that a rule which sets no minimum is seen as -1 and not as the
        // previous row's number.
        double minimum = -1;
        const bool below = c.width ? model.isPatchWidthBelowMinimum(c.value, &minimum)
                                   : model.isPatchHeightBelowMinimum(c.value, &minimum);
        EXPECT_EQ(below, c.below) << c.kind << (c.width ? " width " : " height ") << c.value;
        EXPECT_DOUBLE_EQ(minimum, c.minimum) << c.kind << (c.width ? " width " : " height ") << c.value;
    }
}

TEST_F(TestChartModelTest, DefaultsAndAllowancesPerInstrument)
{
    chart.setUsePatchSettingDefaults(true);
    chart.setMeasurementMode(2);
    model.setMeasurementDevice(MeasurementDeviceRailvo2);
    EXPECT_DOUBLE_EQ(model.patchWidth(), 8.0);
    EXPECT_DOUBLE_EQ(model.patchHeight(), 7.5);
    EXPECT_DOUBLE_EQ(model.patchWidthAllowance(), 2.0);
    EXPECT_DOUBLE_EQ(model.patchHeightAllowance(), 0.5);
    // Changed on the chart without selecting the instrument again: the model works out the default
    // width and allowance from the current mode when asked.
    chart.setMeasurementMode(1);
    EXPECT_DOUBLE_EQ(model.patchWidth(), 7.0);
    EXPECT_DOUBLE_EQ(model.patchWidthAllowance(), 0.0);

    chart.setUseLegacyTestChart(true);
    model.setMeasurementDevice(MeasurementDeviceSpectrel2);
    EXPECT_DOUBLE_EQ(model.patchWidth(), 10.0);
    EXPECT_DOUBLE_EQ(model.patchHeight(), model.minimumPatchHeight());

    // Printer QA: the scanning table reads single scan, and the default width is the minimum.
    WorkflowModel::setCurrentWorkflowType(13, 1);
    // Mode 2 is set first so that the switch to 1, made by choosing the instrument, can be seen.
    chart.setMeasurementMode(2);
    model.setMeasurementDevice(MeasurementDeviceRailvo2);
    EXPECT_EQ(chart.measurementMode(), 1);
    EXPECT_DOUBLE_EQ(model.patchWidth(), model.minimumPatchWidth());
    EXPECT_DOUBLE_EQ(model.patchWidthAllowance(), 0.0);
}

TEST_F(TestChartModelTest, PatchSizesReachTheGeneratorThroughItsPercentScale)
{
    model.setMeasurementDevice(MeasurementDeviceSpectrel2);
    // The percent scale runs from minimum to maximum, so it needs a range that is not empty.
    ASSERT_GT(model.maximumPatchWidth(), model.minimumPatchWidth());
    for (int unit : { 2, 0 }) {
        model.setDimensionUnit(unit);
        // A point 30 percent of the way from minimum to maximum, so the stored percentage must be
        // 30 in millimetres and in inches alike.
        const double width = model.minimumPatchWidth() + (model.maximumPatchWidth() - model.minimumPatchWidth()) * 0.3;
        const double height
            = model.minimumPatchHeight() + (model.maximumPatchHeight() - model.minimumPatchHeight()) * 0.6;
        model.setPatchWidth(width);
        model.setPatchHeight(height);
        // Setting a size by hand ends the use of the instrument defaults.
        EXPECT_FALSE(model.usePatchSettingDefaults());
        EXPECT_NEAR(chart.patchSizeWidthPercent(), 30.0, 1e-6);
        // The effective sizes are read after a new layout, so this shows that the percentage turns
        // back into the requested length. The tolerance is tighter in inches because an inch is
        // the larger unit.
        ASSERT_TRUE(model.regenerateChart());
        EXPECT_NEAR(model.effectivePatchWidth(), width, unit == 2 ? 0.01 : 0.001) << unit;
        EXPECT_NEAR(model.effectivePatchHeight(), height, unit == 2 ? 0.01 : 0.001) << unit;
        // 50.5 percent of the range is stored as 50: the header scale holds whole percents and
        // drops the fraction.
        const double header
            = model.minimumHeaderLength() + (model.maximumHeaderLength() - model.minimumHeaderLength()) * 0.505;
        model.setHeaderLength(header);
        EXPECT_EQ(chart.headerEdgeSizePercent(), 50);
    }
    // Below the range stores 0.
    model.setPatchWidth(-5);
    EXPECT_EQ(chart.patchSizeWidthPercent(), 0.0);
}

TEST_F(TestChartModelTest, PreviewSizeKeepsThePaperRatio)
{
    chart.setMeasurementDevice(5);
    model.setPaperFormat(2); // A4 portrait for the reader
    ASSERT_TRUE(model.regenerateChart());
    // The box is wider than the page, so height limits the size: 600 * 210 / 297 is 424 in integer
    // arithmetic.
    const QSize wide = model.previewSize(800, 600);
    EXPECT_EQ(wide.height(), 600);
    EXPECT_EQ(wide.width(), 600 * 210 / 297);
    // Now width limits: 200 * 297 / 210 is 282.86, and the integer division expects 282, not 283.
    const QSize tall = model.previewSize(200, 600);
    EXPECT_EQ(tall.width(), 200);
    EXPECT_EQ(tall.height(), 200 * 297 / 210);
}

TEST_F(TestChartModelTest, TestChartFileReloadsWithItsKeysAndTheFileTitle)
{
    chart.setMeasurementDevice(7);
    chart.setBarCodeEnabled(true);
    chart.setPrintMarginTop(12.5);
    chart.setTestChartType(testChartTypeNames.lastKey());
    const QString file = path(QStringLiteral("Glossy.txf"));
    QSignalSpy view(&model, &TestChartModel::sgUpdateView);
    ASSERT_TRUE(model.saveTestChart(file, QStringLiteral("Test chart files (*.txf)")));
    EXPECT_TRUE(model.testChartSaved);
    EXPECT_EQ(view.count(), 1);
    QMap<QString, QString> saved = chart.toAttributeMap();
    // Pins the number of stored attributes. Adding a key to the chart means changing this count
    // and the one after loading.
    EXPECT_EQ(saved.size(), 51);

    // Wipes settings, patches, title and saved flag, so whatever matches afterwards must have come
    // from the file.
    chart.setDefaults();
    chart.clearPatches();
    chart.setTitleString(QStringLiteral("other"));
    model.testChartSaved = false;
    QList<int> steps;
    QObject::connect(&model, &TestChartModel::sgAnimateUpdate, [&](eWorkflowStep step) { steps << int(step); });
    QSignalSpy updated(&model, &TestChartModel::sgTestChartInfoUpdated);
    EXPECT_EQ(model.loadTestChart(file), 0);
    const QMap<QString, QString> loaded = chart.toAttributeMap();
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        // The title is the exception: loading replaces the stored "Chart" with the file's base
        // name, "Glossy".
        if (it.key() == QLatin1String("TitleString"))
            continue;
        EXPECT_EQ(loaded.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(loaded.size(), 51);
    EXPECT_EQ(chart.titleString(), QStringLiteral("Glossy"));
    EXPECT_EQ(chart.patchCount(), 200);
    EXPECT_TRUE(model.testChartSaved) << "a reader chart with bar code loads as saved";
    EXPECT_EQ(steps, QList<int>({ 6, 7 }));
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(TestChartModelTest, CxfAndCgatsFilesReadBack)
{
    const QString cxf = path(QStringLiteral("chart.cxf"));
    ASSERT_TRUE(model.saveTestChart(cxf, QStringLiteral("CxF files (*.cxf)")));
    // The well-formedness check runs only where xmllint is installed; the rest of the test does
    // not depend on it.
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), { QStringLiteral("--noout"), cxf }), 0);
    }
    QByteArray text;
    ASSERT_TRUE(CxfWrapper::getInstance()->readCxfFile(cxf, text));
    // A fresh chart, so the 200 patches can only come from the file.
    TestChartInfo read;
    ASSERT_TRUE(CxfWrapper::getInstance()->deSerializePatchSetFromCxf(text, read, 6, 7));
    EXPECT_EQ(read.patchCount(), 200);
    EXPECT_EQ(CxfWrapper::getInstance()->customAttributeValue(text, QStringLiteral("MeasurementDevice")),
        chart.measurementDeviceName());

    const QString cgats = path(QStringLiteral("chart.txt"));
    ASSERT_TRUE(model.saveTestChart(cgats, QStringLiteral("Velquor CGATS(*.txt)")));
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(cgats, options));
    ASSERT_NE(reader, nullptr);
    CGATSHeaderInfo header;
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(reader->readPatches(cgats, header, patches), CGATSFile::ReadOk);
    ASSERT_EQ(patches.size(), 200);
    // First, second, a middle and last patch, which would expose a shifted or cut list.
    // Coordinates are compared exactly, so writing them as text must not lose digits.
    for (int i : { 0, 1, 57, 199 }) {
        ZVCT::ColorValue* written = nullptr;
        ZVCT::ColorValue* original = nullptr;
        ASSERT_TRUE(patches[i].targetColor(kZVColorSpaceCMYK, written)) << i;
        ASSERT_TRUE(chart.patches()[i].targetColor(kZVColorSpaceCMYK, original)) << i;
        EXPECT_EQ(written->coordinates(), original->coordinates()) << i;
    }
}

TEST_F(TestChartModelTest, FailedSavesKeepTheFileAndTheGate)
{
    chart.setMeasurementDevice(5);
    chart.setBarCodeEnabled(true);
    const QByteArray before = "kept as it was\n";
    // A folder apart from the fixture's, so that taking away its write permission leaves other
    // paths usable.
    QTemporaryDir locked;
    const QStringList targets
        = { locked.filePath(QStringLiteral("chart.txf")), locked.filePath(QStringLiteral("chart.txt")) };
    for (const QString& target : targets) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    QSignalSpy view(&model, &TestChartModel::sgUpdateView);
    MainLogLines log;
    const auto saveBoth = [&] {
        EXPECT_FALSE(model.saveTestChart(targets[0], QStringLiteral("Test chart files (*.txf)")));
        EXPECT_FALSE(model.saveTestChart(targets[1], QStringLiteral("Velquor CGATS(*.txt)")));
    };
    // A folder the program may not write (root may write anywhere), then a chart that does not serialise.
    if (geteuid() != 0) {
        // Only the folder becomes read-only; the files in it stay writable. The saves fail here
        // because they have to create an entry in the folder and do not write straight into the
        // old file.
        QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
        saveBoth();
        // Write access comes back so that the next round fails for the empty chart alone, and so
        // that the temporary folder can be removed.
        QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    chart.clearPatches();
    saveBoth();
    EXPECT_FALSE(model.saveTestChart(path(QStringLiteral("chart.tif")), QStringLiteral("TIFF Files (*.tif)")));
    EXPECT_FALSE(model.saveTestChart(QString(), QStringLiteral("CxF files (*.cxf)")));
    for (const QString& target : targets) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Both targets must be byte for byte what they were after all the failed saves.
        EXPECT_EQ(file.readAll(), before) << target.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("chart.tif"))));
    EXPECT_FALSE(model.testChartSaved);
    EXPECT_EQ(view.count(), 0);
    EXPECT_FALSE(log.contains(QStringLiteral("Saved Test Chart: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Empty test chart path")));
}

TEST_F(TestChartModelTest, LoadFailuresAnswerTheirCodes)
{
    MainLogLines log;
    EXPECT_EQ(model.loadTestChart(path(QStringLiteral("missing.txf"))), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to load file: ")));

    // Opens, but is no chart: 1, and the chart keeps what it had.
    const QString broken = existingFile(QStringLiteral("broken.txf"), "<cc:CxF>no patches</cc:CxF>\n");
    QSignalSpy view(&model, &TestChartModel::sgUpdateView);
    EXPECT_EQ(model.loadTestChart(broken), 1);
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(chart.titleString(), QStringLiteral("Chart"));
    EXPECT_EQ(chart.patchCount(), 200);

    // A chart file past the CxF3 size bound is refused unread, saying so.
    const QString huge = existingFile(QStringLiteral("huge.txf"), "<cc:CxF>\n");
    // One byte past the bound is enough to be refused. Resizing extends the file without the test
    // having to write its contents.
    ASSERT_TRUE(QFile::resize(huge, CxfIO::kMaxFileBytes + 1));
    EXPECT_EQ(model.loadTestChart(huge), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "The file huge.txf is not read: it is larger than 64 MB, far beyond any chart's measurements.")));
    EXPECT_EQ(chart.patchCount(), 200);

    // A profile without a chart in it.
    EXPECT_EQ(model.loadTestChartFromProfile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc")), 1);

    // Optical-brightener compensation refuses an instrument it does not offer.
    chart.setMeasurementDevice(0);
    // Both files are saved under the fixture's workflow, before the switch to type 8. They differ
    // in their instrument: 0 here and 7 in the second.
    const QString handHeld = path(QStringLiteral("handheld.txf"));
    ASSERT_TRUE(model.saveTestChart(handHeld, QStringLiteral("Test chart files (*.txf)")));
    chart.setMeasurementDevice(7);
    const QString reader = path(QStringLiteral("reader.txf"));
    ASSERT_TRUE(model.saveTestChart(reader, QStringLiteral("Test chart files (*.txf)")));
    WorkflowModel::setCurrentWorkflowType(8, 1);
    // Instrument 5 is in neither file, so the checks show whether a load changed it: the refused
    // file answers 2 and leaves 5, the accepted one sets 7.
    chart.setMeasurementDevice(5);
    EXPECT_EQ(model.loadTestChart(handHeld), 2);
    EXPECT_EQ(chart.measurementDevice(), 5);
    EXPECT_EQ(model.loadTestChart(reader), 0);
    EXPECT_EQ(chart.measurementDevice(), 7);
}

TEST_F(TestChartModelTest, ChartEmbeddedInAProfileTakesTheProfileName)
{
    const QString txf = path(QStringLiteral("inside.txf"));
    ASSERT_TRUE(model.saveTestChart(txf, QStringLiteral("Test chart files (*.txf)")));
    // The program's CMYK profile with the chart in its CxF tag.
    const QString profile = path(QStringLiteral("Glossy.icc"));
    ASSERT_TRUE(TestChartPages::writeProfileWithChart(txf, profile));

    chart.clearPatches();
    QList<int> steps;
    QObject::connect(&model, &TestChartModel::sgAnimateUpdate, [&](eWorkflowStep step) { steps << int(step); });
    EXPECT_EQ(model.loadTestChartFromProfile(profile), 0);
    // A chart from a profile keeps the extension in its title, unlike one loaded from a chart
    // file.
    EXPECT_EQ(chart.titleString(), QStringLiteral("Glossy.icc"));
    EXPECT_EQ(chart.patchCount(), 200);
    // The pair of steps is announced twice on this path, against once for a plain chart file.
    EXPECT_EQ(steps, QList<int>({ 6, 7, 6, 7 }));
}

TEST_F(TestChartModelTest, PrinterQALoadsAControlWedgeOrResets)
{
    const QString file = path(QStringLiteral("wedge.txf"));
    ASSERT_TRUE(model.saveTestChart(file, QStringLiteral("Test chart files (*.txf)")));
    ChosenWedge reference;
    WorkflowPages::instance().referenceQASettingsModel = &reference;
    WorkflowModel::setCurrentWorkflowType(13, 1);

    reference.answer = 2;
    QList<int> dropped;
    // Type and patch count are flattened into one list, so a single drop reads { 2, 200 } and a
    // second one would make four entries.
    QObject::connect(&model, &TestChartModel::sgControlWedgeLayoutDropped,
        [&](ControlWedgeType type, PatchList_t& patches) { dropped << int(type) << patches.size(); });
    EXPECT_EQ(model.loadTestChart(file), 0);
    EXPECT_EQ(reference.asked, 200);
    EXPECT_EQ(dropped, QList<int>({ 2, 200 }));
    EXPECT_TRUE(prompts.boxes().isEmpty());

    // An unrecognised wedge is not a load failure: the result is still 0, but the user gets one
    // message box, no layout is dropped and the settings are reset.
    reference.answer = -1;
    // A margin away from the default, so that the reset shows.
    chart.setPrintMarginTop(33);
    MainLogLines log;
    EXPECT_EQ(model.loadTestChart(file), 0);
    EXPECT_EQ(dropped.size(), 2);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Cannot load control wedge"));
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("No valid control wedge patches detected"));
    EXPECT_TRUE(log.contains(QStringLiteral("No valid control wedge patches detected in wedge")));
    EXPECT_DOUBLE_EQ(chart.printMarginTop(), TestChartInfo().printMarginTop()) << "reset to the defaults";
    EXPECT_EQ(chart.titleString(), QStringLiteral("wedge"));
}

TEST_F(TestChartModelTest, EasyPrinterWorkflowStartsFromItsDefaults)
{
    // These values are set by hand before the start of the workflow, so that leftovers from an
    // earlier chart would be noticed.
    chart.setDimensionUnit(2);
    chart.setPrintMarginLeft(20);
    chart.setUsePatchSettingDefaults(false);
    model.testChartSaved = true;
    WorkflowModel::setCurrentWorkflowType(5, 0);
    model.initializeForWorkflow();
    EXPECT_EQ(chart.colorSpace(), 0);
    EXPECT_TRUE(chart.usePatchSettingDefaults());
    EXPECT_TRUE(chart.usePaperFormat());
    // The machine's own locale decides the units, so the expected values are worked out from it: 5
    // mm, or about 0.197 inches.
    const bool metric = Utilities::useMetricUnits();
    EXPECT_EQ(chart.paperFormat(), defaultPaperFormat());
    EXPECT_EQ(chart.dimensionUnit(), metric ? 2 : 0);
    EXPECT_NEAR(chart.printMarginLeft(), metric ? 5.0 : 5.0 / 25.4, 1e-9);
    EXPECT_FALSE(model.testChartSaved);

    WorkflowModel::setCurrentWorkflowType(8, 1);
    chart.setUseLegacyTestChart(true);
    model.initializeForWorkflow();
    EXPECT_EQ(chart.measurementDevice(), 5);
    EXPECT_FALSE(chart.useLegacyTestChart());
}

TEST_F(TestChartModelTest, EveryRoadStartsOnTheLocalesPaper)
{
    // A fresh chart of each road, Basic and Advanced, RGB and CMYK, linearization and QA, in a locale of
    // Letter and in one of A4.
    struct Locale {
        const char* name;
        int paper;
    };
    // Country, not language, decides the paper: fr_CA gets Letter like en_US, while en_GB gets A4
    // like de_DE.
    const Locale locales[] = { { "en_US", 16 }, { "de_DE", 2 }, { "fr_CA", 16 }, { "en_GB", 2 } };
    const int roads[][2] = { { 5, 0 }, { 5, 1 }, { 6, 0 }, { 6, 1 }, { 9, 0 }, { 9, 1 }, { 13, 1 } };
    // A default-constructed QLocale holds the current default, which is put back after the loops.
    // The checks inside are EXPECTs, so a failed one does not skip that.
    const QLocale before;
    for (const Locale& locale : locales) {
        QLocale::setDefault(QLocale(QLatin1String(locale.name)));
        EXPECT_EQ(defaultPaperFormat(), locale.paper) << locale.name;
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(locale.name) + " " + std::to_string(road[0]) + "/" + std::to_string(road[1]));
            // Cleared for each road so that the paper chosen by the previous one cannot satisfy
            // the check. The workflow type is set before initializeForWorkflow, which works from
            // it.
            chart.setDefaults();
            WorkflowModel::setCurrentWorkflowType(road[0], road[1]);
            model.initializeForWorkflow();
            EXPECT_EQ(chart.paperFormat(), locale.paper);
        }
    }
    QLocale::setDefault(before);
}

TEST_F(TestChartModelTest, SavedImagesNameTheirCount)
{
    chart.setPaperOrientation(0);
    model.setPaperFormat(2);
    ASSERT_TRUE(model.regenerateChart());
    // A PDF holds its pages in one file, so the count is 1; for TIFF it follows the number of
    // patch pages.
    EXPECT_EQ(model.saveTestChartImages(path(QStringLiteral("pages.pdf")), eChartImagePDF), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("pages.pdf"))));
    const int tiffs = model.saveTestChartImages(path(QStringLiteral("pages.tif")), eChartImageTIFF);
    EXPECT_EQ(tiffs, std::max(1, chart.numberPatchPages()));
    chart.clearPatches();
    // An empty chart yields no image, which is reported as a count of 0.
    EXPECT_EQ(model.saveTestChartImages(path(QStringLiteral("none.tif")), eChartImageTIFF), 0);
}

} // namespace
