// Printer-profile builds, the optimisation, their progress and cancel, the white point written
// after a build, and the optical-brightener data read back from a profile.
#include <QVector>

#include "Exception.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLEditableProfile.h"
#include "Kaleon/KLPrinterBuild.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "PrinterProfileFiles.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WrapperSupport.h"
#include "XYZColorValue.h"

using namespace wrappers;

namespace {

using EditableHandle = Owned<ZVEditableICCProfileRef, ZVEditableICCProfileRelease>;
using MapHandle = Owned<ZVNameValueMapRef, ZVNameValueMapRelease>;
using ParamsHandle = Owned<ZVProfilePrinterParamsRef, ZVProfilePrinterParamsRelease>;
using ProcessParamsHandle = Owned<ZVCxf3ProcessFileParamsRef, ZVCxf3ProcessFileParamsRelease>;
using DeviceProfileHandle = Owned<ZVDeviceProfileRef, ZVDeviceProfileRelease>;
using OBCHandle = Owned<ZVProfileOBCParamsRef, ZVProfileOBCParamsRelease>;
using ProgressHandle = Owned<ZVProgressControlRef, ZVProgressControlObjectRelease>;

// The one slot for the installed files object. As a function-local static it is set up on first
// use, so it does not depend on the initialisation order of other source files. It starts empty,
// and both the throwing and the null-returning accessors read it.
std::unique_ptr<PrinterProfileFiles>& installedFiles()
{
    static std::unique_ptr<PrinterProfileFiles> files;
    return files;
}

// For callers that cannot go on without the object: an empty slot becomes an exception, which the
// public build methods catch and log. The slot keeps ownership of what the reference points to.
PrinterProfileFiles& files()
{
    PrinterProfileFiles* installed = installedFiles().get();
    if (!installed)
        throw Exception(QStringLiteral("%1 -> No CxF3 profile files are installed: printer profiles cannot be built.")
                            .arg(VELQUOR_LOCATION));
    return *installed;
}

// The colour groups of this program's profile documents, by the engine's keys; "GrayTarget" is
// the only name not made from a condition and a base name.
struct ColorGroup {
    const char* key;
    // Passed to objectTypeName() together with the base. A negative value means that the base is
    // already the full name and is used unchanged.
    int condition;
    const char* base;
};
// Several keys may lead to the same document group: the UV and M0 measurement keys both use
// condition 0 with "Measurement", and the Vis and M2 keys both use condition 2. The optimisation
// selects its group by the M0, M1 and M2 keys, so those spellings must match the ones used there.
const ColorGroup kColorGroups[] = {
    { "M0MeasurementsObjectType", 0, "Measurement" },
    { "M1MeasurementsObjectType", 1, "Measurement" },
    { "M2MeasurementsObjectType", 2, "Measurement" },
    { "UVMeasurementsObjectType", 0, "Measurement" },
    { "VisMeasurementsObjectType", 2, "Measurement" },
    { "M0MeasurementsSpecObjectType", 0, "Measurement_spec" },
    { "M1MeasurementsSpecObjectType", 1, "Measurement_spec" },
    { "M2MeasurementsSpecObjectType", 2, "Measurement_spec" },
    { "OBCGrayValuesObjectType", -1, "GrayTarget" },
    { "GrayUVIncludeObjectType", 0, "Gray" },
    { "OBCGrayUVExcludeObjectType", 2, "Gray" },
    { "GrayUVIncludeSpecObjectType", 0, "Gray_spec" },
    { "OBCGrayUVExcludeSpecObjectType", 2, "Gray_spec" },
};

// Whether a patch holds a value of the condition in one of the print measurement spaces.
bool hasPrintMeasurement(const ZVCT::Patch& patch, eIlluminationMode condition)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch.measuredColor(condition, measured) || !measured)
        return false;
    for (ZVColorSpace space : ZVCT::ColorValue::printMeasurementColorSpaces()) {
        ZVCT::ColorValue* value = nullptr;
        if (measured->colorValue(space, value) && value)
            return true;
    }
    return false;
}

} // namespace

