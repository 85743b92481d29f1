// What the daemon reads from its peers and from /proc besides the packet framing: the Ack's payload
// and the kernel's TCP tables that name a loopback peer's socket and its user.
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
    return 0;
}
