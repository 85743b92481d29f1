/*
 * Runs the data-analysis page, from loading two sets of patches to showing their differences as a
 * table, a patch grid and judged statistics. A dropped file goes through loadDataSet, and a second
 * set must also pass acceptDataSets before its loaded flag is set. The Analyze button, or showing
 * the page in mode 0, then leads through onPerformDataAnalysis and canCompareDataSets to
 * runComparison, which fills the detail model and calls onUpdateStats. Set A comes first, because
 * loading it discards set B. The two loaded flags and _analysisDone steer the buttons and what
 * showEvent does.
 */
#include "DataAnalysisView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLocale>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "ColorValue.h"
#include "ComparisonPicture.h"
#include "CriteriaStatistics.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DeltaEDataMapper.h"
#include "DetailDataMapper.h"
#include "DisplayQAReferenceInfo.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "FirstMeasuredValue.h"
#include "IDEAllianceOptionsDialog.h"
#include "IDEAllianceOptionsInfo.h"
#include "LabColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailControl.h"
#include "MeasurementDetailModel.h"
#include "OptionNameTables.h"
#include "OverrideCursor.h"
#include "PrinterQAInfo.h"
#include "PromptService.h"
#include "Tolerance.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_DataAnalysisForm.h"

namespace {

// The page's boxes: modal over the active window, titled with the application name, one Ok.
void pageBox(QMessageBox::Icon icon, const QString& text)
{
    // Boxes can come up while loadDataSet holds the wait cursor, so an arrow is put on top of it
    // for as long as this function runs.
    OverrideCursor arrow(Qt::ArrowCursor);
    PromptService::instance()->prompt(QApplication::activeWindow(), icon,
        Customization::getInstance()->applicationName(), text, QMessageBox::Ok, QMessageBox::Ok);
}

// Ignores case, so a name ending in .MXF counts as .mxf. Suffixes are given with their dot, which
// keeps a name that merely ends in the same letters from matching.
bool endsWithAny(const QString& path, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes)
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isIccProfilePath(const QString& path)
{
    return endsWithAny(path, { ".icc", ".icm" });
}

bool isDataSetPath(const QString& path)
{
    return endsWithAny(path, { ".mxf", ".cmxf", ".rmxf", ".txt", ".cxf" }) || isIccProfilePath(path);
}

// Takes the colour space of the target from the first patch alone and lets it stand for the whole
// list. An empty list or a first patch without a target gives -1, and count is then left
// untouched, so callers set it beforehand. A CMYK target gives a count of 4.
int firstTargetSpace(const QList<ZVCT::Patch>& patches, int* count = nullptr)
{
    ZVCT::ColorValue* target = nullptr;
    if (patches.isEmpty() || !patches.first().targetColor(target) || !target)
        return -1;
    if (count)
        *count = target->coordinates().size();
    return int(target->colorSpace());
}

} // namespace

