// Display-matching parameters: the RGB colour space a display is calibrated to emulate.
#ifndef KALEON_KLDISPLAYMATCHING_H
#define KALEON_KLDISPLAYMATCHING_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVDisplayMatchingParams* ZVDisplayMatchingParamsRef;

// RGB colour spaces: 0 sRGB, 1 AdobeRGB, 2 Rec. 709, 3 Rec. 601, 4 SMPTE-C, 5 DCI-P3, 6 native.
KL_API ZVDisplayMatchingParamsRef ZVDisplayMatchingParamsCreate(KLStatus* status);
KL_API void ZVDisplayMatchingParamsRelease(ZVDisplayMatchingParamsRef params);
KL_API void ZVDisplayMatchingParamsSetRGBColorSpace(ZVDisplayMatchingParamsRef params, int space, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
