// What the brightness, contrast and white-point pages share: a full-screen patch with the
// indicator window beside it, measured over and over until Next or Previous. A click while a
// reading is awaited waits for it; after an unusable reading the buttons act at once.
#ifndef VELQUOR_PRECALIBRATIONLOOPVIEW_H
#define VELQUOR_PRECALIBRATIONLOOPVIEW_H

#include <QColor>

#include "BaseDeviceView.h"

class MonitorCalibrationIndicatorWindow;
class QLabel;
namespace ZVCT {
class MeasuredColorValue;
}

class PreCalibrationLoopView : public BaseDeviceView {
    Q_OBJECT
public:
    PreCalibrationLoopView(const std::string& deviceName, QWidget* parent);
    ~PreCalibrationLoopView() override;

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void showPage(ePageAction action) override;

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicatorWindow; }
    QLabel* statusLabel() const { return m_statusLabel; }
    // Whether the loop waits for a reading; a click meanwhile waits for it.
    bool isMeasuring() const { return m_measuring; }

public slots:
    void onDelayedMeasureNextPatch() override;

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

protected:
    void paintEvent(QPaintEvent* event) override;

    // The page's model, as the loop asks it.
    virtual bool loopShouldShow() const = 0;
    virtual int loopDisplayIndex() const = 0;
    virtual void loopPageShown() = 0;
    virtual QColor loopPatchColor() const = 0;
    virtual bool loopTakeReading(const ZVCT::MeasuredColorValue& value) = 0;

    ScreenPatchesPainter* m_patchPainter = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicatorWindow = nullptr;
    QLabel* m_statusLabel = nullptr;
    int m_displayIndex = -1;
    bool m_measuring = false;
};

#endif
