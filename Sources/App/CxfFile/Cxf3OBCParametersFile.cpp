/*
 * Reads optical-brightener data into the printer chart and the OBC grey chart, and writes it back
 * in format 1.1. The version found in the data picks the class, and an opened file hands the
 * object the same bytes its version came from. In 1.0 the wrapper turns the whole text into
 * patches, greys and attributes; in 1.1 the measurement document is loaded first and the grey
 * groups are then read from its stream. Both loads end in applyToModel, which fills the two charts
 * from patchList, m_grayPatches and attributeMap and announces them. Saving 1.1 builds the
 * complete document before writing it.
 */
#include "Cxf3OBCParametersFile.h"

#include <QFileInfo>

#include <exception>

#include "ColorToolsLogger.h"
#include "ColorValue.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Exception.h"
#include "FirstMeasuredValue.h"
#include "Kaleon/KLCxf3.h"
#include "KaleonString.h"
#include "LogStream.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

// Saving and loading 1.1 files look the grey data up by these same two names, so changing either
// would leave the greys of existing files unfound.
const QString Cxf3OBCParametersFile::kGrayTarget = QStringLiteral("GrayTarget");
const QString Cxf3OBCParametersFile::kGrayPrefix = QStringLiteral("Gray");

namespace {

Logger* mainLog()
{
    // An application named App logs to the logger "AppLogger.txt".
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

// The chart of the program's printer measurement model; null before the main window made it.
TestChartInfo* measurementChart()
{
    MeasurementModel* model = WorkflowPages::instance().measurementModel;
    return model ? model->testChartInfo() : nullptr;
}

// Any version other than 2 or 3 gives null, which the callers test before they fill in path, name
// or bytes. The object is handed out raw and nothing here keeps it, so the receiver owns it.
Cxf3OBCParametersFile* makeFile(int version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    if (version == 3)
        return new Cxf3OBCParametersFile1_1(log);
    if (version == 2)
        return new Cxf3OBCParametersFile(log);
    return nullptr;
}

} // namespace

Cxf3OBCParametersFile::Cxf3OBCParametersFile(LogStream* logStream)
    : Cxf3MeasurementFile1_1(logStream)
{
}

Cxf3OBCParametersFile::~Cxf3OBCParametersFile() = default;

Cxf3OBCParametersFile* Cxf3OBCParametersFile::createForSave(const QString& path, int version)
{
    Cxf3OBCParametersFile* file = makeFile(version);
    if (file)
        file->filePath = path;
    return file;
}

Cxf3OBCParametersFile* Cxf3OBCParametersFile::open(const QString& path, int& version)
{
    // Read once: the file object parses what its version was read from.
    QByteArray read;
    // The version is stored before the object is made, so a caller that gets null can still see
    // which version was found.
    version = fileVersion(path, &read);
    return parametersFileOf(path, read, version);
}

Cxf3OBCParametersFile* Cxf3OBCParametersFile::open(QFile& opened, const QString& path, int& version)
{
    QByteArray read;
    version = fileVersion(opened, path, read);
    return parametersFileOf(path, read, version);
}

Cxf3OBCParametersFile* Cxf3OBCParametersFile::parametersFileOf(const QString& path, const QByteArray& read, int version)
{
    Cxf3OBCParametersFile* file = makeFile(version);
    if (file) {
        // Only the last suffix is dropped: "press.v2.oxf" gives the name "press.v2", which
        // applyToModel later uses as the chart title.
        file->setName(QFileInfo(path).completeBaseName());
        file->filePath = path;
        file->keepOpened(read);
    }
    return file;
}

Cxf3OBCParametersFile* Cxf3OBCParametersFile::openFromProfile(const QString& profilePath, int& version)
{
    const QString text = CxfWrapper::getInstance()->profileCxfData(profilePath);
    if (text.isEmpty())
        return nullptr;
    version = textVersion(text);
    Cxf3OBCParametersFile* file = makeFile(version);
    if (file) {
        // filePath stays empty on purpose of the later choice: loadFromProfile takes an empty path
        // as the sign that the text is already held in cxfText.
        file->setName(QFileInfo(profilePath).completeBaseName());
        file->cxfText = text;
    }
    return file;
}

bool Cxf3OBCParametersFile::load(OBCParametersModel* model)
{
    if (!readFile())
        return false;
    if (readText().isEmpty()) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("Cxf3OBCParametersFile::loadFromProfile(): No CxF measurement data."));
        return false;
    }
    if (!deserializeOBCData(QString::fromUtf8(readText())))
        return false;
    return applyToModel(model);
}

