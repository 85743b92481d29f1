/*
 * Turns raw instrument replies into plain values, encodes a few requests and rewrites the version
 * record. Replies with texts go through ReplyCursor, which refuses a read past the end, while the
 * short fixed replies use at(), which gives zero for a missing byte. Numbers in replies are high
 * byte first, but fandeck names and the entry types of the version record are low byte first. The
 * version functions take the record by value, walk it with getVersion until an empty entry comes
 * back, and return a new one, so the caller's record stays as it was.
 */
#include "SDK/ApiReplies.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace Korvath::DeviceDriver::Skarnell::SDK {

std::string utf16ToUtf8(const std::vector<std::uint16_t>& units)
{
    std::string out;
    utf8::utf16to8(units.begin(), units.end(), std::back_inserter(out));
    // The conversion covers all units, so a bad surrogate behind the first zero unit throws too;
    // the cut is made on the finished UTF-8.
    const std::size_t zero = out.find('\0');
    if (zero != std::string::npos)
        out.resize(zero);
    return out;
}

void pacedSleep(int milliseconds)
{
    double factor = 1.0;
    if (const char* text = std::getenv("VELQUOR_PACING")) {
        std::istringstream in(text);
        // The classic locale makes "0.5" parse with a point whatever global locale the host has
        // set.
        in.imbue(std::locale::classic());
        double value = 1.0;
        // Unreadable text or a factor outside 0 to 100 leaves the normal pace. With 0.1, a wait of
        // 200 ms becomes 20,000 microseconds; with 0 there is no wait.
        if (in >> value && value >= 0 && value <= 100)
            factor = value;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(milliseconds * 1000.0 * factor)));
}

double calcJulianDate(int year, int month, int day, int hour, int minute, int second)
{
    // The formula needs a year count with a year 0, so 1 BC, given as -1, becomes 0.
    if (year < 0)
        ++year;
    // January and February count as months of the year before, which puts the leap day at the end.
    // For 1 January 2000, a is 1, y is 6799 and jdn comes to 2451545.
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int jdn = day + (153 * (month + 12 * a) - 457) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    // Julian days begin at noon, hence hour - 12: midnight gives jdn - 0.5 and 12:00:00 gives jdn
    // exactly.
    return (second / 86400.0 + (minute / 1440.0 + (hour - 12) / 24.0)) + jdn;
}

bool ReplyCursor::bytes(std::uint8_t* out, std::size_t n)
{
    // A read is all or nothing: when too few bytes are left, neither the position nor out changes.
    if (left() < n)
        return false;
    std::memcpy(out, mAt, n);
    mAt += n;
    return true;
}

bool ReplyCursor::bigShort(std::uint16_t& out)
{
    std::uint8_t b[2];
    if (!bytes(b, 2))
        return false;
    out = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    return true;
}

bool ReplyCursor::bigLong(std::uint32_t& out)
{
    std::uint8_t b[4];
    if (!bytes(b, 4))
        return false;
    // Each byte is widened to unsigned 32 bits before its shift; a first byte of 0x80 or more
    // would overflow a signed int when moved by 24.
    out = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
    return true;
}

bool ReplyCursor::utf16(std::string& out)
{
    std::vector<std::uint16_t> units;
    // The reads that follow rely on getUtf16Line having moved mAt past the text and its
    // terminator. On failure out keeps its old value.
    if (getUtf16Line(mAt, mEnd, units) != 0)
        return false;
    out = utf16ToUtf8(units);
    return true;
}

bool ReplyCursor::text8(std::string& out)
{
    return getString(mAt, mEnd, out) == 0;
}

