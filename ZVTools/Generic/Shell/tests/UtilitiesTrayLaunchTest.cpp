#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

#include <unistd.h>

#include "Customization.h"
#include "Host/HostProcesses.h"
#include "ShellTestSupport.h"
#include "TestFolder.h"

namespace {

using namespace ShellTesting;

// A program folder of the test's own with the tray probe beside a program that need not exist.
class UtilitiesTrayLaunchTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(made.isValid());
        // Readable for another user too, for the test that runs a tray as one.
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        // What an earlier test in this process left.
        QFile::remove(QDir::home().filePath("tray-stop"));
        for (const QString& marker : QDir::home().entryList({ "tray-started-*" }, QDir::Files))
            QFile::remove(QDir::home().filePath(marker));
        program = folder + QStringLiteral("/ShellProbe%1").arg(::getpid());
        trayName = QFileInfo(program).fileName() + QStringLiteral("Tray");
    }

    void TearDown() override
    {
        // The trays started here end by themselves on this file; the rest by their id.
        QFile stop(QDir::home().filePath("tray-stop"));
        stop.open(QIODevice::WriteOnly);
        for (qint64 pid : startedTrays())
            ::kill(pid_t(pid), SIGTERM);
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished(5000);
        }
        ShellTest::TearDown();
    }

    bool installTray()
    {
        const QString tray = Utilities::trayProgramPath(program);
        return QFile::copy(QStringLiteral(SHELL_TRAY_PROBE), tray)
            && QFile::setPermissions(tray, QFile::permissions(tray) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    }

    // The trays that have started, by process id, from the files they leave in HOME.
    static QList<qint64> startedTrays()
    {
        QList<qint64> pids;
        const QStringList markers = QDir::home().entryList({ "tray-started-*" }, QDir::Files);
        for (const QString& marker : markers)
            pids.append(marker.mid(int(strlen("tray-started-"))).toLongLong());
        return pids;
    }

    // In the short place: another user runs a tray from it, and cannot pass the private one.
    VelquorTest::TestFolder made { "tray-launch", VelquorTest::TestFolder::Place::Short };
    QString folder = QString::fromStdString(made.path());
    QString program;
    QString trayName;
    QProcess helper;
    ScriptedPrompts prompts;
};

TEST_F(UtilitiesTrayLaunchTest, TrayBesideTheProgramIsStartedWhenNotRunning)
{
    ASSERT_TRUE(installTray());
    EXPECT_EQ(Utilities::trayProgramPath(program), program + "Tray");
    EXPECT_EQ(Utilities::countRunningProcesses(trayName), 0);
    Utilities::instance()->launchTrayApplicationBeside(program);
    EXPECT_EQ(Utilities::countRunningProcesses(trayName), 1);
    ASSERT_TRUE(waitUntil([] { return startedTrays().size() == 1; }));
    EXPECT_TRUE(prompts.prompts().isEmpty());
}

TEST_F(UtilitiesTrayLaunchTest, TrayOfThisUserThatRunsIsNotStartedAgain)
{
    ASSERT_TRUE(installTray());
    helper.start(Utilities::trayProgramPath(program), QStringList());
    ASSERT_TRUE(helper.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([this] { return Utilities::countRunningProcesses(trayName) == 1; }));
    Utilities::instance()->launchTrayApplicationBeside(program);
    EXPECT_EQ(Utilities::countRunningProcesses(trayName), 1);
    EXPECT_TRUE(prompts.prompts().isEmpty());
}

TEST_F(UtilitiesTrayLaunchTest, TrayOfAnotherUserDoesNotKeepOursFromStarting)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run a program as another user";
    ASSERT_TRUE(installTray());
    // Its HOME is one of its own, so it leaves no marker here.
    const VelquorTest::TestFolder otherHome("tray-home", VelquorTest::TestFolder::Place::Short);
    ASSERT_TRUE(otherHome.isValid());
    const QString otherHomePath = QString::fromStdString(otherHome.path());
    QFile::setPermissions(otherHomePath,
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadOwner
            | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", otherHomePath);
    helper.setProcessEnvironment(environment);
    helper.start(
        "setpriv", { "--reuid=65534", "--regid=65534", "--clear-groups", Utilities::trayProgramPath(program) });
    ASSERT_TRUE(helper.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([this] { return Host::countProcessesNamed(trayName, 65534) == 1; }));
    EXPECT_EQ(Utilities::countRunningProcesses(trayName), 0);
    Utilities::instance()->launchTrayApplicationBeside(program);
    EXPECT_EQ(Utilities::countRunningProcesses(trayName), 1);
    ASSERT_TRUE(waitUntil([] { return startedTrays().size() == 1; }));
    helper.kill();
    helper.waitForFinished(5000);
}

TEST_F(UtilitiesTrayLaunchTest, MissingTrayIsReportedInAWarningBox)
{
    Utilities::instance()->launchTrayApplicationBeside(program);
    ASSERT_EQ(prompts.prompts().size(), 1);
    const Prompt& prompt = prompts.prompts().first();
    EXPECT_EQ(prompt.icon, QMessageBox::Warning);
    EXPECT_EQ(prompt.title, trayName);
    // The edition's own program is named.
    EXPECT_EQ(prompt.text,
        "Unable to launch " + trayName + ". Please reinstall " + Customization::getInstance()->applicationName() + ".");
    EXPECT_EQ(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(Utilities::countRunningProcesses(trayName), 0);
}

} // namespace
