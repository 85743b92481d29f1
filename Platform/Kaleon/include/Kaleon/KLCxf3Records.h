// Whole records in CxF3 documents: charts with their measurements, printer and display parameters,
// display and ambient measurements and printer QA data. Every record is an ordinary document, so
// the generic stream reads of KLCxf3.h work on it.
//
// Ownership as in KLCxf3.h: a string or parameter set handed out is new and the caller's; colour
// arrays handed out stay the stream's. An error text goes into a caller's ZVUniStringRef* that is
// null or empty on entry; a new string replaces an empty one, which is released.
#ifndef KALEON_KLCXF3RECORDS_H
#define KALEON_KLCXF3RECORDS_H

#include "KLCxf3.h"

#ifdef __cplusplus
extern "C" {
#endif

// Group names of the records (UTF-8).
#define ZV_CXF3_TARGET_GROUP "Target"
#define ZV_CXF3_MEASUREMENT_GROUP "Measurement"
#define ZV_CXF3_UV_GROUP "UVMeasurement"
#define ZV_CXF3_VIS_GROUP "VISMeasurement"
#define ZV_CXF3_DISPLAY_FIRST_TARGET "DisplayTarget"
#define ZV_CXF3_DISPLAY_FIRST_MEASUREMENT "DisplayMeasurement"
#define ZV_CXF3_DISPLAY_SECOND_TARGET "DisplaySecondTarget"
#define ZV_CXF3_DISPLAY_SECOND_MEASUREMENT "DisplaySecondMeasurement"
#define ZV_CXF3_AMBIENT_GROUP "AmbientMeasurement"
#define ZV_CXF3_WEDGE_TARGET "ControlWedgeTarget"
#define ZV_CXF3_WEDGE_MEASUREMENT "ControlWedgeMeasurement"
#define ZV_CXF3_REFERENCE_TARGET "ReferenceTarget"
#define ZV_CXF3_REFERENCE_MEASUREMENT "ReferenceMeasurement"
#define ZV_CXF3_GRAY_TARGET "GrayTarget"
#define ZV_CXF3_GRAY_UV "GrayUVMeasurement"
#define ZV_CXF3_GRAY_VIS "GrayVISMeasurement"

// The kind of a parameter set: 1 printer, 2 display, 0 for null.
KL_API int ZVProfileParamsGetKind(ZVProfileParamsRef params);
// Releases printer or display parameters; null is ignored.
KL_API void ZVProfileParamsRelease(ZVProfileParamsRef params);

// Writing. A count of 0 adds no group and succeeds. Every colour array given must hold count colours.
// "Target", "UVMeasurement" (M0) and "VISMeasurement" (M2); the parameters (may be null) and the
// attributes (may be null) go with them.
KL_API bool ZVCxf3AddUvInclUvExclData(ZVStreamHandle stream, unsigned long count, const ZVColorRef* targets,
    const ZVColorRef* m0, const ZVColorRef* m2, ZVProfilePrinterParamsRef params, ZVNameValueMapRef attributes,
    ZVUniStringRef* errorText, KLStatus* status);
// "Target" and "Measurement" (M2).
KL_API void ZVCxf3AddMeasurementDataWithCustomAttributes(ZVStreamHandle stream, unsigned long count,
    const ZVColorRef* measurements, const ZVColorRef* targets, ZVProfilePrinterParamsRef params,
    ZVNameValueMapRef attributes, ZVUniStringRef* errorText, KLStatus* status);
// "Target", and "Measurement" when measurements is not null; the parameters with their custom
// attributes. reserved must be null.
KL_API bool ZVCxf3AddData(ZVStreamHandle stream, unsigned long count, const ZVColorRef* measurements,
    const ZVColorRef* targets, ZVProfilePrinterParamsRef params, ZVUniStringRef* errorText, const void* reserved,
    KLStatus* status);

// Other group names for ZVDataUnmarshalFromCxf3; a null name takes the default.
typedef struct ZVCxf3ProcessFileParams {
    ZVUniStringRef targetGroup;
    ZVUniStringRef measurementGroup;
} ZVCxf3ProcessFileParams;

// Reading. Each parses text into the stream first; the stream keeps its document when that fails.
// Targets, measurements (null without a measurement group) and new printer parameters; fails with
// KL_NOT_PRESENT for a document without printer parameters, and with KL_WRONG_NUM_COMP when the
// measurements and the targets differ in number.
KL_API bool ZVDataUnmarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text, ZVColorRef** measurements,
    ZVColorRef** targets, unsigned long* count, ZVProfilePrinterParamsRef* params, ZVUniStringRef* errorText,
    const ZVCxf3ProcessFileParams* processParams, KLStatus* status);
// As ZVDataUnmarshalFromCxf3 with the default groups; the colour-group names of a profile's process
// parameters (KLPrinterBuild.h, may be null) add what the document keeps in named groups: when
// its printer parameters hold no optical-brightener data and the groups the names
// "OBCGrayValuesObjectType", "GrayUVIncludeObjectType" and "OBCGrayUVExcludeObjectType" give exist
// with one colour per grey (spectra preferred), the parameters take those greys, and the
// document's custom attributes join theirs.
typedef struct _ZVCxf3ProcessFileParams* ZVCxf3ProcessFileParamsRef;
KL_API bool ZVDataUnmarshalFromCxf3WithProcessParams(ZVStreamHandle stream, ZVUniStringRef text,
    ZVColorRef** measurements, ZVColorRef** targets, unsigned long* count, ZVProfilePrinterParamsRef* params,
    ZVUniStringRef* errorText, ZVCxf3ProcessFileParamsRef processParams, KLStatus* status);
