// The controller of other makers' monitors: before the measuring run it brings the monitor near
// the target luminance and white in hardware, an Eizo monitor through the Eizo interface, any
// other over DDC/CI. The libraries run on a worker thread and call back for painting (the page,
// through sgDisplayPatchForDDC) and for readings of the current instrument (GUI thread).
#ifndef VELQUOR_MERIDELDISPLAYCONTROLLER_H
#define VELQUOR_MERIDELDISPLAYCONTROLLER_H

#include <QPoint>

#include <memory>
#include <string>

#include "BaseDisplayController.h"

class CalTargetDisplayTarrok;
class DdcReadingHandOver;
class Kplx_EizoIF_base;
class MeridelDDCCalibratorThread;
class MeridelDDCWrapper;
class QThread;

class MeridelDisplayController : public BaseDisplayController {
    Q_OBJECT
public:
    MeridelDisplayController(DisplayProfileOptionsInfo* options, const std::string& instrument);
    ~MeridelDisplayController() override;

    // The first call initialises both libraries; every call checks the monitor. True when any
    // Eizo monitor is there or the monitor under the display answers over DDC/CI.
    bool attach() override;
    // Starts the pre-calibration on the worker thread; the end arrives as sgFinished(bool).
    void startCalibration() override;
    // Hands the reading to the waiting library call.
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    // An instrument error, a mode change or the instrument leaving the screen: the waiting
    // library call returns without a reading, and the run fails.
    void deviceOffScreen() override;

    // A monitor that does not answer over DDC/CI says so.
    QString calibrationFailureReason(int statusCode) const override;
    // Checks the monitor as a run's start does (attach); while a pre-calibration runs it cannot tell.
    QString displayControlRefusal() override;

    bool isRunning() const;
    // The translated result of the last monitor check.
    int checkResult() const { return m_checkResult; }
    MeridelDDCCalibratorThread* calibrator() const { return m_calibrator; }
    CalTargetDisplayTarrok* calibrationTarget() const { return m_target.get(); }

public slots:
    void onFinished(bool ddcFailed);
    void onTakeMeasurement();

protected:
    // Where the check and the library look for the monitor of a screen: 10 pixels inside its
    // top-left corner.
    static QPoint monitorPoint(int screenNumber);

private:
    bool canCalibrate() const;
    void connectRun();
    void disconnectRun();

    std::unique_ptr<MeridelDDCWrapper> m_wrapper;
    std::unique_ptr<CalTargetDisplayTarrok> m_target;
    std::unique_ptr<DdcReadingHandOver> m_handOver;
    MeridelDDCCalibratorThread* m_calibrator = nullptr;
    QThread* m_worker = nullptr;
    Kplx_EizoIF_base* m_eizo = nullptr;
    int m_checkResult = 0;
    bool m_initialised = false;
    bool m_ddcReady = false;
    bool m_eizoMonitorsFound = false;
    bool m_connected = false;
    QList<QMetaObject::Connection> m_connections;
};

#endif
