// The printer, printer QA and chart pages of the main window and their models.
#include "MainFrame.h"

#include <QPointer>

#include "ControlWedgeView.h"
#include "CreateProfileWorkflowModel.h"
#include "CxfWrapper.h"
#include "DefinePatchChartView.h"
#include "EasyModePrinterSelectView.h"
#include "HoleyCheckerModel.h"
#include "HoleyCheckerView.h"
#include "KaleonSDKWrapper.h"
#include "LightingParametersModel.h"
#include "LightingParametersView.h"
#include "LinearizationView.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "MeasurementWidgetForm.h"
#include "ModelFactory.h"
#include "OBCParametersModel.h"
#include "OBCParametersView.h"
#include "PatchSetEditorModel.h"
#include "PatchSetEditorView.h"
#include "PatchSetModel.h"
#include "PatchSetView.h"
#include "PatchWedgeView.h"
#include "PrinterIccProfileModel.h"
#include "PrinterIccProfileView.h"
#include "PrinterProfileSettingsModel.h"
#include "PrinterProfileSettingsView.h"
#include "ProfileSettingsInfo.h"
#include "ReferenceQASettingsModel.h"
#include "ReferenceQASettingsView.h"
#include "TestChartModel.h"
#include "TestChartView.h"
#include "WorkFlow.h"
#include "WorkflowPages.h"

namespace {

// A page published in the registry leaves it when the window replaces or deletes it.
template <typename Interface> void publishUntilDestroyed(QWidget* page, Interface* face, Interface*& entry)
{
    // The entry is held by reference inside the handler, so it must outlive the page; here it is a
    // field of WorkflowPages::instance(). The face is passed beside the page because the published
    // interface can be a different pointer from the widget.
    entry = face;
    QObject::connect(page, &QObject::destroyed, [face, &entry] {
        // A replacement page may be published before the old one is destroyed. The entry then
        // holds the new face, and clearing it unchecked would drop the live page. The old face is
        // compared but not dereferenced, because the page's own destructors have already run when
        // destroyed is emitted.
        if (entry == face)
            entry = nullptr;
    });
}

} // namespace

