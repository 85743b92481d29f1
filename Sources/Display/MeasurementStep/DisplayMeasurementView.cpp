/*
 * Runs the measurement page: it shows the measured patches, starts the full-screen measuring run
 * and brings display, instrument and page back when the run ends. The run's sequencer is known as
 * a plain widget, so it is started by method name and reports back through signals found by
 * signature. While a run goes on, the page gives up the instrument's signals, and it takes them
 * again in onMeasurementsDone. Showing the page connects the model, the sequencer and the
 * instrument, and hiding it disconnects them. Options ticked here go to the model or the settings
 * through the slots, some of which also run when the code itself changes a box, so the order of
 * filling and connecting matters. Measurement files and profiles, whether dropped or chosen, end
 * in onMeasurementsLoaded.
 */
#include "DisplayMeasurementView.h"

#include <QApplication>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>

#include <cmath>

#include "BaseDisplayController.h"
#include "ColorChart.h"
#include "ConfirmationMessage.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceSettings.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasurementModel.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayRunEnd.h"
#include "DisplaySelector.h"
#include "DisplayTechnologyNames.h"
#include "DisplayUniformityInfo.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"
#include "OverrideCursor.h"
#include "PowerAwareApplication.h"
#include "PromptService.h"
#include "ReflectionContainerWidget.h"
#include "SpectrelDeviceController.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_DisplayMeasurementForm.h"

namespace {

// The file name is the application name with the suffix set straight after it, so programs with
// different names write to different logs.
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The step number sent with each change of the step's green mark. The import and save requests
// accept 24 as well.
constexpr int kMeasurementStep = 19;
// The patch grid is drawn in a 10000 x 10000 scene.
constexpr int kSceneSide = 10000;

// Workflow type 4 answers true here and in isEasy too, so the two tests overlap. Type 1 answers
// false to both, type 2 is a projector alone and type 3 is easy alone.
bool isProjector(int type)
{
    return type == 2 || type == 4;
}

bool isEasy(int type)
{
    return type == 3 || type == 4;
}

// The cast gives null when there is no such controller or when it is of another class, so a caller
// has to test the result before using it.
ZevrinDevice::SpectrelGen2DeviceController* spectrelGen2()
{
    return dynamic_cast<ZevrinDevice::SpectrelGen2DeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
}

} // namespace

DisplayTypeInfo::DisplayTypeInfo(
    const QString& a, const QString& b, const QString& c, const QString& typeName, const QString& technology)
    : m_first(a)
    , m_second(b)
    , m_third(c)
    , m_typeName(typeName)
    , m_technology(technology)
{
}

// An index of 0 means that the technology is not a generic one: the type name then stays as it
// was, while the technology and the index are still replaced.
void DisplayTypeInfo::setTechnology(const QString& technology)
{
    m_technology = technology;
    m_genericIndex = getGenericTypeIndex(technology);
    // A generic correction is named after its technology.
    if (m_genericIndex != 0)
        m_typeName = displayTechnologyNames().value(m_genericIndex);
}

// A null model is accepted here, but showing the page or starting a run uses the model without a
// test, so it has to be there by then.
DisplayMeasurementView::DisplayMeasurementView(DisplayMeasurementModel* model, QWidget* fullScreen)
    : m_ui(new Ui::DisplayMeasurementForm)
    , m_model(model)
    , m_fullScreen(fullScreen)
{
    DisplayProfileOptionsInfo::getInstance();
    m_ui->setupUi(this);
    // The box is the stored choice from the start, and a click stores it: a run started before the
    // page was ever shown must not store the form's unticked default.
    m_ui->uniformityCheckBox->setChecked(VelquorSettings::instance()->uniformityCalibration());
    // Bound to clicked and not to a change of state: setChecked does not emit clicked, so
    // refreshing the box in showEvent does not write the setting back.
    connect(m_ui->uniformityCheckBox, &QCheckBox::clicked, this,
        [](bool ticked) { VelquorSettings::instance()->setUniformityCalibration(ticked); });
    m_scene = new ColorChart(this);
    m_ui->_colorChartView->setInteractive(true);
    m_ui->_colorChartView->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_ui->_colorChartView->setRenderHint(QPainter::Antialiasing);
    m_ui->_colorChartView->setScene(m_scene);
    m_ui->label_4->hide();
    m_ui->calDateLabel->hide();

    setMeasurementContainers(m_ui->measurementStatusWidget, m_ui->deviceCalibrationPage, true);

    // Stays locked until the page is shown or the instrument reports that it is calibrated.
    m_ui->btnStartMeasurement->setEnabled(false);
    m_runEndLabel = new QLabel(m_ui->measurementPage);
    m_runEndLabel->setObjectName(QStringLiteral("lblRunEnd"));
    m_runEndLabel->setWordWrap(true);
    // Its own light ground, so that the dark red reads on the page's grey of either edition.
    m_runEndLabel->setStyleSheet(QStringLiteral(
        "QLabel#lblRunEnd { background-color: rgb(250, 225, 225); color: rgb(120, 0, 0); border: 1px solid "
        "rgb(160, 40, 40); padding: 4px; }"));
    m_runEndLabel->hide();
    m_ui->verticalLayout_4->insertWidget(1, m_runEndLabel);
    if (m_model) {
        // Made once and kept while the page is hidden, unlike the connections of showEvent, so a
        // workflow started from elsewhere still clears the old sentence. With the label as
        // context, the connection ends when the label does.
        connect(m_model, &DisplayMeasurementModel::sgWorkflowStarted, m_runEndLabel, [this] {
            m_runEndLabel->clear();
            m_runEndLabel->hide();
            // The new workflow's own name: its default, or the name of the file it was opened from.
            if (const DisplayProfileOptionsInfo* options = m_model->options())
                m_ui->displayMeasurementTitleLabel->setText(options->settingsName());
        });
    }
    m_connectionLabel = new QLabel(this);
    m_connectionLabel->setAlignment(Qt::AlignCenter);
    m_ui->usbPixmapWidget->setWidget(m_connectionLabel);
    m_connectionPicture = QPixmap(Customization::getInstance()->getResourceRoot() + QStringLiteral("USB-connect.png"));
    m_ui->btnRetryUsbConnection->setEnabled(true);
    m_ui->controlStackedWidget->setCurrentWidget(m_ui->measurementPage);
    m_ui->connectErrorWidget->hide();

    setObjectName(QStringLiteral("_displayMeasurementsView"));
    setAcceptDrops(true);

    // Read before the combo box is filled: filling it stores its selection again.
    const int preset = DisplayProfileOptionsInfo::getCalibrationPreset();
    m_ui->cbxCalibrationPreset->addItem(tr("Calibration 1"), 1);
    m_ui->cbxCalibrationPreset->addItem(tr("Calibration 2"), 2);
    if (Customization::getInstance()->hasThirdCalibrationPreset())
        m_ui->cbxCalibrationPreset->addItem(tr("Calibration 3"), 3);
    // With 2 stored, adding the first entry selects it and the slot stores 1; finding 2 here
    // selects the second entry and the slot stores 2 again. A stored 3 in an edition without a
    // third preset is not found, and the first entry stays selected.
    const int selected = m_ui->cbxCalibrationPreset->findData(preset);
    if (selected >= 0)
        m_ui->cbxCalibrationPreset->setCurrentIndex(selected);

    m_ui->controlStackedWidget->setCurrentWidget(m_ui->measurementPage);
    m_ui->lblDisplayMeasurementIcon->setPixmap(QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot()
        + QStringLiteral("Display-Measurement-75x75.png")));
}

