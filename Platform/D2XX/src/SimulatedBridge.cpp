/*
 * Interprets the bytes written to a bridge as MPSSE commands, turns pin changes and clocked bits
 * into I2C events, and hands finished write transactions to a model of a DDC/CI monitor. Data runs
 * from write through runCommands to the pin and clock helpers, reaches process at the STOP, and
 * returns through reply and the read phase to the output queue. i2cWrite and i2cRead enter at the
 * bus level, past the command parser. Apart from the constructor, the bridge's public methods
 * defined here lock its mutex, while the private helpers expect it held.
 */
#include "D2XX/Simulation.h"

#include <algorithm>
#include <cstring>

namespace D2XX {

namespace {

constexpr uint8_t kSlaveWrite = 0x6E;
constexpr uint8_t kSlaveRead = 0x6F;
constexpr uint8_t kHost = 0x51;

// Over a message that ends in its own checksum the result is 0, which is how process tests one;
// reply passes a seed to cover a byte that is not in the frame.
uint8_t xorOf(const uint8_t* bytes, std::size_t n, uint8_t seed = 0)
{
    for (std::size_t i = 0; i < n; ++i)
        seed ^= bytes[i];
    return seed;
}

// Bytes an MPSSE command takes, the opcode included, once its header is there; 0 while the
// header is incomplete; -1 for an opcode the engine does not know.
long commandLength(const uint8_t* p, std::size_t n)
{
    switch (p[0]) {
    case 0x80:
    case 0x82:
    case 0x86:
    case 0x13:
    case 0x24:
        return 3;
    case 0x22:
        return 2;
    case 0x11:
        if (n < 3)
            return 0;
        // The length field holds the count less one: bytes 11 02 00 announce three data bytes, so
        // the command takes 3 + 2 + 1 = 6.
        return 3 + long(p[1] | (p[2] << 8)) + 1;
    case 0x81:
    case 0x83:
    case 0x84:
    case 0x85:
    case 0x87:
    case 0x8A:
    case 0x8B:
    case 0x8C:
    case 0x8D:
    case 0x96:
    case 0x97:
        return 1;
    default:
        return -1;
    }
}

// The serial query sends this text as it stands, so it is cut or filled to exactly 11 bytes: "ABC"
// gets eight blanks.
std::string padSerial(const std::string& text)
{
    std::string serial = text.substr(0, 11);
    serial.resize(11, ' ');
    return serial;
}

} // namespace

// Straight ramps from 0 to the top code. Multiplying before dividing keeps the integer steps even
// and lands the last entry exactly on 4094 or 16383; pre-LUT entry 128 is 128 * 4094 / 255 = 2055.
MonitorPipeline::MonitorPipeline()
{
    for (int c = 0; c < 3; ++c) {
        preLut[c].resize(kPreLutSize);
        postLut[c].resize(kPostLutSize);
        for (std::size_t i = 0; i < kPreLutSize; ++i)
            preLut[c][i] = uint16_t(i * 4094 / (kPreLutSize - 1));
        for (std::size_t i = 0; i < kPostLutSize; ++i)
            postLut[c][i] = uint16_t(i * 16383 / (kPostLutSize - 1));
    }
}

bool MonitorPipeline::operator==(const MonitorPipeline& other) const
{
    return preLut == other.preLut && matrix == other.matrix && postLut == other.postLut && hue == other.hue
        && saturation == other.saturation;
}

bool MonitorState::showsAsDelivered() const
{
    // Compares what can be seen: the lock, an open colour state and the tables of the preset not
    // in use do not count. The preset is compared before the pipelines, so active() means the same
    // preset on both sides.
    const MonitorState delivered;
    return brightness == delivered.brightness && contrast == delivered.contrast && preset == delivered.preset
        && uniformity == delivered.uniformity && active() == delivered.active();
}

// The USB serial is at most 3 + 12 = 15 characters, which fits the 16-byte field of the device
// list with its terminator.
SimulatedBridge::SimulatedBridge(const std::string& serialText, int sceneDisplay)
    : m_usbSerial("ODV" + serialText.substr(0, 12))
    , m_sceneDisplay(sceneDisplay)
{
    m_monitor.serial = padSerial(serialText);
}

bool SimulatedBridge::heldElsewhere() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

void SimulatedBridge::setHeldElsewhere(bool held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = held;
}

// Runs all complete commands before it returns, so their answers are already queued for read.
// However many commands changed the monitor, one call raises at most one callback, with the final
// state.
void SimulatedBridge::write(const uint8_t* bytes, std::size_t n)
{
    // The callback and a copy of the state are taken under the lock and used after it, so the
    // callback may call this bridge again without deadlock.
    std::function<void(const MonitorState&)> notify;
    std::unique_ptr<MonitorState> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counting and recording come before the mode test, so bytes sent outside MPSSE mode are
        // seen by tests although they are not run.
        m_written += n;
        if (m_record)
            m_wire.insert(m_wire.end(), bytes, bytes + n);
        if (!m_mpsse)
            return;
        if (m_input.empty()) {
            // Most writes hold whole commands: run them from the caller's bytes.
            const std::size_t used = runCommands(bytes, n);
            // Keeps the tail of an unfinished command; the next write is appended to it and parsed
            // from the opcode again.
            m_input.assign(bytes + used, bytes + n);
        } else {
            m_input.insert(m_input.end(), bytes, bytes + n);
            // runCommands reads from m_input's own storage here, so nothing it calls may alter
            // m_input; the used bytes are erased afterwards.
            const std::size_t used = runCommands(m_input.data(), m_input.size());
            m_input.erase(m_input.begin(), m_input.begin() + long(used));
        }
        if (m_changed && m_onChange) {
            notify = m_onChange;
            snapshot = std::make_unique<MonitorState>(m_monitor);
        }
        m_changed = false;
    }
    if (notify)
        notify(*snapshot);
}

