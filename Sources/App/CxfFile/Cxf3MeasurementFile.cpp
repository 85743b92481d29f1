/*
 * Reads and writes CxF3 measurement documents and moves their patches between files, charts,
 * analysis models and profiles. The static open functions work out the document version first and
 * create the matching class. A load() then reads the file, has the document turned into patches
 * and attributes, and passes the result to the chart, model or list it was given. Saving goes the
 * other way through saveChartFile(), which serialises the whole chart before touching the target
 * file. Colours gathered for the engine are references into the patches, so the patches must
 * outlive the call that uses them.
 */
#include "Cxf3MeasurementFile.h"

#include <QFileInfo>
#include "FileSave/SaveFile.h"

#include "ColorToolsLogger.h"
#include "ColorValue.h"
#include "Customization.h"
#include "Cxf3MeasurementFile1_1.h"
#include "Cxf3MeasurementOnlyFile1_1.h"
#include "CxfWrapper.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "FirstMeasuredValue.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLProfileAtoB.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "LogStream.h"
#include "Logger.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"

const QString Cxf3MeasurementFile::kMeasurementPrefix = QStringLiteral("Measurement");
const QString Cxf3MeasurementFile::kMeasurementNotYetDefined = QStringLiteral("MeasurementNotYetDefined");
const QString Cxf3MeasurementFile::kSelectedMeasurementCondition = QStringLiteral("SelectedMeasurementCondition");

Cxf3MeasurementFile::Cxf3MeasurementFile(LogStream* logStream)
    : Cxf3PatchSetFile1_1(logStream)
{
}

// This object owns the printer parameters. Code that lets something else release them has to set
// m_printerParams to null, or they are released again here.
Cxf3MeasurementFile::~Cxf3MeasurementFile()
{
    ZVProfilePrinterParamsRelease(m_printerParams);
}

// A null stream is allowed and simply drops the text.
void Cxf3MeasurementFile::logError(const QString& location, const QString& text) const
{
    if (logStream)
        logStream->error(location, text);
}

void Cxf3MeasurementFile::logMessage(const QString& text) const
{
    if (logStream)
        logStream->message(text);
}

namespace {

// The file object of version for what was read of path.
Cxf3MeasurementFile* measurementFileOf(const QString& path, const QByteArray& read, int version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    Cxf3MeasurementFile* file = nullptr;
    if (version == 3)
        file = new Cxf3MeasurementFile1_1(log);
    else if (version == 2)
        file = new Cxf3MeasurementFile(log);
    if (file) {
        // The name is the file name without its folder and last suffix, so chart.v2.cxf becomes
        // chart.v2.
        file->setName(QFileInfo(path).completeBaseName());
        file->filePath = path;
        file->keepOpened(read);
    }
    return file;
}

} // namespace

// version is filled even when the result is null, so a caller can see what was found. Only 2 and 3
// yield an object, and the caller owns it.
Cxf3MeasurementFile* Cxf3MeasurementFile::open(const QString& path, int& version)
{
    // Read once: the file object parses what its version was read from.
    QByteArray read;
    version = fileVersion(path, &read);
    return measurementFileOf(path, read, version);
}

Cxf3MeasurementFile* Cxf3MeasurementFile::open(QFile& file, const QString& path, int& version)
{
    QByteArray read;
    version = fileVersion(file, path, read);
    return measurementFileOf(path, read, version);
}

Cxf3MeasurementFile* Cxf3MeasurementFile::open(const QString& path, const QByteArray& bytes, int& version)
{
    version = bytesVersion(path, bytes);
    return measurementFileOf(path, bytes, version);
}

