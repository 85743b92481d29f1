// The control and event files a test hands the simulated TK40 through its store folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "LowLevel/Simulation/SimulatedTk40.h"

using namespace Korvath::DeviceDriver::Skarnell::LowLevel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SimulationControl control = ParseSimulationControl(text);
    if (control.mode && (*control.mode < 0 || *control.mode > 0xFF))
        __builtin_trap();
    if (control.faults.size() > size)
        __builtin_trap();
    if (ParseEventWords(text).size() > size)
        __builtin_trap();
    return 0;
}
