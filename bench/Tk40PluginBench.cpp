// 200 software "Measure" commands from a framework client through the real zvdd-server to the tk40
// plug-in on the driver's simulated TK40, beside the driver's own figure for the same exchanges
// (the calls the plug-in makes for one measurement, in-process on the same simulated instrument).
// Every exchange is paced by the instrument protocol, so the plug-in's budget is the driver's
// figure times 1.10; both figures and their ratio are printed in the same run.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "DaemonProcess.h"
#include "FrameworkTestSupport.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVTesting.h"
#include "skarnell/SK_API.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMeasurements = 200;
constexpr double kBudget = 1.10;
// The daemon drops a client's 52nd command within one second: commands go at most 40 a second.
constexpr std::chrono::milliseconds kCommandPacing(25);

double s_driverSeconds = 0;

ZVHardwareDescriptor tk40Descriptor(const char* path)
{
    ZVHardwareDescriptor d {};
    d.vendor = 0x0FA7;
    d.product = 0x6001;
    std::strcpy(d.deviceClass, "USB");
    std::strcpy(d.name, "TK40");
    std::snprintf(d.serial, sizeof d.serial, "SIM-TK40-%s", path);
    std::snprintf(d.path, sizeof d.path, "%s", path);
    return d;
}

struct Completion {
    std::mutex mutex;
    std::condition_variable changed;
    int complete = 0;
    static void onMessage(SK_DeviceMessage message, const char*, uint32_t, void* context)
    {
        auto* self = static_cast<Completion*>(context);
        if (message != eMeasurementComplete)
            return;
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->complete;
        self->changed.notify_all();
    }
};

