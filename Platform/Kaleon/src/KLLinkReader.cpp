// The device-link reader: the profile is read whole through LittleCMS, checked, and its curves and
// table rendered once at open, so every value handed out has been checked.
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "Internal.h"
#include "Kaleon/KLLinkReader.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

namespace {

// Links are a few megabytes at most; anything far larger is not one we can turn into a colour mode.
constexpr std::size_t kLargestLinkBytes = 64 * 1024 * 1024;
// Table entries (nodes times outputs) past this are refused: 33^4 CMYK nodes of four inks are 4.7 million.
constexpr size_t kLargestTableEntries = size_t(1) << 23;
constexpr int kCurveSamples = 256;

// Owns one LittleCMS pipeline and frees it on every return path of readLink. Copying is deleted
// because two owners would free the same pipeline twice.
struct Pipeline {
    cmsPipeline* p = nullptr;
    Pipeline() = default;
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;
    ~Pipeline()
    {
        if (p)
            cmsPipelineFree(p);
    }
};

struct Profile {
    cmsHPROFILE h = nullptr;
    Profile() = default;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    ~Profile()
    {
        if (h)
            cmsCloseProfile(h);
    }
};

// A pipeline of copies of the stages from `first` to the end, or of `first` alone.
bool copyStages(cmsStage* first, bool toEnd, int in, int out, Pipeline& into)
{
    into.p = cmsPipelineAlloc(nullptr, cmsUInt32Number(in), cmsUInt32Number(out));
    if (!into.p)
        return false;
    for (cmsStage* s = first; s; s = toEnd ? cmsStageNext(s) : nullptr) {
        // The stages belong to the profile's own pipeline, and a stage can be linked into only
        // one, so each is duplicated. A copy that could not be inserted has no owner yet and is
        // freed here, while the pipeline is left to the destructor of `into`.
        cmsStage* copy = cmsStageDup(s);
        if (!copy || !cmsPipelineInsertStage(into.p, cmsAT_END, copy)) {
            if (copy)
                cmsStageFree(copy);
            return false;
        }
    }
    return true;
}

} // namespace

// What an open link hands out. `curve` holds one value per input channel for each sample in turn,
// `rendered` one value per output channel for each grid node in turn. The getters return pointers
// into these vectors, so they last only as long as the link.
struct _ZVLink : kaleon::Counted {
    ZVColorSpace input = kZVColorSpaceUnset;
    ZVColorSpace output = kZVColorSpaceUnset;
    int grid = 0;
    std::vector<double> curve;
    std::vector<double> rendered;
};

