// The writer of the program's CGATS dialect: header lines, the data-format block and one data row
// per patch.
#include "CGATSVelquorFile.h"

#include "FileSave/SaveFile.h"
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include "ColorValue.h"
#include "DensityColorValue.h"
#include "Exception.h"
#include "LabColorValue.h"
#include "LchColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "OptionNameTables.h"
#include "PaperWhite.h"
#include "Patch.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {
// Right-aligned in width characters with that many decimals.
QString fixed(double value, int width, int decimals)
{
    return QStringLiteral("%1").arg(value, width, 'f', decimals);
}

// Texts the dialect writes only in Latin-1; anything else becomes a question mark.
QString latin1(const QString& text)
{
    return QString::fromLatin1(text.toLatin1());
}

// The readers split rows at white space: a blank inside a name would shift every later value.
QString sampleNameField(const QString& name)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    if (name.isEmpty() || name == QLatin1String(" "))
        return QStringLiteral("-");
    return QString(name).replace(whiteSpace, QStringLiteral("_"));
}

// The column letter (with the number of whole 26s before it) and the row, both counted from 0.
QString locationCode(const ZVCT::PatchLocation& location, int columnsPerPage)
{
    const int column = location.column % columnsPerPage;
    QString code;
    if (column >= 26)
        code += QString::number(column / 26 + 1);
    code += QChar(ushort('A' + column % 26));
    code += QString::number(location.row + 1);
    return code;
}

QString observerText(int observer)
{
    return observer != 0 ? QStringLiteral("10") : QStringLiteral("2");
}

QString descriptorOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// A spectrum is written over the range the field names announce, so every row has as many
// values as the data-format block.
ZVCT::SpectralRange writtenRange(bool from380)
{
    return from380 ? ZVCT::SpectralRange(36, 380, 10) : ZVCT::SpectralRange(31, 400, 10);
}

bool commit(filesave::SaveFile& file, QTextStream& stream, bool written)
{
    stream.flush();
    if (!written || stream.status() != QTextStream::Ok) {
        // A failed export leaves an earlier file of that name as it was.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}
} // namespace

CGATSVelquorFile::CGATSVelquorFile()
{
    xyzInPercent = false;
    spectrumInPercent = false;
}

CGATSVelquorSpectralFile::CGATSVelquorSpectralFile()
{
    options.SelectedCGATSVersion = 0;
}

CGATSVelquorCIELabFile::CGATSVelquorCIELabFile()
{
    options.SelectedCGATSVersion = 1;
}

CGATSVelquorCustomFile::CGATSVelquorCustomFile(const CGATSOptionsInfo& chosen)
{
    options = chosen;
    options.SelectedCGATSVersion = 2;
}

QString CGATSVelquorFile::illuminantName(int illuminant)
{
    static const QStringList names { QStringLiteral("Custom"), QStringLiteral("D50"), QStringLiteral("D55"),
        QStringLiteral("D65"), QStringLiteral("D75"), QStringLiteral("Daylight"), QStringLiteral("Tungsten"),
        QStringLiteral("A"), QStringLiteral("StudioTungsten"), QStringLiteral("E"), QStringLiteral("F1"),
        QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F7"), QStringLiteral("F8"), QStringLiteral("F9"),
        QStringLiteral("F10"), QStringLiteral("F11"), QStringLiteral("F12") };
    return names.value(illuminant);
}

bool CGATSVelquorFile::write(const QString& path, TestChartInfo& chart)
{
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);

    // A chart export carries ids, names and device values only, whatever the record asks for.
    options.WriteXYZ = false;
    options.WritexyY = false;
    options.WriteLab = false;
    options.WriteLch = false;
    options.WriteSpectrum = false;
    options.WriteDensity = false;
    options.WriteMinusPaper = false;

    writeHeader(stream, descriptorOf(path), chart, -1);
    bool written = writeCGATSFieldHeader(stream, chart, options);
    if (written)
        written = writeCGATSFieldData(stream, chart, options, -1);
    return commit(file, stream, written);
}

bool CGATSVelquorFile::writeConditionFile(
    const QString& path, TestChartInfo& chart, int illuminationMode, bool labFields)
{
    if (chart.patchListCopy().isEmpty())
        return false;
    const QString name
        = path.left(qMax(0, path.size() - 4)) + conditionSuffix().value(illuminationMode) + QStringLiteral(".txt");
    filesave::SaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);

    if (labFields) {
        options.WriteXYZ = true;
        options.WriteLab = true;
        options.WriteSpectrum = false;
    }

    bool written = writeHeader(stream, descriptorOf(path), chart, illuminationMode);
    if (written)
        written = writeCGATSFieldHeader(stream, chart, options);
    if (written)
        written = writeCGATSFieldData(stream, chart, options, illuminationMode);
    return commit(file, stream, written);
}

