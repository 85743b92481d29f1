#pragma once

#include <QObject>

class QSocketNotifier;

// Pumps the device-services framework from the Qt event loop: when the center's wake-up descriptor
// turns readable, one pass (Utilities::processDeviceEvents) delivers what is queued. Program start-up
// installs one for the run; no timer and no explicit pump is needed.
class DeviceEventPump : public QObject {
    Q_OBJECT
public:
    explicit DeviceEventPump(QObject* parent = nullptr);
    ~DeviceEventPump() override;

    // False when the framework gave no descriptor (logged); the program must then pump itself.
    bool isActive() const;

private slots:
    void onWakeUp();

private:
    QSocketNotifier* m_notifier = nullptr;
};
