/*
 * Wraps the colour matching library for one calibration. initMatchingObjects() comes first: it
 * turns the controller's settings into a parameter object and creates the matching object from it.
 * Target patches are then fetched, their measurements handed back, the transform built, and the
 * lookup tables and matrix read out. These steps share _matchingObject, so they need a successful
 * init, and _controller must be set before that. Library failures are logged here and returned as
 * false, and handles the library gives out are released here.
 */
#include "MatchingEngine.h"

#include <QMap>
#include <QStringList>

#include <mutex>

#include "CalException.h"
#include "DisplayColorSpace.h"
#include "DisplayController.h"
#include "FileObserver.h"
#include "Kaleon/KLColor.h"
#include "Logger.h"

namespace ColorCalibration {

namespace {
Logger* log()
{
    return Logger::getInstance();
}
void logError(const char* location, const QString& text)
{
    log()->error(QLatin1String(location), text);
}
// The format needs a %1, which takes the status number.
QString statusText(const char* format, KLStatus status)
{
    return QString::fromLatin1(format).arg(status);
}
} // namespace

MatchingEngine::MatchingEngine() = default;

MatchingEngine::~MatchingEngine()
{
    releaseMatchingObjects();
}

int MatchingEngine::zvColorSpace(ColorCalibrator::eDisplayColorSpace space)
{
    // Translates the calibrator's numbering into the library's: 2 becomes 0 and 3 stays 3. A value
    // not listed gives -1. call_once() fills the map a single time even if two threads arrive
    // together.
    static QMap<int, int> cvtMap;
    static std::once_flag once;
    std::call_once(once, [] { cvtMap = { { 1, 1 }, { 2, 0 }, { 3, 3 }, { 4, 2 }, { 5, 5 }, { 6, 4 }, { 7, 6 } }; });
    return cvtMap.value(space, -1);
}

int MatchingEngine::zvIlluminant(ColorCalibrator::eCIEIlluminant illuminant)
{
    static QMap<int, int> wpMap;
    static std::once_flag once;
    // The library's numbers are one higher than the calibrator's: 2 becomes 3, which
    // reportColorSpaceParameters() prints as D65. Zero is left out because it stands there for a
    // custom white point.
    std::call_once(once, [] { wpMap = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 } }; });
    return wpMap.value(illuminant, -1);
}

void MatchingEngine::releaseMatchingObjects()
{
    // The object goes before the parameters it was created from. Both pointers are cleared, so a
    // second call, or the destructor after a failed init, releases nothing twice.
    if (_matchingObject)
        ZVDisplayMatchingObjectRefRelease(_matchingObject);
    if (_matchingParams)
        ZVDisplayMatchingParamsRelease(_matchingParams);
    _matchingObject = nullptr;
    _matchingParams = nullptr;
}

bool MatchingEngine::initMatchingObjects()
{
    // Each init starts from nothing, so a repeated calibration neither leaks the old handles nor
    // keeps the old limited primaries.
    releaseMatchingObjects();
    _limitedPrimaries = 0;
    if (!initMatchingParameters())
        return false;
    KLStatus status = KL_SUCCESS;
    _matchingObject = ZVDisplayMatchingObjectRefCreate(_matchingParams, &status);
    if (status != KL_SUCCESS) {
        // A handle may come back together with an error status. It is released and cleared so that
        // no later step uses it.
        if (_matchingObject)
            ZVDisplayMatchingObjectRefRelease(_matchingObject);
        _matchingObject = nullptr;
        logError(CC_LOCATION, statusText("ZVDisplayMatchingObjectRefCreate() failed. Error = %1.", status));
        return false;
    }
    return true;
}

