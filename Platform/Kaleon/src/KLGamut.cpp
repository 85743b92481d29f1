// Gamut boundaries: the round-trip error of a profile sampled on a Lab grid.
#include <algorithm>
#include <cmath>

#include "Kaleon/KLGamut.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

namespace {

constexpr double kAbMin = -128.0;
constexpr double kAbMax = 128.0;
constexpr double kMatrixShaperThreshold = 1.0;
constexpr double kTableThreshold = 5.0;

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
    int nodes = 0;
    double threshold = 0;
    std::vector<float> error; // round-trip delta E, L slowest, b fastest

    float at(int l, int a, int b) const
    {
        return error[(size_t(l) * size_t(nodes) + size_t(a)) * size_t(nodes) + size_t(b)];
    }

    bool contains(const cmsCIELab& lab) const
    {
        if (!(lab.L >= 0.0 && lab.L <= 100.0 && lab.a >= kAbMin && lab.a <= kAbMax && lab.b >= kAbMin
                && lab.b <= kAbMax))
            return false;
        const double last = double(nodes - 1);
        const double pl = lab.L / 100.0 * last;
        const double pa = (lab.a - kAbMin) / (kAbMax - kAbMin) * last;
        const double pb = (lab.b - kAbMin) / (kAbMax - kAbMin) * last;
        const int l0 = std::min(int(pl), nodes - 2);
        const int a0 = std::min(int(pa), nodes - 2);
        const int b0 = std::min(int(pb), nodes - 2);
        const double tl = pl - l0, ta = pa - a0, tb = pb - b0;
        double sum = 0;
        for (int i = 0; i < 8; ++i) {
            const int dl = i >> 2, da = (i >> 1) & 1, db = i & 1;
            const double w = (dl ? tl : 1 - tl) * (da ? ta : 1 - ta) * (db ? tb : 1 - tb);
            sum += w * at(l0 + dl, a0 + da, b0 + db);
        }
        return sum < threshold;
    }
};

extern "C" {

KL_API ZVGamutBoundary3DRef ZVExtractGamutBoundary3DFromProfile(
    ZVUniStringRef path, int quality, double threshold, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (quality < 1 || quality > 3 || !(threshold >= 0)) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVGamutBoundary3DRef>(status, nullptr, [&]() -> ZVGamutBoundary3DRef {
        _ZVProfile profile;
        profile.handle = cmsOpenProfileFromFile(path->utf8.c_str(), "r");
        if (!profile.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        const cmsUInt32Number cls = cmsGetDeviceClass(profile.handle); // any four bytes of the file
        const ZVColorSpace space = kaleon::engineSpace(cmsGetColorSpace(profile.handle));
        double scale = 1.0;
        const cmsUInt32Number deviceFormat = kaleon::formatFor(space, scale);
        if (cls == cmsSigLinkClass || cls == cmsSigAbstractClass || !deviceFormat || space == kZVColorSpaceLab
            || space == kZVColorSpaceXYZ) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return nullptr;
        }
        _ZVProfile lab;
        lab.handle = cmsCreateLab4Profile(nullptr);
        if (!lab.handle) {
            setStatus(status, KL_MEM_ALLOC_ERROR);
            return nullptr;
        }
        Transform toDevice(cmsCreateTransform(
            lab.handle, TYPE_Lab_DBL, profile.handle, deviceFormat, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
        Transform toLab(cmsCreateTransform(
            profile.handle, deviceFormat, lab.handle, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
        if (!toDevice || !toLab) {
            setStatus(status, KL_ERROR_CREATING_TRANSFORM);
            return nullptr;
        }

        auto boundary = std::make_unique<_ZVGamutBoundary3D>();
        boundary->nodes = 16 * quality + 1;
        boundary->threshold = threshold > 0     ? threshold
            : cmsIsMatrixShaper(profile.handle) ? kMatrixShaperThreshold
                                                : kTableThreshold;
        const int n = boundary->nodes;
        const long channels = kaleon::coordinateCount(space);
        // LittleCMS's double formats are 0..1 for RGB and 0..100 for the inks.
        const double deviceMax = space == kZVColorSpaceRGB ? 1.0 : 100.0;
        boundary->error.resize(size_t(n) * size_t(n) * size_t(n));

        // One plane of constant L at a time keeps the buffers small.
        std::vector<cmsCIELab> in(size_t(n) * size_t(n)), out(in.size());
        std::vector<double> device(in.size() * size_t(channels));
        for (int l = 0; l < n; ++l) {
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b)
                    in[size_t(a) * size_t(n) + size_t(b)] = { 100.0 * l / (n - 1),
                        kAbMin + (kAbMax - kAbMin) * a / (n - 1), kAbMin + (kAbMax - kAbMin) * b / (n - 1) };
            cmsDoTransform(toDevice.get(), in.data(), device.data(), cmsUInt32Number(in.size()));
            for (double& v : device)
                v = std::clamp(std::isfinite(v) ? v : 0.0, 0.0, deviceMax);
            cmsDoTransform(toLab.get(), device.data(), out.data(), cmsUInt32Number(in.size()));
            for (size_t i = 0; i < in.size(); ++i)
                boundary->error[size_t(l) * in.size() + i] = float(cmsDeltaE(&in[i], &out[i]));
        }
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
    if (color->space == kZVColorSpaceLab) {
        if (color->coords.size() != 3) {
            setStatus(status, KL_NUM_COORDS_MISMATCH);
            return false;
        }
        setStatus(status, KL_SUCCESS);
        return boundary->contains({ color->coords[0], color->coords[1], color->coords[2] });
    }
    if (color->space != kZVColorSpaceLCh && color->space != kZVColorSpaceXYZ && color->space != kZVColorSpaceYxy) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return false;
    }
    ZVColorRef lab = ZVConvertColor(color, kZVColorSpaceLab, status);
    if (!lab)
        return false;
    const bool inside
        = lab->coords.size() == 3 && boundary->contains({ lab->coords[0], lab->coords[1], lab->coords[2] });
    ZVColorRelease(lab);
    setStatus(status, KL_SUCCESS);
    return inside;
}
}
