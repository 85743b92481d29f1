/*
 * Drives the CGATS readers, the dialect detection and the writer factory through small text files
 * and compares return codes, logged errors and the resulting charts. Most tests take the
 * measurement fixture, change one line of it and read the result, so a failure points at that
 * line. Questions for the user travel through static hooks on CGATSFile and CxfWrapper, and
 * scripted answers stand in for the user. These hooks and the workflow type outlive a test, so the
 * fixture class and the individual tests put them back afterwards. Errors are compared as exact
 * lists in many places, which makes the wording and order of log messages part of what is tested.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

#include <memory>

#include "CGATSHCTCIELabFile.h"
#include "CGATSOptionsInfo.h"
#include "CGATSTestDialect.h"
#include "CGATSVelquorFile.h"
#include "CxfWrapper.h"
#include "ImportDeclareAndConvertDialog.h"
#include "LogFileWatch.h"
#include "ModalAnswer.h"
#include "PlusNColor.h"
#include "ScriptedDialogs.h"
#include "SelectMeasurementConditionDialog.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

namespace {

// The program's dialogs behind the CxF3 wrapper's questions, for one test.
struct InstalledDialogs {
    // Connects the real dialogs, so a test using this struct goes through their widgets instead of
    // a lambda that returns the standards directly.
    InstalledDialogs() { CxfWrapper::installDialogs(); }
    ~InstalledDialogs()
    {
        // The steps are static and would stay in force for later tests.
        // UnsettledCalibrationStandardKeepsThePatches, for one, expects the log message that no
        // declare-and-convert dialog is installed.
        CxfWrapper::setCalibrationDialogStep(nullptr);
        CxfWrapper::setGroupPickerStep(nullptr);
    }
};

// Gives each test a fresh folder, reader, chart and header, and brings the process-wide state to a
// known start. GoogleTest builds a new fixture object per test, so changes to these members do not
// carry over, whereas the static hooks and the workflow type need the explicit reset below.
class CGATSFileReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets need an application object, and several tests open real dialogs, so this
        // comes before anything else.
        ExchangeTest::ensureApplication();
        WorkflowModel::resetForTests();
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a folder that could not be created.
        ASSERT_TRUE(folder.isValid());
        // As the reading pages and the program do.
        CGATSFile::setMeasurementConditionQuestion(askMeasurementConditionInDialog);
    }
    void TearDown() override
    {
        // An empty function removes the question. The tests outside this fixture then start
        // without it, as does any later code in the same process.
        CGATSFile::setMeasurementConditionQuestion({});
        WorkflowModel::resetForTests();
    }

    // The measurement fixture with one line replaced (or removed when replacement is null).
    QString variant(const QString& name, const QString& line, const char* replacement)
    {
        // The searched text includes the line feed, so BEGIN_DATA does not match inside
        // BEGIN_DATA_FORMAT. The start of the line is not anchored, and a line that is not found
        // leaves the text unchanged without a message; callers must therefore spell the line
        // exactly as the fixture has it, tabs included.
        QString text = fixtureText(QStringLiteral("measurement.txt"));
        // A null replacement takes the line feed away too, so no blank line stays behind. A
        // replacement may itself hold line feeds and so insert several lines, as the grid test
        // does.
        const QString changed = replacement ? QString::fromLatin1(replacement) + QLatin1Char('\n') : QString();
        text.replace(line + QLatin1Char('\n'), changed);
        return writeFile(folder, name, text.toUtf8());
    }

    QTemporaryDir folder;
    // Some tests read twice with this same object, so a reader has to cope with a second file
    // after a successful or a failed read.
    CGATSTestDialect file;
    TestChartInfo chart;
    CGATSHeaderInfo header;
};

// Returns the coordinates for one measurement condition and colour space, or an empty vector if
// the patch lacks either. A missing value then shows up as a failed comparison instead of a null
// access.
QVector<double> coordinatesOf(const ZVCT::Patch& patch, int mode, ZVColorSpace space)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    // The order matters: measured is used only after measuredColor() has returned true, because
    // the || stops at the first failure.
    if (!patch.measuredColor(eIlluminationMode(mode), measured) || !measured->colorValues().colorValue(space, value))
        return {};
    return value->coordinates();
}

// Reads the unchanged fixture once and checks the header, the chart's grid and one patch in depth.
// Other tests use this file as their starting point, so a failure here usually explains failures
// further down.
TEST_F(CGATSFileReadTest, MeasurementFileBecomesTheChartsPatches)
{
    const QString path = QStringLiteral(VELQUOR_TEST_DATA "/measurement.txt");
    ASSERT_EQ(file.read(path, chart, &header), CGATSFile::ReadOk);

    EXPECT_EQ(header.instrumentKind, 1);
    EXPECT_EQ(header.calibrationStandard, 1);
    EXPECT_EQ(header.numberOfFields, 45);
    // The count computed by the dialect must agree with the one the file declares, here 45 for
    // both.
    EXPECT_EQ(file.expectedFieldCount(header), 45);
    EXPECT_EQ(chart.testChartType(), 14);
    EXPECT_EQ(chart.colorSpace(), 1);
    // The title is the file name without its extension.
    EXPECT_EQ(chart.titleString(), QStringLiteral("measurement"));
    EXPECT_EQ(chart.selectedMeasurementCondition(), 2);
    EXPECT_EQ(chart.measurementDeviceSerialNumber(), 0);
    EXPECT_EQ(chart.numberPatchRows(), 2);
    EXPECT_EQ(chart.numberPatchColumns(), 2);
    EXPECT_EQ(chart.numberPatchPages(), 1);
    // PLUS_2_COLOR is the file's first extra ink.
    EXPECT_EQ(chart.plusNColor(1).name(), QStringLiteral("Orange"));
    EXPECT_EQ(chart.plusNColor(1).number(), 1);

    ASSERT_EQ(chart.patchCount(), 4);
    const ZVCT::Patch& cyan = chart.patches().at(1);
    EXPECT_EQ(cyan.location().sampleName, QStringLiteral("A2"));
    // Rows and columns count from one while the patch list counts from zero: index 1 is A2 in row
    // 1, column 2, and index 2 is B1 in row 2.
    EXPECT_EQ(cyan.location().row, 1);
    EXPECT_EQ(cyan.location().column, 2);
    ZVCT::ColorValue* target = nullptr;
    // The pointer is filled through the argument, so the check has to be fatal; going on after a
    // failure would dereference null.
    ASSERT_TRUE(cyan.targetColor(kZVColorSpaceCMYK, target));
    EXPECT_EQ(target->coordinates(), (QVector<double> { 100, 0, 0, 0 }));
    EXPECT_EQ(coordinatesOf(cyan, 2, kZVColorSpaceLab), (QVector<double> { 55.03, -37.12, -50.07 }));
    const QVector<double> spectrum = coordinatesOf(cyan, 2, kZVColorSpaceSpectral);
    ASSERT_EQ(spectrum.size(), 36);
    // Spectral values are compared with a tolerance for floating-point rounding, unlike the Lab
    // values above, which must match exactly.
    EXPECT_NEAR(spectrum.first(), 0.30, 1e-9);
    EXPECT_NEAR(spectrum.last(), 0.285, 1e-9);
}

// Uses the entry point without a chart: the patches arrive in a plain list, and the measurement
// condition is reported through the header alone.
TEST_F(CGATSFileReadTest, PlainPatchListKeepsTheFilesOrderAndLocations)
{
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(
        file.readPatches(QStringLiteral(VELQUOR_TEST_DATA "/measurement.txt"), header, patches), CGATSFile::ReadOk);
    ASSERT_EQ(patches.size(), 4);
    EXPECT_EQ(patches.at(2).location().sampleName, QStringLiteral("B1"));
    EXPECT_EQ(patches.at(2).location().row, 2);
    EXPECT_EQ(header.measurementCondition, 2);
}

TEST_F(CGATSFileReadTest, LoneCarriageReturnsAreReadFromTheConvertedCopy)
{
    const QString path = QStringLiteral(VELQUOR_TEST_DATA "/measurement_cr.txt");
    QList<ZVCT::Patch> patches;
    // Both entry points report the line-ending problem with a code of its own rather than
    // ReadFailed, so a caller can tell that a converted copy is worth trying. The chart gets no
    // patches until the copy is read.
    EXPECT_EQ(file.read(path, chart, &header), CGATSFile::ReadSingleLine);
    EXPECT_EQ(file.readPatches(path, header, patches), CGATSFile::ReadSingleLine);
    EXPECT_EQ(chart.patchCount(), 0);

    const QString copy = CGATSFile::makeTempCopy(path);
    ASSERT_FALSE(copy.isEmpty());
    // The copy has to keep the file name, because the chart's title is taken from it, as the title
    // check below shows.
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("measurement_cr.txt"));
    EXPECT_NE(QFileInfo(copy).absolutePath(), QDir::tempPath()); // a folder of its own
    CGATSTestDialect again;
    // The header argument may be null when the caller has no use for it.
    ASSERT_EQ(again.read(copy, chart, nullptr), CGATSFile::ReadOk);
    EXPECT_EQ(chart.patchCount(), 4);
    EXPECT_EQ(chart.titleString(), QStringLiteral("measurement_cr"));
    // Removing the copy is left to the caller. It goes together with its folder, which is why that
    // folder must not be the shared temporary one.
    QDir(QFileInfo(copy).absolutePath()).removeRecursively();
}

TEST_F(CGATSFileReadTest, ConvertedCopyTurnsCarriageReturnsIntoLineFeeds)
{
    const QString path = writeFile(folder, QStringLiteral("bytes.txt"), QByteArray("a\rb\r\rc\r\nd\r"));
    const QString copy = CGATSFile::makeTempCopy(path);
    QFile converted(copy);
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    // The expected bytes equal the input split at each carriage return, with empty pieces dropped
    // and the rest joined by line feeds. The pieces are "a", "b", "c" and "\nd": the double return
    // after b gives one line feed, the return and line feed after c give two, and the return at
    // the end gives none.
    EXPECT_EQ(converted.readAll(), QByteArray("a\nb\nc\n\nd"));
    // Closed before the folder is removed, since Windows does not delete a file that is still
    // open.
    converted.close();
    QDir(QFileInfo(copy).absolutePath()).removeRecursively();

    LogFileWatch log;
    const QString missing = folder.filePath(QStringLiteral("missing.txt"));
    // An empty path is the sign of failure, and the log names the file that could not be opened.
    EXPECT_TRUE(CGATSFile::makeTempCopy(missing).isEmpty());
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Unable to open file: %1").arg(missing) });
}

TEST_F(CGATSFileReadTest, FailuresAreLoggedAndLeaveTheChartAlone)
{
    const QString oversized = folder.filePath(QStringLiteral("oversized.txt"));
    {
        // The inner block closes the file before the table below uses it.
        QFile big(oversized);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte above the limit is the smallest size that must be refused. Resizing sets the
        // length without the test having to write 64 MB.
        ASSERT_TRUE(big.resize(CGATSFile::kMaxFileSize + 1));
    }
    // Each row breaks a different stage: opening, the size check, the header, the set count, and
    // the body, either without its start or cut short. A missing NUMBER_OF_SETS has its own
    // message, apart from the general header error.
    const struct {
        QString path;
        QString error;
    } cases[] = {
        { folder.filePath(QStringLiteral("missing.txt")),
            QStringLiteral("Unable to load file: %1").arg(folder.filePath(QStringLiteral("missing.txt"))) },
        { oversized,
            QStringLiteral("The file oversized.txt is not read: it is larger than 64 MB, far beyond any chart.") },
        { variant(QStringLiteral("noformat.txt"), QStringLiteral("BEGIN_DATA_FORMAT"), "BEGIN_FORMAT"),
            QStringLiteral("Error reading CGATS header.") },
        { variant(QStringLiteral("nosets.txt"), QStringLiteral("NUMBER_OF_SETS\t4"), nullptr),
            QStringLiteral("CGATS file does not contain patch data.") },
        { variant(QStringLiteral("nodata.txt"), QStringLiteral("BEGIN_DATA"), "DATA"),
            QStringLiteral("Error reading CGATS body.") },
        { QStringLiteral(VELQUOR_TEST_DATA "/truncated.txt"), QStringLiteral("Error reading CGATS body.") },
    };
    for (const auto& c : cases) {
        LogFileWatch log;
        CGATSTestDialect reader;
        TestChartInfo untouched;
        // A title set beforehand shows that a failed read does not overwrite the chart; an empty
        // one could not tell "untouched" from "cleared".
        untouched.setTitleString(QStringLiteral("kept"));
        EXPECT_EQ(reader.read(c.path, untouched, nullptr), CGATSFile::ReadFailed) << c.path.toStdString();
        EXPECT_EQ(log.errors(), QStringList { c.error }) << c.path.toStdString();
        EXPECT_EQ(untouched.titleString(), QStringLiteral("kept"));
        // -1 is the type of a chart that no read has filled in.
        EXPECT_EQ(untouched.testChartType(), -1);
        EXPECT_EQ(untouched.patchCount(), 0);
    }
}

TEST_F(CGATSFileReadTest, ImpossibleCountsAreRefusedByKeywordAndValue)
{
    const QString sets = QStringLiteral("NUMBER_OF_SETS\t4");
    const QString fields = QStringLiteral("NUMBER_OF_FIELDS\t45");
    // The lower bounds differ: zero sets is an acceptable count, but a data format needs at least
    // one field.
    const QString setsRange = QStringLiteral("; a whole number from 0 to %1 is expected.").arg(CGATSFile::kMaxSets);
    const QString fieldsRange = QStringLiteral("; a whole number from 1 to %1 is expected.").arg(CGATSFile::kMaxFields);
    // Sixty digits exceed what the message quotes: the log shows the first 40 followed by three
    // dots, so a damaged file cannot flood it.
    const std::string longValue(60, '9');
    const struct {
        // Refers to sets or fields above instead of copying them; both live until the end of the
        // test, longer than the table.
        const QString& line;
        std::string replacement;
        QString error;
    } cases[] = {
        { sets, "NUMBER_OF_SETS\t-5", QStringLiteral("CGATS keyword NUMBER_OF_SETS has the value \"-5\"") + setsRange },
        { sets, "NUMBER_OF_SETS\tfour",
            QStringLiteral("CGATS keyword NUMBER_OF_SETS has the value \"four\"") + setsRange },
        { sets, "NUMBER_OF_SETS 4.0",
            QStringLiteral("CGATS keyword NUMBER_OF_SETS has the value \"4.0\"") + setsRange },
        { sets, "NUMBER_OF_SETS\t2000000000",
            QStringLiteral("CGATS keyword NUMBER_OF_SETS has the value \"2000000000\"") + setsRange },
        { sets, "NUMBER_OF_SETS\t" + longValue,
            QStringLiteral("CGATS keyword NUMBER_OF_SETS has the value \"%1...\"").arg(QString(40, QLatin1Char('9')))
                + setsRange },
        { fields, "NUMBER_OF_FIELDS\t0",
            QStringLiteral("CGATS keyword NUMBER_OF_FIELDS has the value \"0\"") + fieldsRange },
        { fields, "NUMBER_OF_FIELDS\t-45",
            QStringLiteral("CGATS keyword NUMBER_OF_FIELDS has the value \"-45\"") + fieldsRange },
        { fields, "NUMBER_OF_FIELDS\t2147483648",
            QStringLiteral("CGATS keyword NUMBER_OF_FIELDS has the value \"2147483648\"") + fieldsRange },
    };
    for (const auto& c : cases) {
        // Adds the replaced line to any failure message, as the rows share one file name and would
        // otherwise look alike.
        SCOPED_TRACE(c.replacement);
        LogFileWatch log;
        CGATSTestDialect reader;
        TestChartInfo untouched;
        const QString path = variant(QStringLiteral("counts.txt"), c.line, c.replacement.c_str());
        EXPECT_EQ(reader.read(path, untouched, nullptr), CGATSFile::ReadFailed);
        // The specific message comes first and the general header error second. The row with
        // 2147483648, one more than a signed 32-bit integer holds, must give the same pair and not
        // wrap to a negative or small count.
        EXPECT_EQ(log.errors(), (QStringList { c.error, QStringLiteral("Error reading CGATS header.") }));
        EXPECT_EQ(untouched.patchCount(), 0);
    }

    // The reference readers take the count of their own keyword.
    LogFileWatch log;
    // This dialect counts its patches under PATCHES_ACTIVE. The message has to name that keyword,
    // while the permitted range is the one used for NUMBER_OF_SETS.
    CGATSHCTCIELabFile hct;
    QList<ZVCT::Patch> patches;
    const QString hctPath = writeFile(folder, QStringLiteral("hct.txt"),
        fixtureText(QStringLiteral("hct_reference.txt"))
            .replace(QStringLiteral("PATCHES_ACTIVE\t4"), QStringLiteral("PATCHES_ACTIVE\t-1"))
            .toUtf8());
    EXPECT_EQ(hct.readReference(hctPath, patches), CGATSFile::ReadFailed);
    EXPECT_EQ(log.errors(),
        (QStringList { QStringLiteral("CGATS keyword PATCHES_ACTIVE has the value \"-1\"") + setsRange,
            QStringLiteral("Error reading CGATS header.") }));
}

TEST_F(CGATSFileReadTest, AFieldCountThatDisagreesWithTheDataFormatIsNamed)
{
    // The data format below names four fields: SAMPLE_ID and the three Lab columns. Both 5 and
    // 40000 get the message about the disagreement and not the one about the permitted range, so
    // the comparison has to cope with large counts too.
    const struct {
        const char* numberOfFields;
        QString error;
    } cases[] = {
        { "NUMBER_OF_FIELDS\t5\n",
            QStringLiteral("CGATS keyword NUMBER_OF_FIELDS gives 5 fields; the data format names 4.") },
        { "NUMBER_OF_FIELDS\t40000\n",
            QStringLiteral("CGATS keyword NUMBER_OF_FIELDS gives 40000 fields; the data format names 4.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numberOfFields);
        // The row's text brings its own line feed, so the placeholder stands directly before
        // BEGIN_DATA_FORMAT.
        const QString text = QStringLiteral("CGATS.17\nMEASUREMENT_SOURCE\t\"Filter=no\"\n%1BEGIN_DATA_FORMAT\n"
                                            "SAMPLE_ID\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t1\n"
                                            "BEGIN_DATA\n1\t50\t0\t0\nEND_DATA\n")
                                 .arg(QString::fromLatin1(c.numberOfFields));
        LogFileWatch log;
        CGATSVelquorSpectralFile reader;
        QList<ZVCT::Patch> patches;
        EXPECT_EQ(reader.readPatches(writeFile(folder, QStringLiteral("fields.txt"), text.toUtf8()), header, patches),
            CGATSFile::ReadFailed);
        EXPECT_EQ(log.errors(), QStringList { c.error });
        // The data line itself is well formed, yet no patch may be handed out once the counts
        // disagree.
        EXPECT_TRUE(patches.isEmpty());
    }
}

TEST_F(CGATSFileReadTest, PatchCountOutsideTheChartReadersGrid)
{
    // Adds layout keywords after the field count: 2 strips of 3 rows and 3 columns describe 18
    // places, while the file still holds 4 patches.
    const QString path = variant(QStringLiteral("grid.txt"), QStringLiteral("NUMBER_OF_FIELDS\t45"),
        "NUMBER_OF_FIELDS\t45\nNumberOfStrips 2\nSheetra_INFO NumberOfRows=3 NumberOfColumns=3");
    LogFileWatch log;
    // The mismatch has its own return code, and the chart is not left untouched here: its page
    // count has already changed although it receives no patches.
    EXPECT_EQ(file.read(path, chart, &header), CGATSFile::ReadGridMismatch);
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("error in paginate() or rotate()") });
    EXPECT_EQ(chart.numberPatchPages(), 2); // the counts come before the check
    EXPECT_EQ(chart.patchCount(), 0);
}

TEST_F(CGATSFileReadTest, MeasuredDataWithoutConditionAsksForItOnce)
{
    // With this line gone the file still has measured values, but nothing says which condition
    // they belong to.
    const QString path = variant(QStringLiteral("nocondition.txt"),
        QStringLiteral("MEASUREMENT_SOURCE\t\"Illumination=D50 ObserverAngle=2 WhiteBase=Abs Filter=UVcut\""), nullptr);
    int shown = 0;
    ExchangeTest::ModalAnswer answer([&](QDialog* dialog) {
        ++shown;
        // The button is looked up by its object name, so renaming it in the dialog makes
        // findChild() return null here.
        dialog->findChild<QRadioButton*>(QStringLiteral("_M1Button"))->setChecked(true);
        dialog->accept();
    });
    ASSERT_EQ(file.read(path, chart, &header), CGATSFile::ReadOk);
    // The file has four patches, but the question is asked once for the whole file.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(header.measurementCondition, 1);
    EXPECT_EQ(chart.selectedMeasurementCondition(), 1);
    // The values must be stored under the chosen condition 1; coordinatesOf() would return an
    // empty vector if they were filed elsewhere.
    EXPECT_EQ(coordinatesOf(chart.patches().at(0), 1, kZVColorSpaceLab).size(), 3);
}

TEST_F(CGATSFileReadTest, MeasuredDataWithoutConditionAndNoQuestionIsNotRead)
{
    const QString path = variant(QStringLiteral("nocondition.txt"),
        QStringLiteral("MEASUREMENT_SOURCE\t\"Illumination=D50 ObserverAngle=2 WhiteBase=Abs Filter=UVcut\""), nullptr);
    // Takes away the question that SetUp installed, so the reader has nobody to ask.
    CGATSFile::setMeasurementConditionQuestion({});
    // Would accept a dialog if one appeared; answered() below proves that none did.
    ExchangeTest::ModalAnswer answer([](QDialog* dialog) { dialog->accept(); });
    LogFileWatch log;
    QList<ZVCT::Patch> patches;
    EXPECT_EQ(file.read(path, chart, &header), CGATSFile::ReadConditionUnknown);
    EXPECT_EQ(file.readPatches(path, header, patches), CGATSFile::ReadConditionUnknown);
    EXPECT_FALSE(answer.answered());
    EXPECT_EQ(chart.patchCount(), 0);
    EXPECT_TRUE(patches.isEmpty());
    // Looks for the text instead of comparing the whole list, because two reads have logged by
    // now.
    EXPECT_TRUE(log.contains(QStringLiteral("measurement condition of the data is unknown")));
}

TEST_F(CGATSFileReadTest, DeviceValuesAloneAreNotAskedAbout)
{
    // The format names device values and no measured ones, so neither the condition nor the
    // calibration standard has a meaning for this file.
    const QString path = writeFile(folder, QStringLiteral("device.txt"),
        "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\nEND_DATA_FORMAT\n"
        "NUMBER_OF_SETS\t2\nBEGIN_DATA\n1\tA1\t0\t0\t0\t0\n2\tA2\t10\t20\t30\t40\nEND_DATA\n");
    ExchangeTest::ModalAnswer answer([](QDialog* dialog) { dialog->accept(); });
    ASSERT_EQ(file.read(path, chart, &header), CGATSFile::ReadOk);
    EXPECT_FALSE(answer.answered());
    EXPECT_EQ(chart.patchCount(), 2);
    // -1 stands for no condition, since 0 is a valid one.
    EXPECT_EQ(chart.selectedMeasurementCondition(), -1);
    EXPECT_EQ(header.calibrationStandard, 0); // no measurements: nothing to settle
}

TEST_F(CGATSFileReadTest, UnsettledCalibrationStandardKeepsThePatches)
{
    const QString path = variant(QStringLiteral("nostandard.txt"), QStringLiteral("DEVCALSTD\t\"ZVGA\""), nullptr);
    LogFileWatch log;
    // No dialog step is installed in this test, so the reader cannot settle the missing standard.
    // It stops between two stages: the chart type is set, but the title and patches are not.
    EXPECT_EQ(file.read(path, chart, &header), CGATSFile::ReadCalibrationUnsettled);
    EXPECT_EQ(chart.patchCount(), 0);
    EXPECT_TRUE(chart.titleString().isEmpty());
    EXPECT_EQ(chart.testChartType(), 14); // the type and grid come first
    EXPECT_EQ(log.errors(),
        QStringList { QStringLiteral("CxfWrapper::askCalibrationStandard(): no declare-and-convert dialog is "
                                     "installed (declared 0, wanted 1).") });
}

TEST_F(CGATSFileReadTest, UnsettledSpectraAskTheInstalledDialog)
{
    WorkflowModel::setCurrentWorkflowType(6, -1);
    const QString path = variant(QStringLiteral("asked.txt"), QStringLiteral("DEVCALSTD\t\"ZVGA\""), nullptr);
    bool convertMode = false;
    bool accept = true;
    // The lambda holds references to convertMode and accept, so changing accept later alters the
    // answer of the second read without installing a new step.
    CxfWrapper::setCalibrationDialogStep(
        [&](const CxfWrapper::CalibrationDialogRequest& request, int& declared, int& converted) {
            // A file with spectra can be converted, so the request must not be in declare mode.
            convertMode = !request.declareMode;
            declared = 2;
            converted = 1;
            return accept;
        });
    ASSERT_EQ(file.read(path, chart, &header), CGATSFile::ReadOk);
    EXPECT_TRUE(convertMode);
    // The chart takes the converted standard 1, not the declared 2.
    EXPECT_EQ(chart.calibrationStandard(), 1);
    TestChartInfo other;
    // The same file with a refused dialog has to end as unsettled, even though the step still
    // fills in both standards.
    accept = false;
    EXPECT_EQ(file.read(path, other, &header), CGATSFile::ReadCalibrationUnsettled);
    // Has to go before the locals it refers to go out of scope.
    CxfWrapper::setCalibrationDialogStep(nullptr);
}

TEST_F(CGATSFileReadTest, ACancelledDialogLeavesTheCalibrationUnsettled)
{
    const QString path = variant(QStringLiteral("cancelled.txt"), QStringLiteral("DEVCALSTD\t\"ZVGA\""), nullptr);
    InstalledDialogs dialogs;
    // Ends the real dialog as a cancelled one; the reader must treat this like a question that
    // nobody answered.
    ScriptedDialogs cancel([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(file.read(path, chart, &header), CGATSFile::ReadCalibrationUnsettled);
    EXPECT_EQ(cancel.runs, 1);
    EXPECT_EQ(chart.patchCount(), 0);
}

TEST_F(CGATSFileReadTest, ForeignStandardOfSpectraIsConvertedAsChosen)
{
    WorkflowModel::setCurrentWorkflowType(6, -1);
    InstalledDialogs dialogs;
    const QString path
        = variant(QStringLiteral("kvdi.txt"), QStringLiteral("DEVCALSTD\t\"ZVGA\""), "DEVCALSTD\t\"KVDI\"");
    QStringList declared;
    QString recommended;
    QString title;
    bool importShown = false;
    ScriptedDialogs accept([&](QDialog& shown) {
        // The cast is unchecked and relies on this dialog being the one the reader opens for a
        // foreign standard.
        auto& dialog = static_cast<ImportDeclareAndConvertDialog&>(shown);
        // Collects the offered entries so that the test can prove the list holds the file's own
        // standard and nothing else.
        for (int i = 0; i < dialog.declareBox()->count(); ++i)
            declared << dialog.declareBox()->itemText(i);
        recommended = dialog.importBox()->currentText();
        title = dialog.windowTitle();
        // isHidden() reports whether the widget itself was hidden, whereas isVisible() would also
        // depend on its window being on screen.
        importShown = !dialog.importBox()->isHidden();
        // Without an override cursor Qt returns null; BitmapCursor then serves as a value that
        // cannot equal the expected arrow.
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BitmapCursor,
            Qt::ArrowCursor);
        EXPECT_TRUE(dialog.promptLabel()->text().contains(QStringLiteral("uses a different standard")));
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(file.read(path, chart, &header), CGATSFile::ReadOk);
    EXPECT_EQ(accept.runs, 1);
    EXPECT_EQ(declared, QStringList { QStringLiteral("KVDI - Korvath") });
    EXPECT_EQ(recommended, QStringLiteral("ZVGA (recommended)"));
    EXPECT_EQ(title, QStringLiteral("Import and Convert Measurements"));
    EXPECT_TRUE(importShown);
    EXPECT_EQ(header.calibrationStandard, 1);
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    // The header alone would not prove a conversion. The last patch's spectrum must carry the new
    // standard too, so the change has to reach the data itself.
    ASSERT_TRUE(chart.patches().at(3).measuredColor(eIlluminationM2, measured));
    ASSERT_TRUE(measured->colorValues().colorValue(kZVColorSpaceSpectral, value));
    ASSERT_TRUE(value->toSpectral(spectral));
    EXPECT_EQ(spectral->calibrationStandard(), eCalibrationStandardZVGA);
}

TEST_F(CGATSFileReadTest, DataWithoutSpectraOrStandardIsDeclared)
{
    WorkflowModel::setCurrentWorkflowType(6, -1);
    InstalledDialogs dialogs;
    // Has a condition but neither spectra nor a DEVCALSTD line, so the standard can be declared
    // but the values cannot be converted.
    const QString path = writeFile(folder, QStringLiteral("lab.txt"),
        "CGATS.17\nMEASUREMENT_SOURCE\t\"Illumination=D50 ObserverAngle=2 WhiteBase=Abs Filter=UVcut\"\n"
        "BEGIN_DATA_FORMAT\nSAMPLE_ID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tLAB_L\tLAB_A\tLAB_B\n"
        "END_DATA_FORMAT\nNUMBER_OF_SETS\t2\nBEGIN_DATA\n1\tA1\t0\t0\t0\t0\t95\t0\t-2\n2\tA2\t10\t20\t30\t40\t50\t"
        "10\t20\nEND_DATA\n");
    bool declareMode = false;
    ScriptedDialogs chooseNist([&](QDialog& shown) {
        auto& dialog = static_cast<ImportDeclareAndConvertDialog&>(shown);
        declareMode = dialog.importBox()->isHidden()
            && dialog.windowTitle() == QStringLiteral("Declare and Convert Measurements");
        EXPECT_TRUE(dialog.promptLabel()->text().contains(QStringLiteral("spectral data is not available")));
        // The text must equal the entry exactly; findText() returns -1 otherwise, which would
        // leave the box without a selection.
        dialog.declareBox()->setCurrentIndex(dialog.declareBox()->findText(QStringLiteral("NIST - NIST")));
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(file.read(path, chart, &header), CGATSFile::ReadOk);
    EXPECT_EQ(chooseNist.runs, 1);
    EXPECT_TRUE(declareMode);
    // The declared standard ends up in the header as it was chosen, because without spectra there
    // is nothing to convert to another one.
    EXPECT_EQ(header.calibrationStandard, 4);
}

TEST_F(CGATSFileReadTest, DisplayWorkflowsTakeNoReflectiveStandard)
{
    // Set before reading, since the workflow type decides which standard the reader aims for: the
    // same file ends with 1 under type 6 and with 6 here.
    WorkflowModel::setCurrentWorkflowType(10, -1);
    const QString path
        = variant(QStringLiteral("kvdi.txt"), QStringLiteral("DEVCALSTD\t\"ZVGA\""), "DEVCALSTD\t\"KVDI\"");
    // No dialog step is installed, so success also shows that this workflow settles the standard
    // without asking.
    ASSERT_EQ(file.read(path, chart, &header), CGATSFile::ReadOk);
    EXPECT_EQ(header.calibrationStandard, 6);
    EXPECT_EQ(chart.calibrationStandard(), 6) << "the chart takes the settled standard";
    EXPECT_EQ(chart.defaultCalibrationStandard(), 6);
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    ASSERT_TRUE(chart.patches().at(3).measuredColor(eIlluminationM2, measured));
    ASSERT_TRUE(measured->colorValues().colorValue(kZVColorSpaceSpectral, value));
    ASSERT_TRUE(value->toSpectral(spectral));
    EXPECT_EQ(spectral->calibrationStandard(), eCalibrationStandardKVDI); // declared, not converted
}

// Calls the decision directly with hand-made patches. Both standards are passed as variables
// because the call may rewrite the target, so they are set again before a case that depends on
// them.
TEST_F(CGATSFileReadTest, CalibrationStandardDecisionsWithoutDialog)
{
    // Builds a new patch on each call. The count of 36 in the range matches the number of values
    // in the vector.
    auto spectralPatch = [] {
        ZVCT::Patch patch;
        patch.addMeasuredColor(eIlluminationM0,
            new ZVCT::SpectralColorValue(
                QVector<double>(36, 0.5), ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardUnknown));
        return patch;
    };
    auto labPatch = [] {
        ZVCT::Patch patch;
        patch.addMeasuredColor(
            eIlluminationM0, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        return patch;
    };

    QList<ZVCT::Patch> none;
    int declared = 2;
    int target = 1;
    // An empty list cannot be settled when the declared and wanted standards differ.
    EXPECT_FALSE(CGATSFile::applyCalibrationStandard(declared, target, none));

    QList<ZVCT::Patch> labOnly { labPatch() };
    EXPECT_TRUE(CGATSFile::applyCalibrationStandard(declared, target, labOnly));
    // The target changes from 1 to the declared 2, which tells the caller that no conversion took
    // place.
    EXPECT_EQ(target, 2); // without spectra the data keeps its standard

    declared = 3;
    target = 3;
    QList<ZVCT::Patch> mixed { spectralPatch(), labPatch() };
    // Equal standards succeed at once, even though one patch has no spectrum.
    EXPECT_TRUE(CGATSFile::applyCalibrationStandard(declared, target, mixed)); // nothing to settle

    WorkflowModel::setCurrentWorkflowType(1, -1);
    declared = 2;
    target = 1;
    // A single patch without a spectrum is enough to fail a mixed list, although a list with no
    // spectra at all succeeded above.
    EXPECT_FALSE(CGATSFile::applyCalibrationStandard(declared, target, mixed)); // the second lacks a spectrum
    // The target is rewritten even though the call fails, so a caller must not expect its old
    // value after false.
    EXPECT_EQ(target, 6);
}

TEST(CGATSFileDetectionTest, DialectOfTheHeader)
{
    // The scan ends at the start of the data or its format: LGOROWLENGTH after BEGIN_DATA_FORMAT
    // is ignored and gives 0, while the same keyword before it gives 3. Keywords such as
    // begin_data and names such as is12642 are found in lower case too. Text that ends without a
    // known mark or a data section gives -1.
    const struct {
        const char* text;
        int version;
    } cases[] = {
        { "BEGIN_DATA_FORMAT\nLGOROWLENGTH 6\n", 0 },
        { "CGATS.17\nbegin_data\n", 0 },
        { "CGATS.17\nLGOROWLENGTH 6\nBEGIN_DATA_FORMAT\n", 3 },
        { "ORIGINATOR \"Logo tools\"\n", 3 },
        { "DESCRIPTOR \"is12642 chart\"\n", 3 },
        { "CGATS.17\nDESCRIPTOR \"it8.7/2 target\"\n", 5 },
        { "ORIGINATOR x\nHCT reference\n", 6 },
        { "hct reference\n", -1 },
        { "", -1 },
    };
    for (const auto& c : cases) {
        QByteArray bytes(c.text);
        // The buffer works on the array without copying it, so bytes is declared first and
        // outlives it.
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        EXPECT_EQ(CGATSFile::detectFileVersion(buffer), c.version) << c.text;
    }
}

TEST(CGATSFileFactoryTest, VersionsAndFileChecks)
{
    QTemporaryDir folder;
    CGATSOptionsInfo options;
    {
        // The blocks keep the two watches apart, so each list holds just the error of its own
        // call.
        LogFileWatch log;
        options.SelectedCGATSVersion = 9;
        EXPECT_EQ(CGATSFile::createForVersion(options), nullptr);
        EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Unknown CGATS version 9.") });
    }
    {
        LogFileWatch log;
        // A valid value set beforehand shows that a file that cannot be opened leaves the caller's
        // options as they were.
        options.SelectedCGATSVersion = 4;
        const QString missing = folder.filePath(QStringLiteral("missing.txt"));
        EXPECT_EQ(CGATSFile::createFromFile(missing, options), nullptr);
        EXPECT_EQ(options.SelectedCGATSVersion, 4);
        EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Error opening file: %1").arg(missing) });
    }
    // An empty file is unrecognised and read as the custom dialect.
    delete CGATSFile::createFromFile(writeFile(folder, QStringLiteral("empty.txt"), QByteArray()), options);
    // The detected dialect is reported back through the options. Detection gives -1 for empty
    // text, and the factory turns that into 2 before it creates the reader.
    EXPECT_EQ(options.SelectedCGATSVersion, 2);
}

TEST(CGATSFileFactoryTest, ExportFileOfTheMeasurementCondition)
{
    QTemporaryDir folder;
    CGATSOptionsInfo options;
    // conditionSuffix() has no entry for 5, so this part runs with a condition that adds no suffix
    // from that table.
    options.SelectedMeasurementCondition = 5;
    std::unique_ptr<CGATSFile> writer(
        CGATSFile::createForWriting(folder.filePath(QStringLiteral("chart.csv")), options));
    // Only the writer's final rename makes the export: an export that fails later leaves no empty file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    TestChartInfo empty;
    ASSERT_NE(writer, nullptr);
    // The chart has no patches, so the export fails. The listing after it includes hidden entries,
    // so a leftover temporary file would be noticed as well.
    EXPECT_FALSE(writer->writeCondition(folder.filePath(QStringLiteral("chart.csv")), empty, 5));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    options.SelectedMeasurementCondition = 1;
    // The suffix for condition 1 is _M1, so an export to "chart" concerns chart_M1.txt. Creating
    // the writer tests whether the file can be written, and that test must not empty or replace an
    // existing export.
    const QString earlier = writeFile(folder, QStringLiteral("chart_M1.txt"), QByteArray("earlier export\n"));
    writer.reset(CGATSFile::createForWriting(folder.filePath(QStringLiteral("chart")), options));
    EXPECT_NE(writer, nullptr);
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier export\n")); // the writer replaces it, not the check
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("chart_M1.txt") });

    LogFileWatch log;
    // The parent folder does not exist. The factory has to notice this when the writer is created
    // and not create the folder, and the log names the path as the caller gave it.
    const QString unwritable = folder.filePath(QStringLiteral("no-such-folder/chart.txt"));
    EXPECT_EQ(CGATSFile::createForWriting(unwritable, options), nullptr);
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Error opening file for writing: %1").arg(unwritable) });

    // Compares the whole map, so adding a condition or changing a suffix, and with it the names of
    // exported files, has to be done here as well.
    EXPECT_EQ(conditionSuffix(),
        (QMap<int, QString> {
            { 0, QStringLiteral("_M0") }, { 1, QStringLiteral("_M1") }, { 2, QStringLiteral("_M2") } }));
}

} // namespace
