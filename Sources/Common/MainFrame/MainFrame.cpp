/*
 * Builds the main window, restores its stored state and steers it between the landing page and the
 * workflows. The constructor creates the workflow models, publishes them in the WorkflowPages
 * singleton and then wires the signals; the destructor takes these registrations back before it
 * deletes the models. A chosen workflow runs through onWorkFlowTypeChanged, which records type and
 * colour space, notifies the views and hands the first step to onWorkflowButtonPressed. The device
 * combo box leads through on_cbColorSpace_activated to the same recorded colour space. Returning
 * home resets the left page and applies the stored device again.
 */
#include "MainFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include "CreateProfileWorkflowModel.h"
#include "Customization.h"
#include "Cxf3PatchSetFile.h"
#include "DisplayEntry.h"
#include "DisplayWorkflowModel.h"
#include "LandingsView.h"
#include "LogMessageObserver.h"
#include "LogStream.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "MultiLogger.h"
#include "OverrideCursor.h"
#include "PrinterListUtil.h"
#include "PrinterOptionTables.h"
#include "PromptService.h"
#include "SlidingStackedWidget.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "iPhotoButton.h"

namespace {

// The values go straight to the left stack as page indices, so they must follow the order of the
// pages in the form.
enum LeftPage { AssetsPage = 0, WorkflowPage = 1, BasicPage = 2, HelpPage = 5 };

// The streams of the program's log files, in stream order.
const char* const kLogStreams[][2] = {
    { "MAIN", "Logger.txt" },
    { "DISPLAY", "DisplayLogger.txt" },
    { "LINK", "LinkLogger.txt" },
    { "SCANNER", "ScannerLogger.txt" },
    { "MEASUREMENT", "MeasurementLogger.txt" },
    { "QUALITY", "QualityLogger.txt" },
};

// Maps a workflow type to the step it opens with. Several types share a step: 1 to 4 all give 16,
// and 21 to 23 give 5 as type 5 does. A type without a case, such as 6, falls through to step 6,
// so a new type needs its own case if it starts elsewhere.
eWorkflowStep firstStepOf(int type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
        return eWorkflowStep(16);
    case 5:
        return eWorkflowStep(5);
    case 10:
        return eWorkflowStep(26);
    case 11:
        return eWorkflowStep(29);
    case 12:
        return eWorkflowStep(34);
    case 14:
        return eWorkflowStep(4);
    case 15:
        return eWorkflowStep(36);
    case 16:
    case 17:
        return eWorkflowStep(53);
    case 18:
    case 19:
        return eWorkflowStep(57);
    case 20:
        return eWorkflowStep(45);
    case 21:
    case 22:
    case 23:
        return eWorkflowStep(5);
    case 24:
        return eWorkflowStep(41);
    case 25:
        return eWorkflowStep(12);
    case 26:
        return eWorkflowStep(58);
    case 27:
        return eWorkflowStep(32);
    case 28:
        return eWorkflowStep(33);
    default:
        return eWorkflowStep(6);
    }
}

} // namespace

// The order of the calls matters. The form must exist before any use of ui, the display and
// profile models before the workflow model that receives them, the workflow model before
// connectSignals, and the navigation bar before resetWorkflowSelector, which hides its buttons.
MainFrame::MainFrame(ModelFactory* printerModels, CxfWrapper* cxfWrapper)
    : QMainWindow(nullptr)
    , m_printerModels(printerModels)
    , m_cxfWrapper(cxfWrapper)
{
    Customization* edition = Customization::getInstance();
    ui.setupUi(this);
    WorkflowPages::instance().workflowView = ui._workflowFrame;

    QSettings native(edition->organizationName(), edition->applicationName());
    // At a first start both values are empty; Qt then rejects them and leaves the window with the
    // size and layout from the form.
    restoreGeometry(native.value(QStringLiteral("geometry")).toByteArray());
    // The version 0 must equal the one closeEvent passes to saveState, or Qt refuses the stored
    // layout.
    restoreState(native.value(QStringLiteral("state")).toByteArray(), 0);

    buildPrinterPages(printerModels);
    buildDisplayPages();

    // Takes the two models as plain pointers, so buildPrinterPages and buildDisplayPages must
    // already have run. Without a factory there is no QA information to pass and the first
    // argument is null.
    m_workflowModel = new WorkflowModel(
        printerModels ? printerModels->printerQAInfo() : nullptr, m_displayWorkflowModel, m_createProfileWorkflowModel);
    WorkflowPages::instance().workflowModel = m_workflowModel;
    ui._workflowFrame->setWorkflowModel(m_workflowModel);
    WorkflowModel* model = m_workflowModel;
    // The receiver is static and holds the model by raw pointer, so it stays callable until the
    // destructor replaces it with an empty one.
    Cxf3PatchSetFile1_1::setWorkflowModelReceiver([model](const QMap<QString, QString>& attributes) {
        model->updateFromAttributeMap(attributes);
        return true;
    });

    buildNavigationBar();

    ui._settingsLabel->setToolTip(tr("Load or save page data."));
    ui._importButton->setToolTip(tr("Load data for this page."));
    ui._saveButton->setToolTip(tr("Save data from this page."));

    ui.splitter->setStretchFactor(0, 0);
    ui.splitter->setStretchFactor(1, 1);
    ui.leftAssetStackWidget->setAnimation(QEasingCurve::InOutCubic);

    m_helpTimer = new QTimer(this);
    m_helpTimer->setSingleShot(true);
    connect(m_helpTimer, &QTimer::timeout, this, &MainFrame::updateHelp);

    connectSignals();
    buildLandingPage();
    fillColorSpaceCombo();
    resetWorkflowSelector();
    // Needs the rows from fillColorSpaceCombo, and ends in on_cbColorSpace_activated, so it also
    // sets the launch buttons and the current colour space.
    restoreDeviceSelection();
    initLogStreams();
    setFocusPolicy(Qt::WheelFocus);

    // The pages of the later workflow subsystems come with their own builders.
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The step pages, the asset browser, the help view and the patch viewer "
                       "are not part of this build; their places stay empty."));
    native.sync();
}

// Cuts the links to the models before deleting them. The form's widgets are children of the window
// and die only after this body, so the workflow view must have let go of its model by then. The
// measurement objects in WorkflowPages are merely forgotten, since they come from the caller's
// factory.
MainFrame::~MainFrame()
{
    m_helpTimer->stop();
    delete m_landingsView;
    Cxf3PatchSetFile1_1::setWorkflowModelReceiver({});
    WorkflowPages& pages = WorkflowPages::instance();
    pages.workflowView = nullptr;
    pages.workflowModel = nullptr;
    pages.measurementModel = nullptr;
    pages.measurementChart = nullptr;
    pages.obcParametersModel = nullptr;
    ui._workflowFrame->setWorkflowModel(nullptr);
    // Goes before the two models below because it was constructed with pointers to them.
    delete m_workflowModel;
    delete m_displayWorkflowModel;
    delete m_createProfileWorkflowModel;
    for (int i = 0; i < m_logObservers.size(); ++i) {
        // The list position is the stream number, as initLogStreams filled it. An observer is
        // detached before its deletion, or the stream would keep a dangling pointer.
        if (LogStream* stream = MultiLogger::getStream(i))
            stream->detach(m_logObservers[i]);
        delete m_logObservers[i];
    }
}

// Without a factory the three shared printer pointers stay as they were, but the profile model is
// created all the same, because the workflow model takes it in either case.
void MainFrame::buildPrinterPages(ModelFactory* printerModels)
{
    WorkFlow::createInstance(eWorkflowType(6));
    if (printerModels) {
        MeasurementModel* measurement = printerModels->getMeasurementModel();
        WorkflowPages::instance().measurementModel = measurement;
        WorkflowPages::instance().measurementChart = printerModels->testChartInfo();
        WorkflowPages::instance().obcParametersModel = printerModels->getOBCParametersModel();
    }
    m_createProfileWorkflowModel = new CreateProfileWorkflowModel();
}

void MainFrame::buildDisplayPages()
{
    WorkFlow::createInstance(eWorkflowType(2));
    m_displayWorkflowModel = new DisplayWorkflowModel();
}

