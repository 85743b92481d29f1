// The main of every test executable: each test process gets a HOME and XDG folders of its own,
// so tests that ctest runs in parallel never share settings or log files, and a TMPDIR of its own
// beside them, so what a test, a helper or the program under test leaves in the temporary folder
// (a QTemporaryDir that outlives the process, one made in a child that _exits) goes with it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include <sys/stat.h>

namespace {

// What this process made for itself, removed at its exit.
pid_t s_owner = 0;
std::filesystem::path s_home;
std::filesystem::path s_temporary;

void removeProcessFolders()
{
    // A forked child that calls exit() must not take the parent's folders.
    if (::getpid() != s_owner)
        return;
    std::error_code ignored;
    for (std::filesystem::path* folder : { &s_home, &s_temporary }) {
        if (!folder->empty())
            std::filesystem::remove_all(*folder, ignored);
        folder->clear();
    }
    // The build's short folder goes with the last process that used it, when it is empty.
    ::rmdir(VELQUOR_TEST_SHORT_ROOT);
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

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    loadEnvironmentFile();

    // Never the real home: the build's test folder, else a fresh folder under /tmp.
    const char* base = std::getenv("VELQUOR_TEST_HOME_BASE");
    const std::string folder = std::string(base && *base ? base : "/tmp");
    std::string pattern = folder + "/process-XXXXXX";
    std::string temporaryPattern = folder + "/tmp-XXXXXX";
    s_owner = ::getpid();
    // Registered before anything a test makes, so it runs after the static objects are gone, also
    // when a test ends the process with exit().
    std::atexit(removeProcessFolders);
    if (char* made = ::mkdtemp(pattern.data())) {
        s_home = made;
        const std::filesystem::path home = s_home;
        setFolder("HOME", home);
        setFolder("XDG_CONFIG_HOME", home / ".config");
        setFolder("XDG_DATA_HOME", home / ".local/share");
        setFolder("XDG_STATE_HOME", home / ".local/state");
        setFolder("XDG_CACHE_HOME", home / ".cache");
        setFolder("XDG_RUNTIME_DIR", home / "run");
        ::chmod((home / "run").c_str(), 0700);
        const std::filesystem::path systemData = home / "system-data";
        std::error_code ignored;
        std::filesystem::create_directories(systemData, ignored);
        ::setenv("XDG_DATA_DIRS", (systemData.string() + ":/usr/local/share:/usr/share").c_str(), 1);
        // A shared support root set by the user's shell must not leak into tests.
        ::unsetenv("VELQUOR_SUPPORT_ROOT");
    }
    // QTemporaryDir, QDir::tempPath, mkstemp callers and the programs the tests start read it.
    if (char* made = ::mkdtemp(temporaryPattern.data())) {
        s_temporary = made;
        ::setenv("TMPDIR", made, 1);
    }
    // Sockets and folders of other users go here (TestFolder's short place); the run's last test
    // removes what killed tests left.
    ::setenv("VELQUOR_TEST_SHORT_ROOT", VELQUOR_TEST_SHORT_ROOT, 1);
    // A device daemon the program under test starts ends with that program, instead of outliving it
    // as it does for users.
    ::setenv("VELQUOR_DAEMON_ENDS_WITH_PROGRAM", "1", 1);

    // The locale of the environment, as the program has it once Qt starts: files must read and write
    // the same under LC_ALL=de_DE.UTF-8 as under C.
    std::setlocale(LC_ALL, "");

    return RUN_ALL_TESTS();
}
