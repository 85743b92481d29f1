// The first full-screen page of a display or projector run: where to put the instrument, which
// display controls can be adjusted by hand, and on Next the test that the instrument looks at the
// screen (black, then white, measured). The instrument variants give the placement picture and,
// for the colorimeter, the placement question.
#ifndef VELQUOR_DISPLAYINSTRUCTIONPAGEVIEW_H
#define VELQUOR_DISPLAYINSTRUCTIONPAGEVIEW_H

#include <QPixmap>

#include "BaseDeviceView.h"
#include "WorkflowTypes.h"

class DisplayInstructionPageModel;
class MonitorCalibrationIndicatorWindow;
class QCheckBox;
class QLabel;
class QVBoxLayout;

class DisplayInstructionPageView : public BaseDeviceView {
    Q_OBJECT
public:
    // The model is not owned. The painter argument goes to the base and is then replaced by the
    // page's own painter, which carries the picture in its middle.
    DisplayInstructionPageView(DisplayInstructionPageModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayInstructionPageView() override;

    // False for uniformity runs: their white luminance is not the display's target.
    void setRecordLuminance(bool on);

    virtual QPixmap instructionImage() const = 0;
    virtual void updateTexts();
    // The question to confirm the placement with, the caller's; null: nothing to ask.
    virtual ConfirmationMessage* placementMessage();
    virtual void updateTitle();
    virtual void updateInstructionText();
    virtual void showSettingsInstructions();
    virtual bool offersDisplaySettings() const;
    // Whether this page asks for the display's controls; a later page of the run keeps what was chosen.
    virtual bool asksForDisplaySettings() const { return offersDisplaySettings(); }
    virtual void updateExtras() { }

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void showPage(ePageAction action) override;
    void hidePage() override;
    void setPatchColor(const QColor& color) override;

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicator; }
    QLabel* warningLabel() const { return m_warning; }
    QLabel* instructionLabel() const { return m_instruction; }
    QLabel* pictureLabel() const { return m_picture; }
    QCheckBox* brightnessBox() const { return m_brightness; }
    QCheckBox* contrastBox() const { return m_contrast; }
    QCheckBox* rgbBox() const { return m_rgb; }
    QWidget* settingsWidget() const { return m_settings; }
    QWidget* settingsInstructionsWidget() const { return m_settingsInstructions; }

signals:
    void sgChangePage(ePageAction action, eWorkflowType type);

public slots:
    virtual void onDeviceOnScreen(bool onScreen);
    void onDelayedMeasureNextPatch() override;
    void onBrightnessChecked(bool on);
    void onContrastChecked(bool on);
    void onRGBChecked(bool on);

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    DisplayInstructionPageModel* model() const { return m_model; }
    // Between Next and the verdict of the on-screen test.
    bool isTesting() const { return m_testing; }
    bool isProjectorWorkflow() const;

private:
    QLabel* m_warning = nullptr;
    int m_displayIndex = 0;
    QVBoxLayout* m_settingsLayout = nullptr;
    QVBoxLayout* m_instructionsLayout = nullptr;
    QLabel* m_chooseSettings = nullptr;
    QLabel* m_spacer = nullptr;
    QCheckBox* m_brightness = nullptr;
    QCheckBox* m_contrast = nullptr;
    QCheckBox* m_rgb = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicator = nullptr;
    QLabel* m_picture = nullptr;
    DisplayInstructionPageModel* m_model = nullptr;
    QLabel* m_instruction = nullptr;
    QLabel* m_factoryReset = nullptr;
    bool m_projectorWorkflow = false;
    QWidget* m_settings = nullptr;
    QWidget* m_settingsInstructions = nullptr;
    bool m_testing = false;
};

// The colorimeter rests on the screen; the user confirms that, its diffuser position (its mode)
// decides the texts and its LED, and it measures with the calibration of the display under test.
class LM3DisplayInstructionPageView : public DisplayInstructionPageView {
    Q_OBJECT
public:
    LM3DisplayInstructionPageView(DisplayInstructionPageModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    QPixmap instructionImage() const override;
    ConfirmationMessage* placementMessage() override;
    void updateExtras() override;
    // Next stays off while the diffuser covers the lens, also after the placement question.
    void showPage(ePageAction action) override;

public slots:
    void onDelayedMeasureNextPatch() override;

protected slots:
    void onPreviousPageClicked() override;

private:
    // The page shows the diffuser's turn it asked for in place of the placement.
    bool m_askedForTheTurn = false;
};

// The colorimeter's instruction page after the profiling patches: the diffuser goes over the lens
// for the ambient reading, and Next goes on without the on-screen test.
class LM3DisplayInstructionAmbientView : public LM3DisplayInstructionPageView {
    Q_OBJECT
public:
    LM3DisplayInstructionAmbientView(DisplayInstructionPageModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    void onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void updateExtras() override;
    bool asksForDisplaySettings() const override { return false; }
    // The diffuser decides Next, also after the placement question was answered.
    void showPage(ePageAction action) override;
    // The run's first page asked it; here the colorimeter is turned for the room's light.
    ConfirmationMessage* placementMessage() override { return nullptr; }

protected slots:
    void onNextPageClicked() override;
};

// The spectrophotometer: the page switches it to its emission mode and waits for the report.
class SpectrelDisplayInstructionPageView : public DisplayInstructionPageView {
    Q_OBJECT
public:
    SpectrelDisplayInstructionPageView(DisplayInstructionPageModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    QPixmap instructionImage() const override;
    void updateExtras() override;
};

#endif
