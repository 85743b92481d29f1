// Attached hardware: USB devices reported by udev, and, with VELQUOR_SIMULATION on, simulated
// instruments described by files in $XDG_RUNTIME_DIR/Velquor/Hardware/.
//
// A descriptor file holds one "key=value" a line (vendor, product, class, name, serial, path; ids in
// hex with or without "0x"), at most 4 KiB. Only regular files directly in the folder count.
#ifndef ZEVRINDEVICE_ZVHARDWARE_H
#define ZEVRINDEVICE_ZVHARDWARE_H

#include "ZVArray.h"
#include "ZVBase.h"
#include "ZVString.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct ZVHardwareDeviceObject* ZVHardwareDeviceRef;
typedef struct ZVHardwareManagerObject* ZVHardwareManagerRef;

// Keys of a matching dictionary.
ZV_API extern const ZVStringRef kZVHardwareDeviceClass;
ZV_API extern const ZVStringRef kZVHardwareVendorID;
ZV_API extern const ZVStringRef kZVHardwareProductID;
ZV_API extern const ZVStringRef kZVHardwareDeviceClassUSB;
ZV_API extern const ZVStringRef kZVHardwareDeviceClassDisplay;

enum { kZVHardwareDescriptorMaxBytes = 4096 };

typedef struct ZVHardwareDescriptor {
    int vendor;
    int product;
    char deviceClass[64];
    char name[256];
    char serial[256];
    char path[1024];
} ZVHardwareDescriptor;

// False (and *out cleared) for text that is too long, has a line without "=" or with a control
// character, an unknown key, a key given twice (logged), a bad id, an empty path, or misses vendor,
// product or path. Lines may end in "\r\n". The class defaults to "USB".
ZV_API bool ZVHardwareDescriptorParse(const char* text, size_t length, ZVHardwareDescriptor* out);
// Writes the descriptor as file name in the folder (temp file + rename); false on failure.
ZV_API bool ZVHardwareDescriptorWrite(const ZVHardwareDescriptor* descriptor, const char* fileName);
ZV_API bool ZVHardwareDescriptorRemove(const char* fileName);
// "$XDG_RUNTIME_DIR/Velquor", the simulation's folder (its hardware, the virtual scene), made private to
// the runtime folder's owner when missing, whichever process makes it first (a folder root made is handed
// to that owner); empty when XDG_RUNTIME_DIR is unset.
ZV_API const char* ZVHardwareRuntimeFolder(void);
// "$XDG_RUNTIME_DIR/Velquor/Hardware", made as the runtime folder's Velquor folder; empty when
// XDG_RUNTIME_DIR is unset.
ZV_API const char* ZVHardwareSimulatedFolder(void);

ZV_API ZVTypeID ZVHardwareDeviceGetTypeID(void);
ZV_API ZVHardwareDeviceRef ZVHardwareDeviceCreate(const ZVHardwareDescriptor* descriptor);
ZV_API ZVStringRef ZVHardwareDeviceGetPath(ZVHardwareDeviceRef device);
ZV_API ZVStringRef ZVHardwareDeviceCopyName(ZVHardwareDeviceRef device);
ZV_API ZVStringRef ZVHardwareDeviceGetName(ZVHardwareDeviceRef device);
ZV_API ZVStringRef ZVHardwareDeviceGetSerialNumber(ZVHardwareDeviceRef device);
ZV_API ZVStringRef ZVHardwareDeviceGetDeviceClass(ZVHardwareDeviceRef device);
ZV_API int ZVHardwareDeviceGetVendorID(ZVHardwareDeviceRef device);
ZV_API int ZVHardwareDeviceGetProductID(ZVHardwareDeviceRef device);

typedef void (*ZVHardwareManagerCallback)(ZVHardwareManagerRef manager, ZVHardwareDeviceRef device, void* context);

ZV_API ZVTypeID ZVHardwareManagerGetTypeID(void);
ZV_API ZVHardwareManagerRef ZVHardwareManagerCreate(void);
ZV_API void ZVHardwareManagerSetDeviceMultipleMatchingCriteria(ZVHardwareManagerRef manager, ZVArrayRef criteria);
ZV_API void ZVHardwareManagerRegisterMatchCallback(
    ZVHardwareManagerRef manager, ZVHardwareManagerCallback callback, void* context);
ZV_API void ZVHardwareManagerRegisterRemovalCallback(
    ZVHardwareManagerRef manager, ZVHardwareManagerCallback callback, void* context);
// Open reports every attached device meeting the criteria through the match callback, then watches;
// after Close no callback arrives.
ZV_API bool ZVHardwareManagerOpen(ZVHardwareManagerRef manager);
ZV_API void ZVHardwareManagerClose(ZVHardwareManagerRef manager);
// Readable when ZVHardwareManagerProcessEvents has work; -1 while closed.
ZV_API int ZVHardwareManagerGetFileDescriptor(ZVHardwareManagerRef manager);
ZV_API void ZVHardwareManagerProcessEvents(ZVHardwareManagerRef manager);
// Borrowed; null when not attached.
ZV_API ZVHardwareDeviceRef ZVHardwareManagerGetDeviceWithPath(ZVHardwareManagerRef manager, ZVStringRef path);
ZV_API ZVArrayRef ZVHardwareManagerCopyDevices(ZVHardwareManagerRef manager);
// An attached device with the ids on the same USB parent as device (retained), or null.
ZV_API ZVHardwareDeviceRef ZVHardwareDeviceCopyFirstSiblingWithInfo(
    ZVHardwareManagerRef manager, ZVHardwareDeviceRef device, int vendor, int product);

#ifdef __cplusplus
}
#endif

#endif
