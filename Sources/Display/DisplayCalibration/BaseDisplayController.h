// The monitor controller of one display: the one route through which the workflows and pages
// drive a monitor in hardware, whatever kind it is. Callers use only the virtual operations and
// signals; a kind that does not support an operation answers with the default given here.
// Never shown. GUI thread unless an operation says otherwise.
#ifndef VELQUOR_BASEDISPLAYCONTROLLER_H
#define VELQUOR_BASEDISPLAYCONTROLLER_H

#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>
#include <QWaitCondition>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "SpectrelDeviceController.h"

class DisplayProfileOptionsInfo;
struct _ZVColor;

namespace ZVCT {
class MeasuredColorValue;
class RgbColorValue;
class YxyColorValue;
} // namespace ZVCT

// What the hardware-calibration page shows of a running calibration: the engine's status codes
// (the step texts) and the progress of the table blocks. The page implements it.
// What a put back of a monitor's hardware calibration left in it. The monitor answers no reads of
// its tables: only the program's own record of what it last left there makes them "as they were".
enum class eMonitorBack : int { AsItWas, LastCalibration, FactoryTables };

class CalibrationStatusView {
public:
    virtual ~CalibrationStatusView();
    virtual void showCalibrationStatus(int code) = 0;
    virtual void setCalibrationProgress(int value) = 0;
};

// A measuring page that waits for a luminance-only calibration to end.
class LuminanceCalibrationClient {
public:
    virtual ~LuminanceCalibrationClient();
    // The controller's completion; the page goes on measuring.
    virtual void luminanceCalibrationDone() = 0;
};

// Hears the instrument as a controller listener: the display device factory makes it the
// current listener when it hands out the hardware-calibration page.
class BaseDisplayController : public QWidget, public ZevrinDevice::SpectrelDeviceControllerListener {
    Q_OBJECT
public:
    // The options stay their owner's; the device name selects the instrument that measures.
    explicit BaseDisplayController(
        DisplayProfileOptionsInfo* options, const std::string& deviceName = std::string(), QWidget* parent = nullptr);
    ~BaseDisplayController() override;

    DisplayProfileOptionsInfo* options() const { return m_options; }
    const std::string& deviceName() const { return m_deviceName; }

    LuminanceCalibrationClient* luminanceClient() const { return m_luminanceClient; }
    void setLuminanceClient(LuminanceCalibrationClient* client) { m_luminanceClient = client; }

