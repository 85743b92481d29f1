// Optical-brightener parameter files (".oxf"): the chart measured in M0 and M2, the grey patches of
// the OBC grey chart with their M0 and M2 measurements, and the OBC settings as attributes.
// Cxf3OBCParametersFile reads format 1.0, one OBC block the CxF wrapper takes apart;
// Cxf3OBCParametersFile1_1 reads and writes format 1.1, a measurement document with the grey data
// added as groups of their own.
#ifndef VELQUOR_CXF3OBCPARAMETERSFILE_H
#define VELQUOR_CXF3OBCPARAMETERSFILE_H

#include "Cxf3MeasurementFile1_1.h"

class OBCInfo;
class OBCParametersModel;

class Cxf3OBCParametersFile : public Cxf3MeasurementFile1_1 {
public:
    static const QString kGrayTarget;
    static const QString kGrayPrefix;

    explicit Cxf3OBCParametersFile(LogStream* logStream);
    ~Cxf3OBCParametersFile() override;

    // 3: a 1.1 object, 2: a 1.0 object, else null.
    static Cxf3OBCParametersFile* createForSave(const QString& path, int version);
    static Cxf3OBCParametersFile* open(const QString& path, int& version);
    // The same of file, opened through the plain-file door on path: the path is not opened again.
    static Cxf3OBCParametersFile* open(QFile& opened, const QString& path, int& version);
    // The OBC data embedded in an ICC profile; null (version untouched) when it has none.
    static Cxf3OBCParametersFile* openFromProfile(const QString& profilePath, int& version);

    using Cxf3MeasurementFile1_1::load;
    // The loads fill the printer measurement model's chart and the model's OBC chart, then let the
    // model announce the new data.
    virtual bool load(OBCParametersModel* model);
    virtual bool loadFromProfile(OBCParametersModel* model);
    virtual bool deserializeOBCData(const QString& text);
    virtual bool applyToModel(OBCParametersModel* model);
    virtual bool saveOBCMeasurements(OBCParametersModel* model);
    virtual bool saveOBCFile(OBCParametersModel* model);

    const QList<ZVCT::Patch>& grayPatches() const { return m_grayPatches; }

protected:
    QList<ZVCT::Patch> m_grayPatches;

private:
    // The file object of version over what was read of path.
    static Cxf3OBCParametersFile* parametersFileOf(const QString& path, const QByteArray& read, int version);
};

class Cxf3OBCParametersFile1_1 : public Cxf3OBCParametersFile {
public:
    explicit Cxf3OBCParametersFile1_1(LogStream* logStream);

    using Cxf3OBCParametersFile::load;
    bool load(OBCParametersModel* model) override;
    bool loadFromProfile(OBCParametersModel* model) override;
    bool saveOBCMeasurements(OBCParametersModel* model) override;
    bool saveOBCFile(OBCParametersModel* model) override;
    virtual bool loadGrayTargets(OBCInfo& obcInfo);
    virtual bool loadOBCAttributes(OBCInfo& obcInfo);
};

#endif