// The instrument is let go first, because its slots work on the form. Deleting the scene also
// takes it out of this widget's children, so it is not deleted twice. Deleting m_ui frees just the
// structure of pointers; the widgets go with this widget.
DisplayMeasurementView::~DisplayMeasurementView()
{
    disconnectDeviceSignals();
    delete m_scene;
    delete m_ui;
}

QPushButton* DisplayMeasurementView::calibrateButton()
{
    // Called by the base while the form is being placed.
    return m_ui ? m_ui->btnCalibrate : nullptr;
}

// Null as long as no factory is set, which the callers take to mean that there is no uniformity
// correction to read or store.
DisplayUniformityInfo* DisplayMeasurementView::uniformityInfo() const
{
    return m_factory ? m_factory->uniformityInfo() : nullptr;
}

// The flag makes a second call do nothing; without it the slots would be connected twice and run
// twice for each report. The page and the base connect before the panel connects its device, so a
// state reported during connectDevice already reaches the slots here.
void DisplayMeasurementView::connectDeviceSignals()
{
    if (m_deviceSignalsConnected)
        return;
    DeviceDisplayMeasurementBase* panel = measurementWidget();
    if (panel) {
        connect(panel, &DeviceDisplayMeasurementBase::sgDeviceOnline, this, &DisplayMeasurementView::onDeviceOnline);
        connect(panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged, this,
            &DisplayMeasurementView::onDeviceCalibrationChanged);
        connect(panel, &DeviceDisplayMeasurementBase::sgAmbientModeAvailable, this,
            &DisplayMeasurementView::onAmbientModeAvailable);
    }
    BaseDisplayMeasurementView::connectDeviceSignals();
    if (panel)
        panel->connectDevice();
    m_deviceSignalsConnected = true;
}

// Undoes connectDeviceSignals in the same order: the slots go before the panel lets its device go,
// so what the device reports while leaving does not change the page. The panel is asked for again
// here, so it has to be the same one that was connected.
void DisplayMeasurementView::disconnectDeviceSignals()
{
    if (!m_deviceSignalsConnected)
        return;
    DeviceDisplayMeasurementBase* panel = measurementWidget();
    if (panel) {
        disconnect(panel, &DeviceDisplayMeasurementBase::sgDeviceOnline, this, &DisplayMeasurementView::onDeviceOnline);
        disconnect(panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged, this,
            &DisplayMeasurementView::onDeviceCalibrationChanged);
        disconnect(panel, &DeviceDisplayMeasurementBase::sgAmbientModeAvailable, this,
            &DisplayMeasurementView::onAmbientModeAvailable);
    }
    BaseDisplayMeasurementView::disconnectDeviceSignals();
    if (panel)
        panel->disconnectDevice();
    m_deviceSignalsConnected = false;
}