// Lays the status bar out as three cells: buttons on the left, the status label in the middle, the
// workflow file buttons on the right. Only the full-screen button stays visible; the others wait
// until a workflow needs them.
void MainFrame::buildNavigationBar()
{
    const QString root = QStringLiteral(":/q5g2style/statusbar/");
    // Derives both pictures from one name: "Home" gives Home.png for the normal state and
    // Home-pushed.png for the pressed one, so the resources must come in such pairs.
    auto make = [this, &root](const QString& image, const QString& caption) {
        auto* button = new iPhotoButton(
            this, root + image + QStringLiteral(".png"), root + image + QStringLiteral("-pushed.png"), caption, false);
        return button;
    };
    statusBar()->setFixedHeight(48);
    m_fullScreenButton = make(QStringLiteral("FullScreen"), tr("Full Screen"));
    m_helpButton = make(QStringLiteral("Help"), tr("Help"));
    m_helpButton->setFixedWidth(45);
    m_homeButton = make(QStringLiteral("Home"), tr("Home"));
    m_assetsButton = make(QStringLiteral("Assets"), tr("Assets"));
    m_loadWorkflowButton = make(QStringLiteral("LoadWorkflow"), tr("Load Workflow"));
    m_saveWorkflowButton = make(QStringLiteral("SaveWorkflow"), tr("Save Workflow"));

    auto* left = new QWidget(this);
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addSpacing(30);
    // The buttons were created as children of the window; adding them to this layout moves them
    // under the cell widget, which then positions and deletes them.
    leftLayout->addWidget(m_fullScreenButton);
    leftLayout->addWidget(m_assetsButton);
    leftLayout->addWidget(m_helpButton);
    leftLayout->addWidget(m_homeButton);
    leftLayout->addStretch();
    // All three cells have stretch 1, so they share the width with equal weight and the label
    // keeps to the middle. The right cell is permanent and stays visible while a temporary status
    // message covers the other two.
    statusBar()->addWidget(left, 1);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(m_statusLabel, 1);

    auto* right = new QWidget(this);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addStretch();
    rightLayout->addWidget(m_loadWorkflowButton);
    rightLayout->addWidget(m_saveWorkflowButton);
    rightLayout->addSpacing(10);
    statusBar()->addPermanentWidget(right, 1);

    connect(m_homeButton, &iPhotoButton::sgClicked, this, &MainFrame::onHomeButtonClicked);
    connect(m_assetsButton, &iPhotoButton::sgClicked, this,
        [this] { ui.leftAssetStackWidget->slideInIdx(AssetsPage, SlidingStackedWidget::SlideAutomatic); });
    for (iPhotoButton* hidden :
        { m_helpButton, m_homeButton, m_assetsButton, m_loadWorkflowButton, m_saveWorkflowButton })
        hidden->hide();
}

void MainFrame::connectSignals()
{
    connect(ui._workflowFrame, &WorkflowView::sgHomeButtonClicked, this, &MainFrame::onHomeButtonClicked);
    connect(ui._workflowFrame, &WorkflowView::sgWorkflowButtonPressed, this, &MainFrame::onWorkflowButtonPressed);
    connect(ui._workflowFrame, &WorkflowView::sgNextWorkflowStep, this, &MainFrame::on__nextButton_clicked);
    connect(ui._workflowFrame, &WorkflowView::sgPeviousWorkflowStep, this, &MainFrame::on__backButton_clicked);
    connect(m_workflowModel, &WorkflowModel::sgInitializePatches, this, &MainFrame::onInitializePatches);
    connect(m_workflowModel, &WorkflowModel::sgWorkFlowTypeChanged, this, &MainFrame::onWorkFlowTypeChanged);
}

// Fills the combo box with the printer types and, below a separator, the known printers. The item
// data tells them apart: true for a type, false for a printer, and no value for the separator.
// Without printers there is no separator either.
void MainFrame::fillColorSpaceCombo()
{
    QComboBox* combo = ui.cbColorSpace;
    combo->clear();
    for (const QString& name : printerTypeNames())
        combo->addItem(name, true);
    const QList<PrinterEntry> printers = PrinterListUtil::instance()->printerInfoList();
    if (printers.isEmpty())
        return;
    combo->insertSeparator(combo->count());
    for (const PrinterEntry& printer : printers)
        combo->addItem(printer.name, false);
}

void MainFrame::restoreDeviceSelection()
{
    VelquorSettings* settings = VelquorSettings::instance();
    int row = settings->lastDeviceSelectionIndex();
    // A stored index counts only if it lies in range and still points at a type row. A printer's
    // row shifts with the printer list, so a printer is looked up by name. The range tests come
    // first and keep itemData from being asked about a row that does not exist.
    if (row < 0 || row >= ui.cbColorSpace->count() || ui.cbColorSpace->itemData(row) != QVariant(true)) {
        row = ui.cbColorSpace->findText(settings->lastDeviceSelection(), Qt::MatchExactly);
        if (row < 0)
            row = 0;
    }
    ui.cbColorSpace->setCurrentIndex(row);
    // setCurrentIndex does not emit the activated signal, which Qt reserves for the user's choice,
    // so the handler is called by hand.
    on_cbColorSpace_activated(row);
}

