// The program's simulation mode: the scene and the simulated instruments it starts, on the
// in-process hub and on the daemon's bus (the loopback relay standing in for the daemon).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeviceController.h"
#include "DeviceRelay.h"
#include "DeviceSDKWrapper.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/VirtualScene.h"
#include "LogFileWatch.h"
#include "ProgramSimulation.h"
#include "ScopedEnv.h"
#include "TestFolder.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    for (int waited = 0; waited <= milliseconds; waited += 5) {
        ZVDeviceCenterRunLoopOnce(center);
        if (done())
            return true;
        pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center), POLLIN, 0 };
        poll(&p, 1, 5);
    }
    return false;
}

// The names of the devices the program's center knows, sorted: over TCP each instrument comes on a
// connection of its own, in no fixed order.
std::string deviceNames()
{
    std::vector<std::string> names;
    ZVArrayRef all = ZVDeviceCenterCopyDevicesWithName(ZVDeviceCenterGetDistributedCenter(), nullptr);
    for (ZVIndex i = 0; i < ZVArrayGetCount(all); ++i) {
        auto device = static_cast<ZVDeviceRef>(const_cast<void*>(ZVArrayGetValueAtIndex(all, i)));
        names.push_back(ZVStringGetCString(ZVDeviceGetName(device)));
    }
    ZVRelease(all);
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// The environment of one start: simulation and bus as the case says, restored afterwards.
class ProgramSimulationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An application of the test's own: the first-run test makes the program's.
        static int argc = 1;
        static char name[] = "Application_tests";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            m_application = std::make_unique<QCoreApplication>(argc, argv);
        m_transport = qgetenv("ZV_DEVICE_TRANSPORT");
        // A scene of this test's own.
        QDir(QString::fromStdString(Instruments::sceneFolder())).removeRecursively();
    }
    void TearDown() override
    {
        stopSimulation();
        pumpUntil([] { return false; }, 50);
        // The program's center stays as the run has it: its controllers listen for the run.
        ZVTestSelectTransport(kZVTestTransportHub);
        qunsetenv("VELQUOR_SIMULATION");
        qputenv("ZV_DEVICE_TRANSPORT", m_transport);
        QDir(QString::fromStdString(Instruments::sceneFolder())).removeRecursively();
        m_application.reset();
    }
    std::unique_ptr<QCoreApplication> m_application;
    QByteArray m_transport;
};

TEST_F(ProgramSimulationTest, OffItStartsNothingAndWritesNothing)
{
    for (const char* off : { "", "0", "off" }) {
        SCOPED_TRACE(off);
        if (*off)
            qputenv("VELQUOR_SIMULATION", off);
        else
            qunsetenv("VELQUOR_SIMULATION");
        qunsetenv("ZV_DEVICE_TRANSPORT");
        EXPECT_FALSE(startSimulation());
        EXPECT_FALSE(qEnvironmentVariableIsSet("ZV_DEVICE_TRANSPORT"));
        EXPECT_EQ(simulatedInstrument("lm3"), nullptr);
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        EXPECT_FALSE(QFileInfo::exists(runtime + QStringLiteral("/Velquor/VirtualScene")));
        stopSimulation();
    }
}

TEST_F(ProgramSimulationTest, WithoutAPrivateRuntimeFolderItSaysWhyItDoesNotStart)
{
    qputenv("VELQUOR_SIMULATION", "1");
    qunsetenv("ZV_DEVICE_TRANSPORT");
    const VelquorTest::TestFolder open("open-runtime");
    ASSERT_TRUE(open.isValid());
    ASSERT_EQ(::mkdir((open.path() + "/Velquor").c_str(), 0755), 0);
    const QString openRuntime = QString::fromStdString(open.path());
    const struct {
        const char* runtime; // null: unset
        QString reason;
    } cases[] = {
        { nullptr, "The simulated instruments cannot start: this session has no runtime folder (XDG_RUNTIME_DIR)." },
        { "run/relative",
            "The simulated instruments cannot start: this session has no runtime folder (XDG_RUNTIME_DIR)." },
        { open.path().c_str(),
            "The simulated instruments cannot start: their folder " + openRuntime
                + "/Velquor is not this user's alone." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtime ? c.runtime : "(unset)");
        LogFileWatch log;
        {
            const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
            EXPECT_FALSE(startSimulation());
            EXPECT_EQ(simulationNotStartedReason(), c.reason);
            EXPECT_EQ(simulatedInstrument("lm3"), nullptr);
            EXPECT_FALSE(qEnvironmentVariableIsSet("ZV_DEVICE_TRANSPORT"));
        }
        EXPECT_EQ(log.count(QStringLiteral("Simulation: there is no private runtime folder")), 1);
    }
    // Off, there is nothing to explain.
    qunsetenv("VELQUOR_SIMULATION");
    EXPECT_FALSE(startSimulation());
    EXPECT_EQ(simulationNotStartedReason(), QString());
}