// Builds the form, connects the grid and the controls, creates the criteria sets and applies the
// preset formula. The order matters towards the end: the criteria exist before one is selected,
// and the formula is settled before the box is filled from it.
DataAnalysisView::DataAnalysisView(DataAnalysisModel* model)
    : QWidget(nullptr)
    , ui(std::make_unique<Ui::DataAnalysisForm>())
    , _model(model)
{
    // The type has to be known to Qt's meta system by name before a queued connection can carry
    // it.
    qRegisterMetaType<eDeltaEType>("eDeltaEType");
    MeasurementDetailModel::registerMetaTypes();
    _notAvailableText = tr("N/A");
    _passedPixmap = QPixmap(QStringLiteral(":/q5g2style/printerqa/Passed-Icon-Small-13x13.png"));
    _failedPixmap = QPixmap(QStringLiteral(":/q5g2style/printerqa/Failed-Icon-Small-13x13.png"));

    ui->setupUi(this);
    ui->_containerWidget1->setStyleSheet(ui->_containerWidget1->styleSheet());
    ui->lblDataAnalysisIcon->setPixmap(
        QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot() + QStringLiteral("IconQAReport.png")));
    // Short cuts to widgets that belong to the form; the page must not delete them.
    deltaESelectorWidget = ui->deltaESelectorWidget;
    _ZVGAwarningLabel = ui->_ZVGAwarningLabel;
    _AnalyzeButton = ui->_AnalyzeButton;
    _pageTitleLbl = ui->_pageTitleLbl;
    _dataCompareSelectorWidget = ui->_dataCompareSelectorWidget;
    _refMeasurementWidget = ui->_refMeasurementWidget;
    _deltaEExtraStatWidget = ui->_deltaEExtraStatWidget;
    _deltaHExtraStatWidget = ui->_deltaHExtraStatWidget;
    _criteriaWidgetContainer = ui->_criteriaWidgetContainer;
    // These widgets make up the tolerance column and are switched together by showToleranceColumn.
    toleranceWidgets = { ui->_toleranceHdrWidget, ui->_avgDeltaETotalTolWidget, ui->_avgDeltaEPaperTolWidget,
        ui->_avgDeltaEPrimariesWidget, ui->_avgDeltaEOuterGamutWidget, ui->_avgDeltaEHigh10Widget,
        ui->_maxDeltaELow90Widget, ui->_avgDeltaEMaxWidget, ui->_avgDeltaHTotalWidget, ui->_avgDeltaHPrimariesWidget };

    ui->_measurementCompleteLbl->setText(_notAvailableText);
    ui->_referenceFileLbl->setText(_notAvailableText);
    ui->_conditionNoteLbl->hide();
    // Names of files come from outside: shown as they are, never as markup.
    for (QLabel* label :
        { ui->_datasetALabel, ui->_datasetBLabel, ui->_referenceFileLbl, ui->_pageTitleLbl, ui->_conditionNoteLbl })
        label->setTextFormat(Qt::PlainText);
    setDataCompareMode(true);
    ui->_dataViewStackedWidget->setCurrentIndex(1);

    _patchGridScene = ComparisonPicture::make(ui->_graphicsView);
    ui->_graphicsView->setScene(_patchGridScene->scene());
    ui->_graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->_graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // By name: the scene's class lies above this library.
    QGraphicsScene* scene = _patchGridScene->scene();
    // Asks for the signal first, so a scene class without it is left unconnected instead of
    // producing run-time warnings. The text must be in Qt's normalised form, without a space after
    // the comma, or the lookup fails.
    if (scene->metaObject()->indexOfSignal("sgPatchMouseHover(const QAbstractItemModel*,int)") >= 0) {
        connect(scene, SIGNAL(sgPatchMouseHover(const QAbstractItemModel*, int)), this,
            SLOT(onPatchMouseHover(const QAbstractItemModel*, int)));
        connect(scene, SIGNAL(sgPatchMouseExit()), this, SLOT(onPatchMouseExit()));
        connect(this, SIGNAL(sgAnnotationsChanged()), scene, SLOT(onModelAnnotationsChanged()));
    }
    connect(ui->_aveargeDeltaEThresholdSlider, &BrenloStyleSliderWidget::dataChanged, this,
        &DataAnalysisView::onAverageDeltaEThresholdChanged);
    connect(ui->_maxDeltaEThresholdSlider, &BrenloStyleSliderWidget::dataChanged, this,
        &DataAnalysisView::onMaxDeltaEThresholdChanged);
    connect(ui->_cbxQADeltaE, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &DataAnalysisView::onDeltaESelectionChanged);

    _deltaEExtraStatWidget->hide();
    _deltaHExtraStatWidget->hide();
    showToleranceColumn(false);

    buildIso12647Criteria(0);
    buildIso12647Criteria(8);
    buildJapanColor54Criteria();
    buildJapanColorProofCriteria(13);
    buildJapanColorProofCriteria(14);
    buildDisplayQualityCriteria();
    // Points _currentCriteria at a set before any slot can use it, since the slider slots and
    // onUpdateStats dereference it without a check.
    selectDisplayQualityCriteria();
    updateButtonStates();

    QSettings* settings = VelquorSettings::instance();
    // The saved name is matched by the part it contains, so a text such as "CIE 1976" selects
    // DeltaE1976 through "76". A text that matches none of the four leaves the formula as it was.
    if (settings->value(QStringLiteral("Japan Color Certification"), false).toBool()) {
        const QString text = settings->value(QStringLiteral("DeltaE Type"), QStringLiteral("2000")).toString();
        if (text.contains(QLatin1String("2000")))
            _deltaEType = DeltaE2000;
        else if (text.contains(QLatin1String("76")))
            _deltaEType = DeltaE1976;
        else if (text.contains(QLatin1String("94")))
            _deltaEType = DeltaE1994;
        else if (text.contains(QLatin1String("CMC")))
            _deltaEType = DeltaECMC;
    }
    // Comes after the preset because it selects the entry that belongs to _deltaEType.
    fillDeltaETypeBox();
}

// The page owns the line maps and the sets in _japanColorCriteria. The loop reaches the criteria
// through the keys of the line maps, so both containers must be intact until it has finished.
DataAnalysisView::~DataAnalysisView()
{
    // The detail model goes with the form; the proxies must let go of it first.
    for (StandardCriteria* criteria : _criteriaLineMaps.keys())
        for (Tolerance* tolerance : criteria->tolerances)
            tolerance->setSourceModel(nullptr);
    _thresholdProxyModel.setSourceModel(nullptr);
    qDeleteAll(_criteriaLineMaps);
    qDeleteAll(_japanColorCriteria);
}

// The mode is read again later: showEvent compares by itself in mode 0, and the save button picks
// the kind of report from it. Mode 1 also resets the formula to DeltaE1976, replacing a preset
// taken from the settings.
void DataAnalysisView::setAnalysisMode(int mode)
{
    _pageMode = mode;
    if (mode == 1) {
        deltaESelectorWidget->show();
        _deltaEType = DeltaE1976;
    } else if (mode == 0) {
        deltaESelectorWidget->hide();
        _ZVGAwarningLabel->setText(tr("You are comparing data with different device calibration standards. Some of "
                                      "the differences you will see in the report are related to this fact."));
    }
}

void DataAnalysisView::setPageTitle(const QString& text)
{
    _pageTitle = text;
    _pageTitleLbl->setText(text);
}

// Picks the title from what is loaded. With a reference it is the reference name, and an empty
// name leaves the title as it is. When comparing, it is both file names, the name of A alone, or
// the page's own title if A is not loaded.
void DataAnalysisView::updateHeadline()
{
    if (!_model)
        return;
    if (!_dataCompareMode) {
        const QString reference = _model->getReferenceName();
        if (!reference.isEmpty())
            _pageTitleLbl->setText(reference);
        return;
    }
    // The compared files, never the chart of another road that the model happens to share.
    const QString nameA = _dataSetALoaded ? QFileInfo(_model->getDataSetAName()).fileName() : QString();
    const QString nameB = _dataSetBLoaded ? QFileInfo(_model->getDataSetBName()).fileName() : QString();
    // Both names go into a single arg call, so a file name that itself contains %1 is not taken
    // for a placeholder.
    if (!nameA.isEmpty() && !nameB.isEmpty())
        _pageTitleLbl->setText(tr("%1 compared with %2").arg(nameA, nameB));
    else if (!nameA.isEmpty())
        _pageTitleLbl->setText(nameA);
    else
        _pageTitleLbl->setText(_pageTitle);
}

