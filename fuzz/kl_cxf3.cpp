// The colour engine's CxF3 document reader, followed by every query a reader of the document makes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The engine reads NUL-terminated text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    KLStatus status = KL_SUCCESS;
    ZVUniStringRef creator = nullptr, application = nullptr, version = nullptr;
    if (ZVCxf3GetFileVersionOnly(text.c_str(), &creator, &application, &version, &status)) {
        ZVUniStringRelease(creator);
        ZVUniStringRelease(application);
        ZVUniStringRelease(version);
    }
    ZVStreamHandle stream = ZVCxf3OpenStream(&status);
    if (!stream)
        return 0;
    if (ZVCxf3ReadStream(stream, text.c_str(), &status)) {
        ZVUniStringRef* names = nullptr;
        unsigned long count = 0;
        if (ZVCxf3GetKaleonColorGroupNames(stream, &names, &count, &status)) {
            for (unsigned long i = 0; i < count; ++i) {
                ZVColorSpace* codes = nullptr;
                unsigned long spaces = 0;
                ZVCxf3GetColorSpacesForGroupID(stream, names[i], &codes, &spaces, &status);
                for (unsigned long s = 0; status == KL_SUCCESS && s < spaces; ++s) {
                    ZVColorRef* colors = nullptr;
                    unsigned long n = 0;
                    KLStatus st = KL_SUCCESS;
                    ZVCxf3GetColorsByColorSpace(stream, names[i], codes[s], &colors, &n, &st);
                    for (unsigned long c = 0; st == KL_SUCCESS && c < n; ++c) {
                        double values[1024];
                        ZVColorGetCoordinatesChecked(colors[c], values, 1024, &st);
                        st = KL_SUCCESS;
                    }
                }
                ZVUniStringRef text = nullptr;
                ZVCxf3GetCalibrationStandard(stream, names[i], &text, &status);
                ZVUniStringRelease(text);
                ZVUniStringRef id = nullptr;
                ZVCxf3GetMeasurementID(stream, names[i], &id, &status);
                ZVUniStringRelease(id);
                int code = 0;
                ZVCxf3GetMeasurementIllumination(stream, names[i], &code, &status);
                ZVCxf3GetMeasurementFilterType(stream, names[i], &code, &status);
                ZVUniStringRef* spots = nullptr;
                unsigned long spotCount = 0;
                ZVCxf3GetSpotColorNames(stream, names[i], &spots, &spotCount, &status);
            }
        }
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        ZVCxf3GetCustomAttributes(stream, map, &status);
        ZVNameValueMapRelease(map);
        ZVProfileDisplayParamsRef display = ZVProfileDisplayParamsCreate(&status);
        ZVCxf3GetDisplayProfileParams(stream, ZVProfileParamsFromDisplay(display), &status);
        ZVProfileDisplayParamsRelease(display);
        ZVProfilePrinterParamsRelease(ZVCxf3GetPrinterProfileParams(stream, &status));
        // What was read writes again.
        const char* written = nullptr;
        ZVCxf3WriteStream(stream, &written, nullptr, &status);
    }
    ZVCxf3CloseStream(stream, &status);
    return 0;
}