// The driver alone: aperture, trigger, the completion message, the matched colours (count, then
// records) and the Lab read-out, as the plug-in calls them for one software measurement.
void BM_DriverMeasureExchanges(benchmark::State& state)
{
    char folder[] = "/tmp/tk40-bench-XXXXXX";
    const char* runtime = mkdtemp(folder);
    if (!runtime) {
        state.SkipWithError("no runtime folder");
        return;
    }
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    setenv("VELQUOR_SIMULATION", "1", 1);
    const ZVHardwareDescriptor d = tk40Descriptor("200-1");
    SK_deviceHandleType handle = 0;
    if (!ZVHardwareDescriptorWrite(&d, "tk40-bench") || SK_GetDeviceCount() < 1
        || SK_OpenDevice(0, &handle) != SK_SUCCESS) {
        state.SkipWithError("the simulated TK40 did not open");
        return;
    }
    Completion completion;
    SK_EnableDeviceInterrupt(handle, true);
    SK_AddDeviceMessageHandler(&Completion::onMessage, &completion);
    double seconds = 0;
    int failures = 0;
    for (auto _ : state) {
        seconds = 0;
        auto next = Clock::now();
        for (int i = 0; i < kMeasurements; ++i) {
            // Spaced as the client's commands are, so that the pacing meets both runs alike.
            std::this_thread::sleep_until(next);
            next = Clock::now() + kCommandPacing;
            const auto start = Clock::now();
            int aperture = 0;
            SK_GetAperture(handle, &aperture);
            int target = 0;
            {
                std::lock_guard<std::mutex> lock(completion.mutex);
                target = completion.complete + 1;
            }
            if (SK_TriggerMeasurement(handle, static_cast<SK_ApertureType>(aperture)) != SK_SUCCESS) {
                ++failures;
                continue;
            }
            {
                std::unique_lock<std::mutex> lock(completion.mutex);
                completion.changed.wait_for(
                    lock, std::chrono::seconds(10), [&] { return completion.complete >= target; });
            }
            // The Lab read-out comes with the first matched colour; without one there is none.
            unsigned int count = 0;
            SK_GetMultiColorData(handle, &count, nullptr);
            if (count) {
                std::vector<sMultiColorData> entries(count);
                unsigned int capacity = count;
                SK_GetMultiColorData(handle, &capacity, entries.data());
                float labA[3] = {};
                float labD65[3] = {};
                SK_ApertureType used = eApertureSmall;
                if (capacity && SK_GetLab(handle, labA, labD65, &used) != SK_SUCCESS)
                    ++failures;
            }
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
    }
    SK_RemoveDeviceMessageHandler(&Completion::onMessage);
    SK_EnableDeviceInterrupt(handle, false);
    SK_CloseDevice(handle);
    ZVHardwareDescriptorRemove("tk40-bench");
    s_driverSeconds = seconds;
    state.counters["failures"] = failures;
    std::printf("tk40: the driver alone, %d measurements' exchanges in %.3f s (%.2f ms each)\n", kMeasurements,
        seconds, 1000.0 * seconds / kMeasurements);
    // The folder is mkdtemp's, its name of safe characters only.
    const std::string remove = std::string("/bin/rm -rf ") + runtime;
    if (std::system(remove.c_str()) != 0)
        std::printf("tk40: %s stays\n", runtime);
}
BENCHMARK(BM_DriverMeasureExchanges)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same measurements as "Measure" commands of a client through the daemon and the plug-in.
void BM_PluginMeasureThroughDaemon(benchmark::State& state)
{
    daemontest::DaemonProcess daemon;
    if (!daemon.startServer({ "VELQUOR_SIMULATION=1" })) {
        state.SkipWithError("zvdd-server did not start");
        return;
    }
    setenv("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str(), 1);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    daemontest::waitUntil(
        [&] { return access((daemon.runtimeFolder() + "/Velquor/Hardware").c_str(), F_OK) == 0; }, 20000);
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVTestResetDistributedCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    struct Heard {
        std::vector<Owned<ZVDeviceCommandResponseRef>> responses;
        static void onResponse(void* self, ZVDeviceCommandResponseRef response)
        {
            ZVRetain(response);
            static_cast<Heard*>(self)->responses.emplace_back(response);
        }
    } heard;
    ZVDeviceCenterRegisterCommandResponseObserver(center, &heard, nullptr, &Heard::onResponse, true);
    // Woken by the center's own descriptor, so that a response is seen when it comes (a fixed
    // poll interval would add its half to every trip).
    const int wake = ZVDeviceCenterGetWakeUpFileDescriptor(center);
    auto pump = [&](const std::function<bool()>& done, int milliseconds) {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (true) {
            ZVDeviceCenterRunLoopOnce(center);
            if (done())
                return true;
            if (Clock::now() > end)
                return false;
            pollfd descriptor { wake, POLLIN, 0 };
            poll(&descriptor, wake >= 0 ? 1 : 0, 5);
        }
    };
    const char* path = "200-1";
    auto record = [&] { return ZVDeviceCenterGetDeviceByPath(center, str(path).get()); };
    auto attribute = [&](const char* key) {
        ZVDeviceRef device = record();
        const char* t = device ? ZVStringGetCString(ZVDeviceGetAttributeForKeyAsString(device, str(key).get())) : nullptr;
        return std::string(t ? t : "");
    };
    const ZVHardwareDescriptor d = tk40Descriptor(path);
    bool ready = ZVHardwareDescriptorWrite(&d, "tk40-bench") && pump([&] { return record() != nullptr; }, 30000);
    if (ready) {
        auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
        ZVDeviceSendCommand(record(), unproxy.get());
        ready = pump([&] { return attribute("ModelName") == "TK40"; }, 40000);
    }
    if (!ready) {
        state.SkipWithError("the tk40 plug-in did not connect");
        ZVDeviceCenterUnregisterObserver(center, &heard);
        return;
    }
    auto measure = [&](double& tripSeconds) {
        auto command = own(ZVDeviceCommandCreate(str("Measure").get()));
        heard.responses.clear();
        const auto start = Clock::now();
        const std::string ticket = text(ZVReceiptGetTicket(ZVDeviceSendCommand(record(), command.get())));
        int code = 9999;
        pump(
            [&] {
                for (const auto& r : heard.responses) {
                    Owned<ZVDeviceCommandRef> c = own(ZVDeviceCommandResponseCopyCommand(r.get()));
                    if (text(ZVReceiptGetTicket(ZVDeviceCommandGetReceipt(c.get()))) == ticket
                        && text(ZVDeviceCommandGetCommandName(c.get())) == "Measure") {
                        code = ZVDeviceCommandResponseGetCode(r.get());
                        return true;
                    }
                }
                return false;
            },
            20000);
        tripSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        return code;
    };
    // One measurement first, so that no start-up is counted.
    double warm = 0;
    measure(warm);
    double seconds = 0;
    int failures = 0;
    for (auto _ : state) {
        seconds = 0;
        auto next = Clock::now();
        for (int i = 0; i < kMeasurements; ++i) {
            while (Clock::now() < next)
                ZVDeviceCenterRunLoopOnce(center);
            next = Clock::now() + kCommandPacing;
            double trip = 0;
            if (measure(trip) != 0)
                ++failures;
            seconds += trip;
        }
        state.SetIterationTime(seconds);
    }
    ZVDeviceCenterUnregisterObserver(center, &heard);
    ZVTestResetDistributedCenter();
    ZVTestSelectTransport(kZVTestTransportHub);
    ZVHardwareDescriptorRemove("tk40-bench");
    const double budget = s_driverSeconds * kBudget;
    const double ratio = s_driverSeconds > 0 ? seconds / s_driverSeconds : 0;
    state.counters["failures"] = failures;
    state.counters["ratio_to_driver"] = ratio;
    std::printf("tk40: %d \"Measure\" through zvdd-server and the plug-in in %.3f s (%.2f ms each), %d failed\n",
        kMeasurements, seconds, 1000.0 * seconds / kMeasurements, failures);
    std::printf("tk40: %.3f x the driver's %.3f s for the same exchanges (budget %.2f x = %.3f s): %s\n", ratio,
        s_driverSeconds, kBudget, budget, seconds <= budget && failures == 0 ? "within" : "OVER");
}
BENCHMARK(BM_PluginMeasureThroughDaemon)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
