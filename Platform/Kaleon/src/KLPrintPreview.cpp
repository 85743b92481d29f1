// The print preview: image colours separated into CMYK with the current settings, without a profile
// build. The separation is a Lab grid solved once per set of settings and kept in the transform.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

#include "ImageInternal.h"
#include "InkMixing.h"
#include "Kaleon/KLBlackGeneration.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

namespace {

// Grid points per Lab axis of the separation table.
constexpr int kGrid = 33;

// Key of the cached table: two equal sets of settings give the same nodes, so every input of the
// table other than the transform itself has to be a field here and take part in the comparison. A
// field left out of it would keep an outdated table in use.
struct PreviewSettings {
    int blackType = -1, curveType = -1;
    double inkLimit = 0, saturation = 0, contrast = 0, grey = 0, width = 0;
    std::vector<double> x, y;
    bool operator==(const PreviewSettings& o) const
    {
        // Exact comparison of doubles is enough, since a tiny difference costs a rebuild and not a
        // wrong colour.
        return blackType == o.blackType && curveType == o.curveType && inkLimit == o.inkLimit
            && saturation == o.saturation && contrast == o.contrast && grey == o.grey && width == o.width && x == o.x
            && y == o.y;
    }
};

// The null test matters because a preview transform has either a printer or a screen transform, so
// one of the handles is still null at destruction.
void closeTransform(cmsHTRANSFORM& t)
{
    if (t)
        cmsDeleteTransform(t);
    t = nullptr;
}

} // namespace

// Holds the colour conversions of one preview and the table made with them. With CMYK output
// forward is set and toDisplay stays null; with RGB output it is the other way round, and press
// stands in for the printer.
struct _ZVPrintPreviewTransform : kaleon::Counted {
    // Decides the channel count, what a table node holds and the colour space of the output image.
    bool cmykOutput = false;
    // Sample count toLab was built for. An image with another count is refused, as its rows would
    // be read with the wrong pixel size.
    int imageSamples = 0;
    // Its results are 16-bit encoded Lab, three words per pixel, which the apply step turns into
    // doubles itself.
    cmsHTRANSFORM toLab = nullptr; // image samples to Lab doubles
    cmsHTRANSFORM forward = nullptr; // CMYK doubles (0..100) to Lab doubles; the CMYK transform's printer
    cmsHTRANSFORM toDisplay = nullptr; // Lab doubles to sRGB doubles; the Lab transform's screen
    kaleon::InkMixing press = kaleon::InkMixing::referencePress();
    // ICC bytes of the output space, the CMYK profile or sRGB, copied into each output image.
    std::vector<std::uint8_t> outputIcc;

    bool tableValid = false;
    PreviewSettings tableSettings;
    // Lightness varies slowest, then a, then b: node (i, j, k) starts at ((i * 33 + j) * 33 + k) *
    // channels(). buildTable and lookUp both rely on this order.
    std::vector<float> table; // kGrid^3 nodes: CMYK (percent), or the simulated print as sRGB (0..255)

    _ZVPrintPreviewTransform() = default;
    // The handles are owned, so a copy would delete the same transforms a second time.
    _ZVPrintPreviewTransform(const _ZVPrintPreviewTransform&) = delete;
    _ZVPrintPreviewTransform& operator=(const _ZVPrintPreviewTransform&) = delete;
    ~_ZVPrintPreviewTransform()
    {
        closeTransform(toLab);
        closeTransform(forward);
        closeTransform(toDisplay);
    }

    // Also the stride of a table node and of an output pixel.
    int channels() const { return cmykOutput ? 4 : 3; }

    // Lab of several CMYK values (percent) on this transform's printer.
    void printLab(const double* cmyk, double* lab, int count) const
    {
        // One call for the whole batch, which is why the solver gathers its probes before asking
        // for colours.
        if (forward) {
            cmsDoTransform(forward, cmyk, lab, cmsUInt32Number(count));
            return;
        }
        for (int i = 0; i < count; ++i) {
            // The press model takes ink fractions, so 40 percent goes in as 0.4.
            const double c[4]
                = { cmyk[4 * i] / 100, cmyk[4 * i + 1] / 100, cmyk[4 * i + 2] / 100, cmyk[4 * i + 3] / 100 };
            const cmsCIELab l = press.lab(c);
            lab[3 * i] = l.L;
            lab[3 * i + 1] = l.a;
            lab[3 * i + 2] = l.b;
        }
    }
};

