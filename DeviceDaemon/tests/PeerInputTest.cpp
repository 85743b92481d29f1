// What the daemon reads of its peers besides the framing: the Ack, and the kernel's TCP table.
#include <gtest/gtest.h>

#include <cstring>

#include "Shared/DeviceClient.h"
#include "Shared/PeerProcess.h"

namespace {

std::string ack(uint32_t kind, uint32_t pid, const std::string& uid, const std::string& name)
{
    std::string payload(1032, '\0');
    std::memcpy(&payload[0], &kind, 4);
    std::memcpy(&payload[4], &pid, 4);
    std::memcpy(&payload[8], uid.data(), std::min<size_t>(uid.size(), 1024));
    return payload + name;
}

} // namespace

TEST(AckPayload, MalformedAcksAreRefused)
{
    struct Case {
        const char* what;
        std::string payload;
    };
    const Case cases[] = {
        { "empty", "" },
        { "the 12 bytes of a short Ack", std::string(12, '\2') },
        { "exactly the fixed part", ack(2, 1, "u", "") },
        { "name without its NUL", ack(2, 1, "u", "/sim/lm3/1") },
        { "unique id filling its field", ack(2, 1, std::string(1024, 'u'), std::string("n\0", 2)) },
    };
    for (const Case& c : cases) {
        AckFields fields;
        EXPECT_FALSE(parseAck(reinterpret_cast<const uint8_t*>(c.payload.data()), c.payload.size(), fields)) << c.what;
    }
    EXPECT_FALSE(parseAck(nullptr, 2000, *std::make_unique<AckFields>()));
}

TEST(AckPayload, AWellFormedAckGivesItsFields)
{
    const std::string payload = ack(2, 4321, "zv-1-abc", std::string("/sim/lm3/1\0trailing", 19));
    AckFields fields;
    ASSERT_TRUE(parseAck(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), fields));
    EXPECT_EQ(fields.kind, 2u);
    EXPECT_EQ(fields.processId, 4321u);
    EXPECT_EQ(fields.uid, "zv-1-abc");
    EXPECT_EQ(fields.name, "/sim/lm3/1");
}

TEST(TcpTable, FindsThePeersSocketAndNothingElse)
{
    const std::string heading
        = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const std::string line
        = "   1: 0100007F:1F4A 0100007F:D431 01 00000000:00000000 00:00000000 00000000  1000 0 98765 "
          "1 0000000000000000 20 4 30 10 -1\n";
    EXPECT_EQ(PeerProcess::inodeFromTcpTable(heading + line, "0100007F:1F4A", "0100007F:D431"), 98765u);
    struct Case {
        const char* what;
        std::string table;
    };
    const Case cases[] = {
        { "empty", "" },
        { "heading only", heading },
        { "the ends swapped", heading + "   1: 0100007F:D431 0100007F:1F4A 01 0:0 0:0 0 0 0 55 1\n" },
        { "a cut line", heading + "   1: 0100007F:1F4A 0100007F:D431 01\n" },
        { "inode not a number", heading + "   1: 0100007F:1F4A 0100007F:D431 01 0:0 0:0 0 0 0 12x 1\n" },
        { "inode 0", heading + "   1: 0100007F:1F4A 0100007F:D431 01 0:0 0:0 0 0 0 0 1\n" },
        { "the line where the heading belongs", line },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeerProcess::inodeFromTcpTable(c.table, "0100007F:1F4A", "0100007F:D431"), 0u) << c.what;
}
