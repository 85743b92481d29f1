// The model behind the printer chart measurement pages. It works on the workflow's chart, which it
// does not own: page layout per instrument, calibration and illumination bookkeeping, the closing
// step of a measurement, the measurement files and the printer and paper lists. The readers, the
// workflow and the QA models live in libraries above this one; start-up installs them (setServices).
#ifndef VELQUOR_MEASUREMENTMODEL_H
#define VELQUOR_MEASUREMENTMODEL_H

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

#include "CalibrationStandardTables.h"
#include "IlluminationModeList.h"
#include "PatchList.h"
#include "WorkflowTypes.h"

namespace ZVCT {
class Patch;
}

class CGATSOptionsInfo;
class Cxf3MeasurementFile;
class MeasurementModel;
class QColor;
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

// What a CxF3 measurement file brought besides the chart it was read into.
struct MeasurementFileContent {
    bool chartRead = false;
    bool attributesRead = false;
    QMap<QString, QString> attributes;
    QList<ZVCT::Patch> patches;
    QString path;
    // The reader's sentence for a file it refused (past the largest chart); else empty.
    QString refusal;
};

// The operations of the libraries above this one, installed at start-up. An unset entry makes
// the operation that needs it fail with a line naming it.
struct MeasurementModelServices {
    // CxF3 measurement files; null when the file does not open. Files are given back to releaseFile.
    std::function<Cxf3MeasurementFile*(const QString& path)> openMeasurementFile;
    // The same of file, open on path through the plain-file door: the path is not opened again.
    std::function<Cxf3MeasurementFile*(QFile& file, const QString& path)> openOpenedMeasurementFile;
    std::function<Cxf3MeasurementFile*(const QString& profilePath)> openProfileMeasurements;
    // A measurement-only file (".cmxf"), open on path through the plain-file door.
    std::function<Cxf3MeasurementFile*(QFile& file, const QString& path)> openMeasurementOnlyFile;
    std::function<void(Cxf3MeasurementFile* file)> releaseFile;
    // The file into the chart and its custom attributes; both results in content.
    std::function<void(
        Cxf3MeasurementFile& file, TestChartInfo& chart, int workflowType, MeasurementFileContent& content)>
        readMeasurementFile;
    std::function<bool(Cxf3MeasurementFile& file, int& standard)> fileCalibrationStandard;
    // Writes the model's chart as a CxF 1.1 file (full: targets and measurements).
    std::function<bool(MeasurementModel& model, const QString& path, bool full, const QMap<QString, QString>& header)>
        saveMeasurementFile;
    // CGATS: the read status of the reader (5 when no reader opens the file), the header's colour
    // space and the reader's sentence for a refused file (else empty); a copy without CR line
    // endings (empty on failure) in a private folder.
    std::function<int(const QString& path, TestChartInfo& chart, int& headerColorSpace, QString& refusal)> readCGATS;
    std::function<QString(const QString& path)> makeCGATSTempCopy;
    // The same three on what was read once of a file open on path through the plain-file door:
    // the whole file, false when it is refused (logged); its read; its copy.
    std::function<bool(QFile& file, const QString& path, QByteArray& bytes)> readOpenedCGATS;
    std::function<int(
        const QByteArray& bytes, const QString& path, TestChartInfo& chart, int& headerColorSpace, QString& refusal)>
        readCGATSBytes;
    std::function<QString(const QString& path, const QByteArray& bytes)> makeCGATSTempCopyOf;
    // 0 written, 1 no writer for the options, 2 the write failed. The options (defaults when
    // null) are set to the mode.
    std::function<int(const QString& path, TestChartInfo& chart, CGATSOptionsInfo* options, int mode)>
        writeCGATSCondition;
    // A test chart file's CxF3 text into the chart.
    std::function<bool(const QString& text, TestChartInfo& chart, int workflowType)> readTestChart;
    // The active workflow: colour space check (it tells the user), its illumination modes per data set.
    std::function<bool(TestChartInfo& chart)> checkChartColorSpace;
    std::function<void(int dataSet)> removeWorkflowMode;
    std::function<void(int dataSet, const ZVCT::IlluminationModeList& modes)> setWorkflowModes;
    // Selects the mode; true when the workflow's selection changed to something else.
    std::function<bool(int dataSet, eIlluminationMode mode)> selectWorkflowMode;
    // -1 when the data set has no mode.
    std::function<int(int dataSet)> workflowMode;
    // Null entries or a false answer: the model is not there.
    std::function<bool(int mode)> setReferenceMode;
    std::function<bool(int dataSet, int mode)> setDataAnalysisCondition;
    std::function<int(const QList<ZVCT::Patch>& patches, int instrumentKind)> identifyControlWedge;
    std::function<bool(const QString& profilePath)> loadPatchesFromProfile;
    std::function<void(const QString& text)> showCriticalMessage;
    // The chart generator's own record of the sheet-fed chart it laid out.
    std::function<bool(TestChartWrapper& wrapper, ChartGeometry& out)> sheetChartGeometry;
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
    // The chart's patches as the whole-chart exports write them.
    const QList<ZVCT::Patch>& chartPatches() { return patches(); }
    // The patches the measurement is judged against (a two-step chart has its own).
    virtual QList<ZVCT::Patch>& measurementPatches() { return patches(); }

