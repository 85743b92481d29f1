// A simulated colorimeter pod on the simulated USB backend, a virtual clock for the pod layers'
// waits, and a device block opened on it.
#ifndef MERIDEL_TESTS_PODRIG_H
#define MERIDEL_TESTS_PODRIG_H

#include "CaldataBlock.h"
#include "DeviceBlockTransport.h"
#include "PodEeprom.h"
#include "SimulatedColorimeterPod.h"
#include "SimulatedUsbBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace podtest {

using namespace meridel;

constexpr uint32_t kVendor = 0x9E10;
constexpr uint32_t kPodProduct = 0x2010;

inline double& virtualNow()
{
    static double now = 1000.0;
    return now;
}
inline double virtualClock()
{
    return virtualNow();
}

inline pod::UsbDeviceInfo podAt(const std::string& sysfsName)
{
    pod::UsbDeviceInfo info;
    EXPECT_TRUE(sim::SimulatedUsbBackend::parseSysfsName(sysfsName, info));
    info.vendor = static_cast<uint16_t>(kVendor);
    info.product = static_cast<uint16_t>(kPodProduct);
    return info;
}

struct PodRig {
    PodRig()
    {
        pod::mdSetProductInfo(kVendor, kPodProduct);
        pod::installUsbBackend(backend);
        virtualNow() = 1000.0;
        pod::setPodSleeper([](unsigned ms) { virtualNow() += ms / 1000.0; });
        pod::test::setPodClock(virtualClock);
    }
    ~PodRig()
    {
        pod::installUsbBackend(nullptr);
        pod::setPodSleeper(nullptr);
        pod::test::setPodClock(nullptr);
        pod::mdSetProductInfo(0, 0);
    }
    std::shared_ptr<sim::SimulatedColorimeterPod> attach(
        const std::string& version, unsigned eepromSize = 256, const std::string& sysfs = "1-1")
    {
        auto p = std::make_shared<sim::SimulatedColorimeterPod>(version, eepromSize);
        backend->attach(podAt(sysfs), p);
        return p;
    }
    // The transport opened on device `index` and the block marked open as the given type; the
    // identification layer is not involved.
    void openRaw(pod::CaldataBlock& block, uint32_t type, int index = 0)
    {
        ASSERT_EQ(pod::IOInit_M(&block, index), 0);
        block.header.isOpen = 1;
        block.header.calibratorType = type;
    }
    std::shared_ptr<sim::SimulatedUsbBackend> backend = std::make_shared<sim::SimulatedUsbBackend>();
};

} // namespace podtest

#endif
