// Strings: creation with UTF-8 checks, the process-wide constant strings, number texts.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "Devices.h"
#include "Values.h"

using zevrin::Ref;

// An object of another type fails the cast and compares unequal; strings match on their exact
// bytes, with no case folding or normalisation.
bool ZVStringObject::equals(const Object& other) const
{
    const auto* s = zevrin::as<ZVStringObject>(&other);
    return s && s->text == text;
}

// Depends on the same bytes that equals() compares, so equal strings have equal hashes. A change
// to one of the two must be carried into the other.
ZVHashCode ZVStringObject::hash() const
{
    return zevrin::fnv1a(text.data(), text.size());
}

namespace zevrin {

// FNV-1a: each byte is mixed in by xor before the multiplication, and the unsigned product wraps
// modulo 2^32 by design. With zero length the seed comes back unchanged, so a seed from an earlier
// call continues that hash.
ZVHashCode fnv1a(const void* bytes, size_t length, uint32_t seed)
{
    uint32_t h = seed;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return ZVHashCode(h);
}

// Carries the hash in seed on over the bytes of value, so the order of the combined values
// matters. The bytes are taken in host order.
ZVHashCode combineHash(ZVHashCode seed, ZVHashCode value)
{
    const uint32_t v = uint32_t(value);
    return fnv1a(&v, sizeof v, uint32_t(seed));
}

// The lead byte sets how many continuation bytes follow, and the code point is rebuilt to check
// its range. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC, which three bytes may
// encode. Empty text is valid.
bool isValidUtf8(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // length - i counts the lead byte too, so it must exceed extra. E2 82 at the end leaves 2
        // bytes with extra 2 and is refused before the loop could read past the end.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are not UTF-8.
        static const uint32_t kSmallest[] = { 0, 0x80, 0x800, 0x10000 };
        // kSmallest is indexed by the number of continuation bytes. C0 80 decodes to 0, below the
        // 0x80 that two bytes must reach, and is refused. Entry 0 is never read, since ASCII bytes
        // have already moved on.
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

Ref<ZVStringObject> makeString(const char* text, size_t length)
{
    // The length limit comes before the two scans, so an oversized text is not read. Refusing an
    // inner zero byte keeps the C string as long as text.size(). An empty text passes all four
    // tests.
    if (!text || length > size_t(kZVStringMaxLength) || std::memchr(text, 0, length) || !isValidUtf8(text, length))
        return {};
    return Ref<ZVStringObject>::adopt(new ZVStringObject(std::string(text, length), Lifetime::Counted));
}

Ref<ZVStringObject> makeString(const std::string& text)
{
    return makeString(text.data(), text.size());
}

std::string formatDouble(double value)
{
    // to_chars may write a NaN with its sign, so each NaN gets this one text.
    if (std::isnan(value))
        return "nan";
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale: 0.1 gives "0.1". That fits well inside 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

const char* skipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    return p;
}

// Leading blanks and a "+" that is not followed by another sign.
const char* numberStart(const char* text)
{
    const char* p = skipBlanks(text);
    // from_chars takes no leading "+", so it is skipped here. In "+-5" it stays, and the parse
    // then fails instead of giving -5.
    if (*p == '+' && p[1] != '-' && p[1] != '+')
        ++p;
    return p;
}

} // namespace

// With whole set, only blanks may follow the number: "12 kg" gives 12 without it and fails with
// it. A value out of range fails like a text without a number, and out is written only on success.
bool parseDouble(const char* text, bool whole, double& out)
{
    const char* first = numberStart(text);
    const char* last = first + std::strlen(first);
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    if (whole && *skipBlanks(result.ptr) != '\0')
        return false;
    out = value;
    return true;
}

} // namespace zevrin

