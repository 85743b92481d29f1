// The main window's landing page, workflow launch, workflow files, asset loading and write
// protection.
#include <QAbstractButton>
#include <QApplication>
#include <QModelIndex>
#include <QPushButton>

#include "AssetRouting.h"
#include "Customization.h"
#include "Exception.h"
#include "FerrantCalTestChartView.h"
#include "FileChoiceService.h"
#include "HeldProfile.h"
#include "IccProfileModel.h"
#include "KaleonSDKWrapper.h"
#include "LandingsView.h"
#include "LightingParametersModel.h"
#include "LightingParametersView.h"
#include "MainFrame.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "OverrideCursor.h"
#include "PatchSetModel.h"
#include "PocketaTestChartView.h"
#include "PrinterProfileSettingsView.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "SlidingStackedWidget.h"
#include "TestChartModel.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowButton.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "WorkspaceUtilities.h"
#include "iPhotoButton.h"

namespace {

// Read afresh from the workflow model at each call and passed on as a plain int, since some starts
// pass -1, 0 or 1 instead. startWorkflow and workflowFileKind cast it back to TestChartColorSpace.
int currentColorSpace()
{
    return WorkflowModel::getCurrentColorSpace();
}

// A page or model the main window was not given: the step that needs it is skipped.
void logMissing(const QString& what)
{
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("%1 is missing; the step is skipped.").arg(what));
}

// The printer maker's edition's own workflows and tools: only that edition has them.
void logNotInThisEdition(const QString& what)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("%1 comes with the printer maker's edition only; nothing is started.").arg(what));
}

// The page pointer serves only as the test for the edition. When it is null the message is logged
// and startWorkflow is not reached, so the workflow now running stays as it is.
void startEditionWorkflow(MainFrame& window, const QWidget* page, const QString& what, eWorkflowType type)
{
    if (!page) {
        logNotInThisEdition(what);
        return;
    }
    window.startWorkflow(type, currentColorSpace());
}

// Both parts go to the file dialogs unchanged. The filter is in Qt's form, a label with the
// pattern in brackets, such as "Display Workflow Files (*.dwxf)".
struct WorkflowFileKind {
    QString folder;
    QString filter;
};

// The folder and filter of the workflow file dialogs for a type.
WorkflowFileKind workflowFileKind(int type, int colorSpace, bool saving)
{
    using W = WorkspaceUtilities;
    const TestChartColorSpace cs = TestChartColorSpace(colorSpace);
    switch (type) {
    case 1:
        // The extension is put in through %1, so it stays out of the text to be translated and a
        // translation cannot change it.
        return { W::getDisplayWorkflowsFolder(), MainFrame::tr("Display Workflow Files (*%1)").arg(".dwxf") };
    case 2:
        return { W::getProjectorWorkflowsFolder(), MainFrame::tr("Projector Workflow Files (*%1)").arg(".pjxf") };
    case 18:
        // Measure chart and measure reference files have a folder for each colour space, so the
        // same type can open in different places as the current colour space changes.
        return { W::getMeasureChartWorkflowsFolder(cs),
            MainFrame::tr("Measure Chart Workflow Files (*%1)").arg(".cwxf") };
    case 19:
        return { W::getMeasureReferenceWorkflowsFolder(cs),
            MainFrame::tr("Measure Reference Workflow Files (*%1)").arg(".rwxf") };
    case 20:
        return { W::getDeviceLinkProfilingWorkflowsFolder(),
            MainFrame::tr("Device Link Profiling Workflow Files (*%1)").arg(".lwxf") };
    // Only saving returns here; opening breaks out to the general printer case below. With type 13
    // and colour space 0, a save goes to the QA folder for colour space 1, while an open goes to
    // getPrinterWorkflowsFolder(13, 0). Both use *.pwxf.
    case 13:
        // Printer QA workflows are saved with the CMYK ones whatever colour space is current.
        if (saving)
            return { W::getPrinterQAWorkflowsFolder(TestChartColorSpace(1)),
                MainFrame::tr("PrinterQA Workflow Files (*%1)").arg(".pwxf") };
        break;
    default:
        break;
    }
    // Reached by the types without a case of their own and by type 13 when opening. The type goes
    // into the folder lookup here, so type 6 and type 7 may get different folders under the same
    // filter.
    return { W::getPrinterWorkflowsFolder(eWorkflowType(type), cs),
        MainFrame::tr("Printer Workflow Files (*%1)").arg(".pwxf") };
}

} // namespace

