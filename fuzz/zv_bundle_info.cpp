// A plug-in bundle's Info.plist as the daemon reads it (information only; no code is loaded).
#include <cstddef>
#include <cstdint>

#include "ZevrinDevice/ZVLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZVTypeRef value = ZVPropertyListCreateFromXML(reinterpret_cast<const char*>(data), size);
    ZVRelease(value);
    return 0;
}
