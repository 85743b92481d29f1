// The pre-calibration: brings the monitor's own controls near a luminance and, where the monitor
// allows it, a white point, measuring through the caller's painter and instrument and reading what
// the monitor offers from the discovery's record.
#ifndef MERIDEL_PRECALIBRATION_H
#define MERIDEL_PRECALIBRATION_H

#include "DdcDescriptor.h"

namespace meridel {

class CVesaMonitorBase;

class CDDC_CalMethods {
public:
    unsigned DoCalibration();
    bool PuckOnScreen();
    unsigned SetAbsoluteLuminance();
    unsigned SetWhitePointNearestPreset();
    unsigned SetWhitePointRGBGains();
    unsigned SetPresetUser1();
    unsigned SetSaturationValue();
    static void WaitMillisec(unsigned long milliseconds);

    const DisplayDDCDescriptor* record = nullptr;
    CCalTargetDisplayBase* painter = nullptr;
    CGenericCalibrator* instrument = nullptr;
    CVesaMonitorBase* monitor = nullptr;
    double targetX = 0, targetY = 0;
    double targetLuminance = 0;
    bool bypassRGBGains = true;

private:
    dYxy measure(int r, int g, int b) { return paintAndMeasure(painter, instrument, r, g, b); }
    dYxy measureAgain();
    void read(int control, int* current, int* maximum);
    void write(int control, int value);
    // The primaries and white under the current preset; false (nothing usable) when a reading or
    // the primaries' matrix is not usable.
    bool measurePrimaries(double M[9], double inverse[9], dYxy& white);
};

} // namespace meridel

#endif
