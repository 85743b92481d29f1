#include "IccProfileView.h"

#include <QFileInfo>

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
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

IccProfileView::IccProfileView(IccProfileModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    m_profileList = new EditProfileList(this, this);
    setupUi(this);
    m_inkButtons = { _yellowButton, _magentaButton, _blackButton, _cyanButton };
    Ui::IccProfileForm::gamutWidget->SetBackgroundColor(QColor(128, 128, 128, 255));
    Ui::IccProfileForm::gamutWidget->SetAxisColor(Qt::white);
    profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
    cancelProfileButton->setVisible(false);
    compareProfileButton->setEnabled(false);
    setObjectName(QStringLiteral("_iccProfileView"));
    for (int slot = 0; slot < m_inkButtons.size(); ++slot) {
        QAbstractButton* button = m_inkButtons.at(slot);
        button->setVisible(false);
        button->setChecked(true);
        connect(
            button, &QAbstractButton::toggled, this, [this, slot](bool checked) { onInkButtonToggled(slot, checked); });
    }
    updateInkButtonsEnabled();
    connect(m_model, &IccProfileModel::sgReadyToMakeProfile, this, &IccProfileView::onReadyToMakeProfile);
    connect(m_model, &IccProfileModel::sgUpdateGamutView, this, &IccProfileView::onUpdateGamutGraph);
    connect(m_model, &IccProfileModel::sgWorkFlowTypeChanged, this, &IccProfileView::onWorkFlowTypeChanged);
    connect(m_model, &IccProfileModel::sgResetView, this, &IccProfileView::onResetView);
}

IccProfileView::~IccProfileView()
{
    Ui::IccProfileForm::gamutWidget->clearGamuts();
    qDeleteAll(m_gamutDescriptions);
}

void IccProfileView::deleteMeshes()
{
    Ui::IccProfileForm::gamutWidget->clearGamuts();
    qDeleteAll(m_gamutDescriptions);
    m_gamutDescriptions.clear();
}

