// The model of the checker-chart proof (workflow type 14). The chart and its proof come with the
// proof page.
#ifndef VELQUOR_HOLEYCHECKERMODEL_H
#define VELQUOR_HOLEYCHECKERMODEL_H

#include <QObject>

#include "WorkflowTypes.h"

class HoleyCheckerModel : public QObject {
    Q_OBJECT
public:
    explicit HoleyCheckerModel(QObject* parent = nullptr);

signals:
    void sgWorkflowButtonPressed(eWorkflowStep step);
    void sgAnimateUpdate(eWorkflowStep step);
};

#endif
