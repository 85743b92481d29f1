/*
 * Keeps the state of one scanner run and turns its patches into an ICC input profile. Loading a
 * reference puts measured colours beside the scanned RGB of the patches; prepareInputProfile
 * copies them, and createInputProfile uses up that copy, calls the engine and leaves a profile
 * handle and the figures of the build. The Delta E and gamut getters ask the handle, while
 * scanQualityWarning reads only the stored figures. The scanner page borrows the profile model
 * held here, so the constructor lends it and the destructor takes it back once a running build has
 * ended.
 */
#include "ScannerProfileWorkflow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "FileSave/SaveFile.h"

#include <vector>

#include "FirstMeasuredValue.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PathUtilities.h"
#include "PatchVec.h"
#include "ProfileBuildThread.h"
#include "ScannerIccProfileView.h"
#include "ScannerLog.h"
#include "ScannerTargetPages.h"
#include "TargetImage.h"
#include "VelquorSettings.h"
#include "WorkspaceUtilities.h"

#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"

// The built-in references live in this library's resources.
static void initScannerReferences()
{
    // Q_INIT_RESOURCE declares an external function, so it has to stand in a function outside any
    // namespace. Moved into the anonymous namespace below, it would name a different function and
    // fail to link.
    Q_INIT_RESOURCE(ScannerReferences);
}

namespace {

// The remembered reference file of a kind, with the built-in charts' files as their default.
QString rememberedReference(int kind)
{
    // Only kinds 0 and 1 pass a file as the default, because only they have a reference among the
    // resources. A kind outside 0 to 15 gives a null path, which readReferenceFile refuses because
    // it is no file.
    VelquorSettings* s = VelquorSettings::instance();
    switch (kind) {
    case 0:
        return s->mosaix24ReferenceFile(WorkspaceUtilities::getScannerReferenceFolder(0) + QStringLiteral("/Mosaix24.txt"));
    case 1:
        return s->mosaixSGReferenceFile(WorkspaceUtilities::getScannerReferenceFolder(1) + QStringLiteral("/MosaixSG.txt"));
    case 2:
        return s->zevrinReflectiveReferenceFile(QString());
    case 3:
        return s->zevrinTransmissiveReferenceFile(QString());
    case 4:
        return s->kodakReflectiveReferenceFile(QString());
    case 5:
        return s->kodak4x5TransmissiveReferenceFile(QString());
    case 6:
        return s->kodak35mmTransmissiveReferenceFile(QString());
    case 7:
        return s->vestrandReflectiveReferenceFile(QString());
    case 8:
        return s->vestrand4x5TransmissiveReferenceFile(QString());
    case 9:
        return s->vestrand35mmTransmissiveReferenceFile(QString());
    case 10:
        return s->laserSoftReflectiveReferenceFile(QString());
    case 11:
        return s->laserSoft4x5TransmissiveReferenceFile(QString());
    case 12:
        return s->laserSoft35mmTransmissiveReferenceFile(QString());
    case 13:
        return s->hctReflectiveReferenceFile(QString());
    case 14:
        return s->hctTransmissiveReferenceFile(QString());
    case 15:
        return s->hctTransmissive35mmReferenceFile(QString());
    default:
        return QString();
    }
}

// The built-in chart's reference comes with the program; it is put into its folder when missing.
void installBuiltInReference(const QString& path, int kind)
{
    // A file that is already there is never overwritten, so changes made to it survive.
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    // The resources have to be registered before the exists() test on the resource path below, or
    // the built-in file may not be found.
    initScannerReferences();
    const QString resource = kind == 0 ? QStringLiteral(":/Scanner/Mosaix24.txt") : QStringLiteral(":/Scanner/MosaixSG.txt");
    // The remembered path may be a file of the user's own. For kind 0 a missing "Mine.txt" differs
    // from "Mosaix24.txt", so the built-in values are not written under that name.
    if (QFileInfo(path).fileName() != QFileInfo(resource).fileName() || !QFileInfo::exists(resource))
        return;
    PathUtilities::makeProgramPath(QFileInfo(path).absolutePath());
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    filesave::SaveFile out(path);
    // The steps run left to right and stop at the first failure, so keepPrivate comes before any
    // content is written. A short write counts as a failure too, and commit() is then not reached.
    if (!out.open(QIODevice::WriteOnly) || !PathUtilities::keepPrivate(out) || out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return;
    }
    out.commit();
}

} // namespace

