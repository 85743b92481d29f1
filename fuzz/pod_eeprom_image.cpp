// A pod's EEPROM as the driver reads it at open: the first byte picks the version text the pod
// answers, the rest is the EEPROM (128 bytes or fewer make a 128-byte part, the remainder reads
// 0xFF). The open identifies the pod, parses the image and initialises the block from it.
#include "QipFrame.h"
#include "SimulatedColorimeterPod.h"
#include "SimulatedUsbBackend.h"
#include "PodEeprom.h"
#include "UsbTransport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

double now = 0;
double virtualClock()
{
    return now;
}

const char* const kVersions[] = { "5.19", "5.05", "6.10", "1.41", "3.10", "3.01", "5.02", "6.05", "1.50", "3.55", "" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace meridel;
    if (size == 0)
        return 0;
    const char* version = kVersions[data[0] % (sizeof kVersions / sizeof *kVersions)];
    const std::size_t bytes = size - 1;
    auto chip = std::make_shared<sim::SimulatedColorimeterPod>(version, bytes <= 128 ? 128 : 256);
    std::copy(data + 1, data + 1 + std::min(bytes, chip->eeprom.size()), chip->eeprom.begin());
    chip->integrationTicks = 1000;
    auto backend = std::make_shared<sim::SimulatedUsbBackend>();
    pod::UsbDeviceInfo info;
    sim::SimulatedUsbBackend::parseSysfsName("1-1", info);
    info.vendor = 0x9E10;
    info.product = 0x2010;
    backend->attach(info, chip);
    pod::mdSetProductInfo(info.vendor, info.product);
    pod::installUsbBackend(backend);
    pod::setPodSleeper([](unsigned ms) { now += ms / 1000.0; });
    pod::test::setPodClock(virtualClock);

    pod::CaldataBlock block {};
    char text[16] = {};
    if (pod::qipOpenUSBCalibrator_M(&block, text, 1) == 0) {
        (void)pod::qipSupportsFunction_M(&block, 8);
        pod::qipCloseCalibrator_M(&block);
    }
    pod::installUsbBackend(nullptr);
    return 0;
}