// Prepares the page for the current workflow each time it appears. The connections come before the
// model's onPageShown, since its signals set the check boxes, and the refusals are read after it
// because it brings them up to date. The start button is decided last, over anything the device
// slots did to it on the way.
void DisplayMeasurementView::showEvent(QShowEvent* event)
{
    BaseDisplayMeasurementView::showEvent(event);
    Customization* edition = Customization::getInstance();
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    const int type = WorkflowModel::getCurrentWorkflowType();
    const bool projector = isProjector(type);

    if (DeviceDisplayMeasurementBase* panel = measurementWidget()) {
        panel->setProjectorMode(projector);
        onAmbientModeAvailable(panel->isAmbientModeAvailable());
    }
    updateInstrumentRows();

    if (sequencerReportsEnds()) {
        // Connected by text, because m_fullScreen's declared type does not know these signals. The
        // unique connection keeps a second show event without a hide between them from doubling
        // the slots, which would end one run twice.
        connect(m_fullScreen, SIGNAL(sgMeasurementsDone(eCalibrationResult, int)), this,
            SLOT(onMeasurementsDone(eCalibrationResult, int)), Qt::UniqueConnection);
        connect(
            m_fullScreen, SIGNAL(sgMeasurementsDone(bool)), this, SLOT(onMeasurementsDone(bool)), Qt::UniqueConnection);
    }
    connect(m_model, &DisplayMeasurementModel::sgUpdateView, this, &DisplayMeasurementView::onUpdateView,
        Qt::UniqueConnection);
    connect(m_model, &DisplayMeasurementModel::sgDDC, this, &DisplayMeasurementView::onDDC, Qt::UniqueConnection);
    connect(m_model, &DisplayMeasurementModel::sgPreCal, this, &DisplayMeasurementView::onPreCal, Qt::UniqueConnection);
    connectDeviceSignals();
    setActive();

    // Both have to be native: a native colour space with a set luminance still has something to
    // calibrate, so the calibration sections stay available.
    const bool nativeTarget = options->colorSpaceIdentifier() == DisplayProfileOptionsInfo::kNativeDisplayColorSpace
        && options->isNativeLuminance();
    m_ui->measurementOptionsButtonWidget->setVisible(!projector);
    m_ui->line->setVisible(!projector);
    m_ui->measurementOptionsWidget->setVisible(!projector && m_ui->measurementOptionsButton->isChecked());
    m_ui->measurementOptionsWidget->setEnabled(!projector && !edition->isHardwareCalibrationDefault());
    const bool calibrationOptions = edition->showCalibrationPresetOptions() || edition->showUniformityOptions()
        || edition->showUniformityCorrectionOptions();
    // A projector has no calibration of its own to set up: the section would be empty.
    m_ui->calibrationOptionsButtonWidget->setVisible(!projector && calibrationOptions && !nativeTarget);
    m_ui->calibrationOptionsWidget->setVisible(!projector && calibrationOptions && !nativeTarget);
    m_ui->calibrationPresetWidget->setVisible(!projector && edition->showCalibrationPresetOptions() && !nativeTarget);
    m_ui->uniformityWidget->setVisible(!projector && edition->showUniformityOptions() && !nativeTarget);
    m_ui->uniformityCheckBox->setChecked(VelquorSettings::instance()->uniformityCalibration());
    m_ui->errorCheckWidget->setVisible(edition->showErrorCheckOptions());

    if (m_factory)
        m_patchLoopModel = m_factory->getMeasureTestPatchesModel();

    if (edition->showUniformityCorrectionOptions()) {
        m_ui->uniformityCorrectionWidget->setVisible(!projector);
        // Without the blocker, adding "No Correction" to the empty box would select it and run the
        // slot, which sets measureWithProfiling to false. selectUniformityCorrection would then
        // find 0 and the user's grid would be lost. The signals are let through again before the
        // stored grid is selected.
        QSignalBlocker blocker(m_ui->cbxUniformityCorrectionGrid);
        m_ui->cbxUniformityCorrectionGrid->clear();
        m_ui->cbxUniformityCorrectionGrid->addItem(tr("No Correction"), 0);
        QMap<int, QString> names;
        if (edition->getUniformityGridNames(names)) {
            for (auto it = names.constBegin(); it != names.constEnd(); ++it)
                m_ui->cbxUniformityCorrectionGrid->addItem(it.value(), it.key());
        }
        blocker.unblock();
        selectUniformityCorrection();
    } else {
        m_ui->uniformityCorrectionWidget->hide();
    }

    drawMeasuredPatches();
    m_model->onPageShown();
    // A display ADC cannot serve says why beside the box it cannot tick.
    const QString refusal = m_model->ddcRefusal();
    m_ui->label_3->setText(refusal.isEmpty() ? tr("ADC is not supported for this display") : refusal);
    m_ui->blockADCWidget->setVisible(m_model->isDisplayBlockedForDDC() || !refusal.isEmpty());
    // Calibration Setup sets up the monitor's own calibration, which a display whose controls
    // cannot be set, or another maker's display, does not have: locked, with the reason.
    const QString setupRefusal = m_model->calibrationSetupRefusal();
    for (QWidget* setting : { m_ui->calibrationPresetWidget, m_ui->uniformityWidget, m_ui->errorCheckWidget,
             m_ui->uniformityCorrectionWidget })
        setting->setEnabled(setupRefusal.isEmpty());
    m_ui->lblCalibrationRefusal->setText(setupRefusal);
    m_ui->blockCalibrationWidget->setVisible(!setupRefusal.isEmpty());

    // Each workflow heads the page as its own in either program, whatever was shown before it.
    if (isEasy(type)) {
        m_ui->lblDisplayMeasurementIcon->hide();
        m_ui->displayMeasurementTitleLabel->setText(tr("Measure color patches"));
    } else {
        m_ui->lblDisplayMeasurementIcon->show();
        m_ui->displayMeasurementTitleLabel->setText(options->settingsName());
    }

    emit sgEnableSaveButton(m_model->hasMeasurements());
    resizeUsbPicture();
    // The check can take a while and sets a wait cursor, so it runs from the event loop after this
    // event has returned. With this view as context, the timer does not fire into a destroyed
    // page.
    QTimer::singleShot(50, this, &DisplayMeasurementView::checkUSBConnection);

    const bool has = m_model->hasMeasurements();
    // Readings just taken leave the button locked, an empty record offers a first run, and
    // readings that were there before, such as loaded ones, offer a new measurement.
    if (has && m_measurementsDone) {
        m_ui->btnStartMeasurement->setEnabled(false);
    } else if (!has) {
        m_ui->btnStartMeasurement->setText(tr("Start Measurement"));
        m_ui->btnStartMeasurement->setEnabled(true);
    } else {
        m_ui->btnStartMeasurement->setText(tr("Remeasure"));
        m_ui->btnStartMeasurement->setEnabled(true);
    }
    // Cleared once used, since onDeviceCalibrationChanged does not unlock the start button while
    // the flag is set.
    m_measurementsDone = false;
}

