// The program's device side when its device daemon ends: the real zvdd-server as the program starts
// it, the simulation's colorimeter plugged in through the daemon. Killed, the daemon is started
// again, the colorimeter's controller attaches again and the colorimeter measures again. And a daemon
// that outlives the program: its quits leave no plug-in process behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DaemonLauncher.h"
#include "DaemonProcess.h"
#include "DeviceController.h"
#include "DeviceSDKWrapper.h"
#include "FrameworkTestSupport.h"
#include "ProgramSimulation.h"
#include "ProgramDaemonPort.h"
#include "ReachableMirror.h"
#include "ScopedEnv.h"
#include "TestFolder.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVMeasurement.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

struct Heard {
    std::vector<ZVDeviceNotificationKind> devices;
    std::vector<long> responses; // the code, or -1 without a measurement
    static void onDevice(void* self, ZVDeviceRef, ZVDeviceNotificationKind kind)
    {
        static_cast<Heard*>(self)->devices.push_back(kind);
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        static_cast<Heard*>(self)->responses.push_back(ZVDeviceCommandResponseContainsMeasurementSet(response)
                ? long(ZVDeviceCommandResponseGetCode(response))
                : -1);
    }
};

// Whatever way the test ends: the watch stopped, the daemon ended, and what it started gone (a
// killed daemon's plug-in and notifiers end on their own), the bus and the center as the other tests
// have them.
struct DeviceSideEnd {
    std::string runtimeEntry;
    ~DeviceSideEnd()
    {
        stopSimulation();
        ZVTestSelectTransport(kZVTestTransportHub);
        if (const pid_t pid = DaemonLauncher::launchedProcess()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        DaemonLauncher::resetForTests();
        if (!daemontest::waitUntil([&] { return daemontest::processesWith(runtimeEntry).empty(); }, 15000)) {
            ADD_FAILURE() << "processes of the daemon outlived it";
            for (const pid_t pid : daemontest::processesWith(runtimeEntry))
                kill(pid, SIGKILL);
        }
    }
};

// The program's device side as it starts: the daemon (of root with its plug-ins as nobody when the
// test runs as root), the simulation's colorimeter, the center over TCP.
class DaemonReturn : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "Application_tests";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            m_application = std::make_unique<QCoreApplication>(argc, argv);
        // The daemon's folders, which the plug-ins' user (nobody, when the test runs as root) may pass;
        // the lock folder is the daemon's to make, open to its plug-ins.
        m_place = std::make_unique<VelquorTest::TestFolder>("daemon-return", VelquorTest::TestFolder::Place::Short);
        ASSERT_TRUE(m_place->isValid() && m_place->letOthersPass());
        base = m_place->path();
        for (const char* sub : { "/run", "/state", "/tmp" })
            ASSERT_EQ(mkdir((base + sub).c_str(), 0700), 0);
        // The runtime folder is the plug-ins' user's, as the seat's user's is: the scene lives there.
        if (m_root) {
            ASSERT_EQ(chown((base + "/run").c_str(), daemontest::DaemonProcess::kNobody,
                          daemontest::DaemonProcess::kNobody),
                0);
        }
        set("XDG_RUNTIME_DIR", base + "/run");
        set("XDG_STATE_HOME", base + "/state");
        set("TMPDIR", base + "/tmp");
        set("ZV_LOCK_FOLDER", base + "/locks");
        set("ZVDD_PLUGIN_USER", m_root ? "65534" : nullptr);
        set("ZV_DEVICE_TEST_PORT", std::to_string(daemontest::programDaemonPort()));
        set("ZVDD_SETTLE_SECONDS", "0");
        set("VELQUOR_DAEMON_ENDS_WITH_PROGRAM", "1");
        set("ZV_DEVICE_TRANSPORT", nullptr);
        set("VELQUOR_SIMULATION", "1");
        set("VELQUOR_SIMULATED_INSTRUMENTS", "lm3");
        // Run as root from a clone nobody may enter (root's home, a folder of mktemp -d), the daemon's
        // plug-ins could not start: the build is placed where they reach it.
        std::string daemonFolder = ZVDD_SERVER_FOLDER;
        std::string libraries = std::getenv("LD_LIBRARY_PATH") ? std::getenv("LD_LIBRARY_PATH") : "";
        if (m_root && !daemontest::othersCanReach(daemonFolder + "/zvdd-server")) {
            m_mirror = std::make_unique<daemontest::ReachableMirror>(base + "/mirror");
            daemonFolder
                = std::filesystem::path(m_mirror->placeBuild(daemonFolder + "/zvdd-server")).parent_path().string();
            if (!m_mirror->libraryPath().empty())
                libraries = m_mirror->libraryPath() + (libraries.empty() ? "" : ":" + libraries);
        }
        set("LD_LIBRARY_PATH", libraries.empty() ? nullptr : libraries.c_str());
        server = QString::fromStdString(daemonFolder);
        output = base + "/logs/zvdd-server.log";
        logs = QString::fromStdString(base + "/logs");
        // Made in place: a moved-from copy's end would run at once.
        m_end.reset(new DeviceSideEnd { "XDG_RUNTIME_DIR=" + base + "/run" });
    }
    void TearDown() override
    {
        m_end.reset();
        m_mirror.reset();
        while (!m_environment.empty())
            m_environment.pop_back();
        m_place.reset();
        m_application.reset();
    }
    void set(const char* name, const std::string& value) { set(name, value.c_str()); }
    void set(const char* name, const char* value) { m_environment.push_back(std::make_unique<ScopedEnv>(name, value)); }
    // The simulation as the program starts it; the scene it wrote is the plug-ins' to read, as it is
    // when the program runs as the seat's user.
    void startProgramSide()
    {
        ZVTestSelectTransport(kZVTestTransportTCP);
        ASSERT_TRUE(startSimulation());
        if (m_root) {
            std::error_code ignored;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(base + "/run", ignored))
                ASSERT_EQ(lchown(entry.path().c_str(), daemontest::DaemonProcess::kNobody,
                              daemontest::DaemonProcess::kNobody),
                    0);
        }
    }
    bool pump(const std::function<bool()>& done, int milliseconds)
    {
        ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
        return QTest::qWaitFor(
            [&] {
                ZVDeviceCenterRunLoopOnce(center);
                return done();
            },
            milliseconds);
    }
    bool measure(const Heard& heard)
    {
        const size_t before = heard.responses.size();
        const auto lm3 = str("lm3");
        ZVDeviceRef record = ZVDeviceCenterGetDeviceByName(ZVDeviceCenterGetDistributedCenter(), lm3.get());
        return record && ZVDeviceSendMeasureCommand(record)
            && pump([&] { return heard.responses.size() > before; }, 30000) && heard.responses.back() == 0;
    }
    std::string daemonOutput() const
    {
        const std::string text = daemontest::readFile(output);
        return text.substr(text.size() > 6000 ? text.size() - 6000 : 0);
    }

    std::string base;
    QString server;
    QString logs;
    std::string output;

