// The two generations' pages on the hand-held base.
#include <QApplication>

#include "Customization.h"
#include "DeviceConstants.h"
#include "Logger.h"
#include "MeasureReferenceChartWorkflow.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementModel.h"
#include "PatchGridScene.h"
#include "PromptService.h"
#include "SceneAsks.h"
#include "Spectrel2DeviceStatusControl.h"
#include "SpectrelDeviceStatusControl.h"
#include "SpectrelMeasurementViews.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "ui_MeasurementForm.h"

using ZevrinDevice::DeviceController;
using ZevrinDevice::Measurement;
using ZevrinDevice::SpectrelDeviceController;
using ZevrinDevice::SpectrelGen2DeviceController;

namespace {

bool isXmlReferenceChart()
{
    // The workflow object is fetched in workflow 19 alone; a missing object there counts as no
    // reference chart rather than as an error.
    if (WorkflowModel::getCurrentWorkflowType() != 19)
        return false;
    MeasureReferenceChartWorkflow* workflow = WorkFlow::getMeasureReferenceChartWorkflow();
    return workflow && workflow->isPortavelReference();
}

// A null controller gives false, so callers can write isDualScan(x) && x->... without a null check
// of their own. Dual spot mode does not count: the answer is about passes over a row.
bool isDualScan(const DeviceController* controller)
{
    return controller && controller->mode() == ZevrinDevice::kZVDeviceModeScanningReflectanceDual;
}

// A UV-cut filter leaves the hand-held M2 only: no mode of M0 or M1 is offered for it.
bool removesUv(const DeviceController* controller)
{
    // The cast turns null, or a controller of another type, into null and the answer into false,
    // so a page with no instrument attached behaves as if there were no filter.
    auto* spectrel = dynamic_cast<const SpectrelDeviceController*>(controller);
    return spectrel && spectrel->hasUVCutFilter();
}

} // namespace

// Second generation.

SpectrelGen2MeasurementView::SpectrelGen2MeasurementView(MeasurementModel* model, QWidget*)
    : SpectrelBaseMeasurementView(new Spectrel2DeviceStatusControl, model)
{
}

// Both conditions are needed: revision E or later and a UV LED. Null or another controller type
// gives false. The handlers below use this as their gate, so events of an instrument that falls
// short are dropped before they change the page.
bool SpectrelGen2MeasurementView::isFullSecondGeneration(const DeviceController* controller)
{
    auto* spectrel = dynamic_cast<const SpectrelDeviceController*>(controller);
    return spectrel && spectrel->hasRevisionEOrLater() && spectrel->hasUVLed();
}

