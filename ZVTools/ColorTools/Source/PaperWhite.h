// Paper white and density lookup on patches: Utilities::findPaperWhitePatch and
// Utilities::lookupDensity (declared with the utilities, defined here with the colour model), and
// the engine's measurement type of an illumination mode.
#pragma once

#include "Utilities.h"

// 1 (reflective) for M0, M1, M2 and custom, 0 (emissive) for ambient and emissive, -1 otherwise.
int measurementTypeForIlluminationMode(unsigned illuminationMode);
