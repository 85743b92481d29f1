#include "CGATSIT8CIELabFile.h"

#include <QBuffer>
#include <QFile>
#include <QTextStream>

#include "CGATSHeaderInfo.h"
#include "CGATSRowFields.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "OverrideCursor.h"
#include "Patch.h"

const QString CGATSIT8CIELabFile::kIT871 = QStringLiteral("IT8.7/1");
const QString CGATSIT8CIELabFile::kIT872 = QStringLiteral("IT8.7/2");
const QString CGATSIT8CIELabFile::kOriginator = QStringLiteral("ORIGINATOR");
const QString CGATSIT8CIELabFile::kDescriptor = QStringLiteral("DESCRIPTOR");
const QString CGATSIT8CIELabFile::kManufacturer = QStringLiteral("MANUFACTURER");
const QString CGATSIT8CIELabFile::kProductionDate = QStringLiteral("PROD_DATE");
const QString CGATSIT8CIELabFile::kQuote = QStringLiteral("\"");
const QString CGATSIT8CIELabFile::kQ60E3 = QStringLiteral("Q60E3");
const QString CGATSIT8CIELabFile::kQ60E1 = QStringLiteral("Q60E1");
const QString CGATSIT8CIELabFile::kQ60R1 = QStringLiteral("Q60R1");
const QString CGATSIT8CIELabFile::kQ60R2 = QStringLiteral("Q60R2");

namespace {
enum Maker { NoMaker, Vestrand, LaserSoft };

Maker makerOf(const QString& line)
{
    if (line.contains(QLatin1String("Vestrand"), Qt::CaseInsensitive))
        return Vestrand;
    if (line.contains(QLatin1String("LaserSoft"), Qt::CaseInsensitive))
        return LaserSoft;
    return NoMaker;
}
} // namespace

int CGATSIT8CIELabFile::readReference(const QString& path, QList<ZVCT::Patch>& patches)
{
    return readReferenceFile(path, patches, false);
}

int CGATSIT8CIELabFile::readReferenceFile(const QString& path, QList<ZVCT::Patch>& patches, bool waitCursor)
{
    QBuffer file;
    if (!openForReading(path, file, QStringLiteral("Unable to load file: %1")))
        return ReadFailed;
    QTextStream stream(&file);
    if (isSingleLine(stream.readLine()))
        return ReadSingleLine;

    CGATSHeaderInfo header;
    if (!parseHeader(stream, header)) {
        file.close();
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS header."));
        return ReadFailed;
    }

    bool bodyRead = false;
    {
        OverrideCursor* cursor = waitCursor ? new OverrideCursor(Qt::WaitCursor) : nullptr;
        xyzInPercent = false;
        spectrumInPercent = false;
        bodyRead = readBody(stream, header, patches);
        delete cursor;
    }
    file.close();
    if (!bodyRead) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS body."));
        return ReadFailed;
    }
    if (patches.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CGATS file does not contain patch data."));
        return ReadFailed;
    }
    return ReadOk;
}

bool CGATSIT8CIELabFile::write(const QString& /*path*/, TestChartInfo& /*chart*/)
{
    return false;
}

bool CGATSIT8CIELabFile::writeCondition(const QString& /*path*/, TestChartInfo& /*chart*/, int /*illuminationMode*/)
{
    return false;
}

int CGATSIT8CIELabFile::targetKind()
{
    return targetKindValue;
}

QString CGATSIT8CIELabFile::targetDate()
{
    return productionDate.isEmpty() ? createdDate() : productionDate;
}

bool CGATSIT8CIELabFile::parseHeader(QTextStream& stream, CGATSHeaderInfo& header)
{
    if (!CGATSFile::parseHeader(stream, header))
        return false;

    bool seenIT871 = false;
    bool seenIT872 = false;
    QString originatorLine;
    QString manufacturerLine;
    QStringList descriptorParts;
    bool hasDescriptor = false;
    for (const QString& line : qAsConst(headerLines)) {
        if (line.startsWith(kIT871)) {
            seenIT871 = true;
        } else if (line.startsWith(kIT872)) {
            seenIT872 = true;
        } else if (line.startsWith(kOriginator)) {
            originatorLine = line;
        } else if (line.startsWith(kDescriptor)) {
            descriptorParts = line.split(QLatin1Char(','));
            hasDescriptor = true;
        } else if (line.startsWith(kManufacturer)) {
            manufacturerLine = line;
        } else if (line.contains(kProductionDate)) {
            const int first = line.indexOf(kQuote);
            const int last = line.lastIndexOf(kQuote);
            if (first < 0)
                productionDate = line;
            else if (first == last)
                productionDate = line.mid(first + 1);
            else
                productionDate = line.mid(first + 1, last - first - 1);
        }
    }

    targetKindValue = -1;
    if (hasDescriptor) {
        static const struct {
            const QString* name;
            int kind;
        } targets[]
            = { { &kQ60E3, 8 }, { &kQ60E1, 7 }, { &kQ60R1, 6 }, { &kQ60R2, 6 }, { &kIT872, 4 }, { &kIT871, 5 } };
        for (const QString& part : qAsConst(descriptorParts)) {
            for (const auto& target : targets) {
                if (part.contains(*target.name)) {
                    targetKindValue = target.kind;
                    return true;
                }
            }
        }
    }

    Maker maker = makerOf(originatorLine);
    if (maker == NoMaker)
        maker = makerOf(manufacturerLine);
    if (maker == Vestrand)
        targetKindValue = seenIT871 ? 11 : (seenIT872 ? 9 : -1);
    else if (maker == LaserSoft)
        targetKindValue = seenIT871 ? 14 : (seenIT872 ? 12 : -1);
    return targetKindValue != -1;
}

