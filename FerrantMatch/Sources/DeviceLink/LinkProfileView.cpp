/*
 * Runs the page on which a device link is named, built, shown and installed on a printer. It works
 * on one model at a time, either its own or one lent by a workflow, and setModel moves the signal
 * connections from one to the other. Code that needs the workflow gets it through linkWorkflow,
 * which also connects the page to a workflow it hasn't met. A build ends in
 * onLinkProfileCreationFinish, which picks the result page, stops the progress timer and refreshes
 * the form. A dropped link leaves as signals: first its two input profiles, then its settings.
 */
#include "LinkProfileView.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Exception.h"
#include "KaleonSDKWrapper.h"
#include "LinkProfileModel.h"
#include "LinkProfileSettingsModel.h"
#include "LinkProfileWorkflow.h"
#include "MainLog.h"
#include "Management.h"
#include "PromptService.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

// The settings key that keeps the printer address from one install dialog to the next.
const char* const kPrinterAddressKey = "DeviceLinkPrinterAddress";

// Qt stacks override cursors, so each one set needs one restore. Tying the restore to the
// destructor covers the early returns of onProfileDropped.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

LinkProfileView::LinkProfileView(LinkProfileModel* model, QWidget* parent)
    : IccProfileView(model, parent)
    , m_ownModel(model)
{
    for (QWidget* hidden : std::initializer_list<QWidget*> { profileVersionButton, versionLine, profileVersionWidget })
        hidden->setVisible(false);
    // Virtual calls made while the base class is being constructed don't reach this class, so the
    // link version of setModel is called here. A null or foreign model throws out of the
    // constructor.
    setModel(model);
    setDisplayProfileLayout(false);
    // The results page offers the link just built as a printer colour mode.
    m_installButton = new QPushButton(tr("Install as Printer Color Mode..."), linkResultsPage);
    m_installButton->setObjectName(QStringLiteral("installColorModeButton"));
    if (auto* layout = qobject_cast<QBoxLayout*>(linkResultsPage->layout()))
        layout->addWidget(m_installButton, 0, Qt::AlignLeft);
    connect(m_installButton, &QPushButton::clicked, this, &LinkProfileView::onInstallColorMode);
}

void LinkProfileView::setModel(IccProfileModel* model)
{
    // The cast gives null for a null model as well as for another type, so both end in the
    // exception, and the model in use until then stays connected.
    auto* link = qobject_cast<LinkProfileModel*>(model);
    if (!link)
        throw Exception(
            QStringLiteral("%1 -> the device-link profile page needs a LinkProfileModel.").arg(VELQUOR_LOCATION));
    // Setting the same model again must not go on to the disconnect, which would drop connections
    // for nothing.
    if (m_linkModel == link)
        return;
    // Cuts each signal from the old model to this page, whoever connected it, so a build still
    // running on that model can't change the page any more.
    if (m_linkModel)
        disconnect(m_linkModel, nullptr, this, nullptr);
    IccProfileView::setModel(link);
    // Assigned after the base class has taken the model. Until the first call gets here the
    // pointer is null, which onUpdateView checks for.
    m_linkModel = link;
    // The base page connected its first model itself; a later one gets the same connections.
    const auto unique = Qt::UniqueConnection;
    connect(link, &IccProfileModel::sgResetView, this, &LinkProfileView::onResetView, unique);
    connect(
        link, &IccProfileModel::sgProfileCreationFinish, this, &LinkProfileView::onLinkProfileCreationFinish, unique);
    connect(link, &IccProfileModel::sgProfileLoaded, this, &LinkProfileView::onProfileLoaded, unique);
    connect(link, &IccProfileModel::sgReadyToMakeProfile, this, &IccProfileView::onReadyToMakeProfile, unique);
    connect(link, &IccProfileModel::sgUpdateGamutView, this, &IccProfileView::onUpdateGamutGraph, unique);
    connect(link, &IccProfileModel::sgWorkFlowTypeChanged, this, &IccProfileView::onWorkFlowTypeChanged, unique);
    connect(link, &LinkProfileModel::sgUpdateView, this, &LinkProfileView::onUpdateView, unique);
}

void LinkProfileView::lendModel(LinkProfileModel* model)
{
    if (!model)
        return;
    setModel(model);
    // The workflow lending its model has just started: the page hears it from now on, so its
    // start clears what the page showed of an earlier link.
    linkWorkflow();
}

