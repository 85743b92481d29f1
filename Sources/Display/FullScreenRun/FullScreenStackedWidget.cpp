/*
 * Runs the full-screen measuring run as a chain of pages: each step asks the device factory for a
 * page, connects to the page's end signal, starts it, and picks the next step in the slot that the
 * signal calls. Getting a page also makes it the one the instrument's calls go to, so the order of
 * the getter calls matters as much as the order on screen. The workflow type, the options and the
 * two start flags choose the route; a uniformity pass in mid-run sets a type override that sends
 * the same methods down the uniformity route. Most endings go through finishRun, which cuts the
 * instrument off from the pages before it tells the outside.
 */
#include "FullScreenStackedWidget.h"

#include <QApplication>
#include <QTimer>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayAmbientPageView.h"
#include "DisplayContrastClipTestView.h"
#include "DisplayDDCPageView.h"
#include "DisplayDeviceFactory.h"
#include "DisplayFlarePageView.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMaxContrastPageView.h"
#include "DisplayMeasurePreCalBrightnessView.h"
#include "DisplayMeasurePreCalContrastView.h"
#include "DisplayMeasureQAPatchesView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayRunEnd.h"
#include "DisplayUniformityInfo.h"
#include "DisplayWhitePointView.h"
#include "Logger.h"
#include "PromptService.h"
#include "WorkflowModel.h"

namespace {

// The file name is the application name with the suffix joined on directly: an application named
// Demo logs to DemoDisplayLogger.txt.
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Types 2 and 4 pass through the angle finder before the patches. The two start flags have no
// effect on them, because onInstructionPageChangePage tests for these types first.
bool isProjectorType(int type)
{
    return type == 2 || type == 4;
}

// For types 1 and 3 the start flags choose what comes between the instruction page and the
// patches: the display's own controls, the contrast clip test with the manual pages after it, or
// nothing.
bool isDisplayProfilingType(int type)
{
    return type == 1 || type == 3;
}

} // namespace

FullScreenStackedWidget::FullScreenStackedWidget(
    DisplayProfileOptionsInfo* options, DisplayDeviceFactory* devices, QWidget* parent)
    : QStackedWidget(parent)
    , m_options(options)
    , m_deviceFactory(devices)
{
    // The Measurement steps connect to the calibration end by signature, across queued links too.
    qRegisterMetaType<eCalibrationResult>("eCalibrationResult");
    qRegisterMetaType<ePageAction>("ePageAction");
}

FullScreenStackedWidget::~FullScreenStackedWidget() = default;

// Zero means no override. With a current workflow type of 1 and an override of 11 this gives 11,
// so the uniformity pass inside a profiling run takes the type 11 branches while the global
// workflow type stays as it is. Branches on the type in this class must ask here and not
// WorkflowModel, or they would miss that pass.
int FullScreenStackedWidget::effectiveWorkflowType() const
{
    return m_workflowTypeOverride != 0 ? m_workflowTypeOverride : WorkflowModel::getCurrentWorkflowType();
}

void FullScreenStackedWidget::startRun()
{
    startRun(false, false);
}

// The flags are only stored here. They are read after the instruction page, in
// onInstructionPageChangePage, and are cleared when the run turns to its uniformity pass.
void FullScreenStackedWidget::startRun(bool useHardwareCalibration, bool runContrastClipTest)
{
    m_useHardwareCalibration = useHardwareCalibration;
    m_runContrastClipTest = runContrastClipTest;
    showFirstPage();
}

// Read afresh from the shared model at each call, so the answer follows the setting during the
// run. A missing factory, model factory or uniformity info counts as off.
bool FullScreenStackedWidget::uniformityCorrectionOn() const
{
    DisplayModelFactory* models = m_deviceFactory ? m_deviceFactory->models() : nullptr;
    DisplayUniformityInfo* uniformity = models ? models->uniformityInfo() : nullptr;
    return uniformity && uniformity->measureWithProfiling;
}

