// Printer profiles from measurements: a regularised grid fit of the device-to-Lab relation, its
// inversion per Lab node with black and extra-ink generation under the ink limit, and the tables
// LittleCMS writes.
#include "PrinterBuilder.h"

#include <Eigen/Dense>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <thread>

#include "GamutInternal.h"
#include "Kaleon/KLBlackGeneration.h"
#include "PrinterModel.h"
#include "ProfileInternal.h"

namespace kaleon::printer {

namespace {

// Sizes the stack arrays that hold one value per channel, here and in the inverter's matrices, so
// a model may have at most this many dimensions.
constexpr int kMaxChannels = 8;
constexpr int kMaxWeights = 128; // 2^(8-3) * 4
// Least items per thread: grid nodes of a fit's operator, table nodes sampled from a model.
constexpr size_t kFitSlice = 8192;
constexpr size_t kSampleSlice = 1024;
// A ramp's step across a gap (wider than so many of its usual spacings) counts as at least this
// share of the ramp's mean pace for its input curve.
constexpr double kGapSpacings = 2.5;
constexpr double kSlowestPace = 0.8;

double clamp01(double v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// A positive request is taken as it is; zero or less means the hardware's count held to 1..8, or
// two where the hardware count is unknown.
int threadCount(int requested)
{
    if (requested > 0)
        return requested;
    const unsigned hw = std::thread::hardware_concurrency();
    return int(std::clamp(hw == 0 ? 2u : hw, 1u, 8u));
}

// Runs body(begin, end) over [0, count) in contiguous slices, one thread each, each slice at least
// minSlice items: a thread costs more than a few thousand light items (a grid fit applies its
// operator hundreds of times).
template <typename Body> void parallelFor(size_t count, int threads, Body&& body, size_t minSlice = 1)
{
    // The thread count falls until each has minSlice items: 10,000 items at a least slice of 8,192
    // give 10,000 / 8,192 = 1, so the body runs on the caller's thread. An empty range also ends
    // there, as one call with begin and end both 0.
    threads = int(
        std::min<size_t>(size_t(std::max(threads, 1)), std::max<size_t>(count / std::max<size_t>(minSlice, 1), 1)));
    if (threads <= 1) {
        body(size_t(0), count);
        return;
    }
    std::vector<std::thread> workers;
    const size_t slice = (count + size_t(threads) - 1) / size_t(threads);
    for (int t = 0; t < threads; ++t) {
        // Rounding the slice up can use up the items before the threads: 5 items on 4 threads make
        // slices of 2, and the fourth would begin at 6, past the end, so the loop breaks.
        const size_t begin = size_t(t) * slice, end = std::min(count, begin + slice);
        if (begin >= end)
            break;
        // The body is captured by reference, which holds because the threads are joined before
        // this function returns. Slices do not overlap, so a body that writes just its own items
        // needs no lock.
        workers.emplace_back([&body, begin, end]() { body(begin, end); });
    }
    for (std::thread& w : workers)
        w.join();
}

// Two sums over [0, count) in fixed chunks, added in chunk order: the same result on any number of
// threads.
template <typename Body> void chunkedSums(size_t count, int threads, Vec3& first, Vec3& second, Body&& body)
{
    // The chunk size must not depend on the thread count. Floating-point addition depends on its
    // order, so slices cut by thread would give slightly different sums, and through them
    // different iterates, on another machine. The sums are added to what first and second already
    // hold, so callers start them at zero.
    constexpr size_t chunk = 4096;
    const size_t chunks = (count + chunk - 1) / chunk;
    std::vector<Vec3> a(chunks, Vec3 { 0, 0, 0 }), b(chunks, Vec3 { 0, 0, 0 });
    parallelFor(
        chunks, threads,
        [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k)
                body(k * chunk, std::min(count, (k + 1) * chunk), a[k], b[k]);
        },
        4);
    for (size_t k = 0; k < chunks; ++k)
        for (int c = 0; c < 3; ++c) {
            first[size_t(c)] += a[k][size_t(c)];
            second[size_t(c)] += b[k][size_t(c)];
        }
}

} // namespace

// ---- the grid ----

void GridModel::resize(int dimensions, int perAxis)
{
    // The last channel varies fastest: 3 channels of 9 nodes get strides 81, 9 and 1 and 81 * 9 =
    // 729 nodes. Those strides are also the order in which LittleCMS reads a table, so the nodes
    // can be written out as they lie. The shapers are left as they were.
    dims = dimensions;
    n = perAxis;
    stride.assign(size_t(dims), 1);
    for (int t = dims - 2; t >= 0; --t)
        stride[size_t(t)] = stride[size_t(t) + 1] * size_t(n);
    nodes.assign(stride[0] * size_t(n), Vec3 { 0, 0, 0 });
}

int GridModel::weights(const double* x, size_t* index, double* weight) const
{
    // Finds the cell holding x and shares the point among its corners: multilinear over the
    // leading channels, simplex interpolation over the last three. That takes 2 * 4 = 8 weights
    // for CMYK where a fully multilinear blend needs 16. The weights add up to 1. x is in grid
    // coordinates, so a caller with curves must shape the device values first, as eval does.
    size_t base = 0;
    double r[kMaxChannels];
    for (int t = 0; t < dims; ++t) {
        const double p = clamp01(x[t]) * double(n - 1);
        // The cell index stops at n - 2 so that the upper neighbour exists: with 9 nodes, x = 1
        // gives p = 8, cell 7 and fraction 1, which puts the full weight on node 8.
        int i = int(std::floor(p));
        if (i > n - 2)
            i = n - 2;
        if (i < 0)
            i = 0;
        r[t] = p - double(i);
        base += size_t(i) * stride[size_t(t)];
    }
    const int lead = std::max(dims - 3, 0);
    const int tetra = dims - lead; // 3, or fewer for small spaces
    // The simplex of the last channels: walk from the cell's corner along the channels in falling
    // order of their fractions.
    int order[3] = { lead, lead + 1, lead + 2 };
    for (int i = 1; i < tetra; ++i)
        for (int j = i; j > 0 && r[order[j]] > r[order[j - 1]]; --j)
            std::swap(order[j], order[j - 1]);
    // Corner k is reached by stepping along the k largest fractions, and its weight is the drop
    // between neighbouring fractions. For fractions 0.5, 0.2 and 0.7 the walk goes third, first,
    // second channel with weights 0.3, 0.2, 0.3 and 0.2.
    size_t simplexIndex[4];
    double simplexWeight[4];
    size_t offset = 0;
    double previous = 1.0;
    for (int k = 0; k <= tetra; ++k) {
        const double next = k < tetra ? r[order[k]] : 0.0;
        simplexIndex[k] = offset;
        simplexWeight[k] = previous - next;
        if (k < tetra)
            offset += stride[size_t(order[k])];
        previous = next;
    }
    int count = 0;
    // The bits of corner choose the lower or upper node along each leading channel. With three
    // channels or fewer there is a single corner of weight 1, leaving pure simplex interpolation.
    for (int corner = 0; corner < (1 << lead); ++corner) {
        double w = 1.0;
        size_t at = base;
        for (int t = 0; t < lead; ++t) {
            const bool up = (corner >> t) & 1;
            w *= up ? r[t] : 1.0 - r[t];
            if (up)
                at += stride[size_t(t)];
        }
        if (w == 0.0)
            continue;
        for (int k = 0; k <= tetra; ++k) {
            // Zero weights are dropped, so a point lying exactly on a node yields one entry.
            // Callers must use the returned count, since the entries beyond it are unset.
            if (simplexWeight[k] == 0.0)
                continue;
            index[count] = at + simplexIndex[k];
            weight[count] = w * simplexWeight[k];
            ++count;
        }
    }
    return count;
}

double GridModel::shape(int t, double v) const
{
    // Linear interpolation between evenly spaced samples of the channel's curve. The curve needs
    // two samples at least; at v = 1 the index stops at the last interval and the fraction becomes
    // 1.
    const std::vector<double>& curve = shapers[size_t(t)];
    const double p = clamp01(v) * double(curve.size() - 1);
    const size_t i = std::min(size_t(p), curve.size() - 2);
    const double r = p - double(i);
    return curve[i] + r * (curve[i + 1] - curve[i]);
}

Vec3 GridModel::eval(const double* device) const
{
    // The nodes sit evenly on the shaped axes, so device amounts go through the curves before the
    // weights are taken. Without curves the two scales are the same.
    double shaped[kMaxChannels];
    const double* x = device;
    if (!shapers.empty()) {
        for (int t = 0; t < dims; ++t)
            shaped[t] = shape(t, device[t]);
        x = shaped;
    }
    size_t index[kMaxWeights];
    double weight[kMaxWeights];
    const int count = weights(x, index, weight);
    Vec3 out { 0, 0, 0 };
    for (int k = 0; k < count; ++k)
        for (int c = 0; c < 3; ++c)
            out[size_t(c)] += weight[k] * nodes[index[k]][size_t(c)];
    return out;
}

double GridModel::unshape(int t, double s) const
{
    // The inverse of shape, found by binary search, so the curve must not fall anywhere;
    // rampShapers sees to that. The search gives the first sample at or above s, and the answer
    // lies in the interval below it. The floor under the divisor covers two equal samples.
    const std::vector<double>& curve = shapers[size_t(t)];
    s = clamp01(s);
    const auto above = std::lower_bound(curve.begin(), curve.end(), s);
    if (above == curve.begin())
        return 0.0;
    if (above == curve.end())
        return 1.0;
    const size_t i = size_t(above - curve.begin()) - 1;
    const double r = (s - curve[i]) / std::max(curve[i + 1] - curve[i], 1e-12);
    return (double(i) + std::clamp(r, 0.0, 1.0)) / double(curve.size() - 1);
}

void GridModel::position(size_t node, double* x) const
{
    // Reads the node's index digits back out by stride. With strides 81, 9 and 1 and 9 nodes a
    // side, node 100 has digits 1, 2 and 1, hence x = 0.125, 0.25, 0.125. These are shaped
    // coordinates, which unshape turns into device amounts where there are curves.
    for (int t = 0; t < dims; ++t) {
        x[t] = double((node / stride[size_t(t)]) % size_t(n)) / double(n - 1);
    }
}

// Makes one curve per ink that spends the grid's nodes where the ink's own ramp changes colour
// fastest. The curve is the colour distance travelled along the ramp, scaled to 0..1 and blended
// with a straight line. An empty result, as for RGB, means no shaping; an ink with too poor a ramp
// keeps a straight curve.
std::vector<std::vector<double>> rampShapers(const std::vector<Patch>& patches, bool rgb)
{
    // RGB grids are fine enough without.
    const int m = patches.empty() || rgb ? 0 : int(patches.front().device.size());
    const double blank = 0.0;
    std::vector<std::vector<double>> out(static_cast<size_t>(m));
    for (int t = 0; t < m; ++t) {
        // (amount of the channel, Lab) of its ramp, paper first.
        std::vector<std::pair<double, Vec3>> ramp;
        for (const Patch& p : patches) {
            // A patch belongs to this ramp if the other channels are blank, so a paper patch
            // counts as the zero step of every ink's ramp.
            bool alone = true;
            for (int u = 0; u < m && alone; ++u)
                alone = u == t || std::fabs(p.device[size_t(u)] - blank) < 1e-9;
            if (alone)
                ramp.emplace_back(p.device[size_t(t)], p.lab);
        }
        std::sort(ramp.begin(), ramp.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<double>& curve = out[size_t(t)];
        curve.resize(kShaperSamples);
        for (int i = 0; i < kShaperSamples; ++i)
            curve[size_t(i)] = double(i) / double(kShaperSamples - 1);
        // Distinct amounts, averaging repeats.
        std::vector<std::pair<double, Vec3>> steps;
        for (const auto& r : ramp) {
            if (!steps.empty() && std::fabs(steps.back().first - r.first) < 1e-6)
                continue;
            steps.push_back(r);
        }
        // The identity curve filled in above stands unless the ramp has four distinct steps and
        // runs from paper to solid. Otherwise part of the curve would have to be guessed.
        if (steps.size() < 4 || steps.front().first > 1e-6 || steps.back().first < 1.0 - 1e-6)
            continue;
        std::vector<double> amount { 0.0 }, moved;
        for (size_t i = 1; i < steps.size(); ++i) {
            const Vec3& a = steps[i - 1].second;
            const Vec3& b = steps[i].second;
            const double d = std::sqrt(
                (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
            amount.push_back(steps[i].first);
            // The floor keeps the travelled length growing even where two steps measured the same,
            // so total stays above zero for the division further down.
            moved.push_back(std::max(d, 1e-3));
        }
        // A step across a gap in the ramp (several of its usual spacings) hides how the ramp bends
        // there, while the overprints around it still change: such a step counts as at least a
        // share of the ramp's mean pace (the amounts span 0..1), so a slow stretch near solid that
        // few patches sample keeps nodes rather than giving them to the fast light tones.
        std::vector<double> spacing;
        for (size_t i = 1; i < amount.size(); ++i)
            spacing.push_back(amount[i] - amount[i - 1]);
        // The median is the usual spacing, which one wide gap cannot move. Steps at 0, 0.1, 0.2,
        // 0.3, 0.4, 0.5 and 1 have median 0.1, so a gap is anything wider than 0.25. If the whole
        // ramp moved 50 Lab units, the last step counts as at least 0.8 * 50 * 0.5 = 20.
        std::nth_element(spacing.begin(), spacing.begin() + spacing.size() / 2, spacing.end());
        const double gap = kGapSpacings * spacing[spacing.size() / 2];
        const double pace = kSlowestPace * std::accumulate(moved.begin(), moved.end(), 0.0);
        std::vector<double> length { 0.0 };
        for (size_t i = 1; i < amount.size(); ++i) {
            const double width = amount[i] - amount[i - 1];
            length.push_back(length.back() + std::max(moved[i - 1], width > gap ? pace * width : 0.0));
        }
        const double total = length.back();
        // Resamples the travelled length at even amounts: k is the step that ends at or after v,
        // and r the position inside it.
        for (int i = 0; i < kShaperSamples; ++i) {
            const double v = double(i) / double(kShaperSamples - 1);
            size_t k = 1;
            while (k + 1 < amount.size() && amount[k] < v)
                ++k;
            const double r = (v - amount[k - 1]) / std::max(amount[k] - amount[k - 1], 1e-9);
            const double s = (length[k - 1] + std::clamp(r, 0.0, 1.0) * (length[k] - length[k - 1])) / total;
            // Toward the identity, so a noisy ramp cannot squeeze a part of the range away.
            curve[size_t(i)] = 0.6 * s + 0.4 * v;
        }
        // The ends are pinned so that paper and solid fall exactly on grid nodes. The small forced
        // rise then makes the curve invertible for unshape, and the cap undoes any overshoot that
        // rise causes near 1.
        curve.front() = 0.0;
        curve.back() = 1.0;
        for (size_t i = 1; i < curve.size(); ++i)
            curve[i] = std::max(curve[i], curve[i - 1] + 1e-6);
        for (double& c : curve)
            c = std::min(c, 1.0);
    }
    return out;
}

int aToBNodes(int channels, int size)
{
    // Rows run from 3 to 8 channels and columns from size 1 to 5, with values outside held to the
    // nearest. The side shrinks as channels are added because the total is a power of it: 25 nodes
    // make 390,625 in CMYK, while 6 already make 1,679,616 in eight inks.
    static const int table[6][5] = {
        { 9, 17, 25, 33, 41 },
        { 9, 13, 17, 21, 25 },
        { 7, 9, 11, 13, 15 },
        { 5, 7, 8, 9, 10 },
        { 5, 6, 7, 8, 8 },
        { 4, 5, 6, 6, 6 },
    };
    const int row = std::clamp(channels - 3, 0, 5);
    return table[row][std::clamp(size, 1, 5) - 1];
}

int bToANodes(int size)
{
    static const int table[5] = { 9, 17, 25, 33, 41 };
    return table[std::clamp(size, 1, 5) - 1];
}

// ---- the fit ----

namespace {

// Under an ink model the grid fits only the model's residual, on a grid of at most some 400,000
// nodes read at the table's nodes, and in few iterations: starting from none, the residual's
// smooth part comes first, its noise last. The finest level's count is chosen per build by
// cross-validation on its own patches (CMYK sets choose 7 to 21, ink sets 30); the coarse levels
// run 10.
constexpr int kResidualIterations = 10;
// The range the finest level's count is chosen from, by cross-validation on the patches.
constexpr int kMinResidualIterations = 5;
constexpr int kMaxResidualIterations = 30;

int residualGridNodes(int channels, int n)
{
    // Lowers the side until the grid is affordable, but not below 3. CMYK at 25 stays, since 25^4
    // is 390,625; six inks at 10 come down to 8, because 9^6 is 531,441 and 8^6 is 262,144.
    // fitPrinter must handle a result smaller than the table.
    int r = n;
    while (r > 3 && std::pow(double(r), double(channels)) > 4.0e5)
        --r;
    return r;
}

// The normal equations of the fit, applied without forming them: data rows (the patches'
// interpolation weights) and curvature rows (second differences along each channel and mixed
// differences across each pair, the discrete thin-plate energy).
class FitOperator {
public:
    // Stores the patches' weights as sparse rows and prepares the preconditioner. Patch device
    // values go straight into the grid's weights without shaping, so they must already be on the
    // grid's axes. The grid is kept by reference for its sizes and strides; solve may change its
    // node values meanwhile.
    FitOperator(const GridModel& grid, const std::vector<Patch>& patches, double lambda, int threads)
        : m_grid(grid)
        , m_lambda(lambda)
        , m_threads(threads)
    {
        const size_t p = patches.size();
        m_start.resize(p + 1, 0);
        m_index.reserve(p * 8);
        m_weight.reserve(p * 8);
        size_t idx[kMaxWeights];
        double w[kMaxWeights];
        for (size_t i = 0; i < p; ++i) {
            const int count = grid.weights(patches[i].device.data(), idx, w);
            for (int k = 0; k < count; ++k) {
                m_index.push_back(idx[k]);
                m_weight.push_back(w[k]);
            }
            // Row i spans m_start[i] up to m_start[i + 1], so the array has one more entry than
            // there are patches.
            m_start[i + 1] = m_index.size();
        }
        // Jacobi preconditioner: the diagonal of the normal matrix.
        m_diagonal.assign(grid.size(), 0.0);
        for (size_t k = 0; k < m_index.size(); ++k)
            m_diagonal[m_index[k]] += m_weight[k] * m_weight[k];
        const int d = grid.dims;
        const int n = grid.n;
        parallelFor(
            grid.size(), m_threads,
            [&](size_t begin, size_t end) {
                for (size_t node = begin; node < end; ++node) {
                    // Adds the squares of the coefficients with which this node enters the
                    // curvature rows. A second difference 1, -2, 1 gives 1, 4 and 1, and each cell
                    // of a channel pair gives 1, doubled. A node well inside a CMYK grid gets 4 *
                    // 6 + 6 * 8 = 72. It has to match what apply computes, or the preconditioner
                    // scales the nodes wrongly.
                    double sum = 0;
                    for (int a = 0; a < d; ++a) {
                        const int i = int((node / grid.stride[size_t(a)]) % size_t(n));
                        // Second differences centred at i-1, i, i+1 that touch this node.
                        if (i - 1 >= 1 && i - 1 <= n - 2)
                            sum += 1.0;
                        if (i >= 1 && i <= n - 2)
                            sum += 4.0;
                        if (i + 1 >= 1 && i + 1 <= n - 2)
                            sum += 1.0;
                        for (int b = a + 1; b < d; ++b) {
                            const int j = int((node / grid.stride[size_t(b)]) % size_t(n));
                            const int cellsA = (i > 0) + (i < n - 1);
                            const int cellsB = (j > 0) + (j < n - 1);
                            sum += 2.0 * cellsA * cellsB;
                        }
                    }
                    m_diagonal[node] += m_lambda * sum;
                }
            },
            kFitSlice);
        // From here on the array holds reciprocals. A node that no patch and no curvature row
        // touches gets 1, which avoids a division by zero.
        for (double& v : m_diagonal)
            v = v > 0 ? 1.0 / v : 1.0;
    }

    const std::vector<double>& inverseDiagonal() const { return m_diagonal; }
    int threads() const { return m_threads; }

    // The right-hand side: W^T y.
    void rightHandSide(const std::vector<Patch>& patches, std::vector<Vec3>& out) const
    {
        // Runs on one thread because different patches add to the same nodes, and parallel writes
        // would collide.
        out.assign(m_grid.size(), Vec3 { 0, 0, 0 });
        for (size_t i = 0; i + 1 < m_start.size(); ++i)
            for (size_t k = m_start[i]; k < m_start[i + 1]; ++k)
                for (int c = 0; c < 3; ++c)
                    out[m_index[k]][size_t(c)] += m_weight[k] * patches[i].lab[size_t(c)];
    }

    // Computes the normal matrix times v. v and out must be different vectors, because the
    // curvature passes read neighbouring rows of v while out is being written. The scratch vector
    // is shared by calls although the method is const, so one operator serves one call at a time.
    void apply(const std::vector<Vec3>& v, std::vector<Vec3>& out) const
    {
        static_assert(sizeof(Vec3) == 3 * sizeof(double), "Vec3 is three packed doubles");
        const GridModel& g = m_grid;
        const int d = g.dims;
        const int n = g.n;
        // The curvature rows' normal matrix without its rows: with K_a the path Laplacian along
        // channel a and S their sum, the second differences and the mixed differences of all pairs
        // together give S^2 less one correction per channel, on the first two and last two nodes
        // along it (where a second difference has no centre). Two passes of S instead of every
        // pair's mixed differences: far cheaper in many channels. Each pass walks rows of the last
        // channel, whose neighbours along the other channels are whole rows too.
        const size_t width = 3 * size_t(n);
        const size_t rows = g.size() / size_t(n);
        std::vector<Vec3>& sv = m_scratch;
        sv.resize(g.size());
        out.resize(g.size());
        auto pass = [&](const std::vector<Vec3>& in, std::vector<Vec3>& to, bool last) {
            parallelFor(
                rows, m_threads,
                [&](size_t begin, size_t end) {
                    int coord[kMaxChannels] = { 0 };
                    // A slice can begin anywhere in the grid, so its starting coordinates are
                    // worked out from the row number once; after that they are counted up row by
                    // row.
                    for (int a = 0; a + 1 < d; ++a)
                        coord[a] = int((begin * size_t(n) / g.stride[size_t(a)]) % size_t(n));
                    std::vector<double> acc(width);
                    for (size_t row = begin; row < end; ++row) {
                        const size_t base = row * size_t(n);
                        const double* x = in[base].data();
                        std::fill(acc.begin(), acc.end(), 0.0);
                        for (int a = 0; a + 1 < d; ++a) {
                            const std::ptrdiff_t s = std::ptrdiff_t(3 * g.stride[size_t(a)]);
                            const int i = coord[a];
                            // A node at the end of a channel has one neighbour there and takes one
                            // difference. This is the path Laplacian with free ends, which leaves
                            // constant values at zero.
                            if (i > 0)
                                for (size_t j = 0; j < width; ++j)
                                    acc[j] += x[j] - x[std::ptrdiff_t(j) - s];
                            if (i < n - 1)
                                for (size_t j = 0; j < width; ++j)
                                    acc[j] += x[j] - x[std::ptrdiff_t(j) + s];
                        }
                        for (size_t j = 0; j < width; ++j) {
                            // Along the last channel the neighbours lie in the same row, three
                            // doubles away because the Lab values are interleaved.
                            if (j >= 3)
                                acc[j] += x[j] - x[j - 3];
                            if (j + 3 < width)
                                acc[j] += x[j] - x[j + 3];
                        }
                        if (last) {
                            // Counted twice where the first and last differences are one (two nodes).
                            const double* y = v[base].data();
                            auto correct = [&](int i, const double* row, std::ptrdiff_t s, size_t from, size_t until) {
                                // Squaring the path Laplacian also squares the end differences v0
                                // - v1 and v(n-1) - v(n-2), which belong to no second difference.
                                // Taking v0 - v1 off node 0 and v1 - v0 off node 1 removes the
                                // first, and the last two nodes are treated the same way.
                                const double up = double((i == 0) + (i == n - 2));
                                const double down = double((i == 1) + (i == n - 1));
                                for (size_t j = from; j < until; ++j) {
                                    if (up > 0)
                                        acc[j] -= up * (row[j] - row[std::ptrdiff_t(j) + s]);
                                    if (down > 0)
                                        acc[j] -= down * (row[j] - row[std::ptrdiff_t(j) - s]);
                                }
                            };
                            for (int a = 0; a + 1 < d; ++a)
                                correct(coord[a], y, std::ptrdiff_t(3 * g.stride[size_t(a)]), 0, width);
                            for (int k = 0; k < n; ++k)
                                correct(k, y, 3, 3 * size_t(k), 3 * size_t(k) + 3);
                            // Lambda is applied here once, in the second pass, so the product
                            // carries it once and not squared.
                            for (size_t j = 0; j < width; ++j)
                                acc[j] *= m_lambda;
                        }
                        std::copy(acc.begin(), acc.end(), to[base].data());
                        // Counts the coordinates up like an odometer, the channel before the last
                        // turning fastest, which matches the order of the rows.
                        for (int a = d - 2; a >= 0; --a) {
                            if (++coord[a] < n)
                                break;
                            coord[a] = 0;
                        }
                    }
                },
                std::max<size_t>(kFitSlice / size_t(n), 1));
        };
        pass(v, sv, false);
        pass(sv, out, true);
        // Data part.
        for (size_t i = 0; i + 1 < m_start.size(); ++i) {
            // Predicts the patch from v and spreads the prediction back over the same nodes, which
            // is the data term. It adds to out and therefore has to follow the passes, which
            // overwrite it.
            Vec3 f { 0, 0, 0 };
            for (size_t k = m_start[i]; k < m_start[i + 1]; ++k)
                for (int c = 0; c < 3; ++c)
                    f[size_t(c)] += m_weight[k] * v[m_index[k]][size_t(c)];
            for (size_t k = m_start[i]; k < m_start[i + 1]; ++k)
                for (int c = 0; c < 3; ++c)
                    out[m_index[k]][size_t(c)] += m_weight[k] * f[size_t(c)];
        }
    }

private:
    const GridModel& m_grid;
    double m_lambda;
    int m_threads;
    // These three hold the patch weights as sparse rows: offsets, node numbers and weights.
    std::vector<size_t> m_start;
    std::vector<size_t> m_index;
    std::vector<double> m_weight;
    std::vector<double> m_diagonal;
    mutable std::vector<Vec3> m_scratch;
};

// Preconditioned conjugate gradients, one per Lab channel, sharing the operator. x holds the start.
bool solve(const FitOperator& op, const std::vector<Vec3>& b, std::vector<Vec3>& x, int maxIterations,
    Progress& progress, double from, double to, const std::function<void()>& afterIteration = {})
{
    // The three Lab channels share each product with the operator, the costly part, but have step
    // lengths and stopping tests of their own. On a stop, x holds whatever the last finished
    // iteration left and the result is false.
    const size_t n = b.size();
    const int threads = op.threads();
    const std::vector<double>& inv = op.inverseDiagonal();
    // The preconditioned residual z = inv * r is formed where it is used, not stored.
    std::vector<Vec3> r, p, q;
    // The residual begins from x and not from zero, which is what makes a good start from the
    // coarser level save iterations.
    op.apply(x, q);
    r.resize(n);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            r[i][size_t(c)] = b[i][size_t(c)] - q[i][size_t(c)];
    p.resize(n);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            p[i][size_t(c)] = inv[i] * r[i][size_t(c)];
    Vec3 rz { 0, 0, 0 }, bnorm { 0, 0, 0 };
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            rz[size_t(c)] += r[i][size_t(c)] * p[i][size_t(c)];
            bnorm[size_t(c)] += b[i][size_t(c)] * b[i][size_t(c)];
        }
    bool active[3];
    // A channel whose right side is zero, or whose start already solves it, is left as it is. This
    // also keeps a zero rz from becoming a divisor.
    for (int c = 0; c < 3; ++c)
        active[c] = bnorm[size_t(c)] > 0 && rz[size_t(c)] > 1e-20 * bnorm[size_t(c)];
    for (int it = 0; it < maxIterations; ++it) {
        if (progress.stopped())
            return false;
        if (!active[0] && !active[1] && !active[2])
            break;
        progress.report(from + (to - from) * double(it) / double(maxIterations));
        op.apply(p, q);
        Vec3 pq { 0, 0, 0 }, unused { 0, 0, 0 };
        chunkedSums(n, threads, pq, unused, [&](size_t begin, size_t end, Vec3& sum, Vec3&) {
            for (size_t i = begin; i < end; ++i)
                for (int c = 0; c < 3; ++c)
                    sum[size_t(c)] += p[i][size_t(c)] * q[i][size_t(c)];
        });
        Vec3 alpha { 0, 0, 0 };
        // A finished channel gets a step of 0, so the shared loops below pass over it without
        // changing its values.
        for (int c = 0; c < 3; ++c)
            alpha[size_t(c)] = active[c] && pq[size_t(c)] > 0 ? rz[size_t(c)] / pq[size_t(c)] : 0.0;
        Vec3 rzNew { 0, 0, 0 }, rr { 0, 0, 0 };
        // One sweep updates the solution and the residual and gathers both sums. Chunks do not
        // overlap, so the writes to x and r need no lock.
        chunkedSums(n, threads, rzNew, rr, [&](size_t begin, size_t end, Vec3& sumRz, Vec3& sumRr) {
            for (size_t i = begin; i < end; ++i)
                for (int c = 0; c < 3; ++c) {
                    x[i][size_t(c)] += alpha[size_t(c)] * p[i][size_t(c)];
                    r[i][size_t(c)] -= alpha[size_t(c)] * q[i][size_t(c)];
                    sumRz[size_t(c)] += r[i][size_t(c)] * inv[i] * r[i][size_t(c)];
                    sumRr[size_t(c)] += r[i][size_t(c)] * r[i][size_t(c)];
                }
        });
        Vec3 beta { 0, 0, 0 };
        bool update[3] = { false, false, false };
        for (int c = 0; c < 3; ++c) {
            if (!active[c])
                continue;
            // Squared lengths are compared, so 1e-14 means a residual of 1e-7 of the right side. A
            // channel that reaches it leaves update false and its search direction is not renewed.
            if (rr[size_t(c)] < 1e-14 * bnorm[size_t(c)]) {
                active[c] = false;
                continue;
            }
            beta[size_t(c)] = rzNew[size_t(c)] / rz[size_t(c)];
            rz[size_t(c)] = rzNew[size_t(c)];
            update[c] = true;
        }
        parallelFor(
            n, threads,
            [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                    for (int c = 0; c < 3; ++c)
                        if (update[c])
                            p[i][size_t(c)] = inv[i] * r[i][size_t(c)] + beta[size_t(c)] * p[i][size_t(c)];
            },
            kFitSlice);
        // x already holds this iteration's result here, so a caller watching the nodes sees them
        // complete. After convergence the loop ends early and no further calls come.
        if (afterIteration)
            afterIteration();
    }
    return !progress.stopped();
}

} // namespace

namespace {

// Coarse to fine: each level starts from the one below, so the fine level needs few iterations.
// Without counts the levels run (nearly) to convergence; afterIteration sees the finest level's
// nodes after each of its iterations.
KLStatus fitLevels(const std::vector<Patch>& patches, int dims, int n, double smoothness, Progress& progress,
    double from, double to, GridModel& out, int coarseIterations, int fineIterations,
    const std::function<void(const GridModel&)>& afterIteration = {})
{
    std::vector<int> levels { n };
    // Halves the side until it is 5 or less: 17 gives 9 and 5, while 10 gives 6 and 4. For an odd
    // side the coarse nodes coincide with every second fine node; an even side gets one node more.
    while (levels.back() > 5)
        levels.push_back((levels.back() + 1) / 2 + (levels.back() % 2 == 0 ? 1 : 0));
    std::reverse(levels.begin(), levels.end());
    // Smoothness 50 gives 2e-6, and each 25 points are a factor of ten: 75 gives 2e-5 and 100
    // gives 2e-4.
    const double mu = 2e-6 * std::pow(10.0, (std::clamp(smoothness, 0.0, 100.0) - 50.0) / 25.0);
    const int threads = threadCount(0);
    GridModel previous;
    for (size_t level = 0; level < levels.size(); ++level) {
        GridModel grid;
        grid.resize(dims, levels[level]);
        // The coarsest level has nothing to start from and takes the mean colour of the patches at
        // each node.
        if (previous.dims == 0) {
            Vec3 mean { 0, 0, 0 };
            for (const Patch& p : patches)
                for (int c = 0; c < 3; ++c)
                    mean[size_t(c)] += p.lab[size_t(c)] / double(patches.size());
            std::fill(grid.nodes.begin(), grid.nodes.end(), mean);
        } else {
            double x[kMaxChannels];
            for (size_t node = 0; node < grid.size(); ++node) {
                grid.position(node, x);
                grid.nodes[node] = previous.eval(x);
            }
        }
        const double h = 1.0 / double(grid.n - 1);
        // The differences are taken between nodes, not per unit of device space. Squared curvature
        // brings h^-4 and the cell volume h^dims, so the power keeps one smoothness setting
        // comparable between levels. In four channels it is 1; in three, on 9 nodes, it is 8.
        // Scaling by the patch count keeps the balance with the data term for larger sets.
        const double lambda = mu * double(patches.size()) * std::pow(h, double(dims) - 4.0);
        FitOperator op(grid, patches, lambda, threads);
        std::vector<Vec3> rhs;
        op.rightHandSide(patches, rhs);
        // The finest level does nearly all the work.
        const double split = from + (to - from) * 0.15;
        const bool last = level + 1 == levels.size();
        const double a = last ? split : from + (split - from) * double(level) / double(levels.size() - 1);
        const double b = last ? to : from + (split - from) * double(level + 1) / double(levels.size() - 1);
        const int iterations
            = last ? (fineIterations > 0 ? fineIterations : 300) : (coarseIterations > 0 ? coarseIterations : 400);
        std::function<void()> each;
        if (last && afterIteration)
            each = [&]() { afterIteration(grid); };
        if (!solve(op, rhs, grid.nodes, iterations, progress, a, b, each))
            return KL_STOPPED;
        previous = std::move(grid);
    }
    out = std::move(previous);
    return KL_SUCCESS;
}

} // namespace

// Fits with one iteration limit for the coarse and fine levels alike. Zero or less selects the
// long limits, 400 on the coarse levels and 300 on the finest.
KLStatus fitGrid(const std::vector<Patch>& patches, int dims, int n, double smoothness, Progress& progress, double from,
    double to, GridModel& out, int maxIterations)
{
    return fitLevels(patches, dims, n, smoothness, progress, from, to, out, maxIterations, maxIterations);
}

KLStatus fitResidual(const std::vector<Patch>& patches, int dims, int n, double smoothness, Progress& progress,
    double from, double to, GridModel& out, int* chosen)
{
    // Folds of the patches, each predicted by the fit of the others, its error read after every
    // iteration of one run; the finest level then runs the count of least summed error. The coarse
    // levels keep a fixed count.
    constexpr int folds = 2;
    int iterations = kResidualIterations;
    // With fewer than 40 patches a fold would be too small to judge by, and the fixed count of 10
    // is used.
    if (patches.size() >= size_t(20 * folds)) {
        std::vector<double> error(size_t(kMaxResidualIterations), 0.0);
        // The trial fits share three quarters of the progress range; the final fit on the full set
        // takes the last quarter.
        const double share = (to - from) * 0.75 / double(folds);
        for (int fold = 0; fold < folds; ++fold) {
            std::vector<Patch> rest, held;
            for (size_t i = 0; i < patches.size(); ++i)
                (((uint32_t(i) * 2654435761u) >> 16) % uint32_t(folds) == uint32_t(fold) ? held : rest)
                    .push_back(patches[i]);
            int done = 0;
            double latest = 0;
            auto record = [&](const GridModel& grid) {
                latest = 0;
                for (const Patch& p : held) {
                    const Vec3 f = grid.eval(p.device.data());
                    double d2 = 0;
                    for (int c = 0; c < 3; ++c)
                        d2 += (f[size_t(c)] - p.lab[size_t(c)]) * (f[size_t(c)] - p.lab[size_t(c)]);
                    latest += std::sqrt(d2);
                }
                // Entry k holds the error after k + 1 iterations, summed over the folds.
                if (done < kMaxResidualIterations)
                    error[size_t(done++)] += latest;
            };
            GridModel fitted;
            const double a = from + share * double(fold);
            const KLStatus status = fitLevels(rest, dims, n, smoothness, progress, a, a + share, fitted,
                kResidualIterations, kMaxResidualIterations, record);
            if (status != KL_SUCCESS)
                return status;
            // A run that converged early stays where it stopped.
            for (; done < kMaxResidualIterations; ++done)
                error[size_t(done)] += latest;
        }
        iterations = kMinResidualIterations;
        // Searches the counts 5 to 30; the strict comparison keeps the smaller count on a tie. If
        // the least sum is in entry 11, 12 iterations are run.
        for (int k = kMinResidualIterations; k <= kMaxResidualIterations; ++k)
            if (error[size_t(k - 1)] < error[size_t(iterations - 1)])
                iterations = k;
    }
    if (chosen)
        *chosen = iterations;
    return fitLevels(
        patches, dims, n, smoothness, progress, from + (to - from) * 0.75, to, out, kResidualIterations, iterations);
}

// Averages the patches without colorant: device values at 1 for RGB, at 0 for inks. If there are
// none it returns false and leaves paperLab alone, and fitPrinter finds the paper another way.
bool blankPaper(const std::vector<Patch>& patches, bool rgb, Vec3& paperLab)
{
    Vec3 sum { 0, 0, 0 };
    int papers = 0;
    for (const Patch& p : patches) {
        bool blank = true;
        for (double v : p.device)
            blank = blank && (rgb ? v >= 1.0 - 1e-9 : v <= 1e-9);
        if (blank) {
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += p.lab[size_t(c)];
            ++papers;
        }
    }
    if (papers == 0)
        return false;
    for (int c = 0; c < 3; ++c)
        paperLab[size_t(c)] = sum[size_t(c)] / papers;
    return true;
}

void makeRelative(std::vector<Patch>& patches, const Vec3& paperLab, cmsCIEXYZ& paperXYZ)
{
    // Scales XYZ so that the paper becomes the D50 white: a patch equal to the paper ends up at
    // Lab 100, 0, 0. paperXYZ keeps the measured white on the 0..1 scale, which buildProfile
    // writes to the profile and uses to get back to absolute colours.
    const Vec3 d50 = iccD50();
    const Vec3 paper = labToXyz(paperLab, d50);
    paperXYZ = { paper[0] / 100.0, paper[1] / 100.0, paper[2] / 100.0 };
    for (Patch& p : patches) {
        Vec3 xyz = labToXyz(p.lab, d50);
        for (int c = 0; c < 3; ++c)
            xyz[size_t(c)] *= d50[size_t(c)] / std::max(paper[size_t(c)], 1e-6);
        p.lab = xyzToLab(xyz, d50);
    }
}

// ---- the inversion ----

namespace {

constexpr double kNeutralChroma = 20.0;
// Colour error (Lab units) below which a separation counts as reaching its colour.
constexpr double kReachable = 0.5;

// The shorter way round the circle: hues 350 and 10 differ by 340, which becomes 20.
double hueDistance(double a, double b)
{
    double d = std::fabs(a - b);
    while (d > 360.0)
        d -= 360.0;
    return d > 180.0 ? 360.0 - d : d;
}

double interpolate(const std::vector<double>& x, const std::vector<double>& y, double q)
{
    // An empty curve counts as 0 and a single point as a constant; from two points on, the black
    // generation's own interpolation is used.
    if (x.empty())
        return 0;
    if (x.size() == 1)
        return y[0];
    double result = 0;
    ZVBlackGenerationGetCurveInterpolation(x.data(), y.data(), long(x.size()), &q, &result, 1);
    return result;
}

// Finds device values for a Lab colour by damped least squares on the grid model. The constructor
// prepares a lattice of starts, the extra inks' hues and the black point; a caller then takes a
// start and lets solve refine it. In ink spaces channel 3 is black and the extra inks begin at 4.
// The spec and model are held by reference and must outlive it. After construction nothing is
// changed, so threads can share one.
class Inverter {
public:
    Inverter(const BuildSpec& spec, const GridModel& model)
        : m_spec(spec)
        , m_model(model)
        , m_channels(spec.channels)
        , m_inks(spec.space != kZVColorSpaceRGB)
    {
        // Candidate starts: a coarse lattice of device space under the ink limit.
        const int levels = m_channels <= 4 ? 6 : m_channels == 5 ? 4 : 3;
        size_t total = 1;
        for (int t = 0; t < m_channels; ++t)
            total *= size_t(levels);
        // The digits of i in base levels are the channel steps. The ink limit is a sum of amounts,
        // so 3.0 stands for 300 percent; RGB has no limit.
        for (size_t i = 0; i < total; ++i) {
            std::array<double, kMaxChannels> x {};
            size_t rest = i;
            double sum = 0;
            for (int t = 0; t < m_channels; ++t) {
                x[size_t(t)] = double(rest % size_t(levels)) / double(levels - 1);
                rest /= size_t(levels);
                sum += x[size_t(t)];
            }
            if (m_inks && sum > spec.inkLimit + 1e-9)
                continue;
            m_candidates.push_back(x);
            m_candidateLab.push_back(model.eval(x.data()));
        }
        // Extra inks' solids and hue sectors.
        for (int e = 0; e + 4 < m_channels; ++e) {
            std::array<double, kMaxChannels> x {};
            x[size_t(4 + e)] = 1.0;
            const Vec3 lch = labToLch(model.eval(x.data()));
            m_extraHue.push_back(lch[2]);
            // extraTarget divides by this chroma, hence the floor of 1.
            m_extraChroma.push_back(std::max(lch[1], 1.0));
        }
        // The darkest neutral the printer reaches.
        if (m_inks) {
            Vec3 black { 0, 0, 0 };
            std::array<double, kMaxChannels> x = start(black);
            solve(black, x.data(), false);
            m_blackL = std::clamp(model.eval(x.data())[0], 0.0, 90.0);
        } else {
            std::array<double, kMaxChannels> x {};
            m_blackL = std::clamp(model.eval(x.data())[0], 0.0, 90.0);
        }
    }

    double blackL() const { return m_blackL; }

    // The best candidate start for a target.
    std::array<double, kMaxChannels> start(const Vec3& target) const
    {
        // Compares the target with each lattice colour by squared Lab distance. This gives the
        // solver a start in the right region, as a descent from a far point may stop at a poorer
        // separation. An empty lattice gives all zeros.
        size_t best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (size_t i = 0; i < m_candidates.size(); ++i) {
            const Vec3& l = m_candidateLab[i];
            const double d = (l[0] - target[0]) * (l[0] - target[0]) + (l[1] - target[1]) * (l[1] - target[1])
                + (l[2] - target[2]) * (l[2] - target[2]);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return m_candidates.empty() ? std::array<double, kMaxChannels> {} : m_candidates[best];
    }

    // K wanted for a target, 0..1.
    double blackTarget(const Vec3& target) const
    {
        // Grey runs from 0 at L 100 to 100 at the printer's black: with a black of L 10, a target
        // of L 55 gives 100 * 45 / 90 = 50. The curve is then read there in percent.
        const double grey = std::clamp(100.0 * (100.0 - target[0]) / std::max(100.0 - m_blackL, 1.0), 0.0, 100.0);
        double k = interpolate(m_spec.blackX, m_spec.blackY, grey) / 100.0;
        if (m_spec.maximumBlack && grey >= 100.0)
            k = 1.0;
        if (m_spec.intelligentBlack) {
            const double chroma = std::hypot(target[1], target[2]);
            // Black fades as the colour gets more vivid: with a width of 20, a chroma of 20 leaves
            // half of it and 40 leaves none.
            k *= std::max(0.0, 1.0 - chroma / (20.0 + m_spec.blackWidth));
        }
        return std::clamp(k, 0.0, 1.0);
    }

    // Share wanted of extra ink e (or -1 when it must stay 0).
    double extraTarget(int e, const Vec3& target) const
    {
        const ExtraInk& ink = size_t(e) < m_spec.extras.size() ? m_spec.extras[size_t(e)] : ExtraInk {};
        const Vec3 lch = labToLch(target);
        // Hue likeness narrows the sector in which the ink is used, from 75 degrees either side at
        // 0 to 25 at 100. Outside it, or for a target with practically no chroma, the ink is
        // barred by the -1.
        const double halfWidth = 75.0 - 0.5 * std::clamp(ink.hueLikeness, 0.0, 100.0);
        const double distance = hueDistance(lch[2], m_extraHue[size_t(e)]);
        if (lch[1] < 1e-3 || distance >= halfWidth)
            return -1.0;
        // Position is the target's chroma in percent of the solid ink's own. The share read there
        // then fades linearly to nothing at the sector's edge, so the ink comes in without a jump
        // between neighbouring nodes.
        const double position = std::clamp(100.0 * lch[1] / m_extraChroma[size_t(e)], 0.0, 100.0);
        double share = ink.generated ? interpolate(ink.positions, ink.fractions, position) : position / 100.0;
        share *= 1.0 - distance / halfWidth;
        // Neutral amount: how much of it near-neutral colours keep (all of it from chroma 20 on).
        if (ink.generated) {
            const double neutral = std::clamp(ink.neutralAmount, 0.0, 100.0) / 100.0;
            const double reach = std::min(1.0, lch[1] / kNeutralChroma);
            // With a neutral amount of 0, a target of chroma 10 has reach 0.5 and keeps a quarter
            // of the share.
            share *= neutral + (1.0 - neutral) * reach * reach;
        }
        return std::clamp(share, 0.0, 1.0);
    }

    // Minimises the colour error to target (Lab), with K and the extra inks drawn to their wanted
    // values, inside 0..1 and the ink limit. x holds the start and receives the result; returns the
    // colour error.
    double solve(const Vec3& target, double* x, bool separation = true) const
    {
        const double error = solveWith(target, x, separation, 1.0);
        if (!separation || !m_inks || error <= kReachable)
            return error;
        // The wanted black (or extra ink) may keep a colour the printer can make out of reach, at the
        // edge of the gamut: then the colour comes first.
        std::array<double, kMaxChannels> y {};
        std::copy(x, x + m_channels, y.begin());
        const double relaxed = solveWith(target, y.data(), separation, 0.01);
        // The second run starts from the first result with the pulls at one hundredth. It has to
        // halve the error at least, so an error of 4 gives way to one below 2; a smaller gain is
        // not worth losing the wanted black.
        if (relaxed < 0.5 * error) {
            std::copy(y.begin(), y.begin() + m_channels, x);
            return relaxed;
        }
        return error;
    }

private:
    // Levenberg-Marquardt steps on colour error plus penalties, kept within the bounds by project.
    // A step is accepted if it lowers the cost, so the result costs no more than the projected
    // start. The returned error is the colour part alone, which lets callers compare runs with
    // different penalties.
    double solveWith(const Vec3& target, double* x, bool separation, double scale) const
    {
        const int m = m_channels;
        double upper[kMaxChannels];
        double wanted[kMaxChannels];
        double penalty[kMaxChannels];
        for (int t = 0; t < m; ++t) {
            upper[t] = 1.0;
            wanted[t] = 0;
            penalty[t] = 0;
        }
        if (m_inks && separation) {
            // A weight of 400 makes black that is off by 0.1 cost 400 * 0.01 = 4, as much as a
            // colour error of 2 Lab units.
            wanted[3] = blackTarget(target);
            penalty[3] = 400.0;
            for (int e = 0; e + 4 < m; ++e) {
                const double share = extraTarget(e, target);
                const ExtraInk* ink = size_t(e) < m_spec.extras.size() ? &m_spec.extras[size_t(e)] : nullptr;
                if (share < 0) {
                    upper[4 + e] = 0.0;
                } else if (ink && ink->generated && !ink->preserveGamut) {
                    // Its curve's share at most.
                    wanted[4 + e] = share;
                    upper[4 + e] = share;
                    penalty[4 + e] = 400.0;
                } else {
                    // Preserve gamut: drawn to its share, but free to go further for colours the
                    // share cannot reach.
                    wanted[4 + e] = share;
                    // At 40 the same 0.1 costs 0.4, so an ink that preserves the gamut gives way
                    // far sooner when the colour needs more of it.
                    penalty[4 + e] = ink && ink->preserveGamut ? 40.0 : 400.0;
                }
            }
        }
        if (m_inks && m > 4 && !separation)
            for (int t = 4; t < m; ++t)
                penalty[t] = 1.0; // a darkest neutral without needless extra ink
        for (int t = 0; t < m; ++t)
            penalty[t] *= scale;
        // The start may break the bounds, for instance where the previous node allowed an extra
        // ink that this target bars. Without this the first cost would belong to a point that is
        // not permitted.
        project(x, upper);
        auto cost = [&](const double* p, Vec3& f) {
            f = m_model.eval(p);
            double c = 0;
            for (int k = 0; k < 3; ++k)
                c += (f[size_t(k)] - target[size_t(k)]) * (f[size_t(k)] - target[size_t(k)]);
            for (int t = 0; t < m; ++t)
                c += penalty[t] * (p[t] - wanted[t]) * (p[t] - wanted[t]);
            return c;
        };
        Vec3 f;
        double current = cost(x, f);
        double damping = 1e-3;
        using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, kMaxChannels, kMaxChannels>;
        using Vector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, kMaxChannels, 1>;
        for (int it = 0; it < 40; ++it) {
            // Jacobian by differences on the piecewise linear model.
            Eigen::Matrix<double, 3, Eigen::Dynamic, 0, 3, kMaxChannels> jac(3, m);
            double probe[kMaxChannels];
            for (int t = 0; t < m; ++t) {
                std::copy(x, x + m, probe);
                // The probe steps toward the middle of the range. A step out of 0..1 would be
                // clamped by the model and show no change, so an ink at its limit would seem to
                // have no effect.
                const double h = x[t] > 0.5 ? -1e-4 : 1e-4;
                probe[t] += h;
                const Vec3 g = m_model.eval(probe);
                for (int k = 0; k < 3; ++k)
                    jac(k, t) = (g[size_t(k)] - f[size_t(k)]) / h;
            }
            Eigen::Vector3d residual(f[0] - target[0], f[1] - target[1], f[2] - target[2]);
            Vector gradient = jac.transpose() * residual;
            Matrix normal = jac.transpose() * jac;
            for (int t = 0; t < m; ++t) {
                // Gradient and normal matrix both leave out the factor 2 of the squares, so it
                // cancels in the step.
                gradient(t) += penalty[t] * (x[t] - wanted[t]);
                normal(t, t) += penalty[t];
            }
            // Channels held at a bound by the gradient stay there.
            bool fixed[kMaxChannels];
            double sum = 0;
            for (int t = 0; t < m; ++t)
                sum += x[t];
            for (int t = 0; t < m; ++t)
                fixed[t] = (x[t] <= 0.0 && gradient(t) > 0) || (x[t] >= upper[t] && gradient(t) < 0);
            bool improved = false;
            // Up to eight tries, each with ten times the damping, which shortens the step and
            // turns it toward plain descent. Success lowers the damping for the next iteration.
            for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
                Matrix a = normal;
                Vector g = gradient;
                for (int t = 0; t < m; ++t) {
                    // The constant part of the damping keeps the matrix solvable when a channel
                    // has no effect on the colour and no penalty.
                    a(t, t) += damping * (1.0 + normal(t, t));
                    if (fixed[t]) {
                        // Clearing the row and column and setting the diagonal to 1 gives this
                        // channel a step of exactly 0 and keeps it out of the others' equations.
                        a.row(t).setZero();
                        a.col(t).setZero();
                        a(t, t) = 1.0;
                        g(t) = 0.0;
                    }
                }
                const Vector step = a.ldlt().solve(-g);
                double next[kMaxChannels];
                for (int t = 0; t < m; ++t)
                    next[t] = x[t] + (std::isfinite(step(t)) ? step(t) : 0.0);
                // The step is projected before it is judged, so the cost compared is that of the
                // point that would be kept.
                project(next, upper);
                Vec3 fNext;
                const double c = cost(next, fNext);
                if (c < current) {
                    const double gain = current - c;
                    std::copy(next, next + m, x);
                    f = fNext;
                    current = c;
                    damping = std::max(damping * 0.3, 1e-7);
                    improved = true;
                    // A gain this small counts as converged; raising the counter ends the outer
                    // loop after this pass.
                    if (gain < 1e-10)
                        it = 1000;
                } else {
                    damping *= 10.0;
                }
            }
            if (!improved || current < 1e-12)
                break;
            (void)sum;
        }
        return std::sqrt((f[0] - target[0]) * (f[0] - target[0]) + (f[1] - target[1]) * (f[1] - target[1])
            + (f[2] - target[2]) * (f[2] - target[2]));
    }

    // Onto 0..upper with the total at most the ink limit: clamp(x - tau), tau found by bisection.
    void project(double* x, const double* upper) const
    {
        const int m = m_channels;
        double sum = 0;
        for (int t = 0; t < m; ++t) {
            // Values that are not finite become 0, so a failed step cannot spread through the
            // total.
            x[t] = std::clamp(std::isfinite(x[t]) ? x[t] : 0.0, 0.0, upper[t]);
            sum += x[t];
        }
        if (!m_inks || sum <= m_spec.inkLimit)
            return;
        // The total falls as tau rises and is zero at tau = 1, so the answer lies between. Amounts
        // 1, 1, 1 and 0.6 under a limit of 3 give tau = 0.15 and 0.85, 0.85, 0.85 and 0.45.
        double low = 0, high = 1;
        for (int i = 0; i < 50; ++i) {
            const double tau = 0.5 * (low + high);
            double s = 0;
            for (int t = 0; t < m; ++t)
                s += std::clamp(x[t] - tau, 0.0, upper[t]);
            (s > m_spec.inkLimit ? low : high) = tau;
        }
        // The upper end of the interval is used because its total was found to be within the
        // limit; the lower end lies on the side above it.
        for (int t = 0; t < m; ++t)
            x[t] = std::clamp(x[t] - high, 0.0, upper[t]);
    }

private:
    const BuildSpec& m_spec;
    const GridModel& m_model;
    int m_channels;
    bool m_inks;
    // Parallel to m_candidateLab: entry i there is the model's colour of entry i here.
    std::vector<std::array<double, kMaxChannels>> m_candidates;
    std::vector<Vec3> m_candidateLab;
    // Entry e belongs to channel 4 + e.
    std::vector<double> m_extraHue, m_extraChroma;
    double m_blackL = 0;
};

// Lab of a B2A grid node in the table's encoding.
Vec3 nodeLab(int version, size_t node, int n)
{
    // L varies slowest and b fastest, the order in which the table is written. Going through the
    // 16-bit encoding puts the nodes where a reader will look for them: in version 2 with 33
    // nodes, index 16 encodes as 32,768, which is exactly a = 0.
    const size_t ib = node % size_t(n), ia = (node / size_t(n)) % size_t(n), il = node / size_t(n * n);
    cmsUInt16Number enc[3];
    const size_t idx[3] = { il, ia, ib };
    for (int c = 0; c < 3; ++c)
        enc[c] = cmsUInt16Number(std::lround(double(idx[c]) * 65535.0 / double(n - 1)));
    cmsCIELab lab;
    if (version == 2)
        cmsLabEncoded2FloatV2(&lab, enc);
    else
        cmsLabEncoded2Float(&lab, enc);
    return { lab.L, lab.a, lab.b };
}

// The intent's target for a Lab node: 1 colorimetric as it is; 0 perceptual, lightness onto the
// printer's range and chroma through a knee; 2 saturation, chroma pushed out.
Vec3 intentTarget(int intent, const Vec3& lab, double blackL, const BuildSpec& spec)
{
    if (intent == 1)
        return lab;
    const double contrast = (std::clamp(spec.contrast, 0.0, 100.0) - 50.0) / 50.0; // -1..1
    const double lightness = std::clamp(lab[0], 0.0, 100.0) / 100.0;
    // A gentle S around mid grey for more contrast, the reverse for less.
    const double shaped = lightness + 0.15 * contrast * lightness * (1 - lightness) * (2 * lightness - 1) * -4.0;
    // Lightness is squeezed between the printer's black and the paper: mid grey at contrast 50
    // with a black of L 10 goes to 10 + 90 * 0.5 = 55. Nothing darker than the printer can print
    // is asked for.
    const double l = blackL + (100.0 - blackL) * std::clamp(shaped, 0.0, 1.0);
    Vec3 lch = labToLch(lab);
    const double saturation = (std::clamp(spec.saturation, 0.0, 100.0) - 50.0) / 50.0;
    if (intent == 0) {
        // Chroma above the knee is compressed and can gain at most 70 more. At saturation 50 the
        // knee is 35, so a chroma of 105 becomes 35 + 70 / 2 = 70.
        const double knee = 35.0 + 15.0 * saturation;
        if (lch[1] > knee)
            lch[1] = knee + (lch[1] - knee) / (1.0 + (lch[1] - knee) / 70.0);
        // Grey neutralisation: near-neutral targets pulled onto the axis.
        if (spec.neutralizeGray > 0) {
            // At full neutralisation chroma below 3 is scaled by its own share of 3, so 1.5
            // becomes 0.75. The scaling reaches 1 at the edge, which avoids a step there.
            const double reach = 3.0 * spec.neutralizeGray / 100.0;
            if (lch[1] < reach)
                lch[1] *= lch[1] / std::max(reach, 1e-9);
        }
    } else {
        // The factor runs from 1.0 at saturation 0 through 1.15 at 50 to 1.3 at 100.
        lch[1] *= 1.15 + 0.15 * saturation;
    }
    lch[0] = l;
    return lchToLab(lch);
}

// The B2A table of an intent on nb nodes a side, from the nodes' Lab in the version's encoding.
void fillSeparation(const Inverter& inverter, const BuildSpec& spec, int intent, int version, int nb, int threads,
    Progress& progress, std::atomic<size_t>& done, size_t totalWork, std::vector<cmsUInt16Number>& table)
{
    // Solves each node of the table for the intent's target and stores 16-bit device values. On a
    // stop it returns with the table unfinished and no sign of it, so callers must check progress
    // afterwards.
    const int m = spec.channels;
    const size_t nodes = size_t(nb) * size_t(nb) * size_t(nb);
    table.assign(nodes * size_t(m), 0);
    // Each thread takes whole L planes; rows start from the row before, so tables stay smooth.
    parallelFor(size_t(nb), threads, [&](size_t begin, size_t end) {
        std::array<double, kMaxChannels> rowStart {};
        bool haveRow = false;
        for (size_t l = begin; l < end; ++l) {
            // Each L plane starts afresh, so no plane depends on which thread did the one before
            // and the table is the same on any number of threads.
            haveRow = false;
            for (size_t a = 0; a < size_t(nb); ++a) {
                if (progress.stopped())
                    return;
                std::array<double, kMaxChannels> x {};
                for (size_t b = 0; b < size_t(nb); ++b) {
                    const size_t node = (l * size_t(nb) + a) * size_t(nb) + b;
                    const Vec3 target = intentTarget(intent, nodeLab(version, node, nb), inverter.blackL(), spec);
                    std::array<double, kMaxChannels> y;
                    // A row's first node starts from the first node of the row before, not from
                    // its last one, which lies at the far end of the b axis. Later nodes start
                    // from their neighbour in b.
                    if (b == 0)
                        y = haveRow ? rowStart : inverter.start(target);
                    else
                        y = x;
                    double error = inverter.solve(target, y.data());
                    // A poor result may come from a bad inherited start, so the node is tried
                    // again from the lattice and the better one is kept.
                    if (error > 1.0) {
                        std::array<double, kMaxChannels> z = inverter.start(target);
                        const double other = inverter.solve(target, z.data());
                        if (other < error - 1e-6) {
                            y = z;
                            error = other;
                        }
                    }
                    x = y;
                    if (b == 0) {
                        rowStart = y;
                        haveRow = true;
                    }
                    for (int t = 0; t < m; ++t)
                        table[node * size_t(m) + size_t(t)]
                            = cmsUInt16Number(std::lround(clamp01(x[size_t(t)]) * 65535.0));
                }
                // Counts nodes over the tables sharing done, so the progress runs from 20 to 90
                // when totalWork covers them.
                const size_t now = done.fetch_add(size_t(nb)) + size_t(nb);
                progress.report(20.0 + 70.0 * double(now) / double(totalWork));
            }
        }
    });
}

} // namespace

// ---- the profile ----

namespace {

cmsColorSpaceSignature dataSpace(ZVColorSpace space)
{
    switch (space) {
    case kZVColorSpaceRGB:
        return cmsSigRgbData;
    case kZVColorSpaceCMYK:
        return cmsSigCmykData;
    case kZVColorSpace5Color:
        return cmsSig5colorData;
    case kZVColorSpace6Color:
        return cmsSig6colorData;
    case kZVColorSpace7Color:
        return cmsSig7colorData;
    default:
        return cmsSig8colorData;
    }
}

// Gives the Lab encoding of the table data, not the profile's version: an 8-bit version 2 profile
// yields 4.
int tableEncoding(const BuildSpec& spec)
{
    return spec.version == 2 && spec.bitDepth != 8 ? 2 : 4;
}

void encodeLab(int version, const Vec3& lab, cmsUInt16Number* out)
{
    // Fitted nodes can overshoot the encodable range, so they are held to it before conversion.
    cmsCIELab l { std::clamp(lab[0], 0.0, 100.0), std::clamp(lab[1], -128.0, 127.0),
        std::clamp(lab[2], -128.0, 127.0) };
    if (version == 2)
        cmsFloat2LabEncodedV2(out, &l);
    else
        cmsFloat2LabEncoded(out, &l);
}

// Writes one table as curves, grid, curves, the shape the lut8 and lut16 tag types store. Shapers,
// if given, must number one per input channel; without them the curves are identities. The tag
// gets its own copy, so the pipeline is freed here whatever the outcome.
bool writeTable(cmsHPROFILE profile, cmsTagSignature tag, int in, int out, int n, std::vector<cmsUInt16Number>& table,
    bool eightBit, const std::vector<std::vector<double>>& shapers = {})
{
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(in), cmsUInt32Number(out));
    if (!pipeline)
        return false;
    cmsStage* clut
        = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(n), cmsUInt32Number(in), cmsUInt32Number(out), table.data());
    std::vector<cmsToneCurve*> curves;
    // 16-bit tables of the curves' own 256 samples (what lut8 takes), so LittleCMS interpolates
    // between the knots the fit used.
    for (const std::vector<double>& shaper : shapers) {
        std::vector<cmsUInt16Number> samples(shaper.size());
        for (size_t i = 0; i < shaper.size(); ++i)
            samples[i] = cmsUInt16Number(std::lround(clamp01(shaper[i]) * 65535.0));
        curves.push_back(cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(samples.size()), samples.data()));
    }
    const bool curvesOk = std::all_of(curves.begin(), curves.end(), [](cmsToneCurve* c) { return c != nullptr; });
    bool ok = clut && curvesOk
        && cmsPipelineInsertStage(pipeline, cmsAT_END,
            cmsStageAllocToneCurves(nullptr, cmsUInt32Number(in), curves.empty() ? nullptr : curves.data()));
    // The curve stage made its own copies, so these can go now.
    for (cmsToneCurve* c : curves)
        if (c)
            cmsFreeToneCurve(c);
    if (ok) {
        ok = cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
        // Once inserted the stage belongs to the pipeline. Clearing the pointer keeps the cleanup
        // below from freeing it a second time; that cleanup is for a stage that was not reached.
        clut = nullptr;
    }
    ok = ok
        && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(out), nullptr));
    if (ok && eightBit)
        cmsPipelineSetSaveAs8bitsFlag(pipeline, TRUE);
    ok = ok && cmsWriteTag(profile, tag, pipeline);
    if (clut)
        cmsStageFree(clut);
    cmsPipelineFree(pipeline);
    return ok;
}

bool writeText(cmsHPROFILE profile, cmsTagSignature tag, const std::string& text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    const bool ok = mlu && cmsMLUsetASCII(mlu, "en", "US", text.c_str()) && cmsWriteTag(profile, tag, mlu);
    if (mlu)
        cmsMLUfree(mlu);
    // A false result also covers a text object that could not be allocated.
    return ok;
}

} // namespace

KLStatus buildProfile(
    const BuildSpec& spec, const GridModel& model, const cmsCIEXYZ& paperXYZ, Progress& progress, cmsHPROFILE& result)
{
    // Inverts the model for the three intents, then writes the profile. The inversion, by far the
    // longest part, comes before the profile exists, so a stop during it has nothing to close.
    // result is set on success alone, and the caller then owns the handle.
    const int m = spec.channels;
    const int version = spec.version == 2 ? 2 : 4;
    // Table data in the Lab encoding LittleCMS reads them in: the version 2 encoding for lut16
    // only; lut8 holds Lab as version 4 does (at eight bits the two encodings agree).
    const int encoding = tableEncoding(spec);
    const int threads = threadCount(spec.threads);
    Inverter inverter(spec, model);
    const int nb = bToANodes(spec.bToASize);
    const size_t nodes = size_t(nb) * size_t(nb) * size_t(nb);
    std::array<std::vector<cmsUInt16Number>, 3> bToA;
    std::atomic<size_t> done { 0 };
    const size_t totalWork = nodes * 3;
    for (int intent = 0; intent < 3; ++intent) {
        std::vector<cmsUInt16Number>& table = bToA[size_t(intent)];
        fillSeparation(inverter, spec, intent, encoding, nb, threads, progress, done, totalWork, table);
        if (progress.stopped())
            return KL_STOPPED;
    }
    // The forward table in the version's Lab encoding; RGB device values as they stand.
    std::vector<cmsUInt16Number> aToB(model.size() * 3);
    // The nodes go out as they lie, on the shaped axes, and the shapers are written as the table's
    // input curves, so a reader repeats the steps of GridModel::eval.
    for (size_t i = 0; i < model.size(); ++i)
        encodeLab(encoding, model.nodes[i], &aToB[i * 3]);

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile)
        return KL_MEM_ALLOC_ERROR;
    cmsSetProfileVersion(profile, version == 2 ? 2.4 : 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, dataSpace(spec.space));
    cmsSetPCS(profile, cmsSigLabData);
    cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
    const bool eightBit = spec.bitDepth == 8;
    // The three forward tags share one table through links, as the model is the same for each
    // intent. The chain ends at the first failure, and ok then carries through the remaining steps
    // to the cleanup.
    bool ok = writeTable(profile, cmsSigAToB0Tag, m, 3, model.n, aToB, eightBit, model.shapers)
        && cmsLinkTag(profile, cmsSigAToB1Tag, cmsSigAToB0Tag) && cmsLinkTag(profile, cmsSigAToB2Tag, cmsSigAToB0Tag)
        && writeTable(profile, cmsSigBToA0Tag, 3, m, nb, bToA[0], eightBit)
        && writeTable(profile, cmsSigBToA1Tag, 3, m, nb, bToA[1], eightBit)
        && writeTable(profile, cmsSigBToA2Tag, 3, m, nb, bToA[2], eightBit);
    progress.report(92);
    cmsCIEXYZ white = paperXYZ;
    // The tables are relative to the paper, so the media white is what lets a reader recover
    // absolute colours.
    ok = ok && cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white)
        && writeText(profile, cmsSigProfileDescriptionTag, spec.description.empty() ? "Printer" : spec.description)
        && writeText(profile, cmsSigCopyrightTag, "No copyright, use freely");
    if (ok && version == 4) {
        double chad[9];
        // Without a given adaptation the matrix is the identity, meaning the measurements are
        // taken as D50 already.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                chad[3 * r + c] = spec.hasAdaptation ? spec.adaptation[size_t(r)][size_t(c)] : (r == c ? 1.0 : 0.0);
        ok = cmsWriteTag(profile, cmsSigChromaticAdaptationTag, chad);
    }
    if (ok) {
        cmsICCMeasurementConditions meas {};
        meas.Observer = 1;
        meas.Geometry = 1;
        meas.IlluminantType = 1;
        ok = cmsWriteTag(profile, cmsSigMeasurementTag, &meas);
    }
    // The inks of these spaces are not implied by the colour space, so their names and solid
    // colours are stored.
    if (ok && m > 4) {
        cmsNAMEDCOLORLIST* colorants = cmsAllocNamedColorList(nullptr, cmsUInt32Number(m), 0, "", "");
        ok = colorants != nullptr;
        const Vec3 d50 = iccD50();
        const Vec3 paper { paperXYZ.X * 100.0, paperXYZ.Y * 100.0, paperXYZ.Z * 100.0 };
        for (int i = 0; ok && i < m; ++i) {
            double full[kMaxChannels] = { 0 };
            full[i] = 1.0;
            // The solids as measured (absolute), as callers compare them with their measurements.
            Vec3 xyz = labToXyz(model.eval(full), d50);
            for (int c = 0; c < 3; ++c)
                xyz[size_t(c)] *= paper[size_t(c)] / d50[size_t(c)];
            cmsUInt16Number pcs[3];
            // This tag follows the profile's version and not the table encoding, which can differ
            // for 8-bit version 2 profiles.
            encodeLab(version, xyzToLab(xyz, d50), pcs);
            cmsUInt16Number device[cmsMAXCHANNELS] = { 0 };
            const std::string name = size_t(i) < spec.inkNames.size() ? spec.inkNames[size_t(i)] : "Ink";
            // The tag's name field holds 32 bytes with the terminator, so 31 are kept.
            ok = cmsAppendNamedColor(colorants, name.substr(0, 31).c_str(), pcs, device);
        }
        ok = ok && cmsWriteTag(profile, cmsSigColorantTableTag, colorants);
        if (colorants)
            cmsFreeNamedColorList(colorants);
    }
    // A version 2 profile has no dictionary type: its entries go as text.
    if (ok && !spec.meta.empty())
        ok = kaleon::writeMetaEntries(profile, spec.meta);
    if (ok && !spec.cxfDocument.empty())
        ok = cmsWriteRawTag(
            profile, cmsTagSignature(0x5A566378u), spec.cxfDocument.data(), cmsUInt32Number(spec.cxfDocument.size()));
    progress.report(94);
    if (ok && progress.stopped()) {
        cmsCloseProfile(profile);
        return KL_STOPPED;
    }
    // A version 2 header keeps the profile ID bytes reserved (zero).
    ok = ok && writeGamutTag(profile) == KL_SUCCESS && (version == 2 || cmsMD5computeID(profile));
    if (!ok) {
        cmsCloseProfile(profile);
        return KL_ICC_ERROR;
    }
    progress.report(97);
    result = profile;
    return KL_SUCCESS;
}

