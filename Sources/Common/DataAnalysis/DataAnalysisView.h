// The data-analysis page: the QA report page (mode 1) and the data compare page (mode 0) of the
// main window. The page holds what the window sets up on it; the comparison, the criteria and the
// reports come with the data analysis's own work.
#ifndef VELQUOR_DATAANALYSISVIEW_H
#define VELQUOR_DATAANALYSISVIEW_H

#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include "LabColorValue.h"
#include "WorkflowTypes.h"

class DataAnalysisModel;
class QLabel;
class QPushButton;
class TestChartInfo;

class DataAnalysisView : public QWidget {
    Q_OBJECT
public:
    // The model is not owned.
    explicit DataAnalysisView(DataAnalysisModel* model);

    DataAnalysisModel* model() const { return _model; }

    // 1: the QA report (ΔE selector shown, formula ΔE 76); 0: the data comparison (selector
    // hidden, the calibration warning set); any other mode is only stored.
    void setAnalysisMode(int mode);
    void setTitle(const QString& title);
    // Placed in the criteria area and owned by the page from then on; null places nothing.
    void setCriteriaWidget(QWidget* widget);
    QWidget* criteriaWidget() const { return _criteriaWidget; }
    void showToleranceColumn(bool show);
    // Shows the data-compare selector, or the reference-measurement widget in its place.
    void setDataCompareMode(bool on);
    void resetDisplayQALabels();
    // Display QA: no printer tolerance set.
    void clearPrinterTolerances();
    // Printer QA: the set of the reference QA settings, which are not part of this build.
    bool selectPrinterTolerances();

    // The fields the main window writes.
    QString _viewName = QStringLiteral("[set view name]");
    eDeltaEType _deltaEType = DeltaE1976;
    int _pageMode = 0;
    // What the patch grid is handed: the layout kind and its value.
    int _gridLayoutKind = 0;
    int _gridLayoutParameter = 4;
    eWorkflowType _workflowType = eWorkflowType(0);
    bool _toleranceColumnVisible = false;
    bool _dataCompareMode = true;
    bool _printerCriteriaActive = false;

    // The parts of the page the main window addresses.
    QWidget* deltaESelectorWidget = nullptr;
    QLabel* _ZVGAwarningLabel = nullptr;
    QPushButton* _AnalyzeButton = nullptr;
    QLabel* _pageTitleLbl = nullptr;
    QWidget* _dataCompareSelectorWidget = nullptr;
    QWidget* _refMeasurementWidget = nullptr;
    QWidget* _deltaEExtraStatWidget = nullptr;
    QWidget* _deltaHExtraStatWidget = nullptr;
    QWidget* _criteriaWidgetContainer = nullptr;
    // The tolerance header and the tolerance cells of the result lines.
    QVector<QWidget*> toleranceWidgets;

signals:
    void sgSetCriteriaResult(bool pass);
    void sgClearCriteriaResult();
    void sgAnnotationsChanged();
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateMetaInfoA(const QString& info);
    void sgUpdateMetaInfoB(const QString& info);
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void onQAReferenceFileSelected(const TestChartInfo& reference);
    void onClearDisplayQAMeasurements();
    bool onReferenceFileSelected(const QString& fileName);
    bool onDataset_A_Dropped(const QString& fileName);
    bool onDataset_B_Dropped(const QString& fileName);
    void onClearResults();
    void setWorkflowType(eWorkflowType workflowType);
    void showAnalyzeButton(bool show);

private slots:
    void onSetDeltaEType(eDeltaEType type);

private:
    bool refuseLoad(const QString& fileName, const QString& what);

    DataAnalysisModel* _model = nullptr;
    QPointer<QWidget> _criteriaWidget;
};

#endif