// Calls MeasurementViewBase::showEvent directly, so the steps of
// SpectrelBaseMeasurementView::showEvent run here only where they are repeated. keepCompleteChart
// has to come first, because waitsOnCompleteChart reads the flag it sets.
void SpectrelGen2MeasurementView::showEvent(QShowEvent* event)
{
    // A chart measured whole stays as it is: the page asks nothing of the instrument.
    keepCompleteChart();
    MeasurementViewBase::showEvent(event);
    if (waitsOnCompleteChart())
        showCompleteChart();
    // The hand-held's own controls, which the base's show handling would set.
    setupDeviceControls();
    SpectrelDeviceController* spectrel = controller();
    const int step = spectrel ? spectrel->currentStep() : 0;
    ui->calibrateButton->setEnabled(step != 0);
    if (step == 0)
        if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
            status->deviceNotFound();
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    // Without a full second-generation instrument, an active step or a chart, the page shows the
    // plain spot label and requests no mode. Past this return both spectrel and chart are known to
    // be non-null, which the code below relies on.
    if (!isFullSecondGeneration(spectrel) || step == 0 || !chart) {
        ui->spotMode->setText(tr("Spot (M0)"));
        showConditionsOfMode();
        return;
    }
    updateForAttachedDevice(spectrel);
    ui->dualSpotMode->hide();
    // The refusal must leave before handleDeviceMeasurementMode further down, which would
    // otherwise send a mode to an instrument this workflow cannot use.
    if (refusesBrightenerChart(spectrel)) {
        showBrightenerRefusal(spectrel);
        showConditionsOfMode();
        return;
    }
    // Behind the filter there is no dual scan to return to, so a chart kept in mode 2 is taken up
    // in mode 1: the singleScan button is checked and mode 1 is what gets requested below.
    const bool m2Only = removesUv(spectrel);
    ui->spotMode->setText(m2Only ? tr("Spot (%1)").arg(singleModeCondition(spectrel)) : tr("Spot (M0,M1,M2 and OBC)"));
    int mode = chart->measurementMode();
    if (m2Only && mode == 2)
        mode = 1;
    // Two workflows force a mode whatever the chart holds: the OBC one takes 2, linearization
    // takes 1. If that differs from the chart's mode and readings would be lost,
    // handleDeviceMeasurementMode asks first, and on No the chart keeps its own mode.
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case eWorkflowPrinterProfileOBC:
        ui->spotMode->show();
        ui->singleScan->hide();
        ui->dualScan->setVisible(isDualScanSupported());
        ui->dualScan->setChecked(true);
        mode = 2;
        break;
    case eWorkflowPrinterProfileLinearization:
        ui->spotMode->hide();
        ui->singleScan->show();
        ui->dualScan->hide();
        ui->singleScan->setChecked(true);
        mode = 1;
        break;
    // The chart's own mode stands here. For mode 3 the dualScan button is checked just for the
    // moment: handleDeviceMeasurementMode(3) below ends in checkMeasurementModeButton, which
    // checks spotMode instead.
    default:
        ui->spotMode->show();
        ui->singleScan->show();
        ui->dualScan->setVisible(isDualScanSupported());
        (mode == 1 ? ui->singleScan : ui->dualScan)->setChecked(true);
        break;
    }
    ui->dualSpotMode->hide();
    handleDeviceMeasurementMode(mode);
    // Comes after the mode has been settled, because the search for the first place without
    // readings depends on it. It does nothing unless the instrument reports calibration status 1.
    refreshSelectionIfCalibrated(spectrel);
    showConditionsOfMode();
}

// Looks at the filter alone. A missing UV LED or an older revision in the OBC workflow is turned
// down by acceptsDevice instead.
bool SpectrelGen2MeasurementView::refusesBrightenerChart(const DeviceController* controller)
{
    return WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC && removesUv(controller);
}

// Callers get here only after refusesBrightenerChart returned true, so acceptsDevice is sure to
// refuse and is called for its side effects: it disables the calibrate button and the device panel
// and sets the panel's title. Its result is not needed.
void SpectrelGen2MeasurementView::showBrightenerRefusal(DeviceController* controller)
{
    // The status says the instrument does not serve OBC; no mode is offered and nothing is asked.
    acceptsDevice(controller);
    for (QWidget* mode :
        std::initializer_list<QWidget*> { ui->spotMode, ui->singleScan, ui->dualScan, ui->dualSpotMode })
        mode->hide();
    ui->WidgetChkBox->hide();
    SceneAsks::withdraw(handHeldName());
    if (_scene)
        _scene->clearHighlight();
    ui->_messageLabel->setText(tr("The UV-cut filter of the %1 removes the UV: it measures M2 only, and the "
                                  "brightener correction needs M0 and M2.")
                                   .arg(allMeasurementDeviceNames().value(MeasurementDeviceSpectrel2)));
}

// The row setup is repeated after the base has handled the file, with the column count of the
// chart the model holds by then. With no instrument, no chart or a spot mode, configureRowScanning
// returns without doing anything.
void SpectrelGen2MeasurementView::onMeasurementDropped(const QString& fileName)
{
    MeasurementViewBase::onMeasurementDropped(fileName);
    configureRowScanning(controller());
}