TEST_F(ProgramSimulationTest, WithoutABusNamedTheInstrumentsArePluggedInThroughTheDaemon)
{
    // A daemon that may run plug-ins, also when the test runs as root.
    const ScopedEnv pluginUser("ZVDD_PLUGIN_USER", "nobody");
    qputenv("VELQUOR_SIMULATION", "1");
    qunsetenv("ZV_DEVICE_TRANSPORT");
    qputenv("VELQUOR_SIMULATED_INSTRUMENTS", "lm3, Spectrel,nonesuch");
    ASSERT_TRUE(startSimulation());
    qunsetenv("VELQUOR_SIMULATED_INSTRUMENTS");
    EXPECT_FALSE(qEnvironmentVariableIsSet("ZV_DEVICE_TRANSPORT"));
    // The instruments live in the daemon's plug-in processes, not here.
    EXPECT_EQ(simulatedInstrument("lm3"), nullptr);
    const QString folder = QString::fromUtf8(ZVHardwareSimulatedFolder());
    for (const char* file : { "lm3-1", "spectrel-1" }) {
        QFile descriptor(folder + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(descriptor.open(QIODevice::ReadOnly)) << file;
        ZVHardwareDescriptor d {};
        const QByteArray text = descriptor.readAll();
        ASSERT_TRUE(ZVHardwareDescriptorParse(text.constData(), size_t(text.size()), &d)) << file;
        EXPECT_EQ(d.vendor, 0x9E10);
        EXPECT_EQ(QByteArray(d.path), QByteArray(QByteArray("/sim/") + file).replace("-1", "/1"));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "the unknown name is skipped";
    stopSimulation();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// Who root's device daemon would run the plug-ins as: the user ZVDD_PLUGIN_USER names, else seat0's
// active user as logind writes it; never root, never a user the machine does not know.
TEST(DaemonPluginUser, RootsDaemonRunsPluginsOnlyAsAKnownUserOtherThanRoot)
{
    const VelquorTest::TestFolder folder("seat");
    ASSERT_TRUE(folder.isValid());
    const QString seat = QString::fromStdString(folder.path()) + QStringLiteral("/seat0");
    const QString noSeat = QString::fromStdString(folder.path()) + QStringLiteral("/none");
    const struct {
        const char* name;
        uid_t daemon;
        const char* pluginUser; // null: unset
        const char* seatFile; // null: no file
        bool runs;
    } table[] = {
        { "a user's daemon", 1000, nullptr, nullptr, true },
        { "root, nobody at the seat", 0, nullptr, nullptr, false },
        { "root, the seat's active user", 0, nullptr, "IS_SEAT0=1\nACTIVE=c2\nACTIVE_UID=65534\n", true },
        { "root, root at the seat", 0, nullptr, "ACTIVE=c1\nACTIVE_UID=0\n", false },
        { "root, a seat without an active user", 0, nullptr, "IS_SEAT0=1\nCAN_GRAPHICAL=yes\n", false },
        { "root, an active uid that is no number", 0, nullptr, "ACTIVE_UID=nobody;rm\n", false },
        { "root, an active uid the machine does not know", 0, nullptr, "ACTIVE_UID=3999999999\n", false },
        { "root, the plug-in user by name", 0, "nobody", nullptr, true },
        { "root, the plug-in user by uid", 0, "65534", nullptr, true },
        { "root, the plug-in user root", 0, "root", "ACTIVE_UID=65534\n", false },
        { "root, the plug-in user uid 0", 0, "0", nullptr, false },
        { "root, an unknown plug-in user", 0, "no-such-user-here", "ACTIVE_UID=65534\n", false },
        { "root, an empty plug-in user falls to the seat", 0, "", "ACTIVE_UID=65534\n", true },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const ScopedEnv pluginUser("ZVDD_PLUGIN_USER", row.pluginUser);
        QFile::remove(seat);
        if (row.seatFile) {
            QFile file(seat);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.seatFile);
        }
        EXPECT_EQ(daemonRunsPlugins(row.daemon, row.seatFile ? seat : noSeat), row.runs);
    }
}

// Started as root on a machine where nobody sits at seat0, the daemon would refuse the plug-ins: the
// simulated instruments run in the program instead and the run sees them. Runs where that is so.
TEST_F(ProgramSimulationTest, AsRootWithNobodyAtTheSeatTheInstrumentsRunInTheProgram)
{
    const ScopedEnv pluginUser("ZVDD_PLUGIN_USER", nullptr);
    if (::geteuid() != 0 || daemonRunsPlugins(0, QString::fromUtf8(kSeat0File)))
        GTEST_SKIP() << "not root, or someone is active at seat0: the daemon runs the plug-ins here";
    qputenv("VELQUOR_SIMULATION", "1");
    qunsetenv("ZV_DEVICE_TRANSPORT");
    LogFileWatch log;
    ASSERT_TRUE(startSimulation());
    EXPECT_EQ(qgetenv("ZV_DEVICE_TRANSPORT"), QByteArray("hub"));
    EXPECT_TRUE(log.contains(QStringLiteral("the simulated instruments run in this process"))) << log.added().toStdString();
    EXPECT_TRUE(QDir(QString::fromUtf8(ZVHardwareSimulatedFolder())).entryList(QDir::Files).isEmpty())
        << "nothing is left for the daemon";
    ASSERT_NE(simulatedInstrument("lm3"), nullptr);
    ASSERT_NE(simulatedInstrument("Spectrel"), nullptr);

    // The instruments live here: the program's controller takes the colorimeter on.
    DeviceSDKWrapper wrapper;
    wrapper.initialize();
    ASSERT_TRUE(pumpUntil([&] { return wrapper.isConnected(MeasurementDeviceLumivar); })) << deviceNames();
    EXPECT_TRUE(wrapper.isConnected(MeasurementDeviceSpectrel));
    ZevrinDevice::DeviceController* colorimeter = ZevrinDevice::DeviceController::controllerForDevice("lm3");
    ASSERT_NE(colorimeter, nullptr);
    EXPECT_TRUE(pumpUntil([colorimeter] { return colorimeter->isAttached() && colorimeter->currentStep() == 1; }));
    stopSimulation();
    EXPECT_TRUE(pumpUntil([&] { return !wrapper.isConnected(MeasurementDeviceLumivar); }));
}

TEST_F(ProgramSimulationTest, OnTheHubTheProgramSeesBothInstrumentsUntilTheStop)
{
    qputenv("VELQUOR_SIMULATION", "1");
    qputenv("ZV_DEVICE_TRANSPORT", "hub");
    ASSERT_TRUE(startSimulation());
    EXPECT_EQ(qgetenv("ZV_DEVICE_TRANSPORT"), QByteArray("hub"));
    EXPECT_FALSE(startSimulation()) << "one simulation per run";

    // The default scene: the simulated monitor and the generic display.
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    ASSERT_NE(scene.display(0), nullptr);
    ASSERT_TRUE(scene.display(0)->identity);
    EXPECT_EQ(scene.display(0)->identity->name, "Ordvane OA2512");
    ASSERT_NE(scene.display(1), nullptr);

    DeviceSDKWrapper wrapper;
    wrapper.initialize();
    ASSERT_TRUE(pumpUntil([&] { return wrapper.isConnected(MeasurementDeviceLumivar); })) << deviceNames();
    EXPECT_TRUE(wrapper.isConnected(MeasurementDeviceSpectrel));
    EXPECT_EQ(deviceNames(), "Spectrel lm3");
    ASSERT_NE(simulatedInstrument("lm3"), nullptr);
    const Instruments::SensorPlacement& placed = simulatedInstrument("lm3")->instrument().placement();
    EXPECT_EQ(placed.target, Instruments::SensorPlacement::Target::Display);
    // It reads the display the patch window shows its colours for, not a fixed one.
    EXPECT_EQ(placed.display, Instruments::SensorPlacement::kSensorDisplay);
    EXPECT_EQ(simulatedInstrument("Spectrel")->instrument().record().attribute("HardwareRevision")->text, "E");
    // The colorimeter's controller, made after the instrument arrived, takes it on and gets ready.
    ZevrinDevice::DeviceController* colorimeter = ZevrinDevice::DeviceController::controllerForDevice("lm3");
    ASSERT_NE(colorimeter, nullptr);
    EXPECT_TRUE(pumpUntil([colorimeter] { return colorimeter->isAttached() && colorimeter->currentStep() == 1; }))
        << "step " << colorimeter->currentStep() << " path " << colorimeter->devicePath() << " attached "
        << colorimeter->isAttached();

    stopSimulation();
    EXPECT_EQ(simulatedInstrument("lm3"), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return !wrapper.isConnected(MeasurementDeviceLumivar); }));
    EXPECT_FALSE(wrapper.isConnected(MeasurementDeviceSpectrel));
}

