// The simulated bridge behind the D2XX calls: an MPSSE command interpreter that drives an I2C bus
// (open drain: a line is low when the master or the slave pulls it low), and on that bus the
// simulated edition monitor, a DDC/CI slave at 0x6E/0x6F that answers the maker's commands.
#ifndef VELQUOR_D2XX_SIMULATION_H
#define VELQUOR_D2XX_SIMULATION_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace D2XX {

constexpr uint16_t kBridgeVendor = 0x0403;
constexpr uint16_t kBridgeProduct = 0x7A58;
constexpr std::size_t kPreLutSize = 256;
constexpr std::size_t kPostLutSize = 1024;

// One colour pipeline of the monitor, as the monitor stores it: encoded 12-bit pre-LUT and 14-bit
// post-LUT entries, 13-bit matrix coefficients, one byte per hue and saturation axis.
struct MonitorPipeline {
    std::array<std::vector<uint16_t>, 3> preLut;
    std::array<uint16_t, 9> matrix { 0x400, 0, 0, 0, 0x400, 0, 0, 0, 0x400 };
    std::array<std::vector<uint16_t>, 3> postLut;
    // 0..100 as the program sends them; a monitor as delivered sits at the middle, 50.
    std::array<uint8_t, 6> hue { 50, 50, 50, 50, 50, 50 };
    std::array<uint8_t, 6> saturation { 50, 50, 50, 50, 50, 50 };
    MonitorPipeline();
    bool operator==(const MonitorPipeline& other) const;
};

// The monitor as delivered shows what its scene display's luminance and profile give: full
// brightness, the contrast whose post-table gain is one (75, see writeMonitorToScene), straight
// tables in both presets. What it answers before any command is what the scene shows.
struct MonitorState {
    int brightness = 100; // 0..100
    int contrast = 75; // 25..100
    int preset = 1; // 1 or 2
    bool controlsLocked = false;
    bool colorStateOpen = false;
    bool uniformity = false;
    std::array<MonitorPipeline, 2> presets;
    // What the open colour state collects; it becomes the preset's on apply.
    MonitorPipeline pending;
    uint8_t dataChecksum = 0; // of the last LUT chunk received
    std::string serial; // 11 bytes, blank-padded
    uint8_t firmwareMajor = 1, firmwareMinor = 2;
    // Well-formed messages the monitor took, in order (address byte first).
    std::vector<std::vector<uint8_t>> commands;
    const MonitorPipeline& active() const { return presets[preset == 2 ? 1 : 0]; }
    // Shows what a monitor as delivered shows: the scene display as its own record gives it.
    bool showsAsDelivered() const;
};

// Switches a test turns on; counts run down as the fault happens.
struct BridgeFaults {
    int nakAtByte = -1; // the slave refuses byte k of a write (the address byte is 0)
    bool noEcho = false; // bad MPSSE commands get no answer
    int corruptReplies = 0; // replies whose checksum is wrong
    int notReadyQueries = 0; // ready queries answered "not ready"
    int badChunkChecksums = 0; // ready replies with a wrong data checksum
    int shortReplies = 0; // replies that lose their last shortBy payload bytes
    int shortBy = 1;
};

class SimulatedBridge {
public:
    // serialText: the monitor's serial as its scene display carries it; sceneDisplay: the scene
    // display the monitor drives (-1 for none).
    explicit SimulatedBridge(const std::string& serialText, int sceneDisplay = -1);

    // The bridge side (the D2XX functions).
    void write(const uint8_t* bytes, std::size_t n);
    std::size_t queued() const;
    std::size_t read(uint8_t* out, std::size_t n);
    void resetDevice();
    void setBitMode(uint8_t mode);
    std::string usbSerial() const { return m_usbSerial; }
    int sceneDisplay() const { return m_sceneDisplay; }
    bool heldElsewhere() const;
    void setHeldElsewhere(bool held);

