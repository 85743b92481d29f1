/*
 * Writes and reads display uniformity measurements as colour groups of a CxF3 document, with
 * emissive XYZ values as the readings. The older format has one group, handed to the model as
 * white readings; the newer one has a group per test patch. Within a group only the position links
 * a colour to its grid cell, so saving and loading must walk the grid in the same order. Saving
 * adds the groups and the version information before it writes; loading reads the file first and
 * derives the colour temperatures from XYZ before the patches are handed on.
 */
#include "Cxf3UniformityFile.h"

#include <QDir>
#include <QFileInfo>

#include "ColorToolsLogger.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "Exception.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "LogStream.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"

// The older format uses this name as it stands and groupName() uses it as a prefix, so changing it
// would leave the groups of existing files unfound.
const QString Cxf3UniformityFile::kGroupName = QStringLiteral("UniformityMeasurement");

namespace {
// Longest file name one path entry may have on the file systems the workspace lives on.
constexpr int kMaxFileNameBytes = 255;
} // namespace

Cxf3UniformityFile::Cxf3UniformityFile(LogStream* logStream)
    : Cxf3MeasurementFile(logStream)
{
}

Cxf3UniformityFile::~Cxf3UniformityFile() = default;

// Failures inside the try block are thrown as Exception and caught in the same method, so they
// reach the caller as false with a log entry, and the engine's message is released on one common
// path.
bool Cxf3UniformityFile::addMeasurementColors(
    const QString& group, QList<ZVCT::Patch>& patches, ZVProfileParamsRef extra)
{
    if (patches.isEmpty())
        return false;
    ZVUniStringRef message = nullptr;
    bool done = false;
    try {
        QVector<ZVColorRef> colors;
        ZVCT::PatchVec vec(patches);
        if (!vec.zvMeasurements(eIlluminationEmissive, kZVColorSpaceXYZ, colors))
            throw Exception(QStringLiteral("Cxf3UniformityFile::addMeasuredColors(): zvMeasurements() failed."));
        KaleonString name(group);
        KLStatus status = KL_FAILURE;
        // The count comes from the patches and not from the colour array, so zvMeasurements() has
        // to deliver one colour per patch.
        ZVCxf3AddColors(
            stream, name.toUniString(), colors.constData(), (unsigned long)patches.size(), extra, &message, &status);
        if (status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("ZVCxf3AddColors() failed: Error %1 = %2").arg(status).arg(fromZVUniString(message)));
        done = true;
    } catch (const Exception& e) {
        logError(VELQUOR_LOCATION, e.text());
    } catch (...) {
        logError(VELQUOR_LOCATION, QStringLiteral("Unexpected exception."));
    }
    ZVUniStringRelease(message);
    return done;
}

bool Cxf3UniformityFile::addMeasuredColors(QList<ZVCT::Patch>& patches)
{
    KLStatus status = KL_FAILURE;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3UniformityFile::addMeasuredColors(): ZVProfileDisplayParamsCreate() failed. Error "
                           "code = %1.")
                .arg(status));
        ZVProfileDisplayParamsRelease(params);
        return false;
    }
    const bool done = addMeasurementColors(kGroupName, patches, ZVProfileParamsFromDisplay(params));
    ZVProfileDisplayParamsRelease(params);
    return done;
}

bool Cxf3UniformityFile::getMeasuredColors(QList<ZVCT::Patch>& patches)
{
    return getMeasuredColors(kGroupName, kZVColorSpaceXYZ, eIlluminationEmissive, patches);
}

bool Cxf3UniformityFile::saveAssetFile(DisplayUniformityMeasurementModel* model)
{
    Q_UNUSED(model);
    return false;
}

// The conditions stop at the first failure, so measured and value are tested before they are
// followed. The temperature is set only when the whole chain has succeeded; a reading without an
// XYZ value gives false.
bool Cxf3UniformityFile::storeColorTemperature(ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    double kelvin = 0.0;
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
        || !measured->colorValue(kZVColorSpaceXYZ, value) || !value || !value->toXYZ(xyz)
        || !xyz->colorTemperature(kelvin))
        return false;
    measured->setColorTemperature(kelvin);
    return true;
}

