// Printer profile parameters and their OBC data: every part comes back as it was set, from copies
// the parameters keep; refused values, null handles and injected failures change nothing.
#include <cmath>
#include <functional>
#include <string>

#include "EngineTestSupport.h"

namespace {

// The release function is a template argument, so the deleter carries no state, and each handle
// type below gets its own deleter type from its own release call. unique_ptr never calls a deleter
// for a null pointer, so a handle whose creation was refused needs no special case.
template <typename T, void (*Release)(T*)> struct Deleter {
    void operator()(T* h) const { Release(h); }
};
using Params
    = std::unique_ptr<_ZVProfilePrinterParams, Deleter<_ZVProfilePrinterParams, ZVProfilePrinterParamsRelease>>;
using OBC = std::unique_ptr<_ZVProfileOBCParams, Deleter<_ZVProfileOBCParams, ZVProfileOBCParamsRelease>>;
using Map = std::unique_ptr<_ZVNameValueMap, Deleter<_ZVNameValueMap, ZVNameValueMapRelease>>;
using InkLimit = std::unique_ptr<_ZVInkLimit, Deleter<_ZVInkLimit, ZVInkLimitRelease>>;
using Black = std::unique_ptr<_ZVBlackGeneration, Deleter<_ZVBlackGeneration, ZVBlackGenerationRelease>>;
using Ink = std::unique_ptr<_ZVInkGeneration, Deleter<_ZVInkGeneration, ZVInkGenerationRelease>>;
using Environment = std::unique_ptr<_ZVViewingEnvironment, Deleter<_ZVViewingEnvironment, ZVViewingEnvironmentRelease>>;
using Illuminant = std::unique_ptr<_ZVIlluminant, Deleter<_ZVIlluminant, ZVIlluminantRelease>>;

// The status starts at -1 instead of KL_SUCCESS, so the check also shows that the create call
// wrote it. A failed creation is only recorded: the caller then goes on with a null handle.
Params newParams()
{
    KLStatus st = -1;
    Params p(ZVProfilePrinterParamsCreate(&st));
    EXPECT_EQ(st, KL_SUCCESS);
    return p;
}

// Adds the pairs in the order of the list, which is the order entriesOf prints them in. The key
// and value handles are released at the end of each pass while the map is read much later, so the
// entries must not depend on the caller's strings.
Map mapOf(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    KLStatus st = -1;
    Map map(ZVNameValueMapCreate(&st));
    for (const auto& e : entries) {
        String k(ZVUniStringCreate(e.first));
        String v(ZVUniStringCreate(e.second));
        ZVNameValueMapAddValue(map.get(), k.get(), v.get(), &st);
        EXPECT_EQ(st, KL_SUCCESS);
    }
    return map;
}

// "key=value;" for each entry in the map's order.
std::string entriesOf(ZVNameValueMapRef map)
{
    // One string stands for the whole map, so a single comparison covers the number of entries,
    // their order, names and values: Paper=Matte followed by Gloss=0 gives "Paper=Matte;Gloss=0;".
    // An empty map gives an empty string.
    KLStatus st = -1;
    unsigned long count = 0;
    ZVUniStringRef* names = ZVNameValueMapGetNames(map, &count, &st);
    std::string text;
    for (unsigned long i = 0; i < count; ++i)
        text += std::string(ZVUniStringToUtf8(names[i])) + "="
            + ZVUniStringToUtf8(ZVNameValueMapGetValue(map, names[i], &st)) + ";";
    // The names serve as lookup keys in the loop, so the array goes only after it, with the count
    // it came with. The values are read without a release.
    ZVNameValueMapNamesRelease(names, count);
    return text;
}

// The vectors come by value so that the tests can write braced lists. The point count is taken
// from the fractions alone, so positions must hold at least as many numbers: { 0.5, 1, 1 } with {
// 0, 56, 100 } makes three points, 0.5 at 0, then 1 at 56 and at 100.
Ink inkCurve(double neutral, double hue, bool preserve, std::vector<double> fractions, std::vector<double> positions)
{
    KLStatus st = -1;
    Ink ink(
        ZVInkGenerationCreate(neutral, hue, preserve, fractions.data(), positions.data(), long(fractions.size()), &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return ink;
}

// A flat spectrum: the same level in all 36 samples. Two different levels are therefore enough to
// tell two measurements apart when they are read back.
std::vector<double> spectrum(double level)
{
    return std::vector<double>(36, level);
}

using PrinterParamsTest = EngineTest;

// These values are the baseline of the refusal test further down, which expects to find them again
// after its failed setters. A default changed here has to be changed there too.
TEST_F(PrinterParamsTest, FreshParametersHoldTheDefaultsAndNoParts)
{
    Params p = newParams();
    KLStatus st = -1;
    EXPECT_EQ(ZVProfilePrinterParamsGetProfileVersion(p.get(), &st), 4);
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(p.get(), &st), kZVColorSpaceUnset);
    EXPECT_EQ(ZVProfilePrinterParamsGetSaturation(p.get(), &st), 50.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetNeutralizeGray(p.get(), &st), 0.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableBitDepth(p.get(), &st), 16);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableSizeAToBEnum(p.get(), &st), 2);
    EXPECT_EQ(ZVProfilePrinterParamsGetChromaticAdaptation(p.get(), &st), kZVAdaptationBradford);
    EXPECT_EQ(ZVProfilePrinterParamsGetGeometry(p.get(), &st), 45.0);
    EXPECT_FALSE(ZVProfilePrinterParamsGetEnableCxfData(p.get(), &st));
    EXPECT_EQ(st, KL_SUCCESS);

    EXPECT_FALSE(ZVProfilePrinterParamsHasInkLimit(p.get(), &st));
    EXPECT_FALSE(ZVProfilePrinterParamsHasBlackGeneration(p.get(), &st));
    EXPECT_FALSE(ZVProfilePrinterParamsHasViewIlluminant(p.get(), &st));
    // Extra inks are numbered from 1, and 4 is the last one: the refusal test shows that ink 5 is
    // a bad parameter. The loop thus covers each slot there is.
    for (int ink = 1; ink <= 4; ++ink)
        EXPECT_FALSE(ZVProfilePrinterParamsHasExtraColorInkGeneration(p.get(), ink, &st));
    EXPECT_EQ(ZVProfilePrinterParamsGetExtraColorNameCount(p.get(), &st), 0);

    // Absent parts: null with KL_NOT_PRESENT.
    EXPECT_EQ(ZVProfilePrinterParamsInkLimitCopy(p.get(), &st), nullptr);
    // The status tells an absent part from a wrong call. Both return null, but a null parameters
    // handle gives KL_INVALID_HANDLE, as the null handle test expects.
    EXPECT_EQ(st, KL_NOT_PRESENT);
    EXPECT_EQ(ZVProfilePrinterParamsBlackGenerationCopy(p.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    EXPECT_EQ(ZVProfilePrinterParamsExtraColorInkGenerationCopy(p.get(), 1, &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    EXPECT_EQ(ZVProfilePrinterParamsViewIlluminantCopy(p.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    EXPECT_EQ(ZVProfilePrinterParamsGetCustomAttributes(p.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    EXPECT_EQ(ZVProfilePrinterParamsGetOBCParams(p.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
}

// Every part is set from handles released at once; what comes back are the parameters' own copies.
TEST_F(PrinterParamsTest, EveryPartRoundTripsFromCopies)
{
    Params p = newParams();
    KLStatus st = -1;
    // Used as "call, ok()": the comma operator finishes the call before the check runs. Setting st
    // back to -1 afterwards means that the next call must write KL_SUCCESS itself and cannot pass
    // on the status of the one before.
    auto ok = [&] {
        EXPECT_EQ(st, KL_SUCCESS);
        st = -1;
    };

    ZVProfilePrinterParamsSetProfileVersion(p.get(), 2, &st), ok();
    {
        InkLimit limit(ZVInkLimitCreate(kZVColorSpace6Color, 350, &st));
        ok();
        ZVProfilePrinterParamsSetInkLimit(p.get(), limit.get(), &st), ok();
    }
    {
        const double x[] = { 0, 40, 100 };
        const double y[] = { 0, 20, 90 };
        // The last two numbers are the point count, 3, and the curve type, 6. They differ, so the
        // separate getters below would show them swapped. The two switches differ for the same
        // reason.
        Black black(ZVBlackGenerationCreate(true, false, 35.0, x, y, 3, 6, &st));
        ok();
        ZVProfilePrinterParamsSetBlackGeneration(p.get(), black.get(), &st), ok();
    }
    {
        String orange(ZVUniStringCreate("Orange"));
        // A name outside ASCII, so that the round trip also covers the UTF-8 conversion both ways.
        String green(ZVUniStringCreate("Grün"));
        const ZVUniStringRef names[] = { orange.get(), green.get() };
        ZVProfilePrinterParamsSetExtraColorNames(p.get(), names, 2, &st), ok();
    }
    {
        // The two inks differ in amounts, in the preserve switch and in their number of points,
        // four against three. Reading ink 2 back below would show at once if the slots were mixed
        // up.
        Ink first = inkCurve(30, 70, false, { 0, 0, 1, 1 }, { 0, 11, 56, 100 });
        Ink second = inkCurve(80, 20, true, { 0.5, 1, 1 }, { 0, 56, 100 });
        ZVProfilePrinterParamsSetExtraColorInkGeneration(p.get(), first.get(), 1, &st), ok();
        ZVProfilePrinterParamsSetExtraColorInkGeneration(p.get(), second.get(), 2, &st), ok();
    }
    // The values differ from those of fresh parameters, such as 50 for saturation, 0 for
    // neutralize gray and 16 for the bit depth. A getter that still returned a default would fail
    // below.
    ZVProfilePrinterParamsSetSaturation(p.get(), 61.5, &st), ok();
    ZVProfilePrinterParamsSetSmoothness(p.get(), 12.0, &st), ok();
    ZVProfilePrinterParamsSetContrast(p.get(), -20.0, &st), ok();
    ZVProfilePrinterParamsSetNeutralizeGray(p.get(), 75.0, &st), ok();
    ZVProfilePrinterParamsSetTableBitDepth(p.get(), 8, &st), ok();
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(p.get(), 5, kZVColorSpace6Color, &st), ok();
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(p.get(), 1, &st), ok();
    ZVProfilePrinterParamsSetColorSpace(p.get(), kZVColorSpace6Color, &st), ok();
    ZVProfilePrinterParamsSetChromaticAdaptation(p.get(), kZVAdaptationCAT02, &st), ok();
    {
        ZVIlluminantRef daylight = ZVIlluminantCreateForDaylight(6500, &st);
        ok();
        // The name is given before the environment is built from the illuminant, because it is
        // read back below from the illuminant inside the environment.
        String name(ZVUniStringCreate("Booth"));
        ZVIlluminantSetName(daylight, name.get(), &st), ok();
        Environment env(ZVViewingEnvironmentCreateWithIlluminant(daylight, &st));
        ok();
        ZVProfilePrinterParamsSetViewIlluminant(p.get(), env.get(), &st), ok();
    }
    {
        Map attributes = mapOf({ { "Paper", "Matte" }, { "Gloss", "0" } });
        ZVProfilePrinterParamsSetCustomAttributes(p.get(), attributes.get(), &st), ok();
    }
    ZVProfilePrinterParamsSetEnableCxfData(p.get(), true, &st), ok();
    {
        OBC obc(ZVProfileOBCParamsCreate(&st));
        ok();
        Color target = makeColor({ 10, 10, 10, 0, 0, 0 }, kZVColorSpace6Color);
        // The M0 and M2 arrays have the same type and stand next to each other in the calls, so
        // they get different levels, 0.6 and 0.5, to show an exchange of the two.
        Color m0 = makeColor(spectrum(0.6), kZVColorSpaceSpectral);
        Color m2 = makeColor(spectrum(0.5), kZVColorSpaceSpectral);
        const ZVColorRef targets[] = { target.get() }, m0s[] = { m0.get() }, m2s[] = { m2.get() };
        ZVProfileOBCParamsSetGrayPatches(obc.get(), targets, m0s, m2s, 1, &st), ok();
        ZVProfileOBCParamsSetMeasuredUVSpectrals(obc.get(), m0s, m2s, 1, &st), ok();
        Map attributes = mapOf({ { "N8Index", "3" } });
        ZVProfileOBCParamsSetOBCCustomAttributes(obc.get(), attributes.get(), &st), ok();
        // The OBC data are handed over last, when patches, spectra and attributes are all in
        // place, since what the parameters keep is a copy.
        ZVProfilePrinterParamsSetOBCParams(p.get(), obc.get(), &st), ok();
    }

    EXPECT_EQ(ZVProfilePrinterParamsGetProfileVersion(p.get(), &st), 2);
    InkLimit limit(ZVProfilePrinterParamsInkLimitCopy(p.get(), &st));
    ok();
    EXPECT_EQ(ZVInkLimitGetInkValue(limit.get(), &st), 350);

    Black black(ZVProfilePrinterParamsBlackGenerationCopy(p.get(), &st));
    ok();
    EXPECT_TRUE(ZVBlackGenerationGetUseMaximumBlack(black.get(), &st));
    EXPECT_FALSE(ZVBlackGenerationGetIsIntelligentBlackEnabled(black.get(), &st));
    EXPECT_EQ(ZVBlackGenerationGetBlackWidth(black.get(), &st), 35.0);
    EXPECT_EQ(ZVBlackGenerationGetCurveType(black.get(), &st), 6);
    // This stops the test on a wrong count, because the arrays below have room for exactly three
    // points.
    ASSERT_EQ(ZVBlackGenerationGetCurveNumberOfPoints(black.get(), &st), 3);
    double x[3], y[3];
    ZVBlackGenerationGetCurvePoints(black.get(), x, y, 3, &st), ok();
    // Exact equality is right here: the numbers are stored and returned, not computed.
    EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double> { 0, 40, 100 }));
    EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double> { 0, 20, 90 }));

    ASSERT_EQ(ZVProfilePrinterParamsGetExtraColorNameCount(p.get(), &st), 2);
    // Names are numbered from 1 like the inks, so 2 is the second element of the array set above.
    // With two names set, 3 is past the end and gives null with KL_OUT_OF_RANGE instead of an
    // empty name.
    String green(ZVProfilePrinterParamsCopyExtraColorName(p.get(), 2, &st));
    ok();
    EXPECT_STREQ(ZVUniStringToUtf8(green.get()), "Grün");
    EXPECT_EQ(ZVProfilePrinterParamsCopyExtraColorName(p.get(), 3, &st), nullptr);
    EXPECT_EQ(st, KL_OUT_OF_RANGE);

    Ink second(ZVProfilePrinterParamsExtraColorInkGenerationCopy(p.get(), 2, &st));
    ok();
    EXPECT_EQ(ZVInkGenerationGetNeutralAmount(second.get(), &st), 80.0);
    EXPECT_EQ(ZVInkGenerationGetHueLikeness(second.get(), &st), 20.0);
    EXPECT_TRUE(ZVInkGenerationGetPreserveGamut(second.get(), &st));
    ASSERT_EQ(ZVInkGenerationGetPointCount(second.get(), &st), 3);
    double f[3], pos[3];
    ZVInkGenerationGetPoints(second.get(), f, pos, 3, &st), ok();
    EXPECT_EQ(std::vector<double>(f, f + 3), (std::vector<double> { 0.5, 1, 1 }));
    EXPECT_TRUE(ZVProfilePrinterParamsHasExtraColorInkGeneration(p.get(), 1, &st));
    // Ink 3 is a valid number but was never set, so the answer is a plain no.
    EXPECT_FALSE(ZVProfilePrinterParamsHasExtraColorInkGeneration(p.get(), 3, &st));

    EXPECT_EQ(ZVProfilePrinterParamsGetSaturation(p.get(), &st), 61.5);
    EXPECT_EQ(ZVProfilePrinterParamsGetSmoothness(p.get(), &st), 12.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetContrast(p.get(), &st), -20.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetNeutralizeGray(p.get(), &st), 75.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableBitDepth(p.get(), &st), 8);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableSizeAToBEnum(p.get(), &st), 5);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableSizeBToAEnum(p.get(), &st), 1);
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(p.get(), &st), kZVColorSpace6Color);
    EXPECT_EQ(ZVProfilePrinterParamsGetChromaticAdaptation(p.get(), &st), kZVAdaptationCAT02);
    EXPECT_TRUE(ZVProfilePrinterParamsGetEnableCxfData(p.get(), &st));
    ok();

    Environment env(ZVProfilePrinterParamsViewIlluminantCopy(p.get(), &st));
    ok();
    Illuminant light(ZVViewingEnvironmentCreateIlluminantCopy(env.get(), &st));
    ok();
    String name(ZVIlluminantGetName(light.get(), &st));
    EXPECT_STREQ(ZVUniStringToUtf8(name.get()), "Booth");
    // The illuminant is compared through the XYZ it yields for the 2 degree observer, next to a
    // fresh daylight of the same temperature. That shows that the light itself came through both
    // copies, and not only its name.
    Illuminant d65(ZVIlluminantCreateForDaylight(6500, &st));
    double got[3], want[3];
    ZVComputeIlluminantXYZ(light.get(), kZVObserver2Degree, got, &st);
    ZVComputeIlluminantXYZ(d65.get(), kZVObserver2Degree, want, &st), ok();
    EXPECT_NEAR(got[0], want[0], 1e-9);
    EXPECT_NEAR(got[2], want[2], 1e-9);

    EXPECT_EQ(entriesOf(ZVProfilePrinterParamsGetCustomAttributes(p.get(), &st)), "Paper=Matte;Gloss=0;");

    // This handle and the arrays fetched from it are borrowed: nothing here releases them, and
    // they may be used only while p lives.
    ZVProfileOBCParamsRef obc = ZVProfilePrinterParamsGetOBCParams(p.get(), &st);
    ok();
    const ZVColorRef *targets = nullptr, *m0 = nullptr, *m2 = nullptr;
    int count = 0;
    ZVProfileOBCParamsGetGrayPatches(obc, &targets, &m0, &m2, &count, &st), ok();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(coordsOf(targets[0]), (std::vector<double> { 10, 10, 10, 0, 0, 0 }));
    EXPECT_EQ(coordsOf(m0[0]), spectrum(0.6));
    EXPECT_EQ(coordsOf(m2[0]), spectrum(0.5));
    // Overwrites m0, m2 and count with the second set of spectra. The grey patch pointers must
    // therefore be checked before this call.
    ZVProfileOBCParamsGetMeasuredUVSpectrals(obc, &m0, &m2, &count, &st), ok();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(coordsOf(m2[0]), spectrum(0.5));
    EXPECT_EQ(entriesOf(ZVProfileOBCParamsGetOBCCustomAttributes(obc, &st)), "N8Index=3;");
}

// Each row makes one call that has to be refused, and the state is compared only after all of
// them. A setter that stored its value before checking it, such as the bit depth of 12, would show
// in the block after the loop.
TEST_F(PrinterParamsTest, RefusedValuesLeaveTheParametersAsTheyWere)
{
    Params p = newParams();
    const std::vector<double> fractions { 0, 1 }, positions { 0, 100 };
    struct Case {
        const char* what;
        std::function<void(KLStatus*)> call;
        KLStatus expected;
    };
    // The lambdas capture by reference, so p, fractions and positions are declared before the
    // table and outlive it. The text in each row names it in the failure message.
    const Case cases[] = {
        { "version 3", [&](KLStatus* s) { ZVProfilePrinterParamsSetProfileVersion(p.get(), 3, s); }, KL_BAD_PARAMETER },
        { "bit depth 12", [&](KLStatus* s) { ZVProfilePrinterParamsSetTableBitDepth(p.get(), 12, s); },
            KL_BAD_PARAMETER },
        { "A2B size 6",
            [&](KLStatus* s) { ZVProfilePrinterParamsSetTableSizeAToBWithEnum(p.get(), 6, kZVColorSpaceCMYK, s); },
            KL_BAD_PARAMETER },
        { "A2B size 0", [&](KLStatus* s) { ZVProfilePrinterParamsSetTableSizeBToAWithEnum(p.get(), 0, s); },
            KL_BAD_PARAMETER },
        { "A2B for Lab",
            [&](KLStatus* s) { ZVProfilePrinterParamsSetTableSizeAToBWithEnum(p.get(), 3, kZVColorSpaceLab, s); },
            KL_COLORSPACE_NOTSUPPORTED },
        { "Lab space", [&](KLStatus* s) { ZVProfilePrinterParamsSetColorSpace(p.get(), kZVColorSpaceLab, s); },
            KL_COLORSPACE_NOTSUPPORTED },
        { "adaptation 1", [&](KLStatus* s) { ZVProfilePrinterParamsSetChromaticAdaptation(p.get(), 1, s); },
            KL_BAD_PARAMETER },
        { "adaptation 6", [&](KLStatus* s) { ZVProfilePrinterParamsSetChromaticAdaptation(p.get(), 6, s); },
            KL_BAD_PARAMETER },
        { "NaN saturation", [&](KLStatus* s) { ZVProfilePrinterParamsSetSaturation(p.get(), std::nan(""), s); },
            KL_BAD_VALUE },
        { "infinite contrast", [&](KLStatus* s) { ZVProfilePrinterParamsSetContrast(p.get(), INFINITY, s); },
            KL_BAD_VALUE },
        { "five names",
            [&](KLStatus* s) {
                // The same valid name five times: only the count can be the reason for the
                // refusal, as there are four extra inks at most.
                String n(ZVUniStringCreate("X"));
                const ZVUniStringRef names[] = { n.get(), n.get(), n.get(), n.get(), n.get() };
                ZVProfilePrinterParamsSetExtraColorNames(p.get(), names, 5, s);
            },
            KL_BAD_PARAMETER },
        { "a null name",
            [&](KLStatus* s) {
                // The array is valid and its element is null, which gives KL_INVALID_HANDLE. A
                // null array gives KL_INVALID_PTR, as the null handle test shows.
                const ZVUniStringRef names[] = { nullptr };
                ZVProfilePrinterParamsSetExtraColorNames(p.get(), names, 1, s);
            },
            KL_INVALID_HANDLE },
        { "ink 5",
            [&](KLStatus* s) {
                // The ink itself is valid, which inkCurve checks, so the refusal comes from the
                // number 5.
                Ink ink = inkCurve(50, 50, true, fractions, positions);
                ZVProfilePrinterParamsSetExtraColorInkGeneration(p.get(), ink.get(), 5, s);
            },
            KL_BAD_PARAMETER },
        { "neutral amount 101",
            [&](KLStatus* s) {
                // Here the creation itself is refused. It returns null, so there is nothing to
                // release.
                EXPECT_EQ(ZVInkGenerationCreate(101, 50, true, fractions.data(), positions.data(), 2, s), nullptr);
            },
            KL_OUT_OF_RANGE },
        { "falling positions",
            [&](KLStatus* s) {
                // Two positions running from 100 down to 0, with valid fractions: curve positions
                // must not fall.
                const double back[] = { 100, 0 };
                EXPECT_EQ(ZVInkGenerationCreate(50, 50, true, fractions.data(), back, 2, s), nullptr);
            },
            KL_BAD_VALUE },
        { "no grey patches",
            [&](KLStatus* s) {
                // The creation gets a status of its own, so that s carries only the answer of the
                // call under test.
                KLStatus st = -1;
                OBC obc(ZVProfileOBCParamsCreate(&st));
                ZVProfileOBCParamsSetGrayPatches(obc.get(), nullptr, nullptr, nullptr, 0, s);
            },
            KL_BAD_PARAMETER },
        { "a null spectrum",
            [&](KLStatus* s) {
                KLStatus st = -1;
                OBC obc(ZVProfileOBCParamsCreate(&st));
                Color m0 = makeColor(spectrum(0.5), kZVColorSpaceSpectral);
                // Only the M2 element is null. A null colour in an array is KL_INVALID_PTR, unlike
                // a null name, which is KL_INVALID_HANDLE.
                const ZVColorRef m0s[] = { m0.get() }, m2s[] = { nullptr };
                ZVProfileOBCParamsSetMeasuredUVSpectrals(obc.get(), m0s, m2s, 1, s);
            },
            KL_INVALID_PTR },
    };
    for (const Case& c : cases) {
        // Starting from KL_SUCCESS means that a call which wrote no status at all would fail its
        // row.
        KLStatus st = KL_SUCCESS;
        c.call(&st);
        EXPECT_EQ(st, c.expected) << c.what;
    }
    KLStatus st = -1;
    EXPECT_EQ(ZVProfilePrinterParamsGetProfileVersion(p.get(), &st), 4);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableBitDepth(p.get(), &st), 16);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableSizeAToBEnum(p.get(), &st), 2);
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(p.get(), &st), kZVColorSpaceUnset);
    EXPECT_EQ(ZVProfilePrinterParamsGetChromaticAdaptation(p.get(), &st), kZVAdaptationBradford);
    EXPECT_EQ(ZVProfilePrinterParamsGetSaturation(p.get(), &st), 50.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetExtraColorNameCount(p.get(), &st), 0);
    EXPECT_FALSE(ZVProfilePrinterParamsHasExtraColorInkGeneration(p.get(), 1, &st));

    // The values the program's mapping gives at its edges are taken: version 0, no adaptation, unset space.
    ZVProfilePrinterParamsSetProfileVersion(p.get(), 0, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVProfilePrinterParamsSetChromaticAdaptation(p.get(), kZVAdaptationNone, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    // The table size setter takes an unset colour space, while Lab was refused above: the space
    // need not be known yet when the size is chosen.
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(p.get(), 5, kZVColorSpaceUnset, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    // The values are read back to show that they were stored as given and not replaced by the
    // defaults.
    EXPECT_EQ(ZVProfilePrinterParamsGetProfileVersion(p.get(), &st), 0);
    EXPECT_EQ(ZVProfilePrinterParamsGetChromaticAdaptation(p.get(), &st), kZVAdaptationNone);
}

TEST_F(PrinterParamsTest, NullHandlesAreRefusedWithoutACrash)
{
    KLStatus st = KL_SUCCESS;
    // The counterpart of ok in the round trip test: it expects a refusal and puts st back to
    // KL_SUCCESS, so that a setter called right after it has to report its own. The default suits
    // null handles, and a null array passes its own code.
    auto refused = [&](KLStatus expected = KL_INVALID_HANDLE) {
        EXPECT_EQ(st, expected);
        st = KL_SUCCESS;
    };
    ZVProfilePrinterParamsSetSaturation(nullptr, 1, &st), refused();
    ZVProfilePrinterParamsSetColorSpace(nullptr, kZVColorSpaceCMYK, &st), refused();
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(nullptr, &st), kZVColorSpaceUnset), refused();
    EXPECT_FALSE(ZVProfilePrinterParamsHasInkLimit(nullptr, &st)), refused();
    EXPECT_EQ(ZVProfilePrinterParamsInkLimitCopy(nullptr, &st), nullptr), refused();
    EXPECT_EQ(ZVProfilePrinterParamsGetCustomAttributes(nullptr, &st), nullptr), refused();
    EXPECT_EQ(ZVProfilePrinterParamsGetOBCParams(nullptr, &st), nullptr), refused();

    Params p = newParams();
    ZVProfilePrinterParamsSetInkLimit(p.get(), nullptr, &st), refused();
    ZVProfilePrinterParamsSetBlackGeneration(p.get(), nullptr, &st), refused();
    ZVProfilePrinterParamsSetExtraColorInkGeneration(p.get(), nullptr, 1, &st), refused();
    ZVProfilePrinterParamsSetViewIlluminant(p.get(), nullptr, &st), refused();
    ZVProfilePrinterParamsSetCustomAttributes(p.get(), nullptr, &st), refused();
    ZVProfilePrinterParamsSetOBCParams(p.get(), nullptr, &st), refused();
    // The count says one name but there is no array, so the pointer is at fault and not a handle.
    ZVProfilePrinterParamsSetExtraColorNames(p.get(), nullptr, 1, &st), refused(KL_INVALID_PTR);

    ZVProfileOBCParamsSetOBCCustomAttributes(nullptr, nullptr, &st), refused();
    const ZVColorRef *t = nullptr, *a = nullptr, *b = nullptr;
    // Starts at 7 so that the 0 below proves the getter cleared it. A caller that ignores the
    // status and loops up to count then does nothing.
    int count = 7;
    ZVProfileOBCParamsGetGrayPatches(nullptr, &t, &a, &b, &count, &st), refused();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ZVProfileOBCParamsGetOBCCustomAttributes(nullptr, &st), nullptr), refused();
    ZVNameValueMapAppend(nullptr, nullptr, &st), refused();

    // A null status pointer is no fault either.
    ZVProfilePrinterParamsSetSaturation(p.get(), 10, nullptr);
    ZVProfilePrinterParamsSetContrast(nullptr, 10, nullptr);
    // The value arrived although the caller asked for no status.
    EXPECT_EQ(ZVProfilePrinterParamsGetSaturation(p.get(), &st), 10.0);
    // Called directly, because the unique_ptr deleters never pass null on.
    ZVProfilePrinterParamsRelease(nullptr);
    ZVProfileOBCParamsRelease(nullptr);
}

// KLTestFailNextCall makes the next call of the named function return the given status, and only
// that one: newParams succeeds below although the same create call failed just before.
TEST_F(PrinterParamsTest, InjectedFailuresCreateAndChangeNothing)
{
    KLStatus st = KL_SUCCESS;
    KLTestFailNextCall("ZVProfilePrinterParamsCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(ZVProfilePrinterParamsCreate(&st), nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    KLTestFailNextCall("ZVProfileOBCParamsCreate", KL_FAILURE);
    EXPECT_EQ(ZVProfileOBCParamsCreate(&st), nullptr);
    EXPECT_EQ(st, KL_FAILURE);

    Params p = newParams();
    KLTestFailNextCall("ZVProfilePrinterParamsSetSmoothness", KL_FAILURE);
    ZVProfilePrinterParamsSetSmoothness(p.get(), 5, &st);
    EXPECT_EQ(st, KL_FAILURE);
    // 50 is the value of fresh parameters, so the 5 was not stored.
    EXPECT_EQ(ZVProfilePrinterParamsGetSmoothness(p.get(), &st), 50.0);

    // The parameters' own copy fails: the part stays absent.
    Map attributes = mapOf({ { "A", "1" } });
    // The failure has to be armed after mapOf, which calls ZVNameValueMapCreate itself and would
    // use it up. Armed here, it hits the map that the setter creates for its own copy, and the
    // setter passes the status on.
    KLTestFailNextCall("ZVNameValueMapCreate", KL_MEM_ALLOC_ERROR);
    ZVProfilePrinterParamsSetCustomAttributes(p.get(), attributes.get(), &st);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(ZVProfilePrinterParamsGetCustomAttributes(p.get(), &st), nullptr);
    ZVIlluminantRef d50 = ZVIlluminantCreateForStandard(kZVIlluminantD50, &st);
    Environment env(ZVViewingEnvironmentCreateWithIlluminant(d50, &st));
    // Armed directly before the setter, with the environment already complete, so that the failure
    // strikes inside the setter.
    KLTestFailNextCall("ZVIlluminantCopy", KL_FAILURE);
    ZVProfilePrinterParamsSetViewIlluminant(p.get(), env.get(), &st);
    EXPECT_EQ(st, KL_FAILURE);
    EXPECT_FALSE(ZVProfilePrinterParamsHasViewIlluminant(p.get(), &st));
}

// The wrapper's merge: append new entries to the borrowed map, then set that map back.
TEST_F(PrinterParamsTest, CustomAttributesMergeThroughTheBorrowedMap)
{
    Params p = newParams();
    KLStatus st = -1;
    Map first = mapOf({ { "Chart", "ECI" }, { "Paper", "Matte" } });
    ZVProfilePrinterParamsSetCustomAttributes(p.get(), first.get(), &st);
    // Changing the caller's map later leaves the parameters' copy alone.
    Map later = mapOf({ { "Chart", "changed" } });
    // The caller's map now says Chart=changed. The result below still has Chart=ECI, which is only
    // possible if the parameters hold a map of their own.
    ZVNameValueMapAppend(first.get(), later.get(), &st);

    // Borrowed from the parameters, so it is kept as a raw handle and not released. Appending to
    // it changes the parameters' own map.
    ZVNameValueMapRef current = ZVProfilePrinterParamsGetCustomAttributes(p.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    Map added = mapOf({ { "Paper", "Gloss" }, { "Light", "D50" } });
    // Append replaces the value of a known name in its place and puts new names at the end:
    // Chart=ECI;Paper=Matte with Paper=Gloss;Light=D50 becomes Chart=ECI;Paper=Gloss;Light=D50.
    ZVNameValueMapAppend(current, added.get(), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    // The setter is given the very map it is about to replace, so it must finish its copy before
    // it lets the old one go. The check below fetches the map again and does not rely on current.
    ZVProfilePrinterParamsSetCustomAttributes(p.get(), current, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(entriesOf(ZVProfilePrinterParamsGetCustomAttributes(p.get(), &st)), "Chart=ECI;Paper=Gloss;Light=D50;");

    // A map appended to itself keeps its entries once each.
    ZVNameValueMapAppend(added.get(), added.get(), &st);
    EXPECT_EQ(entriesOf(added.get()), "Paper=Gloss;Light=D50;");
}

TEST_F(PrinterParamsTest, RetainedObjectsLiveUntilTheirLastRelease)
{
    KLStatus st = -1;
    ZVProfilePrinterParamsRef p = ZVProfilePrinterParamsCreate(&st);
    EXPECT_EQ(ZVProfilePrinterParamsRetain(p), p);
    // Two references exist at this point, one from the creation and one from Retain, which returns
    // the same handle. After this release one is left, so the object must still take and return a
    // value. The second release ends it.
    ZVProfilePrinterParamsRelease(p);
    ZVProfilePrinterParamsSetTableBitDepth(p, 8, &st);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableBitDepth(p, &st), 8);
    ZVProfilePrinterParamsRelease(p);

    ZVProfileOBCParamsRef obc = ZVProfileOBCParamsCreate(&st);
    ZVProfileOBCParamsRetain(obc);
    // As above, the retained reference keeps the data usable for the setter below.
    ZVProfileOBCParamsRelease(obc);
    Map attributes = mapOf({ { "K", "V" } });
    ZVProfileOBCParamsSetOBCCustomAttributes(obc, attributes.get(), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVProfileOBCParamsRelease(obc);
}

} // namespace
