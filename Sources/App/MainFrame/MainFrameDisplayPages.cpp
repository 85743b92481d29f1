// The display, projector, display QA, uniformity and hardware-calibration pages of the main
// window and their models.
#include "MainFrame.h"

#include "AdvancedEditorView.h"
#include "CxfWrapper.h"
#include "DisplayDeviceFactory.h"
#include "DisplayIccProfileModel.h"
#include "DisplayIccProfileView.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasurementModel.h"
#include "DisplayMeasurementView.h"
#include "DisplayModelFactory.h"
#include "DisplayPatchSetModel.h"
#include "DisplayPatchSetView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileOptionsView.h"
#include "DisplayProfileSettingsModel.h"
#include "DisplayProfileSettingsView.h"
#include "DisplayQAMeasurementModel.h"
#include "DisplayQAMeasurementView.h"
#include "DisplayQAReferenceModel.h"
#include "DisplayQAReferenceView.h"
#include "DisplayQATrendsModel.h"
#include "DisplayQATrendsView.h"
#include "DisplayUniformityMeasurementModel.h"
#include "DisplayUniformityMeasurementView.h"
#include "DisplayUniformityResultsModel.h"
#include "DisplayUniformityResultsView.h"
#include "DisplayUniformitySelectModel.h"
#include "DisplayUniformitySelectView.h"
#include "DisplayWorkflowModel.h"
#include "Exception.h"
#include "FullScreenStackedWidget.h"
#include "KaleonSDKWrapper.h"
#include "LoadCalibrationView.h"
#include "MainLog.h"
#include "QuitDisplayHandler.h"
#include "WorkFlow.h"
#include "WorkflowPages.h"

