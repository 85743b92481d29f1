// The controller of the edition's own monitors: calibrates them in hardware through the monitor
// calibration engine, turns the display options into the engine's targets, shows and measures
// the patches it asks for, and offers its stored calibrations, presets, hue and saturation and
// uniformity compensation to the other pages.
#ifndef VELQUOR_DISPLAYCONTROLLER_H
#define VELQUOR_DISPLAYCONTROLLER_H

#include <QVector>

#include <string>

#include "BaseDisplayController.h"

class ColorCalibratorMeasureObserver;
class LoadCalibrationMeasureObserver;
class LoadCalibrationMessageObserver;
class PrecalMessageObserver;

class DisplayController : public BaseDisplayController {
    Q_OBJECT
public:
    DisplayController(DisplayProfileOptionsInfo* options, const std::string& deviceName);
    ~DisplayController() override;

    const std::string& instrument() const { return deviceName(); }

    void deviceControllerDidReceiveMeasurement(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements) override;

    bool attach() override;
    void startCalibration() override;
    bool cancelCalibration() override;
    bool isWorking() const override;
    bool putBackMonitorAfterRun() override;
    eMonitorBack monitorBackAfterRun() const override { return m_monitorBack; }
    void keepMonitorAfterRun() override;
    bool confirmLeaveCalibratedMonitor(QWidget* parent) override;
    bool setCurrentDisplay(int& connectionCode) override;
    bool closeCurrentDisplay() override;
    void observerDone(ZVCT::YxyColorValue* measured) override;
    void startLuminanceCalibration(double luminance) override;
    bool setCalibrationPath(const QString& path) override;
    bool calibrationPath(QString& path) override;
    bool profileName(QString& name) override;
    bool colorSpaceName(QString& name) override;
    bool whitePointName(QString& name) override;
    bool whitePoint(double& x, double& y) override;
    bool redPrimary(double& x, double& y) override;
    bool greenPrimary(double& x, double& y) override;
    bool bluePrimary(double& x, double& y) override;
    bool colorMatrix(std::vector<double>& coefficients) override;
    bool isNativeLuminance(QString& text) override;
    bool luminance(double& luminance) override;
    bool isGammaSrgb(QString& text) override;
    bool gamma(double& gamma) override;
    int limitedPrimaries() override;
    bool isSaveCalibrationSupported() const override;
    bool saveCalibration(const QString& profilePath) override;
    bool isUsingContrastAdjustment() override;
    bool saveState(const QString& profileFileName) override;
    bool loadState(const QString& profileFileName) override;
    bool isCalibrationLoaded() override;
    bool findCalibrationFiles(const QString& serialNumber, const QString& folder, QList<QFileInfo>& found) override;
    bool sendCalibration() override;
    bool cancelSendCalibration() override;
    // Axis 0 to 5; any other raises Exception "Unknown axis color %1.".
    bool setHue(int axis, float value) override;
    bool setSaturation(int axis, float value) override;
    bool sendPreset() override;
    bool getHueSaturation(std::vector<unsigned char>& values) override;
    // A failed read gives 0 and 0.
    bool firmwareVersion(int& major, int& minor) override;
    bool isFirmwareVersionSupported() override;
    bool disableOsdControls() override;
    bool enableOsdControls() override;
    bool scan(const QString& manufacturerId, std::vector<unsigned short>& connectionIndexes) override;
    bool setCurrentDisplayDirect(const QString& manufacturerId, int connectionIndex) override;
    void setStatusView(CalibrationStatusView* view) override;
    bool handleCalibrationFailure(QWidget* page, int statusCode) override;
    bool setConstantBrightness(bool on) override;
    bool resetUniformity() override;
    bool setUniformityPrimaryMeasurements(const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements) override;
    bool setUniformityGridMeasurements(
        int rows, int columns, const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements) override;
    bool applyUniformityCorrection() override;
    bool testApplyColorSpace() override;
    bool finalizeCalibration() override;

    virtual void appendColors(const QVector<_ZVColor*>& from, QVector<_ZVColor*>& to);

    // The user's message for an engine completion status.
    static QString calibrationMessage(int statusCode);
    // The engine's colour space for the options' colour-space index; -1 when unknown.
    static int engineColorSpace(int optionsIndex);

    ColorCalibratorMeasureObserver* measureObserver() const { return m_measureObserver; }
    LoadCalibrationMeasureObserver* loadMeasureObserver() const { return m_loadMeasureObserver; }
    float sendProgress() const { return m_sendProgress; }
    bool constantBrightness() const { return m_constantBrightness; }

public slots:
    void onTakeMeasurement();
    void onCalibrationComplete(int statusCode);
    void onSendCalibrationFinished(int statusCode) override;
    void updateProgress(int status) override;
    void updateMessage(int status) override;

private:
    int calibrationPresetFromOptions();
    void setWhitePointFromOptions();
    void refusedStart();

    ColorCalibratorMeasureObserver* m_measureObserver = nullptr;
    PrecalMessageObserver* m_precalMessageObserver = nullptr;
    bool m_sendCompleteConnected = false;
    LoadCalibrationMessageObserver* m_loadMessageObserver = nullptr;
    LoadCalibrationMeasureObserver* m_loadMeasureObserver = nullptr;
    float m_sendProgress = 0;
    bool m_constantBrightness = false;
    // The user asked the running calibration to stop: its end is no error.
    bool m_cancelRequested = false;
    // A hardware calibration was started in the road that has not ended yet.
    bool m_calibratedInRun = false;
    // Started and its end not heard yet.
    bool m_calibrationRunning = false;
    eMonitorBack m_monitorBack = eMonitorBack::AsItWas;
};

#endif
