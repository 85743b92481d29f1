/*
 * Builds printer profiles from OBC-corrected M2 spectra, and loads and saves printer workflows
 * that carry OBC data. Version 2 objects leave workflows to the CxF wrapper as one text and refuse
 * to build profiles; version 3 objects work on the document stream and printer parameters
 * inherited from the parameters file. A profile build puts the corrected spectra into the chart
 * for its duration, adds the workflow data to the document and then calls the engine. A 1.1
 * workflow load gathers everything in copies and hands it to the shared models at the end.
 * saveWorkflowData fills the document for both the profile build and the 1.1 workflow save.
 */
#include "Cxf3OBCProfileFile.h"

#include <QFileInfo>
#include "FileSave/SaveFile.h"

#include <memory>

#include "ColorToolsLogger.h"
#include "CxfWrapper.h"
#include "Exception.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLString.h"
#include "KaleonHandles.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LightingInfo.h"
#include "LogStream.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// Versions other than 2 and 3 give null, so create and ofBytes test the result before using it.
// The caller owns the object.
Cxf3OBCProfileFile* makeFile(int version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    if (version == 3)
        return new Cxf3OBCProfileFile1_1(log);
    if (version == 2)
        return new Cxf3OBCProfileFile(log);
    return nullptr;
}

// The spectral value of the patch's M2 measurement, still the patch's; null when it has none.
ZVCT::SpectralColorValue* m2Spectrum(const ZVCT::Patch& patch)
{
    // The result points into the patch although the patch is const, so writing through it changes
    // the stored measurement. KeepM2Spectra and saveProfile rely on this.
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    // Each lookup uses the pointer the one before it delivered, so the order matters. A patch with
    // an M2 measurement but no spectral value also gives null.
    if (!patch.measuredColor(eIlluminationM2, measured) || !measured
        || !measured->colorValue(kZVColorSpaceSpectral, value) || !value || !value->toSpectral(spectral))
        return nullptr;
    return spectral;
}

// Puts the chart's measured M2 spectra back when the build returns, whichever way it does.
class KeepM2Spectra {
public:
    // The copies are independent of the chart, so overwriting a spectrum later does not change
    // what was kept.
    explicit KeepM2Spectra(TestChartInfo& chart)
        : m_chart(chart)
    {
        for (const ZVCT::Patch& patch : chart.patches()) {
            const ZVCT::SpectralColorValue* spectral = m2Spectrum(patch);
            // A patch without a spectrum still gets a null entry, which keeps the indexes in step:
            // with patch 1 of three lacking one, the list is copy, null, copy.
            m_kept.append(spectral ? std::make_shared<ZVCT::SpectralColorValue>(*spectral) : nullptr);
        }
    }
    ~KeepM2Spectra()
    {
        // Spectra are matched by position, so the patches must not be reordered while this object
        // lives. The values are written into the existing spectra; patches added or removed at the
        // end are tolerated by the double bound.
        QList<ZVCT::Patch>& patches = m_chart.patches();
        for (int i = 0; i < patches.size() && i < m_kept.size(); ++i) {
            ZVCT::SpectralColorValue* spectral = m2Spectrum(patches.at(i));
            if (spectral && m_kept.at(i))
                *spectral = *m_kept.at(i);
        }
    }

private:
    // Held by reference: the chart must outlive this object.
    TestChartInfo& m_chart;
    QVector<std::shared_ptr<ZVCT::SpectralColorValue>> m_kept;
};

} // namespace

// The 1.0 profile file also builds on the 1.1 parameters file, which is where the grey loading and
// saveOBCMeasurements used below come from.
Cxf3OBCProfileFile::Cxf3OBCProfileFile(LogStream* logStream)
    : Cxf3OBCParametersFile1_1(logStream)
{
}

// For saving: only the path is set, and nothing is read.
Cxf3OBCProfileFile* Cxf3OBCProfileFile::create(const QString& path, int version)
{
    Cxf3OBCProfileFile* file = makeFile(version);
    if (file)
        file->filePath = path;
    return file;
}

Cxf3OBCProfileFile* Cxf3OBCProfileFile::open(const QString& path, int& version)
{
    // Read once: the file object parses what its version was read from.
    QByteArray read;
    version = fileVersion(path, &read);
    return ofBytes(path, read, version);
}

Cxf3OBCProfileFile* Cxf3OBCProfileFile::ofBytes(const QString& path, const QByteArray& bytes, int version)
{
    Cxf3OBCProfileFile* file = makeFile(version);
    if (file) {
        // For "paper.glossy.icc" the name is "paper.glossy", since only the last suffix goes.
        file->setName(QFileInfo(path).completeBaseName());
        file->filePath = path;
        file->keepOpened(bytes);
    }
    return file;
}

