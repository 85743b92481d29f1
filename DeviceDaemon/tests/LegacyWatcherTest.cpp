// The legacy client watcher against real processes: children named with prctl, ended by the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "DaemonProcess.h"
#include "Shared/LegacyZVDHandler.h"
#include "TestFolder.h"

namespace {

struct Listener : ILegacyZVDHandler {
    std::atomic<int> reports { 0 };
    void legacyHandlerProcessDidDie(LegacyZVDHandler*) override { ++reports; }
};

// Records which processes it found ended, then reports as the watcher does.
class RecordingWatcher : public LegacyZVDHandlerLinux {
public:
    using LegacyZVDHandlerLinux::LegacyZVDHandlerLinux;
    std::vector<std::pair<int, std::string>> dead()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_dead;
    }
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

protected:
    void didFindDeadProcess(AProcess* process) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_dead.emplace_back(process->pid(), process->name());
            m_threads.push_back(std::this_thread::get_id());
        }
        LegacyZVDHandlerLinux::didFindDeadProcess(process);
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_dead;
    std::vector<std::thread::id> m_threads;
};

// A child that takes the name and lives until the pipe closes.
pid_t namedChild(const char* name, const int hold[2])
{
    const pid_t pid = fork();
    if (pid == 0) {
        close(hold[1]);
        const int holdFd = hold[0];
        prctl(PR_SET_NAME, name);
        char c;
        while (read(holdFd, &c, 1) > 0) {
        }
        _exit(0);
    }
    return pid;
}

std::string writeIgnoreList(const std::string& folder, const std::string& body)
{
    const std::string path = folder + "/pignores.plist";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" << body
                        << "</plist>\n";
    return path;
}

class LegacyWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_made.isValid()); }
    VelquorTest::TestFolder m_made { "zvdd-legacy" };
    const std::string& m_folder = m_made.path();
};

} // namespace

TEST_F(LegacyWatcherTest, TheIgnoreListKeepsFifteenBytesAndSkipsWhatIsNoName)
{
    using namespace std::string_literals;
    const struct {
        std::string body;
        size_t names;
    } cases[] = {
        { "<array><string>zvtest-ignored-process</string><string>zvtest-ignored-other</string>"
          "<string>short</string><integer>3</integer><string></string></array>",
            2 },
        { "<dict><key>a</key><string>b</string></dict>", 0 },
        { "not a list", 0 },
        // A damaged list is refused whole, and the daemon lives on.
        { "<array><string>zvtest-ignored-process</string><string>zv\0x</string></array>"s, 0 },
    };
    for (const auto& c : cases) {
        Listener listener;
        LegacyZVDHandlerLinux watcher(&listener, writeIgnoreList(m_folder, c.body));
        EXPECT_EQ(watcher.ignoredNameCount(), c.names) << c.body;
    }
    Listener listener;
    LegacyZVDHandlerLinux missing(&listener, m_folder + "/none.plist");
    EXPECT_EQ(missing.ignoredNameCount(), 0u);
}

TEST_F(LegacyWatcherTest, EndedProcessesAreReportedInPidOrderUnlessTheirNameIsIgnored)
{
    // The watch thread is detached and its watcher lives as long as the process, as in the daemon.
    static Listener listener;
    static RecordingWatcher& watcher = *new RecordingWatcher(
        &listener, writeIgnoreList(m_folder, "<array><string>zvtest-ignored-process</string></array>"));
    int hold[2];
    ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);
    const pid_t ignored = namedChild("zvtest-ignored-", hold);
    const pid_t first = namedChild("zvtest-watched", hold);
    const pid_t second = namedChild("zvtest-watched", hold);
    close(hold[0]);
    ASSERT_GT(ignored, 0);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(watcher.HandleLaunches());
    // The children may still carry the test's name for a moment: wait until the table holds them named.
    ASSERT_TRUE(daemontest::waitUntil(
        [&] {
            return watcher.isTracking(ignored) && watcher.isTracking(first) && watcher.isTracking(second)
                && daemontest::readFile("/proc/" + std::to_string(second) + "/comm") == "zvtest-watched\n";
        },
        15000));
    const int before = listener.reports.load();
    const size_t deadBefore = watcher.dead().size();
    close(hold[1]);
    for (const pid_t pid : { ignored, first, second })
        waitpid(pid, nullptr, 0);
    ASSERT_TRUE(daemontest::waitUntil(
        [&] { return !watcher.isTracking(ignored) && !watcher.isTracking(first) && !watcher.isTracking(second); },
        15000));
    watcher.setIsWatching(false);
    for (const std::thread::id& id : watcher.threads())
        EXPECT_NE(id, std::this_thread::get_id());
    std::vector<int> ours;
    for (const auto& d : watcher.dead()) {
        if (d.first == ignored || d.first == first || d.first == second)
            ours.push_back(d.first);
    }
    ASSERT_EQ(ours.size(), 3u);
    EXPECT_TRUE(std::is_sorted(ours.begin(), ours.end()));
    // Other processes of the machine may end meanwhile: ours add exactly two reports.
    int othersReported = 0;
    const std::vector<std::pair<int, std::string>> all = watcher.dead();
    for (size_t i = deadBefore; i < all.size(); ++i) {
        if (all[i].first != ignored && all[i].first != first && all[i].first != second)
            ++othersReported;
    }
    EXPECT_EQ(listener.reports.load() - before, 2 + othersReported);
}

TEST(AProcessTest, AnotherUsersProcessCountsAsRunning)
{
    if (geteuid() != 0) {
        // Signal 0 to init answers EPERM for an ordinary user.
        EXPECT_TRUE(AProcess(1, "init").isRunning());
        return;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(AProcess(parent, "test").isRunning() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // And an ended one does not.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    EXPECT_FALSE(AProcess(gone, "gone").isRunning());
}
