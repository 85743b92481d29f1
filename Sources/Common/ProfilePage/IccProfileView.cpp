/*
 * Drives a profile page: it mirrors the model's name and save levels into the form, steers a build
 * from the click to its end, and draws gamuts in the viewer. User edits go to the model through
 * the widget slots, and the model answers by signals that refresh the buttons, hints and pages. A
 * build passes the checks and the overwrite question before the model starts it, and
 * m_creatingProfile carries the outcome between those steps. The gamut list, the profile list's
 * slots and the title bar toggles describe the same gamuts, so code that changes one must bring
 * the others along.
 */
#include "IccProfileView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include "ChromaticityWidget.h"
#include "Customization.h"
#include "EditProfileList.h"
#include "Exception.h"
#include "GamutDescription.h"
#include "GamutSources.h"
#include "GamutWindow.h"
#include "IccProfileModel.h"
#include "Logger.h"
#include "MainLog.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "StringsFactory.h"
#include "VelquorImages.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ZVShrinkWidget.h"

namespace {
const char* const kSectionOpen = ":/Expert open.png";
const char* const kSectionClosed = ":/Expert close.png";
// The widest and the narrowest a gamut's name runs on its toggle in the view's title bar.
constexpr int kInkLabelWidth = 160;
constexpr int kInkLabelLeast = 40;
// A toggle's width beside its name: its patch, the gap and the padding.
constexpr int kInkTabFrame = 40;

// A title bar tab as wide as its icon and label, whatever the form's width for an icon alone.
void fitTabToLabel(QAbstractButton* tab)
{
    // The minimum only ever grows here: a 16 pixel icon with a 50 pixel label asks for 20 + 66 =
    // 86, and a tab already set to 100 stays at 100. A caller whose label may get shorter has to
    // reset the minimum first.
    const int icon = tab->icon().isNull() ? 0 : tab->iconSize().width() + 4;
    const int text = tab->text().isEmpty() ? 0 : tab->fontMetrics().horizontalAdvance(tab->text()) + 16;
    tab->setMinimumWidth(std::max(tab->minimumWidth(), icon + text));
}
} // namespace

IccProfileView::IccProfileView(IccProfileModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    // Made before anything that reaches updateInkButtonsEnabled, which reads this list's slots.
    m_profileList = new EditProfileList(this, this);
    // The form's pictures load while it is built.
    ensureVelquorImages();
    setupUi(this);
    // A QWidget subclass paints the style sheet's page background only when asked to.
    setAttribute(Qt::WA_StyledBackground, true);
    Customization* edition = Customization::getInstance();
    lblIccProfileNotYetGeneratedIcon->setPixmap(
        QPixmap(edition->getStyleResourceRoot() + QStringLiteral("Profile-icon-disabled-75x75.png")));
    lblIccProfileIcon->setPixmap(
        QPixmap(edition->getWorkflowButtonResourceRoot() + QStringLiteral("Profile-icon-75x75.png")));
    // Each call flips its section once, so that the body and the header icon agree with the
    // section's flag from the start.
    on_profileNameButton_clicked();
    on_profileVersionButton_clicked();
    on_profileDistributionButton_clicked();
    onUpdateView();
    Ui::IccProfileForm::gamutWidget->setLinkPageLook();
    lutsWidget->setupPlot();
    profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
    for (QWidget* hidden : std::initializer_list<QWidget*> {
             beforeButton, afterButton, cbPreviewImages, cancelProfileButton, btnLoadImage, btnRestoreImage })
        hidden->setVisible(false);
    compareProfileButton->setEnabled(false);
    profileNameLineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    _enableCxfChk->setChecked(true);
    _disableCxfWarningIcn->setVisible(false);
    _disableCxfWarningLbl->setVisible(false);
    setObjectName(QStringLiteral("_iccProfileView"));
    connect(m_model, &IccProfileModel::sgReadyToMakeProfile, this, &IccProfileView::onReadyToMakeProfile);
    connect(m_model, &IccProfileModel::sgUpdateGamutView, this, &IccProfileView::onUpdateGamutGraph);
    connect(m_model, &IccProfileModel::sgWorkFlowTypeChanged, this, &IccProfileView::onWorkFlowTypeChanged);
    connect(m_model, &IccProfileModel::sgResetView, this, &IccProfileView::onResetView);
    connect(chromaticityWidget, &ChromaticityWidget::sgShoeSoleViewChanged, this,
        &IccProfileView::onChromaticityCoordinatesChanged);
    hotFolderWarning->setVisible(false);
    // A button's position in this list is the slot it stands for, so the order ties each toggle to
    // its gamut: slot 0 is _yellowButton and slot 3 is _cyanButton.
    m_inkButtons = { _yellowButton, _magentaButton, _blackButton, _cyanButton };
    updateInkButtonsEnabled();
    setInkButtonsVisible(false);
    _openEditGamutListButton->setVisible(false);
    for (QAbstractButton* button : m_inkButtons)
        button->setChecked(true);
    // The gamuts' names are fitted to the bar's width as it changes.
    titleBarWidget->installEventFilter(this);
}

