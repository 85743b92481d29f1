/*
 * Exercises the notification center through its C interface: observers register, messages are
 * queued, and one run-loop pass hands the queue to them on the calling thread and returns how many
 * notifications it took. The small recorders keep what reached them, so a test can compare text,
 * order and thread afterwards. The center is shared by the whole process, so observers and queued
 * messages outlast the call that made them. Posting makes the wake-up descriptor readable, and
 * draining the queue makes it unreadable again. Transport notifications skip the C posting call
 * and go straight into the same queue.
 */
#include <poll.h>

#include <stdexcept>
#include <thread>

#include "DeviceCenter.h"
#include "FrameworkTestSupport.h"

namespace {

using DeviceCenterTest = FrameworkTest;

// The thread is kept because delivery must happen on the thread that pumps, not on the one that
// posts.
struct Received {
    std::string name;
    std::string message;
    std::thread::id thread;
};

// An observer that records what reaches it and can act from inside its callback.
struct MessageObserver {
    std::vector<Received> received;
    std::function<void(const std::string&)> onMessage;

    // Static, because the C interface takes a plain function pointer; the observer pointer given
    // at registration comes back as the first argument and is cast to its real type.
    static void callback(void* observer, ZVStringRef name, ZVStringRef message)
    {
        auto* self = static_cast<MessageObserver*>(observer);
        // Recorded before onMessage runs, so a handler that pumps again or throws still leaves its
        // own message in the list, ahead of those a nested pass delivers.
        self->received.push_back({ text(name), text(message), std::this_thread::get_id() });
        if (self->onMessage)
            self->onMessage(text(message));
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& r : received)
            out.push_back(r.message);
        return out;
    }
};

ZVDeviceCenterRef center()
{
    return ZVDeviceCenterGetDistributedCenter();
}

void post(const char* name, const std::string& message)
{
    // ASSERT needs a function returning void and leaves only this helper on failure; the calling
    // test carries on and fails in its own checks.
    ASSERT_TRUE(ZVDeviceCenterPostSimpleMessage(center(), str(name).get(), str(message.c_str()).get()));
}

// With the default timeout of 0 this asks without waiting. The revents check matters because poll
// also returns 1 for an error condition alone, which is not a wake-up.
bool wakeUpReadable(int timeoutMs = 0)
{
    pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center()), POLLIN, 0 };
    return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

TEST_F(DeviceCenterTest, TheProcessHasOneCenterThatNeverWaits)
{
    EXPECT_EQ(center(), ZVDeviceCenterGetDistributedCenter());
    EXPECT_GE(ZVDeviceCenterGetWakeUpFileDescriptor(center()), 0);
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 0) << "nothing queued: the pass returns at once";
    EXPECT_FALSE(wakeUpReadable());
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(nullptr), -1);
    // A string constant cast to a center handle is a valid object of the wrong kind, so the call
    // has to check the kind and not just for null.
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce((ZVDeviceCenterRef)kZVDeviceIlluminationM0), -1);
    EXPECT_EQ(ZVDeviceCenterGetWakeUpFileDescriptor(nullptr), -1);
}

TEST_F(DeviceCenterTest, MessagesPostedOnAnotherThreadArriveInOrderOnThePumpingThread)
{
    MessageObserver observer;
    // A null name subscribes to messages of whatever name.
    ASSERT_TRUE(ZVDeviceCenterRegisterMessageObserver(center(), &observer, nullptr, &MessageObserver::callback));
    constexpr int kCount = 200;
    std::thread poster([] {
        for (int i = 0; i < kCount; ++i)
            post("status", std::to_string(i));
    });
    // As a QSocketNotifier would: wait for the descriptor, then pump, until everything is in.
    int delivered = 0;
    while (delivered < kCount) {
        ASSERT_TRUE(wakeUpReadable(10000)) << "a queued notification always makes the descriptor readable";
        // A pass may take one message or many, depending on how far the poster has got, so the
        // loop adds up the counts instead of counting passes.
        delivered += ZVDeviceCenterRunLoopOnce(center());
    }
    poster.join();
    EXPECT_EQ(delivered, kCount);
    ASSERT_EQ(observer.received.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        // One thread posts 0 to 199 in sequence, so the index is also the expected text.
        EXPECT_EQ(observer.received[size_t(i)].message, std::to_string(i));
        EXPECT_EQ(observer.received[size_t(i)].thread, std::this_thread::get_id());
    }
    EXPECT_FALSE(wakeUpReadable()) << "an empty queue leaves nothing to wake for";
}

