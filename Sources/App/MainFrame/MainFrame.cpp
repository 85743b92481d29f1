/*
 * Runs the main window: it builds the step pages, the navigation bar and the left panel, and
 * switches between workflows and steps. A type change from WorkflowModel enters at
 * onWorkFlowTypeChanged, goes through setupWorkflowType, which readies the models, and ends in
 * onWorkflowButtonPressed, which swaps the page in the centre. Pages live in m_stepPages and are
 * taken out of the scroll area rather than deleted, so they keep their state between steps. The
 * static panel flags, the WorkflowPages registry and the current type in WorkflowModel are shared
 * state that the order of calls depends on.
 */
#include "MainFrame.h"

#include "DefinePatchChartView.h"

#include <algorithm>
#include <iterator>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QTreeView>

#include "AssetView.h"
#include "CreateProfileWorkflowModel.h"
#include "Customization.h"
#include "Cxf3PatchSetFile.h"
#include "DisplayEntry.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayRunQuit.h"
#include "DisplayWorkflowModel.h"
#include "HelpView.h"
#include "HelpWindow.h"
#include "LogMessageObserver.h"
#include "LogStream.h"
#include "LongStepStatus.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "MultiLogger.h"
#include "OverrideCursor.h"
#include "PatchSetModel.h"
#include "PatchViewerWidget.h"
#include "PrinterListUtil.h"
#include "PrinterOptionTables.h"
#include "PromptService.h"
#include "SlidingStackedWidget.h"
#include "StepPages.h"
#include "VelquorSettings.h"
#include "WindowFocusReturn.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "iPhotoButton.h"

namespace {

// Indexes into leftAssetStackWidget, so the values must follow the order of the pages in the form.
enum LeftPage {
    AssetsPage = 0,
    WorkflowPage = 1,
    BasicPage = 2,
    MyWorkflowPage = 3,
    HelpPage = 5,
    PatchViewerPage = 6
};

// The streams of the program's log files, in stream order.
const char* const kLogStreams[][2] = {
    { "MAIN", "Logger.txt" },
    { "DISPLAY", "DisplayLogger.txt" },
    { "LINK", "LinkLogger.txt" },
    { "SCANNER", "ScannerLogger.txt" },
    { "MEASUREMENT", "MeasurementLogger.txt" },
    { "QUALITY", "QualityLogger.txt" },
};

// Workflow types for which the buttons to load and save a workflow stay hidden, in easy mode or
// not.
const int kHiddenFileButtonTypes[] = { 10, 11, 12, 14, 25, 26, 27, 28 };

bool hidesWorkflowFileButtons(int type)
{
    return std::find(std::begin(kHiddenFileButtonTypes), std::end(kHiddenFileButtonTypes), type)
        != std::end(kHiddenFileButtonTypes);
}

// The display and projector workflows: profiling, their easy variants, QA and uniformity.
bool isDisplayType(int type)
{
    return (type >= 1 && type <= 4) || (type >= 10 && type <= 12);
}

// The easy workflows and lighting show no page buttons.
bool isBareType(int type)
{
    return type == 3 || type == 4 || type == 5 || type == 16 || type == 25;
}

// Keep leaves the widget as it is, so a row needs to name only what differs from the state
// onWorkflowButtonPressed has set up before.
void applyShow(QWidget* widget, StepPageRow::Show show)
{
    if (show != StepPageRow::Show::Keep)
        widget->setVisible(show == StepPageRow::Show::Show);
}

} // namespace

// A borrowed pointer to the window. The destructor clears it, but only while it still points to
// the window being destroyed.
MainFrame* mainFrameInstance = nullptr;

// Remembers whether the left panel should show help or assets. The flag is static, so it is shared
// by everything that switches the panel.
bool MainFrame::helpPanelShown = false;
bool MainFrame::patchViewerShown = false;

