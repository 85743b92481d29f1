/*
 * Builds the paths of the workspace's folders, lists ICC profiles and copies outside files in.
 * Most folder getters end in getAssetFolder(), which joins root, colour-space level and name and
 * creates the folder, so merely asking for a path can change the disk. Profile listings walk
 * folders with ProfileScan and filter each file by its device class and by ownProfile(). Questions
 * and the version go through the shared hooks, which have to be filled before the methods that use
 * them can succeed; an unfilled hook is logged and treated as a refusal or a failure.
 */
#include "WorkspaceUtilities.h"

#include "FileSave/SaveFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "Customization.h"
#include "KaleonEngine.h"
#include "Logger.h"
#include "PathUtilities.h"
#include "WorkflowModel.h"

namespace {

const QString kPreviewImagesFolder = QStringLiteral("preview-images");
const QString kEdrFilesFolder = QStringLiteral("EDRFiles");
// Matches any one of nine characters. kIllegalDisplayList shows the same nine to the user, so a
// change to one needs the same change to the other.
const QRegularExpression kIllegalName(QStringLiteral("<|>|:|\"|/|\\||\\?|\\*|\\\\"));
const QString kIllegalDisplayList = QStringLiteral("<>:|\"/\\?*");

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

// The number after the plus is the distance from plain CMYK, so TestChartColorSpaceCMYKPlus2 gives
// "ColorSpaceCMYK+2/". This relies on the Plus values following CMYK directly and in order. The
// slash is part of the level, so the empty default leaves no double slash in the path.
QString colorSpaceLevel(int colorSpace)
{
    switch (colorSpace) {
    case TestChartColorSpaceRGB:
        return QStringLiteral("ColorSpaceRGB/");
    case TestChartColorSpaceCMYK:
        return QStringLiteral("ColorSpaceCMYK/");
    case TestChartColorSpaceCMYKPlus1:
    case TestChartColorSpaceCMYKPlus2:
    case TestChartColorSpaceCMYKPlus3:
    case TestChartColorSpaceCMYKPlus4:
        return QStringLiteral("ColorSpaceCMYK+%1/").arg(colorSpace - TestChartColorSpaceCMYK);
    default:
        return QString();
    }
}

// TestChartColorSpaceNone has no level of its own, so the folder lies directly under the workspace
// root.
QString folderWithoutLevel(const char* name)
{
    return WorkspaceUtilities::getAssetFolder(TestChartColorSpaceNone, QLatin1String(name));
}

struct ScannerReference {
    const char* folder;
    const char* filter;
};

// The position in this table is the kind that callers pass, so the order is fixed: kind 4 is
// "Kodak_Reflective" with "*.Q60". A new entry belongs at the end, and kScannerReferenceCount
// follows by itself.
const ScannerReference kScannerReferences[] = {
    { "Mosaix 24", "*.txt" },
    { "Mosaix SG", "*.txt" },
    { "Sarvel_Reflective", "*SRVR*.txt;;*SRVR*.mrf;;*.txt" },
    { "Sarvel_Transmissive", "*SRVT*.txt" },
    { "Kodak_Reflective", "*.Q60" },
    { "Kodak_4x5_Transmissive", "*E1*.Q60" },
    { "Kodak_35mm_Transmissive", "*E3*.Q60" },
    { "Vestrand_Reflective", "*.IT8;;*.txt" },
    { "Vestrand_4x5_Transmissive", "*.IT8;;*.txt" },
    { "Vestrand_35mm_Transmissive", "*.IT8;;*.txt" },
    { "LaserSoft_Reflective", "*.txt" },
    { "LaserSoft_4x5_Transmissive", "*.txt" },
    { "LaserSoft_35mm_Transmissive", "*.txt" },
    { "HutchColor_HCT_Reflective", "*.*;;*.txt" },
    { "HutchColor_4x5_Transmissive", "*.*;;*.txt" },
    { "HutchColor_35mm_Transmissive", "*.*;;*.txt" },
};
constexpr int kScannerReferenceCount = int(sizeof(kScannerReferences) / sizeof(kScannerReferences[0]));

// The program's own folder: the executable's, or VELQUOR_APP_DIR (as the program profiles find it).
QString programFolder()
{
    const QString given = qEnvironmentVariable("VELQUOR_APP_DIR");
    // A variable that is set but empty counts as not set.
    return given.isEmpty() ? QCoreApplication::applicationDirPath() : given;
}

QString resourceFolder(const QString& name)
{
    // The result has no trailing slash, unlike the asset folders. A plain file of that name counts
    // as absent too.
    const QString folder = QDir::cleanPath(QDir(programFolder()).absoluteFilePath(name));
    return QFileInfo(folder).isDir() ? folder : QString();
}

// One listing of profile files, recursing through canonical folders; each canonical folder is
// scanned once per call, so a link to a parent folder cannot make it go round for ever.
class ProfileScan {
public:
    // Use a new object for each listing: the folders already scanned are remembered as long as the
    // object lives, so a second run over the same folder would visit nothing.
    explicit ProfileScan(bool recursive)
        : m_recursive(recursive)
    {
    }

