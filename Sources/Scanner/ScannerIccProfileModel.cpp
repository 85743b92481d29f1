#include "ScannerIccProfileModel.h"

#include <QFileInfo>

#include "MainLog.h"
#include "ProfileBuildThread.h"
#include "ScannerProfileWorkflow.h"
#include "StringsFactory.h"
#include "WorkFlow.h"
#include "WorkflowSettings.h"

ScannerIccProfileModel::ScannerIccProfileModel()
    : IccProfileModel(nullptr)
{
}

void ScannerIccProfileModel::resetProfileName()
{
    if (ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow())
        workflow->profileName.clear();
}

void ScannerIccProfileModel::setProfileName(const QString& name)
{
    // A typed name names a file, never a folder: only its last part is kept.
    if (ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow())
        workflow->profileName = QFileInfo(name).fileName();
}

QString ScannerIccProfileModel::getProfileName() const
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow)
        return QString();
    if (workflow->profileName.isEmpty())
        workflow->profileName = safeProfileFileName(QStringLiteral("Scanner"));
    return workflow->profileName;
}

bool ScannerIccProfileModel::isDataComplete() const
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    return workflow && workflow->isReadyToBuildProfile();
}

QString ScannerIccProfileModel::getHotFolderPath() const
{
    if (!WorkFlow::getScannerProfileWorkflow())
        return QString();
    return WorkflowSettings::instance()->lastHotFolderSelected();
}

bool ScannerIccProfileModel::isHotFolderUsed() const
{
    const QString folder = getHotFolderPath();
    return !folder.isEmpty() && folder != StringsFactory::getInstance()->noneText;
}

int ScannerIccProfileModel::getPatchCount() const
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    return workflow ? workflow->patches.size() : 0;
}

bool ScannerIccProfileModel::isMeasurementComplete() const
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    return workflow && workflow->hasReferenceValues();
}

PatchList_t ScannerIccProfileModel::getPatches() const
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    return workflow ? workflow->patches : PatchList_t();
}

bool ScannerIccProfileModel::startProfileCreation()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow || &workflow->scannerProfileModel != this) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No scanner profile can be built without its scanner workflow."));
        return false;
    }
    if (!IccProfileModel::startProfileCreation())
        return false;
    // The build reads its own copy, taken here on the GUI thread.
    workflow->prepareInputProfile();
    profilingThread()->startScannerProfileCreation(getTempProfilePath());
    return true;
}

QStringList ScannerIccProfileModel::hotFolders() const
{
    return WorkflowSettings::instance()->hotFolders();
}

void ScannerIccProfileModel::setHotFolder(const QString& path)
{
    WorkflowSettings::instance()->setLastHotFolderSelected(path);
    updateReadyToMakeProfile();
}

void ScannerIccProfileModel::addHotFolder(const QString& path)
{
    setHotFolder(path);
    QStringList folders = hotFolders();
    folders.append(path);
    WorkflowSettings::instance()->setHotFolders(folders);
    emit sgUpdateView();
}

void ScannerIccProfileModel::removeHotFolder(const QString& path)
{
    QStringList folders = hotFolders();
    const int index = folders.indexOf(path);
    if (index >= 0)
        folders.removeAt(index);
    WorkflowSettings::instance()->setHotFolders(folders);
    setHotFolder(folders.isEmpty() ? QString() : folders.first());
    emit sgUpdateView();
}
