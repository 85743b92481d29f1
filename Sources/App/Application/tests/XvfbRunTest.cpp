// The real program on an X server, as a new user starts it on a machine without a display: under
// xvfb-run with the simulation on (what scripts/run does), and on an Xvfb of the test's own with the
// simulation off, where the real paths stay.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgramDaemonPort.h"
#include "ReachableMirror.h"
#include "SignalProcess.h"
#include "TestFolder.h"
#include "XvfbServer.h"

namespace {

// A new user's environment: a HOME and a private runtime folder of its own, the update check off (no
// feed is asked), the platform left to the display. The simulated instruments stay in the program
// (the in-process hub) unless the test takes the daemon's road.
QProcessEnvironment freshEnvironment(const QString& homePath)
{
    const QDir home(homePath);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            env.remove(name);
    for (const char* name : { "QT_QPA_PLATFORM", "ZV_DEVICE_TRANSPORT", "ZV_DEVICE_TEST_PORT", "VELQUOR_SIMULATION",
             "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("ZV_DEVICE_TRANSPORT"), QStringLiteral("hub"));
    const QDir& folder = home;
    folder.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
    // Either program's support folder.
    for (const QString& support :
        { QStringLiteral(".local/share/Ordvane/Tonemill"), QStringLiteral(".local/share/Zevrin/Velquor") }) {
        folder.mkpath(support);
        QFile settings(folder.filePath(support + QStringLiteral("/ZVq5G2WorkflowSettings.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[General]\nCheckUpdatesAtStartup=false\n");
    }
    return env;
}

// The program on that X server. Under the sanitizers: the X platform's OpenGL driver, unloaded
// with the application, leaves its allocations in a module LeakSanitizer can no longer name. Leaks
// are the offscreen runs' to find (the first-run test and the simulation's own).
void onTheXServer(QProcessEnvironment& env, const QString& displayName)
{
    env.insert(QStringLiteral("DISPLAY"), displayName);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window listed by the tree walk may be gone by the time it is asked about (the splash screen
// closes while the main window opens): its error only means "not this one", where Xlib's default
// handler would end the test process.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The viewable main window of that title on the X server, 0 when there is none. The splash screen
// and the pages' native windows carry the same title: the main window is the one at least 1024
// pixels wide.
Window mainWindowOf(Display* x, const QByteArray& title)
{
    struct Handler {
        int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(&ignoreXError);
        ~Handler() { XSetErrorHandler(previous); }
    } handler;
    const Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(x, children[i], &attributes) || attributes.map_state != IsViewable
            || attributes.width < 1024)
            continue;
        XTextProperty name {};
        if (XGetTextProperty(x, children[i], &name, netName) && name.value) {
            if (QByteArray(reinterpret_cast<const char*>(name.value), int(name.nitems)) == title)
                found = children[i];
            XFree(name.value);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// Whether the viewable main window of that title is on the X server.
bool windowShown(const QByteArray& displayName, const QByteArray& title)
{
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(displayName.constData()), XCloseDisplay);
    return display && mainWindowOf(display.get(), title) != 0;
}

// Each of the build's programs, its window under its own name and its logs in its own folder.
struct Program {
    const char* path;
    const char* name;
};
const Program kPrograms[] = { { VELQUOR_SUITE_PROGRAM, "Velquor" }, { VELQUOR_PROGRAM, "Tonemill" } };

// One program started as scripts/run starts it without a display.
void firstStartUnderXvfb(const Program& program)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = freshEnvironment(home.path());
    // What scripts/run exports under xvfb-run when the variable is unset.
    env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    const QString started = home.filePath(QStringLiteral("started.txt"));
    QProcess run;
    run.setProcessEnvironment(env);
    // The shell tells the program's process id and display, then becomes the program.
    run.start(QStringLiteral("xvfb-run"),
        { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"), QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral(
                "printf '%s\\n%s\\n%s\\n' \"$$\" \"$DISPLAY\" \"$XAUTHORITY\" > \"$1.part\" && mv \"$1.part\" "
                "\"$1\" && exec \"$2\""),
            QStringLiteral("sh"), started, QString::fromLatin1(program.path) });
    ASSERT_TRUE(run.waitForStarted()) << run.errorString().toStdString();

    QElapsedTimer waited;
    waited.start();
    QList<QByteArray> facts;
    bool shown = false;
    while (!shown && waited.elapsed() < 60000 && run.state() == QProcess::Running) {
        if (facts.size() < 3)
            facts = readFile(started).split('\n');
        if (facts.size() >= 3) {
            qputenv("XAUTHORITY", facts[2]);
            shown = windowShown(facts[1], QByteArray(program.name));
            qunsetenv("XAUTHORITY");
        }
        if (!shown)
            run.waitForFinished(100);
    }
    EXPECT_TRUE(shown) << "no landing page within a minute";
    if (facts.size() >= 3 && facts[0].toInt() > 0)
        ::kill(facts[0].toInt(), SIGTERM);
    if (!run.waitForFinished(30000)) {
        run.kill();
        run.waitForFinished();
    }

    const QByteArray standardError = run.readAllStandardError();
    const QString name = QLatin1String(program.name);
    const QString logs = home.filePath(QStringLiteral(".local/state/") + name + QLatin1Char('/'));
    const QByteArray mainLog = readFile(logs + name + QStringLiteral("Logger.txt"));
    const QByteArray displayLog = readFile(logs + name + QStringLiteral("DisplayLogger.txt"));
    EXPECT_TRUE(mainLog.contains("Simulation: 2 simulated instruments plugged")) << mainLog.toStdString();
    EXPECT_TRUE(displayLog.contains("Display Name: Ordvane OA2512")) << displayLog.toStdString();
    for (const char* complaint : { "QCssParser::parseColorValue", "Could not create pixmap", "Failed to parse xml file",
             "the display profiling options is not available", "LinkProfileWorkflow error" }) {
        EXPECT_FALSE(standardError.contains(complaint)) << complaint << " on standard error";
        EXPECT_FALSE(mainLog.contains(complaint)) << complaint << " in the main log";
        EXPECT_FALSE(displayLog.contains(complaint)) << complaint << " in the display log";
    }
    // Standard error holds warnings and errors, no progress lines; the framework's go to the device log.
    for (const char* chatter : { "Log folder:", " INFO: ", " DEBUG: ", "Sleeping for", "Recursive repaint" })
        EXPECT_FALSE(standardError.contains(chatter)) << chatter << " on standard error:\n"
                                                      << standardError.toStdString();
    const QByteArray deviceLog = readFile(logs + name + QStringLiteral("DeviceLogger.txt"));
    EXPECT_TRUE(deviceLog.contains("INFO: [Scene] wrote the default scene")) << deviceLog.toStdString();
}

TEST(ProgramUnderXvfb, ASimulatedFirstStartShowsTheLandingPageWithoutTheKnownComplaints)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        firstStartUnderXvfb(program);
    }
}

// The display check probe's report of one start on the test's X server.
QStringList displayCheckReport(const QTemporaryDir& home, const QString& displayName, const char* simulation,
    quint16 daemonPort, QByteArray& standardError)
{
    QProcessEnvironment env = freshEnvironment(home.path());
    // No bus chosen, as a user starts it; the daemon's port is the test's, not whatever serves the machine's.
    env.remove(QStringLiteral("ZV_DEVICE_TRANSPORT"));
    env.insert(QStringLiteral("ZV_DEVICE_TEST_PORT"), QString::number(daemonPort));
    if (simulation)
        env.insert(QStringLiteral("VELQUOR_SIMULATION"), QString::fromLatin1(simulation));
    onTheXServer(env, displayName);
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELQUOR_DISPLAY_CHECK_PROBE), QStringList());
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0) {
        ADD_FAILURE() << "the probe did not end cleanly: " << probe.exitCode();
        return {};
    }
    standardError = probe.readAllStandardError();
    return QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(ProgramUnderXvfb, WithoutTheSimulationTheRealPathsStay)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    // A loopback port bound and not listening: held by this test for its whole run, so no daemon
    // can serve it and each connection is refused, as with no daemon running.
    QTcpSocket heldPort;
    ASSERT_TRUE(heldPort.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress))
        << heldPort.errorString().toStdString();
    const QByteArray daemonAddress = "127.0.0.1:" + QByteArray::number(heldPort.localPort());
    for (const char* simulation : { static_cast<const char*>(nullptr), "0" }) {
        SCOPED_TRACE(simulation ? simulation : "unset");
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QByteArray standardError;
        const QStringList report
            = displayCheckReport(home, server.displayName(), simulation, heldPort.localPort(), standardError);
        // The registry is the X server's one output; no simulated instrument, no scene.
        EXPECT_EQ(report.filter(QStringLiteral("display=")), QStringList { QStringLiteral("display=screen") });
        EXPECT_TRUE(report.filter(QStringLiteral("device=")).isEmpty()) << report.join(' ').toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("scene=0")));
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("runtime/Velquor/VirtualScene"))));
        // The device daemon's TCP client is tried.
        EXPECT_TRUE(standardError.contains(daemonAddress)) << standardError.toStdString();
        // No monitor of the edition: its box, and the landing page stays.
        EXPECT_EQ(report.filter(QStringLiteral("box=")),
            QStringList { QStringLiteral("box=Tonemill|Failed to find any of the supported Ordvane displays.") });
        EXPECT_TRUE(report.contains(QStringLiteral("step=2"))) << report.join(' ').toStdString();
    }
}

