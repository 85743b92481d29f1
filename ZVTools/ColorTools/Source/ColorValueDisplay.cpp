/*
 * Turns a colour value into the QColor a given screen shows, and reads device class and colour
 * space from profile files. displayRGB() looks in the value's own m_displayRGB first; on a miss,
 * setDisplayRGB() fetches a transform from rgbTransform() and hands it to the virtual
 * setDisplayRGB() of the concrete class. Transforms live in one program-wide cache and are checked
 * against the stamp of the screen's profile at each lookup. No lock guards that cache or the held
 * stamps, so calls must stay on one thread.
 */
#include "ColorValue.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "ColorToolsLog.h"
#include "DisplayProfilesHeld.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLConvert.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "PrinterOptionTables.h"
#include "ProfilesDirectory.h"
#include "RgbColorValue.h"

namespace ZVCT {
namespace {
// The display profile a cached transform was made for: a profile installed since (another file,
// or the same file written again) makes it stale.
struct DestinationStamp {
    QString path;
    QDateTime modified;
    // -1 marks a file that does not exist, so it differs from an empty file of size 0, and a
    // profile that appears later changes the stamp.
    qint64 size = -1;

    static DestinationStamp of(const QString& path)
    {
        const QFileInfo info(path);
        return { path, info.lastModified(), info.exists() ? info.size() : -1 };
    }
    bool operator==(const DestinationStamp& other) const
    {
        return path == other.path && modified == other.modified && size == other.size;
    }
};

// Program-wide: one transform per colour space and screen, shared by every value.
struct TransformCache {
    QMap<int, _ZVTransform*> transforms;
    QMap<int, DestinationStamp> destinations;

    ~TransformCache() { clear(); }

    void remove(int key)
    {
        const auto it = transforms.find(key);
        if (it == transforms.end())
            return;
        // The handle is released while the iterator still points at it, and both maps lose the key
        // together, so a destination never outlives its transform.
        ZVTransformRelease(it.value());
        transforms.erase(it);
        destinations.remove(key);
    }

    void clear()
    {
        for (_ZVTransform* transform : qAsConst(transforms))
            ZVTransformRelease(transform);
        transforms.clear();
        destinations.clear();
    }
};

TransformCache& transformMap()
{
    static TransformCache cache;
    return cache;
}

// The display profiles asked while a DisplayProfilesHeld lives, by screen.
struct HeldDestinations {
    int holders = 0;
    QMap<int, DestinationStamp> stamps;
};

HeldDestinations& heldDestinations()
{
    static HeldDestinations held;
    return held;
}

// Falls back to the sRGB profile when the screen has none of its own. The stamp is kept only while
// a holder lives; otherwise each call looks at the directory and the file again, which is how a
// newly installed profile is noticed.
DestinationStamp displayDestination(int screen)
{
    HeldDestinations& held = heldDestinations();
    if (held.holders > 0) {
        const auto known = held.stamps.constFind(screen);
        if (known != held.stamps.constEnd())
            return known.value();
    }
    ProfilesDirectory* profiles = ProfilesDirectory::instance();
    QString destination = profiles->displayProfilePath(screen);
    if (destination.isEmpty())
        destination = profiles->srgbProfilePath();
    const DestinationStamp stamp = DestinationStamp::of(destination);
    if (held.holders > 0)
        held.stamps.insert(screen, stamp);
    return stamp;
}

int transformKey(ZVColorSpace space, int screen)
{
    // Unique while colour space numbers stay below 1000: space 21 on screen 2 gives 21 + 1000 * 2
    // = 2021.
    return space + 1000 * screen;
}

int screenCount()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::screens().size() : 0;
}

// Display components are whole numbers in 0..255 whatever the transform gave.
int displayComponent(double value)
{
    // Written as a negated test so that NaN gives 0 as well, since converting NaN to int is
    // undefined. The fraction is cut, not rounded: 254.9 gives 254, and 300.0 is held to 255.
    if (!(value > 0.0))
        return 0;
    return std::min(255, int(value));
}

// Releases its profile on every way out of the function that holds it. Do not copy one: both
// copies would release the same profile.
struct ProfileHandle {
    ZVProfileRef profile = nullptr;
    ~ProfileHandle() { ZVProfileRelease(profile); }
};

// Null after logging "Failed to open profile".
ZVProfileRef openProfile(const QString& path, KLStatus& status)
{
    status = KL_SUCCESS;
    ZVUniStringRef name = KaleonString::createUniString(path);
    ZVProfileRef profile = ZVProfileFromPathCreate(name, &status);
    ZVUniStringRelease(name);
    if (!profile || status != KL_SUCCESS) {
        // A handle may come back together with an error status; it is released here so that
        // callers only have to test for null.
        ZVProfileRelease(profile);
        logColorError(
            ZVCT_LOCATION, QStringLiteral("Failed to open profile: %1; error: %2").arg(path, QString::number(status)));
        return nullptr;
    }
    return profile;
}
} // namespace

