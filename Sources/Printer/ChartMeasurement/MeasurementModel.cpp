#include "MeasurementModel.h"

#include "CheckedConnect.h"
#include "TestChartInfo.h"

MeasurementModel::MeasurementModel(TestChartWrapper* wrapper, TestChartInfo* chart)
    : m_wrapper(wrapper)
    , m_chart(chart)
{
    if (m_chart)
        checkedConnect(m_chart, SIGNAL(sgTestChartUpdated()), this, SIGNAL(sgTestChartUpdated()));
}

MeasurementModel::~MeasurementModel() = default;
