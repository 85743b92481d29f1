/*
 * Checks the guard that lets one instance run for each key by means of a lock file and receives
 * lines from clients over a local socket. Guards in the same process compete for a key:
 * isRunning() is true only for one that finds the lock held by another. The message test plays the
 * client and watches the guard's signal with a spy.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>

#include <memory>

#include "ShellTestSupport.h"
#include "SingleInstanceGuard.h"

namespace {

using namespace ShellTesting;
using SingleInstanceGuardTest = ShellTest;

const QString kKey = QStringLiteral("GuardTest");

TEST_F(SingleInstanceGuardTest, LockIsHeldUntilTheFirstGuardGoes)
{
    auto first = std::make_unique<SingleInstanceGuard>(kKey);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(QFile::exists(first->lockPath()));
    EXPECT_TRUE(first->lockPath().startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
    {
        SingleInstanceGuard second(kKey);
        EXPECT_TRUE(second.isRunning());
        SingleInstanceGuard other(kKey + "Other");
        EXPECT_FALSE(other.isRunning()) << "another program";
    }
    // Destroying the first guard must free the lock, or the third would find its key taken.
    first.reset();
    SingleInstanceGuard third(kKey);
    EXPECT_FALSE(third.isRunning());
}

TEST_F(SingleInstanceGuardTest, RuntimeFolderWithoutRoomForALockDoesNotStopTheProgram)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // A folder where the lock file should be: the lock cannot be made.
    ASSERT_TRUE(QDir(runtime).mkpath(kKey + "Blocked.lock/inside"));
    SingleInstanceGuard guard(kKey + "Blocked");
    // A lock that cannot be made counts as no other instance, so the program may start.
    EXPECT_FALSE(guard.isRunning());
    QDir(runtime + "/" + kKey + "Blocked.lock").removeRecursively();
}

TEST_F(SingleInstanceGuardTest, LineFromAClientIsDeliveredAndOverlongTextIsDropped)
{
    SingleInstanceGuard guard(kKey);
    QSignalSpy received(&guard, &SingleInstanceGuard::sgMessageReceived);

    QLocalSocket client;
    client.connectToServer(guard.socketPath());
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("hello\n");
    ASSERT_TRUE(received.wait(5000));
    // Taking the entry also empties the spy, so the last check sees only what the flood caused.
    EXPECT_EQ(received.takeFirst().at(0).toString(), "hello");

    QLocalSocket flood;
    flood.connectToServer(guard.socketPath());
    ASSERT_TRUE(flood.waitForConnected(5000));
    // The text is 100 bytes over the limit and has no newline; the guard must close the connection
    // and not wait for the line's end.
    flood.write(QByteArray(SingleInstanceGuard::kLongestMessage + 100, 'x'));
    ASSERT_TRUE(waitUntil([&] { return flood.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(received.isEmpty());
}

} // namespace