std::size_t SimulatedBridge::queued() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output.size();
}

// Takes at most what is queued and does not wait, so the count can be below n, down to 0.
std::size_t SimulatedBridge::read(uint8_t* out, std::size_t n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t count = std::min(n, m_output.size());
    std::copy_n(m_output.begin(), count, out);
    m_output.erase(m_output.begin(), m_output.begin() + long(count));
    return count;
}

void SimulatedBridge::resetDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_output.clear();
    m_input.clear();
    // MPSSE mode must be switched on again after a reset. The pin levels, a transaction in
    // progress and the monitor's settings are kept.
    m_mpsse = false;
}

void SimulatedBridge::setBitMode(uint8_t mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mpsse = mode == 0x02;
    // An unfinished command does not survive a mode change, while answers already queued stay
    // readable.
    m_input.clear();
}

// Stops before a command whose bytes are not all there and returns the position reached, so the
// caller knows what to keep.
std::size_t SimulatedBridge::runCommands(const uint8_t* p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const long length = commandLength(p + i, n - i);
        if (length < 0) {
            // A bad command: the engine answers 0xFA and the command byte.
            if (!m_faults.noEcho) {
                m_output.push_back(0xFA);
                m_output.push_back(p[i]);
            }
            // One byte is passed over, so whatever follows an unknown opcode is read as a command
            // in its own right.
            ++i;
            continue;
        }
        if (length == 0 || i + std::size_t(length) > n)
            break;
        const uint8_t* c = p + i;
        switch (c[0]) {
        case 0x80: {
            // Runs of the same pin state (the bus-hold states) change nothing: skip them whole.
            const uint8_t value = c[1], direction = c[2];
            setLowByte(value, direction);
            i += 3;
            const uint8_t state[3] = { 0x80, value, direction };
            // Compares 64 repeats, or 192 bytes, at a time; the loop after it takes the remaining
            // ones singly. Skipping is sound because setLowByte with unchanged pins makes no edge.
            uint8_t block[3 * 64];
            for (std::size_t k = 0; k < sizeof block; k += 3)
                std::memcpy(block + k, state, 3);
            while (i + sizeof block <= n && std::memcmp(p + i, block, sizeof block) == 0)
                i += sizeof block;
            while (i + 3 <= n && p[i] == 0x80 && p[i + 1] == value && p[i + 2] == direction)
                i += 3;
            // i already stands behind the run, so the common advance at the end of the loop must
            // be passed by.
            continue;
        }
        case 0x81:
            // Clock and data outputs read back as last set, while bit 2 shows the level of the
            // data line. Output 3 with SDA high reads 7.
            m_output.push_back(uint8_t((m_lowValue & 3) | (m_sda ? 4 : 0)));
            break;
        case 0x83:
            m_output.push_back(0xFF);
            break;
        case 0x86:
            // Recorded for divisors(); the simulated bus has no timing that it could change.
            m_divisors.push_back(uint16_t(c[1] | (c[2] << 8)));
            break;
        case 0x11: {
            const std::size_t count = std::size_t(c[1] | (c[2] << 8)) + 1;
            for (std::size_t k = 0; k < count; ++k)
                clockByteOut(c[3 + k]);
            break;
        }
        case 0x13: {
            // Bits go out from the top of the byte, and the field holds the count less one: a
            // field of 0 sends bit 7 alone, the usual way to give an acknowledge.
            const int bits = (c[1] & 7) + 1;
            for (int b = 0; b < bits; ++b)
                clockBitOut((c[2] >> (7 - b)) & 1);
            break;
        }
        case 0x22: {
            // Bits enter at the low end, so reading a single acknowledge bit yields 0x00 for ACK
            // and 0x01 for none.
            const int bits = (c[1] & 7) + 1;
            uint8_t value = 0;
            for (int b = 0; b < bits; ++b)
                value = uint8_t((value << 1) | clockBitIn());
            m_output.push_back(value);
            break;
        }
        case 0x24: {
            const std::size_t count = std::size_t(c[1] | (c[2] << 8)) + 1;
            for (std::size_t k = 0; k < count; ++k)
                m_output.push_back(clockByteIn());
            break;
        }
        default:
            break; // clock set-up, loopback, send immediate: nothing on the bus
        }
        i += std::size_t(length);
    }
    return i;
}

