// The replies of a pod to the measurement commands: the first byte picks the pod (version text
// and model letter of a programmed EEPROM), the rest feeds the replies. Each reply after the
// open takes one length byte (0..7, 7 meaning a full 6-byte payload whose code echoes the
// command) and that many bytes; an exhausted input answers with the command's code only. Every
// measurement call of the pod interface then runs on whatever the pod says.
#include "DisplayMeasure.h"
#include "PodEeprom.h"
#include "PodMeasure.h"
#include "QipFrame.h"
#include "QipMeasure.h"
#include "SimulatedColorimeterPod.h"
#include "SimulatedUsbBackend.h"
#include "UsbTransport.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Runs the pod measurement interface against a simulated pod whose replies come from the input.
// The entry point programs a pod of the chosen kind, attaches it to a simulated USB backend and
// opens it with the simulator's own answers, then sets a flag that switches FuzzedPod to the input
// bytes. The calls that follow share one read position, so their order decides which bytes each
// one gets. Time is simulated too: the sleeper advances this counter, in seconds, the clock
// returns it, and it is not reset between inputs.
double now = 0;
double virtualClock()
{
    return now;
}

struct Kind {
    const char* version;
    char letter;
};
const Kind kKinds[] = { { "5.01", 'x' }, { "5.01", 'L' }, { "3.10", 'x' }, { "3.00", 'x' }, { "6.05", 'x' },
    { "6.05", 'L' }, { "6.05", 'E' }, { "5.05", 'A' }, { "6.10", 'U' }, { "5.19", 'W' }, { "4.45", 'L' },
    { "1.41", 'D' }, { "3.50", 'x' } };

class FuzzedPod : public meridel::sim::SimulatedColorimeterPod {
public:
    // Keeps a pointer into the input and copies nothing, so the pod must not be asked for replies
    // once the entry point has returned.
    FuzzedPod(const char* version, const std::uint8_t* data, std::size_t size)
        : SimulatedColorimeterPod(version)
        , m_data(data)
        , m_size(size)
    {
    }
    bool opened = false;

protected:
    std::vector<std::uint8_t> answer(const std::vector<std::uint8_t>& frame) override
    {
        // Until the open has succeeded the simulator answers, so input bytes can't spoil the open.
        // The size test also guards the read of frame[1] below.
        if (!opened || frame.size() < 2)
            return SimulatedColorimeterPod::answer(frame);
        std::vector<std::uint8_t> out { frame[1] };
        if (m_at >= m_size)
            return out;
        // A byte of 15 gives 7: the command code plus up to five input bytes. A byte of 11 gives
        // 3: up to three input bytes with no code put in front.
        const unsigned length = m_data[m_at++] % 8;
        if (length == 7) {
            for (int i = 0; i < 5 && m_at < m_size; ++i)
                out.push_back(m_data[m_at++]);
            return out;
        }
        // Drops the echoed code, so the reply starts with whatever the input holds, and a length
        // of 0 gives an empty reply.
        out.clear();
        for (unsigned i = 0; i < length && m_at < m_size; ++i)
            out.push_back(m_data[m_at++]);
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace meridel;
    if (size == 0)
        return 0;
    // The table has thirteen kinds, so a first byte of 14 picks index 1: version 5.01 with letter
    // L.
    const Kind& kind = kKinds[data[0] % (sizeof kKinds / sizeof *kKinds)];
    auto chip = std::make_shared<FuzzedPod>(kind.version, data + 1, size - 1);
    const float matrix[9] = { 1e-5f, 2e-6f, 1e-6f, 3e-6f, 1e-5f, 1e-6f, 0, 1e-6f, 1e-5f };
    chip->program(0x4711, kind.letter, 32, matrix);
    chip->putFloat(94, 3.3333333e-7f);
    auto backend = std::make_shared<sim::SimulatedUsbBackend>();
    pod::UsbDeviceInfo info;
    sim::SimulatedUsbBackend::parseSysfsName("1-1", info);
    info.vendor = 0x9E10;
    info.product = 0x2010;
    backend->attach(info, chip);
    pod::mdSetProductInfo(info.vendor, info.product);
    pod::installUsbBackend(backend);
    // A sleep of 250 ms adds 0.25 to the clock and returns at once, so waits cost no real time yet
    // the clock still moves on.
    pod::setPodSleeper([](unsigned ms) { now += ms / 1000.0; });
    pod::test::setPodClock(virtualClock);

    pod::CaldataBlock block {};
    char text[16] = {};
    if (pod::qipOpenUSBCalibrator_M(&block, text, 1) == 0) {
        chip->opened = true;
        // Short targets keep the edge loops of a pod that counts nothing short as well.
        pod::qipSetLCDTargetTime_M(&block, 0.001);
        block.header.numDarkMeas = 2;
        double Yxy[4], signals[3], value = 0;
        uint8_t raw[12];
        (void)pod::qipMeasureYxy_M(&block, 1, Yxy);
        (void)pod::qipMeasureYxyEx_M(&block, 1, Yxy);
        (void)pod::qipAutoMeasureYxy_M(&block, 1, Yxy);
        for (int mode = 1; mode <= 5; ++mode)
            (void)pod::qipG4CLMeasure_M(&block, 1, mode, Yxy);
        for (int mode = 0; mode <= 6; ++mode)
            (void)pod::qipG5Measure_M(&block, 1, mode, Yxy);
        (void)pod::qipMeasureYxyAvg_M(&block, 1, Yxy, signals, 2);
        (void)pod::qipDarkMeasureYxy_M(&block, 1, 3, 3, 3, 1, Yxy);
        (void)pod::qipDarkMeasureYxy_M(&block, 1, 3, 3, 3, 0, Yxy);
        (void)pod::qipMeasureLCDYxySeqW_M(&block, 1, Yxy);
        (void)pod::qipMeasureLCDYxyFixedSimW_M(&block, 1, 4, 4, 4, Yxy);
        (void)pod::qipMeasureAmbient_M(&block, 1, Yxy);
        (void)pod::qipMeasureYxyProgressive_M(&block, 1, Yxy);
        (void)pod::qipMeasureLuminance_M(&block, 1, &value);
        (void)pod::qipAutoMeasureLuminance_M(&block, 1, &value);
        for (int mode = 1; mode <= 5; ++mode)
            (void)pod::qipChannel1Measure_M(&block, 1, mode, 3, &value);
        (void)pod::qipMeasureLCDLuminanceEdgeEx_M(&block, 1, &value);
        (void)pod::qipMeasureLCDRawDataScaled_M(&block, &value);
        (void)pod::qipMeasureRawData_M(&block, raw);
        (void)pod::qipMeasureRawDataScaled_M(&block, signals);
        (void)pod::qipMeasMonFreqAndSetIntTime_M(&block, 0, &value);
        (void)pod::qipSetDarkCurrentEx_M(&block);
        (void)pod::qipGetDarkCurrentEx_M(&block, signals);
        (void)pod::ChromaMeasureLCDRed_M(&block, &value);
        (void)pod::ChromaMeasureLCDLumPeriod_M(&block, &value);
        (void)pod::ChromaMeasureXYZbyPeriod_M(&block, signals, 2, 2, 2);
        (void)pod::ChromaMeasureRGBAvg_M(&block, signals);
        // The flag is still set here, so any replies during the close come from the input as well.
        pod::qipCloseCalibrator_M(&block);
    }
    // Takes the backend out before the input goes away, because the pod attached to it points into
    // that data.
    pod::installUsbBackend(nullptr);
    return 0;
}
