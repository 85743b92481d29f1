// Control-wedge files of the printer quality check: the measured control wedge and its reference,
// each as its own target group and measurement group, with the QA settings, the reference chart's
// settings and the workflow's attributes. Format 1.0 is neither written nor read as a workflow.
#ifndef VELQUOR_CXF3CONTROLWEDGEMEASUREMENTFILE_H
#define VELQUOR_CXF3CONTROLWEDGEMEASUREMENTFILE_H

#include "Cxf3MeasurementFile1_1.h"

class PrinterQAInfo;

class Cxf3ControlWedgeMeasurementFile : public Cxf3MeasurementFile1_1 {
public:
    static const QString kControlWedgeTarget;
    static const QString kControlWedgeMeasurement;
    static const QString kReferenceTarget;
    static const QString kReferenceMeasurement;

    // 3: a 1.1 object, 2: a 1.0 object, else null; the path is stored.
    static Cxf3ControlWedgeMeasurementFile* create(const QString& path, int version);
    // The probe's code into version; 3 and 2 give their class with name and path, else null.
    static Cxf3ControlWedgeMeasurementFile* open(const QString& path, int& version);
    // The file object of version for the bytes already read of path; the path is not opened.
    static Cxf3ControlWedgeMeasurementFile* ofBytes(const QString& path, const QByteArray& bytes, int version);

    explicit Cxf3ControlWedgeMeasurementFile(LogStream* logStream);

    using Cxf3MeasurementFile1_1::loadWorkflow;
    using Cxf3MeasurementFile1_1::saveWorkflow;
    virtual bool saveWorkflow(PrinterQAInfo& qaInfo, const QMap<QString, QString>& attributes);
    virtual bool loadWorkflow(PrinterQAInfo& qaInfo, QMap<QString, QString>& attributes);
};

class Cxf3ControlWedgeMeasurementFile1_1 : public Cxf3ControlWedgeMeasurementFile {
public:
    explicit Cxf3ControlWedgeMeasurementFile1_1(LogStream* logStream);

    using Cxf3ControlWedgeMeasurementFile::loadWorkflow;
    using Cxf3ControlWedgeMeasurementFile::saveWorkflow;
    bool saveWorkflow(PrinterQAInfo& qaInfo, const QMap<QString, QString>& attributes) override;
    bool loadWorkflow(PrinterQAInfo& qaInfo, QMap<QString, QString>& attributes) override;
    // An empty list writes nothing; otherwise its targets and one measurement per measured condition.
    virtual bool savePatchList(QList<ZVCT::Patch>& patches, const QString& targetGroup, const QString& prefix);
    // True when at least one condition was read.
    virtual bool loadPatchList(QList<ZVCT::Patch>& patches, const QString& targetGroup, const QString& prefix);
    // A document holding the placeholder gives true and no patches, whatever group was asked for.
    virtual bool loadTargetGroup(const QString& targetGroup, QList<ZVCT::Patch>& patches);
    virtual bool loadQAInfo(PrinterQAInfo& qaInfo);
};

#endif
