#include "ProgramSimulation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <poll.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "DaemonLauncher.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatorVocabulary.h"
#include "Instruments/VirtualScene.h"
#include "MainLog.h"
#include "TerminationSignals.h"
#include "ZevrinDevice/ZVDeviceServer.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVString.h"

const char* const kSimulatedColorimeterPath = "/simulation/lm3/1";
const char* const kSimulatedSpectrophotometerPath = "/simulation/spectrel/1";
const char* const kSeat0File = "/run/systemd/seats/seat0";

namespace {

namespace V = Instruments::Vocabulary;

// The run's instruments; made by startSimulation, gone with stopSimulation.
std::vector<std::unique_ptr<Instruments::InstrumentClient>>* s_clients = nullptr;
// In this process nothing else passes the instruments' time: what they do a moment later (a late
// answer, a hand on the diffuser) is due on this timer's ticks.
QTimer* s_ticker = nullptr;
// Through the device daemon: the hardware descriptors this run wrote, removed at the end; each
// registered to go also with a quit cut short.
std::vector<std::string>* s_descriptors = nullptr;
std::vector<int> s_descriptorsRegistered;

// The simulated families the daemon's bundles serve, as their USB ids say.
struct SimulatedHardware {
    const char* family;
    int product;
    const char* path;
    const char* serial;
};
const SimulatedHardware kSimulatedHardware[] = {
    { V::kLm3, 0x2030, "/sim/lm3/1", "SIM-LM3-1" },
    { V::kSpectrel, 0x2001, "/sim/spectrel/1", "SIM-SPECTREL-1" },
    { V::kRailvo, 0x2004, "/sim/railvo/1", "SIM-RAILVO-1" },
    { V::kPocketa, 0x2010, "/sim/pocketa/1", "SIM-POCKETA-1" },
    { V::kSheetra, 0x2020, "/sim/sheetra/1", "SIM-SHEETRA-1" },
    // The instruments of the device plug-in bundles, under the daemon's sysfs path form.
    { "Ateliox", 0x3020, "100-20", "SIM-ATELIOX-1" },
    { "PocketaStudio", 0x3021, "100-21", "SIM-POCKETA-2" },
    { "Lumivar", 0x3001, "100-11", "1101" },
    { "LumivarLT", 0x3002, "100-12", "1102" },
    { "LumivarPro", 0x3003, "100-13", "1103" },
    { "Vividra", 0x3004, "100-14", "1104" },
    { "PocketaCalibrator", 0x3005, "100-15", "1105" },
    { "Sorel", 0x3010, "100-16", "1116" },
};
constexpr int kSimulatedVendor = 0x9E10;

// The families VELQUOR_SIMULATED_INSTRUMENTS names ("lm3,Spectrel" when unset), each once; an
// unknown name is logged and skipped.
std::vector<const SimulatedHardware*> chosenHardware()
{
    QString names = qEnvironmentVariable("VELQUOR_SIMULATED_INSTRUMENTS");
    if (names.trimmed().isEmpty())
        names = QStringLiteral("lm3,Spectrel");
    std::vector<const SimulatedHardware*> chosen;
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString wanted = name.trimmed();
        const SimulatedHardware* hardware = nullptr;
        for (const SimulatedHardware& h : kSimulatedHardware) {
            if (wanted.compare(QLatin1String(h.family), Qt::CaseInsensitive) == 0)
                hardware = &h;
        }
        if (!hardware) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Simulation: there is no simulated instrument \"%1\"; it is skipped.").arg(wanted));
            continue;
        }
        if (std::find(chosen.begin(), chosen.end(), hardware) == chosen.end())
            chosen.push_back(hardware);
    }
    return chosen;
}

// The chosen families, plugged in by writing their descriptors into the daemon's hardware folder.
bool plugInThroughDaemon()
{
    auto descriptors = std::make_unique<std::vector<std::string>>();
    for (const SimulatedHardware* hardware : chosenHardware()) {
        const QString wanted = QLatin1String(hardware->family);
        ZVHardwareDescriptor d {};
        d.vendor = kSimulatedVendor;
        d.product = hardware->product;
        std::snprintf(d.deviceClass, sizeof d.deviceClass, "%s", "USB");
        std::snprintf(d.name, sizeof d.name, "%s", hardware->family);
        std::snprintf(d.serial, sizeof d.serial, "%s", hardware->serial);
        std::snprintf(d.path, sizeof d.path, "%s", hardware->path);
        const std::string file = QString::fromLatin1(hardware->family).toLower().toStdString() + "-1";
        if (!ZVHardwareDescriptorWrite(&d, file.c_str())) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Simulation: the simulated %1 could not be plugged in.").arg(wanted));
            continue;
        }
        descriptors->push_back(file);
        s_descriptorsRegistered.push_back(TerminationSignals::removeIfCutShort(
            QFile::decodeName(ZVHardwareSimulatedFolder()) + QLatin1Char('/') + QString::fromStdString(file)));
    }
    mainLog()->info(QStringLiteral("Simulation: %1 simulated instruments plugged in through the device daemon, "
                                   "the scene in %2")
                        .arg(descriptors->size())
                        .arg(QString::fromStdString(Instruments::sceneFilePath())));
    const bool any = !descriptors->empty();
    s_descriptors = descriptors.release();
    return any;
}

