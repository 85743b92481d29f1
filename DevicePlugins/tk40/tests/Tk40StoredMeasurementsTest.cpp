// The measurements a user stored on the instrument, through the daemon and the tk40 plug-in: read
// as one measurement set, a record's picture by index, and deleting one record or all of them.
#include "Tk40Fixture.h"

#include "LowLevel/Simulation/RecordStore.h"

using namespace tk40test;
using Korvath::DeviceDriver::Skarnell::LowLevel::DecodeRecords;
using Korvath::DeviceDriver::Skarnell::LowLevel::EncodeRecords;
using Korvath::DeviceDriver::Skarnell::LowLevel::StoredRecord;

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

StoredRecord storedRecord(uint16_t number, uint16_t year, uint8_t hour, const std::string& colour,
    const std::string& tag = "", const std::string& sound = "")
{
    StoredRecord record;
    record.number = number;
    record.clock = { uint8_t(year >> 8), uint8_t(year & 0xFF), 1, 1, hour, 0, 0 };
    record.labA = { 60, 8, 20 };
    record.labD65 = { 58, 4, 12 };
    record.srgbA = { uint8_t(170 + number), 140, 100 };
    record.srgbD65 = { uint8_t(160 + number), 142, 120 };
    record.fileId = "Deck.fdk";
    record.colourId = colour;
    record.tag = tag;
    record.sound = sound;
    return record;
}

// 1970-01-01 00:00 with a tag and a sound, 2014-01-01 00:00 with neither, 2014-01-01 12:00 with a tag.
std::vector<StoredRecord> threeRecords()
{
    return { storedRecord(1, 1970, 0, "Sky", "kitchen wall", "note"), storedRecord(2, 2014, 0, "Coral"),
        storedRecord(3, 2014, 12, "Olive", "door") };
}

std::string storeBytes(const std::vector<StoredRecord>& records)
{
    const std::vector<uint8_t> bytes = EncodeRecords(records, uint16_t(records.size() + 1));
    return std::string(bytes.begin(), bytes.end());
}

// The byte the instrument's picture of a record has at this place (the simulated instrument's
// pattern after the Lab values and the aperture).
uint8_t pictureByte(uint16_t number, size_t at)
{
    return uint8_t((number * 31u + at) & 0xFF);
}

class Tk40StoredMeasurementsTest : public Tk40Fixture {
protected:
    bool storeAndConnect(const std::vector<StoredRecord>& records)
    {
        return writeStoreFile(".records", storeBytes(records)) && plugInAndConnect();
    }
    // The records the simulated instrument keeps in its store.
    std::vector<StoredRecord> stored() const
    {
        const std::string bytes = readStoreFile(".records");
        std::vector<StoredRecord> records;
        uint16_t next = 0;
        if (!DecodeRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), records, next))
            ADD_FAILURE() << "the store does not read back";
        return records;
    }
    std::vector<std::string> colourIds(const Reply& reply) const
    {
        std::vector<std::string> ids;
        for (const auto& measurement : coloursOf(reply.measurements.get()))
            ids.push_back(measurement.empty() ? "<no colour>" : measurement[0].attribute("ColorId"));
        return ids;
    }
};

} // namespace