// The counterpart of files() for callers that can do without the object: it returns null instead
// of throwing. The pointer is borrowed.
PrinterProfileFiles* printerProfileFiles()
{
    return installedFiles().get();
}

// Takes ownership and destroys the object installed before, so it must not run while a build still
// uses a reference from files(). Passing null empties the slot, after which builds throw and
// createCxfProcessParamsForProfile() returns null.
void installPrinterProfileFiles(std::unique_ptr<PrinterProfileFiles> files)
{
    installedFiles() = std::move(files);
}

// ---- Progress and cancel -----------------------------------------------------------------------

ZVProgressControlRef KaleonSDKWrapper::retainedControl(ZVProgressControlRef KaleonSDKWrapper::*member, int* last)
{
    // Reading the member and retaining it happen under one lock. Otherwise clearControl() on
    // another thread could release the last reference between the two steps. The caller owns the
    // extra reference, which is why the callers here wrap the result in a ProgressHandle.
    std::lock_guard<std::mutex> lock(m_progressLock);
    ZVProgressControlRef control = this->*member;
    ZVProgressControlRetain(control);
    // Read under the same lock as the control, so that the value cannot come from a run that
    // makeControl() has replaced in between.
    if (last)
        *last = m_lastProgress;
    return control;
}

// Stops and drops a control that an earlier run left in the member, for example after an
// exception. If the stop fails this throws and the member stays set, so the new run does not start
// and the next attempt tries the stop again.
void KaleonSDKWrapper::stopLeftOverControl(ZVProgressControlRef KaleonSDKWrapper::*member)
{
    ProgressHandle old(retainedControl(member, nullptr));
    if (!old)
        return;
    KLStatus status = KL_FAILURE;
    ZVProgressControlStopProcess(old.get(), &status);
    if (status != KL_SUCCESS)
        throw Exception(QStringLiteral("%1 -> Failed calling ZVProgressControlStopProcess()").arg(VELQUOR_LOCATION));
    clearControl(member, old.get());
}

// Creates a control and hands its reference to the member. The returned pointer is borrowed:
// callers must not release it, but end the run with clearControl(). On failure it returns null,
// status holds the engine's code and the member is unchanged.
ZVProgressControlRef KaleonSDKWrapper::makeControl(ZVProgressControlRef KaleonSDKWrapper::*member, KLStatus& status)
{
    status = KL_FAILURE;
    ZVProgressControlRef control = ZVProgressControlObjectCreate(100, &status);
    if (!control || status != KL_SUCCESS) {
        ZVProgressControlObjectRelease(control);
        return nullptr;
    }
    ZVProgressControlRef replaced = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_progressLock);
        replaced = this->*member;
        this->*member = control;
        // Must go back to zero with the new control, because progressValue() never reports less
        // than the last value. If 100 were left over from the previous run, the new one would show
        // 100 from its first reading.
        m_lastProgress = 0;
    }
    // Released outside the lock, so the mutex is held only for the pointer exchange and not during
    // an engine call.
    ZVProgressControlObjectRelease(replaced);
    return control;
}

void KaleonSDKWrapper::clearControl(ZVProgressControlRef KaleonSDKWrapper::*member, ZVProgressControlRef control)
{
    ZVProgressControlRef held = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_progressLock);
        // Clears the member only while it still holds this control. If makeControl() has put
        // another in its place, the old reference was already released there, so held stays null
        // and the newer run is left alone.
        if (this->*member == control) {
            held = control;
            this->*member = nullptr;
        }
    }
    // The member's reference; a reader that took its own keeps the control alive until it is done.
    ZVProgressControlObjectRelease(held);
}

bool KaleonSDKWrapper::cancelProfileBuild(ZVProgressControlRef control)
{
    return stopControl(control, tr("Sending <Cancel profile build> command successful"),
        tr("Sending <Cancel profile build> command failed"));
}

// Sends a stop request and does not wait for the run to end. The member is left as it is; the
// running build or optimisation clears it when its engine call returns.
bool KaleonSDKWrapper::stopControl(ZVProgressControlRef control, const QString& success, const QString& failure)
{
    // With no run in progress there is nothing to stop, and that counts as success.
    if (!control)
        return true;
    KLStatus status = KL_FAILURE;
    ZVProgressControlStopProcess(control, &status);
    mainLog()->error(VELQUOR_LOCATION, status == KL_SUCCESS ? success : failure);
    return status == KL_SUCCESS;
}

