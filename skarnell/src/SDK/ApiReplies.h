// Decoders of the instrument replies that the SK functions copy into the caller's records, and the
// small encoders of their requests. Every decoder stops at the end of the received bytes: a reply
// that ends inside an entry gives 16 with the entries before it delivered. Records are filled
// through templates over the caller's record type, so that the fields keep the API's layout.
#ifndef SKARNELL_SDK_APIREPLIES_H
#define SKARNELL_SDK_APIREPLIES_H

#include "SDK/ApiFrame.h"
#include "SDK/VersionRecord.h"
#include "Utilities/SkarnellResult.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::SDK {

// The texts the host passes room for: 4,096 bytes with the terminator.
constexpr std::size_t kHostText = 4096;

// UTF-16 units up to the first zero unit as UTF-8; an unpaired surrogate throws
// utf8::invalid_utf16 ("Invalid UTF-16").
std::string utf16ToUtf8(const std::vector<std::uint16_t>& units);
// A fixed wait of the file and reboot sequences, scaled by VELQUOR_PACING (tests run it fast).
void pacedSleep(int milliseconds);

// The Gregorian date and time as a Julian date (days from noon, 1 January 4713 BC).
double calcJulianDate(int year, int month, int day, int hour, int minute, int second);
double calcJulianDate(sDateTime date);

// A bounded reader over one reply.
class ReplyCursor {
public:
    ReplyCursor(const std::uint8_t* data, std::size_t size, std::size_t offset = 0)
        : mAt(data + std::min(offset, size))
        , mEnd(data + size)
    {
    }
    bool bytes(std::uint8_t* out, std::size_t n);
    bool byte(std::uint8_t& out) { return bytes(&out, 1); }
    bool bigShort(std::uint16_t& out);
    bool bigLong(std::uint32_t& out);
    // One zero-terminated UTF-16 text, converted (may throw, as utf16ToUtf8).
    bool utf16(std::string& out);
    bool text8(std::string& out);
    std::size_t left() const { return static_cast<std::size_t>(mEnd - mAt); }

private:
    const std::uint8_t* mAt;
    const std::uint8_t* mEnd;
};

// Multi-colour result: u16 count at 2, entries from 4. count is the capacity on entry when
// entries is not null; it leaves as the number of entries given (the instrument's number for a
// null array). A text that does not convert throws after the fields before it were written.
template <typename Entry>
SK_ResultType fillMultiColour(const std::uint8_t* data, std::size_t size, unsigned int& count, Entry* entries)
{
    ReplyCursor head(data, size, 2);
    std::uint16_t n = 0;
    if (!head.bigShort(n))
        return SK_RESULT_UNKNOWN;
    if (!entries) {
        count = n;
        return SK_SUCCESS;
    }
    const unsigned int wanted = std::min<unsigned int>(count, n);
    count = 0;
    ReplyCursor cursor(data, size, 4);
    for (unsigned int i = 0; i < wanted; ++i) {
        Entry& entry = entries[i];
        std::uint8_t raw[6];
        std::string texts[5];
        if (!cursor.bytes(raw, sizeof raw))
            return SK_RESULT_UNKNOWN;
        std::memcpy(entry.RawBytes, raw, sizeof raw);
        for (int t = 0; t < 5; ++t) {
            if (!cursor.utf16(texts[t]))
                return SK_RESULT_UNKNOWN;
            if (t == 0)
                Api::copyText(entry.DeviceFileID, texts[0], sizeof entry.DeviceFileID);
            else if (t == 1)
                Api::copyText(entry.ColorId, texts[1], sizeof entry.ColorId);
        }
        std::uint8_t flag = 0;
        if (!cursor.byte(flag))
            return SK_RESULT_UNKNOWN;
        entry.Flag = flag;
        count = i + 1;
    }
    return SK_SUCCESS;
}