// A new user in the simulation: the Measurement step's Start runs the real full-screen pages on the
// simulated colorimeter. Projector profiling goes through the angle finder and the patches to a
// complete end; display profiling lets the scene's monitor calibrate itself after the instruction
// page, then measures the patches and the room's light to a complete end.
TEST(ProgramUnderXvfb, AMeasurementRunFromTheMeasurementStep)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    for (const char* workflow : { "projector", "display" }) {
        SCOPED_TRACE(workflow);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = freshEnvironment(home.path());
        env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QString::fromLatin1(workflow));
        // The monitor's calibration: the engine's measurement watchdog is paced, the page's settle
        // after each colour is not. A pacing whose watchdog (4 s) outlasts a patch on a loaded machine.
        if (QLatin1String(workflow) == QLatin1String("display"))
            env.insert(QStringLiteral("VELQUOR_PACING"), QStringLiteral("0.1"));
        onTheXServer(env, server.displayName());
        const QString reportFile = home.filePath(QStringLiteral("report.txt"));
        env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
        // Every box is shown as the user sees it and read on the server's pixels before its answer.
        env.insert(QStringLiteral("VELQUOR_PROBE_BOXES"), home.path());
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(VELQUOR_DISPLAY_RUN_PROBE), QStringList());
        ASSERT_TRUE(probe.waitForFinished(280000));
        EXPECT_EQ(probe.exitCode(), 0);
        const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_TRUE(report.contains(QStringLiteral("page=LM3DisplayInstructionPageView")))
            << report.join(' ').toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("ended=1"))) << report.join(' ').toStdString();
        // Each box drawn with its words, also without a window manager.
        EXPECT_TRUE(report.filter(QStringLiteral("boxfault=")).isEmpty()) << report.join('\n').toStdString();
        const QByteArray displayLog
            = readFile(home.filePath(QStringLiteral(".local/state/Tonemill/TonemillDisplayLogger.txt")));
        EXPECT_FALSE(displayLog.contains("the full-screen measuring run could not be started"));
        if (QLatin1String(workflow) == QLatin1String("projector")) {
            EXPECT_TRUE(report.contains(QStringLiteral("page=LM3DisplayProjectorAngleFinderPageView")));
            EXPECT_TRUE(report.contains(QStringLiteral("page=LM3DisplayMeasureTestPatchesView")));
            EXPECT_TRUE(report.contains(QStringLiteral("done=1")));
            EXPECT_TRUE(report.contains(QStringLiteral("complete=1")));
        } else {
            // The monitor's controller hears the instrument while the monitor calibrates itself.
            EXPECT_TRUE(report.contains(QStringLiteral("page=DisplayController"))) << report.join(' ').toStdString();
            EXPECT_TRUE(report.filter(QStringLiteral("calibration=")).isEmpty()) << report.join(' ').toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("page=LM3DisplayMeasureTestPatchesView")));
            EXPECT_TRUE(report.contains(QStringLiteral("done=1"))) << report.join(' ').toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("complete=1"))) << report.join(' ').toStdString();
            // The placement is asked once, at Start, and the box is read there.
            EXPECT_EQ(report.filter(QStringLiteral("resting flat on the display")).size(), 1)
                << report.join('\n').toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("boxread=3"))) << "its text, its button and its check box";
            const QString picture = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/measurement-start-box-without-wm.png");
            QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
            QFile::remove(picture);
            EXPECT_TRUE(QFile::copy(home.filePath(QStringLiteral("box-1.png")), picture));
            EXPECT_FALSE(QImage(picture).isNull());
        }
    }
}

// A process that has ended but was not waited for yet (its parent gone) counts as ended.
bool processRuns(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

// The daemon gives its plug-ins to the desktop's user and refuses root, so a test run as root starts
// the display-run probe (and with it the daemon) as nobody, from a build placed where nobody reaches
// it, in a home given to nobody.
void startDisplayRunProbe(
    QProcess& probe, QProcessEnvironment env, const QDir& home, daemontest::ReachableMirror& mirror)
{
    QString program = QStringLiteral(VELQUOR_DISPLAY_RUN_PROBE);
    QStringList arguments;
    if (::geteuid() == 0) {
        program = QString::fromStdString(mirror.placeBuild(program.toStdString()));
        if (!mirror.libraryPath().empty())
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), QString::fromStdString(mirror.libraryPath()));
        QProcess chown;
        chown.start(QStringLiteral("chown"), { QStringLiteral("-R"), QStringLiteral("65534:65534"), home.path() });
        ASSERT_TRUE(chown.waitForFinished(30000) && chown.exitCode() == 0);
        arguments = QStringList { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), program };
        program = QStringLiteral("setpriv");
    }
    probe.setProcessEnvironment(env);
    probe.start(program, arguments);
}

// Where a probe through the daemon runs: a home in the short folder with a temporary folder of its
// own, the build placed beside it, and the simulation's environment on the daemon's test port.
struct DaemonRunPlace {
    explicit DaemonRunPlace(const std::string& name)
        : homeFolder(name + "-home", VelquorTest::TestFolder::Place::Short)
        , home(QString::fromStdString(homeFolder.path()))
        , placed(name + "-build", VelquorTest::TestFolder::Place::Short)
        , mirror(placed.path())
        , env(freshEnvironment(home.path()))
    {
        if (homeFolder.isValid())
            home.mkpath(QStringLiteral("tmp"));
        env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
        env.remove(QStringLiteral("ZV_DEVICE_TRANSPORT"));
        env.insert(QStringLiteral("ZV_DEVICE_TEST_PORT"), QString::number(daemontest::programDaemonPort()));
        env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    }

    const VelquorTest::TestFolder homeFolder;
    const QDir home;
    const VelquorTest::TestFolder placed;
    daemontest::ReachableMirror mirror;
    QProcessEnvironment env;
};

// What a display-run probe through the device daemon reported.
struct DaemonProbeRun {
    QStringList report;
    std::string all; // the report as one text, for the failures
    bool finished = false;
    int exitCode = -1;

    QString value(const char* key) const
    {
        const QStringList found = report.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(key) + '='));
        return found.isEmpty() ? QStringLiteral("<none>") : found.first().section(QLatin1Char('='), 1);
    }
};

// Runs the probe as startDisplayRunProbe does, waits up to timeoutMs for it, reads its report and
// ends the daemons it names: those of the run, a killed one's return among them, end with the program.
void runDisplayRunProbe(
    DaemonProbeRun& run, QProcessEnvironment env, const QDir& home, daemontest::ReachableMirror& mirror, int timeoutMs)
{
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    QProcess probe;
    ASSERT_NO_FATAL_FAILURE(startDisplayRunProbe(probe, env, home, mirror));
    run.finished = probe.waitForFinished(timeoutMs);
    if (!run.finished) {
        probe.kill();
        probe.waitForFinished();
    }
    run.exitCode = probe.exitCode();
    run.report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.all = run.report.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : run.report.filter(QRegularExpression(QStringLiteral("^(killed|daemon)=")))) {
        const int pid = line.section(QLatin1Char('='), 1).toInt();
        if (pid <= 0)
            continue;
        const bool ended = QTest::qWaitFor([pid] { return !processRuns(pid); }, 15000);
        EXPECT_TRUE(ended) << "a daemon outlived the program: " << line.toStdString();
        if (!ended)
            ::kill(pid, SIGKILL);
    }
}