    static void setServices(const MeasurementModelServices& services);
    static const MeasurementModelServices& services();

    // The closing step once a chart is measured: the measurements into the default calibration
    // standard, running numbers, Lab beside lone spectra, the workflow's modes. False (nothing
    // emitted) when the calibration conversion fails. The flag is the two-step charts'.
    virtual bool finalizeMeasurement(bool secondStep = false);
    // Recomputes the patch places (not in printer QA unless forced), then sgUpdateView.
    virtual bool updateView(bool force);
    virtual bool hasIncompleteMeasurements() const;
    virtual bool hasTargetDeviceValues();
    bool hasMeasurements() const;
    static bool isEasyWorkflow();
    void setSelectedIlluminationMode(int mode);
    void useDefaultCalibrationStandard();
    void clearCalibrationStandard(bool doIt);
    // Readings stored into the chart or its measurements cleared: what was built from the chart's
    // measurements before no longer belongs to them (sgMeasurementDataReplaced).
    void noteMeasurementDataReplaced() { emit sgMeasurementDataReplaced(); }
    void measurementConditions(QList<eIlluminationMode>& modes) const;

    // Printer and paper names of the workflow settings; the chart's own name and kinds.
    void addPrinter(const QString& name);
    void removePrinter(const QString& name);
    void setPrinterName(const QString& name);
    QString printerName() const;
    QStringList printerNames() const;
    void setPrinterTechnology(const QString& text);
    QString printerTechnologyName() const;
    void addPaper(const QString& name);
    void removePaper(const QString& name);
    void setPaperName(const QString& name);
    QString paperName() const;
    QStringList paperNames() const;
    void setMediaType(const QString& text);
    QString mediaTypeName() const;

    // Measurement files. error is for the user. Every road that opens readings reads the file
    // into a chart of its own and judges it there (the reader's refusal, the largest chart, the
    // workflow's colour space) before anything is replaced: a refused file leaves the chart, its
    // readings, instrument and condition as they were, and loadRefusal says why.
    virtual bool deSerializeAndUpdate(Cxf3MeasurementFile* file, QString& error);
    // The same door for a reader that takes the chart itself (a workflow kept in a measurement
    // file): the file into read, a copy the caller made of the chart, judged there; nothing of the
    // model changes. False, loadRefusal or loadRefusalSaid set, when it is refused.
    bool readFileAside(Cxf3MeasurementFile& file, TestChartInfo& read, MeasurementFileContent& content);
    bool averageMeasurementFiles(const QStringList& files, QString& error);
    // The same of the files opened on those paths through the plain-file door, one for each path:
    // no path is opened again.
    bool averageMeasurementFiles(const QStringList& files, const QList<QFile*>& opened, QString& error);
    // 0 loaded, 1 cancelled, 2 or 3 read error, 5 the file does not open.
    int loadCGATSFile(const QString& path);
    // The same of file, opened on path through the plain-file door: the path is not opened again.
    int loadCGATSFile(QFile& file, const QString& path);
    // The reader's sentence for the file the last loadCGATSFile refused; else empty.
    const QString& cgatsRefusal() const { return m_cgatsRefusal; }
    // Why the last measurement file load or averaging refused a file, as a sentence of its own
    // for the page's box; empty when there was none.
    const QString& loadRefusal() const { return m_loadRefusal; }
    // The last refusal was said already (the colour-space check says it in its own box, or the
    // user answered its question No): the page adds no box of its own.
    bool loadRefusalSaid() const { return m_loadRefusalSaid; }
    static bool askSwitchWorkflow(const QString& documentName);
    // The test chart file of a scanned barcode in the workflow's charts folder; empty when none.
    static QFileInfo findTestChartForBarcode(const QString& name);
    bool isCurrentChartTitle(const QString& name) const;
    bool loadTestChartFile(const QFileInfo& file);
    bool loadTestChartFromCxf(const QString& content, const QString& fileName);
    virtual bool saveMeasurementFile(const QString& path);
    // One file per illumination mode of the first patch.
    virtual bool exportCGATS(const QString& path, CGATSOptionsInfo* options);
    // Why the last export wrote nothing, for the page's box; empty when no bound refused it.
    const QString& saveRefusal() const { return m_saveRefusal; }
    // False, with saveRefusal saying why, when the chart is more than the largest chart the
    // program keeps: a file of it, in any format, would not open again.
    bool keepsLargestChart(const QString& path);

