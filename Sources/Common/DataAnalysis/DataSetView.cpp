#include "DataSetView.h"

#include "DataAnalysisModel.h"
#include "MainLog.h"

DataSetView::DataSetView(DataAnalysisModel* model, int dataSet, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_dataSet(dataSet)
{
    setObjectName(dataSet == 2 ? QStringLiteral("DataSetViewB") : QStringLiteral("DataSetViewA"));
    if (model) {
        if (dataSet == 2)
            connect(model, &DataAnalysisModel::sgUpdateDataSetB, this, &DataSetView::onUpdateView);
        else
            connect(model, &DataAnalysisModel::sgUpdateDataSetA, this, &DataSetView::onUpdateView);
    }
}

void DataSetView::clearDataSets()
{
    emit sgWorkflowStepSetGreen(ownStep(), false);
}

bool DataSetView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != ownStep())
        return false;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The data set page is not part of this build: no file is chosen for data set %1.")
            .arg(m_dataSet == 2 ? QLatin1Char('B') : QLatin1Char('A')));
    return false;
}

void DataSetView::onSaveButtonPressed(eWorkflowStep) { }

void DataSetView::onUpdateView() { }
