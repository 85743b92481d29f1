// Image colours, screen colours and estimated Lab of device targets, optimisation patches, black
// generation and viewing environments.
#include <QColor>

#include <vector>

#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "LabColorValue.h"
#include "OptionTables.h"
#include "Patch.h"
#include "PatchVec.h"
#include "ProfileSettingsInfo.h"
#include "ProfilesDirectory.h"
#include "SpectralColorValue.h"
#include "ViewingIlluminant.h"
#include "WrapperSupport.h"

using namespace wrappers;

namespace {
// The wrapper's own status for a black type the engine does not know.
constexpr KLStatus kObjectAlreadyInitialized = 47;
} // namespace

// Appends maximumCount patches to the caller's list, with a D50, 2 degree Lab target for each. The
// list is not cleared first, and nothing is appended when the engine call fails. A target refused
// inside the loop returns false but leaves the patches appended up to then, so after false the
// list may have grown.
bool KaleonSDKWrapper::extractColorsFromImage(QList<ZVCT::Patch>& patches, const QString& imagePath, int maximumCount)
{
    // Zero and negative counts stop here, before the count is turned into a buffer size: a
    // negative value cast to std::size_t would become enormous.
    if (maximumCount <= 0) {
        mainLog()->info(QStringLiteral(
            "KaleonSDKWrapper::extractColorsFromImage(): Attempted to extract 0 colors from image. Ignored."));
        return false;
    }
    // The extraction call takes no count of its own, so the limit has to be set before it and has
    // to match the size of the buffer below.
    ZVSetMaximumColorCountForImageExtraction(maximumCount);
    // Three doubles per colour, so a maximum of 10 gives 30 values. The cast comes before the
    // product is formed, which keeps a large count from overflowing int.
    std::vector<double> lab(3 * std::size_t(maximumCount), 0.0);
    KaleonString enginePath(imagePath);
    // Starting from failure means that a call which leaves the status untouched is treated as
    // failed. The other engine calls here use the same pattern.
    KLStatus status = KL_FAILURE;
    ZVExtractColorsFromImage(enginePath.toUniString(), lab.data(), &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error extracting colors from the image: %1; error: %2").arg(imagePath).arg(status));
        return false;
    }
    for (int k = 0; k < maximumCount; ++k) {
        patches.append(ZVCT::Patch());
        // Colour k occupies elements 3k to 3k + 2: k = 2 reads elements 6, 7 and 8 as L, a and b.
        auto* target = new ZVCT::LabColorValue(lab[3 * std::size_t(k)], lab[3 * std::size_t(k) + 1],
            lab[3 * std::size_t(k) + 2], kZVIlluminantD50, kZVObserver2Degree);
        // A patch that accepts the target takes over its ownership. A refused target is still ours
        // and must be deleted here.
        if (!patches.last().addTargetColor(target)) {
            delete target;
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("KaleonSDKWrapper::extractColorsFromImage(): addTargetColor() failed."));
            return false;
        }
    }
    return true;
}

// Converts one D50, 2 degree Lab colour through the sRGB profile into an opaque colour. Callers
// should test isValid(), because a failed conversion gives an invalid QColor rather than black.
QColor KaleonSDKWrapper::labToSrgbColor(double L, double a, double b)
{
    ZVCT::LabColorValue lab(L, a, b, kZVIlluminantD50, kZVObserver2Degree);
    QVector<double> rgb;
    if (!lab.convertWithProfile(ProfilesDirectory::instance()->srgbProfilePath(), rgb) || rgb.size() < 3)
        return QColor();
    // The components are used on a 0 to 255 scale and are cut, not rounded: 127.9 becomes 127.
    return QColor(int(rgb[0]), int(rgb[1]), int(rgb[2]), 255);
}

// Runs the batch conversion on a list of one. The && matters: labs.first() is read only after the
// batch has succeeded and so holds one entry. An empty target counts as zero channels and is
// refused by the batch.
bool KaleonSDKWrapper::convertTargetColorToEstimatedLab(const QVector<double>& target, ZVCT::LabColorValue& lab)
{
    QVector<QVector<double>> labs;
    return convertTargetColorsToEstimatedLab({ target }, labs) && lab.setCoordinates(labs.first());
}

