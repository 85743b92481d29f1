// The roles of zvdd-server by its command line, run as the real executable.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "DaemonProcess.h"
#include "Shared/PluginHost.h"

using daemontest::DaemonProcess;

namespace {

const std::string kBundles = ZVDD_TEST_BUNDLES;

int exitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - status;
}

} // namespace

// Count 0 cannot be made on Linux: the kernel turns an empty argument list into one empty argument.
TEST(DaemonCommandLine, TwoToFourEntriesExitWithOneAndLogNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        { "zvdd-server", "-plugin" },
        { "zvdd-server", "-plugin", kBundles + "/TestEntry.zvdevice" },
        { "zvdd-server", "-plugin", kBundles + "/TestEntry.zvdevice", "-device" },
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size());
        DaemonProcess process;
        ASSERT_TRUE(process.start(args));
        EXPECT_EQ(exitCode(process.waitForExit()), 1);
        EXPECT_EQ(process.standardError(), "");
        EXPECT_EQ(process.standardOutput(), "");
        EXPECT_EQ(process.log(), "");
    }
}

TEST(DaemonCommandLine, PluginHostRunsTheEntryWithTheArgumentsItWasGiven)
{
    const std::string bundle = kBundles + "/TestEntry.zvdevice";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string output; // what the entry printed
        bool runningLine;
    };
    const std::vector<Case> cases = {
        { { "zvdd-server", "-plugin", bundle, "-device", "/sim/lm3/1" }, 7,
            "count=2 device=/sim/lm3/1 bundle=" + bundle + " identifier=(null) last=(null)\n", true },
        { { "zvdd-server", "-plugin", bundle, "-device", "/sim/lm3/1", "-sid" }, 7,
            "count=2 device=/sim/lm3/1 bundle=" + bundle + " identifier=(null) last=(null)\n", true },
        { { "zvdd-server", "-plugin", bundle, "-device", "/sim/lm3/1", "anything", "abc-123" }, 7,
            "count=3 device=/sim/lm3/1 bundle=" + bundle + " identifier=abc-123 last=(null)\n", true },
        { { "zvdd-server", "-plugin", bundle, "-device", "/sim/lm3/1", "-sid", "abc", "ignored" }, 7,
            "count=3 device=/sim/lm3/1 bundle=" + bundle + " identifier=abc last=(null)\n", true },
        { { "zvdd-server", "-Plugin", bundle, "-device", "d" }, 1, "", true },
        { { "zvdd-server", "-plugins", bundle, "-device", "d" }, 1, "", true },
        { { "zvdd-server", "-plugin", bundle, "-Device", "d" }, 1, "", true },
        { { "zvdd-server", "-plugin", kBundles + "/NoEntry.zvdevice", "-device", "d" }, 1, "", true },
        { { "zvdd-server", "-plugin", kBundles + "/Missing.zvdevice", "-device", "d" }, 1, "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        DaemonProcess process;
        ASSERT_TRUE(process.start(c.args));
        EXPECT_EQ(exitCode(process.waitForExit()), c.code);
        // Run as another user, the daemon sees the bundle where that user can reach it.
        std::string expected = c.output;
        if (const size_t at = expected.find(bundle); at != std::string::npos)
            expected.replace(at, bundle.size(), process.placedPath(bundle));
        EXPECT_EQ(process.standardOutput(), expected);
        const std::string err = process.standardError();
        EXPECT_NE(err.find("Running plugin " + process.placedPath(c.args[2]) + " for zvdd-server ("), std::string::npos)
            << err;
        EXPECT_NE(err.find("), device: " + c.args[4]), std::string::npos) << err;
        // The host's lines carry its own name.
        const std::string name = c.args[2].substr(c.args[2].rfind('/') + 1) + "-plugin[";
        EXPECT_NE(err.find(name), std::string::npos) << err;
    }
}

TEST(DaemonCommandLine, HostNameIsTheBundleFileName)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "/usr/local/share/Zevrin/Devices/sample.zvdevice", "sample.zvdevice-plugin" },
        { "x.zvdevice", "x.zvdevice-plugin" },
        { "C:\\Devices\\x.zvdevice", "x.zvdevice-plugin" },
        { "/a\\b/c\\x.zvdevice", "x.zvdevice-plugin" },
        { "", "-plugin" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(pluginHostApplicationName(c.first), c.second) << c.first;
}

