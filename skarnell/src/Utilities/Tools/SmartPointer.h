// A non-atomic reference-counted pointer of the library loader; member access on a null pointer
// throws NullPointerException.
#ifndef SKARNELL_UTILITIES_TOOLS_SMARTPOINTER_H
#define SKARNELL_UTILITIES_TOOLS_SMARTPOINTER_H

#include "Utilities/Exceptions.h"

#include <cstdint>

namespace Korvath::Utilities::Tools {

template <typename T> class SmartPointer {
public:
    SmartPointer() = default;
    explicit SmartPointer(T* object)
        : mCount(object ? new std::uint16_t(1) : nullptr)
        , mObject(object)
    {
    }
    SmartPointer(const SmartPointer& other)
        : mCount(other.mCount)
        , mObject(other.mObject)
    {
        if (mCount)
            ++*mCount;
    }
    SmartPointer& operator=(const SmartPointer& other)
    {
        if (this != &other) {
            release();
            mCount = other.mCount;
            mObject = other.mObject;
            if (mCount)
                ++*mCount;
        }
        return *this;
    }
    ~SmartPointer() { release(); }

    T* operator->() const
    {
        SKARNELL_TRACE_GUARD_BEGIN
        if (!mObject)
            throw Exceptions::NullPointerException(mObject, SKARNELL_TRACE_ENTRY());
        return mObject;
        SKARNELL_TRACE_GUARD_END
    }
    T* get() const { return mObject; }

private:
    void release()
    {
        if (mCount && --*mCount == 0) {
            delete mObject;
            delete mCount;
        }
        mCount = nullptr;
        mObject = nullptr;
    }

    std::uint16_t* mCount = nullptr;
    T* mObject = nullptr;
};

} // namespace Korvath::Utilities::Tools

#endif
