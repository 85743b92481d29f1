// The optical-brightener grey values: greys found in a measured chart, with their predicted
// measurements, and the refusals of malformed input.
#include <cmath>

#include "EngineTestSupport.h"
#include "Kaleon/KLOpticalBrightener.h"

namespace {

// The samples of one spectrum. The brightener's bump puts index 2 at 400 nm and index 8 at 460 nm,
// so the step is 10 nm and the samples run from 380 nm at index 0 to 730 nm at index 35.
constexpr int kSamples = 36;

// An equal reflectance in every sample makes a neutral grey, so any colour in a test spectrum
// comes from what is added on top.
std::vector<double> flat(double level)
{
    return std::vector<double>(kSamples, level);
}

// A brightened paper: extra reflection from 400 to 460 nm under M0 only.
std::vector<double> brightened(double level)
{
    // The bump is a tenth of the level, so it shrinks as the patch gets darker. On paper at 0.9
    // the samples 2 to 8 rise to 0.99, while at K 100 they rise from 0.1 to 0.11.
    std::vector<double> s = flat(level);
    for (int i = 2; i <= 8; ++i)
        s[size_t(i)] += 0.1 * level;
    return s;
}

// A black ramp of 11 CMYK patches, K = 0, 10, ..., 100, with reflectances that fall with K.
struct RampChart {
    // Holds the handles behind the three reference arrays, which only borrow them. The chart must
    // outlive each call that receives those arrays.
    std::vector<Color> owned;
    // Parallel arrays: index k is the same patch in all three, measured under M0, measured under
    // M2, and as the CMYK value it was printed from.
    std::vector<ZVColorRef> m0, m2, targets;
    RampChart()
    {
        for (int k = 0; k <= 10; ++k) {
            // Linear in K, which lets a test name the expected black for any grey: K 0 gives 0.9,
            // K 50 gives 0.5 and K 100 gives 0.1.
            const double level = 0.9 - 0.08 * k;
            owned.push_back(makeColor(brightened(level), kZVColorSpaceSpectral));
            m0.push_back(owned.back().get());
            owned.push_back(makeColor(flat(level), kZVColorSpaceSpectral));
            m2.push_back(owned.back().get());
            // The ramp carries no cyan, magenta or yellow, so black is the one channel through
            // which a grey can be matched.
            owned.push_back(makeColor({ 0, 0, 0, 10.0 * k }, kZVColorSpaceCMYK));
            targets.push_back(owned.back().get());
        }
    }
    int size() const { return int(targets.size()); }
};

class OpticalBrightenerTest : public EngineTest { };

} // namespace