// Converts device colours of 3 to 8 channels to Lab through one profile-to-profile transform. The
// result is all or nothing: labs is assigned after the last colour has succeeded, so on false it
// still holds what the caller passed in. Results keep the order of the targets.
bool KaleonSDKWrapper::convertTargetColorsToEstimatedLab(
    const QVector<QVector<double>>& targets, QVector<QVector<double>>& labs)
{
    if (targets.isEmpty())
        return false;
    const int channels = targets.first().size();
    if (channels < 3 || channels > 8)
        return false;
    // One profile, one colour space and one transform serve the whole batch, so a target with a
    // different channel count cannot be converted along with the rest.
    for (const QVector<double>& target : targets)
        if (target.size() != channels)
            return false;
    const ProfilesDirectory* profiles = ProfilesDirectory::instance();
    QString devicePath;
    ZVColorSpace space = kZVColorSpaceUnset;
    // The channel count alone picks the profile and the colour space: 3 is read as sRGB, 4 as
    // CMYK, and 5 to 8 as CMYK with one to four extra inks. A list of 6-channel targets uses the
    // cmyk2 profile. The default branch stands for 8, since the range check above removed
    // everything else.
    switch (channels) {
    case 3:
        devicePath = profiles->srgbProfilePath();
        space = kZVColorSpaceRGB;
        break;
    case 4:
        devicePath = profiles->cmykProfilePath();
        space = kZVColorSpaceCMYK;
        break;
    case 5:
        devicePath = profiles->cmyk1ProfilePath();
        space = kZVColorSpace5Color;
        break;
    case 6:
        devicePath = profiles->cmyk2ProfilePath();
        space = kZVColorSpace6Color;
        break;
    case 7:
        devicePath = profiles->cmyk3ProfilePath();
        space = kZVColorSpace7Color;
        break;
    default:
        devicePath = profiles->cmyk4ProfilePath();
        space = kZVColorSpace8Color;
        break;
    }
    const QString labPath = profiles->labProfilePath();
    KLStatus status = KL_FAILURE;
    // Created once, outside the loop, because it depends on the profiles and not on the individual
    // colours.
    TransformHandle transform(ZVCT::ColorValue::createHandleFromTwoProfiles(devicePath, labPath, status));
    if (!transform || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error getting the handle for Lab profile : %2 and device profile : %1")
                .arg(devicePath, labPath));
        return false;
    }
    QVector<QVector<double>> converted;
    converted.reserve(targets.size());
    for (const QVector<double>& target : targets) {
        // The status is reset before each engine call so that a success left by the previous one
        // cannot hide a failure.
        status = KL_FAILURE;
        ColorHandle colour(
            ZVColorCreate(target.constData(), static_cast<unsigned long>(target.size()), space, nullptr, &status));
        if (!colour || status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error calling ZVColorCreate() in KaleonSDKWrapper::convertTargetColorToEstimatedLab()"));
            return false;
        }
        status = KL_FAILURE;
        ColorHandle result(ZVTransformDoTransform(transform.get(), colour.get(), &status));
        if (!result || status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "KaleonSDKWrapper::convertTargetColorToEstimatedLab(): Error calling ZVTransformDoTransform() : %1")
                    .arg(status));
            return false;
        }
        status = KL_FAILURE;
        const unsigned long count = ZVColorGetNumberOfCoordinates(result.get(), &status);
        // The count is checked before the coordinates are fetched because the buffer below has
        // room for exactly three values.
        if (status != KL_SUCCESS || count != 3) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("KaleonSDKWrapper::convertTargetColorToEstimatedLab(): Error calling "
                               "ZVColorGetNumberOfCoordinates() : %1")
                    .arg(status));
            return false;
        }
        QVector<double> coordinates(3);
        status = KL_FAILURE;
        ZVColorGetCoordinatesChecked(result.get(), coordinates.data(), 3, &status);
        if (status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "KaleonSDKWrapper::convertTargetColorToEstimatedLab(): ZVColorGetCoordinates() failed. Error=%1.")
                    .arg(status));
            return false;
        }
        converted.append(coordinates);
    }
    // The caller's list is touched here for the first time, when every target has been converted.
    labs = converted;
    return true;
}

// Lets the engine derive count patches from a profile and adds them to the caller's list through
// PatchVec. The engine writes the real number of colours to colours.count, and that number, not
// the requested one, is used when adding.
bool KaleonSDKWrapper::generateOptimizationPatchesFromProfile(
    KaleonString& profilePath, int count, QList<ZVCT::Patch>& patches)
{
    KLStatus status = KL_FAILURE;
    ChartArray colours;
    colours.colors = ZVOptimizedTargetCreateFromProfile(profilePath.toUniString(), count, &colours.count, &status);
    if (!colours.colors || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("KaleonSDKWrapper::generateOptimizationPatchesFromProfile(): "
                           "ZVOptimizedTargetCreateFromProfile() failed. Error=%1.")
                .arg(status));
        return false;
    }
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(colours.colors, colours.count)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "KaleonSDKWrapper::generateOptimizationPatchesFromProfile(): convertZVColorToPatchInfo() failed."));
        return false;
    }
    return true;
}

// Builds the engine's black generation from the settings. The caller owns the result and must
// check both the pointer and the status; fillPrinterProfileParams() does so and gives up on its
// whole fill when this fails.
ZVBlackGenerationRef KaleonSDKWrapper::createBlackGen(const ProfileSettingsInfo& settings, KLStatus& status)
{
    // The cast folds two checks into one: 0, 1 and 2 pass, while -1 becomes a huge unsigned value
    // and is refused together with 3 and above.
    if (static_cast<unsigned>(settings.blackType()) >= 3u) {
        status = kObjectAlreadyInitialized;
        return nullptr;
    }
    const QList<BlackCoordinate> points
        = KaleonUtilities::blackCurveToEngine(settings.blackCoordinates(), settings.blackCurveType());
    // One element more than there are points, so an empty curve still gives arrays with a valid
    // address to pass on.
    std::vector<double> x(std::size_t(points.size()) + 1), y(std::size_t(points.size()) + 1);
    const int count = KaleonUtilities::curvePointsToArrays(points, x.data(), y.data());
    return ZVBlackGenerationCreate(settings.useMaximumBlack, settings.useIntelligentBlack(),
        double(settings.blackWidth()), x.data(), y.data(), count, inkLevelFromIndex(settings.blackCurveType()),
        &status);
}

// Builds an illuminant by type (0 standard, 1 daylight from a colour temperature, 2 a custom
// spectral curve) and wraps it in a viewing environment that the caller owns. Null comes back on
// failure, with a status other than success.
ZVViewingEnvironmentRef KaleonSDKWrapper::createViewingEnvRef(const ViewingIlluminant& illuminant, KLStatus& status)
{
    ZVIlluminantRef engineIlluminant = nullptr;
    // This also sets the status for the unknown type below, which returns without any engine call.
    status = KL_FAILURE;
    switch (illuminant.type()) {
    case 0:
        engineIlluminant = ZVIlluminantCreateForStandard(illuminant.standardIlluminant(), &status);
        break;
    case 1:
        engineIlluminant = ZVIlluminantCreateForDaylight(illuminant.colorTemperature(), &status);
        break;
    case 2: {
        // The local value provides the engine colour, so it has to live until the create call has
        // returned.
        ZVCT::SpectralColorValue curve(illuminant.spectralCurve);
        engineIlluminant = ZVIlluminantCreateForCustom(static_cast<_ZVColor*>(curve), &status);
        if (engineIlluminant && status == KL_SUCCESS) {
            KaleonString name(illuminant.name());
            ZVIlluminantSetName(engineIlluminant, name.toUniString(), &status);
            if (status != KL_SUCCESS) {
                // This early return bypasses the shared cleanup after the switch, so the
                // illuminant has to be released here.
                ZVIlluminantRelease(engineIlluminant);
                mainLog()->error(VELQUOR_LOCATION, QString());
                return nullptr;
            }
        }
        break;
    }
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown illuminant type"));
        return nullptr;
    }
    if (!engineIlluminant || status != KL_SUCCESS) {
        ZVIlluminantRelease(engineIlluminant);
        // A null result reported with a success status is turned into a failure, so a caller that
        // looks at the status alone still notices it.
        if (status == KL_SUCCESS)
            status = KL_FAILURE;
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to construct illuminant ref. Error code ") + statusName(status));
        return nullptr;
    }
    // The environment takes the illuminant over; when none is made the illuminant is still ours.
    ZVViewingEnvironmentRef environment = ZVViewingEnvironmentCreateWithIlluminant(engineIlluminant, &status);
    if (!environment || status != KL_SUCCESS) {
        // If an environment exists but the status is bad, the illuminant already belongs to it.
        // Releasing both would free the illuminant twice.
        if (!environment)
            ZVIlluminantRelease(engineIlluminant);
        ZVViewingEnvironmentRelease(environment);
        if (status == KL_SUCCESS)
            status = KL_FAILURE;
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to create the viewing env. Error code ") + statusName(status));
        return nullptr;
    }
    return environment;
}