// Fetches the display models from the factory, wraps them in step pages, prepares the models when
// the workflow type changes and deletes them at the end. The build registers its pages through
// setStepPage, which makes the window their owner, while the models stay in members that
// prepareDisplayModels and destroyDisplayModels use later. The measuring pages share one
// full-screen window, and the WorkflowPages singleton holds plain pointers to the profile model
// and its leave question. Teardown has to run after the step pages are gone, because they were
// built on these models. Without a factory only the workflow model exists and the other model
// members stay null.
void MainFrame::buildDisplayPages(DisplayModelFactory* displayModels)
{
    if (!displayModels) {
        // The workflow model still needs a display workflow model to hand the display files to.
        WorkFlow::createInstance(eWorkflowType(2));
        // Built without a measurement model here, unlike the one the factory returns at the end of
        // the full build. destroyDisplayModels deletes either one through the same member.
        m_displayWorkflowModel = new DisplayWorkflowModel();
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("No display page-model factory: the display pages are not built."));
        return;
    }
    // The pages ask for the current workflow while they are built.
    m_displayProfileOptionsModel = displayModels->getDisplayProfileOptionsModel();
    // Has to come before the first page constructor below. Type 2 is only the starting value and
    // lies in the range 1 to 4 that prepareDisplayModels treats as one group.
    WorkFlow::createInstance(eWorkflowType(2));
    auto* optionsView = new DisplayProfileOptionsView(m_displayProfileOptionsModel);
    connect(this, &MainFrame::sgMoveApplication, optionsView, &DisplayProfileOptionsView::sgMoveMainFrame);
    setStepPage(QStringLiteral("DisplayProfileOptionsView"), optionsView);

    m_displayMeasureQAPatchesModel = displayModels->getMeasureQAPatchesModel();
    // Made before the full-screen window, whose constructor takes it; teardown deletes the two in
    // the reverse order.
    m_displayDeviceFactory = new DisplayDeviceFactory(displayModels);
    m_displayMeasureTestPatchesModel = displayModels->getMeasureTestPatchesModel();
    // One full-screen window for the three measuring pages.
    m_fullScreenWindow = new FullScreenStackedWidget(displayModels->options(), m_displayDeviceFactory);

    // Kept in a member because the display workflow model, fetched near the end of this method, is
    // given this same object.
    m_displayMeasurementModel = displayModels->createDisplayMeasurementModel();
    auto* measurementView = new DisplayMeasurementView(m_displayMeasurementModel, m_fullScreenWindow);
    measurementView->setModelFactory(displayModels);
    setStepPage(QStringLiteral("DisplayMeasurementView"), measurementView);
    m_displayPatchSetModel = displayModels->getDisplayPatchSetModel();
    setStepPage(QStringLiteral("DisplayPatchSetView"), new DisplayPatchSetView(m_displayPatchSetModel, 0));
    m_displayProfileSettingsModel = displayModels->getDisplayProfileSettingsModel();
    setStepPage(
        QStringLiteral("DisplayProfileSettingsView"), new DisplayProfileSettingsView(m_displayProfileSettingsModel));

    m_displayIccProfileModel = displayModels->getDisplayIccProfileModel();
    auto* iccView = new DisplayIccProfileView(m_displayIccProfileModel, this);
    // A child of the window until it is first shown in the centre: kept out of sight till then.
    iccView->hide();
    setStepPage(QStringLiteral("DisplayIccProfileView"), iccView);
    WorkflowPages& pages = WorkflowPages::instance();
    pages.displayIccProfileModel = m_displayIccProfileModel;
    WorkflowProfilePage* leaveQuestion = iccView->leaveQuestion();
    pages.displayProfilePage = leaveQuestion;
    // A page given in its place takes the question with it.
    connect(iccView, &QObject::destroyed, this, [leaveQuestion] {
        // The captured pointer is only compared, never dereferenced, since the view is already
        // being destroyed when this runs. If another page has registered its own question in the
        // meantime, the comparison fails and that newer entry stays.
        if (WorkflowPages::instance().displayProfilePage == leaveQuestion)
            WorkflowPages::instance().displayProfilePage = nullptr;
    });

    m_displayQAReferenceModel = displayModels->getQAReferenceModel();
    setStepPage(QStringLiteral("DisplayQAReferenceView"),
        new DisplayQAReferenceView(m_displayQAReferenceModel, CxfWrapper::getInstance()));
    m_displayQAMeasurementModel = displayModels->getQAMeasurementModel();
    setStepPage(QStringLiteral("DisplayQAMeasurementView"),
        new DisplayQAMeasurementView(m_displayQAMeasurementModel, m_fullScreenWindow, 0));
    m_displayQATrendsModel = displayModels->getQATrendsModel();
    setStepPage(QStringLiteral("DisplayQATrendsView"), new DisplayQATrendsView(m_displayQATrendsModel));
    m_displayUniformitySelectModel = displayModels->getUniformitySelectModel();
    setStepPage(
        QStringLiteral("DisplayUniformitySelectView"), new DisplayUniformitySelectView(m_displayUniformitySelectModel));
    m_displayUniformityMeasurementModel = displayModels->getUniformityMeasurementModel();
    setStepPage(QStringLiteral("DisplayUniformityMeasurementView"),
        new DisplayUniformityMeasurementView(m_displayUniformityMeasurementModel, m_fullScreenWindow, 0));
    // The results page loads stored files into the record through the measurement step's model.
    DisplayUniformityResultsView::setMeasurementModel(m_displayUniformityMeasurementModel);
    m_displayUniformityResultsModel = displayModels->getUniformityResultsModel();
    setStepPage(QStringLiteral("DisplayUniformityResultsView"),
        new DisplayUniformityResultsView(m_displayUniformityResultsModel));

    // Needs the measurement model created above, so it can't move ahead of it.
    m_displayWorkflowModel = displayModels->getDisplayWorkflowModel(m_displayMeasurementModel);
    m_quitDisplayHandler = new QuitDisplayHandler(displayModels->options());
    setStepPage(QStringLiteral("LoadCalibrationView"), new LoadCalibrationView());
    setStepPage(QStringLiteral("AdvancedEditorView"), new AdvancedEditorView());
}

