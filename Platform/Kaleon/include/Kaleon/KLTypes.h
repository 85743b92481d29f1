// Common types of the colour engine's C interface: status codes, handles, enumerations.
#ifndef KALEON_KLTYPES_H
#define KALEON_KLTYPES_H

#include <stdbool.h>
#include <stddef.h>

#if defined(__GNUC__)
// With GCC or Clang this keeps a symbol exported even where the library is built with hidden
// visibility by default; for other compilers the macro is empty.
#define KL_API __attribute__((visibility("default")))
#else
#define KL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A plain int, so a status keeps the same size in C and C++ and can hold a number that the list
// below does not name.
typedef int KLStatus;

// Success is 0, so a status can be tested as a truth value. The numbers have gaps and are compared
// by callers, so an existing one must not be moved.
enum {
    KL_SUCCESS = 0,
    KL_FAILURE = 1,
    KL_INVALID_PROFILE_HANDLE = 2,
    KL_ERROR_OPEN_PROFILE = 3,
    KL_ERROR_INITIALIZING_STRING = 10,
    KL_WHITEPOINT_ERROR = 11,
    KL_WRONG_ILLUMINANT = 15,
    KL_SPECTRAL_PARAMS_MISMATCH = 16,
    KL_NUM_COORDS_MISMATCH = 17,
    KL_COLOR_COORDS_MISMATCH = 18,
    KL_COLORSPACE_NOTSUPPORTED = 19,
    KL_WRONG_NUM_SPECTRALS = 20,
    KL_INVALID_HANDLE = 21,
    KL_MATH_ERROR = 23,
    KL_COLOR_CALCULATION_ERROR = 25,
    KL_MEM_ALLOC_ERROR = 26,
    KL_BAD_PARAMETER = 27,
    KL_INVALID_PTR = 28,
    KL_ICC_ERROR = 30,
    KL_NOT_VALID_ICC = 31,
    KL_ICC_MISS_TAG = 32,
    KL_SYSTEM_ERROR = 34,
    KL_FILE_OPEN_ERROR = 36,
    KL_FILE_CREATE_ERROR = 37,
    KL_FILE_READ_ERROR = 38,
    KL_FILE_WRITE_ERROR = 39,
    KL_NOT_IMPLEMENTED = 45,
    KL_BAD_VALUE = 46,
    KL_OUT_OF_RANGE = 48,
    KL_WRONG_NUM_COMP = 49,
    KL_NOT_PRESENT = 50,
    // The name table's name for 53; the engine ends a call stopped through its progress control with it.
    KL_NOT_TIFF_FILE = 53,
    // Shares its number with KL_NOT_TIFF_FILE: a status alone cannot tell the two apart, and a
    // switch cannot have a case for both.
    KL_STOPPED = 53,
    KL_COLORSPACE_MISMATCH = 68,
    KL_ERROR_SAVE_IMAGE = 71,
    KL_ERROR_READING_IMAGE = 72,
    KL_NO_DISPLAYS_FOUND = 73,
    KL_ERROR_GETTING_DISPLAY_PROFILE = 76,
    KL_IMAGE_PROFILE_ERROR = 99,
    KL_NO_COLORSPEC_IN_COLORGROUP = 100,
    KL_BUFFER_TOO_SMALL = 102,
    KL_CLONE_MODE_ERROR = 104,
    KL_ERROR_READ_TAG = 106,
    KL_NO_COLORGROUP_FOR_COLORSPEC = 110,
    KL_ERROR_CREATING_TRANSFORM = 116,
    KL_BAD_TRANSFORM = 117,
    KL_BAD_TRANSFORM_APPLY = 118,
    // Stands out of numeric order. Check a new code against the whole list, because an enum
    // accepts a repeated number without complaint.
    KL_UNEXPECTED_EXCEPTION = 97
};

