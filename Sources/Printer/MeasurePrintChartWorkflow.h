// The workflow object of measuring a chart of the user's own.
#ifndef VELQUOR_MEASUREPRINTCHARTWORKFLOW_H
#define VELQUOR_MEASUREPRINTCHARTWORKFLOW_H

#include "WorkFlow.h"

class MeasurePrintChartWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit MeasurePrintChartWorkflow(eWorkflowType type);
    ~MeasurePrintChartWorkflow() override;

    // Reading and writing this workflow's own file is not built yet: false with an error line, so
    // a file is never reported as loaded or saved when it was not.
    bool saveWorkflow(const QString& path, QMap<QString, QString> attributes) override;
    bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes) override;
    QString helpTopic() override;

protected:
    MeasurePrintChartWorkflow* asMeasurePrintChartWorkflow() override { return this; }
};

#endif
