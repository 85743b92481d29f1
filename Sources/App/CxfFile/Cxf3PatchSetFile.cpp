/*
 * Reads and writes patch sets as CxF3 documents through the engine's stream. A version probe on
 * the document's creator, application and version decides which class handles it, and the new
 * object keeps the bytes the probe read. Loading parses them, turns the engine's colours into
 * patchList and its name-value pairs into attributeMap, then hands both to the chart. The writing
 * methods go the other way, from patches and maps into the stream. Engine failures are mostly
 * logged and answered with false, while an unreadable file or a refused version stamp throws
 * Exception.
 */
#include "Cxf3PatchSetFile.h"

#include "ColorToolsLogger.h"
#include "ColorValue.h"
#include "CxfWrapper.h"
#include "Exception.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "LargestChart.h"
#include "LogStream.h"
#include "Logger.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "XmlSafety/XmlSafety.h"

const QString Cxf3PatchSetFile::kTarget = QStringLiteral("Target");
const QString Cxf3PatchSetFile::kTargetNotYetDefined = QStringLiteral("TargetNotYetDefined");
const QString Cxf3PatchSetFile::kCorePatch = QStringLiteral("CorePatch");
const QString Cxf3PatchSetFile::kBaseSpotPatch = QStringLiteral("BaseSpotPatch");
const QString Cxf3PatchSetFile::kSpotPatch = QStringLiteral("SpotPatch");
const QString Cxf3PatchSetFile::kImagePatch = QStringLiteral("ImagePatch");
const QString Cxf3PatchSetFile::kApplicationName = QStringLiteral("Velquor");
const QString Cxf3PatchSetFile::kApplicationVersion = QStringLiteral("1.1.0");
const QString Cxf3PatchSetFile::kCreator = QStringLiteral("Zevrin - Kaleon");

namespace {

// Function-local, so it is built on first use: a receiver registered while other statics are still
// being initialised finds it ready. Being static, it is shared by all file objects and outlives
// them.
Cxf3PatchSetFile1_1::WorkflowModelReceiver& receiver()
{
    static Cxf3PatchSetFile1_1::WorkflowModelReceiver r;
    return r;
}

// The caller owns the returned string and has to release it; the constructor's four go in the
// destructor.
ZVUniStringRef engineString(const QString& text)
{
    return ZVUniStringCreate(text.toUtf8().constData());
}

// Releases a name-value map when the scope ends.
struct MapHolder {
    // Takes the result of ZVNameValueMapCreate before its status is looked at, so the early
    // returns after a failed engine call release the map as well.
    ZVNameValueMapRef map = nullptr;
    ~MapHolder() { ZVNameValueMapRelease(map); }
};

} // namespace

// The engine takes group names as its own strings, so the four are made once here and reused for
// each write, also as the list of groups that get spot colour names.
Cxf3PatchSetFile::Cxf3PatchSetFile(LogStream* logStream)
    : CxfIO(logStream)
    , corePatchName(engineString(kCorePatch))
    , baseSpotPatchName(engineString(kBaseSpotPatch))
    , spotPatchName(engineString(kSpotPatch))
    , imagePatchName(engineString(kImagePatch))
{
}

Cxf3PatchSetFile::~Cxf3PatchSetFile()
{
    ZVUniStringRelease(corePatchName);
    ZVUniStringRelease(baseSpotPatchName);
    ZVUniStringRelease(spotPatchName);
    ZVUniStringRelease(imagePatchName);
}

// For version 0 the answer is null with version set and no message shown, so the caller has to
// tell the user. An unreadable file throws out of fileVersion before an object exists, which
// leaves nothing to delete.
Cxf3PatchSetFile* Cxf3PatchSetFile::open(const QString& path, int& version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    // Read once: the file object parses what its version was read from.
    QByteArray read;
    version = fileVersion(path, &read);
    Cxf3PatchSetFile* file = nullptr;
    if (version == 3)
        file = new Cxf3PatchSetFile1_1(log);
    else if (version == 2)
        file = new Cxf3PatchSetFile(log);
    if (file) {
        file->filePath = path;
        // Handing over the probed bytes keeps version and content in step: a file replaced on disk
        // between probe and load cannot be parsed by the class chosen for its predecessor.
        file->keepOpened(read);
    }
    return file;
}