TEST(DaemonCommandLine, ServerLogsTheSettleWaitAndStopsOnSigterm)
{
    DaemonProcess process;
    ASSERT_TRUE(process.startServer());
    const std::string log = process.log();
    const size_t waiting = log.find("Waiting a bit until the dust settles down...");
    const size_t settled = log.find("OK, dust should be settled, let's run ZVD.");
    const size_t serving = log.find("serving 127.0.0.1:");
    ASSERT_NE(waiting, std::string::npos);
    EXPECT_LT(waiting, settled);
    EXPECT_LT(settled, serving);
    EXPECT_NE(log.find("zvdd-server["), std::string::npos);
    EXPECT_NE(log.find("build revision 9000"), std::string::npos);
    process.signal(SIGTERM);
    EXPECT_EQ(exitCode(process.waitForExit()), 0);
    EXPECT_EQ(process.countInLog("[DeviceServiceManager] - prepareForSuspend completed"), 2u);
}

// A logout's SIGTERM and SIGHUP a moment apart, or Ctrl+C twice: the first ends the daemon as SIGTERM
// does, the later one is absorbed while it stops.
TEST(DaemonCommandLine, ServerStopsOnceOnEachEndingSignalAndAbsorbsALaterOne)
{
    const std::pair<int, int> cases[]
        = { { SIGTERM, SIGHUP }, { SIGHUP, SIGTERM }, { SIGINT, SIGINT }, { SIGTERM, SIGINT } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.first)) + " then " + strsignal(c.second));
        DaemonProcess process;
        ASSERT_TRUE(process.startServer());
        process.signal(c.first);
        usleep(1000);
        process.signal(c.second);
        EXPECT_EQ(exitCode(process.waitForExit()), 0);
        EXPECT_EQ(process.countInLog("[DeviceServiceManager] - prepareForSuspend completed"), 2u);
    }
}

TEST(DaemonCommandLine, ServerWhosePortIsTakenExitsWithTheReason)
{
    DaemonProcess process;
    // Another program holds the port first.
    const int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(process.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    ASSERT_TRUE(process.start({ "zvdd-server" }));
    const int status = process.waitForExit();
    close(taken);
    EXPECT_EQ(exitCode(status), 69);
    const std::string port = std::to_string(process.port());
    EXPECT_NE(process.log().find("cannot serve 127.0.0.1:" + port + ": Address already in use"), std::string::npos);
    EXPECT_NE(process.log().find("[zvdd-server] - exiting: port " + port + " cannot be served"), std::string::npos);
    EXPECT_EQ(process.standardError(), "zvdd-server: port " + port + " cannot be served; see the log for the reason\n");
}

TEST(DaemonCommandLine, ServerLogMovesAsideAtItsSizeCap)
{
    constexpr size_t kCap = 8192;
    DaemonProcess process;
    ASSERT_TRUE(process.startServer({ "ZV_LOG_MAX_BYTES=" + std::to_string(kCap) }));
    // Each is refused and closed by the daemon; held open until then, as a peer gone before the
    // daemon takes its connection is refused unread.
    auto sendAndClose = [&](const std::vector<uint8_t>& bytes) {
        const int fd = daemontest::connectTo(process.port());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        pollfd p { fd, POLLIN, 0 };
        char c;
        EXPECT_TRUE(poll(&p, 1, 10000) == 1 && recv(fd, &c, 1, 0) == 0);
        close(fd);
    };
    const std::vector<uint8_t> text = { 'G', 'E', 'T', ' ', '/', '\r', '\n' };
    // Every connection leaves lines of its own: enough of them fill the cap.
    const std::string previousPath = process.logPath() + ".1";
    EXPECT_TRUE(daemontest::waitUntil([&] {
        sendAndClose(text);
        return access(previousPath.c_str(), F_OK) == 0;
    }));
    // Lines still come after the move, each refusal once (of its own reason, so none is held back).
    std::vector<uint8_t> shortLength = { 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 8, 0, 0, 0, 2 };
    shortLength.resize(24);
    sendAndClose({ 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 40, 0, 0, 0, 9 });
    EXPECT_TRUE(process.waitForLog("a header of no known version"));
    sendAndClose(shortLength);
    EXPECT_TRUE(process.waitForLog("a length shorter than its header"));
    const std::string previous = daemontest::readFile(previousPath);
    EXPECT_GT(previous.size(), kCap / 2);
    EXPECT_LE(previous.size(), kCap);
    EXPECT_LE(daemontest::readFile(process.logPath()).size(), kCap);
    EXPECT_FALSE(std::ifstream(process.logPath() + ".2").good()) << "one file before the current one is kept";
}
