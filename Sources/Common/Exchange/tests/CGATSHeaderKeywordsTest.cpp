/*
 * Checks how header keywords become values of CGATSHeaderInfo, using a small test dialect. Most
 * cases insert their lines into one valid base header, parse it and look at a single value, so a
 * wrong result points to the inserted lines. The parser collects the lines up to BEGIN_DATA and
 * derives the values from them; members whose keyword is absent or unusable show a default such as
 * 0 or -1. The last tests feed headers that must be refused.
 */
#include <gtest/gtest.h>

#include <QTextStream>

#include "CGATSTestDialect.h"
#include "LogFileWatch.h"

namespace {

// A valid header and data block; each case changes or adds lines.
const char* const baseHeader = "CGATS.17\n"
                               "ORIGINATOR\t\"Velquor\"\n"
                               "BEGIN_DATA_FORMAT\n"
                               "SAMPLE_ID\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\n"
                               "END_DATA_FORMAT\n"
                               "NUMBER_OF_SETS\t1\n";

// The file object is kept beside the header so that a case can inspect the collected header lines
// and query keywords after parsing.
struct Parsed {
    bool ok = false;
    CGATSHeaderInfo header;
    CGATSTestDialect file;
};

void parse(Parsed& parsed, const QString& extraLines, const QString& tail = QString())
{
    QString text = QString::fromLatin1(baseHeader);
    text.insert(text.indexOf(QLatin1String("BEGIN_DATA_FORMAT")), extraLines);
    text += tail + QStringLiteral("BEGIN_DATA\n1\t0\t0\t0\t0\nEND_DATA\n");
    QTextStream stream(&text);
    parsed.ok = parsed.file.parseHeader(stream, parsed.header);
}

TEST(CGATSHeaderKeywordsTest, HeaderLinesRunUpToBeginData)
{
    Parsed parsed;
    parse(parsed, QString());
    ASSERT_TRUE(parsed.ok);
    // Six is the line count of the base header; BEGIN_DATA ends the header without being part of
    // it.
    EXPECT_EQ(parsed.file.headerLines.size(), 6);
    EXPECT_EQ(parsed.file.headerLines.last(), QStringLiteral("NUMBER_OF_SETS\t1"));
    EXPECT_EQ(parsed.header.numberOfSets, 1);
    EXPECT_EQ(parsed.header.chartType, 14);
}

TEST(CGATSHeaderKeywordsTest, CalibrationStandardOfDevCalStd)
{
    // The name is matched without regard to case. A KEYWORD line merely declares DEVCALSTD and
    // leaves the standard at 0.
    const struct {
        const char* lines;
        int standard;
    } cases[] = {
        { "KEYWORD\t\"DEVCALSTD\"\nDEVCALSTD\t\"zvga\"\n", 1 },
        { "DEVCALSTD\t\"KVDI\"\n", 2 },
        { "DEVCALSTD\t\"Reference\"\n", 5 },
        { "DEVCALSTD\t\"Something\"\nDEVCALSTD\t\"NIST\"\n", 4 }, // a line without a name goes on
        { "DEVCALSTD\t\"Something\"\n", 0 },
        { "KEYWORD\t\"DEVCALSTD\"\n", 0 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        Parsed parsed;
        parse(parsed, QString::fromLatin1(c.lines));
        EXPECT_EQ(parsed.header.calibrationStandard, c.standard) << c.lines;
    }
}

TEST(CGATSHeaderKeywordsTest, WritingDevCalStd)
{
    CGATSTestDialect file;
    QString text;
    QTextStream stream(&text);
    EXPECT_TRUE(file.writeDevCalStd(stream, 3));
    // The refused number adds nothing to the stream, as the text compared below holds only the two
    // lines for standard 3.
    EXPECT_FALSE(file.writeDevCalStd(stream, 6));
    stream.flush();
    EXPECT_EQ(text, QStringLiteral("KEYWORD\t\"DEVCALSTD\"\nDEVCALSTD\t\"ZVDI\"\n"));
    EXPECT_EQ(file.readDevCalStd(text.split(QLatin1Char('\n'))), 3);
}

TEST(CGATSHeaderKeywordsTest, SerialNumberIsTheLastHeaderLine)
{
    Parsed quoted;
    parse(quoted, QString(), QStringLiteral("\"1234567\"\n"));
    EXPECT_EQ(quoted.header.serialNumber, 1234567);
    EXPECT_EQ(quoted.file.headerLines.last(), QStringLiteral("1234567")); // its quotes are gone

    Parsed plain;
    parse(plain, QString());
    EXPECT_EQ(plain.header.serialNumber, 0); // NUMBER_OF_SETS 1 is no number
}

TEST(CGATSHeaderKeywordsTest, CountingKeywordsAndExtraInks)
{
    Parsed parsed;
    // The ink lines stand in the order 4, 2, 3 on purpose: the texts come back ordered by their
    // keyword number, not by position. PLUS_3_COLOR has no text and leaves no entry, while the
    // others keep their leading separator and quotes.
    parse(parsed,
        QStringLiteral("NumberOfStrips 2\nLGOROWLENGTH\t\"6\"\nNUMBER_OF_FIELDS\n"
                       "PLUS_4_COLOR\tBlue|1|2|3|0|1|0|0|4\nPLUS_2_COLOR \"Orange\"\nPLUS_3_COLOR\n"));
    EXPECT_EQ(parsed.header.numberOfStrips, 2);
    EXPECT_EQ(parsed.header.rowLength, -1); // quoted
    EXPECT_EQ(parsed.header.numberOfFields, -1); // no value
    EXPECT_EQ(parsed.header.extraInkTexts,
        (QStringList { QStringLiteral(" \"Orange\""), QStringLiteral("\tBlue|1|2|3|0|1|0|0|4") }));
    // Here the separator is dropped but the quotes stay, so the caller has to remove them. A
    // keyword that does not occur gives an empty string.
    EXPECT_EQ(parsed.file.keywordValue(QStringLiteral("ORIGINATOR")), QStringLiteral("\"Velquor\""));
    EXPECT_EQ(parsed.file.keywordValue(QStringLiteral("MISSING")), QString());
}

TEST(CGATSHeaderKeywordsTest, ConditionFromFilterOrMeasurementSource)
{
    // The conditions are 0 for no filter, 1 for D50 and 2 for UV cut, whatever the case of the
    // letters. -1 means undecided, both for a filter that is not recognised and for a source line
    // without a Filter entry.
    const struct {
        const char* lines;
        int condition;
    } cases[] = {
        { "FILTER\t\"Unknown\"\n", 0 }, // "Unknown" holds the letters "no"
        { "FILTER\t\"d50\"\n", 1 },
        { "FILTER\t\"UV cut\"\n", 2 },
        { "FILTER\t\"Polarised\"\n", -1 },
        { "MEASUREMENT_SOURCE\t\"Illumination=D50 Filter=UVcut\"\n", 2 },
        { "MEASUREMENT_SOURCE\t\"filter=NO\"\n", 0 },
        { "MEASUREMENT_SOURCE\t\"Filter=D50\"\nFILTER\t\"no\"\n", 1 }, // the first line decides
        { "MEASUREMENT_SOURCE\t\"Illumination=D65\"\n", -1 },
        { "", -1 },
    };
    for (const auto& c : cases) {
        Parsed parsed;
        parse(parsed, QString::fromLatin1(c.lines));
        EXPECT_EQ(parsed.header.measurementCondition, c.condition) << c.lines;
    }
}

TEST(CGATSHeaderKeywordsTest, InstrumentOfInstrumentation)
{
    // Longer names must win over their beginnings: railvo 2 is 3 while Railvo alone is 2, and
    // Spectrel needs its 2 to become 1. The value 0 also covers unknown names and a missing line,
    // so it does not prove which instrument was used.
    const struct {
        const char* lines;
        int instrument;
    } cases[] = {
        { "INSTRUMENTATION\t\"Spectrel 2 Pro\"\n", 1 },
        { "INSTRUMENTATION\t\"Spectrel Pro\"\n", 0 },
        { "INSTRUMENTATION\t\"VISTREL\"\n", 0 },
        { "INSTRUMENTATION\t\"SHEETRA XL\"\n", 5 },
        { "INSTRUMENTATION\t\"railvo 2\"\n", 3 },
        { "INSTRUMENTATION\t\"Railvo\"\n", 2 },
        { "INSTRUMENTATION\t\"Other\"\n", 0 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        Parsed parsed;
        parse(parsed, QString::fromLatin1(c.lines));
        EXPECT_EQ(parsed.header.instrumentKind, c.instrument) << c.lines;
    }
}

TEST(CGATSHeaderKeywordsTest, HeaderFailsWithoutDataFormatOrOnOneLine)
{
    CGATSTestDialect file;
    CGATSHeaderInfo header;
    QString noFormat = QStringLiteral("CGATS.17\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1\nEND_DATA\n");
    QTextStream noFormatStream(&noFormat);
    EXPECT_FALSE(file.parseHeader(noFormatStream, header));

    // The text ends right after the format mark, so there is no line with field names to read.
    QString formatAtEnd = QStringLiteral("CGATS.17\nBEGIN_DATA_FORMAT");
    QTextStream formatAtEndStream(&formatAtEnd);
    EXPECT_FALSE(file.parseHeader(formatAtEndStream, header));

    // QTextStream does not end a line at a lone carriage return, so this whole text arrives as one
    // line and no keyword stands at a line start of its own.
    QString oneLine = QStringLiteral("CGATS.17\rBEGIN_DATA_FORMAT\rSAMPLE_ID\rEND_DATA_FORMAT\rBEGIN_DATA\r1\r");
    QTextStream oneLineStream(&oneLine);
    EXPECT_FALSE(file.parseHeader(oneLineStream, header));
}

TEST(CGATSHeaderKeywordsTest, OverlongHeaderLineIsRefused)
{
    LogFileWatch log;
    Parsed parsed;
    // The keyword and its blank add 11 characters to a run that already has the maximum length,
    // which puts the line over the limit.
    parse(parsed,
        QStringLiteral("DESCRIPTOR ") + QString(CGATSFile::kMaxLineLength, QLatin1Char('x')) + QLatin1Char('\n'));
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(log.errors(),
        QStringList {
            QStringLiteral("CGATS header line 3 is longer than %1 characters.").arg(CGATSFile::kMaxLineLength) });
}

} // namespace
