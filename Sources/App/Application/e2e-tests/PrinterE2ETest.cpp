// The printer roads as a new user walks them, seen from outside the program: the suite's program
// on an X server of the test's own with the simulation on and a fresh home, driven by the printer
// probe's clicks and keys from the landing page to the road's end, the simulated instruments
// measuring what the pages ask. The profile it saves is read with LittleCMS and held against the
// virtual printer it measured, in the measurement condition the profile was built from.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <lcms2.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "PrivateSessionBus.h"
#include "ProgramDaemonPort.h"
#include "ReachableMirror.h"
#include "TestFolder.h"
#include "XvfbServer.h"

namespace {

QString artifactsFolder()
{
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS) + QStringLiteral("/printer-e2e");
    QDir().mkpath(folder);
    return folder;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString value(const QStringList& report, const QString& key)
{
    const QStringList found = report.filter(QRegularExpression(QStringLiteral("^") + key + QStringLiteral("=")));
    return found.isEmpty() ? QString() : found.first().mid(key.size() + 1);
}

// A new user's environment: a HOME, XDG folders and a private runtime folder of its own, the
// simulated instruments on the in-process hub, the test's X server and system bus.
QProcessEnvironment freshEnvironment(const QString& homePath, const QString& display, const QString& systemBus)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")) || name.startsWith(QLatin1String("VELQUOR_PROBE")))
            env.remove(name);
    for (const char* name : { "QT_QPA_PLATFORM", "ZV_DEVICE_TRANSPORT", "ZV_DEVICE_TEST_PORT", "VELQUOR_SIMULATION",
             "VELQUOR_SIMULATED_HAND", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SYSTEM_BUS_ADDRESS" })
        env.remove(QString::fromLatin1(name));
    const QDir folder(homePath);
    env.insert(QStringLiteral("HOME"), homePath);
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder.filePath(QStringLiteral(".local/state")));
    folder.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("ZV_DEVICE_TRANSPORT"), QStringLiteral("hub"));
    env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus);
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    return env;
}

struct ProbeRun {
    QStringList report;
    std::string all; // the report and the log's end, for failure messages
    int exitCode = -1;
    bool ended = false;
    double seconds = 0;
};

// Waits for a started probe, ending one that outlives the road's bound, and reads its report.
void waitForTheProbe(QProcess& probe, const QElapsedTimer& clock, const QString& reportFile, ProbeRun& run)
{
    run.ended = probe.waitForFinished(700000);
    if (!run.ended) {
        probe.kill();
        probe.waitForFinished();
    }
    run.seconds = double(clock.elapsed()) / 1000.0;
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    run.report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.all = run.report.join(QLatin1Char('\n')).toStdString();
}

// A start of the probe on that road; a later one in the same home keeps what the earlier left.
// `extra` holds further probe variables, by name.
ProbeRun runProbe(const QString& home, const QString& mode, const QString& scan,
    const QString& linearization = QString(), const QString& pictures = QString(),
    const QMap<QString, QString>& extra = {})
{
    ProbeRun run;
    XvfbServer server;
    PrivateSessionBus systemBus;
    QString why;
    if (!server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1200x24") })
        || !systemBus.start(&why)) {
        run.all = "no X server or bus: " + why.toStdString();
        return run;
    }
    QProcessEnvironment env = freshEnvironment(home, server.displayName(), systemBus.address());
    const QString reportFile = QDir(home).filePath(QStringLiteral("report.txt"));
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    // A later run's pictures apart, as the probe names them by its mode.
    env.insert(QStringLiteral("VELQUOR_PROBE_PICTURES"),
        pictures.isEmpty() ? artifactsFolder() : QDir(artifactsFolder()).filePath(pictures));
    env.insert(QStringLiteral("VELQUOR_PROBE_SECONDS"), QStringLiteral("600"));
    env.insert(QStringLiteral("VELQUOR_PROBE_MODE"), mode);
    if (!scan.isEmpty())
        env.insert(QStringLiteral("VELQUOR_PROBE_SCAN"), scan);
    if (!linearization.isEmpty())
        env.insert(QStringLiteral("VELQUOR_PROBE_LINEARIZATION"), linearization);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    probe.start(QStringLiteral(VELQUOR_PRINTER_E2E_PROBE), QStringList());
    if (!probe.waitForStarted()) {
        run.all = "the probe did not start";
        return run;
    }
    waitForTheProbe(probe, clock, reportFile, run);
    const QByteArray log = readFile(QDir(home).filePath(QStringLiteral(".local/state/Velquor/VelquorLogger.txt")));
    run.all += "\n--- the end of the log ---\n" + log.right(4000).toStdString();
    return run;
}

