/*
 * Runs the display uniformity page: it prepares the instrument, starts the full-screen run, shows
 * the measured grid and saves or loads the results. Showing the page or regaining focus connects
 * the device, and its calibration signal switches the right side from the calibration page to the
 * grid. A run ends in onMeasurementsDone, which updates the model, redraws and saves. The model's
 * grid is the shared data, and the grid widget is recreated from it after changes. File reading
 * and writing go through hooks that must be installed first, or saves and imports report failure.
 */
#include "DisplayUniformityMeasurementView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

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

namespace {

// Device types compared with the default display device setting. On show, a type other than these
// two leaves the accelerated-mode row as it was; onDeviceOnline hides it for everything but the
// spectrophotometer.
constexpr int kSpectrophotometer = 0;
constexpr int kColorimeter = 11;
// The step whose green mark this page reports, and the one step for which an import press is
// accepted.
const eWorkflowStep kMeasurementStep = eWorkflowStep(30);

UniformityFileHooks& hooks()
{
    // Built on first use, so hooks can be installed at any point of program start. The one object
    // serves all instances of the page.
    static UniformityFileHooks installed;
    return installed;
}

ZevrinDevice::SpectrelGen2DeviceController* secondGenerationSpectrophotometer()
{
    // The cast gives null when the current controller is of another class or there is none, so
    // callers use the result as the test for whether accelerated mode can be driven.
    return dynamic_cast<ZevrinDevice::SpectrelGen2DeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
}

// The object name is what connectSlotsByName matches against, so it is part of the wiring and not
// just a label. The return type is plain QWidget, so callers cast back to the class they have just
// created.
QWidget* named(QWidget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Replaces both hooks at once for all pages; an empty hook makes the matching save or import count
// as failed.
void DisplayUniformityMeasurementView::setFileHooks(UniformityFileHooks installed)
{
    hooks() = std::move(installed);
}

const UniformityFileHooks& DisplayUniformityMeasurementView::fileHooks()
{
    return hooks();
}

DisplayUniformityMeasurementView::DisplayUniformityMeasurementView(
    DisplayUniformityMeasurementModel* model, QWidget* fullScreen, int, QWidget* parent)
    : m_model(model)
    , m_fullScreen(fullScreen)
{
    // The initializer list passes nothing to the base class, so the parent is set here, before
    // setupPage builds the children.
    setParent(parent);
    setupPage();
}

DisplayUniformityMeasurementView::~DisplayUniformityMeasurementView()
{
    // A page destroyed while visible still has its device links, and the hideEvent override can no
    // longer be reached from the base destructors. After a normal hide this call returns at once.
    disconnectSignals();
}

void DisplayUniformityMeasurementView::setupPage()
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* control = named(new QStackedWidget(this), "controlStackedWidget");
    control->setFixedWidth(450);
    auto* measurementPage = named(new QWidget, "measurementPage");
    auto* devicePage = named(new QWidget, "devicePage");
    static_cast<QStackedWidget*>(control)->addWidget(measurementPage);
    static_cast<QStackedWidget*>(control)->addWidget(devicePage);
    auto* left = new QVBoxLayout(measurementPage);
    auto* titleRow = new QHBoxLayout;
    auto* icon = static_cast<QLabel*>(named(new QLabel, "lblUniformityMeasurementIcon"));
    icon->setMaximumSize(25, 25);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot()
        + QStringLiteral("Display-Measurement-75x75.png")));
    titleRow->addWidget(icon);
    titleRow->addWidget(named(new QLabel(tr("Default Measurement")), "displayMeasurementTitleLabel"));
    titleRow->addStretch();
    left->addLayout(titleRow);
    auto* instrumentButton = static_cast<QPushButton*>(named(new QPushButton(tr("Measurement Instrument")), "instrumentButton"));
    // Starts checked to match the instrument area, which is visible at first; from then on each
    // click passes the new checked state to setVisible.
    instrumentButton->setCheckable(true);
    instrumentButton->setChecked(true);
    left->addWidget(instrumentButton);
    m_measurementInstrumentWidget = named(new QWidget, "measurementInstrumentWidget");
    auto* instrumentRows = new QVBoxLayout(m_measurementInstrumentWidget);
    QWidget* status = named(new QWidget, "measurementStatusWidget");
    status->setFixedWidth(330);
    status->setMinimumHeight(90);
    status->setMaximumHeight(120);
    instrumentRows->addWidget(status);
    auto* backingRow = new QHBoxLayout;
    auto* backing = named(new QLabel(tr("Measurement Condition:")), "lblMeasurementBacking");
    m_lblBackingStatus = static_cast<QLabel*>(named(new QLabel(tr("emissive")), "lblBackingStatus"));
    backingRow->addWidget(backing);
    backingRow->addWidget(m_lblBackingStatus);
    instrumentRows->addLayout(backingRow);
    QWidget* matrix = named(new QWidget, "selectCalibrationMatrixWidget");
    auto* matrixRow = new QHBoxLayout(matrix);
    matrixRow->addWidget(named(new QLabel(tr("Selected calibration matrix:")), "labelCalMatrix"));
    matrixRow->addWidget(named(new QLabel, "selectedCalibrationMatrix"));
    instrumentRows->addWidget(matrix);
    m_acceleratedModeWidget = named(new QWidget, "acceleratedModeWidget");
    m_acceleratedModeWidget->setMaximumHeight(50);
    m_acceleratedModeWidget->setWhatsThis(QStringLiteral("acceleratedmeasurementmode"));
    auto* acceleratedRow = new QHBoxLayout(m_acceleratedModeWidget);
    acceleratedRow->addWidget(named(new QLabel(tr("Accelerated measurement mode:")), "lblAcceleratedMode"));
    m_chbAcceleratedMode = static_cast<QCheckBox*>(named(new QCheckBox, "chbAcceleratedMode"));
    acceleratedRow->addWidget(m_chbAcceleratedMode);
    instrumentRows->addWidget(m_acceleratedModeWidget);
    left->addWidget(m_measurementInstrumentWidget);
    left->addStretch();
    columns->addWidget(control);

    m_colorGridStack = static_cast<QStackedWidget*>(named(new QStackedWidget(this), "colorGridStackWidget"));
    m_colorGridPage = named(new QWidget, "ColorGridPage");
    auto* gridColumn = new QVBoxLayout(m_colorGridPage);
    auto* gridTitle = new QHBoxLayout;
    m_cbGreyLevels = static_cast<QComboBox*>(named(new QComboBox, "cbGreyLevels"));
    m_cbGreyLevels->setMinimumSize(200, 22);
    gridTitle->addStretch();
    gridTitle->addWidget(m_cbGreyLevels);
    gridColumn->addLayout(gridTitle);
    m_measurementGridWidget = named(new QWidget, "measurementGridWidget");
    m_measurementGridWidget->setMinimumSize(100, 300);
    m_measurementGridWidget->setStyleSheet(UniformityStyle::transparent());
    // Gives the holder the layout that rebuildGrid later fetches through layout(); without it that
    // call would return null.
    new QVBoxLayout(m_measurementGridWidget);
    gridColumn->addWidget(m_measurementGridWidget, 1);
    auto* buttons = new QHBoxLayout;
    m_btnRecalibrate = static_cast<QPushButton*>(named(new QPushButton(tr("Re-calibrate")), "btnRecalibrate"));
    m_btnStartMeasurement
        = static_cast<QPushButton*>(named(new QPushButton(tr("Start Measurement...")), "btnStartMeasurement"));
    buttons->addStretch();
    buttons->addWidget(m_btnRecalibrate);
    buttons->addWidget(m_btnStartMeasurement);
    gridColumn->addLayout(buttons);
    m_deviceCalibrationPage = named(new QWidget, "deviceCalibrationPage");
    new QGridLayout(m_deviceCalibrationPage);
    m_colorGridStack->addWidget(m_colorGridPage);
    m_colorGridStack->addWidget(m_deviceCalibrationPage);
    // The left column has a fixed width of 450, so the stretch factor gives the remaining width to
    // the grid side.
    columns->addWidget(m_colorGridStack, 1);
    // Links slots such as on_btnRecalibrate_clicked to children by object name. It must run after
    // the named widgets have been placed under this page, because it searches the existing
    // children. Renaming a widget or a slot drops the link without a compile error.
    QMetaObject::connectSlotsByName(this);

    setMeasurementContainers(status, m_deviceCalibrationPage, false);
    // Explicitly hidden children stay hidden when the page itself is shown.
    m_lblBackingStatus->hide();
    backing->hide();
    matrix->hide();
    static_cast<QStackedWidget*>(control)->setCurrentWidget(measurementPage);
    fillGreyLevels();
    // Handed to each grid widget by rebuildGrid, so it must be set before the first one is
    // created.
    m_resultKinds = { Luminance, DeltaEab };
}