SK_ResultType parseFandeckList(const std::uint8_t* data, std::size_t size, std::vector<FandeckListEntry>& entries)
{
    entries.clear();
    ReplyCursor cursor(data, size, 2);
    std::uint16_t n = 0;
    if (!cursor.bigShort(n))
        return SK_RESULT_UNKNOWN;
    // The fields must be read in exactly this order, since an entry has no length of its own to
    // resynchronise on. An entry is stored only when its last field has arrived, and a count of 0
    // is a success with an empty list.
    for (std::uint16_t i = 0; i < n; ++i) {
        FandeckListEntry entry;
        if (!cursor.utf16(entry.name) || !cursor.byte(entry.state))
            return SK_RESULT_UNKNOWN;
        for (std::string& text : entry.texts)
            if (!cursor.utf16(text))
                return SK_RESULT_UNKNOWN;
        if (!cursor.bigLong(entry.byteLength))
            return SK_RESULT_UNKNOWN;
        entries.push_back(std::move(entry));
    }
    return SK_SUCCESS;
}

SK_ResultType encodeFandeckName(const unsigned char* name, std::vector<std::uint8_t>& encoded)
{
    encoded.clear();
    if (!name)
        return static_cast<SK_ResultType>(4002);
    const char* begin = reinterpret_cast<const char*>(name);
    const char* end = begin + std::strlen(begin);
    // Checked beforehand because utf8to16 throws on invalid input, while the caller is to get a
    // result code.
    if (utf8::find_invalid(begin, end) != end)
        return static_cast<SK_ResultType>(4002);
    std::vector<std::uint16_t> units;
    utf8::utf8to16(begin, end, std::back_inserter(units));
    // The limit is in bytes, including the two of the zero unit: 129 units make 260 and fit, 130
    // make 262 and are refused. A character outside the basic plane takes two units.
    if (2 * units.size() + 2 > kTextField)
        return static_cast<SK_ResultType>(4002);
    for (std::uint16_t unit : units) {
        encoded.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        encoded.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    encoded.push_back(0);
    encoded.push_back(0);
    return SK_SUCCESS;
}

SK_ResultType parseLanguages(
    const std::uint8_t* data, std::size_t size, std::uint16_t& total, std::vector<Language>& languages)
{
    languages.clear();
    ReplyCursor cursor(data, size);
    // total is set before the entries are read, so after a reply that ends early it can be larger
    // than languages.size().
    if (!cursor.bigShort(total))
        return SK_RESULT_UNKNOWN;
    for (std::uint16_t i = 0; i < total; ++i) {
        Language language;
        if (!cursor.bigShort(language.id) || !cursor.utf16(language.name))
            return SK_RESULT_UNKNOWN;
        languages.push_back(std::move(language));
    }
    return SK_SUCCESS;
}

namespace {

// The number after the first word of a text, as a signed 64-bit value.
bool numberAfterWord(const std::string& text, std::int64_t& value)
{
    // For "Used 1024" the first loop stops at index 4, the second at 5, and 1024 is parsed. Text
    // behind the digits is ignored, and value changes only on success.
    std::size_t at = 0;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at >= text.size())
        return false;
    // strtoll reports overflow only through errno, so an older ERANGE must be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str() + at, &end, 10);
    if (end == text.c_str() + at || errno == ERANGE)
        return false;
    value = parsed;
    return true;
}

std::uint8_t at(const std::uint8_t* data, std::size_t size, std::size_t i)
{
    return i < size ? data[i] : 0;
}

} // namespace

SK_ResultType parseDiskSpace(const std::uint8_t* data, std::size_t size, DiskFigures& figures)
{
    ReplyCursor cursor(data, size);
    std::uint32_t count = 0;
    // A reply without exactly six texts is not an error: the figures go back to the defaults of
    // DiskFigures.
    if (!cursor.bigLong(count) || count != 6) {
        figures = DiskFigures {};
        return SK_SUCCESS;
    }
    std::int64_t* const fields[] = { &figures.total, &figures.used, &figures.free };
    for (int t = 0; t < 6; ++t) {
        std::string text;
        if (!cursor.text8(text))
            return SK_RESULT_UNKNOWN;
        // The first three texts are read only to get past them. Text 3 goes to total, 4 to used
        // and 5 to free; the result is ignored so that a text without a number leaves its field
        // alone.
        if (t >= 3)
            numberAfterWord(text, *fields[t - 3]);
    }
    return SK_SUCCESS;
}

