// Gamut boundaries: the round-trip error of a profile sampled on a Lab grid.
#include <algorithm>
#include <cmath>
#include <memory>

#include "GamutInternal.h"
#include "Kaleon/KLGamut.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

namespace {

// Decides whether a colour is in a profile's gamut by sending Lab colours to the device and back
// and measuring how far they move. computeGamutGrid stores that error on a regular Lab grid, and
// contains() interpolates it against a threshold, both for colour queries and for filling a
// profile's gamut tag. Extracting a boundary builds the grid at once and keeps the profile open.
// The vertex and face calls need that profile, since they build a surface mesh on first use and
// then read the cached one.
constexpr double kAbMin = -128.0;
constexpr double kAbMax = 128.0;
constexpr double kMatrixShaperThreshold = 1.0;
// Stands in when the threshold is 0 and the profile is not a matrix/shaper one, which gets the
// tighter 1.0.
constexpr double kTableThreshold = 5.0;
// The printer profiles' gamut tag: the boundary's coarsest grid.
constexpr int kGamutTagNodes = 17;

// A LittleCMS transform is a bare void pointer, which unique_ptr cannot delete without being told
// how.
struct TransformCloser {
    void operator()(void* t) const
    {
        if (t)
            cmsDeleteTransform(t);
    }
};
using Transform = std::unique_ptr<void, TransformCloser>;

} // namespace

struct _ZVGamutBoundary3D : kaleon::Counted {
    kaleon::GamutGrid grid;
    // Kept for the mesh, which is made on the first mesh call only.
    cmsHPROFILE profile = nullptr;
    // Empty until ensureMesh fills it. Its built flag, not its size, tells whether that has
    // happened.
    kaleon::GamutMesh mesh;
    ~_ZVGamutBoundary3D()
    {
        if (profile)
            cmsCloseProfile(profile);
    }
};

namespace kaleon {

bool GamutGrid::contains(const cmsCIELab& lab) const
{
    // Written as a negated conjunction so that a NaN coordinate fails as well and counts as
    // outside. Both ends of each range are included.
    if (!(lab.L >= 0.0 && lab.L <= 100.0 && lab.a >= kAbMin && lab.a <= kAbMax && lab.b >= kAbMin && lab.b <= kAbMax))
        return false;
    auto at = [&](int l, int a, int b) {
        // L varies slowest and b fastest, the layout computeGamutGrid writes. With 17 nodes, node
        // (1, 2, 3) is at (1 * 17 + 2) * 17 + 3 = 326.
        return error[(size_t(l) * size_t(nodes) + size_t(a)) * size_t(nodes) + size_t(b)];
    };
    const double last = double(nodes - 1);
    // Positions in units of grid cells: with 17 nodes, L = 50 gives 8.0 and a = 0 gives 8.0.
    const double pl = lab.L / 100.0 * last;
    const double pa = (lab.a - kAbMin) / (kAbMax - kAbMin) * last;
    const double pb = (lab.b - kAbMin) / (kAbMax - kAbMin) * last;
    // The lower corner stops one short of the last node. At L = 100 with 17 nodes, pl is 16, l0 is
    // 15 and tl is 1, so the upper corner is node 16 and not one past the end. This needs at least
    // two nodes a side.
    const int l0 = std::min(int(pl), nodes - 2);
    const int a0 = std::min(int(pa), nodes - 2);
    const int b0 = std::min(int(pb), nodes - 2);
    const double tl = pl - l0, ta = pa - a0, tb = pb - b0;
    double sum = 0;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the cell corner: 5 is upper L, lower a, upper b. The eight
        // weights add up to 1.
        const int dl = i >> 2, da = (i >> 1) & 1, db = i & 1;
        const double w = (dl ? tl : 1 - tl) * (da ? ta : 1 - ta) * (db ? tb : 1 - tb);
        sum += w * at(l0 + dl, a0 + da, b0 + db);
    }
    // Strictly below: an error equal to the threshold is outside.
    return sum < threshold;
}

KLStatus computeGamutGrid(cmsHPROFILE profile, int nodes, double threshold, GamutGrid& grid)
{
    const auto cls = static_cast<cmsUInt32Number>(cmsGetDeviceClass(profile));
    const ZVColorSpace space = engineSpace(cmsGetColorSpace(profile));
    double scale = 1.0;
    const cmsUInt32Number deviceFormat = formatFor(space, scale);
    // Device links and abstract profiles do not describe a device against Lab, and a Lab or XYZ
    // data space has no device limits to find. A zero format means the space is not handled.
    if (cls == cmsSigLinkClass || cls == cmsSigAbstractClass || !deviceFormat || space == kZVColorSpaceLab
        || space == kZVColorSpaceXYZ)
        return KL_COLORSPACE_NOTSUPPORTED;
    _ZVProfile lab;
    lab.handle = cmsCreateLab4Profile(nullptr);
    if (!lab.handle)
        return KL_MEM_ALLOC_ERROR;
    // Both directions use the relative colorimetric intent, so the media white matches L = 100
    // each way and the paper's tint does not show up as error.
    Transform toDevice(cmsCreateTransform(
        lab.handle, TYPE_Lab_DBL, profile, deviceFormat, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    Transform toLab(cmsCreateTransform(
        profile, deviceFormat, lab.handle, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    if (!toDevice || !toLab)
        return KL_ERROR_CREATING_TRANSFORM;

    // The grid is first touched here, after both transforms exist, so the earlier failures leave
    // it as it was.
    grid.nodes = nodes;
    grid.threshold = threshold > 0 ? threshold : cmsIsMatrixShaper(profile) ? kMatrixShaperThreshold : kTableThreshold;
    const int n = nodes;
    const long channels = coordinateCount(space);
    // LittleCMS's double formats are 0..1 for RGB and 0..100 for the inks.
    const double deviceMax = space == kZVColorSpaceRGB ? 1.0 : 100.0;
    grid.error.assign(size_t(n) * size_t(n) * size_t(n), 0.0f);

    // One plane of constant L at a time keeps the buffers small.
    std::vector<cmsCIELab> in(size_t(n) * size_t(n)), out(in.size());
    std::vector<double> device(in.size() * size_t(channels));
    for (int l = 0; l < n; ++l) {
        // With 17 nodes, plane l = 8 is L = 50, and a or b runs from -128 at node 0 to 128 at node
        // 16 in steps of 16.
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                in[size_t(a) * size_t(n) + size_t(b)] = { 100.0 * l / (n - 1), kAbMin + (kAbMax - kAbMin) * a / (n - 1),
                    kAbMin + (kAbMax - kAbMin) * b / (n - 1) };
        cmsDoTransform(toDevice.get(), in.data(), device.data(), cmsUInt32Number(in.size()));
        // The device cannot go past its limits, so neither may the values. Left unclamped, an
        // impossible colour could come back almost unchanged and pass as in gamut. Values that are
        // not finite become 0.
        for (double& v : device)
            v = std::clamp(std::isfinite(v) ? v : 0.0, 0.0, deviceMax);
        cmsDoTransform(toLab.get(), device.data(), out.data(), cmsUInt32Number(in.size()));
        for (size_t i = 0; i < in.size(); ++i)
            grid.error[size_t(l) * in.size() + i] = float(cmsDeltaE(&in[i], &out[i]));
    }
    return KL_SUCCESS;
}

namespace {

int gamutSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    // The gamut tag's convention: 0 is in gamut, anything else is out. Returning nonzero tells
    // LittleCMS to go on to the next node.
    out[0] = static_cast<const GamutGrid*>(cargo)->contains(lab) ? 0 : 0xFFFF;
    return 1;
}

} // namespace

KLStatus writeGamutTag(cmsHPROFILE profile)
{
    GamutGrid grid;
    // A threshold of 0 asks for the default that suits the kind of profile.
    const KLStatus status = computeGamutGrid(profile, kGamutTagNodes, 0.0, grid);
    if (status != KL_SUCCESS)
        return status;
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 1);
    // The encoded a and b stop at 127 while the grid runs to 128, so table nodes can fall between
    // grid nodes and contains() interpolates for them.
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, kGamutTagNodes, 3, 1, nullptr);
    // The lutBtoA type wants curves around the table; identity ones do.
    bool ok = pipeline && table && cmsStageSampleCLut16bit(table, gamutSampler, &grid, 0)
        && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr))
        && cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    // Once inserted, the table belongs to the pipeline and must not be freed separately. If any
    // step before that failed, the pointer is kept and freed below.
    if (ok)
        table = nullptr;
    ok = ok && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 1, nullptr))
        && cmsWriteTag(profile, cmsSigGamutTag, pipeline);
    if (table)
        cmsStageFree(table);
    // cmsWriteTag stores its own copy, so the pipeline is freed after success as well.
    if (pipeline)
        cmsPipelineFree(pipeline);
    return ok ? KL_SUCCESS : KL_ICC_ERROR;
}

} // namespace kaleon

