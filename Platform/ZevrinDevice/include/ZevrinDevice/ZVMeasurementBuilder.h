// Checked construction of a measurement: the mode, then each colour with its values, followed by its
// attributes and spectral range. The first refused step is remembered with its reason, and a builder
// with a refused step makes no measurement, so a half-built reading never leaves an instrument.
#ifndef ZEVRINDEVICE_ZVMEASUREMENTBUILDER_H
#define ZEVRINDEVICE_ZVMEASUREMENTBUILDER_H

#include "ZVBase.h"
#include "ZVMeasurement.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZVMeasurementBuilderObject* ZVMeasurementBuilderRef;

ZV_API ZVTypeID ZVMeasurementBuilderGetTypeID(void);

// mode may be null (a measurement without a mode). Released with ZVRelease.
ZV_API ZVMeasurementBuilderRef ZVMeasurementBuilderCreate(const char* mode);

// Starts a new colour with a colour-space name and count values (count may be 0). Refused for an
// empty or missing name, a negative count or one above kZVMeasurementColorMaxValues, null values with
// a count above 0, or too many colours.
ZV_API bool ZVMeasurementBuilderAddColor(
    ZVMeasurementBuilderRef builder, const char* colorSpace, const double* values, ZVIndex count);
// Sets a text attribute of the colour added last; a repeated key replaces the value. Refused before
// the first colour and for an empty or missing key or a missing value.
ZV_API bool ZVMeasurementBuilderSetAttribute(ZVMeasurementBuilderRef builder, const char* key, const char* value);
// Sets the wavelength range of the colour added last. Refused before the first colour, for a range
// that ZVMeasurementColorSetSpectralRange refuses, and when the range does not give the colour's number
// of values ((last - first) / interval + 1).
ZV_API bool ZVMeasurementBuilderSetSpectralRange(
    ZVMeasurementBuilderRef builder, double first, double last, double interval);

// A new measurement with everything added so far (the builder can go on and make more); null once a
// step was refused.
ZV_API ZVMeasurementRef ZVMeasurementBuilderCopyMeasurement(ZVMeasurementBuilderRef builder);
// Why the first refused step was refused, valid while the builder lives; null when nothing was refused.
ZV_API const char* ZVMeasurementBuilderGetError(ZVMeasurementBuilderRef builder);

#ifdef __cplusplus
}
#endif

#endif
