/*
 * Plays a colorimeter pod at the level of its frames: answer takes one command and returns the
 * reply bytes, keeping state in the object between commands. A simulated reading starts at the
 * light callback, passes through the inverse of the matrix held in the EEPROM, and is scaled to a
 * count or to a time in ticks, so the EEPROM has to be programmed before readings mean anything.
 * Without a callback, frequency counts come from channelCounts. Edge measurements of all three
 * channels are kept and fetched by later commands. displayCommands changes the meaning of several
 * codes between 16 and 23.
 */
#include "SimulatedColorimeterPod.h"

#include "ColorMath.h"

#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace meridel::sim {

namespace {

// High byte first: 0x01020304 is appended as 01 02 03 04.
void appendLong(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Bytes beyond the end of the frame count as 0, so a short command still decodes: with only 01 02
// left, the result is 0x01020000.
uint32_t longAt(const std::vector<uint8_t>& frame, size_t i)
{
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k)
        v = (v << 8) | (i + k < frame.size() ? frame[i + k] : 0);
    return v;
}

uint16_t wordAt(const std::vector<uint8_t>& frame, size_t i)
{
    const uint16_t high = i < frame.size() ? frame[i] : 0;
    const uint16_t low = i + 1 < frame.size() ? frame[i + 1] : 0;
    return static_cast<uint16_t>((high << 8) | low);
}

} // namespace

// Any size other than 128 gives 256 bytes. Both memories start filled with 0xFF, and edgeTicks
// relies on that value to see that no tick length was written.
SimulatedColorimeterPod::SimulatedColorimeterPod(std::string version, unsigned eepromSize)
    : eeprom(eepromSize == 128 ? 128 : 256, 0xFF)
    , extendedEeprom(65536, 0xFF)
    , m_versionText(std::move(version))
{
}

