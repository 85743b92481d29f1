// Names the CxF3 reader and writer share.
#ifndef KALEON_CXF3VOCABULARY_H
#define KALEON_CXF3VOCABULARY_H

#include <cstring>
#include <string>

namespace kaleon {

constexpr const char* kCxfCoreNamespace = "http://colorexchangeformat.com/CxF3-core";
constexpr const char* kCxfPrivateNamespace = "urn:zevrin:kaleon:cxf3";
constexpr const char* kCxfCreator = "Zevrin - Kaleon";
constexpr const char* kCxfDefaultSpec = "Kaleon_Default";
constexpr const char* kCxfLocationMap = "Location";
constexpr const char* kCxfSampleNameKey = "SampleName";

// The standard's names of the measurement conditions and filters the engine's codes stand for.
inline const char* illuminationName(int code)
{
    switch (code) {
    case 0:
        return "M0_Incandescent";
    case 1:
        return "M1_Daylight";
    case 2:
        return "M2_UVExcluded";
    default:
        return nullptr;
    }
}
inline const char* filterName(int code)
{
    switch (code) {
    case 1:
        return "Filter_None";
    case 2:
        return "Filter_UVExcluded";
    case 5:
        return "Filter_UVD65";
    default:
        return nullptr;
    }
}
inline int illuminationCode(const std::string& text)
{
    for (int code = 0; code <= 2; ++code)
        if (text.compare(0, 2, std::string("M") + char('0' + code)) == 0)
            return code;
    return -1;
}
inline int filterCode(const std::string& text)
{
    for (int code : { 1, 2, 5 })
        if (text == filterName(code))
            return code;
    // Documents written before the name was corrected still read as D65.
    if (text == "Filter_D65")
        return 5;
    return -1;
}

} // namespace kaleon

#endif
