// What the simulated TK40 reads of a stored binary fandeck: the identification texts and each
// patch's display name with its Lab under the instrument's D65 viewing (10 degree observer).
#ifndef SKARNELL_LOWLEVEL_SIMULATION_FANDECKIMAGE_H
#define SKARNELL_LOWLEVEL_SIMULATION_FANDECKIMAGE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

struct FandeckImageColour {
    std::string name;
    std::array<double, 3> labD65;
};

struct FandeckImageInfo {
    // Name, edition, supplier, GUID, version, SKU.
    std::string name, edition, supplier, guid, version, sku;
    std::vector<FandeckImageColour> colours; // excluded patches left out
};

// False for anything that is not a whole image of this form; out is then unchanged. Texts keep
// ASCII and write other code units as '?'.
bool ReadFandeckImage(const std::uint8_t* data, std::size_t size, FandeckImageInfo& out);

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif
