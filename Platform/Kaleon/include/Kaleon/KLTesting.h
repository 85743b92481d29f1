// Test-only hooks of the colour engine.
#ifndef KALEON_KLTESTING_H
#define KALEON_KLTESTING_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// The next call of the named function (e.g. "ZVColorCreate") fails with status and creates nothing.
KL_API void KLTestFailNextCall(const char* function, KLStatus status);
KL_API void KLTestClearFailures(void);
// Engine objects alive now (colours, strings, maps, definitions, illuminants, profiles, transforms,
// printer finders); a test can check it returns to where it started.
KL_API long KLTestLiveHandleCount(void);

#ifdef __cplusplus
}
#endif

#endif
