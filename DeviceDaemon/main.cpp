// zvdd-server: the device service daemon, or, with the plug-in arguments, the host of one plug-in.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Shared/DeviceServer.h"
#include "Shared/PluginHost.h"
#include "ZevrinDevice/Protocol.h"
#include "ZevrinDevice/ZVLog.h"

#include "DaemonInfo.h"

namespace {

constexpr uint16_t kDaemonPort = 5454;
// The service is unavailable (as sysexits.h numbers it).
constexpr int kExitCannotServe = 69;

uint16_t servingPort()
{
    const char* value = std::getenv("ZV_DEVICE_TEST_PORT");
    if (value && *value) {
        char* end = nullptr;
        const long port = std::strtol(value, &end, 10);
        if (*end == 0 && port > 0 && port < 65536)
            return uint16_t(port);
        ZVLogError("[zvdd-server] - ZV_DEVICE_TEST_PORT is not a port number; using %u", unsigned(kDaemonPort));
    }
    return kDaemonPort;
}

// The wait before serving; tests shorten it.
int settleSeconds()
{
    const char* value = std::getenv("ZVDD_SETTLE_SECONDS");
    if (value && *value) {
        char* end = nullptr;
        const long seconds = std::strtol(value, &end, 10);
        if (*end == 0 && seconds >= 0 && seconds <= 60)
            return int(seconds);
    }
    return 5;
}

int runServer()
{
    ZEVRIN_DEVICE_APP_NAME = "zvdd-server";
    ZVLogSetOutputFile(nullptr);
    ZVLogBuildInformationForPlatform(nullptr);
    ZVLogDebug("Waiting a bit until the dust settles down...\n");
    std::this_thread::sleep_for(std::chrono::seconds(settleSeconds()));
    ZVLogDebug("OK, dust should be settled, let's run ZVD.\n");
    // Created once and never destroyed: the process ends with it.
    auto* server = new DeviceServer;
    // Before any thread starts: a daemon without its port ends, so that its service manager sees it.
    const uint16_t port = servingPort();
    if (!server->serve(nullptr, port)) {
        ZVLogError("[zvdd-server] - exiting: port %u cannot be served", unsigned(port));
        std::fprintf(stderr, "zvdd-server: port %u cannot be served; see the log for the reason\n", unsigned(port));
        // Nothing runs yet: the server goes before the process ends.
        delete server;
        return kExitCannotServe;
    }
    HandleLegacyApplications(server);
    server->run();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    zvddInformationList(); // keeps the embedded list in the executable
    if (argc == 1)
        return runServer();
    if (argc >= 5)
        return runPluginHost(argc, argv);
    return 1;
}