// Places the given widget in the criteria area and connects it by its class: a selector sends
// formula, illuminant and observer to the page, while a pass/fail widget receives the verdict.
// Other classes are shown without connections. A null pointer clears the member and leaves the
// area unchanged.
void DataAnalysisView::setCriteriaWidget(QWidget* widget)
{
    _criteriaWidget = widget;
    if (!widget)
        return;
    // A widget accepts no second layout while it has one, so the old one must go first. Deleting a
    // layout does not delete the widgets in it.
    delete _criteriaWidgetContainer->layout();
    auto* box = new QVBoxLayout(_criteriaWidgetContainer);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(widget);
    widget->show();
    if (auto* selector = qobject_cast<CriteriaSelectorWidget*>(widget)) {
        connect(selector, &CriteriaSelectorWidget::sgSetDeltaEType, this, &DataAnalysisView::onSetDeltaEType);
        // Connected before the page's own slots below. Qt calls direct connections in the order
        // they were made, so the model holds the new value by the time the page clears its
        // results.
        if (_model) {
            connect(selector, &CriteriaSelectorWidget::sgSetIlluminant, _model, &DataAnalysisModel::setIlluminant);
            connect(
                selector, &CriteriaSelectorWidget::sgSetObserverAngle, _model, &DataAnalysisModel::setObserverAngle);
        }
        connect(selector, &CriteriaSelectorWidget::sgSetIlluminant, this, &DataAnalysisView::onIlluminantChanged);
        connect(selector, &CriteriaSelectorWidget::sgSetObserverAngle, this, &DataAnalysisView::onObserverChanged);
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
    // Also read by onUpdateStats, which sends the overall verdict only while the column is shown.
    _toleranceColumnVisible = show;
}

// The two areas exclude each other: file selectors for comparing two sets, or the reference and
// measurement lines. updateHeadline chooses its source by the same flag.
void DataAnalysisView::setDataCompareMode(bool on)
{
    _dataCompareSelectorWidget->setVisible(on);
    _refMeasurementWidget->setVisible(!on);
    _dataCompareMode = on;
}

void DataAnalysisView::showAnalyzeButton(bool show)
{
    _AnalyzeButton->setVisible(show);
}

// ---- Loading the data sets -------------------------------------------------------------------

bool DataAnalysisView::onDataset_A_Dropped(const QString& fileName)
{
    emit sgAnimateUpdate(eWorkflowStep(36));
    return loadDataSet(fileName, 1);
}

// A file dropped on B while the model has no set A is loaded as set A, because acceptDataSets can
// check a second set only against a first.
bool DataAnalysisView::onDataset_B_Dropped(const QString& fileName)
{
    if (!_model || _model->getDataSetA().isEmpty()) {
        emit sgAnimateUpdate(eWorkflowStep(36));
        return loadDataSet(fileName, 1);
    }
    emit sgAnimateUpdate(eWorkflowStep(37));
    return loadDataSet(fileName, 2);
}

bool DataAnalysisView::onReferenceFileSelected(const QString& fileName)
{
    // In this workflow the shown results belong to the previous reference and are cleared before
    // the new name is entered. An empty name leaves the label as it is.
    if (_workflowType == 10) {
        onClearResults();
        resetDisplayQALabels();
    }
    if (!fileName.isEmpty())
        ui->_referenceFileLbl->setText(fileName);
    updateButtonStates();
    return true;
}

// Loads one file as set A (1) or set B, choosing the reader by suffix. It returns true after the
// set has been taken over, the old results cleared and the buttons and title refreshed. Failures
// return false: some show a message here or in acceptDataSets, while exceptions are written to the
// log.
bool DataAnalysisView::loadDataSet(const QString& fileName, DataSetType set)
{
    if (!_model)
        return false;
    try {
        WorkFlow* workflow = WorkFlow::getInstance();
        if (!QFileInfo::exists(fileName)) {
            WorkFlow::showCriticalMessage(tr("Could not open file: \n\n%1").arg(fileName));
            return false;
        }
        // Set B was accepted against the old set A, so a new A removes it together with its name,
        // label, patch count and step mark.
        if (set == 1) {
            workflow->removeMeasurementCondition(1);
            workflow->removeMeasurementCondition(0);
            workflow->clearMismatchWarning();
            // The mismatch dialog is kept quiet while both conditions are reset to unknown, and
            // switched on again right afterwards.
            workflow->setMismatchDialogEnabled(0, false);
            _model->setSelectedMeasurementCondition(1, eIlluminationUnknown);
            _model->setSelectedMeasurementCondition(2, eIlluminationUnknown);
            workflow->setMismatchDialogEnabled(0, true);
            _model->setDataSetBName(QString());
            _model->clearDataSetB();
            _dataSetBLoaded = false;
            ui->_datasetBLabel->clear();
            emit sgUpdateMetaInfoB(QStringLiteral("0"));
            emit sgWorkflowStepSetGreen(eWorkflowStep(37), false);
        }
        // One open of a CxF3 file: the reader reads the file looked at, and the offer copies the
        // bytes it read.
        QFile opened;
        // Only these three suffixes are read through the file opened here. For profiles and .txt
        // files the readers get the name, and opened stays closed.
        if (endsWithAny(fileName, { ".mxf", ".rmxf", ".cmxf" })) {
            filesave::PlainRead status = filesave::PlainRead::Unopened;
            if (!filesave::openPlainFile(opened, fileName, QIODevice::ReadOnly, status)) {
                const QString refusal = filesave::plainFileRefusal(status, fileName);
                WorkFlow::showCriticalMessage(
                    refusal.isEmpty() ? tr("Could not open file: \n\n%1").arg(fileName) : refusal);
                return false;
            }
        }

        // A scope object: the exception paths restore the cursor too.
        OverrideCursor wait(Qt::WaitCursor);
        const QString shortName = QFileInfo(fileName).fileName();
        bool loaded = false;
        QString failure;
        // Each branch also sets its failure text, whose %1 is filled with the short name below. An
        // unknown suffix leaves loaded false and so ends in the same place as a failed read.
        if (endsWithAny(fileName, { ".mxf", ".rmxf" })) {
            loaded = _model->loadCxfMeasurementFile(opened, fileName, set);
            failure = tr("Error loading CxF measurement file: \n\n%1");
        } else if (isIccProfilePath(fileName)) {
            loaded = _model->loadProfile(fileName, set);
            failure = tr("Error loading profile file: \n\n%1");
        } else if (endsWithAny(fileName, { ".txt" })) {
            loaded = _model->loadCgatsFile(fileName, set);
            failure = tr("Error loading CGATS measurement file: \n\n%1");
        } else if (endsWithAny(fileName, { ".cmxf" })) {
            loaded = _model->loadCxfMeasurementOnlyFile(opened, fileName, set);
            failure = tr("Error loading CxF measurements-only file: \n\n%1");
        } else {
            failure = tr("Invalid file type: \n\n%1");
        }
        if (!loaded) {
            // A refusal noted while reading tells more than the general text for the file type, so
            // it is shown in its place when there is one.
            const QString refusal = filesave::refusalNoted(opened);
            WorkFlow::showCriticalMessage(refusal.isEmpty() ? failure.arg(shortName) : refusal);
            return false;
        }
        if (set == 1) {
            _model->setDataSetAName(fileName);
            ui->_datasetALabel->setText(shortName);
            _dataSetALoaded = true;
        } else {
            // The name has to be in the model before acceptDataSets runs, since that method reads
            // both paths from there.
            _model->setDataSetBName(fileName);
            // If the pair is refused, the patches just loaded are dropped again, so the model
            // holds no set B that the page does not count as loaded.
            if (!acceptDataSets()) {
                _model->clearDataSetB();
                _dataSetBLoaded = false;
                emit sgUpdateMetaInfoB(QStringLiteral("0"));
                return false;
            }
            ui->_datasetBLabel->setText(shortName);
            _dataSetBLoaded = true;
            emit sgWorkflowStepSetGreen(eWorkflowStep(37), true);
        }
        // Only what the load took is kept among the assets: the bytes it read.
        const auto colorSpace = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
        QString folder;
        if (fileName.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive))
            folder = WorkspaceUtilities::getMeasurementsFolder(colorSpace);
        else if (fileName.endsWith(QLatin1String(".cmxf"), Qt::CaseInsensitive))
            folder = WorkspaceUtilities::getMeasureChartMeasurementsFolder(colorSpace);
        else if (fileName.endsWith(QLatin1String(".rmxf"), Qt::CaseInsensitive))
            folder = WorkspaceUtilities::getMeasureReferenceMeasurementsFolder(colorSpace);
        // The folder stays empty for profiles and .txt files, so no copy is offered for them. The
        // asset view is rebuilt only if the offer led to a copy.
        if (!folder.isEmpty() && WorkspaceUtilities::offerCopyToAssets(folder, fileName, filesave::bytesRead(opened)))
            emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
        emit sgWorkflowStepSetGreen(eWorkflowStep(36), true);
        // What is on screen was computed from the previous pair. The results go first, so that the
        // buttons and the title are then set for the new state.
        onClearResults();
        updateButtonStates();
        updateHeadline();
        return true;
    } catch (const Exception&) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught exception; command canceled."));
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught unexpected exception; command canceled."));
    }
    return false;
}

