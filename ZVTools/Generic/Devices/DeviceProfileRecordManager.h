// The per-device records in the native settings store: group "Devices", then "Displays" (device
// kinds 0 and 2) or "Printers" (kind 1), then one group per device name. GUI thread only.
#ifndef VELQUOR_DEVICEPROFILERECORDMANAGER_H
#define VELQUOR_DEVICEPROFILERECORDMANAGER_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "DeviceProfileRecord.h"

class DeviceProfileRecordWriter;
class DisplayOptionsView;
struct DisplayEntry;

extern const QString kDevicesGroup;
extern const QString kDisplaysGroup;
extern const QString kPrintersGroup;
extern const QString kProfileFilenameKey;
extern const QString kProfileCreatedDateKey;
extern const QString kCalibrationMatrixKey;
extern const QString kReminderKey;
extern const QString kAmbientMonitoringModeKey;
extern const QString kPerformAmbientLightPeriodKey;
extern const QString kDisplayConnectedKey;

class DeviceProfileRecordManager : public QObject {
public:
    // Created with its writer on first call; lives for the run.
    static DeviceProfileRecordManager* instance();
    // Deletes the manager so a test starts afresh.
    static void resetForTests();
    ~DeviceProfileRecordManager() override;

    // The display options' calibration matrix (the technology type the display selector holds for
    // the options' display; empty when it lists none) and monitor-control flags into the record of
    // the options' display name.
    virtual void saveDisplayOptions(const DisplayOptionsView& options);
    // Stores the value under key in the display's record, creating the record when needed.
    virtual void setDisplayValue(const QString& key, const QVariant& value, const QString& displayName);
    // The stored record; the not-found record (kind -1) for no record or an unsupported kind.
    virtual DeviceProfileRecord deviceRecord(int kind, const QString& name);
    // "ProfileFilename" of every display record, in the store's order.
    virtual QStringList profileFilenames();
    // The names of all display records.
    virtual QStringList displayNames();
    // Marks the listed displays connected and every other display record disconnected.
    virtual void updateConnectedDisplays(const QList<DisplayEntry>& displays);

    void sync();

private:
    DeviceProfileRecordManager();
    void enterDisplayRecord(const QString& displayName);
    void leaveDisplayRecord();

    DeviceProfileRecordWriter* m_writer;
};

#endif
