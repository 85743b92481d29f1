// The workflow object of measuring a reference chart.
#ifndef VELQUOR_MEASUREREFERENCECHARTWORKFLOW_H
#define VELQUOR_MEASUREREFERENCECHARTWORKFLOW_H

#include "MeasurePrintChartWorkflow.h"

class MeasureReferenceChartWorkflow : public MeasurePrintChartWorkflow {
    Q_OBJECT
public:
    explicit MeasureReferenceChartWorkflow(eWorkflowType type);
    ~MeasureReferenceChartWorkflow() override;
    QString helpTopic() override;
    // The chart definition and the measurement take a reference file.
    bool canImportInStep(eWorkflowStep step) override;

protected:
    MeasureReferenceChartWorkflow* asMeasureReferenceChartWorkflow() override { return this; }
};

#endif
