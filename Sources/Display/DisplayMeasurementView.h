// The display measurement step's page (steps 19 and 24); it runs its measurements in the shared
// full-screen window. Loads answer with an error line.
#ifndef VELQUOR_DISPLAYMEASUREMENTVIEW_H
#define VELQUOR_DISPLAYMEASUREMENTVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayMeasurementModel;
class FullScreenStackedWidget;

class DisplayMeasurementView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    DisplayMeasurementView(
        DisplayMeasurementModel* model, FullScreenStackedWidget* fullScreen, int mode, QWidget* parent = nullptr);

    DisplayMeasurementModel* model() const { return m_model; }

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgEnableSaveButton(bool enable);

public slots:
    void onDisplayMeasurementsDropped(const QString& path);
    void onIccProfileDropped(const QString& path);
    void onLoadInDisplayMeasurementPage(const QString& path);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    // The patch preview follows the patch set, which this build does not draw.
    void onDisplayPatchSetDropped(const QString&) { }
    void onUpdateView() { }

private:
    DisplayMeasurementModel* m_model = nullptr;
    FullScreenStackedWidget* m_fullScreen = nullptr;
    int m_mode = 0;
};

#endif
