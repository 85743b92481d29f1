// The printer pages' models: one measurement model for the life of the program, and the records
// (chart, profile settings, extra inks, optical brighteners, lighting) the printer pages share.
#ifndef VELQUOR_MODELFACTORY_H
#define VELQUOR_MODELFACTORY_H

#include "LightingInfo.h"
#include "OBCInfo.h"
#include "PlusNColorInfo.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"

class CreateProfileWorkflowModel;
class CxfWrapper;
class LightingParametersModel;
class MeasurementModel;
class OBCParametersModel;
class PatchSetModel;
class PocketaMeasurementModel;
class PrinterIccProfileModel;
class PrinterProfileSettingsModel;
class ReferenceQASettingsModel;
class TestChartModel;
class TestChartWrapper;

class ModelFactory {
public:
    ModelFactory(TestChartWrapper* testChartWrapper, CxfWrapper* cxfWrapper);
    // Deletes no model it handed out: the pages own theirs, and the measurement model outlives
    // the pages that point into it.
    virtual ~ModelFactory();
    ModelFactory(const ModelFactory&) = delete;
    ModelFactory& operator=(const ModelFactory&) = delete;

    // Made on the first call, the same object afterwards.
    MeasurementModel* getMeasurementModel();
    // The optical-brightener step's model on the shared chart and OBC chart; made on the first call.
    OBCParametersModel* getOBCParametersModel();
    // A new model on each call, on the factory's records; the caller owns it.
    // The workflow-file model makes the measurement model first when it is not made yet.
    CreateProfileWorkflowModel* getCreateProfileWorkflowModel();
    TestChartModel* getTestChartModel();
    PatchSetModel* getPatchSetModel();
    LightingParametersModel* getLightingParametersModel();
    PrinterProfileSettingsModel* getPrinterProfileSettingsModel();
    PrinterIccProfileModel* getPrinterIccProfileModel();
    ReferenceQASettingsModel* getReferenceQASettingsModel();

    TestChartWrapper* testChartWrapper() const { return m_testChartWrapper; }
    CxfWrapper* cxfWrapper() const { return m_cxfWrapper; }
    TestChartInfo* testChartInfo() { return &m_testChartInfo; }
    ProfileSettingsInfo* profileSettingsInfo() { return &m_profileSettingsInfo; }
    PlusNColorInfo* plusNColorInfo() { return &m_plusNColorInfo; }
    PrinterQAInfo* printerQAInfo() { return &m_printerQAInfo; }
    OBCInfo* obcInfo() { return &m_obcInfo; }
    LightingInfo* lightingInfo() { return &m_lightingInfo; }

private:
    TestChartWrapper* m_testChartWrapper;
    CxfWrapper* m_cxfWrapper;
    MeasurementModel* m_measurementModel = nullptr;
    OBCParametersModel* m_obcParametersModel = nullptr;
    PlusNColorInfo m_plusNColorInfo;
    ProfileSettingsInfo m_profileSettingsInfo;
    TestChartInfo m_testChartInfo;
    PrinterQAInfo m_printerQAInfo;
    OBCInfo m_obcInfo;
    LightingInfo m_lightingInfo;
};

#endif