void SimulatedBridge::setLowByte(uint8_t value, uint8_t direction)
{
    // A pin set as input is released, and the pull-up makes it high. Bit 0 is the clock and bit 1
    // the data output.
    const bool scl = (direction & 1) ? (value & 1) : true;
    const bool sda = (direction & 2) ? (value & 2) : true;
    // SDA moving while SCL is high before and after is what I2C defines as START (falling) or STOP
    // (rising). If the same command also moves SCL, no condition is seen.
    if (m_scl && scl && m_sda != sda) {
        m_sda = sda;
        if (!sda)
            onStart();
        else
            onStop();
    }
    m_lowValue = value;
    m_lowDir = direction;
    m_scl = scl;
    m_sda = sda;
}

// A START without a STOP before it is a repeated START: a write that already holds data beyond its
// address is delivered first. With the address alone it is dropped.
void SimulatedBridge::onStart()
{
    if (m_phase == Phase::Write && m_transaction.size() > 1)
        onStop();
    m_phase = Phase::Address;
    m_transaction.clear();
    m_slaveAck = -1;
    m_masterAckDue = false;
}

void SimulatedBridge::onStop()
{
    // A write the slave refused has already gone back to Idle, so it is neither recorded nor
    // processed. A read ends here without effect.
    if (m_phase == Phase::Write && !m_transaction.empty()) {
        m_writes.push_back(m_transaction);
        process(m_transaction);
    }
    m_phase = Phase::Idle;
    m_transaction.clear();
    m_slaveAck = -1;
    m_masterAckDue = false;
}

