// The run's hardware-calibration page: covers the screen while the display controller adjusts the
// monitor and relays the result to the sequencer. The page's texts, steps and progress come with
// the monitor hardware calibration.
#ifndef VELQUOR_DISPLAYDDCPAGEVIEW_H
#define VELQUOR_DISPLAYDDCPAGEVIEW_H

#include "BaseDeviceView.h"

class DisplayDDCPageModel;

class DisplayDDCPageView : public BaseDeviceView {
    Q_OBJECT
public:
    // Neither the model nor the painter is owned; the painter may be null.
    DisplayDDCPageView(DisplayDDCPageModel* model, ScreenPatchesPainter* painter, QWidget* parent = nullptr);
    ~DisplayDDCPageView() override;

    DisplayDDCPageModel* model() const { return m_model; }

    // Shows the page full screen in white and starts the model's calibration.
    virtual void startDDC();
    void hidePage() override;

signals:
    void sgCalibrationDone(eCalibrationResult result, int status);

public slots:
    void onCalibrationDone(eCalibrationResult result, int status);
    void onDisplayPatchForDDC(int red, int green, int blue);

protected:
    // Without a painter of its own the page fills itself with the patch the calibration shows.
    void paintEvent(QPaintEvent* event) override;

protected slots:
    void onPreviousPageClicked() override;

private:
    DisplayDDCPageModel* m_model = nullptr;
};

#endif
