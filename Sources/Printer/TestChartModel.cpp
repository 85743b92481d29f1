#include "TestChartModel.h"

#include "TestChartInfo.h"
#include "WorkflowModel.h"

TestChartModel::TestChartModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart)
    : QObject(nullptr)
    , m_generator(generator)
    , m_serializer(serializer)
    , m_chart(chart)
{
}

void TestChartModel::resetForWorkflowType()
{
    if (m_chart)
        m_chart->setColorSpace(WorkflowModel::getCurrentColorSpace());
}
