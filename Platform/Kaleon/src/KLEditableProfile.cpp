// Profiles edited in memory and saved over their file whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <map>

#include "Kaleon/KLEditableProfile.h"
#include "ProfileInternal.h"
#include "ProfileSave.h"

using kaleon::setStatus;

// Loads an ICC profile into a LittleCMS handle, edits XYZ tags and name/value metadata on that
// handle, and writes the whole profile out on request. Edits stay in memory until one of the two
// save calls, which share saveProfileTo: it settles the header ID, serialises to a buffer and
// passes the bytes to the file writer. The metadata list last written is kept beside the handle,
// so repeated merges build on each other. Entry points check their arguments first and report
// through the status pointer.
struct _ZVEditableICCProfile : kaleon::Counted {
    cmsHPROFILE handle = nullptr;
    // Fixed at creation. Saving to another path does not change it, so a later plain save still
    // goes to the file the profile came from.
    std::string path;
    // The dictionary as last written here, the base of the next merge.
    bool metaWritten = false;
    // Means something only once metaWritten is true. Kept in forward order, although the entries
    // are handed to LittleCMS reversed.
    std::vector<std::pair<std::wstring, std::wstring>> meta;
    ~_ZVEditableICCProfile()
    {
        if (handle)
            cmsCloseProfile(handle);
    }
};

namespace {

// The tags LittleCMS keeps as one XYZ value.
bool isXYZTag(cmsTagSignature sig)
{
    // The getter casts the untyped result of cmsReadTag to cmsCIEXYZ on the strength of this test,
    // so a tag stored as another type must not be added here.
    return sig == cmsSigMediaWhitePointTag || sig == cmsSigMediaBlackPointTag || sig == cmsSigLuminanceTag
        || sig == cmsSigRedColorantTag || sig == cmsSigGreenColorantTag || sig == cmsSigBlueColorantTag;
}

// The colour tags are on the PCS scale (Y = 1 in the file, 100 here); 'lumi' holds cd/m2 as is.
double engineScaleOf(cmsTagSignature sig)
{
    // The getter multiplies by this and the setter divides by it, so a value read and set again is
    // unchanged. A file Y of 1.0 reads as 100, while a luminance of 120 stays 120.
    return sig == cmsSigLuminanceTag ? 1.0 : 100.0;
}

// The bytes go to a new file in the same folder, which then replaces the original whole.
KLStatus replaceFile(const std::string& path, const std::vector<char>& bytes)
{
    return kaleon::writeFileReplacing(path, bytes);
}

} // namespace

extern "C" {

KL_API ZVEditableICCProfileRef ZVEditableICCProfileFromPathCreate(ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVEditableICCProfileRef>(status, nullptr, [&]() -> ZVEditableICCProfileRef {
        std::vector<char> bytes;
        KLStatus read = KL_SUCCESS;
        if (!kaleon::readProfileFile(path->utf8, bytes, read)) {
            setStatus(status, read);
            return nullptr;
        }
        // LittleCMS copies the block, so the profile owns its bytes.
        cmsHPROFILE handle
            = bytes.empty() ? nullptr : cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
        // An empty file skips the LittleCMS call and ends here too, with the same status as bytes
        // that cannot be parsed. A failed read has already returned with its own status.
        if (!handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        auto* profile = new _ZVEditableICCProfile;
        profile->handle = handle;
        profile->path = path->utf8;
        setStatus(status, KL_SUCCESS);
        return profile;
    });
}

KL_API void ZVEditableICCProfileRelease(ZVEditableICCProfileRef profile)
{
    // Edits not saved by now are lost with the handle. Deleting null does nothing, so a null
    // reference needs no test.
    delete profile;
}

KL_API bool ZVEditableICCProfileHasTag(ZVEditableICCProfileRef profile, const char* tag, KLStatus* status)
{
    KL_ENTRY(status, false);
    cmsTagSignature sig;
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return false;
    }
    if (!kaleon::tagSignature(tag, sig)) {
        setStatus(status, KL_BAD_PARAMETER);
        return false;
    }
    setStatus(status, KL_SUCCESS);
    // A missing tag is an answer, not a failure: false comes with KL_SUCCESS. Callers need the
    // status to tell it from the false of a bad argument.
    return cmsIsTag(profile->handle, sig) != 0;
}

// The result is a new one-element array holding a new colour. Both pass to the caller.
KL_API ZVColorRef* ZVEditableICCProfileGetXYZTagValues(
    ZVEditableICCProfileRef profile, const char* tag, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    // Cleared ahead of the checks, so a failure after this point leaves a count of 0 beside the
    // null result.
    if (count)
        *count = 0;
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return nullptr;
    }
    cmsTagSignature sig;
    // The order of the tests matters: tagSignature has to fill sig before isXYZTag looks at it.
    if (!count || !kaleon::tagSignature(tag, sig) || !isXYZTag(sig)) {
        setStatus(status, count ? KL_BAD_PARAMETER : KL_INVALID_PTR);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        if (!cmsIsTag(profile->handle, sig)) {
            setStatus(status, KL_ICC_MISS_TAG);
            return nullptr;
        }
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile->handle, sig));
        // The tag can be listed in the profile and still not decode, hence a status apart from the
        // one for a missing tag.
        if (!xyz) {
            setStatus(status, KL_ERROR_READ_TAG);
            return nullptr;
        }
        const double scale = engineScaleOf(sig);
        // A white point stored as 0.9642, 1.0, 0.8249 comes out as 96.42, 100, 82.49.
        ZVColorRef color = kaleon::makeColor(kZVColorSpaceXYZ, { xyz->X * scale, xyz->Y * scale, xyz->Z * scale });
        auto* colors = new (std::nothrow) ZVColorRef[1] { color };
        if (!colors) {
            // The array never took the colour over, so it has to be released by hand on this path.
            ZVColorRelease(color);
            setStatus(status, KL_MEM_ALLOC_ERROR);
            return nullptr;
        }
        *count = 1;
        setStatus(status, KL_SUCCESS);
        return colors;
    });
}

