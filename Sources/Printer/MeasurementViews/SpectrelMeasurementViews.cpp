/*
 * Runs the hand-held's measurement pages: it turns controller callbacks into page state, asks for
 * a row or patch, and checks and stores what was read. Callbacks pass through guarded to a handle
 * method, and handleStep leads from connection through calibration to a selection. Readings go
 * through processMeasurements to storeRow or a single patch, then advanceAfterReading picks the
 * next place or finishes the chart. The chart's measurement mode decides desiredMode, so it has to
 * be stored before a mode is applied. A chart with all its readings stays untouched until the user
 * agrees to measure again.
 */
#include "SpectrelMeasurementViews.h"

#include <algorithm>
#include <tuple>

#include <QApplication>
#include <QTimer>

#include "ColorEngineHandles.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceDependentColorValue.h"
#include "Exception.h"
#include "InstrumentCallbackGuard.h"
#include "InstrumentInstructions.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "PatchGridScene.h"
#include "ProfilesDirectory.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "SceneAsks.h"
#include "Spectrel2DeviceStatusControl.h"
#include "SpectrelDeviceStatusControl.h"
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

bool isEasyWorkflow()
{
    return WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileEasy;
}

// The serial number as the chart keeps it: its decimal value, 0 for anything else.
int serialNumberOf(const std::string& text)
{
    // The whole text has to be a decimal number in int range: "1234" gives 1234, while "12A4" or a
    // number too large gives 0.
    bool ok = false;
    const int number = QString::fromStdString(text).toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

SpectrelBaseMeasurementView::SpectrelBaseMeasurementView(DeviceStatusControlBase* status, MeasurementModel* model)
    : MeasurementViewBase(model, status, new PatchGridScene, new SpectrelInstructions, new SpectrelCalibration)
{
    // The cast rests on the SpectrelCalibration handed to the base in the initialiser; passing
    // another widget there would make it invalid.
    m_calibration = static_cast<SpectrelCalibration*>(_calibrationWidget);
    // One shot per pick: each start begins the wait again, so of several quick picks only the last
    // one leads to the question.
    m_pickTimer.setSingleShot(true);
    connect(&m_pickTimer, &QTimer::timeout, this, &SpectrelBaseMeasurementView::confirmMeasuringAgain);
    setupDeviceControls();
    connectChartScene();
    ui->_messageLabel->setText(tr(""));
    if (model)
        connect(model, &MeasurementModel::sgWorkflowLoaded, this, [this] { m_resumeAfterLoad = true; });
}

bool SpectrelBaseMeasurementView::resumeAfterLoad()
{
    // A chart opened with some of its readings goes on where they end, once.
    if (!m_resumeAfterLoad)
        return false;
    // Cleared before the search, so a load is followed by one attempt, even if that finds nothing
    // to select.
    m_resumeAfterLoad = false;
    return selectFirstPlaceWithoutReadings();
}

// Selects the first place in page, row and column order that still lacks readings, whatever order
// the patches are held in. Returns false, with the selection untouched, for a chart with no
// readings at all or none missing; callers then choose a place themselves.
bool SpectrelBaseMeasurementView::selectFirstPlaceWithoutReadings()
{
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart || !_scene || !chart->hasAnyMeasurement())
        return false;
    const ZVCT::IlluminationModeList conditions = ownConditions();
    const bool spot = _scene->highlightMode() == 3;
    bool found = false;
    int page = 0, row = 0, column = 0;
    for (const ZVCT::Patch& patch : chart->patches()) {
        const auto& at = patch.location();
        // Pages count from 1 and rows from 0, so anything below that has no place on a sheet and
        // could not be selected.
        if (at.page < 1 || at.row < 0)
            continue;
        // With conditions known, a patch counts as read only if it has a value for each of them:
        // one with M0 alone is still open when M0 and M2 are wanted. With none known, any measured
        // colour is enough.
        const bool read = conditions.isEmpty()
            ? !patch.measuredColors().isEmpty()
            : std::all_of(conditions.cbegin(), conditions.cend(), [&patch](eIlluminationMode mode) {
                  ZVCT::MeasuredColorValue* measured = nullptr;
                  return patch.measuredColor(mode, measured) && measured;
              });
        if (read)
            continue;
        // Rows are scanned whole, so the column is levelled to 0 and the patches of a row compare
        // equal. In spot mode the column decides as well.
        const int placeColumn = spot ? at.column : 0;
        // The tuple compares page first, then row, then column: (1, 5, 0) comes before (2, 0, 0).
        if (!found || std::tie(at.page, at.row, placeColumn) < std::tie(page, row, column)) {
            found = true;
            page = at.page;
            row = at.row;
            column = placeColumn;
        }
    }
    if (!found)
        return false;
    // The page has to be turned before the selection, which is given as a row and column of the
    // page shown. The scene counts both from 1, hence the + 1.
    if (page != _currentPage)
        setCurrentPage(page);
    if (spot)
        _scene->selectPatch(row + 1, column + 1);
    else
        _scene->selectRow(row + 1);
    return true;
}

SpectrelBaseMeasurementView::~SpectrelBaseMeasurementView()
{
    // The controller may outlive this view, and a listener left in its list would be called after
    // its destruction.
    if (SpectrelDeviceController* spectrel = controller())
        spectrel->removeListener(this);
}

SpectrelCalibration* SpectrelBaseMeasurementView::calibrationWidget() const
{
    return m_calibration;
}

