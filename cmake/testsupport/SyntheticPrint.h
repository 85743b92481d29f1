// A print the tests can "measure": a CMYK chart's reflectance where each ink absorbs its own band
// and the paper's brightener lifts the blue end in M0 only, at 36 bands from 380 nm.
#pragma once

#include <QVector>

#include <algorithm>
#include <cmath>

#include "MeasuredColorValue.h"
#include "Patch.h"
#include "SpectralColorValue.h"

inline QVector<double> reflectance(const QVector<double>& cmyk, eIlluminationMode mode)
{
    QVector<double> samples(36);
    for (int band = 0; band < 36; ++band) {
        const double nm = 380 + 10 * band;
        double r = 0.88;
        if (mode == eIlluminationM0 && nm < 470)
            r += 0.06 * std::exp(-std::pow((nm - 440) / 20.0, 2));
        const double c = cmyk[0] / 100, m = cmyk[1] / 100, y = cmyk[2] / 100, k = cmyk[3] / 100;
        r *= 1 - 0.85 * c * (nm > 580 ? 1.0 : 0.15);
        r *= 1 - 0.85 * m * (nm > 490 && nm < 610 ? 1.0 : 0.1);
        r *= 1 - 0.85 * y * (nm < 510 ? 1.0 : 0.05);
        r *= 1 - 0.9 * k;
        samples[band] = std::max(0.01, r);
    }
    return samples;
}

// The device values of patch i of a test chart: the 81 corners and mid-points of a three-level
// CMYK grid (paper white first), then values spread over the cube.
inline QVector<double> chartCmyk(int i)
{
    const double steps[] = { 0, 40, 100 };
    if (i < 81)
        return { steps[i % 3], steps[(i / 3) % 3], steps[(i / 9) % 3], steps[(i / 27) % 3] };
    return { double((i * 37) % 101), double((i * 53) % 101), double((i * 71) % 101), double((i * 13) % 61) };
}

// The coordinates of a patch's target, or of its measurement in mode and space; empty without.
inline QVector<double> targetOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    return patch.targetColor(target) ? target->coordinates() : QVector<double>();
}

inline QVector<double> measuredOf(const ZVCT::Patch& patch, eIlluminationMode mode, ZVColorSpace space)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured || !measured->colorValue(space, value))
        return {};
    return value->coordinates();
}

// Adds the samples as the patch's measurement in mode.
inline void addSpectrum(ZVCT::Patch& patch, eIlluminationMode mode, const QVector<double>& samples)
{
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(mode);
    measured->addColorValue(
        new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
    patch.addMeasuredColor(measured);
}
