// A plug-in of the tests for the failures a user meets: ZVDD_TEST_PLUGIN_MODE chooses how it goes.
//   "exit"            ends during start-up
//   "serve"           takes the hardware lock, connects, posts an available record, then waits;
//                     ends on SIGUSR1 (or ignores it with "ignore-usr1")
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZevrinDevice/GlobalLock.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVDeviceServer.h"
#include "ZevrinDevice/ZVLog.h"

namespace {
volatile sig_atomic_t g_end = 0;
void onUsr1(int)
{
    g_end = 1;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int32_t DevicePluginEntry(int32_t count, const char** args)
{
    const char* mode = std::getenv("ZVDD_TEST_PLUGIN_MODE");
    const std::string m = mode ? mode : "serve";
    if (count < 2 || m == "exit")
        return 9;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGUSR1, m == "ignore-usr1" ? SIG_IGN : onUsr1);
    zv::GlobalLock lock(args[0]);
    lock.lock(30);
    ZVDeviceCenterRef center = ZVDeviceCenterCreate();
    ZVStringRef path = ZVStringCreateWithCString(args[0]);
    ZVDeviceCenterRegisterSourceNameAsServer(center, path);
    for (int waited = 0; !ZVDeviceCenterIsConnected(center) && waited < 15000; waited += 10)
        poll(nullptr, 0, 10);
    lock.unlock();
    while (!g_end)
        poll(nullptr, 0, 20);
    ZVRelease(path);
    ZVRelease(center);
    return 0;
}