// Goes back to the page's own model, but just when the returned model is the one in use. If
// workflow A lent its model and then B did, a late return from A is ignored and B's model stays.
// The timer is stopped first because its ticks go to the workflow.
void LinkProfileView::returnModel(LinkProfileModel* model)
{
    if (model && model == m_linkModel && m_ownModel && model != m_ownModel) {
        onRunProgressTimer(false);
        setModel(m_ownModel);
    }
}

LinkProfileWorkflow* LinkProfileView::linkWorkflow()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    // m_connected is a QPointer and turns null when its workflow is deleted, so a new workflow is
    // connected even if it lands at the same address. A workflow already known is returned without
    // a second connection.
    if (workflow && workflow != m_connected) {
        m_connected = workflow;
        connect(workflow, &LinkProfileWorkflow::sgClearLinkProfileResults, this,
            &LinkProfileView::onClearLinkProfileResults);
    }
    return workflow;
}

void LinkProfileView::showEvent(QShowEvent* event)
{
    if (LinkProfileWorkflow* workflow = linkWorkflow())
        workflow->setCurrentStep(eWorkflowStep(43));
    IccProfileView::showEvent(event);
}

// Has no effect on the model. On a refusal the text stays in the field for the user to correct.
bool LinkProfileView::checkProfileName()
{
    if (LinkProfileSettingsModel::passesNameRule(profileNameLineEdit->text()))
        return true;
    WorkFlow::showCriticalMessage(
        tr("The profile name can only be 60 characters long and can only contain the following characters: \n "
           "[a-z][A-Z][0-9]. _-+,\n Please remove all other characters from the name and try again."));
    return false;
}

void LinkProfileView::on_createProfileButton_clicked()
{
    if (checkProfileName())
        onCreateAndSaveProfile();
}

// Qt sends this on Enter and when the field loses focus. A refused name is not passed on, so the
// model keeps its last valid one.
void LinkProfileView::on_profileNameLineEdit_editingFinished()
{
    if (checkProfileName())
        m_linkModel->setProfileName(profileNameLineEdit->text());
}

// Stops the progress display at once, without waiting for the build to report its end. The finish
// slot stops the timer again, which does nothing by then. The button is disabled so that one build
// gets one cancel.
void LinkProfileView::on_cancelProfileButton_clicked()
{
    m_linkModel->cancelProfileCreation();
    onRunProgressTimer(false);
    cancelProfileButton->setEnabled(false);
}

// Starting replaces a timer that is still there, so there are never two ticking. Stopping without
// a timer returns early and sends no signals. isProgressTimerRunning tests the pointer, so it has
// to be null again after a stop.
void LinkProfileView::onRunProgressTimer(bool run)
{
    if (run) {
        delete m_timer;
        m_timer = new QTimer(this);
        if (LinkProfileWorkflow* workflow = linkWorkflow()) {
            connect(m_timer, &QTimer::timeout, workflow, &LinkProfileWorkflow::onProfileTimeout);
            // One tick a second asks the workflow for the state of the build.
            m_timer->start(1000);
        }
        return;
    }
    if (!m_timer)
        return;
    // The empty text and -1 take the progress display back to its idle state.
    emit sgUpdateMetaInfo(QString());
    emit sgUpdateProgressValue(-1);
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
}

void LinkProfileView::onResetView()
{
    createProfileButton->setVisible(true);
    cancelProfileButton->setVisible(false);
    btnLoadImage->setVisible(false);
    btnRestoreImage->setVisible(false);
    // The model decides whether a build is allowed at this point, so the button follows it on each
    // reset.
    createProfileButton->setEnabled(m_linkModel->isAllowedToMakeProfile());
    _titleLabel->setText(m_linkModel->getProfileName());
    profileNameLineEdit->setText(m_linkModel->getProfileName());
}

void LinkProfileView::onUpdateView()
{
    if (!m_linkModel)
        return;
    linkWorkflow();
    for (QWidget* widget : std::initializer_list<QWidget*> { includecxfWidget, _enableCxfChk, enableCxfLbl })
        widget->setVisible(false);
    for (QWidget* widget : std::initializer_list<QWidget*> {
             includecxfWidget, _enableCxfChk, enableCxfLbl, _disableCxfWarningIcn, _disableCxfWarningLbl })
        widget->setWhatsThis(QString());
    // The widget was hidden with the others above and comes back here, except in workflow type 5.
    includecxfWidget->setVisible(WorkflowModel::getCurrentWorkflowType() != 5);
    {
        // Clearing and refilling the list changes its current index, and the blocker keeps those
        // changes from being taken for a choice. It ends with this block.
        const QSignalBlocker blocker(cbHotFolder);
        cbHotFolder->clear();
        cbHotFolder->addItems(m_linkModel->hotFolders());
        // A last folder that is no longer in the list gives index -1, which shows no selection.
        // The signals were blocked, so the minus button has to be updated by hand below.
        cbHotFolder->setCurrentIndex(cbHotFolder->findText(m_linkModel->lastHotFolder(), Qt::MatchExactly));
    }
    updateHotFolderButtons();
    IccProfileView::onUpdateView();
    // Written after the base refresh so that this short name is the one that stays. It is then
    // selected, and typing replaces it. Setting the text by code doesn't send editingFinished, so
    // no name check runs here.
    profileNameLineEdit->setText(QFileInfo(m_linkModel->getProfileName()).fileName());
    profileNameLineEdit->setFocus(Qt::OtherFocusReason);
    profileNameLineEdit->selectAll();
    compareProfileButton->setVisible(false);
}

