// "Measure" round trips from a framework client through the real zvdd-server to plug-in processes:
// the lm2 bundle on a simulated pod (the plug-in base and the pods' driver) and the simulated
// instruments' bundle (no plug-in base), in turn through one daemon, beside a bare loopback
// ping-pong, with the ratios printed. The difference of the two, less the pod driver's own time for
// the same measurement (measured in a child of this process on the same simulated hardware), is
// what the plug-in base costs.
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
#include "DevicePlugins/Colorimeter/ColorimeterDriver.h"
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
// The daemon drops a client's 52nd command within one second: trips are paced at 40 a second
// (all targets together).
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
    int notifications = 0;
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind)
    {
        auto* me = static_cast<Seen*>(self);
        ++me->notifications;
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
        struct stat folder { };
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

// A device the trips go to: its descriptor, the name its records carry, what it answered.
struct Target {
    ZVHardwareDescriptor descriptor;
    const char* name;
    Seen seen;
    std::vector<double> samples;
    int notificationsBefore = 0;
    // The device notifications (status posts) that reached the client per trip.
    double notificationsPerTrip() const
    {
        return samples.empty() ? 0 : double(seen.notifications - notificationsBefore) / double(samples.size());
    }
};

// 1,000 paced "Measure" trips to each target, taken in turn through one daemon so that every
// target meets the same load. whileRunning runs after the trips, with the daemon, its hardware
// folder and the scene still in place. False with the state's error set.
bool measureInTurn(benchmark::State& state, std::vector<Target*> targets,
    const std::function<void(const daemontest::DaemonProcess&)>& whileRunning)
{
    daemontest::DaemonProcess daemon;
    if (!daemon.startServer({ "VELQUOR_SIMULATION=1", "VELQUOR_PACING=0", "ZV_LOG_LEVEL=2" })) {
        state.SkipWithError("the device daemon did not start");
        return false;
    }
    setenv("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str(), 1);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    setenv("VELQUOR_SIMULATION", "1", 1);
    if (!writeScene(daemon)) {
        state.SkipWithError("the virtual scene could not be written");
        return false;
    }
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVTestResetDistributedCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    for (Target* t : targets) {
        ZVStringRef filter = ZVStringCreateWithCString(t->name);
        ZVDeviceCenterRegisterDeviceObserver(center, &t->seen, filter, &Seen::onDevice);
        ZVDeviceCenterRegisterCommandResponseObserver(center, &t->seen, filter, &Seen::onResponse, true);
        ZVRelease(filter);
    }
    auto pumpUntil = [&](const std::function<bool()>& done, int milliseconds) {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(center);
                return done();
            },
            milliseconds);
    };
    auto measure = [&](Seen& seen, int milliseconds) {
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
    bool ready = true;
    for (Target* t : targets) {
        ready = ready && ZVHardwareDescriptorWrite(&t->descriptor, t->name)
            && pumpUntil([&] { return t->seen.device; }, 15000) && measure(t->seen, 40000) && t->seen.failures == 0;
    }
    bool answered = ready;
    for (Target* t : targets)
        t->notificationsBefore = t->seen.notifications;
    if (ready) {
        for (auto _ : state) {
            for (int i = 0; i < 1000 && answered; ++i) {
                for (Target* t : targets) {
                    const auto start = Clock::now();
                    if (!measure(t->seen, 5000)) {
                        answered = false;
                        break;
                    }
                    t->samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                    std::this_thread::sleep_until(start + kTripPacing);
                }
            }
        }
    }
    bool failed = !answered;
    for (Target* t : targets) {
        ZVDeviceCenterUnregisterObserver(center, &t->seen);
        ZVRelease(t->seen.device);
        t->seen.device = nullptr;
        failed = failed || t->samples.size() != 1000 || t->seen.failures != 0;
    }
    ZVTestResetDistributedCenter();
    ZVTestSelectTransport(kZVTestTransportNone);
    unsetenv("ZV_DEVICE_TEST_PORT");
    // With the client's connection gone (a child may be forked there), the daemon still running.
    if (!failed && whileRunning)
        whileRunning(daemon);
    if (failed) {
        state.SkipWithError(ready ? "a round trip went unanswered or failed" : "a device did not measure");
        return false;
    }
    return true;
}

constexpr std::size_t kPodSamples = 400;

// lm2 declares the measuring calls weak; a strong reference brings the driver's unit into this program.
int (*volatile s_linkMeasuring)(meridel::pod::CaldataBlock*, uint16_t, double[4]) = meridel::pod::qipAutoMeasureYxy_M;

// The measurement lm2 makes for a "Measure", here on a simulated pod of the same descriptor, read
// from the daemon's hardware folder and scene by a child process running as the daemon's user (the
// scene's folder is private to it): the median in microseconds, or 0.
double podMeasureMicroseconds(const daemontest::DaemonProcess& daemon, uint32_t product)
{
    int channel[2];
    if (pipe(channel) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        struct stat folder { };
        if (geteuid() == 0 && stat(daemon.runtimeFolder().c_str(), &folder) == 0
            && (setgid(folder.st_gid) != 0 || setuid(folder.st_uid) != 0))
            _exit(2);
        setenv("VELQUOR_PACING", "0", 1);
        meridel::pod::qipSetVendorProduct(0x9E10, product);
        char identification[256] = {};
        std::vector<double> samples;
        if (meridel::pod::qipOpenUSBChroma(identification) == 0) {
            double result[4] = {};
            // Paced as the trips are: in the plug-in each measurement starts cold as well.
            for (std::size_t i = 0; i < kPodSamples; ++i) {
                const auto start = Clock::now();
                if (colorimeter::autoMeasureYxy(1, result) != 0)
                    break;
                samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                std::this_thread::sleep_until(start + kTripPacing);
            }
        }
        meridel::pod::qipCloseCalibrator();
        const double median = samples.size() == kPodSamples ? medianMicroseconds(samples) : 0;
        _exit(write(channel[1], &median, sizeof median) == sizeof median ? 0 : 1);
    }
    close(channel[1]);
    double median = 0;
    if (child < 0 || read(channel[0], &median, sizeof median) != sizeof median)
        median = 0;
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return median;
}

// The lm2 plug-in on a simulated pod and the simulated instruments' colorimeter, in turn through
// one daemon; the plug-in base's overhead is the difference less the pod driver's own measuring.
void BM_DaemonToLm2PluginBesideSimulatedInstruments(benchmark::State& state)
{
    Target simulated { daemontest::simulatedColorimeter(), "lm3", {}, {} };
    Target lm2 { {}, "Lumivar", {}, {} };
    lm2.descriptor.vendor = 0x9E10;
    lm2.descriptor.product = 0x3001;
    std::snprintf(lm2.descriptor.deviceClass, sizeof lm2.descriptor.deviceClass, "USB");
    std::snprintf(lm2.descriptor.name, sizeof lm2.descriptor.name, "Lumivar");
    std::snprintf(lm2.descriptor.path, sizeof lm2.descriptor.path, "100-9");
    double pod = 0;
    if (!measureInTurn(state, { &simulated, &lm2 }, [&](const daemontest::DaemonProcess& daemon) {
            pod = podMeasureMicroseconds(daemon, uint32_t(lm2.descriptor.product));
        }))
        return;
    if (pod <= 0) {
        state.SkipWithError("the simulated pod did not measure in the bench's child process");
        return;
    }
    const double simulatedMedian = medianMicroseconds(simulated.samples);
    const double median = medianMicroseconds(lm2.samples);
    const double overhead = median - simulatedMedian - pod;
    state.counters["median_us"] = median;
    state.counters["simulated_median_us"] = simulatedMedian;
    state.counters["pod_us"] = pod;
    state.counters["base_overhead_us"] = overhead;
    state.counters["lm2_statuses_per_trip"] = lm2.notificationsPerTrip();
    state.counters["simulated_statuses_per_trip"] = simulated.notificationsPerTrip();
    if (s_pingPong > 0) {
        state.counters["over_ping_pong"] = median / s_pingPong;
        state.counters["simulated_over_ping_pong"] = simulatedMedian / s_pingPong;
    }
    std::printf("lm2 plug-in: median %.1f us, %.1f x the bare loopback; simulated instruments' bundle %.1f us "
                "(%.1f x); the pod driver's measurement %.1f us; plug-in base overhead %+.1f us (budget 100 us)\n",
        median, s_pingPong > 0 ? median / s_pingPong : 0.0, simulatedMedian,
        s_pingPong > 0 ? simulatedMedian / s_pingPong : 0.0, pod, overhead);
    // The base announces the status after every command; the simulated bundle only when it changed.
    std::printf("status notifications per trip: lm2 %.2f, simulated instruments' bundle %.2f\n",
        lm2.notificationsPerTrip(), simulated.notificationsPerTrip());
    state.SetLabel("budget: median below 1 ms; plug-in base below 100 us over the simulated bundle and the pod");
}
BENCHMARK(BM_DaemonToLm2PluginBesideSimulatedInstruments)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
