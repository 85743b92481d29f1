// The full-screen page that measures the room's light: the instrument in its ambient position takes
// one reading on Next (or any key) and the illuminance goes into the display options. The
// instrument variants give the instruction text, the instrument picture and the mode handling.
#ifndef VELQUOR_DISPLAYAMBIENTPAGEVIEW_H
#define VELQUOR_DISPLAYAMBIENTPAGEVIEW_H

#include <QPixmap>

#include "BaseDeviceView.h"

class DisplayAmbientPageModel;
class MonitorCalibrationIndicatorWindow;
class QKeyEvent;
class QLabel;

class DisplayAmbientPageView : public BaseDeviceView {
    Q_OBJECT
public:
    // The model is not owned. The page has no patch painter: it paints no patch.
    DisplayAmbientPageView(DisplayAmbientPageModel* model, const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayAmbientPageView() override;

    virtual void startPage();
    virtual QString instructionText() const = 0;
    virtual void updateDeviceMode();
    virtual void checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode);

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void hidePage() override;

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicator; }
    QLabel* contentLabel() const { return m_content; }
    QLabel* pictureLabel() const { return m_picture; }

public slots:
    void keyPressEvent(QKeyEvent* event) override;

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

private:
    QLabel* m_content = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicator = nullptr;
    DisplayAmbientPageModel* m_model = nullptr;
    QLabel* m_picture = nullptr;
};

// The colorimeter: its diffuser must be over the lens; Next waits for the ambient mode, and the LED
// tells the user whether it is set right.
class LM3DisplayAmbientPageView : public DisplayAmbientPageView {
    Q_OBJECT
public:
    LM3DisplayAmbientPageView(DisplayAmbientPageModel* model, const std::string& deviceName, QWidget* parent = nullptr);
    QString instructionText() const override;
    void checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    virtual QPixmap modeImage() const;

protected slots:
    void onPreviousPageClicked() override;
};

// The spectrophotometer: the page switches it to its ambient mode and waits for the report.
class SpectrelDisplayAmbientPageView : public DisplayAmbientPageView {
    Q_OBJECT
public:
    SpectrelDisplayAmbientPageView(
        DisplayAmbientPageModel* model, const std::string& deviceName, QWidget* parent = nullptr);
    QString instructionText() const override;
    void checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    virtual QPixmap modeImage() const;
};

#endif
