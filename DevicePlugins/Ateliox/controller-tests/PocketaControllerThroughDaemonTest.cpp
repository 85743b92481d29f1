// The program's own entry-level controller against the Pocketa build in a plug-in process of the
// real daemon: a calibration on the white tile, then one chart patch of the scene measured.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <functional>

#include "ControllerTestApplication.h"
#include "DaemonProcess.h"
#include "DeviceCenter.h"
#include "DeviceErrorMessage.h"
#include "IDeviceControllerListener.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"
#include "PocketaDeviceController.h"
#include "SimulatedSDKControl.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

constexpr const char* kPath = "100-21";

class Listener : public ZevrinDevice::PocketaDeviceControllerListener {
public:
    std::vector<std::string> calls;
    std::vector<std::vector<ZevrinDevice::Measurement>> measurements;
    void stepDidChange(ZevrinDevice::DeviceController*, int step) override
    {
        calls.push_back("step:" + std::to_string(step));
    }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        measurements.push_back(received);
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { calls.push_back("calibrationDidBegin"); }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int flag, int code) override
    {
        calls.push_back("calibrationDidFinish:" + std::to_string(flag) + ":" + std::to_string(code));
    }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string& mode) override
    {
        calls.push_back("modeDidChange:" + mode);
    }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int status) override
    {
        calls.push_back("calibrationStatusDidChange:" + std::to_string(status));
    }
    void didFail(ZevrinDevice::DeviceController*, int code) override { calls.push_back("didFail:" + std::to_string(code)); }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void measurementDidBegin(ZevrinDevice::DeviceController*, bool byHardware) override
    {
        calls.push_back(std::string("measurementDidBegin:") + (byHardware ? "1" : "0"));
    }
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

constexpr const char* kPrinterProfile = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";

// A CMYK chart of five patches in one row, the printer profile of the build (by default the build's
// own; the plug-in's user may need it placed elsewhere).
Instruments::Scene chartScene(const std::string& profile = kPrinterProfile)
{
    std::string why;
    Instruments::Scene scene = Instruments::defaultScene(Instruments::sceneFolder());
    scene.printerProfiles["CMYK"] = profile;
    Instruments::SceneChart chart;
    chart.name = "chart";
    chart.colorSpace = "CMYK";
    for (int column = 0; column < 5; ++column)
        chart.patches.push_back({ 1, 0, column, { column * 25.0, 0, 0, 0 } });
    scene.placeChart(chart);
    return scene;
}

// Controllers live for the run: one for every test of the program.
ZevrinDevice::PocketaDeviceController& pocketaController()
{
    static auto* controller = new ZevrinDevice::PocketaDeviceController;
    return *controller;
}

} // namespace

