// USB instruments through udev, on a mocked udev tree of our own (umockdev's text format: the
// simulated vendor id and a made-up product, no recording of a real instrument).
#include <gtest/gtest.h>

#include "DaemonProcess.h"

using daemontest::DaemonProcess;

TEST(UdevHardware, AnAttachedUsbInstrumentIsMatchedByItsSysfsName)
{
    const char* const runner = "/usr/bin/umockdev-run";
    if (access(runner, X_OK) != 0)
        GTEST_SKIP() << "umockdev is not installed (scripts/setup installs it)";
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServerUnder({ runner, "-d", VELQUOR_TEST_DATA "/lm3-usb.umockdev", "--" }))
        << daemon.standardError() << daemon.log();
    ASSERT_TRUE(daemon.waitForLog("DeviceServiceManager::didAttach - name: lm3 made up for the tests path: 3-1"))
        << daemon.log();
    EXPECT_TRUE(daemon.waitForLog(
        "[DeviceServiceManager] - didAttach, Found handler {SimulatedInstruments.zvdevice} for hardware: lm3 made up "
        "for the tests"));
    EXPECT_TRUE(daemon.waitForLog("posting status for device 3-1 with last launch error code 0"));
    daemon.signal(SIGTERM);
    EXPECT_EQ(daemon.waitForExit(), 0);
}