void IccProfileView::onUpdateGamutGraph()
{
    if (!isVisible())
        return;
    deleteMeshes();
    try {
        std::vector<GamutVertex> vertices;
        std::vector<GamutFace> faces;
        int vertexCount = 0;
        int faceCount = 0;
        GamutDescription* mesh = nullptr;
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
    const int slot = m_profileList->firstFreeSlot();
    if (slot < 0)
        return false;
    const QString fileName = QFileInfo(path).fileName();
    auto* mesh = new GamutDescription(std::move(vertices), std::move(faces));
    mesh->setProfileSlot(slot, fileName, path);
    Ui::IccProfileForm::gamutWidget->setGamutDepthTesting(false);
    m_gamutDescriptions.insert(qMin(slot, m_gamutDescriptions.size()), mesh);
    Ui::IccProfileForm::gamutWidget->setGamuts(m_gamutDescriptions);
    m_profileList->addProfileRow(slot, fileName, true);
    if (slot < m_inkButtons.size())
        m_inkButtons.at(slot)->setChecked(true);
    return true;
}

void IccProfileView::clearGamutView()
{
    deleteMeshes();
    m_profileList->removeAllRows();
    m_profileList->resetSlots();
}

void IccProfileView::onWorkFlowTypeChanged()
{
    clearGamutView();
    updateInkButtonsEnabled();
}

void IccProfileView::onResetView()
{
    profileViewStackedWidget->setCurrentWidget(m_gamutDescriptions.isEmpty() ? profileNotGenPage : optionsPage);
    const bool allowed = m_model->isAllowedToMakeProfile();
    createProfileButton->setVisible(allowed);
    createProfileButton->setEnabled(allowed);
    cancelProfileButton->setVisible(false);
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
    const QString key = type >= 1 && type <= 4 ? QStringLiteral("displayprofilename")
        : type == 16 || type == 17             ? QStringLiteral("scannerprofilename")
                                               : QStringLiteral("profilename");
    for (QWidget* widget : std::initializer_list<QWidget*> { labelProfileName, profileNameLineEdit, profileNameButton })
        widget->setWhatsThis(key);
    systemLevelCheckBox->setChecked(m_model->isSaveToSystemFolder());
    userLevelCheckBox->setChecked(m_model->isSaveToUserFolder());
    profileNameLineEdit->setText(m_model->getProfileName());
    updateSaveLevelWritability();
}

void IccProfileView::updateSaveLevelWritability()
{
    const bool system = PathUtilities::isWritable(WorkspaceUtilities::getLocalProfilesFolder());
    systemLevelCheckBox->setEnabled(system);
    systemLevelWarning->setVisible(!system);
    if (!system)
        systemLevelCheckBox->setChecked(false);
    const bool user = PathUtilities::isWritable(WorkspaceUtilities::getUserProfilesFolder());
    userLevelCheckBox->setEnabled(user);
    userLevelWarning->setVisible(!user);
    if (!user)
        userLevelCheckBox->setChecked(false);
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
    createProfileButton->setEnabled(ready);
}

void IccProfileView::on_profileNameLineEdit_editingFinished()
{
    QString message;
    if (WorkspaceUtilities::checkFileName(profileNameLineEdit->text(), message))
        m_model->setProfileName(profileNameLineEdit->text());
    else
        WorkFlow::showCriticalMessage(message);
}

bool IccProfileView::onCreateAndSaveProfile()
{
    if (!m_model->isAllowedToMakeProfile())
        return false;
    QString message;
    if (!m_model->checkBeforeProfileCreation(message)) {
        WorkFlow::showCriticalMessage(message);
        return false;
    }
    onStartProfileCreation(false);
    if (m_model->getProfileName() != profileNameLineEdit->text())
        m_model->setProfileName(profileNameLineEdit->text());
    if (!m_creatingProfile)
        return false;
    // The kind starts the worker; a build that cannot start ends here.
    if (!m_model->startProfileCreation()) {
        onProfileCreationFinish(false, 0);
        return false;
    }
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
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Derived class (creating profiles needs to implement this.)"));
}

void IccProfileView::on_cancelProfileButton_clicked()
{
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Derived class (cancelling profiles needs to implement this.)"));
}

void IccProfileView::onStartProfileCreation(bool overwite)
{
    const QString name = m_model->getProfileName();
    if (name.isEmpty()) {
        WorkFlow::showCriticalMessage(tr("Profile file name is missing."));
        return;
    }
    m_creatingProfile = true;
    if (m_model->profileExists() && !overwite) {
        if (!WorkFlow::askQuestion(tr("<%1> already exists.\nOverwite?").arg(name))) {
            m_creatingProfile = false;
            profileNameLineEdit->setFocus(Qt::OtherFocusReason);
            profileNameLineEdit->selectAll();
        }
    }
    if (m_creatingProfile) {
        cancelProfileButton->setVisible(true);
        cancelProfileButton->setEnabled(true);
        createProfileButton->setVisible(false);
        profileViewStackedWidget->setCurrentWidget(profileGenPage);
        emit sgRunProgressTimer(true);
    }
}

void IccProfileView::onProfileCreationFinish(bool result, int status)
{
    onUpdateGamutGraph();
    emit sgRunProgressTimer(false);
    emit sgUpdateProgressValue(-1);
    emit sgEnableIterativeWorkflow(status == 0 && result);
    createProfileButton->setVisible(true);
    cancelProfileButton->setVisible(false);
    if (result && IccProfileModel::isProfileCreationSuccessful(status)) {
        compareProfileButton->setEnabled(true);
        profileViewStackedWidget->setCurrentWidget(optionsPage);
    } else {
        createProfileButton->setEnabled(true);
        profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
    }
}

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
    return false;
}

void IccProfileView::updateInkButtonsEnabled()
{
    for (int slot = 0; slot < m_inkButtons.size(); ++slot)
        m_inkButtons.at(slot)->setEnabled(slot < m_profileList->slotFree.size() && !m_profileList->slotFree.at(slot));
}

void IccProfileView::onInkButtonToggled(int slot, bool checked)
{
    if (m_gamutDescriptions.isEmpty())
        return;
    const int row = m_profileList->rowOfSlot(slot);
    if (row < 0 || row >= m_gamutDescriptions.size())
        return;
    m_gamutDescriptions.at(row)->visible = checked;
    const QSignalBlocker blocker(m_inkButtons.at(slot));
    m_inkButtons.at(slot)->setChecked(checked);
    Ui::IccProfileForm::gamutWidget->updateGL();
}