bool Cxf3OBCProfileFile::saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings,
    const LightingInfo& lighting, OBCInfo& obcInfo, ZVProgressControlRef progress, KLStatus& status)
{
    Q_UNUSED(chart);
    Q_UNUSED(settings);
    Q_UNUSED(lighting);
    Q_UNUSED(obcInfo);
    Q_UNUSED(progress);
    Q_UNUSED(status);
    // status is left as the caller passed it, so the false result alone tells of the refusal.
    logError(VELQUOR_LOCATION,
        QStringLiteral("Cxf3OBCProfileFile::saveProfile(%1): creating v1.0 profiles is not supported.").arg(filePath));
    return false;
}

bool Cxf3OBCProfileFile::loadWorkflow(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings,
    LightingInfo& lighting, QMap<QString, QString>& attributes, PrinterQAInfo& qaInfo)
{
    // Set before the file is read, so that the reading already runs under the lenient rules.
    lenientRead = true;
    if (!readFile())
        return false;
    if (readText().isEmpty()) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3OBCParametersFile::loadWorkflow(): No CxF data."));
        return false;
    }
    const QString cxfText = QString::fromUtf8(readText());
    CxfWrapper* wrapper = CxfWrapper::getInstance();
    // The same text is tried as a printer workflow first and as a printer QA workflow second. A QA
    // file therefore loads successfully but still leaves the first attempt's error line in the
    // log.
    if (wrapper->deserializePrinterWorkflowFromCxf(
            cxfText, chart, obcInfo, settings, lighting, WorkflowModel::getCurrentWorkflowType(), attributes)) {
        chart.setTitleString(m_name);
        return true;
    }
    logError(VELQUOR_LOCATION,
        QStringLiteral("Cxf3OBCParametersFile::loadWorkflow(): deserializePrinterWorkflowFromCxf() failed."));
    if (wrapper->deSerializePrinterQAWorkflowFromCxf(cxfText, qaInfo, attributes)) {
        // On the QA way only the chart's colour space is set here, and the title is left alone.
        chart.setColorSpace(TestChartColorSpaceCMYK);
        return true;
    }
    logError(VELQUOR_LOCATION,
        QStringLiteral("Cxf3OBCParametersFile::loadWorkflow(): deSerializePrinterQAWorkflowFromCxf() failed."));
    return false;
}

bool Cxf3OBCProfileFile::saveWorkflow(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings,
    LightingInfo& lighting, const QMap<QString, QString>& attributes)
{
    // A workflow keeps to the largest chart as its measurement file does: nothing is written.
    if (!savesLargestChart(filePath, chart.patches().size()))
        return false;
    const QString text
        = CxfWrapper::getInstance()->serializePrinterWorkflowToCxf(chart, obcInfo, settings, lighting, attributes);
    if (text.isEmpty())
        return false;
    // Through a save file: a failed write leaves an earlier workflow file as it was.
    filesave::SaveFile file(filePath);
    const QByteArray bytes = text.toUtf8();
    // The conditions run left to right: commit is reached only after every byte was accepted, so a
    // short write never replaces the earlier file. keepPrivate comes before the first byte is
    // written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PathUtilities::keepPrivate(file)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("Cxf3OBCProfileFile::saveWorkflow(): cannot write %1.").arg(filePath));
        return false;
    }
    return true;
}

// Fills the document and the printer parameters but writes no file; its callers do that. The first
// failing step ends it, and what earlier steps added stays in the document.
bool Cxf3OBCProfileFile::saveWorkflowData(OBCParametersModel* model, const ProfileSettingsInfo& settings,
    const QMap<QString, QString>& attributes, const LightingInfo& lighting)
{
    if (!saveOBCMeasurements(model)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving Measurements"));
        return false;
    }
    // The settings and the caller's workflow attributes join the OBC attributes that
    // saveOBCMeasurements adds when there are greys.
    if (!addCustomAttributes(settings.toAttributeMap())) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error adding profile settings attributes"));
        return false;
    }
    if (!addCustomAttributes(attributes)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving custom workflow attributes"));
        return false;
    }
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    if (!wrapper->setViewIlluminantAndAttributes(m_printerParams, lighting)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving Lighting params"));
        return false;
    }
    // The wrapper releases the parameters when it cannot fill them.
    if (!wrapper->fillPrinterProfileParams(m_printerParams, settings)) {
        // The pointer is cleared because it would otherwise refer to released parameters.
        m_printerParams = nullptr;
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving profile settings params"));
        return false;
    }
    try {
        setProfileParams();
    } catch (const Exception& e) {
        // Only the program's own Exception becomes a false result here; other exceptions pass
        // through to the caller.
        logError(VELQUOR_LOCATION, e.text());
        return false;
    }
    return true;
}

