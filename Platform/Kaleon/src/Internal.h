// What the engine's source files share: handle objects, status helpers, failure injection.
#ifndef KALEON_INTERNAL_H
#define KALEON_INTERNAL_H

#include <atomic>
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

// A spectrum sampled at equal steps; zero outside its range, linear in between.
struct Spectrum {
    double first = 380.0;
    double step = 10.0;
    std::vector<double> values;

    double last() const { return values.empty() ? first : first + step * double(values.size() - 1); }
    double at(double nm) const;
    bool empty() const { return values.empty(); }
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
    std::vector<double> coords;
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
};

namespace kaleon {

// A new colour owned by the caller.
ZVColorRef makeColor(ZVColorSpace space, std::vector<double> coords);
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
