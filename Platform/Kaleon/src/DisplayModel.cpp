#include "DisplayModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include <lcms2.h>

namespace kaleon::display {
namespace {

constexpr int kCurveSamples = 1024;
// A drive this close to 0 or 1 counts as off or full (half an 8-bit step).
constexpr double kDriveTolerance = 0.5 / 255.0;

bool isOff(double v)
{
    return v <= kDriveTolerance;
}
bool isFull(double v)
{
    return v >= 1.0 - kDriveTolerance;
}

Vec3 sub(const Vec3& a, const Vec3& b)
{
    return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

double dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3 column(const Mat3& m, int c)
{
    return { m[0][size_t(c)], m[1][size_t(c)], m[2][size_t(c)] };
}

// Mean XYZ per drive, so repeated patches count once.
std::map<std::array<long, 3>, Reading> averaged(const std::vector<Reading>& readings)
{
    std::map<std::array<long, 3>, std::pair<Reading, int>> sums;
    for (const Reading& r : readings) {
        const std::array<long, 3> key { std::lround(r.rgb[0] * 65535.0), std::lround(r.rgb[1] * 65535.0),
            std::lround(r.rgb[2] * 65535.0) };
        auto& slot = sums[key];
        if (slot.second == 0)
            slot.first = Reading { r.rgb, { 0, 0, 0 } };
        for (size_t i = 0; i < 3; ++i)
            slot.first.xyz[i] += r.xyz[i];
        ++slot.second;
    }
    std::map<std::array<long, 3>, Reading> out;
    for (auto& [key, slot] : sums) {
        for (size_t i = 0; i < 3; ++i)
            slot.first.xyz[i] /= slot.second;
        out[key] = slot.first;
    }
    return out;
}

// A curve of offset o and exponent g: ((v + o) / (1 + o))^g less its value at 0, scaled to run
// from 0 to 1.
double offsetGammaCurve(double o, double g, double v)
{
    const double zero = std::pow(o / (1 + o), g);
    return (std::pow((v + o) / (1 + o), g) - zero) / (1 - zero);
}

// The offset-gamma curve nearest the inner points in cube roots, as lightness sees them: a smooth
// start for the least-squares curves, which a noisy reading does not bend.
Curve curveThrough(const std::vector<std::pair<double, double>>& points)
{
    auto cost = [&](double o, double g) {
        double sum = 0;
        for (const auto& [v, t] : points) {
            const double d = std::cbrt(std::max(t, 0.0)) - std::cbrt(offsetGammaCurve(o, g, v));
            sum += d * d;
        }
        return sum;
    };
    // A coarse search, then a fine one around the best.
    double offset = 0, gamma = 2.2, best = HUGE_VAL;
    auto search = [&](double o0, double o1, double oStep, double g0, double g1, double gStep) {
        for (double o = std::max(o0, 0.0); o <= o1 + 1e-12; o += oStep)
            for (double g = std::max(g0, 1.0); g <= g1 + 1e-12; g += gStep) {
                const double c = cost(o, g);
                if (c < best) {
                    best = c;
                    offset = o;
                    gamma = g;
                }
            }
    };
    search(0.0, 0.3, 0.01, 1.0, 4.2, 0.05);
    search(offset - 0.01, offset + 0.01, 0.002, gamma - 0.05, gamma + 0.05, 0.01);
    Curve curve;
    curve.samples.resize(kCurveSamples);
    for (int i = 0; i < kCurveSamples; ++i)
        curve.samples[size_t(i)] = offsetGammaCurve(offset, gamma, double(i) / (kCurveSamples - 1));
    return curve;
}

double srgbCurve(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace

double Curve::at(double v) const
{
    if (samples.empty())
        return v;
    const double pos = std::clamp(v, 0.0, 1.0) * double(samples.size() - 1);
    const auto i = size_t(std::floor(pos));
    if (i + 1 >= samples.size())
        return samples.back();
    return samples[i] + (samples[i + 1] - samples[i]) * (pos - double(i));
}

double Curve::inverse(double t) const
{
    if (samples.empty())
        return std::clamp(t, 0.0, 1.0);
    if (t <= samples.front())
        return 0.0;
    if (t >= samples.back())
        return 1.0;
    const auto it = std::lower_bound(samples.begin(), samples.end(), t);
    const auto i = size_t(it - samples.begin());
    const double below = samples[i - 1];
    const double above = samples[i];
    const double f = above > below ? (t - below) / (above - below) : 0.0;
    return (double(i - 1) + f) / double(samples.size() - 1);
}

Vec3 Model::predict(const Vec3& rgb) const
{
    const Vec3 shares { channel[0].at(rgb[0]), channel[1].at(rgb[1]), channel[2].at(rgb[2]) };
    const Vec3 lit = mul(primaries, shares);
    return { black[0] + lit[0], black[1] + lit[1], black[2] + lit[2] };
}

namespace {

// Normal equations of a weighted least-squares problem over n unknowns.
struct LeastSquares {
    explicit LeastSquares(size_t unknowns)
        : n(unknowns)
        , ata(unknowns * unknowns, 0.0)
        , atb(unknowns, 0.0)
    {
    }
    // One equation sum(coefficient x) = rhs, of weight w (on the residual, not its square).
    void add(const std::vector<std::pair<size_t, double>>& row, double rhs, double w)
    {
        const double w2 = w * w;
        for (const auto& [i, a] : row) {
            atb[i] += w2 * a * rhs;
            for (const auto& [j, b] : row)
                ata[i * n + j] += w2 * a * b;
        }
    }
    double meanDiagonal() const
    {
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += ata[i * n + i];
        return n ? sum / double(n) : 0.0;
    }
    // Cholesky; false when the system is not positive definite.
    bool solve(std::vector<double>& x) const
    {
        std::vector<double> l = ata;
        x = atb;
        for (size_t j = 0; j < n; ++j) {
            double d = l[j * n + j];
            for (size_t k = 0; k < j; ++k)
                d -= l[j * n + k] * l[j * n + k];
            if (!(d > 0))
                return false;
            d = std::sqrt(d);
            l[j * n + j] = d;
            for (size_t i = j + 1; i < n; ++i) {
                double v = l[i * n + j];
                for (size_t k = 0; k < j; ++k)
                    v -= l[i * n + k] * l[j * n + k];
                l[i * n + j] = v / d;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            double v = x[i];
            for (size_t k = 0; k < i; ++k)
                v -= l[i * n + k] * x[k];
            x[i] = v / l[i * n + i];
        }
        for (size_t i = n; i-- > 0;) {
            double v = x[i];
            for (size_t k = i + 1; k < n; ++k)
                v -= l[k * n + i] * x[k];
            x[i] = v / l[i * n + i];
        }
        return true;
    }
    size_t n;
    std::vector<double> ata, atb;
};

// How much an error in a tristimulus value t (relative to the white's) moves L*, a* and b*.
double lightnessWeight(double t)
{
    return std::pow(std::max(t, 216.0 / 24389.0), -2.0 / 3.0);
}

// Hat functions on knots: the two knots around v and their weights.
struct Hat {
    size_t below;
    double upper; // weight of knot below + 1
};
Hat hatAt(const std::vector<double>& knots, double v)
{
    v = std::clamp(v, 0.0, 1.0);
    const auto it = std::upper_bound(knots.begin(), knots.end(), v);
    size_t i = it == knots.begin() ? 0 : size_t(it - knots.begin()) - 1;
    i = std::min(i, knots.size() - 2);
    return { i, (v - knots[i]) / (knots[i + 1] - knots[i]) };
}

// Isotonic regression (pool adjacent violators), equal weights.
void makeMonotone(std::vector<double>& y)
{
    std::vector<double> mean;
    std::vector<size_t> size;
    for (double v : y) {
        mean.push_back(v);
        size.push_back(1);
        while (mean.size() > 1 && mean[mean.size() - 2] > mean.back()) {
            const size_t n = size.back() + size[size.size() - 2];
            const double m = (mean.back() * double(size.back()) + mean[mean.size() - 2] * double(size[size.size() - 2]))
                / double(n);
            mean.pop_back();
            size.pop_back();
            mean.back() = m;
            size.back() = n;
        }
    }
    size_t at = 0;
    for (size_t b = 0; b < mean.size(); ++b)
        for (size_t i = 0; i < size[b]; ++i)
            y[at++] = mean[b];
}

// Second differences along knots (values at 0 and last fixed elsewhere), scaled as curvature times
// the spacing so the penalty does not depend on how the knots are spread.
void addSmoothness(LeastSquares& ls, const std::vector<double>& knots, const std::function<long(size_t)>& unknown,
    double weight)
{
    for (size_t k = 1; k + 1 < knots.size(); ++k) {
        const double h0 = knots[k] - knots[k - 1];
        const double h1 = knots[k + 1] - knots[k];
        const double scale = 0.5 * (h0 + h1);
        std::vector<std::pair<size_t, double>> row;
        const double coefficient[3] = { scale / h0, -scale / h0 - scale / h1, scale / h1 };
        for (int j = 0; j < 3; ++j) {
            const long u = unknown(k - 1 + size_t(j));
            if (u >= 0)
                row.emplace_back(size_t(u), coefficient[j]);
        }
        if (!row.empty())
            ls.add(row, 0.0, weight);
    }
}

struct Patch {
    Vec3 rgb;
    Vec3 xyz;
    double count;
    // Share (0..1) of weights for noise that grows with the patch's luminance in all three values,
    // against weights for lightness and hue alone.
    double luminanceNoise = 0;
};

// Below this share of the white's luminance an instrument's noise stops falling with the light.
constexpr double kNoiseFloor = 0.01;

// Weights of the three tristimulus residuals of a patch: as lightness and hue see errors, or as
// fits an instrument whose noise in each value follows the patch's luminance, or between the two.
Vec3 residualWeights(const Patch& p, const Vec3& white)
{
    const double noise = std::max(p.xyz[1] / white[1], kNoiseFloor) * white[1];
    Vec3 w;
    for (size_t q = 0; q < 3; ++q) {
        const double seen = lightnessWeight(p.xyz[q] / white[q]) / white[q];
        w[q] = std::sqrt(p.count) * seen;
        if (p.luminanceNoise > 0)
            w[q] *= std::pow(1.0 / (noise * seen), p.luminanceNoise);
    }
    return w;
}

// The primaries by least squares for fixed curves, keeping the white: each row's three values sum
// to what the white shows above black.
void fitPrimaries(const std::vector<Patch>& patches, const Vec3& white, Model& model)
{
    for (size_t q = 0; q < 3; ++q) {
        const double sum = white[q] - model.black[q];
        LeastSquares ls(2);
        for (const Patch& p : patches) {
            const Vec3 f { model.channel[0].at(p.rgb[0]), model.channel[1].at(p.rgb[1]),
                model.channel[2].at(p.rgb[2]) };
            const double rhs = p.xyz[q] - model.black[q] - sum * f[2];
            ls.add({ { 0, f[0] - f[2] }, { 1, f[1] - f[2] } }, rhs, residualWeights(p, white)[q]);
        }
        std::vector<double> m;
        if (!ls.solve(m))
            return;
        model.primaries[q] = { m[0], m[1], sum - m[0] - m[1] };
    }
}

constexpr int kCurveKnots = 20;
// Smoothness against the data's mean weight.
constexpr double kCurveSmoothness = 0.02;

// The curves for fixed primaries: each the offset-gamma curve of its ramp plus a smooth departure on
// knots (none at 0 and 1), then made monotone.
void fitCurves(const std::vector<Patch>& patches, const Vec3& white, const Curve (&base)[3], Model& model)
{
    std::vector<double> knots(kCurveKnots + 1);
    for (int k = 0; k <= kCurveKnots; ++k)
        knots[size_t(k)] = std::pow(double(k) / kCurveKnots, 1.5);
    const size_t inner = kCurveKnots - 1;
    auto unknown = [&](int c, size_t k) -> long {
        return k == 0 || k == size_t(kCurveKnots) ? -1 : long(size_t(c) * inner + k - 1);
    };
    LeastSquares ls(3 * inner);
    for (const Patch& p : patches) {
        const Vec3 w = residualWeights(p, white);
        Hat hats[3];
        Vec3 fixed = model.black;
        for (int c = 0; c < 3; ++c) {
            hats[c] = hatAt(knots, p.rgb[size_t(c)]);
            const double b = base[c].at(p.rgb[size_t(c)]);
            for (size_t q = 0; q < 3; ++q)
                fixed[q] += model.primaries[q][size_t(c)] * b;
        }
        for (size_t q = 0; q < 3; ++q) {
            std::vector<std::pair<size_t, double>> row;
            for (int c = 0; c < 3; ++c) {
                const double m = model.primaries[q][size_t(c)];
                const long lo = unknown(c, hats[c].below);
                const long hi = unknown(c, hats[c].below + 1);
                if (lo >= 0)
                    row.emplace_back(size_t(lo), m * (1.0 - hats[c].upper));
                if (hi >= 0)
                    row.emplace_back(size_t(hi), m * hats[c].upper);
            }
            if (!row.empty())
                ls.add(row, p.xyz[q] - fixed[q], w[q]);
        }
    }
    const double weight = std::sqrt(kCurveSmoothness * std::max(ls.meanDiagonal(), 1e-12));
    for (int c = 0; c < 3; ++c)
        addSmoothness(ls, knots, [&](size_t k) { return unknown(c, k); }, weight);
    std::vector<double> departure;
    if (!ls.solve(departure))
        return;
    for (int c = 0; c < 3; ++c) {
        Curve curve;
        curve.samples.resize(kCurveSamples);
        for (int i = 0; i < kCurveSamples; ++i) {
            const double v = double(i) / (kCurveSamples - 1);
            const Hat h = hatAt(knots, v);
            const long lo = unknown(c, h.below);
            const long hi = unknown(c, h.below + 1);
            const double d = (lo >= 0 ? departure[size_t(lo)] * (1.0 - h.upper) : 0.0)
                + (hi >= 0 ? departure[size_t(hi)] * h.upper : 0.0);
            curve.samples[size_t(i)] = base[c].samples[size_t(i)] + d;
        }
        makeMonotone(curve.samples);
        for (double& v : curve.samples)
            v = std::clamp(v, 0.0, 1.0);
        curve.samples.front() = 0.0;
        curve.samples.back() = 1.0;
        model.channel[c] = curve;
    }
}

// The correction's grids: nodes closer at low shares, where most drives land. Two a side make the
// multilinear terms of the three shares, few unknowns where noise hides what a finer grid carries.
const int kCorrectionNodeCounts[] = { 2, 3, 5 };
constexpr double kCorrectionRidge = 1e-6;
const double kCorrectionSmoothness[] = { 0.003, 0.03, 0.3 };
constexpr int kCorrectionFolds = 5;
// How many standard errors the left-out patches' mean gain in dE00 must reach: one-sided 5 %.
constexpr double kCorrectionSignificance = 1.645;

struct Corner {
    size_t node;
    double weight;
};
// The eight nodes around shares and their trilinear weights.
std::array<Corner, 8> cornersOf(const std::vector<double>& nodes, const Vec3& shares)
{
    Hat h[3];
    for (size_t c = 0; c < 3; ++c)
        h[c] = hatAt(nodes, shares[c]);
    const size_t n = nodes.size();
    std::array<Corner, 8> out {};
    for (size_t corner = 0; corner < 8; ++corner) {
        size_t node = 0;
        double weight = 1;
        for (size_t c = 0; c < 3; ++c) {
            const bool up = (corner >> (2 - c)) & 1;
            node = node * n + h[c].below + (up ? 1 : 0);
            weight *= up ? h[c].upper : 1.0 - h[c].upper;
        }
        out[corner] = { node, weight };
    }
    return out;
}

struct Residual {
    Vec3 shares;
    Vec3 value;
    Vec3 weight;
    Vec3 measured;
    double count;
};

// dE00 between two absolute XYZ seen against the white: what a correction is judged by.
double deltaE(const Vec3& a, const Vec3& b, const Vec3& white)
{
    const Vec3 la = xyzToLab(a, white);
    const Vec3 lb = xyzToLab(b, white);
    const cmsCIELab x { la[0], la[1], la[2] };
    const cmsCIELab y { lb[0], lb[1], lb[2] };
    return cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
}

// One tristimulus component of the correction from the residuals whose index is not in the left-out
// fold; false when it cannot be solved.
bool fitCorrectionComponent(const std::vector<Residual>& residuals, const std::vector<double>& nodes, size_t q,
    double smoothness, int leftOut, std::vector<double>& values)
{
    const size_t n = nodes.size();
    const size_t white = n * n * n - 1;
    LeastSquares ls(white); // every node but the white, which stays 0
    for (size_t i = 0; i < residuals.size(); ++i) {
        if (leftOut >= 0 && int(i % kCorrectionFolds) == leftOut)
            continue;
        const Residual& r = residuals[i];
        std::vector<std::pair<size_t, double>> row;
        for (const Corner& corner : cornersOf(nodes, r.shares))
            if (corner.node != white && corner.weight > 0)
                row.emplace_back(corner.node, corner.weight);
        ls.add(row, r.value[q], r.weight[q]);
    }
    const double scale = std::max(ls.meanDiagonal(), 1e-12);
    const double weight = std::sqrt(smoothness * scale);
    for (size_t axis = 0; axis < 3; ++axis)
        for (size_t a = 0; a < n; ++a)
            for (size_t b = 0; b < n; ++b) {
                auto unknown = [&](size_t k) -> long {
                    size_t index[3];
                    index[axis] = k;
                    index[(axis + 1) % 3] = a;
                    index[(axis + 2) % 3] = b;
                    const size_t node = (index[0] * n + index[1]) * n + index[2];
                    return node == white ? -1 : long(node);
                };
                addSmoothness(ls, nodes, unknown, weight);
            }
    const double ridge = std::sqrt(kCorrectionRidge * scale);
    for (size_t i = 0; i < white; ++i)
        ls.add({ { i, 1.0 } }, 0.0, ridge);
    if (!ls.solve(values))
        return false;
    values.push_back(0.0);
    return true;
}

std::vector<double> correctionNodes(int count)
{
    std::vector<double> nodes(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j)
        nodes[size_t(j)] = std::pow(double(j) / (count - 1), 2.0);
    return nodes;
}

// What the additive model misses of each patch, at the model's shares.
std::vector<Residual> residualsOf(const std::vector<Patch>& patches, const Vec3& white, const Model& model)
{
    std::vector<Residual> residuals;
    for (const Patch& p : patches) {
        const Vec3 predicted = model.predict(p.rgb);
        residuals.push_back(
            { { model.channel[0].at(p.rgb[0]), model.channel[1].at(p.rgb[1]), model.channel[2].at(p.rgb[2]) },
                sub(p.xyz, predicted), residualWeights(p, white), p.xyz, p.count });
    }
    return residuals;
}

// A correction's shape: nodes along each axis and smoothness.
struct CorrectionShape {
    int nodes = 0;
    double smoothness = 0;
    bool empty() const { return nodes == 0; }
};

// The shape whose correction, fitted without each fold in turn, predicts that fold's patches best
// in dE00; empty where its gain over the additive model alone is within the noise: fewer than
// kCorrectionSignificance standard errors of the patches' mean gain.
CorrectionShape correctionShape(const std::vector<Residual>& residuals, const Vec3& white)
{
    if (residuals.size() < size_t(2 * kCorrectionFolds))
        return {};
    std::vector<double> plain;
    for (const Residual& r : residuals)
        plain.push_back(r.count * deltaE(r.measured, sub(r.measured, r.value), white));
    double best = HUGE_VAL;
    CorrectionShape chosen;
    std::vector<double> chosenGains;
    for (const int count : kCorrectionNodeCounts) {
        const std::vector<double> nodes = correctionNodes(count);
        // Without inner nodes there is no curvature to smooth.
        const size_t smoothnesses = count > 2 ? std::size(kCorrectionSmoothness) : 1;
        for (size_t k = 0; k < smoothnesses; ++k) {
            const double smoothness = kCorrectionSmoothness[k];
            double error = 0;
            std::vector<double> gains(residuals.size(), 0.0);
            for (int fold = 0; fold < kCorrectionFolds; ++fold) {
                std::vector<double> values[3];
                for (size_t q = 0; q < 3; ++q)
                    if (!fitCorrectionComponent(residuals, nodes, q, smoothness, fold, values[q]))
                        return {};
                for (size_t i = size_t(fold); i < residuals.size(); i += kCorrectionFolds) {
                    const Residual& r = residuals[i];
                    Vec3 left;
                    for (size_t q = 0; q < 3; ++q) {
                        double predicted = 0;
                        for (const Corner& corner : cornersOf(nodes, r.shares))
                            predicted += corner.weight * values[q][corner.node];
                        left[q] = r.value[q] - predicted;
                    }
                    const double e = r.count * deltaE(r.measured, sub(r.measured, left), white);
                    error += e;
                    gains[i] = plain[i] - e;
                }
            }
            if (error < best) {
                best = error;
                chosen = { count, smoothness };
                chosenGains = gains;
            }
        }
    }
    const double n = double(chosenGains.size());
    double mean = 0;
    for (const double g : chosenGains)
        mean += g / n;
    double variance = 0;
    for (const double g : chosenGains)
        variance += (g - mean) * (g - mean) / (n - 1);
    return mean > kCorrectionSignificance * std::sqrt(variance / n) ? chosen : CorrectionShape {};
}

Correction fitCorrection(const std::vector<Residual>& residuals, const CorrectionShape& shape)
{
    Correction out;
    out.nodes = correctionNodes(shape.nodes);
    std::vector<double> values[3];
    for (size_t q = 0; q < 3; ++q)
        if (!fitCorrectionComponent(residuals, out.nodes, q, shape.smoothness, -1, values[q]))
            return {};
    out.values.resize(values[0].size());
    for (size_t i = 0; i < out.values.size(); ++i)
        out.values[i] = { values[0][i], values[1][i], values[2][i] };
    return out;
}

constexpr int kRounds = 6;

// Primaries and curves in turns, on the patches less what a correction gives them.
void fitAdditive(
    const std::vector<Patch>& patches, const Vec3& white, const Curve (&base)[3], Model& model, int rounds = kRounds)
{
    std::vector<Patch> additive = patches;
    for (int round = 0; round < rounds; ++round) {
        if (!model.correction.empty()) {
            for (size_t i = 0; i < patches.size(); ++i) {
                const Vec3 extra = model.correction.at({ model.channel[0].at(patches[i].rgb[0]),
                    model.channel[1].at(patches[i].rgb[1]), model.channel[2].at(patches[i].rgb[2]) });
                additive[i].xyz = sub(patches[i].xyz, extra);
            }
        }
        fitPrimaries(additive, white, model);
        fitCurves(additive, white, base, model);
    }
    fitPrimaries(additive, white, model);
}

// How far the matrix model's weights lean to the instrument's noise; the choice is by folds.
const double kWeightingShares[] = { 0.0, 0.5, 1.0 };
constexpr int kWeightingFolds = 5;
// Enough turns to rank the weightings, fewer than the fit itself takes.
constexpr int kFoldRounds = 2;

std::vector<Patch> weighted(const std::vector<Patch>& patches, double share)
{
    std::vector<Patch> out = patches;
    for (Patch& p : out)
        p.luminanceNoise = share;
    return out;
}

// The weighting whose additive model, fitted without each fold in turn, predicts that fold's
// patches best in dE00; the first on a tie.
double weightingShare(const std::vector<Patch>& patches, const Vec3& white, const Curve (&base)[3], const Model& start)
{
    if (patches.size() < size_t(2 * kWeightingFolds))
        return 0.0;
    double best = HUGE_VAL, chosen = 0.0;
    for (const double share : kWeightingShares) {
        double error = 0;
        for (int fold = 0; fold < kWeightingFolds; ++fold) {
            std::vector<Patch> kept;
            for (size_t i = 0; i < patches.size(); ++i)
                if (int(i % kWeightingFolds) != fold)
                    kept.push_back(patches[i]);
            Model model = start;
            fitAdditive(weighted(kept, share), white, base, model, kFoldRounds);
            for (size_t i = size_t(fold); i < patches.size(); i += kWeightingFolds)
                error += patches[i].count * deltaE(patches[i].xyz, model.predict(patches[i].rgb), white);
        }
        if (error < best) {
            best = error;
            chosen = share;
        }
    }
    return chosen;
}

// The additive model from black, the full-drive primaries and offset-gamma curves of the ramps: where
// the least-squares fit starts, and what its curves depart from.
KLStatus firstFit(const std::map<std::array<long, 3>, Reading>& patches, Model& out)
{
    const Reading* black = nullptr;
    const Reading* full[3] = { nullptr, nullptr, nullptr };
    for (const auto& [key, r] : patches) {
        (void)key;
        const bool off[3] = { isOff(r.rgb[0]), isOff(r.rgb[1]), isOff(r.rgb[2]) };
        if (off[0] && off[1] && off[2])
            black = &r;
        for (int c = 0; c < 3; ++c)
            if (isFull(r.rgb[size_t(c)]) && off[(c + 1) % 3] && off[(c + 2) % 3])
                full[c] = &r;
    }
    if (!black || !full[0] || !full[1] || !full[2])
        return KL_NOT_PRESENT;

    Model model;
    model.black = black->xyz;
    for (int c = 0; c < 3; ++c) {
        const Vec3 p = sub(full[c]->xyz, black->xyz);
        for (size_t row = 0; row < 3; ++row)
            model.primaries[row][size_t(c)] = p[row];
    }
    Mat3 inverse;
    if (!invert(model.primaries, inverse))
        return KL_MATH_ERROR;

    // Each channel's share from its own ramp (the projection onto its primary) and from greys.
    std::vector<std::pair<double, double>> points[3];
    for (const auto& [key, r] : patches) {
        (void)key;
        const Vec3 lit = sub(r.xyz, black->xyz);
        const bool grey = std::abs(r.rgb[0] - r.rgb[1]) < 1e-9 && std::abs(r.rgb[1] - r.rgb[2]) < 1e-9;
        if (grey && !isOff(r.rgb[0]) && !isFull(r.rgb[0])) {
            const Vec3 shares = mul(inverse, lit);
            for (size_t c = 0; c < 3; ++c)
                points[c].emplace_back(r.rgb[c], shares[c]);
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const double v = r.rgb[size_t(c)];
            if (isOff(v) || isFull(v) || !isOff(r.rgb[size_t((c + 1) % 3)]) || !isOff(r.rgb[size_t((c + 2) % 3)]))
                continue;
            const Vec3 p = column(model.primaries, c);
            points[c].emplace_back(v, dot(lit, p) / dot(p, p));
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (points[c].empty())
            return KL_NOT_PRESENT;
        model.channel[c] = curveThrough(points[c]);
    }
    out = model;
    return KL_SUCCESS;
}

} // namespace

KLStatus fitModel(const std::vector<Reading>& readings, Model& out)
{
    const auto averagedPatches = averaged(readings);
    Model model;
    const KLStatus first = firstFit(averagedPatches, model);
    if (first != KL_SUCCESS)
        return first;
    std::vector<Patch> patches;
    std::map<std::array<long, 3>, int> counts;
    for (const Reading& r : readings)
        ++counts[{ std::lround(r.rgb[0] * 65535.0), std::lround(r.rgb[1] * 65535.0), std::lround(r.rgb[2] * 65535.0) }];
    Vec3 white = model.predict({ 1, 1, 1 });
    for (const auto& [key, r] : averagedPatches) {
        patches.push_back({ r.rgb, r.xyz, double(counts[key]) });
        if (isFull(r.rgb[0]) && isFull(r.rgb[1]) && isFull(r.rgb[2]))
            white = r.xyz;
    }
    for (size_t q = 0; q < 3; ++q)
        if (!(white[q] > model.black[q]))
            return KL_MATH_ERROR;
    const Curve base[3] = { model.channel[0], model.channel[1], model.channel[2] };
    const Model start = model;
    fitAdditive(patches, white, base, model);
    Mat3 inverse;
    if (!invert(model.primaries, inverse))
        return KL_MATH_ERROR;
    // Where the channels act on each other, the table's model: the correction and the additive part
    // fitted in turns, so the additive part no longer bends to make up for what the correction holds.
    const CorrectionShape shape = correctionShape(residualsOf(patches, white, model), white);
    if (!shape.empty()) {
        auto table = std::make_shared<Model>(model);
        for (int round = 0; round < 3; ++round) {
            table->correction = fitCorrection(residualsOf(patches, white, *table), shape);
            if (table->correction.empty())
                break;
            fitAdditive(patches, white, base, *table);
        }
        table->correction = fitCorrection(residualsOf(patches, white, *table), shape);
        if (!table->correction.empty() && invert(table->primaries, inverse))
            model.table = table;
    }
    // The matrix model alone with the weights that predict left-out patches best; the table's
    // model keeps the weights its correction was judged by.
    const double share = weightingShare(patches, white, base, start);
    if (share > 0) {
        Model matrix = start;
        fitAdditive(weighted(patches, share), white, base, matrix);
        if (invert(matrix.primaries, inverse)) {
            matrix.table = model.table;
            model = matrix;
        }
    }
    out = model;
    return KL_SUCCESS;
}

Vec3 Correction::at(const Vec3& shares) const
{
    Vec3 out { 0, 0, 0 };
    if (empty() || nodes.size() < 2 || values.size() != nodes.size() * nodes.size() * nodes.size())
        return out;
    for (const Corner& corner : cornersOf(nodes, shares))
        for (size_t q = 0; q < 3; ++q)
            out[q] += corner.weight * values[corner.node][q];
    return out;
}

Vec3 Calibration::correctionAt(const Vec3& tone) const
{
    if (correction.empty() || !(white[1] > 0))
        return { 0, 0, 0 };
    Vec3 shares;
    for (size_t c = 0; c < 3; ++c)
        shares[c] = std::clamp(drive[c] * (tone[c] * (1.0 + k[c]) - k[c]), 0.0, 1.0);
    Vec3 pcs = mul(adaptation, correction.at(shares));
    for (double& v : pcs)
        v /= white[1];
    return pcs;
}

double surroundExponentFactor(const Vec3& white, double lux)
{
    if (!(white[1] > 0) || !std::isfinite(lux) || lux < 0)
        return 1.0;
    // The screen's surround against its white, taking the room as a white wall: CIECAM02's
    // average surround from a ratio of 0.2, dim above 0, dark at 0.
    const double ratio = lux / M_PI / white[1];
    if (ratio >= 0.2)
        return 1.0;
    cmsViewingConditions conditions {};
    conditions.whitePoint = { white[0] / white[1] * 100.0, 100.0, white[2] / white[1] * 100.0 };
    conditions.Yb = 20.0;
    conditions.La = 0.2 * white[1];
    conditions.D_value = 1.0; // adapted to the screen's own white
    conditions.surround = AVG_SURROUND;
    cmsHANDLE average = cmsCIECAM02Init(nullptr, &conditions);
    conditions.surround = ratio > 0 ? DIM_SURROUND : DARK_SURROUND;
    cmsHANDLE actual = cmsCIECAM02Init(nullptr, &conditions);
    double factor = 1.0;
    if (average && actual) {
        // The grey of the background's luminance, seen the same in both surrounds.
        constexpr double kGrey = 0.2;
        const cmsCIEXYZ grey { conditions.whitePoint.X * kGrey, conditions.whitePoint.Y * kGrey,
            conditions.whitePoint.Z * kGrey };
        cmsJCh jch;
        cmsCIECAM02Forward(average, &grey, &jch);
        cmsCIEXYZ seen;
        cmsCIECAM02Reverse(actual, &jch, &seen);
        const double y = seen.Y / 100.0;
        if (y > 0 && y < 1)
            factor = std::clamp(std::log(y) / std::log(kGrey), 0.5, 2.0);
    }
    if (average)
        cmsCIECAM02Done(average);
    if (actual)
        cmsCIECAM02Done(actual);
    return factor;
}

namespace {

// ICC function type 3: (aX + b)^g from d, cX below.
double customCurve(const double* p, double exponent, double v)
{
    if (v < p[4])
        return std::max(0.0, p[3] * v);
    const double base = p[1] * v + p[2];
    return base > 0 ? std::pow(base, exponent) : 0.0;
}

} // namespace

KLStatus calibrate(const Model& model, const Target& target, Calibration& out)
{
    Mat3 inverse;
    if (!invert(model.primaries, inverse))
        return KL_MATH_ERROR;
    const Vec3 nativeWhite = model.predict({ 1, 1, 1 });
    if (nativeWhite[1] <= 0)
        return KL_WHITEPOINT_ERROR;
    Vec3 white = target.white;
    if (target.nativeWhite || white[1] <= 0)
        white = { nativeWhite[0] / nativeWhite[1], 1.0, nativeWhite[2] / nativeWhite[1] };

    // Drives of the white at luminance L are L a - b; the brightest white keeps each at most 1.
    const Vec3 a = mul(inverse, white);
    const Vec3 b = mul(inverse, model.black);
    double brightest = HUGE_VAL;
    for (size_t c = 0; c < 3; ++c) {
        if (a[c] <= 0)
            return KL_WHITEPOINT_ERROR;
        brightest = std::min(brightest, (1.0 + b[c]) / a[c]);
    }
    double luminance = brightest;
    if (!target.nativeLuminance && target.luminance > 0)
        luminance = std::min(target.luminance, brightest);
    Vec3 drive {};
    for (size_t c = 0; c < 3; ++c) {
        drive[c] = std::min(1.0, luminance * a[c] - b[c]);
        if (drive[c] <= 0)
            return KL_WHITEPOINT_ERROR;
    }

    // A raised black: every channel starts at the same share of its drive, which lifts the
    // display's own black by that share of the white.
    const double nativeBlack = model.black[1];
    double wantedBlack = 0;
    if (target.blackLuminance > 0)
        wantedBlack = target.blackLuminance;
    else if (target.contrastRatio > 1)
        wantedBlack = luminance / target.contrastRatio;
    if (wantedBlack >= luminance)
        return KL_BAD_PARAMETER;
    const double lift = wantedBlack > nativeBlack ? (wantedBlack - nativeBlack) / (luminance - nativeBlack) : 0.0;

    const Vec3 whiteLight { white[0] * luminance, luminance, white[2] * luminance };
    const double factor = target.useCiecam02 ? surroundExponentFactor(whiteLight, target.ambient) : 1.0;
    const bool untouched = target.nativeWhite && target.nativeLuminance && target.gammaType == kZVDisplayGammaNative
        && lift == 0 && factor == 1.0;
    const bool custom = target.gammaType == kZVDisplayGammaCustom;
    const double exponent = (custom ? target.customGamma[0] : target.gamma) * factor;
    // A custom curve must end at the white, or the profile's white would not be its own.
    if (custom && std::fabs(customCurve(target.customGamma, exponent, 1.0) - 1.0) > 0.01)
        return KL_BAD_PARAMETER;

    Calibration cal;
    cal.exponentFactor = factor;
    cal.correction = model.correction;
    cal.drive = drive;
    auto wantedAt = [&](int c, double v) {
        switch (target.gammaType) {
        case kZVDisplayGammaSRGB:
            return std::pow(srgbCurve(v), factor);
        case kZVDisplayGammaNative:
            return std::pow(model.channel[c].at(v), factor);
        case kZVDisplayGammaCustom:
            return std::min(1.0, customCurve(target.customGamma, exponent, v));
        default:
            return std::pow(v, exponent);
        }
    };
    for (int c = 0; c < 3; ++c) {
        const Curve& response = model.channel[c];
        auto& video = cal.videoCurves[c];
        video.resize(kVideoCurveEntries);
        for (int i = 0; i < kVideoCurveEntries; ++i) {
            const double v = double(i) / (kVideoCurveEntries - 1);
            video[size_t(i)]
                = untouched ? v : response.inverse(drive[size_t(c)] * (lift + (1.0 - lift) * wantedAt(c, v)));
        }
    }

    // The profile sees the panel through the loaded curves; the black offset is folded into the
    // colorants so the matrix/shaper form reproduces it.
    Mat3 lit {};
    for (size_t row = 0; row < 3; ++row)
        for (size_t c = 0; c < 3; ++c)
            lit[row][c] = model.primaries[row][c] * drive[c];
    Mat3 litInverse;
    if (!invert(lit, litInverse))
        return KL_MATH_ERROR;
    const Vec3 k = mul(litInverse, model.black);
    cal.k = k;
    Curve videoCurve[3];
    for (int c = 0; c < 3; ++c)
        videoCurve[c].samples = cal.videoCurves[c];
    cal.parametric = custom;
    for (int c = 0; c < 3; ++c) {
        auto& tone = cal.toneCurves[c];
        tone.resize(kToneCurveEntries);
        const double kc = k[size_t(c)];
        // The TRC of a custom gamma is the target curve itself, scaled into what lies above the
        // black: s T + e, as ICC function type 4 takes it.
        const double offset = std::max(0.0, (lift + kc) / (1.0 + kc));
        const double scale = 1.0 - offset;
        if (custom) {
            const double* p = target.customGamma;
            const double root = std::pow(scale, 1.0 / exponent);
            cal.curveParams[c] = { exponent, p[1] * root, p[2] * root, p[3] * scale, p[4], offset, offset };
        }
        for (int i = 0; i < kToneCurveEntries; ++i) {
            const double v = double(i) / (kToneCurveEntries - 1);
            if (custom) {
                tone[size_t(i)] = std::clamp(scale * wantedAt(c, v) + offset, 0.0, 1.0);
                continue;
            }
            const double share = model.channel[c].at(videoCurve[c].at(v)) / drive[size_t(c)];
            tone[size_t(i)] = std::clamp((share + kc) / (1.0 + kc), 0.0, 1.0);
        }
    }
    Mat3 colorants {};
    for (size_t row = 0; row < 3; ++row)
        for (size_t c = 0; c < 3; ++c)
            colorants[row][c] = lit[row][c] * (1.0 + k[c]);
    cal.white = mul(colorants, Vec3 { 1, 1, 1 });
    if (cal.white[1] <= 0)
        return KL_WHITEPOINT_ERROR;
    const double scale = 100.0 / cal.white[1];
    const Vec3 white100 { cal.white[0] * scale, 100.0, cal.white[2] * scale };
    const int method = target.adaptation == kZVAdaptationNone ? kZVAdaptationBradford : target.adaptation;
    if (!adaptationMatrix(method, white100, iccD50(), cal.adaptation))
        return KL_BAD_PARAMETER;
    cal.colorants = mul(cal.adaptation, colorants);
    for (auto& row : cal.colorants)
        for (double& v : row)
            v /= cal.white[1];
    out = cal;
    return KL_SUCCESS;
}

} // namespace kaleon::display
