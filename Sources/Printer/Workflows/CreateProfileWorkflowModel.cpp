/*
 * Saves and loads printer and printer QA workflow files by checking that everything needed is
 * there and then handing the work to functions installed at start-up. Those functions are shared
 * by all models of the process, while the chart and the settings belong to each model. They have
 * to be installed before the first save or load; until then each such call logs an error and
 * returns false. Loading by path opens the file and passes it to the overload for an open file,
 * which fills the models, sets the profile name and then signals the views.
 */
#include "CreateProfileWorkflowModel.h"

#include "FileSave/PlainFileQt.h"

#include <QFileInfo>

#include "MainLog.h"
#include "WorkFlow.h"
#include "ProfileSettingsInfo.h"

namespace {

// Saving and loading must use the same key, or the profile name is lost between them.
const QString kProfileFilenameAttribute = QStringLiteral("ProfileFilename");

// A static inside the function is built on first use, so installing does not depend on the order
// in which globals are initialised.
PrinterWorkflowFiles& workflowFiles()
{
    static PrinterWorkflowFiles files;
    return files;
}

} // namespace

// Leaves all shared pointers null: chart() then gives the model's own chart, and saveWorkflow and
// loadWorkflow refuse. saveQAWorkflow still works, as it needs only its arguments and a writer.
CreateProfileWorkflowModel::CreateProfileWorkflowModel(QObject* parent)
    : QObject(parent)
{
}

// The model keeps bare pointers and deletes none of them, so the records must outlive it. A null
// chart makes chart() fall back to the model's own.
CreateProfileWorkflowModel::CreateProfileWorkflowModel(TestChartInfo* chart, OBCInfo* obc,
    ProfileSettingsInfo* profileSettings, LightingInfo* lighting, MeasurementModel* measurement, CxfWrapper* cxf,
    QObject* parent)
    : QObject(parent)
    , m_sharedChart(chart)
    , m_obc(obc)
    , m_profileSettings(profileSettings)
    , m_lighting(lighting)
    , m_measurement(measurement)
    , m_cxf(cxf)
{
}

CreateProfileWorkflowModel::~CreateProfileWorkflowModel() = default;

// Replaces the whole set at once; a function left empty in files switches that operation off.
void CreateProfileWorkflowModel::installWorkflowFiles(const PrinterWorkflowFiles& files)
{
    workflowFiles() = files;
}

// The profile name is put into the caller's map before the checks, replacing any earlier value, so
// the map is changed even when the save is refused.
bool CreateProfileWorkflowModel::saveWorkflow(const QString& path, QMap<QString, QString>& attributes)
{
    attributes.insert(kProfileFilenameAttribute, m_profileSettings ? m_profileSettings->profileFilename() : QString());
    const PrinterWorkflowFiles& files = workflowFiles();
    if (!files.saveWorkflow) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "CreateProfileWorkflowModel::saveWorkflow: no printer workflow file writer is installed (%1).")
                .arg(path));
        return false;
    }
    // The writer takes references, so each pointer is tested before it is dereferenced. The chart
    // needs no test because chart() always has one to give.
    if (!m_obc || !m_profileSettings || !m_lighting) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CreateProfileWorkflowModel::saveWorkflow: the printer workflow has no models (%1).")
                .arg(path));
        return false;
    }
    return files.saveWorkflow(path, chart(), *m_obc, *m_profileSettings, *m_lighting, attributes);
}

bool CreateProfileWorkflowModel::saveQAWorkflow(
    const QString& path, PrinterQAInfo* qa, const QMap<QString, QString>& attributes)
{
    const PrinterWorkflowFiles& files = workflowFiles();
    if (!files.saveQAWorkflow || !qa) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CreateProfileWorkflowModel::saveQAWorkflow: no printer QA workflow file writer or QA data "
                           "(%1).")
                .arg(path));
        return false;
    }
    return files.saveQAWorkflow(path, *qa, attributes);
}

// The QA data is required even for a plain printer workflow, since the one loader serves both
// kinds and takes it by reference.
bool CreateProfileWorkflowModel::canLoadWorkflow(const QString& path, PrinterQAInfo* qa) const
{
    if (workflowFiles().loadWorkflow && qa && m_obc && m_profileSettings && m_lighting)
        return true;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("CreateProfileWorkflowModel::loadWorkflow: no printer workflow file reader or models (%1).")
            .arg(path));
    return false;
}

bool CreateProfileWorkflowModel::loadWorkflow(
    const QString& path, PrinterQAInfo* qa, QMap<QString, QString>& attributes)
{
    // Tested before the file is touched, so a model that cannot load shows no message about the
    // file.
    if (!canLoadWorkflow(path, qa))
        return false;
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)) {
        // As the readers' version check says it.
        const QString refusal = filesave::plainFileRefusal(status, path);
        // A refusal without a text of its own gets the general message, so the user is told in
        // either case.
        WorkFlow::showCriticalMessage(
            refusal.isEmpty() ? QStringLiteral("Could not open file: \n\n%1").arg(path) : refusal);
        return false;
    }
    return loadWorkflow(file, path, qa, attributes);
}

bool CreateProfileWorkflowModel::loadWorkflow(
    QFile& file, const QString& path, PrinterQAInfo* qa, QMap<QString, QString>& attributes)
{
    // Tested again because callers holding an open file come straight here.
    if (!canLoadWorkflow(path, qa))
        return false;
    const PrinterWorkflowFiles& files = workflowFiles();
    if (!files.loadWorkflow(file, path, chart(), *m_obc, *m_profileSettings, *m_lighting, *qa, attributes))
        return false;
    // The profile name is the file's own; an older file without one keeps no name proposed for the
    // chart as it was being read, so the loaded chart gets the proposal any new chart gets.
    m_profileSettings->setProfileFilename(attributes.value(kProfileFilenameAttribute));
    // The path names the title whichever road read the file.
    emit sgUpdateIndependentTitleString(QFileInfo(path).completeBaseName());
    // Sent last, so that views redraw from models that already carry the loaded profile name. A
    // failed load sends neither signal.
    emit sgUpdateView();
    return true;
}
