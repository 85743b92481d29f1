// The full-screen page of a projector run that checks the instrument's aim: it paints white,
// black, a middle window and four half-black images itself and, when the aim is wrong, shows an
// arrow, a message and Try Again, Cancel and Continue without adjustments.
#ifndef VELQUOR_DISPLAYPROJECTORANGLEFINDERPAGEVIEW_H
#define VELQUOR_DISPLAYPROJECTORANGLEFINDERPAGEVIEW_H

#include "BaseDeviceView.h"
#include "DisplayProjectorAngleFinderPageModel.h"

class QLabel;
class QPushButton;

class DisplayProjectorAngleFinderPageView : public BaseDeviceView {
    Q_OBJECT
public:
    DisplayProjectorAngleFinderPageView(
        DisplayProjectorAngleFinderPageModel* model, const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayProjectorAngleFinderPageView() override;

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void setPatchColor(const QColor& color) override;
    virtual void startPage();

    DisplayProjectorAngleFinderPageModel* model() const { return m_model; }
    int barState() const { return m_barState; }
    int relocateResult() const { return m_relocateResult; }
    QColor pagePatchColor() const { return m_patchColor; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QPushButton* continueButton() const { return m_continueButton; }
    QPushButton* tryAgainButton() const { return m_tryAgainButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QWidget* buttonPanel() const { return m_buttonPanel; }

private slots:
    void cancelProcess() override;
    void onStartProcessAgain();
    void onContinueAnyhow();
    void onMeasurementDone(bool isSuccessMeasurements);
    void onNextBarState(eDeviceOrientationCheck barPosition);
    void onRelocateDevice(eDeviceOrientationCheck barPosition);
    void onWhitePatchFailed();
    void onDelayedMeasureNextPatch() override;

protected:
    // Cancel is this page's way out of the run, the user's and Escape's as well.
    void leaveRun() override { cancelProcess(); }
    bool userPrevious() override
    {
        cancelProcess();
        return true;
    }
    void paintEvent(QPaintEvent* event) override;

private:
    // The virtual scene learns what the page shows: the lit rectangle of the bar state and its colour.
    void showOnScene() const;
    DisplayProjectorAngleFinderPageModel* m_model = nullptr;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    int m_barState = 0;
    int m_relocateResult = 0;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_continueButton = nullptr;
    QPushButton* m_tryAgainButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QWidget* m_buttonPanel = nullptr;
    QColor m_patchColor;
};

// The colorimeter measures the projector with its "Generic Type 22" calibration: a page that finds
// another one selected switches to it, and the controller measures once the calibration is taken.
class LM3DisplayProjectorAngleFinderPageView : public DisplayProjectorAngleFinderPageView {
    Q_OBJECT
public:
    LM3DisplayProjectorAngleFinderPageView(
        DisplayProjectorAngleFinderPageModel* model, const std::string& deviceName, QWidget* parent = nullptr);

public slots:
    void onDelayedMeasureNextPatch() override;
};

#endif
