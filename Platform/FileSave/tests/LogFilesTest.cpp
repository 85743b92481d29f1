/*
 * Checks how filesave::moveFullLogAside renames a log to the same path plus ".1" when the next
 * write would pass a cap, and how logFileCap reads that cap from the environment. Each move test
 * builds its own folder, makes one call and looks at both names. The result true means that
 * nothing went wrong, not that a file was moved.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "FileSave/LogFiles.h"
#include "ScopedEnv.h"
#include "TestFolder.h"

namespace {

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// lstat does not follow links, so a dangling link would count as existing too.
bool exists(const std::string& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0;
}

TEST(LogFiles, MovesAsideOnlyWhatWouldPassTheCap)
{
    struct Case {
        const char* what;
        std::string held;
        unsigned long long cap;
        unsigned long long incoming;
        bool moved;
    };
    // The cap itself may be reached: 10 held and 10 incoming fill a cap of 20 and stay, while 11
    // would make 21 and move the file.
    const Case cases[] = {
        { "room left for the line", "0123456789", 20, 10, false },
        { "the line would pass the cap", "0123456789", 20, 11, true },
        { "a start on a full file", "0123456789", 10, 1, true },
        { "an empty file is never moved", "", 1, 100, false },
        { "cap 0 never moves", "0123456789", 0, 100, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VelquorTest::TestFolder folder("logfiles");
        const std::string path = folder.path() + "/Run.log";
        // An older ".1" is there in every case: a move must replace it, and no move must leave it
        // alone.
        writeText(path + ".1", "the run before\n");
        writeText(path, c.held);
        EXPECT_TRUE(filesave::moveFullLogAside(path, c.cap, c.incoming));
        if (c.moved) {
            EXPECT_FALSE(exists(path));
            EXPECT_EQ(readText(path + ".1"), c.held);
        } else {
            EXPECT_EQ(readText(path), c.held);
            EXPECT_EQ(readText(path + ".1"), "the run before\n");
        }
    }
}

TEST(LogFiles, AMissingFileNeedsNoMoveAndMakesNothing)
{
    VelquorTest::TestFolder folder("logfiles");
    const std::string path = folder.path() + "/Run.log";
    // 100 incoming bytes pass a cap of 1, so it is the missing file that makes a move needless
    // here, not the room left.
    EXPECT_TRUE(filesave::moveFullLogAside(path, 1, 100));
    EXPECT_FALSE(exists(path));
    EXPECT_FALSE(exists(path + ".1"));
}

TEST(LogFiles, AFailedMoveSaysSoAndKeepsTheFile)
{
    VelquorTest::TestFolder folder("logfiles");
    const std::string path = folder.path() + "/Run.log";
    writeText(path, "0123456789");
    // A folder in the way of the ".1" name: the move cannot be made.
    ASSERT_EQ(::mkdir((path + ".1").c_str(), 0700), 0);
    // With something inside, the folder cannot be removed as an empty one to make way either.
    writeText(path + ".1/held", "x");
    EXPECT_FALSE(filesave::moveFullLogAside(path, 5, 1));
    EXPECT_EQ(readText(path), "0123456789");
}

TEST(LogFiles, TheCapComesFromTheEnvironmentWhenItIsANumber)
{
    // Text that is only partly a number must give the default. A bare strtoull would turn "-1"
    // into a huge value and read "12k" as 12. "0" is a valid number and switches the cap off.
    const std::pair<const char*, unsigned long long> cases[] = {
        { nullptr, filesave::kDefaultLogFileCap },
        { "", filesave::kDefaultLogFileCap },
        { "4096", 4096 },
        { "0", 0 },
        { "-1", filesave::kDefaultLogFileCap },
        { "12k", filesave::kDefaultLogFileCap },
    };
    for (const auto& [text, cap] : cases) {
        SCOPED_TRACE(text ? text : "(unset)");
        ScopedEnv variable("ZV_LOG_MAX_BYTES", text);
        EXPECT_EQ(filesave::logFileCap(), cap);
    }
}

} // namespace