QPushButton* DisplayUniformityMeasurementView::calibrateButton()
{
    return m_btnRecalibrate;
}

// Each entry shows the patch name and carries the level's number as item data. QMap iterates in
// ascending key order, so the first entry, selected below, is the one with the lowest number.
void DisplayUniformityMeasurementView::fillGreyLevels()
{
    m_cbGreyLevels->clear();
    const QMap<int, QString> names = uniformityPatchNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        m_cbGreyLevels->addItem(it.value(), it.key());
    // Selecting in code does not emit activated, so this neither changes m_greyLevel nor builds a
    // grid.
    m_cbGreyLevels->setCurrentIndex(0);
}

void DisplayUniformityMeasurementView::on_cbGreyLevels_activated(int index)
{
    // The list position is not the level: the number comes from the item data stored by
    // fillGreyLevels.
    m_greyLevel = m_cbGreyLevels->itemData(index).toInt();
    rebuildGrid();
}

// Makes a new grid widget for the current level and result kinds. When there is no model, no
// record or an empty grid, it returns early and an earlier widget stays in place.
void DisplayUniformityMeasurementView::rebuildGrid()
{
    if (!m_model || !m_model->uniformityInfo() || m_model->grid().isEmpty())
        return;
    // Deleting the old widget also takes it out of its parent and layout, so grids do not pile up;
    // on the first call the pointer is null and delete does nothing.
    delete m_gridWidget;
    // The widget gets a pointer to the model's own grid, not a copy, so that grid object must
    // outlive it. Kinds and level are set before populate() is called.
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

void DisplayUniformityMeasurementView::connectSignals()
{
    // Both showEvent and onFocusChanged lead here, often one after the other; the flag keeps the
    // device from being connected twice.
    if (m_connected)
        return;
    // Start on the calibration page until the device reports otherwise. This comes before
    // connectDevice, so a calibration report arriving during that call is not overwritten.
    m_colorGridStack->setCurrentWidget(m_deviceCalibrationPage);
    // The pointer is a plain QWidget, whose type does not declare this signal, so the string form
    // is looked up at run time. A misspelt name would show up only as a warning.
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
        // The slots are linked before connectDevice, so signals sent while the device connects
        // already reach this page.
        BaseDisplayMeasurementView::connectDeviceSignals();
        panel->connectDevice();
    }
    m_connected = true;
}

