// What the patch-set generators share, and the ink limit that printer parameters also take.
#ifndef KALEON_PATCHSETINTERNAL_H
#define KALEON_PATCHSETINTERNAL_H

#include <vector>

#include "Internal.h"
#include "Kaleon/KLPatchSet.h"

struct _ZVInkLimit : kaleon::Counted {
    ZVColorSpace space = kZVColorSpaceUnset;
    int limit = 0; // percent of total ink
};

namespace kaleon {

// Device channels of RGB, CMYK and the 5 to 8 ink spaces; 0 for any other space.
int deviceChannels(ZVColorSpace space);

// A new chart array of one colour per value, each with its not-yet-laid-out location; count is set
// only on success. Throws on allocation failure, releasing what it made.
ZVColorRef* makeChartColors(ZVColorSpace space, const std::vector<std::vector<double>>& values, int* count);

} // namespace kaleon

#endif