int ColorValue::currentDisplay()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = nullptr;
    if (QWindow* window = QGuiApplication::focusWindow())
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // indexOf() gives -1 for a screen that is not in the list, which becomes index 0.
    return std::max(0, int(screens.indexOf(screen)));
}

// A screen of -1 means the current display. A kept colour is returned before the display profile
// is looked at, so a new profile shows only after the entry is removed, as updateRGB() does. A
// failed conversion is kept too, as opaque black, because setDisplayRGB() leaves the colour
// untouched when it fails. The reference points into m_displayRGB and does not outlive its entry.
QColor& ColorValue::displayRGB(int screen)
{
    if (screen == -1)
        screen = currentDisplay();
    const auto cached = m_displayRGB.find(screen);
    if (cached != m_displayRGB.end())
        return cached.value();
    QColor colour(0, 0, 0, 255);
    if (!setDisplayRGB(screen, colour)) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::displayRGB(): setDisplayRGB() failed. ColorSpace=%1, Display=%2")
                .arg(m_colorSpace)
                .arg(screen));
    }
    return m_displayRGB.insert(screen, colour).value();
}

bool ColorValue::setDisplayRGB(int screen, QColor& out)
{
    _ZVTransform* transform = rgbTransform(screen);
    RgbColorValue rgb;
    if (!setDisplayRGB(transform, rgb)) {
        logColorError(ZVCT_LOCATION, QStringLiteral("setDisplayRGB() failed."));
        return false;
    }
    out.setRgb(displayComponent(rgb.R()), displayComponent(rgb.G()), displayComponent(rgb.B()), 255);
    return true;
}

bool ColorValue::updateRGB(int screen, QColor& out)
{
    m_displayRGB.remove(screen);
    out = displayRGB(screen);
    return true;
}

_ZVTransform* ColorValue::rgbTransform(int screen)
{
    TransformCache& cache = transformMap();
    const int key = transformKey(m_colorSpace, screen);
    // Taken before the lookup because a hit counts only if the display profile is still the one
    // the transform was made from. The source profile is not part of the stamp, so a changed input
    // profile takes effect only once the key is cleared.
    const DestinationStamp stamp = displayDestination(screen);
    const auto cached = cache.transforms.constFind(key);
    if (cached != cache.transforms.constEnd()) {
        if (cache.destinations.value(key) == stamp)
            return cached.value();
        cache.remove(key);
    }
    KaleonString source(inputProfile());
    KaleonString display(stamp.path);
    KLStatus status = KL_SUCCESS;
    _ZVTransform* transform = ZVTransformCreateHandleFromTwoProfiles(source.toUtf8(), display.toUtf8(), 3, &status);
    if (status != KL_SUCCESS && transform) {
        ZVTransformRelease(transform);
        transform = nullptr;
    }
    // A null transform is stored as well, so a failed pair of profiles is not tried again for
    // every colour, only once the display profile changes or the key is cleared. The cache owns
    // the handle, and callers must not release it.
    cache.transforms.insert(key, transform);
    cache.destinations.insert(key, stamp);
    if (status != KL_SUCCESS) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("ZVTransformCreateHandleFromTwoProfiles() failed. Error=%1.").arg(status));
    }
    return transform;
}

DisplayProfilesHeld::DisplayProfilesHeld()
{
    ++heldDestinations().holders;
}

DisplayProfilesHeld::~DisplayProfilesHeld()
{
    HeldDestinations& held = heldDestinations();
    // With two holders alive the count goes 2, 1, 0, and only the last one out drops the stamps,
    // so the next ask sees the files anew.
    if (--held.holders == 0)
        held.stamps.clear();
}

void ColorValue::clearTransform(int screen)
{
    // Device-independent spaces only; transforms of RGB, ink and density values for the screen
    // stay cached.
    static const ZVColorSpace spaces[]
        = { kZVColorSpaceLab, kZVColorSpaceLCh, kZVColorSpaceSpectral, kZVColorSpaceXYZ, kZVColorSpaceYxy };
    for (ZVColorSpace space : spaces)
        transformMap().remove(transformKey(space, screen));
}