// The processes whose environment holds the entry "NAME=value".
QList<int> processesWithEntry(const QByteArray& entry)
{
    QList<int> found;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = name.toInt(&number);
        if (number && pid != int(::getpid())
            && readFile(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0').contains(entry))
            found << pid;
    }
    return found;
}

// The simulation as a user starts it, with no bus chosen: the program starts zvdd-server from its
// folder, plugs the simulated instruments in through their descriptors, and the measuring run goes
// program → daemon → plug-in process → simulated instrument and back.
TEST(ProgramUnderXvfb, AMeasurementRunThroughTheDeviceDaemon)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    // Run as root, the program runs as nobody (below), who cannot pass the test's private temporary
    // folder: the home sits in the short one, with a temporary folder of nobody's inside, and the
    // build it runs from is placed beside it.
    DaemonRunPlace place("xvfb-daemon");
    ASSERT_TRUE(place.homeFolder.isValid());
    ASSERT_TRUE(place.placed.isValid() && place.placed.letOthersPass());
    const QDir& home = place.home;
    daemontest::ReachableMirror& mirror = place.mirror;
    QProcessEnvironment& env = place.env;
    env.insert(QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("projector"));
    onTheXServer(env, server.displayName());
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    const QString grab = home.filePath(QStringLiteral("daemon-chain-measurement.png"));
    env.insert(QStringLiteral("VELQUOR_PROBE_GRAB"), grab);
    QProcess probe;
    ASSERT_NO_FATAL_FAILURE(startDisplayRunProbe(probe, env, home, mirror));
    ASSERT_TRUE(probe.waitForFinished(280000));
    const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The daemon ends with the program; one still there is ended here.
    const QStringList daemon = report.filter(QStringLiteral("daemon="));
    const int daemonPid = daemon.isEmpty() ? 0 : daemon.first().mid(7).toInt();
    if (daemonPid > 0) {
        const bool ended = QTest::qWaitFor([daemonPid] { return !processRuns(daemonPid); }, 15000);
        EXPECT_TRUE(ended) << "the daemon outlived the program";
        if (!ended)
            ::kill(daemonPid, SIGKILL);
    }
    EXPECT_EQ(probe.exitCode(), 0);
    // The daemon the program started was on its way: no word of working without it.
    const QByteArray standardError = probe.readAllStandardError();
    EXPECT_FALSE(standardError.contains("cannot connect to the device daemon")) << standardError.toStdString();
    EXPECT_GT(daemonPid, 0) << report.join(' ').toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("page=LM3DisplayMeasureTestPatchesView")))
        << report.join(' ').toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("complete=1"))) << report.join(' ').toStdString();
    const QByteArray mainLog = readFile(home.filePath(QStringLiteral(".local/state/Tonemill/TonemillLogger.txt")));
    EXPECT_TRUE(mainLog.contains("Simulation: 2 simulated instruments plugged in through the device daemon"))
        << mainLog.toStdString();
    // The colorimeter's measurements came from a plug-in process of the daemon.
    // Its own log, and the output the program gave it, both under that name.
    QByteArray daemonLog;
    QDirIterator logs(
        home.path(), { QStringLiteral("zvdd-server.log") }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (logs.hasNext())
        daemonLog += readFile(logs.next());
    EXPECT_TRUE(daemonLog.contains("Found handler {SimulatedInstruments.zvdevice} for hardware: lm3"))
        << daemonLog.right(3000).toStdString();
    EXPECT_TRUE(daemonLog.contains("device: /sim/lm3/1")) << daemonLog.right(3000).toStdString();
    const QString artifacts = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(artifacts);
    QFile::remove(artifacts + QStringLiteral("/daemon-chain-measurement.png"));
    EXPECT_TRUE(QFile::copy(grab, artifacts + QStringLiteral("/daemon-chain-measurement.png")));

    // The same run with the simulated instruments inside the program reads the same luminances.
    QTemporaryDir direct;
    ASSERT_TRUE(direct.isValid());
    QProcessEnvironment directEnv = freshEnvironment(direct.path());
    directEnv.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    directEnv.insert(QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("projector"));
    onTheXServer(directEnv, server.displayName());
    const QString directReportFile = direct.filePath(QStringLiteral("report.txt"));
    directEnv.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), directReportFile);
    QProcess directProbe;
    directProbe.setProcessEnvironment(directEnv);
    directProbe.start(QStringLiteral(VELQUOR_DISPLAY_RUN_PROBE), QStringList());
    ASSERT_TRUE(directProbe.waitForFinished(280000));
    const QStringList directReport
        = QString::fromUtf8(readFile(directReportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto luminances = [](const QStringList& lines) {
        const QStringList found = lines.filter(QRegularExpression(QStringLiteral("^luminance=")));
        return found.isEmpty() ? QStringList() : found.first().mid(10).split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    const QStringList throughDaemon = luminances(report);
    const QStringList inProcess = luminances(directReport);
    ASSERT_GE(throughDaemon.size(), 20) << report.join(' ').toStdString();
    ASSERT_GE(inProcess.size(), 20) << directReport.join(' ').toStdString();
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(throughDaemon[i].toDouble(), inProcess[i].toDouble(), 0.1) << "reading " << i;
}

// Whether the root window of the X server holds an _ICC_PROFILE; -1 when the server does not answer.
int rootIccProfileBytes(const QByteArray& displayName)
{
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(displayName.constData()), XCloseDisplay);
    if (!display)
        return -1;
    Display* x = display.get();
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_ICC_PROFILE", False), 0, 1 << 20,
        False, AnyPropertyType, &type, &format, &items, &after, &data);
    if (data)
        XFree(data);
    return status != Success ? -1 : type == None ? 0 : int(items);
}

// The device daemon killed while the patches are measured, on a display that had no profile but a
// ramp of the user's own: the run ends, the Measurement step says why in one sentence, and the
// display has what it had before Start (no record, no _ICC_PROFILE, the user's ramp), not the
// linear profile the run measured through. The daemon then comes back with the colorimeter, and at
// the program's quit the daemon started again ends with it as the first would have.
TEST(ProgramUnderXvfb, TheDeviceDaemonKilledDuringThePatchesEndsTheRunAndPutsTheDisplayBack)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    // As the run through the daemon above: as nobody when the test runs as root.
    DaemonRunPlace place("xvfb-lost");
    ASSERT_TRUE(place.homeFolder.isValid());
    ASSERT_TRUE(place.placed.isValid() && place.placed.letOthersPass());
    const QDir& home = place.home;
    daemontest::ReachableMirror& mirror = place.mirror;
    QProcessEnvironment& env = place.env;
    env.insert(QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("display"));
    env.insert(QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("lost"));
    // As a user starts it: the test runs' own setting would end the daemons whatever the program does.
    env.remove(QStringLiteral("VELQUOR_DAEMON_ENDS_WITH_PROGRAM"));
    // The user has switched the monitor's own calibration off: the run goes to the patches.
    {
        QFile blocked(home.filePath(QStringLiteral(".local/share/Ordvane/Tonemill/DDC-BlockedDisplays.txt")));
        ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
        blocked.write("Ordvane OA2512\nVelquor Virtual 24\n");
    }
    onTheXServer(env, server.displayName());
    DaemonProbeRun run;
    ASSERT_NO_FATAL_FAILURE(runDisplayRunProbe(run, env, home, mirror, 280000));
    const QStringList& report = run.report;
    const std::string& all = run.all;
    auto value = [&run](const char* key) { return run.value(key); };
    ASSERT_TRUE(run.finished) << all;
    EXPECT_EQ(run.exitCode, 0) << all;
    EXPECT_TRUE(report.filter(QRegularExpression(QStringLiteral("^error="))).isEmpty()) << all;
    ASSERT_GT(value("killed").toInt(), 0) << "the patches were not measured through the daemon\n" << all;

    // Measured through the linear profile; none before it.
    EXPECT_TRUE(value("during.record").endsWith(QLatin1String("LinearProfile.icc"))) << all;
    EXPECT_EQ(value("before.record"), QString()) << all;
    EXPECT_EQ(value("before.icc"), QStringLiteral("-1:-1")) << all;
    EXPECT_NE(value("during.ramp"), value("before.ramp")) << all;
    // The run's end says why, and the display is as it was.
    EXPECT_TRUE(report.contains(QStringLiteral("done=0"))) << all;
    EXPECT_EQ(value("runEnd.text"),
        QStringLiteral("The measurements stopped because the instrument or its device service was lost, and the "
                       "display is back as it was before the run."))
        << all;
    for (const char* part : { "record", "icc", "ramp" })
        EXPECT_EQ(value((std::string("after.") + part).c_str()), value((std::string("before.") + part).c_str()))
            << part << "\n"
            << all;
    EXPECT_EQ(value("lm3.back"), QStringLiteral("1")) << all;

    // Read from outside once the program has ended: no record line, no _ICC_PROFILE, the user's ramp.
    EXPECT_EQ(readFile(home.filePath(QStringLiteral(".local/state/Velquor/display-profiles"))).trimmed(), QByteArray());
    EXPECT_EQ(rootIccProfileBytes(server.displayName().toUtf8()), 0);
    std::array<std::vector<uint16_t>, 3> crtc;
    ASSERT_TRUE(server.crtcGamma(QStringLiteral("screen"), crtc));
    for (size_t c = 0; c < 3; ++c) {
        const size_t size = crtc[c].size();
        ASSERT_GE(size, 2u);
        for (size_t i = 0; i < size; ++i)
            EXPECT_NEAR(crtc[c][i], 65535.0 * std::pow(double(i) / double(size - 1), 1.3 - 0.25 * double(c)), 257.0)
                << "channel " << c << " entry " << i;
    }
    const QByteArray displayLog
        = readFile(home.filePath(QStringLiteral(".local/state/Tonemill/TonemillDisplayLogger.txt")));
    EXPECT_FALSE(displayLog.contains("Before profile:")) << displayLog.right(3000).toStdString();
}