TEST_F(Tk40StoredMeasurementsTest, GetMeasurementsGivesEveryStoredRecordWithItsDateAndRenderings)
{
    ASSERT_TRUE(storeAndConnect(threeRecords())) << diagnostics();
    const Reply reply = send("GetMeasurements");
    ASSERT_TRUE(reply.received) << diagnostics();
    ASSERT_EQ(reply.code, 0) << reply.message;
    const auto measurements = coloursOf(reply.measurements.get());
    ASSERT_EQ(measurements.size(), 3u);

    const Attributes infos[] = {
        { { "DeviceFileID", "Deck.fdk" }, { "ColorId", "Sky" }, { "Date", "2440587.500000" },
            { "DateSince1970", "0.000000" }, { "TextTag", "kitchen wall" }, { "AudioFileName", "note.wav" } },
        // No tag and no sound: exactly four attributes.
        { { "DeviceFileID", "Deck.fdk" }, { "ColorId", "Coral" }, { "Date", "2456658.500000" },
            { "DateSince1970", "1388534400.000000" } },
        { { "DeviceFileID", "Deck.fdk" }, { "ColorId", "Olive" }, { "Date", "2456659.000000" },
            { "DateSince1970", "1388577600.000000" }, { "TextTag", "door" } },
    };
    for (size_t m = 0; m < 3; ++m) {
        EXPECT_EQ(
            text(ZVMeasurementGetMode(ZVMeasurementSetGetMeasurementAtIndex(reply.measurements.get(), ZVIndex(m)))),
            "Reflective");
        const std::vector<Colour>& colours = measurements[m];
        ASSERT_EQ(colours.size(), 3u) << m;
        EXPECT_EQ(colours[0].space, "ColorInfo");
        EXPECT_TRUE(colours[0].values.empty());
        EXPECT_EQ(colours[0].attributes, infos[m]) << m;
        EXPECT_EQ(colours[1].space, "sRGB");
        EXPECT_EQ(colours[1].values, (std::vector<double> { 171.0 + double(m), 140, 100 }));
        EXPECT_EQ(colours[1].attributes, (Attributes { { "Ill", "A" }, { "Obs", "10" } }));
        EXPECT_EQ(colours[2].space, "sRGB");
        EXPECT_EQ(colours[2].values, (std::vector<double> { 161.0 + double(m), 142, 120 }));
        EXPECT_EQ(colours[2].attributes, (Attributes { { "Ill", "D65" }, { "Obs", "2" } }));
    }
    EXPECT_NE(pluginLog().find("SKE_GetInfo:SK_GET_NBR_OF_ENTRIES count: 3, error: 0\n"), std::string::npos);
}

// A record the instrument cannot read is left out with one error line; the others come in order.
TEST_F(Tk40StoredMeasurementsTest, AnUnreadableRecordIsLeftOut)
{
    std::vector<StoredRecord> records = threeRecords();
    records[1].unreadable = true;
    ASSERT_TRUE(storeAndConnect(records)) << diagnostics();
    const Reply reply = send("GetMeasurements");
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(colourIds(reply), (std::vector<std::string> { "Sky", "Olive" }));
    const std::string log = pluginLog();
    EXPECT_EQ(occurrences(log, "[tk40::processCommand] - GetMeasurements: record 1 could not be read, result "), 1u)
        << log;
    EXPECT_EQ(occurrences(log, "GetMeasurements: record "), 1u);
}

TEST_F(Tk40StoredMeasurementsTest, AnInstrumentWithoutRecordsGivesAnEmptySetAndNoPicture)
{
    ASSERT_TRUE(storeAndConnect({})) << diagnostics();
    const Reply reply = send("GetMeasurements");
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_EQ(reply.code, 0);
    ASSERT_TRUE(reply.measurements.get());
    EXPECT_EQ(ZVMeasurementSetGetCount(reply.measurements.get()), 0);
    const Reply picture = send("GetMeasurementImageAtIndex", { { "index", "0" } });
    EXPECT_EQ(picture.code, 10);
    EXPECT_FALSE(picture.hasData);
}

// A count the instrument refuses: "GetMeasurements" answers the driver's result without a set, and
// every index is outside the records.
TEST_F(Tk40StoredMeasurementsTest, ARefusedCountAnswersTheDriversResult)
{
    ASSERT_TRUE(writeControl("fault 7819 3302\n"));
    ASSERT_TRUE(storeAndConnect(threeRecords())) << diagnostics();
    const Reply reply = send("GetMeasurements");
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_EQ(reply.code, 21);
    EXPECT_FALSE(reply.measurements.get());
    EXPECT_EQ(send("GetMeasurementImageAtIndex", { { "index", "0" } }).code, 10);
}

