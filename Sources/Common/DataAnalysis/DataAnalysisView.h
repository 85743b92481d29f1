// The data-analysis page: the QA page (mode 1: printer, display and projector QA against their
// references) and the data compare page (mode 0: two measurement files) of the main window. It pairs
// the patches of its model's two data sets, fills the detail table with their colour differences,
// judges them against the current quality standard, marks the worst patches in the patch grid and
// writes the reports.
#ifndef VELQUOR_DATAANALYSISVIEW_H
#define VELQUOR_DATAANALYSISVIEW_H

#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

#include "CriteriaWidgets.h"
#include "IlluminationModeList.h"
#include "LabColorValue.h"
#include "PatchSubsetProxies.h"
#include "QADataReportWriter.h"
#include "StandardCriteria.h"
#include "WorkflowTypes.h"

namespace Ui {
class DataAnalysisForm;
}
namespace ZVCT {
class Patch;
}

class DataAnalysisModel;
class DisplayQAReferenceInfo;
class ComparisonPicture;
class QAbstractItemModel;
class QIODevice;
class QLabel;
class QPushButton;
class TestChartInfo;
class Tolerance;

using DataSetType = int;

class DataAnalysisView : public QWidget {
    Q_OBJECT
public:
    // The model is not owned.
    explicit DataAnalysisView(DataAnalysisModel* model);
    ~DataAnalysisView() override;

    DataAnalysisModel* model() const { return _model; }
    Ui::DataAnalysisForm* form() const { return ui.get(); }

    // The conditions printer QA compares the reference and the measured wedge in: the one the
    // reference states (preferred first) that the wedge was measured in too; without such a one the
    // reference's and the wedge's first, and a note that says so.
    struct QualityConditions {
        eIlluminationMode reference = eIlluminationM0;
        eIlluminationMode measurement = eIlluminationM0;
        bool common = false;
        QString note;
    };
    static QualityConditions chooseQAConditions(const ZVCT::IlluminationModeList& reference,
        const ZVCT::IlluminationModeList& measurement, eIlluminationMode preferred);

    // 1: the QA page (formula selector shown, formula ΔE 76); 0: the data compare page (selector
    // hidden, the calibration warning set); any other mode is only stored.
    void setAnalysisMode(int mode);
    // The page's own name; the data compare page's headline shows it until a data set is loaded.
    void setPageTitle(const QString& text);
    // The data compare page names what it compares ("a.txt compared with b.mxf", or set A's name
    // alone); the QA page names its reference.
    void updateHeadline();
    void setTitle(const QString& text) { setPageTitle(text); }
    // Placed in the criteria area and wired by its kind; null places nothing.
    void setCriteriaWidget(QWidget* widget);
    QWidget* criteriaWidget() const { return _criteriaWidget; }
    void showToleranceColumn(bool show);
    // Shows the data-set rows, or the reference and measurement rows in their place.
    void setDataCompareMode(bool on);
    void resetDisplayQALabels();

    // The criteria the main window chooses at a workflow change.
    void selectDisplayQualityCriteria();
    void selectCriteriaForControlWedge();
    // The standard a control wedge is judged by; null for none (-1, 6, 7, above 14).
    StandardCriteria* criteriaForControlWedge(int wedge) const;

    // Accepting and comparing the two sets.
    bool acceptDataSets();
    bool canCompareDataSets(
        const QList<ZVCT::Patch>& a, const QString& nameA, const QList<ZVCT::Patch>& b, const QString& nameB);
    void runComparison(const QList<ZVCT::Patch>& a, const QList<ZVCT::Patch>& b, int deviceValueKind);
    static bool haveSameTargets(const QList<ZVCT::Patch>& a, const QList<ZVCT::Patch>& b);
    static int deviceValueKind(int colorSpace);
    void updateCalibrationWarning();
    void updateButtonStates();

    // The loader behind both drop slots; true when the set was loaded and kept.
    bool loadDataSet(const QString& fileName, DataSetType set);
    QString getIlluminantName() const;
    int getObserverAngle() const;

    // The criteria and their statistics.
    void buildIso12647Criteria(int wedge);
    void buildJapanColor54Criteria();
    void buildJapanColorProofCriteria(int wedge);
    void buildDisplayQualityCriteria();
    QString computeCriterion(int kind, QAbstractItemModel* model);
    void showCriterionLimit(QLabel* label, int kind);
    void showCriterionResult(QLabel* label, int kind);
    void clearHighlights(QAbstractItemModel* model);
    void highlightHighestTenPercent(QAbstractItemModel* model);
    void fillDeltaETypeBox();

    // Writes the PDF beside the HTML text's name; false, with the reason, when nothing usable was
    // written. An existing file of that name is replaced only by a complete one.
    static bool convertReportToPdf(QIODevice* htmlFile, const QString& pdfName, QString* error = nullptr);
    // Writes the report of the page's mode to the name, HTML or PDF by its suffix; the text of a
    // failure for the user, empty on success.
    QString writeReport(const QString& fileName, bool pdf);
    // The summary figures the page shows after a comparison, as it shows them; empty before one.
    QList<QADataReportWriter::SummaryLine> summaryLines() const;
    // A condition as the report names it; "Unknown" for none.
    static QString conditionName(eIlluminationMode mode);

