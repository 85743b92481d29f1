// Progress controls of long engine calls (printer profile builds and optimisations): the caller
// reads the progress and stops the call from another thread while it runs.
#ifndef KALEON_KLPROGRESS_H
#define KALEON_KLPROGRESS_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reference counted: the call that uses a control holds a reference of its own while it runs, so
// the creator may read, stop or release it at any moment, also after the call has ended.
typedef struct _ZVProgressControl* ZVProgressControlRef;

// steps (1 to 1000000) is the value the control reports when the work is done; 0 at the start.
KL_API ZVProgressControlRef ZVProgressControlObjectCreate(int steps, KLStatus* status);
// The work done so far, 0 to steps, never going down during one call.
KL_API int ZVProgressControlGetCurrentValue(ZVProgressControlRef control, KLStatus* status);
// Asks the call that uses the control to stop: it ends with KL_STOPPED within a second. A control
// stays stopped; a call started with a stopped control stops at once.
KL_API void ZVProgressControlStopProcess(ZVProgressControlRef control, KLStatus* status);
// One more reference, released with ZVProgressControlObjectRelease; null is ignored.
KL_API void ZVProgressControlRetain(ZVProgressControlRef control);
KL_API void ZVProgressControlObjectRelease(ZVProgressControlRef control);

#ifdef __cplusplus
}
#endif

#endif