// Opens the CxF document embedded in a profile rather than a CxF file. The version comes from the
// creator, application and number strings stored with it, and anything but 2 or 3 gives null. On
// the two early failures version stays as the caller passed it.
Cxf3MeasurementFile* Cxf3MeasurementFile::openFromProfile(const QString& profilePath, int& version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    KaleonString path(profilePath);
    KLStatus status = KL_FAILURE;
    ZVStreamHandle profileStream = ZVCxf3ProfileOpenStream(path.toUniString(), &status);
    if (status != KL_SUCCESS || !profileStream) {
        if (log)
            log->error(VELQUOR_LOCATION, QStringLiteral("ZVCxf3ProfileOpenStream() failed, error = %1.").arg(status));
        ZVCxf3CloseStream(profileStream, &status);
        return nullptr;
    }
    ZVUniStringRef creator = nullptr, application = nullptr, number = nullptr;
    const bool read = ZVCxf3ProfileGetVersionInfo(profileStream, &creator, &application, &number, &status);
    const QString creatorText = fromZVUniString(creator);
    const QString applicationText = fromZVUniString(application);
    const QString numberText = fromZVUniString(number);
    // The strings are already copied, and they are released before read is tested, so the failure
    // return has only the stream left to close.
    ZVUniStringRelease(creator);
    ZVUniStringRelease(application);
    ZVUniStringRelease(number);
    if (!read) {
        if (log)
            log->error(
                VELQUOR_LOCATION, QStringLiteral("ZVCxf3ProfileGetVersionInfo() failed, error = %1.").arg(status));
        ZVCxf3CloseStream(profileStream, &status);
        return nullptr;
    }
    version = versionFromInfo(creatorText, applicationText, numberText);
    Cxf3MeasurementFile* file = nullptr;
    if (version == 2)
        file = new Cxf3MeasurementFile(log);
    else if (version == 3)
        file = new Cxf3MeasurementFile1_1(log);
    if (file) {
        file->setName(QFileInfo(profilePath).completeBaseName());
        // The profile is recorded as the origin; unlike in measurementFileOf(), filePath is not
        // assigned here.
        file->setOpenedFrom(profilePath);
        const char* text = nullptr;
        // The text is copied into the object before the stream that delivered it is closed. If the
        // engine gives no text, the object is still returned, with cxfText not assigned.
        if (ZVCxf3ProfileGetCxfData(profileStream, &text, &status) && text)
            file->cxfText = QString::fromUtf8(text);
    }
    ZVCxf3CloseStream(profileStream, &status);
    return file;
}

// The full flag picks between two classes only for version 3. Version 2 has no measurement-only
// form, so that combination throws Exception, and any version other than 2 or 3 gives null.
// Callers have to be ready for both outcomes.
Cxf3MeasurementFile* Cxf3MeasurementFile::createForSave(const QString& path, bool full, int version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    Cxf3MeasurementFile* file = nullptr;
    if (version == 3) {
        if (full)
            file = new Cxf3MeasurementFile1_1(log);
        else
            file = new Cxf3MeasurementOnlyFile1_1(log);
    } else if (version == 2) {
        if (!full)
            throw Exception(
                QStringLiteral("%1: v1.0 does not support this measurement file format.").arg(VELQUOR_LOCATION));
        file = new Cxf3MeasurementFile(log);
    }
    if (file)
        file->filePath = path;
    return file;
}

// Appends one colour per patch, in patch order, and stops at the first patch without a usable
// value. On false, the vector still holds what was gathered before that patch: if the third of
// five patches is unmeasured, two references remain, so the vector is not to be used then.
bool Cxf3MeasurementFile::collectMeasuredColors(const QList<ZVCT::Patch>& patches, eIlluminationMode condition,
    const QVector<ZVColorSpace>& spaces, QVector<ZVColorRef>& colors)
{
    // Existing entries are counted in, since the vector is appended to and not cleared.
    colors.reserve(colors.size() + patches.size());
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!patch.measuredColor(condition, measured) || !measured)
            return false;
        ZVCT::ColorValue* value = nullptr;
        if (!ZVCT::firstMeasuredValueInSpaces(*measured, spaces, &value) || !value)
            return false;
        // The conversion yields a reference that is not released here; it is good only while the
        // patch keeps its value.
        ZVColorRef colour = *value;
        if (!colour)
            return false;
        colors.append(colour);
    }
    return true;
}

