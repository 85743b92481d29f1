/*
 * Checks the offer to copy a file that a page loaded from outside into the assets: which files
 * bring up the question, what the answers do and which bytes arrive. Tests call offer, which reads
 * the file as a page does and hands the bytes read to WorkspaceUtilities::offerCopyToAssets.
 * AnswerQueue stands in for the message boxes and can change the disk while a question is open.
 * Hooks, version, logger and prompt service are shared by the whole process, so the fixture and
 * the queue put them back.
 */
#include "WorkFlowTestSupport.h"

#include "../../../../ZVTools/Generic/tests/PathTestSupport.h"
#include "ApplicationVersion.h"
#include "FileSave/PlainFileQt.h"
#include "LogFileWatch.h"
#include "PathUtilities.h"
#include "WorkspaceHooksInstall.h"
#include "WorkspaceUtilities.h"

#include <QFileInfo>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

using namespace WorkFlowTest;

// Answers the questions in turn and keeps their texts.
class AnswerQueue : public PromptService {
public:
    // Takes the one process-wide place for its lifetime. Two queues must not overlap, since the
    // destructor sets the place to null and not back to the previous service.
    AnswerQueue() { PromptService::setInstance(this); }
    ~AnswerQueue() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        asked << text;
        // Runs after the question is recorded and before its answer is given, which is the moment
        // when the user would still be looking at the box.
        if (whileAsked)
            whileAsked();
        // An unexpected question after the last answer gets No, so it can't start a copy.
        return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
    }

    QList<QMessageBox::StandardButton> answers;
    QStringList asked;
    std::function<void()> whileAsked;
};

const QString kCopyQuestion = QStringLiteral("Would you like to copy this file to the Tonemill Assets?");
const QString kOverwriteQuestion = QStringLiteral("Would you like to overwrite the existing file?");

class WorkspaceCopyOfferTest : public WorkflowFixture {
protected:
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        ASSERT_TRUE(home.isValid());
        // The support root is set before the assets folder is asked for, so that the lookup finds
        // the private home already in place.
        home.setEnv("VELQUOR_SUPPORT_ROOT", home.root() + "/support");
        Logger::resetForTests();
        assets = WorkspaceUtilities::getMeasurementsFolder(TestChartColorSpaceCMYK);
        // Ends with a slash because the tests append file names directly.
        outside = home.root() + "/outside/";
        ASSERT_TRUE(QDir().mkpath(outside));
    }
    void TearDown() override
    {
        // Undoes what the version test changes, also when that test stops at a failed assertion.
        resetApplicationVersionForTests();
        installWorkspaceHooks();
        Logger::resetForTests();
        WorkflowFixture::TearDown();
    }

    // The offer as a page makes it: of the bytes its load read from its one open of the file.
    static bool offer(QString& folder, const QString& path)
    {
        QFile opened;
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        QByteArray read;
        // The bound is 1 << 20 = 1048576 bytes. A file of exactly that size still counts as read,
        // which the test with the file-size limit needs.
        if (!filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status)
            || filesave::readPlainFile(opened, 1 << 20, read) != filesave::PlainRead::Read)
            return false;
        // folder goes in as the assets folder. After a Yes to the copy question it comes back as
        // the full path of the file in the assets.
        return WorkspaceUtilities::offerCopyToAssets(folder, path, filesave::bytesRead(opened));
    }

    // The marker text tells a missing file from an empty one.
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    PrivateHome home;
    QString assets;
    QString outside;
};

TEST_F(WorkspaceCopyOfferTest, KnownFilesAreNotOffered)
{
    const QString userProfile = colorSyncProfilesFolder(true) + "Mine.icc";
    // Lies outside the support root of this test, yet its Ordvane/Tonemill folders make it count
    // as a workspace file.
    const QString workspaceFile = home.root() + "/elsewhere/Ordvane/Tonemill/old/m.cxf";
    ASSERT_TRUE(writeFile(outside + "x.TXT", "text"));
    ASSERT_TRUE(writeFile(userProfile, "profile"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(workspaceFile).path()));
    ASSERT_TRUE(writeFile(workspaceFile, "measurement"));

    AnswerQueue prompts;
    // A Yes waits for each of the three files, so a question asked by mistake would also leave a
    // copy in the assets and fail the last check.
    prompts.answers = { QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes };
    for (const QString& path : { outside + "x.TXT", userProfile, workspaceFile }) {
        QString folder = assets;
        EXPECT_FALSE(offer(folder, path)) << path.toStdString();
        EXPECT_EQ(folder, assets);
    }
    QString empty;
    EXPECT_FALSE(offer(empty, outside + "m.cxf"));
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(folderEntries(assets).isEmpty());
}