namespace {

// Shows and throws the reason a file to be read was not.
[[noreturn]] void refuseUnread(const QString& path, const QString& refusal)
{
    // A reason given by the reader is shown as it is; the general sentence with the path stands in
    // when the reader gave none.
    const QString message = refusal.isEmpty() ? QStringLiteral("Could not open file: \n\n%1").arg(path) : refusal;
    WorkFlow::showCriticalMessage(message);
    throw Exception(message);
}

} // namespace

int Cxf3PatchSetFile::fileVersion(const QString& path, QByteArray* bytes)
{
    WorkFlow::getInstance();
    QByteArray read;
    QString refusal;
    if (!CxfIO::readBoundedFile(path, read, &refusal))
        refuseUnread(path, refusal);
    // Written after a successful read, so a throw leaves the caller's array as it was.
    if (bytes)
        *bytes = read;
    return bytesVersion(path, read);
}

int Cxf3PatchSetFile::fileVersion(QFile& file, const QString& path, QByteArray& bytes)
{
    WorkFlow::getInstance();
    QString refusal;
    // The bytes as the file keeps them for its copy: the engine reads CR LF and stops at a NUL.
    if (!CxfIO::readFileAsRead(file, path, bytes, &refusal))
        refuseUnread(path, refusal);
    return bytesVersion(path, bytes);
}

int Cxf3PatchSetFile::bytesVersion(const QString& path, const QByteArray& bytes)
{
    WorkFlow::getInstance();
    QString creator, application, version;
    // Asked of the bytes where they are: no 16-bit copy of a large file.
    if (!CxfIO::getVersionInfo(bytes, creator, application, version)) {
        // A document that declares an internal DTD subset gets a second paragraph with that
        // reason, since the general sentence alone would not tell the user why an otherwise
        // well-formed file was refused.
        QString message = QStringLiteral("Error reading CxF version information: \n\n%1").arg(path);
        if (xmlsafety::declaresInternalSubset(bytes))
            message += QStringLiteral("\n\n") + xmlsafety::declarationsRefusedText();
        WorkFlow::showCriticalMessage(message);
        throw Exception(message);
    }
    return versionFromInfo(creator, application, version);
}

// The quiet counterpart of bytesVersion: text without version information gives 0 with no message
// and no throw. Cxf3ProfileFile::openFromProfile relies on this to go on with a profile whose
// embedded document is foreign.
int Cxf3PatchSetFile::textVersion(const QString& text)
{
    QString creator, application, version;
    if (!CxfIO::getVersionInfo(text, creator, application, version))
        return 0;
    return versionFromInfo(creator, application, version);
}

// The comparisons are exact and the creator comes first. Creator "Zevrin - Kaleon" with
// application "Velquor" and version "1.1.0" gives 3; the same pair with "1.2.0" gives 0. That
// creator with another application, or an empty one, gives 2 whatever the version says. Another
// creator gives 0 even when the application is "Velquor".
int Cxf3PatchSetFile::versionFromInfo(const QString& creator, const QString& application, const QString& version)
{
    if (creator != kCreator)
        return 0;
    if (application != kApplicationName)
        return 2;
    return version == kApplicationVersion ? 3 : 0;
}

// The first failing step ends the load. The stream has to be parsed before the other two can query
// it, and the chart is first changed once the targets have been converted, so an unreadable
// document leaves it as it was.
bool Cxf3PatchSetFile::load(TestChartInfo& chart)
{
    if (!readFile())
        return false;
    if (!loadTargets(chart))
        return false;
    return loadAttributes(chart);
}

