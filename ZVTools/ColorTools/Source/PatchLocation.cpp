/*
 * Carries a patch's location to and from an engine colour, as texts under fixed keys in the user
 * map "Location". A read changes nothing when the map is absent, but once there is a map, a key
 * missing from it sets its number to -1 or the name to empty. A write fills a new map completely
 * before attaching it, so a failure on the way leaves the colour without a half-filled one.
 */
#include "PatchLocation.h"

#include "ColorToolsLog.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"

namespace ZVCT {
namespace {
// Owns one reference to an engine map and releases it on every way out of a scope, early returns
// included. It must not be copied, since two holders would release the same reference twice.
struct MapReference {
    ZVNameValueMapRef map = nullptr;
    ~MapReference() { ZVNameValueMapRelease(map); }
};

// The map's text under key; empty when the key is missing.
QString mapText(ZVNameValueMapRef map, const char* key)
{
    KaleonString name(QString::fromLatin1(key));
    KLStatus status = KL_SUCCESS;
    ZVUniStringRef value = ZVNameValueMapGetValue(map, name.toUniString(), &status);
    return status == KL_SUCCESS ? KaleonString(value).text : QString();
}

// An empty text is no number at all; any other text that is no number counts as 0.
int mapNumber(ZVNameValueMapRef map, const char* key)
{
    // For example, "12" gives 12 and "A" gives 0, while a missing key gives -1, which write()
    // takes as not set for page, row and column.
    const QString text = mapText(map, key);
    return text.isEmpty() ? -1 : text.toInt();
}
} // namespace

PatchLocation::PatchLocation(_ZVColor* colour)
{
    read(colour);
}

PatchLocation& PatchLocation::operator=(_ZVColor* colour)
{
    read(colour);
    return *this;
}

bool PatchLocation::read(_ZVColor* colour)
{
    KaleonString mapName(QStringLiteral("Location"));
    KLStatus status = KL_SUCCESS;
    // The engine hands out a reference of our own, released here.
    MapReference location;
    location.map = ZVColorGetUserMap(colour, mapName.toUniString(), &status);
    // A failed call and a colour without the map end alike, with true, so the result does not tell
    // whether a location was read.
    if (status != KL_SUCCESS || !location.map)
        return true;

    // The position is not part of the map and keeps its value across a read.
    row = mapNumber(location.map, "Row");
    column = mapNumber(location.map, "Column");
    page = mapNumber(location.map, "Page");
    sampleId = mapNumber(location.map, "SampleID");
    sampleName = mapText(location.map, "SampleName");
    return true;
}

bool PatchLocation::write(_ZVColor* colour) const
{
    // Only -1 means not set: row 0 or column 0 is a place and is written. The sample fields are
    // not needed for a write and go out even as -1 or empty.
    if (page == -1 || row == -1 || column == -1)
        return true;

    KaleonString mapName(QStringLiteral("Location"));
    KLStatus status = KL_SUCCESS;
    {
        // The colour keeps its own reference; this one only told whether a map was there.
        MapReference existing;
        existing.map = ZVColorGetUserMap(colour, mapName.toUniString(), &status);
    }

    MapReference location;
    // The look-up above may have left a failure in status; it is reset so that the check below
    // judges the create call alone.
    status = KL_SUCCESS;
    location.map = ZVNameValueMapCreate(&status);
    if (status != KL_SUCCESS || !location.map) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("PatchLocation::addLocation(): ZVNameValueMapCreate() failed. Error=%1.").arg(status));
        return false;
    }

    struct Entry {
        const char* key;
        QString value;
        const char* failure;
    };
    // Numbers travel as decimal text, which mapNumber() turns back: a sampleId of -1 is stored as
    // "-1" and read as -1 again.
    const Entry entries[] = {
        { "Row", QString::number(row), "PatchLocation::addLocation(): ZVNameValueMapAddValue(row) failed. Error=%1." },
        { "Column", QString::number(column),
            "PatchLocation::addLocation(): ZVNameValueMapAddValue(column) failed. Error=%1." },
        { "Page", QString::number(page),
            "PatchLocation::addLocation(): ZVNameValueMapAddValue(page) failed. Error=%1." },
        { "SampleID", QString::number(sampleId),
            "PatchLocation::addLocation(): ZVNameValueMapAddValue(sampleID) failed. Error=%1." },
        { "SampleName", sampleName,
            "PatchLocation::addLocation(): ZVNameValueMapAddValue(sampleName) failed. Error=%1." },
    };
    for (const Entry& entry : entries) {
        KaleonString key(QString::fromLatin1(entry.key));
        KaleonString value(entry.value);
        status = KL_SUCCESS;
        ZVNameValueMapAddValue(location.map, key.toUniString(), value.toUniString(), &status);
        if (status != KL_SUCCESS) {
            logColorError(ZVCT_LOCATION, QString::fromLatin1(entry.failure).arg(status));
            return false;
        }
    }

    status = KL_SUCCESS;
    ZVColorAddUserMap(colour, mapName.toUniString(), location.map, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("PatchLocation::addLocation(): ZVColorAddUserMap() failed. Error=%1.").arg(status));
        return false;
    }
    return true;
}
} // namespace ZVCT