namespace {

const ZVStringObject* asString(ZVStringRef s)
{
    return zevrin::as<ZVStringObject>(s);
}

// The constant strings live for the run, so the table is never torn down.
std::mutex& constantsMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

// Maps each text to its one constant object. Use it only while holding constantsMutex().
std::unordered_map<std::string, const ZVStringObject*>& constants()
{
    static auto* table = new std::unordered_map<std::string, const ZVStringObject*>;
    return *table;
}

} // namespace

extern "C" {

ZVTypeID ZVStringGetTypeID(void)
{
    return zevrin::kStringType;
}

ZVStringRef ZVStringCreateWithCString(const char* text)
{
    if (!text)
        return nullptr;
    // Scanning one byte past the limit is enough to tell that a text is too long: it arrives with
    // length kZVStringMaxLength + 1, which makeString refuses.
    return ZVStringCreateWithBytes(text, ZVIndex(strnlen(text, size_t(kZVStringMaxLength) + 1)));
}

ZVStringRef ZVStringCreateWithBytes(const char* bytes, ZVIndex length)
{
    // A negative length must stop here, because the cast to size_t below would turn it into a huge
    // one.
    if (!bytes || length < 0)
        return nullptr;
    return zevrin::guarded<ZVStringRef>(
        __func__, nullptr, [&] { return zevrin::makeString(bytes, size_t(length)).leak(); });
}

// The same text gives the same pointer on each call. An inner zero byte needs no test here, since
// strnlen has already stopped at the first one.
ZVStringRef ZVConstStringCreateWithCString(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = strnlen(text, size_t(kZVStringMaxLength) + 1);
    if (length > size_t(kZVStringMaxLength) || !zevrin::isValidUtf8(text, length))
        return nullptr;
    return zevrin::guarded<ZVStringRef>(__func__, nullptr, [&]() -> ZVStringRef {
        // Held from the search to the insertion, so two threads asking for the same new text
        // cannot both create an object for it.
        std::lock_guard<std::mutex> lock(constantsMutex());
        auto& table = constants();
        std::string key(text, length);
        auto found = table.find(key);
        if (found != table.end())
            return found->second;
        const auto* s = new ZVStringObject(key, zevrin::Lifetime::Immortal);
        // The key is moved only after the object has been built from it.
        table.emplace(std::move(key), s);
        return s;
    });
}

ZVStringRef ZVStringCreateWithDouble(double value)
{
    return zevrin::guarded<ZVStringRef>(
        __func__, nullptr, [&] { return zevrin::makeString(zevrin::formatDouble(value)).leak(); });
}

ZVStringRef ZVStringCreateWithInteger(int64_t value)
{
    return zevrin::guarded<ZVStringRef>(
        __func__, nullptr, [&] { return zevrin::makeString(std::to_string(value)).leak(); });
}

// The pointer leads into the string object itself and is valid only as long as that object lives.
const char* ZVStringGetCString(ZVStringRef string)
{
    const ZVStringObject* s = asString(string);
    return s ? s->text.c_str() : nullptr;
}

// Counts UTF-8 bytes, not characters: "é" as one code point counts 2. Null gives 0, as an empty
// string does.
ZVIndex ZVStringGetLength(ZVStringRef string)
{
    const ZVStringObject* s = asString(string);
    return s ? ZVIndex(s->text.size()) : 0;
}

double ZVStringGetDoubleValue(ZVStringRef string)
{
    const ZVStringObject* s = asString(string);
    double value = 0.0;
    // Text after the number is ignored, so "3.5mm" gives 3.5. A number out of range, such as
    // "1e999", gives 0.0, whereas the integer reader clamps.
    return s && zevrin::parseDouble(s->text.c_str(), false, value) ? value : 0.0;
}

int64_t ZVStringGetIntegerValue(ZVStringRef string)
{
    const ZVStringObject* s = asString(string);
    if (!s)
        return 0;
    const char* first = zevrin::numberStart(s->text.c_str());
    const char* last = s->text.c_str() + s->text.size();
    int64_t value = 0;
    const auto result = std::from_chars(first, last, value);
    // numberStart has left any minus sign at first, so that character picks the limit: a text of
    // thirty nines gives the maximum, with "-" in front the minimum.
    if (result.ec == std::errc::result_out_of_range)
        return *first == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return result.ec == std::errc() ? value : 0;
}

// "Yes" and "TRUE" count as true in any ASCII case; otherwise a leading number decides, so "0.5"
// is true and "0" or "on" is false.
bool ZVStringGetBoolValue(ZVStringRef string)
{
    const ZVStringObject* s = asString(string);
    if (!s)
        return false;
    std::string lower = s->text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (lower == "true" || lower == "yes")
        return true;
    double value = 0.0;
    return zevrin::parseDouble(s->text.c_str(), false, value) && value != 0.0;
}

int ZVStringCompare(ZVStringRef a, ZVStringRef b, ZVStringCompareOptions options)
{
    const ZVStringObject* x = asString(a);
    const ZVStringObject* y = asString(b);
    // A missing string sorts before any string, and two missing ones are equal.
    if (!x || !y)
        return (x ? 1 : 0) - (y ? 1 : 0);
    const bool fold = options & kZVCompareCaseInsensitive;
    // Taking the bytes as unsigned puts those from 0x80 up after ASCII, which keeps UTF-8 in code
    // point order. Only A to Z are folded.
    const auto key = [fold](unsigned char c) { return fold && c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
    const std::string& s = x->text;
    const std::string& t = y->text;
    for (size_t i = 0; i < s.size() && i < t.size(); ++i) {
        const int d = key(s[i]) - key(t[i]);
        if (d != 0)
            return d < 0 ? -1 : 1;
    }
    // When one text begins the other, the shorter comes first: "ab" before "abc".
    return s.size() == t.size() ? 0 : (s.size() < t.size() ? -1 : 1);
}

} // extern "C"

namespace {

bool isAscii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if ((unsigned char)text[i] > 0x7F)
            return false;
    }
    return true;
}

} // namespace

