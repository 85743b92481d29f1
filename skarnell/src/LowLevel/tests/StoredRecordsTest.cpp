// The simulated TK40's stored records: the store file across instruments, records read and
// deleted by index, damaged records, and the controls file a test leaves in the store.
#include "LowLevel/Simulation/InstrumentControls.h"
#include "LowLevel/Simulation/RecordStore.h"
#include "LowLevel/SkarnellProtocol.h"
#include "SimulatedFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>

using namespace SkarnellTest;

namespace {

// Only number 1 gets a tag and a sound, so a list starting with it carries both filled and empty
// texts through the store.
StoredRecord storedRecord(std::uint16_t number, const std::string& colour, bool unreadable = false)
{
    StoredRecord record;
    record.number = number;
    record.clock = { 0x07, 0xDE, 1, 1, 0, 0, 0 };
    record.labA = { 50.5f, 2.0f, -3.0f };
    record.labD65 = { 51.0f, 1.0f, -4.0f };
    record.aperture = 2;
    record.srgbA = { 130, 120, 125 };
    record.srgbD65 = { 128, 121, 130 };
    record.unreadable = unreadable;
    record.fileId = "Deck.fdk";
    record.colourId = colour;
    record.tag = number == 1 ? "kitchen" : "";
    record.sound = number == 1 ? "note" : "";
    return record;
}

// The folder must exist already: ofstream creates the file but no directories, and a failed write
// is not reported here.
void writeStore(const std::string& folder, const std::vector<StoredRecord>& records)
{
    const std::vector<std::uint8_t> bytes = EncodeRecords(records, 9);
    std::ofstream(folder + "/.records", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(RecordStore, EveryFieldComesBackAndBrokenStoresAreRefused)
{
    const std::vector<StoredRecord> records
        = { storedRecord(1, "Red 1"), storedRecord(2, "Green 2", true), storedRecord(3, "Blue 3") };
    // The next number, 9, is not the record count plus one, so reading back 9 proves it was stored
    // and not worked out from the three records.
    const std::vector<std::uint8_t> bytes = EncodeRecords(records, 9);
    std::vector<StoredRecord> back;
    std::uint16_t next = 0;
    ASSERT_TRUE(DecodeRecords(bytes.data(), bytes.size(), back, next));
    EXPECT_EQ(next, 9);
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].number, records[i].number);
        EXPECT_EQ(back[i].clock, records[i].clock);
        EXPECT_EQ(back[i].labD65, records[i].labD65);
        EXPECT_EQ(back[i].srgbA, records[i].srgbA);
        EXPECT_EQ(back[i].srgbD65, records[i].srgbD65);
        EXPECT_EQ(back[i].unreadable, records[i].unreadable);
        EXPECT_EQ(back[i].colourId, records[i].colourId);
        EXPECT_EQ(back[i].tag, records[i].tag);
        EXPECT_EQ(back[i].sound, records[i].sound);
    }

    // A store of the first form: measured bytes only; the renderings follow from the Labs.
    std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + 44);
    // The 44 bytes are a 10-byte header and the first record's 34 measured bytes. Byte 7 is the
    // digit that tells the forms apart, so changing it is enough to have the rest read as the
    // first form.
    first[7] = '1';
    ASSERT_TRUE(DecodeRecords(first.data(), first.size(), back, next));
    // back still held three records from the decode above; a size of 1 shows that decoding
    // replaces the list and does not append to it.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].colourId, "M1");
    EXPECT_EQ(back[0].srgbD65, LabToSrgb(records[0].labD65));

    struct Broken {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> badFlag = bytes;
    // The flag lies 6 bytes past the first record's measured part: 10 + 34 + 6 = offset 50.
    badFlag[10 + 34 + 6] = 7;
    std::vector<std::uint8_t> zeroNumber = bytes;
    // Record numbers are stored low byte first, so clearing the byte at offset 10 turns number 1
    // into 0.
    zeroNumber[10] = 0;
    const Broken broken[] = {
        { "cut in a text", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1) },
        { "cut in the measured bytes", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30) },
        { "flag other than 0 or 1", badFlag },
        { "record number 0", zeroNumber },
        { "other magic", std::vector<std::uint8_t>(first.size(), 'x') },
    };
    for (const Broken& b : broken) {
        // The list starts with three records and must still have three after a refusal, so a
        // caller does not lose what it had to a damaged file.
        std::vector<StoredRecord> kept = records;
        EXPECT_FALSE(DecodeRecords(b.bytes.data(), b.bytes.size(), kept, next)) << b.what;
        EXPECT_EQ(kept.size(), 3u) << b.what;
    }
}

