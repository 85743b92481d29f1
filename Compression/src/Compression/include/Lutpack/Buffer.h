// Buffers through which data crosses the library boundary and through which ownership passes:
// a buffer handed out through an out-parameter belongs to the receiver, who releases it once.
#pragma once

#include "LutpackExport.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace compression {

class LUTPACK_EXPORT IReleasable {
public:
    virtual ~IReleasable() = default;
    virtual void release() = 0;
};

// Releases a heap object handed out by the library; a null pointer is allowed.
inline void Release(IReleasable* object)
{
    if (object)
        object->release();
}

// Deleter for owning a handed-out buffer until it is released.
struct ReleaseDeleter {
    void operator()(IReleasable* object) const { Release(object); }
};

template <typename T> class LUTPACK_EXPORT TIBuffer : public virtual IReleasable {
public:
    ~TIBuffer() override = default;
    virtual std::size_t getSize() const = 0;
    virtual const T* getBuffer() const = 0;
};

template <typename T> class LUTPACK_EXPORT TBuffer : public TIBuffer<T> {
public:
    TBuffer() = default;
    explicit TBuffer(std::size_t count) { setSize(count); }
    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;
    ~TBuffer() override = default;

    // Destroys the buffer itself, which was made on the heap.
    void release() override { delete this; }

    std::size_t getSize() const override { return m_wrapper ? m_wrapper->size : 0; }
    const T* getBuffer() const override { return m_wrapper ? m_wrapper->data.get() : nullptr; }
    T* getBuffer() { return m_wrapper ? m_wrapper->data.get() : nullptr; }

    // Replaces the storage with a copy of count elements; false (storage kept) for a missing source.
    bool copy(std::size_t count, const T* source)
    {
        if (count == 0) {
            reset();
            return true;
        }
        if (!source)
            return false;
        std::unique_ptr<Wrapper> fresh = allocate(count);
        std::memcpy(fresh->data.get(), source, count * sizeof(T));
        m_wrapper = std::move(fresh);
        return true;
    }

    bool copy(const TIBuffer<T>& source)
    {
        if (&source == this)
            return true;
        return copy(source.getSize(), source.getBuffer());
    }

    // Replaces the storage with count zero elements; the old contents are dropped.
    void setSize(std::size_t count)
    {
        if (count == 0) {
            reset();
            return;
        }
        m_wrapper = allocate(count);
    }

    void reset() { m_wrapper.reset(); }

private:
    struct Wrapper {
        std::unique_ptr<T[]> data;
        std::size_t size = 0;
    };

    // The new storage is made before the old one is dropped, so a failed allocation keeps it.
    static std::unique_ptr<Wrapper> allocate(std::size_t count)
    {
        try {
            auto wrapper = std::make_unique<Wrapper>();
            wrapper->data.reset(new T[count]());
            wrapper->size = count;
            return wrapper;
        } catch (const std::bad_alloc& error) {
            std::printf("Cannot allocate memory for TBuffer: %s\n", error.what());
            throw;
        }
    }

    std::unique_ptr<Wrapper> m_wrapper;
};

template <typename T> using TBufferPtr = std::unique_ptr<TBuffer<T>, ReleaseDeleter>;

} // namespace compression
