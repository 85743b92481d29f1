// The full-screen flare page: black full screen, five readings in spot emission for the engine's
// flare correction, with the pointer hidden and parked. The instrument variants give the
// instruction text, the instrument picture and the mode handling.
#ifndef VELQUOR_DISPLAYFLAREPAGEVIEW_H
#define VELQUOR_DISPLAYFLAREPAGEVIEW_H

#include <QPixmap>

#include "BaseDeviceView.h"

class DisplayFlarePageModel;
class MonitorCalibrationIndicatorWindow;
class QKeyEvent;
class QLabel;
class QProgressBar;

class DisplayFlarePageView : public BaseDeviceView {
    Q_OBJECT
public:
    // Neither the model nor the painter is owned.
    DisplayFlarePageView(DisplayFlarePageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName,
        QWidget* parent = nullptr);
    ~DisplayFlarePageView() override;

    virtual void startPage();
    virtual QString instructionText() const = 0;
    virtual void checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode);
    void updateDeviceMode();

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void deviceControllerDidBeginMeasure(ZevrinDevice::DeviceController* controller, bool byHardware) override;
    void hidePage() override;

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicator; }
    QLabel* contentLabel() const { return m_content; }
    QLabel* pictureLabel() const { return m_picture; }
    QProgressBar* progressBar() const { return m_progress; }

public slots:
    void keyPressEvent(QKeyEvent* event) override;
    void onFlareMeasurementPartiallyComplete(int done, int total);
    void onFlareMeasurementCompleted(bool success);
    void onDelayedMeasureNextPatch() override;

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void hideAndParkPointer();

    QLabel* m_content = nullptr;
    DisplayFlarePageModel* m_model = nullptr;
    MonitorCalibrationIndicatorWindow* m_indicator = nullptr;
    QLabel* m_picture = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_startedByInstrumentButton = false;
    bool m_measuring = false;
};

// The colorimeter is aimed at the screen from a distance; Next waits for its emission mode, and the
// LED tells the user whether the diffuser is set right.
class LM3DisplayFlarePageView : public DisplayFlarePageView {
    Q_OBJECT
public:
    LM3DisplayFlarePageView(DisplayFlarePageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName,
        QWidget* parent = nullptr);
    QString instructionText() const override;
    void checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    virtual QPixmap modeImage() const;

protected slots:
    void onPreviousPageClicked() override;
};

// The spectrophotometer: the page switches it to its emission mode and waits for the report.
class SpectrelDisplayFlarePageView : public DisplayFlarePageView {
    Q_OBJECT
public:
    SpectrelDisplayFlarePageView(DisplayFlarePageModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    QString instructionText() const override;
    void checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    virtual QPixmap modeImage() const;
};

#endif