// Takes the printer models from the factory, publishes them in WorkflowPages and builds the pages
// on them, fetching each printer model before the first page that receives it. Without a factory,
// the measurement, proof and patch-set editor pages are still built, but the hooks that load
// settings, OBC and lighting from a profile are not installed.
void MainFrame::buildPrinterWorkflowPages(ModelFactory* printerModels)
{
    WorkflowPages& pages = WorkflowPages::instance();
    if (printerModels) {
        m_referenceQASettingsModel = printerModels->getReferenceQASettingsModel();
        m_testChartModel = printerModels->getTestChartModel();
        m_patchSetModel = printerModels->getPatchSetModel();
        pages.referenceQASettingsModel = m_referenceQASettingsModel;
        pages.testChartModel = m_testChartModel;
        pages.patchSetModel = m_patchSetModel;
        auto* testChartView = new TestChartView(m_testChartModel);
        testChartView->setReferenceQAModel(m_referenceQASettingsModel);
        setStepPage(QStringLiteral("TestChartView"), testChartView);
        setStepPage(
            QStringLiteral("ControlWedgeView"), new ControlWedgeView(m_testChartModel, m_referenceQASettingsModel));

        m_measurementModel = printerModels->getMeasurementModel();
        pages.measurementModel = m_measurementModel;
        pages.measurementChart = printerModels->testChartInfo();
    }
    // The measurement page and the pages after it ask for the current workflow while they are built.
    WorkFlow::createInstance(eWorkflowType(6));
    auto* measurementPage = new MeasurementWidgetForm;
    setStepPage(QStringLiteral("MeasurementWidgetForm"), measurementPage);
    // The template argument is spelled out because the page pointer has the widget's type and the
    // entry the interface's, so deduction would find two different types and fail.
    publishUntilDestroyed<WorkflowMeasurementPage>(measurementPage, measurementPage, pages.printerMeasurementPage);

    if (printerModels) {
        setStepPage(QStringLiteral("LinearizationView"), new LinearizationView(m_measurementModel));
        m_lightingParametersModel = printerModels->getLightingParametersModel();
        pages.lightingParametersModel = m_lightingParametersModel;
        setStepPage(QStringLiteral("LightingParametersView"),
            new LightingParametersView(m_lightingParametersModel, nullptr, 2));
        m_printerProfileSettingsModel = printerModels->getPrinterProfileSettingsModel();
        setStepPage(QStringLiteral("PrinterProfileSettingsView"),
            new PrinterProfileSettingsView(m_printerProfileSettingsModel));
        // A profile dropped on the measurement step brings its settings; a model gone says so.
        m_pageHooks.loadProfileSettingsFromProfile
            = [model = QPointer<PrinterProfileSettingsModel>(m_printerProfileSettingsModel)](const QString& path) {
                  // The hook stays in m_pageHooks after destroyPrinterModels has deleted the
                  // model. The QPointer turns null at that moment, so a late drop ends in a log
                  // line and false instead of a call through a dangling pointer.
                  if (model)
                      return model->loadFromProfile(path);
                  mainLog()->error(
                      VELQUOR_LOCATION, QStringLiteral("The profile settings model is gone: %1 not taken.").arg(path));
                  return false;
              };
        m_obcParametersModel = printerModels->getOBCParametersModel();
        pages.obcParametersModel = m_obcParametersModel;
        // A dropped OBC profile and an opened OBC workflow reach the OBC model; a model gone says so.
        m_pageHooks.loadOBCFromProfile
            = [model = QPointer<OBCParametersModel>(m_obcParametersModel)](const QString& path) {
                  if (model)
                      return model->loadFromProfile(path);
                  mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The OBC model is gone: %1 not taken.").arg(path));
                  return false;
              };
        // This hook has no result, so a caller learns from the log alone that the refresh did not
        // happen.
        m_pageHooks.refreshOBCAfterWorkflowLoad = [model = QPointer<OBCParametersModel>(m_obcParametersModel)]() {
            if (model)
                model->refreshAfterWorkflowLoad();
            else
                mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The OBC model is gone."));
        };
        m_pageHooks.loadLightingFromProfile = [model = QPointer<LightingParametersModel>(m_lightingParametersModel)](
                                                  const QString& path) {
            if (model)
                return model->loadFromProfile(path);
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The lighting model is gone: %1 not taken.").arg(path));
            return false;
        };
        setStepPage(
            QStringLiteral("OBCParametersView"), new OBCParametersView(m_measurementModel, m_obcParametersModel));
        m_printerIccProfileModel = printerModels->getPrinterIccProfileModel();
        pages.printerIccProfileModel = m_printerIccProfileModel;
        auto* profilePage = new PrinterIccProfileView(m_printerIccProfileModel);
        setStepPage(QStringLiteral("PrinterIccProfileView"), profilePage);
        publishUntilDestroyed(profilePage, profilePage->leaveQuestionPage(), pages.printerProfilePage);

        // The asset browser's model is the tool pages' (m_assetsModel); null until they build it.
        m_patchWedgeView = new PatchWedgeView(m_referenceQASettingsModel, m_assetsModel, m_measurementModel);
        setStepPage(QStringLiteral("PatchWedgeView"), m_patchWedgeView);
        setStepPage(QStringLiteral("ReferenceQASettingsView"),
            new ReferenceQASettingsView(m_referenceQASettingsModel, m_assetsModel));
    }
    // Whether it comes from the factory or is made here, the window owns this model:
    // destroyPrinterModels deletes it in both cases.
    m_createProfileWorkflowModel
        = printerModels ? printerModels->getCreateProfileWorkflowModel() : new CreateProfileWorkflowModel();
    m_holeyCheckerModel = new HoleyCheckerModel();
    auto* proofPage = new HoleyCheckerView(m_holeyCheckerModel);
    setStepPage(QStringLiteral("HoleyCheckerView"), proofPage);
    // The proof of the printer profile page's profile is started with that profile.
    m_pageHooks.setMosaixActiveProfile = [page = QPointer<HoleyCheckerView>(proofPage)](const QString& name) {
        if (page)
            page->setActiveProfile(name);
        else
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("The Mosaix proof page is gone: %1 not taken.").arg(name));
    };
    m_patchSetEditorModel = new PatchSetEditorModel(CxfWrapper::getInstance());
    setStepPage(QStringLiteral("PatchSetEditorView"), new PatchSetEditorView(m_patchSetEditorModel));
}

// Relies on m_patchSetModel, which buildPrinterWorkflowPages sets, so it has to run after that
// method for the patch-set page to appear. The factory argument is not used.
void MainFrame::buildPrinterChartPages(ModelFactory*)
{
    auto* definePage = new DefinePatchChartView;
    setStepPage(QStringLiteral("DefinePatchChartView"), definePage);
    WorkflowPages::instance().definePatchChartView = definePage;
    // A patch-set page that is already registered is kept, and its hook with it, so another call
    // does not replace the page.
    if (m_patchSetModel && !stepPage(QStringLiteral("PatchSetView"))) {
        auto* patchSets = new PatchSetView(m_patchSetModel);
        setStepPage(QStringLiteral("PatchSetView"), patchSets);
        // The optimisation started from a profile hands it to the page; a page gone says so.
        m_pageHooks.patchSetProfileDropped = [page = QPointer<PatchSetView>(patchSets)](const QString& name) {
            if (page)
                page->onProfileDropped(name);
            else
                mainLog()->error(
                    VELQUOR_LOCATION, QStringLiteral("The patch-set page is gone: %1 not taken.").arg(name));
        };
    }
}

