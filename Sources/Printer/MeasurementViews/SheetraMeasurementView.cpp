/*
 * Runs the measurement of a chart, one sheet at a time, on a reader that reports its progress as
 * numbered steps. startMeasuring begins the sequence, and handleStep answers the steps with what
 * the reader needs next: the sheet, the chart's geometry, the mode or the order to measure. The
 * batches that come back are converted, judged against the chart's colours and stored in the
 * patches, while sheetBefore holds what the patches had before. Step 305 ends a sheet that was
 * read and step 304 one that was stopped. The flags stoppedByFailure and sheetUnread and the
 * number refusedPage carry the reason of a stop to onMeasurementCancelled, so they have to be set
 * before the reader is told to cancel.
 */
#include "SheetraMeasurementView.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "CheckedConnect.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "InstrumentCallbackGuard.h"
#include "InstrumentInstructions.h"
#include "Logger.h"
#include "MeasuredColor.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchGridScene.h"
#include "PromptService.h"
#include "SceneAsks.h"
#include "SheetraDeviceStatusControl.h"
#include "TargetDifference.h"
#include "TestChartInfo.h"
#include "TestChartView.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_MeasurementForm.h"

using ZevrinDevice::DeviceController;
using ZevrinDevice::Measurement;
using ZevrinDevice::SheetraDeviceController;

namespace {

// Text that is not a decimal number as a whole, such as "12A", or that is too large for an int
// gives 0.
int serialNumberOf(const std::string& text)
{
    bool ok = false;
    const int number = QString::fromStdString(text).toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

SheetraMeasurementView::SheetraMeasurementView(MeasurementModel* model, QWidget*)
    : MeasurementViewBase(model, new SheetraDeviceStatusControl(model), new PatchGridScene, new SheetraInstructions)
{
    initControls();
    // measureBtn is the button of the instructions; measureButton, which the other methods switch
    // on and off, belongs to the measurement page.
    checkedConnect(ui->measureBtn, SIGNAL(clicked()), this, SLOT(onMeasureButtonFromInstructions()));
}

SheetraMeasurementView::~SheetraMeasurementView()
{
    // Without this the reader would keep a pointer to a destroyed page and call it at its next
    // step.
    if (SheetraDeviceController* reader = controller())
        reader->removeListener(this);
}

SheetraDeviceController* SheetraMeasurementView::controller()
{
    // Null when there is no controller for the device or it is of another type, so the result has
    // to be tested before use.
    return dynamic_cast<SheetraDeviceController*>(
        DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSheetra));
}

void SheetraMeasurementView::registerDeviceListener()
{
    if (SheetraDeviceController* reader = controller())
        reader->addListener(this);
}

void SheetraMeasurementView::unregisterDeviceListener()
{
    if (SheetraDeviceController* reader = controller())
        reader->removeListener(this);
}

// Runs the body of a listener call and turns an error in it into a text for the page; an empty
// text means that the body went through. It can enter itself: the colour question is asked inside
// a body, and calls that arrive meanwhile come in here and are queued.
template <typename Body> void SheetraMeasurementView::guarded(const char* where, Body body)
{
    // What the reader sends while the user reads the colour question waits for the answer, in order.
    if (questionOpen) {
        // The body is copied into the queue together with what it captured, so it can still run
        // after the reader's own call has returned.
        heldCallbacks.emplace_back([this, where, body] { guarded(where, body); });
        return;
    }
    const QString failure = instrumentCallbackFailure("SheetraMeasurementView", where, body);
    // An entry leaves the queue before it runs, because next() enters guarded again and drains the
    // rest from there. With A and B held, A runs, its inner call runs B, and this loop then finds
    // the queue empty. If A opens the question again, the loops stop and B waits for that answer.
    while (!questionOpen && !heldCallbacks.empty()) {
        const std::function<void()> next = std::move(heldCallbacks.front());
        heldCallbacks.pop_front();
        next();
    }
    if (failure.isEmpty())
        return;
    // The run stops: the reader is told, later batches of it are dropped, what was stored stays.
    if (SheetraDeviceController* reader = controller())
        if (reader->currentStep() == 4)
            reader->cancelMeasure();
    ignoreMeasurements = true;
    // onMeasurementCancelled looks at sheetUnread before the failure flag, so a true left over
    // from an earlier Cancel would replace this failure's text.
    sheetUnread = false;
    stoppedByFailure = true;
    ui->_messageLabel->setText(failure);
    // Holds the text over the next ready step, which would otherwise write its "Please press
    // Measure" over it.
    keepMessage = true;
    setMeasuringState(false);
}

QString SheetraMeasurementView::decodeError(int code)
{
    if (code == 43)
        return _model && _model->isBarcodeEnabled()
            ? tr("Unable to identify the barcode for this chart, please ensure that a barcode is printed on the sheet "
                 "and try again.")
            : tr("Unable to read the chart. Please make sure the target matches the specified test chart and try "
                 "again.");
    return MeasurementViewBase::decodeError(code);
}

// Called by the constructor and again at each show, so the barcode controls follow the workflow
// that is current at that time.
void SheetraMeasurementView::initControls()
{
    ui->singleScan->setText(tr("Single scan (M2)"));
    ui->dualScan->setText(tr("Dual scan (M0,M1,M2 and OBC)"));
    for (QWidget* hidden : std::initializer_list<QWidget*> { ui->dualSpotMode, ui->calibrateButton,
             ui->lblLowResolutionTestChart, ui->lowResolutionTestChartCheckBox, ui->lblMpp,
             ui->numberOfMeasurementPerPatch, ui->averagingButton, ui->averagingButtonWidget })
        hidden->hide();
    const bool easy = WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileEasy;
    ui->lblBarcode->setVisible(!easy);
    ui->barcodeCheckBox->setVisible(!easy);
    if (_scene)
        _scene->setHighlightMode(1);
}

// The chart is where the mode is kept: conditionsOfMode, step 303, buildChartInfo and convertRow
// all read it back from there. Checking a button alone changes nothing for the reader.
void SheetraMeasurementView::setScanMode(int mode)
{
    if (_model && _model->testChartInfo())
        _model->testChartInfo()->setMeasurementMode(mode);
    updateStatusPicture();
    showConditionsOfMode();
}

ZVCT::IlluminationModeList SheetraMeasurementView::conditionsOfMode() const
{
    const SheetraDeviceController* reader = controller();
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    // Step 0 means that no reader is connected, as handleStep shows; the list is then empty rather
    // than a guess from the chart's mode.
    if (!reader || reader->currentStep() == 0 || !chart)
        return {};
    // A single scan reads the sheet without UV, a dual scan in every condition the reader has.
    if (chart->measurementMode() != 2)
        return { eIlluminationM2 };
    return reader->supportsM1() ? ZVCT::IlluminationModeList { eIlluminationM0, eIlluminationM1, eIlluminationM2 }
                                : ZVCT::IlluminationModeList { eIlluminationM0, eIlluminationM2 };
}

void SheetraMeasurementView::updateStatusPicture()
{
    auto* status = dynamic_cast<SheetraDeviceStatusControl*>(_deviceStatusControl);
    if (!status || !_model || !_model->testChartInfo())
        return;
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC)
        status->showDefaultIcon();
    else
        status->showModeIcon(_model->testChartInfo()->measurementMode());
}

