// Spot-colour clusters: device values around each spot colour through the printer profile.
#include <algorithm>
#include <array>
#include <cmath>

#include "PatchSetInternal.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

namespace {

using Offset = std::array<double, 3>;

// Brings each direction to length 1 before applying the radius, so the input vectors may have any
// length except zero, which would divide by zero. For (1, 1, 1) and radius 2 each component
// becomes 2 / 1.732, about 1.155.
void addScaled(std::vector<Offset>& out, const std::vector<Offset>& unit, double radius)
{
    for (const Offset& u : unit) {
        const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        out.push_back({ u[0] / length * radius, u[1] / length * radius, u[2] / length * radius });
    }
}

// Lab offsets (L, a, b) of one cluster, the spot itself first. The shells are regular solids so
// the printed neighbours surround the spot evenly in every direction.
std::vector<Offset> clusterOffsets(int option)
{
    // Four alternate corners of a cube; together they sum to zero, so the shell has no bias to one
    // side.
    const std::vector<Offset> tetrahedron { { 1, 1, 1 }, { 1, -1, -1 }, { -1, 1, -1 }, { -1, -1, 1 } };
    const std::vector<Offset> octahedron { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 },
        { 0, 0, -1 } };
    std::vector<Offset> cuboctahedron;
    // Each point has a zero on one axis and plus or minus 1 on the other two, which gives 3 * 4 =
    // 12 points. Axis 0 with s = 1 and t = -1 gives (0, 1, -1).
    for (int axis = 0; axis < 3; ++axis)
        for (double s : { 1.0, -1.0 })
            for (double t : { 1.0, -1.0 }) {
                Offset o { 0, 0, 0 };
                o[size_t((axis + 1) % 3)] = s;
                o[size_t((axis + 2) % 3)] = t;
                cuboctahedron.push_back(o);
            }
    // The zero offset goes in directly because addScaled cannot normalise it. The totals match the
    // option names: 1 + 4 = 5, 1 + 4 + 12 = 17 and 1 + 6 + 12 + 6 = 25.
    std::vector<Offset> out { { 0, 0, 0 } };
    switch (option) {
    case kZVSpotCluster5:
        addScaled(out, tetrahedron, 2.0);
        break;
    case kZVSpotCluster17:
        addScaled(out, tetrahedron, 2.0);
        addScaled(out, cuboctahedron, 4.0);
        break;
    case kZVSpotCluster25:
        addScaled(out, octahedron, 2.0);
        addScaled(out, cuboctahedron, 3.0);
        addScaled(out, octahedron, 4.0);
        break;
    default:
        // An unknown option drops even the spot itself; the caller reads the empty list as a bad
        // parameter.
        out.clear();
    }
    return out;
}

// Ties the transform to the scope, so every return and any exception after its creation deletes
// it.
struct Transform {
    cmsHTRANSFORM handle = nullptr;
    ~Transform()
    {
        if (handle)
            cmsDeleteTransform(handle);
    }
};

} // namespace

extern "C" {

ZVColorRef* ZVSpotClusterCreateSpecifiedCount(ZVUniStringRef printerProfile, ZVUniStringRef labProfile,
    const ZVColorRef* spots, int spotCount, int* count, int option, KLStatus* status)
{
    // Cleared before the first check, so the early error returns leave the caller with a count of
    // 0.
    if (count)
        *count = 0;
    KL_ENTRY(status, nullptr);
    if (!count || !spots) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    if (!printerProfile || !labProfile) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    const std::vector<Offset> offsets = clusterOffsets(option);
    if (offsets.empty() || spotCount < 1) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    // All spots are checked before a profile is opened, so one bad spot rejects the whole call and
    // no partial result arises. The three-coordinate check also covers the fixed indexes 0 to 2
    // used below.
    for (int i = 0; i < spotCount; ++i) {
        if (!spots[i]) {
            setStatus(status, KL_INVALID_HANDLE);
            return nullptr;
        }
        if (spots[i]->space != kZVColorSpaceLab || spots[i]->coords.size() != 3) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        _ZVProfile lab, printer;
        lab.handle = kaleon::openProfileFile(labProfile->utf8.c_str());
        printer.handle = kaleon::openProfileFile(printerProfile->utf8.c_str());
        if (!lab.handle || !printer.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        if (cmsGetColorSpace(lab.handle) != cmsSigLabData) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
        const ZVColorSpace space = kaleon::engineSpace(cmsGetColorSpace(printer.handle));
        const int channels = kaleon::deviceChannels(space);
        double scale = 1.0;
        const cmsUInt32Number format = channels > 0 ? kaleon::formatFor(space, scale) : 0;
        // A format of 0 stands for both cases: a space without device channels and one that
        // formatFor does not support.
        if (!format) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return nullptr;
        }
        // Declared after the two profiles, so it is destroyed before them.
        Transform transform;
        transform.handle = cmsCreateTransform(
            lab.handle, TYPE_Lab_DBL, printer.handle, format, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        if (!transform.handle) {
            setStatus(status, KL_ERROR_CREATING_TRANSFORM);
            return nullptr;
        }
        // Upper end of the returned device values: RGB runs to 255, every other space to 100.
        const double top = space == kZVColorSpaceRGB ? 255.0 : 100.0;
        std::vector<std::vector<double>> values;
        values.reserve(size_t(spotCount) * offsets.size());
        for (int i = 0; i < spotCount; ++i) {
            const auto& spot = spots[i]->coords;
            for (const Offset& o : offsets) {
                // Only L has fixed limits, so a and b pass through unclamped. Near white or black
                // a neighbour moves closer to the spot: L 99 with an offset of +2 becomes 100, not
                // 101.
                const double in[3] = { std::clamp(spot[0] + o[0], 0.0, 100.0), spot[1] + o[1], spot[2] + o[2] };
                std::vector<double> device(static_cast<size_t>(channels));
                cmsDoTransform(transform.handle, in, device.data(), 1);
                // The finite test has to come first, because std::clamp would let a NaN through.
                for (double& v : device)
                    v = std::isfinite(v) ? std::clamp(v * scale, 0.0, top) : 0.0;
                // Clusters follow one another in the order of the spots. With 25 offsets, the
                // cluster of spot 2 starts at index 50 with the spot itself, followed by its 24
                // neighbours.
                values.push_back(std::move(device));
            }
        }
        ZVColorRef* array = kaleon::makeChartColors(space, values, count);
        setStatus(status, KL_SUCCESS);
        return array;
    });
}

} // extern "C"
