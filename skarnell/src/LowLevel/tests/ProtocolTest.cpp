#include "LowLevel/LowLevelInterface.h"
#include "SimulatedFixture.h"
#include "Utilities/SkarnellException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace SkarnellTest;
using Korvath::DeviceDriver::Skarnell::SkarnellException;
using Fault = SimulatedTk40::Fault;

namespace {

class ProtocolTest : public SimulatedFixture {
protected:
    void SetUp() override
    {
        SimulatedFixture::SetUp();
        instrument = attach("1-1");
        protocol = std::make_unique<SkarnellProtocol>();
        protocol->OpenDevice(0);
        instrument->ClearRecorded();
    }
    void answerWith(std::uint16_t code, ByteVector bytes) { instrument->InjectFault(code, { Fault::Reply, 0, bytes }); }

    std::shared_ptr<SimulatedTk40> instrument;
    std::unique_ptr<SkarnellProtocol> protocol;
};

} // namespace

TEST_F(ProtocolTest, RequestsByteForByte)
{
    const auto last = [this] { return instrument->Requests().back(); };
    EXPECT_EQ(protocol->FileOpen("abc", 2), 0x3301);
    EXPECT_EQ(last(), bytes({ 0x77, 0x20, 0x02, 0x61, 0x62, 0x63, 0x00 }));
    ASSERT_FALSE(instrument->Announcements().empty());
    EXPECT_EQ(instrument->Announcements().back().value, 0);
    EXPECT_EQ(instrument->Announcements().back().index, 7);

    protocol->EnableTestFunction(4096, true);
    EXPECT_EQ(last(), bytes({ 0x79, 0x01, 0x00, 0x00, 0x10, 0x00 }));
    protocol->SetFandeck(bytes({ 0x41, 0x00, 0x42, 0x00, 0x00, 0x00 }), 2);
    EXPECT_EQ(last(), bytes({ 0x78, 0x22, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0x02 }));
    EXPECT_EQ(instrument->Announcements().back().index, 9);
    protocol->DeleteFandeck(bytes({ 0x41, 0x00, 0x42, 0x00, 0x00, 0x00 }));
    EXPECT_EQ(last(), bytes({ 0x78, 0x32, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00 }));
    std::uint16_t remaining = 0;
    protocol->DeleteRecordData(5, false, remaining);
    EXPECT_EQ(last(), bytes({ 0x78, 0x33, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00 }));
    protocol->DisplayImage(ByteVector(kDisplayImageBytes, 0x11));
    EXPECT_EQ(last().size(), 77442u);
    EXPECT_EQ(instrument->Announcements().back().value, 1);
    EXPECT_EQ(instrument->Announcements().back().index, 0x2E82);
    std::string text;
    protocol->GetInfo("NoSuchKey", text);
    EXPECT_EQ(last().size(), kInfoRequestBuffer);
    EXPECT_EQ(last()[0], 0);
    EXPECT_EQ(last()[1], 0);
    EXPECT_EQ(instrument->Announcements().back().index, 2);
}

