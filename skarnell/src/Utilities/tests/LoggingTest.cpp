/*
 * Checks how the logging back end and other bundles are looked up, mostly through the text of the
 * failure. Creating a ChannelLog triggers the attempt to bind the back end, and with none present
 * logging stays silent. The loader tests pass a name and a location number and compare messages,
 * then plant bundles in temporary folders to show which folders are not searched. The last test
 * needs a fresh process with a chosen argv[0], so it forks and runs this same program again.
 */
#include "Utilities/Logging/Loggable.h"
#include "Utilities/Tools/LibraryLoader.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

using Korvath::Platform::Linux::LibraryLoaderImpl;
using Korvath::Utilities::Exceptions::ResourceNotAvailableException;
using Korvath::Utilities::Logging::ChannelLog;
using Korvath::Utilities::Tools::LibraryLoader;

namespace {
// Turns the outcome of one load into a string, so the tests can compare outcomes directly. The
// prefix "other: " marks an exception of a different class, and "loaded" means that nothing was
// thrown.
std::string loadFailure(const std::string& name, int where)
{
    try {
        LibraryLoader loader(name, where);
    } catch (const ResourceNotAvailableException& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "loaded";
}
} // namespace

// No "logging.framework" lies beside this test executable.
TEST(Loggable, WithoutBackEndRunsSilentlyAndBindsOnce)
{
    ChannelLog first("Test.First");
    EXPECT_TRUE(Korvath::Utilities::Logging::Loggable::TriedToLoad());
    EXPECT_FALSE(Korvath::Utilities::Logging::Loggable::IsLoggingBound());
    first.Log(1, "nothing happens");
    ChannelLog second("Test.Second");
    EXPECT_FALSE(Korvath::Utilities::Logging::Loggable::IsLoggingBound());
}

TEST(LibraryLoader, LocationRules)
{
    EXPECT_EQ(loadFailure("logging.framework", 5), "Unknown location specified.");
    EXPECT_EQ(loadFailure("logging.framework", 4), "No bundle with this identifier exist's: 'logging.framework'.");
    // An empty name is refused with a different exception class from a bundle that isn't found,
    // hence the prefix.
    EXPECT_EQ(loadFailure("", 1), "other: empty library name!");
    // Locations 1 and 2 must report a missing bundle with the same text.
    EXPECT_EQ(loadFailure("logging.framework", 1), loadFailure("logging.framework", 2));
    EXPECT_EQ(loadFailure("relative", 3), "Absolute path doesn't exist: relative.");
}

TEST(LibraryLoader, RelativeMeansTheExecutablesFolderNotTheWorkingOne)
{
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const VelquorTest::TestFolder folder("skarnell-loader");
    ASSERT_TRUE(folder.isValid());
    const std::string bundle = folder.filePath("Planted.framework");
    ASSERT_EQ(::mkdir(bundle.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    // The planted folder exists in the working directory at this point, so a lookup relative to
    // that directory would find it. This is an EXPECT, so a mismatch still reaches the chdir back;
    // the working directory belongs to the whole process and later tests would inherit it.
    EXPECT_EQ(loadFailure("Planted.framework", 1), "Could not create bundle from URL.");
    ASSERT_EQ(::chdir(cwd), 0);

    // An absolute bundle whose code cannot be loaded: the first resolution fails, the path is gone.
    LibraryLoaderImpl impl(bundle, LibraryLoader::LookAbsolutePath);
    EXPECT_FALSE(impl.GetLibraryPath().empty());
    try {
        impl.doResolve("anything");
        ADD_FAILURE();
    } catch (const ResourceNotAvailableException& e) {
        EXPECT_STREQ(e.what(), "Can't make bundle executable.");
    }
    EXPECT_TRUE(impl.GetLibraryPath().empty());
    EXPECT_FALSE(LibraryLoaderImpl::GetExecutablePath().empty());
}

// A back end planted beside argv[0] (the hardware name in the plug-in host) is never loaded: this
// test program runs itself with argv[0] in a folder holding the recording back end.
TEST(Loggable, BackEndBesideArgvZeroIsNotLoaded)
{
    // The child carries this variable, so it can't fork again even if its filter were widened to
    // include this test.
    if (std::getenv("SKARNELL_ARGV0_CHILD"))
        GTEST_SKIP() << "the child run";
    const VelquorTest::TestFolder folder("skarnell-argv0");
    ASSERT_TRUE(folder.isValid());
    const std::string bundle = folder.filePath("logging.framework");
    ASSERT_EQ(::mkdir(bundle.c_str(), 0700), 0);
    {
        // The inner scope closes both streams, which flushes the copy to disk before the child
        // starts.
        std::ifstream in(SKARNELL_RECORDER_PATH, std::ios::binary);
        std::ofstream out(bundle + "/logging", std::ios::binary);
        ASSERT_TRUE(in && out);
        out << in.rdbuf();
    }
    // No file of this name is created. The program comes from /proc/self/exe, and argv[0] is plain
    // text whose folder happens to hold the planted bundle.
    const std::string fakeName = folder.filePath("usb-hardware-name");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child runs the silent-logging test alone, which fails if a back end gets bound. If exec
    // itself fails, _exit(127) ends the child without returning into the test runner, and the
    // parent sees a non-zero status.
    if (child == 0) {
        ::setenv("SKARNELL_ARGV0_CHILD", "1", 1);
        const char* const argv[]
            = { fakeName.c_str(), "--gtest_filter=Loggable.WithoutBackEndRunsSilentlyAndBindsOnce", nullptr };
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, so WIFEXITED is asked first; a child
    // killed by a signal counts as a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the back end beside argv[0] was loaded";
}
