// Two test runs of one build side by side: the run that ends first removes what its own tests
// left in the short folder, and the other run's folders stay.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScopedEnv.h"
#include "TestFolder.h"
#include "TestRun.h"

namespace {

std::string output(const std::string& command, int& status)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        status = ::pclose(pipe);
    }
    return text;
}

bool exists(const std::string& path)
{
    struct stat status { };
    return ::lstat(path.c_str(), &status) == 0;
}

// Made before main, so gone only after the exit handlers main registers: once armed, it writes into
// the process's home at exit, as a static object's last log line does.
struct WritesAtExit {
    ~WritesAtExit()
    {
        const char* home = std::getenv("HOME");
        if (!armed || !home)
            return;
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(home) / ".local/state/Late", ignored);
    }
    bool armed = false;
};
WritesAtExit s_writesAtExit;

} // namespace

// Run by the test after it: notes its home, which a static object writes into at exit.
TEST(TestFolders, DISABLED_WritesIntoItsHomeAtExit)
{
    const char* home = std::getenv("HOME");
    const char* note = std::getenv("VELQUOR_HOME_NOTE");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(note, nullptr);
    std::ofstream(note) << home << '\n';
    s_writesAtExit.armed = true;
}

TEST(TestFolders, AProcessHomeGoesWholeWithWhatStaticObjectsWriteAtExit)
{
    const VelquorTest::TestFolder folder("late-writer");
    ASSERT_TRUE(folder.isValid());
    int status = -1;
    const std::string text = output("VELQUOR_HOME_NOTE='" + folder.filePath("home")
            + "' \"" VELQUOR_TEST_EXECUTABLE "\" --gtest_filter=TestFolders.DISABLED_WritesIntoItsHomeAtExit"
              " --gtest_also_run_disabled_tests 2>&1",
        status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    std::string home;
    std::ifstream note(folder.filePath("home"));
    ASSERT_TRUE(std::getline(note, home)) << text;
    EXPECT_FALSE(home.empty());
    EXPECT_FALSE(exists(home)) << "left: " << home << "/.local/state/Late";
}

// Run by the second run below: a short folder left as a test killed on its timeout leaves it.
TEST(TestFolders, DISABLED_LeavesAShortFolder)
{
    const std::string root = VelquorTest::shortRoot();
    ASSERT_FALSE(root.empty());
    std::string pattern = root + "/left-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Where it is, for the test that started this run.
    const char* note = std::getenv("VELQUOR_LEFT_NOTE");
    ASSERT_NE(note, nullptr);
    std::ofstream(note) << pattern << '\n';
}

TEST(TestFolders, ASecondRunInTheSameBuildLeavesTheFirstRunsFoldersAlone)
{
    const VelquorTest::TestFolder mine("first-run", VelquorTest::TestFolder::Place::Short);
    ASSERT_TRUE(mine.isValid());
    ASSERT_EQ(::mkdir(mine.filePath("socket-folder").c_str(), 0700), 0);

    // A second run: its first test, one that leaves a short folder behind, and its last test.
    const VelquorTest::TestFolder second("second-run");
    ASSERT_TRUE(second.isValid());
    const std::string self = std::string(VELQUOR_TEST_EXECUTABLE);
    const std::string stamp = second.filePath("run-start");
    std::ofstream(second.filePath("CTestTestfile.cmake"))
        << "add_test(Start \"" VELQUOR_CLEANUP "\" start \"" << stamp << "\")\n"
        << "set_tests_properties(Start PROPERTIES FIXTURES_SETUP Short)\n"
        << "add_test(Leaves \"" << self
        << "\" --gtest_filter=TestFolders.DISABLED_LeavesAShortFolder --gtest_also_run_disabled_tests)\n"
        << "set_tests_properties(Leaves PROPERTIES FIXTURES_REQUIRED Short)\n"
        << "add_test(Clean \"" VELQUOR_CLEANUP "\" clean \"" << stamp << "\")\n"
        << "set_tests_properties(Clean PROPERTIES FIXTURES_CLEANUP Short)\n";
    int status = -1;
    const std::string text = output("VELQUOR_LEFT_NOTE='" + second.filePath("left")
            + "' \"" VELQUOR_CTEST "\" --test-dir '" + second.path() + "' --output-on-failure 2>&1",
        status);

    // The second run's last test found what its own test left, removed it and failed.
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_NE(WEXITSTATUS(status), 0) << text;
    std::string left;
    std::ifstream note(second.filePath("left"));
    ASSERT_TRUE(std::getline(note, left)) << text;
    EXPECT_NE(text.find("left behind by a test, now removed: " + left), std::string::npos) << text;
    EXPECT_FALSE(left.empty() || exists(left)) << left;
    EXPECT_EQ(text.find(mine.path()), std::string::npos) << text;

    // This run's folder is as it was.
    EXPECT_TRUE(exists(mine.filePath("socket-folder")));
    EXPECT_EQ(VelquorTest::shortRoot(), mine.path().substr(0, mine.path().rfind('/')));
}

// A short folder stands in the run's short folder, whose levels are made when they are not there,
// or it is none: never in the shared temporary folder instead.
TEST(TestFolders, AShortFolderStandsInTheRunsShortFolderOrIsNone)
{
    const VelquorTest::TestFolder place("short-levels");
    ASSERT_TRUE(place.isValid());
    std::ofstream(place.filePath("taken")) << "not a folder\n";
    struct Case {
        const char* what;
        std::string root; // empty: unset
        bool made;
    };
    const Case cases[] = {
        { "both levels not there yet", place.filePath("build/run"), true },
        { "the build's level taken by a file", place.filePath("taken/run"), false },
        { "no short folder set", std::string(), false },
    };
    const std::string prefix = "nowhere-" + std::to_string(::getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv root("VELQUOR_TEST_SHORT_ROOT", c.root.empty() ? nullptr : c.root.c_str());
        const VelquorTest::TestFolder folder(prefix, VelquorTest::TestFolder::Place::Short);
        EXPECT_EQ(folder.isValid(), c.made);
        if (c.made) {
            EXPECT_EQ(folder.path().substr(0, folder.path().rfind('/')), c.root);
            struct stat status { };
            ASSERT_EQ(::lstat(c.root.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0711u);
        }
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/tmp", error))
            EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u) << entry.path();
    }
}
