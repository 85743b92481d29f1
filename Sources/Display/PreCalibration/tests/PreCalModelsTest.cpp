// The pre-calibration arithmetic over a display with sRGB-like primaries: the matrix inverse and
// its near-singular bound, target luminance, contrast indicator, clip test and channel indicators.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DisplayProfileOptionsInfo.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "PreCalBrightnessModel.h"
#include "PreCalConstrastModel.h"
#include "PreCalWhitePointModel.h"
#include "QtTestApplication.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

const auto* const environment = addQtApplication<QCoreApplication>("DisplayPreCalibration_tests");

// Rows: red, green, blue at full drive, in cd/m2.
const double kPrimaries[3][3] = { { 41.24, 21.26, 1.93 }, { 35.76, 71.52, 11.92 }, { 18.05, 7.22, 95.05 } };

ZVCT::Patch xyzPatch(double X, double Y, double Z)
{
    ZVCT::Patch patch;
    patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(X, Y, Z));
    return patch;
}

QList<ZVCT::Patch> primaries()
{
    QList<ZVCT::Patch> list;
    for (const auto& row : kPrimaries)
        list << xyzPatch(row[0], row[1], row[2]);
    return list;
}

// The XYZ that drive fractions r, g, b give on that display.
QList<double> mix(double r, double g, double b)
{
    QList<double> xyz;
    for (int i = 0; i < 3; ++i)
        xyz << r * kPrimaries[0][i] + g * kPrimaries[1][i] + b * kPrimaries[2][i];
    return xyz;
}

ZVCT::MeasuredColorValue measuredXYZ(const QList<double>& xyz)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
    return value;
}

// Custom xy target at the chromaticity of an XYZ.
void targetChromaticityOf(DisplayProfileOptionsInfo& options, const QList<double>& xyz)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    options.setWhitePointType(1);
    options.setWhitePointValues(1.0, xyz[0] / sum, xyz[1] / sum);
}

TEST(PreCalMatrix, InverseAndTheNearSingularBound)
{
    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    double inverse[9];
    ASSERT_TRUE(PreCalBaseModel::invertMatrix3x3(identity, inverse));
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(inverse[i], identity[i]);

    const double m[9] = { 41.24, 21.26, 1.93, 35.76, 71.52, 11.92, 18.05, 7.22, 95.05 };
    ASSERT_TRUE(PreCalBaseModel::invertMatrix3x3(m, inverse));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double product = 0;
            for (int k = 0; k < 3; ++k)
                product += m[r * 3 + k] * inverse[k * 3 + c];
            EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
        }

    const double singular[9] = { 1, 2, 3, 2, 4, 6, 0, 1, 1 };
    EXPECT_FALSE(PreCalBaseModel::invertMatrix3x3(singular, inverse));

    // diag(1, 1, c): det is c, the bound 1.2e-6 times (2 + c) / 9. Find c on the bound.
    double c = 1.2e-6 * 2.0 / 9.0;
    for (int i = 0; i < 100 && c != 1.2e-6 * ((2.0 + c) / 9.0); ++i)
        c = 1.2e-6 * ((2.0 + c) / 9.0);
    ASSERT_EQ(c, 1.2e-6 * ((2.0 + c) / 9.0));
    const double atBound[9] = { 1, 0, 0, 0, 1, 0, 0, 0, c };
    EXPECT_TRUE(PreCalBaseModel::invertMatrix3x3(atBound, inverse));
    const double below = std::nextafter(c, 0.0);
    const double belowBound[9] = { 1, 0, 0, 0, 1, 0, 0, 0, below };
    EXPECT_FALSE(PreCalBaseModel::invertMatrix3x3(belowBound, inverse));
    // The bound is not scale-free: a uniformly tiny matrix fails (1e-12 < 1.2e-6 * 3.3e-5).
    const double small[9] = { 1e-4, 0, 0, 0, 1e-4, 0, 0, 0, 1e-4 };
    EXPECT_FALSE(PreCalBaseModel::invertMatrix3x3(small, inverse));
    const double unit[9] = { 1e-2, 0, 0, 0, 1e-2, 0, 0, 0, 1e-2 };
    EXPECT_TRUE(PreCalBaseModel::invertMatrix3x3(unit, inverse));
}

