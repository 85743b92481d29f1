// The display QA reference step's page (steps 26 and 34); references answer with an error line.
#ifndef VELQUOR_DISPLAYQAREFERENCEVIEW_H
#define VELQUOR_DISPLAYQAREFERENCEVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayQAReferenceModel;
class KaleonSDKWrapper;

class DisplayQAReferenceView : public QWidget {
    Q_OBJECT
public:
    // Neither the model nor the engine wrapper is owned.
    DisplayQAReferenceView(DisplayQAReferenceModel* model, KaleonSDKWrapper* engine, QWidget* parent = nullptr);

    DisplayQAReferenceModel* model() const { return m_model; }

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgUpdateMetaInfo(const QString& text);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgReferenceFileSelected(const QString& path);
    void sgAnimateUpdate(eWorkflowStep step);

public slots:
    void onMeasurementDropped(const QString& path);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);

private:
    DisplayQAReferenceModel* m_model = nullptr;
    KaleonSDKWrapper* m_engine = nullptr;
};

#endif