// The grey row can be followed by hand: L 53.39 gives ((53.39 + 16) / 116) cubed, about 0.214 of
// white, which the sRGB curve lifts to about 0.5, or 128 of 255. The red row is the sRGB red
// primary. A difference of 1 per channel is allowed for rounding.
TEST(RecordStore, SrgbOfLabFollowsTheStandardCurve)
{
    struct Row {
        std::array<float, 3> lab;
        std::array<std::uint8_t, 3> srgb;
    };
    const Row rows[] = {
        { { 100, 0, 0 }, { 255, 255, 255 } },
        { { 0, 0, 0 }, { 0, 0, 0 } },
        { { 53.24f, 80.09f, 67.20f }, { 255, 0, 0 } },
        { { 53.39f, 0, 0 }, { 128, 128, 128 } },
    };
    for (const Row& row : rows) {
        const std::array<std::uint8_t, 3> got = LabToSrgb(row.lab);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], row.srgb[c], 1) << row.lab[0] << " channel " << c;
    }
}

TEST(InstrumentControls, LinesAreReadAndMalformedOnesLeftOut)
{
    struct Row {
        const char* text;
        int aperture; // -1: none
        const char* chart; // null: no patch
        int page, row, column;
        bool slow;
    };
    // What each row settles: a chart of "-" means an empty name, and the last line needs no
    // newline; 256 does not fit an aperture byte, and page 0 is refused although row 0 is
    // accepted; a missing or surplus operand spoils its line, while extra blanks do not; a patch
    // needs exactly four operands, none of them negative. A bad line does not stop the lines after
    // it from being read, as "aperture 1" in the fourth row shows.
    const Row rows[] = {
        { "aperture 2\npatch tk40 1 0 3\nmeasurement slow\n", 2, "tk40", 1, 0, 3, true },
        { "patch - 2 4 5", -1, "", 2, 4, 5, false },
        { "aperture 256\npatch x 0 0 0\nmeasurement fast\n", -1, nullptr, 0, 0, 0, false },
        { "aperture 1 2\naperture\n  aperture   1  \n", 1, nullptr, 0, 0, 0, false },
        { "patch a 1 2\npatch b 1 2 3 4\npatch c 1 -1 0\n", -1, nullptr, 0, 0, 0, false },
        { "", -1, nullptr, 0, 0, 0, false },
    };
    for (const Row& row : rows) {
        const InstrumentControls c = ParseInstrumentControls(row.text, std::strlen(row.text));
        // An absent aperture is mapped to -1, which no byte can hold, so it cannot be mistaken for
        // a stored value.
        EXPECT_EQ(c.aperture ? int(*c.aperture) : -1, row.aperture) << row.text;
        ASSERT_EQ(c.patch.has_value(), row.chart != nullptr) << row.text;
        if (row.chart) {
            EXPECT_EQ(c.patch->chart, row.chart);
            EXPECT_EQ(c.patch->page, row.page);
            EXPECT_EQ(c.patch->row, row.row);
            EXPECT_EQ(c.patch->column, row.column);
        }
        EXPECT_EQ(c.slowMeasurement, row.slow) << row.text;
    }
    // One byte over the limit even without the first line. The whole text is then ignored,
    // including the valid "aperture 1" at its start, and is not cut at the limit.
    const std::string huge(kInstrumentControlsMaxBytes + 1, '\n');
    std::string tooLong = "aperture 1\n" + huge;
    EXPECT_FALSE(ParseInstrumentControls(tooLong.data(), tooLong.size()).aperture);
}

