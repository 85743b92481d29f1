#include "DisplayWorkflowModel.h"

#include <QFileInfo>

#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileWrapper.h"
#include "MainLog.h"
#include "WorkflowModel.h"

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
    QMap<QString, QString> loaded = attributes;
    if (!read(options, measurement, loaded))
        return false;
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
    attributes = loaded;
    const QString title = QFileInfo(path).completeBaseName();
    m_options->setSettingsName(title);
    m_options->adoptProfileObject(options.takeProfileObject());
    emit sgUpdateIndependentTitleString(title);
    emit sgWorkflowDropped();
    return true;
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
