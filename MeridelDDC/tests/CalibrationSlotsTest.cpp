// The calibration slots in a simulated pod's EEPROM: listing, selecting, storing, backing up and
// restoring, byte for byte.
#include "CalibrationSlots.h"
#include "ChromaDevice.h"
#include "PodRig.h"
#include "QipFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace meridel;
using podtest::PodRig;

namespace {

const float kFactory[9] = { 0.4f, 0.3f, 0.2f, 0.2f, 0.7f, 0.1f, 0.0f, 0.1f, 0.9f };

// Programs a chip with calibrations 0, 1 and 2 filled in and calibration 3 left erased. The
// structure version decides which of them the pod code will offer, so each test picks its own.
std::shared_ptr<sim::SimulatedColorimeterPod> slotPod(PodRig& rig, uint16_t structure, const char* version = "5.05")
{
    auto chip = rig.attach(version);
    chip->program(5, 'A', structure, kFactory);
    chip->putLong(90, 1600000000);
    const char* names[3] = { "USR1", "FACT", "TWO " };
    // Calibration 1 has its name at 144, calibration 0 at 148 and calibration 2 at 204. The names
    // fill four bytes with no terminator, hence the padding in "TWO ".
    const unsigned at[3] = { 144, 148, 204 };
    for (int i = 0; i < 3; ++i)
        std::memcpy(&chip->eeprom[at[i]], names[i], 4);
    // Calibration 2's nine floats take bytes 168 to 203, ending just before its name at 204; its
    // date follows at 208.
    for (unsigned i = 0; i < 9; ++i)
        chip->putFloat(168 + 4 * i, 0.5f + i);
    chip->putLong(208, 1750000000);
    return chip;
}

// Scales such as 0.125 and 0.25 give matrix values that a float holds exactly, so the tests can
// compare without a tolerance. The record starts zeroed, which leaves no stray bytes around the
// four of the name.
pod::CalibrationData record(float scale, uint32_t date, const char* name = "NEW ")
{
    pod::CalibrationData r {};
    for (int i = 0; i < 9; ++i)
        r.slotMatrix[i] = scale * (i + 1);
    r.slotDate = date;
    std::memcpy(r.slotName, name, 4);
    return r;
}

// The range is half open: 4 to 40 is 36 bytes, the nine floats of a matrix, and 50 to 54 the four
// bytes of a date.
std::vector<uint8_t> bytes(const sim::SimulatedColorimeterPod& chip, unsigned first, unsigned end)
{
    return std::vector<uint8_t>(chip.eeprom.begin() + first, chip.eeprom.begin() + end);
}

} // namespace

TEST(CalibrationSlots, AvailableCalibrationsInTheOrderOneZeroTwoThree)
{
    PodRig rig;
    slotPod(rig, 32);
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    pod::CalibrationData records[4];
    // The fill makes a field that the call leaves alone stand out: an unwritten slotEmpty would
    // read 0xAB, neither 0 nor 0xFF.
    std::memset(records, 0xAB, sizeof records);
    ASSERT_EQ(pod::qipGetAvailableCalibrations_M(&block, records), 0);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(records);
    // The callers see an array of records, so the distance between two of them is part of the
    // layout and is held at 88 bytes.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&records[1]) - base, 88);
    struct Expect {
        const char* name;
        uint32_t date;
        bool empty;
        double first;
    } expected[4] = {
        { "USR1", 1700000000, false, kFactory[0] },
        { "FACT", 1600000000, false, kFactory[0] },
        { "TWO ", 1750000000, false, 0.5 },
        { "\xFF\xFF\xFF\xFF", 0xFFFFFFFF, true, NAN },
    };
    // The first record is calibration 1 and the second calibration 0, so the date 1600000000
    // written at 90 is expected at index 1. In the erased slot the bytes are all 0xFF, which as a
    // float is a NaN and equals nothing, so it is tested with isnan.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(records[i].slotName), expected[i].name);
        EXPECT_EQ(records[i].slotDate, expected[i].date);
        EXPECT_EQ(records[i].slotEmpty, expected[i].empty ? 0xFF : 0);
        if (expected[i].empty)
            EXPECT_TRUE(std::isnan(records[i].slotMatrix[0]));
        else
            EXPECT_FLOAT_EQ(records[i].slotMatrix[0], expected[i].first);
    }
    pod::qipCloseCalibrator_M(&block);
}

