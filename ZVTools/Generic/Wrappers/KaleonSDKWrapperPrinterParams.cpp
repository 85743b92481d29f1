// Printer profile parameters filled from the profile settings, the viewing light, the test chart
// and, for optical-brightener profiles, the grey chart.
#include <QVector>

#include "CxfWrapper.h"
#include "Exception.h"
#include "FirstMeasuredValue.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "OptionTables.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "PlusNColorInfo.h"
#include "PrinterOptionTables.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WrapperSupport.h"

using namespace wrappers;

namespace {

using ParamsHandle = Owned<ZVProfilePrinterParamsRef, ZVProfilePrinterParamsRelease>;
using OBCParamsHandle = Owned<ZVProfileOBCParamsRef, ZVProfileOBCParamsRelease>;
using MapHandle = Owned<ZVNameValueMapRef, ZVNameValueMapRelease>;
using InkLimitHandle = Owned<ZVInkLimitRef, ZVInkLimitRelease>;
using BlackHandle = Owned<ZVBlackGenerationRef, ZVBlackGenerationRelease>;
using InkHandle = Owned<ZVInkGenerationRef, ZVInkGenerationRelease>;
using EnvironmentHandle = Owned<ZVViewingEnvironmentRef, ZVViewingEnvironmentRelease>;

// The extra-ink share (fraction) along the ink's hue range (position, percent), by generation type.
struct InkCurve {
    // Number of entries in use. Shorter curves leave the rest of both arrays at zero, and those
    // zeros must not be read as points.
    int count;
    double fractions[4];
    double positions[4];
};
// Indexed by generation type. Type 0 keeps the share at 0 up to position 24 and reaches 1 at 64;
// type 3 already starts at 0.5; type 4 is 1 throughout. Positions rise from 0 to 100 in each row,
// and count has to match the values given.
constexpr InkCurve kInkCurves[] = {
    { 4, { 0, 0, 1, 1 }, { 0, 24, 64, 100 } },
    { 4, { 0, 0, 1, 1 }, { 0, 11, 56, 100 } },
    { 3, { 0, 1, 1 }, { 0, 56, 100 } },
    { 3, { 0.5, 1, 1 }, { 0, 56, 100 } },
    { 2, { 1, 1 }, { 0, 100 } },
};

// Any type outside 0 to 4 takes the curve of type 2.
const InkCurve& inkCurveOfType(int type)
{
    // The cast sends negative types to the fallback too: -1 becomes a huge unsigned number, so it
    // never indexes the table.
    return static_cast<unsigned>(type) <= 4u ? kInkCurves[type] : kInkCurves[2];
}

// Two steps: the stored integer is read as a TestChartColorSpace, and that index is mapped to the
// engine's own constant.
ZVColorSpace engineColorSpace(int settingsColorSpace)
{
    return colorSpaceFromIndex(TestChartColorSpace(settingsColorSpace));
}

// Adds entries to the parameters' custom attributes: appended to those held, or set when none are.
void mergeCustomAttributes(ZVProfilePrinterParamsRef params, ZVNameValueMapRef entries, KLStatus& status)
{
    // The attributes already held are fetched first because a plain set would put the new entries
    // in their place. This is what lets the settings, lighting and chart attributes be added one
    // after another.
    ZVNameValueMapRef current = ZVProfilePrinterParamsGetCustomAttributes(params, &status);
    if (!current) {
        ZVProfilePrinterParamsSetCustomAttributes(params, entries, &status);
        return;
    }
    ZVNameValueMapAppend(current, entries, &status);
    // A refused append would otherwise be hidden by the set that follows.
    if (status == KL_SUCCESS)
        ZVProfilePrinterParamsSetCustomAttributes(params, current, &status);
}

// Copies entries into a new engine map and merges it into the custom attributes; false when the
// map cannot be made or the merge fails.
bool addCustomAttributes(ZVProfilePrinterParamsRef params, const QMap<QString, QString>& entries)
{
    KLStatus status = KL_SUCCESS;
    // The map is a temporary, released when this function returns, whether or not the merge
    // worked.
    MapHandle map(ZVNameValueMapCreate(&status));
    if (!map || status != KL_SUCCESS)
        return false;
    KaleonUtilities::toNameValueMap(map.get(), entries);
    mergeCustomAttributes(params, map.get(), status);
    return status == KL_SUCCESS;
}

// Lets the optical-brightener overload of createPrinterProfileParams() leave from any depth,
// including from printMeasurement(). That overload catches the exception, logs its text and
// returns null.
[[noreturn]] void fail(const QString& location, const QString& message)
{
    throw Exception(location + QStringLiteral(" -> ") + message);
}

// The engine colour of the patch's measured value of a mode in a print measurement space; throws
// lookupText when the patch has no value of the mode, valueText when none is in such a space.
_ZVColor* printMeasurement(const ZVCT::Patch& patch, eIlluminationMode mode, const QString& location,
    const char* lookupText, const char* valueText)
{
    // The returned pointer refers to a value held by the patch, so it must not be used after that
    // patch is gone. The two messages tell a missing measurement mode apart from a value in an
    // unsuitable colour space.
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured)
        fail(location, QString::fromLatin1(lookupText));
    ZVCT::ColorValue* value = nullptr;
    if (!ZVCT::firstMeasuredValueInSpaces(*measured, ZVCT::ColorValue::printMeasurementColorSpaces(), &value) || !value)
        fail(location, QString::fromLatin1(valueText));
    return static_cast<_ZVColor*>(*value);
}

} // namespace

// Adds one pair to an engine map, converting both strings. The temporary engine strings are
// released whether or not the add succeeded, and the outcome is left in status for the caller to
// check.
void KaleonSDKWrapper::addNameValue(ZVNameValueMapRef map, const char* name, const QString& value, KLStatus& status)
{
    ZVUniStringRef key = ZVUniStringCreateFromMBCS(name);
    ZVUniStringRef text = KaleonString::createUniString(value);
    ZVNameValueMapAddValue(map, key, text, &status);
    ZVUniStringRelease(key);
    ZVUniStringRelease(text);
}

// Sets an ink generation for each extra ink of a 5- to 8-colour space and returns how many there
// were. It returns -1 both for spaces without extra inks and for engine errors. After an error the
// inks handled before it remain set in the parameters.
int KaleonSDKWrapper::setExtraColorInkGeneration(
    int colorSpace, ZVProfilePrinterParamsRef params, const ProfileSettingsInfo& settings)
{
    if (colorSpace < kZVColorSpace5Color || colorSpace > kZVColorSpace8Color)
        return -1;
    // This counts the extra inks provided the engine's constants for 5 to 8 colours follow
    // directly after the spectral one: 5 colours then give 1 and 8 colours give 4.
    const int count = colorSpace - kZVColorSpaceSpectral;
    // Inks are numbered from 1, both in the settings and in the engine call.
    for (int ink = 1; ink <= count; ++ink) {
        const InkCurve& curve = inkCurveOfType(settings.plusNInkGenerationType(ink));
        KLStatus status = KL_SUCCESS;
        // Handed to the parameters further down and released at the end of each pass, so a new one
        // is made for every ink.
        InkHandle generation(ZVInkGenerationCreate(settings.plusNNeutralAmount(ink), settings.plusNHueLikeness(ink),
            settings.plusNPreserveGamut(ink), curve.fractions, curve.positions, curve.count, &status));
        if (!generation || status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error %1 in ZVInkGenerationCreate()").arg(status));
            return -1;
        }
        ZVProfilePrinterParamsSetExtraColorInkGeneration(params, generation.get(), ink, &status);
        if (status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error %1 in ZVProfilePrinterParamsSetExtraColorInkGeneration()").arg(status));
            return -1;
        }
    }
    return count;
}

// Writes the profile settings into freshly created parameters, stopping at the first refusal. It
// takes over params: on false they have already been released and the caller must not touch or
// release them again; on true they belong to the caller. A null handle is reported and refused.
bool KaleonSDKWrapper::fillPrinterProfileParams(ZVProfilePrinterParamsRef params, const ProfileSettingsInfo& settings)
{
    if (!params) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error calling ZVProfilePrinterParamsCreate()"));
        return false;
    }
    // On every failure the parameters go too, so the caller never holds a half-filled handle.
    ParamsHandle owned(params);
    // Logs and gives the return value in one expression. The location is passed in so that the log
    // points at the failing step and not at this lambda.
    auto failed = [](const QString& location, const char* text) {
        mainLog()->error(location, QString::fromLatin1(text));
        return false;
    };
    KLStatus status = KL_SUCCESS;
    // An ICC version that the map does not know is sent as 0, which leaves the engine to accept or
    // refuse it.
    ZVProfilePrinterParamsSetProfileVersion(params, iccVersionMap().value(settings.iccVersion(), 0), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetProfileVersion()");

    // The same engine colour space goes into the ink limit, the extra inks, the A-to-B table size
    // and the parameters themselves, so these cannot disagree.
    const ZVColorSpace space = engineColorSpace(settings.colorSpace());
    // The limit is cut to a whole number: 320.7 is passed as 320.
    InkLimitHandle inkLimit(ZVInkLimitCreate(space, int(settings.inkLimit()), &status));
    if (!inkLimit || status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVInkLimitCreate()");
    ZVProfilePrinterParamsSetInkLimit(params, inkLimit.get(), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetInkLimit()");

    // The handle is checked along with the status, because a black type outside 0 to 2 gives a
    // null result and ends the fill.
    BlackHandle black(createBlackGen(settings, status));
    if (!black || status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling createBlackGen()");
    ZVProfilePrinterParamsSetBlackGeneration(params, black.get(), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetBlackGeneration()");

    // A refused ink generation leaves the extra inks unnamed; the rest of the settings still go in.
    const int extraInks = setExtraColorInkGeneration(space, params, settings);
    // A result of -1 skips the names. That is the normal case for spaces without extra inks, so it
    // is not treated as an error.
    if (extraInks >= 1 && extraInks <= 4) {
        QVector<ZVUniStringRef> names;
        for (int ink = 1; ink <= extraInks; ++ink)
            names.append(createZVUniString(settings.plusNColor(ink).name()));
        // The names must be in ink order, since the array carries no ink numbers. The strings are
        // released before the status is examined, so the failure return below does not leak them.
        ZVProfilePrinterParamsSetExtraColorNames(params, names.constData(), extraInks, &status);
        for (ZVUniStringRef name : names)
            ZVUniStringRelease(name);
        if (status != KL_SUCCESS)
            return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetAdditionalColors()");
    }

    ZVProfilePrinterParamsSetSaturation(params, settings.saturation(), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetSaturation()");
    ZVProfilePrinterParamsSetSmoothness(params, settings.smoothness(), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetSmoothness()");
    ZVProfilePrinterParamsSetContrast(params, settings.contrast(), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetContrast()");
    ZVProfilePrinterParamsSetNeutralizeGray(params, settings.neutralizeGray(), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetNeutralizeGray()");
    ZVProfilePrinterParamsSetTableBitDepth(params, settings.bitDepth(), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetTableBitDepth()");
    // The A-to-B size is set together with the colour space, while the B-to-A size below is set
    // without it.
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(
        params, aToBTableSizeFromIndex(settings.aToBTableSize()), space, &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetTableSizeAToBWithEnum()");
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params, bToATableSizeFromIndex(settings.bToATableSize()), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetTableSizeBToAWithEnum()");
    ZVProfilePrinterParamsSetColorSpace(params, space, &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetColorSpace()");
    ZVProfilePrinterParamsSetChromaticAdaptation(
        params, chromaticAdaptationFromIndex(ChromaticAdaptationType(settings.chromaticAdaptation())), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetChromaticAdaptation()");

    // The parameters keep their own copies.
    inkLimit.reset();
    black.reset();

    const QMap<QString, QString> attributes = settings.toAttributeMap();
    // An empty map is skipped and does not count as a failure.
    if (!attributes.isEmpty() && !addCustomAttributes(params, attributes))
        return failed(VELQUOR_LOCATION, "Failed to set custom attributes into the profile params.");

    ZVProfilePrinterParamsSetEnableCxfData(params, settings.embedCxfData(), &status);
    if (status != KL_SUCCESS)
        return failed(VELQUOR_LOCATION, "Error calling ZVProfilePrinterParamsSetEnableCxfData()");
    // Gives the handle back without freeing it. Any return added before this line releases the
    // parameters; any added after it must leave them to the caller.
    owned.release();
    return true;
}

// Adds the viewing light and the lighting's attributes to existing parameters. Unlike
// fillPrinterProfileParams(), it never releases params on failure, so the caller has to.
bool KaleonSDKWrapper::setViewIlluminantAndAttributes(ZVProfilePrinterParamsRef params, const LightingInfo& lighting)
{
    KLStatus status = KL_SUCCESS;
    // A failed creation shows up as a null handle or as a bad status, so both are tested before
    // the environment is used.
    EnvironmentHandle environment(createViewingEnvRef(lighting.viewIlluminant, status));
    if (!environment || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error calling createViewingEnvRef()"));
        return false;
    }
    ZVProfilePrinterParamsSetViewIlluminant(params, environment.get(), &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error calling ZVProfilePrinterParamsSetViewIlluminant()"));
        return false;
    }
    // Merged into the attributes already held, so entries written earlier by the settings are not
    // dropped as a group.
    if (!addCustomAttributes(params, lighting.toAttributeMap())) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error calling ZVProfilePrinterParamsSetCustomAttributes()"));
        return false;
    }
    return true;
}

// Builds the full parameters in a fixed order: settings, viewing light, merged attributes, then
// the extra colour names from the chart. The caller owns the result; null means that a step failed
// and that everything made so far has been released.
ZVProfilePrinterParamsRef KaleonSDKWrapper::createPrinterProfileParams(const ProfileSettingsInfo& settings,
    const LightingInfo& lighting, const TestChartInfo& chart, const QMap<QString, QString>& extraAttributes)
{
    const QString refused = QStringLiteral("Failed to create profile params ref from profile setting.");
    KLStatus status = KL_SUCCESS;
    ZVProfilePrinterParamsRef made = ZVProfilePrinterParamsCreate(&status);
    if (!made || status != KL_SUCCESS) {
        // Covers a handle returned along with an error status, which would otherwise be lost.
        ZVProfilePrinterParamsRelease(made);
        mainLog()->error(VELQUOR_LOCATION, refused);
        return nullptr;
    }
    // No release on this path: the failed fill has already freed the handle.
    if (!fillPrinterProfileParams(made, settings)) {
        mainLog()->error(VELQUOR_LOCATION, refused);
        return nullptr;
    }
    // The handle is wrapped only after the fill. Wrapped earlier, it would be freed a second time
    // when the fill fails. From here on, each early return frees it.
    ParamsHandle params(made);
    if (!setViewIlluminantAndAttributes(params.get(), lighting)) {
        mainLog()->error(VELQUOR_LOCATION, refused);
        return nullptr;
    }
    // Later keys win: the extra attributes over the chart's, the lighting's over both.
    QMap<QString, QString> attributes = chart.toAttributeMap();
    const QMap<QString, QString> lightingAttributes = lighting.toAttributeMap();
    for (auto it = extraAttributes.constBegin(); it != extraAttributes.constEnd(); ++it)
        attributes.insert(it.key(), it.value());
    // The lighting attributes already went in with the viewing light. Inserting them again, and
    // last, keeps a chart or extra entry with the same key from carrying a different value into
    // this second merge.
    for (auto it = lightingAttributes.constBegin(); it != lightingAttributes.constEnd(); ++it)
        attributes.insert(it.key(), it.value());
    if (!addCustomAttributes(params.get(), attributes)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to set custom attributes into the profile params."));
        return nullptr;
    }
    ZVProfilePrinterParamsSetEnableCxfData(params.get(), settings.embedCxfData(), &status);
    // Done after the fill because the names are added to parameters that already have their colour
    // space and extra inks.
    CxfWrapper::getInstance()->addNColorNames(params.get(), chart);
    // Gives up ownership without freeing, so the caller receives a live handle.
    return params.release();
}

ZVProfilePrinterParamsRef KaleonSDKWrapper::createPrinterProfileParams(
    const ProfileSettingsInfo& settings, const LightingInfo& lighting, const TestChartInfo& chart)
{
    return createPrinterProfileParams(settings, lighting, chart, QMap<QString, QString>());
}

// Extends the full parameters with optical-brightener data: grey patches if there are some, then
// the chart's M0 and M2 measurements. Errors inside are thrown and caught at the end, so callers
// see null and no exception from the steps in the try block. The params handle frees the
// parameters on that path.
ZVProfilePrinterParamsRef KaleonSDKWrapper::createPrinterProfileParams(const ProfileSettingsInfo& settings,
    const LightingInfo& lighting, const TestChartInfo& chart, const OBCInfo& obcInfo,
    const QMap<QString, QString>& extraAttributes)
{
    ParamsHandle params;
    try {
        // The inner overload reports failure with null, which is turned into an exception here so
        // that all failures leave the same way.
        params.reset(createPrinterProfileParams(settings, lighting, chart, extraAttributes));
        if (!params)
            fail(VELQUOR_LOCATION, QStringLiteral("Failed to create profile params ref from profile setting."));

        KLStatus status = KL_SUCCESS;
        OBCParamsHandle obc(ZVProfileOBCParamsCreate(&status));
        if (!obc || status != KL_SUCCESS)
            fail(VELQUOR_LOCATION, QStringLiteral("Failed to create OBC Params Ref. Error Code: %1").arg(status));

        // The copies keep the engine colours alive until the engine has copied them.
        const QList<ZVCT::Patch> greys = obcInfo.patchListCopy();
        // Grey patches are optional. When present, each must have a target, an M0 and an M2 value;
        // one incomplete patch makes the whole call fail.
        if (!greys.isEmpty()) {
            // Three parallel arrays: element i of each comes from the same grey patch. A single
            // size is passed to the engine, so they must grow together.
            QVector<_ZVColor*> targets, m0, m2;
            for (const ZVCT::Patch& grey : greys) {
                ZVCT::ColorValue* target = nullptr;
                if (!grey.targetColor(target) || !target)
                    fail(VELQUOR_LOCATION,
                        QStringLiteral("KaleonSDKWrapper::createPrinterProfileParams(): targetColor() failed."));
                targets.append(static_cast<_ZVColor*>(*target));
                m0.append(printMeasurement(grey, eIlluminationM0, VELQUOR_LOCATION,
                    "KaleonSDKWrapper::createPrinterProfileParams(): gray M0 lookup failed.",
                    "KaleonSDKWrapper::createPrinterProfileParams(): gray M0 colorValue failed."));
                m2.append(printMeasurement(grey, eIlluminationM2, VELQUOR_LOCATION,
                    "KaleonSDKWrapper::createPrinterProfileParams(): gray M2 lookup failed.",
                    "KaleonSDKWrapper::createPrinterProfileParams(): gray M2 colorValue failed."));
            }
            // The arrays hold bare pointers into the copied patches, so this call has to happen
            // while greys is still in scope.
            ZVProfileOBCParamsSetGrayPatches(
                obc.get(), targets.constData(), m0.constData(), m2.constData(), targets.size(), &status);
            if (status != KL_SUCCESS)
                fail(VELQUOR_LOCATION,
                    QStringLiteral(
                        "KaleonSDKWrapper::createPrinterProfileParams(): ZVProfileOBCParamsSetGrayPatches() failed. "
                        "Error=%1")
                        .arg(status));
        }

        // A modifiable copy, since PatchVec works on a list it holds by reference. The copy also
        // owns the colours collected below.
        QList<ZVCT::Patch> patches = chart.patchListCopy();
        ZVCT::PatchVec chartPatches(patches);
        // The brightener parameters are attached only inside this branch. A chart without both M0
        // and M2 still yields valid printer parameters, but without the brightener data, including
        // any grey patches set above.
        if (chartPatches.hasMeasurementConditions({ eIlluminationM0, eIlluminationM2 })) {
            QVector<_ZVColor*> m0, m2;
            // As with the greys, M0 and M2 stay paired by index, and one patch without a usable
            // value in either mode ends the call.
            for (const ZVCT::Patch& patch : patches) {
                m0.append(printMeasurement(patch, eIlluminationM0, VELQUOR_LOCATION,
                    "KaleonSDKWrapper::createPrinterProfileParams(): M0 lookup failed.",
                    "KaleonSDKWrapper::createPrinterProfileParams(): M0 colorValue failed."));
                m2.append(printMeasurement(patch, eIlluminationM2, VELQUOR_LOCATION,
                    "KaleonSDKWrapper::createPrinterProfileParams(): M2 failed.",
                    "KaleonSDKWrapper::createPrinterProfileParams(): M2 colorValue failed."));
            }
            ZVProfileOBCParamsSetMeasuredUVSpectrals(obc.get(), m0.constData(), m2.constData(), m0.size(), &status);
            if (status != KL_SUCCESS)
                fail(VELQUOR_LOCATION,
                    QStringLiteral("KaleonSDKWrapper::createPrinterProfileParams():"
                                   "ZVProfileOBCParamsSetMeasuredUVSpectrals() failed."));

            // The attributes of the brightener settings go into the brightener parameters, apart
            // from the custom attributes of the printer parameters.
            MapHandle attributes(ZVNameValueMapCreate(&status));
            if (attributes && status == KL_SUCCESS) {
                KaleonUtilities::toNameValueMap(attributes.get(), obcInfo.toAttributeMap());
                ZVProfileOBCParamsSetOBCCustomAttributes(obc.get(), attributes.get(), &status);
            } else if (status == KL_SUCCESS) {
                // A null map with a success status is turned into a failure, so the one check
                // below covers both a failed creation and a refused set.
                status = KL_FAILURE;
            }
            if (status != KL_SUCCESS)
                fail(VELQUOR_LOCATION,
                    QStringLiteral("Failed to set obc custom attributes in the obc params ref. Error Code: %1")
                        .arg(status));

            // Attached last, once the grey patches, the spectra and the attributes are all in
            // place. The obc handle is released when the try block ends.
            ZVProfilePrinterParamsSetOBCParams(params.get(), obc.get(), &status);
            if (status != KL_SUCCESS)
                fail(VELQUOR_LOCATION,
                    QStringLiteral("Failed to set obc params ref in the profile params ref. Error Code: %1")
                        .arg(status));
        }
        return params.release();
    } catch (const Exception& e) {
        // Failures raised through fail() already carry their location in the text, so none is
        // added here.
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown error in createPrinterProfileParams"));
    }
    return nullptr;
}

ZVProfilePrinterParamsRef KaleonSDKWrapper::createPrinterProfileParams(const ProfileSettingsInfo& settings,
    const LightingInfo& lighting, const TestChartInfo& chart, const OBCInfo& obcInfo)
{
    return createPrinterProfileParams(settings, lighting, chart, obcInfo, QMap<QString, QString>());
}

// Settings and viewing light without a chart, so no chart attributes and no extra colour names are
// added.
ZVProfilePrinterParamsRef KaleonSDKWrapper::createPrinterProfileParams(
    const ProfileSettingsInfo& settings, const LightingInfo& lighting)
{
    ZVProfilePrinterParamsRef params = createPrinterProfileParams(settings);
    if (params && !setViewIlluminantAndAttributes(params, lighting)) {
        // The lighting step leaves ownership with its caller, so the release has to be done here,
        // unlike after a failed fill.
        ZVProfilePrinterParamsRelease(params);
        return nullptr;
    }
    return params;
}

// Parameters from the settings alone; the base for the overload with lighting and for the defaults
// below. The caller owns the result.
ZVProfilePrinterParamsRef KaleonSDKWrapper::createPrinterProfileParams(const ProfileSettingsInfo& settings)
{
    KLStatus status = KL_SUCCESS;
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&status);
    if (!params || status != KL_SUCCESS) {
        ZVProfilePrinterParamsRelease(params);
        return nullptr;
    }
    // On failure the fill has already released the handle, so returning null is enough; a release
    // here would free it twice.
    return fillPrinterProfileParams(params, settings) ? params : nullptr;
}

// Parameters that carry just the viewing light and its attributes. No profile settings are
// written, so everything else stays as the engine created it.
ZVProfilePrinterParamsRef KaleonSDKWrapper::createPrinterProfileParams(const LightingInfo& lighting)
{
    KLStatus status = KL_SUCCESS;
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&status);
    if (!params || status != KL_SUCCESS) {
        ZVProfilePrinterParamsRelease(params);
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error calling ZVProfilePrinterParamsCreate()"));
        return nullptr;
    }
    // The handle is still ours after a failed lighting step and is released before returning.
    if (!setViewIlluminantAndAttributes(params, lighting)) {
        ZVProfilePrinterParamsRelease(params);
        return nullptr;
    }
    return params;
}

// Builds parameters from default settings for a colour space given as the settings' own index, not
// as an engine constant; the fill converts it later.
ZVProfilePrinterParamsRef KaleonSDKWrapper::createDefaultPrinterProfileParams(
    int colorSpace, const PlusNColorInfo* extraInks)
{
    ProfileSettingsInfo settings;
    // The defaults come first because the two calls after it replace parts of them. In the other
    // order the extra inks and the colour space could be reset.
    settings.setDefaults(true);
    settings.copyPlusNColorInfo(extraInks);
    settings.setColorSpace(colorSpace);
    return createPrinterProfileParams(settings);
}
