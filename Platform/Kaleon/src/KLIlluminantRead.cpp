// What an illuminant was made from, read back: its type, temperature and spectrum.
#include "Colorimetry.h"
#include "Internal.h"
#include "Kaleon/KLColorSpace.h"

using kaleon::setStatus;

extern "C" {

KL_API ZVIlluminantType ZVIlluminantGetType(ZVIlluminantRef illuminant, KLStatus* status)
{
    KL_ENTRY(status, -1);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return -1;
    }
    setStatus(status, KL_SUCCESS);
    return illuminant->type;
}

KL_API double ZVIlluminantGetCCT(ZVIlluminantRef illuminant, KLStatus* status)
{
    KL_ENTRY(status, 0);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return 0;
    }
    if (illuminant->type != kZVIlluminantDaylight) {
        setStatus(status, KL_NOT_PRESENT);
        return 0;
    }
    setStatus(status, KL_SUCCESS);
    return illuminant->kelvin;
}

KL_API ZVColorRef ZVIlluminantGetIlluminantCurve(ZVIlluminantRef illuminant, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // A custom spectrum comes back on its own samples, so it reads back unchanged.
    if (illuminant->type == 0)
        return kaleon::guarded<ZVColorRef>(status, nullptr, [&] {
            setStatus(status, KL_SUCCESS);
            return kaleon::makeSpectral(illuminant->model->spd());
        });
    return ZVComputeIlluminantCurve(illuminant, 380, 730, 10, status);
}
}
