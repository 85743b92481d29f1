// Measurement-only files of the chart-measuring workflow: measurements and workflow attributes but
// no targets. On loading, the chart's patches come from the workflow's own grid and the file's
// measurements are read into them.
#ifndef VELQUOR_CXF3MEASUREMENTONLYFILE1_1_H
#define VELQUOR_CXF3MEASUREMENTONLYFILE1_1_H

#include "Cxf3MeasurementFile1_1.h"

class MeasurePrintChartWorkflow;

class Cxf3MeasurementOnlyFile1_1 : public Cxf3MeasurementFile1_1 {
public:
    // Code 3 only, else null; the path is stored.
    static Cxf3MeasurementOnlyFile1_1* create(const QString& path, int version);
    // The probe's code into version; code 3 gives an object with name and path, else null.
    static Cxf3MeasurementOnlyFile1_1* open(const QString& path, int& version);
    // The same from the bytes read of the file; the path is not opened.
    static Cxf3MeasurementOnlyFile1_1* open(const QString& path, const QByteArray& bytes, int& version);
    // The same of file, open on path through the plain-file door: the path is not opened again.
    static Cxf3MeasurementOnlyFile1_1* open(QFile& file, const QString& path, int& version);

    explicit Cxf3MeasurementOnlyFile1_1(LogStream* logStream);

    // The workflow whose grid the targets are and whose attributes are written; the active one
    // while none is set (a workflow file is read into a workflow that is not active yet).
    void setGridWorkflow(::MeasurePrintChartWorkflow* workflow) { m_gridWorkflow = workflow; }
    // A workflow file saved before anything was measured holds no measurements: acceptable.
    void acceptWithoutMeasurements() { lenientRead = true; }

    // With a chart-measuring workflow active: its rebuilt grid; true in every case.
    bool loadTargets(TestChartInfo& chart) override;
    // Throws Exception when the attributes are refused.
    bool saveWorkflow(MeasurementModel* model, const QMap<QString, QString>& attributes) override;
    bool loadWorkflow(MeasurementModel* model, QMap<QString, QString>& attributes) override;
    bool loadMeasurements(TestChartInfo& chart, int workflowType) override;
    // Without measurements and with the lenient flag set: the placeholder measurement.
    bool saveChartMeasurements(TestChartInfo& chart) override;
    virtual bool saveMeasurementDocument(MeasurementModel* model, const QMap<QString, QString>& attributes);

private:
    ::MeasurePrintChartWorkflow* gridWorkflow() const;

    ::MeasurePrintChartWorkflow* m_gridWorkflow = nullptr;
};

#endif
