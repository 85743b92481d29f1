/*
 * Converts between sampled spectra and colour values in both directions. Forward, a spectrum is
 * summed against observer weights, cached by tables() for emission and for reflectance under D50,
 * and Lab values and colour differences come from Little CMS. Backward, fitReflectance and
 * fitEmission describe their problem in a Fit, let run() shape a smooth spectrum, and then judge
 * the result through the forward functions. locusSpectrum instead looks for a daylight or
 * Planckian spectrum that matches a chromaticity. Reflectance colours are on a scale where the
 * white has Y = 100, while emission colours are absolute.
 */
#include "Instruments/SpectralModel.h"

#include "SpectralData.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace Instruments {

namespace {

struct Tables {
    // Tristimulus weights of D50 x observer per sample, the perfect reflector's Y = 100.
    std::array<Vec3, kSpectralSamples> reflective {};
    // Observer at the samples times 683 lm/W times the sample step.
    std::array<Vec3, kSpectralSamples> emissive {};
    // The sum of the reflective weights, hence the XYZ of a reflectance of 1 at every sample.
    Vec3 white {};
};

// CIE daylight at 5003 K from the basis functions, as the D50 the engine uses.
double d50At(const kaleon::data::Table3& basis, int nm)
{
    const double t = 5003.0, t2 = t * t, t3 = t2 * t;
    const double xD = -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063;
    const double yD = -3.000 * xD * xD + 2.870 * xD - 0.275;
    const double m = 0.0241 + 0.2562 * xD - 0.7341 * yD;
    const double m1 = (-1.3515 - 1.7703 * xD + 5.9114 * yD) / m;
    const double m2 = (0.0300 - 31.4424 * xD + 30.0717 * yD) / m;
    // Integer division picks the row, so nm must lie inside the table; a wavelength between two
    // rows would get the lower one.
    const double* row = basis.rows[(nm - basis.first) / basis.step];
    return row[0] + m1 * row[1] + m2 * row[2];
}

const Tables& tables()
{
    // Built on the first call and kept for the life of the program, which lets callers hold
    // references into it.
    static const Tables made = [] {
        Tables t;
        const kaleon::data::Table3& observer = kaleon::data::cie1931Observer();
        const kaleon::data::Table3& basis = kaleon::data::daylightBasis();
        double sumY = 0;
        for (int i = 0; i < kSpectralSamples; ++i) {
            const int nm = static_cast<int>(kSpectralFirst + i * kSpectralStep);
            const double* cmf = observer.rows[(nm - observer.first) / observer.step];
            const double s = d50At(basis, nm);
            for (int c = 0; c < 3; ++c) {
                t.reflective[i][c] = s * cmf[c];
                t.emissive[i][c] = 683.002 * kSpectralStep * cmf[c];
            }
            sumY += s * cmf[1];
        }
        // The weights can be normalised only after the loop, once the Y sum of the illuminant is
        // complete. The emissive weights are left out because they carry absolute units.
        for (auto& w : t.reflective)
            for (double& v : w)
                v *= 100.0 / sumY;
        for (const auto& w : t.reflective)
            for (int c = 0; c < 3; ++c)
                t.white[c] += w[c];
        return t;
    }();
    return made;
}

Vec3 weigh(const std::array<Vec3, kSpectralSamples>& weights, const Spectrum36& s)
{
    Vec3 out { 0, 0, 0 };
    for (int i = 0; i < kSpectralSamples; ++i)
        for (int c = 0; c < 3; ++c)
            out[c] += weights[i][c] * s[i];
    return out;
}

// Smooth shapes the fitted spectra are made of: a constant and broad bumps across the range.
constexpr int kBasisCount = 10;
const std::array<std::array<double, kSpectralSamples>, kBasisCount>& basis()
{
    static const auto made = [] {
        std::array<std::array<double, kSpectralSamples>, kBasisCount> b {};
        for (int i = 0; i < kSpectralSamples; ++i) {
            const double nm = kSpectralFirst + i * kSpectralStep;
            b[0][i] = 1;
            for (int k = 1; k < kBasisCount; ++k) {
                // The centres run from 380 to 700 nm in steps of 40. The spacing equals the width
                // of the bumps, so neighbours overlap and their sums stay smooth.
                const double centre = 380 + (k - 1) * 40.0;
                b[k][i] = std::exp(-0.5 * std::pow((nm - centre) / 40.0, 2));
            }
        }
        return b;
    }();
    return made;
}

// Cramer's rule: each unknown is the determinant with its column replaced by b, divided by the
// full determinant. A near-zero determinant returns false and leaves x untouched.
bool solve3(const std::array<Vec3, 3>& a, const Vec3& b, Vec3& x)
{
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
        - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (std::fabs(det) < 1e-300)
        return false;
    for (int col = 0; col < 3; ++col) {
        std::array<Vec3, 3> m = a;
        for (int r = 0; r < 3; ++r)
            m[r][col] = b[r];
        x[col] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                     + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
            / det;
    }
    return true;
}

// Damped minimum-norm Gauss-Newton on the basis coefficients: spectrum = link(start + B c), its
// tristimulus values (weights) brought to target. error() measures how far a spectrum still is.
struct Fit {
    // Held by reference, so the weights must outlive the fit; the arrays in tables() do.
    const std::array<Vec3, kSpectralSamples>& weights;
    Vec3 target;
    double scale; // residuals are divided by it
    // slope must be the derivative of link, since run() builds its Jacobian from it.
    std::function<double(double)> link, slope;
    // Decides when to stop, in a unit of its own such as a colour difference; the steps themselves
    // follow the scaled XYZ residual.
    std::function<double(const Spectrum36&)> error;
};

// Starts from the flat spectrum link(start), with all coefficients zero. It ends when the error is
// within tolerance, after 200 iterations, or when no step helps, and returns the best spectrum
// found even if that one misses the tolerance.
Spectrum36 run(const Fit& fit, double start, double tolerance, bool& converged)
{
    const auto& b = basis();
    std::array<double, kBasisCount> c {};
    std::array<double, kSpectralSamples> s;
    auto spectrumOf = [&](const std::array<double, kBasisCount>& coef) {
        Spectrum36 out;
        for (int i = 0; i < kSpectralSamples; ++i) {
            double v = start;
            for (int k = 0; k < kBasisCount; ++k)
                v += coef[k] * b[k][i];
            // Keeps the value before the link for the slope. Each trial overwrites s, so it must
            // match the accepted coefficients whenever the Jacobian is built.
            s[i] = v;
            out[i] = fit.link(v);
        }
        return out;
    };
    auto residual = [&](const Spectrum36& spectrum) {
        const Vec3 xyz = weigh(fit.weights, spectrum);
        return Vec3 { (xyz[0] - fit.target[0]) / fit.scale, (xyz[1] - fit.target[1]) / fit.scale,
            (xyz[2] - fit.target[2]) / fit.scale };
    };
    auto norm = [](const Vec3& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };

    Spectrum36 spectrum = spectrumOf(c);
    Vec3 f = residual(spectrum);
    for (int iteration = 0; iteration < 200 && fit.error(spectrum) > tolerance; ++iteration) {
        // J = W^T diag(link'(s)) B, 3 x K.
        std::array<std::array<double, kBasisCount>, 3> j {};
        for (int i = 0; i < kSpectralSamples; ++i) {
            const double d = fit.slope(s[i]);
            for (int row = 0; row < 3; ++row) {
                const double w = fit.weights[i][row] * d / fit.scale;
                for (int k = 0; k < kBasisCount; ++k)
                    j[row][k] += w * b[k][i];
            }
        }
        std::array<Vec3, 3> jjt {};
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q) {
                for (int k = 0; k < kBasisCount; ++k)
                    jjt[r][q] += j[r][k] * j[q][k];
                // Keeps the matrix solvable when the slopes vanish: with j all zero the
                // determinant is still 1e-30, well above the limit in solve3.
                if (r == q)
                    jjt[r][q] += 1e-10;
            }
        Vec3 y;
        if (!solve3(jjt, f, y))
            break;
        std::array<double, kBasisCount> step {};
        // Three equations leave ten coefficients underdetermined. Going through the transpose of j
        // picks the smallest change that gives the wanted correction, which avoids needless
        // ripples in the spectrum.
        for (int k = 0; k < kBasisCount; ++k)
            step[k] = -(j[0][k] * y[0] + j[1][k] * y[1] + j[2][k] * y[2]);
        // Halve the step until the residual shrinks.
        bool improved = false;
        // Tries t = 1 down to 1/8192. Each coefficient's step is limited to 20 first, so a nearly
        // singular system can't throw the spectrum far away.
        for (double t = 1; t > 1e-4; t *= 0.5) {
            std::array<double, kBasisCount> next = c;
            for (int k = 0; k < kBasisCount; ++k)
                next[k] += t * std::clamp(step[k], -20.0, 20.0);
            const Spectrum36 candidate = spectrumOf(next);
            const Vec3 g = residual(candidate);
            // The strict comparison also turns down a candidate whose residual is not a number.
            if (norm(g) < norm(f)) {
                c = next;
                spectrum = candidate;
                f = g;
                improved = true;
                break;
            }
        }
        if (!improved)
            break;
        spectrumOf(c); // s back to the accepted coefficients
    }
    converged = fit.error(spectrum) <= tolerance;
    return spectrum;
}

} // namespace

