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
class DisplayProfileOptionsInfo;
namespace ZVCT {
class MeasuredColorValue;
}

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
// A file that could not be written or made puts why in words into why (the system's, as "No space
// left on device").
bool saveProfile(
    ZVDisplayProfileObjectRef object, const QString& cxfText, const QString& path, QString* why = nullptr);
void releaseProfileObject(ZVDisplayProfileObjectRef object);
// Rebuilds the object from stored measurements: each complete measurement type, then the flare.
// The options' own engine object is released and made again.
bool loadMeasurementData(DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record, int workflowType);

} // namespace DisplayProfileWrapper

#endif