TEST_F(DeviceCenterTest, NamesSelectObserversAndReRegistrationReplaces)
{
    MessageObserver a, b, all;
    ASSERT_TRUE(ZVDeviceCenterRegisterMessageObserver(center(), &a, str("a").get(), &MessageObserver::callback));
    ASSERT_TRUE(ZVDeviceCenterRegisterMessageObserver(center(), &b, str("b").get(), &MessageObserver::callback));
    ASSERT_TRUE(ZVDeviceCenterRegisterMessageObserver(center(), &all, nullptr, &MessageObserver::callback));
    // The same center, observer, name and callback succeed again without adding a second entry;
    // otherwise each text would appear twice in this observer's list below.
    ASSERT_TRUE(ZVDeviceCenterRegisterMessageObserver(center(), &all, nullptr, &MessageObserver::callback))
        << "the same registration again";
    post("a", "1");
    post("b", "2");
    // Names are compared with case, so "A" does not reach the observer of "a"; only the one
    // registered without a name hears "3".
    post("A", "3");
    // The result counts notifications, not callbacks: these three messages cause five calls, two
    // for "1", two for "2" and one for "3".
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 3);
    EXPECT_EQ(a.messages(), (std::vector<std::string> { "1" }));
    EXPECT_EQ(b.messages(), (std::vector<std::string> { "2" }));
    EXPECT_EQ(all.messages(), (std::vector<std::string> { "1", "2", "3" })) << "registered once";

    EXPECT_TRUE(ZVDeviceCenterUnregisterMessageObserver(center(), &a, str("a").get()));
    // The first call removed the entry, so there is nothing left to remove and the result is
    // false.
    EXPECT_FALSE(ZVDeviceCenterUnregisterMessageObserver(center(), &a, str("a").get()));
    // Null works as a wildcard when registering but not when removing: it matches just an entry
    // that was itself made with null.
    EXPECT_FALSE(ZVDeviceCenterUnregisterMessageObserver(center(), &b, nullptr)) << "b is registered under a name";
    // This form takes no name and drops the observer as a whole.
    EXPECT_TRUE(ZVDeviceCenterUnregisterObserver(center(), &all));
    post("a", "4");
    post("b", "5");
    // Both messages are taken from the queue, although "4" has no observer left; "5" still reaches
    // b, whose failed removal changed nothing.
    ZVDeviceCenterRunLoopOnce(center());
    EXPECT_EQ(a.messages().size(), 1u);
    EXPECT_EQ(b.messages(), (std::vector<std::string> { "2", "5" }));
    EXPECT_EQ(all.messages().size(), 3u);
}

TEST_F(DeviceCenterTest, RegistrationAndPostingRefuseWhatIsNotThere)
{
    MessageObserver o;
    auto number = own(ZVNumberCreateWithInteger(1));
    auto name = str("n");
    EXPECT_FALSE(ZVDeviceCenterRegisterMessageObserver(nullptr, &o, nullptr, &MessageObserver::callback));
    EXPECT_FALSE(ZVDeviceCenterRegisterMessageObserver(center(), nullptr, nullptr, &MessageObserver::callback));
    EXPECT_FALSE(ZVDeviceCenterRegisterMessageObserver(center(), &o, nullptr, nullptr));
    // A number passed as the name is refused by its kind, so the cast compiles but the
    // registration fails.
    EXPECT_FALSE(
        ZVDeviceCenterRegisterMessageObserver(center(), &o, (ZVStringRef)number.get(), &MessageObserver::callback));
    EXPECT_FALSE(ZVDeviceCenterPostSimpleMessage(center(), (ZVStringRef)number.get(), name.get()));
    EXPECT_FALSE(ZVDeviceCenterPostSimpleMessage(center(), name.get(), nullptr));
    EXPECT_FALSE(ZVDeviceCenterPostSimpleMessage(nullptr, name.get(), name.get()));
    // A refused post must leave no trace: nothing queued and the descriptor not readable.
    EXPECT_FALSE(wakeUpReadable());
}

TEST_F(DeviceCenterTest, WhatObserversPostDuringAPassWaitsForTheNextPass)
{
    MessageObserver echo;
    echo.onMessage = [](const std::string& m) {
        // Answers "ping" only. The "pong" comes back to this same observer, so an unconditional
        // reply would go on for ever.
        if (m == "ping")
            post("echo", "pong");
    };
    ZVDeviceCenterRegisterMessageObserver(center(), &echo, nullptr, &MessageObserver::callback);
    post("echo", "ping");
    // A pass is limited to what was queued when it began. The "pong" posted from inside the
    // callback is neither counted nor delivered here, which keeps an observer that answers itself
    // from holding the loop.
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 1);
    EXPECT_EQ(echo.messages(), (std::vector<std::string> { "ping" }));
    EXPECT_TRUE(wakeUpReadable()) << "the reply is waiting";
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 1);
    EXPECT_EQ(echo.messages(), (std::vector<std::string> { "ping", "pong" }));
}

