/*
 * Keeps the display patch lists and the options that go with them in step. Default lists come from
 * a profile object's target preview, while stored ones come through the installed file functions.
 * Both loading methods meet in loadInto, which reads into temporary records and copies them over
 * only on success, then announces the new page title. The options and measurement records belong
 * to the caller and are changed in place.
 */
#include "DisplayPatchSetModel.h"

#include <QFileInfo>

#include "Customization.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileWrapper.h"
#include "Logger.h"
#include "ProfilesDirectory.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// One set of file functions serves all models, so setFileAccess changes it for every instance.
DisplayPatchSetFileAccess& installedFiles()
{
    static DisplayPatchSetFileAccess access;
    return access;
}

constexpr int kPatchSetStep = 18;

} // namespace

// Both pointers are used without a null test, so they must be valid and outlive the model.
DisplayPatchSetModel::DisplayPatchSetModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_measurement(measurement)
{
}

void DisplayPatchSetModel::setFileAccess(const DisplayPatchSetFileAccess& access)
{
    installedFiles() = access;
}

void DisplayPatchSetModel::resetForWorkflowType(bool initialize)
{
    WorkflowSettings::instance()->setNeedToClearCalibration(true);
    m_defaultsRequested = initialize;
    // Emitted last, so that slots already find the clear request and the defaults flag set.
    emit sgWorkflowChanged(eWorkflowType(WorkflowModel::getCurrentWorkflowType()), initialize);
}

QList<ZVCT::Patch>& DisplayPatchSetModel::patchList(int type)
{
    return m_measurement->measurements(type);
}

void DisplayPatchSetModel::setPatchList(int type, const QList<ZVCT::Patch>& patches)
{
    m_measurement->setMeasurements(type, patches);
    m_options->setSettingsName(tr("Default Measurement"));
}

int DisplayPatchSetModel::defaultPatchSetSize() const
{
    return m_options->patchSetSize;
}

void DisplayPatchSetModel::setDefaultPatchSetSize(int size)
{
    m_options->patchSetSize = size;
    const int workflow = WorkflowModel::getCurrentWorkflowType();
    // The plain preview fills list 0 and the optimised one list 1, each from a freshly requested
    // profile object. A missing object on the second pass leaves list 0 already replaced; a failed
    // preview skips just its own list.
    for (const bool optimisation : { false, true }) {
        ZVDisplayProfileObjectRef object = m_options->updateProfileObject(workflow);
        if (!object) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No display profile object for the patch set."));
            return;
        }
        QList<ZVCT::Patch> preview;
        if (DisplayProfileWrapper::getTargetPreview(object, optimisation, preview))
            m_measurement->setMeasurements(optimisation ? 1 : 0, preview);
    }
}

void DisplayPatchSetModel::resetDefaultPatches()
{
    m_measurement->clearPatchLists();
    // Passing the current size keeps it and runs the preview again to refill lists 0 and 1.
    setDefaultPatchSetSize(m_options->patchSetSize);
}

bool DisplayPatchSetModel::isDefaultSetMeasured() const
{
    return m_measurement->hasCompleteMeasurements(0);
}

QString DisplayPatchSetModel::targetColorProfilePath() const
{
    ProfilesDirectory* profiles = ProfilesDirectory::instance();
    const QString path = profiles->displayProfilePath(m_options->displayId());
    // Without a profile for this display, sRGB serves as the target.
    return path.isEmpty() ? profiles->srgbProfilePath() : path;
}

bool DisplayPatchSetModel::loadInto(
    const std::function<bool(const QString&, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&)>& load,
    const QString& path)
{
    emit sgAnimateUpdate(eWorkflowStep(kPatchSetStep));
    if (!load) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No display patch set file is installed."));
        return false;
    }
    // A reader that stops halfway leaves the records as they were.
    DisplayProfileOptionsInfo options(*m_options);
    // Of what the reader fills in, just the patch set size, the image path and lists 0 to 3 are
    // taken over; its other changes to the copied options are dropped.
    DisplayMeasurementInfo lists;
    const bool loaded = load(path, options, lists);
    if (loaded) {
        m_options->patchSetSize = options.patchSetSize;
        m_options->extractedImageFilePath = options.extractedImageFilePath;
        for (int type = 0; type <= 3; ++type)
            m_measurement->setMeasurements(type, lists.measurements(type));
    }
    setTitleFromFile(path, loaded);
    return loaded;
}

bool DisplayPatchSetModel::loadPatchSet(QFile& file, const QString& path)
{
    const auto& load = installedFiles().load;
    // The lambda binds the open file to give loadInto the signature it expects. An empty load is
    // passed on as an empty function, since a lambda around it would pass loadInto's test and
    // throw when called.
    return loadInto(load ? [&load, &file](const QString& named, DisplayProfileOptionsInfo& options,
                               DisplayMeasurementInfo& lists) { return load(file, named, options, lists); }
                         : std::function<bool(const QString&, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&)>(),
        path);
}

bool DisplayPatchSetModel::loadPatchSetFromProfile(const QString& path)
{
    return loadInto(installedFiles().loadFromProfile, path);
}

void DisplayPatchSetModel::setTitleFromFile(const QString& path, bool success)
{
    if (!success)
        return;
    // Cuts only the last suffix: "office.v2.txt" gives the title "office.v2".
    m_pageTitle = QFileInfo(path).completeBaseName();
    emit sgSetPageTitle(m_pageTitle);
}

bool DisplayPatchSetModel::savePatchSet(const QString& path)
{
    if (!installedFiles().save) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No display patch set file is installed."));
        return false;
    }
    // Writes the live records and returns the save function's own result.
    return installedFiles().save(*m_options, *m_measurement, path);
}
