// The data part of a CGATS file: the field groups of the field-name line, the number of fields
// they call for, the loop over the data rows, and the number and spectrum helpers of the writers.
#include <QRegularExpression>
#include <QTextStream>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CGATSRowFields.h"
#include "ColorValue.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"

namespace {
using Names = std::initializer_list<const char*>;

// The spellings in this table and the next stand for one column, and one hit is enough. The tables
// from kXYZNames on list the parts of a group, and their order counts: columnsOfNames returns
// columns in that order, so the first XYZ column is X wherever the file puts it.
const Names kSampleIdNames { "SAMPLE_ID", "SampleID" };
const Names kSampleNameNames { "SAMPLE_NAME", "SampleName", "SAMPLE_N", "SAMPLE_LOC", "SAMPLE-LOC" };
const Names kXYZNames { "XYZ_X", "XYZ_Y", "XYZ_Z" };
const Names kXyYNames { "XYY_X", "XYY_Y", "XYY_CAPY" };
const Names kStdDevNames { "STDEV_X", "STDEV_Y", "STDEV_Z", "STDEV_DE" };
const Names kRgbNames { "RGB_R", "RGB_G", "RGB_B" };
const Names kCmykNames { "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K" };
const Names kLabNames { "LAB_L", "LAB_A", "LAB_B" };
const Names kLChNames { "LAB_L", "LAB_C", "LAB_H" };
const Names kDensityNames { "D_VIS", "D_RED", "D_GREEN", "D_BLUE" };

int indexOfName(const QStringList& names, const QString& name, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, cs) == 0)
            return i;
    }
    return -1;
}

// The search runs over the file's names first and the candidates second, so the leftmost matching
// column wins, not the first candidate. With the fields SAMPLE_LOC SAMPLE_NAME the result is 0.
int indexOfAny(const QStringList& names, Names candidates, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < names.size(); ++i) {
        for (const char* candidate : candidates) {
            if (names.at(i).compare(QLatin1String(candidate), cs) == 0)
                return i;
        }
    }
    return -1;
}

bool hasAll(const QStringList& names, Names group, Qt::CaseSensitivity cs)
{
    for (const char* name : group) {
        if (indexOfName(names, QLatin1String(name), cs) < 0)
            return false;
    }
    return true;
}

