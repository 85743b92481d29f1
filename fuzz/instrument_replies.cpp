// What the instrument controllers read of instrument replies themselves: the scanning table's
// firmware answer and its position texts (the framework's coder, fuzzed on its own, decodes the rest).
#include <cstddef>
#include <cstdint>
#include <string>

#include "RailvoDeviceController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int number = -7;
    const bool taken = ZevrinDevice::RailvoDeviceController::firmwareNumber(data, long(size), number);
    if (taken != (size >= 3 && size <= 127) || (!taken && number != -7))
        __builtin_trap();
    const float coordinate = ZevrinDevice::RailvoDeviceController::positionCoordinate(
        std::string(reinterpret_cast<const char*>(data), size));
    (void)coordinate;
    return 0;
}
