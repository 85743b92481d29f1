#include "PocketaMeasurementModel.h"

#include "PocketaChartGenerator.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

namespace {

constexpr int kPocketaDevice = 10;

} // namespace

PocketaMeasurementModel::PocketaMeasurementModel(TestChartWrapper* wrapper, TestChartInfo* chart)
    : MeasurementModel(wrapper, chart)
{
}

bool PocketaMeasurementModel::finalizeMeasurement(bool useChartPatches)
{
    const bool result = MeasurementModel::finalizeMeasurement(useChartPatches);
    if (testChartInfo() && testChartInfo()->measurementDevice() == kPocketaDevice)
        setUseChartPatches(useChartPatches);
    return result;
}

void PocketaMeasurementModel::setUseChartPatches(bool on)
{
    if (on == m_useChartPatches)
        return;
    m_useChartPatches = on;
    // A new second step starts from the chart as it is then.
    m_secondStepBuilt = false;
}

QList<ZVCT::Patch>& PocketaMeasurementModel::measurementPatches()
{
    if (m_useChartPatches)
        return patches();
    if (!m_secondStepBuilt) {
        m_secondStepBuilt = true;
        m_secondStep.clear();
        // The generator may change the list it reads: a copy of the measured first chart.
        QList<ZVCT::Patch> first = patches();
        if (WorkflowModel::getCurrentColorSpace() != 0)
            PocketaChartGenerator::generateOptimizedCmykTestChart(first, m_secondStep);
        else
            PocketaChartGenerator::generateOptimizedRgbTestChart(first, m_secondStep);
    }
    return m_secondStep;
}
