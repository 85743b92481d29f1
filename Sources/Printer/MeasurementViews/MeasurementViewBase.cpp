/*
 * Drives the measurement page that the instrument pages build on: the chart view, the page arrows,
 * the printer and paper choices, the illumination conditions and the stacked pages for connecting,
 * calibrating, instructing and measuring. The model owns the data; its signals arrive in
 * onUpdateView and onDrawPatchesAndUpdateUI, which redraw from the chart, while user actions go to
 * the model through the on_ slots. showEvent connects the model and registers the device listener,
 * and hideEvent undoes both, so the page follows the model while it is shown. _currentPage counts
 * from 1 and decides what the scene draws. Many slots are connected by Qt through their names, so
 * renaming a widget or slot breaks the link without a compile error.
 */
#include "MeasurementViewBase.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputDialog>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include "CheckedConnect.h"
#include "ConditionWidgets.h"
#include "Customization.h"
#include "DeviceErrorMessage.h"
#include "DeviceStatusControlBase.h"
#include "Exception.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "PatchGridScene.h"
#include "PrinterQAInfo.h"
#include "PrinterTypes.h"
#include "PromptService.h"
#include "ReferenceQASettingsModel.h"
#include "StringsFactory.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "ui_MeasurementForm.h"

namespace {

// Null while no workflow is active.
WorkFlow* activeWorkflow()
{
    // Turns the exception for a missing workflow into a null pointer, so callers need a null test
    // and no try block.
    try {
        return WorkFlow::getInstance();
    } catch (const Exception&) {
        return nullptr;
    }
}

bool isEasy(int type)
{
    return type == eWorkflowPrinterProfileEasy || type == 22 || type == 23;
}

// Linearization is neither easy nor full: it stays on the measurement page like the full types but
// hides the same controls as the easy ones.
bool isFullLayout(int type)
{
    return !isEasy(type) && type != eWorkflowPrinterProfileLinearization;
}

void setSectionIcon(QPushButton* button)
{
    button->setIcon(
        QIcon(button->isChecked() ? QStringLiteral(":/Expert open.png") : QStringLiteral(":/Expert close.png")));
}

} // namespace

MeasurementViewBase::MeasurementViewBase(MeasurementModel* model, QWidget* deviceStatusControl, PatchGridScene* scene,
    QWidget* instructionWidget, QWidget* calibrationWidget)
    : QWidget(nullptr)
    , ui(std::make_unique<Ui::MeasurementForm>())
    , _model(model)
    , _deviceStatusControl(deviceStatusControl)
    , _calibrationWidget(calibrationWidget)
    , _scene(scene)
{
    // Creates the widgets and connects the on_ slots by name, so it must run before initControls
    // and before the connections below. Qt calls slots in the order they were connected.
    ui->setupUi(this);
    setObjectName(QStringLiteral("_measurementViewBase"));
    initControls();

    ui->_colorChartView->setInteractive(true);
    ui->_colorChartView->setAlignment(Qt::AlignCenter);
    ui->_colorChartView->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (_scene) {
        // The view becomes the scene's parent and deletes it with itself; the caller must not
        // delete the scene as well.
        _scene->setParent(ui->_colorChartView);
        ui->_colorChartView->setScene(_scene);
    }
    ui->_messageLabel->clear();
    // The page's own last word on its step, whichever view of it said it.
    connect(this, &MeasurementViewBase::sgWorkflowStepSetGreen, this, [this](eWorkflowStep step, bool green) {
        if (step == eStepMeasurement)
            _measurementTicked = green;
    });
    ui->_paperPrinterWidget->show();
    ui->printerButton->setChecked(false);
    ui->paperButton->setChecked(false);
    ui->printerWidget->hide();
    ui->paperWidget->hide();
    if (_calibrationWidget) {
        ui->calibrationContent->layout()->addWidget(_calibrationWidget);
        // Connected by hand because the button is called calibrateBtn while the slot is named
        // after calibrateButton, so Qt's matching by name does not join them.
        checkedConnect(ui->calibrateBtn, SIGNAL(clicked()), this, SLOT(on_calibrateButton_clicked()));
    }
    if (instructionWidget)
        ui->instructionsContent->layout()->addWidget(instructionWidget);
    ui->measurementCondWidget->setEnabled(false);
    // Makes selectedMeasurementMode return 1 from the start. setChecked does not emit clicked, so
    // no mode handler runs for it.
    ui->singleScan->setChecked(true);
    ui->deviceInfoWidget->setEnabled(false);
    ui->illuminationWidget->setMeasurementConditions({});
    // After the instrument page's own handling of the click, which sets the chart's mode.
    for (QRadioButton* mode : { ui->spotMode, ui->singleScan, ui->dualScan, ui->dualSpotMode })
        connect(mode, &QRadioButton::clicked, this, &MeasurementViewBase::showConditionsOfMode);

    for (QPushButton* section : { ui->instrumentButton, ui->btnMeasurementConditions, ui->averagingButton,
             ui->printerButton, ui->paperButton }) {
        // The toggled signal reports changes alone, so the first icon is set by hand. From then on
        // it also follows changes made in code, which clicked would miss.
        setSectionIcon(section);
        connect(section, &QPushButton::toggled, section, [section] { setSectionIcon(section); });
    }
    ui->_pageBackButton->setIcon(QIcon(QStringLiteral(":/q5g2style/minibuttons/Left-arrow-14x14.png")));
    ui->_pageForwardButton->setIcon(QIcon(QStringLiteral(":/q5g2style/minibuttons/Right-arrow-14x14.png")));
    setAcceptDrops(true);
}

