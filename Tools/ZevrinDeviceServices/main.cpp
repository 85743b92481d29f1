// ZevrinDeviceServices: shows one desktop notification (title, subtitle, text) and quits two seconds
// later. The device daemon starts it when an instrument comes or goes.
#include <signal.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Shared/DesktopNotification.h"

namespace {

// Without the three texts there is nothing to show: it idles until told to quit.
int waitForQuit()
{
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    sigprocmask(SIG_BLOCK, &quit, nullptr);
    int signal = 0;
    sigwait(&quit, &signal);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return waitForQuit();
    sd_bus* bus = nullptr;
    const int r = sd_bus_open_user(&bus);
    if (r < 0) {
        std::fprintf(stderr, "ZevrinDeviceServices: no session bus: %s\n", std::strerror(-r));
    } else {
        DesktopNotification notification;
        notification.summary = argv[1];
        notification.body = std::string(argv[2]) + "\n" + argv[3];
        std::string why;
        if (!sendDesktopNotification(bus, notification, nullptr, &why))
            std::fprintf(stderr, "ZevrinDeviceServices: %s\n", why.c_str());
        sd_bus_flush_close_unref(bus);
    }
    usleep(2000 * 1000);
    return 0;
}
