/*
 * Drives the page from instrument calibration through the full-screen run to the stored file.
 * Showing the page connects it to the instrument panel, whose calibration signal switches the
 * stack from the calibration page to the grid. The start button tells the model that a run begins
 * and then calls the full-screen widget, whose sgMeasurementsDone leads to saving on success.
 * Reading and writing files goes through the hooks shared by the views. connectSignals and
 * disconnectSignals form a pair guarded by m_connected, so show, hide, focus changes and
 * destruction may call them repeatedly.
 */
#include "DisplayUniformityMeasurementView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceSettings.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "FileChoiceService.h"
#include "GridWidget.h"
#include "Logger.h"
#include "MainLog.h"
#include "PromptService.h"
#include "SpectrelDeviceController.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_DisplayUniformityMeasurementForm.h"

namespace {

// Compared with DeviceSettings' default display device type; the accelerated-mode box is offered
// for the first of the two and hidden for the second.
constexpr int kSpectrophotometer = 0;
constexpr int kColorimeter = 11;
const eWorkflowStep kMeasurementStep = eWorkflowStep(30);

UniformityFileHooks& hooks()
{
    // A function-local static is built on first use, so installing hooks does not depend on the
    // order of static initialisation. Until then its functions are empty, which is why saving and
    // importing test them before the call.
    static UniformityFileHooks installed;
    return installed;
}

ZevrinDevice::SpectrelGen2DeviceController* secondGenerationSpectrophotometer()
{
    // Gives null when there is no controller or it is of another class. Callers take null to mean
    // that accelerated mode cannot be set.
    return dynamic_cast<ZevrinDevice::SpectrelGen2DeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
}

void showSectionIcon(QPushButton* button)
{
    button->setIcon(
        QIcon(button->isChecked() ? QStringLiteral(":/Expert open.png") : QStringLiteral(":/Expert close.png")));
}

} // namespace

void DisplayUniformityMeasurementView::setFileHooks(UniformityFileHooks installed)
{
    // Replaces the whole set, so a hook left empty in the new set is gone. References handed out
    // by fileHooks() see the new set.
    hooks() = std::move(installed);
}

const UniformityFileHooks& DisplayUniformityMeasurementView::fileHooks()
{
    return hooks();
}

DisplayUniformityMeasurementView::DisplayUniformityMeasurementView(
    DisplayUniformityMeasurementModel* model, QWidget* fullScreen, int, QWidget* parent)
    : m_ui(new Ui::DisplayUniformityMeasurementForm)
    , m_model(model)
    , m_fullScreen(fullScreen)
{
    setParent(parent);
    setupPage();
}

DisplayUniformityMeasurementView::~DisplayUniformityMeasurementView()
{
    // Releases the panel while the members are still alive; does nothing if hiding the page has
    // already disconnected it.
    disconnectSignals();
}

void DisplayUniformityMeasurementView::setupPage()
{
    // Must come first, since the pointers below are taken from the form. It also connects the
    // on_<object>_<signal> slots by name, so renaming a slot or a form object breaks the link
    // without a compile error.
    m_ui->setupUi(this);
    m_colorGridStack = m_ui->colorGridStackWidget;
    m_colorGridPage = m_ui->ColorGridPage;
    m_deviceCalibrationPage = m_ui->deviceCalibrationPage;
    m_measurementGridWidget = m_ui->measurementGridWidget;
    m_measurementInstrumentWidget = m_ui->measurementInstrumentWidget;
    m_acceleratedModeWidget = m_ui->acceleratedModeWidget;
    m_chbAcceleratedMode = m_ui->chbAcceleratedMode;
    m_cbGreyLevels = m_ui->cbGreyLevels;
    m_lblBackingStatus = m_ui->lblBackingStatus;
    m_btnRecalibrate = m_ui->btnRecalibrate;
    m_btnStartMeasurement = m_ui->btnStartMeasurement;
    m_ui->lblUniformityMeasurementIcon->setPixmap(QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot()
        + QStringLiteral("Display-Measurement-75x75.png")));
    showSectionIcon(m_ui->instrumentButton);

    setMeasurementContainers(m_ui->measurementStatusWidget, m_deviceCalibrationPage, false);
    m_lblBackingStatus->hide();
    m_ui->lblMeasurementBacking->hide();
    m_ui->selectCalibrationMatrixWidget->hide();
    m_ui->controlStackedWidget->setCurrentWidget(m_ui->measurementPage);
    m_colorGridStack->setCurrentWidget(m_colorGridPage);
    fillGreyLevels();
    // rebuildGrid hands these kinds to the grid widget it creates, so they must be set before the
    // first rebuild.
    m_resultKinds = { Luminance, DeltaEab };
}