// The targets, the measurements when the document has them (may be null to skip), and into map the
// document's custom attributes followed by those of its printer parameters.
KL_API bool ZVPatchDataWithCustomAttributesUnmarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text,
    ZVColorRef** targets, unsigned long* count, ZVColorRef** measurements, ZVNameValueMapRef map,
    ZVUniStringRef* errorText, KLStatus* status);
// The same of the document the stream read last (ZVCxf3ReadStream): a large text is read once, from
// the caller's own buffer, and no second engine copy of it is made.
KL_API bool ZVPatchDataWithCustomAttributesFromCxf3Stream(ZVStreamHandle stream, ZVColorRef** targets,
    unsigned long* count, ZVColorRef** measurements, ZVNameValueMapRef map, ZVUniStringRef* errorText,
    KLStatus* status);

// A document holding only the parameters; a new string.
KL_API ZVUniStringRef ZVMarshalProfileParamsToCxf3(
    ZVProfileParamsRef params, ZVUniStringRef* errorText, KLStatus* status);
// New parameters of the document (printer before display); null with KL_NOT_PRESENT without any.
KL_API ZVProfileParamsRef ZVUnmarshalProfileParamsFromCxf3(
    ZVStreamHandle stream, ZVUniStringRef text, ZVUniStringRef* errorText, KLStatus* status);

// Display measurements of two lists; measurements before targets. A null measurement array stands
// for targets only; a list of count 0 adds nothing. option is kept in the document.
KL_API ZVUniStringRef ZVDisplayDataMarshalToCxf3(unsigned long firstCount, const ZVColorRef* firstMeasurements,
    const ZVColorRef* firstTargets, unsigned long secondCount, const ZVColorRef* secondMeasurements,
    const ZVColorRef* secondTargets, int option, ZVUniStringRef* errorText, KLStatus* status);

// One ambient colour (count must be 1) and display parameters (may be null).
KL_API ZVUniStringRef ZVAmbientDataMarshalToCxf3(unsigned long count, const ZVColorRef* colors,
    ZVProfileDisplayParamsRef params, ZVUniStringRef* errorText, KLStatus* status);
// The ambient colours and new display parameters (null when the document has none).
KL_API bool ZVAmbientDataUnmarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text, ZVColorRef** colors,
    unsigned long* count, ZVProfileDisplayParamsRef* params, ZVUniStringRef* errorText, KLStatus* status);

// Printer QA: control wedge and reference, targets before measurements; map may be null.
KL_API ZVUniStringRef ZVPrinterQAWorkflowMarshalToCxf3(unsigned long wedgeCount, const ZVColorRef* wedgeTargets,
    const ZVColorRef* wedgeMeasurements, unsigned long referenceCount, const ZVColorRef* referenceTargets,
    const ZVColorRef* referenceMeasurements, ZVNameValueMapRef map, ZVUniStringRef* errorText, KLStatus* status);
// A missing group gives a null array and count 0; measurements present in another number than the
// targets fail with KL_WRONG_NUM_COMP. The custom attributes are appended to map.
KL_API bool ZVPrinterQAWorkflowUnMarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text, unsigned long* wedgeCount,
    ZVColorRef** wedgeTargets, ZVColorRef** wedgeMeasurements, unsigned long* referenceCount,
    ZVColorRef** referenceTargets, ZVColorRef** referenceMeasurements, ZVNameValueMapRef map, ZVUniStringRef* errorText,
    KLStatus* status);

// Measurements of one condition: the "Measurement" and "Target" colours, null when the document
// lacks the group; count is the targets' (or, without them, the measurements'). reserved must be
// null. The document's custom attributes are appended to map.
KL_API bool ZVMeasurementDataWithCustomAttributesUnmarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text,
    ZVColorRef** measurements, ZVColorRef** targets, unsigned long* count, const void* reserved, ZVNameValueMapRef map,
    ZVUniStringRef* errorText, KLStatus* status);

// Optical-brightener data: the chart's targets with M0 ("UVMeasurement") and M2
// ("VISMeasurement"), the grey patches with theirs, the parameters (may be null) and the
// attributes (may be null).
KL_API bool ZVCxf3AddOBCData(ZVStreamHandle stream, unsigned long count, const ZVColorRef* targets,
    const ZVColorRef* m0, const ZVColorRef* m2, unsigned long grayCount, const ZVColorRef* grayTargets,
    const ZVColorRef* grayM0, const ZVColorRef* grayM2, ZVProfilePrinterParamsRef params, ZVNameValueMapRef map,
    ZVUniStringRef* errorText, KLStatus* status);
// Every array null when its group is missing; groups whose number differs from their targets fail
// with KL_WRONG_NUM_COMP. The custom attributes are appended to map.
KL_API bool ZVOBCDataUnMarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text, unsigned long* count,
    ZVColorRef** targets, ZVColorRef** m0, ZVColorRef** m2, unsigned long* grayCount, ZVColorRef** grayTargets,
    ZVColorRef** grayM0, ZVColorRef** grayM2, ZVNameValueMapRef map, ZVUniStringRef* errorText, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