private:
    const bool m_root = geteuid() == 0;
    std::unique_ptr<QCoreApplication> m_application;
    std::unique_ptr<VelquorTest::TestFolder> m_place;
    std::vector<std::unique_ptr<ScopedEnv>> m_environment;
    std::unique_ptr<daemontest::ReachableMirror> m_mirror;
    std::unique_ptr<DeviceSideEnd> m_end;
};

TEST_F(DaemonReturn, AKilledDaemonComesBackAndTheColorimeterAttachesAndMeasuresAgain)
{
    // As the program starts: the daemon, its watch, the simulation.
    ASSERT_EQ(DaemonLauncher::ensureDaemon(server, logs), DaemonLauncher::Outcome::Launched);
    DaemonLauncher::RestartPolicy policy;
    policy.checkMilliseconds = 20;
    DaemonLauncher::setRestartPolicyForTests(policy);
    DaemonLauncher::keepDaemonRunning(server, logs);
    startProgramSide();
    if (HasFatalFailure())
        return;
    const pid_t first = DaemonLauncher::launchedProcess();
    ASSERT_GT(first, 0);

    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    Heard heard;
    const auto lm3 = str("lm3");
    ZVDeviceCenterRegisterDeviceObserver(center, &heard, lm3.get(), &Heard::onDevice);
    ZVDeviceCenterRegisterCommandResponseObserver(center, &heard, lm3.get(), &Heard::onResponse, true);
    const auto measure = [&] { return this->measure(heard); };

    DeviceSDKWrapper wrapper;
    wrapper.initialize();
    ASSERT_TRUE(pump([&] { return wrapper.isConnected(MeasurementDeviceLumivar); }, 30000)) << daemonOutput();
    ZevrinDevice::DeviceController* colorimeter = ZevrinDevice::DeviceController::controllerForDevice("lm3");
    ASSERT_NE(colorimeter, nullptr);
    EXPECT_TRUE(pump([&] { return colorimeter->isAttached(); }, 30000)) << daemonOutput();
    EXPECT_TRUE(measure()) << daemonOutput();

    kill(first, SIGKILL);
    // The controller lets the lost colorimeter go; the daemon is started again, and the colorimeter
    // comes back to the center and its controller.
    EXPECT_TRUE(pump([&] { return !colorimeter->isAttached(); }, 15000));
    EXPECT_TRUE(pump(
        [&] {
            const pid_t now = DaemonLauncher::launchedProcess();
            return now > 0 && now != first && colorimeter->isAttached();
        },
        30000))
        << daemonOutput();
    EXPECT_NE(
        std::find(heard.devices.begin(), heard.devices.end(), kZVDeviceNotificationDisappeared), heard.devices.end());
    EXPECT_TRUE(measure()) << daemonOutput();
    EXPECT_EQ(DaemonLauncher::watchState(), DaemonLauncher::WatchState::Watching);
    EXPECT_EQ(DaemonLauncher::failedStartsInARow(), 1);
    ZVDeviceCenterUnregisterObserver(center, &heard);
}

