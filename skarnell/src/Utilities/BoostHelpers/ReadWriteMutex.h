// A writer-preferring reader-writer lock: a waiting writer stops every later reader. Not recursive.
#ifndef SKARNELL_UTILITIES_BOOSTHELPERS_READWRITEMUTEX_H
#define SKARNELL_UTILITIES_BOOSTHELPERS_READWRITEMUTEX_H

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

namespace Korvath::Utilities::BoostHelpers {

class ReadWriteMutex {
public:
    ReadWriteMutex() = default;
    ReadWriteMutex(const ReadWriteMutex&) = delete;
    ReadWriteMutex& operator=(const ReadWriteMutex&) = delete;

    void acquireReadLock();
    void releaseReadLock();
    void acquireWriteLock();
    void releaseWriteLock();
    // Whether a writer waits for the lock (for diagnostics and tests).
    bool hasWaitingWriter();

private:
    boost::mutex mMutex;
    int mReaders = 0;
    boost::condition_variable mReadersDone;
    int mWaitingWriters = 0;
    bool mWriterActive = false;
    boost::condition_variable mWriterDone;
};

// Holds one side of the lock for a scope.
class ReadLock {
public:
    explicit ReadLock(ReadWriteMutex& mutex)
        : mMutex(mutex)
    {
        mMutex.acquireReadLock();
    }
    ~ReadLock() { mMutex.releaseReadLock(); }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    ReadWriteMutex& mMutex;
};

class WriteLock {
public:
    explicit WriteLock(ReadWriteMutex& mutex)
        : mMutex(mutex)
    {
        mMutex.acquireWriteLock();
    }
    ~WriteLock() { mMutex.releaseWriteLock(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    ReadWriteMutex& mMutex;
};

} // namespace Korvath::Utilities::BoostHelpers

#endif