TEST_F(WorkspaceCopyOfferTest, CopiesReplacesOrKeepsAsAnswered)
{
    ASSERT_TRUE(writeFile(outside + "m.cxf", "new bytes"));
    struct Case {
        const char* label;
        // Null means that no file of this name is in the assets before the offer.
        QByteArray existing;
        QList<QMessageBox::StandardButton> answers;
        bool result;
        QStringList asked;
        QByteArray after;
    };
    const Case cases[] = {
        { "no", {}, { QMessageBox::No }, false, { kCopyQuestion }, "<unreadable>" },
        { "yes, new", {}, { QMessageBox::Yes }, true, { kCopyQuestion }, "new bytes" },
        { "yes, replace", "old bytes", { QMessageBox::Yes, QMessageBox::Yes }, true,
            { kCopyQuestion, kOverwriteQuestion }, "new bytes" },
        { "yes, keep", "old bytes", { QMessageBox::Yes, QMessageBox::No }, true, { kCopyQuestion, kOverwriteQuestion },
            "old bytes" },
    };
    for (const Case& c : cases) {
        // The previous case may have left its copy here.
        QFile::remove(assets + "m.cxf");
        if (!c.existing.isNull()) {
            ASSERT_TRUE(writeFile(assets + "m.cxf", c.existing));
        }
        AnswerQueue prompts;
        prompts.answers = c.answers;
        QString folder = assets;
        EXPECT_EQ(offer(folder, outside + "m.cxf"), c.result) << c.label;
        EXPECT_EQ(prompts.asked, c.asked) << c.label;
        // Keeping the old file still counts as a Yes to the first question: the result is true and
        // folder names the assets file, although its bytes are the old ones.
        EXPECT_EQ(folder, c.answers.first() == QMessageBox::Yes ? assets + "m.cxf" : assets) << c.label;
        EXPECT_EQ(bytes(assets + "m.cxf"), c.after) << c.label;
        EXPECT_EQ(folderEntries(assets), c.after == "<unreadable>" ? QStringList() : QStringList { "m.cxf" })
            << c.label << ": no temporary file stays";
    }
}

TEST_F(WorkspaceCopyOfferTest, TheAssetsKeepTheFileThePageOpenedWhateverThePathNamesByThen)
{
    ASSERT_TRUE(writeFile(outside + "m.cxf", "the file the page read"));
    ASSERT_TRUE(writeFile(outside + "other.cxf", "another file"));
    AnswerQueue prompts;
    prompts.answers = { QMessageBox::Yes };
    // Another program renames a file over the path while the question is open.
    prompts.whileAsked = [this] {
        // rename swaps the name, not the open file: the handle in offer still refers to the old
        // one. Afterwards the path gives "another file", and a copy made by path would have taken
        // that.
        std::rename(
            QFile::encodeName(outside + "other.cxf").constData(), QFile::encodeName(outside + "m.cxf").constData());
    };
    QString folder = assets;
    EXPECT_TRUE(offer(folder, outside + "m.cxf"));
    EXPECT_EQ(bytes(outside + "m.cxf"), QByteArray("another file"));
    EXPECT_EQ(bytes(assets + "m.cxf"), QByteArray("the file the page read"));
}

