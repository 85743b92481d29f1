// The coder: a small tagged, length-checked format (described in ZVCoder.h).
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Coder.h"
#include "Values.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVLog.h"

using zevrin::Ref;

namespace {

const char kMagic[4] = { 'Z', 'V', 'C', '1' };
// The smallest encoded value (a boolean) and dictionary entry, to check counts before reserving.
constexpr size_t kMinValueSize = 2;
constexpr size_t kMinEntrySize = 2 * kMinValueSize;
// What decoding may cost in memory: a two-byte boolean becomes a whole object, so a peer's packet
// of tiny values could cost forty times its size. A packet of doubles (the densest real content)
// costs eight; short keys beside them a little more. Whatever the size, one decoding stays below a
// fixed ceiling: the daemon decodes every packet it relays, of up to 16 MiB.
constexpr size_t kDecodedBytesPerByte = 12;
constexpr size_t kDecodedBytesCeiling = size_t(64) << 20;
constexpr size_t kDecodedBytesSlack = 1u << 20;

constexpr size_t decodingBudget(size_t length)
{
    return (length < kDecodedBytesCeiling / kDecodedBytesPerByte ? length * kDecodedBytesPerByte : kDecodedBytesCeiling)
        + kDecodedBytesSlack;
}
constexpr size_t kShortStringCapacity = 15;

// What the allocator takes for n bytes: a word of its own, rounded to 16, at least 32.
constexpr size_t block(size_t n)
{
    return n <= 24 ? 32 : (n + 8 + 15) & ~size_t(15);
}

class Encoder {
public:
    explicit Encoder(std::vector<unsigned char>& out)
        : m_out(out)
    {
    }
    // False with m_error set when something cannot be encoded.
    bool value(const zevrin::Object* o, int depth)
    {
        if (!o)
            return fail("a null value");
        if (m_out.size() > size_t(kZVDataMaxLength))
            return fail("the encoding is too long");
        switch (o->type()) {
        case zevrin::kStringType: {
            const std::string& s = static_cast<const ZVStringObject*>(o)->text;
            m_out.push_back('S');
            u32(uint32_t(s.size()));
            m_out.insert(m_out.end(), s.begin(), s.end());
            return true;
        }
        case zevrin::kNumberType: {
            const auto* n = static_cast<const ZVNumberObject*>(o);
            if (n->kind == ZVNumberObject::Kind::Boolean) {
                m_out.push_back('B');
                m_out.push_back(n->integer ? 1 : 0);
            } else if (n->kind == ZVNumberObject::Kind::Integer) {
                m_out.push_back('I');
                u64(uint64_t(n->integer));
            } else {
                uint64_t bits;
                std::memcpy(&bits, &n->real, sizeof bits);
                m_out.push_back('D');
                u64(bits);
            }
            return true;
        }
        case zevrin::kDataType: {
            const auto& b = static_cast<const ZVDataObject*>(o)->bytes;
            m_out.push_back('X');
            u32(uint32_t(b.size()));
            m_out.insert(m_out.end(), b.begin(), b.end());
            return true;
        }
        case zevrin::kArrayType: {
            if (depth >= kZVCoderMaxDepth)
                return fail("nesting deeper than the limit");
            const auto& values = static_cast<const ZVArrayObject*>(o)->values;
            m_out.push_back('A');
            u32(uint32_t(values.size()));
            for (const auto& v : values) {
                if (!value(v.get(), depth + 1))
                    return false;
            }
            return true;
        }
        case zevrin::kDictionaryType: {
            if (depth >= kZVCoderMaxDepth)
                return fail("nesting deeper than the limit");
            const auto& entries = static_cast<const ZVDictionaryObject*>(o)->entries;
            m_out.push_back('M');
            u32(uint32_t(entries.size()));
            for (const auto& e : entries) {
                if (!value(e.first.get(), depth + 1) || !value(e.second.get(), depth + 1))
                    return false;
            }
            return true;
        }
        default:
            return fail("an object that is not a value");
        }
    }
    const char* error() const { return m_error; }

private:
    bool fail(const char* why)
    {
        m_error = why;
        return false;
    }
    void u32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_out.push_back((unsigned char)(v >> shift));
    }
    void u64(uint64_t v)
    {
        for (int shift = 56; shift >= 0; shift -= 8)
            m_out.push_back((unsigned char)(v >> shift));
    }

    std::vector<unsigned char>& m_out;
    const char* m_error = nullptr;
};

