// The chart generator wrapper against the real colour engine: layout, page images, chart files
// and the sheet-fed reader's geometry.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <tiffio.h>

#include "ChartWrapperTestSupport.h"
#include "Kaleon/KLTesting.h"
#include "MeasurementDeviceNames.h"
#include "PlusNColor.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"

using namespace ChartWrapperTest;

namespace {

// The constant exists only to make the registration run during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Every test gets a wrapper and an empty chart of its own. Members are destroyed in reverse order,
// so the chart goes first and the wrapper's destructor cannot count on the chart it laid out still
// being alive.
class ChartLayoutWrapperTest : public ::testing::Test {
protected:
    // Runs also after a test that stopped early at an ASSERT, so an engine refusal that was armed
    // but not yet met is not left for the next test.
    void TearDown() override { KLTestClearFailures(); }

    TestChartWrapper wrapper;
    TestChartInfo chart;
};

// The opened flag separates an unreadable file from one that merely lacks a tag; a missing tag
// leaves its zero or empty default.
struct TiffFacts {
    bool opened = false;
    uint16_t samples = 0;
    uint16_t photometric = 0;
    QStringList inkNames;
};

TiffFacts readTiff(const QString& path)
{
    TiffFacts facts;
    // The encoded name is a temporary that lives until the end of this statement, long enough for
    // the call that takes its pointer.
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return facts;
    facts.opened = true;
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &facts.samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &facts.photometric);
    char* names = nullptr;
    // The returned pointer belongs to the open TIFF, so the names are copied into the list before
    // TIFFClose releases it.
    if (TIFFGetField(tiff, TIFFTAG_INKNAMES, &names) && names) {
        // NUL-separated names, one per sample.
        const char* at = names;
        // The sample count bounds the walk, so it has to be read before the names. For "Cyan" the
        // step is 4 characters plus the NUL, which puts the pointer on the first letter of the
        // next name.
        for (uint16_t i = 0; i < facts.samples; ++i) {
            facts.inkNames << QString::fromLatin1(at);
            at += qstrlen(at) + 1;
        }
    }
    TIFFClose(tiff);
    return facts;
}

// A file that cannot be opened gives the same empty array as an empty file; callers compare the
// content, so either one fails their check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(ChartLayoutWrapperTest, ChartWithoutPatchesLeavesNoGenerator)
{
    // The watcher counts lines from its creation on, so it has to exist before the first call on
    // the wrapper.
    MainLogLines log;
    // The chart was never filled, so its count is 0 and the wrapper is left without a generator,
    // the state all later calls in this test rely on.
    EXPECT_EQ(wrapper.createGenerator(chart), 0);
    EXPECT_EQ(wrapper.getNumberOfRows(), -1);
    EXPECT_EQ(wrapper.getPatchWidthPercent(), -1.0);
    EXPECT_EQ(wrapper.getTopMargin(), -1.0);
    EXPECT_EQ(log.count(QStringLiteral("Test chart not initialized: 47")), 3);

    // The silent query answers -1 without a line.
    MainLogLines silent;
    // A second watcher starts empty although three lines are already logged, while the first one
    // keeps counting. These two queries must therefore add nothing to either.
    EXPECT_EQ(wrapper.getNumberOfPages(), -1);
    EXPECT_EQ(wrapper.getStripCount(), -1);
    EXPECT_TRUE(silent.added().isEmpty());

    SheetraChartGeometry geometry;
    EXPECT_FALSE(wrapper.getSheetraTestChartInfo(geometry));
    EXPECT_FALSE(wrapper.saveChartFiles(QDir::temp().filePath(QStringLiteral("never.tif")), 0));
    // Three lines from the checked queries above plus one each from the reader geometry and the
    // save make 5.
    EXPECT_EQ(log.count(QStringLiteral("Test chart not initialized: 47")), 5);

    // Unchecked queries hand the missing generator to the engine, which refuses it.
    EXPECT_EQ(wrapper.getMinimalPatchWidth(), -1.0);
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to retrieve minimum patch width. zvStatus:")));
}

