// The calibration standard stored with a measurement's colour group, through the engine's stream.
#ifndef VELQUOR_MEASUREMENTCALIBRATION_H
#define VELQUOR_MEASUREMENTCALIBRATION_H

#include <QString>

#include "Kaleon/KLCxf3.h"

namespace MeasurementCalibration {

// Standard 0 or less is written as none, ZVGA as the engine's own kind, others by their CxF name.
KLStatus setStandard(ZVStreamHandle stream, const QString& group, int standard);
// The stored name ("ZVGA", "KVDI", "unknown"); the status of the read.
KLStatus readStandardName(ZVStreamHandle stream, const QString& group, QString& name);
// The group the measurement id's colours form; false when there is none.
bool groupForMeasurement(ZVStreamHandle stream, const QString& id, QString& group);

} // namespace MeasurementCalibration

#endif