bool CGATSVelquorSpectralFile::writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode)
{
    return writeConditionFile(path, chart, illuminationMode, false);
}

bool CGATSVelquorCIELabFile::writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode)
{
    return writeConditionFile(path, chart, illuminationMode, true);
}

bool CGATSVelquorCustomFile::writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode)
{
    return writeConditionFile(path, chart, illuminationMode, false);
}

bool CGATSVelquorFile::writeHeader(
    QTextStream& stream, const QString& descriptor, TestChartInfo& chart, int illuminationMode)
{
    const bool labHeader = options.WriteLab || options.WriteLch;
    const QString illuminant = illuminantName(options.cieIlluminant);
    const QString observer = observerText(options.cieObserver);
    const int device = chart.measurementDevice();

    stream << "CGATS.17\n\n";
    stream << "ORIGINATOR\t\"Velquor - Zevrin, Inc.\"\n";
    stream << "INSTRUMENTATION\t\"" << allMeasurementDeviceNames().value(device) << " ; Serial number "
           << QString::number(chart.measurementDeviceSerialNumber()) << "\"\n";
    stream << "DESCRIPTOR\t\"" << descriptor << "\"\n";
    if (illuminationMode != -1) {
        static const QMap<int, QString> sources { { 0, QStringLiteral("MeasurementCondition=M0\tFilter=no") },
            { 1, QStringLiteral("MeasurementCondition=M1\tFilter=D50") },
            { 2, QStringLiteral("MeasurementCondition=M2\tFilter=UVcut") } };
        stream << "MEASUREMENT_SOURCE\t\"" << sources.value(illuminationMode) << "\"\n";
    }
    if (labHeader) {
        stream << "ILLUMINATION_NAME\t\"" << illuminant << "\"\n";
        stream << "OBSERVER_ANGLE\t\"" << observer << "\"\n";
    }
    // Only the instruments with switchable filters name theirs.
    switch (device) {
    case MeasurementDeviceSpectrel2:
    case MeasurementDeviceRailvo2:
    case MeasurementDeviceSheetra:
    case MeasurementDeviceSheetraXL:
    case MeasurementDeviceSheetra2:
    case MeasurementDeviceSheetra2XL: {
        static const QMap<int, QString> filters { { 0, QStringLiteral("no") }, { 1, QStringLiteral("D50") },
            { 2, QStringLiteral("UV") } };
        stream << "FILTER\t\"" << latin1(filters.value(illuminationMode)) << "\"\n";
        break;
    }
    default:
        break;
    }
    if (labHeader) {
        stream << "WEIGHTING_FUNCTION\t\"ILLUMINANT,\t" << illuminant << "\"\n";
        stream << "WEIGHTING_FUNCTION\t\"OBSERVER,\t" << observer << " degree\"\n";
    }
    if (options.WriteDensity) {
        stream << "DENSITY_FILTER_STANDARD\t\"" << latin1(VelquorSettings::instance()->selectedDensityType()) << "\"\n";
        stream << "DENSITY_WHITE_REFERENCE\t\""
               << (options.WriteMinusPaper ? QStringLiteral("Relative white") : QStringLiteral("Absolute white"))
               << "\"\n";
    }
    const int standard = chart.calibrationStandard();
    if (!writeDevCalStd(stream, standard)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Unsupported calibration %1 not written to CGATS output file.").arg(standard));
    }
    stream << "CREATED\t\t\"" << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) << "\"\n";

    const int colorSpace = chart.colorSpace();
    if (colorSpace >= 2 && colorSpace <= 5) {
        const int inks = colorSpace - 1;
        for (int n = 1; n <= inks; ++n)
            stream << "PLUS_" << n << "_COLOR\t" << latin1(chart.plusNColorToString(chart.plusNColor(n))) << "\n";
        stream << "\n";
    }
    return true;
}