// Unlike the other look-ups this one has no case parameter: the prefix must match exactly.
bool hasPrefix(const QStringList& names, const QString& prefix)
{
    for (const QString& name : names) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

// The wavelength of a spectral band's name, -1 for another name. A band is named in any case as
// nm400, NM_400, SPECTRAL_NM400 or SPECTRAL_NM_400, and exactly as SPECTRA_400 or SPECTRAL_400.
int bandWavelength(const QString& name)
{
    // The patterns are anchored at both ends, so a name with anything after the digits is no band.
    // Four digits at most also keep toInt within range.
    static const QRegularExpression anyCase(
        QStringLiteral("^(?:SPECTRAL_)?NM_?([0-9]{1,4})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression exactCase(QStringLiteral("^SPECTRAL?_([0-9]{1,4})$"));
    QRegularExpressionMatch match = anyCase.match(name);
    if (!match.hasMatch())
        match = exactCase.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The band wavelength of each name (bandWavelength), worked out once for the many look-ups.
QVector<int> bandWavelengths(const QStringList& names)
{
    // The result runs parallel to names: entry i belongs to name i, with -1 for a name that is no
    // band. bandName and mapFieldColumns index both lists with the same i.
    QVector<int> wavelengths;
    wavelengths.reserve(names.size());
    for (const QString& name : names)
        wavelengths.append(bandWavelength(name));
    return wavelengths;
}

// A wavelength named twice yields its first column. Ask only for real wavelengths: -1 would find
// the first name that is no band.
int bandColumn(const QVector<int>& wavelengths, int wavelength)
{
    return wavelengths.indexOf(wavelength);
}

// The name of a band in the style of the file's first band name.
QString bandName(const QStringList& names, const QVector<int>& wavelengths, int wavelength)
{
    // Serves the error messages, so that a missing band is reported in the file's own spelling:
    // with nm400 as first band, 730 gives nm730. Only the digits at the end are replaced.
    for (int i = 0; i < names.size(); ++i) {
        if (wavelengths.at(i) >= 0) {
            static const QRegularExpression digits(QStringLiteral("[0-9]+$"));
            return QString(names.at(i)).replace(digits, QString::number(wavelength));
        }
    }
    return QStringLiteral("SPECTRAL_NM%1").arg(wavelength);
}

// The names of the extra-ink colour space's channels in the file's style: 5CLR_1 or PC5_1.
QStringList extraInkNames(const QStringList& names, int channels)
{
    const QString style = hasPrefix(names, QStringLiteral("%1CLR_").arg(channels)) ? QStringLiteral("%1CLR_%2")
                                                                                   : QStringLiteral("PC%1_%2");
    QStringList channelNames;
    for (int i = 1; i <= channels; ++i)
        channelNames << style.arg(channels).arg(i);
    return channelNames;
}

// wavelength: the name's bandWavelength.
bool isKnownName(const QString& name, int wavelength)
{
    // Decides only whether mapFieldColumns logs a field as skipped. The STDEV and density names
    // count as known here although that method maps no column for them.
    static const QRegularExpression inks(QStringLiteral("^(?:[5-8]CLR_|PC[5-8]_)[1-8]$"));
    if (indexOfAny({ name }, kSampleIdNames, Qt::CaseInsensitive) >= 0
        || indexOfAny({ name }, kSampleNameNames, Qt::CaseInsensitive) >= 0
        || indexOfAny({ name }, { "LAB_L", "LAB_A", "LAB_B", "LAB_C", "LAB_H" }, Qt::CaseInsensitive) >= 0)
        return true;
    for (const Names& group : { kXYZNames, kXyYNames, kStdDevNames, kRgbNames, kCmykNames, kDensityNames }) {
        if (indexOfAny({ name }, group, Qt::CaseSensitive) >= 0)
            return true;
    }
    return inks.match(name).hasMatch() || wavelength >= 0 || name.startsWith(QLatin1String("D_TYPE"));
}

// Returns false so that a caller can log and fail in one return statement.
bool logMissingField(const QString& name)
{
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CGATS file lacks the field %1.").arg(name));
    return false;
}

// The columns of the named fields; false (logged) when one of them is missing.
bool columnsOfNames(const QStringList& names, const QStringList& wanted, Qt::CaseSensitivity cs, QVector<int>& out)
{
    // The columns follow the order of wanted, not of the file. After a failure out holds the
    // columns found before the missing name, so use it only when the result is true.
    out.clear();
    for (const QString& name : wanted) {
        const int column = indexOfName(names, name, cs);
        if (column < 0)
            return logMissingField(name);
        out.append(column);
    }
    return true;
}

QStringList toStringList(Names names)
{
    QStringList list;
    for (const char* name : names)
        list << QLatin1String(name);
    return list;
}

// A group that the file starts, by naming one of its fields, must name all of them.
bool groupComplete(const QStringList& names, const QStringList& group, Qt::CaseSensitivity cs)
{
    // A group with none of its fields in the file passes, as it is simply absent. XYZ_X alone
    // fails, and the log names XYZ_Y, the first field not found.
    bool started = false;
    for (const QString& name : group)
        started = started || indexOfName(names, name, cs) >= 0;
    if (!started)
        return true;
    for (const QString& name : group) {
        if (indexOfName(names, name, cs) < 0)
            return logMissingField(name);
    }
    return true;
}

// One row of the device table in parseDataFormat; a field with any one of the prefixes selects it.
// The initializer_list does not own its strings: the array behind it lives as long as the object
// it initialises, which is why the table there is static.
struct DeviceFields {
    Names prefixes;
    int chartType;
    int colorSpaceIndex;
};
} // namespace

// Works out from the field names which groups the file holds. Apart from the device values, flags
// are only raised and never lowered, so a header that has served another file would keep that
// file's groups. The columns themselves are found later, by mapFieldColumns.
bool CGATSFile::parseDataFormat(const QStringList& lines, CGATSHeaderInfo& header)
{
    int formatLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("BEGIN_DATA_FORMAT"))) {
            formatLine = i;
            break;
        }
    }
    // The names are taken from the single line after the keyword, so a keyword on the last line
    // counts as no format at all.
    if (formatLine < 0 || formatLine + 1 >= lines.size())
        return false;
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList fields = lines.at(formatLine + 1).split(whiteSpace, Qt::SkipEmptyParts);
    header.fieldNames = fields;
    // A mapping made for earlier names would point at the wrong columns.
    header.columns = CGATSColumns();

    if (indexOfAny(fields, kSampleIdNames, Qt::CaseInsensitive) >= 0)
        header.hasSampleId = true;
    if (indexOfAny(fields, kSampleNameNames, Qt::CaseInsensitive) >= 0)
        header.hasSampleName = true;
    // An incomplete group just leaves its flag down here. For XYZ, xyY and RGB, mapFieldColumns
    // then reports the missing field through groupComplete.
    if (hasAll(fields, kXYZNames, Qt::CaseSensitive))
        header.hasXYZ = true;
    if (hasAll(fields, kXyYNames, Qt::CaseSensitive))
        header.hasXyY = true;
    if (hasAll(fields, kStdDevNames, Qt::CaseSensitive))
        header.hasStdDev = true;

    // The first group found sets the chart's device colour space.
    static const DeviceFields deviceFields[] = {
        { { "CMYK_" }, 14, 1 },
        { { "5CLR_", "PC5_" }, 15, 2 },
        { { "6CLR_", "PC6_" }, 16, 3 },
        { { "7CLR_", "PC7_" }, 17, 4 },
        { { "8CLR_", "PC8_" }, 18, 5 },
    };
    header.hasDeviceValues = false;
    header.chartType = -1;
    header.colorSpaceIndex = -1;
    // RGB needs all three names and is tested before the table, so it wins in a file that also has
    // CMYK fields. The table's groups need just one field with the prefix; a missing CMYK_K shows
    // up only when the columns are mapped.
    if (hasAll(fields, kRgbNames, Qt::CaseSensitive)) {
        header.hasDeviceValues = true;
        header.chartType = 13;
        header.colorSpaceIndex = 0;
    }
    for (const DeviceFields& device : deviceFields) {
        if (header.hasDeviceValues)
            break;
        for (const char* prefix : device.prefixes) {
            if (hasPrefix(fields, QLatin1String(prefix))) {
                header.hasDeviceValues = true;
                header.chartType = device.chartType;
                header.colorSpaceIndex = device.colorSpaceIndex;
                break;
            }
        }
    }

    if (hasAll(fields, kLabNames, Qt::CaseInsensitive))
        header.hasLab = true;
    if (hasAll(fields, kLChNames, Qt::CaseInsensitive))
        header.hasLCh = true;

    // Only the two ends of a range are tested; mapFieldColumns finds the gaps between them. The
    // wider range must come second: a file from 380 to 730 also names 400 and 700, and the later
    // test has to overwrite the narrower answer.
    const QVector<int> wavelengths = bandWavelengths(fields);
    if (bandColumn(wavelengths, 400) >= 0 && bandColumn(wavelengths, 700) >= 0) {
        header.hasSpectrum = true;
        header.spectrumFrom380 = false;
    }
    if (bandColumn(wavelengths, 380) >= 0 && bandColumn(wavelengths, 730) >= 0) {
        header.hasSpectrum = true;
        header.spectrumFrom380 = true;
    }

    if (hasAll(fields, kDensityNames, Qt::CaseSensitive))
        header.hasDensity = true;
    if (hasPrefix(fields, QStringLiteral("D_TYPE")))
        header.hasDensityType = true;
    return true;
}

