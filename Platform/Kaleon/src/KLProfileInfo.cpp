// What the header and the simple tags of an open profile say.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "LogInternal.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

using kaleon::utf8FromWide;

extern "C" {

// The result is the header's packed number, not a decimal: version 4.3 comes back as 0x04300000
// and 2.1 as 0x02100000. Zero is what a failed call returns, so callers tell the cases apart by
// the status.
KL_API unsigned long ZVProfileGetVersion(ZVProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, 0);
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return 0;
    }
    setStatus(status, KL_SUCCESS);
    return cmsGetEncodedICCversion(profile->handle);
}

// Takes a path instead of an open profile and opens its own handle for the call. The six outputs
// are written together after the header was read; on a failure they keep whatever the caller had
// in them.
KL_API void ZVProfileGetCreationTime(
    ZVUniStringRef path, int* year, int* month, int* day, int* hour, int* minute, int* second, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    if (!year || !month || !day || !hour || !minute || !second) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    kaleon::installErrorHandler();
    kaleon::guarded<int>(status, 0, [&] {
        _ZVProfile profile;
        profile.handle = kaleon::openProfileFile(path->utf8.c_str());
        struct tm when { };
        if (!profile.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return 0;
        }
        // LittleCMS fills a struct tm, which counts years from 1900 and months from 0: March 2024
        // arrives as 124 and 2 and leaves as 2024 and 3.
        if (!cmsGetHeaderCreationDateTime(profile.handle, &when)) {
            setStatus(status, KL_BAD_VALUE);
            return 0;
        }
        *year = when.tm_year + 1900;
        *month = when.tm_mon + 1;
        *day = when.tm_mday;
        *hour = when.tm_hour;
        *minute = when.tm_min;
        *second = when.tm_sec;
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

// The caller owns the returned map. Null comes with a status that separates metadata over a size
// limit, a tag that is there but cannot be read, and no such tag.
KL_API ZVNameValueMapRef ZVProfileGetMetaDataMap(ZVProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVNameValueMapRef>(status, nullptr, [&]() -> ZVNameValueMapRef {
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        bool tooMuch = false;
        if (!kaleon::readMetaEntries(profile->handle, entries, &tooMuch)) {
            // The reasons are tested from the most specific to the most general, so a size limit
            // is not reported as a plain read error.
            if (tooMuch) {
                kaleon::logFormatted(
                    "a profile's metadata names more than %llu characters in its entries; it is not read",
                    static_cast<unsigned long long>(kaleon::kMaxMetaCharacters));
                setStatus(status, KL_OUT_OF_RANGE);
                return nullptr;
            }
            cmsUInt32Number size = 0;
            if (kaleon::metaTagTooLarge(profile->handle, size)) {
                kaleon::logFormatted("a profile's metadata tag of %u bytes is not read (at most %u)", unsigned(size),
                    unsigned(kaleon::kMaxMetaTagBytes));
                setStatus(status, KL_OUT_OF_RANGE);
                return nullptr;
            }
            // Metadata may sit under either of two signatures. One of them present after a failed
            // read means damaged content; neither present means the profile carries none.
            const bool present = cmsIsTag(profile->handle, cmsSigMetaTag)
                || cmsIsTag(profile->handle, cmsTagSignature(kaleon::kMetaTextTagSignature));
            setStatus(status, present ? KL_ERROR_READ_TAG : KL_ICC_MISS_TAG);
            return nullptr;
        }
        auto map = std::make_unique<_ZVNameValueMap>();
        // A name given twice keeps its first place and its last value.
        map->entries.reserve(entries.size());
        for (const auto& e : entries)
            map->set(utf8FromWide(e.first.c_str()), utf8FromWide(e.second.c_str()));
        setStatus(status, KL_SUCCESS);
        return map.release();
    });
}

KL_API ZVUniStringRef ZVProfileGetDescription(ZVProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() -> ZVUniStringRef {
        // The first call passes no buffer and gets back the size needed, in bytes and not in
        // characters.
        const cmsUInt32Number size = cmsGetProfileInfo(profile->handle, cmsInfoDescription, "en", "US", nullptr, 0);
        if (size == 0) {
            setStatus(status, KL_ICC_MISS_TAG);
            return nullptr;
        }
        // Bytes become elements, with one to spare: with a 4-byte wchar_t, 40 bytes give 11
        // elements. The second call is told the measured 40, so the last element stays outside its
        // reach and ends the text.
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, 0);
        cmsGetProfileInfo(profile->handle, cmsInfoDescription, "en", "US", text.data(), size);
        text.back() = 0;
        setStatus(status, KL_SUCCESS);
        return kaleon::makeString(utf8FromWide(text.data()));
    });
}

// The tag holds values with Y near 1 and the caller gets them times 100: a white of 0.9642, 1,
// 0.8249 comes out as 96.42, 100, 82.49. The pointer from cmsReadTag belongs to the profile and
// must not be freed.
KL_API void ZVProfileGetWhiteXYZ(ZVProfileRef profile, double xyz[3], KLStatus* status)
{
    KL_ENTRY(status, );
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return;
    }
    if (!xyz) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile->handle, cmsSigMediaWhitePointTag));
    if (!white) {
        setStatus(status, KL_ICC_MISS_TAG);
        return;
    }
    xyz[0] = white->X * 100.0;
    xyz[1] = white->Y * 100.0;
    xyz[2] = white->Z * 100.0;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVProfileGetLuminanceXYZ(ZVProfileRef profile, double xyz[3], KLStatus* status)
{
    KL_ENTRY(status, );
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return;
    }
    if (!xyz) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    // LittleCMS keeps the tag's values as stored: absolute cd/m2.
    const auto* lumi = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile->handle, cmsSigLuminanceTag));
    if (!lumi) {
        // cmsReadTag gives null both for a missing tag and for one it cannot parse; the tag
        // directory tells which it was.
        setStatus(status, cmsIsTag(profile->handle, cmsSigLuminanceTag) ? KL_ERROR_READ_TAG : KL_ICC_MISS_TAG);
        return;
    }
    xyz[0] = lumi->X;
    xyz[1] = lumi->Y;
    xyz[2] = lumi->Z;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVProfileGetChromaticAdaptation(ZVProfileRef profile, double matrix[9], KLStatus* status)
{
    KL_ENTRY(status, );
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return;
    }
    if (!matrix) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    const auto* chad = static_cast<const cmsFloat64Number*>(cmsReadTag(profile->handle, cmsSigChromaticAdaptationTag));
    if (!chad) {
        setStatus(status, KL_ICC_MISS_TAG);
        return;
    }
    // The tag's memory stays with the profile, so the values are copied out. cmsFloat64Number is a
    // double, so no conversion is needed.
    std::memcpy(matrix, chad, 9 * sizeof(double));
    setStatus(status, KL_SUCCESS);
}

// False can mean an absent tag, a null profile or a text that is no tag signature; only the first
// comes with KL_SUCCESS.
KL_API bool ZVIsTagInProfile(ZVProfileRef profile, const char* tag, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return false;
    }
    cmsTagSignature sig;
    if (!kaleon::tagSignature(tag, sig)) {
        setStatus(status, KL_BAD_PARAMETER);
        return false;
    }
    setStatus(status, KL_SUCCESS);
    // This looks in the tag directory without reading the tag, so true does not promise that its
    // content can be parsed.
    return cmsIsTag(profile->handle, sig) != 0;
}
}
