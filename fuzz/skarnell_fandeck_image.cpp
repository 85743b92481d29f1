// The simulated TK40's reader of stored binary fandecks.
#include "LowLevel/Simulation/FandeckImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Korvath::DeviceDriver::Skarnell::LowLevel::FandeckImageInfo info;
    Korvath::DeviceDriver::Skarnell::LowLevel::ReadFandeckImage(data, size, info);
    return 0;
}
