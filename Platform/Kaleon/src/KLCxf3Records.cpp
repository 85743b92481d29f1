// Whole records in CxF3 documents, laid onto the stream's document model: measured groups get a
// measurement condition of their own, parameters and attributes go where the generic calls keep
// them, so every record reads back through the generic stream calls as well.
#include <cstring>
#include <ctime>
#include <map>

#include "Cxf3Internal.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLString.h"

using kaleon::setStatus;

namespace {

constexpr const char* kDisplayOptionKey = "Kaleon_DisplayDataOption";

// A condition of the record's own for a measured group.
struct Measured {
    const char* group;
    int illumination; // -1 for none (emissive readings)
    int filter;
};
constexpr Measured kM0 { ZV_CXF3_UV_GROUP, 0, 1 };
constexpr Measured kVis { ZV_CXF3_VIS_GROUP, 2, 2 };
constexpr Measured kM2 { ZV_CXF3_MEASUREMENT_GROUP, 2, 2 };
constexpr Measured kGrayM0 { ZV_CXF3_GRAY_UV, 0, 1 };
constexpr Measured kGrayVis { ZV_CXF3_GRAY_VIS, 2, 2 };

// A failure with its status and text; the caller's empty error string is replaced.
struct Failure {
    KLStatus status;
    std::string text;
};

void report(const Failure& f, ZVUniStringRef* errorText, KLStatus* status)
{
    setStatus(status, f.status);
    if (!errorText)
        return;
    if (*errorText && !(*errorText)->utf8.empty())
        return;
    ZVUniStringRelease(*errorText);
    *errorText = kaleon::makeString(f.text);
}

// Copies count colours, or a failure with nothing kept.
bool copyColors(const ZVColorRef* colors, unsigned long count, std::vector<kaleon::OwnedColor>& out, Failure& f)
{
    if (count > kaleon::kCxfMaxColors) {
        f = { KL_OUT_OF_RANGE, "Too many colours" };
        return false;
    }
    if (count > 0 && !colors) {
        f = { KL_INVALID_PTR, "A colour array is missing" };
        return false;
    }
    out.reserve(count);
    for (unsigned long i = 0; i < count; ++i) {
        if (!colors[i]) {
            f = { KL_INVALID_HANDLE, "A colour is missing" };
            return false;
        }
        KLStatus st = KL_SUCCESS;
        kaleon::OwnedColor copy(ZVColorCopy(colors[i], &st));
        if (!copy || st != KL_SUCCESS) {
            f = { st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR, "A colour could not be copied" };
            return false;
        }
        out.push_back(std::move(copy));
    }
    return true;
}

void addColors(kaleon::CxfGroup& group, std::vector<kaleon::OwnedColor>& colors)
{
    for (auto& c : colors) {
        ZVColorRef ref = c.release();
        group.space(ref->space).add(ref);
    }
}

void addTargets(kaleon::CxfDocument& doc, const char* name, std::vector<kaleon::OwnedColor>& colors)
{
    if (!colors.empty())
        addColors(doc.group(name), colors);
}

// The measured group beside its targets, under a condition named after the group.
void addMeasured(
    kaleon::CxfDocument& doc, const Measured& m, const char* targetGroup, std::vector<kaleon::OwnedColor>& colors)
{
    if (colors.empty())
        return;
    const std::string spec = std::string("Kaleon_") + m.group;
    if (!doc.findCondition(spec)) {
        kaleon::CxfCondition condition;
        condition.specId = spec;
        condition.illumination = m.illumination;
        condition.filter = m.filter;
        doc.conditions.push_back(condition);
    }
    kaleon::CxfGroup& group = doc.group(m.group);
    group.specId = spec;
    if (targetGroup && doc.findGroup(targetGroup))
        group.pairedWith = targetGroup;
    addColors(group, colors);
}

bool storePrinter(kaleon::CxfDocument& doc, ZVProfilePrinterParamsRef params, Failure& f)
{
    if (!params)
        return true;
    KLStatus st = KL_SUCCESS;
    kaleon::OwnedPrinter copy(kaleon::copyPrinterParams(params, st));
    if (!copy || st != KL_SUCCESS) {
        f = { st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR, "The printer parameters could not be copied" };
        return false;
    }
    doc.printer = std::move(copy);
    return true;
}

bool storeDisplay(kaleon::CxfDocument& doc, ZVProfileDisplayParamsRef params, Failure& f)
{
    if (!params)
        return true;
    KLStatus st = KL_SUCCESS;
    kaleon::OwnedDisplay copy(ZVProfileDisplayParamsCreate(&st));
    if (!copy) {
        f = { st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR, "The display parameters could not be copied" };
        return false;
    }
    kaleon::DisplayParamsRecord record;
    kaleon::displayParamsToRecord(params, record);
    kaleon::displayParamsFromRecord(copy.get(), record);
    doc.display = std::move(copy);
    return true;
}

void addAttributes(kaleon::CxfDocument& doc, ZVNameValueMapRef map)
{
    if (!map)
        return;
    for (const auto& entry : kaleon::pairsOf(map)) {
        bool replaced = false;
        for (auto& present : doc.customAttributes)
            if (present.first == entry.first) {
                present.second = entry.second;
                replaced = true;
                break;
            }
        if (!replaced)
            doc.customAttributes.push_back(entry);
    }
}

// The document's text; false, with the reason, for one the reader would refuse.
bool documentText(kaleon::CxfDocument& doc, ZVUniStringRef& result, Failure& f)
{
    doc.creationDate = kaleon::cxfTimestamp();
    std::string text, message;
    const KLStatus bounded = kaleon::writeBoundedCxf(doc, text, message);
    if (bounded != KL_SUCCESS) {
        f = { bounded, message };
        return false;
    }
    result = kaleon::makeString(text);
    return true;
}

// Parses text into the stream; the stream keeps its document on failure.
bool parseInto(ZVStreamHandle stream, ZVUniStringRef text, Failure& f)
{
    if (!stream) {
        f = { KL_INVALID_HANDLE, "No CxF3 stream" };
        return false;
    }
    if (!text) {
        f = { KL_INVALID_HANDLE, "No CxF3 text" };
        return false;
    }
    // Text after a NUL is not read, as for a C string.
    const std::string& utf8 = text->utf8;
    const size_t length = strnlen(utf8.c_str(), utf8.size());
    kaleon::CxfDocument doc;
    std::string message;
    const KLStatus st = kaleon::parseCxf(utf8.c_str(), length, doc, message);
    if (st != KL_SUCCESS) {
        f = { st, message.empty() ? std::string("The CxF3 text could not be read") : message };
        return false;
    }
    std::swap(stream->doc, doc);
    stream->nameRefs.clear();
    stream->spotRefs.clear();
    stream->handedOut.clear();
    stream->written.clear();
    stream->sourceText.clear();
    return true;
}

// The colours of a group's first space, or null and 0 for a group the document lacks or that holds
// none.
ZVColorRef* groupColors(const kaleon::CxfDocument& doc, const std::string& name, unsigned long& count)
{
    count = 0;
    kaleon::CxfGroup* g = doc.findGroup(name);
    if (!g || g->spaces.empty() || g->spaces.front().refs.empty())
        return nullptr;
    count = g->spaces.front().refs.size();
    return g->spaces.front().refs.data();
}

// The pairs appended to map.
bool appendPairs(const kaleon::Pairs& pairs, ZVNameValueMapRef map, Failure& f)
{
    if (!map)
        return true;
    ZVNameValueMapRef source = kaleon::mapOf(pairs);
    KLStatus st = KL_SUCCESS;
    ZVNameValueMapAppend(map, source, &st);
    ZVNameValueMapRelease(source);
    if (st != KL_SUCCESS) {
        f = { st, "The custom attributes could not be read" };
        return false;
    }
    return true;
}

// The custom attributes of the document appended to map.
bool appendAttributes(const kaleon::CxfDocument& doc, ZVNameValueMapRef map, Failure& f)
{
    return appendPairs(doc.customAttributes, map, f);
}

const Failure kCountMismatch { KL_WRONG_NUM_COMP, "The measurements and the targets differ in number" };

// Runs body; a thrown exception is a failure too, so nothing crosses the C interface.
template <typename R, typename Body>
R recordCall(const char* function, R fallback, ZVUniStringRef* errorText, KLStatus* status, Body&& body)
{
    KLStatus injected = KL_SUCCESS;
    if (::kaleon::injectedFailure(function, &injected)) {
        report({ injected, "Injected failure" }, errorText, status);
        return fallback;
    }
    Failure f { KL_SUCCESS, std::string() };
    R result = fallback;
    KLStatus caught = KL_SUCCESS;
    const bool ok = kaleon::guarded<bool>(&caught, false, [&] { return body(f, result); });
    if (!ok) {
        if (f.status == KL_SUCCESS)
            f = { caught != KL_SUCCESS ? caught : KL_FAILURE, "The CxF3 record could not be made" };
        report(f, errorText, status);
        return fallback;
    }
    setStatus(status, KL_SUCCESS);
    return result;
}

std::string nameOf(const std::map<std::string, std::string>& names, const char* key)
{
    const auto it = names.find(key);
    return it == names.end() ? std::string() : it->second;
}

// The colours of a group: its spectra when it has them, else its first space.
const std::vector<ZVColorRef>* preferredColors(const kaleon::CxfDocument& doc, const std::string& name)
{
    const kaleon::CxfGroup* g = name.empty() ? nullptr : doc.findGroup(name);
    if (!g || g->spaces.empty())
        return nullptr;
    if (const kaleon::CxfSpaceColors* spectral = g->findSpace(kZVColorSpaceSpectral))
        return &spectral->refs;
    return &g->spaces.front().refs;
}

} // namespace

extern "C" {

KL_API int ZVProfileParamsGetKind(ZVProfileParamsRef params)
{
    return params ? params->paramsKind : 0;
}

KL_API void ZVProfileParamsRelease(ZVProfileParamsRef params)
{
    if (!params)
        return;
    if (params->paramsKind == _ZVProfileParams::Printer)
        ZVProfilePrinterParamsRelease(reinterpret_cast<ZVProfilePrinterParamsRef>(params));
    else if (params->paramsKind == _ZVProfileParams::Display)
        ZVProfileDisplayParamsRelease(reinterpret_cast<ZVProfileDisplayParamsRef>(params));
}

KL_API bool ZVCxf3AddUvInclUvExclData(ZVStreamHandle stream, unsigned long count, const ZVColorRef* targets,
    const ZVColorRef* m0, const ZVColorRef* m2, ZVProfilePrinterParamsRef params, ZVNameValueMapRef attributes,
    ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!stream) {
            f = { KL_INVALID_HANDLE, "No CxF3 stream" };
            return false;
        }
        std::vector<kaleon::OwnedColor> t, a, b;
        if (!copyColors(targets, count, t, f) || !copyColors(m0, count, a, f) || !copyColors(m2, count, b, f))
            return false;
        if (!storePrinter(stream->doc, params, f))
            return false;
        addTargets(stream->doc, ZV_CXF3_TARGET_GROUP, t);
        addMeasured(stream->doc, kM0, ZV_CXF3_TARGET_GROUP, a);
        addMeasured(stream->doc, kVis, ZV_CXF3_TARGET_GROUP, b);
        addAttributes(stream->doc, attributes);
        result = true;
        return true;
    });
}

