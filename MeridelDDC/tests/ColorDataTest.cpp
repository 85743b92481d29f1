// Spectral sums, a monitor's photometry from its chromaticities, and the ICC fixed-point forms.
#include "ColorMath.h"
#include "Dsdb.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace meridel;

namespace {

// A line spectrum at one sample of the grid.
void sampleAt(int nanometres, double spectrum[kSpectrumSamples])
{
    // The grid starts at 380 nm in steps of 5, so 555 nm is sample 35. The wavelength must lie on
    // the grid, because the division drops any remainder.
    for (int i = 0; i < kSpectrumSamples; ++i)
        spectrum[i] = 0;
    spectrum[(nanometres - 380) / 5] = 1;
}

// The luminances are left at zero on purpose: deriving them from the chromaticities is the work of
// FindMonitorXYZFromDefaults.
MonitorColorData srgbMonitor()
{
    MonitorColorData d;
    d.red = { 0, 0.64, 0.33, 0 };
    d.green = { 0, 0.30, 0.60, 0 };
    d.blue = { 0, 0.15, 0.06, 0 };
    d.white = { 0, 0.3127, 0.3290, 0 };
    return d;
}

// Sets the module's media white to XYZ by a primary set that sums to it.
void setMediaWhite(const double XYZ[3])
{
    // Green and blue stay at zero, so red alone is the sum of the primaries. The three results are
    // dropped; the call is made for the media white it leaves behind in the module.
    MonitorColorData d;
    for (int k = 0; k < 3; ++k)
        d.redXYZ[k] = XYZ[k];
    int32_t X, Y, Z;
    ICCCalcMediaWhiteXYZ(&X, &Y, &Z, d);
}

} // namespace

TEST(ColorMath, SpectraSumAgainstTheObserverAndThePodsSensors)
{
    double flat[kSpectrumSamples];
    for (double& s : flat)
        s = 1;
    double XYZ[3];
    ASSERT_EQ(Spec5_2XYZ(flat, XYZ), 0);
    const double sum = XYZ[0] + XYZ[1] + XYZ[2];
    EXPECT_NEAR(XYZ[0] / sum, 1.0 / 3, 0.0005) << "the equal-energy white";
    EXPECT_NEAR(XYZ[1] / sum, 1.0 / 3, 0.0005);
    EXPECT_NEAR(XYZ[1], 21.3714, 0.01) << "no normalisation: the plain sum of y-bar";

    // A value of -1 means that this sum is not checked at that wavelength. The real entries are
    // zero or more, so the marker cannot be taken for one.
    struct Case {
        int nm;
        double X, Y, Z, r, g, b;
    };
    const Case cases[] = {
        { 555, 0.5121, 1.0000, 0.0057, -1, -1, -1 },
        { 380, 0.0014, 0.0000, 0.0065, 0, 0, 1.02787 },
        { 450, -1, -1, -1, 0, -1, 31.47172969 },
        { 460, -1, -1, -1, 0, 0, -1 },
        { 525, -1, -1, -1, 0, 50.9092741, -1 },
        { 565, -1, -1, -1, 0, -1, -1 },
        { 600, 1.0622, 0.6310, 0.0008, 60.19399047, -1, -1 },
    };
    // With a single sample of 1, each sum reduces to one entry of the weighting table, so the
    // results can be compared with the table's figures to 1e-9.
    for (const Case& c : cases) {
        double spectrum[kSpectrumSamples];
        sampleAt(c.nm, spectrum);
        double RGB[3];
        ASSERT_EQ(Spec5_2XYZ(spectrum, XYZ), 0);
        ASSERT_EQ(Spec5_2ChromaRGB(spectrum, RGB), 0);
        const double want[6] = { c.X, c.Y, c.Z, c.r, c.g, c.b };
        const double got[6] = { XYZ[0], XYZ[1], XYZ[2], RGB[0], RGB[1], RGB[2] };
        for (int k = 0; k < 6; ++k)
            if (want[k] >= 0) {
                EXPECT_NEAR(got[k], want[k], 1e-9) << c.nm << " nm, value " << k;
            }
    }
}

