// The uniformity select step's page (step 29).
#ifndef VELQUOR_DISPLAYUNIFORMITYSELECTVIEW_H
#define VELQUOR_DISPLAYUNIFORMITYSELECTVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayUniformitySelectModel;

class DisplayUniformitySelectView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayUniformitySelectView(DisplayUniformitySelectModel* model, QWidget* parent = nullptr);

    DisplayUniformitySelectModel* model() const { return m_model; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

private:
    DisplayUniformitySelectModel* m_model = nullptr;
};

#endif