    StandardCriteria* currentCriteria() const { return _currentCriteria; }
    StandardCriteria* standard(const QString& name);
    QMap<int, int>* lineMap(StandardCriteria* criteria) const { return _criteriaLineMaps.value(criteria); }
    double meanDeltaE() const { return _meanDeltaE; }
    bool criteriaPassed() const { return _criteriaPassed; }
    bool analysisDone() const { return _analysisDone; }
    // The patches the last run judged a criterion over; -1 before any run.
    int criterionCount(int kind) const { return _criterionCounts.value(kind, -1); }

    // The fields the main window and the reports read and write.
    QString _viewName = QStringLiteral("[set view name]");
    eDeltaEType _deltaEType = DeltaE1976;
    int _pageMode = 0;
    int _gridLayoutKind = 0;
    int _gridLayoutParameter = 4;
    eWorkflowType _workflowType = eWorkflowType(0);
    bool _toleranceColumnVisible = false;
    bool _dataCompareMode = true;
    bool _printerCriteriaActive = false;

    // The parts of the form the main window addresses.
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
    // A statistics run ended (its results are on the page).
    void sgStatisticsUpdated();
    // A comparison ended: its detail table, grid and statistics are on the page.
    void sgAnalysisFinished();

public slots:
    void onSaveAsDataAnalysisButtonPressed();
    void onSaveAsQAReportButtonPressed();
    void on__AnalyzeButton_clicked(bool clicked = false);
    void onQAReferenceFileSelected(const TestChartInfo& chart);
    void onClearDisplayQAMeasurements();
    void onDisplayQAMeasurements(const DisplayQAReferenceInfo& displayQAInfo);
    bool onReferenceFileSelected(const QString& fileName);
    bool onDataset_A_Dropped(const QString& fileName);
    bool onDataset_B_Dropped(const QString& fileName);
    void onIlluminantChanged(int illuminant);
    void onObserverChanged(int observer);
    void onClearResults();
    void setWorkflowType(eWorkflowType workflowType);
    void showAnalyzeButton(bool show);

private slots:
    void onPerformDataAnalysis();
    void onUpdateStats();
    void onPatchMouseHover(const QAbstractItemModel* model, int row);
    void onPatchMouseExit();
    void onSetDeltaEType(eDeltaEType deType);
    void on_btnSaveReport_clicked();
    void on_btnAddToTrending_clicked();
    void on_btnIDEAlliance_clicked();
    void onShowDeltaEWarning();
    void onAverageDeltaEThresholdChanged(float val);
    void onMaxDeltaEThresholdChanged(float val);
    void onDeltaESelectionChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // One criterion built into a standard: its tolerance and the line it is shown on.
    Tolerance* addCriterion(StandardCriteria& criteria, int line, int kind, Tolerance* tolerance,
        const char* description, QList<QSortFilterProxyModel*> filters);
    QSortFilterProxyModel* maskFilter(int wedge, const QSet<int>& base, const QList<int>& subsets);
    void saveReport(bool qaReport);
    void fitGrid();

    std::unique_ptr<Ui::DataAnalysisForm> ui;
    DataAnalysisModel* _model = nullptr;
    QPointer<QWidget> _criteriaWidget;
    bool _dataSetALoaded = false;
    bool _dataSetBLoaded = false;
    bool _bothDataSetsCmxf = false;
    bool _criteriaPassed = true;
    bool _analysisDone = false;
    bool _hasTargetColors = false;
    bool _deltaEWarningPending = false;
    // Owned by the graphics view.
    ComparisonPicture* _patchGridScene = nullptr;
    QRectF _sceneRect;
    StandardCriteria _ideAllianceCriteria;
    StandardCriteria _isoCriteria;
    StandardCriteria _displayQualityCriteria;
    StandardCriteria _japanColor54Criteria;
    QMap<int, StandardCriteria*> _japanColorCriteria;
    StandardCriteria* _currentCriteria = nullptr;
    ThresholdProxyModel _thresholdProxyModel;
    QMap<StandardCriteria*, QMap<int, int>*> _criteriaLineMaps;
    QString _notAvailableText;
    QString _pageTitle;
    QMap<int, int> _criterionCounts;
    double _meanDeltaE = 0.0;
    double _displayQAAverageDeltaEThreshold = 15.0;
    double _displayQAMaxDeltaEThreshold = 50.0;
    QPixmap _passedPixmap;
    QPixmap _failedPixmap;
    // The display record of the last display-QA comparison: the facts of its report and the
    // identifier of its trend file.
    std::unique_ptr<DisplayQAReferenceInfo> _displayQAInfo;
    // The Lab, difference and location templates of the patch details, built at the first hover.
    QString _labTemplate;
    QString _differenceTemplate;
    QString _locationTemplate;
};

#endif
