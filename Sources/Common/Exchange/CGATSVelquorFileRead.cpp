// The reading side of the program's CGATS dialect: one data row into a patch, and the location
// codes (column letters and row number, A1 starting a page) of the sample names. These rows are
// also how the program reads CGATS files of other writers, so any known field name is taken.
#include <limits>
#include <memory>

#include "CGATSHeaderInfo.h"
#include "CGATSRowFields.h"
#include "CGATSVelquorFile.h"
#include "CmykColorValue.h"
#include "DeviceColorValues.h"
#include "ExtraInkColorValues.h"
#include "LabColorValue.h"
#include "LchColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A measured value of the header's condition holding only this colour, in place of the one the
// patch held for that condition.
void store(ZVCT::Patch& patch, const CGATSHeaderInfo& header, ZVCT::ColorValue* value)
{
    auto* measured = new ZVCT::MeasuredColorValue(eIlluminationMode(header.measurementCondition), nullptr);
    measured->addColorValue(value);
    patch.addMeasuredColor(measured);
}
} // namespace

int CGATSVelquorFile::targetKind()
{
    return 0;
}

bool CGATSVelquorFile::readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch)
{
    // Comma decimal separators are read as full stops.
    CGATSRowFields parts;
    parts.split(line, true);

    if (!ensureColumns(header))
        return false;
    const CGATSColumns& columns = header.columns;
    // Every named field counts, also those whose values are skipped.
    const int expected = header.fieldNames.isEmpty() ? expectedFieldCount(header) : header.fieldNames.size();
    if (!fieldCountAgrees(header, expected, false))
        return false;
    if (parts.size() < qMax(expected, columns.needed))
        return false;

    if (header.hasSampleId) {
        bool ok = false;
        const int id = parts.text(columns.sampleId).toInt(&ok, 10);
        patch.location().sampleId = ok ? id : 0;
    }
    if (header.hasSampleName) {
        const QString name = parts.text(columns.sampleName);
        ZVCT::PatchLocation parsed;
        const int sampleId = header.hasSampleId ? patch.location().sampleId : -1;
        if (parseLocationCode(sampleId, name, parsed) && locationsValid)
            patch.location() = parsed;
        else
            locationsValid = false;
        patch.location().sampleName = name;
    } else {
        locationsValid = false;
    }

    QVector<double> values;
    if (header.hasDeviceValues) {
        if (!rowNumbers(parts, columns.device, header, values))
            return false;
        ZVCT::ColorValue* target = deviceColorValueOf(values);
        if (!target)
            return false;
        patch.addTargetColor(target);
    }

    // Each colour read takes the place of the one before: the patch keeps the last, stored once.
    std::unique_ptr<ZVCT::ColorValue> measured;
    bool haveXYZ = false;
    double X = 0;
    double Y = 0;
    double Z = 0;
    if (header.hasXYZ) {
        // The scale was decided for the whole file before the first row.
        if (!rowNumbers(parts, columns.xyz, header, values))
            return false;
        const double scale = xyzInPercent ? 0.01 : 1.0;
        X = values.at(0) * scale;
        Y = values.at(1) * scale;
        Z = values.at(2) * scale;
        haveXYZ = true;
        // Any later group of a row that is read takes its place.
        if (!header.hasXyY && !header.hasLab && !header.hasSpectrum)
            measured.reset(new ZVCT::XYZColorValue(X, Y, Z));
    }
    if (header.hasXyY) {
        if (!rowNumbers(parts, columns.xyY, header, values)) // x, y, Y
            return false;
        measured.reset(new ZVCT::YxyColorValue(values.at(2), values.at(0), values.at(1)));
    }

    if (header.hasLab) {
        if (!rowNumbers(parts, columns.lab, header, values))
            return false;
        measured.reset(
            new ZVCT::LabColorValue(values.at(0), values.at(1), values.at(2), kZVIlluminantD50, kZVObserver2Degree));
    } else if (haveXYZ) {
        // The file's XYZ is on the 0 to 1 scale, the colour model's has Y = 100 for white.
        ZVCT::XYZColorValue model(X * 100.0, Y * 100.0, Z * 100.0);
        auto lab = std::make_unique<ZVCT::LabColorValue>();
        if (model.convertTo(*lab, kZVIlluminantD50, kZVObserver2Degree))
            measured = std::move(lab);
    }
    if (header.hasLCh) {
        if (!rowNumbers(parts, columns.lch, header, values))
            return false;
        if (!header.hasLab) {
            const ZVCT::LchColorValue lch(
                values.at(0), values.at(1), values.at(2), kZVIlluminantD50, kZVObserver2Degree);
            auto lab = std::make_unique<ZVCT::LabColorValue>();
            if (lch.convertTo(*lab))
                measured = std::move(lab);
        }
    }

    if (header.hasSpectrum) {
        const bool from380 = header.spectrumFrom380;
        QVector<double> samples;
        if (!rowNumbers(parts, columns.spectrum, header, samples))
            return false;
        // The scale was decided for the whole file before the first row.
        for (double& sample : samples)
            sample *= spectrumInPercent ? 0.01 : 1.0;
        const auto standard = eDeviceCalibrationStandard(header.calibrationStandard);
        auto spectral = std::make_unique<ZVCT::SpectralColorValue>(
            samples, from380 ? ZVCT::SpectralRange(36, 380, 10) : ZVCT::SpectralRange(31, 400, 10), standard);
        if (!from380) {
            // Every spectrum the program holds from a file covers 380 to 730 nm.
            const ZVCT::SpectralRange full(36, 380, 10);
            QVector<double> fitted;
            if (spectral->coordinates(full, fitted))
                spectral->setCoordinates(fitted, full, standard);
        }
        measured = std::move(spectral);
    }
    if (measured)
        store(patch, header, measured.release());
    // Density values are not read.
    return true;
}

bool CGATSVelquorFile::parseLocationCode(int sampleId, const QString& sampleName, ZVCT::PatchLocation& location)
{
    if (sampleName.size() <= 1)
        return false;
    if (sampleName == QLatin1String("A1"))
        ++pageCounter;

    int digits = 0;
    while (digits < sampleName.size() && isAsciiDigit(sampleName.at(sampleName.size() - 1 - digits)))
        ++digits;
    if (digits == 0)
        return false;
    bool ok = false;
    const int row = sampleName.right(digits).toInt(&ok, 10);
    if (!ok)
        return false;
    maxRow = qMax(maxRow, row);

    const QString rest = sampleName.left(sampleName.size() - digits);
    if (rest.isEmpty())
        return false;
    qint64 prefix = 1;
    if (rest.size() > 1) {
        prefix = rest.left(rest.size() - 1).toInt(&ok, 10);
        if (!ok)
            return false;
    }
    // A prefix from the file must not run the column past what an int holds.
    const qint64 column = (prefix - 1) * 26 + (qint64(rest.at(rest.size() - 1).unicode()) - 64);
    if (column < std::numeric_limits<int>::min() || column > std::numeric_limits<int>::max())
        return false;
    maxColumn = qMax(maxColumn, int(column));

    location.page = pageCounter;
    location.row = row;
    location.column = int(column);
    location.sampleId = sampleId;
    return true;
}