KLStatus fitPrinter(const BuildSpec& spec, std::vector<Patch> patches, const Prior* prior, Progress& progress,
    GridModel& result, cmsCIEXYZ& paperXYZ)
{
    // Finds the paper, makes the patches relative to it, then fits the grid by one of three
    // routes: a correction to a prior printer, an ink model plus a residual fit, or a plain grid
    // fit. The patches are taken by value because the steps rewrite their colours and device
    // amounts. result is set on success alone.
    const int m = spec.channels;
    const bool rgb = spec.space == kZVColorSpaceRGB;
    Vec3 paper { 0, 0, 0 };
    // A correction is added node by node to the prior's grid, so the two must have the same side.
    const int n = prior ? prior->model.n : aToBNodes(m, spec.aToBSize);
    // The paper: patches without ink, else the prior's, else a rough fit's value there.
    if (!blankPaper(patches, rgb, paper)) {
        if (prior) {
            paper = prior->paperLab;
        } else {
            GridModel rough;
            // The rough fit runs on the measured colours before they are made relative; its 9
            // nodes at most suffice to extrapolate to the paper.
            const KLStatus fitted = fitGrid(patches, m, std::min(n, 9), spec.smoothness, progress, 0, 5, rough);
            if (fitted != KL_SUCCESS)
                return fitted;
            std::vector<double> blank(size_t(m), rgb ? 1.0 : 0.0);
            paper = rough.eval(blank.data());
        }
    }
    makeRelative(patches, paper, paperXYZ);
    GridModel model;
    if (prior) {
        // The new measurements as a smooth correction of the prior printer.
        for (Patch& p : patches) {
            const Vec3 before = prior->model.eval(p.device.data());
            for (int c = 0; c < 3; ++c)
                p.lab[size_t(c)] -= before[size_t(c)];
        }
        GridModel residual;
        // Smoothness is at least 75, ten times the stiffness of 50, so a few new patches bend the
        // prior broadly instead of denting it around themselves.
        const KLStatus fitted = fitGrid(patches, m, n, std::max(spec.smoothness, 75.0), progress, 5, 20, residual);
        if (fitted != KL_SUCCESS)
            return fitted;
        model = prior->model;
        for (size_t i = 0; i < model.size(); ++i)
            for (int c = 0; c < 3; ++c)
                model.nodes[i][size_t(c)] += residual.nodes[i][size_t(c)];
    } else {
        std::vector<std::vector<double>> shapers = rampShapers(patches, rgb);
        // Holds just the curves, to lend its shape method to the patches below.
        GridModel shaping;
        shaping.dims = m;
        shaping.shapers = shapers;
        // Inks: the ink model carries the printer, read at the table's nodes; the grid fit takes
        // what that table leaves.
        InkModel ink;
        // If the ink model cannot be fitted, the grid fit takes on the whole relation, as it does
        // for RGB.
        const bool modelled = !rgb && ink.fit(patches, m);
        if (modelled) {
            model.resize(m, n);
            model.shapers = shapers;
            std::vector<std::vector<double>> axes(size_t(m), std::vector<double>(static_cast<size_t>(n)));
            for (int t = 0; t < m; ++t)
                for (int i = 0; i < n; ++i) {
                    const double x = double(i) / double(n - 1);
                    // Nodes are even on the shaped axis, but the ink model wants device amounts.
                    // If a curve takes 0.3 to 0.5, the middle node of 9 stands for 30 percent ink.
                    axes[size_t(t)][size_t(i)] = model.shapers.empty() ? x : model.unshape(t, x);
                }
            const InkModel::GridSample sample = ink.sampleAxes(axes);
            parallelFor(
                model.size(), threadCount(spec.threads),
                [&](size_t begin, size_t end) {
                    int coord[kMaxChannels];
                    for (size_t node = begin; node < end; ++node) {
                        for (int t = 0; t < m; ++t)
                            coord[t] = int((node / model.stride[size_t(t)]) % size_t(n));
                        model.nodes[node] = ink.evalNode(sample, coord);
                    }
                },
                kSampleSlice);
            for (Patch& p : patches) {
                // The residual is taken against the table's interpolated value and not the ink
                // model's own, so it also makes up for interpolation error. eval shapes the device
                // values itself, so this has to come before they are shaped in place.
                const Vec3 predicted = model.eval(p.device.data());
                for (int c = 0; c < 3; ++c)
                    p.lab[size_t(c)] -= predicted[size_t(c)];
            }
        }
        // The fit reads device values as grid coordinates. The curves are attached to the finished
        // model, which then applies them itself.
        if (!shapers.empty())
            for (Patch& p : patches)
                for (int t = 0; t < m; ++t)
                    p.device[size_t(t)] = shaping.shape(t, p.device[size_t(t)]);
        if (progress.stopped())
            return KL_STOPPED;
        progress.report(5);
        const int residualNodes = modelled ? residualGridNodes(m, n) : n;
        GridModel fitted;
        const KLStatus status = modelled
            ? fitResidual(patches, m, residualNodes, spec.smoothness, progress, 5, 20, fitted)
            : fitGrid(patches, m, residualNodes, spec.smoothness, progress, 5, 20, fitted);
        if (status != KL_SUCCESS)
            return status;
        if (!modelled) {
            model = std::move(fitted);
            model.shapers = std::move(shapers);
        } else if (residualNodes == n) {
            for (size_t node = 0; node < model.size(); ++node)
                for (int c = 0; c < 3; ++c)
                    model.nodes[node][size_t(c)] += fitted.nodes[node][size_t(c)];
        } else {
            parallelFor(
                model.size(), threadCount(spec.threads),
                [&](size_t begin, size_t end) {
                    double x[kMaxChannels];
                    for (size_t node = begin; node < end; ++node) {
                        // The residual grid is coarser but spans the same shaped axes and carries
                        // no curves, so the table's node positions can be evaluated in it
                        // directly.
                        model.position(node, x);
                        const Vec3 r = fitted.eval(x);
                        for (int c = 0; c < 3; ++c)
                            model.nodes[node][size_t(c)] += r[size_t(c)];
                    }
                },
                kSampleSlice);
        }
    }
    progress.report(20);
    result = std::move(model);
    return KL_SUCCESS;
}