TEST_F(DeviceCenterTest, APassInsideACallbackKeepsTheArrivalOrder)
{
    MessageObserver nested;
    nested.onMessage = [](const std::string& m) {
        if (m == "0") {
            // Runs while "0" is still being delivered. The inner pass takes "1" and "2", whose
            // callbacks do nothing more, so the nesting stops at one level.
            EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 2);
        }
    };
    ZVDeviceCenterRegisterMessageObserver(center(), &nested, nullptr, &MessageObserver::callback);
    post("n", "0");
    post("n", "1");
    post("n", "2");
    // The outer pass counts just the "0" it delivered itself; with the 2 of the inner pass that
    // makes the three posted messages, none of them delivered twice.
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 1) << "the inner pass took the rest";
    EXPECT_EQ(nested.messages(), (std::vector<std::string> { "0", "1", "2" }));
}

TEST_F(DeviceCenterTest, AnObserverUnregisteredDuringAPassGetsNoFurtherCalls)
{
    MessageObserver first, second;
    // The first observer is called first, so it removes the second while "1" is still on its way
    // to it. On "2" the removal is repeated and finds nothing, which is harmless.
    first.onMessage = [&second](const std::string&) { ZVDeviceCenterUnregisterObserver(center(), &second); };
    ZVDeviceCenterRegisterMessageObserver(center(), &first, nullptr, &MessageObserver::callback);
    ZVDeviceCenterRegisterMessageObserver(center(), &second, nullptr, &MessageObserver::callback);
    post("x", "1");
    post("x", "2");
    // Removing an observer does not change the count, since both notifications were still taken
    // from the queue.
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 2);
    EXPECT_EQ(first.messages().size(), 2u);
    EXPECT_TRUE(second.received.empty());
}

TEST_F(DeviceCenterTest, AnObserverThatThrowsIsLoggedAndTheOthersStillHear)
{
    // Must exist before the pass, as the log lines are written during it.
    LogCapture log;
    MessageObserver thrower, listener;
    thrower.onMessage = [](const std::string&) { throw std::runtime_error("observer broke"); };
    ZVDeviceCenterRegisterMessageObserver(center(), &thrower, nullptr, &MessageObserver::callback);
    ZVDeviceCenterRegisterMessageObserver(center(), &listener, nullptr, &MessageObserver::callback);
    post("x", "1");
    post("x", "2");
    // An exception ends that one callback only: the listener registered after the thrower is still
    // called, and the second message is still taken.
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 2);
    EXPECT_EQ(listener.messages().size(), 2u);
    const auto lines = log.lines();
    // One line for each throw: two messages, two throws.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[ZVDeviceCenter] - an observer threw: observer broke");
    EXPECT_EQ(lines[0].level, kZVLogLevelError);
}

TEST_F(DeviceCenterTest, UndeliveredNotificationsAreDroppedByTheReset)
{
    const long before = ZVTestGetLiveObjectCount();
    post("x", "waiting");
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before + 2) << "the queue holds name and text";
    // No handle is kept across the reset; center() asks for the center again on each later use.
    ZVTestResetDistributedCenter();
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before);
    EXPECT_FALSE(wakeUpReadable());
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 0);
}

// What a transport feeds in: device, response and command notifications reach their observers by kind,
// device name and origin. A string stands in for the device records and commands of the transports.
struct Recorder {
    // One flat list of short texts, so a single comparison checks kind, content, order and number
    // of calls.
    std::vector<std::string> calls;

    static void device(void* o, ZVDeviceRef d, ZVDeviceNotificationKind kind)
    {
        // The kind is written as its number, which is why the expected texts below end in 3 for
        // changed and 2 for disappeared.
        static_cast<Recorder*>(o)->calls.push_back("device " + text(d) + " " + std::to_string(kind));
    }
    static void response(void* o, ZVDeviceCommandResponseRef r)
    {
        static_cast<Recorder*>(o)->calls.push_back("response " + text(r));
    }
    static void command(void* o, ZVDeviceCommandRef c)
    {
        static_cast<Recorder*>(o)->calls.push_back("command " + text(c));
    }
};

