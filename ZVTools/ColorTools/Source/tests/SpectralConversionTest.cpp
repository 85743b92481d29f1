// Spectral samples through the colour engine: Lab, densities, XYZ, sRGB, screen colours,
// illuminance, colour temperature and display Lab. Known physical answers are the oracle: a
// perfect white is L* 100 under any illuminant, a flat 10 % reflectance is density 1.
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "ColorEngineHandles.h"
#include "DensityColorValue.h"
#include "Kaleon/KLColorSpace.h"
#include "LabColorValue.h"
#include "MeasuredColorTestSupport.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using SpectralConversionTest = MeasuredColorTestBase;

// The last sample lies at 400 + 30 * 10 = 700 nm.
const SpectralRange range31(31, 400.0, 10.0);

// A count of 31 selects the layout that starts at 400 nm. Other counts start at 380 nm, so the
// default 36 samples end at 380 + 35 * 10 = 730 nm.
SpectralColorValue flat(double reflectance, int count = 36)
{
    const SpectralRange range = count == 31 ? range31 : SpectralRange(count, 380.0, 10.0);
    return SpectralColorValue(QVector<double>(count, reflectance), range, eCalibrationStandardZVGA);
}

// The engine's curve of an illuminant, 380 to 730 nm, as an emissive spectrum of about 1 at
// 560 nm: a scale that the percent rule leaves alone when the samples are fitted.
SpectralColorValue illuminantCurve(_ZVIlluminant* illuminant)
{
    // Starts at -1 so that a call which never writes the status is not taken for a success.
    KLStatus status = -1;
    EngineColor curve(ZVComputeIlluminantCurve(illuminant, 380.0, 730.0, 10.0, &status));
    EXPECT_EQ(status, KL_SUCCESS);
    // The illuminant is taken over from the caller and released once the curve is computed. This
    // lets daylight() pass a newly created one straight in, and a caller must not use it
    // afterwards.
    ZVIlluminantRelease(illuminant);
    SpectralColorValue value;
    value = curve.get();
    QVector<double> scaled = value.coordinates();
    for (double& sample : scaled)
        sample *= 0.01;
    // Naming the base class calls its setter directly, whatever SpectralColorValue itself declares
    // under that name.
    EXPECT_TRUE(value.ColorValue::setCoordinates(scaled));
    return value;
}

SpectralColorValue daylight(double kelvin)
{
    KLStatus status = -1;
    return illuminantCurve(ZVIlluminantCreateForDaylight(kelvin, &status));
}