Clock parseClock(const std::uint8_t* data, std::size_t size)
{
    Clock clock;
    // Bytes 07 E8 give 7 * 256 + 232 = 2024.
    clock.year = static_cast<std::uint16_t>(at(data, size, 0) << 8 | at(data, size, 1));
    clock.month = at(data, size, 2);
    clock.day = at(data, size, 3);
    clock.hour = at(data, size, 4);
    clock.minute = at(data, size, 5);
    clock.second = at(data, size, 6);
    return clock;
}

std::vector<std::uint8_t> encodeClock(const Clock& clock)
{
    return { static_cast<std::uint8_t>(clock.year >> 8), static_cast<std::uint8_t>(clock.year & 0xFF), clock.month,
        clock.day, clock.hour, clock.minute, clock.second, 0, 0 };
}

std::array<float, 5> parseDeltaE(const std::uint8_t* data, std::size_t size)
{
    std::array<float, 5> values {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The four bytes are put together as an integer first, so the result does not depend on
        // the host's byte order. 3F 80 00 00 becomes 1.0.
        const std::uint32_t bits = std::uint32_t(at(data, size, 4 * i)) << 24
            | std::uint32_t(at(data, size, 4 * i + 1)) << 16 | std::uint32_t(at(data, size, 4 * i + 2)) << 8
            | at(data, size, 4 * i + 3);
        // memcpy carries the bit pattern over unchanged; a cast would convert the number instead.
        std::memcpy(&values[i], &bits, sizeof bits);
    }
    return values;
}

Battery parseBattery(const std::uint8_t* data, std::size_t size)
{
    // Six bytes in all: one at 0, a 32-bit number at 1 to 4 and one at 5.
    Battery battery;
    battery.first = at(data, size, 0);
    battery.second = std::uint32_t(at(data, size, 1)) << 24 | std::uint32_t(at(data, size, 2)) << 16
        | std::uint32_t(at(data, size, 3)) << 8 | at(data, size, 4);
    battery.third = at(data, size, 5);
    return battery;
}

int fileKind(const std::string& name)
{
    static const std::map<std::string, int> kFixed
        = { { "Bootloader.bin", 1 }, { "Firmware.bin", 2 }, { "Welcome.bmp", 6 }, { "Wallpaper.bmp", 12 },
              { "StartSound.wav", 13 }, { "EndSound.wav", 14 }, { "Multicolor.wav", 15 }, { "SyncMode.bmp", 18 },
              { "DeviceConfig.dat", 19 }, { "InvMatrix_complete.dat", 20 } };
    // A shorter name would make the substr below throw.
    if (name.size() < 3)
        return 0;
    // Full names match with exact case and come before the endings: "Multicolor.wav" is 15, while
    // "multicolor.wav" falls through to the ending WAV and gives 10.
    const auto fixed = kFixed.find(name);
    if (fixed != kFixed.end())
        return fixed->second;
    std::string ending = name.substr(name.size() - 3);
    for (char& c : ending)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::map<std::string, int> kEndings
        = { { "CXF", 7 }, { "WAV", 10 }, { "ENC", 11 }, { "FDK", 17 }, { "CSV", 21 } };
    const auto byEnding = kEndings.find(ending);
    return byEnding == kEndings.end() ? 0 : byEnding->second;
}

bool parseBufferSize(const std::string& text, unsigned int& readBlock, unsigned int& writeBlock)
{
    // strtoul would accept leading blanks and a sign, and "-1" would turn into a huge value, so
    // the first character must be a hexadecimal digit.
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // The text is hexadecimal: "1000" is 4096 and gives 4116 for reading and 4076 for writing.
    // "14" is 20 and is refused, and the upper bound keeps value + 20 from wrapping. On false
    // neither output is touched.
    if (*end != '\0' || errno == ERANGE || value <= 20 || value > std::numeric_limits<unsigned int>::max() - 20)
        return false;
    readBlock = static_cast<unsigned int>(value + 20);
    writeBlock = static_cast<unsigned int>(value - 20);
    return true;
}