// Projector profiling through the real device daemon, killed while the run verifies its profile: the
// run ends saying its instrument or device service was lost; the daemon comes back, Start starts
// the next run, and that run reads every patch of its record and builds its profile (the killed
// run's quality patches are not counted into it).
TEST(ProgramUnderXvfb, AProjectorRunAfterTheDaemonWasKilledInTheLastRunsVerificationReadsEveryPatch)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    DaemonRunPlace place("xvfb-again");
    ASSERT_TRUE(place.homeFolder.isValid());
    ASSERT_TRUE(place.placed.isValid() && place.placed.letOthersPass());
    const QDir& home = place.home;
    daemontest::ReachableMirror& mirror = place.mirror;
    QProcessEnvironment& env = place.env;
    env.insert(QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("again"));
    // As a user starts it: the test runs' own setting would end the daemons whatever the program does.
    env.remove(QStringLiteral("VELQUOR_DAEMON_ENDS_WITH_PROGRAM"));
    onTheXServer(env, server.displayName());
    DaemonProbeRun run;
    ASSERT_NO_FATAL_FAILURE(runDisplayRunProbe(run, env, home, mirror, 560000));
    const QStringList& report = run.report;
    const std::string& all = run.all;
    auto value = [&run](const char* key) { return run.value(key); };
    ASSERT_TRUE(run.finished) << all;
    EXPECT_EQ(run.exitCode, 0) << all;
    EXPECT_TRUE(report.filter(QRegularExpression(QStringLiteral("^error="))).isEmpty()) << all;
    ASSERT_GT(value("killed").toInt(), 0) << "the profile was not verified through the daemon\n" << all;
    EXPECT_TRUE(report.contains(QStringLiteral("page=LM3DisplayProjectorAngleFinderPageView"))) << all;
    EXPECT_EQ(value("runEnd.text"),
        QStringLiteral("The measurements stopped because the instrument or its device service was lost, and the "
                       "display is back as it was before the run."))
        << all;
    EXPECT_EQ(value("lm3.back"), QStringLiteral("1")) << all;
    EXPECT_EQ(value("again.start"), QStringLiteral("1")) << all;
    EXPECT_EQ(value("again.ended"), QStringLiteral("1")) << all;
    // The killed run ended unmeasured, the next one measured.
    EXPECT_EQ(report.filter(QRegularExpression(QStringLiteral("^done="))),
        QStringList({ QStringLiteral("done=0"), QStringLiteral("done=1") }))
        << all;
    const QStringList patches = value("again.patches").split(QLatin1Char('/'));
    ASSERT_EQ(patches.size(), 2) << all;
    EXPECT_GT(patches[1].toInt(), 0) << all;
    EXPECT_EQ(patches[0], patches[1]) << all;
    EXPECT_EQ(value("again.profile"), QStringLiteral("1")) << all;
    EXPECT_EQ(value("again.runEnd.text"), QString()) << all;
}

// "x,y wxh" of a report line, an empty rectangle when it is not there.
QRect reportedRect(const QStringList& report, const QString& key)
{
    const QString prefix = key + QLatin1Char('=');
    QString value;
    for (const QString& line : report)
        if (line.startsWith(prefix))
            value = line.mid(prefix.size());
    const QRegularExpression rect(QStringLiteral("^(-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"));
    const QRegularExpressionMatch m = rect.match(value);
    if (!m.hasMatch())
        return QRect();
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

// A new user's first start with no window manager, on a 1920 x 1200 screen and on the README's
// 1280 x 1024 one: the window opens within the screen at a size that shows the landing page whole and
// at least as wide as the step pages are laid out for (1280, where the screen has it), since nobody
// can widen it; the window's Quit ends the program.
TEST(ProgramUnderXvfb, TheFirstWindowShowsItsPageWholeAndQuitEndsTheProgramWithoutAWindowManager)
{
    for (const QSize screen : { QSize(1920, 1200), QSize(1280, 1024) }) {
        const QString name = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        SCOPED_TRACE(name.toStdString());
        XvfbServer server;
        QString why;
        // The later screen argument wins over the server's default one.
        ASSERT_TRUE(
            server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), name + QStringLiteral("x24") }))
            << why.toStdString();
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = freshEnvironment(home.path());
        onTheXServer(env, server.displayName());
        const QString reportFile = home.filePath(QStringLiteral("report.txt"));
        env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        const QString picture
            = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/main-window-first-size-") + name + QStringLiteral(".png");
        QFile::remove(picture);
        env.insert(QStringLiteral("VELQUOR_SCREENSHOT"), picture);
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(VELQUOR_SCREENSHOT_PROBE), QStringList());
        const bool ended = probe.waitForFinished(120000);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        ASSERT_TRUE(ended) << "Quit did not end the program";
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const std::string all = report.join(' ').toStdString();
        ASSERT_TRUE(report.contains(QStringLiteral("available=") + name)) << all;
        EXPECT_TRUE(report.contains(QStringLiteral("vertical=0"))) << all;
        EXPECT_TRUE(report.contains(QStringLiteral("horizontal=0"))) << all;
        const QRect frame = reportedRect(report, QStringLiteral("frame"));
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(frame)) << "the window leaves the screen\n" << all;
        EXPECT_GE(frame.width(), std::min(screen.width(), 1280)) << "narrower than its pages\n" << all;
        EXPECT_FALSE(QImage(picture).isNull());
    }
}

// Ctrl+Q as the X server delivers it to the window that has its keyboard focus.
void pressControlQ(Display* x, Window target)
{
    XKeyEvent key {};
    key.display = x;
    key.window = target;
    key.root = DefaultRootWindow(x);
    key.time = CurrentTime;
    key.state = ControlMask;
    key.keycode = XKeysymToKeycode(x, XK_q);
    key.same_screen = True;
    for (const int type : { KeyPress, KeyRelease }) {
        key.type = type;
        XSendEvent(x, target, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    }
    XFlush(x);
}

// A new user's first key on a freshly started landing page, on a bare X server (no window manager):
// the main window has the X server's keyboard as soon as it is shown, and Ctrl+Q ends the program
// before any click.
TEST(ProgramUnderXvfb, CtrlQOnTheFreshLandingPageQuitsBeforeAnyClickWithoutAWindowManager)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24") }))
        << why.toStdString();
    std::unique_ptr<Display, int (*)(Display*)> display(
        XOpenDisplay(server.displayName().toLocal8Bit().constData()), XCloseDisplay);
    ASSERT_TRUE(display);
    Display* x = display.get();
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = freshEnvironment(home.path());
        env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
        onTheXServer(env, server.displayName());
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QString::fromLatin1(program.path), QStringList());
        ASSERT_TRUE(run.waitForStarted()) << run.errorString().toStdString();
        Window main = 0;
        Window focus = 0;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000 && run.state() == QProcess::Running) {
            main = mainWindowOf(x, QByteArray(program.name));
            int revert = 0;
            XGetInputFocus(x, &focus, &revert);
            if (main && focus == main)
                break;
            run.waitForFinished(100);
        }
        EXPECT_NE(main, Window(0)) << "no landing page within a minute";
        EXPECT_EQ(focus, main) << "the landing page does not have the keyboard";
        // The key goes where the server sends the keyboard's keys.
        if (focus > PointerRoot)
            pressControlQ(x, focus);
        const bool ended = run.waitForFinished(30000);
        if (!ended) {
            run.kill();
            run.waitForFinished();
        }
        EXPECT_TRUE(ended) << "Ctrl+Q did not end the program";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);
    }
}