// One stored record: number, 7-byte clock, 6 bytes, ten UTF-16 texts, an 8-bit text, a byte and
// the 20,000-byte data block.
constexpr std::size_t kRecordBlock = 20000;
template <typename Record> SK_ResultType fillRecord(const std::uint8_t* data, std::size_t size, Record& record)
{
    ReplyCursor cursor(data, size);
    std::uint16_t number = 0;
    std::uint16_t year = 0;
    std::uint8_t clock[5] = {};
    std::uint8_t raw[6];
    if (!cursor.bigShort(number) || !cursor.bigShort(year) || !cursor.bytes(clock, sizeof clock)
        || !cursor.bytes(raw, sizeof raw))
        return SK_RESULT_UNKNOWN;
    record.RecordNumber = number;
    record.JulianDate = calcJulianDate(year, clock[0], clock[1], clock[2], clock[3], clock[4]);
    std::memcpy(record.RawBytes, raw, sizeof raw);
    for (int t = 0; t < 10; ++t) {
        std::string text;
        if (t < 5 || t == 9) {
            if (!cursor.utf16(text))
                return SK_RESULT_UNKNOWN;
        } else {
            // Skipped texts are not converted: only their extent counts.
            std::uint8_t unit[2];
            do {
                if (!cursor.bytes(unit, 2))
                    return SK_RESULT_UNKNOWN;
            } while (unit[0] != 0 || unit[1] != 0);
        }
        if (t == 0)
            Api::copyText(record.DeviceFileID, text, sizeof record.DeviceFileID);
        else if (t == 1)
            Api::copyText(record.ColorId, text, sizeof record.ColorId);
        else if (t == 9)
            Api::copyText(record.TenthText, text, sizeof record.TenthText);
    }
    std::string sound;
    if (!cursor.text8(sound))
        return SK_RESULT_UNKNOWN;
    // The name is cut before the extension is added, so that ".wav" always ends it.
    if (!sound.empty()) {
        Api::copyText(record.SoundFile, sound, sizeof record.SoundFile - 4);
        std::strcat(reinterpret_cast<char*>(record.SoundFile), ".wav");
    } else {
        record.SoundFile[0] = 0;
    }
    std::uint8_t flag = 0;
    if (!cursor.byte(flag) || cursor.left() < kRecordBlock)
        return SK_RESULT_UNKNOWN;
    record.Flag = flag;
    cursor.bytes(reinterpret_cast<std::uint8_t*>(record.Data), kRecordBlock);
    return SK_SUCCESS;
}

// One entry of the instrument's fandeck list.
struct FandeckListEntry {
    std::string name;
    std::uint8_t state = 0;
    // Version text, three further texts, file identifier, SKU, file URL.
    std::array<std::string, 7> texts;
    std::uint32_t byteLength = 0;
};
// The whole list (u16 count at 2, entries from 4); 16 when it ends inside an entry, with the
// entries before it in entries.
SK_ResultType parseFandeckList(const std::uint8_t* data, std::size_t size, std::vector<FandeckListEntry>& entries);

// The name of a fandeck as the instrument takes it: UTF-16 low byte first and a zero unit, at
// most 260 bytes. 4002 for invalid UTF-8 or a name that does not fit.
SK_ResultType encodeFandeckName(const unsigned char* name, std::vector<std::uint8_t>& encoded);

struct Language {
    std::uint16_t id = 0;
    std::string name;
};
// u16 count, then per language a u16 identifier and a UTF-16 name. total gets the count; 16 when
// the list ends inside an entry.
SK_ResultType parseLanguages(
    const std::uint8_t* data, std::size_t size, std::uint16_t& total, std::vector<Language>& languages);

// Storage figures: a u32 count of 8-bit texts; with six, the fourth to sixth hold a word and a
// number each. Fields whose text has no number keep their value.
struct DiskFigures {
    std::int64_t total = 193331200;
    std::int64_t used = 10027008;
    std::int64_t free = 182779904;
};
// Non-zero (16) when the six texts run past the end; the figures before it are stored.
SK_ResultType parseDiskSpace(const std::uint8_t* data, std::size_t size, DiskFigures& figures);

