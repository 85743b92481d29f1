// The wrapper of one framework handle, the base of every client class.
//
// A wrapper holds its own reference on the handle from construction to deallocation. An owning
// wrapper has also been handed the reference of the call that created or copied the handle, and
// gives that back too; a copy shares the handle without owning it.
#ifndef ZEVRINDEVICESDK_TYPE_H
#define ZEVRINDEVICESDK_TYPE_H

#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "DeviceException.h"
#include "ZevrinDevice/ZVBase.h"
#include "ZevrinDevice/ZVDictionary.h"
#include "ZevrinDevice/ZVString.h"

// Members start with this: a wrapper whose handle was deallocated throws, naming the member.
#define ZEVRIN_DEVICE_REQUIRE_HANDLE()                                                                                 \
    do {                                                                                                               \
        if (!typeRef())                                                                                                \
            throw ZEVRIN_DEVICE_EXCEPTION("NULL ZVTypeRef");                                                           \
    } while (false)

namespace ZevrinDevice {

namespace detail {

struct Releaser {
    void operator()(const void* object) const { ZVRelease(object); }
};

// A Create or Copy result, given back when it goes out of scope.
template <typename Ref> using Owned = std::unique_ptr<std::remove_pointer_t<Ref>, Releaser>;

inline Owned<ZVStringRef> makeString(const std::string& text)
{
    return Owned<ZVStringRef>(ZVStringCreateWithBytes(text.data(), ZVIndex(text.size())));
}

// A framework string's text; null and non-strings read as empty.
inline std::string text(ZVStringRef string)
{
    const char* characters = ZVStringGetCString(string);
    return characters ? std::string(characters) : std::string();
}

// The entries of a dictionary whose key and value are both text.
inline std::map<std::string, std::string> stringEntries(ZVDictionaryRef dictionary)
{
    std::map<std::string, std::string> entries;
    const ZVIndex count = ZVDictionaryGetCount(dictionary);
    for (ZVIndex i = 0; i < count; ++i) {
        const char* key = ZVStringGetCString((ZVStringRef)ZVDictionaryGetKeyAtIndex(dictionary, i));
        const char* value = ZVStringGetCString((ZVStringRef)ZVDictionaryGetObjectAtIndex(dictionary, i));
        if (key && value)
            entries.emplace(key, value);
    }
    return entries;
}

// The handle as the framework type its functions take.
template <typename Ref> Ref as(ZVTypeRef handle)
{
    return (Ref)(handle);
}

} // namespace detail

class Type {
public:
    Type(ZVTypeRef handle, bool owns)
        : m_handle(handle)
        , m_owns(owns)
    {
        if (!m_handle)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        ZVRetain(m_handle);
    }

    Type(const Type& other)
        : m_handle(other.m_handle)
        , m_owns(false)
    {
        if (!m_handle)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL ZVTypeRef");
        ZVRetain(m_handle);
    }

    Type& operator=(const Type& other)
    {
        if (!m_handle || !other.m_handle)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL ZVTypeRef");
        if (this != &other) {
            // Retained first: the other may hold the last reference that keeps our old handle alive.
            ZVRetain(other.m_handle);
            giveUp();
            m_handle = other.m_handle;
            m_owns = false;
        }
        return *this;
    }

    ~Type()
    {
        if (m_handle)
            giveUp();
    }

    void deallocate()
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        giveUp();
    }

    bool isEqualTo(const Type& other) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        if (!other.m_handle)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL ZVTypeRef");
        return ZVEqual(m_handle, other.m_handle);
    }

    ZVTypeRef typeRef() const noexcept { return m_handle; }
    bool ownsTypeRef() const noexcept { return m_owns; }

private:
    void giveUp() noexcept
    {
        if (m_owns)
            ZVRelease(m_handle);
        ZVRelease(m_handle);
        m_handle = nullptr;
        m_owns = false;
    }

    ZVTypeRef m_handle;
    bool m_owns;
};

} // namespace ZevrinDevice

#endif
