// The controller registry and the measuring-time estimate that asks it.
#include "InstrumentControllerTestSupport.h"

#include <atomic>
#include <thread>

#include "DeviceSettings.h"
#include "LogFileWatch.h"
#include "MeasuringTimeEstimate.h"
#include "Utilities.h"

namespace {

using namespace ControllerTesting;
using ZevrinDevice::DeviceController;

// Before any other controller of the process exists: the first request of a name makes it.
TEST(ControllerRegistryTest, TwoThreadsAskingForANewNameGetOneController)
{
    application();
    std::atomic<bool> go { false };
    DeviceController* seen[2] = { nullptr, nullptr };
    std::thread first([&] {
        while (!go) { }
        seen[0] = DeviceController::controllerForDevice("Sheetra");
    });
    std::thread second([&] {
        while (!go) { }
        seen[1] = DeviceController::controllerForDevice("Sheetra");
    });
    go = true;
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_NE(dynamic_cast<ZevrinDevice::SheetraDeviceController*>(seen[0]), nullptr);
}

TEST(ControllerRegistryTest, HandledNamesAndTheirControllers)
{
    application();
    const struct {
        const char* name;
        bool handled;
        bool logged;
    } cases[] = { { "lm3", true, false }, { "Spectrel", true, false }, { "Railvo", true, false },
        { "Sheetra", true, false }, { "Pocketa", false, false }, { "Lumivar", false, true },
        { "spectrel", false, true }, { "", false, true } };
    for (const auto& c : cases) {
        for (int request = 0; request < 2; ++request) {
            LogFileWatch log;
            DeviceController* controller = DeviceController::controllerForDevice(c.name);
            EXPECT_EQ(controller != nullptr, c.handled) << c.name;
            EXPECT_EQ(log.errors(),
                c.logged ? QStringList({ QStringLiteral("Unhandled device: %1").arg(QString::fromUtf8(c.name)) })
                         : QStringList())
                << c.name << " request " << request;
            if (c.logged) {
                EXPECT_TRUE(log.contains(QStringLiteral("DeviceControllerRegistry.cpp:"))) << c.name;
            }
            if (controller) {
                EXPECT_EQ(controller->deviceName(), c.name);
                EXPECT_EQ(DeviceController::controllerForDevice(c.name), controller) << "one controller per name";
            }
        }
    }
    EXPECT_NE(dynamic_cast<ZevrinDevice::LM3DeviceController*>(DeviceController::controllerForDevice("lm3")), nullptr);
    EXPECT_NE(
        dynamic_cast<ZevrinDevice::SpectrelGen2DeviceController*>(DeviceController::controllerForDevice("Spectrel")),
        nullptr);
    EXPECT_NE(
        dynamic_cast<ZevrinDevice::RailvoDeviceController*>(DeviceController::controllerForDevice("Railvo")), nullptr);
    EXPECT_EQ(DeviceController::createController("Lumivar"), nullptr) << "the placeholder is never made";
}

class RegisteredControllerTest : public ControllerTest { };

// Registered once with the device center: every notification reaches the controller once.
TEST_F(RegisteredControllerTest, ARegisteredControllerHearsEachNotificationOnce)
{
    DeviceController* controller = DeviceController::controllerForDevice("Railvo");
    DeviceController::registerController(controller);
    PlainListener listener;
    listen(*controller, listener);
    listener.clear();
    SimulatedInstrument& sim = instrument("Railvo", "/sim/registered");
    sim.plug();
    pump();
    EXPECT_EQ(listener.steps, std::vector<int>({ 1 }));
    listener.clear();
    controller->calibrate();
    pump();
    EXPECT_EQ(std::count(listener.calls.begin(), listener.calls.end(), "calibrationDidFinish:1:0"), 1);
}

class MeasuringTimeTest : public ControllerTest {
protected:
    void TearDown() override
    {
        Utilities::setSpectrelStateSource(nullptr);
        ControllerTest::TearDown();
    }
};

TEST_F(MeasuringTimeTest, TheSpectrophotometersControllerDecidesThePatchTime)
{
    DeviceSettings::instance()->setDefaultDisplayDeviceName(DeviceSettings::spectrelFamilyName);
    EXPECT_EQ(Utilities::estimateDisplayMeasuringTime(10), 23000) << "nothing installed: no controller to ask";
    ZevrinDevice::installMeasuringTimeEstimate();
    EXPECT_EQ(Utilities::estimateDisplayMeasuringTime(10), 23000) << "no instrument attached";

    SimulatedInstrument& sim = instrument("Spectrel", "/sim/estimate");
    sim.plug();
    pump();
    const struct {
        const char* revision;
        const char* adaptive; // null: absent
        double perPatch;
    } cases[] = { { "E", "true", 3250 }, { "E", "false", 2300 }, { "E", nullptr, 2300 }, { "D", "true", 2300 } };
    for (const auto& c : cases) {
        sim.setAttribute("HardwareRevision", SimValue::ofText(c.revision));
        if (c.adaptive)
            sim.setAttribute("AdaptiveMeasurements", SimValue::ofText(c.adaptive));
        else
            sim.removeAttribute("AdaptiveMeasurements");
        pump();
        EXPECT_EQ(Utilities::estimateDisplayMeasuringTime(10), 10 * c.perPatch)
            << c.revision << " " << (c.adaptive ? c.adaptive : "absent");
    }
    DeviceSettings::instance()->setDefaultDisplayDeviceName(DeviceSettings::lumivarName);
    EXPECT_EQ(Utilities::estimateDisplayMeasuringTime(10), 9000);
}

} // namespace