Instruments::Scene sceneOf(const QString& home)
{
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::readSceneFile(
            QDir(home).filePath(QStringLiteral("runtime/Velquor/VirtualScene")).toStdString(), scene, error))
        ADD_FAILURE() << "the scene: " << error;
    return scene;
}

// The road ended by itself, at its end, without an error.
void expectTheRoadsEnd(const ProbeRun& run)
{
    ASSERT_TRUE(run.ended) << "the program did not end\n" << run.all;
    EXPECT_EQ(run.exitCode, 0) << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("done=1"))) << run.all;
    EXPECT_TRUE(run.report.filter(QRegularExpression(QStringLiteral("^(error|blocked|stuck)="))).isEmpty()) << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("closed=1"))) << run.all;
}

// How many patches of the printed chart of that title differ between two scenes (-1: not both there).
int differingPatches(const Instruments::Scene& a, const Instruments::Scene& b, const std::string& title)
{
    const Instruments::SceneChart* first = a.chart(title);
    const Instruments::SceneChart* second = b.chart(title);
    if (!first || !second || first->patches.size() != second->patches.size())
        return -1;
    int differing = 0;
    for (size_t i = 0; i < first->patches.size(); ++i)
        differing += first->patches[i].values == second->patches[i].values ? 0 : 1;
    return differing;
}

struct Agreement {
    double mean = 0, max = 0;
    size_t values = 0;
};

// The condition a profile was built from, as the probe reports it; the optical-brightener
// road's measurements are corrected to the booth's D50, the light M1 stands for.
bool conditionOf(const QString& reported, Instruments::Illumination& condition)
{
    static const QMap<QString, Instruments::Illumination> known { { QStringLiteral("M0"),
                                                                      Instruments::Illumination::M0 },
        { QStringLiteral("M1"), Instruments::Illumination::M1 },
        { QStringLiteral("M2"), Instruments::Illumination::M2 },
        { QStringLiteral("OBC"), Instruments::Illumination::M1 } };
    if (!known.contains(reported))
        return false;
    condition = known.value(reported);
    return true;
}

