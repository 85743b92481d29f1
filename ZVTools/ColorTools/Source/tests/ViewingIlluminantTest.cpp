// Viewing illuminants: what each kind reports and the curve the engine computes for it. The
// oracles are physical: every curve is 100 at 560 nm, and a daylight curve has its own CCT.
#include <gmock/gmock.h>

#include <cmath>

#include "ColorToolsTestSupport.h"
#include "SpectralColorValue.h"
#include "ViewingIlluminant.h"

using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using ViewingIlluminantTest = ColorToolsTest;

// Shared check for a curve on the default grid: 380 to 730 nm in steps of 10 makes (730 - 380) /
// 10 + 1 = 36 samples, and sample 18 sits at 380 + 18 * 10 = 560 nm.
void expectDefaultCurve(const SpectralColorValue& curve)
{
    // Fatal because at(18) below needs a full list. It leaves only this helper, so the calling
    // test carries on with its next check.
    ASSERT_EQ(curve.coordinates().size(), 36);
    EXPECT_EQ(curve.spectralRange().count, 36);
    EXPECT_EQ(curve.spectralRange().first, 380.0);
    EXPECT_EQ(curve.spectralRange().interval, 10.0);
    EXPECT_EQ(curve.spectralRange().last, 730.0);
    // 560 nm is sample 18 of 380..730.
    EXPECT_NEAR(curve.coordinates().at(18), 100.0, 1e-6);
}

