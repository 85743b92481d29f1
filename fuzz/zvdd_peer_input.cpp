// What the daemon reads from its peers and from /proc besides the packet framing: the Ack's payload,
// the kernel's TCP tables that name a loopback peer's socket and its user, and the stat and status
// text of a peer's processes (whose command name the peer chooses).
#include <cstddef>
#include <cstdint>
#include <string>

#include "Shared/DeviceClient.h"
#include "Shared/PeerProcess.h"
#include "ZevrinDevice/TcpTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AckFields ack;
    if (parseAck(data, size, ack) && (size <= 1032 || ack.uid.size() >= 1024 || ack.name.size() >= size - 1032))
        __builtin_trap();
    const std::string table(reinterpret_cast<const char*>(data), size);
    (void)PeerProcess::inodeFromTcpTable(table, "0100007F:1F4A", "0100007F:D431");
    zv::TcpTable::Entry entry;
    if (zv::TcpTable::find(
            table, "0000000000000000FFFF00000100007F:1F4A", "0000000000000000FFFF00000100007F:D431", entry)
        && entry.state == zv::TcpTable::kStateTimeWait)
        __builtin_trap();
    pid_t parent = 0;
    std::uint64_t started = 0;
    if (PeerProcess::parseStat(table, parent, started) && parent < 0)
        __builtin_trap();
    uid_t user = 0;
    (void)PeerProcess::parseStatusUser(table, user);
    return 0;
}
