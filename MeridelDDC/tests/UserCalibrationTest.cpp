// User calibration on a simulated pod: the least-squares matrix from colour pairs, what it
// refuses, and where its text dumps go.
#include "CalibrationSlots.h"
#include "ChromaDevice.h"
#include "ColorMath.h"
#include "Folders.h"
#include "PodRig.h"
#include "QipFrame.h"
#include "UserCalibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace meridel;
using podtest::PodRig;

namespace {

// The constructor body runs after the members are initialised, so the block is zeroed before the
// open fills it. The destructor closes the pod before the PodRig base is torn down. The chip
// pointer keeps the simulated pod in reach, so tests can compare its EEPROM with what the block
// says.
struct OpenPod : PodRig {
    OpenPod()
    {
        chip = attach("5.01");
        chip->program(0x401, 'x');
        char text[16] = {};
        EXPECT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
        EXPECT_EQ(block.header.calibratorType, 4u);
    }
    ~OpenPod() { pod::qipCloseCalibrator_M(&block); }
    std::shared_ptr<sim::SimulatedColorimeterPod> chip;
    pod::CaldataBlock block {};
};

// Targets as Y, x, y records for the XYZ that `m` gives for each signal.
std::vector<std::array<double, 4>> targetsFor(const double m[9], const std::vector<std::array<double, 3>>& signals)
{
    std::vector<std::array<double, 4>> targets;
    for (const auto& s : signals) {
        double xyz[3];
        MatMult(m, 3, 3, s.data(), 3, 1, xyz);
        const double sum = xyz[0] + xyz[1] + xyz[2];
        // Y goes first and the fourth field stays 0. With the identity, signal 40, 20, 2 has the
        // sum 62 and gives 20, 0.6452, 0.3226. The sum must not be 0, which positive signals and
        // matrices ensure.
        targets.push_back({ xyz[1], xyz[0] / sum, xyz[1] / sum, 0 });
    }
    return targets;
}

// A view, not a copy: it relies on the arrays lying back to back and holds only while the vector
// lives and is not resized. The number of rows is lost, so the caller must pass a count that the
// vector covers.
const double (*records4(const std::vector<std::array<double, 4>>& v))[4]
{
    return reinterpret_cast<const double(*)[4]>(v.data());
}
const double (*records3(const std::vector<std::array<double, 3>>& v))[3]
{
    return reinterpret_cast<const double(*)[3]>(v.data());
}

} // namespace

TEST(UserCalibration, SignalsEqualToTheirTargetsStoreTheIdentity)
{
    OpenPod rig;
    const std::vector<std::array<double, 3>> signals = { { 40, 20, 2 }, { 30, 60, 10 }, { 15, 6, 80 }, { 90, 95, 100 } };
    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    // The identity makes each target the signal itself, written as Y, x, y, so the fit has to
    // return the unit matrix.
    const auto targets = targetsFor(identity, signals);
    ASSERT_EQ(pod::qipStoreUserCalibrationEx_M(&rig.block, records4(targets), records3(signals)), 0);
    EXPECT_EQ(rig.block.header.activeCalibration, 1u);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(rig.block.header.matrix[i], identity[i], 1e-6) << i;
}

TEST(UserCalibration, AKnownMatrixComesBackFromThreeAndMorePairs)
{
    const double known[9] = { 0.41, 0.36, 0.18, 0.21, 0.72, 0.07, 0.02, 0.12, 0.95 };
    const std::vector<std::array<double, 3>> signals = { { 100, 3, 2 }, { 4, 100, 6 }, { 2, 5, 100 }, { 100, 100, 100 } };
    // Each pair gives three equations for nine unknowns. Three pairs fix the matrix exactly; four
    // give twelve equations, which agree because the targets are computed from the same matrix, so
    // the least-squares fit must find it again.
    for (int16_t n : { 3, 4 }) {
        SCOPED_TRACE(n);
        OpenPod rig;
        std::vector<std::array<double, 3>> used(signals.begin(), signals.begin() + n);
        const auto targets = targetsFor(known, used);
        ASSERT_EQ(pod::qipStoreUserCalibrationNColors_M(&rig.block, records4(targets), records3(used), n), 0);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(rig.block.header.matrix[i], known[i], 1e-4) << i;
        // The pod's own reading of the stored matrix after a fresh open.
        pod::qipCloseCalibrator_M(&rig.block);
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&rig.block, text, 1), 0);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(rig.block.header.matrix[i], known[i], 1e-4) << i;
    }
}