// Works on the open stream, so the document must have been read first. standard goes both ways: a
// negative value goes in as unknown, and it is overwritten only when the read is accepted. A chart
// over the size limit returns false with patches emptied, though attributes may already have been
// filled.
bool Cxf3MeasurementFile::deserialize(
    QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes, int& standard, bool anchorFlag)
{
    // A 1.0 document is taken apart whole by the wrapper on the open stream; the anchor is left
    // open (-1) and no workflow is named, so the wrapper settles the standard on its own rules.
    auto read = eDeviceCalibrationStandard(standard < 0 ? int(eCalibrationStandardUnknown) : standard);
    const bool done = CxfWrapper::getInstance()->deSerializeMeasurementsFromCxf(
        stream, patches, attributes, read, anchorFlag, eDeviceCalibrationStandard(-1), 0);
    // The engine's bound on colours has kept the cost of the read small; what is kept is the
    // largest chart's.
    if (done && !readsLargestChart(patches.size())) {
        patches.clear();
        return false;
    }
    if (done)
        standard = int(read);
    return done;
}

// m_calibrationStandard goes in as the starting standard and receives the result, which is how
// calibrationStandard() can report it afterwards.
bool Cxf3MeasurementFile::load(TestChartInfo& chart, int workflowType)
{
    if (!readFile())
        return false;
    patchList.clear();
    if (!deserialize(patchList, attributeMap, m_calibrationStandard, false)) {
        logError(VELQUOR_LOCATION, QStringLiteral("deSerializeMeasurementsFromCxf() failed."));
        return false;
    }
    // The attributes go in first; the standard, condition, patches and title follow, so these
    // explicit values are set last. The condition is fixed at M2, in line with
    // measurementCondition().
    chart.fromAttributeMap(QMap<QString, QString>(attributeMap), workflowType, 8);
    chart.setCalibrationStandard(eDeviceCalibrationStandard(m_calibrationStandard), workflowType);
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setPatches(patchList, QStringLiteral("Core"));
    chart.setTitleString(m_name);
    return true;
}

bool Cxf3MeasurementFile::load(DataAnalysisModel* model, int dataSet)
{
    if (!model || (dataSet != 1 && dataSet != 2))
        return false;
    if (!readFile())
        return false;
    // list refers to the model's own data set, so deserialize() writes straight into the model.
    // The set is cleared only once the file has been read: an unreadable file leaves the old data
    // in place, while one that reads but does not parse leaves the old data gone and the standard
    // unknown.
    QList<ZVCT::Patch>& list = dataSet == 1 ? model->getDataSetA() : model->getDataSetB();
    if (dataSet == 1) {
        model->clearDataSetA();
        model->setDataSetACalibrationStandard(eCalibrationStandardUnknown);
    } else {
        model->clearDataSetB();
        model->setDataSetBCalibrationStandard(eCalibrationStandardUnknown);
    }
    QMap<QString, QString> unused;
    // -1 makes deserialize() start from an unknown standard.
    int standard = -1;
    if (!deserialize(list, unused, standard, false)) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("Error deserializing CxF measurement data from file: %1.").arg(filePath));
        return false;
    }
    if (dataSet == 1) {
        model->setDataSetAName(filePath);
        model->setDataSetACalibrationStandard(eDeviceCalibrationStandard(standard));
    } else {
        model->setDataSetBName(filePath);
        model->setDataSetBCalibrationStandard(eDeviceCalibrationStandard(standard));
    }
    // The first patch decides: choices in the order M0, M1, M2, the last of them selected.
    ZVCT::IlluminationModeList choices;
    if (!list.isEmpty()) {
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            if (list.first().measuredColor(mode, measured) && measured)
                choices.append(mode);
        }
    }
    // A first patch with M0 and M2 values gives the choices M0 and M2 and selects M2. An empty
    // list, or a first patch with none of the three, gives no choices and a selection of -1.
    const auto selected = choices.isEmpty() ? eIlluminationMode(-1) : choices.last();
    model->setSelectedMeasurementCondition(dataSet, selected);
    model->setMeasurementConditionChoices(dataSet, choices);
    return true;
}

