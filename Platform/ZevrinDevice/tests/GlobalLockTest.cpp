// The lock between processes: one holder at a time across processes and users, its file gone with
// it, and a folder or file someone planted refused, then broken after the thirty failed opens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "TestFolder.h"
#include "ZevrinDevice/GlobalLock.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

// One log check below spells this number out in its text, so the two have to change together.
constexpr uid_t kNobody = 65534;

// A shared lock folder for one test, where another user may reach it; removed in every case.
class LockFolder {
public:
    // Points the lock code at a private folder through the environment, so it must be constructed
    // before a lock or path is asked for. The folder itself is not made here; pathForName does
    // that on first use, which lets a test put something else in its place first.
    LockFolder()
    {
        m_base = m_place.path();
        m_place.letOthersPass();
        m_folder = m_base + "/locks";
        const char* old = std::getenv("ZV_LOCK_FOLDER");
        m_had = old != nullptr;
        // Copied, because the pointer from getenv may no longer be valid after setenv. The
        // separate flag tells a variable that was unset from one that was empty, so the destructor
        // can restore either.
        m_old = old ? old : "";
        setenv("ZV_LOCK_FOLDER", m_folder.c_str(), 1);
    }
    ~LockFolder()
    {
        if (m_had)
            setenv("ZV_LOCK_FOLDER", m_old.c_str(), 1);
        else
            unsetenv("ZV_LOCK_FOLDER");
    }
    const std::string& base() const { return m_base; }
    const std::string& folder() const { return m_folder; }

private:
    // Declared first and so destroyed last, after the destructor body has put the environment
    // back.
    VelquorTest::TestFolder m_place { "zvlock-test", VelquorTest::TestFolder::Place::Short };
    std::string m_base;
    std::string m_folder;
    std::string m_old;
    bool m_had = false;
};

// A child that takes the lock (as uid when not 0), says so on a pipe, and lets go when told.
class Holder {
public:
    // A real process is needed, since the lock is meant to work between processes. The constructor
    // returns after the child has reported whether it got the lock, so held() is settled by then.
    Holder(const std::string& name, uid_t uid = 0)
    {
        int ready[2];
        int release[2];
        // On failure the child is not started and held() stays false, which the tests check first.
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(release[1]);
            // The group has to change first: once the user is no longer root, the process may not
            // change its group.
            if (uid != 0 && (setgid(uid) != 0 || setuid(uid) != 0))
                _exit(2);
            zv::GlobalLock lock(name);
            const char held = lock.lock(10) ? 'y' : 'n';
            if (write(ready[1], &held, 1) != 1)
                _exit(3);
            char go = 0;
            // Blocks until the parent writes or closes its end. End of file gives 0 and also leads
            // on to the unlock, so the child does not outlive a parent that died.
            if (read(release[0], &go, 1) < 0)
                _exit(4);
            lock.unlock();
            // Leaves without running destructors or the exit handlers inherited from the test
            // program, which is why the unlock above is explicit.
            _exit(0);
        }
        // With the parent's copy of the write end closed, the read below returns 0 if the child
        // dies early, instead of waiting for ever.
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char held = 0;
        m_held = read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~Holder()
    {
        release();
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    bool held() const { return m_held; }
    // Lets go; true once the child has ended well.
    bool release()
    {
        // A second call does nothing and returns false; the destructor relies on this after a test
        // has already released the holder.
        if (m_release < 0)
            return false;
        const char go = 'g';
        const bool sent = write(m_release, &go, 1) == 1;
        close(m_release);
        m_release = -1;
        int status = -1;
        const bool ended = m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return sent && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_held = false;
};

} // namespace

TEST(GlobalLock, OneHolderAtATimeAndItsFileGoesWithIt)
{
    LockFolder folder;
    const std::string path = zv::GlobalLock::pathForName("/sim/lm3/1");
    ASSERT_FALSE(path.empty());
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(path.rfind(folder.folder() + "/", 0), 0u) << path;
    struct stat st { };
    ASSERT_EQ(lstat(folder.folder().c_str(), &st), 0);
    // The mask includes the sticky bit, which lets users create files in the folder but not remove
    // those of others.
    EXPECT_EQ(st.st_mode & 07777, 01777u) << "a shared folder is sticky, like /tmp";

    Holder other("/sim/lm3/1");
    ASSERT_TRUE(other.held());
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "other users open it read-only";
    zv::GlobalLock mine("/sim/lm3/1");
    EXPECT_FALSE(mine.lock(0.05)) << "held by another process";
    zv::GlobalLock another("/sim/lm3/2");
    EXPECT_TRUE(another.lock(0.05)) << "another name is another lock";
    another.unlock();

    EXPECT_TRUE(other.release());
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the holder removes its file";
    EXPECT_TRUE(mine.lock(1));
    mine.unlock();
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    // A file nobody holds (a process's leftover) is removed; a held one stays.
    close(open(path.c_str(), O_RDONLY | O_CREAT, 0644));
    zv::GlobalLock::removeUnheld(path);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    Holder holding("/sim/lm3/1");
    ASSERT_TRUE(holding.held());
    zv::GlobalLock::removeUnheld(path);
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
}

TEST(GlobalLock, APlantedFileIsRefusedThenBroken)
{
    // Thirty failed opens then take about 0.03 seconds. At the 1.0 restored below they would take
    // about 30, longer than the limit of 10 given to lock.
    zv::GlobalLock::setOpenRetrySeconds(0.001);
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const std::string& victim)> plant;
        // Giving a file to another user needs root, so that case is passed over in an ordinary
        // run.
        bool rootOnly;
    };
    const Case cases[] = {
        { "a link", [](const std::string& p, const std::string& v) { ASSERT_EQ(symlink(v.c_str(), p.c_str()), 0); },
            false },
        { "a second name of another file",
            [](const std::string& p, const std::string& v) { ASSERT_EQ(link(v.c_str(), p.c_str()), 0); }, false },
        { "a FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false },
        { "another user's file",
            [](const std::string& p, const std::string&) {
                close(open(p.c_str(), O_RDONLY | O_CREAT | O_EXCL, 0644));
                ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0);
            },
            true },
    };
    for (const Case& c : cases) {
        if (c.rootOnly && geteuid() != 0)
            continue;
        SCOPED_TRACE(c.what);
        LockFolder folder;
        const std::string path = zv::GlobalLock::pathForName("Lumivar");
        // Asking for the path also creates the folder, which has to exist before something can be
        // planted in it.
        ASSERT_FALSE(path.empty());
        const std::string victim = folder.base() + "/victim";
        std::ofstream(victim) << "keep me";
        c.plant(path, victim);
        LogCapture lines;
        zv::GlobalLock lock("Lumivar");
        ASSERT_TRUE(lock.lock(10));
        EXPECT_TRUE(logged(lines, "[GlobalLock] - refused the lock file " + path));
        EXPECT_TRUE(logged(lines, "[GlobalLock] - waited too long, trying to break lock"));
        struct stat st { };
        // lstat does not follow links, so a planted link still in place would show up as a link
        // and not as the file it points to.
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1u && st.st_uid == geteuid()) << "a fresh file of ours";
        lock.unlock();
        std::ifstream in(victim);
        std::string text;
        std::getline(in, text);
        // Breaking the lock may remove the planted name but must not write to or empty the file
        // behind a link or second name.
        EXPECT_EQ(text, "keep me");
    }
    // The interval is shared by all locks in the process, so it is put back for the tests that
    // follow.
    zv::GlobalLock::setOpenRetrySeconds(1.0);
}