// The status control gets a parent only when showEvent puts it into a layout, so on a page that
// was not shown nothing else would delete it. After a show, deleting it here first takes it out of
// its parent, which then does not delete it again.
MeasurementViewBase::~MeasurementViewBase()
{
    delete _deviceStatusControl;
    _deviceStatusControl = nullptr;
}

TestChartInfo* MeasurementViewBase::chart() const
{
    return _model ? _model->testChartInfo() : nullptr;
}

// Without a chart there is still one page, which keeps _currentPage = 1 in range and the label at
// "Page 1/1".
int MeasurementViewBase::pageCount() const
{
    return chart() ? chart()->computedPageCount() : 1;
}

void MeasurementViewBase::initControls()
{
    if (chart())
        ui->numberOfMeasurementPerPatch->setData(float(chart()->measurementPerPatch()));
    ui->cbPrinterType->clear();
    ui->cbPrinterType->addItems(PrinterTypes::getInstance()->printerTechnologies().values());
    ui->cbPaperType->clear();
    ui->cbPaperType->addItems(PrinterTypes::getInstance()->mediaTypes().values());
    ui->cbPrinterType->setCurrentIndex(0);
    ui->cbPaperType->setCurrentIndex(0);
    if (_model && chart())
        chart()->setSelectedMeasurementCondition(-1);
}

// showEvent calls this at each show; the flag keeps a second call from connecting the slots twice,
// which would run each of them twice per signal.
void MeasurementViewBase::connectModelSignals()
{
    if (_modelSignalsConnected || !_model)
        return;
    connect(_model, &MeasurementModel::sgUpdatePrinterComboBox, this, &MeasurementViewBase::onUpdatePrinterComboBox);
    connect(_model, &MeasurementModel::sgUpdatePaperComboBox, this, &MeasurementViewBase::onUpdatePaperComboBox);
    connect(_model, &MeasurementModel::sgUpdateView, this, &MeasurementViewBase::onUpdateView);
    connect(_model, &MeasurementModel::sgTestChartUpdated, this, &MeasurementViewBase::onDrawPatchesAndUpdateUI);
    if (WorkFlow* workflow = activeWorkflow())
        connect(workflow, &WorkFlow::sgUpdateIllumination, this, &MeasurementViewBase::onUpdateIllumination);
    _modelSignalsConnected = true;
}

void MeasurementViewBase::disconnectModelSignals()
{
    if (!_modelSignalsConnected)
        return;
    // Drops all connections from the model to this page, including those a derived class may have
    // made itself.
    if (_model)
        disconnect(_model, nullptr, this, nullptr);
    if (WorkFlow* workflow = activeWorkflow())
        disconnect(workflow, &WorkFlow::sgUpdateIllumination, this, &MeasurementViewBase::onUpdateIllumination);
    _modelSignalsConnected = false;
}

