// The data side of the workspace asset browser: which files of each asset kind lie in the
// workspace now, the profile cache through which a listed profile's folder is found again, and
// the signals through which the program asks the asset panels to rebuild. The listings read the
// folder on every call and keep nothing.
#ifndef VELQUOR_ASSETSMODEL_H
#define VELQUOR_ASSETSMODEL_H

#include <QFileInfo>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "PrinterOptionTables.h"
#include "WorkflowTypes.h"

class CxfWrapper;

class AssetsModel : public QObject {
    Q_OBJECT
public:
    // The wrapper is not owned.
    explicit AssetsModel(CxfWrapper* cxfWrapper);
    ~AssetsModel() override;

    CxfWrapper* cxfWrapper() const { return m_cxfWrapper; }

    // The folder (ending in a separator) of the listed profile with exactly this file name, or an
    // empty string.
    QString getProfileFolder(const QString& fileName) const;

    // Key: the lower-case complete base name; value: the file made from its canonical path. Replaced
    // whole by the tree builder each time it lists profiles.
    QMap<QString, QFileInfo> profileCache;

    // Bare file names (no folder), sorted by lower-case name; plain files only. Without a colour
    // space argument the current workflow's colour space is listed.
    static QStringList getPatchSets();
    static QStringList getPatchSets(TestChartColorSpace colorSpace);
    static QStringList getOptimizationPatchSets();
    static QStringList getOptimizationPatchSets(TestChartColorSpace colorSpace);
    static QStringList getControlPatches();
    static QStringList getLinearizationPatchSets();
    static QStringList getTestCharts();
    static QStringList getTestCharts(TestChartColorSpace colorSpace);
    static QStringList getOptimizationTestCharts();
    static QStringList getOptimizationTestCharts(TestChartColorSpace colorSpace);
    static QStringList getLinearizationTestCharts();
    static QStringList getWedgeLayouts();
    static QStringList getMeasurements();
    static QStringList getMeasurements(TestChartColorSpace colorSpace);
    static QStringList getOptimizationMeasurements();
    static QStringList getOptimizationMeasurements(TestChartColorSpace colorSpace);
    static QStringList getQAMeasurements(TestChartColorSpace colorSpace);
    // The next three and the printer QA workflows always list the CMYK folders.
    static QStringList getReferenceMeasurements();
    static QStringList getLinearizationMeasurements();
    static QStringList getLinearizationResults();
    static QStringList getOBCParameters();
    static QStringList getProfileSettings();
    // Every plain file, whatever its extension.
    static QStringList getQAReports();
    static QStringList getLightingParameters();
    static QStringList getMeasureChartMeasurements(TestChartColorSpace colorSpace);
    static QStringList getMeasureChartWorkflows(TestChartColorSpace colorSpace);
    static QStringList getMeasureReferenceMeasurements(TestChartColorSpace colorSpace);
    static QStringList getMeasureReferenceWorkflows(TestChartColorSpace colorSpace);
    // Empty (with a log line) for a type that has no printer workflow folder.
    static QStringList getPrinterWorkflows(eWorkflowType type, TestChartColorSpace colorSpace);
    static QStringList getPrinterQAWorkflows();
    // CMYK, then CMYK+1 to CMYK+4, each list appended whole; RGB is left out.
    static QStringList getCmykPrinterWorkflows(eWorkflowType type);
    static QStringList getDeviceLinkWorkflows();
    static QStringList getDeviceLinkSettings();
    static QStringList getDisplayProfileOptions();
    static QStringList getDisplayProfileSettings();
    static QStringList getDisplayPatchSets();
    static QStringList getDisplayMeasurements();
    static QStringList getDisplayQAReferenceMeasurements();
    static QStringList getDisplayWorkflows();
    // Every plain file, whatever its extension.
    static QStringList getDisplayQAWorkflows();
    static QStringList getProjectorProfileOptions();
    static QStringList getProjectorProfileSettings();
    static QStringList getProjectorMeasurements();
    static QStringList getProjectorWorkflows();
    static QStringList getUniformityMeasurements();
    static QStringList getGridUniformityMeasurements(int gridSize);
    static QStringList listUniformityMeasurementFiles(const QString& folder);

signals:
    void sgRefreshAssetView(eWorkflowType, eWorkflowStep);
    void sgRebuildAssetView(eWorkflowType);
    void sgRebuildWorkflowSelector(bool);

private:
    CxfWrapper* m_cxfWrapper = nullptr;
};

#endif
