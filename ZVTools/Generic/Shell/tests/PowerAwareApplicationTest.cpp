/*
 * Checks how instances of the program exclude each other, with real child processes, and how
 * display sleep is prevented, in the test process itself. The fixture starts the children through
 * a probe program and reads their state from lines on their standard output; the first must say
 * that it runs before a test starts a second, kills it or sends it a message. The sleep tests use
 * the application object, with a fake screen saver on a private bus or with a bus address that
 * leads nowhere.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>

#include "PrivateSessionBus.h"
#include "ShellTestSupport.h"
#include "TestFolder.h"

namespace {

using namespace ShellTesting;

// Instances of the program started as the program is, in a runtime folder of their own (this test
// process holds the lock of its own folder).
class PowerAwareApplicationTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(runtime.isValid());
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave children running. They are ended here,
        // before their QProcess objects and the runtime folder are destroyed with the fixture.
        for (QProcess* instance : { &first, &second, &third }) {
            if (instance->state() != QProcess::NotRunning) {
                instance->kill();
                instance->waitForFinished(5000);
            }
        }
        ShellTest::TearDown();
    }

    void startInstance(QProcess& instance)
    {
        instance.setProcessEnvironment(environment);
        instance.start(QStringLiteral(SHELL_INSTANCE_PROBE), QStringList());
    }

    // True once the instance says it runs as the first one.
    static bool isFirst(QProcess& instance)
    {
        // Output may arrive in pieces, so this waits until a whole line is there. Each wait lasts
        // up to 10 seconds; a child that ends or stays silent gives false.
        while (!instance.canReadLine()) {
            if (!instance.waitForReadyRead(10000))
                return false;
        }
        return instance.readLine() == "running\n";
    }

    // This must give the path on which the running instance listens: the organization name, a dot,
    // the application name and ".socket", inside the children's runtime folder.
    QString socketPath() const
    {
        const Customization* edition = Customization::getInstance();
        return QDir(QString::fromStdString(runtime.path()))
            .filePath(edition->organizationName() + "." + edition->applicationName() + ".socket");
    }

    // The instances' socket is made in it: the short place keeps its path within a socket's length.
    VelquorTest::TestFolder runtime { "runtime", VelquorTest::TestFolder::Place::Short };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess first;
    QProcess second;
    QProcess third;
};

TEST_F(PowerAwareApplicationTest, SecondInstanceEndsAtOnceWithZeroAndTellsTheFirstNothing)
{
    startInstance(first);
    ASSERT_TRUE(isFirst(first));

    QElapsedTimer clock;
    clock.start();
    startInstance(second);
    ASSERT_TRUE(second.waitForFinished(2000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(first.canReadLine()) << "the running instance heard of nothing";
    // The end of its standard input tells the probe to leave; its exit code 3 differs from the 0
    // of an instance that found another one running.
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 3) << "it ran until told to end";
}

TEST_F(PowerAwareApplicationTest, InstanceThatDiedLeavesNoLockBehind)
{
    startInstance(first);
    ASSERT_TRUE(isFirst(first));
    // A kill gives the instance no chance to clean up, so the second one must get past whatever it
    // left in the runtime folder.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));
    startInstance(second);
    EXPECT_TRUE(isFirst(second));
}

TEST_F(PowerAwareApplicationTest, MessageToTheRunningInstanceBringsItsWindowForward)
{
    startInstance(first);
    ASSERT_TRUE(isFirst(first));
    QLocalSocket client;
    client.connectToServer(socketPath());
    ASSERT_TRUE(client.waitForConnected(5000)) << client.errorString().toStdString();
    client.write("show yourself\n");
    ASSERT_TRUE(client.waitForBytesWritten(5000));
    ASSERT_TRUE(waitUntil([this] { return first.canReadLine(); }));
    // The probe repeats the text without the newline that ended it on the socket, then says
    // whether its window is visible.
    EXPECT_EQ(first.readLine(), "message show yourself visible 1\n");
}

TEST_F(PowerAwareApplicationTest, DisplaySleepIsPreventedOnceAndAllowedAgain)
{
    PrivateSessionBus bus;
    FakeScreenSaver screenSaver;
    QString why;
    ASSERT_TRUE(bus.start(&why) && screenSaver.start(bus.address(), &why)) << why.toStdString();
    Host::resetPowerForTests();
    const ScreenSaverService& service = screenSaver.service();
    PowerAwareApplication* app = PowerAwareApplication::instance();

    // Nothing is prevented yet, so this call must not reach the service; otherwise the count of
    // uninhibit calls at the end would be 2.
    app->allowDisplaySleep();
    EXPECT_FALSE(app->isDisplaySleepPrevented());
    app->preventDisplaySleep();
    app->preventDisplaySleep();
    EXPECT_TRUE(app->isDisplaySleepPrevented());
    // The application's flag changes within the call, but the service hears of it over the bus, so
    // its count has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return service.activeInhibitions() == 1; }));
    app->allowDisplaySleep();
    EXPECT_FALSE(app->isDisplaySleepPrevented());
    ASSERT_TRUE(waitUntil([&] { return service.activeInhibitions() == 0; }));
    EXPECT_EQ(service.inhibitCalls(), 1) << "a second prevent keeps the one assertion";
    EXPECT_EQ(service.unInhibitCalls(), 1) << "allowing without an assertion asks nothing";
    Host::resetPowerForTests();
}

TEST_F(PowerAwareApplicationTest, WithoutABusDisplaySleepCallsDoNothing)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velquor-test-bus");
    Host::resetPowerForTests();
    PowerAwareApplication* app = PowerAwareApplication::instance();
    app->preventDisplaySleep();
    // The flag tells what was asked for, not what a service granted: it is true even with no bus
    // to reach.
    EXPECT_TRUE(app->isDisplaySleepPrevented());
    app->allowDisplaySleep();
    EXPECT_FALSE(app->isDisplaySleepPrevented());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