// Undoes connectSignals link by link. Naming this page as the receiver leaves other listeners of
// the same senders connected, and clearing the flag at the end lets the next show or focus gain
// connect again.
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
            // The record's fast mode sets the box on show; without a model or record the box is
            // cleared.
            const bool fast = m_model && m_model->uniformityInfo() && m_model->uniformityInfo()->fastMode();
            m_chbAcceleratedMode->setChecked(fast);
            // Applied explicitly because setChecked sends stateChanged only on a real change: if
            // the record says fast and the box is already ticked, no slot runs.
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
    // The device is released before the page is set inactive, and the base class handles the event
    // last, the reverse of showEvent.
    disconnectSignals();
    setInactive();
    BaseDisplayMeasurementView::hideEvent(event);
}

void DisplayUniformityMeasurementView::onFocusChanged(QWidget* oldWidget, QWidget* newWidget)
{
    // A null old widget means focus came from outside the program, and a null new one means it
    // left. Moves between two widgets of the program match neither branch, so the connection
    // survives them.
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

// The online state is not looked at: both values only bring the accelerated-mode row into line
// with the chosen instrument and its controller.
void DisplayUniformityMeasurementView::onDeviceOnline(bool)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() != kSpectrophotometer) {
        m_acceleratedModeWidget->hide();
        return;
    }
    if (auto* controller = secondGenerationSpectrophotometer()) {
        m_acceleratedModeWidget->show();
        // Here the check box is the source, unlike showEvent, which takes the value from the
        // record; a choice made on the page is thus applied again when the device reports.
        applyDeviceAttribute(controller->mode(), m_chbAcceleratedMode->isChecked());
    }
}