bool IccProfileView::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden toggles need no fitting, because setInkButtonsVisible fits them again when they are
    // shown. The event is only observed and still reaches the title bar.
    if (watched == titleBarWidget && event->type() == QEvent::Resize && m_inkButtonsShown)
        updateInkButtonsEnabled();
    return QWidget::eventFilter(watched, event);
}

IccProfileView::~IccProfileView()
{
    // QWidget's destructor hides a shown page, and the application reports that focus change
    // while this page is half gone.
    disconnect(m_focusConnection);
    // The viewer was handed these descriptions, so it is emptied before they are deleted.
    Ui::IccProfileForm::gamutWidget->clearGamuts();
    qDeleteAll(m_gamutDescriptions);
}

// The page owns the descriptions. This frees them and leaves the profile list's rows and slots
// alone; clearGamutView is the call that empties both sides.
void IccProfileView::deleteMeshes()
{
    Ui::IccProfileForm::gamutWidget->clearGamuts();
    qDeleteAll(m_gamutDescriptions);
    m_gamutDescriptions.clear();
}

void IccProfileView::onUpdateGamutGraph()
{
    // A hidden page samples nothing and keeps the gamuts it has.
    if (!isVisible())
        return;
    // Cleared before anything is computed, so each early return below leaves an empty viewer
    // rather than the gamut of earlier data.
    deleteMeshes();
    try {
        std::vector<GamutVertex> vertices;
        std::vector<GamutFace> faces;
        int vertexCount = 0;
        int faceCount = 0;
        GamutDescription* mesh = nullptr;
        // With a current profile the view shows that profile's surface and wireframe. Without one
        // it shows the measured Lab values as loose points, which have no faces, so only the
        // vertices are checked there.
        if (!m_model->getCurrentProfilePath().isEmpty()) {
            m_model->getGamutBoundaryFromProfile(vertices, faces, vertexCount, faceCount);
            if (vertexCount < 1 || faceCount < 1 || vertices.empty() || faces.empty())
                return;
            mesh = new GamutDescription(std::move(vertices), std::move(faces));
            mesh->drawFlags = DrawSurface | DrawWireframe;
        } else {
            m_model->getMeasuredLabPoints(vertices, vertexCount);
            if (vertexCount < 1 || vertices.empty())
                return;
            mesh = new GamutDescription(std::move(vertices), std::move(faces));
            mesh->drawFlags = DrawPoints;
        }
        m_gamutDescriptions.append(mesh);
        Ui::IccProfileForm::gamutWidget->setGamuts(m_gamutDescriptions);
        Ui::IccProfileForm::gamutWidget->updateGL();
    } catch (const Exception& e) {
        // An engine failure inside a slot would end the program in the event loop.
        mainLog()->error(VELQUOR_LOCATION, QString::fromUtf8(e.what()));
        deleteMeshes();
    }
}