Vec3 reflectanceXYZ(const Spectrum36& reflectance)
{
    return weigh(tables().reflective, reflectance);
}

const Vec3& reflectanceWhite()
{
    return tables().white;
}

Vec3 reflectanceLab(const Spectrum36& reflectance)
{
    // Uses the white summed from the same weights, so a perfect reflector comes out neutral at L =
    // 100.
    return xyzToLab(reflectanceXYZ(reflectance), reflectanceWhite());
}

namespace {

// CIE daylight at a correlated colour temperature from the basis functions.
double daylightAt(const kaleon::data::Table3& basis, int nm, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    // The daylight formula changes at 7000 K. The temperature isn't checked here, so callers must
    // stay within the 4000 to 25000 K of the locus.
    const double xD = t <= 7000 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063
                                : -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
    const double yD = -3.000 * xD * xD + 2.870 * xD - 0.275;
    const double m = 0.0241 + 0.2562 * xD - 0.7341 * yD;
    const double m1 = (-1.3515 - 1.7703 * xD + 5.9114 * yD) / m;
    const double m2 = (0.0300 - 31.4424 * xD + 30.0717 * yD) / m;
    const double* row = basis.rows[(nm - basis.first) / basis.step];
    return row[0] + m1 * row[1] + m2 * row[2];
}

// CIE illuminant A: Planck's law at 2848 K with c2 = 1.435e7 nm K, 100 at 560 nm.
double illuminantAAt(int nm)
{
    // Only the quotient c2 / t enters the formula, so the two constants belong together; changing
    // one alone would shift the spectrum.
    const double c2 = 1.435e7, t = 2848;
    return 100.0 * std::pow(560.0 / nm, 5) * (std::exp(c2 / (t * 560.0)) - 1) / (std::exp(c2 / (t * nm)) - 1);
}

} // namespace

