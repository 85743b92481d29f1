/*
 * Exercises the path of an instrument event from its code to the registered callbacks. An event is
 * mapped to a message, queued by EventCallback, and delivered by a message thread that exists only
 * while callbacks are registered. The tests send events through simulated instruments or call the
 * manager directly, then wait on a MessageLog filled from the callback. They also cover callback
 * order, a reset from inside a callback, and stopping with a full queue.
 */
#include "ApiFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Korvath::DeviceDriver::Skarnell;
using namespace SkarnellTest;
using SDK::SkarnellDeviceManager;

namespace {

using MessageThreadTest = ApiFixture;

// Must come before Detach in these tests: without a pending read there is nothing that would
// notice the removal and report it.
void waitForEventRead(LowLevel::SimulatedTk40& instrument)
{
    while (!instrument.HasPendingEventRead())
        std::this_thread::yield();
}

// Serves only as an address that is absent from the list; it is not meant to run.
void neverRegistered(SK_DeviceMessage, const char*, std::uint32_t, void*) { }

TEST(DeviceMessages, EveryEventCodeAndItsMessage)
{
    // Three outcomes are told apart: a message of its own, the catch-all 99, and no message.
    // Neighbouring codes can differ: 0x2201 gives 0, 0x2202 gives 99 and 0x2200 is dropped, so the
    // mapping cannot be replaced by a range check.
    const struct {
        unsigned long code;
        int message; // -1: dropped
    } cases[] = {
        { 1, 0 }, { 0x2201, 0 }, { 0, 1 }, { 0x2009, 3 }, { 0x2008, 4 }, { 0x2203, 6 }, { 0x2204, 7 },
        { 0x2206, 9 }, { 0x2207, 10 }, { 11, 11 }, { 12, 12 }, { 0x2250, 13 }, { 0x2251, 14 }, { 0x2252, 15 },
        { 0x2253, 16 }, { 0x2254, 17 }, { 0x2255, 18 }, { 0x2256, 19 }, { 0x2257, 20 }, { 0x2258, 21 },
        { 0x2208, 22 }, { 0x2210, 30 }, { 0x2213, 36 }, { 0x2217, 44 }, { 0x2220, 31 }, { 0x2227, 45 },
        { 99, 99 }, { 0x100, 99 }, { 0x2202, 99 }, { 0x2205, 99 },
        { 2, -1 }, { 5, -1 }, { 8, -1 }, { 0x2200, -1 }, { 0x2209, -1 }, { 0x2218, -1 }, { 0x2228, -1 },
        { 0x2259, -1 }, { 0x10000, -1 },
    };
    for (const auto& c : cases) {
        SK_DeviceMessage message {};
        const bool mapped = SkarnellDeviceManager::MapEvent(c.code, message);
        EXPECT_EQ(mapped, c.message >= 0) << std::hex << c.code;
        if (mapped) {
            EXPECT_EQ(static_cast<int>(message), c.message) << std::hex << c.code;
        }
    }
}

TEST_F(MessageThreadTest, InstrumentEventsReachTheCallback)
{
    auto first = attach("1-1");
    SK_deviceHandleType handle = 0;
    ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
    const std::string serial = option("SerialNumber");
    ASSERT_FALSE(serial.empty());
    MessageLog log;
    ASSERT_EQ(SK_AddDeviceMessageHandler(&ApiFixture::collect, &log), SK_SUCCESS);

    first->SendEvent(0x2201);
    // The log is not cleared during this test, so the numbers passed to waitFor are running
    // totals, not counts of new messages.
    auto messages = log.waitFor(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, eDeviceButtonPressed);
    EXPECT_EQ(messages[0].text, serial);
    EXPECT_EQ(messages[0].value, 1u);
    EXPECT_EQ(messages[0].context, &log);

    auto second = attach("1-2");
    messages = log.waitFor(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].message, eDeviceAttached);
    // An instrument that has just been attached is not the opened one, so its message carries
    // "unknown" and 0 where the opened one carries its serial number and 1.
    EXPECT_EQ(messages[1].text, "unknown");
    EXPECT_EQ(messages[1].value, 0u);