// The scene area of the current page, at 100 units per patch with a margin of 200 and one extra
// row in height. 28 columns and 18 rows give 3000 x 2100. The minimum of 1300 x 1200 applies below
// 11 columns and below 9 rows, so a small chart is not blown up to fill the view.
QRectF MeasurementViewBase::pageRect() const
{
    const int rows = chart() ? chart()->rowsOnPage(_currentPage) : 0;
    const int columns = chart() ? chart()->numberPatchColumns() : 0;
    return QRectF(0, 0, qMax(columns * 100 + 200, 1300), qMax((rows + 1) * 100 + 200, 1200));
}

// Has a cheap and a full path. If the scene already shows this page of this model at the same
// size, its items stay and at most the changed patches are repainted; otherwise the scene is
// emptied and drawn anew. Both paths end in fitPage and the page label.
void MeasurementViewBase::drawCurrentPage()
{
    if (!_scene)
        return;
    const QRectF rect = pageRect();
    if (_scene->sceneRect() == rect && _scene->showsPage(_model, _currentPage)) {
        // The model announces every stored row: the page is not made again, only the patches
        // that look other than before are painted.
        if (!_updateForStoredRow)
            _scene->refreshChangedPatches();
        fitPage(rect);
    } else {
        // clear deletes the scene's items, so clearPatches runs first, while they still exist.
        _scene->clearPatches();
        _scene->clear();
        _scene->setSceneRect(rect);
        if (_model)
            _scene->drawPage(_model, _currentPage);
        // A new page needs a new fit even if the rectangle equals the last one.
        _fitted = false;
        fitPage(rect);
    }
    ui->_pageLabel->setText(tr("Page %1/%2").arg(_currentPage).arg(pageCount()));
}

// Records what a fit depends on and what it results in. As transform and scroll position are
// included, a view zoomed or scrolled since then no longer compares equal and is fitted again.
MeasurementViewBase::Fit MeasurementViewBase::fitOf(const QRectF& rect) const
{
    const QGraphicsView* view = ui->_colorChartView;
    return Fit { rect, view->viewport()->size(), view->transform(),
        QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()) };
}

void MeasurementViewBase::fitPage(const QRectF& rect)
{
    // A fit always repaints the whole view, even when it changes nothing.
    if (_fitted && _fit == fitOf(rect))
        return;
    ui->_colorChartView->fitInView(rect, Qt::KeepAspectRatio);
    // Taken after fitInView, which changes the transform and the scroll bars; a record taken
    // before would differ at the next call and force another repaint.
    _fit = fitOf(rect);
    _fitted = true;
}

void MeasurementViewBase::setPageCounter()
{
    // The control is held as a plain QWidget, so one that has no page counter is passed over here,
    // as is a null one.
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->showPageCounter(_currentPage, pageCount());
}

void MeasurementViewBase::enablePageButtons()
{
    ui->_pageForwardButton->setEnabled(_currentPage < pageCount());
    ui->_pageBackButton->setEnabled(_currentPage > 1);
}

// Ignores a page outside 1 to pageCount and the page already shown, so a call that changes nothing
// costs no redraw.
void MeasurementViewBase::setCurrentPage(int page)
{
    if (page < 1 || page > pageCount() || page == _currentPage)
        return;
    _currentPage = page;
    onDrawPatchesAndUpdateUI();
}

void MeasurementViewBase::advanceHighlight()
{
    if (!_scene)
        return;
    // The patch items keep their last paint: those whose measurements changed are painted again.
    _scene->refreshChangedPatches();
    _scene->selectNext();
}

// Repaints just the stored places instead of looking through the whole page, then moves the
// highlight on. refreshPatchAt takes y before x; swapping them would repaint other patches.
void MeasurementViewBase::advanceHighlight(const QVector<QPoint>& stored)
{
    if (!_scene)
        return;
    for (const QPoint& place : stored)
        _scene->refreshPatchAt(place.y(), place.x());
    _scene->selectNext();
}

// Chooses the page once the instrument is ready. The easy workflows lead through steps:
// calibration while uncalibrated, then the instructions once, then the measurement. Other
// workflows go straight to the measurement page, whatever the calibration state.
void MeasurementViewBase::showDeviceReadyPage(bool calibrated)
{
    QWidget* page = ui->measurementPage;
    if (isEasy(WorkflowModel::getCurrentWorkflowType())) {
        if (!calibrated) {
            page = ui->calibrationPage;
        } else if (_model && _model->showInstructions) {
            // The flag lives in the model, so the instructions stay away on later calls, also from
            // another view of the same model.
            _model->showInstructions = false;
            page = ui->instructionsPage;
        }
    }
    ui->stackedWidget->setCurrentWidget(page);
    ui->deviceInfoWidget->setEnabled(true);
}

void MeasurementViewBase::showConnectionPage()
{
    ui->stackedWidget->setCurrentWidget(
        isEasy(WorkflowModel::getCurrentWorkflowType()) ? ui->connectionPage : ui->measurementPage);
    ui->deviceInfoWidget->setEnabled(false);
}

void MeasurementViewBase::showMeasurementPage()
{
    if (isEasy(WorkflowModel::getCurrentWorkflowType()))
        ui->stackedWidget->setCurrentWidget(ui->measurementPage);
}

void MeasurementViewBase::resetCalibrationStandard()
{
    if (_model)
        _model->useDefaultCalibrationStandard();
}

// The mode as a number: 3 for spotMode, 1 for singleScan, 2 for dualScan. 0 covers what is left,
// dualSpotMode or no button checked.
int MeasurementViewBase::selectedMeasurementMode() const
{
    if (ui->spotMode->isChecked())
        return 3;
    if (ui->singleScan->isChecked())
        return 1;
    if (ui->dualScan->isChecked())
        return 2;
    return 0;
}

bool MeasurementViewBase::completeMeasurement()
{
    const bool done = _model && _model->finalizeMeasurement();
    ui->_messageLabel->setText(
        done ? tr("Measurement completed successfully") : tr("Measurement completed with errors\u2026"));
    // Also reaches the constructor's own connection, which notes the result in _measurementTicked
    // for onUpdateView. Without a model, done is false and the step is reported as not green.
    emit sgWorkflowStepSetGreen(eStepMeasurement, done);
    return done;
}

// Narrows several conditions to M0 and M2 and passes a single one or an empty list through. With
// M0, M1 and M2 in the mode, the completeness tests below ask for M0 and M2, so M1 is not required
// of a patch.
ZVCT::IlluminationModeList MeasurementViewBase::ownConditions() const
{
    const ZVCT::IlluminationModeList conditions = conditionsOfMode();
    if (conditions.size() > 1)
        return { eIlluminationM0, eIlluminationM2 };
    return conditions;
}

QMap<int, int> MeasurementViewBase::unmeasuredInOwnConditions() const
{
    const TestChartInfo* tci = chart();
    return tci ? tci->unmeasuredPatchesByPage(ownConditions()) : QMap<int, int>();
}

// The empty map alone proves nothing, since unmeasuredInOwnConditions also returns one without a
// chart; hence the two tests before it.
bool MeasurementViewBase::isMeasuredWhole() const
{
    const TestChartInfo* tci = chart();
    return tci && tci->hasMeasurements() && unmeasuredInOwnConditions().isEmpty();
}

// QMap runs through its keys in ascending order, so the first match is the lowest page. With keys
// 0, 2 and 3 on a three-page chart the result is 2: key 0 is no page of the chart. 0 means that no
// page is left.
int MeasurementViewBase::firstPageWithoutReadings() const
{
    const QMap<int, int> unmeasured = unmeasuredInOwnConditions();
    for (auto it = unmeasured.cbegin(); it != unmeasured.cend(); ++it)
        if (it.key() >= 1 && it.key() <= pageCount())
            return it.key();
    return 0;
}

// Unlike setCurrentPage this sets the arrow buttons too, even when the page is already shown, so
// it also gives them back after prepareMeasuring has disabled them.
void MeasurementViewBase::turnToPage(int page)
{
    if (page < 1 || page > pageCount())
        return;
    if (page != _currentPage) {
        _currentPage = page;
        onDrawPatchesAndUpdateUI();
    }
    enablePageButtons();
}

// More than a test: when it returns true it has replaced the message text, and the caller should
// stop what it was about to do.
bool MeasurementViewBase::refusesUnprintedLayout()
{
    const TestChartInfo* tci = chart();
    if (!tci || !tci->isLayoutUnprinted())
        return false;
    ui->_messageLabel->setText(unprintedLayoutText());
    return true;
}

// Keeps a ready text from overwriting the refusal while the chart's layout is unprinted.
void MeasurementViewBase::showReadyText(const QString& text)
{
    if (!refusesUnprintedLayout())
        ui->_messageLabel->setText(text);
}

QString MeasurementViewBase::unprintedLayoutText()
{
    return tr("This test chart layout has not been printed yet. Please print the chart first, then measure it.");
}

// Returns false and changes neither text nor highlight unless the chart reports its measurements
// as present, so the caller can go on with its usual prompt.
bool MeasurementViewBase::showCompleteChart()
{
    const TestChartInfo* tci = chart();
    if (!tci || !tci->hasMeasurements())
        return false;
    if (_scene)
        _scene->clearHighlight();
    ui->_messageLabel->setText(
        tr("Every patch is measured. Double Click to view Patch Data, or click a row or patch to measure it again."));
    return true;
}

// Asks only when readings would be replaced; otherwise it agrees at once. No is the default
// button, and an answer other than Yes keeps the old readings.
bool MeasurementViewBase::agreeToMeasureAgain(const QString& what)
{
    const TestChartInfo* tci = chart();
    if (!tci || !tci->hasMeasurements())
        return true;
    return PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question, tr("Measure again"),
               tr("Every patch is measured. Measure %1 again? The new readings replace the measurements kept for it.")
                   .arg(what),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString MeasurementViewBase::decodeError(int responseCode)
{
    // The device's own words for its code.
    return deviceErrorMessage(responseCode);
}

// False only for verdict 4, after a sound and a message; other verdicts pass, as does a missing
// model, which counts as 0.
bool MeasurementViewBase::verifyMeasurementData(eIlluminationMode mode)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->_messageLabel->setText(tr("Verifying data please wait..."));
    // Only the line changed: the chart view is not painted again for it.
    ui->_messageLabel->repaint();
    const int verdict = _model ? _model->checkMeasurementOrder(mode) : 0;
    // The wait cursor goes before the message box opens, so that the user does not answer it under
    // a busy cursor.
    QApplication::restoreOverrideCursor();
    if (verdict != 4)
        return true;
    Utilities::playAlertSoundThreeTimes();
    PromptService::information(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
        tr("Some readings on your test chart are questionable and might prevent Velquor from successfully creating "
           "a profile.")
            + QStringLiteral("\n\n")
            + tr("Check if your test chart is damaged, dusty, or shows printing defects. Inspect the measurements for "
                 "faulty readings caused by bad alignment between instrument and test chart. Re-measure "
                 "questionable patches."));
    return false;
}

// The choice is stored in the chart first, because onUpdateIlluminationMode reads the selection
// back from there.
void MeasurementViewBase::onUpdateIllumination(eIlluminationMode selected)
{
    if (!chart())
        return;
    chart()->setSelectedMeasurementCondition(int(selected));
    onUpdateIlluminationMode(*chart());
}

