// The hand-held spectrophotometer's measurement pages: the common base that follows the
// instrument's step sequence, checks each scanned strip and stores spot readings, and the pages of
// the two generations, which check each strip against the chart row and move through the chart.
#ifndef VELQUOR_SPECTRELMEASUREMENTVIEWS_H
#define VELQUOR_SPECTRELMEASUREMENTVIEWS_H

#include <QColor>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <string>
#include <vector>

#include "MeasuredColor.h"
#include "MeasurementViewBase.h"
#include "SpectrelDeviceController.h"

class DeviceStatusControlBase;
class SpectrelCalibration;

class SpectrelBaseMeasurementView : public MeasurementViewBase, public ZevrinDevice::SpectrelDeviceControllerListener {
    Q_OBJECT
public:
    SpectrelBaseMeasurementView(DeviceStatusControlBase* status, MeasurementModel* model);
    ~SpectrelBaseMeasurementView() override;

    // A, ..., Z, then 2A for 26, 2B for 27, 3A for 52.
    static QString columnLabel(int column);
    // The selected row, counted on its page from 1 as the user sees the sheet.
    int currentRowNumber() const;
    QString decodeError(int responseCode) override;
    SpectrelCalibration* calibrationWidget() const;

    // The listener: each entry keeps instrument errors from reaching the device framework.
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& readings) override;
    void calibrationDidBegin(ZevrinDevice::DeviceController* controller) override;
    void calibrationDidFinish(ZevrinDevice::DeviceController* controller, int byButton, int code) override;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void calibrationStatusDidChange(ZevrinDevice::DeviceController* controller, int status) override;
    void didFail(ZevrinDevice::DeviceController* controller, int code) override;
    void attributesDidChange(
        ZevrinDevice::DeviceController* controller, const std::map<std::string, std::string>& changes) override;
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void measurementDidBegin(ZevrinDevice::DeviceController* controller, bool byHardware) override;

protected slots:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void on_lowResolutionTestChartCheckBox_toggled(bool on) override;
    void on_calibrateButton_clicked() override;
    void on_spotMode_clicked() override;
    void on_dualScan_clicked() override;
    void on_singleScan_clicked() override;
    void onColorPatchSelected(int rowIndex, int columnIndex);
    // A click on a chart measured whole: once it is no double click, the user is asked whether to
    // measure that row or patch again, keeping the measurements by default.
    void onPatchPicked(int rowIndex, int columnIndex);
    void confirmMeasuringAgain();
    void onPatchDoubleClicked();
    void onCalibrateDevice();
    void onFocusChanged(QWidget* oldWidget, QWidget* newWidget);