bool Cxf3UniformityFile::loadAssetFile(const QString& path, DisplayUniformityMeasurementModel* model)
{
    // The file must be read first, because getMeasuredColors() takes the group from the loaded
    // document. One patch without a colour temperature refuses the whole file before the model is
    // asked.
    if (!readFile(path))
        return false;
    QList<ZVCT::Patch> patches;
    if (!getMeasuredColors(patches))
        return false;
    for (ZVCT::Patch& patch : patches)
        if (!storeColorTemperature(patch))
            return false;
    // A 1.0 set holds the white readings of the cells, row by row.
    return model && model->checkMeasurementSet(patches) && model->loadWhiteMeasurements(patches);
}

Cxf3UniformityFile1_1::Cxf3UniformityFile1_1(LogStream* logStream)
    : Cxf3UniformityFile(logStream)
{
}

Cxf3UniformityFile1_1* Cxf3UniformityFile1_1::createForSave(int version)
{
    return version == 3 ? new Cxf3UniformityFile1_1(ZVCT::ColorToolsLogger::getStream(0)) : nullptr;
}

Cxf3UniformityFile1_1* Cxf3UniformityFile1_1::open(const QString& path, int& version)
{
    // Read once: the file object parses what its version was read from.
    QByteArray read;
    // Set before the test, so the caller learns the version even when null is returned: a probe
    // answering 2 gives version 2 and no object.
    version = fileVersion(path, &read);
    if (version != 3)
        return nullptr;
    auto* file = new Cxf3UniformityFile1_1(ZVCT::ColorToolsLogger::getStream(0));
    file->setName(QFileInfo(path).completeBaseName());
    file->filePath = path;
    file->keepOpened(read);
    return file;
}

// Test patch 50 gives "UniformityMeasurement_Gray50". Saving and loading both build the name here,
// which keeps them in step.
QString Cxf3UniformityFile1_1::groupName(int testPatch)
{
    return QStringLiteral("%1_Gray%2").arg(kGroupName).arg(testPatch);
}

QString Cxf3UniformityFile1_1::fileNameFor(const QString& displayName, const QDateTime& when)
{
    // The display name is outside text: it must not reach another folder or overlong names.
    QString name = sanitizeFileName(displayName);
    // A second pass after sanitizeFileName(): backslashes, control characters and invisible format
    // characters, such as direction marks, become "_". It runs before the length is measured
    // because a replacement can change the number of bytes.
    for (QChar& c : name)
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('_');
    const QString tail = QStringLiteral("_%1_%2.duxf")
                             .arg(when.date().toString(QStringLiteral("yyyyMMdd")))
                             .arg(when.time().toString(QStringLiteral("hhmmss")));
    const QString head = QStringLiteral("uni_");
    // The limit counts UTF-8 bytes, not characters. Head and tail take 4 and 21 bytes, which
    // leaves 230 for the name: 230 ASCII letters, or 76 characters of three bytes each.
    const int room = kMaxFileNameBytes - (head + tail).toUtf8().size();
    while (!name.isEmpty() && name.toUtf8().size() > room) {
        name.chop(1);
        // QString counts UTF-16 units, so removing one may split a surrogate pair; the high half
        // left at the end then goes too. A name of 232 bytes ending in a four-byte character
        // shrinks to 228.
        if (!name.isEmpty() && name.at(name.size() - 1).isHighSurrogate())
            name.chop(1);
    }
    return head + name + tail;
}

bool Cxf3UniformityFile1_1::addTestPatchMeasurements(
    int testPatch, QList<ZVCT::Patch>& patches, ZVProfileParamsRef params)
{
    return addMeasurementColors(groupName(testPatch), patches, params);
}

bool Cxf3UniformityFile1_1::getMeasuredColors(int testPatch, QList<ZVCT::Patch>& patches)
{
    ZVColorRef* colors = nullptr;
    unsigned count = 0;
    if (!getColors(groupName(testPatch), kZVColorSpaceXYZ, colors, count, false)) {
        logError(VELQUOR_LOCATION, QStringLiteral("getMeasuredColors(): getColorObjects() failed."));
        return false;
    }
    // Cleared only after the group was found, so a failed lookup leaves the caller's list as it
    // was. Patches left in the list would be counted against the grid in loadAssetFile().
    patches.clear();
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddMeasurements(eIlluminationEmissive, colors, count)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3UniformityFile1_1::getMeasuredColors(): adding measurements"));
        return false;
    }
    return true;
}