namespace {

// Asks for the size first, then writes into a buffer of that size. A failure in either call gives
// an empty vector.
std::vector<std::uint8_t> profileBytes(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    std::vector<std::uint8_t> bytes;
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    return bytes;
}

// The image's profile to the Lab profile; null with the status when either does not fit.
cmsHTRANSFORM imageToLab(const _ZVKaleonImage& image, const char* labPath, KLStatus& status)
{
    if (image.samples != 3 && image.samples != 4) {
        status = KL_COLORSPACE_NOTSUPPORTED;
        return nullptr;
    }
    _ZVProfile in, lab;
    in.handle = kaleon::openImageProfile(image, status);
    if (!in.handle)
        return nullptr;
    lab.handle = kaleon::openProfileFile(labPath);
    if (!lab.handle) {
        status = KL_ERROR_OPEN_PROFILE;
        return nullptr;
    }
    // The transform below writes a Lab pixel format, which fits no other kind of profile.
    if (cmsGetColorSpace(lab.handle) != cmsSigLabData) {
        status = KL_COLORSPACE_MISMATCH;
        return nullptr;
    }
    // 8-bit samples to 16-bit Lab lets LittleCMS precompute the whole conversion.
    cmsHTRANSFORM t = cmsCreateTransform(
        in.handle, kaleon::imageFormat(image), lab.handle, TYPE_Lab_16, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    status = t ? KL_SUCCESS : KL_ERROR_CREATING_TRANSFORM;
    return t;
}

// Black (percent) for a grey level (percent), from the curve points or the preset of the type.
struct BlackCurve {
    std::vector<double> x, y;
    // Set when there are neither usable points nor a preset; the separation then gets no black at
    // all.
    bool none = false;

    // Points from the caller win over the preset. Without points, a curve type of -1 or a preset
    // that cannot be fetched gives the curve without black.
    static BlackCurve from(const PreviewSettings& s)
    {
        BlackCurve curve;
        if (s.x.size() >= 2) {
            curve.x = s.x;
            curve.y = s.y;
            return curve;
        }
        const double *px = nullptr, *py = nullptr;
        long n = 0;
        if (s.curveType < 0 || ZVBlackGenerationGetPresetBlackCurve(30.0, 100.0, s.curveType, &px, &py, &n) != 0
            || n < 2) {
            curve.none = true;
            return curve;
        }
        // px and py are pointers handed out by the preset call, so the curve takes its own copy.
        curve.x.assign(px, px + n);
        curve.y.assign(py, py + n);
        return curve;
    }

    // Fills 101 values for grey 0..100.
    std::vector<double> sampled() const
    {
        // The zeros are already the answer for a curve without black. They are also the fallback
        // when interpolation fails, so the caller needs no error path.
        std::vector<double> out(101, 0.0);
        if (none)
            return out;
        // The index equals the grey level in percent, which lets buildTable read black[60] for a
        // grey of 60.
        std::vector<double> query(101);
        for (int i = 0; i <= 100; ++i)
            query[std::size_t(i)] = i;
        if (ZVBlackGenerationGetCurveInterpolation(x.data(), y.data(), long(x.size()), query.data(), out.data(), 101)
            != 0)
            std::fill(out.begin(), out.end(), 0.0);
        // Curve points are not range-checked on input, so the ink range is enforced here.
        for (double& v : out)
            v = std::clamp(v, 0.0, 100.0);
        return out;
    }
};

// Plain Euclidean Lab distance without the hue weight, used for the solver's stop test.
double deltaE(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Keeps the inks inside their range and the total under the limit, taking from CMY first.
void limitInks(double* cmyk, double limit)
{
    // The ranges come first, as the sum below would be wrong with a negative ink in it.
    for (int i = 0; i < 4; ++i)
        cmyk[i] = std::clamp(cmyk[i], 0.0, 100.0);
    // Black is capped by the limit alone, so the room left for CMY cannot become negative.
    cmyk[3] = std::min(cmyk[3], limit);
    const double cmy = cmyk[0] + cmyk[1] + cmyk[2];
    // One factor for all three keeps their proportions. With 100, 80, 70 and black 90 under a
    // limit of 300, f is (300 - 90) / 250 = 0.84, giving 84, 67.2, 58.8 and an unchanged 90.
    if (cmy + cmyk[3] > limit && cmy > 0) {
        const double f = (limit - cmyk[3]) / cmy;
        for (int i = 0; i < 3; ++i)
            cmyk[i] *= f;
    }
}

// The distance the separation minimises: a colour outside the printer's gamut is brought in
// keeping its hue rather than at the nearest colour, which for a saturated blue lies towards
// purple. Errors across the target's hue count three times; a near-neutral target has no hue.
struct HueWeighted {
    double cosH = 1, sinH = 0, weight = 1;

    explicit HueWeighted(const double* target)
    {
        // Chroma of the target. At zero the hue direction is undefined, so the default axes stay
        // and the division is skipped.
        const double C = std::hypot(target[1], target[2]);
        if (C > 0) {
            cosH = target[1] / C;
            sinH = target[2] / C;
        }
        // Grows smoothly from 1 at chroma 0 through 2 at chroma 5 to 3 from chroma 10 on, so the
        // metric does not jump between neighbouring targets.
        weight = 1.0 + 2.0 * std::min(1.0, C / 10.0);
    }
    // A Lab difference in place as (lightness, along the hue, across it weighted).
    void apply(double* d) const
    {
        // Rotates the a/b difference into the target's hue direction. For a target on the positive
        // b axis, a difference of a = 1, b = 2 is 2 along and -1 across, stored as -3 with the
        // full weight.
        const double along = cosH * d[1] + sinH * d[2];
        const double across = -sinH * d[1] + cosH * d[2];
        d[1] = along;
        d[2] = weight * across;
    }
    double distance(const double* lab, const double* target) const
    {
        double d[3] = { lab[0] - target[0], lab[1] - target[1], lab[2] - target[2] };
        apply(d);
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
};

// CMY for a Lab target with black fixed: damped Gauss-Newton on the printer, from the start values.
void solveCmy(const _ZVPrintPreviewTransform& t, const double* target, double* cmyk, double limit)
{
    // Made once, because the target does not change during the iterations.
    const HueWeighted metric(target);
    for (int iteration = 0; iteration < 12; ++iteration) {
        // Row 0 is the current mix and rows 1 to 3 each have one of C, M and Y moved, so a single
        // printer call gives the colour and all three slopes.
        double probe[16], lab[12];
        for (int p = 0; p < 4; ++p)
            std::memcpy(probe + 4 * p, cmyk, 4 * sizeof(double));
        const double h = 1.0;
        // The step is one percent, turned downwards when it would pass full ink: 99.5 is probed at
        // 98.5.
        for (int p = 0; p < 3; ++p)
            probe[4 * (p + 1) + p] += cmyk[p] + h > 100.0 ? -h : h;
        t.printLab(probe, lab, 4);
        // Close enough to the target; further steps would change nothing visible.
        if (deltaE(lab, target) < 0.3)
            return;
        // J is 3 x 3: d(Lab)/d(c, m, y).
        double J[3][3];
        for (int p = 0; p < 3; ++p) {
            // Read back from the probe so that a downward step divides by -1 and the slope keeps
            // its sign.
            const double step = probe[4 * (p + 1) + p] - cmyk[p];
            double column[3];
            for (int k = 0; k < 3; ++k)
                column[k] = (lab[3 * (p + 1) + k] - lab[k]) / step;
            // The metric is linear, so it can be applied to slopes. The residual below goes
            // through it too; both must be in the same rotated and weighted frame for the
            // equations to hold.
            metric.apply(column);
            for (int k = 0; k < 3; ++k)
                J[k][p] = column[k];
        }
        double r[3] = { target[0] - lab[0], target[1] - lab[1], target[2] - lab[2] };
        metric.apply(r);
        // Solve (J^T J + lambda I) d = J^T r.
        double A[3][3], g[3];
        for (int i = 0; i < 3; ++i) {
            g[i] = 0;
            for (int k = 0; k < 3; ++k)
                g[i] += J[k][i] * r[k];
            for (int j = 0; j < 3; ++j) {
                A[i][j] = 0;
                for (int k = 0; k < 3; ++k)
                    A[i][j] += J[k][i] * J[k][j];
            }
            // The damping is one percent of the diagonal plus a small constant. The constant keeps
            // the system solvable when an ink has hardly any effect on the colour.
            A[i][i] += 1e-3 + 1e-2 * A[i][i];
        }
        const double det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1])
            - A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) + A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
        // Nearly singular: the division below would give meaningless steps, so the inks found so
        // far stand.
        if (std::fabs(det) < 1e-12)
            return;
        // Cramer's rule: column c of A is replaced by g, and the determinant of that matrix over
        // det is the step for ink c.
        double d[3];
        for (int c = 0; c < 3; ++c) {
            double M[3][3];
            std::memcpy(M, A, sizeof(M));
            for (int i = 0; i < 3; ++i)
                M[i][c] = g[i];
            d[c]
                = (M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0])
                      + M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]))
                / det;
        }
        // A step is taken only when it prints nearer: far outside the gamut the full step can
        // overshoot to a worse colour, so it is halved until it helps.
        const double current = metric.distance(lab, target);
        bool improved = false;
        double moved = 0;
        // Five tries at most, with scales 1, 0.5, 0.25, 0.125 and 0.0625.
        for (double scale = 1.0; scale > 0.05 && !improved; scale *= 0.5) {
            double trial[4];
            std::memcpy(trial, cmyk, sizeof(trial));
            moved = 0;
            for (int c = 0; c < 3; ++c) {
                // No ink moves by more than 40 percent in one step, since the slopes describe the
                // printer just around the current mix.
                const double step = std::clamp(d[c], -40.0, 40.0) * scale;
                trial[c] += step;
                moved += std::fabs(step);
            }
            // The trial is judged after limiting, so that the colour compared is one the limit
            // allows. Black stays fixed, as it is already within the limit when the solver is
            // called.
            limitInks(trial, limit);
            double trialLab[3];
            t.printLab(trial, trialLab, 1);
            // Strictly nearer, so the result is never farther from the target than the start.
            if (metric.distance(trialLab, target) < current) {
                std::memcpy(cmyk, trial, sizeof(trial));
                improved = true;
            }
        }
        // Either no scale helped or the three inks together moved less than 0.05 percent, so
        // another round has nothing to gain.
        if (!improved || moved < 0.05)
            return;
    }
}

