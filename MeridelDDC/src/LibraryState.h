// The process-wide state of the library: the monitor world and the caller's painter and
// instrument (borrowed, never deleted).
#ifndef MERIDEL_LIBRARYSTATE_H
#define MERIDEL_LIBRARYSTATE_H

#include "MonitorWorld.h"

class CCalTargetDisplayBase;
class CGenericCalibrator;

namespace meridel {

struct MeridelDDC_data {
    CMonitorWorld world;
    CCalTargetDisplayBase* painter = nullptr;
    CGenericCalibrator* instrument = nullptr;
};

MeridelDDC_data& libraryState();

} // namespace meridel

#endif