bool KaleonSDKWrapper::cancelProfileBuild()
{
    // The handle holds its own reference, so the control outlives the stop call even if the build
    // finishes and clears the member meanwhile.
    ProgressHandle control(retainedControl(&KaleonSDKWrapper::m_buildProgressControl, nullptr));
    return cancelProfileBuild(control.get());
}

bool KaleonSDKWrapper::cancelProfileCreation()
{
    return cancelProfileBuild();
}

bool KaleonSDKWrapper::cancelProfileOptimization()
{
    ProgressHandle control(retainedControl(&KaleonSDKWrapper::m_optimizationProgressControl, nullptr));
    return stopControl(control.get(), tr("Sending <Cancel profile optimization> command successful"),
        tr("Sending <Cancel profile optimization> command failed"));
}

// Keeps the reported progress from going backwards or beyond 100, and returns -1 when there is no
// control. With last = 40, a reading of 55 gives 55, while 35 or 120 gives 40.
int KaleonSDKWrapper::progressValue(ZVProgressControlRef control, int last)
{
    if (!control)
        return -1;
    KLStatus status = KL_FAILURE;
    int value = ZVProgressControlGetCurrentValue(control, &status);
    // A failed reading becomes -1, which is below a last value of zero or more, so the return line
    // falls back to last.
    if (status != KL_SUCCESS)
        value = -1;
    return value >= last && value <= 100 ? value : last;
}

int KaleonSDKWrapper::profileBuildProgress()
{
    int last = 0;
    ProgressHandle control(retainedControl(&KaleonSDKWrapper::m_buildProgressControl, &last));
    return progressValue(control.get(), last);
}

int KaleonSDKWrapper::profileOptimizationProgress()
{
    int last = 0;
    ProgressHandle control(retainedControl(&KaleonSDKWrapper::m_optimizationProgressControl, &last));
    const int value = progressValue(control.get(), last);
    // Stored only while a run exists. Otherwise the -1 for "no control" would become the last
    // value. The engine is queried before the lock is taken, so the mutex covers just the
    // assignment.
    if (control) {
        std::lock_guard<std::mutex> lock(m_progressLock);
        m_lastProgress = value;
    }
    return value;
}

// ---- White point -------------------------------------------------------------------------------

bool KaleonSDKWrapper::setProfileWhitePoint(const QString& path, ZVCT::LabColorValue whitePoint)
{
    // The profile is opened, changed in memory and saved back to the same path, so a failure
    // before the save leaves the file untouched. Exceptions end here in the log and a false
    // return; the builds ignore that result, so a failed white point does not turn a finished
    // profile into a failed one.
    try {
        KaleonString enginePath(path);
        KLStatus status = KL_FAILURE;
        EditableHandle profile(ZVEditableICCProfileFromPathCreate(enginePath.toUniString(), &status));
        if (!profile || status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("%1 -> Error calling ZVEditableICCProfileFromPathCreate()").arg(VELQUOR_LOCATION));
        ZVCT::XYZColorValue xyz;
        if (!whitePoint.convertTo(xyz))
            throw Exception(QStringLiteral("%1 -> Error converting white point Lab to XYZ.").arg(VELQUOR_LOCATION));
        // The tag setter takes an array and a count; "wtpt", the ICC media white point tag, holds
        // a single XYZ value, hence one element and a count of 1.
        ZVColorRef colors[1] = { static_cast<ZVColorRef>(xyz) };
        status = KL_FAILURE;
        ZVEditableICCProfileSetXYZTagValues(profile.get(), "wtpt", colors, 1, &status);
        if (status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("%1 -> ZVEditableICCProfileSetXYZTagValues() failed.").arg(VELQUOR_LOCATION));
        // Reset before the call, so that a status the engine does not write reads as a failure
        // instead of repeating the success of the previous call.
        status = KL_FAILURE;
        ZVEditableICCProfileSaveToPath(profile.get(), enginePath.toUniString(), &status);
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("%1 -> ZVEditableICCProfileSaveToPath() failed.").arg(VELQUOR_LOCATION));
        return true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unexpected error."));
    }
    return false;
}