// Two lookups by object type: the placeholder first, then the real targets. Finding the
// placeholder is a success that leaves patches untouched, so true does not mean that patches were
// added.
bool Cxf3PatchSetFile::getTargetColors(QList<ZVCT::Patch>& patches)
{
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    KaleonString placeholder(kTargetNotYetDefined);
    ZVCxf3GetColors(stream, placeholder.toUniString(), &colors, &count, &status);
    if (status == KL_SUCCESS)
        return true;
    KaleonString target(kTarget);
    ZVCxf3GetColors(stream, target.toUniString(), &colors, &count, &status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION,
                QStringLiteral("Error getting target colors. targetID=%1, error=%2.").arg(kTarget).arg(status));
        return false;
    }
    // Checked before the conversion, so an oversized document costs no patches. Those already in
    // the list count too, because the new ones are appended: 10 held and 990 read are tested as
    // 1000. The sum is taken in 64 bits so that it cannot wrap.
    if (!readsLargestChart(qint64(patches.size()) + qint64(count)))
        return false;
    // PatchVec works on the list it is given, so the targets added through it end up in patches.
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(colors, count)) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION, QStringLiteral("zvAddTargets() failed."));
        return false;
    }
    return true;
}

// The sentence goes both to the log and to refusal() for the user's box. It names the file through
// namedPath(), so for an embedded document the user reads the name of the profile they picked.
bool Cxf3PatchSetFile::readsLargestChart(qint64 patches)
{
    if (LargestChart::holds(patches))
        return true;
    m_refusal = LargestChart::refusal(namedPath());
    if (logStream)
        logStream->error(VELQUOR_LOCATION, m_refusal);
    return false;
}

// A placeholder document adds nothing to patchList, so with an empty list it succeeds and leaves
// the chart without patches. When the targets cannot be read, the chart is not touched.
bool Cxf3PatchSetFile::loadTargets(TestChartInfo& chart)
{
    if (!getTargetColors(patchList))
        return false;
    // The file's list replaces the chart's whole: the group counts of the chart laid out before would cut it short.
    chart.clearPatches();
    chart.setPatches(patchList, QStringLiteral("All"));
    return true;
}

// The attributes stay in attributeMap after the chart has taken them, and customAttribute and
// customAttributes answer from there without asking the engine again.
bool Cxf3PatchSetFile::loadAttributes(TestChartInfo& chart)
{
    if (!loadCustomAttributes(attributeMap))
        return false;
    const QMap<QString, QString> copy = attributeMap;
    chart.fromAttributeMap(copy, WorkflowModel::getCurrentWorkflowType(), 6);
    return true;
}

bool Cxf3PatchSetFile::loadCustomAttributes(QMap<QString, QString>& attributes)
{
    KLStatus status = KL_FAILURE;
    MapHolder holder;
    holder.map = ZVNameValueMapCreate(&status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(
                VELQUOR_LOCATION, QStringLiteral("ZVNameValueMapCreate() failed. Error = %1.").arg(status));
        return false;
    }
    ZVCxf3GetCustomAttributes(stream, holder.map, &status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(
                VELQUOR_LOCATION, QStringLiteral("ZVCxf3GetCustomAttributes() failed. Error = %1.").arg(status));
        return false;
    }
    // Replaces the caller's map whole instead of merging, so keys from an earlier document do not
    // linger. On the failure returns above, the caller's map is unchanged.
    attributes = KaleonUtilities::toQMap(holder.map);
    // An earlier build wrote the simulated scene's title of the chart's sheets into its files:
    // nothing reads it, and it goes into no file again.
    attributes.remove(QStringLiteral("SheetTitle"));
    return true;
}

// Answers from the map kept by the last loadAttributes or restoreWorkflowModel. Before either has
// run the result is an empty map, still with true.
bool Cxf3PatchSetFile::customAttributes(QMap<QString, QString>& attributes)
{
    attributes = attributeMap;
    return true;
}

bool Cxf3PatchSetFile::getCustomAttributes(ZVNameValueMapRef& map)
{
    return CxfIO::getCustomAttributes(map);
}

bool Cxf3PatchSetFile::save()
{
    if (logStream)
        logStream->message(QStringLiteral("Cxf3PatchSetFile::save(): [NYI]."));
    return false;
}

