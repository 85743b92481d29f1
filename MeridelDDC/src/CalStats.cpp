/*
 * Turns series of colour readings into statistics, interpolates tables and picks control steps
 * from ratios. CalcMeasurementStats fills a set's means and spreads, which the t and F
 * computations then read, so it has to run first; MeasurementsAreDifferent keeps that order. An
 * interpolator likewise needs Init before GetInterpolatedValue, because Init prepares the slopes
 * or second derivatives. The tables it works on belong to the caller and must outlive it.
 */
#include "CalStats.h"

#include <algorithm>
#include <cmath>

namespace meridel {

namespace {

// The colour functions here take triples in the order Y, x, y, and every dYxy passes through this
// to get it.
void asArray(const dYxy& v, double out[3])
{
    out[0] = v.Y;
    out[1] = v.x;
    out[2] = v.y;
}

// A step from a table of lower bounds: at or below the first bound the first step, at or above
// the last the last step, else the bin holding the ratio; NaN fits nowhere.
template <size_t N> int stepFromTable(double ratio, const double (&bounds)[N], const int (&steps)[N])
{
    if (ratio <= bounds[0])
        return steps[0];
    if (ratio >= bounds[N - 1])
        return steps[N - 1];
    // Bins include their lower bound and exclude the upper one. As the first step also covers
    // everything below the first bound, steps[0] serves both sides of it.
    for (size_t i = 0; i + 1 < N; ++i)
        if (bounds[i] <= ratio && ratio < bounds[i + 1])
            return steps[i];
    return 0;
}

} // namespace

// Fills the Lab values and differences per entry and sums them up. The sums and peaks are cleared
// before the test of n, so a false return leaves them at 0.
bool CColorStats::CalcStats(short first)
{
    averageDeltaE = averageDeltaC = averageDeltaL = 0;
    peakDeltaE = peakDeltaC = peakDeltaL = 0;
    if (n <= 0)
        return false;
    // Keeps the loop inside the arrays when n is larger than they are; a negative first starts at
    // entry 0.
    const int count = std::min<int>(n, kStatsCapacity);
    for (int i = std::max<int>(first, 0); i < count; ++i) {
        double d[3], m[3], w[3];
        asArray(desired[i], d);
        asArray(measured[i], m);
        // With a common white, desiredL and entryData are filled too; without one they keep their
        // earlier contents.
        if (useWhite) {
            asArray(white, w);
            Yxy2LAB(d, w, desiredLab[i]);
            Yxy2LAB(m, w, measuredLab[i]);
            desiredL[i] = desiredLab[i][0];
            entryData[i][0] = desired[i].Y;
            entryData[i][1] = desired[i].x - measured[i].x;
            entryData[i][2] = desired[i].y - measured[i].y;
        } else {
            // Each entry is its own white here, so L* is taken against the desired colour too.
            std::copy(d, d + 3, w);
            Yxy2LAB(d, w, desiredLab[i]);
            Yxy2LAB(m, w, measuredLab[i]);
        }
        const double e = CalcDeltaE(m, d, w);
        const double c = CalcDeltaC(m, d, w);
        // Element 0 of a Lab triple is L*, so this is the lightness difference alone.
        const double l = std::fabs(desiredLab[i][0] - measuredLab[i][0]);
        averageDeltaE += e / n;
        averageDeltaC += c / n;
        averageDeltaL += l / n;
        peakDeltaE = std::max(peakDeltaE, e);
        peakDeltaC = std::max(peakDeltaC, c);
        peakDeltaL = std::max(peakDeltaL, l);
        deltaE[i] = e;
        deltaC[i] = c;
        deltaL[i] = l;
        if (measured[i].Y >= largestY)
            largestY = measured[i].Y;
    }
    calculated = 1;
    return true;
}

// Works in three passes, since the spreads need the finished means and the colour differences need
// the mean as their reference. An empty set gets zeros throughout.
void CalcMeasurementStats(_YxyMeasurementSet* set)
{
    const int n = std::clamp<int>(set->n, 0, kStatsCapacity);
    set->meanY = set->meanx = set->meany = 0;
    set->spreadY = set->spreadx = set->spready = 0;
    set->largestDx = set->largestDy = 0;
    set->largestDeltaE = set->meanDeltaE = 0;
    set->unused = 0;
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        set->meanY += set->readings[i].Y / n;
        set->meanx += set->readings[i].x / n;
        set->meany += set->readings[i].y / n;
    }
    double sY = 0, sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        const dYxy& r = set->readings[i];
        sY += (set->meanY - r.Y) * (set->meanY - r.Y);
        sx += (set->meanx - r.x) * (set->meanx - r.x);
        sy += (set->meany - r.y) * (set->meany - r.y);
        set->largestDx = std::max(set->largestDx, std::fabs(r.x - set->meanx));
        set->largestDy = std::max(set->largestDy, std::fabs(r.y - set->meany));
    }
    // The standard error of the mean; one reading has none.
    if (n > 1) {
        // For readings 10 and 12 the mean is 11, the squares add up to 2 and d is 2, so the spread
        // is 1.
        const double d = double(n) * (n - 1);
        set->spreadY = std::sqrt(sY / d);
        set->spreadx = std::sqrt(sx / d);
        set->spready = std::sqrt(sy / d);
    }
    const double mean[3] = { set->meanY, set->meanx, set->meany };
    double w[3];
    asArray(set->white, w);
    for (int i = 0; i < n; ++i) {
        double r[3];
        asArray(set->readings[i], r);
        // Each reading is compared with the series' own mean, so this measures scatter within the
        // series and not an error against a target.
        const double e = CalcDeltaE(r, mean, w);
        set->largestDeltaE = std::max(set->largestDeltaE, e);
        set->meanDeltaE += e / n;
    }
}