TEST(GlobalLock, AnUnsafeFolderIsRefused)
{
    LockFolder folder;
    struct Case {
        const char* what;
        std::function<void(const std::string& folder, const std::string& base)> make;
    };
    const Case cases[] = {
        { "a link to a folder",
            [](const std::string& f, const std::string& b) {
                mkdir((b + "/elsewhere").c_str(), 0700);
                ASSERT_EQ(symlink((b + "/elsewhere").c_str(), f.c_str()), 0);
            } },
        { "writable by all without the sticky bit",
            [](const std::string& f, const std::string&) {
                mkdir(f.c_str(), 0700);
                // Set apart from mkdir, whose mode is reduced by the umask and might lose the
                // write bits this case depends on.
                chmod(f.c_str(), 0777);
            } },
        { "a file",
            [](const std::string& f, const std::string&) { close(open(f.c_str(), O_CREAT | O_WRONLY, 0600)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Clears what the case before left in this place. For a link it removes the link itself
        // and not the folder it points to.
        std::filesystem::remove_all(folder.folder(), ignored);
        c.make(folder.folder(), folder.base());
        LogCapture lines;
        EXPECT_TRUE(zv::GlobalLock::pathForName("Lumivar").empty());
        zv::GlobalLock lock("Lumivar");
        // Without a usable folder the lock fails and does not fall back to another place.
        EXPECT_FALSE(lock.lock(0.1));
        EXPECT_TRUE(logged(lines, "[GlobalLock] - the lock folder " + folder.folder()));
    }
}

// A root daemon and the plug-in it runs as another user meet on one file, in either order.
TEST(GlobalLock, RootAndTheUserItTrustsShareTheLock)
{
    // Taking on another user's identity needs root, so there is nothing to test without it.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a second user";
    LockFolder folder;
    // Root makes the folder before it starts the other user's process, as the daemon does.
    ASSERT_FALSE(zv::GlobalLock::pathForName("/sim/lm3/1").empty());
    {
        // The plug-in's user holds the lock first, as it does while it attaches.
        Holder plugin("/sim/lm3/1", kNobody);
        ASSERT_TRUE(plugin.held());
        zv::GlobalLock daemon("/sim/lm3/1");
        LogCapture lines;
        // Fails because of the file's owner, which the log line confirms; the next attempt fails
        // because the lock is held. The result is false both times, so the log is what tells them
        // apart.
        EXPECT_FALSE(daemon.lock(0.05)) << "a file of an untrusted user is refused";
        EXPECT_TRUE(logged(lines, "it belongs to user 65534"));
        // Applies to the whole process, so the lock object made before this call follows it too.
        zv::GlobalLock::trustOwner(kNobody);
        EXPECT_FALSE(daemon.lock(0.05)) << "trusted, it waits for the holder";
        EXPECT_TRUE(plugin.release());
        EXPECT_TRUE(daemon.lock(1));
    }
    {
        // Root holds it first: the other user waits on root's file.
        zv::GlobalLock daemon("Lumivar");
        ASSERT_TRUE(daemon.lock(1));
        // Lets the child report that its first try is over. Without it the parent might unlock too
        // early, the first try would succeed, and the child would end with 3.
        int tried[2];
        ASSERT_EQ(pipe(tried), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(tried[0]);
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(2);
            zv::GlobalLock plugin("Lumivar");
            if (plugin.lock(0.05))
                _exit(3);
            const char done = 't';
            if (write(tried[1], &done, 1) != 1)
                _exit(5);
            // The second try may wait until the parent unlocks. The different exit codes show in
            // the parent's status which step went wrong.
            _exit(plugin.lock(10) ? 0 : 4);
        }
        // As in Holder, closing this copy makes the read end if the child exits before it reports.
        close(tried[1]);
        char done = 0;
        EXPECT_EQ(read(tried[0], &done, 1), 1) << "the other user's first try waits and fails";
        close(tried[0]);
        // Comes after the report, so the child has seen the lock held once before it becomes free.
        daemon.unlock();
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}
