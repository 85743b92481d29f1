// Lab under a viewing lighting with chromatic adaptation, from XYZ, from spectral samples and
// from measured colours. The oracle: the white of the lighting (a perfect reflector seen under
// it) adapted to D50 is L* 100 with no colour, whatever the light and the method.
#include <gmock/gmock.h>

#include <cmath>

#include "Kaleon/KLColorSpace.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "MeasuredColorTestSupport.h"
#include "MeasuredColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using LightingConversionTest = MeasuredColorTestBase;

// Only the illuminant is set; the other settings of the lighting keep their defaults.
LightingInfo lightingOf(const ViewingIlluminant& illuminant)
{
    LightingInfo lighting;
    lighting.viewIlluminant = illuminant;
    return lighting;
}

// The white (Y = 100) of a light under the 2 degree observer.
XYZColorValue whiteOf(_ZVIlluminant* illuminant)
{
    // The engine illuminant passes into the ownership of this function, which releases it once the
    // white is computed. Callers therefore hand over a fresh one and must not use it afterwards.
    KLStatus status = -1;
    double xyz[3] = {};
    ZVComputeIlluminantXYZ(illuminant, kZVObserver2Degree, xyz, &status);
    EXPECT_EQ(status, KL_SUCCESS);
    ZVIlluminantRelease(illuminant);
    return XYZColorValue(xyz[0], xyz[1], xyz[2]);
}

XYZColorValue standardWhite(ZVIlluminantType type)
{
    KLStatus status = -1;
    return whiteOf(ZVIlluminantCreateForStandard(type, &status));
}

XYZColorValue daylightWhite(double kelvin)
{
    KLStatus status = -1;
    return whiteOf(ZVIlluminantCreateForDaylight(kelvin, &status));
}

// The lights to judge under, with the white each gives.
struct Light {
    // white must belong to illuminant: the tests expect this XYZ to turn into a neutral colour
    // under exactly this light. A white from another light would leave a colour cast.
    const char* label;
    ViewingIlluminant illuminant;
    XYZColorValue white;
};

// Covers three kinds of illuminant: standard, daylight by temperature and measured curve. The list
// is built anew on each call, and a range-for over the returned vector keeps it alive until the
// loop ends.
std::vector<Light> lights()
{
    ViewingIlluminant measured(ViewingIlluminant(kZVIlluminantD65).spectralCurve);
    measured.setName(QStringLiteral("Booth"));
    return {
        { "A", ViewingIlluminant(kZVIlluminantA), standardWhite(kZVIlluminantA) },
        { "F11", ViewingIlluminant(kZVIlluminantF11), standardWhite(kZVIlluminantF11) },
        { "daylight 5000 K", ViewingIlluminant(5000.0), daylightWhite(5000.0) },
        // The curve of D65 given as a measured spectrum is the same light as D65.
        { "measured D65", measured, standardWhite(kZVIlluminantD65) },
    };
}

// The four methods that adapt. The values -1 and 4, used further down for XYZ, lie outside this
// list and mean no adaptation.
const ChromaticAdaptationType methods[] = { ChromaticAdaptationBradford, ChromaticAdaptationCIECAT02,
    ChromaticAdaptationSharp, ChromaticAdaptationCMCCAT2000 };

void expectNeutralWhite(const LabColorValue& lab)
{
    EXPECT_NEAR(lab.L(), 100.0, 0.01);
    EXPECT_NEAR(lab.a(), 0.0, 0.05);
    EXPECT_NEAR(lab.b(), 0.0, 0.05);
    EXPECT_EQ(lab.illuminant(), kZVIlluminantD50);
    EXPECT_EQ(lab.observer(), kZVObserver2Degree);
}

