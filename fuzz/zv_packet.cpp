// The device bus's receive path: the packet cutter, the coder and the wire form of records, commands,
// responses and messages, up to the records a pass updates.
#include <cstddef>
#include <cstdint>

#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

void dropLine(void*, const char*, ZVLogLevel, const char*) { }
void onDevice(void*, ZVDeviceRef device, ZVDeviceNotificationKind)
{
    ZVDeviceGetChanges(device);
    ZVDeviceGetAttributes(device);
}
void onResponse(void*, ZVDeviceCommandResponseRef response)
{
    ZVMeasurementSetRef set = ZVDeviceCommandResponseCopyMeasurementSet(response);
    ZVRelease(set);
}
void onCommand(void*, ZVDeviceCommandRef command)
{
    ZVDeviceCommandGetArgumentDictionary(command);
}
int observer;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = [] {
        ZVLogSetSink(&dropLine, nullptr);
        ZVTestSelectTransport(kZVTestTransportNone);
        return true;
    }();
    (void)once;
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    ZVDeviceCenterRegisterDeviceObserver(center, &observer, nullptr, &onDevice);
    ZVDeviceCenterRegisterCommandResponseObserver(center, &observer, nullptr, &onResponse, true);
    ZVDeviceCenterRegisterCommandObserver(center, &observer, nullptr, &onCommand, true);
    // In two halves, as bytes arrive from a socket.
    ZVTestReceiveBytes(center, data, size / 2);
    ZVTestReceiveBytes(center, data + size / 2, size - size / 2);
    ZVDeviceCenterRunLoopOnce(center);
    ZVTestResetDistributedCenter();
    return 0;
}
