/*
 * Checks that the environment variable alone makes the process choose the simulated backend, and
 * that this backend takes its instruments from descriptors written to the shared simulation
 * folder. The variable has to be set before the backend is chosen, and both are put back at the
 * end because they belong to the whole process.
 */
#include "LowLevel/SkarnellProtocol.h"
#include "SimulatedFixture.h"

#include <ZevrinDevice/ZVHardware.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace SkarnellTest;

TEST(SimulationFolder, DescriptorsAreTheAttachedInstruments)
{
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    // Drops any backend already in place, so that Current() has to choose again with the variable
    // set.
    UsbBackend::SetCurrent(nullptr);
    const std::shared_ptr<UsbBackend> chosen = UsbBackend::Current();
    EXPECT_NE(dynamic_cast<SimulatedUsbBackend*>(chosen.get()), nullptr);

    const char* folder = ZVHardwareSimulatedFolder();
    ASSERT_TRUE(folder && *folder);
    ZVHardwareDescriptor descriptor {};
    descriptor.vendor = static_cast<int>(kSkarnellVendorId);
    descriptor.product = static_cast<int>(kSkarnellProductId);
    std::snprintf(descriptor.deviceClass, sizeof descriptor.deviceClass, "USB");
    std::snprintf(descriptor.name, sizeof descriptor.name, "TK40");
    std::snprintf(descriptor.path, sizeof descriptor.path, "100-1");
    ZVHardwareDescriptor other = descriptor;
    // Same vendor, different product: the count of 1 below shows that the product is matched too.
    other.product = 0x6002;
    std::snprintf(other.path, sizeof other.path, "100-2");
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&descriptor, "tk40-test"));
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&other, "other-test"));

    EXPECT_EQ(SkarnellProtocol::GetNumberOfDevices(), 1);
    {
        SkarnellProtocol protocol;
        protocol.OpenDevice(0);
        std::string path;
        EXPECT_EQ(protocol.GetInfo("KestrixDeviceIdentifier", path), 0x3301);
        EXPECT_EQ(path, "100-1");
        std::string serial;
        EXPECT_EQ(protocol.GetInfo("SerialNumber", serial), 0x3301);
        EXPECT_FALSE(serial.empty());
    }
    ASSERT_TRUE(ZVHardwareDescriptorRemove("tk40-test"));
    ZVHardwareDescriptorRemove("other-test");
    // The backend has not been replaced since the count was 1, so the list must follow the folder.
    EXPECT_EQ(SkarnellProtocol::GetNumberOfDevices(), 0);
    UsbBackend::SetCurrent(nullptr);
    ::unsetenv("VELQUOR_SIMULATION");
}
