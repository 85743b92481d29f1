// The full-screen page that asks the user to set the display's contrast to its maximum before the
// contrast pre-calibration. It measures nothing and passes itself over when it is not needed.
#ifndef VELQUOR_DISPLAYMAXCONTRASTPAGEVIEW_H
#define VELQUOR_DISPLAYMAXCONTRASTPAGEVIEW_H

#include "BaseDeviceView.h"

class DisplayMaxContrastPageModel;
class MonitorCalibrationIndicatorWindow;

class DisplayMaxContrastPageView : public BaseDeviceView {
    Q_OBJECT
public:
    // Neither the model nor the painter is owned.
    DisplayMaxContrastPageView(
        DisplayMaxContrastPageModel* model, ScreenPatchesPainter* painter, QWidget* parent = nullptr);

    // Not needed: emits the entering action at once and stays hidden.
    void showPage(ePageAction action) override;
    void hidePage() override;

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicator; }

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

private:
    DisplayMaxContrastPageModel* m_model = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicator = nullptr;
    int m_displayIndex = 0;
};

#endif