// Picks the models to prepare by workflow type: 3 takes the first branch, 11 the second, 12 the
// third, and a type such as 5 matches none and changes nothing. The null checks let it run after a
// build that had no factory.
void MainFrame::prepareDisplayModels(eWorkflowType type, bool initialize)
{
    if (type >= 1 && type <= 4) {
        if (m_displayProfileOptionsModel)
            m_displayProfileOptionsModel->initiateWorkflow(initialize);
        if (m_displayPatchSetModel)
            m_displayPatchSetModel->resetForWorkflowType(initialize);
        if (m_displayIccProfileModel)
            m_displayIccProfileModel->startWorkflow(initialize);
        // The uniformity measurement is only reset for types 1 to 4; its workflow is started in
        // the branch for type 11. This reset and the measurement start below happen whatever the
        // value of initialize.
        if (m_displayUniformityMeasurementModel)
            m_displayUniformityMeasurementModel->reset();
        if (m_displayMeasurementModel)
            m_displayMeasurementModel->startWorkflow();
    } else if (type == 11) {
        if (m_displayUniformityMeasurementModel)
            m_displayUniformityMeasurementModel->startWorkflow();
    } else if (type == 10 || type == 12) {
        // An Exception from the workflow is logged and goes no further, so the reference model
        // below is started even when the illumination mode could not be set.
        try {
            WorkFlow::getInstance()->setIlluminationMode(false, eIlluminationMode(0));
        } catch (const Exception& e) {
            mainLog()->error(VELQUOR_LOCATION, e.text());
        }
        if (m_displayQAReferenceModel)
            m_displayQAReferenceModel->startWorkflow();
    }
}

// Reads the name from the factory's options at each call, so a changed name shows up the next
// time. The result is an empty string when there is no factory or it has no options.
QString MainFrame::displayQAReportTitle() const
{
    DisplayProfileOptionsInfo* options = m_displayModels ? m_displayModels->options() : nullptr;
    return options ? options->settingsName() : QString();
}

void MainFrame::destroyDisplayModels()
{
    // The shared registry is cleared first, so that it never points at a model deleted further
    // down.
    WorkflowPages& pages = WorkflowPages::instance();
    pages.displayIccProfileModel = nullptr;
    pages.displayProfilePage = nullptr;
    // The pages are gone; the full-screen window, which they shared, and the models follow.
    delete m_fullScreenWindow;
    m_fullScreenWindow = nullptr;
    delete m_displayDeviceFactory;
    m_displayDeviceFactory = nullptr;
    // Deleted ahead of the measurement model in the list below, which it was given when it was
    // built.
    delete m_displayWorkflowModel;
    m_displayWorkflowModel = nullptr;
    delete m_quitDisplayHandler;
    m_quitDisplayHandler = nullptr;
    // The models came from the factory, but the window deletes them here. A model fetched in
    // buildDisplayPages must be added both to this list and to the resets below, and may appear
    // only once, or it would be deleted twice.
    const QList<QObject*> models
        = { m_displayProfileOptionsModel, m_displayMeasureQAPatchesModel, m_displayMeasureTestPatchesModel,
              m_displayMeasurementModel, m_displayPatchSetModel, m_displayProfileSettingsModel,
              m_displayIccProfileModel, m_displayQAReferenceModel, m_displayQAMeasurementModel, m_displayQATrendsModel,
              m_displayUniformitySelectModel, m_displayUniformityMeasurementModel, m_displayUniformityResultsModel };
    // Deletes from front to back through the QObject base, whose destructor is virtual. Null
    // entries, as after a build without a factory, are harmless.
    qDeleteAll(models);
    // qDeleteAll leaves the pointers themselves unchanged. Setting each member to null makes a
    // second call delete nothing and keeps the null checks in prepareDisplayModels truthful.
    m_displayProfileOptionsModel = nullptr;
    m_displayMeasureQAPatchesModel = nullptr;
    m_displayMeasureTestPatchesModel = nullptr;
    m_displayMeasurementModel = nullptr;
    m_displayPatchSetModel = nullptr;
    m_displayProfileSettingsModel = nullptr;
    m_displayIccProfileModel = nullptr;
    m_displayQAReferenceModel = nullptr;
    m_displayQAMeasurementModel = nullptr;
    m_displayQATrendsModel = nullptr;
    m_displayUniformitySelectModel = nullptr;
    m_displayUniformityMeasurementModel = nullptr;
    m_displayUniformityResultsModel = nullptr;
}
