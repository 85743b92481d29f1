// The run's hardware-calibration page: covers the screen while the display controller adjusts the
// monitor, paints the colours it asks for, shows what it is doing (status text, step messages and
// a progress bar) and relays the result to the sequencer. GUI thread only.
#ifndef VELQUOR_DISPLAYDDCPAGEVIEW_H
#define VELQUOR_DISPLAYDDCPAGEVIEW_H

#include <QList>

#include "BaseDeviceView.h"
#include "BaseDisplayController.h"

class DisplayDDCPageModel;
class QLabel;
class QProgressBar;
class QPushButton;

namespace ZVCT {
class RgbColorValue;
}

class DisplayDDCPageView : public BaseDeviceView, public CalibrationStatusView {
    Q_OBJECT
public:
    // The model is not owned. Without a painter the page makes its own.
    DisplayDDCPageView(DisplayDDCPageModel* model, ScreenPatchesPainter* painter, QWidget* parent = nullptr);
    ~DisplayDDCPageView() override;

    DisplayDDCPageModel* model() const { return m_model; }

    // Shows the page full screen in white and starts the model's calibration.
    virtual void startDDC();
    void hidePage() override;
    // The engine's status codes and table progress, as the controller's message observer reports them.
    void showCalibrationStatus(int code) override { showStep(code); }
    void setCalibrationProgress(int value) override { setProgress(value); }

    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* stepLabel() const { return m_stepLabel; }
    QProgressBar* progressBar() const { return m_progressBar; }
    // What the run came to once its tables are built: the target primaries the panel could not show.
    QLabel* resultLabel() const { return m_resultLabel; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    bool isCancelling() const { return m_cancelling; }
    bool isCalibrating() const { return m_calibrating; }
    bool isLeavingRun() const override { return m_cancelling; }

signals:
    void sgCalibrationDone(eCalibrationResult result, int status);

public slots:
    // The monitor controller's message observer reports here while the monitor calibrates itself.
    void setProgress(int value);
    // A step message for a status code; each code once per run.
    void showStep(int code);
    void onDisplayPatchForDDC(int red, int green, int blue);
    void onCalibrationDone(eCalibrationResult calResult, int statusCode);
    void onIsAppleDisplay(bool isApple, bool isContrastSupported);
    void onDisplayHasInternalLUTs(bool hasInternalLUTs);
    void onDisplayColor(ZVCT::RgbColorValue& rgbColorValue);
    // The user's Cancel (the button or Escape): the monitor's calibration stops between its steps
    // and puts the monitor back as it was; the run then ends as cancelled.
    void onCancel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Escape and the Cancel button stop the calibration while the page offers its Cancel.
    bool offersUserLeave() const override;
    bool userPrevious() override;
    // A close from outside (a quit) cancels the calibration as the user's Cancel does and returns
    // once the engine has put the monitor back; a calibration past its last cancel is let finish.
    void leaveRun() override;

protected slots:
    void onPreviousPageClicked() override;

private:
    void hideAll();
    // The bar counts the tables that go out from here on.
    void restartProgress();

    DisplayDDCPageModel* m_model = nullptr;
    ScreenPatchesPainter* m_patchPainter = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_stepLabel = nullptr;
    QLabel* m_resultLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_cancelling = false;
    // From the start of a calibration to the page hearing its end.
    bool m_calibrating = false;
    // The table chunks sent so far in this run, and where the tables being sent now began: the
    // factory tables before the run measures, the run's own, and a cancel's put back each fill
    // the bar from empty.
    int m_lastTick = -1;
    int m_tickBase = 0;
    int m_stepCounter = 0;
    QList<int> m_stepCodes;
    int m_stepCount = 5;
    // What the status line said before the factory tables' line took it: it comes back when the
    // load ends, as the load's line would no longer be true.
    QString m_statusBeforeFactory;
    bool m_factoryLoading = false;
};

#endif
