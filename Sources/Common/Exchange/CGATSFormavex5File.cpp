/*
 * Writes a chart's patches as a CGATS text file and reads the rows of such files back into
 * patches. Both export paths, one without a measurement and one for a chosen illumination mode,
 * write the header, the field names and the data in that order into a save file, which is
 * committed only if the steps and the stream succeeded. The field names and the data rows are
 * driven by the same options and must agree in their columns. On the way back, a row is taken
 * apart by the columns the header announced, and its sample name may give the patch's row and
 * column.
 */
#include "CGATSFormavex5File.h"

#include "FileSave/SaveFile.h"
#include <QDateTime>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CGATSRowFields.h"
#include "CmykColorValue.h"
#include "DeviceColorValues.h"
#include "ExtraInkColorValues.h"
#include "LabColorValue.h"
#include "LchColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementModel.h"
#include "PaperWhite.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

#include <limits>

// The writers' information lines name the source position without its folders.
#define FORMAVEX_POSITION                                                                                              \
    (QFileInfo(QStringLiteral(__FILE__)).fileName() + QLatin1Char(':') + QString::number(__LINE__))

namespace {
// 0 is a valid index here, as the writers count rows and columns from 0; one negative part makes
// the whole location missing.
bool hasLocation(const ZVCT::PatchLocation& location)
{
    return location.page >= 0 && location.row >= 0 && location.column >= 0;
}

// Pads on the left to the width: 7.5 with width 8 and 2 decimals gives four blanks and 7.50.
// Longer numbers are not cut.
QString fixed(double value, int width, int decimals)
{
    return QStringLiteral("%1").arg(value, width, 'f', decimals);
}

QString instrumentName(int measurementDevice)
{
    switch (measurementDevice) {
    case MeasurementDeviceSpectrel:
        return QStringLiteral("vistrel");
    case MeasurementDeviceSpectrel2:
        return measurementDeviceNamesForWorkflow(0).value(MeasurementDeviceSpectrel2);
    case MeasurementDeviceRailvo:
        return QStringLiteral("Vistrel Railvo");
    case MeasurementDeviceSheetra:
    case MeasurementDeviceSheetraXL:
    case MeasurementDeviceSheetra2:
    case MeasurementDeviceSheetra2XL:
        return QStringLiteral("Vistrel Sheetra");
    default:
        return QStringLiteral("Unknown");
    }
}

// The spectrum of the mode's measured value; null when there is none.
ZVCT::SpectralColorValue* measuredSpectrum(const ZVCT::Patch& patch, int mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (!patch.measuredColor(eIlluminationMode(mode), measured) || !measured
        || !measured->colorValue(kZVColorSpaceSpectral, value) || !value || !value->toSpectral(spectral))
        return nullptr;
    return spectral;
}

// Thrown at a failing step of the data writer, already logged.
struct WriteStop { };
} // namespace

int CGATSFormavex5File::targetKind()
{
    return 1;
}

// Puts the mode's suffix between the name and .txt. An extension counts only if it has three
// characters: chart.txt loses it, while chart.cgats stays whole in front of the suffix.
QString CGATSFormavex5File::conditionPath(const QString& path, int illuminationMode)
{
    // Only an extension such as .txt gives way; a path without one keeps its folder and name.
    const QString name = QFileInfo(path).fileName();
    // The dot is looked for in the file name, not the path: in x.d/a the folder's dot would pass
    // for an extension's.
    const bool hasExtension = name.size() > 4 && name.at(name.size() - 4) == QLatin1Char('.');
    const QString base = hasExtension ? path.left(path.size() - 4) : path;
    return base + conditionSuffix().value(illuminationMode) + QStringLiteral(".txt");
}

// column and row count from 0, and columnsPerPage must be at least 1. With 30 columns a page,
// column 27 in row 4 gives block 2, letter B and row 5, so 2B5; column 0 in row 0 gives A1.
QString CGATSFormavex5File::locationCode(int column, int row, int columnsPerPage)
{
    const int reduced = column % columnsPerPage;
    QString code;
    // Columns 0 to 25 carry no block number, so the first written block is 2; parseLocationCode
    // counts back from that with block - 1.
    if (reduced >= 26)
        code += QString::number(reduced / 26 + 1);
    code += QLatin1Char(char('A' + reduced % 26));
    code += QString::number(row + 1);
    return code;
}

namespace {
CGATSFormavex5File::MeasurementModelSource& measurementModelSource()
{
    static CGATSFormavex5File::MeasurementModelSource source;
    return source;
}
} // namespace

