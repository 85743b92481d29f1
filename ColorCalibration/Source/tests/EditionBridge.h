// Test support for the edition monitor's transport: a simulated bridge with the simulated monitor
// behind it, a connection that records its pauses instead of sleeping, and a log recorder.
#pragma once

#include <D2XX/Simulation.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "FileObserver.h"
#include "Logger.h"
#include "OrdvaneDisplayConnection.h"

namespace calibtest {

// Every line the library logs, by log phase.
class PhaseRecorder : public ColorCalibration::FileObserver {
public:
    void update(int phase, const QString& text) override { lines.append({ phase, text }); }
    void update(const std::string&) override { }
    void statusUpdate(int code) override { statuses.append(code); }
    // Counts lines equal to the text; a negative phase, the default, matches every phase.
    int count(const QString& text, int phase = -1) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += (phase < 0 || l.first == phase) && l.second == text;
        return n;
    }
    // Like count, but the text may stand anywhere within the line.
    int countContaining(const QString& text, int phase = -1) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += (phase < 0 || l.first == phase) && l.second.contains(text);
        return n;
    }
    bool has(const QString& text) const { return countContaining(text) > 0; }
    QStringList phase(int p) const
    {
        QStringList out;
        for (const auto& l : lines)
            if (l.first == p)
                out << l.second;
        return out;
    }
    QList<QPair<int, QString>> lines;
    QList<int> statuses;
};

class PacedConnection : public ColorCalibration::OrdvaneDisplayConnection {
public:
    void settle(unsigned int ms) override { pauses.push_back(ms); }
    std::vector<unsigned> pauses;
};

class EditionBridgeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Simulation is switched on before the bridge is added, and bridges left from earlier are
        // removed first, so that each test starts with exactly one.
        D2XX::setSimulation(true);
        D2XX::removeSimulatedBridges();
        bridge = D2XX::addSimulatedBridge("SIM2512001");
        ColorCalibration::Logger::getInstance()->attach(&log);
    }
    void TearDown() override
    {
        // The logger outlives the fixture, so the recorder is detached before it is destroyed.
        ColorCalibration::Logger::getInstance()->detach(&log);
        D2XX::removeSimulatedBridges();
        D2XX::followEnvironment();
    }
    static D2XX::BridgeFaults faults(const std::function<void(D2XX::BridgeFaults&)>& set)
    {
        D2XX::BridgeFaults f;
        set(f);
        return f;
    }

    std::shared_ptr<D2XX::SimulatedBridge> bridge;
    PhaseRecorder log;
};

// The MPSSE bytes a START, a byte written with its acknowledge and its hold states, and a STOP take.
inline void appendStates(std::vector<unsigned char>& out, int n, unsigned char value)
{
    // Each state is three bytes: the MPSSE command that sets the low pins, their levels, and 0x03
    // to drive both clock (bit 0) and data (bit 1). Repeating it holds the state longer.
    for (int i = 0; i < n; ++i)
        out.insert(out.end(), { 0x80, value, 0x03 });
}

inline std::vector<unsigned char> goldenWrite(const std::vector<unsigned char>& bytes, int holdStates = 1500)
{
    std::vector<unsigned char> out;
    // A START: both lines high, data falling while the clock is high, then both low.
    appendStates(out, 200, 0x03);
    appendStates(out, 200, 0x01);
    appendStates(out, 2, 0x00);
    for (unsigned char b : bytes) {
        // Thirteen bytes: clock out one byte (a length of 0 means one), release the data line,
        // read one acknowledge bit, flush the answer, and drive both lines low again. With the
        // default hold, each data byte adds 13 + 3 * 1500 = 4513 bytes to the stream.
        out.insert(out.end(), { 0x11, 0x00, 0x00, b, 0x80, 0x02, 0x01, 0x22, 0x00, 0x87, 0x80, 0x00, 0x03 });
        appendStates(out, holdStates, 0x00);
    }
    // A STOP: the clock rises first, then the data line rises while the clock is high.
    appendStates(out, 400, 0x00);
    appendStates(out, 400, 0x01);
    appendStates(out, 400, 0x03);
    return out;
}

} // namespace calibtest