bool MatchingEngine::initMatchingParameters()
{
    // The steps below throw on failure, so one handler logs the message and returns false.
    // Parameters created by then stay in _matchingParams until the next init or the destructor
    // releases them.
    try {
        DisplayController& c = *_controller;
        const ColorCalibrator::eDisplayColorSpace cs = c.stateColorSpace();
        if (cs == ColorCalibrator::CS_UNKNOWN)
            throw CalException(QStringLiteral("Cannot initialize color matching: no color space."));
        KLStatus status = KL_SUCCESS;
        _matchingParams = ZVDisplayMatchingParamsCreate(&status);
        if (status != KL_SUCCESS)
            throw CalException(statusText("ZVDisplayMatchingParamsCreate() failed. Error = %1.", status));
        KLStatus ignored = KL_SUCCESS;
        // getLuts() sizes its buffers with the same lutCount() values, so the counts must not
        // change between init and reading the tables.
        ZVDisplayMatchingParamsSetNumberOfPreLutSteps(
            _matchingParams, c.lutCount(DisplayController::PRE_LUT), &ignored);
        ZVDisplayMatchingParamsSetNumberOfPostLutSteps(
            _matchingParams, c.lutCount(DisplayController::POST_LUT), &ignored);
        // Such a colour space is described to the library by its three primaries, all of which the
        // controller must supply. The others are named by number through zvColorSpace().
        if (DisplayColorSpace::isNonKaleon(cs)) {
            CVAL::xyColorValue primaries[3];
            if (!c.redPrimary(primaries[0]) || !c.greenPrimary(primaries[1]) || !c.bluePrimary(primaries[2]))
                throw CalException(QStringLiteral("Need to set primaries for colorspace %1.").arg(cs));
            using Setter = void (*)(ZVDisplayMatchingParamsRef, ZVColorRef, KLStatus*);
            static const Setter setters[3] = { ZVDisplayMatchingParamsSetRedChromaticity,
                ZVDisplayMatchingParamsSetGreenChromaticity, ZVDisplayMatchingParamsSetBlueChromaticity };
            static const char* const failures[3] = { "Failed to set red chromaticity for colorspace %1.",
                "Failed to set green chromaticity for colorspace %1.",
                "Failed to set blue chromaticity for colorspace %1." };
            for (int i = 0; i < 3; ++i) {
                setters[i](_matchingParams, primaries[i], &status);
                // Released before the status is checked, because the throw would skip it.
                primaries[i].zvRelease();
                if (status != KL_SUCCESS)
                    throw CalException(QString::fromLatin1(failures[i]).arg(cs));
            }
        } else {
            ZVDisplayMatchingParamsSetRGBColorSpace(_matchingParams, zvColorSpace(cs), &status);
            if (status != KL_SUCCESS)
                throw CalException(statusText("ZVDisplayMatchingParamsSetRGBColorSpace() failed. Error = %1.", status));
        }
        // The sRGB curve is a setting of its own; otherwise a single gamma value is passed, and
        // without one the init fails.
        if (c.isGammaSrgb()) {
            ZVDisplayMatchingParamsSetSRGBGamma(_matchingParams, &status);
            if (status != KL_SUCCESS)
                throw CalException(statusText("ZVDisplayMatchingParamsSetSRGBGamma() failed. Error = %1.", status));
        } else {
            double gamma = 0;
            if (!c.gamma(gamma))
                return false;
            ZVDisplayMatchingParamsSetGamma(_matchingParams, gamma, &status);
            if (status != KL_SUCCESS)
                throw CalException(statusText("ZVDisplayMatchingParamsSetGamma() failed. Error = %1.", status));
        }
        if (!setWhitePoint(status))
            throw CalException(QStringLiteral("Failed to set white point. Error Code: %1").arg(status));
        // A native contrast ratio sets the black point to the minimum neutral, and the
        // controller's contrastRatio() is then not read.
        if (c.isContrastRatioNative()) {
            ZVDisplayMatchingParamsSetBlackPointToMinimumNeutral(_matchingParams, &status);
            if (status != KL_SUCCESS)
                throw CalException(
                    statusText("ZVDisplayMatchingParamsSetBlackPointToMinimumNeutral() failed. Error = %1.", status));
        } else {
            ZVDisplayMatchingParamsSetContrastRatio(_matchingParams, c.contrastRatio(), &status);
            if (status != KL_SUCCESS)
                throw CalException(statusText("ZVDisplayMatchingParamsSetContrastRatio() failed. Error = %1.", status));
        }
        // Called after the primaries and the white point are set, as it reads them back from the
        // library. A failed read-back fails the init as well.
        if (!reportColorSpaceParameters())
            throw CalException(QStringLiteral("reportColorspaceParameters() failed."));
        if (c.useCoefficientScaling()) {
            using Setter = void (*)(ZVDisplayMatchingParamsRef, double, KLStatus*);
            // Pairs each setter with its limit and its message, so that one loop applies them all.
            // The diagonal entries are a channel's weight on itself, the others its share in
            // another channel, hence the separate ranges.
            const struct {
                Setter set;
                double value;
                const char* failure;
            } limits[4] = {
                { ZVDisplayMatchingParamsSetMinimumMatrixDiagonalValue, c.minMatrixDiagonalCoefficient(),
                    "ZVDisplayMatchingParamsSetMinimumMatrixDiagonalValue() failed." },
                { ZVDisplayMatchingParamsSetMaximumMatrixDiagonalValue, c.maxMatrixDiagonalCoefficient(),
                    "ZVDisplayMatchingParamsSetMaximumMatrixDiagonalValue() failed." },
                { ZVDisplayMatchingParamsSetMinimumMatrixNonDiagonalValue, c.minMatrixCoefficient(),
                    "ZVDisplayMatchingParamsSetMinimumMatrixNonDiagonalValue() failed." },
                { ZVDisplayMatchingParamsSetMaximumMatrixNonDiagonalValue, c.maxMatrixCoefficient(),
                    "ZVDisplayMatchingParamsSetMaximumMatrixNonDiagonalValue() failed." },
            };
            for (const auto& limit : limits) {
                limit.set(_matchingParams, limit.value, &status);
                if (status != KL_SUCCESS)
                    throw CalException(QString::fromLatin1(limit.failure));
            }
        }
        return true;
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        return false;
    }
}