// Sums illuminant and observer afresh on each call instead of using tables(). The white is
// gathered in the same loop, so sample and white share one scale. D50 with the 2 degree observer
// agrees with the one-argument overload apart from rounding.
Vec3 reflectanceLab(const Spectrum36& reflectance, ReflectanceIlluminant illuminant, ReflectanceObserver observer)
{
    const kaleon::data::Table3& cmfs = observer == ReflectanceObserver::TenDegree ? kaleon::data::cie1964Observer()
                                                                                  : kaleon::data::cie1931Observer();
    const kaleon::data::Table3& basis = kaleon::data::daylightBasis();
    Vec3 xyz { 0, 0, 0 };
    Vec3 white { 0, 0, 0 };
    for (int i = 0; i < kSpectralSamples; ++i) {
        const int nm = static_cast<int>(kSpectralFirst + i * kSpectralStep);
        const double* cmf = cmfs.rows[(nm - cmfs.first) / cmfs.step];
        double s = 0;
        switch (illuminant) {
        case ReflectanceIlluminant::D50:
            s = daylightAt(basis, nm, 5003.0);
            break;
        case ReflectanceIlluminant::D65:
            s = daylightAt(basis, nm, 6504.0);
            break;
        case ReflectanceIlluminant::A:
            s = illuminantAAt(nm);
            break;
        }
        for (int c = 0; c < 3; ++c) {
            xyz[c] += s * cmf[c] * reflectance[i];
            white[c] += s * cmf[c];
        }
    }
    const double scale = 100.0 / white[1];
    for (int c = 0; c < 3; ++c) {
        xyz[c] *= scale;
        white[c] *= scale;
    }
    return xyzToLab(xyz, white);
}

