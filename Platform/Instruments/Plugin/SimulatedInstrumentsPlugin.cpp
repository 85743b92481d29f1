// The plug-in of the simulated instruments: run in a plug-in process of the daemon for one hardware
// path "/sim/<family>/<n>", it serves that family's simulated instrument on the bus until SIGUSR1
// or until its parent goes, or the daemon does not take it back within its budget.
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatorVocabulary.h"
#include "Instruments/VirtualScene.h"
#include "ZevrinDevice/GlobalLock.h"
#include "ZevrinDevice/ZVDeviceServer.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

namespace V = Instruments::Vocabulary;

constexpr int kConnectMilliseconds = 15000;
constexpr int kPassMilliseconds = 20;

// "/sim/lm3/1" → "lm3", "/sim/spectrel/1" → "Spectrel": the paths are lower case, the families
// keep their device names.
std::string familyOfPath(const std::string& path)
{
    if (path.rfind("/sim/", 0) != 0)
        return std::string();
    const size_t end = path.find('/', 5);
    if (end == std::string::npos)
        return std::string();
    const std::string family = path.substr(5, end - 5);
    for (const char* known : { V::kLm3, V::kSpectrel, V::kRailvo, V::kSheetra, V::kPocketa }) {
        if (strcasecmp(family.c_str(), known) == 0)
            return known;
    }
    return family;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t DevicePluginEntry(int32_t count, const char** args)
{
    if (count < 2 || !args || !args[0])
        return 2;
    ZVLogSetOutputFile(nullptr);
    const std::string path = args[0];
    const std::string family = familyOfPath(path);
    const pid_t parent = getppid();
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    const int signals = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    // The program writes the scene; a plug-in started before it (or without it) measures the default.
    std::string why;
    if (!Instruments::ensureDefaultScene(why))
        ZVLogWarning("[SimulatedInstruments] - no virtual scene: %s", why.c_str());
    // Held until the device is on the bus: the daemon's launch waits on it.
    zv::GlobalLock lock(path);
    lock.lock(30);
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    std::unique_ptr<Instruments::InstrumentClient> client = Instruments::InstrumentClient::create(family, path);
    if (!client) {
        ZVLogError("[SimulatedInstruments] - no simulated family serves %s", path.c_str());
        return 3;
    }
    for (int waited = 0; !ZVDeviceCenterIsConnected(client->center()); waited += 10) {
        if (waited >= kConnectMilliseconds) {
            ZVLogError("[SimulatedInstruments] - the device daemon did not answer; giving up on %s", path.c_str());
            return 4;
        }
        poll(nullptr, 0, 10);
    }
    client->instrument().plug();
    ZVDeviceCenterRunLoopOnce(center);
    lock.unlock();
    ZVLogInfo("[SimulatedInstruments] - serving %s for %s", family.c_str(), path.c_str());
    const int wake = ZVDeviceCenterGetWakeUpFileDescriptor(center);
    // Since when the bus is lost: past the budget the daemon does not want this process back.
    std::optional<std::chrono::steady_clock::time_point> lostSince;
    for (;;) {
        pollfd p[2] = { { wake, POLLIN, 0 }, { signals, POLLIN, 0 } };
        poll(p, 2, kPassMilliseconds);
        if (p[1].revents & POLLIN) {
            ZVLogInfo("[SimulatedInstruments] - asked to end; leaving %s", path.c_str());
            break;
        }
        if (getppid() != parent) {
            ZVLogInfo("[SimulatedInstruments] - the daemon is gone; leaving %s", path.c_str());
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (ZVDeviceCenterIsConnected(client->center()))
            lostSince.reset();
        else if (!lostSince)
            lostSince = now;
        if (lostSince && now - *lostSince > std::chrono::milliseconds(kConnectMilliseconds)) {
            ZVLogInfo("[SimulatedInstruments] - the device daemon did not take this process back; leaving %s",
                path.c_str());
            break;
        }
        ZVDeviceCenterRunLoopOnce(center);
        client->tick();
    }
    client.reset();
    ZVDeviceCenterRunLoopOnce(center);
    return 0;
}
