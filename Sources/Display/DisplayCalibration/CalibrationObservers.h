// The program's side of the monitor calibration engine's observers: the measure observer through
// which the engine asks for a patch to be shown and measured, and the message observers that
// carry its status codes to the hardware-calibration page and to the sending of a stored
// calibration. Owned by a DisplayController.
#ifndef VELQUOR_CALIBRATIONOBSERVERS_H
#define VELQUOR_CALIBRATIONOBSERVERS_H

#include <QObject>
#include <QPointer>

#include <string>

#include "ColorCalibrator.h"

class BaseDisplayController;
class CalibrationStatusView;

namespace ZVCT {
class RgbColorValue;
}

class ColorCalibratorMeasureObserver : public ColorCalibration::IMeasureObserver {
    Q_OBJECT
public:
    ColorCalibratorMeasureObserver();
    ~ColorCalibratorMeasureObserver() override;

signals:
    void sgDisplayColor(ZVCT::RgbColorValue& targetRgb);
    void sgMeasure();
    void sgCalibrationComplete(int statusCode);

public slots:
    // Reached through queued connections from the engine's thread, so they run on the GUI thread.
    void display() override;
    void measure() override;
    void complete(int statusCode) override;
};

class PrecalMessageObserver : public QObject, public ColorCalibration::IMessageObserver {
    Q_OBJECT
public:
    PrecalMessageObserver();
    ~PrecalMessageObserver() override;

    void update(const std::string& text) override;
    // Shows the code on the view and moves its progress on each table block. A code without a
    // view, or heard by another controller's observer than the one last given a view, is dropped;
    // one from another thread is handed to the GUI thread first.
    void statusUpdate(int code) override;
    // Not owned; restarts the progress count and makes this observer the one that reports.
    void setStatusView(CalibrationStatusView* view);
    CalibrationStatusView* statusView() const { return m_statusView; }

private:
    CalibrationStatusView* m_statusView = nullptr;
};

class LoadCalibrationMeasureObserver : public ColorCalibration::IMeasureObserver {
    Q_OBJECT
public:
    LoadCalibrationMeasureObserver();
    ~LoadCalibrationMeasureObserver() override;

signals:
    void sgSendComplete(int statusCode);

public slots:
    // Sending a stored calibration shows and measures nothing.
    void display() override;
    void measure() override;
    void complete(int statusCode) override;
};

class LoadCalibrationMessageObserver : public ColorCalibration::IMessageObserver {
public:
    LoadCalibrationMessageObserver();
    ~LoadCalibrationMessageObserver() override;

    void update(const std::string& text) override;
    // Passes the status to the receiver's updateProgress and updateMessage.
    void statusUpdate(int code) override;
    // Not owned.
    void setReceiver(BaseDisplayController* receiver) { m_receiver = receiver; }
    BaseDisplayController* receiver() const { return m_receiver; }

private:
    BaseDisplayController* m_receiver = nullptr;
};

#endif
