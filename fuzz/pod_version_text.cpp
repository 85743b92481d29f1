// A pod's version text as its command 0 answers it (up to five characters on the wire, longer
// texts from other routes), with the model letter from its EEPROM in the first byte.
#include "CaldataBlock.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::uint32_t type = 0;
    std::uint16_t firmware = 0;
    meridel::pod::identifyCalibratorType(text.c_str(), data[0], (data[0] & 1) != 0, type, firmware);
    (void)meridel::pod::firmwareNumberFromVersion(text.c_str());
    return 0;
}