    // The instrument's calls, as the display device factory passes them on. Steps 0 and 6, a mode
    // change and an error end the hardware calibration through deviceOffScreen; step 1 begins the
    // instrument's sequence.
    virtual void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step);
    virtual void deviceControllerDidReceiveMeasurement(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements);
    virtual void onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode);
    virtual void onMeasureError(ZevrinDevice::DeviceController* controller, int code);

    // Sends the measure command to the instrument of deviceName; false when there is none.
    virtual bool measureNextPatch();

    // Fills measured (built with the reading's illumination mode) from one reading and adds Yxy
    // from XYZ, converting the spectrum first when there is no XYZ; false after an error line.
    bool processMeasurements(const ZevrinDevice::Measurement& measurement, ZVCT::MeasuredColorValue& measured);

    // Whether the controller can calibrate its display.
    virtual bool attach() = 0;
    // The end arrives as sgFinished.
    virtual void startCalibration() = 0;
    // Asks a running calibration to stop between its steps and put the monitor back as it was; its
    // end still arrives as sgFinished. Base: false, nothing to cancel.
    virtual bool cancelCalibration();
    // Selects and opens the display of the options: code 0 success, 1 no monitor found, 2 more
    // than one, 3 refused. Base: true, code untouched. May run on a worker thread.
    virtual bool setCurrentDisplay(int& connectionCode);
    virtual bool closeCurrentDisplay();
    virtual void observerDone(ZVCT::YxyColorValue* measured);
    virtual void startLuminanceCalibration(double luminance);
    virtual bool setCalibrationPath(const QString& path);
    virtual bool calibrationPath(QString& path);
    virtual bool profileName(QString& name);
    virtual bool colorSpaceName(QString& name);
    virtual bool whitePointName(QString& name);
    virtual bool whitePoint(double& x, double& y);
    virtual bool redPrimary(double& x, double& y);
    virtual bool greenPrimary(double& x, double& y);
    virtual bool bluePrimary(double& x, double& y);
    virtual bool colorMatrix(std::vector<double>& coefficients);
    // True with the display text when the luminance target is native.
    virtual bool isNativeLuminance(QString& text);
    virtual bool luminance(double& luminance);
    // True with the display text when the tone curve is sRGB.
    virtual bool isGammaSrgb(QString& text);
    virtual bool gamma(double& gamma);
    // After a calibration: the target primaries the panel could not show, set as near as its
    // gamut allows (1 red, 2 green, 4 blue). Base: none.
    virtual int limitedPrimaries();
    // What the user reads of those primaries; empty for none.
    static QString limitedPrimariesText(int mask);
    // Whether the controller keeps the monitor's calibration beside a profile (base: no).
    virtual bool isSaveCalibrationSupported() const;
    // Stores the monitor's present calibration for the profile (base: nothing to store, true).
    virtual bool saveCalibration(const QString& profilePath);
    virtual bool isUsingContrastAdjustment();
    virtual bool saveState(const QString& profileFileName);
    virtual bool loadState(const QString& profileFileName);
    virtual bool isCalibrationLoaded();
    // The stored calibrations of the monitor with that serial number in the folder.
    virtual bool findCalibrationFiles(const QString& serialNumber, const QString& folder, QList<QFileInfo>& found);
    // Sends the loaded calibration; the end arrives as sgSendComplete.
    virtual bool sendCalibration();
    virtual bool cancelSendCalibration();
    virtual bool setHue(int axis, float value);
    virtual bool setSaturation(int axis, float value);
    virtual bool sendPreset();
    virtual bool getHueSaturation(std::vector<unsigned char>& values);
    virtual bool firmwareVersion(int& major, int& minor);
    virtual bool isFirmwareVersionSupported();
    virtual bool disableOsdControls();
    virtual bool enableOsdControls();
    // Whether the controller's worker is still at the monitor (a calibration, its cancel's put back);
    // its end is heard a moment before the worker is done. Base: false.
    virtual bool isWorking() const;
    // A road that ends before its profile is installed: the monitor gets back what this road's
    // hardware calibration changed in it (waiting for the put back), and the answer is whether
    // all of it is back. Without a hardware calibration there is nothing to put back: true.
    virtual bool putBackMonitorAfterRun();
    // What the last put back (the run's own or putBackMonitorAfterRun's) restored, when it worked.
    virtual eMonitorBack monitorBackAfterRun() const;
    // The road's profile is installed: what its hardware calibration left in the monitor stays.
    virtual void keepMonitorAfterRun();
    // The workflow is left without its profile after a hardware calibration finished: the user
    // chooses between the monitor as it was before the run (the default, put back here) and the
    // run's new calibration; false stays in the workflow. Base and nothing to put back: true.
    virtual bool confirmLeaveCalibratedMonitor(QWidget* parent);
    virtual bool scan(const QString& manufacturerId, std::vector<unsigned short>& connectionIndexes);
    virtual bool setCurrentDisplayDirect(const QString& manufacturerId, int connectionIndex);
    // The view stays its owner's; it is set before attach.
    virtual void setStatusView(CalibrationStatusView* view);
    // Tells the user why a hardware calibration ended; true stops the measuring run, false lets
    // it go on. Here: the reason, and the choice of calibrating in software instead.
    virtual bool handleCalibrationFailure(QWidget* page, int statusCode);
    // Why the monitor could not calibrate itself, in the user's words.
    virtual QString calibrationFailureReason(int statusCode) const;
    // Before a run: why this controller cannot set the display's own controls, in the user's
    // words, so that the run is not offered it; empty when it can, or cannot tell. Here: empty.
    virtual QString displayControlRefusal();
    virtual bool setConstantBrightness(bool on);
    virtual bool resetUniformity();
    // The monitor's uniformity compensation from the primaries and the white of every grid cell
    // (engine colour handles, row-major).
    virtual bool setUniformityPrimaryMeasurements(
        const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements);
    virtual bool setUniformityGridMeasurements(
        int rows, int columns, const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements);
    virtual bool applyUniformityCorrection();
    virtual bool testApplyColorSpace();
    virtual bool finalizeCalibration();
    virtual void deviceOffScreen();

public slots:
    // Slots so that a connection made against the base reaches the subclass's version.
    virtual void onSendCalibrationFinished(int statusCode);
    virtual void updateProgress(int status);
    virtual void updateMessage(int status);

signals:
    void sgDeviceOffScreen();
    // DDC and backlight runs: true means the calibration failed.
    void sgFinished(bool ddcFailed);
    // The engine's run: true when it failed, with the engine's completion status.
    void sgFinished(bool failed, int statusCode);
    void sgDisplayColor(ZVCT::RgbColorValue& targetRgb);
    void sgDisplayPatchForDDC(int red, int green, int blue);
    void sgMeasurementError(int err);
    void sgSendProgress(float percent);
    void sgSendMessage(QString message);
    void sgSendComplete(bool success, QString message);

protected:
    // Guard the hand-over of a reading between the GUI thread and a worker.
    QMutex m_mutex;
    QWaitCondition m_waitCondition;

private:
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) final;
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements) final;
    void calibrationDidBegin(ZevrinDevice::DeviceController*) final { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) final { }
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) final;
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) final { }
    void didFail(ZevrinDevice::DeviceController* controller, int code) final;
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) final { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) final { }
    void measurementDidBegin(ZevrinDevice::DeviceController*, bool) final { }

    DisplayProfileOptionsInfo* m_options = nullptr;
    std::string m_deviceName;
    LuminanceCalibrationClient* m_luminanceClient = nullptr;
};

#endif
