// The base of the Measurement step pages of the display workflows (profiling, QA, uniformity). It
// owns the instrument panel of the default display instrument, rebuilds it when that instrument
// changes, and offers the pages the switches they need around the instrument: its signals, a
// restart of its step sequence and the accelerated measuring of the second-generation
// spectrophotometer.
#ifndef VELQUOR_BASEDISPLAYMEASUREMENTVIEW_H
#define VELQUOR_BASEDISPLAYMEASUREMENTVIEW_H

#include <QString>
#include <QWidget>

#include <string>

class DeviceDisplayMeasurementBase;
class DeviceSettings;
class QPushButton;

class BaseDisplayMeasurementView : public QWidget {
    Q_OBJECT
public:
    BaseDisplayMeasurementView();
    ~BaseDisplayMeasurementView() override;

    virtual void setActive() { m_active = true; }
    virtual void setInactive() { m_active = false; }
    virtual void connectDeviceSignals();
    virtual void disconnectDeviceSignals();
    // Adaptive measurements of the second-generation spectrophotometer in spot emission mode.
    virtual void applyDeviceAttribute(const std::string& mode, bool enabled);
    // The page's calibrate button, which only the spectrophotometer needs.
    virtual QPushButton* calibrateButton() = 0;

    // Places the panel: its status part into the status container, itself into the measurement
    // container. The pages call it once, after their form is built.
    void setMeasurementContainers(QWidget* statusContainer, QWidget* measurementContainer, bool showCancelButton);
    void rebuildMeasurementWidget();
    void restartDeviceSequence();

    DeviceDisplayMeasurementBase* measurementWidget() const { return m_measurementWidget; }
    bool isActive() const { return m_active; }

public slots:
    virtual void onDeviceModeChanged(const QString& mode);

private slots:
    void onDefaultDisplayDeviceChanged();
    void onFocusChanged(QWidget* old, QWidget* now);

private:
    DeviceDisplayMeasurementBase* m_measurementWidget = nullptr;
    DeviceSettings* m_deviceSettings = nullptr;
    QWidget* m_statusContainer = nullptr;
    QWidget* m_measurementContainer = nullptr;
    bool m_active = false;
    bool m_showCancelButton = true;
};

#endif
