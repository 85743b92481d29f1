#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <signal.h>

#include "TestFolder.h"

namespace {

// The probe starts as the program does and makes the run's temporary folder in a TMPDIR of the
// test's own; a signal must end it through its event loop, the folder with it.
class TerminationSignalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(temporary.isValid());
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
        environment.insert("TMPDIR", QString::fromStdString(temporary.path()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    void TearDown() override
    {
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished(5000);
        }
    }

    // The folder the probe says it made, once it says so.
    QString startedFolder(const QStringList& arguments = {})
    {
        probe.start(QStringLiteral(SHELL_TERMINATION_PROBE), arguments);
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(20000))
                return QString();
        }
        const QString line = QString::fromLocal8Bit(probe.readLine()).trimmed();
        return line.startsWith(QLatin1String("folder ")) ? line.mid(7) : QString();
    }

    VelquorTest::TestFolder runtime { "runtime", VelquorTest::TestFolder::Place::Short };
    VelquorTest::TestFolder temporary { "tmp" };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess probe;
};

TEST_F(TerminationSignalsTest, ASignalToEndTheProgramEndsItAsQuitDoesAndTheTemporaryFolderGoes)
{
    for (const int number : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(::strsignal(number));
        const QString folder = startedFolder();
        ASSERT_FALSE(folder.isEmpty()) << "the probe did not start";
        ASSERT_TRUE(folder.startsWith(QString::fromStdString(temporary.path()) + QLatin1Char('/'))) << qPrintable(folder);
        ASSERT_TRUE(QFileInfo(folder).isDir());
        ASSERT_EQ(::kill(pid_t(probe.processId()), number), 0);
        ASSERT_TRUE(probe.waitForFinished(20000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

TEST_F(TerminationSignalsTest, ASignalBeforeTheEventLoopRunsEndsTheStartTheSameWay)
{
    const QString folder = startedFolder({ QStringLiteral("--signal-at-start") });
    ASSERT_FALSE(folder.isEmpty()) << "the probe did not start";
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
