// CxF3 documents (ISO 17972-1): named colour groups, measurement conditions, calibration standards,
// custom attributes, printer and display parameters, spot-colour names and the application stamp,
// held in a stream and read from or written to UTF-8 text; and the CxF3 text embedded in profiles.
//
// Ownership: a string a call hands out through a ZVUniStringRef* is new and the caller releases it.
// Arrays (colours, names, codes) and UTF-8 text a stream hands out stay the stream's, valid until
// the stream is closed or reads another document. The colours handed out are the document's own: a
// colour changed with ZVColorSetCoordinates is changed in every later read and in the written text.
#ifndef KALEON_KLCXF3_H
#define KALEON_KLCXF3_H

#include "KLDisplayProfile.h"
#include "KLPrinterParams.h"
#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVCxf3Stream* ZVStreamHandle;
// Printer or display parameters; the engine checks the kind where a call needs one of them.
typedef struct _ZVProfileParams* ZVProfileParamsRef;

static inline ZVProfileParamsRef ZVProfileParamsFromPrinter(ZVProfilePrinterParamsRef params)
{
    return (ZVProfileParamsRef)(void*)params;
}
static inline ZVProfileParamsRef ZVProfileParamsFromDisplay(ZVProfileDisplayParamsRef params)
{
    return (ZVProfileParamsRef)(void*)params;
}

// What the program keeps in one CxF3 document, shared by its writers, its readers and the engine.
// The largest chart it takes, generated (kZVCxf3LargestGeneratedChart) or read from a patch-set
// file of any format (the patch-set readers refuse a larger one), in eight inks and measured in
// M0, M1 and M2, each a 36-band spectrum at full precision, is a measurement or workflow file of
// 40.3 MB holding 32,000 colours in 56,000 colour elements (each measurement beside its inks),
// 680,000 nodes (400,000 elements and 280,000 texts) and 304,000 attributes: each bound keeps
// half as much again to spare. The text is counted against them in one pass before the parser
// builds its tree (some 64 bytes a node, 40 an attribute), so a file at the byte bound costs the
// reader little more than twice its size. The engine refuses to write a document past any of
// them, so nothing written is refused when it is read again.
enum {
    kZVCxf3LargestChartPatches = 8000,
    kZVCxf3LargestGeneratedChart = 6000,
    kZVCxf3MaximumDocumentBytes = 64 << 20,
    kZVCxf3MaximumColors = 48000,
    // A colour's elements in the text: its value, and the device value a measurement carries.
    kZVCxf3MaximumColorElements = 2 * kZVCxf3MaximumColors,
    // Nodes of the tree: each element (a '<' that is no end tag) and each text between tags.
    kZVCxf3MaximumNodes = 1050000,
    kZVCxf3MaximumAttributes = 460000,
};

// Calibration-standard kinds of a group: none, ZVGA (no name), a named standard.
enum { kZVCxf3CalibrationNone = 0, kZVCxf3CalibrationZVGA = 1, kZVCxf3CalibrationNamed = 2 };

// Streams.
KL_API ZVStreamHandle ZVCxf3OpenStream(KLStatus* status);
KL_API void ZVCxf3CloseStream(ZVStreamHandle stream, KLStatus* status);
// Parses a NUL-terminated UTF-8 text; the stream's document is replaced only on success.
KL_API bool ZVCxf3ReadStream(ZVStreamHandle stream, const char* utf8, KLStatus* status);
// On success *text is the whole document, NUL-terminated UTF-8, owned by the stream. On failure
// *text is the engine's message, valid until the thread's next write; a document the reader would
// refuse (past a bound above) is not written, with KL_OUT_OF_RANGE. unused is written null.
KL_API bool ZVCxf3WriteStream(ZVStreamHandle stream, const char** text, const char** unused, KLStatus* status);

// Versions. The last stamp wins. The three texts of a document without loading it; false when the
// text has no creator. An absent application or version comes back empty.
KL_API bool ZVCxf3SetAppVersion(
    ZVStreamHandle stream, ZVUniStringRef application, ZVUniStringRef version, KLStatus* status);
KL_API bool ZVCxf3GetFileVersionOnly(
    const char* utf8, ZVUniStringRef* creator, ZVUniStringRef* application, ZVUniStringRef* version, KLStatus* status);

// Groups and colours. Names in document order.
KL_API bool ZVCxf3GetKaleonColorGroupNames(
    ZVStreamHandle stream, ZVUniStringRef** names, unsigned long* count, KLStatus* status);
KL_API void ZVCxf3GetColorSpacesForGroupID(
    ZVStreamHandle stream, ZVUniStringRef group, ZVColorSpace** codes, unsigned long* count, KLStatus* status);
// The colours of the group's first space; KL_NOT_PRESENT for a group the document lacks.
KL_API void ZVCxf3GetColors(
    ZVStreamHandle stream, ZVUniStringRef group, ZVColorRef** colors, unsigned long* count, KLStatus* status);
KL_API void ZVCxf3GetColorsByColorSpace(ZVStreamHandle stream, ZVUniStringRef group, ZVColorSpace space,
    ZVColorRef** colors, unsigned long* count, KLStatus* status);
// Copies the colours (with their user maps) under the group; params, when given, are stored as by
// ZVCxf3AddProfileParams. *message, when the call fails, is a new string the caller releases.
KL_API bool ZVCxf3AddColors(ZVStreamHandle stream, ZVUniStringRef group, const ZVColorRef* colors, unsigned long count,
    ZVProfileParamsRef params, ZVUniStringRef* message, KLStatus* status);

