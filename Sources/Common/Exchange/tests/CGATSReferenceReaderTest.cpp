/*
 * The readers for IT8 and HCT reference files are run on fixture files, on copies with one line
 * changed and on short texts built in the test. Reading goes from choosing a reader by file
 * content, through the header, which settles the target kind and date, to the rows, which give
 * patches with Lab values. Kind and date stay in the reader object, so the table tests make a new
 * reader for each case. Failures are checked by return code and, for most bad files, by the logged
 * error.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "CGATSHCTCIELabFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSIT8CIELabFile.h"
#include "CGATSOptionsInfo.h"
#include "CGATSTestDialect.h"
#include "LogFileWatch.h"
#include "ModalAnswer.h"
#include "SelectMeasurementConditionDialog.h"
#include "TestChartInfo.h"

#include <memory>

namespace {

// Gives each test its own temporary folder, which is removed together with the fixture.
class CGATSReferenceReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before a test opens a dialog. A failed assertion in
        // SetUp keeps the test body from running.
        ExchangeTest::ensureApplication();
        ASSERT_TRUE(folder.isValid());
    }

    // A fixture with one line replaced (or removed when replacement is null).
    QString variant(const QString& fixture, const QString& line, const char* replacement)
    {
        QString text = fixtureText(fixture);
        // The line must match in full up to its line feed. Without this check a changed fixture
        // would pass through unaltered, and the test would run on the wrong input.
        EXPECT_TRUE(text.contains(line + QLatin1Char('\n'))) << line.toStdString();
        const QString changed = replacement ? QString::fromLatin1(replacement) + QLatin1Char('\n') : QString();
        text.replace(line + QLatin1Char('\n'), changed);
        // The counter gives each variant its own file name. Case tables build several variants
        // before the first one is read, so a fixed name would leave just the last text for all of
        // them.
        return writeFile(folder, QStringLiteral("variant%1.txt").arg(++variants), text.toUtf8());
    }

    // The header of a text, parsed by the reader.
    static bool parse(CGATSFile& reader, const QString& text, CGATSHeaderInfo& header)
    {
        // The stream works on a pointer to a string that is not const, so it gets a local copy,
        // which outlives it.
        QString copy = text;
        QTextStream stream(&copy);
        return reader.parseHeader(stream, header);
    }

    QTemporaryDir folder;
    int variants = 0;
};

// Gives the Lab values of the first measured colour, or an empty list if the patch has no
// measurement or no Lab value in it. An empty list then fails the comparison in the caller instead
// of crashing it.
QVector<double> referenceLab(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* lab = nullptr;
    if (!patch.measuredColorByIndex(0, measured) || !measured->colorValue(kZVColorSpaceLab, lab))
        return {};
    // Each reference value read through here is also checked for carrying no known measurement
    // condition.
    EXPECT_EQ(measured->measurementCondition(), eIlluminationUnknown);
    return lab->coordinates();
}

TEST_F(CGATSReferenceReaderTest, KodakReferenceIsReadAfterTheIdLine)
{
    const QString path = QStringLiteral(VELQUOR_TEST_DATA "/it8_reference.txt");
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    ASSERT_TRUE(dynamic_cast<CGATSIT8CIELabFile*>(reader.get()));
    // Choosing the reader also writes the detected version into the options: 5 for this file, 6
    // for the HCT one.
    EXPECT_EQ(options.SelectedCGATSVersion, 5);

    QList<ZVCT::Patch> patches;
    ASSERT_EQ(reader->readReference(path, patches), CGATSFile::ReadOk);
    EXPECT_EQ(reader->targetKind(), 6);
    EXPECT_EQ(reader->targetDate(), QStringLiteral("2004:03"));
    // The second row reads 2, 20.10, 18.30, 5.20, 49.86, 22.15, 41.07. Its first four fields are
    // the id and XYZ, so Lab starts at the fifth.
    ASSERT_EQ(patches.size(), 3);
    // The Lab values follow the XYZ values; the leading blanks of the last row do not count.
    EXPECT_EQ(referenceLab(patches.at(1)), (QVector<double> { 49.86, 22.15, 41.07 }));
    EXPECT_EQ(referenceLab(patches.at(2)), (QVector<double> { 88.51, -0.33, 2.64 }));
    // The sample id comes from the row and counts from 1, while the patch number is the index in
    // the list. The last of three patches therefore has id 3 and number 2.
    EXPECT_EQ(patches.at(2).location().sampleId, 3);
    EXPECT_EQ(patches.at(2).patchNumber(), 2);
    EXPECT_EQ(patches.at(2).location().row, -1);
    TestChartInfo chart;
    // This reader only reads: write returns false.
    EXPECT_FALSE(reader->write(folder.filePath(QStringLiteral("out.txt")), chart));
}

TEST_F(CGATSReferenceReaderTest, TargetIdentification)
{
    const QString base = QStringLiteral("DESCRIPTOR\t\"Reflective target Q60R2, batch 7\"");
    // The kind depends on the first line, then on the descriptor, then on the maker's name. Q60E3
    // gives 4 as a separate quoted part but 8 when it shares its quotes with IT8.7/2. The same
    // originator gives 11 under IT8.7/1 and 9 under IT8.7/2, and maker names match in either case.
    // A CGATS.17 first line gives -1 even with a known originator.
    const struct {
        QString first;
        QString descriptor;
        QString originator;
        QString manufacturer;
        int kind;
    } cases[] = {
        { "IT8.7/2", "DESCRIPTOR\t\"Q60R2\"", "", "", 6 },
        { "IT8.7/2", "DESCRIPTOR\t\"IT8.7/2 target\",\"Q60E3\"", "", "", 4 },
        { "IT8.7/2", "DESCRIPTOR\t\"IT8.7/2 Q60E3\"", "", "", 8 },
        { "IT8.7/2", "DESCRIPTOR\t\"x\",\"Q60E1\"", "", "", 7 },
        { "IT8.7/1", "DESCRIPTOR\t\"none\"", "ORIGINATOR\t\"VESTRAND\"", "", 11 },
        { "IT8.7/2", "DESCRIPTOR\t\"none\"", "ORIGINATOR\t\"Vestrand\"", "", 9 },
        { "IT8.7/1", "DESCRIPTOR\t\"none\"", "ORIGINATOR\t\"Someone\"", "MANUFACTURER\t\"lasersoft\"", 14 },
        { "IT8.7/2", "DESCRIPTOR\t\"none\"", "", "MANUFACTURER\t\"LaserSoft\"", 12 },
        { "CGATS.17", "DESCRIPTOR\t\"none\"", "ORIGINATOR\t\"Vestrand\"", "", -1 },
        { "IT8.7/2", "DESCRIPTOR\t\"none\"", "ORIGINATOR\t\"Someone\"", "", -1 },
    };
    for (const auto& c : cases) {
        // An empty originator or manufacturer leaves a blank line in the header, which the parser
        // has to pass over.
        const QString text = c.first + "\n" + c.descriptor + "\n" + c.originator + "\n" + c.manufacturer
            + "\nNUMBER_OF_FIELDS\t1\nBEGIN_DATA_FORMAT\nLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\nEND_DATA\n";
        CGATSIT8CIELabFile reader;
        CGATSHeaderInfo header;
        // The header is accepted exactly when a kind is found; -1 stands for none.
        EXPECT_EQ(parse(reader, text, header), c.kind != -1) << text.toStdString();
        EXPECT_EQ(reader.targetKind(), c.kind) << text.toStdString();
    }
}

TEST_F(CGATSReferenceReaderTest, MakersTargetIsReadByTheBaseBodyLoop)
{
    // This file carries sample names in its rows, unlike the fixture with numbered rows, and its
    // second row is checked for name and Lab together.
    QList<ZVCT::Patch> patches;
    CGATSIT8CIELabFile reader;
    ASSERT_EQ(reader.readReference(QStringLiteral(VELQUOR_TEST_DATA "/it8_maker.txt"), patches), CGATSFile::ReadOk);
    EXPECT_EQ(reader.targetKind(), 11); // the originator names the maker before the manufacturer line
    ASSERT_EQ(patches.size(), 2);
    EXPECT_EQ(patches.at(1).location().sampleName, QStringLiteral("A2"));
    EXPECT_EQ(patches.at(1).location().row, -1); // reference rows carry no locations
    EXPECT_EQ(referenceLab(patches.at(1)), (QVector<double> { 95.10, -0.20, 1.70 }));
}

TEST_F(CGATSReferenceReaderTest, ProductionDateBetweenQuotes)
{
    // The date is whatever stands between the first and the last quote, so a" and "b keeps its
    // inner quotes. Without a closing quote it runs to the end of the line, and without quotes the
    // whole line is kept, keyword included. A line that starts with # counts as well.
    const struct {
        const char* line;
        const char* date;
    } cases[] = {
        { "PROD_DATE\t\"2004:03\"", "2004:03" },
        { "PROD_DATE\t\"2004:03", "2004:03" },
        { "PROD_DATE\t2004", "PROD_DATE\t2004" },
        { "# PROD_DATE \"a\" and \"b\"", "a\" and \"b" },
    };
    for (const auto& c : cases) {
        CGATSIT8CIELabFile reader;
        CGATSHeaderInfo header;
        const QString path
            = variant(QStringLiteral("it8_reference.txt"), QStringLiteral("PROD_DATE\t\"2004:03\""), c.line);
        QList<ZVCT::Patch> patches;
        ASSERT_EQ(reader.readReference(path, patches), CGATSFile::ReadOk) << c.line;
        EXPECT_EQ(reader.targetDate(), QString::fromLatin1(c.date)) << c.line;
    }
}

TEST_F(CGATSReferenceReaderTest, BadIT8FilesAreRefusedWithTheirMessage)
{
    const QString fixture = QStringLiteral("it8_reference.txt");
    // The cases fail at successive stages: opening the file, a descriptor that names no known
    // target, a missing #ID line, a row cut to three fields, and a set count of 0. The variant
    // files are written while this table is built, before the loop starts.
    const struct {
        QString path;
        QString error;
    } cases[] = {
        { folder.filePath(QStringLiteral("missing.txt")),
            QStringLiteral("Unable to load file: %1").arg(folder.filePath(QStringLiteral("missing.txt"))) },
        { variant(fixture, QStringLiteral("DESCRIPTOR\t\"Reflective target Q60R2, batch 7\""), "DESCRIPTOR\t\"plain\""),
            QStringLiteral("Error reading CGATS header.") },
        { variant(fixture, QStringLiteral("#ID\tX\tY\tZ\tL\tA\tB"), nullptr),
            QStringLiteral("Error reading CGATS body.") },
        { variant(fixture, QStringLiteral("2\t20.10\t18.30\t5.20\t49.86\t22.15\t41.07"), "2\t20.10\t18.30"),
            QStringLiteral("Error reading CGATS body.") },
        { variant(fixture, QStringLiteral("NUMBER_OF_SETS\t3"), "NUMBER_OF_SETS\t0"),
            QStringLiteral("CGATS file does not contain patch data.") },
    };
    for (const auto& c : cases) {
        LogFileWatch log;
        CGATSIT8CIELabFile reader;
        QList<ZVCT::Patch> patches;
        EXPECT_EQ(reader.readReference(c.path, patches), CGATSFile::ReadFailed) << c.path.toStdString();
        // Only the last error is compared, so earlier ones may precede it. If nothing was logged,
        // value() is asked for index -1 and returns an empty string, which fails the check without
        // reading out of range.
        EXPECT_EQ(log.errors().value(log.errors().size() - 1), c.error) << c.path.toStdString();
    }

    // More rows announced than the file holds, and no declared field count to stop the empty rows.
    LogFileWatch log;
    // Three edits to one text, so variant, which changes a single line, does not fit. A
    // replacement that finds nothing changes nothing, and these strings therefore have to match
    // the fixture exactly.
    QString text = fixtureText(fixture);
    // The announced count is the limit itself. The expected error repeats it beside the 3 rows
    // found, so the count was accepted and the missing rows are what fails.
    text.replace(QStringLiteral("NUMBER_OF_SETS\t3"), QStringLiteral("NUMBER_OF_SETS\t%1").arg(CGATSFile::kMaxSets));
    text.replace(QStringLiteral("NUMBER_OF_FIELDS\t7\n"), QString());
    // With the end mark gone, the reader has to notice by itself that the rows have run out.
    text.replace(QStringLiteral("END_DATA\n"), QString());
    CGATSIT8CIELabFile reader;
    QList<ZVCT::Patch> patches;
    EXPECT_EQ(reader.readReference(writeFile(folder, QStringLiteral("endless.txt"), text.toUtf8()), patches),
        CGATSFile::ReadFailed);
    EXPECT_TRUE(log.errors().contains(
        QStringLiteral("CGATS file announces %1 data rows but holds only 3.").arg(CGATSFile::kMaxSets)))
        << log.added().toStdString();
}

TEST_F(CGATSReferenceReaderTest, HCTReferenceWithMediumDateAndLocations)
{
    const QString path = QStringLiteral(VELQUOR_TEST_DATA "/hct_reference.txt");
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    ASSERT_TRUE(dynamic_cast<CGATSHCTCIELabFile*>(reader.get()));
    EXPECT_EQ(options.SelectedCGATSVersion, 6);

    QList<ZVCT::Patch> patches;
    ASSERT_EQ(reader->readReference(path, patches), CGATSFile::ReadOk);
    EXPECT_EQ(reader->targetKind(), 15);
    // Month, day and year are joined without leading zeros. The year and day stand on header lines
    // of their own.
    EXPECT_EQ(reader->targetDate(), QStringLiteral("3/15/2004"));
    ASSERT_EQ(patches.size(), 4); // PATCHES_ACTIVE, although NUMBER_OF_FIELDS says 4
    EXPECT_EQ(referenceLab(patches.at(1)), (QVector<double> { 40.22, 55.61, 33.05 })); // parts 6 to 8
    // The rows come as A1, A2, B1, B2, so index 3 is B2: letter B gives row 2 and the digit gives
    // column 2.
    const ZVCT::PatchLocation& b2 = patches.at(3).location();
    EXPECT_EQ(b2.page, 1);
    EXPECT_EQ(b2.row, 2);
    EXPECT_EQ(b2.column, 2);
    // The location code fills row and column only. Neither it nor the name in the second field of
    // the row is kept as sample id or sample name.
    EXPECT_EQ(b2.sampleId, -1);
    EXPECT_TRUE(b2.sampleName.isEmpty());

    const QString out = folder.filePath(QStringLiteral("out.txt"));
    TestChartInfo chart;
    EXPECT_FALSE(reader->write(out, chart));
    EXPECT_FALSE(reader->writeCondition(out, chart, 1));
    // Both refused writes must also leave nothing on disk, not even an empty file.
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(CGATSReferenceReaderTest, HCTMediumAndDate)
{
    // The media type has to match exactly: lower case or quotes around it give -1. For REFLECTION
    // either spelling of 4x5 gives 15. For TRANSMISSION the size decides: 4x5 gives 16, the
    // capital X gives -1, and 35mm, 135 and 6X7 all give 17.
    const struct {
        const char* type;
        const char* size;
        int kind;
    } media[] = {
        { "REFLECTION", "4X5", 15 },
        { "TRANSMISSION", "4x5", 16 },
        { "TRANSMISSION", "4X5", -1 },
        { "TRANSMISSION", "35mm", 17 },
        { "TRANSMISSION", "135", 17 },
        { "TRANSMISSION", "6X7", 17 },
        { "reflection", "4x5", -1 },
        { "\"REFLECTION\"", "4x5", -1 },
    };
    for (const auto& m : media) {
        // The text ends after the column names and declares neither fields nor strips, so the two
        // counts checked below come from the reader.
        const QString text
            = QStringLiteral("HCT\nMEDIA_TYPE\t%1\nMEDIA_SIZE\t%2\nBEGIN_DATA_FORMAT\nLAB_L\tLAB_A\tLAB_B\n")
                  .arg(QLatin1String(m.type), QLatin1String(m.size));
        CGATSHCTCIELabFile reader;
        CGATSHeaderInfo header;
        EXPECT_EQ(parse(reader, text, header), m.kind != -1) << m.type << " " << m.size;
        EXPECT_EQ(reader.targetKind(), m.kind) << m.type << " " << m.size;
        // Seven fields and one strip are set for refused media too, although the column line holds
        // just three names.
        EXPECT_EQ(header.numberOfFields, 7);
        EXPECT_EQ(header.numberOfStrips, 1);
    }

    // The year line is removed and the day is set to 0. A date with a missing or zero part becomes
    // empty as a whole, and the file is still read.
    for (const char* line : { "YEAR\t2004", "DAY\t15" }) {
        CGATSHCTCIELabFile reader;
        const QString path = variant(QStringLiteral("hct_reference.txt"), QString::fromLatin1(line),
            QByteArray(line).startsWith("DAY") ? "DAY\t0" : nullptr);
        QList<ZVCT::Patch> patches;
        ASSERT_EQ(reader.readReference(path, patches), CGATSFile::ReadOk) << line;
        EXPECT_TRUE(reader.targetDate().isEmpty()) << line;
    }
}

TEST_F(CGATSReferenceReaderTest, HCTRowsAndBadFiles)
{
    const QString fixture = QStringLiteral("hct_reference.txt");
    {
        // A first field without a row letter resets every location.
        CGATSHCTCIELabFile reader;
        QList<ZVCT::Patch> patches;
        // The changed row is the third of four. Index 0 lies before it and index 3 after it, so
        // the reset has to reach back to patches already placed and also cover those still to
        // come.
        const QString path = variant(fixture, QStringLiteral("B1\tgreen\t10.30\t20.60\t8.20\t52.48\t-48.70\t30.12"),
            "12\tgreen\t10.30\t20.60\t8.20\t52.48\t-48.70\t30.12");
        ASSERT_EQ(reader.readReference(path, patches), CGATSFile::ReadOk);
        EXPECT_EQ(patches.at(0).location().row, -1);
        EXPECT_EQ(patches.at(3).location().column, -1);
    }
    {
        // Without Lab fields the patches carry no colour, and the read succeeds.
        CGATSHCTCIELabFile reader;
        QList<ZVCT::Patch> patches;
        // The columns keep their number and order and only the last three names change, which
        // shows that Lab is found by name and not by position.
        const QString path
            = variant(fixture, QStringLiteral("SAMPLE_ID\tSAMPLE_NAME\tXYZ_X\tXYZ_Y\tXYZ_Z\tLAB_L\tLAB_A\tLAB_B"),
                "SAMPLE_ID\tSAMPLE_NAME\tXYZ_X\tXYZ_Y\tXYZ_Z\tL\tA\tB");
        ASSERT_EQ(reader.readReference(path, patches), CGATSFile::ReadOk);
        EXPECT_EQ(patches.at(0).measuredColors().size(), 0);
    }

    // The first two cases stop in the header: a media type in lower case and a missing
    // BEGIN_DATA_FORMAT. A row with six fields ends before Lab is complete and fails in the body.
    // Without PATCHES_ACTIVE the file counts as having no patches, since NUMBER_OF_FIELDS does not
    // stand in for it.
    const struct {
        QString path;
        QString error;
    } cases[] = {
        { variant(fixture, QStringLiteral("MEDIA_TYPE\tREFLECTION"), "MEDIA_TYPE\treflection"),
            QStringLiteral("Error reading CGATS header.") },
        { variant(fixture, QStringLiteral("BEGIN_DATA_FORMAT"), "BEGIN_FORMAT"),
            QStringLiteral("Error reading CGATS header.") },
        { variant(fixture, QStringLiteral("A2\tred\t20.20\t11.40\t4.10\t40.22\t55.61\t33.05"),
              "A2\tred\t20.20\t11.40\t4.10\t40.22"),
            QStringLiteral("Error reading CGATS body.") },
        { variant(fixture, QStringLiteral("PATCHES_ACTIVE\t4"), nullptr),
            QStringLiteral("CGATS file does not contain patch data.") },
    };
    for (const auto& c : cases) {
        LogFileWatch log;
        CGATSHCTCIELabFile reader;
        QList<ZVCT::Patch> patches;
        EXPECT_EQ(reader.readReference(c.path, patches), CGATSFile::ReadFailed) << c.path.toStdString();
        // The whole error list is compared, so the message has to be the only one. This is
        // stricter than the IT8 test, which looks at the last error.
        EXPECT_EQ(log.errors(), QStringList { c.error }) << c.path.toStdString();
    }

    // Lone carriage returns: the converted copy is read instead.
    QString text = fixtureText(fixture);
    // After this the text holds no line feed at all, so a reader that splits at line feeds would
    // see a single line.
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QString crPath = writeFile(folder, QStringLiteral("hct_cr.txt"), text.toUtf8());
    CGATSHCTCIELabFile reader;
    QList<ZVCT::Patch> patches;
    // The result is a code of its own and not ReadOk, so a caller that tests for ReadOk alone
    // would take this read for a failure.
    EXPECT_EQ(reader.readReference(crPath, patches), CGATSFile::ReadSingleLine);
}

TEST_F(CGATSReferenceReaderTest, HCTLocationCodes)
{
    // The row is the letter's distance from A plus 1: C gives 3 and Z gives 26. Lower case is not
    // folded, so a, 32 places after A, gives 33. The rest must be a number above 0, which rules
    // out A, A0 and Ax, and 1A fails for want of a leading letter.
    const struct {
        const char* code;
        bool ok;
        int row;
        int column;
    } cases[] = {
        { "A1", true, 1, 1 },
        { "C12", true, 3, 12 },
        { "Z3", true, 26, 3 },
        { "a1", true, 33, 1 }, // other letters give other numbers
        { "A", false, 0, 0 },
        { "1A", false, 0, 0 },
        { "A0", false, 0, 0 },
        { "Ax", false, 0, 0 },
    };
    for (const auto& c : cases) {
        CGATSHCTCIELabFile reader;
        ZVCT::PatchLocation location;
        // The 7 passed in does not turn up in the location: sampleId is still -1 afterwards.
        EXPECT_EQ(reader.parseLocationCode(7, QString::fromLatin1(c.code), location), c.ok) << c.code;
        // The location is compared only for accepted codes; what a refused one leaves in it is not
        // fixed here.
        if (c.ok) {
            EXPECT_EQ(location.page, 1) << c.code;
            EXPECT_EQ(location.row, c.row) << c.code;
            EXPECT_EQ(location.column, c.column) << c.code;
            EXPECT_EQ(location.sampleId, -1) << c.code;
        }
        // Parsing a code leaves the reader's grid maximum alone, even for row 33.
        EXPECT_EQ(reader.maxRow, 0);
    }
}

TEST_F(CGATSReferenceReaderTest, HCTFileReadIntoAChartAsksForTheCondition)
{
    // The question is set on the class, not on this reader, so it would stay in force for later
    // tests. It is cleared again once the file has been read.
    CGATSFile::setMeasurementConditionQuestion(askMeasurementConditionInDialog);
    // The answer has to be in place before readPatches, because the dialog opens inside that call
    // and blocks it until someone accepts.
    ExchangeTest::ModalAnswer answer([](QDialog* dialog) { dialog->accept(); });
    CGATSHCTCIELabFile reader;
    QList<ZVCT::Patch> patches;
    CGATSHeaderInfo header;
    ASSERT_EQ(
        reader.readPatches(QStringLiteral(VELQUOR_TEST_DATA "/hct_reference.txt"), header, patches), CGATSFile::ReadOk);
    // Shows that the dialog really opened; the condition of 0 checked below is then the result of
    // accepting it unchanged.
    EXPECT_TRUE(answer.answered());
    CGATSFile::setMeasurementConditionQuestion({});
    EXPECT_EQ(header.measurementCondition, 0);
    EXPECT_EQ(patches.size(), 4);
}

} // namespace

// A reference without a dialect date of its own is dated by its CREATED keyword, in quotes or not.
TEST_F(CGATSReferenceReaderTest, AReferenceWithoutItsOwnDateIsDatedByCreated)
{
    // The %1 takes the CREATED value of each case; the rest of the text is the same for all of
    // them.
    const QString mosaix
        = QStringLiteral("CREATED\t%1\nLGOROWLENGTH\t2\nORIGINATOR\t\"Mosaix24\"\nNUMBER_OF_FIELDS\t4\n"
                         "BEGIN_DATA_FORMAT\nSAMPLE_NAME\tLab_L\tLab_a\tLab_b\nEND_DATA_FORMAT\n"
                         "NUMBER_OF_SETS\t2\nBEGIN_DATA\nA1\t92.00\t8.00\t0.00\n"
                         "B1\t88.52\t-16.27\t-14.90\nEND_DATA\n");
    // The date is taken as written, apart from the quotes: a time of day stays in and nothing is
    // reformatted. For the case without CREATED, a marker x is filled in and its line is then cut
    // from the bytes, which leaves an empty date. The IT8 file falls back to its CREATED line only
    // because its PROD_DATE line is removed.
    const struct {
        const char* what;
        QString path;
        const char* date;
    } cases[] = {
        { "row-length reference, quoted",
            writeFile(
                folder, QStringLiteral("quoted.txt"), mosaix.arg(QStringLiteral("\"2025-03-03T10:15:00\"")).toUtf8()),
            "2025-03-03T10:15:00" },
        { "row-length reference, bare",
            writeFile(folder, QStringLiteral("bare.txt"), mosaix.arg(QStringLiteral("2025-03-03")).toUtf8()),
            "2025-03-03" },
        { "row-length reference, no CREATED",
            writeFile(folder, QStringLiteral("none.txt"),
                mosaix.arg(QStringLiteral("x")).toUtf8().replace("CREATED\tx\n", "")),
            "" },
        { "IT8 without PROD_DATE",
            variant(QStringLiteral("it8_reference.txt"), QStringLiteral("PROD_DATE\t\"2004:03\""), nullptr),
            "2004-03-15" },
    };
    for (const auto& c : cases) {
        // Adds the name of the case to any failure below, since the assertions themselves do not
        // tell which file was read.
        SCOPED_TRACE(c.what);
        CGATSOptionsInfo options;
        std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(c.path, options));
        // An assertion and not an expectation, because the next lines use the pointer.
        ASSERT_TRUE(reader);
        QList<ZVCT::Patch> patches;
        ASSERT_EQ(reader->readReference(c.path, patches), CGATSFile::ReadOk);
        EXPECT_EQ(reader->targetDate(), QString::fromLatin1(c.date));
    }
}