    // The paper-white patch's M0 and M2 readings differ by more than 1 deltaE.
    bool isOpticalBrightenerPresent();
    // 0 to 3 from MeasurementOrder::check, 4 when a colour is missing.
    virtual int checkMeasurementOrder(eIlluminationMode mode);
    virtual int compareMeasurementOrder(QList<QColor>& targets, QList<QColor>& measured);
    // When set, the patch items show a measured patch whole in its measured colour.
    bool measuredColorsOnly = false;
    // The easy workflows' measurement page shows its instructions once.
    bool showInstructions = true;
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
    // The chart layout and patch places are renewed; in printer QA the workflow takes the modes,
    // in profile optimisation the targets come through the profile to optimise.
    bool updateAfterLoad(const QList<ZVCT::Patch>& filePatches);
    template <typename File> bool updateAfterLoad(File* file) { return file && updateAfterLoad(file->patches()); }
    // Rows, columns and pages from the chart generator (with a wrapper), except in printer QA and
    // the reference-chart workflow.
    virtual void updateChartLayout();
    // The generator's part of the layout update: this library does not reach the chart generator,
    // so start-up installs it (installMeasurementFileReaders). With copyLayout false only the
    // generator is made again.
    using ChartLayoutSource = std::function<void(TestChartWrapper& wrapper, TestChartInfo& chart, bool copyLayout)>;
    static void setChartLayoutSource(ChartLayoutSource source);
    // The instrument's default measurement mode, then every patch's page, row and column from the
    // instrument's reading order.
    void updatePatchLocations();

    // After a workflow file was read: the chart first, then the workflow.
    virtual void notifyWorkflowLoaded();
    // The measurements embedded in a printer profile.
    virtual bool loadFromProfile(const QString& path);

    // At a workflow type change. What a type changes in the measurement pages comes with them;
    // here only the flag of the next reset is kept.
    virtual void resetForWorkflowType() { }
    // Whether the next reset clears the measurements (false keeps a loaded workflow's).
    void setInitializeMeasurements(bool initialize) { m_initializeMeasurements = initialize; }
    bool initializeMeasurements() const { return m_initializeMeasurements; }

public slots:
    void onTestChartInfoUpdated();
    void onUpdateViewAndControls();

signals:
    void sgTestChartUpdated();
    void sgAnimateUpdate(eWorkflowStep step);
    // Instrument kind, 3 for a file with M2 measurements and 2 without, the chart title.
    void sgUpdateDeviceControl(int instrumentKind, int measurementKind, const QString& title);
    void sgMeasurementFileLoaded();
    void sgMeasurementDataReplaced();
    void sgUpdateView();
    void sgTestChartInfoUpdated();
    void sgWorkflowLoaded();
    void sgInitializePatches(bool initialize);
    void sgControlWedgeMeasurementDropped(ControlWedgeType type, PatchList_t& patches);
    void sgSetMeasurementCalibration(eDeviceCalibrationStandard standard);
    void sgUpdateColorGroupsView(bool showSpotColors, bool showImageColors);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgUpdatePrinterComboBox();
    void sgUpdatePaperComboBox();

protected:
    // The first step of updatePatchLocations alone: the instrument's default measurement mode.
    void updateDefaultMeasurementMode();
    // The workflow's mode for data set 0 (and the reference's for 1) back into the chart.
    void readBackWorkflowModes(bool withReference);
    const ChartGeometry& storedChartGeometry() const { return m_geometry; }
    // Printer QA: the wedge the chart's patches are, or -1.
    int controlWedgeStep();
    // One CGATS file per illumination mode of the first patch, which must have measurements;
    // nothing of a chart past the largest the program keeps (saveRefusal says why).
    bool writeCGATSConditions(const QString& path, CGATSOptionsInfo* options);

private:
    // The one door of the roads that open readings: the file into read, a chart the caller
    // prepared aside, then judged. False, loadRefusal or loadRefusalSaid set, when it is refused.
    bool readAside(Cxf3MeasurementFile& file, TestChartInfo& read, int type, MeasurementFileContent& content);
    int loadCGATSFile(const QString& path, bool fromCopy);
    // read gives the reader's answer, the header's colour space and its refusal; copy the copy
    // with line feeds for a file of carriage returns.
    int loadCGATSWith(const QString& path, bool fromCopy, const std::function<int(int&, QString&)>& read,
        const std::function<QString()>& copy);

    TestChartWrapper* m_wrapper = nullptr;
    TestChartInfo* m_chart = nullptr;
    QString m_cgatsRefusal;
    QString m_saveRefusal;
    QString m_loadRefusal;
    bool m_loadRefusalSaid = false;
    QList<ZVCT::Patch>* m_noPatches = nullptr;
    ChartGeometry m_geometry;
    bool m_barcodeEnabled = false;
    bool m_workflowStarted = false;
    bool m_initializeMeasurements = true;
};

// The "columns across pages" layout: patches numbered down the columns, a column's rows going on
// from one page to the next, totalRows rows in all. Mode 1 drops the columns a single page does
// not fill.
void layoutChartPatches(TestChartInfo* chart, int mode, int totalRows, int columns);

#endif