TEST_F(ChartLayoutWrapperTest, CmykChartOnLetterWritesItsLayoutBack)
{
    // The count is large enough to need more than one Letter sheet, so the loop below meets both a
    // full page and a last page with fewer rows.
    fillChart(chart, 1617);
    chart.setPaperFormat(16);
    chart.setTitleString(QStringLiteral("Layout"));
    const QPixmap page = wrapper.createChartImage(chart, 1, 1100, 850);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(1100, 850));

    EXPECT_GT(chart.numberPatchRows(), 0);
    EXPECT_GT(chart.numberPatchColumns(), 0);
    EXPECT_EQ(chart.numberPatchPages(), wrapper.getNumberOfPages());
    // The engine's page count, written back into the chart, has to agree with the count the chart
    // model computes on its own.
    EXPECT_EQ(chart.numberPatchPages(), chart.computedPageCount());
    EXPECT_GE(chart.numberPatchPages(), 2);
    // Letter in landscape, written back in millimetres.
    EXPECT_NEAR(chart.pageWidth(), 279.4, 0.01);
    EXPECT_NEAR(chart.pageHeight(), 215.9, 0.01);
    // The wrapper answers in centimetres and the chart keeps millimetres, hence the factor of 10.
    EXPECT_NEAR(chart.patchSizeWidthValue(), wrapper.getPatchWidthAbsolute() * 10.0, 1e-9);

    // The model's page formulas place every patch: full pages, then the rows of the last one.
    int placed = 0;
    for (int p = 1; p <= chart.numberPatchPages(); ++p) {
        // Patches fill row by row, so even the last page has the full number of columns and only
        // its rows drop.
        EXPECT_EQ(chart.columnsOnPage(p), chart.numberPatchColumns());
        placed += chart.rowsOnPage(p) * chart.columnsOnPage(p);
    }
    // Whole rows are counted, so the sum may exceed the patch count by less than one row. With 20
    // columns, for instance, 1617 patches take 81 rows or 1620 places, which lies between 1617 and
    // 1637.
    EXPECT_GE(placed, chart.patchCount());
    EXPECT_LT(placed, chart.patchCount() + chart.numberPatchColumns());

    // A page beyond the chart is refused.
    MainLogLines log;
    // Pages count from 1, so one more than the page count is the first number out of range.
    EXPECT_TRUE(wrapper.createChartImage(chart, chart.numberPatchPages() + 1, 200, 150).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("Error creating image from test chart:")));
}

TEST_F(ChartLayoutWrapperTest, CompatibilityScanningFillsColumnsAsTheModelCounts)
{
    fillChart(chart, 700);
    chart.setMeasurementDevice(MeasurementDeviceRailvoCompatibility);
    ASSERT_FALSE(wrapper.createChartImage(chart, 1, 400, 300).isNull());
    // Here the chart fills column by column, so the surplus is bounded by one column instead of
    // one row. With 30 rows, for instance, 700 patches take 24 columns or 720 places, which is
    // below 700 + 30.
    int placed = 0;
    for (int p = 1; p <= chart.numberPatchPages(); ++p)
        placed += chart.rowsOnPage(p) * chart.columnsOnPage(p);
    EXPECT_GE(placed, chart.patchCount());
    EXPECT_LT(placed, chart.patchCount() + chart.numberPatchRows());
}

