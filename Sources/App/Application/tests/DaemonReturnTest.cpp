// The program's device side when its device daemon ends: the real zvdd-server as the program starts
// it, the simulation's colorimeter plugged in through the daemon. Killed, the daemon is started
// again, the colorimeter's controller attaches again and the colorimeter measures again.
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

// The processes whose environment holds the entry: the daemons, plug-ins and notifiers of this test.
std::vector<pid_t> processesWith(const std::string& entry)
{
    std::vector<pid_t> found;
    std::error_code ignored;
    for (const auto& folder : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = folder.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || pid_t(std::stoi(name)) == getpid())
            continue;
        std::string environment = daemontest::readFile(folder.path().string() + "/environ");
        std::replace(environment.begin(), environment.end(), '\0', '\n');
        if (("\n" + environment).find("\n" + entry + "\n") != std::string::npos)
            found.push_back(pid_t(std::stoi(name)));
    }
    return found;
}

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
        if (!daemontest::waitUntil([&] { return processesWith(runtimeEntry).empty(); }, 15000)) {
            ADD_FAILURE() << "processes of the daemon outlived it";
            for (const pid_t pid : processesWith(runtimeEntry))
                kill(pid, SIGKILL);
        }
    }
};

TEST(DaemonReturn, AKilledDaemonComesBackAndTheColorimeterAttachesAndMeasuresAgain)
{
    static int argc = 1;
    static char name[] = "Application_tests";
    static char* argv[] = { name, nullptr };
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    // The daemon's folders, which the plug-ins' user (nobody, when the test runs as root) may pass;
    // the lock folder is the daemon's to make, open to its plug-ins.
    const VelquorTest::TestFolder place("daemon-return", VelquorTest::TestFolder::Place::Short);
    ASSERT_TRUE(place.isValid() && place.letOthersPass());
    const std::string base = place.path();
    for (const char* sub : { "/run", "/state", "/tmp" })
        ASSERT_EQ(mkdir((base + sub).c_str(), 0700), 0);
    // The runtime folder is the plug-ins' user's, as the seat's user's is: the scene lives there.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(
            chown((base + "/run").c_str(), daemontest::DaemonProcess::kNobody, daemontest::DaemonProcess::kNobody), 0);
    }
    const ScopedEnv runtime("XDG_RUNTIME_DIR", (base + "/run").c_str());
    const ScopedEnv state("XDG_STATE_HOME", (base + "/state").c_str());
    const ScopedEnv temporary("TMPDIR", (base + "/tmp").c_str());
    const ScopedEnv locks("ZV_LOCK_FOLDER", (base + "/locks").c_str());
    const ScopedEnv pluginUser("ZVDD_PLUGIN_USER", root ? "65534" : nullptr);
    const ScopedEnv port("ZV_DEVICE_TEST_PORT", std::to_string(daemontest::freeLoopbackPort()).c_str());
    const ScopedEnv settle("ZVDD_SETTLE_SECONDS", "0");
    const ScopedEnv ends("VELQUOR_DAEMON_ENDS_WITH_PROGRAM", "1");
    const ScopedEnv bus("ZV_DEVICE_TRANSPORT", nullptr);
    const ScopedEnv simulation("VELQUOR_SIMULATION", "1");
    const ScopedEnv instruments("VELQUOR_SIMULATED_INSTRUMENTS", "lm3");
    // Run as root from a clone nobody may enter (root's home, a folder of mktemp -d), the daemon's
    // plug-ins could not start: the build is placed where they reach it.
    std::string daemonFolder = ZVDD_SERVER_FOLDER;
    std::unique_ptr<daemontest::ReachableMirror> mirror;
    std::string libraries = std::getenv("LD_LIBRARY_PATH") ? std::getenv("LD_LIBRARY_PATH") : "";
    if (root && !daemontest::othersCanReach(daemonFolder + "/zvdd-server")) {
        mirror = std::make_unique<daemontest::ReachableMirror>(base + "/mirror");
        daemonFolder = std::filesystem::path(mirror->placeBuild(daemonFolder + "/zvdd-server")).parent_path().string();
        if (!mirror->libraryPath().empty())
            libraries = mirror->libraryPath() + (libraries.empty() ? "" : ":" + libraries);
    }
    const ScopedEnv loader("LD_LIBRARY_PATH", libraries.empty() ? nullptr : libraries.c_str());
    const QString server = QString::fromStdString(daemonFolder);
    const std::string output = base + "/logs/zvdd-server.log";
    const DeviceSideEnd end { "XDG_RUNTIME_DIR=" + base + "/run" };

    // As the program starts: the daemon, its watch, the simulation.
    const QString logs = QString::fromStdString(base + "/logs");
    ASSERT_EQ(
        DaemonLauncher::ensureDaemon(server, logs), DaemonLauncher::Outcome::Launched);
    DaemonLauncher::RestartPolicy policy;
    policy.checkMilliseconds = 20;
    DaemonLauncher::setRestartPolicyForTests(policy);
    DaemonLauncher::keepDaemonRunning(server, logs);
    ZVTestSelectTransport(kZVTestTransportTCP);
    ASSERT_TRUE(startSimulation());
    // The scene the program wrote is the plug-ins' to read, as it is when the program runs as the
    // seat's user.
    if (root) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base + "/run", ignored))
            ASSERT_EQ(
                lchown(entry.path().c_str(), daemontest::DaemonProcess::kNobody, daemontest::DaemonProcess::kNobody),
                0);
    }
    const pid_t first = DaemonLauncher::launchedProcess();
    ASSERT_GT(first, 0);

    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    Heard heard;
    const auto lm3 = str("lm3");
    ZVDeviceCenterRegisterDeviceObserver(center, &heard, lm3.get(), &Heard::onDevice);
    ZVDeviceCenterRegisterCommandResponseObserver(center, &heard, lm3.get(), &Heard::onResponse, true);
    const auto pump = [&](const std::function<bool()>& done, int milliseconds) {
        return QTest::qWaitFor(
            [&] {
                ZVDeviceCenterRunLoopOnce(center);
                return done();
            },
            milliseconds);
    };
    const auto measure = [&] {
        const size_t before = heard.responses.size();
        ZVDeviceRef record = ZVDeviceCenterGetDeviceByName(center, lm3.get());
        return record && ZVDeviceSendMeasureCommand(record)
            && pump([&] { return heard.responses.size() > before; }, 30000) && heard.responses.back() == 0;
    };
    const auto daemonOutput = [&] {
        const std::string text = daemontest::readFile(output);
        return text.substr(text.size() > 6000 ? text.size() - 6000 : 0);
    };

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

} // namespace
