// What arrives from the bus: the seed corpora of the fuzz targets, each with what it must deliver.
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "FrameworkTestSupport.h"

namespace {

// Feeds stored byte files to the distributed center and to the coder, and compares what comes out
// with a table. In the center tests, observers are registered first, ZVTestReceiveBytes hands over
// the bytes, and ZVDeviceCenterRunLoopOnce then delivers them on the test's own thread. The
// observers write into a Delivered on the stack through a raw pointer, so the center is reset
// before that object goes out of scope. The coder test needs no center and decodes the bytes
// directly.
std::vector<unsigned char> corpusFile(const std::string& name)
{
    std::ifstream in(std::string(ZV_FUZZ_CORPUS) + "/" + name, std::ios::binary);
    // Stream buffer iterators keep whitespace bytes. A file that cannot be opened gives an empty
    // vector, which is why the packet tests assert that there are bytes before using them.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// What the observers saw during one case. The callbacks are plain functions without captures, so
// they reach it through their self argument.
struct Delivered {
    std::vector<int> deviceKinds;
    int commands = 0;
    int responses = 0;
    int messages = 0;
    // Stays -1 until a response arrives, which tells no response from one whose measurement has no
    // colours.
    ZVIndex measurements = -1;
};

class BusInputTest : public FrameworkTest { };

} // namespace

TEST_F(BusInputTest, EachSeedPacketDeliversWhatItCarriesAndNoMore)
{
    struct Case {
        const char* file;
        std::vector<int> deviceKinds;
        int commands, responses, messages;
        bool logs; // a malformed payload and bytes that are no packet are logged; a packet not yet whole is not
    };
    const Case cases[] = {
        { "status.bin", { 1 }, 0, 0, 0, false },
        { "command.bin", {}, 1, 0, 0, false },
        { "response-with-measurements.bin", {}, 0, 1, 0, false },
        { "message-v2.bin", {}, 0, 0, 1, false },
        { "close-v1.bin", {}, 0, 0, 0, false }, // the close of a device never seen
        { "status-then-close.bin", { 1, 2 }, 0, 0, 0, false },
        { "rate-limit.bin", {}, 0, 0, 0, true },
        { "type7.bin", {}, 0, 0, 0, true },
        { "ascii-line.bin", {}, 0, 0, 0, true },
        { "eleven-with-marker.bin", {}, 0, 0, 0, false },
        { "record-with-wrong-kinds.bin", {}, 0, 0, 0, true },
        { "not-an-envelope.bin", {}, 0, 0, 0, true },
    };
    // Fetched once and used again after each reset, so the loop relies on the reset clearing the
    // center in place.
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    for (const Case& c : cases) {
        const auto bytes = corpusFile(std::string("zv_packet/") + c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        Delivered d;
        ZVDeviceCenterRegisterDeviceObserver(
            center, &d, nullptr, [](void* self, ZVDeviceRef, ZVDeviceNotificationKind kind) {
                static_cast<Delivered*>(self)->deviceKinds.push_back(kind);
            });
        ZVDeviceCenterRegisterCommandObserver(
            center, &d, nullptr, [](void* self, ZVDeviceCommandRef) { ++static_cast<Delivered*>(self)->commands; },
            true);
        ZVDeviceCenterRegisterCommandResponseObserver(
            center, &d, nullptr,
            [](void* self, ZVDeviceCommandResponseRef r) {
                auto* delivered = static_cast<Delivered*>(self);
                ++delivered->responses;
                // The copied set is owned here, while the measurement below is borrowed from it
                // and must be read before the set is released.
                auto set = own(ZVDeviceCommandResponseCopyMeasurementSet(r));
                ZVMeasurementRef m = ZVMeasurementSetGetMeasurementAtIndex(set.get(), 0);
                delivered->measurements = ZVMeasurementGetColorCount(m);
            },
            true);
        ZVDeviceCenterRegisterMessageObserver(center, &d, nullptr,
            [](void* self, ZVStringRef, ZVStringRef) { ++static_cast<Delivered*>(self)->messages; });
        // Starts after the registrations, so the captured lines belong to receiving and delivering
        // this packet.
        LogCapture log;
        ZVTestReceiveBytes(center, bytes.data(), bytes.size());
        // Also runs for the cases that deliver nothing, so it must return even when no packet is
        // waiting.
        ZVDeviceCenterRunLoopOnce(center);
        EXPECT_EQ(d.deviceKinds, c.deviceKinds) << c.file;
        EXPECT_EQ(d.commands, c.commands) << c.file;
        EXPECT_EQ(d.responses, c.responses) << c.file;
        EXPECT_EQ(d.messages, c.messages) << c.file;
        // Compares only whether anything was logged, not how many lines.
        EXPECT_EQ(!log.lines().empty(), c.logs) << c.file;
        if (c.responses) {
            EXPECT_EQ(d.measurements, 2) << c.file; // Lab and a 36-value spectrum
        }
        // Forgets devices and observers before the next case. Otherwise the device announced by
        // status.bin could still be known when close-v1.bin arrives, and its close might then be
        // delivered.
        ZVTestResetDistributedCenter();
    }
}

TEST_F(BusInputTest, PacketsThatArriveTogetherWakeThePumpingThreadOnce)
{
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    Delivered d;
    ZVDeviceCenterRegisterDeviceObserver(
        center, &d, nullptr, [](void* self, ZVDeviceRef, ZVDeviceNotificationKind kind) {
            static_cast<Delivered*>(self)->deviceKinds.push_back(kind);
        });
    const auto bytes = corpusFile("zv_packet/status-then-close.bin");
    ASSERT_FALSE(bytes.empty());
    ZVTestReceiveBytes(center, bytes.data(), bytes.size());
    // The wake-up counter says how often the pumping thread was woken.
    uint64_t wakeUps = 0;
    // Read before the run loop runs, so that the eight-byte count covers the arrival of the bytes
    // alone.
    ASSERT_EQ(read(ZVDeviceCenterGetWakeUpFileDescriptor(center), &wakeUps, sizeof wakeUps), ssize_t(sizeof wakeUps));
    EXPECT_EQ(wakeUps, 1u);
    // One wake-up has to be enough for both packets: a single pass handles the status and the
    // close, in that order.
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center), 2);
    EXPECT_EQ(d.deviceKinds, (std::vector<int> { 1, 2 }));
    ZVTestResetDistributedCenter();
}