KL_API void ZVCxf3AddMeasurementDataWithCustomAttributes(ZVStreamHandle stream, unsigned long count,
    const ZVColorRef* measurements, const ZVColorRef* targets, ZVProfilePrinterParamsRef params,
    ZVNameValueMapRef attributes, ZVUniStringRef* errorText, KLStatus* status)
{
    recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!stream) {
            f = { KL_INVALID_HANDLE, "No CxF3 stream" };
            return false;
        }
        std::vector<kaleon::OwnedColor> t, m;
        if (!copyColors(targets, count, t, f) || !copyColors(measurements, count, m, f))
            return false;
        if (!storePrinter(stream->doc, params, f))
            return false;
        addTargets(stream->doc, ZV_CXF3_TARGET_GROUP, t);
        addMeasured(stream->doc, kM2, ZV_CXF3_TARGET_GROUP, m);
        addAttributes(stream->doc, attributes);
        result = true;
        return true;
    });
}

KL_API bool ZVCxf3AddData(ZVStreamHandle stream, unsigned long count, const ZVColorRef* measurements,
    const ZVColorRef* targets, ZVProfilePrinterParamsRef params, ZVUniStringRef* errorText, const void* reserved,
    KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!stream) {
            f = { KL_INVALID_HANDLE, "No CxF3 stream" };
            return false;
        }
        if (reserved) {
            f = { KL_BAD_PARAMETER, "The reserved argument must be null" };
            return false;
        }
        std::vector<kaleon::OwnedColor> t, m;
        if (!copyColors(targets, count, t, f) || (measurements && !copyColors(measurements, count, m, f)))
            return false;
        if (!storePrinter(stream->doc, params, f))
            return false;
        addTargets(stream->doc, ZV_CXF3_TARGET_GROUP, t);
        addMeasured(stream->doc, kM2, ZV_CXF3_TARGET_GROUP, m);
        result = true;
        return true;
    });
}

