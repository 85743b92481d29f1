// The simulated hardware's descriptor files: what one accepts is written back and read the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ZevrinDevice/ZVHardware.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZVHardwareDescriptor d {};
    if (!ZVHardwareDescriptorParse(reinterpret_cast<const char*>(data), size, &d)) {
        const ZVHardwareDescriptor empty {};
        if (std::memcmp(&d, &empty, sizeof d) != 0)
            __builtin_trap();
        return 0;
    }
    if (size > kZVHardwareDescriptorMaxBytes || d.path[0] == 0 || d.vendor < 0 || d.vendor > 0xFFFF)
        __builtin_trap();
    char text[8192];
    const int n = std::snprintf(text, sizeof text, "vendor=%04x\nproduct=%04x\nclass=%s\nname=%s\nserial=%s\npath=%s\n",
        unsigned(d.vendor), unsigned(d.product), d.deviceClass, d.name, d.serial, d.path);
    ZVHardwareDescriptor again {};
    if (n > 0 && n <= kZVHardwareDescriptorMaxBytes
        && (!ZVHardwareDescriptorParse(text, size_t(n), &again) || std::memcmp(&d, &again, sizeof d) != 0))
        __builtin_trap();
    return 0;
}