// Looked up afresh at each call and null when there is no controller of this type, so each caller
// has to check the result.
SpectrelDeviceController* SpectrelBaseMeasurementView::controller()
{
    return dynamic_cast<SpectrelDeviceController*>(
        DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
}

QString SpectrelBaseMeasurementView::singleModeCondition(const SpectrelDeviceController* spectrel)
{
    return singleModeIllumination(spectrel) == eIlluminationM2 ? QStringLiteral("M2") : QStringLiteral("M0");
}

// Illumination modes 0 and 2 name their condition directly. For any other value the filter
// decides: M2 behind it, M0 without it. A null controller is mapped to -1 and so ends at M0.
eIlluminationMode SpectrelBaseMeasurementView::singleModeIllumination(const SpectrelDeviceController* spectrel)
{
    switch (spectrel ? spectrel->illuminationMode() : -1) {
    case 0:
        return eIlluminationM0;
    case 2:
        return eIlluminationM2;
    default:
        return spectrel && spectrel->hasUVCutFilter() ? eIlluminationM2 : eIlluminationM0;
    }
}

// Empty means that no instrument is active. A dual mode gives M0, M1 and M2 with a UV LED and M0
// and M2 without one; a single mode gives one condition.
ZVCT::IlluminationModeList SpectrelBaseMeasurementView::conditionsOfMode() const
{
    const SpectrelDeviceController* spectrel = controller();
    if (!spectrel || spectrel->currentStep() == 0)
        return {};
    const std::string mode = desiredMode();
    if (mode == ZevrinDevice::kZVDeviceModeScanningReflectanceDual
        || mode == ZevrinDevice::kZVDeviceModeSpotReflectanceDual)
        return spectrel->hasUVLed() ? ZVCT::IlluminationModeList { eIlluminationM0, eIlluminationM1, eIlluminationM2 }
                                    : ZVCT::IlluminationModeList { eIlluminationM0, eIlluminationM2 };
    return { singleModeIllumination(spectrel) };
}

SpectrelGen2DeviceController* SpectrelBaseMeasurementView::gen2Controller()
{
    return dynamic_cast<SpectrelGen2DeviceController*>(controller());
}

// Runs a callback's body and takes an empty text from instrumentCallbackFailure as success. After
// a failure the page must not stay blocked half way through a calibration or a scan, so the
// cursor, the page buttons and the device panel are released and the measurement is reported as
// ended.
template <typename Body> void SpectrelBaseMeasurementView::guarded(const char* where, Body body)
{
    const QString failure = instrumentCallbackFailure("SpectrelBaseMeasurementView", where, body);
    if (failure.isEmpty())
        return;
    QApplication::restoreOverrideCursor();
    ui->_messageLabel->setText(failure);
    ui->_pageForwardButton->setEnabled(true);
    ui->_pageBackButton->setEnabled(true);
    ui->deviceInfoWidget->setEnabled(true);
    // Follows _deviceReady rather than plain true, so the button stays off when the failure came
    // with the instrument gone.
    ui->calibrateButton->setEnabled(_deviceReady);
    emit sgMeasurementInProgress(false);
}

void SpectrelBaseMeasurementView::registerDeviceListener()
{
    if (SpectrelDeviceController* spectrel = controller())
        spectrel->addListener(this);
}

void SpectrelBaseMeasurementView::unregisterDeviceListener()
{
    if (SpectrelDeviceController* spectrel = controller())
        spectrel->removeListener(this);
}

// Called from the constructor and again on each show, since the workflow type that decides the
// visible modes may have changed in between.
void SpectrelBaseMeasurementView::setupDeviceControls()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    for (QWidget* hidden : std::initializer_list<QWidget*> { ui->measureBtn, ui->measureButton, ui->cancelButton,
             ui->dualSpotMode, ui->lblBarcode, ui->barcodeCheckBox, ui->numberOfMeasurementPerPatch,
             ui->averagingButton, ui->averagingButtonWidget, ui->lblMpp })
        hidden->hide();
    // The easy workflow offers no spot mode and the OBC workflow no single scan;
    // easyModeCorrection moves a chart accordingly in the first case.
    ui->spotMode->setVisible(type != eWorkflowPrinterProfileEasy);
    ui->singleScan->setVisible(type != eWorkflowPrinterProfileOBC);
    if (_scene)
        _scene->setSelectOnRelease(true);
}

void SpectrelBaseMeasurementView::connectChartScene()
{
    if (!_scene)
        return;
    connect(_scene, &PatchGridScene::sgPatchPicked, this, &SpectrelBaseMeasurementView::onPatchPicked);
    connect(_scene, &PatchGridScene::sgDoubleClicked, this, &SpectrelBaseMeasurementView::onPatchDoubleClicked);
    connect(_scene, &PatchGridScene::sgColorSelected, this, &SpectrelBaseMeasurementView::onColorPatchSelected);
}

// A chart kept in mode 3 would have no visible button in the easy workflow, so it becomes mode 1.
// It runs before modes are compared, as desiredMode reads the chart.
void SpectrelBaseMeasurementView::easyModeCorrection()
{
    if (isEasyWorkflow() && _model && _model->testChartInfo() && _model->testChartInfo()->measurementMode() == 3)
        _model->testChartInfo()->setMeasurementMode(1);
}

bool SpectrelBaseMeasurementView::modeMatches(DeviceController* controller) const
{
    return controller && controller->mode() == desiredMode();
}

// Takes stock afresh at each show: a chart that is already whole waits for a pick, and any
// re-measuring under way when the page was left is forgotten.
void SpectrelBaseMeasurementView::keepCompleteChart()
{
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    _completeChartShown = chart && chart->hasMeasurements();
    _measuringAgain = false;
    _measuringWholeChartAgain = false;
}

void SpectrelBaseMeasurementView::showEvent(QShowEvent* event)
{
    keepCompleteChart();
    MeasurementViewBase::showEvent(event);
    if (waitsOnCompleteChart())
        showCompleteChart();
    setupDeviceControls();
    SpectrelDeviceController* spectrel = controller();
    if (spectrel)
        easyModeCorrection();
    // A page can be shown many times, and a second connection would run onFocusChanged twice for
    // one change. hideEvent undoes the connection and the flag together.
    if (!focusSignalConnected) {
        connect(qApp, &QApplication::focusChanged, this, &SpectrelBaseMeasurementView::onFocusChanged);
        focusSignalConnected = true;
    }
    const int step = spectrel ? spectrel->currentStep() : 0;
    ui->calibrateButton->setEnabled(step != 0);
    if (step != 0)
        updateForAttachedDevice(spectrel);
    else if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->deviceNotFound();
    showConditionsOfMode();
}

void SpectrelBaseMeasurementView::hideEvent(QHideEvent* event)
{
    MeasurementViewBase::hideEvent(event);
    // A pick still waiting for its double-click interval would otherwise raise the question to
    // measure again after the page has gone.
    m_pickTimer.stop();
    SceneAsks::withdraw(handHeldName());
    // Lets the hardware error prompt appear once more the next time the page is shown.
    hardwareErrorShown = false;
    if (focusSignalConnected) {
        disconnect(qApp, &QApplication::focusChanged, this, &SpectrelBaseMeasurementView::onFocusChanged);
        focusSignalConnected = false;
    }
}

void SpectrelBaseMeasurementView::onFocusChanged(QWidget* oldWidget, QWidget* newWidget)
{
    // Focus coming from no widget means the application was entered, and focus going to none means
    // it was left. The page listens to the instrument only in between, so scans made while another
    // application is in front do not reach it.
    if (!oldWidget && newWidget) {
        registerDeviceListener();
        if (SpectrelDeviceController* spectrel = controller()) {
            // Steps that passed while the page was not listening are lost, so the sequence is
            // started again to bring page and instrument together.
            spectrel->restartSequence();
            // A calibration may have finished while the listener was removed, and
            // handleCalibrationFinished did not run then. The wait cursor is taken off here
            // instead.
            if (calibrationCursorShown && spectrel->calibrationStatus() == 1) {
                QApplication::restoreOverrideCursor();
                calibrationCursorShown = false;
            }
        }
    } else if (oldWidget && !newWidget) {
        unregisterDeviceListener();
    }
}

// The listener's entries.

