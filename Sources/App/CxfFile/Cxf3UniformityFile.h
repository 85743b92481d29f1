// Uniformity files (".duxf"): one display uniformity measurement, an emissive XYZ reading per grid
// cell and test patch. Cxf3UniformityFile reads format 1.0 (one group, checked and not applied);
// Cxf3UniformityFile1_1 reads and writes format 1.1, one group per test patch.
#ifndef VELQUOR_CXF3UNIFORMITYFILE_H
#define VELQUOR_CXF3UNIFORMITYFILE_H

#include <QDateTime>
#include <QList>
#include <QString>

#include "Cxf3MeasurementFile.h"
#include "Patch.h"

class DisplayUniformityMeasurementModel;

class Cxf3UniformityFile : public Cxf3MeasurementFile {
public:
    static const QString kGroupName;

    explicit Cxf3UniformityFile(LogStream* logStream);
    ~Cxf3UniformityFile() override;

    // Emissive XYZ colours of the patches as one group; false for an empty list.
    bool addMeasurementColors(const QString& group, QList<ZVCT::Patch>& patches, ZVProfileParamsRef extra) override;
    using Cxf3MeasurementFile::addMeasuredColors;
    using Cxf3MeasurementFile::getMeasuredColors;
    virtual bool addMeasuredColors(QList<ZVCT::Patch>& patches);
    virtual bool getMeasuredColors(QList<ZVCT::Patch>& patches);
    // Format 1.0 is not written.
    virtual bool saveAssetFile(DisplayUniformityMeasurementModel* model);
    virtual bool loadAssetFile(const QString& path, DisplayUniformityMeasurementModel* model);

    QString uniformityFilePath() const { return m_uniformityFilePath; }

protected:
    // The emissive reading's colour temperature, stored with the reading.
    static bool storeColorTemperature(ZVCT::Patch& patch);

    QString m_uniformityFilePath;
};

class Cxf3UniformityFile1_1 : public Cxf3UniformityFile {
public:
    explicit Cxf3UniformityFile1_1(LogStream* logStream);

    // 3 only; the save builds its own path.
    static Cxf3UniformityFile1_1* createForSave(int version);
    // 3 only; version gets the probe's code.
    static Cxf3UniformityFile1_1* open(const QString& path, int& version);
    // The file name of a display: reserved and control characters become "_", shortened so the
    // whole name stays a single path entry of at most 255 bytes.
    static QString fileNameFor(const QString& displayName, const QDateTime& when);

    bool saveAssetFile(DisplayUniformityMeasurementModel* model) override;
    bool loadAssetFile(const QString& path, DisplayUniformityMeasurementModel* model) override;
    using Cxf3UniformityFile::getMeasuredColors;
    virtual bool addTestPatchMeasurements(int testPatch, QList<ZVCT::Patch>& patches, ZVProfileParamsRef params);
    virtual bool getMeasuredColors(int testPatch, QList<ZVCT::Patch>& patches);

    static QString groupName(int testPatch);
};

#endif
