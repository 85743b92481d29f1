/*
 * Checks how the settings stores read and write their INI files, and what they do with values or
 * files they cannot use. A wrong value gives the default and a log line, while the text in the
 * file stays. A file that cannot be read in full, or a folder that cannot be made, moves the run's
 * settings into memory. Tests that share the WorkflowSettings instance call resetSettingsState to
 * end one run before they look at the file or begin the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "BaseSettings.h"
#include "ServiceSettings.h"
#include "SettingsTestSupport.h"

using ::testing::HasSubstr;
using ::testing::Not;
using namespace SettingsTesting;

namespace {

class ProbeStore : public BaseSettings {
public:
    ProbeStore()
    {
        // The name has to be set before open(), which takes no argument and so depends on it.
        m_fileName = QStringLiteral("SettingsProbe.ini");
        open();
    }
    // Brings pending changes to the disk, so that a test can read the file while the store is
    // still open.
    void sync() { m_store->sync(); }
};

using SettingsStoreTest = SettingsTest;

TEST_F(SettingsStoreTest, BoolValueReadsTheDigitItWritesAndTheWordQtWrites)
{
    // Written before the store opens, so that these two entries come from the file and not from a
    // setter. They hold words, while setBoolValue writes digits.
    writeFile(supportFile("SettingsProbe.ini"), "[General]\nWord=true\nOff=false\n");
    ProbeStore store;
    store.setBoolValue("Flag", true);
    store.setBoolValue("Cleared", false);
    // The comma makes Qt put quotes round the text, because an unquoted comma separates the items
    // of a list in its INI files.
    store.setStringValue("Name", "a, b");
    store.sync();

    const QMap<QString, QString> entries = iniEntries(supportFile("SettingsProbe.ini"));
    EXPECT_EQ(entries.value("Flag"), "1");
    EXPECT_EQ(entries.value("Cleared"), "0");
    EXPECT_EQ(entries.value("Name"), "\"a, b\"");
    // Each default is the opposite of the stored value, so a read that fell back to the default
    // would show.
    EXPECT_TRUE(store.boolValue("Flag", false));
    EXPECT_FALSE(store.boolValue("Cleared", true));
    EXPECT_TRUE(store.boolValue("Word", false));
    EXPECT_FALSE(store.boolValue("Off", true));
    EXPECT_TRUE(store.boolValue("Missing", true));
}

// A value the store cannot take as its key's type reads as the default, with a line in the main log.
TEST_F(SettingsStoreTest, ValueOfTheWrongTypeGivesTheDefaultAndALogLine)
{
    // Makes a new Settings object at each read, so the file is loaded when the case runs and not
    // when the table is built.
    const auto service
        = [](int (Settings::*port)() const) { return [port] { return QString::number((Settings().*port)()); }; };
    // Fetches the instance only inside the returned function, for the same reason: the settings
    // are reset between the cases.
    const auto workflow = [](auto read) { return [read] { return read(WorkflowSettings::instance()); }; };
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };

    struct Case {
        const char* file;
        const char* line;
        std::function<QString()> read;
        QString expected;
        const char* complaint; // null when the value is fine
    };
    // Some rows turn on how Qt reads INI text. "1,5" is a list of two items and no number, so the
    // 1.5 expected is the default and not a repaired value. "Warm, dim" is a list as well until it
    // is quoted. "nan" would parse as a floating-point value, but is refused. "@Rect(...)" is Qt's
    // notation for a typed value, so it is neither a text nor a list of texts.
    const Case cases[] = {
        { "ZVq5G2Service.ini", "AdminUdpPort=abc", service(&Settings::adminUdpPort), "45454", "a whole number" },
        { "ZVq5G2Service.ini", "AdminTcpPort=12.5", service(&Settings::adminTcpPort), "9012", "a whole number" },
        { "ZVq5G2Service.ini", "TrayTcpPort=9100", service(&Settings::trayTcpPort), "9100", nullptr },
        { "ZVq5G2Service.ini", "RootIPAddress=@Rect(1 2 3 4)", [] { return Settings().rootIpAddress(); }, "192.168.1",
            "a text" },
        { "ZVq5G2WorkflowSettings.ini", "UseEasyMode=maybe",
            workflow([flag](WorkflowSettings* s) { return flag(s->useEasyMode()); }), "false", "true or false" },
        { "ZVq5G2WorkflowSettings.ini", "SaveToSystemFolder=1",
            workflow([flag](WorkflowSettings* s) { return flag(s->saveToSystemFolder()); }), "true", nullptr },
        { "ZVq5G2WorkflowSettings.ini", "SaveToUserFolder=FALSE",
            workflow([flag](WorkflowSettings* s) { return flag(s->saveToUserFolder()); }), "false", nullptr },
        { "ZVq5G2WorkflowSettings.ini", "MeasurementTolerance=1,5",
            workflow([](WorkflowSettings* s) { return QString::number(s->measurementTolerance()); }), "1.5",
            "a number" },
        { "ZVq5G2WorkflowSettings.ini", "MeasurementRGBTolerance=nan",
            workflow([](WorkflowSettings* s) { return QString::number(s->measurementRGBTolerance()); }), "0.6",
            "a number" },
        { "ZVq5G2WorkflowSettings.ini", "LastPresetSelected=Warm, dim",
            workflow([](WorkflowSettings* s) { return s->lastPresetSelected(); }), "Custom", "a text" },
        { "ZVq5G2WorkflowSettings.ini", "LastPresetSelected=\"Warm, dim\"",
            workflow([](WorkflowSettings* s) { return s->lastPresetSelected(); }), "Warm, dim", nullptr },
        { "ZVq5G2WorkflowSettings.ini", "PrinterNames=@Rect(1 2 3 4)",
            workflow([](WorkflowSettings* s) { return s->printerNames().join('|'); }), "", "a list of texts" },
        { "ZVq5G2WorkflowSettings.ini", "CalibrationPreset=seven",
            workflow([](WorkflowSettings* s) { return QString::number(s->calibrationPreset()); }), "1",
            "a whole number" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Settings of the case before are dropped before its files are removed and the new one is
        // written, so nothing held in memory can get into the new file.
        resetSettingsState();
        removeSettingsFiles();
        writeFile(supportFile(c.file), QByteArray("[General]\n") + c.line + "\n");
        // Starts after the file is written and before the value is read, so added() holds the
        // lines of this case.
        const LogWatch log("Logger.txt");
        const QString key = QString::fromLatin1(c.line).section('=', 0, 0);

        EXPECT_EQ(c.read(), c.expected);
        const QString complaint = key + " in " + c.file + " holds ";
        if (c.complaint) {
            EXPECT_THAT(log.added().toStdString(), HasSubstr(complaint.toStdString()));
            EXPECT_THAT(log.added().toStdString(), HasSubstr(std::string("which is not ") + c.complaint));
        } else {
            EXPECT_THAT(log.added().toStdString(), Not(HasSubstr(complaint.toStdString())));
        }
        // Ends the run first, so that the file is compared in the state a run leaves behind.
        resetSettingsState();
        // Qt may write a list back with blanks after its commas.
        EXPECT_EQ(QString(iniEntries(supportFile(c.file)).value(key)).remove(' '),
            QString::fromLatin1(c.line).section('=', 1).remove(' '))
            << "the value is left in the file";
    }
}

// Qt would write back only the entries it could parse; such a file is left for the user to mend.
TEST_F(SettingsStoreTest, FileThatCannotBeReadBackCompletelyIsNeverRewritten)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // The zero byte is added as a single character, because a string literal turned into a
    // QByteArray would end there. The setting in front of it is valid, so the binary part alone is
    // what makes the file unfit.
    const Case cases[] = {
        { "a line that is no entry", "[General]\nUseEasyMode=false\nthis line is no entry\n",
            "it has lines that are not INI entries" },
        { "an unclosed section", "[General\nUseEasyMode=false\n", "it has lines that are not INI entries" },
        { "binary data", QByteArray("UseEasyMode=false\n") + '\0' + "\x01\x02\x89PNG", "it holds binary data" },
    };
    const QString path = supportFile("ZVq5G2WorkflowSettings.ini");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSettingsState();
        removeSettingsFiles();
        writeFile(path, c.bytes);
        const LogWatch log("Logger.txt");

        WorkflowSettings* settings = WorkflowSettings::instance();
        EXPECT_EQ(settings->lastTestChart(6), "Default") << "defaults are there for this run";
        EXPECT_DOUBLE_EQ(settings->measurementTolerance(), 1.5);
        // Changes a value on purpose. If the store still wrote to the file, this change would show
        // in the byte comparison below.
        settings->setLastPresetSelected("Mine");
        EXPECT_EQ(settings->lastPresetSelected(), "Mine") << "changes hold for this run";
        // Has to come before the file is read, so that a write at the end of the run would be
        // noticed too.
        resetSettingsState();

        EXPECT_EQ(readFile(path), c.bytes);
        EXPECT_EQ(QDir(PathUtilities::applicationSupportFolder()).entryList(QDir::Files | QDir::Hidden),
            QStringList("ZVq5G2WorkflowSettings.ini"))
            << "no lock or temporary file is left behind";
        EXPECT_THAT(log.added().toStdString(),
            HasSubstr(
                (path + " is left untouched because " + c.reason + "; this run keeps its settings in memory only.")
                    .toStdString()));
    }
}

TEST_F(SettingsStoreTest, EntriesThatCanBeReadSurviveInMemory)
{
    // The last line is no entry, so the file falls under the rule above and is not rewritten. The
    // two entries before it still count for this run.
    writeFile(supportFile("ZVq5G2WorkflowSettings.ini"), "[General]\nUseEasyMode=false\nCalibrationPreset=4\n???\n");
    WorkflowSettings* settings = WorkflowSettings::instance();
    EXPECT_FALSE(settings->useEasyMode()) << "a present key is not replaced by its default";
    EXPECT_EQ(settings->calibrationPreset(), 4);
}

TEST_F(SettingsStoreTest, SettingsPathThatIsAFolderReadsAsDefaults)
{
    const QString path = supportFile("ZVq5G2Service.ini");
    // Makes a folder under the very name of the INI file, so the store finds something that is not
    // a file.
    ASSERT_TRUE(QDir().mkpath(path));
    const LogWatch log("Logger.txt");

    Settings settings;
    EXPECT_EQ(settings.trayTcpPort(), 9013);
    EXPECT_TRUE(settings.publishDisplayStatus());
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_THAT(log.added().toStdString(), HasSubstr("ZVq5G2Service.ini is left untouched because it is not a file"));
}

TEST_F(SettingsStoreTest, FolderThatCannotBeMadeIsReportedAndTheRunGoesOnInMemory)
{
    // A file where the settings folder should be: no folder can be made there.
    QString folder = PathUtilities::applicationSupportFolder();
    // Cuts off the closing slash, because the path is used as a file name next.
    folder.chop(1);
    writeFile(folder, "");
    const LogWatch log("Logger.txt");

    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setLastPresetSelected("Mine");
    // The value is read back although nothing could be saved, so both setters and defaults have to
    // work without a file.
    EXPECT_EQ(settings->lastPresetSelected(), "Mine");
    EXPECT_TRUE(settings->useEasyMode());
    EXPECT_THAT(log.added().toStdString(),
        HasSubstr("ZVq5G2WorkflowSettings.ini could not be written; the settings of this run are kept in memory "
                  "only."));
    resetSettingsState();
    // Checked after the reset, so the obstacle must also outlast the end of the run: still a file,
    // and still empty.
    EXPECT_TRUE(QFileInfo(folder).isFile());
    EXPECT_EQ(QFileInfo(folder).size(), 0);
}

} // namespace
