/*
 * Saves a display's patch colours, readings and profile settings as CxF3 and loads them back, from
 * a file, a string or the data held in a profile. On the way out the patch lists become named
 * colour groups, which go into the inherited stream together with the parameters and custom
 * attributes before it is written or turned into text. On the way in the stream is read first, and
 * one shared routine then rebuilds patches, flare readings, options and the record of the measured
 * display from it. A table ties each patch type to its group names, so both directions agree on
 * them. A save adds to the stream and then writes it, and a load fills the stream before anything
 * is looked up in it.
 */
#include "Cxf3DisplayMeasurementFile.h"

#include <memory>

#include "ColorValue.h"
#include "Customization.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"
#include "KaleonUtilities.h"
#include "LogStream.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasuredDisplay.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "WorkflowModel.h"

namespace {

// Names the groups of one patch type and says which further colour spaces its targets carry. The
// extra groups take the target name plus a suffix, so type 2 can give SpotColorTarget,
// SpotColorMeasurement, SpotColorTargetLab and SpotColorTargetSpectral.
struct TypeGroups {
    int type;
    const char* target;
    const char* measurement;
    bool lab;
    bool spectral;
};

// loadType indexes this table by type number, so an entry's position must equal its type field:
// type 2 has to stay at index 2. The names are also what a load searches for, so changing one
// makes files saved earlier lose that group.
const TypeGroups kTypes[] = {
    { 0, "Target", "Measurement", false, false },
    { 1, "OptTarget", "OptMeasurement", false, false },
    { 2, "SpotColorTarget", "SpotColorMeasurement", true, true },
    { 3, "ImageExtractedTarget", "ImageExtractedMeasurement", true, false },
};

// Flare readings belong to no patch type and have no targets, so their group stands outside the
// table.
const char* const kFlareGroup = "FlareMeasurement";

// Takes the problems with patch and flare colours. The file name is the application name with a
// fixed ending, so "App" gives "AppLogger.txt".
Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

Logger* displayLog()
{
    // Used when the engine refuses a colour group, which keeps those errors in a log of their own.
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The engine later gets the vector as a bare pointer with this count, so count must not exceed the
// number of colours. The caller owns the returned group; addGroups hands it to a GroupList.
CxfColorGroup* makeGroup(const QString& name, const QVector<_ZVColor*>& colors, int count)
{
    auto* group = new CxfColorGroup;
    group->name = KaleonString(name, true);
    group->colors = colors;
    group->count = count;
    return group;
}

// Owns the records of one save.
struct GroupList {
    QList<CxfColorGroup*> groups;
    ~GroupList() { qDeleteAll(groups); }
};

// Loads that need the measured data, not only the patch set.
bool kindLoadsMeasurements(int kind)
{
    // These two kinds also bring in the measurement groups, the flare readings and the display
    // record. Other kinds get the patch targets and the options.
    return kind == 19 || kind == 39;
}

} // namespace

Cxf3DisplayMeasurementFile::Cxf3DisplayMeasurementFile(LogStream* logStream)
    : Cxf3MeasurementFile(logStream)
{
}

Cxf3DisplayMeasurementFile::~Cxf3DisplayMeasurementFile() = default;

bool Cxf3DisplayMeasurementFile::saveDisplayMeasurements(const DisplayProfileOptionsInfo& options,
    DisplayMeasurementInfo& info, const QString& path, bool includeMeasurements)
{
    // The empty map means no attributes from the caller; with measurements included, the display
    // record is still added further down.
    return saveWithOptions(options, info, {}, path, includeMeasurements);
}

bool Cxf3DisplayMeasurementFile::saveDisplayMeasurements(const DisplayProfileOptionsInfo& options,
    DisplayMeasurementInfo& info, const QMap<QString, QString>& attributes, const QString& path,
    bool includeMeasurements)
{
    lenientRead = true;
    return saveWithOptions(options, info, attributes, path, includeMeasurements);
}

// Common path of the saves that start from options. It checks the chart size, builds parameters
// from the options, puts the attributes into them, and then adds the groups and writes. The
// parameters made here are released here.
bool Cxf3DisplayMeasurementFile::saveWithOptions(const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info,
    const QMap<QString, QString>& attributes, const QString& path, bool includeMeasurements)
{
    // Every group of patches is the display's one chart, which keeps to the largest chart.
    qint64 patches = 0;
    // The limit applies to the sum over the types, not to each list: 100, 50, 0 and 10 patches are
    // checked as 160. A refusal comes before any parameters exist, so there is nothing to release.
    for (const TypeGroups& type : kTypes)
        patches += info.measurements(type.type).size();
    if (!savesLargestChart(path, patches))
        return false;
    ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(WorkflowModel::getCurrentWorkflowType());
    if (!params) {
        logError(VELQUOR_LOCATION, QStringLiteral("Failed to build ZVProfileParamsRef from DisplayProfileOptionsInfo"));
        return false;
    }
    // A copy, because the display record is added to it and the caller's map is const.
    QMap<QString, QString> kept = attributes;
    if (includeMeasurements)
        recordOf(options, info).addTo(kept);
    if (!kept.isEmpty()) {
        KLStatus status = KL_FAILURE;
        // Attributes the options already placed in the parameters are the starting point; a new
        // map is made when there is none.
        ZVNameValueMapRef map = ZVProfileDisplayParamsGetCustomAttributes(params, &status);
        if (!map)
            map = ZVNameValueMapCreate(&status);
        KaleonUtilities::toNameValueMap(map, kept);
        ZVProfileDisplayParamsSetCustomAttributes(params, map, &status);
        // The parameters keep their own reference.
        ZVNameValueMapRelease(map);
    }
    // The file is written only if all the groups went into the stream. The result is held in a
    // variable so that the parameters are released after a failure as well as after a success.
    const bool done = addGroups(info, params, includeMeasurements) && write(path);
    ZVProfileDisplayParamsRelease(params);
    return done;
}

MeasuredDisplay Cxf3DisplayMeasurementFile::recordOf(
    const DisplayProfileOptionsInfo& options, const DisplayMeasurementInfo& info)
{
    // Readings keep the display they are of: the one their file named, else the one selected.
    const MeasuredDisplay& of = info.measuredOn();
    // Readings loaded from a file that named display A and saved while display B is selected are
    // still recorded as A. The options decide only when info holds no such record.
    return of.kind == MeasuredDisplay::Kind::Recorded
        ? of
        : MeasuredDisplay::of(options.displayName, options.displaySerialNumber, options.displayId());
}

// For callers that bring their own parameters, which are not released here. The display record is
// not added and the chart limit is not checked on this path.
bool Cxf3DisplayMeasurementFile::saveDisplayMeasurements(
    DisplayMeasurementInfo& info, ZVProfileDisplayParamsRef params, const QString& path, bool includeMeasurements)
{
    return addGroups(info, params, includeMeasurements) && write(path);
}

bool Cxf3DisplayMeasurementFile::toCxfString(const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info,
    ZVProfileDisplayParamsRef params, QString& text, bool includeMeasurements)
{
    // Groups and parameters go into the stream first; the record is then added straight to the
    // stream, which is how the caller's parameters stay unchanged.
    if (!addGroups(info, params, includeMeasurements))
        return false;
    // The profile's readings name their display among the attributes, as a workflow file's do;
    // the caller's parameters are left as they are.
    if (includeMeasurements) {
        QMap<QString, QString> record;
        recordOf(options, info).addTo(record);
        if (!record.isEmpty()) {
            KLStatus status = KL_FAILURE;
            ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
            // Releases the map on each return below. A unique_ptr does not call its deleter for
            // null, so it can be set up before the check.
            std::unique_ptr<_ZVNameValueMap, void (*)(ZVNameValueMapRef)> owned(map, ZVNameValueMapRelease);
            if (!map)
                return false;
            KaleonUtilities::toNameValueMap(map, record);
            ZVCxf3AddCustomAttributes(stream, map, &status);
            if (status != KL_SUCCESS) {
                logError(VELQUOR_LOCATION, QStringLiteral("ZVCxf3AddCustomAttributes() failed: Error %1").arg(status));
                return false;
            }
        }
    }
    text = writeString();
    // An empty text is the sign of failure here, so callers need to test only the result.
    return !text.isEmpty();
}

// Turns the patch lists and flare readings into groups and passes them on in one go. Nothing
// reaches the stream until the last line, so the early return for a flare reading leaves the
// stream as it was.
bool Cxf3DisplayMeasurementFile::addGroups(
    DisplayMeasurementInfo& info, ZVProfileDisplayParamsRef params, bool includeMeasurements)
{
    // Deletes the groups on every way out, including the early return in the flare loop.
    GroupList list;
    for (const TypeGroups& type : kTypes) {
        QList<ZVCT::Patch>& patches = info.measurements(type.type);
        if (patches.isEmpty())
            continue;
        ZVCT::PatchVec vec(patches);
        QVector<_ZVColor*> targets;
        if (!vec.zvTargets(kZVColorSpaceRGB, targets)) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Missing target colors from patch list"));
            continue;
        }
        list.groups.append(makeGroup(QString::fromLatin1(type.target), targets, patches.size()));
        // Readings are written only for a type whose set is complete; a partly measured type is
        // saved with its targets alone.
        if (includeMeasurements && info.hasCompleteMeasurements(type.type)) {
            QVector<_ZVColor*> measured;
            if (!vec.zvMeasurements(eIlluminationEmissive, kZVColorSpaceXYZ, measured)) {
                mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Missing Measurement colors from patch list"));
                continue;
            }
            list.groups.append(makeGroup(QString::fromLatin1(type.measurement), measured, patches.size()));
        }
        struct Extra {
            bool wanted;
            const char* suffix;
            ZVColorSpace space;
        };
        // The extra target spaces are written whether or not measurements are included, since they
        // describe the patches and not the readings.
        for (const Extra& extra : { Extra { type.lab, "Lab", kZVColorSpaceLab },
                 Extra { type.spectral, "Spectral", kZVColorSpaceSpectral } }) {
            if (!extra.wanted)
                continue;
            QVector<_ZVColor*> colors;
            if (!vec.zvTargets(extra.space, colors)) {
                mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to add extra patches into display patches"));
                continue;
            }
            list.groups.append(
                makeGroup(QString::fromLatin1(type.target) + QLatin1String(extra.suffix), colors, patches.size()));
        }
    }
    // Flare is left out when there is none, so no empty group is written for it.
    if (includeMeasurements && info.hasFlareMeasurements()) {
        QVector<_ZVColor*> flare;
        for (ZVCT::MeasuredColorValue* measured : info.flareMeasurements()) {
            ZVCT::ColorValue* value = nullptr;
            // A reading without XYZ fails the save before the engine sees any of it.
            if (!measured || !measured->colorValue(kZVColorSpaceXYZ, value) || !value)
                return false;
            flare.append(*value);
        }
        list.groups.append(makeGroup(QString::fromLatin1(kFlareGroup), flare, flare.size()));
    }
    return saveDisplayDataToCxf3(list.groups, params);
}

