/*
 * Opens an ICC profile through the colour engine and reads its metadata, colour space, embedded
 * CxF3 document and display parameters on demand. load comes first, since the other reads work on
 * the handle it leaves in m_profile. The metadata and the CxF3 document each have a flag that is
 * set only by a successful read, so later calls return early. loadDisplayParams pulls in the CxF3
 * document itself and keeps the parameters that ambientLux later asks. Most failures are logged
 * with the path and reported as false.
 */
#include "Profile.h"

#include "ColorToolsLogger.h"
#include "CxfIO.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "KaleonEngine.h"
#include "KaleonString.h"
#include "LogStream.h"
#include "Logger.h"
#include "PathUtilities.h"

namespace {

// The program-wide logger's main stream, made with the logger when nobody has yet.
LogStream* mainStream()
{
    // Called for its effect of creating the logger; the stream is fetched only after that.
    ZVCT::ColorToolsLogger::getInstance();
    return ZVCT::ColorToolsLogger::getStream(0);
}

} // namespace

// m_log is declared before m_cxf in the class, so it is already set when the CxfIO is built from
// it.
Profile::Profile()
    : m_log(mainStream())
    , m_cxf(new CxfIO(m_log))
{
}

Profile::~Profile()
{
    // During destruction a virtual call resolves to Profile's own release, so an override in a
    // derived class would not run here.
    release();
    delete m_cxf;
}

bool Profile::load(const QString& path)
{
    // Stored before the open, so that messages logged after a failed load name the file that was
    // asked for.
    m_path = path;
    release();
    KaleonString enginePath(path);
    KLStatus status = KL_FAILURE;
    m_profile = ZVProfileFromPathCreate(enginePath.toUniString(), &status);
    // A handle that comes with a failure status is given back, which leaves m_profile either null
    // or successfully opened.
    if (m_profile && status != KL_SUCCESS) {
        ZVProfileRelease(m_profile);
        m_profile = nullptr;
    }
    return m_profile != nullptr;
}

bool Profile::getMetadataValue(const QString& key, const QString& expected)
{
    loadMetadata();
    const auto found = m_metadata.constFind(key);
    // Only the value ignores case; the key must match exactly. A missing key gives false even when
    // expected is empty.
    return found != m_metadata.constEnd() && found.value().compare(expected, Qt::CaseInsensitive) == 0;
}

void Profile::addMetadata(const QMap<QString, QString>& entries)
{
    // Does not mark the metadata as loaded: a first loadMetadata afterwards still reads the
    // profile and replaces values under equal keys.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        m_metadata.insert(it.key(), it.value());
}

QMap<QString, QString> Profile::metadata() const
{
    return m_metadata;
}

ZVDisplayProfileParamsRef Profile::paramsHandle() const
{
    return m_params;
}

bool Profile::usesCIECAM02() const
{
    return false;
}

bool Profile::ambientLux(double& lux) const
{
    lux = -1.0;
    return false;
}

bool Profile::loadEmbeddedCxf()
{
    if (m_cxfLoaded)
        return true;
    if (!m_profile) {
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("No open profile to read the embedded CxF3 data of. Profilename: %1").arg(m_path));
        return false;
    }
    KLStatus status = KL_FAILURE;
    ZVUniStringRef text = ZVProfileGetCxfDataBufferFromProfile(m_profile, &status);
    if (!text || status != KL_SUCCESS) {
        ZVUniStringRelease(text);
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("The profile holds no readable CxF3 data (%1). Profilename: %2")
                    .arg(KaleonEngine::statusName(status), m_path));
        return false;
    }
    // Converted before the engine's string is released, as the conversion reads from it.
    const QString document = fromZVUniString(text);
    ZVUniStringRelease(text);
    if (!m_cxf->readString(document)) {
        if (m_log)
            m_log->error(
                VELQUOR_LOCATION, QStringLiteral("Cannot read the embedded CxF3 data. Profilename: %1").arg(m_path));
        return false;
    }
    // Set only once the document has been parsed, so a failed attempt is repeated on the next
    // call.
    m_cxfLoaded = true;
    return true;
}

