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
    // Whether the reference came from a Portavel XML file; false until one is imported.
    bool isPortavelReference() const { return m_portavelReference; }
    void setPortavelReference(bool on) { m_portavelReference = on; }

protected:
    MeasureReferenceChartWorkflow* asMeasureReferenceChartWorkflow() override { return this; }

private:
    bool m_portavelReference = false;
};

#endif
