// Unicode strings and name-value maps.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "Internal.h"

namespace {

// UTF-8 to UCS-4 (wchar_t is 4 bytes on Linux); malformed bytes become U+FFFD.
std::wstring decodeUtf8(const std::string& in)
{
    // Each code point takes at least one byte, so the byte count is enough room for the result.
    std::wstring out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        // The leading bits tell how many continuation bytes follow: 0x41 needs none, 0xC3 one,
        // 0xE2 two, 0xF0 three. A stray continuation byte such as 0x82 gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The last byte of the sequence must lie inside the text, which keeps the reads below in
        // range. A text ending in E2 82 gives two U+FFFD, one for each byte.
        if (extra < 0 || i + size_t(extra) >= in.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits, and each continuation byte then adds six bits. C3 A9
        // gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(in[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips one byte only, so a valid character after the broken start is kept: C3 41
            // becomes U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += size_t(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text) {
        // As an unsigned value a negative wchar_t becomes very large, so the range check below
        // replaces it too.
        auto cp = static_cast<uint32_t>(*text);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC takes this branch and becomes E2 82 AC.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace

_ZVUniString::_ZVUniString(std::string text)
    : utf8(std::move(text))
{
}

const std::wstring& _ZVUniString::wide() const
{
    // The wide text is decoded on first use and kept, and call_once lets several threads ask at
    // the same time. Since it runs only once, utf8 must not change afterwards. The reference is
    // valid as long as this object lives.
    std::call_once(m_wideOnce, [this] { m_wide = decodeUtf8(utf8); });
    return m_wide;
}

namespace kaleon {
std::string utf8FromWide(const wchar_t* text)
{
    return text ? encodeUtf8(text) : std::string();
}

ZVUniStringRef makeString(const std::string& utf8)
{
    return new _ZVUniString(utf8);
}
} // namespace kaleon

namespace {
// Below this many entries a walk is cheaper than keeping an index.
constexpr size_t kIndexedFrom = 16;
} // namespace

// Both ways of searching return the first entry of a name that occurs twice. The pointer refers
// into entries, so do not keep it across an addition.
_ZVNameValueMap::Entry* _ZVNameValueMap::find(std::string_view name)
{
    if (entries.size() < kIndexedFrom) {
        for (auto& entry : entries)
            if (entry.first->utf8 == name)
                return &entry;
        return nullptr;
    }
    // A look-up can itself create or extend the index, so even callers that only read need the
    // lock.
    std::lock_guard<std::mutex> lock(m_indexLock);
    if (!m_index)
        m_index = std::make_unique<std::unordered_map<std::string_view, size_t>>();
    // Catches up with entries appended since the last look-up, including those added without set.
    // With 16 indexed and 18 present, only positions 16 and 17 are added. The index keys are views
    // of the entries' own key texts, so an indexed entry must not be removed, moved to another
    // position or renamed.
    if (m_indexed < entries.size()) {
        m_index->reserve(entries.size());
        // emplace keeps the position of the first entry of a name.
        for (; m_indexed < entries.size(); ++m_indexed)
            m_index->emplace(entries[m_indexed].first->utf8, m_indexed);
    }
    const auto found = m_index->find(name);
    return found == m_index->end() ? nullptr : &entries[found->second];
}

// Replaces the value of an existing name in place, keeping its position. This destroys the old
// value object, so a handle to it from ZVNameValueMapGetValue is no longer valid.
void _ZVNameValueMap::set(std::string_view name, std::string value)
{
    auto newValue = std::make_unique<_ZVUniString>(std::move(value));
    if (Entry* entry = find(name)) {
        entry->second = std::move(newValue);
        return;
    }
    entries.emplace_back(std::make_unique<_ZVUniString>(std::string(name)), std::move(newValue));
}

extern "C" {

KL_API ZVUniStringRef ZVUniStringCreate(const char* utf8)
{
    if (!utf8 || kaleon::injectedFailure(__func__, nullptr))
        return nullptr;
    return kaleon::guarded<ZVUniStringRef>(nullptr, nullptr, [&] { return kaleon::makeString(utf8); });
}

KL_API ZVUniStringRef ZVUniStringCreateFromWide(const wchar_t* text)
{
    if (!text || kaleon::injectedFailure(__func__, nullptr))
        return nullptr;
    return kaleon::guarded<ZVUniStringRef>(nullptr, nullptr, [&] { return kaleon::makeString(encodeUtf8(text)); });
}

// Multi-byte text is taken as UTF-8, the only locale encoding the program uses.
KL_API ZVUniStringRef ZVUniStringCreateFromMBCS(const char* text)
{
    return ZVUniStringCreate(text);
}

KL_API ZVUniStringRef ZVUniStringCopy(ZVUniStringRef str)
{
    if (!str)
        return nullptr;
    // The copy has its own text and decodes its own wide form when asked.
    return kaleon::guarded<ZVUniStringRef>(nullptr, nullptr, [&] { return kaleon::makeString(str->utf8); });
}

KL_API void ZVUniStringRelease(ZVUniStringRef str)
{
    delete str;
}

KL_API char* ZVUniStringCopyCStringData(ZVUniStringRef str)
{
    if (!str)
        return nullptr;
    // The extra byte holds the terminating zero. The memory comes from malloc, so it must go back
    // through ZVUniCStringRelease, not delete. If the allocation fails the result is null.
    char* copy = static_cast<char*>(std::malloc(str->utf8.size() + 1));
    if (copy)
        std::memcpy(copy, str->utf8.c_str(), str->utf8.size() + 1);
    return copy;
}

KL_API void ZVUniCStringRelease(char* data)
{
    std::free(data);
}

// The pointer belongs to the string and must not be freed; it ends with the string's release.
KL_API const wchar_t* ZVUniStringToWide(ZVUniStringRef str)
{
    return str ? str->wide().c_str() : nullptr;
}

KL_API const char* ZVUniStringToUtf8(ZVUniStringRef str)
{
    return str ? str->utf8.c_str() : nullptr;
}

KL_API ZVNameValueMapRef ZVNameValueMapCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVNameValueMapRef>(status, nullptr, [&] {
        auto* map = new _ZVNameValueMap;
        kaleon::setStatus(status, KL_SUCCESS);
        return map;
    });
}

// Returns the same map, not a copy; each retain needs its own ZVNameValueMapRelease, and the last
// release deletes the map with its entries.
KL_API ZVNameValueMapRef ZVNameValueMapRetain(ZVNameValueMapRef map)
{
    if (map)
        ++map->refs;
    return map;
}

KL_API void ZVNameValueMapRelease(ZVNameValueMapRef map)
{
    if (map && --map->refs == 0)
        delete map;
}

KL_API void ZVNameValueMapAddValue(ZVNameValueMapRef map, ZVUniStringRef key, ZVUniStringRef value, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!map || !key || !value) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        // The map stores its own copies of both texts, so the caller still owns key and value.
        map->set(key->utf8, value->utf8);
        kaleon::setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API ZVUniStringRef ZVNameValueMapGetValue(ZVNameValueMapRef map, ZVUniStringRef key, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!map || !key) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // The index may allocate on the first look-up.
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() -> ZVUniStringRef {
        const auto* entry = map->find(key->utf8);
        kaleon::setStatus(status, entry ? KL_SUCCESS : KL_NOT_PRESENT);
        // The value is lent, not copied: the caller must not release it, and it lasts until the
        // name is set again or the map is deleted.
        return entry ? entry->second.get() : nullptr;
    });
}

KL_API ZVUniStringRef* ZVNameValueMapGetNames(ZVNameValueMapRef map, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (count)
        *count = 0;
    if (!map || !count) {
        // When both arguments are null, the missing map decides the status.
        kaleon::setStatus(status, map ? KL_INVALID_PTR : KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef*>(status, nullptr, [&] {
        // The extra slot stays null and ends the list, so an empty map gives an array with one
        // null rather than a null pointer.
        auto* names = new ZVUniStringRef[map->entries.size() + 1]();
        for (size_t i = 0; i < map->entries.size(); ++i)
            names[i] = kaleon::makeString(map->entries[i].first->utf8);
        *count = map->entries.size();
        kaleon::setStatus(status, KL_SUCCESS);
        return names;
    });
}

// Frees the array and the name copies in it, so count must be the number ZVNameValueMapGetNames
// returned. The map itself is not touched.
KL_API void ZVNameValueMapNamesRelease(ZVUniStringRef* names, unsigned long count)
{
    if (!names)
        return;
    for (unsigned long i = 0; i < count; ++i)
        delete names[i];
    delete[] names;
}
}