    // A code outside the table reaches nobody; the two unknown words after it do.
    SkarnellDeviceManager::Instance()->EventCallback(serial, 0, 2);
    // The code is a valid one here, 0x2201; it is the serial number that keeps the message from
    // being delivered. Had either direct call been queued, it would stand ahead of the two unknown
    // events checked below.
    SkarnellDeviceManager::Instance()->EventCallback("no such instrument", 0, 0x2201);
    first->SendEvent(0x2202);
    first->SendEvent(0x2205);
    messages = log.waitFor(4);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[2].message, eUnknownDeviceEvent);
    EXPECT_EQ(messages[3].message, eUnknownDeviceEvent);

    // The removal is seen by a pending event read.
    waitForEventRead(*first);
    backend->Detach("1-1");
    messages = log.waitFor(5);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[4].message, eDeviceDisconnected);
    EXPECT_EQ(messages[4].text, serial);
    // The next request opens anew: the second instrument is now index 0.
    EXPECT_EQ(SK_IsConnected(), SK_SUCCESS);
    EXPECT_NE(option("SerialNumber"), serial);
    waitForEventRead(*second);
    backend->Detach("1-2");
    messages = log.waitFor(6);
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[5].message, eDeviceDisconnected);
    EXPECT_EQ(SK_IsConnected(), SK_RESULT_NO_DEVICE);
}

TEST_F(MessageThreadTest, RegistrationsAndTheThread)
{
    const auto manager = SkarnellDeviceManager::Instance();
    EXPECT_EQ(SK_AddDeviceMessageHandler(nullptr, this), SK_RESULT_BAD_PARAMETER);
    // A refused registration must not start the thread as a side effect.
    EXPECT_FALSE(manager->HasMessageThread());

    auto instrument = attach("1-1");
    ASSERT_EQ(SK_IsConnected(), SK_SUCCESS);
    MessageLog a;
    MessageLog b;
    ASSERT_EQ(SK_AddDeviceMessageHandler(&ApiFixture::collect, &a), SK_SUCCESS);
    EXPECT_TRUE(manager->HasMessageThread());
    // Registered again: one entry, the new context.
    ASSERT_EQ(SK_AddDeviceMessageHandler(&ApiFixture::collect, &b), SK_SUCCESS);
    instrument->SendEvent(0x2204);
    ASSERT_EQ(b.waitFor(1).size(), 1u);
    // An empty first log shows that the old context was replaced and not kept beside the new one.
    EXPECT_TRUE(a.all().empty());

    // Never registered: 0, and the thread goes on.
    EXPECT_EQ(SK_RemoveDeviceMessageHandler(&neverRegistered), SK_SUCCESS);
    EXPECT_TRUE(manager->HasMessageThread());
    EXPECT_EQ(SK_RemoveDeviceMessageHandler(nullptr), SK_SUCCESS);
    EXPECT_FALSE(manager->HasMessageThread());
    // Without a thread events are dropped.
    manager->EventCallback(option("SerialNumber"), 0, 0x2204);
    ASSERT_EQ(SK_AddDeviceMessageHandler(&ApiFixture::collect, &b), SK_SUCCESS);
    instrument->SendEvent(0x2206);
    const auto messages = b.waitFor(2);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.back().message, ePreviewOn);
}

// The two callbacks are registered with a null context, so they reach the log through this
// pointer. It has to be set before the first event is sent.
MessageLog* gOrderLog = nullptr;
void first(SK_DeviceMessage m, const char*, std::uint32_t, void*)
{
    gOrderLog->add({ m, "first", 0, nullptr });
}
void second(SK_DeviceMessage m, const char*, std::uint32_t, void*)
{
    gOrderLog->add({ m, "second", 0, nullptr });
}

TEST_F(MessageThreadTest, CallbacksRunInTheOrderOfTheirAddresses)
{
    auto instrument = attach("1-1");
    ASSERT_EQ(SK_IsConnected(), SK_SUCCESS);
    MessageLog log;
    gOrderLog = &log;
    // std::less gives a total order over pointers, while the plain operator promises none for
    // unrelated functions.
    const bool firstIsLower = std::less<DeviceMessageCallback>()(&first, &second);
    // Registered higher address first.
    SK_AddDeviceMessageHandler(firstIsLower ? &second : &first, nullptr);
    SK_AddDeviceMessageHandler(firstIsLower ? &first : &second, nullptr);
    instrument->SendEvent(0x2203);
    const auto messages = log.waitFor(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, firstIsLower ? "first" : "second");
    // The callbacks go first, then the pointer they write through, and last the local log it
    // points to.
    SK_RemoveDeviceMessageHandler(nullptr);
    gOrderLog = nullptr;
}

