/*
 * Checks that a device response posted on a worker thread reaches an observer registered with the
 * distributed center while a Qt event loop runs on the test's own thread. The pump is made before
 * the observer is registered and the worker starts. The callback counts the response and quits the
 * loop; the test then joins the worker and reads the count. The center is reset before and after,
 * because it is shared by the process.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

#include "DeviceEventPump.h"
#include "ShellTestSupport.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

struct Observer {
    QEventLoop* loop = nullptr;
    std::atomic<int> responses { 0 };
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        auto* o = static_cast<Observer*>(self);
        // A response with another code still ends the loop but is not counted, so a wrong code
        // shows as a count of 0 and not as a timeout.
        if (ZVDeviceCommandResponseGetCode(response) == 5)
            ++o->responses;
        o->loop->quit();
    }
};

class DeviceEventPumpTest : public ShellTesting::ShellTest { };

} // namespace

TEST_F(DeviceEventPumpTest, AResponseFromAWorkerThreadReachesItsObserverWhileTheLoopRuns)
{
    ZVTestResetDistributedCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    DeviceEventPump pump;
    ASSERT_TRUE(pump.isActive());

    QEventLoop loop;
    Observer observer;
    observer.loop = &loop;
    ZVStringRef name = ZVConstStringCreateWithCString("Spectrel");
    ASSERT_TRUE(ZVDeviceCenterRegisterCommandResponseObserver(center, &observer, name, &Observer::onResponse, true));

    std::thread worker([&] {
        ZVDeviceCommandRef command = ZVDeviceCommandCreate(kZVDeviceCommandMeasure);
        ZVDeviceCommandSetDeviceName(command, name);
        ZVDeviceCommandResponseRef response = ZVDeviceCommandResponseCreate(command);
        ZVDeviceCommandResponseSetCode(response, 5);
        ZVDeviceCommandResponsePost(response);
        ZVRelease(response);
        ZVRelease(command);
    });
    // Only a guard against a hang: the pump, not this timer, must end the loop.
    bool timedOut = false;
    QTimer::singleShot(10000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    worker.join();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(observer.responses.load(), 1);
    ZVDeviceCenterUnregisterObserver(center, &observer);
    ZVTestResetDistributedCenter();
}
