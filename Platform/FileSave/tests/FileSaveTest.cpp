/*
 * Runs filesave::saveWhole on real files and checks that a target holds either its old bytes or
 * all of the new ones. The tests that save also list the folder, since a leftover temporary shows
 * there and not in the target's contents. Two of them fork a child that kills itself in a hook,
 * one before the file is in place and one before the rename; the parent then looks at what is left
 * and saves again. The last test drives PendingFile itself through open, write, writeAt and
 * commit.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileSave/FileSave.h"
#include "TestFolder.h"

namespace {

// Sorted, because readdir gives names in no set order and the tests compare whole lists. Hidden
// names are kept, so temporaries show. A folder that cannot be opened gives an empty list.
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

// A missing file reads as "" just like an empty one, so tests that must tell them apart also look
// at entries().
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writePlain(const std::string& path, const std::string& text)
{
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // text is on file when the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

mode_t modeOf(const std::string& path)
{
    // lstat looks at a link itself, not at its target. A missing file gives 0.
    struct stat status { };
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up: the folder stays as
// a crash at the hook would leave it.
void killSelf(const char*)
{
    ::raise(SIGKILL);
}

TEST(FileSave, ANewFileOrAReplacedOneAppearsWholeUnderItsNameOnly)
{
    struct Case {
        const char* label;
        const char* before; // nullptr: no file; "->": a dangling link
        filesave::Existing existing;
        bool saved;
        const char* after;
    };
    // Keep refuses any existing name, and a link that leads nowhere counts as one. That case has
    // no contents to compare, so its after is nullptr and the link itself is checked instead.
    const Case cases[] = {
        { "new file", nullptr, filesave::Existing::Replace, true, "new" },
        { "replaced file", "old", filesave::Existing::Replace, true, "new" },
        { "new file that must not replace", nullptr, filesave::Existing::Keep, true, "new" },
        { "kept file", "old", filesave::Existing::Keep, false, "old" },
        { "kept dangling link", "->", filesave::Existing::Keep, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VelquorTest::TestFolder folder("filesave");
        ASSERT_TRUE(folder.isValid());
        const std::string target = folder.filePath("chart.icc");
        if (c.before && std::string(c.before) == "->") {
            ASSERT_EQ(::symlink("elsewhere", target.c_str()), 0);
        } else if (c.before) {
            writePlain(target, c.before);
        }
        // Cleared so that an EEXIST seen below comes from this call, and copied right after it,
        // before the checks can change errno.
        errno = 0;
        const bool saved = filesave::saveWhole(target, "new", 3, 0640, c.existing);
        const int error = errno;
        EXPECT_EQ(saved, c.saved);
        if (!c.saved) {
            EXPECT_EQ(error, EEXIST);
        }
        if (c.after) {
            EXPECT_EQ(contents(target), c.after);
            // A saved file has exactly the mode asked for. A kept one still has what writePlain
            // gave it, 0666 less the umask, for example 0644 under 022.
            EXPECT_EQ(modeOf(target) == 0640u, c.saved);
        } else {
            // The link must still be there as a link: neither replaced by a file nor followed to
            // make "elsewhere".
            struct stat status { };
            EXPECT_EQ(::lstat(target.c_str(), &status), 0);
            EXPECT_TRUE(S_ISLNK(status.st_mode));
        }
        EXPECT_EQ(entries(folder.path()), std::vector<std::string> { "chart.icc" });
    }
}

TEST(FileSave, ASaveKilledBeforeItsFileIsInPlaceLeavesTheOldFileAndNothingElse)
{
    for (const bool existing : { true, false }) {
        SCOPED_TRACE(existing ? "over an old file" : "a new file");
        VelquorTest::TestFolder folder("filesave");
        ASSERT_TRUE(folder.isValid());
        const std::string target = folder.filePath("settings.xml");
        if (existing)
            writePlain(target, "old");
        // The hook is set in the child alone, so the parent's own save further down runs without
        // it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            filesave::setBeforePlaceHookForTests(&killSelf);
            // If the hook is never called, the save returns and _exit ends the child normally;
            // WIFSIGNALED is then false and the parent reports it. _exit also skips destructors,
            // so the child's copy of folder does nothing to the folder the parent is about to
            // inspect.
            filesave::saveWhole(target, "new and longer", 14, 0644);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the hook was not reached";
        // With no old file the list must be empty: at this hook the new data has no name in the
        // folder yet, not even a hidden one.
        EXPECT_EQ(entries(folder.path()),
            existing ? std::vector<std::string> { "settings.xml" } : std::vector<std::string> {});
        EXPECT_EQ(contents(target), existing ? "old" : "");

        // The next save goes through as if nothing had happened.
        EXPECT_TRUE(filesave::saveWhole(target, "next", 4, 0600));
        EXPECT_EQ(contents(target), "next");
        EXPECT_EQ(entries(folder.path()), std::vector<std::string> { "settings.xml" });
    }
}

TEST(FileSave, TheNextSaveRemovesWhatAKilledSaveLeftButNotWhatARunningOneHolds)
{
    VelquorTest::TestFolder folder("filesave");
    ASSERT_TRUE(folder.isValid());
    const std::string target = folder.filePath("chart.tif");
    writePlain(target, "old");
    // A save killed between the link and the rename; another still running; names of other files.
    writePlain(folder.filePath(".chart.tif.a1B2c3.part"), "killed");
    writePlain(folder.filePath(".chart.tif.Zz9yX8.part"), "running");
    // The lock belongs to this open file, not to the process, so a save in the same process that
    // opens the name itself still finds it locked. That lets one process play both the running
    // save and the next one.
    const int running = ::open(folder.filePath(".chart.tif.Zz9yX8.part").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    // Near misses that must survive: another target's temporary, one with five characters in the
    // middle instead of six, and one without ".part".
    for (const char* other : { ".other.tif.a1B2c3.part", ".chart.tif.a1B2c.part", ".chart.tif.a1B2c3" })
        writePlain(folder.filePath(other), "not ours");

    EXPECT_TRUE(filesave::saveWhole(target, "new", 3, 0644));
    EXPECT_EQ(contents(target), "new");
    // Only the killed save's a1B2c3 file is gone. The order is by byte value: 'Z' comes before
    // 'a', and '.' before '3'.
    EXPECT_EQ(entries(folder.path()),
        (std::vector<std::string> { ".chart.tif.Zz9yX8.part", ".chart.tif.a1B2c.part", ".chart.tif.a1B2c3",
            ".other.tif.a1B2c3.part", "chart.tif" }));
    ::close(running);
    // Closing the descriptor dropped the lock, so the Zz9yX8 file now counts as left behind. It is
    // the one file removed; the near misses still do not match.
    EXPECT_EQ(filesave::removeStaleTemporaries(target), 1);
}

TEST(FileSave, AFolderOrAMissingFolderIsRefusedAndTheModeOfAnOldFileIsKept)
{
    VelquorTest::TestFolder folder("filesave");
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(::mkdir(folder.filePath("sub").c_str(), 0700), 0);
    errno = 0;
    EXPECT_FALSE(filesave::saveWhole(folder.filePath("sub"), "x", 1, 0644));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(filesave::saveWhole(folder.filePath("missing/file"), "x", 1, 0644));
    // errno still held EISDIR from the call before, so ENOENT can only come from this one.
    EXPECT_EQ(errno, ENOENT);

    const std::string old = folder.filePath("old.icc");
    writePlain(old, "old");
    // chmod is not subject to the umask, and 0604 is unlike a usual default, so getting it back
    // shows that the mode was read from the file.
    ASSERT_EQ(::chmod(old.c_str(), 0604), 0);
    EXPECT_EQ(filesave::replacementMode(old), 0604u);
    // umask can be read only by setting it, hence the second call to put it back. A new file is
    // expected to get 0666 less the mask: 0644 under 022.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(filesave::replacementMode(folder.filePath("new.icc")), 0666u & ~mask);
}

TEST(FileSave, ASaveKilledBetweenItsTwoNamesLeavesOnlyAHiddenNameThatTheNextSaveRemoves)
{
    VelquorTest::TestFolder folder("filesave");
    ASSERT_TRUE(folder.isValid());
    const std::string target = folder.filePath("trend.xml");
    writePlain(target, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        filesave::setBeforeRenameHookForTests(&killSelf);
        filesave::saveWhole(target, "new and longer", 14, 0644);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the hook was not reached";
    // The leading '.' sorts first, so left[0] is the hidden name and left[1] the target.
    const std::vector<std::string> left = entries(folder.path());
    ASSERT_EQ(left.size(), 2u);
    // rfind from position 0 matches at the very start or not at all: a test for a prefix.
    EXPECT_EQ(left[0].rfind(".trend.xml.", 0), 0u) << left[0];
    EXPECT_EQ(left[0].substr(left[0].size() - 5), ".part");
    EXPECT_EQ(contents(target), "old");

    EXPECT_TRUE(filesave::saveWhole(target, "next", 4, 0600));
    EXPECT_EQ(contents(target), "next");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string> { "trend.xml" });
}

TEST(FileSave, AWriteAtAnOffsetFillsInWhatWasWrittenAndLeavesThePositionAsItWas)
{
    VelquorTest::TestFolder folder("filesave");
    ASSERT_TRUE(folder.isValid());
    const std::string target = folder.filePath("chart.pdf");
    filesave::PendingFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("0123456789", 10));
    ASSERT_TRUE(file.writeAt("ab", 2, 3));
    // Lands at offset 10, right after the '9', which shows that writeAt did not move the position.
    ASSERT_TRUE(file.write("!", 1));
    // The file is 11 bytes long here, so writing at 12 leaves byte 11 unwritten; it reads as zero.
    // The expected string needs its length of 14 because of that zero.
    ASSERT_TRUE(file.writeAt("zz", 2, 12));
    ASSERT_TRUE(file.commit(0600));
    EXPECT_EQ(contents(target), std::string("012ab56789!\0zz", 14));

    filesave::PendingFile other(folder.filePath("other.pdf"));
    ASSERT_TRUE(other.open());
    EXPECT_FALSE(other.writeAt("x", 1, -1));
    EXPECT_EQ(other.error(), EINVAL);
    // The second file is still open and was never committed, and it must not show in the folder
    // under any name.
    EXPECT_EQ(entries(folder.path()), std::vector<std::string> { "chart.pdf" });
}

} // namespace
