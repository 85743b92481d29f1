// A DDC/CI monitor at I2C address 0x37: VCP features, a capabilities string served in 32-byte
// fragments, colour presets, and switches for the faults real monitors show.
#ifndef MERIDEL_SIMULATEDDDCMONITOR_H
#define MERIDEL_SIMULATEDDDCMONITOR_H

#include "SimulatedI2CBus.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace meridel::sim {

struct VcpFeature {
    int type = 0; // 0 set parameter, 1 momentary
    int maximum = 100;
    int current = 50;
    bool writable = true;
    int quantum = 1; // stored values are multiples of this
};

struct MonitorFaults {
    int nakCount = 0; // the next k writes are not acknowledged
    bool nullForUnsupported = true; // else a reply with result code 1
    std::set<int> resultCodeOne; // codes answered with result code 1
    std::set<int> currentAboveMaximum; // codes answered with current = maximum + 1
    std::map<int, int> storeDifferently; // code -> what is added to a written value
    std::set<int> unstableReads; // codes whose current value changes on every read
    bool biasesReversed = false; // 0x6C/0x6E/0x70 stored as 255 - v
    bool corruptChecksum = false;
    bool dropLink = false; // nothing answers
    std::vector<uint8_t> forcedReply; // when set, every read hands back these bytes
};

class SimulatedDdcMonitor : public SimulatedI2cDevice {
public:
    static constexpr size_t kFragment = 32;

    SimulatedDdcMonitor();
    // The features and capabilities string of a typical LCD monitor with presets 05 08 0B.
    static std::map<int, VcpFeature> typicalFeatures();
    std::string typicalCapabilities() const;

    int write(const uint8_t* bytes, size_t length) override;
    int read(uint8_t* bytes, size_t length) override;

    std::map<int, VcpFeature> features;
    std::string capabilities;
    MonitorFaults faults;
    // Called after every value the monitor stores (code, value), to keep the scene in step.
    std::function<void(int, int)> onStored;
    // The Set VCP requests as received (code, value), after the checksum check.
    std::vector<std::pair<int, int>> writes;
    int badChecksums = 0;

private:
    void prepare(const std::vector<uint8_t>& payload);
    std::vector<uint8_t> m_reply;
    int m_unstableTick = 0;
};

} // namespace meridel::sim

#endif
