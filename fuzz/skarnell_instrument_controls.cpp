// The measuring lines of the control file a test leaves in a simulated TK40's store.
#include "LowLevel/Simulation/InstrumentControls.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Korvath::DeviceDriver::Skarnell::LowLevel::ParseInstrumentControls(reinterpret_cast<const char*>(data), size);
    return 0;
}
