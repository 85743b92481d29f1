// The TK40 plug-in's readers of the measurement records the driver hands over from the instrument
// (text fields not necessarily terminated, any date): a stored record becomes a measurement, a
// matched colour its "ColorInfo". The input fills a stored record; its start also fills a matched
// colour.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "DevicePlugins/tk40/tk40.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto record = std::make_unique<sRecordData>();
    std::memcpy(static_cast<void*>(record.get()), data, std::min(size, sizeof(sRecordData)));
    tk40::measurementOfRecord(*record);
    sMultiColorData entry {};
    std::memcpy(static_cast<void*>(&entry), data, std::min(size, sizeof entry));
    tk40::colorInfoOf(entry);
    return 0;
}
