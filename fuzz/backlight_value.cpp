// The value of a backlight attribute read from sysfs.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "Host/HostBacklight.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    long value = 0;
    if (Host::parseBacklightValue(QByteArray(reinterpret_cast<const char*>(data), int(size)), value) && value < 0)
        __builtin_trap();
    return 0;
}
