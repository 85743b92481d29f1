// Bad clients in waves while one good client measures through the simulated plug-in: every answer
// arrives once and in order, and the daemon keeps its descriptors and its memory.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "DaemonProcess.h"
#include "FrameworkTestSupport.h"
#include "RawPeer.h"
#include "ZevrinDevice/Protocol.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"

using daemontest::DaemonProcess;

namespace {

constexpr int kWaves = 10;
constexpr int kClientsPerWave = 100;
constexpr int kRoundTrips = 150;

using daemontest::Bytes;

std::vector<uint8_t> badBytes(int kind, std::mt19937& random)
{
    Bytes b;
    switch (kind % 8) {
    case 0: {
        std::vector<uint8_t> noise(512);
        for (auto& n : noise)
            n = uint8_t(random());
        return noise;
    }
    case 1: {
        const std::string line = "HELLO daemon, this is not a packet\r\n";
        return { line.begin(), line.end() };
    }
    case 2:
        Protocol::WriteToSocket(
            &b, nullptr, 0, 3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, 1);
        b.out.resize(16); // half a header, then silence
        return b.out;
    case 3:
        return { 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00, 0x01, 0, 0, 0, 3 };
    case 4: {
        const std::string payload(4u << 20, 'x');
        Protocol::WriteToSocket(&b, reinterpret_cast<const uint8_t*>(payload.data()), uint32_t(payload.size()), 3,
            Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, 1);
        b.out.resize(b.out.size() / 2);
        return b.out;
    }
    case 5: {
        const std::string ack(12, '\2');
        Protocol::WriteToSocket(&b, reinterpret_cast<const uint8_t*>(ack.data()), uint32_t(ack.size()), 3,
            Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, 1);
        return b.out;
    }
    case 6:
        for (int i = 0; i < 500; ++i) {
            const std::string cmd = "flood";
            Protocol::WriteToSocket(&b, reinterpret_cast<const uint8_t*>(cmd.data()), uint32_t(cmd.size()), 3,
                Protocol::kProtocolTypeData, Protocol::kProtocolNotificationCommand, 1);
        }
        return b.out;
    default:
        return {}; // connect and close
    }
}

size_t openDescriptors(pid_t pid)
{
    size_t count = 0;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (dirent* e = readdir(dir))
            count += e->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

struct Seen {
    ZVDeviceRef device = nullptr;
    std::vector<std::string> tickets;
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind)
    {
        static_cast<Seen*>(self)->device = device;
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        auto command = own(ZVDeviceCommandResponseCopyCommand(response));
        static_cast<Seen*>(self)->tickets.push_back(text(ZVReceiptGetTicket(ZVDeviceCommandGetReceipt(command.get()))));
    }
};

// The bus and the environment as the other tests have them, whatever way the test ends.
struct ClientSideEnd {
    std::string oldRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    ~ClientSideEnd()
    {
        ZVTestSelectTransport(kZVTestTransportHub);
        ZVTestResetDistributedCenter();
        unsetenv("ZV_DEVICE_TEST_PORT");
        if (oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    }
};

// A thread that is stopped and joined when the test leaves, also on a failed assertion: a joinable
// thread left to its destructor would end the process before the daemon and its plug-ins are ended.
struct StoppedThread {
    std::atomic<bool>& stop;
    std::thread& thread;
    ~StoppedThread()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

// The round trip at which the test is made to fail on purpose (its check below), -1 for none.
int failingRoundTrip()
{
    const char* value = getenv("VELQUOR_ROBUSTNESS_FAIL_AT");
    return value && *value ? std::atoi(value) : -1;
}

} // namespace

TEST(DaemonRobustness, BadClientsInWavesDoNotDisturbAGoodOne)
{
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer({ "VELQUOR_SIMULATION=1" }));
    const ClientSideEnd end;
    setenv("XDG_RUNTIME_DIR", daemon.runtimeFolder().c_str(), 1);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVTestResetDistributedCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    Seen seen;
    ZVDeviceCenterRegisterDeviceObserver(center, &seen, str("lm3").get(), &Seen::onDevice);
    ZVDeviceCenterRegisterCommandResponseObserver(center, &seen, str("lm3").get(), &Seen::onResponse, true);
    auto pump = [&](const std::function<bool()>& done, int ms) {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(center);
                return done();
            },
            ms);
    };
    ASSERT_TRUE(daemontest::waitUntil([&] {
        ZVDeviceCenterRunLoopOnce(center);
        return daemon.countInLog("kProtocolTypeRegister: { notif: kProtocolNotificationDeviceClose }") >= 1;
    }));
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = 0x2030;
    std::strcpy(d.name, "lm3");
    std::strcpy(d.path, "/sim/lm3/1");
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    ASSERT_TRUE(pump([&] { return seen.device != nullptr; }, 15000));
    // The first command launches the plug-in; then the baseline is taken.
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(seen.device));
    ASSERT_TRUE(pump([&] { return seen.tickets.size() == 1; }, 30000));
    const size_t descriptors = openDescriptors(daemon.pid());
    const long resident = daemon.residentKiB();

    std::atomic<bool> stop { false };
    std::thread bad([&] {
        std::mt19937 random(7);
        for (int wave = 0; wave < kWaves && !stop; ++wave) {
            std::vector<int> fds;
            for (int i = 0; i < kClientsPerWave; ++i) {
                const int fd = daemontest::connectTo(daemon.port());
                if (fd < 0)
                    continue;
                const auto bytes = badBytes(wave * kClientsPerWave + i, random);
                size_t sent = 0;
                while (sent < bytes.size()) {
                    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n <= 0)
                        break;
                    sent += size_t(n);
                }
                fds.push_back(fd);
            }
            for (int fd : fds)
                close(fd);
        }
    });
    const StoppedThread stopBad { stop, bad };
    const int failAt = failingRoundTrip();
    std::vector<std::string> expected;
    for (int i = 0; i < kRoundTrips; ++i) {
        // A client may send 51 commands per time-stamp second: the good one keeps below that.
        if (i % 40 == 39) {
            const time_t second = time(nullptr);
            ASSERT_TRUE(daemontest::waitUntil([&] { return time(nullptr) != second; }, 3000));
        }
        ZVReceiptRef receipt = ZVDeviceSendMeasureCommand(seen.device);
        ASSERT_TRUE(receipt);
        expected.push_back(text(ZVReceiptGetTicket(receipt)));
        ASSERT_TRUE(i != failAt && pump([&] { return seen.tickets.size() == size_t(i) + 2; }, 10000)) << i;
    }
    stop = true;
    bad.join();
    seen.tickets.erase(seen.tickets.begin());
    EXPECT_EQ(seen.tickets, expected) << "every answer once and in order";
    EXPECT_TRUE(daemon.running());
    // The bad clients' connections all close.
    EXPECT_TRUE(daemontest::waitUntil([&] { return openDescriptors(daemon.pid()) <= descriptors; }))
        << openDescriptors(daemon.pid()) << " of " << descriptors;
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer freed memory waits in its quarantine, and the leak checker stands in.
    EXPECT_LT(daemon.residentKiB() - resident, 64 * 1024);
#endif

    ZVDeviceCenterUnregisterObserver(center, &seen);
}

// The test above made to fail in its loop, in a process of its own: the failure is reported as one,
// and the daemon, its plug-in and the bad clients' thread end with it.
TEST(DaemonRobustness, AFailedWaitIsReportedAndLeavesNoProcess)
{
    const std::string mark = "VELQUOR_ROBUSTNESS_MARK=" + std::to_string(getpid());
    const std::string command = "env VELQUOR_ROBUSTNESS_FAIL_AT=3 " + mark + " '"
        + std::filesystem::read_symlink("/proc/self/exe").string()
        + "' --gtest_filter=DaemonRobustness.BadClientsInWavesDoNotDisturbAGoodOne 2>&1";
    std::string output;
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        status = pclose(pipe);
    }
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("[  FAILED  ] DaemonRobustness.BadClientsInWavesDoNotDisturbAGoodOne"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
    EXPECT_TRUE(daemontest::waitUntil([&] { return daemontest::processesWith(mark).empty(); }, 15000));
    for (const pid_t pid : daemontest::processesWith(mark))
        kill(pid, SIGKILL);
}