    // Calls visit with the canonical native path of each .icc or .icm file, in name order without
    // regard to case. A subfolder is walked at its place in that order, and the same visit is
    // handed down to it.
    template <typename Visit> void run(const QString& folder, Visit&& visit)
    {
        // Links are resolved first, so two routes to one folder give the same key in m_scanned. A
        // folder that does not exist gives an empty path and ends the call.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || m_scanned.contains(canonical))
            return;
        // Entered before the entries are read, so that a link met further down which leads back
        // here is already recognised.
        m_scanned.insert(canonical);
        QDir dir(canonical);
        dir.setNameFilters({ QStringLiteral("*.icc"), QStringLiteral("*.icm") });
        // AllDirs exempts folders from the name filters. With Dirs in its place, a subfolder not
        // itself named like a profile would be left out and the recursion would miss its contents.
        const QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) {
                // Without recursion a folder is still skipped here, so that one named "x.icc" does
                // not reach visit as a file.
                if (m_recursive)
                    run(entry.canonicalFilePath(), visit);
                continue;
            }
            const QString path = QDir::toNativeSeparators(entry.canonicalFilePath());
            if (!path.isEmpty())
                visit(path);
        }
    }

private:
    bool m_recursive;
    QSet<QString> m_scanned;
};

// The owner rule: made by this program (device links need not be), and an optical-brightener
// printer profile while that workflow is current.
bool ownProfile(const QString& path, bool deviceLinkMask)
{
    // The device-link exception lifts the creator check alone; the brightener rule below still
    // applies.
    if (!deviceLinkMask && !KaleonEngine::profileCreatorMatches(path))
        return false;
    // The answer depends on the workflow current at the moment of the call, so the same folder can
    // give different lists at different times. The profile is examined for brightener data only
    // while that workflow is current.
    return WorkflowModel::getCurrentWorkflowType() != eWorkflowPrinterProfileOBC
        || KaleonEngine::isOBCPrinterProfile(path);
}

// Writes the copy beside the destination and renames it over the old file only when complete.
bool writeCopy(const QString& source, const QString& destination, const QByteArray& read)
{
    filesave::SaveFile out(destination);
    // keepPrivate() comes between opening and writing, so it has been applied before the first
    // byte goes out. If either step fails, nothing is written.
    if (!out.open(QIODevice::WriteOnly) || !PathUtilities::keepPrivate(out)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not write %1: %2").arg(destination, out.errorString()));
        return false;
    }
    // A short write (a full disk, a size limit) is a failure.
    if (out.write(read) != read.size() || !out.commit()) {
        // Reached both when fewer bytes were taken than given, or -1 on an error, and when the
        // commit failed.
        out.cancelWriting();
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not copy %1 to %2").arg(source, destination));
        return false;
    }
    return true;
}