// Builds the columns in a local object and stores them in the header only at the end, so a failure
// leaves the header's mapping as it was. The group flags must already be set.
bool CGATSFile::mapFieldColumns(CGATSHeaderInfo& header)
{
    CGATSColumns columns;
    const QStringList& names = header.fieldNames;
    const int channels
        = header.hasDeviceValues ? channelCountFromColorSpaceIndex(TestChartColorSpace(header.colorSpaceIndex)) : 0;
    // One band every 10 nm with both ends included: 380 + 10 * 35 = 730 gives 36 bands, 400 + 10 *
    // 30 = 700 gives 31.
    const int bands = header.spectrumFrom380 ? 36 : 31;
    const int firstBand = header.spectrumFrom380 ? 380 : 400;

    if (names.isEmpty()) {
        // A record made without a field-name line: the order the dialects write.
        int at = 0;
        // Hands out the next count columns in a row, or none when the group is absent, so the
        // order of the calls below is the column order.
        auto take = [&at](bool present, int count, QVector<int>& out) {
            for (int i = 0; present && i < count; ++i)
                out.append(at++);
        };
        columns.sampleId = header.hasSampleId ? at++ : -1;
        columns.sampleName = header.hasSampleName ? at++ : -1;
        take(header.hasDeviceValues, channels, columns.device);
        take(header.hasXYZ, 3, columns.xyz);
        take(header.hasXyY, 3, columns.xyY);
        // L takes one column even when both groups use it. With a sample id, RGB, L*a*b* and
        // L*C*h, the id is 0, the device values 1 to 3, lab is 4, 5, 6 and lch is 4, 7, 8, which
        // makes needed 9.
        const int L = header.hasLab || header.hasLCh ? at++ : -1;
        if (header.hasLab) {
            columns.lab << L;
            take(true, 2, columns.lab);
        }
        if (header.hasLCh) {
            columns.lch << L;
            take(true, 2, columns.lch);
        }
        take(header.hasSpectrum, bands, columns.spectrum);
        columns.needed = at;
        columns.mapped = true;
        header.columns = columns;
        return true;
    }

    // A group the file starts by naming one of its fields must name all of them; L is shared by
    // L*a*b* and L*C*h and starts neither.
    if (!groupComplete(names, toStringList(kXYZNames), Qt::CaseSensitive)
        || !groupComplete(names, toStringList(kXyYNames), Qt::CaseSensitive)
        || !groupComplete(names, toStringList(kRgbNames), Qt::CaseSensitive))
        return false;
    // LAB_L with neither partner counts as L*a*b*, so LAB_A is reported missing. LAB_L with LAB_C
    // counts as L*C*h, and no LAB_A is asked for. The list started only receives columns that
    // nobody reads; the check and its log entry are what matters.
    const bool labStarted = indexOfAny(names, { "LAB_A", "LAB_B" }, Qt::CaseInsensitive) >= 0;
    const bool lchStarted = indexOfAny(names, { "LAB_C", "LAB_H" }, Qt::CaseInsensitive) >= 0;
    const bool lightness = indexOfName(names, QStringLiteral("LAB_L"), Qt::CaseInsensitive) >= 0;
    QVector<int> started;
    if ((labStarted || (lightness && !lchStarted))
        && !columnsOfNames(names, toStringList(kLabNames), Qt::CaseInsensitive, started))
        return false;
    if (lchStarted && !columnsOfNames(names, toStringList(kLChNames), Qt::CaseInsensitive, started))
        return false;

    if (header.hasSampleId)
        columns.sampleId = indexOfAny(names, kSampleIdNames, Qt::CaseInsensitive);
    if (header.hasSampleName)
        columns.sampleName = indexOfAny(names, kSampleNameNames, Qt::CaseInsensitive);
    if (header.hasSampleId && columns.sampleId < 0)
        return logMissingField(QStringLiteral("SAMPLE_ID"));
    if (header.hasSampleName && columns.sampleName < 0)
        return logMissingField(QStringLiteral("SAMPLE_NAME"));

    if (header.hasDeviceValues) {
        QStringList wanted;
        if (channels == 3)
            wanted = toStringList(kRgbNames);
        else if (channels == 4)
            wanted = toStringList(kCmykNames);
        else if (channels >= 5 && channels <= 8)
            wanted = extraInkNames(names, channels);
        if (!columnsOfNames(names, wanted, Qt::CaseSensitive, columns.device))
            return false;
    }
    if (header.hasXYZ && !columnsOfNames(names, toStringList(kXYZNames), Qt::CaseSensitive, columns.xyz))
        return false;
    if (header.hasXyY && !columnsOfNames(names, toStringList(kXyYNames), Qt::CaseSensitive, columns.xyY))
        return false;
    if (header.hasLab && !columnsOfNames(names, toStringList(kLabNames), Qt::CaseInsensitive, columns.lab))
        return false;
    if (header.hasLCh && !columnsOfNames(names, toStringList(kLChNames), Qt::CaseInsensitive, columns.lch))
        return false;

    const QVector<int> wavelengths = bandWavelengths(names);
    bool anyBand = false;
    for (int wavelength : wavelengths)
        anyBand = anyBand || wavelength >= 0;
    // A file from nm380 to nm690 is told that nm730 is missing, one from nm400 to nm690 that nm700
    // is, and one that begins at nm410 that nm400 is.
    if (header.hasSpectrum || anyBand) {
        // Bands without a complete range of either kind: the range they start lacks its end.
        if (!header.hasSpectrum)
            return logMissingField(bandColumn(wavelengths, 380) >= 0
                    ? bandName(names, wavelengths, 730)
                    : bandName(names, wavelengths, bandColumn(wavelengths, 400) >= 0 ? 700 : 400));
        // Each band is looked up by its wavelength, so the bands may stand in any order in the
        // file. Names off the 10 nm grid or outside the range get no column, and one gap inside
        // the range fails the file.
        for (int i = 0; i < bands; ++i) {
            const int column = bandColumn(wavelengths, firstBand + 10 * i);
            if (column < 0)
                return logMissingField(bandName(names, wavelengths, firstBand + 10 * i));
            columns.spectrum.append(column);
        }
    }

    // Unknown fields are no error. The list keeps a name that occurs several times from being
    // logged more than once.
    QStringList skipped;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        if (!isKnownName(name, wavelengths.at(i)) && !skipped.contains(name)) {
            skipped << name;
            mainLog()->info(QStringLiteral("CGATS field %1 is not known; its values are skipped.").arg(name));
        }
    }

    // needed reaches to the last column in use, not to the last name. For SAMPLE_ID XYZ_X XYZ_Y
    // XYZ_Z D_VIS it is 4, because the density has no mapped column.
    int last = qMax(columns.sampleId, columns.sampleName);
    for (const QVector<int>* group :
        { &columns.device, &columns.xyz, &columns.xyY, &columns.lab, &columns.lch, &columns.spectrum }) {
        for (int column : *group)
            last = qMax(last, column);
    }
    columns.needed = last + 1;
    columns.mapped = true;
    header.columns = columns;
    return true;
}

