// Black-generation curves and the black and extra-ink generation objects of printer profiles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Internal.h"

using kaleon::setStatus;

// Holds the black settings that ZVBlackGenerationCreate has checked, for the getters below to read
// back. The curve exists either as points in x and y, which have the same length and pair up by
// index, or just as a preset number in type. Both can be absent.
struct _ZVBlackGeneration : kaleon::Counted {
    bool useMaximumBlack = false;
    bool useIntelligentBlack = false;
    // From 0 to 100. Create turns a width of -1 into 0 when there is neither a point list nor a
    // preset type.
    double width = 0.0;
    // -1 means no preset was chosen. Other values run up to kZVBlackCurveCustom.
    int type = -1;
    std::vector<double> x;
    std::vector<double> y;
};

// Holds one checked extra-ink curve with its settings. Create refuses an empty point list, so an
// object made there has at least one point.
struct _ZVInkGeneration : kaleon::Counted {
    // Shares from 0 to 1, paired by index with positions, which run from 0 to 100 and rise
    // strictly. The fractions themselves may go up and down.
    std::vector<double> fractions;
    std::vector<double> positions;
    // How the ink takes over from the process inks; a printer profile's parameters carry them.
    double neutralAmount = 0.0;
    // Both this and neutralAmount are kept between 0 and 100 by Create.
    double hueLikeness = 0.0;
    bool preserveGamut = false;
};

namespace {

// Ten steps give eleven points, since the loop that uses this counts both ends.
constexpr int kPresetSteps = 10;
// Exponent of black against the grey share above start, Light- to Max, then Custom as a straight line.
constexpr double kPresetShape[] = { 2.4, 2.0, 1.7, 1.4, 1.15, 0.95, 0.8, 0.6, 1.0 };

// The negated comparison also turns away NaN and equal neighbours: 0, 50, 50 fails at the third
// value. A list of one value or none passes.
bool strictlyRising(const double* values, long count)
{
    for (long i = 1; i < count; ++i)
        if (!(values[i] > values[i - 1]))
            return false;
    return true;
}

// An empty list passes. The interpolation needs this test besides strictlyRising, because a list
// ending in infinity still rises.
bool allFinite(const double* values, long count)
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

// Both bounds are allowed. NaN fails because neither comparison holds for it, so callers need no
// separate finiteness test.
bool within(const double* values, long count, double low, double high)
{
    return std::all_of(values, values + count, [&](double v) { return v >= low && v <= high; });
}

// Tangents that keep each piece of the cubic monotone where the data are (Fritsch-Carlson).
std::vector<double> monotoneTangents(const double* x, const double* y, long n)
{
    // Needs at least two points and strictly rising x. With one point this vector would be empty
    // and the front() below would have nothing to read.
    std::vector<double> secant(static_cast<size_t>(n - 1));
    for (long k = 0; k + 1 < n; ++k)
        secant[size_t(k)] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
    std::vector<double> m(static_cast<size_t>(n));
    // An end point has just one neighbouring piece, so it takes that piece's slope.
    m.front() = secant.front();
    m.back() = secant.back();
    for (long k = 1; k + 1 < n; ++k) {
        const double a = secant[size_t(k - 1)];
        const double b = secant[size_t(k)];
        // Slopes of opposite sign mean a peak or a dip, and a zero slope means a flat piece. A
        // level tangent there keeps the curve from overshooting the point. Otherwise the mean of
        // both slopes is the first guess.
        m[size_t(k)] = a * b <= 0.0 ? 0.0 : (a + b) / 2.0;
    }
    for (long k = 0; k + 1 < n; ++k) {
        const double d = secant[size_t(k)];
        // A flat piece stays flat only if both its ends are level. Leaving early also avoids
        // dividing by zero below.
        if (d == 0.0) {
            m[size_t(k)] = 0.0;
            m[size_t(k + 1)] = 0.0;
            continue;
        }
        // The tangents as multiples of the piece's slope. Neither is negative, as the first loop
        // gave each tangent the sign of its neighbouring slopes or zero.
        const double a = m[size_t(k)] / d;
        const double b = m[size_t(k + 1)] / d;
        const double r = a * a + b * b;
        // Keeps the pair within a circle of radius 3. For x 0, 50, 100 and y 0, 5, 100 the slopes
        // are 0.1 and 1.9 and the first guesses 0.1, 1.0, 1.9. In the first piece a = 1 and b =
        // 10, so r = 101, tau is about 0.299 and the tangents shrink to about 0.030 and 0.299.
        // Shrinking a shared tangent cannot break the piece before it.
        if (r > 9.0) {
            const double tau = 3.0 / std::sqrt(r);
            m[size_t(k)] = tau * a * d;
            m[size_t(k + 1)] = tau * b * d;
        }
    }
    return m;
}

double hermite(const double* x, const double* y, const std::vector<double>& m, long n, double q)
{
    // Outside the data the curve holds its end values instead of extending the cubic.
    if (q <= x[0])
        return y[0];
    if (q >= x[n - 1])
        return y[n - 1];
    // upper_bound gives the first x above q, so the piece starts one before it. With x 0, 50, 100
    // and q = 60 it finds index 2, hence k = 1, h = 50 and t = 0.2.
    const long k = long(std::upper_bound(x, x + n, q) - x) - 1;
    const double h = x[k + 1] - x[k];
    const double t = (q - x[k]) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The four weights belong to the start value, start tangent, end value and end tangent.
    // Tangents are slopes per unit of x, so they are scaled by h to fit t, which runs from 0 to 1.
    return (2 * t3 - 3 * t2 + 1) * y[k] + (t3 - 2 * t2 + t) * h * m[size_t(k)] + (-2 * t3 + 3 * t2) * y[k + 1]
        + (t3 - t2) * h * m[size_t(k + 1)];
}

} // namespace