// Takes back the connections of showEvent. The save button, which this page ties to the presence
// of measurements, is released as well.
void DisplayMeasurementView::hideEvent(QHideEvent* event)
{
    if (sequencerReportsEnds()) {
        disconnect(m_fullScreen, SIGNAL(sgMeasurementsDone(eCalibrationResult, int)), this,
            SLOT(onMeasurementsDone(eCalibrationResult, int)));
        disconnect(m_fullScreen, SIGNAL(sgMeasurementsDone(bool)), this, SLOT(onMeasurementsDone(bool)));
    }
    disconnect(m_model, &DisplayMeasurementModel::sgUpdateView, this, &DisplayMeasurementView::onUpdateView);
    disconnect(m_model, &DisplayMeasurementModel::sgDDC, this, &DisplayMeasurementView::onDDC);
    disconnect(m_model, &DisplayMeasurementModel::sgPreCal, this, &DisplayMeasurementView::onPreCal);
    disconnectDeviceSignals();
    setInactive();
    m_measurementsDone = false;
    emit sgEnableSaveButton(true);
    BaseDisplayMeasurementView::hideEvent(event);
}

// Both overloads have to be declared, because showEvent connects both. indexOfSignal compares
// normalised signatures, so there must be no space after the comma; a signal it does not find
// gives -1.
bool DisplayMeasurementView::sequencerReportsEnds() const
{
    // By signature: the run's sequencer declares its ends as it is built.
    const QMetaObject* meta = m_fullScreen ? m_fullScreen->metaObject() : nullptr;
    return meta && meta->indexOfSignal("sgMeasurementsDone(eCalibrationResult,int)") >= 0
        && meta->indexOfSignal("sgMeasurementsDone(bool)") >= 0;
}

// Looks up startRun by name, with two flags or with none; without withFlags, ddc and
// preCalibration are not passed on. The direct connection runs the method inside this call. The
// result says that the method was found and called, not that the run went well; how it ended comes
// through the sequencer's signals.
bool DisplayMeasurementView::startRun(bool withFlags, bool ddc, bool preCalibration)
{
    bool started = false;
    if (m_fullScreen) {
        started = withFlags ? QMetaObject::invokeMethod(
                      m_fullScreen, "startRun", Qt::DirectConnection, Q_ARG(bool, ddc), Q_ARG(bool, preCalibration))
                            : QMetaObject::invokeMethod(m_fullScreen, "startRun", Qt::DirectConnection);
    }
    if (!started)
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayMeasurementView: the full-screen measuring run could not be started; the run "
                           "ends unmeasured."));
    return started;
}

void DisplayMeasurementView::on_btnStartMeasurement_clicked()
{
    if (!Customization::getInstance()->preventSleepDuringMeasurement())
        return;
    Utilities::instance()->startKeepAwake();
    // Not the program's own application object (a tool or a test): nothing holds the display awake.
    if (PowerAwareApplication* application = PowerAwareApplication::instance())
        application->preventDisplaySleep();
    // From here to the end of the run, the readings belong to the full-screen pages. If the page's
    // slots stayed connected, a calibration report could unlock the start button in the middle of
    // a run.
    disconnectDeviceSignals();
    setInactive();
    DeviceDisplayMeasurementBase* panel = measurementWidget();
    const bool ambient = panel && panel->isAmbientModeAvailable();
    if (DisplayUniformityInfo* uniformity = uniformityInfo())
        uniformity->buildGrid(1);
    m_runEndLabel->clear();
    m_runEndLabel->hide();
    // Clears the reason left by an earlier run before this one can set its own; onMeasurementsDone
    // takes it at the end.
    DisplayRunEnd::reset();
    // Has to come before the sequencer starts: it installs the linear profile and empties the
    // record that the run is going to fill.
    m_model->onStartMeasure(ambient);
    m_lastRunDisplay = m_model->displayIndex();
    const int type = WorkflowModel::getCurrentWorkflowType();
    bool started = false;
    // Types 1 and 3 are the ones that are not projectors. For them the two flags are worked out
    // afresh at each start, provided that the workflow asks for calibration; a projector starts
    // without flags.
    if ((type == 1 || type == 3) && WorkflowSettings::instance()->performCalibration())
        started = startRun(true, m_model->updatePerformDDC(), m_model->updatePerformPreCal());
    else
        started = startRun(false, false, false);
    // A run that cannot start ends at once, so the display and the page are restored.
    if (!started)
        onMeasurementsDone(false);
}

// For runs that report plain success or failure. A failure becomes Unknown, which leads past the
// calibration handling and the connection check straight to the closing sentence.
void DisplayMeasurementView::onMeasurementsDone(bool success)
{
    onMeasurementsDone(success ? eCalibrationResultSuccess : eCalibrationResultUnknown, 1);
}

// Ends the run in a fixed order: the computer may sleep again, the model restores the display, the
// reason is taken and the instrument comes back to the page. After that the result decides: a
// failed or aborted calibration goes to the display controller, which may let the run continue, a
// lost connection is checked again, and anything else just closes the run.
void DisplayMeasurementView::onMeasurementsDone(eCalibrationResult result, int statusCode)
{
    Utilities::instance()->stopKeepAwake();
    if (PowerAwareApplication* application = PowerAwareApplication::instance())
        application->allowDisplaySleep();
    const bool success = result == eCalibrationResultSuccess;
    if (success) {
        m_ui->btnStartMeasurement->setEnabled(false);
        // Set before connectDeviceSignals below: an instrument that reports itself calibrated
        // while being connected would otherwise unlock the start button again.
        m_measurementsDone = true;
    }
    emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), success);
    emit sgEnableSaveButton(m_model->hasMeasurements());
    const bool restored = m_model->onMeasurementsDone(success);
    const eRunEnd why = DisplayRunEnd::take(success);
    connectDeviceSignals();
    setActive();
    restartDeviceSequence();

    // A calibration the user cancelled needs no reason from the controller.
    if ((result == eCalibrationResultFailed || result == eCalibrationResultAborted) && why != eRunEnd::Cancelled) {
        // The controller tells the user why; it may let the run go on (a missed luminance accepted).
        BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
        if (!controller)
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("DisplayMeasurementView: no display controller to handle the calibration result %1.")
                    .arg(int(result)));
        else if (!controller->handleCalibrationFailure(this, statusCode)) {
            continueAfterAcceptedCalibration(statusCode);
            return;
        }
        showRunEnd(why, restored);
    } else if (result == eCalibrationResultNoConnection) {
        showRunEnd(why, restored);
        checkUSBConnection();
    } else {
        showRunEnd(why, restored);
        if (success) {
            drawMeasuredPatches();
            if (Customization::getInstance()->usesCalibrationPresets())
                on_cbxCalibrationPreset_currentIndexChanged(m_ui->cbxCalibrationPreset->currentIndex());
        }
    }
}

