// A smooth model of an ink printer under the fitted grid: densities (log of the media-relative XYZ
// above what the surface reflects) as a sum of one-channel curves, two-channel and three-channel
// interaction surfaces. Inks that overprint multiply their reflectances, so the sum carries most of
// the printer and the interaction terms the rest; it reaches cells of device space no patch lies
// in, where a grid fit alone can only extend its neighbours.
#ifndef KALEON_PRINTERMODEL_H
#define KALEON_PRINTERMODEL_H

#include <vector>

#include "Colorimetry.h"

namespace kaleon::printer {

struct Patch;

class InkModel {
public:
    // Least squares over media-relative patches (device 0..1, Lab with the paper at L 100),
    // weighted toward equal Lab error, its curvature and interaction penalties weighed alike where
    // patches reach them; the build's smoothness acts on the grid fit over the model. The surface
    // reflection is chosen by cross-validation. False when the normal equations cannot be solved.
    bool fit(const std::vector<Patch>& patches, int channels);
    // Media-relative Lab of a device point.
    Vec3 eval(const double* device) const;

    // Every term's densities on the nodes of a regular grid whose channel t lies at the amounts
    // axes[t]: a grid node then costs one lookup a term instead of the term's corners.
    struct GridSample {
        std::vector<std::vector<Vec3>> terms;
        std::vector<size_t> sizes;
    };
    GridSample sampleAxes(const std::vector<std::vector<double>>& axes) const;
    // eval at the grid node of the given axis positions.
    Vec3 evalNode(const GridSample& sample, const int* coord) const;

private:
    struct Term {
        int channels[3];
        int order; // 1, 2 or 3
        int knots; // per channel, knot 0 (no ink) carries nothing above order 1
        size_t first; // its first coefficient
    };
    // The nonzero basis values of a device point: coefficient index and value.
    int basis(const double* device, size_t* index, double* value) const;
    // A term's nonzero basis values from its channels' knot cells and fractions.
    static int corners(const Term& t, const int* cellIndex, const double* fraction, size_t* index, double* value);
    Vec3 fromDensity(const Vec3& density) const;
    void layout(int channels);

    int m_channels = 0;
    std::vector<Term> m_terms;
    size_t m_size = 0;
    // The fit with the surface reflection at floorShare of the darkest patch's.
    bool fitWith(const std::vector<Patch>& patches, double floorShare);

    std::vector<Vec3> m_coefficients; // density per X, Y, Z
    // Reflectance (media-relative, per X, Y, Z) no ink takes away: light the surface reflects
    // before it reaches the inks, so dark overprints lose chroma as real ones do.
    Vec3 m_floor { 0, 0, 0 };
};

} // namespace kaleon::printer

#endif
