#include "LinkProfileModel.h"

#include <QFileInfo>

#include "LinkProfileSettingsModel.h"
#include "LinkProfileWorkflow.h"
#include "MainLog.h"
#include "ProfileBuildThread.h"
#include "StringsFactory.h"
#include "WorkFlow.h"
#include "WorkflowSettings.h"

namespace {

// The program fills the shared texts at start-up; a page built before that fills them here.
QString noneText()
{
    StringsFactory* strings = StringsFactory::getInstance();
    if (strings->noneText.isEmpty())
        strings->initStrings();
    return strings->noneText;
}

} // namespace

LinkProfileModel::LinkProfileModel(QObject* parent)
    : IccProfileModel(parent)
{
}

void LinkProfileModel::resetProfileName()
{
    setProfileName(tr("Default"));
}

void LinkProfileModel::setProfileName(const QString& name)
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    if (!workflow)
        return;
    LinkProfileInfo info = workflow->linkProfileInfo();
    info.linkProfileName = name;
    workflow->setLinkProfileInfo(info);
}

QString LinkProfileModel::getProfileName() const
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    return workflow ? workflow->linkProfileInfo().linkProfileName : QString();
}

bool LinkProfileModel::isDataComplete() const
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    return workflow && QFileInfo(workflow->profilePath(0)).isFile() && QFileInfo(workflow->profilePath(1)).isFile();
}

QString LinkProfileModel::missingDataText() const
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    const bool source = workflow && QFileInfo(workflow->profilePath(0)).isFile();
    const bool destination = workflow && QFileInfo(workflow->profilePath(1)).isFile();
    if (!source && !destination)
        return tr("The profiles are not chosen: choose a source and a destination profile first.");
    return source ? tr("The destination profile is not chosen: choose it first.")
                  : tr("The source profile is not chosen: choose it first.");
}

QString LinkProfileModel::getHotFolderPath() const
{
    return isHotFolderSelected() ? lastHotFolder() : QString();
}

bool LinkProfileModel::startProfileCreation()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    if (!workflow) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No device-link workflow is active: no link is built."));
        return false;
    }
    // The name becomes a file name: only names within the link-name rule get that far.
    if (!LinkProfileSettingsModel::passesNameRule(getProfileName())) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The link name '%1' is refused.").arg(getProfileName()));
        return false;
    }
    if (!IccProfileModel::startProfileCreation())
        return false;
    profilingThread()->startLinkProfileCreation(getTempProfilePath());
    return true;
}

bool LinkProfileModel::cancelProfileCreation()
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    return workflow && workflow->cancelProfileCreation();
}

QString LinkProfileModel::lastHotFolder() const
{
    const QString folder = WorkflowSettings::instance()->lastHotFolderSelected();
    return folder.isEmpty() ? noneText() : folder;
}

bool LinkProfileModel::isHotFolderSelected() const
{
    return lastHotFolder() != noneText();
}

QStringList LinkProfileModel::hotFolders() const
{
    QStringList folders = WorkflowSettings::instance()->hotFolders();
    if (folders.isEmpty())
        folders << noneText();
    return folders;
}

void LinkProfileModel::selectHotFolder(const QString& folder)
{
    WorkflowSettings::instance()->setLastHotFolderSelected(folder);
    updateReadyToMakeProfile();
}

void LinkProfileModel::addHotFolder(const QString& folder)
{
    selectHotFolder(folder);
    QStringList folders = hotFolders();
    folders.append(folder);
    WorkflowSettings::instance()->setHotFolders(folders);
    emit sgUpdateView();
}

void LinkProfileModel::removeHotFolder(const QString& folder)
{
    QStringList folders = hotFolders();
    folders.removeOne(folder);
    WorkflowSettings::instance()->setHotFolders(folders);
    selectHotFolder(folders.isEmpty() ? noneText() : folders.first());
    emit sgUpdateView();
}

bool LinkProfileModel::setProfileVersionFromText(const QString& text)
{
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    if (!workflow)
        return false;
    LinkProfileInfo info = workflow->linkProfileInfo();
    info.profileVersion = text.contains(QLatin1Char('2')) ? 0 : 1;
    workflow->setLinkProfileInfo(info);
    return info.profileVersion != 0;
}
