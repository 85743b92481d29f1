// The display options read back from stored display parameters: every step's reader over a
// custom-attribute map and typed fields taken from the input. The first line holds the typed
// fields as numbers (luminance type, white type, gamma type, linear LUTs, contrast ratio, black
// luminance, version, adaptation, profile type); each further line is "key<TAB>value".
#include <climits>
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QList>

#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"

// Turns the input into a filled display-parameter object and lets the options reader of four steps
// load from it. The first line gives the typed fields, and fields 9 to 11 carry the white point's
// values and the gamma. All integer fields are checked before the engine object is created, so the
// early return has nothing to release. Later lines become the custom attributes, attached before
// the first load.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\n');
    const QList<QByteArray> fields = lines.value(0).split(' ');
    // A missing or unreadable field counts as 0, so an empty input still gives a full set of
    // parameters.
    auto number = [&](int i) { return fields.value(i).toDouble(); };
    // The typed fields the engine takes as int: a number outside int's range is no stored value.
    bool representable = true;
    // The conversion cuts off the fraction, so the limits lie one beyond int's range: 2147483647.5
    // still becomes 2147483647, while 2147483648 is refused. NaN fails both comparisons and is
    // refused too.
    auto integer = [&](int i) {
        const double value = number(i);
        if (value > double(INT_MIN) - 1.0 && value < double(INT_MAX) + 1.0)
            return int(value);
        representable = false;
        return 0;
    };
    const int luminanceType = integer(0);
    const int whiteType = integer(1);
    // Field 9 is an integer only for white type 0. Other types read it as a real number, which
    // must not reject the input for being outside int's range.
    const int illuminant = whiteType == 0 ? integer(9) : 0;
    const int gammaType = integer(2);
    const int linearLuts = integer(3);
    const int version = integer(6);
    const int adaptation = integer(7);
    const int profileType = integer(8);
    if (!representable)
        return 0;
    KLStatus status = KL_SUCCESS;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&status);
    if (!params)
        return 0;
    ZVProfileDisplayParamsSetLuminanceType(params, luminanceType, &status);
    // With the first line "1 5 0 1 1000 0.2 4 1 0 6500 0 2.2", white type 5 takes 6500 from field
    // 9 as the daylight temperature, and gamma type 0 takes 2.2 from field 11.
    switch (whiteType) {
    case 0:
        ZVProfileDisplayParamsSetWhitePointCIEIlluminant(params, illuminant, &status);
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
        // An unlisted white type is passed on as it stands, next to the two coordinates.
        ZVProfileDisplayParamsSetWhiteYxy(params, 1, number(9), number(10), whiteType, &status);
        break;
    }
    if (gammaType == 1)
        ZVProfileDisplayParamsSetCustomGamma(params, number(11), 1, 0, 0, 0, &status);
    else if (gammaType == 2)
        ZVProfileDisplayParamsSetSRGBGamma(params, &status);
    else
        ZVProfileDisplayParamsSetGamma(params, number(11), &status);
    ZVProfileDisplayParamsSetApplyLinearVideoLuts(params, linearLuts, &status);
    ZVProfileDisplayParamsSetContrastRatio(params, number(4), &status);
    ZVProfileDisplayParamsSetBlackLuminance(params, number(5), &status);
    ZVProfileDisplayParamsSetProfileVersion(params, version, &status);
    ZVProfileDisplayParamsSetChromaticAdaptation(params, adaptation, &status);
    ZVProfileDisplayParamsSetProfileType(params, profileType, &status);
    if (lines.size() > 1) {
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        for (int i = 1; i < lines.size(); ++i) {
            // Only the first tab separates, so a value may contain tabs; a line without one, such
            // as the empty last line after a final newline, is skipped.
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
            // The local reference goes before the loads, so the parameters must keep the map alive
            // themselves.
            ZVNameValueMapRelease(map);
        }
    }
    try {
        // Each step starts from fresh options. An exception skips the remaining steps but still
        // reaches the release below.
        for (int step : { 16, 17, 18, 19 }) {
            DisplayProfileOptionsInfo options;
            options.loadFromAttributes(params, step);
        }
    } catch (const Exception&) {
    }
    ZVProfileDisplayParamsRelease(params);
    return 0;
}