void SpectrelGen2MeasurementView::on_spotMode_clicked()
{
    // Has to precede the mode change: resetDualScanDirection acts only while the controller still
    // reports the dual scan mode, and a later call would leave direction 2 in place.
    resetDualScanDirection();
    handleDeviceMeasurementMode(3);
}

void SpectrelGen2MeasurementView::on_singleScan_clicked()
{
    resetDualScanDirection();
    handleDeviceMeasurementMode(1);
}

// Brings a dual scan that waits for its backward pass back to the forward direction, 1. Nothing is
// sent when the direction is 1 already or the instrument is in another mode.
void SpectrelGen2MeasurementView::resetDualScanDirection()
{
    SpectrelGen2DeviceController* spectrel = gen2Controller();
    if (isDualScan(spectrel) && spectrel->scanningDirection() != 1)
        spectrel->setScanningDirection(1);
}

bool SpectrelGen2MeasurementView::isDualScanSupported()
{
    // The filter is the sole criterion. With no instrument attached the answer is true, so the
    // dual scan button stays on offer.
    return !removesUv(controller());
}

// Changes the mode, but first asks the user when readings taken in the old mode would not fit the
// new one. On Yes the chart is cleared and then the mode applied; any other answer leaves chart
// and instrument untouched.
void SpectrelGen2MeasurementView::handleDeviceMeasurementMode(int requested)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    const bool m2Only = removesUv(controller());
    if (m2Only && requested == 2)
        requested = 1;
    // Without a chart, current equals requested and no question arises. With one, going from 1 to
    // 2 or 3, or from 2 or 3 back to 1, needs a clear chart. Going between 2 and 3 keeps the
    // readings, since desiredMode maps both to dual modes that read the same conditions.
    const int current = chart ? chart->measurementMode() : requested;
    // Behind the filter the spot and the scan measure the same condition: nothing to clear.
    if (chart && !m2Only && requested != current && (current == 1 || (requested == 1 && (current == 2 || current == 3)))
        && chart->hasAnyMeasurement()) {
        const QMessageBox::StandardButton answer
            = PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question,
                tr("Clear measured data"), tr("Warning: All measured data will be lost. Change measurement mode?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // The click has already moved the radio button, so it is set back to the chart's mode
        // here; otherwise the page would show a mode that was not applied.
        if (answer != QMessageBox::Yes) {
            checkMeasurementModeButton(current);
            return;
        }
        // Clearing comes before the new mode is stored, so no reading of the old mode is left
        // under the new one. _completeChartShown is dropped with it, as there is no whole chart
        // left to wait on.
        chart->clearMeasurements();
        _model->noteMeasurementDataReplaced();
        _completeChartShown = false;
        if (_scene)
            _scene->highlightFirst();
        onUpdateView();
    }
    SpectrelBaseMeasurementView::handleDeviceMeasurementMode(requested);
    ui->WidgetChkBox->hide();
}

// Differs from the base in two ways: with no chart the mode defaults to 2 rather than 1, and modes
// 2 and 3 map to the dual variants unless a UV-cut filter is fitted.
std::string SpectrelGen2MeasurementView::desiredMode() const
{
    const int mode = _model && _model->testChartInfo() ? _model->testChartInfo()->measurementMode() : 2;
    // Behind the filter only the single variants remain, so mode 2 gives the plain scanning mode
    // here even if the chart still holds 2.
    if (removesUv(controller()))
        return mode == 3 ? ZevrinDevice::kZVDeviceModeSpotReflectance : ZevrinDevice::kZVDeviceModeScanningReflectance;
    switch (mode) {
    case 3:
        return ZevrinDevice::kZVDeviceModeSpotReflectanceDual;
    case 1:
        return ZevrinDevice::kZVDeviceModeScanningReflectance;
    default:
        return ZevrinDevice::kZVDeviceModeScanningReflectanceDual;
    }
}