class StoredRecordsTest : public SimulatedFixture { };

// Records are addressed by their place from 0; a damaged one fails alone; deleting by index
// leaves the others in order.
TEST_F(StoredRecordsTest, RecordsAreReadAndDeletedByIndex)
{
    ::mkdir((store + "/1-1").c_str(), 0700);
    // Written before attach, into the folder that attach will hand to the instrument under the
    // same path.
    writeStore(
        store + "/1-1", { storedRecord(1, "Red 1"), storedRecord(2, "Green 2", true), storedRecord(3, "Blue 3") });
    auto instrument = attach("1-1");
    ASSERT_EQ(instrument->RecordCount(), 3u);
    SkarnellProtocol protocol;
    protocol.OpenDevice(0);

    ByteVector record(32768, 0);
    ASSERT_EQ(protocol.GetRecordData(0, record), 0);
    // The record number leads the answer, high byte first: 0 << 8 | 1 is 1.
    EXPECT_EQ(record[0] << 8 | record[1], 1);
    // Bytes 9 to 14 are the two renderings, srgbA followed by srgbD65.
    EXPECT_EQ(ByteVector(record.begin() + 9, record.begin() + 15), bytes({ 130, 120, 125, 128, 121, 130 }));
    EXPECT_NE(protocol.GetRecordData(1, record), 0);
    ASSERT_EQ(protocol.GetRecordData(2, record), 0);
    EXPECT_EQ(record[0] << 8 | record[1], 3);
    // Three records occupy places 0 to 2, so 3 is the first place past the end.
    EXPECT_NE(protocol.GetRecordData(3, record), 0);

    std::uint16_t remaining = 0;
    EXPECT_NE(protocol.DeleteRecordData(3, false, remaining), 0);
    ASSERT_EQ(protocol.DeleteRecordData(0, false, remaining), 0);
    // 3 - 1 = 2, which also shows that the refused deletion above removed nothing.
    EXPECT_EQ(remaining, 2);
    // Record 3 has moved from place 2 to place 1 but keeps its number; place and number must not
    // be used for one another.
    ASSERT_EQ(protocol.GetRecordData(1, record), 0);
    EXPECT_EQ(record[0] << 8 | record[1], 3);
    // With true the index no longer picks one record: both remaining ones go.
    ASSERT_EQ(protocol.DeleteRecordData(0, true, remaining), 0);
    EXPECT_EQ(instrument->RecordCount(), 0u);
}

// With events on, a trigger sends "started" and "complete"; a slow measurement sends the second
// only after the next request.
TEST_F(StoredRecordsTest, ATriggerAnnouncesItsMeasurement)
{
    auto instrument = attach("1-1");
    SkarnellProtocol protocol;
    protocol.OpenDevice(0);
    std::string text;
    protocol.GetInfo("PIPE_On", text);
    ASSERT_EQ(protocol.TriggerMeasurement(0), 0);
    EXPECT_EQ(protocol.WaitForDeviceEvent(false).first, 0x2203u);
    EXPECT_EQ(protocol.WaitForDeviceEvent(false).first, 0x2208u);

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next request. The instrument is already open, so the aperture of 1 read below shows that
    // the controls are picked up while it runs.
    std::ofstream(store + "/1-1/.control") << "measurement slow\naperture 1\n";
    ByteVector aperture(1, 0);
    ASSERT_EQ(protocol.GetAperture(aperture), 0);
    EXPECT_EQ(aperture[0], 1);
    ASSERT_EQ(protocol.TriggerMeasurement(1), 0);
    EXPECT_EQ(protocol.WaitForDeviceEvent(false).first, 0x2203u);
    // This is the request that lets the held-back "complete" out. Its answer already counts the
    // slow measurement: one record from each trigger makes 2.
    protocol.GetInfo("GetNbrOfEntries", text);
    EXPECT_EQ(text, "00000002");
    EXPECT_EQ(protocol.WaitForDeviceEvent(false).first, 0x2208u);
}