// Without an installed question box the answer is No, so nothing is copied or overwritten unasked.
bool ask(const QString& text)
{
    const WorkspaceHooks& hooks = WorkspaceUtilities::hooks();
    if (!hooks.askQuestion) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No question box is installed; not asked: %1").arg(text));
        return false;
    }
    return hooks.askQuestion(text);
}

} // namespace

WorkspaceHooks& WorkspaceUtilities::hooks()
{
    // One instance for the whole program, made at the first call. The reference lets the installer
    // assign the functions in place, and those not assigned stay empty and are tested before use.
    static WorkspaceHooks installed;
    return installed;
}

QString WorkspaceUtilities::getAssetFolder(TestChartColorSpace colorSpace, const QString& name)
{
    // For RGB and "PatchSets" this is the root followed by "ColorSpaceRGB/PatchSets/". No slash is
    // put after the root, so getWorkspaceRoot() has to end with one. The path is returned without
    // a second look at whether the folder now exists.
    const QString path = getWorkspaceRoot() + colorSpaceLevel(colorSpace) + name + QLatin1Char('/');
    if (!QDir(path).exists())
        PathUtilities::makeProgramPath(path);
    return path;
}

QString WorkspaceUtilities::getWorkspaceRoot()
{
    return PathUtilities::applicationSupportFolder();
}

// Defines one getter per line below. The name must be a string literal, because QStringLiteral is
// applied to it, and each getter also needs its declaration in the class.
#define VELQUOR_LEVEL_FOLDER(getter, name)                                                                             \
    QString WorkspaceUtilities::getter(TestChartColorSpace colorSpace)                                                 \
    {                                                                                                                  \
        return getAssetFolder(colorSpace, QStringLiteral(name));                                                       \
    }

VELQUOR_LEVEL_FOLDER(getPatchSetsFolder, "PatchSets")
VELQUOR_LEVEL_FOLDER(getOptimizationPatchSetsFolder, "OptimizationPatchSets")
VELQUOR_LEVEL_FOLDER(getControlPatchesFolder, "ControlPatches")
VELQUOR_LEVEL_FOLDER(getLinearizationPatchSetsFolder, "LinearizationPatchSets")
VELQUOR_LEVEL_FOLDER(getTestChartsFolder, "TestCharts")
VELQUOR_LEVEL_FOLDER(getOptimizationTestChartsFolder, "OptimizationTestCharts")
VELQUOR_LEVEL_FOLDER(getLinearizationTestChartsFolder, "LinearizationTestCharts")
VELQUOR_LEVEL_FOLDER(getWedgeLayoutsFolder, "WedgeLayouts")
VELQUOR_LEVEL_FOLDER(getMeasurementsFolder, "Measurements")
VELQUOR_LEVEL_FOLDER(getQAMeasurementsFolder, "QAMeasurements")
VELQUOR_LEVEL_FOLDER(getOptimizationMeasurementsFolder, "OptimizationMeasurements")
VELQUOR_LEVEL_FOLDER(getReferenceMeasurementsFolder, "ReferenceMeasurements")
VELQUOR_LEVEL_FOLDER(getLinearizationMeasurementsFolder, "LinearizationMeasurements")
VELQUOR_LEVEL_FOLDER(getLinearizationResultsFolder, "LinearizationResults")
VELQUOR_LEVEL_FOLDER(getOBCParametersFolder, "OBCParameters")
VELQUOR_LEVEL_FOLDER(getProfileSettingsFolder, "ProfileSettings")
VELQUOR_LEVEL_FOLDER(getQAReportsFolder, "QAReports")
VELQUOR_LEVEL_FOLDER(getPrinterQAWorkflowsFolder, "PrinterQAWorkflows")
VELQUOR_LEVEL_FOLDER(getMeasureChartWorkflowsFolder, "MeasureChartWorkflows")
VELQUOR_LEVEL_FOLDER(getMeasureChartMeasurementsFolder, "MeasureChartMeasurements")
VELQUOR_LEVEL_FOLDER(getMeasureReferenceWorkflowsFolder, "MeasureReferenceWorkflows")
VELQUOR_LEVEL_FOLDER(getMeasureReferenceMeasurementsFolder, "MeasureReferenceMeasurements")

