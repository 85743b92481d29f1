// The colour array of a drop from another program.
#include <cstddef>
#include <cstdint>

#include "ColorArrayData.h"
#include "FuzzEngine.h"
#include "FuzzSupport.h"
#include "Kaleon/KLColor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const long handles = KLTestLiveHandleCount();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    ZVColorVec_t colors;
    if (ColorArrayData::decode(bytes, colors)) {
        // What was read writes back to the same bytes.
        QByteArray again;
        if (!ColorArrayData::encode(colors, again) || again != bytes)
            __builtin_trap();
    } else if (!colors.empty()) {
        __builtin_trap();
    }
    for (ZVColorRef color : colors)
        ZVColorRelease(color);
    VelquorFuzz::checkLiveHandles(handles, "zv_color_array");
    return 0;
}