// In the program (the hub, as root with nobody to run the daemon's plug-ins) the instruments are the
// ones VELQUOR_SIMULATED_INSTRUMENTS names, as through the daemon: the scanning table among them,
// taken on by its controller. A plug-in bundle's instrument and an unknown name are logged and
// skipped, a name given twice plugs one instrument.
TEST_F(ProgramSimulationTest, OnTheHubTheNamedInstrumentsRunHereTheTableAmongThem)
{
    qputenv("VELQUOR_SIMULATION", "1");
    qputenv("ZV_DEVICE_TRANSPORT", "hub");
    const ScopedEnv named("VELQUOR_SIMULATED_INSTRUMENTS", "lm3, Railvo,Ateliox,nonesuch,railvo");
    LogFileWatch log;
    ASSERT_TRUE(startSimulation());
    DeviceSDKWrapper wrapper;
    wrapper.initialize();
    ASSERT_TRUE(pumpUntil([&] { return deviceNames() == "Railvo lm3"; })) << deviceNames();
    ASSERT_NE(simulatedInstrument("Railvo"), nullptr);
    EXPECT_EQ(simulatedInstrument("Spectrel"), nullptr) << "not named";
    EXPECT_EQ(simulatedInstrument("Railvo")->instrument().devicePath(), "/simulation/railvo/1");
    EXPECT_TRUE(
        log.contains(QStringLiteral("the simulated Ateliox runs only in the device daemon's plug-in processes")))
        << log.added().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("there is no simulated instrument \"nonesuch\"")))
        << log.added().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Simulation: 2 simulated instruments plugged")))
        << log.added().toStdString();
    ZevrinDevice::DeviceController* table = ZevrinDevice::DeviceController::controllerForDevice("Railvo");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(pumpUntil([table] { return table->isAttached() && table->currentStep() == 1; }))
        << "step " << table->currentStep();
    stopSimulation();
    EXPECT_TRUE(pumpUntil([table] { return !table->isAttached(); }));
    EXPECT_EQ(simulatedInstrument("Railvo"), nullptr);
}