// The status panel hears of the instrument only from revision E on, while the single scan label is
// refreshed for any Spectrel controller, so it names the condition that instrument reads.
void SpectrelGen2MeasurementView::updateForAttachedDevice(DeviceController* controller)
{
    auto* status = dynamic_cast<SpectrelDeviceStatusControl*>(_deviceStatusControl);
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(controller);
    if (status && spectrel && spectrel->hasRevisionEOrLater())
        status->deviceAttached(spectrel);
    if (spectrel)
        ui->singleScan->setText(tr("Single scan (%1)").arg(singleModeCondition(spectrel)));
}

void SpectrelGen2MeasurementView::handleStep(DeviceController* controller, int step)
{
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(controller);
    // For an instrument short of a full second generation, step 0 is still passed on, so that the
    // base can reset the page when the device goes away. Its other steps are dropped and do not
    // start the sequence.
    if (!spectrel || !spectrel->hasRevisionEOrLater() || !spectrel->hasUVLed()) {
        if (step == 0)
            SpectrelBaseMeasurementView::handleStep(controller, 0);
        return;
    }
    // Step 0 is let through to the base even for a refused instrument, as the page has to notice
    // the detachment. Other steps end here, so beginSequence is not reached.
    if (step != 0 && refusesBrightenerChart(spectrel)) {
        updateForAttachedDevice(spectrel);
        showBrightenerRefusal(spectrel);
        return;
    }
    SpectrelBaseMeasurementView::handleStep(controller, step);
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (step == 4 && chart && chart->measurementDevice() == 1) {
        auto* gen2 = dynamic_cast<SpectrelGen2DeviceController*>(spectrel);
        // The direction goes back to 1 only when no forward pass is waiting for its return and the
        // step did not arrive from inside handleMeasurementBegan. Resetting it in either case
        // would turn a backward pass into a forward one.
        if (gen2 && !_forwardScanDone && !_measurementBeginInProgress && isDualScan(gen2))
            gen2->setScanningDirection(1);
        configureRowScanning(spectrel);
    }
}

// Tells the instrument to recognise patches by position and how many to expect on a line. That
// count is the chart's column count; a shorter row is dealt with later by checkPatchCountOfRow.
// Spot modes have no line and are left alone.
void SpectrelGen2MeasurementView::configureRowScanning(DeviceController* controller)
{
    auto* gen2 = dynamic_cast<SpectrelGen2DeviceController*>(controller);
    if (!gen2 || !_model || !_model->testChartInfo())
        return;
    const std::string mode = gen2->mode();
    if (mode != ZevrinDevice::kZVDeviceModeScanningReflectanceDual
        && mode != ZevrinDevice::kZVDeviceModeScanningReflectance)
        return;
    gen2->usePositionRecognition();
    gen2->setNumberOfPatchesPerLine(_model->testChartInfo()->numberPatchColumns());
}

void SpectrelGen2MeasurementView::handleCalibrationBegan(DeviceController* controller)
{
    if (controller && isFullSecondGeneration(controller))
        SpectrelBaseMeasurementView::handleCalibrationBegan(controller);
}

void SpectrelGen2MeasurementView::handleCalibrationFinished(DeviceController* controller, int code)
{
    if (controller && isFullSecondGeneration(controller))
        SpectrelBaseMeasurementView::handleCalibrationFinished(controller, code);
}

void SpectrelGen2MeasurementView::handleMeasurementBegan(DeviceController* controller, bool byHardware)
{
    if (!controller || !isFullSecondGeneration(controller))
        return;
    // The flag covers just the base call, which may call beginSequence. If that delivers step 4
    // before it returns, handleStep sees the flag and leaves the scanning direction of the running
    // measurement as it is.
    _measurementBeginInProgress = true;
    SpectrelBaseMeasurementView::handleMeasurementBegan(controller, byHardware);
    _measurementBeginInProgress = false;
}

void SpectrelGen2MeasurementView::playAlertSoundAfter(int milliseconds)
{
    // On the backward pass the delay shrinks to 1 ms, for example from the 500 ms that the base
    // passes for a measurement begun by hardware. isDualScan also covers a null controller before
    // its direction is read.
    SpectrelGen2DeviceController* spectrel = gen2Controller();
    if (isDualScan(spectrel) && spectrel->scanningDirection() == 2)
        milliseconds = 1;
    SpectrelBaseMeasurementView::playAlertSoundAfter(milliseconds);
}