QPushButton* DisplayUniformityMeasurementView::calibrateButton()
{
    return m_btnRecalibrate;
}

// Stores the patch key as item data, because the position in the list need not equal the key;
// on_cbGreyLevels_activated reads the key back. Setting the index in code does not emit activated,
// so m_greyLevel keeps its value here.
void DisplayUniformityMeasurementView::fillGreyLevels()
{
    m_cbGreyLevels->clear();
    const QMap<int, QString> names = uniformityPatchNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        m_cbGreyLevels->addItem(it.value(), it.key());
    m_cbGreyLevels->setCurrentIndex(0);
}

void DisplayUniformityMeasurementView::on_cbGreyLevels_activated(int index)
{
    m_greyLevel = m_cbGreyLevels->itemData(index).toInt();
    rebuildGrid();
}

// Replaces the grid widget instead of updating it. With no record or an empty grid it returns
// early and the old widget stays.
void DisplayUniformityMeasurementView::rebuildGrid()
{
    if (!m_model || !m_model->uniformityInfo() || m_model->grid().isEmpty())
        return;
    // Deleting a widget also takes it out of its layout, so two grids are not stacked up. On the
    // first call the pointer is null and delete does nothing.
    delete m_gridWidget;
    // The widget gets the address of the model's grid, not a copy, so the model must outlive it.
    m_gridWidget = new GridWidget(m_measurementGridWidget, &m_model->grid());
    m_gridWidget->setResultKinds(m_resultKinds);
    m_gridWidget->greyLevel = m_greyLevel;
    m_gridWidget->populate();
    m_measurementGridWidget->layout()->addWidget(m_gridWidget);
}

void DisplayUniformityMeasurementView::onUpdateView()
{
    rebuildGrid();
}

// Starts on the calibration page again after each reconnect; the grid returns when the panel
// reports a calibrated instrument.
void DisplayUniformityMeasurementView::connectSignals()
{
    if (m_connected)
        return;
    m_colorGridStack->setCurrentWidget(m_deviceCalibrationPage);
    // The full-screen run is known here as a plain QWidget, so its signal can only be named as
    // text and is looked up at run time.
    if (m_fullScreen)
        connect(m_fullScreen, SIGNAL(sgMeasurementsDone(bool)), this, SLOT(onMeasurementsDone(bool)),
            Qt::UniqueConnection);
    if (m_model)
        connect(m_model, &DisplayUniformityMeasurementModel::sgUpdateView, this,
            &DisplayUniformityMeasurementView::onUpdateView, Qt::UniqueConnection);
    if (DeviceDisplayMeasurementBase* panel = measurementWidget()) {
        connect(panel, &DeviceDisplayMeasurementBase::sgDeviceOnline, this,
            &DisplayUniformityMeasurementView::onDeviceOnline, Qt::UniqueConnection);
        connect(panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged, this,
            &DisplayUniformityMeasurementView::onDeviceCalibrationChanged, Qt::UniqueConnection);
        connect(panel, &DeviceDisplayMeasurementBase::sgDeviceModeChanged, this,
            &DisplayUniformityMeasurementView::onDeviceModeChanged, Qt::UniqueConnection);
        BaseDisplayMeasurementView::connectDeviceSignals();
        // Comes after the connections above, so that signals sent while the device connects
        // already reach this page.
        panel->connectDevice();
    }
    m_connected = true;
}

// Undoes connectSignals. The panel's signals are cut before the device is disconnected, so what it
// reports while closing does not reach the slots above.
void DisplayUniformityMeasurementView::disconnectSignals()
{
    if (!m_connected)
        return;
    if (m_fullScreen)
        disconnect(m_fullScreen, SIGNAL(sgMeasurementsDone(bool)), this, SLOT(onMeasurementsDone(bool)));
    if (m_model)
        disconnect(m_model, &DisplayUniformityMeasurementModel::sgUpdateView, this,
            &DisplayUniformityMeasurementView::onUpdateView);
    if (DeviceDisplayMeasurementBase* panel = measurementWidget()) {
        disconnect(panel, &DeviceDisplayMeasurementBase::sgDeviceOnline, this,
            &DisplayUniformityMeasurementView::onDeviceOnline);
        disconnect(panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged, this,
            &DisplayUniformityMeasurementView::onDeviceCalibrationChanged);
        disconnect(panel, &DeviceDisplayMeasurementBase::sgDeviceModeChanged, this,
            &DisplayUniformityMeasurementView::onDeviceModeChanged);
        BaseDisplayMeasurementView::disconnectDeviceSignals();
        panel->disconnectDevice();
    }
    m_connected = false;
}

