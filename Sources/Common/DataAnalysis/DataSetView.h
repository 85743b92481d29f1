// The page of one data set (1 = A, 2 = B) of the measurement data analysis: the file chosen for
// the set is handed on by a signal and the model loads it; the page then shows what the model
// holds for its set: the file, the calibration standard, the conditions and the patches.
#ifndef VELQUOR_DATASETVIEW_H
#define VELQUOR_DATASETVIEW_H

#include <QWidget>

#include <memory>

#include "IlluminationModeList.h"
#include "WorkflowTypes.h"

class ColorChart;
class ColorChartView;
class DataAnalysisModel;

namespace Ui {
class DataSetForm;
}

class DataSetView : public QWidget {
    Q_OBJECT
public:
    // The model is not owned.
    DataSetView(DataAnalysisModel* model, int dataSet, QWidget* parent = nullptr);
    ~DataSetView() override;

    int dataSet() const { return m_dataSet; }
    DataAnalysisModel* model() const { return m_model; }
    ColorChart* scene() const { return m_scene; }
    Ui::DataSetForm& form() { return *m_ui; }
    // A data-analysis workflow starts: the set's step loses its mark, the panels are emptied.
    void clearDataSets();

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgUpdateMetaInfo(const QString& info);
    void sgLoadInDataSetAPage(const QString& path);
    void sgLoadInDataSetBPage(const QString& path);

public slots:
    // On the page's own step: asks for a file and hands it on; true when one was chosen.
    bool onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onUpdateView();
    void onSetIlluminationA(eIlluminationMode mode);
    void onSetIlluminationB(eIlluminationMode mode);
    void on__dataSetAButton_clicked(bool checked);
    void on__dataSetBButton_clicked(bool checked);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    eWorkflowStep ownStep() const { return eWorkflowStep(m_dataSet == 2 ? 37 : 36); }
    QString selectMeasurementFile();
    void updateConditions(int set);
    void showDataSet(int set);
    void checkEmptySets();
    // The request the headline shows while no data set is loaded.
    QString headline() const;
    void setIllumination(int set, eIlluminationMode mode);

    std::unique_ptr<Ui::DataSetForm> m_ui;
    DataAnalysisModel* m_model = nullptr;
    ColorChart* m_scene = nullptr;
    ColorChartView* m_view = nullptr;
    int m_dataSet = 1;
};

#endif