void SpectrelGen2MeasurementView::handleModeChanged(DeviceController* controller, const std::string& mode)
{
    if (!controller || !isFullSecondGeneration(controller))
        return;
    SpectrelBaseMeasurementView::handleModeChanged(controller, mode);
    // A dual scan starts with its forward pass, so entering the mode sets direction 1 whatever
    // direction was left from before.
    if (mode == ZevrinDevice::kZVDeviceModeScanningReflectanceDual)
        if (auto* gen2 = dynamic_cast<SpectrelGen2DeviceController*>(controller))
            gen2->setScanningDirection(1);
}

void SpectrelGen2MeasurementView::handleFailure(DeviceController* controller, int code)
{
    if (!controller || !isFullSecondGeneration(controller))
        return;
    SpectrelBaseMeasurementView::handleFailure(controller, code);
    // Forgets the forward pass. Later attribute changes then light no direction LED, and the next
    // step 4 is free to set the direction to 1 again.
    _forwardScanDone = false;
}

// Lights the LED for the way back once a forward pass has been accepted. The direction just
// scanned comes either with the change itself or, if only the scanning direction changed, from the
// controller. Left to right gives state 4, the opposite state 5.
void SpectrelGen2MeasurementView::handleAttributes(
    DeviceController* controller, const std::map<std::string, std::string>& changes)
{
    auto* gen2 = dynamic_cast<SpectrelGen2DeviceController*>(controller);
    if (!gen2 || !isFullSecondGeneration(gen2) || !_forwardScanDone)
        return;
    const auto last = changes.find(ZevrinDevice::kZVDeviceSpectrelAttributeLastScanningDirection);
    if (last != changes.end()) {
        gen2->setIndicatorLed(last->second == ZevrinDevice::kZVDeviceSpectrelLastScanningDirectionLeftToRight ? 4 : 5);
        // Cleared after use, so that one forward pass sets the LED once and further attribute
        // changes are ignored until the next one.
        _forwardScanDone = false;
    } else if (changes.count(ZevrinDevice::kZVDeviceSpectrelAttributeScanningDirection)) {
        // An empty or undefined direction lights nothing, yet the forward pass still counts as
        // dealt with.
        const std::string direction = gen2->lastScanningDirection();
        if (direction == ZevrinDevice::kZVDeviceSpectrelLastScanningDirectionLeftToRight)
            gen2->setIndicatorLed(4);
        else if (!direction.empty() && direction != ZevrinDevice::kZVDeviceSpectrelLastScanningDirectionUndefined)
            gen2->setIndicatorLed(5);
        _forwardScanDone = false;
    }
}

void SpectrelGen2MeasurementView::deviceBecameOnline(DeviceController* controller)
{
    SpectrelBaseMeasurementView::deviceBecameOnline(controller);
    auto* gen2 = dynamic_cast<SpectrelGen2DeviceController*>(controller);
    if (!gen2)
        return;
    VelquorSettings* settings = VelquorSettings::instance();
    // A setting that was not stored counts as true, so precision calibration is requested unless
    // it was switched off. SimulateLampRestore below works the other way round and needs an
    // explicit true.
    if (settings
            ->value(QString::fromStdString(ZevrinDevice::kZVDeviceSpectrelAttributePrecisionCalibration),
                QStringLiteral("true"))
            .toBool())
        gen2->requestPrecisionCalibration();
    if (settings->value(QStringLiteral("SimulateLampRestore"), QStringLiteral("false")).toBool())
        gen2->simulateLampRestore();
}