void SimulatedBridge::clockByteOut(uint8_t byte)
{
    // The line keeps the level of the last bit sent, which decides whether the next pin change is
    // an edge.
    m_lowValue = uint8_t((m_lowValue & ~2) | ((byte & 1) ? 2 : 0));
    m_sda = (m_lowDir & 2) ? (m_lowValue & 2) : true;
    if (!(m_lowDir & 2))
        byte = 0xFF; // SDA released while clocking: the bus reads high
    // The slave leaves the line high unless a case below accepts the byte: 0 is an acknowledge, 1
    // is none.
    m_slaveAck = 1;
    switch (m_phase) {
    case Phase::Address:
        // Setting the lowest bit lets one test match both 0x6E and 0x6F. Any other address sends
        // the slave to Idle until the next START.
        if ((byte | 1) == kSlaveRead && m_faults.nakAtByte != 0) {
            m_slaveAck = 0;
            m_transaction.push_back(byte);
            if (byte == kSlaveRead) {
                m_phase = Phase::Read;
                // Each read starts at the front of the reply, so reading twice without a new query
                // returns the same bytes.
                m_replyPos = 0;
            } else {
                m_phase = Phase::Write;
            }
        } else {
            m_phase = Phase::Idle;
        }
        break;
    case Phase::Write:
        // The bytes stored so far equal the index of the one arriving: with the address and two
        // data bytes held, the size is 3 and a fault set at byte 3 strikes now.
        if (int(m_transaction.size()) == m_faults.nakAtByte) {
            m_phase = Phase::Idle; // the slave refused the byte; the message is dropped
            m_transaction.clear();
        } else {
            m_slaveAck = 0;
            m_transaction.push_back(byte);
        }
        break;
    default:
        break;
    }
}

int SimulatedBridge::clockBitIn()
{
    // Open drain: the bit is 1 when neither side pulls the line low.
    int bit = masterHoldsSdaLow() ? 0 : 1;
    // The ninth clock belongs to the receiver. After a byte sent out it carries the slave's
    // answer, used up once; after a byte read in it carries the master's.
    if (m_slaveAck >= 0) {
        bit &= m_slaveAck;
        m_slaveAck = -1;
    } else if (m_masterAckDue) {
        m_masterAckDue = false;
        if (bit) // released: the master does not acknowledge, the read ends
            m_phase = Phase::Idle;
    }
    return bit;
}

void SimulatedBridge::clockBitOut(int bit)
{
    m_lowValue = uint8_t((m_lowValue & ~2) | (bit ? 2 : 0));
    m_sda = (m_lowDir & 2) ? bit : true;
    // Clocking a bit out over the slave's acknowledge uses that clock up, so the answer is gone
    // and must not appear at a later read.
    if (m_slaveAck >= 0) {
        m_slaveAck = -1;
    } else if (m_masterAckDue) {
        m_masterAckDue = false;
        // A high bit after a received byte is the master's refusal, which ends the read; further
        // bytes then come in as 0xFF.
        if (bit)
            m_phase = Phase::Idle;
    }
}

uint8_t SimulatedBridge::clockByteIn()
{
    uint8_t byte = 0xFF;
    if (m_phase == Phase::Read) {
        // Past the end of the reply the slave sends nothing and the released line reads as ones.
        byte = m_replyPos < m_reply.size() ? m_reply[m_replyPos] : 0xFF;
        ++m_replyPos;
        m_masterAckDue = true;
    }
    if (masterHoldsSdaLow())
        byte = 0; // wired AND: a master pulling SDA low reads zeros
    return byte;
}

