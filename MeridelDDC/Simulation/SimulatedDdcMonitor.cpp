/*
 * Answers DDC/CI requests from a table of VCP features. A write checks the message's framing and
 * checksum, then prepare() changes the table and builds the complete reply; a later read only
 * hands that reply out. The two calls share m_reply, so a request has to be written before its
 * answer can be read. Switches in faults act at different stages: link and acknowledge faults
 * before a message is looked at, value faults while the reply or the stored value is made, and
 * checksum or forced-reply faults on the way out.
 */
#include "SimulatedDdcMonitor.h"

#include "DdcMessages.h"

#include <algorithm>
#include <cerrno>

namespace meridel::sim {

SimulatedDdcMonitor::SimulatedDdcMonitor()
    : features(typicalFeatures())
{
    // This relies on features being filled by the initialiser list, because the string lists the
    // codes found there. It is built once, so later changes to features do not appear in it.
    capabilities = typicalCapabilities();
}

std::map<int, VcpFeature> SimulatedDdcMonitor::typicalFeatures()
{
    std::map<int, VcpFeature> f;
    f[0x02] = { 0, 255, 1, true, 1 };
    f[0x04] = { 1, 1, 0, true, 1 };
    f[0x05] = { 1, 1, 0, true, 1 };
    f[0x08] = { 1, 1, 0, true, 1 };
    f[0x10] = { 0, 100, 75, true, 1 };
    f[0x12] = { 0, 100, 75, true, 1 };
    f[0x14] = { 0, 13, 5, true, 1 };
    f[0x16] = { 0, 255, 255, true, 1 };
    f[0x18] = { 0, 255, 255, true, 1 };
    f[0x1A] = { 0, 255, 255, true, 1 };
    f[0x60] = { 0, 18, 15, true, 1 };
    f[0x62] = { 0, 100, 30, true, 1 };
    f[0x6C] = { 0, 255, 128, true, 1 };
    f[0x6E] = { 0, 255, 128, true, 1 };
    f[0x70] = { 0, 255, 128, true, 1 };
    f[0xB6] = { 0, 8, 3, false, 1 };
    f[0xDF] = { 0, 0xFFFF, 0x0201, false, 1 };
    return f;
}

std::string SimulatedDdcMonitor::typicalCapabilities() const
{
    char hex[4];
    std::string vcp;
    for (const auto& entry : features) {
        std::snprintf(hex, sizeof hex, "%02X", entry.first);
        vcp += (vcp.empty() ? "" : " ") + std::string(hex);
        if (entry.first == 0x14)
            vcp += "(05 08 0B)";
        if (entry.first == 0x60)
            vcp += "(0F 11 12)";
    }
    return "(prot(monitor)type(lcd)model(Simulated)cmds(01 02 03 07 0C E3 F3)vcp(" + vcp + ")mccs_ver(2.1))";
}

int SimulatedDdcMonitor::write(const uint8_t* bytes, size_t length)
{
    if (faults.dropLink)
        return EREMOTEIO;
    // A refused write returns before m_reply is touched, so the answer to an earlier request can
    // still be read afterwards.
    if (faults.nakCount > 0) {
        --faults.nakCount;
        return EREMOTEIO;
    }
    // bytes: source 0x51, 0x80|n, payload, checksum over 0x6E and all of them.
    if (length < 3 || !(bytes[1] & 0x80))
        return 0;
    // The low seven bits count the payload only; source, length and checksum bytes add three. A
    // Get VCP for code 0x10 is 51 82 01 10 AC: n is 2 and the length 5.
    const size_t n = bytes[1] & 0x7F;
    if (n + 3 != length) {
        ++badChecksums;
        m_reply.clear();
        return 0;
    }
    const uint8_t sum = static_cast<uint8_t>(kDdcDestination ^ ChkSum(bytes, n + 2));
    if (sum != bytes[n + 2]) {
        ++badChecksums;
        m_reply.clear();
        return 0;
    }
    const std::vector<uint8_t> payload(bytes + 2, bytes + 2 + n);
    if (!payload.empty())
        prepare(payload);
    return 0;
}

void SimulatedDdcMonitor::prepare(const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> answer;
    const uint8_t op = payload[0];
    if (op == kOpGetVcp && payload.size() >= 2) {
        const int code = payload[1];
        const auto found = features.find(code);
        // With nullForUnsupported set, an unknown code leaves the answer empty, which read() turns
        // into a null message.
        if (faults.resultCodeOne.count(code) || (found == features.end() && !faults.nullForUnsupported)) {
            answer = { kOpGetVcpReply, 1, static_cast<uint8_t>(code), 0, 0, 0, 0, 0 };
        } else if (found != features.end()) {
            const VcpFeature& f = found->second;
            int current = f.current;
            if (faults.currentAboveMaximum.count(code))
                current = f.maximum + 1;
            // The tick is shared by all unstable codes. With maximum 100 and current 75, the first
            // read gives 76; the remainder keeps the value within 0 to maximum.
            if (faults.unstableReads.count(code))
                current = (current + ++m_unstableTick) % (f.maximum + 1);
            if (faults.biasesReversed && isBiasControl(code))
                current = 255 - current;
            answer = { kOpGetVcpReply, 0, static_cast<uint8_t>(code), static_cast<uint8_t>(f.type),
                static_cast<uint8_t>(f.maximum >> 8), static_cast<uint8_t>(f.maximum), static_cast<uint8_t>(current >> 8),
                static_cast<uint8_t>(current) };
        }
    } else if (op == kOpSetVcp && payload.size() >= 4) {
        const int code = payload[1];
        int value = (payload[2] << 8) | payload[3];
        // Recorded before the lookup, so requests for unknown or read-only codes are listed too,
        // although they change nothing.
        writes.emplace_back(code, value);
        const auto found = features.find(code);
        if (found != features.end() && found->second.writable) {
            VcpFeature& f = found->second;
            // Reads reverse again, so a written 100 is kept as 155 and reads back as 100, while
            // onStored sees 155.
            if (faults.biasesReversed && isBiasControl(code))
                value = 255 - value;
            // Rounds down to the quantum: 7 with quantum 5 becomes 5. The storeDifferently shift
            // comes afterwards and can leave a value off that grid, but the clamp still bounds it.
            value = value / std::max(1, f.quantum) * std::max(1, f.quantum);
            const auto shift = faults.storeDifferently.find(code);
            if (shift != faults.storeDifferently.end())
                value += shift->second;
            f.current = std::clamp(value, 0, f.maximum);
            if (onStored)
                onStored(code, f.current);
        }
    } else if (op == kOpCapabilities && payload.size() >= 3) {
        const size_t offset = (static_cast<size_t>(payload[1]) << 8) | payload[2];
        answer = { kOpCapabilitiesReply, payload[1], payload[2] };
        // The string goes out with its terminating zero, then empty fragments.
        const std::string whole = capabilities + std::string(1, '\0');
        if (offset < whole.size() - 1) {
            const size_t n = std::min(kFragment, whole.size() - 1 - offset);
            answer.insert(answer.end(), whole.begin() + static_cast<long>(offset), whole.begin() + static_cast<long>(offset + n));
        }
    } else if (op == kOpResetVcp && payload.size() >= 2) {
        // Nothing to restore in the simulation; the request is acknowledged.
    }
    // Clearing first keeps a request without an answer, such as Set VCP, from leaving the previous
    // reply to be read.
    m_reply.clear();
    if (answer.empty())
        return;
    m_reply = { kDdcDestination, static_cast<uint8_t>(0x80 | answer.size()) };
    m_reply.insert(m_reply.end(), answer.begin(), answer.end());
    m_reply.push_back(static_cast<uint8_t>(kDdcReplyChecksumSeed ^ ChkSum(m_reply.data(), m_reply.size())));
}

int SimulatedDdcMonitor::read(uint8_t* bytes, size_t length)
{
    if (faults.dropLink)
        return EREMOTEIO;
    // The reply is copied, not consumed: repeated reads give the same bytes, and a corrupted
    // checksum does not alter the stored reply.
    std::vector<uint8_t> reply = faults.forcedReply.empty() ? m_reply : faults.forcedReply;
    if (reply.empty())
        reply = { kDdcDestination, 0x80, static_cast<uint8_t>(kDdcReplyChecksumSeed ^ kDdcDestination ^ 0x80) };
    else if (faults.corruptChecksum)
        reply.back() ^= 0xFF;
    for (size_t i = 0; i < length; ++i)
        bytes[i] = i < reply.size() ? reply[i] : 0;
    return 0;
}

} // namespace meridel::sim
