// The full-screen page on which the user turns the monitor's contrast until a light grey is no
// longer swallowed by white: white and grey in turn, with the indicator after each pair, until
// Next or Previous.
#ifndef VELQUOR_DISPLAYMEASUREPRECALCONTRASTVIEW_H
#define VELQUOR_DISPLAYMEASUREPRECALCONTRASTVIEW_H

#include "BaseDeviceView.h"

class DisplayMeasurePreCalContrastModel;
class MonitorCalibrationIndicatorWindow;
class QLabel;

class DisplayMeasurePreCalContrastView : public BaseDeviceView {
    Q_OBJECT
public:
    // The painter argument is replaced by the page's own painter.
    DisplayMeasurePreCalContrastView(DisplayMeasurePreCalContrastModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayMeasurePreCalContrastView() override;

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void showPage(ePageAction action) override;
    void hidePage() override;

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicatorWindow; }
    QLabel* statusLabel() const { return m_statusLabel; }
    // Whether the loop waits for a reading; a click meanwhile waits for it.
    bool isMeasuring() const { return m_measuring; }

public slots:
    void onUpdateContrastIndicator(double value);
    void onDelayedMeasureNextPatch() override;

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupPage();

    DisplayMeasurePreCalContrastModel* m_model = nullptr;
    ScreenPatchesPainter* m_patchPainter = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicatorWindow = nullptr;
    QLabel* m_statusLabel = nullptr;
    int m_displayIndex = -1;
    bool m_measuring = false;
};

#endif
