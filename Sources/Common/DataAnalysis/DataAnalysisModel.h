// What the data-analysis and QA pages compare: data set A (the reference side) and data set B,
// each the patches of one file named by its path, with the measurement conditions each offers and
// the one selected. The calibration standards of the sets are the chart's current (A) and default
// (B) standards. Each set has a Lab converter, which converts under the set's selected condition.
// The CxF3 loads go through readers installed from above (installMeasurementFileReaders); the
// matching and the reports come with the pages.
#ifndef VELQUOR_DATAANALYSISMODEL_H
#define VELQUOR_DATAANALYSISMODEL_H

#include <QFile>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

#include "CalibrationStandardTables.h"
#include "DetailDataMapper.h"
#include "IlluminationModeList.h"
#include "Patch.h"

class CxfWrapper;
class DisplayQAReferenceInfo;
class IDEAllianceOptionsInfo;
class PrinterQAInfo;
class TestChartInfo;

// 1 = data set A, 2 = data set B.
using DataSetType = int;

class DataAnalysisModel : public QObject {
    Q_OBJECT
public:
    // A CxF3 file read into a set by the file classes above this library: 0 read, 1 no file object
    // (unreadable or of another version), 2 the file's load failed.
    using CxfSetReader = std::function<int(DataAnalysisModel& model, const QString& path, DataSetType set)>;
    // The same of file, open on path through the plain-file door: the path is not opened again.
    using OpenedCxfSetReader
        = std::function<int(DataAnalysisModel& model, QFile& file, const QString& path, DataSetType set)>;
    struct CxfSetReaders {
        OpenedCxfSetReader measurementFile;
        OpenedCxfSetReader measurementOnlyFile;
        CxfSetReader profile;
    };
    // Empty readers remove them; the loads then fail with a line.
    static void setCxfSetReaders(const CxfSetReaders& readers);

    DataAnalysisModel(
        CxfWrapper* wrapper, TestChartInfo* chart, PrinterQAInfo* printerQA, DisplayQAReferenceInfo* displayQA);
    ~DataAnalysisModel() override;

    void setDataSetACalibrationStandard(eDeviceCalibrationStandard standard);
    void setDataSetBCalibrationStandard(eDeviceCalibrationStandard standard);
    eDeviceCalibrationStandard getDataSetACalibrationStandard() const;
    eDeviceCalibrationStandard getDataSetBCalibrationStandard() const;
    TestChartInfo* chart() const { return m_chart; }
    CxfWrapper* cxfWrapper() const { return m_wrapper; }
    PrinterQAInfo* printerQAInfo() const { return m_printerQA; }
    DisplayQAReferenceInfo* displayQAReferenceInfo() const { return m_displayQA; }
    // A's converter for 1, B's for 2; any other set is logged and gets A's. Not a slot: the
    // meta-object cannot hand out a reference to a QObject.
    LabDataMapper& getLabConverter(DataSetType set);

signals:
    void sgUpdateDataSetA();
    void sgUpdateDataSetB();

public slots:
    // 0 D50 (the start), 2 D65; no signal.
    void setIlluminant(int illuminant) { m_illuminant = illuminant; }
    int getIlluminant() const { return m_illuminant; }
    // 0 for a set other than 1 and 2.
    eIlluminationMode getSelectedMeasurementCondition(DataSetType set) const;
    // Also the active workflow's selection of the set (index 0 or 1); emits the set's signal.
    void setSelectedMeasurementCondition(DataSetType set, eIlluminationMode mode);
    bool getIlluminationChoices(DataSetType set, ZVCT::IlluminationModeList& choices) const;
    // Also the active workflow's choices: index 0 for set 1, 1 for any other.
    void setMeasurementConditionChoices(DataSetType set, const ZVCT::IlluminationModeList& choices);
    // Degrees: 2 (the start) or 10; no signal.
    void setObserverAngle(int angle) { m_observerAngle = angle; }
    int getObserverAngle() const { return m_observerAngle; }
    QString getDataSetAName() const { return m_nameA; }
    QString getDataSetBName() const { return m_nameB; }
    void setDataSetAName(const QString& name) { m_nameA = name; }
    void setDataSetBName(const QString& name) { m_nameB = name; }
    QList<ZVCT::Patch>& getDataSetA() { return m_setA; }
    QList<ZVCT::Patch>& getDataSetB() { return m_setB; }
    void clearDataSetA();
    void clearDataSetB();
    // A QA model's reference is data set A.
    void clearReference();

    // ".mxf", ".rmxf" and ".cmxf" files and profiles with embedded CxF3 data, into set 1 or 2.
    bool loadCxfMeasurementFile(const QString& path, DataSetType set);
    bool loadCxfMeasurementOnlyFile(const QString& path, DataSetType set);
    // The same of file, open on path through the plain-file door: the path is not opened again.
    bool loadCxfMeasurementFile(QFile& file, const QString& path, DataSetType set);
    bool loadCxfMeasurementOnlyFile(QFile& file, const QString& path, DataSetType set);
    bool loadProfile(const QString& path, DataSetType set);
    // Set 1 also makes data analysis (15) the current workflow type with the file's colour space;
    // set 2 takes only a file of the current colour space. Throws Exception without a workflow.
    bool loadCgatsFile(const QString& path, DataSetType set);

public:
    void resetPrinterQAInfo();
    void resetDisplayQAReferenceInfo();
    // Pairs b's patches with a's by CMYK target (b's order when all of b find a partner, else a's
    // order when all of a do) and stores the pairs as sets A and B; false with both unchanged.
    bool matchDataSetsByTarget(const QList<ZVCT::Patch>& a, const QList<ZVCT::Patch>& b);
    // Display and projector QA: the display profile's base name; otherwise the chart's title.
    QString getReferenceName() const;
    bool saveIDEAllianceReport(const QString& path, IDEAllianceOptionsInfo& options);

private:
    bool readCgatsFile(const QString& path, DataSetType set, bool retried);

    CxfWrapper* m_wrapper = nullptr;
    TestChartInfo* m_chart = nullptr;
    PrinterQAInfo* m_printerQA = nullptr;
    DisplayQAReferenceInfo* m_displayQA = nullptr;
    QList<ZVCT::Patch> m_setA;
    QList<ZVCT::Patch> m_setB;
    QString m_nameA;
    QString m_nameB;
    int m_illuminant = 0;
    int m_observerAngle = 2;
    eIlluminationMode m_selectedA = eIlluminationUnknown;
    eIlluminationMode m_selectedB = eIlluminationUnknown;
    QMap<DataSetType, ZVCT::IlluminationModeList> m_choices;
    LabDataMapper m_labConverterA { false, 3 };
    LabDataMapper m_labConverterB { false, 3 };
};

#endif
