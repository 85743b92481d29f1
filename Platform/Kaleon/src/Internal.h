// What the engine's source files share: handle objects, status helpers, failure injection.
#ifndef KALEON_INTERNAL_H
#define KALEON_INTERNAL_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Kaleon/Kaleon.h"

namespace kaleon {

// Adds to the count of live handles. Each thread keeps its own share, written without a locked
// instruction: a colour is made and released several times per conversion.
struct alignas(64) HandleShare {
    std::atomic<long> count { 0 };
};
// This thread's share; null before its first handle and after the thread ended. Plain __thread:
// a pointer needs no dynamic initialisation, so reading it costs no initialisation check.
extern __thread HandleShare* t_handleShare;
void countHandlesFirst(long delta) noexcept;
inline void countHandles(long delta) noexcept
{
    // Only this thread writes its share; readers load it under the pool's lock.
    if (HandleShare* share = t_handleShare)
        share->count.store(share->count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    else
        countHandlesFirst(delta);
}
long liveHandleCount();

// Base of every handle object, so tests can see that nothing leaks.
struct Counted {
    Counted() { countHandles(1); }
    Counted(const Counted&) { countHandles(1); }
    Counted& operator=(const Counted&) = default;
    ~Counted() { countHandles(-1); }
};

inline void setStatus(KLStatus* status, KLStatus value)
{
    if (status)
        *status = value;
}

// Set while a test has armed a failure, so that the entries pay one load otherwise.
extern std::atomic<bool> failureArmed;
// True when a test asked the next call of function to fail; then writes that status.
bool injectedFailure(const char* function, KLStatus* status);

// Runs body, turning any C++ exception into a status so none crosses the C interface.
template <typename R, typename Body> R guarded(KLStatus* status, R fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        setStatus(status, KL_MEM_ALLOC_ERROR);
    } catch (...) {
        setStatus(status, KL_UNEXPECTED_EXCEPTION);
    }
    return fallback;
}

// Per-function entry: the injected failure, then the body under the exception guard.
#define KL_ENTRY(status, fallback)                                                                                     \
    if (::kaleon::failureArmed.load(std::memory_order_relaxed) && ::kaleon::injectedFailure(__func__, status))         \
        return fallback;

// A colour's coordinates: a few held in place, more in room the owner gives (a colour's own
// allocation) while they fit, else on the heap. A colour of a measured spectrum or a Lab value
// is then one allocation, and a Lab value stays small: the count and the size of the place the
// values are in take 32 bits each, and the place of values held elsewhere shares the room of the
// values held in place.
class Coords {
public:
    static constexpr size_t kInline = 4;