// CMY on a coarse grid with no black, and their colours: the solver's starting points.
struct CoarseCmy {
    // Nine steps are 12.5 percent apart and make 729 mixes.
    static constexpr int kSteps = 9;
    std::vector<double> cmyk, lab;

    CoarseCmy(const _ZVPrintPreviewTransform& t, double limit)
    {
        const int n = kSteps * kSteps * kSteps;
        cmyk.resize(std::size_t(n) * 4);
        lab.resize(std::size_t(n) * 3);
        for (int i = 0; i < n; ++i) {
            double* v = cmyk.data() + 4 * i;
            // Splits the index into three base-9 digits. Index 100 has the digits 1, 2, 1 and
            // stands for 12.5, 25 and 12.5 percent.
            v[0] = 100.0 * (i / (kSteps * kSteps)) / (kSteps - 1);
            v[1] = 100.0 * (i / kSteps % kSteps) / (kSteps - 1);
            v[2] = 100.0 * (i % kSteps) / (kSteps - 1);
            v[3] = 0;
            limitInks(v, limit);
        }
        t.printLab(cmyk.data(), lab.data(), n);
    }

    // The grid point printing nearest the target.
    const double* nearest(const double* target) const
    {
        // Uses the solver's metric, so that the start is nearest in the same sense as the
        // solution. The result points into this object and is good for as long as it lives.
        const HueWeighted metric(target);
        std::size_t best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < lab.size() / 3; ++i) {
            const double d = metric.distance(lab.data() + 3 * i, target);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return cmyk.data() + 4 * best;
    }
};

