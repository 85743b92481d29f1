// ICC profiles whose video LUT and display LUT the display workflow loads into the display.
#include <cstddef>
#include <cstdint>

#include "DisplayProfileUtil.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString file = VelquorFuzz::writeInput(data, size, QStringLiteral("display.icc"));
    DisplayProfileUtil::LutVector video, display;
    // Only a whole LUT is handed out.
    if (DisplayProfileUtil::extractLutData(file, video) && video.size() != DisplayProfileUtil::kLutValues)
        __builtin_trap();
    if (DisplayProfileUtil::extractDisplayLuts(file, display) && display.size() != DisplayProfileUtil::kLutValues)
        __builtin_trap();
    return 0;
}