#undef VELQUOR_LEVEL_FOLDER

#define VELQUOR_PLAIN_FOLDER(getter, name)                                                                             \
    QString WorkspaceUtilities::getter()                                                                               \
    {                                                                                                                  \
        return folderWithoutLevel(name);                                                                               \
    }

VELQUOR_PLAIN_FOLDER(getDisplayPatchSetsFolder, "DisplayPatchSets")
VELQUOR_PLAIN_FOLDER(getDisplayQAReferenceMeasurementsFolder, "DisplayQAReferenceMeasurements")
VELQUOR_PLAIN_FOLDER(getLightingParametersFolder, "LightingParameters")
VELQUOR_PLAIN_FOLDER(getDataAnalysisWorkflowsFolder, "DataAnalysisWorkflows")
VELQUOR_PLAIN_FOLDER(getProjectorWorkflowsFolder, "ProjectorWorkflows")
VELQUOR_PLAIN_FOLDER(getDisplayQAWorkflowsFolder, "DisplayQAWorkflows")
VELQUOR_PLAIN_FOLDER(getDisplayProfileOptionsFolder, "DisplayProfileOptions")
VELQUOR_PLAIN_FOLDER(getDisplayProfileSettingsFolder, "DisplayProfileSettings")
VELQUOR_PLAIN_FOLDER(getDisplayMeasurementsFolder, "DisplayMeasurements")
VELQUOR_PLAIN_FOLDER(getDisplayUniformityMeasurementsFolder, "DisplayUniformityMeasurements")
VELQUOR_PLAIN_FOLDER(getDisplayQATrendingFolder, "DisplayQATrending")
VELQUOR_PLAIN_FOLDER(getDisplayWorkflowsFolder, "DisplayWorkflows")
VELQUOR_PLAIN_FOLDER(getProjectorProfileOptionsFolder, "ProjectorProfileOptions")
VELQUOR_PLAIN_FOLDER(getProjectorProfileSettingsFolder, "ProjectorProfileSettings")
VELQUOR_PLAIN_FOLDER(getProjectorMeasurementsFolder, "ProjectorMeasurements")
VELQUOR_PLAIN_FOLDER(getDeviceLinkProfileSettingsFolder, "DeviceLinkProfileSettings")
VELQUOR_PLAIN_FOLDER(getDeviceLinkProfilingWorkflowsFolder, "DeviceLinkProfilingWorkflows")
VELQUOR_PLAIN_FOLDER(getCalibrationsFolder, "Calibrations")

#undef VELQUOR_PLAIN_FOLDER

QString WorkspaceUtilities::getPrinterWorkflowsFolder(eWorkflowType type, TestChartColorSpace colorSpace)
{
    const char* name = nullptr;
    switch (type) {
    // Easy and Pro share one folder, so a search through the Pro folder finds the Easy workflows
    // as well.
    case eWorkflowPrinterProfileEasy:
    case eWorkflowPrinterProfilePro:
        name = "PrinterProfileWorkflows";
        break;
    case eWorkflowPrinterProfileOptimization:
        name = "PrinterProfileOptimizationWorkflows";
        break;
    case eWorkflowPrinterProfileOBC:
        name = "PrinterProfileOBCWorkflows";
        break;
    case eWorkflowPrinterProfileLinearization:
        name = "PrinterProfileLinearizationWorkflows";
        break;
    case eWorkflowPrinterQA:
        name = "PrinterQAWorkflows";
        break;
    default:
        // Leaves before getAssetFolder() is reached, so an unknown type creates no folder. Callers
        // must test for the empty string before adding a file name, or they would end up with a
        // relative path.
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Undefined printer workflow type %1 used.").arg(int(type)));
        return QString();
    }
    return getAssetFolder(colorSpace, QLatin1String(name));
}

