// The program's start of the device daemon: nothing when another bus is used or a daemon answers,
// a clear line when no zvdd-server lies beside the program, and otherwise one detached start per
// run, which the real daemon answers on its port. The daemon ends with the program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "DaemonLauncher.h"
#include "LogFileWatch.h"
#include "OtherUserListener.h"

namespace {

void writeStandIn(const QTemporaryDir& folder);

// Sets a variable for the test, and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A loopback port nothing listens on (taken and given back).
QByteArray freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return {};
    return QByteArray::number(server.serverPort());
}

class DaemonLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        DaemonLauncher::resetForTests();
    }
    void TearDown() override
    {
        if (const pid_t pid = DaemonLauncher::launchedProcess()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        DaemonLauncher::resetForTests();
    }
    QTemporaryDir folder;
    ScopedVariable daemonBus { "ZV_DEVICE_TRANSPORT", QByteArray() };
};

TEST_F(DaemonLauncherTest, NothingStartsWhereNoDaemonIsWantedOrOneAnswers)
{
    {
        ScopedVariable hub("ZV_DEVICE_TRANSPORT", "hub");
        EXPECT_EQ(DaemonLauncher::ensureDaemon(folder.path(), folder.path()), DaemonLauncher::Outcome::NotNeeded);
    }
    QTcpServer running;
    ASSERT_TRUE(running.listen(QHostAddress::LocalHost, 0));
    ScopedVariable port("ZV_DEVICE_TEST_PORT", QByteArray::number(running.serverPort()));
    EXPECT_EQ(DaemonLauncher::ensureDaemon(folder.path(), folder.path()), DaemonLauncher::Outcome::Running);
    EXPECT_EQ(DaemonLauncher::launchedProcess(), 0);
}

// Another user's program on the port is no daemon of ours, and ours could not take the port from it.
TEST_F(DaemonLauncherTest, AListenerOfAnotherUserOnThePortIsRefusedWithALineAndNothingStarts)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of a second user needs the test to run as root";
    OtherUserListener impostor(65534);
    ASSERT_NE(impostor.port(), 0);
    ScopedVariable port("ZV_DEVICE_TEST_PORT", QByteArray::number(impostor.port()));
    writeStandIn(folder);
    LogFileWatch log;
    EXPECT_EQ(DaemonLauncher::ensureDaemon(folder.path(), folder.path()), DaemonLauncher::Outcome::PortHeldByOtherUser);
    EXPECT_EQ(DaemonLauncher::launchedProcess(), 0);
    EXPECT_TRUE(log.added().contains(QStringLiteral("The device daemon's port 127.0.0.1:%1 is held by a program of "
                                                    "user 65534, not of this user or root")
                                         .arg(impostor.port())))
        << log.added().toStdString();
    EXPECT_EQ(impostor.heard(), 0);
}

