// What the daemon says to the desktop: the notifier application, the two-button question, and the
// daemon's attach and removal notices, against a notification server on a private session bus.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "DaemonProcess.h"
#include "FakeDesktopServices.h"
#include "FrameworkTestSupport.h"
#include "ScopedEnv.h"
#include "Shared/UserNotification.h"
#include "ZevrinDevice/ZVHardware.h"

using daemontest::FakeNotifications;

namespace {

std::string notifierPath()
{
    const std::string server = ZVDD_SERVER_PATH;
    return server.substr(0, server.rfind('/')) + "/ZevrinDeviceServices";
}

pid_t startNotifier(std::vector<std::string> args)
{
    args.insert(args.begin(), notifierPath());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// The exit status, or -1 when it had not ended within the time.
int waitForExit(pid_t pid, int milliseconds)
{
    int status = -1;
    const bool ended = daemontest::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, milliseconds);
    return ended ? status : -1;
}

class DesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(m_bus.start(&why)) << why;
        ASSERT_TRUE(m_notifications.start(m_bus.address(), &why)) << why;
        m_session.emplace("DBUS_SESSION_BUS_ADDRESS", m_bus.address().c_str());
    }
    bool waitForCalls(size_t count, int milliseconds = 10000)
    {
        return daemontest::waitUntil([&] { return m_notifications.calls().size() >= count; }, milliseconds);
    }

    daemontest::PrivateBus m_bus;
    FakeNotifications m_notifications;
    std::optional<ScopedEnv> m_session;
};

} // namespace

TEST_F(DesktopServicesTest, TheNotifierShowsTheThreeTextsOnceAndQuitsTwoSecondsLater)
{
    const auto started = std::chrono::steady_clock::now();
    // A fourth argument is not used.
    const pid_t pid = startNotifier({ "Zevrin Device Service", "lm3 <USB>", "Device Connected", "ignored" });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForCalls(1));
    const int status = waitForExit(pid, 15000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(seconds, 1.5);
    const std::vector<FakeNotifications::Call> calls = m_notifications.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].summary, "Zevrin Device Service");
    // The device's name is text, never markup.
    EXPECT_EQ(calls[0].body, "lm3 &lt;USB&gt;\nDevice Connected");
    EXPECT_TRUE(calls[0].actions.empty());
}

TEST_F(DesktopServicesTest, TheNotifierWithoutItsTextsSendsNothingAndRunsUntilTold)
{
    const pid_t pid = startNotifier({ "Zevrin Device Service", "lm3" });
    ASSERT_GT(pid, 0);
    // Past the two seconds after which a complete call would have ended.
    EXPECT_EQ(waitForExit(pid, 3000), -1);
    EXPECT_TRUE(m_notifications.calls().empty());
    kill(pid, SIGTERM);
    const int status = waitForExit(pid, 10000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(m_notifications.calls().empty());
}

TEST_F(DesktopServicesTest, AQuestionIsTrueOnlyForTheDefaultButton)
{
    const struct {
        FakeNotifications::Answer answer;
        bool expected;
    } cases[] = {
        { FakeNotifications::Answer::Default, true },
        { FakeNotifications::Answer::Alternate, false },
        { FakeNotifications::Answer::Closed, false },
    };
    for (const auto& c : cases) {
        m_notifications.answerWith(c.answer);
        UserNotification question;
        question.setTitle("Update the device services?");
        question.setMessage("A newer version is ready.");
        question.setDefaultButtonTitle("Update");
        EXPECT_EQ(question.run(), c.expected) << int(c.answer);
    }
    const std::vector<FakeNotifications::Call> calls = m_notifications.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].summary, "Update the device services?");
    EXPECT_EQ(calls[0].body, "A newer version is ready.");
    EXPECT_EQ(calls[0].actions, (std::vector<std::string> { "default", "Update", "alternate", "Cancel" }));
    EXPECT_EQ(calls[0].expire, UserNotification::kTimeoutSeconds * 1000);
}

TEST(UserNotificationTest, WithoutASessionBusNothingIsAskedAndTheAnswerIsNo)
{
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    EXPECT_FALSE(UserNotification().run());
}

TEST_F(DesktopServicesTest, TheDaemonAnnouncesAnInstrumentThatComesAndGoes)
{
    daemontest::DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer({ "VELQUOR_SIMULATION=1", "DBUS_SESSION_BUS_ADDRESS=" + m_bus.address() }));
    ScopedEnv runtime("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str());
    // The daemon makes its hardware folder for itself; one this test made first would be root's.
    ASSERT_TRUE(daemontest::waitUntil(
        [&] { return access((daemon.runtimeFolder() + "/Velquor/Hardware").c_str(), F_OK) == 0; }))
        << daemon.log();
    const ZVHardwareDescriptor d = daemontest::simulatedColorimeter();
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    ASSERT_TRUE(waitForCalls(1)) << daemon.log();
    ASSERT_TRUE(ZVHardwareDescriptorRemove("lm3-1"));
    ASSERT_TRUE(waitForCalls(2)) << daemon.log();
    const std::vector<FakeNotifications::Call> calls = m_notifications.calls();
    EXPECT_EQ(calls[0].summary, "Zevrin Device Service");
    EXPECT_NE(calls[0].body.find("\nDevice Connected"), std::string::npos) << calls[0].body;
    EXPECT_NE(calls[1].body.find("\nDevice Disconnected"), std::string::npos) << calls[1].body;
}