class Decoder {
public:
    Decoder(const unsigned char* bytes, size_t length)
        : m_p(bytes)
        , m_end(bytes + length)
        , m_budget(decodingBudget(length))
    {
    }
    Ref<> value(int depth)
    {
        unsigned char tag;
        if (!byte(tag))
            return {};
        switch (tag) {
        case 'S': {
            uint32_t n;
            if (!u32(n) || !has(n) || n > uint32_t(kZVStringMaxLength))
                return fail("a string longer than the bytes left");
            if (!charge(block(sizeof(ZVStringObject)) + (n > kShortStringCapacity ? block(n + 1) : 0)))
                return tooCostly();
            Ref<ZVStringObject> s = zevrin::makeString(reinterpret_cast<const char*>(m_p), n);
            if (!s)
                return fail("a string that is not UTF-8");
            m_p += n;
            return Ref<>::retain(s.get());
        }
        case 'I': {
            uint64_t v;
            if (!u64(v))
                return fail("a truncated integer");
            if (!charge(block(sizeof(ZVNumberObject))))
                return tooCostly();
            return Ref<>::adopt(ZVNumberCreateWithInteger(int64_t(v)));
        }
        case 'D': {
            uint64_t bits;
            if (!u64(bits))
                return fail("a truncated double");
            if (!charge(block(sizeof(ZVNumberObject))))
                return tooCostly();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return Ref<>::adopt(ZVNumberCreateWithDouble(d));
        }
        case 'B': {
            unsigned char b;
            if (!byte(b) || b > 1)
                return fail("a boolean that is neither 0 nor 1");
            if (!charge(block(sizeof(ZVNumberObject))))
                return tooCostly();
            return Ref<>::adopt(ZVNumberCreateWithBoolean(b == 1));
        }
        case 'X': {
            uint32_t n;
            if (!u32(n) || !has(n) || n > uint32_t(kZVDataMaxLength))
                return fail("data longer than the bytes left");
            if (!charge(block(sizeof(ZVDataObject)) + (n ? block(n) : 0)))
                return tooCostly();
            auto* d = new ZVDataObject(false, std::vector<unsigned char>(m_p, m_p + n));
            m_p += n;
            return Ref<>::adopt(d);
        }
        case 'A': {
            uint32_t n;
            if (depth >= kZVCoderMaxDepth)
                return fail("nesting deeper than the limit");
            if (!u32(n) || !has(size_t(n) * kMinValueSize))
                return fail("an array count past the end");
            if (!charge(block(sizeof(ZVArrayObject)) + (n ? block(size_t(n) * sizeof(Ref<>)) : 0)))
                return tooCostly();
            std::vector<Ref<>> values;
            values.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                Ref<> v = value(depth + 1);
                if (!v)
                    return {};
                values.push_back(std::move(v));
            }
            return Ref<>::adopt(new ZVArrayObject(false, std::move(values)));
        }
        case 'M': {
            uint32_t n;
            if (depth >= kZVCoderMaxDepth)
                return fail("nesting deeper than the limit");
            if (!u32(n) || !has(size_t(n) * kMinEntrySize))
                return fail("a dictionary count past the end");
            // By hash, so that a peer's many-keyed dictionary costs no quadratic search; the few keys
            // of a record or an envelope are compared in a row, without a table to build.
            constexpr uint32_t kFewKeys = 16;
            // Beside the entries, a hash per key while the dictionary is read, or a table node and
            // its bucket for many keys.
            const size_t lookup = n <= kFewKeys ? block(size_t(n) * sizeof(ZVHashCode)) : size_t(n) * (block(32) + 16);
            if (!charge(block(sizeof(ZVDictionaryObject))
                    + (n ? block(size_t(n) * sizeof(ZVDictionaryObject::Entry)) : 0) + lookup))
                return tooCostly();
            std::vector<ZVDictionaryObject::Entry> entries;
            entries.reserve(n);
            std::unordered_multimap<ZVHashCode, size_t> seen;
            std::vector<ZVHashCode> hashes;
            hashes.reserve(n <= kFewKeys ? n : 0);
            for (uint32_t i = 0; i < n; ++i) {
                Ref<> key = value(depth + 1);
                if (!key)
                    return {};
                Ref<> object = value(depth + 1);
                if (!object)
                    return {};
                const ZVHashCode h = key->hash();
                if (n <= kFewKeys) {
                    for (size_t j = 0; j < hashes.size(); ++j) {
                        if (hashes[j] == h && ZVEqual(entries[j].first.get(), key.get()))
                            return fail("a repeated dictionary key");
                    }
                    hashes.push_back(h);
                } else {
                    const auto range = seen.equal_range(h);
                    for (auto it = range.first; it != range.second; ++it) {
                        if (ZVEqual(entries[it->second].first.get(), key.get()))
                            return fail("a repeated dictionary key");
                    }
                    seen.emplace(h, entries.size());
                }
                entries.emplace_back(std::move(key), std::move(object));
            }
            return Ref<>::adopt(new ZVDictionaryObject(false, std::move(entries)));
        }
        default:
            return fail("an unknown type tag");
        }
    }
    bool atEnd() const { return m_p == m_end; }
    const char* error() const { return m_error ? m_error : "bytes past the end"; }
    Ref<> fail(const char* why)
    {
        if (!m_error)
            m_error = why;
        return {};
    }