TEST_F(ViewingIlluminantTest, StandardIlluminantsAreNamedAndCarryTheirCurve)
{
    struct Case {
        ZVIlluminantType type;
        const char* name;
    };
    const Case cases[] = {
        { kZVIlluminantD50, "CIE Illuminant D50" },
        { kZVIlluminantD65, "CIE Illuminant D65" },
        { kZVIlluminantA, "CIE Illuminant A" },
        { kZVIlluminantF11, "CIE Illuminant F11" },
    };
    for (const Case& c : cases) {
        // Failures inside expectDefaultCurve report the helper's own lines, so the trace is what
        // tells which illuminant was at fault.
        SCOPED_TRACE(c.name);
        const ViewingIlluminant illuminant(c.type);
        // Type is 0 for a standard illuminant, 1 for daylight, 2 for a given spectrum and -1 for
        // an undefined one. The fields that do not apply to a type read -1.
        EXPECT_EQ(illuminant.type(), 0);
        EXPECT_EQ(illuminant.standardIlluminant(), c.type);
        EXPECT_EQ(illuminant.colorTemperature(), -1.0);
        EXPECT_EQ(illuminant.name(), c.name);
        expectDefaultCurve(illuminant.spectralCurve);
    }
    // Illuminant A rises steadily towards the red; D65 does not.
    const QVector<double> a = ViewingIlluminant(kZVIlluminantA).spectralCurve.coordinates();
    // The last sample is 730 nm and sample 18 is 100, so A has to end above about 200.
    EXPECT_GT(a.last(), 2.0 * a.at(18));
    const QVector<double> d65 = ViewingIlluminant(kZVIlluminantD65).spectralCurve.coordinates();
    EXPECT_LT(d65.last(), a.last());
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ViewingIlluminantTest, DaylightHasItsTemperatureAndNoName)
{
    for (const double kelvin : { 5000.0, 6500.0, 9300.0 }) {
        SCOPED_TRACE(kelvin);
        // A double argument asks for daylight of that temperature; the standard illuminants come
        // from the illuminant code instead.
        ViewingIlluminant daylight(kelvin);
        EXPECT_EQ(daylight.type(), 1);
        EXPECT_EQ(daylight.standardIlluminant(), -1);
        EXPECT_EQ(daylight.colorTemperature(), kelvin);
        EXPECT_TRUE(daylight.name().isEmpty());
        expectDefaultCurve(daylight.spectralCurve);
        // The tolerance below is one percent: 50 K at 5000 K, 93 K at 9300 K. The fatal check
        // keeps a failed computation from being compared as 0 K.
        double cct = 0.0;
        ASSERT_TRUE(daylight.spectralCurve.colorTemperature(cct));
        // Daylight lies slightly off the Planckian locus, so its CCT is close, not equal.
        EXPECT_NEAR(cct, kelvin, 0.01 * kelvin);
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ViewingIlluminantTest, ASpectralIlluminantKeepsItsCurveAsGiven)
{
    // 31 samples from 400 to 700 nm with values 0.20 to 0.50, chosen off the default grid and
    // scale: at 560 nm, sample 16, the value is 0.36 and not 100.
    QVector<double> samples;
    for (int i = 0; i < 31; ++i)
        samples << 0.2 + 0.01 * i;
    const SpectralColorValue given(samples, SpectralRange(31, 400.0, 10.0), eCalibrationStandardZVGA);
    ViewingIlluminant illuminant(given);
    EXPECT_EQ(illuminant.type(), 2);
    EXPECT_EQ(illuminant.standardIlluminant(), -1);
    EXPECT_EQ(illuminant.colorTemperature(), -1.0);
    EXPECT_TRUE(illuminant.name().isEmpty());
    // Exact equality shows that the curve is neither resampled to 36 points nor scaled to 100 at
    // 560 nm.
    EXPECT_EQ(illuminant.spectralCurve.coordinates(), samples);
    EXPECT_EQ(illuminant.spectralCurve.spectralRange().count, 31);
    EXPECT_EQ(illuminant.spectralCurve.spectralRange().first, 400.0);
    EXPECT_EQ(illuminant.spectralCurve.calibrationStandard(), eCalibrationStandardZVGA);

    illuminant.setName(QStringLiteral("Booth"));
    EXPECT_EQ(illuminant.name(), "Booth");
    EXPECT_EQ(illuminant.spectralCurve.coordinates(), samples);

    // Copies travel with the curve.
    const ViewingIlluminant copy = illuminant;
    EXPECT_EQ(copy.name(), "Booth");
    EXPECT_EQ(copy.spectralCurve.coordinates(), samples);
}

TEST_F(ViewingIlluminantTest, UndefinedAndUnknownIlluminants)
{
    const ViewingIlluminant undefined;
    EXPECT_EQ(undefined.type(), -1);
    EXPECT_EQ(undefined.standardIlluminant(), -1);
    EXPECT_EQ(undefined.colorTemperature(), -1.0);
    EXPECT_TRUE(undefined.name().isEmpty());
    EXPECT_FALSE(undefined.spectralCurve.hasCoordinates());

    // The engine knows no illuminant 8: the name says so and the curve stays empty, unlogged.
    const ViewingIlluminant unknown(8);
    EXPECT_EQ(unknown.type(), 0);
    EXPECT_EQ(unknown.standardIlluminant(), 8);
    EXPECT_EQ(unknown.name(), "Unknown");
    EXPECT_FALSE(unknown.spectralCurve.hasCoordinates());
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ViewingIlluminantTest, AnEngineFailureLeavesTheCurveEmpty)
{
    struct Case {
        const char* function;
        bool daylight;
    };
    // The first two cases fail the creation of the illuminant, one for each constructor. The curve
    // computation is listed twice because both constructors go through it.
    const Case cases[] = {
        { "ZVIlluminantCreateForStandard", false },
        { "ZVIlluminantCreateForDaylight", true },
        { "ZVComputeIlluminantCurve", false },
        { "ZVComputeIlluminantCurve", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // Has to be set before the object exists, since the curve is already computed during
        // construction.
        KLTestFailNextCall(c.function, KL_FAILURE);
        const ViewingIlluminant illuminant
            = c.daylight ? ViewingIlluminant(5000.0) : ViewingIlluminant(kZVIlluminantD65);
        // The type comes from the constructor used and not from the engine's success, so an empty
        // curve is the sign of failure here.
        EXPECT_EQ(illuminant.type(), c.daylight ? 1 : 0);
        EXPECT_FALSE(illuminant.spectralCurve.hasCoordinates());
        // Keeps a failure that was set but not used up from reaching the next case.
        KLTestClearFailures();
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

} // namespace