// Missing bytes read as zero, as in the zero-filled buffer the reply lands in.
struct Clock {
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
Clock parseClock(const std::uint8_t* data, std::size_t size);
// The 9 bytes of a clock request: year high byte first, five bytes, two zero bytes.
std::vector<std::uint8_t> encodeClock(const Clock& clock);
std::array<float, 5> parseDeltaE(const std::uint8_t* data, std::size_t size);
struct Battery {
    std::uint8_t first = 0;
    std::uint32_t second = 0;
    std::uint8_t third = 0;
};
Battery parseBattery(const std::uint8_t* data, std::size_t size);

// The kind of an instrument file by its name (0: none).
int fileKind(const std::string& name);
// The "GetBufferSize" text as the block sizes (write 20 less, read 20 more); false when it is
// not a number above 20 (a block of 0 would never end a transfer).
bool parseBufferSize(const std::string& text, unsigned int& readBlock, unsigned int& writeBlock);

// One version entry as the file operations write it (empty device file id and URL when given
// so).
VersionHelper versionEntry(std::uint16_t type, const std::string& fileId, const std::string& deviceFileId,
    const std::string& sku, const std::string& description, const std::string& versionString, std::uint32_t byteLength,
    const std::string& fileUrl);
// The entry's type and FileID (the first text), false for an entry too short for a type.
bool entryTypeAndId(const VersionHelper& entry, std::uint16_t& type, std::string& fileId);
// The record without the entries drop() picks, others unchanged and in order.
VersionHelper keepEntries(VersionHelper record, const std::function<bool(std::uint16_t, const std::string&)>& drop);

// Update mode of the version information: info(key, text) asks the instrument for "BootloaderVersion"
// or "FirmwareVersion" (false when it cannot); fandecks null when the list could not be read.
VersionHelper rebuildVersionRecord(VersionHelper old, const std::function<bool(const char*, std::string&)>& info,
    const std::vector<FandeckListEntry>* fandecks);
// Clean-up mode: keeps boot loader and firmware entries whose version the instrument still
// reports, drops fandecks, keeps the rest.
VersionHelper cleanVersionRecord(VersionHelper old, const std::function<bool(const char*, std::string&)>& info);

// The entries of a record into at most capacity file descriptions (all of them counted into
// total, filled those written); 16 when the record ends inside an entry.
template <typename MetaData>
SK_ResultType fillFileMetaData(
    VersionHelper record, std::size_t capacity, MetaData* out, std::size_t& total, std::size_t& filled)
{
    record.position = 0;
    total = 0;
    filled = 0;
    VersionHelper entry;
    for (;;) {
        const int cut = record.getVersion(entry);
        if (entry.bytes.empty())
            return cut ? SK_RESULT_UNKNOWN : SK_SUCCESS;
        if (out && filled < capacity) {
            MetaData& m = out[filled];
            std::uint8_t type[2] = {};
            if (entry.bytes.size() < 2)
                return SK_RESULT_UNKNOWN;
            std::memcpy(type, entry.bytes.data(), 2);
            entry.position = 2;
            m.FileType = type[0] | type[1] << 8;
            int bad = entry.getStrP(reinterpret_cast<std::uint8_t*>(m.FileID), sizeof m.FileID);
            bad |= entry.getStrP(reinterpret_cast<std::uint8_t*>(m.DeviceFileID), sizeof m.DeviceFileID);
            bad |= entry.getStrP(reinterpret_cast<std::uint8_t*>(m.SKU), sizeof m.SKU);
            bad |= entry.getStrP(reinterpret_cast<std::uint8_t*>(m.Description), sizeof m.Description);
            bad |= entry.getStrP(reinterpret_cast<std::uint8_t*>(m.VersionString), sizeof m.VersionString);
            std::int64_t length = 0;
            const bool shortLength = entry.getLong(length) != 0;
            m.ByteLength = length;
            entry.getStrP(reinterpret_cast<std::uint8_t*>(m.FileURL), sizeof m.FileURL);
            if (shortLength || cut)
                return SK_RESULT_UNKNOWN;
            (void)bad; // a text longer than its field is cut, not refused
            ++filled;
        }
        if (cut)
            return SK_RESULT_UNKNOWN;
        ++total;
    }
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK

#endif
