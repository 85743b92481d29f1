/*
 * Checks reading and writing of the version record kept on the instrument, and the status words
 * and texts used with it. A VersionHelper is a byte buffer with a read position: the add methods
 * append, the get methods consume in the same order, and addVersion frames one buffer inside
 * another. Reads from a device land in the global Versions, and eResult holds a status word. The
 * device tests compare stored files and recorded requests with the bytes that were written, ending
 * with a fandeck built, stored, listed and matched.
 */
#include "SDK/VersionRecord.h"

#include "ColourFile.h"
#include "Fandeck/FandeckBuilder.h"
#include "LowLevel/ProtocolTable.h"
#include "LowLevel/tests/SimulatedFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Korvath::DeviceDriver::Skarnell;
using namespace Korvath::DeviceDriver::Skarnell::SDK;
using SkarnellTest::SimulatedFixture;

namespace {

// Takes int so that character literals and numbers mix in one list; a list of bytes would reject
// non-constant values as narrowing.
std::vector<std::uint8_t> octets(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// One entry as the SDK writes it.
VersionHelper entry(std::uint16_t kind, const char* file, const char* sku, const char* description, const char* version)
{
    // The order of these calls is the layout, since no field carries a tag. Texts have a two-byte
    // count and no terminator, so an empty one still takes two bytes.
    VersionHelper e;
    e.addShort(kind);
    e.addStrP(file);
    e.addStrP("");
    e.addStrP(sku);
    e.addStrP(description);
    e.addStrP(version);
    e.addLong(0xFFFFFFFFu);
    e.addStrP("");
    return e;
}

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Commands are big-endian, unlike the counts in a version record. A request shorter than two bytes
// throws from at().
std::uint16_t commandOf(const LowLevel::ByteVector& request)
{
    return static_cast<std::uint16_t>(request.at(0) << 8 | request.at(1));
}

// A device whose reads deliver whole requests, for the chunking the simulated instrument (4,096
// bytes a read) cannot show.
struct ChunkDevice {
    std::vector<std::uint8_t> content;
    std::vector<unsigned long> delivered;
    size_t at = 0;
    std::uint16_t FileOpen(const std::string&, int) { return 0x3301; }
    std::uint16_t FileClose() { return 0x3301; }
    std::uint16_t FileRead(unsigned long& size, LowLevel::ByteVector& bytes)
    {
        // At the end of the content n is 0, and that empty read is what tells the reader to stop.
        const size_t n = std::min<size_t>(size, content.size() - at);
        // Copies into the caller's buffer without resizing it, so bytes must already hold at least
        // n elements.
        std::copy_n(content.begin() + long(at), n, bytes.begin());
        at += n;
        // size goes both ways: the wanted length on entry, the delivered length on return.
        size = n;
        delivered.push_back(n);
        return 0x3301;
    }
};

class VersionDevice : public SimulatedFixture {
protected:
    void SetUp() override
    {
        SimulatedFixture::SetUp();
        // Attached before the interface is constructed, so that there is an instrument to open.
        instrument = attach("1-1");
        device = std::make_unique<LowLevel::LowLevelInterface>(0);
    }
    void TearDown() override
    {
        // The interface is released while the base fixture it works on still exists.
        device.reset();
        SimulatedFixture::TearDown();
    }
    std::string stored(const std::string& name) const { return store + "/1-1/" + name; }
    // Returns copies in the order sent, so the result stays usable after ClearRecorded.
    std::vector<LowLevel::ByteVector> requestsOf(std::uint16_t command) const
    {
        std::vector<LowLevel::ByteVector> out;
        for (const auto& request : instrument->Requests())
            if (commandOf(request) == command)
                out.push_back(request);
        return out;
    }

    std::shared_ptr<LowLevel::SimulatedTk40> instrument;
    std::unique_ptr<LowLevel::LowLevelInterface> device;
};

} // namespace

TEST(VersionRecord, ResultsOfStatusWords)
{
    struct Range {
        std::uint16_t first, last;
        int result;
    };
    // Within a range the result rises with the word: 0x330A is 8 past 0x3302 and so gives 21 + 8 =
    // 29.
    for (const Range& r : std::vector<Range> { { 0x3301, 0x3301, 0 }, { 0x3302, 0x330A, 21 }, { 0x330B, 0x330B, 34 },
             { 0x3310, 0x3313, 30 }, { 0x3314, 0x3316, 35 }, { 0x3317, 0x3322, 44 }, { 0x3323, 0x3323, 5 },
             { 0x3324, 0x3324, 56 }, { 0x3325, 0x3325, 57 }, { 0x33FF, 0x33FF, 3 } })
        for (std::uint16_t word = r.first; word <= r.last; ++word)
            EXPECT_EQ(getResult(word), r.result + (word - r.first)) << std::hex << word;
    // Words in the gaps between the ranges, and outside them, share the fallback 16.
    for (std::uint16_t word : { 0x330C, 0x330F, 0x3326, 0x3327, 0x0000, 0x3300, 0xFFFF })
        EXPECT_EQ(getResult(word), 16) << std::hex << word;
    // The protocol's own table keeps 0x3327 as success.
    EXPECT_EQ(LowLevel::SkarnellProtocol::getResult(0x3327), 0);
}

TEST(VersionRecord, ReplyTexts)
{
    const std::vector<std::uint8_t> line = octets({ 0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0x43 });
    const std::uint8_t* cursor = line.data();
    std::vector<std::uint16_t> units;
    EXPECT_EQ(getUtf16Line(cursor, line.data() + line.size(), units), 0);
    EXPECT_EQ(units, (std::vector<std::uint16_t> { 0x41, 0x42, 0 }));
    // Three units of two bytes, the zero unit included. The single byte left over, 0x43, is half a
    // unit and adds nothing to the next result.
    EXPECT_EQ(cursor - line.data(), 6);
    // No zero unit before the end: stops there, still ending with a zero unit.
    EXPECT_NE(getUtf16Line(cursor, line.data() + line.size(), units), 0);
    EXPECT_EQ(units, (std::vector<std::uint16_t> { 0 }));
    EXPECT_EQ(cursor, line.data() + line.size());

    const std::vector<std::uint8_t> text = octets({ 'a', 'b', 0, 'c' });
    const std::uint8_t* at = text.data();
    std::string out;
    EXPECT_EQ(getString(at, text.data() + text.size(), out), 0);
    EXPECT_EQ(out, "ab");
    // The terminator is consumed but not returned: two characters move the cursor by three.
    EXPECT_EQ(at - text.data(), 3);
    EXPECT_NE(getString(at, text.data() + text.size(), out), 0);
    EXPECT_EQ(out, "c");
    EXPECT_EQ(at, text.data() + text.size());
}

TEST(VersionRecord, CountedTextsAndBlocks)
{
    VersionHelper empty;
    empty.addStrP("");
    EXPECT_EQ(empty.bytes, octets({ 0, 0 }));
    std::uint8_t field[kTextField];
    EXPECT_EQ(empty.getStrP(field), 0);
    EXPECT_EQ(field[0], 0);
    // An empty text consumes just its two-byte count.
    EXPECT_EQ(empty.position, 2);

    // A count larger than the field: 259 bytes and the terminator, non-zero; the position moves on.
    VersionHelper longText;
    longText.addStrP(std::string(300, 'x').c_str());
    longText.addStrP("next");
    EXPECT_NE(longText.getStrP(field), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field)), std::string(259, 'x'));
    EXPECT_EQ(longText.getStrP(field), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(field), "next");
    // A count past the end stops at the end.
    VersionHelper cut;
    // The count claims 10 bytes and two are there: both are delivered, the call reports failure,
    // and the position stops at the end, 4, not at 12.
    cut.bytes = octets({ 10, 0, 'a', 'b' });
    EXPECT_NE(cut.getStrP(field), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(field), "ab");
    EXPECT_EQ(cut.position, 4);
    EXPECT_NE(cut.getStrP(field), 0);
    // Starts as 7 to show that a failed getLong writes 0 and does not leave the old value.
    std::int64_t value = 7;
    EXPECT_NE(cut.getLong(value), 0);
    EXPECT_EQ(value, 0);

    VersionHelper record;
    record.addVersion(entry(7, "F", "S", "D", "V"));
    VersionHelper zero;
    record.addVersion(zero);
    VersionHelper block;
    EXPECT_EQ(record.getVersion(block), 0);
    EXPECT_EQ(block.bytes.size(), 2u + 3 + 2 + 3 + 3 + 3 + 4 + 2);
    std::int64_t length = 0;
    // Jumps over the kind and the five texts, 16 bytes in all, to the four-byte number.
    block.position = 2 + 3 + 2 + 3 + 3 + 3;
    EXPECT_EQ(block.getLong(length), 0);
    // The number is read as unsigned: 0xFFFFFFFF comes out as 4294967295 and not as -1, which is
    // why it needs a 64-bit variable.
    EXPECT_EQ(length, 4294967295);
    EXPECT_EQ(record.getVersion(block), 0); // a block of 0 bytes ends the walk too
    EXPECT_TRUE(block.bytes.empty());
    EXPECT_EQ(record.getVersion(block), 0); // at the end
    EXPECT_TRUE(block.bytes.empty());
    VersionHelper past;
    // The frame announces 9 bytes and holds 2. They are delivered with a failure, and the position
    // moves to the end, so the next call reports an ordinary end.
    past.bytes = octets({ 9, 0, 0, 0, 1, 2 });
    EXPECT_NE(past.getVersion(block), 0);
    EXPECT_EQ(block.bytes, octets({ 1, 2 }));
    EXPECT_EQ(past.getVersion(block), 0);
    EXPECT_TRUE(block.bytes.empty());
}