// What a run leaves where it may: its temporary folder in TMPDIR, the instance's lock and socket and
// the simulated hardware descriptors in the runtime folder.
QStringList runEntries(const QDir& temporary, const QDir& runtime)
{
    QStringList found;
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : temporary.entryList(all))
        found << QStringLiteral("tmp/") + name;
    for (const QString& name : runtime.entryList({ QStringLiteral("*.lock"), QStringLiteral("*.socket") }, all))
        found << QStringLiteral("runtime/") + name;
    for (const QString& name : QDir(runtime.filePath(QStringLiteral("Velquor/Hardware"))).entryList(all))
        found << QStringLiteral("runtime/Velquor/Hardware/") + name;
    return found;
}

// A desktop logout sends SIGTERM and SIGHUP a moment apart, an impatient user SIGTERM twice: the
// later signal comes while the quit runs, is absorbed, and the quit removes what the run made.
TEST(ProgramUnderXvfb, ASecondSignalDuringTheQuitIsAbsorbedAndTheQuitRemovesTheRunsFiles)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    std::unique_ptr<Display, int (*)(Display*)> display(
        XOpenDisplay(server.displayName().toLocal8Bit().constData()), XCloseDisplay);
    ASSERT_TRUE(display);
    struct Case {
        int first;
        int second;
        int apartMicroseconds;
    };
    const Case cases[] = { { SIGTERM, SIGHUP, 1000 }, { SIGTERM, SIGHUP, 50000 }, { SIGTERM, SIGTERM, 20000 } };
    for (const Program& program : kPrograms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + " " + ::strsignal(c.first) + " then " + ::strsignal(c.second) + " "
                + std::to_string(c.apartMicroseconds) + " us apart");
            // Short: the instance's socket path has to fit a socket address.
            const VelquorTest::TestFolder homeFolder("xvfb-quit-home", VelquorTest::TestFolder::Place::Short);
            ASSERT_TRUE(homeFolder.isValid());
            const QDir home(QString::fromStdString(homeFolder.path()));
            QProcessEnvironment env = freshEnvironment(home.path());
            env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
            const QDir temporary(home.filePath(QStringLiteral("tmp")));
            ASSERT_TRUE(temporary.mkpath(QStringLiteral(".")));
            env.insert(QStringLiteral("TMPDIR"), temporary.path());
            const QDir runtime(env.value(QStringLiteral("XDG_RUNTIME_DIR")));
            onTheXServer(env, server.displayName());
            QProcess run;
            run.setProcessEnvironment(env);
            run.start(QString::fromLatin1(program.path), QStringList());
            ASSERT_TRUE(run.waitForStarted()) << run.errorString().toStdString();
            QElapsedTimer waited;
            waited.start();
            bool shown = false;
            while (!shown && waited.elapsed() < 60000 && run.state() == QProcess::Running) {
                shown = mainWindowOf(display.get(), QByteArray(program.name)) != 0;
                if (!shown)
                    run.waitForFinished(100);
            }
            const QStringList made = runEntries(temporary, runtime);
            EXPECT_TRUE(shown) << "no landing page within a minute";
            EXPECT_EQ(made.filter(QStringLiteral("tmp/")).size(), 1) << made.join(' ').toStdString();
            EXPECT_EQ(made.filter(QStringLiteral("runtime/")).size(), 2) << made.join(' ').toStdString();
            const pid_t pid = pid_t(run.processId());
            ASSERT_GT(pid, 0);
            ::kill(pid, c.first);
            ::usleep(useconds_t(c.apartMicroseconds));
            ::kill(pid, c.second);
            const bool ended = run.waitForFinished(30000);
            if (!ended) {
                run.kill();
                run.waitForFinished();
            }
            ASSERT_TRUE(ended) << "the quit did not end";
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "ended by the second signal";
            EXPECT_EQ(run.exitCode(), 0);
            EXPECT_TRUE(runEntries(temporary, runtime).isEmpty())
                << runEntries(temporary, runtime).join(' ').toStdString();
        }
    }
}

// A run's surroundings for the tests of its end: a home in the short folder (the instance's socket
// path has to fit a socket address) with a TMPDIR of its own, the simulation on.
struct RunPlace {
    VelquorTest::TestFolder homeFolder { "xvfb-end-home", VelquorTest::TestFolder::Place::Short };
    QDir home { QString::fromStdString(homeFolder.path()) };
    QProcessEnvironment env = freshEnvironment(home.path());
    QDir temporary { home.filePath(QStringLiteral("tmp")) };
    QDir runtime { env.value(QStringLiteral("XDG_RUNTIME_DIR")) };
    RunPlace()
    {
        env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
        temporary.mkpath(QStringLiteral("."));
        env.insert(QStringLiteral("TMPDIR"), temporary.path());
    }
    // What the run left: runEntries, and Tonemill's trigger file.
    QStringList left() const
    {
        QStringList found = runEntries(temporary, runtime);
        if (QFileInfo::exists(runtime.filePath(QStringLiteral("com.zevrin.ordvane.trigger"))))
            found << QStringLiteral("runtime/com.zevrin.ordvane.trigger");
        return found;
    }
};

// Whether the program ended within the time; one that did not is killed and waited for.
bool endedWithin(QProcess& run, int milliseconds)
{
    const bool ended = run.waitForFinished(milliseconds);
    if (!ended) {
        run.kill();
        run.waitForFinished();
    }
    return ended;
}

// Whether the program's main window is on the X server within a minute, and then also holds.
bool mainWindowComes(
    QProcess& run, const XvfbServer& server, const QByteArray& title,
    const std::function<bool()>& also = [] { return true; })
{
    std::unique_ptr<Display, int (*)(Display*)> display(
        XOpenDisplay(server.displayName().toLocal8Bit().constData()), XCloseDisplay);
    if (!display)
        return false;
    bool shown = false;
    QElapsedTimer waited;
    waited.start();
    while (!(shown && also()) && waited.elapsed() < 60000 && run.state() == QProcess::Running) {
        shown = mainWindowOf(display.get(), title) != 0;
        run.waitForFinished(100);
    }
    return shown;
}

// A desktop that logs out, an X server that crashes, a forwarded display that is lost: the program
// ends, and what its run made goes with it.
TEST(ProgramUnderXvfb, TheXServerGoneUnderTheProgramEndsItAndItsRunsFilesGo)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        XvfbServer server;
        QString why;
        ASSERT_TRUE(server.start(&why)) << why.toStdString();
        RunPlace place;
        ASSERT_TRUE(place.homeFolder.isValid());
        onTheXServer(place.env, server.displayName());
        QProcess run;
        run.setProcessEnvironment(place.env);
        run.start(QString::fromLatin1(program.path), QStringList());
        ASSERT_TRUE(run.waitForStarted()) << run.errorString().toStdString();
        ASSERT_TRUE(mainWindowComes(run, server, QByteArray(program.name))) << "no landing page within a minute";
        const QStringList made = place.left();
        EXPECT_EQ(made.filter(QStringLiteral("tmp/")).size(), 1) << made.join(' ').toStdString();
        EXPECT_EQ(made.filter(QStringLiteral("runtime/")).size(), QByteArray(program.name) == "Tonemill" ? 3 : 2)
            << made.join(' ').toStdString();
        server.kill();
        ASSERT_TRUE(endedWithin(run, 30000)) << "the program outlived its X server";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(place.left().isEmpty()) << place.left().join(' ').toStdString();
    }
}

