/*
 * Keeps the shared reference record in step with the chosen display and the chosen patches, and
 * saves those patches through an installed writer. Choosing a display looks up its profile and
 * hardware data, and when something relevant changed it checks the profile, signals the page and
 * then reports an unfit profile. A new display or new patches clear the measured patches, since
 * those results belong to the earlier choice. Saving needs a writer set beforehand with
 * setReferenceWriter(), which serves every model in the program.
 */
#include "DisplayQAReferenceModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

#include "Customization.h"
#include "DisplayEntry.h"
#include "DisplayQAReferenceInfo.h"
#include "KaleonSDKWrapper.h"
#include "MainLog.h"
#include "ProfilesDirectory.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

// A function-local static is built on first use, so installing the writer does not depend on the
// order in which source files are initialised. It holds an empty function until one is set.
DisplayQAReferenceModel::ReferenceWriter& referenceWriter()
{
    static DisplayQAReferenceModel::ReferenceWriter writer;
    return writer;
}

} // namespace

// A later call replaces the earlier writer, and an empty function removes it, after which
// saveReference() returns false.
void DisplayQAReferenceModel::setReferenceWriter(const ReferenceWriter& writer)
{
    referenceWriter() = writer;
}

DisplayQAReferenceModel::DisplayQAReferenceModel(
    DisplayQAReferenceInfo* info, DisplayProfileOptionsInfo* options, QObject* parent)
    : QObject(parent)
    , m_info(info)
    , m_options(options)
{
}

void DisplayQAReferenceModel::startWorkflow()
{
    // The flag is set before the signal, so a directly connected receiver already finds it when it
    // reacts.
    WorkflowSettings::instance()->setNeedToClearCalibration(true);
    emit sgWorkflowChanged(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
}

bool DisplayQAReferenceModel::setDisplay(const QString& displayName, int displayIndex)
{
    // Copied before the fields are overwritten: m_info is edited in place, so without the copy
    // there would be nothing left to compare with.
    const DisplayQAReferenceInfo old(*m_info);
    m_info->displayName = displayName;
    m_info->displayIndex = displayIndex;
    m_info->profilePath = ProfilesDirectory::instance()->displayProfilePath(displayIndex);
    QMap<int, DisplayEntry> byIndex;
    for (const DisplayEntry& d : KaleonSDKWrapper::instance()->displayList())
        byIndex.insert(d.displayId, d);
    // value() gives a default entry when no listed display has this index, so the hardware fields
    // then take that entry's values instead of keeping the previous display's.
    const DisplayEntry entry = byIndex.value(displayIndex);
    m_info->displayHardwareId = entry.hardwareId;
    m_info->displayManufacturer = entry.manufacturerId;
    m_info->displaySerialNumber = entry.serialNumber;
    // Manufacturer and serial number are stored but do not count as a change. The same display
    // with a profile at another path does count, because the path is looked up on each call; when
    // nothing differs, the profile check and the signal are skipped.
    if (m_info->displayName == old.displayName && m_info->displayIndex == old.displayIndex
        && m_info->profilePath == old.profilePath && m_info->displayHardwareId == old.displayHardwareId)
        return false;

    m_info->measurementPatches.clear();
    QString message;
    const bool canQA = checkActiveProfile(message);
    // The page names the display's profile before the box says what is wrong with it.
    emit sgUpdateView(canQA);
    if (!canQA) {
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            Customization::getInstance()->applicationName(), message, QMessageBox::Ok, QMessageBox::NoButton);
        QApplication::restoreOverrideCursor();
    }
    return true;
}

bool DisplayQAReferenceModel::checkActiveProfile(QString& message)
{
    bool result = false;
    message.clear();
    if (m_info->profilePath.isEmpty()) {
        message = tr("No active profile was found for the display selected. Please profile your display and try "
                     "again.");
    } else {
        KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
        const bool luminance = engine->hasLuminanceTag(m_info->profilePath);
        const bool adaptation = engine->hasChromaticAdaptationTag(m_info->profilePath);
        const bool ours = engine->profileCreatorMatches(m_info->profilePath);
        result = luminance && adaptation && ours;
        // One missing criterion is enough to refuse: a profile with both tags but another creator
        // gives true, true, false and so the message.
        if (!result)
            message = tr("The active profile (%1) does not meet the criteria for Display QA. Please create a new "
                         "profile in order to QA your display.")
                          .arg(m_info->profilePath);
    }
    // Stored in the record as well as returned, so holders of the record see the same verdict.
    m_info->canQA = result;
    return result;
}

void DisplayQAReferenceModel::setReferencePatches(const QString& name, PatchList_t& patches)
{
    referenceName = name;
    // A caller may hand back the very list that referencePatches() returned; then there is nothing
    // to copy, but the names, the clearing and the signal still follow.
    if (&m_info->referencePatches != &patches)
        m_info->referencePatches = patches;
    m_info->referenceName = name;
    m_info->measurementPatches.clear();
    emit sgReferencePatchesUpdated();
}

PatchList_t& DisplayQAReferenceModel::referencePatches()
{
    return m_info->referencePatches;
}

QString DisplayQAReferenceModel::profilePath() const
{
    return m_info->profilePath;
}

QString DisplayQAReferenceModel::profileFileName() const
{
    return m_info->profilePath.isEmpty() ? QString() : QFileInfo(m_info->profilePath).fileName();
}

bool DisplayQAReferenceModel::saveReference(const QString& path)
{
    TestChartInfo chart;
    chart.setColorSpace(0);
    chart.setPatches(m_info->referencePatches, QStringLiteral("Core"));
    // Checked before the writer is called, so a reference without measurements never touches a
    // file already at the path.
    if (!chart.hasMeasurements()) {
        mainLog()->error(VELQUOR_LOCATION, tr("No measurement patches available: %1").arg(path));
        return false;
    }
    // Calling an empty std::function throws std::bad_function_call, so a missing writer is turned
    // into a logged failure here.
    if (!referenceWriter()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("No measurement file writer is installed: %1 is not written").arg(path));
        return false;
    }
    // The writer replaces the target whole (a save file): a failed or killed save leaves the old one.
    return referenceWriter()(path, chart);
}
