#include "ScannerIccProfileView.h"

#include <QFileInfo>

#include "ChromaticityWidget.h"
#include "Customization.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "OptionNameTables.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "ScannerIccProfileModel.h"
#include "ScannerProfileWorkflow.h"
#include "StringsFactory.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

ScannerIccProfileView* s_mainPage = nullptr;

ScannerIccProfileModel* checkedModel(IccProfileModel* model)
{
    auto* scanner = qobject_cast<ScannerIccProfileModel*>(model);
    if (!scanner)
        throw Exception(QStringLiteral("%1: ScannerIccProfileView: model must be ScannerIccProfileModel.")
                            .arg(QLatin1String(Q_FUNC_INFO)));
    return scanner;
}

} // namespace

ScannerIccProfileView::ScannerIccProfileView(ScannerIccProfileModel* model)
    : IccProfileView(checkedModel(model), nullptr)
    , m_ownModel(model)
{
    setLocalModel(model);
    customImagePage->setAcceptDrops(true);
    chromaticityWidget->hideReadouts();
    showResults(false);
    if (!s_mainPage)
        s_mainPage = this;
}

ScannerIccProfileView::~ScannerIccProfileView()
{
    if (s_mainPage == this)
        s_mainPage = nullptr;
}

ScannerIccProfileView* ScannerIccProfileView::mainPage()
{
    return s_mainPage;
}

void ScannerIccProfileView::setModel(IccProfileModel* model)
{
    ScannerIccProfileModel* scanner = checkedModel(model);
    const bool shown = !m_shownConnections.isEmpty();
    if (shown)
        disconnectModel();
    IccProfileView::setModel(scanner);
    setLocalModel(scanner);
    if (shown)
        connectModel();
}

void ScannerIccProfileView::releaseModel(IccProfileModel* model)
{
    if (model == m_localModel && m_ownModel && m_ownModel != model)
        setModel(m_ownModel);
}

void ScannerIccProfileView::setLocalModel(IccProfileModel* model)
{
    ScannerIccProfileModel* scanner = checkedModel(model);
    if (m_readyConnection)
        disconnect(m_readyConnection);
    m_localModel = scanner;
    m_readyConnection
        = connect(scanner, &IccProfileModel::sgReadyToMakeProfile, this, &IccProfileView::onReadyToMakeProfile);
}

void ScannerIccProfileView::connectModel()
{
    m_shownConnections << connect(m_localModel, &IccProfileModel::sgProfileCreationFinish, this,
        QOverload<bool, const QString&, int>::of(&ScannerIccProfileView::onProfileCreationFinish));
    m_shownConnections << connect(
        m_localModel, &IccProfileModel::sgProfileLoaded, this, &ScannerIccProfileView::onProfileLoaded);
    m_shownConnections << connect(
        m_localModel, &ScannerIccProfileModel::sgUpdateView, this, &ScannerIccProfileView::onUpdateView);
}

void ScannerIccProfileView::disconnectModel()
{
    for (const QMetaObject::Connection& c : qAsConst(m_shownConnections))
        disconnect(c);
    m_shownConnections.clear();
}

void ScannerIccProfileView::fillVersionComboBox()
{
    versionComboBox->clear();
    const QMap<int, QString> names = iccVersionNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        versionComboBox->addItem(it.value());
    const QString stored = VelquorSettings::instance()
                               ->value(QStringLiteral("Scanner Icc Version"), names.value(1))
                               .toString();
    const int index = versionComboBox->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    versionComboBox->setCurrentIndex(index >= 0 ? index : 0);
}

void ScannerIccProfileView::showEvent(QShowEvent* event)
{
    fillVersionComboBox();
    setDisplayProfileLayout(false);
    if (m_shownConnections.isEmpty()) {
        connectModel();
        m_versionConnection = connect(
            versionComboBox, &QComboBox::textActivated, this, &ScannerIccProfileView::on_versionComboBox_activated);
    }
    IccProfileView::showEvent(event);
    showResults(!m_localModel->getCurrentProfilePath().isEmpty());
}

void ScannerIccProfileView::hideEvent(QHideEvent* event)
{
    disconnectModel();
    disconnect(m_versionConnection);
    IccProfileView::hideEvent(event);
}

void ScannerIccProfileView::onUpdateView()
{
    profileNameLineEdit->setText(m_localModel->getProfileName());
    cbHotFolder->clear();
    cbHotFolder->addItems(m_localModel->hotFolders());
    const int type = WorkflowModel::getCurrentWorkflowType();
    includecxfWidget->setVisible(type != 3 && type != 4 && type != 16);
    cbHotFolder->setCurrentIndex(
        cbHotFolder->findText(m_localModel->getHotFolderPath(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    IccProfileView::onUpdateView();
    updateHotFolderButtons();
    profileNameLineEdit->setFocus(Qt::OtherFocusReason);
    profileNameLineEdit->selectAll();
}

void ScannerIccProfileView::updateHotFolderButtons()
{
    btnHotFolferMinus->setEnabled(m_localModel->isHotFolderUsed());
}

void ScannerIccProfileView::on_versionComboBox_activated(const QString& versionSelected)
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow)
        return;
    VelquorSettings::instance()->setValue(QStringLiteral("Scanner Icc Version"), versionSelected);
    const QMap<int, QString> names = iccVersionNames();
    workflow->iccVersion4 = 0;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == versionSelected) {
            workflow->iccVersion4 = it.key();
            break;
        }
    }
}

