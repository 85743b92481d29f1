#include "DataAnalysisView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CriteriaWidgets.h"
#include "MainLog.h"

namespace {

QWidget* namedChild(QWidget* parent, QLayout* layout, const char* name)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    layout->addWidget(widget);
    return widget;
}

} // namespace

DataAnalysisView::DataAnalysisView(DataAnalysisModel* model)
    : QWidget(nullptr)
    , _model(model)
{
    auto* layout = new QVBoxLayout(this);
    _pageTitleLbl = new QLabel(this);
    _pageTitleLbl->setObjectName(QStringLiteral("_pageTitleLbl"));
    layout->addWidget(_pageTitleLbl);
    deltaESelectorWidget = namedChild(this, layout, "deltaESelectorWidget");
    _ZVGAwarningLabel = new QLabel(this);
    _ZVGAwarningLabel->setObjectName(QStringLiteral("_ZVGAwarningLabel"));
    layout->addWidget(_ZVGAwarningLabel);
    _AnalyzeButton = new QPushButton(tr("Analyze"), this);
    _AnalyzeButton->setObjectName(QStringLiteral("_AnalyzeButton"));
    layout->addWidget(_AnalyzeButton);
    _dataCompareSelectorWidget = namedChild(this, layout, "_dataCompareSelectorWidget");
    _refMeasurementWidget = namedChild(this, layout, "_refMeasurementWidget");
    _criteriaWidgetContainer = namedChild(this, layout, "_criteriaWidgetContainer");
    _deltaEExtraStatWidget = namedChild(this, layout, "_deltaEExtraStatWidget");
    _deltaHExtraStatWidget = namedChild(this, layout, "_deltaHExtraStatWidget");
    for (const char* name : { "_toleranceHdrWidget", "_avgDeltaETotalTolWidget", "_avgDeltaEPaperTolWidget",
             "_avgDeltaEPrimariesWidget", "_avgDeltaEOuterGamutWidget", "_avgDeltaEHigh10Widget",
             "_maxDeltaELow90Widget", "_avgDeltaEMaxWidget", "_avgDeltaHTotalWidget", "_avgDeltaHPrimariesWidget" })
        toleranceWidgets << namedChild(this, layout, name);
    layout->addStretch();

    setDataCompareMode(true);
    _deltaEExtraStatWidget->hide();
    _deltaHExtraStatWidget->hide();
    showToleranceColumn(false);
}

void DataAnalysisView::setAnalysisMode(int mode)
{
    _pageMode = mode;
    if (mode == 1) {
        deltaESelectorWidget->show();
        // The selector's own current item stays as it is.
        _deltaEType = DeltaE1976;
    } else if (mode == 0) {
        deltaESelectorWidget->hide();
        _ZVGAwarningLabel->setText(tr("You are comparing data with different device calibration standards. Some of "
                                      "the differences you will see in the report are related to this fact."));
    }
}

void DataAnalysisView::setTitle(const QString& title)
{
    _pageTitleLbl->setText(title);
}

void DataAnalysisView::setCriteriaWidget(QWidget* widget)
{
    _criteriaWidget = widget;
    if (!widget)
        return;
    delete _criteriaWidgetContainer->layout();
    auto* box = new QVBoxLayout(_criteriaWidgetContainer);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(widget);
    widget->show();
    if (auto* selector = qobject_cast<CriteriaSelectorWidget*>(widget)) {
        connect(selector, &CriteriaSelectorWidget::sgSetDeltaEType, this, &DataAnalysisView::onSetDeltaEType);
    } else if (auto* passFail = qobject_cast<CriteriaPassFailWidget*>(widget)) {
        connect(this, &DataAnalysisView::sgSetCriteriaResult, passFail, &CriteriaPassFailWidget::onSetCriteriaResult);
        connect(
            this, &DataAnalysisView::sgClearCriteriaResult, passFail, &CriteriaPassFailWidget::onClearCriteriaResult);
    }
}

void DataAnalysisView::showToleranceColumn(bool show)
{
    for (QWidget* widget : toleranceWidgets)
        widget->setVisible(show);
    _toleranceColumnVisible = show;
}

void DataAnalysisView::setDataCompareMode(bool on)
{
    _dataCompareSelectorWidget->setVisible(on);
    _refMeasurementWidget->setVisible(!on);
    _dataCompareMode = on;
}

void DataAnalysisView::resetDisplayQALabels()
{
    // The display QA result labels come with the report part of the page.
}

void DataAnalysisView::clearPrinterTolerances()
{
    _printerCriteriaActive = false;
    _deltaEExtraStatWidget->hide();
    _deltaHExtraStatWidget->hide();
}

bool DataAnalysisView::selectPrinterTolerances()
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Printer QA criteria are not part of this build: no printer tolerance set is selected."));
    return false;
}

void DataAnalysisView::onQAReferenceFileSelected(const TestChartInfo&) { }

void DataAnalysisView::onClearDisplayQAMeasurements() { }

bool DataAnalysisView::refuseLoad(const QString& fileName, const QString& what)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The data analysis page is not part of this build: '%1' is not loaded as %2.")
            .arg(fileName, what));
    return false;
}

bool DataAnalysisView::onReferenceFileSelected(const QString& fileName)
{
    return refuseLoad(fileName, QStringLiteral("the QA reference"));
}

bool DataAnalysisView::onDataset_A_Dropped(const QString& fileName)
{
    return refuseLoad(fileName, QStringLiteral("data set A"));
}

bool DataAnalysisView::onDataset_B_Dropped(const QString& fileName)
{
    return refuseLoad(fileName, QStringLiteral("data set B"));
}

void DataAnalysisView::onClearResults() { }

void DataAnalysisView::setWorkflowType(eWorkflowType workflowType)
{
    _workflowType = workflowType;
}

void DataAnalysisView::showAnalyzeButton(bool show)
{
    _AnalyzeButton->setVisible(show);
}

void DataAnalysisView::onSetDeltaEType(eDeltaEType type)
{
    _deltaEType = type;
}
