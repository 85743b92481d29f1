// The correction curve from a measured grey scale, and the LUT tools beside it.
#include "Folders.h"
#include "Monitor.h"
#include "Processes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace meridel;

namespace {

// A display of sRGB primaries at D65 whose greys follow `displayGamma` above a small black.
_mdcmMeasurementSet measuredDisplay(CmdcmProcesses& p, double displayGamma)
{
    // Works on a copy, so the fixture's own set keeps its readings and a test can call this again
    // with another gamma.
    _mdcmMeasurementSet set = p.m_set;
    const double white = 120, black = 0.2;
    set.setReading(0, { white, 0.3127, 0.329, 0 });
    // The three primaries share out the white's 120 by 0.2126, 0.7152 and 0.0722, which add up to
    // 1, so the white and the primaries agree with each other.
    set.setReading(1, { white * 0.2126, 0.64, 0.33, 0 });
    set.setReading(2, { white * 0.7152, 0.30, 0.60, 0 });
    set.setReading(3, { white * 0.0722, 0.15, 0.06, 0 });
    // Patches 4 to 21 are the grey scale: i = 0 reads the black, 0.2, and i = 17 the full 120. The
    // greys all have the white's chromaticity, so the three channels should need the same
    // correction.
    for (int i = 0; i < 18; ++i)
        set.setReading(4 + i, { black + (white - black) * std::pow(i / 17.0, displayGamma), 0.3127, 0.329, 0 });
    return set;
}

// Members are destroyed in reverse order, so p goes before the context and the store it points to.
struct LutFixture : ::testing::Test {
    void SetUp() override
    {
        // The store is in the context, and the context in p, before mdcmInit runs. A test that
        // changes the context later calls mdcmInit again.
        context.dsdb = &store;
        store.block.setF64(20, 2.2);
        p.m_pContext = &context;
        p.mdcmInit();
    }
    CDSDB store;
    MdcmContext context;
    CmdcmProcesses p;
};

TEST_F(LutFixture, DefaultSetHasEighteenGreys)
{
    EXPECT_EQ(p.m_set.patchCount(), 22);
    EXPECT_DOUBLE_EQ(p.m_set.patch(0).G, 1.0);
    EXPECT_DOUBLE_EQ(p.m_set.patch(1).R, 1.0);
    EXPECT_DOUBLE_EQ(p.m_set.patch(1).G, 0.0);
    // A step of 15 in 255 is 1/17, so grey i is driven at i/17, the same positions for which
    // measuredDisplay computes its readings.
    for (int i = 0; i < 18; ++i)
        EXPECT_DOUBLE_EQ(p.m_set.patch(4 + i).B, i * 15 / 255.0) << i;
}

TEST_F(LutFixture, CorrectionOfADisplayAlreadyOnTarget)
{
    const dYxy white { 1.0, 0.3127, 0.329, 1 - 0.3127 - 0.329 };
    ASSERT_TRUE(p.ComputeCalibrationLUTEx(measuredDisplay(p, 2.2), white, 2.2));
    double curves[3][18];
    ASSERT_TRUE(store.GetLutDoubleVals(curves[0], curves[1], curves[2]));
    // The measured and the wanted gamma are both 2.2, so drive i/17 should come back as i/17. The
    // tolerance leaves room for the black of 0.2, which keeps the greys off a pure power curve.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 18; ++i)
            EXPECT_NEAR(curves[c][i], i / 17.0, 0.01) << c << " " << i;
    uint16_t lut[3][256];
    store.block.loadDeviceLut(lut);
    // Multiplying by 257 maps a byte onto the full 16 bits: 255 gives 65535 and 128 gives 32896.
    for (int j : { 0, 64, 128, 200, 255 })
        EXPECT_NEAR(lut[1][j], 257 * j, 0.01 * 65535) << j;
}

TEST_F(LutFixture, CorrectionTowardsAHigherGamma)
{
    const dYxy white { 1.0, 0.3127, 0.329, 1 - 0.3127 - 0.329 };
    ASSERT_TRUE(p.ComputeCalibrationLUTEx(measuredDisplay(p, 1.8), white, 2.2));
    uint16_t lut[3][256];
    store.block.loadDeviceLut(lut);
    // Drive t^(2.2/1.8) of a (nearly) black-free gamma-1.8 display gives the gamma-2.2 grey.
    const double expected = std::pow(128 / 255.0, 2.2 / 1.8) * 65535;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(lut[c][128], expected, 0.02 * 65535) << c;
    // The expected entry is 0.502^1.222, about 0.431 or 28224, while the identity holds 32896
    // here. The sign of the correction is checked apart from its size: a higher gamma has to
    // darken the middle.
    EXPECT_LT(lut[1][128], 128 * 257);
}

TEST_F(LutFixture, PatchCountsOutOfRangeAreRefused)
{
    const dYxy white { 1.0, 0.3127, 0.329, 0 };
    // Each count gets a new copy of the set, so the patch count is the one thing that differs from
    // a set the other tests see accepted.
    for (int count : { 0, 3, 5, 133, 1028, -4 }) {
        _mdcmMeasurementSet set = measuredDisplay(p, 2.2);
        set.setPatchCount(count);
        EXPECT_FALSE(p.ComputeCalibrationLUTEx(set, white, 2.2)) << count;
    }
    double curves[3][18];
    // The store is new for this test, so finding no curves shows that the refused calls wrote
    // none.
    EXPECT_FALSE(store.GetLutDoubleVals(curves[0], curves[1], curves[2]));
}

class HardwareLutMonitor : public CVesaMonitorBase {
public:
    bool SupportsDisplayHardwareLUT() override { return true; }
};

TEST_F(LutFixture, HardwareLutMonitorKeepsIdentityLuts)
{
    HardwareLutMonitor monitor;
    context.monitor = &monitor;
    // SetUp ran mdcmInit before there was a monitor in the context, so it runs once more here.
    p.mdcmInit();
    const dYxy white { 1.0, 0.3127, 0.329, 0 };
    ASSERT_TRUE(p.ComputeCalibrationLUTEx(measuredDisplay(p, 1.8), white, 2.2));
    uint16_t lut[3][256];
    store.block.loadDeviceLut(lut);
    // The display and the target are those of CorrectionTowardsAHigherGamma, where entry 128 falls
    // to about 28224. Here all 256 entries have to stay exactly at 257 * j.
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 256; ++j)
            ASSERT_EQ(lut[c][j], 257 * j) << c << " " << j;
    double curves[3][18];
    ASSERT_TRUE(store.GetLutDoubleVals(curves[0], curves[1], curves[2]));
    // At 9/17 = 0.529 the ideal drive is 0.529^1.222, about 0.46. That drop of 0.07 is well beyond
    // the margin of 0.02.
    EXPECT_LT(curves[1][9], 9 / 17.0 - 0.02); // the correction lives in the curves only
}

