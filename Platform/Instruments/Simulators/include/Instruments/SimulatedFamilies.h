// The five simulated instrument families.
#ifndef VELQUOR_INSTRUMENTS_SIMULATEDFAMILIES_H
#define VELQUOR_INSTRUMENTS_SIMULATEDFAMILIES_H

#include "Instruments/SimulatedInstrument.h"

#include <map>
#include <memory>

namespace Instruments {

// The hand-held spectrophotometer, first ('D') or second ('E') generation, and the entry-level
// instrument, which measures like it without its extras. The hand-held comes without its UV-cut
// filter unless simulatedUvCutFilterFitted().
class SimulatedSpectrel : public SimulatedInstrument {
public:
    enum class Generation { First, Second };
    SimulatedSpectrel(std::string devicePath, InstrumentSink* sink, Generation generation = Generation::Second);

protected:
    SimulatedSpectrel(std::string name, std::string devicePath, InstrumentSink* sink, bool extras);
    int calibrate(const SimCommand& command) override;
    int measure(const SimCommand& command, SimMeasurementSet& set) override;
    bool processCommand(const SimCommand& command, SimResponse& response) override;
    void clearCalibration() override;
    // Onto the row asked (or into the light, or at the booth's paper) and its button pressed.
    void followAsk(const SceneAsk& ask) override;
    // Emission and ambient light need only the dark calibration.
    bool isCalibratedForMeasuring() const override;
    // The conditions of one reading in the current mode.
    std::vector<Illumination> conditions() const;
    void resetAttributes();
    bool m_extras;
    Generation m_generation = Generation::Second;
};

class SimulatedPocketa : public SimulatedSpectrel {
public:
    SimulatedPocketa(std::string devicePath, InstrumentSink* sink);
};

// The scanning table: moves to a position, scans chart rows one response per row.
class SimulatedRailvo : public SimulatedInstrument {
public:
    SimulatedRailvo(std::string devicePath, InstrumentSink* sink);
    // Where the test puts the measuring head for a button press; also what "SetDevicePosition" moves.
    void setHeadPosition(double x, double y);
    void setFirmwareVersion(std::string text) { m_firmware = std::move(text); }
    // The second-generation table: revision E with the dual modes, whose rows carry M0, M1 and M2.
    void makeSecondGeneration();
    int nextRow() const { return m_nextRow; }
    // The next scan answers that row of the page with this code instead of its readings and stops
    // there, as a paper jam or a lost cable would; -1 for none. Once.
    void failScanAtRow(int row, int code)
    {
        m_faultRow = row;
        m_faultCode = code;
    }
    // The time the head takes over one row, before the pacing.
    static constexpr double kRowScanSeconds = 0.5;

protected:
    int measure(const SimCommand& command, SimMeasurementSet& set) override;
    bool wantsAdvancedMeasurement(const SimCommand& command) const override;
    void advancedMeasure(const SimCommand& command) override;
    bool processCommand(const SimCommand& command, SimResponse& response) override;
    // The sheet asked for laid on the table; for a corner also the head moved to it and its button
    // pressed.
    void followAsk(const SceneAsk& ask) override;

private:
    double m_x = 0, m_y = 0;
    int m_nextRow = 0;
    int m_faultRow = -1;
    int m_faultCode = 0;
    bool m_secondGeneration = false;
    std::string m_firmware = "263";
};

// The sheet-fed chart reader: a chart goes in, a prescan reads its barcode, a measure scans every
// row in one or more passes; the sheet comes out after a measure or a cancel.
class SimulatedSheetra : public SimulatedInstrument {
public:
    SimulatedSheetra(std::string devicePath, InstrumentSink* sink, bool supportsM1 = true);
    // A sheet (page from 1) of the scene's chart (empty name: the last placed) goes into the reader;
    // a barcode text makes it a barcode chart.
    void insertChart(const std::string& chartName, const std::string& barcode = std::string(), int page = 1);
    void removeChart();

protected:
    bool canMeasureIfNotCalibrated() const override { return true; }
    bool wantsAdvancedMeasurement(const SimCommand&) const override { return true; }
    void advancedMeasure(const SimCommand& command) override;
    bool processCommand(const SimCommand& command, SimResponse& response) override;
    // The sheet asked for goes into the reader.
    void followAsk(const SceneAsk& ask) override;

private:
    bool m_supportsM1;
    bool m_inserted = false;
    std::string m_chart;
    std::string m_barcode;
    int m_page = 1;
};

// The third-generation colorimeter.
class SimulatedLm3 : public SimulatedInstrument {
public:
    SimulatedLm3(std::string devicePath, InstrumentSink* sink);
    // What "GetCalibrations" answers: each entry's "Type", "InternalKey" and display name.
    void setCalibrations(std::vector<std::map<std::string, std::string>> calibrations)
    {
        m_calibrations = std::move(calibrations);
    }
    // Each "SetLed" received, its four arguments in order.
    const std::vector<SimArguments>& ledSettings() const { return m_led; }
    // The hand on the diffuser: the fast blinking the program asks for a turn with is answered by
    // turning it a moment later, as a user would. Off, the diffuser moves only through setMode.
    void setTurnsDiffuserWhenAsked(bool on);
    static constexpr double kDiffuserTurnSeconds = 3;

protected:
    bool canMeasureIfNotCalibrated() const override { return true; }
    int measure(const SimCommand& command, SimMeasurementSet& set) override;
    bool processCommand(const SimCommand& command, SimResponse& response) override;

private:
    std::vector<std::map<std::string, std::string>> m_calibrations;
    std::vector<SimArguments> m_led;
    bool m_turnsDiffuser = true;
};

// One of the families by its device name ("Spectrel", "Railvo", "Sheetra", "lm3", "Pocketa"); null
// for another name.
std::unique_ptr<SimulatedInstrument> makeSimulatedInstrument(
    const std::string& name, const std::string& devicePath, InstrumentSink* sink);

} // namespace Instruments

#endif
