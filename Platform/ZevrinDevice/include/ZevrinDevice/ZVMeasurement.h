// Instrument readings. A measurement has a mode ("Reflective", "OBC", "Emissive", "Ambient" or
// "Unknown") and an ordered list of colours, its representations: each one colour space by name
// ("XYZ", "Lab", "Spectral", "yxY", "LUX"), its values in the instrument's order, text attributes
// (such as the illumination condition) and, for spectral data, the wavelength range. A measurement set
// is an ordered list of measurements, as one command returns them.
//
// Instruments fill these objects before they hand them on; readers treat them as values. The builder
// of ZVMeasurementBuilder.h makes a checked measurement in fewer calls.
#ifndef ZEVRINDEVICE_ZVMEASUREMENT_H
#define ZEVRINDEVICE_ZVMEASUREMENT_H

#include "ZVArray.h"
#include "ZVBase.h"
#include "ZVDictionary.h"
#include "ZVString.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZVMeasurementObject* ZVMeasurementRef;
typedef struct ZVMeasurementColorObject* ZVMeasurementColorRef;
typedef struct ZVMeasurementSetObject* ZVMeasurementSetRef;

// Most values one colour holds, and most colours or measurements one list holds.
enum { kZVMeasurementColorMaxValues = 65536, kZVMeasurementMaxColors = 4096, kZVMeasurementSetMaxCount = 65536 };

ZV_API ZVTypeID ZVMeasurementGetTypeID(void);
ZV_API ZVTypeID ZVMeasurementColorGetTypeID(void);
ZV_API ZVTypeID ZVMeasurementSetGetTypeID(void);

// Measurements. A new one has no mode and no colours.
ZV_API ZVMeasurementRef ZVMeasurementCreate(void);
// Borrowed; null when no mode is set.
ZV_API ZVStringRef ZVMeasurementGetMode(ZVMeasurementRef measurement);
// Null clears the mode; false for a mode that is not a string.
ZV_API bool ZVMeasurementSetMode(ZVMeasurementRef measurement, ZVStringRef mode);
ZV_API ZVIndex ZVMeasurementGetColorCount(ZVMeasurementRef measurement);
// Borrowed; null out of range.
ZV_API ZVMeasurementColorRef ZVMeasurementGetColorAtIndex(ZVMeasurementRef measurement, ZVIndex index);
// The first colour whose colour-space name equals space exactly; borrowed, null when there is none.
ZV_API ZVMeasurementColorRef ZVMeasurementGetColorForColorSpace(ZVMeasurementRef measurement, ZVStringRef space);
// A new immutable array with the colour-space name of each colour that has one, in colour order:
// a name occurs once per colour, so repeats are kept. Null for null or a non-measurement.
ZV_API ZVArrayRef ZVMeasurementCopyColorSpaces(ZVMeasurementRef measurement);
// Appends and retains the colour; false for a non-colour, the measurement full (kZVMeasurementMaxColors).
ZV_API bool ZVMeasurementAddColor(ZVMeasurementRef measurement, ZVMeasurementColorRef color);

// Colours. A new one has no colour space, no values, no attributes and no spectral range.
ZV_API ZVMeasurementColorRef ZVMeasurementColorCreate(void);
// Borrowed; null when none is set.
ZV_API ZVStringRef ZVMeasurementColorGetColorSpace(ZVMeasurementColorRef color);
ZV_API bool ZVMeasurementColorSetColorSpace(ZVMeasurementColorRef color, ZVStringRef space);

ZV_API ZVIndex ZVMeasurementColorGetNumberOfValues(ZVMeasurementColorRef color);
// Copies every value into buffer; false, writing nothing, when capacity is below the count or the
// colour is null or not a colour.
ZV_API bool ZVMeasurementColorGetDoubleValues(ZVMeasurementColorRef color, double* buffer, ZVIndex capacity);
// Replaces the values; false, changing nothing, for a negative count or one above
// kZVMeasurementColorMaxValues, or null values with a count above 0.
ZV_API bool ZVMeasurementColorSetDoubleValues(ZVMeasurementColorRef color, const double* values, ZVIndex count);
// A new immutable array with one number string per value (ZVStringCreateWithDouble).
ZV_API ZVArrayRef ZVMeasurementColorCopyValues(ZVMeasurementColorRef color);
// Replaces the values with those of an array of number strings (ZVNumber elements are taken as well);
// false, changing nothing, when an element is neither or a string is anything but one number (blanks
// around it allowed).
ZV_API bool ZVMeasurementColorSetValues(ZVMeasurementColorRef color, ZVArrayRef values);

// Borrowed; null when absent.
ZV_API ZVTypeRef ZVMeasurementColorGetAttribute(ZVMeasurementColorRef color, ZVStringRef key);
// Null value removes the attribute. False for a key that is not a string.
ZV_API bool ZVMeasurementColorSetAttribute(ZVMeasurementColorRef color, ZVStringRef key, ZVTypeRef value);
// Borrowed, read only; null while the colour has no attributes.
ZV_API ZVDictionaryRef ZVMeasurementColorGetAttributes(ZVMeasurementColorRef color);

// Wavelengths in nm of the first and last value and the step between values. False, changing
// nothing, unless all three are finite, first is not negative, last is not below first and the step
// is above 0.
ZV_API bool ZVMeasurementColorSetSpectralRange(ZVMeasurementColorRef color, double first, double last, double interval);
// False, writing nothing, when the colour has no spectral range. Null out pointers are skipped.
ZV_API bool ZVMeasurementColorGetSpectralRange(
    ZVMeasurementColorRef color, double* first, double* last, double* interval);
// A new immutable array of two number strings, first and last wavelength; null without a spectral range.
ZV_API ZVArrayRef ZVMeasurementColorCopySpectralRange(ZVMeasurementColorRef color);

// Measurement sets.
ZV_API ZVMeasurementSetRef ZVMeasurementSetCreate(void);
ZV_API ZVIndex ZVMeasurementSetGetCount(ZVMeasurementSetRef set);
// Borrowed; null out of range.
ZV_API ZVMeasurementRef ZVMeasurementSetGetMeasurementAtIndex(ZVMeasurementSetRef set, ZVIndex index);
// Appends and retains; false for a non-measurement or a full set (kZVMeasurementSetMaxCount).
ZV_API bool ZVMeasurementSetAddMeasurement(ZVMeasurementSetRef set, ZVMeasurementRef measurement);

#ifdef __cplusplus
}
#endif

#endif