    Coords() = default;
    // Coordinates in the owner's room while they fit; room outlives this object.
    Coords(double* room, size_t roomSize)
    {
        if (roomSize > kInline) {
            m_limit = count31(roomSize);
            m_outside = room;
        }
    }
    Coords(std::initializer_list<double> values) { assign(values.begin(), values.end()); }
    // Implicit: the engine's builders hand over vectors.
    Coords(const std::vector<double>& values) { assign(values.begin(), values.end()); }
    Coords(const double* first, const double* last) { assign(first, last); }
    // Values only: the copy keeps its own room.
    Coords(const Coords& other) { assign(other.begin(), other.end()); }
    Coords& operator=(const Coords& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    Coords& operator=(const std::vector<double>& values)
    {
        assign(values.begin(), values.end());
        return *this;
    }
    ~Coords() { dropHeap(); }
    operator std::vector<double>() const { return std::vector<double>(begin(), end()); }

    template <typename It> void assign(It first, It last)
    {
        const auto n = static_cast<size_t>(std::distance(first, last));
        double* target = storageFor(n);
        if (n <= kInline)
            copyFew(first, n, target);
        else
            std::copy(first, last, target);
        m_size = uint32_t(n);
    }
    // At most kInline values into a store never given room or heap (a colour just made without room).
    void assignFew(const double* values, size_t n)
    {
        switch (n) {
        case 4:
            m_inline[3] = values[3];
            [[fallthrough]];
        case 3:
            m_inline[2] = values[2];
            [[fallthrough]];
        case 2:
            m_inline[1] = values[1];
            [[fallthrough]];
        case 1:
            m_inline[0] = values[0];
            break;
        default:
            break;
        }
        m_size = uint32_t(n);
    }
    // Three values into a store never given room or heap.
    void assignThree(double a, double b, double c)
    {
        m_inline[0] = a;
        m_inline[1] = b;
        m_inline[2] = c;
        m_size = 3;
    }
    void assign(size_t n, double value)
    {
        std::fill_n(storageFor(n), n, value);
        m_size = uint32_t(n);
    }
    void resize(size_t n)
    {
        if (n > m_size) {
            const std::vector<double> kept(begin(), end());
            assign(n, 0.0);
            std::copy(kept.begin(), kept.end(), data());
        }
        m_size = uint32_t(n);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // True while the values are in a heap block of this store's own.
    bool onHeap() const { return (m_limit & kHeap) != 0; }
    // n values into the owner's room, which holds at least n (more than kInline).
    void fillRoom(const double* values, size_t n)
    {
        std::copy(values, values + n, m_outside);
        m_size = uint32_t(n);
    }
    double* data() { return outside() ? m_outside : m_inline; }
    const double* data() const { return outside() ? m_outside : m_inline; }
    double* begin() { return data(); }
    double* end() { return data() + m_size; }
    const double* begin() const { return data(); }
    const double* end() const { return data() + m_size; }
    double& operator[](size_t i) { return data()[i]; }
    const double& operator[](size_t i) const { return data()[i]; }
    double& front() { return data()[0]; }
    double& back() { return data()[m_size - 1]; }
    const double& front() const { return data()[0]; }
    const double& back() const { return data()[m_size - 1]; }
    bool operator==(const Coords& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
    bool operator!=(const Coords& other) const { return !(*this == other); }

    // A Lab or CMYK value: element by element, cheaper than a call to memmove.
    template <typename It> static void copyFew(It from, size_t n, double* to)
    {
        switch (n) {
        case 4:
            to[3] = from[3];
            [[fallthrough]];
        case 3:
            to[2] = from[2];
            [[fallthrough]];
        case 2:
            to[1] = from[1];
            [[fallthrough]];
        case 1:
            to[0] = from[0];
            break;
        default:
            std::copy(from, from + std::ptrdiff_t(n), to);
        }
    }

private:
    // Set in m_limit while the values are in a heap block of this store's own.
    static constexpr uint32_t kHeap = 0x80000000u;
    static uint32_t count31(size_t n)
    {
        if (n >= kHeap)
            throw std::bad_alloc();
        return uint32_t(n);
    }
    // In the owner's room or on the heap: either holds more than kInline.
    bool outside() const { return m_limit > kInline; }
    void dropHeap() noexcept
    {
        if (onHeap()) {
            delete[] m_outside;
            m_limit = kInline;
        }
    }
    // Room for n values; the old values are not kept. Values once on the heap stay there.
    double* storageFor(size_t n)
    {
        if (n <= (m_limit & ~kHeap))
            return data();
        auto* heap = new double[count31(n)];
        dropHeap();
        m_outside = heap;
        m_limit = uint32_t(n) | kHeap;
        return heap;
    }

    uint32_t m_size = 0;
    // Values the place holds (in place, the owner's room or the heap block), kHeap for the block.
    uint32_t m_limit = kInline;
    // In place, or where they are instead: the owner's room or the heap block.
    union {
        double m_inline[kInline];
        double* m_outside;
    };
};

// Coordinates a colour is allocated with room for, right after the object.
struct Room {
    size_t count;
};

// Samples read in place from a colour or a spectrum, for the integrations.
struct SampleView {
    double first = 380.0;
    double step = 10.0;
    const double* values = nullptr;
    size_t count = 0;
};

// The samples at nm: zero outside their range, linear in between.
double sampleAt(const SampleView& samples, double nm);

// A spectrum sampled at equal steps; zero outside its range, linear in between.
struct Spectrum {
    double first = 380.0;
    double step = 10.0;
    std::vector<double> values;

    double last() const { return values.empty() ? first : first + step * double(values.size() - 1); }
    double at(double nm) const;
    bool empty() const { return values.empty(); }
    SampleView view() const { return { first, step, values.data(), values.size() }; }
};

} // namespace kaleon

struct _ZVUniString : kaleon::Counted {
    std::string utf8;
    explicit _ZVUniString(std::string text);
    // Decoded on first use: a document's text is four times its size as wide characters, and most
    // strings are never asked for that form.
    const std::wstring& wide() const;

private:
    mutable std::once_flag m_wideOnce;
    mutable std::wstring m_wide;
};

struct _ZVNameValueMap : kaleon::Counted {
    using Entry = std::pair<std::unique_ptr<_ZVUniString>, std::unique_ptr<_ZVUniString>>;

    std::atomic<int> refs { 1 };
    // Insertion order is kept; values are handed out borrowed. Writers may append here directly
    // (never erase or rename): find() indexes what was appended since it last looked.
    std::vector<Entry> entries;

    // The first entry of name, null without one. A long map is looked up through an index, so a
    // profile's 100,000 entries cost no walk per name; readers on several threads may share it.
    Entry* find(std::string_view name);
    // Gives name the value: the first entry of that name keeps its place, else one goes last.
    void set(std::string_view name, std::string value);

private:
    std::mutex m_indexLock;
    // Name to position of its first entry, over entries[0, m_indexed); the keys are the entries'
    // own names, which live as long as the map and never change.
    std::unique_ptr<std::unordered_map<std::string_view, size_t>> m_index;
    size_t m_indexed = 0;
};

namespace kaleon {
// A colour's named maps, retained, in the order they were added. Most colours have none, so an
// empty list costs one pointer.
class UserMaps {
public:
    using Entry = std::pair<std::string, ZVNameValueMapRef>;

    UserMaps() = default;
    UserMaps(const UserMaps& other)
        : m_list(other.empty() ? nullptr : new std::vector<Entry>(*other.m_list))
    {
    }
    UserMaps& operator=(const UserMaps& other)
    {
        if (this != &other) {
            UserMaps copy(other);
            std::swap(m_list, copy.m_list);
        }
        return *this;
    }
    ~UserMaps()
    {
        if (m_list)
            destroy();
    }

    bool empty() const { return !m_list || m_list->empty(); }
    // No list was ever made: nothing to release.
    bool none() const { return !m_list; }
    size_t size() const { return m_list ? m_list->size() : 0; }
    Entry* begin() { return m_list ? m_list->data() : nullptr; }
    Entry* end() { return m_list ? m_list->data() + m_list->size() : nullptr; }
    const Entry* begin() const { return m_list ? m_list->data() : nullptr; }
    const Entry* end() const { return m_list ? m_list->data() + m_list->size() : nullptr; }
    Entry& operator[](size_t i) { return (*m_list)[i]; }
    const Entry& operator[](size_t i) const { return (*m_list)[i]; }
    Entry& back() { return m_list->back(); }
    const Entry& back() const { return m_list->back(); }
    void push_back(const Entry& entry) { emplace_back(entry); }
    template <typename... Args> Entry& emplace_back(Args&&... args)
    {
        if (!m_list)
            m_list = new std::vector<Entry>();
        return m_list->emplace_back(std::forward<Args>(args)...);
    }

private:
    void destroy() noexcept; // out of line: most colours have no list
    std::vector<Entry>* m_list = nullptr; // owned
};
} // namespace kaleon

namespace kaleon {
// What few colours have, out of the colour so that a Lab value takes one cache line: a spectral
// range of their own, a white point, named maps.
struct ColorExtras {
    double first = 380.0; // read while the colour's range is kRangeOwn
    double last = 730.0;
    double interval = 10.0;
    double white[3] = { 0, 0, 0 };
    UserMaps userMaps; // retained
};
// A colour's spectral range: one of the instruments' two layouts, or its own in its extras.
enum : uint8_t { kRange380 = 0, kRange400 = 1, kRangeOwn = 2 };
} // namespace kaleon

// With its header, a colour of a few coordinates fills one cache line.
struct _ZVColor : kaleon::Counted {
    ZVColorSpace space = kZVColorSpaceUnset;
    bool hasWhite = false;
    bool emissive = false;
    uint8_t range = kaleon::kRange380; // 380..730 nm every 10 nm unless set
    kaleon::Coords coords;
    kaleon::ColorExtras* extras = nullptr; // owned; null for most colours

    _ZVColor() = default;
    _ZVColor(const _ZVColor& other);
    // Made with new (room) _ZVColor(room): the coordinates share the colour's allocation.
    explicit _ZVColor(kaleon::Room room);
    _ZVColor(const _ZVColor& other, kaleon::Room room);
    _ZVColor& operator=(const _ZVColor&) = delete;
    ~_ZVColor()
    {
        if (extras)
            releaseExtras();
    }
    void releaseExtras() noexcept; // out of line: most colours have none

    // The spectral range, nm.
    double first() const
    {
        return range == kaleon::kRange380 ? 380.0 : range == kaleon::kRange400 ? 400.0 : extras->first;
    }
    double last() const
    {
        return range == kaleon::kRange380 ? 730.0 : range == kaleon::kRange400 ? 700.0 : extras->last;
    }
    double interval() const { return range == kaleon::kRangeOwn ? extras->interval : 10.0; }
    void setRange(double first, double last, double interval);
    // The white point; zero until set.
    const double* white() const;
    void setWhite(const double xyz[3]);
    // The named maps; the const form reads an empty list for a colour without.
    kaleon::UserMaps& userMaps();
    const kaleon::UserMaps& userMaps() const;

    // A colour's memory is its own, or cut from the batch of an array result (ColorBatch).
    static void* operator new(size_t size);
    static void* operator new(size_t size, kaleon::Room room);
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, kaleon::Room) noexcept;

    kaleon::Spectrum spectrum() const;
    kaleon::SampleView samples() const { return { first(), interval(), coords.data(), coords.size() }; }

private:
    kaleon::ColorExtras& ownExtras();
};
static_assert(sizeof(_ZVColor) <= 56, "a colour and its header fit one cache line");

namespace kaleon {

// While one lives on a thread, the colours of a few coordinates made there are cut from blocks
// of up to kColors colours, each block given back when the last of its colours is released:
// an array call then allocates once per block instead of once per colour.
struct ColorBatch {
    static constexpr size_t kColors = 256;
    // About count colours will be made.
    explicit ColorBatch(size_t count);
    ColorBatch(const ColorBatch&) = delete;
    ColorBatch& operator=(const ColorBatch&) = delete;
    ~ColorBatch();

    size_t left; // colours still expected, at least 1
    ColorBatch* outer;
};

// A new colour owned by the caller.
ZVColorRef makeColor(ZVColorSpace space, const Coords& coords);
ZVColorRef makeColor(ZVColorSpace space, const double* coords, size_t count);
// Three values of a space that is not spectral (Lab, XYZ, RGB...).
ZVColorRef makeColor3(ZVColorSpace space, double a, double b, double c);
ZVColorRef makeSpectral(const Spectrum& spectrum);
// The colour's samples as 0..1 reflectance or raw emissive values; largest above 2 means percent.
Spectrum spectrumOf(const _ZVColor& color);
ZVUniStringRef makeString(const std::string& utf8);
// UCS-4 text as UTF-8; empty for null.
std::string utf8FromWide(const wchar_t* text);
// Coordinates of a space, or -1 for one without.
long coordinateCount(ZVColorSpace space);

} // namespace kaleon

#endif