protected:
    static ZevrinDevice::SpectrelDeviceController* controller();
    // The attached hand-held's device name, the one the virtual scene's asks name.
    static std::string handHeldName();
    static ZevrinDevice::SpectrelGen2DeviceController* gen2Controller();
    // The condition the hand-held's single modes measure in ("M0", "M2"): what the instrument says,
    // else what its filter gives.
    static QString singleModeCondition(const ZevrinDevice::SpectrelDeviceController* spectrel);
    static eIlluminationMode singleModeIllumination(const ZevrinDevice::SpectrelDeviceController* spectrel);
    // The single condition, or M0, M1 and M2 of a dual mode (M0 and M2 without the UV LED).
    ZVCT::IlluminationModeList conditionsOfMode() const override;
    // Asks the simulated hand to scan the selected row, in spot mode to measure the selected patch
    // (again: a new ask each time).
    void askForSelectedRow();

    void registerDeviceListener() override;
    void unregisterDeviceListener() override;
    // As the base, and the hand-held is asked for no row.
    bool showCompleteChart() override;
    // On showing: a chart measured whole waits for the user's pick.
    void keepCompleteChart();
    // Whether the page waits on a chart measured whole; not while a patch lacks its measurement.
    bool waitsOnCompleteChart() const;

    // The callbacks' bodies; the entries above run them inside the guard.
    virtual void handleStep(ZevrinDevice::DeviceController* controller, int step);
    virtual void handleMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& readings)
        = 0;
    virtual void handleCalibrationBegan(ZevrinDevice::DeviceController* controller);
    virtual void handleCalibrationFinished(ZevrinDevice::DeviceController* controller, int code);
    virtual void handleModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode);
    virtual void handleFailure(ZevrinDevice::DeviceController* controller, int code);
    virtual void handleAttributes(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) { }
    virtual void handleMeasurementBegan(ZevrinDevice::DeviceController* controller, bool byHardware);
    // Runs body; an error thrown inside stops the reading with its message, keeps what was stored
    // and gives the controls back.
    template <typename Body> void guarded(const char* where, Body body);

    void setupDeviceControls();
    void connectChartScene();
    virtual void deviceBecameOffline();
    virtual void deviceBecameOnline(ZevrinDevice::DeviceController* controller);
    void checkMeasurementModeButton(int mode);
    virtual void handleDeviceMeasurementMode(int mode);
    virtual std::string desiredMode() const;
    static bool isSpotMode(const std::string& mode);
    static bool isScanMode(const std::string& mode);
    void applyDesiredMode();
    bool handleHardwareError(int code, ZevrinDevice::DeviceController* controller);
    bool updatePatchWithMeasurement(const ZVCT::MeasuredColor& colour, int page, int row, int column);
    bool processMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& readings);
    virtual bool processMeasurementsReceivedPerRow(const std::vector<ZevrinDevice::Measurement>& readings) = 0;
    bool processMeasurementReceivedPerSpot(const std::vector<ZevrinDevice::Measurement>& readings);
    bool checkPatchCountOfRow(const std::vector<ZevrinDevice::Measurement>& readings);
    virtual bool convertMeasurements(
        const std::vector<ZevrinDevice::Measurement>& readings, QVector<ZVCT::MeasuredColor>& colours);
    bool getReferenceAndMeasuredQColors(
        const QVector<ZVCT::MeasuredColor>& colours, int row, QList<QColor>& reference, QList<QColor>& measured);
    // Stores colours by the order the reference check found: 0 same, 1 reversed, 2 and 3 the same
    // with one extra colour first; offset moves every column.
    bool storeRow(const QVector<ZVCT::MeasuredColor>& colours, int order, int count, int row, int offset);
    void refreshSelectionIfCalibrated(ZevrinDevice::DeviceController* controller);
    // The first row (in spot mode the first patch) of the chart that lacks a reading in the page's
    // conditions, on its page; false when every patch has its readings.
    bool selectFirstPlaceWithoutReadings();
    // After a chart was opened from its file, once: selectFirstPlaceWithoutReadings.
    bool resumeAfterLoad();
    bool acceptsDevice(ZevrinDevice::DeviceController* controller);
    void setIndicatorLed(int state);
    virtual QColor emptyPatchColor() const = 0;
    virtual void updateForAttachedDevice(ZevrinDevice::DeviceController* controller) = 0;
    bool hasTargetColors() const;
    // The alert after the delay, without holding the instrument's replies up meanwhile.
    virtual void playAlertSoundAfter(int milliseconds);
    // After an accepted reading: the next row or patch, the next page, or the finished chart.
    void advanceAfterReading(ZevrinDevice::DeviceController* controller, bool brightenerNotice);
    // The places the chart's last row (rowNumber on the current page, from 1) leaves empty; else 0.
    int emptyPlacesOfLastRow(int rowNumber) const;
    // The chart's patches placed on row rowOnPage (from 0) of the current page.
    int patchesPlacedInRow(int rowOnPage) const;
    void easyModeCorrection();
    bool modeMatches(ZevrinDevice::DeviceController* controller) const;

    bool calibrationCursorShown = false;
    // A calibration the page asked for or the instrument began: only its failure is said to be one.
    bool m_calibrationAsked = false;
    bool focusSignalConnected = false;
    bool hardwareErrorShown = false;
    // A row or patch of a chart measured whole is measured again: its reading makes it whole again.
    bool _measuringAgain = false;
    // The user agreed to measure the chart measured whole again: each of its pages is measured once
    // more, their former readings notwithstanding; the pages measured so far in that run.
    bool _measuringWholeChartAgain = false;
    QSet<int> _pagesMeasuredAgain;
    SpectrelCalibration* m_calibration = nullptr;
    // Runs from a pick on a chart measured whole for as long as a second click makes a double click.
    QTimer m_pickTimer;
    int m_pickedRow = -1;
    // A chart was opened from its file: the next ready instrument goes on where its readings end.
    bool m_resumeAfterLoad = false;
    int m_pickedColumn = -1;
};