// Takes the readings of one pass. A dual scan needs two accepted passes over a row: the first only
// switches the direction and asks for the same row, the second stores it and moves on. Other modes
// store and advance at once.
void SpectrelGen2MeasurementView::handleMeasurements(DeviceController* controller, const std::vector<Measurement>& all)
{
    auto* gen2 = dynamic_cast<SpectrelGen2DeviceController*>(controller);
    if (!gen2 || !isFullSecondGeneration(gen2))
        return;
    if (refusesBrightenerChart(gen2)) {
        showBrightenerRefusal(gen2);
        return;
    }
    std::vector<Measurement> readings = all;
    const bool dual = isDualScan(gen2);
    // A strip of the reference chart brings one reading more than is wanted, at its start. A
    // backward pass meets that end last, so there the last reading goes: of 11 readings taken
    // backward, the first 10 stay.
    if (isXmlReferenceChart() && !readings.empty()) {
        const int direction = gen2->scanningDirection();
        if (!dual || direction == 1)
            readings.erase(readings.begin());
        else if (direction == 2)
            readings.pop_back();
    }
    resetCalibrationStandard();
    const bool ok = processMeasurements(gen2, readings);
    if (dual) {
        // A backward pass rejected further down may already have put the direction back to 1. Then
        // ok is false, and this branch returns without asking for a return pass.
        if (gen2->scanningDirection() == 1) {
            if (ok) {
                gen2->setScanningDirection(2);
                _forwardScanDone = true;
                ui->_messageLabel->setText(tr("Forward scan complete: Please scan the row again in the opposite "
                                              "direction to complete the measurement"));
                Utilities::playAlertSound();
                // The same row once more, the other way: a user scans it back.
                askForSelectedRow();
            }
            return;
        }
        // Whether or not the backward pass was accepted, the next scan starts forward again, be it
        // of the next row or of this one.
        gen2->setScanningDirection(1);
        _forwardScanDone = false;
    }
    if (ok)
        advanceAfterReading(gen2, true);
}

// Checks one pass in order: patch count, conversion, colours against the chart. The selected row
// counts from 1 while patch locations count from 0, hence row - 1: selected row 3 is looked up and
// stored as row 2.
bool SpectrelGen2MeasurementView::processMeasurementsReceivedPerRow(const std::vector<Measurement>& readings)
{
    SpectrelGen2DeviceController* gen2 = gen2Controller();
    if (!gen2 || !_scene || !_model)
        return false;
    const int row = _scene->selectedRowIndex();
    const int rowNumber = currentRowNumber();
    if (!checkPatchCountOfRow(readings))
        return false;
    QVector<ZVCT::MeasuredColor> colours;
    if (!convertMeasurements(readings, colours))
        return false;
    QList<QColor> reference;
    QList<QColor> measured;
    if (!getReferenceAndMeasuredQColors(colours, row - 1, reference, measured)) {
        setIndicatorLed(2);
        return false;
    }
    const int order = _model->compareMeasurementOrder(reference, measured);
    const bool dual = isDualScan(gen2);
    if (order == 4) {
        ui->_messageLabel->setText(
            tr("Error: Reference colors do not match measured values. Make sure you are scanning row %1 and try "
               "again ")
                .arg(rowNumber));
        Utilities::playAlertSoundThreeTimes();
        // A mismatch on either pass makes the user begin the row anew, so the direction must not
        // stay at 2.
        if (dual)
            gen2->setScanningDirection(1);
        setIndicatorLed(3);
        return false;
    }
    // The forward pass is only checked for the right row. Its values are not stored; those of the
    // backward pass are.
    if (dual && gen2->scanningDirection() == 1)
        return true;
    setIndicatorLed(1);
    return storeRow(colours, order, reference.size(), row - 1, 0);
}

