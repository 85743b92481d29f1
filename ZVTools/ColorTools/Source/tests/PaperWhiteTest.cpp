// The paper-white patch of a chart, densities per illumination mode, and the engine's
// measurement type of each mode; also the first measured value holding a colour space.
#include <gmock/gmock.h>

#include <QList>

#include <vector>

#include "CmykColorValue.h"
#include "ColorToolsTestSupport.h"
#include "DensityColorValue.h"
#include "ExtraInkColorValues.h"
#include "FirstMeasuredValue.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "PaperWhite.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "Utilities.h"
#include "XYZColorValue.h"

using ::testing::IsEmpty;
using namespace ZVCT;

namespace {
using PaperWhiteTest = ColorToolsTest;

// Gives all 36 samples the same reflectance, so of two such spectra the one with the higher level
// is the brighter. The returned value belongs to nobody yet; the callers hand it straight to
// addMeasuredColor, and the patch keeps it from there.
SpectralColorValue* flat(double level)
{
    return new SpectralColorValue(QVector<double>(36, level), eCalibrationStandardZVGA);
}

// A patch numbered number with an optional target and, when level is above 0, a flat spectrum
// measured in M1.
Patch patch(int number, ColorValue* target, double level = 0.0)
{
    Patch made;
    made.setPatchNumber(number);
    if (target)
        made.addTargetColor(target);
    // A level of 0 means "not measured" here, not black, so the table below can hold patches
    // without a spectrum just by leaving the level out.
    if (level > 0.0)
        made.addMeasuredColor(eIlluminationM1, flat(level));
    return made;
}

ColorValue* cmyk(double c, double m, double y, double k)
{
    return new CmykColorValue(QVector<double> { c, m, y, k });
}

// The number of the patch found, -2 for nothing found (the out patch then keeps -7).
int found(const QList<Patch>& patches)
{
    Patch out;
    // The starting number separates two ways of failing: -7 still there gives -2, a changed number
    // gives -99, and neither occurs as a patch number in these tests. An empty list must not be
    // passed, because the search then resets the number to -1 and the result would be -99.
    out.setPatchNumber(-7);
    return Utilities::findPaperWhitePatch(out, patches) ? out.patchNumber() : (out.patchNumber() == -7 ? -2 : -99);
}
} // namespace

TEST_F(PaperWhiteTest, PaperTargetComesFirstThenTheBrightestMeasurement)
{
    struct Case {
        const char* name;
        QList<Patch> patches;
        int expected;
    };
    // The search makes two passes: first the earliest patch whose target is bare paper, then, if
    // there is none, the patch with the brightest spectrum. In the first case patches 1 and 2 are
    // both without ink, and 1 wins by order although 2 (0.4) and 3 (0.95) are brighter. In the
    // second, 2e-9 is over the ink limit and 1e-9 is still within it. Where the first patch has no
    // target, the inkless patch 1 at 0.3 loses to patch 2 at 0.6.
    const std::vector<Case> cases {
        { "no ink wins over a brighter measurement",
            { patch(0, cmyk(10, 0, 0, 0), 0.5), patch(1, cmyk(0, 0, 0, 0), 0.3), patch(2, cmyk(0, 0, 0, 0), 0.4),
                patch(3, cmyk(5, 0, 0, 0), 0.95) },
            1 },
        { "traces of ink up to 1e-9 are paper",
            { patch(0, cmyk(2e-9, 0, 0, 0), 0.9), patch(1, cmyk(1e-9, 0, 0, 1e-9), 0.3) }, 1 },
        { "extra-ink targets count as CMYK",
            { patch(0, new FiveColorValue(QVector<double> { 0, 0, 0, 0, 3 }), 0.9),
                patch(1, new SixColorValue(QVector<double>(6, 0.0)), 0.3) },
            1 },
        { "an RGB target must be full white in every channel",
            { patch(0, new RgbColorValue(255, 255, 254.99), 0.9), patch(1, new RgbColorValue(255, 255, 255), 0.3) },
            1 },
        { "a Lab target is never paper: the brightest measurement",
            { patch(0, new LabColorValue(100, 0, 0, kZVIlluminantD50, kZVObserver2Degree), 0.5),
                patch(1, new LabColorValue(90, 0, 0, kZVIlluminantD50, kZVObserver2Degree), 0.7) },
            1 },
        { "a first patch without a target skips the target pass",
            { patch(0, nullptr, 0.4), patch(1, cmyk(0, 0, 0, 0), 0.3), patch(2, cmyk(50, 0, 0, 0), 0.6) }, 2 },
        { "equally bright patches keep the earlier one",
            { patch(0, cmyk(50, 0, 0, 0), 0.2), patch(1, cmyk(40, 0, 0, 0), 0.8), patch(2, cmyk(30, 0, 0, 0), 0.8) },
            1 },
        { "patches without a spectrum are passed over",
            { patch(0, cmyk(50, 0, 0, 0)), patch(1, cmyk(40, 0, 0, 0), 0.1) }, 1 },
        { "no paper target and no spectrum", { patch(0, cmyk(50, 0, 0, 0)), patch(1, nullptr) }, -2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.patches), c.expected) << c.name;
}