// Maps once and then answers from the stored flag. After a failure the flag stays down, so the
// next call tries, and logs, again.
bool CGATSFile::ensureColumns(CGATSHeaderInfo& header)
{
    return header.columns.mapped || mapFieldColumns(header);
}

// The log entry takes its line from rowLineNumber, which readBody sets before each row. Without
// field names the field is given by its position counted from 1, so column 4 is reported as 5.
bool CGATSFile::rowNumber(const CGATSRowFields& parts, int column, const CGATSHeaderInfo& header, double& value) const
{
    if (parts.number(column, value))
        return true;
    const QString text = parts.text(column);
    const QString field = header.fieldNames.value(column, QStringLiteral("%1").arg(column + 1));
    // Text and field go into one arg call, which fills both places at once. In a chain of calls, a
    // text from the file that contains %3 would itself be filled with the field name.
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("CGATS file line %1: the value \"%2\" of field %3 is not a number.")
            .arg(rowLineNumber)
            .arg(text, field));
    return false;
}

// The values come in the order of columns. The first bad value ends the row, and values then holds
// only those before it.
bool CGATSFile::rowNumbers(
    const CGATSRowFields& parts, const QVector<int>& columns, const CGATSHeaderInfo& header, QVector<double>& values)
{
    values.clear();
    values.reserve(columns.size());
    for (int column : columns) {
        double value = 0;
        if (!rowNumber(parts, column, header, value))
            return false;
        values.append(value);
    }
    return true;
}