// ---- Builds ------------------------------------------------------------------------------------

bool KaleonSDKWrapper::createPrinterProfile(const QString& outputPath, ProfileSettingsInfo& settings,
    LightingInfo& lighting, TestChartInfo& chart, const QList<ZVCT::Patch>& measurements, KLStatus& status)
{
    mainLog()->info(QStringLiteral("START profile creation in createPrinterProfile()"));
    status = KL_SUCCESS;
    // The list serves only for this check; the build itself is given the chart. An empty list is
    // reported through status, before a progress control is made.
    if (measurements.isEmpty()) {
        status = KL_BAD_PARAMETER;
        return false;
    }
    try {
        mainLog()->debug(VELQUOR_LOCATION, QStringLiteral("create progress control ZVProgressControlStopProcess()"));
        const bool built = buildPrinterProfile(outputPath, settings, lighting, chart, nullptr, status);
        mainLog()->info(QStringLiteral("Done with createPrinterProfile()"));
        return built;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown Error createPrinterProfile"));
    }
    mainLog()->info(QStringLiteral("Done with createPrinterProfile()"));
    return false;
}

// Same path as createPrinterProfile(), but the non-null OBCInfo makes buildPrinterProfile() save
// an OBC profile. Status is not preset here, so it has a meaning only once the save has been
// reached; the return value covers the earlier failures.
bool KaleonSDKWrapper::createOBCPrinterProfile(const QString& outputPath, TestChartInfo& chart,
    ProfileSettingsInfo& settings, LightingInfo& lighting, OBCInfo& obc, KLStatus& status)
{
    try {
        return buildPrinterProfile(outputPath, settings, lighting, chart, &obc, status);
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown Error createOBCPrinterProfile"));
    }
    return false;
}

bool KaleonSDKWrapper::buildPrinterProfile(const QString& outputPath, ProfileSettingsInfo& settings,
    LightingInfo& lighting, TestChartInfo& chart, OBCInfo* obc, KLStatus& status)
{
    // Comes before makeControl(), which would only release an old control without stopping its
    // process.
    stopLeftOverControl(&KaleonSDKWrapper::m_buildProgressControl);
    KLStatus made = KL_FAILURE;
    ZVProgressControlRef control = makeControl(&KaleonSDKWrapper::m_buildProgressControl, made);
    if (!control)
        throw Exception(
            QStringLiteral("%1 -> Failed to create progress control. Error Code: %2").arg(VELQUOR_LOCATION).arg(made));
    // After an exception the control stays set; the next build stops and releases it.
    PrinterProfileFiles& profileFiles = files();
    // The control is passed on so that the save can report progress and be stopped through it from
    // another thread. Both variants fill status, and a false return without an exception still
    // reaches clearControl() below.
    const bool built = obc ? profileFiles.saveOBCProfile(outputPath, chart, settings, lighting, *obc, control, status)
                           : profileFiles.saveProfile(outputPath, chart, settings, lighting, control, status);
    // The white point is written into the finished file, so it needs both a true result and
    // KL_SUCCESS. A type of 0 keeps the white point that the build wrote, and workflow type 5
    // skips this step as well.
    if (built && status == KL_SUCCESS && WorkflowModel::getCurrentWorkflowType() != 5
        && settings.profileWhitePointType() != 0)
        setProfileWhitePoint(outputPath, settings.profileWhitePoint());
    clearControl(&KaleonSDKWrapper::m_buildProgressControl, control);
    return built;
}

bool KaleonSDKWrapper::optimizePrinterProfile(const QString& outputPath, const QString& sourcePath,
    ProfileSettingsInfo& settings, TestChartInfo& chart, const QList<ZVCT::Patch>& measurements, QString& userMessage,
    int condition, int workflowType, KLStatus& status)
{
    // Keeps this value through all the preparation and turns to KL_FAILURE just before the engine
    // call. A problem found during preparation is therefore signalled by the false return, with
    // userMessage filled when a needed measurement condition is missing.
    status = KL_SUCCESS;
    if (measurements.isEmpty()) {
        status = KL_BAD_PARAMETER;
        return false;
    }
    const int count = measurements.size();
    // These three are declared outside the try block because the clean-up after the catch blocks
    // needs them on success and failure alike.
    ParamsHandle params;
    DeviceProfileHandle result;
    ZVProgressControlRef control = nullptr;
    bool ok = false;
    try {
        OBCInfo obcInfo;
        KLStatus unchecked = KL_SUCCESS;
        params.reset(ZVProfilePrinterParamsCreate(&unchecked));
        ZVProfilePrinterParamsSetEnableCxfData(params.get(), settings.embedCxfData(), &unchecked);
        // The result is ignored on purpose of the branches below: a source without brightener data
        // gives false here, and obcInfo is read only in the OBC branch.
        readOBCParamsFromProfile(sourcePath, &obcInfo);
        const bool obcSource = isOBCPrinterProfile(sourcePath);
        KLStatus mapStatus = KL_FAILURE;
        MapHandle metadata(ZVNameValueMapCreate(&mapStatus));

        // The first patch stands for the whole list in the condition checks below; later patches
        // are not checked here.
        const ZVCT::Patch& first = measurements.first();
        const bool firstHasM0 = hasPrintMeasurement(first, eIlluminationM0);
        const bool firstHasM2 = hasPrintMeasurement(first, eIlluminationM2);
        const ZVColorSpace targetSpace = colorSpaceFromIndex(TestChartColorSpace(chart.colorSpace()));
        // A copy, because PatchVec works on the list it is given, as readOBCParamsFromProfile()
        // shows by filling one through it, and measurements is const.
        QList<ZVCT::Patch> targetsList = measurements;
        QVector<ZVColorRef> targets;
        QVector<ZVColorRef> measured;
        QList<ZVCT::Patch> corrected;
        // Declared outside the branch so that the OBC parameters are still held when the engine
        // uses params. For an ordinary profile it stays empty.
        OBCHandle obcParams;
        PrinterProfileFiles& profileFiles = files();
        const QVector<ZVColorSpace>& printSpaces = ZVCT::ColorValue::printMeasurementColorSpaces();
        const QVector<ZVColorSpace> spectralOnly { kZVColorSpaceSpectral };
        if (!obcSource) {
            if (!hasPrintMeasurement(first, eIlluminationMode(condition))) {
                userMessage = tr("The profile's measurement condition does not match the selected measurement "
                                 "condition. To optimize a profile the same measurement condition is required.");
                throw Exception(
                    QStringLiteral("Measurement data does not contain profile measurement condition to optimized [%1]")
                        .arg(condition));
            }
            mainLog()->info(QStringLiteral("%1 Is not an OBC Profile.").arg(sourcePath));
            ZVCT::PatchVec vec(targetsList);
            if (!vec.zvTargets(targetSpace, targets))
                throw Exception(QStringLiteral("KaleonSDKWrapper::optimizePrinterProfile(): zvTargets() failed."));
            if (!profileFiles.collectMeasuredColors(measurements, eIlluminationMode(condition), printSpaces, measured))
                throw Exception(QStringLiteral("KaleonSDKWrapper::optimizePrinterProfile(): zvMeasurements() failed."));
            KLStatus added = KL_FAILURE;
            addProfileMetadata(metadata.get(), added);
        } else {
            mainLog()->info(QStringLiteral("%1 Is an OBC Profile.").arg(sourcePath));
            if (!firstHasM0 || !firstHasM2) {
                userMessage = tr("The measured data does not contain M0 and M2 measurement. To optimize an OBC "
                                 "profile, you need both.");
                throw Exception(QStringLiteral("%1 -> Failed to read UVIncluded and UVExcluded measurements. To "
                                               "optimize an OBC profile, you need both.")
                                    .arg(VELQUOR_LOCATION));
            }
            // The patch indexes and grey patches read from the source profile drive the
            // correction, so the earlier readOBCParamsFromProfile() call has to come first.
            const QVector<int> indexes = obcInfo.grayPatchIndexes();
            if (!getOBCCorrectedMeasurements(
                    measurements, obcInfo.patches(), indexes.constData(), indexes.size(), corrected))
                throw Exception(QStringLiteral("%1 -> getOBCCorrectedMeasurements() failed.").arg(VELQUOR_LOCATION));
            ZVCT::PatchVec vec(corrected);
            if (!vec.zvTargets(targetSpace, targets))
                throw Exception(QStringLiteral("KaleonSDKWrapper::optimizePrinterProfile(): zvTargets() failed."));
            // Two kinds of data go to the engine here: the corrected patches supply the targets
            // and the M2 values to optimise with, while the UV pair is taken from the uncorrected
            // measurements, M0 and M2, as spectra only.
            QVector<ZVColorRef> m0, m2;
            if (!profileFiles.collectMeasuredColors(corrected, eIlluminationM2, printSpaces, measured)
                || !profileFiles.collectMeasuredColors(measurements, eIlluminationM0, spectralOnly, m0)
                || !profileFiles.collectMeasuredColors(measurements, eIlluminationM2, spectralOnly, m2))
                throw Exception(QStringLiteral("KaleonSDKWrapper::optimizePrinterProfile(): zvMeasurements() failed."));
            KLStatus obcStatus = KL_FAILURE;
            obcParams.reset(ZVProfileOBCParamsCreate(&obcStatus));
            ZVProfileOBCParamsSetMeasuredUVSpectrals(
                obcParams.get(), m0.constData(), m2.constData(), count, &obcStatus);
            if (obcStatus == KL_SUCCESS)
                ZVProfilePrinterParamsSetOBCParams(params.get(), obcParams.get(), &obcStatus);
            if (obcStatus != KL_SUCCESS)
                throw Exception(
                    QStringLiteral("ZVProfilePrinterParamsSetOBCParams() failed. Error=%1.").arg(obcStatus));
            KLStatus attached = KL_FAILURE;
            attachOBCPrinterMetadata(metadata.get(), attached);
            if (attached != KL_SUCCESS)
                throw Exception(QStringLiteral("attachOBCPrinterMetadata() failed. Error=%1.").arg(attached));
        }

        // The control is made only after the input has passed its checks, so a rejected input
        // leaves no control behind. A cancel sent before this point finds no control from this run
        // to stop.
        stopLeftOverControl(&KaleonSDKWrapper::m_optimizationProgressControl);
        KLStatus made = KL_FAILURE;
        control = makeControl(&KaleonSDKWrapper::m_optimizationProgressControl, made);
        if (!control)
            throw Exception(
                QStringLiteral("%1 -> Failed calling ZVProgressControlObjectCreate()").arg(VELQUOR_LOCATION));

        // May be null, for instance when the profile's document version is below 3; the engine
        // call then gets null and no group is selected. An OBC source gets the group names but no
        // selection.
        ProcessParamsHandle processParams(createCxfProcessParamsForProfile(sourcePath));
        if (processParams && !obcSource) {
            // Values other than 0 and 1 select the M2 groups. With 1, the keys are
            // "M1MeasurementsObjectType" and "M1MeasurementsSpecObjectType", which the name map
            // translates to the document's own group names.
            const int selected = chart.selectedMeasurementCondition();
            const char* group = selected == 0 ? "M0MeasurementsObjectType"
                : selected == 1               ? "M1MeasurementsObjectType"
                                              : "M2MeasurementsObjectType";
            const char* spec = selected == 0 ? "M0MeasurementsSpecObjectType"
                : selected == 1              ? "M1MeasurementsSpecObjectType"
                                             : "M2MeasurementsSpecObjectType";
            StringHandle groupName(ZVUniStringCreateFromMBCS(group));
            StringHandle specName(ZVUniStringCreateFromMBCS(spec));
            KLStatus selectStatus = KL_FAILURE;
            ZVCxf3ProcessFileParamsSetSelectedColorGroupName(processParams.get(), groupName.get(), &selectStatus);
            ZVCxf3ProcessFileParamsSetSelectedColorSpecName(processParams.get(), specName.get(), &selectStatus);
        }

        KaleonString source(sourcePath);
        KaleonString output(outputPath);
        status = KL_FAILURE;
        // One count covers both arrays, so targets and measured must each hold an entry for every
        // measurement, in the same order: with 900 measurements, 900 in each. A shorter array
        // would be read past its end.
        result.reset(ZVProfileCreateOptimizedAdv(source.toUniString(), targets.constData(), measured.constData(),
            output.toUniString(), count, params.get(), control, metadata.get(), processParams.get(), &status));
        if (!result || status != KL_SUCCESS) {
            // A cancel is logged but does not throw, so the method goes on and returns true with
            // status at KL_STOPPED. Callers that must tell a cancel from a finished profile have
            // to look at status.
            if (status == KL_STOPPED)
                mainLog()->error(
                    VELQUOR_LOCATION, QStringLiteral("ZVProfileCreateOptimizedAdv() canceled by user. %1").arg(status));
            else
                throw Exception(QStringLiteral("%1 -> Failed calling ZVProfileCreateOptimizedAdv() with Error Code %2")
                                    .arg(VELQUOR_LOCATION)
                                    .arg(status));
        }
        // Status is checked again because a cancelled run gets this far too.
        if (workflowType != 5 && status == KL_SUCCESS && settings.profileWhitePointType() != 0)
            setProfileWhitePoint(outputPath, settings.profileWhitePoint());
        ok = true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        userMessage = tr("Error optimizing profile:%1").arg(statusName(status));
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown Error optimizePrinterProfile"));
    }
    // Runs on both the normal and the exception path. The control is cleared last and only if this
    // call made one, so it is still null when an earlier step threw.
    result.reset();
    params.reset();
    if (control)
        clearControl(&KaleonSDKWrapper::m_optimizationProgressControl, control);
    return ok;
}