TEST_F(PaperWhiteTest, FoundPatchIsADeepCopyAndAnEmptyListResetsTheOutPatch)
{
    const QList<Patch> patches { patch(4, cmyk(20, 0, 0, 0), 0.3), patch(5, cmyk(0, 0, 0, 0), 0.2) };
    // The out patch starts with its own number, target and measurement, so anything left over from
    // it would show after the search.
    Patch out = patch(9, cmyk(1, 1, 1, 1), 0.5);
    ASSERT_TRUE(Utilities::findPaperWhitePatch(out, patches));
    EXPECT_EQ(out.patchNumber(), 5);
    ASSERT_EQ(out.targetColors().size(), 1);
    EXPECT_NE(out.targetColors().at(0), patches.at(1).targetColors().at(0));
    // The copied target has to name the out patch as its parent; a pointer into the list would
    // dangle once the list is gone.
    EXPECT_EQ(out.targetColors().at(0)->parentPatch(), &out);

    // An empty list clears the out patch to the default number -1, whereas a filled list without a
    // match leaves it as it was, which is what the -2 case of the table above relies on.
    EXPECT_FALSE(Utilities::findPaperWhitePatch(out, {}));
    EXPECT_EQ(out.patchNumber(), -1);
    EXPECT_THAT(out.targetColors(), IsEmpty());
    EXPECT_THAT(out.measuredColors(), IsEmpty());
}

TEST_F(PaperWhiteTest, BrightnessPassUsesTheFirstMeasuredValueWithASpectrum)
{
    // M0 holds only XYZ; the M2 spectrum is the one that counts.
    Patch dark = patch(0, nullptr);
    dark.addMeasuredColor(eIlluminationM0, new XYZColorValue(96, 100, 82));
    dark.addMeasuredColor(eIlluminationM2, flat(0.3));
    Patch light = patch(1, nullptr, 0.6);

    MeasuredColorValue* measured = nullptr;
    ASSERT_TRUE(firstColorValueInSpaces(dark, { kZVColorSpaceSpectral }, &measured));
    EXPECT_EQ(measured->measurementCondition(), eIlluminationM2);
    // The spaces are alternatives: M0 has no Lab, but its XYZ is enough to be chosen.
    ASSERT_TRUE(firstColorValueInSpaces(dark, { kZVColorSpaceLab, kZVColorSpaceXYZ }, &measured));
    EXPECT_EQ(measured->measurementCondition(), eIlluminationM0);
    // On failure the out pointer must keep its value, so it starts at a real object whose address
    // can be compared afterwards.
    MeasuredColorValue sentinel;
    MeasuredColorValue* untouched = &sentinel;
    EXPECT_FALSE(firstColorValueInSpaces(dark, { kZVColorSpaceRGB }, &untouched));
    EXPECT_EQ(untouched, &sentinel);
    // A caller that only wants the yes or no may pass null for the measured value.
    EXPECT_TRUE(firstColorValueInSpaces(light, { kZVColorSpaceSpectral }, nullptr));

    // The bright XYZ of the dark patch does not count, in either order.
    EXPECT_EQ(found({ dark, light }), 1);
    // Only the spectra are compared, 0.3 in M2 against 0.6 in M1, so the light patch wins although
    // the other holds an XYZ with Y = 100.
    EXPECT_EQ(found({ light, dark }), 1);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PaperWhiteTest, DensityOfTheSpectrumOfAMode)
{
    Patch measured = patch(0, nullptr);
    measured.addMeasuredColor(eIlluminationM0, flat(0.1));
    measured.addMeasuredColor(eIlluminationM2, new XYZColorValue(20, 21, 22));

    DensityColorValue density(kZVColorSpaceDensityStatusT);
    ASSERT_TRUE(Utilities::lookupDensity(measured, eIlluminationM0, density));
    // Converting the same spectrum without a patch gives the reference; the look-up must match it
    // exactly, not just closely.
    const SpectralColorValue spectrum(QVector<double>(36, 0.1), eCalibrationStandardZVGA);
    DensityColorValue direct(kZVColorSpaceDensityStatusT);
    ASSERT_TRUE(spectrum.convertTo(direct));
    EXPECT_EQ(density.colorSpace(), kZVColorSpaceDensityStatusT);
    EXPECT_EQ(density.coordinates(), direct.coordinates());
    // A flat 10 % reflectance has density 1 in every channel.
    for (double channel : density.coordinates())
        EXPECT_NEAR(channel, 1.0, 0.01);

    // No such mode, no spectrum in it, or a mode no patch can hold: the density stays.
    for (int mode : { int(eIlluminationM1), int(eIlluminationM2), 42, -5 }) {
        // Distinct values per channel show that a failed look-up writes none of them. M1 is
        // absent, M2 holds only XYZ, and 42 and -5 must be turned down as plain integers.
        DensityColorValue kept(0.5, 0.6, 0.7, kZVColorSpaceDensityStatusT);
        EXPECT_FALSE(Utilities::lookupDensity(measured, mode, kept)) << mode;
        EXPECT_EQ(kept.coordinates(), (QVector<double> { 0.5, 0.6, 0.7 })) << mode;
    }
}

TEST(MeasurementTypeTest, ReflectiveAndEmissiveModes)
{
    const std::vector<std::pair<int, int>> cases { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 0 }, { 5, 0 },
        { 6, -1 }, { -1, -1 } };
    // The cast turns -1 into the largest unsigned value, so this case also covers a mode far
    // beyond the known range, which must give -1 just as 6 does.
    for (const auto& c : cases)
        EXPECT_EQ(measurementTypeForIlluminationMode(unsigned(c.first)), c.second) << c.first;
}