KL_API bool ZVDataUnmarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text, ZVColorRef** measurements,
    ZVColorRef** targets, unsigned long* count, ZVProfilePrinterParamsRef* params, ZVUniStringRef* errorText,
    const ZVCxf3ProcessFileParams* processParams, KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!measurements || !targets || !count || !params) {
            f = { KL_INVALID_PTR, "An output is missing" };
            return false;
        }
        *measurements = nullptr;
        *targets = nullptr;
        *count = 0;
        *params = nullptr;
        if (!parseInto(stream, text, f))
            return false;
        std::string targetName = ZV_CXF3_TARGET_GROUP, measurementName = ZV_CXF3_MEASUREMENT_GROUP;
        if (processParams && processParams->targetGroup)
            targetName = processParams->targetGroup->utf8;
        if (processParams && processParams->measurementGroup)
            measurementName = processParams->measurementGroup->utf8;
        const kaleon::CxfDocument& doc = stream->doc;
        if (!doc.printer) {
            f = { KL_NOT_PRESENT, "The document holds no printer parameters" };
            return false;
        }
        unsigned long targetCount = 0, measurementCount = 0;
        ZVColorRef* t = groupColors(doc, targetName, targetCount);
        ZVColorRef* m = groupColors(doc, measurementName, measurementCount);
        // A caller reads count entries of both arrays.
        if (m && measurementCount != targetCount) {
            f = kCountMismatch;
            return false;
        }
        KLStatus st = KL_SUCCESS;
        ZVProfilePrinterParamsRef copy = kaleon::copyPrinterParams(doc.printer.get(), st);
        if (!copy || st != KL_SUCCESS) {
            ZVProfilePrinterParamsRelease(copy);
            f = { st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR, "The printer parameters could not be copied" };
            return false;
        }
        *measurements = m;
        *targets = t;
        *count = targetCount;
        *params = copy;
        result = true;
        return true;
    });
}

KL_API bool ZVDataUnmarshalFromCxf3WithProcessParams(ZVStreamHandle stream, ZVUniStringRef text,
    ZVColorRef** measurements, ZVColorRef** targets, unsigned long* count, ZVProfilePrinterParamsRef* params,
    ZVUniStringRef* errorText, ZVCxf3ProcessFileParamsRef processParams, KLStatus* status)
{
    if (!ZVDataUnmarshalFromCxf3(stream, text, measurements, targets, count, params, errorText, nullptr, status))
        return false;
    if (!processParams)
        return true;
    KLStatus st = KL_SUCCESS;
    KLStatus present = KL_SUCCESS;
    if (ZVProfilePrinterParamsGetOBCParams(*params, &present))
        return true;
    ZVNameValueMapRef map = ZVCxf3ProcessFileParamsCopyColorGroupNames(processParams, &st);
    std::map<std::string, std::string> names;
    KLStatus got = KL_SUCCESS;
    unsigned long n = 0;
    ZVUniStringRef* keys = map ? ZVNameValueMapGetNames(map, &n, &got) : nullptr;
    for (unsigned long i = 0; keys && i < n; ++i)
        if (ZVUniStringRef value = ZVNameValueMapGetValue(map, keys[i], &got))
            names[keys[i]->utf8] = value->utf8;
    ZVNameValueMapNamesRelease(keys, n);
    ZVNameValueMapRelease(map);
    const kaleon::CxfDocument& doc = stream->doc;
    const std::vector<ZVColorRef>* greys = preferredColors(doc, nameOf(names, "OBCGrayValuesObjectType"));
    const std::vector<ZVColorRef>* m0 = preferredColors(doc, nameOf(names, "GrayUVIncludeObjectType"));
    const std::vector<ZVColorRef>* m2 = preferredColors(doc, nameOf(names, "OBCGrayUVExcludeObjectType"));
    if (!greys || !m0 || !m2 || greys->empty() || greys->size() != m0->size() || greys->size() != m2->size())
        return true;
    ZVProfileOBCParamsRef obc = ZVProfileOBCParamsCreate(&st);
    if (st == KL_SUCCESS)
        ZVProfileOBCParamsSetGrayPatches(obc, greys->data(), m0->data(), m2->data(), int(greys->size()), &st);
    ZVNameValueMapRef attributes = kaleon::mapOf(doc.customAttributes);
    if (st == KL_SUCCESS)
        ZVProfileOBCParamsSetOBCCustomAttributes(obc, attributes, &st);
    // The grey chart's attributes (its grey indexes) go with the parameters, beside their own.
    ZVNameValueMapRef own = ZVProfilePrinterParamsGetCustomAttributes(*params, &present);
    if (st == KL_SUCCESS && own)
        ZVNameValueMapAppend(own, attributes, &st);
    else if (st == KL_SUCCESS)
        ZVProfilePrinterParamsSetCustomAttributes(*params, attributes, &st);
    if (st == KL_SUCCESS)
        ZVProfilePrinterParamsSetOBCParams(*params, obc, &st);
    ZVNameValueMapRelease(attributes);
    ZVProfileOBCParamsRelease(obc);
    if (st != KL_SUCCESS) {
        ZVProfilePrinterParamsRelease(*params);
        *params = nullptr;
        *measurements = nullptr;
        *targets = nullptr;
        *count = 0;
        kaleon::setStatus(status, st);
        return false;
    }
    return true;
}

