// One reading of the light a sheet of paper in the viewing booth sends back, so that the display can
// be matched to the paper under the booth light.
#ifndef VELQUOR_PAPERINBOOTHMEASUREMENT_H
#define VELQUOR_PAPERINBOOTHMEASUREMENT_H

#include <QPixmap>

#include "LM3DisplayMeasurementBase.h"
#include "SpectrelDisplayMeasurementBase.h"

// The LM3 version of the page. It inherits an empty showCalibrationPage() and does not override
// it, so it shows no calibration page itself.
class LM3PaperInBooth : public LM3DisplayMeasurementBase {
    Q_OBJECT
public:
    LM3PaperInBooth(bool easyWorkflow, bool white, QWidget* unused);

    void afterModeChange() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void showMeasurementPage() override;
    std::string requiredMode() const override;
    QLabel* instructionLabel() const override;

private:
    // Scaled copy of m_currentPicture, kept apart so the next resize starts from the full picture.
    QPixmap m_scaled;
};

// The Spectrel version, which adds a calibration page; its pictures and calibration text follow
// the device generation.
class SpectrelPaperInBooth : public SpectrelDisplayMeasurementBase {
    Q_OBJECT
public:
    SpectrelPaperInBooth(bool easyWorkflow, bool white, QWidget* unused);

    void deviceReady(ZevrinDevice::DeviceController* controller) override;
    void afterModeChange() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void showMeasurementPage() override;
    std::string requiredMode() const override;
    void showCalibrationPage(ZevrinDevice::DeviceController* controller) override;

private:
    // The two unscaled pictures are loaded anew in afterModeChange(); the scaled ones are fitted
    // to the containers.
    QPixmap m_calibrationPicture;
    QPixmap m_calibrationScaled;
    QPixmap m_measurementPicture;
    QPixmap m_measurementScaled;
    // Created in the constructor by makePictureLabel(), each for its own container.
    QLabel* m_calibrationLabel = nullptr;
    QLabel* m_measurementLabel = nullptr;
};

#endif
