// The document of a whole printer-profiling workflow: the chart measured in M0 and M2, the
// optical-brightener grey data and settings, the profile settings, the viewing light and the
// workflow's attributes. It is the printer workflow file (".pwxf") and the CxF3 data of printer
// profiles built with optical-brightener compensation. Cxf3OBCProfileFile reads format 1.0 through
// the CxF wrapper; Cxf3OBCProfileFile1_1 reads and writes format 1.1 and builds the profiles.
#ifndef VELQUOR_CXF3OBCPROFILEFILE_H
#define VELQUOR_CXF3OBCPROFILEFILE_H

#include "Cxf3OBCParametersFile.h"
#include "Kaleon/KLProgress.h"

class LightingInfo;
class PrinterQAInfo;
class ProfileSettingsInfo;

class Cxf3OBCProfileFile : public Cxf3OBCParametersFile1_1 {
public:
    explicit Cxf3OBCProfileFile(LogStream* logStream);

    // 3: a 1.1 object, 2: a 1.0 object, else null.
    static Cxf3OBCProfileFile* create(const QString& path, int version);
    static Cxf3OBCProfileFile* open(const QString& path, int& version);
    // The file object of version for the bytes already read of path; the path is not opened.
    static Cxf3OBCProfileFile* ofBytes(const QString& path, const QByteArray& bytes, int version);

    // Builds the OBC printer profile at the file path from the chart corrected with the OBC chart's
    // greys; runs on the profile-build thread. The chart's own M2 spectra are as before when it
    // returns. A cancelled build (53) answers true; status holds the engine's last status.
    virtual bool saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings, const LightingInfo& lighting,
        OBCInfo& obcInfo, ZVProgressControlRef progress, KLStatus& status);
    using Cxf3OBCParametersFile1_1::loadWorkflow;
    virtual bool loadWorkflow(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings,
        LightingInfo& lighting, QMap<QString, QString>& attributes, PrinterQAInfo& qaInfo);
    using Cxf3OBCParametersFile1_1::saveWorkflow;
    virtual bool saveWorkflow(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings,
        LightingInfo& lighting, const QMap<QString, QString>& attributes);

protected:
    // The workflow's content into the stream: measurements and grey data, the settings and the
    // caller's attributes, the viewing light and the settings in the printer parameters.
    bool saveWorkflowData(OBCParametersModel* model, const ProfileSettingsInfo& settings,
        const QMap<QString, QString>& attributes, const LightingInfo& lighting);
};

class Cxf3OBCProfileFile1_1 : public Cxf3OBCProfileFile {
public:
    explicit Cxf3OBCProfileFile1_1(LogStream* logStream);

    bool saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings, const LightingInfo& lighting,
        OBCInfo& obcInfo, ZVProgressControlRef progress, KLStatus& status) override;
    using Cxf3OBCProfileFile::loadWorkflow;
    // The program's printer measurement chart and OBC chart are filled, not the arguments.
    bool loadWorkflow(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings, LightingInfo& lighting,
        QMap<QString, QString>& attributes, PrinterQAInfo& qaInfo) override;
    using Cxf3OBCProfileFile::saveWorkflow;
    bool saveWorkflow(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings, LightingInfo& lighting,
        const QMap<QString, QString>& attributes) override;
};

#endif
