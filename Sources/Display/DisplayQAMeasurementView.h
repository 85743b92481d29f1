// The display QA measurement step's page (steps 27 and 35); it measures in the shared
// full-screen window.
#ifndef VELQUOR_DISPLAYQAMEASUREMENTVIEW_H
#define VELQUOR_DISPLAYQAMEASUREMENTVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayQAMeasurementModel;
class FullScreenStackedWidget;

class DisplayQAMeasurementView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    DisplayQAMeasurementView(
        DisplayQAMeasurementModel* model, FullScreenStackedWidget* fullScreen, int mode, QWidget* parent = nullptr);

    DisplayQAMeasurementModel* model() const { return m_model; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    void onReferenceFileSelected(const QString&) { }

private:
    DisplayQAMeasurementModel* m_model = nullptr;
    FullScreenStackedWidget* m_fullScreen = nullptr;
    int m_mode = 0;
};

#endif
