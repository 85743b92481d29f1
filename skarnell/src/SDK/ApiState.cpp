#include "SDK/ApiFrame.h"

#include <cstring>

namespace Korvath::DeviceDriver::Skarnell::SDK::Api {

std::string sHandle[kHandleCount];
unsigned char sInfo[kTextField] = {};
sFileDescriptor fd = {};

SK_ResultType selectHandle(SK_deviceHandleType handle)
{
    if (!handleInRange(handle))
        return SK_RESULT_BAD_HANDLE;
    return SK_SetOption("DeviceType", sHandle[handle - 1].c_str());
}

void copyText(unsigned char* destination, const std::string& text, std::size_t capacity)
{
    if (!destination || capacity == 0)
        return;
    std::size_t n = text.size();
    if (n >= capacity) {
        n = capacity - 1;
        // Never leave half a character behind.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(destination, text.data(), n);
    destination[n] = 0;
}

void throwBadArgument(const std::string& message)
{
    SKARNELL_THROW(0x3005, message);
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK::Api