TEST(PreCalMatrix, ConversionsThroughThePrimaries)
{
    DisplayProfileOptionsInfo options;
    PreCalBrightnessModel model(&options);
    EXPECT_EQ(model.createPrimaryPatches().size(), 3);
    model.setPatches(primaries());

    struct Case {
        double r, g, b;
    };
    for (const Case& c : { Case { 1, 1, 1 }, Case { 1, 0, 0 }, Case { 0, 0.5, 0 }, Case { 0.2, 0.7, 0.9 } }) {
        QList<double> rgb;
        ASSERT_TRUE(model.calcRGBfromXYZ(measuredXYZ(mix(c.r, c.g, c.b)), rgb));
        ASSERT_EQ(rgb.size(), 3);
        EXPECT_NEAR(rgb[0], c.r, 1e-9);
        EXPECT_NEAR(rgb[1], c.g, 1e-9);
        EXPECT_NEAR(rgb[2], c.b, 1e-9);
        QList<double> xyz;
        ASSERT_TRUE(model.calcXYZfromRGB(rgb, xyz));
        const QList<double> expected = mix(c.r, c.g, c.b);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(xyz[i], expected[i], 1e-9);
    }
}

TEST(PreCalMatrix, MissingOrBlackPrimariesFailWithTheirLines)
{
    DisplayProfileOptionsInfo options;
    PreCalBrightnessModel model(&options);
    QList<double> rgb;

    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        model.createPrimaryPatches(); // targets only, nothing measured
        EXPECT_FALSE(model.calcRGBfromXYZ(measuredXYZ(mix(1, 1, 1)), rgb));
        EXPECT_TRUE(log.contains(QStringLiteral("Could not get XYZ measurement for patch")));
    }
    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QList<ZVCT::Patch> list = primaries();
        list[1] = xyzPatch(0, 0, 0); // green measured black
        model.setPatches(list);
        EXPECT_FALSE(model.calcRGBfromXYZ(measuredXYZ(mix(1, 1, 1)), rgb));
        EXPECT_TRUE(log.contains(QStringLiteral("Matrix of primaries not invertable")));
    }
    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        model.setPatches(primaries());
        EXPECT_FALSE(model.calcRGBfromXYZ(ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr), rgb));
        EXPECT_TRUE(log.contains(
            QStringLiteral("PreCalBrightnessModel::calcRGBfromXYZ() - Could not get XYZ measurement for white patch")));
    }
}

TEST(PreCalBrightness, TargetLuminance)
{
    DisplayProfileOptionsInfo options;
    PreCalBrightnessModel model(&options);
    model.setPatches(primaries());
    const QList<double> d65 = mix(1, 1, 1);

    struct Case {
        const char* name;
        QList<double> measured; // the white as measured
        QList<double> target; // an XYZ with the target chromaticity
        double luminance;
    };
    const QList<Case> cases = {
        { "same chromaticity", mix(1.2, 1.2, 1.2), d65, 1.2 * d65[1] },
        // Bluer than the target: red runs out first, at 0.9 of the target's drive.
        { "bluer white", mix(0.9, 0.95, 1.0), d65, 0.9 * d65[1] },
        // Redder: blue sets the limit.
        { "redder white", mix(1.0, 0.9, 0.8), d65, 0.8 * d65[1] },
        // A target of the red-green mix: blue is not driven and sets no limit.
        { "target without blue", mix(1.0, 1.0, 1.0), mix(1.0, 0.5, 0.0), mix(1.0, 0.5, 0.0)[1] },
    };
    for (const Case& c : cases) {
        targetChromaticityOf(options, c.target);
        double luminance = -1;
        ASSERT_TRUE(model.calcTargetLuminance(measuredXYZ(c.measured), luminance)) << c.name;
        EXPECT_NEAR(luminance, c.luminance, 1e-3) << c.name;
        EXPECT_LE(luminance, c.measured[1] + 1e-9) << c.name;
    }

    double luminance = -1;
    options.setWhitePointType(DisplayProfileOptionsInfo::kNativeWhitePointType);
    EXPECT_FALSE(model.calcTargetLuminance(measuredXYZ(d65), luminance));
    options.setWhitePointType(1);
    options.setWhitePointValues(1.0, 0.3, 0.0005); // y too small to convert
    EXPECT_FALSE(model.calcTargetLuminance(measuredXYZ(d65), luminance));
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    targetChromaticityOf(options, d65);
    EXPECT_FALSE(model.calcTargetLuminance(ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr), luminance));
    EXPECT_TRUE(log.contains(QStringLiteral("Could not get XYZ measurement for white patch.")));
}