TEST(VersionRecord, ReadsInChunksOfTheFullRequest)
{
    ChunkDevice device;
    device.content.assign(32768, 0x5A);
    ASSERT_EQ(readVersionFrom(device), 0);
    // A full read cannot tell whether more follows, so a second one is made, and its 0 bytes end
    // the loop.
    EXPECT_EQ(device.delivered, (std::vector<unsigned long> { 32768, 0 }));
    EXPECT_EQ(Versions.bytes.size(), 32768u);
}

TEST_F(VersionDevice, WrittenRecordIsTheEntryFramedByItsCount)
{
    VersionHelper record;
    record.addVersion(entry(7, "F", "S", "D", "V"));
    ASSERT_EQ(writeVersionToDevice(*device, record), 0);
    // The leading 22 counts the entry alone, without its own four bytes, and is little-endian like
    // the other numbers in the record.
    const std::vector<std::uint8_t> expected
        = octets({ 22, 0, 0, 0, 7, 0, 1, 0, 'F', 0, 0, 1, 0, 'S', 1, 0, 'D', 1, 0, 'V', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0 });
    EXPECT_EQ(fileBytes(stored("Versions.dat")), expected);
    EXPECT_EQ(22u, 2u + (2 + 1) + 2 + (2 + 1) + (2 + 1) + (2 + 1) + 4 + 2);
    // Emptied so that the comparison below can succeed only through the read.
    Versions.bytes.clear();
    ASSERT_EQ(readVersionFromDevice(*device), 0);
    EXPECT_EQ(Versions.bytes, record.bytes);
    EXPECT_EQ(eResult, 0x3301);
}