VersionHelper versionEntry(std::uint16_t type, const std::string& fileId, const std::string& deviceFileId,
    const std::string& sku, const std::string& description, const std::string& versionString, std::uint32_t byteLength,
    const std::string& fileUrl)
{
    // Texts are kept to 259 bytes so that each fits its field when read back.
    const auto cut = [](const std::string& text) {
        char field[kTextField];
        Api::copyText(field, text, sizeof field);
        return std::string(field);
    };
    // The order of these fields is the format of an entry; readEntry and fillFileMetaData read
    // them back in the same order.
    VersionHelper entry;
    entry.addShort(type);
    entry.addStrP(cut(fileId).c_str());
    entry.addStrP(cut(deviceFileId).c_str());
    entry.addStrP(cut(sku).c_str());
    entry.addStrP(cut(description).c_str());
    entry.addStrP(cut(versionString).c_str());
    entry.addLong(byteLength);
    entry.addStrP(cut(fileUrl).c_str());
    return entry;
}

bool entryTypeAndId(const VersionHelper& entry, std::uint16_t& type, std::string& fileId)
{
    if (entry.bytes.size() < 2)
        return false;
    type = static_cast<std::uint16_t>(entry.bytes[0] | entry.bytes[1] << 8);
    // Reading moves the position, so it is done on a copy, starting behind the two type bytes.
    VersionHelper reader = entry;
    reader.position = 2;
    std::uint8_t field[kTextField];
    reader.getStrP(field);
    fileId = reinterpret_cast<const char*>(field);
    return true;
}

VersionHelper keepEntries(VersionHelper record, const std::function<bool(std::uint16_t, const std::string&)>& drop)
{
    VersionHelper kept;
    VersionHelper entry;
    record.position = 0;
    for (;;) {
        record.getVersion(entry);
        if (entry.bytes.empty())
            break;
        std::uint16_t type = 0;
        std::string fileId;
        // An entry too short for a type is kept without asking drop().
        if (entryTypeAndId(entry, type, fileId) && drop(type, fileId))
            continue;
        kept.addVersion(entry);
    }
    return kept;
}

namespace {

struct EntryFields {
    std::uint16_t type = 0;
    std::string texts[5]; // FileID, DeviceFileID, SKU, Description, VersionString
    std::uint32_t byteLength = 0;
    std::string fileUrl;
};

// Takes the entry by value so that moving its position does not affect the entry the caller may
// still copy out.
bool readEntry(VersionHelper entry, EntryFields& out)
{
    if (entry.bytes.size() < 2)
        return false;
    out.type = static_cast<std::uint16_t>(entry.bytes[0] | entry.bytes[1] << 8);
    entry.position = 2;
    std::uint8_t field[kTextField];
    for (std::string& text : out.texts) {
        entry.getStrP(field);
        text = reinterpret_cast<const char*>(field);
    }
    std::int64_t length = 0;
    entry.getLong(length);
    out.byteLength = static_cast<std::uint32_t>(length);
    entry.getStrP(field);
    out.fileUrl = reinterpret_cast<const char*>(field);
    return true;
}

struct KnownFile {
    std::uint16_t type;
    const char* file;
    const char* description;
    const char* versionKey; // only the boot loader and the firmware report a version
};
// In the order in which default entries are appended.
constexpr KnownFile kKnownFiles[] = {
    { 1, "Bootloader.bin", "Bootloader", "BootloaderVersion" },
    { 2, "Firmware.bin", "Firmware", "FirmwareVersion" },
    { 6, "Welcome.bmp", "Welcome", nullptr },
    { 12, "Wallpaper.bmp", "Wallpaper", nullptr },
    { 13, "StartSound.wav", "StartSound", nullptr },
    { 14, "EndSound.wav", "EndSound", nullptr },
    { 19, "DeviceConfig.dat", "DeviceConfig", nullptr },
    { 15, "Multicolor.wav", "Multicolor", nullptr },
    { 20, "InvMatrix_complete.dat", "InversionMatrix", nullptr },
};

// Null also for types that fileKind knows but this table lacks, such as 7 and 18; the callers
// treat 7 themselves and copy the others unchanged.
const KnownFile* knownFile(std::uint16_t type)
{
    for (const KnownFile& known : kKnownFiles)
        if (known.type == type)
            return &known;
    return nullptr;
}

} // namespace