// Decides whether the ambient light must be measured before the run goes on. Without flare
// compensation or CIECAM02 the answer is no, whatever the other options say.
bool FullScreenStackedWidget::needsAmbientPage() const
{
    if (!m_options || !(m_options->flareCompensation || m_options->useCiecam02))
        return false;
    // A negative value stands for no ambient reading yet, so the page is needed whatever the white
    // point and luminance choices are.
    if (m_options->ambientLux < 0)
        return true;
    // With a reading already there, the choices decide. Ambient 50, white point 3 and luminance 1
    // still ask for the page; changing the white point to 5 or 6, or the luminance to 2, 4 or 5,
    // skips it. Luminance values outside 0 to 5 count like 0, 1 and 3.
    const int whitePoint = m_options->whitePointType();
    const int luminance = m_options->luminanceType();
    const bool whiteFromMeasurement = whitePoint == 5 || whitePoint == 6;
    const bool luminanceFromTarget
        = luminance == 0 || luminance == 1 || luminance == 3 || luminance < 0 || luminance > 5;
    return !whiteFromMeasurement && luminanceFromTarget;
}

// The common end of a run, reached from the last page, from a user going back and from a missing
// page. Callers must return straight after it, since the run is over by then.
void FullScreenStackedWidget::finishRun(bool ok)
{
    // Late readings of the instrument must reach no page.
    if (m_deviceFactory)
        m_deviceFactory->clearCurrentPage();
    // The order of the two signals matters while uniformity correction is on: slots called
    // directly by sgMeasurementsDone still find the override in force, while those of
    // sgProcessComplete find it reset to 0.
    emit sgMeasurementsDone(ok);
    if (uniformityCorrectionOn())
        m_workflowTypeOverride = 0;
    emit sgProcessComplete();
}

// Logs which page could not be had and ends the run as failed. The factory gives null while the
// chosen instrument is not attached, so this is also how a step ends when the instrument is gone.
void FullScreenStackedWidget::missingPage(const char* page)
{
    displayLog()->error(VELQUOR_LOCATION,
        QStringLiteral("FullScreenStackedWidget: no %1 page for the current instrument.").arg(QLatin1String(page)));
    finishRun(false);
}

// Shared first step of the slots that end a page. True means the caller may open the next page;
// false means the run has already been ended here, so the caller has to return without touching
// another page.
bool FullScreenStackedWidget::leavePage(BaseDeviceView* page, PageHandler handler, ePageAction action)
{
    // The connection goes first, so a page that signals twice cannot move the run on twice. A page
    // that is already deleted comes in as null and its action still counts.
    if (page)
        disconnect(page, &BaseDeviceView::sgChangePage, this, handler);
    if (action == ePageActionNext)
        return true;
    finishRun(false);
    return false;
}

// Fetches a page, keeps it in its slot and connects its end signal to the handler, but does not
// start it: the caller does that once this returns non-null. The handler given here must be the
// one later given to leavePage, or the connection stays. A null name means that a missing page is
// neither logged nor ends the run, and is left to the caller.
template <typename Page>
Page* FullScreenStackedWidget::enterPage(
    QPointer<Page>& slot, Page* (DisplayDeviceFactory::*getter)(), PageHandler handler, const char* name)
{
    slot = m_deviceFactory ? (m_deviceFactory->*getter)() : nullptr;
    if (!slot) {
        if (name)
            missingPage(name);
        return nullptr;
    }
    // The factory hands out the same page again on later requests, so a plain connect could add a
    // second connection and call the handler twice for one signal. Qt::UniqueConnection prevents
    // that.
    connect(slot, &BaseDeviceView::sgChangePage, this, handler, Qt::UniqueConnection);
    return slot;
}

