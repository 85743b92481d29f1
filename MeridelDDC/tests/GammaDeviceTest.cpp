// The Gamma family on simulated pods: the family's type rules, the PS/2 EEPROM layout and the
// family's open and close calls.
#include "ChromaDevice.h"
#include "GammaDevice.h"
#include "PodRig.h"
#include "QipFrame.h"

#include <gtest/gtest.h>

using namespace meridel;
using podtest::PodRig;

namespace {

// The PS/2 layout: luminance factor, reference divisor, serial number, structure version.
void programPs2(sim::SimulatedColorimeterPod& chip, char letter, uint32_t serial)
{
    chip.putFloat(0, 2.5f);
    chip.putWord(6, 400);
    chip.putLong(8, serial);
    chip.putLong(12, 1700000000);
    chip.putFloat(28, 1.25f);
    chip.putFloat(32, 0.75f);
    chip.putFloat(44, 0.01f);
    chip.putFloat(48, 0.02f);
    chip.putFloat(52, 0.03f);
    // This letter decides the type within one version: at 1.41, 'D' gives type 14 and 'F' gives
    // 13.
    chip.eeprom[121] = static_cast<uint8_t>(letter);
    chip.putWord(126, 13);
    chip.integrationTicks = 31250;
}

} // namespace

TEST(GammaDevice, FamilyTypeRulesAndThePs2Layout)
{
    struct Case {
        const char* version;
        char letter;
        // Turns the same 1.41 'D' pod from type 14 into type 5, whose EEPROM is then not parsed as
        // PS/2.
        bool readOnly;
        int status;
        uint32_t type;
        bool parsed;
    } cases[] = {
        { "1.41", 'D', false, 0, 14, true },
        { "1.41", 'D', true, 0, 5, false },
        { "1.41", 'F', false, 0, 13, false },
        { "5.05", 'A', false, pod::kPodWrongType, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + c.letter + (c.readOnly ? " read-only" : ""));
        PodRig rig;
        auto chip = rig.attach(c.version);
        // The serial is non-zero, so the zeroed block cannot match it unless the layout was really
        // parsed.
        programPs2(*chip, c.letter, 0xC0FFEE);
        chip->readOnlyEeprom = c.readOnly;
        pod::CaldataBlock block {};
        // The block is opened without going through qipOpenUSBGamma_M, so that the type step can
        // be called on its own and its status seen directly.
        rig.openRaw(block, 0);
        EXPECT_EQ(pod::GammaDetermineCalibratorType_M(&block, c.version), c.status);
        // For the refused 5.05 pod the type must still be 0, while the firmware number is filled
        // in all the same.
        EXPECT_EQ(block.header.calibratorType, c.type);
        EXPECT_EQ(block.header.gammaFirmwareVersion, pod::firmwareNumberFromVersion(c.version));
        EXPECT_EQ(block.eeprom.serialNumber == 0xC0FFEE, c.parsed);
        if (c.parsed) {
            EXPECT_EQ(pod::imageWord(&block, pod::image::kRefDivisor), 400);
            EXPECT_FLOAT_EQ(pod::imageFloat(&block, pod::image::kMatrix1 + 4), 1.25f);
        }
        // Runs for the refused case as well, because a failed type step is followed by no other
        // close here.
        pod::GammaClose_M(&block);
    }
    PodRig rig;
    rig.attach("1.41");
    pod::CaldataBlock block {};
    rig.openRaw(block, 0);
    EXPECT_EQ(pod::GammaDetermineCalibratorType_M(&block, ""), pod::kPodNoVersion);
    pod::GammaClose_M(&block);
}

TEST(GammaDevice, OpenAndCloseCalls)
{
    {
        // Type 16 identifies through the common rules and reads the PS/2 layout.
        PodRig rig;
        auto chip = rig.attach("1.50");
        programPs2(*chip, 'D', 77);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBGamma_M(&block, text), 0);
        EXPECT_EQ(block.header.calibratorType, 16u);
        EXPECT_EQ(block.eeprom.serialNumber, 77u);
        EXPECT_EQ(block.header.refIntegrationTicks[2], 400u);
        EXPECT_DOUBLE_EQ(block.header.lumCalFactor, 2.5);
        EXPECT_FLOAT_EQ(static_cast<float>(block.header.darkSignal[1]), 0.02f);
        // Neither this refused second open nor the refused qipCloseGamma_M may disturb the open
        // pod: GammaClose_M must still succeed after them and bring the handle count to 0.
        EXPECT_EQ(pod::qipOpenUSBGamma_M(&block, text), pod::kPodAlreadyOpen);
        EXPECT_EQ(pod::qipCloseGamma_M(&block), pod::kPodNotOpen) << "only types 5 and 6 close here";
        EXPECT_EQ(pod::GammaClose_M(&block), 0);
        EXPECT_EQ(rig.backend->openHandles(), 0);
    }
    {
        PodRig rig;
        auto chip = rig.attach("1.30");
        // The EEPROM needs content before the open. The same version 1.30 left unprogrammed ends
        // in kPodBlankEeprom in the next block.
        chip->program(8, 'x');
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBGamma_M(&block, text), 0);
        EXPECT_EQ(block.header.calibratorType, 6u);
        EXPECT_EQ(pod::qipCloseGamma_M(&block), 0);
        EXPECT_EQ(rig.backend->openHandles(), 0);
    }
    {
        PodRig rig;
        rig.attach("1.30");
        pod::CaldataBlock block {};
        char text[16] = {};
        EXPECT_EQ(pod::qipOpenUSBGamma_M(&block, text), pod::kPodBlankEeprom);
        // A failed open has to release what it took, so the caller has nothing to close.
        EXPECT_EQ(block.header.isOpen, 0u);
        EXPECT_EQ(rig.backend->openHandles(), 0);
    }
}
