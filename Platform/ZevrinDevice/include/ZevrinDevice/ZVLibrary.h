// Device plug-in bundles, the discovery switch and the daemon's own processes.
//
// A bundle is a folder "<name>.zvdevice" holding "Info.plist" (an XML property list) and the shared
// object its "CFBundleExecutable" names, beside it. Reading a bundle's information never loads its
// code; only ZVLibraryGetFunctionPtr does.
#ifndef ZEVRINDEVICE_ZVLIBRARY_H
#define ZEVRINDEVICE_ZVLIBRARY_H

#include "ZVArray.h"
#include "ZVBase.h"
#include "ZVDictionary.h"
#include "ZVString.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct ZVLibraryObject* ZVLibraryRef;
ZV_API ZVTypeID ZVLibraryGetTypeID(void);

// Null (one log line) when the folder holds no readable Info.plist naming an executable.
ZV_API ZVLibraryRef ZVLibraryCreate(ZVStringRef bundlePath);
// Every bundle directly in folder whose name ends in ".extension", sorted by name; empty for a missing
// folder. Folders writable by others than root and this user, and such bundles, are skipped.
ZV_API ZVArrayRef ZVLibraryCreateLibrariesFromDirectory(ZVStringRef folder, ZVStringRef extension);
// The bundle folder (borrowed); the file name is the same loadable path, what ZVLibraryCreate takes.
ZV_API ZVStringRef ZVLibraryGetPath(ZVLibraryRef library);
ZV_API ZVStringRef ZVLibraryGetFilename(ZVLibraryRef library);
// An entry of Info.plist as framework values (strings, numbers, booleans, arrays, dictionaries); null
// when absent. The caller releases it.
ZV_API ZVTypeRef ZVLibraryCopyPropertyForKey(ZVLibraryRef library, ZVStringRef key);
// Loads the shared object on the first call; null (one log line) when it cannot be loaded or has no
// such symbol.
ZV_API void* ZVLibraryGetFunctionPtr(ZVLibraryRef library, const char* name);

// An XML property list as framework values; null when the bytes are not one. The caller releases it.
ZV_API ZVTypeRef ZVPropertyListCreateFromXML(const char* bytes, size_t length);

// Service discovery: off in this build; the daemon serves the loopback only.
ZV_API bool ZVGetBonjourEnabled(void);

// Whether name is a process whose leaving unproxies nothing: null asks about this process (the
// daemon and its plug-in hosts); otherwise the hardware path of a plug-in process the daemon launched
// and marked with __ZVDeviceSetRunningZVDDName.
ZV_API bool __ZVDeviceGetIsRunningZVDD(const char* name);
ZV_API void __ZVDeviceSetRunningZVDDName(const char* name, bool running);

#ifdef __cplusplus
}
#endif

#endif
