// A printer model of paper and inks: each ink multiplies the paper's XYZ by its own ratio to the
// paper, raised to the ink's effective coverage (with a mild dot gain). The print preview's
// reference press and the extra-ink reference profiles both use it.
#ifndef KALEON_INKMIXING_H
#define KALEON_INKMIXING_H

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaleon {

struct InkMixing {
    cmsCIEXYZ paper {}; // D50, Y = 1 for the perfect white
    std::vector<cmsCIEXYZ> inks; // each ink at full coverage on the paper

    static cmsCIEXYZ xyzOf(const cmsCIELab& lab)
    {
        cmsCIEXYZ xyz;
        cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
        return xyz;
    }

    // Coverage 0..1 per ink.
    cmsCIELab lab(const double* coverage) const
    {
        double xyz[3] = { paper.X, paper.Y, paper.Z };
        for (std::size_t i = 0; i < inks.size(); ++i) {
            const double c = std::clamp(coverage[i], 0.0, 1.0);
            const double a = 1.0 - std::pow(1.0 - c, 1.3);
            if (a <= 0)
                continue;
            const double ink[3] = { inks[i].X, inks[i].Y, inks[i].Z };
            const double base[3] = { paper.X, paper.Y, paper.Z };
            for (int k = 0; k < 3; ++k)
                xyz[k] *= std::pow(std::max(ink[k], 1e-6) / std::max(base[k], 1e-6), a);
        }
        const cmsCIEXYZ out = { xyz[0], xyz[1], xyz[2] };
        cmsCIELab result;
        cmsXYZ2Lab(cmsD50_XYZ(), &result, &out);
        return result;
    }

    // The same colour media-relative, as an ICC table holds it: the paper is the PCS white.
    cmsCIELab relativeLab(const double* coverage) const
    {
        const cmsCIELab absolute = lab(coverage);
        cmsCIEXYZ xyz = xyzOf(absolute);
        const cmsCIEXYZ* white = cmsD50_XYZ();
        xyz.X *= white->X / std::max(paper.X, 1e-6);
        xyz.Y *= white->Y / std::max(paper.Y, 1e-6);
        xyz.Z *= white->Z / std::max(paper.Z, 1e-6);
        cmsCIELab result;
        cmsXYZ2Lab(white, &result, &xyz);
        return result;
    }

    // A commercial-press-like set of paper and process inks, for the preview's reference press.
    static InkMixing referencePress()
    {
        InkMixing model;
        model.paper = xyzOf({ 95.0, 0.0, -2.0 });
        const cmsCIELab inks[4]
            = { { 55.0, -37.0, -50.0 }, { 48.0, 74.0, -3.0 }, { 89.0, -5.0, 93.0 }, { 16.0, 0.0, 0.0 } };
        for (const cmsCIELab& ink : inks)
            model.inks.push_back(xyzOf(ink));
        return model;
    }
};

} // namespace kaleon

#endif
