#include "Utilities/BoostHelpers/ReadWriteMutex.h"

namespace Korvath::Utilities::BoostHelpers {

void ReadWriteMutex::acquireReadLock()
{
    boost::unique_lock<boost::mutex> lock(mMutex);
    while (mWaitingWriters != 0 || mWriterActive)
        mWriterDone.wait(lock);
    ++mReaders;
}

void ReadWriteMutex::releaseReadLock()
{
    boost::unique_lock<boost::mutex> lock(mMutex);
    if (--mReaders == 0)
        mReadersDone.notify_all();
}

void ReadWriteMutex::acquireWriteLock()
{
    boost::unique_lock<boost::mutex> lock(mMutex);
    ++mWaitingWriters;
    while (mReaders != 0)
        mReadersDone.wait(lock);
    while (mWriterActive)
        mWriterDone.wait(lock);
    --mWaitingWriters;
    mWriterActive = true;
}

bool ReadWriteMutex::hasWaitingWriter()
{
    boost::unique_lock<boost::mutex> lock(mMutex);
    return mWaitingWriters != 0;
}

void ReadWriteMutex::releaseWriteLock()
{
    boost::unique_lock<boost::mutex> lock(mMutex);
    mWriterActive = false;
    mWriterDone.notify_all();
}

} // namespace Korvath::Utilities::BoostHelpers
