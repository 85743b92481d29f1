/*
 * Builds the printer pages' models on one set of records that the factory holds by value, passing
 * each model pointers to them. A change one page makes is thus seen by the others, and three
 * signals carry chart changes on into the brightener record and the profile settings. Two getters
 * keep what they make; the rest construct anew. The factory must outlive its models, since their
 * pointers lead into it.
 */
#include "ModelFactory.h"

#include "CreateProfileWorkflowModel.h"
#include "LightingParametersModel.h"
#include "MeasurementModel.h"
#include "OBCParametersModel.h"
#include "PatchSetModel.h"
#include "PrinterIccProfileModel.h"
#include "PrinterProfileSettingsModel.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartModel.h"

// Either wrapper is only stored here and passed on later.
ModelFactory::ModelFactory(TestChartWrapper* testChartWrapper, CxfWrapper* cxfWrapper)
    : m_testChartWrapper(testChartWrapper)
    , m_cxfWrapper(cxfWrapper)
{
    m_plusNColorInfo.loadFromSettings();
    m_testChartInfo.setDefaults();
    // Chart and profile settings get the same extra-ink record; false leaves its ownership with
    // the factory, whose member it is.
    m_testChartInfo.setPlusNColorInfo(&m_plusNColorInfo, false);
    m_profileSettingsInfo.setDefaults(true);
    m_profileSettingsInfo.setPlusNColorInfo(&m_plusNColorInfo, false);
    m_lightingInfo.reset();
    m_obcInfo.reset();
    // Connected after the defaults are set, so nothing signalled during that setup reaches the
    // other records.
    QObject::connect(
        &m_testChartInfo, &TestChartInfo::sgGrayChartTypeUpdated, &m_obcInfo, &OBCInfo::onGrayChartUpdated);
    QObject::connect(&m_testChartInfo, &TestChartInfo::sgTestChartUpdated, &m_obcInfo, &OBCInfo::onTestChartUpdated);
    // An ink limit of 260 set on the chart becomes 260 in the profile settings.
    QObject::connect(&m_testChartInfo, &TestChartInfo::sgInkLimitUpdated, &m_profileSettingsInfo,
        &ProfileSettingsInfo::onInkLimitUpdated);
}

ModelFactory::~ModelFactory() = default;

MeasurementModel* ModelFactory::getMeasurementModel()
{
    // This edition has one measurement model kind; the printer maker's comes with its edition.
    if (!m_measurementModel)
        m_measurementModel = new MeasurementModel(m_testChartWrapper, &m_testChartInfo);
    return m_measurementModel;
}

OBCParametersModel* ModelFactory::getOBCParametersModel()
{
    if (!m_obcParametersModel)
        m_obcParametersModel = new OBCParametersModel(m_cxfWrapper, m_testChartWrapper, &m_testChartInfo, &m_obcInfo);
    return m_obcParametersModel;
}

CreateProfileWorkflowModel* ModelFactory::getCreateProfileWorkflowModel()
{
    // Goes through the getter, not the member, which may still be null.
    return new CreateProfileWorkflowModel(&m_testChartInfo, &m_obcInfo, &m_profileSettingsInfo, &m_lightingInfo,
        getMeasurementModel(), m_cxfWrapper);
}

TestChartModel* ModelFactory::getTestChartModel()
{
    return new TestChartModel(m_testChartWrapper, m_cxfWrapper, &m_testChartInfo);
}

PatchSetModel* ModelFactory::getPatchSetModel()
{
    return new PatchSetModel(m_testChartWrapper, m_cxfWrapper, &m_testChartInfo);
}

LightingParametersModel* ModelFactory::getLightingParametersModel()
{
    return new LightingParametersModel(m_cxfWrapper, &m_testChartInfo, &m_lightingInfo);
}

PrinterProfileSettingsModel* ModelFactory::getPrinterProfileSettingsModel()
{
    return new PrinterProfileSettingsModel(
        m_cxfWrapper, &m_profileSettingsInfo, &m_testChartInfo, &m_obcInfo, &m_plusNColorInfo);
}

PrinterIccProfileModel* ModelFactory::getPrinterIccProfileModel()
{
    return new PrinterIccProfileModel(
        &m_testChartInfo, &m_profileSettingsInfo, &m_lightingInfo, &m_obcInfo, &m_plusNColorInfo);
}

ReferenceQASettingsModel* ModelFactory::getReferenceQASettingsModel()
{
    // The null parent leaves deletion to the caller.
    return new ReferenceQASettingsModel(m_testChartWrapper, &m_testChartInfo, &m_printerQAInfo, nullptr);
}
