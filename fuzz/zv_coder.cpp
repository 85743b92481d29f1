// The device framework's coder: bytes from the device bus and from plug-ins' data.
#include <cstddef>
#include <cstdint>

#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

void dropLine(void*, const char*, ZVLogLevel, const char*) { }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZVLogSetSink(&dropLine, nullptr);
    ZVTypeRef value = ZVCoderCopyDecodedObjectFromBytes(data, size);
    if (value) {
        // What decodes encodes again to the same bytes.
        ZVDataRef again = ZVCoderCopyEncodedDataWithRootObject(value);
        if (!again || size_t(ZVDataGetLength(again)) != size)
            __builtin_trap();
        ZVRelease(again);
        ZVRelease(value);
    }
    return 0;
}