TEST_F(OpticalBrightenerTest, GreysComeFromTheMatchingChartPatches)
{
    RampChart chart;
    // The references are the chart's own K 30 and K 70 greys.
    Color grey30 = makeColor(flat(0.9 - 0.08 * 3), kZVColorSpaceSpectral);
    // The level is 0.9 - 0.56 = 0.34. Both references are flat like the M2 patches, not brightened
    // like the M0 ones.
    Color grey70 = makeColor(flat(0.9 - 0.08 * 7), kZVColorSpaceSpectral);
    const ZVColorRef greys[] = { grey30.get(), grey70.get() };
    // The count and the status start at -1, so a call that never wrote them could not pass the
    // checks below.
    int count = -1;
    ZVColorRef* combined = nullptr;
    KLStatus st = -1;
    ZVColorRef* values = ZVOpticalBrightenerValuesCreate(
        chart.m0.data(), chart.m2.data(), chart.size(), chart.targets.data(), 2, greys, &count, &combined, &st);
    // The fatal asserts on status, count and array come first because the lines below index both
    // arrays without further checks.
    ASSERT_EQ(st, KL_SUCCESS);
    // A column of rows "A" to "S" per reference; its middle row "J" aims at the reference itself.
    ASSERT_EQ(count, 2 * 19);
    ASSERT_NE(combined, nullptr);
    // Row "A" is index 0, so "J" is index 9, and the second reference's column starts at index 19.
    // Coordinate 3 is black.
    EXPECT_NEAR(coordsOf(values[9])[3], 30.0, 0.01);
    EXPECT_NEAR(coordsOf(values[19 + 9])[3], 70.0, 0.01);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(ZVColorGetColorSpace(values[i], &st), kZVColorSpaceCMYK) << i;

    // The predicted M2 spectrum, then the M0 one with the brightener's bump.
    const std::vector<double> both = coordsOf(combined[9]);
    // Two spectra of 36 samples end to end: M2 at 0 to 35 and M0 at 36 to 71.
    ASSERT_EQ(both.size(), 72u);
    // Sample 20 is 580 nm, outside the bump, so it must show the plain K 30 level of 0.66 in both
    // halves. Sample 5 is 430 nm, inside the bump, where the M0 half has to be higher.
    EXPECT_NEAR(both[20], 0.9 - 0.08 * 3, 1e-4);
    EXPECT_GT(both[36 + 5], both[5]);
    EXPECT_NEAR(both[36 + 20], both[20], 1e-9);
    // The two arrays are separate results of one call with the same length, and each has to be
    // released.
    ZVReleaseChart(values, (unsigned long)count);
    ZVReleaseChart(combined, (unsigned long)count);
}