TEST_F(ProtocolTest, InformationReplies)
{
    struct Case {
        const char* key;
        std::uint16_t code;
        ByteVector answer;
        std::uint16_t word;
        const char* text;
    };
    const Case cases[] = {
        { "ChipId", Command::ChipId, reply(0x3301, bytes({ 0x01, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7, 0x08 })), 0x3301,
            "01-a2b3c4d5e6f7" },
        { "ChipId", Command::ChipId, reply(0x3301, bytes({ 0x01, 0x2D, 0, 0, 0, 0, 0, 0x09 })), 0x3301,
            "012D000000000009" },
        { "FirmwareVersion", Command::FirmwareVersion, reply(0x3301, bytes({ '1', '.', '0', '2', ' ', 'b', '1', '7' })),
            0x3301, "1.02" },
        { "GetBufferSize", Command::GetBufferSize, reply(0x3301, bytes({ 0x00, 0x00, 0x10, 0x14 })), 0x3301,
            "00001000" },
        { "GetNbrOfEntries", Command::GetNbrOfEntries, reply(0x3301, bytes({ 0x00, 0x2A })), 0x3301, "00000042" },
        { "RebootDevice", Command::RebootDevice, reply(0x3327, bytes({ 'o', 'k' })), 0x3301, "ok" },
        { "SerialNumber", Command::InfoStrings, reply(0x3301, bytes({ 0, 0, 0, 0 })), 0x3301, "" },
        { "SerialNumber", Command::InfoStrings, reply(0x3301, bytes({ 0, 0, 0, 1, 'S', '1' })), 0x3301, "S1" },
        { "PIPE_On", Command::Pipe, reply(0x3310, bytes({ 'x' })), 0x3310, "unchanged" },
    };
    for (const Case& c : cases) {
        answerWith(c.code, c.answer);
        std::string text = "unchanged";
        EXPECT_EQ(protocol->GetInfo(c.key, text), c.word) << c.key;
        EXPECT_EQ(text, c.text) << c.key;
        instrument->ClearFaults();
    }
}

TEST_F(ProtocolTest, FailedExchangesLeaveTheCallersData)
{
    for (const Fault::Kind kind : { Fault::EmptyReply, Fault::FullReply, Fault::Stall }) {
        instrument->InjectFault(Command::GetAperture, { kind, 0, {} });
        instrument->InjectFault(Command::ChipId, { kind, 0, {} });
        instrument->InjectFault(Command::GenerateInterrupt, { kind, 0, {} });
        instrument->InjectFault(Command::FileClose, { kind, 0, {} });
        ByteVector aperture { 0xEE };
        EXPECT_EQ(protocol->GetAperture(aperture), 3);
        EXPECT_EQ(aperture[0], 0xEE);
        std::string text = "kept";
        EXPECT_EQ(protocol->GetInfo("ChipId", text), 0x33FF);
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(protocol->GenerateInterrupt(1), "DeviceCommunicationError");
        EXPECT_EQ(protocol->FileClose(), 0x33FF);
        instrument->ClearFaults();
    }
    instrument->InjectFault(Command::FileClose, { Fault::WriteError, 0, {} });
    try {
        protocol->FileClose();
        ADD_FAILURE();
    } catch (const SkarnellException& e) {
        EXPECT_EQ(e.GetNumber(), 4102);
    }
}

TEST_F(ProtocolTest, StatusWordsAndCopies)
{
    EXPECT_EQ(SkarnellProtocol::getResult(0x3327), 0);
    EXPECT_EQ(SkarnellProtocol::getResult(0x330C), 16);
    EXPECT_EQ(SkarnellProtocol::getResult(0x3323), 5);
    EXPECT_EQ(SkarnellProtocol::getResult(0x33FF), 3);

    ByteVector languages(8, 0xEE);
    answerWith(Command::GetLanguages, reply(0x3310));
    EXPECT_EQ(protocol->GetLanguages(languages), 30);
    EXPECT_EQ(languages, ByteVector(8, 0xEE));

    // FileRead: size 1,000 and a 1,008-byte reply copies bytes 8 to 1,007.
    ByteVector fileReply = reply(0x3301, bytes({ 0, 0, 0, 0 }));
    for (int i = 0; i < 1000; ++i)
        fileReply.push_back(static_cast<Byte>(i));
    answerWith(Command::FileRead, fileReply);
    unsigned long size = 1000;
    ByteVector file(1000, 0);
    EXPECT_EQ(protocol->FileRead(size, file), 0x3301);
    EXPECT_EQ(size, 1000u);
    EXPECT_EQ(file[999], static_cast<Byte>(999));
    // A successful reply shorter than its head delivers nothing.
    answerWith(Command::FileRead, reply(0x3301, bytes({ 1 })));
    size = 1000;
    EXPECT_EQ(protocol->FileRead(size, file), 0x3301);
    EXPECT_EQ(size, 0u);

    // A reply longer than the reply buffer or the caller's buffer writes no further than either.
    answerWith(Command::GetPreview, reply(0x3301, ByteVector(70000, 0x42)));
    ByteVector preview(10, 0);
    EXPECT_EQ(protocol->GetPreview(preview), 0);
    EXPECT_EQ(preview, ByteVector(10, 0x42));
    answerWith(Command::DeleteRecordData, reply(0x3304, ByteVector(2000, 0x01)));
    std::uint16_t remaining = 0;
    EXPECT_EQ(protocol->DeleteRecordData(1, false, remaining), 23);
    EXPECT_EQ(remaining, 0x0101); // written also when the status reports a failure

    // The mode query ignores the status word.
    answerWith(Command::GetDeviceMode, reply(0x3310, bytes({ 8 })));
    ByteVector mode { 0 };
    EXPECT_EQ(protocol->GetDeviceMode(mode), 0);
    EXPECT_EQ(mode[0], 8);
}

