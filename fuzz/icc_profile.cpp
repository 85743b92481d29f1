// ICC profiles from anywhere on the disk: what the engine's profile inspection reads of them, and
// the editable-profile load with its XYZ tags.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "FuzzSupport.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLEditableProfile.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"

namespace {

const char* const kTags[]
    = { "wtpt", "bkpt", "lumi", "chad", "meta", "desc", "rXYZ", "gXYZ", "bXYZ", "A2B0", "B2A0", "clrt", "cprt" };

void inspect(ZVUniStringRef path)
{
    KLStatus status = 0;
    ZVProfileRef profile = ZVProfileFromPathCreate(path, &status);
    if (profile) {
        ZVUniStringRelease(ZVProfileGetDeviceClass(profile, &status));
        ZVProfileGetColorSpace(profile, &status);
        ZVProfileGetVersion(profile, &status);
        ZVUniStringRelease(ZVProfileGetDescription(profile, &status));
        if (ZVNameValueMapRef meta = ZVProfileGetMetaDataMap(profile, &status)) {
            unsigned long count = 0;
            ZVUniStringRef* names = ZVNameValueMapGetNames(meta, &count, &status);
            for (unsigned long i = 0; names && i < count; ++i)
                ZVUniStringToUtf8(ZVNameValueMapGetValue(meta, names[i], &status)); // borrowed
            ZVNameValueMapNamesRelease(names, count);
            ZVNameValueMapRelease(meta);
        }
        double xyz[3];
        double matrix[9];
        ZVProfileGetWhiteXYZ(profile, xyz, &status);
        ZVProfileGetLuminanceXYZ(profile, xyz, &status);
        ZVProfileGetChromaticAdaptation(profile, matrix, &status);
        for (const char* tag : kTags)
            ZVIsTagInProfile(profile, tag, &status);
        unsigned long processInks = 0;
        ZVColorRef* colors = nullptr;
        unsigned long count = 0;
        ZVProfileGetExtraColorData(profile, &processInks, &colors, &count, &status);
        if (colors)
            ZVReleaseChart(colors, count);
        ZVProfileRelease(profile);
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ZVProfileGetCreationTime(path, &year, &month, &day, &hour, &minute, &second, &status);
    double ratio = 0;
    ZVProfileGetContrastRatio(path, &ratio, &status);
}

void loadEditable(ZVUniStringRef path)
{
    KLStatus status = 0;
    ZVEditableICCProfileRef profile = ZVEditableICCProfileFromPathCreate(path, &status);
    if (!profile)
        return;
    for (const char* tag : kTags) {
        if (!ZVEditableICCProfileHasTag(profile, tag, &status))
            continue;
        unsigned long count = 0;
        if (ZVColorRef* values = ZVEditableICCProfileGetXYZTagValues(profile, tag, &count, &status))
            ZVColorArrayRelease(values, count);
    }
    ZVEditableICCProfileRelease(profile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const long handles = KLTestLiveHandleCount();
    const QString file = VelquorFuzz::writeInput(data, size, QStringLiteral("profile.icc"));
    ZVUniStringRef path = ZVUniStringCreate(file.toUtf8().constData());
    inspect(path);
    loadEditable(path);
    ZVUniStringRelease(path);
    VelquorFuzz::checkLiveHandles(handles, "icc_profile");
    return 0;
}