TEST(ColorMath, PrimariesAndControlMatricesFromChromaticities)
{
    MonitorColorData d = srgbMonitor();
    ASSERT_TRUE(FindMonitorXYZFromDefaults(d));
    EXPECT_NEAR(d.red.Y, 0.2126, 0.0005);
    EXPECT_NEAR(d.green.Y, 0.7152, 0.0005);
    EXPECT_NEAR(d.blue.Y, 0.0722, 0.0005);
    EXPECT_EQ(d.white.Y, 1);
    // With the white's Y at 1 its X is x / y = 0.3127 / 0.3290, about 0.9505. The luminances of
    // the primaries are solved so that their sum meets this.
    EXPECT_NEAR(d.sumXYZ[0], 0.3127 / 0.3290, 1e-9) << "the primaries add up to the white";
    EXPECT_NEAR(d.sumXYZ[1], 1, 1e-9);
    EXPECT_NEAR(d.whiteKelvin, 6500, 1);

    ASSERT_TRUE(FindControlXYZ2ControlMatrix(d));
    // Row by row, X, Y and Z from red, green and blue. These figures are rounded to four decimals,
    // which is why the tolerance is wider than for the sums above.
    const double srgb[9] = { 0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505 };
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(d.controlToXYZ[k], srgb[k], 0.0006) << k;
    double drive[3];
    // The inverse matrix takes the white back to drive 1 in each channel, which checks that the
    // two matrices belong together.
    ASSERT_EQ(MatMult(d.xyzToControl, 3, 3, d.whiteXYZ, 3, 1, drive), 0);
    for (double v : drive)
        EXPECT_NEAR(v, 1, 1e-9) << "the white is full drive";

    MonitorColorData measured = srgbMonitor();
    // Red alone gets a luminance. X is Y * x / y = 20 * 0.64 / 0.33, about 38.8, and Z uses 1 - x
    // - y = 0.03, about 1.82.
    measured.red.Y = 20;
    CalcMonitorXYZfromYxyDefaults(measured);
    EXPECT_NEAR(measured.redXYZ[0], 20 * 0.64 / 0.33, 1e-9);
    EXPECT_NEAR(measured.redXYZ[2], 20 * 0.03 / 0.33, 1e-9);
    EXPECT_EQ(measured.whiteXYZ[1], 0) << "the white's own XYZ is not touched";

    MonitorColorData blank;
    EXPECT_FALSE(FindMonitorXYZFromDefaults(blank)) << "no chromaticities: no primaries";
    EXPECT_EQ(blank.red.Y, 0);
    MonitorColorData flat;
    // With no light in any primary the matrix is all zeros and has no inverse, so the call has to
    // fail before it writes a result.
    EXPECT_FALSE(FindControlXYZ2ControlMatrix(flat));
    EXPECT_EQ(flat.controlToXYZ[0], 0) << "left as it was";
}

TEST(ColorMath, IccFixedPointIsRelativeToTheMediaWhite)
{
    // These are exact in 16.16 fixed point: 63190 / 65536, 1 and 54060 / 65536.
    const double d50[3] = { 0.964202880859375, 1.0, 0.82489013671875 };
    setMediaWhite(d50);
    int32_t X = 0, Y = 0, Z = 0;
    // The chromaticities are rounded, so x / y * 65536 gives about 63196 for X, not 63190, and Z
    // comes to about 54074. The tolerance of 40 covers this.
    MakeICCXYZFromYxy(&X, &Y, &Z, 1.0, 0.3457, 0.3585);
    EXPECT_NEAR(X, 63190, 40);
    EXPECT_EQ(Y, 65536);
    EXPECT_NEAR(Z, 54060, 40);
    // The value is -0.75 of a fixed-point unit. Rounding to the nearest would give -1, truncation
    // gives 0.
    MakeICCXYZFromYxy(&X, &Y, &Z, -0.5 / 65536 * 1.5, 0.3457, 0.3585);
    EXPECT_EQ(Y, 0) << "truncated toward zero";

    MonitorColorData d = srgbMonitor();
    ASSERT_TRUE(FindMonitorXYZFromDefaults(d));
    // Replaces the D50 set at the top as media white, and the two calls that follow depend on it.
    ICCCalcMediaWhiteXYZ(&X, &Y, &Z, d);
    EXPECT_EQ(X, static_cast<int32_t>(0.3127 / 0.3290 * 65536)) << "the primaries' white";
    EXPECT_EQ(Y, 65536);
    // The monitor's own white lands on the connection space's white.
    MakeICCXYZRelativeFromYxy(&X, &Y, &Z, 100.0, 0.3127, 0.3290, 12345.0, 100.0);
    EXPECT_NEAR(X, 63190, 1);
    EXPECT_NEAR(Y, 65536, 1);
    EXPECT_NEAR(Z, 54060, 1);

    MonitorColorData dark;
    // A zero sum would be useless as a divisor, so the earlier media white is kept and also
    // returned, which makes X the same as before.
    ICCCalcMediaWhiteXYZ(&X, &Y, &Z, dark);
    EXPECT_EQ(X, static_cast<int32_t>(0.3127 / 0.3290 * 65536)) << "no light: the media white stays";

    double pcs[3] = { d50[0], 0.5, d50[2] };
    // Works in place, dividing each value by the D50 white: X and Z become 1, and Y stays at 0.5
    // because D50 has Y = 1.
    MakeICCXYZ_PCSRelativeData(pcs);
    EXPECT_DOUBLE_EQ(pcs[0], 1);
    EXPECT_DOUBLE_EQ(pcs[1], 0.5);
    EXPECT_DOUBLE_EQ(pcs[2], 1);
    // The media white outlives the test, so it goes back to D50 for whatever runs next in the same
    // process.
    setMediaWhite(d50);
}