void DisplayMeasurementView::showRunEnd(eRunEnd why, bool restored)
{
    // The run ends here (a missed luminance the user accepted went on before): a monitor
    // calibrated in hardware in it gets back what it had, its tables as well.
    eMonitorBack back = eMonitorBack::AsItWas;
    // After a completed run the monitor keeps its new calibration, so just the other endings put
    // it back.
    if (why != eRunEnd::Completed) {
        if (BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr)) {
            // A monitor's tables take a while to go back: the page says what it waits for.
            m_runEndLabel->setText(tr("The display is being put back as it was before the run..."));
            m_runEndLabel->show();
            // The call stands on the left of the && so that the monitor is put back even when
            // restored is already false. With the two sides exchanged, a profile that could not be
            // restored would also leave the monitor's tables behind.
            restored = controller->putBackMonitorAfterRun() && restored;
            back = controller->monitorBackAfterRun();
        }
    }
    const QString sentence = DisplayRunEnd::sentence(why, restored, back);
    m_runEndLabel->setText(sentence);
    // An empty sentence means there is nothing to tell; it also removes the waiting text set
    // above.
    m_runEndLabel->setVisible(!sentence.isEmpty());
    if (!sentence.isEmpty())
        displayLog()->info(QStringLiteral("The run ended: %1").arg(sentence));
}

// onMeasurementsDone has already ended the run as far as the page is concerned, so the
// preparations of the start are made again here before the sequencer is told to go on. The reason
// for the run's end is not reset and the uniformity grid is not built again.
void DisplayMeasurementView::continueAfterAcceptedCalibration(int statusCode)
{
    // The instrument's readings go to the full-screen pages again, as when the run started.
    Utilities::instance()->startKeepAwake();
    if (PowerAwareApplication* application = PowerAwareApplication::instance())
        application->preventDisplaySleep();
    disconnectDeviceSignals();
    setInactive();
    // The end of the run put the display's earlier profile back: the patches are measured through
    // linear ramps again.
    DeviceDisplayMeasurementBase* panel = measurementWidget();
    m_model->onStartMeasure(panel && panel->isAmbientModeAvailable());
    // The sequencer gets success in place of the failed result, because the user accepted it,
    // along with the original status code.
    const bool continued = m_fullScreen
        && QMetaObject::invokeMethod(m_fullScreen, "onCalibrationDone", Qt::DirectConnection,
            Q_ARG(eCalibrationResult, eCalibrationResultSuccess), Q_ARG(int, statusCode));
    if (continued)
        return;
    displayLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "DisplayMeasurementView: the measuring run cannot go on after the calibration result was accepted."));
    // Unknown is neither Failed nor Aborted, so this second pass cannot come back here: it
    // restores the display and shows how the run ended.
    onMeasurementsDone(eCalibrationResultUnknown, statusCode);
}

// Stores the answer before updateStackPage reads it to choose the page. The message text is set in
// either case, but its widget is visible just while the display is not connected.
bool DisplayMeasurementView::checkUSBConnection()
{
    OverrideCursor wait(Qt::WaitCursor);
    int code = 0;
    m_displayConnected = Customization::getInstance()->checkDisplayConnection(code);
    updateStackPage();
    if (m_displayConnected && Customization::getInstance()->usesCalibrationPresets())
        on_cbxCalibrationPreset_currentIndexChanged(m_ui->cbxCalibrationPreset->currentIndex());
    m_ui->txtErrorHelp->setHtml(QStringLiteral("<table><tr><td align=\"center\">%1</td></tr></table>")
                                    .arg(Customization::getInstance()->getDisplayConnectionMessage(code)));
    m_ui->connectErrorWidget->setVisible(!m_displayConnected);
    return m_displayConnected;
}

void DisplayMeasurementView::on_btnRetryUsbConnection_clicked(bool)
{
    // The wait cursor ends inside checkUSBConnection, so the prompt opens with the normal pointer.
    if (!checkUSBConnection())
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            Customization::getInstance()->applicationName(),
            tr("Failed to establish connection to the display. Please make sure that the USB cable is connected and "
               "try again."),
            QMessageBox::Ok, QMessageBox::Ok);
}

void DisplayMeasurementView::on_cbxCalibrationPreset_currentIndexChanged(int index)
{
    bool ok = false;
    const int preset = int(m_ui->cbxCalibrationPreset->itemData(index).toUInt(&ok));
    // An index of -1, as in an emptied box, has no data and does not convert, so the stored preset
    // is left alone.
    if (!ok)
        return;
    DisplayProfileOptionsInfo::setCalibrationPreset(preset);
    if (!Customization::getInstance()->usesCalibrationPresets())
        return;
    QDateTime time;
    Customization::getInstance()->getPresetCalibrationTime(time, preset);
    if (time.isNull()) {
        m_ui->label_4->hide();
        m_ui->calDateLabel->hide();
        return;
    }
    // The edition reports the time 100 years early.
    time = time.addYears(100);
    // Compared after the years are added, since the time as reported would not match the current
    // date. A calibration made today at 15:07 reads "Today, 3:07 pm"; an earlier one shows its
    // weekday, month, day and year without the time.
    const QString text = time.date() == QDate::currentDate()
        ? tr("Today, ") + time.toString(QStringLiteral("h':'mm ap"))
        : time.toString(QStringLiteral("ddd MMMM d yyyy"));
    m_ui->label_4->show();
    m_ui->calDateLabel->show();
    m_ui->calDateLabel->setText(text);
}