// Switches the page between a run and rest. Page turning is locked during a run because convertRow
// matches readings to patches by _currentPage: a page turned in the middle of a sheet would put
// the remaining rows on another page's patches.
void SheetraMeasurementView::setMeasuringState(bool measuring)
{
    if (measuring) {
        for (QWidget* control :
            std::initializer_list<QWidget*> { ui->_pageForwardButton, ui->_pageBackButton, ui->deviceInfoWidget,
                ui->barcodeCheckBox, ui->numberOfMeasurementPerPatch, ui->measureButton })
            control->setEnabled(false);
        // The run holds the window: Cancel is its way back.
        ui->cancelButton->setEnabled(true);
    } else {
        for (QWidget* control : std::initializer_list<QWidget*> {
                 ui->_pageForwardButton, ui->_pageBackButton, ui->barcodeCheckBox, ui->numberOfMeasurementPerPatch })
            control->setEnabled(true);
        ui->deviceInfoWidget->setEnabled(
            WorkflowModel::getCurrentWorkflowType() != eWorkflowPrinterProfileLinearization);
        ui->cancelButton->setEnabled(false);
        ui->measureButton->setEnabled(true);
    }
    emit sgMeasurementInProgress(measuring);
}

// Mode 1 is the single scan, 3 the spot mode and 4 the dual spot mode; 2 and any other number
// check the dual scan.
void SheetraMeasurementView::checkModeButton(int mode)
{
    (mode == 1          ? ui->singleScan
            : mode == 4 ? ui->dualSpotMode
            : mode == 3 ? ui->spotMode
                        : ui->dualScan)
        ->setChecked(true);
}

void SheetraMeasurementView::showEvent(QShowEvent* event)
{
    MeasurementViewBase::showEvent(event);
    initControls();
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    int mode = chart ? chart->measurementMode() : 1;
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case eWorkflowPrinterProfileOBC:
        ui->singleScan->hide();
        ui->dualScan->setVisible(isDualScanSupported());
        ui->dualScan->setEnabled(false);
        ui->dualScan->setChecked(true);
        // The workflow fixes the mode here, and setScanMode below writes it to the chart: a chart
        // that arrives with mode 1 leaves with 2. The linearization case does the same with 1. The
        // button is disabled in both cases, so the user cannot choose against it.
        mode = 2;
        break;
    case eWorkflowPrinterProfileLinearization:
        ui->dualScan->hide();
        ui->singleScan->show();
        ui->singleScan->setChecked(true);
        ui->singleScan->setEnabled(false);
        mode = 1;
        break;
    default:
        ui->dualScan->show();
        ui->dualScan->setEnabled(true);
        ui->singleScan->show();
        ui->singleScan->setEnabled(true);
        (mode == 1 ? ui->singleScan : ui->dualScan)->setChecked(true);
        break;
    }
    ui->spotMode->hide();
    setScanMode(mode);
    SheetraDeviceController* reader = controller();
    if (!reader) {
        ui->cancelButton->setEnabled(false);
        ui->measureButton->setEnabled(false);
        // Asked here because this path returns before askAgainForSheetInReader, which makes the
        // same check when there is a reader.
        refusesUnprintedLayout();
        return;
    }
    // initControls has just set the wording with M1, so a reader without M1 needs it corrected
    // after each show.
    ui->dualScan->setText(reader->supportsM1() ? tr("Dual scan (M0,M1,M2 and OBC)") : tr("Dual scan (M0,M2 and OBC)"));
    // The easy workflow hides the barcode box. A setting left on from another workflow would make
    // prescanDidFinish look for a barcode's chart file, and the user would have no control to turn
    // it off.
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileEasy && _model)
        _model->setBarcodeEnabled(false);
    // Only without a device or at the ready step are the buttons set from _deviceReady; at the
    // other steps a run may be going on, and this block leaves its Cancel and Measure as they are.
    if (reader->currentStep() == 0 || reader->currentStep() == 1) {
        ui->measureButton->setEnabled(_deviceReady);
        ui->cancelButton->setEnabled(false);
    }
    askAgainForSheetInReader();
}

