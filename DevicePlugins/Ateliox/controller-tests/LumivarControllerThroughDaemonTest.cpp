// The program's older-colorimeter controller against the lm2 bundle in a plug-in process of the real
// daemon: twenty patches of the virtual display through controller, daemon, plug-in, pod driver and
// simulated pod, read as the display model reads them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <array>
#include <cstring>
#include <functional>

#include "ControllerTestApplication.h"
#include "DaemonProcess.h"
#include "DeviceCenter.h"
#include "IDeviceControllerListener.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "LumivarDeviceController.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

// The family's controller is abstract and drops what it measures; the program makes none. The test
// completes the two reports it leaves open and passes measurements on as the other families do.
class MeasuringLumivarController : public ZevrinDevice::LumivarDeviceController {
public:
    void reportDeviceTo(ZevrinDevice::IDeviceControllerListener*) override { }
    void refreshDeviceState(ZevrinDevice::IDeviceControllerListener*) override { }

protected:
    // The base class handles the result first. Then a zero code passes the measurements on and any
    // other code reaches the listeners as didFail(), so a waiting test ends at once instead of
    // running into its timeout.
    void didMeasure(const ZevrinDevice::Command& command, const std::vector<ZevrinDevice::Measurement>& measurements,
        int code) override
    {
        ZevrinDevice::LumivarDeviceController::didMeasure(command, measurements, code);
        if (code == 0)
            announceMeasurements(measurements);
        else
            forEachListener([&](ZevrinDevice::IDeviceControllerListener* l) { l->didFail(this, code); });
    }
};

class Listener : public ZevrinDevice::IDeviceControllerListener {
public:
    // One entry per report, so the test recognises a new reading by the growth of the outer
    // vector.
    std::vector<std::vector<ZevrinDevice::Measurement>> measurements;
    std::vector<int> failures;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        measurements.push_back(received);
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int code) override { failures.push_back(code); }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
};

// The program writes the scene as the user the daemon runs as; a child of the test does here.
bool writeSceneAsDaemonUser(const std::string& runtime, const std::function<bool()>& write)
{
    // The switch of user happens in a child because the test process could not take it back.
    // Whatever write() changes in memory is lost with the child; only the files and the exit
    // status come back.
    const pid_t writer = fork();
    if (writer == 0) {
        struct stat folder {};
        // The owner of the runtime folder is taken as the daemon's user. The group is changed
        // first, since after setuid() the process would lack the right to do so. Without root no
        // switch is tried.
        if (geteuid() == 0 && stat(runtime.c_str(), &folder) == 0
            && (setgid(folder.st_gid) != 0 || setuid(folder.st_uid) != 0))
            _exit(2);
        // _exit() skips the exit handlers and buffered output that the child inherited from the
        // test process.
        _exit(write() ? 0 : 1);
    }
    int status = -1;
    waitpid(writer, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(LumivarControllerThroughDaemon, MeasuresTwentyDisplayPatchesAsTheDisplayModelDoes)
{
    ensureControllerTestApplication();
    daemontest::DaemonProcess daemon;
    // Set before the descriptor and the scene are written, so that this process works in the
    // daemon's runtime folder.
    setenv("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str(), 1);
    setenv("VELQUOR_SIMULATION", "1", 1);
    // Plugged in before the daemon runs: the folder this process makes first stays open to the
    // daemon's user.
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = 0x3001;
    std::strcpy(d.name, "Lumivar");
    std::strcpy(d.path, "100-9");
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "pod-1"));
    ASSERT_TRUE(writeSceneAsDaemonUser(daemon.runtimeFolder(), [] {
        std::string why;
        return Instruments::ensureDefaultScene(why);
    }));
    ASSERT_TRUE(daemon.startServer({ "VELQUOR_SIMULATION=1" }));
    // The port is known only once the server has started, and it has to be in the environment
    // before the center is reset and created again below.
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVTestResetDistributedCenter();
    ZevrinDevice::DeviceCenter::defaultCenter();
    // Controllers live for the run.
    static auto* controller = new MeasuringLumivarController;
    ZevrinDevice::DeviceController::registerController(controller);
    Listener listener;
    controller->addListener(&listener);
    // Each round runs the device center's loop and Qt's events once before testing the condition,
    // so replies can arrive while the test waits on this same thread.
    auto pumpUntil = [&](const std::function<bool()>& done, int milliseconds) {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
                QCoreApplication::processEvents();
                return done();
            },
            milliseconds);
    };
    ASSERT_TRUE(pumpUntil([&] { return controller->isAttached(); }, 40000)) << daemon.log();

    std::string why;
    Instruments::Scene scene;
    ASSERT_TRUE(Instruments::readSceneFile(daemon.runtimeFolder() + "/Velquor/VirtualScene", scene, why)) << why;
    Instruments::DisplayColorimeter model;
    for (int i = 0; i < 20; ++i) {
        // Five levels of the first channel by four of the second make all twenty patches
        // different, while the third jumps about in tenths. Patch 7 is 2/4, 1/3 and 5/10 (49 % 11
        // = 5); patch 19 is 1, 1 and 1/10.
        scene.displayForUpdate(0).shown = { (i % 5) / 4.0, ((i / 5) % 4) / 3.0, (i * 7 % 11) / 10.0 };
        ASSERT_TRUE(writeSceneAsDaemonUser(
            daemon.runtimeFolder(), [&] { return Instruments::writeSceneFile(Instruments::sceneFilePath(), scene); }));
        // Readings of earlier patches stay in the listener, so the wait is for one more than there
        // are now: at patch 3 it goes from three to four.
        const size_t before = listener.measurements.size();
        controller->measure();
        ASSERT_TRUE(pumpUntil(
            [&] { return listener.measurements.size() > before || !listener.failures.empty(); }, 20000))
            << "patch " << i << "\n"
            << daemon.log();
        // The message is evaluated only when the assertion fails, so front() is not called on an
        // empty vector.
        ASSERT_TRUE(listener.failures.empty()) << "patch " << i << ": code " << listener.failures.front();
        ASSERT_EQ(listener.measurements.back().size(), 1u);
        const std::vector<double> XYZ = listener.measurements.back().front().representationForColorspace("XYZ").values();
        ASSERT_EQ(XYZ.size(), 3u) << "patch " << i;
        Instruments::Vec3 expected {};
        // Computed from the same scene object that was just written to the file, so both sides
        // refer to the same patch.
        ASSERT_TRUE(model.measureShown(*scene.display(0), expected, why)) << why;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(XYZ[c], expected[c], 0.1) << "patch " << i << " channel " << c;
    }

    // The controller is static and outlives this function, while the listener is on its stack, so
    // it has to be taken off here.
    controller->removeListener(&listener);
    ZVTestResetDistributedCenter();
    // Puts back the hub transport and clears the port, so that later tests in this program do not
    // look for this daemon.
    ZVTestSelectTransport(kZVTestTransportHub);
    unsetenv("ZV_DEVICE_TEST_PORT");
    ZVHardwareDescriptorRemove("pod-1");
}
