// The display and projector workflows' only road to the engine's display-profile object: create
// and update it, fetch its targets, hand it measurements and flare, build and save the profile.
// Every failure is logged to the display log and returned as false, null or an empty list.
#ifndef VELQUOR_DISPLAYPROFILEWRAPPER_H
#define VELQUOR_DISPLAYPROFILEWRAPPER_H

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

#include "Kaleon/KLDisplayProfile.h"
#include "Patch.h"

class DisplayMeasurementInfo;
namespace ZVCT {
class MeasuredColorValue;
}

// What the display profiling options keep of the engine object: the handle, whether its profile is
// already built and saved, the ambient light level, and the maker of fresh engine parameters.
struct DisplayProfileObjectState {
    ZVDisplayProfileObjectRef profileObject = nullptr;
    bool profileReady = false;
    double ambientLightLevel = -1; // -1: not measured
    // Fresh parameters for a workflow type, owned by the caller; null on failure.
    std::function<ZVProfileDisplayParamsRef(int workflowType)> createProfileDisplayParams;

    // Creates the object from fresh parameters, or hands them to the one held; null when none.
    ZVDisplayProfileObjectRef updateProfileObject(int workflowType);
    // Releases the object and clears the built flag.
    void releaseProfileObject();
};

namespace DisplayProfileWrapper {

ZVDisplayProfileObjectRef createProfileObject(ZVProfileDisplayParamsRef params);
bool modifyParameters(ZVDisplayProfileObjectRef object, ZVProfileDisplayParamsRef params);
// Appends the engine's targets to out: selector false for measurement type 0, true for type 1.
bool getTargetPreview(ZVDisplayProfileObjectRef object, bool selector, QList<ZVCT::Patch>& out);
// One patch per optimised RGB target for the patches' spectral or Lab targets.
QList<ZVCT::Patch> getOptimizedTargets(ZVDisplayProfileObjectRef object, const QList<ZVCT::Patch>& patches);
// The patches' RGB targets with their emissive XYZ or spectral values.
bool setPatches(ZVDisplayProfileObjectRef object, const QList<ZVCT::Patch>& patches);
bool addFlareMeasurements(
    ZVDisplayProfileObjectRef object, const QVector<ZVCT::MeasuredColorValue*>& flare, double ambientLightLevel);
bool buildProfile(ZVDisplayProfileObjectRef object);
// Writes the built profile to path with the CxF3 measurement text embedded.
bool saveProfile(ZVDisplayProfileObjectRef object, const QString& cxfText, const QString& path);
void releaseProfileObject(ZVDisplayProfileObjectRef object);
// Rebuilds the object from stored measurements: each complete measurement type, then the flare.
bool loadMeasurementData(DisplayProfileObjectState& options, DisplayMeasurementInfo& record, int workflowType);

} // namespace DisplayProfileWrapper

#endif
