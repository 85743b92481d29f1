/*
 * Answers questions about a profile file by opening it afresh for each one. Every question goes
 * through openProfile(), which logs a failure and returns an empty handle, and the asker then
 * falls back to a neutral answer such as no kind, no metadata or version 0. The creator and
 * brightener tests are built on profileMetadata() and look up one key in what it gathers. Engine
 * objects sit in owning handles, so early returns release them; the array of metadata names is the
 * exception and is released by hand.
 */
#include "KaleonEngine.h"

#include <memory>

#include "Customization.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "Logger.h"
#include "PathUtilities.h"

// The profile questions of the workspace listings and the engine wrapper: what kind of profile a
// file is, its metadata, and whether this program made it.
namespace {

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed create never reaches the
// engine's release call. The same holds for the two handles below.
struct ProfileRelease {
    void operator()(ZVProfileRef p) const { ZVProfileRelease(p); }
};
using ProfileHandle = std::unique_ptr<std::remove_pointer_t<ZVProfileRef>, ProfileRelease>;
struct StringRelease {
    void operator()(ZVUniStringRef s) const { ZVUniStringRelease(s); }
};
using StringHandle = std::unique_ptr<std::remove_pointer_t<ZVUniStringRef>, StringRelease>;
struct MapRelease {
    void operator()(ZVNameValueMapRef m) const { ZVNameValueMapRelease(m); }
};
using MapHandle = std::unique_ptr<std::remove_pointer_t<ZVNameValueMapRef>, MapRelease>;

using KaleonEngine::statusName;

// Opens a profile for inspection; logs the failure to the main log.
ProfileHandle openProfile(const QString& path)
{
    // Owns the engine's form of the path, which has to stay alive until the create call returns.
    KaleonString enginePath(path);
    KLStatus status = KL_FAILURE;
    ProfileHandle profile(ZVProfileFromPathCreate(enginePath.toUniString(), &status));
    // Both are tested: a handle that came with a failing status is released when this function
    // returns the empty one.
    if (!profile || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to open profile: %1; error: %2").arg(path, statusName(status)));
        return {};
    }
    return profile;
}

// The kind of a printer profile by its data colour space.
ProfileKind printerKind(ZVColorSpace space)
{
    // Each further ink doubles the kind: CMYK is 8, five colours 16, six 32, seven 64 and eight
    // 128.
    switch (space) {
    case kZVColorSpaceRGB:
        return kProfileKindRGBPrinter;
    case kZVColorSpaceCMYK:
        return kProfileKindCMYKPrinter;
    case kZVColorSpace5Color:
        return kProfileKindCMYKPlus1Printer;
    case kZVColorSpace6Color:
        return kProfileKindCMYKPlus2Printer;
    case kZVColorSpace7Color:
        return kProfileKindCMYKPlus3Printer;
    case kZVColorSpace8Color:
        return kProfileKindCMYKPlus4Printer;
    // Other data spaces, such as gray, leave a printer profile without a kind.
    default:
        return kProfileKindNone;
    }
}

} // namespace

namespace KaleonEngine {

ProfileKind profileDeviceClass(const QString& path)
{
    ProfileHandle profile = openProfile(path);
    if (!profile)
        return kProfileKindNone;
    KLStatus status = KL_FAILURE;
    // Declared after the profile, so it is released before it.
    StringHandle deviceClass(ZVProfileGetDeviceClass(profile.get(), &status));
    if (!deviceClass || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to get device class from profile: %1; error: %2").arg(path, statusName(status)));
        return kProfileKindNone;
    }
    const QString name = fromZVUniString(deviceClass.get());
    // The names compared here are the ICC device class signatures. Only a printer needs the second
    // question, because its kind depends on the number of inks.
    if (name == QLatin1String("prtr")) {
        const ZVColorSpace space = ZVProfileGetColorSpace(profile.get(), &status);
        if (status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to get color space from profile: %1; error: %2").arg(path, statusName(status)));
            return kProfileKindNone;
        }
        return printerKind(space);
    }
    if (name == QLatin1String("mntr"))
        return kProfileKindDisplay;
    if (name == QLatin1String("link"))
        return kProfileKindDeviceLink;
    // Other classes, such as scanner profiles, are readable but have no kind here, so nothing is
    // logged.
    return kProfileKindNone;
}

// Entries are added to what the caller's map already holds; a key that is there already gets the
// profile's value. On failure the map is left as it was.
void profileMetadata(const QString& path, QMap<QString, QString>& metadata)
{
    ProfileHandle profile = openProfile(path);
    if (!profile)
        return;
    KLStatus status = KL_FAILURE;
    MapHandle map(ZVProfileGetMetaDataMap(profile.get(), &status));
    if (!map || status != KL_SUCCESS) {
        // Foreign profiles often have no metadata at all; only a damaged dictionary is an error.
        if (status != KL_ICC_MISS_TAG)
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to get metadata from profile: %1; error: %2").arg(path, statusName(status)));
        return;
    }
    unsigned long count = 0;
    ZVUniStringRef* names = ZVNameValueMapGetNames(map.get(), &count, &status);
    if (!names || status != KL_SUCCESS) {
        // Released on this path too, since names may have come back with a failing status.
        ZVNameValueMapNamesRelease(names, count);
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to get metadata names from profile: %1; error: %2").arg(path, statusName(status)));
        return;
    }
    for (unsigned long i = 0; i < count; ++i) {
        // Values are borrowed from the map.
        ZVUniStringRef value = ZVNameValueMapGetValue(map.get(), names[i], &status);
        // An entry without a readable value is skipped silently and the rest are still collected.
        if (value && status == KL_SUCCESS)
            metadata.insert(fromZVUniString(names[i]), fromZVUniString(value));
    }
    ZVNameValueMapNamesRelease(names, count);
}

// An unreadable profile leaves the map empty and so counts as not matching. The comparison goes
// through KaleonString, which ignores letter case.
bool profileCreatorMatches(const QString& path)
{
    QMap<QString, QString> metadata;
    profileMetadata(path, metadata);
    const auto found = metadata.constFind(QStringLiteral("CreatorApp"));
    return found != metadata.constEnd() && KaleonString(found.value()) == QStringLiteral("Velquor");
}

// Unlike the creator test, this one compares the value with its exact letter case.
bool isOBCPrinterProfile(const QString& path)
{
    QMap<QString, QString> metadata;
    profileMetadata(path, metadata);
    const auto found = metadata.constFind(QStringLiteral("CreatorType"));
    return found != metadata.constEnd() && found.value() == QLatin1String("OBCPrinter");
}

QString profileVersionString(const QString& path)
{
    unsigned long version = 0;
    if (ProfileHandle profile = openProfile(path)) {
        KLStatus status = KL_FAILURE;
        version = ZVProfileGetVersion(profile.get(), &status);
        if (status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to get version from profile: %1; error: %2").arg(path, statusName(status)));
            // Whatever came back with a failing status is dropped, so the text below reads "0x0".
            version = 0;
        }
    }
    // The digits are not padded: a version of 0x04300000 reads "0x4300000".
    return QStringLiteral("0x") + QString::number(qulonglong(version), 16);
}

} // namespace KaleonEngine