bool Cxf3OBCParametersFile::loadFromProfile(OBCParametersModel* model)
{
    // An object made by openFromProfile has no path and uses its kept text; one with a path has
    // the profile at that path read for its embedded data.
    const QString text = filePath.isEmpty() ? cxfText : CxfWrapper::getInstance()->profileCxfData(filePath);
    if (text.isEmpty()) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("Cxf3OBCParametersFile::loadFromProfile(): No CxF measurement data."));
        return false;
    }
    if (!deserializeOBCData(text))
        return false;
    return applyToModel(model);
}

bool Cxf3OBCParametersFile::deserializeOBCData(const QString& text)
{
    // Both lists are emptied first so that a second load does not add to the patches of the first.
    patchList.clear();
    m_grayPatches.clear();
    // A negative standard means none was set and is passed on as 0, so -1 becomes 0 while 2 stays
    // 2. The member is written back only after the wrapper succeeded.
    auto standard = eDeviceCalibrationStandard(m_calibrationStandard < 0 ? 0 : m_calibrationStandard);
    if (!CxfWrapper::getInstance()->deSerializeOBCDataFromCxf(
            text, patchList, m_grayPatches, attributeMap, standard, false, eWorkflowPrinterProfileOBC)) {
        logError(VELQUOR_LOCATION, QStringLiteral("deSerializeOBCDataFromCxf() failed."));
        return false;
    }
    m_calibrationStandard = int(standard);
    return true;
}

bool Cxf3OBCParametersFile::applyToModel(OBCParametersModel* model)
{
    TestChartInfo* chart = measurementChart();
    // A null model gives a null obc, so the one test below also covers the later use of model.
    OBCInfo* obc = model ? model->obcInfo() : nullptr;
    if (!chart || !obc) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3OBCParametersFile::applyToModel(): there is no chart to fill."));
        return false;
    }
    const int workflowType = WorkflowModel::getCurrentWorkflowType();
    // The defaults come first because they would otherwise overwrite the patches, title and
    // attributes set next. The calibration standard follows the attributes, so the member's value
    // is the last one applied.
    chart->setDefaults();
    chart->setPatches(patchList, QStringLiteral("Core"));
    chart->setTitleString(m_name);
    chart->fromAttributeMap(QMap<QString, QString>(attributeMap), workflowType, 8);
    chart->setCalibrationStandard(eDeviceCalibrationStandard(m_calibrationStandard), workflowType);
    obc->reset();
    obc->copyPatchesFrom(m_grayPatches);
    obc->fromAttributeMap(QMap<QString, QString>(attributeMap));
    const int device = chart->measurementDevice();
    // Devices 1 and 3 pass 1 and the others pass 0: device 3 gives 1, device 2 gives 0. The device
    // is read only now because the chart has just taken the file's attributes.
    obc->onGrayChartUpdated(device == 1 || device == 3 ? 1 : 0);
    // Announced last, so that whoever reacts finds both charts filled.
    model->notifyOBCDataLoaded();
    return true;
}

bool Cxf3OBCParametersFile::saveOBCMeasurements(OBCParametersModel* model)
{
    return model && model->saveMeasurementFileWithOBC(filePath);
}

bool Cxf3OBCParametersFile::saveOBCFile(OBCParametersModel* model)
{
    // The 1.0 writer writes the file itself; the document write of a save would replace it.
    Q_UNUSED(model);
    logMessage(QStringLiteral("[NYI]: Cxf3OBCParametersFile::saveOBCFile()."));
    return false;
}

Cxf3OBCParametersFile1_1::Cxf3OBCParametersFile1_1(LogStream* logStream)
    : Cxf3OBCParametersFile(logStream)
{
}

bool Cxf3OBCParametersFile1_1::load(OBCParametersModel* model)
{
    TestChartInfo* chart = measurementChart();
    if (!chart || !model || !model->obcInfo()) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3OBCParametersFile1_1::load(): there is no chart to fill."));
        return false;
    }
    // This fills the chart in place, before the M0, M2 and grey checks below have run.
    if (!Cxf3MeasurementFile1_1::load(*chart, WorkflowModel::getCurrentWorkflowType())) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3MeasurementFile1_1::load() failed."));
        return false;
    }
    // The loaded patches carry the chart's standard now, which the model takes below.
    m_calibrationStandard = int(chart->calibrationStandard());
    if (WorkFlow* workflow = WorkFlow::getInstance())
        workflow->removeMeasurementCondition(0);
    WorkflowPages::instance().measurementModel->updateAfterLoad(patchList);
    ZVCT::MeasuredColorValue* m0 = nullptr;
    ZVCT::MeasuredColorValue* m2 = nullptr;
    // The first patch stands for the whole chart: it must hold both an M0 and an M2 value. The
    // empty test has to come first, as first() needs an element.
    if (patchList.isEmpty() || !patchList.first().measuredColor(eIlluminationM0, m0) || !m0
        || !patchList.first().measuredColor(eIlluminationM2, m2) || !m2) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3OBCParametersFile1_1::load(): Both M0 and M2 measurements are required for OBC."));
        return false;
    }
    OBCInfo& obc = *model->obcInfo();
    // The grey targets must be loaded before their measurements: loadGrayTargets empties
    // m_grayPatches and creates the patches that the two reads below fill.
    if (!loadGrayTargets(obc) || !loadOBCAttributes(obc))
        return false;
    QString specId;
    // Both groups are read before either result is tested, so a missing M0 group does not keep M2
    // from being read.
    const bool m0Read = readMeasurementGroup(eIlluminationM0, kGrayPrefix, m_grayPatches, specId);
    const bool m2Read = readMeasurementGroup(eIlluminationM2, kGrayPrefix, m_grayPatches, specId);
    if (!m0Read || !m2Read) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3OBCParametersFile1_1::load(): Both M0 and M2 gray measurements are required for OBC."));
        return false;
    }
    return applyToModel(model);
}

