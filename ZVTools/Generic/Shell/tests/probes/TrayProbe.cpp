// Stands in for the tray program: leaves "tray-started-<pid>" in HOME and runs until "tray-stop"
// appears there, HOME goes away, or half a minute has passed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

int main()
{
    const char* home = std::getenv("HOME");
    if (!home)
        return 1;
    const std::string folder(home);
    const std::string marker = folder + "/tray-started-" + std::to_string(::getpid());
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return 1;
    ::close(fd);
    const std::string stop = folder + "/tray-stop";
    const timespec step { 0, 100 * 1000 * 1000 };
    for (int i = 0; i < 300; ++i) {
        if (::access(stop.c_str(), F_OK) == 0 || ::access(folder.c_str(), F_OK) != 0)
            break;
        ::nanosleep(&step, nullptr);
    }
    return 0;
}
