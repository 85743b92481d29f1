// pod-probe: the colorimeter pods the library finds, and one measurement of a pod.
//   pod-probe --list         index, type, firmware, serial number and device path of each pod
//   pod-probe --measure N    one Yxy of pod N (cd/m2)
// With VELQUOR_SIMULATION on it sees the simulated pods of the device daemon's hardware folder,
// lit by the virtual scene.
#include "CaldataBlock.h"
#include "QipFrame.h"
#include "QipMeasure.h"
#include "SimulatedUsbBackend.h"
#include "UsbTransport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace meridel;

namespace {

// The pods' USB identity as the device daemon lists them.
constexpr uint32_t kPodVendor = 0x9E10;
constexpr uint32_t kPodProduct = 0x2010;

int usage()
{
    std::fprintf(stderr, "Usage: pod-probe --list | --measure N\n");
    return 2;
}

std::string devicePath(const pod::CaldataBlock& block)
{
    const pod::UsbDeviceInterface* device
        = block.transport.interfaceTimeout ? block.transport.interfaceTimeout : block.transport.interfaceOld;
    return pod::IODevicePath(device);
}

// Opens pod `index` of the inventory whatever its type.
int openPod(pod::CaldataBlock& block, int index)
{
    pod::CALINVENTORY entry {};
    if (pod::qipGetCalibratorPresence_M(index, &entry) != 0)
        return pod::kPodFailed;
    block.header.deviceIndex = entry.deviceIndex;
    char version[256] = {};
    return pod::qipOpenUSBCalibrator_M(&block, version, 0);
}

int list(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        pod::CaldataBlock block {};
        const int status = openPod(block, static_cast<int>(i));
        if (status != 0) {
            std::printf("Pod %u: could not be opened (status %d)\n", i, status);
            continue;
        }
        std::printf("Pod %u: type %u, firmware %u, serial %u, path %s\n", i, pod::qipGetCalibratorType_M(&block),
            static_cast<unsigned>(block.header.firmwareVersion), pod::qipGetCalibratorSerialNumber_M(&block),
            devicePath(block).c_str());
        pod::qipCloseCalibrator_M(&block);
    }
    return 0;
}

int measure(uint32_t count, const char* which)
{
    char* end = nullptr;
    const long index = std::strtol(which, &end, 10);
    if (!*which || *end || index < 0)
        return usage();
    if (static_cast<unsigned long>(index) >= count) {
        std::printf("There is no pod %ld (%u found).\n", index, count);
        return 1;
    }
    pod::CaldataBlock block {};
    int status = openPod(block, static_cast<int>(index));
    if (status != 0) {
        std::printf("Pod %ld could not be opened (status %d).\n", index, status);
        return 1;
    }
    double Yxy[4] = {};
    status = pod::qipMeasureYxy_M(&block, pod::kUnitCandela, Yxy);
    pod::qipCloseCalibrator_M(&block);
    if (status != 0) {
        std::printf("The measurement failed (status %d).\n", status);
        return 1;
    }
    std::printf("Y %.1f cd/m2, x %.4f, y %.4f\n", Yxy[0], Yxy[1], Yxy[2]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool listing = argc == 2 && std::strcmp(argv[1], "--list") == 0;
    const bool measuring = argc == 3 && std::strcmp(argv[1], "--measure") == 0;
    if (!listing && !measuring)
        return usage();
    if (auto simulated = sim::simulatedUsbBackendWhenOn())
        pod::installUsbBackend(simulated);
    pod::qipSetVendorProduct(kPodVendor, kPodProduct);
    pod::qipInventoryCalibrators_M();
    uint32_t count = 0;
    pod::qipGetCalibratorCount_M(&count);
    int result = 0;
    if (count == 0) {
        std::printf("No colorimeter pod found.\n");
        result = 1;
    } else {
        result = listing ? list(count) : measure(count, argv[2]);
    }
    pod::installUsbBackend(nullptr);
    return result;
}
