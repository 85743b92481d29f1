// The simulators' spectra: 36 samples at 380, 390 ... 730 nm, their tristimulus values under D50 and
// the 2 degree observer, and spectra fitted to a colour.
#ifndef VELQUOR_INSTRUMENTS_SPECTRALMODEL_H
#define VELQUOR_INSTRUMENTS_SPECTRALMODEL_H

#include <array>

namespace Instruments {

constexpr int kSpectralSamples = 36;
constexpr double kSpectralFirst = 380;
constexpr double kSpectralLast = 730;
constexpr double kSpectralStep = 10;

using Vec3 = std::array<double, 3>;
using Spectrum36 = std::array<double, kSpectralSamples>;

// Reflectance to XYZ under D50, 2 degree; the perfect reflector has Y = 100.
Vec3 reflectanceXYZ(const Spectrum36& reflectance);
// The perfect reflector at these samples: the white of reflectanceLab, so a flat spectrum is neutral.
const Vec3& reflectanceWhite();
Vec3 reflectanceLab(const Spectrum36& reflectance);
// The same under another viewing: CIE illuminant A or D65 (or D50) and the 2 or 10 degree observer,
// against that viewing's perfect reflector.
enum class ReflectanceIlluminant { D50, D65, A };
enum class ReflectanceObserver { TwoDegree, TenDegree };
Vec3 reflectanceLab(const Spectrum36& reflectance, ReflectanceIlluminant illuminant, ReflectanceObserver observer);
// Spectral radiance (W / sr m2 nm) to absolute XYZ, Y in cd/m2.
Vec3 emissionXYZ(const Spectrum36& radiance);

// A smooth reflectance in 0..1 whose Lab (D50, white as reflectanceWhite) is lab; false when the
// closest smooth spectrum is still more than 0.01 apart (out keeps it).
bool fitReflectance(const Vec3& lab, Spectrum36& out);
// A smooth non-negative radiance whose XYZ is xyz (cd/m2); false when it stays more than 0.1 %
// apart.
bool fitEmission(const Vec3& xyz, Spectrum36& out);

// CIE daylight of a correlated colour temperature (4000..25000 K) from the basis functions, 100 at
// 560 nm.
Spectrum36 daylightSpectrum(double kelvin);
// A blackbody by Planck's law (c2 = 1.4388e7 nm K), 100 at 560 nm.
Spectrum36 planckianSpectrum(double kelvin);
// The relative spectrum a light of chromaticity (x, y) has when that lies on the CIE daylight
// locus (4000..25000 K), else on the Planckian locus (1000..25000 K), within 0.002 in y; false off
// both, where the chromaticity alone says nothing of the spectrum.
bool locusSpectrum(double x, double y, Spectrum36& relative);

Vec3 xyzToLab(const Vec3& xyz, const Vec3& white);
Vec3 labToXyz(const Vec3& lab, const Vec3& white);
// The ICC D50 white, Y = 100.
Vec3 iccD50White();
double deltaE2000(const Vec3& lab1, const Vec3& lab2);
// The "yxY" order the measurements carry: y, x, Y. A black gives the D50 chromaticity.
Vec3 xyzToYxY(const Vec3& xyz);

} // namespace Instruments

#endif
