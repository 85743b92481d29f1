// The controls file a test leaves in a simulated TK40's store, read before each measurement.
#include "LowLevel/Simulation/InstrumentControls.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Korvath::DeviceDriver::Skarnell::LowLevel::ParseInstrumentControls(reinterpret_cast<const char*>(data), size);
    return 0;
}
