// The display measurement step's model over the shared options and measurement records.
#ifndef VELQUOR_DISPLAYMEASUREMENTMODEL_H
#define VELQUOR_DISPLAYMEASUREMENTMODEL_H

#include <QObject>
#include <QString>

#include "WorkflowTypes.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

class DisplayMeasurementModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayMeasurementModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }

signals:
    void sgUpdateIndependentTitleString(const QString& title);
    void sgDisplayMeasurementsUpdated(const QString& name);
    void sgUpdateView();
    void sgAnimateUpdate(eWorkflowStep step);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
};

#endif
