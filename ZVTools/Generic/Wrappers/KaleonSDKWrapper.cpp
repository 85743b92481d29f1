/*
 * Carries calls between Qt code and the Kaleon colour engine: paths and Lab vectors go in as
 * engine strings and colours, and answers come back as Qt values. Engine strings, profiles and
 * colours sit in owning handles, so early returns release them too. Status variables start at
 * KL_FAILURE, so a call that reports nothing counts as failed. One shared instance, made on
 * demand, fills the colour-space names and obtains the matrix selector; its destructor undoes this
 * and removes its files from the run's folder. Several profile queries only forward to
 * KaleonEngine.
 */
#include "KaleonSDKWrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <memory>

#include "Customization.h"
#include "DeviceMatrixSelector.h"
#include "DeviceProfileRecordManager.h"
#include "Kaleon/KLBlackGeneration.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLConvert.h"
#include "Kaleon/KLDisplayList.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "KaleonEngine.h"
#include "KaleonHandles.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "Logger.h"
#include "OptionTables.h"
#include "PathUtilities.h"
#include "Utilities.h"

namespace {

// Set by instance() and cleared by the destructor, so it doesn't point at a deleted wrapper.
KaleonSDKWrapper* s_instance = nullptr;
// Shared by the file but filled by the constructor; colorSpaceName() needs an instance, so the
// table is ready before its first lookup.
QMap<int, QString> s_colorSpaceNames;

// The file name is the application name plus a suffix: "Demo" logs to "DemoLogger.txt", and
// displayLog() to "DemoDisplayLogger.txt".
Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

using KaleonEngine::MapHandle;
using KaleonEngine::ProfileHandle;
using KaleonEngine::StringHandle;
// Lets std::unique_ptr own an engine colour. unique_ptr calls its deleter only for a non-null
// pointer, so a colour that could not be made is not released.
struct ColorRelease {
    void operator()(ZVColorRef c) const { ZVColorRelease(c); }
};
using ColorHandle = std::unique_ptr<_ZVColor, ColorRelease>;

// Whether an open profile has a tag; a profile that does not open has none.
bool profileHasTag(const QString& path, const char* signature)
{
    KaleonString enginePath(path);
    KLStatus status = KL_FAILURE;
    ProfileHandle profile(ZVProfileFromPathCreate(enginePath.toUniString(), &status));
    return profile && ZVIsTagInProfile(profile.get(), signature, &status);
}

// Reads three doubles from the vector without looking at its size; deltaEOf() checks that first.
ColorHandle labColor(const QVector<double>& lab, KLStatus& status)
{
    return ColorHandle(ZVColorCreate(lab.constData(), 3, kZVColorSpaceLab, nullptr, &status));
}

// Makes both engine colours and runs one difference formula; the output changes only on success.
template <typename Formula>
bool deltaEOf(const QVector<double>& lab1, const QVector<double>& lab2, double& deltaE, Formula&& formula)
{
    // Must come before labColor(), which would otherwise read past the end of a shorter vector. An
    // empty vector is refused here as well.
    if (lab1.size() != 3 || lab2.size() != 3)
        return false;
    KLStatus status = KL_FAILURE;
    ColorHandle first = labColor(lab1, status);
    if (!first || status != KL_SUCCESS)
        return false;
    ColorHandle second = labColor(lab2, status);
    if (!second || status != KL_SUCCESS)
        return false;
    // The result waits in a local until the status is known, so a failed formula leaves the
    // caller's deltaE as it was.
    const double value = formula(first.get(), second.get(), &status);
    if (status != KL_SUCCESS)
        return false;
    deltaE = value;
    return true;
}

// The status is the engine's for this one entry. Callers that add several entries test it between
// calls, or a later success could hide an earlier failure.
void addEntry(ZVNameValueMapRef map, const QString& key, const QString& value, KLStatus& status)
{
    KaleonString engineKey(key);
    KaleonString engineValue(value);
    ZVNameValueMapAddValue(map, engineKey.toUniString(), engineValue.toUniString(), &status);
}

} // namespace