// Builds the frame that the next read transaction serves, replacing one that was not fetched. The
// order is destination, 0x80 | length, payload, checksum.
void SimulatedBridge::reply(std::vector<uint8_t> payload)
{
    // A forced reply goes out untouched, and the fault counts below do not run down while it is
    // set.
    if (!m_forcedReply.empty()) {
        m_reply = m_forcedReply;
        return;
    }
    // Shortened before the frame is built, so length byte and checksum agree with the shorter
    // payload and the frame itself is well formed.
    if (m_faults.shortReplies > 0) {
        --m_faults.shortReplies;
        for (int i = 0; i < m_faults.shortBy && !payload.empty(); ++i)
            payload.pop_back();
    }
    m_reply.clear();
    m_reply.push_back(kSlaveWrite);
    m_reply.push_back(uint8_t(0x80 | payload.size()));
    m_reply.insert(m_reply.end(), payload.begin(), payload.end());
    // The seed 0x50 stands in the sum but not in the frame. For payload F1 50 01 00 the frame
    // starts 6E 84, and 50 ^ 6E ^ 84 ^ F1 ^ 50 ^ 01 ^ 00 gives 0x1A.
    uint8_t checksum = xorOf(m_reply.data(), m_reply.size(), 0x50);
    if (m_faults.corruptReplies > 0) {
        --m_faults.corruptReplies;
        checksum ^= 0x01;
    }
    m_reply.push_back(checksum);
}

