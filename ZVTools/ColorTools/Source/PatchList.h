// The patch list that pages hand to the gamut sampling and the gamut views, copied by value.
#pragma once

#include <QList>

#include "Patch.h"

typedef QList<ZVCT::Patch> PatchList_t;