// Answers true only when a gamut was added. The profile is sampled and its mesh checked before
// clearFirst takes effect, so a profile that cannot be sampled leaves the gamuts on show
// untouched.
bool IccProfileView::addProfileGamut(
    const PatchList_t& patches, bool hasMeasurements, const QString& path, bool clearFirst)
{
    std::vector<GamutVertex> vertices;
    std::vector<GamutFace> faces;
    int vertexCount = 0;
    int faceCount = 0;
    try {
        gamutFromProfile(vertices, faces, vertexCount, faceCount, patches, hasMeasurements, path);
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, QString::fromUtf8(e.what()));
        return false;
    }
    if (vertexCount <= 0 || faceCount <= 0 || vertices.empty() || faces.empty())
        return false;
    if (clearFirst)
        clearGamutView();
    // Asked for after the optional clearing, so that the slots it released count as free.
    const int slot = m_profileList->firstFreeSlot();
    if (slot < 0)
        return false;
    const QString fileName = QFileInfo(path).fileName();
    auto* mesh = new GamutDescription(std::move(vertices), std::move(faces));
    mesh->setProfileSlot(slot, fileName, path);
    Ui::IccProfileForm::gamutWidget->setGamutDepthTesting(false);
    // Keeps the descriptions in slot order. With slots 0 and 2 filled and slot 1 free, the new
    // mesh goes to index 1, between the two. When the slot lies beyond the end of the list, as
    // slot 3 does with one gamut, qMin appends it.
    m_gamutDescriptions.insert(qMin(slot, m_gamutDescriptions.size()), mesh);
    Ui::IccProfileForm::gamutWidget->setGamuts(m_gamutDescriptions);
    m_profileList->addProfileRow(slot, fileName, true);
    // A new gamut is drawn at once, so its toggle must start checked even if the slot's last gamut
    // had been switched off.
    if (slot < m_inkButtons.size())
        m_inkButtons.at(slot)->setChecked(true);
    return true;
}

// Empties the gamuts and the profile list together. The toggles are updated last because they take
// their state and names from the slots just reset.
bool IccProfileView::clearGamutView()
{
    deleteMeshes();
    m_profileList->removeAllRows();
    m_profileList->resetSlots();
    updateInkButtonsEnabled();
    return true;
}

void IccProfileView::onWorkFlowTypeChanged()
{
    // Must come before onResetView, which chooses the page by whether any gamut is left: after
    // this the "not generated" page is shown.
    clearGamutView();
    updateInkButtonsEnabled();
    onResetView();
    emit sgEnableIterativeWorkflow(false);
}

void IccProfileView::onResetView()
{
    // A gamut on show means there is a profile or data to look at, so the options page is kept;
    // otherwise the page returns to its state before a build.
    profileViewStackedWidget->setCurrentWidget(m_gamutDescriptions.isEmpty() ? profileNotGenPage : optionsPage);
    const bool allowed = m_model->isAllowedToMakeProfile();
    createProfileButton->setVisible(allowed);
    createProfileButton->setEnabled(allowed);
    updateCreateHint();
    cancelProfileButton->setVisible(false);
    btnLoadImage->setVisible(false);
    btnRestoreImage->setVisible(false);
    _titleLabel->setText(m_model->getProfileName());
    profileNameLineEdit->setText(m_model->getProfileName());
}

void IccProfileView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const int type = WorkflowModel::getCurrentWorkflowType();
    const bool easy = type == 3 || type == 4 || type == 5;
    label->setVisible(!easy);
    _titleLabel->setText(easy ? tr("Name and save your profile") : tr("Standard profile distribution"));
    // The help key follows other ranges than the easy titles do. Type 5 has the easy title but the
    // general "profilename" key, while type 1 has the standard title and the display key.
    const QString key = type >= 1 && type <= 4 ? QStringLiteral("displayprofilename")
        : type == 16 || type == 17             ? QStringLiteral("scannerprofilename")
                                               : QStringLiteral("profilename");
    for (QWidget* widget : std::initializer_list<QWidget*> { labelProfileName, profileNameLineEdit, profileNameButton })
        widget->setWhatsThis(key);
    chromaticityWidget->setCoordinateButtonsVisible(Customization::getInstance()->showChromaticityDiagramChoice());
    // Measured in the font the style sheet gives them by now.
    for (QAbstractButton* tab :
        std::initializer_list<QAbstractButton*> { gamutButton, resultsButton, lutsButton, baButton })
        fitTabToLabel(tab);
    onUpdateView();
    // Runs after onUpdateView, which ticks the boxes from the model; a level whose folder cannot
    // be written is then unticked again. Checking on each show also picks up folder permissions
    // changed in the meantime.
    updateSaveLevelWritability();
    // Show events can arrive more than once without a hide between them. The flag keeps a single
    // connection, whose handle hideEvent and the destructor use to drop it.
    if (!m_focusTrackingConnected) {
        m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &IccProfileView::onFocusChanged);
        m_focusTrackingConnected = true;
    }
}

void IccProfileView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_focusTrackingConnected) {
        disconnect(m_focusConnection);
        m_focusTrackingConnected = false;
    }
}

void IccProfileView::onUpdateView()
{
    // Changing a box here also runs its stateChanged slot, which writes the same value back to the
    // model and so does no harm.
    systemLevelCheckBox->setChecked(m_model->isSaveToSystemFolder());
    userLevelCheckBox->setChecked(m_model->isSaveToUserFolder());
    const bool userLevel = m_model->isUserLevelAvailable();
    userLevelCheckBox->setVisible(userLevel);
    userLevelLabel->setVisible(userLevel);
    if (!userLevel)
        userLevelWarning->setVisible(false);
    // setText clears the field's modified flag, so a name put here by the program is not taken for
    // one the user typed when editing finishes.
    profileNameLineEdit->setText(m_model->getProfileName());
    updateKindControls();
}

bool IccProfileView::isHotFolderWritable() const
{
    // No hot folder in use (an empty path, as the printer kind gives for "None") writes nowhere.
    const QString folder = m_model->getHotFolderPath();
    return folder.isEmpty() || folder == StringsFactory::getInstance()->noneText || PathUtilities::isWritable(folder);
}

void IccProfileView::setDisplayProfileLayout(bool display)
{
    titleBarWidget->setVisible(display);
    if (display) {
        prepareDisplayLayout();
        // A display profile needs a destination, so with neither level ticked the system level is
        // chosen. Ticking the box also tells the model, through the stateChanged slot.
        if (!systemLevelCheckBox->isChecked() && !userLevelCheckBox->isChecked()) {
            systemLevelCheckBox->setChecked(true);
            systemLevelCheckBox->setEnabled(true);
        }
    } else {
        // Without the title bar there are no tabs to change pages with, so the other kinds are
        // fixed on the gamut page.
        viewStackedWidget->setCurrentWidget(gamutPage);
    }
    hotFolderWidget->setVisible(!display);
    profileReminderWidget->setVisible(display);
    const bool ambient = m_model->showAmbientLightControls();
    ambientLightButtonWidget->setVisible(ambient);
    ambientMonitoringWidget->setVisible(ambient);
}

// open is the caller's own section flag and is changed in place. The cast is unchecked: body must
// be a ZVShrinkWidget.
void IccProfileView::toggleSection(bool& open, QWidget* body, QAbstractButton* header)
{
    open = !open;
    auto* shrink = static_cast<ZVShrinkWidget*>(body);
    if (open)
        shrink->expand();
    else
        shrink->collapse();
    header->setIcon(QIcon(QLatin1String(open ? kSectionOpen : kSectionClosed)));
}

void IccProfileView::on_profileNameButton_clicked()
{
    toggleSection(m_nameSectionOpen, profileNameWidget, profileNameButton);
}

void IccProfileView::on_profileVersionButton_clicked()
{
    toggleSection(m_versionSectionOpen, profileVersionWidget, profileVersionButton);
}

void IccProfileView::on_profileDistributionButton_clicked()
{
    toggleSection(m_distributionSectionOpen, profileDistributionWidget, profileDistributionButton);
}

void IccProfileView::on__enableCxfChk_clicked(bool checked)
{
    // The clicked signal comes from the user and not from setChecked, which is why the constructor
    // hides this warning itself after ticking the option.
    _disableCxfWarningIcn->setVisible(!checked);
    _disableCxfWarningLbl->setVisible(!checked);
    m_model->setIncludeCxfData(checked);
}

void IccProfileView::onChromaticityCoordinatesChanged(bool isUPrimeVPrime)
{
    mainLog()->debug(VELQUOR_LOCATION,
        QStringLiteral("IccProfileView::onChromaticityCoordinatesChanged ")
            + QLatin1String(isUPrimeVPrime ? "true" : "false"));
}

void IccProfileView::on__openEditGamutListButton_clicked()
{
    m_profileList->show();
}

void IccProfileView::setInkButtonsVisible(bool visible)
{
    // Kept as a wish rather than applied directly: a toggle is visible only when this is set and
    // its slot also holds a gamut, and slots change later.
    m_inkButtonsShown = visible;
    updateInkButtonsEnabled();
}

void IccProfileView::mouseMoveEvent(QMouseEvent*)
{
    // The viewer repaints with the page's moves; the event goes no further.
    if (Ui::IccProfileForm::gamutWidget->isVisible()) {
        _colorChartWidget->update();
        Ui::IccProfileForm::gamutWidget->updateGL();
    }
}

