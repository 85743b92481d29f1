// What the daemon reads from its peers and from /proc besides the packet framing: the Ack's payload
// and the kernel's TCP table that names a loopback peer's socket.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Shared/DeviceClient.h"
#include "Shared/PeerProcess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AckFields ack;
    if (parseAck(data, size, ack) && (size <= 1032 || ack.uid.size() >= 1024 || ack.name.size() >= size - 1032))
        __builtin_trap();
    const std::string table(reinterpret_cast<const char*>(data), size);
    (void)PeerProcess::inodeFromTcpTable(table, "0100007F:1F4A", "0100007F:D431");
    return 0;
}
