// Printer profiles that carry a CxF3 document: the measurements the profile was built from, its
// settings as attributes and the engine's printer parameters. Cxf3ProfileFile reads documents of
// format 1.0, Cxf3ProfileFile1_1 reads format 1.1 and builds new profiles, and
// Cxf3ExternalProfileFile reads profiles of other software from their AToB0 table.
#ifndef VELQUOR_CXF3PROFILEFILE_H
#define VELQUOR_CXF3PROFILEFILE_H

#include "Cxf3MeasurementFile1_1.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLProgress.h"
#include "KaleonString.h"

class LightingInfo;
class ProfileSettingsInfo;

class Cxf3ProfileFile : public Cxf3MeasurementFile1_1 {
public:
    explicit Cxf3ProfileFile(LogStream* logStream);
    ~Cxf3ProfileFile() override;

    // 3: a Cxf3ProfileFile1_1, 2: a Cxf3ProfileFile, else null. Nothing is read.
    static Cxf3ProfileFile* create(const QString& path, int version);
    // The profile's own embedded document decides the class: none gives the external class and
    // version 1, an unknown one the external class and 0. Null when the profile cannot be opened.
    static Cxf3ProfileFile* openFromProfile(const QString& profilePath, int& version);

    using Cxf3MeasurementFile1_1::load;
    bool load(TestChartInfo& chart, int workflowType) override;
    // Builds the profile at the file path from the chart's targets and its measurements of the
    // selected condition; runs on the profile-build thread. Status holds the engine's last
    // status. A cancelled build (53) answers true. An Exception of the engine's refusal to take
    // the parameters passes to the caller.
    virtual bool saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings, const LightingInfo& lighting,
        ZVProgressControlRef progress, KLStatus& status);
    virtual bool getColorSpace(ZVColorSpace& colorSpace);
    // Whether the embedded document is one of the program's, with settings to read back.
    virtual bool carriesProfileSettings();
    virtual bool attachProfile(const QString& profilePath, const QString& text);

    ZVProfileRef profile() const { return m_profile; }
    const QString& profilePath() const { return m_profilePath.text; }

protected:
    KaleonString m_profilePath;
    ZVProfileRef m_profile = nullptr;
};

class Cxf3ProfileFile1_1 : public Cxf3ProfileFile {
public:
    explicit Cxf3ProfileFile1_1(LogStream* logStream);

    using Cxf3ProfileFile::load;
    bool load(TestChartInfo& chart, int workflowType) override;
    bool saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings, const LightingInfo& lighting,
        ZVProgressControlRef progress, KLStatus& status) override;
};

class Cxf3ExternalProfileFile : public Cxf3ProfileFile {
public:
    explicit Cxf3ExternalProfileFile(LogStream* logStream);

    using Cxf3ProfileFile::load;
    // The profile's AToB0 samples into "Core", measured in the condition the user picks.
    bool load(TestChartInfo& chart, int workflowType) override;
    bool carriesProfileSettings() override;
};

#endif
