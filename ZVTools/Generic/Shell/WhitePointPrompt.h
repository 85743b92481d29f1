// The white point of a patch list, telling the user through the prompt service when the list has
// no white patches.
#ifndef VELQUOR_WHITEPOINTPROMPT_H
#define VELQUOR_WHITEPOINTPROMPT_H

#include "Kaleon/KLTypes.h"

namespace ZVCT {
class Patch;
class PatchVec;
} // namespace ZVCT

bool averageWhitePointTellingUser(ZVCT::PatchVec& patches, ZVCT::Patch& out, ZVColorSpace space);

#endif