// The order of the steps matters: the form comes first, then the pages and models, then the
// workflow model made from them, and the signal connections after that. The selector and the
// device choice are restored last, when all they touch exists.
MainFrame::MainFrame(ModelFactory* printerModels, DisplayModelFactory* displayModels, CxfWrapper* cxfWrapper)
    : QMainWindow(nullptr)
    , m_printerModels(printerModels)
    , m_displayModels(displayModels)
    , m_cxfWrapper(cxfWrapper)
{
    Customization* edition = Customization::getInstance();
    ui.setupUi(this);
    WorkflowPages::instance().workflowView = ui._workflowFrame;
    WorkflowPages::instance().mainWindow = this;

    // closeEvent opens the settings under the same two names; they must stay equal for the stored
    // window to be found again.
    QSettings native(edition->organizationName(), edition->applicationName());
    // Sized by a stored geometry or by the caller before the first showing, else fitted then.
    setAttribute(Qt::WA_Resized, false);
    // With nothing stored the array is empty and restoreGeometry returns false.
    m_restoredGeometry = restoreGeometry(native.value(QStringLiteral("geometry")).toByteArray());
    // showEvent compares with this size to see whether someone has resized the window since.
    m_restoredSize = size();
    // The version 0 must match the one given to saveState in closeEvent, or Qt refuses the stored
    // state.
    restoreState(native.value(QStringLiteral("state")).toByteArray(), 0);
    new WindowFocusReturn(this);

    // The analysis models of the printer pages compare against the display QA reference.
    m_displayQAReferenceInfo = displayModels ? displayModels->qaReferenceInfo() : nullptr;
    buildPrinterPages(printerModels);
    buildDisplayPages(displayModels);

    // Takes the display and create-profile workflow models as they are at this moment, so the page
    // builders above have to run first.
    m_workflowModel = new WorkflowModel(
        printerModels ? printerModels->printerQAInfo() : nullptr, m_displayWorkflowModel, m_createProfileWorkflowModel);
    WorkflowPages::instance().workflowModel = m_workflowModel;
    // The lambda holds this, so the model must not outlive the window; the destructor deletes it.
    m_workflowModel->setLeaveCheck([this] { return mayLeaveWorkflow(); });
    ui._workflowFrame->setWorkflowModel(m_workflowModel);
    WorkflowModel* model = m_workflowModel;
    // The receiver is static and captures the raw model pointer. The destructor has to clear it
    // before the model goes.
    Cxf3PatchSetFile1_1::setWorkflowModelReceiver([model](const QMap<QString, QString>& attributes) {
        model->updateFromAttributeMap(attributes);
        return true;
    });
    buildEasyModePrinterPage();
    buildDeviceLinkPages(printerModels);
    buildScannerPages();

    buildNavigationBar();
    buildMenuBar();

    ui._settingsLabel->setToolTip(tr("Load or save page data."));
    ui._importButton->setToolTip(tr("Load data for this page."));
    ui._saveButton->setToolTip(tr("Save data from this page."));

    // When the window is resized the left panel keeps its width and the centre takes the
    // difference.
    ui.splitter->setStretchFactor(0, 0);
    ui.splitter->setStretchFactor(1, 1);
    // Without tracking, Qt sends move events only while a mouse button is down, and mouseMoveEvent
    // could not notice what the pointer rests on.
    setMouseTracking(true);
    ui.leftAssetStackWidget->setAnimation(QEasingCurve::InOutCubic);

    m_helpTimer = new QTimer(this);
    // Fires once per start; mouseMoveEvent starts it again for each new widget under the pointer.
    m_helpTimer->setSingleShot(true);
    connect(m_helpTimer, &QTimer::timeout, this, &MainFrame::updateHelp);

    connectSignals();
    buildLandingPage();
    // The list has to be filled before restoreDeviceSelection looks for a row in it.
    fillColorSpaceCombo();
    resetWorkflowSelector();
    restoreDeviceSelection();
    initLogStreams();
    setFocusPolicy(Qt::WheelFocus);

    // The selector's captions live in the buttons' labels; the form leaves the button texts empty.
    ui.btnDisplayProfiling->setLabelText(tr("Profiling"));
    ui.btnDisplayQA->setLabelText(tr("Quality"));
    ui.btnDisplayUniformity->setLabelText(tr("Uniformity"));
    ui.btnLoadCalibration->setLabelText(tr("Load Calibration"));
    ui.DisplayLoadCalibration->setVisible(edition->showLoadCalibrationWorkflow());
    ui.btnAdvancedEditor->setLabelText(tr("Advanced Calibration Editor"));
    // Stays hidden until onShowAdvancedEditor is told to show it.
    ui.DisplayAdvancedEditor->hide();
    ui.btnPrinterQA->setLabelText(tr("Quality"));
    ui.btnProjectorProfiling->setLabelText(tr("Profiling"));
    ui.btnProjectorQA->setLabelText(tr("Quality"));
    ui.btnPrinterLinearization->setLabelText(tr("Linearization"));
    ui.btnPrinterProfiling->setLabelText(tr("Profiling"));
    ui.btnPrinterOBCProfiling->setLabelText(tr("OBC Profiling"));
    ui.btnPrinterProfileOptimization->setLabelText(tr("Optimization"));
    ui.btnPrinterMeasureChart->setLabelText(tr("Measure Chart"));
    ui.btnPrinterMeasureReference->setLabelText(tr("Measure Reference Chart"));
    ui.btnLinkProfiling->setLabelText(tr("Device Link Profiling"));
    ui.btnMosaixProof->setLabelText(tr("Mosaix Proof"));
    ui.btnDataAnalysis->setLabelText(tr("Data Analysis"));
    ui.btnLighting->setLabelText(tr("Lighting"));
    ui.btnLighting->hide();
    ui.btnPatchSetEditor->setLabelText(tr("Patch Set Editor"));
    ui.btnScannerProfiling->setLabelText(tr("Basic Profiling"));

    native.sync();
}

// Takes things down in the reverse sense of the constructor: shared pointers and callbacks first,
// then the pages, then the models they show, and the log observers last.
MainFrame::~MainFrame()
{
    if (mainFrameInstance == this)
        mainFrameInstance = nullptr;
    m_helpTimer->stop();
    Cxf3PatchSetFile1_1::setWorkflowModelReceiver({});
    // The registry does not own these objects. Clearing it before anything is deleted means that
    // code running during the teardown finds null instead of a dead pointer.
    WorkflowPages& pages = WorkflowPages::instance();
    pages.workflowView = nullptr;
    pages.mainWindow = nullptr;
    pages.definePatchChartView = nullptr;
    pages.workflowModel = nullptr;
    pages.measurementModel = nullptr;
    pages.measurementChart = nullptr;
    pages.obcParametersModel = nullptr;
    // The view is a child of the window and is destroyed later than the model, in the base class,
    // so it must let go of the model now.
    ui._workflowFrame->setWorkflowModel(nullptr);
    // Between steps the pages have no parent: take the shown one out too, so each goes once. The
    // pages go before the models they show.
    ui._scrollArea->takeWidget();
    qDeleteAll(m_stepPages);
    m_stepPages.clear();
    delete m_workflowModel;
    destroyPrinterModels();
    destroyDisplayModels();
    destroyToolModels();
    // The position in the list is also the stream number, as initLogStreams filled it. Each
    // observer is detached before it is deleted, so no stream is left with a dangling pointer.
    for (int i = 0; i < m_logObservers.size(); ++i) {
        if (LogStream* stream = MultiLogger::getStream(i))
            stream->detach(m_logObservers[i]);
        delete m_logObservers[i];
    }
}

void MainFrame::buildPrinterPages(ModelFactory* printerModels)
{
    buildAssetsModel(printerModels);
    buildPrinterWorkflowPages(printerModels);
    buildAnalysisPages(printerModels);
    buildPrinterChartPages(printerModels);
}

// Builds the navigation inside the status bar. Left part, label and right part all have stretch 1,
// which keeps the label near the middle.
void MainFrame::buildNavigationBar()
{
    const QString root = QStringLiteral(":/q5g2style/BarNavigator/");
    // The window is the first parent of each button; adding it to a layout moves it to that
    // layout's widget.
    auto make = [this, &root](const char* image, const char* pushed, const QString& caption) {
        return new iPhotoButton(this, root + QLatin1String(image), root + QLatin1String(pushed), caption, false);
    };
    statusBar()->setFixedHeight(48);
    m_fullScreenButton = make("Full-screen-mode-32x20.png", "Full-screen-mode-pushed-32x20.png", tr("Full Screen"));
    m_helpButton = make("Help-32x20.png", "Help-pushed32x20.png", tr("Help"));
    m_helpButton->setFixedWidth(45);
    m_homeButton = make("Home-32x20.png", "Home-pushed32x20.png", tr("Home"));
    m_assetsButton = make("Assets-32x20.png", "Assets-pushed32x20.png", tr("Assets"));
    m_loadWorkflowButton = make("Import-workflow-32x20.png", "Import-workflow-pushed32x20.png", tr("Load Workflow"));
    m_saveWorkflowButton = make("Save-workflow-32x20.png", "Save-workflow-pushed32x20.png", tr("Save Workflow"));

    auto* left = new QWidget(this);
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addSpacing(30);
    leftLayout->addWidget(m_fullScreenButton);
    leftLayout->addWidget(m_assetsButton);
    leftLayout->addWidget(m_helpButton);
    leftLayout->addWidget(m_homeButton);
    leftLayout->addStretch();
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
    // Permanent widgets stay visible while the status bar shows a message; those added with
    // addWidget are covered. That is why event() keeps tips away from the bar.
    statusBar()->addPermanentWidget(right, 1);

    connect(m_fullScreenButton, &iPhotoButton::sgClicked, this, &MainFrame::onMaxButtonClicked);
    connect(m_helpButton, &iPhotoButton::sgClicked, this, &MainFrame::onHelpButtonClicked);
    connect(m_homeButton, &iPhotoButton::sgClicked, this, &MainFrame::onHomeButtonAsked);
    connect(m_assetsButton, &iPhotoButton::sgClicked, this, &MainFrame::onAssetsButtonClicked);
    // Only the full-screen button shows from the start. The others appear when a workflow is set
    // up.
    for (iPhotoButton* hidden :
        { m_helpButton, m_homeButton, m_assetsButton, m_loadWorkflowButton, m_saveWorkflowButton })
        hidden->hide();
}