// Parses into the members because updateReference() takes the patches and attributes from there;
// only the standard is passed as an argument, and it is not kept in m_calibrationStandard.
bool Cxf3MeasurementFile::load(ReferenceQASettingsModel* model)
{
    if (!readFile())
        return false;
    patchList.clear();
    int standard = -1;
    if (!deserialize(patchList, attributeMap, standard, true)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Failed to deSerialize and update from file: %1").arg(filePath));
        return false;
    }
    return updateReference(model, standard);
}

bool Cxf3MeasurementFile::load(QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes)
{
    if (!readFile())
        return false;
    // Uses the wrapper's text form: writeString() supplies the document as a string, and the
    // caller's containers are filled directly. patchList and attributeMap are not passed.
    const bool done = CxfWrapper::getInstance()->deSerializeMeasurementsFromCxf(writeString(), patches, attributes);
    if (!done)
        logError(VELQUOR_LOCATION, QStringLiteral("Failed to deSerialize and update from file: %1").arg(filePath));
    return done;
}

// The attributes are ignored; what is saved comes from the model's chart. A null model or one
// without a chart returns false with no log entry.
bool Cxf3MeasurementFile::saveModel(MeasurementModel* model, const QMap<QString, QString>& attributes)
{
    Q_UNUSED(attributes);
    return model && model->testChartInfo() && saveChartFile(*model->testChartInfo());
}

bool Cxf3MeasurementFile::saveChart(TestChartInfo& chart)
{
    return saveChartFile(chart);
}

bool Cxf3MeasurementFile::saveWorkflow(MeasurementModel* model, const QMap<QString, QString>& attributes)
{
    Q_UNUSED(model);
    Q_UNUSED(attributes);
    logMessage(QStringLiteral("[NYI]: Cxf3MeasurementFile::saveWorkflow()."));
    return false;
}

// Reports that there is no id and leaves id as the caller passed it.
bool Cxf3MeasurementFile::measurementId(int condition, const QString& prefix, QString& id)
{
    Q_UNUSED(condition);
    Q_UNUSED(prefix);
    Q_UNUSED(id);
    return false;
}

const QList<ZVCT::Patch>& Cxf3MeasurementFile::patches() const
{
    return patchList;
}

int Cxf3MeasurementFile::patchCount() const
{
    return patchList.size();
}

// Tells something about the file only after load(chart, workflowType); the other load() overloads
// do not store a standard in this member. The return value is true even before a load.
bool Cxf3MeasurementFile::calibrationStandard(int& standard) const
{
    standard = m_calibrationStandard;
    return true;
}

QString Cxf3MeasurementFile::name() const
{
    return m_name;
}

void Cxf3MeasurementFile::setName(const QString& name)
{
    m_name = name;
}

// The reference stays owned by this object, so the caller must not release it.
ZVProfilePrinterParamsRef Cxf3MeasurementFile::profileParams() const
{
    return m_printerParams;
}

// Puts the printer parameters into the open document, so the stream has to be open and the
// parameters filled beforehand. Failure is reported by an exception and not by a return value.
void Cxf3MeasurementFile::setProfileParams()
{
    KLStatus status = KL_FAILURE;
    ZVCxf3AddProfileParams(stream, ZVProfileParamsFromPrinter(m_printerParams), &status);
    if (status != KL_SUCCESS)
        throw Exception(
            QStringLiteral("Cxf3MeasurementFile::setProfileParams(): ZVCxf3AddProfileParams() failed. Error = %1.")
                .arg(status));
}