TEST(UserCalibration, RefusedInputsStoreNothing)
{
    const std::vector<std::array<double, 3>> signals = { { 40, 20, 2 }, { 30, 60, 10 }, { 15, 6, 80 }, { 90, 95, 100 } };
    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    struct Case {
        const char* name;
        int expected;
        std::function<int(pod::CaldataBlock*, std::vector<std::array<double, 4>>&, std::vector<std::array<double, 3>>&)> call;
    } cases[] = {
        { "target with y 0", pod::kPodZeroInputComponent,
            [](pod::CaldataBlock* b, auto& t, auto& s) {
                // Index 2 is y, the divisor when X and Z are worked out from Y, x, y.
                t[2][2] = 0;
                return pod::qipStoreUserCalibrationEx_M(b, records4(t), records3(s));
            } },
        { "signal with a zero channel", pod::kPodZeroInputComponent,
            [](pod::CaldataBlock* b, auto& t, auto& s) {
                s[1][0] = 0;
                return pod::qipStoreUserCalibrationEx_M(b, records4(t), records3(s));
            } },
        { "colours that do not span the channels", pod::kPodNoMatrixProduct,
            [](pod::CaldataBlock* b, auto& t, auto& s) {
                // Four equal signals span one direction instead of three, so the equations have no
                // unique solution; the targets stay as they were.
                for (auto& v : s)
                    v = { 10, 20, 30 };
                return pod::qipStoreUserCalibrationEx_M(b, records4(t), records3(s));
            } },
        { "no colours", pod::kPodArgumentOutOfRange,
            [](pod::CaldataBlock* b, auto& t, auto& s) {
                return pod::qipStoreUserCalibrationNColors_M(b, records4(t), records3(s), 0);
            } },
        { "33 colours", pod::kPodArgumentOutOfRange,
            [](pod::CaldataBlock* b, auto& t, auto& s) {
                return pod::qipStoreUserCalibrationNColors_M(b, records4(t), records3(s), 33);
            } },
        { "three colours for a slot", pod::kPodArgumentOutOfRange,
            [](pod::CaldataBlock* b, auto& t, auto& s) {
                // Three pairs are enough for qipStoreUserCalibrationNColors_M, but not for this
                // store, which names a slot.
                return pod::qipStoreCalibrationData_M(b, records4(t), records3(s), 3, 1);
            } },
        { "calibration 0 of an unidentified pod", pod::kPodSlotZeroLocked,
            [](pod::CaldataBlock* b, auto& t, auto& s) {
                // The letter is changed in the block's EEPROM image, not in the chip, so the chip
                // must still equal its snapshot after the call.
                reinterpret_cast<uint8_t*>(&b->eeprom)[pod::image::kModelLetter] = 255;
                return pod::qipStoreCalibrationData_M(b, records4(t), records3(s), 4, 0);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPod rig;
        auto targets = targetsFor(identity, signals);
        auto used = signals;
        const std::vector<uint8_t> before = rig.chip->eeprom;
        const uint32_t active = rig.block.header.activeCalibration;
        EXPECT_EQ(c.call(&rig.block, targets, used), c.expected);
        EXPECT_EQ(rig.chip->eeprom, before);
        EXPECT_EQ(rig.block.header.activeCalibration, active);
        // A refusal must not leave a half-computed matrix with NaN or infinity in the header.
        for (double v : rig.block.header.matrix)
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(UserCalibration, DumpsGoToThePrivateDataFolder)
{
    const std::string home = ::testing::TempDir() + "user-calibration-" + std::to_string(::getpid());
    const std::string work = home + "-work";
    ::mkdir(home.c_str(), 0700);
    ::mkdir(work.c_str(), 0700);
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldData ? oldData : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    char cwd[4096] = {};
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // From here a dump written to a relative path would land in the work folder, where the loop
    // below looks for it.
    ASSERT_EQ(::chdir(work.c_str()), 0);

    // Four colours, then the same four with their strong channels at 50 instead of 100. The RGB
    // store has no count argument and gets all eight; the other two are told to use five and
    // eight.
    const std::vector<std::array<double, 3>> signals = { { 100, 3, 2 }, { 4, 100, 6 }, { 2, 5, 100 }, { 100, 100, 100 },
        { 50, 3, 2 }, { 4, 50, 6 }, { 2, 5, 50 }, { 50, 50, 50 } };
    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    const auto targets = targetsFor(identity, signals);
    {
        OpenPod rig;
        EXPECT_EQ(pod::qipStoreUserCalibrationRGB_M(&rig.block, records4(targets), records3(signals)), 0);
        EXPECT_EQ(pod::qipStoreUserCalibrationNColors_M(&rig.block, records4(targets), records3(signals), 5), 0);
        EXPECT_EQ(pod::qipStoreCalibrationData_M(&rig.block, records4(targets), records3(signals), 8, 1), 0);
    }
    for (const char* name : { "rgbmat.txt", "rgbmatN.txt", "caldataN.txt" }) {
        SCOPED_TRACE(name);
        std::string text;
        EXPECT_TRUE(readFileUpTo(pocketaFilePath(name), 1 << 20, text));
        // Searching backwards from position 0 matches at the start of the text alone, so the dump
        // must begin with this heading.
        EXPECT_EQ(text.rfind("XYZ\n", 0), 0u);
        EXPECT_NE(text.find("Matrix:\n"), std::string::npos);
        EXPECT_NE(::access((work + "/" + name).c_str(), F_OK), 0) << "never the working folder";
    }
    ASSERT_EQ(::chdir(cwd), 0);
    // A variable that was not set is removed again, not left as an empty string.
    if (oldData)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// Weights: all ones give the unweighted matrix; a colour weighted away no longer pulls the fit.
// The V2 form names its slot and needs the extended layout.
TEST(UserCalibration, WeightedColoursAndTheNamedSlot)
{
    const double known[9] = { 0.9, 0.2, 0.1, 0.3, 1.1, 0.05, 0.02, 0.1, 1.3 };
    std::vector<std::array<double, 3>> signals
        = { { 1, 0.1, 0.1 }, { 0.1, 1, 0.1 }, { 0.1, 0.1, 1 }, { 0.5, 0.5, 0.5 }, { 0.8, 0.3, 0.2 } };
    std::vector<std::array<double, 4>> targets = targetsFor(known, signals);
    // Scaling Y with x and y kept scales X and Z by the same 1.5, so this target no longer fits
    // the matrix that made it.
    targets[4][0] *= 1.5; // one colour measured wrong
    const std::vector<double> ones(5, 1.0);
    // The 1e-9 makes the fifth pair's pull on the fit negligible while its weight stays above 0.
    const std::vector<double> outlierAway = { 1, 1, 1, 1, 1e-9 };

    OpenPod plain;
    ASSERT_EQ(pod::qipStoreCalibrationData_M(&plain.block, records4(targets), records3(signals), 5, 1), 0);
    OpenPod weighted;
    ASSERT_EQ(pod::qipStoreWeightedCalibrationData_M(
                  &weighted.block, records4(targets), records3(signals), ones.data(), 5, 1),
        0);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(weighted.block.header.matrix[i], plain.block.header.matrix[i], 1e-6) << i;
    ASSERT_EQ(pod::qipStoreWeightedCalibrationData_M(
                  &weighted.block, records4(targets), records3(signals), outlierAway.data(), 5, 1),
        0);
    double worstPlain = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(weighted.block.header.matrix[i], known[i], 1e-4) << i;
        worstPlain = std::max(worstPlain, std::fabs(plain.block.header.matrix[i] - known[i]));
    }
    // This shows that the wrong colour matters: at least one element of the plain fit must be off
    // by more than 0.01, a hundred times the 1e-4 allowed for the weighted one.
    EXPECT_GT(worstPlain, 1e-2) << "the unweighted fit follows the wrong colour";

    // Each row breaks one condition. The rows after the first use structure 32, as the accepted
    // store below does, so it is the count or the slot alone that is refused.
    struct Refusal {
        const char* name;
        uint16_t structure;
        uint16_t count;
        int32_t slot;
        int status;
    } refusals[] = {
        { "the common layout", 13, 5, 2, pod::kPodNotSupported },
        { "too many colours", 32, 33, 2, pod::kPodArgumentOutOfRange },
        { "too few colours", 32, 3, 2, pod::kPodArgumentOutOfRange },
        { "no such slot", 32, 5, 4, pod::kPodArgumentOutOfRange },
    };
    // 33 records back the largest count in the table. All are the same colour and cannot give a
    // matrix, so a row gets its expected status only if the refusal comes before the fit.
    std::vector<std::array<double, 3>> many(33, { 0.5, 0.4, 0.3 });
    std::vector<std::array<double, 4>> manyTargets = targetsFor(known, many);
    const std::vector<double> manyWeights(33, 1.0);
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        PodRig rig;
        auto chip = rig.attach("5.05");
        chip->program(0x523, 'A', r.structure);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
        const std::vector<uint8_t> before = chip->eeprom;
        EXPECT_EQ(pod::qipStoreWeightedCalibrationDataV2_M(
                      &block, records4(manyTargets), records3(many), manyWeights.data(), r.count, r.slot, "Mine"),
            r.status);
        EXPECT_EQ(chip->eeprom, before) << "nothing stored";
        pod::qipCloseCalibrator_M(&block);
    }

    PodRig rig;
    auto chip = rig.attach("5.05");
    chip->program(0x523, 'A', 32);
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    ASSERT_EQ(pod::qipStoreWeightedCalibrationDataV2_M(
                  &block, records4(targets), records3(signals), outlierAway.data(), 5, 2, "Mine"),
        0);
    EXPECT_EQ(block.header.activeCalibration, 2u);
    pod::CalibrationData records[4] = {};
    ASSERT_EQ(pod::qipGetAvailableCalibrations_M(&block, records), 0);
    // Four characters are compared, so the test does not rely on a terminating zero in the record.
    EXPECT_EQ(std::string(records[2].slotName, 4), "Mine");
    // The spoiled fifth colour has the tiny weight here too, so the known 1.1 is expected at the
    // centre of the matrix.
    EXPECT_NEAR(records[2].slotMatrix[4], known[4], 1e-4);
    pod::qipCloseCalibrator_M(&block);
}