// Counts from the flags alone, without the column mapping. Unlike columns.needed it includes the
// density fields: a sample id, XYZ and the four densities give 1 + 3 + 4 = 8.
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

int CGATSFile::findBeginData(QTextStream& stream)
{
    stream.seek(0);
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        ++lineNumber;
        // BEGIN_DATA is also the start of BEGIN_DATA_FORMAT, so the second test is needed to pass
        // over the field-name block.
        if (line.contains(QLatin1String("BEGIN_DATA")) && !line.contains(QLatin1String("BEGIN_DATA_FORMAT")))
            return lineNumber + 1;
    }
    return 0;
}

// Expects the columns to be mapped and the stream to stand at the first data row, and returns it
// there. The scale has to be known before the first row is read, as a dark first row can look like
// fractions in a file on 0 to 100.
void CGATSFile::decideScales(QTextStream& stream, CGATSHeaderInfo& header)
{
    // The keyword settles XYZ only, and only when it says YES, with or without quotes. The
    // spectrum is judged by its values in any case.
    const QString statement = keywordValue(QStringLiteral("NORMALIZED_TO_Y_100")).remove(QLatin1Char('"'));
    xyzInPercent = statement.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
    spectrumInPercent = false;
    const CGATSColumns& columns = header.columns;
    const bool scanXYZ = header.hasXYZ && columns.xyz.size() == 3 && !xyzInPercent;
    const bool scanSpectrum = header.hasSpectrum && !columns.spectrum.isEmpty();
    if (!scanXYZ && !scanSpectrum)
        return;
    // Otherwise the whole body decides: one XYZ value above 1, or one spectral value above 2, puts
    // every row of the file on 0 to 100.
    auto above = [](const CGATSRowFields& parts, const QVector<int>& group, double limit) {
        // Text that is no number is passed over here and does not influence the scale.
        for (int column : group) {
            double value = 0;
            if (parts.number(column, value) && value > limit)
                return true;
        }
        return false;
    };
    const qint64 start = stream.pos();
    // The limit bounds the scan when the header announces a huge number of sets.
    const int rows = qMin(header.numberOfSets, kMaxSets);
    QString line;
    CGATSRowFields parts;
    for (int i = 0; i < rows && !stream.atEnd(); ++i) {
        // Stops once each scale that was in question has turned out to be percent; fractions can
        // be confirmed only by reading on to the end.
        if ((!scanXYZ || xyzInPercent) && (!scanSpectrum || spectrumInPercent))
            break;
        stream.readLineInto(&line, kMaxLineLength + 1);
        parts.split(line, true);
        // An XYZ value of 95.05 switches the file to percent while 0.95 does not. The higher
        // spectral limit lets a factor such as 1.15 still pass as a fraction.
        if (scanXYZ && above(parts, columns.xyz, 1.0))
            xyzInPercent = true;
        if (scanSpectrum && above(parts, columns.spectrum, 2.0))
            spectrumInPercent = true;
    }
    stream.seek(start);
}