// CMY for the target with black fixed at cmyk[3], from whichever start prints nearer.
void solveFromBest(const _ZVPrintPreviewTransform& t, const double* target, double* cmyk, const double* other,
    double limit)
{
    double a[4], b[4];
    std::memcpy(a, cmyk, sizeof(a));
    // Three values are copied: the other start supplies CMY, while its black is replaced by the
    // one wanted here.
    std::memcpy(b, other, 3 * sizeof(double));
    b[3] = cmyk[3];
    // Has to precede the solver, which compares its trials with the start and expects that start
    // to respect the limit.
    limitInks(a, limit);
    limitInks(b, limit);
    solveCmy(t, target, a, limit);
    solveCmy(t, target, b, limit);
    double labs[6];
    const double both[8] = { a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3] };
    t.printLab(both, labs, 2);
    // The margin below is 1: with distances of 3.4 for a and 2.6 for b the first start is kept,
    // with 3.4 and 2.2 the other one is taken.
    const HueWeighted metric(target);
    // The start from the neighbouring node wins unless the other is clearly nearer, so that
    // neighbouring nodes keep to one solution and smooth gradients stay smooth.
    std::memcpy(cmyk, metric.distance(labs, target) <= metric.distance(labs + 3, target) + 1.0 ? a : b, sizeof(a));
}