// Works in three passes: old entries are refreshed, missing known files are added with defaults,
// and the fandecks are appended from the instrument's list. With fandecks null the result has no
// entries of type 7.
VersionHelper rebuildVersionRecord(VersionHelper old, const std::function<bool(const char*, std::string&)>& info,
    const std::vector<FandeckListEntry>* fandecks)
{
    VersionHelper out;
    std::set<std::uint16_t> seen;
    std::map<std::string, std::string> descriptions;
    VersionHelper entry;
    old.position = 0;
    for (;;) {
        old.getVersion(entry);
        if (entry.bytes.empty())
            break;
        EntryFields fields;
        if (!readEntry(entry, fields)) {
            out.addVersion(entry);
            continue;
        }
        const KnownFile* known = knownFile(fields.type);
        if (fields.type == 7) {
            // Old fandeck entries are not copied; only their description is saved under the FileID
            // for the last pass. emplace keeps the first one when a FileID occurs twice.
            descriptions.emplace(fields.texts[0], fields.texts[3]);
        } else if (known && known->versionKey) {
            std::string version;
            // Without a version the old entry is left out and not marked as seen, so the second
            // pass asks once more and adds a default entry if the answer then comes.
            if (!info(known->versionKey, version))
                continue;
            out.addVersion(versionEntry(fields.type, fields.texts[0], known->file, fields.texts[2], fields.texts[3],
                version, fields.byteLength, known->file));
            seen.insert(fields.type);
        } else if (known) {
            out.addVersion(versionEntry(fields.type, fields.texts[0], known->file, fields.texts[2], fields.texts[3],
                fields.texts[4], fields.byteLength, known->file));
            seen.insert(fields.type);
        } else {
            out.addVersion(entry);
        }
    }
    for (const KnownFile& known : kKnownFiles) {
        if (seen.count(known.type))
            continue;
        std::string version;
        // Files without a version key get an empty version text and never call info.
        if (known.versionKey && !info(known.versionKey, version))
            continue;
        out.addVersion(
            versionEntry(known.type, "", known.file, "", known.description, version, 0xFFFFFFFFu, known.file));
    }
    if (fandecks) {
        for (const FandeckListEntry& fandeck : *fandecks) {
            const std::string& fileId = fandeck.texts[4];
            const std::string& url = fandeck.texts[6];
            const auto old = descriptions.find(fileId);
            // The description from the old record wins. Otherwise the URL loses its last four
            // characters, so "Blue.cxf" gives "Blue"; a URL of four characters or fewer gives an
            // empty text.
            const std::string description
                = old != descriptions.end() ? old->second : (url.size() > 4 ? url.substr(0, url.size() - 4) : "");
            out.addVersion(versionEntry(
                7, fileId, fandeck.name, fandeck.texts[5], description, fandeck.texts[0], fandeck.byteLength, url));
        }
    }
    return out;
}

VersionHelper cleanVersionRecord(VersionHelper old, const std::function<bool(const char*, std::string&)>& info)
{
    VersionHelper out;
    VersionHelper entry;
    old.position = 0;
    for (;;) {
        old.getVersion(entry);
        if (entry.bytes.empty())
            break;
        EntryFields fields;
        // Entries that pass are copied whole, not rebuilt, and one too short to read is kept as
        // well.
        if (readEntry(entry, fields)) {
            if (fields.type == 7)
                continue;
            const KnownFile* known = knownFile(fields.type);
            if (known && known->versionKey) {
                std::string version;
                // A version that cannot be asked for counts like a different one: the entry is
                // dropped.
                if (!info(known->versionKey, version) || version != fields.texts[4])
                    continue;
            }
        }
        out.addVersion(entry);
    }
    return out;
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK
