/*
 * Builds device links from the two measured sides of a link workflow, and printer profiles with
 * the measurement document embedded. For a link, createLinkProfile() has
 * getLinkProfileParamsRefCopy() turn the workflow's settings into engine parameters, adds
 * metadata, loads the colours of both sides through setLinkData(), and only then lets the engine
 * create the link. These steps read the workflow from inputs(), so a copy given to setInputs() has
 * to be set before the build and outlive it. Engine objects sit in owning handles that release
 * them on early returns. Failures come back as false, while a build the user stopped counts as
 * true.
 */
#include "Cxf3LinkProfileFile.h"

#include <memory>
#include <type_traits>

#include "ColorToolsLogger.h"
#include "ColorValue.h"
#include "Customization.h"
#include "Exception.h"
#include "Kaleon/KLBlackGeneration.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLPrinterParams.h"
#include "Kaleon/KLString.h"
#include "KaleonHandles.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "LinkProfileWorkflow.h"
#include "LogStream.h"
#include "Logger.h"
#include "MainLog.h"
#include "PatchVec.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowPages.h"

namespace {

using KaleonEngine::Owned;

// Owned takes a release function of one argument, while the engine's close call also wants a
// status, so this wrapper supplies one and drops the result.
void closeStream(ZVStreamHandle stream)
{
    KLStatus status = KL_SUCCESS;
    ZVCxf3CloseStream(stream, &status);
}

using KaleonEngine::MapHandle;
using LinkParamsHandle = Owned<ZVLinkProfileParamsRef, ZVLinkProfileParamsRelease>;
using LinkHandle = Owned<ZVLinkProfileRef, ZVLinkProfileRelease>;
using BlackHandle = Owned<ZVBlackGenerationRef, ZVBlackGenerationRelease>;
using StringHandle = Owned<ZVUniStringRef, ZVUniStringRelease>;
using StreamHandle = Owned<ZVStreamHandle, closeStream>;
using ParamsHandle = Owned<ZVProfileParamsRef, ZVProfileParamsRelease>;
using KaleonEngine::DeviceProfileHandle;

LogStream* streamZero()
{
    return ZVCT::ColorToolsLogger::getStream(0);
}

// Writes nothing when there is no stream 0, so callers need no check of their own.
void logZero(const QString& location, const QString& text)
{
    if (LogStream* log = streamZero())
        log->error(location, text);
}

// The workflow's channels in the order the engine gets them, with the engine's component codes.
struct PreserveComponent {
    // Index into the workflow's per-channel settings, such as preserveChannel() and toneRange().
    int channel;
    int component;
    // Text for the error log only; the engine does not get it.
    const char* name;
};
const PreserveComponent kPreserveOrder[] = {
    { LinkProfileInfo::Black, kZVLinkComponentBlack, "COMPONENT_BLACK" },
    { LinkProfileInfo::Cyan, kZVLinkComponentCyan, "COMPONENT_CYAN" },
    { LinkProfileInfo::Magenta, kZVLinkComponentMagenta, "COMPONENT_MAGENTA" },
    { LinkProfileInfo::Yellow, kZVLinkComponentYellow, "COMPONENT_YELLOW" },
    { LinkProfileInfo::Red, kZVLinkComponentRed, "COMPONENT_RED" },
    { LinkProfileInfo::Green, kZVLinkComponentGreen, "COMPONENT_GREEN" },
    { LinkProfileInfo::Blue, kZVLinkComponentBlue, "COMPONENT_BLUE" },
};

// The workflow's number is the index into the table: 0 is relative with BPC, 1 perceptual, 2
// absolute, 3 relative. The range check comes first, so -1 or 4 gives the engine's default instead
// of reading outside the table.
int gamutMappingOf(int colorMapping)
{
    static const int table[] = { kZVLinkGamutMappingRelativeBPC, kZVLinkGamutMappingPerceptual,
        kZVLinkGamutMappingAbsolute, kZVLinkGamutMappingRelative };
    return colorMapping >= 0 && colorMapping <= 3 ? table[colorMapping] : kZVLinkGamutMappingDefault;
}

// Black curve 0 (medium), 1 (light), 2 (heavy) as the engine's preset curves; any other value
// takes the medium curve.
int presetOfBlackCurve(int curve)
{
    switch (curve) {
    case 1:
        return kZVBlackCurveLight;
    case 2:
        return kZVBlackCurveHeavy;
    default:
        return kZVBlackCurveMedium;
    }
}

} // namespace

// Returns a bare new object that nothing here keeps, so the caller has to delete it. Version 2
// yields an object too, but its saveProfile() only logs and returns false.
Cxf3LinkProfileFile* Cxf3LinkProfileFile::create(const QString& path, int version)
{
    Cxf3LinkProfileFile* file = nullptr;
    if (version == 3)
        file = new Cxf3LinkProfileFile1_1(streamZero());
    else if (version == 2)
        file = new Cxf3LinkProfileFile(streamZero());
    if (file)
        file->filePath = path;
    return file;
}

Cxf3LinkProfileFile::Cxf3LinkProfileFile(LogStream* logStream)
    : Cxf3MeasurementFile1_1(logStream)
{
}

// The parameters are unnamed because nothing is read from them; status keeps whatever the caller
// put there.
bool Cxf3LinkProfileFile::saveProfile(
    TestChartInfo&, const ProfileSettingsInfo&, const LightingInfo&, ZVProgressControlRef, KLStatus&)
{
    logError(VELQUOR_LOCATION,
        QStringLiteral("Cxf3LinkProfileFile::saveProfile(%1): creating v1.0 profiles is not supported.").arg(filePath));
    return false;
}

Cxf3LinkProfileFile1_1::Cxf3LinkProfileFile1_1(LogStream* logStream)
    : Cxf3LinkProfileFile(logStream)
{
}

// Gathers what the engine needs before the one call that builds: measured and target colours,
// metadata, then the measurements, attributes and parameters that go into this object's open
// document. A failure late in the sequence leaves that document partly filled.
bool Cxf3LinkProfileFile1_1::saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings,
    const LightingInfo& lighting, ZVProgressControlRef progress, KLStatus& status)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    KaleonString path(filePath);
    // The collected references point at colours held by these patches, so the list has to stay in
    // scope until the engine call returns.
    const QList<ZVCT::Patch> patches = chart.patches();
    const int count = patches.size();
    QVector<ZVColorRef> measured;
    if (!collectMeasuredColors(patches, eIlluminationMode(chart.selectedMeasurementCondition()),
            ZVCT::ColorValue::printMeasurementColorSpaces(), measured)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral(
                "%1 -> Failed to create measurement ZVColor Array from list of patches in createPrinterProfile()")
                .arg(VELQUOR_LOCATION));
        return false;
    }
    // PatchVec gets a list of its own to work on; like patches, this copy has to last until the
    // engine call is done.
    QList<ZVCT::Patch> copy = patches;
    ZVCT::PatchVec vec(copy);
    QVector<ZVColorRef> targets;
    if (!vec.zvTargets(targets)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("%1 -> Failed to create target ZVColor Array from list of patches in createPrinterProfile()")
                .arg(VELQUOR_LOCATION));
        return false;
    }
    // Starts as a failure, so a create call that reports nothing is not taken for a success below.
    status = KL_FAILURE;
    MapHandle metadata(ZVNameValueMapCreate(&status));
    if (status == KL_SUCCESS)
        wrapper->addProfileMetadata(metadata.get(), status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error attaching meta data"));
        return false;
    }
    if (!saveModelMeasurements(WorkflowPages::instance().measurementModel, {})) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving measurement data"));
        return false;
    }
    if (!addCustomAttributes(settings.toAttributeMap())) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error adding profile settings attributes"));
        return false;
    }
    // The base class destructor releases m_printerParams, so a pointer the wrapper has already
    // released must be cleared on failure or it would be released twice.
    if (!wrapper->fillPrinterProfileParams(profileParams(), settings)) {
        // The wrapper has released the parameters it could not fill.
        m_printerParams = nullptr;
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving profile settings info"));
        return false;
    }
    if (!wrapper->setViewIlluminantAndAttributes(profileParams(), lighting)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving lighting info"));
        return false;
    }
    // The document must carry the parameters before the build, since the create call gets this
    // same stream. A refusal throws Exception instead of returning false, and it is not caught
    // here.
    setProfileParams();
    // Targets and measurements are passed with a single count, so entry i of both has to belong to
    // patch i.
    DeviceProfileHandle built(ZVCxf3CreateProfileAdv(stream, targets.constData(), measured.constData(),
        path.toUniString(), count, profileParams(), metadata.get(), progress, &status));
    if (built && status == KL_SUCCESS)
        return true;
    // A stop by the user is logged but returns true; the caller tells it from a finished build by
    // status.
    if (status == KL_STOPPED) {
        logError(VELQUOR_LOCATION, QStringLiteral("ZVCxf3CreateProfileAdv() canceled by user. %1").arg(status));
        return true;
    }
    logError(
        VELQUOR_LOCATION, QStringLiteral("Error creating profile in ZVCxf3CreateProfileAdv(). Error %11").arg(status));
    return false;
}

// Both colour lists are made from the same copied patch list, so entry i of each describes the
// same patch. An empty list is refused without a log entry.
bool Cxf3LinkProfileFile1_1::setLinkData(ZVLinkProfileParamsRef params, const QList<ZVCT::Patch>& patches, bool source,
    int condition, ZVColorSpace colorSpace)
{
    if (patches.isEmpty())
        return false;
    const int count = patches.size();
    // The colours stay owned by this copy's values until the engine has taken its own.
    QList<ZVCT::Patch> list = patches;
    ZVCT::PatchVec vec(list);
    QVector<ZVColorRef> targets;
    // A target failure is remembered rather than returned at once, so the measurements are tried
    // as well and both problems reach the log in one run.
    const bool targetsMade = vec.zvTargets(colorSpace, targets);
    if (!targetsMade)
        logZero(VELQUOR_LOCATION, QStringLiteral("Failed to add targets"));
    QVector<ZVColorRef> measured;
    if (!collectMeasuredColors(
            list, eIlluminationMode(condition), ZVCT::ColorValue::printMeasurementColorSpaces(), measured)) {
        logZero(VELQUOR_LOCATION, QStringLiteral("Failed to add measurements"));
        return false;
    }
    if (!targetsMade)
        return false;
    KLStatus status = KL_FAILURE;
    // Both calls take the same arguments; the flag picks only which half of the link parameters is
    // filled.
    if (source)
        ZVLinkProfileParamsSetSourceData(params, targets.constData(), measured.constData(), count, &status);
    else
        ZVLinkProfileParamsSetTargetData(params, targets.constData(), measured.constData(), count, &status);
    return status == KL_SUCCESS;
}

// The result may be null when no copy was set and there is no active link workflow, so the callers
// test it.
LinkProfileWorkflow* Cxf3LinkProfileFile1_1::inputs() const
{
    return m_inputs ? m_inputs : WorkFlow::getLinkProfileWorkflow();
}

// status starts as success, and a missing workflow or a failed parameter assembly does not change
// it. The return value therefore decides whether the build worked; status adds the engine's code
// and tells a stopped build from a finished one.
bool Cxf3LinkProfileFile1_1::createLinkProfile(const QString& outputPath, int sourceCondition, int destinationCondition,
    KLStatus& status, ZVProgressControlRef progress)
{
    status = KL_SUCCESS;
    LinkProfileWorkflow* workflow = inputs();
    if (!workflow) {
        logZero(VELQUOR_LOCATION, QStringLiteral("Can't build profile; not on a link profile workflow."));
        return false;
    }
    KaleonString output(outputPath);
    const QString sourcePath = workflow->profilePath(0);
    const QString destinationPath = workflow->profilePath(1);
    ZVLinkProfileParamsRef made = nullptr;
    const bool assembled = getLinkProfileParamsRefCopy(made);
    // Ownership is taken before assembled is tested, because the call can fail after it has
    // already handed parameters out. Returning first would leak them.
    LinkParamsHandle params(made);
    if (!assembled) {
        logZero(VELQUOR_LOCATION, QStringLiteral("getLinkProfileParamsRefCopy() failed."));
        return false;
    }
    MapHandle metadata(ZVNameValueMapCreate(&status));
    if (status != KL_SUCCESS) {
        logZero(VELQUOR_LOCATION, QStringLiteral("Error calling ZVNameValueMapCreate()"));
        return false;
    }
    // The link settings go into the map first, then the general profile entries and the two
    // profile paths; the same map is later passed to the create call.
    QMap<QString, QString> settings;
    workflow->linkSettingsToMap(settings);
    KaleonUtilities::toNameValueMap(metadata.get(), settings);
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    wrapper->addProfileMetadata(metadata.get(), status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error attaching meta data"));
        return false;
    }
    wrapper->addDeviceLinkMetadata(metadata.get(), sourcePath, destinationPath, status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error attaching meta data"));
        return false;
    }
    int sourceSpace = kZVColorSpaceUnset;
    int destinationSpace = kZVColorSpaceUnset;
    // The return values can be ignored here: getLinkProfileParamsRefCopy() has already asked for
    // both spaces and fails if either is missing.
    workflow->colorSpace(0, sourceSpace);
    workflow->colorSpace(1, destinationSpace);
    // setLinkData() works only on its arguments, so this helper object needs neither setInputs()
    // nor an open document.
    const auto sides = std::make_unique<Cxf3LinkProfileFile1_1>(streamZero());
    const TestChartInfo* sourceChart = workflow->testChartInfo(0);
    // The engine's names run opposite to the workflow's. Side 0, the workflow's source, is passed
    // with the flag false and lands in the engine's target data; side 1, the destination, lands in
    // its source data. getLinkProfileParamsRefCopy() follows the same pairing, so both places have
    // to change together.
    if (!sides->setLinkData(params.get(), sourceChart->patches(), false, sourceCondition, sourceSpace)) {
        logZero(
            VELQUOR_LOCATION, QStringLiteral("Failed to set source data from %1 into link params.").arg(sourcePath));
        return false;
    }
    const TestChartInfo* destinationChart = workflow->testChartInfo(1);
    if (!sides->setLinkData(params.get(), destinationChart->patches(), true, destinationCondition, destinationSpace)) {
        logZero(VELQUOR_LOCATION,
            QStringLiteral("Failed to set destination data from %1 into link params.").arg(destinationPath));
        return false;
    }
    LinkHandle link(ZVLinkProfileCreateAdv(params.get(), output.toUniString(), metadata.get(), progress, &status));
    // A stop counts as true even without a link object; otherwise a good status and a link are
    // both required.
    return status == KL_STOPPED || (status == KL_SUCCESS && link);
}

// Applies the workflow's settings one engine call at a time and gives up at the first refusal.
// Until release() near the end the handle owns the parameters, so those failures free them and
// leave out untouched.
bool Cxf3LinkProfileFile1_1::getLinkProfileParamsRefCopy(ZVLinkProfileParamsRef& out)
{
    LinkProfileWorkflow* workflow = inputs();
    if (!workflow)
        return false;
    Logger* logger = mainLog();
    int destinationSpace = kZVColorSpaceUnset;
    int sourceSpace = kZVColorSpaceUnset;
    if (!workflow->colorSpace(1, destinationSpace) || !workflow->colorSpace(0, sourceSpace)) {
        logger->error(VELQUOR_LOCATION, QStringLiteral("Error getting colorspace."));
        return false;
    }
    KLStatus status = KL_FAILURE;
    // Side 1's space comes first and side 0's second, in line with the reversed roles described in
    // createLinkProfile().
    LinkParamsHandle params(ZVLinkProfileParamsCreate(destinationSpace, sourceSpace, &status));
    if (!params || status != KL_SUCCESS) {
        logger->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to create a reference to the profile params. ZVLinkProfileParamsCreate() returned "
                           "error code: %1")
                .arg(status));
        return false;
    }
    // Returns true when the last engine call failed. It captures status by reference, so it has to
    // run straight after each setter, before another call overwrites the code.
    auto refused = [&](const QString& call) {
        if (status == KL_SUCCESS)
            return false;
        logger->error(
            VELQUOR_LOCATION, QStringLiteral("Failed calling %1 returned error code: %2").arg(call).arg(status));
        return true;
    };
    const LinkProfileInfo& info = workflow->linkProfileInfo();
    ZVLinkProfileParamsRef p = params.get();
    // profileVersion acts as a switch here, not as the number itself: set gives 4, unset gives 2.
    ZVLinkProfileParamsSetProfileVersion(p, info.profileVersion ? 4 : 2, &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetProfileVersion()")))
        return false;
    ZVLinkProfileParamsSetGamutMapping(p, gamutMappingOf(info.colorMapping), &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetGamutMapping()")))
        return false;
    // Index 0 feeds the engine's target setters and index 1 its source setters, the same pairing
    // as for the colour data; the smoothing calls further down do likewise.
    ZVLinkProfileParamsSetTargetPerceptualSaturation(p, workflow->perceptualSaturation(0), &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetTargetPerceptualSaturation()")))
        return false;
    ZVLinkProfileParamsSetTargetPerceptualContrast(p, workflow->perceptualContrast(0), &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetTargetPerceptualContrast()")))
        return false;
    ZVLinkProfileParamsSetSourcePerceptualSaturation(p, workflow->perceptualSaturation(1), &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetSourcePerceptualSaturation()")))
        return false;
    ZVLinkProfileParamsSetSourcePerceptualContrast(p, workflow->perceptualContrast(1), &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetSourcePerceptualContrast()")))
        return false;
    // With an RGB source no limit is sent, and info.totalInkCoverage is ignored.
    if (sourceSpace != kZVColorSpaceRGB) {
        ZVLinkProfileParamsSetInkLimit(p, info.totalInkCoverage, &status);
        if (refused(QStringLiteral("ZVLinkProfileParamsSetInkLimit()")))
            return false;
    }
    for (const PreserveComponent& c : kPreserveOrder) {
        if (!workflow->preserveChannel(c.channel))
            continue;
        // The workflow's mapping choice is sent one higher than it is stored: 0 goes out as 1, and
        // 2 as 3.
        ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings(p, c.component, workflow->toneRange(c.channel),
            workflow->colorRange(c.channel), workflow->solidInkMapping(c.channel) + 1, &status);
        if (refused(QStringLiteral("ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings() with %1")
                        .arg(QLatin1String(c.name))))
            return false;
    }
    ZVLinkProfileParamsSetSourceSmoothing(p, workflow->smoothing(1), &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetSourceSmoothing()")))
        return false;
    ZVLinkProfileParamsSetTargetSmoothing(p, workflow->smoothing(0), &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetTargetSmoothing() with INPUT_SRC")))
        return false;
    ZVLinkProfileParamsSetTableDimensions(p, workflow->linkGridPoints(), &status);
    if (refused(QStringLiteral("ZVLinkProfileParamsSetTableDimensions()")))
        return false;
    // The link type helpers below work on out, so ownership moves to the caller before their
    // result is known. A false return from here on comes with parameters to release.
    out = params.release();
    const int type = workflow->linkBlackGenerationType();
    const bool rgbSource = sourceSpace == kZVColorSpaceRGB;
    // Types 0 and 5 set the link type whatever the source space. Types 1 to 4 apply only to a
    // source other than RGB: with an RGB source, type 3 returns true at once and
    // setFixedBlackGeneration() is not called. An unknown type also returns true and makes no link
    // type call.
    switch (type) {
    case 0:
        return setLinkType(out, kZVLinkType_BlackGenParameters);
    case 5:
        return setLinkType(out, kZVLinkType_SpectralMatch);
    case 1:
        return rgbSource || setDestinationBlackGeneration(out);
    case 2:
        return rgbSource || setLinkType(out, kZVLinkType_PreserveBlackChannel);
    case 3:
        return rgbSource || setFixedBlackGeneration(out);
    case 4:
        return rgbSource || setPresetBlackGeneration(out);
    default:
        return true;
    }
}

bool Cxf3LinkProfileFile1_1::setLinkType(ZVLinkProfileParamsRef params, int type)
{
    KLStatus status = KL_FAILURE;
    ZVLinkProfileParamsSetLinkType(params, type, &status);
    if (status == KL_SUCCESS)
        return true;
    // Serves the log only. Whatever is not one of the first two types is reported as
    // kZVLinkType_BlackGenParameters, so a new link type needs a branch of its own here.
    const char* name = type == kZVLinkType_PreserveBlackChannel ? "kZVLinkType_PreserveBlackChannel"
        : type == kZVLinkType_SpectralMatch                     ? "kZVLinkType_SpectralMatch"
                                                                : "kZVLinkType_BlackGenParameters";
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Failed calling ZVLinkProfileParamsSetLinkType(%1) with returned error code: %2")
            .arg(QLatin1String(name))
            .arg(status));
    return false;
}

// Last step shared by the three black generation setters. The link type is set first, so a refused
// type stops before any black generation is sent. The generation object stays with the caller,
// whose handle releases it after this returns.
bool Cxf3LinkProfileFile1_1::applyBlackGeneration(ZVLinkProfileParamsRef params, ZVBlackGenerationRef generation)
{
    if (!setLinkType(params, kZVLinkType_BlackGenParameters))
        return false;
    KLStatus status = KL_FAILURE;
    ZVLinkProfileParamsSetBlackGeneration(params, generation, &status);
    if (status == KL_SUCCESS)
        return true;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Failed calling ZVLinkProfileParamsSetBlackGeneration() with returned error code: %1")
            .arg(status));
    return false;
}

// Reuses the black generation stored in the destination profile: it takes the CxF text embedded
// there, parses it through a stream of its own and copies the black generation out of the printer
// parameters. A missing workflow or an empty path returns false without a log entry.
bool Cxf3LinkProfileFile1_1::setDestinationBlackGeneration(ZVLinkProfileParamsRef params)
{
    LinkProfileWorkflow* workflow = inputs();
    if (!workflow || workflow->profilePath(1).isEmpty())
        return false;
    Logger* logger = mainLog();
    KaleonString path(workflow->profilePath(1));
    KLStatus status = KL_FAILURE;
    StringHandle buffer(ZVProfileGetCxfDataBuffer(path.toUniString(), &status));
    if (!buffer || status != KL_SUCCESS) {
        logger->error(VELQUOR_LOCATION,
            QStringLiteral("Failed calling ZVProfileGetCxfDataBuffer() with returned error code: %1").arg(status));
        return false;
    }
    StreamHandle parsing(ZVCxf3OpenStream(&status));
    ZVUniStringRef errorText = nullptr;
    // If the stream did not open, parsing is skipped and read stays null, so the check below also
    // reports the status of the open call.
    ParamsHandle read(parsing && status == KL_SUCCESS
            ? ZVUnmarshalProfileParamsFromCxf3(parsing.get(), buffer.get(), &errorText, &status)
            : nullptr);
    ZVUniStringRelease(errorText);
    // Only kind 1 may reach the cast below. With another kind the engine's status can still be
    // success, so the log line then reports KL_FAILURE instead of a success code.
    if (!read || status != KL_SUCCESS || ZVProfileParamsGetKind(read.get()) != 1) {
        logger->error(VELQUOR_LOCATION,
            QStringLiteral("Failed calling ZVUnmarshalProfileParamsFromCxf3() with returned error code: %1")
                .arg(status != KL_SUCCESS ? status : KL_FAILURE));
        return false;
    }
    // Casting through void* switches off the compiler's type check, which leaves the kind test
    // above as the only guard.
    auto* printer = static_cast<ZVProfilePrinterParamsRef>(static_cast<void*>(read.get()));
    BlackHandle black(ZVProfilePrinterParamsBlackGenerationCopy(printer, &status));
    if (!black || status != KL_SUCCESS) {
        logger->error(VELQUOR_LOCATION,
            QStringLiteral("Failed calling ZVProfilePrinterParamsBlackGenerationCopy() with returned error code: %1")
                .arg(status != KL_SUCCESS ? status : KL_FAILURE));
        return false;
    }
    return applyBlackGeneration(params, black.get());
}

// Takes nothing from the workflow. Read against the argument order in setPresetBlackGeneration(),
// it turns maximum and intelligent black on, uses a width of 100 and passes no curve points: null
// arrays with a count of 0.
bool Cxf3LinkProfileFile1_1::setFixedBlackGeneration(ZVLinkProfileParamsRef params)
{
    KLStatus status = KL_FAILURE;
    BlackHandle black(ZVBlackGenerationCreate(true, true, 100.0, nullptr, nullptr, 0, 7, &status));
    if (!black || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed calling ZVBlackGenerationCreate() with returned error code: %1").arg(status));
        return false;
    }
    return applyBlackGeneration(params, black.get());
}

bool Cxf3LinkProfileFile1_1::setPresetBlackGeneration(ZVLinkProfileParamsRef params)
{
    LinkProfileWorkflow* workflow = inputs();
    if (!workflow)
        return false;
    const LinkProfileInfo& info = workflow->linkProfileInfo();
    // The same preset number goes into the curve lookup and the create call. A blackCurve of 2
    // selects the heavy preset in both; a value such as 9 falls back to medium.
    const int preset = presetOfBlackCurve(info.blackCurve);
    const double* x = nullptr;
    const double* y = nullptr;
    long count = 0;
    KLStatus status
        = ZVBlackGenerationGetPresetBlackCurve(double(info.blackStart), double(info.maxBlack), preset, &x, &y, &count);
    // A failed curve lookup skips the create call, and the branch below then logs the lookup's
    // status under the name of ZVBlackGenerationCreate().
    BlackHandle black(status == KL_SUCCESS ? ZVBlackGenerationCreate(info.maximumBlack, info.intelligentBlack,
                          double(info.blackWidth), x, y, count, preset, &status)
                                           : nullptr);
    if (!black || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed calling ZVBlackGenerationCreate() with returned error code: %1").arg(status));
        return false;
    }
    return applyBlackGeneration(params, black.get());
}