void SpectrelBaseMeasurementView::stepDidChange(DeviceController* controller, int step)
{
    guarded("stepDidChange", [&] { handleStep(controller, step); });
}

void SpectrelBaseMeasurementView::didReceiveMeasurements(
    DeviceController* controller, const std::vector<Measurement>& readings)
{
    guarded("didReceiveMeasurements", [&] { handleMeasurements(controller, readings); });
}

void SpectrelBaseMeasurementView::calibrationDidBegin(DeviceController* controller)
{
    guarded("calibrationDidBegin", [&] { handleCalibrationBegan(controller); });
}

void SpectrelBaseMeasurementView::calibrationDidFinish(DeviceController* controller, int, int code)
{
    // Only the code is handed on; handleCalibrationFinished takes 0 as success.
    guarded("calibrationDidFinish", [&] { handleCalibrationFinished(controller, code); });
}

void SpectrelBaseMeasurementView::modeDidChange(DeviceController* controller, const std::string& mode)
{
    guarded("modeDidChange", [&] { handleModeChanged(controller, mode); });
}

void SpectrelBaseMeasurementView::calibrationStatusDidChange(DeviceController* controller, int status)
{
    guarded("calibrationStatusDidChange", [&] {
        if (!acceptsDevice(controller))
            return;
        if (auto* panel = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
            panel->calibrationStatusChanged(controller, status);
    });
}

void SpectrelBaseMeasurementView::didFail(DeviceController* controller, int code)
{
    guarded("didFail", [&] { handleFailure(controller, code); });
}

void SpectrelBaseMeasurementView::attributesDidChange(
    DeviceController* controller, const std::map<std::string, std::string>& changes)
{
    guarded("attributesDidChange", [&] { handleAttributes(controller, changes); });
}

void SpectrelBaseMeasurementView::measurementDidBegin(DeviceController* controller, bool byHardware)
{
    guarded("measurementDidBegin", [&] { handleMeasurementBegan(controller, byHardware); });
}

// The step sequence.

void SpectrelBaseMeasurementView::handleStep(DeviceController* device, int step)
{
    // Follows the controller's sequence. Steps that need the right mode compare it first and
    // restart the sequence on a mismatch, leaving the rest to the step that comes next. A null or
    // foreign controller is ignored.
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(device);
    if (!spectrel)
        return;
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl);
    switch (step) {
    case 0:
        deviceBecameOffline();
        break;
    case 1:
        // The page is brought up to date before beginSequence, which may lead straight to the next
        // step.
        deviceBecameOnline(spectrel);
        spectrel->beginSequence();
        break;
    case 2:
        easyModeCorrection();
        // A calibration belongs to the mode it is made in, so the user is not asked for one until
        // the instrument is in the chart's mode.
        if (!modeMatches(spectrel)) {
            spectrel->restartSequence();
            break;
        }
        ui->_messageLabel->setText(tr(""));
        if (_scene)
            _scene->clearHighlight();
        // The instrument wants its white tile, not a row: no row stays asked for.
        SceneAsks::withdraw(handHeldName());
        showDeviceReadyPage(false);
        if (status)
            status->setStatusText(
                dynamic_cast<SpectrelGen2DeviceController*>(spectrel) && spectrel->hasRevisionEOrLater()
                    ? tr("Open the protective slider for the white reference tile and place the Spectrel 2 device "
                         "over it. Press \"Calibrate\" to begin calibration")
                    : tr("Please place the device on the white calibration plaque and press \"Calibrate\" to begin "
                         "calibration"));
        break;
    case 3:
    case 4:
        showDeviceReadyPage(true);
        // A row or patch is asked for only when the instrument is calibrated, in the chart's mode,
        // and there is a chart with a scene. If any of these is missing, the sequence starts again
        // instead.
        if (spectrel->calibrationStatus() == 1 && modeMatches(spectrel) && chart && _scene) {
            checkMeasurementModeButton(chart->measurementMode());
            // Step 3 comes with patch highlighting, 3, and step 4 with whole rows, 0. It is set
            // before a place is chosen, because selectFirstPlaceWithoutReadings asks the scene for
            // it.
            _scene->setHighlightMode(step == 3 ? 3 : 0);
            // A chart measured whole waits for the user's pick, after a calibration too.
            if (!(waitsOnCompleteChart() && showCompleteChart())) {
                // A freshly loaded chart resumes at its first gap. Otherwise an existing highlight
                // is kept and the first place marked only where there is none, so a calibration in
                // the middle of a chart does not send the user back to the start.
                if (!resumeAfterLoad() && (chart->hasAnyMeasurement() || !_scene->hasSelection()))
                    _scene->highlightFirstIfNone();
                onColorPatchSelected(_scene->selectedRowIndex(), _scene->selectedColumnIndex());
            }
        } else {
            spectrel->restartSequence();
        }
        break;
    case 6:
        easyModeCorrection();
        // The restart depends on hasMode: an instrument that does not offer the wanted mode is
        // left where it is.
        if (spectrel->hasMode(desiredMode()) && !modeMatches(spectrel))
            spectrel->restartSequence();
        break;
    case 200:
        if (chart) {
            checkMeasurementModeButton(chart->measurementMode());
            // The mode requested is the chart's own, so the second-generation page finds no
            // difference and does not ask about clearing readings.
            handleDeviceMeasurementMode(chart->measurementMode());
        }
        break;
    case 201:
        spectrel->clearCalibration(false);
        break;
    default:
        break;
    }
    // Attached, detached or in another mode: the conditions shown before a reading follow.
    showConditionsOfMode();
}

// Resets what depended on the instrument. The cursor needs care: an instrument unplugged during
// calibration sends no finish, and override cursors stack up in Qt, so it is restored only if this
// view set it.
void SpectrelBaseMeasurementView::deviceBecameOffline()
{
    showConnectionPage();
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->deviceNotFound();
    _deviceReady = false;
    hardwareErrorShown = false;
    if (_scene)
        _scene->clearHighlight();
    ui->_messageLabel->setText(QString());
    ui->calibrateButton->setEnabled(false);
    if (calibrationCursorShown) {
        QApplication::restoreOverrideCursor();
        calibrationCursorShown = false;
    }
}

void SpectrelBaseMeasurementView::deviceBecameOnline(DeviceController* device)
{
    // Read later by guarded and handleFailure, which enable the calibrate button again only while
    // an instrument is attached.
    _deviceReady = true;
    ui->calibrateButton->setEnabled(true);
    if (m_calibration)
        m_calibration->updateDeviceImage();
    if (auto* spectrel = dynamic_cast<SpectrelDeviceController*>(device)) {
        updateForAttachedDevice(spectrel);
        easyModeCorrection();
        ui->deviceInfoWidget->setEnabled(true);
        ui->calibrateButton->setEnabled(true);
    }
}

// Measurement modes.

void SpectrelBaseMeasurementView::on_spotMode_clicked()
{
    handleDeviceMeasurementMode(3);
}