// The pages outlive a single run, so what they show of the previous one is reset here; each may
// not have been made yet, hence the null tests. The figures start at -1, which lies below every
// limit in scanQualityWarning, so no warning can arise before a build. The page receives the
// address of a member, which is why the destructor must take it back.
ScannerProfileWorkflow::ScannerProfileWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
    patches.clear();
    referenceModel.clear();
    if (ScannerLoadTargetView* page = ScannerLoadTargetView::mainPage())
        page->resetPage();
    if (ScannerReferenceView* page = ScannerReferenceView::mainPage())
        page->resetZoom();
    highlightClipPercent = shadowClipPercent = neutralRampBumps = -1.0;
    initialDeltaE = maximumInitialDeltaE = averageGamma = -1.0;
    overexposed = false;
    if (ScannerIccProfileView* page = ScannerIccProfileView::mainPage())
        page->setModel(&scannerProfileModel);
}

ScannerProfileWorkflow::~ScannerProfileWorkflow()
{
    // A running build reads and writes this workflow: it ends, and its profile is saved, first.
    waitForBuild();
    if (ScannerIccProfileView* page = ScannerIccProfileView::mainPage())
        page->releaseModel(&scannerProfileModel);
    // Released only after the wait above, because createInputProfile replaces this handle from the
    // build thread.
    if (inputProfile) {
        ZVInputProfileRelease(inputProfile);
        inputProfile = nullptr;
    }
    delete targetImage;
    targetImage = nullptr;
}

bool ScannerProfileWorkflow::isBuildRunning() const
{
    // Either sign is enough: the model can still count a build as running after its thread has
    // stopped, until the queued finish signal has been handled.
    const ProfileBuildThread* thread = scannerProfileModel.profilingThread();
    return scannerProfileModel.isProfilingRunning() || (thread && thread->isRunning());
}

void ScannerProfileWorkflow::waitForBuild()
{
    if (ProfileBuildThread* thread = scannerProfileModel.profilingThread()) {
        // Waiting blocks this thread without running its event loop, so a finish signal queued for
        // the model is still undelivered when the thread has ended. sendPostedEvents then delivers
        // the model's queued calls and no other object's. Qt requires that call to be made on the
        // thread the model lives in.
        thread->wait();
        // The finish signal waits in the queue: the model saves the profile before it goes.
        if (scannerProfileModel.isProfilingRunning())
            QCoreApplication::sendPostedEvents(&scannerProfileModel, QEvent::MetaCall);
    }
}

void ScannerProfileWorkflow::initialize()
{
    const QString version = VelquorSettings::instance()->value(QStringLiteral("Scanner Icc Version")).toString();
    // A setting that was never stored reads as an empty text without a '2' and so selects version
    // 4, like the member's default.
    iccVersion4 = version.contains(QLatin1Char('2')) ? 0 : 1;
}

bool ScannerProfileWorkflow::hasReferenceValues() const
{
    if (patches.isEmpty())
        return false;
    // PatchVec works on a list it may change, which this const method cannot offer, so it gets a
    // copy. QList shares its data until one side changes, which keeps the copy cheap.
    QList<ZVCT::Patch> copy = patches;
    ZVCT::PatchVec list(copy);
    return list.hasMeasuredColor(ZVCT::ByFirstColorSpace { { kZVColorSpaceSpectral } })
        || list.hasMeasuredColor(ZVCT::ByFirstColorSpace { { kZVColorSpaceLab } });
}