bool MatchingEngine::setWhitePoint(KLStatus& status)
{
    DisplayController& c = *_controller;
    switch (c.whitePointType()) {
    case 0:
    // Both types pass the white point as x and y coordinates from the controller.
    case 1: {
        CVAL::xyColorValue white;
        c.whitePoint(white);
        ZVDisplayMatchingParamsSetWhiteChromaticity(_matchingParams, white, &status);
        break;
    }
    // The controller's illuminant is in the calibrator's numbering and must go through
    // zvIlluminant() first.
    case 2:
        ZVDisplayMatchingParamsSetWhiteChromaticityToStandard(
            _matchingParams, zvIlluminant(ColorCalibrator::eCIEIlluminant(c.whitePointIlluminant())), &status);
        break;
    case 3:
        ZVDisplayMatchingParamsSetWhiteChromaticityToNative(_matchingParams, true, &status);
        break;
    default:
        // No library call is made for an unlisted type, so a status is set by hand; without it the
        // earlier success would stand and the function would return true.
        status = 11;
        break;
    }
    return status == KL_SUCCESS;
}

bool MatchingEngine::reportColorSpaceParameters()
{
    try {
        // Logs the values the library holds, not the ones that were requested, so the log shows
        // what the matching will work with.
        log()->message(QStringLiteral("Calibrate to colorspace -----------------------------------------"));
        using Getter = ZVColorRef (*)(ZVDisplayMatchingParamsRef, KLStatus*);
        const struct {
            Getter get;
            const char* line;
            const char* failure;
        } colours[4] = {
            { ZVDisplayMatchingParamsGetRedChromaticity, "    red: x=%1, y=%2",
                "ZVDisplayMatchingParamsGetRedChromaticity failed, error = %1." },
            { ZVDisplayMatchingParamsGetGreenChromaticity, "  green: x=%1, y=%2",
                "ZVDisplayMatchingParamsGetGreenChromaticity failed, error = %1." },
            { ZVDisplayMatchingParamsGetBlueChromaticity, "   blue: x=%1, y=%2",
                "ZVDisplayMatchingParamsGetBlueChromaticity failed, error = %1." },
            { ZVDisplayMatchingParamsGetWhiteChromaticity, "  white: x=%1, y=%2",
                "ZVDisplayMatchingParamsGetWhiteChromaticity failed, error = %1." },
        };
        for (const auto& colour : colours) {
            KLStatus status = KL_SUCCESS;
            ZVColorRef xy = colour.get(_matchingParams, &status);
            // A null handle counts as a failure even when the status reports success. A handle
            // that came with an error is still released before the throw.
            if (status != KL_SUCCESS || !xy) {
                if (xy)
                    ZVColorRelease(xy);
                throw CalException(statusText(colour.failure, status));
            }
            CVAL::xyColorValue value;
            // The coordinates are taken over before the handle is released; xy must not be used
            // after that.
            value = xy;
            ZVColorRelease(xy);
            log()->message(QString::fromLatin1(colour.line).arg(value.x(), 0, 'g').arg(value.y(), 0, 'g'));
        }
        KLStatus status = KL_SUCCESS;
        const int type = ZVDisplayMatchingParamsGetWhiteChromaticityIlluminantType(_matchingParams, &status);
        if (status != KL_SUCCESS)
            throw CalException(
                statusText("ZVDisplayMatchingParamsGetWhiteChromaticityIlluminantType failed, error = %1.", status));
        const bool native = ZVDisplayMatchingParamsGetWhiteChromaticityToNative(_matchingParams, &status);
        if (status != KL_SUCCESS)
            throw CalException(statusText("ZVDisplayMatchingParamsGetWhiteChromaticityToNative failed, error = %1.", status));
        static const char* const names[5] = { "    Custom whitepoint", "    D50 whitepoint", "    D55 whitepoint",
            "    D65 whitepoint", "    D75 whitepoint" };
        // The type is tested first and the native flag counts only outside 0 to 4: type 3 prints
        // D65 whatever the flag says.
        log()->message(type >= 0 && type <= 4 ? QString::fromLatin1(names[type])
                : native                      ? QStringLiteral("    Native whitepoint")
                                              : QStringLiteral("    Other whitepoint"));
        log()->message(QStringLiteral("-----------------------------------------------------------------"));
        return true;
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        return false;
    }
}

