/*
 * Holds the chart, ink, profile, lighting and OBC records that the models share, and creates each
 * model on its first request. Later requests return the same object, which the factory does not
 * delete.
 */
#include "ModelFactory.h"

#include "MeasurementModel.h"
#include "OBCParametersModel.h"

ModelFactory::ModelFactory(TestChartWrapper* testChartWrapper, CxfWrapper* cxfWrapper)
    : m_testChartWrapper(testChartWrapper)
    , m_cxfWrapper(cxfWrapper)
{
    m_plusNColorInfo.loadFromSettings();
    m_testChartInfo.setDefaults();
    // Both records point to the one ink record held here; false leaves its ownership with the
    // factory.
    m_testChartInfo.setPlusNColorInfo(&m_plusNColorInfo, false);
    m_profileSettingsInfo.setDefaults(true);
    m_profileSettingsInfo.setPlusNColorInfo(&m_plusNColorInfo, false);
    m_lightingInfo.reset();
    m_obcInfo.reset();
    // From here on a chart change reaches the OBC record and a new ink limit the profile settings
    // without the callers forwarding it.
    QObject::connect(
        &m_testChartInfo, &TestChartInfo::sgGrayChartTypeUpdated, &m_obcInfo, &OBCInfo::onGrayChartUpdated);
    QObject::connect(&m_testChartInfo, &TestChartInfo::sgTestChartUpdated, &m_obcInfo, &OBCInfo::onTestChartUpdated);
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