void SimulatedColorimeterPod::putLong(unsigned address, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at(address + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void SimulatedColorimeterPod::putWord(unsigned address, uint16_t value)
{
    at(address) = static_cast<uint8_t>(value >> 8);
    at(address + 1) = static_cast<uint8_t>(value);
}

// Stores the float's bit pattern, high byte first: 1.0f becomes 3F 80 00 00 at rising addresses.
void SimulatedColorimeterPod::putFloat(unsigned address, float value)
{
    uint32_t pattern = 0;
    std::memcpy(&pattern, &value, 4);
    putLong(address, pattern);
}

// Addresses wrap at 65536: a long put at 0xFFFE ends in bytes 0 and 1.
void SimulatedColorimeterPod::putExtendedLong(unsigned address, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        extendedEeprom[(address + i) & 0xFFFF] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void SimulatedColorimeterPod::putExtendedFloat(unsigned address, float value)
{
    uint32_t pattern = 0;
    std::memcpy(&pattern, &value, 4);
    putExtendedLong(address, pattern);
}

// Lays down the fields that the readings depend on. The matrix goes in twice, at 4 and at 54;
// channelSignal uses the copy at 4. The words at 40 and 42 are divisors in countFor and edgeTicks,
// so they must not be zero. A null matrix means the identity.
void SimulatedColorimeterPod::program(uint32_t serial, char modelLetter, uint16_t structureVersion, const float* matrix)
{
    static const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    const float* m = matrix ? matrix : identity;
    putLong(0, serial);
    for (unsigned i = 0; i < 9; ++i) {
        putFloat(4 + 4 * i, m[i]);
        putFloat(54 + 4 * i, m[i]);
    }
    putWord(40, kClockPeriodNs);
    putWord(42, kRefDivisor);
    for (unsigned c = 0; c < 3; ++c)
        putWord(44 + 2 * c, kRefCount);
    putLong(50, 1700000000);
    putLong(90, 1700000000);
    for (unsigned c = 0; c < 3; ++c)
        putFloat(103 + 4 * c, 0.0f);
    at(121) = static_cast<uint8_t>(modelLetter);
    putWord(126, structureVersion);
    // A value the caller has already set is kept.
    if (integrationTicks == 0)
        integrationTicks = 1000000;
}

// Builds a pod that looks at one scene display. The matrix is programmed first and the fields that
// differ from program's defaults are set afterwards.
std::shared_ptr<SimulatedColorimeterPod> SimulatedColorimeterPod::onSceneDisplay(uint32_t serial, int displayNumber)
{
    auto pod = std::make_shared<SimulatedColorimeterPod>("5.05", 256);
    // XYZ of the sRGB primaries, scaled so that a display's white keeps the counts in range.
    const double srgb[9] = { 0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505 };
    float m[9];
    for (int i = 0; i < 9; ++i)
        m[i] = static_cast<float>(srgb[i] * 1e-5);
    pod->program(serial, 'A', 13, m);
    // Tick length in seconds, which edgeTicks prefers to periodTickSeconds.
    pod->putFloat(94, 3.3333333e-7f);
    pod->integrationTicks = 300000000;
    pod->displayCommands = true;
    struct View {
        Instruments::SceneReader reader;
        Instruments::DisplayColorimeter colorimeter;
    };
    // Shared by the copies of the light callback, so the reader and the colorimeter live as long
    // as the pod can call them.
    auto view = std::make_shared<View>();
    pod->light = [view, displayNumber](std::array<double, 3>& xyz) {
        // Refreshing on each reading lets the pod see a scene that changed since the last one. A
        // false from here on turns the reading into 0.
        view->reader.refresh();
        const Instruments::SceneDisplay* display = view->reader.scene().display(displayNumber);
        if (!display)
            return false;
        Instruments::Vec3 v;
        std::string error;
        if (!view->colorimeter.measureShown(*display, v, error))
            return false;
        xyz = { v[0], v[1], v[2] };
        return true;
    };
    return pod;
}

// The matrix at address 4 leads from signals to XYZ, so its inverse gives the signal that would
// produce this light. False means no light or a matrix that cannot be inverted.
bool SimulatedColorimeterPod::channelSignal(int channel, double& signal)
{
    std::array<double, 3> xyz {};
    if (!light || !light(xyz))
        return false;
    const auto floatAt = [&](unsigned a) {
        const uint32_t pattern = (uint32_t(at(a)) << 24) | (uint32_t(at(a + 1)) << 16) | (uint32_t(at(a + 2)) << 8) | at(a + 3);
        float f;
        std::memcpy(&f, &pattern, 4);
        return static_cast<double>(f);
    };
    double inverse[9];
    for (unsigned i = 0; i < 9; ++i)
        inverse[i] = floatAt(4 + 4 * i);
    if (!meridel::Invert(inverse, 3))
        return false;
    // The pod reports in foot-lamberts.
    constexpr double kCandelaPerFootLambert = 3.425014379251237;
    // Row channel of the inverse times XYZ, in foot-lamberts. With the identity matrix and xyz[1]
    // = 34.25014379251237, channel 1 gives 10.
    signal = 0;
    for (int k = 0; k < 3; ++k)
        signal += inverse[3 * channel + k] * xyz[k] / kCandelaPerFootLambert;
    return true;
}

// Raw returns the signal itself, rounded. The other models scale it by integration time over
// reference time: words 1000 at 40, 100 at 42 and 1 at 44 give k = 1e6 and refTicks = 1e6, so a
// signal of 2 over 3000000 ticks counts 6, or 12 when doubled.
uint32_t SimulatedColorimeterPod::countFor(int channel)
{
    double signal = 0;
    if (!channelSignal(channel, signal))
        return 0;
    const auto word = [&](unsigned a) { return static_cast<double>((at(a) << 8) | at(a + 1)); };
    double count = signal;
    if (countModel != CountModel::Raw) {
        const double k = 1e11 / (word(42) * word(40));
        const double refTicks = std::trunc(word(44 + 2 * channel) * k + 0.5);
        count = signal * integrationTicks / refTicks;
        if (countModel == CountModel::IntegratedDoubled)
            count *= 2.0;
    }
    // Written as a negation so that NaN ends here too, along with the negative signals a matrix
    // inverse can produce.
    if (!(count > 0))
        return 0;
    return count >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(std::lround(count));
}

// Time for a number of edges, in ticks. With 2 edges, refSeconds = 1, a signal of 10 and a tick of
// 1e-6 s, the result is 2 * 1 / (2 * 10 * 1e-6) = 100000. A failed light reading gives 0, which
// differs from a dark channel.
uint32_t SimulatedColorimeterPod::edgeTicks(int channel, unsigned edges)
{
    // A channel marked as timed out skips the light and returns the four bytes kept at 128 + 4 *
    // channel.
    if (edgeTimeout[channel]) {
        uint32_t reading = 0;
        for (unsigned i = 0; i < 4; ++i)
            reading = (reading << 8) | at(128 + 4 * channel + i);
        return reading;
    }
    double signal = 0;
    if (!channelSignal(channel, signal))
        return 0;
    const auto word = [&](unsigned a) { return static_cast<double>((at(a) << 8) | at(a + 1)); };
    const double k = 1e11 / (word(42) * word(40));
    const double refSeconds = std::trunc(word(44 + 2 * channel) * k + 0.5) * word(40) * 1e-9;
    double tick = periodTickSeconds;
    const uint32_t tickPattern = (uint32_t(at(94)) << 24) | (uint32_t(at(95)) << 16) | (uint32_t(at(96)) << 8) | at(97);
    // All bits set is the erased state, and the object's own periodTickSeconds then stays in use.
    if (tickPattern != 0xFFFFFFFFu) {
        float f;
        std::memcpy(&f, &tickPattern, 4);
        tick = f;
    }
    // The sensor's output runs at signal / refSeconds periods a second; an edge is half a period.
    const double ticks = edges * refSeconds / (2.0 * signal * tick);
    // A dark channel saturates the counter rather than reading 0.
    if (!(signal > 0) || !(ticks < 4294967295.0))
        return 4294967295u;
    return ticks < 1 ? 1u : static_cast<uint32_t>(std::lround(ticks));
}

// Measures all three channels at once and holds the results for codes 2 and 3. Zero edges are
// taken as one.
void SimulatedColorimeterPod::measureEdges(const unsigned edges[3])
{
    for (int c = 0; c < 3; ++c)
        m_edgeCounts[c] = edgeTicks(c, edges[c] ? edges[c] : 1);
    m_edgesPending = true;
}

// Counts received frames, including those that got a short reply; frames without a code byte are
// passed over.
int SimulatedColorimeterPod::framesWithCode(uint8_t code) const
{
    return static_cast<int>(std::count_if(
        frames.begin(), frames.end(), [code](const std::vector<uint8_t>& f) { return f.size() >= 2 && f[1] == code; }));
}

// The code is the second byte of the frame, and each reply begins by repeating it. The frame is
// recorded before any test, so even one too short to answer appears in frames.
std::vector<uint8_t> SimulatedColorimeterPod::answer(const std::vector<uint8_t>& frame)
{
    frames.push_back(frame);
    if (frame.size() < 2)
        return {};
    const uint8_t code = frame[1];
    std::vector<uint8_t> out { code };
    // Leaves before the switch, so the command has no effect beyond being recorded.
    if (shortReplies)
        return out;
    const auto param = [&](size_t i) -> uint8_t { return i < frame.size() ? frame[i] : 0; };
    switch (code) {
    case 0:
        // Five characters at most, since the code already takes one of the six bytes.
        for (size_t i = 0; i < m_versionText.size() && out.size() < 6; ++i)
            out.push_back(static_cast<uint8_t>(m_versionText[i]));
        break;
    case 1:
        // A new frequency count discards edge results that were not fetched, so codes 2 and 3 go
        // back to counts.
        m_edgesPending = false;
        appendLong(out, light ? countFor(0) : channelCounts[0]);
        break;
    case 2:
    case 3:
        // After an edge measurement, whose own reply carried channel 0, codes 2 and 3 deliver the
        // other two channels. Code 3 closes the set, so it has to come last.
        if (m_edgesPending) {
            appendLong(out, m_edgeCounts[code - 1]);
            out.push_back(0); // no missed edges
            if (code == 3)
                m_edgesPending = false;
        } else {
            appendLong(out, light ? countFor(code - 1) : channelCounts[code - 1]);
        }
        break;
    case 10:
    case 11:
    case 12: {
        // n periods are 2 n edges; half periods count as edges.
        const unsigned periods = param(2) ? param(2) : 1;
        appendLong(out, edgeTicks(code - 10, halfPeriods ? periods : 2 * periods));
        break;
    }
    case 13: {
        const unsigned edges[3] = { param(2), param(3), param(4) };
        measureEdges(edges);
        appendLong(out, m_edgeCounts[0]);
        break;
    }
    case 4:
    case 9:
        // Length of one refresh in ticks: 50 Hz with a tick of 1e-6 s gives 20000. 0 stands for no
        // refresh.
        appendLong(out, refreshHz > 0 ? static_cast<uint32_t>(std::lround(1.0 / (refreshHz * periodTickSeconds))) : 0u);
        break;
    case 5:
        integrationTicks = longAt(frame, 2);
        break;
    case 6:
        appendLong(out, integrationTicks);
        break;
    case 7:
        // A blocked write gets the same reply as a successful one; only reading the byte back
        // shows the difference.
        if (!readOnlyEeprom)
            at(param(2)) = param(3);
        break;
    case 8:
        if (echoMismatch)
            out[0] = 0xEE;
        out.push_back(param(2));
        out.push_back(at(param(2)));
        break;
    case 16:
    case 17:
    case 18:
        // The first byte of the frame decides here: 3 selects the single-channel form, and other
        // values fall to the three-channel commands below.
        if (displayCommands && frame[0] == 3) {
            // One channel's periods with a 16-bit count: whole periods, two edges each.
            const unsigned periods = wordAt(frame, 2) ? wordAt(frame, 2) : 1;
            appendLong(out, edgeTicks(code - 16, 2 * periods));
            out.push_back(0);
            break;
        }
        if (code != 16)
            goto timeOutData;
        // Code 16 measures all three channels and answers for channel 0; codes 17 and 18 then
        // fetch channels 1 and 2 with their missed edges.
        if (displayCommands) {
            for (int c = 0; c < 3; ++c) {
                const unsigned edges = param(2 + c) ? param(2 + c) : 1;
                // A timed-out channel loses half its edges: of 10, 5 are missed and 5 are timed.
                // The flag is lifted around edgeTicks, which would otherwise return the stored
                // bytes instead of measuring.
                m_missedEdges[c] = static_cast<uint8_t>(edgeTimeout[c] ? edges / 2 : 0);
                const bool saved = edgeTimeout[c];
                edgeTimeout[c] = false;
                m_edgeCounts[c] = edgeTicks(c, edges - m_missedEdges[c]);
                edgeTimeout[c] = saved;
            }
            appendLong(out, m_edgeCounts[0]);
            out.push_back(m_missedEdges[0]);
        }
        break;
    timeOutData:
        if (displayCommands) {
            appendLong(out, m_edgeCounts[code - 16]);
            out.push_back(m_missedEdges[code - 16]);
            break;
        }
        // Without displayCommands, code 17 sets the PLL period and code 18 reads it back.
        if (code == 17)
            pllPeriod = longAt(frame, 2);
        else
            appendLong(out, pllPeriod);
        break;
    case 19:
        if (displayCommands) {
            m_edgesPending = false;
            appendLong(out, light ? countFor(0) : channelCounts[0]);
            break;
        }
        extendedEeprom[wordAt(frame, 2)] = param(4);
        break;
    case 20:
        if (displayCommands) {
            // Keeps the edge count that code 22 uses later; channel numbers above 2 are ignored.
            if (param(4) < 3)
                edgeSetting[param(4)] = wordAt(frame, 2);
            break;
        }
        // The reply repeats both address bytes ahead of the data byte.
        out.push_back(param(2));
        out.push_back(param(3));
        out.push_back(extendedEeprom[wordAt(frame, 2)]);
        break;
    case 22:
        if (displayCommands) {
            const unsigned edges[3] = { edgeSetting[0], edgeSetting[1], edgeSetting[2] };
            measureEdges(edges);
            appendLong(out, m_edgeCounts[0]);
            break;
        }
        // Without displayCommands, code 22 is one of the three dark register writes.
        [[fallthrough]];
    case 21:
    case 23:
        if (displayCommands && code == 23) {
            // A single channel's frequency count; channel 3 is the ambient sensor, which sees the
            // green channel's light here.
            const int channel = param(2) < 3 ? param(2) : 1;
            appendLong(out, light ? countFor(channel) : channelCounts[channel]);
            out.push_back(0);
            break;
        }
        // Codes 21, 22 and 23 fill registers 0, 1 and 2; the reply is the code alone.
        darkRegister[code - 21] = longAt(frame, 2);
        break;
    case 24:
        leds[0] = param(2);
        leds[1] = param(3);
        out.push_back(0);
        break;
    case 26:
        measDataFormat = param(2);
        break;
    case 27:
        out.push_back(measDataFormat);
        break;
    case 28:
        triggerMode = param(2);
        break;
    case 29:
        out.push_back(triggerMode);
        break;
    case 30:
        pllC = param(2);
        break;
    case 31:
        out.push_back(pllC);
        break;
    case 32:
        pllN = wordAt(frame, 2);
        break;
    case 33:
        // Words go out high byte first, the order in which wordAt takes them in.
        out.push_back(static_cast<uint8_t>(pllN >> 8));
        out.push_back(static_cast<uint8_t>(pllN));
        break;
    case 34:
        pllR = wordAt(frame, 2);
        break;
    case 35:
        out.push_back(static_cast<uint8_t>(pllR >> 8));
        out.push_back(static_cast<uint8_t>(pllR));
        break;
    case 36:
        out.push_back(lockLevel);
        break;
    // An unknown code is answered with the code alone.
    default:
        break;
    }
    return out;
}

} // namespace meridel::sim
