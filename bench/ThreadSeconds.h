// CPU seconds of the calling thread: the ratio counters compare two pieces of work by what they
// cost, not by how long a loaded machine took to give them a core.
#pragma once

#include <time.h>

#include <algorithm>
#include <limits>

inline double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The fastest of several runs: on a shared machine the least disturbed one, so a ratio of two
// bests compares the code and not the neighbours.
struct BestSeconds {
    double seconds = std::numeric_limits<double>::infinity();
    void add(double run) { seconds = std::min(seconds, run); }
};