TEST_F(SpectralConversionTest, LabForStandardIlluminantsIsRelativeToTheirWhite)
{
    struct Case {
        ZVIlluminantType illuminant;
        ZVObserverType observer;
    };
    const Case cases[] = {
        { kZVIlluminantD50, kZVObserver2Degree },
        { kZVIlluminantD65, kZVObserver10Degree },
        { kZVIlluminantA, kZVObserver2Degree },
        { kZVIlluminantF11, kZVObserver10Degree },
    };
    for (const Case& c : cases) {
        // Both sample layouts go through the same checks, so a fault in the handling of either one
        // shows up with its count in the message.
        for (int count : { 36, 31 }) {
            LabColorValue lab;
            // A reflectance of 1.0 gives the XYZ of the light itself. The ratios to the white are
            // then 1, so L* is 116 * 1 - 16 = 100 and a* and b* are 0.
            ASSERT_TRUE(flat(1.0, count).convertTo(lab, c.illuminant, c.observer)) << c.illuminant;
            EXPECT_NEAR(lab.L(), 100.0, 0.01) << c.illuminant << " " << count;
            EXPECT_NEAR(lab.a(), 0.0, 0.01);
            EXPECT_NEAR(lab.b(), 0.0, 0.01);
            // The result carries the illuminant and observer that were asked for, so a value
            // reused from an earlier conversion does not keep its old ones.
            EXPECT_EQ(lab.illuminant(), c.illuminant);
            EXPECT_EQ(lab.observer(), c.observer);

            // 18 % grey is L* 49.5 whatever the light.
            ASSERT_TRUE(flat(0.18, count).convertTo(lab, c.illuminant, c.observer));
            // A flat reflectance scales X, Y and Z alike, so the light cancels out: 116 *
            // cbrt(0.18) - 16 = 116 * 0.5646 - 16 = 49.5.
            EXPECT_NEAR(lab.L(), 49.5, 0.05) << c.illuminant << " " << count;
        }
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(SpectralConversionTest, LabRefusesObserversAndIlluminantsItCannotName)
{
    const SpectralColorValue white = flat(1.0);
    LabColorValue lab(50, 1, 2, kZVIlluminantD50, kZVObserver2Degree);
    struct Case {
        ZVIlluminantType illuminant;
        ZVObserverType observer;
        const char* message;
    };
    const Case cases[] = {
        // The observer is looked at first.
        { kZVIlluminantD55, 2, "SpectralColorValue::convertTo(Lab): Unsupported observer 2." },
        { kZVIlluminantD55, kZVObserver2Degree, "SpectralColorValue::convertTo(Lab): Unsupported illuminant 2." },
        { kZVIlluminantDaylight, kZVObserver10Degree, "SpectralColorValue::convertTo(Lab): Unsupported illuminant 5." },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(white.convertTo(lab, c.illuminant, c.observer));
        // take() also empties the log, so the next case sees just its own message.
        EXPECT_THAT(log.take(), ElementsAre(c.message));
    }
    // D50 with 2 degrees is a supported pair, so this failure can come only from the injected
    // engine error. KL_BAD_PARAMETER appears in the message as 27.
    KLTestFailNextCall("ZVConvertSpectralToLabWithIlluminant", KL_BAD_PARAMETER);
    EXPECT_FALSE(white.convertTo(lab, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue::convertTo(Lab): ZVConvertSpectralToLabWithIlluminant() failed. Error=27."));
    // The value was set to 50, 1, 2 at the start, and neither the refusals nor the engine error
    // may have changed it.
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(50, 1, 2)) << "a failure keeps the out value";

    // Without samples nothing is handed to the engine.
    EXPECT_FALSE(SpectralColorValue().convertTo(lab, kZVIlluminantD50, kZVObserver2Degree));
    // A default-constructed spectrum has no samples but still a range of 380 to 730 nm, which is
    // why the message can name one.
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue::convertTo(Lab): 0 samples do not fit the range 380 to 730 nm every 10 nm."));
}

TEST_F(SpectralConversionTest, DensitiesOfEveryIsoStandard)
{
    // Density is -log10 of the weighted mean reflectance. The weighted mean of a constant 0.1 is
    // 0.1 under any filter, so these standards must give 1.0 in each of the three channels
    // although their filters differ.
    const ZVColorSpace computed[] = { kZVColorSpaceDensityVisual, kZVColorSpaceDensityType1, kZVColorSpaceDensityType2,
        kZVColorSpaceDensityStatusA, kZVColorSpaceDensityStatusM, kZVColorSpaceDensityStatusT,
        kZVColorSpaceDensityStatusE };
    for (ZVColorSpace space : computed) {
        // A 31-sample spectrum is fitted to the engine's 36 samples first.
        for (int count : { 36, 31 }) {
            // The colour space given to the constructor selects the standard, and convertTo()
            // reads it from the out value.
            DensityColorValue density(space);
            ASSERT_TRUE(flat(0.1, count).convertTo(density)) << space << " " << count;
            EXPECT_EQ(density.colorSpace(), space);
            EXPECT_NEAR(density.blue(), 1.0, 0.001) << space;
            EXPECT_NEAR(density.green(), 1.0, 0.001) << space;
            EXPECT_NEAR(density.red(), 1.0, 0.001) << space;
        }
    }
    EXPECT_THAT(log.texts(), IsEmpty());

    // The engine has no status I table yet.
    DensityColorValue statusI(kZVColorSpaceDensityStatusI);
    EXPECT_FALSE(flat(0.1).convertTo(statusI));
    EXPECT_THAT(
        log.take(), ElementsAre("SpectralColorValue::convertTo(): ZVConvertColorsWithColorSpaceDefinition() failed."));
    // The out value keeps the zeros it was built with.
    EXPECT_THAT(toStd(statusI.coordinates()), ElementsAre(0, 0, 0));
}

TEST_F(SpectralConversionTest, DensityFailuresAreNamed)
{
    // A density value can be built with a space that is no density. The refusal comes at
    // conversion, so the constructor's success proves nothing about the space.
    for (ZVColorSpace space : { 20, 29 }) {
        DensityColorValue density(space);
        EXPECT_FALSE(flat(0.1).convertTo(density));
        EXPECT_THAT(log.take(), ElementsAre("SpectralColorValue::convertTo(): Invalid density color space")) << space;
    }
    DensityColorValue statusT(kZVColorSpaceDensityStatusT);
    // The two failures are injected into different engine calls for the same standard, and the log
    // must name the call that failed.
    KLTestFailNextCall("ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition", KL_FAILURE);
    EXPECT_FALSE(flat(0.1).convertTo(statusT));
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue::convertTo(): ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition() failed."));
    KLTestFailNextCall("ZVColorCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_FALSE(flat(0.1).convertTo(statusT));
    EXPECT_THAT(log.take(), ElementsAre("SpectralColorValue::convertTo(): ZVColorCreate() failed."));
}

TEST_F(SpectralConversionTest, ShortOrFineSpectraAreFittedOrRefusedNeverOverread)
{
    // One out value serves all the rows, so the check for zeros after the loop shows that none of
    // the refusals wrote to it.
    DensityColorValue density(kZVColorSpaceDensityStatusT);
    struct Case {
        const char* what;
        SpectralColorValue value;
        const char* message;
    };
    // The first row ends at 400 + 19 * 10 = 590 nm, far too short to be filled up. The second
    // covers the full span, 380 + 70 * 5 = 730 nm, yet is refused because its step is 5 nm:
    // samples are not thinned out.
    const Case cases[] = {
        { "20 samples from 400",
            SpectralColorValue(QVector<double>(20, 0.1), SpectralRange(20, 400, 10), eCalibrationStandardZVGA),
            "SpectralColorValue::coordinates(): Bad spectral data: start=400, end=590" },
        { "71 samples every 5 nm",
            SpectralColorValue(QVector<double>(71, 0.1), SpectralRange(71, 380, 5), eCalibrationStandardZVGA),
            "SpectralColorValue::convertTo(): 71 samples from 380 nm every 5 nm do not fit 36 samples from 380 nm "
            "every 10 nm." },
        { "no samples", SpectralColorValue(), "SpectralColorValue::coordinates(): No spectral data." },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.value.convertTo(density)) << c.what;
        EXPECT_THAT(log.take(), ElementsAre(c.message)) << c.what;
    }
    EXPECT_THAT(toStd(density.coordinates()), ElementsAre(0, 0, 0));

    // 35 samples end at 720 nm: the last one stands in for 730 nm.
    SpectralColorValue short35(QVector<double>(35, 0.1), SpectralRange(35, 380, 10), eCalibrationStandardZVGA);
    // The samples end at 380 + 34 * 10 = 720 nm, one step short. Repeating the last 0.1 keeps the
    // spectrum flat, so the density is still 1.0.
    ASSERT_TRUE(short35.convertTo(density));
    EXPECT_NEAR(density.green(), 1.0, 0.001);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(SpectralConversionTest, XyzOfReflectiveAndEmissiveSpectra)
{
    // A perfect white under D50 and 2 degrees is the D50 white; 400..700 nm misses a little of the
    // observer's ends.
    for (int count : { 36, 31 }) {
        XYZColorValue xyz;
        ASSERT_TRUE(flat(1.0, count).convertTo(xyz, kZVMeasurementReflective)) << count;
        const double tolerance = count == 36 ? 0.05 : 0.15;
        EXPECT_NEAR(xyz.X(), 96.42, tolerance) << count;
        // Y keeps the tight tolerance for both layouts, because the eye's luminosity curve is
        // almost zero below 400 nm and above 700 nm.
        EXPECT_NEAR(xyz.Y(), 100.0, 0.01) << count;
        EXPECT_NEAR(xyz.Z(), 82.49, tolerance) << count;
    }

    // Emissive XYZ is absolute: twice the light is twice the tristimulus values.
    SpectralColorValue light = daylight(6500);
    // The lambda is called at once, which lets the doubled samples be built in a loop and still be
    // const.
    const QVector<double> doubled = [&] {
        QVector<double> samples = light.coordinates();
        for (double& sample : samples)
            sample *= 2.0;
        return samples;
    }();
    // A copy of the light keeps its range, so the samples are the one thing that differs between
    // the two conversions.
    SpectralColorValue brighter(light);
    brighter.ColorValue::setCoordinates(doubled);
    XYZColorValue once, twice;
    ASSERT_TRUE(light.convertTo(once, kZVMeasurementEmissive));
    ASSERT_TRUE(brighter.convertTo(twice, kZVMeasurementEmissive));
    // Without this check two zero results would pass the comparison below, since 0 is twice 0.
    EXPECT_GT(once.Y(), 0.0);
    EXPECT_NEAR(twice.Y(), 2.0 * once.Y(), 1e-9 * once.Y());

    // A 31-sample spectrum that starts at 380 nm is not the engine's 400 nm layout: it is fitted.
    SpectralColorValue shifted(QVector<double>(31, 1.0), SpectralRange(31, 380, 10), eCalibrationStandardZVGA);
    XYZColorValue xyz;
    // The count of 31 is right, but the samples end at 380 + 30 * 10 = 680 nm, several steps short
    // of 730 nm. The conversion is refused, unlike that of a spectrum with a single sample
    // missing.
    EXPECT_FALSE(shifted.convertTo(xyz, kZVMeasurementReflective));
    EXPECT_THAT(log.take(), ElementsAre("SpectralColorValue::coordinates(): Bad spectral data: start=380, end=680"));

    // The number at the end of the message is the engine's status, 20 for KL_WRONG_NUM_SPECTRALS.
    KLTestFailNextCall("ZVConvertSpectralToXyz", KL_WRONG_NUM_SPECTRALS);
    EXPECT_FALSE(flat(1.0).convertTo(xyz, kZVMeasurementReflective));
    EXPECT_THAT(log.take(), ElementsAre("SpectralColorValue::convertTo(): ZVConvertSpectralToXyz failed: 20"));
}

TEST_F(SpectralConversionTest, SrgbOfWhiteAndBlack)
{
    for (int count : { 36, 31 }) {
        RgbColorValue rgb;
        SpectralColorValue white = flat(1.0, count);
        ASSERT_TRUE(white.convertToSrgb(rgb)) << count;
        // Channels run from 0 to 255, and the tolerance is half a step of an 8-bit colour.
        EXPECT_NEAR(rgb.R(), 255.0, 0.5);
        EXPECT_NEAR(rgb.G(), 255.0, 0.5);
        EXPECT_NEAR(rgb.B(), 255.0, 0.5);
        SpectralColorValue black = flat(0.0, count);
        // Black is written over the white result, so zeros here prove that the conversion filled
        // the value again.
        ASSERT_TRUE(black.convertToSrgb(rgb));
        EXPECT_NEAR(rgb.R(), 0.0, 0.5);
        EXPECT_NEAR(rgb.G(), 0.0, 0.5);
        EXPECT_NEAR(rgb.B(), 0.0, 0.5);
    }
    EXPECT_THAT(log.texts(), IsEmpty());

    // Three different non-zero numbers make it visible if a failed conversion clears or reorders
    // the channels.
    RgbColorValue rgb(1, 2, 3);
    SpectralColorValue white = flat(1.0);
    KLTestFailNextCall("ZVConvertSpectralToSrgb", KL_FAILURE);
    EXPECT_FALSE(white.convertToSrgb(rgb));
    EXPECT_THAT(
        log.take(), ElementsAre("SpectralColorValue::convertTo(sRGB): ZVConvertSpectralToSrgb() failed. Error=1."));
    EXPECT_THAT(toStd(rgb.coordinates()), ElementsAre(1, 2, 3));
}

TEST_F(SpectralConversionTest, ScreenColoursByDisplayMethod)
{
    // A mid grey: every method shows a neutral colour.
    for (int method : { 0, 1, 2 }) {
        SpectralColorValue grey = flat(0.18);
        grey.displayRgbMethod = method;
        QColor shown;
        ASSERT_TRUE(grey.setDisplayRGB(0, shown)) << method;
        EXPECT_NEAR(shown.red(), shown.green(), 2) << method;
        EXPECT_NEAR(shown.blue(), shown.green(), 2) << method;
        // On the sRGB curve 18 % grey is 1.055 * 0.18^(1/2.4) - 0.055 = 0.46, about 118 of 255.
        // The wide band leaves the methods room to differ but rejects results near black or white.
        EXPECT_GT(shown.green(), 60) << method;
        EXPECT_LT(shown.green(), 200) << method;
    }

    SpectralColorValue unsupported = flat(0.18);
    unsupported.displayRgbMethod = 3;
    QColor shown(Qt::black);
    EXPECT_FALSE(unsupported.setDisplayRGB(0, shown));
    // An unsupported method fails but still writes the out colour, as opaque white. It started as
    // black, so the white must come from the call.
    EXPECT_EQ(shown.rgba(), 0xFFFFFFFFu);
    EXPECT_THAT(log.take(), ElementsAre("SpectralColorValue::setDisplayRGB(): unsupported method."));

    SpectralColorValue failing = flat(0.18);
    // Set back to black because the call above left white in it. Both engine failures below must
    // then leave it black.
    shown = Qt::black;
    KLTestFailNextCall("ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation", KL_FAILURE);
    EXPECT_FALSE(failing.convertToSRGB(shown));
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue::convertToSRGB(); Error calling "
                    "ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(). ErrorCode [1]"));
    // The display method decides which engine function is called, so the failure has to be
    // injected into another function than for the default method above.
    failing.displayRgbMethod = 1;
    KLTestFailNextCall("ZVConvertColorWithColorSpaceDefinition", KL_FAILURE);
    EXPECT_FALSE(failing.convertToSRGB(shown));
    EXPECT_THAT(log.take(), ElementsAre("spectral to sRGB convert failed."));
    EXPECT_EQ(shown, QColor(Qt::black));
}

TEST_F(SpectralConversionTest, LuxAndColourTemperatureOfLight)
{
    SpectralColorValue light = daylight(5000);
    double kelvin = 0.0;
    ASSERT_TRUE(light.colorTemperature(kelvin));
    // The light was made from a temperature, so the same number must come back within the
    // tolerance.
    EXPECT_NEAR(kelvin, 5000.0, 25.0);
    const double lux36 = light.lux();
    EXPECT_GT(lux36, 0.0);

    // The same light on 400..700 nm: nearly all of the illuminance is in there.
    SpectralColorValue light31;
    // This overload changes the layout and not the colour space. It drops the samples at 380, 390,
    // 710, 720 and 730 nm, five of the 36.
    ASSERT_TRUE(light.convertTo(light31, range31, eCalibrationStandardZVGA));
    EXPECT_NEAR(light31.lux(), lux36, 0.005 * lux36);
    ASSERT_TRUE(light31.colorTemperature(kelvin));
    // The tolerance is wider than for 36 samples, because the missing ends shift the computed
    // colour a little.
    EXPECT_NEAR(kelvin, 5000.0, 40.0);

    SpectralColorValue d65 = daylight(6504);
    ASSERT_TRUE(d65.colorTemperature(kelvin));
    EXPECT_NEAR(kelvin, 6504.0, 30.0);
    EXPECT_THAT(log.texts(), IsEmpty());

    KLTestFailNextCall("ZVGetLUXFromEmissiveSpectral31Or36", KL_FAILURE);
    // lux() has no separate way to report failure: it returns 0.0, and just the log tells that
    // apart from darkness.
    EXPECT_EQ(light.lux(), 0.0);
    EXPECT_THAT(log.take(), ElementsAre("SpectralColorValue::lux. Failed to convert spectral to LUX. ErrorCode [1]"));

    SpectralColorValue empty;
    // The start value shows that a failed call overwrites the out value here, whereas the Lab and
    // sRGB conversions above leave theirs alone.
    kelvin = 1234.0;
    EXPECT_FALSE(empty.colorTemperature(kelvin));
    EXPECT_EQ(kelvin, 0.0) << "what the engine gave";
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue::colorTemperature. Failed to convert spectral to colorTemperature. ErrorCode "
                    "[68]"));
}