bool ScannerProfileWorkflow::isReadyToBuildProfile() const
{
    // Both halves of each pair are needed: the measured colour from the reference and the RGB from
    // the scan.
    if (!hasReferenceValues())
        return false;
    QList<ZVCT::Patch> copy = patches;
    return ZVCT::PatchVec(copy).hasTargetColor(kZVColorSpaceRGB);
}

void ScannerProfileWorkflow::prepareInputProfile()
{
    // The list shares its data with the live one until either changes; a page that edits the
    // patches during the build then detaches its own list and leaves this one alone.
    m_buildInputs.patches = patches;
    m_buildInputs.engineTargetType = targetImage ? targetImage->engineTargetType(patches.size()) : -1;
    m_buildInputs.version = iccVersion4 ? 4 : 2;
    // The build writes a temporary file: the name comes from what the user typed, not the path.
    QString name = QFileInfo(profileName).fileName();
    // Only these two suffixes are cut, each four characters long, so other dots in the name
    // survive: "/out/desk.v2.ICC" becomes "desk.v2".
    for (const char* suffix : { ".icc", ".icm" })
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            name.chop(4);
    m_buildInputs.description = name.trimmed();
    m_buildInputs.prepared = true;
}

bool ScannerProfileWorkflow::createInputProfile(const QString& path, int& status)
{
    if (!m_buildInputs.prepared)
        prepareInputProfile();
    // The prepared inputs serve one build. Resetting them makes a later build without
    // prepareInputProfile take fresh ones instead of repeating these.
    BuildInputs inputs = m_buildInputs;
    m_buildInputs = BuildInputs();
    const int n = inputs.patches.size();

    QVector<ZVColorRef> reference;
    reference.reserve(n);
    for (const ZVCT::Patch& patch : qAsConst(inputs.patches)) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        // Only the measurement under eIlluminationUnknown is asked for, the condition
        // pairReferenceInto also gives its blank values. A single patch without a Lab value there
        // refuses the whole build.
        if (!patch.measuredColor(eIlluminationUnknown, measured) || !measured)
            return false;
        ZVCT::ColorValue* value = nullptr;
        if (!ZVCT::firstMeasuredValueInSpaces(*measured, { kZVColorSpaceLab }, &value) || !value)
            return false;
        ZVColorRef colour = *value;
        if (!colour)
            return false;
        reference.append(colour);
    }
    QVector<ZVColorRef> scanned;
    // The engine is given n as the length of both arrays, so a scanned list of another size must
    // not get past this point.
    if (!ZVCT::PatchVec(inputs.patches).zvTargets(scanned) || scanned.size() != n)
        return false;

    // The refusals above return without writing status, so a caller has to go by the return value
    // first.
    status = 0;
    // Row and column alternate, counted from 0 where the patch locations count from 1. If patch 3
    // lies at row 2, column 5, places[6] is 1 and places[7] is 4.
    std::vector<int32_t> places(static_cast<size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
        places[size_t(2 * i)] = inputs.patches.at(i).location().row - 1;
        places[size_t(2 * i + 1)] = inputs.patches.at(i).location().column - 1;
    }

    Logger* log = scannerLog();
    log->info(QStringLiteral("ID\tR\tG\tB\t\tL\ta\tb\t\tRow\tColumn"));
    for (int i = 0; i < n; ++i) {
        double rgb[3] = { 0, 0, 0 };
        double lab[3] = { 0, 0, 0 };
        // The status is ignored because these coordinates go only to the log; the engine gets the
        // colour handles themselves.
        KLStatus ignored = 0;
        ZVColorGetCoordinatesChecked(scanned.at(i), rgb, 3, &ignored);
        ZVColorGetCoordinatesChecked(reference.at(i), lab, 3, &ignored);
        log->info(QStringLiteral("(%1)\t%2\t%3\t%4\t\t%5\t%6\t%7\t\t%8\t%9")
                      .arg(i)
                      .arg(rgb[0], 0, 'g', 6)
                      .arg(rgb[1], 0, 'g', 6)
                      .arg(rgb[2], 0, 'g', 6)
                      .arg(lab[0], 0, 'g', 6)
                      .arg(lab[1], 0, 'g', 6)
                      .arg(lab[2], 0, 'g', 6)
                      .arg(places[size_t(2 * i)])
                      .arg(places[size_t(2 * i + 1)]));
    }

    // From here on each way out has to release this string, and the parameters as well once they
    // exist.
    ZVUniStringRef enginePath = createZVUniString(path);
    KLStatus engineStatus = 0;
    ZVProfileInputParamsRef params = ZVProfileInputParamsCreate(&engineStatus);
    status = engineStatus;
    if (status != 0 || !params) {
        log->error(VELQUOR_LOCATION, QStringLiteral("Error calling ZVProfileInputParamsCreate(): %1").arg(status));
        if (params)
            ZVProfileInputParamsRelease(params);
        ZVUniStringRelease(enginePath);
        return false;
    }
    // Names the latest engine call, so that the shared error branch below logs the one that
    // failed. The description is set only if the version was accepted.
    const char* call = "ZVProfileInputParamsSetProfileVersion";
    ZVProfileInputParamsSetProfileVersion(params, inputs.version, &engineStatus);
    status = engineStatus;
    if (status == 0 && !inputs.description.isEmpty()) {
        call = "ZVProfileInputParamsSetDescription";
        ZVUniStringRef description = createZVUniString(inputs.description);
        ZVProfileInputParamsSetDescription(params, description, &engineStatus);
        ZVUniStringRelease(description);
        status = engineStatus;
    }
    if (status != 0) {
        log->error(VELQUOR_LOCATION, QStringLiteral("Error calling %1(): %2").arg(QLatin1String(call)).arg(status));
        ZVProfileInputParamsRelease(params);
        ZVUniStringRelease(enginePath);
        return false;
    }

    ZVInputProfileRef built = nullptr;
    // Type 11 goes to the generic builder, which also takes the patch positions, the same array
    // serving both position arguments. Any other type is passed on by its number, without
    // positions.
    if (inputs.engineTargetType == 11) {
        built = ZVProfileScannerGenericCreate(reference.data(), scanned.data(), n, n, places.data(), places.data(),
            params, enginePath, &engineStatus);
    } else {
        built = ZVProfileScannerCreate(
            inputs.engineTargetType, reference.data(), scanned.data(), n, n, params, enginePath, &engineStatus);
    }
    status = engineStatus;
    // A second build replaces the earlier profile: its handle is released, not lost.
    if (inputProfile)
        ZVInputProfileRelease(inputProfile);
    // Stored even when the build failed. If built is null, the getters then report that there is
    // no profile instead of giving figures of the earlier one.
    inputProfile = built;
    ZVUniStringRelease(enginePath);

    // The engine leaves these figures in the parameters, so they are read before the release
    // below. Their own errors go to a separate variable, which keeps the build's status for the
    // test that follows.
    KLStatus unused = 0;
    highlightClipPercent = ZVProfileInputParamsGetHighlightClipPercent(params, &unused);
    shadowClipPercent = ZVProfileInputParamsGetShadowClipPercent(params, &unused);
    neutralRampBumps = ZVProfileInputParamsGetNeutralRampBumps(params, &unused);
    initialDeltaE = ZVProfileInputParamsGetInitialDeltaE(params, &unused);
    maximumInitialDeltaE = ZVProfileInputParamsGetMaximumInitialDeltaE(params, &unused);
    averageGamma = ZVProfileInputParamsGetAverageGamma(params, &unused);
    ZVProfileInputParamsRelease(params);

    // Status 79 still delivers a usable profile and only marks the scan as overexposed. Any other
    // non-zero status is a failure, even if a handle came back.
    if (inputProfile && (status == 0 || status == 79)) {
        overexposed = status == 79;
        return true;
    }
    log->error(VELQUOR_LOCATION, QStringLiteral("Failed to create profile. Error = %1").arg(status));
    return false;
}