// Solves every node twice: first without black to find the grey component, then with the black
// derived from it. The transform must already have its conversions, as they give the printed
// colours and, for RGB output, the screen values.
void buildTable(_ZVPrintPreviewTransform& t, const PreviewSettings& s)
{
    const std::vector<double> black = BlackCurve::from(s).sampled();
    double paperLab[3], inkLab[3];
    const double paper[4] = { 0, 0, 0, 0 };
    // The darkest mix the limit allows. With a limit of 300 black stays at 100 and CMY drop to
    // 66.7 each.
    const double full[4] = { 100, 100, 100, std::min(100.0, s.inkLimit) };
    double fullLimited[4];
    std::memcpy(fullLimited, full, sizeof(full));
    limitInks(fullLimited, s.inkLimit);
    t.printLab(paper, paperLab, 1);
    t.printLab(fullLimited, inkLab, 1);
    // Black is held at least 1 below paper, so the lightness range below is never empty or
    // reversed.
    const double whiteL = paperLab[0], blackL = std::min(inkLab[0], whiteL - 1.0);
    // 50 is neutral: 0 halves the chroma, 50 leaves it and 100 multiplies it by 1.5. Contrast uses
    // the same scale.
    const double chromaFactor = 0.5 + s.saturation / 100.0;
    const double contrastFactor = 0.5 + s.contrast / 100.0;
    const int channels = t.channels();
    // The grey component is read from three inks without their limit, which would cap it.
    constexpr double kThreeInks = 300.0;
    const CoarseCmy coarse(t, kThreeInks);
    // Sized before the threads start. They write to separate nodes and nothing reallocates while
    // they run.
    t.table.assign(std::size_t(kGrid) * kGrid * kGrid * std::size_t(channels), 0.0f);
    // One lightness plane per task; each plane starts its solver from the node before, walking the
    // plane to and fro so that node is always a neighbour.
    auto plane = [&](int i) {
        // Carried from node to node as the next start. Being local to the plane, they make the
        // result independent of how the planes are shared among threads.
        double cmyOnly[4] = { 0, 0, 0, 0 }, cmyk[4] = { 0, 0, 0, 0 };
        for (int j = 0; j < kGrid; ++j) {
            for (int step = 0; step < kGrid; ++step) {
                // Odd rows run backwards, so row j + 1 begins at the same b where row j ended.
                const int k = j % 2 == 0 ? step : kGrid - 1 - step;
                // The node's place in Lab, the inverse of the scaling in lookUp; the two must
                // change together.
                double L = 100.0 * i / (kGrid - 1);
                double a = -128.0 + 255.0 * j / (kGrid - 1);
                double b = -128.0 + 255.0 * k / (kGrid - 1);
                // Stretches around mid lightness: at contrast 100, L 70 becomes 50 + 20 * 1.5 =
                // 80.
                L = std::clamp(50.0 + (L - 50.0) * contrastFactor, 0.0, 100.0);
                a *= chromaFactor;
                b *= chromaFactor;
                double C = std::hypot(a, b);
                // Pulls near-neutral colours towards grey, fading out at chroma 10 so that no edge
                // appears there. At full strength a chroma of 5 is halved to 2.5.
                if (s.grey > 0 && C < 10.0) {
                    const double keep = 1.0 - (s.grey / 100.0) * (1.0 - C / 10.0);
                    a *= keep;
                    b *= keep;
                    C *= keep;
                }
                // Perceptual lightness: the image's range onto the paper-to-black range.
                const double target[3] = { blackL + L * (whiteL - blackL) / 100.0, a, b };
                // Black replaces the grey component of the colour printed without black: a
                // saturated colour has little of it however dark it is.
                cmyOnly[3] = 0;
                solveFromBest(t, target, cmyOnly, coarse.nearest(target), kThreeInks);
                // The smallest of the three inks is the grey part: 80, 60, 70 contain 60 of grey.
                const double greyLevel = std::min({ cmyOnly[0], cmyOnly[1], cmyOnly[2] });
                double K = black[std::size_t(std::lround(std::clamp(greyLevel, 0.0, 100.0)))];
                // Reduces black as chroma grows, so that it stays mostly in neutral colours. The
                // maximum type leaves the curve's value alone.
                switch (s.blackType) {
                case kZVPreviewBlackMaximum:
                    break;
                case kZVPreviewBlackIntelligent:
                    // Falls off gradually without reaching zero. With a width of 10, chroma 20
                    // halves the black.
                    K /= 1.0 + std::pow(C / (10.0 + s.width), 2.0);
                    break;
                default:
                    // Falls off in a straight line to zero. With a width of 10, chroma 5 halves
                    // the black and chroma 10 removes it.
                    K *= std::clamp(1.0 - C / (5.0 + s.width / 2.0), 0.0, 1.0);
                    break;
                }
                // CMY still hold the previous node's solution; black alone is set anew.
                cmyk[3] = K;
                // The mix without black is the second start, and this time the user's ink limit
                // applies.
                solveFromBest(t, target, cmyk, cmyOnly, s.inkLimit);
                float* node = t.table.data()
                    + ((std::size_t(i) * kGrid + std::size_t(j)) * kGrid + std::size_t(k)) * std::size_t(channels);
                if (t.cmykOutput) {
                    for (int c = 0; c < 4; ++c)
                        node[c] = float(cmyk[c]);
                } else {
                    // The simulated print: the colour these inks really give, not the target, is
                    // shown on the screen.
                    double printed[3], rgb[3];
                    t.printLab(cmyk, printed, 1);
                    cmsDoTransform(t.toDisplay, printed, rgb, 1);
                    // A printed colour outside sRGB can give values beyond 0..1, so they are
                    // clamped before scaling.
                    for (int c = 0; c < 3; ++c)
                        node[c] = float(std::clamp(rgb[c], 0.0, 1.0) * 255.0);
                }
            }
        }
    };
    // hardware_concurrency may return 0, which becomes one worker; more than one per plane would
    // be idle.
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, kGrid);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            // Takes every workers-th plane, so each thread gets a mix of dark and light ones:
            // worker 1 of 8 solves 1, 9, 17 and 25.
            for (int i = w; i < kGrid; i += workers)
                plane(i);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Recorded after all threads have joined, when the nodes are complete.
    t.tableSettings = s;
    t.tableValid = true;
}

