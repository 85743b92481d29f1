// Who holds a loopback TCP socket, as the kernel says (its socket diagnostics for the one socket, else
// its socket tables /proc/net/tcp and tcp6): the daemon asks it of the peer of each connection it
// accepts, and a client of the socket that answers it and of the listener on the daemon's port. The peer's word (its Ack) is not taken for it.
#ifndef ZEVRINDEVICE_TCPTABLE_H
#define ZEVRINDEVICE_TCPTABLE_H

#include <netinet/in.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "ZVBase.h"

namespace zv::TcpTable {

struct Entry {
    uid_t uid = 0;
    // 0 while no process holds the socket (not yet accepted, or closed).
    uint64_t inode = 0;
    unsigned state = 0;
};

constexpr unsigned kStateEstablished = 0x01;
constexpr unsigned kStateTimeWait = 0x06;
constexpr unsigned kStateListen = 0x0A;

// An end as the tables print it: "0100007F:1F4A" for 127.0.0.1:8010; mapped: the IPv4 address as an
// IPv6 socket sees it ("0000000000000000FFFF00000100007F:1F4A").
ZV_API std::string endpointHex(const sockaddr_in& address, bool mapped = false);

// The line of the table text whose local end is localHex and remote end remoteHex. A socket in
// TIME_WAIT is not found: the kernel prints no user for it (0, which would read as root).
ZV_API bool find(const std::string& table, const std::string& localHex, const std::string& remoteHex, Entry& out);

// The socket at the other end of the connected IPv4 socket fd, from either table.
ZV_API bool peerOf(int fd, Entry& out);

// The socket that takes a connection to 127.0.0.1:port: a listener on 127.0.0.1, else on every
// address (IPv4, then IPv6).
ZV_API bool listenerOf(uint16_t port, Entry& out);

} // namespace zv::TcpTable

#endif