// Custom attributes: ordered pairs, a later equal name replaces. Get appends to the caller's map.
KL_API void ZVCxf3AddCustomAttributes(ZVStreamHandle stream, ZVNameValueMapRef map, KLStatus* status);
KL_API void ZVCxf3GetCustomAttributes(ZVStreamHandle stream, ZVNameValueMapRef map, KLStatus* status);
// How many of the document's custom attributes bear the name, as read: Get keeps only the last, so
// a reader that must not mix two entries of one name asks first.
KL_API unsigned long ZVCxf3CountCustomAttributes(ZVStreamHandle stream, ZVUniStringRef name, KLStatus* status);

// Parameters: one set of each kind, kept as a copy; a second of a kind replaces.
KL_API void ZVCxf3AddProfileParams(ZVStreamHandle stream, ZVProfileParamsRef params, KLStatus* status);
// Fills the caller's display parameters; KL_NOT_PRESENT without display parameters.
KL_API void ZVCxf3GetDisplayProfileParams(ZVStreamHandle stream, ZVProfileParamsRef params, KLStatus* status);
// New printer parameters the caller releases; null with KL_NOT_PRESENT without them.
KL_API ZVProfilePrinterParamsRef ZVCxf3GetPrinterProfileParams(ZVStreamHandle stream, KLStatus* status);
// Stores the printer parameters' extra-colour names for the group.
KL_API void ZVCxf3AddSpotColorNames(
    ZVStreamHandle stream, ZVUniStringRef group, ZVProfileParamsRef params, KLStatus* status);
KL_API void ZVCxf3GetSpotColorNames(
    ZVStreamHandle stream, ZVUniStringRef group, ZVUniStringRef** names, unsigned long* count, KLStatus* status);

// Measurement conditions: a CxF3 ColorSpecification (its id) and the groups measured under it.
KL_API void ZVCxf3AddMeasurementCondition(ZVStreamHandle stream, ZVUniStringRef specId, KLStatus* status);
// The colours under group id, measured under specId (which must exist).
KL_API bool ZVCxf3AddMeasuredColors(ZVStreamHandle stream, ZVUniStringRef id, ZVUniStringRef specId,
    const ZVColorRef* colors, unsigned long count, ZVUniStringRef* errorText, KLStatus* status);
// 0 M0, 1 M1, 2 M2.
KL_API void ZVCxf3SetMeasurementIllumination(ZVStreamHandle stream, ZVUniStringRef specId, int code, KLStatus* status);
KL_API void ZVCxf3SetMeasurementType(
    ZVStreamHandle stream, ZVUniStringRef specId, int type, int device, KLStatus* status);
KL_API void ZVCxf3SetMeasurementFilterType(ZVStreamHandle stream, ZVUniStringRef specId, int filter, KLStatus* status);
KL_API bool ZVCxf3GetColorsByMeasurementID(
    ZVStreamHandle stream, ZVUniStringRef specId, ZVColorRef** colors, unsigned long* count, KLStatus* status);
// The group measured under id (a ColorSpecification id, or a group's own name).
KL_API bool ZVCxf3GetColorGroupForMeasurement(
    ZVStreamHandle stream, ZVUniStringRef id, ZVUniStringRef* group, KLStatus* status);
// The ColorSpecification id of the group's colours; KL_NOT_PRESENT when they have none.
KL_API void ZVCxf3GetMeasurementID(ZVStreamHandle stream, ZVUniStringRef group, ZVUniStringRef* id, KLStatus* status);
// id is a ColorSpecification id or a measured group's name; false with KL_NOT_PRESENT when nothing is set.
KL_API bool ZVCxf3GetMeasurementIllumination(ZVStreamHandle stream, ZVUniStringRef id, int* code, KLStatus* status);
KL_API bool ZVCxf3GetMeasurementFilterType(ZVStreamHandle stream, ZVUniStringRef id, int* filter, KLStatus* status);

// Calibration standard of a group: kind 0, 1 (name ignored) or 2 with a name. Get gives "ZVGA" for
// kind 1, the name for kind 2, "unknown" for none; "Measurements" answers for "UVMeasurement" when
// the document has it, else for "Measurement".
KL_API void ZVCxf3SetCalibrationStandard(
    ZVStreamHandle stream, ZVUniStringRef group, int kind, ZVUniStringRef name, KLStatus* status);
KL_API void ZVCxf3GetCalibrationStandard(
    ZVStreamHandle stream, ZVUniStringRef group, ZVUniStringRef* text, KLStatus* status);

// The CxF3 text of a profile's 'ZVcx' tag, a new string; KL_ICC_MISS_TAG without the tag,
// KL_ERROR_READ_TAG for a tag that is not a well-formed 'text' tag.
KL_API ZVUniStringRef ZVProfileGetCxfDataBuffer(ZVUniStringRef path, KLStatus* status);
KL_API ZVUniStringRef ZVProfileGetCxfDataBufferFromProfile(ZVProfileRef profile, KLStatus* status);
// A stream over a profile's embedded document.
KL_API ZVStreamHandle ZVCxf3ProfileOpenStream(ZVUniStringRef path, KLStatus* status);
// Creator, application and version texts of the stream's document, new strings.
KL_API bool ZVCxf3ProfileGetVersionInfo(ZVStreamHandle stream, ZVUniStringRef* creator, ZVUniStringRef* application,
    ZVUniStringRef* version, KLStatus* status);
// The text the stream was read from, owned by the stream.
KL_API bool ZVCxf3ProfileGetCxfData(ZVStreamHandle stream, const char** text, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
