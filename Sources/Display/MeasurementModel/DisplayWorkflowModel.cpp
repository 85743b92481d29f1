/*
 * Writes a workflow file from the two shared records and reads one back into them, through the
 * file functions installed in DisplayMeasurementModel. Both ways of opening, by path or from a
 * file already open, meet in loadWith, which reads into local copies, lets the colour engine take
 * the measurements and then replaces the shared records. The signals go out last, so a receiver
 * finds the new records in place.
 */
#include "DisplayWorkflowModel.h"

#include <QFileInfo>

#include "DisplayEntry.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileWrapper.h"
#include "DisplaySelector.h"
#include "MainLog.h"
#include "WorkflowModel.h"

// Leaves both records null, so saving and loading end with a line in the main log and false.
DisplayWorkflowModel::DisplayWorkflowModel(QObject* parent)
    : QObject(parent)
{
}

DisplayWorkflowModel::DisplayWorkflowModel(DisplayMeasurementModel* measurementModel,
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_measurementModel(measurementModel)
    , m_options(options)
    , m_measurement(measurement)
{
}

DisplayWorkflowModel::~DisplayWorkflowModel() = default;

bool DisplayWorkflowModel::saveWorkflow(const QString& path, const QMap<QString, QString>& attributes)
{
    const DisplayMeasurementFileAccess& access = DisplayMeasurementModel::fileAccess();
    // An empty std::function throws when it is called, so the writer is tested together with the
    // records.
    if (!m_options || !m_measurement || !access.saveWorkflow) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayWorkflowModel::saveWorkflow: no display workflow writer is installed (%1).")
                .arg(path));
        return false;
    }
    return access.saveWorkflow(*m_options, *m_measurement, attributes, path);
}

bool DisplayWorkflowModel::onWorkflowDropped(const QString& path, QMap<QString, QString>& attributes)
{
    const DisplayMeasurementFileAccess& access = DisplayMeasurementModel::fileAccess();
    // The lambda captures by reference, which holds because loadWith runs it before returning and
    // does not keep it.
    return loadWith(path, attributes, bool(access.loadWorkflow),
        [&](DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& measurement, QMap<QString, QString>& loaded) {
            return access.loadWorkflow(path, options, measurement, loaded);
        });
}

bool DisplayWorkflowModel::loadWith(
    const QString& path, QMap<QString, QString>& attributes, bool installed, const Reader& read)
{
    if (!m_options || !m_measurement || !installed) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayWorkflowModel::onWorkflowDropped: no display workflow reader is installed (%1).")
                .arg(path));
        return false;
    }
    // Loaded into copies, so a file refused halfway changes neither record.
    DisplayProfileOptionsInfo options(*m_options);
    DisplayMeasurementInfo measurement;
    // Starts from the caller's attributes and is copied back to them near the end, so a refused
    // file leaves the caller's map as it was.
    QMap<QString, QString> loaded = attributes;
    if (!read(options, measurement, loaded))
        return false;
    // Kept aside and set again after the record is assigned, so that the measured display does not
    // depend on what the engine's load or the assignment carries over.
    const MeasuredDisplay measuredOn = measurement.measuredOn();
    // The engine takes the measurements before anything is replaced; it has logged why it refused.
    if (!DisplayProfileWrapper::loadMeasurementData(options, measurement, WorkflowModel::getCurrentWorkflowType())) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The display workflow %1 was not loaded: the colour engine refused its measurements.")
                .arg(path));
        return false;
    }
    *m_options = options;
    // The assignment keeps the record's colour space and primaries; the file's replace them here.
    m_options->setColorSpace(options.colorSpaceIdentifier());
    const auto red = options.redPrimaryPoint();
    const auto green = options.greenPrimaryPoint();
    const auto blue = options.bluePrimaryPoint();
    m_options->setRedPrimary(red.first, red.second);
    m_options->setGreenPrimary(green.first, green.second);
    m_options->setBluePrimary(blue.first, blue.second);
    *m_measurement = measurement;
    m_measurement->setMeasuredOn(measuredOn);
    // Reads the measured display set just above and changes the selection in the options already
    // replaced. Run before the assignment, its selection would be overwritten by the file's
    // options.
    selectMeasuredDisplay();
    attributes = loaded;
    const QString title = QFileInfo(path).completeBaseName();
    m_options->setSettingsName(title);
    // The engine object built from the file is held by the local copy, which ends with this call,
    // so it is handed to the shared options before the signals go out.
    m_options->adoptProfileObject(options.takeProfileObject());
    emit sgUpdateIndependentTitleString(title);
    emit sgWorkflowDropped();
    return true;
}

void DisplayWorkflowModel::selectMeasuredDisplay()
{
    const MeasuredDisplay& on = m_measurement->measuredOn();
    // Readings without a recorded display leave the selection alone, as do readings of a display
    // that is not connected.
    if (on.kind != MeasuredDisplay::Kind::Recorded)
        return;
    // The displays the page offers a button for.
    const QList<DisplayEntry> offered = DisplaySelector::getInstance()->getDisplays();
    if (const DisplayEntry* found = on.findIn(offered)) {
        m_options->selectDisplay(*found);
        mainLog()->info(QStringLiteral("The display workflow's readings are of %1, display %2: it is selected.")
                            .arg(on.describe())
                            .arg(found->displayId));
    } else {
        mainLog()->info(
            QStringLiteral("The display workflow's readings are of %1, which is not connected.").arg(on.describe()));
    }
}

bool DisplayWorkflowModel::measuredOnTheSelectedDisplay() const
{
    if (!m_options || !m_measurement)
        return false;
    // Carries the name and the serial number alone, so the comparison rests on these two and not
    // on the display's number.
    DisplayEntry selected;
    selected.name = m_options->displayName;
    selected.serialNumber = m_options->displaySerialNumber;
    return m_measurement->measuredOn().names(selected);
}

bool DisplayWorkflowModel::loadWorkflow(const QString& path, QMap<QString, QString>& attributes)
{
    return onWorkflowDropped(path, attributes);
}

bool DisplayWorkflowModel::loadWorkflow(QFile& file, const QString& path, QMap<QString, QString>& attributes)
{
    const DisplayMeasurementFileAccess& access = DisplayMeasurementModel::fileAccess();
    return loadWith(path, attributes, bool(access.loadOpenedWorkflow),
        [&](DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& measurement, QMap<QString, QString>& loaded) {
            return access.loadOpenedWorkflow(file, path, options, measurement, loaded);
        });
}