void SpectrelBaseMeasurementView::on_dualScan_clicked()
{
    handleDeviceMeasurementMode(2);
}

void SpectrelBaseMeasurementView::on_singleScan_clicked()
{
    handleDeviceMeasurementMode(1);
}

// The order matters: the mode is stored in the chart first, because applyDesiredMode asks
// desiredMode, which reads it back from there.
void SpectrelBaseMeasurementView::handleDeviceMeasurementMode(int mode)
{
    if (_model && _model->testChartInfo())
        _model->testChartInfo()->setMeasurementMode(mode);
    checkMeasurementModeButton(mode);
    applyDesiredMode();
}

void SpectrelBaseMeasurementView::checkMeasurementModeButton(int mode)
{
    switch (mode) {
    case 2:
        ui->dualScan->setChecked(true);
        break;
    case 3:
        ui->spotMode->setChecked(true);
        break;
    case 4:
        ui->dualSpotMode->setChecked(true);
        break;
    // Any mode other than 2, 3 and 4 is shown as single scan, in line with the fallback of
    // desiredMode below.
    default:
        ui->singleScan->setChecked(true);
        break;
    }
}

// Only mode 3 gives a spot mode. Mode 1, mode 2 and a missing chart all give the single scanning
// mode; the second-generation page has its own mapping with dual modes.
std::string SpectrelBaseMeasurementView::desiredMode() const
{
    const int mode = _model && _model->testChartInfo() ? _model->testChartInfo()->measurementMode() : 1;
    return mode == 3 ? ZevrinDevice::kZVDeviceModeSpotReflectance : ZevrinDevice::kZVDeviceModeScanningReflectance;
}

bool SpectrelBaseMeasurementView::isSpotMode(const std::string& mode)
{
    return mode == ZevrinDevice::kZVDeviceModeSpotReflectance || mode == ZevrinDevice::kZVDeviceModeSpotReflectanceDual;
}

bool SpectrelBaseMeasurementView::isScanMode(const std::string& mode)
{
    return mode == ZevrinDevice::kZVDeviceModeScanningReflectance
        || mode == ZevrinDevice::kZVDeviceModeScanningReflectanceDual;
}

void SpectrelBaseMeasurementView::applyDesiredMode()
{
    SpectrelDeviceController* spectrel = controller();
    if (!spectrel)
        return;
    const std::string wanted = desiredMode();
    // changeMode is sent only for a different mode. If the instrument is in the wanted one
    // already, no mode change will follow, so the sequence is started directly.
    if (spectrel->mode() != wanted)
        spectrel->changeMode(wanted);
    else
        spectrel->beginSequence();
}

// Calibration.

void SpectrelBaseMeasurementView::on_calibrateButton_clicked()
{
    onCalibrateDevice();
}

// Starts a calibration at the user's request. On a whole chart it also asks whether to measure it
// all again; a No leaves the chart as it was, but the instrument is calibrated either way.
void SpectrelBaseMeasurementView::onCalibrateDevice()
{
    SpectrelDeviceController* spectrel = controller();
    if (!spectrel)
        return;
    // Remembered so that handleFailure can tell a failed calibration from a reading refused for
    // want of one.
    m_calibrationAsked = true;
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->calibrationStarted();
    // The user's Calibrate on a chart measured whole measures it again from its first row only once agreed.
    if (waitsOnCompleteChart() && agreeToMeasureAgain(tr("the whole chart"))) {
        _completeChartShown = false;
        _measuringWholeChartAgain = true;
        // Starts the tally of pages from nothing: advanceAfterReading uses it to choose the next
        // page when every page already holds readings.
        _pagesMeasuredAgain.clear();
    }
    spectrel->calibrate();
}

void SpectrelBaseMeasurementView::handleCalibrationBegan(DeviceController* device)
{
    if (!acceptsDevice(device))
        return;
    // Set here too, for a calibration that did not start through onCalibrateDevice.
    m_calibrationAsked = true;
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->calibrationStarted();
    ui->calibrateButton->setEnabled(false);
    ui->deviceInfoWidget->setEnabled(false);
    // The flag keeps a repeated begin from pushing a second wait cursor, which a single restore at
    // the end would not remove.
    if (!calibrationCursorShown) {
        calibrationCursorShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void SpectrelBaseMeasurementView::handleCalibrationFinished(DeviceController* device, int code)
{
    if (!acceptsDevice(device))
        return;
    m_calibrationAsked = false;
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->calibrationFinished(device, code);
    // Only a successful calibration, code 0, moves the sequence on. After a failure the controls
    // come back all the same, so the user can try again.
    if (code == 0)
        device->beginSequence();
    ui->calibrateButton->setEnabled(true);
    ui->deviceInfoWidget->setEnabled(true);
    if (calibrationCursorShown) {
        calibrationCursorShown = false;
        QApplication::restoreOverrideCursor();
    }
}

void SpectrelBaseMeasurementView::handleModeChanged(DeviceController* device, const std::string&)
{
    // Sent before the instrument is checked, so that a measurement shown as running ends even if
    // the workflow refuses the device.
    emit sgMeasurementInProgress(false);
    if (!acceptsDevice(device))
        return;
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl))
        status->modeChanged(device);
}

void SpectrelBaseMeasurementView::handleMeasurementBegan(DeviceController* device, bool byHardware)
{
    if (!acceptsDevice(device))
        return;
    showMeasurementPage();
    if (device->currentStep() == 6)
        device->beginSequence();
    emit sgMeasurementInProgress(true);
    // Half a second after a start by hardware, a sound is played; a start from the program gets
    // none. The second-generation page shortens the wait for a backward pass.
    if (byHardware)
        playAlertSoundAfter(500);
}

void SpectrelBaseMeasurementView::playAlertSoundAfter(int milliseconds)
{
    // With this view as context the timer's call is dropped if the view is destroyed before it
    // fires.
    QTimer::singleShot(milliseconds, this, [] { Utilities::playAlertSound(); });
}

// Errors.

QString SpectrelBaseMeasurementView::decodeError(int responseCode)
{
    // The row as the user counts it, from 1. Codes not listed here get their text from the base
    // view.
    const int row = currentRowNumber();
    switch (responseCode) {
    case 20:
        return tr("Error: The scan was started before the lamp was ready. Press the scan button and wait 2 seconds "
                  "before reading the row. Please scan row %1 again")
            .arg(row);
    case 25:
        return tr("Error reading strip. Make sure the printed target matches the number of columns expected to be "
                  "measured. Please rescan row %1 again.")
            .arg(row);
    case 27:
        return tr("Error: An internal error has occurred. Please rescan row %1 again.").arg(row);
    case 63:
    case 64:
    case 67:
        return tr("Error: Incomplete measurement. Do not release the scan button until the entire row is read. Please "
                  "scan row %1 again.")
            .arg(row);
    case 66:
        return tr("Error: Incomplete measurement. Please rescan row %1 at a slower speed.").arg(row);
    default:
        return MeasurementViewBase::decodeError(responseCode);
    }
}

