// The full-screen page on which the user brings the display's white near the target with the
// monitor's R, G and B gains: primaries once, then white over and over, with the target and
// measured temperature and chromaticity and one indicator per channel, until Next or Previous.
#ifndef VELQUOR_DISPLAYWHITEPOINTVIEW_H
#define VELQUOR_DISPLAYWHITEPOINTVIEW_H

#include "DisplayWhitePointModel.h"
#include "PreCalibrationLoopView.h"

class QLabel;

class DisplayWhitePointView : public PreCalibrationLoopView {
    Q_OBJECT
public:
    // The painter argument is not kept: the page paints through its own.
    DisplayWhitePointView(DisplayWhitePointModel* model, ScreenPatchesPainter* painter, const std::string& deviceName,
        QWidget* parent = nullptr);
    ~DisplayWhitePointView() override;

    void hidePage() override;
    // The sequencer shows this page with showPage.
    virtual void startPage() { }

    QWidget* valuesPanel() const { return m_valuesPanel; }

private slots:
    void onUpdateRGBIndicators(double redIndicator, double greenIndicator, double blueIndicator);
    void onEnableNextButton(bool bEnable);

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

    DisplayWhitePointModel* m_model = nullptr;
    QWidget* m_valuesPanel = nullptr;
};

#endif
