// The display options read back from stored display parameters: every step's reader over a
// custom-attribute map and typed fields taken from the input. The first line holds the typed
// fields as numbers (luminance type, white type, gamma type, linear LUTs, contrast ratio, black
// luminance, version, adaptation, profile type); each further line is "key<TAB>value".
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include <QByteArray>
#include <QList>

#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\n');
    KLStatus status = KL_SUCCESS;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&status);
    if (!params)
        return 0;
    const QList<QByteArray> fields = lines.value(0).split(' ');
    auto number = [&](int i) { return fields.value(i).toDouble(); };
    // The integer fields: a number beyond an int stands for the nearer end (converting it is undefined).
    auto integer = [&](int i) {
        const double value = number(i);
        if (std::isnan(value))
            return 0;
        return int(std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    ZVProfileDisplayParamsSetLuminanceType(params, integer(0), &status);
    switch (integer(1)) {
    case 0:
        ZVProfileDisplayParamsSetWhitePointCIEIlluminant(params, integer(9), &status);
        break;
    case 1:
        ZVProfileDisplayParamsSetNativeWhitePoint(params, &status);
        break;
    case 4:
        ZVProfileDisplayParamsSetWhiteYupvp(params, 1, number(9), number(10), &status);
        break;
    case 5:
        ZVProfileDisplayParamsSetWhitePointDaylightTemp(params, number(9), &status);
        break;
    default:
        ZVProfileDisplayParamsSetWhiteYxy(params, 1, number(9), number(10), integer(1), &status);
        break;
    }
    if (integer(2) == 1)
        ZVProfileDisplayParamsSetCustomGamma(params, number(11), 1, 0, 0, 0, &status);
    else if (integer(2) == 2)
        ZVProfileDisplayParamsSetSRGBGamma(params, &status);
    else
        ZVProfileDisplayParamsSetGamma(params, number(11), &status);
    ZVProfileDisplayParamsSetApplyLinearVideoLuts(params, integer(3), &status);
    ZVProfileDisplayParamsSetContrastRatio(params, number(4), &status);
    ZVProfileDisplayParamsSetBlackLuminance(params, number(5), &status);
    ZVProfileDisplayParamsSetProfileVersion(params, integer(6), &status);
    ZVProfileDisplayParamsSetChromaticAdaptation(params, integer(7), &status);
    ZVProfileDisplayParamsSetProfileType(params, integer(8), &status);
    if (lines.size() > 1) {
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        for (int i = 1; i < lines.size(); ++i) {
            const int tab = lines[i].indexOf('\t');
            if (tab < 0)
                continue;
            ZVUniStringRef key = ZVUniStringCreate(lines[i].left(tab).constData());
            ZVUniStringRef value = ZVUniStringCreate(lines[i].mid(tab + 1).constData());
            if (key && value)
                ZVNameValueMapAddValue(map, key, value, &status);
            ZVUniStringRelease(key);
            ZVUniStringRelease(value);
        }
        if (map) {
            ZVProfileDisplayParamsSetCustomAttributes(params, map, &status);
            ZVNameValueMapRelease(map);
        }
    }
    try {
        for (int step : { 16, 17, 18, 19 }) {
            DisplayProfileOptionsInfo options;
            options.loadFromAttributes(params, step);
        }
    } catch (const Exception&) {
    }
    ZVProfileDisplayParamsRelease(params);
    return 0;
}