Cxf3OBCProfileFile1_1::Cxf3OBCProfileFile1_1(LogStream* logStream)
    : Cxf3OBCProfileFile(logStream)
{
}

// Runs from metadata over the M2 check, the correction and the document to the engine call. The
// chart's spectra are overwritten on the way and restored by keep on each return after it is
// created.
bool Cxf3OBCProfileFile1_1::saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings,
    const LightingInfo& lighting, OBCInfo& obcInfo, ZVProgressControlRef progress, KLStatus& status)
{
    const int count = chart.patches().size();
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    KaleonEngine::MapHandle metadata(ZVNameValueMapCreate(&status));
    // The metadata is attached only to a map that was created, and the one test below catches a
    // failure of either step.
    if (status == KL_SUCCESS)
        wrapper->attachOBCPrinterMetadata(metadata.get(), status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3OBCParametersFile1_1::saveProfile(): ZVNameValueMapCreate() failed."));
        return false;
    }
    // Every chart patch needs an M2 spectrum to take its correction; checked before the engine
    // is asked for the correction, whose own refusal would not name the missing patch.
    for (const ZVCT::Patch& patch : chart.patches()) {
        if (!m2Spectrum(patch)) {
            logError(VELQUOR_LOCATION, QStringLiteral("Cxf3OBCProfileFile1_1::saveProfile(): M2 lookup failed."));
            return false;
        }
    }
    // The correction goes into the build and its document only; the chart keeps what was measured.
    KeepM2Spectra keep(chart);
    QList<ZVCT::Patch> corrected;
    // Named because constData must stay valid during the call below; a temporary for each argument
    // would not give one shared array and size.
    const QVector<int> indexes = obcInfo.grayPatchIndexes();
    if (!wrapper->getOBCCorrectedMeasurements(
            chart.patches(), obcInfo.patchListCopy(), indexes.constData(), indexes.size(), corrected)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3OBCParametersFile1_1::saveProfile(): getOBCCorrectedMeasurements() failed."));
        return false;
    }
    QList<ZVCT::Patch>& patches = chart.patches();
    // Chart and corrected patches are paired by index. With three chart patches but two corrected
    // ones, index 2 finds no source and the build stops; keep then restores patches 0 and 1, which
    // were already overwritten.
    for (int i = 0; i < count; ++i) {
        ZVCT::SpectralColorValue* into = i < patches.size() ? m2Spectrum(patches.at(i)) : nullptr;
        const ZVCT::SpectralColorValue* from = i < corrected.size() ? m2Spectrum(corrected.at(i)) : nullptr;
        if (!into || !from) {
            logError(VELQUOR_LOCATION, QStringLiteral("Cxf3OBCProfileFile1_1::saveProfile(): M2 lookup failed."));
            return false;
        }
        *into = *from;
    }
    // Targets and measurements both come from the corrected list, so the two arrays describe the
    // same patches in the same order.
    ZVCT::PatchVec vec(corrected);
    QVector<ZVColorRef> targets;
    QVector<ZVColorRef> measured;
    // The engine gets two bare arrays and a single count, so both must hold exactly count entries
    // or it would read past the end of the shorter one.
    if (!vec.zvTargets(targets) || !vec.zvMeasurements(eIlluminationM2, kZVColorSpaceSpectral, measured)
        || targets.size() != count || measured.size() != count)
        return false;
    // A failure here leaves the profile without the workflow data; its own line says why.
    saveWorkflowData(WorkflowPages::instance().obcParametersModel, settings, {}, lighting);
    KaleonString path(filePath);
    KaleonEngine::DeviceProfileHandle built(ZVCxf3CreateProfileAdv(stream, targets.constData(), measured.constData(),
        path.toUniString(), count, m_printerParams, metadata.get(), progress, &status));
    // Success needs both a profile and a good status; the handle owns the profile and lets it go
    // on return.
    if (built.get() && status == KL_SUCCESS)
        return true;
    // A cancelled build also returns true. A caller that must tell it from a finished one has to
    // look at status, which still holds KL_STOPPED.
    if (status == KL_STOPPED) {
        logError(VELQUOR_LOCATION, QStringLiteral("ZVCxf3CreateProfileAdv() canceled by user. %1").arg(status));
        return true;
    }
    logError(
        VELQUOR_LOCATION, QStringLiteral("Error creating profile in ZVCxf3CreateProfileAdv(). Error %1").arg(status));
    return false;
}