TEST_F(SpectralConversionTest, DisplayLabRelativeToTheWhite)
{
    SpectralColorValue white = daylight(6500);
    XYZColorValue whiteXyz;
    // The reference has to be converted as emissive, like the samples measured against it. Lab
    // depends on the ratio of the two, so their scales must match.
    ASSERT_TRUE(white.convertTo(whiteXyz, kZVMeasurementEmissive));

    // The white itself is L* 100, neutral; half of it is L* 76.07.
    LabColorValue lab;
    // An empty matrix is accepted and means that no adaptation matrix is supplied.
    QVector<double> noMatrix;
    ASSERT_TRUE(white.convertToD50(lab, whiteXyz, noMatrix));
    EXPECT_NEAR(lab.L(), 100.0, 0.01);
    EXPECT_NEAR(lab.a(), 0.0, 0.05);
    EXPECT_NEAR(lab.b(), 0.0, 0.05);
    QVector<double> half = white.coordinates();
    for (double& sample : half)
        sample *= 0.5;
    SpectralColorValue grey(white);
    grey.ColorValue::setCoordinates(half);
    ASSERT_TRUE(grey.convertToD50(lab, whiteXyz, noMatrix));
    // Halving the samples halves X, Y and Z, so L* is 116 * cbrt(0.5) - 16 = 116 * 0.7937 - 16 =
    // 76.07, and the colour stays neutral.
    EXPECT_NEAR(lab.L(), 76.07, 0.01);
    EXPECT_THAT(log.texts(), IsEmpty());

    // Another count is reported and still converted.
    SpectralColorValue odd(QVector<double>(32, 0.01), SpectralRange(32, 380, 10), eCalibrationStandardZVGA);
    // The return value is true despite the message, so a caller learns of the unusual count from
    // the log alone.
    EXPECT_TRUE(odd.convertToD50(lab, whiteXyz, noMatrix));
    EXPECT_THAT(log.take(),
        ElementsAre("This spectral has 32 coordinates. Conversion to Lab D50 is only supported for emissive spectrals "
                    "of 31 or 36 coordinates."));

    // A matrix that is not empty must have 3 * 3 = 9 elements. With 8 the conversion is refused.
    QVector<double> shortMatrix(8, 1.0);
    EXPECT_FALSE(white.convertToD50(lab, whiteXyz, shortMatrix));
    EXPECT_THAT(
        log.take(), ElementsAre("SpectralColorValue::convertToD50(): Expected 9 adaptation matrix elements, got 8."));
}

} // namespace
