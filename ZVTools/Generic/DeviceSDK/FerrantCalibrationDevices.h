// The instruments the printer maker's calibration offers, kept with the other instrument tables
// (MeasurementDeviceNames.cpp) and reset with them.
#ifndef VELQUOR_FERRANTCALIBRATIONDEVICES_H
#define VELQUOR_FERRANTCALIBRATIONDEVICES_H

#include <QMap>
#include <QString>

// Kinds 0 to 8 and 10 (no 9); cached.
QMap<int, QString> ferrantCalibrationDeviceNames();

#endif
