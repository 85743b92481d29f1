// The ink model under the printer grid: densities as one-, two- and three-channel terms, each a
// piecewise multilinear function on a few knots, fitted by regularised least squares.
#include "PrinterModel.h"

#include <Eigen/Dense>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <thread>

#include "PrinterBuilder.h"

namespace kaleon::printer {

namespace {

constexpr int kMaxChannels = 8;
constexpr int kCurveKnots = 13;
constexpr int kPairKnots = 5;
constexpr int kTripleKnots = 3;
constexpr double kLargestDensity = 4.0;
// Shares of the darkest patch's reflectance tried as the surface reflection, and the folds that
// choose among them.
constexpr double kFloorShares[] = { 0.0, 0.5 };
constexpr int kFolds = 4;
// Patches' worth of the mean weight every coefficient's local weight starts from (see fitWith),
// and the most inks whose penalties follow the local weight.
constexpr double kLocalPrior = 4.0;
constexpr int kLocalChannels = 4;

double distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Knot cell and fraction of a value on k knots over 0..1.
void cell(double v, int knots, int& i, double& r)
{
    const double p = std::clamp(v, 0.0, 1.0) * double(knots - 1);
    i = std::min(int(p), knots - 2);
    r = p - double(i);
}

} // namespace

void InkModel::layout(int channels)
{
    m_channels = channels;
    m_terms.clear();
    size_t next = 1; // 0: the constant
    auto add = [&](int order, int knots, int a, int b, int c) {
        Term t { { a, b, c }, order, knots, next };
        size_t count = 1;
        for (int k = 0; k < order; ++k)
            count *= size_t(knots - 1);
        next += count;
        m_terms.push_back(t);
    };
    for (int a = 0; a < channels; ++a)
        add(1, kCurveKnots, a, 0, 0);
    for (int a = 0; a < channels; ++a)
        for (int b = a + 1; b < channels; ++b)
            add(2, kPairKnots, a, b, 0);
    for (int a = 0; a < channels; ++a)
        for (int b = a + 1; b < channels; ++b)
            for (int c = b + 1; c < channels; ++c)
                add(3, kTripleKnots, a, b, c);
    m_size = next;
}

int InkModel::corners(const Term& t, const int* cellIndex, const double* fraction, size_t* index, double* value)
{
    int count = 0;
    const size_t side = size_t(t.knots - 1);
    for (int corner = 0; corner < (1 << t.order); ++corner) {
        double w = 1.0;
        size_t at = 0;
        bool zero = false;
        for (int k = 0; k < t.order; ++k) {
            const bool up = (corner >> k) & 1;
            const int knot = cellIndex[k] + (up ? 1 : 0);
            w *= up ? fraction[k] : 1.0 - fraction[k];
            // Knot 0 (no ink) is fixed at 0.
            zero = zero || knot == 0;
            at = at * side + size_t(knot - 1);
        }
        if (zero || w == 0.0)
            continue;
        index[count] = t.first + at;
        value[count++] = w;
    }
    return count;
}

int InkModel::basis(const double* device, size_t* index, double* value) const
{
    int count = 0;
    index[count] = 0;
    value[count++] = 1.0;
    // Each channel's cell on the knots of each order, once.
    int cells[3][kMaxChannels];
    double fractions[3][kMaxChannels];
    const int knots[3] = { kCurveKnots, kPairKnots, kTripleKnots };
    for (int o = 0; o < 3; ++o)
        for (int c = 0; c < m_channels; ++c)
            cell(device[c], knots[o], cells[o][c], fractions[o][c]);
    for (const Term& t : m_terms) {
        int cellIndex[3] = { 0, 0, 0 };
        double fraction[3] = { 0, 0, 0 };
        bool none = false;
        for (int k = 0; k < t.order; ++k) {
            cellIndex[k] = cells[t.order - 1][t.channels[k]];
            fraction[k] = fractions[t.order - 1][t.channels[k]];
            // An interaction of a channel without ink is nothing.
            none = none || (t.order > 1 && device[t.channels[k]] <= 0.0);
        }
        if (none)
            continue;
        count += corners(t, cellIndex, fraction, index + count, value + count);
    }
    return count;
}

bool InkModel::fit(const std::vector<Patch>& patches, int channels)
{
    layout(channels);
    // The floor share by cross-validation: each fold of the patches predicted by a model of the
    // others, every share and fold on a thread of its own. A share that fails to fit is passed over.
    constexpr size_t shares = std::size(kFloorShares);
    double chosen = 0;
    if (patches.size() >= 5 * kFolds * size_t(channels)) {
        std::vector<double> error(shares * kFolds, 0.0);
        std::vector<char> failed(shares * kFolds, 0);
        std::atomic<size_t> next { 0 };
        auto work = [&]() {
            for (size_t task = next++; task < error.size(); task = next++) {
                const double share = kFloorShares[task / kFolds];
                const uint32_t fold = uint32_t(task % kFolds);
                std::vector<Patch> rest, held;
                for (size_t i = 0; i < patches.size(); ++i)
                    (((uint32_t(i) * 2654435761u) >> 16) % uint32_t(kFolds) == fold ? held : rest)
                        .push_back(patches[i]);
                InkModel model = *this;
                if (!model.fitWith(rest, share)) {
                    failed[task] = 1;
                    continue;
                }
                for (const Patch& patch : held)
                    error[task] += distance(model.eval(patch.device.data()), patch.lab);
            }
        };
        const unsigned hw = std::thread::hardware_concurrency();
        const size_t threads = std::min<size_t>(error.size(), std::clamp(hw == 0 ? 2u : hw, 1u, 8u));
        std::vector<std::thread> workers;
        for (size_t t = 1; t < threads; ++t)
            workers.emplace_back(work);
        work();
        for (std::thread& w : workers)
            w.join();
        double best = std::numeric_limits<double>::max();
        for (size_t k = 0; k < shares; ++k) {
            double sum = 0;
            bool ok = true;
            for (size_t fold = 0; fold < size_t(kFolds); ++fold) {
                sum += error[k * kFolds + fold];
                ok = ok && !failed[k * kFolds + fold];
            }
            if (ok && sum < best) {
                best = sum;
                chosen = kFloorShares[k];
            }
        }
    }
    return fitWith(patches, chosen);
}

bool InkModel::fitWith(const std::vector<Patch>& patches, double floorShare)
{
    const size_t n = m_size;
    const Vec3 white = iccD50();
    const double p = double(patches.size());
    std::vector<size_t> index(m_size);
    std::vector<double> value(m_size);
    m_coefficients.assign(n, Vec3 { 0, 0, 0 });
    // Every patch's basis, once for the three channels.
    std::vector<size_t> start { 0 };
    std::vector<size_t> allIndex;
    std::vector<double> allValue;
    for (const Patch& patch : patches) {
        const int count = basis(patch.device.data(), index.data(), value.data());
        allIndex.insert(allIndex.end(), index.begin(), index.begin() + count);
        allValue.insert(allValue.end(), value.begin(), value.begin() + count);
        start.push_back(allIndex.size());
    }
    // The surface reflection: a share of the darkest patch's reflectance that no ink takes away.
    for (int c = 0; c < 3; ++c) {
        double darkest = 1.0;
        for (const Patch& patch : patches)
            darkest = std::min(darkest, labToXyz(patch.lab, white)[size_t(c)] / white[size_t(c)]);
        m_floor[size_t(c)] = floorShare * std::max(darkest, 0.0);
    }
    for (int c = 0; c < 3; ++c) {
        const double r0 = m_floor[size_t(c)];
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(Eigen::Index(n), Eigen::Index(n));
        Eigen::VectorXd rhs = Eigen::VectorXd::Zero(Eigen::Index(n));
        // The basis values reaching each coefficient, the same weighted, and the patches' mean weight.
        std::vector<double> reach(n, 0.0), weighted(n, 0.0);
        double meanWeight = 0;
        for (size_t k = 0; k < patches.size(); ++k) {
            const Vec3 xyz = labToXyz(patches[k].lab, white);
            const double f = std::max(xyz[size_t(c)] / white[size_t(c)], r0 + std::pow(10.0, -kLargestDensity));
            const double density = -std::log10((f - r0) / (1.0 - r0));
            // Lab moves with the cube root of the reflectance: weight density errors alike.
            const double w = (f - r0) * (f - r0) / std::pow(f, 4.0 / 3.0);
            const size_t* ids = allIndex.data() + start[k];
            const double* vs = allValue.data() + start[k];
            const size_t count = start[k + 1] - start[k];
            meanWeight += w / p;
            for (size_t i = 0; i < count; ++i) {
                reach[ids[i]] += vs[i];
                weighted[ids[i]] += w * vs[i];
                const Eigen::Index r = Eigen::Index(ids[i]);
                const double wv = w * vs[i];
                rhs(r) += wv * density;
                // Into the lower triangle: a term's corners do not come in rising order.
                for (size_t j = 0; j <= i; ++j) {
                    const Eigen::Index col = Eigen::Index(ids[j]);
                    (col <= r ? a(r, col) : a(col, r)) += wv * vs[j];
                }
            }
        }
        a = a.selfadjointView<Eigen::Lower>();
        // Curvature along every axis of every term, and interactions drawn toward none, both
        // weighed as the data are where they act: in dark tones a density step moves Lab little, so
        // a penalty in density alone holds the overprints there near the sum of their inks whatever
        // the patches say. Only relaxed, never stiffened, and only as far as patches reach a
        // coefficient to take the penalty's place: one few patches reach keeps nearly the plain
        // weight. With more inks the dark overprints are shared among many interactions, each
        // reached by few patches, and keep the plain weights.
        const bool local = m_channels <= kLocalChannels && meanWeight > 0;
        auto relax = [&](size_t i) {
            if (!local)
                return 1.0;
            const double mean = (weighted[i] + kLocalPrior * meanWeight) / (reach[i] + kLocalPrior);
            return std::clamp(mean / meanWeight, 1e-2, 1.0);
        };
        auto difference = [&](size_t i0, size_t i1, size_t i2, bool first, double weight) {
            // (first ? 0 : x[i0]) - 2 x[i1] + x[i2], the knot before the first being 0.
            const size_t ids[3] = { i0, i1, i2 };
            const double coef[3] = { first ? 0.0 : 1.0, -2.0, 1.0 };
            for (int u = 0; u < 3; ++u)
                for (int v = 0; v < 3; ++v)
                    a(Eigen::Index(ids[u]), Eigen::Index(ids[v])) += weight * coef[u] * coef[v];
        };
        for (const Term& t : m_terms) {
            const size_t side = size_t(t.knots - 1);
            size_t count = 1;
            for (int k = 0; k < t.order; ++k)
                count *= side;
            const double curvature = p * (t.order == 1 ? 6e-4 : 6e-3);
            const double ridge = p * (t.order == 1 ? 0.0 : t.order == 2 ? 2e-4 : 1e-3);
            for (size_t at = 0; at < count; ++at) {
                const size_t centre = t.first + at;
                a(Eigen::Index(centre), Eigen::Index(centre)) += ridge * relax(centre);
                size_t stride = 1;
                for (int k = t.order - 1; k >= 0; --k) {
                    const size_t coordinate = (at / stride) % side;
                    // Centred at knot coordinate + 1 (coordinate 0 is knot 1).
                    if (coordinate + 1 < side) {
                        const bool first = coordinate == 0;
                        difference(
                            first ? centre : centre - stride, centre, centre + stride, first, curvature * relax(centre));
                    }
                    stride *= side;
                }
            }
        }
        a(0, 0) += 1e-9 * p;
        const Eigen::LDLT<Eigen::MatrixXd> solver(a);
        if (solver.info() != Eigen::Success)
            return false;
        const Eigen::VectorXd x = solver.solve(rhs);
        if (!x.allFinite())
            return false;
        for (size_t i = 0; i < n; ++i)
            m_coefficients[i][size_t(c)] = x(Eigen::Index(i));
    }
    return true;
}

InkModel::GridSample InkModel::sampleAxes(const std::vector<std::vector<double>>& axes) const
{
    GridSample sample;
    sample.terms.resize(m_terms.size());
    const int knots[3] = { kCurveKnots, kPairKnots, kTripleKnots };
    for (size_t k = 0; k < m_terms.size(); ++k) {
        const Term& t = m_terms[k];
        size_t combinations = 1;
        for (int o = 0; o < t.order; ++o)
            combinations *= axes[size_t(t.channels[o])].size();
        std::vector<Vec3>& table = sample.terms[k];
        table.assign(combinations, Vec3 { 0, 0, 0 });
        for (size_t at = 0; at < combinations; ++at) {
            // The term's channels' amounts, its last channel fastest.
            int cellIndex[3] = { 0, 0, 0 };
            double fraction[3] = { 0, 0, 0 };
            bool none = false;
            size_t rest = at;
            for (int o = t.order - 1; o >= 0; --o) {
                const std::vector<double>& axis = axes[size_t(t.channels[o])];
                const double amount = axis[rest % axis.size()];
                rest /= axis.size();
                cell(amount, knots[t.order - 1], cellIndex[o], fraction[o]);
                none = none || (t.order > 1 && amount <= 0.0);
            }
            if (none)
                continue;
            size_t index[8];
            double value[8];
            const int count = corners(t, cellIndex, fraction, index, value);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c)
                    table[at][size_t(c)] += value[i] * m_coefficients[index[i]][size_t(c)];
        }
    }
    sample.sizes.resize(axes.size());
    for (size_t a = 0; a < axes.size(); ++a)
        sample.sizes[a] = axes[a].size();
    return sample;
}

