// Test hooks of the framework.
#ifndef ZEVRINDEVICE_ZVTESTING_H
#define ZEVRINDEVICE_ZVTESTING_H

#include "ZVBase.h"

#ifdef __cplusplus
extern "C" {
#endif

// Framework objects alive now, the constants and the center not counted; a test checks that it
// returns to where it started.
ZV_API long ZVTestGetLiveObjectCount(void);
// Drops every registration of the distributed center and every queued notification undelivered.
ZV_API void ZVTestResetDistributedCenter(void);

#ifdef __cplusplus
}
#endif

#endif