TEST_F(LightingConversionTest, TheWhiteOfTheLightIsNeutralAfterAdaptationFromXyz)
{
    for (Light& light : lights()) {
        LightingInfo lighting = lightingOf(light.illuminant);
        for (const ChromaticAdaptationType method : methods) {
            SCOPED_TRACE(testing::Message() << light.label << ", method " << method);
            LabColorValue lab;
            ASSERT_TRUE(light.white.convertTo(lab, lighting, method));
            expectNeutralWhite(lab);
        }
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(LightingConversionTest, APerfectReflectorIsNeutralAfterAdaptationFromSpectra)
{
    // 36 samples from 380 nm as given, 31 from 400 nm fitted to them first.
    const SpectralColorValue reflectors[] = {
        SpectralColorValue(QVector<double>(36, 1.0), eCalibrationStandardZVGA),
        SpectralColorValue(QVector<double>(31, 1.0), SpectralRange(31, 400.0, 10.0), eCalibrationStandardZVGA),
    };
    // Both reflect everything, so both must give the same white. The second spans 400 to 700 nm
    // (31 samples, 10 nm apart), so the fit has to supply samples from 380 nm on; anything but 1.0
    // there would tint the result.
    for (const SpectralColorValue& reflector : reflectors) {
        for (const Light& light : lights()) {
            const LightingInfo lighting = lightingOf(light.illuminant);
            for (const ChromaticAdaptationType method : methods) {
                SCOPED_TRACE(testing::Message()
                    << reflector.coordinates().size() << " samples, " << light.label << ", method " << method);
                LabColorValue lab;
                ASSERT_TRUE(reflector.convertTo(lab, lighting, method));
                expectNeutralWhite(lab);
            }
        }
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(LightingConversionTest, GreysKeepTheirLightnessUnderEveryLight)
{
    // 20 % reflectance is L* 51.84 whatever the light, once adapted.
    const SpectralColorValue grey(QVector<double>(36, 0.2), eCalibrationStandardZVGA);
    for (Light& light : lights()) {
        SCOPED_TRACE(light.label);
        LightingInfo lighting = lightingOf(light.illuminant);
        LabColorValue fromSpectrum;
        ASSERT_TRUE(grey.convertTo(fromSpectrum, lighting, ChromaticAdaptationCIECAT02));
        // With Y at 0.2 of the white, L* = 116 * cbrt(0.2) - 16 = 116 * 0.5848 - 16 = 51.84. The
        // light drops out because only the ratio to its white counts.
        EXPECT_NEAR(fromSpectrum.L(), 51.84, 0.05);
        // Scaling all three components of the white by 0.2 gives the grey under this light: the
        // chromaticity stays that of the white, so a and b must be 0 after adaptation.
        XYZColorValue xyz(0.2 * light.white.X(), 0.2 * light.white.Y(), 0.2 * light.white.Z());
        LabColorValue fromXyz;
        ASSERT_TRUE(xyz.convertTo(fromXyz, lighting, ChromaticAdaptationCIECAT02));
        EXPECT_NEAR(fromXyz.L(), 51.84, 0.05);
        EXPECT_NEAR(fromXyz.a(), 0.0, 0.05);
        EXPECT_NEAR(fromXyz.b(), 0.0, 0.05);
    }
}

TEST_F(LightingConversionTest, WithoutAdaptationTheLightShows)
{
    // A spectrum without a method is Lab relative to the light's own white: not what Bradford
    // gives, so no method is chosen in its place.
    const LightingInfo tungsten = lightingOf(ViewingIlluminant(kZVIlluminantA));
    // Reflectance climbs from 0.1 to 0.1 + 0.02 * 35 = 0.8 toward long wavelengths. A flat
    // spectrum would be no use here, as it comes out neutral with and without adaptation and the
    // two results could not be told apart.
    QVector<double> ramp;
    for (int i = 0; i < 36; ++i)
        ramp << 0.1 + 0.02 * i;
    const SpectralColorValue reddish(ramp, eCalibrationStandardZVGA);
    LabColorValue unadapted;
    LabColorValue bradford;
    ASSERT_TRUE(reddish.convertTo(unadapted, tungsten, ChromaticAdaptationUnknown));
    ASSERT_TRUE(reddish.convertTo(bradford, tungsten, ChromaticAdaptationBradford));
    EXPECT_GT(unadapted.deltaE(DeltaE1976, &bradford), 0.5);

    // XYZ without a method (or with one out of the list) goes straight to Lab D50, whatever
    // the light.
    XYZColorValue d50White(96.42, 100.0, 82.49);
    // Two lights far apart in colour, 9300 K and illuminant A. If the light had an influence, the
    // two results would differ, and the D50 white would not stay neutral under A.
    LightingInfo daylight = lightingOf(ViewingIlluminant(9300.0));
    LightingInfo a = lightingOf(ViewingIlluminant(kZVIlluminantA));
    for (const int method : { -1, 4 }) {
        SCOPED_TRACE(method);
        LabColorValue underDaylight;
        LabColorValue underA;
        ASSERT_TRUE(d50White.convertTo(underDaylight, daylight, ChromaticAdaptationType(method)));
        ASSERT_TRUE(d50White.convertTo(underA, a, ChromaticAdaptationType(method)));
        EXPECT_NEAR(underA.L(), 100.0, 0.01);
        EXPECT_NEAR(underA.a(), 0.0, 0.05);
        EXPECT_NEAR(underA.b(), 0.0, 0.05);
        EXPECT_EQ(underDaylight.coordinates(), underA.coordinates());
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

// Each failing step: its message and false, the Lab value untouched.
struct Failure {
    // kind chooses the lighting through lightingOfKind(). function is the engine call made to
    // fail; null means that nothing is armed and the undefined lighting is the failure itself. The
    // two texts are the single log entry expected from XYZ and from the spectrum.
    int kind;
    const char* function;
    KLStatus status;
    const char* xyzText;
    const char* spectralText;
};

// Kinds 0, 1 and 2 lead the conversion to ZVIlluminantCreateForStandard,
// ZVIlluminantCreateForDaylight and ZVIlluminantCreateForCustom in turn. A row that fails one of
// these calls needs the matching kind; with another kind the armed failure would not be met and
// the conversion would succeed.
LightingInfo lightingOfKind(int kind)
{
    switch (kind) {
    case 0:
        return lightingOf(ViewingIlluminant(kZVIlluminantD65));
    case 1:
        return lightingOf(ViewingIlluminant(6500.0));
    case 2:
        return lightingOf(ViewingIlluminant(ViewingIlluminant(kZVIlluminantD65).spectralCurve));
    default:
        return LightingInfo();
    }
}

TEST_F(LightingConversionTest, EveryFailingStepIsReported)
{
    const Failure failures[] = {
        { 0, "ZVCreateD502degLabColorSpaceDefinition", KL_FAILURE,
            "XYZColorValue::convertTo(): ZVCreateD502degLabColorSpaceDefinition() failed.",
            "SpectralColorValue::convertTo(): ZVCreateD502degLabColorSpaceDefinition() failed." },
        { 0, "ZVIlluminantCreateForStandard", KL_FAILURE,
            "XYZColorValue::convertTo(): ZVIlluminantCreateForStandard() failed",
            "SpectralColorValue::convertTo(): ZVIlluminantCreateForStandard() failed" },
        { 1, "ZVIlluminantCreateForDaylight", KL_FAILURE,
            "XYZColorValue::convertTo(): ZVIlluminantCreateForDaylight() failed",
            "SpectralColorValue::convertTo(): ZVIlluminantCreateForDaylight() failed" },
        { 2, "ZVIlluminantCreateForCustom", KL_FAILURE,
            "XYZColorValue::convertTo(): ZVIlluminantCreateForCustom() failed",
            "SpectralColorValue::convertTo(): ZVIlluminantCreateForCustom() failed" },
        { 2, "ZVIlluminantSetName", KL_INVALID_HANDLE, "", "" },
        { -1, nullptr, KL_SUCCESS, "Unknown illuminant type", "Unknown illuminant type" },
        { 0, "ZVSetColorSpaceDefinitionObserverCurve", KL_FAILURE,
            "XYZColorValue::convertTo(): ZVSetColorSpaceDefinitionObserverCurve() failed.",
            "SpectralColorValue::convertTo(): ZVSetColorSpaceDefinitionObserverCurve() failed." },
        { 0, "ZVColorCreate", KL_MEM_ALLOC_ERROR, "XYZColorValue::convertTo(): ZVColorCreate() failed.",
            "SpectralColorValue::convertTo(): ZVColorCreate() failed." },
        { 1, "ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation", KL_FAILURE,
            "XYZColorValue::convertTo(): ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation() failed.",
            "SpectralColorValue::convertTo(): ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation() "
            "failed." },
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.function ? f.function : "undefined lighting");
        // Lighting and colours are built before a failure is armed, so it strikes inside
        // convertTo() and not in their set-up. The log is emptied after the set-up for the same
        // reason.
        LightingInfo lighting = lightingOfKind(f.kind);
        XYZColorValue xyz(50.0, 50.0, 50.0);
        const SpectralColorValue spectrum(QVector<double>(36, 0.5), eCalibrationStandardZVGA);
        LabColorValue lab(1.0, 2.0, 3.0, kZVIlluminantD50, kZVObserver2Degree);
        log.take();

        if (f.function)
            KLTestFailNextCall(f.function, f.status);
        EXPECT_FALSE(xyz.convertTo(lab, lighting, ChromaticAdaptationBradford));
        // Exactly one message is expected. For ZVIlluminantSetName its text is empty, which is not
        // the same as an empty log.
        EXPECT_THAT(log.take(), ElementsAre(f.xyzText));
        // Drops a failure that was not used up, so it cannot spill into the next conversion. The
        // spectral conversion below arms its own.
        KLTestClearFailures();

        if (f.function)
            KLTestFailNextCall(f.function, f.status);
        EXPECT_FALSE(spectrum.convertTo(lab, lighting, ChromaticAdaptationBradford));
        EXPECT_THAT(log.take(), ElementsAre(f.spectralText));
        KLTestClearFailures();

        EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(1.0, 2.0, 3.0));
    }

    // The unadapted path of XYZ has its own message.
    XYZColorValue xyz(50.0, 50.0, 50.0);
    LightingInfo lighting = lightingOfKind(0);
    LabColorValue lab;
    log.take();
    // ChromaticAdaptationUnknown leads to a different engine call from the adapting methods, so
    // that call needs a failure of its own.
    KLTestFailNextCall("ZVConvertColorWithColorSpaceDefinition", KL_FAILURE);
    EXPECT_FALSE(xyz.convertTo(lab, lighting, ChromaticAdaptationUnknown));
    EXPECT_THAT(
        log.take(), ElementsAre("XYZColorValue::convertTo(): ZVConvertColorsWithColorSpaceDefinition() failed."));
}

TEST_F(LightingConversionTest, SpectraThatDoNotCoverTheDefaultRangeAreRefused)
{
    // 20 samples from 500 nm reach neither 400 nor 700 nm: nothing can stand for the rest.
    const SpectralColorValue partial(
        QVector<double>(20, 0.5), SpectralRange(20, 500.0, 10.0), eCalibrationStandardZVGA);
    const LightingInfo lighting = lightingOfKind(0);
    LabColorValue lab(1.0, 2.0, 3.0, kZVIlluminantD50, kZVObserver2Degree);
    EXPECT_FALSE(partial.convertTo(lab, lighting, ChromaticAdaptationBradford));
    // The end is the wavelength of the last sample: 500 + 19 * 10 = 690.
    EXPECT_THAT(log.texts(), ElementsAre("SpectralColorValue::coordinates(): Bad spectral data: start=500, end=690"));
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(1.0, 2.0, 3.0));
}

TEST_F(LightingConversionTest, MeasuredColoursUseXyzThenTheSpectrumThenTheirLab)
{
    LightingInfo lighting = lightingOf(ViewingIlluminant(kZVIlluminantA));
    const XYZColorValue white = standardWhite(kZVIlluminantA);
    LabColorValue out;

    MeasuredColorValue none(eIlluminationM0, nullptr);
    EXPECT_FALSE(none.convertToCustomLab(out, lighting, ChromaticAdaptationBradford));

    // Any Lab value is taken, whatever its illuminant.
    MeasuredColorValue labOnly(eIlluminationM0, nullptr);
    // The measured colour takes over the values given to it; nothing here deletes them. Two Lab
    // values are present and the first one added is returned as it is: the lighting and the method
    // do not change 50, 1, 2.
    labOnly.addColorValue(new LabColorValue(50, 1, 2, kZVIlluminantD65, kZVObserver10Degree));
    labOnly.addColorValue(new LabColorValue(40, 3, 4, kZVIlluminantD50, kZVObserver2Degree));
    ASSERT_TRUE(labOnly.convertToCustomLab(out, lighting, ChromaticAdaptationBradford));
    EXPECT_THAT(toStd(out.coordinates()), ElementsAre(50, 1, 2));

    // A spectrum wins over Lab: a 20 % grey.
    MeasuredColorValue measured(eIlluminationM0, nullptr);
    measured.addColorValue(new LabColorValue(40, 3, 4, kZVIlluminantD50, kZVObserver2Degree));
    measured.addColorValue(new SpectralColorValue(QVector<double>(36, 0.2), eCalibrationStandardZVGA));
    // The Lab value was added first, yet the spectrum is used, so the kind of value decides and
    // not the order of adding.
    ASSERT_TRUE(measured.convertToCustomLab(out, lighting, ChromaticAdaptationBradford));
    EXPECT_NEAR(out.L(), 51.84, 0.05);

    // XYZ wins over both: the white of A; when it fails the spectrum is used.
    measured.addColorValue(new XYZColorValue(white));
    ASSERT_TRUE(measured.convertToCustomLab(out, lighting, ChromaticAdaptationBradford));
    EXPECT_NEAR(out.L(), 100.0, 0.01);
    EXPECT_THAT(log.take(), IsEmpty());
    // One failure is armed and the XYZ attempt uses it up, so the spectrum after it succeeds. The
    // call returns true, but the message of the failed attempt stays in the log. out held L* 100
    // before, so 51.84 proves that it was written anew.
    KLTestFailNextCall("ZVColorCreate", KL_MEM_ALLOC_ERROR);
    ASSERT_TRUE(measured.convertToCustomLab(out, lighting, ChromaticAdaptationBradford));
    EXPECT_NEAR(out.L(), 51.84, 0.05);
    EXPECT_THAT(log.take(), ElementsAre("XYZColorValue::convertTo(): ZVColorCreate() failed."));
}

} // namespace