bool Cxf3UniformityFile1_1::saveAssetFile(DisplayUniformityMeasurementModel* model)
{
    DisplayUniformityInfo* info = model ? model->uniformityInfo() : nullptr;
    if (!info)
        return false;
    const QString folder = WorkspaceUtilities::getUniformityMeasurementFilePath(info->gridSize);
    // The folder has to end with a separator, since the name is simply appended. The member is set
    // before the checks and the writing, so it stands for a written file only when this method
    // answers true.
    m_uniformityFilePath = folder + fileNameFor(info->displayName, QDateTime::currentDateTime());
    // Canonical paths resolve links and "..", so real folders are compared and not two spellings
    // of them.
    if (QFileInfo(m_uniformityFilePath).absoluteDir().canonicalPath() != QDir(folder).canonicalPath()) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3UniformityFile1_1::saveAssetFile(): the file would leave its folder: %1")
                .arg(m_uniformityFilePath));
        return false;
    }
    KLStatus status = KL_FAILURE;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3UniformityFile1_1::saveAssetFile(): ZVProfileDisplayParamsCreate() failed. Error "
                           "code = %1.")
                .arg(status));
        ZVProfileDisplayParamsRelease(params);
        return false;
    }
    for (int testPatch : uniformityPatchNames().keys()) {
        QList<ZVCT::Patch> patches;
        // An empty grid starts as incomplete and is refused, and a single cell without this test
        // patch refuses the whole save. A grid of nine cells gives nine patches per group, in cell
        // order.
        bool complete = !info->grid.isEmpty();
        for (const QMap<int, ZVCT::Patch>& cell : info->grid) {
            if (!cell.contains(testPatch)) {
                complete = false;
                break;
            }
            patches.append(cell.value(testPatch));
        }
        if (!complete || !addTestPatchMeasurements(testPatch, patches, ZVProfileParamsFromDisplay(params))) {
            logError(VELQUOR_LOCATION, QStringLiteral("Cxf3UniformityFile1_1::saveAssetFile(): addMeasuredColors()"));
            ZVProfileDisplayParamsRelease(params);
            return false;
        }
    }
    ZVProfileDisplayParamsRelease(params);
    try {
        addCurrentVersionInfo();
    } catch (const Exception& e) {
        logError(VELQUOR_LOCATION, e.text());
        return false;
    }
    // Writing comes last, so a missing reading or a failed group ends the save before write() is
    // reached.
    if (!write(m_uniformityFilePath)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cxf3UniformityFile1_1::saveAssetFile(): write()"));
        return false;
    }
    return true;
}

bool Cxf3UniformityFile1_1::loadAssetFile(const QString& path, DisplayUniformityMeasurementModel* model)
{
    DisplayUniformityInfo* info = model ? model->uniformityInfo() : nullptr;
    if (!info)
        return false;
    if (!readFile(path)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Cxf3UniformityFile1_1::loadAssetFile(): readFile(). FilePath: %1").arg(path));
        return false;
    }
    for (int testPatch : uniformityPatchNames().keys()) {
        QList<ZVCT::Patch> patches;
        if (!getMeasuredColors(testPatch, patches)) {
            logError(VELQUOR_LOCATION, QStringLiteral("Cxf3UniformityFile1_1::loadAssetFile(): getMeasuredColors()"));
            return false;
        }
        // The index loop below relies on equal sizes. For nine cells a group of eight colours is
        // refused, since colours are matched to cells by position alone.
        if (patches.size() != info->grid.size()) {
            logError(VELQUOR_LOCATION,
                QStringLiteral("Cxf3UniformityFile1_1::loadAssetFile(): Number of patches expected: %1 but read from "
                               "file: %2")
                    .arg(info->grid.size())
                    .arg(patches.size()));
            return false;
        }
        // The whole group gets its temperatures before its first patch enters the grid, so a group
        // is stored complete or not at all.
        for (ZVCT::Patch& patch : patches) {
            if (!storeColorTemperature(patch)) {
                logError(VELQUOR_LOCATION,
                    QStringLiteral("Cxf3UniformityFile1_1::loadAssetFile(): converting patch to colorTemperature"));
                return false;
            }
        }
        // An earlier reading of the same test patch in a cell is replaced; the cell's other test
        // patches stay.
        for (int i = 0; i < patches.size(); ++i)
            info->grid[i].insert(testPatch, patches.at(i));
    }
    return true;
}
