// An atomic reference count for the daemon's sockets and the plug-ins' objects: made with one
// reference, deleted through its virtual destructor when the last one goes.
#ifndef ZEVRINDEVICE_REFCOUNTABLE_H
#define ZEVRINDEVICE_REFCOUNTABLE_H

#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

class RefCountable {
public:
    RefCountable() = default;
    RefCountable(const RefCountable&) = delete;
    RefCountable& operator=(const RefCountable&) = delete;

    void retain() { mRefCount.fetch_add(1); }
    void release()
    {
        const int32_t count = mRefCount.fetch_sub(1) - 1;
        if (count < 0) {
            // A release too many is a programming error; going on would free memory twice.
            std::fprintf(stderr, "Assertion failed: mRefCount > 0 && \"Attempting to release a dead object!\"\n");
            std::abort();
        }
        if (count == 0)
            delete this;
    }
    int32_t retainCount() const { return mRefCount.load(); }

protected:
    virtual ~RefCountable() = default;

private:
    std::atomic<int32_t> mRefCount { 1 };
};

#endif