bool CGATSVelquorFile::writeCGATSFieldHeader(QTextStream& stream, TestChartInfo& chart, const CGATSOptionsInfo& fields)
{
    try {
        const QList<ZVCT::Patch>& patches = chart.patches();
        if (patches.isEmpty()) {
            throw Exception(QStringLiteral("%1 -> Error: getTestChartPatches() <= 0 in writeCGATSFieldHeader()")
                                .arg(VELQUOR_LOCATION));
        }

        QStringList names;
        if (fields.WriteSampleID)
            names << QStringLiteral("SAMPLE_ID");
        if (fields.WriteSAMPLE_NAME)
            names << QStringLiteral("SAMPLE_NAME");
        if (!appendValueFieldNames(chart, fields, names))
            return false;
        if (fields.WriteSpectrum) {
            const ZVCT::SpectralRange range = writtenRange(fields.Use380_730Range);
            for (int i = 0; i < int(range.count); ++i)
                names << QStringLiteral("SPECTRAL_NM%1").arg(int(range.first) + i * int(range.interval));
        }
        if (fields.WriteDensity) {
            const QString type = VelquorSettings::instance()->selectedDensityType();
            if (type.contains(QLatin1String("Type 1")))
                names << QStringLiteral("D_TYPE_1");
            else if (type.contains(QLatin1String("Type 2")))
                names << QStringLiteral("D_TYPE_2");
            else
                names << QStringLiteral("D_VIS") << QStringLiteral("D_RED") << QStringLiteral("D_GREEN")
                      << QStringLiteral("D_BLUE");
        }

        stream << "\nNUMBER_OF_FIELDS\t" << names.size() << "\n";
        stream << "BEGIN_DATA_FORMAT\n";
        for (const QString& name : names)
            stream << name << "\t";
        stream << "\nEND_DATA_FORMAT\n\n";
        return true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (const std::exception& e) {
        mainLog()->info(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unknown error in CGATSVelquorFile::writeCGATSFieldHeader()"));
    }
    return false;
}

bool CGATSVelquorFile::writeCGATSFieldData(
    QTextStream& stream, TestChartInfo& chart, const CGATSOptionsInfo& fields, int illuminationMode)
{
    try {
        const QList<ZVCT::Patch> patches = chart.patchListCopy();
        if (patches.isEmpty()) {
            throw Exception(QStringLiteral("%1 -> Error: getTestChartPatches() <= 0 in writeCGATSFieldData()")
                                .arg(VELQUOR_LOCATION));
        }

        const auto number = [&](const QString& text) {
            writeDecimal(stream, text, fields.UsePeriodSeparator);
            stream << "\t";
        };
        const auto fail = [](const char* what) {
            throw Exception(
                QStringLiteral("%1 -> writeCGATSFieldData() : %2").arg(VELQUOR_LOCATION, QLatin1String(what)));
        };
        const bool labFields = fields.WriteXYZ || fields.WritexyY || fields.WriteLab || fields.WriteLch;
        const eIlluminationMode mode = eIlluminationMode(illuminationMode);

        // The density choice by the exact name of the setting; status T when no name equals it.
        int densitySpace = kZVColorSpaceUnset;
        ZVCT::Patch paper;
        if (fields.WriteDensity) {
            const QString type = VelquorSettings::instance()->selectedDensityType();
            const QMap<int, QString> statuses = densityStatusNames();
            densitySpace = densityStatusToColorSpace(statuses.key(type, 0));
            if (fields.WriteMinusPaper)
                Utilities::findPaperWhitePatch(paper, patches);
        }
        const bool singleDensity
            = densitySpace == kZVColorSpaceDensityType1 || densitySpace == kZVColorSpaceDensityType2;

        stream << "NUMBER_OF_SETS\t" << patches.size() << "\n";
        stream << "BEGIN_DATA";
        for (int i = 0; i < patches.size(); ++i) {
            const ZVCT::Patch& patch = patches.at(i);
            const ZVCT::PatchLocation& location = patch.location();
            stream << "\n";
            if (fields.WriteSampleID)
                stream << (location.sampleId >= 1 ? location.sampleId : i + 1) << "\t";
            if (fields.WriteSAMPLE_NAME) {
                const bool located = location.page != -1 && location.row != -1 && location.column != -1;
                if (fields.WriteSAMPLE_NAMELocationCode && located && chart.numberPatchColumns() >= 1)
                    stream << locationCode(location, chart.numberPatchColumns()) << "\t";
                else
                    stream << sampleNameField(location.sampleName) << "\t";
            }
            if (fields.WriteInkColorValues) {
                ZVCT::ColorValue* target = nullptr;
                if (!printedValue(chart, patch, target))
                    return false;
                for (double value : target->coordinates())
                    number(fixed(value, 8, 2));
            }

            // The Lab of the measured value: from its spectrum under the chosen illuminant and
            // observer, else its own Lab value.
            ZVCT::MeasuredColorValue* measured = nullptr;
            ZVCT::SpectralColorValue* spectral = nullptr;
            ZVCT::LabColorValue lab;
            bool hasLab = false;
            if (patch.measuredColor(mode, measured) && measured) {
                ZVCT::ColorValue* value = nullptr;
                if (measured->colorValue(kZVColorSpaceSpectral, value) && value->toSpectral(spectral)) {
                    if (!spectral->convertTo(
                            lab, ZVIlluminantType(fields.cieIlluminant), ZVObserverType(fields.cieObserver)))
                        fail("error converting to Lab");
                    hasLab = true;
                } else {
                    ZVCT::LabColorValue* own = nullptr;
                    if (measured->colorValue(kZVColorSpaceLab, value) && value->toLab(own)) {
                        lab = *own;
                        hasLab = true;
                    }
                }
            }
            // Without a Lab the row would hold fewer values than the data-format block announces.
            if (labFields && !hasLab)
                fail("did not find Lab or spectral measured color.");

            if (fields.WriteXYZ || fields.WritexyY) {
                ZVCT::XYZColorValue xyz;
                if (!lab.convertTo(xyz))
                    fail("error converting Lab to XYZ");
                // The colour model's XYZ has Y = 100 for white; the file's scale is 0 to 1.
                if (fields.WriteXYZ) {
                    for (double value : xyz.coordinates()) {
                        const double unit = value / 100.0;
                        number(fields.Use0_1Scale ? fixed(unit, 8, 5) : fixed(unit * 100.0, 8, 3));
                    }
                }
                if (fields.WritexyY) {
                    ZVCT::YxyColorValue yxy;
                    if (!xyz.convertTo(yxy))
                        fail("error converting XYZ to xyY");
                    number(fixed(yxy.x(), 8, 5));
                    number(fixed(yxy.y(), 8, 5));
                    number(fixed(yxy.Y() / 100.0, 8, 5));
                }
            }
            if (fields.WriteLab) {
                number(fixed(lab.L(), 8, 2));
                number(fixed(lab.a(), 8, 2));
                number(fixed(lab.b(), 8, 2));
            }
            if (fields.WriteLch) {
                ZVCT::LchColorValue lch;
                if (!lab.convertTo(lch))
                    fail("error converting to Lch");
                if (!fields.WriteLab)
                    number(QString::number(lch.L(), 'g', 6));
                number(fixed(lch.c(), 8, 2));
                number(fixed(lch.h(), 8, 2));
            }
            if (fields.WriteSpectrum) {
                if (!spectral)
                    fail("did not find spectral measured color.");
                QVector<double> samples;
                if (!spectral->coordinates(writtenRange(fields.Use380_730Range), samples))
                    fail("spectral measured color does not cover the written range.");
                for (double value : samples)
                    number(fixed(fields.Use0_1Scale ? value : value * 100.0, 10, 4));
            }
            if (fields.WriteDensity) {
                ZVCT::DensityColorValue visual(kZVColorSpaceDensityVisual);
                ZVCT::DensityColorValue status { ZVColorSpace(densitySpace) };
                if (!spectral || !spectral->convertTo(visual) || !spectral->convertTo(status))
                    fail("did not find spectral reflectance or density.");
                ZVCT::DensityColorValue paperVisual(kZVColorSpaceDensityVisual);
                ZVCT::DensityColorValue paperStatus { ZVColorSpace(densitySpace) };
                if (fields.WriteMinusPaper) {
                    Utilities::lookupDensity(paper, illuminationMode, paperVisual);
                    Utilities::lookupDensity(paper, illuminationMode, paperStatus);
                }
                if (singleDensity) {
                    number(fixed(status.blue() - paperStatus.blue(), 8, 2));
                } else {
                    number(fixed(visual.blue() - paperVisual.blue(), 8, 2));
                    number(fixed(status.red() - paperStatus.red(), 8, 2));
                    number(fixed(status.green() - paperStatus.green(), 8, 2));
                    number(fixed(status.blue() - paperStatus.blue(), 8, 2));
                }
            }
        }
        stream << "\nEND_DATA\n";
        return true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (const std::exception& e) {
        mainLog()->info(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown error in writeCGATSFieldData("));
    }
    return false;
}