ZVCT::Patch labPatch(double L)
{
    ZVCT::Patch patch;
    patch.addMeasuredColor(eIlluminationEmissive,
        new ZVCT::LabColorValue(L, 0, 0, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
    return patch;
}

QList<ZVCT::Patch> pair(double white, double grey)
{
    return { xyzPatch(0, white, 0), xyzPatch(0, grey, 0) };
}

TEST(PreCalContrast, PatchesAndWhiteAndGreyValues)
{
    const QList<ZVCT::Patch> contrast = PreCalConstrastModel::createContrastPatches();
    const QList<ZVCT::Patch> clip = PreCalConstrastModel::createClipTestPatches();
    ASSERT_EQ(contrast.size(), 2);
    ASSERT_EQ(clip.size(), 6);
    for (int i = 0; i < 6; ++i) {
        ZVCT::ColorValue* target = nullptr;
        ASSERT_TRUE(clip.at(i).targetColor(kZVColorSpaceRGB, target));
        EXPECT_EQ(target->coordinates(), QVector<double>(3, i % 2 ? 242.0 : 255.0)) << i;
    }

    double w = 0;
    double g = 0;
    // Both XYZ: Y.
    ASSERT_TRUE(PreCalConstrastModel::getWhiteAndGrayLuminance(xyzPatch(90, 100, 110), xyzPatch(1, 80, 3), w, g));
    EXPECT_DOUBLE_EQ(w, 100);
    EXPECT_DOUBLE_EQ(g, 80);
    // One XYZ and Lab, the other Lab only: L* of both.
    ZVCT::Patch white = labPatch(99);
    ZVCT::MeasuredColorValue* measured = nullptr;
    ASSERT_TRUE(white.measuredColor(eIlluminationEmissive, measured));
    measured->addColorValue(new ZVCT::XYZColorValue(90, 100, 110));
    ASSERT_TRUE(PreCalConstrastModel::getWhiteAndGrayLuminance(white, labPatch(95), w, g));
    EXPECT_DOUBLE_EQ(w, 99);
    EXPECT_DOUBLE_EQ(g, 95);
    // XYZ only beside Lab only, or no measurement: nothing to compare.
    EXPECT_FALSE(PreCalConstrastModel::getWhiteAndGrayLuminance(xyzPatch(90, 100, 110), labPatch(95), w, g));
    EXPECT_FALSE(PreCalConstrastModel::getWhiteAndGrayLuminance(ZVCT::Patch(), labPatch(95), w, g));
}

TEST(PreCalContrast, IndicatorAgainstItsReference)
{
    PreCalConstrastModel model;
    double indicator = 7;
    // After a reset the first pair only sets the reference.
    model.reset();
    EXPECT_FALSE(model.calcContrastIndicator(indicator, pair(100, 98)));
    EXPECT_DOUBLE_EQ(model.referenceWhite, 100);
    EXPECT_DOUBLE_EQ(model.referenceGrey, 98);
    EXPECT_EQ(indicator, 7);

    struct Case {
        double referenceGrey, white, grey, indicator;
    };
    const Case cases[] = {
        { 99, 100, 99, 0.5 }, // a grey one unit below white
        { 98, 100, 98, 0.0 }, // two units below: no clipping
        { 97, 100.05, 97, 0.0 }, // white within 0.1 of the reference
        { 99.5, 100, 99.5, 0.75 }, { 100, 100, 100, 1.0 },
        { 99, 100, 98, -0.05 }, // grey fell 1 below its reference: penalty 0.1 * 0.5
        { 99, 100, 95, -0.35 }, { 120, 100, 50, -1.0 }, // clamped
        { 99, 99, 99, 0.5 }, // a darker white keeps the reference white
    };
    for (const Case& c : cases) {
        model.referenceWhite = 100;
        model.referenceGrey = c.referenceGrey;
        ASSERT_TRUE(model.calcContrastIndicator(indicator, pair(c.white, c.grey))) << c.white << " " << c.grey;
        EXPECT_NEAR(indicator, c.indicator, 1e-12) << c.white << " " << c.grey;
        EXPECT_DOUBLE_EQ(model.referenceWhite, 100);
    }

    // A white more than 0.1 above the reference replaces it and gives no indicator.
    model.referenceWhite = 100;
    EXPECT_FALSE(model.calcContrastIndicator(indicator, pair(100.2, 99)));
    EXPECT_DOUBLE_EQ(model.referenceWhite, 100.2);
    EXPECT_DOUBLE_EQ(model.referenceGrey, 99);

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(model.calcContrastIndicator(indicator, { xyzPatch(0, 100, 0) }));
    EXPECT_FALSE(model.calcContrastIndicator(indicator, { xyzPatch(0, 100, 0), ZVCT::Patch() }));
    EXPECT_EQ(log.count(QStringLiteral("Unable to find White or Gray measurement from patches")), 2);
}

TEST(PreCalContrast, ClipTestUsesTheLastPair)
{
    struct Case {
        double white, grey;
        bool passes;
    };
    const Case cases[] = { { 100, 95, false }, { 100, 94.99, true }, { 100, 100, false }, { 80, 40, true } };
    for (const Case& c : cases) {
        QList<ZVCT::Patch> list = pair(1, 1) + pair(1, 1) + pair(c.white, c.grey);
        EXPECT_EQ(PreCalConstrastModel::contrastClipTestPassed(list), c.passes) << c.grey;
    }
    // Earlier pairs do not count.
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(PreCalConstrastModel::contrastClipTestPassed(pair(100, 10) + pair(100, 10) + pair(100, 99)));
    EXPECT_TRUE(log.contains(QStringLiteral("Contrast Clip Test: White: 100, Gray: 99, Ratio: 0.99")));
    EXPECT_FALSE(PreCalConstrastModel::contrastClipTestPassed(pair(100, 10) + pair(100, 10)));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to find White or Gray measurement from patches")));
}

TEST(PreCalWhitePoint, TemperatureAndChannelIndicators)
{
    DisplayProfileOptionsInfo options;
    PreCalWhitePointModel model(&options);
    model.setPatches(primaries());
    const QList<double> d65 = mix(1, 1, 1);
    targetChromaticityOf(options, d65);

    QList<double> indicators;
    double cct = 0;
    // On target at any luminance: indicators 0, about 6500 K.
    ASSERT_TRUE(model.getColorTemperatureAndRGBIndicators(measuredXYZ(mix(1.3, 1.3, 1.3)), indicators, cct));
    ASSERT_EQ(indicators.size(), 3);
    for (double v : indicators)
        EXPECT_NEAR(v, 0.0, 1e-9);
    EXPECT_NEAR(cct, 6500, 60);

    // Too much red: red positive, the others negative once normalised to Y = 100.
    ASSERT_TRUE(model.getColorTemperatureAndRGBIndicators(measuredXYZ(mix(1.2, 1.0, 1.0)), indicators, cct));
    EXPECT_GT(indicators[0], 0.05);
    EXPECT_LT(indicators[1], 0);
    EXPECT_LT(indicators[2], 0);
    EXPECT_LT(cct, 6000);
    // Too much blue: a higher temperature.
    ASSERT_TRUE(model.getColorTemperatureAndRGBIndicators(measuredXYZ(mix(1.0, 1.0, 1.3)), indicators, cct));
    EXPECT_GT(indicators[2], 0.05);
    EXPECT_GT(cct, 7000);

    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_FALSE(model.getColorTemperatureAndRGBIndicators(measuredXYZ({ 0, 0, 0 }), indicators, cct));
        EXPECT_TRUE(log.contains(QStringLiteral("Could not get XYZ measurement for white patch.")));
    }
    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        options.setWhitePointType(DisplayProfileOptionsInfo::kNativeWhitePointType);
        EXPECT_FALSE(model.getColorTemperatureAndRGBIndicators(measuredXYZ(d65), indicators, cct));
        EXPECT_TRUE(log.contains(QStringLiteral("Could not convert Yxy white patch to XYZ.")));
    }
    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        targetChromaticityOf(options, d65);
        model.setPatches({ xyzPatch(1, 1, 1), xyzPatch(1, 1, 1), xyzPatch(1, 1, 1) });
        EXPECT_FALSE(model.getColorTemperatureAndRGBIndicators(measuredXYZ(d65), indicators, cct));
        EXPECT_TRUE(log.contains(QStringLiteral("Could not calculate RGB from XYZ.")));
    }
}

