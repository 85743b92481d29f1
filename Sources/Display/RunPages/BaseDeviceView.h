// The base of every page of a full-screen display or projector measuring run. A page covers the
// screen, belongs to one instrument (its device name), paints the patch colour through a native
// patch painter, sends the measure command and asks the run's sequencer to go on or back through
// sgChangePage. It hears its instrument as a controller listener but is not registered itself: the
// display instrument page factory forwards the controller's calls to the page it handed out last.
// GUI thread only.
#ifndef VELQUOR_BASEDEVICEVIEW_H
#define VELQUOR_BASEDEVICEVIEW_H

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DisplayRunTypes.h"
#include "SpectrelDeviceController.h"

class ConfirmationMessage;
class QTimer;
class ScreenPatchesPainter;

namespace ZVCT {
class MeasuredColorValue;
}

class BaseDeviceView : public QWidget, public ZevrinDevice::SpectrelDeviceControllerListener {
    Q_OBJECT
public:
    // The painter is not owned and may be null (the page then paints no patch); the device name
    // may be empty for pages that never measure.
    BaseDeviceView(ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent = nullptr);
    ~BaseDeviceView() override;

    // The controller's calls, under the names the pages override.
    virtual void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step);
    virtual void deviceControllerDidReceiveMeasurement(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements);
    virtual void deviceControllerDidBeginCalibration(ZevrinDevice::DeviceController* controller);
    virtual void deviceControllerDidCalibrate(ZevrinDevice::DeviceController* controller, bool byHardware, int code);
    // Logs the change and goes back to the previous page.
    virtual void onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode);
    virtual void deviceControllerDidChangeCalibrationStatus(ZevrinDevice::DeviceController* controller, int status);
    // Logs the code, makes the patch colour white and goes back to the previous page.
    virtual void onMeasureError(ZevrinDevice::DeviceController* controller, int code);
    virtual void deviceControllerDidBeginMeasure(ZevrinDevice::DeviceController* controller, bool byHardware);
    virtual void deviceControllerDidChangeAttributes(
        ZevrinDevice::DeviceController* controller, const std::map<std::string, std::string>& changes);
    virtual void deviceControllerDeviceDidChange(ZevrinDevice::DeviceController* controller);

    // The sequencer enters the page with the action it came by; the base clears the three page-change
    // flags. A page that decides not to show itself emits sgChangePage with that same action.
    virtual void showPage(ePageAction action);
    // Paints the colour through the painter, pumps the device run loop once and then blocks for
    // 200 ms; without a painter nothing happens.
    virtual void setPatchColor(const QColor& color);
    // Carries out a Next or Previous click that waited for a reading; true when it did (Next wins).
    virtual bool processPendingPageChange();
    virtual void cancelProcess() { }
    virtual void hidePage() { }
    // Sends the measure command to the page's instrument; no controller: logged and nothing sent.
    virtual void onDelayedMeasureNextPatch();
    virtual void returnToPreviousPage();
    // Whether the colorimeter rests on the screen. The message is the page's from the call on and is
    // deleted before the call returns; null skips the question. The position is the box's on the
    // page's screen.
    virtual bool confirmDevicePlacement(ConfirmationMessage* message, const QPoint& position);
    // That position on the page's screen.
    QPoint placedOnScreen(const QPoint& position) const;

    // Fills value from the measurement and completes the XYZ and Lab values from the spectrum;
    // false after an error line.
    bool processMeasurements(const ZevrinDevice::Measurement& measurement, ZVCT::MeasuredColorValue& value);

    ScreenPatchesPainter* painter() const { return m_painter; }
    QColor patchColor() const { return m_patchColor; }
    const std::string& deviceName() const { return m_deviceName; }
    bool isPageChangeAllowed() const { return m_pageChangeAllowed; }
    bool isNextPageRequested() const { return m_nextPageRequested; }
    bool isPreviousPageRequested() const { return m_previousPageRequested; }
    ConfirmationMessage* shownPlacementMessage() const { return m_placementMessage; }
    // The pending measure command of measureAfter.
    QTimer* measureTimer() const { return m_measureTimer.get(); }
    // Whether the run is leaving the page already (a cancel that waits for the monitor): a quit
    // then waits for it and asks nothing.
    virtual bool isLeavingRun() const { return false; }

