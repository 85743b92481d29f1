// The model of the run's hardware-calibration page: hands the monitor's adjustment to the display
// controller the edition chose, relays the colours it asks for and reports how it ended. The
// controller is set anew before each showing. GUI thread only; the controller's signals may arrive
// queued from its worker.
#ifndef VELQUOR_DISPLAYDDCPAGEMODEL_H
#define VELQUOR_DISPLAYDDCPAGEMODEL_H

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "BaseDisplayController.h"
#include "DisplayRunTypes.h"

class DisplayProfileOptionsInfo;

namespace ZVCT {
class RgbColorValue;
}

class DisplayDDCPageModel : public QObject {
    Q_OBJECT
public:
    // The options are not owned.
    explicit DisplayDDCPageModel(DisplayProfileOptionsInfo* options, QObject* parent = nullptr);
    ~DisplayDDCPageModel() override;

    DisplayProfileOptionsInfo* options() const { return m_options; }
    // Not owned; null leaves the next start without a controller.
    void setDisplayController(BaseDisplayController* controller);
    BaseDisplayController* displayController() const { return m_controller; }
    bool isStarted() const { return m_started; }
    bool isConnected() const { return !m_connections.isEmpty(); }

    // Opens the options' display on the controller and starts its calibration. A failure ends at
    // once in sgCalibrationDone: 2 the display could not be selected, 3 no controller or it could
    // not be initialised; both set the options' DDC-failed flag.
    virtual void startDDC();

signals:
    void sgDisplayPatchForDDC(int red, int green, int blue);
    void sgCalibrationDone(eCalibrationResult result, int status);
    void sgDDCError();
    void sgIsAppleDisplay(bool isApple, bool isContrastSupported);
    void sgDisplayHasInternalLUTs(bool hasInternalLUTs);
    void sgDisplayColor(ZVCT::RgbColorValue& rgbColorValue);

public slots:
    void onDisplayPatchForDDC(int red, int green, int blue);
    // The controller's end: a failure gives 4, success 1; the DDC-failed flag follows.
    void onFinishDDC(bool ddcFailed);
    void onFinishDDC(bool ddcFailed, int statusCode);
    // The instrument left the screen: the run goes back.
    void onDeviceOffScreen();
    // The run goes back and the user is told.
    void onMeasurementError(int errorCode);

private:
    void startCalibration();
    void connectController();
    void disconnectController();
    void fail(eCalibrationResult result);

    DisplayProfileOptionsInfo* m_options = nullptr;
    QPointer<BaseDisplayController> m_controller;
    bool m_started = false;
    QList<QMetaObject::Connection> m_connections;
};

#endif
