/*
 * Writes a chart's settings as a map of text attributes, reads such maps back at asset levels 6 to
 * 9, and compares both directions with fixed texts. One default map supplies the expected values,
 * and three key lists split its keys by the level that first reads them. Both fixtures pin the US
 * locale and clear the stored settings and ink slot names before each test, since the default
 * paper follows the locale and reading extra inks changes the user's stored slots. A table of
 * small maps covers the rules for single attributes. The remaining tests look at signals,
 * protection flags, instrument names, patch counts and log lines.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "ChartTestSupport.h"
#include "PatchCollection.h"
#include "PlusNColorInfo.h"
#include "TestChartInfo.h"

namespace {

using Attributes = QMap<QString, QString>;

// Used where the result under test does not hinge on the workflow. Instrument names do: "Railvo
// (Compatibility Mode)" reads as 4 in workflow 0 but as 0 in workflow 18.
const int kAnyWorkflow = 0;

// What a default chart writes with English texts and the built-in extra inks.
const Attributes kDefaultMap {
    { "TitleString", "" },
    { "OptimizeProfile", "" },
    { "ImagePath", "" },
    { "TestChartType", "" },
    { "ColorSpace", "Please select..." },
    { "InkLimit", "300" },
    { "numberCorePatches", "0" },
    { "numberImagePatches", "0" },
    { "numberSpotPatches", "0" },
    { "ColorCorrectionPatchCount", "None" },
    { "DarkLightRatio", "50" },
    { "LockWriteProtection", "False" },
    { "WriteProtected", "False" },
    { "ScramblePatches", "False" },
    { "numLinearSteps", "28" },
    { "linearMeasurements", "" },
    { "PLUS_1_COLOR", "Orange|68.02|43.06|68.15|1|2|50|50|1" },
    { "PLUS_2_COLOR", "Green|87.82|-81.04|71.47|1|2|50|50|2" },
    { "PLUS_3_COLOR", "Red|54.28|78.98|64.91|1|2|50|50|3" },
    { "PLUS_4_COLOR", "Blue|29.57|67.02|-128|1|2|50|50|4" },
    { "PaperFormat", "Paper Size Letter  216 x 279 mm" },
    { "PaperOrientation", "Landscape" },
    { "MeasurementDevice", "Spectrel 2" },
    { "MeasurementDeviceSerialNumber", "0" },
    { "MeasurementMode", "Dual Scan" },
    { "DimensionUnit", "mm" },
    { "PrintMarginTop", "5.00" },
    { "PrintMarginBottom", "5.00" },
    { "PrintMarginLeft", "5.00" },
    { "PrintMarginRight", "5.00" },
    { "HeaderEdgeSizePercent", "0" },
    { "PatchSizeWidthPercent", "0" },
    { "PatchSizeHeightPercent", "0" },
    { "PatchSizeWidthValue", "0.00" },
    { "PatchSizeHeightValue", "0.00" },
    { "UsePatchSettingDefaults", "True" },
    { "UseLegacyTestChart", "False" },
    { "PageWidth", "50.00" },
    { "PageHeight", "50.00" },
    { "NumberPatchPages", "0" },
    { "NumberPatchRows", "0" },
    { "NumberPatchColumns", "0" },
    { "BarCodeEnabled", "False" },
    { "TightMarginsEnabled", "False" },
    { "MeasurementPerPatch", "0" },
    { "LowTestChartResolution", "False" },
    { "PrinterType", "Not specified (default)" },
    { "PaperType", "Not Specified (default)" },
    { "PrinterName", "" },
    { "Paper", "" },
    { "SelectedMeasurementCondition", "Unknown" },
};

// The keys each asset level reads beside those of the levels below it.
const QStringList kLevel6Keys { "TitleString", "OptimizeProfile", "ImagePath", "TestChartType", "ColorSpace",
    "InkLimit", "numberCorePatches", "numberImagePatches", "numberSpotPatches", "ColorCorrectionPatchCount",
    "DarkLightRatio", "LockWriteProtection", "WriteProtected", "ScramblePatches", "numLinearSteps",
    "linearMeasurements", "PLUS_1_COLOR", "PLUS_2_COLOR", "PLUS_3_COLOR", "PLUS_4_COLOR" };
// Levels add up, so level 8 reads these too, while a level 6 read leaves them at their defaults
// even when the map holds them.
const QStringList kLevel7Keys { "PaperFormat", "PaperOrientation", "MeasurementDevice", "MeasurementDeviceSerialNumber",
    "MeasurementMode", "DimensionUnit", "PrintMarginTop", "PrintMarginBottom", "PrintMarginLeft", "PrintMarginRight",
    "HeaderEdgeSizePercent", "PatchSizeWidthPercent", "PatchSizeHeightPercent", "PatchSizeWidthValue",
    "PatchSizeHeightValue", "UsePatchSettingDefaults", "UseLegacyTestChart", "PageWidth", "PageHeight",
    "NumberPatchPages", "NumberPatchRows", "NumberPatchColumns", "BarCodeEnabled", "TightMarginsEnabled" };
// The three lists hold 20 + 24 + 7 = 51 keys, the size of the default map. A new attribute needs
// an entry in the map and in one list; without the latter the level test expects it to stay at its
// default.
const QStringList kLevel8Keys { "MeasurementPerPatch", "LowTestChartResolution", "PrinterType", "PaperType",
    "PrinterName", "Paper", "SelectedMeasurementCondition" };

// The documented default map is that of a US locale, whose office paper is Letter.
struct UsLocale {
    // The member initializer of previous runs before this body, so the old default locale is
    // already saved when the new one is set.
    UsLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale is global to the process; left in place it would leak into tests that run
    // later in the same binary.
    ~UsLocale() { QLocale::setDefault(previous); }
    // A default-constructed QLocale takes the current default locale, which is what makes this a
    // snapshot.
    QLocale previous;
};

// Charts are built inside the test bodies, after SetUp, so they start from the US locale and from
// cleared settings.
class TestChartAttributeMapTest : public testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the locale holds for
    // the whole test.
    UsLocale locale;
    void SetUp() override
    {
        // Extra inks read by one test are stored for the user and show up in the next
        // PlusNColorInfo; without this reset, slot 1 could begin as "Violet" where the default map
        // expects "Orange".
        ChartTest::clearNativeSettings();
        PlusNColorInfo::resetSlotNamesForTests();
    }

    // A chart whose every stored setting differs from its default.
    static void fillEverySetting(TestChartInfo& chart)
    {
        chart.setTitleString(QStringLiteral("Proof chart"));
        chart.setOptimizeProfile(QStringLiteral("/profiles/printer.icc"));
        chart.setImagePath(QStringLiteral("/images/photo.tif"));
        // Type 5 has a text of its own, so it can be written and found again by name; a new chart
        // has no type and writes an empty text.
        chart.setTestChartType(5);
        chart.setColorSpace(1);
        // Stays above 140, the lowest limit the chart accepts, so the value is written as given.
        chart.setInkLimit(280);
        // Group sizes 4, 2 and 1 differ from one another, so a swap of the three written counts
        // would show.
        chart.setCorePatches(ChartTest::numberedPatches(4));
        chart.setImagePatches(ChartTest::numberedPatches(2, 10));
        chart.setSourceSpotPatches(ChartTest::numberedPatches(1, 20));
        chart.setDarkLightRatio(35);
        chart.setLockWriteProtection(true);
        chart.setWriteProtected(true);
        chart.setScramblePatches(true);
        chart.setNumLinearSteps(11);
        chart.setLinearMeasurements(QStringLiteral("0.1;0.2"));
        // The first argument is the slot number, which must match the slot given to setPlusNColor
        // below and which comes back as the last field of the text.
        PlusNColor violet(2, QStringLiteral("Violet"), 40, 60, -70);
        violet.inkGenerationType = 1;
        // A failed ASSERT returns from this helper only, not from the test that called it; the
        // caller would go on with a partly filled chart. It also requires the helper to return
        // void.
        ASSERT_TRUE(chart.setPlusNColor(2, violet));
        // Set after the groups: the spot group is not rebuilt while reading, so this stays text only.
        chart.setColorCorrectionPatchCount(0);

        chart.setPaperFormat(3);
        chart.setPaperOrientation(0);
        chart.setMeasurementDevice(5);
        chart.setMeasurementDeviceSerialNumber(4711);
        chart.setMeasurementMode(3);
        // The dimension unit is not set in this helper, so these lengths are in the default
        // millimetres.
        chart.setPrintMarginTop(1.25);
        chart.setPrintMarginBottom(2.5);
        chart.setPrintMarginLeft(3.75);
        chart.setPrintMarginRight(4.5);
        chart.setHeaderEdgeSizePercent(12);
        chart.setPatchSizeWidthPercent(12.5);
        chart.setPatchSizeHeightPercent(33.25);
        chart.setPatchSizeWidthValue(6.5);
        chart.setPatchSizeHeightValue(7.25);
        chart.setUsePatchSettingDefaults(false);
        chart.setUseLegacyTestChart(true);
        chart.setPageWidth(210);
        chart.setPageHeight(297);
        chart.setNumberPatchPages(2);
        chart.setNumberPatchRows(13);
        chart.setNumberPatchColumns(17);
        chart.setBarCodeEnabled(true);
        chart.setTightMarginsEnabled(true);

        chart.setMeasurementPerPatch(3);
        chart.setLowTestChartResolution(true);
        chart.setPrinterType(7);
        chart.setPaperType(12);
        chart.setPrinterName(QStringLiteral("Proofer"));
        chart.setPaper(QStringLiteral("Semimatte 250"));
        chart.setSelectedMeasurementCondition(2);
    }
};

TEST_F(TestChartAttributeMapTest, DefaultChartWritesTheDocumentedMap)
{
    const TestChartInfo chart;
    const Attributes written = chart.toAttributeMap();
    // Catches an added or dropped attribute by number before the single values are compared.
    EXPECT_EQ(written.size(), 51);
    for (auto expected = kDefaultMap.cbegin(); expected != kDefaultMap.cend(); ++expected) {
        // QMap::value gives an empty string for an absent key, which would equal the expected text
        // of entries such as "TitleString"; presence therefore has to be checked by itself.
        ASSERT_TRUE(written.contains(expected.key())) << expected.key().toStdString();
        EXPECT_EQ(written.value(expected.key()), expected.value()) << expected.key().toStdString();
    }
    // The loop walks the expected keys only, so this comparison is what notices a key written
    // beyond them.
    EXPECT_EQ(written, kDefaultMap);
}

TEST_F(TestChartAttributeMapTest, EachAssetLevelReadsItsKeysAndThoseBelow)
{
    TestChartInfo source;
    fillEverySetting(source);
    const Attributes written = source.toAttributeMap();
    // A few texts are pinned literally, because the loop below compares written with read values
    // and would accept a wrong text that survives the round trip.
    EXPECT_EQ(written.value("PaperFormat"), QStringLiteral("Paper Size A3  297 x 420 mm"));
    EXPECT_EQ(written.value("PatchSizeHeightPercent"), QStringLiteral("33.25"));
    EXPECT_EQ(written.value("SelectedMeasurementCondition"), QStringLiteral("UV excluded [M2]"));
    // The fields are the name, L, a and b, the gamut flag, the ink generation type, the neutral
    // amount, one more amount and the slot number.
    EXPECT_EQ(written.value("PLUS_2_COLOR"), QStringLiteral("Violet|40|60|-70|1|1|50|50|2"));

    struct Level {
        int level;
        QStringList reads;
    };
    // Each round gets the same full map; only the level and the keys expected to be read change.
    for (const Level& level : { Level { 6, kLevel6Keys }, Level { 7, kLevel6Keys + kLevel7Keys },
             Level { 8, kLevel6Keys + kLevel7Keys + kLevel8Keys } }) {
        SCOPED_TRACE(level.level);
        // The round before has stored "Violet" in the user's slot 2. Without this reset the new
        // chart would start with that ink, and a read that skipped PLUS_2_COLOR would go
        // unnoticed.
        ChartTest::clearNativeSettings();
        PlusNColorInfo::resetSlotNamesForTests();
        TestChartInfo read;
        read.fromAttributeMap(written, kAnyWorkflow, level.level);
        const Attributes readBack = read.toAttributeMap();
        for (auto entry = written.cbegin(); entry != written.cend(); ++entry) {
            // The test below is case sensitive and needs both ends to match, so it skips the three
            // group counts but still compares "NumberPatchRows" and "numLinearSteps".
            const QString& key = entry.key();
            // The group counts are written as group sizes; the read chart has counts but no patches.
            if (key.startsWith(QLatin1String("number")) && key.endsWith(QLatin1String("Patches")))
                continue;
            // At level 6, for example, "PaperFormat" must come back as the Letter text although
            // the map says A3; at levels 7 and 8 it must be A3.
            const QString expected = level.reads.contains(key) ? entry.value() : kDefaultMap.value(key);
            EXPECT_EQ(readBack.value(key), expected) << key.toStdString();
        }
        // The counts skipped above are checked here instead; they belong to the level 6 keys, so
        // all three levels must deliver 4, 2 and 1.
        EXPECT_EQ(read.chartGroups().coreCount(), 4);
        EXPECT_EQ(read.chartGroups().imageCount(), 2);
        EXPECT_EQ(read.chartGroups().spotCount(), 1);
    }
}

TEST_F(TestChartAttributeMapTest, OtherAssetLevelsReadNothing)
{
    TestChartInfo source;
    fillEverySetting(source);
    TestChartInfo read;
    // Reading at a known level clears this flag when the map lacks it. Still finding it set shows
    // that level 9 returns before that reset as well.
    read.setLockWriteProtection(true);
    ChartTest::MainLogLines log;
    read.fromAttributeMap(source.toAttributeMap(), kAnyWorkflow, 9);
    EXPECT_TRUE(read.titleString().isEmpty());
    EXPECT_TRUE(read.lockWriteProtection());
    EXPECT_TRUE(log.contains(QStringLiteral("asset level 9")));
}

// One row of the table: a map read at a level into a new chart, and the value one getter must then
// return.
struct ReadCase {
    const char* name;
    Attributes map;
    int level;
    // Only const getters returning int fit this type; settings held as bool, double or text are
    // checked in tests of their own.
    int (TestChartInfo::*field)() const;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; otherwise a failure may print the raw bytes of the struct.
void PrintTo(const ReadCase& read, std::ostream* out)
{
    *out << read.name;
}

// Parameterized tests need a fixture derived from TestWithParam, hence a second class with the
// same preparation.
class AttributeReadCases : public testing::TestWithParam<ReadCase> {
protected:
    UsLocale locale;
    void SetUp() override
    {
        ChartTest::clearNativeSettings();
        PlusNColorInfo::resetSlotNamesForTests();
    }
};

TEST_P(AttributeReadCases, ReadsTheValueByItsRule)
{
    const ReadCase& read = GetParam();
    TestChartInfo chart;
    chart.fromAttributeMap(read.map, kAnyWorkflow, read.level);
    // The outer parentheses are required: a call binds tighter than the member pointer operator.
    EXPECT_EQ((chart.*read.field)(), read.expected);
}

// A new chart per row means an ignored key shows the default, such as paper 16 at level 6. Unknown
// texts and numbers that do not parse or fit an int give 0. At level 8 the mere presence of
// "MeasurementScanningMode", even empty, makes the mode a search for "strip" (1) or "spot" (3)
// regardless of case, and a text with neither keeps 2. At level 7 that key has no such effect, so
// "spot reading" ends as 1. Without it, level 8 looks up the full text: "Single Spot" is 3.
INSTANTIATE_TEST_SUITE_P(Rules, AttributeReadCases,
    testing::Values(ReadCase { "PaperFormatIgnoredAtLevel6", { { "PaperFormat", "Paper Size A4  210 x 297 mm" } }, 6,
                        &TestChartInfo::paperFormat, 16 },
        ReadCase { "PaperFormatAtLevel7", { { "PaperFormat", "Paper Size A4  210 x 297 mm" } }, 7,
            &TestChartInfo::paperFormat, 2 },
        // "DimensionUnit" sorts first, so the paper is looked up among the inch texts.
        ReadCase { "PaperFormatInInches",
            { { "DimensionUnit", "in" }, { "PaperFormat", "Paper Size A4  8.3 x 11.7 in" } }, 7,
            &TestChartInfo::paperFormat, 2 },
        ReadCase {
            "PaperFormatUnknownText", { { "PaperFormat", "Paper Size Huge" } }, 7, &TestChartInfo::paperFormat, 0 },
        ReadCase { "InkLimitRaised", { { "InkLimit", "120" } }, 6, &TestChartInfo::inkLimit, 140 },
        ReadCase { "UnitNeitherText", { { "DimensionUnit", "cm" } }, 7, &TestChartInfo::dimensionUnit, 0 },
        ReadCase {
            "UnknownChartType", { { "TestChartType", "CMYK 9999 patches" } }, 6, &TestChartInfo::testChartType, 0 },
        ReadCase { "ChartTypeByText", { { "TestChartType", "IT8.7 4" } }, 6, &TestChartInfo::testChartType, 12 },
        ReadCase { "ColorSpaceNone", { { "ColorSpace", "Please select..." } }, 6, &TestChartInfo::colorSpace, -1 },
        ReadCase {
            "OrientationUnknown", { { "PaperOrientation", "Sideways" } }, 7, &TestChartInfo::paperOrientation, 0 },
        ReadCase { "CorrectionByText", { { "ColorCorrectionPatchCount", "17 Patches" } }, 6,
            &TestChartInfo::colorCorrectionPatchCount, 2 },
        ReadCase { "ScanningStripAtLevel8", { { "MeasurementMode", "STRIP mode" }, { "MeasurementScanningMode", "" } },
            8, &TestChartInfo::measurementMode, 1 },
        ReadCase { "ScanningSpotAtLevel8",
            { { "MeasurementMode", "spot reading" }, { "MeasurementScanningMode", "x" } }, 8,
            &TestChartInfo::measurementMode, 3 },
        ReadCase { "ScanningNeitherKeepsTheMode",
            { { "MeasurementMode", "Patchwise" }, { "MeasurementScanningMode", "x" } }, 8,
            &TestChartInfo::measurementMode, 2 },
        ReadCase { "ScanningTextAtLevel7",
            { { "MeasurementMode", "spot reading" }, { "MeasurementScanningMode", "x" } }, 7,
            &TestChartInfo::measurementMode, 1 },
        ReadCase {
            "ModeByTextAtLevel8", { { "MeasurementMode", "Single Spot" } }, 8, &TestChartInfo::measurementMode, 3 },
        ReadCase { "ConditionM2", { { "SelectedMeasurementCondition", "UV excluded [M2]" } }, 8,
            &TestChartInfo::selectedMeasurementCondition, 2 },
        ReadCase { "ConditionM0", { { "SelectedMeasurementCondition", "M0 (UV Included)" } }, 8,
            &TestChartInfo::selectedMeasurementCondition, 0 },
        ReadCase { "ConditionCustom", { { "SelectedMeasurementCondition", "Custom" } }, 8,
            &TestChartInfo::selectedMeasurementCondition, -1 },
        ReadCase { "PrinterTypeByText", { { "PrinterType", "Gravure" } }, 8, &TestChartInfo::printerType, 8 },
        ReadCase { "PaperTypeUnknown", { { "PaperType", "Vellum" } }, 8, &TestChartInfo::paperType, 0 },
        ReadCase { "SerialNotANumber", { { "MeasurementDeviceSerialNumber", "SN-12" } }, 7,
            &TestChartInfo::measurementDeviceSerialNumber, 0 },
        ReadCase { "RowsNotANumber", { { "NumberPatchRows", "twelve" } }, 7, &TestChartInfo::numberPatchRows, 0 },
        ReadCase { "RowsTooLarge", { { "NumberPatchRows", "99999999999" } }, 7, &TestChartInfo::numberPatchRows, 0 }),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(TestChartAttributeMapTest, InkLimitIsNotAnnouncedWhileReading)
{
    TestChartInfo chart;
    int announced = 0;
    QObject::connect(&chart, &TestChartInfo::sgInkLimitUpdated, [&] { ++announced; });
    // The value does change here, from 300 to the minimum of 140, so the silence is not due to an
    // unchanged limit.
    chart.fromAttributeMap({ { "InkLimit", "120" } }, kAnyWorkflow, 6);
    EXPECT_EQ(announced, 0);
    // Proves the connection works; otherwise a count of 0 above would mean nothing.
    chart.setInkLimit(200);
    EXPECT_EQ(announced, 1);
}

TEST_F(TestChartAttributeMapTest, ProtectionIsClearedByAMapWithoutIt)
{
    TestChartInfo chart;
    chart.setLockWriteProtection(true);
    chart.setWriteProtected(true);
    // Other settings keep their value when their key is absent, but these two flags fall back to
    // false, so protection from an earlier chart does not stick to the next one read.
    chart.fromAttributeMap({ { "TitleString", "Other" } }, kAnyWorkflow, 6);
    EXPECT_FALSE(chart.lockWriteProtection());
    EXPECT_FALSE(chart.writeProtected());
    EXPECT_EQ(chart.titleString(), QStringLiteral("Other"));

    // The two spellings differ only in case, which shows that the comparison is case sensitive.
    chart.fromAttributeMap({ { "WriteProtected", "True" }, { "LockWriteProtection", "true" } }, kAnyWorkflow, 6);
    EXPECT_TRUE(chart.writeProtected());
    // Only "True" exactly is true.
    EXPECT_FALSE(chart.lockWriteProtection());
}

TEST_F(TestChartAttributeMapTest, PaperFormatDecidesBetweenStandardAndCustomPageSize)
{
    TestChartInfo chart;
    chart.fromAttributeMap({ { "PaperFormat", "Custom Paper Size" } }, kAnyWorkflow, 7);
    EXPECT_EQ(chart.paperFormat(), 0);
    EXPECT_FALSE(chart.usePaperFormat());
    // Reads into the same chart, so the flag must be switched back on and not merely keep its
    // default.
    chart.fromAttributeMap({ { "PaperFormat", "Paper Size Legal  216 x 356 mm" } }, kAnyWorkflow, 7);
    EXPECT_EQ(chart.paperFormat(), 15);
    EXPECT_TRUE(chart.usePaperFormat());
}

TEST_F(TestChartAttributeMapTest, InstrumentIsReadFromTheNamesOfTheWorkflow)
{
    struct DeviceCase {
        const char* value;
        int workflowType;
        int kind;
        int grayChartType;
    };
    // The accepted names depend on the workflow, and a name it does not know gives kind 0. Among
    // the known kinds here, 1 and 3 announce gray chart type 1, while 4 and 6 announce 0.
    const DeviceCase cases[] = {
        { "Spectrel 2nd Generation", 0, 1, 1 },
        { "Railvo 2", 0, 3, 1 },
        { "Railvo (Compatibility Mode)", 0, 4, 0 },
        { "Railvo (Compatibility Mode)", 18, 0, 0 },
        { "Sheetra XL", 8, 6, 0 },
        { "Spectrel", 8, 0, 0 },
        { "Lumivar", 0, 0, 0 },
    };
    for (const DeviceCase& device : cases) {
        SCOPED_TRACE(std::string(device.value) + " in workflow " + std::to_string(device.workflowType));
        TestChartInfo chart;
        QList<int> announced;
        QObject::connect(&chart, &TestChartInfo::sgGrayChartTypeUpdated, [&](int type) { announced.append(type); });
        chart.fromAttributeMap({ { "MeasurementDevice", device.value } }, device.workflowType, 7);
        EXPECT_EQ(chart.measurementDevice(), device.kind);
        // Comparing the whole list also checks that a read announces once, even for an unknown
        // instrument.
        EXPECT_EQ(announced, QList<int> { device.grayChartType });
    }
}

TEST_F(TestChartAttributeMapTest, CountsReadFromAFileCutTheFlatPatchList)
{
    TestChartInfo chart;
    chart.fromAttributeMap(
        { { "numberCorePatches", "3" }, { "numberImagePatches", "2" }, { "numberSpotPatches", "0" } }, kAnyWorkflow, 6);
    // Six patches meet counts of 3, 2 and 0: numbers 1 to 3 become core, 4 and 5 image, and 6
    // belongs to no group and is dropped.
    chart.setPatches(ChartTest::numberedPatches(6), ZVCT::groupAll);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(ChartTest::numbersOf(chart.corePatches()), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(ChartTest::numbersOf(chart.imagePatches()), (QList<int> { 4, 5 }));
    EXPECT_EQ(chart.spotPatchCount(), 0);
    EXPECT_EQ(chart.patchCount(), 5);
}

TEST_F(TestChartAttributeMapTest, MalformedValuesTakeTheirFallbacksAndAreLogged)
{
    TestChartInfo chart;
    // The default is 0, the same as the fallback. Starting from 9 shows that "12abc" actively sets
    // 0, and neither keeps the old value nor takes the leading 12.
    chart.setNumberPatchColumns(9);
    ChartTest::MainLogLines log;
    chart.fromAttributeMap(
        { { "DarkLightRatio", "" }, { "NumberPatchColumns", "12abc" }, { "PageWidth", "nan" },
            { "PrintMarginTop", "inf" }, { "PatchSizeWidthPercent", "wide" }, { "BarCodeEnabled", "yes" },
            { "numberCorePatches", "-4" }, { "MeasurementDevice", "Unknown meter" }, { "TestChartType", "bogus" } },
        kAnyWorkflow, 8);
    EXPECT_EQ(chart.darkLightRatio(), 0);
    EXPECT_EQ(chart.numberPatchColumns(), 0);
    EXPECT_DOUBLE_EQ(chart.pageWidth(), 0.0);
    EXPECT_DOUBLE_EQ(chart.printMarginTop(), 0.0);
    EXPECT_DOUBLE_EQ(chart.patchSizeWidthPercent(), 0.0);
    EXPECT_FALSE(chart.barCodeEnabled());
    // A negative count becomes 0, so cutting a flat list later never works with a negative group
    // size.
    EXPECT_EQ(chart.chartGroups().coreCount(), 0);
    EXPECT_EQ(chart.measurementDevice(), 0);
    EXPECT_EQ(chart.testChartType(), 0);
    // Missing keys keep their defaults.
    EXPECT_EQ(chart.inkLimit(), 300);
    EXPECT_DOUBLE_EQ(chart.pageHeight(), 50.0);

    const QStringList lines = log.lines();
    for (const char* key : { "DarkLightRatio", "NumberPatchColumns", "PageWidth", "PrintMarginTop",
             "PatchSizeWidthPercent", "BarCodeEnabled", "numberCorePatches", "MeasurementDevice", "TestChartType" }) {
        // The colon ends the key, so "MeasurementDevice" cannot match a line about
        // "MeasurementDeviceSerialNumber". Exactly one line per refused value is expected.
        EXPECT_TRUE(lines.filter(QStringLiteral("Test chart attribute %1:").arg(key)).size() == 1) << key;
    }
}

TEST_F(TestChartAttributeMapTest, ExtraInksAreReadIntoTheUsersSlotsButDamagedTextsAreRefused)
{
    TestChartInfo chart;
    ChartTest::MainLogLines log;
    // The first text has all nine fields, the second only four of them, and one bad ink must not
    // stop the other from being read.
    chart.fromAttributeMap(
        { { "PLUS_1_COLOR", "Violet|40|60|-70|0|3|20|80|1" }, { "PLUS_3_COLOR", "Broken|1|2|3" } }, kAnyWorkflow, 6);

    const PlusNColor violet = chart.plusNColor(1);
    EXPECT_EQ(violet.name(), QStringLiteral("Violet"));
    EXPECT_DOUBLE_EQ(violet.lab.b(), -70.0);
    EXPECT_FALSE(violet.preserveGamut);
    EXPECT_EQ(violet.inkGenerationType, 3);
    EXPECT_DOUBLE_EQ(violet.neutralAmount, 20.0);
    // The user's stored slot follows the file.
    PlusNColorInfo fresh;
    // This set is built after the read and shares nothing with the chart, so the name can only
    // come from the stored slot.
    EXPECT_EQ(fresh.plusNColor(1).name(), QStringLiteral("Violet"));

    // A damaged text leaves the user's ink as it was.
    EXPECT_EQ(chart.plusNColor(3).name(), QStringLiteral("Red"));
    // Checked in the store too, since a refused text must change neither the chart's ink nor the
    // user's slot.
    EXPECT_EQ(fresh.plusNColor(3).name(), QStringLiteral("Red"));
    EXPECT_TRUE(log.contains(QStringLiteral("Test chart attribute PLUS_3_COLOR:")));
}

} // namespace