// Rewritten in place while the question is open (the same file, so the page's open sees the new
// bytes): the assets keep the bytes the load read. A file no load read whole is not offered.
TEST_F(WorkspaceCopyOfferTest, TheAssetsKeepTheBytesTheLoadReadAndNothingOfAFileNotRead)
{
    ASSERT_TRUE(writeFile(outside + "m.cxf", "the bytes the page read"));
    AnswerQueue prompts;
    prompts.answers = { QMessageBox::Yes };
    prompts.whileAsked = [this] {
        QFile same(outside + "m.cxf");
        // ReadWrite does not truncate, so the same file is overwritten from its start. The new
        // text is longer than the 23 bytes read before, so a second read would differ in length
        // too. The file is closed, and so flushed, before the answer is returned.
        ASSERT_TRUE(same.open(QIODevice::ReadWrite));
        same.write("rewritten while the question is open, and longer");
    };
    QString folder = assets;
    EXPECT_TRUE(offer(folder, outside + "m.cxf"));
    EXPECT_EQ(bytes(assets + "m.cxf"), QByteArray("the bytes the page read"));

    // Past the reader's bound, or only opened: nothing read, nothing asked, nothing copied.
    ASSERT_TRUE(writeFile(outside + "big.cxf", QByteArray(64, 'b')));
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    ASSERT_TRUE(filesave::openPlainFile(opened, outside + "big.cxf", QIODevice::ReadOnly, status));
    QByteArray read;
    // 64 bytes against a bound of 16.
    EXPECT_EQ(filesave::readPlainFile(opened, 16, read), filesave::PlainRead::TooLarge);
    LogFileWatch log;
    // Drops the question from the first half, so that the empty check below speaks for the refused
    // offers alone.
    prompts.asked.clear();
    prompts.answers = { QMessageBox::Yes };
    // The first value is what a refused read leaves, the second a byte array that was not filled.
    // Both are turned down, with one logged error for each, which makes the 2 below.
    for (const QByteArray& kept : { filesave::bytesRead(opened), QByteArray() }) {
        folder = assets;
        EXPECT_FALSE(WorkspaceUtilities::offerCopyToAssets(folder, outside + "big.cxf", kept));
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(folderEntries(assets), QStringList { "m.cxf" });
    EXPECT_EQ(log.errors().size(), 2);
}

TEST_F(WorkspaceCopyOfferTest, AReplacementThatCannotBeWrittenKeepsTheOldFile)
{
    // A file-size limit stops the copy half way; it holds for every user, root too.
    const QByteArray big(1 << 20, 'n');
    ASSERT_TRUE(writeFile(outside + "big.cxf", big));
    ASSERT_TRUE(writeFile(assets + "big.cxf", "old bytes"));
    LogFileWatch log;
    AnswerQueue prompts;
    prompts.answers = { QMessageBox::Yes, QMessageBox::Yes };
    QString folder = assets;

    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored
    // the write fails with an error instead, and that error is what the copy has to handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // 65536 of the 1048576 bytes fit. The soft limit alone is lowered, so it may be raised again
    // without special rights.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool copied = offer(folder, outside + "big.cxf");
    // Limit and handler are put back before the checks, so a failed check can't leave them in
    // force for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(copied);
    EXPECT_EQ(prompts.asked, (QStringList { kCopyQuestion, kOverwriteQuestion }));
    EXPECT_EQ(bytes(assets + "big.cxf"), QByteArray("old bytes"));
    // The half-written copy is gone as well.
    EXPECT_EQ(folderEntries(assets), QStringList { "big.cxf" });
    EXPECT_EQ(log.errors().size(), 1);
}

TEST_F(WorkspaceCopyOfferTest, VersionComesFromTheBuildThroughTheInstalledHooks)
{
    // A made-up version shows the path of the text: from the hook through loadApplicationVersion
    // to the application version.
    WorkspaceUtilities::hooks().versionText = [] { return QStringLiteral("3.2.1.7"); };
    EXPECT_TRUE(WorkspaceUtilities::loadApplicationVersion());
    EXPECT_EQ(applicationFullVersionString(), QString("3.2.1.7"));

    installWorkspaceHooks();
    EXPECT_TRUE(WorkspaceUtilities::loadApplicationVersion());
    readApplicationVersion();
    const QString started = applicationFullVersionString();
    EXPECT_TRUE(started.startsWith(buildVersionText())) << started.toStdString();

    // Without the hooks nothing is asked and the version stays.
    LogFileWatch log;
    // Default hooks provide no version and no way to make the offer. The two calls below both fail
    // and log one error each, hence the 2.
    WorkspaceUtilities::hooks() = WorkspaceHooks();
    EXPECT_FALSE(WorkspaceUtilities::loadApplicationVersion());
    EXPECT_EQ(applicationFullVersionString(), started);
    ASSERT_TRUE(writeFile(outside + "m.cxf", "bytes"));
    AnswerQueue prompts;
    QString folder = assets;
    EXPECT_FALSE(offer(folder, outside + "m.cxf"));
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(log.errors().size(), 2);
    installWorkspaceHooks();
}

} // namespace
