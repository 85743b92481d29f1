// A blocking ring queue of fixed capacity; PushResetToken discards the content and leaves one item.
#ifndef SKARNELL_UTILITIES_BOOSTHELPERS_BOUNDEDBUFFER_H
#define SKARNELL_UTILITIES_BOOSTHELPERS_BOUNDEDBUFFER_H

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

#include <vector>

namespace Korvath::Utilities::BoostHelpers {

template <typename T> class BoundedBuffer {
public:
    explicit BoundedBuffer(unsigned capacity)
        : mSlots(capacity == 0 ? 1 : capacity)
    {
    }
    BoundedBuffer(const BoundedBuffer&) = delete;
    BoundedBuffer& operator=(const BoundedBuffer&) = delete;

    void Push(T item)
    {
        boost::unique_lock<boost::mutex> lock(mMutex);
        ++mWaitingProducers;
        while (mCount == mSlots.size())
            mNotFull.wait(lock);
        --mWaitingProducers;
        mSlots[mTail] = std::move(item);
        mTail = (mTail + 1) % mSlots.size();
        ++mCount;
        mNotEmpty.notify_one();
    }

    T Pop()
    {
        boost::unique_lock<boost::mutex> lock(mMutex);
        while (mCount == 0)
            mNotEmpty.wait(lock);
        T item = mSlots[mHead];
        mHead = (mHead + 1) % mSlots.size();
        --mCount;
        mNotFull.notify_one();
        return item;
    }

    void PushResetToken(T item)
    {
        boost::unique_lock<boost::mutex> lock(mMutex);
        mSlots[mHead] = std::move(item);
        mTail = (mHead + 1) % mSlots.size();
        mCount = 1;
        mNotEmpty.notify_one();
        // Producers waiting on a full queue go on: there is room again.
        mNotFull.notify_all();
    }

    unsigned Capacity() const { return static_cast<unsigned>(mSlots.size()); }
    // Producers inside Push (for tests that wait until one blocks).
    unsigned WaitingProducers()
    {
        boost::unique_lock<boost::mutex> lock(mMutex);
        return mWaitingProducers;
    }

private:
    std::size_t mHead = 0;
    std::size_t mTail = 0;
    std::size_t mCount = 0;
    unsigned mWaitingProducers = 0;
    std::vector<T> mSlots;
    boost::condition_variable mNotFull;
    boost::condition_variable mNotEmpty;
    boost::mutex mMutex;
};

} // namespace Korvath::Utilities::BoostHelpers

#endif