// Brings the whole page in line with the model: names, conditions, types, title, arrows and
// drawing. It copes with a missing chart or workflow, in which case those parts are left out or
// get defaults.
void MeasurementViewBase::onUpdateView()
{
    TestChartInfo* tci = chart();
    WorkFlow* workflow = activeWorkflow();
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (workflow && workflow->isPrinterChoiceEnabled()) {
        onUpdatePrinterComboBox();
        onUpdatePaperComboBox();
    }
    if (tci) {
        onUpdateIlluminationMode(*tci);
        ui->measurementConditionWidget->setMismatchCheckEnabled(
            type == eWorkflowPrinterQA || type == eWorkflowPrinterProfileOptimization);
        ui->measurementConditionWidget->setTestChartInfo(*tci);
        const int printerType
            = ui->cbPrinterType->findText(PrinterTypes::getInstance()->printerTechnologies().value(tci->printerType()),
                Qt::MatchExactly | Qt::MatchCaseSensitive);
        // findText returns -1 for a type that is not in the list; qMax turns that into the first
        // entry instead of an empty box.
        ui->cbPrinterType->setCurrentIndex(qMax(0, printerType));
        const int paperType
            = ui->cbPaperType->findText(PrinterTypes::getInstance()->mediaTypes().value(tci->paperType()),
                Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->cbPaperType->setCurrentIndex(qMax(0, paperType));
        // A chart whose measurements were cleared is no measured chart: the tick the page gave goes.
        if (_measurementTicked && !tci->hasAnyMeasurement())
            emit sgWorkflowStepSetGreen(eStepMeasurement, false);
    }
    emit sgEnableWorkflowButton(eWorkflowButton(1), true);
    emit sgEnableWorkflowButton(eWorkflowButton(2), true);
    const QString title = tci ? tci->titleString() : QString();
    ui->_measurementTitleLabel->setText(title.isEmpty() ? tr("Default Measurement") : title);
    setPageCounter();
    // A new chart may have fewer pages: on page 4 of a chart that now has 2, the view goes back to
    // page 1. This must come before the arrows and the drawing, which both rely on a valid page.
    if (pageCount() < _currentPage)
        _currentPage = 1;
    enablePageButtons();
    drawCurrentPage();
}

// Draws first, because the highlight is set on patch items that must exist by then. Without a
// ready device nothing is highlighted.
void MeasurementViewBase::onDrawPatchesAndUpdateUI()
{
    drawCurrentPage();
    if (_deviceReady && _scene)
        _scene->highlightFirstIfNone();
    setPageCounter();
}

// The two underscores are needed: Qt builds the slot name from "on_", the object name
// _pageForwardButton and the signal.
void MeasurementViewBase::on__pageForwardButton_clicked()
{
    if (_currentPage >= pageCount())
        return;
    ++_currentPage;
    onDrawPatchesAndUpdateUI();
    enablePageButtons();
}

void MeasurementViewBase::on__pageBackButton_clicked()
{
    if (_currentPage < 2)
        return;
    --_currentPage;
    onDrawPatchesAndUpdateUI();
    enablePageButtons();
}

void MeasurementViewBase::on_measureButton_clicked()
{
    // The sheets at hand are of the chart's layout before: the instrument is asked nothing.
    if (refusesUnprintedLayout())
        return;
    startMeasuring();
}

// Locks both arrows so that the user does not leave the page being measured; turnToPage or
// enablePageButtons gives them back.
void MeasurementViewBase::prepareMeasuring()
{
    ui->_pageForwardButton->setEnabled(false);
    ui->_pageBackButton->setEnabled(false);
    if (chart())
        chart()->setCalibrationStandard(eCalibrationStandardZVGA, WorkflowModel::getCurrentWorkflowType());
}

void MeasurementViewBase::on_cancelButton_clicked()
{
    ui->_messageLabel->setText(tr("Canceling measurements. Please wait..."));
}

void MeasurementViewBase::on_instrumentButton_clicked(bool checked)
{
    ui->measurementInstrumentWidget->setVisible(checked);
}

void MeasurementViewBase::on_printerButton_clicked(bool checked)
{
    ui->printerWidget->setVisible(checked);
}

void MeasurementViewBase::on_paperButton_clicked(bool checked)
{
    ui->paperWidget->setVisible(checked);
}

void MeasurementViewBase::on_averagingButton_clicked(bool checked)
{
    ui->averagingButtonWidget->setVisible(checked);
}

void MeasurementViewBase::on_btnMeasurementConditions_clicked(bool checked)
{
    ui->measurementCondWidget->setVisible(checked);
}

// Qt emits activated for a choice by the user but not for changes in code, so refilling the box in
// fillNames does not write a name back into the model.
void MeasurementViewBase::on_cbPaper_activated(const QString& paperName)
{
    if (_model && !paperName.isNull())
        _model->setPaperName(paperName);
}

void MeasurementViewBase::on_cbPaperType_activated(const QString& paperType)
{
    if (_model)
        _model->setMediaType(paperType);
}

void MeasurementViewBase::on_cbPrinter_activated(const QString& printerName)
{
    if (_model && !printerName.isNull())
        _model->setPrinterName(printerName);
}

void MeasurementViewBase::on_cbPrinterType_activated(const QString& printerType)
{
    if (_model)
        _model->setPrinterTechnology(printerType);
}

namespace {

// The stored names, the chart's own appended when it is not among them.
void fillNames(QComboBox* combo, QPushButton* minus, QStringList names, const QString& current)
{
    if (!current.isEmpty() && !names.contains(current))
        names.append(current);
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(qMax(0, combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive)));
    // An empty list leaves nothing to remove, so the minus button is disabled.
    minus->setEnabled(combo->count() > 0);
}

// Cancel gives a null string, which callers catch with the same isEmpty test as a confirmed but
// blank name.
QString askName(QWidget* parent, const QString& title, const QString& label)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}

} // namespace

