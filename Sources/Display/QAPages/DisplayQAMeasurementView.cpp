/*
 * Shows the reference patches with their readings as a chart and starts the full-screen run that
 * measures them. While the page is visible it listens to the instrument panel and to the run;
 * hiding it cuts both links. A start releases the instrument to the run, and onMeasurementsDone
 * takes it back, redraws the chart and reports the step's state. The patches, the profile path and
 * the fast mode live in the model's record, from which the chart is rebuilt each time.
 */
#include "DisplayQAMeasurementView.h"

#include <QFileInfo>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

#include "ColorChart.h"
#include "ColorValue.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceSettings.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAMeasurementModel.h"
#include "DisplayQAReferenceInfo.h"
#include "Logger.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "PowerAwareApplication.h"
#include "SpectrelDeviceController.h"
#include "Utilities.h"
#include "ui_DisplayQAMeasurementForm.h"

namespace {

// The scene is a fixed square in its own units, and resizeView scales it to the view, so the patch
// layout does not depend on the widget's size.
constexpr int kSceneSide = 10000;
constexpr int kSpectrophotometer = 0;
constexpr int kColorimeter = 11;

// Null when there is no controller or it is of another class, since a dynamic_cast of null gives
// null. Callers then leave the accelerated mode alone.
ZevrinDevice::SpectrelGen2DeviceController* secondGenerationSpectrophotometer()
{
    return dynamic_cast<ZevrinDevice::SpectrelGen2DeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
}

} // namespace

DisplayQAMeasurementView::DisplayQAMeasurementView(
    DisplayQAMeasurementModel* model, QWidget* fullScreen, int, QWidget* parent)
    : m_ui(new Ui::DisplayQAMeasurementForm)
    , m_model(model)
    , m_fullScreen(fullScreen)
{
    if (parent)
        setParent(parent);
    m_ui->setupUi(this);
    m_scene = new ColorChart(this);
    m_ui->_colorChartView->setInteractive(true);
    m_ui->_colorChartView->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_ui->_colorChartView->setRenderHint(QPainter::Antialiasing);
    m_ui->_colorChartView->setScene(m_scene);
    m_scene->setSceneRect(0, 0, kSceneSide, kSceneSide);
    setMeasurementContainers(m_ui->measurementStatusWidget, m_ui->deviceCalibrationPage, false);
    m_ui->lblBackingStatus->hide();
    m_ui->lblMeasurementBacking->hide();
    m_ui->selectCalibrationMatrixWidget->hide();
    m_ui->lblDisplayMeasurementIcon->setPixmap(QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot()
        + QStringLiteral("Display-Measurement-75x75.png")));
    m_ui->controlStackedWidget->setCurrentWidget(m_ui->measurementPage);
}

DisplayQAMeasurementView::~DisplayQAMeasurementView()
{
    // The scene is also a child of this widget. Deleting it here takes it off the child list, so
    // it is not freed a second time.
    delete m_scene;
    delete m_ui;
}

QPushButton* DisplayQAMeasurementView::calibrateButton()
{
    // Called by the base while the form is being placed.
    return m_ui ? m_ui->btnRecalibrate : nullptr;
}

QPushButton* DisplayQAMeasurementView::recalibrateButton()
{
    return calibrateButton();
}

void DisplayQAMeasurementView::drawPatchView()
{
    m_scene->clear();
    // The profile under test is the display's current one, as the reference step found it; the
    // profiling options' name is the one a new profile would get.
    const QString profile = QFileInfo(m_model->info()->profilePath).fileName();
    m_ui->displayMeasurementTitleLabel->setText(profile.isEmpty() ? tr("(No active profile)") : profile);
    const PatchList_t& reference = m_model->referencePatches();
    const PatchList_t& measured = m_model->measurementPatches();
    const int n = reference.size();
    if (n == 0)
        return;
    // The root is cut and one is added, so the square grid has room for every patch. With 24
    // patches, 4.9 becomes 4 and then 5 per row, with a side of 2000; patch 7 lands in column 2 of
    // row 1, at (4000, 2000). With 25 patches it is 6 per row and a side of 1666.
    const int perRow = int(std::floor(std::sqrt(double(n)))) + 1;
    const int side = kSceneSide / perRow;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        ZVCT::ColorValue* target = nullptr;
        // Owned by this pass of the loop and freed at its end. A failed copy is logged, but the
        // sample is still drawn, so that the positions keep matching the list.
        std::unique_ptr<ZVCT::ColorValue> copy;
        if (reference.at(i).targetColor(target) && target)
            copy.reset(ZVCT::ColorValue::colorValueFactory(target));
        if (!copy || !patch.setTargetColor(copy.get()))
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("DisplayQAMeasurementView::drawPatchView(): Couldn't set target color %1.").arg(i));
        // No readings at all is the normal state before a run and is not logged. Otherwise reading
        // i belongs to reference i, and a gap is logged.
        if (!measured.isEmpty()) {
            ZVCT::MeasuredColorValue* emissive = nullptr;
            const bool has
                = i < measured.size() && measured.at(i).measuredColor(eIlluminationMode(5), emissive) && emissive;
            if (!has || !patch.addMeasuredColor(new ZVCT::MeasuredColorValue(*emissive)))
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral(
                        "DisplayQAMeasurementView::drawPatchView(): Couldn't set emissive measured color %1.")
                        .arg(i));
        }
        auto* sample = new ColorSample(patch, side);
        sample->setPos((i % perRow) * side, (i / perRow) * side);
        m_scene->addItem(sample);
    }
}

