// The value objects: strings, numbers, arrays, dictionaries and data blobs.
#ifndef ZEVRINDEVICE_VALUES_H
#define ZEVRINDEVICE_VALUES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Object.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVData.h"
#include "ZevrinDevice/ZVDictionary.h"
#include "ZevrinDevice/ZVNumber.h"
#include "ZevrinDevice/ZVString.h"

// Defines the objects behind the framework's value types, which derive from zevrin::Object and
// pass it their own kType. Strings and numbers hold const fields, so a copy is one more reference
// to the same object. Arrays, dictionaries and data blobs instead carry a mutability flag fixed at
// construction, beside public vectors that the flag does not lock. The two containers hold their
// contents through Ref.
struct ZVStringObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kStringType;
    ZVStringObject(std::string value, zevrin::Lifetime lifetime)
        : Object(kType, lifetime)
        , text(std::move(value))
    {
    }
    bool isValue() const override { return true; }
    bool equals(const Object& other) const override;
    ZVHashCode hash() const override;
    const Object* copy() const override
    {
        retain();
        return this;
    }

    // Const because copy() shares the object: a change here would show through every holder,
    // including a dictionary that uses it as a key.
    const std::string text;
};

struct ZVNumberObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kNumberType;
    enum class Kind { Integer, Double, Boolean };
    // Both numbers are stored as given, with no conversion between them; kind decides which one is
    // read. A Boolean must come with i already 0 or 1.
    ZVNumberObject(Kind k, int64_t i, double d)
        : Object(kType, zevrin::Lifetime::Counted)
        , kind(k)
        , integer(i)
        , real(d)
    {
    }
    bool isValue() const override { return true; }
    bool equals(const Object& other) const override;
    ZVHashCode hash() const override;
    const Object* copy() const override
    {
        retain();
        return this;
    }
    // Integers beyond 2^53 are rounded: 9007199254740993 gives 9007199254740992.0.
    double asDouble() const { return kind == Kind::Double ? real : double(integer); }

    const Kind kind;
    const int64_t integer; // integers and booleans (0 or 1)
    const double real;
};

struct ZVArrayObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kArrayType;
    ZVArrayObject(bool isMutable, std::vector<zevrin::Ref<>> elements = {})
        : Object(kType, zevrin::Lifetime::Counted)
        , values(std::move(elements))
        , m_mutable(isMutable)
    {
    }
    bool isValue() const override { return true; }
    bool equals(const Object& other) const override;
    ZVHashCode hash() const override;
    // A mutable array could change under whoever holds the copy, so returning this, as strings and
    // numbers do, is right only for an immutable one.
    const Object* copy() const override;
    bool isMutable() const override { return m_mutable; }

    std::vector<zevrin::Ref<>> values;

private:
    const bool m_mutable;
};

struct ZVDictionaryObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kDictionaryType;
    using Entry = std::pair<zevrin::Ref<>, zevrin::Ref<>>;
    // Takes the content as it stands, without going through set(), so the builder must already
    // have copied the keys and kept them distinct.
    explicit ZVDictionaryObject(bool isMutable, std::vector<Entry> content = {})
        : Object(kType, zevrin::Lifetime::Counted)
        , entries(std::move(content))
        , m_mutable(isMutable)
    {
    }
    bool isValue() const override { return true; }
    bool equals(const Object& other) const override;
    ZVHashCode hash() const override;
    const Object* copy() const override;
    bool isMutable() const override { return m_mutable; }

    // The result points into entries, so adding or removing an entry can leave it dangling.
    const Entry* find(ZVTypeRef key) const;
    // Reuses the const search; casting const away is sound because this overload is called on a
    // non-const object.
    Entry* find(ZVTypeRef key) { return const_cast<Entry*>(static_cast<const ZVDictionaryObject*>(this)->find(key)); }
    // Stores a copy of the key and retains the object; false for a key that is not a value.
    bool set(ZVTypeRef object, ZVTypeRef key);

    std::vector<Entry> entries;

private:
    const bool m_mutable;
};

struct ZVDataObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kDataType;
    ZVDataObject(bool isMutable, std::vector<unsigned char> content = {})
        : Object(kType, zevrin::Lifetime::Counted)
        , bytes(std::move(content))
        , m_mutable(isMutable)
    {
    }
    bool isValue() const override { return true; }
    bool equals(const Object& other) const override;
    ZVHashCode hash() const override;
    const Object* copy() const override;
    bool isMutable() const override { return m_mutable; }

    // The vector's size is the length; zero bytes are ordinary content, not an end mark.
    std::vector<unsigned char> bytes;

private:
    const bool m_mutable;
};

namespace zevrin {

// 32-bit FNV-1a, the hash that must be the same in every process.
ZVHashCode fnv1a(const void* bytes, size_t length, uint32_t seed = 2166136261u);
ZVHashCode combineHash(ZVHashCode seed, ZVHashCode value);

bool isValidUtf8(const char* text, size_t length);
// Null for text that ZVStringCreateWithBytes refuses.
Ref<ZVStringObject> makeString(const char* text, size_t length);
Ref<ZVStringObject> makeString(const std::string& text);
std::string formatDouble(double value);
// The number at the start of text; with whole, only when nothing but blanks follows it.
bool parseDouble(const char* text, bool whole, double& out);

} // namespace zevrin

#endif