// Chooses the entry of the run, and is called again in mid-run once the override is 11. Example:
// flare compensation on, ambient 50 and white point 5 go straight to the flare page; the same
// values with only CIECAM02 on go to the instruction page.
void FullScreenStackedWidget::showFirstPage()
{
    const int type = effectiveWorkflowType();
    if (type == 11) {
        m_uniformityPage = m_deviceFactory ? m_deviceFactory->getUniformityPageView() : nullptr;
        if (!m_uniformityPage) {
            missingPage("uniformity");
            return;
        }
        // The uniformity page's own signals, by signature: its class comes with the uniformity run.
        connect(m_uniformityPage, SIGNAL(sgUniformityCorrectionStart()), this, SLOT(onUniformityCorrectionStart()),
            Qt::UniqueConnection);
        connect(m_uniformityPage, SIGNAL(sgUniformityCorrectionComplete(bool)), this,
            SLOT(onUniformityCorrectionComplete(bool)), Qt::UniqueConnection);
        // The uniformity page can leave in two ways: through this signal, which ends the run, or
        // through sgUniformityCorrectionComplete, which leads to the instruction page and a white
        // and black point measurement.
        connect(m_uniformityPage, SIGNAL(sgChangePage(ePageAction, eWorkflowType)), this,
            SLOT(onInstructionPageChangePage(ePageAction, eWorkflowType)), Qt::UniqueConnection);
        m_uniformityPage->showPage(ePageActionNext);
        return;
    }
    // Types 10 and 12 never measure ambient light or flare, even if the options ask for it.
    if (type == 10 || type == 12 || !m_options || !(m_options->flareCompensation || m_options->useCiecam02)) {
        showInstructionPageView();
        return;
    }
    if (needsAmbientPage()) {
        if (enterPage(m_ambientPage, &DisplayDeviceFactory::getAmbientPageView,
                &FullScreenStackedWidget::onAmbientMeasurementDone, "ambient"))
            m_ambientPage->startPage();
        return;
    }
    if (m_options->flareCompensation) {
        startFlarePage();
        return;
    }
    showInstructionPageView();
}

// Serves both the ordinary run and the uniformity pass with one page. The effective type decides
// which slot hears the page, so the override must already be set when this is called for the
// uniformity pass.
void FullScreenStackedWidget::showInstructionPageView()
{
    displayLog()->info(QStringLiteral("FullScreenStackedWidget::showInstructionPageView()"));
    m_instructionPage = m_deviceFactory ? m_deviceFactory->getInstructionPageView() : nullptr;
    if (!m_instructionPage) {
        missingPage("instruction");
        return;
    }
    if (effectiveWorkflowType() == 11) {
        connect(m_instructionPage, &DisplayInstructionPageView::sgChangePage, this,
            &FullScreenStackedWidget::measureWhiteAndBlackPoint, Qt::UniqueConnection);
        m_instructionPage->setRecordLuminance(false);
    } else {
        connect(m_instructionPage, &DisplayInstructionPageView::sgChangePage, this,
            &FullScreenStackedWidget::onInstructionPageChangePage, Qt::UniqueConnection);
        m_instructionPage->setRecordLuminance(true);
    }
    // The flare slot is not emptied when its page is left, so the page can still be there from the
    // step before and has to be hidden before the instruction page shows.
    if (m_flarePage)
        m_flarePage->hidePage();
    m_instructionPage->showPage(ePageActionNext);
}

// Passing nullptr as the slot removes every connection of that page's sgChangePage to this object,
// whichever handler was connected. The uniformity page was connected by signature and is
// disconnected the same way.
void FullScreenStackedWidget::disconnectInstructionPage()
{
    if (m_instructionPage)
        disconnect(m_instructionPage, &DisplayInstructionPageView::sgChangePage, this, nullptr);
    if (m_uniformityPage)
        disconnect(m_uniformityPage, SIGNAL(sgChangePage(ePageAction, eWorkflowType)), this,
            SLOT(onInstructionPageChangePage(ePageAction, eWorkflowType)));
}