// The display run's own folders (the proposed profile's) anywhere under folder, as paths relative to it.
QStringList displayRunFolders(const QDir& folder)
{
    QStringList found;
    QDirIterator it(folder.path(), { QStringLiteral("VelquorDisplayRun-*") },
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << folder.relativeFilePath(it.next());
    return found;
}

// What TMPDIR names for a run: its own folder, or one the run cannot use, in whose place the run's
// folder goes to the user's cache.
enum class RunTemporary { Own, OthersLocked, PlainFile, Missing };

// The main logs the runs in home wrote.
QString mainLogsIn(const QDir& home)
{
    QString text;
    QDirIterator it(home.filePath(QStringLiteral(".local/state")), { QStringLiteral("*Logger.txt") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        text += QString::fromUtf8(readFile(it.next()));
    return text;
}

// A display run of the program, ended from outside once it holds its proposed profile (its X server
// gone, or the program killed outright): no folder of the run stays once the program has started
// again, since every folder a run makes is inside its own, marked run folder, in TMPDIR or, where
// the run cannot use TMPDIR, in the folder it uses instead.
void endADisplayRunFromOutside(const Program& program, bool killed, RunTemporary temporary = RunTemporary::Own)
{
    RunPlace place;
    ASSERT_TRUE(place.homeFolder.isValid());
    // Root may write any folder: where the folder must be another user's, the runs are nobody's.
    const bool asNobody = temporary == RunTemporary::OthersLocked && ::geteuid() == 0;
    const VelquorTest::TestFolder placed("xvfb-end-build", VelquorTest::TestFolder::Place::Short);
    ASSERT_TRUE(placed.isValid() && placed.letOthersPass());
    daemontest::ReachableMirror mirror(placed.path());
    QString runProbe = QStringLiteral(VELQUOR_DISPLAY_RUN_PROBE);
    QString programPath = QString::fromLatin1(program.path);
    QStringList asUser;
    if (asNobody) {
        runProbe = QString::fromStdString(mirror.placeBuild(runProbe.toStdString()));
        programPath = QString::fromStdString(mirror.placeBuild(programPath.toStdString()));
        if (!mirror.libraryPath().empty())
            place.env.insert(QStringLiteral("LD_LIBRARY_PATH"), QString::fromStdString(mirror.libraryPath()));
        QProcess chown;
        chown.start(
            QStringLiteral("chown"), { QStringLiteral("-R"), QStringLiteral("65534:65534"), place.home.path() });
        ASSERT_TRUE(chown.waitForFinished(30000) && chown.exitCode() == 0);
        asUser = QStringList { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--") };
    }
    // Program and arguments of a start, as the runs' user.
    const auto start = [&asUser](QProcess& process, const QString& path) {
        if (asUser.isEmpty())
            process.start(path, QStringList());
        else
            process.start(QStringLiteral("setpriv"), asUser + QStringList { path });
    };
    QString given = place.temporary.path();
    if (temporary == RunTemporary::OthersLocked) {
        given = place.home.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkdir(given) && ::chmod(QFile::encodeName(given).constData(), 0555) == 0);
    } else if (temporary == RunTemporary::PlainFile) {
        given = place.home.filePath(QStringLiteral("plain"));
        ASSERT_TRUE(QFile(given).open(QIODevice::WriteOnly));
    } else if (temporary == RunTemporary::Missing) {
        given = place.home.filePath(QStringLiteral("missing"));
    }
    place.env.insert(QStringLiteral("TMPDIR"), given);
    QString runs; // the folder that holds the run folders
    {
        XvfbServer server;
        QString why;
        ASSERT_TRUE(server.start(&why)) << why.toStdString();
        QProcessEnvironment env = place.env;
        env.insert(QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("display"));
        if (QByteArray(program.name) == "Velquor")
            env.insert(QStringLiteral("VELQUOR_PROBE_EDITION"), QStringLiteral("suite"));
        env.insert(QStringLiteral("VELQUOR_PROBE_HOLD"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), place.home.filePath(QStringLiteral("report.txt")));
        env.insert(QStringLiteral("VELQUOR_PACING"), QStringLiteral("0.1"));
        onTheXServer(env, server.displayName());
        QProcess probe;
        probe.setProcessEnvironment(env);
        start(probe, runProbe);
        ASSERT_TRUE(probe.waitForStarted()) << probe.errorString().toStdString();
        QStringList during;
        QElapsedTimer waited;
        waited.start();
        while (during.isEmpty() && waited.elapsed() < 240000 && probe.state() == QProcess::Running) {
            during = displayRunFolders(place.home);
            if (during.isEmpty())
                probe.waitForFinished(100);
        }
        if (killed)
            EXPECT_TRUE(signalProcess(probe, SIGKILL)) << "the display run ended before it was killed";
        else
            server.kill();
        const bool ended = endedWithin(probe, 60000);
        ASSERT_FALSE(during.isEmpty()) << "the display run made no profile folder\n"
                                       << readFile(place.home.filePath(QStringLiteral("report.txt"))).toStdString();
        ASSERT_TRUE(ended) << "the probe outlived its end";
        // Inside the run's own, marked folder, never beside it; that folder in TMPDIR, or else in a
        // folder of the user's cache that is the user's alone.
        const QFileInfo runFolder(QFileInfo(place.home.filePath(during.first())).absolutePath());
        runs = runFolder.absolutePath();
        for (const QString& folder : during)
            EXPECT_EQ(QFileInfo(place.home.filePath(folder)).absolutePath(), runFolder.absoluteFilePath())
                << folder.toStdString();
        // A killed run's stays, marked, for the next start; another end removes it at once.
        EXPECT_TRUE(!killed || QFileInfo(runFolder.absoluteFilePath() + QStringLiteral("/.run")).isFile());
        if (temporary == RunTemporary::Own) {
            EXPECT_EQ(runs, QFileInfo(given).absoluteFilePath());
        } else {
            EXPECT_TRUE(runs.startsWith(place.home.filePath(QStringLiteral(".cache/")))) << runs.toStdString();
            EXPECT_EQ(QFile(runs).permissions()
                    & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                        | QFileDevice::WriteUser | QFileDevice::ExeUser),
                QFileDevice::Permissions());
        }
    }
    // The next start of the program, on a new X server, and its quit.
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    QProcessEnvironment env = place.env;
    onTheXServer(env, server.displayName());
    QProcess next;
    next.setProcessEnvironment(env);
    start(next, programPath);
    ASSERT_TRUE(next.waitForStarted()) << next.errorString().toStdString();
    EXPECT_TRUE(mainWindowComes(next, server, QByteArray(program.name))) << "no landing page within a minute";
    EXPECT_TRUE(displayRunFolders(place.home).isEmpty())
        << "after the next start: " << displayRunFolders(place.home).join(' ').toStdString();
    EXPECT_TRUE(signalProcess(next, SIGTERM)) << "the next start ended before its quit";
    ASSERT_TRUE(endedWithin(next, 30000)) << "the quit did not end";
    EXPECT_TRUE(place.left().isEmpty()) << place.left().join(' ').toStdString();
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    EXPECT_TRUE(QDir(runs).entryList(all).isEmpty()) << QDir(runs).entryList(all).join(' ').toStdString();
    // Each start says once that it cannot use TMPDIR.
    const QString said = QStringLiteral("The temporary folder %1 cannot be used: ").arg(given);
    EXPECT_EQ(mainLogsIn(place.home).count(said), temporary == RunTemporary::Own ? 0 : 2);
    if (temporary == RunTemporary::OthersLocked)
        QFile::setPermissions(given, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Each program's display run so ended, where this machine can start an X server for them; killed,
// also with each TMPDIR the run cannot use.
void endEachProgramsDisplayRunFromOutside(bool killed)
{
    {
        XvfbServer server;
        QString why;
        ASSERT_TRUE(server.start(&why)) << why.toStdString();
    }
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        endADisplayRunFromOutside(program, killed);
    }
    if (!killed)
        return;
    struct Case {
        const char* what;
        RunTemporary temporary;
    };
    const Case cases[] = { { "another user's 0555 folder", RunTemporary::OthersLocked },
        { "a plain file", RunTemporary::PlainFile }, { "a path that does not exist", RunTemporary::Missing } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        endADisplayRunFromOutside(kPrograms[0], true, c.temporary);
    }
}

TEST(ProgramUnderXvfb, TheXServerGoneDuringADisplayRunLeavesNoFolderAfterTheNextStart)
{
    endEachProgramsDisplayRunFromOutside(false);
}

TEST(ProgramUnderXvfb, ADisplayRunKilledOutrightLeavesNoFolderAfterTheNextStart)
{
    endEachProgramsDisplayRunFromOutside(true);
}

// On the daemon's road the simulated instruments are descriptors in the runtime folder, which the
// daemon watches: they go with the run as well when its X server goes away.
TEST(ProgramUnderXvfb, TheXServerGoneUnderAProgramOnTheDaemonsRoadRemovesItsHardwareDescriptors)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    // As the measurement run through the daemon: run as root, the program runs as nobody from a
    // build placed where nobody reaches it.
    const bool asNobody = ::geteuid() == 0;
    RunPlace place;
    ASSERT_TRUE(place.homeFolder.isValid());
    const VelquorTest::TestFolder placed("xvfb-end-build", VelquorTest::TestFolder::Place::Short);
    ASSERT_TRUE(placed.isValid() && placed.letOthersPass());
    daemontest::ReachableMirror mirror(placed.path());
    place.env.remove(QStringLiteral("ZV_DEVICE_TRANSPORT"));
    const QString port = QString::number(daemontest::programDaemonPort());
    place.env.insert(QStringLiteral("ZV_DEVICE_TEST_PORT"), port);
    place.env.insert(QStringLiteral("VELQUOR_DAEMON_ENDS_WITH_PROGRAM"), QStringLiteral("1"));
    onTheXServer(place.env, server.displayName());
    QString program = QStringLiteral(VELQUOR_SUITE_PROGRAM);
    QStringList arguments;
    if (asNobody) {
        program = QString::fromStdString(mirror.placeBuild(program.toStdString()));
        if (!mirror.libraryPath().empty())
            place.env.insert(QStringLiteral("LD_LIBRARY_PATH"), QString::fromStdString(mirror.libraryPath()));
        QProcess chown;
        chown.start(
            QStringLiteral("chown"), { QStringLiteral("-R"), QStringLiteral("65534:65534"), place.home.path() });
        ASSERT_TRUE(chown.waitForFinished(30000) && chown.exitCode() == 0);
        arguments = QStringList { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), program };
        program = QStringLiteral("setpriv");
    }
    QProcess run;
    run.setProcessEnvironment(place.env);
    run.start(program, arguments);
    ASSERT_TRUE(run.waitForStarted()) << run.errorString().toStdString();
    const QDir hardware(place.runtime.filePath(QStringLiteral("Velquor/Hardware")));
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    EXPECT_TRUE(mainWindowComes(run, server, QByteArrayLiteral("Velquor"), [&] {
        return !hardware.entryList(all).isEmpty();
    })) << "no landing page within a minute";
    EXPECT_EQ(hardware.entryList(all).size(), 2) << hardware.entryList(all).join(' ').toStdString();
    server.kill();
    const bool ended = endedWithin(run, 30000);
    // The daemon ends with the program; one that did not is ended here.
    for (const int daemon : processesWithEntry("ZV_DEVICE_TEST_PORT=" + port.toLatin1())) {
        EXPECT_TRUE(QTest::qWaitFor([daemon] { return !processRuns(daemon); }, 15000)) << "the daemon outlived it";
        ::kill(daemon, SIGKILL);
    }
    ASSERT_TRUE(ended) << "the program outlived its X server";
    EXPECT_TRUE(hardware.entryList(all).isEmpty()) << hardware.entryList(all).join(' ').toStdString();
    EXPECT_TRUE(place.left().isEmpty()) << place.left().join(' ').toStdString();
}

// A signal while the program starts ends it before its event loop: Tonemill's trigger file goes
// too, with the run's other files.
TEST(ProgramUnderXvfb, ASignalDuringTheStartLeavesNoFileOfTheRun)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        RunPlace place;
        ASSERT_TRUE(place.homeFolder.isValid());
        place.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess run;
        run.setProcessEnvironment(place.env);
        run.start(QString::fromLatin1(program.path), QStringList());
        ASSERT_TRUE(run.waitForStarted()) << run.errorString().toStdString();
        // The main log is made once the signals quit the program, long before the window.
        const QString name = QLatin1String(program.name);
        const QString mainLog = place.home.filePath(
            QStringLiteral(".local/state/") + name + QLatin1Char('/') + name + QStringLiteral("Logger.txt"));
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(mainLog) && waited.elapsed() < 60000 && run.state() == QProcess::Running)
            run.waitForFinished(5);
        ASSERT_TRUE(QFileInfo::exists(mainLog)) << "the start made no main log";
        ASSERT_TRUE(signalProcess(run, SIGTERM)) << "the start ended before the signal";
        ASSERT_TRUE(endedWithin(run, 60000)) << "the signal did not end the start";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);
        EXPECT_TRUE(place.left().isEmpty()) << place.left().join(' ').toStdString();
    }
}