// On a mode change the box's state is copied to the record and applied to the new mode, so the two
// stay in step. The status text is set for other instruments too.
void DisplayUniformityMeasurementView::onDeviceModeChanged(const QString& deviceMode)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() == kSpectrophotometer
        && secondGenerationSpectrophotometer()) {
        const bool on = m_chbAcceleratedMode->isChecked();
        if (m_model && m_model->uniformityInfo())
            m_model->uniformityInfo()->setFastMode(on);
        applyDeviceAttribute(deviceMode.toStdString(), on);
    }
    m_lblBackingStatus->setText(deviceMode);
}

void DisplayUniformityMeasurementView::on_chbAcceleratedMode_stateChanged(int)
{
    // Without a second-generation controller the tick changes neither device nor record; with one,
    // both get the same value.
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
}

void DisplayUniformityMeasurementView::on_btnRecalibrate_clicked()
{
    if (DeviceDisplayMeasurementBase* panel = measurementWidget())
        panel->clearDeviceCalibration();
    // Switches at once instead of waiting for the device's signal, and so also when there is no
    // measurement panel.
    m_colorGridStack->setCurrentWidget(m_deviceCalibrationPage);
}

void DisplayUniformityMeasurementView::on_btnStartMeasurement_clicked()
{
    if (!m_model)
        return;
    // The model is prepared first because the direct call below runs startRun before it returns.
    m_model->beginMeasurement();
    // By name: the run lives with the sequencer above the pages.
    if (!m_fullScreen || !QMetaObject::invokeMethod(m_fullScreen, "startRun", Qt::DirectConnection)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The full-screen run could not be started"));
        // A run that cannot start takes the same path as a failed one, so the model, grid and
        // green mark are all brought up to date. invokeMethod returning true means the method was
        // found and called, not that the run succeeded.
        onMeasurementsDone(false);
    }
}

void DisplayUniformityMeasurementView::onMeasurementsDone(bool success)
{
    if (m_model)
        m_model->onMeasurementsDone(success);
    // After a failed run the record builds its grid anew: workflow type 11 passes 1, and other
    // types pass 0.
    if (!success && m_model && m_model->uniformityInfo())
        m_model->uniformityInfo()->buildGrid(WorkflowModel::getCurrentWorkflowType() == 11 ? 1 : 0);
    // Redrawn before saving, so the grid is already current if saveMeasurements opens its error
    // prompt.
    rebuildGrid();
    saveMeasurements();
}

// The step is not checked here, whereas onImportButtonPressed accepts only the measurement step.
void DisplayUniformityMeasurementView::onSaveButtonPressed(eWorkflowStep)
{
    saveMeasurements();
}

void DisplayUniformityMeasurementView::saveMeasurements()
{
    bool ok = false;
    // An incomplete set is not an error: it skips both the hook and the prompt and just leaves the
    // step not green. The prompt is for a complete set whose save hook is empty or returns false.
    if (m_model && m_model->uniformityInfo() && m_model->uniformityInfo()->allMeasured()) {
        if (hooks().save && hooks().save(m_model)) {
            // Sent only after a successful save, so listeners rebuild when the new file has been
            // written.
            emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
            ok = true;
        } else {
            PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
                Customization::getInstance()->applicationName(), tr("Unable to save the measurements."),
                QMessageBox::Ok, QMessageBox::NoButton);
        }
    }
    // Reached on every path, so an incomplete or unsaved set also takes back an earlier green
    // mark.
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
    // Creates the folder on first use so that the dialog has a place to open; an existing folder
    // is fine.
    QDir().mkpath(folder);
    const QString path = FileChoiceService::getOpenFileName(
        this, tr("Select Display Uniformity Measurements"), folder, tr("Measurements (*%1)").arg(".duxf"));
    // Cancelling leaves the grid and the green mark as they were.
    if (path.isEmpty())
        return;
    bool ok = false;
    if (m_model && m_model->uniformityInfo()) {
        // A half-read file must not leave a half-filled grid behind.
        const QList<QMap<int, ZVCT::Patch>> before = m_model->grid();
        // An empty hook counts as a failed load. The old grid is then assigned back into the same
        // object, so the pointer held by the grid widget stays valid.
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
    // A failed load clears the green mark even though the earlier grid was put back.
    emit sgWorkflowStepSetGreen(kMeasurementStep, ok);
}