void SheetraMeasurementView::onUpdateView()
{
    MeasurementViewBase::onUpdateView();
    // The model's own value goes in, so this brings the box and the status picture up to date
    // without changing the setting.
    on_barcodeCheckBox_toggled(_model && _model->isBarcodeEnabled());
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (chart)
        (chart->measurementMode() == 1 ? ui->singleScan : ui->dualScan)->setChecked(true);
    updateStatusPicture();
}

void SheetraMeasurementView::on_barcodeCheckBox_toggled(bool checked)
{
    if (!_model)
        return;
    _model->setBarcodeEnabled(checked);
    // Without the blocker, setChecked would emit toggled and enter this slot again. The box is
    // then set from what the model holds after the call, not from the click.
    const QSignalBlocker block(ui->barcodeCheckBox);
    ui->barcodeCheckBox->setChecked(_model->isBarcodeEnabled());
    if (auto* status = dynamic_cast<SheetraDeviceStatusControl*>(_deviceStatusControl))
        status->showBarcode(checked);
}

void SheetraMeasurementView::onMeasureButtonFromInstructions()
{
    showMeasurementPage();
    on_measureButton_clicked();
}

void SheetraMeasurementView::startMeasuring()
{
    SheetraDeviceController* reader = controller();
    if (!reader) {
        ui->_messageLabel->setText(tr("Error initializing device. Please restart"));
        return;
    }
    // Asked before anything is reset: a refusal leaves the page, its message and the flags as they
    // were.
    if (!agreeToMeasureAgain(tr("page %1").arg(_currentPage)))
        return;
    // These belong to one sheet. A refusedPage left from the last sheet would make onPageMeasured
    // treat this one as refused, and old entries in sheetBefore would bring back readings from
    // before the last sheet.
    colourQuestionAsked = false;
    refusedPage = 0;
    sheetBefore.clear();
    if (reader->currentStep() == 6 || reader->currentStep() == 305)
        reader->beginSequence();
    prepareMeasuring();
    if (_scene) {
        _scene->setHighlightMode(1);
        _scene->highlightFirst();
    }
    ui->_messageLabel->setText(tr("Analyzing test chart...."));
    setMeasuringState(true);
    sheetUnread = false;
    stoppedByFailure = false;
    // Comes last, so that whatever step the reader answers with finds the flags cleared and the
    // controls locked.
    reader->beginSequence();
}

void SheetraMeasurementView::on_cancelButton_clicked()
{
    ui->cancelButton->setEnabled(false);
    SheetraDeviceController* reader = controller();
    // Waiting for the sheet nothing comes from the reader that would take the Cancel: the wait ends
    // here.
    if (!reader || reader->currentStep() == 301) {
        // A missing reader takes this path too: giveUpSheet then only releases the controls.
        ui->_messageLabel->setText(tr("Measurement canceled: no sheet was read, the chart's measurements are kept. "
                                      "Press \"Measure\" to begin measuring."));
        keepMessage = true;
        giveUpSheet(reader);
        return;
    }
    MeasurementViewBase::on_cancelButton_clicked();
    keepMessage = true;
    // The reader is told at once, at whatever step it is with the sheet; what it still sends of
    // the sheet is dropped, and its answer to the cancel gives the page back.
    ignoreMeasurements = true;
    stoppedByFailure = false;
    // storeReadings makes an entry in sheetBefore with the first reading it stores. An empty map
    // therefore means that nothing of this sheet has reached the chart, and onMeasurementCancelled
    // keeps the measurements; with an entry, it clears them.
    sheetUnread = sheetBefore.empty();
    if (reader->currentStep() != 5)
        reader->cancelMeasure();
}

// Gives the controls back when no sheet will be read. A reader waiting at step 301 is cancelled
// first, and the controls come back through onMeasurementCancelled; in any other case they are
// released at once.
void SheetraMeasurementView::giveUpSheet(SheetraDeviceController* reader)
{
    if (reader && reader->currentStep() == 301) {
        // The reader's answer ends the run as a failure does: readings and message kept.
        stoppedByFailure = true;
        reader->cancelMeasure();
        return;
    }
    setMeasuringState(false);
}

// The listener's entries: errors stay on this side of the device framework.

void SheetraMeasurementView::stepDidChange(DeviceController* device, int step)
{
    guarded("stepDidChange", [this, device, step] {
        if (auto* reader = dynamic_cast<SheetraDeviceController*>(device))
            handleStep(reader, step);
        // The conditions on show depend on the step, none at 0, so they are refreshed after the
        // step has been handled.
        showConditionsOfMode();
    });
}