QString WorkspaceUtilities::getUniformityMeasurementFilePath(int gridSize)
{
    // Despite the getter's name this is a folder, and it is created: a grid size of 5 gives
    // "DisplayUniformityMeasurements/5_5/" under the root. The two-argument arg() fills %1 and %2,
    // and the next two calls fill %3 and %4 in turn.
    return getAssetFolder(TestChartColorSpaceNone,
        QStringLiteral("%1%2%3_%4")
            .arg(QStringLiteral("DisplayUniformityMeasurements"), QStringLiteral("/"))
            .arg(gridSize)
            .arg(gridSize));
}

QString WorkspaceUtilities::getScannerReferenceFolder(int kind)
{
    const QString base = folderWithoutLevel("ScannerReferenceFiles");
    // Keeps the table index within 0 to 15. The fallback differs in form from the normal result:
    // it ends with a slash, while a kind's subfolder does not.
    if (kind < 0 || kind >= kScannerReferenceCount)
        return base;
    return base + QLatin1String(kScannerReferences[kind].folder);
}

QString WorkspaceUtilities::getScannerReferenceFilter(int kind)
{
    if (kind < 0 || kind >= kScannerReferenceCount)
        return QStringLiteral("*.*");
    return QLatin1String(kScannerReferences[kind].filter);
}

QString WorkspaceUtilities::getSpotColorsFolder()
{
    // Joined by hand because getAssetFolder() would create the folder. Code that is about to write
    // there calls createSpotColorsFolder() first.
    return getWorkspaceRoot() + QStringLiteral("SpotColors/");
}

void WorkspaceUtilities::createSpotColorsFolder()
{
    PathUtilities::makeProgramPath(getSpotColorsFolder());
}

// Works like getAssetFolder() but starts from the organisation's folder and knows no colour-space
// level. relativePath may hold several levels, as in "AmbientMeasurements/Spectrel", and must not
// end with a slash, since one is added.
QString WorkspaceUtilities::getOrganizationFolder(const QString& relativePath)
{
    const QString path = PathUtilities::organizationSupportFolder() + relativePath + QLatin1Char('/');
    if (!QDir(path).exists())
        PathUtilities::makeProgramPath(path);
    return path;
}

QString WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder()
{
    return getOrganizationFolder(QStringLiteral("AmbientMeasurements/Spectrel"));
}

QString WorkspaceUtilities::getLumivarAmbientMeasurementsFolder()
{
    return getOrganizationFolder(QStringLiteral("AmbientMeasurements/Lumivar"));
}

QString WorkspaceUtilities::findPrinterWorkflowFolder(const QString& fileName)
{
    // The first match wins, so a name present in several folders is reported for the earliest
    // type, and for RGB before the folder without level. Each folder tried is created by its
    // getter, up to eight of them when nothing matches. Printer QA and CMYK folders are not
    // searched.
    for (eWorkflowType type : { eWorkflowPrinterProfilePro, eWorkflowPrinterProfileOptimization,
             eWorkflowPrinterProfileOBC, eWorkflowPrinterProfileLinearization }) {
        for (TestChartColorSpace colorSpace : { TestChartColorSpaceRGB, TestChartColorSpaceNone }) {
            const QString folder = getPrinterWorkflowsFolder(type, colorSpace);
            if (QFileInfo::exists(folder + fileName))
                return folder;
        }
    }
    return QString();
}