// The picture of a record by index: always 20,000 bytes; an index outside the records, or outside
// 16 bits, answers 10 without reading one; a text that is no number reads index 0.
TEST_F(Tk40StoredMeasurementsTest, GetMeasurementImageAtIndexGivesTheRecordsPicture)
{
    ASSERT_TRUE(writeControl("journal\n"));
    ASSERT_TRUE(storeAndConnect(threeRecords())) << diagnostics();
    struct Row {
        const char* index;
        int code;
        uint16_t record; // whose picture, 0 for none
    };
    const Row rows[] = {
        // Outside 16 bits: no request reaches the instrument.
        { "65536", 10, 0 },
        { "4294967296", 10, 0 },
        { "0", 0, 1 },
        { "2", 0, 3 },
        { "abc", 0, 1 },
        { " 1", 0, 2 },
        { "3", 10, 0 },
        { "-1", 10, 0 },
    };
    for (const Row& row : rows) {
        const bool before16Bits = std::string(row.index).size() >= 5;
        const Reply reply = send("GetMeasurementImageAtIndex", { { "index", row.index } });
        ASSERT_TRUE(reply.received) << row.index << diagnostics();
        if (before16Bits) {
            EXPECT_EQ(readStoreFile(".journal").find("7819"), std::string::npos) << row.index;
        }
        EXPECT_EQ(reply.code, row.code) << row.index;
        EXPECT_EQ(reply.hasData, row.record != 0) << row.index;
        if (!reply.hasData || row.record == 0)
            continue;
        ASSERT_EQ(reply.data.size(), 20000u) << row.index;
        for (size_t at : { size_t(25), size_t(1000), size_t(19999) })
            EXPECT_EQ(uint8_t(reply.data[at]), pictureByte(row.record, at)) << row.index << " at " << at;
    }
}

// One record goes by its index; an index within 16 bits beyond the records goes to the instrument,
// which refuses it; one outside 16 bits is refused before it reaches the driver. Then all go.
TEST_F(Tk40StoredMeasurementsTest, DeletingRemovesRecordsFromTheInstrument)
{
    ASSERT_TRUE(writeControl("journal\n"));
    ASSERT_TRUE(storeAndConnect(threeRecords())) << diagnostics();
    ASSERT_EQ(codeOf("DeleteMeasurementAtIndex", { { "index", "1" } }), 0) << diagnostics();
    std::vector<StoredRecord> left = stored();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].colourId, "Sky");
    EXPECT_EQ(left[1].colourId, "Olive");
    EXPECT_EQ(colourIds(send("GetMeasurements")), (std::vector<std::string> { "Sky", "Olive" }));

    struct Row {
        const char* index;
        bool refusedByPlugin;
    };
    for (const Row& row : { Row { "5", false }, Row { "70000", true }, Row { "-1", true } }) {
        const size_t requests = occurrences(readStoreFile(".journal"), "\n7833");
        const Reply reply = send("DeleteMeasurementAtIndex", { { "index", row.index } });
        ASSERT_TRUE(reply.received) << row.index;
        if (row.refusedByPlugin) {
            EXPECT_EQ(reply.code, 10) << row.index;
            EXPECT_EQ(occurrences(readStoreFile(".journal"), "\n7833"), requests) << row.index;
        } else {
            EXPECT_NE(reply.code, 0) << row.index;
            EXPECT_NE(readStoreFile(".journal").find("\n783300050000"), std::string::npos) << row.index;
        }
        EXPECT_EQ(stored().size(), 2u) << row.index;
    }

    ASSERT_EQ(codeOf("DeleteAllMeasurements"), 0);
    EXPECT_TRUE(stored().empty());
    const Reply after = send("GetMeasurements");
    EXPECT_EQ(after.code, 0);
    EXPECT_TRUE(colourIds(after).empty());
}