TEST(PocketaControllerThroughDaemon, CalibratesOnTheWhiteTileAndMeasuresAChartPatch)
{
    ensureControllerTestApplication();
    daemontest::DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer({ "VELQUOR_SIMULATION=1" }));
    ASSERT_TRUE(daemontest::waitUntil(
        [&] { return access((daemon.runtimeFolder() + "/Velquor/Hardware").c_str(), F_OK) == 0; }));
    setenv("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str(), 1);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    setenv("VELQUOR_SIMULATION", "1", 1);
    // Placed before the writer becomes the daemon's user, who may not reach the build.
    const std::string profile = daemon.reachable(kPrinterProfile);
    const pid_t writer = fork();
    if (writer == 0) {
        struct stat folder {};
        if (geteuid() == 0 && stat(daemon.runtimeFolder().c_str(), &folder) == 0
            && (setgid(folder.st_gid) != 0 || setuid(folder.st_uid) != 0))
            _exit(2);
        _exit(Instruments::writeSceneFile(Instruments::sceneFilePath(), chartScene(profile)) ? 0 : 1);
    }
    int status = -1;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(Instruments::writeSimulatedSDKScript("Pocketa", "position=WhiteTile\npatch=1,0,2\n"));
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVTestResetDistributedCenter();
    ZevrinDevice::DeviceCenter::defaultCenter();
    ZevrinDevice::PocketaDeviceController* controller = &pocketaController();
    Listener listener;
    controller->addListener(&listener);
    auto pump = [] {
        ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
        QCoreApplication::processEvents();
    };
    auto pumpUntil = [&](const std::function<bool()>& done, int milliseconds) {
        return daemontest::waitUntil(
            [&] {
                pump();
                return done();
            },
            milliseconds);
    };
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = 0x3021;
    std::strcpy(d.name, "Pocketa");
    std::strcpy(d.path, kPath);
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "studio-1"));
    ASSERT_TRUE(pumpUntil([&] { return controller->isAttached(); }, 40000)) << daemon.log();

    controller->sendCommand(ZevrinDevice::Command::withName("Calibrate"));
    ASSERT_TRUE(pumpUntil([&] { return listener.has("calibrationDidFinish:0:0"); }, 40000)) << daemon.log();
    EXPECT_TRUE(pumpUntil([&] { return controller->calibrationStatus() == 1; }, 10000));

    // The head goes onto the chart: the record offers the reflective modes there.
    ASSERT_TRUE(Instruments::writeSimulatedSDKScript("Pocketa", "position=Substrate\npatch=1,0,2\n"));
    ASSERT_TRUE(pumpUntil([&] { return listener.has("modeDidChange:SingleReflectance"); }, 20000));
    // A measuring step of the sequence, as the chart measurement page sets.
    controller->setCurrentStep(3, false);
    controller->sendCommand(ZevrinDevice::Command::withName("Measure"));
    ASSERT_TRUE(pumpUntil([&] { return !listener.measurements.empty(); }, 20000)) << daemon.log();
    ASSERT_EQ(listener.measurements.front().size(), 1u);
    EXPECT_TRUE(listener.has("calibrationStatusDidChange:1"));
    // The patch under the head as the landed simulated instruments read it through the printer model.
    const ZevrinDevice::Measurement& measured = listener.measurements.front().front();
    EXPECT_EQ(measured.mode(), "Reflective");
    const std::vector<double> lab = measured.representationForColorspace("Lab").values();
    ASSERT_EQ(lab.size(), 3u);
    const Instruments::Scene scene = chartScene();
    Instruments::VirtualPrinter printer;
    Instruments::PatchReading reading;
    std::string why;
    ASSERT_TRUE(printer.measure(scene, *scene.chart(), scene.chart()->patches[2], Instruments::Illumination::M0,
        reading, why))
        << why;
    EXPECT_LT(Instruments::deltaE2000({ lab[0], lab[1], lab[2] }, reading.lab), 0.5);

    controller->removeListener(&listener);
    ZVTestResetDistributedCenter();
    ZVTestSelectTransport(kZVTestTransportHub);
    unsetenv("ZV_DEVICE_TEST_PORT");
    ZVHardwareDescriptorRemove("studio-1");
}

// The Pocketa build ends itself when the instrument on the bus is another one; the daemon records the
// launch error and the program's controller reports it when a page starts the sequence, with the text
// the device panel shows.
TEST(PocketaControllerThroughDaemon, AFailedLaunchReachesThePageAsTheHardwareNotFoundError)
{
    ensureControllerTestApplication();
    daemontest::DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer({ "VELQUOR_SIMULATION=1" }));
    setenv("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str(), 1);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    setenv("VELQUOR_SIMULATION", "1", 1);
    // "100-2" is the start of the path "100-21" but names another port.
    ASSERT_TRUE(Instruments::writeSimulatedSDKScript("Pocketa", "identifier=100-2\n"));
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVTestResetDistributedCenter();
    ZevrinDevice::DeviceCenter::defaultCenter();
    ZevrinDevice::PocketaDeviceController& controller = pocketaController();
    Listener listener;
    controller.addListener(&listener);
    auto pumpUntil = [&](const std::function<bool()>& done, int milliseconds) {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
                QCoreApplication::processEvents();
                return done();
            },
            milliseconds);
    };
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = 0x3021;
    std::strcpy(d.name, "Pocketa");
    std::strcpy(d.path, kPath);
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "studio-1"));
    ASSERT_TRUE(pumpUntil([&] { return controller.lastLaunchErrorCode() == -1020; }, 40000)) << daemon.log();
    EXPECT_FALSE(listener.has("didFail:-1020")) << "reported on connection";
    // The chart page starts the sequence.
    controller.clearCalibration(false);
    EXPECT_TRUE(listener.has("didFail:-1020"));
    EXPECT_EQ(deviceErrorMessage(-1020).toStdString(),
        "Device is not available. Failure to find hardware in device instance");

    controller.removeListener(&listener);
    ZVTestResetDistributedCenter();
    ZVTestSelectTransport(kZVTestTransportHub);
    unsetenv("ZV_DEVICE_TEST_PORT");
    ZVHardwareDescriptorRemove("studio-1");
    Instruments::writeSimulatedSDKScript("Pocketa", "");
}