QString WorkspaceUtilities::findAssetPath(const QString& fileName, eWorkflowType type, eWorkflowStep step)
{
    QString folder;
    // Goes through the colour spaces in numeric order, RGB first, and stops at the first folder
    // holding the file. Every folder tried on the way is created by its getter.
    for (int space = TestChartColorSpaceRGB; space <= TestChartColorSpaceCMYKPlus4; ++space) {
        const auto colorSpace = TestChartColorSpace(space);
        // Optimization has folders of its own for all three steps, so it is tested before the
        // general step branches.
        if (type == eWorkflowPrinterProfileOptimization) {
            if (step == eStepMeasurement)
                folder = getOptimizationMeasurementsFolder(colorSpace);
            else if (step == eStepTestChart)
                folder = getOptimizationTestChartsFolder(colorSpace);
            else if (step == eStepPatchSet)
                folder = getOptimizationPatchSetsFolder(colorSpace);
            else
                return QString();
        } else if (type == eWorkflowDataAnalysis || step == eStepMeasurement) {
            // Data analysis looks among the measurements whatever the step is, so it does not
            // reach the empty return below.
            folder = getMeasurementsFolder(colorSpace);
        } else if (step == eStepTestChart) {
            folder = getTestChartsFolder(colorSpace);
        } else if (step == eStepPatchSet) {
            folder = getPatchSetsFolder(colorSpace);
        } else {
            // The step does not change inside the loop, so this happens in the first round, before
            // any folder has been created.
            return QString();
        }
        if (QFileInfo::exists(folder + fileName))
            return folder;
    }
    // Reached when no folder holds the file; the result is then the CMYK+4 folder. A path that is
    // not empty is therefore no proof of a find, and callers have to check for the file itself.
    return folder;
}

QString WorkspaceUtilities::getColorSyncProfilesFolder(bool user)
{
    // The flag chooses between the user's profile folder and the local one; the two getters below
    // are fixed forms of this call.
    return colorSyncProfilesFolder(user);
}

QString WorkspaceUtilities::getUserProfilesFolder()
{
    return colorSyncProfilesFolder(true);
}

QString WorkspaceUtilities::getLocalProfilesFolder()
{
    return colorSyncProfilesFolder(false);
}

QString WorkspaceUtilities::getProfileExtension()
{
    return QStringLiteral(".icc");
}

int WorkspaceUtilities::getWorkflowAssetMask(eWorkflowType type, TestChartColorSpace colorSpace)
{
    switch (type) {
    case eWorkflowPrinterProfileEasy:
    case eWorkflowPrinterProfilePro:
    case eWorkflowPrinterProfileOptimization:
    case eWorkflowPrinterProfileOBC:
    case eWorkflowPrinterProfileLinearization:
    case eWorkflowPrinterQA:
    case eWorkflowMosaixProof:
    case eWorkflowDataAnalysis:
    case eWorkflowLighting:
    case eWorkflowPatchSetEditor:
        // The printer kinds are consecutive bits in the order of the colour spaces, so the shift
        // picks the right one: RGB, 0, leaves the RGB bit, and CMYK+1, 2, moves it two places up.
        // The range check keeps a negative or too large value out of the shift.
        return colorSpace >= TestChartColorSpaceRGB && colorSpace <= TestChartColorSpaceCMYKPlus4
            ? kProfileKindRGBPrinter << colorSpace
            : 0;
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile:
    case eWorkflowDisplayProfileEasy:
    case eWorkflowProjectorProfileEasy:
    case eWorkflowDisplayQA:
    case eWorkflowProjectorQA:
        return kProfileKindDisplay;
    case eWorkflowDeviceLinkProfile:
        return kProfileKindDeviceLink;
    default:
        return 0;
    }
}

