#include "ZevrinDevice/TcpTable.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace zv::TcpTable {

namespace {

// A table of a busy machine stays far below this; the rest is not read.
constexpr size_t kMaxTableBytes = 64u << 20;

std::string readTable(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0 || text.size() + size_t(n) > kMaxTableBytes)
            break;
        text.append(buffer, size_t(n));
    }
    close(fd);
    return text;
}

bool parseNumber(const std::string& text, int base, unsigned long long& out)
{
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text.c_str(), &end, base);
    return end && *end == 0 && errno == 0;
}

std::string portHex(uint16_t port)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(port));
    return text;
}

bool findIn(const char* path, const std::string& local, const std::string& remote, Entry& out)
{
    return find(readTable(path), local, remote, out);
}

} // namespace

std::string endpointHex(const sockaddr_in& address, bool mapped)
{
    // The kernel prints each 32-bit word of the address as the host-order value of its network bytes,
    // the port as a number.
    char text[64];
    if (!mapped) {
        std::snprintf(
            text, sizeof text, "%08X:%04X", unsigned(address.sin_addr.s_addr), unsigned(ntohs(address.sin_port)));
        return text;
    }
    in6_addr six {};
    six.s6_addr[10] = 0xFF;
    six.s6_addr[11] = 0xFF;
    std::memcpy(&six.s6_addr[12], &address.sin_addr.s_addr, 4);
    uint32_t words[4];
    std::memcpy(words, six.s6_addr, sizeof words);
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X:%04X", unsigned(words[0]), unsigned(words[1]),
        unsigned(words[2]), unsigned(words[3]), unsigned(ntohs(address.sin_port)));
    return text;
}

bool find(const std::string& table, const std::string& localHex, const std::string& remoteHex, Entry& out)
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
        unsigned long long stateValue = 0, uidValue = 0, inodeValue = 0;
        if (!parseNumber(state, 16, stateValue) || !parseNumber(uid, 10, uidValue)
            || !parseNumber(inode, 10, inodeValue) || uidValue > 0xFFFFFFFEull)
            continue;
        if (stateValue == kStateTimeWait)
            continue;
        out.uid = uid_t(uidValue);
        out.inode = inodeValue;
        out.state = unsigned(stateValue);
        return true;
    }
    return false;
}

bool peerOf(int fd, Entry& out)
{
    sockaddr_in self {};
    sockaddr_in peer {};
    socklen_t selfLength = sizeof self;
    socklen_t peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLength) != 0
        || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 || self.sin_family != AF_INET
        || peer.sin_family != AF_INET)
        return false;
    // The other socket has our ends swapped; an IPv6 socket keeps an IPv4 connection in tcp6.
    return findIn("/proc/net/tcp", endpointHex(peer), endpointHex(self), out)
        || findIn("/proc/net/tcp6", endpointHex(peer, true), endpointHex(self, true), out);
}

bool listenerOf(uint16_t port, Entry& out)
{
    const std::string port16 = ":" + portHex(port);
    const std::string anyRemote4 = "00000000:0000";
    const std::string anyRemote6 = std::string(32, '0') + ":0000";
    sockaddr_in loopback {};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(port);
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The most specific listener takes the connection.
    const std::string four = readTable("/proc/net/tcp");
    for (const std::string& local : { endpointHex(loopback), std::string("00000000") + port16 }) {
        if (find(four, local, anyRemote4, out) && out.state == kStateListen)
            return true;
    }
    const std::string six = readTable("/proc/net/tcp6");
    for (const std::string& local : { endpointHex(loopback, true), std::string(32, '0') + port16 }) {
        if (find(six, local, anyRemote6, out) && out.state == kStateListen)
            return true;
    }
    return false;
}

} // namespace zv::TcpTable
