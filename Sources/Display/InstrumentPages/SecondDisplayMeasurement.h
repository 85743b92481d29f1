// The white of another display: the page opens a small patch window that the user drags onto that
// display, puts the instrument on it and measures. The colorimeter page also makes the instrument
// use the display correction of the display under the window.
#ifndef VELQUOR_SECONDDISPLAYMEASUREMENT_H
#define VELQUOR_SECONDDISPLAYMEASUREMENT_H

#include <QPixmap>
#include <QString>

#include "LM3DisplayMeasurementBase.h"
#include "SpectrelDisplayMeasurementBase.h"

class QDialog;

// The patch window: 500 x 500 filled with the delegate's patch colour, white without one.
QDialog* makeWhitePatchWindow(QWidget* page, DisplayPatchMeasureDelegate* delegate);
// The technology name of the display showing the window; empty for none or a window off every
// listed display.
QString displayNameUnderWindow(const QWidget* window);

class LM3SecondDisplay : public LM3DisplayMeasurementBase {
    Q_OBJECT
public:
    LM3SecondDisplay(bool easyWorkflow, bool white, QWidget* unused);
    ~LM3SecondDisplay() override;

    void afterModeChange() override;
    QDialog* whitePatchWindow() const { return m_patchWindow; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

protected slots:
    void onTakeMeasurement() override;
    void onWhitePatch() override;
    void onWhitePatchFinished(int result) override;

protected:
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void showMeasurementPage() override;
    std::string requiredMode() const override;
    QLabel* instructionLabel() const override;

private:
    QPixmap m_scaled;
    QDialog* m_patchWindow = nullptr;
};

class SpectrelSecondDisplay : public SpectrelDisplayMeasurementBase {
    Q_OBJECT
public:
    SpectrelSecondDisplay(bool easyWorkflow, bool white, QWidget* unused);
    ~SpectrelSecondDisplay() override;

    void deviceReady(ZevrinDevice::DeviceController* controller) override;
    void afterModeChange() override;
    QDialog* whitePatchWindow() const { return m_patchWindow; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

protected slots:
    void onWhitePatch() override;
    void onWhitePatchFinished(int result) override;

protected:
    void showMeasurementPage() override;
    std::string requiredMode() const override;
    void showCalibrationPage(ZevrinDevice::DeviceController* controller) override;

private:
    QPixmap m_calibrationPicture;
    QPixmap m_calibrationScaled;
    QPixmap m_measurementPicture;
    QPixmap m_measurementScaled;
    QLabel* m_calibrationLabel = nullptr;
    QLabel* m_measurementLabel = nullptr;
    QDialog* m_patchWindow = nullptr;
};

#endif
