// The measurement model of two-step printer profiling: the chart's own patches in the first step,
// the engine's optimised second-chart patches once the first chart is measured.
#ifndef VELQUOR_POCKETAMEASUREMENTMODEL_H
#define VELQUOR_POCKETAMEASUREMENTMODEL_H

#include "MeasurementModel.h"

class PocketaMeasurementModel : public MeasurementModel {
    Q_OBJECT
public:
    PocketaMeasurementModel(TestChartWrapper* wrapper, TestChartInfo* chart);

    // The base's closing step; on a chart for instrument kind 10 the flag then says whether the
    // chart's own patches are served (true) or the second step's (false).
    bool finalizeMeasurement(bool useChartPatches = false) override;
    // In the second step one list, built at the first call after the step began and kept (with
    // the measurements stored on it) until the step changes.
    QList<ZVCT::Patch>& measurementPatches() override;
    bool usesChartPatches() const { return m_useChartPatches; }

private:
    void setUseChartPatches(bool on);

    bool m_useChartPatches = true;
    bool m_secondStepBuilt = false;
    QList<ZVCT::Patch> m_secondStep;
};

#endif