// How long an instrument waits to hear itself through the program's center: the daemon's bus
// connects on threads of its own.
constexpr int kJoinMilliseconds = 5000;
constexpr int kRepostMilliseconds = 200;
const char* const kJoinMessage = "VelquorSimulationJoin";

struct Heard {
    std::set<std::string> paths;
    static void onMessage(void* self, ZVStringRef, ZVStringRef message)
    {
        if (const char* text = ZVStringGetCString(message))
            static_cast<Heard*>(self)->paths.insert(text);
    }
};

// A framework string for one call.
struct Text {
    explicit Text(const std::string& text)
        : string(ZVStringCreateWithCString(text.c_str()))
    {
    }
    ~Text() { ZVRelease(string); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ZVStringRef string;
};

// On the daemon's bus every center connects on a thread of its own, and a daemon the program has just
// started takes a while to listen: what an instrument posts before its center is connected is lost,
// its arrival among it. As long as a plug-in process waits for its bus.
constexpr int kConnectMilliseconds = 15000;

bool waitForConnections(const std::vector<std::unique_ptr<Instruments::InstrumentClient>>& clients)
{
    ZVDeviceCenterRef program = ZVDeviceCenterGetDistributedCenter();
    const auto connected = [&] {
        if (!ZVDeviceCenterIsConnected(program))
            return false;
        for (const auto& client : clients)
            if (!ZVDeviceCenterIsConnected(client->center()))
                return false;
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    while (!connected() && waited.elapsed() < kConnectMilliseconds) {
        ZVDeviceCenterRunLoopOnce(program);
        pollfd wake { ZVDeviceCenterGetWakeUpFileDescriptor(program), POLLIN, 0 };
        poll(&wake, 1, 20);
    }
    return connected();
}

// Each instrument posts its path until the program's center hears it: then both are on the same
// bus, and the instrument's arrival reaches the program. On the in-process hub the first pass does.
std::set<std::string> joinBus(const std::vector<std::unique_ptr<Instruments::InstrumentClient>>& clients)
{
    ZVDeviceCenterRef program = ZVDeviceCenterGetDistributedCenter();
    Heard heard;
    const Text name(kJoinMessage);
    ZVDeviceCenterRegisterMessageObserver(program, &heard, name.string, &Heard::onMessage);
    QElapsedTimer waited;
    waited.start();
    qint64 lastPost = -kRepostMilliseconds;
    while (heard.paths.size() < clients.size() && waited.elapsed() < kJoinMilliseconds) {
        if (waited.elapsed() - lastPost >= kRepostMilliseconds) {
            lastPost = waited.elapsed();
            for (const auto& client : clients) {
                const std::string path = client->instrument().devicePath();
                if (!heard.paths.count(path))
                    ZVDeviceCenterPostSimpleMessage(client->center(), name.string, Text(path).string);
            }
        }
        ZVDeviceCenterRunLoopOnce(program);
        if (heard.paths.size() < clients.size()) {
            pollfd wake { ZVDeviceCenterGetWakeUpFileDescriptor(program), POLLIN, 0 };
            poll(&wake, 1, 20);
        }
    }
    ZVDeviceCenterUnregisterObserver(program, &heard);
    return heard.paths;
}

// A user of this machine other than root, by name or uid.
bool isKnownUserOtherThanRoot(const QByteArray& nameOrUid)
{
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    bool number = false;
    const uint uid = nameOrUid.toUInt(&number);
    const int looked = number ? getpwuid_r(uid_t(uid), &entry, buffer.data(), buffer.size(), &found)
                              : getpwnam_r(nameOrUid.constData(), &entry, buffer.data(), buffer.size(), &found);
    return looked == 0 && found && found->pw_uid != 0;
}

} // namespace

bool daemonRunsPlugins(uid_t daemonUid, const QString& seatFile)
{
    if (daemonUid != 0)
        return true;
    const QByteArray chosen = qgetenv("ZVDD_PLUGIN_USER");
    if (!chosen.isEmpty())
        return isKnownUserOtherThanRoot(chosen);
    QFile seat(seatFile);
    if (!seat.open(QIODevice::ReadOnly))
        return false;
    // A small key=value file: a few kilobytes are more than it holds.
    for (const QByteArray& line : seat.read(16384).split('\n')) {
        if (line.startsWith("ACTIVE_UID="))
            return isKnownUserOtherThanRoot(line.mid(11).trimmed());
    }
    return false;
}

namespace {

QString& notStartedReason()
{
    static QString reason;
    return reason;
}

} // namespace

QString simulationNotStartedReason()
{
    return notStartedReason();
}

bool startSimulation()
{
    notStartedReason().clear();
    if (!Instruments::simulationEnabled() || s_clients || s_descriptors)
        return false;
    if (Instruments::sceneFolder().empty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        notStartedReason() = runtime.startsWith(QLatin1Char('/'))
            ? QCoreApplication::translate("ProgramSimulation",
                "The simulated instruments cannot start: their folder %1/Velquor is not this user's alone.")
                  .arg(runtime)
            : QCoreApplication::translate("ProgramSimulation",
                "The simulated instruments cannot start: this session has no runtime folder (XDG_RUNTIME_DIR).");
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Simulation: there is no private runtime folder for the "
                           "virtual scene; the simulation does not start."));
        return false;
    }
    std::string error;
    if (!Instruments::ensureDefaultScene(error))
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Simulation: the default scene could not be written: %1")
                .arg(QString::fromStdString(error)));
    // Without a bus named, the instruments live in the device daemon's plug-in processes, as real
    // ones do; "hub" keeps them in this process.
    if (!qEnvironmentVariableIsSet("ZV_DEVICE_TRANSPORT") && !daemonRunsPlugins(geteuid(), kSeat0File)) {
        // Root's daemon would refuse to run the plug-ins; the simulated instruments work here instead.
        mainLog()->info(QStringLiteral("Simulation: running as root with no user at seat0 and no ZVDD_PLUGIN_USER "
                                       "it may use, the device daemon runs no plug-ins; the simulated instruments "
                                       "run in this process."));
        qputenv("ZV_DEVICE_TRANSPORT", "hub");
    }
    if (!qEnvironmentVariableIsSet("ZV_DEVICE_TRANSPORT")) {
        DaemonLauncher::ensureDaemon();
        return plugInThroughDaemon();
    }
    // A bus the user names through the daemon has it answer before the instruments join.
    DaemonLauncher::ensureDaemon();

    auto clients = std::make_unique<std::vector<std::unique_ptr<Instruments::InstrumentClient>>>();
    for (const SimulatedHardware* hardware : chosenHardware()) {
        const std::string name = hardware->family;
        std::string path = "/simulation/" + QString::fromStdString(name).toLower().toStdString() + "/1";
        if (name == V::kLm3)
            path = kSimulatedColorimeterPath;
        else if (name == V::kSpectrel)
            path = kSimulatedSpectrophotometerPath;
        std::unique_ptr<Instruments::InstrumentClient> client = Instruments::InstrumentClient::create(name, path);
        if (!client) {
            // The instruments of the plug-in bundles live only in the daemon's plug-in processes.
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Simulation: the simulated %1 runs only in the device daemon's plug-in processes; "
                               "it is skipped here.")
                    .arg(QString::fromStdString(name)));
            continue;
        }
        // On the display the scene says the instrument rests on: the one the patch window shows
        // its colours for, which need not be the first.
        client->instrument().placeSensor(Instruments::SensorPlacement());
        clients->push_back(std::move(client));
    }
    if (!waitForConnections(*clients))
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Simulation: the device bus did not connect within %1 s; the simulated instruments "
                           "may not reach the program.")
                .arg(kConnectMilliseconds / 1000));
    const std::set<std::string> joined = joinBus(*clients);
    for (const auto& client : *clients) {
        if (!joined.count(client->instrument().devicePath()))
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Simulation: the simulated %1 does not reach the program over the device bus.")
                    .arg(QString::fromStdString(client->instrument().name())));
        client->instrument().plug();
    }
    mainLog()->info(QStringLiteral("Simulation: %1 simulated instruments plugged, the scene in %2")
                        .arg(clients->size())
                        .arg(QString::fromStdString(Instruments::sceneFilePath())));
    s_clients = clients.release();
    s_ticker = new QTimer;
    s_ticker->setInterval(50);
    QObject::connect(s_ticker, &QTimer::timeout, [] {
        if (s_clients)
            for (const auto& client : *s_clients)
                client->tick();
    });
    s_ticker->start();
    return !s_clients->empty();
}

void stopSimulation()
{
    if (s_descriptors) {
        // The daemon posts each departure and ends the plug-in processes.
        for (const std::string& file : *s_descriptors)
            ZVHardwareDescriptorRemove(file.c_str());
        for (const int registered : s_descriptorsRegistered)
            TerminationSignals::forget(registered);
        s_descriptorsRegistered.clear();
        delete s_descriptors;
        s_descriptors = nullptr;
    }
    delete s_ticker;
    s_ticker = nullptr;
    if (!s_clients)
        return;
    // Each client unplugs its instrument, which posts the departure, and leaves the bus.
    delete s_clients;
    s_clients = nullptr;
}

Instruments::InstrumentClient* simulatedInstrument(const std::string& name)
{
    if (!s_clients)
        return nullptr;
    const auto found = std::find_if(s_clients->begin(), s_clients->end(),
        [&name](const auto& client) { return client->instrument().name() == name; });
    return found == s_clients->end() ? nullptr : found->get();
}
