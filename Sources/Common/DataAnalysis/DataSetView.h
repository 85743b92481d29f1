// The page of one data set (1 = A, 2 = B) of the measurement data analysis: the file chosen for
// the set is handed on by a signal; the model loads it.
#ifndef VELQUOR_DATASETVIEW_H
#define VELQUOR_DATASETVIEW_H

#include <QWidget>

#include "WorkflowTypes.h"

class DataAnalysisModel;

class DataSetView : public QWidget {
    Q_OBJECT
public:
    // The model is not owned.
    DataSetView(DataAnalysisModel* model, int dataSet, QWidget* parent = nullptr);

    int dataSet() const { return m_dataSet; }
    DataAnalysisModel* model() const { return m_model; }
    // A data-analysis workflow starts: the set's step loses its mark.
    void clearDataSets();

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgUpdateMetaInfo(const QString& info);
    void sgLoadInDataSetAPage(const QString& path);
    void sgLoadInDataSetBPage(const QString& path);

public slots:
    // On the page's own step: choosing the file comes with the page's own work, false and a line.
    bool onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onUpdateView();

private:
    eWorkflowStep ownStep() const { return eWorkflowStep(m_dataSet == 2 ? 37 : 36); }

    DataAnalysisModel* m_model = nullptr;
    int m_dataSet = 1;
};

#endif