TEST_F(LutFixture, SmoothingTheIdentityKeepsIt)
{
    CMDGammaRamp ramp;
    for (int j = 0; j < 256; ++j)
        ramp.red[j] = ramp.green[j] = ramp.blue[j] = static_cast<uint16_t>(257 * j);
    // With 65535 here, a kept entry and a recomputed one would look the same; 60000 lies off the
    // line and tells them apart.
    ramp.blue[255] = 60000; // 254 and 255 keep whatever they held
    ASSERT_TRUE(p.SmoothLUT(&ramp));
    EXPECT_EQ(ramp.red[0], 0);
    for (int j = 1; j <= 253; ++j)
        ASSERT_EQ(ramp.green[j], 257 * j) << j;
    EXPECT_EQ(ramp.red[254], 257 * 254);
    EXPECT_EQ(ramp.blue[255], 60000);
    const std::string log = pocketaFilePath("SmoothLog.csv");
    ASSERT_FALSE(log.empty());
    std::ifstream file(log);
    std::string first;
    std::getline(file, first);
    EXPECT_EQ(first, "LUT Before smoothing:");
}

TEST_F(LutFixture, TrimmingToARequestedBlackLiftsTheFoot)
{
    CMDGammaRamp ramp;
    for (int j = 0; j < 256; ++j)
        ramp.red[j] = ramp.green[j] = ramp.blue[j] = static_cast<uint16_t>(257 * j);
    // Reading k belongs to drive levels[k]: 0.2 at no drive, 30 at half drive and 120 at full
    // drive.
    dYxy readings[3] = { { 0.2, 0.3127, 0.329, 0 }, { 30, 0.3127, 0.329, 0 }, { 120, 0.3127, 0.329, 0 } };
    double levels[3] = { 0, 0.5, 1 };
    CMDGammaRamp untouched = ramp;
    p.TrimLUTToDesiredLuminance(readings, levels, 3, &ramp);
    EXPECT_EQ(std::memcmp(&ramp, &untouched, sizeof ramp), 0) << "neither luminance asked for: unchanged";

    // The byte at 1613 asks for a black and the double at 1624 gives its luminance. The call above
    // ran before either was written.
    store.block.setU8(1613, 1);
    store.block.setF64(1624, 15.1); // half-way up the first segment
    p.TrimLUTToDesiredLuminance(readings, levels, 3, &ramp);
    // 15.1 is midway between 0.2 and 30, so the new foot is midway between drives 0 and 0.5: 0.25,
    // about 16384. No maximum was asked for, so the top stays at 65535.
    EXPECT_NEAR(ramp.green[0], 0.25 * 65535, 0.01 * 65535);
    EXPECT_NEAR(ramp.green[255], 65535, 1);
    EXPECT_LT(ramp.green[100], ramp.green[101]);
}