bool MatchingEngine::getTargetPatches(QList<CVAL::CalibrationPatch>& list)
{
    unsigned long count = 0;
    KLStatus status = KL_SUCCESS;
    // Fetches the library's next batch of colours to measure and appends it to the list, which is
    // not cleared. An empty batch also returns true, so the caller has to look at the list; on
    // failure the list is unchanged.
    ZVColorRef* targets = ZVDisplayMatchingObjectGetNextTarget(_matchingObject, &count, &status);
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION, statusText("ZVDisplayMatchingObjectGetNextTarget() failed. Error = %1.", status));
        return false;
    }
    for (unsigned long i = 0; i < count; ++i) {
        CVAL::CalibrationPatch patch;
        patch.target = targets[i];
        list.append(patch);
    }
    // Releases the array and its colours together, so the patches must be filled before this.
    ZVReleaseChart(targets, count);
    return true;
}

bool MatchingEngine::setMeasuredPatches(QList<CVAL::CalibrationPatch>& list)
{
    CVAL::PatchVec patches(list);
    QVector<_ZVColor*> targets;
    QVector<_ZVColor*> measurements;
    // Used on the failure path as well, where one array may be filled and the other only partly.
    auto release = [&] {
        for (_ZVColor* c : qAsConst(targets))
            ZVColorRelease(c);
        for (_ZVColor* c : qAsConst(measurements))
            ZVColorRelease(c);
    };
    if (!patches.zvTargets(targets) || !patches.zvMeasurements(measurements)) {
        logError(CC_LOCATION, QStringLiteral("Error extracting ZVColorRefs from patches."));
        release();
        return false;
    }
    // Target i is paired with measurement i and only the targets' count is passed, so both arrays
    // must have the same length.
    const KLStatus status = ZVDisplayMatchingObjectSetPatches(
        _matchingObject, targets.data(), measurements.data(), (unsigned long)targets.size());
    // Comes before the status check, so both outcomes release the colours.
    release();
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION, statusText("ZVDisplayMatchingObjectSetPatches() failed. Error = %1.", status));
        return false;
    }
    return true;
}

