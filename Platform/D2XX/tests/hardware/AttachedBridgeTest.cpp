// Talks to a real bridge: skipped unless a 0403:7a58 bridge is attached.
#include "D2XX/Simulation.h"
#include "D2XX/ftd2xx.h"

#include <gtest/gtest.h>

TEST(AttachedBridge, AnswersTheBadCommandCheck)
{
    // Turned off explicitly so that the calls below reach the attached device.
    D2XX::setSimulation(false);
    FT_SetVIDPID(0x0403, 0x7A58);
    DWORD count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    if (count == 0)
        GTEST_SKIP() << "no bridge attached";
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(0, &handle), FT_STATUS(FT_OK));
    EXPECT_EQ(FT_ResetDevice(handle), FT_STATUS(FT_OK));
    EXPECT_EQ(FT_SetLatencyTimer(handle, 16), FT_STATUS(FT_OK));
    // Mode 0 resets the bit mode before mode 2 turns MPSSE on.
    EXPECT_EQ(FT_SetBitMode(handle, 0, 0), FT_STATUS(FT_OK));
    EXPECT_EQ(FT_SetBitMode(handle, 0, 2), FT_STATUS(FT_OK));
    // 0xAA is no MPSSE command, so the chip answers 0xFA followed by the byte itself.
    unsigned char bad = 0xAA;
    DWORD written = 0;
    ASSERT_EQ(FT_Write(handle, &bad, 1, &written), FT_STATUS(FT_OK));
    unsigned char reply[2] = { 0, 0 };
    DWORD got = 0;
    // Asks for both bytes without looking at the queue first: FT_Read waits for a reply still on
    // its way over USB.
    EXPECT_EQ(FT_Read(handle, reply, 2, &got), FT_STATUS(FT_OK));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(reply[0], 0xFA);
    EXPECT_EQ(reply[1], 0xAA);
    EXPECT_EQ(FT_Close(handle), FT_STATUS(FT_OK));
}