// Copies the attributes into a temporary engine map and adds that to the stream. attributeMap is
// not updated, so customAttribute does not see what was written here.
bool Cxf3PatchSetFile::addCustomAttributes(const QMap<QString, QString>& attributes)
{
    KLStatus status = KL_FAILURE;
    MapHolder holder;
    holder.map = ZVNameValueMapCreate(&status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION,
                QStringLiteral("%1 -> Cxf3PatchSetFile1_1::addCustomAttributes(): ZVNameValueMapCreate() failed. Error "
                               "code: %2")
                    .arg(VELQUOR_LOCATION)
                    .arg(status));
        return false;
    }
    KaleonUtilities::toNameValueMap(holder.map, attributes);
    ZVCxf3AddCustomAttributes(stream, holder.map, &status);
    if (status == KL_SUCCESS)
        return true;
    if (logStream)
        logStream->error(VELQUOR_LOCATION,
            QStringLiteral(
                "%1 -> Cxf3PatchSetFile1_1::addCustomAttributes(): ZVCxf3AddCustomAttributes() failed. Error code: %2")
                .arg(VELQUOR_LOCATION)
                .arg(status));
    return false;
}

// A missing key gives false and leaves value alone, so a caller can put its default there
// beforehand. A key stored with an empty text counts as found.
bool Cxf3PatchSetFile::customAttribute(const QString& key, QString& value)
{
    const auto found = attributeMap.constFind(key);
    if (found == attributeMap.constEnd())
        return false;
    value = found.value();
    return true;
}

void Cxf3PatchSetFile::addCurrentVersionInfo()
{
    KaleonString application(kApplicationName);
    KaleonString version(kApplicationVersion);
    KLStatus status = KL_FAILURE;
    // Success is judged by the return value; status serves the message. The failure throws where
    // the other writers here answer false, so callers have to expect both.
    if (!ZVCxf3SetAppVersion(stream, application.toUniString(), version.toUniString(), &status))
        throw Exception(QStringLiteral("[%1] addCurrentVersionInfo(): ZVCxf3SetAppVersion failed. Error = %2.")
                            .arg(VELQUOR_LOCATION)
                            .arg(status));
}

// Makes one patch for each colour, in the engine's order. When the group cannot be read, patches
// keeps its content; once reading has begun it holds either the whole group or nothing.
bool Cxf3PatchSetFile::getPatchGroup(const QString& objectType, ZVColorSpace colorSpace, QList<ZVCT::Patch>& patches)
{
    ZVColorRef* colors = nullptr;
    unsigned count = 0;
    if (!getColors(objectType, colorSpace, colors, count, false))
        return false;
    patches.clear();
    for (unsigned i = 0; i < count; ++i) {
        patches.append(ZVCT::Patch());
        ZVCT::ColorValue* value = ZVCT::ColorValue::colorValueFactory(colors[i]);
        // addTargetColor takes over the value when it answers true. On false it is still ours and
        // is deleted here; deleting the null of a failed factory call does nothing.
        if (!value || !patches.last().addTargetColor(value)) {
            delete value;
            patches.clear();
            return false;
        }
    }
    return true;
}

bool Cxf3PatchSetFile::addPatchGroupColors(
    ZVUniStringRef group, QList<ZVCT::Patch>& patches, ZVProfilePrinterParamsRef params)
{
    // Conversion and engine failures both end in the catch blocks, so no exception leaves this
    // method and the caller sees a plain false with the reason in the log.
    try {
        ZVCT::PatchVec vec(patches);
        QVector<_ZVColor*> colors;
        if (!vec.zvTargets(colors))
            throw Exception(QStringLiteral("%1: Error converting '%2' Patches to ZVColor Array")
                                .arg(VELQUOR_LOCATION, QString::fromUtf8(ZVUniStringToUtf8(group))));
        ZVUniStringRef message = nullptr;
        KLStatus status = KL_FAILURE;
        ZVCxf3AddColors(stream, group, colors.constData(), (unsigned long)patches.size(),
            ZVProfileParamsFromPrinter(params), &message, &status);
        // The text is copied and the engine's string released before the status is examined, so
        // the throw below cannot leave the string behind.
        const char* text = ZVUniStringToUtf8(message);
        const QString engineMessage = QString::fromUtf8(text ? text : "");
        ZVUniStringRelease(message);
        if (status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("%1: %2. Error code = %3.").arg(VELQUOR_LOCATION, engineMessage).arg(status));
    } catch (const Exception& e) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION, e.text());
        return false;
    } catch (...) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION, QStringLiteral("Unexpected exception."));
        return false;
    }
    return true;
}

