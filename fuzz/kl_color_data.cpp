// A serialised colour read by the engine, as a drop from another program hands it over.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzEngine.h"
#include "FuzzSupport.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const long handles = KLTestLiveHandleCount();
    // An exact-size copy, so a read past the input's end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    KLStatus status = -1;
    ZVColorRef color = ZVColorCreateWithData(bytes.data(), bytes.size(), &status);
    if ((color != nullptr) != (status == KL_SUCCESS))
        __builtin_trap();
    if (color) {
        // What was read writes back to the same bytes.
        std::vector<std::uint8_t> again(ZVColorWriteData(color, nullptr, 0, &status));
        ZVColorWriteData(color, again.data(), again.size(), &status);
        if (status != KL_SUCCESS || again != bytes)
            __builtin_trap();
        ZVColorRelease(color);
    }
    VelquorFuzz::checkLiveHandles(handles, "kl_color_data");
    return 0;
}