void SpectrelBaseMeasurementView::handleFailure(DeviceController* device, int code)
{
    emit sgMeasurementInProgress(false);
    if (!acceptsDevice(device))
        return;
    auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl);
    // At step 2 the instrument is waiting for calibration, so the failure concerns the status
    // panel. At other steps it concerns a reading and goes to the message line, with an alert
    // sound unless it is a hardware error.
    if (device->currentStep() == 2) {
        // A reading refused because the instrument wants calibrating is no failed calibration: the
        // panel keeps asking for one.
        if (status && m_calibrationAsked)
            status->deviceFailed(device, code);
        m_calibrationAsked = false;
    } else {
        ui->_messageLabel->setText(decodeError(code));
        // A hardware error leaves at once, because the lines below would enable the controls that
        // handleHardwareError has just disabled.
        if (handleHardwareError(code, device))
            return;
        Utilities::playAlertSoundThreeTimes();
    }
    ui->_pageForwardButton->setEnabled(true);
    ui->_pageBackButton->setEnabled(true);
    ui->deviceInfoWidget->setEnabled(true);
    ui->calibrateButton->setEnabled(_deviceReady);
}

// Handles the three codes that point to a fault of the instrument itself and returns true for
// them, with the controls disabled. For any other code it returns false and changes nothing.
bool SpectrelBaseMeasurementView::handleHardwareError(int code, DeviceController* device)
{
    QString text;
    switch (code) {
    case 28:
        text = tr("The internal diagnostic of your Spectrel 2 has discovered a problem with the instrument. Please "
                  "launch Vortlin to obtain more information");
        break;
    case 62:
        text = tr("The internal diagnostic of your Spectrel 2 has discovered a problem with the power supply of your "
                  "USB port. if you run the instrument on a self-powered USB hub check the hub`s power supply. If "
                  "you run the instrument on a bus powered USB hub reduce the number of devices on the hub or switch "
                  "to a self-powered USB hub.");
        break;
    case 65:
        text = tr("The internal diagnostic of your Spectrel 2 has discovered a problem with the spectral sensor. "
                  "Please launch Vortlin to obtain more information");
        break;
    default:
        return false;
    }
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl)) {
        status->deviceFailed(device, code);
        status->setTitle(tr("Hardware error"));
    }
    if (!hardwareErrorShown) {
        // Set before the prompt opens, so a further failure arriving meanwhile does not open
        // another one. It is reset when the instrument goes offline or the page is hidden.
        hardwareErrorShown = true;
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical, tr("Hardware Error"),
            text, QMessageBox::Ok, QMessageBox::NoButton);
    }
    for (QWidget* control : std::initializer_list<QWidget*> { ui->_pageForwardButton, ui->_pageBackButton,
             ui->deviceInfoWidget, ui->lowResolutionTestChartCheckBox, ui->calibrateButton })
        control->setEnabled(false);
    return true;
}

// More than a query: on a refusal it disables the device panel and the calibrate button and puts
// the reason in the status panel. Outside the OBC workflow any Spectrel controller is accepted;
// null or another type is refused without touching the page.
bool SpectrelBaseMeasurementView::acceptsDevice(DeviceController* device)
{
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(device);
    if (!spectrel)
        return false;
    if (WorkflowModel::getCurrentWorkflowType() != eWorkflowPrinterProfileOBC)
        return true;
    // Behind its UV-cut filter the instrument reads M2 only; OBC needs M0 and M2.
    if (spectrel->hasRevisionEOrLater() && spectrel->hasUVLed() && !spectrel->hasUVCutFilter())
        return true;
    ui->deviceInfoWidget->setEnabled(false);
    if (auto* status = dynamic_cast<DeviceStatusControlBase*>(_deviceStatusControl)) {
        status->showDeviceError(9999);
        status->setTitle(tr("Device not supported for OBC scanning"));
    }
    ui->calibrateButton->setEnabled(false);
    return false;
}

void SpectrelBaseMeasurementView::on_lowResolutionTestChartCheckBox_toggled(bool on)
{
    SpectrelDeviceController* spectrel = controller();
    if (!spectrel || !_model || !_model->testChartInfo())
        return;
    // The choice is kept in the chart even if the attached instrument has no low resolution scan;
    // only the call to the instrument depends on that.
    _model->testChartInfo()->setLowTestChartResolution(on);
    if (spectrel->hasLowResolution())
        spectrel->setLowResolutionScan(on);
}

void SpectrelBaseMeasurementView::setIndicatorLed(int state)
{
    // Does nothing for other instruments, so the shared code and the first-generation page can
    // call it without asking which one is attached.
    if (SpectrelGen2DeviceController* spectrel = gen2Controller())
        if (spectrel->hasRevisionEOrLater() && spectrel->hasIndicatorLed())
            spectrel->setIndicatorLed(state);
}

// Rows, columns and the selection text.

int SpectrelBaseMeasurementView::currentRowNumber() const
{
    return _scene ? _scene->selectedRowIndex() : -1;
}

// Takes a column counted from 0. The first 26 are A to Z; after that a number tells the round: 26
// / 26 + 1 = 2 makes column 26 "2A", 27 is "2B" and 52 is "3A".
QString SpectrelBaseMeasurementView::columnLabel(int column)
{
    const QChar letter(QLatin1Char(char('A' + column % 26)));
    if (column < 26)
        return QString(letter);
    return QString::number(column / 26 + 1) + letter;
}

void SpectrelBaseMeasurementView::onColorPatchSelected(int rowIndex, int columnIndex)
{
    if (!_scene || !_scene->hasSelection())
        return;
    // An instrument the workflow refuses is asked for nothing: the page keeps saying why.
    SpectrelDeviceController* spectrel = controller();
    if (spectrel && spectrel->currentStep() != 0 && !acceptsDevice(spectrel))
        return;
    // The page's own moves of the highlight (a page turn, a new step of the instrument) and a pick
    // not yet confirmed measure nothing of a chart measured whole.
    if (waitsOnCompleteChart()) {
        // While a pick waits for its double-click interval the whole-chart view is not put back,
        // so the page does not answer the pick before the user has been asked.
        if (!m_pickTimer.isActive())
            showCompleteChart();
        return;
    }
    // The sheets at hand are of the chart's layout before: no row is asked for.
    if (refusesUnprintedLayout())
        return;
    // The indices passed in count from 1, whereas columnLabel expects 0 for the first column,
    // hence the - 1.
    if (selectedMeasurementMode() == 3)
        ui->_messageLabel->setText(tr("Measuring row %1 column %2 on page %3")
                                       .arg(rowIndex)
                                       .arg(columnLabel(columnIndex - 1))
                                       .arg(_currentPage));
    else
        ui->_messageLabel->setText(tr("Measuring row %1 on page %2").arg(rowIndex).arg(_currentPage));
    askForSelectedRow();
}