void DisplayUniformityMeasurementView::showEvent(QShowEvent* event)
{
    BaseDisplayMeasurementView::showEvent(event);
    connectSignals();
    const int instrument = DeviceSettings::instance()->defaultDisplayDeviceType();
    if (instrument == kSpectrophotometer) {
        if (auto* controller = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
                ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel))) {
            m_acceleratedModeWidget->show();
            // The record decides the state of the box here, and a missing model or record counts
            // as off. If setChecked changes the box, its stateChanged slot writes the same value
            // back to the record.
            const bool fast = m_model && m_model->uniformityInfo() && m_model->uniformityInfo()->fastMode();
            m_chbAcceleratedMode->setChecked(fast);
            applyDeviceAttribute(controller->mode(), fast);
        }
    } else if (instrument == kColorimeter) {
        m_acceleratedModeWidget->hide();
    }
    setActive();
    rebuildGrid();
}

void DisplayUniformityMeasurementView::hideEvent(QHideEvent* event)
{
    // Runs the steps of showEvent in reverse, with the base class last.
    disconnectSignals();
    setInactive();
    BaseDisplayMeasurementView::hideEvent(event);
}

// With QApplication's focus signal, a null old widget means the application gained the focus and a
// null new one that it lost it. The instrument is thus released while another program is in front;
// moves between two widgets change nothing.
void DisplayUniformityMeasurementView::onFocusChanged(QWidget* oldWidget, QWidget* newWidget)
{
    if (!oldWidget && newWidget) {
        connectSignals();
        restartDeviceSequence();
    } else if (oldWidget && !newWidget) {
        disconnectSignals();
    }
}

void DisplayUniformityMeasurementView::onDeviceCalibrationChanged(bool isCalibrated)
{
    if (isCalibrated) {
        m_colorGridStack->setCurrentWidget(m_colorGridPage);
        rebuildGrid();
    } else {
        m_colorGridStack->setCurrentWidget(m_deviceCalibrationPage);
    }
}

// The online flag is ignored: the box is refreshed from the default device type and the controller
// present, whether the device came or went.
void DisplayUniformityMeasurementView::onDeviceOnline(bool)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() != kSpectrophotometer) {
        m_acceleratedModeWidget->hide();
        return;
    }
    if (auto* controller = secondGenerationSpectrophotometer()) {
        m_acceleratedModeWidget->show();
        applyDeviceAttribute(controller->mode(), m_chbAcceleratedMode->isChecked());
    }
}

void DisplayUniformityMeasurementView::onDeviceModeChanged(const QString& deviceMode)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() == kSpectrophotometer
        && secondGenerationSpectrophotometer()) {
        // Here the box is the source and the record follows, the reverse of showEvent.
        const bool on = m_chbAcceleratedMode->isChecked();
        if (m_model && m_model->uniformityInfo())
            m_model->uniformityInfo()->setFastMode(on);
        applyDeviceAttribute(deviceMode.toStdString(), on);
    }
    m_lblBackingStatus->setText(deviceMode);
}

// Also runs when showEvent sets the box in code, so the controller and the record are brought in
// line in that case as well.
void DisplayUniformityMeasurementView::on_chbAcceleratedMode_stateChanged(int)
{
    if (auto* controller = secondGenerationSpectrophotometer()) {
        const bool on = m_chbAcceleratedMode->isChecked();
        controller->setAdaptiveMeasurements(on);
        if (m_model && m_model->uniformityInfo())
            m_model->uniformityInfo()->setFastMode(on);
    }
}

void DisplayUniformityMeasurementView::on_instrumentButton_clicked(bool checked)
{
    m_measurementInstrumentWidget->setVisible(checked);
    showSectionIcon(m_ui->instrumentButton);
}

// The calibration page stays up until onDeviceCalibrationChanged(true) brings the grid back.
void DisplayUniformityMeasurementView::on_btnRecalibrate_clicked()
{
    if (DeviceDisplayMeasurementBase* panel = measurementWidget())
        panel->clearDeviceCalibration();
    m_colorGridStack->setCurrentWidget(m_deviceCalibrationPage);
}

