#include "Utilities/BoostHelpers/BoundedBuffer.h"
#include "Utilities/BoostHelpers/ReadWriteMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Korvath::Utilities::BoostHelpers;

namespace {
// Waits until predicate holds, polling with yields: no fixed sleeps.
template <typename P> void waitFor(P predicate)
{
    while (!predicate())
        std::this_thread::yield();
}
} // namespace

TEST(ReadWriteMutex, WaitingWriterBlocksNewReaders)
{
    ReadWriteMutex lock;
    lock.acquireReadLock();
    std::atomic<bool> writerIn { false };
    std::atomic<bool> readerIn { false };
    std::thread writer([&] {
        lock.acquireWriteLock();
        writerIn = true;
        lock.releaseWriteLock();
    });
    waitFor([&] { return lock.hasWaitingWriter(); });
    // The writer waits for the reader inside: a new reader must queue behind it.
    std::thread reader([&] {
        lock.acquireReadLock();
        readerIn = true;
        EXPECT_TRUE(writerIn.load());
        lock.releaseReadLock();
    });
    EXPECT_FALSE(writerIn.load());
    lock.releaseReadLock();
    writer.join();
    reader.join();
    EXPECT_TRUE(readerIn.load());
}

TEST(BoundedBuffer, FiftyFirstPushWaitsForPop)
{
    BoundedBuffer<int> queue(50);
    for (int i = 0; i < 50; ++i)
        queue.Push(i);
    std::atomic<bool> pushed { false };
    std::thread producer([&] {
        queue.Push(50);
        pushed = true;
    });
    EXPECT_FALSE(pushed.load());
    EXPECT_EQ(queue.Pop(), 0);
    producer.join();
    EXPECT_TRUE(pushed.load());
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(queue.Pop(), i); // across the end of the ring, in push order
}

TEST(BoundedBuffer, ResetTokenOnFullQueueReturnsAtOnce)
{
    BoundedBuffer<int> queue(3);
    for (int i = 0; i < 3; ++i)
        queue.Push(i);
    queue.PushResetToken(99);
    EXPECT_EQ(queue.Pop(), 99);
    std::atomic<bool> popped { false };
    std::thread consumer([&] {
        EXPECT_EQ(queue.Pop(), 7);
        popped = true;
    });
    queue.Push(7);
    consumer.join();
    EXPECT_TRUE(popped.load());
}

// A producer blocked on a full queue must not wait forever once the queue is reset.
TEST(BoundedBuffer, ResetTokenReleasesABlockedProducer)
{
    BoundedBuffer<int> queue(2);
    queue.Push(1);
    queue.Push(2);
    std::thread producer([&] { queue.Push(3); });
    while (queue.WaitingProducers() == 0)
        std::this_thread::yield();
    queue.PushResetToken(-1);
    producer.join();
    EXPECT_EQ(queue.Pop(), -1);
    EXPECT_EQ(queue.Pop(), 3);
}