// The main fork of the run. The order of the tests carries meaning: with type 1 and both start
// flags set, the display's own controls win and the contrast clip test is not started from here.
void FullScreenStackedWidget::onInstructionPageChangePage(ePageAction pageAction, eWorkflowType)
{
    // Disconnecting before the choice keeps a repeated signal from starting a second branch or a
    // second timer.
    disconnectInstructionPage();
    if (pageAction != ePageActionNext) {
        QTimer::singleShot(500, this, &FullScreenStackedWidget::onDelayedMeasurementFalse);
        return;
    }
    const int type = effectiveWorkflowType();
    // Type 11 arrives here from the uniformity page, as showInstructionPageView connects the
    // instruction page to measureWhiteAndBlackPoint for that type. There is nothing left to
    // measure on this way, so the run ends as done after half a second.
    if (type == 10 || type == 12)
        startQAPatches();
    else if (type == 11)
        QTimer::singleShot(500, this, &FullScreenStackedWidget::onDelayedMeasurementTrue);
    else if (isProjectorType(type))
        startProjectorAngleFinder();
    else if (isDisplayProfilingType(type) && m_useHardwareCalibration)
        startDDC();
    else if (isDisplayProfilingType(type) && m_runContrastClipTest)
        startContrastClipTest();
    else if (isDisplayProfilingType(type))
        startTestPatches();
    else
        // No page follows for another type; the run must still end.
        finishRun(false);
}

void FullScreenStackedWidget::startTestPatches()
{
    m_testPatchesPage = m_deviceFactory ? m_deviceFactory->getMeasureTestPatchesView() : nullptr;
    if (!m_testPatchesPage) {
        missingPage("profiling patch");
        return;
    }
    // Both signals are connected before startPage, so that one sent while the page starts is not
    // lost. The second lets the page ask for the uniformity pass in the middle of its work.
    connect(m_testPatchesPage, &DisplayMeasureTestPatchesView::sgMeasurementsDone, this,
        &FullScreenStackedWidget::onMeasureTestPatchesDone, Qt::UniqueConnection);
    connect(m_testPatchesPage, &DisplayMeasureTestPatchesView::sgGetUniformityMeasurements, this,
        &FullScreenStackedWidget::onGetUniformityMeasurements, Qt::UniqueConnection);
    m_testPatchesPage->startPage();
}

void FullScreenStackedWidget::startQAPatches()
{
    m_qaPatchesPage = m_deviceFactory ? m_deviceFactory->getMeasureQAPatchesView() : nullptr;
    if (!m_qaPatchesPage) {
        missingPage("QA patch");
        return;
    }
    connect(m_qaPatchesPage, &DisplayMeasureQAPatchesView::sgMeasurementsDone, this,
        &FullScreenStackedWidget::onMeasureQAPatchesDone, Qt::UniqueConnection);
    m_qaPatchesPage->startPage();
}

void FullScreenStackedWidget::startProjectorAngleFinder()
{
    if (enterPage(m_projectorAnglePage, &DisplayDeviceFactory::getProjectorAngleFinderView,
            &FullScreenStackedWidget::onProjectorAngleChangePage, "projector angle finder"))
        m_projectorAnglePage->startPage();
}

void FullScreenStackedWidget::startDDC()
{
    m_ddcPage = m_deviceFactory ? m_deviceFactory->getDDCPageView() : nullptr;
    if (!m_ddcPage) {
        missingPage("DDC");
        return;
    }
    // onCalibrationDone has two overloads, so qOverload is needed to name the one that also takes
    // the status code.
    connect(m_ddcPage, &DisplayDDCPageView::sgCalibrationDone, this,
        qOverload<eCalibrationResult, int>(&FullScreenStackedWidget::onCalibrationDone), Qt::UniqueConnection);
    connect(m_ddcPage, &BaseDeviceView::sgChangePage, this, &FullScreenStackedWidget::onDDCChangePage,
        Qt::UniqueConnection);
    m_ddcPage->startDDC();
}

void FullScreenStackedWidget::onDDCChangePage(ePageAction pageAction)
{
    // Without this, a calibration result arriving after the user went back would carry on a run
    // that has already ended.
    if (m_ddcPage)
        disconnect(m_ddcPage, &DisplayDDCPageView::sgCalibrationDone, this, nullptr);
    if (!leavePage(m_ddcPage, &FullScreenStackedWidget::onDDCChangePage, pageAction))
        return;
    // The page only ever goes back; a forward step would leave the run without a page.
    finishRun(false);
}

