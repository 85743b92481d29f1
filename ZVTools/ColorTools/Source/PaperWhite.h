// Paper white and density lookup on patches (Utilities forwards its members of these names here),
// and the engine's measurement type of an illumination mode.
#pragma once

#include <QList>

namespace ZVCT {
class DensityColorValue;
class Patch;

// The patch with a paper target (no ink, or full RGB white), else the brightest spectral
// measurement; an empty list resets out, and nothing found leaves it as it was.
bool findPaperWhitePatch(Patch& out, const QList<Patch>& patches);
// The density of the patch's spectral measurement in that mode, of the density's own type;
// the density is untouched when the patch has no such measurement.
bool lookupDensity(const Patch& patch, int illuminationMode, DensityColorValue& density);
} // namespace ZVCT

// 1 (reflective) for M0, M1, M2 and custom, 0 (emissive) for ambient and emissive, -1 otherwise.
int measurementTypeForIlluminationMode(unsigned illuminationMode);