TEST_F(ProtocolTest, EventWords)
{
    const std::pair<std::uint16_t, unsigned long> cases[]
        = { { 0x2205, 0x2205 }, { 0x2209, 99 }, { 0x0002, 0 }, { 0x0000, 0x2009 }, { 0x0100, 0x0100 } };
    for (const auto& [word, event] : cases) {
        instrument->SendEvent(word);
        EXPECT_EQ(protocol->WaitForDeviceEvent(false).first, event) << std::hex << word;
    }
}

TEST_F(ProtocolTest, TheSimulatedInstrumentAnswers)
{
    Lab3 labA {}, labD65 {};
    SK_ApertureType aperture = 9;
    ASSERT_EQ(protocol->GetLab(labA, labD65, aperture), 0);
    // A neutral grey of reflectance 0.5: L* 76.07 under both viewings, no chroma.
    for (const Lab3& lab : { labA, labD65 }) {
        EXPECT_NEAR(lab[0], 76.07, 0.01);
        EXPECT_NEAR(lab[1], 0.0, 1e-3);
        EXPECT_NEAR(lab[2], 0.0, 1e-3);
    }
    EXPECT_EQ(aperture, 0u);

    const ByteVector content { 'h', 'e', 'l', 'l', 'o' };
    EXPECT_EQ(protocol->FileOpen("note.txt", 2), 0x3301);
    EXPECT_EQ(protocol->FileWrite(content.size(), content), 0x3301);
    EXPECT_EQ(protocol->FileClose(), 0x3301);
    EXPECT_EQ(protocol->FileOpen("../escape", 2), 0x3302);
    EXPECT_EQ(protocol->FileOpen("note.txt", 1), 0x3301);
    unsigned long size = 100;
    ByteVector read(100, 0);
    EXPECT_EQ(protocol->FileRead(size, read), 0x3301);
    EXPECT_EQ(size, content.size());
    EXPECT_TRUE(std::equal(content.begin(), content.end(), read.begin()));
    EXPECT_EQ(protocol->FileClose(), 0x3301);

    EXPECT_EQ(protocol->TriggerMeasurement(1), 0);
    std::string entries;
    protocol->GetInfo("GetNbrOfEntries", entries);
    EXPECT_EQ(entries, "00000001");
    std::uint16_t remaining = 9;
    EXPECT_EQ(protocol->DeleteRecordData(0, true, remaining), 0);
    EXPECT_EQ(remaining, 0);

    std::string word;
    EXPECT_EQ(protocol->GetInfo("EnterBootLoader", word), 0x3301);
    EXPECT_EQ(instrument->DeviceMode(), 8);
}