// The test and the creation are not locked, so the first call has to be finished before another
// thread asks for the wrapper.
KaleonSDKWrapper* KaleonSDKWrapper::instance()
{
    if (!s_instance)
        s_instance = new KaleonSDKWrapper;
    return s_instance;
}

// The destructor clears s_instance, so a second call deletes a null pointer, which does nothing,
// and the next instance() builds a new wrapper.
void KaleonSDKWrapper::deleteInstance()
{
    delete s_instance;
}

void KaleonSDKWrapper::resetForTests()
{
    deleteInstance();
}

// The folder is set in the initialiser list because the paths of the cached files are built from
// it. The wrapper only uses this folder and does not delete it.
KaleonSDKWrapper::KaleonSDKWrapper()
    : m_privateFolder(Utilities::temporaryFolder())
{
    fillTables();
    m_matrixSelector = Customization::getInstance()->createDeviceMatrixSelector();
}

KaleonSDKWrapper::~KaleonSDKWrapper()
{
    // Its files go with it, as they went with its own folder; the folder is the run's.
    QFile::remove(beforeProfilePath());
    QFile::remove(cmykPreviewImagePath());
    delete m_matrixSelector;
    // Controls a failed build left behind.
    ZVProgressControlObjectRelease(m_buildProgressControl);
    ZVProgressControlObjectRelease(m_optimizationProgressControl);
    // Without this, instance() would hand out the deleted object after a shutdown or a test reset.
    if (s_instance == this)
        s_instance = nullptr;
}

// tr() runs here, so the names keep the language in force when the wrapper was made; a translator
// installed later shows only after a new wrapper is built. The keys have gaps, such as 11 and 18
// to 28, which colorSpaceName() covers.
void KaleonSDKWrapper::fillTables()
{
    s_colorSpaceNames = {
        { 0, tr("XYZ") },
        { 1, tr("L*a*b*") },
        { 2, tr("Luv") },
        { 3, tr("Ycb") },
        { 4, tr("Yxy") },
        { 5, tr("RGB") },
        { 6, tr("Grayscale") },
        { 7, tr("HSV") },
        { 8, tr("HLS") },
        { 9, tr("CMYK") },
        { 10, tr("CMY") },
        { 12, tr("Spectral") },
        { 13, tr("CMYK+1") },
        { 14, tr("CMYK+2") },
        { 15, tr("CMYK+3") },
        { 16, tr("CMYK+4") },
        { 17, tr("LCH") },
        { 29, tr("-Unknown-") },
    };
}

// Built once on first use and kept for the run, so the returned reference stays valid. A version
// other than 2 or 4 has no entry, and value() would give 0 for it.
const QMap<int, int>& KaleonSDKWrapper::iccVersionMap()
{
    static const QMap<int, int> versions { { 2, 2 }, { 4, 4 } };
    return versions;
}

QString KaleonSDKWrapper::statusName(const KLStatus& status)
{
    return KaleonEngine::statusName(status);
}

QString KaleonSDKWrapper::colorSpaceName(ZVColorSpace space) const
{
    const auto found = s_colorSpaceNames.constFind(space);
    if (found != s_colorSpaceNames.constEnd())
        return found.value();
    // A code without an entry, such as 11, takes the name stored for the unset colour space.
    return s_colorSpaceNames.value(kZVColorSpaceUnset);
}