// Device values to Lab D50, relative colorimetric, through the saved profile and through the
// scene's printer in the condition the profile was built from, the truth's relative Lab taken
// from its own paper white in that condition: the mean and largest ΔE00 over `count` random
// device values, the same each run.
Agreement agreement(const std::string& made, const Instruments::Scene& scene, const std::string& colorSpace,
    Instruments::Illumination condition, int count)
{
    Agreement out;
    using Profile = std::unique_ptr<void, cmsBool (*)(cmsHPROFILE)>;
    Profile ours(cmsOpenProfileFromFile(made.c_str(), "r"), cmsCloseProfile);
    Profile lab(cmsCreateLab4Profile(nullptr), cmsCloseProfile);
    const bool rgb = colorSpace == "RGB";
    if (!ours || !lab || cmsGetColorSpace(ours.get()) != (rgb ? cmsSigRgbData : cmsSigCmykData))
        return out;
    const int channels = rgb ? 3 : 4;
    Instruments::VirtualPrinter printer;
    Instruments::PatchReading paper;
    std::string error;
    if (!printer.conditionReading(
            scene, colorSpace, std::vector<double>(size_t(channels), rgb ? 100.0 : 0.0), condition, paper, error)) {
        ADD_FAILURE() << "the truth's paper: " << error;
        return out;
    }
    const cmsCIELab paperLab { paper.lab[0], paper.lab[1], paper.lab[2] };
    cmsCIEXYZ paperXyz;
    cmsLab2XYZ(cmsD50_XYZ(), &paperXyz, &paperLab);
    cmsHTRANSFORM toLab = cmsCreateTransform(ours.get(), rgb ? TYPE_RGB_DBL : TYPE_CMYK_DBL, lab.get(), TYPE_Lab_DBL,
        INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (!toLab)
        return out;
    unsigned seed = 500;
    for (int i = 0; i < count; ++i) {
        double device[4] = {};
        std::vector<double> printed(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            seed = seed * 1103515245u + 12345u;
            const double share = double((seed >> 8) % 10001) / 10000.0;
            device[c] = rgb ? share : 100.0 * share;
            printed[static_cast<size_t>(c)] = 100.0 * share;
        }
        cmsCIELab first;
        cmsDoTransform(toLab, device, &first, 1);
        Instruments::PatchReading truth;
        if (!printer.conditionReading(scene, colorSpace, printed, condition, truth, error)) {
            ADD_FAILURE() << "the truth: " << error;
            break;
        }
        const cmsCIELab absolute { truth.lab[0], truth.lab[1], truth.lab[2] };
        cmsCIEXYZ xyz;
        cmsLab2XYZ(cmsD50_XYZ(), &xyz, &absolute);
        const cmsCIEXYZ relative { xyz.X * cmsD50_XYZ()->X / paperXyz.X, xyz.Y * cmsD50_XYZ()->Y / paperXyz.Y,
            xyz.Z * cmsD50_XYZ()->Z / paperXyz.Z };
        cmsCIELab second;
        cmsXYZ2Lab(cmsD50_XYZ(), &second, &relative);
        const double e = cmsCIE2000DeltaE(&first, &second, 1, 1, 1);
        out.mean += e;
        out.max = std::max(out.max, e);
        ++out.values;
    }
    if (out.values)
        out.mean /= double(out.values);
    cmsDeleteTransform(toLab);
    return out;
}

// The profile a run saved against the truth of the condition it was built from, within the
// bounds a profile of the simulated printer keeps; `prefix` names a road taken again ("again.").
void expectTheProfileHoldsItsTruth(const std::string& name, const ProbeRun& run, const QString& home,
    const char* colorSpace, const char* expectedCondition, const QString& prefix = QString(), double maxBound = 2.0)
{
    const QString profile = value(run.report, prefix + QStringLiteral("profile.path"));
    ASSERT_TRUE(QFileInfo(profile).isFile()) << profile.toStdString() << "\n" << run.all;
    EXPECT_TRUE(profile.startsWith(home)) << profile.toStdString();
    const QString reported = value(run.report, prefix + QStringLiteral("profile.condition"));
    Instruments::Illumination condition = Instruments::Illumination::M2;
    ASSERT_TRUE(conditionOf(reported, condition)) << "no condition the profile was built from\n" << run.all;
    if (expectedCondition) {
        EXPECT_EQ(reported, QLatin1String(expectedCondition)) << run.all;
    }
    const Instruments::Scene scene = sceneOf(home);
    EXPECT_FALSE(scene.charts.empty()) << "no printed chart in the scene";
    // The program's own printer profiles lie beside it; the scene names another when it has one.
    qputenv("VELQUOR_APP_DIR", VELQUOR_PROGRAM_FOLDER);
    const Agreement figures = agreement(profile.toStdString(), scene, colorSpace, condition, 500);
    qunsetenv("VELQUOR_APP_DIR");
    ASSERT_EQ(figures.values, 500u) << "the profile or the virtual printer could not be read: "
                                    << profile.toStdString();
    std::cout << name << ": the saved profile against the virtual printer in "
              << Instruments::illuminationName(condition) << " (built from " << reported.toStdString()
              << "), 500 device values, relative colorimetric: mean dE00 " << figures.mean << ", max " << figures.max
              << std::endl;
    EXPECT_LE(figures.mean, 0.3);
    EXPECT_LE(figures.max, maxBound);
}

// What a road ends in.
enum class End { Profile, Linearization, Verdict };

struct Road {
    const char* name;
    const char* mode;
    const char* colorSpace; // the chart's, for the truth profile
    const char* scan; // the hand-held's measuring mode the user picks ("single"); empty: the page's own
    const char* notYet; // why the road is not walked yet; null when it is
    End end = End::Profile;
    const char* condition = nullptr; // the condition its profile must be built from; null: any
    const char* size = nullptr; // the Basic printer page's chart size the user picks; null: the page's own
    double maxBound = 2.0; // the largest ΔE00 of the profile against its truth
};

class PrinterE2E : public ::testing::TestWithParam<Road> { };

// The road to its end by clicks and keys, the profile saved and as the printer measured.
TEST_P(PrinterE2E, FromTheLandingPageToTheRoadsEnd)
{
    const Road road = GetParam();
    if (road.notYet)
        GTEST_SKIP() << road.notYet;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Two entries of one mode keep their pictures apart.
    const QString pictures = qstrcmp(road.name, road.mode) == 0 ? QString() : QLatin1String(road.name);
    QMap<QString, QString> extra;
    if (road.size)
        extra.insert(QStringLiteral("VELQUOR_PROBE_SIZE"), QLatin1String(road.size));
    const ProbeRun run
        = runProbe(home.path(), QLatin1String(road.mode), QLatin1String(road.scan), QString(), pictures, extra);
    std::cout << road.name << ": the road took " << run.seconds << " s" << std::endl;
    const std::string& all = run.all;
    expectTheRoadsEnd(run);
    if (::testing::Test::HasFatalFailure())
        return;

    if (road.end == End::Linearization) {
        const QString written = value(run.report, QStringLiteral("linearization.path"));
        ASSERT_TRUE(QFileInfo(written).isFile() && QFileInfo(written).size() > 0) << written.toStdString() << "\n"
                                                                                  << all;
        EXPECT_TRUE(written.startsWith(home.path())) << written.toStdString();
        // The next profiling in that home offers it on the Patch Set step; chosen, the chart
        // printed differs from the one printed without it.
        const QString name = QFileInfo(written).completeBaseName();
        const ProbeRun linearized = runProbe(
            home.path(), QStringLiteral("cmyk"), QLatin1String(road.scan), name, QStringLiteral("linearized"));
        std::cout << road.name << ": the profiling with it took " << linearized.seconds << " s" << std::endl;
        expectTheRoadsEnd(linearized);
        EXPECT_TRUE(value(linearized.report, QStringLiteral("patchset.linearizations")).split('|').contains(name))
            << linearized.all;
        EXPECT_EQ(value(linearized.report, QStringLiteral("patchset.linearization")), name) << linearized.all;
        EXPECT_TRUE(QFileInfo(value(linearized.report, QStringLiteral("profile.path"))).isFile()) << linearized.all;
        QTemporaryDir plainHome;
        ASSERT_TRUE(plainHome.isValid());
        const ProbeRun plain = runProbe(
            plainHome.path(), QStringLiteral("cmyk"), QLatin1String(road.scan), QString(), QStringLiteral("plain"));
        expectTheRoadsEnd(plain);
        EXPECT_EQ(value(plain.report, QStringLiteral("patchset.linearization")), QStringLiteral("None")) << plain.all;
        const std::string title = value(plain.report, QStringLiteral("print")).section('|', 0, 0).toStdString();
        const int differing = differingPatches(sceneOf(home.path()), sceneOf(plainHome.path()), title);
        std::cout << road.name << ": " << differing << " patches of \"" << title
                  << "\" printed otherwise through the linearization" << std::endl;
        EXPECT_GT(differing, 0) << "the chart printed the same with and without the linearization";
        // The chart made through the linearization holds the values the printer is sent: its
        // profile describes the printer itself.
        expectTheProfileHoldsItsTruth(
            std::string(road.name) + " (profiled through it)", linearized, home.path(), "CMYK", road.condition);
        return;
    }
    if (road.end == End::Verdict) {
        const QString verdict = value(run.report, QStringLiteral("qa.verdict"));
        EXPECT_TRUE(verdict == QLatin1String("PASS") || verdict == QLatin1String("FAIL")) << all;
        std::cout << road.name << ": the verdict on the wedge against "
                  << value(run.report, QStringLiteral("reference")).toStdString() << ": " << verdict.toStdString()
                  << std::endl;
        EXPECT_FALSE(sceneOf(home.path()).charts.empty()) << "no wedge in the scene";
        // The Wedge Layout step printed the wedge as the Test Chart step prints a chart.
        EXPECT_TRUE(run.report.filter(QStringLiteral("chart.noPrint=")).isEmpty()) << all;
        EXPECT_FALSE(run.report.filter(QRegularExpression(QStringLiteral("^printed=.*:1$"))).isEmpty()) << all;
        return;
    }
    if (road.size) {
        EXPECT_EQ(value(run.report, QStringLiteral("chart.size")).toStdString(), road.size) << all;
    }
    expectTheProfileHoldsItsTruth(
        road.name, run, home.path(), road.colorSpace, road.condition, QString(), road.maxBound);
}

// The processes whose environment names that runtime folder (the program, the daemon, its plug-ins).
std::vector<pid_t> processesOfRuntime(const QString& runtime)
{
    const QByteArray entry = "XDG_RUNTIME_DIR=" + runtime.toLocal8Bit();
    std::vector<pid_t> found;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        if (!number || pid == getpid())
            continue;
        if (readFile(QStringLiteral("/proc/%1/environ").arg(name)).split('\0').contains(entry))
            found.push_back(pid);
    }
    return found;
}

