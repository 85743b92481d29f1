// The per-user record of the displays' current profiles, which the engine's look-up reads when
// no colour daemon runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Host/DisplayActivation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, path] : Host::parseDisplayProfileRecord(text)) {
        // Every entry names a display and an absolute path on one line.
        if (key.empty() || path.empty() || path.front() != '/' || key.find('\n') != std::string::npos
            || path.find('\n') != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