extern "C" {

// Hands out pointers into storage of the calling thread. They stay good until that thread asks for
// another preset curve, so a caller that needs two curves must copy the first, and nobody may free
// them.
KL_API KLStatus ZVBlackGenerationGetPresetBlackCurve(
    double start, double maximum, int type, const double** x, const double** y, long* count)
{
    KLStatus status = KL_SUCCESS;
    KL_ENTRY(&status, status);
    if (!x || !y || !count)
        return KL_INVALID_PTR;
    *x = nullptr;
    *y = nullptr;
    *count = 0;
    // The outputs are already cleared here, so a call that fails from this point on leaves null
    // pointers and a count of 0. The check also guards the index into kPresetShape.
    if (type < kZVBlackCurveLightMinus || type > kZVBlackCurveCustom)
        return KL_BAD_PARAMETER;
    // start must stay below 100, or every step would land on the same x. The negated form rejects
    // NaN too.
    if (!(start >= 0.0 && start < 100.0) || !(maximum >= 0.0 && maximum <= 100.0))
        return KL_OUT_OF_RANGE;
    kaleon::guarded<int>(&status, 0, [&] {
        // Per thread, so callers on the build thread and the GUI thread do not share them.
        thread_local std::vector<double> xs;
        thread_local std::vector<double> ys;
        xs.clear();
        ys.clear();
        // With a start above 0 the curve needs an extra point at the origin, so that black stays
        // at 0 up to start. That makes twelve points instead of eleven.
        if (start > 0.0) {
            xs.push_back(0.0);
            ys.push_back(0.0);
        }
        for (int i = 0; i <= kPresetSteps; ++i) {
            const double t = double(i) / kPresetSteps;
            xs.push_back(start + (100.0 - start) * t);
            // At t = 0 this gives 0 and at t = 1 the full maximum. Halfway, with maximum 80 and
            // exponent 2.0, it gives 80 * 0.25 = 20. An exponent below 1 lifts black early and one
            // above 1 holds it back.
            ys.push_back(maximum * std::pow(t, kPresetShape[type]));
        }
        *x = xs.data();
        *y = ys.data();
        *count = long(xs.size());
        return 0;
    });
    return status;
}

KL_API KLStatus ZVBlackGenerationGetCurveInterpolation(
    const double* x, const double* y, long count, const double* query, double* result, long queryCount)
{
    KLStatus status = KL_SUCCESS;
    KL_ENTRY(&status, status);
    if (count <= 0 || queryCount < 0)
        return KL_BAD_PARAMETER;
    // With no queries, query and result may be null.
    if (!x || !y || (queryCount > 0 && (!query || !result)))
        return KL_INVALID_PTR;
    // Rising x guarantees that monotoneTangents never divides by a zero step.
    if (!allFinite(x, count) || !allFinite(y, count) || !strictlyRising(x, count))
        return KL_BAD_VALUE;
    kaleon::guarded<int>(&status, 0, [&] {
        // A single point has no slope, so its value answers each query.
        if (count == 1) {
            std::fill(result, result + queryCount, y[0]);
            return 0;
        }
        const std::vector<double> m = monotoneTangents(x, y, count);
        for (long i = 0; i < queryCount; ++i)
            result[i] = hermite(x, y, m, count, query[i]);
        return 0;
    });
    return status;
}

// Checks everything before building the object. A count of 0 or -1 means no points, and a type of
// -1 means no preset. The caller owns the result and hands it to ZVBlackGenerationRelease.
KL_API ZVBlackGenerationRef ZVBlackGenerationCreate(bool useMaximumBlack, bool useIntelligentBlack, double width,
    const double* x, const double* y, long count, int type, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (count < -1 || type < -1 || type > kZVBlackCurveCustom) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    if (count > 0 && (!x || !y)) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    // Without a curve there is nothing for the width to shape: -1 leaves it unset (0).
    const bool noCurve = count <= 0 && type == -1;
    // Only the case without a curve accepts -1. With a preset type or points, a width of -1
    // reaches the range check and fails.
    if (noCurve && width == -1.0)
        width = 0.0;
    if (!(width >= 0.0 && width <= 100.0)
        || (count > 0 && (!within(x, count, 0.0, 100.0) || !within(y, count, 0.0, 100.0)))) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    if (count > 0 && !strictlyRising(x, count)) {
        setStatus(status, KL_BAD_VALUE);
        return nullptr;
    }
    // The unique_ptr frees the object if copying the points throws. release() gives it up only
    // once everything is in place.
    return kaleon::guarded<ZVBlackGenerationRef>(status, nullptr, [&] {
        auto generation = std::make_unique<_ZVBlackGeneration>();
        generation->useMaximumBlack = useMaximumBlack;
        generation->useIntelligentBlack = useIntelligentBlack;
        generation->width = width;
        generation->type = type;
        if (count > 0) {
            generation->x.assign(x, x + count);
            generation->y.assign(y, y + count);
        }
        setStatus(status, KL_SUCCESS);
        return generation.release();
    });
}

KL_API void ZVBlackGenerationRelease(ZVBlackGenerationRef generation)
{
    delete generation;
}

// The member argument is a whole expression on generation, which lets one getter compute its
// answer. A fallback such as 0 or -1 can also be a real value, so callers must look at the status
// to tell failure apart.
#define KL_BLACK_GETTER(name, type, fallback, member)                                                                  \
    KL_API type name(ZVBlackGenerationRef generation, KLStatus* status)                                                \
    {                                                                                                                  \
        KL_ENTRY(status, fallback);                                                                                    \
        if (!generation) {                                                                                             \
            setStatus(status, KL_INVALID_HANDLE);                                                                      \
            return fallback;                                                                                           \
        }                                                                                                              \
        setStatus(status, KL_SUCCESS);                                                                                 \
        return member;                                                                                                 \
    }

// Points or a preset type win over the maximum-black flag: type 3 with useMaximumBlack set still
// gives 0. Without a curve the flag decides between 1 and 2.
KL_BLACK_GETTER(ZVBlackGenerationGetBlackType, int, -1,
    !generation->x.empty() || generation->type >= 0 ? 0
        : generation->useMaximumBlack               ? 1
                                                    : 2)
KL_BLACK_GETTER(ZVBlackGenerationGetUseMaximumBlack, bool, false, generation->useMaximumBlack)
KL_BLACK_GETTER(ZVBlackGenerationGetIsIntelligentBlackEnabled, bool, false, generation->useIntelligentBlack)
KL_BLACK_GETTER(ZVBlackGenerationGetBlackWidth, double, 0.0, generation->width)
KL_BLACK_GETTER(ZVBlackGenerationGetCurveType, int, -1, generation->type)
KL_BLACK_GETTER(ZVBlackGenerationGetCurveNumberOfPoints, long, 0, long(generation->x.size()))

KL_API void ZVBlackGenerationGetCurvePoints(
    ZVBlackGenerationRef generation, double* x, double* y, long capacity, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!generation) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    const long count = long(generation->x.size());
    // An object without points accepts null buffers, as nothing is copied.
    if (count > 0 && (!x || !y)) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    // Nothing is written when the room is too small. ZVBlackGenerationGetCurveNumberOfPoints tells
    // the size to allocate for each array.
    if (capacity < count) {
        setStatus(status, KL_BUFFER_TOO_SMALL);
        return;
    }
    std::copy(generation->x.begin(), generation->x.end(), x);
    std::copy(generation->y.begin(), generation->y.end(), y);
    setStatus(status, KL_SUCCESS);
}

