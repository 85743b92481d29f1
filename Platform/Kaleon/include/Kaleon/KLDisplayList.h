// The connected displays, as the program's GUI sees them.
#ifndef KALEON_KLDISPLAYLIST_H
#define KALEON_KLDISPLAYLIST_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// The displays of the running Qt GUI application, in its order; call on its GUI thread.
// KL_NO_DISPLAYS_FOUND and null without a GUI application or screens. Mirrored displays (two of
// one geometry) give the list with KL_CLONE_MODE_ERROR. activeOnly is kept for callers: every
// screen the GUI knows is active.
KL_API ZVDisplayInfoRef* ZVGetDisplayList(unsigned long* count, KLStatus* status, int activeOnly);
KL_API void ZVDisplayInfoListRelease(ZVDisplayInfoRef* list, unsigned long count);

// New strings the caller releases; empty ones when the display does not say.
KL_API ZVUniStringRef ZVDisplayInfoGetName(ZVDisplayInfoRef display, KLStatus* status);
KL_API ZVUniStringRef ZVDisplayInfoGetDeviceName(ZVDisplayInfoRef display, KLStatus* status);
KL_API ZVUniStringRef ZVDisplayInfoGetHardwareId(ZVDisplayInfoRef display, KLStatus* status);
KL_API ZVUniStringRef ZVDisplayInfoGetManufacturerId(ZVDisplayInfoRef display, KLStatus* status);
KL_API ZVUniStringRef ZVDisplayInfoGetSerialNumber(ZVDisplayInfoRef display, KLStatus* status);
// The position in the list.
KL_API int ZVDisplayInfoGetDisplayId(ZVDisplayInfoRef display, KLStatus* status);
KL_API bool ZVDisplayInfoGetIsPrimary(ZVDisplayInfoRef display, KLStatus* status);
KL_API bool ZVDisplayInfoGetIsAppleDisplay(ZVDisplayInfoRef display, KLStatus* status);
// A built-in panel of an all-in-one computer with 4K or more; never on this platform.
KL_API bool ZVDisplayInfoGetIsIMac4KOrAbove(ZVDisplayInfoRef display, KLStatus* status);
// Hz, rounded.
KL_API int ZVDisplayInfoGetRefreshRate(ZVDisplayInfoRef display, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