TEST_F(VersionDevice, EmptyRecordOpensNoFile)
{
    // Discards the requests made while the device was being set up.
    instrument->ClearRecorded();
    EXPECT_EQ(writeVersionToDevice(*device, VersionHelper()), 0);
    EXPECT_TRUE(requestsOf(LowLevel::Command::FileOpen).empty());
}

TEST_F(VersionDevice, MissingRecordAndFailures)
{
    // Old content must not survive a failed read, or it would pass for the record of this
    // instrument. The 34 is the result that getResult gives for 0x330B.
    Versions.bytes = octets({ 1, 2, 3 });
    EXPECT_EQ(readVersionFromDevice(*device), 34);
    EXPECT_TRUE(Versions.bytes.empty());
    // Another file open: the record's open fails and that failure is the result.
    ASSERT_EQ(device->FileOpen("other.dat", 2), 0x3301);
    VersionHelper record;
    record.addVersion(entry(2, "fw", "S", "D", "1.0"));
    EXPECT_NE(writeVersionToDevice(*device, record), 0);
    EXPECT_NE(eResult, 0x3301);
}

TEST_F(VersionDevice, LargeRecordReadsBack)
{
    VersionHelper record;
    record.bytes.resize(32768);
    // The pattern repeats every 256 bytes, and 4,076 is no multiple of that, so full write blocks
    // stored in the wrong order would show up.
    for (size_t i = 0; i < record.bytes.size(); ++i)
        record.bytes[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_EQ(writeVersionToDevice(*device, record), 0);
    // Six bytes of each write request precede the data, so they are taken off before comparing
    // with the block limit.
    for (const auto& write : requestsOf(LowLevel::Command::FileWrite))
        EXPECT_LE(write.size() - 6, 4076u);
    instrument->ClearRecorded();
    ASSERT_EQ(readVersionFromDevice(*device), 0);
    EXPECT_EQ(Versions.bytes, record.bytes);
    const auto reads = requestsOf(LowLevel::Command::FileRead);
    // Eight full reads bring all the bytes; the ninth finds the end, as a full read does not
    // reveal it.
    EXPECT_EQ(reads.size(), 32768u / 4096 + 1); // the simulated instrument's reads are 4,096 bytes
}

TEST_F(VersionDevice, FandeckBuiltAndWrittenIsListed)
{
    std::string colours, samples;
    for (int i = 1; i <= 40; ++i) {
        // Long names: the image then takes several write blocks.
        colours += "<Color Id=\"C" + std::to_string(i) + "\">Blue " + std::to_string(i)
            + " of the harbour at dawn, seen from the north pier</Color>";
        // A sample refers to its colour and its object by id, so number i has to match in all
        // three.
        samples += "<Sample ColorId=\"C" + std::to_string(i) + "\" ObjectId=\"O" + std::to_string(i) + "\"/>";
    }
    const std::string file = FandeckTest::colourFile(
        40, [](cc::Object& o, int n) { FandeckTest::addInstrumentLab(o, 20 + n, -5, -30 + n); },
        FandeckTest::fandeckElement("<Identification><Name>Blue</Name><Version>2.1</Version></Identification><Colors>"
            + colours + "</Colors><Pages><Page Name=\"1\">" + samples + "</Page></Pages>"));
    const std::vector<std::uint8_t> image = fandeck::DororedOvurera(file, "SKU-40");
    ASSERT_FALSE(image.empty()) << fandeck::lastFandeckBuildError();
    instrument->ClearRecorded();
    ASSERT_EQ(writeDeviceFile(*device, "Blue.fdk", image), 0);

    const auto opens = requestsOf(LowLevel::Command::FileOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].at(2), 2);
    const auto writes = requestsOf(LowLevel::Command::FileWrite);
    size_t written = 0;
    for (const auto& write : writes) {
        EXPECT_LE(write.size() - 6, 4076u);
        written += write.size() - 6;
    }
    // Blocks without their six leading bytes add up to the image: nothing is sent twice or left
    // out.
    EXPECT_EQ(written, image.size());
    EXPECT_GT(writes.size(), 1u);
    EXPECT_EQ(requestsOf(LowLevel::Command::FileClose).size(), 1u);
    EXPECT_EQ(fileBytes(stored("Blue.fdk")), image);

    LowLevel::ByteVector list(32768, 0);
    ASSERT_EQ(device->GetFandecks(list), 0);
    // The count is big-endian in bytes 2 and 3, and the entries start at byte 4.
    ASSERT_EQ(list[2] << 8 | list[3], 1);
    const std::uint8_t* cursor = list.data() + 4;
    const std::uint8_t* end = list.data() + list.size();
    // Collects eight texts: the name, read before the state byte, and seven after it. Skipping
    // that byte keeps the two-byte units aligned.
    std::vector<std::vector<std::uint16_t>> texts;
    std::vector<std::uint16_t> units;
    getUtf16Line(cursor, end, units);
    texts.push_back(units);
    ++cursor; // the state
    for (int i = 0; i < 7; ++i) {
        getUtf16Line(cursor, end, units);
        texts.push_back(units);
    }
    // Drops the closing zero unit. The end() - 1 relies on getUtf16Line ending its result with
    // such a unit even when it fails, so the vector is not empty.
    auto ascii = [](const std::vector<std::uint16_t>& u) { return std::string(u.begin(), u.end() - 1); };
    EXPECT_EQ(ascii(texts[0]), "Blue");
    EXPECT_EQ(ascii(texts[1]), "2.1");
    EXPECT_EQ(ascii(texts[6]), "SKU-40");
    // Big-endian, and readable here only because the eight texts and the state have been consumed
    // exactly.
    const std::uint32_t length = std::uint32_t(cursor[0]) << 24 | cursor[1] << 16 | cursor[2] << 8 | cursor[3];
    EXPECT_EQ(length, image.size());

    // The instrument matches a measurement against the patches it read from the image.
    LowLevel::Lab3 a {}, d65 {};
    LowLevel::SK_ApertureType aperture = 0;
    // Has to precede GetMultiColor, which matches the measurement taken here.
    ASSERT_EQ(device->GetLab(a, d65, aperture), 0);
    LowLevel::ByteVector matches(32768, 0);
    ASSERT_EQ(device->GetMultiColor(matches), 0);
    ASSERT_EQ(matches[2] << 8 | matches[3], 3);
    cursor = matches.data() + 4;
    end = matches.data() + matches.size();
    for (int i = 0; i < 3; ++i) {
        // A match is six bytes, five texts and one closing byte; each part must be stepped over in
        // full, or the next match is read from the wrong place.
        cursor += 6; // the colour difference and the rank
        getUtf16Line(cursor, end, units);
        EXPECT_EQ(ascii(units), "Blue.fdk");
        getUtf16Line(cursor, end, units);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(ascii(units).rfind("Blue ", 0), 0u) << ascii(units);
        for (int t = 0; t < 3; ++t)
            getUtf16Line(cursor, end, units);
        ++cursor;
    }
}