// The view is made without a parent, its two mode signals are connected, and setStepPage then
// files it under the name "LandingsView", by which the step pages are looked up.
void MainFrame::buildLandingPage()
{
    m_landingsView = new LandingsView(nullptr);
    connect(m_landingsView, &LandingsView::sgEasyModeButtonToggled, this, &MainFrame::onEasyModeButtonToggled);
    connect(m_landingsView, &LandingsView::sgProModeButtonToggled, this, &MainFrame::onProModeButtonToggled);
    connectLaunchControls();
    setStepPage(QStringLiteral("LandingsView"), m_landingsView);
}

// Meant to run once for a window. Qt keeps duplicate connections, so a second call would make one
// click run its slot twice. m_workflowModel and the load and save buttons must exist before it, as
// they are used without a null check.
void MainFrame::connectLaunchControls()
{
    using Launch = void (MainFrame::*)();
    // Each row pairs a button's object name with a slot that takes no argument; the checked state
    // that clicked carries is dropped. A new launch button needs a row here, with the name spelt
    // exactly as in the form.
    const struct {
        const char* object;
        Launch slot;
    } launches[] = {
        { "btnDisplayProfiling", &MainFrame::on_btnDisplayProfiling_clicked },
        { "btnAdvancedEditor", &MainFrame::on_btnAdvancedEditor_clicked },
        { "btnLoadCalibration", &MainFrame::on_btnLoadCalibration_clicked },
        { "btnDisplayQA", &MainFrame::on_btnDisplayQA_clicked },
        { "btnDisplayUniformity", &MainFrame::on_btnDisplayUniformity_clicked },
        { "btnProjectorProfiling", &MainFrame::on_btnProjectorProfiling_clicked },
        { "btnProjectorQA", &MainFrame::on_btnProjectorQA_clicked },
        { "btnPrinterLinearization", &MainFrame::on_btnPrinterLinearization_clicked },
        { "btnPrinterProfiling", &MainFrame::on_btnPrinterProfiling_clicked },
        { "btnPrinterOBCProfiling", &MainFrame::on_btnPrinterOBCProfiling_clicked },
        { "btnPrinterProfileOptimization", &MainFrame::on_btnPrinterProfileOptimization_clicked },
        { "btnPrinterQA", &MainFrame::on_btnPrinterQA_clicked },
        { "btnPrinterMeasureChart", &MainFrame::on_btnPrinterMeasureChart_clicked },
        { "btnPrinterMeasureReference", &MainFrame::on_btnPrinterMeasureReference_clicked },
        { "btnLinkProfiling", &MainFrame::on_btnLinkProfiling_clicked },
        { "btnScannerProfiling", &MainFrame::on_btnScannerProfiling_clicked },
        { "btnMosaixProof", &MainFrame::on_btnMosaixProof_clicked },
        { "btnLighting", &MainFrame::on_btnLighting_clicked },
        { "btnDataAnalysis", &MainFrame::on_btnDataAnalysis_clicked },
        { "btnPatchSetEditor", &MainFrame::on_btnPatchSetEditor_clicked },
        { "_displayProfilingButton", &MainFrame::onEasyModeDisplayProfilingButtonClicked },
        { "_projectorProfilingButton", &MainFrame::onEasyModeProjectorProfilingButtonClicked },
        { "_printerProfilingButton", &MainFrame::onEasyModePrinterProfilingButtonClicked },
        { "_scannerProfilingButton", &MainFrame::onEasyModeScannerProfilingButtonClicked },
    };
    // By object name, so the buttons join as the form gains them and none is connected twice.
    for (const auto& launch : launches) {
        // findChild searches this window's descendants and gives null for a name it does not find.
        // Such a row is passed over without a log entry, so a misspelt name shows only as a button
        // that does nothing.
        if (auto* button = findChild<QAbstractButton*>(QLatin1String(launch.object)))
            connect(button, &QAbstractButton::clicked, this, launch.slot);
    }
    using Section = void (MainFrame::*)(bool);
    // Kept apart from the launches because these slots need the checked state: it tells them
    // whether the section is to be open or closed.
    const struct {
        const char* object;
        Section slot;
    } sections[] = {
        { "displayWidgetButton", &MainFrame::on_displayWidgetButton_clicked },
        { "projectorWidgetButton", &MainFrame::on_projectorWidgetButton_clicked },
        { "printerWidgetButton", &MainFrame::on_printerWidgetButton_clicked },
        { "toolsWidgetButton", &MainFrame::on_toolsWidgetButton_clicked },
        { "scannerWidgetButton", &MainFrame::on_scannerWidgetButton_clicked },
    };
    for (const auto& section : sections) {
        if (auto* button = findChild<QAbstractButton*>(QLatin1String(section.object)))
            connect(button, &QAbstractButton::clicked, this, section.slot);
    }

    WorkflowView* steps = ui._workflowFrame;
    connect(steps, &WorkflowView::sgIterativeDisplay, this, &MainFrame::onIterativeDisplay);
    connect(steps, &WorkflowView::sgIterativeDisplayQA, this, &MainFrame::onIterativeDisplayQA);
    connect(steps, &WorkflowView::sgIterativeProjector, this, &MainFrame::onIterativeProjector);
    // A workflow file makes a round trip: sgLoadWorkFlow takes the path to the model, and the
    // model's sgJumpToWorkflowStep comes back to onWorkflowLoaded with the step to show. The load
    // button and dispatchAsset both enter through this signal.
    connect(this, &MainFrame::sgLoadWorkFlow, m_workflowModel, &WorkflowModel::onWorkflowDropped);
    connect(this, &MainFrame::sgSaveWorkFlow, m_workflowModel, &WorkflowModel::onSaveWorkFlow);
    connect(m_workflowModel, &WorkflowModel::sgJumpToWorkflowStep, this, &MainFrame::onWorkflowLoaded);
    connect(m_loadWorkflowButton, &iPhotoButton::sgClicked, this, &MainFrame::onLoadWorkFlowButtonClicked);
    connect(m_saveWorkflowButton, &iPhotoButton::sgClicked, this, &MainFrame::onSaveWorkFlowButtonClicked);
    connect(ui._lockButton, &QAbstractButton::toggled, this, &MainFrame::onLockButtonToggled);
    // Only a patch-set model that is already registered gets connected; this function does not
    // come back for one set afterwards.
    if (PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel)
        connect(patchSets, &PatchSetModel::sgUpdateWriteProtection, this, &MainFrame::onUpdateWriteProtection);
}

// The one way into a new workflow for the buttons, the step bar's links and the iterative starts.
// The instance is created first, so the resets and the type change below act with the new workflow
// in place. It asks nothing: a caller that may interrupt a running workflow has to call
// mayLeaveWorkflow before it.
void MainFrame::startWorkflow(eWorkflowType type, int colorSpace)
{
    WorkFlow::createInstance(type);
    // The old marks go before anything else is reset; markDefaultsDone comes near the end, so the
    // mark it sets belongs to the new workflow and is not wiped by this call.
    ui._workflowFrame->resetStepMarks();
    // Every start begins from the default printer profile parameters, white point and lighting.
    if (m_printerModels)
        m_printerModels->profileSettingsInfo()->setDefaults(true);
    // The models and pages reset here are optional. One that is absent is passed over without a
    // log entry, and the start goes on.
    if (m_lightingParametersModel)
        m_lightingParametersModel->restoreDefaults();
    // The pages outlive a workflow: a file opened in the last one no longer names them.
    if (auto* settingsPage
        = qobject_cast<PrinterProfileSettingsView*>(stepPage(QStringLiteral("PrinterProfileSettingsView"))))
        settingsPage->showDefaultTitle();
    // stepPage may give null or a page of another class; qobject_cast turns both into null, so the
    // title is reset only on a real lighting page.
    if (auto* lightingPage = qobject_cast<LightingParametersView*>(stepPage(QStringLiteral("LightingParametersView"))))
        lightingPage->showDefaultTitle();
    // Callers pass -1, 0, 1 or the current colour space, and the number is cast without a range
    // check. onWorkFlowTypeChanged therefore has to cope with a value such as -1.
    onWorkFlowTypeChanged(type, TestChartColorSpace(colorSpace));
    ui._workflowFrame->markDefaultsDone();
    // The step is read after the type change, so the choice follows the page the new workflow
    // stands on, not the one that was left.
    ui.splitter->setStyleSheet(m_workflowModel->getWorkflowStep() == eStepLandingsPage
            ? QStringLiteral("splitterHorWorkflow")
            : QStringLiteral("splitterHorAssets"));
}

