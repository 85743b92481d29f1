// "Measure" round trips over TCP: through the loopback relay beside a bare loopback ping-pong, and
// through the real device daemon and its simulated instruments' plug-in process, with the ratio of
// the daemon to the relay. And what connections cost the daemon: its CPU time for 3,000 that connect
// and close at once, served (this user) and refused (another user, when run as root).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "DaemonProcess.h"
#include "DeviceBusBenchSupport.h"
#include "RawPeer.h"
#include "ZevrinDevice/ZVHardware.h"

namespace {

using devicebench::Bench;
using devicebench::Clock;
using devicebench::roundTrip;

double medianMicroseconds(std::vector<double>& samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

// The relay's median of this run, for the daemon's ratio to it.
double s_relayMedian = 0;

// The daemon drops a client's 52nd command within one second, so its round trips are paced at 40
// a second. The relay's are paced the same: a trip that starts from idle processes wakes them up,
// and back-to-back trips on busy ones would not be the same measurement.
constexpr std::chrono::milliseconds kTripPacing(25);

void BM_TcpRelayMeasureRoundTrips(benchmark::State& state)
{
    DeviceRelay relay;
    Bench bench(&relay);
    if (!bench.device) {
        state.SkipWithError("the simulated device did not appear");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const auto start = Clock::now();
            roundTrip(bench.center, bench.device, bench.waiter, true);
            samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            std::this_thread::sleep_until(start + kTripPacing);
        }
    }
    state.counters["median_us"] = s_relayMedian = medianMicroseconds(samples);
    unsetenv("ZV_DEVICE_TEST_PORT");
}
BENCHMARK(BM_TcpRelayMeasureRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same number of bytes each way over a bare loopback connection, echoed by a thread.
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
    state.counters["median_us"] = medianMicroseconds(samples);
    shutdown(client, SHUT_RDWR);
    echo.join();
    close(client);
    close(server);
    close(listener);
}
// About the size of one command packet out and one response packet back.
BENCHMARK(BM_BareLoopbackPingPong)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

// The records and responses of the simulated colorimeter as they arrive.
struct Colorimeter {
    ZVDeviceRef device = nullptr;
    int responses = 0;
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind)
    {
        auto* me = static_cast<Colorimeter*>(self);
        ZVRetain(device);
        ZVRelease(me->device);
        me->device = device;
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef) { ++static_cast<Colorimeter*>(self)->responses; }
};

// 1,000 "Measure" round trips from the program's client through zvdd-server to the simulated
// colorimeter's plug-in process and back, paced as the relay's; each trip is timed on its own. The
// daemon logs at its own default level, as it runs for a user.
void BM_DaemonMeasureRoundTrips(benchmark::State& state)
{
    daemontest::DaemonProcess daemon;
    if (!daemon.startServer({ "VELQUOR_SIMULATION=1", "VELQUOR_PACING=0", "ZV_LOG_LEVEL=2" })) {
        state.SkipWithError("the device daemon did not start");
        return;
    }
    setenv("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str(), 1);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVTestResetDistributedCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    Colorimeter seen;
    ZVStringRef name = ZVStringCreateWithCString("lm3");
    ZVDeviceCenterRegisterDeviceObserver(center, &seen, name, &Colorimeter::onDevice);
    ZVDeviceCenterRegisterCommandResponseObserver(center, &seen, name, &Colorimeter::onResponse, true);
    ZVRelease(name);
    auto pumpUntil = [&](const std::function<bool()>& done, int milliseconds) {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(center);
                return done();
            },
            milliseconds);
    };
    // Woken by the center's descriptor, not by a polling interval.
    auto measure = [&](int milliseconds) {
        const int before = seen.responses;
        // The receipt is borrowed: not ours to release.
        if (!ZVDeviceSendMeasureCommand(seen.device))
            return false;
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
    const ZVHardwareDescriptor d = daemontest::simulatedColorimeter();
    // The daemon polls its devices for a client that registers, so the record reaches it either way.
    const bool ready = ZVHardwareDescriptorWrite(&d, "lm3-1")
        && pumpUntil([&] { return seen.device != nullptr; }, 15000)
        // The first command starts the plug-in process.
        && measure(30000);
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
    if (samples.size() != 1000) {
        state.SkipWithError(ready ? "a round trip went unanswered" : "the simulated colorimeter did not appear");
        return;
    }
    const double median = medianMicroseconds(samples);
    state.counters["median_us"] = median;
    if (s_relayMedian > 0)
        state.counters["daemon_over_relay"] = median / s_relayMedian;
    state.SetLabel("budget: median below 1 ms, at most 2 x the relay");
}
BENCHMARK(BM_DaemonMeasureRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1);

// The user and system time of process pid so far, in seconds.
double cpuSeconds(pid_t pid)
{
    const std::string stat = daemontest::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // After the name: state, then fields 4..13, then utime and stime.
    for (int i = 0; i < 11 && fields >> field; ++i) {
    }
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

void connectAndClose(uint16_t port, int count)
{
    for (int i = 0; i < count; ++i) {
        const int fd = daemontest::connectTo(port);
        if (fd >= 0)
            close(fd);
    }
}

// 3,000 connections that connect and close at once: the daemon's CPU time until it has taken them
// all (a registered client behind them is heard), served as this user's or refused as another's.
void BM_DaemonConnectionCost(benchmark::State& state)
{
    const bool refused = state.range(0) != 0;
    if (refused && geteuid() != 0) {
        state.SkipWithError("connections of another user need the benchmark to run as root");
        return;
    }
    daemontest::DaemonProcess daemon;
    if (!daemon.startServer({ "ZV_LOG_LEVEL=2" })) {
        state.SkipWithError("the device daemon did not start");
        return;
    }
    const uint16_t port = daemon.port();
    double seconds = 0;
    for (auto _ : state) {
        const double before = cpuSeconds(daemon.pid());
        if (refused) {
            const pid_t child = fork();
            if (child == 0) {
                if (setgroups(0, nullptr) != 0 || setgid(65533) != 0 || setuid(65533) != 0)
                    _exit(125);
                connectAndClose(port, 3000);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
        } else {
            connectAndClose(port, 3000);
        }
        // Connections are taken in order: once a later one is served, all have been handled. At the
        // daemon's own log level the registrations leave no line: the relay says it.
        daemontest::Peer speaker(port);
        daemontest::Peer hearer(port);
        speaker.introduce();
        hearer.introduce();
        hearer.send(daemontest::packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationMessage));
        bool heard = false;
        for (int attempt = 0; attempt < 100 && !heard; ++attempt) {
            speaker.send(daemontest::packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "x"));
            heard = hearer.receive(100) != nullptr;
        }
        seconds = cpuSeconds(daemon.pid()) - before;
        if (!heard) {
            state.SkipWithError("the daemon did not serve a client after the connections");
            return;
        }
    }
    state.counters["daemon_cpu_s"] = seconds;
    state.SetLabel(std::string(refused ? "refused" : "served") + "; budget: under 1 s of the daemon's CPU");
}
BENCHMARK(BM_DaemonConnectionCost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