void FullScreenStackedWidget::startContrastClipTest()
{
    if (enterPage(m_contrastClipPage, &DisplayDeviceFactory::getContrastClipTestView,
            &FullScreenStackedWidget::onContrastClipTestChangePage, "contrast clip test"))
        m_contrastClipPage->showPage(ePageActionNext);
}

void FullScreenStackedWidget::startFlarePage()
{
    if (enterPage(
            m_flarePage, &DisplayDeviceFactory::getFlarePageView, &FullScreenStackedWidget::onFlarePageChange, "flare"))
        m_flarePage->startPage();
}

// First link of the manual setup chain: contrast clip, maximum contrast, contrast, white point,
// brightness, then the patches. Each slot leaves its own page and enters the next, so going back
// on one of them ends the run instead of returning to the page before.
void FullScreenStackedWidget::onContrastClipTestChangePage(ePageAction pageAction)
{
    if (!leavePage(m_contrastClipPage, &FullScreenStackedWidget::onContrastClipTestChangePage, pageAction))
        return;
    if (enterPage(m_maxContrastPage, &DisplayDeviceFactory::getMaxContrastPageView,
            &FullScreenStackedWidget::onMaxContrastChangePage, "maximum contrast"))
        m_maxContrastPage->showPage(ePageActionNext);
}

void FullScreenStackedWidget::onMaxContrastChangePage(ePageAction pageAction)
{
    if (!leavePage(m_maxContrastPage, &FullScreenStackedWidget::onMaxContrastChangePage, pageAction))
        return;
    if (enterPage(m_preCalContrastPage, &DisplayDeviceFactory::getPreCalContrastView,
            &FullScreenStackedWidget::onPreCalContrastChangePage, nullptr))
        m_preCalContrastPage->showPage(ePageActionNext);
    else
        hide();
}

void FullScreenStackedWidget::onPreCalContrastChangePage(ePageAction pageAction)
{
    if (!leavePage(m_preCalContrastPage, &FullScreenStackedWidget::onPreCalContrastChangePage, pageAction))
        return;
    if (enterPage(m_whitePointPage, &DisplayDeviceFactory::getWhitePointView,
            &FullScreenStackedWidget::onWhitePointChangePage, "white point"))
        m_whitePointPage->showPage(ePageActionNext);
}

void FullScreenStackedWidget::onWhitePointChangePage(ePageAction pageAction)
{
    if (!leavePage(m_whitePointPage, &FullScreenStackedWidget::onWhitePointChangePage, pageAction))
        return;
    if (enterPage(m_preCalBrightnessPage, &DisplayDeviceFactory::getPreCalBrightnessView,
            &FullScreenStackedWidget::onPreCalBrightnessChangePage, "pre-calibration brightness"))
        m_preCalBrightnessPage->showPage(ePageActionNext);
}

void FullScreenStackedWidget::onPreCalBrightnessChangePage(ePageAction pageAction)
{
    if (leavePage(m_preCalBrightnessPage, &FullScreenStackedWidget::onPreCalBrightnessChangePage, pageAction))
        startTestPatches();
}

void FullScreenStackedWidget::onProjectorAngleChangePage(ePageAction pageAction)
{
    if (leavePage(m_projectorAnglePage, &FullScreenStackedWidget::onProjectorAngleChangePage, pageAction))
        startTestPatches();
}

// Flare compensation puts the flare page between ambient light and instructions. With CIECAM02
// alone the flare page is skipped.
void FullScreenStackedWidget::onAmbientMeasurementDone(ePageAction pageAction)
{
    if (!leavePage(m_ambientPage, &FullScreenStackedWidget::onAmbientMeasurementDone, pageAction))
        return;
    if (m_options && m_options->flareCompensation)
        startFlarePage();
    else
        showInstructionPageView();
}