// Asks the engine for its display array, copies each display into a DisplayEntry and gives the
// array back on both ways out. An empty result means that the listing failed or found nothing; the
// log has the status.
QList<DisplayEntry> KaleonSDKWrapper::displayList()
{
    Logger* log = displayLog();
    QList<DisplayEntry> entries;
    // Restarted on each call, so the numbers given to unnamed displays don't grow from one refresh
    // to the next.
    m_unnamedDisplayCount = 0;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVDisplayInfoRef* list = ZVGetDisplayList(&count, &status, 1);
    // The clone-mode status counts as usable only with a list behind it: with two displays the
    // loop below runs twice, while with a count of 0 the next branch logs an error and returns.
    if (list && count > 0 && status == KL_CLONE_MODE_ERROR) {
        // Mirrored displays are still listed.
        log->error(VELQUOR_LOCATION, QStringLiteral("KL_CLONE_MODE_ERROR while getting display list: %1").arg(status));
    } else if (!list || count == 0 || status != KL_SUCCESS) {
        ZVDisplayInfoListRelease(list, count);
        log->error(VELQUOR_LOCATION, QStringLiteral("Error in getting display list: %1").arg(status));
        return entries;
    }
    // Takes ownership of the engine string and releases it on return; the QString is what
    // survives.
    auto text = [&](ZVUniStringRef handle) {
        StringHandle owned(handle);
        return fromZVUniString(owned.get());
    };
    // Names and device names share one counter, which advances only for an empty text. If the
    // first display lacks only its name it becomes "Display 1", and the next empty text of either
    // kind becomes "Display 2".
    auto orNumbered
        = [&](const QString& name) { return name.isEmpty() ? tr("Display %1").arg(++m_unnamedDisplayCount) : name; };
    for (unsigned long i = 0; i < count; ++i) {
        ZVDisplayInfoRef display = list[i];
        DisplayEntry entry;
        const QString name = text(ZVDisplayInfoGetName(display, &status));
        const QString deviceName = text(ZVDisplayInfoGetDeviceName(display, &status));
        entry.name = orNumbered(name);
        entry.deviceName = orNumbered(deviceName);
        entry.hardwareId = text(ZVDisplayInfoGetHardwareId(display, &status));
        entry.displayId = ZVDisplayInfoGetDisplayId(display, &status);
        entry.primary = ZVDisplayInfoGetIsPrimary(display, &status);
        entry.appleDisplay = ZVDisplayInfoGetIsAppleDisplay(display, &status);
        // Replaces the hardware id before the matrix selector runs, because the selector picks the
        // technology type from that id.
        if (ZVDisplayInfoGetIsIMac4KOrAbove(display, &status))
            entry.hardwareId = QStringLiteral("iMac 4k");
        // An edition may have no selector; the technology type then keeps its default. The lookup
        // uses entry.name, so the name has to be settled, numbered if need be, before this point.
        if (m_matrixSelector) {
            const DeviceProfileRecord record = DeviceProfileRecordManager::instance()->deviceRecord(0, entry.name);
            entry.technologyType = m_matrixSelector->getTechnologyType(record, entry.hardwareId);
            log->info(QStringLiteral("Display technology type (from calibration matrix) for display name: [%1] "
                                     "Technology Type: [%2]")
                          .arg(entry.name, entry.technologyType));
        }
        // The temporary handle lives until the end of the statement, so the text is copied out
        // before the engine string is released.
        entry.manufacturerId = KaleonString(StringHandle(ZVDisplayInfoGetManufacturerId(display, &status)).get()).text;
        entry.serialNumber = KaleonString(StringHandle(ZVDisplayInfoGetSerialNumber(display, &status)).get()).text;
        entry.refreshRate = ZVDisplayInfoGetRefreshRate(display, &status);
        log->info(QStringLiteral("Display refresh rate for display name: [%1] Refresh Rate: [%2]")
                      .arg(entry.name)
                      .arg(entry.refreshRate));
        entries.append(entry);
    }
    ZVDisplayInfoListRelease(list, count);
    return entries;
}

ProfileKind KaleonSDKWrapper::profileDeviceClass(const QString& path)
{
    return KaleonEngine::profileDeviceClass(path);
}

void KaleonSDKWrapper::profileMetadata(const QString& path, QMap<QString, QString>& metadata)
{
    KaleonEngine::profileMetadata(path, metadata);
}

bool KaleonSDKWrapper::profileCreatorMatches(const QString& path)
{
    return KaleonEngine::profileCreatorMatches(path);
}

bool KaleonSDKWrapper::isOBCPrinterProfile(const QString& path)
{
    return KaleonEngine::isOBCPrinterProfile(path);
}

// Returns an invalid QDateTime when the path can't become an engine string or the engine can't
// read the time, so callers should test isValid(). The result is in UTC: a header time of 14:30
// stays 14:30 and needs toLocalTime() for display.
QDateTime KaleonSDKWrapper::profileCreationTime(const QString& path)
{
    KaleonString enginePath(path);
    ZVUniStringRef handle = enginePath.toUniString();
    if (!handle)
        return {};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    KLStatus status = KL_FAILURE;
    ZVProfileGetCreationTime(handle, &year, &month, &day, &hour, &minute, &second, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to get creation time from profile: %1; error: %2").arg(path, statusName(status)));
        return {};
    }
    // ICC headers carry UTC.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, 0), Qt::UTC);
}