// Opaque handles. Every handle a call creates belongs to the caller, who releases it.
typedef struct _ZVColor _ZVColor;
// The struct is incomplete here, so code with this header alone can hold and pass the handle but
// not read through it.
typedef _ZVColor* ZVColorRef;
typedef struct _ZVUniString* ZVUniStringRef;
typedef struct _ZVNameValueMap* ZVNameValueMapRef;
typedef struct _ZVColorSpaceDefinition* ZVColorSpaceDefinitionRef;
typedef struct _ZVIlluminant* ZVIlluminantRef;
typedef struct _ZVProfile* ZVProfileRef;
typedef struct _ZVProfileHold* ZVProfileHoldRef;
typedef struct _ZVTransform _ZVTransform;
typedef _ZVTransform* ZVTransformRef;
typedef struct _ZVPrinterFinder* ZVPrinterFinderRef;
typedef struct _ZVEditableICCProfile* ZVEditableICCProfileRef;
typedef struct _ZVGamutBoundary3D* ZVGamutBoundary3DRef;
typedef struct _ZVDisplayInfo* ZVDisplayInfoRef;

typedef int ZVColorSpace;
// The numbers have gaps, such as 2, 3 and 20, so a loop from 0 to 29 would meet values that name
// no space.
enum {
    kZVColorSpaceXYZ = 0,
    kZVColorSpaceLab = 1,
    kZVColorSpaceYxy = 4,
    kZVColorSpaceRGB = 5,
    kZVColorSpaceCMYK = 9,
    kZVColorSpaceSpectral = 12,
    // The ink spaces run without a gap, the number being the ink count plus 8: six inks give 14.
    kZVColorSpace5Color = 13,
    kZVColorSpace6Color = 14,
    kZVColorSpace7Color = 15,
    kZVColorSpace8Color = 16,
    kZVColorSpaceLCh = 17,
    kZVColorSpacexy = 18,
    kZVColorSpaceuv = 19,
    kZVColorSpaceDensityVisual = 21,
    kZVColorSpaceDensityType1 = 22,
    kZVColorSpaceDensityType2 = 23,
    kZVColorSpaceDensityStatusA = 24,
    kZVColorSpaceDensityStatusM = 25,
    kZVColorSpaceDensityStatusT = 26,
    kZVColorSpaceDensityStatusE = 27,
    kZVColorSpaceDensityStatusI = 28,
    // Not 0, because 0 is XYZ: a zeroed variable reads as XYZ, not as unset.
    kZVColorSpaceUnset = 29
};

typedef int ZVIlluminantType;
// No type is 0, which leaves 0 free to mean an unknown name in illuminantTypeFromName. 8 is unused
// too.
enum {
    kZVIlluminantD50 = 1,
    kZVIlluminantD55 = 2,
    kZVIlluminantD65 = 3,
    kZVIlluminantD75 = 4,
    kZVIlluminantDaylight = 5,
    kZVIlluminantTungsten = 6,
    kZVIlluminantA = 7,
    kZVIlluminantE = 9,
    kZVIlluminantF1 = 10,
    kZVIlluminantF2 = 11,
    kZVIlluminantF3 = 12,
    kZVIlluminantF7 = 13,
    kZVIlluminantF8 = 14,
    kZVIlluminantF9 = 15,
    kZVIlluminantF10 = 16,
    kZVIlluminantF11 = 17,
    // The highest number: standardIlluminantModel sizes its table by it, so a type added after it
    // needs that bound moved as well.
    kZVIlluminantF12 = 18
};

typedef int ZVObserverType;
enum { kZVObserver2Degree = 0, kZVObserver10Degree = 1 };

typedef int ZVMeasurementType;
enum { kZVMeasurementEmissive = 0, kZVMeasurementReflective = 1 };

// Chromatic adaptation methods of the adapting conversions; -1 means none.
enum {
    kZVAdaptationNone = -1,
    kZVAdaptationBradford = 2,
    kZVAdaptationSharp = 3,
    kZVAdaptationCMCCAT2000 = 4,
    kZVAdaptationCAT02 = 5
};

// Optional spectral range for ZVColorCreate; null means the default for the sample count.
typedef struct ZVSpectralRange {
    double first;
    double last;
    double interval;
} ZVSpectralRange;

#ifdef __cplusplus
}
#endif

#endif