TEST_F(BusInputTest, TheCoderSeedsDecodeOrAreRefusedWithOneLine)
{
    // An empty string is a value while an empty file is not: its encoding still has four magic
    // bytes, a tag and a four-byte length, nine bytes in all.
    const std::pair<const char*, bool> cases[] = {
        { "dictionary-of-everything.bin", true },
        { "calibrations.bin", true },
        { "empty-string.bin", true },
        { "truncated.bin", false },
        { "count-past-end.bin", false },
        { "deep.bin", false },
        { "wrong-tag.bin", false },
        { "empty.bin", false },
    };
    for (const auto& [file, decodes] : cases) {
        const auto bytes = corpusFile(std::string("zv_coder/") + file);
        LogCapture log;
        auto value = own(ZVCoderCopyDecodedObjectFromBytes(bytes.data(), bytes.size()));
        EXPECT_EQ(bool(value), decodes) << file;
        // A refusal must log exactly once, so an error found deep inside nested values may not be
        // reported again by each level around it.
        EXPECT_EQ(log.lines().size(), decodes ? 0u : 1u) << file;
    }
    // The colorimeter's calibrations: an array of string dictionaries.
    const auto bytes = corpusFile("zv_coder/calibrations.bin");
    auto list = own(ZVCoderCopyDecodedObjectFromBytes(bytes.data(), bytes.size()));
    // Asserted rather than expected, because the lookup below reads index 1.
    ASSERT_EQ(ZVArrayGetCount(static_cast<ZVArrayRef>(list.get())), 2);
    EXPECT_EQ(text(ZVDictionaryGetObjectForKey(
                  static_cast<ZVDictionaryRef>(ZVArrayGetValueAtIndex(static_cast<ZVArrayRef>(list.get()), 1)),
                  str("Type").get())),
        "CRT");
}