void SheetraMeasurementView::modeDidChange(DeviceController* device, const std::string&)
{
    // Step 303 only sets the mode. The sequence goes on from here, once the reader has reported
    // the change; without this call the run would stay at 303.
    guarded("modeDidChange", [device] {
        if (device)
            device->beginSequence();
    });
}

void SheetraMeasurementView::didFail(DeviceController*, int code)
{
    guarded("didFail", [this, code] {
        ui->_messageLabel->setText(
            code == 0 ? tr("Internal device error. Could not measure selected row") : decodeError(code));
        keepMessage = true;
        setMeasuringState(false);
    });
}

void SheetraMeasurementView::handleStep(SheetraDeviceController* reader, int step)
{
    // The chart takes double clicks at every step but 300 and 4, when the sheet is being analyzed
    // or its rows are being read.
    bool doubleClick = true;
    switch (step) {
    case 0:
        showConnectionPage();
        if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
            status->deviceNotFound();
        if (_scene)
            _scene->clearHighlight();
        _deviceReady = false;
        keepMessage = false;
        ui->measureButton->setEnabled(false);
        ui->cancelButton->setEnabled(false);
        // setMeasuringState(false) is not used here because it would enable Measure with no reader
        // connected; the signal alone tells the window that the run is over.
        emit sgMeasurementInProgress(false);
        break;
    case 1:
        onDeviceReady(reader);
        break;
    case 301:
        ui->_messageLabel->setText(tr("Please insert test chart paper in device to start measurement"));
        // No sheet will come: the run does not wait for it.
        if (!askForSheet(reader))
            giveUpSheet(reader);
        break;
    case 302:
        // The attributes are filled from buildChartInfo at this step, not at Measure, so a chart
        // or mode changed since then is what the reader gets.
        reader->setChartAttributes([&] {
            const SheetraChartInfo info = buildChartInfo();
            ZevrinDevice::SheetraChartAttributes attributes;
            attributes.barcodeChart = info.barcodeOnChart;
            attributes.dualScan = info.scanningIncludingUV;
            const ChartGeometry& g = info.geometry;
            attributes.rows = g.numberOfRows;
            attributes.columns = g.numberOfColumns;
            attributes.chartWidth = g.chartSizeX;
            attributes.largeBarWidth = g.barSizeX;
            attributes.largeBarHeight = g.barSizeY;
            attributes.distanceToLargeBar = g.distancePaperEdgeToBar;
            attributes.distanceToFirstLineY = g.distBarToFirstLine;
            attributes.markerDistance = g.markersDistance;
            attributes.patchWidth = g.patchSizeX;
            attributes.patchHeight = g.patchSizeY;
            attributes.distanceToFirstField = g.markerPatchDistance;
            return attributes;
        }());
        break;
    case 300:
        ui->_messageLabel->setText(tr("Analyzing test chart...."));
        reader->prescan();
        doubleClick = false;
        break;
    case 303:
        // Only mode 2 asks for the dual scan; any other mode of the chart is read as a single one.
        reader->setMode(_model && _model->testChartInfo() && _model->testChartInfo()->measurementMode() == 2
                ? ZevrinDevice::kZVDeviceModeScanningReflectanceDual
                : ZevrinDevice::kZVDeviceModeScanningReflectance);
        break;
    case 4:
        onMeasuringRows(reader);
        doubleClick = false;
        break;
    case 305:
        onPageMeasured(reader);
        break;
    case 304:
        onMeasurementCancelled(reader);
        break;
    default:
        break;
    }
    if (_scene)
        _scene->doubleClickEnabled = doubleClick;
}

void SheetraMeasurementView::onDeviceReady(SheetraDeviceController* reader)
{
    updateStatusPicture();
    showDeviceReadyPage(true);
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->deviceAttached(reader);
    // keepMessage protects a result or an error for one ready step: it is cleared just below, so
    // the next ready step shows the usual text again.
    if (!keepMessage)
        showReadyText(tr("Please press \"Measure\" to begin measuring"));
    _deviceReady = true;
    keepMessage = false;
    ui->cancelButton->setEnabled(false);
    ui->measureButton->setEnabled(true);
}

SheetraChartInfo SheetraMeasurementView::buildChartInfo()
{
    SheetraChartInfo info;
    info.scanningIncludingUV = _model && _model->testChartInfo() && _model->testChartInfo()->measurementMode() == 2;
    info.barcodeOnChart = _model && _model->isBarcodeEnabled();
    ChartGeometry geometry;
    // The model's geometry is used only for a chart without a barcode. With a barcode, or when the
    // model has no geometry to give, info goes back with the default one and just its two flags
    // set.
    if (_model && !info.barcodeOnChart && _model->chartGeometry(geometry)) {
        info.geometry = geometry;
        logChartInfo(info);
        return info;
    }
    instrumentMeasurementLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to get Sheetra testchart info."));
    return info;
}