void IccProfileView::wheelEvent(QWheelEvent*)
{
    if (Ui::IccProfileForm::gamutWidget->isVisible()) {
        _colorChartWidget->update();
        Ui::IccProfileForm::gamutWidget->updateGL();
    }
}

void IccProfileView::updateSaveLevelWritability()
{
    // A level that cannot be written is unchecked and off, so it is no warning: the line says plainly why.
    const auto showLevel = [](QCheckBox* box, QWidget* line, QLabel* icon, QLabel* text, const QString& folder) {
        const bool writable = PathUtilities::isWritable(folder);
        box->setEnabled(writable);
        if (!writable)
            box->setChecked(false);
        line->setVisible(!writable);
        icon->setVisible(false);
        text->setText(tr("Not available: its folder is read-only"));
        text->setToolTip(QDir::toNativeSeparators(folder));
    };
    showLevel(systemLevelCheckBox, systemLevelWarning, _disableCxfWarningIcn_3, _disableCxfWarningLbl_3,
        WorkspaceUtilities::getLocalProfilesFolder());
    showLevel(userLevelCheckBox, userLevelWarning, _disableCxfWarningIcn_2, _disableCxfWarningLbl_2,
        WorkspaceUtilities::getUserProfilesFolder());
    // Announced once both levels are settled, so that the button and the hint are not computed
    // from a half-updated pair.
    m_model->updateReadyToMakeProfile();
}

void IccProfileView::on_userLevelCheckBox_stateChanged(int check)
{
    m_model->setSaveToUserFolder(check == Qt::Checked);
}

void IccProfileView::on_systemLevelCheckBox_stateChanged(int checkState)
{
    m_model->setSaveToSystemFolder(checkState == Qt::Checked);
}

void IccProfileView::onReadyToMakeProfile(bool ready)
{
    // When not ready, the button is only disabled and keeps its visibility; the hint then says
    // what is missing.
    createProfileButton->setEnabled(ready);
    // Hidden when the page opened with nowhere to save; a build under way keeps its Cancel instead.
    if (ready && !m_creatingProfile)
        createProfileButton->setVisible(true);
    updateCreateHint();
}

void IccProfileView::updateCreateHint()
{
    const QString blocker = m_model->profileCreationBlocker();
    label_5->setWordWrap(true);
    label_5->setText(blocker.isEmpty() ? tr("Click the button below to begin creating your new profile.") : blocker);
}

void IccProfileView::on_profileNameLineEdit_editingFinished()
{
    // Only a name the user typed: the field also loses its focus when the page goes for a new
    // workflow, whose own proposal the name shown before must not replace.
    if (!profileNameLineEdit->isModified())
        return;
    QString message;
    if (WorkspaceUtilities::checkFileName(profileNameLineEdit->text(), message)) {
        // Cleared before the name is handed on, so that Return followed by the loss of focus does
        // not submit it twice. A refused name keeps the flag and is checked again the next time
        // editing finishes.
        profileNameLineEdit->setModified(false);
        m_model->setProfileName(profileNameLineEdit->text());
    } else {
        WorkFlow::showCriticalMessage(message);
    }
}

// True means a build is running. The checks come before the name is passed on and before any
// question is asked, so a refusal at those steps leaves the page as it was.
bool IccProfileView::onCreateAndSaveProfile()
{
    if (!m_model->isAllowedToMakeProfile())
        return false;
    QString message;
    if (!m_model->checkBeforeProfileCreation(message)) {
        WorkFlow::showCriticalMessage(message);
        return false;
    }
    // The name in the field is the one looked for among the existing profiles, also when the
    // field did not finish its editing before the click.
    if (m_model->getProfileName() != profileNameLineEdit->text())
        m_model->setProfileName(profileNameLineEdit->text());
    // Returns nothing: its answer is m_creatingProfile, which is false when the name was unusable
    // or the user declined to overwrite.
    onStartProfileCreation(false);
    if (!m_creatingProfile)
        return false;
    // The kind starts the worker; a build that cannot start ends here.
    if (!m_model->startProfileCreation()) {
        // The page has already switched to its progress state, so a start that fails goes through
        // the normal finish to bring Create back and stop the progress display.
        onProfileCreationFinish(false, 0);
        return false;
    }
    onRunProgressTimer(true);
    m_profileCreationStarted = true;
    return true;
}

