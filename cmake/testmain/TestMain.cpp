// The main of every test executable: each test process gets a HOME and XDG folders of its own,
// so tests that ctest runs in parallel never share settings or log files, and a TMPDIR of its own
// beside them, so what a test, a helper or the program under test leaves in the temporary folder
// (a QTemporaryDir that outlives the process, one made in a child that _exits) goes with it.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include <sys/stat.h>

#include "TestRun.h"

namespace {

// What the ctest entries that run several tests take as "skipped" (SKIP_RETURN_CODE).
constexpr int kSkippedExitCode = 77;

// What this process made for itself, removed at its exit. Never destroyed: the last removal runs
// after the static objects are gone.
pid_t s_owner = 0;
std::filesystem::path& s_home = *new std::filesystem::path;
std::filesystem::path& s_temporary = *new std::filesystem::path;
// This run's short folder, under the build's.
std::string& s_runShortRoot = *new std::string;

void removeProcessFolders()
{
    // A forked child that calls exit() must not take the parent's folders.
    if (::getpid() != s_owner)
        return;
    std::error_code ignored;
    for (std::filesystem::path* folder : { &s_home, &s_temporary }) {
        if (!folder->empty())
            std::filesystem::remove_all(*folder, ignored);
    }
    // The run's short folder, and the build's, go with the last process that used them, when empty.
    ::rmdir(s_runShortRoot.c_str());
    ::rmdir(VELQUOR_TEST_SHORT_ROOT);
}

// Once more after the static objects made before main are gone: their destructors still log, and a
// log line makes its folder again in the home removed above.
__attribute__((destructor)) void removeProcessFoldersLast()
{
    removeProcessFolders();
}

void setFolder(const char* variable, const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    ::setenv(variable, folder.c_str(), 1);
}

// Lines "NAME=value" from the file the build writes beside this executable.
void loadEnvironmentFile()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    std::ifstream file(self.string() + ".env");
    std::string line;
    while (std::getline(file, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            ::setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
    }
}

// A fresh <base>/<prefix>-XXXXXX, or empty. In the short folder, which a process that ends removes
// once it is empty, its levels are made again until the folder stands.
std::string freshFolder(const std::string& base, const char* prefix, bool shortLevels)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (shortLevels)
            for (const char* level : { VELQUOR_TEST_SHORT_ROOT, s_runShortRoot.c_str() })
                if (::mkdir(level, 0711) == 0)
                    ::chmod(level, 0711); // whatever the umask took away
        std::string pattern = base + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            return pattern;
        if (errno != ENOENT)
            break;
    }
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    loadEnvironmentFile();
    s_runShortRoot = VelquorTest::testRunShortRoot(VELQUOR_TEST_SHORT_ROOT);

    // Never the real home: the build's test folder, else a fresh folder under /tmp. Homes asked for
    // in the build's short folder go to the run's.
    const char* base = std::getenv("VELQUOR_TEST_HOME_BASE");
    std::string folder = std::string(base && *base ? base : "/tmp");
    const bool inShortFolder = folder == VELQUOR_TEST_SHORT_ROOT;
    if (inShortFolder)
        folder = s_runShortRoot;
    s_owner = ::getpid();
    // Registered before anything a test makes, so it runs after the static objects are gone, also
    // when a test ends the process with exit().
    std::atexit(removeProcessFolders);
    const std::string home = freshFolder(folder, "process", inShortFolder);
    const std::string temporary = freshFolder(folder, "tmp", inShortFolder);
    if (!home.empty()) {
        s_home = home;
        setFolder("HOME", home);
        setFolder("XDG_CONFIG_HOME", s_home / ".config");
        setFolder("XDG_DATA_HOME", s_home / ".local/share");
        setFolder("XDG_STATE_HOME", s_home / ".local/state");
        setFolder("XDG_CACHE_HOME", s_home / ".cache");
        setFolder("XDG_RUNTIME_DIR", s_home / "run");
        ::chmod((s_home / "run").c_str(), 0700);
        const std::filesystem::path systemData = s_home / "system-data";
        std::error_code ignored;
        std::filesystem::create_directories(systemData, ignored);
        ::setenv("XDG_DATA_DIRS", (systemData.string() + ":/usr/local/share:/usr/share").c_str(), 1);
        // A shared support root set by the user's shell must not leak into tests.
        ::unsetenv("VELQUOR_SUPPORT_ROOT");
    }
    // QTemporaryDir, QDir::tempPath, mkstemp callers and the programs the tests start read it.
    if (!temporary.empty()) {
        s_temporary = temporary;
        ::setenv("TMPDIR", temporary.c_str(), 1);
    }
    // Sockets and folders of other users go here (TestFolder's short place); the run's last test
    // removes what killed tests left.
    ::setenv("VELQUOR_TEST_SHORT_ROOT", s_runShortRoot.c_str(), 1);
    // A device daemon the program under test starts ends with that program, instead of outliving it
    // as it does for users.
    ::setenv("VELQUOR_DAEMON_ENDS_WITH_PROGRAM", "1", 1);

    // The locale of the environment, as the program has it once Qt starts: files must read and write
    // the same under LC_ALL=de_DE.UTF-8 as under C.
    std::setlocale(LC_ALL, "");
    // A run made for a locale's decimal point (the decimal-comma runs) tests nothing of it when that
    // locale is not installed: the C library keeps its point, so such a run fails before its tests.
    if (const char* point = std::getenv("VELQUOR_TEST_DECIMAL_POINT")) {
        const char* have = std::localeconv()->decimal_point;
        if (std::strcmp(point, have) != 0) {
            const char* asked = std::getenv("LC_ALL");
            std::fprintf(stderr,
                "the run is for the decimal point \"%s\", the locale (LC_ALL=%s) gives \"%s\": the locale is "
                "not installed (scripts/setup generates de_DE.UTF-8)\n",
                point, asked ? asked : "", have);
            return 1;
        }
    }

    const int failed = RUN_ALL_TESTS();
    if (failed != 0 || GTEST_FLAG_GET(list_tests))
        return failed;
    // A run that ran nothing (a filter that matches no test) or skipped a test did not pass:
    // ctest's entries of more than one test take the skip's code (SKIP_RETURN_CODE), which a skip
    // beside a failure never gets, as a pattern on the output would.
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (unit.test_to_run_count() == 0) {
        std::fprintf(stderr, "no test ran: the filter matches none\n");
        return 1;
    }
    return unit.skipped_test_count() > 0 ? kSkippedExitCode : 0;
}
