// Measurement files: a printed chart's targets with the colours measured on them, their
// calibration standard and attributes. Cxf3MeasurementFile reads format 1.0 (and writes only the
// whole chart); Cxf3MeasurementFile1_1 reads and writes format 1.1, one measurement per condition.
#ifndef VELQUOR_CXF3MEASUREMENTFILE_H
#define VELQUOR_CXF3MEASUREMENTFILE_H

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include "Cxf3PatchSetFile.h"
#include "Kaleon/KLPrinterParams.h"
#include "Kaleon/KLTypes.h"
#include "Patch.h"

class DataAnalysisModel;
class MeasurementModel;
class ReferenceQASettingsModel;
class TestChartInfo;

class Cxf3MeasurementFile : public Cxf3PatchSetFile1_1 {
public:
    static const QString kMeasurementPrefix;
    static const QString kMeasurementNotYetDefined;
    static const QString kSelectedMeasurementCondition;

    explicit Cxf3MeasurementFile(LogStream* logStream);
    ~Cxf3MeasurementFile() override;

    // 3: a 1.1 object, 2: a 1.0 object, else null; version gets the probe's code. Nothing is read
    // yet. The probe's message and Exception pass through.
    static Cxf3MeasurementFile* open(const QString& path, int& version);
    // The same of the bytes the caller read of path when it opened it: the path is not opened again.
    static Cxf3MeasurementFile* open(const QString& path, const QByteArray& bytes, int& version);
    // The same of file, opened through the plain-file door on path.
    static Cxf3MeasurementFile* open(QFile& file, const QString& path, int& version);
    // The measurement data embedded in an ICC profile; null when there are none of a known version.
    static Cxf3MeasurementFile* openFromProfile(const QString& profilePath, int& version);
    // An empty object for writing; throws Exception for a 1.0 object without targets.
    static Cxf3MeasurementFile* createForSave(const QString& path, bool full, int version);
    // New engine colours are not made: each colour stays owned by its patch's value. False at the
    // first patch without a value of the condition in a wanted space.
    static bool collectMeasuredColors(const QList<ZVCT::Patch>& patches, eIlluminationMode condition,
        const QVector<ZVColorSpace>& spaces, QVector<ZVColorRef>& colors);

    using Cxf3PatchSetFile::load;
    virtual bool load(TestChartInfo& chart, int workflowType);
    virtual bool load(DataAnalysisModel* model, int dataSet);
    virtual bool load(ReferenceQASettingsModel* model);
    virtual bool load(QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes);
    virtual bool saveModel(MeasurementModel* model, const QMap<QString, QString>& attributes);
    virtual bool saveChart(TestChartInfo& chart);
    virtual bool saveWorkflow(MeasurementModel* model, const QMap<QString, QString>& attributes);
    virtual bool measurementId(int condition, const QString& prefix, QString& id);
    virtual const QList<ZVCT::Patch>& patches() const;
    virtual int patchCount() const;
    virtual bool calibrationStandard(int& standard) const;
    virtual QString name() const;
    virtual void setName(const QString& name);
    virtual ZVProfilePrinterParamsRef profileParams() const;
    // Throws Exception when the engine refuses the parameters.
    virtual void setProfileParams();
    virtual bool measurementCondition(int& condition);
    // The reference-chart form.
    bool load(TestChartInfo& chart) override;
    virtual bool query();
    virtual bool loadWorkflow(MeasurementModel* model, QMap<QString, QString>& attributes);
    virtual bool loadsMeasurements() const;
    virtual void setLoadsMeasurements(bool on);
    virtual bool loadFromProfileData(
        ZVProfileRef profile, QList<ZVCT::Patch>& patches, ZVColorSpace targetSpace, int condition);
    virtual bool loadFromAToBTag(ZVProfileRef profile, QList<ZVCT::Patch>& patches, int condition);
    virtual bool addMeasurementColors(const QString& group, QList<ZVCT::Patch>& patches, ZVProfileParamsRef extra);
    virtual bool addMeasuredColors();
    virtual bool getMeasuredColors(
        const QString& group, ZVColorSpace colorSpace, int condition, QList<ZVCT::Patch>& patches);
    virtual bool addMeasurementCondition();
    virtual bool updateReference(ReferenceQASettingsModel* model, int standard);
    // The chart serialiser's text, written whole through a save file; an earlier file stays as it
    // was unless the new one is complete.
    virtual bool saveChartFile(TestChartInfo& chart);

protected:
    // Format 1.0 through the wrapper's deserialiser on the open stream; standard in/out.
    bool deserialize(QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes, int& standard, bool anchorFlag);
    // Logs through the object's stream with the reporting location.
    void logError(const QString& location, const QString& text) const;
    void logMessage(const QString& text) const;

    int m_calibrationStandard = -1;
    QString m_name;
    ZVProfilePrinterParamsRef m_printerParams = nullptr;
    bool m_loadsMeasurements = true;
};

#endif