signals:
    void sgChangePage(ePageAction action);

public slots:
    // The user's Previous, or the Cancel of a page that has no Previous. With Escape (onUserEscape)
    // it is the only way a user leaves a page: a leave that ends the run is noted as the user's
    // cancel, so the run does not end as a failed step.
    void onUserPrevious();

protected slots:
    virtual void onPreviousPageClicked();
    virtual void onNextPageClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Every end of a page hides it (its Previous, its Cancel, its close by a quit or a signal): the
    // measure command it still has to send is dropped, and a reading that comes after is not used.
    void hideEvent(QHideEvent* event) override;
    // Every page shown becomes the active window, so that the application's keys reach the run.
    void showEvent(QShowEvent* event) override;
    // Escape is the user's way out of the full-screen run on every page.
    void keyPressEvent(QKeyEvent* event) override;
    void onUserEscape();
    // A shown page closed from outside (its window closed, the program quit) ends the run its own
    // way out as the user's cancel, so the display gets its earlier profile and ramp back.
    void closeEvent(QCloseEvent* event) override;
    // The page's way out of the run: Previous, for pages whose Previous ends the run.
    virtual void leaveRun() { returnToPreviousPage(); }
    // Whether the page offers the user a way out now (a Cancel shown and enabled); else the
    // user's Previous and Escape do nothing.
    virtual bool offersUserLeave() const { return true; }
    // Whether the user's Previous ends the run; a page where it steps back inside itself says no.
    virtual bool userPreviousEndsRun() const { return true; }
    // What the user's Previous does on the page, the page's Cancel where it has no Previous; false
    // when the page could not act on it and stays in the run.
    virtual bool userPrevious()
    {
        onPreviousPageClicked();
        return true;
    }
    // What Escape does: the user's Previous, unless that only steps back inside the page.
    virtual bool userEscape() { return userPrevious(); }

    void setPainter(ScreenPatchesPainter* painter) { m_painter = painter; }
    void setPageChangeAllowed(bool allowed) { m_pageChangeAllowed = allowed; }
    // Stores the colour without repainting.
    void storePatchColor(const QColor& color) { m_patchColor = color; }
    // The colorimeter's next reading: it measures a display with the calibration named after it, so
    // when another calibration is active it switches first and its controller measures once it has.
    // The sending line, when given, goes to the display log before the measure command.
    void measureWithDisplayCalibration(const QString& sendingLine = QString());
    // onDelayedMeasureNextPatch after the delay the patch needs to settle, unless the page ends
    // first; a second call starts the delay again.
    void measureAfter(int milliseconds);

private:
    // The controller listener's calls, each handed to the operation above.
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) final;
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements) final;
    void calibrationDidBegin(ZevrinDevice::DeviceController* controller) final;
    void calibrationDidFinish(ZevrinDevice::DeviceController* controller, int flag, int code) final;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) final;
    void calibrationStatusDidChange(ZevrinDevice::DeviceController* controller, int status) final;
    void didFail(ZevrinDevice::DeviceController* controller, int code) final;
    void attributesDidChange(
        ZevrinDevice::DeviceController* controller, const std::map<std::string, std::string>& changes) final;
    void deviceStateDidChange(ZevrinDevice::DeviceController* controller) final;
    void measurementDidBegin(ZevrinDevice::DeviceController* controller, bool byHardware) final;

    ScreenPatchesPainter* m_painter = nullptr;
    QColor m_patchColor;
    std::string m_deviceName;
    bool m_pageChangeAllowed = false;
    bool m_nextPageRequested = false;
    bool m_previousPageRequested = false;
    ConfirmationMessage* m_placementMessage = nullptr;
    std::unique_ptr<QTimer> m_measureTimer;
    // From the page's hiding to its next showing.
    bool m_ended = false;
};

#endif
