// Where the workspace keeps its assets: the folder of every asset kind (made on first use), the
// ICC profile folders and lists, the copy of outside files into the workspace, file-name checks,
// the scanner reference folders, the program's resource folders and its version.
#ifndef VELQUOR_WORKSPACEUTILITIES_H
#define VELQUOR_WORKSPACEUTILITIES_H

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "PrinterOptionTables.h"
#include "WorkflowTypes.h"

// What the workspace needs of the libraries above it; filled by installWorkspaceHooks() (WorkFlow).
struct WorkspaceHooks {
    // A Yes/No question over the active window; true for Yes.
    std::function<bool(const QString& text)> askQuestion;
    // The version the build was made as, and the program's version record it goes into.
    std::function<QString()> versionText;
    std::function<void(const QString& text)> setVersion;
};

class WorkspaceUtilities : public QObject {
    Q_OBJECT
public:
    static WorkspaceHooks& hooks();

    // Folders end with "/" and are made with their parents when missing. A colour space 0 to 5
    // adds its level ("ColorSpaceRGB", "ColorSpaceCMYK", "ColorSpaceCMYK+1" ...); others none.
    static QString getAssetFolder(TestChartColorSpace colorSpace, const QString& name);
    static QString getWorkspaceRoot();

    static QString getPatchSetsFolder(TestChartColorSpace colorSpace);
    static QString getOptimizationPatchSetsFolder(TestChartColorSpace colorSpace);
    static QString getControlPatchesFolder(TestChartColorSpace colorSpace);
    static QString getLinearizationPatchSetsFolder(TestChartColorSpace colorSpace);
    static QString getTestChartsFolder(TestChartColorSpace colorSpace);
    static QString getOptimizationTestChartsFolder(TestChartColorSpace colorSpace);
    static QString getLinearizationTestChartsFolder(TestChartColorSpace colorSpace);
    static QString getWedgeLayoutsFolder(TestChartColorSpace colorSpace);
    static QString getMeasurementsFolder(TestChartColorSpace colorSpace);
    static QString getQAMeasurementsFolder(TestChartColorSpace colorSpace);
    static QString getOptimizationMeasurementsFolder(TestChartColorSpace colorSpace);
    static QString getReferenceMeasurementsFolder(TestChartColorSpace colorSpace);
    static QString getLinearizationMeasurementsFolder(TestChartColorSpace colorSpace);
    static QString getLinearizationResultsFolder(TestChartColorSpace colorSpace);
    static QString getOBCParametersFolder(TestChartColorSpace colorSpace);
    static QString getProfileSettingsFolder(TestChartColorSpace colorSpace);
    static QString getQAReportsFolder(TestChartColorSpace colorSpace);
    // Empty, with an error line, for a type that has no printer workflow folder.
    static QString getPrinterWorkflowsFolder(eWorkflowType type, TestChartColorSpace colorSpace);
    static QString getPrinterQAWorkflowsFolder(TestChartColorSpace colorSpace);
    static QString getMeasureChartWorkflowsFolder(TestChartColorSpace colorSpace);
    static QString getMeasureChartMeasurementsFolder(TestChartColorSpace colorSpace);
    static QString getMeasureReferenceWorkflowsFolder(TestChartColorSpace colorSpace);
    static QString getMeasureReferenceMeasurementsFolder(TestChartColorSpace colorSpace);

    static QString getDisplayPatchSetsFolder();
    static QString getDisplayQAReferenceMeasurementsFolder();
    static QString getLightingParametersFolder();
    static QString getDataAnalysisWorkflowsFolder();
    static QString getProjectorWorkflowsFolder();
    static QString getDisplayQAWorkflowsFolder();
    static QString getDisplayProfileOptionsFolder();
    static QString getDisplayProfileSettingsFolder();
    static QString getDisplayMeasurementsFolder();
    static QString getDisplayUniformityMeasurementsFolder();
    // "DisplayUniformityMeasurements/<n>_<n>/".
    static QString getUniformityMeasurementFilePath(int gridSize);
    static QString getDisplayQATrendingFolder();
    static QString getDisplayWorkflowsFolder();
    static QString getProjectorProfileOptionsFolder();
    static QString getProjectorProfileSettingsFolder();
    static QString getProjectorMeasurementsFolder();
    static QString getDeviceLinkProfileSettingsFolder();
    static QString getDeviceLinkProfilingWorkflowsFolder();
    static QString getCalibrationsFolder();
    // "ScannerReferenceFiles/" (made) and the kind's subfolder without "/" (not made); a kind
    // outside 0 to 15 gives "ScannerReferenceFiles/" itself.
    static QString getScannerReferenceFolder(int kind);
    // File-dialog filters, ";;" between alternatives; "*.*" outside 0 to 15.
    static QString getScannerReferenceFilter(int kind);
    // Not made by the getter.
    static QString getSpotColorsFolder();
    static void createSpotColorsFolder();

    // The organisation's folder, shared by its programs, plus relativePath and "/"; made.
    static QString getOrganizationFolder(const QString& relativePath);
    static QString getSpectrelAmbientMeasurementsFolder();
    static QString getLumivarAmbientMeasurementsFolder();

    // The printer workflow folder (types 6 to 9, colour space RGB first, then without level) that
    // holds fileName; empty when none does.
    static QString findPrinterWorkflowFolder(const QString& fileName);
    // The folder of colour space 0 to 5 that holds fileName, else the last tried; empty for a step
    // that keeps no asset.
    static QString findAssetPath(const QString& fileName, eWorkflowType type, eWorkflowStep step);

    static QString getColorSyncProfilesFolder(bool user);
    static QString getUserProfilesFolder();
    static QString getLocalProfilesFolder();
    static QString getProfileExtension();

    // The profile class (ProfileKind bit) a workflow's assets have; 0 for none.
    static int getWorkflowAssetMask(eWorkflowType type, TestChartColorSpace colorSpace);
    // Enters each matching profile under its lower-case base name; gives found's size. With
    // ownProfilesOnly only this program's profiles (and device links) count.
    static int getProfileFiles(const QString& folder, const QList<int>& masks, QMap<QString, QFileInfo>& found,
        bool ownProfilesOnly, bool recursive);
    static int getProfileFiles(
        const QString& folder, int mask, QMap<QString, QFileInfo>& found, bool ownProfilesOnly, bool recursive);
    // This program's profiles by colour-space index (display and RGB printer 0, CMYK 1, +1..+4 2..5).
    // selection 1: printers only, 0: displays only, else all.
    static void getProfileFilesByColorSpace(
        const QString& folder, QMultiMap<int, QFileInfo>& found, int selection, bool recursive);

    // Offers to copy a file from outside the workspace into assetFolder; on Yes assetFolder becomes
    // the destination path. True when the file is (or stays) there. Offered after the page's load took
    // the file: the copy is made of read, the bytes that load read (filesave::bytesRead of the page's
    // one open, a held profile's bytes), so the assets keep only what a page read, within its reader's
    // bound, whatever the path holds by the answer. Null bytes (nothing was read whole) offer nothing.
    static bool offerCopyToAssets(QString& assetFolder, const QString& path, const QByteArray& read);
    // Empty for a missing file.
    static QString getCanonicalNativePath(const QFileInfo& info);
    // message is always set.
    static bool checkFileName(const QString& name, QString& message);
    static QString removeIllegalCharacters(const QString& name);

    // The program's resource folders; empty when absent.
    static QString getPreviewImagesFolder();
    static QStringList getPreviewImageFiles();
    static QString getEdrFilesFolder();
    static QString getApplicationFolder();

    // The build's version into the program's version record.
    static bool loadApplicationVersion();
};

#endif
