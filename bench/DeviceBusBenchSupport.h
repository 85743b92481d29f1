// What the device bus benchmarks share: one "Measure" round trip pumped to its answer, and the
// program's client with one simulated "Spectrel" plugged in on the in-process hub or over TCP.
#ifndef VELQUOR_DEVICEBUSBENCHSUPPORT_H
#define VELQUOR_DEVICEBUSBENCHSUPPORT_H

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "DeviceRelay.h"
#include "TestInstrument.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace devicebench {

using Clock = std::chrono::steady_clock;

struct Waiter {
    int responses = 0;
    static void on(void* self, ZVDeviceCommandResponseRef) { ++static_cast<Waiter*>(self)->responses; }
};

// One "Measure" to the instrument, pumping until its response has arrived.
inline void roundTrip(ZVDeviceCenterRef center, ZVDeviceRef device, Waiter& waiter, bool wait)
{
    const int before = waiter.responses;
    ZVDeviceCommandRef measure = ZVDeviceCommandCreate(kZVDeviceCommandMeasure);
    ZVDeviceSendCommand(device, measure);
    ZVRelease(measure);
    const int fd = ZVDeviceCenterGetWakeUpFileDescriptor(center);
    while (waiter.responses == before) {
        ZVDeviceCenterRunLoopOnce(center);
        if (wait && waiter.responses == before) {
            pollfd p { fd, POLLIN, 0 };
            poll(&p, 1, 100);
        }
    }
}

// The program's client with one simulated "Spectrel" plugged in, on the selected bus.
class Bench {
public:
    explicit Bench(DeviceRelay* relay)
    {
        if (relay) {
            setenv("ZV_DEVICE_TEST_PORT", std::to_string(relay->port()).c_str(), 1);
            ZVTestSelectTransport(kZVTestTransportTCP);
            relay->waitForClients(1, 5000);
        } else {
            ZVTestSelectTransport(kZVTestTransportHub);
        }
        center = ZVDeviceCenterGetDistributedCenter();
        ZVDeviceCenterRegisterCommandResponseObserver(center, &waiter, kZVDeviceIdentifierSpectrel, &Waiter::on, true);
        instrument = std::make_unique<TestInstrument>("Spectrel", "usb-1-2");
        if (relay)
            relay->waitForClients(2, 5000);
        instrument->plug();
        ZVStringRef path = ZVStringCreateWithCString("usb-1-2");
        for (int i = 0; i < 500 && !device; ++i) {
            ZVDeviceCenterRunLoopOnce(center);
            device = ZVDeviceCenterGetDeviceByPath(center, path);
            if (!device)
                usleep(1000);
        }
        ZVRelease(path);
    }
    ~Bench()
    {
        instrument.reset();
        ZVTestResetDistributedCenter();
        ZVTestSelectTransport(kZVTestTransportNone);
    }

    ZVDeviceCenterRef center = nullptr;
    ZVDeviceRef device = nullptr;
    Waiter waiter;
    std::unique_ptr<TestInstrument> instrument;
};

} // namespace devicebench

#endif
