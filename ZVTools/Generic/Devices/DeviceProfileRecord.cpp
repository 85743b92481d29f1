#include "DeviceProfileRecord.h"

DeviceProfileRecord::DeviceProfileRecord(int kind, const QString& name, const QString& profileFilename,
    const QDateTime& profileCreatedDate, const QString& calibrationMatrix, int reminder, int ambientMonitoringMode,
    int ambientLightPeriod)
    : deviceKind(kind)
    , deviceName(name)
    , profileFilename(profileFilename)
    , profileCreatedDate(profileCreatedDate)
    , calibrationMatrix(calibrationMatrix)
    , reminder(reminder)
    , ambientMonitoringMode(ambientMonitoringMode)
    , ambientLightPeriod(ambientLightPeriod)
{
}

bool DeviceProfileRecord::operator==(const DeviceProfileRecord& other) const
{
    return deviceKind == other.deviceKind && deviceName == other.deviceName
        && profileFilename == other.profileFilename && profileCreatedDate == other.profileCreatedDate
        && calibrationMatrix == other.calibrationMatrix && reminder == other.reminder
        && ambientMonitoringMode == other.ambientMonitoringMode && ambientLightPeriod == other.ambientLightPeriod;
}