// Shared by the four Delta E getters: get is the engine function to call, and name serves only the
// log. value is written on success alone, so after false it still holds what the caller put there.
bool ScannerProfileWorkflow::figure(
    bool (*get)(ZVInputProfileRef, double*, KLStatus*), const char* name, double& value)
{
    if (!inputProfile) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("No scanner profile."));
        return false;
    }
    double result = 0;
    KLStatus status = 0;
    const bool ok = get(inputProfile, &result, &status);
    if (status == 0 && ok) {
        value = result;
        return true;
    }
    scannerLog()->error(
        VELQUOR_LOCATION, QStringLiteral("%1() failed. Error = %2.").arg(QLatin1String(name)).arg(status));
    return false;
}

bool ScannerProfileWorkflow::averageDeltaEAll(double& value)
{
    return figure(ZVInputProfileGetAverageDeltaEAll, "ZVInputProfileGetAverageDeltaEAll", value);
}

bool ScannerProfileWorkflow::averageDeltaECMC(double& value)
{
    return figure(ZVInputProfileGetAverageDeltaECMC, "ZVInputProfileGetAverageDeltaECMC", value);
}

bool ScannerProfileWorkflow::averageDeltaEInGamut(double& value)
{
    return figure(ZVInputProfileGetAverageDeltaEInGamut, "ZVInputProfileGetAverageDeltaEInGamut", value);
}