void SimulatedBridge::process(const std::vector<uint8_t>& m)
{
    // A DDC/CI message: destination, source, 0x80|n, n body bytes, XOR of all before.
    if (m.size() < 5 || m[0] != kSlaveWrite || m[1] != kHost || (m[2] & 0x80) == 0
        || std::size_t(m[2] & 0x7F) != m.size() - 4 || xorOf(m.data(), m.size()) != 0)
        return;
    // The body starts after three header bytes and is at least one byte long, so b[0] is there;
    // anything further needs its own test of n. Example: 6E 51 82 F0 55 18 has n = 2 and locks the
    // controls.
    const uint8_t* b = m.data() + 3;
    const std::size_t n = m.size() - 4;
    MonitorState& s = m_monitor;
    // The record of what the monitor took stays bounded on a long run.
    if (s.commands.size() >= 8192)
        s.commands.erase(s.commands.begin(), s.commands.begin() + 4096);
    s.commands.push_back(m);
    // Stores one chunk of a table. Count and offset are in bytes and entries have two, low byte
    // first: offset 120 with 4 bytes sets entries 60 and 61. A chunk of odd size, wrong length or
    // past the table's end leaves both the table and the stored checksum alone.
    auto lutEntries = [&](std::vector<uint16_t>& table) {
        const std::size_t bytes = b[3];
        const std::size_t offset = std::size_t(b[4] | (b[5] << 8));
        if (n != 6 + bytes || bytes % 2 || offset % 2 || offset / 2 + bytes / 2 > table.size())
            return;
        s.dataChecksum = xorOf(b + 6, bytes);
        for (std::size_t k = 0; k < bytes / 2; ++k)
            table[offset / 2 + k] = uint16_t(b[6 + 2 * k] | (b[7 + 2 * k] << 8));
    };
    // Edits go to the pending copy while a colour state is open and otherwise straight to the
    // preset in use.
    MonitorPipeline& target = s.colorStateOpen ? s.pending : s.presets[s.preset == 2 ? 1 : 0];
    if (b[0] == 0xF0 && n >= 2) {
        switch (b[1]) {
        case 0x55:
            s.controlsLocked = true;
            break;
        case 0x56:
            s.controlsLocked = false;
            break;
        case 0x22:
            if (n == 3 && (b[2] == 1 || b[2] == 2)) {
                s.preset = b[2];
                m_changed = true;
            }
            break;
        case 0x60:
            if (n == 3 && b[2] == 0x00) {
                // Opening starts from the active pipeline, so parts that are not sent again keep
                // their values when the state is applied.
                s.pending = s.active();
                s.colorStateOpen = true;
            } else if (n == 3 && b[2] == 0xFF && s.colorStateOpen) {
                // The copy goes to the preset selected now, which may have changed since the state
                // was opened.
                s.presets[s.preset == 2 ? 1 : 0] = s.pending;
                s.colorStateOpen = false;
                m_changed = true;
            }
            break;
        case 0x66:
            // Closes without copying, so the pending edits are dropped; the next opening
            // overwrites them.
            s.colorStateOpen = false;
            break;
        case 0x28:
            if (n == 3) {
                s.uniformity = b[2] == 0xA5;
                m_changed = true;
            }
            break;
        case 0x71:
        case 0x72:
            if (n == 4 && b[2] < 6) {
                (b[1] == 0x71 ? target.hue : target.saturation)[b[2]] = b[3];
                // An edit to the pending copy is not visible yet, and the callback is due when it
                // is applied.
                m_changed = !s.colorStateOpen;
            }
            break;
        case 0x20:
            // 22 bytes are four of header and nine coefficients of two bytes, low byte first.
            if (n == 22 && b[2] == 0x12 && b[3] == 0x00) {
                for (int k = 0; k < 9; ++k)
                    target.matrix[k] = uint16_t(b[4 + 2 * k] | (b[5 + 2 * k] << 8));
                m_changed = !s.colorStateOpen;
            }
            break;
        case 0x34:
        case 0x30:
            if (n >= 6 && b[2] >= 0x10 && b[2] <= 0x12) {
                // The selector 0x10 to 0x12 becomes channel 0 to 2, the order of the table arrays.
                lutEntries((b[1] == 0x34 ? target.preLut : target.postLut)[b[2] - 0x10]);
                m_changed = !s.colorStateOpen;
            }
            break;
        default:
            break;
        }
        return;
    }
    if (b[0] == 0xF1 && n == 2) {
        switch (b[1]) {
        case 0x50: {
            uint8_t ready = 1;
            if (m_faults.notReadyQueries > 0) {
                --m_faults.notReadyQueries;
                ready = 0;
            }
            // Sends back the XOR over the data of the last chunk stored, so the sender can check
            // it against its own.
            uint8_t checksum = s.dataChecksum;
            if (m_faults.badChunkChecksums > 0) {
                --m_faults.badChunkChecksums;
                checksum ^= 0xFF;
            }
            reply({ 0xF1, 0x50, ready, checksum });
            break;
        }
        case 0x44: {
            std::vector<uint8_t> payload { 0xF1, 0x44, 0x00, 0x00 };
            payload.insert(payload.end(), s.serial.begin(), s.serial.end());
            reply(payload);
            break;
        }
        case 0x49: {
            // Queries answer from the active preset, so values waiting in an open colour state do
            // not show. This reply is the twelve axis values alone, without repeating the command
            // bytes.
            const MonitorPipeline& p = s.active();
            std::vector<uint8_t> payload(p.hue.begin(), p.hue.end());
            payload.insert(payload.end(), p.saturation.begin(), p.saturation.end());
            reply(payload);
            break;
        }
        case 0x20: {
            std::vector<uint8_t> payload { 0xF1, 0x20 };
            for (uint16_t v : s.active().matrix) {
                payload.push_back(uint8_t(v & 0xFF));
                payload.push_back(uint8_t(v >> 8));
            }
            reply(payload);
            break;
        }
        default:
            break;
        }
        return;
    }
    if (b[0] == 0xF9 && n == 2 && b[1] == 0x00) {
        reply({ 0xF9, s.firmwareMajor, s.firmwareMinor });
        return;
    }
    if (b[0] == 0x01 && n == 2 && (b[1] == 0x10 || b[1] == 0x12)) {
        // Both controls report 100 as their maximum and send the value high byte first.
        const int value = b[1] == 0x10 ? s.brightness : s.contrast;
        reply({ 0x02, 0x00, b[1], 0x00, 0x00, 100, uint8_t(value >> 8), uint8_t(value & 0xFF) });
        return;
    }
    if (b[0] == 0x03 && n == 4 && (b[1] == 0x10 || b[1] == 0x12)) {
        // High byte first, unlike the table and matrix data. Values outside the range are brought
        // to its edge: contrast 10 is stored as 25, brightness 300 as 100.
        const int value = (b[2] << 8) | b[3];
        if (b[1] == 0x10)
            s.brightness = std::clamp(value, 0, 100);
        else
            s.contrast = std::clamp(value, 25, 100);
        m_changed = true;
    }
}