void FullScreenStackedWidget::onFlarePageChange(ePageAction pageAction)
{
    if (leavePage(m_flarePage, &FullScreenStackedWidget::onFlarePageChange, pageAction))
        showInstructionPageView();
}

void FullScreenStackedWidget::onCalibrationDone(eCalibrationResult calResult)
{
    onCalibrationDone(calResult, 0);
}

// Three ways lead on from the calibration of the display's controls: success goes to the patches,
// failure with hardware calibration as the default reports the result and stops, and other
// failures go on with the manual setup pages.
void FullScreenStackedWidget::onCalibrationDone(eCalibrationResult calResult, int statusCode)
{
    displayLog()->info(QStringLiteral("FullScreenStackedWidget::onCalibrationDone(%1, %2) ==============")
                           .arg(int(calResult))
                           .arg(statusCode));
    if (m_ddcPage)
        disconnect(m_ddcPage, &BaseDeviceView::sgChangePage, this, &FullScreenStackedWidget::onDDCChangePage);
    if (calResult == eCalibrationResultSuccess) {
        if (m_ddcPage)
            disconnect(m_ddcPage, &DisplayDDCPageView::sgCalibrationDone, this, nullptr);
        // The patch page is fetched before the uniformity page because it is the receiver of that
        // page's message signals.
        m_testPatchesPage = m_deviceFactory ? m_deviceFactory->getMeasureTestPatchesView() : nullptr;
        if (!m_testPatchesPage) {
            missingPage("profiling patch");
            return;
        }
        connect(m_testPatchesPage, &DisplayMeasureTestPatchesView::sgMeasurementsDone, this,
            &FullScreenStackedWidget::onMeasureTestPatchesDone, Qt::UniqueConnection);
        connect(m_testPatchesPage, &DisplayMeasureTestPatchesView::sgGetUniformityMeasurements, this,
            &FullScreenStackedWidget::onGetUniformityMeasurements, Qt::UniqueConnection);
        // The uniformity page's messages go to the patch page while it corrects; it comes with the
        // uniformity run, so it is only asked for when the correction is on.
        if (uniformityCorrectionOn() && m_deviceFactory) {
            m_uniformityPage = m_deviceFactory->getUniformityPageView();
            if (m_uniformityPage) {
                connect(m_uniformityPage, SIGNAL(sgShowMessage(const QString&)), m_testPatchesPage,
                    SLOT(onShowMessage(QString)), Qt::UniqueConnection);
                connect(m_uniformityPage, SIGNAL(sgHideMessage()), m_testPatchesPage, SLOT(onHideMessage()),
                    Qt::UniqueConnection);
            }
            // The getter made the uniformity page current: the patches' readings go to their page.
            m_testPatchesPage = m_deviceFactory->getMeasureTestPatchesView();
            if (!m_testPatchesPage) {
                missingPage("profiling patch");
                return;
            }
        }
        m_testPatchesPage->startPage();
        return;
    }
    if (Customization::getInstance()->isHardwareCalibrationDefault()) {
        if (m_deviceFactory)
            m_deviceFactory->clearCurrentPage();
        // This way does not pass through finishRun: the result and its status code go out in the
        // two-argument form of the signal, after the instrument's calls have been cut off as
        // finishRun does it.
        emit sgMeasurementsDone(calResult, statusCode);
        return;
    }
    if (m_ddcPage)
        disconnect(m_ddcPage, &DisplayDDCPageView::sgCalibrationDone, this, nullptr);
    // The display's own controls could not be set (a lost instrument is told at the run's end): the
    // user hears why before the run goes on without them.
    if (!DisplayRunEnd::isNoted()) {
        // Without a display controller to explain the code, the user gets the bare number: status
        // 7 reads as error 7.
        BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
        const QString reason = controller
            ? controller->calibrationFailureReason(statusCode)
            : tr("The display's own controls could not be set (error %1).").arg(statusCode);
        displayLog()->info(QStringLiteral("ADC could not set the display's controls: %1").arg(reason));
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("%1\n\nThe run goes on without ADC: the next pages help you set the display's controls by hand.")
                .arg(reason));
    }
    // The clip test opens here even if the run was started without it, since the controls now have
    // to be set by hand. From here the chain ends at the patches like a run started with the test.
    m_contrastClipPage = m_deviceFactory ? m_deviceFactory->getContrastClipTestView() : nullptr;
    if (!m_contrastClipPage) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("onCalibrationDone == error ======"));
        finishRun(false);
        return;
    }
    connect(m_contrastClipPage, &BaseDeviceView::sgChangePage, this,
        &FullScreenStackedWidget::onContrastClipTestChangePage, Qt::UniqueConnection);
    m_contrastClipPage->showPage(ePageActionNext);
}