// ---- Optical-brightener data of a profile ------------------------------------------------------

ZVCxf3ProcessFileParamsRef KaleonSDKWrapper::createCxfProcessParamsForProfile(const QString& path)
{
    PrinterProfileFiles* profileFiles = printerProfileFiles();
    // A null result is a normal answer, not only an error: callers pass it on to the engine as "no
    // process parameters".
    if (!profileFiles || profileFiles->profileDocumentVersion(path) < 3)
        return nullptr;
    KLStatus status = KL_FAILURE;
    ProcessParamsHandle params(ZVCxf3ProcessFileParamsCreate(&status));
    if (!params || status != KL_SUCCESS)
        return nullptr;
    MapHandle names(ZVNameValueMapCreate(&status));
    if (!names || status != KL_SUCCESS)
        return nullptr;
    for (const ColorGroup& group : kColorGroups) {
        // For example, condition 1 with "Measurement" asks the files object for that group's name,
        // while the entry with -1 passes "GrayTarget" through as it stands.
        const QString name = group.condition < 0
            ? QString::fromLatin1(group.base)
            : profileFiles->objectTypeName(group.condition, QLatin1String(group.base));
        StringHandle key(ZVUniStringCreateFromMBCS(group.key));
        KaleonString value(name);
        ZVNameValueMapAddValue(names.get(), key.get(), value.toUniString(), &status);
        // One failed entry drops the whole map, so the engine is not given a partly filled set of
        // names. The handles release what was made so far.
        if (status != KL_SUCCESS)
            return nullptr;
    }
    ZVCxf3ProcessFileParamsSetColorGroupNames(params.get(), names.get(), &status);
    // release() passes ownership to the caller, which must wrap the result, as both callers here
    // do with a ProcessParamsHandle.
    return status == KL_SUCCESS ? params.release() : nullptr;
}