// Instruments plugged before any page asks for them, as VELQUOR_SIMULATED_INSTRUMENTS plugs them:
// the program's start takes each on, so the daemon starts their plug-ins at once and the table's
// record is served (no longer a proxy) with no page, no command and no poll of the program's.
TEST_F(DaemonReturn, PluggedInstrumentsAreServedFromTheStartWithoutAPageAskingForThem)
{
    set("VELQUOR_SIMULATED_INSTRUMENTS", "Railvo,Spectrel");
    ASSERT_EQ(DaemonLauncher::ensureDaemon(server, logs), DaemonLauncher::Outcome::Launched);
    startProgramSide();
    if (HasFatalFailure())
        return;
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    DeviceSDKWrapper wrapper;
    wrapper.initialize();
    // What the program does once its device center is up.
    ZevrinDevice::DeviceController::takeOnHandledDevices();
    const auto served = [center](const char* name) {
        const auto wanted = str(name);
        ZVArrayRef devices = ZVDeviceCenterCopyDevicesWithName(center, wanted.get());
        bool found = false;
        for (ZVIndex i = 0; devices && i < ZVArrayGetCount(devices) && !found; ++i) {
            const auto device = static_cast<ZVDeviceRef>(
                const_cast<void*>(ZVDynamicCastHelper(ZVArrayGetValueAtIndex(devices, i), "ZVDeviceRef")));
            found
                = device && ZVDeviceGetConnected(device) && ZVDeviceGetAvailable(device) && !ZVDeviceGetIsProxy(device);
        }
        if (devices)
            ZVRelease(devices);
        return found;
    };
    EXPECT_TRUE(pump([&] { return served("Railvo") && served("Spectrel"); }, 30000)) << daemonOutput();
    ZevrinDevice::DeviceController* table = ZevrinDevice::DeviceController::controllerForDevice("Railvo");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(pump([&] { return table->isAttached() && table->currentStep() == 1; }, 30000))
        << table->currentStep() << "\n"
        << daemonOutput();
    EXPECT_FALSE(table->devicePath().empty());
}

// A daemon that outlives the program (kept with VELQUOR_DAEMON_ENDS_WITH_PROGRAM=0): each quit takes the simulated
// instruments away while their plug-in processes run. The daemon ends them; none is left retrying
// against a daemon that forgot it, and the next start's go the same way.
TEST_F(DaemonReturn, TwoQuitsLeaveNoPluginProcessAndNoneRefused)
{
    set("VELQUOR_DAEMON_ENDS_WITH_PROGRAM", "0");
    ASSERT_EQ(DaemonLauncher::ensureDaemon(server, logs), DaemonLauncher::Outcome::Launched);
    const pid_t daemon = DaemonLauncher::launchedProcess();
    ASSERT_GT(daemon, 0);
    const std::string entry = "XDG_RUNTIME_DIR=" + base + "/run";
    const auto others = [&] {
        std::vector<pid_t> found = daemontest::processesWith(entry);
        found.erase(std::remove(found.begin(), found.end(), daemon), found.end());
        return found;
    };
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        startProgramSide();
        if (HasFatalFailure())
            return;
        ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
        Heard heard;
        const auto lm3 = str("lm3");
        ZVDeviceCenterRegisterDeviceObserver(center, &heard, lm3.get(), &Heard::onDevice);
        ZVDeviceCenterRegisterCommandResponseObserver(center, &heard, lm3.get(), &Heard::onResponse, true);
        ASSERT_TRUE(pump([&] { return ZVDeviceCenterGetDeviceByName(center, lm3.get()) != nullptr; }, 30000))
            << daemonOutput();
        EXPECT_TRUE(measure(heard)) << daemonOutput();
        EXPECT_FALSE(others().empty()) << "the colorimeter measured in a plug-in process";
        // The program quits; the daemon stays.
        ZVDeviceCenterUnregisterObserver(center, &heard);
        stopSimulation();
        ZVTestSelectTransport(kZVTestTransportHub);
        EXPECT_TRUE(daemontest::waitUntil([&] { return others().empty(); }, 20000)) << daemonOutput();
        EXPECT_EQ(kill(daemon, 0), 0) << "the daemon outlives the program";
    }
    const std::string log = daemontest::readFile(output);
    EXPECT_EQ(log.find("not taken"), std::string::npos) << daemonOutput();
    EXPECT_EQ(log.find("did not end; killing it"), std::string::npos) << daemonOutput();
}

} // namespace