Vec3 emissionXYZ(const Spectrum36& radiance)
{
    return weigh(tables().emissive, radiance);
}

// Fits in logistic space, which holds every sample between 0 and 1 without constraints. out is
// written even when the result is false, and then holds the closest spectrum reached.
bool fitReflectance(const Vec3& lab, Spectrum36& out)
{
    const Vec3 target = labToXyz(lab, reflectanceWhite());
    // The bounds keep the logarithm for the start value finite for black and for white. A level of
    // 0.18 starts at ln(0.18 / 0.82) = -1.516, which the logistic turns back into 0.18.
    const double level = std::clamp(target[1] / 100.0, 0.002, 0.998);
    const auto logistic = [](double v) { return 1.0 / (1.0 + std::exp(-v)); };
    Fit fit { tables().reflective, target, 100.0, logistic,
        [logistic](double v) {
            const double r = logistic(v);
            return r * (1 - r);
        },
        [&lab](const Spectrum36& s) { return deltaE2000(reflectanceLab(s), lab); } };
    bool converged = false;
    out = run(fit, std::log(level / (1 - level)), 0.002, converged);
    for (double& v : out)
        v = std::clamp(v, 0.0, 1.0);
    // Checked again on the final samples with a limit looser than the 0.002 that run() aims for,
    // so a fit that stalls just short still counts.
    return deltaE2000(reflectanceLab(out), lab) <= 0.01;
}

// Works like fitReflectance but with an exponential link, which keeps the radiance positive and
// sets no upper bound of 1. out is written on failure too.
bool fitEmission(const Vec3& xyz, Spectrum36& out)
{
    // The Y of a spectrum of ones. Dividing the wanted luminance by it gives the flat level that
    // already has the right Y as a start.
    const double flatY = emissionXYZ([] {
        Spectrum36 one;
        one.fill(1);
        return one;
    }())[1];
    // The floor keeps the logarithm and the divisions finite for a black target.
    const double luminance = std::max(xyz[1], 1e-9);
    const auto apart = [xyz, luminance](const Spectrum36& s) {
        const Vec3 got = emissionXYZ(s);
        double worst = 0;
        // Errors are taken relative to the luminance or the component, whichever is larger, so a
        // tiny X or Z doesn't dominate. With Y = 100, a Z of 1.05 instead of 1 counts as 0.0005
        // and passes.
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::fabs(got[c] - xyz[c]) / std::max(luminance, std::fabs(xyz[c])));
        return worst;
    };
    // The cap stops the exponential from overflowing a double. It serves as link and slope because
    // it is its own derivative below the cap.
    const auto exponential = [](double v) { return std::exp(std::min(v, 700.0)); };
    Fit fit { tables().emissive, xyz, luminance, exponential, exponential, apart };
    bool converged = false;
    out = run(fit, std::log(luminance / flatY), 1e-4, converged);
    return apart(out) <= 1e-3;
}

Spectrum36 daylightSpectrum(double kelvin)
{
    const kaleon::data::Table3& basis = kaleon::data::daylightBasis();
    Spectrum36 out;
    for (int i = 0; i < kSpectralSamples; ++i)
        out[i] = daylightAt(basis, static_cast<int>(kSpectralFirst + i * kSpectralStep), kelvin);
    return out;
}

Spectrum36 planckianSpectrum(double kelvin)
{
    const double c2 = 1.4388e7;
    // The constant factor of Planck's law is left out because it cancels in the division by the
    // value at 560 nm, where the result is 100.
    const auto planck = [&](double nm) { return 1.0 / (std::pow(nm, 5) * (std::exp(c2 / (kelvin * nm)) - 1)); };
    const double at560 = planck(560);
    Spectrum36 out;
    for (int i = 0; i < kSpectralSamples; ++i)
        out[i] = 100.0 * planck(kSpectralFirst + i * kSpectralStep) / at560;
    return out;
}

