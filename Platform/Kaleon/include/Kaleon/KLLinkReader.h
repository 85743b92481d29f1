// Reading a device-link profile: its two colour spaces, its input curves and its table rendered at
// the table's nodes, as a printer colour mode needs them.
//
// Only links (device class 'link') whose AToB0 is optional per-channel curves, then a table with
// the same number of nodes on every input, then anything else are read. The arrays belong to the
// handle and stay valid until the next call on it or ZVLinkClose.
#ifndef KALEON_KLLINKREADER_H
#define KALEON_KLLINKREADER_H

#include "KLString.h"
#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVLink* ZVLinkRef;

// Opens the link at path. KL_FILE_OPEN_ERROR for a file that cannot be read, KL_NOT_VALID_ICC for
// one that is no profile or too large, KL_COLORSPACE_NOTSUPPORTED for a profile that is not a
// link, KL_ICC_MISS_TAG without a readable table, KL_OUT_OF_RANGE for a table past the size cap,
// KL_BAD_VALUE for a value that is not finite. Null on any failure.
KL_API ZVLinkRef ZVLinkOpen(ZVUniStringRef path, KLStatus* status);
KL_API ZVColorSpace ZVGetLinkInputColorSpace(ZVLinkRef link, KLStatus* status);
KL_API ZVColorSpace ZVGetLinkOutputColorSpace(ZVLinkRef link, KLStatus* status);
// The input curves at 256 evenly spaced inputs, interleaved by channel: value i * channels + c is
// channel c's curve at i / 255. Identity curves for a link without them.
KL_API bool ZVGetLinkInputCurve(ZVLinkRef link, const double** values, int* count, KLStatus* status);
// The rest of the link (table and what follows it) at the table's nodes, first input slowest,
// interleaved by output channel and clamped to 0..1; gridPoints the nodes per input.
KL_API bool ZVGetLinkRenderedData(ZVLinkRef link, const double** values, int* count, int* gridPoints, KLStatus* status);
// Closes and releases the handle; null is fine.
KL_API void ZVLinkClose(ZVLinkRef link, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