// Unlike the black curve, the point list is required. The checks run from settings to pointers to
// values, so pointers are read only after the count and both addresses have passed.
KL_API ZVInkGenerationRef ZVInkGenerationCreate(double neutralAmount, double hueLikeness, bool preserveGamut,
    const double* fractions, const double* positions, long count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!(neutralAmount >= 0.0 && neutralAmount <= 100.0) || !(hueLikeness >= 0.0 && hueLikeness <= 100.0)) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    if (count <= 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    if (!fractions || !positions) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    if (!within(fractions, count, 0.0, 1.0) || !within(positions, count, 0.0, 100.0)) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    // Equal positions would give one place two fractions, so they are refused.
    if (!strictlyRising(positions, count)) {
        setStatus(status, KL_BAD_VALUE);
        return nullptr;
    }
    return kaleon::guarded<ZVInkGenerationRef>(status, nullptr, [&] {
        auto generation = std::make_unique<_ZVInkGeneration>();
        generation->neutralAmount = neutralAmount;
        generation->hueLikeness = hueLikeness;
        generation->preserveGamut = preserveGamut;
        generation->fractions.assign(fractions, fractions + count);
        generation->positions.assign(positions, positions + count);
        setStatus(status, KL_SUCCESS);
        return generation.release();
    });
}