namespace {

// The patch data of the text parsed into the stream, or of the stream's document as read when text
// is null.
bool patchData(ZVStreamHandle stream, ZVUniStringRef* text, ZVColorRef** targets, unsigned long* count,
    ZVColorRef** measurements, ZVNameValueMapRef map, Failure& f)
{
    if (!targets || !count) {
        f = { KL_INVALID_PTR, "An output is missing" };
        return false;
    }
    *targets = nullptr;
    *count = 0;
    if (measurements)
        *measurements = nullptr;
    if (text && !parseInto(stream, *text, f))
        return false;
    const kaleon::CxfDocument& doc = stream->doc;
    unsigned long targetCount = 0, measurementCount = 0;
    ZVColorRef* t = groupColors(doc, ZV_CXF3_TARGET_GROUP, targetCount);
    if (!t) {
        f = { KL_NOT_PRESENT, "The document holds no targets" };
        return false;
    }
    ZVColorRef* m = groupColors(doc, ZV_CXF3_MEASUREMENT_GROUP, measurementCount);
    if (m && measurementCount != targetCount) {
        f = kCountMismatch;
        return false;
    }
    if (map) {
        kaleon::Pairs pairs = doc.customAttributes;
        if (doc.printer) {
            KLStatus present = KL_SUCCESS;
            if (ZVNameValueMapRef own = ZVProfilePrinterParamsGetCustomAttributes(doc.printer.get(), &present))
                for (auto& entry : kaleon::pairsOf(own))
                    pairs.push_back(std::move(entry));
        }
        if (!appendPairs(pairs, map, f))
            return false;
    }
    *targets = t;
    *count = targetCount;
    if (measurements)
        *measurements = m;
    return true;
}

} // namespace

KL_API bool ZVPatchDataWithCustomAttributesUnmarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text,
    ZVColorRef** targets, unsigned long* count, ZVColorRef** measurements, ZVNameValueMapRef map,
    ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        result = patchData(stream, &text, targets, count, measurements, map, f);
        return result;
    });
}

KL_API bool ZVPatchDataWithCustomAttributesFromCxf3Stream(ZVStreamHandle stream, ZVColorRef** targets,
    unsigned long* count, ZVColorRef** measurements, ZVNameValueMapRef map, ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!stream) {
            f = { KL_INVALID_HANDLE, "No CxF3 stream" };
            return false;
        }
        result = patchData(stream, nullptr, targets, count, measurements, map, f);
        return result;
    });
}

KL_API ZVUniStringRef ZVMarshalProfileParamsToCxf3(
    ZVProfileParamsRef params, ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<ZVUniStringRef>(__func__, nullptr, errorText, status, [&](Failure& f, ZVUniStringRef& result) {
        kaleon::CxfDocument doc;
        const int kind = ZVProfileParamsGetKind(params);
        if (kind == _ZVProfileParams::Printer) {
            if (!storePrinter(doc, reinterpret_cast<ZVProfilePrinterParamsRef>(params), f))
                return false;
        } else if (kind == _ZVProfileParams::Display) {
            if (!storeDisplay(doc, reinterpret_cast<ZVProfileDisplayParamsRef>(params), f))
                return false;
        } else {
            f = { KL_INVALID_HANDLE, "No profile parameters" };
            return false;
        }
        return documentText(doc, result, f);
    });
}

