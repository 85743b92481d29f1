// Printer-profile parameters read back into the profile settings and the viewing illuminant.
#include <cmath>
#include <vector>

#include "Exception.h"
#include "Kaleon/KLColorSpace.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "PlusNColor.h"
#include "PlusNColorInfo.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "ViewingIlluminant.h"
#include "WrapperSupport.h"

using namespace wrappers;

namespace {

// The curve type whose points are the custom control points rather than an engine preset.
const int kCustomBlackCurve = 8;

using InkLimitHandle = Owned<ZVInkLimitRef, ZVInkLimitRelease>;
using BlackHandle = Owned<ZVBlackGenerationRef, ZVBlackGenerationRelease>;
using InkHandle = Owned<ZVInkGenerationRef, ZVInkGenerationRelease>;
using EnvironmentHandle = Owned<ZVViewingEnvironmentRef, ZVViewingEnvironmentRelease>;
using IlluminantHandle = Owned<ZVIlluminantRef, ZVIlluminantRelease>;

// Ends a read by throwing; the populate methods below catch the exception, log its text and return
// false. Being noreturn, it tells the compiler that code after a failed check is not reached.
[[noreturn]] void failed(const QString& location, const char* call)
{
    throw Exception(QStringLiteral("%1 -> Error calling %2()").arg(location, QString::fromLatin1(call)));
}

// Makes an engine call, adds the status as its last argument and returns the value only on
// KL_SUCCESS; otherwise it throws with the call's name taken from the macro argument. The lambda
// runs on the spot, so the macro can stand inside an expression. It suits only calls whose status
// comes last and which take at least one argument before it.
#define READ_CHECKED(call, ...)                                                                                        \
    [&] {                                                                                                              \
        KLStatus st_ = KL_FAILURE;                                                                                     \
        auto value_ = call(__VA_ARGS__, &st_);                                                                         \
        if (st_ != KL_SUCCESS)                                                                                         \
            failed(VELQUOR_LOCATION, #call);                                                                           \
        return value_;                                                                                                 \
    }()

// The comparison is strict: a difference equal to the tolerance is not near, and neither is a NaN.
bool near(double a, double b, double tolerance)
{
    return std::fabs(a - b) < tolerance;
}

// Holds what was read for one extra ink until all reads are done. The two vectors are parallel,
// one entry per curve point, and both stay empty when the engine reports no points.
struct ExtraInk {
    bool present = false;
    double neutral = 50;
    double hue = 50;
    bool preserve = false;
    std::vector<double> fractions;
    std::vector<double> positions;
};

// The engine counts table sizes from 1, the settings from 0: 1 becomes 0 and 4 becomes 3. Anything
// else becomes -1 and does not stop the read.
int tableSizeFromEngine(int size)
{
    return size >= 1 && size <= 4 ? size - 1 : -1;
}

// The two numberings follow different orders, so no offset can replace this table: 5 becomes 1
// while 3 becomes 2. An unlisted method gives -1.
int adaptationFromEngine(int method)
{
    switch (method) {
    case 2:
        return 0;
    case 5:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return -1;
    }
}

int colorSpaceFromEngine(ZVColorSpace space)
{
    if (space == kZVColorSpaceRGB)
        return 0;
    if (space == kZVColorSpaceCMYK)
        return 1;
    // Four consecutive engine values follow on from RGB and CMYK: 13 becomes 2 and 16 becomes 5.
    // The subtraction relies on these engine values staying consecutive.
    if (space >= 13 && space <= 16)
        return space - 11;
    return -1;
}

} // namespace

// Recognises a preset by comparing the curve with known points and returns its number, 0 to 4, or
// -1 when none fits. A missing array matches nothing, so null pointers may be passed in.
int KaleonSDKWrapper::inkGenerationTypeFromCurve(const double* fractions, const double* positions, long count)
{
    // Reads as many entries as the list names, without a bounds check, so each list must be as
    // long as the count of the case that uses it. With a tolerance of 0.01, a position of 11.005
    // matches 11 and 11.02 does not.
    auto positionsAre = [&](std::initializer_list<double> wanted) {
        if (!positions)
            return false;
        int i = 0;
        for (double w : wanted)
            if (!near(positions[i++], w, 0.01))
                return false;
        return true;
    };
    // Fractions run from 0 to 1 here, not to 100 like the positions, hence the tighter tolerance.
    auto fractionsAre = [&](std::initializer_list<double> wanted) {
        if (!fractions)
            return false;
        int i = 0;
        for (double w : wanted)
            if (!near(fractions[i++], w, 0.0001))
                return false;
        return true;
    };
    // The number of points picks the array that tells the presets apart: positions for four or two
    // points, fractions for three. Positions 0, 24, 64, 100 give 0, and fractions 0, 1, 1 give 2.
    switch (count) {
    case 4:
        if (positionsAre({ 0, 11, 56, 100 }))
            return 1;
        if (positionsAre({ 0, 24, 64, 100 }))
            return 0;
        return -1;
    case 3:
        if (fractionsAre({ 0.5, 1, 1 }))
            return 3;
        if (fractionsAre({ 0, 1, 1 }))
            return 2;
        return -1;
    case 2:
        return positionsAre({ 0, 100 }) ? 4 : -1;
    default:
        return -1;
    }
}

// Works in two halves: all engine values are first read into locals, then written to the settings.
// A failed read throws before the first write, so the settings are not left with half of a
// profile. Keep new reads in the first half.
bool KaleonSDKWrapper::populatePrinterProfileSettingsWithProfileParams(
    ZVProfilePrinterParamsRef params, ProfileSettingsInfo* settings, bool resetWhitePoint)
{
    try {
        if (!settings)
            throw Exception(QStringLiteral("%1 -> No profile settings").arg(VELQUOR_LOCATION));
        // Shared by the Has... queries, whose status is not examined: their answer alone decides
        // whether the optional part is read.
        KLStatus unchecked = KL_SUCCESS;
        // Stays -1 when the profile carries no ink limit, and is passed to the settings as such.
        double inkLimit = -1;
        if (ZVProfilePrinterParamsHasInkLimit(params, &unchecked)) {
            InkLimitHandle limit(READ_CHECKED(ZVProfilePrinterParamsInkLimitCopy, params));
            if (!limit)
                failed(VELQUOR_LOCATION, "ZVProfilePrinterParamsInkLimitCopy");
            inkLimit = double(READ_CHECKED(ZVInkLimitGetInkValue, limit.get()));
        }
        bool hasBlack = false, useMaximumBlack = false, intelligentBlack = false;
        int blackWidth = 0, curveType = -1, blackStart = 0;
        double maxBlack = 0;
        // A curve of fewer than two points has no second and no last point to take them from.
        bool curveGivesStartAndMax = false;
        QList<BlackCoordinate> curve;
        if (ZVProfilePrinterParamsHasBlackGeneration(params, &unchecked)) {
            hasBlack = true;
            BlackHandle black(READ_CHECKED(ZVProfilePrinterParamsBlackGenerationCopy, params));
            if (!black)
                failed(VELQUOR_LOCATION, "ZVProfilePrinterParamsBlackGenerationCopy");
            const int blackType = READ_CHECKED(ZVBlackGenerationGetBlackType, black.get());
            // A black type outside 0 to 2 gives up the whole read, whereas an unknown curve type
            // below only becomes -1 and reading goes on.
            if (blackType < 0 || blackType > 2)
                throw Exception(QStringLiteral("%1 -> Unhandled black type").arg(VELQUOR_LOCATION));
            useMaximumBlack = READ_CHECKED(ZVBlackGenerationGetUseMaximumBlack, black.get());
            intelligentBlack = READ_CHECKED(ZVBlackGenerationGetIsIntelligentBlackEnabled, black.get());
            blackWidth = int(READ_CHECKED(ZVBlackGenerationGetBlackWidth, black.get()));
            curveType = READ_CHECKED(ZVBlackGenerationGetCurveType, black.get());
            if (curveType < 0 || curveType > 8)
                curveType = -1;
            const long n = READ_CHECKED(ZVBlackGenerationGetCurveNumberOfPoints, black.get());
            // Without points the curve stays empty, and that empty curve is what the settings
            // receive later.
            if (n > 0) {
                std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
                KLStatus st = KL_FAILURE;
                ZVBlackGenerationGetCurvePoints(black.get(), x.data(), y.data(), n, &st);
                if (st != KL_SUCCESS)
                    failed(VELQUOR_LOCATION, "ZVBlackGenerationGetCurvePoints");
                for (long i = 0; i < n; ++i)
                    curve.append(BlackCoordinate(x[size_t(i)], y[size_t(i)]));
                if (n >= 2) {
                    curveGivesStartAndMax = true;
                    if (curveType == kCustomBlackCurve) {
                        // Held as black over grey like every curve: from (black start, 0) to (100,
                        // maximum black); the settings take it back as its control points.
                        blackStart = int(x[0]);
                        // The casts to int cut off the fraction, so a maximum of 94.7 is stored as
                        // 94. Start and maximum come from the engine's raw points, not from the
                        // control points that the next line puts into curve.
                        maxBlack = double(int(y[size_t(n - 1)]));
                        curve = KaleonUtilities::blackCurveFromEngine(curve, curveType);
                    } else {
                        // The engine's presets give black (y) over grey (x): no black up to the
                        // start, the maximum black at grey 100.
                        long lastWithoutBlack = 0;
                        // Walks to the last point before black sets in. With x 0, 20, 40, 100 and
                        // y 0, 0, 30, 95 it stops at index 1, giving a start of 20 and a maximum
                        // of 95. If the second point already has black, the start is the first
                        // point's x.
                        while (lastWithoutBlack + 1 < n && y[size_t(lastWithoutBlack + 1)] <= 0.0)
                            ++lastWithoutBlack;
                        blackStart = int(x[size_t(lastWithoutBlack)]);
                        maxBlack = double(int(y[size_t(n - 1)]));
                    }
                }
            }
        }
        ExtraInk inks[4];
        // The engine and the settings number the extra inks from 1, the array from 0. An ink that
        // the profile lacks keeps present false and is handled in the write loop.
        for (int ink = 1; ink <= 4; ++ink) {
            if (!ZVProfilePrinterParamsHasExtraColorInkGeneration(params, ink, &unchecked))
                continue;
            ExtraInk& e = inks[ink - 1];
            e.present = true;
            InkHandle generation(READ_CHECKED(ZVProfilePrinterParamsExtraColorInkGenerationCopy, params, ink));
            if (!generation)
                failed(VELQUOR_LOCATION, "ZVProfilePrinterParamsExtraColorInkGenerationCopy");
            e.neutral = READ_CHECKED(ZVInkGenerationGetNeutralAmount, generation.get());
            e.hue = READ_CHECKED(ZVInkGenerationGetHueLikeness, generation.get());
            e.preserve = READ_CHECKED(ZVInkGenerationGetPreserveGamut, generation.get());
            const long n = READ_CHECKED(ZVInkGenerationGetPointCount, generation.get());
            if (n > 0) {
                // Both vectors get their full size before the call, because the engine writes
                // through the raw pointers and is told only n.
                e.fractions.resize(size_t(n));
                e.positions.resize(size_t(n));
                KLStatus st = KL_FAILURE;
                ZVInkGenerationGetPoints(generation.get(), e.fractions.data(), e.positions.data(), n, &st);
                if (st != KL_SUCCESS)
                    failed(VELQUOR_LOCATION, "ZVInkGenerationGetPoints");
            }
        }
        // These parameters have no Has... query before them, so each must be readable: one failure
        // abandons the whole read.
        const double saturation = READ_CHECKED(ZVProfilePrinterParamsGetSaturation, params);
        const double smoothness = READ_CHECKED(ZVProfilePrinterParamsGetSmoothness, params);
        const double contrast = READ_CHECKED(ZVProfilePrinterParamsGetContrast, params);
        const double neutralizeGray = READ_CHECKED(ZVProfilePrinterParamsGetNeutralizeGray, params);
        const int bitDepth = READ_CHECKED(ZVProfilePrinterParamsGetTableBitDepth, params);
        const int aToB = tableSizeFromEngine(READ_CHECKED(ZVProfilePrinterParamsGetTableSizeAToBEnum, params));
        const int bToA = tableSizeFromEngine(READ_CHECKED(ZVProfilePrinterParamsGetTableSizeBToAEnum, params));
        const int adaptation = adaptationFromEngine(READ_CHECKED(ZVProfilePrinterParamsGetChromaticAdaptation, params));
        const double geometry = READ_CHECKED(ZVProfilePrinterParamsGetGeometry, params);
        const int version = READ_CHECKED(ZVProfilePrinterParamsGetProfileVersion, params);
        const ZVColorSpace engineSpace = READ_CHECKED(ZVProfilePrinterParamsGetColorSpace, params);
        // An unset colour space is an error, but a set one that colorSpaceFromEngine does not know
        // passes on as -1.
        if (engineSpace == kZVColorSpaceUnset)
            failed(VELQUOR_LOCATION, "ZVProfilePrinterParamsGetColorSpace");
        const int colorSpace = colorSpaceFromEngine(engineSpace);
        QMap<QString, QString> attributes;
        KLStatus got = KL_FAILURE;
        // Custom attributes are optional. This call bypasses READ_CHECKED so that a failure leaves
        // the map empty and does not throw.
        ZVNameValueMapRef map = ZVProfilePrinterParamsGetCustomAttributes(params, &got);
        if (map && got == KL_SUCCESS)
            attributes = KaleonUtilities::toQMap(map);

        // Everything is read: only now the settings change.
        settings->setDefaults(resetWhitePoint);
        settings->setColorSpace(colorSpace);
        settings->setInkLimit(inkLimit);
        // Without black generation in the profile, the black settings stay as setDefaults left
        // them.
        if (hasBlack) {
            settings->setBlackCurveType(curveType);
            // With fewer than two points the start and maximum keep what setDefaults gave them,
            // though the curve itself is still stored below.
            if (curveGivesStartAndMax) {
                settings->setBlackStart(blackStart);
                settings->setMaxBlack(maxBlack);
            }
            settings->setBlackWidth(blackWidth);
            settings->setBlackCoordinates(curve);
            settings->useMaximumBlack = useMaximumBlack;
            settings->setUseIntelligentBlack(intelligentBlack);
        }
        for (int ink = 1; ink <= 4; ++ink) {
            const ExtraInk& e = inks[ink - 1];
            double neutral = e.neutral, hue = e.hue;
            bool preserve = e.preserve;
            int type = -1;
            if (e.present) {
                // The type is not stored in the profile's ink data read here, so it is worked out
                // from the curve. An ink without points passes null pointers and a count of 0,
                // which gives -1.
                type = inkGenerationTypeFromCurve(e.fractions.empty() ? nullptr : e.fractions.data(),
                    e.positions.empty() ? nullptr : e.positions.data(), long(e.fractions.size()));
            } else if (settings->plusNColorInfo()) {
                // An ink absent from the profile gets back the values the settings hold at this
                // moment, after setDefaults, so the four writes below leave it as it is.
                const PlusNColor current = settings->plusNColor(ink);
                neutral = current.neutralAmount;
                hue = current.hueLikeness;
                preserve = current.preserveGamut;
                type = current.inkGenerationType;
            }
            // Settings without plus-N information have nowhere to keep these values, so even an
            // ink found in the profile is passed over.
            if (!settings->plusNColorInfo())
                continue;
            settings->setPlusNNeutralAmount(ink, neutral);
            settings->setPlusNHueLikeness(ink, hue);
            settings->setPlusNPreserveGamut(ink, preserve);
            settings->setPlusNInkGenerationType(ink, type);
        }
        settings->setSaturation(saturation);
        settings->setSmoothness(smoothness);
        settings->setContrast(contrast);
        settings->setNeutralizeGray(neutralizeGray);
        settings->setBitDepth(bitDepth);
        settings->setAToBTableSize(aToB);
        settings->setBToATableSize(bToA);
        settings->setChromaticAdaptation(adaptation);
        settings->setGeometry(geometry);
        settings->setIccVersion(version);
        // Stays last, so whatever the attributes set stands over the values written above.
        settings->fromAttributeMap(attributes, resetWhitePoint);
        return true;
    } catch (const Exception& e) {
        // Failures raised on purpose carry their own text and are logged as information; anything
        // else is logged as an error. Both lead to false.
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unknown error in populatePrinterProfileSettingsWithProfileParams()"));
    }
    return false;
}

// Reads the viewing illuminant into a local and copies it out at the end. A null illuminant is
// allowed: everything is still read and checked, and only the copy is left out.
bool KaleonSDKWrapper::populatePrinterProfileSettingsWithProfileParams(
    ZVProfilePrinterParamsRef params, ViewingIlluminant* illuminant)
{
    try {
        KLStatus unchecked = KL_SUCCESS;
        // A profile without a viewing illuminant is no failure: the result is true and the
        // caller's object keeps its old value. True therefore does not prove that a value was
        // read.
        if (!ZVProfilePrinterParamsHasViewIlluminant(params, &unchecked))
            return true;
        EnvironmentHandle environment(READ_CHECKED(ZVProfilePrinterParamsViewIlluminantCopy, params));
        if (!environment)
            failed(VELQUOR_LOCATION, "ZVProfilePrinterParamsViewIlluminantCopy");
        IlluminantHandle engineIlluminant(READ_CHECKED(ZVViewingEnvironmentCreateIlluminantCopy, environment.get()));
        if (!engineIlluminant)
            failed(VELQUOR_LOCATION, "ZVViewingEnvironmentCreateIlluminantCopy");
        const ZVIlluminantType type = READ_CHECKED(ZVIlluminantGetType, engineIlluminant.get());
        if (type < 0)
            failed(VELQUOR_LOCATION, "ZVIlluminantGetType");
        ViewingIlluminant made;
        // Type 0 is described by its own spectral curve, daylight by its colour temperature, and
        // the remaining supported types by their number alone.
        if (type == 0) {
            ColorHandle curve(READ_CHECKED(ZVIlluminantGetIlluminantCurve, engineIlluminant.get()));
            if (!curve)
                failed(VELQUOR_LOCATION, "ZVIlluminantGetIlluminantCurve");
            ZVCT::ColorValue* value = ZVCT::ColorValue::colorValueFactory(curve.get());
            // The cast gives null when the curve is not held as spectral data, and then the
            // illuminant cannot be built from it.
            auto* spectral = dynamic_cast<ZVCT::SpectralColorValue*>(value);
            if (!spectral) {
                // The factory's object is owned here through a plain pointer. It has to be deleted
                // before failed throws, and again on the normal path once made has been built.
                delete value;
                failed(VELQUOR_LOCATION, "ZVIlluminantGetIlluminantCurve");
            }
            made = ViewingIlluminant(*spectral);
            delete value;
            KLStatus ignored = KL_SUCCESS;
            // The name is optional: its status is ignored, and without a string the illuminant
            // keeps the name it was built with.
            StringHandle name(ZVIlluminantGetName(engineIlluminant.get(), &ignored));
            if (name)
                made.setName(QString::fromUtf8(ZVUniStringToUtf8(name.get())));
        } else if (type == kZVIlluminantDaylight) {
            // The temperature is passed as a double, which sets this construction apart from the
            // last branch, where the type itself is the argument.
            made = ViewingIlluminant(double(READ_CHECKED(ZVIlluminantGetCCT, engineIlluminant.get())));
        } else if (type == 6 || type == 8) {
            // Types 6 and 8 are turned down by an exception, so the method returns false and the
            // caller's illuminant is unchanged.
            throw Exception(QStringLiteral("%1 -> Unsupported illuminant type - %2").arg(VELQUOR_LOCATION).arg(type));
        } else {
            made = ViewingIlluminant(type);
        }
        if (illuminant)
            *illuminant = made;
        return true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unknown error in populatePrinterProfileSettingsWithProfileParams()"));
    }
    return false;
}

bool KaleonSDKWrapper::readViewIlluminant(ZVProfilePrinterParamsRef params, LightingInfo& lighting)
{
    // The type of the pointer selects the illuminant overload. It is the address of a member and
    // so never null, and true has the same meaning as there: lighting may be unchanged.
    return populatePrinterProfileSettingsWithProfileParams(params, &lighting.viewIlluminant);
}
