// The worker that calibrates one monitor: it shows and measures patches through the measure
// observer, computes the correction through the colour engine and sends it through the controller.
#pragma once

#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <vector>

#include "ColorCalibrator.h"
#include "ColorValue.h"
#include "MatchingEngine.h"
#include "MonitorRecord.h"
#include "ObserverThread.h"

namespace ColorCalibration {

class DisplayController;
class IMeasureObserver;

class CalibrateThread : public ObserverThread {
    Q_OBJECT

public:
    enum eOperation { OP_NONE = 0, OP_CALIBRATE = 1, OP_LUMINANCE = 2, OP_CONTRAST = 3, OP_SEND = 4, OP_PUT_BACK = 6 };

    // The monitor as a calibration run found it, before it changed anything: what a run that ends
    // before its profile is installed puts back. The preset, uniformity switch and tables cannot be
    // read from the monitor: they are what the program last left in it (its record), or the
    // factory state where it left nothing.
    struct MonitorBefore {
        bool taken = false;
        bool controlsRead = false;
        unsigned short brightness = 0;
        unsigned short contrast = 0;
        bool keeps = false;
        QString serial;
        int runPreset = 0;
        bool hadSwitches = false;
        int preset = 0;
        bool uniformity = false;
        bool uniformityRun = false;
        // The record's tables of the run's preset; without them the factory ones go back.
        bool hadTables = false;
        // The record marks its tables as what the monitor held: putting them back puts it as it was.
        bool tablesHeld = false;
        std::vector<unsigned short> pre[3];
        std::vector<unsigned short> post[3];
        std::vector<double> matrix;
        MonitorRecord::Files recordFiles;
        // The run changed the tables of its preset (the neutral ones or its own were applied).
        bool tablesChanged = false;
        // The tables this run applied last, when the monitor took them for certain: a put back
        // sends only the tables that differ from them.
        bool knowsApplied = false;
        std::vector<unsigned short> appliedPre[3];
        std::vector<unsigned short> appliedPost[3];
    };

    CalibrateThread();
    ~CalibrateThread() override;

    void setController(DisplayController* controller);
    void setOperation(int operation) { _operation = operation; }
    int operation() const { return _operation; }
    void setTargetLuminance(double luminance) { _desiredLuminance = luminance; }

    void cancel(int code);
    bool proceed();
    bool canceled();
    // The cancellation flag, read without side effects.
    bool isCanceled() const { return _canceled.load(); }
    // Whether the table senders stop: at a cancel, except while the cancelled run puts the
    // monitor's earlier tables back.
    bool stopsSending() const { return _canceled.load() && !_puttingBack.load(); }
    int completionCode() const { return _completionCode.load(); }
    void emptyAndComplete(int code);
    void complete(int code);
    void settle(int ms);
    void resetStatus();
    void releaseMatchingObjects() { _engine.releaseMatchingObjects(); }
    MatchingEngine& engine() { return _engine; }

    bool measure(IMeasureObserver* observer, CVAL::CalibrationPatch& patch);
    bool measureAndValidate(IMeasureObserver* observer, CVAL::CalibrationPatch& patch)
    {
        return measure(observer, patch);
    }
    void calibrationOpen();
    void calibrationClose();
    // The run's preset gets back the tables the program last wrote to it, or the factory ones;
    // restored says which (PUT_BACK_FAILED with false).
    bool putBackTables(const MonitorBefore& before, ColorCalibrator::ePutBack& restored);
    // Tables, preset, uniformity switch, brightness, contrast and the record as they were before
    // the run; PUT_BACK_FAILED (with a line for each) when something could not be put back.
    ColorCalibrator::ePutBack putBackMonitor(const MonitorBefore& before);
    // What the last calibration run changed and has not been kept: a run that ends later (the
    // patches, the profile) puts it back through OP_PUT_BACK; an installed profile keeps it.
    bool hasMonitorToPutBack() const;
    void keepMonitor();
    bool lastPutBackWorked() const { return lastPutBack() == ColorCalibrator::PUT_BACK_AS_IT_WAS; }
    ColorCalibrator::ePutBack lastPutBack() const { return ColorCalibrator::ePutBack(_putBack.load()); }
    void runCalibration(IMeasureObserver* observer);
    bool runLuminance(IMeasureObserver* observer);
    bool runConstrast(IMeasureObserver* observer);
    bool runConstrast(IMeasureObserver* observer, int& code);
    bool findMaxContrast(IMeasureObserver* observer, double r, double g, double b, int& start, int& result, int& code);
    bool initialContrastWorks(
        IMeasureObserver* observer, CVAL::CalibrationPatch& reference, CVAL::CalibrationPatch& current, int level);
    void runSendCalibration(IMeasureObserver* observer);
    bool setDesiredLuminance(IMeasureObserver* observer);
    bool desiredLuminance(double& value) const;
    bool achievedLuminance(double& value) const;

    // The test's gate of every put back (ColorCalibrator::testSetPutBackGate).
    static void setPutBackGate(std::function<void()> gate);
    static double deltaYxy(const CVAL::YxyColorValue& a, const CVAL::YxyColorValue& b);
    static void averageYxy(const CVAL::YxyColorValue& a, const CVAL::YxyColorValue& b, CVAL::YxyColorValue& out);
    bool testWhitePointGetPostLUT(
        std::vector<unsigned short>& red, std::vector<unsigned short>& green, std::vector<unsigned short>& blue);

signals:
    void sgDisplay();
    void sgMeasure();
    void sgComplete(int code);
    void sgEnableMonitor(bool on);

protected:
    void run() override;

private:
    void status(int code);
    void fail(int code);
    void reportCancel();
    // The panel is measured as it is: the active preset's pipeline to its factory state, applied,
    // and the colour state opened again for the run's own tables. False when the controller has
    // no such state (nothing sent), throws on a failed send.
    bool neutralisePipeline(MonitorBefore& before);
    void runPutBack();
    // The record of what the monitor took: the state's tables, its matrix in the monitor's steps.
    void keepApplied(const MonitorRecord& record, int preset);
    void enableMonitor(bool on) { emit sgEnableMonitor(on); }

    DisplayController* _controller = nullptr;
    int _operation = OP_NONE;
    std::atomic<bool> _canceled { false };
    std::atomic<bool> _cancelReported { false };
    std::atomic<bool> _puttingBack { false };
    // Set once a calibration has decided whether it was cancelled: a later cancel finds the
    // monitor as the finished run left it and is ignored (the run reports its own end).
    bool _decided = false;
    std::atomic<int> _completionCode { 1 };
    QMutex _mutex;
    // The hand-over with the observer: a reply that comes before the wait is kept.
    QMutex _handshake;
    QWaitCondition _waitCondition;
    bool _replyPending = false;
    MatchingEngine _engine;
    std::atomic<double> _desiredLuminance { 0 };
    std::atomic<double> _achievedLuminance { 0 };
    std::atomic<bool> _luminanceSearched { false };
    mutable QMutex _beforeMutex;
    MonitorBefore _before;
    std::atomic<int> _putBack { ColorCalibrator::PUT_BACK_AS_IT_WAS };
};

} // namespace ColorCalibration
