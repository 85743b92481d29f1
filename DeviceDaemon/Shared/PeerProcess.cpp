#include "PeerProcess.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

namespace PeerProcess {

namespace {

std::string endpointHex(const sockaddr_in& address)
{
    // The kernel prints the address as the host-order word of its network bytes, the port as is.
    char text[32];
    std::snprintf(text, sizeof text, "%08X:%04X", unsigned(address.sin_addr.s_addr), unsigned(ntohs(address.sin_port)));
    return text;
}

std::string readSmallFile(const char* path, size_t limit)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0 || text.size() + size_t(n) > limit)
            break;
        text.append(buffer, size_t(n));
    }
    close(fd);
    return text;
}

} // namespace

uint64_t inodeFromTcpTable(const std::string& table, const std::string& localHex, const std::string& remoteHex)
{
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
            continue;
        if (local != localHex || remote != remoteHex)
            continue;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(inode.c_str(), &end, 10);
        if (end && *end == 0 && value > 0)
            return value;
    }
    return 0;
}

uint64_t peerSocketInode(int fd)
{
    sockaddr_in self {};
    sockaddr_in peer {};
    socklen_t selfLength = sizeof self;
    socklen_t peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLength) != 0
        || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 || self.sin_family != AF_INET)
        return 0;
    // The peer's socket has our ends swapped.
    return inodeFromTcpTable(readSmallFile("/proc/net/tcp", 64u << 20), endpointHex(peer), endpointHex(self));
}

bool processHoldsSocket(pid_t pid, uint64_t inode)
{
    if (pid <= 0 || inode == 0)
        return false;
    char folder[64];
    std::snprintf(folder, sizeof folder, "/proc/%d/fd", int(pid));
    DIR* dir = opendir(folder);
    if (!dir)
        return false;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "socket:[%llu]", static_cast<unsigned long long>(inode));
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char target[128];
        const ssize_t n = readlinkat(dirfd(dir), entry->d_name, target, sizeof target - 1);
        if (n <= 0)
            continue;
        target[n] = 0;
        if (std::strcmp(target, wanted) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace PeerProcess
