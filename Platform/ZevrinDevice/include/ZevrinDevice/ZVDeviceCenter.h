// The device center: one per process. Notifications reach it from its transport (the daemon or the
// in-process hub) and from this process; it queues them and hands them to the registered observers
// on the thread that pumps it with ZVDeviceCenterRunLoopOnce, in the order they arrived.
//
// A pass never waits. A Qt program watches the wake-up descriptor with a QSocketNotifier and pumps
// when it becomes readable; it stays readable while notifications are queued.
#ifndef ZEVRINDEVICE_ZVDEVICECENTER_H
#define ZEVRINDEVICE_ZVDEVICECENTER_H

#include <sys/types.h>

#include "ZVArray.h"
#include "ZVBase.h"
#include "ZVString.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZVDeviceCenterObject* ZVDeviceCenterRef;

// Device records, commands and their responses; they arrive with the transports.
typedef struct ZVDeviceObject* ZVDeviceRef;
typedef struct ZVDeviceCommandObject* ZVDeviceCommandRef;
typedef struct ZVDeviceCommandResponseObject* ZVDeviceCommandResponseRef;

typedef int ZVDeviceNotificationKind;
enum { kZVDeviceNotificationAppeared = 1, kZVDeviceNotificationDisappeared = 2, kZVDeviceNotificationChanged = 3 };

// Callbacks get the observer pointer given at registration. Objects are borrowed for the call.
typedef void (*ZVDeviceObserverCallback)(void* observer, ZVDeviceRef device, ZVDeviceNotificationKind kind);
typedef void (*ZVCommandResponseObserverCallback)(void* observer, ZVDeviceCommandResponseRef response);
typedef void (*ZVCommandObserverCallback)(void* observer, ZVDeviceCommandRef command);
typedef void (*ZVMessageObserverCallback)(void* observer, ZVStringRef name, ZVStringRef message);

ZV_API ZVTypeID ZVDeviceCenterGetTypeID(void);

// The process's center; it lives for the run and is not released by the caller.
ZV_API ZVDeviceCenterRef ZVDeviceCenterGetDistributedCenter(void);

// The framework's version ("major.minor.patch"), borrowed: it lives as long as the center. Null for a
// null or non-center argument.
ZV_API ZVStringRef ZVDeviceCenterGetVersion(ZVDeviceCenterRef center);

// One pass on the calling thread: delivers the notifications queued when the pass began, and no more,
// so that what observers post during the pass waits for the next one. Returns how many were delivered,
// -1 for a null or non-center argument. An observer that throws is logged and the pass goes on.
ZV_API int ZVDeviceCenterRunLoopOnce(ZVDeviceCenterRef center);
// Readable while notifications are queued; the pass empties it. -1 when the system refused one.
ZV_API int ZVDeviceCenterGetWakeUpFileDescriptor(ZVDeviceCenterRef center);

// Posts of the calling thread between Begin and the matching End leave in one write to the bus, in
// the order they were made: a status and the response behind it wake the daemon and the clients once.
// Pairs nest. Posts of other threads meanwhile go at once and take the waiting ones with them.
ZV_API void ZVDeviceCenterBeginPostGroup(ZVDeviceCenterRef center);
ZV_API void ZVDeviceCenterEndPostGroup(ZVDeviceCenterRef center);

// Registration. A name limits an observer to notifications about that device name (messages: that
// message name), compared exactly; null means all. Registering the same observer under the same name
// again replaces its callback. Registration and unregistration belong on the pumping thread; an
// observer unregistered during a pass gets no further calls from it. False for a null center,
// observer or callback, or a name that is not a string; unregistering answers whether anything was
// registered.
ZV_API bool ZVDeviceCenterRegisterDeviceObserver(
    ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName, ZVDeviceObserverCallback callback);
ZV_API bool ZVDeviceCenterUnregisterDeviceObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName);
// includeOwnProcess: also the responses (commands) that this process posted itself; without it only
// those of other processes.
ZV_API bool ZVDeviceCenterRegisterCommandResponseObserver(ZVDeviceCenterRef center, void* observer,
    ZVStringRef deviceName, ZVCommandResponseObserverCallback callback, bool includeOwnProcess);
