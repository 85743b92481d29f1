// The program's default display instrument: stored by name in the workflow store, turned here
// into an instrument kind and a device-services identifier.
#ifndef VELQUOR_DEVICESETTINGS_H
#define VELQUOR_DEVICESETTINGS_H

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

class WorkflowSettings;

class DeviceSettings : public QObject {
    Q_OBJECT
public:
    static const QString spectrelName;
    static const QString spectrelFamilyName;
    static const QString lumivarName;

    static DeviceSettings* instance();
    // Deletes the singleton and the unit table, so a test starts from a fresh run.
    static void resetForTests();

    QString defaultDisplayDeviceName() const;
    // -1 while the stored name maps to no instrument kind.
    int defaultDisplayDeviceType();
    // Empty, after an error line, when the kind is not known.
    std::string defaultDisplayDeviceIdentifier();
    bool hasDefaultDisplayDevice() const;
    void setDefaultDisplayDeviceName(const QString& name);
    void setDefaultDisplayDeviceByIdentifier(const QString& identifier);

signals:
    // After every change through the setters, also when the name stayed the same.
    void sgDefaultDisplayDeviceChanged();

private:
    DeviceSettings();
    WorkflowSettings* store() const;
    void updateDeviceType(const QString& name);

    // Taken again should the store be deleted while this object lives.
    mutable QPointer<WorkflowSettings> m_workflowSettings;
    int m_deviceType = -1;

    static DeviceSettings* s_instance;
};

// Length units of the test-chart pages.
QMap<int, QString> unitNames();

#endif
