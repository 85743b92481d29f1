// For the targets that read through the colour engine: every handle an input made is released.
#ifndef VELQUOR_FUZZENGINE_H
#define VELQUOR_FUZZENGINE_H

#include <cstdio>
#include <cstdlib>

#include "Kaleon/KLTesting.h"

namespace VelquorFuzz {

// Stops the process when the engine holds more handles than before the input.
inline void checkLiveHandles(long before, const char* target)
{
    const long after = KLTestLiveHandleCount();
    if (after != before) {
        std::fprintf(stderr, "velquor fuzz %s: %ld engine handles left after the input\n", target, after - before);
        std::abort();
    }
}

} // namespace VelquorFuzz

#endif