bool MatchingEngine::buildColorTransform(QList<CVAL::CalibrationPatch>&)
{
    log()->message(QStringLiteral("Build color transform..."));
    // Cleared before the build, so a failed one does not leave the mask of an earlier run.
    _limitedPrimaries = 0;
    const KLStatus status = ZVDisplayMatchingObjectBuildMatchingTransforms(_matchingObject);
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION, statusText("ZVDisplayMatchingObjectBuildMatchingTransforms() failed. Error = %1.", status));
        return false;
    }
    // Kept apart from the build's status: if the mask cannot be read, the transform still stands
    // and the build counts as successful.
    KLStatus read = KL_SUCCESS;
    const int limited = ZVDisplayMatchingObjectGetLimitedPrimaries(_matchingObject, &read);
    if (read == KL_SUCCESS)
        _limitedPrimaries = limited;
    if (read == KL_SUCCESS && limited != 0) {
        // The panel cannot show the target's gamut: the monitor is set to the nearest it can.
        static const char* const names[3] = { "red", "green", "blue" };
        QStringList moved;
        for (int i = 0; i < 3; ++i) {
            // One bit per primary, bit 0 for red: a mask of 5 reports red and blue and skips
            // green.
            if (!(limited & (1 << i)))
                continue;
            ZVColorRef xy = ZVDisplayMatchingObjectGetMatchedChromaticity(_matchingObject, i, &read);
            CVAL::xyColorValue value;
            if (xy) {
                value = xy;
                ZVColorRelease(xy);
            }
            moved << QStringLiteral("%1 x=%2, y=%3").arg(QLatin1String(names[i])).arg(value.x(), 0, 'f', 4).arg(value.y(), 0, 'f', 4);
        }
        log()->message(QStringLiteral("The display cannot show the target primaries; calibrated to the nearest it can: %1")
                           .arg(moved.join(QStringLiteral("; "))));
    }
    return true;
}

unsigned short MatchingEngine::lutEntry(double value)
{
    // Scales 0 to 1 onto 16 bits and cuts off the fraction: 0.5 gives 32767. Exactly 1.0 is taken
    // as 0.9999 and gives 65528. Values must stay within 0 to 1, as converting one outside the
    // range of unsigned short is undefined.
    if (value == 1.0)
        value = 0.9999;
    return static_cast<unsigned short>(value * 65535);
}

bool MatchingEngine::getLuts(
    bool pre, std::vector<unsigned short>& red, std::vector<unsigned short>& green, std::vector<unsigned short>& blue)
{
    const unsigned long n = _controller->lutCount(pre ? DisplayController::PRE_LUT : DisplayController::POST_LUT);
    // The library writes into these buffers, so they have their full length before the call, and n
    // tells it how much room there is.
    std::vector<double> values[3] = { std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
        std::vector<double>(n, 0.0) };
    const KLStatus status = (pre ? ZVDisplayMatchingGetPreLuts : ZVDisplayMatchingGetPostLuts)(
        _matchingObject, values[0].data(), values[1].data(), values[2].data(), n);
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION,
            statusText(pre ? "ZVDisplayMatchingGetPreLuts() failed. Error = %1." : "ZVDisplayMatchingGetPostLuts() failed. Error = %1.",
                status));
        return false;
    }
    // The log receives the values as the library returned them, before lutEntry() rounds them
    // down.
    log()->message(FileObserver::LOG_ENGINE_DATA,
        pre ? QStringLiteral("\nPre LUTs ---------------------------------")
            : QStringLiteral("\nPost LUTs ---------------------------------"),
        values[0], values[1], values[2]);
    std::vector<unsigned short>* out[3] = { &red, &green, &blue };
    // Cleared only after a successful read, so on failure the caller keeps its earlier tables.
    for (auto* o : out)
        o->clear();
    for (unsigned long i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            out[c]->push_back(lutEntry(values[c][i]));
    return true;
}

bool MatchingEngine::getPreLUT(
    std::vector<unsigned short>& red, std::vector<unsigned short>& green, std::vector<unsigned short>& blue)
{
    return getLuts(true, red, green, blue);
}

bool MatchingEngine::getPostLUT(
    std::vector<unsigned short>& red, std::vector<unsigned short>& green, std::vector<unsigned short>& blue)
{
    return getLuts(false, red, green, blue);
}

bool MatchingEngine::getColorMatrix(std::vector<double>& matrix)
{
    // The library fills nine values in place, so the room must exist beforehand. Unlike in
    // getLuts(), the caller's earlier content is gone even if the read fails.
    matrix.assign(9, 0.0);
    const KLStatus status = ZVDisplayMatchingGetMatrix(_matchingObject, matrix.data());
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION, statusText("ZVDisplayMatchingGetMatrix() failed. Error = %1.", status));
        return false;
    }
    return true;
}

} // namespace ColorCalibration