// Decides whether the two sets in the model may be compared, from simple checks of paths and
// suffixes to the targets of the patches. It also sets _bothDataSetsCmxf, which runComparison uses
// later, and sends the patch counts when sets with targets are accepted.
bool DataAnalysisView::acceptDataSets()
{
    const QString pathA = _model->getDataSetAName();
    const QString pathB = _model->getDataSetBName();
    const QString nameA = QFileInfo(pathA).fileName();
    const QString nameB = QFileInfo(pathB).fileName();
    // Compares the paths as text, before anything is looked at in the sets themselves.
    if (pathA == pathB) {
        pageBox(QMessageBox::Warning, tr("Cannot accept data set.\nPlease select two different files to compare"));
        return false;
    }
    if (!isDataSetPath(pathA)) {
        pageBox(QMessageBox::Warning,
            tr("Cannot accept data set A\n%1\n must be a measurement file or a profile").arg(nameA));
        return false;
    }
    if (!isDataSetPath(pathB)) {
        pageBox(QMessageBox::Warning,
            tr("Cannot accept data set B\n%1\n must be a measurement file or a profile").arg(nameB));
        return false;
    }
    if (_model->getDataSetA().isEmpty()) {
        pageBox(QMessageBox::Warning, tr("Cannot accept data set A\n%1\ndoes not contain any measurements").arg(pathA));
        return false;
    }
    if (_model->getDataSetB().isEmpty()) {
        pageBox(QMessageBox::Warning, tr("Cannot accept data set B\n%1\ndoes not contain any measurements").arg(nameB));
        return false;
    }
    // Two measurements-only files are paired by position, so an equal number of patches is all
    // that is asked and the target checks below are skipped.
    if (endsWithAny(pathA, { ".cmxf" }) && endsWithAny(pathB, { ".cmxf" })) {
        _bothDataSetsCmxf = true;
        if (_model->getDataSetA().size() != _model->getDataSetB().size()) {
            pageBox(QMessageBox::Warning,
                tr("Data Set A has %1 patches.\nData Set B has %2 patches.\nData sets must have the same number of "
                   "patches.")
                    .arg(_model->getDataSetA().size())
                    .arg(_model->getDataSetB().size()));
            return false;
        }
        return true;
    }
    _bothDataSetsCmxf = false;
    // The matching by target in the model is tried only when the targets do not already agree
    // position by position. If both fail, the pair is refused.
    if (!haveSameTargets(_model->getDataSetA(), _model->getDataSetB())
        && !_model->matchDataSetsByTarget(_model->getDataSetA(), _model->getDataSetB())) {
        pageBox(QMessageBox::Warning,
            tr("Cannot accept file for comparison because\nData Set A and Data set B\nare not subsets of each other"));
        return false;
    }
    int countA = 0;
    int countB = 0;
    // A first patch without a target on either side ends the check without a box.
    if (firstTargetSpace(_model->getDataSetA(), &countA) < 0 || firstTargetSpace(_model->getDataSetB(), &countB) < 0)
        return false;
    // Compares the number of coordinates per target, so 4 against 4 is accepted and 3 against 4 is
    // not.
    if (countA == countB) {
        emit sgUpdateMetaInfoA(QStringLiteral("%1").arg(_model->getDataSetA().size()));
        emit sgUpdateMetaInfoB(QStringLiteral("%1").arg(_model->getDataSetB().size()));
        return true;
    }
    static const QMap<int, QString> spaces { { 3, QStringLiteral("RGB") }, { 4, QStringLiteral("CMYK") },
        { 5, QStringLiteral("CMYK+1") }, { 6, QStringLiteral("CMYK+2") }, { 7, QStringLiteral("CMYK+3") },
        { 8, QStringLiteral("CMYK+4") } };
    // The text names what B would need to fit A: with four coordinates in A and three in B, it
    // says that B should contain CMYK target patches.
    if (spaces.contains(countA))
        pageBox(QMessageBox::Warning,
            tr("Cannot accept data set B\n%1 should contain\n%2 target patches").arg(nameB, spaces.value(countA)));
    else
        pageBox(QMessageBox::Warning, tr("Invalid color space in Data Set A"));
    return false;
}