TEST(PreCalWhitePoint, TargetsOfTheOptionsAndDaylight)
{
    // The standard illuminant and daylight kinds give the daylight chromaticity.
    DisplayProfileOptionsInfo options;
    options.setWhitePointType(3);
    options.setIlluminantIndex(2);
    QList<double> d65 = options.getWhitePointYxy();
    ASSERT_EQ(d65.size(), 3);
    EXPECT_DOUBLE_EQ(d65[0], 1.0);
    EXPECT_NEAR(d65[1], 0.3127, 0.001);
    EXPECT_NEAR(d65[2], 0.3290, 0.001);
    options.setWhitePointType(0);
    options.setColorTemperature(5003);
    const QList<double> d50 = options.getWhitePointYxy();
    ASSERT_EQ(d50.size(), 3);
    EXPECT_NEAR(d50[1], 0.3457, 0.001);

    std::unique_ptr<ZVCT::YxyColorValue> daylight(PreCalWhitePointModel::getDaylightYxy(6504));
    ASSERT_TRUE(daylight);
    EXPECT_NEAR(daylight->x(), d65[1], 1e-6);
    EXPECT_NEAR(daylight->y(), d65[2], 1e-6);
    EXPECT_FALSE(std::unique_ptr<ZVCT::YxyColorValue>(PreCalWhitePointModel::getDaylightYxy(100)));
}

} // namespace