Vec3 InkModel::evalNode(const GridSample& sample, const int* coord) const
{
    Vec3 density = m_coefficients[0];
    for (size_t k = 0; k < m_terms.size(); ++k) {
        const Term& t = m_terms[k];
        size_t at = 0;
        for (int o = 0; o < t.order; ++o)
            at = at * sample.sizes[size_t(t.channels[o])] + size_t(coord[t.channels[o]]);
        const Vec3& v = sample.terms[k][at];
        for (int c = 0; c < 3; ++c)
            density[size_t(c)] += v[size_t(c)];
    }
    return fromDensity(density);
}

Vec3 InkModel::fromDensity(const Vec3& density) const
{
    const Vec3 white = iccD50();
    Vec3 xyz { 0, 0, 0 };
    for (int c = 0; c < 3; ++c) {
        const double r0 = m_floor[size_t(c)];
        xyz[size_t(c)]
            = white[size_t(c)] * (r0 + (1.0 - r0) * std::pow(10.0, -std::min(density[size_t(c)], kLargestDensity)));
    }
    return xyzToLab(xyz, white);
}

Vec3 InkModel::eval(const double* device) const
{
    // The constant, two knots a curve, four a pair, eight a triple.
    size_t index[1 + kMaxChannels * 2 + 28 * 4 + 56 * 8];
    double value[1 + kMaxChannels * 2 + 28 * 4 + 56 * 8];
    const int count = basis(device, index, value);
    Vec3 density { 0, 0, 0 };
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < count; ++i)
            density[size_t(c)] += value[i] * m_coefficients[index[i]][size_t(c)];
    return fromDensity(density);
}

} // namespace kaleon::printer