// Fills the stream in order: printer parameters, the four colour groups, their spot colour names,
// then the chart's attributes. The same parameters accompany the groups and the names, so the
// holder keeps them alive until the method returns.
bool Cxf3PatchSetFile::saveTestChartInfo(TestChartInfo& chart)
{
    struct ParamsHolder {
        ZVProfilePrinterParamsRef params = nullptr;
        ~ParamsHolder() { ZVProfilePrinterParamsRelease(params); }
    } holder;
    holder.params
        = KaleonSDKWrapper::instance()->createDefaultPrinterProfileParams(chart.colorSpace(), chart.plusNColorInfo());
    ZVProfilePrinterParamsRef params = holder.params;
    // The extra colour names have to be in the parameters before these are used, because the spot
    // colour names added further down are taken from them.
    CxfWrapper::getInstance()->setExtraColorNames(params, chart);
    KLStatus status = KL_FAILURE;
    ZVCxf3AddProfileParams(stream, ZVProfileParamsFromPrinter(params), &status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION,
                QStringLiteral("%1 -> Error adding profile params. Error code: %2").arg(VELQUOR_LOCATION).arg(status));
        return false;
    }
    // Held in named lists because addPatchGroupColors takes a reference it may change, which a
    // temporary could not bind to.
    QList<ZVCT::Patch> core = chart.corePatches();
    QList<ZVCT::Patch> image = chart.imagePatches();
    QList<ZVCT::Patch> spots = chart.spotPatches();
    addPatchGroupColors(corePatchName, core, params);
    addPatchGroupColors(baseSpotPatchName, chart.sourceSpotPatches(), params);
    addPatchGroupColors(spotPatchName, spots, params);
    addPatchGroupColors(imagePatchName, image, params);
    for (ZVUniStringRef group : { corePatchName, baseSpotPatchName, spotPatchName, imagePatchName })
        ZVCxf3AddSpotColorNames(stream, group, ZVProfileParamsFromPrinter(params), &status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION,
                QStringLiteral("%1 -> Error adding spot color names. Error code: %2")
                    .arg(VELQUOR_LOCATION)
                    .arg(status));
        return false;
    }
    MapHolder map;
    map.map = ZVNameValueMapCreate(&status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION,
                QStringLiteral("Error creating custom attributes object. Error code: %1").arg(status));
        return false;
    }
    KaleonUtilities::toNameValueMap(map.map, chart.toAttributeMap());
    ZVCxf3AddCustomAttributes(stream, map.map, &status);
    if (status == KL_SUCCESS)
        return true;
    if (logStream)
        logStream->error(
            VELQUOR_LOCATION, QStringLiteral("Error setting custom attributes. Error code: %1").arg(status));
    return false;
}

bool Cxf3PatchSetFile::loadTestChartInfo(TestChartInfo& chart, int fileKind)
{
    // The wanted colour space comes from the current workflow, not from the document, so the same
    // file can load in one workflow and be refused in another.
    const ZVColorSpace space = colorSpaceFromIndex(TestChartColorSpace(WorkflowModel::getCurrentColorSpace()));
    QList<ZVColorSpace> wanted { space };
    QStringList names;
    if (!objectTypes(wanted, names)) {
        if (logStream)
            logStream->error(
                VELQUOR_LOCATION, QStringLiteral("No patches in this CxF file match the current color space."));
        return false;
    }
    // Cleared after the colour space has matched, so a refused document leaves the chart alone. A
    // group that is missing or cannot be converted then stays empty instead of keeping the former
    // chart's patches.
    chart.clearPatches();
    QList<ZVCT::Patch> list;
    if (names.contains(kCorePatch) && getPatchGroup(kCorePatch, space, list))
        chart.setCorePatches(list);
    if (names.contains(kSpotPatch) && getPatchGroup(kSpotPatch, space, list))
        chart.setSourceSpotPatches(list);
    if (names.contains(kImagePatch) && getPatchGroup(kImagePatch, space, list))
        chart.setImagePatches(list);
    KLStatus status = KL_FAILURE;
    MapHolder map;
    map.map = ZVNameValueMapCreate(&status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION,
                QStringLiteral("Error creating custom attributes object. Error code: %1").arg(status));
        return false;
    }
    ZVCxf3GetCustomAttributes(stream, map.map, &status);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(
                VELQUOR_LOCATION, QStringLiteral("Error getting custom attributes. Error code: %1").arg(status));
        return false;
    }
    chart.fromAttributeMap(KaleonUtilities::toQMap(map.map), WorkflowModel::getCurrentWorkflowType(), fileKind);
    return true;
}