void IccProfileView::on_cbHotFolder_activated(const QString&)
{
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Derived class (using the hot folder needs to implement this.)"));
}

void IccProfileView::on_btnHotFolferPlus_clicked()
{
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Derived class (using the hot folder needs to implement this.)"));
}

void IccProfileView::on_btnHotFolferMinus_clicked()
{
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Derived class (using the hot folder needs to implement this.)"));
}

void IccProfileView::on_createProfileButton_clicked()
{
    // The shared build sequence is in onCreateAndSaveProfile, which this base slot does not call.
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Derived class (creating profiles needs to implement this.)"));
}

void IccProfileView::on_cancelProfileButton_clicked()
{
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Derived class (cancelling profiles needs to implement this.)"));
}

// Decides whether the build may go on and leaves the answer in m_creatingProfile. The page changes
// to its progress state only after the name and the overwrite question are settled. Passing true
// for overwite skips the question.
void IccProfileView::onStartProfileCreation(bool overwite)
{
    const QString name = m_model->getProfileName();
    if (name.isEmpty()) {
        m_creatingProfile = false;
        WorkFlow::showCriticalMessage(tr("Profile file name is missing."));
        return;
    }
    // Refused before the build would clear the profile shown, which stays the page's.
    if (IccProfileModel::safeProfileFileName(name).isEmpty()) {
        m_creatingProfile = false;
        WorkFlow::showCriticalMessage(tr("\"%1\" cannot be a profile's file name: nothing is left of it without "
                                         "its leading dots and spaces and the characters <>:|\"/\\?*. Please enter "
                                         "another name.")
                                          .arg(name));
        profileNameLineEdit->setFocus(Qt::OtherFocusReason);
        profileNameLineEdit->selectAll();
        return;
    }
    m_creatingProfile = true;
    if (m_model->profileExists() && !overwite) {
        if (!WorkFlow::askQuestion(tr("<%1> already exists.\nOverwrite?").arg(name))) {
            m_creatingProfile = false;
            // The whole name is selected, so the user can type another one straight over it.
            profileNameLineEdit->setFocus(Qt::OtherFocusReason);
            profileNameLineEdit->selectAll();
        }
    }
    if (m_creatingProfile) {
        cancelProfileButton->setVisible(true);
        cancelProfileButton->setEnabled(true);
        createProfileButton->setVisible(false);
        btnLoadImage->setVisible(false);
        btnRestoreImage->setVisible(false);
        profileViewStackedWidget->setCurrentWidget(profileGenPage);
        emit sgRunProgressTimer(true);
    }
}

void IccProfileView::onProfileCreationFinish(bool result, int status)
{
    // Whatever the end, the build is over: the next one is offered at once.
    m_creatingProfile = false;
    m_profileCreationStarted = false;
    // Shows the new profile's surface if the model now has a current profile, or the measured
    // points if it has none.
    onUpdateGamutGraph();
    emit sgRunProgressTimer(false);
    emit sgUpdateProgressValue(-1);
    // Stricter than the success test below: a build that ends with status 53 does not enable
    // iteration, even for a kind that counts 53 as a saved profile.
    emit sgEnableIterativeWorkflow(status == 0 && result);
    createProfileButton->setVisible(true);
    cancelProfileButton->setVisible(false);
    btnLoadImage->setVisible(false);
    btnRestoreImage->setVisible(false);
    if (m_model ? m_model->isBuildSuccessful(result, status) : isProfileCreationSuccessful(result, status)) {
        compareProfileButton->setEnabled(true);
        profileViewStackedWidget->setCurrentWidget(optionsPage);
    } else {
        createProfileButton->setEnabled(true);
        profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
    }
}

// The five statuses from 127 to 131 replace the given text with an explanation of their own.
// Status 128, for example, always reports the unsupported gamut, whatever lastError says; other
// statuses pass lastError through.
QString IccProfileView::profileCreationErrorText(const QString& lastError, int status)
{
    QString message = lastError;
    switch (status) {
    case 127:
        message = tr("There is too much variation between identical patches.");
        break;
    case 128:
        message = tr("The gamut of this device is not supported.");
        break;
    case 129:
        message = tr("The test chart is missing the white patch.");
        break;
    case 130:
        message = tr("The test chart's white patch is darker than other patches.");
        break;
    case 131:
        message = tr("The test chart's white patch is darker than the target's black patch.");
        break;
    default:
        break;
    }
    return tr("Error creating profile.\n\n%1").arg(message);
}