// True if both lists have the same length and each pair at the same position agrees in colour
// space, number of coordinates and values within a tolerance of 0.1. The same patches in another
// order do not pass, and a missing target on either side counts as a difference.
bool DataAnalysisView::haveSameTargets(const QList<ZVCT::Patch>& a, const QList<ZVCT::Patch>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        ZVCT::ColorValue* ta = nullptr;
        ZVCT::ColorValue* tb = nullptr;
        if (!a.at(i).targetColor(ta) || !b.at(i).targetColor(tb) || !ta || !tb)
            return false;
        if (ta->colorSpace() != tb->colorSpace() || ta->coordinates().size() != tb->coordinates().size()
            || !ta->withinTolerance(tb, 0.1))
            return false;
    }
    return true;
}

// Reduces colour spaces to three groups: 2 for RGB, 1 for CMYK and the codes 13 to 16, and 0 for
// the rest, which includes the -1 of firstTargetSpace. canCompareDataSets compares these groups,
// so CMYK and code 13 count as equal there.
int DataAnalysisView::deviceValueKind(int colorSpace)
{
    if (colorSpace == kZVColorSpaceRGB)
        return 2;
    if (colorSpace == kZVColorSpaceCMYK || (colorSpace >= 13 && colorSpace <= 16))
        return 1;
    return 0;
}

void DataAnalysisView::on__AnalyzeButton_clicked(bool)
{
    if (!_dataSetALoaded || !_dataSetBLoaded)
        return;
    // Started by a timer so that the click handler returns and the button can be repainted before
    // the long calculation begins.
    QTimer::singleShot(50, this, &DataAnalysisView::onPerformDataAnalysis);
    ui->btnSaveReport->setEnabled(_hasTargetColors);
}

// The shown Lab values and differences were computed for the old illuminant. They are cleared, and
// the new one takes effect when runComparison next reads it from the model.
void DataAnalysisView::onIlluminantChanged(int)
{
    onClearResults();
}

void DataAnalysisView::onObserverChanged(int)
{
    onClearResults();
}

// Code 2 alone reads as D65. Other codes, and a page without a model, read as D50.
QString DataAnalysisView::getIlluminantName() const
{
    const int illuminant = _model ? _model->getIlluminant() : 0;
    return illuminant == 2 ? QStringLiteral("D65") : QStringLiteral("D50");
}

int DataAnalysisView::getObserverAngle() const
{
    return _model ? _model->getObserverAngle() : 2;
}

// ---- The comparison --------------------------------------------------------------------------

void DataAnalysisView::onPerformDataAnalysis()
{
    if (!_dataSetALoaded || !_dataSetBLoaded || !_model)
        return;
    const QList<ZVCT::Patch> a = _model->getDataSetA();
    const QList<ZVCT::Patch> b = _model->getDataSetB();
    // A refusal takes back both loaded flags, so the Analyze slot does nothing until sets are
    // loaded again.
    if (!canCompareDataSets(a, tr("Data set A"), b, tr("Data set B"))) {
        _dataSetALoaded = false;
        _dataSetBLoaded = false;
        return;
    }
    // The kind is taken from set A alone; if both sets have targets, the check above has already
    // made sure that B is of the same kind.
    const int kind = deviceValueKind(firstTargetSpace(a));
    runComparison(a, b, kind);
}