void SpectrelBaseMeasurementView::askForSelectedRow()
{
    if (!_scene || !_scene->hasSelection())
        return;
    Host::SceneAskPlace onRow;
    onRow.page = _currentPage;
    // The ask counts rows and columns from 0 and keeps the page as the view counts it, from 1: the
    // first row of the first page is page 1, row 0.
    onRow.row = _scene->selectedRowIndex() - 1;
    // Spot mode measures one patch at a time: the ask names it.
    if (selectedMeasurementMode() == 3) {
        onRow.action = Host::SceneAskPlace::Action::Patch;
        onRow.column = _scene->selectedColumnIndex() - 1;
    }
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    // A refused ask replaces the "Measuring row" message, so the user reads about the missing
    // chart instead of being sent to a row.
    if (!SceneAsks::ask(handHeldName(), onRow, chart))
        ui->_messageLabel->setText(
            SceneAsks::missingChartText(SpectrelDeviceStatusControl::displayNameOf(controller()).toStdString(), chart));
}

bool SpectrelBaseMeasurementView::showCompleteChart()
{
    // The ask is withdrawn only if the base did show the chart as whole; otherwise a row may still
    // be wanted.
    if (!MeasurementViewBase::showCompleteChart())
        return false;
    SceneAsks::withdraw(handHeldName());
    return true;
}

bool SpectrelBaseMeasurementView::waitsOnCompleteChart() const
{
    // A chart cleared meanwhile is measured as any other.
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    // The flag alone is not enough, as readings can be cleared while it is set. Both conditions
    // together mean that nothing may be measured without the user's consent.
    return _completeChartShown && chart && chart->hasMeasurements();
}

void SpectrelBaseMeasurementView::onPatchDoubleClicked()
{
    // The patch's data is shown: nothing is measured for the clicks.
    if (waitsOnCompleteChart()) {
        // The first click of a double click has already started the timer through onPatchPicked;
        // without the stop, the question to measure again would follow.
        m_pickTimer.stop();
        showCompleteChart();
    }
}

void SpectrelBaseMeasurementView::onPatchPicked(int rowIndex, int columnIndex)
{
    if (!waitsOnCompleteChart())
        return;
    m_pickedRow = rowIndex;
    m_pickedColumn = columnIndex;
    // Waits as long as a second click may take, so onPatchDoubleClicked can still cancel. The pick
    // is kept in members because the question comes only after that wait.
    m_pickTimer.start(QApplication::doubleClickInterval());
}

void SpectrelBaseMeasurementView::confirmMeasuringAgain()
{
    // The chart may have been cleared or replaced since the pick, in which case there is nothing
    // to confirm.
    if (!waitsOnCompleteChart() || !_scene)
        return;
    const QString place = selectedMeasurementMode() == 3
        ? tr("row %1 column %2 on page %3").arg(m_pickedRow).arg(columnLabel(m_pickedColumn - 1)).arg(_currentPage)
        : tr("row %1 on page %2").arg(m_pickedRow).arg(_currentPage);
    // Checked again after the question, since the chart can change while the prompt is open. In
    // that case and on a No, the whole-chart view is restored.
    if (!agreeToMeasureAgain(place) || !waitsOnCompleteChart()) {
        showCompleteChart();
        return;
    }
    // Has to be false before a place is selected: onColorPatchSelected returns early as long as
    // the page waits on a whole chart, and no row would be asked for.
    _completeChartShown = false;
    _measuringAgain = true;
    if (selectedMeasurementMode() == 3)
        _scene->selectPatch(m_pickedRow, m_pickedColumn);
    else
        _scene->selectRow(m_pickedRow);
    onColorPatchSelected(_scene->selectedRowIndex(), _scene->selectedColumnIndex());
}

// The name under which asks are made and withdrawn. With no controller it falls back to the
// general identifier, so a withdrawal still has a name to use.
std::string SpectrelBaseMeasurementView::handHeldName()
{
    SpectrelDeviceController* spectrel = controller();
    return spectrel ? spectrel->deviceName() : std::string(ZevrinDevice::kZVDeviceIdentifierSpectrel);
}

void SpectrelBaseMeasurementView::refreshSelectionIfCalibrated(DeviceController* device)
{
    if (!device || device->calibrationStatus() != 1 || !_scene)
        return;
    // A resumed chart asks for its first gap right away. Otherwise an existing selection is left
    // alone and the first place marked only if nothing is selected.
    if (resumeAfterLoad())
        onColorPatchSelected(_scene->selectedRowIndex(), _scene->selectedColumnIndex());
    else if (!_scene->hasSelection())
        _scene->highlightFirst();
}

// Readings.

bool SpectrelBaseMeasurementView::processMeasurements(
    DeviceController* device, const std::vector<Measurement>& readings)
{
    const std::string mode = device->mode();
    emit sgMeasurementInProgress(false);
    // Whatever was scanned is a sheet of another layout than the chart's.
    if (refusesUnprintedLayout()) {
        setIndicatorLed(2);
        return false;
    }
    // The mode the instrument reports decides how the readings are taken, not the chart's: a row
    // from a scan, a single patch from a spot. Readings of any other mode are rejected.
    if (isScanMode(mode))
        return processMeasurementsReceivedPerRow(readings);
    if (isSpotMode(mode))
        return processMeasurementReceivedPerSpot(readings);
    return false;
}

// Counts the places left over at the chart's end; it is 0 for any row but the last one of the last
// page. With 10 columns, pages of 20 and 5 rows and 247 patches: 10 * 25 - 247 = 3.
int SpectrelBaseMeasurementView::emptyPlacesOfLastRow(int rowNumber) const
{
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart || chart->rowsPerPage().isEmpty())
        return 0;
    const bool lastPage = _currentPage == chart->rowsPerPage().size() && _currentPage == chart->numberPatchPages();
    if (!lastPage || rowNumber != chart->rowsPerPage().last())
        return 0;
    int chartRows = 0;
    for (int rows : chart->rowsPerPage())
        chartRows += rows;
    return chart->numberPatchColumns() * chartRows - int(chart->patches().size());
}

// Takes the row counted from 0, as patch locations do, and counts on the current page only.
int SpectrelBaseMeasurementView::patchesPlacedInRow(int rowOnPage) const
{
    if (!_model)
        return 0;
    int placed = 0;
    for (const ZVCT::Patch& patch : _model->measurementPatches())
        if (patch.location().page == _currentPage && patch.location().row == rowOnPage)
            ++placed;
    return placed;
}