// Polls the condition every few milliseconds up to a bounded total.
template <typename Done> bool waitUntil(Done done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return done();
        poll(nullptr, 0, 20);
    }
    return true;
}

struct TableRun {
    const char* name;
    bool ordinaryUser; // run as nobody when the test runs as root; as root otherwise
    const char* transport; // ZV_DEVICE_TRANSPORT as the user sets it; null: unset
};

class PrinterE2ETable : public ::testing::TestWithParam<TableRun> { };

// The Advanced CMYK road with the scanning table chosen on the Test Chart step, the table plugged
// as the README says (VELQUOR_SIMULATED_INSTRUMENTS). With no bus named an ordinary user's program
// starts the device daemon and the table is served by its plug-in process; root's has it in the
// program. With the daemon's bus named (tcp) the program starts the daemon and its own simulated
// instruments join that bus. The simulated hand lays each sheet down and points the head at the corners the page
// asks for; the probe presses Measure for each sheet. The profile is held against the scene's printer.
TEST_P(PrinterE2ETable, TheScanningTableMeasuresTheChartToItsEnd)
{
    const TableRun road = GetParam();
    const bool root = ::geteuid() == 0;
    if (!road.ordinaryUser && !root)
        GTEST_SKIP() << "the test does not run as root: the root road cannot be walked here";
    // Run as root, the ordinary user is nobody: the program (and the daemon it starts) under setpriv.
    const bool asNobody = road.ordinaryUser && root;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (asNobody && setpriv.isEmpty())
        GTEST_SKIP() << "run as root without setpriv: this machine cannot run the program as another user";
    const VelquorTest::TestFolder homeFolder("printer-e2e-table", VelquorTest::TestFolder::Place::Short);
    ASSERT_TRUE(homeFolder.isValid());
    const QString home = QString::fromStdString(homeFolder.path());
    const VelquorTest::TestFolder placed("printer-e2e-table-build", VelquorTest::TestFolder::Place::Short);
    ASSERT_TRUE(placed.isValid() && placed.letOthersPass());
    daemontest::ReachableMirror mirror(placed.path());

    XvfbServer server;
    PrivateSessionBus systemBus;
    QString why;
    ASSERT_TRUE(server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1200x24") })
        && systemBus.start(&why))
        << why.toStdString();
    QProcessEnvironment env = freshEnvironment(home, server.displayName(), systemBus.address());
    // No bus named: the program takes the device daemon's road, or, as root with nobody to run the
    // plug-ins, its own.
    env.remove(QStringLiteral("ZV_DEVICE_TRANSPORT"));
    if (road.transport)
        env.insert(QStringLiteral("ZV_DEVICE_TRANSPORT"), QLatin1String(road.transport));
    const quint16 port = daemontest::programDaemonPort();
    ASSERT_NE(port, 0);
    env.insert(QStringLiteral("ZV_DEVICE_TEST_PORT"), QString::number(port));
    env.insert(QStringLiteral("VELQUOR_SIMULATED_INSTRUMENTS"), QStringLiteral("lm3,Spectrel,Railvo"));
    env.insert(QStringLiteral("VELQUOR_PROBE_INSTRUMENT"), QStringLiteral("table"));
    env.insert(QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("cmyk"));
    env.insert(QStringLiteral("VELQUOR_PROBE_SECONDS"), QStringLiteral("600"));
    QDir(home).mkpath(QStringLiteral("tmp"));
    env.insert(QStringLiteral("TMPDIR"), QDir(home).filePath(QStringLiteral("tmp")));
    const QString reportFile = QDir(home).filePath(QStringLiteral("report.txt"));
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    // Pictures go to the home first: nobody cannot write into the build.
    env.insert(QStringLiteral("VELQUOR_PROBE_PICTURES"), QDir(home).filePath(QStringLiteral("pictures")));
    QString program = QStringLiteral(VELQUOR_PRINTER_E2E_PROBE);
    QStringList arguments;
    if (asNobody) {
        program = QString::fromStdString(mirror.placeBuild(program.toStdString()));
        if (!mirror.libraryPath().empty())
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), QString::fromStdString(mirror.libraryPath()));
        QProcess chown;
        chown.start(QStringLiteral("chown"), { QStringLiteral("-R"), QStringLiteral("65534:65534"), home });
        ASSERT_TRUE(chown.waitForFinished(30000) && chown.exitCode() == 0);
        arguments = QStringList { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), program };
        program = setpriv;
    }
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    probe.start(program, arguments);
    ASSERT_TRUE(probe.waitForStarted());
    ProbeRun run;
    waitForTheProbe(probe, clock, reportFile, run);
    // The daemon and its plug-ins end with the program; one still there after a while is ended here.
    const QString runtime = QDir(home).filePath(QStringLiteral("runtime"));
    const bool alone = waitUntil([&runtime] { return processesOfRuntime(runtime).empty(); }, 15000);
    for (const pid_t left : processesOfRuntime(runtime))
        ::kill(left, SIGKILL);
    EXPECT_TRUE(alone) << "a process of the run outlived the program";

    const QByteArray mainLog = readFile(QDir(home).filePath(QStringLiteral(".local/state/Velquor/VelquorLogger.txt")));
    run.all += "\n--- the end of the log ---\n" + mainLog.right(4000).toStdString();
    QByteArray daemonLog;
    QDirIterator logs(
        home, { QStringLiteral("zvdd-server.log") }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (logs.hasNext())
        daemonLog += readFile(logs.next());
    // The pictures of the run, to look at.
    const QString pictures = QDir(artifactsFolder()).filePath(QLatin1String(road.name));
    QDir().mkpath(pictures);
    for (const QFileInfo& shot : QDir(QDir(home).filePath(QStringLiteral("pictures"))).entryInfoList(QDir::Files)) {
        QFile::remove(QDir(pictures).filePath(shot.fileName()));
        QFile::copy(shot.filePath(), QDir(pictures).filePath(shot.fileName()));
    }
    std::cout << road.name << ": the road with the scanning table took " << run.seconds << " s" << std::endl;
    expectTheRoadsEnd(run);
    if (asNobody) {
        EXPECT_EQ(QFileInfo(reportFile).ownerId(), 65534u) << "the program did not run as nobody";
    }
    EXPECT_TRUE(run.report.contains(QStringLiteral("chart.instrument=Railvo"))) << run.all;
    EXPECT_FALSE(run.report.filter(QRegularExpression(QStringLiteral("^measurement.message=Set position 1"))).isEmpty())
        << run.all;
    EXPECT_FALSE(run.report.filter(QStringLiteral("The corner patches have been located.")).isEmpty()) << run.all;
    EXPECT_TRUE(run.report.filter(QStringLiteral("did not get ready")).isEmpty()) << run.all;
    const bool throughDaemon = mainLog.contains("3 simulated instruments plugged in through the device daemon");
    if (road.transport) {
        EXPECT_TRUE(mainLog.contains("Simulation: 3 simulated instruments plugged, the scene in"))
            << mainLog.right(4000).toStdString();
        // Plugged once the bus was there: an arrival posted before is lost.
        EXPECT_FALSE(mainLog.contains("does not reach the program over the device bus"))
            << mainLog.right(4000).toStdString();
    } else if (road.ordinaryUser) {
        EXPECT_TRUE(throughDaemon) << mainLog.right(4000).toStdString();
        EXPECT_TRUE(daemonLog.contains("Found handler {SimulatedInstruments.zvdevice} for hardware: Railvo"))
            << daemonLog.right(3000).toStdString();
        EXPECT_TRUE(daemonLog.contains("device: /sim/railvo/1")) << daemonLog.right(3000).toStdString();
    } else if (!throughDaemon) {
        EXPECT_TRUE(mainLog.contains("Simulation: 3 simulated instruments plugged, the scene in"))
            << mainLog.right(4000).toStdString();
    }
    if (::testing::Test::HasFatalFailure())
        return;

    expectTheProfileHoldsItsTruth(
        std::string(road.name) + " (measured with the scanning table)", run, home, "CMYK", nullptr);
}