KLStatus buildFromPatches(
    const BuildSpec& spec, std::vector<Patch> patches, const Prior* prior, Progress& progress, cmsHPROFILE& out)
{
    // Joins the two halves: fitPrinter covers progress 0 to 20 and buildProfile goes on from
    // there. A failed or stopped fit returns its status and leaves out untouched.
    GridModel model;
    cmsCIEXYZ paperXYZ;
    const KLStatus fitted = fitPrinter(spec, std::move(patches), prior, progress, model, paperXYZ);
    if (fitted != KL_SUCCESS)
        return fitted;
    return buildProfile(spec, model, paperXYZ, progress, out);
}

double darkestLightness(const BuildSpec& spec, const GridModel& model)
{
    // Sets up a whole inverter, lattice included, for one number, so callers should keep the
    // result rather than ask repeatedly.
    return Inverter(spec, model).blackL();
}

KLStatus separate(const BuildSpec& spec, const GridModel& model, const std::vector<Vec3>& targets, size_t row,
    Progress& progress, double from, double to, std::vector<double>& out)
{
    const int m = spec.channels;
    const Inverter inverter(spec, model);
    // The targets must divide into whole rows; 100 targets in rows of 9 are refused. An empty list
    // passes and gives an empty result.
    if (row == 0 || targets.size() % row != 0)
        return KL_BAD_PARAMETER;
    // Device values are stored as doubles in 0..1, one per channel for each target in order. Rows
    // left undone by a stop stay at 0.
    out.assign(targets.size() * size_t(m), 0.0);
    const size_t rows = targets.size() / row;
    std::atomic<size_t> done { 0 };
    // Rows of a few at a time, each node starting from the one before it, so tables stay smooth; the
    // stop flag is read once a row.
    parallelFor(rows, threadCount(spec.threads), [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r) {
            if (progress.stopped())
                return;
            std::array<double, kMaxChannels> x {};
            for (size_t i = 0; i < row; ++i) {
                const size_t node = r * row + i;
                const Vec3& target = targets[node];
                // Rows do not borrow from each other, so the result is the same however they are
                // shared among threads.
                std::array<double, kMaxChannels> y = i == 0 ? inverter.start(target) : x;
                double error = inverter.solve(target, y.data());
                if (error > 1.0) {
                    std::array<double, kMaxChannels> z = inverter.start(target);
                    const double other = inverter.solve(target, z.data());
                    if (other < error - 1e-6) {
                        y = z;
                        error = other;
                    }
                }
                x = y;
                for (int t = 0; t < m; ++t)
                    out[node * size_t(m) + size_t(t)] = clamp01(x[size_t(t)]);
            }
            const size_t now = done.fetch_add(1) + 1;
            progress.report(from + (to - from) * double(now) / double(rows));
        }
    });
    return progress.stopped() ? KL_STOPPED : KL_SUCCESS;
}

