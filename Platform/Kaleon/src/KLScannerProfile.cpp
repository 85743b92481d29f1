/*
 * Builds an RGB input ICC profile from patches known in Lab and the same patches as scanned, saves
 * it to a path and returns how closely it fits. build() scales the pairs, puts a curve per channel
 * through the near-neutral patches, fits a matrix on the linearised values and lets smoothTable()
 * spread the remaining Lab error over a grid. Each stage works on the result of the one before, so
 * their order is fixed. writeProfile() then samples the finished Model into the file. The params
 * object carries settings in and figures out, so the figures are read after the create call.
 */
#include "Kaleon/KLScannerProfile.h"

#include <lcms2.h>

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Internal.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "ProfileSave.h"

struct _ZVProfileInputParams : kaleon::Counted {
    int version = 4;
    // The profile's 'desc' text, UTF-8; empty writes the generic one.
    std::string description;
    // Written by build() and read by fixed index: highlight clipping, shadow clipping, neutral
    // bumps, mean and worst error before the table, average gamma. -1 marks a figure that no build
    // has reached yet.
    double figures[6] = { -1, -1, -1, -1, -1, -1 };
};

// Fit of the finished model, with the table applied, on the patches it was built from. The
// in-gamut values cover patches without a clipped channel.
struct _ZVInputProfile : kaleon::Counted {
    double deltaEAll = 0;
    double cmcAll = 0;
    double deltaEInGamut = 0;
    double cmcInGamut = 0;
    int inGamut = 0;
    int outOfGamut = 0;
};

namespace {

using Vec3 = std::array<double, 3>;
// Nodes per axis, so a table has 33 * 33 * 33 = 35937 nodes at a spacing of 1/32. Node numbers are
// (r * 33 + g) * 33 + b wherever a grid is indexed.
constexpr int kGrid = 33;
// Accompanies a finished profile instead of replacing it: the caller gets both the object and this
// status.
constexpr KLStatus kOverexposed = 79;
constexpr std::size_t kMaxDescriptionBytes = 1024;
// The white point with Y at 1; XYZ values in this code use that scale, not 0 to 100.
const Vec3 kD50 { 0.9642, 1.0, 0.8249 };

// The cube root and the straight part near black meet at 216/24389, where both give 6/29. The D50
// white itself maps to 100, 0, 0.
Vec3 labFromXyz(const Vec3& xyz)
{
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    const double fx = f(xyz[0] / kD50[0]), fy = f(xyz[1] / kD50[1]), fz = f(xyz[2] / kD50[2]);
    return { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
}

// Inverse of the L* step above, with Y from 0 to 1: L* 50 gives (66/116) cubed, about 0.184. The
// switch at 6/29 is L* 8, and L* 0 gives exactly 0.
double luminanceFromL(double L)
{
    const double fy = (L + 16) / 116;
    return fy > 6.0 / 29 ? fy * fy * fy : 3 * (6.0 / 29) * (6.0 / 29) * (fy - 4.0 / 29);
}

double deltaE76(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// CMC(2:1) of sample against reference.
double deltaECMC(const Vec3& reference, const Vec3& sample)
{
    // The weights below come from the reference alone, so swapping the two colours changes the
    // result.
    const double L1 = reference[0], a1 = reference[1], b1 = reference[2];
    const double C1 = std::hypot(a1, b1), C2 = std::hypot(sample[1], sample[2]);
    const double dL = L1 - sample[0], dC = C1 - C2;
    const double dE = deltaE76(reference, sample);
    // The hue part is what lightness and chroma leave of the total difference. For colours of
    // equal hue, rounding can push it just below zero, hence the limit.
    const double dH2 = std::max(0.0, dE * dE - dL * dL - dC * dC);
    // atan2 gives -180 to 180 degrees; the hue ranges tested for T need 0 to 360.
    double H1 = std::atan2(b1, a1) * 180 / M_PI;
    if (H1 < 0)
        H1 += 360;
    // Near grey F goes to 0, so SH falls back to SC and the unstable hue angle of a neutral loses
    // its influence.
    const double F = std::sqrt(std::pow(C1, 4) / (std::pow(C1, 4) + 1900));
    const double T = (H1 >= 164 && H1 <= 345) ? 0.56 + std::fabs(0.2 * std::cos((H1 + 168) * M_PI / 180))
                                              : 0.36 + std::fabs(0.4 * std::cos((H1 + 35) * M_PI / 180));
    const double SL = L1 < 16 ? 0.511 : 0.040975 * L1 / (1 + 0.01765 * L1);
    const double SC = 0.0638 * C1 / (1 + 0.0131 * C1) + 0.638;
    const double SH = SC * (F * T + 1 - F);
    // The 2 beside SL is the lightness weight of CMC(2:1): a lightness error counts half as much
    // as with 1:1.
    return std::sqrt((dL / (2 * SL)) * (dL / (2 * SL)) + (dC / SC) * (dC / SC) + dH2 / (SH * SH));
}

// A monotone curve from device values to linear light, through the neutrals.
struct Shaper {
    // x and y have equal length, at least two entries, and x rises. A default Shaper is the
    // straight line from 0 to 1.
    std::vector<double> x { 0, 1 };
    std::vector<double> y { 0, 1 };
    // Interpolates linearly between points and extends the end segments beyond them, so results
    // can leave 0 to 1. The 1e-9 floor keeps two equal x values from dividing by zero.
    double operator()(double d) const
    {
        if (d <= x.front())
            return y.front() + (d - x.front()) * (y[1] - y[0]) / std::max(1e-9, x[1] - x[0]);
        for (std::size_t i = 1; i < x.size(); ++i)
            if (d <= x[i])
                return y[i - 1] + (d - x[i - 1]) * (y[i] - y[i - 1]) / std::max(1e-9, x[i] - x[i - 1]);
        // The brightest neutral often lies below full device value. With last points (0.8, 0.6)
        // and (0.9, 0.8), a device value of 1 follows the same slope and gives 1.0.
        const std::size_t k = x.size() - 1;
        return y[k] + (d - x[k]) * (y[k] - y[k - 1]) / std::max(1e-9, x[k] - x[k - 1]);
    }
};

// A colour passes through the shapers and the matrix to XYZ, then to Lab; the grid adds a
// correction to that Lab. lab() equals base() until withTable is set.
struct Model {
    std::array<Shaper, 3> shapers;
    Eigen::Matrix3d matrix = Eigen::Matrix3d::Identity();
    std::vector<double> table[3]; // residual Lab per grid node
    bool withTable = false;

    // A least-squares matrix can have negative entries, so XYZ is kept at 0 or above before the
    // Lab conversion. There is no upper limit.
    Vec3 xyz(const Vec3& d) const
    {
        const Eigen::Vector3d lin(shapers[0](d[0]), shapers[1](d[1]), shapers[2](d[2]));
        const Eigen::Vector3d x = matrix * lin;
        return { std::max(0.0, x(0)), std::max(0.0, x(1)), std::max(0.0, x(2)) };
    }
    Vec3 base(const Vec3& d) const { return labFromXyz(xyz(d)); }
    // Trilinear weights of a device colour in the grid: eight nodes.
    static void weights(const Vec3& d, int (&nodes)[8], double (&w)[8])
    {
        int i0[3];
        double f[3];
        for (int c = 0; c < 3; ++c) {
            // The device value is limited to 0..1 and scaled to 0..32.
            const double g = std::min(1.0, std::max(0.0, d[size_t(c)])) * (kGrid - 1);
            // The cell starts at node 31 at most, so its upper neighbour exists: a value of 1
            // gives cell 31 with fraction 1, which puts all weight on node 32.
            i0[c] = std::min(kGrid - 2, int(g));
            f[c] = g - i0[c];
        }
        // The three bits of k pick the lower or upper node on red, green and blue. The eight
        // weights add up to 1.
        for (int k = 0; k < 8; ++k) {
            const int r = i0[0] + (k & 1), g = i0[1] + ((k >> 1) & 1), b = i0[2] + ((k >> 2) & 1);
            nodes[k] = (r * kGrid + g) * kGrid + b;
            w[k]
                = ((k & 1) ? f[0] : 1 - f[0]) * (((k >> 1) & 1) ? f[1] : 1 - f[1]) * (((k >> 2) & 1) ? f[2] : 1 - f[2]);
        }
    }
    Vec3 lab(const Vec3& d) const
    {
        Vec3 out = base(d);
        if (!withTable)
            return out;
        int nodes[8];
        double w[8];
        weights(d, nodes, w);
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 8; ++k)
                out[size_t(c)] += w[k] * table[c][size_t(nodes[k])];
        return out;
    }
};

// Laplacian of a grid field (Neumann border): sum over the neighbours of (x_j - x_i).
void laplacian(const std::vector<double>& x, std::vector<double>& out)
{
    out.assign(x.size(), 0);
    for (int r = 0; r < kGrid; ++r)
        for (int g = 0; g < kGrid; ++g)
            for (int b = 0; b < kGrid; ++b) {
                const int i = (r * kGrid + g) * kGrid + b;
                double s = 0;
                const int n[3] = { r, g, b };
                for (int axis = 0; axis < 3; ++axis)
                    for (int step : { -1, 1 }) {
                        const int v = n[axis] + step;
                        // A neighbour outside the grid is left out, not taken as zero, so a
                        // constant field gives 0 at the border too. It also keeps the operator
                        // symmetric, which smoothTable() relies on.
                        if (v < 0 || v >= kGrid)
                            continue;
                        // One step along red is 1089 entries, along green 33 and along blue 1,
                        // matching the node numbering.
                        const int j = i + step * (axis == 0 ? kGrid * kGrid : axis == 1 ? kGrid : 1);
                        s += x[size_t(j)] - x[size_t(i)];
                    }
                out[size_t(i)] = s;
            }
}

// The smoothed table of the residuals: (W'W + lambda L'L) x = W'r by conjugate gradients.
std::vector<double> smoothTable(const std::vector<Vec3>& devices, const std::vector<double>& residual, double lambda)
{
    const std::size_t size = std::size_t(kGrid) * kGrid * kGrid;
    // Nodes and weights of each patch are worked out once, as every iteration uses them again.
    std::vector<std::array<int, 8>> nodes(devices.size());
    std::vector<std::array<double, 8>> w(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        int n[8];
        double ww[8];
        Model::weights(devices[i], n, ww);
        std::copy(n, n + 8, nodes[i].begin());
        std::copy(ww, ww + 8, w[i].begin());
    }
    // Multiplies by the system matrix without storing it, which would be 35937 by 35937. The
    // Laplacian is symmetric, so applying it twice gives L'L; the patch loop reads the field at a
    // patch and spreads that value back over its eight nodes, which is W'W.
    auto apply = [&](const std::vector<double>& x, std::vector<double>& out) {
        std::vector<double> l, ll;
        laplacian(x, l);
        laplacian(l, ll);
        out.assign(size, 0);
        for (std::size_t i = 0; i < size; ++i)
            out[i] = lambda * ll[i];
        for (std::size_t p = 0; p < devices.size(); ++p) {
            double v = 0;
            for (int k = 0; k < 8; ++k)
                v += w[p][size_t(k)] * x[size_t(nodes[p][size_t(k)])];
            for (int k = 0; k < 8; ++k)
                out[size_t(nodes[p][size_t(k)])] += w[p][size_t(k)] * v;
        }
    };
    std::vector<double> b(size, 0), x(size, 0), r, p, ap;
    for (std::size_t q = 0; q < devices.size(); ++q)
        for (int k = 0; k < 8; ++k)
            b[size_t(nodes[q][size_t(k)])] += w[q][size_t(k)] * residual[q];
    // The search starts from an all-zero table, so the first remainder is the right-hand side
    // itself. If the residuals are all zero, the loop does not run and the table stays zero.
    r = b;
    p = r;
    double rr = 0;
    for (double v : r)
        rr += v * v;
    // Compares squared lengths: 1e-10 means the remainder shrank by a factor of 100000. The floor
    // keeps the limit above zero.
    const double stop = 1e-10 * std::max(rr, 1e-30);
    // After 400 rounds the table is returned as it stands, without a sign that the limit was not
    // reached.
    for (int iteration = 0; iteration < 400 && rr > stop; ++iteration) {
        apply(p, ap);
        double pap = 0;
        for (std::size_t i = 0; i < size; ++i)
            pap += p[i] * ap[i];
        // Guards the division that follows; rounding can bring this product to zero or below.
        if (pap <= 0)
            break;
        const double alpha = rr / pap;
        double next = 0;
        for (std::size_t i = 0; i < size; ++i) {
            x[i] += alpha * p[i];
            r[i] -= alpha * ap[i];
            next += r[i] * r[i];
        }
        const double beta = next / rr;
        rr = next;
        for (std::size_t i = 0; i < size; ++i)
            p[i] = r[i] + beta * p[i];
    }
    return x;
}

// Drops LittleCMS messages of this context; writeProfile() learns of failures from return values.
void silent(cmsContext, cmsUInt32Number, const char*) { }

// Works in a LittleCMS context of its own. After a failed step the later ones are skipped through
// ok, but the code still runs to the end, where everything made here is freed.
KLStatus writeProfile(const Model& model, int version, const std::string& descriptionText, const std::string& path)
{
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    if (!context)
        return KL_MEM_ALLOC_ERROR;
    cmsSetLogErrorHandlerTHR(context, silent);
    KLStatus status = KL_FILE_WRITE_ERROR;
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(context);
    std::vector<cmsUInt16Number> table(std::size_t(kGrid) * kGrid * kGrid * 3);
    for (int r = 0; r < kGrid; ++r)
        for (int g = 0; g < kGrid; ++g)
            for (int b = 0; b < kGrid; ++b) {
                const Vec3 lab
                    = model.lab({ double(r) / (kGrid - 1), double(g) / (kGrid - 1), double(b) / (kGrid - 1) });
                // Lab is cut to the range that both encodings can hold, since matrix plus
                // correction may run past it.
                cmsCIELab v { std::min(100.0, std::max(0.0, lab[0])), std::min(127.0, std::max(-128.0, lab[1])),
                    std::min(127.0, std::max(-128.0, lab[2])) };
                cmsUInt16Number encoded[3];
                // The two profile versions encode 16-bit Lab differently: L* 100 is 0xFFFF in
                // version 4 and 0xFF00 in version 2. The wrong one would shift every colour.
                if (version == 4)
                    cmsFloat2LabEncoded(encoded, &v);
                else
                    cmsFloat2LabEncodedV2(encoded, &v);
                // Red varies slowest and blue fastest, the order in which LittleCMS expects the
                // table of a three-channel stage.
                std::copy(encoded, encoded + 3, &table[((std::size_t(r) * kGrid + g) * kGrid + b) * 3]);
            }
    cmsPipeline* pipeline = cmsPipelineAlloc(context, 3, 3);
    // Straight lines that change no value: the version 4 table tag needs curves before and after
    // the grid. The real shaping is already in the samples.
    cmsToneCurve* identity[3]
        = { cmsBuildGamma(context, 1.0), cmsBuildGamma(context, 1.0), cmsBuildGamma(context, 1.0) };
    bool ok = profile && pipeline && identity[0] && identity[1] && identity[2];
    if (ok) {
        // Set before the tags are written, because LittleCMS picks the storage type of the table
        // and the texts by the profile version.
        cmsSetProfileVersion(profile, version == 4 ? 4.3 : 2.1);
        cmsSetDeviceClass(profile, cmsSigInputClass);
        cmsSetColorSpace(profile, cmsSigRgbData);
        cmsSetPCS(profile, cmsSigLabData);
        cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
        ok = cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(context, 3, identity))
            && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(context, kGrid, 3, 3, table.data()))
            && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(context, 3, identity))
            && cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    }
    if (ok) {
        cmsMLU* description = cmsMLUalloc(context, 1);
        cmsMLU* copyright = cmsMLUalloc(context, 1);
        const std::wstring text = _ZVUniString(descriptionText.empty() ? "Scanner profile" : descriptionText).wide();
        ok = description && copyright && cmsMLUsetWide(description, "en", "US", text.c_str())
            && cmsMLUsetASCII(copyright, "en", "US", "No copyright, use freely")
            && cmsWriteTag(profile, cmsSigProfileDescriptionTag, description)
            && cmsWriteTag(profile, cmsSigCopyrightTag, copyright)
            && cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
        // cmsWriteTag keeps copies of its own, so the texts can be freed whether or not writing
        // worked.
        cmsMLUfree(description);
        cmsMLUfree(copyright);
        const cmsTagSignature colorants[3] = { cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag };
        const cmsTagSignature curves[3] = { cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag };
        for (int c = 0; c < 3 && ok; ++c) {
            // Column c of the matrix is the XYZ that channel c adds at a linear value of 1. These
            // tags describe the model without its grid correction.
            cmsCIEXYZ xyz { model.matrix(0, c), model.matrix(1, c), model.matrix(2, c) };
            float values[256];
            // The shapers may extend past 0 and 1, so the samples, taken at i / 255, are cut to
            // that range.
            for (int i = 0; i < 256; ++i)
                values[i] = float(std::min(1.0, std::max(0.0, model.shapers[size_t(c)](i / 255.0))));
            cmsToneCurve* trc = cmsBuildTabulatedToneCurveFloat(context, 256, values);
            ok = trc && cmsWriteTag(profile, colorants[c], &xyz) && cmsWriteTag(profile, curves[c], trc);
            if (trc)
                cmsFreeToneCurve(trc);
        }
    }
    // The ID is a checksum over the profile's content, so it comes after the last tag.
    if (ok)
        ok = cmsMD5computeID(profile);
    if (ok) {
        const KLStatus saved = kaleon::saveProfileReplacing(profile, path);
        // Success and a file that could not be created are passed on; other failures to save are
        // reported as KL_FILE_WRITE_ERROR.
        if (saved == KL_SUCCESS || saved == KL_FILE_CREATE_ERROR)
            status = saved;
    }
    for (cmsToneCurve* curve : identity)
        if (curve)
            cmsFreeToneCurve(curve);
    if (pipeline)
        cmsPipelineFree(pipeline);
    if (profile)
        cmsCloseProfile(profile);
    // The context goes last, since the curves, pipeline and profile were allocated from it.
    cmsDeleteContext(context);
    return status;
}

// Returns an object the caller must release, or null with a status. Bad arguments are refused
// before the figures are touched; a later failure, such as an unwritable path, leaves new figures
// in params.
ZVInputProfileRef build(ZVColorRef* referenceLab, ZVColorRef* scannedRgb, long referenceCount, long scannedCount,
    ZVProfileInputParamsRef params, ZVUniStringRef path, KLStatus* status)
{
    if (!referenceLab || !scannedRgb || !params || !path) {
        kaleon::setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    // The two lists are matched by index, so their lengths must agree, and at least six pairs are
    // required.
    if (referenceCount != scannedCount || referenceCount < 6) {
        kaleon::setStatus(status, KL_NUM_COORDS_MISMATCH);
        return nullptr;
    }
    const std::size_t n = std::size_t(referenceCount);
    std::vector<Vec3> lab(n), device(n);
    for (std::size_t i = 0; i < n; ++i) {
        KLStatus s = 0;
        if (ZVColorGetColorSpace(referenceLab[i], &s) != kZVColorSpaceLab || s != 0
            || ZVColorGetColorSpace(scannedRgb[i], &s) != kZVColorSpaceRGB || s != 0) {
            kaleon::setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
        double l[3], d[3];
        ZVColorGetCoordinates(referenceLab[i], l, &s);
        ZVColorGetCoordinates(scannedRgb[i], d, &s);
        lab[i] = { l[0], l[1], l[2] };
        // Scanner values come in as 0 to 255 and are used as 0 to 1 from here on; values outside
        // are cut to the ends.
        device[i] = { std::min(1.0, std::max(0.0, d[0] / 255)), std::min(1.0, std::max(0.0, d[1] / 255)),
            std::min(1.0, std::max(0.0, d[2] / 255)) };
    }
    // Clipping.
    int high = 0, low = 0;
    // In gamut here means no clipped channel: one channel that rounds to 255 or to 0 is enough to
    // mark the patch. A patch with both counts as high and as low.
    std::vector<bool> inGamut(n, true);
    for (std::size_t i = 0; i < n; ++i) {
        bool h = false, l = false;
        for (double v : device[i]) {
            h = h || v * 255 >= 254.5;
            l = l || v * 255 <= 0.5;
        }
        high += h;
        low += l;
        inGamut[i] = !h && !l;
    }
    double* figures = params->figures;
    // Percent of patches, not of channels: 3 of 150 give 2.0.
    figures[0] = 100.0 * high / n;
    figures[1] = 100.0 * low / n;

    // Neutrals by L*, the shapers through them.
    std::vector<std::size_t> neutrals;
    // A patch counts as neutral when its measured chroma is below 6; what the scanner saw does not
    // matter.
    for (std::size_t i = 0; i < n; ++i)
        if (std::hypot(lab[i][1], lab[i][2]) < 6)
            neutrals.push_back(i);
    std::sort(neutrals.begin(), neutrals.end(), [&](std::size_t a, std::size_t b) { return lab[a][0] < lab[b][0]; });
    int bumps = 0;
    for (std::size_t k = 1; k < neutrals.size(); ++k) {
        const Vec3& a = device[neutrals[k - 1]];
        const Vec3& b = device[neutrals[k]];
        // The patches run from dark to light, so the channel sum should rise. A fall from 1.50 to
        // 1.48 is a bump; one to 1.495 is within the tolerance of 0.01.
        if (b[0] + b[1] + b[2] < a[0] + a[1] + a[2] - 0.01)
            ++bumps;
    }
    figures[2] = bumps;
    Model model;
    double gammaSum = 0;
    for (int c = 0; c < 3; ++c) {
        Shaper& shaper = model.shapers[size_t(c)];
        std::vector<std::pair<double, double>> points;
        for (std::size_t i : neutrals)
            if (inGamut[i])
                points.emplace_back(device[i][size_t(c)], luminanceFromL(lab[i][0]));
        std::sort(points.begin(), points.end());
        // The gamma is the slope of log luminance over log device value, fitted through the
        // origin: 0.5 giving 0.25 means 2. It is only reported; the curve below does not use it.
        // Values near either end are left out.
        double num = 0, den = 0;
        for (const auto& p : points)
            if (p.first > 0.05 && p.first < 0.95 && p.second > 0) {
                num += std::log(p.second) * std::log(p.first);
                den += std::log(p.first) * std::log(p.first);
            }
        // With no usable neutral the report falls back to 2.2.
        const double gamma = den > 0 ? num / den : 2.2;
        gammaSum += gamma;
        if (points.size() >= 3) {
            shaper.x.clear();
            shaper.y.clear();
            // The curve is pinned at black and has no point at 1, so the top is left to the
            // extension in Shaper.
            shaper.x.push_back(0);
            shaper.y.push_back(0);
            for (const auto& p : points)
                if (p.first > shaper.x.back() + 1e-4) {
                    // Points closer than 1e-4 to the last one kept are dropped. That keeps x
                    // rising, and the first of several equal device values wins.
                    shaper.x.push_back(p.first);
                    // Forces the curve upward: after 0.20 a measured 0.19 is stored as 0.200001,
                    // so a noisy neutral cannot make the curve turn back.
                    shaper.y.push_back(std::max(shaper.y.back() + 1e-6, p.second));
                }
            // The pinned black counts as one, so this is the case where the neutrals nearly
            // coincide and leave a single point; a straight line replaces them.
            if (shaper.x.size() < 3) {
                shaper.x = { 0, 1 };
                shaper.y = { 0, 1 };
            }
        } else {
            shaper.x.clear();
            shaper.y.clear();
            // Fewer than three usable neutrals: a fixed 2.2 power curve in 32 steps stands in for
            // the measured one.
            for (int i = 0; i <= 32; ++i) {
                shaper.x.push_back(i / 32.0);
                shaper.y.push_back(std::pow(i / 32.0, 2.2));
            }
        }
    }
    figures[5] = gammaSum / 3;

    // The matrix by least squares over the unclipped patches (all of them when too few are left).
    Eigen::MatrixXd lin(long(n), 3), xyz(long(n), 3);
    long rows = 0;
    // Clipped patches would bend the fit, as their true device values are unknown. They come back
    // in when fewer than six others remain.
    const bool enough = std::count(inGamut.begin(), inGamut.end(), true) >= 6;
    for (std::size_t i = 0; i < n; ++i) {
        if (enough && !inGamut[i])
            continue;
        const double fy = (lab[i][0] + 16) / 116;
        auto f = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
        lin.row(rows) << model.shapers[0](device[i][0]), model.shapers[1](device[i][1]), model.shapers[2](device[i][2]);
        // Turns the measured Lab back into XYZ, the reverse of labFromXyz(), because the matrix is
        // fitted in linear light.
        xyz.row(rows) << kD50[0] * f(fy + lab[i][1] / 500), kD50[1] * f(fy), kD50[2] * f(fy - lab[i][2] / 200);
        ++rows;
    }
    // Just the first rows of both matrices were filled, so the rest must stay out of the solve.
    const Eigen::MatrixXd solution = lin.topRows(rows).colPivHouseholderQr().solve(xyz.topRows(rows));
    // The solution has a row per channel, while Model multiplies the matrix by a column of
    // channels, hence the transpose.
    model.matrix = solution.transpose();
    // The fit's accuracy is judged on the unclipped patches: clipping has figures of its own.
    double sum = 0, worst = 0;
    long judged = 0;
    std::vector<double> residual[3];
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 fitted = model.base(device[i]);
        const double e = deltaE76(fitted, lab[i]);
        if (!enough || inGamut[i]) {
            sum += e;
            worst = std::max(worst, e);
            ++judged;
        }
        // Residuals are kept for clipped patches too: smoothTable() pairs them with device by
        // index, so both need the same length.
        for (int c = 0; c < 3; ++c)
            residual[c].push_back(lab[i][size_t(c)] - fitted[size_t(c)]);
    }
    figures[3] = sum / std::max(1L, judged);
    figures[4] = worst;

    // The last argument weighs smoothness against hitting each patch: a larger value gives a
    // flatter table and leaves more of the error in place.
    for (int c = 0; c < 3; ++c)
        model.table[c] = smoothTable(device, residual[c], 0.02);
    // Set after all three tables are filled; from here on lab() includes the correction.
    model.withTable = true;

    auto profile = std::make_unique<_ZVInputProfile>();
    double all76 = 0, allCmc = 0, in76 = 0, inCmc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 fitted = model.lab(device[i]);
        // The measured colour is the reference for CMC, whose result depends on the order.
        const double e = deltaE76(fitted, lab[i]), cmc = deltaECMC(lab[i], fitted);
        all76 += e;
        allCmc += cmc;
        if (inGamut[i]) {
            in76 += e;
            inCmc += cmc;
            ++profile->inGamut;
        }
    }
    profile->outOfGamut = int(n) - profile->inGamut;
    profile->deltaEAll = all76 / n;
    profile->cmcAll = allCmc / n;
    // With no unclipped patch the averages are 0, which then does not mean a perfect fit; the
    // inGamut count tells the two apart.
    profile->deltaEInGamut = profile->inGamut ? in76 / profile->inGamut : 0;
    profile->cmcInGamut = profile->inGamut ? inCmc / profile->inGamut : 0;

    // The fit is finished before the file is touched. If saving fails, the result object is freed
    // and the caller gets null.
    const KLStatus written = writeProfile(model, params->version, params->description, ZVUniStringToUtf8(path));
    if (written != KL_SUCCESS) {
        kaleon::setStatus(status, written);
        return nullptr;
    }
    // More than 2 percent highlight clipping is reported although the profile was saved: exactly
    // 2.0 is still a success, and 2.1 gives the overexposed status with a valid object.
    kaleon::setStatus(status, figures[0] > 2.0 ? kOverexposed : KL_SUCCESS);
    return profile.release();
}

// The index is not checked; callers pass constants from 0 to 5. A null handle returns -1, as does
// a figure not computed yet, but the latter comes with KL_SUCCESS.
double figure(ZVProfileInputParamsRef params, int index, KLStatus* status)
{
    if (!params) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return -1;
    }
    kaleon::setStatus(status, KL_SUCCESS);
    return params->figures[index];
}

// The getters pass the field they want as a member pointer, so the checks live in one place. On
// failure the caller's value stays unchanged.
bool profileFigure(ZVInputProfileRef profile, double _ZVInputProfile::*member, double* value, KLStatus* status)
{
    if (!profile || !value) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    *value = profile->*member;
    kaleon::setStatus(status, KL_SUCCESS);
    return true;
}

} // namespace

KL_API ZVProfileInputParamsRef ZVProfileInputParamsCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVProfileInputParamsRef>(status, nullptr, [&]() -> ZVProfileInputParamsRef {
        kaleon::setStatus(status, KL_SUCCESS);
        return new _ZVProfileInputParams;
    });
}

KL_API void ZVProfileInputParamsSetProfileVersion(ZVProfileInputParamsRef params, int version, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // A refused version leaves the earlier setting in place; the default is 4.
    if (version != 2 && version != 4) {
        kaleon::setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    params->version = version;
    kaleon::setStatus(status, KL_SUCCESS);
}

KL_API void ZVProfileInputParamsSetDescription(
    ZVProfileInputParamsRef params, ZVUniStringRef description, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // A null description clears the text, and writeProfile() then uses its generic one.
    const char* utf8 = description ? ZVUniStringToUtf8(description) : nullptr;
    const std::string text = utf8 ? utf8 : "";
    // A name, not a document: the tag stays small whatever the caller hands in.
    if (text.size() > kMaxDescriptionBytes) {
        // The limit counts UTF-8 bytes, so text outside ASCII reaches it with fewer characters.
        // The earlier description is kept.
        kaleon::setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    params->description = text;
    kaleon::setStatus(status, KL_SUCCESS);
}

KL_API double ZVProfileInputParamsGetHighlightClipPercent(ZVProfileInputParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return figure(params, 0, status);
}

KL_API double ZVProfileInputParamsGetShadowClipPercent(ZVProfileInputParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return figure(params, 1, status);
}

KL_API double ZVProfileInputParamsGetNeutralRampBumps(ZVProfileInputParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return figure(params, 2, status);
}

// The mean error of curves and matrix alone, before the grid correction; the averages of the
// returned profile include it.
KL_API double ZVProfileInputParamsGetInitialDeltaE(ZVProfileInputParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return figure(params, 3, status);
}

KL_API double ZVProfileInputParamsGetMaximumInitialDeltaE(ZVProfileInputParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return figure(params, 4, status);
}

KL_API double ZVProfileInputParamsGetAverageGamma(ZVProfileInputParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return figure(params, 5, status);
}

// Deletes at once without looking at a reference count, so the handle must not be used afterwards.
// Null is allowed.
KL_API void ZVProfileInputParamsRelease(ZVProfileInputParamsRef params)
{
    delete params;
}

KL_API ZVInputProfileRef ZVProfileScannerCreate(int targetType, ZVColorRef* referenceLab, ZVColorRef* scannedRgb,
    long referenceCount, long scannedCount, ZVProfileInputParamsRef params, ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    (void)targetType;
    return kaleon::guarded<ZVInputProfileRef>(status, nullptr,
        [&] { return build(referenceLab, scannedRgb, referenceCount, scannedCount, params, path, status); });
}

KL_API ZVInputProfileRef ZVProfileScannerGenericCreate(ZVColorRef* referenceLab, ZVColorRef* scannedRgb,
    long referenceCount, long scannedCount, const int32_t* referencePlaces, const int32_t* scannedPlaces,
    ZVProfileInputParamsRef params, ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!referencePlaces || !scannedPlaces) {
        kaleon::setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    return kaleon::guarded<ZVInputProfileRef>(status, nullptr,
        [&] { return build(referenceLab, scannedRgb, referenceCount, scannedCount, params, path, status); });
}

KL_API bool ZVInputProfileGetAverageDeltaEAll(ZVInputProfileRef profile, double* value, KLStatus* status)
{
    KL_ENTRY(status, false);
    return profileFigure(profile, &_ZVInputProfile::deltaEAll, value, status);
}

KL_API bool ZVInputProfileGetAverageDeltaECMC(ZVInputProfileRef profile, double* value, KLStatus* status)
{
    KL_ENTRY(status, false);
    return profileFigure(profile, &_ZVInputProfile::cmcAll, value, status);
}

KL_API bool ZVInputProfileGetAverageDeltaEInGamut(ZVInputProfileRef profile, double* value, KLStatus* status)
{
    KL_ENTRY(status, false);
    return profileFigure(profile, &_ZVInputProfile::deltaEInGamut, value, status);
}

KL_API bool ZVInputProfileGetAverageDeltaECMCInGamut(ZVInputProfileRef profile, double* value, KLStatus* status)
{
    KL_ENTRY(status, false);
    return profileFigure(profile, &_ZVInputProfile::cmcInGamut, value, status);
}

// Gives patch counts that add up to the number of patches, not percentages: 150 patches with 10
// clipped give 140 and 10.
KL_API bool ZVInputProfileGetPercentInAndOutGamut(
    ZVInputProfileRef profile, int32_t* inGamut, int32_t* outOfGamut, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!profile || !inGamut || !outOfGamut) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    *inGamut = profile->inGamut;
    *outOfGamut = profile->outOfGamut;
    kaleon::setStatus(status, KL_SUCCESS);
    return true;
}

// Frees the figures in memory; the saved profile file stays.
KL_API void ZVInputProfileRelease(ZVInputProfileRef profile)
{
    delete profile;
}