// Adds groups, then custom attributes, then profile parameters, stopping at the first error. Null
// parameters are allowed for: the last two steps are then skipped.
bool Cxf3DisplayMeasurementFile::saveDisplayDataToCxf3(
    const QList<CxfColorGroup*>& groups, ZVProfileDisplayParamsRef params)
{
    KLStatus status = KL_FAILURE;
    ZVNameValueMapRef attributes = nullptr;
    if (params) {
        KLStatus ignored = KL_FAILURE;
        attributes = ZVProfileDisplayParamsGetCustomAttributes(params, &ignored);
    }
    // Holds a reference to the variable and releases the map when the function returns, whichever
    // of the returns is taken.
    struct MapRelease {
        ZVNameValueMapRef& map;
        ~MapRelease() { ZVNameValueMapRelease(map); }
    } release { attributes };
    bool added = false;
    for (CxfColorGroup* group : groups) {
        ZVUniStringRef message = nullptr;
        // Reset for each group, so a success left from the group before cannot be taken for this
        // one's.
        status = KL_FAILURE;
        ZVCxf3AddColors(stream, group->name.toUniString(), group->colors.constData(), (unsigned long)group->count,
            ZVProfileParamsFromDisplay(params), &message, &status);
        // The text is copied out before the message is released, because the error log below still
        // needs it. The release happens on success too.
        const QString text = fromZVUniString(message);
        ZVUniStringRelease(message);
        if (status != KL_SUCCESS) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Cxf3DisplayMeasurementFile::saveDisplayDataToCxf3() failed: Error %1 = %2")
                    .arg(status)
                    .arg(text));
            return false;
        }
        added = true;
    }
    if (attributes) {
        ZVCxf3AddCustomAttributes(stream, attributes, &status);
        if (status != KL_SUCCESS) {
            logError(VELQUOR_LOCATION, QStringLiteral("ZVCxf3AddCustomAttributes() failed: Error %1").arg(status));
            return false;
        }
    }
    if (params) {
        ZVCxf3AddProfileParams(stream, ZVProfileParamsFromDisplay(params), &status);
        if (status != KL_SUCCESS) {
            logError(VELQUOR_LOCATION, QStringLiteral("ZVCxf3AddProfileParams() failed: Error %1").arg(status));
            return false;
        }
        return true;
    }
    // With parameters, a save without any groups still succeeds, since the settings themselves
    // were stored. Without them, at least one group must have been added.
    return added;
}

