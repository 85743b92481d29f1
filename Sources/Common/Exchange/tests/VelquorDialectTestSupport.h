// A small measured chart for the tests of the program's own CGATS dialect, and helpers to read
// what the writer left on disk.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include "CmykColorValue.h"
#include "ExtraInkColorValues.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

namespace VelquorDialectTest {

// A smooth spectrum per patch and mode, on the 0 to 1 scale.
inline QVector<double> spectrumOf(int patch, int mode)
{
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples.append(0.05 + 0.2 * patch + 0.01 * mode + 0.004 * i);
    return samples;
}

// Four patches on two pages of one row and two columns (locations counted from 0), measured
// under M0, M1 and M2 with spectra in ZVGA; colour-space index 1 is CMYK, 2 to 5 add inks.
inline void fillChart(TestChartInfo& chart, int colorSpaceIndex = 1)
{
    const int channels = colorSpaceIndex + 3;
    chart.setColorSpace(colorSpaceIndex);
    chart.setMeasurementDevice(1);
    chart.setMeasurementDeviceSerialNumber(1234);
    chart.setNumberPatchRows(1);
    chart.setNumberPatchColumns(2);
    chart.setNumberPatchPages(2);
    QList<ZVCT::Patch> patches;
    for (int k = 0; k < 4; ++k) {
        ZVCT::Patch patch;
        patch.location().page = k / 2 + 1;
        patch.location().row = 0;
        patch.location().column = k % 2;
        patch.location().sampleId = k + 1;
        QVector<double> device(channels, 0.0);
        if (k > 0)
            device[(k - 1) % channels] = 100.0;
        device[channels - 1] = k == 3 ? 50.0 : device[channels - 1];
        ZVCT::ColorValue* target = nullptr;
        switch (channels) {
        case 4:
            target = new ZVCT::CmykColorValue(device);
            break;
        case 5:
            target = new ZVCT::FiveColorValue(device);
            break;
        case 6:
            target = new ZVCT::SixColorValue(device);
            break;
        case 7:
            target = new ZVCT::SevenColorValue(device);
            break;
        default:
            target = new ZVCT::EightColorValue(device);
            break;
        }
        patch.addTargetColor(target);
        for (int mode = 0; mode <= 2; ++mode) {
            patch.addMeasuredColor(eIlluminationMode(mode),
                new ZVCT::SpectralColorValue(
                    spectrumOf(k, mode), ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
        }
        patches.append(patch);
    }
    // Paper first: the device values of patch 1 are all 0.
    chart.setCorePatches(patches);
}

inline QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The data row of a patch (from 0) split at its tabs, without the empty part after the last tab.
inline QStringList dataRow(const QStringList& lines, int patch)
{
    const int begin = lines.indexOf(QStringLiteral("BEGIN_DATA"));
    if (begin < 0 || begin + 1 + patch >= lines.size())
        return {};
    QStringList parts = lines.at(begin + 1 + patch).split(QLatin1Char('\t'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

inline QStringList fieldNames(const QStringList& lines)
{
    const int begin = lines.indexOf(QStringLiteral("BEGIN_DATA_FORMAT"));
    if (begin < 0 || begin + 1 >= lines.size())
        return {};
    QStringList names = lines.at(begin + 1).split(QLatin1Char('\t'));
    if (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

} // namespace VelquorDialectTest