TEST(CalibrationSlots, SelectionStatuses)
{
    // A structure version, a pod version and an index together decide the status. Calibration 1 is
    // refused when the factory backup is absent, and index 5 is out of range even where slots
    // exist.
    struct Case {
        const char* name;
        const char* version;
        uint16_t structure;
        bool eraseFactoryDate;
        int32_t index;
        int status;
    } cases[] = {
        { "calibration 0", "5.05", 32, false, 0, 0 },
        { "calibration 2 with capability 8", "5.05", 32, false, 2, 0 },
        { "calibration 3 erased", "5.05", 32, false, 3, pod::kPodNotSupported },
        { "calibration 2 without capability 8", "5.05", 13, false, 2, pod::kPodNotSupported },
        { "ambient on type 19", "6.05", 13, false, 100, pod::kPodNotSupported },
        { "index 5", "5.05", 13, false, 5, pod::kPodArgumentOutOfRange },
        { "version 5", "5.05", 5, false, 1, pod::kPodNoFactoryBackup },
        { "factory date erased", "5.05", 13, true, 1, pod::kPodNoFactoryBackup },
        { "version 3", "5.05", 3, false, 1, pod::kPodNoCalibrationSlots },
        { "version 6", "5.05", 6, false, 0, pod::kPodNoCalibrationSlots },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PodRig rig;
        auto chip = slotPod(rig, c.structure, c.version);
        // Four 0xFF bytes are what an erased date reads as, so this removes the factory backup's
        // date while the structure version still allows one.
        if (c.eraseFactoryDate)
            chip->putLong(90, 0xFFFFFFFF);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
        EXPECT_EQ(pod::qipSelectCalibration_M(&block, c.index), c.status);
        // After opening, calibration 1 is active. A refused selection must leave it so, and an
        // accepted one must record the new index in the header.
        EXPECT_EQ(block.header.activeCalibration, c.status == 0 ? uint32_t(c.index) : 1u);
        pod::qipCloseCalibrator_M(&block);
    }
    // A zeroed block has never been opened, so even the otherwise valid index 0 is refused.
    pod::CaldataBlock closed {};
    EXPECT_EQ(pod::qipSelectCalibration_M(&closed, 0), pod::kPodNotOpen);
}

TEST(CalibrationSlots, StoreBackupAndRestoreRoundTripThroughTheEeprom)
{
    PodRig rig;
    auto chip = slotPod(rig, 5);
    // With structure version 5 and no date at 90 the chip starts without a factory backup, which
    // the first store then has to make.
    chip->putLong(90, 0xFFFFFFFF);
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    // Taken before anything is stored, since the first store overwrites these bytes. They are the
    // reference for the backup and for the restore at the end.
    const std::vector<uint8_t> factoryMatrix = bytes(*chip, 4, 40);
    const std::vector<uint8_t> factoryDate = bytes(*chip, 50, 54);

    // The first user calibration backs the factory one up and raises the version to 7.
    ASSERT_EQ(pod::qipStoreUserCalibrationDataToPod_M(&block, record(0.125f, 1800000000)), 0);
    EXPECT_EQ(bytes(*chip, 54, 90), factoryMatrix);
    EXPECT_EQ(bytes(*chip, 90, 94), factoryDate);
    // The version is stored high byte first, so 7 reads as 0, 7. The block's copy of the EEPROM
    // has to follow, as the next line checks.
    EXPECT_EQ(bytes(*chip, 126, 128), (std::vector<uint8_t> { 0, 7 }));
    EXPECT_EQ(pod::imageWord(&block, pod::image::kStructureVersion), 7);
    EXPECT_DOUBLE_EQ(block.header.matrix[8], 0.125 * 9);
    uint8_t stored[4];
    // The pod has its own byte form for floats, so the expected value is converted the same way
    // before the bytes are compared.
    pod::MDConvertFromFloat(0.125f, stored);
    EXPECT_EQ(bytes(*chip, 4, 8), std::vector<uint8_t>(stored, stored + 4));

    // A second one does not copy again.
    chip->frames.clear();
    ASSERT_EQ(pod::qipStoreUserCalibrationDataToPod_M(&block, record(0.25f, 1800000001)), 0);
    // Had the second store made a backup again, these bytes would now hold the first user matrix
    // and the factory calibration would be lost.
    EXPECT_EQ(bytes(*chip, 54, 90), factoryMatrix);

    // Storing what is already there writes nothing.
    chip->frames.clear();
    // The record equals the one just stored, and the frames were cleared before the call, so a
    // single write frame would show in the count.
    ASSERT_EQ(pod::qipStoreLCDCalibrationDataToPod_M(&block, record(0.25f, 1800000001)), 0);
    EXPECT_EQ(chip->framesWithCode(7), 0);

    // The backup returns to the active place, matrix and date alike, and the header names
    // calibration 0 as active.
    ASSERT_EQ(pod::qipRestoreFactoryCalibration_M(&block), 0);
    EXPECT_EQ(bytes(*chip, 4, 40), factoryMatrix);
    EXPECT_EQ(bytes(*chip, 50, 54), factoryDate);
    EXPECT_EQ(block.header.activeCalibration, 0u);
    EXPECT_FLOAT_EQ(block.header.matrix[4], kFactory[4]);

    // Backup and restore primitives copy byte for byte.
    ASSERT_EQ(pod::qipStoreLCDCalibrationDataToPod_M(&block, record(2.0f, 42)), 0);
    // This range runs from the matrix to the end of the date, so the later comparison covers the
    // bytes between them as well.
    const std::vector<uint8_t> user = bytes(*chip, 4, 54);
    ASSERT_EQ(pod::ChromaCopyCalData_1_To_2_M(&block), 0);
    EXPECT_EQ(bytes(*chip, 54, 90), bytes(*chip, 4, 40));
    // A different matrix and date go in between the copy and the restore; without them the restore
    // could do nothing and still pass.
    ASSERT_EQ(pod::qipStoreLCDCalibrationDataToPod_M(&block, record(3.0f, 43)), 0);
    ASSERT_EQ(pod::ChromaRestoreCalData_2_To_1_M(&block), 0);
    EXPECT_EQ(bytes(*chip, 4, 54), user);
    pod::qipCloseCalibrator_M(&block);
}