// Adds to found without clearing it, so the returned size includes entries from earlier calls.
// This lets a caller gather several folders in one map. A later profile replaces an earlier one
// with the same key.
int WorkspaceUtilities::getProfileFiles(const QString& folder, const QList<int>& masks, QMap<QString, QFileInfo>& found,
    bool ownProfilesOnly, bool recursive)
{
    ProfileScan scan(recursive);
    scan.run(folder, [&](const QString& path) {
        const int kind = KaleonEngine::profileDeviceClass(path);
        if (kind == kProfileKindNone)
            return;
        for (int mask : masks) {
            if ((kind & mask) == 0)
                continue;
            // Only a mask that is exactly the device-link bit lifts the creator check; a mask that
            // combines it with other bits does not. After a refusal the remaining masks are still
            // tried.
            if (ownProfilesOnly && !ownProfile(path, mask == kProfileKindDeviceLink))
                continue;
            const QFileInfo info(path);
            // The key drops only the last suffix and ignores case: "Photo.v2.icc" and
            // "photo.V2.icm" both become "photo.v2" and share one entry.
            found[info.completeBaseName().toLower()] = info;
            // Leaves the visit for this file at the first mask that accepts it; the scan goes on
            // with the next file.
            return;
        }
    });
    return found.size();
}

int WorkspaceUtilities::getProfileFiles(
    const QString& folder, int mask, QMap<QString, QFileInfo>& found, bool ownProfilesOnly, bool recursive)
{
    // A single mask may still combine several kinds, since it is tested bit by bit.
    return getProfileFiles(folder, QList<int> { mask }, found, ownProfilesOnly, recursive);
}

void WorkspaceUtilities::getProfileFilesByColorSpace(
    const QString& folder, QMultiMap<int, QFileInfo>& found, int selection, bool recursive)
{
    ProfileScan scan(recursive);
    scan.run(folder, [&](const QString& path) {
        const int kind = KaleonEngine::profileDeviceClass(path);
        int index = -1;
        // Compares whole values and not bits. Kinds without a colour-space index, device links
        // among them, leave through the default.
        switch (kind) {
        case kProfileKindDisplay:
        case kProfileKindRGBPrinter:
            index = 0;
            break;
        case kProfileKindCMYKPrinter:
            index = 1;
            break;
        case kProfileKindCMYKPlus1Printer:
        case kProfileKindCMYKPlus2Printer:
        case kProfileKindCMYKPlus3Printer:
        case kProfileKindCMYKPlus4Printer:
            index = kind == kProfileKindCMYKPlus1Printer ? 2
                : kind == kProfileKindCMYKPlus2Printer   ? 3
                : kind == kProfileKindCMYKPlus3Printer   ? 4
                                                         : 5;
            break;
        default:
            return;
        }
        // With selection 1 a display profile is dropped and an RGB printer profile stays, although
        // both have index 0; with selection 0 it is the other way round.
        if ((selection == 1 && kind == kProfileKindDisplay) || (selection == 0 && kind != kProfileKindDisplay))
            return;
        // Device links have already left through the default, so the creator check applies to
        // every profile that gets here.
        if (!ownProfile(path, false))
            return;
        // Profiles are kept side by side under their index, with no merging by name as in
        // getProfileFiles(), and found is not cleared first.
        found.insert(index, QFileInfo(path));
    });
}