// A run left by Previous on its first page, without a window manager: once its full-screen windows
// have gone the main window has the keyboard again, for Qt and for the X server, so its keys (Ctrl+Q)
// work; the placement box before it was drawn with its words and left Previous usable.
TEST(ProgramUnderXvfb, AMeasurementRunLeftFromItsFirstPageGivesTheKeyboardBackWithoutAWindowManager)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = freshEnvironment(home.path());
    env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    env.insert(QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("display"));
    env.insert(QStringLiteral("VELQUOR_PROBE_CANCEL"), QStringLiteral("1"));
    env.insert(QStringLiteral("VELQUOR_PROBE_BOXES"), home.path());
    onTheXServer(env, server.displayName());
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELQUOR_DISPLAY_RUN_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForFinished(280000));
    EXPECT_EQ(probe.exitCode(), 0);
    const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const std::string all = report.join('\n').toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("boxread=3"))) << all;
    EXPECT_TRUE(report.filter(QStringLiteral("boxfault=")).isEmpty()) << all;
    ASSERT_TRUE(report.contains(QStringLiteral("cancelled=1"))) << all;
    EXPECT_TRUE(report.contains(QStringLiteral("focus.qt=main"))) << all;
    EXPECT_TRUE(report.contains(QStringLiteral("focus.x=main"))) << all;
}

// Without a window manager on a 1920 x 1200 screen: the window grows for the display road's first
// step until its page needs no scroll bar, Full Screen takes the screen's geometry and gives the
// window its own back, and a box closed over the window leaves it the keyboard.
TEST(ProgramUnderXvfb, TheWindowGrowsForItsStepFullScreenTakesTheScreenAndABoxGivesTheKeyboardBackWithoutAWindowManager)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1200x24") }))
        << why.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = freshEnvironment(home.path());
    onTheXServer(env, server.displayName());
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    env.insert(QStringLiteral("VELQUOR_PROBE_WALK"), QStringLiteral("1"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELQUOR_SCREENSHOT_PROBE), QStringList());
    const bool ended = probe.waitForFinished(120000);
    if (!ended)
        probe.kill();
    ASSERT_TRUE(ended) << "Quit did not end the program";
    EXPECT_EQ(probe.exitCode(), 0);
    const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const std::string all = report.join('\n').toStdString();
    ASSERT_TRUE(report.contains(QStringLiteral("screen=0,0 1920x1200"))) << all;
    EXPECT_TRUE(report.contains(QStringLiteral("settings.page=DisplayProfileOptionsView"))) << all;
    EXPECT_TRUE(report.contains(QStringLiteral("settings.vertical=0"))) << all;
    EXPECT_TRUE(report.contains(QStringLiteral("settings.horizontal=0"))) << all;
    const QStringList size = report.filter(QStringLiteral("settings.size=")).value(0).mid(14).split(QLatin1Char('x'));
    ASSERT_EQ(size.size(), 2) << all;
    EXPECT_LE(size[0].toInt(), 1920);
    EXPECT_LE(size[1].toInt(), 1200);
    EXPECT_TRUE(report.contains(QStringLiteral("fullscreen=0,0 1920x1200"))) << all;
    const QString normal = report.filter(QStringLiteral("normal=")).value(0);
    const int was = normal.indexOf(QLatin1String(" was "));
    ASSERT_GT(was, 0) << all;
    EXPECT_EQ(normal.mid(7, was - 7), normal.mid(was + 5)) << all;
    // Once the About box has closed the window has the keyboard again.
    EXPECT_TRUE(report.contains(QStringLiteral("about.focus.qt=main"))) << all;
    EXPECT_TRUE(report.contains(QStringLiteral("about.focus.x=main"))) << all;
}

