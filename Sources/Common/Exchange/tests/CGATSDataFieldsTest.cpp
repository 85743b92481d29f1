/*
 * Checks how the field names of a CGATS file become header flags and how its data rows become
 * patches. The field tests hand a list of lines to parseDataFormat and look at the header it
 * fills. The body tests parse a text's field line first and then stream the same text through
 * readBody, together with that header and the announced number of sets. The test dialect records
 * the rows it is handed, which shows how far the reading loop ran. The last two tests check the
 * decimal separator and the fitting of spectra on their own.
 */
#include <gtest/gtest.h>

#include <QTextStream>

#include "CGATSTestDialect.h"
#include "LogFileWatch.h"

namespace {

bool parseFieldLine(const QString& fieldLine, CGATSHeaderInfo& header)
{
    return CGATSFile::parseDataFormat({ QStringLiteral("CGATS.17"), QStringLiteral("BEGIN_DATA_FORMAT"), fieldLine,
                                          QStringLiteral("END_DATA_FORMAT") },
        header);
}

// Both ends are included and the step is 10, so 380 to 730 gives 36 names and 400 to 700 gives 31.
QString bands(const QString& prefix, int first, int last)
{
    QStringList names;
    for (int nm = first; nm <= last; nm += 10)
        names << prefix + QString::number(nm);
    return names.join(QLatin1Char('\t'));
}

TEST(CGATSDataFieldsTest, FieldGroupsAndTheirFieldCount)
{
    CGATSTestDialect file;
    // The last column counts the fields of the recognised groups, not the names on the line. LCh
    // beside Lab adds only two, as L is shared (2 + 3 + 2 = 7), while LCh alone takes three (36 +
    // 3 = 39). A lone CMYK_C counts as four, which brings a line of eleven names to 13, and a lone
    // nm400 makes no spectrum and counts as nothing. Lower-case xyz, rgb and d names are not
    // recognised, although lower-case lab names are.
    const struct {
        QString line;
        bool sampleId, sampleName, xyz, lab, lch, spectrum, from380, density;
        int chartType, colorSpaceIndex, fields;
    } cases[] = {
        { QStringLiteral("SAMPLE_ID SAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B"), true, true, false,
            true, false, false, true, false, 14, 1, 9 },
        { QStringLiteral("sampleid sample_loc lab_l lab_a lab_b lab_c lab_h"), true, true, false, true, true, false,
            true, false, -1, -1, 7 },
        { bands(QStringLiteral("SPECTRAL_NM"), 380, 730) + QStringLiteral(" LAB_L LAB_C LAB_H"), false, false, false,
            false, true, true, true, false, -1, -1, 39 },
        { bands(QStringLiteral("nm_"), 400, 700) + QStringLiteral(" RGB_R RGB_G RGB_B"), false, false, false, false,
            false, true, false, false, 13, 0, 34 },
        { QStringLiteral("xyz_x xyz_y xyz_z rgb_r rgb_g rgb_b d_vis d_red d_green d_blue spectral_400 spectral_700"),
            false, false, false, false, false, false, true, false, -1, -1, 0 },
        { QStringLiteral("SAMPLE-LOC XYZ_X XYZ_Y XYZ_Z D_VIS D_RED D_GREEN D_BLUE D_TYPE_1 CMYK_C 5CLR_1"), false, true,
            true, false, false, false, true, true, 14, 1, 1 + 3 + 4 + 4 + 1 },
        { QStringLiteral("SAMPLE_ID PC6_1 PC6_2 PC6_3 PC6_4 PC6_5 PC6_6 nm400"), true, false, false, false, false,
            false, true, false, 16, 3, 7 },
    };
    for (const auto& c : cases) {
        // The header is new for each case because parseDataFormat does not clear the groups found
        // by an earlier call.
        CGATSHeaderInfo header;
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_TRUE(parseFieldLine(c.line, header));
        EXPECT_EQ(header.hasSampleId, c.sampleId);
        EXPECT_EQ(header.hasSampleName, c.sampleName);
        EXPECT_EQ(header.hasXYZ, c.xyz);
        EXPECT_EQ(header.hasLab, c.lab);
        EXPECT_EQ(header.hasLCh, c.lch);
        EXPECT_EQ(header.hasSpectrum, c.spectrum);
        EXPECT_EQ(header.spectrumFrom380, c.from380);
        EXPECT_EQ(header.hasDensity, c.density);
        EXPECT_EQ(header.chartType, c.chartType);
        EXPECT_EQ(header.colorSpaceIndex, c.colorSpaceIndex);
        EXPECT_EQ(header.hasDeviceValues, c.chartType != -1);
        EXPECT_EQ(file.expectedFieldCount(header), c.fields);
    }
}

TEST(CGATSDataFieldsTest, OnlyTheLineAfterBeginDataFormatCounts)
{
    CGATSHeaderInfo header;
    header.hasXYZ = true; // a reused record keeps the groups the next file lacks
    EXPECT_TRUE(CGATSFile::parseDataFormat({ QStringLiteral("BEGIN_DATA_FORMAT"), QStringLiteral("SAMPLE_ID"),
                                               QStringLiteral("LAB_L LAB_A LAB_B"), QStringLiteral("END_DATA_FORMAT") },
        header));
    EXPECT_TRUE(header.hasSampleId);
    EXPECT_FALSE(header.hasLab);
    EXPECT_TRUE(header.hasXYZ);

    CGATSHeaderInfo none;
    EXPECT_FALSE(
        CGATSFile::parseDataFormat({ QStringLiteral("SAMPLE_ID"), QStringLiteral("BEGIN_DATA_FORMAT") }, none));
    EXPECT_EQ(none.chartType, 13); // untouched
}

struct Body {
    CGATSTestDialect file;
    CGATSHeaderInfo header;
    QList<ZVCT::Patch> patches;
    bool ok = false;
};

void readBody(Body& body, int sets, const QString& rows)
{
    QString text = QStringLiteral("BEGIN_DATA_FORMAT\nSAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\n"
                                  "BEGIN_DATA\n")
        + rows;
    CGATSFile::parseDataFormat(text.split(QLatin1Char('\n')), body.header);
    // The text holds no NUMBER_OF_SETS, so the announced count is set by hand and may differ from
    // the rows present.
    body.header.numberOfSets = sets;
    // The stream starts at the top of the text, so readBody itself has to pass the format block to
    // reach BEGIN_DATA.
    QTextStream stream(&text);
    body.ok = body.file.readBody(stream, body.header, body.patches);
}

TEST(CGATSDataFieldsTest, BodyReadsTheAnnouncedRowsOnly)
{
    Body body;
    readBody(body, 2, QStringLiteral("1 A1 50 1 2\n2 A2 60 3 4\n3 A3 70 5 6\nEND_DATA\n"));
    ASSERT_TRUE(body.ok);
    ASSERT_EQ(body.patches.size(), 2);
    EXPECT_EQ(body.patches.at(1).location().column, 2);
    EXPECT_TRUE(body.file.locationsValid);
}

TEST(CGATSDataFieldsTest, RowsPastTheEndArriveEmpty)
{
    Body body;
    readBody(body, 10, QStringLiteral("1 A1 50 1 2\n2 A2 60 3 4\n"));
    EXPECT_FALSE(body.ok);
    EXPECT_EQ(body.patches.size(), 2); // the rows before the rejected one stay
    // Two real rows and the empty one that was rejected: the loop stops at the first rejection
    // instead of asking for all ten.
    ASSERT_EQ(body.file.rows.size(), 3);
    EXPECT_EQ(body.file.rows.at(2), QString());
}

TEST(CGATSDataFieldsTest, RowParserTakingEmptyRowsStopsAtTheEnd)
{
    LogFileWatch log;
    Body body;
    // With a parser that accepts empty rows no rejection ends the loop, so readBody must notice
    // the end of the text itself; otherwise it would go on for the whole announced count.
    body.file.acceptEmptyRows = true;
    readBody(body, 2000000000, QStringLiteral("1 A1 50 1 2\n"));
    EXPECT_FALSE(body.ok);
    EXPECT_EQ(body.file.rows.size(), 2);
    EXPECT_EQ(
        log.errors(), QStringList { QStringLiteral("CGATS file announces 2000000000 data rows but holds only 1.") });
}

TEST(CGATSDataFieldsTest, RowsWithoutLocationsLoseThemAll)
{
    Body body;
    readBody(body, 2, QStringLiteral("1 A1 50 1 2\n2 unplaced 60 3 4\n"));
    ASSERT_TRUE(body.ok);
    // One name that gives no place costs all patches their row, column and page, even A1, which
    // was read before it. Id and name survive, and the read still succeeds.
    EXPECT_FALSE(body.file.locationsValid);
    const ZVCT::PatchLocation& first = body.patches.at(0).location();
    EXPECT_EQ(first.row, -1);
    EXPECT_EQ(first.column, -1);
    EXPECT_EQ(first.page, -1);
    EXPECT_EQ(first.sampleId, 1);
    EXPECT_EQ(first.sampleName, QStringLiteral("A1"));
}

TEST(CGATSDataFieldsTest, BodyNeedsBeginDataAndBoundedRows)
{
    LogFileWatch log;
    CGATSTestDialect file;
    CGATSHeaderInfo header;
    header.numberOfSets = 1;
    QList<ZVCT::Patch> patches;
    QString noData = QStringLiteral("BEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\n1\n");
    QTextStream noDataStream(&noData);
    EXPECT_FALSE(file.readBody(noDataStream, header, patches));
    // BEGIN_DATA_FORMAT must not pass for BEGIN_DATA, and the failed search leaves the stream back
    // at its start.
    EXPECT_EQ(noDataStream.pos(), 0);

    QString longRow = QStringLiteral("BEGIN_DATA\n") + QString(CGATSFile::kMaxLineLength + 1, QLatin1Char('1'));
    QTextStream longRowStream(&longRow);
    EXPECT_FALSE(file.readBody(longRowStream, header, patches));
    // The length is checked before the row parser is called, and one character over the limit is
    // enough. The list below holds this row's message alone, so the missing BEGIN_DATA logs no
    // error.
    EXPECT_TRUE(file.rows.isEmpty());
    EXPECT_EQ(log.errors(),
        QStringList {
            QStringLiteral("CGATS data row 1 is longer than %1 characters.").arg(CGATSFile::kMaxLineLength) });
}

TEST(CGATSDataFieldsTest, DecimalSeparator)
{
    QString text;
    QTextStream stream(&text);
    CGATSFile::writeDecimal(stream, QStringLiteral("0.25"), false);
    stream << ' ';
    CGATSFile::writeDecimal(stream, QStringLiteral("0.25"), true);
    stream << ' ';
    CGATSFile::writeDecimal(stream, QStringLiteral("100"), false);
    stream.flush();
    EXPECT_EQ(text, QStringLiteral("0,25 0.25 100"));
}

TEST(CGATSDataFieldsTest, SpectrumFittedTo380To730)
{
    // 360 to 750 is 40 bands, of which 36 remain after the cut. 400 to 700 is 31 bands, which gain
    // two in front and three behind to make 36. When nothing remains or the ranges do not meet,
    // first and last stay as they were.
    const struct {
        int first, last;
        QVector<double> values;
        int fittedFirst, fittedLast;
        QVector<double> fitted;
    } cases[] = {
        // 360..750 loses two bands at each end
        { 360, 750,
            { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40 },
            380, 730,
            { 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                31, 32, 33, 34, 35, 36, 37, 38 } },
        // 400..700 repeats its end values
        { 400, 700, QVector<double>(31, 0.5), 380, 730, QVector<double>(36, 0.5) },
        { 370, 380, { 1 }, 370, 380, {} }, // nothing left
        { 900, 1000, { 1, 2 }, 900, 1000, { 1, 2 } }, // outside the range: left alone
    };
    for (const auto& c : cases) {
        int first = c.first;
        int last = c.last;
        QVector<double> values = c.values;
        CGATSFile::fitSpectrumTo380To730(first, last, values);
        EXPECT_EQ(first, c.fittedFirst) << c.first;
        EXPECT_EQ(last, c.fittedLast) << c.first;
        EXPECT_EQ(values, c.fitted) << c.first;
    }
}

} // namespace