void IccProfileView::onProfileLoaded()
{
    // Comes first because it picks a page from the gamuts present, before the loaded profile's own
    // has been added; the options page is then set over that choice, except for type 20.
    onResetView();
    if (WorkflowModel::getCurrentWorkflowType() != 20)
        profileViewStackedWidget->setCurrentWidget(optionsPage);
    if (m_profileList->firstFreeSlot() < 0) {
        PromptService::warning(window(), tr("Add profile error"),
            tr("At most 4 profiles are allowed to load: delete profiles before loading."));
    } else {
        try {
            if (addProfileToGamutView(m_model->getCurrentProfilePath(), true))
                compareProfileButton->setEnabled(true);
        } catch (const Exception& e) {
            mainLog()->error(VELQUOR_LOCATION, QString::fromUtf8(e.what()));
        }
    }
    updateInkButtonsEnabled();
}

bool IccProfileView::addProfileToGamutView(const QString&, bool)
{
    // Adds nothing, and the false answer makes onProfileLoaded leave compareProfileButton as it
    // is.
    return false;
}

void IccProfileView::updateInkButtonsEnabled()
{
    // The gamuts' toggles share what the bar's other tabs leave, so that four long names fit.
    int filled = 0;
    for (int slot = 0; slot < m_inkButtons.size() && slot < m_profileList->slotFree.size(); ++slot)
        filled += m_profileList->slotFree.at(slot) ? 0 : 1;
    int room = titleBarWidget->width() - 12;
    // isHidden is true only for tabs hidden explicitly, so the others are counted even while the
    // page itself is not yet on screen. Their minimum width is the room that fitTabToLabel
    // reserved for them.
    for (QAbstractButton* tab : titleBarWidget->findChildren<QAbstractButton*>())
        if (!tab->isHidden() && !m_inkButtons.contains(tab))
            room -= tab->minimumWidth();
    // With 568 pixels left and four gamuts, each name gets 568 / 4 - 40 = 102. A single gamut
    // would get 528 and is held to 160, while 200 pixels for four would give 10 and is raised to
    // 40. Counting at least one gamut avoids a division by zero.
    const int labelWidth = std::clamp(room / std::max(filled, 1) - kInkTabFrame, kInkLabelLeast, kInkLabelWidth);
    for (int slot = 0; slot < m_inkButtons.size(); ++slot) {
        QAbstractButton* button = m_inkButtons.at(slot);
        const bool used = slot < m_profileList->slotFree.size() && !m_profileList->slotFree.at(slot);
        button->setEnabled(used);
        // Each toggle names the gamut it shows; a free slot's toggle would name nothing and is not shown.
        const QLabel* name
            = used && slot < m_profileList->nameLabels.size() ? m_profileList->nameLabels.at(slot) : nullptr;
        const QString text = name ? name->text() : QString();
        button->setText(button->fontMetrics().elidedText(text, Qt::ElideMiddle, labelWidth));
        // The full name stays readable here when the label had to be shortened.
        button->setToolTip(text);
        // fitTabToLabel never narrows a tab, so without this reset a toggle would keep the width
        // of the longest name it has carried.
        button->setMinimumWidth(0);
        fitTabToLabel(button);
        button->setVisible(m_inkButtonsShown && used);
    }
}

void IccProfileView::onInkButtonToggled(int slot, bool checked)
{
    if (m_gamutDescriptions.isEmpty())
        return;
    // The slot is the toggle's number, while descriptions are found by row, and the two differ
    // once a lower slot is free. A slot without a row, or a row beyond the list, changes nothing.
    const int row = m_profileList->rowOfSlot(slot);
    if (row < 0 || row >= m_gamutDescriptions.size())
        return;
    m_gamutDescriptions.at(row)->visible = checked;
    // The button is brought in line with the gamut without emitting its signals, which could
    // otherwise lead back into this slot.
    const QSignalBlocker blocker(m_inkButtons.at(slot));
    m_inkButtons.at(slot)->setChecked(checked);
    Ui::IccProfileForm::gamutWidget->updateGL();
}
