/*
 * Checks the conversion through its C interface: the standard codes, one known correction, round
 * trips between the standards, the choice of wavelengths, conversion in place and refused calls.
 * The input is a smooth made-up curve or a flat spectrum, and results are read from the samples
 * and from the record of the last call. That record is shared by the whole process, so the fixture
 * clears it before each test and call counts start from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZevrinStandard/ZVCalTransform.h"

namespace {

// A plausible reflectance curve: low in the blue, rising into the red.
std::vector<double> reflectance(int count)
{
    // A logistic step from about 0.05 to 0.90, centred on count / 2: with 36 samples, sample 18 is
    // 0.05 + 0.85 / 2 = 0.475.
    std::vector<double> r;
    for (int i = 0; i < count; ++i)
        r.push_back(0.05 + 0.85 / (1.0 + std::exp(-(i - count / 2.0) / 3.0)));
    return r;
}

ZVCalCall lastCall()
{
    ZVCalCall call {};
    ZVCalGetLastCall(&call);
    return call;
}

class ZVCalTransformTest : public ::testing::Test {
protected:
    void SetUp() override { ZVCalResetLastCall(); }
};

const int kStandards[] = { kZVCalStandardZVDI, kZVCalStandardKVDI, kZVCalStandardZVGA };

// The codes travel as plain ints, so renumbering the enum would select another table without a
// compile error.
TEST_F(ZVCalTransformTest, CodesAreThoseTheProgramPasses)
{
    EXPECT_EQ(kZVCalStandardZVGA, 2);
    EXPECT_EQ(kZVCalStandardKVDI, 1);
    EXPECT_EQ(kZVCalStandardZVDI, 0);
    EXPECT_EQ(kZVCalStandardNone, -1);
}

TEST_F(ZVCalTransformTest, ZvgaToKvdiCorrectsEverySampleAndRecordsTheCall)
{
    const std::vector<double> zvga = reflectance(36);
    // Filled with -1 so that a sample left unwritten fails the comparisons below.
    std::vector<double> kvdi(36, -1.0);
    EXPECT_NE(ZVCalTransform(zvga.data(), 36, kZVCalStandardZVGA, kZVCalStandardKVDI, 0, kvdi.data()), 0);
    const ZVCalCall call = lastCall();
    EXPECT_EQ(call.from, 2);
    EXPECT_EQ(call.to, 1);
    EXPECT_EQ(call.count, 36);
    EXPECT_EQ(call.options, 0);
    EXPECT_EQ(call.status, kZVCalSuccess);
    EXPECT_EQ(call.calls, 1u);
    // At 380 nm KVDI reads 1.01195 r - 0.003 of a ZVGA reading r.
    EXPECT_NEAR(kvdi[0], 1.01195 * zvga[0] - 0.003, 1e-15);
    // Each sample of this curve has to move, but by less than 0.01; at 380 nm the change is about
    // -0.0024.
    for (size_t i = 0; i < kvdi.size(); ++i) {
        EXPECT_NE(kvdi[i], zvga[i]) << i;
        EXPECT_NEAR(kvdi[i], zvga[i], 0.01) << "a correction, not a different colour";
    }
}

TEST_F(ZVCalTransformTest, EveryPairRoundTripsAndTheSameStandardIsUnchanged)
{
    for (int count : { 31, 36, 41 }) {
        const std::vector<double> input = reflectance(count);
        for (int from : kStandards) {
            for (int to : kStandards) {
                std::vector<double> there(input.size());
                std::vector<double> back(input.size());
                ASSERT_NE(ZVCalTransform(input.data(), count, from, to, 0, there.data()), 0);
                ASSERT_NE(ZVCalTransform(there.data(), count, to, from, 0, back.data()), 0);
                for (int i = 0; i < count; ++i) {
                    // Dividing by a gain and multiplying by it again rounds, hence the tolerance;
                    // equal standards skip the arithmetic and have to match exactly.
                    EXPECT_NEAR(back[size_t(i)], input[size_t(i)], 1e-9)
                        << count << " samples, " << from << " to " << to << " and back, sample " << i;
                    if (from == to) {
                        EXPECT_EQ(there[size_t(i)], input[size_t(i)]);
                    }
                }
            }
        }
    }
}

TEST_F(ZVCalTransformTest, TheSampleCountSelectsTheWavelengths)
{
    // 31 samples start at 400 nm, where 36 and 41 samples have their third sample.
    const std::vector<double> flat(41, 0.5);
    // The input is flat, so a result depends on the wavelength alone.
    std::vector<double> from400(31);
    std::vector<double> from380(41);
    ASSERT_NE(ZVCalTransform(flat.data(), 31, kZVCalStandardZVGA, kZVCalStandardZVDI, 0, from400.data()), 0);
    ASSERT_NE(ZVCalTransform(flat.data(), 41, kZVCalStandardZVGA, kZVCalStandardZVDI, 0, from380.data()), 0);
    // Both are 400 nm, table entry 2, and the next pair is 700 nm, entry 32. The same numbers go
    // through the same steps, so they compare exactly.
    EXPECT_EQ(from400[0], from380[2]);
    EXPECT_EQ(from400[30], from380[32]);
}

TEST_F(ZVCalTransformTest, OutputMayBeTheInput)
{
    const std::vector<double> original = reflectance(36);
    std::vector<double> separate(36);
    std::vector<double> inPlace = original;
    // Neither standard is ZVGA, so both the undoing and the applying step run.
    ASSERT_NE(ZVCalTransform(original.data(), 36, kZVCalStandardKVDI, kZVCalStandardZVDI, 0, separate.data()), 0);
    ASSERT_NE(ZVCalTransform(inPlace.data(), 36, kZVCalStandardKVDI, kZVCalStandardZVDI, 0, inPlace.data()), 0);
    EXPECT_EQ(inPlace, separate);
}

TEST_F(ZVCalTransformTest, BadCallsFailWithTheirReasonAndLeaveTheOutput)
{
    const std::vector<double> input = reflectance(41);
    struct Case {
        const char* what;
        const double* input;
        int count;
        int from;
        int to;
        int options;
        // False passes a null output.
        bool output;
        ZVCalStatus status;
    };
    // 2 to 1 is a valid pair, ZVGA to KVDI, so a row fails only through what its text names.
    const Case cases[] = {
        { "no input", nullptr, 36, 2, 1, 0, true, kZVCalNullBuffer },
        { "no output", input.data(), 36, 2, 1, 0, false, kZVCalNullBuffer },
        { "no samples", input.data(), 0, 2, 1, 0, true, kZVCalBadSampleCount },
        { "negative count", input.data(), -36, 2, 1, 0, true, kZVCalBadSampleCount },
        { "35 samples", input.data(), 35, 2, 1, 0, true, kZVCalBadSampleCount },
        { "37 samples", input.data(), 37, 2, 1, 0, true, kZVCalBadSampleCount },
        { "options", input.data(), 36, 2, 1, 1, true, kZVCalBadOptions },
        { "from no standard", input.data(), 36, -1, 1, 0, true, kZVCalNoConversion },
        { "to no standard", input.data(), 36, 2, -1, 0, true, kZVCalNoConversion },
        { "the same non-standard", input.data(), 36, -1, -1, 0, true, kZVCalNoConversion },
        { "unknown from", input.data(), 36, 3, 1, 0, true, kZVCalUnknownStandard },
        { "unknown to", input.data(), 36, 2, 7, 0, true, kZVCalUnknownStandard },
    };
    for (const Case& c : cases) {
        // Filled with a value far outside the reflectance scale, so that a write shows.
        std::vector<double> output(41, -7.0);
        EXPECT_EQ(ZVCalTransform(c.input, c.count, c.from, c.to, c.options, c.output ? output.data() : nullptr), 0)
            << c.what;
        const ZVCalCall call = lastCall();
        EXPECT_EQ(call.status, c.status) << c.what;
        EXPECT_EQ(call.from, c.from) << c.what;
        EXPECT_EQ(call.to, c.to) << c.what;
        EXPECT_EQ(output, std::vector<double>(41, -7.0)) << c.what << ": output untouched";
        EXPECT_STRNE(ZVCalStatusDescription(call.status), "unknown status");
    }
    // The loop never clears the record, so its count has to equal the number of rows: refused
    // calls count too.
    EXPECT_EQ(lastCall().calls, sizeof(cases) / sizeof(cases[0]));
}

} // namespace
