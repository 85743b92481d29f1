// What the DDC/CI pre-calibration runs on: the forwarding of the DDC/CI library's calls, the
// painter and the instrument the libraries call back into, and the hand-over of one instrument
// reading from the GUI thread to the worker thread that runs the library.
#ifndef VELQUOR_MERIDELDDCTHREADS_H
#define VELQUOR_MERIDELDDCTHREADS_H

#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QWaitCondition>

#include <functional>

#include <MeridelDDC/MeridelDDC.h>

class DisplayProfileOptionsInfo;
class Kplx_EizoIF_base;
class CalTargetDisplayTarrok;
class MeridelDDCCalibratorThread;

// VELQUOR_PACING scales the fixed waits of the pre-calibration (1 when unset or invalid).
int pacedMilliseconds(int milliseconds);

// The library's status codes as the program reads them: 1 success; for the monitor check
// anything else means the monitor cannot be used; for the discovery and the pre-calibration 7
// means the instrument does not see the screen, and 8, 9, 10 (too bright, too dim, no luminance
// control) count as done.
class MeridelDDCWrapper {
public:
    virtual ~MeridelDDCWrapper();

    // 1 when the library is ready. Null pointers stay null.
    virtual int init(CalTargetDisplayTarrok* target, MeridelDDCCalibratorThread* calibrator);
    virtual int doPrecalibration(int x, int y, float luminance, float whiteX, float whiteY);
    virtual int discoverMonitor(int x, int y, float whiteX, float whiteY);
    virtual int checkMonitor(int x, int y);
    virtual int isMonitorSupported(int x, int y);
    // The buffer holds at least 256 bytes.
    virtual int getMonitorName(int x, int y, char* name);
    virtual int getMonitorDirectDeviceID(int x, int y, unsigned* id);

    // The library keeps one painter and one instrument for the process: true when they are the
    // ones this wrapper handed it last.
    bool isLibraryBoundToThis() const;

    static int translateStatus(int status);

private:
    CalTargetDisplayTarrok* m_target = nullptr;
    MeridelDDCCalibratorThread* m_calibrator = nullptr;
};

// One reading on its way from the instrument (GUI thread) to the library (worker thread), under
// the controller's mutex and wait condition. An instrument error, a mode change, the instrument
// leaving the screen, a reading without colour or a reading that does not come in time marks the
// run as without readings: the waiting call returns at once, and so do the later ones of the run.
class DdcReadingHandOver {
public:
    DdcReadingHandOver(QMutex& mutex, QWaitCondition& condition);

    // Before a run starts.
    void beginRun();
    enum class Outcome { Reading, WithoutColour, TimedOut, Abandoned };
    // Worker: calls ask with the mutex held and waits for the answer at most timeoutMs. Anything
    // but a reading leaves the run without readings.
    Outcome takeReading(const std::function<void()>& ask, int timeoutMs, dYxy& reading);
    // Worker: waits that long unless the run loses its readings meanwhile.
    void pause(int milliseconds);
    // Whether a reading failed in this run.
    bool runFailed() const;

    // GUI thread: the reading asked for; a reading without Yxy is given as hasYxy false. A
    // reading nobody asked for is dropped.
    void deliver(bool hasYxy, double Y, double x, double y);
    // Any thread: the run goes on without readings.
    void abandon();

private:
    QMutex& m_mutex;
    QWaitCondition& m_condition;
    bool m_asked = false;
    bool m_answered = false;
    bool m_hasYxy = false;
    bool m_withoutReadings = false;
    double m_Y = 0, m_x = 0, m_y = 0;
};

// The painter the libraries call: each patch goes to the page through sgDisplayPatchForDDC, then
// the screen gets 500 ms (scaled) to show it; nothing answers from the painting side.
class CalTargetDisplayTarrok : public QObject, public CCalTargetDisplayBase {
    Q_OBJECT
public:
    explicit CalTargetDisplayTarrok(QObject* parent = nullptr);

    // The controller's hand-over, so that a run without readings does not wait for the screen.
    void setHandOver(DdcReadingHandOver* handOver) { m_handOver = handOver; }

    void DisplayColor(int unused) override;
    void ShowTarget() override { }
    void HideTarget() override { }

signals:
    void sgDisplayPatchForDDC(int red, int green, int blue);

private:
    DdcReadingHandOver* m_handOver = nullptr;
};

// The instrument the libraries call: every reading is one measurement with the program's current
// instrument, taken on the GUI thread.
class TarrokDDCCalibratorThread : public QObject, public CGenericCalibrator {
    Q_OBJECT
public:
    TarrokDDCCalibratorThread(DisplayProfileOptionsInfo* options, DdcReadingHandOver* handOver);

    bool InitializeCalibrator(void*) override { return true; }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    // False (and a zero reading) when no reading came: an instrument error, a mode change, the
    // instrument off the screen, a reading without colour or none within 40 s (scaled).
    bool MeasureYxy(dYxy* reading, short count) override;
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return false; }
    bool GetRGB2XYZmatrix(double*) override { return false; }
    int GetCalibratorType() override { return 9999; }

    // How long a reading may take before the run goes on without readings.
    static int readingTimeoutMilliseconds();

signals:
    // True when the pre-calibration failed.
    void sgFinished(bool ddcFailed);
    void sgTakeMeasurement();

protected:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DdcReadingHandOver* m_handOver = nullptr;
    int m_precalibrationResult = 0;
    int m_discoveryResult = 0;
};

class MeridelDDCCalibratorThread : public TarrokDDCCalibratorThread {
    Q_OBJECT
public:
    MeridelDDCCalibratorThread(
        DisplayProfileOptionsInfo* options, DdcReadingHandOver* handOver, Kplx_EizoIF_base* eizo);

    // The run's parameters, set on the GUI thread before the worker starts: the display index is
    // the Eizo index for an Eizo monitor, white x and y -1 for the native white. point is where
    // the monitor lies on the desktop; previouslyFailed the options' flag before the run.
    void init(MeridelDDCWrapper* wrapper, bool useEizo, int displayIndex, double luminance, double whiteX,
        double whiteY, const QPoint& point, bool previouslyFailed);

    int precalibrationResult() const { return m_precalibrationResult; }
    int discoveryResult() const { return m_discoveryResult; }

signals:
    void sgDeviceOffScreen();

public slots:
    // Runs on the worker thread when it starts; ends with sgFinished.
    void onPerformDDCCalibration();

private:
    MeridelDDCWrapper* m_wrapper = nullptr;
    Kplx_EizoIF_base* m_eizo = nullptr;
    bool m_useEizo = false;
    int m_displayIndex = 0;
    double m_luminance = 0;
    double m_whiteX = -1;
    double m_whiteY = -1;
    QPoint m_point;
    bool m_previouslyFailed = false;
};

#endif