void SheetraMeasurementView::logChartInfo(const SheetraChartInfo& info)
{
    const ChartGeometry& g = info.geometry;
    auto yes = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    QString text = QStringLiteral("Sheetra testchart info: \n");
    text += QStringLiteral("barcodeOnChart        \t: %1 \n").arg(yes(info.barcodeOnChart));
    text += QStringLiteral("scanningIncludingUV   \t: %1 \n").arg(yes(info.scanningIncludingUV));
    text += QStringLiteral("ChartSizeX           \t: %1 \n").arg(g.chartSizeX);
    text += QStringLiteral("DistToFirstField  \t: %1 \n").arg(g.markerPatchDistance);
    text += QStringLiteral("DistToFirstLineY \t: %1 \n").arg(g.distBarToFirstLine);
    text += QStringLiteral("DistToLargeBar    \t: %1 \n").arg(g.distancePaperEdgeToBar);
    text += QStringLiteral("LargeBarSizeX        \t: %1 \n").arg(g.barSizeX);
    text += QStringLiteral("LargeBarSizeY        \t: %1 \n").arg(g.barSizeY);
    text += QStringLiteral("MarkerDistance        \t: %1 \n").arg(g.markersDistance);
    text += QStringLiteral("NumberOfColumns       \t: %1 \n").arg(g.numberOfColumns);
    text += QStringLiteral("NumberOfRows          \t: %1 \n").arg(g.numberOfRows);
    text += QStringLiteral("PatchSizeX           \t: %1 \n").arg(g.patchSizeX);
    text += QStringLiteral("PatchSizeY           \t: %1 \n").arg(g.patchSizeY);
    instrumentMeasurementLog()->info(text);
}

void SheetraMeasurementView::showMeasuringRows()
{
    // The text names rows in pairs: with row 5 selected it says rows 5 and 6, and without a scene
    // it says 1 and 2.
    const int row = _scene ? _scene->selectedRowIndex() : 1;
    ui->_messageLabel->setText(tr("Measuring rows %1 and %2 on page %3").arg(row).arg(row + 1).arg(_currentPage));
}

void SheetraMeasurementView::onMeasuringRows(SheetraDeviceController* reader)
{
    showMeasuringRows();
    ui->cancelButton->setEnabled(true);
    ui->measureButton->setEnabled(false);
    // A Cancel, a refused sheet or a failed callback closes this gate, and it opens again only
    // here, at step 4. Late batches of a stopped sheet are therefore still dropped after Measure
    // has been pressed again. It has to open before measure(), which makes the reader send rows.
    ignoreMeasurements = false;
    reader->measure();
}

void SheetraMeasurementView::didReceiveMeasurements(DeviceController* device, const std::vector<Measurement>& batch)
{
    // The batch is captured by value: while the colour question is open this body is held, and the
    // reader's vector may be gone by the time it runs.
    guarded("didReceiveMeasurements", [this, device, batch] {
        auto* reader = dynamic_cast<SheetraDeviceController*>(device);
        if (!reader || ignoreMeasurements || !_model)
            return;
        _model->useDefaultCalibrationStandard();
        std::vector<SheetReading> readings;
        const bool obc = convertRow(batch, readings);
        // Each batch is judged until one is far from the chart's colours and the user is asked.
        // After a "keep", colourQuestionAsked stays true and the rest of the sheet is stored
        // without another question.
        if (!colourQuestionAsked && !acceptsColours(reader, batch, readings))
            return;
        // Only batches for which convertRow returns false move the highlight. If a dual scan sends
        // a row once as M0 and once as M2, the M0 batch moves it and the M2 batch records the
        // reader's serial number instead, so the row is not counted twice. A batch that matched no
        // patch moves it as well.
        if (storeReadings(readings) && obc) {
            _model->testChartInfo()->setMeasurementDeviceSerialNumber(serialNumberOf(reader->serialNumber()));
        } else {
            // Moving the highlight runs the device events: done inside this callback, the reader's
            // next batches would overtake this one.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The call runs later from the event queue, when the run may have ended or the
                    // reader may be gone, so both are looked up again.
                    if (SheetraDeviceController* current = controller())
                        if (current->currentStep() == 4) {
                            advanceHighlight();
                            showMeasuringRows();
                        }
                },
                Qt::QueuedConnection);
        }
    });
}

// False means that the batch must not be stored: the user has refused the sheet and the reader has
// been told to cancel. A judgement that fails is logged and counts as acceptance, so it never
// costs the user a sheet.
bool SheetraMeasurementView::acceptsColours(
    SheetraDeviceController* reader, const std::vector<Measurement>& batch, const std::vector<SheetReading>& readings)
{
    QVector<TargetDifference::Reading> rated;
    for (const SheetReading& reading : readings)
        rated.append({ reading.patch, reading.value.get() });
    // batch.size() counts the readings as sent, while rated holds those that found a patch; the
    // two differ when convertRow skipped some.
    const TargetDifference::Verdict verdict
        = TargetDifference::judgeRow(rated, int(batch.size()), _model->measurementPatches(), "SheetraMeasurementView");
    if (verdict == TargetDifference::Verdict::Failed)
        instrumentMeasurementLog()->error(VELQUOR_LOCATION,
            QStringLiteral("SheetraMeasurementView: the sheet's colours could not be judged; its readings are kept."));
    if (verdict != TargetDifference::Verdict::Far)
        return true;
    colourQuestionAsked = true;
    // Events go on while the question is shown, so the reader's calls can arrive in the middle of
    // this one; the flag makes guarded hold them back.
    questionOpen = true;
    const bool kept = TargetDifference::userKeepsSheet();
    questionOpen = false;
    if (!kept) {
        // Nothing of the sheet stays: what its earlier rows replaced comes back, the rest is dropped.
        putSheetBack();
        // Set before cancelMeasure, because the handler of its answer decides by this number. With
        // 0 it would take the stop for the user's Cancel and clear the measurements of the whole
        // chart.
        refusedPage = _currentPage;
        ignoreMeasurements = true;
        heldCallbacks.clear();
        ui->_messageLabel->setText(tr("Canceling measurements. Please wait..."));
        keepMessage = true;
        reader->cancelMeasure();
        return false;
    }
    return true;
}

