// Representative colours of an image: k-means in Lab on a subsample of its pixels.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>

#include "ImageInternal.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

namespace {

// Shared by the whole process. ZVExtractColorsFromImage copies it once per call, so a change made
// during an extraction affects later calls, not the running one.
std::atomic<long> s_colorCount { 10 };
// Enough pixels for stable clusters, few enough for a 24-megapixel image in well under a second.
constexpr std::size_t kSamplePixels = 1u << 16;
// An upper limit: cluster stops sooner once a pass moves no point to another centre.
constexpr int kIterations = 20;

// L, a and b as three adjacent doubles, the layout TYPE_Lab_DBL writes, so the transform can fill
// v directly.
struct Lab3 {
    double v[3];
};

// Left squared: the order of distances stays the same without the root, and k-means++ weights
// points by exactly this value.
double distance2(const Lab3& a, const Lab3& b)
{
    const double d0 = a.v[0] - b.v[0], d1 = a.v[1] - b.v[1], d2 = a.v[2] - b.v[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// k-means++ seeding with a fixed seed, so one image always gives the same colours.
std::vector<Lab3> cluster(const std::vector<Lab3>& points, std::size_t k)
{
    std::mt19937 random(20161);
    std::vector<Lab3> centres;
    centres.reserve(k);
    centres.push_back(points[random() % points.size()]);
    std::vector<double> nearest(points.size(), std::numeric_limits<double>::max());
    while (centres.size() < k) {
        double total = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Earlier centres are already folded into nearest, so comparing with the newest one is
            // enough.
            nearest[i] = std::min(nearest[i], distance2(points[i], centres.back()));
            total += nearest[i];
        }
        if (total <= 0) {
            // Fewer distinct colours than asked for: the extra centres repeat one.
            centres.push_back(centres.back());
            continue;
        }
        // Draws a point with a chance proportional to its squared distance. With nearest 0, 1, 3
        // the total is 4, and a pick of 2.5 drops to 2.5, 1.5, then -1.5, so the third point is
        // chosen.
        double pick = std::uniform_real_distribution<double>(0, total)(random);
        // Stands if rounding leaves pick just above zero after the last subtraction.
        std::size_t chosen = points.size() - 1;
        for (std::size_t i = 0; i < points.size(); ++i) {
            pick -= nearest[i];
            if (pick <= 0) {
                chosen = i;
                break;
            }
        }
        centres.push_back(points[chosen]);
    }
    std::vector<std::size_t> owner(points.size(), 0);
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        bool changed = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            std::size_t best = 0;
            double bestD = std::numeric_limits<double>::max();
            for (std::size_t c = 0; c < k; ++c) {
                const double d = distance2(points[i], centres[c]);
                // The strict comparison gives ties to the lowest index, so a repeated centre
                // receives no points.
                if (d < bestD) {
                    bestD = d;
                    best = c;
                }
            }
            changed = changed || owner[i] != best;
            owner[i] = best;
        }
        std::vector<Lab3> sums(k, Lab3 { { 0, 0, 0 } });
        std::vector<std::size_t> counts(k, 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            for (int d = 0; d < 3; ++d)
                sums[owner[i]].v[d] += points[i].v[d];
            ++counts[owner[i]];
        }
        // A centre without points stays where it was, which also avoids dividing by zero.
        for (std::size_t c = 0; c < k; ++c)
            if (counts[c])
                for (int d = 0; d < 3; ++d)
                    centres[c].v[d] = sums[c].v[d] / double(counts[c]);
        // owner starts as all zeros, so an unchanged first pass proves nothing. In later passes it
        // means the same groups, and so the same means, as before.
        if (!changed && iteration > 0)
            break;
    }
    return centres;
}

} // namespace

// Takes the value unchecked; a count below 1 is reported as KL_BAD_PARAMETER by the next
// extraction.
KL_API void ZVSetMaximumColorCountForImageExtraction(long count)
{
    s_colorCount = count;
}

// The caller's lab array needs three doubles per colour, 30 for the initial count of 10. Colours
// come in seeding order, not by cluster size, and nothing is written to lab until clustering has
// finished.
KL_API void ZVExtractColorsFromImage(ZVUniStringRef path, double* lab, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    const long count = s_colorCount;
    if (!lab || count < 1) {
        setStatus(status, !lab ? KL_INVALID_PTR : KL_BAD_PARAMETER);
        return;
    }
    kaleon::installErrorHandler();
    kaleon::guarded<int>(status, 0, [&]() {
        _ZVKaleonImage image;
        KLStatus st = kaleon::readImage(ZVUniStringToUtf8(path), image);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return 0;
        }
        _ZVProfile in, labProfile;
        // Three-sample pixels without an embedded profile are taken as sRGB; all other images get
        // their profile from openImageProfile.
        if (image.icc.empty() && image.samples == 3) {
            in.handle = cmsCreate_sRGBProfile();
        } else {
            in.handle = kaleon::openImageProfile(image, st);
            if (!in.handle) {
                setStatus(status, st);
                return 0;
            }
        }
        labProfile.handle = cmsCreateLab4Profile(nullptr);
        cmsHTRANSFORM t = in.handle && labProfile.handle ? cmsCreateTransform(in.handle, kaleon::imageFormat(image),
                              labProfile.handle, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE)
                                                         : nullptr;
        if (!t) {
            setStatus(status, KL_ERROR_CREATING_TRANSFORM);
            return 0;
        }
        const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
        // 24,000,000 pixels give a stride of 366 and 65,574 points. The division rounds down, so
        // an image of 100,000 pixels has stride 1 and is used whole.
        const std::size_t stride = std::max<std::size_t>(1, pixels / kSamplePixels);
        std::vector<Lab3> points;
        points.reserve(pixels / stride + 1);
        for (std::size_t p = 0; p < pixels; p += stride) {
            Lab3 v;
            cmsDoTransform(t, image.pixels.data() + p * std::size_t(image.samples), v.v, 1);
            points.push_back(v);
        }
        cmsDeleteTransform(t);
        const std::vector<Lab3> centres = cluster(points, std::size_t(count));
        for (std::size_t c = 0; c < centres.size(); ++c)
            for (int d = 0; d < 3; ++d)
                lab[3 * c + std::size_t(d)] = centres[c].v[d];
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}
