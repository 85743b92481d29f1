// Who holds a loopback socket, as the kernel's socket tables say: the lines the reader takes and
// refuses, and the real tables for a connection and a listener of this process.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "ZevrinDevice/TcpTable.h"

namespace {

// Starts the sample tables below; find refuses a table whose first line is already an entry, as
// the last bad case shows.
const std::string kHeading
    = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

std::string line(const std::string& state, const std::string& uid, const std::string& inode)
{
    return "   1: 0100007F:1F4A 0100007F:D431 " + state + " 00000000:00000000 00:00000000 00000000 " + uid + " 0 "
        + inode + " 1 0000000000000000 20 4 30 10 -1\n";
}

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// fstat gives a socket the same inode number that the kernel's table prints. A failed fstat gives
// 0, which no open socket here is expected to have.
uint64_t inodeOf(int fd)
{
    struct stat s { };
    return fstat(fd, &s) == 0 ? uint64_t(s.st_ino) : 0;
}

} // namespace

TEST(TcpTable, EndsAreWrittenAsTheKernelPrintsThem)
{
    EXPECT_EQ(zv::TcpTable::endpointHex(loopback(8010)), "0100007F:1F4A");
    EXPECT_EQ(zv::TcpTable::endpointHex(loopback(8010), true), "0000000000000000FFFF00000100007F:1F4A");
}

TEST(TcpTable, ALineGivesItsUserInodeAndStateAndABadOneNothing)
{
    zv::TcpTable::Entry entry;
    ASSERT_TRUE(zv::TcpTable::find(kHeading + line("01", "1000", "98765"), "0100007F:1F4A", "0100007F:D431", entry));
    EXPECT_EQ(entry.uid, 1000u);
    EXPECT_EQ(entry.inode, 98765u);
    EXPECT_EQ(entry.state, zv::TcpTable::kStateEstablished);
    // Not yet accepted: no inode, the listener's user.
    ASSERT_TRUE(zv::TcpTable::find(kHeading + line("03", "1000", "0"), "0100007F:1F4A", "0100007F:D431", entry));
    EXPECT_EQ(entry.uid, 1000u);
    EXPECT_EQ(entry.inode, 0u);
    struct Case {
        const char* what;
        std::string table;
    };
    // 4294967296 is 2^32, which cut to 32 bits would become user 0. The cut line ends before the
    // inode, and the swapped ends are the row of the connection's other side, which has a holder
    // of its own.
    const Case cases[] = {
        // The kernel prints user 0 for it: it must not pass for root.
        { "a socket in TIME_WAIT", kHeading + line("06", "0", "0") },
        { "user not a number", kHeading + line("01", "10x0", "5") },
        { "a negative user", kHeading + line("01", "-1", "5") },
        { "a user beyond the range", kHeading + line("01", "4294967296", "5") },
        { "state not a number", kHeading + line("zz", "1000", "5") },
        { "a cut line", kHeading + "   1: 0100007F:1F4A 0100007F:D431 01 0:0 0:0 0 1000\n" },
        { "the ends swapped", kHeading + "   1: 0100007F:D431 0100007F:1F4A 01 0:0 0:0 0 1000 0 5 1\n" },
        { "the line where the heading belongs", line("01", "1000", "5") },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(zv::TcpTable::find(c.table, "0100007F:1F4A", "0100007F:D431", entry)) << c.what;
    // A socket in TIME_WAIT does not hide a live one on the same ends.
    ASSERT_TRUE(zv::TcpTable::find(
        kHeading + line("06", "0", "0") + line("01", "1000", "7"), "0100007F:1F4A", "0100007F:D431", entry));
    // The refused row comes first, so the search has to go on past a row whose ends match.
    EXPECT_EQ(entry.uid, 1000u);
}

TEST(TcpTable, TheRealTablesNameThisProcessAsTheOtherEndAndAsTheListener)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    // Port 0 was bound, so the kernel's choice has to be read back before anyone can connect or
    // look the listener up.
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const uint16_t port = ntohs(address.sin_port);

    zv::TcpTable::Entry entry;
    ASSERT_TRUE(zv::TcpTable::listenerOf(port, entry));
    EXPECT_EQ(entry.uid, geteuid());
    EXPECT_EQ(entry.inode, inodeOf(listener));

    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The kernel completes the connection into the listen queue, so connect returns before accept4
    // runs and one thread can play both ends.
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);
    // Each end finds the other's socket.
    ASSERT_TRUE(zv::TcpTable::peerOf(accepted, entry));
    EXPECT_EQ(entry.uid, geteuid());
    EXPECT_EQ(entry.inode, inodeOf(client));
    ASSERT_TRUE(zv::TcpTable::peerOf(client, entry));
    EXPECT_EQ(entry.uid, geteuid());
    EXPECT_EQ(entry.inode, inodeOf(accepted));
    close(accepted);
    close(client);

    // An IPv6 socket's IPv4 connection, and a peer whose owner closed it before the accept: no
    // process holds that one any more.
    const int six = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 mapped {};
    mapped.sin6_family = AF_INET6;
    mapped.sin6_port = address.sin_port;
    mapped.sin6_addr.s6_addr[10] = mapped.sin6_addr.s6_addr[11] = 0xFF;
    std::memcpy(&mapped.sin6_addr.s6_addr[12], &address.sin_addr.s_addr, 4);
    ASSERT_EQ(connect(six, reinterpret_cast<sockaddr*>(&mapped), sizeof mapped), 0);
    const int closedPeer = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(closedPeer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const uint64_t closedInode = inodeOf(closedPeer);
    close(closedPeer);
    // Connections are accepted in the order they were completed: the IPv6 socket's first, then the
    // closed peer's, which 0 stands for.
    for (const uint64_t expected : { inodeOf(six), uint64_t(0) }) {
        const int next = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(next, 0);
        const bool found = zv::TcpTable::peerOf(next, entry);
        if (expected) {
            ASSERT_TRUE(found);
            EXPECT_EQ(entry.inode, expected);
        } else {
            // The closed end may still be listed without an inode or be gone from the table; both
            // pass, its old inode does not.
            EXPECT_FALSE(found && entry.inode == closedInode);
            EXPECT_TRUE(!found || entry.inode == 0) << entry.inode;
        }
        close(next);
    }
    close(six);
    close(listener);
    // Closed connections can leave TIME_WAIT rows on this local port; they must not count as a
    // listener.
    EXPECT_FALSE(zv::TcpTable::listenerOf(port, entry)) << "nothing listens on " << port << " any more";
    EXPECT_FALSE(zv::TcpTable::peerOf(-1, entry));
}
