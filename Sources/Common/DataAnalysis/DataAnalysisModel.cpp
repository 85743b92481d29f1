#include "DataAnalysisModel.h"

#include "MainLog.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

DataAnalysisModel::DataAnalysisModel(
    CxfWrapper* wrapper, TestChartInfo* chart, PrinterQAInfo* printerQA, DisplayQAReferenceInfo* displayQA)
    : QObject(nullptr)
    , m_wrapper(wrapper)
    , m_chart(chart)
    , m_printerQA(printerQA)
    , m_displayQA(displayQA)
{
}

DataAnalysisModel::~DataAnalysisModel() = default;

void DataAnalysisModel::setDataSetACalibrationStandard(eDeviceCalibrationStandard standard)
{
    if (m_chart)
        m_chart->setCalibrationStandard(standard, WorkflowModel::getCurrentWorkflowType());
}

void DataAnalysisModel::setDataSetBCalibrationStandard(eDeviceCalibrationStandard standard)
{
    if (m_chart)
        m_chart->setDefaultCalibrationStandard(standard);
}

eDeviceCalibrationStandard DataAnalysisModel::getDataSetACalibrationStandard() const
{
    return m_chart ? m_chart->calibrationStandard() : eCalibrationStandardUnknown;
}

eDeviceCalibrationStandard DataAnalysisModel::getDataSetBCalibrationStandard() const
{
    return m_chart ? m_chart->defaultCalibrationStandard() : eCalibrationStandardUnknown;
}

eIlluminationMode DataAnalysisModel::getSelectedMeasurementCondition(DataSetType set) const
{
    if (set == 1)
        return m_selectedA;
    if (set == 2)
        return m_selectedB;
    return eIlluminationM0;
}

void DataAnalysisModel::setSelectedMeasurementCondition(DataSetType set, eIlluminationMode mode)
{
    WorkFlow* workflow = WorkFlow::getInstance();
    if (set != 1 && set != 2)
        return;
    const int index = set - 1;
    (set == 1 ? m_selectedA : m_selectedB) = mode;
    (set == 1 ? m_labConverterA : m_labConverterB).setIlluminationMode(mode);
    workflow->removeMeasurementCondition(index);
    workflow->setMeasurementCondition(index, mode);
    if (set == 1)
        emit sgUpdateDataSetA();
    else
        emit sgUpdateDataSetB();
}

bool DataAnalysisModel::getIlluminationChoices(DataSetType set, ZVCT::IlluminationModeList& choices) const
{
    const auto found = m_choices.constFind(set);
    if (found == m_choices.constEnd())
        return false;
    choices = found.value();
    return true;
}

void DataAnalysisModel::setMeasurementConditionChoices(DataSetType set, const ZVCT::IlluminationModeList& choices)
{
    m_choices.insert(set, choices);
    WorkFlow::getInstance()->setMeasurementConditionList(set == 1 ? 0 : 1, choices);
}

void DataAnalysisModel::clearDataSetA()
{
    m_setA.clear();
    m_nameA.clear();
    m_selectedA = eIlluminationUnknown;
    emit sgUpdateDataSetA();
}

void DataAnalysisModel::clearDataSetB()
{
    m_setB.clear();
    m_nameB.clear();
    m_selectedB = eIlluminationUnknown;
    emit sgUpdateDataSetB();
}

LabDataMapper& DataAnalysisModel::getLabConverter(DataSetType set)
{
    if (set == 2)
        return m_labConverterB;
    if (set != 1)
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("DataAnalysisModel::getLabConverter(): Bad DataSetType %1.").arg(set));
    return m_labConverterA;
}