QString KaleonSDKWrapper::profileVersionString(const QString& path)
{
    return KaleonEngine::profileVersionString(path);
}

// A null map is reported through the status, which lets attachOBCPrinterMetadata() pass its map on
// without a test of its own.
void KaleonSDKWrapper::addProfileMetadata(ZVNameValueMapRef map, KLStatus& status)
{
    if (!map) {
        status = KL_FAILURE;
        return;
    }
    addEntry(map, QStringLiteral("CreatorApp"), QStringLiteral("Velquor"), status);
}

void KaleonSDKWrapper::attachOBCPrinterMetadata(ZVNameValueMapRef map, KLStatus& status)
{
    addProfileMetadata(map, status);
    // Added only after the creator entry succeeded, so the status keeps the first failure.
    if (status == KL_SUCCESS)
        addEntry(map, QStringLiteral("CreatorType"), QStringLiteral("OBCPrinter"), status);
}

void KaleonSDKWrapper::addDeviceLinkMetadata(
    ZVNameValueMapRef map, const QString& sourceName, const QString& destinationName, KLStatus& status)
{
    if (!map) {
        status = KL_FAILURE;
        return;
    }
    addEntry(map, QStringLiteral("DeviceLinkSourceProfileName"), sourceName, status);
    // If this second entry fails, the source name is already in the map; the status is what tells
    // the caller that the pair is incomplete.
    if (status == KL_SUCCESS)
        addEntry(map, QStringLiteral("DeviceLinkDestinationProfileName"), destinationName, status);
}

bool KaleonSDKWrapper::calculateDeltaE(const QVector<double>& lab1, const QVector<double>& lab2, double& deltaE)
{
    return deltaEOf(lab1, lab2, deltaE,
        [](ZVColorRef a, ZVColorRef b, KLStatus* status) { return ZVCalculateDeltaE(a, b, status); });
}

// The difference is taken in LCh, with kL, kC and kH weighting lightness, chroma and hue. The
// CIE94 formula is not symmetric in general, so swapping lab1 and lab2 can change the result.
bool KaleonSDKWrapper::calculateDeltaE94(
    const QVector<double>& lab1, const QVector<double>& lab2, double kL, double kC, double kH, double& deltaE)
{
    return deltaEOf(lab1, lab2, deltaE, [&](ZVColorRef a, ZVColorRef b, KLStatus* status) {
        return ZVCalculateDeltaE94WithLch(a, b, kL, kC, kH, status);
    });
}

// lightness and chroma are the l:c weights of the CMC formula, 2 and 1 for CMC(2:1). The order of
// the two colours can matter here too.
bool KaleonSDKWrapper::calculateDeltaECMC(
    const QVector<double>& lab1, const QVector<double>& lab2, double lightness, double chroma, double& deltaE)
{
    return deltaEOf(lab1, lab2, deltaE, [&](ZVColorRef a, ZVColorRef b, KLStatus* status) {
        return ZVCalculateDeltaECMC(a, b, lightness, chroma, status);
    });
}

bool KaleonSDKWrapper::calculateDeltaE2000(
    const QVector<double>& lab1, const QVector<double>& lab2, double kL, double kC, double kH, double& deltaE)
{
    return deltaEOf(lab1, lab2, deltaE,
        [&](ZVColorRef a, ZVColorRef b, KLStatus* status) { return ZVCalculateDeltaE2000(a, b, kL, kC, kH, status); });
}

// Tells only that the tag is there; profileLuminanceXYZ() can still fail on reading its contents.
bool KaleonSDKWrapper::hasLuminanceTag(const QString& path)
{
    return profileHasTag(path, "lumi");
}

bool KaleonSDKWrapper::hasChromaticAdaptationTag(const QString& path)
{
    return profileHasTag(path, "chad");
}

