// The full-screen page on which the user sets the monitor's brightness to the target luminance:
// the primaries are measured once, then white over and over, with the target, the reachable
// luminance and a quality indicator in the indicator window until Next or Previous.
#ifndef VELQUOR_DISPLAYMEASUREPRECALBRIGHTNESSVIEW_H
#define VELQUOR_DISPLAYMEASUREPRECALBRIGHTNESSVIEW_H

#include "DisplayMeasurePreCalBrightnessModel.h"
#include "PreCalibrationLoopView.h"

class QLabel;

class DisplayMeasurePreCalBrightnessView : public PreCalibrationLoopView {
    Q_OBJECT
public:
    // The painter argument is replaced by the page's own painter.
    DisplayMeasurePreCalBrightnessView(DisplayMeasurePreCalBrightnessModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayMeasurePreCalBrightnessView() override;

    void cancelProcess() override;
    void hidePage() override;

    QWidget* luminancePanel() const { return m_luminancePanel; }
    QLabel* targetValueLabel() const { return m_targetValue; }
    QLabel* currentValueLabel() const { return m_currentValue; }

public slots:
    void onUpdateBrightnessIndicator(double value);
    void onEnableNextButton(bool enable);

private:
    bool loopShouldShow() const override { return m_model && m_model->shouldShowPage(); }
    int loopDisplayIndex() const override { return m_model->getDisplayIndex(); }
    void loopPageShown() override { m_model->onPageShown(); }
    QColor loopPatchColor() const override { return m_model->currentPatchColor(); }
    bool loopTakeReading(const ZVCT::MeasuredColorValue& value) override
    {
        return m_model && m_model->processMeasurement(value);
    }

    void setupPage();

    DisplayMeasurePreCalBrightnessModel* m_model = nullptr;
    QWidget* m_luminancePanel = nullptr;
    QLabel* m_targetValue = nullptr;
    QLabel* m_currentValue = nullptr;
};

#endif
