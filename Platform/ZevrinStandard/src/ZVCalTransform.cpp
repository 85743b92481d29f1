// The calibration-standard transform: gain and offset tables against ZVGA, applied through ZVGA.
#include "ZevrinStandard/ZVCalTransform.h"

#include <mutex>

namespace {

// Entry k of a table belongs to 380 + 10 * k nm: entry 2 is 400 nm and entry 40, the last, is 780
// nm.
constexpr int kTableFirst = 380;
constexpr int kTableStep = 10;
constexpr int kTableSize = 41; // 380 to 780 nm

// The standard reads a ZVGA sample r as gain[k] * r + offset[k]. The way back divides by the gain,
// so no gain may be 0.
struct Correction {
    double gain[kTableSize];
    double offset[kTableSize];
};

// KVDI reads the violet end a little high in gain and low in offset, and gains slightly in the red.
constexpr Correction kKVDI = {
    { 1.01195, 1.01007, 1.00847, 1.00709, 1.00589, 1.00484, 1.00391, 1.00306, 1.00229, 1.00157, 1.00091, 1.00028,
        0.99970, 0.99917, 0.99870, 0.99830, 0.99798, 0.99774, 0.99760, 0.99754, 0.99757, 0.99768, 0.99784, 0.99806,
        0.99830, 0.99855, 0.99880, 0.99903, 0.99955, 1.00004, 1.00050, 1.00093, 1.00133, 1.00171, 1.00207, 1.00241,
        1.00274, 1.00307, 1.00338, 1.00370, 1.00401 },
    { -0.00300, -0.00234, -0.00182, -0.00142, -0.00110, -0.00086, -0.00067, -0.00052, -0.00041, -0.00032, -0.00025,
        -0.00019, -0.00015, -0.00012, -0.00009, -0.00007, -0.00005, -0.00004, -0.00003, -0.00003, -0.00002, -0.00002,
        -0.00001, 0.00002, 0.00006, 0.00009, 0.00013, 0.00016, 0.00020, 0.00023, 0.00027, 0.00030, 0.00033, 0.00037,
        0.00040, 0.00043, 0.00047, 0.00050, 0.00053, 0.00057, 0.00060 },
};

// The legacy ZVDI standard reads low in the violet and high in the red.
constexpr Correction kZVDI = {
    { 0.98254, 0.98527, 0.98750, 0.98934, 0.99085, 0.99210, 0.99313, 0.99398, 0.99469, 0.99530, 0.99581, 0.99626,
        0.99666, 0.99702, 0.99737, 0.99771, 0.99805, 0.99839, 0.99876, 0.99915, 0.99956, 0.99999, 1.00044, 1.00091,
        1.00138, 1.00184, 1.00229, 1.00272, 1.00311, 1.00347, 1.00379, 1.00408, 1.00432, 1.00453, 1.00470, 1.00485,
        1.00497, 1.00507, 1.00515, 1.00522, 1.00527 },
    { 0.00200, 0.00150, 0.00113, 0.00085, 0.00064, 0.00048, 0.00036, 0.00027, 0.00020, 0.00015, 0.00011, 0.00009,
        0.00006, 0.00005, 0.00004, 0.00003, 0.00002, 0.00002, 0.00001, 0.00001, 0.00001, 0.00000, 0.00000, 0.00000,
        0.00000, 0.00000, 0.00000, 0.00000, -0.00003, -0.00006, -0.00009, -0.00012, -0.00015, -0.00018, -0.00022,
        -0.00025, -0.00028, -0.00031, -0.00034, -0.00037, -0.00040 },
};

// Null for ZVGA itself, which needs no correction.
const Correction* correctionFor(int standard)
{
    // An unknown code gives null too and would pass for ZVGA, so the codes must have gone through
    // check first.
    return standard == kZVCalStandardKVDI ? &kKVDI : (standard == kZVCalStandardZVDI ? &kZVDI : nullptr);
}

bool isKnown(int standard)
{
    return standard == kZVCalStandardZVDI || standard == kZVCalStandardKVDI || standard == kZVCalStandardZVGA;
}

// Table index of the first sample for a supported count, else -1.
int firstTableIndex(int count)
{
    // 31 samples give (400 - 380) / 10 = 2 and use entries 2 to 32; 36 use 0 to 35 and 41 use 0 to
    // 40. First index plus count must stay within kTableSize.
    switch (count) {
    case 31:
        return (400 - kTableFirst) / kTableStep;
    case 36:
    case 41:
        return 0;
    default:
        return -1;
    }
}

// The mutex guards call; the functions below that touch it take the lock first.
struct LastCall {
    std::mutex mutex;
    ZVCalCall call {};
};

LastCall& lastCall()
{
    static LastCall last;
    return last;
}

// The first failing test decides the status. The test for kZVCalStandardNone has to precede
// isKnown, which would make -1 an unknown standard; it also refuses -1 to -1, although the two are
// equal.
ZVCalStatus check(const double* input, int count, int from, int to, int options, const double* output)
{
    if (!input || !output)
        return kZVCalNullBuffer;
    if (firstTableIndex(count) < 0)
        return kZVCalBadSampleCount;
    if (options != 0)
        return kZVCalBadOptions;
    if (from == kZVCalStandardNone || to == kZVCalStandardNone)
        return kZVCalNoConversion;
    if (!isKnown(from) || !isKnown(to))
        return kZVCalUnknownStandard;
    return kZVCalSuccess;
}

} // namespace

