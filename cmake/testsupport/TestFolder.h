// A folder of the test's own, removed with everything in it when the object goes, also when an
// assertion ends the test early. Two places:
//  - Private (the default): under TMPDIR, which the test main points at a folder of the test
//    process's own in the build's test home and removes at the process's exit, so a test killed on
//    its timeout leaves nothing in /tmp either.
//  - Short: under the build's short folder in /tmp, for what the private place cannot hold: Unix
//    sockets (108 bytes for the whole path) and folders other users (lp, nobody) must pass, which
//    the 0700 test home keeps out. What a killed test leaves there, the run's last test removes
//    (TestFolders.ShortFolderIsEmpty); each run has a short folder of its own, so a run that ends
//    touches no folder of another run of the same build. Without one the object is empty, with a
//    line on stderr: never in the shared /tmp instead, where no run's end would look.
#ifndef VELQUOR_TESTFOLDER_H
#define VELQUOR_TESTFOLDER_H

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace VelquorTest {

// Where temporary files of this process go.
inline std::string temporaryRoot()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// The run's short folder (VELQUOR_TEST_SHORT_ROOT, set by the test main: one of the build's short
// folder per test run), made on first use with the build's: others may pass them, not list them.
// A test process of the run that ends removes both once they are empty, also between their making
// and their check here: a level gone meanwhile is made again, a few times. Empty when unset, when the
// levels keep vanishing, or when what is there is not a folder of this user's that only this user
// may change (another user may have put something at the name first).
inline std::string shortRoot()
{
    const char* root = std::getenv("VELQUOR_TEST_SHORT_ROOT");
    if (!root || !*root)
        return std::string();
    const std::string run = root;
    const size_t slash = run.rfind('/');
    const std::string levels[] = { run.substr(0, slash == std::string::npos ? 0 : slash), run };
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool gone = false;
        for (const std::string& level : levels) {
            if (level.empty())
                continue;
            if (::mkdir(level.c_str(), 0711) == 0)
                ::chmod(level.c_str(), 0711); // whatever the umask took away
            struct stat status { };
            if (::lstat(level.c_str(), &status) != 0) {
                if (errno != ENOENT)
                    return std::string();
                gone = true;
                break;
            }
            if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
                return std::string();
        }
        if (!gone)
            return run;
    }
    return std::string();
}

class TestFolder {
public:
    enum class Place { Private, Short };

    // <place>/<prefix>-XXXXXX, 0700.
    explicit TestFolder(const std::string& prefix = "test", Place place = Place::Private)
    {
        // A test process that ends removes the short folder once it is empty; one that makes a
        // folder in it at that moment makes the short folder again.
        for (int attempt = 0; attempt < 5 && m_path.empty(); ++attempt) {
            const std::string base = place == Place::Short ? shortRoot() : temporaryRoot();
            if (base.empty()) {
                // Never the shared temporary folder instead: no run's end would remove what a killed
                // test left there.
                const char* root = std::getenv("VELQUOR_TEST_SHORT_ROOT");
                std::fprintf(stderr, "no short folder for %s: %s\n", prefix.c_str(),
                    root && *root ? root : "VELQUOR_TEST_SHORT_ROOT is not set");
                break;
            }
            std::string pattern = base + "/" + prefix + "-XXXXXX";
            if (::mkdtemp(pattern.data()))
                m_path = pattern;
            else if (errno != ENOENT)
                break;
        }
    }
    ~TestFolder() { remove(); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    bool isValid() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    std::string filePath(const std::string& name) const { return m_path + "/" + name; }

    // Others may pass through the folder to what they know the name of, not list it.
    bool letOthersPass() const { return isValid() && ::chmod(m_path.c_str(), 0711) == 0; }

    // Gone now, with what is in it; the object is empty afterwards.
    void remove()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        m_path.clear();
    }

private:
    std::string m_path;
};

} // namespace VelquorTest

#endif
