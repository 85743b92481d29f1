#include "OBCParametersModel.h"

#include "FileSave/SaveFile.h"
#include <QDir>
#include <QFileInfo>

#include "CreateOBCGreyChartThread.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Logger.h"
#include "OBCInfo.h"
#include "PathUtilities.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "Utilities.h"

namespace {

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

OBCFileServices& services()
{
    static OBCFileServices installed;
    return installed;
}

bool serviceMissing(const char* name)
{
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("The OBC parameters files are not installed (%1).").arg(QLatin1String(name)));
    return false;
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

OBCParametersModel::~OBCParametersModel()
{
    if (m_worker) {
        m_worker->disconnect(this);
        m_worker->wait();
        delete m_worker;
    }
}

void OBCParametersModel::setFileServices(const OBCFileServices& installed)
{
    services() = installed;
}

const OBCFileServices& OBCParametersModel::fileServices()
{
    return services();
}

bool OBCParametersModel::generateGrayChart()
{
    if (m_worker)
        return true;
    if (m_obcInfo) {
        m_obcInfo->clearPatches();
        // The letters were read off the grey chart before: the new one is read anew once printed.
        m_obcInfo->setN8Index(-1);
        m_obcInfo->setN65Index(-1);
        m_obcInfo->setN5Index(-1);
        m_obcInfo->setN35Index(-1);
    }
    m_worker = new CreateOBCGreyChartThread(m_generator, m_chart, m_obcInfo);
    connect(m_worker, &CreateOBCGreyChartThread::sgOBCGreyChartThreadFinished, this,
        &OBCParametersModel::onOBCGreyChartThreadFinished);
    m_worker->start(QThread::InheritPriority);
    m_grayChartState = Generating;
    emit sgRunProgressTimer(true);
    emit sgUpdateView();
    return true;
}

void OBCParametersModel::onOBCGreyChartThreadFinished(bool ok)
{
    if (!m_worker)
        return;
    // run() emits as its last step, so this wait is short; after it the worker's patches are ours.
    m_worker->wait();
    if (m_obcInfo) {
        m_obcInfo->clearPatches();
        if (ok)
            m_obcInfo->copyPatchesFrom(m_worker->grayPatches());
    }
    if (ok) {
        m_grayChartState = HasGrayChart;
        emit sgUpdateView();
    } else {
        m_grayChartState = NoGrayChart;
    }
    emit sgRunProgressTimer(false);
    emit sgUpdateProgressValue(-1);
    emit sgUpdateMetaInfo(QString());
    emit sgOBCGreyChartThreadFinished(ok);
    delete m_worker;
    m_worker = nullptr;
}

bool OBCParametersModel::canGenerateGrayChart() const
{
    return m_chart && m_chart->hasM0Measurements() && m_grayChartState != Generating;
}

bool OBCParametersModel::hasGrayChart() const
{
    if (m_grayChartState == Generating)
        return false;
    return m_obcInfo && !m_obcInfo->patches().isEmpty();
}

bool OBCParametersModel::hasN8Match() const
{
    return m_obcInfo && m_obcInfo->n8Index() != -1;
}

void OBCParametersModel::updateStateFromOBCChart()
{
    // Until its end is handled the worker's patches are not in the OBC chart yet.
    if (m_worker)
        return;
    m_grayChartState = m_obcInfo && !m_obcInfo->patches().isEmpty() ? HasGrayChart : NoGrayChart;
}

void OBCParametersModel::onTestChartInfoUpdated()
{
    updateStateFromOBCChart();
    emit sgUpdateView();
}

void OBCParametersModel::refreshGrayChartState()
{
    updateStateFromOBCChart();
    emit sgTestChartInfoUpdated();
}

QPixmap OBCParametersModel::generateGrayChartImage(int width, int height)
{
    if (!m_obcInfo || !m_generator) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No OBC chart to render."));
        return QPixmap();
    }
    if (m_chart)
        m_obcInfo->setTitleString(m_chart->titleString());
    const QPixmap pixmap = m_generator->generateOBCChartImage(*m_obcInfo, width, height);
    mainLog()->info(QStringLiteral("New OBC gray chart generated. Patch Count: %1").arg(m_obcInfo->patches().size()));
    return pixmap;
}

bool OBCParametersModel::layOutGrayChart()
{
    if (!m_obcInfo || !m_generator) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No OBC chart to lay out."));
        return false;
    }
    if (m_chart)
        m_obcInfo->setTitleString(m_chart->titleString());
    if (!m_generator->initOBCChart(*m_obcInfo)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error initializing OBC chart"));
        return false;
    }
    mainLog()->info(QStringLiteral("New OBC gray chart generated. Patch Count: %1").arg(m_obcInfo->patches().size()));
    return true;
}

QSize OBCParametersModel::chartSceneSize(int width, int height)
{
    // Asked of the grey chart's page, not of the shared generator: laying the grey page out there to
    // measure it took the test chart's layout (its page, its patch limits) from under the Test Chart
    // step while a workflow file was read.
    const QSizeF paper = TestChartWrapper::grayChartPrintableSize();
    return Utilities::fitToAspectRatio(width, height, int(paper.width()), int(paper.height()));
}

void OBCParametersModel::getPrinterAndPaper(QString& paper, QString& printerName) const
{
    const QMap<QString, QString> attributes = m_chart ? m_chart->toAttributeMap() : QMap<QString, QString>();
    paper = attributes.value(QStringLiteral("Paper"));
    printerName = attributes.value(QStringLiteral("PrinterName"));
}

int OBCParametersModel::chartPageCount() const
{
    return m_generator ? m_generator->getNumberOfPages() : -1;
}

int OBCParametersModel::saveChartImages(const QString& path, int format, bool placeInScene)
{
    return m_generator && m_generator->saveChartFiles(path, format, placeInScene) ? 1 : 0;
}

bool OBCParametersModel::loadMeasurementFileWithOBC(Cxf3OBCParametersFile* file)
{
    if (!file) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("OBCParametersModel::loadMeasurementFileWithOBC(): No CxF."));
        return false;
    }
    const OBCFileServices& installed = services();
    if (!installed.load)
        return serviceMissing("load");
    if (installed.load(*file, *this))
        return true;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("OBCParametersModel::loadMeasurementFileWithOBC(): CxF load failed. File: %1")
            .arg(installed.path ? installed.path(*file) : QString()));
    return false;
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
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PathUtilities::keepPrivate(file)) {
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
    const OBCFileServices& installed = services();
    if (!installed.openFromProfile)
        return serviceMissing("openFromProfile");
    Cxf3OBCParametersFile* file = installed.openFromProfile(path);
    const bool loaded = updateFromProfile(file);
    if (file && installed.release)
        installed.release(file);
    if (!loaded)
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to deSerialize and update from profile: %1").arg(path));
    return loaded;
}

bool OBCParametersModel::updateFromProfile(Cxf3OBCParametersFile* file)
{
    if (!file)
        return false;
    const OBCFileServices& installed = services();
    if (!installed.loadFromProfile)
        return serviceMissing("loadFromProfile");
    if (installed.loadFromProfile(*file, *this))
        return true;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Failed to deSerialize and update from profile: %1")
            .arg(installed.path ? installed.path(*file) : QString()));
    return false;
}

void OBCParametersModel::refreshAfterWorkflowLoad()
{
    refreshGrayChartState();
}