TEST_F(ProtocolTest, InterfaceDeliversEventsThenEnds)
{
    protocol.reset(); // frees the claim
    auto lli = std::make_unique<LowLevelInterface>(0);
    lli->AddProperty<std::string>("SerialNumber", "SN-7", false);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::tuple<std::string, unsigned long, unsigned long>> calls;
    lli->SetEventCallback([&](const std::string& serial, unsigned long value, unsigned long event) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.emplace_back(serial, value, event);
        changed.notify_all();
    });
    instrument->SendEvent(0x2205);
    instrument->SendEvent(0x0000);
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return calls.size() >= 2; });
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_tuple(std::string("SN-7"), 0ul, 0x2205ul));
    EXPECT_EQ(calls[1], std::make_tuple(std::string("SN-7"), 0ul, 0x2009ul));
    lli.reset();
    EXPECT_EQ(calls.size(), 2u);

    // The interface asks the instrument through the same protocol.
    lli = std::make_unique<LowLevelInterface>(0);
    instrument->ClearRecorded();
    lli->GenerateInterrupt(0x12345);
    EXPECT_EQ(instrument->Requests().back(), bytes({ 0x78, 0x15, 0x23, 0x45 }));
}

TEST_F(ProtocolTest, InterfaceWithoutSerialNumberStartsNoThread)
{
    protocol.reset();
    LowLevelInterface lli(0);
    try {
        lli.SetEventCallback([](const std::string&, unsigned long, unsigned long) {});
        ADD_FAILURE();
    } catch (const SkarnellException& e) {
        EXPECT_EQ(e.GetNumber(), 65538);
    }
}

TEST_F(ProtocolTest, DestroyingASilentInstrumentsInterfaceReturns)
{
    protocol.reset(); // frees the claim
    auto lli = std::make_unique<LowLevelInterface>(0);
    lli->AddProperty<std::string>("SerialNumber", "SN", false);
    lli->SetEventCallback([](const std::string&, unsigned long, unsigned long) {});
    lli.reset(); // the pending event read is aborted before the join
    SUCCEED();
}

TEST_F(ProtocolTest, UnplugWhileTheEventReadWaits)
{
    std::mutex mutex;
    std::condition_variable changed;
    unsigned long seen = 0;
    std::thread reader([&] {
        const unsigned long event = protocol->WaitForDeviceEvent(false).first;
        std::lock_guard<std::mutex> lock(mutex);
        seen = event;
        changed.notify_all();
    });
    while (!instrument->HasPendingEventRead())
        std::this_thread::yield();
    backend->Detach("1-1");
    reader.join();
    EXPECT_EQ(seen, 0x2009u);
}

TEST_F(ProtocolTest, RecordsOutliveTheProcessThatMeasured)
{
    ASSERT_EQ(protocol->TriggerMeasurement(2), 0);
    ASSERT_EQ(protocol->TriggerMeasurement(2), 0);
    std::uint16_t remaining = 0;
    ASSERT_EQ(protocol->DeleteRecordData(0, false, remaining), 0); // the first by its index
    protocol.reset();
    backend->Detach("1-1");

    // A relaunched plug-in process: a new simulated instrument on the same store.
    auto again = std::make_shared<SimulatedTk40>("1-1", store + "/1-1");
    backend->Attach(again);
    SkarnellProtocol relaunched;
    relaunched.OpenDevice(0);
    std::string entries;
    relaunched.GetInfo("GetNbrOfEntries", entries);
    EXPECT_EQ(entries, "00000001");
    ByteVector record(32768, 0);
    ASSERT_EQ(relaunched.GetRecordData(0, record), 0);
    EXPECT_EQ(record[0] << 8 | record[1], 2);
    // The picture after the texts "Measurement", "M2", eight empty ones, the sound and the flag:
    // the two Lab triples, then the aperture it was measured with.
    EXPECT_EQ(record[15 + 24 + 6 + 16 + 1 + 1 + 24], 2);
    ASSERT_EQ(relaunched.TriggerMeasurement(0), 0);
    ASSERT_EQ(relaunched.GetRecordData(1, record), 0);
    EXPECT_EQ(record[0] << 8 | record[1], 3); // numbering goes on
}
