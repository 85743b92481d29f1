// Colorimetry: illuminant spectra, tristimulus integration, adaptation, Lab and sRGB.
#include "Colorimetry.h"

#include <lcms2.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace kaleon {

// Treats v as a column vector, so in a product of matrices the rightmost one acts first.
Vec3 mul(const Mat3& m, const Vec3& v)
{
    return { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
}

// The result applies b first and then a. It is built in a matrix of its own, so the result may be
// assigned to either operand.
Mat3 mul(const Mat3& a, const Mat3& b)
{
    Mat3 r {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

// Divides the adjugate by the determinant. On false, out is untouched. out must be another matrix
// than m, because entries of m are still read after the first ones of out are written.
bool invert(const Mat3& m, Mat3& out)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The limit is absolute, not relative to the size of the entries: a diagonal matrix of 1e-5
    // has a determinant of 1e-15 and is refused although it has an inverse.
    if (std::abs(det) < 1e-12)
        return false;
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return true;
}

// LittleCMS gives its D50 with Y = 1; the factor 100 brings it to the scale with Y = 100 that the
// whites here use.
Vec3 iccD50()
{
    static const Vec3 white = [] {
        const cmsCIEXYZ* d50 = cmsD50_XYZ();
        return Vec3 { d50->X * 100.0, d50->Y * 100.0, d50->Z * 100.0 };
    }();
    return white;
}

Spectrum normalisedAt560(Spectrum s)
{
    // Read before the loop, which rescales the very samples this value comes from. A value of zero
    // or less leaves the spectrum as it was, so there is no division by zero.
    const double v = s.at(560.0);
    if (v > 0)
        for (double& x : s.values)
            x *= 100.0 / v;
    return s;
}

namespace {

// Copies the samples, so the caller may rescale the spectrum without touching the shared table.
Spectrum fromTable(const data::Table1& t)
{
    Spectrum s;
    s.first = t.first;
    s.step = t.step;
    s.values.assign(t.values, t.values + t.count);
    return s;
}

// CIE daylight with M1 and M2 rounded to three decimals, as the CIE tables are made.
Spectrum daylightFromChromaticity(double xD, double yD)
{
    // The common denominator of M1 and M2.
    const double m = 0.0241 + 0.2562 * xD - 0.7341 * yD;
    const double m1 = std::round(((-1.3515 - 1.7703 * xD + 5.9114 * yD) / m) * 1000.0) / 1000.0;
    const double m2 = std::round(((0.0300 - 31.4424 * xD + 30.0717 * yD) / m) * 1000.0) / 1000.0;
    const data::Table3& basis = data::daylightBasis();
    Spectrum s;
    s.first = basis.first;
    s.step = basis.step;
    s.values.resize(size_t(basis.count));
    // Mean daylight plus M1 and M2 times the two variation curves. The result has no fixed level
    // yet; daylightIlluminant scales it to 100 at 560 nm.
    for (int i = 0; i < basis.count; ++i)
        s.values[size_t(i)] = basis.rows[i][0] + m1 * basis.rows[i][1] + m2 * basis.rows[i][2];
    return s;
}

} // namespace

Spectrum daylightIlluminant(double kelvin)
{
    // The daylight formulas hold from 4000 to 25000 K. The test is written as a negated range so
    // that a NaN fails it too; the answer is then an empty spectrum.
    if (!(kelvin >= 4000.0 && kelvin <= 25000.0))
        return {};
    const double t = kelvin, t2 = t * t, t3 = t2 * t;
    // Two fits of the daylight locus, with 7000 K itself in the first. 6504 K takes the first and
    // gives xD of about 0.3127, from which the next step gets yD of about 0.3291.
    const double xD = t <= 7000.0 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063
                                  : -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
    const double yD = -3.000 * xD * xD + 2.870 * xD - 0.275;
    return normalisedAt560(daylightFromChromaticity(xD, yD));
}

// Planck's law taken relative to its own value at 560 nm, so the first radiation constant cancels
// out and just the temperature and c2 remain.
Spectrum planckIlluminant(double kelvin)
{
    Spectrum s;
    s.first = 300;
    s.step = 5;
    const double c2 = 1.4388e7; // nm K
    // An integer counter reaches 830 exactly, which gives 107 samples: (830 - 300) / 5 + 1.
    for (int nm = 300; nm <= 830; nm += 5) {
        const double l = nm;
        // expm1 keeps its digits where the exponent is small, as at high temperatures, where exp
        // minus 1 would lose them.
        s.values.push_back(std::pow(560.0 / l, 5) * std::expm1(c2 / (kelvin * 560.0)) / std::expm1(c2 / (kelvin * l)));
    }
    return normalisedAt560(s);
}

// An empty spectrum means that the type has none of its own. This covers the numbers without a
// name and kZVIlluminantDaylight, which needs a temperature and so goes through
// daylightIlluminant.
Spectrum standardIlluminant(ZVIlluminantType type)
{
    // The D series at the CIE's correlated colour temperatures (the nominal value times 1.4388/1.438).
    switch (type) {
    case kZVIlluminantD50:
        return daylightIlluminant(5003.0);
    case kZVIlluminantD55:
        return daylightIlluminant(5503.0);
    case kZVIlluminantD65:
        return daylightIlluminant(6504.0);
    case kZVIlluminantD75:
        return daylightIlluminant(7504.0);
    case kZVIlluminantTungsten:
        return planckIlluminant(3200.0);
    case kZVIlluminantA: {
        // CIE 15 defines A by this formula, with its own c2 and 2848 K.
        Spectrum s;
        s.first = 300;
        s.step = 5;
        for (int nm = 300; nm <= 830; nm += 5)
            s.values.push_back(100.0 * std::pow(560.0 / nm, 5) * std::expm1(1.435e7 / (2848.0 * 560.0))
                / std::expm1(1.435e7 / (2848.0 * nm)));
        // Needs no normalising: at 560 nm the power and the quotient are both 1, so the formula
        // itself gives 100.
        return s;
    }
    case kZVIlluminantE: {
        Spectrum s;
        s.first = 300;
        s.step = 5;
        // 107 samples cover 300 to 830 nm in steps of 5, the same range as A and the Planck
        // spectra.
        s.values.assign(107, 100.0);
        return s;
    }
    default:
        break;
    }
    // Turns the type into the F number. F3 and F7 are neighbours in the enumeration (12 and 13),
    // hence two ranges: 12 gives 3, 13 gives 7 and 18 gives 12. It stays 0 for other types, and
    // then no table is looked up.
    int n = 0;
    if (type >= kZVIlluminantF1 && type <= kZVIlluminantF3)
        n = type - kZVIlluminantF1 + 1;
    else if (type >= kZVIlluminantF7 && type <= kZVIlluminantF12)
        n = type - kZVIlluminantF7 + 7;
    const data::Table1* table = n ? data::fluorescent(n) : nullptr;
    if (!table || table->count == 0)
        return {};
    return normalisedAt560(fromTable(*table));
}

// The match is exact and minds case, so "d65" gives 0, as do a null name and "Daylight", which is
// not in the list. 0 is no illuminant type, and standardIlluminantModel answers it with a null
// model.
ZVIlluminantType illuminantTypeFromName(const char* name)
{
    static const struct {
        const char* name;
        ZVIlluminantType type;
    } names[] = { { "D50", kZVIlluminantD50 }, { "D55", kZVIlluminantD55 }, { "D65", kZVIlluminantD65 },
        { "D75", kZVIlluminantD75 }, { "Tungsten", kZVIlluminantTungsten }, { "A", kZVIlluminantA },
        { "E", kZVIlluminantE }, { "F1", kZVIlluminantF1 }, { "F2", kZVIlluminantF2 }, { "F3", kZVIlluminantF3 },
        { "F7", kZVIlluminantF7 }, { "F8", kZVIlluminantF8 }, { "F9", kZVIlluminantF9 }, { "F10", kZVIlluminantF10 },
        { "F11", kZVIlluminantF11 }, { "F12", kZVIlluminantF12 } };
    if (!name)
        return 0;
    for (const auto& entry : names)
        if (std::strcmp(entry.name, name) == 0)
            return entry.type;
    return 0;
}

// strcmp stops at the first NUL, so without the search a string holding "D50", a NUL and more text
// would pass for D50.
ZVIlluminantType illuminantTypeFromName(const std::string& name)
{
    // A name with a NUL inside names nothing.
    return name.find('\0') == std::string::npos ? illuminantTypeFromName(name.c_str()) : 0;
}

// Null for an unknown observer. computeWeights and illuminantWhite test for that and end with
// zeros instead of failing.
const data::Table3* observerTable(ZVObserverType observer)
{
    if (observer == kZVObserver2Degree)
        return &data::cie1931Observer();
    if (observer == kZVObserver10Degree)
        return &data::cie1964Observer();
    return nullptr;
}

namespace {
// Linear interpolation between two rows. In a table from 380 nm in steps of 5, 383 nm is position
// 0.6 and takes 0.4 of the first row and 0.6 of the second.
double cmfAt(const data::Table3& t, int column, double nm)
{
    const double pos = (nm - t.first) / t.step;
    // Outside the table the observer sees nothing, so those samples get no weight; the end values
    // are not extended.
    if (pos < 0 || pos > t.count - 1)
        return 0.0;
    // Keeps row i + 1 inside the table at its last wavelength: with 5 rows, position 4 gives i = 3
    // and f = 1, which is the last row exactly.
    const int i = std::min(int(pos), t.count - 2);
    const double f = pos - i;
    return t.rows[i][column] * (1 - f) + t.rows[i + 1][column] * f;
}

// The illuminant is known here by its key string alone, so two different spectra under one key
// would share the first one's weights. The numbers are compared exactly, without a tolerance.
struct WeightKey {
    std::string illuminant;
    ZVObserverType observer;
    double first, step;
    size_t count;
    bool operator<(const WeightKey& o) const
    {
        return std::tie(illuminant, observer, first, step, count)
            < std::tie(o.illuminant, o.observer, o.first, o.step, o.count);
    }
};
} // namespace

// The raw bytes of first, step and the samples, so spectra that differ in one bit get different
// keys. The key can hold NUL bytes and must be kept with its length, not as a C string. 36 samples
// make 38 doubles, or 304 bytes.
std::string spectrumKey(const Spectrum& s)
{
    std::string key;
    key.resize(sizeof(double) * (2 + s.values.size()));
    std::memcpy(&key[0], &s.first, sizeof(double));
    std::memcpy(&key[sizeof(double)], &s.step, sizeof(double));
    if (!s.values.empty())
        std::memcpy(&key[2 * sizeof(double)], s.values.data(), sizeof(double) * s.values.size());
    return key;
}

namespace {
// Tabulates illuminant times observer times step for a sampling layout. The caller owns the
// returned table.
Weights* computeWeights(const Spectrum& illuminant, ZVObserverType observer, double first, double step, size_t count)
{
    auto w = std::make_unique<Weights>();
    const data::Table3* cmf = observerTable(observer);
    w->x.resize(count);
    w->y.resize(count);
    w->z.resize(count);
    for (size_t i = 0; i < count && cmf; ++i) {
        const double nm = first + step * double(i);
        // An empty illuminant counts as 1 at every wavelength. flatModel depends on this to get
        // the bare observer curves for emissive samples.
        const double e = illuminant.empty() ? 1.0 : illuminant.at(nm);
        // The step makes the sum an integral. For reflectance it cancels out in scale, but
        // emissiveXYZ uses the weights unscaled and needs it.
        w->x[i] = e * cmfAt(*cmf, 0, nm) * step;
        w->y[i] = e * cmfAt(*cmf, 1, nm) * step;
        w->z[i] = e * cmfAt(*cmf, 2, nm) * step;
        w->sumY += w->y[i];
        w->white[0] += w->x[i];
        w->white[2] += w->z[i];
    }
    // A reflectance of 1 at every sample has to give Y = 100: with sumY = 50 the scale is 2.
    // Without any Y weight, as for an unknown observer, this is skipped to avoid dividing by zero.
    if (w->sumY > 0) {
        w->white = { 100.0 * w->white[0] / w->sumY, 100.0, 100.0 * w->white[2] / w->sumY };
        w->scale = 100.0 / w->sumY;
    }
    // The white with Y = 1, worked out once so that reflectanceLab need not divide for each
    // sample.
    w->whiteFraction = { w->white[0] / 100.0, w->white[1] / 100.0, w->white[2] / 100.0 };
    return w.release();
}

int observerIndex(ZVObserverType observer)
{
    return observer == kZVObserver2Degree ? 0 : observer == kZVObserver10Degree ? 1 : -1;
}

// The instruments' layouts, which every model keeps tables for.
int layoutIndex(const SampleView& s)
{
    // 380 to 730 nm in steps of 10. The comparisons are exact, and a layout that matches neither
    // test gets -1 and goes through the shared cache.
    if (s.step == 10.0 && s.first == 380.0 && s.count == 36)
        return 0;
    if (s.step == 10.0 && s.first == 400.0 && s.count == 31)
        return 1;
    return -1;
}
} // namespace

// Returns the table for this key and layout, making it at the first request. The pointer shares
// ownership, so a table in use outlives the clearing of the cache.
WeightsPtr weightsFor(const std::string& illuminantKey, const Spectrum& illuminant, ZVObserverType observer,
    double first, double step, size_t count)
{
    static std::mutex lock;
    static std::map<WeightKey, WeightsPtr> cache;
    const WeightKey key { illuminantKey, observer, first, step, count };
    {
        // The guard ends with this block, so other threads can look up tables while this one
        // computes.
        std::lock_guard<std::mutex> guard(lock);
        auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
    }
    // Made outside the lock: two threads may both make a table, and the first one is kept.
    WeightsPtr made(computeWeights(illuminant, observer, first, step, count));
    std::lock_guard<std::mutex> guard(lock);
    if (cache.size() > 256)
        cache.clear(); // custom illuminants would otherwise grow it without bound
    // emplace leaves an entry that another thread stored meanwhile and returns that one, so both
    // threads get the same table and the spare one is freed.
    return cache.emplace(key, std::move(made)).first->second;
}

// The key goes to weightsFor for unusual layouts, so it must belong to this spectrum and no other.
IlluminantModel::IlluminantModel(Spectrum spd, std::string key)
    : m_spd(std::move(spd))
    , m_key(std::move(key))
{
}

// The white over the observer's whole table, unlike the white in Weights, which covers just the
// sampled range. An unknown observer gives zeros. The reference is good while the model lives.
const Vec3& IlluminantModel::white(ZVObserverType observer) const
{
    static const Vec3 none { 0, 0, 0 };
    const int o = observerIndex(observer);
    if (o < 0)
        return none;
    // Made at the first request for an observer; threads that ask at the same time wait for it, so
    // no one reads a half-written white.
    std::call_once(m_whiteMade[o], [&] { m_white[o] = illuminantWhite(m_spd, observer); });
    return m_white[o];
}

// For the two instrument layouts the table belongs to the model and hold is left alone. In the
// other cases hold owns the table, so the caller must keep hold for as long as the reference is
// used.
const Weights& IlluminantModel::weights(ZVObserverType observer, const SampleView& samples, WeightsPtr& hold) const
{
    const int o = observerIndex(observer);
    const int l = layoutIndex(samples);
    if (o < 0 || l < 0) {
        hold = weightsFor(m_key, m_spd, observer, samples.first, samples.step, samples.count);
        return *hold;
    }
    // The quick way once the table exists. The acquire pairs with the release below, so a thread
    // that sees the pointer also sees the finished table.
    if (const Weights* ready = m_layoutReady[o][l].load(std::memory_order_acquire))
        return *ready;
    // One thread makes the table while others that got here wait. The pointer is published last,
    // after the weights are complete.
    std::call_once(m_layoutMade[o][l], [&] {
        m_layout[o][l].reset(computeWeights(m_spd, observer, samples.first, samples.step, samples.count));
        m_layoutReady[o][l].store(m_layout[o][l].get(), std::memory_order_release);
    });
    return *m_layout[o][l];
}

// The models are all made at the first call and kept, so the returned reference stays good. The
// pointer is null for a type out of range or without a spectrum, such as 0, 5 and 8, and must be
// tested before use.
const IlluminantModelPtr& standardIlluminantModel(ZVIlluminantType type)
{
    constexpr int kTypes = kZVIlluminantF12 + 1;
    static const std::array<IlluminantModelPtr, kTypes> models = [] {
        std::array<IlluminantModelPtr, kTypes> made;
        for (int t = 0; t < kTypes; ++t) {
            Spectrum spd = standardIlluminant(ZVIlluminantType(t));
            if (!spd.empty())
                made[size_t(t)] = std::make_shared<const IlluminantModel>(std::move(spd), "std:" + std::to_string(t));
        }
        return made;
    }();
    static const IlluminantModelPtr none;
    return type >= 0 && type < kTypes ? models[size_t(type)] : none;
}

// An empty spectrum, which computeWeights takes as 1 everywhere: the weights are then the
// observer's curves times the step.
const IlluminantModel& flatModel()
{
    static const IlluminantModel flat(Spectrum {}, "flat");
    return flat;
}

// w must have been made for the layout of this sample: the loop runs over the sample's count and
// matches weights by index, not by wavelength.
Vec3 reflectiveXYZ(const SampleView& reflectance, const Weights& w)
{
    // Also true for a NaN. A table without Y weight has no meaningful scale, so the answer is
    // black.
    if (!(w.sumY > 0))
        return { 0, 0, 0 };
    Vec3 xyz { 0, 0, 0 };
    for (size_t i = 0; i < reflectance.count; ++i) {
        xyz[0] += w.x[i] * reflectance.values[i];
        xyz[1] += w.y[i] * reflectance.values[i];
        xyz[2] += w.z[i] * reflectance.values[i];
    }
    // Brings a perfect reflector to Y = 100; a flat reflectance of 0.5 gives Y = 50.
    const double k = w.scale;
    return { xyz[0] * k, xyz[1] * k, xyz[2] * k };
}

// Gives the same sums as two calls of reflectiveXYZ in one pass over the weights. Both samples
// must have the layout w was made for, since the count of a governs the reads from b too.
void reflectiveXYZPair(const SampleView& a, const SampleView& b, const Weights& w, Vec3& xyzA, Vec3& xyzB)
{
    if (!(w.sumY > 0)) {
        xyzA = xyzB = { 0, 0, 0 };
        return;
    }
    const double* ra = a.values;
    const double* rb = b.values;
    const double* wx = w.x.data();
    const double* wy = w.y.data();
    const double* wz = w.z.data();
    double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    for (size_t i = 0; i < a.count; ++i) {
        ax += wx[i] * ra[i];
        ay += wy[i] * ra[i];
        az += wz[i] * ra[i];
        bx += wx[i] * rb[i];
        by += wy[i] * rb[i];
        bz += wz[i] * rb[i];
    }
    const double k = w.scale;
    xyzA = { ax * k, ay * k, az * k };
    xyzB = { bx * k, by * k, bz * k };
}

Vec3 reflectiveXYZ(
    const Spectrum& reflectance, const std::string& illuminantKey, const Spectrum& illuminant, ZVObserverType observer)
{
    const WeightsPtr w = weightsFor(
        illuminantKey, illuminant, observer, reflectance.first, reflectance.step, reflectance.values.size());
    return reflectiveXYZ(reflectance.view(), *w);
}

// The white as seen through the sample's own range. reflectiveXYZ gives a perfect reflector
// exactly this colour up to rounding, so with this white its Lab is 100, 0, 0.
Vec3 sampledWhite(
    const Spectrum& reflectance, const std::string& illuminantKey, const Spectrum& illuminant, ZVObserverType observer)
{
    return weightsFor(
        illuminantKey, illuminant, observer, reflectance.first, reflectance.step, reflectance.values.size())
        ->white;
}

Vec3 emissiveXYZ(const SampleView& radiance, ZVObserverType observer)
{
    // Must live as long as w, which may refer to a table that hold owns.
    WeightsPtr hold;
    const Weights& w = flatModel().weights(observer, radiance, hold);
    Vec3 xyz { 0, 0, 0 };
    for (size_t i = 0; i < radiance.count; ++i) {
        xyz[0] += w.x[i] * radiance.values[i];
        xyz[1] += w.y[i] * radiance.values[i];
        xyz[2] += w.z[i] * radiance.values[i];
    }
    // w.scale is left out on purpose: an emissive result is absolute, not relative to a white.
    // Doubling the radiance doubles Y.
    return { kLuminousEfficacy * xyz[0], kLuminousEfficacy * xyz[1], kLuminousEfficacy * xyz[2] };
}

Vec3 emissiveXYZ(const Spectrum& radiance, ZVObserverType observer)
{
    return emissiveXYZ(radiance.view(), observer);
}

Vec3 illuminantWhite(const Spectrum& illuminant, ZVObserverType observer)
{
    const data::Table3* cmf = observerTable(observer);
    Vec3 xyz { 0, 0, 0 };
    if (!cmf)
        return xyz;
    // Sums at the observer table's own wavelengths, so the observer needs no interpolation. The
    // step is left out because it cancels in the division by Y.
    for (int i = 0; i < cmf->count; ++i) {
        const double nm = cmf->first + cmf->step * i;
        const double e = illuminant.at(nm);
        for (int c = 0; c < 3; ++c)
            xyz[size_t(c)] += e * cmf->rows[i][c];
    }
    if (!(xyz[1] > 0))
        return { 0, 0, 0 };
    return { 100.0 * xyz[0] / xyz[1], 100.0, 100.0 * xyz[2] / xyz[1] };
}

// Builds the matrix that takes sourceWhite to destinationWhite by scaling cone responses. Both
// whites must be on one scale, or the matrix also changes the lightness. On false, out is
// untouched.
bool adaptationMatrix(int method, const Vec3& sourceWhite, const Vec3& destinationWhite, Mat3& out)
{
    static const Mat3 bradford { { { 0.8951, 0.2664, -0.1614 }, { -0.7502, 1.7135, 0.0367 },
        { 0.0389, -0.0685, 1.0296 } } };
    static const Mat3 sharp { { { 1.2694, -0.0988, -0.1706 }, { -0.8364, 1.8006, 0.0357 },
        { 0.0297, -0.0315, 1.0018 } } };
    static const Mat3 cmccat2000 { { { 0.7982, 0.3389, -0.1371 }, { -0.5918, 1.5512, 0.0406 },
        { 0.0008, 0.0239, 0.9753 } } };
    static const Mat3 cat02 { { { 0.7328, 0.4296, -0.1624 }, { -0.7036, 1.6975, 0.0061 },
        { 0.0030, 0.0136, 0.9834 } } };
    const Mat3* cone = nullptr;
    switch (method) {
    case kZVAdaptationBradford:
        cone = &bradford;
        break;
    case kZVAdaptationSharp:
        cone = &sharp;
        break;
    case kZVAdaptationCMCCAT2000:
        cone = &cmccat2000;
        break;
    case kZVAdaptationCAT02:
        cone = &cat02;
        break;
    // kZVAdaptationNone ends here as well: it gives false, not an identity matrix, so a caller
    // that wants no adaptation has to skip the call.
    default:
        return false;
    }
    Mat3 inverse;
    if (!invert(*cone, inverse))
        return false;
    const Vec3 s = mul(*cone, sourceWhite);
    const Vec3 d = mul(*cone, destinationWhite);
    // These are the divisors of the next step; a black source white stops here.
    if (s[0] == 0 || s[1] == 0 || s[2] == 0)
        return false;
    Mat3 scale { { { d[0] / s[0], 0, 0 }, { 0, d[1] / s[1], 0 }, { 0, 0, d[2] / s[2] } } };
    // Read from right to left: to cone responses, scale each, back to XYZ. Equal whites make the
    // scale the identity, and the product is then the identity up to rounding.
    out = mul(inverse, mul(scale, *cone));
    return true;
}

Vec3 xyzToLab(const Vec3& xyz, const Vec3& white)
{
    return xyzToLabFraction(xyz, { white[0] / 100.0, white[1] / 100.0, white[2] / 100.0 });
}

// The two arguments are on different scales: xyz has Y = 100 for white, whiteFraction has Y = 1.
// Passing a white with Y = 100 would give far too dark a Lab.
Vec3 xyzToLabFraction(const Vec3& xyz, const Vec3& whiteFraction)
{
    const cmsCIEXYZ w { whiteFraction[0], whiteFraction[1], whiteFraction[2] };
    const cmsCIEXYZ c { xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0 };
    cmsCIELab lab;
    cmsXYZ2Lab(&w, &lab, &c);
    return { lab.L, lab.a, lab.b };
}

// Flattened: the single conversion pays one call for the integration and the Lab.
[[gnu::flatten]] Vec3 reflectanceLab(const SampleView& reflectance, const Weights& w)
{
    // Sample and white come from one weight table, so both cover the same wavelengths and a
    // perfect reflector stays neutral.
    return xyzToLabFraction(reflectiveXYZ(reflectance, w), w.whiteFraction);
}

// Undoes xyzToLab when given the same white, which has Y = 100 like the result.
Vec3 labToXyz(const Vec3& lab, const Vec3& white)
{
    const cmsCIEXYZ w { white[0] / 100.0, white[1] / 100.0, white[2] / 100.0 };
    const cmsCIELab c { lab[0], lab[1], lab[2] };
    cmsCIEXYZ xyz;
    cmsLab2XYZ(&w, &xyz, &c);
    return { xyz.X * 100.0, xyz.Y * 100.0, xyz.Z * 100.0 };
}

// The hue is in degrees, from 0 up to 360.
Vec3 labToLch(const Vec3& lab)
{
    const cmsCIELab c { lab[0], lab[1], lab[2] };
    cmsCIELCh lch;
    cmsLab2LCh(&lch, &c);
    return { lch.L, lch.C, lch.h };
}

Vec3 lchToLab(const Vec3& lch)
{
    const cmsCIELCh c { lch[0], lch[1], lch[2] };
    cmsCIELab lab;
    cmsLCh2Lab(&lab, &c);
    return { lab.L, lab.a, lab.b };
}

namespace {
// XYZ (D50, PCS scale) to sRGB through LittleCMS's own sRGB profile; made once, shared by threads.
cmsHTRANSFORM srgbTransform()
{
    // The first caller makes the transform while others wait. If that fails, the null is kept and
    // not tried again.
    static cmsHTRANSFORM transform = [] {
        cmsHPROFILE xyz = cmsCreateXYZProfile();
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM t = nullptr;
        // The one-pixel cache is switched off because threads share the transform, and
        // optimisation is off so that the doubles go through the full pipeline.
        if (xyz && srgb)
            t = cmsCreateTransform(xyz, TYPE_XYZ_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
        // The finished transform no longer needs the profiles, so they are closed whether or not
        // it was made.
        if (xyz)
            cmsCloseProfile(xyz);
        if (srgb)
            cmsCloseProfile(srgb);
        return t;
    }();
    return transform;
}
} // namespace

Vec3 xyzD50ToSrgb(const Vec3& xyz)
{
    cmsHTRANSFORM t = srgbTransform();
    double in[3] = { xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0 };
    double out[3] = { 0, 0, 0 };
    // Without a transform, out keeps its zeros and the result is black.
    if (t)
        cmsDoTransform(t, in, out, 1);
    Vec3 rgb;
    // Colours outside sRGB are clipped per channel: 1.1 becomes 255 and -0.02 becomes 0. The
    // values are not rounded to whole numbers.
    for (int i = 0; i < 3; ++i)
        rgb[size_t(i)] = std::min(255.0, std::max(0.0, out[i] * 255.0));
    return rgb;
}

// Doubles as the test for a density space: for any other space it returns false and leaves kind as
// it was.
bool densityKindOf(ZVColorSpace space, data::Density& kind)
{
    switch (space) {
    case kZVColorSpaceDensityVisual:
        kind = data::Density::Visual;
        return true;
    case kZVColorSpaceDensityType1:
        kind = data::Density::Type1;
        return true;
    case kZVColorSpaceDensityType2:
        kind = data::Density::Type2;
        return true;
    case kZVColorSpaceDensityStatusA:
        kind = data::Density::StatusA;
        return true;
    case kZVColorSpaceDensityStatusM:
        kind = data::Density::StatusM;
        return true;
    case kZVColorSpaceDensityStatusT:
        kind = data::Density::StatusT;
        return true;
    case kZVColorSpaceDensityStatusE:
        kind = data::Density::StatusE;
        return true;
    case kZVColorSpaceDensityStatusI:
        kind = data::Density::StatusI;
        return true;
    default:
        return false;
    }
}

// For each response column, takes the weighted mean reflectance and then its negative logarithm.
// Use out only when the result is true, because a failure in a later column leaves the earlier
// ones written.
bool densities(const SampleView& reflectance, data::Density kind, Vec3& out)
{
    const data::Table3& t = data::densityResponse(kind);
    if (t.count == 0)
        return false;
    const double last = reflectance.count == 0 ? reflectance.first
                                               : reflectance.first + reflectance.step * double(reflectance.count - 1);
    for (int c = 0; c < 3; ++c) {
        double num = 0, den = 0;
        for (int i = 0; i < t.count; ++i) {
            const double nm = t.first + t.step * i;
            // The small margin keeps the end wavelengths in when rounding puts them a hair outside
            // the range.
            if (nm < reflectance.first - 1e-9 || nm > last + 1e-9)
                continue; // outside the measured range: the response is cut, not the sample darkened
            const double w = t.rows[i][c];
            // Negative readings, as noise can give on dark samples, count as 0 and cannot cancel
            // light from other wavelengths.
            num += w * std::max(0.0, sampleAt(reflectance, nm));
            den += w;
        }
        // Nothing of this response lies within the measured range, so there is no mean to take.
        if (!(den > 0))
            return false;
        const double r = num / den;
        // A mean reflectance of 0.1 gives density 1 and 0.01 gives 2. The limit 1e-10 is itself
        // density 10, so there is no jump there, and zero never reaches the logarithm.
        out[size_t(c)] = r > 1e-10 ? -std::log10(r) : 10.0; // an opaque sample reads as density 10
    }
    return true;
}

bool densities(const Spectrum& reflectance, data::Density kind, Vec3& out)
{
    return densities(reflectance.view(), kind, out);
}

} // namespace kaleon
