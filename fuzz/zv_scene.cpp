// The virtual scene's reader on arbitrary bytes.
#include "Instruments/VirtualScene.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Instruments::Scene scene;
    std::string error;
    if (Instruments::decodeScene(reinterpret_cast<const char*>(data), size, scene, error)) {
        // What was read must write back and read again to the same text.
        const std::string again = Instruments::encodeScene(scene);
        Instruments::Scene second;
        if (!Instruments::decodeScene(again.data(), again.size(), second, error)
            || Instruments::encodeScene(second) != again)
            __builtin_trap();
    }
    return 0;
}