// The page receives the model pointers as they are now, so the workflow, patch-set and test chart
// models must be in place before this call.
void MainFrame::buildEasyModePrinterPage()
{
    setStepPage(QStringLiteral("EasyModePrinterSelectView"),
        new EasyModePrinterSelectView(m_workflowModel, m_patchSetModel, m_testChartModel));
}

// Brings the printer models in line with the chosen workflow type. Listed types return at once
// with nothing touched; a number that is not listed runs through the preparation below, so a new
// type without printer pages needs its own case. Type 20 passes its type and colour space to the
// settings and ICC profile models and stops there.
void MainFrame::preparePrinterModels(eWorkflowType type, TestChartColorSpace colorSpace, bool initialize)
{
    // The display, QA-report, data-analysis and tool types prepare nothing of the printer pages.
    switch (int(type)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
        return;
    default:
        break;
    }
    if (type == 20) {
        if (m_printerProfileSettingsModel)
            m_printerProfileSettingsModel->setWorkflowType(type, colorSpace);
        if (m_printerIccProfileModel)
            m_printerIccProfileModel->setWorkflowType(type, colorSpace);
        return;
    }
    // Printer QA always starts from the default patch set; a loaded workflow, Basic's too, keeps
    // the chart it was read with.
    const bool freshPatches = type == 13 || initialize;
    // Type 13 with initialize false still passes true here, while the test chart model below gets
    // the false it was called with.
    if (m_patchSetModel)
        m_patchSetModel->updateColorSpace(freshPatches);
    if (type == 13 && m_patchWedgeView) {
        m_patchWedgeView->reset();
        m_patchWedgeView->fillControlWedgeTypes();
    }
    if (m_testChartModel)
        m_testChartModel->initializeForWorkflow(initialize);
    if (m_measurementModel) {
        m_measurementModel->resetForWorkflowType();
        // Type 5 gets the reset above but not this flag.
        if (type != 5)
            m_measurementModel->setInitializeMeasurements(initialize);
    }
    // Type 13 ends here, so the settings and ICC profile models are not told of it.
    if (type == 13)
        return;
    // The else belongs to the type test, not to the inner condition: a loaded type 5 workflow
    // changes neither its settings here nor the OBC model's gray chart state. The other types that
    // get this far clear that state even when initialize is false.
    if (type == 5) {
        // A new Basic workflow starts from the default settings; a loaded one keeps its file's.
        if (initialize && m_printerProfileSettingsModel && m_printerProfileSettingsModel->profileSettingsInfo())
            m_printerProfileSettingsModel->profileSettingsInfo()->setDefaults(true);
    } else if (m_obcParametersModel) {
        m_obcParametersModel->setGrayChartState(OBCParametersModel::NoGrayChart);
    }
    if (m_printerProfileSettingsModel)
        m_printerProfileSettingsModel->setWorkflowType(type, colorSpace);
    if (m_printerIccProfileModel)
        m_printerIccProfileModel->setWorkflowType(type, colorSpace);
}

// Clears the registry entries before deleting, so that code running during a destructor cannot
// fetch a dying model from these entries. A page destroyed later finds its entry already null, and
// its handler leaves it alone.
void MainFrame::destroyPrinterModels()
{
    WorkflowPages& pages = WorkflowPages::instance();
    pages.referenceQASettingsModel = nullptr;
    pages.testChartModel = nullptr;
    pages.patchSetModel = nullptr;
    pages.lightingParametersModel = nullptr;
    pages.printerIccProfileModel = nullptr;
    pages.printerProfilePage = nullptr;
    pages.printerMeasurementPage = nullptr;
    pages.obcParametersModel = nullptr;
    pages.definePatchChartView = nullptr;
    // Deleting null does nothing, so models that were never built need no test. Each member is
    // nulled straight after its delete, which lets the method run again and lets routingEnd report
    // the model as absent.
    delete m_createProfileWorkflowModel;
    m_createProfileWorkflowModel = nullptr;
    delete m_printerIccProfileModel;
    m_printerIccProfileModel = nullptr;
    delete m_referenceQASettingsModel;
    m_referenceQASettingsModel = nullptr;
    delete m_printerProfileSettingsModel;
    m_printerProfileSettingsModel = nullptr;
    delete m_lightingParametersModel;
    m_lightingParametersModel = nullptr;
    delete m_patchSetModel;
    m_patchSetModel = nullptr;
    delete m_testChartModel;
    m_testChartModel = nullptr;
    delete m_holeyCheckerModel;
    m_holeyCheckerModel = nullptr;
    delete m_patchSetEditorModel;
    m_patchSetEditorModel = nullptr;
    // These two pointers are dropped without a delete, unlike the ones above.
    m_measurementModel = nullptr;
    m_obcParametersModel = nullptr;
}
