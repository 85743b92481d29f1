// Work carried from a worker thread onto the plug-in's main loop, and the reference count under it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DevicePlugins/Base/RemoteObjectPerformer.h"
#include "DevicePlugins/Base/RunLoop.h"

using namespace ZevrinDevice;

namespace {

std::atomic<int> g_destroyed { 0 };

class CountingPerformer : public RemoteObjectPerformer {
public:
    std::thread::id ranOn;
    std::atomic<bool> ran { false };

protected:
    ~CountingPerformer() override { ++g_destroyed; }
    void perform() override
    {
        ranOn = std::this_thread::get_id();
        ran = true;
    }
};

// Its storage outlives it, so a release after the last one reads the real count, not freed memory.
class Counted : public RefCountable {
public:
    ~Counted() override { ++g_destroyed; }
    static void* operator new(size_t size)
    {
        alignas(64) static unsigned char storage[256];
        return size <= sizeof storage ? storage : nullptr;
    }
    static void operator delete(void*) {}
};

// Runs the main loop on this (the main) thread until done, bounded.
bool runMainUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 2000 && !done(); ++i) {
        RunLoop::main().runOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class PerformerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main(); // this thread is the main one
        g_destroyed = 0;
    }
};

TEST_F(PerformerTest, WithoutWaitingFromAWorkerItRunsOnTheMainLoopAndIsDestroyedOnce)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> scheduled { false };
    std::thread worker([&] {
        auto* p = new CountingPerformer;
        p->schedule(false);
        scheduled = true;
    });
    ASSERT_TRUE(runMainUntil([&] { return scheduled.load() && g_destroyed.load() == 1; }));
    worker.join();
    for (int i = 0; i < 5; ++i)
        RunLoop::main().runOnce();
    EXPECT_EQ(g_destroyed.load(), 1);
    (void)mainThread;
}

TEST_F(PerformerTest, WithWaitingItIsAliveAfterScheduleWithPerformedSet)
{
    std::atomic<bool> returned { false };
    CountingPerformer* p = new CountingPerformer;
    bool performedAtReturn = false;
    std::thread worker([&] {
        p->schedule(true);
        performedAtReturn = p->performed();
        returned = true;
    });
    ASSERT_TRUE(runMainUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(performedAtReturn);
    EXPECT_EQ(p->ranOn, std::this_thread::get_id());
    for (int i = 0; i < 5; ++i)
        RunLoop::main().runOnce();
    EXPECT_EQ(g_destroyed.load(), 0);
    p->release();
    EXPECT_EQ(g_destroyed.load(), 1);
}

TEST_F(PerformerTest, FromTheMainThreadItRunsBeforeScheduleReturns)
{
    for (bool wait : { false, true }) {
        g_destroyed = 0;
        auto* p = new CountingPerformer;
        p->retain();
        p->schedule(wait);
        EXPECT_TRUE(p->ran.load()) << wait;
        p->release();
        if (wait)
            p->release();
        EXPECT_EQ(g_destroyed.load(), 1) << wait;
    }
}

TEST_F(PerformerTest, RetainThenTwoReleasesDestroysAndAThirdDies)
{
    auto* c = new Counted;
    c->retain();
    c->release();
    EXPECT_EQ(g_destroyed.load(), 0);
    c->release();
    EXPECT_EQ(g_destroyed.load(), 1);
    EXPECT_DEATH(
        {
            auto* d = new Counted;
            d->release();
            d->release();
        },
        "mRefCount > 0 && \"Attempting to release a dead object!\"");
}

} // namespace