extern "C" {

KL_API ZVGamutBoundary3DRef ZVExtractGamutBoundary3DFromProfile(
    ZVUniStringRef path, int quality, double threshold, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // The negated comparison also turns away NaN. Zero is valid and selects the default threshold.
    if (quality < 1 || quality > 3 || !(threshold >= 0)) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVGamutBoundary3DRef>(status, nullptr, [&]() -> ZVGamutBoundary3DRef {
        _ZVProfile profile;
        profile.handle = kaleon::openProfileFile(path->utf8.c_str());
        if (!profile.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        auto boundary = std::make_unique<_ZVGamutBoundary3D>();
        // Quality 1, 2 and 3 give 17, 33 and 49 nodes a side. Cost grows with the cube: 49 nodes
        // make 117649 samples.
        const KLStatus computed = kaleon::computeGamutGrid(profile.handle, 16 * quality + 1, threshold, boundary->grid);
        if (computed != KL_SUCCESS) {
            setStatus(status, computed);
            return nullptr;
        }
        // The open handle moves to the boundary, whose destructor closes it. Clearing the local
        // one leaves a single owner.
        boundary->profile = profile.handle;
        profile.handle = nullptr;
        setStatus(status, KL_SUCCESS);
        return boundary.release();
    });
}

KL_API void ZVGamutBoundary3DRelease(ZVGamutBoundary3DRef boundary)
{
    delete boundary;
}

KL_API bool ZVColorInGamut(ZVGamutBoundary3DRef boundary, ZVColorRef color, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!boundary || !color) {
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    // Lab coordinates go to the grid unconverted, so only this branch reports a wrong number of
    // them.
    if (color->space == kZVColorSpaceLab) {
        if (color->coords.size() != 3) {
            setStatus(status, KL_NUM_COORDS_MISMATCH);
            return false;
        }
        setStatus(status, KL_SUCCESS);
        return boundary->grid.contains({ color->coords[0], color->coords[1], color->coords[2] });
    }
    // Only these three spaces are converted to Lab. Device colours such as RGB are refused.
    if (color->space != kZVColorSpaceLCh && color->space != kZVColorSpaceXYZ && color->space != kZVColorSpaceYxy) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return false;
    }
    ZVColorRef lab = ZVConvertColor(color, kZVColorSpaceLab, status);
    if (!lab)
        return false;
    const bool inside
        = lab->coords.size() == 3 && boundary->grid.contains({ lab->coords[0], lab->coords[1], lab->coords[2] });
    // The converted colour is a temporary of this call and is released only after its coordinates
    // have been read.
    ZVColorRelease(lab);
    setStatus(status, KL_SUCCESS);
    return inside;
}
}

namespace {

// Nodes a side of every device-cube face of the mesh.
constexpr int kMeshNodes = 33;
// Largest round-trip difference a mesh vertex keeps, delta E*ab.
constexpr double kMeshTolerance = 1.0;

// Sets the status only on failure, so callers report success themselves.
bool ensureMesh(ZVGamutBoundary3DRef boundary, KLStatus* status)
{
    if (!boundary) {
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    // computeGamutMesh sets the flag as its last step, so a failed build leaves it false and the
    // next mesh call tries again.
    if (!boundary->mesh.built) {
        const KLStatus made = kaleon::computeGamutMesh(boundary->profile, kMeshNodes, kMeshTolerance, boundary->mesh);
        if (made != KL_SUCCESS) {
            setStatus(status, made);
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

// Whichever mesh call comes first pays for the whole build. With 33 nodes a side the cube's
// surface has 33³ - 31³ = 6146 points, and that is the count returned. Failure gives -1.
KL_API long ZVGetNumberOfGamutBoundaryVertices(ZVGamutBoundary3DRef boundary, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return kaleon::guarded<long>(status, -1, [&]() -> long {
        if (!ensureMesh(boundary, status))
            return -1;
        setStatus(status, KL_SUCCESS);
        return long(boundary->mesh.vertices.size());
    });
}

KL_API bool ZVGetGamutBoundaryVertex(ZVGamutBoundary3DRef boundary, long index, ZVColorRef* lab, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!lab) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    *lab = nullptr;
    return kaleon::guarded<bool>(status, false, [&]() -> bool {
        if (!ensureMesh(boundary, status))
            return false;
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one.
        if (index < 0 || size_t(index) >= boundary->mesh.vertices.size()) {
            setStatus(status, KL_OUT_OF_RANGE);
            return false;
        }
        const cmsCIELab& v = boundary->mesh.vertices[size_t(index)];
        const double coords[3] = { v.L, v.a, v.b };
        *lab = kaleon::makeColor(kZVColorSpaceLab, coords, 3);
        setStatus(status, KL_SUCCESS);
        return true;
    });
}

KL_API long ZVGetNumberOfGamutBoundaryFaces(ZVGamutBoundary3DRef boundary, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return kaleon::guarded<long>(status, -1, [&]() -> long {
        if (!ensureMesh(boundary, status))
            return -1;
        setStatus(status, KL_SUCCESS);
        return long(boundary->mesh.faces.size());
    });
}

// The three ids are zero-based indices for ZVGetGamutBoundaryVertex on the same boundary. They are
// written only on success.
KL_API bool ZVGetGamutBoundaryFaceIDs(ZVGamutBoundary3DRef boundary, long index, int ids[3], KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!ids) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    return kaleon::guarded<bool>(status, false, [&]() -> bool {
        if (!ensureMesh(boundary, status))
            return false;
        if (index < 0 || size_t(index) >= boundary->mesh.faces.size()) {
            setStatus(status, KL_OUT_OF_RANGE);
            return false;
        }
        const auto& face = boundary->mesh.faces[size_t(index)];
        // The order carries the winding, clockwise seen from outside, so a caller that reorders
        // the ids can flip the face's normal.
        ids[0] = face[0];
        ids[1] = face[1];
        ids[2] = face[2];
        setStatus(status, KL_SUCCESS);
        return true;
    });
}
}