TEST_F(DaemonLauncherTest, WithoutTheDaemonBesideTheProgramInstrumentsAreNotAvailable)
{
    ScopedVariable port("ZV_DEVICE_TEST_PORT", freePort());
    LogFileWatch log;
    EXPECT_EQ(DaemonLauncher::ensureDaemon(folder.path(), folder.path()), DaemonLauncher::Outcome::NotFound);
    EXPECT_TRUE(log.added().contains(QStringLiteral(
        "The device daemon zvdd-server was not found beside the program; instruments are not available.")))
        << log.added().toStdString();
    // A file of that name that cannot run is no daemon either.
    QFile plain(folder.filePath(QStringLiteral("zvdd-server")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(DaemonLauncher::ensureDaemon(folder.path(), folder.path()), DaemonLauncher::Outcome::NotFound);
}

// A stand-in daemon in the folder that writes its session and then waits to be stopped.
void writeStandIn(const QTemporaryDir& folder)
{
    QFile script(folder.filePath(QStringLiteral("zvdd-server")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"session $(ps -o sid= -p $$ | tr -d ' ') process $$\"\nexec sleep 600\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A stand-in that ends at once, as a daemon that cannot start does.
void writeFailingStandIn(const QTemporaryDir& folder)
{
    QFile::remove(folder.filePath(QStringLiteral("zvdd-server")));
    QFile script(folder.filePath(QStringLiteral("zvdd-server")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 3\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The watch runs on an application's event loop: one of the test's own when there is none.
std::unique_ptr<QCoreApplication> applicationForTheWatch()
{
    static int argc = 1;
    static char name[] = "GenericShell_tests";
    static char* argv[] = { name, nullptr };
    if (QCoreApplication::instance())
        return nullptr;
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Short periods: the watch's conditions, not its clock, are what the test waits on. Every end counts
// as one soon after the start.
DaemonLauncher::RestartPolicy quickPolicy()
{
    DaemonLauncher::RestartPolicy policy;
    policy.checkMilliseconds = 10;
    policy.firstWaitMilliseconds = 10;
    policy.maxFailedStarts = 3;
    policy.stableMilliseconds = 3600 * 1000;
    return policy;
}

// Killed, ours is started again from the same folder; one that ends at once is started a few times,
// each after a longer wait, and then no more, with a line and a state that say so.
TEST_F(DaemonLauncherTest, AnEndedDaemonIsStartedAgainAndOneThatEndsAtOnceIsGivenUp)
{
    const std::unique_ptr<QCoreApplication> application = applicationForTheWatch();
    ScopedVariable ends("VELQUOR_DAEMON_ENDS_WITH_PROGRAM", "1");
    ScopedVariable port("ZV_DEVICE_TEST_PORT", freePort());
    writeStandIn(folder);
    const QString logs = folder.filePath(QStringLiteral("logs"));
    LogFileWatch log;
    ASSERT_EQ(DaemonLauncher::ensureDaemon(folder.path(), logs), DaemonLauncher::Outcome::Launched);
    DaemonLauncher::setRestartPolicyForTests(quickPolicy());
    DaemonLauncher::keepDaemonRunning(folder.path(), logs);
    EXPECT_EQ(DaemonLauncher::watchState(), DaemonLauncher::WatchState::Watching);

    const pid_t first = DaemonLauncher::launchedProcess();
    ASSERT_GT(first, 0);
    kill(first, SIGKILL);
    pid_t second = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        second = DaemonLauncher::launchedProcess();
        return second > 0 && second != first;
    }));
    EXPECT_TRUE(log.added().contains(QStringLiteral("The device daemon (process %1) ended (signal 9)").arg(first)))
        << log.added().toStdString();
    EXPECT_EQ(DaemonLauncher::watchState(), DaemonLauncher::WatchState::Watching);
    EXPECT_EQ(DaemonLauncher::failedStartsInARow(), 1);

    writeFailingStandIn(folder);
    kill(second, SIGKILL);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return DaemonLauncher::watchState() == DaemonLauncher::WatchState::GaveUp; }, 15000))
        << log.added().toStdString();
    EXPECT_EQ(DaemonLauncher::failedStartsInARow(), 3);
    EXPECT_EQ(DaemonLauncher::launchedProcess(), 0) << "every start is reaped";
    const QString added = log.added();
    EXPECT_EQ(added.count(QStringLiteral("ended (exit status 3)")), 1) << added.toStdString();
    // Each wait twice the one before.
    EXPECT_TRUE(added.contains(QStringLiteral("The device daemon is started again in 0.01 s.")));
    EXPECT_TRUE(added.contains(QStringLiteral("The device daemon is started again in 0.02 s.")));
    EXPECT_TRUE(added.contains(QStringLiteral("3 starts of the device daemon in a row failed or ended within")))
        << added.toStdString();
    EXPECT_TRUE(DaemonLauncher::watchStateText().contains(QStringLiteral("is not started again")));
    // Given up, it stays so.
    QTest::qWait(50);
    EXPECT_EQ(DaemonLauncher::launchedProcess(), 0);
    DaemonLauncher::resetForTests();
}

// Ours gone, another user's program that takes the port is not taken for it: nothing is started,
// the line comes once and the state says why.
TEST_F(DaemonLauncherTest, AnotherUsersListenerOnThePortIsNotTakenForTheDaemonThatEnded)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of a second user needs the test to run as root";
    const std::unique_ptr<QCoreApplication> application = applicationForTheWatch();
    OtherUserListener impostor(65534);
    ASSERT_NE(impostor.port(), 0);
    ScopedVariable port("ZV_DEVICE_TEST_PORT", QByteArray::number(impostor.port()));
    writeStandIn(folder);
    LogFileWatch log;
    DaemonLauncher::setRestartPolicyForTests(quickPolicy());
    DaemonLauncher::keepDaemonRunning(folder.path(), folder.path());
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return DaemonLauncher::watchState() == DaemonLauncher::WatchState::PortHeldByOtherUser; }));
    QTest::qWait(50);
    EXPECT_EQ(DaemonLauncher::launchedProcess(), 0);
    EXPECT_EQ(log.added().count(QStringLiteral("is held by a program of user 65534")), 1) << log.added().toStdString();
    EXPECT_EQ(impostor.heard(), 0);
    DaemonLauncher::resetForTests();
}

