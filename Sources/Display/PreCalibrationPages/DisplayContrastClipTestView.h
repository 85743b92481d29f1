// The full-screen contrast clip test: paints white and grey alternately, measures each, and goes
// on once the model has its verdict. Passes itself over when the run adjusts no contrast.
#ifndef VELQUOR_DISPLAYCONTRASTCLIPTESTVIEW_H
#define VELQUOR_DISPLAYCONTRASTCLIPTESTVIEW_H

#include "BaseDeviceView.h"

class DisplayContrastClipTestModel;
class MonitorCalibrationIndicatorWindow;
class QLabel;

class DisplayContrastClipTestView : public BaseDeviceView {
    Q_OBJECT
public:
    // The model is not owned. The painter argument goes to the base and is then replaced by the
    // page's own painter, which fills the page.
    DisplayContrastClipTestView(DisplayContrastClipTestModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void showPage(ePageAction action) override;
    void hidePage() override;
    void setPatchColor(const QColor& color) override;

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicator; }

public slots:
    void onClipTestComplete();
    void onDelayedMeasureNextPatch() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DisplayContrastClipTestModel* m_model = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicator = nullptr;
    QLabel* m_content = nullptr;
};

#endif
