// Test hooks of the framework.
#ifndef ZEVRINDEVICE_ZVTESTING_H
#define ZEVRINDEVICE_ZVTESTING_H

#include "ZVBase.h"
#include "ZVData.h"
#include "ZVDeviceCenter.h"

#ifdef __cplusplus
extern "C" {
#endif

// Framework objects alive now, the constants and the center not counted; a test checks that it
// returns to where it started.
ZV_API long ZVTestGetLiveObjectCount(void);
// Drops every registration of the distributed center and every queued notification undelivered.
ZV_API void ZVTestResetDistributedCenter(void);

// The bus that centers attach to from now on (the distributed center at once), in place of what the
// environment variable ZV_DEVICE_TRANSPORT says ("hub", "tcp" or "none"; TCP when unset): the
// in-process hub, the device daemon's TCP connection (127.0.0.1, port 5454 or ZV_DEVICE_TEST_PORT), or
// none (each center delivers its own posts).
enum { kZVTestTransportNone = 0, kZVTestTransportHub = 1, kZVTestTransportTCP = 2 };
ZV_API void ZVTestSelectTransport(int transport);
// How many times this process's TCP connections have found no daemon listening while one it started
// was still coming up (ZVDeviceCenterDaemonLaunched), and so said nothing.
ZV_API long ZVTestGetQuietRefusedConnectCount(void);

// Hands bytes to the center as if they had come from its bus (packets, cut and decoded as the
// transports do); they are delivered by the next pass. For the fuzz target of the receive path.
ZV_API void ZVTestReceiveBytes(ZVDeviceCenterRef center, const void* bytes, size_t length);

// The coder's encoding of a command's or a response's form on the bus, and whether bytes of that form
// decode back into one (response false: a command); for a benchmark that sets the bus's cost beside
// the coding alone. Null or false for anything else.
ZV_API ZVDataRef ZVTestCopyEncodedPayload(ZVTypeRef commandOrResponse);
ZV_API bool ZVTestDecodePayload(ZVDataRef payload, bool response);

#ifdef __cplusplus
}
#endif

#endif