// Trilinear look-up of one Lab value.
void lookUp(const _ZVPrintPreviewTransform& t, const double* lab, double* out)
{
    const int channels = t.channels();
    // Lab to grid units 0..32. Values outside the grid take the colour of its edge.
    const double g[3] = { std::clamp(lab[0] / 100.0, 0.0, 1.0) * (kGrid - 1),
        std::clamp((lab[1] + 128.0) / 255.0, 0.0, 1.0) * (kGrid - 1),
        std::clamp((lab[2] + 128.0) / 255.0, 0.0, 1.0) * (kGrid - 1) };
    int i0[3];
    double f[3];
    for (int d = 0; d < 3; ++d) {
        // The last cell starts at 31, so L 100 gives cell 31 with fraction 1 and the upper corner
        // stays inside the table.
        i0[d] = std::min(int(g[d]), kGrid - 2);
        f[d] = g[d] - i0[d];
    }
    for (int c = 0; c < channels; ++c)
        out[c] = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner choose the lower or upper node per axis; corner 6 is upper
        // in L and a, lower in b.
        const int di = corner >> 2 & 1, dj = corner >> 1 & 1, dk = corner & 1;
        // The eight weights add up to 1, so equal corner nodes give exactly their shared colour,
        // up to rounding.
        const double w = (di ? f[0] : 1 - f[0]) * (dj ? f[1] : 1 - f[1]) * (dk ? f[2] : 1 - f[2]);
        const float* node = t.table.data()
            + ((std::size_t(i0[0] + di) * kGrid + std::size_t(i0[1] + dj)) * kGrid + std::size_t(i0[2] + dk))
                * std::size_t(channels);
        for (int c = 0; c < channels; ++c)
            out[c] += w * node[c];
    }
}