INSTANTIATE_TEST_SUITE_P(Users, PrinterE2ETable,
    ::testing::Values(TableRun { "table_ordinary_user", true, nullptr },
        TableRun { "table_ordinary_user_tcp", true, "tcp" }, TableRun { "table_root", false, nullptr }),
    [](const ::testing::TestParamInfo<TableRun>& info) { return std::string(info.param.name); });

// The Small chart's 400 patches leave the RGB fit less to go on between them than Medium's 800.
constexpr double kSmallChartBound = 2.5;

// Each road with the hand-held's own Dual scan, Basic RGB in each of its chart sizes; the CMYK road
// once more as the user who picks Single scan, which measures M0. The OBC profile is held against M1: the scene's booth is lit at D50.
INSTANTIATE_TEST_SUITE_P(Roads, PrinterE2E,
    ::testing::Values(Road { "cmyk", "cmyk", "CMYK", "", nullptr },
        Road { "cmyk_single_scan", "cmyk", "CMYK", "single", nullptr, End::Profile, "M0" },
        Road { "rgb", "rgb", "RGB", "", nullptr, End::Profile, nullptr, "Medium" },
        Road { "rgb_small", "rgb", "RGB", "", nullptr, End::Profile, nullptr, "Small", kSmallChartBound },
        Road { "rgb_large", "rgb", "RGB", "", nullptr, End::Profile, nullptr, "Large" },
        Road { "qa", "qa", "CMYK", "", nullptr, End::Verdict },
        Road { "linearization", "linearization", "CMYK", "", nullptr, End::Linearization },
        Road { "obc", "obc", "CMYK", "", nullptr, End::Profile, "OBC" }),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

// The value of the last line of that key: a road that goes on into another reports some keys twice.
QString lastValue(const QStringList& report, const QString& key)
{
    const QStringList found = report.filter(QRegularExpression(QStringLiteral("^") + key + QStringLiteral("=")));
    return found.isEmpty() ? QString() : found.last().mid(key.size() + 1);
}

// Two profiles in one start of the program, by clicks only: the Basic road to its profile, Home,
// then the linearization road and its "Create profile with linearization" into the Advanced road
// to a second profile. The ICC Profile step offers Create again for the second build.
TEST(PrinterE2EInOneStart, BasicThenAdvancedThroughALinearization)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ProbeRun run = runProbe(home.path(), QStringLiteral("rgb"), QString(), QString(), QStringLiteral("again"),
        { { QStringLiteral("VELQUOR_PROBE_AGAIN"), QStringLiteral("1") },
            { QStringLiteral("VELQUOR_PROBE_AGAIN_MODE"), QStringLiteral("linearization-profile") } });
    std::cout << "basic then advanced: the two roads took " << run.seconds << " s" << std::endl;
    expectTheRoadsEnd(run);
    EXPECT_TRUE(run.report.contains(QStringLiteral("home=1"))) << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("again.done=1"))) << run.all;
    EXPECT_TRUE(run.report.filter(QRegularExpression(QStringLiteral("^again\\.(error|blocked|stuck)="))).isEmpty())
        << run.all;
    if (::testing::Test::HasFatalFailure())
        return;
    // The second road's chart went through the linearization it made.
    const QString linearization = value(run.report, QStringLiteral("again.linearization.path"));
    ASSERT_TRUE(QFileInfo(linearization).isFile()) << linearization.toStdString() << "\n" << run.all;
    EXPECT_EQ(lastValue(run.report, QStringLiteral("again.patchset.linearization")).toStdString(),
        QFileInfo(linearization).completeBaseName().toStdString())
        << run.all;
    // The linearization road, then the Advanced profiling road it led to.
    EXPECT_EQ(value(run.report, QStringLiteral("again.workflow.type")).toStdString(), "9") << run.all;
    EXPECT_EQ(lastValue(run.report, QStringLiteral("again.workflow.type")).toStdString(), "6") << run.all;

    const QString basic = value(run.report, QStringLiteral("profile.path"));
    const QString advanced = value(run.report, QStringLiteral("again.profile.path"));
    EXPECT_NE(basic.toStdString(), advanced.toStdString()) << run.all;
    expectTheProfileHoldsItsTruth("basic, first in the start", run, home.path(), "RGB", nullptr);
    // The chart made through the linearization holds the values the printer is sent.
    expectTheProfileHoldsItsTruth(
        "advanced through the linearization, second", run, home.path(), "CMYK", nullptr, QStringLiteral("again."));
}

} // namespace

