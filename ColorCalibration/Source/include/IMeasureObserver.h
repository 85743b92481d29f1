// Through this object the calibration thread asks the program to show a patch and measure it;
// the program hands the reading back with done() or ends the run with cancel().
#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>

#include "ColorCalibrationGlobal.h"
#include "ColorValue.h"

namespace ColorCalibration {

class CalibrateThread;

class CC_EXPORT IMeasureObserver : public QObject {
    Q_OBJECT

public:
    IMeasureObserver();
    ~IMeasureObserver() override;

    bool setTarget(CVAL::RgbColorValue* target);
    bool setMeasurement(CVAL::YxyColorValue* measurement);
    bool setThread(CalibrateThread* thread);
    void setTargetNumber(unsigned long number) { _targetNumber = number; }
    void setTargetCount(unsigned long count) { _targetCount = count; }

    virtual unsigned long targetNumber() const { return _targetNumber; }
    virtual unsigned long targetCount() const { return _targetCount; }
    virtual bool target(CVAL::RgbColorValue& out) const;
    virtual bool done(CVAL::YxyColorValue& measured);
    virtual void cancel(unsigned code);

public slots:
    virtual void display() = 0;
    virtual void measure() = 0;
    virtual void complete(int statusCode) = 0;

signals:
    void sgRefreshMonitor();

private:
    // A copy of the patch's target: the page reads it on its own thread after the calibration
    // thread may have left the patch (a run that ends or is cancelled before the page gets to it).
    mutable QMutex _targetMutex;
    CVAL::RgbColorValue _target;
    bool _hasTarget = false;
    CVAL::YxyColorValue* _measurement = nullptr;
    // Goes null with its controller: a reading that comes after it has no run to go to.
    QPointer<CalibrateThread> _thread;
    unsigned long _targetNumber = 1;
    unsigned long _targetCount = 1;
};

} // namespace ColorCalibration
