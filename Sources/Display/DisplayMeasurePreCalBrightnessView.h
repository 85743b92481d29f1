// The full-screen page on which the user sets the monitor's brightness to the target luminance:
// the primaries are measured once, then white over and over, with the target, the reachable
// luminance and a quality indicator in the indicator window until Next or Previous.
#ifndef VELQUOR_DISPLAYMEASUREPRECALBRIGHTNESSVIEW_H
#define VELQUOR_DISPLAYMEASUREPRECALBRIGHTNESSVIEW_H

#include "BaseDeviceView.h"

class DisplayMeasurePreCalBrightnessModel;
class MonitorCalibrationIndicatorWindow;
class QLabel;

class DisplayMeasurePreCalBrightnessView : public BaseDeviceView {
    Q_OBJECT
public:
    // The painter argument is replaced by the page's own painter.
    DisplayMeasurePreCalBrightnessView(DisplayMeasurePreCalBrightnessModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayMeasurePreCalBrightnessView() override;

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void showPage(ePageAction action) override;
    void cancelProcess() override;
    void hidePage() override;

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicatorWindow; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QWidget* luminancePanel() const { return m_luminancePanel; }
    QLabel* targetValueLabel() const { return m_targetValue; }
    QLabel* currentValueLabel() const { return m_currentValue; }
    // Whether the loop waits for a reading; a click meanwhile waits for it.
    bool isMeasuring() const { return m_measuring; }

public slots:
    void onUpdateBrightnessIndicator(double value);
    void onEnableNextButton(bool enable);
    void onDelayedMeasureNextPatch() override;

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupPage();

    DisplayMeasurePreCalBrightnessModel* m_model = nullptr;
    ScreenPatchesPainter* m_patchPainter = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicatorWindow = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_luminancePanel = nullptr;
    QLabel* m_targetValue = nullptr;
    QLabel* m_currentValue = nullptr;
    int m_displayIndex = -1;
    bool m_measuring = false;
};

#endif