// Shows the rows that fit the chosen instrument type: 0 and 1 have the accelerated mode, 11 has
// the display type except for projectors, and the others have neither. For types 0 and 1 without a
// controller, the accelerated row stays as it was.
void DisplayMeasurementView::updateInstrumentRows()
{
    const int kind = DeviceSettings::instance()->defaultDisplayDeviceType();
    const bool projector = isProjector(WorkflowModel::getCurrentWorkflowType());
    if (kind == 0 || kind == 1) {
        m_ui->selectCalibrationMatrixWidget->hide();
        auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
            ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
        if (spectrel) {
            m_ui->acceleratedModeWidget->show();
            // If this changes the box, its slot runs and stores the same value again. The box is
            // set before the next line, which reads it to configure the device.
            m_ui->chbAcceleratedMode->setChecked(m_model->isAcceleratedMode());
            applyDeviceAttribute(spectrel->mode(), m_ui->chbAcceleratedMode->isChecked());
        }
    } else if (kind == 11) {
        m_ui->acceleratedModeWidget->hide();
        if (projector) {
            m_ui->selectCalibrationMatrixWidget->hide();
        } else {
            DisplayTypeInfo type { QString(), QString(), QString(), QString(), QString() };
            // The type starts with empty texts, so a display name that belongs to no generic
            // technology leaves the type name empty.
            type.setTechnology(DisplaySelector::getInstance()->getCurrentDisplayName());
            m_ui->selectedCalibrationMatrix->setText(type.getTypeName());
            m_ui->selectCalibrationMatrixWidget->setVisible(!Customization::isVelquorEdition());
        }
    } else {
        m_ui->acceleratedModeWidget->hide();
        m_ui->selectCalibrationMatrixWidget->hide();
    }
}

// Being online is not enough to measure: the start button is locked in either case and waits for
// onDeviceCalibrationChanged to report a calibrated instrument.
void DisplayMeasurementView::onDeviceOnline(bool online)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() != 0) {
        m_ui->acceleratedModeWidget->hide();
    } else if (ZevrinDevice::SpectrelGen2DeviceController* gen2 = spectrelGen2()) {
        m_ui->acceleratedModeWidget->show();
        applyDeviceAttribute(gen2->mode(), m_ui->chbAcceleratedMode->isChecked());
    }
    m_ui->btnCalibrate->setEnabled(online);
    m_ui->btnStartMeasurement->setEnabled(false);
    if (!online)
        m_ui->ambientWarningWidget->hide();
}

// Applies to instrument type 0 with a second-generation controller. The box is the source of the
// choice: it goes to the model first and then to the device, together with the mode just reported.
void DisplayMeasurementView::onDeviceModeChanged(const QString& mode)
{
    if (DeviceSettings::instance()->defaultDisplayDeviceType() != 0 || !spectrelGen2())
        return;
    m_model->setAcceleratedMode(m_ui->chbAcceleratedMode->isChecked());
    applyDeviceAttribute(mode.toStdString(), m_ui->chbAcceleratedMode->isChecked());
}

// Device and stored setting change together. Without a second-generation controller neither does,
// and the changed box has no effect.
void DisplayMeasurementView::on_chbAcceleratedMode_stateChanged(int)
{
    if (ZevrinDevice::SpectrelGen2DeviceController* gen2 = spectrelGen2()) {
        gen2->setAdaptiveMeasurements(m_ui->chbAcceleratedMode->isChecked());
        m_model->setAcceleratedMode(m_ui->chbAcceleratedMode->isChecked());
    }
}

// Both outcomes unlock the calibrate button, which on_btnCalibrate_clicked may have locked. A lost
// calibration does not lock the start button here, and fresh readings keep it locked even when the
// calibration succeeds.
void DisplayMeasurementView::onDeviceCalibrationChanged(bool calibrated)
{
    m_ui->btnCalibrate->setEnabled(true);
    if (calibrated && !m_measurementsDone)
        m_ui->btnStartMeasurement->setEnabled(true);
    m_deviceCalibrated = calibrated;
    updateStackPage();
}

// The easy workflows drop the calibration and show the page that leads through it. The others
// calibrate at once and lock the button until onDeviceCalibrationChanged reports back.
void DisplayMeasurementView::on_btnCalibrate_clicked()
{
    DeviceDisplayMeasurementBase* panel = measurementWidget();
    if (isEasy(WorkflowModel::getCurrentWorkflowType())) {
        if (panel)
            panel->clearDeviceCalibration();
        m_ui->colorGridStackWidget->setCurrentWidget(m_ui->deviceCalibrationPage);
    } else {
        m_ui->btnCalibrate->setEnabled(false);
        if (panel)
            panel->calibrateDevice();
    }
}

// Lays the patches out row by row in a square grid. For 24 patches the whole root is 4, so there
// are 5 columns and a cell is 10000 / 6 = 1666 wide; the last patch, index 23, goes to column 3
// and row 4, at 5098 and 6764. The extra cell in the division leaves a margin at the right and
// below. With no patches the cell is 5000 and the loop does not run.
void DisplayMeasurementView::drawMeasuredPatches()
{
    m_scene->clear();
    QList<ZVCT::Patch> patches = m_model->allMeasuredPatches();
    const int n = patches.size();
    const int k = int(std::sqrt(double(n)));
    const int cell = kSceneSide / (k + 2);
    const int columns = k + 1;
    for (int i = 0; i < n; ++i) {
        auto* sample = new ColorSample(patches[i], cell);
        sample->setPos(cell * (i % columns) + 100, cell * (i / columns) + 100);
        m_scene->addItem(sample);
    }
    m_ui->_colorChartView->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
    update();
}

// Goes straight to the grid page, without asking for the connection or the instrument's
// calibration as updateStackPage does.
void DisplayMeasurementView::onUpdateView()
{
    m_ui->displayMeasurementTitleLabel->setText(DisplayProfileOptionsInfo::getInstance()->settingsName());
    m_ui->colorGridStackWidget->setCurrentWidget(m_ui->ColorGridPage);
    drawMeasuredPatches();
}