TEST_F(OpticalBrightenerTest, WithoutReferencesTheStandardGreysAreAimedAt)
{
    RampChart chart;
    int count = 0;
    ZVColorRef* combined = nullptr;
    KLStatus st = -1;
    // A reference count of zero goes with a null reference array, and this pair is accepted,
    // unlike a patch count of zero.
    ZVColorRef* values = ZVOpticalBrightenerValuesCreate(
        chart.m0.data(), chart.m2.data(), chart.size(), chart.targets.data(), 0, nullptr, &count, &combined, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_EQ(count, 4 * 19);
    // Column by column; lighter greys need less black.
    for (int column = 1; column < 4; ++column)
        EXPECT_GT(coordsOf(values[column * 19 + 9])[3], coordsOf(values[(column - 1) * 19 + 9])[3]) << column;
    ZVReleaseChart(values, (unsigned long)count);
    ZVReleaseChart(combined, (unsigned long)count);
}

// A chart of greys tinted from blue to yellow (more yellow ink, more long-wave light): a column's
// rows run from its bluest candidate to its yellowest, the middle one at the reference.
TEST_F(OpticalBrightenerTest, ARowRunsFromBluerToYellowerGreys)
{
    std::vector<Color> owned;
    std::vector<ZVColorRef> m0, m2, targets;
    // Eleven levels of black times nine tints give 99 patches. Black alone could not tell a bluer
    // grey from a yellower one, so the chart needs this second dimension.
    for (int k = 0; k <= 10; ++k) {
        for (int tint = -4; tint <= 4; ++tint) {
            std::vector<double> s = flat(0.9 - 0.08 * k);
            // Tilts the spectrum about its centre at 17.5, so the mean factor stays 1. At tint 4
            // the factor runs from 0.88 at index 0 to 1.12 at index 35, and tint -4 mirrors it.
            for (int i = 0; i < kSamples; ++i)
                s[size_t(i)] *= 1 + 0.03 * tint * (i - 17.5) / 17.5;
            owned.push_back(makeColor(s, kZVColorSpaceSpectral));
            m2.push_back(owned.back().get());
            // M0 repeats the M2 spectrum, so this chart has no brightener effect and the tint
            // alone separates the rows.
            owned.push_back(makeColor(s, kZVColorSpaceSpectral));
            m0.push_back(owned.back().get());
            // Yellow runs from 0 at tint -4 to 80 at tint 4. The untinted patch therefore sits at
            // yellow 40, which is what the middle row is compared with below.
            owned.push_back(makeColor({ 0, 0, 10.0 * (tint + 4), 10.0 * k }, kZVColorSpaceCMYK));
            targets.push_back(owned.back().get());
        }
    }
    Color grey = makeColor(flat(0.9 - 0.08 * 5), kZVColorSpaceSpectral);
    const ZVColorRef greys[] = { grey.get() };
    int count = 0;
    ZVColorRef* combined = nullptr;
    KLStatus st = -1;
    ZVColorRef* values = ZVOpticalBrightenerValuesCreate(
        m0.data(), m2.data(), int(targets.size()), targets.data(), 1, greys, &count, &combined, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_EQ(count, 19);
    // Rows "A", "J" and "S" of the single column, read at coordinate 2, the yellow ink.
    const double first = coordsOf(values[0])[2], middle = coordsOf(values[9])[2], last = coordsOf(values[18])[2];
    EXPECT_LT(first, middle);
    EXPECT_LT(middle, last);
    EXPECT_NEAR(middle, 40.0, 1.0) << "the untinted grey";
    EXPECT_NEAR(coordsOf(values[9])[3], 50.0, 1.0);
    ZVReleaseChart(values, (unsigned long)count);
    ZVReleaseChart(combined, (unsigned long)count);
}

TEST_F(OpticalBrightenerTest, MalformedInputIsRefused)
{
    RampChart chart;
    Color lab = makeColor({ 50, 0, 0 }, kZVColorSpaceLab);
    Color shortSpectrum = makeColor(std::vector<double>(31, 0.5), kZVColorSpaceSpectral);
    // The count and the array pointer start with values that are not the refused result, so the
    // checks for 0 and null prove that the call wrote them. The pointer value 1 is just a marker
    // and is never dereferenced.
    int count = 7;
    ZVColorRef* combined = reinterpret_cast<ZVColorRef*>(1);
    KLStatus st = -1;

    EXPECT_EQ(ZVOpticalBrightenerValuesCreate(
                  chart.m0.data(), chart.m2.data(), 0, chart.targets.data(), 0, nullptr, &count, &combined, &st),
        nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(combined, nullptr);

    // A copy is altered so the chart stays well formed for the cases that follow. One patch with
    // 31 samples among spectra of 36 is enough to refuse the whole call.
    std::vector<ZVColorRef> m2 = chart.m2;
    m2[4] = shortSpectrum.get();
    EXPECT_EQ(ZVOpticalBrightenerValuesCreate(
                  chart.m0.data(), m2.data(), chart.size(), chart.targets.data(), 0, nullptr, &count, &combined, &st),
        nullptr);
    EXPECT_EQ(st, KL_WRONG_NUM_SPECTRALS);

    std::vector<ZVColorRef> targets = chart.targets;
    targets[2] = lab.get();
    EXPECT_EQ(ZVOpticalBrightenerValuesCreate(
                  chart.m0.data(), chart.m2.data(), chart.size(), targets.data(), 0, nullptr, &count, &combined, &st),
        nullptr);
    EXPECT_EQ(st, KL_COLORSPACE_MISMATCH);

    // A Lab colour as a reference is answered as a wrong number of spectral samples, whereas the
    // same colour as a target above is a colour space mismatch.
    const ZVColorRef greys[] = { lab.get() };
    EXPECT_EQ(ZVOpticalBrightenerValuesCreate(chart.m0.data(), chart.m2.data(), chart.size(), chart.targets.data(), 1,
                  greys, &count, &combined, &st),
        nullptr);
    EXPECT_EQ(st, KL_WRONG_NUM_SPECTRALS);

    // The count is a required output: without it the caller could not know the length of the
    // arrays.
    EXPECT_EQ(ZVOpticalBrightenerValuesCreate(chart.m0.data(), chart.m2.data(), chart.size(), chart.targets.data(), 0,
                  nullptr, nullptr, &combined, &st),
        nullptr);
    EXPECT_EQ(st, KL_INVALID_PTR);
}
