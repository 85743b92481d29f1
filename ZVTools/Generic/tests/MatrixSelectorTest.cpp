/*
 * Checks how a display id is turned into a technology type, from the XML list alone up to the
 * wrapper's display list. A type kept in the profile record comes first, then the list's entry for
 * the id, then a fallback. The parser is one shared instance that reads its list file when first
 * asked for, so the fixtures reset it around each test and a test must put the list file in place
 * before that first request. What was read or refused is judged both by lookups and by the lines
 * added to the display log.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "CostlyStartTags.h"
#include "DeviceMatrixSelector.h"
#include "DeviceProfileRecordManager.h"
#include "EngineWrapperTestSupport.h"
#include "LogFileWatch.h"
#include "MatrixXMLParser.h"
#include "OrdvaneCustomization.h"
#include "RGPhosphorMatrixSelector.h"
#include "VelquorSettings.h"

namespace {

// The data folder macro is joined to the slash as adjacent string literals, so the build has to
// define it as a quoted string.
QString fixture(const char* name)
{
    return QStringLiteral(VELQUOR_TEST_DATA "/") + QString::fromLatin1(name);
}

// This must spell the path exactly as the parser does, since the missing-file test compares it
// inside the error text. No separator is added, so the folder text has to bring its own.
QString listPath()
{
    return PathUtilities::applicationSupportFolder() + QStringLiteral("displayTechTypes.xml");
}

// The information lines the list writes while it is read, without time stamp and level.
QStringList infoTexts(const LogFileWatch& log)
{
    QStringList texts;
    for (const QString& line : log.added().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The marker is six characters long, four letters and two spaces, hence the 6 skipped
        // below: "... INFO  Replaced Generic Type 1" yields "Replaced Generic Type 1". Lines
        // without the marker, such as errors, are passed over.
        const int at = line.indexOf(QLatin1String("INFO  "));
        if (at >= 0)
            texts << line.mid(at + 6);
    }
    return texts;
}

class MatrixSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops whatever an earlier test in the same process loaded, so that the next instance()
        // call reads the file again.
        MatrixXMLParser::resetForTests();
        QFile::remove(listPath());
        // The logger is made before a watch starts.
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
    }
    void TearDown() override
    {
        // A list parsed here would otherwise still answer lookups in later tests, which expect the
        // fallback.
        MatrixXMLParser::resetForTests();
        QFile::remove(listPath());
    }

    // The list as read at the program's first use, from a missing file: empty.
    static MatrixXMLParser* emptyList() { return MatrixXMLParser::instance(); }
};

TEST_F(MatrixSelectorTest, MissingListFileGivesOneErrorAndTheFallbackType)
{
    // The watch starts before the first instance() call, because that call does the reading and
    // logs the error.
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    MatrixXMLParser* list = MatrixXMLParser::instance();
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Failed to parse xml file %1").arg(listPath()) });
    EXPECT_EQ(list->technologyType(QStringLiteral("ODV:CS2740")), QStringLiteral("Generic Type 9"));
    // A second request returns the same object and does not try the file again, so the error count
    // stays at one.
    EXPECT_EQ(MatrixXMLParser::instance(), list);
    EXPECT_EQ(log.errors().size(), 1) << "the list is read once";

    QString error;
    // An explicit parse() reports failure through its result and the error text, with the same
    // wording as the read at first use.
    EXPECT_FALSE(list->parse(fixture("no-such-list.xml"), error));
    EXPECT_EQ(error, QStringLiteral("Failed to parse xml file %1").arg(fixture("no-such-list.xml")));
}

TEST_F(MatrixSelectorTest, EntriesOfTheList)
{
    // Taken before the watch starts: the first use logs an error for the missing file, which would
    // upset the check for no errors below.
    MatrixXMLParser* list = emptyList();
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    QString error;
    ASSERT_TRUE(list->parse(fixture("displayTechTypes-list.xml"), error)) << error.toStdString();
    EXPECT_TRUE(log.errors().isEmpty());
    // One line per entry taken, in file order; entries without Key or Type leave none.
    EXPECT_EQ(infoTexts(log),
        (QStringList { QStringLiteral("ODV:CS2740 Generic Type 12"), QStringLiteral("LG:27UK850 WLED PFS Phosphor"),
            QStringLiteral("Nested Panel Generic Type 7"), QStringLiteral("Replaced Generic Type 1"),
            QStringLiteral("Replaced Generic Type 5"), QStringLiteral("iMac 4k Generic Type 15"),
            QStringLiteral("DELL:U2720 Generic Type 8"), QStringLiteral("dell:u2720 Generic Type 11") }));

    // Covers exact keys, keys in another case, and ids that end at the fallback Generic Type 9.
    // "dell:u2720" has an entry of its own with type 11, yet gets 8, because capitals sort before
    // small letters and "DELL:U2720" is met first.
    const std::pair<const char*, const char*> lookups[] = {
        { "ODV:CS2740", "Generic Type 12" },
        { "odv:cs2740", "Generic Type 12" },
        { "LG:27UK850", "WLED PFS Phosphor" },
        { "Nested Panel", "Generic Type 7" },
        { "No Type Panel", "Generic Type 9" },
        { "Lower Case Element", "Generic Type 9" },
        { "Replaced", "Generic Type 5" },
        { "IMAC 4K", "Generic Type 15" },
        // Both spellings are listed: the first in key order answers every spelling.
        { "dell:u2720", "Generic Type 8" },
        { "Dell:U2720", "Generic Type 8" },
        { "", "Generic Type 9" },
        { "Unlisted", "Generic Type 9" },
    };
    for (const auto& [id, type] : lookups)
        EXPECT_EQ(list->technologyType(QString::fromUtf8(id)), QString::fromUtf8(type)) << id;
}

// Entries are stored while the file is being read and are not rolled back on an error: First and
// Second stay usable, while Third gets the fallback.
TEST_F(MatrixSelectorTest, MalformedListKeepsTheEntriesReadBefore)
{
    MatrixXMLParser* list = emptyList();
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    QString error;
    EXPECT_FALSE(list->parse(fixture("displayTechTypes-broken.xml"), error));
    // Stops the test unless there is exactly one error, since the lines below index the list.
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors()[0].startsWith(QStringLiteral("Error parsing xml: "))) << log.errors()[0].toStdString();
    // The wording after the prefix is left open; it only has to be there.
    EXPECT_GT(log.errors()[0].size(), QStringLiteral("Error parsing xml: ").size());
    EXPECT_EQ(error, log.errors()[0]);
    EXPECT_EQ(list->technologyType(QStringLiteral("First")), QStringLiteral("Generic Type 1"));
    EXPECT_EQ(list->technologyType(QStringLiteral("Second")), QStringLiteral("CCFL"));
    EXPECT_EQ(list->technologyType(QStringLiteral("Third")), QStringLiteral("Generic Type 9"));
}

TEST_F(MatrixSelectorTest, ListWithDeclarationsIsRefusedBeforeAnyEntry)
{
    // Expanded, 200 uses of a 4,000-character entity would make 800,000 characters out of a file
    // of a few kilobytes.
    QString uses;
    for (int i = 0; i < 200; ++i)
        uses += QStringLiteral("&big;");
    QString defaults;
    // arg() replaces both %1 marks, so i = 7 declares xmlns:p7 with the default urn:p7. Every
    // Display element would then carry 100 namespace declarations it never wrote.
    for (int i = 0; i < 100; ++i)
        defaults += QStringLiteral("<!ATTLIST Display xmlns:p%1 CDATA \"urn:p%1\">").arg(i);
    const struct {
        const char* what;
        QString subset;
        QString text;
    } cases[] = {
        { "one 4,000-character entity used 200 times",
            QStringLiteral("<!ENTITY big \"%1\">").arg(QString(4000, QLatin1Char('x'))), uses },
        { "100 namespace defaults of every entry", defaults, QString() },
    };
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::tuple<std::string, QByteArray, std::string>> documents;
    // Passing both texts to one arg() call fills %1 and %2 in a single pass, so nothing inside the
    // inserted subset is taken for a placeholder.
    for (const auto& c : cases)
        documents.emplace_back(c.what,
            QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE DisplayList [%1]>\n<DisplayList>%2"
                           "<Display Key=\"First\" Type=\"1\"/></DisplayList>\n")
                .arg(c.subset, c.text)
                .toUtf8(),
            VelquorTest::subsetReason());
    // These documents bring their own expected reason, unlike the cases above, which share the one
    // for a document type subset.
    for (const auto& costly :
        VelquorTest::costlyMarkup(
            "<?xml version=\"1.0\"?>\n<DisplayList><Display Key=\"First\" Type=\"1\"/></DisplayList>\n", "DisplayList"))
        documents.emplace_back(costly.what, QByteArray::fromStdString(costly.document), costly.reason);
    // Twice the limit named in the message, so the size is the reason expected here, not the tags.
    documents.emplace_back("8 MB of wide tags",
        QByteArray::fromStdString(VelquorTest::withWideTags(
            "<?xml version=\"1.0\"?>\n<DisplayList><Display Key=\"First\" Type=\"1\"/></DisplayList>\n")),
        "the file is larger than 4 MB, more than any technology list holds.");
    for (const auto& [what, document, reason] : documents) {
        SCOPED_TRACE(what);
        const QString path = folder.filePath(QStringLiteral("list.xml"));
        QFile file(path);
        // The same file is reused for every document, so it is truncated to leave no tail of a
        // longer one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document);
        file.close();
        // A fresh, empty list for each document keeps an entry taken from one from hiding in the
        // result of the next.
        MatrixXMLParser::resetForTests();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QString error;
        EXPECT_FALSE(emptyList()->parse(path, error));
        EXPECT_EQ(error, QStringLiteral("Error parsing xml: ") + QString::fromStdString(reason));
        // Here the watch starts before the first use, so the log also holds the error for the
        // missing list file. That is why the reason is searched for and not compared with the
        // whole list.
        EXPECT_TRUE(log.errors().contains(QStringLiteral("Error parsing xml: ") + QString::fromStdString(reason)))
            << log.added().toStdString();
        // The fallback shows that the entry First was not stored, although it is well formed.
        EXPECT_EQ(emptyList()->technologyType(QStringLiteral("First")), QStringLiteral("Generic Type 9"));
    }
}

TEST_F(MatrixSelectorTest, EmptyListAndTheListFileOfTheProgram)
{
    QString error;
    // A list without entries is a success, not an error; lookups simply get the fallback.
    EXPECT_TRUE(emptyList()->parse(fixture("displayTechTypes-empty.xml"), error));
    EXPECT_EQ(emptyList()->technologyType(QStringLiteral("ODV:CS2740")), QStringLiteral("Generic Type 9"));

    // The program's own list is read at first use, and only then.
    MatrixXMLParser::resetForTests();
    // QFile::copy() neither creates folders nor overwrites a file, so the folder is made here and
    // SetUp() has already removed any old list.
    ASSERT_TRUE(PathUtilities::makePath(PathUtilities::applicationSupportFolder()));
    ASSERT_TRUE(QFile::copy(fixture("displayTechTypes-list.xml"), listPath()));
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    const DeviceMatrixSelector selector;
    EXPECT_TRUE(log.errors().isEmpty());
    EXPECT_EQ(selector.getTechnologyType(DeviceProfileRecord(), QStringLiteral("odv:CS2740")),
        QStringLiteral("Generic Type 12"));
    // With the file gone, the answer can only come from the entries held in memory.
    QFile::remove(listPath());
    EXPECT_EQ(
        MatrixXMLParser::instance()->technologyType(QStringLiteral("ODV:CS2740")), QStringLiteral("Generic Type 12"));
}

TEST_F(MatrixSelectorTest, RecordedTypeWinsOverTheList)
{
    QString error;
    ASSERT_TRUE(emptyList()->parse(fixture("displayTechTypes-list.xml"), error));
    DeviceProfileRecord record(
        0, QStringLiteral("Studio"), QString(), QDateTime(), QStringLiteral("Generic Type 2"), 0, 0, 0);
    const RGPhosphorMatrixSelector edition;
    const DeviceMatrixSelector base;
    // The cast gives both pointers one type, which the braced list needs. Base and derived
    // selector must agree: a recorded type wins, and a record without one leads to the list.
    for (const DeviceMatrixSelector* selector : { &base, static_cast<const DeviceMatrixSelector*>(&edition) }) {
        EXPECT_EQ(selector->getTechnologyType(record, QStringLiteral("ODV:CS2740")), QStringLiteral("Generic Type 2"));
        EXPECT_EQ(selector->getTechnologyType(DeviceProfileRecord(), QStringLiteral("ODV:CS2740")),
            QStringLiteral("Generic Type 12"));
    }
    // The derived selector's own default is 18, yet the listed display above still got 12 from it,
    // so the default does not displace a list entry.
    EXPECT_EQ(edition.defaultTechnologyType(), QStringLiteral("Generic Type 18"));
}

TEST_F(MatrixSelectorTest, EachEditionMakesItsOwnSelector)
{
    // Overrides nothing, so it shows which selector the base class itself creates.
    class BaseEdition : public Customization { };
    const BaseEdition base;
    const OrdvaneCustomization monitorMaker;
    const std::unique_ptr<DeviceMatrixSelector> plain(base.createDeviceMatrixSelector());
    const std::unique_ptr<DeviceMatrixSelector> phosphor(monitorMaker.createDeviceMatrixSelector());
    ASSERT_TRUE(plain && phosphor);
    EXPECT_NE(plain.get(), phosphor.get());
    EXPECT_EQ(qobject_cast<RGPhosphorMatrixSelector*>(plain.get()), nullptr);
    ASSERT_NE(qobject_cast<RGPhosphorMatrixSelector*>(phosphor.get()), nullptr);
    // Without a QObject parent the caller is the sole owner, which is what allows the unique_ptr
    // to delete the selector.
    EXPECT_EQ(plain->parent(), nullptr);
    EXPECT_EQ(phosphor->parent(), nullptr);
}

// The wrapper's display list asks the edition's selector for each display.
class DisplayTechnologyTest : public EngineWrapperTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the shared parser, records and settings are then
        // dropped so that the test builds them anew.
        EngineWrapperTest::SetUp();
        MatrixXMLParser::resetForTests();
        DeviceProfileRecordManager::resetForTests();
        VelquorSettings::resetForTests();
    }
    void TearDown() override
    {
        EngineWrapperTest::TearDown();
        const Customization* edition = Customization::getInstance();
        // A temporary QSettings is used only to learn the path of the store. The file is deleted
        // last, so that anything the resets still write goes with it.
        const QString store = QSettings(edition->organizationName(), edition->applicationName()).fileName();
        DeviceProfileRecordManager::resetForTests();
        VelquorSettings::resetForTests();
        MatrixXMLParser::resetForTests();
        QFile::remove(store);
    }
};

TEST_F(DisplayTechnologyTest, RecordedTypeFirstThenTheSelectorsType)
{
    // Lives until the end of the test and is filled only when no application exists yet. Qt keeps
    // references to argc and argv, so these are static and outlast it.
    std::optional<QGuiApplication> app;
    static int argc = 1;
    static char name[] = "Generic_tests";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    // The offscreen platform's one screen is listed as "Display 1" with an empty hardware id.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);

    QList<DisplayEntry> displays = KaleonSDKWrapper::instance()->displayList();
    ASSERT_EQ(displays.size(), 1);
    ASSERT_EQ(displays[0].name, QStringLiteral("Display 1"));
    // There is neither a recorded type nor a list entry at this point, so the fallback appears.
    EXPECT_EQ(displays[0].technologyType, QStringLiteral("Generic Type 9"));
    EXPECT_EQ(logLines("DisplayLogger.txt")
                  .filter(QRegularExpression(
                      QStringLiteral("INFO  Display technology type \\(from calibration matrix\\) for display name: "
                                     "\\[Display 1\\] Technology Type: \\[Generic Type 9\\]$")))
                  .size(),
        1);
    EXPECT_EQ(DeviceProfileRecordManager::instance()->deviceRecord(0, QStringLiteral("Display 1")).deviceKind, -1)
        << "listing creates no record";

    // Stores a type under the display's name; the next listing must prefer it to the selector's
    // answer.
    DeviceProfileRecordManager::instance()->setDisplayValue(
        kCalibrationMatrixKey, QStringLiteral("WLED PFS Phosphor"), QStringLiteral("Display 1"));
    displays = KaleonSDKWrapper::instance()->displayList();
    ASSERT_EQ(displays.size(), 1);
    EXPECT_EQ(displays[0].technologyType, QStringLiteral("WLED PFS Phosphor"));
    EXPECT_TRUE(
        logLines("DisplayLogger.txt")
            .last()
            .endsWith(QStringLiteral("INFO  Display refresh rate for display name: [Display 1] Refresh Rate: [60]")));
    // The count of one shows that the second listing logs the recorded type once. The pattern
    // leaves open what the line says about the type's origin.
    EXPECT_EQ(logLines("DisplayLogger.txt")
                  .filter(QRegularExpression(QStringLiteral("Technology Type: \\[WLED PFS Phosphor\\]$")))
                  .size(),
        1);
}

} // namespace
