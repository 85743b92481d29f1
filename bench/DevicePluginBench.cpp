// "Measure" round trips from a framework client through the real zvdd-server to a plug-in
// process: the lm2 bundle on a simulated pod (the plug-in base and the pods' driver) and the
// simulated instruments' bundle (no plug-in base), beside a bare loopback ping-pong, with the
// ratios printed. The difference of the two daemon runs is what the plug-in base costs.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "DaemonProcess.h"
#include "Instruments/VirtualScene.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

using Clock = std::chrono::steady_clock;

double medianMicroseconds(std::vector<double>& samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

double s_pingPong = 0;
double s_simulated = 0;
// The daemon drops a client's 52nd command within one second: trips are paced at 40 a second.
constexpr std::chrono::milliseconds kTripPacing(25);

void BM_BareLoopbackPingPong(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int server = accept(listener, nullptr, nullptr);
    const int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto exchange = [size](int fd, bool first) {
        std::vector<char> buffer(size, 'x');
        auto readAll = [&] {
            for (size_t got = 0; got < size;) {
                const ssize_t n = recv(fd, buffer.data() + got, size - got, 0);
                if (n <= 0)
                    return false;
                got += size_t(n);
            }
            return true;
        };
        if (first)
            return send(fd, buffer.data(), size, 0) == ssize_t(size) && readAll();
        return readAll() && send(fd, buffer.data(), size, 0) == ssize_t(size);
    };
    std::thread echo([&] {
        while (exchange(server, false)) { }
    });
    std::vector<double> samples;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const auto start = Clock::now();
            exchange(client, true);
            samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    state.counters["median_us"] = s_pingPong = medianMicroseconds(samples);
    shutdown(client, SHUT_RDWR);
    echo.join();
    close(client);
    close(server);
    close(listener);
}
BENCHMARK(BM_BareLoopbackPingPong)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

struct Seen {
    ZVDeviceRef device = nullptr;
    int responses = 0;
    int failures = 0;
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind)
    {
        auto* me = static_cast<Seen*>(self);
        ZVRetain(device);
        ZVRelease(me->device);
        me->device = device;
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        auto* me = static_cast<Seen*>(self);
        ++me->responses;
        me->failures += ZVDeviceCommandResponseGetCode(response) != 0 ? 1 : 0;
    }
};

// The scene the simulated pods look at, written as the daemon's user.
bool writeScene(const daemontest::DaemonProcess& daemon)
{
    const pid_t writer = fork();
    if (writer == 0) {
        struct stat folder {};
        if (geteuid() == 0 && stat(daemon.runtimeFolder().c_str(), &folder) == 0
            && (setgid(folder.st_gid) != 0 || setuid(folder.st_uid) != 0))
            _exit(2);
        std::string why;
        _exit(Instruments::ensureDefaultScene(why) ? 0 : 1);
    }
    int status = -1;
    waitpid(writer, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// 1,000 paced "Measure" trips to the device of that descriptor; the median in microseconds, or 0.
double measureTrips(benchmark::State& state, const ZVHardwareDescriptor& d, const char* name, bool scene)
{
    daemontest::DaemonProcess daemon;
    if (!daemon.startServer({ "VELQUOR_SIMULATION=1", "VELQUOR_PACING=0", "ZV_LOG_LEVEL=2" })) {
        state.SkipWithError("the device daemon did not start");
        return 0;
    }
    setenv("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str(), 1);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    setenv("VELQUOR_SIMULATION", "1", 1);
    if (scene && !writeScene(daemon)) {
        state.SkipWithError("the virtual scene could not be written");
        return 0;
    }
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVTestResetDistributedCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    Seen seen;
    ZVStringRef filter = ZVStringCreateWithCString(name);
    ZVDeviceCenterRegisterDeviceObserver(center, &seen, filter, &Seen::onDevice);
    ZVDeviceCenterRegisterCommandResponseObserver(center, &seen, filter, &Seen::onResponse, true);
    ZVRelease(filter);
    auto pumpUntil = [&](const std::function<bool()>& done, int milliseconds) {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(center);
                return done();
            },
            milliseconds);
    };
    auto measure = [&](int milliseconds) {
        const int before = seen.responses;
        ZVDeviceSendMeasureCommand(seen.device); // the receipt is borrowed
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        const int fd = ZVDeviceCenterGetWakeUpFileDescriptor(center);
        while (seen.responses == before && Clock::now() < end) {
            ZVDeviceCenterRunLoopOnce(center);
            if (seen.responses == before) {
                pollfd p { fd, POLLIN, 0 };
                poll(&p, 1, 100);
            }
        }
        return seen.responses > before;
    };
    const bool ready = ZVHardwareDescriptorWrite(&d, "bench-1") && pumpUntil([&] { return seen.device; }, 15000)
        && measure(40000) && seen.failures == 0;
    std::vector<double> samples;
    if (ready) {
        for (auto _ : state) {
            for (int i = 0; i < 1000; ++i) {
                const auto start = Clock::now();
                if (!measure(5000))
                    break;
                samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                std::this_thread::sleep_until(start + kTripPacing);
            }
        }
    }
    ZVDeviceCenterUnregisterObserver(center, &seen);
    ZVRelease(seen.device);
    ZVTestResetDistributedCenter();
    ZVTestSelectTransport(kZVTestTransportNone);
    unsetenv("ZV_DEVICE_TEST_PORT");
    if (samples.size() != 1000 || seen.failures != 0) {
        state.SkipWithError(ready ? "a round trip went unanswered or failed" : "the device did not measure");
        return 0;
    }
    return medianMicroseconds(samples);
}

void BM_DaemonToSimulatedInstruments(benchmark::State& state)
{
    const ZVHardwareDescriptor d = daemontest::simulatedColorimeter();
    const double median = measureTrips(state, d, "lm3", false);
    if (median <= 0)
        return;
    state.counters["median_us"] = s_simulated = median;
    if (s_pingPong > 0)
        state.counters["over_ping_pong"] = median / s_pingPong;
}
BENCHMARK(BM_DaemonToSimulatedInstruments)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DaemonToLm2Plugin(benchmark::State& state)
{
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = 0x3001;
    std::snprintf(d.deviceClass, sizeof d.deviceClass, "USB");
    std::snprintf(d.name, sizeof d.name, "Lumivar");
    std::snprintf(d.path, sizeof d.path, "100-9");
    const double median = measureTrips(state, d, "Lumivar", true);
    if (median <= 0)
        return;
    state.counters["median_us"] = median;
    if (s_pingPong > 0)
        state.counters["over_ping_pong"] = median / s_pingPong;
    if (s_simulated > 0)
        state.counters["base_overhead_us"] = median - s_simulated;
    std::printf("lm2 plug-in: median %.1f us, %.1f x the bare loopback, %+.1f us against the simulated "
                "instruments' bundle\n",
        median, s_pingPong > 0 ? median / s_pingPong : 0.0, s_simulated > 0 ? median - s_simulated : 0.0);
    state.SetLabel("budget: median below 1 ms; plug-in base below 100 us over the simulated bundle");
}
BENCHMARK(BM_DaemonToLm2Plugin)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
