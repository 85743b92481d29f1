/*
 * Samples a profile's device space on a regular grid and pairs each device colour with the Lab
 * value that LittleCMS's perceptual transform gives for it. One entry point uses a profile that is
 * already open; the other opens a file and closes it after sampling. Both check and clear the
 * caller's outputs, then share one routine that builds the grid, converts it in a single call and
 * wraps the numbers as colour objects. The outputs are filled in at the very end, so a reported
 * error leaves null arrays and a count of 0.
 */
#include "Kaleon/KLProfileAtoB.h"

#include <vector>

#include "Kaleon/KLColor.h"
#include "ProfileInternal.h"

namespace {

using kaleon::setStatus;

// Fewer steps for more channels keep the grid small: 9 steps give 729 points for three channels, 5
// give 625 for four, 3 give 729 for six and 2 give 256 for eight. There are at least two steps, as
// sample divides by steps - 1.
int stepsFor(unsigned channels)
{
    switch (channels) {
    case 1:
        return 17;
    case 3:
        return 9;
    case 4:
        return 5;
    default:
        return channels <= 6 ? 3 : 2;
    }
}

// Both arrays are the caller's once the call succeeds; on failure nothing is left behind.
void sample(cmsHPROFILE handle, ZVColorRef** device, ZVColorRef** lab, unsigned long* count, KLStatus* status)
{
    // Without this test LittleCMS could build the transform from a profile's matrix and curves,
    // and the samples would not come from an AToB table.
    if (!cmsIsTag(handle, cmsSigAToB0Tag)) {
        setStatus(status, KL_ICC_MISS_TAG);
        return;
    }
    const ZVColorSpace space = kaleon::engineSpace(cmsGetColorSpace(handle));
    double scale = 1.0;
    const cmsUInt32Number format = kaleon::formatFor(space, scale);
    if (space == kZVColorSpaceUnset || space == kZVColorSpaceLab || space == kZVColorSpaceXYZ || format == 0) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return;
    }
    const unsigned channels = T_CHANNELS(format);
    const int steps = stepsFor(channels);
    unsigned long total = 1;
    for (unsigned c = 0; c < channels; ++c)
        total *= static_cast<unsigned long>(steps);
    // The LittleCMS scale of the format: 0..1 for RGB, 0..100 for inks.
    const double top = space == kZVColorSpaceRGB ? 1.0 : 100.0;
    std::vector<double> in(total * channels);
    for (unsigned long i = 0; i < total; ++i) {
        unsigned long rest = i;
        for (unsigned c = 0; c < channels; ++c) {
            // The point number is read as digits in base steps, first channel fastest. For RGB
            // with 9 steps, point 10 has the digits 1, 1, 0, so it is 0.125, 0.125, 0.
            in[i * channels + c] = top * double(rest % steps) / double(steps - 1);
            rest /= steps;
        }
    }
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    // Without optimization LittleCMS evaluates the profile's own table and does not resample it
    // into another grid first.
    cmsHTRANSFORM transform = labProfile ? cmsCreateTransform(handle, format, labProfile, TYPE_Lab_DBL,
                                  INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE)
                                         : nullptr;
    // A finished transform no longer needs the profiles it was made from.
    if (labProfile)
        cmsCloseProfile(labProfile);
    if (!transform) {
        setStatus(status, KL_FAILURE);
        return;
    }
    std::vector<double> out(total * 3);
    cmsDoTransform(transform, in.data(), out.data(), cmsUInt32Number(total));
    cmsDeleteTransform(transform);

    // The empty parentheses set the pointers to null, so a release after a failure meets no stray
    // values.
    auto* devices = new ZVColorRef[total]();
    auto* labs = new ZVColorRef[total]();
    std::vector<double> coords(channels);
    for (unsigned long i = 0; i < total; ++i) {
        for (unsigned c = 0; c < channels; ++c)
            coords[c] = in[i * channels + c] * (space == kZVColorSpaceRGB ? scale : 1.0);
        KLStatus made = KL_SUCCESS;
        devices[i] = ZVColorCreate(coords.data(), channels, space, nullptr, &made);
        KLStatus madeLab = KL_SUCCESS;
        labs[i] = ZVColorCreate(&out[i * 3], 3, kZVColorSpaceLab, nullptr, &madeLab);
        if (made != KL_SUCCESS || madeLab != KL_SUCCESS || !devices[i] || !labs[i]) {
            // The range runs to i + 1 to take in the pair just tried, of which one half may have
            // been made.
            ZVColorArrayRelease(devices, i + 1);
            ZVColorArrayRelease(labs, i + 1);
            setStatus(status, made != KL_SUCCESS ? made : madeLab);
            return;
        }
    }
    *device = devices;
    *lab = labs;
    *count = total;
    setStatus(status, KL_SUCCESS);
}

} // namespace

using kaleon::setStatus;

extern "C" {

KL_API void ZVProfileGetColorDataFromAtoBOfProfile(
    ZVProfileRef profile, ZVColorRef** device, ZVColorRef** lab, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!device || !lab || !count) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    *device = nullptr;
    *lab = nullptr;
    *count = 0;
    if (!profile || !profile->handle) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return;
    }
    kaleon::installErrorHandler();
    kaleon::guarded<int>(status, 0, [&]() {
        sample(profile->handle, device, lab, count, status);
        return 0;
    });
}

KL_API void ZVProfileGetColorDataFromAtoBAtPath(
    ZVUniStringRef path, ZVColorRef** device, ZVColorRef** lab, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!device || !lab || !count) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    *device = nullptr;
    *lab = nullptr;
    *count = 0;
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::installErrorHandler();
    kaleon::guarded<int>(status, 0, [&]() {
        // This handle belongs to the call, so it is closed below once sample returns, whatever
        // status sample set.
        cmsHPROFILE handle = kaleon::openProfileFile(path->utf8.c_str());
        if (!handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return 0;
        }
        sample(handle, device, lab, count, status);
        cmsCloseProfile(handle);
        return 0;
    });
}

} // extern "C"