KL_API ZVProfileParamsRef ZVUnmarshalProfileParamsFromCxf3(
    ZVStreamHandle stream, ZVUniStringRef text, ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<ZVProfileParamsRef>(
        __func__, nullptr, errorText, status, [&](Failure& f, ZVProfileParamsRef& result) {
            if (!parseInto(stream, text, f))
                return false;
            const kaleon::CxfDocument& doc = stream->doc;
            if (doc.printer) {
                KLStatus st = KL_SUCCESS;
                ZVProfilePrinterParamsRef copy = kaleon::copyPrinterParams(doc.printer.get(), st);
                if (!copy || st != KL_SUCCESS) {
                    ZVProfilePrinterParamsRelease(copy);
                    f = { st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR, "The printer parameters could not be copied" };
                    return false;
                }
                result = ZVProfileParamsFromPrinter(copy);
                return true;
            }
            if (doc.display) {
                kaleon::CxfDocument holder;
                if (!storeDisplay(holder, doc.display.get(), f))
                    return false;
                result = ZVProfileParamsFromDisplay(holder.display.release());
                return true;
            }
            f = { KL_NOT_PRESENT, "The document holds no profile parameters" };
            return false;
        });
}

KL_API ZVUniStringRef ZVDisplayDataMarshalToCxf3(unsigned long firstCount, const ZVColorRef* firstMeasurements,
    const ZVColorRef* firstTargets, unsigned long secondCount, const ZVColorRef* secondMeasurements,
    const ZVColorRef* secondTargets, int option, ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<ZVUniStringRef>(__func__, nullptr, errorText, status, [&](Failure& f, ZVUniStringRef& result) {
        std::vector<kaleon::OwnedColor> t1, m1, t2, m2;
        if (!copyColors(firstTargets, firstCount, t1, f)
            || (firstMeasurements && !copyColors(firstMeasurements, firstCount, m1, f))
            || !copyColors(secondTargets, secondCount, t2, f)
            || (secondMeasurements && !copyColors(secondMeasurements, secondCount, m2, f)))
            return false;
        kaleon::CxfDocument doc;
        addTargets(doc, ZV_CXF3_DISPLAY_FIRST_TARGET, t1);
        addMeasured(doc, { ZV_CXF3_DISPLAY_FIRST_MEASUREMENT, -1, -1 }, ZV_CXF3_DISPLAY_FIRST_TARGET, m1);
        addTargets(doc, ZV_CXF3_DISPLAY_SECOND_TARGET, t2);
        addMeasured(doc, { ZV_CXF3_DISPLAY_SECOND_MEASUREMENT, -1, -1 }, ZV_CXF3_DISPLAY_SECOND_TARGET, m2);
        doc.customAttributes.emplace_back(kDisplayOptionKey, std::to_string(option));
        return documentText(doc, result, f);
    });
}

KL_API ZVUniStringRef ZVAmbientDataMarshalToCxf3(unsigned long count, const ZVColorRef* colors,
    ZVProfileDisplayParamsRef params, ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<ZVUniStringRef>(__func__, nullptr, errorText, status, [&](Failure& f, ZVUniStringRef& result) {
        if (count != 1) {
            f = { KL_BAD_PARAMETER, "An ambient record holds one colour" };
            return false;
        }
        std::vector<kaleon::OwnedColor> c;
        if (!copyColors(colors, count, c, f))
            return false;
        kaleon::CxfDocument doc;
        if (!storeDisplay(doc, params, f))
            return false;
        addMeasured(doc, { ZV_CXF3_AMBIENT_GROUP, -1, -1 }, nullptr, c);
        return documentText(doc, result, f);
    });
}

KL_API bool ZVAmbientDataUnmarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text, ZVColorRef** colors,
    unsigned long* count, ZVProfileDisplayParamsRef* params, ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!colors || !count || !params) {
            f = { KL_INVALID_PTR, "An output is missing" };
            return false;
        }
        *colors = nullptr;
        *count = 0;
        *params = nullptr;
        if (!parseInto(stream, text, f))
            return false;
        unsigned long n = 0;
        ZVColorRef* found = groupColors(stream->doc, ZV_CXF3_AMBIENT_GROUP, n);
        if (!found) {
            f = { KL_NOT_PRESENT, "The document holds no ambient measurement" };
            return false;
        }
        if (stream->doc.display) {
            kaleon::CxfDocument holder;
            if (!storeDisplay(holder, stream->doc.display.get(), f))
                return false;
            *params = holder.display.release();
        }
        *colors = found;
        *count = n;
        result = true;
        return true;
    });
}