KLStatus separationTable(
    const BuildSpec& spec, const GridModel& model, int nb, Progress& progress, std::vector<cmsUInt16Number>& table)
{
    const Inverter inverter(spec, model);
    std::atomic<size_t> done { 0 };
    const size_t nodes = size_t(nb) * size_t(nb) * size_t(nb);
    // Makes the colorimetric table alone, in the encoding buildProfile would use, so the two can
    // be compared or exchanged. The node total is that of one table, so progress runs over the
    // range 20 to 90.
    fillSeparation(inverter, spec, 1, tableEncoding(spec), nb, threadCount(spec.threads), progress, done, nodes, table);
    return progress.stopped() ? KL_STOPPED : KL_SUCCESS;
}

KLStatus mergeMeasurements(const BuildSpec& spec, std::vector<Patch>& embedded, const std::vector<Patch>& fresh,
    const Prior& prior, Progress& progress, std::vector<size_t>& joined)
{
    // Brings older patches up to the printer's present state. A smooth shift is fitted to the
    // difference between the new measurements and the prior model, then applied to the older
    // patches that were not measured again. Until that fit succeeds embedded is unchanged, so a
    // stop loses nothing.
    const int m = spec.channels;
    const Vec3 d50 = iccD50();
    const Vec3 paper = labToXyz(prior.paperLab, d50);
    // The source's absolute colour of a device point.
    auto source = [&](const std::vector<double>& device) {
        // The prior model is relative to its paper, so its colours are scaled back to absolute
        // before being compared with the measurements.
        Vec3 xyz = labToXyz(prior.model.eval(device.data()), d50);
        for (int c = 0; c < 3; ++c)
            xyz[size_t(c)] *= paper[size_t(c)] / d50[size_t(c)];
        return xyzToLab(xyz, d50);
    };
    std::vector<Patch> change = fresh;
    for (Patch& p : change) {
        const Vec3 before = source(p.device);
        for (int c = 0; c < 3; ++c)
            p.lab[size_t(c)] -= before[size_t(c)];
    }
    // A small grid and high smoothness are enough, since the shift should be a gentle drift and
    // not follow the noise of single patches.
    GridModel shift;
    const KLStatus fitted = fitGrid(change, m, residualGridNodes(m, std::min(aToBNodes(m, 1), 9)),
        std::max(spec.smoothness, 75.0), progress, 0, 5, shift);
    if (fitted != KL_SUCCESS)
        return fitted;
    auto same = [m](const Patch& a, const Patch& b) {
        for (int t = 0; t < m; ++t)
            if (std::fabs(a.device[size_t(t)] - b.device[size_t(t)]) > 1e-6)
                return false;
        return true;
    };
    std::vector<bool> used(fresh.size(), false);
    for (Patch& p : embedded) {
        // A patch measured again takes the new colour outright. The first match counts, so a
        // repeat of it in fresh stays unused and is appended below as a patch of its own.
        const auto match = std::find_if(fresh.begin(), fresh.end(), [&](const Patch& f) { return same(f, p); });
        if (match != fresh.end()) {
            p.lab = match->lab;
            used[size_t(match - fresh.begin())] = true;
            continue;
        }
        const Vec3 moved = shift.eval(p.device.data());
        for (int c = 0; c < 3; ++c)
            p.lab[size_t(c)] += moved[size_t(c)];
    }
    // joined lists the positions in fresh of the patches appended, in the same order as the new
    // tail of embedded, so a caller can carry over what else it knows about them.
    joined.clear();
    for (size_t i = 0; i < fresh.size(); ++i)
        if (!used[i]) {
            embedded.push_back(fresh[i]);
            joined.push_back(i);
        }
    return KL_SUCCESS;
}

} // namespace kaleon::printer