bool Cxf3DisplayMeasurementFile::loadDisplayMeasurements(
    const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, int kind)
{
    // loadType passes this flag on when it looks up the target groups, so it is set before the
    // load begins. It is a member and stays set on this object afterwards.
    lenientRead = true;
    if (!readFile(path))
        return false;
    return loadDocument(options, info, nullptr, kind);
}

bool Cxf3DisplayMeasurementFile::loadDisplayMeasurements(
    QFile& file, const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, int kind)
{
    lenientRead = true;
    if (!readFile(file, path))
        return false;
    return loadDocument(options, info, nullptr, kind);
}

// Also hands back the custom attributes found in the document. They are assigned as the last step
// of a load, so a failed load leaves the caller's map untouched.
bool Cxf3DisplayMeasurementFile::loadDisplayMeasurements(const QString& path, DisplayProfileOptionsInfo& options,
    DisplayMeasurementInfo& info, QMap<QString, QString>& attributes, int kind)
{
    lenientRead = true;
    if (!readFile(path))
        return false;
    return loadDocument(options, info, &attributes, kind);
}

bool Cxf3DisplayMeasurementFile::loadDisplayMeasurements(QFile& file, const QString& path,
    DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, QMap<QString, QString>& attributes, int kind)
{
    lenientRead = true;
    if (!readFile(file, path))
        return false;
    return loadDocument(options, info, &attributes, kind);
}