// The order is fixed: find the data, map the columns, decide the scales, then read the rows. Every
// return leaves the stream at its start. New patches are added to the list as it stands, and after
// a failure the rows already read remain in it, so the result must be checked.
bool CGATSFile::readBody(QTextStream& stream, CGATSHeaderInfo& header, QList<ZVCT::Patch>& patches)
{
    const int firstRowLine = findBeginData(stream);
    if (firstRowLine == 0) {
        stream.seek(0);
        return false;
    }
    if (!ensureColumns(header)) {
        stream.seek(0);
        return false;
    }
    decideScales(stream, header);

    pageCounter = 0;
    locationsValid = true;
    QString line;
    for (int i = 0; i < header.numberOfSets; ++i) {
        if (!LargestChart::holds(i + 1)) {
            tooManySets = true;
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("CGATS file holds more than %1 data rows.").arg(kMaxSets));
            stream.seek(0);
            return false;
        }
        // Asked before the read, because reading a last row without a line break also brings the
        // stream to its end, and that row is a real one.
        const bool pastEnd = stream.atEnd();
        stream.readLineInto(&line); // empty once the text has ended
        if (line.size() > kMaxLineLength) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CGATS data row %1 is longer than %2 characters.").arg(i + 1).arg(kMaxLineLength));
            stream.seek(0);
            return false;
        }
        rowLineNumber = firstRowLine + i;
        // Made in its place in the list: a patch copy copies every value.
        patches.append(ZVCT::Patch());
        if (!readRow(line, header, patches.last())) {
            patches.removeLast();
            stream.seek(0);
            return false;
        }
        // A row parser that takes the empty rows past the end would run on for NUMBER_OF_SETS.
        if (pastEnd) {
            // The row came from no text, so its patch goes. With 10 sets announced and a text that
            // ends after 8 rows, this is reached at i = 8 and the message says 10 and 8.
            patches.removeLast();
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CGATS file announces %1 data rows but holds only %2.").arg(header.numberOfSets).arg(i));
            stream.seek(0);
            return false;
        }
    }
    // No row is current any more. The failure returns above leave the number standing.
    rowLineNumber = 0;
    if (!locationsValid)
        resetLocations(patches);
    stream.seek(0);
    return true;
}