// False covers several outcomes: nothing to offer, a file already at home, a No to the copy and a
// failed write. assetFolder serves as input and output, so a caller that needs the folder later
// has to keep its own copy.
bool WorkspaceUtilities::offerCopyToAssets(QString& assetFolder, const QString& path, const QByteArray& read)
{
    // Text files are not offered, whatever the case of their suffix, and an empty folder means
    // there is no place to copy to.
    if (assetFolder.isEmpty() || path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return false;
    // Tests for null and not for empty: an array that is empty but not null stands for a file of
    // no bytes that was read whole, and it is still offered.
    if (read.isNull()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("%1 was not read whole; no copy is offered.").arg(path));
        return false;
    }
    const QString source = QDir::toNativeSeparators(path);
    const QFileInfo info(source);
    const QString suffix = info.suffix();
    bool known = false;
    if (suffix.endsWith(QLatin1String("icc"), Qt::CaseInsensitive)
        || suffix.endsWith(QLatin1String("icm"), Qt::CaseInsensitive)) {
        // A profile counts as already known when its path contains either of the two profile
        // folders. Both sides are brought to native separators first, since otherwise they would
        // not match where the separator is a backslash.
        known = source.contains(QDir::toNativeSeparators(getColorSyncProfilesFolder(false)))
            || source.contains(QDir::toNativeSeparators(getColorSyncProfilesFolder(true)));
    } else {
        const Customization* edition = Customization::getInstance();
        // Other files count as known when their path contains the organisation and application
        // names as two successive folders.
        const QString fragment
            = edition->organizationName() + QLatin1Char('/') + edition->applicationName() + QLatin1Char('/');
        known = source.contains(QDir::toNativeSeparators(fragment));
    }
    if (known)
        return false;
    if (!ask(tr("Would you like to copy this file to the %1 Assets?")
                 .arg(Customization::getInstance()->applicationName())))
        return false;
    // Turns the folder into the file's path by plain joining, so the folder must end with a slash:
    // ".../PatchSets/" and "a.xml" give ".../PatchSets/a.xml". The change remains in every outcome
    // from here on, a failed write included.
    assetFolder += info.fileName();
    if (QFileInfo::exists(assetFolder)) {
        // A No keeps the older file and still returns true, so the caller goes on with the file
        // already in the assets and not with the one just loaded.
        if (!ask(tr("Would you like to overwrite the existing file?")))
            return true;
    }
    // The content comes from read; the source path serves the log message alone.
    return writeCopy(source, assetFolder, read);
}

QString WorkspaceUtilities::getCanonicalNativePath(const QFileInfo& info)
{
    // Resolves links and uses native separators, the same form in which ProfileScan hands out its
    // paths, so the two can be compared as strings.
    return QDir::toNativeSeparators(info.canonicalFilePath());
}

bool WorkspaceUtilities::checkFileName(const QString& name, QString& message)
{
    // Filled before the test and thus also for a good name, so callers must go by the return value
    // and not by whether there is a message. An empty name passes.
    message = tr("Filename contains one or more of the following illegal characters: %1").arg(kIllegalDisplayList);
    return !kIllegalName.match(name).hasMatch();
}

QString WorkspaceUtilities::removeIllegalCharacters(const QString& name)
{
    // Works on a copy, so name stays as it was. "a:b?c" becomes "abc", and a name made up of
    // illegal characters alone becomes empty, which the caller has to expect.
    return QString(name).remove(kIllegalName);
}

QString WorkspaceUtilities::getPreviewImagesFolder()
{
    return resourceFolder(kPreviewImagesFolder);
}

QStringList WorkspaceUtilities::getPreviewImageFiles()
{
    const QString folder = getPreviewImagesFolder();
    // Needed because a QDir made from an empty path stands for the current directory, whose files
    // would otherwise be listed.
    if (folder.isEmpty())
        return {};
    // Gives bare file names; callers put getPreviewImagesFolder() and a slash in front to open
    // one.
    return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString WorkspaceUtilities::getEdrFilesFolder()
{
    return resourceFolder(kEdrFilesFolder);
}

QString WorkspaceUtilities::getApplicationFolder()
{
    // This is the executable's real folder, whatever VELQUOR_APP_DIR says; the resource folders
    // above do follow that variable.
    return QCoreApplication::applicationDirPath();
}

bool WorkspaceUtilities::loadApplicationVersion()
{
    const WorkspaceHooks& installed = hooks();
    // A missing versionText hook and an empty version end in the same error, and the version
    // record is left as it was.
    const QString text = installed.versionText ? installed.versionText() : QString();
    if (text.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("couldn't get type short string CFBundleGetValueForInfoDictionaryKey(mainBundle, "
                           "CFSTR(\"CFBundleVersion\")) failed."));
        return false;
    }
    // Tested before the call because invoking an empty std::function throws
    // std::bad_function_call.
    if (!installed.setVersion) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("No version record is installed; the version stays unchanged."));
        return false;
    }
    installed.setVersion(text);
    return true;
}