bool DisplayProfile::usesCIECAM02() const
{
    // The engine's display parameters carry no CIECAM02 choice: its display profiles never use it.
    return false;
}

bool DisplayProfile::ambientLux(double& lux) const
{
    // Set before the early returns, so every failure leaves -1 in lux. The engine's answer goes to
    // a local first for the same reason.
    lux = -1.0;
    if (!m_params)
        return false;
    KLStatus status = KL_FAILURE;
    const double value = ZVProfileDisplayParamsGetAmbient(m_params, &status);
    if (status != KL_SUCCESS)
        return false;
    lux = value;
    return true;
}

bool DisplayProfile::loadDisplayParams()
{
    if (!loadEmbeddedCxf())
        return false;
    KLStatus status = KL_FAILURE;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&status);
    // The order matters: the parameters are filled from the CxF3 document only when their creation
    // succeeded.
    if (!params || status != KL_SUCCESS || !m_cxf->getDisplayProfileParams(params)) {
        ZVProfileDisplayParamsRelease(params);
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("The embedded CxF3 data holds no display parameters. Profilename: %1").arg(m_path));
        return false;
    }
    // The former parameters are given up only when the new ones are complete; a failure above
    // leaves m_params as it was.
    ZVProfileDisplayParamsRelease(m_params);
    m_params = params;
    return true;
}

// The handle stays owned by this object, which gives it up in release and therefore also on the
// next load. Callers must not release it.
ZVProfileRef Profile::profileHandle() const
{
    return m_profile;
}

bool Profile::colorSpace(int& space)
{
    if (!m_profile) {
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("No open profile to read the color space of. Profilename: %1").arg(m_path));
        return false;
    }
    KLStatus status = KL_FAILURE;
    const ZVColorSpace value = ZVProfileGetColorSpace(m_profile, &status);
    if (status != KL_SUCCESS) {
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to get color space from profile: %1; error: %2")
                    .arg(m_path, KaleonEngine::statusName(status)));
        return false;
    }
    // Written only on success, so the caller's value survives a failure.
    space = value;
    return true;
}

QString Profile::path() const
{
    return m_path;
}

// Runs before each load and on destruction. Clearing the pointers keeps a second call from
// releasing a handle twice, and clearing the CxF flag makes the next profile's document be read
// afresh.
void Profile::release()
{
    if (m_profile) {
        ZVProfileRelease(m_profile);
        m_profile = nullptr;
    }
    ZVProfileDisplayParamsRelease(m_params);
    m_params = nullptr;
    m_cxfLoaded = false;
}

void Profile::loadMetadata()
{
    if (m_metadataLoaded)
        return;
    if (!m_profile) {
        if (m_log)
            m_log->error(VELQUOR_LOCATION,
                QStringLiteral("Profile reference is NULL. Profile needs to be open'd first. Profilename: %1")
                    .arg(m_path));
        return;
    }
    KLStatus status = KL_FAILURE;
    ZVNameValueMapRef map = ZVProfileGetMetaDataMap(m_profile, &status);
    if (!map || status != KL_SUCCESS) {
        ZVNameValueMapRelease(map);
        return;
    }
    unsigned long count = 0;
    ZVUniStringRef* names = ZVNameValueMapGetNames(map, &count, &status);
    // An empty map leaves the flag unset as well, so the next call asks the engine again.
    if (!names || status != KL_SUCCESS || count == 0) {
        ZVNameValueMapNamesRelease(names, count);
        ZVNameValueMapRelease(map);
        return;
    }
    for (unsigned long i = 0; i < count; ++i) {
        // Values are borrowed from the map.
        ZVUniStringRef value = ZVNameValueMapGetValue(map, names[i], &status);
        // An entry without a readable value is skipped; the others are kept and the read still
        // counts as done.
        if (value && status == KL_SUCCESS)
            m_metadata.insert(fromZVUniString(names[i]), fromZVUniString(value));
    }
    // Names and map are released only after the loop, which uses the names as keys and borrows
    // values from the map.
    ZVNameValueMapNamesRelease(names, count);
    ZVNameValueMapRelease(map);
    m_metadataLoaded = true;
}