TEST_F(ProgramSimulationTest, ASceneThatNamesDisplaysIsKept)
{
    qputenv("VELQUOR_SIMULATION", "1");
    Instruments::Scene own;
    Instruments::SceneDisplay& display = own.displayForUpdate(3);
    display.profilePath = "/nowhere/test.icc";
    display.luminance = 99;
    ASSERT_FALSE(Instruments::sceneFolder().empty());
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), own));
    ASSERT_TRUE(startSimulation());
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    EXPECT_EQ(scene.displays.size(), 1u);
    ASSERT_NE(scene.display(3), nullptr);
    EXPECT_EQ(scene.display(3)->luminance, 99);
}

TEST_F(ProgramSimulationTest, OnTheDaemonsBusTheInstrumentsJoinAsClients)
{
    DeviceRelay relay;
    ASSERT_NE(relay.port(), 0);
    qputenv("ZV_DEVICE_TEST_PORT", QByteArray::number(relay.port()));
    qputenv("ZV_DEVICE_TRANSPORT", "tcp");
    qputenv("VELQUOR_SIMULATION", "1");
    ZVTestSelectTransport(kZVTestTransportTCP);
    ASSERT_TRUE(startSimulation());
    EXPECT_EQ(qgetenv("ZV_DEVICE_TRANSPORT"), QByteArray("tcp")) << "the user's bus is kept";
    // The program and the two instruments are the relay's clients.
    EXPECT_TRUE(relay.waitForClients(3, 5000));
    size_t servers = 0;
    for (const DeviceRelay::Peer& peer : relay.peers())
        servers += peer.kind == 2 ? 1 : 0;
    EXPECT_EQ(servers, 2u);

    DeviceSDKWrapper wrapper;
    wrapper.initialize();
    ASSERT_TRUE(pumpUntil([&] {
        return wrapper.isConnected(MeasurementDeviceLumivar) && wrapper.isConnected(MeasurementDeviceSpectrel);
    })) << deviceNames();
    EXPECT_EQ(deviceNames(), "Spectrel lm3");
    stopSimulation();
    EXPECT_TRUE(pumpUntil([&] { return !wrapper.isConnected(MeasurementDeviceLumivar); }));
    qunsetenv("ZV_DEVICE_TEST_PORT");
}

} // namespace