KL_API ZVUniStringRef ZVPrinterQAWorkflowMarshalToCxf3(unsigned long wedgeCount, const ZVColorRef* wedgeTargets,
    const ZVColorRef* wedgeMeasurements, unsigned long referenceCount, const ZVColorRef* referenceTargets,
    const ZVColorRef* referenceMeasurements, ZVNameValueMapRef map, ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<ZVUniStringRef>(__func__, nullptr, errorText, status, [&](Failure& f, ZVUniStringRef& result) {
        std::vector<kaleon::OwnedColor> wt, wm, rt, rm;
        if (!copyColors(wedgeTargets, wedgeCount, wt, f) || !copyColors(wedgeMeasurements, wedgeCount, wm, f)
            || !copyColors(referenceTargets, referenceCount, rt, f)
            || !copyColors(referenceMeasurements, referenceCount, rm, f))
            return false;
        kaleon::CxfDocument doc;
        addTargets(doc, ZV_CXF3_WEDGE_TARGET, wt);
        addMeasured(doc, { ZV_CXF3_WEDGE_MEASUREMENT, 2, 2 }, ZV_CXF3_WEDGE_TARGET, wm);
        addTargets(doc, ZV_CXF3_REFERENCE_TARGET, rt);
        addMeasured(doc, { ZV_CXF3_REFERENCE_MEASUREMENT, 2, 2 }, ZV_CXF3_REFERENCE_TARGET, rm);
        addAttributes(doc, map);
        return documentText(doc, result, f);
    });
}

KL_API bool ZVPrinterQAWorkflowUnMarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text, unsigned long* wedgeCount,
    ZVColorRef** wedgeTargets, ZVColorRef** wedgeMeasurements, unsigned long* referenceCount,
    ZVColorRef** referenceTargets, ZVColorRef** referenceMeasurements, ZVNameValueMapRef map, ZVUniStringRef* errorText,
    KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!wedgeCount || !wedgeTargets || !wedgeMeasurements || !referenceCount || !referenceTargets
            || !referenceMeasurements) {
            f = { KL_INVALID_PTR, "An output is missing" };
            return false;
        }
        *wedgeCount = *referenceCount = 0;
        *wedgeTargets = *wedgeMeasurements = *referenceTargets = *referenceMeasurements = nullptr;
        if (!parseInto(stream, text, f))
            return false;
        const kaleon::CxfDocument& doc = stream->doc;
        unsigned long wt = 0, wm = 0, rt = 0, rm = 0;
        ZVColorRef* wedgeT = groupColors(doc, ZV_CXF3_WEDGE_TARGET, wt);
        ZVColorRef* wedgeM = groupColors(doc, ZV_CXF3_WEDGE_MEASUREMENT, wm);
        ZVColorRef* refT = groupColors(doc, ZV_CXF3_REFERENCE_TARGET, rt);
        ZVColorRef* refM = groupColors(doc, ZV_CXF3_REFERENCE_MEASUREMENT, rm);
        // The caller reads count entries of each array it is given.
        if ((wedgeM && wm != wt) || (refM && rm != rt)) {
            f = kCountMismatch;
            return false;
        }
        if (map) {
            ZVNameValueMapRef source = kaleon::mapOf(doc.customAttributes);
            KLStatus st = KL_SUCCESS;
            ZVNameValueMapAppend(map, source, &st);
            ZVNameValueMapRelease(source);
            if (st != KL_SUCCESS) {
                f = { st, "The custom attributes could not be read" };
                return false;
            }
        }
        *wedgeCount = wt;
        *wedgeTargets = wedgeT;
        *wedgeMeasurements = wedgeM;
        *referenceCount = rt;
        *referenceTargets = refT;
        *referenceMeasurements = refM;
        result = true;
        return true;
    });
}

KL_API bool ZVMeasurementDataWithCustomAttributesUnmarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text,
    ZVColorRef** measurements, ZVColorRef** targets, unsigned long* count, const void* reserved, ZVNameValueMapRef map,
    ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!measurements || !targets || !count) {
            f = { KL_INVALID_PTR, "An output is missing" };
            return false;
        }
        *measurements = *targets = nullptr;
        *count = 0;
        if (reserved) {
            f = { KL_BAD_PARAMETER, "The reserved argument must be null" };
            return false;
        }
        if (!parseInto(stream, text, f))
            return false;
        const kaleon::CxfDocument& doc = stream->doc;
        unsigned long targetCount = 0, measurementCount = 0;
        ZVColorRef* t = groupColors(doc, ZV_CXF3_TARGET_GROUP, targetCount);
        ZVColorRef* m = groupColors(doc, ZV_CXF3_MEASUREMENT_GROUP, measurementCount);
        // A caller reads count entries of both arrays.
        if (t && m && measurementCount != targetCount) {
            f = kCountMismatch;
            return false;
        }
        if (!appendAttributes(doc, map, f))
            return false;
        *measurements = m;
        *targets = t;
        *count = t ? targetCount : measurementCount;
        result = true;
        return true;
    });
}

