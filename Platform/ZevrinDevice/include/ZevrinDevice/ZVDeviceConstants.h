// The framework's names: attribute keys and values, device identifiers, measurement modes and
// colour-space names. Each is a string that lives for the run (ZVConstStringCreateWithCString of its
// text); callers compare against these and never against their own copies of the texts.
#ifndef ZEVRINDEVICE_ZVDEVICECONSTANTS_H
#define ZEVRINDEVICE_ZVDEVICECONSTANTS_H

#include "ZVBase.h"
#include "ZVString.h"

// The one list of the constants and their texts; the definitions are made from it too.
#define ZV_DEVICE_STRING_CONSTANTS(X)                                                                                  \
    X(kZVDeviceAttributeIllumination, "Illumination")                                                                  \
    X(kZVDeviceIlluminationM0, "M0")                                                                                   \
    X(kZVDeviceIlluminationM1, "M1")                                                                                   \
    X(kZVDeviceIlluminationM2, "M2")                                                                                   \
    X(kZVDeviceHardwareRevision, "HardwareRevision")                                                                   \
    X(kZVDeviceIdentifierSpectrel, "spectrel")                                                                         \
    X(kZVMeasurementModeReflective, "Reflective")                                                                      \
    X(kZVMeasurementModeOBC, "OBC")                                                                                    \
    X(kZVMeasurementModeEmissive, "Emissive")                                                                          \
    X(kZVMeasurementModeAmbient, "Ambient")                                                                            \
    X(kZVMeasurementModeUnknown, "Unknown")                                                                            \
    X(kZVMeasurementColorSpaceXYZ, "XYZ")                                                                              \
    X(kZVMeasurementColorSpaceLab, "Lab")                                                                              \
    X(kZVMeasurementColorSpaceSpectral, "Spectral")                                                                    \
    X(kZVMeasurementColorSpaceYxY, "yxY")                                                                              \
    X(kZVMeasurementColorSpaceLUX, "LUX")

#ifdef __cplusplus
extern "C" {
#endif

#define ZV_DECLARE_STRING_CONSTANT(name, text) extern ZV_API const ZVStringRef name;
ZV_DEVICE_STRING_CONSTANTS(ZV_DECLARE_STRING_CONSTANT)
#undef ZV_DECLARE_STRING_CONSTANT

#ifdef __cplusplus
}
#endif

#endif