extern "C" {

int ZVCalTransform(const double* input, int count, int from, int to, int options, double* output)
{
    const ZVCalStatus status = check(input, count, from, to, options, output);
    {
        // Recorded before the status is acted on, so refused calls count as well. The block ends
        // the lock before the samples are converted.
        LastCall& last = lastCall();
        std::lock_guard<std::mutex> lock(last.mutex);
        last.call = ZVCalCall { count, from, to, options, status, last.call.calls + 1 };
    }
    if (status != kZVCalSuccess)
        return 0;
    // Equal standards copy the samples: undoing and reapplying a correction could change the last
    // bits.
    const bool same = from == to;
    const Correction* source = same ? nullptr : correctionFor(from);
    const Correction* target = same ? nullptr : correctionFor(to);
    const int first = firstTableIndex(count);
    for (int i = 0; i < count; ++i) {
        const int k = first + i;
        // Read before output[i] is written, and no later step needs input[i], which lets output be
        // input itself.
        double r = input[i];
        // KVDI to ZVDI at 380 nm with a reading of 0.5: (0.5 + 0.003) / 1.01195 = 0.49706 under
        // ZVGA, then 0.98254 * 0.49706 + 0.002 = 0.49038.
        if (source)
            r = (r - source->offset[k]) / source->gain[k];
        if (target)
            r = target->gain[k] * r + target->offset[k];
        output[i] = r;
    }
    return 1;
}

void ZVCalGetLastCall(ZVCalCall* call)
{
    if (!call)
        return;
    LastCall& last = lastCall();
    // Held for the whole copy, so that the fields belong to one call.
    std::lock_guard<std::mutex> lock(last.mutex);
    *call = last.call;
}

void ZVCalResetLastCall(void)
{
    LastCall& last = lastCall();
    std::lock_guard<std::mutex> lock(last.mutex);
    // All zero, which reads like a success from standard 0 to 0; only calls being 0 tells that
    // nothing was converted since.
    last.call = ZVCalCall {};
}

// The texts are string literals: they last as long as the program, and the caller must not free
// them.
const char* ZVCalStatusDescription(ZVCalStatus status)
{
    switch (status) {
    case kZVCalSuccess:
        return "converted";
    case kZVCalNullBuffer:
        return "no input or no output samples";
    case kZVCalBadSampleCount:
        return "sample count is not 31, 36 or 41";
    case kZVCalBadOptions:
        return "options must be 0";
    case kZVCalNoConversion:
        return "no conversion is possible for standard -1";
    case kZVCalUnknownStandard:
        return "unknown calibration standard";
    default:
        return "unknown status";
    }
}

} // extern "C"
