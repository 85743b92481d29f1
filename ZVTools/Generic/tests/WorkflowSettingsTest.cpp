/*
 * Checks the workflow settings kept in an INI file in the application support folder. A typical
 * test writes the file first, calls WorkflowSettings::instance() to load it and fill in missing
 * defaults, and then compares getters with expected values. Where the stored form matters, the
 * test drops the singletons with resetSettingsState() and reads the entries from disk. After such
 * a reset the instance has to be fetched again. The later tests cover parsing of lists, numbers
 * and switches, a marker file in the working directory, and edits made to the file while the
 * settings are in use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "SettingsTestSupport.h"

using namespace SettingsTesting;

namespace {

using WorkflowSettingsTest = SettingsTest;

// Relative to the support folder; supportFile() turns it into a full path.
const char* const kWorkflowFile = "ZVq5G2WorkflowSettings.ini";

TEST_F(WorkflowSettingsTest, FirstRunWritesExactlyTheWrittenDefaults)
{
    WorkflowSettings* settings = WorkflowSettings::instance();

    // These entries are compared as a complete set, so a new written default has to be added here.
    // "LastProfileOptmizationTestChart" is the stored spelling of the key and differs from its
    // measurements partner; changing it would lose charts already saved.
    const QMap<QString, QString> expected {
        { "LastProfileCreationTestChart", "Default" },
        { "LastProfileCreationMeasurements", "Default" },
        { "LastUsedProfileConfiguration", "Default" },
        { "LastProfileOptmizationTestChart", "Default" },
        { "LastProfileOptimizationMeasurements", "Default" },
        { "LastOBCTestChart", "Default" },
        { "LastOBCMeasurements", "Default" },
        { "LastLinearizationTestChart", "Default" },
        { "LastLinearizationMeasurements", "Default" },
        { "ProjectorWhitePointLightness", "60" },
        { "ProjectorAlignmentMaxDeltaE", "3" },
        { "UseEasyMode", "true" },
        { "NeedToClearCalibration", "true" },
        { "MeasurementTolerance", "1.5" },
        { "MeasurementRGBTolerance", "0.6" },
    };
    EXPECT_EQ(iniEntries(supportFile(kWorkflowFile)), expected);

    // Keys nobody wrote read as their own defaults.
    EXPECT_EQ(settings->hotFolders(), QStringList("None"));
    EXPECT_EQ(settings->lastHotFolderSelected(), "None");
    EXPECT_EQ(settings->lastPresetSelected(), "Custom");
    EXPECT_TRUE(settings->checkUpdatesAtStartup());
    EXPECT_TRUE(settings->saveToUserFolder());
    EXPECT_TRUE(settings->performCalibration());
    EXPECT_EQ(settings->calibrationPreset(), 1);
    EXPECT_EQ(settings->lastLuminanceValue(), -1);
    EXPECT_EQ(settings->measurementFilesFilter(), "Measurement Files (*.mxf)");
    EXPECT_TRUE(settings->appSettingsNode());
    EXPECT_FALSE(settings->hasDefaultDisplayDeviceName());
    // The default was written as text and comes back as a number.
    EXPECT_EQ(settings->projectorWhitePointLightness(), 60);
}

TEST_F(WorkflowSettingsTest, KeysAlreadyPresentAreNeverOverwritten)
{
    // The file holds some of the defaults with other values, plus a key the settings do not know,
    // which must survive as well.
    writeFile(supportFile(kWorkflowFile),
        "[General]\nUseEasyMode=false\nNeedToClearCalibration=false\nMeasurementTolerance=2.25\n"
        "LastOBCTestChart=/charts/obc.txf\nSomethingElse=kept\n");
    WorkflowSettings* settings = WorkflowSettings::instance();
    EXPECT_FALSE(settings->useEasyMode());
    EXPECT_FALSE(settings->needToClearCalibration());
    EXPECT_DOUBLE_EQ(settings->measurementTolerance(), 2.25);
    // Kind 8 reads the OBC chart, so this goes through the same mapping as the table in the next
    // test.
    EXPECT_EQ(settings->lastTestChart(8), "/charts/obc.txf");

    const QMap<QString, QString> entries = iniEntries(supportFile(kWorkflowFile));
    EXPECT_EQ(entries.value("UseEasyMode"), "false");
    EXPECT_EQ(entries.value("MeasurementTolerance"), "2.25");
    EXPECT_EQ(entries.value("SomethingElse"), "kept");
    EXPECT_EQ(entries.value("LastLinearizationTestChart"), "Default") << "missing defaults are still added";
}

TEST_F(WorkflowSettingsTest, LastFilesFollowTheWorkflowKind)
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    struct Case {
        int kind;
        const char* chartKey;
        const char* measurementsKey;
    };
    // Each kind has its own pair of keys. The values written below contain the kind number, so a
    // mix-up between two kinds shows in the comparison.
    const Case cases[] = {
        { 6, "LastProfileCreationTestChart", "LastProfileCreationMeasurements" },
        { 7, "LastProfileOptmizationTestChart", "LastProfileOptimizationMeasurements" },
        { 8, "LastOBCTestChart", "LastOBCMeasurements" },
        { 9, "LastLinearizationTestChart", "LastLinearizationMeasurements" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString chart = QStringLiteral("/charts/%1.txf").arg(c.kind);
        const QString measurements = QStringLiteral("/measurements/%1.mxf").arg(c.kind);
        settings->setLastTestChart(c.kind, chart);
        settings->setLastMeasurements(c.kind, measurements);
        EXPECT_EQ(settings->lastTestChart(c.kind), chart);
        EXPECT_EQ(settings->lastMeasurements(c.kind), measurements);
    }
    // Only memory is cleared; the file must stay, as the entries are now read from it.
    resetSettingsState();
    const QMap<QString, QString> entries = iniEntries(supportFile(kWorkflowFile));
    for (const Case& c : cases) {
        EXPECT_EQ(entries.value(c.chartKey), QStringLiteral("/charts/%1.txf").arg(c.kind));
        EXPECT_EQ(entries.value(c.measurementsKey), QStringLiteral("/measurements/%1.mxf").arg(c.kind));
    }

    // The reset dropped the old singleton, so the earlier pointer must not be used any more.
    settings = WorkflowSettings::instance();
    // Reading and writing treat an unknown kind differently. Reading 13 gives "Default" or an
    // empty text, although kind 6 has values at this point. Writing with 13 or 0 stores under the
    // keys of kind 6, as the last two checks show.
    EXPECT_EQ(settings->lastTestChart(13), "Default");
    EXPECT_EQ(settings->lastMeasurements(13), "");
    settings->setLastTestChart(13, "/charts/other.txf");
    settings->setLastMeasurements(0, "/measurements/other.mxf");
    EXPECT_EQ(settings->lastTestChart(6), "/charts/other.txf");
    EXPECT_EQ(settings->lastMeasurements(6), "/measurements/other.mxf");
}

TEST_F(WorkflowSettingsTest, OptimizationWithoutMeasurementsMeasuresItsChart)
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setLastTestChart(7, "/charts/optimize.txf");
    // No measurements were chosen yet, so kind 7 answers with its chart. A measurements file set
    // afterwards takes precedence over it.
    EXPECT_EQ(settings->lastMeasurements(7), "/charts/optimize.txf");
    settings->setLastMeasurements(7, "/measurements/optimize.mxf");
    EXPECT_EQ(settings->lastMeasurements(7), "/measurements/optimize.mxf");
}

TEST_F(WorkflowSettingsTest, NameListsDropEmptyEntriesExceptThePaperNames)
{
    // QSettings reads a comma as a list separator, so "A, , B, " has four parts, two of them
    // empty. Printer names keep A and B, while paper names keep all four, so positions in that
    // list stay as stored. @Invalid() is how QSettings writes a value without content, and it must
    // read as an empty list, just like the missing brand names.
    writeFile(supportFile(kWorkflowFile),
        "[General]\nPrinterNames=A, , B, \nPaperNames=A, , B, \nCompanyNames=, Zed\nJobIDNames=Solo\n"
        "SubstrateNames=@Invalid()\n");
    WorkflowSettings* settings = WorkflowSettings::instance();
    EXPECT_EQ(settings->printerNames(), QStringList({ "A", "B" }));
    EXPECT_EQ(settings->paperNames(), QStringList({ "A", "", "B", "" }));
    EXPECT_EQ(settings->companyNames(), QStringList({ "Zed" }));
    // A value without a comma is stored as plain text and still has to come back as a list of one.
    EXPECT_EQ(settings->jobIDNames(), QStringList({ "Solo" }));
    EXPECT_EQ(settings->substrateNames(), QStringList());
    EXPECT_EQ(settings->brandNames(), QStringList());
}

TEST_F(WorkflowSettingsTest, SettersWriteTheFormsTheReadersExpect)
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setSaveToSystemFolder(true);
    settings->setFastModeOn(true);
    settings->setCalibrationPreset(4);
    settings->setLastRGBPrimaryXY(0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
    settings->setLastRGBPrimaryUV(0.4507, 0.5229, 0.125, 0.5625, 0.1754, 0.1579);
    settings->setHotFolders({ "/hot/one", "/hot/two" });
    // Drops the singleton so that the check sees the text on disk and not values held in memory.
    resetSettingsState();

    const QMap<QString, QString> entries = iniEntries(supportFile(kWorkflowFile));
    EXPECT_EQ(entries.value("SaveToSystemFolder"), "true");
    EXPECT_EQ(entries.value("FastModeOn"), "true");
    EXPECT_EQ(entries.value("CalibrationPreset"), "4");
    // Six numbers in argument order with one space between them, in their short form: 0.30 is
    // stored as 0.3. The reader tested next splits exactly this form.
    EXPECT_EQ(entries.value("LastRGBPrimary_xy"), "0.64 0.33 0.3 0.6 0.15 0.06");
    EXPECT_EQ(entries.value("LastRGBPrimary_uv"), "0.4507 0.5229 0.125 0.5625 0.1754 0.1579");
    // Two folders become a comma-separated list, which QSettings splits again on reading.
    EXPECT_EQ(entries.value("HotFolder"), "/hot/one, /hot/two");
}

TEST_F(WorkflowSettingsTest, PrimariesNeedExactlySixParts)
{
    struct Case {
        const char* stored;
        bool read;
        double first;
        double last;
    };
    // The text is split at each single space. The double space in the fourth case yields an empty
    // part, so seven parts instead of six, and is refused. Only the number of parts counts: "red"
    // is no number, yet the read succeeds and gives 0 for it.
    const Case cases[] = {
        { "0.64 0.33 0.3 0.6 0.15 0.06", true, 0.64, 0.06 },
        { "0.64 0.33 0.3 0.6 0.15", false, -1, -1 },
        { "0.64 0.33 0.3 0.6 0.15 0.06 0.5", false, -1, -1 },
        { "0.64 0.33  0.3 0.6 0.15 0.06", false, -1, -1 },
        { "red 0.33 0.3 0.6 0.15 0.06", true, 0, 0.06 },
        { "", false, -1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        resetSettingsState();
        removeSettingsFiles();
        // The quotes keep the stored value one string, blanks included, even when it is empty.
        writeFile(supportFile(kWorkflowFile),
            QByteArray("[General]\nLastRGBPrimary_xy=\"") + c.stored + "\"\nLastRGBPrimary_uv=\"" + c.stored + "\"\n");
        WorkflowSettings* settings = WorkflowSettings::instance();

        // No case stores -1, so finding it afterwards proves that a refused read leaves the
        // caller's variables alone.
        double xy[6] = { -1, -1, -1, -1, -1, -1 };
        EXPECT_EQ(settings->lastRGBPrimaryXY(xy[0], xy[1], xy[2], xy[3], xy[4], xy[5]), c.read);
        EXPECT_DOUBLE_EQ(xy[0], c.first);
        EXPECT_DOUBLE_EQ(xy[5], c.last);
        double uv[6] = { -1, -1, -1, -1, -1, -1 };
        EXPECT_EQ(settings->lastRGBPrimaryUV(uv[0], uv[1], uv[2], uv[3], uv[4], uv[5]), c.read);
        EXPECT_DOUBLE_EQ(uv[0], c.first);
    }
}

TEST_F(WorkflowSettingsTest, TextSwitchesAreOnOnlyForTheExactTextTrue)
{
    struct Case {
        const char* stored;
        bool on;
    };
    // The comparison is exact, so "True" and "1" count as off, though a general conversion to bool
    // would accept them. For performCalibration this matters most: it is on when the key is
    // missing, but off for any of these other texts.
    const Case cases[] = { { "true", true }, { "True", false }, { "1", false }, { "false", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        resetSettingsState();
        removeSettingsFiles();
        writeFile(supportFile(kWorkflowFile),
            QByteArray("[General]\nFastModeOn=") + c.stored + "\nPerformCalibration=" + c.stored
                + "\nIgnoreDisplayCheck=" + c.stored + "\n");
        WorkflowSettings* settings = WorkflowSettings::instance();
        EXPECT_EQ(settings->fastModeOn(), c.on);
        EXPECT_EQ(settings->performCalibration(), c.on);
        EXPECT_EQ(settings->ignoreDisplayCheck(), c.on);
    }
}

TEST_F(WorkflowSettingsTest, AutomationFileInTheWorkingDirectoryKeepsTheCalibration)
{
    // Its own working directory, so parallel tests never see the file.
    QTemporaryDir workingDirectory;
    ASSERT_TRUE(workingDirectory.isValid());
    // The destructor goes back to the previous directory even when an ASSERT ends the test early.
    // Declared after workingDirectory, it is destroyed first, so the process has left the folder
    // before that is deleted. The previous path is taken here, ahead of the change below.
    struct CurrentDirectory {
        QString previous = QDir::currentPath();
        ~CurrentDirectory() { QDir::setCurrent(previous); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(workingDirectory.path()));

    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setNeedToClearCalibration(true);
    // The control case: without the marker file the flag is stored as asked.
    EXPECT_TRUE(settings->needToClearCalibration());

    // On Unix the colon and backslash are ordinary characters, so this is a plain file name inside
    // the temporary folder. The file is empty because its presence alone counts.
    writeFile(workingDirectory.filePath("C:\\automation"), "");
    settings->setNeedToClearCalibration(true);
    // The flag was true just before, so reading false shows that the request is turned into false
    // and not merely ignored.
    EXPECT_FALSE(settings->needToClearCalibration());
    settings->setNeedToClearCalibration(false);
    EXPECT_FALSE(settings->needToClearCalibration());
}

TEST_F(WorkflowSettingsTest, ToleranceEditedInTheFileWhileRunningIsSeen)
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    // Reading first makes sure that the values are already loaded when the file changes.
    EXPECT_DOUBLE_EQ(settings->measurementTolerance(), 1.5);
    EXPECT_DOUBLE_EQ(settings->measurementRGBTolerance(), 0.6);

    const QString path = supportFile(kWorkflowFile);
    // The whole content is read and written back, so only the two tolerances differ. The
    // replacements rely on the defaults being written exactly as 1.5 and 0.6; otherwise nothing
    // would change and the last checks would fail.
    QByteArray bytes = readFile(path);
    bytes.replace("MeasurementTolerance=1.5", "MeasurementTolerance=2.75");
    bytes.replace("MeasurementRGBTolerance=0.6", "MeasurementRGBTolerance=0.25");
    writeFile(path, bytes);

    // The same instance is asked without a reset, so the new value can only come from looking at
    // the file again.
    EXPECT_DOUBLE_EQ(settings->measurementTolerance(), 2.75);
    EXPECT_DOUBLE_EQ(settings->measurementRGBTolerance(), 0.25);
}

} // namespace