TEST(LutToolsTest, SearchesAndWeightedAverage)
{
    const double values[] = { 0.5, 2.0, 1.0 };
    EXPECT_EQ(CmdcmProcesses::FindClosestPositiveIndexToDesiredY(values, 3, 1.0), 2);
    // An exact match counts, as the line above shows, but no value reaches 3.0, so there is no
    // index to return.
    EXPECT_EQ(CmdcmProcesses::FindClosestPositiveIndexToDesiredY(values, 3, 3.0), -1);
    // The distances from 0.8 are 0.3, 1.2 and 0.2, so the last value wins although it lies above
    // the target.
    EXPECT_EQ(CmdcmProcesses::FindClosestAbsoluteIndexToDesiredY(values, 3, 0.8), 2);
    EXPECT_EQ(CmdcmProcesses::FindClosestAbsoluteIndexToDesiredY(values, 0, 0.8), -1);
    const double constant[8] = { 4, 4, 4, 4, 4, 4, 4, 4 };
    const double weights[6] = { 0.1, 0.25, 0.5, 1.0, 0.33, 0.25 };
    // The pointer goes to the centre sample, not to the start, so the caller must have valid
    // samples on both sides of it.
    EXPECT_DOUBLE_EQ(CmdcmProcesses::WeightedAverage(&constant[4], weights, 6), 4);
    // Five samples, three before the centre and one after; the sixth weight is never used.
    const double ramp[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    // This is 7.75 / 2.18, about 3.56. It falls below the centre's 4 because more of the window
    // lies before the centre than after it.
    const double expected = (0.1 * 1 + 0.25 * 2 + 0.5 * 3 + 1.0 * 4 + 0.33 * 5) / (0.1 + 0.25 + 0.5 + 1.0 + 0.33);
    EXPECT_DOUBLE_EQ(CmdcmProcesses::WeightedAverage(&ramp[4], weights, 6), expected);
}

TEST(LutToolsTest, ListScalings)
{
    dYxy greys[3] = { { 2, 0, 0, 0 }, { 6, 0, 0, 0 }, { 10, 0, 0, 0 } };
    CmdcmProcesses::NormalizeMeasurementData(greys, 3);
    EXPECT_DOUBLE_EQ(greys[0].Y, 0);
    EXPECT_DOUBLE_EQ(greys[1].Y, 0.5);
    EXPECT_DOUBLE_EQ(greys[2].Y, 1);
    dRGB list[2] = { { 1, 2, 4 }, { 2, 4, 8 } };
    // One divisor, the list's largest value of 8, serves all three channels, so 1 becomes 0.125
    // and the ratios between channels survive.
    CmdcmProcesses::Normalize_dRGBArray(list, 2);
    EXPECT_DOUBLE_EQ(list[1].B, 1);
    EXPECT_DOUBLE_EQ(list[0].R, 0.125);
    // Now each channel is divided by its own peak: red's is 0.25, so 0.125 becomes 0.5 and the
    // last entry is 1 in every channel.
    CmdcmProcesses::ScaleDataByMaxWhitePerChannel(list, 2);
    EXPECT_DOUBLE_EQ(list[0].R, 0.5);
    EXPECT_DOUBLE_EQ(list[1].G, 1);
    dRGB big[1] = { { 200, 150, 300 } };
    // 150 becomes 1.5 and not 1, so the smallest channel is not itself the divisor.
    CmdcmProcesses::ScaleDataByMinWhite(big, 1);
    EXPECT_DOUBLE_EQ(big[0].G, 1.5);
}

} // namespace