bool SimulatedBridge::i2cWrite(uint8_t address, const uint8_t* data, std::size_t n)
{
    std::function<void(const MonitorState&)> notify;
    std::unique_ptr<MonitorState> snapshot;
    bool acked = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        onStart();
        // Drives clock and data, since clockByteOut takes a byte as 0xFF when the data pin is
        // released.
        m_lowDir = 3;
        clockByteOut(uint8_t(address & 0xFE));
        acked = m_slaveAck == 0;
        // Ends at the first byte refused. The slave is then Idle, so the STOP below delivers
        // nothing and the monitor is unchanged.
        for (std::size_t i = 0; i < n && acked; ++i) {
            clockByteOut(data[i]);
            acked = m_slaveAck == 0;
        }
        m_slaveAck = -1;
        // The message is carried out here, so a query's reply is ready for i2cRead as soon as this
        // returns.
        onStop();
        if (m_changed && m_onChange) {
            notify = m_onChange;
            snapshot = std::make_unique<MonitorState>(m_monitor);
        }
        m_changed = false;
    }
    if (notify)
        notify(*snapshot);
    return acked;
}

bool SimulatedBridge::i2cRead(uint8_t address, uint8_t* out, std::size_t n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    onStart();
    m_lowDir = 3;
    clockByteOut(uint8_t(address | 1));
    const bool acked = m_slaveAck == 0;
    m_slaveAck = -1;
    m_lowDir = 1; // SDA released while the slave sends
    for (std::size_t i = 0; i < n; ++i) {
        // If the address is refused the buffer is still filled, with 0xFF, as an idle bus would
        // read.
        out[i] = acked ? clockByteIn() : 0xFF;
        // No acknowledge clock follows in this path, so the one that clockByteIn expects is
        // cancelled.
        m_masterAckDue = false;
    }
    m_phase = Phase::Idle;
    onStop();
    return acked;
}

void SimulatedBridge::recordWire(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_record = on;
}

std::vector<uint8_t> SimulatedBridge::wire() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wire;
}

void SimulatedBridge::clearWire()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wire.clear();
}

uint64_t SimulatedBridge::bytesWritten() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

std::vector<std::vector<uint8_t>> SimulatedBridge::writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

void SimulatedBridge::clearWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clears both views of the traffic: the raw transactions and the well-formed messages taken
    // from them.
    m_writes.clear();
    m_monitor.commands.clear();
}

std::vector<uint16_t> SimulatedBridge::divisors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_divisors;
}

MonitorState SimulatedBridge::monitor() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_monitor;
}

// Runs the function under the lock, so it must not call back into this bridge. No change callback
// follows, even if the state differs afterwards.
void SimulatedBridge::changeMonitor(const std::function<void(MonitorState&)>& change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    change(m_monitor);
}

void SimulatedBridge::setFaults(const BridgeFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

BridgeFaults SimulatedBridge::faults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

void SimulatedBridge::setReply(std::vector<uint8_t> frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Holds until the monitor answers another query, so it is set after the query whose answer it
    // should replace.
    m_reply = std::move(frame);
}

void SimulatedBridge::setForcedReply(std::vector<uint8_t> frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_forcedReply = std::move(frame);
    // Takes effect for a read without a new query. An empty frame also empties the current reply,
    // and reads give 0xFF until the monitor answers again.
    m_reply = m_forcedReply;
}

int SimulatedBridge::openHandles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handles;
}

void SimulatedBridge::noteHandle(int delta)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handles += delta;
}

void SimulatedBridge::setOnChange(std::function<void(const MonitorState&)> onChange)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Changes made earlier are not reported to the new callback; it hears of the next command that
    // alters what is shown.
    m_onChange = std::move(onChange);
}

} // namespace D2XX
