// The gamut boundary on its own: the public boundary and the printer profiles' 'gamt' tags share it.
#ifndef KALEON_GAMUTINTERNAL_H
#define KALEON_GAMUTINTERNAL_H

#include <lcms2.h>

#include <vector>

#include "Internal.h"

namespace kaleon {

// The round-trip error of a device profile sampled on a Lab grid (L 0..100, a and b -128..128).
struct GamutGrid {
    int nodes = 0;
    double threshold = 0;
    std::vector<float> error; // round-trip delta E, L slowest, b fastest

    bool contains(const cmsCIELab& lab) const;
};

// Fills grid with nodes a side, relative colorimetric; threshold 0 takes the profile kind's own.
// KL_COLORSPACE_NOTSUPPORTED for anything but a device profile of RGB, CMYK or 5 to 8 colours.
KLStatus computeGamutGrid(cmsHPROFILE profile, int nodes, double threshold, GamutGrid& grid);

// Adds a 'gamt' tag to an output profile that already holds its tables: 0 in gamut, 1 out of it.
KLStatus writeGamutTag(cmsHPROFILE profile);

} // namespace kaleon

#endif
