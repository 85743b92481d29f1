// A colorimeter pod behind the simulated USB backend: its version text, a base EEPROM of 128 or
// 256 bytes (a 128-byte part answers address 128 with byte 0), the extended EEPROM and PLL
// registers of the frequency-locked types, the integration-tick register, LEDs and channel counts,
// and switches for the faults a real pod shows.
#ifndef MERIDEL_SIMULATEDCOLORIMETERPOD_H
#define MERIDEL_SIMULATEDCOLORIMETERPOD_H

#include "SimulatedUsbBackend.h"

#include <array>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace meridel::sim {

class SimulatedColorimeterPod : public SimulatedPod {
public:
    // The version text is what command 0 answers (at most five characters fit in a reply).
    explicit SimulatedColorimeterPod(std::string version, unsigned eepromSize = 256);

    // The EEPROM as the chip holds it; addresses wrap at its size.
    std::vector<uint8_t> eeprom;
    std::vector<uint8_t> extendedEeprom; // 65536 bytes, all 0xFF until written
    bool readOnlyEeprom = false;

    // Big-endian stores into the EEPROM, for setting a pod up.
    void putLong(unsigned address, uint32_t value);
    void putWord(unsigned address, uint16_t value);
    void putFloat(unsigned address, float value);
    void putExtendedFloat(unsigned address, float value);
    void putExtendedLong(unsigned address, uint32_t value);

    // A programmed EEPROM of the common layout: serial number, the matrix (identity when none is
    // given) as both calibrations, the 3 MHz clock with reference divisor and counts, zero dark
    // values, the model letter and the structure version.
    void program(uint32_t serial, char modelLetter, uint16_t structureVersion = 13, const float* matrix = nullptr);
    static constexpr uint16_t kClockPeriodNs = 333;
    static constexpr uint16_t kRefDivisor = 1000;
    static constexpr uint16_t kRefCount = 3000;

    // The pod the simulated hardware folder attaches: a flat-panel pod (version 5.05, model "A")
    // with a programmed 256-byte EEPROM (a sensor matched to sRGB primaries, the 3 MHz clock),
    // lit by the scene display `displayNumber` as the scene file shows it now.
    static std::shared_ptr<SimulatedColorimeterPod> onSceneDisplay(uint32_t serial, int displayNumber);

    // Registers.
    uint32_t integrationTicks = 0;
    uint32_t pllPeriod = 0;
    uint8_t pllC = 0;
    uint16_t pllN = 0, pllR = 0;
    uint8_t lockLevel = 255;
    std::array<uint32_t, 3> darkRegister {};
    uint8_t measDataFormat = 0;
    uint8_t triggerMode = 0;
    uint8_t leds[2] = {};
    std::array<uint32_t, 3> channelCounts {};

    // The light the pod sees, as XYZ in cd/m2 (a scene display's colour); the channels answer
    // with the counts that the pod's own matrix and reference ticks turn back into it.
    std::function<bool(std::array<double, 3>& xyz)> light;
    enum class CountModel { Integrated, IntegratedDoubled, Raw };
    CountModel countModel = CountModel::Integrated;
    // The refresh the period commands count (0: no refresh signal), in ticks of periodTickSeconds.
    double refreshHz = 60.0;
    double periodTickSeconds = 1.0 / 3e6;

    // The display-mode command set of the flat-panel pods: codes 16 to 20 and 22 then mean the
    // edge measurement with time-out and its green and blue data, the synchronised red count, the
    // per-channel edge setting and the edge measurement instead of the PLL, extended EEPROM and
    // dark registers. Code 13 counts edges on every pod.
    bool displayCommands = false;
    std::array<uint16_t, 3> edgeSetting { { 1, 1, 1 } };
    // The period codes 10 to 12 count half periods (the pods whose driver doubles them).
    bool halfPeriods = false;

    // Fault switches.
    bool echoMismatch = false; // reads of the base EEPROM echo a wrong code
    // A channel whose edge reading runs out answers its time-out reading (EEPROM 128 + 4 c); in
    // the time-out measurement it misses half of its edges instead.
    std::array<bool, 3> edgeTimeout {};
    bool shortReplies = false; // every reply carries the code only

    // Every whole frame the pod was sent, in order.
    std::vector<std::vector<uint8_t>> frames;
    int framesWithCode(uint8_t code) const;

protected:
    std::vector<uint8_t> answer(const std::vector<uint8_t>& frame) override;

private:
    uint32_t countFor(int channel);
    bool channelSignal(int channel, double& signal);
    // Ticks of the pod's clock over `edges` half periods of a channel's sensor output.
    uint32_t edgeTicks(int channel, unsigned edges);
    void measureEdges(const unsigned edges[3]);
    std::array<uint32_t, 3> m_edgeCounts {};
    std::array<uint8_t, 3> m_missedEdges {};
    bool m_edgesPending = false;
    uint8_t& at(unsigned address) { return eeprom[address % eeprom.size()]; }
    std::string m_versionText;
};

} // namespace meridel::sim

#endif
