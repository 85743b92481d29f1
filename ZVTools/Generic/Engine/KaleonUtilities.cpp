/*
 * Moves data between Qt containers and the engine's maps, colours and curves. Text goes through
 * engineString(), whose result has to be released after use, so each function that builds a map
 * entry releases its key and value itself. White points pass through a chain of engine calls, from
 * temperature to illuminant to XYZ to Yxy, and an empty list means that some step failed. The
 * black curve functions swap the axes of one curve type, in the same way in both directions.
 */
#include "KaleonUtilities.h"

#include <memory>

#include "Customization.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLConvert.h"
#include "Kaleon/KLString.h"
#include "Logger.h"
#include "PathUtilities.h"

namespace {

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The UTF-8 buffer is freed on return; the engine string is the caller's to release.
ZVUniStringRef engineString(const QString& text)
{
    const std::unique_ptr<char[]> utf8(toUtf8CString(text));
    return ZVUniStringCreate(utf8.get());
}

} // namespace

void KaleonUtilities::toNameValueMap(ZVNameValueMapRef map, const QMap<QString, QString>& entries)
{
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        ZVUniStringRef key = engineString(it.key());
        ZVUniStringRef value = engineString(it.value());
        // Starts as a failure for every entry, so the success of one cannot pass for that of the
        // next.
        KLStatus status = KL_FAILURE;
        ZVNameValueMapAddValue(map, key, value, &status);
        ZVUniStringRelease(key);
        ZVUniStringRelease(value);
        // A failed entry is only logged and the loop goes on, so the map may end up with part of
        // the entries and the caller is not told.
        if (status != KL_SUCCESS)
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error converting QMap entry to ZVnameValueMap entry. key: %1").arg(it.key()));
    }
}

// The counterpart of toNameValueMap() for one entry: it does not log, but hands the result to the
// caller.
bool KaleonUtilities::addNameValue(ZVNameValueMapRef map, const QString& name, const QString& value)
{
    ZVUniStringRef key = engineString(name);
    ZVUniStringRef text = engineString(value);
    KLStatus status = KL_FAILURE;
    ZVNameValueMapAddValue(map, key, text, &status);
    ZVUniStringRelease(key);
    ZVUniStringRelease(text);
    return status == KL_SUCCESS;
}

// An empty result can mean an empty engine map or a failure to list its names; only the log tells
// them apart.
QMap<QString, QString> KaleonUtilities::toQMap(ZVNameValueMapRef map)
{
    QMap<QString, QString> result;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVUniStringRef* names = ZVNameValueMapGetNames(map, &count, &status);
    if (!names || status != KL_SUCCESS) {
        ZVNameValueMapNamesRelease(names, count);
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error converting ZVnameValueMap to QMap."));
        return result;
    }
    for (unsigned long i = 0; i < count; ++i) {
        // The value is borrowed from the map, so only the names are released.
        ZVUniStringRef value = ZVNameValueMapGetValue(map, names[i], &status);
        // One unreadable value drops only its own entry.
        if (!value || status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error converting ZVnameValueMap entry to QMap entry. key: %1")
                    .arg(fromZVUniString(names[i])));
            continue;
        }
        result.insert(fromZVUniString(names[i]), fromZVUniString(value));
    }
    ZVNameValueMapNamesRelease(names, count);
    return result;
}

// Returns x and y in that order, or an empty list, so callers must check the size before indexing.
QList<double> KaleonUtilities::convertColorTempTo_xy(int kelvin)
{
    QList<double> xy;
    KLStatus status = KL_FAILURE;
    // All three start as null so that the single block of releases at the end serves every path,
    // however far the chain got.
    ZVIlluminantRef illuminant = nullptr;
    ZVColorRef xyz = nullptr;
    ZVColorRef yxy = nullptr;
    // status is captured by reference, so the message shows the code of the call that has just
    // failed. The location is passed in so that it names the failing step and not this lambda.
    auto fail = [&](const QString& location, const char* call) {
        displayLog()->info(
            QStringLiteral("%1 -> Error in %2. Error code: %3").arg(location, QLatin1String(call)).arg(status));
    };
    illuminant = ZVIlluminantCreateForDaylight(double(kelvin), &status);
    if (!illuminant || status != KL_SUCCESS) {
        fail(VELQUOR_LOCATION, "ZVIlluminantCreateForDaylight");
    } else {
        double white[3] = { 0, 0, 0 };
        ZVComputeIlluminantXYZ(illuminant, kZVObserver2Degree, white, &status);
        // Each step runs only when the one before it succeeded. The assignments inside the
        // conditions keep the handle even when the status is bad, so it is still released below.
        if (status != KL_SUCCESS) {
            fail(VELQUOR_LOCATION, "ZVComputeIlluminantXYZ");
        } else if (!(xyz = ZVColorCreate(white, 3, kZVColorSpaceXYZ, nullptr, &status)) || status != KL_SUCCESS) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown error in function convertColorTempTo_xy()"));
        } else if (!(yxy = ZVConvertColor(xyz, kZVColorSpaceYxy, &status)) || status != KL_SUCCESS) {
            fail(VELQUOR_LOCATION, "ZVConvertColor");
        } else {
            // The coordinates come as Y, x and y. Index 0 is the luminance, which is dropped.
            double coordinates[3] = { 0, 0, 0 };
            ZVColorGetCoordinatesChecked(yxy, coordinates, 3, &status);
            if (status != KL_SUCCESS)
                fail(VELQUOR_LOCATION, "ZVColorGetCoordinates");
            else
                xy = { coordinates[1], coordinates[2] };
        }
    }
    ZVIlluminantRelease(illuminant);
    ZVColorRelease(xyz);
    ZVColorRelease(yxy);
    return xy;
}

