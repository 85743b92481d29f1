// A single measurement with the display instrument inside an ordinary page (ambient light, a second
// display, paper in a booth, an illuminant, the Measurement step's instrument panel): one form with
// every screen such a measurement shows, the instrument controller followed as its listener, and
// the common flow of measuring, then keeping, saving or cancelling the reading. The instrument
// bases decide the screens per controller step; the concrete widgets add pictures and texts.
#ifndef VELQUOR_DEVICEDISPLAYMEASUREMENTBASE_H
#define VELQUOR_DEVICEDISPLAYMEASUREMENTBASE_H

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "DeviceStatusControlBase.h"
#include "IDeviceControllerListener.h"
#include "MeasuredColorValue.h"

class DisplayPatchMeasureDelegate;
class OverrideCursor;
class QLabel;
class QPixmap;
class QPushButton;
class ReflectionContainerWidget;

namespace Ui {
class SpectrelDisplayMeasurementBaseForm;
}
namespace ZVCT {
class YxyColorValue;
}

// The kinds of single measurement create makes.
enum eMeasureMode { eMeasureModeAmbient = 0, eMeasureModeSecondDisplay = 1, eMeasureModePaperInBooth = 2 };

class DeviceDisplayMeasurementBase : public QWidget, public ZevrinDevice::IDeviceControllerListener {
    Q_OBJECT
public:
    // The status panel is driven here; the hosting page puts it into a layout of its own, which
    // then owns it (a panel nobody took goes with this widget).
    DeviceDisplayMeasurementBase(
        bool easyWorkflow, bool white, DeviceStatusControlBase* statusPanel, const std::string& deviceIdentifier);
    ~DeviceDisplayMeasurementBase() override;

    // The widget for the instrument kind (11 the colorimeter, any other the spectrophotometer) and
    // measure mode; null, with a line in the display log, for an unknown mode. The caller owns it.
    static DeviceDisplayMeasurementBase* create(DisplayPatchMeasureDelegate* delegate, int kind, int mode);
    // Not owned; its non-empty texts replace the patch button's and the instruction's.
    void setDelegate(DisplayPatchMeasureDelegate* delegate);
    DisplayPatchMeasureDelegate* delegate() const { return m_delegate; }

    bool isConnectionCancelVisible() const;
    void setConnectionCancelVisible(bool visible);

    DeviceStatusControlBase* deviceStatusControl() const { return m_statusPanel; }
    QPushButton* cancelButton() const;
    const std::string& deviceName() const { return m_deviceIdentifier; }
    ZevrinDevice::DeviceController* controller() const;
    bool isConnected() const { return m_attached; }
    bool isEasyWorkflow() const { return m_easyWorkflow; }
    bool isWhite() const { return m_white; }
    bool isValid() const { return m_valid; }
    const ZVCT::MeasuredColorValue& measuredColor() const { return m_measured; }
    const QString& lastSavedPath() const { return m_lastSavedPath; }

    virtual void initializePage();
    // Registers with the instrument's controller and connects the buttons; once.
    virtual void connectDevice();
    virtual void disconnectDevice();
    virtual void clearDeviceCalibration() { }
    virtual void calibrateDevice() { }
    virtual void restartDeviceSequence() { }
    virtual void setProjectorMode(bool) { }
    virtual bool isAmbientModeAvailable() const = 0;
    // Ends with a separator.
    virtual QString saveFolder() const = 0;
    virtual void deviceReady(ZevrinDevice::DeviceController* controller);
    virtual void afterModeChange() { }

signals:
    void sgSavedMeasurements(const QString& filename, bool isWhite);
    void sgMeasurementKept(ZVCT::MeasuredColorValue lastMeasurement, bool isWhite);
    void sgCancelled(bool isWhite);
    void sgDeviceCalibrationChanged(bool isCalibrated);
    void sgDeviceOnline(bool online);
    void sgDeviceModeChanged(const QString& deviceMode);
    void sgAmbientModeAvailable(bool ambientAvailable);

protected slots:
    virtual void onTakeMeasurement();
    virtual void onKeepMeasurementClicked();
    virtual void onSave();
    virtual void onCancel();
    virtual void onWhitePatch() { }
    virtual void onWhitePatchFinished(int) { }
    virtual void onFocusChanged(QWidget* oldWidget, QWidget* newWidget);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }

    // The connection screen, the status panel's no-device report and the offline signals.
    void showNotFound();
    void setWaitCursor(bool on);
    // The reading's Yxy accepted by the delegate; without one every reading counts. A refused
    // reading's notice says why, as refusalText gives it.
    bool acceptsReading(const ZVCT::YxyColorValue& yxy);
    // What the notice says of a refused reading: by default, that the device was not placed well.
    virtual QString refusalText(const ZVCT::YxyColorValue& yxy) const;
    // A light meter's refusal: the reading found (almost) no light, which no placing mends.
    static QString noLightText(const ZVCT::YxyColorValue& yxy, const QString& otherwise);
    // The error notice and the Save and Keep buttons as the valid flag says.
    void showValidity();
    // Scales the picture into the label for the container's content size, however small.
    static void showScaled(
        const QPixmap& picture, QPixmap& scaled, QLabel* label, ReflectionContainerWidget* container);
    // A centred label, child of this widget, placed into the container.
    QLabel* makePictureLabel(ReflectionContainerWidget* container);
    // A label for showScaled's pictures: it takes the room its page gives and scales its picture to it.
    static void fitPictureToLabel(QLabel* label);

    Ui::SpectrelDisplayMeasurementBaseForm* ui() const { return m_ui.get(); }

    bool m_easyWorkflow = false;
    bool m_white = false;
    bool m_valid = false;
    bool m_attached = false;
    std::string m_deviceIdentifier;
    ZVCT::MeasuredColorValue m_measured;

private:
    std::unique_ptr<Ui::SpectrelDisplayMeasurementBaseForm> m_ui;
    QPointer<DeviceStatusControlBase> m_statusPanel;
    DisplayPatchMeasureDelegate* m_delegate = nullptr;
    bool m_focusTracking = false;
    QString m_lastSavedPath;
    std::unique_ptr<OverrideCursor> m_waitCursor;
};

#endif