// The counts must add up to more than 2, since that sum less 2 is a divisor. Swapping the two
// series gives the same value.
double TValue(double mean1, double mean2, double spread1, double spread2, short count1, short count2)
{
    const double pooled = ((count1 - 1) * spread1 * spread1 + (count2 - 1) * spread2 * spread2)
        / double(count1 + count2 - 2);
    return std::fabs(mean1 - mean2) / (std::sqrt(pooled) * std::sqrt(1.0 / count1 + 1.0 / count2));
}

void ComputeTValue(_YxyMeasurementSet* a, _YxyMeasurementSet* b, _MeasurementSetCompStats* out)
{
    out->tY = TValue(a->meanY, b->meanY, a->spreadY, b->spreadY, a->n, b->n);
    out->tx = TValue(a->meanx, b->meanx, a->spreadx, b->spreadx, a->n, b->n);
    out->ty = TValue(a->meany, b->meany, a->spready, b->spready, a->n, b->n);
}

// Puts the larger spread on top, so the ratio is at least 1 whichever series comes first: spreads
// 2 and 3 give 9 / 4 = 2.25.
double FValue(double spread1, double spread2)
{
    if (spread1 > spread2)
        return spread1 * spread1 / (spread2 * spread2);
    return spread2 * spread2 / (spread1 * spread1);
}

void ComputeFValue(_YxyMeasurementSet* a, _YxyMeasurementSet* b, _MeasurementSetCompStats* out)
{
    out->fY = FValue(a->spreadY, b->spreadY);
    out->fy = FValue(a->spready, b->spready);
    out->fx = FValue(a->spreadx, b->spreadx);
}