    // Whole I2C transactions for adapters that do START, STOP and acknowledges themselves: false
    // when the slave does not acknowledge a byte.
    bool i2cWrite(uint8_t address, const uint8_t* data, std::size_t n);
    bool i2cRead(uint8_t address, uint8_t* out, std::size_t n);

    // Tests: the byte stream written to the bridge while recording, the I2C write transactions the
    // slave saw, the clock divisors set, the monitor's state and the faults.
    void recordWire(bool on);
    std::vector<uint8_t> wire() const;
    void clearWire();
    uint64_t bytesWritten() const;
    std::vector<std::vector<uint8_t>> writes() const;
    void clearWrites();
    std::vector<uint16_t> divisors() const;
    MonitorState monitor() const;
    void changeMonitor(const std::function<void(MonitorState&)>& change);
    void setFaults(const BridgeFaults& faults);
    BridgeFaults faults() const;
    // The next read transaction serves exactly these bytes (a frame as the monitor would send it).
    void setReply(std::vector<uint8_t> frame);
    // Every later reply is exactly these bytes, whatever was asked (empty: the monitor answers).
    void setForcedReply(std::vector<uint8_t> frame);
    // Handles open on this bridge.
    int openHandles() const;
    void noteHandle(int delta);
    // Called (outside the lock) after each command that changed what the monitor shows.
    void setOnChange(std::function<void(const MonitorState&)> onChange);

private:
    // Runs the complete commands; answers how many bytes they took.
    std::size_t runCommands(const uint8_t* bytes, std::size_t n);
    void setLowByte(uint8_t value, uint8_t direction);
    void clockByteOut(uint8_t byte);
    int clockBitIn();
    void clockBitOut(int bit);
    uint8_t clockByteIn();
    void onStart();
    void onStop();
    bool masterHoldsSdaLow() const { return (m_lowDir & 2) && !(m_lowValue & 2); }
    void process(const std::vector<uint8_t>& message);
    void reply(std::vector<uint8_t> payload);

    mutable std::mutex m_mutex;
    std::string m_usbSerial;
    int m_sceneDisplay;
    bool m_held = false;
    bool m_mpsse = false;
    std::vector<uint8_t> m_input; // bytes of an unfinished MPSSE command
    std::deque<uint8_t> m_output;
    bool m_record = false;
    std::vector<uint8_t> m_wire;
    uint64_t m_written = 0;
    std::vector<uint16_t> m_divisors;
    uint8_t m_lowValue = 0, m_lowDir = 0;
    bool m_scl = true, m_sda = true;

    enum class Phase { Idle, Address, Write, Read };
    Phase m_phase = Phase::Idle;
    std::vector<uint8_t> m_transaction;
    int m_slaveAck = -1; // the acknowledge the slave gives at the next clock, -1 none
    bool m_masterAckDue = false;
    std::vector<uint8_t> m_reply;
    std::size_t m_replyPos = 0;
    std::vector<std::vector<uint8_t>> m_writes;
    MonitorState m_monitor;
    BridgeFaults m_faults;
    bool m_changed = false;
    int m_handles = 0;
    std::vector<uint8_t> m_forcedReply;
    std::function<void(const MonitorState&)> m_onChange;
};

// The simulated back end: on when VELQUOR_SIMULATION is set (bridges for the scene's "ODV"
// displays) or when a test forces it (bridges the test adds).
void setSimulation(bool on);
// Back to the environment's choice.
void followEnvironment();
bool simulationActive();
std::shared_ptr<SimulatedBridge> addSimulatedBridge(const std::string& serialText, int sceneDisplay = -1);
void removeSimulatedBridges();
std::vector<std::shared_ptr<SimulatedBridge>> simulatedBridges();

// The encoded tables written back to the monitor's scene display (the pipeline record) and the
// brightness, contrast and preset to its "vcp:10", "vcp:12" and "preset" controls; a monitor that
// shows as delivered leaves the display without them, as the scene made it.
bool writeMonitorToScene(int sceneDisplay, const MonitorState& state);

} // namespace D2XX

#endif
