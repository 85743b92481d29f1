// The adapter library's five functions over the simulated bridges' I2C slaves. The adapter does
// START, STOP and the acknowledges itself: each call is one whole transaction.
#include <D2XX/Simulation.h>
#include <D2XX/ftd2xx.h>

#include <memory>
#include <mutex>
#include <vector>

#define TUSB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_lock;
std::vector<std::shared_ptr<D2XX::SimulatedBridge>> g_devices;
std::shared_ptr<D2XX::SimulatedBridge> g_open;

void listDevices()
{
    // The same listing the bridges get: the scene's edition displays under simulation.
    FT_SetVIDPID(D2XX::kBridgeVendor, D2XX::kBridgeProduct);
    DWORD count = 0;
    FT_CreateDeviceInfoList(&count);
    g_devices = D2XX::simulationActive() ? D2XX::simulatedBridges() : decltype(g_devices)();
}

} // namespace

TUSB_EXPORT int AvailableDevices()
{
    std::lock_guard<std::mutex> lock(g_lock);
    listDevices();
    return int(g_devices.size());
}

TUSB_EXPORT int OpenDevice(int index)
{
    std::lock_guard<std::mutex> lock(g_lock);
    listDevices();
    if (index < 0 || std::size_t(index) >= g_devices.size() || g_open)
        return 0;
    g_open = g_devices[std::size_t(index)];
    return index + 1;
}

TUSB_EXPORT int CloseDevice(int handle)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (handle <= 0 || !g_open)
        return 0;
    g_open.reset();
    return 1;
}

TUSB_EXPORT int WriteI2C(unsigned char address, unsigned char* data, unsigned short length)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_open || (length && !data))
        return 0;
    return g_open->i2cWrite(address, data, length) ? 1 : 0;
}

TUSB_EXPORT int ReadI2C(unsigned char address, unsigned char* buffer, unsigned char length)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_open || (length && !buffer))
        return 0;
    return g_open->i2cRead(address, buffer, length) ? 1 : 0;
}
