// The full-screen page on which the user turns the monitor's contrast until a light grey is no
// longer swallowed by white: white and grey in turn, with the indicator after each pair, until
// Next or Previous.
#ifndef VELQUOR_DISPLAYMEASUREPRECALCONTRASTVIEW_H
#define VELQUOR_DISPLAYMEASUREPRECALCONTRASTVIEW_H

#include "DisplayMeasurePreCalContrastModel.h"
#include "PreCalibrationLoopView.h"

class QLabel;

class DisplayMeasurePreCalContrastView : public PreCalibrationLoopView {
    Q_OBJECT
public:
    // The painter argument is replaced by the page's own painter.
    DisplayMeasurePreCalContrastView(DisplayMeasurePreCalContrastModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayMeasurePreCalContrastView() override;

    void hidePage() override;

public slots:
    void onUpdateContrastIndicator(double value);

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

    DisplayMeasurePreCalContrastModel* m_model = nullptr;
};

#endif