// Turns the chosen row into a colour space number, stores the choice and adapts the launch
// buttons. A type row yields the key of its name; a printer row yields 1 for a CMYK printer and 0
// otherwise. The name is stored for printers only, since type rows are restored by index.
void MainFrame::on_cbColorSpace_activated(int row)
{
    static const char* const pictures[] = { "RGB", "CMYK", "CMYK1", "CMYK12", "CMYK123", "CMYK1234" };
    VelquorSettings::instance()->setLastDeviceSelectionIndex(row);
    const QString text = ui.cbColorSpace->itemText(row);
    int colorSpace = 0;
    if (ui.cbColorSpace->itemData(row) == QVariant(true)) {
        // Looks the key up by its displayed name; a name that is not found gives 0.
        colorSpace = printerTypeNames().key(text, 0);
    } else {
        VelquorSettings::instance()->setLastDeviceSelection(text);
        colorSpace = PrinterListUtil::instance()->isCmykPrinter(text) ? 1 : 0;
    }
    // Keeps the index inside the six pictures: a colour space of 7 shows the last one, at index 5.
    // The tests below use the unbounded value, so 7 also disables link profiling.
    const int picture = qBound(0, colorSpace, 5);
    ui.lblColorSpacePixmap->setPixmap(QPixmap(
        QStringLiteral(":/q5g2style/LandingPage/Colorspace-%1-93x10.png").arg(QLatin1String(pictures[picture]))));
    ui.btnPrinterOBCProfiling->setEnabled(colorSpace == 0 || colorSpace == 1);
    ui.btnPrinterLinearization->setEnabled(colorSpace == 1);
    ui.btnPrinterQA->setEnabled(colorSpace == 1);
    ui.btnLinkProfiling->setEnabled(colorSpace < 6);
    // Passes the current type back in, so only the colour space changes. The signal follows
    // afterwards, and its receivers already find the new value in the model.
    WorkflowModel::setCurrentWorkflowType(WorkflowModel::getCurrentWorkflowType(), colorSpace);
    emit sgColorSpaceChanged(colorSpace);
}

void MainFrame::resetWorkflowSelector()
{
    ui.leftAssetStackWidget->setCurrentIndex(WorkflowSettings::instance()->useEasyMode() ? BasicPage : WorkflowPage);
    for (iPhotoButton* hidden :
        { m_loadWorkflowButton, m_saveWorkflowButton, m_assetsButton, m_homeButton, m_helpButton })
        hidden->hide();
    // The constructor and each return home pass through here, so the firmware check is started
    // again every time.
    Customization::getInstance()->startFirmwareCheck();
}

// Gives each of the six streams a logger named after the application plus the table's second
// column. The loop bound must match the number of rows in kLogStreams.
void MainFrame::initLogStreams()
{
    const QString application = Customization::getInstance()->applicationName();
    MultiLogger* registry = MultiLogger::getInstance();
    for (int i = 0; i < 6; ++i) {
        registry->addStream(i, QString::fromLatin1(kLogStreams[i][0]));
        auto* observer
            = new LogMessageObserver(Logger::getLogger(application + QString::fromLatin1(kLogStreams[i][1])));
        if (LogStream* stream = MultiLogger::getStream(i))
            stream->attach(observer);
        // Appended even when there is no stream to attach to, so that position i keeps belonging
        // to stream i for the destructor.
        m_logObservers.append(observer);
    }
}