// A new patch set takes the green mark from the step. A hidden page leaves the save button alone,
// because hideEvent has released it.
void DisplayMeasurementView::onDisplayPatchSetDropped(const QString&)
{
    drawMeasuredPatches();
    emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), false);
    if (isVisible())
        emit sgEnableSaveButton(m_model->hasMeasurements());
}

void DisplayMeasurementView::on_instrumentButton_clicked(bool checked)
{
    m_ui->measurementInstrumentWidget->setVisible(checked);
}

void DisplayMeasurementView::on_calibrationOptionsButton_clicked(bool checked)
{
    m_ui->calibrationOptionsWidget->setVisible(checked);
}

void DisplayMeasurementView::on_measurementOptionsButton_clicked(bool)
{
    m_ui->measurementOptionsWidget->setVisible(m_ui->measurementOptionsButton->isChecked());
}

// The second value locks the box when true, hence the negation. setChecked works on a locked box
// too and runs its slot when the state changes; setting the state it already has emits nothing, so
// model and box do not call each other endlessly.
void DisplayMeasurementView::onDDC(bool perform, bool enable)
{
    m_ui->enableDDCCheckBox->setEnabled(!enable);
    m_ui->labelADC->setEnabled(!enable);
    m_ui->enableDDCCheckBox->setChecked(perform);
}

void DisplayMeasurementView::onPreCal(bool perform, bool enable)
{
    m_ui->preCalCheckBox->setEnabled(!enable);
    m_ui->label_2->setEnabled(!enable);
    m_ui->preCalCheckBox->setChecked(perform);
}

// The two boxes exclude each other. Ticking this one while the other is ticked unticks the other
// first, whose slot stores false for the pre-calibration before true is stored here. Unticking
// leaves the other box alone, so both can be off.
void DisplayMeasurementView::on_enableDDCCheckBox_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    if (on)
        m_ui->preCalCheckBox->setChecked(false);
    m_model->setPerformDDC(on);
}

void DisplayMeasurementView::on_preCalCheckBox_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    if (on)
        m_ui->enableDDCCheckBox->setChecked(false);
    m_model->setPerformPreCal(on);
}

// Selects 0 while no correction is measured, even if a grid kind is remembered. A kind that the
// edition does not offer leaves the selection unchanged.
void DisplayMeasurementView::selectUniformityCorrection()
{
    DisplayUniformityInfo* uniformity = uniformityInfo();
    if (!uniformity)
        return;
    const int value = uniformity->measureWithProfiling ? uniformity->gridKind : 0;
    const int index = m_ui->cbxUniformityCorrectionGrid->findData(value);
    if (index >= 0)
        m_ui->cbxUniformityCorrectionGrid->setCurrentIndex(index);
}

void DisplayMeasurementView::on_cbxUniformityCorrectionGrid_currentIndexChanged(int index)
{
    DisplayUniformityInfo* uniformity = uniformityInfo();
    if (!uniformity)
        return;
    bool ok = false;
    const unsigned value = m_ui->cbxUniformityCorrectionGrid->itemData(index).toUInt(&ok);
    if (!ok)
        return;
    // With 0 the grid kind is not touched, so the last one chosen stays in the uniformity
    // information while the correction is off.
    if (value != 0)
        uniformity->setGridKind(int(value));
    // The patch loop reads the same flag of the uniformity information.
    uniformity->measureWithProfiling = value != 0;
}

// Works for the workflow types 1 and 2, each with its own folder and file extension; for the easy
// types the request ends without a dialog. A chosen file takes the same way as a dropped one.
void DisplayMeasurementView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != 19 && step != 24)
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString folder, caption, filter;
    if (type == 2) {
        folder = WorkspaceUtilities::getProjectorMeasurementsFolder();
        caption = tr("Select Projector Measurements");
        filter = tr("Measurements (*.pmxf )");
    } else if (type == 1) {
        folder = WorkspaceUtilities::getDisplayMeasurementsFolder();
        caption = tr("Select Display Measurements");
        filter = tr("Measurements (*.dmxf )");
    } else {
        return;
    }
    const QString path = FileChoiceService::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
    if (!path.isEmpty())
        onDisplayMeasurementsDropped(path);
}

void DisplayMeasurementView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != 19 && step != 24)
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString suggested, filter;
    if (type == 1) {
        // The folder and the title are joined as they are, so the folder has to end with its
        // separator.
        suggested = WorkspaceUtilities::getDisplayMeasurementsFolder() + m_ui->displayMeasurementTitleLabel->text()
            + QStringLiteral(".dmxf");
        filter = tr("Display Measurement Files (*%1)").arg(QStringLiteral(".dmxf"));
    } else if (type == 2) {
        suggested = WorkspaceUtilities::getProjectorMeasurementsFolder() + m_ui->displayMeasurementTitleLabel->text()
            + QStringLiteral(".pmxf");
        filter = tr("Projector Measurement Files (*%1)").arg(QStringLiteral(".pmxf"));
    } else {
        return;
    }
    const QString path
        = FileChoiceService::getSaveFileName(QApplication::activeWindow(), tr("Save File"), suggested, filter);
    if (path.isEmpty())
        return;
    std::unique_ptr<OverrideCursor> wait(new OverrideCursor(Qt::WaitCursor));
    if (m_model->saveMeasurements(path)) {
        DisplayProfileOptionsInfo::getInstance()->setSettingsName(QFileInfo(path).completeBaseName());
        emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), true);
        emit sgRebuildAssetView(eWorkflowType(type));
    } else {
        // The wait cursor is taken away before the message, which would otherwise wait for the
        // user under a busy pointer.
        wait.reset();
        PromptService::information(QApplication::activeWindow(), tr("Error"), tr("Unable to save the measurements."));
    }
}

void DisplayMeasurementView::dragEnterEvent(QDragEnterEvent* event)
{
    // Takes whatever is dragged in; the file extension is looked at after the drop, in
    // onLoadInDisplayMeasurementPage.
    event->acceptProposedAction();
}

