// The display QA trends step's page (step 28).
#ifndef VELQUOR_DISPLAYQATRENDSVIEW_H
#define VELQUOR_DISPLAYQATRENDSVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayQATrendsModel;

class DisplayQATrendsView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayQATrendsView(DisplayQATrendsModel* model, QWidget* parent = nullptr);

    DisplayQATrendsModel* model() const { return m_model; }

private:
    DisplayQATrendsModel* m_model = nullptr;
};

#endif
