// The gamut boundary on its own: the public boundary and the printer profiles' 'gamt' tags share it.
#ifndef KALEON_GAMUTINTERNAL_H
#define KALEON_GAMUTINTERNAL_H

#include <lcms2.h>

#include <array>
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

// The surface of a profile's gamut as a closed triangle mesh in Lab D50, made from the profile on
// first use. Every face of the device cube is sampled on a grid whose edges the faces share.
struct GamutMesh {
    bool built = false;
    std::vector<cmsCIELab> vertices;
    std::vector<std::array<int, 3>> faces; // clockwise seen from outside, in (L*, a*, b*)
};

// The mesh of profile: the device cube's surface sent to Lab, and every vertex that does not come
// back through Lab -> device -> Lab within tolerance moved toward the centre until it does.
KLStatus computeGamutMesh(cmsHPROFILE profile, int nodes, double tolerance, GamutMesh& mesh);

// Fills grid with nodes a side, relative colorimetric; threshold 0 takes the profile kind's own.
// KL_COLORSPACE_NOTSUPPORTED for anything but a device profile of RGB, CMYK or 5 to 8 colours.
KLStatus computeGamutGrid(cmsHPROFILE profile, int nodes, double threshold, GamutGrid& grid);

// Adds a 'gamt' tag to an output profile that already holds its tables: 0 in gamut, 1 out of it.
KLStatus writeGamutTag(cmsHPROFILE profile);

} // namespace kaleon

#endif