// Called after the profiling patches and again after the white and black point pass, so it has to
// tell the two apart. The uniformity phase of the patch model does that: with correction on, a
// phase other than 2 starts the uniformity pass, and phase 2 goes on to the end.
void FullScreenStackedWidget::onMeasureTestPatchesDone(bool success)
{
    displayLog()->info(
        QStringLiteral("FullScreenStackedWidget::onMeasureTestPatchesDone(%1) ==============").arg(success ? 1 : 0));
    if (m_testPatchesPage) {
        disconnect(m_testPatchesPage, &DisplayMeasureTestPatchesView::sgMeasurementsDone, this,
            &FullScreenStackedWidget::onMeasureTestPatchesDone);
        disconnect(m_testPatchesPage, &DisplayMeasureTestPatchesView::sgGetUniformityMeasurements, this,
            &FullScreenStackedWidget::onGetUniformityMeasurements);
    }
    if (!success) {
        finishRun(false);
        return;
    }
    DisplayModelFactory* models = m_deviceFactory ? m_deviceFactory->models() : nullptr;
    DisplayMeasureTestPatchesModel* loop = models ? models->getMeasureTestPatchesModel() : nullptr;
    if (uniformityCorrectionOn() && loop && loop->uniformityPhase() != 2) {
        // The override has to be set before showFirstPage, which reads it to pick the uniformity
        // page.
        m_workflowTypeOverride = 11;
        m_useHardwareCalibration = false;
        m_runContrastClipTest = false;
        showFirstPage();
        return;
    }
    // The patches are already measured at this point, so a missing diffuser page ends the run as a
    // success, unlike the pages that are needed for measuring.
    DisplayInstructionPageView* diffuser = m_deviceFactory ? m_deviceFactory->getDiffuserInstructionView() : nullptr;
    if (!diffuser) {
        finishRun(true);
        return;
    }
    // The diffuser page takes over the instruction page's slot, so onDiffuserInstructionsNext
    // disconnects it through the same member.
    m_instructionPage = diffuser;
    connect(m_instructionPage, &DisplayInstructionPageView::sgChangePage, this,
        &FullScreenStackedWidget::onDiffuserInstructionsNext, Qt::UniqueConnection);
    m_instructionPage->showPage(ePageActionNext);
}

void FullScreenStackedWidget::onMeasureQAPatchesDone(bool success)
{
    if (m_qaPatchesPage)
        disconnect(m_qaPatchesPage, &DisplayMeasureQAPatchesView::sgMeasurementsDone, this,
            &FullScreenStackedWidget::onMeasureQAPatchesDone);
    finishRun(success);
}

void FullScreenStackedWidget::onDelayedMeasurementTrue()
{
    finishRun(true);
}

void FullScreenStackedWidget::onDelayedMeasurementFalse()
{
    displayLog()->error(
        VELQUOR_LOCATION, QStringLiteral("FullScreenStackedWidget::onDelayedMeasurementFalse() ========="));
    finishRun(false);
}

void FullScreenStackedWidget::onDiffuserInstructionsNext(ePageAction pageAction)
{
    if (m_instructionPage)
        disconnect(m_instructionPage, &DisplayInstructionPageView::sgChangePage, this,
            &FullScreenStackedWidget::onDiffuserInstructionsNext);
    // Going back is the user's way out of the run: it ends unmeasured and the display gets its own
    // profile back.
    finishRun(pageAction == ePageActionNext);
}

