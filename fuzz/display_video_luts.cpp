// ICC profiles whose video lookup curves the profiling loop loads into the display.
#include <cstddef>
#include <cstdint>

#include "DisplayProfileUtil.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString file = VelquorFuzz::writeInput(data, size, QStringLiteral("display.icc"));
    QVector<double> red, green, blue;
    if (DisplayProfileUtil::readVideoLuts(file, red, green, blue)) {
        // Every channel is sampled in full.
        if (red.size() != 256 || green.size() != 256 || blue.size() != 256)
            __builtin_trap();
    }
    return 0;
}