bool Cxf3DisplayMeasurementFile::loadFromProfile(
    const QString& profilePath, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, int kind)
{
    KaleonString path(profilePath);
    KLStatus status = KL_FAILURE;
    ZVUniStringRef buffer = ZVProfileGetCxfDataBuffer(path.toUniString(), &status);
    const QString text = fromZVUniString(buffer);
    ZVUniStringRelease(buffer);
    // The status of the fetch is not looked at; a profile that yields no text is turned away by
    // the empty check in loadFromCxfString.
    return loadFromCxfString(text, options, info, kind);
}

bool Cxf3DisplayMeasurementFile::loadFromCxfString(
    const QString& text, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, int kind)
{
    lenientRead = true;
    if (text.isEmpty() || !readString(text))
        return false;
    return loadDocument(options, info, nullptr, kind);
}

// Rebuilds one type's patches from its groups. A false result means the chart limit was passed and
// ends the whole load. An absent group or colours that do not fit give true and leave this type
// without patches, so the other types still load.
bool Cxf3DisplayMeasurementFile::loadType(DisplayMeasurementInfo& info, int type, bool withMeasurements, qint64& held)
{
    const TypeGroups& groups = kTypes[type];
    ZVColorRef* targets = nullptr;
    unsigned targetCount = 0;
    if (!getColors(QString::fromLatin1(groups.target), kZVColorSpaceRGB, targets, targetCount, lenientRead) || !targets
        || targetCount == 0)
        return true;
    // Asked before the patches are made.
    if (!readsLargestChart(held + targetCount))
        return false;
    held += targetCount;
    ZVColorRef* measured = nullptr;
    unsigned measuredCount = 0;
    if (withMeasurements
        && !getColors(QString::fromLatin1(groups.measurement), kZVColorSpaceXYZ, measured, measuredCount, false))
        measured = nullptr;
    // The vec fills this local list, and info receives it only at the end, so a type that fails
    // halfway leaves no partial patches in info.
    QList<ZVCT::Patch> patches;
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(targets, targetCount)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not add target colors into display patches vec"));
        return true;
    }
    if (measured && measuredCount > 0 && !vec.zvSetMeasurements(eIlluminationEmissive, measured, targetCount)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not add Measure colors into display patches vec"));
        return true;
    }
    // Each target must have become exactly one patch; otherwise the type is dropped.
    if (patches.size() != int(targetCount))
        return true;
    struct Extra {
        bool wanted;
        const char* suffix;
        ZVColorSpace space;
        const char* failure;
    };
    for (const Extra& extra : { Extra { groups.lab, "Lab", kZVColorSpaceLab,
                                    "Could not add target colors (With lab color space) into display patches vec" },
             Extra { groups.spectral, "Spectral", kZVColorSpaceSpectral,
                 "Could not add target colors (With Specral color space) into display patches vec" } }) {
        if (!extra.wanted)
            continue;
        ZVColorRef* colors = nullptr;
        unsigned count = 0;
        const QString name = QString::fromLatin1(groups.target) + QLatin1String(extra.suffix);
        // An extra group is used only when it has one colour for each patch. With 50 targets, a
        // Lab group of 49 is passed over and the patches keep their RGB targets.
        if (!getColors(name, extra.space, colors, count, true) || !colors || count != targetCount)
            continue;
        if (!vec.zvSetTargets(colors, count)) {
            mainLog()->error(VELQUOR_LOCATION, QString::fromLatin1(extra.failure));
            return true;
        }
    }
    info.setMeasurements(type, patches);
    return true;
}