void ScannerIccProfileView::on_cbHotFolder_activated(const QString& text)
{
    m_localModel->setHotFolder(text);
    updateHotFolderButtons();
}

void ScannerIccProfileView::on_btnHotFolferPlus_clicked()
{
    const QString folder = FileChoiceService::getExistingDirectory(this, tr("Select Folder"), QString());
    if (folder.isEmpty())
        return;
    if (!PathUtilities::isWritable(folder)) {
        PromptService::warning(window(), Customization::getInstance()->applicationName(),
            tr("The selected folder is not writable. Profile can not be saved to this folder."));
        return;
    }
    m_localModel->addHotFolder(folder);
    onUpdateView();
}

void ScannerIccProfileView::on_btnHotFolferMinus_clicked()
{
    m_localModel->removeHotFolder(cbHotFolder->currentText());
    onUpdateView();
}

void ScannerIccProfileView::on__enableCxfChk_clicked(bool checked)
{
    IccProfileView::on__enableCxfChk_clicked(checked);
}

void ScannerIccProfileView::on_createProfileButton_clicked()
{
    onCreateAndSaveProfile();
}

void ScannerIccProfileView::onProfileLoaded()
{
    IccProfileView::onProfileLoaded();
    profileNameLineEdit->setText(QFileInfo(m_localModel->getCurrentProfilePath()).fileName());
}

void ScannerIccProfileView::onProfileCreationFinish(bool result, const QString& lastError, int zvStatus)
{
    emit sgRunProgressTimer(false);
    emit sgUpdateProgressValue(-1);
    m_profileCreationStarted = false;
    m_creatingProfile = false;
    // Step 56 is done only when a profile was made: 53 is a build that saved nothing.
    const bool made = result && (zvStatus == 0 || zvStatus == 79);
    showResults(made);
    emit sgWorkflowStepSetGreen(eWorkflowStep(56), made);
    if (made) {
        m_localModel->profileSaved();
        const QString path = m_localModel->getCurrentProfilePath();
        profileNameLineEdit->setText(QFileInfo(path).fileName());
        _titleLabel->setText(QFileInfo(path).completeBaseName());
        showScanQualityMessage();
        return;
    }
    if (result && zvStatus == 53)
        return;
    QString message;
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (workflow && workflow->scanQualityWarning(message))
        WorkFlow::showCriticalMessage(profileCreationErrorText(message, 0));
    else
        WorkFlow::showCriticalMessage(profileCreationErrorText(lastError, zvStatus));
}

void ScannerIccProfileView::showResults(bool show)
{
    createProfileButton->setVisible(true);
    cancelProfileButton->setVisible(false);
    if (show) {
        profileViewStackedWidget->setCurrentWidget(scannerResultsPage);
        fillQualityFigures();
    } else {
        profileViewStackedWidget->setCurrentWidget(profileNotGenPage);
    }
}

void ScannerIccProfileView::fillQualityFigures()
{
    const QString none = tr("N\\A");
    for (QLabel* label : { lblDeltaEAll, lblDeltaECMC, lblInGamut, lblOutGamut, lblDeltaEInGamut, lblDeltaE_CMCInGamut })
        label->setText(none);
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow)
        return;
    double value = 0;
    if (workflow->averageDeltaEAll(value))
        lblDeltaEAll->setText(QString::number(value, 'f', 2));
    if (workflow->averageDeltaECMC(value))
        lblDeltaECMC->setText(QString::number(value, 'f', 2));
    if (workflow->percentInGamut(value)) {
        lblInGamut->setText(QStringLiteral("%1%").arg(value, 0, 'f', 2));
        lblOutGamut->setText(QStringLiteral("%1%").arg(100.0 - value, 0, 'f', 2));
    }
    if (workflow->averageDeltaEInGamut(value))
        lblDeltaEInGamut->setText(QString::number(value, 'f', 2));
    if (workflow->averageDeltaECMCInGamut(value))
        lblDeltaE_CMCInGamut->setText(QString::number(value, 'f', 2));
}

void ScannerIccProfileView::showScanQualityMessage()
{
    QString message;
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (workflow && workflow->scanQualityWarning(message)) {
        lblScanResults->setText(message);
        scanResultsWidget->setVisible(true);
    } else {
        scanResultsWidget->setVisible(false);
    }
}