// A fixed answer: this class treats its measurements as M2, which its chart loads and
// addMeasurementColors() use as well.
bool Cxf3MeasurementFile::measurementCondition(int& condition)
{
    condition = eIlluminationM2;
    return true;
}

// The patches stay in patchList and are reached through patches(); the chart itself receives only
// the calibration standard, both as its default and for the current workflow type.
bool Cxf3MeasurementFile::load(TestChartInfo& chart)
{
    if (!readFile())
        return false;
    patchList.clear();
    int standard = -1;
    if (!deserialize(patchList, attributeMap, standard, true)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Failed to deSerialize and update from file: %1").arg(filePath));
        return false;
    }
    const int workflowType = WorkflowModel::getCurrentWorkflowType();
    chart.setDefaultCalibrationStandard(eDeviceCalibrationStandard(standard));
    chart.setCalibrationStandard(eDeviceCalibrationStandard(standard), workflowType);
    WorkFlow* workflow = WorkFlow::getInstance();
    if (workflow) {
        // The old condition at index 1 is removed before the new list is set, and M2 is selected
        // only once the list contains it.
        workflow->removeMeasurementCondition(1);
        workflow->setMeasurementConditionList(1, ZVCT::IlluminationModeList { eIlluminationM2 });
        workflow->setMeasurementCondition(1, eIlluminationM2);
    }
    return true;
}

bool Cxf3MeasurementFile::query()
{
    return false;
}

bool Cxf3MeasurementFile::loadWorkflow(MeasurementModel* model, QMap<QString, QString>& attributes)
{
    Q_UNUSED(model);
    Q_UNUSED(attributes);
    logMessage(QStringLiteral("[NYI]: Cxf3MeasurementFile::loadWorkflow()."));
    return false;
}

bool Cxf3MeasurementFile::loadsMeasurements() const
{
    return m_loadsMeasurements;
}

void Cxf3MeasurementFile::setLoadsMeasurements(bool on)
{
    m_loadsMeasurements = on;
}

// Rebuilds patches from the CxF document inside a profile: the first device group gives the
// targets, the first Lab or spectral group the measurements. A false return can leave patches
// filled with targets but without measurements, so the result has to be checked before the list is
// used.
bool Cxf3MeasurementFile::loadFromProfileData(
    ZVProfileRef profile, QList<ZVCT::Patch>& patches, ZVColorSpace targetSpace, int condition)
{
    KLStatus status = KL_FAILURE;
    ZVUniStringRef buffer = ZVProfileGetCxfDataBufferFromProfile(profile, &status);
    const QString text = fromZVUniString(buffer);
    ZVUniStringRelease(buffer);
    // buffer is only compared with null here; the object it named has already been released.
    if (!buffer || status != KL_SUCCESS || text.isEmpty())
        return false;
    // The document is read from memory by a stream of its own: no file in a shared folder.
    Cxf3MeasurementFile reader(logStream);
    if (!reader.readString(text))
        return false;
    QList<ZVColorSpace> deviceSpaces { kZVColorSpaceRGB, kZVColorSpaceCMYK, kZVColorSpace5Color, kZVColorSpace6Color,
        kZVColorSpace7Color, kZVColorSpace8Color };
    QList<ZVColorSpace> measuredSpaces { kZVColorSpaceLab, kZVColorSpaceSpectral };
    QStringList targetTypes, measurementTypes;
    // Only the first type name from each query is used, so both lists need an entry and that entry
    // must not be empty.
    if (!reader.objectTypes(deviceSpaces, targetTypes) || !reader.objectTypes(measuredSpaces, measurementTypes)
        || targetTypes.isEmpty() || measurementTypes.isEmpty() || targetTypes.first().isEmpty()
        || measurementTypes.first().isEmpty())
        return false;
    if (!reader.getPatchGroup(targetTypes.first(), targetSpace, patches))
        return false;
    // Spectral data is preferred and Lab is the fallback. The first space that delivers colours
    // settles it: if zvSetMeasurements() then fails on spectral data, Lab is not tried.
    for (ZVColorSpace space : { kZVColorSpaceSpectral, kZVColorSpaceLab }) {
        ZVColorRef* colors = nullptr;
        unsigned count = 0;
        if (reader.getColors(measurementTypes.first(), space, colors, count, true) && colors && count > 0) {
            ZVCT::PatchVec vec(patches);
            return vec.zvSetMeasurements(eIlluminationMode(condition), colors, count);
        }
    }
    return false;
}