// Checks the pair once more just before the comparison. As side effects it sets _hasTargetColors,
// on which the report buttons depend, and refreshes the calibration notice. Empty sets are refused
// without a message.
bool DataAnalysisView::canCompareDataSets(
    const QList<ZVCT::Patch>& a, const QString& nameA, const QList<ZVCT::Patch>& b, const QString& nameB)
{
    OverrideCursor wait(Qt::WaitCursor);
    if (a.isEmpty() || b.isEmpty())
        return false;
    // One template for both refusals: the reason, then name and figure for each set. The figures
    // are patch counts in the first case and colour-space codes in the second.
    const QString message = tr("Can't compare data sets:\n%1.\n\n%2:\t%3\n%4:\t%5\n");
    if (a.size() != b.size()) {
        WorkFlow::showCriticalMessage(
            message.arg(tr("Sizes must be equal"), nameA, QString::number(a.size()), nameB, QString::number(b.size())));
        return false;
    }
    const int spaceA = firstTargetSpace(a);
    const int spaceB = firstTargetSpace(b);
    if (spaceA < 0) {
        _hasTargetColors = true;
    } else if (spaceB < 0) {
        _hasTargetColors = false;
    } else {
        _hasTargetColors = true;
        if (deviceValueKind(spaceA) != deviceValueKind(spaceB)) {
            WorkFlow::showCriticalMessage(message.arg(
                tr("Colorspaces must be equal"), nameA, QString::number(spaceA), nameB, QString::number(spaceB)));
            return false;
        }
    }
    updateCalibrationWarning();
    return true;
}

// Puts both sets into the detail model, prepares each patch for the current illuminant and
// observer, and then derives the difference columns, the grid and the statistics in that order.
// Each stage reads what the one before has written.
void DataAnalysisView::runComparison(const QList<ZVCT::Patch>& a, const QList<ZVCT::Patch>& b, int kind)
{
    if (a.size() != b.size() || a.isEmpty() || !_dataSetALoaded || !_dataSetBLoaded || !_model)
        return;
    const QVector<ZVColorSpace> printSpaces = ZVCT::ColorValue::printMeasurementColorSpaces();
    ZVCT::MeasuredColorValue* measured = nullptr;
    // Looks at the first patch of each set for a value in one of the print measurement spaces,
    // before anything on the page is changed.
    if (!ZVCT::firstColorValueInSpaces(a.first(), printSpaces, &measured)
        || !ZVCT::firstColorValueInSpaces(b.first(), printSpaces, &measured)) {
        pageBox(QMessageBox::Critical, tr("Internal error: measurement data is empty."));
        return;
    }
    ui->_measurementCompleteLbl->setText(tr("Completed"));
    MeasurementDetailControl* control = ui->_measurementDetailControl;
    // The proxies let go of the model that is about to be replaced.
    for (StandardCriteria* criteria : _criteriaLineMaps.keys())
        for (Tolerance* tolerance : criteria->tolerances)
            tolerance->setSourceModel(nullptr);
    _thresholdProxyModel.setSourceModel(nullptr);
    if (!control->setDataSets({ a, b })) {
        pageBox(QMessageBox::Critical, tr("The measurement sets must be the same size."));
        return;
    }
    // Fetched after setDataSets because that call replaces the model; a pointer taken earlier
    // would refer to the old one.
    MeasurementDetailModel* detail = control->detailModel();
    if (auto* mapper = dynamic_cast<AbstractDeltaEDataMapper*>(detail->getDeltaE(_deltaEType)))
        mapper->resetPatchMarks();
    LabDataMapper& converterA = _model->getLabConverter(1);
    LabDataMapper& converterB = _model->getLabConverter(2);
    // Translates the model's illuminant codes into those of the converters: 0 to 3 become 1 to 4,
    // and an unknown code becomes 0. The observer becomes 0 for 2 degrees and 1 for any other
    // angle.
    static const QMap<int, int> engineCodes { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 } };
    const int illuminant = engineCodes.value(_model->getIlluminant(), 0);
    const int observer = _model->getObserverAngle() == 2 ? 0 : 1;
    for (LabDataMapper* converter : { &converterA, &converterB }) {
        converter->setIlluminant(illuminant);
        converter->setObserver(observer);
    }
    // Column 0 holds set A and column 1 set B, each with its own converter. The prepared patch is
    // written back both through setData and into the patch the model hands out by pointer, so both
    // ways of reading give the same values. This must be finished before the difference columns
    // are calculated.
    for (int row = 0; row < detail->rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QModelIndex index = detail->index(row, column);
            auto patch = detail->data(index, Qt::UserRole).value<ZVCT::Patch>();
            (column == 0 ? converterA : converterB).prepareValue(&patch);
            detail->setData(index, QVariant::fromValue(patch), Qt::DisplayRole);
            if (ZVCT::Patch* copy = detail->patchAt(index))
                *copy = patch;
        }
    }
    control->updateDeltaEColumn(_deltaEType, true, _model);
    control->updateDeltaHColumn(true, _model);
    control->setDeviceValueKind(kind);
    // Two measurements-only sets were accepted without a look at targets, so their device value
    // columns are not switched on.
    if (!_bothDataSetsCmxf)
        detail->showDeviceValueColumns(true);
    control->header()->resizeSection(0, 50);
    control->header()->resizeSection(1, 50);
    const int wedge = _model->printerQAInfo() ? _model->printerQAInfo()->controlWedgeType : -1;
    if (wedge == 13 || wedge == 14)
        _gridLayoutKind = 0;
    _patchGridScene->drawComparison(a, detail, _model, 2, _gridLayoutKind, _gridLayoutParameter, _sceneRect);
    fitGrid();
    // Follows the difference columns because the statistics are calculated from them.
    onUpdateStats();
    // Set before the buttons are refreshed, so that Analyze is disabled and the buttons that need
    // a finished analysis become available.
    _analysisDone = true;
    updateButtonStates();
    updateCalibrationWarning();
    emit sgAnalysisFinished();
}