bool CGATSIT8CIELabFile::readBody(QTextStream& stream, CGATSHeaderInfo& header, QList<ZVCT::Patch>& patches)
{
    stream.seek(0);
    if (targetKindValue == -1 || (targetKindValue >= 9 && targetKindValue <= 17))
        return CGATSFile::readBody(stream, header, patches);

    bool found = false;
    int lineNumber = 0;
    while (!stream.atEnd()) {
        ++lineNumber;
        if (stream.readLine().contains(QLatin1String("#ID"))) {
            found = true;
            break;
        }
    }
    if (!found || !ensureColumns(header)) {
        stream.seek(0);
        return false;
    }

    patches.clear();
    for (int i = 0; i < header.numberOfSets; ++i) {
        // A set count larger than the file must not run on over empty rows.
        if (stream.atEnd()) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CGATS file announces %1 data rows but holds only %2.").arg(header.numberOfSets).arg(i));
            stream.seek(0);
            return false;
        }
        if (!LargestChart::holds(i + 1)) {
            tooManySets = true;
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("CGATS file holds more than %1 data rows.").arg(kMaxSets));
            stream.seek(0);
            return false;
        }
        const QString line = stream.readLine();
        if (line.size() > kMaxLineLength) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CGATS data row %1 is longer than %2 characters.").arg(i + 1).arg(kMaxLineLength));
            stream.seek(0);
            return false;
        }
        rowLineNumber = lineNumber + 1 + i;
        // Made in its place in the list: a patch copy copies every value.
        patches.append(ZVCT::Patch());
        if (!readRow(line, header, patches.last())) {
            patches.removeLast();
            stream.seek(0);
            return false;
        }
        patches.last().setPatchNumber(i);
    }
    stream.seek(0);
    return true;
}

int CGATSIT8CIELabFile::expectedFieldCount(const CGATSHeaderInfo& header)
{
    return CGATSFile::expectedFieldCount(header) + (header.hasStdDev ? 4 : 0);
}

bool CGATSIT8CIELabFile::parseLocationCode(
    int /*sampleId*/, const QString& /*sampleName*/, ZVCT::PatchLocation& /*location*/)
{
    return false;
}

void CGATSIT8CIELabFile::rowParts(const QString& line, CGATSRowFields& parts)
{
    parts.split(line, false);
    if (parts.size() == 1 && parts.text(0).isEmpty())
        parts.clear();
}

void CGATSIT8CIELabFile::addReferenceLab(ZVCT::Patch& patch, double L, double a, double b)
{
    auto* measured = new ZVCT::MeasuredColorValue(eIlluminationUnknown, nullptr);
    measured->addColorValue(new ZVCT::LabColorValue(L, a, b, kZVIlluminantD50, kZVObserver2Degree));
    patch.addMeasuredColor(measured);
}

bool CGATSIT8CIELabFile::readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch)
{
    CGATSRowFields parts;
    rowParts(line, parts);
    if (parts.isEmpty() || parts.size() < header.numberOfFields)
        return false;
    if (!ensureColumns(header))
        return false;
    const CGATSColumns& columns = header.columns;
    // The declared field count may be missing: every part taken must be there.
    if (parts.size() < columns.needed)
        return false;

    if (header.hasSampleId)
        patch.location().sampleId = parts.text(columns.sampleId).toInt();
    QString sampleName;
    if (header.hasSampleName) {
        sampleName = parts.text(columns.sampleName);
        patch.location().sampleName = sampleName;
    }
    ZVCT::PatchLocation location;
    if (!parseLocationCode(patch.location().sampleId, sampleName, location))
        locationsValid = false;

    if (header.hasLab) {
        QVector<double> lab;
        if (!rowNumbers(parts, columns.lab, header, lab))
            return false;
        addReferenceLab(patch, lab.at(0), lab.at(1), lab.at(2));
    }
    return true;
}
