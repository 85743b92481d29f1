/*
 * Exercises the KaleonUtilities helpers that copy maps, lists and curve points between Qt and
 * plain or engine types, and those that compute daylight chromaticities. Engine failures are
 * staged with KLTestFailNextCall, which names a function and the status its next call returns; the
 * tests then look at the returned value and at the log. Log lines add up within a test, so the
 * expected count rises step by step and the newest line is read by its index.
 */
#include "KaleonUtilities.h"
#include "EngineWrapperTestSupport.h"

namespace {

class KaleonUtilitiesTest : public EngineWrapperTest { };

TEST_F(KaleonUtilitiesTest, MapsCrossTheEngineBothWays)
{
    // Covers a non-ASCII value, a non-ASCII key and an empty value; the round trip must keep the
    // three of them.
    const QMap<QString, QString> entries { { "B", "second" }, { "A", QStringLiteral("Gr\u00fc\u00dfe") },
        { QStringLiteral("\u8272"), "" } };
    KLStatus st = KL_FAILURE;
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    KaleonUtilities::toNameValueMap(map, entries);
    EXPECT_EQ(KaleonUtilities::toQMap(map), entries);
    EXPECT_TRUE(KaleonUtilities::addNameValue(map, "A", "replaced"));
    EXPECT_EQ(KaleonUtilities::toQMap(map).value("A"), QStringLiteral("replaced"));
    // A null map is refused through the return value alone: the empty log checked next includes
    // this call.
    EXPECT_FALSE(KaleonUtilities::addNameValue(nullptr, "A", "x"));
    EXPECT_TRUE(logLines().isEmpty());
    ZVNameValueMapRelease(map);
}

TEST_F(KaleonUtilitiesTest, RefusedEntriesAreLoggedAndLeftOut)
{
    KLStatus st = KL_FAILURE;
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    // Entries go in key order, so "A" meets the failure.
    KLTestFailNextCall("ZVNameValueMapAddValue", KL_MEM_ALLOC_ERROR);
    KaleonUtilities::toNameValueMap(map, { { "B", "2" }, { "A", "1" } });
    QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Error converting QMap entry to ZVnameValueMap entry. key: A")));

    // The map holds just B by now, because A was refused above, so one failed read leaves the
    // result empty.
    KLTestFailNextCall("ZVNameValueMapGetValue", KL_NOT_PRESENT);
    const QMap<QString, QString> read = KaleonUtilities::toQMap(map);
    EXPECT_TRUE(read.isEmpty()) << "the only entry could not be read";
    lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Error converting ZVnameValueMap entry to QMap entry. key: B")));
    // The staged failure was used up by the previous read, so the same map now converts in full.
    EXPECT_EQ(KaleonUtilities::toQMap(map), (QMap<QString, QString> { { "B", "2" } }));

    // Unlike a refused entry, a null map is logged as one failure of the whole conversion, with no
    // key.
    EXPECT_TRUE(KaleonUtilities::toQMap(nullptr).isEmpty());
    lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("Error converting ZVnameValueMap to QMap.")));
    ZVNameValueMapRelease(map);
}

TEST_F(KaleonUtilitiesTest, DaylightChromaticities)
{
    struct Case {
        int index;
        double x, y;
    };
    // CIE daylight chromaticities of D50, D55, D65 and D75, 2 degree observer.
    const Case cases[] = { { 0, 0.3457, 0.3585 }, { 1, 0.3324, 0.3474 }, { 2, 0.3127, 0.3290 }, { 3, 0.2990, 0.3149 } };
    for (const Case& c : cases) {
        const QList<double> xy = KaleonUtilities::standardIlluminantXY(c.index);
        // Must stop the test on a wrong size, since xy[0] and xy[1] are read next.
        ASSERT_EQ(xy.size(), 2) << c.index;
        EXPECT_NEAR(xy[0], c.x, 5e-4) << c.index;
        EXPECT_NEAR(xy[1], c.y, 5e-4) << c.index;
    }
    EXPECT_TRUE(logLines("DisplayLogger.txt").isEmpty());

    // Index 4 asks for -1 K, which the engine refuses.
    EXPECT_TRUE(KaleonUtilities::standardIlluminantXY(4).isEmpty());
    QStringList lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("INFO  ")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" -> Error in ZVIlluminantCreateForDaylight. Error code: ")));

    // A failing status from the conversion is logged as its number, here 23 for KL_MATH_ERROR, and
    // the result is an empty list.
    KLTestFailNextCall("ZVConvertColor", KL_MATH_ERROR);
    EXPECT_TRUE(KaleonUtilities::convertColorTempTo_xy(6500).isEmpty());
    lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" -> Error in ZVConvertColor. Error code: 23")));

    // A failure while creating the colour takes another path: the line has level ERROR and a
    // general text instead of a status number.
    KLTestFailNextCall("ZVColorCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_TRUE(KaleonUtilities::convertColorTempTo_xy(6500).isEmpty());
    lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains(QStringLiteral("ERROR")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("Unknown error in function convertColorTempTo_xy()")));
}

TEST_F(KaleonUtilitiesTest, ShortColourSpaceNames)
{
    // Values with no short name, -1 among them, give an empty string. In the CLR rows the number
    // shown is the value minus 8: 13 gives 5 and 16 gives 8.
    const std::pair<ZVColorSpace, const char*> cases[] = { { 0, "XYZ" }, { 1, "Lab" }, { 6, "Gray" }, { 9, "CMYK" },
        { 11, "" }, { 12, "" }, { 13, "5 CLR" }, { 16, "8 CLR" }, { 17, "Lch" }, { 29, "" }, { -1, "" } };
    for (const auto& [space, name] : cases)
        EXPECT_EQ(KaleonUtilities::colorSpaceShortName(space), QLatin1String(name)) << space;
}

TEST_F(KaleonUtilitiesTest, ListsAndArrays)
{
    const double values[] = { 1.5, -2, 3.25 };
    const QList<double> list = KaleonUtilities::toDoubleList(values, 2);
    EXPECT_EQ(list, (QList<double> { 1.5, -2 }));
    // The nines reveal stray writes: the list has two entries, so copy[2] must still be 9
    // afterwards.
    double copy[3] = { 9, 9, 9 };
    EXPECT_EQ(KaleonUtilities::toDoubleArray(list, copy), 2);
    EXPECT_EQ(copy[1], -2);
    EXPECT_EQ(copy[2], 9);

    double x[2] = { 7, 7 }, y[2] = { 7, 7 };
    // An empty curve returns -1, not a count of 0, and leaves the arrays as they were.
    EXPECT_EQ(KaleonUtilities::curvePointsToArrays({}, x, y), -1);
    EXPECT_EQ(x[0], 7);
    const QList<BlackCoordinate> curve { { 0, 0 }, { 100, 80 } };
    EXPECT_EQ(KaleonUtilities::curvePointsToArrays(curve, nullptr, y), -1);
    EXPECT_EQ(KaleonUtilities::curvePointsToArrays(curve, x, y), 2);
    EXPECT_EQ(x[1], 100);
    EXPECT_EQ(y[1], 80);
}

} // namespace
