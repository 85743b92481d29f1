/*
 * Checks the name and value map that describes a sheet-fed chart. The first test compares each
 * entry with the generator's own getters, which answer in centimetres while the map is in
 * millimetres, once without and once with the barcode. The second goes through layout types that
 * have no such map and through the failing calls. In both tests one generator is changed step by
 * step, so each setting stays in force until a later call replaces it.
 */
#include <QString>

#include "ChartTestSupport.h"

namespace {

using SheetGeometryTest = EngineTest;

// Lets a unique_ptr own the map, so it is released even when an ASSERT leaves the test early. A
// null map never reaches the deleter.
struct MapDeleter {
    void operator()(_ZVNameValueMap* m) const { ZVNameValueMapRelease(m); }
};
using Map = std::unique_ptr<_ZVNameValueMap, MapDeleter>;

std::vector<std::string> namesOf(ZVNameValueMapRef map)
{
    KLStatus st = -1;
    unsigned long count = 0;
    ZVUniStringRef* names = ZVNameValueMapGetNames(map, &count, &st);
    std::vector<std::string> out;
    for (unsigned long i = 0; i < count; ++i)
        out.push_back(ZVUniStringToUtf8(names[i]));
    // The array of names is the caller's to release, with the count it came with. The texts have
    // been copied into out before that.
    ZVNameValueMapNamesRelease(names, count);
    return out;
}

// Parsed as the wrapper does: the value's text as a decimal number.
double valueOf(ZVNameValueMapRef map, const char* key)
{
    KLStatus st = -1;
    String k(ZVUniStringCreate(key));
    ZVUniStringRef v = ZVNameValueMapGetValue(map, k.get(), &st);
    EXPECT_EQ(st, KL_SUCCESS) << key;
    bool ok = false;
    // A missing value leaves ok false, just like text that is no number, so both fail the test and
    // the 0 returned is not mistaken for a real entry.
    const double d = v ? QString::fromUtf8(ZVUniStringToUtf8(v)).toDouble(&ok) : 0;
    EXPECT_TRUE(ok) << key;
    return d;
}

TEST_F(SheetGeometryTest, DescribesTheLaidOutSheetInMillimetres)
{
    Generator gen = makeGenerator(kZVColorSpaceCMYK, 300, { { 0, 0, 0, 0 }, { 100, 0, 0, 0 } });
    KLStatus st = -1;
    ZVTestChartGeneratorSetInstrumentLayoutType(gen.get(), 9, &st);
    ZVTestChartGeneratorSetPaperFormat(gen.get(), 2, &st); // A4
    // Asks for 0.5 cm on purpose: the expectation further down shows that the layout widens the
    // left margin to 1 cm.
    ZVTestChartGeneratorSetPrintMargins(gen.get(), 0.5, 0.5, 0.5, 0.5, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    for (bool barcode : { false, true }) {
        SCOPED_TRACE(barcode);
        ZVTestChartGeneratorSetDSCABarcode(gen.get(), barcode, &st);
        Map map(ZVChartGenerationGetSheetraTestChartInfo(gen.get(), &st));
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(namesOf(map.get()),
            (std::vector<std::string> { "NumberOfRows", "NumberOfColumns", "ChartSizeX", "BarSizeX", "BarSizeY",
                "DistancePaperEdgeToBar", "DistanceBarToFirstLine", "MarkerDistance", "PatchSizeX", "PatchSizeY",
                "MarkerPatchDistance" }));
        const int rows = ZVTestChartGeneratorGetNumberPatchRows(gen.get(), &st);
        const int columns = ZVTestChartGeneratorGetNumberPatchColumns(gen.get(), &st);
        const double w = ZVTestChartGeneratorGetPatchWidthAbsolute(gen.get(), &st) * 10;
        const double h = ZVTestChartGeneratorGetPatchHeightAbsolute(gen.get(), &st) * 10;
        const double header = ZVTestChartGeneratorGetHeaderEdgeAbsolute(gen.get(), &st) * 10;
        double top = 0, bottom = 0, left = 0, right = 0;
        ZVTestChartGeneratorGetPrintMargins(gen.get(), &top, &bottom, &left, &right, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        // The reader's transport keeps at least 1 cm margins on a sheet-fed chart.
        EXPECT_DOUBLE_EQ(left * 10, 10.0);
        // The barcode takes a strip 8 mm wide between the left margin and the patches. It counts
        // in the chart's width and in both marker distances, but not in BarSizeX, which spans the
        // patch columns only.
        const double band = barcode ? 8.0 : 0.0;
        EXPECT_EQ(valueOf(map.get(), "NumberOfRows"), rows);
        EXPECT_EQ(valueOf(map.get(), "NumberOfColumns"), columns);
        EXPECT_NEAR(valueOf(map.get(), "PatchSizeX"), w, 1e-3);
        EXPECT_NEAR(valueOf(map.get(), "PatchSizeY"), h, 1e-3);
        EXPECT_NEAR(valueOf(map.get(), "BarSizeX"), columns * w, 1e-3);
        EXPECT_NEAR(valueOf(map.get(), "ChartSizeX"), left * 10 + band + columns * w + right * 10, 1e-3);
        EXPECT_NEAR(valueOf(map.get(), "BarSizeY"), header, 1e-3);
        EXPECT_NEAR(valueOf(map.get(), "DistancePaperEdgeToBar"), top * 10, 1e-3);
        // Measured to the middle of the first row, hence half a patch height.
        EXPECT_NEAR(valueOf(map.get(), "DistanceBarToFirstLine"), header + h / 2, 1e-3);
        // left * 5 is half the margin in millimetres, so the markers sit in the middle of the side
        // margins: 5 mm from the edge for a margin of 1 cm.
        EXPECT_NEAR(valueOf(map.get(), "MarkerDistance"), left * 5 + band + columns * w + right * 5, 1e-3);
        // From the left marker to the middle of the first column. With a 1 cm margin, the barcode
        // and patches 8 mm wide this is 5 + 8 + 4 = 17.
        EXPECT_NEAR(valueOf(map.get(), "MarkerPatchDistance"), left * 5 + band + w / 2, 1e-3);
    }
}

TEST_F(SheetGeometryTest, OnlySheetFedLayoutsHaveIt)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 20, { { 255, 255, 255 } });
    KLStatus st = -1;
    ZVTestChartGeneratorSetInstrumentLayoutType(gen.get(), 10, &st);
    Map xl(ZVChartGenerationGetSheetraTestChartInfo(gen.get(), &st));
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_NE(xl, nullptr);
    // For these types the answer is a null map with a status of its own, distinct from that of a
    // layout that fails.
    for (int type : { 2, 4, 7, 11, 14 }) {
        SCOPED_TRACE(type);
        ZVTestChartGeneratorSetInstrumentLayoutType(gen.get(), type, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(ZVChartGenerationGetSheetraTestChartInfo(gen.get(), &st), nullptr);
        EXPECT_EQ(st, KL_NOT_PRESENT);
    }
    // A sheet-fed chart whose patches do not fit gives the layout's status.
    ZVTestChartGeneratorSetInstrumentLayoutType(gen.get(), 9, &st);
    // With margins of 1 cm on both sides a 2.5 cm page leaves only 0.5 cm for patches.
    ZVTestChartGeneratorSetPageDimensions(gen.get(), 2.5, 2.5, &st);
    EXPECT_EQ(ZVChartGenerationGetSheetraTestChartInfo(gen.get(), &st), nullptr);
    EXPECT_EQ(st, KL_OUT_OF_RANGE);

    EXPECT_EQ(ZVChartGenerationGetSheetraTestChartInfo(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    // Armed for the map call by name, so the two setters that follow do not use it up.
    KLTestFailNextCall("ZVChartGenerationGetSheetraTestChartInfo", KL_FAILURE);
    ZVTestChartGeneratorSetInstrumentLayoutType(gen.get(), 9, &st);
    ZVTestChartGeneratorSetPaperFormat(gen.get(), 2, &st);
    EXPECT_EQ(ZVChartGenerationGetSheetraTestChartInfo(gen.get(), &st), nullptr);
    EXPECT_EQ(st, KL_FAILURE);
}

} // namespace