bool SpectrelGen2MeasurementView::convertMeasurements(
    const std::vector<Measurement>& readings, QVector<ZVCT::MeasuredColor>& colours)
{
    if (!SpectrelBaseMeasurementView::convertMeasurements(readings, colours)) {
        setIndicatorLed(2);
        return false;
    }
    SpectrelGen2DeviceController* gen2 = gen2Controller();
    // After the backward pass a reading has to carry three values, in line with the three
    // conditions conditionsOfMode lists for an instrument with a UV LED. The first colour stands
    // for the row. With fewer, both passes are needed again, so the direction returns to 1.
    if (isDualScan(gen2) && gen2->scanningDirection() == 2 && (colours.isEmpty() || colours.first().size() != 3)) {
        gen2->setScanningDirection(1);
        setIndicatorLed(2);
        ui->_messageLabel->setText(tr("Error: Incomplete dual measurement. Wait until the blue light on the device is "
                                      "flashing before starting backward scanning. Please scan row %1 again.")
                                       .arg(currentRowNumber()));
        return false;
    }
    return true;
}

// First generation.

SpectrelMeasurementView::SpectrelMeasurementView(MeasurementModel* model, QWidget*)
    : SpectrelBaseMeasurementView(new SpectrelDeviceStatusControl, model)
{
    // Stands until an instrument is attached; updateForAttachedDevice then puts in the condition
    // that instrument measures.
    ui->spotMode->setText(tr("Spot (M0)"));
}

void SpectrelMeasurementView::applyBasicRecognition(DeviceController* controller)
{
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(controller);
    // Limited to revision E or later in the scanning mode, so it can be called after any step
    // without touching a spot measurement or an older instrument.
    if (spectrel && spectrel->hasRevisionEOrLater()
        && spectrel->mode() == ZevrinDevice::kZVDeviceModeScanningReflectance)
        spectrel->useBasicRecognition();
}

void SpectrelMeasurementView::updateLowResolutionControls(DeviceController* controller)
{
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(controller);
    const bool feature = spectrel && spectrel->hasLowResolution();
    ui->lblLowResolutionTestChart->setEnabled(feature);
    ui->lowResolutionTestChartCheckBox->setEnabled(feature);
    // isLowResolutionScan is reached only when feature is true, which implies that spectrel is not
    // null. Without the feature the box is both disabled and unchecked.
    ui->lowResolutionTestChartCheckBox->setChecked(feature && spectrel->isLowResolutionScan());
}

void SpectrelMeasurementView::showEvent(QShowEvent* event)
{
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    // This page hides dualScan, so a chart left in mode 2 moves to mode 1 before the base reads
    // it. Otherwise checkMeasurementModeButton would check a hidden button.
    if (chart && chart->measurementMode() == 2)
        chart->setMeasurementMode(1);
    SpectrelBaseMeasurementView::showEvent(event);
    ui->dualScan->hide();
    ui->dualSpotMode->hide();
    ui->lblLowResolutionTestChart->show();
    ui->lowResolutionTestChartCheckBox->show();
    if (SpectrelDeviceController* spectrel = controller()) {
        applyBasicRecognition(spectrel);
        updateLowResolutionControls(spectrel);
        refreshSelectionIfCalibrated(spectrel);
    }
}

void SpectrelMeasurementView::updateForAttachedDevice(DeviceController* controller)
{
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(controller);
    if (auto* status = dynamic_cast<SpectrelDeviceStatusControl*>(_deviceStatusControl))
        status->deviceAttached(controller);
    // With no controller of this type the labels fall back to M0, the same answer
    // singleModeCondition gives for an unfiltered instrument with no illumination mode of its own.
    const QString condition = spectrel ? singleModeCondition(spectrel) : QStringLiteral("M0");
    ui->spotMode->setText(tr("Spot (%1)").arg(condition));
    ui->singleScan->setText(tr("Single scan (%1)").arg(condition));
}

void SpectrelMeasurementView::handleStep(DeviceController* controller, int step)
{
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(controller);
    if (!spectrel)
        return;
    // Attaching and detaching reach the base without asking acceptsDevice. Later steps need an
    // instrument the workflow accepts, so a refused one does not get as far as a row being asked
    // for.
    if (step == 0 || step == 1) {
        SpectrelBaseMeasurementView::handleStep(controller, step);
        return;
    }
    if (!acceptsDevice(controller))
        return;
    SpectrelBaseMeasurementView::handleStep(controller, step);
    // Runs after the base, which has just applied the chart's mode, because applyBasicRecognition
    // looks at the mode the controller reports.
    if (step == 200)
        applyBasicRecognition(controller);
}

