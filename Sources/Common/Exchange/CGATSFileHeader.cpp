// The header parse of the CGATS base reader, its keyword look-ups and the DEVCALSTD keyword.
#include <QRegularExpression>
#include <QTextStream>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CalibrationStandardTables.h"
#include "LargestChart.h"
#include "MainLog.h"

namespace {
QMap<int, QString>& cgatsStandardNames()
{
    return *CalibrationStandardTables::instance()->calibrationStandardNames(CalibrationStandardTables::CgatsNames);
}

// Where a header's keyword value ends: the part after the keyword split at white space.
QStringList splitAtWhiteSpace(const QString& line)
{
    // A run of tabs or blanks counts as one separator, so the value stands at index 1 however many
    // follow the keyword. Quotes stay part of the value.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return line.split(whiteSpace);
}
} // namespace

// Fills headerLines with the lines before BEGIN_DATA, which the keyword look-ups then search. A
// file without that line is taken to its end; false means a single-line file or an overlong line.
bool CGATSFile::collectHeaderLines(QTextStream& stream)
{
    headerLines.clear();
    // Cleared at each read, otherwise refusal() would still report an earlier file.
    tooManySets = false;
    stream.seek(0);
    QString line = stream.readLine();
    if (isSingleLine(line))
        return false;

    while (!line.isNull()) {
        // BEGIN_DATA is also the start of BEGIN_DATA_FORMAT. The second test keeps the format
        // block in headerLines, where parseDataFormat needs it.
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

// collectHeaderLines has to come first, as the steps below search headerLines and not the stream.
// A false return can leave the header partly filled.
bool CGATSFile::parseHeader(QTextStream& stream, CGATSHeaderInfo& header)
{
    if (!collectHeaderLines(stream))
        return false;

    header.rowLength = keywordIntValue(QStringLiteral("LGOROWLENGTH"));
    if (!keywordCount(QStringLiteral("NUMBER_OF_FIELDS"), 1, kMaxFields, header.numberOfFields))
        return false;
    header.numberOfStrips = keywordIntValue(QStringLiteral("NumberOfStrips"));
    if (!setCount(QStringLiteral("NUMBER_OF_SETS"), header.numberOfSets))
        return false;

    header.instrumentKind = detectInstrument();
    // This removes the quotes from the last header line in place, so the later steps see that line
    // without them.
    header.serialNumber = lastLineNumber();
    header.calibrationStandard = readDevCalStd(headerLines);
    header.measurementCondition = detectCondition();

    header.parseGapToPatchRatio(headerLines);
    header.parseInfoLine(headerLines);

    for (int n = 1; n <= 4; ++n) {
        const QString text = keywordText(QStringLiteral("PLUS_%1_COLOR").arg(n));
        // Absent inks leave no gap in the list: if only PLUS_3_COLOR is there, its text is the
        // first one appended.
        if (!text.isEmpty())
            header.extraInkTexts.append(text);
    }
    return parseDataFormat(headerLines, header) && mapFieldColumns(header);
}

// Matches by prefix and case, and the first such line wins. The pointer leads into headerLines and
// must not be kept across a change to that list.
const QString* CGATSFile::keywordLine(const QString& keyword) const
{
    for (const QString& line : headerLines) {
        if (line.startsWith(keyword))
            return &line;
    }
    return nullptr;
}

// -1 stands for a missing keyword, a missing value and a text that is no decimal int. A quoted
// number also gives -1, since the quotes stay.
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

// Tells an oversized chart from a garbled count: both return false, but only a number that
// LargestChart does not hold sets tooManySets, from which refusal() makes its message.
bool CGATSFile::setCount(const QString& keyword, int& count)
{
    if (keywordCount(keyword, 0, kMaxSets, count))
        return true;
    bool number = false;
    // keywordLine cannot give null here, as keywordCount fails only after it has found the line
    // and a value in it.
    const qlonglong value = splitAtWhiteSpace(*keywordLine(keyword)).value(1).toLongLong(&number, 10);
    tooManySets = number && !LargestChart::holds(value);
    return false;
}

QString CGATSFile::refusal(const QString& path) const
{
    return tooManySets ? LargestChart::refusal(path) : QString();
}

// A missing count is no error: the result is true with count -1. Only a value that is no number or
// lies outside least to most is refused; with least 1, "0" fails.
bool CGATSFile::keywordCount(const QString& keyword, int least, int most, int& count) const
{
    count = -1;
    const QString* line = keywordLine(keyword);
    if (!line)
        return true;
    const QString value = splitAtWhiteSpace(*line).value(1);
    // A keyword without a value names no count, as a missing keyword.
    if (value.isEmpty())
        return true;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok, 10);
    if (ok && number >= least && number <= most) {
        count = int(number);
        return true;
    }
    // A value of any length may stand there; the line shows its start.
    constexpr int kShown = 40;
    const QString shown = value.size() > kShown ? value.left(kShown) + QStringLiteral("...") : value;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("CGATS keyword %1 has the value \"%2\"; a whole number from %3 to %4 is expected.")
            .arg(keyword, shown)
            .arg(least)
            .arg(most));
    return false;
}

bool CGATSFile::fieldCountAgrees(const CGATSHeaderInfo& header, int named, bool required)
{
    if (header.numberOfFields == named || (header.numberOfFields < 0 && !required))
        return true;
    if (header.numberOfFields < 0)
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CGATS header has no NUMBER_OF_FIELDS; its data format names %1 fields.").arg(named));
    else
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CGATS keyword NUMBER_OF_FIELDS gives %1 fields; the data format names %2.")
                .arg(header.numberOfFields)
                .arg(named));
    return false;
}

QString CGATSFile::keywordValue(const QString& keyword) const
{
    const QString* line = keywordLine(keyword);
    if (!line)
        return QString();
    const QStringList parts = splitAtWhiteSpace(*line);
    return parts.size() < 2 ? QString() : parts.at(1);
}

// Returns the text after the keyword with its blanks and quotes. The cut is fixed at 12
// characters, so the method fits only keywords of that length.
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

// The first MEASUREMENT_SOURCE or FILTER line decides, even if it names no known filter and gives
// -1. Mode 2 in CGATSFormavex5File::writeHeader writes Filter=UVcut, which is read as 2 again.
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
    // Tested before plain Railvo, which is contained in this name and would otherwise take it.
    if (line->contains(QLatin1String("Railvo 2"), Qt::CaseInsensitive))
        return 3;
    if (line->contains(QLatin1String("Railvo"), Qt::CaseInsensitive))
        return 2;
    return 0;
}

// An unknown name does not end the search; a later DEVCALSTD line may still match. QMap runs in
// key order, so the lowest number wins if a line contains several names.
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

// Announces the keyword before its value line. A number missing from the table writes nothing and
// returns false. readDevCalStd searches inside the line, so the quotes do not hinder it.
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
