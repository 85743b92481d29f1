// The model behind the printer chart measurement pages. It works on the workflow's chart, which it
// does not own, and keeps the sheet-fed chart geometry record that travels in measurement files.
// Here as far as the device status panels and the measurement files use it; the page layout, the
// calibration bookkeeping and the closing step come with the pages.
#ifndef VELQUOR_MEASUREMENTMODEL_H
#define VELQUOR_MEASUREMENTMODEL_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

#include "CalibrationStandardTables.h"
#include "PatchList.h"
#include "WorkflowTypes.h"

namespace ZVCT {
class Patch;
}

class TestChartInfo;
class TestChartWrapper;

// A sheet-fed chart's geometry: two counts and nine sizes in millimetres.
struct ChartGeometry {
    qint32 numberOfRows = 0;
    qint32 numberOfColumns = 0;
    float chartSizeX = 0;
    float barSizeX = 0;
    float barSizeY = 0;
    float distancePaperEdgeToBar = 0;
    float distBarToFirstLine = 0;
    float markersDistance = 0;
    float patchSizeX = 0;
    float patchSizeY = 0;
    float markerPatchDistance = 0;

    bool isPresent() const { return numberOfRows != 0 && numberOfColumns != 0; }
};

class MeasurementModel : public QObject {
    Q_OBJECT
public:
    // Neither is owned; the wrapper may be null. The chart's updates are relayed.
    MeasurementModel(TestChartWrapper* wrapper, TestChartInfo* chart);
    ~MeasurementModel() override;

    TestChartWrapper* testChartWrapper() const { return m_wrapper; }
    // The chart being measured; the patch graphics read its pages through it.
    TestChartInfo* testChartInfo() const { return m_chart; }
    // The chart's patch list (empty without a chart); the patch scenes keep pointers into it
    // while a page is shown.
    virtual QList<ZVCT::Patch>& patches();
    // When set, the patch items show a measured patch whole in its measured colour.
    bool measuredColorsOnly = false;
    virtual bool isBarcodeEnabled() const { return m_barcodeEnabled; }
    virtual void setBarcodeEnabled(bool enabled) { m_barcodeEnabled = enabled; }
    void markWorkflowStarted() { m_workflowStarted = true; }

    // Builds a record from a header's keys ("NumberOfRows" ... "MarkerPatchDistance"; missing keys
    // are 0) and stores it.
    void setChartGeometry(const QMap<QString, QString>& header);
    virtual void storeChartGeometry(const ChartGeometry& geometry);
    // The record to use; true when it is present.
    virtual bool chartGeometry(ChartGeometry& out);
    // From the chart's patch size and grid, for the sheet-fed instruments (kinds 5 to 8) only.
    virtual bool computeSheetChartGeometry(ChartGeometry& geometry);
    // The record's keys for the sheet-fed instruments; nothing for the others. False when a
    // sheet-fed chart has no geometry.
    virtual bool chartHeader(QMap<QString, QString>& header);

    // Takes over a measurement file just read into the chart; filePatches is the file's own list.
    // The chart layout and patch places are renewed; the QA and optimisation branches come with
    // the measurement pages: until then those two workflow types fail with a line.
    bool updateAfterLoad(const QList<ZVCT::Patch>& filePatches);
    template <typename File> bool updateAfterLoad(File* file) { return file && updateAfterLoad(file->patches()); }
    // Rows, columns and pages from the chart generator (with a wrapper), except in printer QA and
    // the reference-chart workflow.
    void updateChartLayout();
    // The generator's part of the layout update: this library does not reach the chart generator,
    // so start-up installs it (installMeasurementFileReaders). With copyLayout false only the
    // generator is made again.
    using ChartLayoutSource = std::function<void(TestChartWrapper& wrapper, TestChartInfo& chart, bool copyLayout)>;
    static void setChartLayoutSource(ChartLayoutSource source);
    // The instrument's default measurement mode, then every patch's page, row and column from the
    // instrument's reading order.
    void updatePatchLocations();

    // After a workflow file was read: the chart first, then the workflow.
    void notifyWorkflowLoaded();
    // The measurements stored in a profile; false, with an error line, while the measurement
    // pages' profile reader is not part of the build.
    virtual bool loadFromProfile(const QString& path);

    // At a workflow type change. What a type changes in the measurement pages comes with them;
    // here only the flag of the next reset is kept.
    virtual void resetForWorkflowType() { }
    // Whether the next reset clears the measurements (false keeps a loaded workflow's).
    void setInitializeMeasurements(bool initialize) { m_initializeMeasurements = initialize; }
    bool initializeMeasurements() const { return m_initializeMeasurements; }

public slots:
    void onTestChartInfoUpdated() { }
    void onUpdateViewAndControls() { }

signals:
    void sgTestChartUpdated();
    void sgAnimateUpdate(eWorkflowStep step);
    // Instrument kind, 3 for a file with M2 measurements and 2 without, the chart title.
    void sgUpdateDeviceControl(int instrumentKind, int measurementKind, const QString& title);
    void sgMeasurementFileLoaded();
    void sgUpdateView();
    void sgTestChartInfoUpdated();
    void sgWorkflowLoaded();
    void sgInitializePatches(bool initialize);
    void sgControlWedgeMeasurementDropped(ControlWedgeType type, PatchList_t& patches);
    void sgSetMeasurementCalibration(eDeviceCalibrationStandard standard);
    void sgUpdateColorGroupsView(bool showSpotColors, bool showImageColors);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

private:
    TestChartWrapper* m_wrapper = nullptr;
    TestChartInfo* m_chart = nullptr;
    QList<ZVCT::Patch>* m_noPatches = nullptr;
    ChartGeometry m_geometry;
    bool m_barcodeEnabled = false;
    bool m_workflowStarted = false;
    bool m_initializeMeasurements = true;
};

#endif
