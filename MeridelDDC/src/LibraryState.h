// The process-wide state of the library: the monitor world, the caller's painter and instrument
// (borrowed, never deleted), the capability descriptor and the pre-calibration.
#ifndef MERIDEL_LIBRARYSTATE_H
#define MERIDEL_LIBRARYSTATE_H

#include "DdcDescriptor.h"
#include "MonitorWorld.h"
#include "PreCalibration.h"

class CCalTargetDisplayBase;
class CGenericCalibrator;

namespace meridel {

struct MeridelDDC_data {
    CMonitorWorld world;
    CCalTargetDisplayBase* painter = nullptr;
    CGenericCalibrator* instrument = nullptr;
    CDisplayDDCDescriptor descriptor;
    CDDC_CalMethods precalibration;
};

MeridelDDC_data& libraryState();

// The exported code of a discovery or pre-calibration status.
int TranslateStatus(unsigned status);

} // namespace meridel

#endif
