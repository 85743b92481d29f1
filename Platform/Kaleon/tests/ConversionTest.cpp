/*
 * Checks an engine's colour conversions against published white points, results worked out by hand
 * and answers from Little CMS. Tests build colours and illuminants through the engine's C calls,
 * hold the results in owning pointers, and compare coordinates within a tolerance that reflects
 * how coarsely the input was sampled. Refused input is tested beside the good cases: such a call
 * has to give a null or zero result, a failing status, or both. The status variable is shared by
 * the calls of a test, so it has to be read before the next call overwrites it.
 */
#include <lcms2.h>

#include <cmath>

#include "EngineTestSupport.h"

namespace {

using ConversionTest = EngineTest;

// Lets a unique_ptr give the handle back through the engine's own release call instead of delete.
// A unique_ptr skips its deleter when it holds null, so wrapping the result of a failed create is
// harmless.
struct IlluminantDeleter {
    void operator()(_ZVIlluminant* i) const { ZVIlluminantRelease(i); }
};
using Illuminant = std::unique_ptr<_ZVIlluminant, IlluminantDeleter>;
struct DefinitionDeleter {
    void operator()(_ZVColorSpaceDefinition* d) const { ZVColorSpaceDefinitionRelease(d); }
};
using Definition = std::unique_ptr<_ZVColorSpaceDefinition, DefinitionDeleter>;

// Creates a standard illuminant and hands ownership to the caller. The status starts at -1 so that
// a call which never sets it does not pass for a success. The check is an EXPECT because a fatal
// ASSERT can only stand in a function returning void; after a failure the caller therefore still
// gets the pointer, which may be null.
Illuminant standard(ZVIlluminantType type)
{
    KLStatus st = -1;
    Illuminant i(ZVIlluminantCreateForStandard(type, &st));
    EXPECT_EQ(st, KL_SUCCESS) << type;
    return i;
}

// Returns the white as X, Y, Z in that order, on the scale where Y is 100, which is why the tests
// compare X of D65 with 95.047 directly.
std::vector<double> illuminantWhite(ZVIlluminantRef illuminant, ZVObserverType observer)
{
    double xyz[3] = { 0, 0, 0 };
    KLStatus st = -1;
    ZVComputeIlluminantXYZ(illuminant, observer, xyz, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    return { xyz[0], xyz[1], xyz[2] };
}

// Integrates an illuminant curve the way a caller does with the colour it got back: as an
// emissive spectrum, scaled so that Y = 100.
std::vector<double> whiteOfCurve(ZVColorRef curve)
{
    KLStatus st = -1;
    double first = 0, last = 0, step = 0;
    // The conversion below receives bare samples with no wavelengths attached, so the range the
    // curve claims is checked first. A curve over another range would be integrated against the
    // wrong wavelengths.
    ZVColorGetSpectralParams(curve, &first, &last, &step, &st);
    EXPECT_EQ(first, 380);
    EXPECT_EQ(last, 730);
    const std::vector<double> samples = coordsOf(curve);
    Color xyz(ZVConvertSpectralToXyz(samples.data(), nullptr, kZVMeasurementEmissive, samples.size(), &st));
    std::vector<double> v = coordsOf(xyz.get());
    // Dividing by Y removes the absolute level, so only the shape of the curve matters. A result
    // of 47.5, 50, 54.5 becomes 95, 100, 109. Y is returned as the literal 100 and carries no
    // information, and a curve with no light in it would divide by zero.
    return { 100 * v[0] / v[1], 100, 100 * v[2] / v[1] };
}

TEST_F(ConversionTest, StandardIlluminantWhitesMatchPublishedValues)
{
    struct Case {
        ZVIlluminantType type;
        ZVObserverType observer;
        double x, z;
        double tolerance;
    };
    // Reference X and Z for Y = 100. The tolerance belongs to the row: the two fluorescent
    // illuminants get 0.1 and the ten-degree observer 0.06, where the others must agree within
    // 0.05.
    const Case cases[] = {
        { kZVIlluminantD65, kZVObserver2Degree, 95.047, 108.883, 0.05 },
        { kZVIlluminantD65, kZVObserver10Degree, 94.811, 107.304, 0.06 },
        { kZVIlluminantD50, kZVObserver2Degree, 96.422, 82.521, 0.05 },
        { kZVIlluminantA, kZVObserver2Degree, 109.850, 35.585, 0.05 },
        { kZVIlluminantE, kZVObserver2Degree, 100.0, 100.0, 0.05 },
        { kZVIlluminantF2, kZVObserver2Degree, 99.186, 67.393, 0.1 },
        { kZVIlluminantF11, kZVObserver2Degree, 100.962, 64.350, 0.1 },
    };
    for (const Case& c : cases) {
        Illuminant illuminant = standard(c.type);
        const std::vector<double> white = illuminantWhite(illuminant.get(), c.observer);
        EXPECT_NEAR(white[0], c.x, c.tolerance) << "illuminant " << c.type << " observer " << c.observer;
        EXPECT_NEAR(white[2], c.z, c.tolerance) << "illuminant " << c.type << " observer " << c.observer;
    }
}

TEST_F(ConversionTest, D65CurveConvertsToTheD65White)
{
    KLStatus st = -1;
    Illuminant d65 = standard(kZVIlluminantD65);
    Color curve(ZVComputeIlluminantCurve(d65.get(), 380, 730, 10, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    // Both ends are included: (730 - 380) / 10 + 1 = 36 samples. Index 18 is therefore 380 + 18 *
    // 10 nm, the wavelength at which standard illuminant tables are set to 100.
    EXPECT_EQ(ZVColorGetNumberOfCoordinates(curve.get(), &st), 36u);
    EXPECT_NEAR(coordsOf(curve.get())[18], 100.0, 1e-9); // 560 nm
    const std::vector<double> white = whiteOfCurve(curve.get());
    // Ten-nanometre sampling over 380..730 nm costs a little accuracy.
    EXPECT_NEAR(white[0], 95.047, 0.15);
    EXPECT_NEAR(white[2], 108.883, 0.3);
}

TEST_F(ConversionTest, UnknownIlluminantsAndDaylightRange)
{
    // Starts as success, the reverse of most tests here, because the calls that follow must fail:
    // the first refusal has to change it.
    KLStatus st = KL_SUCCESS;
    for (ZVIlluminantType type : { 0, 5, 8, 19, -1 }) {
        EXPECT_EQ(ZVIlluminantCreateForStandard(type, &st), nullptr) << type;
        EXPECT_NE(st, KL_SUCCESS);
    }
    // The two numbers lie one kelvin outside the 4000 to 25000 K range of the daylight formula.
    // NaN is a case of its own because a comparison with it is false, so a test written as
    // below-minimum or above-maximum would let it pass.
    for (double kelvin : { 3999.0, 25001.0, std::nan("") }) {
        EXPECT_EQ(ZVIlluminantCreateForDaylight(kelvin, &st), nullptr);
        EXPECT_NE(st, KL_SUCCESS);
    }
    Illuminant daylight(ZVIlluminantCreateForDaylight(6504, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    const std::vector<double> white = illuminantWhite(daylight.get(), kZVObserver2Degree);
    EXPECT_NEAR(white[0], 95.047, 0.05);
}

// Takes an illuminant through a sampled curve and back into a custom illuminant, and expects the
// same white. X may differ by 0.5 here, ten times the tolerance for the illuminant used directly,
// since the custom one knows only 36 samples.
TEST_F(ConversionTest, CustomIlluminantKeepsItsSpectrum)
{
    KLStatus st = -1;
    Illuminant a = standard(kZVIlluminantA);
    Color curve(ZVComputeIlluminantCurve(a.get(), 380, 730, 10, &st));
    Illuminant custom(ZVIlluminantCreateForCustom(curve.get(), &st));
    ASSERT_EQ(st, KL_SUCCESS);
    const std::vector<double> white = illuminantWhite(custom.get(), kZVObserver2Degree);
    EXPECT_NEAR(white[0], 109.85, 0.5);

    // A custom illuminant needs a spectrum with samples in it. A tristimulus colour and a spectral
    // colour without coordinates are both refused.
    Color xyz = makeColor({ 1, 2, 3 }, kZVColorSpaceXYZ);
    EXPECT_EQ(ZVIlluminantCreateForCustom(xyz.get(), &st), nullptr);
    EXPECT_NE(st, KL_SUCCESS);
    Color empty = makeColor({}, kZVColorSpaceSpectral);
    EXPECT_EQ(ZVIlluminantCreateForCustom(empty.get(), &st), nullptr);
    EXPECT_NE(st, KL_SUCCESS);
}

TEST_F(ConversionTest, DeltaE76AndCiede2000OnSharmaPairs)
{
    KLStatus st = -1;
    Color a = makeColor({ 50, 0, 0 }, kZVColorSpaceLab);
    Color b = makeColor({ 50, 3, 4 }, kZVColorSpaceLab);
    // With equal lightness the 1976 difference is the plain distance in a and b: sqrt(3 * 3 + 4 *
    // 4) = 5.
    EXPECT_DOUBLE_EQ(ZVCalculateDeltaE(a.get(), b.get(), &st), 5.0);
    EXPECT_EQ(st, KL_SUCCESS);

    // Sharma, Wu and Dalal (2005), Table 1.
    struct Pair {
        double l1, a1, b1, l2, a2, b2, de;
    };
    // Many rows sit on the awkward branches of the formula. With a = 2.49 against -2.49 the hues
    // are almost opposite, and moving b2 from 0.0010 to 0.0011 takes their difference past 180
    // degrees; the mean hue then flips to the other side and the result jumps from 7.1792 to
    // 7.2195. The rows giving 2.3669 are one pair in both orders, which must not change the
    // answer.
    const Pair pairs[] = {
        { 50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425 },
        { 50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615 },
        { 50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412 },
        { 50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000 },
        { 50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000 },
        { 50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000 },
        { 50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669 },
        { 50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669 },
        { 50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792 },
        { 50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792 },
        { 50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195 },
        { 50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195 },
        { 50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045 },
        { 50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045 },
        { 50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461 },
        { 50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065 },
        { 50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492 },
        { 50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977 },
        { 50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030 },
        { 50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535 },
        { 50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000 },
        { 50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000 },
        { 50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000 },
        { 50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000 },
        { 60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644 },
        { 63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630 },
        { 61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731 },
        { 35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645 },
        { 22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373 },
        { 36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146 },
        { 90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441 },
        { 90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381 },
        { 6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377 },
        { 2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082 },
    };
    for (const Pair& p : pairs) {
        Color x = makeColor({ p.l1, p.a1, p.b1 }, kZVColorSpaceLab);
        Color y = makeColor({ p.l2, p.a2, p.b2 }, kZVColorSpaceLab);
        // The published values are rounded to four decimals.
        EXPECT_NEAR(ZVCalculateDeltaE2000(x.get(), y.get(), 1, 1, 1, &st), p.de, 0.5e-4 + 1e-9)
            << p.l1 << " " << p.a1 << " " << p.b1;
        EXPECT_EQ(st, KL_SUCCESS);
    }

    // A mismatch of colour spaces returns 0.0, the same number as two identical colours, so only
    // the status tells the two apart.
    Color xyz = makeColor({ 50, 0, 0 }, kZVColorSpaceXYZ);
    EXPECT_EQ(ZVCalculateDeltaE2000(a.get(), xyz.get(), 1, 1, 1, &st), 0.0);
    EXPECT_EQ(st, KL_COLORSPACE_MISMATCH);
}

TEST_F(ConversionTest, ColourTemperatureAndLux)
{
    KLStatus st = -1;
    double kelvin = 0;
    ZVGetColorTempFromXYZ(95.047, 100.0, 108.883, &kelvin, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_NEAR(kelvin, 6504, 5);
    // Black has no chromaticity, because x and y divide by X + Y + Z, so no temperature can be
    // given.
    ZVGetColorTempFromXYZ(0, 0, 0, &kelvin, &st);
    EXPECT_NE(st, KL_SUCCESS);

    // An emissive D65 curve: the temperature follows its shape, the lux its level.
    Illuminant d65 = standard(kZVIlluminantD65);
    Color curve(ZVComputeIlluminantCurve(d65.get(), 380, 730, 10, &st));
    // The tolerance is 30 K instead of 5 because the temperature now comes from a curve sampled at
    // ten nanometres, not from the published white.
    EXPECT_NEAR(ZVGetColorTempFromSpectralEmissive(curve.get(), &st), 6504, 30);
    EXPECT_EQ(st, KL_SUCCESS);
    const std::vector<double> samples = coordsOf(curve.get());
    const double lux = ZVGetLUXFromEmissiveSpectral31Or36(samples.data(), 1, 36, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    std::vector<double> doubled(samples);
    for (double& v : doubled)
        v *= 2;
    EXPECT_NEAR(ZVGetLUXFromEmissiveSpectral31Or36(doubled.data(), 1, 36, &st), 2 * lux, 1e-9);
    // Skipping two samples starts the spectrum at 400 nm, and 31 samples then end at 400 + 30 * 10
    // = 700 nm. The eye is nearly blind in the parts cut off, so the result stays within one
    // percent. A count of 35 fits neither layout and is refused.
    EXPECT_NEAR(ZVGetLUXFromEmissiveSpectral31Or36(samples.data() + 2, 1, 31, &st), lux, lux * 0.01);
    ZVGetLUXFromEmissiveSpectral31Or36(samples.data(), 1, 35, &st);
    EXPECT_EQ(st, KL_WRONG_NUM_SPECTRALS);
    // A flat spectrum of 1 W/(m2 nm) over the visible range gives 683 * sum y-bar * 10.
    const std::vector<double> flat(36, 1.0);
    // The second factor is already the sum of y-bar times the 10 nm step, so about 72986 lux is
    // expected; the margin of 200 is roughly 0.3 percent.
    EXPECT_NEAR(ZVGetLUXFromEmissiveSpectral31Or36(flat.data(), 1, 36, &st), 683.002 * 106.86, 200);
}

// The engine converts Lab to sRGB and Little CMS converts the answer back, so an error in the
// engine's direction cannot be cancelled by the same error on the return trip.
TEST_F(ConversionTest, LabToSrgbAndBackThroughLittleCms)
{
    KLStatus st = -1;
    Definition srgb(ZVCreate_sRGB_ColorSpaceDefinition());
    ASSERT_NE(srgb, nullptr);
    cmsHPROFILE srgbProfile = cmsCreate_sRGBProfile();
    // A null white point gives this profile the D50 white, which is the white the input Lab values
    // refer to.
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM back
        = cmsCreateTransform(srgbProfile, TYPE_RGB_DBL, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    for (const std::vector<double>& lab : { std::vector<double> { 50, 0, 0 }, { 70, 20, -10 }, { 30, -15, 25 } }) {
        Color in = makeColor(lab, kZVColorSpaceLab);
        Color rgb(ZVConvertColorWithColorSpaceDefinition(in.get(), srgb.get(), &st));
        ASSERT_EQ(st, KL_SUCCESS);
        std::vector<double> v = coordsOf(rgb.get());
        // The engine answers in 0 to 255, while the double-precision RGB format of Little CMS runs
        // from 0 to 1.
        const double unit[3] = { v[0] / 255, v[1] / 255, v[2] / 255 };
        cmsCIELab result;
        cmsDoTransform(back, unit, &result, 1);
        const cmsCIELab expected { lab[0], lab[1], lab[2] };
        EXPECT_LT(cmsDeltaE(&result, &expected), 0.5) << lab[0] << " " << lab[1] << " " << lab[2];
    }
    cmsDeleteTransform(back);
    cmsCloseProfile(srgbProfile);
    cmsCloseProfile(labProfile);

    Color white = makeColor({ 100, 0, 0 }, kZVColorSpaceLab);
    Color rgb(ZVConvertColorWithColorSpaceDefinition(white.get(), srgb.get(), &st));
    for (double c : coordsOf(rgb.get()))
        EXPECT_NEAR(c, 255, 0.5);
}

TEST_F(ConversionTest, EmissiveColourWithWhiteMapsItsWhiteToSrgbWhite)
{
    KLStatus st = -1;
    Definition srgb(ZVCreate_sRGB_ColorSpaceDefinition());
    const double white[3] = { 190.0, 200.0, 210.0 }; // a bluish display white at 200 cd/m2
    // The colour equals its own white, so relative to that white it is a perfect neutral, and
    // neither the level of 200 nor the bluish tint may show in the result. Both the white point
    // and the emissive flag are set before converting.
    Color color = makeColor({ 190.0, 200.0, 210.0 }, kZVColorSpaceXYZ);
    ZVColorSetWhitePoint(color.get(), white, &st);
    ZVColorSetEmmisive(color.get(), true, &st);
    Color rgb(ZVConvertColorWithColorSpaceDefinition(color.get(), srgb.get(), &st));
    ASSERT_EQ(st, KL_SUCCESS);
    for (double c : coordsOf(rgb.get()))
        EXPECT_NEAR(c, 255, 0.5);
}

TEST_F(ConversionTest, DeviceIndependentGraph)
{
    KLStatus st = -1;
    Color d50 = makeColor({ 96.42, 100, 82.49 }, kZVColorSpaceXYZ);
    Color lab(ZVConvertColor(d50.get(), kZVColorSpaceLab, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    std::vector<double> v = coordsOf(lab.get());
    EXPECT_NEAR(v[0], 100, 1e-3);
    EXPECT_NEAR(v[1], 0, 1e-2);
    EXPECT_NEAR(v[2], 0, 1e-2);

    // X = x / y * Y = 0.3127 / 0.3290 * 100 = 95.046, and Z = (1 - x - y) / y * Y = 108.906.
    Color yxy = makeColor({ 100, 0.3127, 0.3290 }, kZVColorSpaceYxy);
    Color xyz(ZVConvertColor(yxy.get(), kZVColorSpaceXYZ, &st));
    v = coordsOf(xyz.get());
    EXPECT_NEAR(v[0], 95.046, 1e-3);
    EXPECT_NEAR(v[2], 108.906, 1e-3);

    // The shared denominator is -2x + 12y + 3 = 6.3226, giving u = 4x / 6.3226 = 0.1978 and v = 9y
    // / 6.3226 = 0.4683. Going back to xy must restore x almost exactly.
    Color uv(ZVConvertColor(yxy.get(), kZVColorSpaceuv, &st));
    v = coordsOf(uv.get());
    EXPECT_NEAR(v[0], 0.1978, 1e-4);
    EXPECT_NEAR(v[1], 0.4683, 1e-4);
    Color xy(ZVConvertColor(uv.get(), kZVColorSpacexy, &st));
    v = coordsOf(xy.get());
    EXPECT_NEAR(v[0], 0.3127, 1e-9);

    // Chroma is sqrt(400 + 400). The hue of a = -20, b = 20 lies in the second quadrant, so 135
    // degrees also shows that the signs are respected; a plain arctangent of b / a would give -45.
    Color saturated = makeColor({ 50, -20, 20 }, kZVColorSpaceLab);
    Color lch(ZVConvertLabToLch(saturated.get(), &st));
    v = coordsOf(lch.get());
    EXPECT_NEAR(v[1], std::sqrt(800.0), 1e-9);
    EXPECT_NEAR(v[2], 135, 1e-9);

    struct Refused {
        std::vector<double> coords;
        ZVColorSpace from, to;
    };
    // Conversions with no defined answer: RGB and CMYK depend on a device, xy carries no luminance
    // to build XYZ from, and Yxy with y = 0 would divide by zero.
    for (const Refused& r : { Refused { { 128, 128, 128 }, kZVColorSpaceRGB, kZVColorSpaceLab },
             Refused { { 0.3, 0.3 }, kZVColorSpacexy, kZVColorSpaceXYZ },
             Refused { { 100, 0.3, 0 }, kZVColorSpaceYxy, kZVColorSpaceLab },
             Refused { { 1, 2, 3 }, kZVColorSpaceXYZ, kZVColorSpaceCMYK } }) {
        Color c = makeColor(r.coords, r.from);
        EXPECT_EQ(ZVConvertColor(c.get(), r.to, &st), nullptr) << r.from << " -> " << r.to;
        EXPECT_NE(st, KL_SUCCESS);
    }
}

TEST_F(ConversionTest, SpectralConversions)
{
    KLStatus st = -1;
    // A reflectance of 1 at each wavelength returns the light itself, so Y is 100 and X is that of
    // the D50 white, although no illuminant is passed.
    const std::vector<double> perfectWhite(36, 1.0);
    Color xyz(ZVConvertSpectralToXyz(perfectWhite.data(), nullptr, kZVMeasurementReflective, 36, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    std::vector<double> v = coordsOf(xyz.get());
    EXPECT_NEAR(v[1], 100, 1e-9);
    EXPECT_NEAR(v[0], 96.42, 0.2);
    EXPECT_EQ(ZVConvertSpectralToXyz(perfectWhite.data(), nullptr, kZVMeasurementReflective, 35, &st), nullptr);
    EXPECT_EQ(st, KL_WRONG_NUM_SPECTRALS);

    // A flat grey is neutral under any light, because Lab is taken relative to the white of that
    // light. L follows from the reflectance alone: 116 * cbrt(0.18) - 16 = 49.50.
    const std::vector<double> grey(36, 0.18);
    for (const char* name : { "D50", "D65", "A", "F11", "Tungsten" }) {
        Color lab(ZVConvertSpectralToLabWithIlluminant(grey.data(), name, 2, 380, 730, 10, &st));
        ASSERT_EQ(st, KL_SUCCESS) << name;
        v = coordsOf(lab.get());
        EXPECT_NEAR(v[0], 49.50, 0.01) << name;
        EXPECT_NEAR(v[1], 0, 1e-6) << name;
        EXPECT_NEAR(v[2], 0, 1e-6) << name;
    }
    EXPECT_EQ(ZVConvertSpectralToLabWithIlluminant(grey.data(), "D93", 2, 380, 730, 10, &st), nullptr);
    EXPECT_EQ(st, KL_WRONG_ILLUMINANT);
    // An observer of 5 degrees is refused, and so is an end of 735 nm, which a 10 nm step from 380
    // never reaches.
    EXPECT_EQ(ZVConvertSpectralToLabWithIlluminant(grey.data(), "D50", 5, 380, 730, 10, &st), nullptr);
    EXPECT_EQ(ZVConvertSpectralToLabWithIlluminant(grey.data(), "D50", 2, 380, 735, 10, &st), nullptr);

    Color rgb(ZVConvertSpectralToSrgb(perfectWhite.data(), "D50", 2, 380, 730, 10, &st));
    for (double c : coordsOf(rgb.get()))
        EXPECT_NEAR(c, 255, 0.5);
}

TEST_F(ConversionTest, AdaptationTakesTheSourceWhiteToD50)
{
    KLStatus st = -1;
    Definition lab(ZVCreateD502degLabColorSpaceDefinition());
    Illuminant d65 = standard(kZVIlluminantD65);
    const std::vector<double> white(36, 1.0);
    // A ramp from 0.1 at 380 nm to 0.9 at 730 nm. It reflects most at the long wavelengths, so its
    // a coordinate must stay positive after adaptation.
    const std::vector<double> coloured = [] {
        std::vector<double> s(36);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = 0.1 + 0.8 * double(i) / 35.0;
        return s;
    }();
    Color spectra[] = { makeColor(white, kZVColorSpaceSpectral), makeColor(coloured, kZVColorSpaceSpectral) };
    // These handles are borrowed from the array above, which has to outlive the conversions.
    ZVColorRef handles[] = { spectra[0].get(), spectra[1].get() };

    // Whatever the method, adaptation has to take the source white to D50, so the flat white must
    // land on Lab 100, 0, 0 for the accepted codes. Code 7 is refused as a bad parameter.
    for (int method : { 2, 3, 4, 5, -1 }) {
        ZVColorRef* out = ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(
            handles, 2, d65.get(), lab.get(), method, &st);
        ASSERT_EQ(st, KL_SUCCESS) << method;
        const std::vector<double> w = coordsOf(out[0]);
        EXPECT_NEAR(w[0], 100, 1e-6) << method;
        EXPECT_NEAR(w[1], 0, 1e-6) << method;
        EXPECT_NEAR(w[2], 0, 1e-6) << method;
        EXPECT_GT(coordsOf(out[1])[1], 1.0) << "a reddish sample stays reddish, method " << method;
        ZVColorArrayRelease(out, 2);
    }
    EXPECT_EQ(ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(handles, 2, d65.get(), lab.get(), 7, &st),
        nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);

    // Bradford on XYZ agrees with LittleCMS's own adaptation.
    Color xyz = makeColor({ 40, 30, 20 }, kZVColorSpaceXYZ);
    ZVColorRef one[] = { xyz.get() };
    ZVColorRef* adapted
        = ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(one, 1, d65.get(), lab.get(), 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const std::vector<double> ours = coordsOf(adapted[0]);
    ZVColorArrayRelease(adapted, 1);
    const std::vector<double> sourceWhite = illuminantWhite(d65.get(), kZVObserver2Degree);
    Illuminant d50 = standard(kZVIlluminantD50);
    const std::vector<double> destinationWhite = illuminantWhite(d50.get(), kZVObserver2Degree);
    // Little CMS gets the whites and the value with Y around 1, hence the division by 100. The
    // destination is the engine's own computed D50, not the library's constant, so that a
    // difference can only come from the adaptation and the Lab step.
    cmsCIEXYZ src { sourceWhite[0] / 100, 1, sourceWhite[2] / 100 },
        dst { destinationWhite[0] / 100, 1, destinationWhite[2] / 100 };
    const cmsCIEXYZ value { 0.40, 0.30, 0.20 };
    cmsCIEXYZ reference;
    cmsAdaptToIlluminant(&reference, &src, &dst, &value);
    cmsCIELab referenceLab;
    cmsXYZ2Lab(&dst, &referenceLab, &reference);
    EXPECT_NEAR(ours[0], referenceLab.L, 1e-3);
    EXPECT_NEAR(ours[1], referenceLab.a, 1e-3);
    EXPECT_NEAR(ours[2], referenceLab.b, 1e-3);
}

TEST_F(ConversionTest, DisplayMeasurementsRelativeToTheirWhite)
{
    KLStatus st = -1;
    Color white = makeColor({ 114.0, 120.0, 130.7 }, kZVColorSpaceXYZ);
    // Half of the white in all three coordinates, so it stays neutral and L is 116 * cbrt(0.5) -
    // 16 = 76.07.
    Color half = makeColor({ 57.0, 60.0, 65.35 }, kZVColorSpaceXYZ);
    ZVColorRef in[] = { white.get(), half.get() };
    ZVColorRef* out = ZVConvertDisplayMeasurmentsToD50Lab(in, 2, white.get(), nullptr, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    std::vector<double> w = coordsOf(out[0]);
    EXPECT_NEAR(w[0], 100, 1e-6);
    EXPECT_NEAR(w[1], 0, 1e-6);
    EXPECT_NEAR(w[2], 0, 1e-6);
    std::vector<double> h = coordsOf(out[1]);
    EXPECT_NEAR(h[0], 76.07, 0.01);
    EXPECT_NEAR(h[1], 0, 1e-6);
    ZVColorArrayRelease(out, 2);

    // The matrix is used as given: the identity leaves the white's own chromaticity.
    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    out = ZVConvertDisplayMeasurmentsToD50Lab(in, 1, white.get(), identity, &st);
    EXPECT_GT(std::abs(coordsOf(out[0])[2]), 5.0);
    ZVColorArrayRelease(out, 1);

    // Measurements are divided by the white, so a black one is refused with its own status.
    Color black = makeColor({ 0, 0, 0 }, kZVColorSpaceXYZ);
    EXPECT_EQ(ZVConvertDisplayMeasurmentsToD50Lab(in, 2, black.get(), nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_WHITEPOINT_ERROR);
}

TEST_F(ConversionTest, DensitiesOfFlatReflectances)
{
    KLStatus st = -1;
    // Density is -log10 of the weighted mean reflectance. For a flat sample the weights drop out,
    // and each channel must read log10(2) = 0.301 whatever the response table, so this part checks
    // the set-up and the resulting colour space, not the tables.
    const std::vector<double> half(36, 0.5);
    Color sample = makeColor(half, kZVColorSpaceSpectral);
    ZVColorRef in[] = { sample.get() };
    using Create = ZVColorSpaceDefinitionRef (*)();
    const std::pair<Create, ZVColorSpace> definitions[] = {
        { ZVCreate_ISO_Density_Visual_ColorSpaceDefinition, kZVColorSpaceDensityVisual },
        { ZVCreate_ISO_Density_Type1_ColorSpaceDefinition, kZVColorSpaceDensityType1 },
        { ZVCreate_ISO_Density_Type2_ColorSpaceDefinition, kZVColorSpaceDensityType2 },
        { ZVCreate_ISO_Density_Status_A_ColorSpaceDefinition, kZVColorSpaceDensityStatusA },
        { ZVCreate_ISO_Density_Status_M_ColorSpaceDefinition, kZVColorSpaceDensityStatusM },
        { ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition, kZVColorSpaceDensityStatusT },
        { ZVCreate_ISO_Density_Status_E_ColorSpaceDefinition, kZVColorSpaceDensityStatusE },
    };
    for (const auto& [create, space] : definitions) {
        Definition def(create());
        ZVColorRef* out = ZVConvertColorsWithColorSpaceDefinition(in, 1, def.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS) << space;
        EXPECT_EQ(ZVColorGetColorSpace(out[0], &st), space);
        for (double d : coordsOf(out[0]))
            EXPECT_NEAR(d, std::log10(2.0), 1e-9) << space;
        ZVColorArrayRelease(out, 1);
    }

    // Status I has no response table yet: its conversion fails rather than invent densities.
    Definition statusI(ZVCreate_ISO_Density_Status_I_ColorSpaceDefinition());
    EXPECT_EQ(ZVConvertColorWithColorSpaceDefinition(sample.get(), statusI.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_IMPLEMENTED);

    // A cyan-like sample absorbs red: status T gives the red channel the highest density.
    std::vector<double> cyan(36);
    // The step falls at i = 20: samples up to 570 nm reflect 0.8 and those from 580 nm on reflect
    // 0.05.
    for (size_t i = 0; i < cyan.size(); ++i)
        cyan[i] = 380 + 10 * i < 580 ? 0.8 : 0.05;
    Color cyanSample = makeColor(cyan, kZVColorSpaceSpectral);
    Definition statusT(ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition());
    Color d(ZVConvertColorWithColorSpaceDefinition(cyanSample.get(), statusT.get(), &st));
    // The channels come out in the order blue, green, red. Blue should be near -log10(0.8) = 0.10
    // and red near -log10(0.05) = 1.30, which the two bounds enclose with room for overlap of the
    // filters.
    const std::vector<double> bgr = coordsOf(d.get());
    EXPECT_GT(bgr[2], 1.0);
    EXPECT_LT(bgr[0], 0.2);

    // A density needs a spectrum, so a Lab colour cannot be converted to one.
    Color lab = makeColor({ 50, 0, 0 }, kZVColorSpaceLab);
    EXPECT_EQ(ZVConvertColorWithColorSpaceDefinition(lab.get(), statusT.get(), &st), nullptr);
    EXPECT_NE(st, KL_SUCCESS);
}

} // namespace