// Infinities and NaN fail too, so with the largest double as upper bound any finite value from lo
// up passes.
bool inRange(double v, double lo, double hi)
{
    return std::isfinite(v) && v >= lo && v <= hi;
}

} // namespace

// Preview with CMYK output, printed through the given profile. The caller owns the result and
// gives it back with ZVPrintPreviewTransformRelease. The table is not built here but on the first
// apply, when the settings are known.
KL_API ZVPrintPreviewTransformRef ZVGetPrintPreviewTransformPerceptualCMYKWithKaleonImage(
    ZVUniStringRef labProfile, ZVUniStringRef cmykProfile, ZVKaleonImageRef image, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!labProfile || !cmykProfile || !image) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVPrintPreviewTransformRef>(status, nullptr, [&]() -> ZVPrintPreviewTransformRef {
        // Holds the object until success, so an early return also deletes the LittleCMS transforms
        // made up to then.
        auto t = std::make_unique<_ZVPrintPreviewTransform>();
        KLStatus st = KL_FAILURE;
        t->toLab = imageToLab(*image, ZVUniStringToUtf8(labProfile), st);
        if (!t->toLab) {
            setStatus(status, st);
            return nullptr;
        }
        // The Lab profile is opened again because imageToLab keeps its own handle to itself.
        _ZVProfile cmyk, lab;
        cmyk.handle = kaleon::openProfileFile(ZVUniStringToUtf8(cmykProfile));
        lab.handle = kaleon::openProfileFile(ZVUniStringToUtf8(labProfile));
        if (!cmyk.handle || !lab.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        if (cmsGetColorSpace(cmyk.handle) != cmsSigCmykData) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
        // Relative colorimetric reports what the inks print, measured against the paper; the
        // fitting of the image's range is done in buildTable.
        t->forward = cmsCreateTransform(
            cmyk.handle, TYPE_CMYK_DBL, lab.handle, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        if (!t->forward) {
            setStatus(status, KL_ERROR_CREATING_TRANSFORM);
            return nullptr;
        }
        t->cmykOutput = true;
        t->imageSamples = image->samples;
        t->outputIcc = profileBytes(cmyk.handle);
        setStatus(status, KL_SUCCESS);
        return t.release();
    });
}

// Preview with RGB output: no CMYK profile is given, so the reference press predicts the print and
// the table holds its sRGB colours.
KL_API ZVPrintPreviewTransformRef ZVGetPrintPreviewTransformPerceptualLabWithKaleonImage(
    ZVUniStringRef labProfile, ZVKaleonImageRef image, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!labProfile || !image) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVPrintPreviewTransformRef>(status, nullptr, [&]() -> ZVPrintPreviewTransformRef {
        auto t = std::make_unique<_ZVPrintPreviewTransform>();
        KLStatus st = KL_FAILURE;
        t->toLab = imageToLab(*image, ZVUniStringToUtf8(labProfile), st);
        if (!t->toLab) {
            setStatus(status, st);
            return nullptr;
        }
        _ZVProfile lab, srgb;
        lab.handle = kaleon::openProfileFile(ZVUniStringToUtf8(labProfile));
        srgb.handle = cmsCreate_sRGBProfile();
        if (!lab.handle || !srgb.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        t->toDisplay = cmsCreateTransform(
            lab.handle, TYPE_Lab_DBL, srgb.handle, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        if (!t->toDisplay) {
            setStatus(status, KL_ERROR_CREATING_TRANSFORM);
            return nullptr;
        }
        t->imageSamples = image->samples;
        // The output carries the sRGB profile, as its pixels are already the simulated print.
        t->outputIcc = profileBytes(srgb.handle);
        setStatus(status, KL_SUCCESS);
        return t.release();
    });
}

// Deletes the object at once, table included, so no apply may still be running on it. Null does
// nothing.
KL_API void ZVPrintPreviewTransformRelease(ZVPrintPreviewTransformRef transform)
{
    delete transform;
}

// Separates source into output, which must exist with the same size. New settings rewrite the
// table inside the transform, so calls on one transform have to take turns.
KL_API void ZVApplyPrintPreviewWithKaleonImage(ZVPrintPreviewTransformRef transform, ZVKaleonImageRef source,
    ZVKaleonImageRef output, int blackType, int curveType, int inkCount, double inkLimit, double saturation,
    double contrast, double greyNeutralisation, double blackWidth, long count, const double* x, const double* y,
    KLStatus* status)
{
    KL_ENTRY(status, );
    if (!transform || !source || !output) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // Checked before anything is touched, so a refused call leaves the output and the table as
    // they were.
    if (inkCount != 4 || blackType < 0 || blackType > 3 || curveType < -1 || curveType > 8
        || !inRange(inkLimit, 100, std::numeric_limits<double>::max()) || !inRange(saturation, 0, 100)
        || !inRange(contrast, 0, 100) || !inRange(greyNeutralisation, 0, 100) || !inRange(blackWidth, 0, 100)
        || (count > 0 && (!x || !y))) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    if (source->samples != transform->imageSamples) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return;
    }
    if (output->width != source->width || output->height != source->height || source->width < 1) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() {
        PreviewSettings s;
        s.blackType = blackType;
        s.curveType = curveType;
        // Settings of CMYK with extra inks allow more than four inks can cover; here that is no limit.
        s.inkLimit = std::min(inkLimit, 400.0);
        s.saturation = saturation;
        s.contrast = contrast;
        s.grey = greyNeutralisation;
        s.width = blackWidth;
        // A single point makes no curve; it is ignored and the preset of curveType applies.
        if (count >= 2) {
            s.x.assign(x, x + count);
            s.y.assign(y, y + count);
            // The x values must rise strictly: 0, 20, 20 is refused. Written as a negated
            // comparison, the test also catches NaN.
            for (long i = 1; i < count; ++i)
                if (!(s.x[std::size_t(i)] > s.x[std::size_t(i - 1)])) {
                    setStatus(status, KL_BAD_PARAMETER);
                    return 0;
                }
        }
        // Solving the table is the expensive part. Another image with the same settings goes
        // straight to the look-ups.
        if (!transform->tableValid || !(transform->tableSettings == s))
            buildTable(*transform, s);

        const int channels = transform->channels();
        // Whatever format the output had is replaced; its width and height are the part that was
        // checked.
        output->samples = channels;
        output->space = transform->cmykOutput ? kZVColorSpaceCMYK : kZVColorSpaceRGB;
        // Allocated before the workers start, since they write straight into its rows.
        output->pixels.assign(std::size_t(source->width) * std::size_t(source->height) * std::size_t(channels), 0);
        output->icc = transform->outputIcc;
        const int w = source->width;
        // Rows are independent; each worker converts its own.
        auto rows = [&](int first, int step) {
            // One row of encoded Lab per worker, reused for its rows and shared with no other.
            std::vector<cmsUInt16Number> encoded(std::size_t(w) * 3);
            for (int row = first; row < source->height; row += step) {
                // The workers share this transform. It was created without the one-pixel cache,
                // which would otherwise be state they all write to.
                cmsDoTransform(transform->toLab, source->row(row), encoded.data(), cmsUInt32Number(w));
                std::uint8_t* out = output->row(row);
                for (int px = 0; px < w; ++px) {
                    const cmsUInt16Number* e = encoded.data() + 3 * px;
                    // Undoes the 16-bit Lab encoding: 65535 is L 100, and 32896 is a or b of 0.
                    const double lab[3] = { e[0] * (100.0 / 65535.0), e[1] * (255.0 / 65535.0) - 128.0,
                        e[2] * (255.0 / 65535.0) - 128.0 };
                    double v[4];
                    lookUp(*transform, lab, v);
                    // CMYK nodes are percentages and scale by 2.55, so 40 becomes 102; RGB nodes
                    // are already 0..255.
                    for (int c = 0; c < channels; ++c)
                        out[channels * px + c] = transform->cmykOutput
                            ? std::uint8_t(std::lround(std::clamp(v[c], 0.0, 100.0) * 2.55))
                            : std::uint8_t(std::lround(std::clamp(v[c], 0.0, 255.0)));
                }
            }
        };
        const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
        std::vector<std::thread> threads;
        // Starts at 1 because the calling thread does the share of worker 0 itself.
        for (int worker = 1; worker < workers; ++worker)
            threads.emplace_back(rows, worker, workers);
        rows(0, workers);
        // The threads refer to locals of this function, so they must end before it returns, and
        // success is reported after the last row.
        for (std::thread& thread : threads)
            thread.join();
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}
