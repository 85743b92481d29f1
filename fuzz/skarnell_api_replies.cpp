// The instrument replies that the SK functions copy into the host's records: one byte picks the
// decoder, the rest is the reply. Records are filled into exact-size heap copies, so that
// AddressSanitizer sees any write past a field or an array.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <utf8.h>

#include "SDK/ApiReplies.h"

using namespace Korvath::DeviceDriver::Skarnell::SDK;

namespace {

using MultiColour = sMultiColorData;
using Record = sRecordData;
using MetaData = sFileMetaData;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 2)
        return 0;
    const int which = bytes[0] % 7;
    const unsigned int capacity = bytes[1] % 4;
    // The reply in a buffer of its own size.
    const std::vector<std::uint8_t> reply(bytes + 2, bytes + size);
    const std::uint8_t* data = reply.data();
    const std::size_t n = reply.size();
    try {
        switch (which) {
        case 0: {
            std::unique_ptr<MultiColour[]> entries(capacity ? new MultiColour[capacity] : nullptr);
            unsigned int count = capacity;
            fillMultiColour(data, n, count, entries.get());
            if (count > capacity && entries)
                __builtin_trap();
            break;
        }
        case 1: {
            auto record = std::make_unique<Record>();
            fillRecord(data, n, *record);
            break;
        }
        case 2: {
            std::vector<FandeckListEntry> entries;
            parseFandeckList(data, n, entries);
            std::vector<std::uint8_t> name;
            std::string text(reinterpret_cast<const char*>(data), n);
            encodeFandeckName(reinterpret_cast<const unsigned char*>(text.c_str()), name);
            break;
        }
        case 3: {
            std::uint16_t total = 0;
            std::vector<Language> languages;
            parseLanguages(data, n, total, languages);
            break;
        }
        case 4: {
            DiskFigures figures;
            parseDiskSpace(data, n, figures);
            parseClock(data, n);
            parseDeltaE(data, n);
            parseBattery(data, n);
            break;
        }
        case 5: {
            VersionHelper old;
            old.bytes = reply;
            const auto info = [](const char*, std::string& text) {
                text = "1.0";
                return true;
            };
            const VersionHelper rebuilt = rebuildVersionRecord(old, info, nullptr);
            cleanVersionRecord(old, info);
            std::unique_ptr<MetaData[]> out(capacity ? new MetaData[capacity] : nullptr);
            std::size_t total = 0;
            std::size_t filled = 0;
            fillFileMetaData(old, capacity, out.get(), total, filled);
            fillFileMetaData(rebuilt, capacity, out.get(), total, filled);
            break;
        }
        default: {
            unsigned int read = 0;
            unsigned int write = 0;
            const std::string text(reinterpret_cast<const char*>(data), n);
            parseBufferSize(text, read, write);
            fileKind(text);
            break;
        }
        }
    } catch (const utf8::exception&) {
        // An unpaired surrogate is the one refusal that travels as an exception.
    }
    return 0;
}
