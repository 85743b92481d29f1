// The device daemon's side of the framework: its own centers speak through its hub instead of a
// connection to itself, and it forwards a command to the plug-in process that serves the device.
#ifndef ZEVRINDEVICE_ZVDEVICESERVER_H
#define ZEVRINDEVICE_ZVDEVICESERVER_H

#include "ZVDevice.h"
#include "ZVDeviceCenter.h"

#ifdef __cplusplus
extern "C" {
#endif

// One whole packet; forwardPath is null for a relay to every client, else the hardware path of the
// plug-in process that is to get it alone.
typedef void (*ZVDeviceServerSendFunction)(
    void* context, const uint8_t* packet, size_t length, const char* forwardPath);

// Before the first center: its sends go to send (null: back to the TCP connection).
ZV_API void ZVDeviceCenterInstallServerTransport(ZVDeviceServerSendFunction send, void* context);
// A packet the hub relayed, for the daemon's own centers (queued; handled on their next pass).
ZV_API void ZVDeviceCenterDeliverServerPacket(const uint8_t* packet, size_t length);
// The command, receipt kept, to the plug-in process serving its device path; false without a path.
ZV_API bool ZVDeviceCenterForwardCommand(ZVDeviceCenterRef center, ZVDeviceCommandRef command);

// A command for no device in particular ("poll"); the receipt is borrowed from the command.
ZV_API ZVReceiptRef __ZVDeviceCenterSendCommand(ZVDeviceCenterRef center, ZVDeviceCommandRef command);
// Whether the center's posts reach the bus now (a plug-in process waits for this before it posts).
ZV_API bool ZVDeviceCenterIsConnected(ZVDeviceCenterRef center);

#ifdef __cplusplus
}
#endif

#endif
