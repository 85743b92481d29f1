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
// The next count reads of a progress control's current value (of any control) give values in
// order, whatever the work has reached; then the controls report the work again. A count of 0
// clears the script.
KL_API void KLTestScriptProgressValues(const int* values, long count);

// What display parameters hold that no getter gives: the make-and-model switch and its four
// values, the hit-target and internal-LUT flags and the display type.
typedef struct _ZVProfileDisplayParams* KLTestDisplayParamsRef;
KL_API void KLTestDisplayParams_mmod(KLTestDisplayParamsRef params, int* write, unsigned int* values);
KL_API void KLTestDisplayParamsFlags(
    KLTestDisplayParamsRef params, int* hitTarget, int* internalLuts, int* displayType);
// Replaces the displays the engine's registry lists (display n with EDID n, an empty one for a
// size of 0); a negative count gives the system's displays back.
KL_API void KLTestSetHostDisplays(const char* const* edids, const long* sizes, long count);
typedef struct _ZVDisplayMatchingParams* KLTestDisplayMatchingRef;
// The RGB colour space display-matching parameters were set to; -1 while none.
KL_API int KLTestDisplayMatchingRGBColorSpace(KLTestDisplayMatchingRef params);
// Display-matching objects made from now on propose passes of these sizes (the first targets of
// each pass's own list); a count of 0 gives the engine's own passes back.
KL_API void KLTestDisplayMatchingPassSizes(const unsigned long* sizes, long count);

#ifdef __cplusplus
}
#endif

#endif