QList<double> KaleonUtilities::standardIlluminantXY(int index)
{
    static const int temperatures[] = { 5003, 5503, 6504, 7504 };
    // Index 2 gives 6504 kelvin. Any index outside 0 to 3 passes -1 on, so the outcome then rests
    // on how the engine takes that temperature.
    return convertColorTempTo_xy(index >= 0 && index < 4 ? temperatures[index] : -1);
}

// The cases are the engine's numbers written out, so they must keep step with its colour space
// values. 11 and 12 have no label and give an empty string, as does any unlisted value. The labels
// are translated, so they are for display and not for comparing.
QString KaleonUtilities::colorSpaceShortName(ZVColorSpace space)
{
    switch (space) {
    case 0:
        return tr("XYZ");
    case 1:
        return tr("Lab");
    case 2:
        return tr("Luv");
    case 3:
        return tr("Ycb");
    case 4:
        return tr("Yxy");
    case 5:
        return tr("RGB");
    case 6:
        return tr("Gray");
    case 7:
        return tr("Hsv");
    case 8:
        return tr("Hls");
    case 9:
        return tr("CMYK");
    case 10:
        return tr("CMY");
    case 13:
        return tr("5 CLR");
    case 14:
        return tr("6 CLR");
    case 15:
        return tr("7 CLR");
    case 16:
        return tr("8 CLR");
    case 17:
        return tr("Lch");
    default:
        return QString();
    }
}

QList<double> KaleonUtilities::toDoubleList(const double* values, int count)
{
    QList<double> list;
    // The pointer is tested in the loop condition: null, or a count of zero or less, gives an
    // empty list.
    for (int i = 0; values && i < count; ++i)
        list.append(values[i]);
    return list;
}

// The array must have room for the whole list, as no capacity is passed in. 0 is returned for a
// null array and for an empty list alike.
int KaleonUtilities::toDoubleArray(const QList<double>& list, double* values)
{
    if (!values)
        return 0;
    for (int i = 0; i < list.size(); ++i)
        values[i] = list.at(i);
    return list.size();
}

int KaleonUtilities::curvePointsToArrays(const QList<BlackCoordinate>& points, double* x, double* y)
{
    if (!x || !y || points.isEmpty())
        return -1;
    for (int i = 0; i < points.size(); ++i) {
        x[i] = points.at(i).x();
        y[i] = points.at(i).y();
    }
    return points.size();
}

namespace {

// The last of the curve types 0 to 8, and the only one whose axes are swapped.
const int kCustomBlackCurveType = 8;

// The point (20, 60) becomes (60, 20). The order of the points is kept, and swapping twice gives
// the original curve back.
QList<BlackCoordinate> swappedAxes(const QList<BlackCoordinate>& points)
{
    QList<BlackCoordinate> out;
    out.reserve(points.size());
    for (const BlackCoordinate& p : points)
        out.append(BlackCoordinate(p.y(), p.x()));
    return out;
}

} // namespace

// Must be paired with blackCurveFromEngine() using the same curve type; a different type on the
// way back would leave a curve with its axes exchanged.
QList<BlackCoordinate> KaleonUtilities::blackCurveToEngine(const QList<BlackCoordinate>& points, int curveType)
{
    return curveType == kCustomBlackCurveType ? swappedAxes(points) : points;
}

QList<BlackCoordinate> KaleonUtilities::blackCurveFromEngine(const QList<BlackCoordinate>& points, int curveType)
{
    // The same swap as on the way in, since it is its own inverse; other types pass through
    // unchanged.
    return curveType == kCustomBlackCurveType ? swappedAxes(points) : points;
}
