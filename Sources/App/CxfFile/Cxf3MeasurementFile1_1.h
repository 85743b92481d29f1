// Measurement files of format 1.1: every measurement condition is its own measurement, found by
// its spec id ("M2_Measurement_spec"), with the calibration standard on its colour group.
#ifndef VELQUOR_CXF3MEASUREMENTFILE1_1_H
#define VELQUOR_CXF3MEASUREMENTFILE1_1_H

#include "Cxf3MeasurementFile.h"

class Cxf3MeasurementFile1_1 : public Cxf3MeasurementFile {
public:
    explicit Cxf3MeasurementFile1_1(LogStream* logStream);

    // The conditions any patch was measured in with a value in one of the spaces (any value when
    // none are given), in the order the patches first show them: a chart measured in part is
    // judged by all its patches, not by its first.
    static QList<int> measuredConditions(const QList<ZVCT::Patch>& patches, const QVector<ZVColorSpace>& spaces);

    bool loadAttributes(TestChartInfo& chart) override;

    using Cxf3MeasurementFile::load;
    bool load(TestChartInfo& chart, int workflowType) override;
    bool load(DataAnalysisModel* model, int dataSet) override;
    bool load(ReferenceQASettingsModel* model) override;
    // The reference-chart form.
    bool load(TestChartInfo& chart) override;
    bool load(QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes) override;
    bool saveModel(MeasurementModel* model, const QMap<QString, QString>& attributes) override;
    bool saveWorkflow(MeasurementModel* model, const QMap<QString, QString>& attributes) override;
    bool measurementId(int condition, const QString& prefix, QString& id) override;
    bool measurementCondition(int& condition) override;
    bool loadWorkflow(MeasurementModel* model, QMap<QString, QString>& attributes) override;
    // The workflow's chart read into read, a copy of the model's, and judged by the model's door;
    // false, refusal() set when the door said why, and nothing of the model changed, when refused.
    bool readWorkflowAside(MeasurementModel& model, TestChartInfo& read);

    virtual bool hasMeasurements() const;
    virtual bool saveModelMeasurements(MeasurementModel* model, const QMap<QString, QString>& attributes);
    // saveMeasurements, then the document to filePath.
    virtual bool saveChartAndWrite(TestChartInfo& chart, const QMap<QString, QString>& attributes);
    // Kept for the caller only: save takes the illumination, measurement type and filter type of a
    // measurement from its condition and the chart's instrument, never from these.
    virtual void setMeasurementIllumination(int illumination) { m_illumination = illumination; }
    virtual void setMeasurementType(int kind, int device)
    {
        m_measurementKind = kind;
        m_measurementDevice = device;
    }
    virtual void setMeasurementFilterType(int filter) { m_filterType = filter; }
    int measurementIllumination() const { return m_illumination; }
    int measurementKind() const { return m_measurementKind; }
    int measurementDevice() const { return m_measurementDevice; }
    int measurementFilterType() const { return m_filterType; }
    virtual bool loadMeasurements(TestChartInfo& chart, int workflowType);
    // Every condition of the condition table that the document measures, with its spec id.
    virtual bool collectMeasurements(
        QList<ZVCT::Patch>& patches, QList<eIlluminationMode>& conditions, QStringList& specIds);
    using Cxf3PatchSetFile::save;
    // One measurement: its colours, illumination, measurement type, filter type and standard.
    virtual bool save(int condition, const QString& prefix, QList<ZVCT::Patch>& patches, TestChartInfo& chart);
    virtual bool readCalibrationStandard(const QString& specId, TestChartInfo& chart);
    virtual bool resolveCalibrationStandard(
        const QString& specId, int condition, TestChartInfo& chart, int workflowType);
    // Builds the document from the chart; throws Exception when the engine refuses the printer
    // parameters or the attributes.
    virtual bool saveMeasurements(TestChartInfo& chart, const QMap<QString, QString>& attributes);
    virtual bool saveChartMeasurements(TestChartInfo& chart);
    virtual bool readGroupCalibration(const QString& specId, int condition, TestChartInfo& chart, int workflowType);

    // One condition into the list: creates the patches of an empty list, else sets their values.
    bool readMeasurementGroup(int condition, const QString& prefix, QList<ZVCT::Patch>& patches, QString& specId);
    // The group "MeasurementNotYetDefined": one Lab 0, 0, 0.
    bool addPlaceholderMeasurement();

private:
    int m_illumination = 0;
    int m_measurementKind = 0;
    int m_measurementDevice = 0;
    int m_filterType = 0;

    // The reference loads' shared steps: the reference chart takes the file's patches and
    // standard s, the measurement chart's spectra are converted to s. False with the reason logged.
    bool loadReference(TestChartInfo& reference, QList<eIlluminationMode>& conditions, bool chartForm);
};

#endif
