// What the engine's source files share: handle objects, status helpers, failure injection.
#ifndef KALEON_INTERNAL_H
#define KALEON_INTERNAL_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kaleon/Kaleon.h"

namespace kaleon {

std::atomic<long>& liveHandles();

// Base of every handle object, so tests can see that nothing leaks.
struct Counted {
    Counted() { ++liveHandles(); }
    Counted(const Counted&) { ++liveHandles(); }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --liveHandles(); }
};

inline void setStatus(KLStatus* status, KLStatus value)
{
    if (status)
        *status = value;
}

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
    if (::kaleon::injectedFailure(__func__, status))                                                                   \
        return fallback;

// A colour's coordinates. Up to kInline are held in the colour itself, so that a colour of a
// measured spectrum or a Lab value costs one allocation, not two; longer spectra go to the heap.
class Coords {
public:
    static constexpr size_t kInline = 36;

    Coords() = default;
    Coords(std::initializer_list<double> values) { assign(values.begin(), values.end()); }
    // Implicit: the engine's builders hand over vectors.
    Coords(const std::vector<double>& values) { assign(values.begin(), values.end()); }
    Coords(const double* first, const double* last) { assign(first, last); }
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
    operator std::vector<double>() const { return std::vector<double>(begin(), end()); }

    template <typename It> void assign(It first, It last)
    {
        const auto n = static_cast<size_t>(std::distance(first, last));
        double* target = storageFor(n);
        std::copy(first, last, target);
        m_size = n;
    }
    void assign(size_t n, double value)
    {
        std::fill_n(storageFor(n), n, value);
        m_size = n;
    }
    void resize(size_t n)
    {
        if (n > m_size) {
            Coords grown;
            grown.assign(n, 0.0);
            std::copy(begin(), end(), grown.data());
            *this = grown;
        }
        m_size = n;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    double* data() { return m_heap ? m_heap.get() : m_inline; }
    const double* data() const { return m_heap ? m_heap.get() : m_inline; }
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

private:
    // Room for n values; the old values are not kept.
    double* storageFor(size_t n)
    {
        if (n <= kInline) {
            m_heap.reset();
            m_capacity = 0;
            return m_inline;
        }
        if (n > m_capacity) {
            m_heap.reset(new double[n]);
            m_capacity = n;
        }
        return m_heap.get();
    }

    size_t m_size = 0;
    size_t m_capacity = 0; // of m_heap
    std::unique_ptr<double[]> m_heap;
    double m_inline[kInline];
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
    std::wstring wide;
    explicit _ZVUniString(std::string text);
};

struct _ZVNameValueMap : kaleon::Counted {
    std::atomic<int> refs { 1 };
    // Insertion order is kept; values are handed out borrowed.
    std::vector<std::pair<std::unique_ptr<_ZVUniString>, std::unique_ptr<_ZVUniString>>> entries;
};

struct _ZVColor : kaleon::Counted {
    ZVColorSpace space = kZVColorSpaceUnset;
    kaleon::Coords coords;
    double first = 380.0; // spectral range, nm
    double last = 730.0;
    double interval = 10.0;
    bool hasWhite = false;
    double white[3] = { 0, 0, 0 };
    bool emissive = false;
    std::vector<std::pair<std::string, ZVNameValueMapRef>> userMaps; // retained

    _ZVColor() = default;
    _ZVColor(const _ZVColor& other);
    _ZVColor& operator=(const _ZVColor&) = delete;
    ~_ZVColor();

    kaleon::Spectrum spectrum() const;
    kaleon::SampleView samples() const { return { first, interval, coords.data(), coords.size() }; }
};

namespace kaleon {

// A new colour owned by the caller.
ZVColorRef makeColor(ZVColorSpace space, const Coords& coords);
ZVColorRef makeColor(ZVColorSpace space, const double* coords, size_t count);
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