TEST_F(ChartLayoutWrapperTest, DeviceKindsChooseTheirLayoutType)
{
    // The layout types differ in their patch-width limits, which is how the test tells them apart.
    struct Limits {
        double minimum;
        double maximum;
    };
    // Minimum and maximum patch width in centimetres, by layout type. Types 9 and 10 share one
    // pair, so kinds 5 to 8 are checked against that pair and not against a single type.
    const QMap<int, Limits> byType { { 2, { 0.6, 1.2 } }, { 3, { 0.7, 2.5 } }, { 4, { 0.6, 2.5 } }, { 6, { 0.6, 2.0 } },
        { 7, { 0.4, 2.0 } }, { 9, { 0.6, 1.6 } }, { 10, { 0.6, 1.6 } }, { 13, { 1.0, 3.0 } } };
    struct Case {
        int kind;
        bool legacy;
        int mode;
        int layout;
    };
    // Two kinds depend on more than the device: kind 1 gives layout 4, or 3 when legacy is set,
    // and kind 3 gives layout 6 in mode 1 but 7 in modes 2 and 3.
    const Case cases[] = { { 0, false, 2, 3 }, { 1, false, 2, 4 }, { 1, true, 2, 3 }, { 2, false, 2, 6 },
        { 3, false, 2, 7 }, { 3, false, 1, 6 }, { 3, false, 3, 7 }, { 4, false, 2, 2 }, { 5, false, 2, 9 },
        { 6, false, 2, 10 }, { 7, false, 2, 9 }, { 8, false, 2, 10 }, { 10, false, 2, 13 } };
    fillChart(chart, 20);
    for (const Case& c : cases) {
        // All cases fail at the same source lines, so the trace adds the device kind to the
        // message.
        SCOPED_TRACE(c.kind);
        chart.setMeasurementDevice(c.kind);
        chart.setUseLegacyTestChart(c.legacy);
        chart.setMeasurementMode(c.mode);
        // The patch count comes back even when the layout was refused, so this line alone proves
        // little; the two width limits show which layout was really applied.
        EXPECT_EQ(wrapper.createGenerator(chart), 20);
        EXPECT_NEAR(wrapper.getMinimalPatchWidth(), byType[c.layout].minimum, 1e-9);
        EXPECT_NEAR(wrapper.getMaximumPatchWidth(), byType[c.layout].maximum, 1e-9);
    }
    // Device kinds without a layout type answer -1, among them 9, which the table above skips.
    EXPECT_EQ(instrumentLayoutType(9), -1);
    EXPECT_EQ(instrumentLayoutType(11), -1);
    EXPECT_EQ(instrumentLayoutType(-1), -1);

    // Switching the hand-held generation afterwards.
    chart.setMeasurementDevice(1);
    chart.setUseLegacyTestChart(false);
    wrapper.createGenerator(chart);
    ASSERT_TRUE(wrapper.setLegacyLayout(true));
    // Layout types 3 and 4 share the maximum of 2.5, so only the minimum shows the switch: 0.7 for
    // the legacy layout and 0.6 for the newer one.
    EXPECT_NEAR(wrapper.getMinimalPatchWidth(), 0.7, 1e-9);
    ASSERT_TRUE(wrapper.setLegacyLayout(false));
    EXPECT_NEAR(wrapper.getMinimalPatchWidth(), 0.6, 1e-9);
}

TEST_F(ChartLayoutWrapperTest, ColorimeterHasNoLayoutAndStopsTheSetup)
{
    fillChart(chart, 12);
    chart.setMeasurementDevice(MeasurementDeviceLumivar);
    // 0 differs from the generator's own default of 1, so the orientation query further down can
    // tell whether this step was reached.
    chart.setPaperOrientation(0);
    MainLogLines log;
    // createGenerator hides the refused device behind the patch count; the log line and the false
    // from setupGenerator are what reveal it.
    EXPECT_EQ(wrapper.createGenerator(chart), 12);
    EXPECT_TRUE(log.contains(QStringLiteral("Error setting the device:")));
    // The steps after the device were not applied: the generator keeps its landscape default.
    EXPECT_EQ(wrapper.getPaperOrientation(), 1);
    EXPECT_FALSE(wrapper.setupGenerator(chart));
}

TEST_F(ChartLayoutWrapperTest, PageDimensionsGoInCentimetresWithoutPaperFormat)
{
    fillChart(chart, 30);
    chart.setUsePaperFormat(false);
    chart.setPaperOrientation(0);
    // Page size and margins are set in millimetres and come back in centimetres: 210 becomes 21.0
    // and the top margin of 10 becomes 1.0.
    chart.setPageWidth(210);
    chart.setPageHeight(297);
    chart.setPrintMarginTop(10);
    ASSERT_EQ(wrapper.createGenerator(chart), 30);
    EXPECT_NEAR(wrapper.getAbsolutePaperWidth(), 21.0, 1e-9);
    EXPECT_NEAR(wrapper.getAbsolutePaperHeight(), 29.7, 1e-9);
    EXPECT_NEAR(wrapper.getTopMargin(), 1.0, 1e-9);
    // This test sets no left margin, so the line pins the value that applies without one.
    EXPECT_NEAR(wrapper.getLeftMargin(), 0.5, 1e-9);
    EXPECT_EQ(wrapper.getPaperOrientation(), 0);
    EXPECT_EQ(wrapper.getDimensionsUnit(), 0);
}