// All or nothing: when locationsValid has been cleared, every patch loses its position, not just
// the one concerned. The sample id and name are copied out first because location refers to the
// object that is about to be overwritten.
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

// Expects a number already formatted with a period and without other periods, since each one
// becomes a comma.
void CGATSFile::writeDecimal(QTextStream& stream, const QString& number, bool usePeriodSeparator)
{
    if (usePeriodSeparator) {
        stream << number;
        return;
    }
    QString text = number;
    stream << text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Expects one value every 10 nm from firstWavelength to lastWavelength. 360 to 740 has 39 values
// and loses 2 at the front and 1 at the back; 400 to 700 has 31 and gains 2 and 3 copies of its
// end values. Both end with 36, and the two wavelengths are changed to match.
void CGATSFile::fitSpectrumTo380To730(int& firstWavelength, int& lastWavelength, QVector<double>& values)
{
    // A spectrum that does not reach into the range would be padded from nothing, by a count
    // that comes from the file.
    if (firstWavelength > 730 || lastWavelength < 380)
        return;
    if (firstWavelength < 380) {
        // The smaller number keeps the removal inside the list when it holds fewer values than the
        // wavelengths promise.
        const int drop = qMin((380 - firstWavelength) / 10, values.size());
        values.remove(0, drop);
    }
    if (lastWavelength > 730) {
        const int drop = qMin((lastWavelength - 730) / 10, values.size());
        values.remove(values.size() - drop, drop);
    }
    // There is no end value left to repeat, and first or last on an empty list is not allowed.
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

// The ink names follow the first patch's channel count and so stand for the whole chart. False
// means no patch, no target value or a count outside 3 to 8, and names is then unchanged.
bool CGATSFile::appendValueFieldNames(const TestChartInfo& chart, const CGATSOptionsInfo& options, QStringList& names)
{
    if (options.WriteInkColorValues) {
        ZVCT::ColorValue* target = nullptr;
        if (chart.patches().isEmpty() || !printedValue(chart, chart.patches().first(), target))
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
        // L is written once for both groups: with both options on, the names are LAB_L, LAB_A,
        // LAB_B, LAB_C, LAB_H, the five that expectedFieldCount allows for.
        if (!options.WriteLab)
            names << QStringLiteral("LAB_L");
        names << QStringLiteral("LAB_C") << QStringLiteral("LAB_H");
    }
    return true;
}

// Tries the chart's own colour space first and then whatever target the patch gives. Both paths
// also test the pointer, so a true result comes with a value that the caller can use without a
// further check.
bool CGATSFile::printedValue(const TestChartInfo& chart, const ZVCT::Patch& patch, ZVCT::ColorValue*& value)
{
    value = nullptr;
    const ZVColorSpace space = colorSpaceFromIndex(TestChartColorSpace(chart.colorSpace()));
    // A chart of no test chart (a grid to measure) holds targets of its own kind: the first one.
    if ((space != kZVColorSpaceUnset && patch.targetColor(space, value) && value)
        || (patch.targetColor(value) && value))
        return true;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Patch %1 holds no target value: no CGATS row is written for it.").arg(patch.patchNumber()));
    return false;
}