private:
    // Counts what an allocation takes against the budget before it is made.
    bool charge(size_t bytes)
    {
        if (bytes > m_budget) {
            m_budget = 0;
            return false;
        }
        m_budget -= bytes;
        return true;
    }
    Ref<> tooCostly() { return fail("values that would take more memory than the cap for their bytes"); }
    bool has(size_t n) const { return size_t(m_end - m_p) >= n; }
    bool byte(unsigned char& out)
    {
        if (!has(1)) {
            fail("a value cut off at the end");
            return false;
        }
        out = *m_p++;
        return true;
    }
    bool u32(uint32_t& out)
    {
        if (!has(4))
            return false;
        out = uint32_t(m_p[0]) << 24 | uint32_t(m_p[1]) << 16 | uint32_t(m_p[2]) << 8 | uint32_t(m_p[3]);
        m_p += 4;
        return true;
    }
    bool u64(uint64_t& out)
    {
        if (!has(8))
            return false;
        out = 0;
        for (int i = 0; i < 8; ++i)
            out = out << 8 | m_p[i];
        m_p += 8;
        return true;
    }

    const unsigned char* m_p;
    const unsigned char* const m_end;
    size_t m_budget;
    const char* m_error = nullptr;
};

} // namespace

namespace zevrin {

bool encodeValue(const Object* root, std::vector<unsigned char>& out)
{
    out.assign(kMagic, kMagic + sizeof kMagic);
    Encoder encoder(out);
    if (!encoder.value(root, 0)) {
        ZVLogError("[ZVCoder] - cannot encode: %s", encoder.error());
        out.clear();
        return false;
    }
    if (out.size() > size_t(kZVDataMaxLength)) {
        ZVLogError("[ZVCoder] - cannot encode: the encoding is too long");
        out.clear();
        return false;
    }
    return true;
}

Ref<> decodeValue(const unsigned char* bytes, size_t length)
{
    // What a peer sends comes here: the lines are paced.
    if (!bytes || length < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        ZVLogRefusal("[ZVCoder] - cannot decode", length == 0 ? "no bytes" : "not an encoding of ours", length);
        return {};
    }
    Decoder decoder(bytes + sizeof kMagic, length - sizeof kMagic);
    Ref<> root = decoder.value(0);
    if (root && !decoder.atEnd()) {
        root = Ref<>();
        decoder.fail("bytes after the value");
    }
    if (!root)
        ZVLogRefusal("[ZVCoder] - cannot decode", decoder.error(), length);
    return root;
}

} // namespace zevrin

extern "C" {

ZVDataRef ZVCoderCopyEncodedDataWithRootObject(ZVTypeRef root)
{
    return zevrin::guarded<ZVDataRef>(__func__, nullptr, [&]() -> ZVDataRef {
        std::vector<unsigned char> bytes;
        if (!zevrin::encodeValue(zevrin::object(root), bytes))
            return nullptr;
        return new ZVDataObject(false, std::move(bytes));
    });
}

ZVTypeRef ZVCoderCopyDecodedObjectFromData(ZVDataRef data)
{
    const ZVDataObject* d = zevrin::as<ZVDataObject>(data);
    if (!d) {
        ZVLogError("[ZVCoder] - cannot decode: no data");
        return nullptr;
    }
    return ZVCoderCopyDecodedObjectFromBytes(d->bytes.data(), d->bytes.size());
}

ZVTypeRef ZVCoderCopyDecodedObjectFromBytes(const void* bytes, size_t length)
{
    return zevrin::guarded<ZVTypeRef>(__func__, nullptr,
        [&]() -> ZVTypeRef { return zevrin::decodeValue(static_cast<const unsigned char*>(bytes), length).leak(); });
}

} // extern "C"
