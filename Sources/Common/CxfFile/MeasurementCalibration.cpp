/*
 * Writes and reads the calibration standard of a colour group through the engine's stream calls. A
 * caller holding just a measurement id gets the group first from groupForMeasurement, then passes
 * it on.
 */
#include "MeasurementCalibration.h"

#include "CalibrationStandardTables.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "PathUtilities.h"

namespace MeasurementCalibration {

KLStatus setStandard(ZVStreamHandle stream, const QString& group, int standard)
{
    int kind = 0;
    QString name;
    if (standard == eCalibrationStandardZVGA) {
        kind = 1;
    } else if (standard > 0) {
        // A positive standard without a CxF name ends as kind 0 with an empty name, the same as
        // standard 0.
        const QMap<int, QString>* names
            = CalibrationStandardTables::instance()->calibrationStandardNames(CalibrationStandardTables::CxfNames);
        name = names ? names->value(standard) : QString();
        kind = name.isEmpty() ? 0 : 2;
    }
    KaleonString groupText(group);
    KaleonString nameText(name);
    // Starts as failure, so a call that leaves the status untouched does not count as success.
    KLStatus status = KL_FAILURE;
    ZVCxf3SetCalibrationStandard(stream, groupText.toUniString(), kind, nameText.toUniString(), &status);
    return status;
}

KLStatus readStandardName(ZVStreamHandle stream, const QString& group, QString& name)
{
    KaleonString groupText(group);
    ZVUniStringRef text = nullptr;
    KLStatus status = KL_FAILURE;
    ZVCxf3GetCalibrationStandard(stream, groupText.toUniString(), &text, &status);
    // The text is converted before its reference is released, whatever the status.
    name = fromZVUniString(text);
    ZVUniStringRelease(text);
    return status;
}

bool groupForMeasurement(ZVStreamHandle stream, const QString& id, QString& group)
{
    KaleonString idText(id);
    ZVUniStringRef text = nullptr;
    KLStatus status = KL_FAILURE;
    const bool found = ZVCxf3GetColorGroupForMeasurement(stream, idText.toUniString(), &text, &status);
    group = fromZVUniString(text);
    ZVUniStringRelease(text);
    // group is assigned even when the result is false, so check the result before using it.
    return found && status == KL_SUCCESS && !group.isEmpty();
}

} // namespace MeasurementCalibration
