#include "OBCParametersModel.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "Customization.h"
#include "CxfWrapper.h"
#include "Logger.h"
#include "OBCInfo.h"
#include "TestChartInfo.h"

namespace {

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

} // namespace

OBCParametersModel::OBCParametersModel(
    CxfWrapper* serializer, TestChartWrapper* generator, TestChartInfo* chart, OBCInfo* obcInfo)
    : m_serializer(serializer)
    , m_generator(generator)
    , m_chart(chart)
    , m_obcInfo(obcInfo)
{
}

bool OBCParametersModel::notifyOBCDataLoaded()
{
    for (eWorkflowStep step : { eStepPatchSet, eStepTestChart, eStepMeasurement, eStepOBC })
        emit sgAnimateUpdate(step);
    emit sgTestChartInfoUpdated();
    m_grayChartState = HasGrayChart;
    emit sgOBCGreyChartThreadFinished(true);
    emit sgUpdateView();
    return true;
}

bool OBCParametersModel::saveMeasurementFileWithOBC(const QString& path)
{
    if (m_obcInfo)
        m_obcInfo->setTitleString(QFileInfo(QDir::toNativeSeparators(path)).completeBaseName());
    Logger* log = mainLog();
    if (path.isEmpty()) {
        log->error(VELQUOR_LOCATION, QStringLiteral("Empty save file name"));
        return false;
    }
    if (!m_chart || !m_obcInfo) {
        log->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error serializing to cxf. filename: %1").arg(path));
        return false;
    }
    QMap<QString, QString> attributes = m_chart->toAttributeMap();
    const QMap<QString, QString> obc = m_obcInfo->toAttributeMap();
    for (auto it = obc.constBegin(); it != obc.constEnd(); ++it)
        attributes.insert(it.key(), it.value());
    CxfWrapper* serializer = m_serializer ? m_serializer : CxfWrapper::getInstance();
    const QString text = serializer->serializeOBCDataToCxf(
        *m_chart, m_chart->plusNColorInfo(), m_obcInfo->patchListCopy(), attributes);
    if (text.isEmpty()) {
        log->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error serializing to cxf. filename: %1").arg(path));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        log->error(VELQUOR_LOCATION, QStringLiteral("Could not save file, error opening file. filename: %1").arg(path));
        return false;
    }
    log->info(QStringLiteral("Start writing the measurement + OBC file to disk: ") + path);
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        log->error(VELQUOR_LOCATION, QStringLiteral("Could not save file, error writing file. filename: %1").arg(path));
        return false;
    }
    log->info(QStringLiteral("Done writing the measurement + OBC file to disk: ") + path);
    return true;
}

bool OBCParametersModel::loadFromProfile(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The OBC page is not part of this build: no OBC data is taken from the profile %1.").arg(path));
    return false;
}

void OBCParametersModel::refreshAfterWorkflowLoad()
{
    if (m_grayChartState != Generating)
        m_grayChartState = m_obcInfo && !m_obcInfo->patches().isEmpty() ? HasGrayChart : NoGrayChart;
    emit sgTestChartInfoUpdated();
}