void DisplayUniformityMeasurementView::on_btnStartMeasurement_clicked()
{
    if (!m_model)
        return;
    // Must precede the run, because onMeasurementsDone asks the model whether a run was begun.
    // invokeMethod returns false if the widget has no startRun without arguments; its true says
    // nothing about the outcome of the run. A failed start is ended like a failed run, so the
    // model is not left waiting.
    m_model->beginMeasurement();
    // By name: the run lives with the sequencer above the pages.
    if (!m_fullScreen || !QMetaObject::invokeMethod(m_fullScreen, "startRun", Qt::DirectConnection)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The full-screen run could not be started"));
        onMeasurementsDone(false);
    }
}

void DisplayUniformityMeasurementView::onMeasurementsDone(bool success)
{
    // Read before the model handles the result, so the choice below rests on the state the run
    // left behind.
    const bool begun = m_model && m_model->runBegun();
    if (m_model)
        m_model->onMeasurementsDone(success);
    DisplayUniformityInfo* info = m_model ? m_model->uniformityInfo() : nullptr;
    // A new grid is built if no run was begun or the cell count does not fit: with gridSize 5 and
    // 9 cells, 9 differs from 25 and the grid is rebuilt. After a begun run with 25 cells the grid
    // stays, and the step is green if those cells are fully measured.
    if (!success) {
        // A run begun here gives the step back what it had before; nothing new is stored.
        if (info && (!begun || info->grid.size() != info->gridSize * info->gridSize))
            info->buildGrid(WorkflowModel::getCurrentWorkflowType() == 11 ? 1 : 0);
        emit sgWorkflowStepSetGreen(kMeasurementStep, info && info->allMeasured());
        rebuildGrid();
        return;
    }
    rebuildGrid();
    saveMeasurements();
}

// Saves whatever step is passed, whereas the import slot checks the step.
void DisplayUniformityMeasurementView::onSaveButtonPressed(eWorkflowStep)
{
    saveMeasurements();
}

// An incomplete grid turns the step off without a message; a complete grid that cannot be written
// also prompts the user. The step turns green only once the file is stored.
void DisplayUniformityMeasurementView::saveMeasurements()
{
    bool ok = false;
    if (m_model && m_model->uniformityInfo() && m_model->uniformityInfo()->allMeasured()) {
        // A hook that is not installed counts as a failed save; calling an empty std::function
        // would throw.
        if (hooks().save && hooks().save(m_model)) {
            emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
            ok = true;
        } else {
            PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
                Customization::getInstance()->applicationName(), tr("Unable to save the measurements."),
                QMessageBox::Ok, QMessageBox::NoButton);
        }
    }
    emit sgWorkflowStepSetGreen(kMeasurementStep, ok);
    rebuildGrid();
}

void DisplayUniformityMeasurementView::onImportButtonPressed(eWorkflowStep workflowStep)
{
    if (workflowStep == kMeasurementStep)
        importMeasurements();
}

void DisplayUniformityMeasurementView::importMeasurements()
{
    const QString folder = WorkspaceUtilities::getDisplayUniformityMeasurementsFolder();
    // Creates the folder if needed, so the dialog has an existing place to open in.
    QDir().mkpath(folder);
    const QString path = FileChoiceService::getOpenFileName(
        this, tr("Select Display Uniformity Measurements"), folder, tr("Measurements (*%1)").arg(".duxf"));
    // Cancelling leaves the grid and the step's colour as they were.
    if (path.isEmpty())
        return;
    bool ok = false;
    if (m_model && m_model->uniformityInfo()) {
        // A half-read file must not leave a half-filled grid behind.
        const QList<QMap<int, ZVCT::Patch>> before = m_model->grid();
        // The hook writes into the live grid. The copy taken before is cheap, since QList shares
        // its data until one side changes, and it is put back if loading fails or no hook is
        // installed.
        ok = hooks().load && hooks().load(path, m_model);
        if (!ok)
            m_model->grid() = before;
    }
    if (ok) {
        rebuildGrid();
    } else {
        PromptService::information(
            QApplication::activeWindow(), tr("Error"), tr("Unable to load the measurements."), QMessageBox::Ok);
    }
    emit sgWorkflowStepSetGreen(kMeasurementStep, ok);
}
