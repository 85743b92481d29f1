#include "SDK/ApiReplies.h"

#include <gtest/gtest.h>

#include <utf8.h>

#include <cmath>

using namespace Korvath::DeviceDriver::Skarnell::SDK;

namespace {

using MultiColour = sMultiColorData;
using Record = sRecordData;
using MetaData = sFileMetaData;

using Bytes = std::vector<std::uint8_t>;

void putUtf16(Bytes& out, const std::u16string& text)
{
    for (char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

void putShort(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// A multi-colour reply of entries whose five texts are given.
Bytes multiColourReply(const std::vector<std::array<std::u16string, 5>>& entries, std::uint16_t count)
{
    Bytes out { 0, 0 };
    putShort(out, count);
    std::uint8_t flag = 1;
    for (const auto& texts : entries) {
        for (int i = 0; i < 6; ++i)
            out.push_back(static_cast<std::uint8_t>(0x10 + i));
        for (const auto& text : texts)
            putUtf16(out, text);
        out.push_back(flag++);
    }
    return out;
}

Bytes recordReply(std::uint16_t year, std::array<std::uint8_t, 5> clock, const std::string& sound)
{
    Bytes out;
    putShort(out, 0x0102);
    putShort(out, year);
    out.insert(out.end(), clock.begin(), clock.end());
    for (int i = 0; i < 6; ++i)
        out.push_back(static_cast<std::uint8_t>(0xA0 + i));
    const std::u16string texts[10] = { u"Deck.fdk", u"Blue 12", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"Tenth" };
    for (const auto& text : texts)
        putUtf16(out, text);
    out.insert(out.end(), sound.begin(), sound.end());
    out.push_back(0);
    out.push_back(0x42);
    for (std::size_t i = 0; i < kRecordBlock; ++i)
        out.push_back(static_cast<std::uint8_t>(i));
    return out;
}

} // namespace

TEST(ApiRepliesTest, JulianDatesFollowTheCalendar)
{
    struct Case {
        int y, mo, d, h, mi, s;
        double julian;
    };
    const Case cases[] = {
        { 2013, 6, 15, 18, 30, 45, 2456459.271354167 },
        { 2024, 2, 29, 6, 0, 0, 2460369.75 },
        { 2010, 1, 1, 12, 0, 0, 2455198.0 },
        { 2000, 1, 1, 0, 0, 0, 2451544.5 },
        { 2000, 1, 1, 12, 0, 0, 2451545.0 },
        { 1970, 1, 1, 0, 0, 0, 2440587.5 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(calcJulianDate(c.y, c.mo, c.d, c.h, c.mi, c.s), c.julian, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
    // A year before the era counts astronomically: -1 is year 0.
    EXPECT_DOUBLE_EQ(calcJulianDate(-1, 3, 1, 12, 0, 0), calcJulianDate(0, 3, 1, 12, 0, 0));
}

TEST(ApiRepliesTest, MultiColourEntriesConvertTheirTexts)
{
    const Bytes reply = multiColourReply(
        { { u"Deck\U0001F3A8.fdk", u"Red 1", u"x", u"y", u"z" }, { u"Other.fdk", u"Green 2", u"", u"", u"" } }, 2);
    unsigned int count = 99;
    ASSERT_EQ(fillMultiColour<MultiColour>(reply.data(), reply.size(), count, nullptr), SK_SUCCESS);
    EXPECT_EQ(count, 2u);

    MultiColour entries[2] {};
    count = 2;
    ASSERT_EQ(fillMultiColour(reply.data(), reply.size(), count, entries), SK_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(entries[0].DeviceFileID, "Deck\xF0\x9F\x8E\xA8.fdk"); // the pair as one 4-byte character
    EXPECT_STREQ(entries[0].ColorId, "Red 1");
    EXPECT_EQ(entries[0].RawBytes[5], 0x15);
    EXPECT_EQ(entries[0].Flag, 1);
    EXPECT_STREQ(entries[1].ColorId, "Green 2");
    EXPECT_EQ(entries[1].Flag, 2);
}

TEST(ApiRepliesTest, MultiColourFillsNoMoreThanTheCapacity)
{
    const Bytes reply = multiColourReply({ { u"A", u"1", u"", u"", u"" }, { u"B", u"2", u"", u"", u"" } }, 2);
    MultiColour entries[2] {};
    entries[1].Flag = 0x77;
    unsigned int count = 1;
    ASSERT_EQ(fillMultiColour(reply.data(), reply.size(), count, entries), SK_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(entries[1].Flag, 0x77);
}

TEST(ApiRepliesTest, MultiColourFaultsKeepWhatWasDelivered)
{
    // An unpaired surrogate in the third text: the first two texts are delivered, then it throws.
    const std::u16string unpaired(1, char16_t(0xD800));
    Bytes reply = multiColourReply({ { u"A", u"1", u"", u"", u"" }, { u"B", u"2", unpaired, u"", u"" } }, 2);
    MultiColour entries[2] {};
    unsigned int count = 2;
    EXPECT_THROW(fillMultiColour(reply.data(), reply.size(), count, entries), utf8::invalid_utf16);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(entries[1].ColorId, "2");
    try {
        fillMultiColour(reply.data(), reply.size(), count = 2, entries);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid UTF-16");
    }

    // A count that promises more than the reply holds, and replies cut at every length.
    const Bytes whole = multiColourReply({ { u"A", u"1", u"", u"", u"" } }, 1);
    Bytes promising = whole;
    promising[3] = 2;
    count = 2;
    EXPECT_EQ(fillMultiColour(promising.data(), promising.size(), count, entries), SK_RESULT_UNKNOWN);
    EXPECT_EQ(count, 1u);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        count = 1;
        EXPECT_EQ(fillMultiColour(whole.data(), size, count, entries), SK_RESULT_UNKNOWN) << size;
    }
}

TEST(ApiRepliesTest, RecordsDecodeTimeSoundAndData)
{
    struct Case {
        std::string sound;
        const char* file;
    };
    const Case cases[] = { { "", "" }, { "beep", "beep.wav" }, { std::string(300, 's'), nullptr } };
    for (const Case& c : cases) {
        const Bytes reply = recordReply(2010, { 1, 1, 12, 0, 0 }, c.sound);
        auto record = std::make_unique<Record>();
        std::memset(record.get(), 0xCC, sizeof(Record));
        ASSERT_EQ(fillRecord(reply.data(), reply.size(), *record), SK_SUCCESS);
        EXPECT_EQ(record->RecordNumber, 0x0102);
        EXPECT_DOUBLE_EQ(record->JulianDate, 2455198.0);
        EXPECT_EQ(record->RawBytes[0], 0xA0);
        EXPECT_STREQ(record->DeviceFileID, "Deck.fdk");
        EXPECT_STREQ(record->ColorId, "Blue 12");
        EXPECT_STREQ(record->TenthText, "Tenth");
        if (c.file) {
            EXPECT_STREQ(record->SoundFile, c.file);
        } else {
            // A long name is cut so that the extension still ends it inside the field.
            EXPECT_EQ(std::strlen(record->SoundFile), 259u);
            EXPECT_STREQ(record->SoundFile + 255, ".wav");
        }
        EXPECT_EQ(record->Flag, 0x42);
        EXPECT_EQ(record->Data[1], 1);
        EXPECT_EQ(record->Data[19999], static_cast<unsigned char>(19999));
    }
}

TEST(ApiRepliesTest, RecordCutShortIsRefused)
{
    const Bytes reply = recordReply(2010, { 1, 1, 12, 0, 0 }, "beep");
    auto record = std::make_unique<Record>();
    for (std::size_t size :
        { std::size_t(0), std::size_t(14), std::size_t(40), reply.size() - kRecordBlock, reply.size() - 1 })
        EXPECT_EQ(fillRecord(reply.data(), size, *record), SK_RESULT_UNKNOWN) << size;
}

TEST(ApiRepliesTest, FandeckListEntriesAndCuts)
{
    Bytes reply { 0, 0 };
    putShort(reply, 2);
    for (int i = 0; i < 2; ++i) {
        putUtf16(reply, i ? u"Second" : u"First");
        reply.push_back(static_cast<std::uint8_t>(i + 1));
        for (const auto& text : { u"1.0", u"a", u"b", u"c", u"F.cxf", u"SKU9", u"Blue.cxf" })
            putUtf16(reply, text);
        reply.insert(reply.end(), { 0x00, 0x01, 0x00, 0x00 });
    }
    std::vector<FandeckListEntry> entries;
    ASSERT_EQ(parseFandeckList(reply.data(), reply.size(), entries), SK_SUCCESS);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "Second");
    EXPECT_EQ(entries[1].state, 2);
    EXPECT_EQ(entries[0].texts[5], "SKU9");
    EXPECT_EQ(entries[0].byteLength, 65536u);
    // Cut inside the second entry: the first is delivered.
    ASSERT_EQ(parseFandeckList(reply.data(), reply.size() - 2, entries), SK_RESULT_UNKNOWN);
    EXPECT_EQ(entries.size(), 1u);
}

TEST(ApiRepliesTest, FandeckNamesEncodeOrRefuse)
{
    std::vector<std::uint8_t> encoded;
    ASSERT_EQ(encodeFandeckName(reinterpret_cast<const unsigned char*>("AB"), encoded), SK_SUCCESS);
    EXPECT_EQ(encoded, (std::vector<std::uint8_t> { 0x41, 0x00, 0x42, 0x00, 0x00, 0x00 }));
    const unsigned char invalid[] = { 'A', 0xC3, 0x28, 0 };
    EXPECT_EQ(encodeFandeckName(invalid, encoded), 4002);
    // 129 units and the terminator fit 260 bytes, one more does not.
    EXPECT_EQ(
        encodeFandeckName(reinterpret_cast<const unsigned char*>(std::string(129, 'n').c_str()), encoded), SK_SUCCESS);
    EXPECT_EQ(encoded.size(), 260u);
    EXPECT_EQ(encodeFandeckName(reinterpret_cast<const unsigned char*>(std::string(130, 'n').c_str()), encoded), 4002);
    EXPECT_EQ(encodeFandeckName(nullptr, encoded), 4002);
}

TEST(ApiRepliesTest, SettingsReplies)
{
    const Bytes languages = { 0x00, 0x02, 0x00, 0x01, 0x45, 0x00, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x07, 0x44, 0x00, 0x45,
        0x00, 0x00, 0x00 };
    std::uint16_t total = 0;
    std::vector<Language> list;
    ASSERT_EQ(parseLanguages(languages.data(), languages.size(), total, list), SK_SUCCESS);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[0].name, "EN");
    EXPECT_EQ(list[1].id, 7);
    EXPECT_EQ(list[1].name, "DE");
    EXPECT_EQ(parseLanguages(languages.data(), languages.size() - 1, total, list), SK_RESULT_UNKNOWN);
    EXPECT_EQ(list.size(), 1u);

    const Bytes clock = { 0x07, 0xDD, 0x06, 0x0F, 0x12, 0x1E, 0x2D };
    const Clock c = parseClock(clock.data(), clock.size());
    EXPECT_EQ(c.year, 2013);
    EXPECT_EQ(c.month, 6);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.hour, 18);
    EXPECT_EQ(c.minute, 30);
    EXPECT_EQ(c.second, 45);
    Bytes sent = encodeClock(c);
    EXPECT_EQ(sent, (Bytes { 0x07, 0xDD, 0x06, 0x0F, 0x12, 0x1E, 0x2D, 0, 0 }));

    const Bytes deltaE = { 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0 };
    EXPECT_EQ(parseDeltaE(deltaE.data(), deltaE.size()), (std::array<float, 5> { 1.0f, 2.0f, 0.5f, 1.0f, 1.0f }));

    const Bytes battery = { 0x01, 0x00, 0x00, 0x0E, 0x10, 0x64 };
    const Battery b = parseBattery(battery.data(), battery.size());
    EXPECT_EQ(b.first, 1);
    EXPECT_EQ(b.second, 3600u);
    EXPECT_EQ(b.third, 100);
}

TEST(ApiRepliesTest, DiskSpaceFiguresOrDefaults)
{
    const auto reply = [](std::uint32_t count, const std::vector<std::string>& texts) {
        Bytes out { static_cast<std::uint8_t>(count >> 24), 0, 0, static_cast<std::uint8_t>(count) };
        for (const auto& t : texts) {
            out.insert(out.end(), t.begin(), t.end());
            out.push_back(0);
        }
        return out;
    };
    struct Case {
        Bytes bytes;
        SK_ResultType result;
        std::int64_t total, used, free;
    };
    const Case cases[] = {
        { reply(6, { "a", "b", "c", "Total 1000", "Used 300", "Free 700" }), SK_SUCCESS, 1000, 300, 700 },
        { reply(5, { "a", "b", "c", "Total 1000", "Used 300" }), SK_SUCCESS, 193331200, 10027008, 182779904 },
        { reply(6, { "a", "b", "c", "Total 1000", "Used", "Free x" }), SK_SUCCESS, 1000, 5, 6 },
        { reply(6, { "a", "b", "c", "Total 1000" }), SK_RESULT_UNKNOWN, 1000, 5, 6 },
        { Bytes { 0, 0 }, SK_SUCCESS, 193331200, 10027008, 182779904 },
    };
    for (const Case& c : cases) {
        DiskFigures figures { 4, 5, 6 };
        EXPECT_EQ(parseDiskSpace(c.bytes.data(), c.bytes.size(), figures), c.result);
        EXPECT_EQ(figures.total, c.total);
        EXPECT_EQ(figures.used, c.used);
        EXPECT_EQ(figures.free, c.free);
    }
}

TEST(ApiRepliesTest, FileKindsByName)
{
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = { { "Bootloader.bin", 1 }, { "Firmware.bin", 2 }, { "Welcome.bmp", 6 }, { "Colours.cxf", 7 },
        { "Colours.CxF", 7 }, { "Ding.wav", 10 }, { "Ding.WAV", 10 }, { "Key.enc", 11 }, { "Wallpaper.bmp", 12 },
        { "wallpaper.bmp", 0 }, { "StartSound.wav", 13 }, { "EndSound.wav", 14 }, { "Multicolor.wav", 15 },
        { "Deck.fdk", 17 }, { "SyncMode.bmp", 18 }, { "DeviceConfig.dat", 19 }, { "InvMatrix_complete.dat", 20 },
        { "MeasurementRecorder.csv", 21 }, { "notes.txt", 0 }, { "ab", 0 }, { "", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(fileKind(c.name), c.kind) << c.name;
}

TEST(ApiRepliesTest, BlockSizesFromTheBufferSize)
{
    unsigned int read = 0;
    unsigned int write = 0;
    ASSERT_TRUE(parseBufferSize("00001000", read, write));
    EXPECT_EQ(read, 4116u);
    EXPECT_EQ(write, 4076u);
    for (const char* bad : { "", "14", "0", "zz", "10 00", "-100", "FFFFFFFFFF" })
        EXPECT_FALSE(parseBufferSize(bad, read, write)) << bad;
}

TEST(ApiRepliesTest, FieldsAreCutWholeCharacters)
{
    char field[6];
    Api::copyText(field, "abcd\xC3\xA9", sizeof field); // é would need bytes 5 and 6
    EXPECT_STREQ(field, "abcd");
    Api::copyText(field, "ab", sizeof field);
    EXPECT_STREQ(field, "ab");
}

namespace {

VersionHelper record(const std::vector<VersionHelper>& entries)
{
    VersionHelper out;
    for (const auto& e : entries)
        out.addVersion(e);
    return out;
}

std::vector<std::pair<int, std::string>> typesAndIds(const VersionHelper& r)
{
    std::vector<std::pair<int, std::string>> out;
    VersionHelper walk = r;
    walk.position = 0;
    VersionHelper e;
    for (walk.getVersion(e); !e.bytes.empty(); walk.getVersion(e)) {
        std::uint16_t type = 0;
        std::string id;
        entryTypeAndId(e, type, id);
        out.push_back({ type, id });
    }
    return out;
}

} // namespace

TEST(ApiRepliesTest, KeepEntriesDropsOnlyWhatIsPicked)
{
    const VersionHelper old = record({ versionEntry(2, "fw", "", "", "", "1.0", 1, ""),
        versionEntry(7, "A", "", "", "", "", 1, ""), versionEntry(7, "B", "", "", "", "", 1, ""),
        versionEntry(7, "A", "", "", "", "", 1, ""), versionEntry(30, "odd", "", "", "", "", 1, "") });
    const VersionHelper kept
        = keepEntries(old, [](std::uint16_t type, const std::string& id) { return type == 7 && id == "A"; });
    EXPECT_EQ(typesAndIds(kept), (std::vector<std::pair<int, std::string>> { { 2, "fw" }, { 7, "B" }, { 30, "odd" } }));
}

TEST(ApiRepliesTest, VersionRecordUpdateAndCleanUp)
{
    const VersionHelper old = record({ versionEntry(1, "bl", "x", "S1", "Boot", "0.1", 77, "x"),
        versionEntry(6, "w", "Changed.bmp", "", "Hello", "v6", 5, ""), versionEntry(7, "F", "", "", "D", "", 1, ""),
        versionEntry(7, "F", "", "", "Later", "", 1, ""), versionEntry(30, "odd", "", "", "", "", 1, "") });
    const auto info = [](const char* key, std::string& text) {
        text = std::string(key) == "BootloaderVersion" ? "0.91" : "1.02";
        return true;
    };
    std::vector<FandeckListEntry> fandecks(2);
    fandecks[0].name = "Deck";
    fandecks[0].texts = { "2.0", "", "", "", "F", "SKU", "Deck.cxf" };
    fandecks[1].name = "Blue";
    fandecks[1].texts = { "1.0", "", "", "", "G", "", "Blue.cxf" };
    const VersionHelper rebuilt = rebuildVersionRecord(old, info, &fandecks);

    std::vector<MetaData> out(12);
    std::size_t total = 0;
    std::size_t filled = 0;
    ASSERT_EQ(fillFileMetaData(rebuilt, out.size(), out.data(), total, filled), SK_SUCCESS);
    // bl, Welcome, odd, then defaults 2, 12, 13, 14, 19, 15, 20, then the two fandecks.
    ASSERT_EQ(total, 12u);
    EXPECT_EQ(filled, 12u);
    EXPECT_STREQ(out[0].VersionString, "0.91");
    EXPECT_STREQ(out[0].SKU, "S1");
    EXPECT_EQ(out[0].ByteLength, 77);
    EXPECT_STREQ(out[1].DeviceFileID, "Welcome.bmp");
    EXPECT_STREQ(out[1].FileURL, "Welcome.bmp");
    EXPECT_STREQ(out[1].VersionString, "v6");
    EXPECT_EQ(out[2].FileType, 30);
    const int defaults[] = { 2, 12, 13, 14, 19, 15, 20 };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(out[3 + i].FileType, defaults[i]);
        EXPECT_EQ(out[3 + i].ByteLength, 4294967295);
    }
    EXPECT_STREQ(out[3].VersionString, "1.02");
    EXPECT_STREQ(out[10].Description, "D"); // the first old description of F
    EXPECT_STREQ(out[10].DeviceFileID, "Deck");
    EXPECT_STREQ(out[11].Description, "Blue");

    // A smaller array is filled no further than its capacity; all entries are counted.
    ASSERT_EQ(fillFileMetaData(rebuilt, 3, out.data(), total, filled), SK_SUCCESS);
    EXPECT_EQ(total, 12u);
    EXPECT_EQ(filled, 3u);

    // Without the instrument's versions, boot loader and firmware are left out altogether.
    const VersionHelper bare = rebuildVersionRecord(
        VersionHelper {}, [](const char*, std::string&) { return false; }, nullptr);
    ASSERT_EQ(fillFileMetaData(bare, 0, static_cast<MetaData*>(nullptr), total, filled), SK_SUCCESS);
    EXPECT_EQ(total, 7u);

    const VersionHelper cleaned = cleanVersionRecord(
        record({ versionEntry(2, "same", "", "", "", "1.02", 1, ""), versionEntry(2, "old", "", "", "", "0.9", 1, ""),
            versionEntry(7, "F", "", "", "", "", 1, ""), versionEntry(30, "odd", "", "", "", "", 1, "") }),
        info);
    EXPECT_EQ(typesAndIds(cleaned), (std::vector<std::pair<int, std::string>> { { 2, "same" }, { 30, "odd" } }));
}