bool KaleonSDKWrapper::readOBCParamsFromProfile(const QString& path, OBCInfo* obc)
{
    using StreamHandle = std::unique_ptr<std::remove_pointer_t<ZVStreamHandle>, void (*)(ZVStreamHandle)>;
    // The close call wants a status argument, so it needs a small wrapper to serve as a deleter.
    // Declared before the try block, the stream is closed after the handles inside it are gone,
    // and an empty handle does not call the deleter.
    StreamHandle stream(nullptr, [](ZVStreamHandle s) {
        KLStatus closed = KL_FAILURE;
        ZVCxf3CloseStream(s, &closed);
    });
    try {
        KaleonString enginePath(path);
        KLStatus status = KL_FAILURE;
        StringHandle data(ZVProfileGetCxfDataBuffer(enginePath.toUniString(), &status));
        if (!data || status != KL_SUCCESS)
            throw Exception(QStringLiteral("Failed to extract cxf data from the profile - %1").arg(path));
        status = KL_FAILURE;
        stream.reset(ZVCxf3OpenStream(&status));
        if (!stream || status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("Error unmarshaling profile cxf data: ZVCxf3OpenStream() Error code: %1").arg(status));
        // The colour-group names tell the engine where the document keeps the grey patches.
        ProcessParamsHandle processParams(createCxfProcessParamsForProfile(path));
        ZVColorRef* measurements = nullptr;
        ZVColorRef* targets = nullptr;
        unsigned long count = 0;
        ZVProfilePrinterParamsRef received = nullptr;
        ZVUniStringRef errorText = nullptr;
        status = KL_FAILURE;
        ZVDataUnmarshalFromCxf3WithProcessParams(stream.get(), data.get(), &measurements, &targets, &count, &received,
            &errorText, processParams.get(), &status);
        // The received objects get owners before the status check, so they are also released when
        // the next line throws. The error text has to stay alive until its message has been built.
        ParamsHandle params(received);
        StringHandle error(errorText);
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("Error unmarshaling patch data: ZVDataUnmarshalFromCxf3() Error code: %1 "
                                           "and error message [%2]")
                                .arg(status)
                                .arg(error ? QString::fromUtf8(ZVUniStringToUtf8(error.get())) : QString()));
        status = KL_FAILURE;
        // Not wrapped in an owning handle: the reference is used as a part of params and must not
        // be used after params is released. A missing one is how an ordinary profile shows itself,
        // so this exception is expected for such files.
        ZVProfileOBCParamsRef obcParams = ZVProfilePrinterParamsGetOBCParams(params.get(), &status);
        if (!obcParams || status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("Failed to get OBC Params Reference (must not be an OBC profile; Error Code: %1")
                    .arg(status));
        const ZVColorRef* greyTargets = nullptr;
        const ZVColorRef* m0 = nullptr;
        const ZVColorRef* m2 = nullptr;
        int greys = 0;
        status = KL_FAILURE;
        ZVProfileOBCParamsGetGrayPatches(obcParams, &greyTargets, &m0, &m2, &greys, &status);
        // A successful call without grey patches is treated as a failure too, since there would be
        // nothing to correct with.
        if (status != KL_SUCCESS || greys <= 0)
            throw Exception(QStringLiteral("Failed to get the grays; Error Code: %1").arg(status));
        QList<ZVCT::Patch> patches;
        // The vector fills the list it is given, so the patches made below are read from patches
        // afterwards. Targets are added first and the M0 and M2 values are then set with the same
        // count n.
        ZVCT::PatchVec vec(patches);
        const unsigned long n = static_cast<unsigned long>(greys);
        if (!vec.zvAddTargets(const_cast<ZVColorRef*>(greyTargets), n)
            || !vec.zvSetMeasurements(eIlluminationM0, const_cast<ZVColorRef*>(m0), n)
            || !vec.zvSetMeasurements(eIlluminationM2, const_cast<ZVColorRef*>(m2), n))
            throw Exception(QStringLiteral("%1 -> The grey patches could not be made.").arg(VELQUOR_LOCATION));
        // obc may be null, in which case the method only tells whether the data can be read. The
        // patches are copied before the attributes are fetched, so after a false return obc may
        // already hold new patches with its old attributes.
        if (obc)
            obc->copyPatchesFrom(patches);
        status = KL_FAILURE;
        ZVNameValueMapRef attributes = ZVProfilePrinterParamsGetCustomAttributes(params.get(), &status);
        if (!attributes || status != KL_SUCCESS)
            throw Exception(QStringLiteral("Failed to get the obc attributes; Error Code: %1").arg(status));
        if (obc)
            obc->fromAttributeMap(KaleonUtilities::toQMap(attributes));
        return true;
    } catch (const Exception& e) {
        mainLog()->info(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown Error optimizePrinterProfile"));
    }
    return false;
}