extern "C" {

ZVStringRef ZVStringCreateWithCStringUsingEncoding(const char* text, ZVStringEncoding encoding)
{
    if (!text || (encoding != kZVStringEncodingUTF8 && encoding != kZVStringEncodingASCII))
        return nullptr;
    // The scan is bounded as in ZVStringCreateWithCString, which refuses a text that runs past the
    // limit.
    if (encoding == kZVStringEncodingASCII && !isAscii(text, strnlen(text, size_t(kZVStringMaxLength) + 1)))
        return nullptr;
    return ZVStringCreateWithCString(text);
}

ZVStringRef ZVStringWithCStringUsingEncoding(const char* text, ZVStringEncoding encoding)
{
    ZVStringRef s = ZVStringCreateWithCStringUsingEncoding(text, encoding);
    // The created reference passes to holdForThread, so the caller has none of its own to release.
    if (s)
        zevrin::holdForThread(zevrin::Ref<>::adopt(s));
    return s;
}

bool ZVStringGetCStringUsingEncoding(ZVStringRef string, char* buffer, ZVIndex capacity, ZVStringEncoding encoding)
{
    const ZVStringObject* s = asString(string);
    // The capacity must include the closing zero: "abc" needs 4. On every failure the buffer is
    // left untouched.
    if (!s || !buffer || capacity <= 0 || size_t(capacity) < s->text.size() + 1)
        return false;
    if (encoding != kZVStringEncodingUTF8
        && (encoding != kZVStringEncodingASCII || !isAscii(s->text.data(), s->text.size())))
        return false;
    std::memcpy(buffer, s->text.c_str(), s->text.size() + 1);
    return true;
}

int ZVStringGetIntValue(ZVStringRef string)
{
    const int64_t v = ZVStringGetIntegerValue(string);
    // Clamps instead of cutting bits off: 3000000000 gives 2147483647.
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int(v);
}

} // extern "C"