bool KaleonSDKWrapper::profileLuminanceXYZ(const QString& path, QList<double>& xyz)
{
    KaleonString enginePath(path);
    if (!enginePath.toUniString()) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to create ZVUniString from QString - %1").arg(path));
        return false;
    }
    KLStatus status = KL_FAILURE;
    double values[3] = { 0, 0, 0 };
    ProfileHandle profile(ZVProfileFromPathCreate(enginePath.toUniString(), &status));
    // Opening and reading share one status, so the single test below catches a failure of either,
    // and the tag is read only from a profile that opened.
    if (profile && status == KL_SUCCESS)
        ZVProfileGetLuminanceXYZ(profile.get(), values, &status);
    if (!profile || status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to read the Lumi tag from profile - %1. Got error code - %2").arg(path).arg(status));
        return false;
    }
    // The caller's old values are dropped only here, after every failure has returned.
    xyz.clear();
    xyz << values[0] << values[1] << values[2];
    return true;
}

bool KaleonSDKWrapper::profileChromaticAdaptation(const QString& path, QList<double>& matrix)
{
    KaleonString enginePath(path);
    if (!enginePath.toUniString()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to create ZVUniStringRef from %1").arg(path));
        return false;
    }
    KLStatus status = KL_FAILURE;
    ProfileHandle profile(ZVProfileFromPathCreate(enginePath.toUniString(), &status));
    if (!profile || status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to create ZVProfileRef from %1").arg(path));
        return false;
    }
    double values[9] = {};
    ZVProfileGetChromaticAdaptation(profile.get(), values, &status);
    // Closes the profile as soon as the numbers are copied out; the status of the read is kept in
    // its own variable and tested next.
    profile.reset();
    if (status != KL_SUCCESS) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to read Chromatic Adaptation Matrix from %1").arg(path));
        return false;
    }
    matrix = KaleonUtilities::toDoubleList(values, 9);
    return true;
}

QList<BlackCoordinate> KaleonSDKWrapper::presetBlackCurve(int maximumBlack, double blackStart, int curveType)
{
    return KaleonEngine::presetBlackCurve(maximumBlack, blackStart, curveType);
}

// Passes the arrays straight through without checking sizes: x and y need count values each, query
// and result queryCount each.
KLStatus KaleonSDKWrapper::blackCurveInterpolation(
    const double* x, const double* y, int count, const double* query, double* result, int queryCount)
{
    return ZVBlackGenerationGetCurveInterpolation(x, y, count, query, result, queryCount);
}

// One fixed name for all displays, so only one before profile is held at a time: caching display 1
// after display 0 replaces the first copy. The destructor removes the file through the same path.
QString KaleonSDKWrapper::beforeProfilePath() const
{
    return m_privateFolder + QDir::separator() + QStringLiteral("beforeProfile") + QStringLiteral(".icc");
}

void KaleonSDKWrapper::cacheBeforeProfile(int displayIndex)
{
    const QString target = beforeProfilePath();
    if (target.isEmpty()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No private folder for the before profile."));
        return;
    }
    // Needed first for two reasons: QFile::copy() refuses to overwrite an existing file, and if
    // the display has no profile now, an earlier display's copy must not pass for its before
    // profile.
    QFile::remove(target);
    KLStatus status = KL_FAILURE;
    StringHandle current(ZVDisplayProfileGetPathWithMonitorIndex(displayIndex, &status));
    const QString source = status == KL_SUCCESS ? fromZVUniString(current.get()) : QString();
    // A display without a usable profile file is an ordinary case, logged as information; no
    // before profile exists afterwards.
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        displayLog()->info(QStringLiteral("No before profile to cache."));
        return;
    }
    if (!QFile::copy(source, target))
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to cache before profile %1.").arg(source));
}

// Ends the quiet time at once: with the clock at 10000 and quiet until 12000, the dialogs would
// stay off for 2000 ms more, but any clock value is at least the minimum set here.
void KaleonSDKWrapper::onEnableProfileErrorDialogs()
{
    m_profileErrorDialogsQuietUntil = std::numeric_limits<qint64>::min();
}

// The steady clock does not jump when the system time is changed, so the quiet time keeps its
// length. Its starting point is arbitrary: compare these values only with one another, and not
// across a change made by setClock().
qint64 KaleonSDKWrapper::now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