// Shared end of the loads; the stream must already have been read. It takes patches, flare,
// parameters, attributes and the display record in that order. info and options are filled along
// the way, so their content can be relied on only when the result is true.
bool Cxf3DisplayMeasurementFile::loadDocument(
    DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, QMap<QString, QString>* attributes, int kind)
{
    // Clears what an earlier load left, because a type absent from this document is never set and
    // would otherwise keep its old patches.
    info.clearPatchLists();
    const bool withMeasurements = kindLoadsMeasurements(kind);
    qint64 held = 0;
    for (const TypeGroups& type : kTypes) {
        if (!loadType(info, type.type, withMeasurements, held)) {
            // The types loaded before the limit was reached are dropped too, so no part of an
            // oversized chart remains.
            info.clearPatchLists();
            return false;
        }
    }
    if (withMeasurements) {
        ZVColorRef* colors = nullptr;
        unsigned count = 0;
        QVector<ZVCT::MeasuredColorValue*> flare;
        if (getColors(QString::fromLatin1(kFlareGroup), kZVColorSpaceXYZ, colors, count, true) && colors) {
            for (unsigned i = 0; i < count; ++i) {
                // Starts as failure, so a colour counts as good only once the engine has reported
                // success for it.
                KLStatus status = KL_FAILURE;
                ZVCT::ColorValue* value = ZVCT::ColorValue::colorValueFactory(ZVColorGetColorSpace(colors[i], &status));
                if (value)
                    *value = colors[i];
                if (!value || status != KL_SUCCESS) {
                    // Until the list is handed to info, the value at hand and the readings
                    // gathered so far belong to this loop and have to be deleted here.
                    delete value;
                    qDeleteAll(flare);
                    mainLog()->error(VELQUOR_LOCATION,
                        QStringLiteral("Could not add flare emissive measurement into measure color class"));
                    return false;
                }
                auto* measured = new ZVCT::MeasuredColorValue();
                measured->setMeasurementCondition(eIlluminationEmissive);
                measured->addColorValue(value);
                flare.append(measured);
            }
        }
        // Reached without a flare group as well, in which case info is given an empty list.
        info.setFlareMeasurements(flare);
    }
    KLStatus status = KL_FAILURE;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&status);
    // The load's own parameters go when it ends, on every path.
    std::unique_ptr<_ZVProfileDisplayParams, void (*)(ZVProfileDisplayParamsRef)> owned(
        params, ZVProfileDisplayParamsRelease);
    if (!params) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Error unmarshaling display profile params from CxF. Error code: %1").arg(status));
        return false;
    }
    ZVCxf3GetDisplayProfileParams(stream, ZVProfileParamsFromDisplay(params), &status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("CxF3 error calling ZVCxf3GetDisplayProfileParams. Error: %1").arg(status));
        return false;
    }
    ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
    std::unique_ptr<_ZVNameValueMap, void (*)(ZVNameValueMapRef)> ownedMap(map, ZVNameValueMapRelease);
    if (!map || !Cxf3PatchSetFile::getCustomAttributes(map))
        return false;
    // The attributes go into the parameters before the options are loaded, since
    // loadFromAttributes is given nothing else to read them from.
    ZVProfileDisplayParamsSetCustomAttributes(params, map, &status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("CxF3 error calling ZVProfileDisplayParamsSetCustomAttributes. Error: %1").arg(status));
        return false;
    }
    const QMap<QString, QString> custom = KaleonUtilities::toQMap(map);
    if (!options.loadFromAttributes(params, kind))
        return false;
    if (withMeasurements) {
        // A workflow file of before keeps no record, and is told; a measurement file or profile of
        // before is taken as of the display selected, as it was.
        QStringList repeated;
        // Looking up a name in the map gives back one value, so repeats are counted in the stream
        // itself and passed along for the record to be judged with.
        for (const QString& name : MeasuredDisplay::attributeNames()) {
            KaleonString key(name);
            if (ZVCxf3CountCustomAttributes(stream, key.toUniString(), &status) > 1)
                repeated << name;
        }
        MeasuredDisplay on = MeasuredDisplay::fromAttributes(custom, repeated);
        // Without a record, kind 39 keeps the Unrecorded state, while kind 19 gets a default
        // MeasuredDisplay in its place.
        if (on.kind == MeasuredDisplay::Kind::Unrecorded && kind != 39)
            on = MeasuredDisplay();
        // An unreadable record does not fail the load: the fault is logged, and the state is still
        // stored in info with the readings.
        if (on.kind == MeasuredDisplay::Kind::Unreadable)
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("The display readings' record of their display cannot be read: %1.").arg(on.fault));
        info.setMeasuredOn(on);
    }
    if (attributes)
        *attributes = custom;
    return true;
}