ZV_API bool ZVDeviceCenterUnregisterCommandResponseObserver(
    ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName);
ZV_API bool ZVDeviceCenterRegisterCommandObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName,
    ZVCommandObserverCallback callback, bool includeOwnProcess);
ZV_API bool ZVDeviceCenterUnregisterCommandObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName);
ZV_API bool ZVDeviceCenterRegisterMessageObserver(
    ZVDeviceCenterRef center, void* observer, ZVStringRef name, ZVMessageObserverCallback callback);
ZV_API bool ZVDeviceCenterUnregisterMessageObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef name);
// Every registration of the observer, for an observer that goes away.
ZV_API bool ZVDeviceCenterUnregisterObserver(ZVDeviceCenterRef center, void* observer);

// Posts a message (a name and a text) to every process of the device services, this one included (with
// no transport attached, to this one only); callable from any thread. False for a null center or a name
// or message that is not a string.
ZV_API bool ZVDeviceCenterPostSimpleMessage(ZVDeviceCenterRef center, ZVStringRef name, ZVStringRef message);

// A further client of the bus in this process, for a simulated instrument: its own unique id, source
// name and "own process" flag, a client of its own on the hub or the daemon. It is pumped with each
// pass of the distributed center (and may be pumped alone) and wakes the distributed center's
// descriptor. Released with ZVRelease, on the pumping thread.
ZV_API ZVDeviceCenterRef ZVDeviceCenterCreate(void);
// The client's unique id: the process identifier of its receipts and the id its Ack carries. Borrowed.
ZV_API ZVStringRef ZVDeviceCenterGetUniqueIdentifier(ZVDeviceCenterRef center);
// Names the client on the bus; as a server (a plug-in) under the hardware path it serves, and it then
// hears only the commands for that path (or for none). False for a null center or a non-string.
ZV_API bool ZVDeviceCenterRegisterSourceName(ZVDeviceCenterRef center, ZVStringRef name);
ZV_API bool ZVDeviceCenterRegisterSourceNameAsServer(ZVDeviceCenterRef center, ZVStringRef hardwarePath);

// The records the center keeps (borrowed; one object per path for as long as the device is there).
ZV_API ZVDeviceRef ZVDeviceCenterGetDeviceByPath(ZVDeviceCenterRef center, ZVStringRef path);
// The first record of that name in the order the devices appeared.
ZV_API ZVDeviceRef ZVDeviceCenterGetDeviceByName(ZVDeviceCenterRef center, ZVStringRef name);
// A new array of the records of that name (null name: all), in the order they appeared.
ZV_API ZVArrayRef ZVDeviceCenterCopyDevicesWithName(ZVDeviceCenterRef center, ZVStringRef name);

// The device daemon as this process reaches it: its loopback port (5454, or ZV_DEVICE_TEST_PORT),
// and whether the selected transport is the daemon's connection at all.
ZV_API uint16_t ZVDeviceCenterGetDaemonPort(void);
ZV_API bool ZVDeviceCenterUsesDaemon(void);
// A daemon was just started: for the next 15 s a refused connection is tried again every 250 ms,
// not every 5 s.
ZV_API void ZVDeviceCenterDaemonLaunched(void);
// Who a daemon is, as the kernel's socket table says: a process talks only to a daemon whose socket
// belongs to its own user or to root (another user's program on the port would hear its commands and
// answer them). The user of the socket listening on the port (127.0.0.1, or every address); false when
// nothing listens there.
ZV_API bool ZVDeviceCenterGetDaemonListenerUser(uint16_t port, uid_t* user);
ZV_API bool ZVDeviceCenterAcceptsDaemonUser(uid_t user);
// A daemon of this user is accepted too, until as many calls with trusted false (tests run as root
// run the daemon as another user).
ZV_API void ZVDeviceCenterTrustDaemonUser(uid_t user, bool trusted);

#ifdef __cplusplus
}
#endif

#endif
