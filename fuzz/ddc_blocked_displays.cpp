// The user's list of displays kept from DDC/CI control, "DDC-BlockedDisplays.txt".
#include <cstddef>
#include <cstdint>

#include "DDCBlockedDisplays.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("DDC-BlockedDisplays.txt"));
    DDCBlockedDisplays::isBlockedIn(path, QStringLiteral("Studio 27"));
    DDCBlockedDisplays::isBlockedIn(path, QString());
    return 0;
}