void ColorValue::clearTransforms(const QVector<ZVColorSpace>& spaces)
{
    const int screens = screenCount();
    for (ZVColorSpace space : spaces) {
        for (int screen = 0; screen < screens; ++screen)
            transformMap().remove(transformKey(space, screen));
    }
}

QList<int> ColorValue::cachedTransformKeys()
{
    return transformMap().transforms.keys();
}

void ColorValue::resetTransformsForTests()
{
    transformMap().clear();
}

bool ColorValue::convertToSrgb(RgbColorValue& out)
{
    out.setCoordinates({ 0.0, 0.0, 0.0 });
    ZVColorSpaceDefinitionRef definition = ZVCreate_sRGB_ColorSpaceDefinition();
    KLStatus status = KL_SUCCESS;
    _ZVColor* converted = ZVConvertColorWithColorSpaceDefinition(zvUpdate(), definition, &status);
    ZVColorSpaceDefinitionRelease(definition);
    if (status != KL_SUCCESS || !converted) {
        ZVColorRelease(converted);
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::convertToSrgb(): ZVTransformCreateHandleFromTwoProfiles() failed. Error=%1.")
                .arg(status));
        return false;
    }
    out = converted;
    ZVColorRelease(converted);
    return true;
}

// The result is one bit per kind: 1 for a monitor, 4 for an RGB printer, 8 for CMYK, 16 to 128 for
// five to eight inks, 256 for a device link. A failure, another device class or a printer profile
// of another colour space gives 0.
int ColorValue::getProfileDeviceType(const QString& path)
{
    KLStatus status = KL_SUCCESS;
    ProfileHandle profile;
    profile.profile = openProfile(path, status);
    if (!profile.profile)
        return 0;

    status = KL_SUCCESS;
    ZVUniStringRef deviceClass = ZVProfileGetDeviceClass(profile.profile, &status);
    int type = 0;
    if (status != KL_SUCCESS || !deviceClass) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("Failed to get device class from profile: %1; error: %2")
                .arg(path, QString::number(status)));
    } else {
        const QString text = KaleonString(deviceClass).text;
        if (text == QLatin1String("prtr")) {
            KLStatus spaceStatus = KL_SUCCESS;
            const ZVColorSpace space = ZVProfileGetColorSpace(profile.profile, &spaceStatus);
            if (spaceStatus == KL_SUCCESS) {
                switch (space) {
                case kZVColorSpaceRGB:
                    type = 4;
                    break;
                case kZVColorSpaceCMYK:
                    type = 8;
                    break;
                case kZVColorSpace5Color:
                    type = 16;
                    break;
                case kZVColorSpace6Color:
                    type = 32;
                    break;
                case kZVColorSpace7Color:
                    type = 64;
                    break;
                case kZVColorSpace8Color:
                    type = 128;
                    break;
                default:
                    break;
                }
            }
        } else if (text == QLatin1String("mntr")) {
            type = 1;
        } else if (text == QLatin1String("link")) {
            type = 256;
        }
    }
    ZVUniStringRelease(deviceClass);
    return type;
}

// Gives the index from colorSpaceIndexFromColorSpace(), not the engine's enum value, or -1 when
// the profile cannot be opened or read.
int ColorValue::getProfileColorSpace(const QString& path)
{
    KLStatus status = KL_SUCCESS;
    ProfileHandle profile;
    profile.profile = openProfile(path, status);
    if (!profile.profile)
        return -1;
    status = KL_SUCCESS;
    const ZVColorSpace space = ZVProfileGetColorSpace(profile.profile, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("Failed to get color space from profile: %1; error: %2").arg(path, QString::number(status)));
        return -1;
    }
    return int(colorSpaceIndexFromColorSpace(space));
}

// Nothing is cached here: the caller owns the handle and must release it, and must test status as
// well as the pointer.
_ZVTransform* ColorValue::createHandleFromTwoProfiles(
    const QString& sourcePath, const QString& destinationPath, KLStatus& status)
{
    status = KL_SUCCESS;
    KaleonString source(sourcePath);
    KaleonString destination(destinationPath);
    return ZVTransformCreateHandleFromTwoProfiles(source.toUtf8(), destination.toUtf8(), 3, &status);
}
// Changes out only on success and logs nothing, leaving the message to the caller.
bool ColorValue::transformInto(_ZVTransform* transform, RgbColorValue& out)
{
    KLStatus status = KL_SUCCESS;
    _ZVColor* result = ZVTransformDoTransform(transform, zvUpdate(), &status);
    if (!result || status != KL_SUCCESS) {
        ZVColorRelease(result);
        return false;
    }
    out = result;
    ZVColorRelease(result);
    return true;
}

} // namespace ZVCT