void DisplayQAMeasurementView::resizeView()
{
    m_ui->_colorChartView->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
}

void DisplayQAMeasurementView::resizeEvent(QResizeEvent* event)
{
    BaseDisplayMeasurementView::resizeEvent(event);
    resizeView();
}

// The run is known here only as a QWidget, so its signal is connected by text, and a mismatch
// would show at run time only. UniqueConnection keeps a second show from making onMeasurementsDone
// run twice for one end.
void DisplayQAMeasurementView::connectRun()
{
    if (m_fullScreen)
        connect(
            m_fullScreen, SIGNAL(sgMeasurementsDone(bool)), this, SLOT(onMeasurementsDone(bool)), Qt::UniqueConnection);
}

void DisplayQAMeasurementView::disconnectRun()
{
    if (m_fullScreen)
        disconnect(m_fullScreen, SIGNAL(sgMeasurementsDone(bool)), this, SLOT(onMeasurementsDone(bool)));
}

// A run needs patches to paint, an existing profile file to convert the readings with, and the
// record's own consent in canQA.
void DisplayQAMeasurementView::updateStartButton()
{
    const DisplayQAReferenceInfo* info = m_model->info();
    m_ui->btnStartMeasurement->setEnabled(
        !info->referencePatches.isEmpty() && QFileInfo(info->profilePath).isFile() && info->canQA);
}

void DisplayQAMeasurementView::showEvent(QShowEvent* event)
{
    BaseDisplayMeasurementView::showEvent(event);
    const int instrument = DeviceSettings::instance()->defaultDisplayDeviceType();
    if (instrument == kSpectrophotometer) {
        if (auto* controller = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
                ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel))) {
            m_ui->acceleratedModeWidget->show();
            const bool fast = m_model->info()->isFastMode();
            // When this changes the box, its stateChanged slot runs and writes the same value back
            // to the record.
            m_ui->chbAcceleratedMode->setChecked(fast);
            applyDeviceAttribute(controller->mode(), fast);
        }
    } else if (instrument == kColorimeter) {
        m_ui->acceleratedModeWidget->hide();
    }
    // Both editions of this program show the display icon for projectors too.
    drawPatchView();
    // The view may not have its final size yet while the page is being shown, so the chart is
    // fitted again half a second later.
    QTimer::singleShot(500, this, SLOT(resizeView()));
    connectRun();
    connectDeviceSignals();
    setActive();
    // The flag is read when the page is shown, so the new text appears at the next show after a
    // successful run.
    if (m_lastRunSucceeded)
        m_ui->btnStartMeasurement->setText(tr("Remeasure"));
    updateStartButton();
}

// Undoes the links made in showEvent, so that a hidden page does not react to the instrument.
void DisplayQAMeasurementView::hideEvent(QHideEvent* event)
{
    disconnectRun();
    disconnectDeviceSignals();
    setInactive();
    BaseDisplayMeasurementView::hideEvent(event);
}

void DisplayQAMeasurementView::connectDeviceSignals()
{
    // Showing the page and the end of a run both come here. Without the flag a second call would
    // connect the handlers twice, and each device signal would be handled twice.
    if (m_deviceSignalsConnected)
        return;
    if (DeviceDisplayMeasurementBase* panel = measurementWidget()) {
        connect(panel, &DeviceDisplayMeasurementBase::sgDeviceOnline, this, &DisplayQAMeasurementView::onDeviceOnline);
        connect(panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged, this,
            &DisplayQAMeasurementView::onDeviceCalibrationChanged);
        connect(panel, &DeviceDisplayMeasurementBase::sgDeviceModeChanged, this,
            &DisplayQAMeasurementView::onDeviceModeChanged);
        BaseDisplayMeasurementView::connectDeviceSignals();
        // The handlers are connected before the device, so that a signal sent while it connects is
        // not missed.
        panel->connectDevice();
    }
    m_deviceSignalsConnected = true;
}

void DisplayQAMeasurementView::disconnectDeviceSignals()
{
    // A start disconnects before the page is hidden, so the later hideEvent finds nothing left to
    // undo.
    if (!m_deviceSignalsConnected)
        return;
    if (DeviceDisplayMeasurementBase* panel = measurementWidget()) {
        disconnect(
            panel, &DeviceDisplayMeasurementBase::sgDeviceOnline, this, &DisplayQAMeasurementView::onDeviceOnline);
        disconnect(panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged, this,
            &DisplayQAMeasurementView::onDeviceCalibrationChanged);
        disconnect(panel, &DeviceDisplayMeasurementBase::sgDeviceModeChanged, this,
            &DisplayQAMeasurementView::onDeviceModeChanged);
        BaseDisplayMeasurementView::disconnectDeviceSignals();
        panel->disconnectDevice();
    }
    m_deviceSignalsConnected = false;
}