// A later registration replaces the earlier one, and an empty function unregisters, after which
// restoreWorkflowModel fails.
void Cxf3PatchSetFile1_1::setWorkflowModelReceiver(WorkflowModelReceiver r)
{
    receiver() = std::move(r);
}

bool Cxf3PatchSetFile1_1::receivesWorkflowModel()
{
    return bool(receiver());
}

// The receiver outlives the file objects, so without this reset one test's receiver would still be
// called in the next.
void Cxf3PatchSetFile1_1::resetForTests()
{
    receiver() = nullptr;
}

Cxf3PatchSetFile1_1::Cxf3PatchSetFile1_1(LogStream* logStream)
    : Cxf3PatchSetFile(logStream)
{
}

// Judged by the first patch alone. False before a load, and also after loading a placeholder
// document, which puts nothing into patchList.
bool Cxf3PatchSetFile1_1::hasTargetColors()
{
    return !patchList.isEmpty() && !patchList.first().targetColors().isEmpty();
}

// The stamp goes in first, so when the conversion fails the stream already carries the version but
// no colours. Unlike addPatchGroupColors, it asks for the targets in one given colour space.
bool Cxf3PatchSetFile1_1::addTargetColors(
    KaleonString& objectType, ZVColorSpace colorSpace, QList<ZVCT::Patch>& patches)
{
    addCurrentVersionInfo();
    ZVCT::PatchVec vec(patches);
    QVector<_ZVColor*> colors;
    if (!vec.zvTargets(colorSpace, colors))
        return false;
    ZVUniStringRef message = nullptr;
    KLStatus status = KL_FAILURE;
    // No printer parameters go with these colours, hence the null where addPatchGroupColors passes
    // them. The count is that of the converted colours.
    ZVCxf3AddColors(
        stream, objectType.toUniString(), colors.constData(), (unsigned long)colors.size(), nullptr, &message, &status);
    const char* text = ZVUniStringToUtf8(message);
    const QString engineMessage = QString::fromUtf8(text ? text : "");
    ZVUniStringRelease(message);
    if (status != KL_SUCCESS) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION,
                QStringLiteral("ZVCxf3AddColors() failed. Error = %1, Msg=%2.").arg(status).arg(engineMessage));
        return false;
    }
    return true;
}

// Writes a single black RGB patch under the placeholder's object type. getTargetColors recognises
// the document by that name and returns before reading any colour, so the black never becomes a
// chart patch and its RGB space says nothing about the chart.
bool Cxf3PatchSetFile1_1::addTargetNotYetDefined()
{
    QList<ZVCT::Patch> list;
    list.append(ZVCT::Patch());
    list.last().addTargetColor(new ZVCT::RgbColorValue(0, 0, 0));
    KaleonString name(kTargetNotYetDefined);
    return addTargetColors(name, kZVColorSpaceRGB, list);
}

// Queries the stream directly, so the document must have been read already. attributeMap is
// refreshed even when no receiver is registered; the receiver's own answer is the result
// otherwise.
bool Cxf3PatchSetFile1_1::restoreWorkflowModel()
{
    if (!loadCustomAttributes(attributeMap))
        return false;
    if (!receiver()) {
        if (logStream)
            logStream->error(VELQUOR_LOCATION,
                QStringLiteral("Cannot restore the workflow model: no main window workflow model is registered."));
        return false;
    }
    return receiver()(attributeMap);
}
