// The SK functions for measurements, files, fandecks, settings and versions, driven against the
// simulated instrument as the host drives them.
#include "SDK/ApiFandecks.h"
#include "SDK/ApiReplies.h"
#include "SDK/SkarnellDeviceManager.h"
#include "skarnell/SK_API.h"

#include "ColourFile.h"
#include "Fandeck/FandeckBuilder.h"
#include "Fandeck/FandeckDocument.h"
#include "LowLevel/ProtocolTable.h"
#include "LowLevel/tests/SimulatedFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Korvath::DeviceDriver::Skarnell;
using namespace Korvath::DeviceDriver::Skarnell::SDK;
using LowLevel::ByteVector;
using LowLevel::SimulatedTk40;
namespace Command = LowLevel::Command;

namespace {

constexpr std::uint16_t kOk = 0x3301;

std::string lastErrorText()
{
    unsigned char text[4096] = {};
    SK_GetOption("LastErrorText", text);
    return reinterpret_cast<const char*>(text);
}

void putUtf16(ByteVector& out, const std::u16string& text)
{
    for (char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

class ApiFunctionsTest : public SkarnellTest::SimulatedFixture {
protected:
    void SetUp() override
    {
        SimulatedFixture::SetUp();
        instrument = attach("1-1");
        ASSERT_EQ(SK_GetDeviceCount(), 1);
        ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
        ASSERT_EQ(handle, 1u);
        Versions.bytes.clear();
    }
    void TearDown() override
    {
        SK_GetDeviceCount();
        SkarnellDeviceManager::Destroy();
        SimulatedFixture::TearDown();
    }

    std::vector<ByteVector> requestsOf(std::uint16_t code) const
    {
        std::vector<ByteVector> out;
        for (const ByteVector& r : instrument->Requests())
            if (r.size() >= 2 && (r[0] << 8 | r[1]) == code)
                out.push_back(r);
        return out;
    }
    void answer(std::uint16_t code, const ByteVector& data, std::uint16_t status = kOk)
    {
        instrument->InjectFault(code, { SimulatedTk40::Fault::Reply, 0, SkarnellTest::reply(status, data) });
    }
    std::string stored(const std::string& name) const { return store + "/1-1/" + name; }
    bool exists(const std::string& name) const
    {
        struct stat info { };
        return ::stat(stored(name).c_str(), &info) == 0;
    }
    ByteVector fileBytes(const std::string& name) const
    {
        std::ifstream in(stored(name), std::ios::binary);
        return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeFile(const std::string& name, const ByteVector& bytes) const
    {
        std::ofstream out(stored(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The version record now on the instrument as (type, FileID) pairs.
    std::vector<std::pair<int, std::string>> versionEntries() const
    {
        VersionHelper record;
        record.bytes = fileBytes("Versions.dat");
        std::vector<std::pair<int, std::string>> out;
        VersionHelper e;
        for (record.getVersion(e); !e.bytes.empty(); record.getVersion(e)) {
            std::uint16_t type = 0;
            std::string id;
            entryTypeAndId(e, type, id);
            out.push_back({ type, id });
        }
        return out;
    }
    void writeVersions(const std::vector<std::pair<int, std::string>>& entries) const
    {
        VersionHelper record;
        for (const auto& [type, id] : entries)
            record.addVersion(versionEntry(static_cast<std::uint16_t>(type), id, "", "", "", "", 1, ""));
        writeFile("Versions.dat", record.bytes);
    }
    // Uploads a colour file through the file functions as the host does.
    SK_ResultType upload(const std::string& name, const std::string& text, const char* fileId, unsigned int& block)
    {
        sFileDescriptor descriptor {};
        std::strcpy(descriptor.MetaData.FileID, fileId);
        std::strcpy(descriptor.MetaData.SKU, "SKU-1");
        SK_ResultType result = SK_FileOpen(handle, reinterpret_cast<unsigned char*>(const_cast<char*>(name.c_str())),
            eFileModeWrite, &block, &descriptor);
        if (result != SK_SUCCESS)
            return result;
        for (std::size_t at = 0; at < text.size(); at += block) {
            unsigned int n = static_cast<unsigned int>(std::min<std::size_t>(block, text.size() - at));
            result
                = SK_FileWrite(&descriptor, reinterpret_cast<unsigned char*>(const_cast<char*>(text.data() + at)), &n);
            if (result != SK_SUCCESS)
                return result;
        }
        return SK_FileClose(&descriptor);
    }

    std::shared_ptr<SimulatedTk40> instrument;
    SK_deviceHandleType handle = 0;
};

std::string fandeckColourFile(int colours)
{
    std::string names, samples;
    for (int i = 1; i <= colours; ++i) {
        names += "<Color Id=\"C" + std::to_string(i) + "\">Blue " + std::to_string(i) + "</Color>";
        samples += "<Sample ColorId=\"C" + std::to_string(i) + "\" ObjectId=\"O" + std::to_string(i) + "\"/>";
    }
    return FandeckTest::colourFile(
        colours, [](cc::Object& o, int n) { FandeckTest::addInstrumentLab(o, 20 + n % 60, -5, -30 + n % 50); },
        FandeckTest::fandeckElement("<Identification><Name>Blue</Name><Version>2.1</Version></Identification><Colors>"
            + names + "</Colors><Pages><Page Name=\"1\">" + samples + "</Page></Pages>"));
}

} // namespace

TEST_F(ApiFunctionsTest, HandlesOutsideTheTableSendNothing)
{
    float lab[3] = { 7, 7, 7 };
    SK_ApertureType aperture = eApertureMedium;
    unsigned int count = 0;
    unsigned short shortCount = 0;
    sDeviceClock clock {};
    sDeltaEData deltaE {};
    sDiskSpace space {};
    sBatteryState battery {};
    int value = 0;
    bool flag = false;
    long time = 0;
    char name[260] = {};
    const unsigned char fandeck[] = "AB";
    const std::vector<std::pair<const char*, std::function<SK_ResultType(SK_deviceHandleType)>>> calls = {
        { "GetLab", [&](SK_deviceHandleType h) { return SK_GetLab(h, lab, lab, &aperture); } },
        { "GetMultiColorData", [&](SK_deviceHandleType h) { return SK_GetMultiColorData(h, &count, nullptr); } },
        { "GetRecordData", [&](SK_deviceHandleType h) { return SK_GetRecordData(h, 1, nullptr); } },
        { "GetSelectedFandeck", [&](SK_deviceHandleType h) { return SK_GetSelectedFandeck(h, &count, nullptr); } },
        { "GetPreferredFandeck", [&](SK_deviceHandleType h) { return SK_GetPreferredFandeck(h, name); } },
        { "EnableFandeck", [&](SK_deviceHandleType h) { return SK_EnableFandeck(h, fandeck, true); } },
        { "SetPreferredFandeck", [&](SK_deviceHandleType h) { return SK_SetPreferredFandeck(h, fandeck); } },
        { "DeleteFandeck", [&](SK_deviceHandleType h) { return SK_DeleteFandeck(h, fandeck, "A"); } },
        { "DeleteCSVFile", [&](SK_deviceHandleType h) { return SK_DeleteCSVFile(h, fandeck); } },
        { "GetLanguages", [&](SK_deviceHandleType h) { return SK_GetLanguages(h, &shortCount, nullptr); } },
        { "SetLanguage", [&](SK_deviceHandleType h) { return SK_SetLanguage(h, 1); } },
        { "GetClock", [&](SK_deviceHandleType h) { return SK_GetClock(h, &clock); } },
        { "SetClock", [&](SK_deviceHandleType h) { return SK_SetClock(h, clock); } },
        { "DeleteRecordData", [&](SK_deviceHandleType h) { return SK_DeleteRecordData(h, 1, false, &shortCount); } },
        { "EnablePreview", [&](SK_deviceHandleType h) { return SK_EnablePreview(h, true); } },
        { "TriggerMeasurement", [&](SK_deviceHandleType h) { return SK_TriggerMeasurement(h, eApertureSmall); } },
        { "EnableRefresh", [&](SK_deviceHandleType h) { return SK_EnableRefresh(h, true); } },
        { "SetDeviceMode", [&](SK_deviceHandleType h) { return SK_SetDeviceMode(h, 1); } },
        { "GetAperture", [&](SK_deviceHandleType h) { return SK_GetAperture(h, &value); } },
        { "SetAperture", [&](SK_deviceHandleType h) { return SK_SetAperture(h, 1); } },
        { "GetDeltaE", [&](SK_deviceHandleType h) { return SK_GetDeltaE(h, &deltaE); } },
        { "SetDeltaE", [&](SK_deviceHandleType h) { return SK_SetDeltaE(h, deltaE); } },
        { "GetCalibrationStatus", [&](SK_deviceHandleType h) { return SK_GetCalibrationStatus(h, &flag); } },
        { "CalibrateDevice", [&](SK_deviceHandleType h) { return SK_CalibrateDevice(h); } },
        { "GetTimeToCalibrate", [&](SK_deviceHandleType h) { return SK_GetTimeToCalibrate(h, &time); } },
        { "GetDiskSpace", [&](SK_deviceHandleType h) { return SK_GetDiskSpace(h, &space); } },
        { "GetBatteryState", [&](SK_deviceHandleType h) { return SK_GetBatteryState(h, &battery); } },
        { "Reboot", [&](SK_deviceHandleType h) { return SK_Reboot(h); } },
    };
    instrument->ClearRecorded();
    for (const auto& [function, call] : calls)
        for (SK_deviceHandleType h : { 0u, 11u })
            EXPECT_EQ(call(h), SK_RESULT_BAD_HANDLE) << function << " " << h;
    EXPECT_TRUE(instrument->Requests().empty());
    EXPECT_EQ(lab[0], 7);
    EXPECT_EQ(aperture, eApertureMedium);
}

TEST_F(ApiFunctionsTest, MeasurementResults)
{
    // Records: index above 16 bits refused, nothing sent.
    sRecordData* record = new sRecordData {};
    std::unique_ptr<sRecordData> owned(record);
    instrument->ClearRecorded();
    EXPECT_EQ(SK_GetRecordData(handle, 65537, record), SK_RESULT_NOT_SUPPORTED);
    unsigned short remaining = 0;
    EXPECT_EQ(SK_DeleteRecordData(handle, 0x10005, false, &remaining), SK_RESULT_NOT_SUPPORTED);
    EXPECT_TRUE(requestsOf(Command::GetRecordData).empty());
    EXPECT_TRUE(requestsOf(Command::DeleteRecordData).empty());

    struct Case {
        std::string sound;
        const char* file;
    };
    for (const Case& c : { Case { "", "" }, Case { "beep", "beep.wav" } }) {
        ByteVector data = { 0x00, 0x05, 0x07, 0xDA, 1, 1, 12, 0, 0, 1, 2, 3, 4, 5, 6 };
        putUtf16(data, u"Deck.fdk");
        putUtf16(data, u"Blue 1");
        for (int i = 0; i < 8; ++i)
            putUtf16(data, u"");
        data.insert(data.end(), c.sound.begin(), c.sound.end());
        data.push_back(0);
        data.push_back(9);
        data.insert(data.end(), kRecordBlock, 0x5A);
        answer(Command::GetRecordData, data);
        ASSERT_EQ(SK_GetRecordData(handle, 5, record), SK_SUCCESS) << c.sound;
        EXPECT_EQ(record->RecordNumber, 5);
        EXPECT_DOUBLE_EQ(record->JulianDate, 2455198.0);
        EXPECT_STREQ(record->SoundFile, c.file);
        EXPECT_STREQ(record->ColorId, "Blue 1");
        EXPECT_EQ(record->Data[19999], 0x5A);
    }
    instrument->ClearFaults();

    // Multi-colour entries: a surrogate pair converts, an unpaired one fails the call with 16.
    const auto multi = [](const std::u16string& first, const std::u16string& third) {
        ByteVector data = { 0, 0, 0, 1, 1, 2, 3, 4, 5, 6 };
        putUtf16(data, first);
        putUtf16(data, u"Red 2");
        putUtf16(data, third);
        putUtf16(data, u"");
        putUtf16(data, u"");
        data.push_back(1);
        return data;
    };
    sMultiColorData entry {};
    unsigned int count = 0;
    answer(Command::GetMultiColor, multi(u"Deck\U0001F3A8", u""));
    ASSERT_EQ(SK_GetMultiColorData(handle, &count, nullptr), SK_SUCCESS);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(SK_GetMultiColorData(handle, &count, &entry), SK_SUCCESS);
    EXPECT_STREQ(entry.DeviceFileID, "Deck\xF0\x9F\x8E\xA8");
    answer(Command::GetMultiColor, multi(u"Deck", std::u16string(1, char16_t(0xDC00))));
    EXPECT_EQ(SK_GetMultiColorData(handle, &count, &entry), SK_RESULT_UNKNOWN);
    EXPECT_EQ(lastErrorText(), "Unknown exception in SK_GetMultiColorData:\nInvalid UTF-16");
    EXPECT_STREQ(entry.ColorId, "Red 2");
}

TEST_F(ApiFunctionsTest, SettingsTable)
{
    answer(Command::GetLanguages,
        SkarnellTest::bytes({ 0x00, 0x02, 0x00, 0x01, 0x45, 0x00, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x07, 0x44, 0x00, 0x45,
            0x00, 0x00, 0x00 }));
    unsigned short count = 0;
    ASSERT_EQ(SK_GetLanguages(handle, &count, nullptr), SK_SUCCESS);
    ASSERT_EQ(count, 2);
    sLanguage languages[2] {};
    ASSERT_EQ(SK_GetLanguages(handle, &count, languages), SK_SUCCESS);
    EXPECT_EQ(languages[0].identifier, 1);
    EXPECT_STREQ(languages[0].name, "EN");
    EXPECT_EQ(languages[1].identifier, 7);
    EXPECT_STREQ(languages[1].name, "DE");

    answer(Command::GetDateTime, SkarnellTest::bytes({ 0x07, 0xDD, 0x06, 0x0F, 0x12, 0x1E, 0x2D }));
    sDeviceClock clock {};
    ASSERT_EQ(SK_GetClock(handle, &clock), SK_SUCCESS);
    EXPECT_EQ(clock.year, 2013);
    EXPECT_EQ(clock.second, 45);
    instrument->ClearFaults();
    instrument->ClearRecorded();
    ASSERT_EQ(SK_SetClock(handle, clock), SK_SUCCESS);
    const auto sets = requestsOf(Command::SetDateTime);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(ByteVector(sets[0].begin() + 2, sets[0].begin() + 9),
        SkarnellTest::bytes({ 0x07, 0xDD, 0x06, 0x0F, 0x12, 0x1E, 0x2D }));

    answer(Command::GetDeltaE,
        SkarnellTest::bytes({ 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0 }));
    sDeltaEData deltaE {};
    ASSERT_EQ(SK_GetDeltaE(handle, &deltaE), SK_SUCCESS);
    EXPECT_EQ(deltaE.MatchPerformance, 1.0f);
    EXPECT_EQ(deltaE.PriorityOffset, 2.0f);
    EXPECT_EQ(deltaE.WeightL, 0.5f);

    struct Disk {
        std::vector<std::string> texts;
        std::int64_t total, used, free;
    };
    for (const Disk& d : { Disk { { "a", "b", "c", "Total 1000", "Used 300", "Free 700" }, 1000, 300, 700 },
             Disk { { "a", "b", "c", "Total 1000", "Used 300" }, 193331200, 10027008, 182779904 } }) {
        ByteVector data = { 0, 0, 0, static_cast<std::uint8_t>(d.texts.size()) };
        for (const auto& t : d.texts) {
            data.insert(data.end(), t.begin(), t.end());
            data.push_back(0);
        }
        answer(Command::InfoStrings, data);
        sDiskSpace space {};
        EXPECT_EQ(SK_GetDiskSpace(handle, &space), SK_SUCCESS);
        EXPECT_EQ(space.total, d.total);
        EXPECT_EQ(space.used, d.used);
        EXPECT_EQ(space.free, d.free);
    }

    answer(Command::GetBatteryState, SkarnellTest::bytes({ 0x01, 0x00, 0x00, 0x0E, 0x10, 0x64 }));
    sBatteryState battery {};
    ASSERT_EQ(SK_GetBatteryState(handle, &battery), SK_SUCCESS);
    EXPECT_EQ(battery.first, 1);
    EXPECT_EQ(battery.second, 3600u);
    EXPECT_EQ(battery.third, 100);
}

TEST_F(ApiFunctionsTest, FandeckStatesAndCsvFiles)
{
    instrument->ClearRecorded();
    const unsigned char ab[] = "AB";
    SK_EnableFandeck(handle, ab, true);
    SK_SetPreferredFandeck(handle, ab);
    const auto sets = requestsOf(Command::SetFandeck);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(ByteVector(sets[0].begin() + 2, sets[0].end()), SkarnellTest::bytes({ 0x41, 0, 0x42, 0, 0, 0, 1 }));
    EXPECT_EQ(ByteVector(sets[1].begin() + 2, sets[1].end()), SkarnellTest::bytes({ 0x41, 0, 0x42, 0, 0, 0, 2 }));

    instrument->ClearRecorded();
    const unsigned char invalid[] = { 'A', 0xC3, 0x28, 0 };
    EXPECT_EQ(SK_EnableFandeck(handle, invalid, true), SK_RESULT_BAD_TEXT);
    EXPECT_EQ(SK_SetPreferredFandeck(handle, invalid), SK_RESULT_BAD_TEXT);
    EXPECT_EQ(SK_DeleteFandeck(handle, invalid, "A"), SK_RESULT_BAD_TEXT);
    EXPECT_TRUE(requestsOf(Command::SetFandeck).empty());
    EXPECT_TRUE(requestsOf(Command::DeleteFandeck).empty());

    struct Csv {
        const char* name;
        bool accepted;
    };
    for (const Csv& c : { Csv { "MeasurementRecorder.csv", true }, Csv { "MeasurementRecorder.CSV", true },
             Csv { "MeasurementRecorder.txt", false }, Csv { "cv", false } }) {
        writeFile(c.name, { 1, 2, 3 });
        const SK_ResultType result = SK_DeleteCSVFile(handle, reinterpret_cast<const unsigned char*>(c.name));
        if (c.accepted) {
            EXPECT_EQ(result, SK_SUCCESS) << c.name;
            EXPECT_FALSE(exists(c.name)) << c.name;
        } else {
            EXPECT_EQ(result, SK_RESULT_NOT_SUPPORTED) << c.name;
            EXPECT_TRUE(exists(c.name)) << c.name;
        }
    }
}

TEST_F(ApiFunctionsTest, FileKindsAndModes)
{
    struct Case {
        const char* name;
        SK_FileMode mode;
        SK_ResultType result;
        bool filled;
        int kind;
    };
    writeFile("Ding.wav", { 1 });
    const Case cases[] = {
        { "Wallpaper.bmp", eFileModeWrite, SK_SUCCESS, true, 12 },
        { "wallpaper.bmp", eFileModeWrite, SK_RESULT_NOT_SUPPORTED, false, 0 },
        { "Ding.wav", eFileModeRead, SK_SUCCESS, true, 10 },
        { "Ding.wav", eFileModeWrite, SK_RESULT_NOT_SUPPORTED, true, 10 },
        { "Colours.cxf", eFileModeRead, SK_RESULT_NOT_SUPPORTED, true, 7 },
        { "Key.enc", eFileModeWrite, SK_RESULT_NOT_SUPPORTED, true, 11 },
        { "ab", eFileModeRead, SK_RESULT_NOT_SUPPORTED, false, 0 },
    };
    for (const Case& c : cases) {
        sFileDescriptor descriptor {};
        descriptor.Kind = -5;
        unsigned int block = 0;
        EXPECT_EQ(SK_FileOpen(
                      handle, reinterpret_cast<unsigned char*>(const_cast<char*>(c.name)), c.mode, &block, &descriptor),
            c.result)
            << c.name;
        EXPECT_EQ(descriptor.Kind, c.filled ? c.kind : -5) << c.name;
        if (c.filled) {
            EXPECT_EQ(descriptor.Mode, c.mode);
            EXPECT_EQ(descriptor.Result, c.result);
            EXPECT_EQ(block, c.mode == eFileModeWrite ? 4076u : 4116u) << c.name;
        }
        if (c.result == SK_SUCCESS) {
            unsigned char buffer[16];
            unsigned int length = sizeof buffer;
            if (c.kind == 12) {
                EXPECT_EQ(SK_FileRead(&descriptor, buffer, &length), SK_RESULT_NOT_SUPPORTED);
            }
            if (c.mode == eFileModeRead) {
                EXPECT_EQ(SK_FileWrite(&descriptor, buffer, &length), 42);
            }
            EXPECT_EQ(SK_FileClose(&descriptor), SK_SUCCESS) << c.name;
            EXPECT_EQ(descriptor.DeviceHandle, 0u);
        }
    }
    // The written wallpaper replaced nothing and left its entry; the read left none.
    EXPECT_EQ(versionEntries(), (std::vector<std::pair<int, std::string>> { { 12, "" } }));
}

// A colour file is held whole until its close: the upload takes no more than a fandeck needs, and
// the close after the refused write builds nothing and records nothing.
TEST_F(ApiFunctionsTest, AFandeckUploadStopsAtTheSizeBound)
{
    writeVersions({ { 2, "fw" } });
    sFileDescriptor descriptor {};
    unsigned int block = 0;
    unsigned char name[] = "Colours.cxf";
    ASSERT_EQ(SK_FileOpen(handle, name, eFileModeWrite, &block, &descriptor), SK_SUCCESS);
    std::vector<unsigned char> bytes(fandeck::kMaxFandeckBytes, ' ');
    unsigned int n = static_cast<unsigned int>(bytes.size());
    ASSERT_EQ(SK_FileWrite(&descriptor, bytes.data(), &n), SK_SUCCESS);
    n = 1;
    EXPECT_EQ(SK_FileWrite(&descriptor, bytes.data(), &n), SK_RESULT_RESOURCE);
    EXPECT_EQ(fandeck::cxfData.size(), fandeck::kMaxFandeckBytes);
    EXPECT_EQ(descriptor.Position, static_cast<std::int32_t>(fandeck::kMaxFandeckBytes));
    EXPECT_NE(SK_FileClose(&descriptor), SK_SUCCESS);
    EXPECT_FALSE(exists("Colours.fdk"));
    EXPECT_TRUE(fandeck::cxfData.empty());
    EXPECT_EQ(versionEntries(), (std::vector<std::pair<int, std::string>> { { 2, "fw" } }));
}

TEST_F(ApiFunctionsTest, FandeckUploadIsBuiltAndRecorded)
{
    writeVersions({ { 2, "fw" }, { 7, "A" }, { 7, "B" } });
    unsigned int before = 0;
    ASSERT_EQ(SK_GetSelectedFandeck(handle, &before, nullptr), SK_SUCCESS);

    // Three writes of 100 bytes are collected, nothing is sent.
    {
        sFileDescriptor descriptor {};
        unsigned int block = 0;
        unsigned char name[] = "Colours.cxf";
        ASSERT_EQ(SK_FileOpen(handle, name, eFileModeWrite, &block, &descriptor), SK_SUCCESS);
        instrument->ClearRecorded();
        unsigned char bytes[100] = {};
        for (int i = 0; i < 3; ++i) {
            unsigned int n = sizeof bytes;
            ASSERT_EQ(SK_FileWrite(&descriptor, bytes, &n), SK_SUCCESS);
        }
        EXPECT_EQ(descriptor.Position, 300);
        EXPECT_TRUE(instrument->Requests().empty());
        // What was collected is no fandeck colour file: the close fails and records nothing.
        EXPECT_EQ(SK_FileClose(&descriptor), SK_RESULT_UNKNOWN);
        EXPECT_EQ(lastErrorText().rfind("Exception in SK_FileClose:\nThe fandeck could not be built: ", 0), 0u)
            << lastErrorText();
        EXPECT_FALSE(exists("Colours.fdk"));
        EXPECT_TRUE(fandeck::cxfData.empty());
        EXPECT_EQ(versionEntries(), (std::vector<std::pair<int, std::string>> { { 2, "fw" }, { 7, "A" }, { 7, "B" } }));
    }

    const std::string text = fandeckColourFile(40);
    const std::vector<std::uint8_t> expected = fandeck::DororedOvurera(text, "SKU-1");
    ASSERT_FALSE(expected.empty()) << fandeck::lastFandeckBuildError();
    instrument->ClearRecorded();
    unsigned int block = 0;
    ASSERT_EQ(upload("Colours.cxf", text, "A", block), SK_SUCCESS) << lastErrorText();
    EXPECT_EQ(fileBytes("Colours.fdk"), expected);
    std::size_t written = 0;
    for (const ByteVector& write : requestsOf(Command::FileWrite)) {
        // Versions.dat goes in the same blocks.
        EXPECT_LE(write.size() - 6, 4076u);
        written += write.size() - 6;
    }
    EXPECT_GE(written, expected.size());
    EXPECT_EQ(versionEntries(), (std::vector<std::pair<int, std::string>> { { 2, "fw" }, { 7, "B" }, { 7, "A" } }));

    unsigned int after = 0;
    ASSERT_EQ(SK_GetSelectedFandeck(handle, &after, nullptr), SK_SUCCESS);
    EXPECT_EQ(after, before + 1);
    std::vector<sFandeckSelection> list(after);
    ASSERT_EQ(SK_GetSelectedFandeck(handle, &after, list.data()), SK_SUCCESS);
    EXPECT_STREQ(list.back().name, "Blue");
    EXPECT_TRUE(list.back().enabled);
}

TEST_F(ApiFunctionsTest, FirmwareInBootLoaderModeRecordsNothing)
{
    ASSERT_EQ(SK_SetDeviceMode(handle, 8), SK_SUCCESS);
    instrument->ClearRecorded();
    sFileDescriptor descriptor {};
    unsigned int block = 0;
    unsigned char name[] = "Firmware.bin";
    ASSERT_EQ(SK_FileOpen(handle, name, eFileModeWrite, &block, &descriptor), SK_SUCCESS);
    EXPECT_EQ(descriptor.Kind, 2);
    EXPECT_TRUE(requestsOf(Command::EnterBootLoader).empty());
    EXPECT_FALSE(exists("Versions.dat"));
}

TEST_F(ApiFunctionsTest, DeletingFandecksRewritesTheRecord)
{
    // Two fandecks on the instrument, A twice in the record.
    const std::string text = fandeckColourFile(3);
    unsigned int block = 0;
    ASSERT_EQ(upload("One.cxf", text, "A", block), SK_SUCCESS);
    writeVersions({ { 2, "fw" }, { 7, "A" }, { 7, "B" }, { 7, "A" } });

    // Refused by the instrument: the record stays.
    const unsigned char missing[] = "Missing";
    EXPECT_NE(SK_DeleteFandeck(handle, missing, "A"), SK_SUCCESS);
    EXPECT_EQ(versionEntries().size(), 4u);

    // Deleted by the name the list shows, as the host does.
    unsigned int count = 0;
    ASSERT_EQ(SK_GetSelectedFandeck(handle, &count, nullptr), SK_SUCCESS);
    std::vector<sFandeckSelection> list(count);
    ASSERT_EQ(SK_GetSelectedFandeck(handle, &count, list.data()), SK_SUCCESS);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(list[0].name, "Blue");
    ASSERT_EQ(SK_DeleteFandeck(handle, reinterpret_cast<const unsigned char*>(list[0].name), "A"), SK_SUCCESS)
        << lastErrorText();
    EXPECT_FALSE(exists("One.fdk"));
    EXPECT_EQ(versionEntries(), (std::vector<std::pair<int, std::string>> { { 2, "fw" }, { 7, "B" } }));

    // The last entry gone: an empty record, not the old one. (The instrument also knows its
    // fandecks by their file names.)
    ASSERT_EQ(upload("Two.cxf", text, "B", block), SK_SUCCESS);
    writeVersions({ { 7, "B" } });
    const unsigned char two[] = "Two.fdk";
    ASSERT_EQ(SK_DeleteFandeck(handle, two, "B"), SK_SUCCESS);
    EXPECT_TRUE(exists("Versions.dat"));
    EXPECT_TRUE(fileBytes("Versions.dat").empty());

    // Without a record nothing is written.
    ::unlink(stored("Versions.dat").c_str());
    ASSERT_EQ(upload("Three.cxf", text, "C", block), SK_SUCCESS);
    ::unlink(stored("Versions.dat").c_str());
    const unsigned char three[] = "Three.fdk";
    ASSERT_EQ(SK_DeleteFandeck(handle, three, "C"), SK_SUCCESS);
    EXPECT_FALSE(exists("Versions.dat"));
}

TEST_F(ApiFunctionsTest, VersionInfoWithoutARecord)
{
    unsigned int block = 0;
    ASSERT_EQ(upload("One.cxf", fandeckColourFile(3), "A", block), SK_SUCCESS);
    ::unlink(stored("Versions.dat").c_str());
    unsigned int fandecks = 0;
    ASSERT_EQ(SK_GetSelectedFandeck(handle, &fandecks, nullptr), SK_SUCCESS);
    int count = 0;
    ASSERT_EQ(SK_GetVersionInfo(handle, &count, nullptr), SK_SUCCESS) << lastErrorText();
    EXPECT_EQ(count, static_cast<int>(9 + fandecks));
    std::vector<sFileMetaData> records(static_cast<std::size_t>(count));
    ASSERT_EQ(SK_GetVersionInfo(handle, &count, records.data()), SK_SUCCESS);
    ASSERT_EQ(count, static_cast<int>(9 + fandecks));
    EXPECT_EQ(records[0].FileType, 1);
    EXPECT_EQ(records[2].FileType, 6);
    EXPECT_EQ(records[2].ByteLength, 4294967295);
    EXPECT_EQ(records.back().FileType, 7);
    // A smaller array is filled no further than its capacity.
    int capacity = 2;
    ASSERT_EQ(SK_GetVersionInfo(handle, &capacity, records.data()), SK_SUCCESS);
    EXPECT_EQ(capacity, 2);
}

TEST(ApiJulianDateTest, DateRecords)
{
    EXPECT_NEAR(calcJulianDate(sDateTime { 2013, 6, 15, 18, 30, 45 }), 2456459.271354167, 1e-9);
    EXPECT_DOUBLE_EQ(calcJulianDate(sDateTime { 2024, 2, 29, 6, 0, 0 }), 2460369.75);
}

TEST_F(ApiFunctionsTest, VersionRecordThatNeverEndsIsRefused)
{
    writeVersions({ { 7, "A" } });
    // Every read answers a full block: the record never ends.
    ByteVector data = { 0, 0, 0x10, 0 };
    data.resize(4 + 0x1000, 0x11);
    answer(Command::FileRead, data);
    int count = 0;
    EXPECT_EQ(SK_GetVersionInfo(handle, &count, nullptr), SK_RESULT_UNKNOWN);
    instrument->ClearFaults();
    EXPECT_EQ(versionEntries(), (std::vector<std::pair<int, std::string>> { { 7, "A" } }));
}

namespace {

// The device messages the host's callback received, waited for by condition.
struct Messages {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<SK_DeviceMessage, std::string>> received;

    static void callback(SK_DeviceMessage message, const char* text, uint32_t, void* context)
    {
        auto* self = static_cast<Messages*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->received.push_back({ message, text ? text : "" });
        self->changed.notify_all();
    }
    bool waitFor(SK_DeviceMessage message)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] {
            for (const auto& m : received)
                if (m.first == message)
                    return true;
            return false;
        });
    }
};

} // namespace

TEST_F(ApiFunctionsTest, FirmwareThroughTheBootLoaderAndBack)
{
    Messages messages;
    ASSERT_EQ(SK_AddDeviceMessageHandler(&Messages::callback, &messages), SK_SUCCESS);
    writeVersions({ { 2, "old" }, { 12, "w" } });
    instrument->ClearRecorded();
    sFileDescriptor descriptor {};
    std::strcpy(descriptor.MetaData.FileID, "fw2");
    unsigned int block = 0;
    unsigned char name[] = "Firmware.bin";
    ASSERT_EQ(SK_FileOpen(handle, name, eFileModeWrite, &block, &descriptor), SK_SUCCESS) << lastErrorText();
    EXPECT_EQ(requestsOf(Command::EnterBootLoader).size(), 1u);
    EXPECT_EQ(instrument->DeviceMode(), 8);
    // The entry is written before the switch, replacing the old firmware entry.
    EXPECT_EQ(versionEntries(), (std::vector<std::pair<int, std::string>> { { 12, "w" }, { 2, "fw2" } }));
    EXPECT_TRUE(messages.waitFor(eEnterBootLoader));

    unsigned char bytes[64] = {};
    unsigned int n = sizeof bytes;
    ASSERT_EQ(SK_FileWrite(&descriptor, bytes, &n), SK_SUCCESS);
    ASSERT_EQ(SK_FileClose(&descriptor), SK_SUCCESS);
    EXPECT_EQ(requestsOf(Command::DownloadData).size(), 1u);
    EXPECT_EQ(requestsOf(Command::FlashData).size(), 1u);

    ASSERT_EQ(SK_Reboot(handle), SK_SUCCESS) << lastErrorText();
    EXPECT_TRUE(messages.waitFor(eLeaveBootLoader));
    EXPECT_EQ(requestsOf(Command::RebootDevice).size(), 1u);
    EXPECT_EQ(instrument->DeviceMode(), 1);
    unsigned char serial[4096] = {};
    ASSERT_EQ(SK_GetOption("SerialNumber", serial), SK_SUCCESS);
    {
        std::lock_guard<std::mutex> lock(messages.mutex);
        for (const auto& m : messages.received) {
            if (m.first == eLeaveBootLoader || m.first == eEnterBootLoader) {
                EXPECT_EQ(m.second, reinterpret_cast<const char*>(serial));
            }
        }
    }
    SK_RemoveDeviceMessageHandler(nullptr);
}

TEST_F(ApiFunctionsTest, FailedFandeckBlockStopsTheClose)
{
    writeVersions({ { 7, "B" } });
    sFileDescriptor descriptor {};
    std::strcpy(descriptor.MetaData.FileID, "A");
    unsigned int block = 0;
    unsigned char name[] = "Colours.cxf";
    ASSERT_EQ(SK_FileOpen(handle, name, eFileModeWrite, &block, &descriptor), SK_SUCCESS);
    const std::string text = fandeckColourFile(40);
    unsigned int n = static_cast<unsigned int>(text.size());
    ASSERT_EQ(
        SK_FileWrite(&descriptor, reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())), &n), SK_SUCCESS);
    // The instrument refuses the first block of the built fandeck (0x3303: 22).
    instrument->InjectFault(Command::FileWrite, { SimulatedTk40::Fault::Status, 0x3303, {} });
    instrument->ClearRecorded();
    EXPECT_EQ(SK_FileClose(&descriptor), 22);
    EXPECT_EQ(requestsOf(Command::FileWrite).size(), 1u);
    instrument->ClearFaults();
    EXPECT_EQ(versionEntries(), (std::vector<std::pair<int, std::string>> { { 7, "B" } }));
}

TEST_F(ApiFunctionsTest, PreferredFandeckIsTheLastInStateTwo)
{
    const auto list = [](const std::vector<std::pair<std::u16string, int>>& entries) {
        ByteVector data = { 0, 0, 0, static_cast<std::uint8_t>(entries.size()) };
        for (const auto& [name, state] : entries) {
            putUtf16(data, name);
            data.push_back(static_cast<std::uint8_t>(state));
            for (int t = 0; t < 7; ++t)
                putUtf16(data, u"");
            data.insert(data.end(), { 0, 1, 0, 0 });
        }
        return data;
    };
    struct Case {
        std::vector<std::pair<std::u16string, int>> entries;
        const char* preferred;
    };
    const Case cases[] = {
        { { { u"One", 1 }, { u"Two", 2 }, { u"Three", 2 } }, "Three" },
        { { { u"One", 1 }, { u"Two", 0 } }, "unchanged" },
    };
    for (const Case& c : cases) {
        answer(Command::GetFandecks, list(c.entries));
        char name[1024] = "unchanged";
        EXPECT_EQ(SK_GetPreferredFandeck(handle, name), SK_SUCCESS);
        EXPECT_STREQ(name, c.preferred);
        // The selection reports state 2 as enabled, 0 as not.
        unsigned int count = 3;
        sFandeckSelection selection[3] {};
        ASSERT_EQ(SK_GetSelectedFandeck(handle, &count, selection), SK_SUCCESS);
        ASSERT_EQ(count, c.entries.size());
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(selection[i].enabled, c.entries[i].second != 0);
    }
}

TEST_F(ApiFunctionsTest, ThinCallsSendWhatTheyAreGiven)
{
    struct Case {
        const char* call;
        std::function<SK_ResultType()> run;
        std::uint16_t command;
        ByteVector parameters;
    };
    const Case cases[] = {
        { "EnableRefresh on", [&] { return SK_EnableRefresh(handle, true); }, Command::TestFunctionOn,
            SkarnellTest::bytes({ 0, 0, 0x10, 0 }) },
        { "EnableRefresh off", [&] { return SK_EnableRefresh(handle, false); }, Command::TestFunctionOff,
            SkarnellTest::bytes({ 0, 0, 0x10, 0 }) },
        { "SetAperture", [&] { return SK_SetAperture(handle, 2); }, Command::SetAperture, SkarnellTest::bytes({ 2 }) },
        { "SetDeviceMode", [&] { return SK_SetDeviceMode(handle, 3); }, Command::SetDeviceMode,
            SkarnellTest::bytes({ 3 }) },
    };
    for (const Case& c : cases) {
        instrument->ClearRecorded();
        EXPECT_EQ(c.run(), SK_SUCCESS) << c.call;
        const auto sent = requestsOf(c.command);
        ASSERT_EQ(sent.size(), 1u) << c.call;
        EXPECT_EQ(
            ByteVector(sent[0].begin() + 2, sent[0].begin() + 2 + static_cast<std::ptrdiff_t>(c.parameters.size())),
            c.parameters)
            << c.call;
    }

    // Any non-zero status byte counts as calibrated.
    answer(Command::GetCalibrationStatus, SkarnellTest::bytes({ 0x80 }));
    bool calibrated = false;
    ASSERT_EQ(SK_GetCalibrationStatus(handle, &calibrated), SK_SUCCESS);
    EXPECT_TRUE(calibrated);
}

TEST_F(ApiFunctionsTest, UnpluggedInstrumentGivesNoDevice)
{
    Messages messages;
    ASSERT_EQ(SK_AddDeviceMessageHandler(&Messages::callback, &messages), SK_SUCCESS);
    while (!instrument->HasPendingEventRead())
        std::this_thread::yield();
    backend->Detach("1-1");
    ASSERT_TRUE(messages.waitFor(eDeviceDisconnected));
    float labA[3] = { 7, 7, 7 };
    float labD65[3] = { 7, 7, 7 };
    SK_ApertureType aperture = eApertureMedium;
    EXPECT_EQ(SK_GetLab(handle, labA, labD65, &aperture), SK_RESULT_NO_DEVICE);
    EXPECT_EQ(lastErrorText(), "Exception in SK_GetLab:\nNo device connected");
    EXPECT_EQ(labA[0], 7);
    EXPECT_EQ(aperture, eApertureMedium);
    unsigned int count = 0;
    EXPECT_EQ(SK_GetMultiColorData(handle, &count, nullptr), SK_RESULT_NO_DEVICE);
    SK_RemoveDeviceMessageHandler(nullptr);
}

TEST_F(ApiFunctionsTest, StoredRecordReadsBackAndDeletes)
{
    ASSERT_EQ(SK_TriggerMeasurement(handle, eApertureSmall), SK_SUCCESS);
    float labA[3] = {};
    float labD65[3] = {};
    SK_ApertureType aperture = eApertureAutomatic;
    ASSERT_EQ(SK_GetLab(handle, labA, labD65, &aperture), SK_SUCCESS);
    auto record = std::make_unique<sRecordData>();
    // Records are read by index from 0; the first one measured has the number 1.
    ASSERT_EQ(SK_GetRecordData(handle, 0, record.get()), SK_SUCCESS) << lastErrorText();
    EXPECT_EQ(record->RecordNumber, 1);
    // The simulated clock stands at 2026-01-01 00:00:00.
    EXPECT_DOUBLE_EQ(record->JulianDate, calcJulianDate(2026, 1, 1, 0, 0, 0));
    EXPECT_STREQ(record->ColorId, "M1");
    EXPECT_STREQ(record->SoundFile, "");
    // The data block starts with the two Lab triples the instrument measured.
    float stored[6];
    std::memcpy(stored, record->Data, sizeof stored);
    for (int i = 0; i < 3; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &stored[3 + i], 4);
        bits = __builtin_bswap32(bits);
        float value = 0;
        std::memcpy(&value, &bits, 4);
        EXPECT_FLOAT_EQ(value, labD65[i]);
    }
    unsigned short remaining = 9;
    ASSERT_EQ(SK_DeleteRecordData(handle, 0, false, &remaining), SK_SUCCESS);
    EXPECT_EQ(remaining, 0);
    EXPECT_NE(SK_GetRecordData(handle, 0, record.get()), SK_SUCCESS);
}
