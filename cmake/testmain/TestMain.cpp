// The main of every test executable: each test process gets a HOME and XDG folders of its own,
// so tests that ctest runs in parallel never share settings or log files.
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
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/process-XXXXXX";
    std::filesystem::path home;
    if (char* made = ::mkdtemp(pattern.data())) {
        home = made;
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

    // The locale of the environment, as the program has it once Qt starts: files must read and write
    // the same under LC_ALL=de_DE.UTF-8 as under C.
    std::setlocale(LC_ALL, "");

    const int result = RUN_ALL_TESTS();
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