// Shows the notice if both standards are known, the workflow is type 13 or 15 and the standards
// differ. Without a model, or with -1 on either side, there is nothing to compare and the notice
// is hidden.
void DataAnalysisView::updateCalibrationWarning()
{
    const int sa = _model ? int(_model->getDataSetACalibrationStandard()) : -1;
    const int sb = _model ? int(_model->getDataSetBCalibrationStandard()) : -1;
    if (sa == -1 || sb == -1) {
        ui->calibrationWarningWidget->hide();
        return;
    }
    QString first;
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == 13)
        first = tr("The control wedge and the reference measurement use different calibration standards. ");
    else if (type == 15)
        first = tr("The measurement sets use different calibration standards. ");
    else {
        ui->calibrationWarningWidget->hide();
        return;
    }
    _ZVGAwarningLabel->setText(first
        + tr("Reported differences will be slightly higher because of this. For best results, all measurements must "
             "use the same standard."));
    ui->calibrationWarningWidget->setVisible(sa != sb);
}

void DataAnalysisView::setWorkflowType(eWorkflowType workflowType)
{
    // Stored before the check below, because other methods read it even if no criteria widget has
    // been set.
    _workflowType = workflowType;
    if (!_criteriaWidget)
        return;
    QString criteriaKey = QStringLiteral("undefinedCriteriaHelp");
    QString referenceKey = QStringLiteral("undefinedRefHelp");
    QString measurementKey = QStringLiteral("undefinedMeasHelp");
    // Selects help keys and loads what belongs to the workflow. Types 10 and 12 use the same two
    // keys with the roles of reference and measurement exchanged, while types not listed keep the
    // "undefined" keys.
    switch (int(workflowType)) {
    case 10:
    case 12: {
        criteriaKey = QStringLiteral("dispqaresultfordisplayqa");
        const QString displayReference = QStringLiteral("dispreferencedataanalysis");
        const QString displayMeasurement = QStringLiteral("dispmeasurementdataanalysis");
        referenceKey = workflowType == 10 ? displayReference : displayMeasurement;
        measurementKey = workflowType == 10 ? displayMeasurement : displayReference;
        QSettings* settings = VelquorSettings::instance();
        // Falls back to 15 for the average and 50 for the maximum if nothing has been saved.
        // hideEvent writes the same two keys.
        _displayQAAverageDeltaEThreshold
            = settings->value(QStringLiteral("DisplayQAAverageDeltaEThreshold"), 15.0).toDouble();
        _displayQAMaxDeltaEThreshold = settings->value(QStringLiteral("DisplayQAMaxDeltaEThreshold"), 50.0).toDouble();
        if (_model)
            _model->resetPrinterQAInfo();
        break;
    }
    case 13:
        criteriaKey = QStringLiteral("qaresultforprinter");
        referenceKey = QStringLiteral("measurementdataanalysis");
        measurementKey = QStringLiteral("referencedataanalysis");
        if (_model)
            _model->resetDisplayQAReferenceInfo();
        break;
    default:
        break;
    }
    _criteriaWidget->setWhatsThis(criteriaKey);
    ui->measLbl->setWhatsThis(measurementKey);
    ui->_measurementCompleteLbl->setWhatsThis(measurementKey);
    ui->_referenceFileLbl->setWhatsThis(referenceKey);
    ui->refLbl->setWhatsThis(referenceKey);
}

void DataAnalysisView::fitGrid()
{
    // The rectangle is not valid until a grid has been drawn, and resizeEvent can arrive before
    // that.
    if (_sceneRect.isValid())
        ui->_graphicsView->fitInView(_sceneRect, Qt::KeepAspectRatio);
}

void DataAnalysisView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitGrid();
}

// Brings the page up to date when it appears. In mode 0 without a finished analysis it runs the
// comparison at once; otherwise it fits the grid again and, for workflows 10 and 12, restores the
// thresholds and judges anew.
void DataAnalysisView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateHeadline();
    ui->_measurementCompleteLbl->setText(_dataSetBLoaded ? tr("Completed") : tr("N/A"));
    const bool both = _dataSetALoaded && _dataSetBLoaded;
    _AnalyzeButton->setEnabled(both && !_analysisDone);
    const int t = WorkFlow::workflowType();
    ui->_deltaESettingsWidget->setVisible(t == 10 || t == 12);
    ui->btnAddToTrending->setVisible(t == 10 || t == 12);
    ui->btnIDEAlliance->setVisible(t == 13);
    if (_pageMode != 0 || _analysisDone) {
        fitGrid();
        if (t == 10 || t == 12) {
            ui->_aveargeDeltaEThresholdSlider->setData(float(_displayQAAverageDeltaEThreshold));
            ui->_maxDeltaEThresholdSlider->setData(float(_displayQAMaxDeltaEThreshold));
            // The limits are also written directly into the tolerances, so the statistics below do
            // not depend on the sliders reporting a change.
            if (Tolerance* average = _currentCriteria->tolerances.value(AverageDeltaEAll))
                average->limit = _displayQAAverageDeltaEThreshold;
            if (Tolerance* maximum = _currentCriteria->tolerances.value(MaximumDeltaEAll))
                maximum->limit = _displayQAMaxDeltaEThreshold;
            onUpdateStats();
        }
    } else {
        onPerformDataAnalysis();
    }
    updateCalibrationWarning();
    // Picks up the notice that highlightHighestTenPercent put off because the page was hidden. The
    // flag is cleared so that it appears once.
    if (_deltaEWarningPending) {
        QTimer::singleShot(500, this, &DataAnalysisView::onShowDeltaEWarning);
        _deltaEWarningPending = false;
    }
}

// Saves the thresholds each time the page is left, under the keys that setWorkflowType reads.
void DataAnalysisView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    QSettings* settings = VelquorSettings::instance();
    settings->setValue(QStringLiteral("DisplayQAAverageDeltaEThreshold"), _displayQAAverageDeltaEThreshold);
    settings->setValue(QStringLiteral("DisplayQAMaxDeltaEThreshold"), _displayQAMaxDeltaEThreshold);
}

// ---- Patch details ---------------------------------------------------------------------------

