#include "CGATSHCTCIELabFile.h"

#include <QTextStream>

#include "CGATSHeaderInfo.h"
#include "CGATSRowFields.h"
#include "MainLog.h"
#include "Patch.h"

int CGATSHCTCIELabFile::readReference(const QString& path, QList<ZVCT::Patch>& patches)
{
    return readReferenceFile(path, patches, true);
}

bool CGATSHCTCIELabFile::parseHeader(QTextStream& stream, CGATSHeaderInfo& header)
{
    if (!collectHeaderLines(stream))
        return false;

    header.rowLength = keywordIntValue(QStringLiteral("ROWS_ALPHA"));
    // Every HCT row has seven fields, whatever the file declares.
    header.numberOfFields = 7;
    header.numberOfStrips = 1;
    if (!setCount(QStringLiteral("PATCHES_ACTIVE"), header.numberOfSets))
        return false;

    const int day = keywordIntValue(QStringLiteral("DAY"));
    const int month = keywordIntValue(QStringLiteral("MONTH"));
    const int year = keywordIntValue(QStringLiteral("YEAR"));
    productionDate
        = day > 0 && month > 0 && year > 0 ? QStringLiteral("%1/%2/%3").arg(month).arg(day).arg(year) : QString();

    const QString type = keywordValue(QStringLiteral("MEDIA_TYPE"));
    const QString size = keywordValue(QStringLiteral("MEDIA_SIZE"));
    if (type == QLatin1String("REFLECTION"))
        targetKindValue = 15;
    else if (type == QLatin1String("TRANSMISSION") && size == QLatin1String("4x5"))
        targetKindValue = 16;
    else if (type == QLatin1String("TRANSMISSION")
        && (size.contains(QLatin1String("6x7"), Qt::CaseInsensitive) || size.contains(QLatin1String("35"))))
        targetKindValue = 17;
    else {
        targetKindValue = -1;
        return false;
    }
    return parseDataFormat(headerLines, header) && mapFieldColumns(header);
}

bool CGATSHCTCIELabFile::parseLocationCode(int /*sampleId*/, const QString& code, ZVCT::PatchLocation& location)
{
    if (code.size() <= 1 || !code.at(0).isLetter())
        return false;
    bool ok = false;
    const int column = code.mid(1).toInt(&ok, 10);
    if (!ok || column < 1)
        return false;
    location.page = 1;
    location.row = code.at(0).unicode() - 64;
    location.column = column;
    return true;
}

bool CGATSHCTCIELabFile::readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch)
{
    CGATSRowFields parts;
    rowParts(line, parts);
    if (!ensureColumns(header))
        return false;
    const CGATSColumns& columns = header.columns;
    // Every part taken must be there, also when a caller's record declares fewer fields.
    if (parts.isEmpty() || parts.size() < header.numberOfFields || parts.size() < columns.needed)
        return false;

    // The sample id is the location code.
    if (header.hasSampleId) {
        ZVCT::PatchLocation parsed;
        if (parseLocationCode(-1, parts.text(columns.sampleId), parsed) && locationsValid) {
            patch.location().page = parsed.page;
            patch.location().row = parsed.row;
            patch.location().column = parsed.column;
        } else {
            locationsValid = false;
        }
    } else {
        locationsValid = false;
    }

    if (header.hasLab) {
        QVector<double> lab;
        if (!rowNumbers(parts, columns.lab, header, lab))
            return false;
        addReferenceLab(patch, lab.at(0), lab.at(1), lab.at(2));
    }
    return true;
}
