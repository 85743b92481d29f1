// Display-matching parameters: kept for the display build, which reads the colour space.
#include "Kaleon/KLDisplayMatching.h"
#include "Internal.h"
#include "Kaleon/KLTesting.h"

struct _ZVDisplayMatchingParams : kaleon::Counted {
    int rgbColorSpace = -1;
};

extern "C" {

KL_API ZVDisplayMatchingParamsRef ZVDisplayMatchingParamsCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVDisplayMatchingParamsRef>(status, nullptr, [&] {
        auto* params = new _ZVDisplayMatchingParams();
        kaleon::setStatus(status, KL_SUCCESS);
        return params;
    });
}

KL_API void ZVDisplayMatchingParamsRelease(ZVDisplayMatchingParamsRef params)
{
    delete params;
}

KL_API void ZVDisplayMatchingParamsSetRGBColorSpace(ZVDisplayMatchingParamsRef params, int space, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params) {
        kaleon::setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    if (space < 0 || space > 6) {
        kaleon::setStatus(status, KL_OUT_OF_RANGE);
        return;
    }
    params->rgbColorSpace = space;
    kaleon::setStatus(status, KL_SUCCESS);
}

KL_API int KLTestDisplayMatchingRGBColorSpace(KLTestDisplayMatchingRef params)
{
    return params ? params->rgbColorSpace : -1;
}

} // extern "C"