void MeasurementViewBase::onUpdatePrinterComboBox()
{
    if (!_model)
        return;
    QStringList names = _model->printerNames();
    // Drops empty names, so that the first one, taken below as default, is a real name.
    names.removeAll(QString());
    if (_model->printerName().isEmpty() && !names.isEmpty())
        _model->setPrinterName(names.first());
    // Asks the model again instead of using names.first(), so the box shows what the model holds
    // after the call above.
    fillNames(ui->cbPrinter, ui->btnPrinterMinus, names, _model->printerName());
}

void MeasurementViewBase::on_btnPrinterPlus_clicked()
{
    const QString name = askName(this, tr("Add printer"), tr("Printer name:"));
    if (_model && !name.isEmpty())
        _model->addPrinter(name);
}

// Removes the name shown in the box; the box itself is left to the model's update signal.
void MeasurementViewBase::on_btnPrinterMinus_clicked()
{
    const QString name = ui->cbPrinter->currentText();
    if (_model && !name.isEmpty())
        _model->removePrinter(name);
}

void MeasurementViewBase::onUpdatePaperComboBox()
{
    if (!_model)
        return;
    const QStringList names = _model->paperNames();
    if (_model->paperName().isEmpty() && !names.isEmpty())
        _model->setPaperName(names.first());
    fillNames(ui->cbPaper, ui->btnPaperMinus, names, _model->paperName());
}

void MeasurementViewBase::on_btnPaperPlus_clicked()
{
    const QString name = askName(this, tr("Add paper"), tr("Paper name:"));
    if (_model && !name.isEmpty())
        _model->addPaper(name);
}

void MeasurementViewBase::on_btnPaperMinus_clicked()
{
    const QString name = ui->cbPaper->currentText();
    if (_model && !name.isEmpty())
        _model->removePaper(name);
}

// Shows the conditions the chart was measured in or, before the first reading, those of the
// selected mode. Without patches it returns and leaves the widgets as they are. The selection and
// mismatch warning belong to existing readings, so the early return skips them.
void MeasurementViewBase::onUpdateIlluminationMode(TestChartInfo& tci)
{
    if (tci.patches().isEmpty())
        return;
    ZVCT::IlluminationModeList modes;
    tci.measurementConditions(modes);
    // Before the first reading the page names what its instrument is about to measure in.
    const bool beforeReading = modes.isEmpty();
    if (beforeReading)
        modes = conditionsOfMode();
    // For this workflow a single custom entry stands in for the real list. An empty list stays
    // empty, so that the section below is still disabled and the geometry shows "?".
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC && !modes.isEmpty())
        modes = ZVCT::IlluminationModeList { eIlluminationCustom };
    IlluminationConditionWidget* widget = ui->illuminationWidget;
    ui->measurementCondWidget->setEnabled(!modes.isEmpty());
    ui->lblMeasGeo->setText(modes.isEmpty() ? QStringLiteral("?") : StringsFactory::getInstance()->geometryText);
    if (beforeReading) {
        widget->showConditionsToMeasure(modes);
        return;
    }
    widget->setMeasurementConditions(modes);
    widget->setMeasurementConditionSelection(eIlluminationMode(tci.selectedMeasurementCondition()));
    if (WorkFlow* workflow = activeWorkflow())
        widget->setWarning(workflow->mismatchWarning, workflow->labelA + QLatin1Char(':'), workflow->conditionNameA,
            workflow->labelB + QLatin1Char(':'), workflow->conditionNameB);
    widget->onUpdateWidget();
}