TEST(ColorMath, DarkWhitesClippedChannelsWarmKelvinsAndByteOrders)
{
    const double colour[3] = { 10, 0.3, 0.3 };
    const double darkWhite[3] = { 0, 0.3127, 0.329 };
    double Lab[3];
    // L* is relative to the white's luminance, which is zero here. The three results are set to
    // -1, a lightness that no real colour has.
    Yxy2LAB(colour, darkWhite, Lab);
    EXPECT_EQ(Lab[0], -1);
    EXPECT_EQ(Lab[1], -1);
    EXPECT_EQ(Lab[2], -1);

    double rgb[3];
    // With the usual sRGB matrix the linear red is about 2.13 and the green about -0.21, so one
    // colour tests both limits. The unscaled form below lets red pass 1.
    const double saturatedRed[3] = { 0.8, 0.3, 0.0 };
    XYZ2RGB(saturatedRed, rgb);
    EXPECT_EQ(rgb[0], 1) << "limited to 1";
    EXPECT_EQ(rgb[1], 0) << "a negative linear channel";
    XYZ2RGBNoScale(saturatedRed, rgb);
    EXPECT_GT(rgb[0], 1);

    double x = 0, y = 0;
    // 7000 K is the border between the two daylight formulas. They differ there by less than a
    // millionth in x, so only an exact comparison shows which was used.
    ASSERT_EQ(Kelvin2xy(7000, &x, &y), 0);
    const double t = 7000;
    EXPECT_DOUBLE_EQ(x, -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 247.48 / t + 0.23704) << "the second formula";
    EXPECT_EQ(sToBigEndian(0x0102), 0x0201);
    uint8_t words[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    // The length counts bytes, so 8 means two words: 4 3 2 1 8 7 6 5. The short swap below then
    // touches the first two bytes only and puts 3 in front.
    SwapLongWords(words, 8);
    EXPECT_EQ(words[0], 4);
    EXPECT_EQ(words[4], 8);
    SwapShortWords(words, 2);
    EXPECT_EQ(words[0], 3);
}

TEST(ColorMath, TheColourDataKeepsItsOffsetsInTheBlock)
{
    DisplaySystemDescriptorBlock block;
    MonitorColorData d = srgbMonitor();
    ASSERT_TRUE(FindMonitorXYZFromDefaults(d));
    ASSERT_TRUE(FindControlXYZ2ControlMatrix(d));
    d.gamma = 2.2;
    d.highestBias = 200;
    d.edidKelvin = 6500;
    d.edidGamma = 2.4;
    block.setColorData(d);
    // Reading back through colorData alone would pass if both directions moved a field together.
    // The raw offsets fix the places that other readers of the block depend on.
    const size_t base = DisplaySystemDescriptorBlock::kColorData;
    EXPECT_EQ(block.f64(base + 12), 0.64) << "red x";
    EXPECT_EQ(block.f64(base + 116), 0.3290) << "white y";
    EXPECT_EQ(block.f64(base + 140), 2.2);
    EXPECT_EQ(block.f64(base + 268), d.xyzToControl[0]);
    // This field is a 16-bit integer among doubles, so both its width and its place are checked.
    EXPECT_EQ(block.s16(base + 428), 200);
    EXPECT_EQ(block.f64(base + 976), 6500);
    EXPECT_EQ(block.f64(base + 984), 2.4);
    const MonitorColorData back = block.colorData();
    EXPECT_EQ(back.green.Y, d.green.Y);
    EXPECT_EQ(back.sumXYZ[2], d.sumXYZ[2]);
    EXPECT_EQ(back.controlToXYZ[8], d.controlToXYZ[8]);
    EXPECT_EQ(back.edidGamma, 2.4);
}