void SheetraMeasurementView::putSheetBack()
{
    if (TargetDifference::putSheetBack(sheetBefore) && _model)
        _model->noteMeasurementDataReplaced();
    onUpdateView();
}

QString SheetraMeasurementView::refusedSheetText(int sheet) const
{
    return tr("Measurement canceled: the readings of page %1 were not kept. Make sure that page %1 of this test chart "
              "is in the reader and press \"Measure\" to measure it again.")
        .arg(sheet);
}

// Pairs each reading with the patch at its row and column on the current page and converts it,
// storing nothing yet, so the batch can still be judged or refused. The result tells whether a
// dual scan delivered anything other than M0: M2 in a dual scan gives true, M2 in a single scan
// false.
bool SheetraMeasurementView::convertRow(const std::vector<Measurement>& batch, std::vector<SheetReading>& readings)
{
    readings.clear();
    bool result = false;
    if (!_model || !_model->testChartInfo())
        return false;
    const bool dual = _model->testChartInfo()->measurementMode() == 2;
    // A reference to the model's own list: the patch pointers in readings, and later in
    // sheetBefore, point into it and hold only as long as the list is not replaced or resized.
    QList<ZVCT::Patch>& patches = _model->measurementPatches();
    for (const Measurement& reading : batch) {
        const ZevrinDevice::MeasurementRep spectral = reading.representationForColorspace("Spectral");
        const int row = spectral.intAttributeForKey("Row");
        const int column = spectral.intAttributeForKey("Column");
        ZVCT::Patch* patch = nullptr;
        for (ZVCT::Patch& candidate : patches) {
            const ZVCT::PatchLocation& place = candidate.location();
            if (place.row == row && place.column == column && place.page == _currentPage) {
                patch = &candidate;
                break;
            }
        }
        // A reading for a place without a patch on this page is skipped, and the rest of the batch
        // goes on.
        if (!patch)
            continue;
        // A condition other than these three throws. guarded then stops the run, and since
        // conversion comes before storing, no reading of this batch has reached the chart.
        const std::string illumination = spectral.attributeForKey(ZevrinDevice::kZVDeviceAttributeIllumination);
        eIlluminationMode mode;
        if (illumination == ZevrinDevice::kZVDeviceIlluminationM0)
            mode = eIlluminationM0;
        else if (illumination == ZevrinDevice::kZVDeviceIlluminationM1)
            mode = eIlluminationM1;
        else if (illumination == ZevrinDevice::kZVDeviceIlluminationM2)
            mode = eIlluminationM2;
        else
            throw Exception(QStringLiteral("Sheetra: unsupported illumination mode."));
        if (mode != eIlluminationM0 && dual)
            result = true;
        auto value = std::make_unique<ZVCT::MeasuredColorValue>(mode, patch);
        value->addColorValues(reading);
        readings.push_back({ patch, std::move(value) });
    }
    return result;
}

bool SheetraMeasurementView::storeReadings(std::vector<SheetReading>& readings)
{
    for (SheetReading& reading : readings) {
        // Only the first reading stored on a patch saves its former colours. In a dual scan M0 and
        // M2 can reach the same patch one after the other; saving again at M2 would keep the M0
        // just read as the state to go back to.
        if (!sheetBefore.count(reading.patch))
            sheetBefore.emplace(reading.patch, std::make_unique<ZVCT::MeasuredColor>(reading.patch->measuredColors()));
        // release() gives up ownership, so reading.value is null afterwards and the readings
        // cannot be stored a second time.
        reading.patch->addMeasuredColor(reading.value.release());
        _model->noteMeasurementDataReplaced();
    }
    return !readings.empty();
}