void SpectrelMeasurementView::handleCalibrationBegan(DeviceController* controller)
{
    SpectrelBaseMeasurementView::handleCalibrationBegan(controller);
    // Repeated after the base has handled the event, as in the next handlers, so that the low
    // resolution box follows what the instrument reports at that point.
    updateLowResolutionControls(dynamic_cast<SpectrelDeviceController*>(controller));
}

void SpectrelMeasurementView::handleCalibrationFinished(DeviceController* controller, int code)
{
    SpectrelBaseMeasurementView::handleCalibrationFinished(controller, code);
    updateLowResolutionControls(dynamic_cast<SpectrelDeviceController*>(controller));
}

void SpectrelMeasurementView::handleFailure(DeviceController* controller, int code)
{
    SpectrelBaseMeasurementView::handleFailure(controller, code);
    updateLowResolutionControls(dynamic_cast<SpectrelDeviceController*>(controller));
}

void SpectrelMeasurementView::deviceBecameOnline(DeviceController* controller)
{
    SpectrelBaseMeasurementView::deviceBecameOnline(controller);
    ui->dualScan->hide();
    if (dynamic_cast<SpectrelDeviceController*>(controller)) {
        applyBasicRecognition(controller);
        updateLowResolutionControls(controller);
    }
}

void SpectrelMeasurementView::handleDeviceMeasurementMode(int mode)
{
    // Low resolution concerns rows that are scanned, so the box and its label disappear in spot
    // mode, 3.
    ui->lblLowResolutionTestChart->setVisible(mode != 3);
    ui->lowResolutionTestChartCheckBox->setVisible(mode != 3);
    SpectrelBaseMeasurementView::handleDeviceMeasurementMode(mode);
}

void SpectrelMeasurementView::handleMeasurements(DeviceController* controller, const std::vector<Measurement>& all)
{
    if (!controller || !acceptsDevice(controller))
        return;
    std::vector<Measurement> readings = all;
    // The extra reading lies at the start of a reference strip. This page has no backward pass, so
    // it is the first one that goes.
    if (isXmlReferenceChart() && !readings.empty())
        readings.erase(readings.begin());
    resetCalibrationStandard();
    if (processMeasurements(controller, readings))
        advanceAfterReading(controller, false);
}

bool SpectrelMeasurementView::processMeasurementsReceivedPerRow(const std::vector<Measurement>& readings)
{
    if (!_scene || !_model || !_model->testChartInfo())
        return false;
    const int row = _scene->selectedRowIndex();
    const int rowNumber = currentRowNumber();
    if (!checkPatchCountOfRow(readings)) {
        setIndicatorLed(2);
        return false;
    }
    QVector<ZVCT::MeasuredColor> colours;
    if (!convertMeasurements(readings, colours)) {
        setIndicatorLed(2);
        return false;
    }
    QList<QColor> reference;
    QList<QColor> measured;
    if (!getReferenceAndMeasuredQColors(colours, row - 1, reference, measured)) {
        setIndicatorLed(2);
        return false;
    }
    const int order = _model->compareMeasurementOrder(reference, measured);
    if (order != 4)
        setIndicatorLed(1);
    // On the short last row of a reference chart the patches sit at the right end. With 24 columns
    // and 20 patches in that row the offset is 4, and the first reading goes to column 4 instead
    // of 0. For other rows it is 0.
    const int offset = isXmlReferenceChart() ? emptyPlacesOfLastRow(rowNumber) : 0;
    if (order == 4) {
        ui->_messageLabel->setText(
            tr("Error: Reference colors do not match measured values. Make sure you are scanning row %1 and try "
               "again ")
                .arg(rowNumber));
        Utilities::playAlertSoundThreeTimes();
        setIndicatorLed(3);
        return false;
    }
    return storeRow(colours, order, reference.size(), row - 1, offset);
}