bool ScannerProfileWorkflow::averageDeltaECMCInGamut(double& value)
{
    return figure(ZVInputProfileGetAverageDeltaECMCInGamut, "ZVInputProfileGetAverageDeltaECMCInGamut", value);
}

// Does not go through figure(), because this engine call returns two integers instead of one
// double.
bool ScannerProfileWorkflow::percentInGamut(double& value)
{
    if (!inputProfile) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("No scanner profile."));
        return false;
    }
    int32_t in = 0;
    int32_t out = 0;
    KLStatus status = 0;
    const bool ok = ZVInputProfileGetPercentInAndOutGamut(inputProfile, &in, &out, &status);
    if (status == 0 && ok) {
        if (patches.isEmpty()) {
            scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("No target patches."));
            return false;
        }
        // in is used as a number of patches: 252 of 288 gives 25200 / 288 = 87.5. The divisor is
        // the live list, so it has to keep the size it had for the build.
        value = double(in * 100) / double(patches.size());
        return true;
    }
    scannerLog()->error(
        VELQUOR_LOCATION, QStringLiteral("ZVInputProfileGetPercentInAndOutGamut() failed. Error = %1.").arg(status));
    return false;
}

// The checks run in a fixed order and the first hit ends them: shadow clipping of 20 with 9 ramp
// bumps gives only the shadow message. Limits are exclusive, so a highlight figure of exactly 10
// passes.
bool ScannerProfileWorkflow::scanQualityWarning(QString& message)
{
    const QString app = QCoreApplication::applicationName();
    if (highlightClipPercent > 10) {
        message = tr("%1 has detected a problem in your scan's highlight areas. Please verify that the scan was done "
                     "with no automatic color or exposure correction and rescan.")
                      .arg(app);
        return true;
    }
    if (shadowClipPercent > 17) {
        message = tr("%1 has detected a problem in your scan's shadow areas. Please verify that the scan was done "
                     "with no automatic color or exposure correction and rescan.")
                      .arg(app);
        return true;
    }
    if (neutralRampBumps > 6) {
        message = tr("%1 has detected a problem in your scan. Please check the orientation of your scan and make sure "
                     "the entire IT8 target, including the gray scale at the bottom, is part of your scanned image.")
                      .arg(app);
        return true;
    }
    if (initialDeltaE > 6) {
        message = tr("%1 has detected a problem with your scan's color accuracy. Please verify that the scan was with "
                     "color management and automatic color correction turned off and that you selected the correct "
                     "reference file for your IT8 target.")
                      .arg(app);
        return true;
    }
    if (maximumInitialDeltaE > 45) {
        message = tr("%1 has detected a color accuracy problem with one or more of your IT8 patches. Please verify "
                     "that the scan was done with color management and automatic color correction turned off.  Also, "
                     "examine your IT8 target for scratches, fingerprints, or damage.")
                      .arg(app);
        return true;
    }
    // Overexposure does not count as a failed check: its box is shown here, on the GUI thread, and
    // the method still returns false, although message has been filled.
    if (overexposed) {
        message = tr("%1 has detected that the scanned target might be overexposed. To improve results, please rescan "
                     "the target under improved lighting conditions.")
                      .arg(app);
        WorkFlow::showWarningMessage(message);
    }
    return false;
}

