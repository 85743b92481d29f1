#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "ReachableMirror.h"
#include "SignalProcess.h"
#include "TerminationSignals.h"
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

    // The folder the probe says it made, once it says so. With a user, the probe runs as that user.
    QString startedFolder(const QStringList& arguments = {}, const QString& program = SHELL_TERMINATION_PROBE,
        const QString& user = QString())
    {
        if (user.isEmpty())
            probe.start(program, arguments);
        else
            probe.start(QStringLiteral("setpriv"),
                QStringList { QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                    QStringLiteral("--clear-groups"), QStringLiteral("--"), program }
                    + arguments);
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(20000))
                return QString();
        }
        const QString line = QString::fromLocal8Bit(probe.readLine()).trimmed();
        return line.startsWith(QLatin1String("folder ")) ? line.mid(7) : QString();
    }

    // Until the probe prints that line; false when it ends or is silent for long.
    bool waitForLine(const QByteArray& wanted)
    {
        for (;;) {
            while (probe.canReadLine())
                if (probe.readLine().trimmed() == wanted)
                    return true;
            if (!probe.waitForReadyRead(20000))
                return false;
        }
    }

    // The instance's lock and socket in the runtime folder.
    QStringList instanceEntries() const
    {
        return QDir(QString::fromStdString(runtime.path()))
            .entryList({ QStringLiteral("*.lock"), QStringLiteral("*.socket") },
                QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // What the probe's runs wrote to the main log in the state folder under home.
    static QString mainLog(const VelquorTest::TestFolder& home)
    {
        QString text;
        QDirIterator it(QString::fromStdString(home.filePath("XDG_STATE_HOME")), { QStringLiteral("*Logger.txt") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile log(it.next());
            if (log.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(log.readAll());
        }
        return text;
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
        ASSERT_TRUE(folder.startsWith(QString::fromStdString(temporary.path()) + QLatin1Char('/')))
            << qPrintable(folder);
        ASSERT_TRUE(QFileInfo(folder).isDir());
        ASSERT_TRUE(signalProcess(probe, number)) << "the probe ended before the signal";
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

// Qt's X platform ends the process with exit(1) when its X server goes away: no destructor of the
// run's runs, and what the run registered goes at the exit.
TEST_F(TerminationSignalsTest, AnExitWithoutTheDestructorsRemovesTheRunsFiles)
{
    const QString folder = startedFolder({ QStringLiteral("--exit-in-loop") });
    ASSERT_FALSE(folder.isEmpty()) << "the probe did not start";
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(instanceEntries().isEmpty()) << qPrintable(instanceEntries().join(' '));
}

// A start removes the temporary folder a killed run left, and nothing else in TMPDIR: not the
// folder of a run that still runs (of another session, in another runtime folder), not a folder of
// the same name's shape that no run of ours marked.
TEST_F(TerminationSignalsTest, AStartRemovesTheFolderOfAKilledRunAndNoOther)
{
    const VelquorTest::TestFolder otherRuntime { "runtime", VelquorTest::TestFolder::Place::Short };
    ASSERT_TRUE(otherRuntime.isValid());
    const QString killed = startedFolder();
    ASSERT_FALSE(killed.isEmpty()) << "the probe did not start";
    QFile(killed + QStringLiteral("/profile_1.icc")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(signalProcess(probe, SIGKILL)) << "the probe ended before the signal";
    ASSERT_TRUE(probe.waitForFinished(20000));
    ASSERT_TRUE(QFileInfo(killed).isDir());
    const QString prefix = QFileInfo(killed).fileName().chopped(6);
    const QString unmarked
        = QString::fromStdString(temporary.path()) + QLatin1Char('/') + prefix + QStringLiteral("others");
    ASSERT_TRUE(QDir().mkpath(unmarked));

    QProcess running;
    QProcessEnvironment elsewhere = environment;
    elsewhere.insert("XDG_RUNTIME_DIR", QString::fromStdString(otherRuntime.path()));
    running.setProcessEnvironment(elsewhere);
    running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    struct End {
        QProcess& process;
        ~End()
        {
            process.kill();
            process.waitForFinished(5000);
        }
    } end { running };
    running.start(QStringLiteral(SHELL_TERMINATION_PROBE), QStringList());
    while (!running.canReadLine())
        ASSERT_TRUE(running.waitForReadyRead(20000));
    const QString runningFolder = QString::fromLocal8Bit(running.readLine()).trimmed().mid(7);
    ASSERT_TRUE(QFileInfo(runningFolder).isDir()) << qPrintable(runningFolder);
    EXPECT_FALSE(QFileInfo::exists(killed));

    const QString next = startedFolder();
    ASSERT_FALSE(next.isEmpty()) << "the probe did not start";
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo(runningFolder).isDir());
    EXPECT_TRUE(QFileInfo(unmarked).isDir());
    EXPECT_TRUE(QFileInfo(next).isDir());
    for (QProcess* each : { &running, &probe }) {
        ASSERT_TRUE(signalProcess(*each, SIGTERM)) << "the probe ended before the signal";
        ASSERT_TRUE(each->waitForFinished(20000));
    }
    EXPECT_FALSE(QFileInfo::exists(runningFolder));
    EXPECT_FALSE(QFileInfo::exists(next));
}

// A run killed while it prints or makes a thumbnail: the folders of that use lie inside its marked
// folder, so the next start takes them away with it and nothing else stays in TMPDIR. With a TMPDIR
// the run cannot use, the same holds in the folder of the user's cache that the run uses instead.
TEST_F(TerminationSignalsTest, FoldersOfOneUseOfAKilledRunGoAtTheNextStart)
{
    // Root may write any folder: the probe runs as nobody where the folder must be another user's.
    const bool root = ::geteuid() == 0;
    const QString nobody = QStringLiteral("65534");
    const VelquorTest::TestFolder place { "unusable-tmp", VelquorTest::TestFolder::Place::Short };
    ASSERT_TRUE(place.isValid() && place.letOthersPass());
    const QDir at(QString::fromStdString(place.path()));
    const QString locked = at.filePath(QStringLiteral("locked"));
    const QString plain = at.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkdir(locked) && ::chmod(QFile::encodeName(locked).constData(), 0555) == 0);
    ASSERT_TRUE(QFile(plain).open(QIODevice::WriteOnly));
    daemontest::ReachableMirror mirror(at.filePath(QStringLiteral("build")).toStdString());
    const QString placedProbe = QString::fromStdString(mirror.placeBuild(SHELL_TERMINATION_PROBE));
    // The probe's folder holds none of the build's libraries: they are placed one by one.
    QStringList libraryPath;
    if (!mirror.libraryPath().empty())
        libraryPath << QString::fromStdString(mirror.libraryPath());
    for (const QString& library : QStringLiteral(SHELL_PROBE_LIBRARIES).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        libraryPath << QFileInfo(QString::fromStdString(mirror.place(library.toStdString()))).absolutePath();

    struct Case {
        const char* what;
        QString temporary;
        bool asNobody;
    };
    const Case cases[] = {
        { "its own", QString::fromStdString(temporary.path()), false },
        { "another user's 0555 folder", locked, root },
        { "a plain file", plain, false },
        { "a path that does not exist", at.filePath(QStringLiteral("missing")), false },
    };
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user's cache and runtime folder of the case, the user's own.
        const VelquorTest::TestFolder home { "home", VelquorTest::TestFolder::Place::Short };
        const VelquorTest::TestFolder caseRuntime { "runtime", VelquorTest::TestFolder::Place::Short };
        ASSERT_TRUE(home.isValid() && caseRuntime.isValid());
        if (c.asNobody) {
            ASSERT_EQ(::chown(home.path().c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(caseRuntime.path().c_str(), 65534, 65534), 0);
        }
        QProcessEnvironment env = environment;
        env.insert("TMPDIR", c.temporary);
        env.insert("HOME", QString::fromStdString(home.path()));
        for (const char* name : { "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" })
            env.insert(name, QString::fromStdString(home.filePath(name)));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(caseRuntime.path()));
        if (c.asNobody)
            env.insert("LD_LIBRARY_PATH", libraryPath.join(QLatin1Char(':')));
        probe.setProcessEnvironment(env);
        const QString program = c.asNobody ? placedProbe : QStringLiteral(SHELL_TERMINATION_PROBE);
        const QString user = c.asNobody ? nobody : QString();

        const QString killed = startedFolder({ QStringLiteral("--in-use") }, program, user);
        ASSERT_FALSE(killed.isEmpty()) << "the probe did not start";
        const QDir shared(QFileInfo(killed).absolutePath());
        if (c.temporary == QString::fromStdString(temporary.path()))
            EXPECT_EQ(shared, QDir(c.temporary));
        else
            EXPECT_TRUE(shared.path().startsWith(QString::fromStdString(home.filePath("XDG_CACHE_HOME/"))))
                << qPrintable(killed);
        EXPECT_EQ(QFile(shared.path()).permissions()
                & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                    | QFileDevice::WriteUser | QFileDevice::ExeUser),
            QFileDevice::Permissions())
            << "the folder of the runs is the user's alone";
        ASSERT_TRUE(signalProcess(probe, SIGKILL)) << "the probe ended before the signal";
        ASSERT_TRUE(probe.waitForFinished(20000));
        const QString said = QStringLiteral("The temporary folder %1 cannot be used: ").arg(c.temporary);
        EXPECT_EQ(mainLog(home).count(said), c.temporary == QString::fromStdString(temporary.path()) ? 0 : 1)
            << mainLog(home).toStdString();
        EXPECT_EQ(shared.entryList(all), QStringList { QFileInfo(killed).fileName() })
            << "nothing beside the run's folder";
        EXPECT_EQ(QDir(killed).entryList({ QStringLiteral("velquor-print-*") }, QDir::Dirs).size(), 1);
        EXPECT_EQ(QDir(killed).entryList({ QStringLiteral("velquor-thumbnail-*") }, QDir::Dirs).size(), 1);

        const QString next = startedFolder({}, program, user);
        ASSERT_FALSE(next.isEmpty()) << "the probe did not start";
        EXPECT_EQ(shared.entryList(all), QStringList { QFileInfo(next).fileName() })
            << qPrintable(shared.entryList(all).join(' '));
        ASSERT_TRUE(signalProcess(probe, SIGTERM)) << "the probe ended before the signal";
        ASSERT_TRUE(probe.waitForFinished(20000));
        EXPECT_TRUE(shared.entryList(all).isEmpty()) << qPrintable(shared.entryList(all).join(' '));
    }
    EXPECT_TRUE(QDir(locked).entryList(all).isEmpty());
    EXPECT_TRUE(QFileInfo(plain).isFile());
    EXPECT_FALSE(QFileInfo::exists(at.filePath(QStringLiteral("missing"))));
}

// A TMPDIR with room for the run's folder but not for its marker (one inode left): an unmarked
// folder would stay for good after a kill, so it goes at once and the run's folder is made in the
// user's cache, said as for any TMPDIR the run cannot use. The probe runs in a mount namespace of its
// own, where a small file system lies over its TMPDIR.
TEST_F(TerminationSignalsTest, ATemporaryFolderWithNoRoomForTheMarkerIsNotUsed)
{
    const VelquorTest::TestFolder home { "home", VelquorTest::TestFolder::Place::Short };
    const VelquorTest::TestFolder caseRuntime { "runtime", VelquorTest::TestFolder::Place::Short };
    ASSERT_TRUE(home.isValid() && caseRuntime.isValid());
    QProcessEnvironment env = environment;
    env.insert("HOME", QString::fromStdString(home.path()));
    for (const char* name : { "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" })
        env.insert(name, QString::fromStdString(home.filePath(name)));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(caseRuntime.path()));
    probe.setProcessEnvironment(env);
    // The file system's root takes one inode, the run's folder the other.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k,nr_inodes=2,mode=0700 none \"$1\" || { echo 'no mount'; exit 9; }\n"
        "\"$2\" --signal-at-start; status=$?\n"
        "echo \"left $(ls -A \"$1\" | tr '\\n' ' ')\"\n"
        "exit $status\n");
    QStringList arguments = ::geteuid() == 0 ? QStringList { QStringLiteral("-m") } : QStringList { QStringLiteral("-Urm") };
    arguments << QStringLiteral("--propagation") << QStringLiteral("private") << QStringLiteral("--")
              << QStringLiteral("sh") << QStringLiteral("-c") << script << QStringLiteral("sh")
              << QString::fromStdString(temporary.path()) << QStringLiteral(SHELL_TERMINATION_PROBE);
    probe.start(QStringLiteral("unshare"), arguments);
    ASSERT_TRUE(probe.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
    // Nothing at all: unshare itself could not start the shell.
    if (output.isEmpty() || output.startsWith(QLatin1String("no mount")))
        GTEST_SKIP() << "no mount namespace with a file system of its own can be made here";
    const QStringList lines = output.split(QLatin1Char('\n'));
    EXPECT_EQ(probe.exitCode(), 0);
    ASSERT_TRUE(lines.value(0).startsWith(QLatin1String("folder "))) << qPrintable(lines.join('|'));
    const QString folder = lines.value(0).mid(7);
    EXPECT_TRUE(folder.startsWith(QString::fromStdString(home.filePath("XDG_CACHE_HOME/")))) << qPrintable(folder);
    EXPECT_EQ(lines.value(1).trimmed(), QStringLiteral("left")) << "nothing stays in the full TMPDIR";
    const QString said = QStringLiteral("The temporary folder %1 cannot be used: the run's folder in it cannot be "
                                        "marked (No space left on device); the run's files go to ")
                             .arg(QString::fromStdString(temporary.path()));
    EXPECT_EQ(mainLog(home).count(said), 1) << mainLog(home).toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the quit takes the run's folder away";
}

// A logout sends SIGTERM and SIGHUP at once; Ctrl+C under a script brings SIGINT and the script's
// SIGTERM: what comes while the quit runs is absorbed, and the quit ends as the first asked.
TEST_F(TerminationSignalsTest, LaterSignalsDuringTheQuitAreAbsorbedAndTheQuitFinishesItsCleanUp)
{
    struct Case {
        int first;
        std::vector<int> later;
    };
    const Case cases[] = {
        { SIGTERM, { SIGHUP } },
        { SIGTERM, { SIGTERM } },
        { SIGINT, { SIGTERM, SIGINT } },
        { SIGHUP, { SIGTERM, SIGHUP, SIGINT } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::strsignal(c.first));
        const QString folder = startedFolder({ QStringLiteral("--hold-quit") });
        ASSERT_FALSE(folder.isEmpty()) << "the probe did not start";
        ASSERT_EQ(instanceEntries().size(), 2) << qPrintable(instanceEntries().join(' '));
        ASSERT_TRUE(signalProcess(probe, c.first)) << "the probe ended before the signal";
        ASSERT_TRUE(waitForLine("quitting"));
        for (const int number : c.later)
            ASSERT_TRUE(signalProcess(probe, number)) << "the probe ended before the signal";
        probe.write("go\n");
        ASSERT_TRUE(probe.waitForFinished(20000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << "ended by a later signal";
        EXPECT_EQ(probe.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(instanceEntries().isEmpty()) << qPrintable(instanceEntries().join(' '));
    }
}

// A quit that hangs is ended at its deadline: the watchdog removes the run's temporary folder with
// all in it (never what a link in it points to) and the instance's lock and socket first.
TEST_F(TerminationSignalsTest, AQuitThatHangsEndsAtItsDeadlineWithTheRunsFilesRemoved)
{
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    const QString folder = startedFolder({ QStringLiteral("--hold-quit"), QStringLiteral("--deadline=300") });
    ASSERT_FALSE(folder.isEmpty()) << "the probe did not start";
    ASSERT_EQ(instanceEntries().size(), 2) << qPrintable(instanceEntries().join(' '));
    const QString outside = QString::fromStdString(temporary.path()) + QStringLiteral("/kept.txt");
    {
        QFile kept(outside);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("a/b")));
        QFile inner(folder + QStringLiteral("/a/b/profile.icc"));
        ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/a/link")));
        ASSERT_TRUE(QFile::link(QString::fromStdString(temporary.path()), folder + QStringLiteral("/folder-link")));
    }
    ASSERT_TRUE(signalProcess(probe, SIGTERM)) << "the probe ended before the signal";
    ASSERT_TRUE(waitForLine("quitting"));
    ASSERT_TRUE(signalProcess(probe, SIGHUP)) << "the probe ended before the signal";
    // Standard input stays silent: only the watchdog can end it.
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(probe.readAllStandardError().contains("the quit did not end within 300 ms"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(instanceEntries().isEmpty()) << qPrintable(instanceEntries().join(' '));
}

// Work that must end before the program does (a monitor's put back after a signal, or after the
// user's Quit) holds the quit past its deadline, and the program then ends as its Quit does; a hold
// past its own bound, the same for both, is cut, and the hold's line goes to its log, so that the
// log says what was left undone. The user's quit sets no deadline after the hold: the program goes
// on as long as the user keeps it (a later question answered Cancel), and a signal still ends it.
TEST_F(TerminationSignalsTest, WorkThatHoldsTheQuitFinishesBeforeTheProgramEnds)
{
    struct Case {
        const char* what;
        bool byUser;
        int putBack;
        int longestHold;
        bool finishes;
    };
    const Case cases[] = {
        { "a signal's put back five times the deadline", false, 1500, TerminationSignals::kLongestHoldMilliseconds,
            true },
        { "a signal's put back past the hold's bound", false, 30000, 800, false },
        { "the user's put back five times the deadline", true, 1500, TerminationSignals::kLongestHoldMilliseconds,
            true },
        { "the user's put back past the hold's bound", true, 30000, 800, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe.setProcessChannelMode(QProcess::SeparateChannels);
        const QString log = QString::fromStdString(temporary.path()) + QStringLiteral("/display.log");
        {
            QFile file(log);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("earlier line\n");
        }
        QStringList arguments { QStringLiteral("--deadline=300"), QStringLiteral("--put-back=%1").arg(c.putBack),
            QStringLiteral("--longest-hold=%1").arg(c.longestHold), QStringLiteral("--hold-log=") + log };
        if (c.byUser)
            arguments << QStringLiteral("--user-quit");
        const QString folder = startedFolder(arguments);
        ASSERT_FALSE(folder.isEmpty()) << "the probe did not start";
        bool putBackSaid = false;
        if (!c.byUser) {
            ASSERT_TRUE(signalProcess(probe, SIGTERM)) << "the probe ended before the signal";
        } else if (c.finishes) {
            // Past the put back and as long again after it: no deadline ran out meanwhile.
            putBackSaid = waitForLine("put back");
            ASSERT_TRUE(waitForLine("stayed"));
            ASSERT_TRUE(signalProcess(probe, SIGTERM)) << "the probe ended before the signal";
        }
        ASSERT_TRUE(probe.waitForFinished(20000));
        const QByteArray out = probe.readAllStandardOutput();
        const QByteArray error = probe.readAllStandardError();
        putBackSaid = putBackSaid || out.contains("put back");
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        const int cut = c.byUser ? TerminationSignals::kUserQuitCutExitCode : 128 + SIGTERM;
        EXPECT_EQ(probe.exitCode(), c.finishes ? 0 : cut) << error.constData();
        EXPECT_EQ(putBackSaid, c.finishes) << out.constData();
        if (!c.finishes) {
            EXPECT_TRUE(error.contains(c.byUser ? "the quit the user asked was held longer than 800 ms"
                                                : "the quit did not end within 300 ms of signal"))
                << error.constData();
        }
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(),
            c.finishes ? QByteArray("earlier line\n") : QByteArray("earlier line\nThe put back had not finished.\n"));
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(instanceEntries().isEmpty()) << qPrintable(instanceEntries().join(' '));
    }
}

} // namespace