void feed(zevrin::NotificationKind kind, const char* device, const char* object, bool own,
    ZVDeviceNotificationKind deviceKind = 0)
{
    zevrin::Notification n;
    n.kind = kind;
    // The new string comes with a reference of its own, which adopt takes over, so nothing has to
    // be released here.
    n.object = zevrin::Ref<>::adopt(zevrin::object(ZVStringCreateWithCString(object)));
    n.name = device;
    n.deviceKind = deviceKind;
    n.fromOwnProcess = own;
    zevrin::distributedCenter().enqueue(std::move(n));
}

TEST_F(DeviceCenterTest, TransportNotificationsReachObserversByKindNameAndOrigin)
{
    Recorder spectrel, everyDevice, ownResponses, othersResponses, commands;
    auto spectrelName = str("spectrel");
    ZVDeviceCenterRegisterDeviceObserver(center(), &spectrel, spectrelName.get(), &Recorder::device);
    ZVDeviceCenterRegisterDeviceObserver(center(), &everyDevice, nullptr, &Recorder::device);
    // The last argument adds responses from this process to those from others; it does not limit
    // the observer to its own. With true both "measured" and "calibrated" arrive, with false just
    // "calibrated".
    ZVDeviceCenterRegisterCommandResponseObserver(
        center(), &ownResponses, spectrelName.get(), &Recorder::response, true);
    ZVDeviceCenterRegisterCommandResponseObserver(center(), &othersResponses, nullptr, &Recorder::response, false);
    // Needs true, because the command fed below is marked as coming from this process.
    ZVDeviceCenterRegisterCommandObserver(center(), &commands, nullptr, &Recorder::command, true);

    using K = zevrin::NotificationKind;
    feed(K::Device, "spectrel", "usb-1", false, kZVDeviceNotificationChanged);
    feed(K::Device, "lm3", "usb-2", false, kZVDeviceNotificationDisappeared);
    feed(K::CommandResponse, "spectrel", "measured", true);
    feed(K::CommandResponse, "spectrel", "calibrated", false);
    feed(K::Command, "lm3", "Measure", true);
    // Five notifications make seven calls, since "usb-1" and "calibrated" each match two
    // observers.
    EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center()), 5);

    EXPECT_EQ(spectrel.calls, (std::vector<std::string> { "device usb-1 3" }));
    EXPECT_EQ(everyDevice.calls, (std::vector<std::string> { "device usb-1 3", "device usb-2 2" }));
    EXPECT_EQ(ownResponses.calls, (std::vector<std::string> { "response measured", "response calibrated" }));
    EXPECT_EQ(othersResponses.calls, (std::vector<std::string> { "response calibrated" }));
    EXPECT_EQ(commands.calls, (std::vector<std::string> { "command Measure" }));

    // Removal has to repeat the name used at registration: the name object here, null for the
    // other two.
    EXPECT_TRUE(ZVDeviceCenterUnregisterDeviceObserver(center(), &spectrel, spectrelName.get()));
    EXPECT_TRUE(ZVDeviceCenterUnregisterCommandResponseObserver(center(), &othersResponses, nullptr));
    EXPECT_TRUE(ZVDeviceCenterUnregisterCommandObserver(center(), &commands, nullptr));
    EXPECT_FALSE(ZVDeviceCenterUnregisterCommandObserver(center(), &commands, nullptr));
}

TEST_F(DeviceCenterTest, TheVersionIsTheFrameworksAndOnlyACenterAnswers)
{
    ZVDeviceCenterRef distributed = ZVDeviceCenterGetDistributedCenter();
    ZVStringRef version = ZVDeviceCenterGetVersion(distributed);
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(ZVStringGetCString(version), ZEVRIN_DEVICE_VERSION);
    // Borrowed: the same string on every call, never freed under the caller.
    EXPECT_EQ(ZVDeviceCenterGetVersion(distributed), version);
    EXPECT_EQ(ZVGetRetainCount(version), -1);

    ZVDeviceCenterRef client = ZVDeviceCenterCreate();
    EXPECT_STREQ(ZVStringGetCString(ZVDeviceCenterGetVersion(client)), ZEVRIN_DEVICE_VERSION);
    // A created center belongs to the caller, unlike the distributed one, which is not released
    // here.
    ZVRelease(client);

    EXPECT_EQ(ZVDeviceCenterGetVersion(nullptr), nullptr);
    auto notACenter = str("center");
    // The string handle points to const, so that has to be cast away before it can pass for a
    // center handle. The object is real but of the wrong kind, and the answer is null as for a
    // null center.
    EXPECT_EQ(ZVDeviceCenterGetVersion(
                  reinterpret_cast<ZVDeviceCenterRef>(const_cast<void*>(static_cast<const void*>(notACenter.get())))),
        nullptr);
}

} // namespace