TEST_F(ChartLayoutWrapperTest, EngineRefusalsOfLayoutStepsAreLogged)
{
    fillChart(chart, 10);
    MainLogLines log;
    // Arms one refusal of the named engine call with the given status, and the same number must
    // turn up in the wrapper's log line.
    KLTestFailNextCall("ZVTestChartGeneratorCreate", 26);
    EXPECT_EQ(wrapper.createGenerator(chart), 10);
    EXPECT_TRUE(log.contains(QStringLiteral("Error occurred instantiating the test chart generator: 26")));
    // With the creation refused there is no generator, although createGenerator still answered 10.
    EXPECT_EQ(wrapper.getNumberOfRows(), -1);

    // The earlier refusal was used up by its call, so this time the generator is made and the
    // layout stops at the margins.
    KLTestFailNextCall("ZVTestChartGeneratorSetPrintMargins", 27);
    wrapper.createGenerator(chart);
    EXPECT_TRUE(log.contains(QStringLiteral("Error setting the print margins: 27")));

    // A refused extra-ink step is logged but leaves the layout done.
    chart.setTestChartType(15);
    fillChart(chart, 10, 2);
    wrapper.createGenerator(chart);
    // Armed only after a complete createGenerator, so that setupGenerator meets it directly. Its
    // result shows that this step does not fail the layout, which the patch count of
    // createGenerator could not show.
    KLTestFailNextCall("ZVChartGenerationSetNChannelsColorValues", 27);
    EXPECT_TRUE(wrapper.setupGenerator(chart));
    EXPECT_TRUE(log.contains(QStringLiteral("Error setting target N Channels names and values: 27")));
}

TEST_F(ChartLayoutWrapperTest, SavesSeparatedTiffPdfAndEps)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    fillChart(chart, 120);
    chart.setTitleString(QStringLiteral("Files"));
    chart.setPaperFormat(16); // Letter, whatever the locale's paper
    ASSERT_EQ(wrapper.createGenerator(chart), 120);
    // A single page is required because the PDF check below expects exactly one.
    ASSERT_EQ(wrapper.getNumberOfPages(), 1);

    const QString tiffPath = folder.filePath(QStringLiteral("chart.tif"));
    ASSERT_TRUE(wrapper.saveChartFiles(tiffPath, 0));
    const TiffFacts tiff = readTiff(tiffPath);
    ASSERT_TRUE(tiff.opened);
    EXPECT_EQ(tiff.samples, 4);
    EXPECT_EQ(tiff.photometric, PHOTOMETRIC_SEPARATED);

    const QString pdfPath = folder.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(wrapper.saveChartFiles(pdfPath, 1));
    const QByteArray pdf = readAll(pdfPath);
    ASSERT_TRUE(pdf.startsWith("%PDF-1."));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(pdf.contains("/DeviceCMYK"));
    // startxref points at the cross-reference table.
    const int startxref = pdf.lastIndexOf("startxref");
    // The last occurrence is taken because the keyword stands near the end of a PDF, and a missing
    // one would give -1.
    ASSERT_GT(startxref, 0);
    // The 9 skips the word "startxref" itself. From "startxref", "12345" and "%%EOF" on three
    // lines, the first line left after trimming is 12345.
    const qlonglong offset = pdf.mid(startxref + 9).trimmed().split('\n').first().trimmed().toLongLong();
    ASSERT_GT(offset, 0);
    EXPECT_TRUE(pdf.mid(int(offset), 4) == "xref");

    // The outside readers agree.
    const auto toolOutput = [](const QString& tool, const QString& path, int* exitCode) {
        QProcess process;
        // Error output is merged into the text, so that the search for "Syntax Error" below also
        // sees what the tool reports there.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, { path });
        // On a timeout, or when the tool cannot be started, the text is empty and the exit code
        // keeps its earlier value, so the checks on the text catch that case.
        if (!process.waitForFinished(30000))
            return QString();
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromLocal8Bit(process.readAll());
    };
    int exitCode = -1;
    const QString tiffInfo = toolOutput(QStringLiteral("tiffinfo"), tiffPath, &exitCode);
    EXPECT_EQ(exitCode, 0) << tiffInfo.toStdString();
    EXPECT_TRUE(tiffInfo.contains(QStringLiteral("Samples/Pixel: 4"))) << tiffInfo.toStdString();
    EXPECT_TRUE(tiffInfo.contains(QStringLiteral("Photometric Interpretation: separated"))) << tiffInfo.toStdString();
    const QString pdfInfo = toolOutput(QStringLiteral("pdfinfo"), pdfPath, &exitCode);
    EXPECT_EQ(exitCode, 0) << pdfInfo.toStdString();
    // The word boundary keeps a count such as 12 from passing as 1.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")).match(pdfInfo).hasMatch())
        << pdfInfo.toStdString();
    EXPECT_FALSE(pdfInfo.contains(QStringLiteral("Syntax Error"))) << pdfInfo.toStdString();

    const QString epsPath = folder.filePath(QStringLiteral("chart.eps"));
    ASSERT_TRUE(wrapper.saveChartFiles(epsPath, 2));
    const QByteArray eps = readAll(epsPath);
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
    const QRegularExpression box(QStringLiteral("%%BoundingBox: 0 0 (\\d+) (\\d+)"));
    // The box is looked for in the first 2000 bytes only, and Latin-1 turns each byte into one
    // character whatever the file contains.
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(eps.left(2000)));
    ASSERT_TRUE(match.hasMatch());
    // Letter in landscape at 72 points per inch.
    EXPECT_NEAR(match.captured(1).toInt(), 792, 1);
    EXPECT_NEAR(match.captured(2).toInt(), 612, 1);

    // An unknown format goes to the engine as -1, which refuses it.
    MainLogLines log;
    EXPECT_FALSE(wrapper.saveChartFiles(folder.filePath(QStringLiteral("chart.xyz")), 3));
    EXPECT_TRUE(log.contains(QStringLiteral("Error Saving Test Chart:")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("chart.xyz"))));
    // The folder "missing" was never made, and the save has to fail instead of creating it.
    EXPECT_FALSE(wrapper.saveChartFiles(folder.filePath(QStringLiteral("missing/chart.tif")), 0));
}