// Qt sends activated for a user's choice and not for an index set by code, so the refill in
// onUpdateView doesn't come back here.
void LinkProfileView::on_cbHotFolder_activated(const QString& text)
{
    m_linkModel->selectHotFolder(text);
    updateHotFolderButtons();
}

void LinkProfileView::updateHotFolderButtons()
{
    btnHotFolferMinus->setEnabled(m_linkModel->isHotFolderSelected());
}

void LinkProfileView::on_btnHotFolferPlus_clicked()
{
    const QString folder
        = QFileDialog::getExistingDirectory(this, tr("Select Folder"), QDir::currentPath(), QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string.
    if (folder.isEmpty())
        return;
    m_linkModel->addHotFolder(folder);
    onUpdateView();
}

void LinkProfileView::on_btnHotFolferMinus_clicked()
{
    m_linkModel->removeHotFolder(cbHotFolder->currentText());
    onUpdateView();
}

void LinkProfileView::on__enableCxfChk_clicked(bool checked)
{
    // The link embeds no measurements: the option hook does nothing for device links.
    IccProfileView::on__enableCxfChk_clicked(checked);
}

void LinkProfileView::onProfileLoaded()
{
    IccProfileView::onProfileLoaded();
    profileNameLineEdit->setText(QFileInfo(m_linkModel->getCurrentProfilePath()).fileName());
}

void LinkProfileView::onClearLinkProfileResults()
{
    profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
    // The results are gone, so there is no link left to install until the next successful build.
    m_installButton->setEnabled(false);
}

// Sends the base class's form of the finish through the link version, so both signals end in the
// same handling.
void LinkProfileView::onProfileCreationFinish(bool result, int status)
{
    onLinkProfileCreationFinish(result, QString(), status);
}

void LinkProfileView::onLinkProfileCreationFinish(bool result, const QString&, int status)
{
    // The class name in front is needed: a plain call would reach this class's override, which
    // calls this method again without end.
    IccProfileView::onProfileCreationFinish(result, status);
    // The two arguments give three outcomes: true with 0 is a finished link, true with another
    // status is a stopped build, and false is an error. Just the first turns the step green.
    emit sgWorkflowStepSetGreen(eWorkflowStep(42), result && status == 0);
    if (result && status == 0) {
        const QString created = m_linkModel->getCurrentProfilePath();
        profileNameLineEdit->setText(QFileInfo(created).fileName());
        if (LinkProfileWorkflow* workflow = linkWorkflow()) {
            lblSourceProfile->setText(tr("Source Profile: %1").arg(QFileInfo(workflow->profilePath(0)).fileName()));
            lblDestinationProfile->setText(
                tr("Destination Profile: %1").arg(QFileInfo(workflow->profilePath(1)).fileName()));
            lblDeviceLinkProfile->setText(tr("Device Link Profile: %1").arg(QFileInfo(created).fileName()));
        }
        profileViewStackedWidget->setCurrentWidget(linkResultsPage);
        // The model may name a path that holds no file, so the button asks the disk.
        m_installButton->setEnabled(QFileInfo(created).isFile());
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    } else if (result) {
        // A stopped build made nothing.
        profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
    } else {
        WorkFlow::showCriticalMessage(tr("Error creating profile"));
        profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
    }
    onRunProgressTimer(false);
    onUpdateView();
}

bool LinkProfileView::onProfileDropped(const QString& profilePath)
{
    LinkProfileWorkflow* workflow = linkWorkflow();
    if (!workflow || profilePath.isEmpty())
        return false;
    WaitCursor wait;
    QMap<QString, QString> metadata;
    KaleonSDKWrapper::instance()->profileMetadata(profilePath, metadata);
    // A missing key and a bad path are different cases. A link that doesn't name its source leaves
    // that side alone, while one that names a file which isn't there is refused.
    const bool namesSource = metadata.contains(QStringLiteral("DeviceLinkSourceProfileName"));
    const bool namesDestination = metadata.contains(QStringLiteral("DeviceLinkDestinationProfileName"));
    const QString source = metadata.value(QStringLiteral("DeviceLinkSourceProfileName"));
    const QString destination = metadata.value(QStringLiteral("DeviceLinkDestinationProfileName"));
    // Both inputs are checked before either is taken: a refused link leaves both sides as they were.
    if (namesSource && !QFileInfo(source).isFile()) {
        PromptService::warning(
            QApplication::activeWindow(), QStringLiteral("Velquor"), tr("Cannot load source profile:\n%1").arg(source));
        return false;
    }
    if (namesDestination && !QFileInfo(destination).isFile()) {
        PromptService::warning(QApplication::activeWindow(), QStringLiteral("Velquor"),
            tr("Cannot load destination profile:\n%1").arg(destination));
        return false;
    }
    // The inputs go out before the settings are put together, because the colour spaces and paths
    // below are read back from the workflow and should describe the profiles it holds after the
    // drop.
    if (namesSource)
        emit sgSourceProfileDropped(source);
    if (namesDestination)
        emit sgDestinationProfileDropped(destination);
    LinkProfileInfo info;
    // The starting value is never used by itself: space is copied into the settings just when
    // colorSpace returns true, so a refused side keeps its default.
    int space = 29;
    if (workflow->colorSpace(0, space))
        info.sourceColorSpace = space;
    if (workflow->colorSpace(1, space))
        info.destinationColorSpace = space;
    // Unreadable settings are logged and don't stop the drop.
    if (!info.fromLinkSettingsMap(metadata)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The link settings of %1 are not all readable: the defaults stand for the others.")
                .arg(profilePath));
    }
    // A name from a foreign file becomes a file name only within the rule.
    if (!LinkProfileSettingsModel::passesNameRule(info.linkProfileName))
        info.linkProfileName = LinkProfileInfo().linkProfileName;
    info.sourceProfile = workflow->profilePath(0);
    info.destinationProfile = workflow->profilePath(1);
    createProfileButton->setEnabled(m_linkModel->isAllowedToMakeProfile());
    emit sgDeviceLinkProfileSettingsDropped(info);
    return true;
}

