#pragma once

#include "ViewingIlluminant.h"

// The viewing light of a printer profiling workflow: the illuminant under which colours convert
// to Lab with chromatic adaptation.
class LightingInfo {
public:
    ViewingIlluminant viewIlluminant;
};