TEST_F(ChartLayoutWrapperTest, ExtraInkChartCarriesItsInkNamesIntoTheTiff)
{
    QTemporaryDir folder;
    // The third argument selects an eight-ink colour space here, which is why the TIFF must hold 8
    // samples.
    fillChart(chart, 40, 5);
    chart.setTestChartType(18);
    ASSERT_EQ(wrapper.createGenerator(chart), 40);
    const QString path = folder.filePath(QStringLiteral("inks.tif"));
    ASSERT_TRUE(wrapper.saveChartFiles(path, 0));
    const TiffFacts tiff = readTiff(path);
    ASSERT_TRUE(tiff.opened);
    EXPECT_EQ(tiff.samples, 8);
    ASSERT_EQ(tiff.inkNames.size(), 8);
    // Places 0 to 3 hold the four process inks, so extra ink n stands at 3 + n: the first at 4,
    // the fourth at 7.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(tiff.inkNames.at(3 + n), chart.plusNColor(n).name());

    // PDF carries no extra inks: the refusal leaves a good file of that name as it was.
    const QString pdfPath = folder.filePath(QStringLiteral("inks.pdf"));
    {
        // The inner block closes this file, and so flushes it, before the wrapper tries to save
        // under the same name.
        QFile earlier(pdfPath);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier chart");
    }
    MainLogLines log;
    EXPECT_FALSE(wrapper.saveChartFiles(pdfPath, 1));
    EXPECT_TRUE(log.contains(QStringLiteral("Error Saving Test Chart:")));
    EXPECT_EQ(readAll(pdfPath), QByteArray("earlier chart"));

    // "CMYK Variable" passes no ink names: the engine's own names stand.
    TestChartInfo plain;
    fillChart(plain, 40, 5);
    // The patches are filled as for the first chart; only the chart type differs, so the type
    // decides whether ink names are passed on.
    plain.setTestChartType(14);
    ASSERT_EQ(wrapper.createGenerator(plain), 40);
    ASSERT_TRUE(wrapper.saveChartFiles(path, 0));
    // The file was saved over the earlier one, so the names now read are the new ones. Index 4 is
    // the fifth ink, and value() gives an empty string if the list is too short.
    EXPECT_EQ(readTiff(path).inkNames.value(4), QStringLiteral("Ink 5"));
}

