// The define-chart page of the chart-measuring workflows (step 57). Empty until it is built.
#ifndef VELQUOR_DEFINEPATCHCHARTVIEW_H
#define VELQUOR_DEFINEPATCHCHARTVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DefinePatchChartView : public QWidget {
    Q_OBJECT
public:
    explicit DefinePatchChartView(QWidget* parent = nullptr);

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    bool onDefineChartDropped(const QString& path);
};

#endif