void LinkProfileView::onInstallColorMode()
{
    const QString link = m_linkModel->getCurrentProfilePath();
    // Checked again on the click, since the file may have been deleted or moved after the button
    // was enabled.
    if (!QFileInfo(link).isFile()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No built link to install as a printer colour mode."));
        return;
    }
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("installColorModeDialog"));
    // The program's dialogs wear the setup pages' grey, on which its light label text is read.
    dialog.setStyleSheet(QStringLiteral("setuppage"));
    dialog.setWindowTitle(tr("Install as Printer Color Mode"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* address = new QLineEdit(&dialog);
    address->setObjectName(QStringLiteral("printerAddressEdit"));
    address->setText(WorkflowSettings::instance()->stringValue(QLatin1String(kPrinterAddressKey), QString()));
    // Suggests the file name without its last suffix, so "a.b.icc" gives "a.b".
    auto* modeName = new QLineEdit(QFileInfo(link).completeBaseName(), &dialog);
    modeName->setObjectName(QStringLiteral("colorModeNameEdit"));
    form->addRow(tr("Printer address:"), address);
    form->addRow(tr("Color mode name:"), modeName);
    layout->addLayout(form);
    auto* management = new Management(&dialog);
    layout->addWidget(management);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Install"));
    layout->addWidget(buttons);
    // Leaving the field stores the address and points the management widget at it, whether or not
    // an install follows. An emptied field is stored too.
    connect(address, &QLineEdit::editingFinished, management, [address, management] {
        WorkflowSettings::instance()->setStringValue(QLatin1String(kPrinterAddressKey), address->text());
        management->setPrinterAddress(address->text());
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK isn't tied to closing the dialog, so it stays open after an install and the user can try
    // again. The address is passed on once more so that the install uses what the field holds now.
    // Capturing by reference works because the dialog, and this connection with it, ends with this
    // function.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        management->setPrinterAddress(address->text());
        if (!management->installColorMode(link, modeName->text()))
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The colour mode was not installed."));
    });
    // A remembered address is used as soon as the dialog opens; with none, nothing is set until
    // the user enters one.
    if (!address->text().isEmpty())
        management->setPrinterAddress(address->text());
    PromptService::run(dialog);
}
