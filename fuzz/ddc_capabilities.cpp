// The monitor's MCCS capabilities string: the input is the string as a controller assembles it
// (its length counts the terminating zero the controller adds), and once more as it stands.
#include "Capabilities.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> text(data, data + size);
    meridel::MonitorCapabilities caps;
    meridel::ParseCapabilities(text.data(), text.size(), caps);
    text.push_back(0);
    meridel::MonitorCapabilities terminated;
    meridel::ParseCapabilities(text.data(), text.size(), terminated);
    return 0;
}