namespace {

// Fills the link in two parts that are used one after the other: the input curves, then the table
// with everything that follows it. After a failure the link may be partly filled, and ZVLinkOpen
// deletes it.
KLStatus readLink(const std::string& path, _ZVLink& link)
{
    std::vector<char> bytes;
    KLStatus read = KL_SUCCESS;
    if (!kaleon::readProfileFile(path, bytes, read, kLargestLinkBytes))
        return read;
    if (bytes.empty())
        return KL_NOT_VALID_ICC;
    Profile profile;
    profile.h = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    if (!profile.h)
        return KL_NOT_VALID_ICC;
    // In a device link the header's connection space field names the output device space, which is
    // why cmsGetPCS gives the output below. For other classes that reading would be wrong.
    if (cmsGetDeviceClass(profile.h) != cmsSigLinkClass)
        return KL_COLORSPACE_NOTSUPPORTED;
    const int in = int(cmsChannelsOf(cmsGetColorSpace(profile.h)));
    const int out = int(cmsChannelsOf(cmsGetPCS(profile.h)));
    // The pipeline belongs to the profile and must not be freed here; it stays valid until
    // `profile` closes at the end of the function.
    const auto* lut = static_cast<const cmsPipeline*>(cmsReadTag(profile.h, cmsSigAToB0Tag));
    if (!lut)
        return KL_ICC_MISS_TAG;
    // The header and the table must agree on the channels, since both counts size the buffers and
    // index the results below.
    if (int(cmsPipelineInputChannels(lut)) != in || int(cmsPipelineOutputChannels(lut)) != out || in < 1 || in > 8
        || out < 1 || out > 15)
        return KL_NOT_VALID_ICC;
    // Accepted are an optional curve set and then the table directly after it. Stages behind the
    // table are allowed, as they are rendered into it; a matrix in front is refused.
    cmsStage* first = cmsPipelineGetPtrToFirstStage(lut);
    cmsStage* curves = first && cmsStageType(first) == cmsSigCurveSetElemType ? first : nullptr;
    cmsStage* table = curves ? cmsStageNext(curves) : first;
    if (!table || cmsStageType(table) != cmsSigCLutElemType || int(cmsStageInputChannels(table)) != in)
        return KL_ICC_MISS_TAG;
    const auto* data = static_cast<const _cmsStageCLutData*>(cmsStageData(table));
    if (!data || !data->Params)
        return KL_ICC_MISS_TAG;
    const int grid = int(data->Params->nSamples[0]);
    size_t nodes = 1;
    // The link reports a single grid size, so every axis must have the same one. Checking the
    // product at each step stops it before it can overflow: 33 points on 4 inputs give 1,185,921
    // nodes, while a fifth input passes the limit.
    for (int t = 0; t < in; ++t) {
        if (int(data->Params->nSamples[t]) != grid)
            return KL_NOT_VALID_ICC;
        nodes *= size_t(grid);
        if (nodes > kLargestTableEntries)
            return KL_OUT_OF_RANGE;
    }
    // One grid point would make the division by grid - 1 below a division by zero.
    if (grid < 2 || nodes * size_t(out) > kLargestTableEntries)
        return grid < 2 ? KL_NOT_VALID_ICC : KL_OUT_OF_RANGE;

    std::vector<float> x(static_cast<size_t>(in));
    // Shared by both evaluations: the curves write `in` values, the table `out` values.
    std::vector<float> y(static_cast<size_t>(std::max(in, out)));
    link.curve.assign(size_t(kCurveSamples) * size_t(in), 0.0);
    Pipeline shaping;
    if (curves && !copyStages(curves, false, in, in, shaping))
        return KL_MEM_ALLOC_ERROR;
    for (int i = 0; i < kCurveSamples; ++i) {
        // Sample 0 is exactly 0 and sample 255 exactly 1. Each curve sees only its own channel, so
        // setting all channels to the same value samples every curve in one evaluation. Without a
        // curve set the result is the identity.
        const float v = float(i) / float(kCurveSamples - 1);
        std::fill(x.begin(), x.end(), v);
        if (shaping.p)
            cmsPipelineEvalFloat(x.data(), y.data(), shaping.p);
        else
            std::copy(x.begin(), x.end(), y.begin());
        for (int c = 0; c < in; ++c) {
            if (!std::isfinite(y[size_t(c)]))
                return KL_BAD_VALUE;
            link.curve[size_t(i * in + c)] = double(y[size_t(c)]);
        }
    }
    // Starts at the table, not at the curves, so the nodes are positions after the input curves. A
    // user of the data applies the curve first and then looks up the table.
    Pipeline rest;
    if (!copyStages(table, true, in, out, rest))
        return KL_MEM_ALLOC_ERROR;
    link.rendered.assign(nodes * size_t(out), 0.0);
    for (size_t node = 0; node < nodes; ++node) {
        size_t left = node;
        // Splits the node number into grid positions, with the last input running fastest. With 33
        // points and 4 inputs, node 34 is 1/32 on the last two channels and 0 on the first two.
        for (int t = in - 1; t >= 0; --t) {
            x[size_t(t)] = float(left % size_t(grid)) / float(grid - 1);
            left /= size_t(grid);
        }
        cmsPipelineEvalFloat(x.data(), y.data(), rest.p);
        for (int c = 0; c < out; ++c) {
            const float v = y[size_t(c)];
            if (!std::isfinite(v))
                return KL_BAD_VALUE;
            // Table values are limited to 0..1, unlike the curve samples, which are kept as
            // evaluated.
            link.rendered[node * size_t(out) + size_t(c)] = v < 0.0f ? 0.0 : v > 1.0f ? 1.0 : double(v);
        }
    }
    link.grid = grid;
    link.input = kaleon::engineSpace(cmsGetColorSpace(profile.h));
    link.output = kaleon::engineSpace(cmsGetPCS(profile.h));
    return KL_SUCCESS;
}

} // namespace

extern "C" {

KL_API ZVLinkRef ZVLinkOpen(ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path || path->utf8.empty()) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVLinkRef>(status, nullptr, [&]() -> ZVLinkRef {
        auto* link = new _ZVLink;
        const KLStatus st = readLink(path->utf8, *link);
        if (st != KL_SUCCESS) {
            delete link;
            setStatus(status, st);
            return nullptr;
        }
        setStatus(status, KL_SUCCESS);
        return link;
    });
}

KL_API ZVColorSpace ZVGetLinkInputColorSpace(ZVLinkRef link, KLStatus* status)
{
    KL_ENTRY(status, kZVColorSpaceUnset);
    setStatus(status, link ? KL_SUCCESS : KL_INVALID_HANDLE);
    return link ? link->input : kZVColorSpaceUnset;
}

KL_API ZVColorSpace ZVGetLinkOutputColorSpace(ZVLinkRef link, KLStatus* status)
{
    KL_ENTRY(status, kZVColorSpaceUnset);
    setStatus(status, link ? KL_SUCCESS : KL_INVALID_HANDLE);
    return link ? link->output : kZVColorSpaceUnset;
}

// The count is of all values, 256 for each input channel, so a CMYK link gives 1024. The array
// still belongs to the link.
KL_API bool ZVGetLinkInputCurve(ZVLinkRef link, const double** values, int* count, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!link || !values || !count) {
        setStatus(status, link ? KL_INVALID_PTR : KL_INVALID_HANDLE);
        return false;
    }
    *values = link->curve.data();
    *count = int(link->curve.size());
    setStatus(status, KL_SUCCESS);
    return true;
}

// The count is nodes times outputs: 17 points from RGB to CMYK give 4913 * 4 = 19,652 values. The
// limit checked at open keeps it well within an int.
KL_API bool ZVGetLinkRenderedData(ZVLinkRef link, const double** values, int* count, int* gridPoints, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!link || !values || !count || !gridPoints) {
        setStatus(status, link ? KL_INVALID_PTR : KL_INVALID_HANDLE);
        return false;
    }
    *values = link->rendered.data();
    *count = int(link->rendered.size());
    *gridPoints = link->grid;
    setStatus(status, KL_SUCCESS);
    return true;
}

KL_API void ZVLinkClose(ZVLinkRef link, KLStatus* status)
{
    KL_ENTRY(status, );
    // Ends the life of the arrays given out by the getters. Deleting null does nothing, so closing
    // a null link succeeds.
    delete link;
    setStatus(status, KL_SUCCESS);
}
}