// A click on a mode button matters here mainly before the first reading, as measured conditions
// take precedence over those of the mode.
void MeasurementViewBase::showConditionsOfMode()
{
    if (TestChartInfo* tci = chart())
        onUpdateIlluminationMode(*tci);
}

// The mismatch dialog is switched off while the model takes the new mode, and on again afterwards.
// The workflow is fetched once, so both calls go to the same object.
void MeasurementViewBase::on_illuminationWidget_sgActiveIllumination(eIlluminationMode iMode)
{
    WorkFlow* workflow = activeWorkflow();
    if (workflow)
        workflow->setMismatchDialogEnabled(0, false);
    if (_model)
        _model->setSelectedIlluminationMode(int(iMode));
    if (workflow)
        workflow->setMismatchDialogEnabled(0, true);
}

void MeasurementViewBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Forces a new fit, since the recorded one belongs to the old size.
    _fitted = false;
    fitPage(pageRect());
}

void MeasurementViewBase::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void MeasurementViewBase::dropEvent(QDropEvent* event)
{
    // Looks at the first dropped file and ignores any others.
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    if (urls.isEmpty())
        return;
    QString path = urls.first().toString();
    if (path.startsWith(QLatin1String("file:///")))
        path = path.mid(7);
    else if (path.startsWith(QLatin1String("file://")))
        path = path.mid(7);
    // The ending is compared without regard to case, so "chart.MXF" is taken as well; other files
    // are dropped silently.
    if (!path.isEmpty() && path.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive))
        onMeasurementDropped(path);
}

// Sets the page up anew at each show, since hideEvent has taken it down and the workflow type may
// have changed in between.
void MeasurementViewBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Comes before the model calls below, so that signals they send reach this page.
    connectModelSignals();
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (_model) {
        _model->updateChartLayout();
        if (chart())
            onUpdateIlluminationMode(*chart());
        bool wedge = false;
        if (type == eWorkflowPrinterQA) {
            ReferenceQASettingsModel* reference = WorkflowPages::instance().referenceQASettingsModel;
            // -1 stands for a missing reference or QA info and matches neither wedge type.
            const int wedgeType = reference && reference->qaInfo() ? reference->qaInfo()->controlWedgeType : -1;
            wedge = wedgeType == 13 || wedgeType == 14;
        }
        _model->updateView(wedge);
    }
    registerDeviceListener();
    if (_deviceStatusControl)
        ui->measurmentStatusWidget->layout()->addWidget(_deviceStatusControl);
    const bool full = isFullLayout(type);
    ui->spotMode->setVisible(full);
    ui->lblLowResolutionTestChart->setVisible(true);
    ui->lowResolutionTestChartCheckBox->setVisible(true);
    ui->lblBarcode->setVisible(full);
    ui->barcodeCheckBox->setVisible(full);
    ui->dualScan->setVisible(isDualScanSupported());
    if (full) {
        WorkFlow* workflow = activeWorkflow();
        ui->_paperPrinterWidget->setVisible(workflow && workflow->isPrinterChoiceEnabled());
        ui->label_4->show();
    } else {
        ui->_paperPrinterWidget->hide();
        ui->label_4->hide();
        // Must stay after the model's update above: onUpdateView writes the chart's title into the
        // same label and would replace this text.
        ui->_measurementTitleLabel->setText(tr("Measure test chart patches"));
    }
}

// The counterpart of showEvent. The page number returns to 1 and the scene is emptied, so the next
// show draws from the model again; with the listener and signals gone, a hidden page no longer
// reacts to the device or the model.
void MeasurementViewBase::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _currentPage = 1;
    if (_scene) {
        _scene->clearPatches();
        _scene->clear();
    }
    unregisterDeviceListener();
    disconnectModelSignals();
}
