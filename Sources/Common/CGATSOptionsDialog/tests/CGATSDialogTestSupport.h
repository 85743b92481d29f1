// Patches the dialog and facade tests build their charts from.
#pragma once

#include <QVector>

#include "CmykColorValue.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

namespace DialogTest {

enum Measures { Spectrum = 1, Lab = 2, XYZ = 4 };

// A flat reflectance from 380 to 730 nm.
inline ZVCT::SpectralColorValue* flatSpectrum(double reflectance)
{
    return new ZVCT::SpectralColorValue(
        QVector<double>(36, reflectance), ZVCT::SpectralRange(36, 380, 10), eDeviceCalibrationStandard(1));
}

// A patch with an RGB target and, for each mode, a measured value holding what measures says.
inline ZVCT::Patch patch(int measures, const QVector<int>& modes = { 0 }, double reflectance = 0.5)
{
    ZVCT::Patch result;
    result.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { 128, 128, 128 }));
    for (int mode : modes) {
        auto* measured = new ZVCT::MeasuredColorValue(eIlluminationMode(mode), nullptr);
        if (measures & Spectrum)
            measured->addColorValue(flatSpectrum(reflectance));
        if (measures & Lab)
            measured->addColorValue(new ZVCT::LabColorValue(50.0, 0.0, 0.0, kZVIlluminantD50, kZVObserver2Degree));
        if (measures & XYZ)
            measured->addColorValue(new ZVCT::XYZColorValue(0.2, 0.2, 0.2));
        if (measured->colorValues().isEmpty())
            delete measured;
        else
            result.addMeasuredColor(measured);
    }
    return result;
}

} // namespace DialogTest