// Updates the statistics of both sets, fills out and reports the t and F outcomes separately. The
// flags and the return value can disagree: the return also looks at the scatter of the two series.
bool MeasurementsAreDifferent(_YxyMeasurementSet* a, _YxyMeasurementSet* b, _MeasurementSetCompStats* out, short,
    double tCritical, double fCritical, bool* tDifferent, bool* fDifferent)
{
    *tDifferent = true;
    *fDifferent = true;
    // Both sets must be computed before the t and F values, which read their means and spreads.
    CalcMeasurementStats(a);
    CalcMeasurementStats(b);
    ComputeTValue(a, b, out);
    ComputeFValue(a, b, out);
    *tDifferent = out->tY >= tCritical || out->tx >= tCritical || out->ty >= tCritical;
    *fDifferent = out->fY >= fCritical || out->fy >= fCritical || out->fx >= fCritical;
    // One flag is enough to go on, but the answer then needs a mean delta E above 2 in one of the
    // sets: 1.5 and 1.8 give false even with a flag set.
    if (!*tDifferent && !*fDifferent)
        return false;
    return a->meanDeltaE > 2.0 || b->meanDeltaE > 2.0;
}

// Raises negative x to 0, then replaces everything up to the last zero by an even ramp towards the
// point after it. This removes equal neighbours at the dark end, which would otherwise make Init
// fail: 0, 0, 0, 0.3 becomes 0, 0.1, 0.2, 0.3. The caller's table is changed in place.
void CInterpolator::SmoothX()
{
    if (!xTable || n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        if (xTable[i] < 0)
            xTable[i] = 0;
    int k = -1;
    // Searching from the end finds the last zero, so small positive values before it are
    // overwritten by the ramp as well.
    for (int i = n - 1; i >= 0; --i)
        if (xTable[i] == 0) {
            k = i;
            break;
        }
    // Without a next point (the last x is 0) there is nothing to spread to.
    if (k <= 0 || k + 1 >= n)
        return;
    const double next = xTable[k + 1];
    for (int i = 0; i <= k; ++i)
        xTable[i] = i * next / (k + 1);
}

// Returns 1 when the tables can't be used and also sets n to 0, so later lookups give -1. An
// unknown mode returns 0 and shows only in status.
int CInterpolator::Init()
{
    if (!xTable || !yTable || n < 2) {
        status = EqualNeighbours;
        n = 0;
        return 1;
    }
    slopes.assign(n, 0.0);
    starts.assign(n, 0.0);
    secondDerivatives.assign(n, 0.0);
    // Must come before the slopes and derivatives, which are worked out from the adjusted x.
    SmoothX();
    if (mode == Spline) {
        // The curve's end slopes are fixed to those of the straight lines through the first two
        // and the last two points.
        const double first = (yTable[1] - yTable[0]) / (xTable[1] - xTable[0]);
        const double last = (yTable[n - 1] - yTable[n - 2]) / (xTable[n - 1] - xTable[n - 2]);
        spline(xTable, yTable, static_cast<unsigned short>(n), first, last, secondDerivatives.data());
        status = Ready;
        return 0;
    }
    if (mode != Linear) {
        status = UnknownMode;
        return 0;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const double dx = xTable[i + 1] - xTable[i];
        if (dx == 0) {
            slopes.clear();
            starts.clear();
            n = 0;
            status = EqualNeighbours;
            return 1;
        }
        slopes[i] = (yTable[i + 1] - yTable[i]) / dx;
        starts[i] = yTable[i];
    }
    status = Ready;
    return 0;
}

// Answers -1 when the interpolator isn't ready. Status tells a value between points from an
// extrapolated one.
double CInterpolator::GetInterpolatedValue(double x0)
{
    result = -1.0;
    if (mode == Linear) {
        if (n < 2 || slopes.size() < size_t(n))
            return result;
        for (int i = 0; i + 1 < n; ++i)
            if (xTable[i] <= x0 && x0 <= xTable[i + 1]) {
                result = (x0 - xTable[i]) * slopes[i] + starts[i];
                status = Interpolated;
                return result;
            }
        // A value that lies in no segment follows the line of the last one: x 0, 1 with y 0, 2
        // gives 3 at 1.5.
        const int last = n - 2;
        result = (x0 - xTable[last]) * slopes[last] + starts[last];
        status = Extrapolated;
        return result;
    }
    if (mode == Spline) {
        double value = 0;
        if (n >= 2 && secondDerivatives.size() >= size_t(n)
            && splint(xTable, yTable, secondDerivatives.data(), static_cast<unsigned short>(n), x0, &value)) {
            result = value;
            status = Interpolated;
        }
        return result;
    }
    status = Extrapolated;
    return result;
}

// Solves for the second derivatives in one forward and one backward sweep, in time linear in n. X
// must increase strictly, since its differences are divisors. An end slope above 0.99e30 asks for
// a zero second derivative at that end instead.
void CInterpolator::spline(double* x, double* y, unsigned short n, double slopeFirst, double slopeLast, double* y2)
{
    if (n < 2)
        return;
    std::vector<double> u(n + 1u, 0.0);
    if (slopeFirst > 0.99e30) {
        y2[0] = u[0] = 0.0;
    } else {
        y2[0] = -0.5;
        u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - slopeFirst);
    }
    // On the way forward y2 holds elimination factors and u the right-hand sides; y2 has its final
    // meaning only after the backward loop.
    for (int i = 1; i < n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn, un;
    if (slopeLast > 0.99e30) {
        qn = un = 0.0;
    } else {
        qn = 0.5;
        un = (3.0 / (x[n - 1] - x[n - 2])) * (slopeLast - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (int k = n - 2; k >= 0; --k)
        y2[k] = y2[k] * y2[k + 1] + u[k];
}

bool CInterpolator::splint(const double* x, const double* y, const double* y2, unsigned short n, double x0,
    double* result)
{
    if (n < 2)
        return false;
    int lo = 0, hi = n - 1;
    // Halves the range until lo and hi are neighbours. An x0 outside the table ends in the first
    // or last interval, whose cubic is then extended.
    while (hi - lo > 1) {
        const int k = (hi + lo) / 2;
        if (x[k] > x0)
            hi = k;
        else
            lo = k;
    }
    const double h = x[hi] - x[lo];
    if (h == 0.0)
        return false;
    // The weights a and b add up to 1, and at a table point the cubic part vanishes, so the curve
    // passes through the points.
    const double a = (x[hi] - x0) / h;
    const double b = (x0 - x[lo]) / h;
    *result = a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) / 6.0;
    return true;
}

bool CheckRatioCoarse(double ratio)
{
    // Both ends are excluded, and NaN fails the test.
    return ratio > 0.95 && ratio < 1.05;
}

bool CheckRatioCoarse(const dRGB& r)
{
    return CheckRatioCoarse(r.R) && CheckRatioCoarse(r.G) && CheckRatioCoarse(r.B);
}

bool CheckRatioFine(const dRGB& r)
{
    const auto fine = [](double v) { return v > 0.993 && v < 1.007; };
    return fine(r.R) && fine(r.G) && fine(r.B);
}

int CalcBrightnessIncrement(double ratio)
{
    static const double bounds[10] = { 0.1, 0.5, 0.67, 0.8, 0.95, 1.05, 1.2, 1.5, 2.0, 10.0 };
    static const int steps[10] = { -20, -10, -5, -3, -2, 2, 3, 5, 10, 20 };
    return stepFromTable(ratio, bounds, steps);
}

// Has a dead zone: from 0.99 up to, but not including, 1.02 the step is 0. A ratio of 1.1 gives 2.
int CalcBiasIncrement(double ratio)
{
    static const double bounds[12] = { 0.5, 0.7, 0.8, 0.95, 0.98, 0.99, 1.01, 1.02, 1.05, 1.2, 1.3, 1.5 };
    static const int steps[12] = { -25, -15, -7, -2, -1, 0, 0, 1, 2, 7, 15, 25 };
    return stepFromTable(ratio, bounds, steps);
}

} // namespace meridel
