// The gamut surface mesh: the faces of the device cube sent to Lab through the profile.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "GamutInternal.h"
#include "ProfileInternal.h"

namespace kaleon {

namespace {

struct TransformCloser {
    void operator()(void* t) const
    {
        if (t)
            cmsDeleteTransform(t);
    }
};
using Transform = std::unique_ptr<void, TransformCloser>;

struct ProfileCloser {
    void operator()(void* p) const
    {
        if (p)
            cmsCloseProfile(p);
    }
};

// The cube point (u, v, w), each 0..1, as device values in LittleCMS's double scale. Inks: the
// first three are u, v, w, black follows the darkest of them so the cube's dark corner is the
// darkest colour, further inks stay 0. What lies past the ink limit is pulled in afterwards.
void devicePoint(double u, double v, double w, bool rgb, long channels, double* out)
{
    if (rgb) {
        out[0] = u;
        out[1] = v;
        out[2] = w;
        return;
    }
    std::fill(out, out + channels, 0.0);
    out[0] = 100.0 * u;
    out[1] = 100.0 * v;
    out[2] = 100.0 * w;
    if (channels >= 4)
        out[3] = 100.0 * std::min({ u, v, w });
}

} // namespace

KLStatus computeGamutMesh(cmsHPROFILE profile, int nodes, double tolerance, GamutMesh& mesh)
{
    if (!profile || nodes < 2)
        return KL_INVALID_HANDLE;
    const auto cls = static_cast<cmsUInt32Number>(cmsGetDeviceClass(profile));
    const ZVColorSpace space = engineSpace(cmsGetColorSpace(profile));
    double scale = 1.0;
    const cmsUInt32Number deviceFormat = formatFor(space, scale);
    if (cls == cmsSigLinkClass || cls == cmsSigAbstractClass || !deviceFormat || space == kZVColorSpaceLab
        || space == kZVColorSpaceXYZ)
        return KL_COLORSPACE_NOTSUPPORTED;
    const long channels = coordinateCount(space);
    const bool rgb = space == kZVColorSpaceRGB;
    if (channels < 3 || (!rgb && channels < 4))
        return KL_COLORSPACE_NOTSUPPORTED;
    std::unique_ptr<void, ProfileCloser> lab(cmsCreateLab4Profile(nullptr));
    if (!lab)
        return KL_MEM_ALLOC_ERROR;
    Transform toLab(cmsCreateTransform(
        profile, deviceFormat, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    Transform toDevice(cmsCreateTransform(
        lab.get(), TYPE_Lab_DBL, profile, deviceFormat, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    if (!toLab || !toDevice)
        return KL_ERROR_CREATING_TRANSFORM;

    // Grid points on the cube's surface, numbered once so neighbouring faces share their edges.
    const int n = nodes;
    const int last = n - 1;
    std::vector<int> index(size_t(n) * size_t(n) * size_t(n), -1);
    auto at = [&](int i, int j, int k) -> int& {
        return index[(size_t(i) * size_t(n) + size_t(j)) * size_t(n) + size_t(k)];
    };
    std::vector<double> device;
    int count = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                if (i != 0 && i != last && j != 0 && j != last && k != 0 && k != last)
                    continue;
                at(i, j, k) = count++;
                const size_t base = device.size();
                device.resize(base + size_t(channels));
                devicePoint(double(i) / last, double(j) / last, double(k) / last, rgb, channels, &device[base]);
            }
    std::vector<cmsCIELab> vertices(static_cast<size_t>(count));
    cmsDoTransform(toLab.get(), device.data(), vertices.data(), cmsUInt32Number(count));

    // Two triangles per cell, all wound the same way round the cube.
    std::vector<std::array<int, 3>> faces;
    faces.reserve(size_t(12) * size_t(last) * size_t(last));
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int fixed = side ? last : 0;
            for (int s = 0; s < last; ++s)
                for (int t = 0; t < last; ++t) {
                    // The other two axes in cyclic order, so s x t points along +axis.
                    auto corner = [&](int ds, int dt) {
                        int c[3];
                        c[axis] = fixed;
                        c[(axis + 1) % 3] = s + ds;
                        c[(axis + 2) % 3] = t + dt;
                        return at(c[0], c[1], c[2]);
                    };
                    const int p00 = corner(0, 0), p10 = corner(1, 0), p11 = corner(1, 1), p01 = corner(0, 1);
                    if (side) {
                        faces.push_back({ p00, p10, p11 });
                        faces.push_back({ p00, p11, p01 });
                    } else {
                        faces.push_back({ p00, p11, p10 });
                        faces.push_back({ p00, p01, p11 });
                    }
                }
        }
    }

    // The round trip of each vertex; those that do not come back are pulled toward the centre
    // (the colour of the device's middle) by bisection, all of them in one transform per step.
    std::vector<double> middle(static_cast<size_t>(channels));
    devicePoint(0.5, 0.5, 0.5, rgb, channels, middle.data());
    if (!rgb && channels >= 4)
        middle[3] = 0.0;
    cmsCIELab centre;
    cmsDoTransform(toLab.get(), middle.data(), &centre, 1);
    const double deviceMax = rgb ? 1.0 : 100.0;
    std::vector<double> trip(size_t(count) * size_t(channels));
    std::vector<cmsCIELab> back(static_cast<size_t>(count));
    auto roundTrip = [&](const std::vector<cmsCIELab>& in, std::vector<double>& errors) {
        trip.resize(in.size() * size_t(channels));
        back.resize(in.size());
        errors.resize(in.size());
        if (in.empty())
            return;
        cmsDoTransform(toDevice.get(), in.data(), trip.data(), cmsUInt32Number(in.size()));
        for (double& d : trip)
            d = std::clamp(std::isfinite(d) ? d : 0.0, 0.0, deviceMax);
        cmsDoTransform(toLab.get(), trip.data(), back.data(), cmsUInt32Number(in.size()));
        for (size_t i = 0; i < in.size(); ++i)
            errors[i] = cmsDeltaE(&in[i], &back[i]);
    };
    std::vector<double> errors;
    roundTrip(vertices, errors);
    std::vector<int> failing;
    for (int i = 0; i < count; ++i)
        if (!(errors[size_t(i)] <= tolerance))
            failing.push_back(i);
    if (!failing.empty()) {
        std::vector<double> lo(failing.size(), 0.0), hi(failing.size(), 1.0);
        std::vector<cmsCIELab> probe(failing.size());
        auto along = [&](int vertex, double t) {
            const cmsCIELab& v = vertices[size_t(vertex)];
            return cmsCIELab { centre.L + t * (v.L - centre.L), centre.a + t * (v.a - centre.a),
                centre.b + t * (v.b - centre.b) };
        };
        for (int step = 0; step < 14; ++step) {
            for (size_t f = 0; f < failing.size(); ++f)
                probe[f] = along(failing[f], 0.5 * (lo[f] + hi[f]));
            roundTrip(probe, errors);
            for (size_t f = 0; f < failing.size(); ++f)
                (errors[f] <= tolerance ? lo[f] : hi[f]) = 0.5 * (lo[f] + hi[f]);
        }
        // The last good point of each; bisection can settle on a bad one where the round trip is
        // not monotone along the ray, so those step on inward until one passes.
        for (size_t f = 0; f < failing.size(); ++f)
            probe[f] = along(failing[f], lo[f]);
        for (int pass = 0; pass < 40; ++pass) {
            roundTrip(probe, errors);
            bool all = true;
            for (size_t f = 0; f < failing.size(); ++f)
                if (!(errors[f] <= tolerance)) {
                    all = false;
                    lo[f] = std::max(0.0, lo[f] - 0.025);
                    probe[f] = along(failing[f], lo[f]);
                }
            if (all)
                break;
        }
        for (size_t f = 0; f < failing.size(); ++f)
            vertices[size_t(failing[f])] = probe[f];
    }
    // The viewer's convention: faces wind clockwise seen from outside, so their right-hand normals
    // point inward. Whether the profile's map keeps the cube's orientation shows in the sign of
    // the enclosed volume.
    double volume = 0;
    for (const auto& f : faces) {
        const cmsCIELab &p = vertices[size_t(f[0])], &q = vertices[size_t(f[1])], &r = vertices[size_t(f[2])];
        volume += p.L * (q.a * r.b - q.b * r.a) - p.a * (q.L * r.b - q.b * r.L) + p.b * (q.L * r.a - q.a * r.L);
    }
    if (volume > 0)
        for (auto& f : faces)
            std::swap(f[1], f[2]);
    mesh.vertices = std::move(vertices);
    mesh.faces = std::move(faces);
    mesh.built = true;
    return KL_SUCCESS;
}

} // namespace kaleon