void DataAnalysisView::onPatchMouseHover(const QAbstractItemModel* model, int row)
{
    if (!model || !_model)
        return;
    // The templates are built at the first hover and then kept, so their translated words stay
    // those of that moment.
    if (_labTemplate.isEmpty()) {
        const QString style
            = QStringLiteral("<head><style type=\"text/css\">TABLE {width:100%}TD    {width:5.5cm;}</style></head>");
        _labTemplate = style + QStringLiteral("<table cellpadding=\"2\"><tr><td>") + tr("Data Set A ")
            + QStringLiteral("</td><td>L: <b>%L1</b></td><td>a: <b>%L2</b></td><td>b: <b>%L3</b></td></tr><tr><td>")
            + tr("Data Set B ")
            + QStringLiteral("</td><td>L: <b>%L4</b></td><td>a: <b>%L5</b></td><td>b: <b>%L6</b></td></tr></table>");
        _differenceTemplate
            = style + QStringLiteral("<table cellpadding=\"2\"><tr><td>%1:</td><td><b>%L2</b></td></tr>%3</table>");
        _locationTemplate = QStringLiteral("<tr><td>%1:</td><td><b>%2  %3  %4</b></td></tr>");
    }
    const auto patchA = model->data(model->index(row, 0), Qt::UserRole).value<ZVCT::Patch>();
    const auto patchB = model->data(model->index(row, 1), Qt::UserRole).value<ZVCT::Patch>();
    // Fetches the Lab coordinates of a patch for one measurement condition. It fails if the patch
    // has no such measurement, no Lab value or fewer than three coordinates, so the loops below
    // can index 0 to 2 freely.
    const auto labOf = [](const ZVCT::Patch& patch, eIlluminationMode mode, QVector<double>& lab) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::ColorValue* value = nullptr;
        if (!patch.measuredColor(mode, measured) || !measured || !measured->colorValue(kZVColorSpaceLab, value)
            || !value)
            return false;
        lab = value->coordinates();
        return lab.size() >= 3;
    };
    QVector<double> labA;
    QVector<double> labB;
    QString left;
    QString right;
    const QChar point = QLocale::system().decimalPoint();
    if (labOf(patchA, _model->getSelectedMeasurementCondition(1), labA)
        && labOf(patchB, _model->getSelectedMeasurementCondition(2), labB)) {
        // Each arg call fills the lowest placeholder left. The first loop therefore uses up %L1 to
        // %L3 for set A, and the second finds %L4 to %L6 for set B.
        left = _labTemplate;
        left.replace(QLatin1Char('.'), point);
        for (int i = 0; i < 3; ++i)
            left = left.arg(labA[i], -9, 'f', 2);
        for (int i = 0; i < 3; ++i)
            left = left.arg(labB[i], -9, 'f', 2);
        const double difference = model->data(model->index(row, 2)).toDouble();
        QString location;
        const ZVCT::PatchLocation& where = patchA.location();
        // A value of -1 in page, row or column means the place is not known. The location row is
        // then left out, and %3 is filled with an empty text.
        if (where.page != -1 && where.row != -1 && where.column != -1)
            location = _locationTemplate.arg(tr("Location")).arg(where.row).arg(where.column).arg(where.page);
        right = _differenceTemplate;
        right.replace(QLatin1Char('.'), point);
        right = right.arg(tr("DeltaE")).arg(difference, -9, 'f', 3).arg(location);
    } else {
        // The right-hand text stays empty here, which also removes the difference shown for the
        // patch before.
        left = tr("No Lab data.");
    }
    left.replace(QLatin1Char('.'), point);
    right.replace(QLatin1Char('.'), point);
    ui->_currentPatchDataLeft->setText(left);
    ui->_currentPatchDataRight->setText(right);
}

void DataAnalysisView::onPatchMouseExit()
{
    ui->_currentPatchDataLeft->clear();
    ui->_currentPatchDataRight->clear();
}

// The page mode set by setAnalysisMode decides between the two reports. In a mode other than 0 or
// 1 the button does nothing.
void DataAnalysisView::on_btnSaveReport_clicked()
{
    if (_pageMode == 1)
        onSaveAsQAReportButtonPressed();
    else if (_pageMode == 0)
        onSaveAsDataAnalysisButtonPressed();
}

// Asks for the options, then for the file, and has the model write the report. Cancelling either
// question ends the method with nothing written and the remembered folder unchanged.
void DataAnalysisView::on_btnIDEAlliance_clicked()
{
    if (!ui->_measurementDetailControl->detailModel()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DataAnalysisView::on_btnIDEAlliance_clicked(): getSourceModel() failed."));
        return;
    }
    IDEAllianceOptionsInfo options;
    {
        // The inner scope destroys the dialog before the file choice opens; its options are copied
        // out first.
        IDEAllianceOptionsDialog dialog(options, QApplication::activeWindow());
        if (PromptService::run(dialog) != QDialog::Accepted)
            return;
        options = dialog.info();
    }
    QSettings* settings = VelquorSettings::instance();
    QString folder = settings->value(QStringLiteral("IDEAllianceXMLPath"), QString()).toString();
    // Without a remembered folder the choice starts in the user's home directory.
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString fileName = FileChoiceService::getSaveFileName(nullptr, tr("Export IDEAlliance Report as"),
        folder + QDir::separator() + tr("NewIDEALLianceReport.xml"), QStringLiteral("*.xml"));
    if (fileName.isEmpty())
        return;
    if (!_model || !_model->saveIDEAllianceReport(fileName, options))
        return;
    // The folder is remembered only after the report was saved, so a failed attempt does not
    // change where the next choice starts.
    settings->setValue(QStringLiteral("IDEAllianceXMLPath"), QFileInfo(fileName).absolutePath());
    settings->sync();
}