// Continues after the prescan. Without barcodes the sequence simply goes on; with them the chart
// named on the sheet has to be loaded first, and loadChartFile resumes the reader.
void SheetraMeasurementView::prescanDidFinish(DeviceController* device)
{
    guarded("prescanDidFinish", [this, device] {
        barcodeChartName.clear();
        auto* reader = dynamic_cast<SheetraDeviceController*>(device);
        if (!_model || !_model->isBarcodeEnabled() || !reader) {
            if (device)
                device->beginSequence();
            return;
        }
        chartController = reader;
        const QString text = QString::fromUtf8(reader->barcodeText().c_str());
        // The text is split at its first space: "2 Proof A" gives page 2 and the name "Proof A".
        // Without a space the whole text is the name and is also tried as the page, so "ProofA"
        // gives page 0, which loadChartFile takes as no page.
        const int space = text.indexOf(QLatin1Char(' '));
        barcodeChartName = space < 0 ? text : text.mid(space + 1);
        bool ok = false;
        barcodePage = (space < 0 ? text : text.left(space)).toInt(&ok, 10);
        if (!ok)
            barcodePage = 0;
        if (MeasurementModel::findTestChartForBarcode(barcodeChartName).exists()) {
            loadChartFile(barcodeChartName, false);
            return;
        }
        ui->_messageLabel->setText(
            tr("File not found: '%1'. Make sure you have saved the test chart you are trying to read.")
                .arg(barcodeChartName));
        keepMessage = true;
        setMeasuringState(false);
        QMessageBox box(QMessageBox::Warning, Customization::getInstance()->applicationName(),
            tr("The reference file for the test chart %1 could not be found in the test chart folder.")
                .arg(barcodeChartName),
            QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
        // The name comes from the printed barcode. Qt's automatic format would show a name
        // containing tags as rich text instead of as it is written.
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(tr("Press 'OK' to locate the reference file in your file system.")
            + tr(" Without the corresponding reference file the measurement of this test chart is not possible."));
        if (PromptService::run(box) == QMessageBox::Ok)
            tryToLoadChart();
    });
}

bool SheetraMeasurementView::tryToLoadChart()
{
    const TestChartColorSpace cs = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
    QString folder;
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case eWorkflowPrinterProfileOptimization:
        folder = WorkspaceUtilities::getOptimizationTestChartsFolder(cs);
        break;
    case eWorkflowPrinterProfileLinearization:
        folder = WorkspaceUtilities::getLinearizationTestChartsFolder(cs);
        break;
    case eWorkflowPrinterQA:
        folder = WorkspaceUtilities::getWedgeLayoutsFolder(cs);
        break;
    default:
        folder = WorkspaceUtilities::getTestChartsFolder(cs);
        break;
    }
    const QString path = FileChoiceService::getOpenFileName(
        this, tr("Find Reference"), folder, tr("Test Chart Reference Files (*%1)").arg(QStringLiteral(".txf")));
    // An empty path, as from a dialog closed without a choice, is turned down in loadChartFile,
    // which also stops the reader.
    return loadChartFile(path, true);
}

// Makes the chart of the sheet the current one, turns to the barcode's page and lets the reader go
// on. Every way out that returns false goes through stopWith, so the reader is cancelled and the
// page released together.
bool SheetraMeasurementView::loadChartFile(const QString& nameOrPath, bool isPath)
{
    const QFileInfo file = isPath ? QFileInfo(nameOrPath) : MeasurementModel::findTestChartForBarcode(nameOrPath);
    auto stopWith = [&](const QString& text) {
        // Not the user's Cancel: the chart's readings stay, and the reason with them.
        stoppedByFailure = true;
        // Comes after the flag because the answer to the cancel, step 304, is judged by it;
        // without the flag that handler would clear the chart's measurements.
        if (chartController)
            chartController->cancelMeasure();
        ui->_messageLabel->setText(text);
        keepMessage = true;
        setMeasuringState(false);
        return false;
    };
    if (nameOrPath.isEmpty() || !file.exists())
        return stopWith(tr("File not found: '%1'. Make sure you have saved the test chart you are trying to read.")
                            .arg(barcodeChartName));
    TestChartInfo* chart = _model->testChartInfo();
    // A chart that is already open is not loaded again, so the pages read so far stay when the
    // next sheet of it comes in. completeBaseName drops only the last suffix: "Proof.v2.txf" is
    // compared as "Proof.v2".
    if (!_model->isCurrentChartTitle(file.completeBaseName())) {
        // Another chart over this one's readings is a new chart, as a layout change makes: Cancel
        // keeps the chart and its readings, and the sheet is not read.
        const bool measured = chart && chart->hasAnyMeasurement();
        if (!TestChartView::confirmNewChart(chart))
            return stopWith(tr("The sheet is of the test chart '%1': the chart and its measurements are kept.")
                                .arg(file.completeBaseName()));
        const int mode = chart->measurementMode();
        if (!_model->loadTestChartFile(file))
            return stopWith(tr("Test chart '%1' could not be loaded. Recreate and save the test chart and try again.")
                                .arg(nameOrPath));
        // measured was noted before the load. Afterwards the chart is the new one and no longer
        // tells whether there were readings that the later steps were made of.
        if (measured)
            for (eWorkflowStep step : TestChartView::stepsMadeOfReadings())
                emit sgWorkflowStepSetGreen(step, false);
        chart = _model->testChartInfo();
        // The loaded chart brings its own mode. The one chosen on the page before the load is put
        // back, and steps 302 and 303 then pass it to the reader.
        if (chart->measurementMode() != mode) {
            checkModeButton(mode);
            chart->setMeasurementMode(mode);
            updateStatusPicture();
        }
    }
    // A page outside the chart is ignored: 3 on a chart of two pages leaves the current page. A
    // valid one has to be set before rows arrive, since convertRow compares with it. The controls
    // are locked again because the file-not-found path in prescanDidFinish had released them
    // before the user picked the file.
    if (barcodePage > 0 && barcodePage <= chart->numberPatchPages()) {
        setCurrentPage(barcodePage);
        setMeasuringState(true);
    }
    // Last, so that the reader's next steps are answered with the new chart, page and mode.
    if (chartController)
        chartController->beginSequence();
    return true;
}

