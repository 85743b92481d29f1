// What the profile, gamut and profile-editing sources share on LittleCMS.
#ifndef KALEON_PROFILEINTERNAL_H
#define KALEON_PROFILEINTERNAL_H

#include <lcms2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Internal.h"

struct _ZVProfile : kaleon::Counted {
    cmsHPROFILE handle = nullptr;
    ~_ZVProfile()
    {
        if (handle)
            cmsCloseProfile(handle);
    }
};

namespace kaleon {

// LittleCMS reports through one handler; keep it quiet, callers get statuses.
void installErrorHandler();
// The largest ICC profile read from a file. The header's size field allows 4 GB, no writer comes
// near: the largest the program writes (a 33-point CMYK device link at 16 bits) holds some 10 MB,
// and tables of any common grid stay well under this.
constexpr std::size_t kLargestProfileBytes = std::size_t(256) << 20;
// The whole profile file at path, read through the plain-file door (or the bytes a hold keeps for
// it, see ZVProfileHoldCreate): a FIFO, a device or a file
// larger than bound is refused at once, with a log line. False with status KL_FILE_OPEN_ERROR (not
// there), KL_NOT_VALID_ICC (no plain file, too large) or KL_FILE_READ_ERROR.
bool readProfileFile(
    const std::string& path, std::vector<char>& bytes, KLStatus& status, std::size_t bound = kLargestProfileBytes);
// The bytes of a profile file held for path by ZVProfileHoldCreate, within bound: true when one is
// held (status then says whether bytes were given, as readProfileFile's would), false to read the
// disk.
bool heldProfileFile(const std::string& path, std::vector<char>& bytes, KLStatus& status, std::size_t bound);
// Whether bytes are held for path: a reader that keeps what it read of a path by the file's stamps
// reads a held path afresh.
bool profileFileHeld(const std::string& path);
// The profile file at path opened by LittleCMS from memory, read as readProfileFile reads it; null
// when it is refused or no profile. Every profile the engine takes from a path goes through here.
cmsHPROFILE openProfileFile(const char* path);
// The engine space of an ICC data colour space, kZVColorSpaceUnset for one it does not handle. The
// signature stays a number: a damaged header holds values no enumerator has. LittleCMS's own 'MCHn'
// signatures, which older files of ours carry, are read as the n-colour spaces.
ZVColorSpace engineSpace(cmsUInt32Number sig);
// Whether sig is one of the ICC's profile classes.
bool knownProfileClass(cmsUInt32Number sig);
// The double format of a space and the factor from the LittleCMS scale to the engine scale; 0 for
// a space without one.
cmsUInt32Number formatFor(ZVColorSpace space, double& scale);
// A four-letter tag signature, false unless text has exactly four characters.
bool tagSignature(const char* text, cmsTagSignature& sig);
// The name and value of every entry of a 'meta' dictionary, in order.
std::vector<std::pair<std::wstring, std::wstring>> dictEntries(cmsHANDLE dict);
// The name and value of every entry of the profile's 'meta' dictionary, in the order of
// dictEntries; false without one, or when its records or strings do not fit in the tag, or name
// more than kMaxMetaCharacters together (tooMuch is then set).
bool readMetaEntries(
    cmsHPROFILE profile, std::vector<std::pair<std::wstring, std::wstring>>& entries, bool* tooMuch = nullptr);
// The private tag that holds the metadata of a version 2 profile, whose types have no dictionary:
// a 'text' tag of "name=value" lines, each byte outside printable ASCII and each '%', '=' written
// as %XX of its UTF-8.
constexpr cmsUInt32Number kMetaTextTagSignature = 0x5A566D64u; // 'ZVmd'
// The longest metadata tag read back or written, 'ZVmd' and 'meta' alike: far more than the
// program's few dozen entries, and a bound on what a crafted profile's metadata may cost.
constexpr cmsUInt32Number kMaxMetaTagBytes = 1u << 20;
// The most UTF-16 units the names and values of a 'meta' dictionary may name together: records
// may point at the same bytes, so the tag's size does not bound what copying them costs. Within
// it a read holds some 100 MB at most; the crafted 60,000 entries on shared strings name 6.1
// million.
constexpr std::uint64_t kMaxMetaCharacters = std::uint64_t(1) << 23;
// Whether the profile's metadata tag ('meta', else 'ZVmd') is larger than kMaxMetaTagBytes.
bool metaTagTooLarge(cmsHPROFILE profile, cmsUInt32Number& size);
// Writes the entries (in the order readMetaEntries gives them back) as the profile's version
// allows: a 'meta' dictionary from version 4, the 'ZVmd' text before; the other form is removed.
// No entries remove both. False when LittleCMS refused a tag.
bool writeMetaEntries(cmsHPROFILE profile, const std::vector<std::pair<std::wstring, std::wstring>>& entries);

} // namespace kaleon

#endif