std::atomic<int> gResetsFromCallback { 0 };
void resetFromCallback(SK_DeviceMessage, const char*, std::uint32_t, void* context)
{
    // Drops the manager that runs this very thread.
    SK_SetOption("Reset", "All");
    // Counted before the log entry is added: the test wakes on that entry and reads the counter at
    // once, expecting 1.
    ++gResetsFromCallback;
    static_cast<MessageLog*>(context)->add({ 0, "reset", 0, nullptr });
}

TEST_F(MessageThreadTest, ACallbackMayResetTheManager)
{
    auto instrument = attach("1-1");
    ASSERT_EQ(SK_IsConnected(), SK_SUCCESS);
    MessageLog log;
    gResetsFromCallback = 0;
    // Held weakly so that the test does not keep the old manager alive; with a shared pointer the
    // loop below would not end.
    std::weak_ptr<SkarnellDeviceManager> old = SkarnellDeviceManager::Instance();
    ASSERT_EQ(SK_AddDeviceMessageHandler(&resetFromCallback, &log), SK_SUCCESS);
    instrument->SendEvent(0x2201);
    ASSERT_EQ(log.waitFor(1).size(), 1u);
    EXPECT_EQ(gResetsFromCallback.load(), 1);
    // The message thread gave up its hold as its last act: wait until the old manager is gone.
    while (!old.expired())
        std::this_thread::yield();
    // Instance now yields a new manager, which starts without the old registrations and therefore
    // without a thread.
    EXPECT_FALSE(SkarnellDeviceManager::Instance()->HasMessageThread());
    EXPECT_EQ(option("DeviceType"), "Skarnell");
}

std::atomic<bool> gReleaseCallback { false };
std::atomic<int> gBlockedCalls { 0 };
void blockingCallback(SK_DeviceMessage, const char*, std::uint32_t, void*)
{
    // Incremented before the wait, so the test can tell that the thread has taken an event and is
    // now held.
    ++gBlockedCalls;
    while (!gReleaseCallback)
        std::this_thread::yield();
}

// Producers that wait on a full queue when the thread stops come free; nothing waits forever.
TEST_F(MessageThreadTest, StoppingReleasesProducersOfAFullQueue)
{
    attach("1-1");
    ASSERT_EQ(SK_IsConnected(), SK_SUCCESS);
    const std::string serial = option("SerialNumber");
    const auto manager = SkarnellDeviceManager::Instance();
    gReleaseCallback = false;
    gBlockedCalls = 0;
    ASSERT_EQ(SK_AddDeviceMessageHandler(&blockingCallback, nullptr), SK_SUCCESS);
    manager->EventCallback(serial, 0, 0x2201);
    // Waits until the first event has left the queue. Only then does the producer start from an
    // empty queue with nobody taking events out.
    while (gBlockedCalls == 0)
        std::this_thread::yield();
    // The thread is held in the callback; 50 fill the queue and the producer then waits.
    std::thread producer([&] {
        // The bound is inclusive and starts at 0, so a capacity of 50 gives 52 events, two more
        // than fit while the thread is held.
        for (unsigned i = 0; i <= SkarnellDeviceManager::kMessageQueueCapacity + 1; ++i)
            manager->EventCallback(serial, 0, 0x2203);
    });
    // The stop waits for the thread, still in the callback; the producer comes free before that.
    std::thread stopper([&] { manager->StopMessageThread(); });
    // Joining before the release is the point of the test: if the stop freed producers only after
    // the thread had ended, this join would wait on a callback that is still blocked.
    producer.join();
    gReleaseCallback = true;
    stopper.join();
    EXPECT_FALSE(manager->HasMessageThread());
    // Just the first event was delivered; those still queued at the stop are discarded.
    EXPECT_EQ(gBlockedCalls.load(), 1);
    SK_RemoveDeviceMessageHandler(nullptr);
}

} // namespace