namespace {

// The chromaticity of a relative spectrum through the 2 degree observer at the samples.
std::array<double, 2> chromaticityOf(const Spectrum36& spectrum)
{
    const Vec3 xyz = emissionXYZ(spectrum);
    const double sum = xyz[0] + xyz[1] + xyz[2];
    // Ratios cancel the absolute scale of emissionXYZ, so a relative spectrum is enough. A
    // spectrum without light gives 0, 0.
    return sum > 0 ? std::array<double, 2> { xyz[0] / sum, xyz[1] / sum } : std::array<double, 2> { 0, 0 };
}

// The temperature in [low, high] whose x on a locus is x (x falls as the temperature rises); false
// when x lies beyond the locus's ends.
bool temperatureOfX(double x, double low, double high, const std::function<double(double)>& xAt, double& kelvin)
{
    if (x > xAt(low) || x < xAt(high))
        return false;
    // Bisection: an x at the middle above the wanted one means the middle is too cool, so the
    // lower end moves up. Sixty halvings shrink the interval to the limits of a double.
    for (int i = 0; i < 60; ++i) {
        const double middle = 0.5 * (low + high);
        (xAt(middle) > x ? low : high) = middle;
    }
    kelvin = 0.5 * (low + high);
    return true;
}

} // namespace

// x alone fixes the temperature on each locus, and y then decides whether the point is close
// enough. Daylight has precedence over the Planckian locus. When neither fits, relative is left
// untouched.
bool locusSpectrum(double x, double y, Spectrum36& relative)
{
    constexpr double kTolerance = 0.002;
    double kelvin = 0;
    // The daylight locus of the basis functions, as the CIE defines it.
    const auto daylightX = [](double t) {
        const double t2 = t * t, t3 = t2 * t;
        return t <= 7000 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063
                         : -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
    };
    // This locus spans x from about 0.382 at 4000 K down to 0.250 at 25000 K. A warm white with x
    // = 0.4476 lies beyond it and goes on to the Planckian search.
    if (temperatureOfX(x, 4000, 25000, daylightX, kelvin)) {
        const double xD = daylightX(kelvin);
        if (std::fabs(-3.000 * xD * xD + 2.870 * xD - 0.275 - y) <= kTolerance) {
            relative = daylightSpectrum(kelvin);
            return true;
        }
    }
    // No closed formula is used here, so each probe of the bisection builds a whole spectrum and
    // weighs it.
    const auto planckX = [](double t) { return chromaticityOf(planckianSpectrum(t))[0]; };
    if (temperatureOfX(x, 1000, 25000, planckX, kelvin)
        && std::fabs(chromaticityOf(planckianSpectrum(kelvin))[1] - y) <= kTolerance) {
        relative = planckianSpectrum(kelvin);
        return true;
    }
    return false;
}

// Lab depends on the ratio of colour to white, so both must be on the same scale, whether Y runs
// to 1 or to 100.
Vec3 xyzToLab(const Vec3& xyz, const Vec3& white)
{
    const cmsCIEXYZ w { white[0], white[1], white[2] };
    const cmsCIEXYZ v { xyz[0], xyz[1], xyz[2] };
    cmsCIELab lab;
    cmsXYZ2Lab(&w, &lab, &v);
    return { lab.L, lab.a, lab.b };
}

Vec3 labToXyz(const Vec3& lab, const Vec3& white)
{
    const cmsCIEXYZ w { white[0], white[1], white[2] };
    const cmsCIELab v { lab[0], lab[1], lab[2] };
    cmsCIEXYZ xyz;
    cmsLab2XYZ(&w, &xyz, &v);
    return { xyz.X, xyz.Y, xyz.Z };
}

Vec3 iccD50White()
{
    const cmsCIEXYZ* d50 = cmsD50_XYZ();
    // Little CMS gives this white with Y = 1; the factor brings it to the Y = 100 scale of the
    // reflectance colours. It is a fixed constant, separate from the summed reflectanceWhite().
    return { d50->X * 100, d50->Y * 100, d50->Z * 100 };
}

double deltaE2000(const Vec3& lab1, const Vec3& lab2)
{
    const cmsCIELab a { lab1[0], lab1[1], lab1[2] };
    const cmsCIELab b { lab2[0], lab2[1], lab2[2] };
    // The three ones are the neutral weights for lightness, chroma and hue.
    return cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
}

// The order of the result is y, x, then the luminance Y. A sum of zero or less has no
// chromaticity, so the D50 one is returned in that same order with zero luminance.
Vec3 xyzToYxY(const Vec3& xyz)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    if (sum <= 0)
        return { 0.3585, 0.3457, 0 };
    return { xyz[1] / sum, xyz[0] / sum, xyz[1] };
}

} // namespace Instruments