// The chart and OBC info passed in are not used: the results go to those of the shared measurement
// and OBC models. Settings, lighting and attributes do go back through the parameters.
bool Cxf3OBCProfileFile1_1::loadWorkflow(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings,
    LightingInfo& lighting, QMap<QString, QString>& attributes, PrinterQAInfo& qaInfo)
{
    Q_UNUSED(chart);
    Q_UNUSED(obcInfo);
    Q_UNUSED(qaInfo);
    lenientRead = true;
    MeasurementModel* measurement = WorkflowPages::instance().measurementModel;
    OBCParametersModel* model = WorkflowPages::instance().obcParametersModel;
    if (!measurement || !measurement->testChartInfo() || !model || !model->obcInfo()) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3OBCProfileFile1_1::loadWorkflow(): there is no chart to fill."));
        return false;
    }
    // Read into copies, taken only when the whole file was read: a file refused late in the read
    // leaves the workflow's chart, greys and settings as they were.
    TestChartInfo read;
    // The copy starts as the current chart, and the load works on it instead of on the model's
    // own.
    read.assignExactly(*measurement->testChartInfo());
    if (!Cxf3MeasurementFile1_1::load(read, WorkflowModel::getCurrentWorkflowType())) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3MeasurementFile1_1::load() failed."));
        return false;
    }
    OBCInfo obc;
    obc = *model->obcInfo();
    // A workflow without grey data loads too.
    loadGrayTargets(obc);
    // The results of this and the two grey reads are not tested, so a workflow with only M0 greys
    // loads, whereas loading an OBC parameters file demands both M0 and M2.
    loadOBCAttributes(obc);
    QString specId;
    readMeasurementGroup(eIlluminationM0, kGrayPrefix, m_grayPatches, specId);
    readMeasurementGroup(eIlluminationM2, kGrayPrefix, m_grayPatches, specId);
    // The OBC chart took the greys before their measurements were read.
    if (!m_grayPatches.isEmpty())
        obc.copyPatchesFrom(m_grayPatches);
    // The caller's map is replaced only after the last check. The file's attributes are read
    // twice, once into this copy and once into the object's own attributeMap.
    QMap<QString, QString> readAttributes = attributes;
    if (!loadCustomAttributes(readAttributes) || !loadCustomAttributes(attributeMap))
        return false;
    // The printer parameters of the document the stream read above: the text is not parsed again.
    KLStatus status = KL_FAILURE;
    // No handle owns these parameters, so each return from here on has to release them first.
    ZVProfilePrinterParamsRef printer = ZVCxf3GetPrinterProfileParams(stream, &status);
    if (!printer || status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("ZVCxf3GetPrinterProfileParams() failed. Error = %1.").arg(status));
        ZVProfilePrinterParamsRelease(printer);
        return false;
    }
    // The workflow model takes the file's attributes after the chart, as a whole read gives them.
    if (!receivesWorkflowModel()) {
        ZVProfilePrinterParamsRelease(printer);
        return restoreWorkflowModel();
    }
    // The last refusal lies behind, so the copies are now handed over. The chart goes first
    // because updateAfterLoad works on the model that holds it.
    measurement->testChartInfo()->assignExactly(read);
    if (WorkFlow* workflow = WorkFlow::getInstance())
        workflow->removeMeasurementCondition(0);
    measurement->updateAfterLoad(patchList);
    *model->obcInfo() = obc;
    restoreWorkflowModel();
    attributes = readAttributes;
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    // The attributes are applied after the engine's parameters, so they have the last word on a
    // setting that both carry. The parameters are released only when settings and lighting have
    // been read from them.
    wrapper->readPrinterProfileParams(printer, settings, true);
    wrapper->readViewIlluminant(printer, lighting);
    ZVProfilePrinterParamsRelease(printer);
    settings.fromAttributeMap(attributes, true);
    return true;
}

// Saves the greys and chart of the shared models, not the two passed in.
bool Cxf3OBCProfileFile1_1::saveWorkflow(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings,
    LightingInfo& lighting, const QMap<QString, QString>& attributes)
{
    Q_UNUSED(chart);
    Q_UNUSED(obcInfo);
    // Makes saveOBCMeasurements look for conditions on all greys instead of the first alone, so it
    // must be set before the data is gathered.
    lenientRead = true;
    if (!saveWorkflowData(WorkflowPages::instance().obcParametersModel, settings, attributes, lighting))
        return false;
    return write();
}