bool SpectrelBaseMeasurementView::checkPatchCountOfRow(const std::vector<Measurement>& readings)
{
    const TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart)
        return false;
    const int count = int(readings.size());
    const int columns = chart->numberPatchColumns();
    const int row = currentRowNumber();
    // Charts filled down the columns leave a place empty on every row after the last column's
    // end, not only on the last row: the row holds the patches placed in it.
    const int placed = _scene ? patchesPlacedInRow(_scene->selectedRowIndex() - 1) : 0;
    // The patches placed in the row take precedence; a row holding 9 of 10 columns expects 9
    // readings. If none are found there, the column count less the gaps of the last row is used.
    const int expected = placed > 0 ? placed : columns - emptyPlacesOfLastRow(row);
    if (count == expected)
        return true;
    ui->_messageLabel->setText(count < columns
            ? tr("Error: Expected to find %1 patches but got %2. Please try scanning row number %3 at a slower speed.")
                  .arg(expected)
                  .arg(count)
                  .arg(row)
            : tr("Error: Expected to find %1 patches but got %2. Please try scanning row number %3 again.")
                  .arg(expected)
                  .arg(count)
                  .arg(row));
    Utilities::playAlertSoundThreeTimes();
    return false;
}

bool SpectrelBaseMeasurementView::processMeasurementReceivedPerSpot(const std::vector<Measurement>& readings)
{
    emit sgMeasurementInProgress(false);
    // Turned from the scene's count from 1 into the location's count from 0. Without a scene both
    // become -1.
    const int row = (_scene ? _scene->selectedRowIndex() : 0) - 1;
    const int column = (_scene ? _scene->selectedColumnIndex() : 0) - 1;
    // A spot gives exactly one reading. None or several cannot be assigned to the selected patch,
    // so nothing is stored.
    if (readings.size() != 1) {
        ui->_messageLabel->setText(
            tr("Invalid measurement: Expected to find %1 patches but got %2. Please try scanning row %3 and column %4 "
               "again.")
                .arg(1)
                .arg(int(readings.size()))
                .arg(row + 1)
                .arg(columnLabel(column)));
        setIndicatorLed(2);
        return false;
    }
    ZVCT::MeasuredColor colour;
    if (!colour.setMeasuredColorValues(readings.front())) {
        instrumentMeasurementLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "SpectrelBaseMeasurementView::processMeasurementReceivedPerSpot. Error converting ZVD Measurements"));
        setIndicatorLed(2);
        return false;
    }
    if (!updatePatchWithMeasurement(colour, _currentPage, row, column)) {
        instrumentMeasurementLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "SpectrelBaseMeasurementView::processMeasurementReceivedPerSpot. Updating patch into measurement"));
        setIndicatorLed(2);
        return false;
    }
    setIndicatorLed(1);
    return true;
}

bool SpectrelBaseMeasurementView::convertMeasurements(
    const std::vector<Measurement>& readings, QVector<ZVCT::MeasuredColor>& colours)
{
    // Each colour is appended first and filled in place. On a failure the list keeps what was
    // converted so far, so callers must not use it after a false.
    for (const Measurement& reading : readings) {
        colours.append(ZVCT::MeasuredColor());
        if (!colours.last().setMeasuredColorValues(reading)) {
            instrumentMeasurementLog()->error(VELQUOR_LOCATION,
                QStringLiteral("SpectrelBaseMeasurementView::convertMeasurements. Error converting ZVD Measurements"));
            return false;
        }
    }
    return true;
}

bool SpectrelBaseMeasurementView::hasTargetColors() const
{
    if (!_model || _model->measurementPatches().isEmpty())
        return false;
    ZVCT::ColorValue* target = nullptr;
    // The first patch speaks for the chart: if it has no target colour, the patches are not
    // searched for reference colours at all.
    return _model->measurementPatches().first().targetColor(target) && target;
}

// Builds the two lists that compareMeasurementOrder matches up: one measured colour per reading,
// and per column the chart's target or the empty patch colour. Any failed conversion gives false,
// leaving the lists incomplete.
bool SpectrelBaseMeasurementView::getReferenceAndMeasuredQColors(
    const QVector<ZVCT::MeasuredColor>& colours, int row, QList<QColor>& reference, QList<QColor>& measured)
{
    const int columns = _model && _model->testChartInfo() ? _model->testChartInfo()->numberPatchColumns() : 0;
    const bool targets = hasTargetColors();
    // One transform for the strip's device targets: making one for each patch took most of a
    // strip's time.
    ZVCT::EngineHandles::Transform deviceToSrgb;
    QString deviceProfile;
    const auto targetToSrgb = [&](ZVCT::ColorValue* target, ZVCT::RgbColorValue& rgb) {
        auto* device = dynamic_cast<ZVCT::DeviceDependentColorValue*>(target);
        // Only device-dependent targets need a profile; other colours convert themselves and skip
        // the shared transform.
        if (!device)
            return target->convertToSrgb(rgb);
        const QString profile = device->inputProfile();
        // Rebuilt only when the input profile differs from the last one, so patches that share a
        // profile share the transform. A failed build leaves it empty, and the next patch tries
        // again.
        if (!deviceToSrgb || profile != deviceProfile) {
            KLStatus status = KL_SUCCESS;
            deviceToSrgb.reset(ZVCT::ColorValue::createHandleFromTwoProfiles(
                profile, ProfilesDirectory::instance()->srgbProfilePath(), status));
            deviceProfile = profile;
            if (status != KL_SUCCESS)
                deviceToSrgb.reset();
            if (!deviceToSrgb)
                return false;
        }
        return device->setDisplayRGB(deviceToSrgb.get(), rgb);
    };
    for (int i = 0; i < colours.size(); ++i) {
        // The first value of a reading is enough here: the colours serve to recognise the row and
        // its direction, while storeRow later takes the whole reading.
        ZVCT::MeasuredColorValue* value = nullptr;
        if (!colours[i].measuredColorByIndex(0, value) || !value) {
            instrumentMeasurementLog()->error(VELQUOR_LOCATION,
                QStringLiteral("SpectrelBaseMeasurementView::getReferenceAndMeasuredQColors. Could not find any "
                               "measured color values"));
            return false;
        }
        ZVCT::RgbColorValue rgb;
        if (!value->convertToSrgb(rgb)) {
            instrumentMeasurementLog()->error(VELQUOR_LOCATION,
                QStringLiteral("SpectrelBaseMeasurementView::getReferenceAndMeasuredQColors. Could not convert "
                               "spectrals to srgb"));
            return false;
        }
        measured.append(QColor(rgb));
        bool found = false;
        if (targets) {
            for (const ZVCT::Patch& patch : _model->measurementPatches()) {
                const ZVCT::PatchLocation& place = patch.location();
                if (place.page != _currentPage || place.row != row || place.column != i)
                    continue;
                ZVCT::ColorValue* target = nullptr;
                ZVCT::RgbColorValue targetRgb;
                if (!patch.targetColor(target) || !target || !targetToSrgb(target, targetRgb)) {
                    instrumentMeasurementLog()->error(VELQUOR_LOCATION,
                        QStringLiteral("SpectrelBaseMeasurementView::getReferenceAndMeasuredQColors. Could not convert "
                                       "target to srgb"));
                    return false;
                }
                reference.append(QColor(targetRgb));
                found = true;
                break;
            }
        }
        // A place without a target still gets an entry, which keeps the reference list in step
        // with the columns. A reading beyond the last column gets none, so the reference can be
        // shorter than the measured list.
        if (!found && i < columns)
            reference.append(emptyPatchColor());
    }
    return true;
}

