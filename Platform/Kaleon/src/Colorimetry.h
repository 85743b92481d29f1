// Colour science shared by the illuminant, conversion and measure calls.
#ifndef KALEON_COLORIMETRY_H
#define KALEON_COLORIMETRY_H

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Internal.h"
#include "SpectralData.h"

namespace kaleon {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Vec3 mul(const Mat3& m, const Vec3& v);
Mat3 mul(const Mat3& a, const Mat3& b);
// False for a singular matrix.
bool invert(const Mat3& m, Mat3& out);

// The ICC D50 white, Y = 100.
Vec3 iccD50();

// Relative spectral power, 100 at 560 nm. Empty for an unknown type.
Spectrum standardIlluminant(ZVIlluminantType type);
// CIE daylight at a correlated colour temperature, 4000..25000 K; empty outside.
Spectrum daylightIlluminant(double kelvin);
Spectrum planckIlluminant(double kelvin);
// "D50", "D65", "Tungsten", "A", "E", "F1".."F12" and the other standard names; 0 when unknown.
ZVIlluminantType illuminantTypeFromName(const std::string& name);
// The same for a C string; 0 for null.
ZVIlluminantType illuminantTypeFromName(const char* name);
Spectrum normalisedAt560(Spectrum s);

// The observer's colour-matching functions; null for an unknown observer.
const data::Table3* observerTable(ZVObserverType observer);

// Tristimulus weights for samples at first + i * step under an illuminant and observer,
// cached per (illuminant, observer, sample range).
struct Weights {
    std::vector<double> x, y, z;
    double sumY = 0; // of illuminant x y-bar, before any scaling
    Vec3 white { 0, 0, 0 }; // of the perfect reflector at these samples, Y = 100
    // Made once for the conversions: 100 / sumY (0 without a luminance), and white / 100.
    double scale = 0;
    Vec3 whiteFraction { 0, 0, 0 };
};
// Read only once made; a holder keeps its table when the cache lets it go.
using WeightsPtr = std::shared_ptr<const Weights>;
WeightsPtr weightsFor(const std::string& illuminantKey, const Spectrum& illuminant, ZVObserverType observer,
    double first, double step, size_t count);
// A cache key naming a spectrum's shape exactly.
std::string spectrumKey(const Spectrum& s);

// An illuminant's spectrum with what the conversions take from it, each made once on first use
// and then read without a lock: its white per observer and its weight tables for the
// instruments' two layouts (36 samples from 380 nm, 31 from 400 nm, every 10 nm). Other layouts
// go through the weight cache. Shared read-only by illuminants, definitions and threads.
class IlluminantModel {
public:
    IlluminantModel(Spectrum spd, std::string key);
    IlluminantModel(const IlluminantModel&) = delete;
    IlluminantModel& operator=(const IlluminantModel&) = delete;