bool Cxf3OBCParametersFile1_1::loadFromProfile(OBCParametersModel* model)
{
    // The 1.0 class has separate ways for files and profiles; here both take the same load.
    return load(model);
}

bool Cxf3OBCParametersFile1_1::loadGrayTargets(OBCInfo& obcInfo)
{
    KaleonString group(kGrayTarget);
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    // Starting as a failure means a call that sets no status is not mistaken for a success.
    KLStatus status = KL_FAILURE;
    ZVCxf3GetColors(stream, group.toUniString(), &colors, &count, &status);
    if (status != KL_SUCCESS)
        return false;
    // The old greys are dropped only once the file's colours were obtained, so a file without the
    // group leaves the list as it was.
    m_grayPatches.clear();
    ZVCT::PatchVec vec(m_grayPatches);
    if (!vec.zvAddTargets(colors, count))
        return false;
    // This copy holds the targets only. Callers copy the list again after reading the measurements
    // into m_grayPatches.
    obcInfo.copyPatchesFrom(m_grayPatches);
    return true;
}

bool Cxf3OBCParametersFile1_1::loadOBCAttributes(OBCInfo& obcInfo)
{
    return obcInfo.fromAttributeMap(QMap<QString, QString>(attributeMap));
}

// Adds to the document in a fixed order: the chart's measurements, the grey targets, the OBC
// attributes, then one grey group per condition. Nothing is written to filePath by the steps shown
// here; the callers do that once this returned true.
bool Cxf3OBCParametersFile1_1::saveOBCMeasurements(OBCParametersModel* model)
{
    try {
        MeasurementModel* measurement = WorkflowPages::instance().measurementModel;
        if (!model || !model->obcInfo() || !saveModelMeasurements(measurement, {}))
            return false;
        TestChartInfo& chart = *measurement->testChartInfo();
        QList<ZVCT::Patch> greys = model->obcInfo()->patchListCopy();
        // Without greys the document is complete with the chart alone, and the OBC attributes are
        // left out too.
        if (greys.isEmpty())
            return true;
        KaleonString target(kGrayTarget);
        if (!addTargetColors(target, colorSpaceFromIndex(TestChartColorSpace(chart.colorSpace())), greys)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Cxf3OBCParametersFile1_1::saveOBCMeasurements(): Error saving targets"));
            return false;
        }
        if (!addCustomAttributes(model->obcInfo()->toAttributeMap())) {
            logError(VELQUOR_LOCATION,
                QStringLiteral("Cxf3OBCParametersFile1_1::saveOBCMeasurements(): Error saving custom attributes."));
            return false;
        }
        // As the chart's: a workflow file keeps what any grey was read in, an OBC file what its first holds.
        const QList<int> conditions = measuredConditions(lenientRead ? greys : QList<ZVCT::Patch> { greys.first() },
            ZVCT::ColorValue::printMeasurementColorSpaces());
        // If the first grey of an OBC file holds M0 and M2, two groups are saved, each covering
        // all greys; a condition found only on a later grey adds none.
        for (int condition : conditions) {
            if (!save(condition, kGrayPrefix, greys, chart)) {
                logError(VELQUOR_LOCATION,
                    QStringLiteral(
                        "Cxf3OBCParametersFile1_1::saveOBCMeasurements(): Error saving measurements (condition=%1).")
                        .arg(condition));
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        // The program's own exception carries its message as a QString; for others what() is read
        // as UTF-8. Either way the save ends in false instead of throwing.
        const auto* own = dynamic_cast<const Exception*>(&e);
        logMessage(own ? own->text() : QString::fromUtf8(e.what()));
    } catch (...) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("Cxf3OBCParametersFile1_1::saveOBCMeasurements(): Unexpected exception."));
    }
    return false;
}

bool Cxf3OBCParametersFile1_1::saveOBCFile(OBCParametersModel* model)
{
    // The write is reached only with a completely built document.
    if (!saveOBCMeasurements(model))
        return false;
    return write();
}