// The patch page's own way into the uniformity pass, taken before its measuring is done. Its
// sgMeasurementsDone stays connected; measureWhiteAndBlackPoint relies on a unique connection, so
// the done slot still runs once.
void FullScreenStackedWidget::onGetUniformityMeasurements()
{
    displayLog()->info(QStringLiteral("FullScreenStackedWidget::onGetUniformityMeasurements"));
    if (m_testPatchesPage)
        disconnect(m_testPatchesPage, &DisplayMeasureTestPatchesView::sgGetUniformityMeasurements, this,
            &FullScreenStackedWidget::onGetUniformityMeasurements);
    m_workflowTypeOverride = 11;
    m_useHardwareCalibration = false;
    m_runContrastClipTest = false;
    showFirstPage();
}

void FullScreenStackedWidget::onUniformityCorrectionStart()
{
    if (m_uniformityPage)
        disconnect(m_uniformityPage, SIGNAL(sgUniformityCorrectionStart()), this, SLOT(onUniformityCorrectionStart()));
    // Uses the page kept from before and does not ask the factory for it: the getter would make
    // the patch page current and take the instrument's calls away from the uniformity page, which
    // is still correcting.
    if (m_testPatchesPage)
        m_testPatchesPage->showPageOnly();
}

// The success flag is not looked at: the run goes on to the white and black point either way.
void FullScreenStackedWidget::onUniformityCorrectionComplete(bool)
{
    if (m_uniformityPage) {
        disconnect(m_uniformityPage, SIGNAL(sgUniformityCorrectionComplete(bool)), this,
            SLOT(onUniformityCorrectionComplete(bool)));
        // Called by name because the page is held here as a BaseDeviceView. It runs at once and
        // before the message signals are disconnected, so a hide message sent by it can still
        // reach the patch page.
        QMetaObject::invokeMethod(m_uniformityPage, "showUniformityMessage", Qt::DirectConnection, Q_ARG(bool, false));
        if (m_testPatchesPage) {
            disconnect(m_uniformityPage, SIGNAL(sgShowMessage(const QString&)), m_testPatchesPage,
                SLOT(onShowMessage(QString)));
            disconnect(m_uniformityPage, SIGNAL(sgHideMessage()), m_testPatchesPage, SLOT(onHideMessage()));
        }
    }
    if (m_testPatchesPage)
        m_testPatchesPage->hidePageOnly();
    // The override is still 11 when the timer fires, so the instruction page is connected to
    // measureWhiteAndBlackPoint.
    QTimer::singleShot(250, this, &FullScreenStackedWidget::showInstructionPageView);
}

// Closes the uniformity pass: the patch page measures again, this time only through
// startWhiteAndBlackPoint, and reports to onMeasureTestPatchesDone. Its request for uniformity
// measurements is not connected here, so this pass does not lead back into the uniformity page by
// that signal.
void FullScreenStackedWidget::measureWhiteAndBlackPoint(ePageAction, eWorkflowType)
{
    if (m_instructionPage)
        disconnect(m_instructionPage, &DisplayInstructionPageView::sgChangePage, this,
            &FullScreenStackedWidget::measureWhiteAndBlackPoint);
    // Fetched through the factory on purpose, although the slot may already hold the page: the
    // instruction page was handed out last, and the readings would go there otherwise.
    m_testPatchesPage = m_deviceFactory ? m_deviceFactory->getMeasureTestPatchesView() : nullptr;
    if (!m_testPatchesPage) {
        missingPage("profiling patch");
        return;
    }
    connect(m_testPatchesPage, &DisplayMeasureTestPatchesView::sgMeasurementsDone, this,
        &FullScreenStackedWidget::onMeasureTestPatchesDone, Qt::UniqueConnection);
    m_testPatchesPage->startWhiteAndBlackPoint();
}