// As users get it (the variable unset) and as test runs do.
TEST_F(DaemonLauncherTest, TheDaemonIsStartedOncePerRunInASessionOfItsOwn)
{
    for (const QByteArray& endsWithProgram : { QByteArray(), QByteArray("1") }) {
        SCOPED_TRACE(endsWithProgram.isNull() ? "for users" : "in test runs");
        DaemonLauncher::resetForTests();
        ScopedVariable ends("VELQUOR_DAEMON_ENDS_WITH_PROGRAM", endsWithProgram);
        ScopedVariable port("ZV_DEVICE_TEST_PORT", freePort());
        writeStandIn(folder);
        const QString logs = folder.filePath(QStringLiteral("logs-%1").arg(endsWithProgram.isNull() ? 0 : 1));

        EXPECT_EQ(DaemonLauncher::ensureDaemon(folder.path(), logs), DaemonLauncher::Outcome::Launched);
        const pid_t pid = DaemonLauncher::launchedProcess();
        ASSERT_GT(pid, 0);
        QFile output(logs + QStringLiteral("/zvdd-server.log"));
        QByteArray text;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            if (output.open(QIODevice::ReadOnly)) {
                text = output.readAll();
                output.close();
            }
            return text.contains("process");
        }));
        EXPECT_EQ(
            text.trimmed(), QByteArray("session ") + QByteArray::number(pid) + " process " + QByteArray::number(pid));
        EXPECT_EQ(DaemonLauncher::ensureDaemon(folder.path(), logs), DaemonLauncher::Outcome::AlreadyLaunched);
        EXPECT_EQ(DaemonLauncher::launchedProcess(), pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    DaemonLauncher::resetForTests();
}

// The kernel ends it when the thread that started it ends: the program's main thread, at its end
// however it comes, also killed. So for users as in test runs; only the variable at 0 keeps it.
TEST_F(DaemonLauncherTest, TheDaemonEndsWithTheThreadThatStartedIt)
{
    struct Row {
        const char* name;
        QByteArray value;
        bool ends;
    };
    for (const Row& row : { Row { "for users", QByteArray(), true }, Row { "in test runs", QByteArray("1"), true },
             Row { "kept on purpose", QByteArray("0"), false } }) {
        SCOPED_TRACE(row.name);
        DaemonLauncher::resetForTests();
        ScopedVariable ends("VELQUOR_DAEMON_ENDS_WITH_PROGRAM", row.value);
        ScopedVariable port("ZV_DEVICE_TEST_PORT", freePort());
        writeStandIn(folder);
        const QString logs = folder.filePath(QStringLiteral("logs-%1").arg(row.name));
        DaemonLauncher::Outcome outcome = DaemonLauncher::Outcome::Failed;
        // The starter ends only once the stand-in runs (it writes its line after exec, so after the
        // child asked for the signal): a thread gone before that would leave nothing to signal.
        bool standInRan = false;
        std::thread starter([&] {
            outcome = DaemonLauncher::ensureDaemon(folder.path(), logs);
            QFile output(logs + QStringLiteral("/zvdd-server.log"));
            standInRan = QTest::qWaitFor(
                [&] {
                    const bool written = output.open(QIODevice::ReadOnly) && output.readAll().contains("process");
                    output.close();
                    return written;
                },
                15000);
        });
        starter.join();
        ASSERT_EQ(outcome, DaemonLauncher::Outcome::Launched);
        EXPECT_TRUE(standInRan);
        const pid_t pid = DaemonLauncher::launchedProcess();
        ASSERT_GT(pid, 0);
        int status = 0;
        if (row.ends) {
            const bool ended = QTest::qWaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 15000);
            ASSERT_TRUE(ended) << "the daemon still runs after its starter ended";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        } else {
            // Nothing asked the kernel to signal it: it runs on past its starter.
            EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the kept daemon ended with its starter";
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        // Gone and waited for: nothing for the tear-down to stop.
        DaemonLauncher::resetForTests();
    }
}

TEST_F(DaemonLauncherTest, TheRealDaemonAnswersOnItsPort)
{
    const QByteArray free = freePort();
    ScopedVariable port("ZV_DEVICE_TEST_PORT", free);
    ScopedVariable settle("ZVDD_SETTLE_SECONDS", "0");
    EXPECT_EQ(DaemonLauncher::ensureDaemon(QStringLiteral(ZVDD_SERVER_FOLDER), folder.path()),
        DaemonLauncher::Outcome::Launched);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return DaemonLauncher::ensureDaemon(QString(), QString()) == DaemonLauncher::Outcome::Running; }, 15000))
        << "nothing answers on port " << free.toStdString();
}

} // namespace
