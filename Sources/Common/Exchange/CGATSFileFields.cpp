// The data part of a CGATS file: the field groups of the field-name line, the number of fields
// they call for, the loop over the data rows, and the number and spectrum helpers of the writers.
#include <QTextStream>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "ColorValue.h"
#include "MainLog.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"

namespace {
bool containsAny(const QString& line, std::initializer_list<const char*> names, Qt::CaseSensitivity cs)
{
    for (const char* name : names) {
        if (line.contains(QLatin1String(name), cs))
            return true;
    }
    return false;
}

bool containsAll(const QString& line, std::initializer_list<const char*> names, Qt::CaseSensitivity cs)
{
    for (const char* name : names) {
        if (!line.contains(QLatin1String(name), cs))
            return false;
    }
    return true;
}

// A spectral band is named in any case as nm400, NM_400, SPECTRAL_NM400 or SPECTRAL_NM_400, and
// exactly as SPECTRA_400 or SPECTRAL_400.
bool hasBand(const QString& line, int wavelength)
{
    const QString nm = QString::number(wavelength);
    for (const QString& name : { QStringLiteral("nm") + nm, QStringLiteral("NM_") + nm,
             QStringLiteral("SPECTRAL_NM") + nm, QStringLiteral("SPECTRAL_NM_") + nm }) {
        if (line.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return line.contains(QStringLiteral("SPECTRA_") + nm) || line.contains(QStringLiteral("SPECTRAL_") + nm);
}

struct DeviceFields {
    std::initializer_list<const char*> names;
    bool all;
    int chartType;
    int colorSpaceIndex;
};
} // namespace

bool CGATSFile::parseDataFormat(const QStringList& lines, CGATSHeaderInfo& header)
{
    int formatLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("BEGIN_DATA_FORMAT"))) {
            formatLine = i;
            break;
        }
    }
    if (formatLine < 0 || formatLine + 1 >= lines.size())
        return false;
    const QString& fields = lines.at(formatLine + 1);

    if (containsAny(fields, { "SampleID", "SAMPLE_ID" }, Qt::CaseInsensitive))
        header.hasSampleId = true;
    if (containsAny(fields, { "SAMPLE_NAME", "SampleName", "SAMPLE_N", "SAMPLE_LOC" }, Qt::CaseInsensitive)
        || fields.contains(QLatin1String("SAMPLE-LOC")))
        header.hasSampleName = true;
    if (containsAll(fields, { "XYZ_X", "XYZ_Y", "XYZ_Z" }, Qt::CaseSensitive))
        header.hasXYZ = true;
    if (containsAll(fields, { "XYY_X", "XYY_Y", "XYY_CAPY" }, Qt::CaseSensitive))
        header.hasXyY = true;
    if (containsAll(fields, { "STDEV_X", "STDEV_Y", "STDEV_Z", "STDEV_DE" }, Qt::CaseSensitive))
        header.hasStdDev = true;

    static const DeviceFields deviceFields[] = {
        { { "RGB_R", "RGB_G", "RGB_B" }, true, 13, 0 },
        { { "CMYK_" }, false, 14, 1 },
        { { "5CLR_", "PC5_" }, false, 15, 2 },
        { { "6CLR_", "PC6_" }, false, 16, 3 },
        { { "7CLR_", "PC7_" }, false, 17, 4 },
        { { "8CLR_", "PC8_" }, false, 18, 5 },
    };
    header.hasDeviceValues = false;
    header.chartType = -1;
    header.colorSpaceIndex = -1;
    for (const DeviceFields& device : deviceFields) {
        const bool found = device.all ? containsAll(fields, device.names, Qt::CaseSensitive)
                                      : containsAny(fields, device.names, Qt::CaseSensitive);
        if (found) {
            header.hasDeviceValues = true;
            header.chartType = device.chartType;
            header.colorSpaceIndex = device.colorSpaceIndex;
            break;
        }
    }

    if (containsAll(fields, { "LAB_L", "LAB_A", "LAB_B" }, Qt::CaseInsensitive))
        header.hasLab = true;
    if (containsAll(fields, { "LAB_L", "LAB_C", "LAB_H" }, Qt::CaseInsensitive))
        header.hasLCh = true;

    if (hasBand(fields, 400) && hasBand(fields, 700)) {
        header.hasSpectrum = true;
        header.spectrumFrom380 = false;
    }
    if (hasBand(fields, 380) && hasBand(fields, 730)) {
        header.hasSpectrum = true;
        header.spectrumFrom380 = true;
    }

    if (containsAll(fields, { "D_VIS", "D_RED", "D_GREEN", "D_BLUE" }, Qt::CaseSensitive))
        header.hasDensity = true;
    if (fields.contains(QLatin1String("D_TYPE")))
        header.hasDensityType = true;
    return true;
}

