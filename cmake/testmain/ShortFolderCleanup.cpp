// The first and the last test of a run. "start" notes when the run began. "clean" removes what tests
// left in the run's short folder in /tmp (a test killed on its timeout cannot remove its own) and
// the folder with it, reporting every name and failing, since a test that ends on its own leaves
// nothing there; another run's folder beside it, in the same build's short folder, is not touched.
// It also removes the locks and sockets of the run's X servers whose server is gone (ctest's kill on
// a timeout ends an Xvfb before it can remove them): those noted in $VELQUOR_TEST_X_SERVERS
// ("<display>.<pid>", as scripts/test runs the tests), else those started since the run began.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestRun.h"

namespace {

bool newerThan(const std::string& path, const struct stat& start)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0
        && (status.st_mtim.tv_sec > start.st_mtim.tv_sec
            || (status.st_mtim.tv_sec == start.st_mtim.tv_sec && status.st_mtim.tv_nsec >= start.st_mtim.tv_nsec));
}

// A lock whose process is gone; a process of that number that another user runs still counts.
bool serverGone(const std::string& lock)
{
    std::ifstream in(lock);
    long pid = 0;
    if (!(in >> pid) || pid <= 0)
        return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void removeStaleXServers(const struct stat& start)
{
    static const std::regex lockName(R"(\.X([0-9]+)-lock)");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        std::smatch display;
        if (!std::regex_match(name, display, lockName) || !newerThan(entry.path().string(), start)
            || !serverGone(entry.path().string()))
            continue;
        const std::string socket = "/tmp/.X11-unix/X" + display[1].str();
        if (newerThan(socket, start) && ::unlink(socket.c_str()) == 0)
            std::fprintf(stderr, "removed the socket of a gone X server: %s\n", socket.c_str());
        if (::unlink(entry.path().c_str()) == 0)
            std::fprintf(stderr, "removed the lock of a gone X server: %s\n", entry.path().c_str());
    }
}

bool processGone(long pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A server's socket is made before its note, so one changed after the note is another server's.
void removeNotedXServers(const std::string& notes)
{
    static const std::regex noteName(R"(([0-9]+)\.([0-9]+))");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(notes, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch note;
        if (!std::regex_match(name, note, noteName) || !processGone(std::stol(note[2].str())))
            continue;
        struct stat noted {};
        if (::lstat(entry.path().c_str(), &noted) != 0)
            continue;
        const std::string lock = "/tmp/.X" + note[1].str() + "-lock";
        std::ifstream in(lock);
        long holder = 0;
        if (in >> holder && holder == std::stol(note[2].str()) && ::unlink(lock.c_str()) == 0)
            std::fprintf(stderr, "removed the lock of a gone X server: %s\n", lock.c_str());
        const std::string socket = "/tmp/.X11-unix/X" + note[1].str();
        struct stat status {};
        if (::lstat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)
            && status.st_mtim.tv_sec <= noted.st_mtim.tv_sec && ::unlink(socket.c_str()) == 0)
            std::fprintf(stderr, "removed the socket of a gone X server: %s\n", socket.c_str());
    }
}

int cleanFolder(const char* root)
{
    struct stat status {};
    if (::lstat(root, &status) != 0) {
        if (errno == ENOENT)
            return 0;
        std::fprintf(stderr, "%s: %s\n", root, std::strerror(errno));
        return 1;
    }
    // Someone else's, or not a folder: not ours to remove.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        std::fprintf(stderr, "%s is not a folder of this user's; left alone\n", root);
        return 1;
    }
    std::vector<std::string> left;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error))
        left.push_back(entry.path().string());
    for (const std::string& path : left) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::fprintf(stderr, "left behind by a test, now removed: %s\n", path.c_str());
    }
    if (::rmdir(root) != 0 && errno != ENOENT) {
        std::fprintf(stderr, "%s could not be removed: %s\n", root, std::strerror(errno));
        return 1;
    }
    return left.empty() ? 0 : 1;
}

int cleanShortRoot()
{
    const std::string run = VelquorTest::testRunShortRoot(VELQUOR_TEST_SHORT_ROOT);
    const int failed = cleanFolder(run.c_str());
    // The build's short folder goes with its last run.
    ::rmdir(VELQUOR_TEST_SHORT_ROOT);
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 3 ? argv[1] : "";
    const std::string stamp = argc == 3 ? argv[2] : "";
    if (mode == "start") {
        std::ofstream(stamp, std::ios::trunc) << ::getpid() << '\n';
        return std::ifstream(stamp) ? 0 : 1;
    }
    if (mode != "clean") {
        std::fprintf(stderr, "usage: %s start|clean <stamp file>\n", argv[0]);
        return 2;
    }
    const char* notes = std::getenv("VELQUOR_TEST_X_SERVERS");
    struct stat start {};
    if (notes && *notes)
        removeNotedXServers(notes);
    else if (::stat(stamp.c_str(), &start) == 0)
        removeStaleXServers(start);
    return cleanShortRoot();
}
