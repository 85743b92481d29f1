// The "OBC" step page of the OBC printer workflow (step 11). Empty until it is built; its loads
// say so.
#ifndef VELQUOR_OBCPARAMETERSVIEW_H
#define VELQUOR_OBCPARAMETERSVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class MeasurementModel;
class OBCParametersModel;

class OBCParametersView : public QWidget {
    Q_OBJECT
public:
    // Neither model is owned.
    OBCParametersView(MeasurementModel* measurement, OBCParametersModel* model, QWidget* parent = nullptr);

    MeasurementModel* measurementModel() const { return m_measurement; }
    OBCParametersModel* model() const { return m_model; }

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onMeasurementDropped(const QString& path);
    bool onProfileDropped(const QString& path);
    void onUpdateView() { }

private:
    MeasurementModel* m_measurement = nullptr;
    OBCParametersModel* m_model = nullptr;
};

#endif