// Must run just once, as the constructor does it: a second call would double the connections and
// run the slots twice per signal.
void MainFrame::connectSignals()
{
    connectPatchSetView();
    connect(ui._workflowFrame, &WorkflowView::sgHomeButtonClicked, this, &MainFrame::onHomeButtonClicked);
    connect(ui._workflowFrame, &WorkflowView::sgWorkflowButtonPressed, this, &MainFrame::onWorkflowButtonPressed);
    connect(ui._workflowFrame, &WorkflowView::sgNextWorkflowStep, this, &MainFrame::on__nextButton_clicked);
    connect(ui._workflowFrame, &WorkflowView::sgPeviousWorkflowStep, this, &MainFrame::on__backButton_clicked);
    connect(m_workflowModel, &WorkflowModel::sgInitializePatches, this, &MainFrame::onInitializePatches);
    // The window is connected to this signal first, and Qt calls slots in the order of connection,
    // so m_resetModelsOnStart is already set when the patch set model reacts. Without that model
    // the connection is left out.
    if (m_patchSetModel)
        connect(
            m_workflowModel, &WorkflowModel::sgInitializePatches, m_patchSetModel, &PatchSetModel::onInitializePatches);
    connect(m_workflowModel, &WorkflowModel::sgWorkFlowTypeChanged, this, &MainFrame::onWorkFlowTypeChanged);
    // The slot takes a bool by reference, which a queued call could not carry back, so the
    // connection is direct and runs during the emit.
    connect(Customization::getInstance(), &Customization::sgShowAdvancedEditorWorkflow, this,
        &MainFrame::onShowAdvancedEditor, Qt::DirectConnection);
    // Pressing turns the icon white; releasing turns it black again and changes the page.
    for (QAbstractButton* toggle : { ui.btnSwitchToSavedWorkflow, ui.btnSwitchToPresetWorkflow }) {
        connect(toggle, &QAbstractButton::released, this, &MainFrame::onSwitchWorkflowSelectorClicked);
        connect(toggle, &QAbstractButton::pressed, this, &MainFrame::switchBtnImg);
    }
    connectPageRoutes();
}

// The item data tells the two kinds of row apart: true for a colour space, false for an installed
// printer. The separator carries neither, and the other methods rely on that.
void MainFrame::fillColorSpaceCombo()
{
    QComboBox* combo = ui.cbColorSpace;
    combo->clear();
    for (const QString& name : printerTypeNames())
        combo->addItem(name, true);
    const QList<PrinterEntry> printers = PrinterListUtil::instance()->printerInfoList();
    if (printers.isEmpty())
        return;
    // The separator takes a row of its own. After six colour spaces it sits at row 6 and the first
    // printer at row 7.
    combo->insertSeparator(combo->count());
    for (const PrinterEntry& printer : printers)
        combo->addItem(printer.name, false);
}

// A colour space is restored by its row, a printer by its name, since printers may have been added
// or removed in the meantime.
void MainFrame::restoreDeviceSelection()
{
    VelquorSettings* settings = VelquorSettings::instance();
    int row = settings->lastDeviceSelectionIndex();
    // The stored row counts only if it exists and is a colour space. Otherwise the printer's name
    // is looked up, and row 0 is the last resort when that is gone too.
    if (row < 0 || row >= ui.cbColorSpace->count() || ui.cbColorSpace->itemData(row) != QVariant(true)) {
        row = ui.cbColorSpace->findText(settings->lastDeviceSelection(), Qt::MatchExactly);
        if (row < 0)
            row = 0;
    }
    ui.cbColorSpace->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, which comes from the user alone, so the slot is
    // called by hand.
    on_cbColorSpace_activated(row);
}

// Turns the chosen row into a colour space number, stores the choice, and adapts the picture and
// the buttons to it.
void MainFrame::on_cbColorSpace_activated(int row)
{
    static const char* const pictures[] = { "RGB", "CMYK", "CMYK1", "CMYK12", "CMYK123", "CMYK1234" };
    VelquorSettings::instance()->setLastDeviceSelectionIndex(row);
    const QString text = ui.cbColorSpace->itemText(row);
    int colorSpace = 0;
    if (ui.cbColorSpace->itemData(row) == QVariant(true)) {
        // A reverse lookup in the map of names; a text that is not in it gives 0.
        colorSpace = printerTypeNames().key(text, 0);
    } else {
        // Only printers store their name. The row saved above is enough to find a colour space
        // again.
        VelquorSettings::instance()->setLastDeviceSelection(text);
        // A printer counts as colour space 1 when it is a CMYK device and as 0 otherwise.
        colorSpace = PrinterListUtil::instance()->isCmykPrinter(text) ? 1 : 0;
    }
    // Keeps the index within the six pictures: a colour space of 7 becomes 5 and shows the last
    // one.
    const int picture = qBound(0, colorSpace, 5);
    ui.lblColorSpacePixmap->setPixmap(QPixmap(
        QStringLiteral(":/q5g2style/LandingPage/Colorspace-%1-93x10.png").arg(QLatin1String(pictures[picture]))));
    // Which workflows are offered depends on the number. With 0, OBC profiling and device links
    // are enabled but linearization and QA are not; with 1 all four are; with 3 just the device
    // links.
    ui.btnPrinterOBCProfiling->setEnabled(colorSpace == 0 || colorSpace == 1);
    ui.btnPrinterLinearization->setEnabled(colorSpace == 1);
    ui.btnPrinterQA->setEnabled(colorSpace == 1);
    ui.btnLinkProfiling->setEnabled(colorSpace < 6);
    // Changes the colour space while the workflow type stays. The signal follows, so its listeners
    // find the new value already in place.
    WorkflowModel::setCurrentWorkflowType(WorkflowModel::getCurrentWorkflowType(), colorSpace);
    emit sgColorSpaceChanged(colorSpace);
}

// Puts the selector back to its starting look, with the sections the edition allows. It runs at
// start-up and each time the user goes home.
void MainFrame::resetWorkflowSelector()
{
    // Jumps to the page without the sliding animation.
    ui.leftAssetStackWidget->setCurrentIndex(WorkflowSettings::instance()->useEasyMode() ? BasicPage : WorkflowPage);
    const int step = m_workflowModel ? int(m_workflowModel->getWorkflowStep()) : 0;
    // Step 0 means no step yet and 2 is the landing page. At those, the asset selection and the
    // help flag are left alone.
    if (step != 0 && step != 2) {
        if (QTreeView* tree = ui._assetView->assetTree())
            tree->clearSelection();
        helpPanelShown = false;
    }
    for (iPhotoButton* hidden :
        { m_loadWorkflowButton, m_saveWorkflowButton, m_assetsButton, m_homeButton, m_helpButton })
        hidden->hide();
    Customization* edition = Customization::getInstance();
    edition->startFirmwareCheck();

    // The edition decides which sections and easy-mode buttons exist and which sections open.
    const struct {
        QAbstractButton* expander;
        QWidget* body;
        bool expanded;
    } sections[] = {
        { ui.displayWidgetButton, ui.displayWidget, edition->isDisplayProfilingMenuExpanded() },
        { ui.projectorWidgetButton, ui.projectorWidget, edition->isProjectorProfilingMenuExpanded() },
        { ui.printerWidgetButton, ui.printerWorkflows, edition->isPrinterProfilingMenuExpanded() },
        { ui.scannerWidgetButton, ui.btnScannerProfiling, edition->isScannerProfilingMenuExpanded() },
        { ui.toolsWidgetButton, ui.toolsWidget, edition->isToolsMenuExpanded() },
    };
    ui.displaySectionWidget->setVisible(edition->showDisplayProfilingMenu());
    ui.projectorSectionWidget->setVisible(edition->showProjectorProfilingMenu());
    ui.printerSectionWidget->setVisible(edition->showPrinterProfilingMenu());
    ui.scannerSectionWidget->setVisible(edition->showScannerProfilingMenu());
    ui.toolsSectionWidget->setVisible(edition->showToolsMenu());
    // Button and body take their state from the same flag, so an expander cannot disagree with the
    // section below it.
    for (const auto& section : sections) {
        section.expander->setChecked(section.expanded);
        section.body->setVisible(section.expanded);
    }
    ui._displayProfilingButton->setVisible(edition->showDisplayProfilingIcon());
    ui._projectorProfilingButton->setVisible(edition->showProjectorProfilingIcon());
    ui._printerProfilingButton->setVisible(edition->showPrinterProfilingIcon());
    ui._scannerProfilingButton->setVisible(edition->showScannerProfilingIcon());
    ui.btnPatchSetEditor->setVisible(edition->showToolsIcon());
    const QString root = edition->getLandingPageResourceRoot();
    ui._displayProfilingButton->setIcon(QIcon(root + QStringLiteral("Display_Icon_large_87x70.png")));
    ui.lblDisplaySectionIcon->setPixmap(QPixmap(root + QStringLiteral("Display-icon-39x30.png")));
    // Hiding in a window not yet shown leaves the hidden sections' sizes in the layout items of
    // their ancestors, which would make the window too tall for its 480 pixels.
    for (QWidget* widget : ui.centerMainWidget->findChildren<QWidget*>())
        widget->updateGeometry();
    ui.centerMainWidget->updateGeometry();
}

void MainFrame::initLogStreams()
{
    const QString application = Customization::getInstance()->applicationName();
    MultiLogger* registry = MultiLogger::getInstance();
    // The count must equal the rows of kLogStreams, and the row number is the stream number.
    for (int i = 0; i < 6; ++i) {
        registry->addStream(i, QString::fromLatin1(kLogStreams[i][0]));
        // The logger's name is the application name followed by the file name, for example the
        // name plus "DisplayLogger.txt".
        auto* observer
            = new LogMessageObserver(Logger::getLogger(application + QString::fromLatin1(kLogStreams[i][1])));
        if (LogStream* stream = MultiLogger::getStream(i))
            stream->attach(observer);
        // Appended even when the stream is missing. The list index then still equals the stream
        // number, which the destructor needs.
        m_logObservers.append(observer);
    }
}

// Starts a workflow: checks the displays, prepares type and models through setupWorkflowType, then
// arranges the left panel and selects the first step.
void MainFrame::onWorkFlowTypeChanged(eWorkflowType type, TestChartColorSpace colorSpace)
{
    QList<DisplayEntry> displays;
    Customization* edition = Customization::getInstance();
    // Applies to printer types as well. With no display to offer, the user gets a message and the
    // method leaves before the models or the page are touched.
    if (!edition->getSelectableDisplays(displays) || displays.isEmpty()) {
        PromptService::instance()->prompt(this, QMessageBox::Critical, edition->applicationName(),
            edition->getNoDisplayFoundMessage(), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    // Until the user picks one, a display workflow profiles the first display offered; readings
    // opened from a file keep the display they were measured on.
    if (isDisplayType(type) && !(m_displayWorkflowModel && m_displayWorkflowModel->measuredOnTheSelectedDisplay()))
        DisplayProfileOptionsInfo::getInstance()->selectOfferedDisplay(displays);
    OverrideCursor wait(Qt::WaitCursor);
    setupWorkflowType(type, colorSpace);
    const bool easy = WorkflowSettings::instance()->useEasyMode();
    ui._workflowFrame->setEasyMode(easy);
    // Easy mode has the help page on the left for the whole workflow, so its button and the assets
    // button are hidden; otherwise the panel opens on the assets.
    helpPanelShown = easy;
    m_helpButton->setVisible(!easy);
    m_assetsButton->setVisible(!easy);
    if (!easy) {
        ui.leftAssetStackWidget->slideInIdx(AssetsPage, SlidingStackedWidget::SlideAutomatic);
        m_helpButton->show();
    }
    showWorkflowFileButtons(type);
    ui._workflowFrame->selectFirstStep(false);
    updateWizardButtons();
    // Selecting the first step may have moved the left panel, so easy mode asks for the help page
    // after it.
    if (easy) {
        helpPanelShown = true;
        ui.leftAssetStackWidget->slideInIdx(HelpPage, SlidingStackedWidget::SlideAutomatic);
    }
}

// Makes everything ready for a type and then opens its first step. The models come before the
// page, so that the page opens on prepared data.
void MainFrame::setupWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace)
{
    // Type 0 stands for no workflow. The pending m_resetModelsOnStart is left as it is and still
    // counts for the next real type.
    if (type == 0)
        return;
    // Stored before the signal, because the arguments of the emit and the asset view below are
    // read back from the model.
    WorkflowModel::setCurrentWorkflowType(type, colorSpace);
    emit m_workflowModel->sgWorkFlowTypeChangedUpdateView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()),
        TestChartColorSpace(WorkflowModel::getCurrentColorSpace()));
    rebuildAssetView(WorkflowModel::getCurrentWorkflowType());
    // m_resetModelsOnStart is a load's "keep my patches" for one change.
    m_lastInitializePatches = m_resetModelsOnStart;
    preparePrinterModels(type, colorSpace, m_resetModelsOnStart);
    prepareDisplayModels(type, m_resetModelsOnStart);
    prepareToolPages(type);
    onWorkflowButtonPressed(eWorkflowStep(firstStepOfType(type)));
    m_assetsButton->show();
    m_homeButton->show();
    // Back to the default after the models have read the flag, so the next change resets them
    // again unless it is told otherwise.
    m_resetModelsOnStart = true;
}

// Both conditions must hold: type 10 hides the buttons in either mode, while type 6 shows them
// unless easy mode is on.
void MainFrame::showWorkflowFileButtons(int type)
{
    const bool show = !WorkflowSettings::instance()->useEasyMode() && !hidesWorkflowFileButtons(type);
    m_loadWorkflowButton->setVisible(show);
    m_saveWorkflowButton->setVisible(show);
}

// Brings the left panel back to the assets when its page no longer suits the step. The patch
// viewer may stay for steps 6 to 8: it is kept at step 7 and gives way at step 9. Steps up to 2
// change nothing.
void MainFrame::updateLeftPanelForStep(eWorkflowStep step)
{
    const int current = ui.leftAssetStackWidget->currentIndex();
    if (step > 2 && current == MyWorkflowPage) {
        ui.leftAssetStackWidget->slideInIdx(AssetsPage, SlidingStackedWidget::SlideAutomatic);
        m_assetsButton->show();
        m_homeButton->show();
        m_helpButton->show();
    } else if (step > 2 && (step < 6 || step > 8) && current == PatchViewerPage) {
        ui.leftAssetStackWidget->slideInIdx(AssetsPage, SlidingStackedWidget::SlideAutomatic);
    }
}

// Shows a step: takes the old page out, sets the frame to its usual look, and lets the row from
// stepPageRow choose the page and adjust the buttons. Steps marked as landing return early, with
// the workflow list and the action bar hidden.
void MainFrame::onWorkflowButtonPressed(eWorkflowStep step)
{
    // The model gets the step first, since the help update at the end reads it from there.
    m_workflowModel->setWorkflowStep(step);
    m_currentStep = step;
    // The page leaves the centre but lives on: its state stays until its model resets it.
    if (QWidget* shown = ui._scrollArea->widget()) {
        // setWidget on the scroll area would delete the widget it replaces. Taking it out first
        // hands the ownership back and keeps the page alive.
        ui._scrollArea->takeWidget();
        // A widget that is not among the step pages has no other owner once it is taken out, so it
        // is deleted here.
        if (!m_stepPages.values().contains(shown))
            delete shown;
    }
    ui._titleWidget->show();
    ui._resultsWidget->hide();
    // A tip of the page that went stays no longer.
    m_statusLabel->clear();

    const int type = WorkflowModel::getCurrentWorkflowType();
    bool showBack = true;
    ui.frame->hide();
    ui.frame_2->hide();
    if (isBareType(type)) {
        for (QWidget* widget : { static_cast<QWidget*>(ui._settingsLabel), static_cast<QWidget*>(ui._importButton),
                 static_cast<QWidget*>(ui._saveButton) })
            widget->hide();
        m_loadWorkflowButton->setEnabled(false);
        m_saveWorkflowButton->setEnabled(false);
        // Type 25 goes without the Back button as well; the other bare types keep it.
        showBack = type != 25;
    } else {
        ui._settingsLabel->show();
        // Caption and style are set again for each step, because the row of the previous one may
        // have replaced them.
        ui._importButton->setText(tr("Load"));
        ui._importButton->setStyleSheet(QStringLiteral("mac_btn_left"));
        ui._importButton->show();
        ui._saveButton->show();
        m_loadWorkflowButton->setEnabled(true);
        m_saveWorkflowButton->setEnabled(true);
        updateLeftPanelForStep(step);
    }
    ui._lockButton->hide();
    ui._lblWriteProtect->hide();
    ui._workflowFrame->show();
    ui._workflowActionFrame->show();

    WorkFlow* workflow = WorkFlow::getInstance();
    // Without a workflow object the step counts as one that cannot import.
    const StepPageRow row = stepPageRow(step, type, workflow && workflow->canImportInStep(step));
    // An unknown key gives null, which leads to the same branch as a row without a page name.
    QWidget* page = row.page.isEmpty() ? nullptr : m_stepPages.value(row.page);
    if (!page) {
        // A step without a page (or whose page is not built): the centre stays empty.
        ui._titleLabel->clear();
        ui._titleWidget->hide();
        // With no page shown, the Load and Save signals carry 0 instead of a step.
        m_currentStep = eWorkflowStep(0);
        // A row without a page name is expected and stays silent; a name that has no page behind
        // it is logged.
        if (!row.page.isEmpty())
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("No page for the step '%1' in this build.").arg(WorkflowModel::workflowStepName(step)));
        if (row.landing) {
            // The landing step keeps its bare look while its page is still to come.
            ui._workflowFrame->hide();
            ui._workflowActionFrame->hide();
            updateHelpForStep();
            return;
        }
    } else {
        ui._titleLabel->setText(row.title);
        // The scroll area becomes the page's parent until the page is taken out again.
        ui._scrollArea->setWidget(page);
        // A widget put into a scroll area that is already visible stays hidden until it is shown
        // explicitly.
        page->show();
        // Once the page is laid out in its place.
        QTimer::singleShot(0, this, qOverload<>(&MainFrame::growToShowPage));
        // The row comes after the general set-up above and so has the last word, even for the
        // types that hid these buttons.
        applyShow(ui._settingsLabel, row.label);
        applyShow(ui._importButton, row.load);
        applyShow(ui._saveButton, row.save);
        if (!row.loadCaption.isEmpty())
            ui._importButton->setText(row.loadCaption);
        if (!row.loadStyle.isEmpty())
            ui._importButton->setStyleSheet(row.loadStyle);
        // The results part was hidden at the top, so steps that do not ask for it need no code.
        if (row.showResults) {
            ui._resultsWidget->show();
            setReportTitle(step);
        }
        if (row.noBack)
            showBack = false;
        if (row.landing) {
            ui._workflowFrame->hide();
            ui._workflowActionFrame->hide();
            ui._titleWidget->hide();
            updateHelpForStep();
            return;
        }
    }

    // The list is rebuilt before the step is selected in it; a selection made earlier would belong
    // to the old list.
    ui._workflowFrame->rebuildStepList();
    showWorkflowFileButtons(type);
    ui._workflowFrame->selectStep(step);
    updateWizardButtons();
    // Compares the holder with the page now in the scroll area, so it must come after the page has
    // been swapped.
    applyNextHold();
    ui._backButton->setVisible(showBack);
    ui._backLabel->setVisible(showBack);
    updateHelpForStep();
}