// A new user's Display Settings, the display road's first step, without a window manager: on a
// 1280 x 1024 screen the page fits its area (no scroll bar) in either program, in the Basic and the
// Advanced user mode; on a smaller screen it scrolls instead of being cut. The pictures are kept.
TEST(ProgramUnderXvfb, DisplaySettingsFitA1280By1024ScreenAndScrollOnASmallerOne)
{
    struct Case {
        const char* screen;
        const char* edition;
        bool advanced;
        bool scrolls;
    };
    const Case cases[] = {
        { "1280x1024x24", "ordvane", false, false },
        { "1280x1024x24", "suite", false, false },
        { "1280x1024x24", "ordvane", true, false },
        { "1280x1024x24", "suite", true, false },
        { "1024x600x24", "suite", false, true },
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.screen) + ' ' + c.edition + (c.advanced ? " advanced" : " basic");
        SCOPED_TRACE(name);
        XvfbServer server;
        QString why;
        ASSERT_TRUE(
            server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QString::fromLatin1(c.screen) }))
            << why.toStdString();
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = freshEnvironment(home.path());
        env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
        onTheXServer(env, server.displayName());
        const QString reportFile = home.filePath(QStringLiteral("report.txt"));
        env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
        env.insert(QStringLiteral("VELQUOR_PROBE_WALK"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELQUOR_PROBE_EDITION"), QString::fromLatin1(c.edition));
        env.insert(QStringLiteral("VELQUOR_PROBE_ADVANCED"), c.advanced ? QStringLiteral("1") : QStringLiteral("0"));
        const QString pictures = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-settings/")
            + QString::fromStdString(name).replace(QLatin1Char(' '), QLatin1Char('-'));
        QDir().mkpath(pictures);
        env.insert(QStringLiteral("VELQUOR_PROBE_PICTURES"), pictures);
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(VELQUOR_SCREENSHOT_PROBE), QStringList());
        const bool ended = probe.waitForFinished(120000);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        ASSERT_TRUE(ended) << "Quit did not end the program";
        EXPECT_EQ(probe.exitCode(), 0);
        const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const std::string all = report.join('\n').toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("settings.page=DisplayProfileOptionsView"))) << all;
        if (c.scrolls) {
            EXPECT_TRUE(report.contains(QStringLiteral("settings.vertical=1"))) << all;
        } else {
            EXPECT_TRUE(report.contains(QStringLiteral("settings.vertical=0"))) << all;
            EXPECT_TRUE(report.contains(QStringLiteral("settings.horizontal=0"))) << all;
        }
        const QString size = QString::fromLatin1(c.screen).section(QLatin1Char('x'), 0, 1);
        EXPECT_FALSE(QImage(pictures + QStringLiteral("/display-settings-") + size + QStringLiteral(".png")).isNull());
    }
}

// A new user's F1 on the README's road (a bare X server of 1280 x 1024, no window manager): the help
// window stands on the screen clear of the main window's menu bar and selector, and Escape, F1 and
// its Close button each close it and give the keyboard back to the main window. The picture of the
// screen is kept.
TEST(ProgramUnderXvfb, TheHelpWindowStandsBesideTheMainWindowAndClosesWithoutAWindowManager)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24") }))
        << why.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = freshEnvironment(home.path());
    env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    onTheXServer(env, server.displayName());
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    env.insert(QStringLiteral("VELQUOR_PROBE_WALK"), QStringLiteral("help"));
    // The probe lives below the program's folder: the help pages are the program's.
    env.insert(QStringLiteral("VELQUOR_APP_DIR"), QStringLiteral(VELQUOR_PROGRAM_FOLDER));
    const QString pictures = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(pictures);
    const QString picture = pictures + QStringLiteral("/help-window-beside-main.png");
    QFile::remove(picture);
    env.insert(QStringLiteral("VELQUOR_PROBE_PICTURES"), pictures);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELQUOR_SCREENSHOT_PROBE), QStringList());
    const bool ended = probe.waitForFinished(120000);
    if (!ended)
        probe.kill();
    ASSERT_TRUE(ended) << "Quit did not end the program";
    EXPECT_EQ(probe.exitCode(), 0);
    const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const std::string all = report.join('\n').toStdString();
    ASSERT_TRUE(report.contains(QStringLiteral("help.opened=1"))) << all;
    const QRect screen = reportedRect(report, QStringLiteral("help.screen"));
    const QRect help = reportedRect(report, QStringLiteral("help.window"));
    const QRect menu = reportedRect(report, QStringLiteral("help.menu"));
    const QRect selector = reportedRect(report, QStringLiteral("help.selector"));
    ASSERT_FALSE(help.isEmpty()) << all;
    ASSERT_FALSE(menu.isEmpty()) << all;
    ASSERT_FALSE(selector.isEmpty()) << all;
    EXPECT_TRUE(screen.contains(help)) << all;
    EXPECT_FALSE(help.intersects(menu)) << "over the menu bar\n" << all;
    EXPECT_FALSE(help.intersects(selector)) << "over the selector\n" << all;
    for (const char* way : { "escape", "f1", "button" }) {
        SCOPED_TRACE(way);
        const QString key = QStringLiteral("help.") + QLatin1String(way);
        EXPECT_TRUE(report.contains(key + QStringLiteral("=closed"))) << all;
        EXPECT_TRUE(report.contains(key + QStringLiteral(".focus.qt=main"))) << all;
        EXPECT_TRUE(report.contains(key + QStringLiteral(".focus.x=main"))) << all;
    }
    EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
}

// The printer roads' step pages walked on the X server's 1280 x 1024 screen, the pictures in the
// folder given; the probe's report.
QStringList walkThePrinterRoads(const QTemporaryDir& home, const QString& displayName, const QString& pictures)
{
    QProcessEnvironment env = freshEnvironment(home.path());
    env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    onTheXServer(env, displayName);
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    QFile::remove(reportFile);
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    env.insert(QStringLiteral("VELQUOR_PROBE_WALK"), QStringLiteral("printer"));
    QDir(pictures).removeRecursively();
    QDir().mkpath(pictures);
    env.insert(QStringLiteral("VELQUOR_PROBE_PICTURES"), pictures);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELQUOR_SCREENSHOT_PROBE), QStringList());
    const bool ended = probe.waitForFinished(240000);
    if (!ended)
        probe.kill();
    EXPECT_TRUE(ended) << "the walk did not end";
    EXPECT_EQ(probe.exitCode(), 0);
    return QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A new user's printer roads on a 1280 x 1024 screen with no window manager, at the first start and
// at the next one (which opens at the stored geometry): each step page of printer profiling, QA,
// linearization and OBC profiling, shown as its step shows it, is laid out whole in the page area (a
// vertical scroll bar aside), within a window that stays on the screen, and the window takes the
// screen's height when the page wants more than it has.
TEST(ProgramUnderXvfb, EachPrinterStepPageFitsTheWindowOnA1280By1024Screen)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24") }))
        << why.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* start : { "first", "second" }) {
        SCOPED_TRACE(start);
        const QString pictures
            = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/printer-steps-1280x1024/") + QLatin1String(start);
        const QStringList report = walkThePrinterRoads(home, server.displayName(), pictures);
        const std::string all = report.join('\n').toStdString();
        ASSERT_TRUE(report.contains(QStringLiteral("available=0,0 1280x1024"))) << all;
        const QRect screen(0, 0, 1280, 1024);
        // "<class> needs=WxH room=WxH shown=WxH bar=N window=X,Y WxH"
        const QRegularExpression line(QStringLiteral(
            "^step\\.(\\w+)\\.(\\d+)=(\\w+) needs=(\\d+)x(\\d+) room=(\\d+)x(\\d+) shown=\\d+x\\d+ bar=(\\d+) "
            "window=(-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"));
        QSet<QString> roads;
        int pages = 0;
        for (const QString& entry : report.filter(QRegularExpression(QStringLiteral("^step\\.")))) {
            SCOPED_TRACE(entry.toStdString());
            EXPECT_FALSE(entry.endsWith(QLatin1String("=skipped")));
            const QRegularExpressionMatch m = line.match(entry);
            if (!m.hasMatch())
                continue;
            ++pages;
            roads << m.captured(1);
            const QSize needs(m.captured(4).toInt(), m.captured(5).toInt());
            const QSize room(m.captured(6).toInt(), m.captured(7).toInt());
            const int bar = needs.height() > room.height() ? m.captured(8).toInt() : 0;
            const QRect window(
                m.captured(9).toInt(), m.captured(10).toInt(), m.captured(11).toInt(), m.captured(12).toInt());
            EXPECT_LE(needs.width() + bar, room.width()) << "the page is cut at its right edge";
            EXPECT_TRUE(screen.contains(window)) << "the window leaves the screen";
            if (needs.height() > room.height()) {
                EXPECT_EQ(window.height(), screen.height()) << "the page scrolls while the screen has room";
            }
        }
        EXPECT_EQ(roads,
            (QSet<QString> { QStringLiteral("profiling"), QStringLiteral("qa"), QStringLiteral("linearization"),
                QStringLiteral("obc") }))
            << all;
        EXPECT_GE(pages, 16) << all;
        // The Measurement page of each road was shown and pictured.
        EXPECT_TRUE(QFileInfo::exists(pictures + QStringLiteral("/printer-profiling-step-8.png")));
    }
}

} // namespace