// Puts the request for the current page's sheet into the scene, so _currentPage has to be right
// before the call. False leaves the reason on the page; with simulation off the result is always
// true.
bool SheetraMeasurementView::askForSheet(SheetraDeviceController* reader)
{
    Host::SceneAskPlace sheet;
    sheet.action = Host::SceneAskPlace::Action::Sheet;
    sheet.page = _currentPage;
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (SceneAsks::ask(reader->deviceName(), sheet, chart))
        return true;
    ui->_messageLabel->setText(SceneAsks::missingChartText(reader->deviceName(), chart));
    keepMessage = true;
    return false;
}

void SheetraMeasurementView::askAgainForSheetInReader()
{
    // A sheet lying in the idle reader was asked for another page (the next one after a read, or
    // before the workflow was opened again): the page asks for its own before Measure reads it.
    // The sheets at hand are of the chart's layout before: none is asked for.
    if (refusesUnprintedLayout())
        return;
    SheetraDeviceController* reader = controller();
    if (!reader || !reader->isChartInDevice())
        return;
    const int step = reader->currentStep();
    // Step 301 is not among these because handleStep makes the request itself there.
    if (step == 1 || step == 6 || step == 304 || step == 305)
        askForSheet(reader);
}

void SheetraMeasurementView::on__pageForwardButton_clicked()
{
    MeasurementViewBase::on__pageForwardButton_clicked();
    askAgainForSheetInReader();
}

void SheetraMeasurementView::on__pageBackButton_clicked()
{
    MeasurementViewBase::on__pageBackButton_clicked();
    askAgainForSheetInReader();
}

void SheetraMeasurementView::onPageMeasured(SheetraDeviceController* reader)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart)
        return;
    // The reader had read the whole sheet before the refusal reached it: the page stays.
    if (refusedPage) {
        onMeasurementCancelled(reader);
        return;
    }
    // The sheet is complete, so there is nothing left to put back; a later stop must not undo this
    // page.
    sheetBefore.clear();
    // The run goes on with the first page still without readings, whichever page was read; the
    // chart is finished only once every page holds them.
    if (const int next = firstPageWithoutReadings()) {
        ui->_messageLabel->setText(
            tr("Please insert page %1 into device and press \"Measure\" to continue...").arg(next));
        // The page is turned before asking because askForSheet requests _currentPage. If the scene
        // has no such sheet, its text replaces the one about inserting the page.
        turnToPage(next);
        askForSheet(reader);
    } else {
        const bool finished = _model->finalizeMeasurement();
        const int mode = chart->selectedMeasurementCondition();
        // A condition of -1 is not verified and counts as good. 3 is verified as 0, and any other
        // under its own number, so 1 stays 1.
        const bool ok = mode == -1 || verifyMeasurementData(eIlluminationMode(mode == 3 ? 0 : mode));
        if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
            status->deviceAttached(reader);
        if (_scene)
            _scene->clearHighlight();
        // Both results decide the text, while the workflow step below turns green on finished
        // alone.
        ui->_messageLabel->setText(finished && ok
                ? tr("Measurement completed successfully. Double Click to view Patch Data.")
                : tr("Measurement completed with errors. Please verify all measurements and re-measure if necessary"));
        // The last request would otherwise stay in the scene after the chart is done.
        SceneAsks::withdraw(reader->deviceName());
        emit sgWorkflowStepSetGreen(eStepMeasurement, finished);
        keepMessage = true;
        if (chart->measurementMode() == 2 && WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC
            && !_model->isOpticalBrightenerPresent())
            PromptService::information(QApplication::activeWindow(), tr("No optical brighteners detected"),
                tr("OBC is not necessary for this paper."));
    }
    // Reached between pages as well: the next sheet starts with a new press of Measure, which
    // needs the controls back.
    setMeasuringState(false);
}

void SheetraMeasurementView::onMeasurementCancelled(SheetraDeviceController* reader)
{
    // A run stopped by a failed reading keeps its message and the rows stored before it; only the
    // user's Cancel discards the chart's measurements.
    const bool failed = stoppedByFailure;
    const bool unread = sheetUnread;
    stoppedByFailure = false;
    sheetUnread = false;
    sheetBefore.clear();
    // After a failure or a refused sheet the highlight stays where the scan stopped; otherwise it
    // returns to the first row.
    if (_scene && !failed && !refusedPage)
        _scene->highlightFirst();
    // The order of these tests matters: a refused sheet comes first, then a Cancel before anything
    // was stored, then a failure, whose text stays. What remains is a Cancel in the middle of a
    // sheet, the one case that clears the chart.
    if (refusedPage) {
        // The sheet refused at the colour question: the chart's other readings stay.
        ui->_messageLabel->setText(refusedSheetText(refusedPage));
        keepMessage = true;
    } else if (unread) {
        ui->_messageLabel->setText(tr("Measurement canceled: nothing of page %1 was read, the chart's measurements "
                                      "are kept. Press \"Measure\" to begin measuring.")
                                       .arg(_currentPage));
        keepMessage = true;
    } else if (!failed) {
        ui->_messageLabel->setText(tr("Please press \"Measure\" to begin measuring"));
        if (_model && _model->testChartInfo()) {
            _model->testChartInfo()->clearMeasurements();
            _model->noteMeasurementDataReplaced();
        }
    }
    setMeasuringState(false);
    // Takes the reader on from the cancelled step. keepMessage is already set in the cases with a
    // text of their own, so the ready step that may follow does not overwrite it.
    reader->beginSequence();
    onUpdateView();
}