int CGATSFile::expectedFieldCount(const CGATSHeaderInfo& header)
{
    int count = 0;
    if (header.hasSampleId)
        ++count;
    if (header.hasSampleName)
        ++count;
    if (header.hasXYZ)
        count += 3;
    if (header.hasXyY)
        count += 3;
    if (header.hasDeviceValues)
        count += channelCountFromColorSpaceIndex(TestChartColorSpace(header.colorSpaceIndex));
    if (header.hasLab && header.hasLCh)
        count += 5; // L is shared
    else if (header.hasLab || header.hasLCh)
        count += 3;
    if (header.hasSpectrum)
        count += header.spectrumFrom380 ? 36 : 31;
    if (header.hasDensity)
        count += 4;
    if (header.hasDensityType)
        ++count;
    return count;
}

bool CGATSFile::readBody(QTextStream& stream, CGATSHeaderInfo& header, QList<ZVCT::Patch>& patches)
{
    stream.seek(0);
    bool found = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        if (line.contains(QLatin1String("BEGIN_DATA")) && !line.contains(QLatin1String("BEGIN_DATA_FORMAT"))) {
            found = true;
            break;
        }
    }
    if (!found) {
        stream.seek(0);
        return false;
    }

    pageCounter = 0;
    locationsValid = true;
    for (int i = 0; i < header.numberOfSets; ++i) {
        const bool pastEnd = stream.atEnd();
        const QString line = stream.readLine(); // empty once the text has ended
        if (line.size() > kMaxLineLength) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CGATS data row %1 is longer than %2 characters.").arg(i + 1).arg(kMaxLineLength));
            stream.seek(0);
            return false;
        }
        ZVCT::Patch patch;
        if (!readRow(line, header, patch)) {
            stream.seek(0);
            return false;
        }
        // A row parser that takes the empty rows past the end would run on for NUMBER_OF_SETS.
        if (pastEnd) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CGATS file announces %1 data rows but holds only %2.").arg(header.numberOfSets).arg(i));
            stream.seek(0);
            return false;
        }
        patches.append(patch);
    }
    if (!locationsValid)
        resetLocations(patches);
    stream.seek(0);
    return true;
}

void CGATSFile::resetLocations(QList<ZVCT::Patch>& patches)
{
    for (ZVCT::Patch& patch : patches) {
        ZVCT::PatchLocation& location = patch.location();
        const int sampleId = location.sampleId;
        const QString sampleName = location.sampleName;
        location = ZVCT::PatchLocation();
        location.sampleId = sampleId;
        location.sampleName = sampleName;
    }
}

void CGATSFile::writeDecimal(QTextStream& stream, const QString& number, bool usePeriodSeparator)
{
    if (usePeriodSeparator) {
        stream << number;
        return;
    }
    QString text = number;
    stream << text.replace(QLatin1Char('.'), QLatin1Char(','));
}

void CGATSFile::fitSpectrumTo380To730(int& firstWavelength, int& lastWavelength, QVector<double>& values)
{
    // A spectrum that does not reach into the range would be padded from nothing, by a count
    // that comes from the file.
    if (firstWavelength > 730 || lastWavelength < 380)
        return;
    if (firstWavelength < 380) {
        const int drop = qMin((380 - firstWavelength) / 10, values.size());
        values.remove(0, drop);
    }
    if (lastWavelength > 730) {
        const int drop = qMin((lastWavelength - 730) / 10, values.size());
        values.remove(values.size() - drop, drop);
    }
    if (values.isEmpty())
        return;
    if (firstWavelength > 380) {
        const double first = values.first();
        values.insert(0, (firstWavelength - 380) / 10, first);
    }
    firstWavelength = 380;
    if (lastWavelength < 730) {
        const double last = values.last();
        values.insert(values.size(), (730 - lastWavelength) / 10, last);
    }
    lastWavelength = 730;
}

bool CGATSFile::appendValueFieldNames(const TestChartInfo& chart, const CGATSOptionsInfo& options, QStringList& names)
{
    if (options.WriteInkColorValues) {
        ZVCT::ColorValue* target = nullptr;
        if (chart.patches().isEmpty() || !chart.patches().first().targetColor(target) || !target)
            return false;
        const int channels = target->coordinates().size();
        if (channels == 3) {
            names << QStringLiteral("RGB_R") << QStringLiteral("RGB_G") << QStringLiteral("RGB_B");
        } else if (channels == 4) {
            names << QStringLiteral("CMYK_C") << QStringLiteral("CMYK_M") << QStringLiteral("CMYK_Y")
                  << QStringLiteral("CMYK_K");
        } else if (channels >= 5 && channels <= 8) {
            for (int i = 1; i <= channels; ++i)
                names << QStringLiteral("%1CLR_%2").arg(channels).arg(i);
        } else {
            return false;
        }
    }
    if (options.WriteXYZ)
        names << QStringLiteral("XYZ_X") << QStringLiteral("XYZ_Y") << QStringLiteral("XYZ_Z");
    if (options.WritexyY)
        names << QStringLiteral("XYY_X") << QStringLiteral("XYY_Y") << QStringLiteral("XYY_CAPY");
    if (options.WriteLab)
        names << QStringLiteral("LAB_L") << QStringLiteral("LAB_A") << QStringLiteral("LAB_B");
    if (options.WriteLch) {
        if (!options.WriteLab)
            names << QStringLiteral("LAB_L");
        names << QStringLiteral("LAB_C") << QStringLiteral("LAB_H");
    }
    return true;
}
