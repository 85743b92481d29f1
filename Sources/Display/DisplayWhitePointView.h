// The full-screen page on which the user brings the display's white near the target with the
// monitor's R, G and B gains: primaries once, then white over and over, with the target and
// measured temperature and chromaticity and one indicator per channel, until Next or Previous.
#ifndef VELQUOR_DISPLAYWHITEPOINTVIEW_H
#define VELQUOR_DISPLAYWHITEPOINTVIEW_H

#include "BaseDeviceView.h"

class DisplayWhitePointModel;
class MonitorCalibrationIndicatorWindow;
class QLabel;

class DisplayWhitePointView : public BaseDeviceView {
    Q_OBJECT
public:
    // The painter argument is not kept: the page paints through its own.
    DisplayWhitePointView(DisplayWhitePointModel* model, ScreenPatchesPainter* painter, const std::string& deviceName,
        QWidget* parent = nullptr);
    ~DisplayWhitePointView() override;

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void showPage(ePageAction action) override;
    void hidePage() override;
    // The sequencer shows this page with showPage.
    virtual void startPage() { }

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicatorWindow; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QWidget* valuesPanel() const { return m_valuesPanel; }
    bool isMeasuring() const { return m_measuring; }

private slots:
    void onDelayedMeasureNextPatch() override;
    void onUpdateRGBIndicators(double redIndicator, double greenIndicator, double blueIndicator);
    void onEnableNextButton(bool bEnable);

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupPage();

    DisplayWhitePointModel* m_model = nullptr;
    ScreenPatchesPainter* m_patchPainter = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicatorWindow = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_valuesPanel = nullptr;
    int m_displayIndex = -1;
    bool m_measuring = false;
};

#endif
