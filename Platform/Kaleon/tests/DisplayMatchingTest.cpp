// Display matching and uniformity objects: parameters, passes, the fit and its limits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLDisplayMatching.h"
#include "Kaleon/KLDisplayUniformity.h"
#include "Kaleon/KLTesting.h"

namespace {

std::vector<double> coords(ZVColorRef color)
{
    KLStatus status = KL_SUCCESS;
    std::vector<double> out(ZVColorGetNumberOfCoordinates(color, &status));
    ZVColorGetCoordinates(color, out.data(), &status);
    return out;
}

// XYZ (cd/m2) of each full primary, row by row.
using Primaries = std::array<std::array<double, 3>, 3>;
// Wide-gamut primaries.
const Primaries kWidePanel { { { 160, 77, 8 }, { 60, 210, 30 }, { 40, 15, 210 } } };
// The sRGB primaries of a D65 panel of 250 cd/m2.
const Primaries kSrgbPanel { { { 103.1, 53.16, 4.83 }, { 89.4, 178.8, 29.8 }, { 45.1, 18.05, 237.6 } } };
// The AdobeRGB primaries of a D65 panel of 250 cd/m2.
const Primaries kAdobePanel { { { 144.2, 74.35, 6.75 }, { 46.4, 156.8, 17.7 }, { 47.05, 18.8, 247.8 } } };

// A panel of gamma 2.4: XYZ (cd/m2) of an RGB patch.
std::vector<double> panel(const std::vector<double>& rgb, const Primaries& primaries = kWidePanel)
{
    std::vector<double> xyz { 0.28, 0.3, 0.33 };
    for (int c = 0; c < 3; ++c) {
        const double light = std::pow(rgb[size_t(c)] / 255.0, 2.4);
        for (int r = 0; r < 3; ++r)
            xyz[size_t(r)] += primaries[c][r] * light;
    }
    return xyz;
}

struct Matching {
    ZVDisplayMatchingParamsRef params = nullptr;
    ZVDisplayMatchingObjectRef object = nullptr;
    std::vector<ZVColorRef> targets;
    std::vector<ZVColorRef> readings;
    Primaries primaries = kWidePanel;
    ~Matching()
    {
        for (ZVColorRef c : targets)
            ZVColorRelease(c);
        for (ZVColorRef c : readings)
            ZVColorRelease(c);
        ZVDisplayMatchingObjectRefRelease(object);
        ZVDisplayMatchingParamsRelease(params);
    }
    // Two passes, measured on the panel.
    void measure()
    {
        for (int pass = 0; pass < 2; ++pass) {
            unsigned long count = 0;
            KLStatus status = KL_SUCCESS;
            ZVColorRef* next = ZVDisplayMatchingObjectGetNextTarget(object, &count, &status);
            ASSERT_EQ(status, KL_SUCCESS);
            ASSERT_GT(count, 0u);
            for (unsigned long i = 0; i < count; ++i) {
                const std::vector<double> rgb = coords(next[i]);
                targets.push_back(ZVColorCopy(next[i], &status));
                const std::vector<double> xyz = panel(rgb, primaries);
                readings.push_back(ZVColorCreate(xyz.data(), 3, kZVColorSpaceXYZ, nullptr, &status));
            }
            ZVReleaseChart(next, count);
            ASSERT_EQ(ZVDisplayMatchingObjectSetPatches(object, targets.data(), readings.data(), targets.size()),
                KL_SUCCESS);
        }
        unsigned long count = 7;
        KLStatus status = KL_SUCCESS;
        EXPECT_EQ(ZVDisplayMatchingObjectGetNextTarget(object, &count, &status), nullptr);
        EXPECT_EQ(count, 0u);
    }
};

TEST(DisplayMatching, StandardWhiteAndTheFitWithinTheMatrixLimits)
{
    const long handles = KLTestLiveHandleCount();
    {
        Matching m;
        KLStatus status = KL_SUCCESS;
        m.params = ZVDisplayMatchingParamsCreate(&status);
        ZVDisplayMatchingParamsSetRGBColorSpace(m.params, 0, &status);
        ZVColorRef white = ZVDisplayMatchingParamsGetWhiteChromaticity(m.params, &status);
        ASSERT_EQ(status, KL_SUCCESS);
        EXPECT_EQ(coords(white), std::vector<double>({ 0.3127, 0.3290 }));
        ZVColorRelease(white);
        ZVDisplayMatchingParamsSetGamma(m.params, 2.2, &status);
        ZVDisplayMatchingParamsSetMinimumMatrixDiagonalValue(m.params, 0.5, &status);
        ZVDisplayMatchingParamsSetMaximumMatrixDiagonalValue(m.params, 0.9, &status);
        ZVDisplayMatchingParamsSetMinimumMatrixNonDiagonalValue(m.params, 0.0, &status);
        ZVDisplayMatchingParamsSetMaximumMatrixNonDiagonalValue(m.params, 0.1, &status);
        ASSERT_EQ(status, KL_SUCCESS);
        m.object = ZVDisplayMatchingObjectRefCreate(m.params, &status);
        double matrix[9];
        EXPECT_EQ(ZVDisplayMatchingGetMatrix(m.object, matrix), KL_NOT_PRESENT);
        m.measure();
        ASSERT_EQ(ZVDisplayMatchingObjectBuildMatchingTransforms(m.object), KL_SUCCESS);
        ASSERT_EQ(ZVDisplayMatchingGetMatrix(m.object, matrix), KL_SUCCESS);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const double v = matrix[r * 3 + c];
                EXPECT_GE(v, r == c ? 0.5 : 0.0) << r << c;
                EXPECT_LE(v, r == c ? 0.9 : 0.1) << r << c;
            }
        std::vector<double> pre[3] = { std::vector<double>(256), std::vector<double>(256), std::vector<double>(256) };
        ASSERT_EQ(ZVDisplayMatchingGetPreLuts(m.object, pre[0].data(), pre[1].data(), pre[2].data(), 256), KL_SUCCESS);
        EXPECT_DOUBLE_EQ(pre[0][255], 1.0);
        EXPECT_NEAR(pre[1][128], std::pow(128 / 255.0, 2.2), 1e-12);
        std::vector<double> post[3]
            = { std::vector<double>(1024), std::vector<double>(1024), std::vector<double>(1024) };
        ASSERT_EQ(ZVDisplayMatchingGetPostLuts(m.object, post[0].data(), post[1].data(), post[2].data(), 1024),
            KL_SUCCESS);
        // The inverse of the panel's gamma 2.4.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(post[c][512], std::pow(512 / 1023.0, 1 / 2.4), 0.01) << c;
    }
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

// Target primaries the panel cannot show become the nearest the panel shows, on its gamut's edge:
// no colour of the target's cube drives a channel of the panel below 0 or above 1, so the monitor
// shows what its matrix says and a profile of it describes it.
TEST(DisplayMatching, TargetPrimariesOutsideThePanelBecomeTheNearestItShows)
{
    const struct {
        const char* what;
        const Primaries& panel;
        int space;
        int limited;
    } cases[] = {
        { "AdobeRGB on an sRGB panel: green", kSrgbPanel, 1, 2 },
        { "DCI-P3 on an sRGB panel: red and green", kSrgbPanel, 5, 3 },
        { "sRGB on an sRGB panel", kSrgbPanel, 0, 0 },
        { "sRGB on an AdobeRGB panel", kAdobePanel, 0, 0 },
    };
    const long handles = KLTestLiveHandleCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Matching m;
        m.primaries = c.panel;
        KLStatus status = KL_SUCCESS;
        m.params = ZVDisplayMatchingParamsCreate(&status);
        ZVDisplayMatchingParamsSetRGBColorSpace(m.params, c.space, &status);
        ZVDisplayMatchingParamsSetWhiteChromaticityToStandard(m.params, kZVIlluminantD65, &status);
        ASSERT_EQ(status, KL_SUCCESS);
        m.object = ZVDisplayMatchingObjectRefCreate(m.params, &status);
        EXPECT_EQ(ZVDisplayMatchingObjectGetMatchedChromaticity(m.object, 1, &status), nullptr);
        EXPECT_EQ(status, KL_NOT_PRESENT);
        m.measure();
        ASSERT_EQ(ZVDisplayMatchingObjectBuildMatchingTransforms(m.object), KL_SUCCESS);
        EXPECT_EQ(ZVDisplayMatchingObjectGetLimitedPrimaries(m.object, &status), c.limited);
        // No drive below 0 nor above 1 (to the readings' noise) for any colour of the cube.
        double matrix[9];
        ASSERT_EQ(ZVDisplayMatchingGetMatrix(m.object, matrix), KL_SUCCESS);
        for (int r = 0; r < 3; ++r) {
            double sum = 0;
            for (int col = 0; col < 3; ++col) {
                EXPECT_GE(matrix[r * 3 + col], -1e-3) << r << col;
                sum += matrix[r * 3 + col];
            }
            EXPECT_LE(sum, 1 + 1e-9) << r;
        }
        for (int which = 0; which < 4; ++which) {
            SCOPED_TRACE(which);
            ZVColorRef matched = ZVDisplayMatchingObjectGetMatchedChromaticity(m.object, which, &status);
            ASSERT_EQ(status, KL_SUCCESS);
            const std::vector<double> xy = coords(matched);
            ZVColorRelease(matched);
            ZVColorRef asked = which == 0 ? ZVDisplayMatchingParamsGetRedChromaticity(m.params, &status)
                : which == 1              ? ZVDisplayMatchingParamsGetGreenChromaticity(m.params, &status)
                : which == 2              ? ZVDisplayMatchingParamsGetBlueChromaticity(m.params, &status)
                                          : ZVDisplayMatchingParamsGetWhiteChromaticity(m.params, &status);
            std::vector<double> expected = coords(asked);
            ZVColorRelease(asked);
            // A primary out of reach becomes the panel's own, the nearest point of its gamut here.
            if (which < 3 && (c.limited & (1 << which))) {
                const auto& own = c.panel[size_t(which)];
                const double sum = own[0] + own[1] + own[2];
                expected = { own[0] / sum, own[1] / sum };
            }
            ASSERT_EQ(xy.size(), 2u);
            EXPECT_NEAR(xy[0], expected[0], 1e-3);
            EXPECT_NEAR(xy[1], expected[1], 1e-3);
        }
        EXPECT_EQ(ZVDisplayMatchingObjectGetMatchedChromaticity(m.object, 4, &status), nullptr);
        EXPECT_EQ(status, KL_OUT_OF_RANGE);
    }
    EXPECT_EQ(ZVDisplayMatchingObjectGetLimitedPrimaries(nullptr, nullptr), 0);
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

TEST(DisplayMatching, NullHandlesAndInjectedFailures)
{
    KLStatus status = KL_SUCCESS;
    double values[9];
    unsigned long count = 0;
    const std::vector<std::function<KLStatus()>> nulls = {
        [&] { ZVDisplayMatchingParamsSetGamma(nullptr, 2.2, &status); return status; },
        [&] { ZVDisplayMatchingParamsSetSRGBGamma(nullptr, &status); return status; },
        [&] { ZVDisplayMatchingParamsSetContrastRatio(nullptr, 500, &status); return status; },
        [&] { ZVDisplayMatchingParamsGetWhiteChromaticity(nullptr, &status); return status; },
        [&] { ZVDisplayMatchingObjectRefCreate(nullptr, &status); return status; },
        [&] { ZVDisplayMatchingObjectGetNextTarget(nullptr, &count, &status); return status; },
        [&] { return ZVDisplayMatchingObjectSetPatches(nullptr, nullptr, nullptr, 0); },
        [&] { return ZVDisplayMatchingObjectBuildMatchingTransforms(nullptr); },
        [&] { return ZVDisplayMatchingGetMatrix(nullptr, values); },
        [&] { return ZVDisplayMatchingGetPreLuts(nullptr, values, values, values, 3); },
        [&] { ZVDisplayUniformityObjectGetScalingValues(nullptr, 0.5, 0.5, &status); return status; },
        [&] { return ZVDisplayUniformityObjectSetPrimaryTarget(nullptr, nullptr, nullptr, 0, 0, 0); },
    };
    for (size_t i = 0; i < nulls.size(); ++i)
        EXPECT_EQ(nulls[i](), KL_INVALID_HANDLE) << i;

    const long handles = KLTestLiveHandleCount();
    ZVDisplayMatchingParamsRef params = ZVDisplayMatchingParamsCreate(&status);
    ZVDisplayMatchingObjectRef object = ZVDisplayMatchingObjectRefCreate(params, &status);
    for (const char* name : { "ZVDisplayMatchingObjectGetNextTarget", "ZVDisplayMatchingObjectSetPatches",
             "ZVDisplayMatchingObjectBuildMatchingTransforms", "ZVDisplayMatchingGetMatrix" }) {
        KLTestFailNextCall(name, KL_FAILURE);
        KLStatus got = KL_SUCCESS;
        if (std::string(name) == "ZVDisplayMatchingObjectGetNextTarget")
            EXPECT_EQ(ZVDisplayMatchingObjectGetNextTarget(object, &count, &got), nullptr);
        else if (std::string(name) == "ZVDisplayMatchingObjectSetPatches")
            got = ZVDisplayMatchingObjectSetPatches(object, nullptr, nullptr, 0);
        else if (std::string(name) == "ZVDisplayMatchingObjectBuildMatchingTransforms")
            got = ZVDisplayMatchingObjectBuildMatchingTransforms(object);
        else
            got = ZVDisplayMatchingGetMatrix(object, values);
        EXPECT_EQ(got, KL_FAILURE) << name;
    }
    KLTestClearFailures();
    // Without readings there is nothing to build from.
    EXPECT_EQ(ZVDisplayMatchingObjectBuildMatchingTransforms(object), KL_NOT_PRESENT);
    ZVDisplayMatchingObjectRefRelease(object);
    ZVDisplayMatchingParamsRelease(params);
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

TEST(DisplayMatching, IlluminantWhites)
{
    const long handles = KLTestLiveHandleCount();
    KLStatus status = KL_SUCCESS;
    ZVIlluminantRef tungsten = ZVIlluminantCreateForTungsten(2856, &status);
    ASSERT_EQ(status, KL_SUCCESS);
    ZVColorRef white = ZVComputeIlluminantYxy(tungsten, &status);
    ASSERT_EQ(status, KL_SUCCESS);
    const std::vector<double> yxy = coords(white);
    EXPECT_NEAR(yxy[0], 100, 1e-6);
    EXPECT_NEAR(yxy[1], 0.4476, 0.002);
    EXPECT_NEAR(yxy[2], 0.4074, 0.002);
    ZVColorRelease(white);
    ZVIlluminantRelease(tungsten);
    EXPECT_EQ(ZVIlluminantCreateForTungsten(500, &status), nullptr);
    EXPECT_EQ(status, KL_OUT_OF_RANGE);
    EXPECT_EQ(ZVComputeIlluminantYxy(nullptr, &status), nullptr);
    EXPECT_EQ(status, KL_INVALID_HANDLE);
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

} // namespace
