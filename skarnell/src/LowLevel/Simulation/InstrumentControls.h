// The hand on a simulated TK40 that runs in another process: the measuring lines of the text file
// ".control" in the instrument's store, read before each measurement. Lines, each "key value...":
//   aperture N                          the aperture the user selected (0 small, 1 medium, 2 automatic)
//   patch CHART PAGE ROW COLUMN         the scene patch it sits on ("-": the chart placed last)
//   measurement slow                    a triggered measurement completes only at the next request
// Unknown keys (the file's other lines) and malformed lines are left out.
#ifndef SKARNELL_LOWLEVEL_SIMULATION_INSTRUMENTCONTROLS_H
#define SKARNELL_LOWLEVEL_SIMULATION_INSTRUMENTCONTROLS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

struct InstrumentControls {
    struct Patch {
        std::string chart; // empty: the chart placed last
        int page = 1;
        int row = 0;
        int column = 0;
    };
    std::optional<std::uint8_t> aperture;
    std::optional<Patch> patch;
    bool slowMeasurement = false;
};

// The longest controls file that is read; a longer one counts as absent.
constexpr std::size_t kInstrumentControlsMaxBytes = 4096;

InstrumentControls ParseInstrumentControls(const char* text, std::size_t size);

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif
