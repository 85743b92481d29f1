// The asset browser's model, the analysis pages, the device-link and the scanner pages of the main
// window.
#include "MainFrame.h"

#include <QPointer>

#include "AssetView.h"
#include "AssetsModel.h"
#include "CriteriaWidgets.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DataSetView.h"
#include "DisplayQAMeasurementModel.h"
#include "FerrantCalTestChartView.h"
#include "InfoView.h"
#include "LinkProfileModel.h"
#include "LinkProfileSettingsView.h"
#include "LinkProfileView.h"
#include "LinkProfileWorkflow.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "PatchGridScene.h"
#include "PatchViewerWidget.h"
#include "PocketaPatchSetModel.h"
#include "PocketaTestChartView.h"
#include "ScannerIccProfileModel.h"
#include "ScannerIccProfileView.h"
#include "ScannerTargetPages.h"
#include "SelectProfilesView.h"
#include "TestChartModel.h"
#include "WorkflowAssetView.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowView.h"

// The asset browser, the saved-workflow tree, the information panel and the profile-folder hook
// are all handed this one model. destroyToolModels takes it back from the same four before
// deleting it, so a further user added here has to be released there as well.
void MainFrame::buildAssetsModel(ModelFactory* printerModels)
{
    // The trees sit in the window's layouts inside their panels.
    ui._layoutAssetTree->addWidget(ui._assetView->treeView());
    ui._layoutSaveWorkflow->addWidget(ui._savedWorkflowView->treeView());
    // The asset tree takes the height the information panel leaves.
    ui.splitter_2->setStretchFactor(1, 0);
    ui.splitter_2->setStretchFactor(0, 1);

    // Without a printer factory the window's own CxF wrapper feeds the model, so the trees are
    // filled in either case.
    m_assetsModel = new AssetsModel(printerModels ? printerModels->cxfWrapper() : m_cxfWrapper);
    ui._assetView->setAssetsModel(m_assetsModel);
    ui._savedWorkflowView->setAssetsModel(m_assetsModel);
    ui._infoDetails->assetsModel = m_assetsModel;
    // The hook captures the model's address and not the window. It doesn't notice the model's
    // deletion, which is why destroyToolModels empties it first.
    AssetsModel* assets = m_assetsModel;
    m_pageHooks.findProfileFolder = [assets](const QString& fileName) { return assets->getProfileFolder(fileName); };
}

// printerModels may be null; chart and printerQA are then null too, and both analysis models are
// built with those nulls. The display QA reference is passed regardless.
void MainFrame::buildAnalysisPages(ModelFactory* printerModels)
{
    MeasurementModel* measurement = printerModels ? printerModels->getMeasurementModel() : nullptr;
    TestChartInfo* chart = measurement ? measurement->testChartInfo() : nullptr;
    PrinterQAInfo* printerQA = printerModels ? printerModels->printerQAInfo() : nullptr;

    PatchGridScene::installAsComparisonPicture();
    m_qaReportModel = new DataAnalysisModel(m_cxfWrapper, chart, printerQA, m_displayQAReferenceInfo);
    // A finished display QA run is judged emissively in data set A of the QA report.
    QPointer<DataAnalysisModel> qaReportModel(m_qaReportModel);
    // The selector is installed on the class, not on an object, and destroyToolModels doesn't
    // remove it. The QPointer turns null once the report model is deleted, so a late call does
    // nothing.
    DisplayQAMeasurementModel::setDataSetModeSelector([qaReportModel](int set, int mode) {
        if (qaReportModel)
            qaReportModel->setSelectedMeasurementCondition(set, eIlluminationMode(mode));
    });
    // One view class serves both analysis tools, and the calls here set them apart. The QA report
    // gets pass/fail criteria, the tolerance column, mode 1 and no Analyze button; Data Compare
    // below gets the criteria selector, no tolerance column, mode 0 and a visible Analyze button.
    auto* qaReport = new DataAnalysisView(m_qaReportModel);
    qaReport->setCriteriaWidget(new CriteriaPassFailWidget);
    qaReport->setTitle(tr("QA Report Tool"));
    qaReport->setAnalysisMode(1);
    qaReport->showToleranceColumn(true);
    qaReport->resetDisplayQALabels();
    qaReport->_AnalyzeButton->hide();
    qaReport->setDataCompareMode(false);
    m_qaReportView = qaReport;
    setStepPage(QStringLiteral("QAReportView"), qaReport);

    // A second model over the same sources, so that prepareToolPages can clear the compared data
    // sets without touching the QA report, and drop the report's reference without touching the
    // comparison.
    m_dataCompareModel = new DataAnalysisModel(m_cxfWrapper, chart, printerQA, m_displayQAReferenceInfo);
    auto* dataCompare = new DataAnalysisView(m_dataCompareModel);
    dataCompare->setCriteriaWidget(new CriteriaSelectorWidget);
    dataCompare->showToleranceColumn(false);
    dataCompare->resetDisplayQALabels();
    dataCompare->setDataCompareMode(true);
    dataCompare->setTitle(tr("Data Compare Tool"));
    dataCompare->_viewName = QStringLiteral("Data Compare Tool");
    dataCompare->setAnalysisMode(0);
    dataCompare->_AnalyzeButton->show();
    m_dataCompareView = dataCompare;
    setStepPage(QStringLiteral("DataCompareView"), dataCompare);
    // The shared slot gets the comparison's model, not the QA report's. It has to be emptied
    // before that model is deleted.
    WorkflowPages::instance().dataAnalysisModel = m_dataCompareModel;

    // Both data set pages work on the comparison's model; the number picks the set, 1 for A and 2
    // for B. stepPageRow shows them at steps 36 and 37.
    m_dataSetViewA = new DataSetView(m_dataCompareModel, 1);
    setStepPage(QStringLiteral("DataSetViewA"), m_dataSetViewA);
    m_dataSetViewB = new DataSetView(m_dataCompareModel, 2);
    setStepPage(QStringLiteral("DataSetViewB"), m_dataSetViewB);

    // After the printer pages, so the lighting model exists when the printer area has made it.
    m_patchViewerWidget = new PatchViewerWidget(this, WorkflowPages::instance().lightingParametersModel, 0);
    ui.patchViewerLayout->addWidget(m_patchViewerWidget);
}

void MainFrame::buildDeviceLinkPages(ModelFactory* printerModels)
{
    // The flag gives the shared class its role: true for the source side, false for the
    // destination side. Both pages must exist before either can be told of the other.
    auto* source = new SelectProfilesView(true);
    auto* destination = new SelectProfilesView(false);
    // Each side's page redraws the other's gamut list.
    source->setOtherPage(destination);
    destination->setOtherPage(source);
    setStepPage(QStringLiteral("SourceProfilesView"), source);
    setStepPage(QStringLiteral("DestinationProfilesView"), destination);
    setStepPage(QStringLiteral("LinkProfileSettingsView"), new LinkProfileSettingsView);
    m_linkProfileModel = new LinkProfileModel;
    auto* linkPage = new LinkProfileView(m_linkProfileModel);
    setStepPage(QStringLiteral("LinkProfileView"), linkPage);
    // The active device-link workflow lends the page its own model; one active already does so now.
    LinkProfileModelPage* face = linkPage;
    LinkProfileWorkflow::profilePage() = face;
    // By the time destroyed is emitted the page's own part is already gone, so the captured
    // pointer is only compared, never followed. The comparison also keeps a newer page that has
    // taken the slot meanwhile from being cleared by the old page's end.
    connect(linkPage, &QObject::destroyed, [face] {
        if (LinkProfileWorkflow::profilePage() == face)
            LinkProfileWorkflow::profilePage() = nullptr;
    });
    // A workflow that started before this page existed couldn't hand over its model, so that is
    // made up for here. Until a workflow lends one, the page shows the window's own model.
    if (LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow())
        linkPage->lendModel(workflow->profileModel());
    // What each device-link workflow joins when it starts.
    LinkWorkflowViews& views = LinkProfileWorkflow::views();
    views.stepBar = ui._workflowFrame;
    views.sourceButton = ui._workflowFrame->getSourceProfileButton();
    views.destinationButton = ui._workflowFrame->getDestinationProfileButton();
    views.linkButton = ui._workflowFrame->getDeviceLinkProfileButton();
    views.sourcePage = source;
    views.destinationPage = destination;

    // Both chart pages share the patch set and the printer pages' test-chart model.
    if (Customization::isTintaraEdition() && printerModels && m_testChartModel) {
        // The model needs the factory's wrappers and the pages need the test-chart model, so
        // without either of them, or in another edition, neither page is registered. The window
        // deletes this model itself in destroyToolModels, once the pages are gone.
        m_pocketaPatchSetModel = new PocketaPatchSetModel(
            printerModels->testChartWrapper(), printerModels->cxfWrapper(), printerModels->testChartInfo());
        m_pocketaTestChartView = new PocketaTestChartView(m_pocketaPatchSetModel, m_testChartModel);
        setStepPage(QStringLiteral("PocketaTestChartView"), m_pocketaTestChartView);
        m_ferrantCalTestChartView = new FerrantCalTestChartView(m_pocketaPatchSetModel, m_testChartModel);
        setStepPage(QStringLiteral("FerrantCalTestChartView"), m_ferrantCalTestChartView);
    }
}

// May be called repeatedly: a page is created only while its key is not yet held, so existing
// pages keep their state.
void MainFrame::buildScannerPages()
{
    if (!stepPage(QStringLiteral("ScannerLoadTargetView")))
        setStepPage(QStringLiteral("ScannerLoadTargetView"), new ScannerLoadTargetView);
    if (!stepPage(QStringLiteral("ScannerReferenceView")))
        setStepPage(QStringLiteral("ScannerReferenceView"), new ScannerReferenceView);
    if (!stepPage(QStringLiteral("ScannerTargetView")))
        setStepPage(QStringLiteral("ScannerTargetView"), new ScannerTargetView);
    if (!stepPage(QStringLiteral("ScannerIccProfileView"))) {
        // Checked apart from the page, because the model can outlast it; a page built anew then
        // takes up the existing model.
        if (!m_scannerIccProfileModel)
            m_scannerIccProfileModel = new ScannerIccProfileModel;
        setStepPage(QStringLiteral("ScannerIccProfileView"), new ScannerIccProfileView(m_scannerIccProfileModel));
    }
}

// Readies the long-lived analysis pages for a workflow type. Types 10, 12 and 13 share one report
// view, so each sets criteria, title and type again rather than relying on what the previous run
// left. Types other than these and 15 change nothing.
void MainFrame::prepareToolPages(eWorkflowType type)
{
    switch (int(type)) {
    case 10:
    case 12:
        if (m_qaReportView) {
            m_qaReportView->selectDisplayQualityCriteria();
            m_qaReportView->setPageTitle(type == 10 ? tr("Display QA Tool") : tr("Projector QA Tool"));
            m_qaReportView->setWorkflowType(type);
        }
        break;
    case 13:
        if (m_qaReportView) {
            m_qaReportView->selectCriteriaForControlWedge();
            // The patches sit where the reference chart has them.
            m_qaReportView->_gridLayoutKind = 1;
            m_qaReportView->_gridLayoutParameter = 0;
            m_qaReportView->setPageTitle(tr("Printer QA Tool"));
            m_qaReportView->setWorkflowType(type);
        }
        // The model outlives a single run, so its reference is dropped here to keep an earlier one
        // out of the new printer QA run.
        if (m_qaReportModel)
            m_qaReportModel->clearReference();
        break;
    case 15:
        if (m_dataCompareView)
            m_dataCompareView->resetDisplayQALabels();
        // data() yields null for a page that has been destroyed, and the loop then skips it.
        for (DataSetView* page : { m_dataSetViewA.data(), m_dataSetViewB.data() }) {
            if (page)
                page->clearDataSets();
        }
        if (m_dataCompareModel) {
            m_dataCompareModel->clearDataSetA();
            m_dataCompareModel->clearDataSetB();
        }
        break;
    default:
        break;
    }
}

// Expects the step pages to be gone already, since they were built on these models. Users that
// remain, such as the trees and the hook, are detached first, then each model is deleted and its
// pointer nulled, so that a later null check such as the one in rebuildAssetView holds.
void MainFrame::destroyToolModels()
{
    WorkflowPages::instance().dataAnalysisModel = nullptr;
    m_pageHooks.findProfileFolder = nullptr;
    ui._assetView->setAssetsModel(nullptr);
    ui._savedWorkflowView->setAssetsModel(nullptr);
    ui._infoDetails->assetsModel = nullptr;
    delete m_assetsModel;
    m_assetsModel = nullptr;
    delete m_qaReportModel;
    m_qaReportModel = nullptr;
    delete m_dataCompareModel;
    m_dataCompareModel = nullptr;
    delete m_linkProfileModel;
    m_linkProfileModel = nullptr;
    // Its pages went with the other step pages.
    m_pocketaTestChartView = nullptr;
    m_ferrantCalTestChartView = nullptr;
    delete m_pocketaPatchSetModel;
    m_pocketaPatchSetModel = nullptr;
    delete m_scannerIccProfileModel;
    m_scannerIccProfileModel = nullptr;
}

// Only emits the model's signal; the rebuilding is left to whatever is connected to it. Without a
// model the call does nothing.
void MainFrame::rebuildAssetView(int type)
{
    if (m_assetsModel)
        emit m_assetsModel->sgRebuildAssetView(eWorkflowType(type));
}

// Puts a title on the chart of the step's analysis model: step 15 goes to the QA report, step 38
// to the comparison. Other steps, or a missing model or chart, leave the titles as they are.
void MainFrame::setReportTitle(eWorkflowStep step)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (step == 15 && m_qaReportModel && m_qaReportModel->chart()) {
        // This general title stays for types other than 10, 12 and 13, and for type 13 when no
        // test-chart information is available.
        QString title = tr("QA Report");
        if (type == 10 || type == 12)
            title = displayQAReportTitle();
        else if (type == 13 && m_measurementModel && m_measurementModel->testChartInfo())
            title = m_measurementModel->testChartInfo()->titleString();
        m_qaReportModel->chart()->setTitleString(title);
    } else if (step == 38 && m_dataCompareModel && m_dataCompareModel->chart()) {
        m_dataCompareModel->chart()->setTitleString(tr("Data Analysis"));
    }
}