KL_API void ZVEditableICCProfileSetXYZTagValues(
    ZVEditableICCProfileRef profile, const char* tag, ZVColorRef* colors, unsigned long count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return;
    }
    cmsTagSignature sig;
    // These tags hold one value, so the count must be exactly 1, as the getter returns it.
    if (!kaleon::tagSignature(tag, sig) || !isXYZTag(sig) || count != 1) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    if (!colors || !colors[0]) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    const ZVColorRef color = colors[0];
    // No conversion is tried: a Lab colour is refused. The size test guards the three index reads
    // below.
    if (color->space != kZVColorSpaceXYZ || color->coords.size() != 3) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return;
    }
    const double scale = engineScaleOf(sig);
    const cmsCIEXYZ xyz { color->coords[0] / scale, color->coords[1] / scale, color->coords[2] / scale };
    // LittleCMS stores its own copy of the value, so passing a local is enough. The file on disk
    // is not touched here.
    setStatus(status, cmsWriteTag(profile->handle, sig, &xyz) ? KL_SUCCESS : KL_ICC_ERROR);
}

// Merges the map into the dictionary instead of replacing it. With A=1, B=2 present and B=3, C=4
// given, the list becomes A=1, B=3, C=4 and is written as C, B, A. Nothing here removes an entry.
KL_API void ZVEditableICCProfileSetMetaDataMap(ZVEditableICCProfileRef profile, ZVNameValueMapRef map, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!profile || !map) {
        setStatus(status, profile ? KL_INVALID_HANDLE : KL_INVALID_PROFILE_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        // Old entries first, in their order, then the new ones replacing any of the same name.
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        std::map<std::wstring, size_t> index;
        // The index maps a name to its position in entries, which stays valid because the list
        // only grows. A repeated name keeps its first position and takes the last value.
        auto put = [&](const std::wstring& name, const std::wstring& value) {
            const auto found = index.find(name);
            if (found != index.end()) {
                entries[found->second].second = value;
            } else {
                index[name] = entries.size();
                entries.emplace_back(name, value);
            }
        };
        // The flag decides, not whether the list is empty: an empty list that was written is still
        // the base for the next merge.
        if (profile->metaWritten) {
            for (const auto& entry : profile->meta)
                put(entry.first, entry.second);
        } else {
            std::vector<std::pair<std::wstring, std::wstring>> old;
            kaleon::readMetaEntries(profile->handle, old);
            for (const auto& entry : old)
                put(entry.first, entry.second);
        }
        for (const auto& entry : map->entries)
            put(entry.first->wide(), entry.second->wide());

        // LittleCMS puts each new entry first; adding them backwards keeps their order in the file.
        // A version 2 profile has no dictionary type: its entries go as text.
        const std::vector<std::pair<std::wstring, std::wstring>> backwards(entries.rbegin(), entries.rend());
        const bool ok = kaleon::writeMetaEntries(profile->handle, backwards);
        // The kept list changes only after a successful write, so a failed call leaves the earlier
        // merge base in place.
        if (ok) {
            profile->meta = std::move(entries);
            profile->metaWritten = true;
        }
        setStatus(status, ok ? KL_SUCCESS : KL_ICC_ERROR);
        return 0;
    });
}

namespace {

void saveProfileTo(ZVEditableICCProfileRef profile, const std::string& path, KLStatus* status)
{
    kaleon::guarded<int>(status, 0, [&] {
        // Version 2 headers keep the ID's bytes reserved, zero.
        bool identified = true;
        // The encoded version has the major number in its top byte: 4.3 is 0x04300000 and 2.1 is
        // 0x02100000. The ID lives in the header, so it must be settled before the profile is
        // serialised.
        if (cmsGetEncodedICCversion(profile->handle) >= 0x04000000) {
            identified = cmsMD5computeID(profile->handle);
        } else {
            const cmsUInt8Number none[16] = { 0 };
            cmsSetHeaderProfileID(profile->handle, const_cast<cmsUInt8Number*>(none));
        }
        cmsUInt32Number size = 0;
        // With a null buffer LittleCMS only reports the size needed. The second call then fills a
        // buffer of that size.
        if (!identified || !cmsSaveProfileToMem(profile->handle, nullptr, &size) || size == 0) {
            setStatus(status, KL_ICC_ERROR);
            return 0;
        }
        std::vector<char> bytes(size);
        if (!cmsSaveProfileToMem(profile->handle, bytes.data(), &size)) {
            setStatus(status, KL_ICC_ERROR);
            return 0;
        }
        // The size is also an output of the second call, so the buffer is trimmed to what was
        // reported before it goes to disk.
        bytes.resize(size);
        setStatus(status, replaceFile(path, bytes));
        return 0;
    });
}

} // namespace

KL_API void ZVEditableICCProfileSave(ZVEditableICCProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return;
    }
    saveProfileTo(profile, profile->path, status);
}

KL_API void ZVEditableICCProfileSaveToPath(ZVEditableICCProfileRef profile, ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return;
    }
    // An empty path is refused with the same status as a null one.
    if (!path || path->utf8.empty()) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    saveProfileTo(profile, path->utf8, status);
}
}
