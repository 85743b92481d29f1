// Colour-space definitions and illuminants.
#ifndef KALEON_KLCOLORSPACE_H
#define KALEON_KLCOLORSPACE_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Definitions: Lab D50/2 degrees, sRGB, and the ISO 5-3 densities. Null on failure.
KL_API ZVColorSpaceDefinitionRef ZVCreateD502degLabColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_sRGB_ColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Visual_ColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Type1_ColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Type2_ColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_A_ColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_M_ColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_E_ColorSpaceDefinition(void);
KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_I_ColorSpaceDefinition(void);
KL_API void ZVColorSpaceDefinitionRelease(ZVColorSpaceDefinitionRef def);
KL_API ZVColorSpace ZVColorSpaceDefinitionGetColorSpace(ZVColorSpaceDefinitionRef def, KLStatus* status);
// The definition keeps its own copy of the illuminant.
KL_API void ZVSetColorSpaceDefinitionIlluminant(
    ZVColorSpaceDefinitionRef def, ZVIlluminantRef illuminant, KLStatus* status);
KL_API void ZVSetColorSpaceDefinitionObserverCurve(
    ZVColorSpaceDefinitionRef def, ZVObserverType observer, KLStatus* status);

// Illuminants. Standard types: D50, D55, D65, D75, tungsten, A, E, F1-F3, F7-F12.
KL_API ZVIlluminantRef ZVIlluminantCreateForStandard(ZVIlluminantType type, KLStatus* status);
// CIE daylight, 4000..25000 K.
KL_API ZVIlluminantRef ZVIlluminantCreateForDaylight(double kelvin, KLStatus* status);
// A black body (Planck's law), 1000..25000 K.
KL_API ZVIlluminantRef ZVIlluminantCreateForTungsten(double kelvin, KLStatus* status);
// Copies the samples and range of a spectral colour.
KL_API ZVIlluminantRef ZVIlluminantCreateForCustom(ZVColorRef spectral, KLStatus* status);
KL_API ZVIlluminantRef ZVIlluminantCopy(ZVIlluminantRef illuminant, KLStatus* status);
KL_API void ZVIlluminantRelease(ZVIlluminantRef illuminant);
KL_API void ZVIlluminantSetName(ZVIlluminantRef illuminant, ZVUniStringRef name, KLStatus* status);
// A new string; null when the illuminant has no name.
KL_API ZVUniStringRef ZVIlluminantGetName(ZVIlluminantRef illuminant, KLStatus* status);
// What an illuminant was made from: 0 a custom spectrum, 5 daylight, else its standard type.
KL_API ZVIlluminantType ZVIlluminantGetType(ZVIlluminantRef illuminant, KLStatus* status);
// The correlated colour temperature of a daylight illuminant; KL_NOT_PRESENT for any other.
KL_API double ZVIlluminantGetCCT(ZVIlluminantRef illuminant, KLStatus* status);
// The illuminant's spectrum as a new spectral colour, 380 to 730 nm in 10 nm steps for a
// standard or daylight illuminant, its own samples for a custom one.
KL_API ZVColorRef ZVIlluminantGetIlluminantCurve(ZVIlluminantRef illuminant, KLStatus* status);
// The relative power at first..last in steps of step nm, normalised to 100 at 560 nm.
KL_API ZVColorRef ZVComputeIlluminantCurve(
    ZVIlluminantRef illuminant, double first, double last, double step, KLStatus* status);
// The white of an illuminant (Y = 100) under an observer.
KL_API void ZVComputeIlluminantXYZ(
    ZVIlluminantRef illuminant, ZVObserverType observer, double xyz[3], KLStatus* status);

// The white of an illuminant (Y = 100, 2 degree observer) as a new Yxy colour owned by the caller.
KL_API ZVColorRef ZVComputeIlluminantYxy(ZVIlluminantRef illuminant, KLStatus* status);

// A viewing environment takes over the illuminant it is made with.
typedef struct _ZVViewingEnvironment* ZVViewingEnvironmentRef;
KL_API ZVViewingEnvironmentRef ZVViewingEnvironmentCreateWithIlluminant(ZVIlluminantRef illuminant, KLStatus* status);
// A new copy of the environment's illuminant.
KL_API ZVIlluminantRef ZVViewingEnvironmentCreateIlluminantCopy(ZVViewingEnvironmentRef environment, KLStatus* status);
KL_API void ZVViewingEnvironmentRelease(ZVViewingEnvironmentRef environment);

#ifdef __cplusplus
}
#endif

#endif