void DisplayMeasurementView::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    QString text = urls.first().toString();
    if (text.isEmpty())
        return;
    if (text.startsWith(QStringLiteral("file:///"), Qt::CaseInsensitive))
        text.remove(0, 7);
    onLoadInDisplayMeasurementPage(text);
}

// The extension alone chooses the way to load, whatever the workflow type, and its case does not
// matter. Other files are ignored without a message.
void DisplayMeasurementView::onLoadInDisplayMeasurementPage(const QString& fileName)
{
    const Qt::CaseSensitivity any = Qt::CaseInsensitive;
    if (fileName.endsWith(QStringLiteral(".dmxf"), any) || fileName.endsWith(QStringLiteral(".pmxf"), any))
        onDisplayMeasurementsDropped(fileName);
    else if (fileName.endsWith(QStringLiteral(".icc"), any) || fileName.endsWith(QStringLiteral(".icm"), any))
        onIccProfileDropped(fileName);
}

void DisplayMeasurementView::onDisplayMeasurementsDropped(const QString& path)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString folder = type == 2 ? WorkspaceUtilities::getProjectorMeasurementsFolder()
                               : WorkspaceUtilities::getDisplayMeasurementsFolder();
    // One open: the model reads the file looked at, and the offer copies the bytes it read. Nothing
    // is offered of a file that does not open or load; the failed load reports it.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const bool opens = filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status);
    std::unique_ptr<OverrideCursor> wait(new OverrideCursor(Qt::WaitCursor));
    if (m_model->loadMeasurements(opened, path)) {
        wait.reset();
        onMeasurementsLoaded(path);
        // Comes after the load, because the bytes offered for copying are those the model has read
        // from the open file.
        if (WorkspaceUtilities::offerCopyToAssets(folder, path, filesave::bytesRead(opened)))
            emit sgRebuildAssetView(eWorkflowType(type));
    } else {
        wait.reset();
        // The reason comes from the open file when the load failed, or from the status of the
        // opening when that failed. If neither gives a text, the general message is shown.
        const QString refusal = opens ? filesave::refusalNoted(opened) : filesave::plainFileRefusal(status, path);
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            refusal.isEmpty() ? tr("Cannot load display settings file.") : refusal);
    }
}

void DisplayMeasurementView::onIccProfileDropped(const QString& path)
{
    // Asked before anything is loaded: a profile refused here leaves the records and the page as
    // they are.
    if (!KaleonSDKWrapper::instance()->checkProfileModifiable(
            path, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return;
    std::unique_ptr<OverrideCursor> wait(new OverrideCursor(Qt::WaitCursor));
    if (m_model->loadMeasurementsFromProfile(path)) {
        wait.reset();
        onMeasurementsLoaded(path);
    } else {
        wait.reset();
        PromptService::warning(
            QApplication::activeWindow(), Customization::getInstance()->applicationName(), tr("Cannot load profile"));
    }
}

// The common end of both ways to load. The name keeps everything before the last dot, so
// "Studio.left.dmxf" becomes "Studio.left", and it goes to the options as well as to the heading.
void DisplayMeasurementView::onMeasurementsLoaded(const QString& path)
{
    const QString base = QFileInfo(path).completeBaseName();
    DisplayProfileOptionsInfo::getInstance()->setSettingsName(base);
    m_ui->displayMeasurementTitleLabel->setText(base);
    emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), true);
    ConfirmationMessage message(QMessageBox::Information, Customization::getInstance()->applicationName(),
        tr("Please note: It is not recommended to use saved measurements to create display profiles."),
        tr("Do not remind me again"), QMessageBox::Ok, Utilities::screenWidget());
    // The user can switch this reminder off for good, so it is asked for before the message is
    // run.
    if (message.isShownAgain())
        PromptService::run(message);
    if (isVisible())
        emit sgEnableSaveButton(m_model->hasMeasurements());
}

// The model is asked for a warning when ambient light cannot be measured; if no chosen option
// needs it, the warning is hidden as if the mode were available.
void DisplayMeasurementView::onAmbientModeAvailable(bool available)
{
    QString text;
    if (!available && m_model->ambientWarning(text)) {
        m_ui->lblAmbientWarning->setText(text);
        m_ui->ambientWarningWidget->show();
    } else {
        m_ui->ambientWarningWidget->hide();
    }
}

// The order decides: an easy workflow with an uncalibrated instrument shows the calibration page
// even when the display is not connected. The connection chooses between the patch grid and the
// connection picture after that.
void DisplayMeasurementView::updateStackPage()
{
    if (isEasy(WorkflowModel::getCurrentWorkflowType()) && !m_deviceCalibrated) {
        m_ui->colorGridStackWidget->setCurrentWidget(m_ui->deviceCalibrationPage);
    } else if (m_displayConnected) {
        m_ui->colorGridStackWidget->setCurrentWidget(m_ui->ColorGridPage);
        drawMeasuredPatches();
    } else {
        m_ui->colorGridStackWidget->setCurrentWidget(m_ui->usbConnectionPage);
    }
    resizeUsbPicture();
}

void DisplayMeasurementView::resizeUsbPicture()
{
    m_ui->_colorChartView->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
    QSize size = m_connectionLabel->size();
    // If either side is too small, the whole size is replaced: a label of 600 x 150 gives 350 x
    // 200, not 600 x 200.
    if (size.width() < 350 || size.height() < 200)
        size = QSize(350, 200);
    if (!m_connectionPicture.isNull()) {
        // Scaled from the original picture each time, so repeated resizing does not blur it
        // further.
        m_scaledConnectionPicture = m_connectionPicture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_connectionLabel->setPixmap(m_scaledConnectionPicture);
    }
    m_ui->usbPixmapWidget->repaintReflection();
}

// The patch grid and the connection picture are both fitted to a size, so each resize fits them
// again.
void DisplayMeasurementView::resizeEvent(QResizeEvent* event)
{
    BaseDisplayMeasurementView::resizeEvent(event);
    resizeUsbPicture();
}