void ScannerProfileWorkflow::clearTargets()
{
    // PatchVec gets the member itself, not a copy as in hasReferenceValues, because the clearing
    // has to reach the live patches.
    ZVCT::PatchVec(patches).clearTargets();
}

void ScannerProfileWorkflow::loadReferenceForTargetType(int type)
{
    const QString path = rememberedReference(type);
    // Must come before the load, which fails on a missing file. Other kinds are kept out because
    // installBuiltInReference treats everything but 0 as the second built-in chart.
    if (type == 0 || type == 1)
        installBuiltInReference(path, type);
    QString error;
    // The model finds its patches through WorkFlow::getScannerProfileWorkflow(), not through this
    // object, so this workflow has to be the current one. On failure the clear() also forgets a
    // reference loaded earlier, while the paired patches stay.
    if (!referenceModel.loadReferenceFile(path, error)) {
        scannerLog()->error(VELQUOR_LOCATION, error);
        referenceModel.clear();
    }
}

bool ScannerProfileWorkflow::pairReferenceValues(const QList<ZVCT::Patch>& reference)
{
    // Paired into a copy: a refused reference leaves the values paired before as they were.
    QList<ZVCT::Patch> paired = patches;
    QString error;
    if (!pairReferenceInto(paired, reference, error)) {
        WorkFlow::showCriticalMessage(error);
        return false;
    }
    patches = paired;
    return true;
}

// Pairs by index, so both lists must have the same order as well as the same size. On false the
// list may already be partly paired, which is why both callers pass a copy and store it only on
// success.
bool ScannerProfileWorkflow::pairReferenceInto(
    QList<ZVCT::Patch>& scanned, const QList<ZVCT::Patch>& reference, QString& error) const
{
    if (reference.size() != scanned.size()) {
        error = tr("Reference file specifies %1 colors.\nTarget scan specifies %2 colors.\n\n"
                   "Sizes must agree.")
                    .arg(reference.size())
                    .arg(scanned.size());
        return false;
    }
    // Kinds 13 to 15, or a run without an image, may have gaps in the reference and get a blank
    // value there. For other kinds a gap is an error.
    const bool positional = !targetImage || (targetImage->targetType() >= 13 && targetImage->targetType() <= 15);
    for (int i = 0; i < reference.size(); ++i) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (reference.at(i).measuredColorByIndex(0, measured) && measured) {
            scanned[i].setMeasuredColor(new ZVCT::MeasuredColorValue(*measured));
            continue;
        }
        if (!positional) {
            error = tr("Measured color not found in reference file.");
            return false;
        }
        // Lab 0, 0, 0 stands in for the gap under the condition createInputProfile asks for, so
        // that the build finds a Lab value for this patch too.
        ZVCT::MeasuredColorValue* blank = new ZVCT::MeasuredColorValue;
        blank->setMeasurementCondition(eIlluminationUnknown);
        blank->addColorValue(new ZVCT::LabColorValue(0, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        ZVCT::MeasuredColorValue* held = nullptr;
        // A patch that already has a value for this condition keeps it, and the blank is deleted;
        // otherwise the patch takes the blank over.
        if (scanned[i].measuredColor(eIlluminationUnknown, held) && held)
            delete blank;
        else
            scanned[i].addMeasuredColor(blank);
    }
    return true;
}
