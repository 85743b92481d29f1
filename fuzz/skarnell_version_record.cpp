// The instrument's version record as the SDK walks it: blocks, then each entry's fields into the
// 260-byte fields of a file description; and the reply decoders over the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SDK/VersionRecord.h"

using namespace Korvath::DeviceDriver::Skarnell::SDK;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    VersionHelper record;
    record.bytes.assign(bytes, bytes + size);
    VersionHelper entry;
    for (int blocks = 0; blocks < 1024; ++blocks) {
        record.getVersion(entry);
        if (entry.bytes.empty())
            break;
        std::uint8_t field[kTextField];
        std::int64_t value = 0;
        entry.getStrP(field, 2); // the kind as a tiny field first, to cut at once
        entry.position = 2;
        for (int i = 0; i < 5; ++i)
            entry.getStrP(field);
        entry.getLong(value);
        entry.getStrP(field);
    }
    const std::uint8_t* cursor = bytes;
    const std::uint8_t* const end = bytes + size;
    std::string text;
    std::vector<std::uint16_t> units;
    while (cursor < end) {
        getString(cursor, end, text);
        getUtf16Line(cursor, end, units);
    }
    return 0;
}
