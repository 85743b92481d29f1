// The object model inside the framework: the common base of every handle, counting, type checks and
// the owning pointer the containers use.
#ifndef ZEVRINDEVICE_OBJECT_H
#define ZEVRINDEVICE_OBJECT_H

#include <atomic>
#include <new>
#include <utility>

#include "ZevrinDevice/ZVBase.h"
#include "ZevrinDevice/ZVLog.h"

namespace zevrin {

enum TypeId : ZVTypeID {
    kStringType = 1,
    kNumberType,
    kArrayType,
    kDictionaryType,
    kDataType,
    kMeasurementType,
    kMeasurementColorType,
    kMeasurementSetType,
    kMeasurementBuilderType,
    kDeviceCenterType,
    kLogType,
    kDeviceType,
    kDeviceCommandType,
    kDeviceCommandResponseType,
    kReceiptType,
    kLibraryType,
    kHardwareDeviceType,
    kHardwareManagerType,
    kLastType = kHardwareManagerType
};

std::atomic<long>& liveObjects();

// Immortal objects (constants, the center, logs) ignore counting and are not counted as live.
enum class Lifetime { Counted, Immortal };

class Object {
public:
    Object(ZVTypeID type, Lifetime lifetime)
        : m_type(type)
        , m_immortal(lifetime == Lifetime::Immortal)
    {
        if (!m_immortal)
            ++liveObjects();
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object()
    {
        if (!m_immortal)
            --liveObjects();
    }

    ZVTypeID type() const { return m_type; }
    bool isImmortal() const { return m_immortal; }
    void retain() const
    {
        if (!m_immortal)
            m_refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() const
    {
        if (!m_immortal && m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    long retainCount() const { return m_immortal ? -1 : m_refs.load(std::memory_order_relaxed); }

    // Values override these three; every other object is only equal to itself.
    virtual bool isValue() const { return false; }
    virtual bool equals(const Object& other) const { return this == &other; }
    virtual ZVHashCode hash() const;
    // An immutable copy with one reference for the caller, or null when the object cannot be copied.
    virtual const Object* copy() const { return nullptr; }
    virtual bool isMutable() const { return false; }

private:
    const ZVTypeID m_type;
    const bool m_immortal;
    mutable std::atomic<long> m_refs { 1 };
};

inline const Object* object(ZVTypeRef ref)
{
    return static_cast<const Object*>(ref);
}

// The object as T when it is of T's type; a wrong type reads as absent.
template <typename T> const T* as(ZVTypeRef ref)
{
    const Object* o = object(ref);
    return o && o->type() == T::kType ? static_cast<const T*>(o) : nullptr;
}
template <typename T> T* asMutable(ZVTypeRef ref)
{
    return const_cast<T*>(as<T>(ref));
}

// An owning pointer: holds one reference.
template <typename T = Object> class Ref {
public:
    Ref() = default;
    static Ref retain(const T* p)
    {
        if (p)
            p->retain();
        return Ref(p);
    }
    static Ref adopt(const T* p) { return Ref(p); }
    Ref(const Ref& other)
        : m_p(other.m_p)
    {
        if (m_p)
            m_p->retain();
    }
    Ref(Ref&& other) noexcept
        : m_p(std::exchange(other.m_p, nullptr))
    {
    }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~Ref()
    {
        if (m_p)
            m_p->release();
    }
    const T* get() const { return m_p; }
    const T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Hands the reference to the caller.
    const T* leak() { return std::exchange(m_p, nullptr); }

private:
    explicit Ref(const T* p)
        : m_p(p)
    {
    }
    const T* m_p = nullptr;
};

// Runs body, turning an exception into fallback and a log line, so that none crosses the C interface.
template <typename R, typename Body> R guarded(const char* function, R fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        ZVLogError("%s: out of memory", function);
    } catch (...) {
        ZVLogError("%s: unexpected failure", function);
    }
    return fallback;
}

} // namespace zevrin

#endif
