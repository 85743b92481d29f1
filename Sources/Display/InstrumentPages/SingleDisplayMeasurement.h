// The instrument panels of the display Measurement step: how to prepare the instrument (the
// spectrophotometer is calibrated first), whether it is present, calibrated and in which mode, and a
// picture of it. They take no reading; the run's pages do.
#ifndef VELQUOR_SINGLEDISPLAYMEASUREMENT_H
#define VELQUOR_SINGLEDISPLAYMEASUREMENT_H

#include <QPixmap>

#include "LM3DisplayMeasurementBase.h"
#include "SpectrelDisplayMeasurementBase.h"

class LM3DisplayMeasurement : public LM3DisplayMeasurementBase {
    Q_OBJECT
public:
    // The argument is not used.
    explicit LM3DisplayMeasurement(QWidget* unused = nullptr);

    void setProjectorMode(bool projector) override;
    void deviceReady(ZevrinDevice::DeviceController* controller) override;
    void afterModeChange() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>&) override
    {
    }
    void showMeasurementPage() override;
    std::string requiredMode() const override;
    QLabel* instructionLabel() const override;

private:
    QPixmap m_scaled;
};

class SpectrelDisplayMeasurement : public SpectrelDisplayMeasurementBase {
    Q_OBJECT
public:
    // The argument is not used.
    explicit SpectrelDisplayMeasurement(QWidget* unused = nullptr);

    void setProjectorMode(bool projector) override;
    void deviceReady(ZevrinDevice::DeviceController* controller) override;
    void afterModeChange() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void calibrationDidFinish(ZevrinDevice::DeviceController* controller, int retry, int code) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>&) override
    {
    }
    void showMeasurementPage() override;
    std::string requiredMode() const override;
    void showCalibrationPage(ZevrinDevice::DeviceController* controller) override;

private:
    QPixmap m_displayPicture;
    QPixmap m_displayScaled;
    QPixmap m_projectorPicture;
    QPixmap m_projectorScaled;
    QLabel* m_label = nullptr;
};

#endif
