/*
 * Finds which user owns the socket at the other end of an IPv4 connection, or the one listening on
 * a loopback port, and reports it with its inode and state. For a connection the kernel's socket
 * diagnostics are asked first, once per address family, and the text tables under /proc/net are
 * read only when they give no usable answer. A listener is looked up in the tables directly. Both
 * table paths compare endpoints as the hex text the kernel prints, so the formatting must match it
 * exactly. Sockets in TIME_WAIT count as absent, and no state is kept between calls.
 */
#include "ZevrinDevice/TcpTable.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/tcp.h>
#include <poll.h>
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

// Reads until the end, since files under /proc do not tell their size beforehand. A table that
// cannot be opened gives empty text, in which find() matches nothing.
std::string readTable(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // n is tested first, so a failed read's -1 never reaches the size_t conversion. On an
        // error or at the cap, what was read so far is kept.
        if (n <= 0 || text.size() + size_t(n) > kMaxTableBytes)
            break;
        text.append(buffer, size_t(n));
    }
    close(fd);
    return text;
}

bool parseNumber(const std::string& text, int base, unsigned long long& out)
{
    // strtoull would itself accept leading blanks and a sign, and would wrap "-1" to a huge value;
    // requiring a digit first shuts these out. A hex letter passes here even in base 10, but then
    // the end check refuses it.
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text.c_str(), &end, base);
    return end && *end == 0 && errno == 0;
}

// Four upper-case digits, as in the kernel's tables: 5454 gives "154E".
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

// NotFound is an answer from the kernel, or a socket that names no user; Unavailable means that no
// usable answer came, and sends peerOf to the tables.
enum class Diag { Found, NotFound, Unavailable };

// One socket asked of the kernel's socket diagnostics by its two ends: the cost of a lookup, not of
// reading every socket of the machine, which a flood of closed connections fills.
Diag diagnose(int family, const sockaddr_in& local, const sockaddr_in& remote, Entry& out)
{
    const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return Diag::Unavailable;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message {};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = uint8_t(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    // All state bits are set, so the request rules out no state.
    message.request.idiag_states = ~0u;
    inet_diag_sockid& id = message.request.id;
    id.idiag_sport = local.sin_port;
    id.idiag_dport = remote.sin_port;
    // Addresses and ports stay in network order. For AF_INET6 the IPv4 address is put in its
    // mapped form ::ffff:a.b.c.d; words 0 and 1 are already zero from the message's
    // initialisation.
    auto place = [family](const sockaddr_in& address, __be32* words) {
        if (family == AF_INET) {
            words[0] = address.sin_addr.s_addr;
            return;
        }
        words[2] = htonl(0xFFFF);
        words[3] = address.sin_addr.s_addr;
    };
    place(local, id.idiag_src);
    place(remote, id.idiag_dst);
    // Without a cookie, the kernel identifies the socket by its endpoints alone.
    id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    // Stays so when the send fails, no reply comes or the reply cannot be read, and the caller
    // then turns to the tables.
    Diag result = Diag::Unavailable;
    if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel)
        == ssize_t(sizeof message)) {
        alignas(nlmsghdr) char reply[8192];
        pollfd p { fd, POLLIN, 0 };
        // Waits at most one second, so a kernel that does not answer cannot block the caller for
        // good.
        const ssize_t n = poll(&p, 1, 1000) == 1 ? recv(fd, reply, sizeof reply, 0) : -1;
        const auto* answer = reinterpret_cast<const nlmsghdr*>(reply);
        if (n >= ssize_t(sizeof(nlmsghdr)) && NLMSG_OK(answer, size_t(n))) {
            if (answer->nlmsg_type == NLMSG_ERROR && answer->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
                // Netlink reports errors as negative errno values, hence the sign change.
                const int error = -static_cast<const nlmsgerr*>(NLMSG_DATA(answer))->error;
                // The socket is not there; another error says the lookup itself cannot be made here.
                result = error == ENOENT ? Diag::NotFound : Diag::Unavailable;
            } else if (answer->nlmsg_type == SOCK_DIAG_BY_FAMILY
                && answer->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(answer));
                // As in the table, a socket in TIME_WAIT names no user (0, which would read as root).
                if (found->idiag_state == kStateTimeWait) {
                    result = Diag::NotFound;
                } else {
                    out.uid = uid_t(found->idiag_uid);
                    out.inode = found->idiag_inode;
                    out.state = found->idiag_state;
                    result = Diag::Found;
                }
            }
        }
    }
    close(fd);
    return result;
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

// Returns the first usable row whose two ends match the texts exactly. out is written only when a
// row is accepted.
bool find(const std::string& table, const std::string& localHex, const std::string& remoteHex, Entry& out)
{
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        // Fields are split at blanks, and the pairs joined by a colon, such as the two queue
        // sizes, count as one. Ten reads therefore reach the inode; a shorter row is skipped.
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
            continue;
        if (local != localHex || remote != remoteHex)
            continue;
        unsigned long long stateValue = 0, uidValue = 0, inodeValue = 0;
        // 0xFFFFFFFF is uid_t(-1), which stands for no user, so the largest accepted value is one
        // less.
        if (!parseNumber(state, 16, stateValue) || !parseNumber(uid, 10, uidValue)
            || !parseNumber(inode, 10, inodeValue) || uidValue > 0xFFFFFFFEull)
            continue;
        // Such a row shows user 0 whoever owned the socket, and would otherwise pass for root's.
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
    // A descriptor that is not connected fails at getpeername. Only AF_INET sockets are handled,
    // as the lookups below start from IPv4 addresses.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLength) != 0
        || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 || self.sin_family != AF_INET
        || peer.sin_family != AF_INET)
        return false;
    // The other socket has our ends swapped; an IPv6 socket keeps an IPv4 connection in tcp6.
    for (const int family : { AF_INET, AF_INET6 }) {
        switch (diagnose(family, peer, self, out)) {
        case Diag::Found:
            return true;
        case Diag::NotFound:
            // Continues the for loop, not the switch, so the same connection is looked for as an
            // IPv6 socket next.
            continue;
        case Diag::Unavailable:
            // A kernel without the diagnostics: the tables say the same, at their cost.
            return findIn("/proc/net/tcp", endpointHex(peer), endpointHex(self), out)
                || findIn("/proc/net/tcp6", endpointHex(peer, true), endpointHex(self, true), out);
        }
    }
    return false;
}

// Use out only when this returns true: a matching row that is not listening still fills it.
bool listenerOf(uint16_t port, Entry& out)
{
    const std::string port16 = ":" + portHex(port);
    // A listening socket has no peer, and the tables show its remote end as all zeros.
    const std::string anyRemote4 = "00000000:0000";
    const std::string anyRemote6 = std::string(32, '0') + ":0000";
    sockaddr_in loopback {};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(port);
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The most specific listener takes the connection.
    const std::string four = readTable("/proc/net/tcp");
    // The loopback address is tried before the wildcard address, and IPv4 before IPv6, so the
    // first match is the most specific one.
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