KL_API bool ZVCxf3AddOBCData(ZVStreamHandle stream, unsigned long count, const ZVColorRef* targets,
    const ZVColorRef* m0, const ZVColorRef* m2, unsigned long grayCount, const ZVColorRef* grayTargets,
    const ZVColorRef* grayM0, const ZVColorRef* grayM2, ZVProfilePrinterParamsRef params, ZVNameValueMapRef map,
    ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!stream) {
            f = { KL_INVALID_HANDLE, "No CxF3 stream" };
            return false;
        }
        std::vector<kaleon::OwnedColor> t, a, b, gt, ga, gb;
        if (!copyColors(targets, count, t, f) || !copyColors(m0, count, a, f) || !copyColors(m2, count, b, f)
            || !copyColors(grayTargets, grayCount, gt, f) || !copyColors(grayM0, grayCount, ga, f)
            || !copyColors(grayM2, grayCount, gb, f))
            return false;
        if (!storePrinter(stream->doc, params, f))
            return false;
        addTargets(stream->doc, ZV_CXF3_TARGET_GROUP, t);
        addMeasured(stream->doc, kM0, ZV_CXF3_TARGET_GROUP, a);
        addMeasured(stream->doc, kVis, ZV_CXF3_TARGET_GROUP, b);
        addTargets(stream->doc, ZV_CXF3_GRAY_TARGET, gt);
        addMeasured(stream->doc, kGrayM0, ZV_CXF3_GRAY_TARGET, ga);
        addMeasured(stream->doc, kGrayVis, ZV_CXF3_GRAY_TARGET, gb);
        addAttributes(stream->doc, map);
        result = true;
        return true;
    });
}

KL_API bool ZVOBCDataUnMarshalFromCxf3(ZVStreamHandle stream, ZVUniStringRef text, unsigned long* count,
    ZVColorRef** targets, ZVColorRef** m0, ZVColorRef** m2, unsigned long* grayCount, ZVColorRef** grayTargets,
    ZVColorRef** grayM0, ZVColorRef** grayM2, ZVNameValueMapRef map, ZVUniStringRef* errorText, KLStatus* status)
{
    return recordCall<bool>(__func__, false, errorText, status, [&](Failure& f, bool& result) {
        if (!count || !targets || !m0 || !m2 || !grayCount || !grayTargets || !grayM0 || !grayM2) {
            f = { KL_INVALID_PTR, "An output is missing" };
            return false;
        }
        *count = *grayCount = 0;
        *targets = *m0 = *m2 = *grayTargets = *grayM0 = *grayM2 = nullptr;
        if (!parseInto(stream, text, f))
            return false;
        const kaleon::CxfDocument& doc = stream->doc;
        unsigned long nt = 0, na = 0, nb = 0, gt = 0, ga = 0, gb = 0;
        ZVColorRef* t = groupColors(doc, ZV_CXF3_TARGET_GROUP, nt);
        ZVColorRef* a = groupColors(doc, ZV_CXF3_UV_GROUP, na);
        ZVColorRef* b = groupColors(doc, ZV_CXF3_VIS_GROUP, nb);
        ZVColorRef* g = groupColors(doc, ZV_CXF3_GRAY_TARGET, gt);
        ZVColorRef* g0 = groupColors(doc, ZV_CXF3_GRAY_UV, ga);
        ZVColorRef* g2 = groupColors(doc, ZV_CXF3_GRAY_VIS, gb);
        // The caller reads each array to its list's count.
        if ((a && na != nt) || (b && nb != nt) || (g0 && ga != gt) || (g2 && gb != gt)) {
            f = kCountMismatch;
            return false;
        }
        if (!appendAttributes(doc, map, f))
            return false;
        *count = nt;
        *targets = t;
        *m0 = a;
        *m2 = b;
        *grayCount = gt;
        *grayTargets = g;
        *grayM0 = g0;
        *grayM2 = g2;
        result = true;
        return true;
    });
}
}