// Starts a workflow. The check for a selectable display comes first and applies to every type,
// printer types included; when it fails, the user gets a message and nothing changes. Type 0
// passes the check but starts nothing.
void MainFrame::onWorkFlowTypeChanged(eWorkflowType type, TestChartColorSpace colorSpace)
{
    QList<DisplayEntry> displays;
    Customization* edition = Customization::getInstance();
    if (!edition->getSelectableDisplays(displays) || displays.isEmpty()) {
        PromptService::instance()->prompt(this, QMessageBox::Critical, edition->applicationName(),
            edition->getNoDisplayFoundMessage(), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    OverrideCursor wait(Qt::WaitCursor);
    if (type == 0)
        return;
    // Recorded before the signals go out, so that a receiver asking the model for the current type
    // gets the new one.
    WorkflowModel::setCurrentWorkflowType(type, colorSpace);
    emit m_workflowModel->sgWorkFlowTypeChangedUpdateView(type, colorSpace);
    emit m_workflowModel->sgRebuildAssetView(type);
    // Type 10, for example, opens step 26 here, before the view is told to select its first step.
    onWorkflowButtonPressed(firstStepOf(type));
    m_assetsButton->show();
    m_homeButton->show();
    m_helpButton->show();
    m_resetModelsOnStart = true;
    ui._workflowFrame->selectFirstStep(false);
    // Has to come last, as it reads from the view whether steps lie before and after the selected
    // one.
    updateWizardButtons();
}

// Tells the model about the step, then fills the centre. If the landing page is asked for but
// cannot be shown, the call goes on to the empty centre like any other step. takeWidget gives the
// old page back without deleting it, so the landing page survives and can be shown again.
void MainFrame::onWorkflowButtonPressed(eWorkflowStep step)
{
    m_workflowModel->setWorkflowStep(step);
    if (step == eStepLandingsPage && showLandingPage())
        return;
    // No step page is built yet: the centre stays empty and says so once in the log.
    ui._scrollArea->takeWidget();
    ui._workflowFrame->show();
    ui._workflowActionFrame->show();
    ui._titleLabel->clear();
    ui._titleWidget->hide();
    // The centre holds no step page now, so currentStep() answers 0 although the model has the
    // requested step.
    m_currentStep = eWorkflowStep(0);
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("No page for the step '%1' in this build.").arg(WorkflowModel::workflowStepName(step)));
}

void MainFrame::onHomeButtonClicked()
{
    ui.splitter->setStyleSheet(QStringLiteral("splitterHorWorkflow"));
    // Easy mode is switched off only when the scanner flag is set; a user's own easy mode setting
    // survives. This must precede resetWorkflowSelector, which reads the setting to choose the
    // left page.
    if (m_scannerEasyMode) {
        WorkflowSettings::instance()->setUseEasyMode(false);
        m_scannerEasyMode = false;
    }
    ui._workflowFrame->setEasyMode(false);
    onWorkflowButtonPressed(eWorkflowStep(2));
    resetWorkflowSelector();
    // The workflow just left may have recorded another colour space; this applies the one of the
    // stored device again.
    restoreDeviceSelection();
}

void MainFrame::onInitializePatches(bool initialize)
{
    m_resetModelsOnStart = initialize;
}

void MainFrame::onShowPatchViewerDialog(int patchNumber)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The patch viewer is not part of this build; patch %1 is not shown.").arg(patchNumber));
}

// Only the second flag decides whether the label shows; the first is ignored.
void MainFrame::onUpdateWriteProtection(bool, bool isWriteProtected)
{
    ui._lblWriteProtect->setVisible(isWriteProtected);
}

// Locks do not nest: after two calls with true, a single call with false enables everything again.
// The left page stack and the centre are not touched. The casts give the list one element type, as
// the four widgets have different classes.
void MainFrame::onLockUI(bool lock)
{
    for (QWidget* widget : { static_cast<QWidget*>(ui._workflowFrame), static_cast<QWidget*>(statusBar()),
             static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(ui._workflowActionFrame) })
        widget->setEnabled(!lock);
}

void MainFrame::on__nextButton_clicked()
{
    ui._workflowFrame->nextStep();
    updateWizardButtons();
}

void MainFrame::on__backButton_clicked()
{
    ui._workflowFrame->previousStep();
    updateWizardButtons();
}

// Changes captions and styles only. At either end of the workflow a button reads "Home", but its
// click still calls nextStep or previousStep, so the view decides what happens there.
void MainFrame::updateWizardButtons()
{
    const bool next = ui._workflowFrame->canGoToNextStep();
    ui._nextButton->setStyleSheet(next ? QStringLiteral("wizard_btn_next") : QStringLiteral("wizard_btn_home"));
    ui._nextButton->setText(next ? tr("Next") : tr("Home"));
    const bool previous = ui._workflowFrame->canGoToPreviousStep();
    ui._backButton->setStyleSheet(previous ? QStringLiteral("wizard_btn_back") : QStringLiteral("wizard_btn_home"));
    ui._backButton->setText(previous ? tr("Previous") : tr("Home"));
}

void MainFrame::updateHelp()
{
    // The help view comes with its own builder; until then the hover help has nowhere to go.
}

// Saves the layout under the same names and keys the constructor reads. A window destroyed without
// a close event leaves the earlier values in place.
void MainFrame::closeEvent(QCloseEvent* event)
{
    Customization* edition = Customization::getInstance();
    QSettings native(edition->organizationName(), edition->applicationName());
    native.setValue(QStringLiteral("geometry"), saveGeometry());
    native.setValue(QStringLiteral("state"), saveState(0));
    QMainWindow::closeEvent(event);
}

void MainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    emit sgMoveApplication();
}

// F1 acts as a click on the help button and goes no further; all other keys take Qt's normal path.
void MainFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && m_helpButton) {
        m_helpButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