bool SpectrelBaseMeasurementView::updatePatchWithMeasurement(
    const ZVCT::MeasuredColor& colour, int page, int row, int column)
{
    if (!_model)
        return false;
    for (ZVCT::Patch& patch : _model->measurementPatches()) {
        const ZVCT::PatchLocation& place = patch.location();
        if (place.page != page || place.row != row || place.column != column)
            continue;
        if (!patch.setMeasuredColor(colour)) {
            instrumentMeasurementLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "SpectrelBaseMeasurementView::updatePatchWithMeasurement(): Failed to set MeasuredColor."));
            return false;
        }
        _model->noteMeasurementDataReplaced();
        return true;
    }
    // No patch at that place is not an error: rows can have empty places, and their readings are
    // passed over.
    return true;
}

// Writes a strip to its row in the order compareMeasurementOrder found. Orders 0 and 1 are forward
// and reversed; 2 and 3 are the same two with the first reading left out. With 5 patches, order 1
// puts reading 0 in column 4, order 2 puts reading 1 in column 0, and order 3 puts reading 1 in
// column 4 and reading 5 in column 0.
bool SpectrelBaseMeasurementView::storeRow(
    const QVector<ZVCT::MeasuredColor>& colours, int order, int count, int row, int offset)
{
    auto store = [&](int colour, int column) {
        // A reading index outside the strip counts as stored, so a shifted order that runs past
        // the end does not fail the row. The offset moves all columns to the right.
        return colour < 0 || colour >= colours.size()
            || updatePatchWithMeasurement(colours[colour], _currentPage, row, column + offset);
    };
    switch (order) {
    case 0:
        for (int k = 0; k < colours.size(); ++k)
            if (!store(k, k))
                return false;
        return true;
    case 1:
        for (int k = 0; k < count; ++k)
            if (!store(k, count - 1 - k))
                return false;
        return true;
    case 2:
        for (int k = 0; k < count; ++k)
            if (!store(k + 1, k))
                return false;
        return true;
    case 3:
        for (int k = 1; k <= count; ++k)
            if (!store(k, count - k))
                return false;
        return true;
    // Any other order, such as 4 for no match, stores nothing.
    default:
        return false;
    }
}

// Decides what follows a stored row or patch: the next place on the page, another page with gaps,
// or the end of the chart. The second argument says whether the OBC workflow may add its notice on
// missing brighteners at the end.
void SpectrelBaseMeasurementView::advanceAfterReading(DeviceController* device, bool brightenerNotice)
{
    Utilities::playAlertSound();
    TestChartInfo* chart = _model ? _model->testChartInfo() : nullptr;
    if (!chart || !_scene)
        return;
    const std::string mode = device->mode();
    const int pages = chart->numberPatchPages();
    const int row = _scene->selectedRowIndex();
    const int column = _scene->selectedColumnIndex();
    const int rows = chart->rowsOnPage(_currentPage);
    // Locations count columns from 0 and the scene from 1, hence the + 1 in the spot comparison
    // below: a last patch in column 3 is reached at selected column 4.
    const int lastColumn
        = _model->measurementPatches().isEmpty() ? -1 : _model->measurementPatches().last().location().column;
    bool pageDone = false;
    if (isScanMode(mode))
        pageDone = row >= rows;
    else if (isSpotMode(mode))
        pageDone = row == rows && column == lastColumn + 1;
    // The comparison above uses the chart's last patch, which may stand in a short row. Pages
    // before the last one end at their full width instead.
    if (!pageDone && _currentPage < pages && isSpotMode(mode) && row == rows && column == _scene->columns())
        pageDone = true; // the last patch of a full page
    // A row or patch measured again on a chart measured whole: the chart is whole again.
    const bool wholeAgain = _measuringAgain && chart->hasMeasurements();
    if (!pageDone && !wholeAgain) {
        advanceHighlight();
        return;
    }
    // The run goes on with the first page still without readings, whichever page was measured; the
    // chart is finished only once every page holds them.
    int next = wholeAgain ? 0 : firstPageWithoutReadings();
    // When a whole chart is measured again each page already holds readings, so the search for
    // gaps finds none. The tally decides instead: with 3 pages and only page 1 in it, page 2 is
    // next.
    if (_measuringWholeChartAgain && !next) {
        _pagesMeasuredAgain.insert(_currentPage);
        for (int page = 1; page <= pages && !next; ++page)
            if (!_pagesMeasuredAgain.contains(page))
                next = page;
    }
    if (next) {
        // Kept for the message, since turning the page changes _currentPage.
        const int done = _currentPage;
        turnToPage(next);
        // At the page's first row or patch without readings, asked for as a pick of it would.
        if (selectFirstPlaceWithoutReadings())
            onColorPatchSelected(_scene->selectedRowIndex(), _scene->selectedColumnIndex());
        else
            _scene->highlightFirst();
        // Set after the selection, whose own "Measuring row" text it replaces.
        if (next != done)
            ui->_messageLabel->setText(
                tr("Page %1 of %2 completed. Continue with test chart page %3").arg(done).arg(pages).arg(next));
        return;
    }
    // The end of the page was reached and no page was named to go on with, yet the chart is not
    // whole: it must not be finalized, so the highlight moves on.
    if (!wholeAgain && !chart->hasMeasurements()) {
        advanceHighlight();
        return;
    }
    // Stored before finalizeMeasurement, so the chart already carries the instrument's number when
    // it is finalized.
    chart->setMeasurementDeviceSerialNumber(serialNumberOf(device->serialNumber()));
    const bool finished = _model->finalizeMeasurement();
    // The finished chart waits for the user's pick: no row is marked or asked for.
    _measuringAgain = false;
    _measuringWholeChartAgain = false;
    // From here on waitsOnCompleteChart holds for a chart with all its readings, and a further
    // pick leads to the question rather than to a measurement.
    _completeChartShown = true;
    _scene->clearHighlight();
    SceneAsks::withdraw(handHeldName());
    emit sgWorkflowStepSetGreen(eStepMeasurement, finished);
    ui->_messageLabel->setText(finished
            ? tr("Measurement completed successfully. Double Click to view Patch Data.")
            : tr("Measurement completed with errors. Please verify all measurements and re-measure if necessary"));
    if (brightenerNotice && WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC
        && !_model->isOpticalBrightenerPresent())
        PromptService::information(QApplication::activeWindow(), tr("No optical brighteners detected"),
            tr("OBC is not necessary for this paper."));
}
