/*
 * Checks that a SaveFile leaves its target alone until commit() and then replaces it in one step.
 * The tests look at the folder from outside, through contents, modes and a full listing, so stray
 * temporary files show up too. They cover finished saves, abandoned and refused ones, writers that
 * seek, links, and a process killed in the middle.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTextStream>

#include <algorithm>
#include <string>
#include <vector>

#include "FileSave/FileSave.h"
#include "FileSave/SaveFile.h"
#include "TestFolder.h"

namespace {

// Hidden names are listed too, which is how leftovers of a save are noticed. The order of readdir
// is not defined, hence the sort.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray contents(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void writePlain(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Looks at the entry itself and not at what a link points to. A missing entry gives 0.
mode_t modeOf(const std::string& path)
{
    struct stat status { };
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// SIGKILL cannot be caught, so no destructor gets to tidy up, just as when the system kills a
// program.
void killSelf(const char*)
{
    ::raise(SIGKILL);
}

TEST(SaveFile, ATextSaveReplacesTheFileWholeWithTheModeItHadOrTheModeAsked)
{
    struct Case {
        const char* label;
        mode_t before; // 0: no file
        int asked; // -1: none
        mode_t after;
    };
    // The umask can be read only by setting it, so it is set to something and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // With a umask of 022 the new file gets 0644. The replaced file has 0604, which that umask
    // does not produce, so the mode must come from the old file. A mode that was asked for wins
    // over both.
    const Case cases[] = {
        { "new file", 0, -1, mode_t(0666 & ~mask) },
        { "replaced file", 0604, -1, 0604 },
        { "private file asked", 0644, 0600, 0600 },
        { "new private file asked", 0, 0600, 0600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VelquorTest::TestFolder folder("savefile");
        ASSERT_TRUE(folder.isValid());
        const std::string target = folder.filePath("settings.cxf");
        if (c.before) {
            writePlain(target, "old");
            // chmod is not subject to the umask, so the old file has exactly the mode of the
            // table.
            ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
        }
        filesave::SaveFile file(QString::fromStdString(target));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
        if (c.asked >= 0) {
            ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << QStringLiteral("new \u00e9\n");
        stream.flush();
        // The text has been flushed by now, yet the target still shows its old state: the bytes
        // wait elsewhere until commit.
        EXPECT_EQ(contents(target), c.before ? QByteArray("old") : QByteArray("<none>"));
        ASSERT_EQ(stream.status(), QTextStream::Ok);
        ASSERT_TRUE(file.commit()) << qPrintable(file.errorString());
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(contents(target), QByteArray("new \xc3\xa9\n"));
        EXPECT_EQ(modeOf(target), c.after);
        EXPECT_EQ(entries(folder.path()), std::vector<std::string> { "settings.cxf" });
    }
}

// Tries four ways of not finishing a save, then several opens that must be refused. In each case
// the old content and a folder with no other entry must remain.
TEST(SaveFile, ACancelledDroppedOrRefusedSaveLeavesTheOldFileAndNothingElse)
{
    enum class End { Cancel, CancelThenCommit, Drop, Close };
    for (const End end : { End::Cancel, End::CancelThenCommit, End::Drop, End::Close }) {
        SCOPED_TRACE(int(end));
        VelquorTest::TestFolder folder("savefile");
        ASSERT_TRUE(folder.isValid());
        const std::string target = folder.filePath("chart.txt");
        writePlain(target, "old");
        {
            // The inner block ends the object's life before the folder is examined. For Drop that
            // destruction is the whole test.
            filesave::SaveFile file(QString::fromStdString(target));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write("partial"), 7);
            if (end == End::Cancel || end == End::CancelThenCommit) {
                file.cancelWriting();
                EXPECT_EQ(file.write("more"), -1);
            }
            if (end == End::CancelThenCommit) {
                EXPECT_FALSE(file.commit());
            }
            // Closing is not committing: the partial text must not reach the target.
            if (end == End::Close)
                file.close();
        }
        EXPECT_EQ(contents(target), QByteArray("old"));
        EXPECT_EQ(entries(folder.path()), std::vector<std::string> { "chart.txt" });
    }

    VelquorTest::TestFolder folder("savefile");
    ASSERT_TRUE(folder.isValid());
    const std::string target = folder.filePath("kept.txt");
    writePlain(target, "old");
    filesave::SaveFile file(QString::fromStdString(target));
    // Reading and appending are refused, as is an object without a file name. The same object is
    // opened again and again, so a refusal must not leave it half open.
    EXPECT_FALSE(file.open(QIODevice::ReadWrite));
    EXPECT_FALSE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_FALSE(filesave::SaveFile().open(QIODevice::WriteOnly));
    // Not the user's to write: refused as Qt's own save file refuses it, though the folder would allow it.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    // Root may write to a file of mode 0444, so the refusal is expected only where access() says
    // that writing is denied.
    if (::access(target.c_str(), W_OK) != 0) {
        EXPECT_FALSE(file.open(QIODevice::WriteOnly));
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    // A missing folder is not created on the way.
    EXPECT_FALSE(filesave::SaveFile(QString::fromStdString(folder.filePath("missing/x.txt"))).open(QIODevice::WriteOnly));
    EXPECT_EQ(contents(target), QByteArray("old"));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string> { "kept.txt" });
}

TEST(SaveFile, AWriterThatGoesBackAndALinkToTheFileAreSavedAsWithAFile)
{
    VelquorTest::TestFolder folder("savefile");
    ASSERT_TRUE(folder.isValid());
    // A TIFF writer fills in its offsets once it knows them.
    const std::string picture = folder.filePath("chart.tif");
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    filesave::SaveFile file(QString::fromStdString(picture));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QImageWriter writer(&file, "tiff");
    ASSERT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
    ASSERT_TRUE(file.commit());
    const QImage back(QString::fromStdString(picture));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.pixelColor(3, 2), QColor(10, 200, 30));

    // The object that has just committed is used for a second save to the same target.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("0123456789"), 10);
    // Going back to 2 turns "23" into "ab", and going on to 10 adds "!" at the end: eleven bytes
    // in all, "01ab456789!".
    ASSERT_TRUE(file.seek(2));
    ASSERT_EQ(file.write("ab"), 2);
    ASSERT_TRUE(file.seek(10));
    ASSERT_EQ(file.write("!"), 1);
    EXPECT_EQ(file.size(), 11);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(picture), QByteArray("01ab456789!"));

    const std::string link = folder.filePath("link.tif");
    ASSERT_EQ(::symlink("chart.tif", link.c_str()), 0);
    filesave::SaveFile through(QString::fromStdString(link));
    ASSERT_TRUE(through.open(QIODevice::WriteOnly));
    ASSERT_EQ(through.write("through"), 7);
    ASSERT_TRUE(through.commit());
    struct stat status { };
    // lstat shows that the link is still a link; the new content went into chart.tif, to which it
    // points.
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(contents(picture), QByteArray("through"));
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string> { "chart.tif", "link.tif" }));
}

TEST(SaveFile, ASaveKilledAtTheRenameLeavesNoVisibleCopyAndTheNextSaveClearsIt)
{
    VelquorTest::TestFolder folder("savefile");
    ASSERT_TRUE(folder.isValid());
    const std::string target = folder.filePath("Office Monitor.dwxf");
    writePlain(target, "old");
    // The save runs in a child, so the kill ends that process and the test lives on to see what is
    // left.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child's memory alone, so the parent's own save further down is not killed.
        filesave::setBeforeRenameHookForTests(&killSelf);
        filesave::SaveFile file(QString::fromStdString(target));
        // If the hook is not reached, the child leaves through _exit, without running the test
        // program's cleanup, and the parent sees a normal exit instead of a signal.
        if (file.open(QIODevice::WriteOnly) && file.write("new and whole") == 13)
            file.commit();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the hook was not reached";
    // A dot sorts before the letter O, so the hidden name comes first. The old file is still whole
    // beside it.
    std::vector<std::string> left = entries(folder.path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind(".Office Monitor.dwxf.", 0), 0u) << left[0];
    EXPECT_EQ(left[1], "Office Monitor.dwxf");
    EXPECT_EQ(contents(target), QByteArray("old"));

    // The parent's save must clear away the dead child's hidden file as well as replace the
    // target.
    filesave::SaveFile next(QString::fromStdString(target));
    ASSERT_TRUE(next.open(QIODevice::WriteOnly));
    ASSERT_EQ(next.write("next"), 4);
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(contents(target), QByteArray("next"));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string> { "Office Monitor.dwxf" });
}

} // namespace
