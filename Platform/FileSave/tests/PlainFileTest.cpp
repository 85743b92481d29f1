/*
 * Checks that filesave::readPlainFile reads regular files up to a bound and refuses everything
 * else without waiting. Reads that might hang or grow run in a child through runInChild, which
 * hands back a single int, so the lambdas pack their findings into that number. The first test
 * goes through kinds of files and sizes around the bound; the second reads a file while it is
 * being written to and measures how much was taken from it.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "ChildPeakMemory.h"
#include "FileSave/PlainFile.h"
#include "TestFolder.h"
#include "UnwrittenFiles.h"

namespace {

using filesave::PlainRead;

// The stream closes at the end of the statement, so the size is final before a test reads the
// file.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What is no plain file is refused at once, and a plain file is read whole within the bound.
TEST(PlainFile, OnlyAPlainFileWithinTheBoundIsRead)
{
    VelquorTest::TestFolder folder("plainfile");
    // A socket's name must fit 108 bytes: it lives in the short folder.
    VelquorTest::TestFolder shortFolder("plainfile", VelquorTest::TestFolder::Place::Short);
    ASSERT_FALSE(shortFolder.path().empty());
    const std::string dir = folder.path() + "/";
    writeFile(dir + "small.txt", "1 2 3\n");
    // One file of exactly the 64 bytes allowed and one a single byte longer, so a bound that is
    // off by one shows up.
    writeFile(dir + "at bound.txt", std::string(64, 'x'));
    writeFile(dir + "past bound.txt", std::string(65, 'x'));
    writeFile(dir + "empty.txt", "");
    ASSERT_EQ(::mkdir((dir + "folder").c_str(), 0700), 0);
    // Reached through a link on purpose: the kind that counts is that of the link's target, so
    // this is a device while link.txt below is a plain file.
    ASSERT_EQ(::symlink("/dev/null", (dir + "device").c_str()), 0);
    ASSERT_EQ(::symlink((dir + "small.txt").c_str(), (dir + "link.txt").c_str()), 0);
    // A plain blocking open of a FIFO for reading waits until someone opens it for writing, which
    // nobody does here.
    VelquorTest::UnwrittenFifo fifo(dir + "fifo");
    ASSERT_TRUE(fifo.made());
    const std::string socketPath = shortFolder.path() + "/socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address was zeroed above, so leaving out the last byte keeps the path terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // bind alone makes the socket's name in the folder; nobody needs to listen or connect for this
    // test.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const struct {
        const char* name;
        std::string path;
        PlainRead status;
        std::string bytes;
    } cases[] = {
        { "a small file", dir + "small.txt", PlainRead::Read, "1 2 3\n" },
        { "a link to it", dir + "link.txt", PlainRead::Read, "1 2 3\n" },
        { "an empty file", dir + "empty.txt", PlainRead::Read, "" },
        { "a file of the bound", dir + "at bound.txt", PlainRead::Read, std::string(64, 'x') },
        { "a file past the bound", dir + "past bound.txt", PlainRead::TooLarge, "" },
        { "a missing file", dir + "missing.txt", PlainRead::Unopened, "" },
        { "a folder", dir + "folder", PlainRead::Unopened, "" },
        { "a FIFO nobody writes", dir + "fifo", PlainRead::NotPlain, "" },
        { "a device", dir + "device", PlainRead::NotPlain, "" },
        { "a socket", socketPath, PlainRead::NotPlain, "" },
        { "no name", "", PlainRead::Unopened, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In a child: a read that waits on the FIFO is killed there, and this test fails instead.
        const std::string path = c.path;
        const ChildPeakMemory run = runInChild(
            [&path] {
                std::string bytes = "old";
                // Status and size in one int: a status of value 2 with 0 bytes gives 2000. The
                // sizes stay at 64 or below, so they never reach the thousands. A refused read
                // that left "old" in place would add 3 and fail.
                return int(filesave::readPlainFile(path, 64, bytes)) * 1000 + int(bytes.size());
            },
            20);
        ASSERT_TRUE(run.finished) << "the read waited";
        EXPECT_EQ(run.result, int(c.status) * 1000 + int(c.bytes.size()));

        // Read once more in this process, since the child could report only the size and not the
        // bytes. The assertion above makes sure that the read does not wait.
        std::string bytes = "old";
        EXPECT_EQ(filesave::readPlainFile(c.path, 64, bytes), c.status);
        EXPECT_EQ(bytes, c.bytes);
    }
    ::close(listener);
}

// A file that grows while it is read is refused, or read as it was when it was opened: never
// followed past that size.
TEST(PlainFile, AFileThatGrowsWhileItIsReadIsReadNoFurtherThanItsFirstSize)
{
    VelquorTest::TestFolder folder("plainfile");
    const std::string path = folder.path() + "/growing.txt";
    const std::string start(100000, 'a');
    const ChildPeakMemory run = runInChild(
        [&path, &start] {
            VelquorTest::GrowingFile file(path, start, "b", size_t(256) << 20);
            if (!file.ready())
                return -1;
            std::string bytes;
            const long long before = VelquorTest::bytesReadSoFar();
            // The bound of 64 MiB lies far above the 100000 bytes at the start, so it is not what
            // keeps the read short.
            const PlainRead status = filesave::readPlainFile(path, size_t(64) << 20, bytes);
            const long long read = VelquorTest::bytesReadSoFar() - before;
            file.stop();
            const bool firstSize = status == PlainRead::Read && bytes == start;
            // Both outcomes are right, but only if the file did grow; otherwise the run proves
            // nothing and counts as failed.
            if (!(firstSize || status == PlainRead::Grew) || !file.grew())
                return -2;
            // What the read took of the file, in KiB.
            return int(read / 1024);
        },
        60);
    ASSERT_TRUE(run.finished);
    ASSERT_GE(run.result, 0) << "refused as grown or read as it was";
    // 100000 bytes are 97 KiB, so up to 161 KiB pass; the 64 on top leave room for other reads by
    // the child.
    EXPECT_LE(run.result, int(start.size() / 1024) + 64);
    if (kPeakMemoryMeaningful) {
        // The limit is 16 MiB, so a buffer filled up to the 64 MiB bound would not pass.
        EXPECT_LT(run.peakGrowthKiB, 16 * 1024);
    }
}

} // namespace
