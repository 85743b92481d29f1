// The default data files a fresh home folder is given, and the files a user already has.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DefaultDataFiles.h"
#include "DisplayStandardPatchSetModel.h"
#include "FileSave/FileSave.h"
#include "LogFileWatch.h"
#include "MatrixXMLParser.h"
#include "PathUtilities.h"
#include "VelquorData.h"

namespace {

// The tests call the writers of default data as a program start would, then compare the returned
// list of written names with what is on disk. A first call has to fill the gaps, a second has to
// write nothing, and neither a file already present nor a killed write may upset that. The cases
// share the application support folder and the MatrixXMLParser singleton, so each sets up the
// files it needs and the fixture clears both afterwards. A file that cannot be opened reads here
// as an empty array, just like an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray compiledIn()
{
    return contents(QStringLiteral(":/defaults/displayTechTypes.xml"));
}

class DefaultDataFilesTest : public ::testing::Test {
protected:
    // This runs after a failed ASSERT as well. Without the reset, the next test would be answered
    // from the list that the parser already holds in memory.
    void TearDown() override
    {
        QFile::remove(PathUtilities::applicationSupportFolder() + QStringLiteral("displayTechTypes.xml"));
        MatrixXMLParser::resetForTests();
    }
};

TEST_F(DefaultDataFilesTest, AFreshFolderGetsTheListThatNamesTheEditionsMonitors)
{
    const QString folder = PathUtilities::applicationSupportFolder();
    QFile::remove(folder + QStringLiteral("displayTechTypes.xml"));
    EXPECT_EQ(writeDefaultDataFiles(), QStringList { QStringLiteral("displayTechTypes.xml") });
    const QString path = folder + QStringLiteral("displayTechTypes.xml");
    // A missing resource would read as empty, and two empty arrays compare equal, so the next
    // check means something only once this one has passed.
    ASSERT_FALSE(compiledIn().isEmpty());
    EXPECT_EQ(contents(path), compiledIn());
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the program's own data";
    // Nothing of the write is left beside it.
    EXPECT_EQ(QDir(folder).entryList({ QStringLiteral(".displayTechTypes.xml*") }, QDir::Files | QDir::Hidden),
        QStringList());

    // The list is read at its first use without an error line.
    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    // The log watch is set up first, then the parser is dropped, so that instance() reads the new
    // file while the watch is looking.
    MatrixXMLParser::resetForTests();
    MatrixXMLParser* list = MatrixXMLParser::instance();
    EXPECT_TRUE(displayLog.errors().isEmpty()) << displayLog.added().toStdString();
    // Case does not matter but the prefix does: "odv:ordvane oa2512" still gives type 18, while
    // "Ordvane OA2512" without "ODV:" gives type 9, as does an empty id.
    const struct {
        const char* hardwareId;
        const char* type;
    } cases[] = {
        { "ODV:Ordvane OA2512", "Generic Type 18" },
        { "ODV:Ordvane OB288", "Generic Type 18" },
        { "odv:ordvane oa2512", "Generic Type 18" },
        { "VLQ:Velquor Virtual 24", "Generic Type 9" },
        { "Ordvane OA2512", "Generic Type 9" },
        { "", "Generic Type 9" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(list->technologyType(QString::fromLatin1(c.hardwareId)), QString::fromLatin1(c.type)) << c.hardwareId;

    // The second start finds it there and writes nothing.
    EXPECT_TRUE(writeDefaultDataFiles().isEmpty());
}

TEST_F(DefaultDataFilesTest, WhatTheUserHasIsNeverWrittenOver)
{
    struct Case {
        const char* what;
        QByteArray bytes; // the user's file; empty: a dangling link
    };
    // QByteArray("") is empty but not null, while QByteArray() is null. The isNull() test below
    // relies on this to tell the empty file from the dangling link, so isEmpty() would not do
    // there.
    const Case cases[] = {
        { "the user's own list",
            "<?xml version=\"1.0\"?>\n<DisplayList><Display Key=\"A\" Type=\"3\"/></DisplayList>\n" },
        { "an empty file", QByteArray("") },
        { "a broken list", "<DisplayList><Display Key=\"A\" Type=\"3\">" },
        { "a dangling link", QByteArray() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("displayTechTypes.xml"));
        const bool link = c.bytes.isNull();
        if (link) {
            // The target is never created. An existence check that follows links would call this
            // path free, and writing through it would create elsewhere.xml, which is checked for
            // below.
            ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("elsewhere.xml")), path));
        } else {
            // The file object ends with this block, which closes it and puts the bytes on disk
            // before the writer looks at the folder.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        EXPECT_TRUE(writeDefaultDataFiles(folder.path()).isEmpty());
        if (link) {
            EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("elsewhere.xml"))));
            EXPECT_TRUE(QFileInfo(path).isSymLink());
        } else {
            EXPECT_EQ(contents(path), c.bytes);
        }
        // Hidden brings in temporary files with a leading dot, and System is what makes QDir list
        // a link whose target is missing.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            QStringList { QStringLiteral("displayTechTypes.xml") });
    }

    // A broken list in the program's folder keeps its error line and stays as it is.
    const QString path = PathUtilities::applicationSupportFolder() + QStringLiteral("displayTechTypes.xml");
    // The support folder may not exist yet when this test runs first or alone.
    QDir().mkpath(PathUtilities::applicationSupportFolder());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<DisplayList><Display Key=\"A\" Type=\"3\">");
    }
    EXPECT_TRUE(writeDefaultDataFiles().isEmpty());
    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    MatrixXMLParser::resetForTests();
    // The entry read before the text breaks off is kept, so key A still gives type 3 although the
    // parse ends in an error.
    EXPECT_EQ(MatrixXMLParser::instance()->technologyType(QStringLiteral("A")), QStringLiteral("Generic Type 3"));
    // An ASSERT, because first() on the next line must not be called on an empty list.
    ASSERT_EQ(displayLog.errors().size(), 1) << displayLog.added().toStdString();
    EXPECT_TRUE(displayLog.errors().first().startsWith(QStringLiteral("Error parsing xml: ")));
    EXPECT_EQ(contents(path), QByteArray("<DisplayList><Display Key=\"A\" Type=\"3\">"));
}

// SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up in the child.
void killSelf(const char*)
{
    ::raise(SIGKILL);
}

TEST_F(DefaultDataFilesTest, AStartKilledWhileWritingLeavesNothingAndTheNextStartWritesTheFile)
{
    const QString folder = PathUtilities::applicationSupportFolder();
    const QString path = folder + QStringLiteral("displayTechTypes.xml");
    QFile::remove(path);
    ensureVelquorData();
    // The child works on its own copy of the memory, so the hook set there does not exist in the
    // parent, whose later write runs to its end.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // If the hook were never reached, the child would leave through _exit(0), without running
        // the parent's test code, and the signal check below would fail.
        filesave::setBeforePlaceHookForTests(&killSelf);
        writeDefaultDataFiles();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed mid-write";
    EXPECT_FALSE(QFileInfo::exists(path));
    // The child had no chance to clean up, so an empty list shows that the interrupted write had
    // left no matching name in the folder.
    EXPECT_EQ(QDir(folder).entryList({ QStringLiteral("*displayTechTypes.xml*") }, QDir::AllEntries | QDir::Hidden),
        QStringList());

    EXPECT_EQ(writeDefaultDataFiles(), QStringList { QStringLiteral("displayTechTypes.xml") });
    EXPECT_EQ(contents(path), compiledIn());
    EXPECT_EQ(QDir(folder).entryList({ QStringLiteral("*displayTechTypes.xml*") }, QDir::AllEntries | QDir::Hidden),
        QStringList { QStringLiteral("displayTechTypes.xml") });
}

} // namespace

// Four charts and five references make nine expected paths. One of them is taken by the user's
// file, so the first call reports eight.
TEST(StandardDataFiles, TheFirstStartPutsTheStandardsWhereTheQAPagesReadThem)
{
    QStringList expected;
    for (int type = 0; type < 4; ++type)
        expected << DisplayStandardPatchSetModel::standardChartPath(type);
    for (const char* name :
        { "GRACoL 2006 Coated 1", "SWOP 2006 Coated 3", "SWOP 2006 Coated 5", "FOGRA39L", "FOGRA40L" })
        expected << DisplayStandardPatchSetModel::referenceFilePath(QString::fromLatin1(name));
    // Files left from earlier runs would be skipped by the writer and spoil the count.
    for (const QString& path : expected)
        QFile::remove(path);
    // A file the user already has under one of the names stays as it is.
    const QString own = DisplayStandardPatchSetModel::referenceFilePath(QStringLiteral("FOGRA39L"));
    QFile mine(own);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own reference");
    // Closing flushes the text, so the writer finds a file with content and not an empty one.
    mine.close();

    const QStringList written = writeStandardDataFiles();
    EXPECT_EQ(written.size(), expected.size() - 1);
    EXPECT_FALSE(written.contains(QStringLiteral("ReferenceMeasurements/FOGRA39L.mxf")));
    for (const QString& path : expected) {
        SCOPED_TRACE(path.toStdString());
        // QFileInfo gives size 0 for a missing file, so this covers existence too.
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    EXPECT_EQ(contents(own), QByteArray("the user's own reference"));
    // A name without data has no file.
    EXPECT_FALSE(QFileInfo::exists(DisplayStandardPatchSetModel::referenceFilePath(QStringLiteral("FOGRA31L"))));
    EXPECT_EQ(writeStandardDataFiles(), QStringList()) << "a second start writes nothing";
    // There is no fixture here to clear up, so the test removes its own files.
    for (const QString& path : expected)
        QFile::remove(path);
}
