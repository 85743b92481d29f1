// The 332 x 92 status strip the measuring pages show above their content: layers of pictures (the
// instrument, the calibration badge, the mode, the filter, the standard badge, the barcode marker, the
// page counter, a warning) with a title and a status line. The page listens to the controller and
// forwards its events to the state operations; each instrument family's panel decides what they show.
#ifndef VELQUOR_DEVICESTATUSCONTROLBASE_H
#define VELQUOR_DEVICESTATUSCONTROLBASE_H

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QTimer;

namespace Ui {
class DeviceStatusBaseWidget;
}

namespace ZevrinDevice {
class DeviceController;
}

class DeviceStatusControlBase : public QWidget {
public:
    explicit DeviceStatusControlBase(QWidget* parent = nullptr);
    ~DeviceStatusControlBase() override;
    DeviceStatusControlBase(const DeviceStatusControlBase&) = delete;
    DeviceStatusControlBase& operator=(const DeviceStatusControlBase&) = delete;

    virtual void deviceNotFound() = 0;
    virtual void deviceAttached(ZevrinDevice::DeviceController* controller) = 0;
    virtual void modeChanged(ZevrinDevice::DeviceController* controller);
    virtual void deviceFailed(ZevrinDevice::DeviceController* controller, int code) = 0;
    virtual void calibrationStarted();
    virtual void calibrationFinished(ZevrinDevice::DeviceController* controller, int code);
    virtual void calibrationStatusChanged(ZevrinDevice::DeviceController* controller, int status);
    virtual void measurementStarted();

    // The layers; an empty picture clears one.
    virtual void setDeviceImage(const QPixmap& picture);
    virtual void setTitleAndCalibrationImage(const QString& text, const QPixmap& picture);
    virtual void setFilterImages(const QPixmap& noFilter, const QPixmap& uvCut);
    virtual void setBarcodeImage(const QPixmap& picture);
    virtual void setModeImage(const QPixmap& picture);
    virtual void setStandardImage(const QPixmap& picture);
    virtual void setWarningImage(const QPixmap& picture);
    virtual void showDeviceError(int code);
    virtual void clearDeviceError();

    void setStatusText(const QString& text);
    void setTitle(const QString& text);
    void showPageCounter(int page, int pageCount);
    // -1 hides the number and its picture.
    void setPageNumber(int page);

    // A picture of the panels' resources by file name; empty when it cannot be loaded.
    static QPixmap picture(const char* name);
    // Why no instrument can be there at all (the device services cannot be reached), or empty; the
    // program installs it. A panel that shows its instrument absent says this instead of its hint.
    static void setServiceNoteSource(std::function<QString()> source);

protected:
    // The calibration badge and title for a status: 1 ready, 0 not calibrated, -1 expired; others
    // change nothing. The texts are the panel's own translations.
    void showCalibrationState(int status, const QString& readyText, const QString& notCalibratedText);
    // The status line names the instrument the page found, so a user knows which one it measures
    // with; it stays there while no error is shown.
    void showFoundInstrument(const QString& kind, const ZevrinDevice::DeviceController* controller);
    void forgetFoundInstrument();
    // The status line of an absent instrument: the hint, or the service note while there is one; it
    // follows the note until the line says something else.
    void showAbsentHint(const QString& hint);

    QPixmap m_calibrated;
    QPixmap m_notCalibrated;
    QPixmap m_calibrationExpired;
    QPixmap m_noDevice;
    QPixmap m_uvIncluded;
    QPixmap m_m0m2;
    QPixmap m_uvCut;
    QPixmap m_obc;
    QPixmap m_dualScan;
    QPixmap m_m012;
    QPixmap m_barcode;
    QPixmap m_spot;
    QPixmap m_screen;
    QPixmap m_ambient;
    QPixmap m_singleScan;
    QPixmap m_standard;
    QPixmap m_error;

private:
    void showAbsentLine();
    void endAbsentLine();

    Ui::DeviceStatusBaseWidget* m_ui;
    QString m_found;
    QString m_absentHint;
    QTimer* m_absentRefresh = nullptr;
};

#endif
