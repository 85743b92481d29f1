/*
 * Drives the page where a printer profile is built, loaded, compared and passed on to further
 * workflows. User actions go to the model, and the model's signals come back here to tick the
 * step, show the file name and refill the controls through onUpdateView. During a build a
 * one-second timer polls the engine for progress, and it is stopped on cancel or when the build
 * reports its end. The model pointer may be null, so the slots check it before use. Gamuts need a
 * chart reader installed through setProfileChartReader; until then addProfileToGamutView refuses.
 */
#include "PrinterIccProfileView.h"

#include <QFileInfo>
#include <QTimer>

#include "Customization.h"
#include "EditProfileList.h"
#include "GamutWindow.h"
#include "KaleonSDKWrapper.h"
#include "MainLog.h"
#include "PathUtilities.h"
#include "PrinterIccProfileModel.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

#include "FileChoiceService.h"
#include "IlluminationModeList.h"

namespace {

const eWorkflowStep kIccProfileStep = eWorkflowStep(14);

// The leave question's view of the page: its own onCreateAndSaveProfile answers a bool, the
// question's does not, so the page answers through this.
class LeaveQuestionPage : public WorkflowProfilePage {
public:
    explicit LeaveQuestionPage(PrinterIccProfileView* view)
        : m_view(view)
    {
    }
    bool isDataComplete() const override { return m_view->printerModel() && m_view->printerModel()->isDataComplete(); }
    bool isProfileCreated() const override { return m_view->isProfileCreated(); }
    void onCreateAndSaveProfile() override { m_view->onCreateAndSaveProfile(); }

private:
    // Borrowed: the view owns this object through m_leavePage, so the pointer stays valid as long
    // as the object exists.
    PrinterIccProfileView* m_view;
};

PrinterIccProfileView::ProfileChartReader& profileChartReader()
{
    // Created on first use, so it can be set at any point of start-up; it is empty until then and
    // shared by all pages of this class.
    static PrinterIccProfileView::ProfileChartReader reader;
    return reader;
}

void profileLoadingError(QWidget* parent, const QString& text)
{
    PromptService::instance()->prompt(
        parent, QMessageBox::Critical, QObject::tr("Profile loading error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace

PrinterIccProfileView::PrinterIccProfileView(PrinterIccProfileModel* model, QWidget* parent)
    : IccProfileView(model, parent)
    , m_printerModel(model)
    , m_leavePage(std::make_unique<LeaveQuestionPage>(this))
{
    // The printer layout: hot folders and the gamut view, no reminder or ambient light.
    setDisplayProfileLayout(false);
    for (QWidget* hidden : std::initializer_list<QWidget*> { profileVersionButton, versionLine, profileVersionWidget,
             gamutButton, resultsButton, lutsButton, baButton, cbPreviewImages, beforeButton, afterButton })
        hidden->setVisible(false);
    titleBarWidget->setVisible(true);
    // The title bar's tabs are the compared gamuts' toggles, each named after its profile.
    setInkButtonsVisible(true);
    if (m_printerModel) {
        // The slot has two overloads, so the one that also takes the error text must be named; the
        // two-argument one overrides the base page's slot.
        connect(m_printerModel, &IccProfileModel::sgProfileCreationFinish, this,
            qOverload<bool, const QString&, int>(&PrinterIccProfileView::onProfileCreationFinish));
        connect(m_printerModel, &IccProfileModel::sgProfileLoaded, this, &PrinterIccProfileView::onProfileLoaded);
        // A profile loaded (not one just built) names the chart its measurements came with.
        connect(m_printerModel, &IccProfileModel::sgUpdateIndependentTitleString, this,
            [this](const QString& title) { m_printerModel->setChartTitle(title); });
        connect(m_printerModel, &PrinterIccProfileModel::sgUpdateView, this, &PrinterIccProfileView::onUpdateView);
    }
}

// Defined here because the header only declares WorkflowProfilePage, and unique_ptr needs the
// complete type to delete it.
PrinterIccProfileView::~PrinterIccProfileView() = default;

bool PrinterIccProfileView::isProfileCreated() const
{
    // The model's current path is the sole test, so a loaded profile counts as well as one just
    // built.
    return m_printerModel && !m_printerModel->getCurrentProfilePath().isEmpty();
}

void PrinterIccProfileView::on_createProfileButton_clicked()
{
    // A Create that cannot act says what it waits for.
    const QString blocker = m_printerModel ? m_printerModel->profileCreationBlocker() : QString();
    if (!blocker.isEmpty()) {
        updateCreateHint();
        PromptService::information(window(), tr("The profile cannot be created yet"), blocker);
        return;
    }
    onCreateAndSaveProfile();
}

void PrinterIccProfileView::on_cancelProfileButton_clicked()
{
    if (m_printerModel)
        m_printerModel->cancelProfileCreation();
    // The timer goes at once, without waiting for the build to report its end; a later
    // onRunProgressTimer(false) finds no timer and returns.
    onRunProgressTimer(false);
    cancelProfileButton->setEnabled(false);
}

void PrinterIccProfileView::on_compareProfileButton_clicked()
{
    m_profileList->raise();
    m_profileList->show();
}

void PrinterIccProfileView::startLinkedWorkflow(eWorkflowType type)
{
    // Both linked workflows start from the profile file, so without a current path the user is
    // warned and no signal is sent.
    const QString path = m_printerModel ? m_printerModel->getCurrentProfilePath() : QString();
    if (path.isEmpty()) {
        PromptService::warning(window(), Customization::getInstance()->applicationName(), tr("No profile to load."));
        return;
    }
    emit sgStartIterativeProfileWithProfileName(path, type);
}

void PrinterIccProfileView::onIterativeProfileClicked()
{
    startLinkedWorkflow(eWorkflowType(7));
}

void PrinterIccProfileView::onHoleyCheckerClicked()
{
    // This 14 is a workflow type; kIccProfileStep has the same number but is a step, a different
    // enumeration.
    startLinkedWorkflow(eWorkflowType(14));
}

void PrinterIccProfileView::onRunProgressTimer(bool run)
{
    if (run) {
        // A second start replaces the running timer, so there is one at most and progress is not
        // reported twice a second.
        if (m_progressTimer) {
            m_progressTimer->stop();
            delete m_progressTimer;
        }
        m_progressTimer = new QTimer(this);
        connect(m_progressTimer, &QTimer::timeout, this, &PrinterIccProfileView::onTimeout);
        m_progressTimer->start(1000);
        return;
    }
    if (!m_progressTimer)
        return;
    // An empty text and -1 end the display; onTimeout never sends a negative value, so -1 cannot
    // be mistaken for real progress.
    emit sgUpdateMetaInfo(QString());
    emit sgUpdateProgressValue(-1);
    m_progressTimer->stop();
    delete m_progressTimer;
    // isProgressTimerRunning and the next start both test this pointer, so it must not keep the
    // deleted timer's address.
    m_progressTimer = nullptr;
}

void PrinterIccProfileView::onTimeout()
{
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    int progress = 0;
    // The workflow type decides which engine counter is read: type 7 has its own for optimisation,
    // while 5, 6 and 8 share the build counter. Other types keep 0 and so report 0%.
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case 7:
        progress = engine->profileOptimizationProgress();
        break;
    case 5:
    case 6:
    case 8:
        progress = engine->profileBuildProgress();
        break;
    default:
        break;
    }
    // A negative answer is not shown, which leaves the last reported value standing.
    if (progress < 0)
        return;
    emit sgUpdateProgressValue(progress);
    // The second percent sign is plain text: a progress of 42 gives "42%".
    emit sgUpdateMetaInfo(QStringLiteral("%1%").arg(progress));
}

void PrinterIccProfileView::onProfileCreationFinish(bool result, const QString& errorText, int status)
{
    // The qualified name calls the base page's handler, not this class's two-argument override, so
    // the step's tick is sent once.
    IccProfileView::onProfileCreationFinish(result, status);
    // A build the engine ended but whose profile was not saved made nothing to tick.
    emit sgWorkflowStepSetGreen(
        kIccProfileStep, m_printerModel ? m_printerModel->isBuildSuccessful(result, status) : result);
    // There are three endings. Status 0 with a true result shows the new file name and rebuilds
    // the assets; status 53 with a true result passes without a message; the rest, such as status
    // 53 with a false result, show the error text.
    if (status == 0 && result && m_printerModel) {
        // The chart keeps the title it was printed under: the scene holds it so, and a later chart's
        // profile and grey chart are named after their own chart, not after this profile.
        const QFileInfo profile(m_printerModel->getCurrentProfilePath());
        profileNameLineEdit->setText(profile.fileName());
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    } else if (!(status == 53 && result)) {
        WorkFlow::showCriticalMessage(profileCreationErrorText(errorText, status));
    }
    // Runs for all three endings, so progress stops after a failure too.
    onRunProgressTimer(false);
    onUpdateView();
}

void PrinterIccProfileView::onProfileCreationFinish(bool result, int status)
{
    // Unlike the three-argument overload, this one shows no message and sets no file name; it
    // updates the tick and the controls.
    IccProfileView::onProfileCreationFinish(result, status);
    emit sgWorkflowStepSetGreen(
        kIccProfileStep, m_printerModel ? m_printerModel->isBuildSuccessful(result, status) : result);
    onUpdateView();
}

void PrinterIccProfileView::onProfileLoaded()
{
    IccProfileView::onProfileLoaded();
    updateCompareButton();
    if (!m_printerModel)
        return;
    profileNameLineEdit->setText(QFileInfo(m_printerModel->getCurrentProfilePath()).fileName());
}

void PrinterIccProfileView::showEvent(QShowEvent* event)
{
    if (m_printerModel)
        m_printerModel->onDataMaybeChanged();
    IccProfileView::showEvent(event);
    // Asked last, because onDataMaybeChanged may just have made the model forget its profile.
    updateCompareButton();
}

void PrinterIccProfileView::updateCompareButton()
{
    // A current profile is not enough: there must also be at least one gamut description to
    // compare with.
    compareProfileButton->setEnabled(isProfileCreated() && !m_gamutDescriptions.isEmpty());
}

void PrinterIccProfileView::on_cbHotFolder_activated(const QString& text)
{
    if (m_printerModel)
        m_printerModel->selectHotFolder(text);
    // Read after the model has stored the choice, so choosing "None" disables the minus button
    // straight away.
    updateHotFolderButtons();
}

void PrinterIccProfileView::on_btnHotFolferPlus_clicked()
{
    const QString folder = FileChoiceService::getExistingDirectory(this, tr("Select Folder"), QString());
    // An empty path means the folder dialog was cancelled.
    if (folder.isEmpty() || !m_printerModel)
        return;
    // Checked before the folder is added, so one that cannot be written to does not enter the list
    // by this button.
    if (!PathUtilities::isWritable(folder)) {
        PromptService::warning(window(), Customization::getInstance()->applicationName(),
            tr("The selected folder is not writable. Profile can not be saved to this folder."));
        return;
    }
    m_printerModel->addHotFolder(folder);
    onUpdateView();
}

void PrinterIccProfileView::on_btnHotFolferMinus_clicked()
{
    if (m_printerModel)
        m_printerModel->removeHotFolder(cbHotFolder->currentText());
    // The list is rebuilt from the model, which also shows the choice left after the removal.
    onUpdateView();
}

void PrinterIccProfileView::on__enableCxfChk_clicked(bool checked)
{
    IccProfileView::on__enableCxfChk_clicked(checked);
    if (m_printerModel)
        m_printerModel->setIncludeCxfData(checked);
}

void PrinterIccProfileView::updateHotFolderButtons()
{
    btnHotFolferMinus->setEnabled(m_printerModel && m_printerModel->isHotFolderSelected());
}

void PrinterIccProfileView::onUpdateView()
{
    if (!m_printerModel) {
        IccProfileView::onUpdateView();
        return;
    }
    _titleLabel->setText(m_printerModel->chartTitle());
    // The list is emptied and refilled, so the choice has to be restored afterwards. Refilling
    // does not overwrite the stored choice, because Qt's combo box sends activated only when the
    // user picks an entry.
    cbHotFolder->clear();
    cbHotFolder->addItems(m_printerModel->hotFolders());
    includecxfWidget->setVisible(WorkflowModel::getCurrentWorkflowType() != 5);
    // findText gives -1 for a folder no longer listed, which leaves the box with nothing chosen.
    cbHotFolder->setCurrentIndex(
        cbHotFolder->findText(m_printerModel->lastHotFolderSelected(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    IccProfileView::onUpdateView();
    updateCompareButton();
    // With the whole name selected, typing replaces it.
    profileNameLineEdit->setFocus(Qt::OtherFocusReason);
    profileNameLineEdit->selectAll();
}

void PrinterIccProfileView::onResetView()
{
    // The path can also be empty while a build is running, so a reset during a build keeps the
    // gamut and the tick.
    if (m_printerModel && m_printerModel->getCurrentProfilePath().isEmpty() && !isProfileCreationStarted()) {
        clearGamutView();
        emit sgWorkflowStepSetGreen(kIccProfileStep, false);
        // The second iteration and the proof start from the profile shown: there is none.
        emit sgEnableIterativeWorkflow(false);
    }
    IccProfileView::onResetView();
    updateCompareButton();
}

void PrinterIccProfileView::updateKindControls()
{
    if (!m_printerModel)
        return;
    updateHotFolderButtons();
    updateSaveLevelWritability();
    // Writability is asked again here, since a folder that passed when it was added may have
    // changed since.
    hotFolderWarning->setVisible(!isHotFolderWritable());
}

void PrinterIccProfileView::setProfileChartReader(ProfileChartReader reader)
{
    profileChartReader() = std::move(reader);
}

bool PrinterIccProfileView::addProfileToGamutView(const QString& path, bool clearFirst)
{
    const ProfileChartReader& reader = profileChartReader();
    if (!reader) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("No reader of the measurements in printer profiles is installed: %1 not shown.").arg(path));
        return false;
    }
    TestChartInfo chart;
    QString errorText;
    // The reader fills a local chart, so the workflow's own chart is not touched. The calibration
    // is the one last given to onSetMeasurementCalibration.
    if (!reader(path, m_calibration, WorkflowModel::getCurrentWorkflowType(), chart, errorText)) {
        profileLoadingError(this, errorText);
        return false;
    }
    ZVCT::IlluminationModeList conditions;
    chart.measurementConditions(conditions);
    if (conditions.isEmpty()) {
        profileLoadingError(this, tr("Cannot load this profile. No measurements found."));
        return false;
    }
    // Conditions without measured values are no error: nothing is drawn, yet the answer is true.
    if (!chart.hasMeasurements())
        return true;
    // Tells addProfileGamut whether the chart's selected condition has values, which
    // hasMeasurements alone does not say.
    const bool measured = chart.hasMeasurementsForCondition(eIlluminationMode(chart.selectedMeasurementCondition()));
    if (!addProfileGamut(chart.patches(), measured, path, clearFirst))
        return false;
    IccProfileView::gamutWidget()->update();
    return true;
}
