#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Host/HostPower.h"
#include "HostTestSupport.h"
#include "LoopbackHttpServer.h"
#include "PrivateSessionBus.h"

namespace {

class HostPowerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        Host::resetPowerForTests();
    }
    void TearDown() override
    {
        Host::resetPowerForTests();
        EXPECT_EQ(Host::KeepAwakeTimer::liveCount(), 0);
    }

    // A bus with the desktop's screen saver on it; false, with the reason, when either cannot start.
    bool startScreenSaver()
    {
        QString why;
        if (!m_bus.start(&why) || !m_screenSaver.start(m_bus.address(), &why)) {
            m_why = why;
            return false;
        }
        return true;
    }

    const ScreenSaverService& screenSaver() const { return m_screenSaver.service(); }
    QString m_why;

private:
    PrivateSessionBus m_bus;
    FakeScreenSaver m_screenSaver;
};

TEST_F(HostPowerTest, WithoutABusNothingIsAskedAndNothingFails)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velquor-test-bus");
    EXPECT_EQ(Host::createNoDisplaySleepAssertion(QStringLiteral("test")), 0u);
    Host::releasePowerAssertion(0);
    Host::releasePowerAssertion(7);
    Host::declareUserActivity();
    Host::KeepAwakeTimer timer(10);
    timer.start();
    EXPECT_TRUE(timer.isActive());
    timer.stop();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(HostPowerTest, AssertionKeepsTheScreenSaverInhibitedUntilReleased)
{
    ASSERT_TRUE(startScreenSaver()) << m_why.toStdString();
    const Host::PowerAssertionId id = Host::createNoDisplaySleepAssertion(QStringLiteral("measuring"));
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(waitUntil([&] { return screenSaver().activeInhibitions() == 1; }));
    EXPECT_EQ(screenSaver().lastApplication(), QCoreApplication::applicationName());

    const Host::PowerAssertionId second = Host::createNoDisplaySleepAssertion(QStringLiteral("measuring"));
    EXPECT_NE(second, id);
    ASSERT_TRUE(waitUntil([&] { return screenSaver().activeInhibitions() == 2; }));

    Host::releasePowerAssertion(id);
    ASSERT_TRUE(waitUntil([&] { return screenSaver().activeInhibitions() == 1; }));
    Host::releasePowerAssertion(id);
    Host::releasePowerAssertion(second);
    ASSERT_TRUE(waitUntil([&] { return screenSaver().activeInhibitions() == 0; }));
    EXPECT_EQ(screenSaver().unInhibitCalls(), 2) << "a second release of the same assertion asks nothing";
}

TEST_F(HostPowerTest, AssertionReleasedBeforeTheAnswerIsReleasedWhenItComes)
{
    ASSERT_TRUE(startScreenSaver()) << m_why.toStdString();
    Host::releasePowerAssertion(Host::createNoDisplaySleepAssertion(QStringLiteral("measuring")));
    ASSERT_TRUE(waitUntil([&] { return screenSaver().unInhibitCalls() == 1; }));
    EXPECT_EQ(screenSaver().inhibitCalls(), 1);
    EXPECT_EQ(screenSaver().activeInhibitions(), 0);
}

TEST_F(HostPowerTest, KeepAwakeTimerDeclaresActivityAtOnceAndThenRepeatedly)
{
    ASSERT_TRUE(startScreenSaver()) << m_why.toStdString();
    Host::KeepAwakeTimer timer(20);
    EXPECT_EQ(Host::KeepAwakeTimer::liveCount(), 1);
    timer.start();
    ASSERT_TRUE(waitUntil([&] { return screenSaver().activityCalls() >= 1; }));
    ASSERT_TRUE(waitUntil([&] { return screenSaver().activityCalls() >= 3; }));
    timer.stop();
    EXPECT_FALSE(timer.isActive());
}

} // namespace