TEST_F(ChartLayoutWrapperTest, SheetFedGeometryComesFromTheLaidOutChart)
{
    fillChart(chart, 200);
    chart.setMeasurementDevice(MeasurementDeviceSheetra);
    ASSERT_EQ(wrapper.createGenerator(chart), 200);
    SheetraChartGeometry geometry;
    ASSERT_TRUE(wrapper.getSheetraTestChartInfo(geometry));
    EXPECT_EQ(geometry.numberOfRows, wrapper.getNumberOfRows());
    EXPECT_EQ(geometry.numberOfColumns, wrapper.getNumberOfColumns());
    // The reader's geometry is in millimetres and single precision, hence the factor of 10, the
    // cast and the wide tolerance.
    EXPECT_NEAR(geometry.patchSizeX, float(wrapper.getPatchWidthAbsolute() * 10.0), 0.01);
    EXPECT_GT(geometry.chartSizeX, geometry.barSizeX);

    SheetraChartGeometry copy;
    copyChartGeometry(copy, geometry);
    EXPECT_EQ(copy.numberOfRows, geometry.numberOfRows);
    EXPECT_EQ(copy.markerPatchDistance, geometry.markerPatchDistance);

    // Other layouts have no such geometry.
    chart.setMeasurementDevice(MeasurementDeviceSpectrel2);
    // The device change takes effect only through a new layout; until then the generator would
    // still answer for the previous device.
    wrapper.createGenerator(chart);
    MainLogLines log;
    EXPECT_FALSE(wrapper.getSheetraTestChartInfo(geometry));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to get sheetra test chart info :")));
}

TEST(ChartWrapperSmallOperations, ChartKindsInkLimitsAndResults)
{
    // These are engine chart kinds, numbered differently from setTestChartType: eight inks are 16
    // here but 18 there. 17 and -1 lie just outside the known kinds and give no colour space.
    const QMap<int, ZVColorSpace> kinds { { 0, kZVColorSpaceCMYK }, { 1, kZVColorSpaceRGB }, { 4, kZVColorSpaceRGB },
        { 5, kZVColorSpaceCMYK }, { 12, kZVColorSpaceCMYK }, { 13, kZVColorSpace5Color }, { 16, kZVColorSpace8Color },
        { 17, kZVColorSpaceUnset }, { -1, kZVColorSpaceUnset } };
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        EXPECT_EQ(TestChartWrapper::colorSpaceOfChartKind(it.key()), it.value()) << it.key();

    // The limit is 100 percent per ink: index 1 has four inks, so 400 is its highest value and 401
    // is refused, while index 5 has eight and takes 800.
    EXPECT_TRUE(TestChartWrapper::isInkLimitValid(1, 300));
    EXPECT_FALSE(TestChartWrapper::isInkLimitValid(1, 401));
    EXPECT_TRUE(TestChartWrapper::isInkLimitValid(5, 800));
    // Without a colour space the engine keeps the limit unused, as for RGB.
    EXPECT_TRUE(TestChartWrapper::isInkLimitValid(-1, 300));
    EXPECT_FALSE(TestChartWrapper::isInkLimitValid(-1, 801));

    int value = 0;
    // Both parts count: a value of 0 is accepted with a pointer, but neither -1 nor a null pointer
    // is.
    EXPECT_TRUE(TestChartWrapper::isValidResult(&value, 0));
    EXPECT_FALSE(TestChartWrapper::isValidResult(&value, -1));
    EXPECT_FALSE(TestChartWrapper::isValidResult(nullptr, 3));

    EXPECT_EQ(testChartImageFormat(2), 2);
    EXPECT_EQ(testChartImageFormat(3), -1);
}

TEST(ChartWrapperSmallOperations, EngineTakesTheInfoLinePatternAndRendersTheFirstPage)
{
    // The engine accepts only its own form of the page information pattern.
    TestChartWrapper wrapper;
    TestChartInfo chart;
    fillChart(chart, 5);
    MainLogLines log;
    ASSERT_EQ(wrapper.createGenerator(chart), 5);
    // The patch count would be 5 even after a refused step, so the empty log is the real evidence
    // that the engine accepted the whole layout.
    EXPECT_TRUE(log.added().isEmpty());

    const QPixmap first = wrapper.renderFirstPage(300, 200);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(300, 200));
    wrapper.releaseChartBitmap();
    // The second release finds no bitmap left and has to do nothing.
    wrapper.releaseChartBitmap();
}
