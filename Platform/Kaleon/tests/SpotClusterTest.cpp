/*
 * Exercises the spot cluster call, which takes Lab spots and a printer and a Lab profile and gives
 * back one array of device colours. The first test converts those colours back to Lab through the
 * same printer profile and measures how far each landed from its spot. The second checks the
 * colour space and ink range with a profile of more than four inks. The last feeds in arguments
 * that must be refused and checks the null result, the status and the zeroed count together.
 */
#include <cmath>
#include <functional>
#include <string>

#include "PatchSetTestSupport.h"

namespace {

using SpotClusterTest = EngineTest;

// Returns a temporary, so a c_str() taken from it lasts only to the end of the calling statement;
// callers use it inside one call.
std::string profilePath(const char* name)
{
    return std::string(VELQUOR_BUILD_PROFILES_DIR) + "/" + name;
}

// Lab of a device colour through the printer profile, for checking where the cluster landed.
std::vector<double> labThrough(const std::string& printer, ZVColorRef device)
{
    KLStatus st = -1;
    ZVTransformRef t
        = ZVTransformCreateHandleFromTwoProfiles(printer.c_str(), profilePath("Lab-Profile.icm").c_str(), 1, &st);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(st, KL_SUCCESS);
    Color lab(ZVTransformDoTransform(t, device, &st));
    // Released before the result is looked at, so the transform is freed whether or not a colour
    // came back.
    ZVTransformRelease(t);
    return lab ? coordsOf(lab.get()) : std::vector<double> {};
}

// Straight-line distance in Lab, the 1976 Delta E: { 60, 20, 10 } to { 61, 22, 12 } gives sqrt(1 +
// 4 + 4) = 3.
double distance(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    for (size_t i = 0; i < 3; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

TEST_F(SpotClusterTest, ClustersSurroundEachSpotThroughTheProfile)
{
    const std::string printer = profilePath("CMYK-Profile.icc");
    String printerPath(ZVUniStringCreate(printer.c_str()));
    String labPath(ZVUniStringCreate(profilePath("Lab-Profile.icm").c_str()));
    const std::vector<std::vector<double>> spotLab { { 60, 20, 10 }, { 55, -15, -10 }, { 75, 5, 40 } };
    // Owns the colours whose raw handles are in spots, so it has to live until the last cluster
    // call.
    std::vector<Color> owned;
    std::vector<ZVColorRef> spots;
    for (const auto& lab : spotLab) {
        owned.push_back(makeColor(lab, kZVColorSpaceLab));
        spots.push_back(owned.back().get());
    }
    // perSpot counts the spot itself, so 5 means the spot and four neighbours.
    struct Case {
        int option;
        int perSpot;
    };
    for (const Case c : { Case { 1, 5 }, Case { 2, 17 }, Case { 3, 25 } }) {
        SCOPED_TRACE(c.option);
        Chart chart;
        chart.colors = ZVSpotClusterCreateSpecifiedCount(
            printerPath.get(), labPath.get(), spots.data(), 3, &chart.count, c.option, &chart.status);
        ASSERT_EQ(chart.status, KL_SUCCESS);
        // Fatal, since the loops below index the array by this count: three spots give 15, 51 or
        // 75 colours.
        ASSERT_EQ(chart.count, 3 * c.perSpot);
        // Clusters lie one after another in spot order: with 17 per spot, the second begins at
        // index 17 and its neighbours are 18 to 33.
        for (int s = 0; s < 3; ++s) {
            // Each cluster starts with the spot itself, then its neighbours within a few Delta E.
            const int first = s * c.perSpot;
            KLStatus st = -1;
            EXPECT_EQ(ZVColorGetColorSpace(chart.colors[first], &st), kZVColorSpaceCMYK);
            EXPECT_LT(distance(labThrough(printer, chart.colors[first]), spotLab[size_t(s)]), 1.5);
            for (int k = 1; k < c.perSpot; ++k) {
                const double d = distance(labThrough(printer, chart.colors[first + k]), spotLab[size_t(s)]);
                // The lower bound shows that a neighbour is not just the spot repeated.
                EXPECT_GT(d, 0.8) << "neighbour " << k;
                EXPECT_LT(d, 6.5) << "neighbour " << k; // shells reach 4 Delta E, plus the profile's round trip
            }
        }
        // Sample numbers run on across clusters from one spot to the next, so the last equals the
        // total, 15 for option 1.
        EXPECT_EQ(locationValue(chart.colors[chart.count - 1], "SampleID"), std::to_string(chart.count));
    }
}

TEST_F(SpotClusterTest, ExtraInkProfilesGiveTheirInks)
{
    String printerPath(ZVUniStringCreate(profilePath("CMYK_2-Profile.icc").c_str()));
    String labPath(ZVUniStringCreate(profilePath("Lab-Profile.icm").c_str()));
    Color spot = makeColor({ 55, 40, 30 }, kZVColorSpaceLab);
    ZVColorRef spots[] = { spot.get() };
    Chart chart;
    chart.colors = ZVSpotClusterCreateSpecifiedCount(
        printerPath.get(), labPath.get(), spots, 1, &chart.count, kZVSpotCluster5, &chart.status);
    ASSERT_EQ(chart.status, KL_SUCCESS);
    ASSERT_EQ(chart.count, 5);
    KLStatus st = -1;
    EXPECT_EQ(ZVColorGetColorSpace(chart.colors[0], &st), kZVColorSpace6Color);
    for (double v : coordsOf(chart.colors[0]))
        EXPECT_TRUE(v >= 0 && v <= 100);
}

TEST_F(SpotClusterTest, RefusesWhatCannotMakeAcluster)
{
    String printer(ZVUniStringCreate(profilePath("CMYK-Profile.icc").c_str()));
    String lab(ZVUniStringCreate(profilePath("Lab-Profile.icm").c_str()));
    String missing(ZVUniStringCreate(profilePath("no-such-profile.icc").c_str()));
    Color spot = makeColor({ 60, 20, 10 }, kZVColorSpaceLab);
    Color cmyk = makeColor({ 10, 20, 30, 0 }, kZVColorSpaceCMYK);
    ZVColorRef spots[] = { spot.get() };
    ZVColorRef deviceSpots[] = { cmyk.get() };
    // One refused call: a label for the trace, the call itself and the status it must give.
    struct Case {
        const char* what;
        // The lambdas capture the handles and spot arrays by reference, so they may run only
        // inside this test.
        std::function<ZVColorRef*(int*, KLStatus*)> call;
        KLStatus expected;
    };
    const Case cases[] = {
        { "missing profile",
            [&](int* n, KLStatus* s) {
                return ZVSpotClusterCreateSpecifiedCount(missing.get(), lab.get(), spots, 1, n, 1, s);
            },
            KL_ERROR_OPEN_PROFILE },
        { "profiles swapped",
            [&](int* n, KLStatus* s) {
                return ZVSpotClusterCreateSpecifiedCount(lab.get(), printer.get(), spots, 1, n, 1, s);
            },
            KL_COLORSPACE_MISMATCH },
        { "spot not Lab",
            [&](int* n, KLStatus* s) {
                return ZVSpotClusterCreateSpecifiedCount(printer.get(), lab.get(), deviceSpots, 1, n, 1, s);
            },
            KL_COLORSPACE_MISMATCH },
        { "option 0",
            [&](int* n, KLStatus* s) {
                return ZVSpotClusterCreateSpecifiedCount(printer.get(), lab.get(), spots, 1, n, 0, s);
            },
            KL_BAD_PARAMETER },
        { "option -1",
            [&](int* n, KLStatus* s) {
                return ZVSpotClusterCreateSpecifiedCount(printer.get(), lab.get(), spots, 1, n, -1, s);
            },
            KL_BAD_PARAMETER },
        { "no spots",
            [&](int* n, KLStatus* s) {
                return ZVSpotClusterCreateSpecifiedCount(printer.get(), lab.get(), spots, 0, n, 1, s);
            },
            KL_BAD_PARAMETER },
        { "null path",
            [&](int* n, KLStatus* s) {
                return ZVSpotClusterCreateSpecifiedCount(nullptr, lab.get(), spots, 1, n, 1, s);
            },
            KL_INVALID_HANDLE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts non-zero so that the 0 expected below must have been written by the refused call.
        int count = 99;
        KLStatus st = -1;
        EXPECT_EQ(c.call(&count, &st), nullptr);
        EXPECT_EQ(st, c.expected);
        EXPECT_EQ(count, 0);
    }
    // The call that follows uses valid arguments, so the forced failure alone accounts for its
    // status; it must leave the same null result and zero count as a real refusal.
    KLTestFailNextCall("ZVSpotClusterCreateSpecifiedCount", KL_FAILURE);
    int count = 99;
    KLStatus st = -1;
    EXPECT_EQ(ZVSpotClusterCreateSpecifiedCount(printer.get(), lab.get(), spots, 1, &count, 1, &st), nullptr);
    EXPECT_EQ(st, KL_FAILURE);
    EXPECT_EQ(count, 0);
}

} // namespace
