// An EDID block as the monitor or the window system hands it over: 128 bytes, shorter inputs
// padded with zeros; the parsed record's name and serial are read back as the monitor model does.
#include "Capabilities.h"
#include "Monitor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t block[256] = {};
    std::copy(data, data + std::min<std::size_t>(size, 256), block);
    meridel::EDIDInfo info;
    meridel::ParseEDIDV13(block, info);
    meridel::CVesaMonitor monitor;
    monitor.SetEDIDExternally(block);
    std::string name;
    monitor.GetNameFromEDID(name);
    (void)monitor.GetSerialNumberFromEDID();
    (void)meridel::manufacturerLetters(block);
    (void)monitor.GetChromaticities();
    return 0;
}
