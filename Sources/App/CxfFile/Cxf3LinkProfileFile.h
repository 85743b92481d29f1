// Device-link files: measurement files that build device links from the active device-link
// workflow's two measured sides. Cxf3LinkProfileFile is the 1.0 class and builds nothing;
// Cxf3LinkProfileFile1_1 assembles the engine's link parameters and hands both sides' colours over.
#ifndef VELQUOR_CXF3LINKPROFILEFILE_H
#define VELQUOR_CXF3LINKPROFILEFILE_H

#include "Cxf3MeasurementFile1_1.h"
#include "Kaleon/KLDeviceLink.h"
#include "Kaleon/KLProgress.h"

class LightingInfo;
class LinkProfileWorkflow;
class ProfileSettingsInfo;

class Cxf3LinkProfileFile : public Cxf3MeasurementFile1_1 {
public:
    // 3: a 1.1 object, 2: a 1.0 object, else null; the path is stored.
    static Cxf3LinkProfileFile* create(const QString& path, int version);

    explicit Cxf3LinkProfileFile(LogStream* logStream);

    virtual bool saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings, const LightingInfo& lighting,
        ZVProgressControlRef progress, KLStatus& status);
};

class Cxf3LinkProfileFile1_1 : public Cxf3LinkProfileFile {
public:
    explicit Cxf3LinkProfileFile1_1(LogStream* logStream);

    // The printer-profile build into the file path, with this object's document embedded.
    bool saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings, const LightingInfo& lighting,
        ZVProgressControlRef progress, KLStatus& status) override;
    // One side's colours: the source flag sets the engine's source data, else its target data.
    virtual bool setLinkData(ZVLinkProfileParamsRef params, const QList<ZVCT::Patch>& patches, bool source,
        int condition, ZVColorSpace colorSpace);

    // Builds the link of the active device-link workflow into outputPath. True for a finished build
    // and for one the user stopped (status 53); the engine's status goes to status. Every engine
    // object made here is released on every path.
    bool createLinkProfile(const QString& outputPath, int sourceCondition, int destinationCondition, KLStatus& status,
        ZVProgressControlRef progress);
    // New link parameters of the active device-link workflow; the caller releases them. Once the
    // link type step is reached they are handed out also when it failed.
    bool getLinkProfileParamsRefCopy(ZVLinkProfileParamsRef& params);
    // The workflow whose inputs the link is built from (not owned): a build's own copy taken when
    // it started. Unset, the active device-link workflow.
    void setInputs(LinkProfileWorkflow* inputs) { m_inputs = inputs; }

private:
    LinkProfileWorkflow* inputs() const;
    bool setLinkType(ZVLinkProfileParamsRef params, int type);
    bool setDestinationBlackGeneration(ZVLinkProfileParamsRef params);
    bool setFixedBlackGeneration(ZVLinkProfileParamsRef params);
    bool setPresetBlackGeneration(ZVLinkProfileParamsRef params);
    bool applyBlackGeneration(ZVLinkProfileParamsRef params, ZVBlackGenerationRef generation);

    LinkProfileWorkflow* m_inputs = nullptr;
};

#endif