void CGATSFormavex5File::setMeasurementModelSource(MeasurementModelSource source)
{
    measurementModelSource() = std::move(source);
}

// Exports without a measurement, which mode -1 stands for. The active model has to bring its patch
// locations up to date before they are looked at; without a model the export fails before a file
// is opened.
bool CGATSFormavex5File::write(const QString& path, TestChartInfo& chart)
{
    MeasurementModel* model = measurementModelSource() ? measurementModelSource()() : nullptr;
    if (!model || !model->testChartInfo()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Cannot export %1: no measurement model is active.").arg(path));
        return false;
    }
    model->updatePatchLocations();
    const QList<ZVCT::Patch>& modelPatches = model->chartPatches();
    const bool located = !modelPatches.isEmpty() && hasLocation(modelPatches.first().location());
    CGATSOptionsInfo options;
    options.SelectedCGATSVersion = 3;
    options.WriteSAMPLE_NAME = located;
    options.WriteSAMPLE_NAMELocationCode = located;
    options.WriteLab = false;
    options.WriteSpectrum = false;
    // An earlier export stays whole until the new one is complete.
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    const bool written = writeHeader(stream, chart, -1) && writeCGATSFieldHeader(stream, chart, options)
        && writeCGATSFieldData(stream, chart, options, -1);
    // QTextStream buffers its text, so a write error may show in status() only after the flush,
    // and commit() must not run before the text has reached the file.
    stream.flush();
    if (!written || stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Takes the same steps as write() for a chosen mode and set of options, under the path from
// conditionPath. A chart without patches returns before a file is opened.
bool CGATSFormavex5File::writeConditionWith(
    const QString& path, TestChartInfo& chart, int illuminationMode, CGATSOptionsInfo& options)
{
    if (chart.patchListCopy().isEmpty())
        return false;
    // An earlier export stays whole until the new one is complete.
    filesave::SaveFile file(conditionPath(path, illuminationMode));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    const bool written = writeHeader(stream, chart, illuminationMode) && writeCGATSFieldHeader(stream, chart, options)
        && writeCGATSFieldData(stream, chart, options, illuminationMode);
    stream.flush();
    if (!written || stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// An empty chart returns false only after lines have been written; the callers then cancel the
// file. LGOROWLENGTH is what CGATSFile::parseHeader reads back as the row length.
bool CGATSFormavex5File::writeHeader(QTextStream& stream, const TestChartInfo& chart, int illuminationMode)
{
    stream << "LGOROWLENGTH\t" << chart.numberPatchRows() << "\n";
    const QDateTime now = QDateTime::currentDateTime();
    stream << "CREATED\t\"" << now.toString(QStringLiteral("MM/dd/yyyy")) << "\t#Time:\t"
           << now.toString(QStringLiteral("hh:mm:ss")) << "\"\n";
    const int pages = chart.computedPageCount();
    // The layout code takes a missing strip count as one page, so a single page needs no line.
    if (pages >= 2)
        stream << "NumberOfStrips\t" << pages << "\n";
    stream << "INSTRUMENTATION\t\"" << instrumentName(chart.measurementDevice()) << " ; Serial number "
           << chart.measurementDeviceSerialNumber() << "\"\n";
    // Mode -1 means no measurement and writes no source line. Mode 1 writes Filter=D50, from which
    // detectCondition gets 1 again; a mode outside 0 to 2 leaves the quoted text empty and must
    // not index filters.
    if (illuminationMode != -1) {
        QString source;
        static const char* const filters[] = { "no", "D50", "UVcut" };
        if (illuminationMode >= 0 && illuminationMode <= 2)
            source = QStringLiteral("Illumination=D50\tObserverAngle=2") + QChar(0x00B0)
                + QStringLiteral("\tWhiteBase=Abs\tFilter=") + QLatin1String(filters[illuminationMode]);
        stream << "MEASUREMENT_SOURCE\t\"" << source << "\"\n";
    }
    stream << "ILLUMINATION_NAME\t\"D50\"\n";
    stream << "OBSERVER_ANGLE\t\"2\"\n";
    stream << "KEYWORD\t\"SampleID\"\n";
    if (chart.patches().isEmpty())
        return false;
    if (hasLocation(chart.patches().first().location()))
        stream << "KEYWORD\t\"SAMPLE_NAME\"\n";
    return true;
}

// The names must come in the order in which writeCGATSFieldData writes its values, under the same
// options; a column added here needs its value there.
bool CGATSFormavex5File::writeCGATSFieldHeader(
    QTextStream& stream, const TestChartInfo& chart, const CGATSOptionsInfo& options)
{
    if (chart.patches().isEmpty()) {
        mainLog()->info(QStringLiteral("%1 -> Error: getTestChartPatches() <= 0 in writeCGATSFieldHeader()")
                            .arg(FORMAVEX_POSITION));
        return false;
    }
    try {
        QStringList names;
        if (options.WriteSampleID)
            names << QStringLiteral("SampleID");
        if (options.WriteSAMPLE_NAME)
            names << QStringLiteral("SAMPLE_NAME");
        if (!appendValueFieldNames(chart, options, names))
            return false;
        if (options.WriteSpectrum) {
            // 380 to 730 in steps of 10 makes 36 names, 400 to 700 makes 31, the same band counts
            // the data rows use.
            const int first = options.Use380_730Range ? 380 : 400;
            const int last = options.Use380_730Range ? 730 : 700;
            for (int nm = first; nm <= last; nm += 10)
                names << QStringLiteral("nm%1").arg(nm);
        }

        stream << "\nNUMBER_OF_FIELDS\t" << names.size() << "\n";
        stream << "BEGIN_DATA_FORMAT\n";
        for (const QString& name : qAsConst(names))
            stream << name << "\t";
        stream << "\nEND_DATA_FORMAT\n\n";
        return true;
    } catch (...) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unknown error in CGATSFormavex5File::writeCGATSFieldHeader("));
        return false;
    }
}

// Writes a row for each patch with a tab after every value. On failure the rows so far stay in the
// stream, and the callers discard the file.
bool CGATSFormavex5File::writeCGATSFieldData(
    QTextStream& stream, const TestChartInfo& chart, const CGATSOptionsInfo& options, int illuminationMode)
{
    const QList<ZVCT::Patch>& patches = chart.patches();
    if (patches.isEmpty()) {
        mainLog()->info(
            QStringLiteral("%1 -> Error: getTestChartPatches() <= 0 in writeCGATSFieldData()").arg(FORMAVEX_POSITION));
        return false;
    }
    const bool period = options.UsePeriodSeparator;
    const int measurementType = measurementTypeForIlluminationMode(unsigned(illuminationMode));
    // Logs and leaves through an exception, so that a step deep in the row loop ends the whole
    // export; code after a stop() call can rely on the tested condition.
    auto stop = [](const QString& position, const char* what) {
        mainLog()->info(QStringLiteral("%1 -> writeCGATSFieldData() : %2").arg(position, QLatin1String(what)));
        throw WriteStop();
    };
    auto value = [&](const QString& text) {
        writeDecimal(stream, text, period);
        stream << "\t";
    };

    try {
        stream << "NUMBER_OF_SETS\t" << patches.size() << "\n";
        // No line end here: each row begins with one, and END_DATA brings the last.
        stream << "BEGIN_DATA";
        for (int i = 0; i < patches.size(); ++i) {
            const ZVCT::Patch& patch = patches.at(i);
            const ZVCT::PatchLocation& location = patch.location();
            stream << "\n";
            if (options.WriteSampleID)
                value(QString::number(location.sampleId >= 1 ? location.sampleId : i + 1));
            if (options.WriteSAMPLE_NAME) {
                // locationCode takes the column modulo the columns per page, so a count of 0 must
                // not reach it.
                if (options.WriteSAMPLE_NAMELocationCode && hasLocation(location) && chart.numberPatchColumns() >= 1) {
                    stream << locationCode(location.column, location.row, chart.numberPatchColumns()) << "\t";
                } else {
                    const QString& name = location.sampleName;
                    stream << (name.isEmpty() || name == QLatin1String(" ") ? QStringLiteral("-") : name) << "\t";
                }
            }
            if (options.WriteInkColorValues) {
                ZVCT::ColorValue* target = nullptr;
                if (!printedValue(chart, patch, target))
                    return false;
                for (double channel : target->coordinates())
                    value(fixed(channel, 8, 2));
            }

            // May be null: a missing spectrum stops the export only when a requested column needs
            // it, and a stored Lab value does without.
            ZVCT::SpectralColorValue* spectrum = measuredSpectrum(patch, illuminationMode);
            if ((options.WriteXYZ || options.WritexyY) && !spectrum)
                stop(FORMAVEX_POSITION, "did not find spectral measured color.");
            if (options.WriteXYZ) {
                ZVCT::XYZColorValue xyz;
                if (!spectrum->convertTo(xyz, measurementType))
                    stop(FORMAVEX_POSITION, "error converting to XYZ");
                const double scale = options.Use0_1Scale ? 1.0 : 100.0;
                const int decimals = options.Use0_1Scale ? 5 : 3;
                for (double c : { xyz.X(), xyz.Y(), xyz.Z() })
                    value(fixed(c * scale, 8, decimals));
            }
            if (options.WritexyY) {
                ZVCT::XYZColorValue xyz;
                ZVCT::YxyColorValue yxy;
                if (!spectrum->convertTo(xyz, measurementType) || !xyz.convertTo(yxy))
                    stop(FORMAVEX_POSITION, "error converting to xyY");
                for (double c : { yxy.x(), yxy.y(), yxy.Y() })
                    value(fixed(c, 8, 5));
            }
            if (options.WriteLab) {
                ZVCT::LabColorValue lab;
                ZVCT::MeasuredColorValue* measured = nullptr;
                ZVCT::ColorValue* held = nullptr;
                ZVCT::LabColorValue* heldLab = nullptr;
                // A Lab value stored for the mode goes before one computed from the spectrum,
                // which is used only as a fallback, for D50 and 2 degrees.
                if (patch.measuredColor(eIlluminationMode(illuminationMode), measured) && measured
                    && measured->colorValue(kZVColorSpaceLab, held) && held && held->toLab(heldLab)) {
                    lab = *heldLab;
                } else if (!spectrum) {
                    stop(FORMAVEX_POSITION, "did not find spectrals or labs.");
                } else if (!spectrum->convertTo(lab, kZVIlluminantD50, kZVObserver2Degree)) {
                    stop(FORMAVEX_POSITION, "error converting to Lab");
                }
                for (double c : { lab.L(), lab.a(), lab.b() })
                    value(fixed(c, 8, 2));
            }
            if (options.WriteLch) {
                if (!spectrum)
                    stop(FORMAVEX_POSITION, "did not find spectral measured color.");
                ZVCT::LabColorValue lab;
                ZVCT::LchColorValue lch;
                if (!spectrum->convertTo(lab, kZVIlluminantD50, kZVObserver2Degree) || !lab.convertTo(lch))
                    stop(FORMAVEX_POSITION, "error converting to Lch");
                // L already stands in the Lab columns if those are written, so it appears here
                // only without them; the field names have to follow the same rule.
                if (!options.WriteLab)
                    value(QString::number(lch.L(), 'g', 6));
                value(fixed(lch.c(), 8, 2));
                value(fixed(lch.h(), 8, 2));
            }
            if (options.WriteSpectrum) {
                if (!spectrum)
                    stop(FORMAVEX_POSITION, "did not find spectral measured color.");
                // The rows carry the bands the field names announce, whatever range was measured.
                const ZVCT::SpectralRange range
                    = options.Use380_730Range ? ZVCT::SpectralRange(36, 380, 10) : ZVCT::SpectralRange(31, 400, 10);
                QVector<double> samples;
                if (!spectrum->coordinates(range, samples))
                    stop(FORMAVEX_POSITION, "did not find spectral measured color.");
                const double scale = options.Use0_1Scale ? 1.0 : 100.0;
                for (double sample : qAsConst(samples))
                    value(fixed(sample * scale, 10, 4));
            }
        }
        stream << "\nEND_DATA\n";
        return true;
    } catch (const WriteStop&) {
        return false;
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown error in writeCGATSFieldData("));
        return false;
    }
}

// Reads what locationCode writes, but counts from 1: B3 gives column 2 and row 3, 2B5 gives column
// 28 and row 5. On failure location stays untouched; on success maxRow and maxColumn may grow,
// from which startingCounts takes the grid.
bool CGATSFormavex5File::parseLocationCode(int sampleId, const QString& code, ZVCT::PatchLocation& location)
{
    if (code.size() <= 1)
        return false;
    int letterAt = -1;
    for (int i = 0; i < code.size(); ++i) {
        if (code.at(i) >= QLatin1Char('A') && code.at(i) <= QLatin1Char('Z')) {
            letterAt = i;
            break;
        }
    }
    if (letterAt < 0)
        return false;
    qint64 offset = 0;
    if (letterAt > 0) {
        bool ok = false;
        const int block = code.left(letterAt).toInt(&ok, 10);
        if (!ok)
            return false;
        // Block 2 adds 26 columns; block 1 and block 0 add none. The product is 64 bits wide, so a
        // large block cannot overflow before the range check.
        if (block != 0)
            offset = (qint64(block) - 1) * 26;
    }
    const QChar letter = code.at(letterAt);
    // The row number ends where the same letter comes again: in A12A1 the row is 12. Without a
    // second one, mid() takes the rest.
    const int next = code.indexOf(letter, letterAt + 1);
    bool ok = false;
    const int row = code.mid(letterAt + 1, next < 0 ? -1 : next - letterAt - 1).toInt(&ok, 10);
    if (!ok)
        return false;
    const qint64 column = (letter.unicode() - 'A' + 1) + offset;
    // A block number from the file must not overflow the column.
    if (column > std::numeric_limits<int>::max() || column < std::numeric_limits<int>::min())
        return false;
    location.page = 1;
    location.row = row;
    location.column = int(column);
    location.sampleId = sampleId;
    maxRow = qMax(maxRow, location.row);
    maxColumn = qMax(maxColumn, location.column);
    return true;
}

// Fills the patch with the columns the header announces. False means the row does not fit the
// header or holds unusable values; the patch may then be partly filled.
bool CGATSFormavex5File::readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch)
{
    CGATSRowFields parts;
    parts.split(line, true);

    if (!ensureColumns(header))
        return false;
    const CGATSColumns& columns = header.columns;
    // Every named field counts, also those whose values are skipped.
    const int expected = header.fieldNames.isEmpty() ? expectedFieldCount(header) : header.fieldNames.size();
    // Checked before a field is read: a row must have at least the named fields and at least
    // columns.needed. A longer row passes.
    if (!fieldCountAgrees(header, expected, true) || parts.size() < qMax(expected, columns.needed))
        return false;

    // Must come before the name, since parseLocationCode copies this id into the location that
    // replaces the patch's.
    if (header.hasSampleId)
        patch.location().sampleId = parts.text(columns.sampleId).toInt();
    if (header.hasSampleName) {
        const QString name = parts.text(columns.sampleName);
        ZVCT::PatchLocation parsed;
        // One unreadable code makes locationsValid false for the following rows too, and their
        // parsed locations are then dropped. The parse still runs first, so maxRow and maxColumn
        // cover those rows.
        if (parseLocationCode(patch.location().sampleId, name, parsed) && locationsValid)
            patch.location() = parsed;
        else
            locationsValid = false;
        // Set after the assignment above, which would overwrite it.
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

    const eIlluminationMode mode = eIlluminationMode(header.measurementCondition);
    if (header.hasXYZ) {
        // The scale was decided for the whole file before the first row.
        if (!rowNumbers(parts, columns.xyz, header, values))
            return false;
        // In a file with percent values, 45.2 becomes 0.452.
        const double scale = xyzInPercent ? 0.01 : 1.0;
        patch.addMeasuredColor(mode, new ZVCT::XYZColorValue(values[0] * scale, values[1] * scale, values[2] * scale));
    }
    if (header.hasXyY) {
        if (!rowNumbers(parts, columns.xyY, header, values))
            return false;
        // The constructor takes Y first, while the row values have it last.
        patch.addMeasuredColor(mode, new ZVCT::YxyColorValue(values[2], values[0], values[1]));
    }
    if (header.hasLab) {
        if (!rowNumbers(parts, columns.lab, header, values))
            return false;
        patch.addMeasuredColor(
            mode, new ZVCT::LabColorValue(values[0], values[1], values[2], kZVIlluminantD50, kZVObserver2Degree));
    }
    if (header.hasLCh) {
        if (!rowNumbers(parts, columns.lch, header, values))
            return false;
        patch.addMeasuredColor(
            mode, new ZVCT::LchColorValue(values[0], values[1], values[2], kZVIlluminantD50, kZVObserver2Degree));
    }
    if (header.hasSpectrum) {
        // (730 - 380) / 10 + 1 = 36 bands, or (700 - 400) / 10 + 1 = 31. The range built below
        // takes this count, so it has to match the columns mapped for the spectrum.
        const int count = header.spectrumFrom380 ? 36 : 31;
        QVector<double> samples;
        if (!rowNumbers(parts, columns.spectrum, header, samples))
            return false;
        // The scale was decided for the whole file before the first row.
        for (double& sample : samples)
            sample *= spectrumInPercent ? 0.01 : 1.0;
        patch.addMeasuredColor(mode,
            new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(count, header.spectrumFrom380 ? 380 : 400, 10),
                eDeviceCalibrationStandard(header.calibrationStandard)));
    }
    return true;
}