// Takes colour pairs from the profile's AtoB data: device colours become targets, Lab colours
// their measurements under the given condition. One count covers both arrays, so entry i of one
// belongs to entry i of the other.
bool Cxf3MeasurementFile::loadFromAToBTag(ZVProfileRef profile, QList<ZVCT::Patch>& patches, int condition)
{
    ZVColorRef* device = nullptr;
    ZVColorRef* lab = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVProfileGetColorDataFromAtoB(profile, &device, &lab, &count, &status);
    // The arrays are ours; the patches take copies.
    struct Arrays {
        // The members are references, so the destructor works on the method's own locals, and both
        // arrays are released on each return below.
        ZVColorRef*& device;
        ZVColorRef*& lab;
        unsigned long& count;
        ~Arrays()
        {
            ZVColorArrayRelease(device, count);
            ZVColorArrayRelease(lab, count);
        }
    } arrays { device, lab, count };
    if (status != KL_SUCCESS || !device || !lab || count == 0) {
        // A second status, so that fetching the description for the log cannot overwrite the error
        // code being reported.
        KLStatus ignored = KL_FAILURE;
        ZVUniStringRef description = ZVProfileGetDescription(profile, &ignored);
        const QString text = fromZVUniString(description);
        ZVUniStringRelease(description);
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to read data from A2B tag for profile %1. Error code: %2").arg(text).arg(status));
        return false;
    }
    // Targets go in first: they add the patches, and zvSetMeasurements() then gives those patches
    // their values.
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(device, count)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to add targets"));
        return false;
    }
    if (!vec.zvSetMeasurements(eIlluminationMode(condition), lab, count)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to add measurements"));
        return false;
    }
    return true;
}

// A patch without a usable M2 value stops the call before the engine sees anything, and that case
// is not logged here. Past that point an engine failure is thrown as an Exception, so it shares
// the handlers below with whatever the other calls throw and comes back as false.
bool Cxf3MeasurementFile::addMeasurementColors(
    const QString& group, QList<ZVCT::Patch>& patches, ZVProfileParamsRef extra)
{
    QVector<ZVColorRef> colors;
    if (!collectMeasuredColors(patches, eIlluminationM2, ZVCT::ColorValue::printMeasurementColorSpaces(), colors))
        return false;
    try {
        KaleonString name(group);
        ZVUniStringRef message = nullptr;
        KLStatus status = KL_FAILURE;
        ZVCxf3AddColors(
            stream, name.toUniString(), colors.constData(), (unsigned long)colors.size(), extra, &message, &status);
        // The message is copied and released before the status test, because the throw would
        // otherwise skip the release.
        const QString engineMessage = fromZVUniString(message);
        ZVUniStringRelease(message);
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("ZVCxf3AddColors() failed: Error %1 = %2").arg(status).arg(engineMessage));
    } catch (const Exception& e) {
        logError(VELQUOR_LOCATION, e.text());
        return false;
    } catch (...) {
        logError(VELQUOR_LOCATION, QStringLiteral("Unexpected exception."));
        return false;
    }
    return true;
}