// Qt's setupUi connects slots by names of this form, so renaming the button or the method would
// cut the link without a compile error.
void DisplayQAMeasurementView::on_btnStartMeasurement_clicked()
{
    // The page lets go of the instrument before the run begins, so that the two do not both handle
    // its signals.
    disconnectDeviceSignals();
    setInactive();
    Utilities::instance()->startKeepAwake();
    if (PowerAwareApplication* application = PowerAwareApplication::instance())
        application->preventDisplaySleep();
    // Must come before the start: the model ignores an end without a begun run, and a run that
    // fails at once would go unreported.
    m_model->beginMeasurement();
    // By name: the run lives with the sequencer above the pages.
    if (!m_fullScreen || !QMetaObject::invokeMethod(m_fullScreen, "startRun", Qt::DirectConnection)) {
        // Without a run object, or when startRun cannot be invoked, no end would ever arrive.
        // Ending the run here releases the keep-awake state and reconnects the instrument.
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The full-screen run could not be started"));
        onMeasurementsDone(false);
    }
}

// The common end of a run, for success, cancel and a failed start. It reverses the steps of the
// start: sleep is allowed again, and the device signals are reconnected before the device sequence
// restarts.
void DisplayQAMeasurementView::onMeasurementsDone(bool success)
{
    Utilities::instance()->stopKeepAwake();
    if (PowerAwareApplication* application = PowerAwareApplication::instance())
        application->allowDisplaySleep();
    // The loop told the model first; the ends it does not see reach the model here.
    m_model->onMeasurementsDone(success);
    m_lastRunSucceeded = success;
    // Drawn after the model has handled the end, because an incomplete run empties the measurement
    // list there and the chart then shows the targets alone.
    drawPatchView();
    emit sgWorkflowStepSetGreen(eWorkflowStep(27), success);
    connectDeviceSignals();
    setActive();
    restartDeviceSequence();
}

// Swaps the chart for the calibration page while the instrument is not calibrated. The chart is
// fitted again on its return, since the view may have changed size while it was covered.
void DisplayQAMeasurementView::onDeviceCalibrationChanged(bool isCalibrated)
{
    if (isCalibrated) {
        m_ui->colorGridStackWidget->setCurrentWidget(m_ui->ColorGridPage);
        resizeView();
    } else {
        m_ui->colorGridStackWidget->setCurrentWidget(m_ui->deviceCalibrationPage);
    }
}

// The name is not needed: the chart is redrawn from the record, which must already hold the new
// reference patches.
void DisplayQAMeasurementView::onReferenceFileSelected(const QString&)
{
    drawPatchView();
}

void DisplayQAMeasurementView::on_btnRecalibrate_clicked()
{
    // Without a panel there is no calibration to clear, but the calibration page is shown all the
    // same.
    if (DeviceDisplayMeasurementBase* panel = measurementWidget())
        panel->clearDeviceCalibration();
    m_ui->colorGridStackWidget->setCurrentWidget(m_ui->deviceCalibrationPage);
}

void DisplayQAMeasurementView::on_instrumentButton_clicked(bool checked)
{
    m_ui->measurementInstrumentWidget->setVisible(checked);
}

// The state is read from the box, not from the argument. With another controller class neither the
// device nor the record's fast mode changes.
void DisplayQAMeasurementView::on_chbAcceleratedMode_stateChanged(int)
{
    if (auto* controller = secondGenerationSpectrophotometer()) {
        const bool on = m_ui->chbAcceleratedMode->isChecked();
        controller->setAdaptiveMeasurements(on);
        m_model->info()->setFastMode(on);
    }
}

// The argument is not used: the accelerated mode's controls are matched to the selected instrument
// whether it came online or went offline.
void DisplayQAMeasurementView::onDeviceOnline(bool)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() != kSpectrophotometer) {
        m_ui->acceleratedModeWidget->hide();
        return;
    }
    if (auto* controller = secondGenerationSpectrophotometer()) {
        m_ui->acceleratedModeWidget->show();
        applyDeviceAttribute(controller->mode(), m_ui->chbAcceleratedMode->isChecked());
    }
}

// A new device mode needs the attribute applied again, together with the current state of the box.
// The label takes the mode's text for every instrument.
void DisplayQAMeasurementView::onDeviceModeChanged(const QString& deviceMode)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() == kSpectrophotometer
        && secondGenerationSpectrophotometer()) {
        const bool on = m_ui->chbAcceleratedMode->isChecked();
        m_model->info()->setFastMode(on);
        applyDeviceAttribute(deviceMode.toUtf8().toStdString(), on);
    }
    m_ui->lblBackingStatus->setText(deviceMode);
}