namespace {

// A figure as the QA page shows it ("1.23 (84)": the value, then the patches it is over); NaN
// when there is none.
double shownFigure(const ProbeRun& run, const QString& key)
{
    bool ok = false;
    const double figure = value(run.report, key).section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? figure : std::nan("");
}

struct QualityRoad {
    const char* name;
    const char* scan; // the hand-held's measuring mode the user picks ("single"); empty: the page's own
    bool printerMadeToReference; // the scene's printer prints the reference's own data set
};

class PrinterQAReference : public ::testing::TestWithParam<QualityRoad> { };

} // namespace

// Printer QA judges the measured wedge against the reference's own values, in the measuring mode
// the user picked: a virtual printer made to another condition fails against the reference, its
// mean ΔE above the tolerance; a virtual printer made to the reference's own data set passes. The
// page names the reference it judged against and the measurement condition it compared in.
TEST_P(PrinterQAReference, JudgesTheMeasuredWedgeAgainstTheChosenReference)
{
    const QualityRoad road = GetParam();
    const QString reference = QStringLiteral("SWOP 2006 Coated 3");
    const QString referenceFile = reference + QStringLiteral(".mxf");
    // Built with the reference data set by the standard maker; absent only when the build had no such
    // data set. With it, a missing profile is the build's fault: this is the proof that QA judges right.
    const QString referencePrinter
        = QStringLiteral(VELQUOR_REFERENCE_PROFILES_DIR "/") + reference + QStringLiteral(".icc");
    const bool dataSetInBuild = QString::fromUtf8(VELQUOR_CHARACTERISATION_DATA_SETS)
                                    .split(QLatin1Char(','))
                                    .contains(QStringLiteral("TR003.ti3"));
    if (!QFileInfo::exists(referencePrinter)) {
        ASSERT_FALSE(dataSetInBuild) << "the build found the data set TR003.ti3 but made no printer profile of "
                                     << reference.toStdString() << " (" << referencePrinter.toStdString() << ")";
        GTEST_SKIP() << "the build made no printer profile of " << reference.toStdString() << " ("
                     << referencePrinter.toStdString() << "): its data set TR003.ti3 was not found";
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir folder(home.path());
    std::string printer = "the program's own CMYK printer";
    if (road.printerMadeToReference) {
        // The scene names its printer's profile before the program starts; the program keeps it.
        const QString copy = folder.filePath(QStringLiteral("reference-printer.icc"));
        ASSERT_TRUE(QFile::copy(referencePrinter, copy));
        ASSERT_TRUE(folder.mkpath(QStringLiteral("runtime/Velquor")));
        for (const char* private_ : { "runtime", "runtime/Velquor" })
            ASSERT_TRUE(QFile::setPermissions(folder.filePath(QLatin1String(private_)),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Its paper has no brightener: the data set's colour is what it gives in every condition.
        Instruments::Scene scene;
        scene.printerProfiles["CMYK"] = copy.toStdString();
        scene.paperFluorescence = 0;
        ASSERT_TRUE(Instruments::writeSceneFile(
            folder.filePath(QStringLiteral("runtime/Velquor/VirtualScene")).toStdString(), scene));
        printer = "a printer made to " + reference.toStdString();
    }
    const ProbeRun run = runProbe(home.path(), QStringLiteral("qa"), QLatin1String(road.scan), QString(),
        QLatin1String(road.name), { { QStringLiteral("VELQUOR_PROBE_REFERENCE"), referenceFile } });
    expectTheRoadsEnd(run);
    if (::testing::Test::HasFatalFailure())
        return;
    if (road.printerMadeToReference) {
        EXPECT_EQ(sceneOf(home.path()).printerProfiles["CMYK"],
            folder.filePath(QStringLiteral("reference-printer.icc")).toStdString())
            << "the program did not keep the scene's printer";
        EXPECT_EQ(sceneOf(home.path()).paperFluorescence, 0.0) << "the program did not keep the scene's paper";
    }

    const QString verdict = value(run.report, QStringLiteral("qa.verdict"));
    const double mean = shownFigure(run, QStringLiteral("qa.mean"));
    const double tolerance = shownFigure(run, QStringLiteral("qa.tolerance"));
    const double max = shownFigure(run, QStringLiteral("qa.max"));
    std::cout << road.name << ": " << printer << ", measured in "
              << value(run.report, QStringLiteral("measurement.mode")).toStdString() << ", judged against "
              << value(run.report, QStringLiteral("qa.reference")).toStdString() << ": " << verdict.toStdString()
              << ", mean dE " << mean << " (tolerance " << tolerance << "), max dE " << max << " (tolerance "
              << value(run.report, QStringLiteral("qa.maxTolerance")).toStdString() << "); "
              << value(run.report, QStringLiteral("qa.conditions")).toStdString() << std::endl;

    EXPECT_EQ(value(run.report, QStringLiteral("reference")), referenceFile) << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("qa.reference")), referenceFile) << "the page names another reference";
    EXPECT_FALSE(value(run.report, QStringLiteral("qa.conditions")).isEmpty()) << "the page names no condition";
    ASSERT_FALSE(std::isnan(mean)) << run.all;
    ASSERT_FALSE(std::isnan(tolerance)) << run.all;
    // A wedge judged against itself shows nothing but zeros.
    EXPECT_GT(max, 0.0) << run.all;
    if (road.printerMadeToReference) {
        std::cout << road.name << ": the page's paper dE " << shownFigure(run, QStringLiteral("qa.paper"))
                  << " (tolerance " << shownFigure(run, QStringLiteral("qa.paperTolerance")) << ")" << std::endl;
        EXPECT_EQ(verdict, QStringLiteral("PASS")) << run.all;
        EXPECT_LE(mean, tolerance);
        EXPECT_LE(max, shownFigure(run, QStringLiteral("qa.maxTolerance")));
    } else {
        EXPECT_EQ(verdict, QStringLiteral("FAIL")) << run.all;
        EXPECT_GT(mean, tolerance);
    }
}

// Both measuring modes of the hand-held, each against a printer of another condition and one made
// to the reference.
INSTANTIATE_TEST_SUITE_P(Roads, PrinterQAReference,
    ::testing::Values(QualityRoad { "qa_reference_dual_scan_other_printer", "", false },
        QualityRoad { "qa_reference_dual_scan_reference_printer", "", true },
        QualityRoad { "qa_reference_single_scan_other_printer", "single", false },
        QualityRoad { "qa_reference_single_scan_reference_printer", "single", true }),
    [](const ::testing::TestParamInfo<QualityRoad>& info) { return std::string(info.param.name); });