// Registers a page under its key and takes ownership of it. A null page removes the key. The old
// page is deleted first, so the new one must not be the same object.
void MainFrame::setStepPage(const QString& key, QWidget* page)
{
    if (QWidget* old = m_stepPages.value(key)) {
        // Only the page on show sits in the scroll area. It is taken out before it is deleted,
        // which leaves the centre empty until the next step is opened.
        if (ui._scrollArea->widget() == old)
            ui._scrollArea->takeWidget();
        delete old;
    }
    if (page)
        m_stepPages.insert(key, page);
    else
        m_stepPages.remove(key);
    // The chart-measuring workflows reach the Define Chart page; a replaced one is gone.
    if (key == QLatin1String("DefinePatchChartView"))
        WorkflowPages::instance().definePatchChartView = qobject_cast<DefinePatchChartView*>(page);
}

// 0 is the source page and 1 the destination page; any other number gives null.
QWidget* MainFrame::selectProfilesView(int which) const
{
    if (which == 0)
        return stepPage(QStringLiteral("SourceProfilesView"));
    if (which == 1)
        return stepPage(QStringLiteral("DestinationProfilesView"));
    return nullptr;
}

// Goes home without asking. onHomeButtonAsked is the entry that first checks for work not yet
// kept.
void MainFrame::onHomeButtonClicked()
{
    ui.splitter->setStyleSheet(QStringLiteral("splitterHorWorkflow"));
    // The window switched easy mode on for the scanner workflow, so it is switched off here. That
    // must happen before resetWorkflowSelector, which picks the selector page by this setting.
    if (m_scannerEasyMode) {
        WorkflowSettings::instance()->setUseEasyMode(false);
        m_scannerEasyMode = false;
    }
    // Already on the landing page: the rest would just build the same view again.
    if (m_workflowModel->getWorkflowStep() == 2)
        return;
    ui._workflowFrame->setEasyMode(false);
    helpPanelShown = false;
    m_helpButton->show();
    m_assetsButton->show();
    onWorkflowButtonPressed(eWorkflowStep(2));
    resetWorkflowSelector();
    restoreDeviceSelection();
    m_helpButton->setToggled(false);
    m_assetsButton->hide();
    m_homeButton->hide();
}

// Shared by the Home button, by closing, and by the workflow model through its leave check. On the
// landing page the first test is enough and no question appears.
bool MainFrame::mayLeaveWorkflow()
{
    // A workflow with work that nothing keeps yet is left only when the user says so.
    return m_workflowModel->getWorkflowStep() == eStepLandingsPage || ui._workflowFrame->confirmLeaveWorkflow();
}

void MainFrame::onHomeButtonAsked()
{
    if (mayLeaveWorkflow())
        onHomeButtonClicked();
}

void MainFrame::onHelpButtonClicked()
{
    // The flag flips first and then names the page to slide to, so each click alternates between
    // help and assets.
    helpPanelShown = !helpPanelShown;
    ui.leftAssetStackWidget->slideInIdx(helpPanelShown ? HelpPage : AssetsPage, SlidingStackedWidget::SlideAutomatic);
}

void MainFrame::onAssetsButtonClicked()
{
    helpPanelShown = false;
    ui.leftAssetStackWidget->slideInIdx(AssetsPage, SlidingStackedWidget::SlideAutomatic);
}

// Notes whether the next setupWorkflowType may reset the models; false keeps the loaded patches.
void MainFrame::onInitializePatches(bool initialize)
{
    m_resetModelsOnStart = initialize;
}

// Shows one patch of the current measurement in the left panel, for the listed workflow types. A
// number outside the chart closes the viewer instead.
void MainFrame::onShowPatchViewerDialog(int patchNumber)
{
    static const int viewerTypes[] = { 6, 7, 8, 9, 13, 15, 18, 19 };
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (std::find(std::begin(viewerTypes), std::end(viewerTypes), type) == std::end(viewerTypes))
        return;
    WorkFlow* workflow = WorkFlow::getInstance();
    MeasurementModel* measurement = workflow ? workflow->getMeasurementModel() : nullptr;
    TestChartInfo* chart = measurement ? measurement->testChartInfo() : nullptr;
    // A missing workflow, model or chart counts as a chart without patches, so the range test
    // below turns down any number.
    const int patches = chart ? chart->patches().size() : 0;
    // Numbers start at 0. A chart of 24 patches accepts 0 to 23, while -1 or 24 sends the panel
    // back to help or assets.
    if (patchNumber < 0 || patchNumber >= patches) {
        patchViewerShown = false;
        ui.leftAssetStackWidget->slideInIdx(
            helpPanelShown ? HelpPage : AssetsPage, SlidingStackedWidget::SlideAutomatic);
    } else {
        m_patchViewerWidget->setPatch(chart->patches().at(patchNumber));
        slideToMeasurementPage(true);
    }
    // Cleared last, because the choice of page above still reads it.
    helpPanelShown = false;
}

void MainFrame::slideToMeasurementPage(bool patchViewer)
{
    patchViewerShown = patchViewer;
    // The patch viewer comes first, then help if its flag is set, then the assets. The flag is
    // read here before it is cleared below.
    const int page = patchViewer ? PatchViewerPage : helpPanelShown ? HelpPage : AssetsPage;
    ui.leftAssetStackWidget->slideInIdx(page, SlidingStackedWidget::SlideAutomatic);
    helpPanelShown = false;
}

// The label follows the second argument; the first one is ignored.
void MainFrame::onUpdateWriteProtection(bool, bool isWriteProtected)
{
    ui._lblWriteProtect->setVisible(isWriteProtected);
}

// The window loads nothing itself: it sends the current step along, and the receivers decide by
// it.
void MainFrame::on__importButton_clicked()
{
    emit sgImportButtonPressed(m_currentStep);
}

void MainFrame::on__saveButton_clicked()
{
    emit sgSaveButtonPressed(m_currentStep);
}

// Switches off what could lead away from the step, while the scroll area with the page is not
// touched. The calls do not add up: after two locks a single unlock enables everything again.
void MainFrame::onLockUI(bool lock)
{
    for (QWidget* widget : { static_cast<QWidget*>(ui._workflowFrame), static_cast<QWidget*>(ui._assetView),
             static_cast<QWidget*>(statusBar()), static_cast<QWidget*>(menuBar()),
             static_cast<QWidget*>(ui._workflowActionFrame) })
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

// Has to follow every change of step made here. At either end of the step list the button takes
// the look and caption of Home.
void MainFrame::updateWizardButtons()
{
    const bool next = ui._workflowFrame->canGoToNextStep();
    ui._nextButton->setStyleSheet(next ? QStringLiteral("wizard_btn_next") : QStringLiteral("wizard_btn_home"));
    ui._nextLabel->setText(next ? tr("Next") : tr("Home"));
    const bool previous = ui._workflowFrame->canGoToPreviousStep();
    ui._backButton->setStyleSheet(previous ? QStringLiteral("wizard_btn_back") : QStringLiteral("wizard_btn_home"));
    ui._backLabel->setText(previous ? tr("Previous") : tr("Home"));
}

HelpView* MainFrame::helpView() const
{
    return ui._helpDockWidget;
}

// Lets a page block the Next button while its input is incomplete. One holder is remembered, so a
// later page that blocks takes the place of the earlier one.
void MainFrame::onEnableGoNextButton(bool enable)
{
    // Without a sender (a direct call) the shown page is meant.
    QObject* page = sender() ? sender() : ui._scrollArea->widget();
    if (enable) {
        // A hold can be released only by the page that set it; an enable from another page changes
        // nothing.
        if (m_nextHeldBy == page)
            m_nextHeldBy = nullptr;
    } else {
        m_nextHeldBy = page;
    }
    applyNextHold();
}

// Only the page that held Next keeps it disabled, and only while it is the shown one.
void MainFrame::applyNextHold()
{
    // If one page holds Next and another is shown, the button is enabled. Returning to the first
    // page disables it again, since onWorkflowButtonPressed calls this for each page.
    ui._nextButton->setEnabled(!m_nextHeldBy || m_nextHeldBy != ui._scrollArea->widget());
}

// Runs when the pointer has rested on a widget for the time set in mouseMoveEvent; the widget's
// "What's This" text is used as the topic.
void MainFrame::updateHelp()
{
    if (m_hoveredWidget)
        ui._helpDockWidget->showTopic(m_hoveredWidget->whatsThis());
}

// Shows the topic of the current type and step in the left panel, and in the help window too if
// that is open.
void MainFrame::updateHelpForStep()
{
    const int step = m_workflowModel->getWorkflowStep();
    WorkFlow* workflow = WorkFlow::getInstance();
    const QString topic = helpTopicForStep(WorkflowModel::getCurrentWorkflowType(), step,
        WorkflowModel::workflowStepName(eWorkflowStep(step)), workflow ? workflow->helpTopic() : QString());
    ui._helpDockWidget->showTopic(topic);
    // A hidden window is not kept up to date. onShowHelp calls this method after showing it, which
    // brings it to the current page.
    if (m_helpWindow && m_helpWindow->isVisible())
        m_helpWindow->showTopic(topic);
}

void MainFrame::onShowHelp()
{
    // Created at the first request and then reused.
    if (!m_helpWindow) {
        m_helpWindow = new HelpWindow(this);
        m_helpWindow->setWindowTitle(tr("%1 Help").arg(Customization::getInstance()->applicationName()));
        // Takes the panel's size but at least 420 by 560: a panel of 300 by 700 gives 420 by 700.
        m_helpWindow->resize(ui._helpDockWidget->size().expandedTo(QSize(420, 560)));
    }
    // Placed each time it opens: a window moved while it is open stays where it was put.
    if (!m_helpWindow->isVisible())
        m_helpWindow->standBesideMainWindow();
    // The window follows the steps while it is open; it starts on the page shown now.
    m_helpWindow->show();
    // Once shown the window's frame is known where the platform gives it at once.
    if (m_helpWindow->frameGeometry() != m_helpWindow->geometry())
        m_helpWindow->standBesideMainWindow();
    // Must come after show(), because the update skips a window that is not visible.
    updateHelpForStep();
    // Brings the window to the front when it was already open behind another one.
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void MainFrame::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* under = QApplication::widgetAt(event->globalPos());
    if (under && !under->whatsThis().isEmpty()) {
        // The timer starts again only for a different widget. Small movements over the same one
        // let the 500 ms run out, so its help appears.
        if (under != m_hoveredWidget) {
            m_helpTimer->stop();
            m_helpTimer->start(500);
        }
        m_hoveredWidget = under;
    } else {
        m_helpTimer->stop();
        m_hoveredWidget = nullptr;
    }
    // The icons are white while the pointer is over either switch button and black elsewhere, also
    // when no widget of the program is under it.
    setSwitchButtonIcons(under
        && (under->objectName() == QLatin1String("btnSwitchToSavedWorkflow")
            || under->objectName() == QLatin1String("btnSwitchToPresetWorkflow")));
}

// The switch buttons between saved and preset workflows sit in the selector's sections.
void MainFrame::setSwitchButtonIcons(bool white)
{
    const QIcon icon(QStringLiteral(":/q5g2style/LandingPage/Link-icon-%1-12x12.png")
                         .arg(white ? QStringLiteral("white") : QStringLiteral("black")));
    // Matches by object name at any depth, so all buttons with one of the two names change
    // together.
    for (QAbstractButton* button :
        findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^btnSwitchTo(Saved|Preset)Workflow$"))))
        button->setIcon(icon);
}

void MainFrame::switchBtnImg()
{
    setSwitchButtonIcons(true);
}

void MainFrame::onSwitchWorkflowSelectorClicked()
{
    setSwitchButtonIcons(false);
    ui._savedWorkflowView->onRebuildWorkflowSelector(false);
    // Both buttons share this slot, so the page on show decides the direction: from the selector
    // to the saved workflows, from anywhere else back to the selector.
    const bool selector = ui.workflowPage->isVisible();
    ui.leftAssetStackWidget->slideInIdx(selector ? MyWorkflowPage : WorkflowPage, SlidingStackedWidget::SlideAutomatic);
}

void MainFrame::onEasyModeButtonToggled(bool on)
{
    // Switching the button off asks for nothing.
    if (!on)
        return;
    // The second request counts only when the basic page was already shown: the panel ignores a
    // request while it slides.
    ui.leftAssetStackWidget->slideInIdx(BasicPage, SlidingStackedWidget::SlideAutomatic);
    helpPanelShown = false;
    ui.leftAssetStackWidget->slideInIdx(AssetsPage, SlidingStackedWidget::SlideAutomatic);
}

void MainFrame::onProModeButtonToggled(bool on)
{
    if (on)
        ui.leftAssetStackWidget->slideInIdx(WorkflowPage, SlidingStackedWidget::SlideAutomatic);
}

// The flag is only read here; the reference comes from the signature of the signal.
void MainFrame::onShowAdvancedEditor(bool& show)
{
    if (QWidget* row = findChild<QWidget*>(QStringLiteral("DisplayAdvancedEditor")))
        row->setVisible(show);
}

void MainFrame::on_assetsRefresh_clicked()
{
    // Connected once, by name: the asset list is rebuilt once per click.
    rebuildAssetView(WorkflowModel::getCurrentWorkflowType());
}

void MainFrame::onSetAssetViewWidth(int width)
{
    // The splitter's first pane holds the asset panel; the centre takes what it gives up.
    QList<int> sizes = ui.splitter->sizes();
    // Needs two panes to trade width between; a negative width is ignored.
    if (sizes.size() < 2 || width < 0)
        return;
    // Only the first two panes trade places in width. With 300 and 900, a width of 400 leaves 800
    // for the centre, and any further pane keeps its size.
    const int shared = sizes[0] + sizes[1];
    sizes[0] = width;
    // A width larger than both panes together gives 0 here instead of a negative size.
    sizes[1] = qMax(0, shared - width);
    ui.splitter->setSizes(sizes);
}

void MainFrame::onMaxButtonClicked()
{
    m_fullScreen = !m_fullScreen;
    showWholeScreen(m_fullScreen);
}

void MainFrame::onInfoButtonClicked()
{
    // The information panel under the asset browser comes with the asset browser.
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter_2")))
        splitter->setSizes({ splitter->height() });
}

// Finishes what needs a visible window: opens the landing page when no step is set, then either
// fits a window that has no size yet or pulls a restored one back onto the screen.
void MainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_workflowModel->getWorkflowStep() == 0)
        onWorkflowButtonPressed(eWorkflowStep(2));
    // The flag comes from setVisible and is cleared at once, so later showings leave the size
    // alone.
    if (m_fitOnFirstShow) {
        m_fitOnFirstShow = false;
        fitFirstWindow(screen() ? screen()->availableGeometry() : QRect());
    } else if (m_restoredGeometry) {
        // Without a window manager the stored place may put the frame past the screen's edge.
        m_restoredGeometry = false;
        // If the size differs from the restored one, somebody has set it on purpose, and the place
        // is left alone too. Full-screen and maximized windows need no correction.
        if (screen() && size() == m_restoredSize && !isFullScreen() && !isMaximized())
            keepWithin(screen()->availableGeometry());
    }
    onInfoButtonClicked();
}

