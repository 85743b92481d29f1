// One reading of the room's light with the display instrument: the measured chromaticity becomes
// the suggested white point and the illuminance a suggested display luminance. The illuminant page
// also draws the measured spectrum for the lighting page.
#ifndef VELQUOR_AMBIENTMEASUREMENT_H
#define VELQUOR_AMBIENTMEASUREMENT_H

#include <QPixmap>

#include <memory>

#include "DisplayPatchMeasureDelegate.h"
#include "LM3DisplayMeasurementBase.h"
#include "SpectrelDisplayMeasurementBase.h"

class QLabel;
class SpectralCurvePlot;

// The suggested display luminance in cd/m2 for an ambient illuminance in lux.
double suggestedLuminanceForColorimeter(double lux);
double suggestedLuminanceForSpectrophotometer(double lux);

class LM3Ambient : public LM3DisplayMeasurementBase {
    Q_OBJECT
public:
    LM3Ambient(bool easyWorkflow, bool white, QWidget* unused);

    void afterModeChange() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void showMeasurementPage() override;
    std::string requiredMode() const override;
    QLabel* instructionLabel() const override;
    QString refusalText(const ZVCT::YxyColorValue& yxy) const override;

private:
    QPixmap m_scaled;
};

class SpectrelAmbient : public SpectrelDisplayMeasurementBase {
    Q_OBJECT
public:
    SpectrelAmbient(bool easyWorkflow, bool white, QWidget* unused);

    void deviceReady(ZevrinDevice::DeviceController* controller) override;
    void afterModeChange() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void showMeasurementPage() override;
    std::string requiredMode() const override;
    void showCalibrationPage(ZevrinDevice::DeviceController* controller) override;
    QString refusalText(const ZVCT::YxyColorValue& yxy) const override;

    QPixmap m_calibrationPicture;
    QPixmap m_calibrationScaled;
    QPixmap m_measurementPicture;
    QPixmap m_measurementScaled;
    QLabel* m_calibrationLabel = nullptr;
    QLabel* m_measurementLabel = nullptr;
};

// A custom viewing illuminant for the lighting page: always a white reading when kept.
class SpectrelIlluminant : public SpectrelAmbient {
    Q_OBJECT
public:
    SpectrelIlluminant(bool easyWorkflow, bool white, QWidget* unused);
    ~SpectrelIlluminant() override;

    void initializePage() override;
    void afterModeChange() override;
    // Also withdraws the page's ask of the simulated hand.
    void disconnectDevice() override;
    SpectralCurvePlot* plot() const { return m_plot; }
    double spectrumMaximum() const { return m_spectrumMaximum; }

protected:
    void didReceiveMeasurements(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void showMeasurementPage() override;

private slots:
    void onKeepWhiteLuminanceMeasurement(ZVCT::MeasuredColorValue& measured);

private:
    void showSpectrum();
    // The attached instrument's device name, the one the virtual scene's asks name.
    QString askedName() const;

    SpectralCurvePlot* m_plot = nullptr;
    // Only grows while the page lives, so the plot's range never shrinks.
    double m_spectrumMaximum = 0;
    std::unique_ptr<WhiteLuminanceMeasureDelegate> m_whiteLuminance;
};

#endif
