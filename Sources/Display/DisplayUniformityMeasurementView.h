// The uniformity measurement step's page (step 30); it measures in the shared full-screen
// window.
#ifndef VELQUOR_DISPLAYUNIFORMITYMEASUREMENTVIEW_H
#define VELQUOR_DISPLAYUNIFORMITYMEASUREMENTVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayUniformityMeasurementModel;
class FullScreenStackedWidget;

class DisplayUniformityMeasurementView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    DisplayUniformityMeasurementView(DisplayUniformityMeasurementModel* model, FullScreenStackedWidget* fullScreen,
        int mode, QWidget* parent = nullptr);

    DisplayUniformityMeasurementModel* model() const { return m_model; }

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgEnableSaveButton(bool enable);

private:
    DisplayUniformityMeasurementModel* m_model = nullptr;
    FullScreenStackedWidget* m_fullScreen = nullptr;
    int m_mode = 0;
};

#endif