// The advanced launch slots differ only in the type number and keep the colour space already
// chosen. The scanner slot is the exception: it passes 0 and turns easy mode on.
void MainFrame::on_btnDisplayProfiling_clicked()
{
    startWorkflow(eWorkflowType(1), currentColorSpace());
}

void MainFrame::on_btnAdvancedEditor_clicked()
{
    startWorkflow(eWorkflowType(28), currentColorSpace());
}

void MainFrame::on_btnLoadCalibration_clicked()
{
    startWorkflow(eWorkflowType(27), currentColorSpace());
}

void MainFrame::on_btnDisplayQA_clicked()
{
    startWorkflow(eWorkflowType(10), currentColorSpace());
}

void MainFrame::on_btnDisplayUniformity_clicked()
{
    startWorkflow(eWorkflowType(11), currentColorSpace());
}

void MainFrame::on_btnProjectorProfiling_clicked()
{
    startWorkflow(eWorkflowType(2), currentColorSpace());
}

void MainFrame::on_btnProjectorQA_clicked()
{
    startWorkflow(eWorkflowType(12), currentColorSpace());
}

void MainFrame::on_btnPrinterLinearization_clicked()
{
    startWorkflow(eWorkflowType(9), currentColorSpace());
}

void MainFrame::on_btnPrinterProfiling_clicked()
{
    startWorkflow(eWorkflowType(6), currentColorSpace());
}

void MainFrame::on_btnPrinterOBCProfiling_clicked()
{
    startWorkflow(eWorkflowType(8), currentColorSpace());
}

void MainFrame::on_btnPrinterProfileOptimization_clicked()
{
    startWorkflow(eWorkflowType(7), currentColorSpace());
}

void MainFrame::on_btnPrinterQA_clicked()
{
    startWorkflow(eWorkflowType(13), currentColorSpace());
}

void MainFrame::on_btnPrinterMeasureChart_clicked()
{
    startWorkflow(eWorkflowType(18), currentColorSpace());
}

void MainFrame::on_btnPrinterMeasureReference_clicked()
{
    startWorkflow(eWorkflowType(19), currentColorSpace());
}

void MainFrame::on_btnLinkProfiling_clicked()
{
    startWorkflow(eWorkflowType(20), currentColorSpace());
}

void MainFrame::on_btnScannerProfiling_clicked()
{
    // The advanced selector's scanner start runs in easy mode until Home.
    WorkflowSettings::instance()->setUseEasyMode(true);
    // Easy mode is already on when the workflow is built, so code that reads the setting during
    // the start sees it.
    startWorkflow(eWorkflowType(16), 0);
    // Set once startWorkflow has returned, so the value stands whatever the start itself did with
    // the flag.
    m_scannerEasyMode = true;
}

void MainFrame::on_btnMosaixProof_clicked()
{
    startWorkflow(eWorkflowType(14), currentColorSpace());
}

void MainFrame::on_btnLighting_clicked()
{
    startWorkflow(eWorkflowType(25), currentColorSpace());
}

void MainFrame::on_btnDataAnalysis_clicked()
{
    startWorkflow(eWorkflowType(15), currentColorSpace());
}

void MainFrame::on_btnPatchSetEditor_clicked()
{
    startWorkflow(eWorkflowType(26), currentColorSpace());
}

// The easy display and projector starts pass -1 in place of the current colour space, so a choice
// made in an earlier workflow is not carried over.
void MainFrame::onEasyModeDisplayProfilingButtonClicked()
{
    startWorkflow(eWorkflowType(3), -1);
}

void MainFrame::onEasyModeProjectorProfilingButtonClicked()
{
    startWorkflow(eWorkflowType(4), -1);
}

void MainFrame::onEasyModePrinterProfilingButtonClicked()
{
    // The easy printer workflow never shows the colour-patch preview; nothing clears the flags.
    if (PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel)
        patchSets->easyModeStarting = true;
    else
        logMissing(QStringLiteral("The patch-set model"));
    if (m_testChartModel)
        m_testChartModel->holdColorPatchesUpdate = true;
    else
        logMissing(QStringLiteral("The test-chart model"));
    // Both flags must be up before this call, because the start may already update the patches.
    // The colour space is fixed at 1, the value the workflow file dialogs use for CMYK, whatever
    // was current before.
    startWorkflow(eWorkflowType(5), 1);
}

// Starts the same type 16 with colour space 0 as the advanced scanner button, but leaves the easy
// mode setting and m_scannerEasyMode as they are.
void MainFrame::onEasyModeScannerProfilingButtonClicked()
{
    startWorkflow(eWorkflowType(16), 0);
}

void MainFrame::onFerrantCalButtonClicked()
{
    startEditionWorkflow(*this, m_ferrantCalTestChartView, QStringLiteral("The printer maker's calibration"),
        eWorkflowPrinterCalibration);
}

void MainFrame::onLinkProfileButtonClicked()
{
    startWorkflow(eWorkflowDeviceLinkProfile, currentColorSpace());
}

void MainFrame::onPocketaPrinterProfilingButtonClicked()
{
    startEditionWorkflow(*this, m_pocketaTestChartView, QStringLiteral("The two-step printer profiling"),
        eWorkflowPrinterProfileTwoStep);
}

// Only writes the log entry; the running workflow is not touched.
void MainFrame::onBtnManageProfilesClicked()
{
    logNotInThisEdition(QStringLiteral("The profile management"));
}

void MainFrame::onIterativeDisplay()
{
    // The step bar's link to another workflow ends this one as Home does.
    if (mayLeaveWorkflow())
        startWorkflow(eWorkflowType(1), -1);
}

void MainFrame::onIterativeDisplayQA()
{
    // A false answer leaves the current workflow untouched. The -1 is passed here too, so the QA
    // run does not take over the colour space of the workflow being left.
    if (mayLeaveWorkflow())
        startWorkflow(eWorkflowType(10), -1);
}

void MainFrame::onIterativeProjector()
{
    if (mayLeaveWorkflow())
        startWorkflow(eWorkflowType(2), -1);
}

// Starts a workflow of the given type and hands it the profile. The order depends on the type: 14
// gets the profile before the start, 6 and 7 after it. Other types are started without using the
// name. A missing receiver is logged, but the workflow starts all the same.
void MainFrame::onStartIterativeProfileWithProfileName(const QString& profileName, eWorkflowType type)
{
    if (!mayLeaveWorkflow())
        return;
    // Created only after the user may leave, so a refused start does not show the wait cursor. The
    // object lives to the end of the function, across each return below.
    OverrideCursor wait(Qt::WaitCursor);
    if (type == 14) {
        if (m_pageHooks.setMosaixActiveProfile)
            m_pageHooks.setMosaixActiveProfile(QString(profileName));
        else
            logMissing(QStringLiteral("The Mosaix proof page (HoleyCheckerView::setActiveProfile)"));
        // The profile was handed over just above, so the proof page already has it when the
        // workflow opens.
        startWorkflow(type, currentColorSpace());
        return;
    }
    startWorkflow(type, currentColorSpace());
    // The profile goes in after startWorkflow, so it reaches the new workflow and the resets made
    // during the start cannot come after it. Type 6 loads it as a linearization file, type 7
    // passes it to the patch-set page as a dropped profile.
    if (type == 6) {
        if (PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel)
            patchSets->loadLinearizationFile(profileName);
        else
            logMissing(QStringLiteral("The patch-set model"));
    } else if (type == 7) {
        if (m_pageHooks.patchSetProfileDropped)
            m_pageHooks.patchSetProfileDropped(profileName);
        else
            logMissing(QStringLiteral("The patch-set page (PatchSetView::onProfileDropped)"));
    }
}

// The section body is found by name and may be absent. The expanded state is saved either way, so
// the setting follows the button even when there is nothing to show or hide.
void MainFrame::on_displayWidgetButton_clicked(bool checked)
{
    if (QWidget* body = findChild<QWidget*>(QStringLiteral("displayWidget")))
        body->setVisible(checked);
    VelquorSettings::instance()->setDisplayProfilingMenuExpanded(checked);
}

void MainFrame::on_projectorWidgetButton_clicked(bool checked)
{
    if (QWidget* body = findChild<QWidget*>(QStringLiteral("projectorWidget")))
        body->setVisible(checked);
    VelquorSettings::instance()->setProjectorProfilingMenuExpanded(checked);
}

void MainFrame::on_printerWidgetButton_clicked(bool checked)
{
    // This body is a member of the form, so it needs no lookup by name and no null check.
    ui.printerWorkflows->setVisible(checked);
    VelquorSettings::instance()->setPrinterProfilingMenuExpanded(checked);
}

void MainFrame::on_toolsWidgetButton_clicked(bool checked)
{
    if (QWidget* body = findChild<QWidget*>(QStringLiteral("toolsWidget")))
        body->setVisible(checked);
    VelquorSettings::instance()->setToolsMenuExpanded(checked);
}

void MainFrame::on_scannerWidgetButton_clicked(bool checked)
{
    // The scanner section has no container of its own: what is shown or hidden is the launch
    // button that connectLaunchControls wires up.
    if (QWidget* body = findChild<QWidget*>(QStringLiteral("btnScannerProfiling")))
        body->setVisible(checked);
    VelquorSettings::instance()->setScannerProfilingMenuExpanded(checked);
}

void MainFrame::onLoadWorkFlowButtonClicked()
{
    // The false marks this as opening, which makes a difference for type 13 only.
    const WorkflowFileKind kind = workflowFileKind(WorkflowModel::getCurrentWorkflowType(), currentColorSpace(), false);
    const QString path = FileChoiceService::getOpenFileName(this, tr("Load Workflow File"), kind.folder, kind.filter);
    if (!path.isEmpty())
        emit sgLoadWorkFlow(path);
}

void MainFrame::onSaveWorkFlowButtonClicked()
{
    // Taken once, before the dialog opens, so the dialog's folder and the asset view rebuilt
    // afterwards belong to the same type.
    const int type = WorkflowModel::getCurrentWorkflowType();
    const WorkflowFileKind kind = workflowFileKind(type, currentColorSpace(), true);
    const QString path = FileChoiceService::getSaveFileName(this, tr("Save Workflow File"), kind.folder, kind.filter);
    if (path.isEmpty())
        return;
    // Emitted before the rebuild: with the model in the same thread, its save slot has run by the
    // time emit returns, so the rebuilt view can list the new file.
    emit sgSaveWorkFlow(path);
    rebuildAssetView(type);
}

void MainFrame::onEnableWorkflowButton(eWorkflowButton button, bool enable)
{
    if (button == eLoadWorkflowButton)
        m_loadWorkflowButton->setEnabled(enable);
    else if (button == eSaveWorkflowButton)
        m_saveWorkflowButton->setEnabled(enable);
    else
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("MainFrame::onEnableWorkflowButton(): Unknown button code."));
}

// Runs when the model has read a workflow file. The profile name is noted, the model that holds
// the measurements is told, the name is put back, and only then is the step opened, so the page
// comes up on settled data.
void MainFrame::onWorkflowLoaded(eWorkflowStep step)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    // The loaded chart is no new data: the profile name stays the one its file holds.
    ProfileSettingsInfo* settings = m_printerModels ? m_printerModels->profileSettingsInfo() : nullptr;
    // Must be read before the notifications below, as these can lead to a new name. It is empty
    // when there are no printer models.
    const QString name = settings ? settings->profileFilename() : QString();
    // Type 8 keeps its data in the optical-brightener model and goes through a hook; type 1 gets
    // no notification; the other types tell the measurement model of the running workflow.
    if (type == 8) {
        if (m_pageHooks.refreshOBCAfterWorkflowLoad)
            m_pageHooks.refreshOBCAfterWorkflowLoad();
        else
            logMissing(QStringLiteral("The optical-brightener model (OBCParametersModel::refreshAfterWorkflowLoad)"));
    } else if (type != 1) {
        WorkFlow* workflow = WorkFlow::getInstance();
        if (MeasurementModel* measurements = workflow ? workflow->getMeasurementModel() : nullptr)
            measurements->notifyWorkflowLoaded();
        else
            logMissing(QStringLiteral("The workflow's measurement model"));
    }
    // An empty name is not written back, so a name made up during the notifications stays when the
    // file held none.
    if (settings && !name.isEmpty())
        settings->setProfileFilename(name);
    onWorkflowButtonPressed(step);
}

void MainFrame::onFileSelectedForLoading(const QModelIndex& index)
{
    // An invalid index has no model. It gives an empty name here, and routeAsset decides what
    // becomes of that.
    const QString fileName = index.model() ? index.data(Qt::DisplayRole).toString() : QString();
    const int type = WorkflowModel::getCurrentWorkflowType();
    const int colorSpace = currentColorSpace();
    const int step = m_workflowModel->getWorkflowStep();
    // routeAsset gets its outside knowledge through these two functions, so it needs neither the
    // window nor the SDK itself. The first captures this, which is fine as the context does not
    // outlive this call.
    AssetRoutingContext context;
    context.profileFolder = [this](const QString& name) {
        if (m_pageHooks.findProfileFolder)
            return m_pageHooks.findProfileFolder(name);
        logMissing(QStringLiteral("The asset browser (AssetsModel::findProfileFolder)"));
        return QString();
    };
    // The answer comes from the device class the SDK reads out of the profile, not from the file's
    // name or folder.
    context.isDeviceLink = [](const QString& path) {
        return KaleonSDKWrapper::instance()->profileDeviceClass(path) == kProfileKindDeviceLink;
    };
    dispatchAsset(routeAsset(fileName, type, colorSpace, step, context));
}

// Three receivers are handled here: nothing, an ICC profile for this window, and a workflow file.
// The rest go to the assetDropped hook with the receiver code, so a new page needs no case here as
// long as the hook knows it.
void MainFrame::dispatchAsset(const AssetRoute& route)
{
    switch (route.receiver) {
    case AssetReceiver::None:
        return;
    case AssetReceiver::MainFrameIccProfile:
        onIccProfileDropped(route.path);
        return;
    case AssetReceiver::LoadWorkflow:
        emit sgLoadWorkFlow(route.path);
        return;
    default:
        if (m_pageHooks.assetDropped)
            m_pageHooks.assetDropped(route.receiver, route.path);
        else
            logMissing(
                QStringLiteral("The page that takes '%1' (%2)").arg(route.path, assetReceiverName(route.receiver)));
        return;
    }
}

void MainFrame::onIccProfileDropped(const QString& path)
{
    // This is reached from slots, and an exception must not escape through Qt's event handling.
    // Both handlers log and stop; what was loaded before the throw stays loaded.
    try {
        // One open: the check, the loads and the asset copy all read the file opened here, also
        // when another file is renamed over the path meanwhile. A missing file goes on to the
        // check, which says why it is refused.
        HeldProfile held(path);
        const QString refusal = held.refusal();
        if (!refusal.isEmpty()) {
            PromptService::warning(this, Customization::getInstance()->applicationName(), refusal);
            return;
        }
        // Type and colour space are fixed here, before any message box can open, so the check, the
        // choice of branch and the rebuilt asset view use the same values.
        const int type = WorkflowModel::getCurrentWorkflowType();
        const int colorSpace = currentColorSpace();
        // The check tells the user why; a device link goes on regardless.
        if (!KaleonSDKWrapper::instance()->checkProfileModifiable(path, colorSpace, type) && type != 20)
            return;
        QString profilesFolder = WorkspaceUtilities::getColorSyncProfilesFolder(false);
        // Display and projector workflows show the profile on its page and are done: no
        // measurements and no lighting or printer settings are taken from it.
        if (type == 1 || type == 2) {
            IccProfileModel* display = WorkflowPages::instance().displayIccProfileModel;
            if (!display) {
                logMissing(QStringLiteral("The display profile page"));
                return;
            }
            display->loadProfile(path);
            if (WorkspaceUtilities::offerCopyToAssets(profilesFolder, path, held.bytes()))
                emit sgRebuildAssetView(eWorkflowType(type));
            return;
        }
        // Stays false when the hook, the workflow or the measurement model is absent, so each of
        // these ends in the same failure branch as a file that cannot be read.
        bool loaded = false;
        if (type == 8) {
            if (m_pageHooks.loadOBCFromProfile)
                loaded = m_pageHooks.loadOBCFromProfile(path);
            else
                logMissing(QStringLiteral("The optical-brightener model (OBCParametersModel::loadFromProfile)"));
        } else {
            WorkFlow* workflow = WorkFlow::getInstance();
            MeasurementModel* measurements = workflow ? workflow->getMeasurementModel() : nullptr;
            loaded = measurements && measurements->loadFromProfile(path);
        }
        // Returning here keeps a profile without usable measurements from being offered as an
        // asset, and leaves the lighting and printer settings as they were.
        if (!loaded) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to load measurements from Profile."));
            return;
        }
        // The copy is of the bytes the engine used, also when the file is rewritten meanwhile.
        if (WorkspaceUtilities::offerCopyToAssets(profilesFolder, path, held.bytes()))
            emit sgRebuildAssetView(eWorkflowType(type));
        loadSettingsFromProfile(path);
    } catch (const Exception&) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught exception; command canceled."));
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught unexpected exception; command canceled."));
    }
}

// Three stages in a fixed order: lighting, profile settings, printer profile page. The first
// failure ends the chain, but earlier stages are not rolled back: if the settings fail, the new
// lighting stays.
void MainFrame::loadSettingsFromProfile(const QString& path)
{
    // A hook that is not set counts as a failed load, with the same log message; the test for it
    // comes first, so an empty function is not called.
    if (!m_pageHooks.loadLightingFromProfile || !m_pageHooks.loadLightingFromProfile(path)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to load lighting settings from Profile."));
        return;
    }
    if (!m_pageHooks.loadProfileSettingsFromProfile || !m_pageHooks.loadProfileSettingsFromProfile(path)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to load profile settings from Profile."));
        return;
    }
    if (IccProfileModel* printer = WorkflowPages::instance().printerIccProfileModel)
        printer->loadProfile(path);
    else
        logMissing(QStringLiteral("The printer profile page"));
}

// Passes the button's state to the patch-set model. When lockWriteProtection reports true the
// model is left alone and the user is told that the file is locked, whichever way the button was
// switched.
void MainFrame::onLockButtonToggled(bool toggle)
{
    PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel;
    if (!patchSets) {
        logMissing(QStringLiteral("The patch-set model"));
        return;
    }
    if (!patchSets->lockWriteProtection()) {
        patchSets->setWriteProtected(toggle);
        return;
    }
    PromptService::information(QApplication::activeWindow(), tr("Cannot unlock write protection"),
        tr("This file is locked against editing"), QMessageBox::Ok);
}
