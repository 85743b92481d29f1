// The main of every test executable: each test process gets a HOME and XDG folders of its own,
// so tests that ctest runs in parallel never share settings or log files.
#include <gtest/gtest.h>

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

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    const char* base = std::getenv("HOME");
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

    const int result = RUN_ALL_TESTS();
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