    const Spectrum& spd() const { return m_spd; }
    const std::string& key() const { return m_key; }
    // illuminantWhite of the spectrum; zero for an unknown observer.
    const Vec3& white(ZVObserverType observer) const;
    // The table for these samples; hold keeps a table of another layout alive while it is used.
    const Weights& weights(ZVObserverType observer, const SampleView& samples, WeightsPtr& hold) const;
    // The table of an instrument's layout once weights has made it, else null: read in place.
    const Weights* madeWeights(ZVObserverType observer, const SampleView& samples) const
    {
        if (samples.step != 10.0 || (observer != kZVObserver2Degree && observer != kZVObserver10Degree))
            return nullptr;
        const int o = observer == kZVObserver2Degree ? 0 : 1;
        if (samples.first == 380.0 && samples.count == 36)
            return m_layoutReady[o][0].load(std::memory_order_acquire);
        if (samples.first == 400.0 && samples.count == 31)
            return m_layoutReady[o][1].load(std::memory_order_acquire);
        return nullptr;
    }

private:
    Spectrum m_spd;
    std::string m_key;
    mutable std::once_flag m_whiteMade[2];
    mutable Vec3 m_white[2] {};
    mutable std::once_flag m_layoutMade[2][2];
    mutable WeightsPtr m_layout[2][2];
    mutable std::atomic<const Weights*> m_layoutReady[2][2] {};
};
using IlluminantModelPtr = std::shared_ptr<const IlluminantModel>;
// One model per standard type for the life of the process; null for an unknown type.
const IlluminantModelPtr& standardIlluminantModel(ZVIlluminantType type);
// A flat spectrum: the weights of the observer alone, as emissive integration takes them.
const IlluminantModel& flatModel();

// Reflectance under an illuminant: the perfect white has Y = 100.
Vec3 reflectiveXYZ(const SampleView& reflectance, const Weights& w);
// Two reflectances of one layout at once, each summed in the order reflectiveXYZ sums it, so both
// get its bits; the two chains of additions overlap.
void reflectiveXYZPair(const SampleView& a, const SampleView& b, const Weights& w, Vec3& xyzA, Vec3& xyzB);
Vec3 reflectiveXYZ(
    const Spectrum& reflectance, const std::string& illuminantKey, const Spectrum& illuminant, ZVObserverType observer);
// Maximum luminous efficacy, lm/W.
constexpr double kLuminousEfficacy = 683.002;

// The white that reflectiveXYZ gives a perfect reflector at these samples: Lab of sampled
// reflectances is taken relative to it, so a flat spectrum is exactly neutral.
Vec3 sampledWhite(
    const Spectrum& reflectance, const std::string& illuminantKey, const Spectrum& illuminant, ZVObserverType observer);
// Absolute tristimulus of a radiance: Km sum L x-bar dl.
Vec3 emissiveXYZ(const SampleView& radiance, ZVObserverType observer);
Vec3 emissiveXYZ(const Spectrum& radiance, ZVObserverType observer);
// The white of an illuminant, Y = 100, integrated over the observer's range at 5 nm.
Vec3 illuminantWhite(const Spectrum& illuminant, ZVObserverType observer);

// Full von Kries adaptation from one white to another with a method 2..5; false for others.
bool adaptationMatrix(int method, const Vec3& sourceWhite, const Vec3& destinationWhite, Mat3& out);

Vec3 xyzToLab(const Vec3& xyz, const Vec3& white);
// The same with the white already divided by 100, as Weights keeps it.
Vec3 xyzToLabFraction(const Vec3& xyz, const Vec3& whiteFraction);
// Lab of a reflectance relative to the table's white: xyzToLabFraction of reflectiveXYZ.
Vec3 reflectanceLab(const SampleView& reflectance, const Weights& w);
Vec3 labToXyz(const Vec3& lab, const Vec3& white);
Vec3 labToLch(const Vec3& lab);
Vec3 lchToLab(const Vec3& lch);

// D50-relative XYZ (Y = 100) to sRGB 0..255, clipped.
Vec3 xyzD50ToSrgb(const Vec3& xyz);

// ISO 5-3 densities B, G, R of a reflectance; false when the response has no table.
bool densities(const SampleView& reflectance, data::Density kind, Vec3& out);
bool densities(const Spectrum& reflectance, data::Density kind, Vec3& out);
bool densityKindOf(ZVColorSpace space, data::Density& kind);

} // namespace kaleon

struct _ZVIlluminant : kaleon::Counted {
    ZVIlluminantType type = 0; // 0 for a custom spectrum, kZVIlluminantDaylight for daylight
    double kelvin = 0;
    kaleon::IlluminantModelPtr model; // never null; shared with copies and definitions
    bool hasName = false;
    std::string name;
};

struct _ZVColorSpaceDefinition : kaleon::Counted {
    ZVColorSpace space = kZVColorSpaceLab;
    kaleon::IlluminantModelPtr illuminant; // D50 unless set; never null
    ZVObserverType observer = kZVObserver2Degree;

    const kaleon::Vec3& white() const { return illuminant->white(observer); }
};

#endif
