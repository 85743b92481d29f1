// The controller of a display whose brightness the host sets (its panel's backlight): before the
// measuring run it searches the brightness that brings white to the target luminance while the
// hardware-calibration page shows white, measures red, green, blue and white to learn how much
// light the white-point correction will take away, raises the target by that and searches again.
// The result arrives as sgFinished(bool failed). GUI thread only; each brightness change blocks
// it for the panel to settle.
#ifndef VELQUOR_APPLEDISPLAYCONTROLLER_H
#define VELQUOR_APPLEDISPLAYCONTROLLER_H

#include <QList>
#include <QString>

#include <string>

#include "BaseDisplayController.h"
#include "Patch.h"

class PreCalBaseModel;

class AppleDisplayController : public BaseDisplayController {
    Q_OBJECT
public:
    // The pre-calibration judges the colour measurements; it stays its owner's.
    AppleDisplayController(
        DisplayProfileOptionsInfo* options, PreCalBaseModel* preCalibration, const std::string& instrument);
    ~AppleDisplayController() override;

    // Finds the backlight of the options' display.
    bool attach() override;
    void startCalibration() override;
    // Paints and measures the current colour patch.
    bool measureNextPatch() override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    // An instrument error during the run goes to onMeasurementError.
    void onMeasureError(ZevrinDevice::DeviceController* controller, int code) override;

    // The backlight device found by attach; empty until then.
    const QString& backlight() const { return m_backlight; }

public slots:
    // Gives the display its full brightness back and reports the error.
    void onMeasurementError(int err);

private:
    // The steps of one brightness search.
    enum State { Failed = 0, CheckingLower = 1, CheckingUpper = 2, Bisecting = 3, Finished = 4 };
    enum Phase { FirstSearch = 0, ColourMeasurements = 1, SecondSearch = 2, Idle = 3 };

    void setBrightness();
    void searchStep(double measuredY);
    void startColourMeasurements();
    void computeTargetLuminance(const ZVCT::Patch& white);

    PreCalBaseModel* m_preCalibration = nullptr;
    QString m_backlight;
    int m_state = Failed;
    int m_phase = Idle;
    double m_upperBound = 1.0;
    double m_lowerBound = 0.2;
    double m_currentBrightness = -1;
    double m_computedTarget = 0;
    QList<ZVCT::Patch> m_patches;
    int m_patchIndex = 0;
};

#endif
