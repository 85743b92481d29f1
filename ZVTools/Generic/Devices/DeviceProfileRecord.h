// What the program remembers of one device (a display, as a rule) between runs.
#ifndef VELQUOR_DEVICEPROFILERECORD_H
#define VELQUOR_DEVICEPROFILERECORD_H

#include <QDateTime>
#include <QString>

class DeviceProfileRecord {
public:
    // The record of a device that has none: kind -1.
    DeviceProfileRecord() = default;
    // The three monitor-control flags start as true, true, false.
    DeviceProfileRecord(int kind, const QString& name, const QString& profileFilename,
        const QDateTime& profileCreatedDate, const QString& calibrationMatrix, int reminder,
        int ambientMonitoringMode, int ambientLightPeriod);

    // The monitor-control flags take no part: they are user preferences, not what was made.
    bool operator==(const DeviceProfileRecord& other) const;
    bool operator!=(const DeviceProfileRecord& other) const { return !(*this == other); }

    int deviceKind = -1;
    QString deviceName;
    QString profileFilename;
    QDateTime profileCreatedDate;
    bool brightness = true;
    bool contrast = true;
    bool rgbGains = false;
    QString calibrationMatrix;
    int reminder = 0;
    int ambientMonitoringMode = 0;
    int ambientLightPeriod = 0;
};

#endif