KL_API void ZVInkGenerationRelease(ZVInkGenerationRef generation)
{
    delete generation;
}

// Takes a plain member name and adds the generation-> itself, unlike the black getters' macro.
#define KL_INK_GETTER(name, type, fallback, member)                                                                    \
    KL_API type name(ZVInkGenerationRef generation, KLStatus* status)                                                  \
    {                                                                                                                  \
        KL_ENTRY(status, fallback);                                                                                    \
        if (!generation) {                                                                                             \
            setStatus(status, KL_INVALID_HANDLE);                                                                      \
            return fallback;                                                                                           \
        }                                                                                                              \
        setStatus(status, KL_SUCCESS);                                                                                 \
        return generation->member;                                                                                     \
    }

KL_INK_GETTER(ZVInkGenerationGetNeutralAmount, double, 0.0, neutralAmount)
KL_INK_GETTER(ZVInkGenerationGetHueLikeness, double, 0.0, hueLikeness)
KL_INK_GETTER(ZVInkGenerationGetPreserveGamut, bool, false, preserveGamut)

KL_API long ZVInkGenerationGetPointCount(ZVInkGenerationRef generation, KLStatus* status)
{
    KL_ENTRY(status, 0);
    if (!generation) {
        setStatus(status, KL_INVALID_HANDLE);
        return 0;
    }
    setStatus(status, KL_SUCCESS);
    return long(generation->positions.size());
}

KL_API void ZVInkGenerationGetPoints(
    ZVInkGenerationRef generation, double* fractions, double* positions, long capacity, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!generation) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // Both buffers are needed in each call, since an object from Create has at least one point.
    if (!fractions || !positions) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    if (capacity < long(generation->positions.size())) {
        setStatus(status, KL_BUFFER_TOO_SMALL);
        return;
    }
    std::copy(generation->fractions.begin(), generation->fractions.end(), fractions);
    std::copy(generation->positions.begin(), generation->positions.end(), positions);
    setStatus(status, KL_SUCCESS);
}
}
