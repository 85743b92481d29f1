// Conversion of reflectance spectra between instrument calibration standards.
//
// Each standard is described against ZVGA by a per-wavelength gain and offset, 380 to 780 nm every
// 10 nm: a sample r under ZVGA reads g(l) * r + o(l) under that standard. A conversion goes through
// ZVGA, so every conversion is exactly invertible and a standard converted to itself is unchanged.
// Samples are reflectances on the 0..1 scale at 10 nm steps; the sample count selects the range:
// 31 samples 400 to 700 nm, 36 samples 380 to 730 nm, 41 samples 380 to 780 nm.
#ifndef ZEVRINSTANDARD_ZVCALTRANSFORM_H
#define ZEVRINSTANDARD_ZVCALTRANSFORM_H

#ifdef __cplusplus
extern "C" {
#endif

// Standard codes; kZVCalStandardNone marks data that no standard can be converted from or to.
enum { kZVCalStandardNone = -1, kZVCalStandardZVDI = 0, kZVCalStandardKVDI = 1, kZVCalStandardZVGA = 2 };

typedef int ZVCalStatus;
enum {
    kZVCalSuccess = 0,
    kZVCalNullBuffer = 1,
    kZVCalBadSampleCount = 2,
    kZVCalBadOptions = 3,
    kZVCalNoConversion = 4,
    kZVCalUnknownStandard = 5
};

// Converts count samples measured under the standard from into what the standard to gives and writes
// them to output, which may be input itself. options is reserved and must be 0. Returns nonzero on
// success; on failure returns 0 and leaves output untouched (ZVCalGetLastCall says why).
int ZVCalTransform(const double* input, int count, int from, int to, int options, double* output);

// The arguments and the outcome of the last call of ZVCalTransform in the process, for tests and
// diagnostics; calls counts them all.
typedef struct ZVCalCall {
    int count;
    int from;
    int to;
    int options;
    ZVCalStatus status;
    unsigned long calls;
} ZVCalCall;
void ZVCalGetLastCall(ZVCalCall* call);
void ZVCalResetLastCall(void);

// English text of a status, for log lines.
const char* ZVCalStatusDescription(ZVCalStatus status);

#ifdef __cplusplus
}
#endif

#endif