bool Cxf3MeasurementFile::addMeasuredColors()
{
    logMessage(QStringLiteral("[NYI]: Cxf3MeasurementFile::addMeasuredColors()."));
    return false;
}

// The caller's list is cleared only after the engine has delivered colours, so a failed lookup
// leaves it as it was. The list is then empty, with no patches to attach values to, hence
// zvAddMeasurements() and not zvSetMeasurements().
bool Cxf3MeasurementFile::getMeasuredColors(
    const QString& group, ZVColorSpace colorSpace, int condition, QList<ZVCT::Patch>& patches)
{
    ZVColorRef* colors = nullptr;
    unsigned count = 0;
    if (!getColors(group, colorSpace, colors, count, false)) {
        logError(VELQUOR_LOCATION, QStringLiteral("getMeasuredColors(): getColorObjects() failed."));
        return false;
    }
    patches.clear();
    ZVCT::PatchVec vec(patches);
    return vec.zvAddMeasurements(eIlluminationMode(condition), colors, count);
}

bool Cxf3MeasurementFile::addMeasurementCondition()
{
    logMessage(QStringLiteral("[NYI]: Cxf3MeasurementFile::addMeasurementCondition()."));
    return false;
}

// Depends on load() having filled attributeMap and patchList. The reference chart is required,
// whereas the measurement chart and the analysis model are updated only if they exist.
bool Cxf3MeasurementFile::updateReference(ReferenceQASettingsModel* model, int standard)
{
    TestChartInfo* reference = model ? model->referenceChart() : nullptr;
    if (!reference) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("Cxf3MeasurementFile::updateReference(): there is no reference chart."));
        return false;
    }
    const int workflowType = WorkflowModel::getCurrentWorkflowType();
    reference->fromAttributeMap(attributeMap, workflowType, 8);
    reference->setTitleString(QFileInfo(filePath).fileName());
    reference->setPatches(patchList, QStringLiteral("Core"));
    reference->setDefaultCalibrationStandard(eDeviceCalibrationStandard(standard));
    if (TestChartInfo* measurement = WorkflowPages::instance().measurementChart)
        measurement->setDefaultCalibrationStandard(eDeviceCalibrationStandard(standard));
    if (DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel) {
        // Data set 2 is fixed at M2, while data set 1 follows the reference chart, whose condition
        // is read after the file's attributes have been applied.
        analysis->setSelectedMeasurementCondition(2, eIlluminationM2);
        analysis->setSelectedMeasurementCondition(1, eIlluminationMode(reference->selectedMeasurementCondition()));
    }
    return true;
}

// saveModel() and saveChart() both end here. A chart without measurements or beyond the size limit
// is turned away before it is serialised; the size check returns without logging here.
bool Cxf3MeasurementFile::saveChartFile(TestChartInfo& chart)
{
    Logger* log = mainLog();
    if (!chart.hasMeasurements()) {
        log->error(VELQUOR_LOCATION, QStringLiteral("No measurement patches available: %1").arg(filePath));
        return false;
    }
    if (!savesLargestChart(filePath, chart.patches().size()))
        return false;
    // Serialised first: an empty text never replaces a good file.
    const QString text = CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 3);
    if (text.isEmpty()) {
        log->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error serializing the chart: %1").arg(filePath));
        return false;
    }
    filesave::SaveFile file(filePath);
    // The chain stops at the first step that fails, so commit() runs only after the file was
    // opened, made private and written. One log message stands for all four steps.
    if (!file.open(QIODevice::WriteOnly) || !PathUtilities::keepPrivate(file) || file.write(text.toUtf8()) < 0
        || !file.commit()) {
        log->error(VELQUOR_LOCATION, QStringLiteral("Could not save file, error opening file: %1").arg(filePath));
        return false;
    }
    // Recorded last, so a failed save does not change the remembered measurement file.
    WorkflowSettings::instance()->setLastMeasurements(WorkflowModel::getCurrentWorkflowType(), filePath);
    return true;
}