class SpectrelGen2MeasurementView : public SpectrelBaseMeasurementView {
    Q_OBJECT
public:
    explicit SpectrelGen2MeasurementView(MeasurementModel* model, QWidget* parent = nullptr);
    // An attached instrument of revision E or later with a UV LED.
    static bool isFullSecondGeneration(const ZevrinDevice::DeviceController* controller);
    // Not behind a UV-cut filter, which leaves M2 only.
    bool isDualScanSupported() override;
    bool forwardScanDone() const { return _forwardScanDone; }

public slots:
    void onMeasurementDropped(const QString& fileName) override;

protected slots:
    void showEvent(QShowEvent* event) override;
    void on_spotMode_clicked() override;
    void on_singleScan_clicked() override;

protected:
    void handleStep(ZevrinDevice::DeviceController* controller, int step) override;
    void handleMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& readings) override;
    void handleCalibrationBegan(ZevrinDevice::DeviceController* controller) override;
    void handleCalibrationFinished(ZevrinDevice::DeviceController* controller, int code) override;
    void handleModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void handleFailure(ZevrinDevice::DeviceController* controller, int code) override;
    void handleAttributes(
        ZevrinDevice::DeviceController* controller, const std::map<std::string, std::string>& changes) override;
    void handleMeasurementBegan(ZevrinDevice::DeviceController* controller, bool byHardware) override;
    void deviceBecameOnline(ZevrinDevice::DeviceController* controller) override;
    void handleDeviceMeasurementMode(int mode) override;
    std::string desiredMode() const override;
    bool processMeasurementsReceivedPerRow(const std::vector<ZevrinDevice::Measurement>& readings) override;
    bool convertMeasurements(
        const std::vector<ZevrinDevice::Measurement>& readings, QVector<ZVCT::MeasuredColor>& colours) override;
    QColor emptyPatchColor() const override { return QColor(210, 210, 210); }
    void updateForAttachedDevice(ZevrinDevice::DeviceController* controller) override;
    void playAlertSoundAfter(int milliseconds) override;
    void configureRowScanning(ZevrinDevice::DeviceController* controller);
    void resetDualScanDirection();
    // In an OBC workflow a hand-held behind its UV-cut filter (M2 only) cannot read the chart in M0
    // and M2: the page says so, offers no mode and asks nothing.
    static bool refusesBrightenerChart(const ZevrinDevice::DeviceController* controller);
    void showBrightenerRefusal(ZevrinDevice::DeviceController* controller);

private:
    bool _forwardScanDone = false;
    bool _measurementBeginInProgress = false;
};

class SpectrelMeasurementView : public SpectrelBaseMeasurementView {
    Q_OBJECT
public:
    explicit SpectrelMeasurementView(MeasurementModel* model, QWidget* parent = nullptr);
    static void applyBasicRecognition(ZevrinDevice::DeviceController* controller);

protected slots:
    void showEvent(QShowEvent* event) override;

protected:
    void handleStep(ZevrinDevice::DeviceController* controller, int step) override;
    void handleMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& readings) override;
    void handleCalibrationBegan(ZevrinDevice::DeviceController* controller) override;
    void handleCalibrationFinished(ZevrinDevice::DeviceController* controller, int code) override;
    void handleFailure(ZevrinDevice::DeviceController* controller, int code) override;
    void deviceBecameOnline(ZevrinDevice::DeviceController* controller) override;
    void handleDeviceMeasurementMode(int mode) override;
    bool processMeasurementsReceivedPerRow(const std::vector<ZevrinDevice::Measurement>& readings) override;
    QColor emptyPatchColor() const override { return QColor(255, 255, 255); }
    void updateForAttachedDevice(ZevrinDevice::DeviceController* controller) override;
    void updateLowResolutionControls(ZevrinDevice::DeviceController* controller);
};

#endif