// Notes, at the first showing only, whether a size was set beforehand. This has to happen before
// the base class call, because showEvent runs inside that call and reads the answer.
void MainFrame::setVisible(bool visible)
{
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        m_fitOnFirstShow = !testAttribute(Qt::WA_Resized);
    }
    QMainWindow::setVisible(visible);
}

bool MainFrame::event(QEvent* event)
{
    // The status bar carries the navigation: a tip shown there as a message would hide the buttons
    // on its left until the next tip, which a page that leaves under the mouse never sends.
    // A long step's line stays for the whole step: the tip of a menu the pointer crosses does not take it.
    if (event->type() == QEvent::StatusTip) {
        const LongStepStatus* step = LongStepStatus::instance();
        m_statusLabel->setText(step->isShown() ? step->text() : static_cast<QStatusTipEvent*>(event)->tip());
        // Returning here keeps the event from QMainWindow, which would show the tip as a message
        // in the status bar.
        return true;
    }
    return QMainWindow::event(event);
}

// Closes only when nothing objects, then stores the window's geometry and state and takes the
// other windows of the program along.
void MainFrame::closeEvent(QCloseEvent* event)
{
    // A measuring run under way ends through its own Cancel first, once the user says so, and the
    // window closes only after its put back; then the workflow, which asks about what nothing keeps.
    if (!DisplayRunQuit::confirm(this) || !DisplayRunQuit::end() || !mayLeaveWorkflow()) {
        event->ignore();
        return;
    }
    Customization* edition = Customization::getInstance();
    QSettings native(edition->organizationName(), edition->applicationName());
    native.setValue(QStringLiteral("geometry"), saveGeometry());
    native.setValue(QStringLiteral("state"), saveState(0));
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The program ends with its main window: a measuring run's full-screen pages and other windows
    // still open close with it, each ending what it runs.
    QList<QPointer<QWidget>> others;
    // The windows are collected before any is closed, since closing one can change the list or
    // delete another. This window is left out because it is already closing.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && widget->isVisible())
            others.append(widget);
    // QPointer turns null when its widget is deleted, so each one is tested again just before its
    // turn.
    for (const QPointer<QWidget>& widget : qAsConst(others))
        if (widget && widget->isVisible())
            widget->close();
}

// Tells listeners that the window has moved, after the base class has handled the event.
void MainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    emit sgMoveApplication();
}

// F1 opens the help window and is not passed on. In that window the same key closes it, so F1
// works as a switch.
void MainFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        onShowHelp();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
