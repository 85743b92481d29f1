// The header parse of the CGATS base reader, its keyword look-ups and the DEVCALSTD keyword.
#include <QRegularExpression>
#include <QTextStream>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CalibrationStandardTables.h"
#include "MainLog.h"

namespace {
QMap<int, QString>& cgatsStandardNames()
{
    return *CalibrationStandardTables::instance()->calibrationStandardNames(CalibrationStandardTables::CgatsNames);
}

// Where a header's keyword value ends: the part after the keyword split at white space.
QStringList splitAtWhiteSpace(const QString& line)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return line.split(whiteSpace);
}
} // namespace

bool CGATSFile::collectHeaderLines(QTextStream& stream)
{
    headerLines.clear();
    stream.seek(0);
    QString line = stream.readLine();
    if (isSingleLine(line))
        return false;

    while (!line.isNull()) {
        if (line.startsWith(QLatin1String("BEGIN_DATA")) && !line.startsWith(QLatin1String("BEGIN_DATA_FORMAT")))
            break;
        if (line.size() > kMaxLineLength) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("CGATS header line %1 is longer than %2 characters.")
                    .arg(headerLines.size() + 1)
                    .arg(kMaxLineLength));
            return false;
        }
        headerLines.append(line);
        if (stream.atEnd())
            break;
        line = stream.readLine();
    }
    return true;
}

bool CGATSFile::parseHeader(QTextStream& stream, CGATSHeaderInfo& header)
{
    if (!collectHeaderLines(stream))
        return false;

    header.rowLength = keywordIntValue(QStringLiteral("LGOROWLENGTH"));
    header.numberOfFields = keywordIntValue(QStringLiteral("NUMBER_OF_FIELDS"));
    header.numberOfStrips = keywordIntValue(QStringLiteral("NumberOfStrips"));
    header.numberOfSets = keywordIntValue(QStringLiteral("NUMBER_OF_SETS"));

    header.instrumentKind = detectInstrument();
    header.serialNumber = lastLineNumber();
    header.calibrationStandard = readDevCalStd(headerLines);
    header.measurementCondition = detectCondition();

    header.parseGapToPatchRatio(headerLines);
    header.parseInfoLine(headerLines);

    for (int n = 1; n <= 4; ++n) {
        const QString text = keywordText(QStringLiteral("PLUS_%1_COLOR").arg(n));
        if (!text.isEmpty())
            header.extraInkTexts.append(text);
    }
    return parseDataFormat(headerLines, header) && mapFieldColumns(header);
}

const QString* CGATSFile::keywordLine(const QString& keyword) const
{
    for (const QString& line : headerLines) {
        if (line.startsWith(keyword))
            return &line;
    }
    return nullptr;
}

int CGATSFile::keywordIntValue(const QString& keyword) const
{
    const QString* line = keywordLine(keyword);
    if (!line)
        return -1;
    const QStringList parts = splitAtWhiteSpace(*line);
    if (parts.size() < 2)
        return -1;
    bool ok = false;
    const int value = parts.at(1).toInt(&ok, 10);
    return ok ? value : -1;
}

QString CGATSFile::keywordValue(const QString& keyword) const
{
    const QString* line = keywordLine(keyword);
    if (!line)
        return QString();
    const QStringList parts = splitAtWhiteSpace(*line);
    return parts.size() < 2 ? QString() : parts.at(1);
}

QString CGATSFile::keywordText(const QString& keyword) const
{
    // The extra-ink keywords PLUS_1_COLOR to PLUS_4_COLOR are all this long.
    static const int keywordLength = int(qstrlen("PLUS_1_COLOR"));
    const QString* line = keywordLine(keyword);
    return line ? line->mid(keywordLength) : QString();
}

int CGATSFile::lastLineNumber()
{
    if (headerLines.isEmpty())
        return 0;
    QString& last = headerLines.last();
    last.remove(QLatin1Char('"'));
    bool ok = false;
    const int value = last.toInt(&ok, 10);
    return ok ? value : 0;
}

int CGATSFile::detectCondition() const
{
    for (const QString& line : headerLines) {
        if (line.startsWith(QLatin1String("MEASUREMENT_SOURCE"))) {
            if (line.contains(QLatin1String("Filter=no"), Qt::CaseInsensitive))
                return 0;
            if (line.contains(QLatin1String("Filter=D50"), Qt::CaseInsensitive))
                return 1;
            if (line.contains(QLatin1String("Filter=UVcut"), Qt::CaseInsensitive))
                return 2;
            return -1;
        }
        if (line.startsWith(QLatin1String("FILTER"))) {
            if (line.contains(QLatin1String("no"), Qt::CaseInsensitive))
                return 0;
            if (line.contains(QLatin1String("D50"), Qt::CaseInsensitive))
                return 1;
            if (line.contains(QLatin1String("UV"), Qt::CaseInsensitive))
                return 2;
            return -1;
        }
    }
    return -1;
}

int CGATSFile::detectInstrument() const
{
    const QString* line = keywordLine(QStringLiteral("INSTRUMENTATION"));
    if (!line)
        return 0;
    if (line->contains(QLatin1String("Spectrel 2")))
        return 1;
    if (line->contains(QLatin1String("Pro")) || line->contains(QLatin1String("vistrel"), Qt::CaseInsensitive))
        return 0;
    if (line->contains(QLatin1String("Sheetra"), Qt::CaseInsensitive))
        return 5;
    if (line->contains(QLatin1String("Railvo 2"), Qt::CaseInsensitive))
        return 3;
    if (line->contains(QLatin1String("Railvo"), Qt::CaseInsensitive))
        return 2;
    return 0;
}

int CGATSFile::readDevCalStd(const QStringList& lines)
{
    const QMap<int, QString>& names = cgatsStandardNames();
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("DEVCALSTD")))
            continue;
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (line.contains(it.value(), Qt::CaseInsensitive))
                return it.key();
        }
    }
    return 0;
}

bool CGATSFile::writeDevCalStd(QTextStream& stream, int standard)
{
    const QMap<int, QString>& names = cgatsStandardNames();
    const auto it = names.constFind(standard);
    if (it == names.cend())
        return false;
    stream << "KEYWORD\t\"DEVCALSTD\"\n";
    stream << "DEVCALSTD\t\"" << it.value() << "\"\n";
    return true;
}
