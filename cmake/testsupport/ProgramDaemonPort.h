// A loopback port for a daemon that a test's program starts (and may start again after it ended).
#ifndef VELQUOR_TESTSUPPORT_PROGRAMDAEMONPORT_H
#define VELQUOR_TESTSUPPORT_PROGRAMDAEMONPORT_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <random>

namespace daemontest {

// Below the kernel's ephemeral range, from which every other test's port comes (a bind to port 0):
// while a program's daemon is down between two starts, its port cannot be handed to another test's
// daemon, whose clients would then meet this program. 0 when none is free.
inline uint16_t programDaemonPort()
{
    constexpr int kFirst = 20000, kLast = 32000;
    std::mt19937 pick(std::random_device {}());
    std::uniform_int_distribution<int> ports(kFirst, kLast);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const uint16_t port = uint16_t(ports(pick));
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return 0;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (free)
            return port;
    }
    return 0;
}

} // namespace daemontest

#endif
