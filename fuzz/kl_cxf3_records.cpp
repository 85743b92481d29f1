// The colour engine's CxF3 record readers, each handed the same text, with every array they hand
// out read to the count they give.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLString.h"

namespace {

void touch(ZVColorRef* colors, unsigned long count)
{
    for (unsigned long i = 0; colors && i < count; ++i) {
        double values[1024];
        KLStatus st = KL_SUCCESS;
        ZVColorGetCoordinatesChecked(colors[i], values, 1024, &st);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    KLStatus status = KL_SUCCESS;
    ZVUniStringRef text = ZVUniStringCreate(bytes.c_str());
    ZVStreamHandle stream = ZVCxf3OpenStream(&status);
    if (!text || !stream) {
        ZVUniStringRelease(text);
        ZVCxf3CloseStream(stream, &status);
        return 0;
    }
    ZVUniStringRef error = nullptr;
    {
        ZVColorRef *measurements = nullptr, *targets = nullptr;
        unsigned long count = 0;
        ZVProfilePrinterParamsRef params = nullptr;
        if (ZVDataUnmarshalFromCxf3(stream, text, &measurements, &targets, &count, &params, &error, nullptr, &status)) {
            touch(targets, count);
            touch(measurements, count);
        }
        ZVProfilePrinterParamsRelease(params);
    }
    {
        // The grey patches a profile's document keeps in named groups, as the program names them.
        ZVCxf3ProcessFileParamsRef process = ZVCxf3ProcessFileParamsCreate(&status);
        ZVNameValueMapRef names = ZVNameValueMapCreate(&status);
        const char* const pairs[][2] = { { "OBCGrayValuesObjectType", "GrayTarget" },
            { "GrayUVIncludeObjectType", "M0_Gray" }, { "OBCGrayUVExcludeObjectType", "M2_Gray" } };
        for (const auto& pair : pairs) {
            ZVUniStringRef key = ZVUniStringCreate(pair[0]);
            ZVUniStringRef value = ZVUniStringCreate(pair[1]);
            ZVNameValueMapAddValue(names, key, value, &status);
            ZVUniStringRelease(key);
            ZVUniStringRelease(value);
        }
        ZVCxf3ProcessFileParamsSetColorGroupNames(process, names, &status);
        ZVNameValueMapRelease(names);
        ZVColorRef *measurements = nullptr, *targets = nullptr;
        unsigned long count = 0;
        ZVProfilePrinterParamsRef params = nullptr;
        if (ZVDataUnmarshalFromCxf3WithProcessParams(
                stream, text, &measurements, &targets, &count, &params, &error, process, &status)) {
            touch(targets, count);
            touch(measurements, count);
            const ZVColorRef *gt = nullptr, *g0 = nullptr, *g2 = nullptr;
            int greys = 0;
            ZVProfileOBCParamsGetGrayPatches(
                ZVProfilePrinterParamsGetOBCParams(params, &status), &gt, &g0, &g2, &greys, &status);
            touch(const_cast<ZVColorRef*>(gt), greys > 0 ? unsigned(greys) : 0);
        }
        ZVProfilePrinterParamsRelease(params);
        ZVCxf3ProcessFileParamsRelease(process);
    }
    {
        ZVColorRef *targets = nullptr, *measurements = nullptr;
        unsigned long count = 0;
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        if (ZVPatchDataWithCustomAttributesUnmarshalFromCxf3(
                stream, text, &targets, &count, &measurements, map, &error, &status)) {
            touch(targets, count);
            touch(measurements, count);
        }
        ZVNameValueMapRelease(map);
    }
    ZVProfileParamsRelease(ZVUnmarshalProfileParamsFromCxf3(stream, text, &error, &status));
    {
        ZVColorRef* colors = nullptr;
        unsigned long count = 0;
        ZVProfileDisplayParamsRef params = nullptr;
        if (ZVAmbientDataUnmarshalFromCxf3(stream, text, &colors, &count, &params, &error, &status))
            touch(colors, count);
        if (params) {
            ZVNameValueMapRelease(ZVProfileDisplayParamsGetCustomAttributes(params, &status));
            ZVProfileDisplayParamsRelease(params);
        }
    }
    {
        unsigned long wedgeCount = 0, referenceCount = 0;
        ZVColorRef *wt = nullptr, *wm = nullptr, *rt = nullptr, *rm = nullptr;
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        if (ZVPrinterQAWorkflowUnMarshalFromCxf3(
                stream, text, &wedgeCount, &wt, &wm, &referenceCount, &rt, &rm, map, &error, &status)) {
            touch(wt, wedgeCount);
            touch(wm, wedgeCount);
            touch(rt, referenceCount);
            touch(rm, referenceCount);
        }
        ZVNameValueMapRelease(map);
    }
    {
        ZVColorRef *measurements = nullptr, *targets = nullptr;
        unsigned long count = 0;
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        if (ZVMeasurementDataWithCustomAttributesUnmarshalFromCxf3(
                stream, text, &measurements, &targets, &count, nullptr, map, &error, &status)) {
            touch(targets, count);
            touch(measurements, count);
        }
        ZVNameValueMapRelease(map);
    }
    {
        unsigned long count = 0, grayCount = 0;
        ZVColorRef *t = nullptr, *m0 = nullptr, *m2 = nullptr, *gt = nullptr, *g0 = nullptr, *g2 = nullptr;
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        if (ZVOBCDataUnMarshalFromCxf3(
                stream, text, &count, &t, &m0, &m2, &grayCount, &gt, &g0, &g2, map, &error, &status)) {
            touch(t, count);
            touch(m0, count);
            touch(m2, count);
            touch(gt, grayCount);
            touch(g0, grayCount);
            touch(g2, grayCount);
        }
        ZVNameValueMapRelease(map);
    }
    ZVUniStringRelease(error);
    ZVCxf3CloseStream(stream, &status);
    ZVUniStringRelease(text);
    return 0;
}
