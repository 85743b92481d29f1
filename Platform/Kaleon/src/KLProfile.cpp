// ICC profiles and two-profile transforms, on LittleCMS.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "FileSave/PlainFile.h"
#include "LinkedTransforms.h"
#include "LogInternal.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

// One share of a linked transform, as given to a caller. The link member keeps the shared
// transform alive while handle, copied from it, is in use, so handle is not closed here.
// ZVTransformDoTransform checks and scales colours by the two spaces.
struct _ZVTransform : kaleon::Counted {
    std::shared_ptr<const kaleon::LinkedTransform> link;
    cmsHTRANSFORM handle = nullptr;
    ZVColorSpace source = kZVColorSpaceUnset;
    ZVColorSpace destination = kZVColorSpaceUnset;
};

namespace {

// Drops LittleCMS's error messages. Failures show up in the code here as null handles, false
// results and short reads.
void silentHandler(cmsContext, cmsUInt32Number, const char*) { }

} // namespace

namespace kaleon {

// The handler is global to LittleCMS, so call_once sets it a single time even when several threads
// arrive together.
void installErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler(silentHandler); });
}

// Fills bytes with the whole file, or returns false with the reason in status. Clearing first
// means that no content of an earlier call survives a failed read here.
bool readProfileFile(const std::string& path, std::vector<char>& bytes, KLStatus& status, std::size_t bound)
{
    bytes.clear();
    // A true result settles the matter, with success or failure in status, and the disk is not
    // read.
    if (heldProfileFile(path, bytes, status, bound))
        return status == KL_SUCCESS;
    std::string read;
    switch (filesave::readPlainFile(path, bound, read)) {
    case filesave::PlainRead::Read:
        bytes.assign(read.begin(), read.end());
        status = KL_SUCCESS;
        return true;
    case filesave::PlainRead::Unopened:
        status = KL_FILE_OPEN_ERROR;
        return false;
    case filesave::PlainRead::NotPlain:
        logLine("The profile " + path + " is not read: it is no plain file.");
        status = KL_NOT_VALID_ICC;
        return false;
    case filesave::PlainRead::TooLarge:
        // The shift turns bytes into whole megabytes: a bound of 67108864 prints as 64.
        logLine("The profile " + path + " is not read: it is larger than " + std::to_string(bound >> 20)
            + " MB, far beyond any ICC profile's tables.");
        status = KL_NOT_VALID_ICC;
        return false;
    case filesave::PlainRead::Grew:
        logLine("The profile " + path + " is not read: it grew while it was read.");
        break;
    case filesave::PlainRead::Failed:
        break;
    }
    // Grew and Failed break out of the switch to here; the other cases have set their status and
    // returned.
    status = KL_FILE_READ_ERROR;
    return false;
}

// Null stands for a missing path, a failed read, an empty file and data that LittleCMS refuses
// alike. The status of the read is dropped, so callers report an error of their own. The handle is
// the caller's to close.
cmsHPROFILE openProfileFile(const char* path)
{
    std::vector<char> bytes;
    KLStatus status = KL_SUCCESS;
    if (!path || !readProfileFile(path, bytes, status) || bytes.empty())
        return nullptr;
    installErrorHandler();
    // LittleCMS copies the block: the profile owns its bytes.
    return cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
}

// Each ink count from five to eight has two signatures, and both give the same space. Anything
// without a match, such as grey, gives kZVColorSpaceUnset, which the callers here report as
// KL_COLORSPACE_NOTSUPPORTED.
ZVColorSpace engineSpace(cmsUInt32Number sig)
{
    switch (sig) {
    case cmsSigRgbData:
        return kZVColorSpaceRGB;
    case cmsSigCmykData:
        return kZVColorSpaceCMYK;
    case cmsSigMCH5Data:
    case cmsSig5colorData:
        return kZVColorSpace5Color;
    case cmsSigMCH6Data:
    case cmsSig6colorData:
        return kZVColorSpace6Color;
    case cmsSigMCH7Data:
    case cmsSig7colorData:
        return kZVColorSpace7Color;
    case cmsSigMCH8Data:
    case cmsSig8colorData:
        return kZVColorSpace8Color;
    case cmsSigLabData:
        return kZVColorSpaceLab;
    case cmsSigXYZData:
        return kZVColorSpaceXYZ;
    default:
        return kZVColorSpaceUnset;
    }
}

bool knownProfileClass(cmsUInt32Number sig)
{
    switch (sig) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigOutputClass:
    case cmsSigLinkClass:
    case cmsSigColorSpaceClass:
    case cmsSigAbstractClass:
    case cmsSigNamedColorClass:
        return true;
    default:
        return false;
    }
}

// Double formats on the engine scale: LittleCMS takes Lab as is, XYZ on 0..1, RGB on 0..1 and
// CMYK and the ink spaces on 0..100.
cmsUInt32Number formatFor(ZVColorSpace space, double& scale)
{
    // Callers divide by the scale going in and multiply by it coming out: RGB 255 goes in as 1.0,
    // and XYZ 0.9642 comes out as 96.42. It is set before the switch, so a space without a format
    // still gets 1.0.
    scale = 1.0;
    switch (space) {
    case kZVColorSpaceLab:
        return TYPE_Lab_DBL;
    case kZVColorSpaceXYZ:
        scale = 100.0;
        return TYPE_XYZ_DBL;
    case kZVColorSpaceRGB:
        scale = 255.0;
        return TYPE_RGB_DBL;
    case kZVColorSpaceCMYK:
        return TYPE_CMYK_DBL;
    case kZVColorSpace5Color:
        // LittleCMS marks a double by a byte count of 0, because 8 does not fit the three bits of
        // that field. The channel count must agree with the space, as buffers are sized from it.
        return FLOAT_SH(1) | COLORSPACE_SH(PT_MCH5) | CHANNELS_SH(5) | BYTES_SH(0);
    case kZVColorSpace6Color:
        return FLOAT_SH(1) | COLORSPACE_SH(PT_MCH6) | CHANNELS_SH(6) | BYTES_SH(0);
    case kZVColorSpace7Color:
        return FLOAT_SH(1) | COLORSPACE_SH(PT_MCH7) | CHANNELS_SH(7) | BYTES_SH(0);
    case kZVColorSpace8Color:
        return FLOAT_SH(1) | COLORSPACE_SH(PT_MCH8) | CHANNELS_SH(8) | BYTES_SH(0);
    default:
        // Zero means there is no format for the space; test for it before making a transform.
        return 0;
    }
}

// Packs four characters with the first one highest: meta gives 0x6D657461. Null or any other
// length returns false and leaves sig as it was.
bool tagSignature(const char* text, cmsTagSignature& sig)
{
    if (!text || std::strlen(text) != 4)
        return false;
    // Read as unsigned, since a signed char of 0x80 or more would spread its sign bit over the
    // higher bytes when widened.
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    sig = static_cast<cmsTagSignature>(
        (cmsUInt32Number(b[0]) << 24) | (cmsUInt32Number(b[1]) << 16) | (cmsUInt32Number(b[2]) << 8) | b[3]);
    return true;
}

// Copies the strings, so the result outlives the dictionary. A missing name or value becomes an
// empty string.
std::vector<std::pair<std::wstring, std::wstring>> dictEntries(cmsHANDLE dict)
{
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (const cmsDICTentry* e = cmsDictGetEntryList(dict); e; e = cmsDictNextEntry(e))
        entries.emplace_back(e->Name ? e->Name : L"", e->Value ? e->Value : L"");
    return entries;
}

namespace {

// The encoded version has the major number in its top byte: 4.3 is 0x04300000 and 2.1 is
// 0x02100000.
bool isVersion4(cmsHPROFILE profile)
{
    return cmsGetEncodedICCversion(profile) >= 0x04000000u;
}

// Escaping the separators as well as unprintable bytes leaves the first plain '=' of a line to end
// the name and a line feed to end the entry. The text a=b becomes a%3Db, and a line feed inside a
// value becomes %0A.
std::string escapedMetaText(const std::wstring& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : utf8FromWide(text.c_str())) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '%' && byte != '=') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 0xF]);
        }
    }
    return out;
}

// False for a '%' without two hex digits, a byte outside printable ASCII, or text that is no UTF-8.
bool unescapedMetaText(const std::string& text, std::wstring& out)
{
    // Takes lower-case digits too, though escapedMetaText writes upper case; -1 marks anything
    // else.
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0'
            : c >= 'A' && c <= 'F'  ? c - 'A' + 10
            : c >= 'a' && c <= 'f'  ? c - 'a' + 10
                                    : -1;
    };
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7F)
            return false;
        if (text[i] != '%') {
            utf8.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: for a lone %4, i + 2 equals the size and the text
        // is refused.
        if (i + 2 >= text.size())
            return false;
        const int high = hex(text[i + 1]);
        const int low = hex(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // For %3D, high is 3 and low is 13, which makes 0x3D. Bytes are gathered first and decoded
        // together below, because one character may take several escapes.
        utf8.push_back(char(high << 4 | low));
        i += 2;
    }
    // Bytes that are no UTF-8 come back as U+FFFD, as from every other text of a profile.
    const _ZVUniString decoded(utf8);
    out = decoded.wide();
    return true;
}

// Reads the text form that writeMetaEntries gives a version 2 profile. The list is built aside and
// moved out at the end, so one bad line refuses the whole tag and leaves entries untouched.
bool readMetaText(cmsHPROFILE profile, std::vector<std::pair<std::wstring, std::wstring>>& entries)
{
    const auto sig = cmsTagSignature(kMetaTextTagSignature);
    if (!cmsIsTag(profile, sig))
        return false;
    const cmsUInt32Number size = cmsReadRawTag(profile, sig, nullptr, 0);
    // Four bytes of type, four reserved and the closing null make nine the least. The upper bound
    // is checked before the buffer is allocated.
    if (size < 9 || size > kMaxMetaTagBytes)
        return false;
    std::string raw(size, '\0');
    if (cmsReadRawTag(profile, sig, raw.data(), size) != size || raw.compare(0, 4, "text") != 0)
        return false;
    const size_t end = raw.find('\0', 8);
    if (end == std::string::npos)
        return false;
    std::vector<std::pair<std::wstring, std::wstring>> read;
    size_t line = 8;
    while (line < end) {
        size_t next = raw.find('\n', line);
        // A last line without a line feed ends at the null, and bytes behind the null are never
        // taken as text.
        if (next == std::string::npos || next > end)
            next = end;
        const std::string text = raw.substr(line, next - line);
        const size_t equals = text.find('=');
        std::pair<std::wstring, std::wstring> entry;
        // An empty name is refused but an empty value is allowed. An empty line has no '=' and so
        // fails the tag.
        if (equals == std::string::npos || equals == 0 || !unescapedMetaText(text.substr(0, equals), entry.first)
            || !unescapedMetaText(text.substr(equals + 1), entry.second))
            return false;
        read.push_back(std::move(entry));
        line = next + 1;
    }
    entries = std::move(read);
    return true;
}

} // namespace

// Makes entries the full content of the profile's metadata, in the one form its version allows.
// The version must therefore be set before this call.
bool writeMetaEntries(cmsHPROFILE profile, const std::vector<std::pair<std::wstring, std::wstring>>& entries)
{
    const bool version4 = isVersion4(profile);
    // The form the version does not allow goes; writing a null tag removes it.
    const auto other = version4 ? cmsTagSignature(kMetaTextTagSignature) : cmsSigMetaTag;
    if (cmsIsTag(profile, other) && !cmsWriteTag(profile, other, nullptr))
        return false;
    const auto own = version4 ? cmsSigMetaTag : cmsTagSignature(kMetaTextTagSignature);
    // No entries means no tag, so an existing one is removed and a missing one is already a
    // success.
    if (entries.empty())
        return !cmsIsTag(profile, own) || cmsWriteTag(profile, own, nullptr);
    if (!version4) {
        // The length is given because the literal holds nulls; without it the string would end
        // after the four letters.
        std::string tag("text\0\0\0\0", 8);
        for (const auto& entry : entries)
            tag += escapedMetaText(entry.first) + '=' + escapedMetaText(entry.second) + '\n';
        tag.push_back('\0');
        return tag.size() <= kMaxMetaTagBytes && cmsWriteRawTag(profile, own, tag.data(), cmsUInt32Number(tag.size()));
    }
    // What LittleCMS writes: the header, a record of two offsets and lengths per entry, each
    // string as UTF-16. Larger than the cap it would not be read back.
    std::uint64_t bytes = 16;
    // A character above 0xFFFF takes a surrogate pair. An entry a with the value bc adds 16 + 2 +
    // 4 = 22 bytes, so alone it makes a tag of 38.
    const auto utf16Bytes = [](const std::wstring& text) {
        std::uint64_t units = 0;
        for (const wchar_t c : text)
            units += std::uint32_t(c) > 0xFFFF ? 2 : 1;
        return 2 * units;
    };
    for (const auto& entry : entries)
        bytes += 16 + utf16Bytes(entry.first) + utf16Bytes(entry.second);
    if (bytes > kMaxMetaTagBytes)
        return false;
    cmsHANDLE dict = cmsDictAlloc(nullptr);
    bool ok = dict != nullptr;
    // LittleCMS puts each new entry first and lists a dictionary it reads last entry first: adding
    // them in order gives them back in order.
    for (auto entry = entries.begin(); ok && entry != entries.end(); ++entry)
        ok = cmsDictAddEntry(dict, entry->first.c_str(), entry->second.c_str(), nullptr, nullptr);
    // LittleCMS stores a copy of the dictionary, so ours is freed below whether or not the write
    // worked.
    ok = ok && cmsWriteTag(profile, own, dict);
    if (dict)
        cmsDictFree(dict);
    return ok;
}

// The dictionary form is measured first, then the text form. With neither tag present, size is 0
// and the answer is false.
bool metaTagTooLarge(cmsHPROFILE profile, cmsUInt32Number& size)
{
    const auto sig = cmsIsTag(profile, cmsSigMetaTag) ? cmsSigMetaTag : cmsTagSignature(kMetaTextTagSignature);
    size = cmsIsTag(profile, sig) ? cmsReadRawTag(profile, sig, nullptr, 0) : 0;
    return size > kMaxMetaTagBytes;
}

// On a false result entries is empty. The optional tooMuch sets apart the one refusal made because
// the names and values would be too long in total.
bool readMetaEntries(cmsHPROFILE profile, std::vector<std::pair<std::wstring, std::wstring>>& entries, bool* tooMuch)
{
    entries.clear();
    if (tooMuch)
        *tooMuch = false;
    // A version 2 profile of ours holds them as text.
    if (!cmsIsTag(profile, cmsSigMetaTag))
        return readMetaText(profile, entries);
    // Read here rather than by LittleCMS, which allocates for the declared entry count before
    // reading one (a 32-byte tag declaring 100 million entries costs gigabytes) and leaks the
    // strings it read of an entry it then refuses. The tag's size is bounded by the file's.
    if (!cmsIsTag(profile, cmsSigMetaTag))
        return false;
    const cmsUInt32Number size = cmsReadRawTag(profile, cmsSigMetaTag, nullptr, 0);
    // The first sixteen bytes hold the type, a reserved word, the entry count and the record
    // length.
    if (size < 16 || size > kMaxMetaTagBytes)
        return false;
    std::vector<unsigned char> raw(size);
    if (cmsReadRawTag(profile, cmsSigMetaTag, raw.data(), size) != size || std::memcmp(raw.data(), "dict", 4) != 0)
        return false;
    // Reads a big-endian 32-bit number without a range check, so at + 3 must lie in the tag: the
    // size check covers 8 and 12, the check below covers the records. The 64-bit result keeps sums
    // and products of fields from wrapping.
    const auto field = [&raw](std::uint64_t at) {
        return std::uint64_t(raw[at]) << 24 | std::uint64_t(raw[at + 1]) << 16 | std::uint64_t(raw[at + 2]) << 8
            | raw[at + 3];
    };
    const std::uint64_t count = field(8);
    const std::uint64_t recordLength = field(12);
    // A record holds offset and length of the name and the value; 24 and 32 add such pairs for the
    // display strings. A tag of 80 bytes has room for four 16-byte records, so a count of five is
    // refused.
    if ((recordLength != 16 && recordLength != 24 && recordLength != 32) || count * recordLength > size - 16)
        return false;
    // A UTF-16BE string at an offset from the tag's start; offset 0 is no string, which a name or
    // value may not be.
    const auto text = [&](std::uint64_t offset, std::uint64_t length, std::wstring& out) {
        if (offset == 0 || offset + length > size)
            return false;
        out.clear();
        for (std::uint64_t at = offset; at + 1 < offset + length; at += 2) {
            char32_t unit = char32_t(raw[at]) << 8 | raw[at + 1];
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                at += 2;
                // When the string ends after a high surrogate, low becomes 0 and fails the range
                // test, so no byte past the string is read.
                const char32_t low = at + 1 < offset + length ? char32_t(raw[at]) << 8 | raw[at + 1] : 0;
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                // The units 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            out.push_back(wchar_t(unit));
        }
        return true;
    };
    // What the names and values would take once copied, before any is.
    std::uint64_t named = 0;
    // Records may point at the same string, so the copies can far outgrow the tag: 1000 records
    // naming one 2000-byte string ask for a million characters.
    for (std::uint64_t record = 16; record < 16 + count * recordLength; record += recordLength)
        named += field(record + 4) / 2 + field(record + 12) / 2;
    if (named > kMaxMetaCharacters) {
        if (tooMuch)
            *tooMuch = true;
        return false;
    }
    std::vector<std::pair<std::wstring, std::wstring>> read;
    read.reserve(std::size_t(count));
    for (std::uint64_t record = 16; record < 16 + count * recordLength; record += recordLength) {
        std::pair<std::wstring, std::wstring> entry;
        if (!text(field(record), field(record + 4), entry.first)
            || !text(field(record + 8), field(record + 12), entry.second))
            return false;
        // The display name and value are not used; they must lie in the tag all the same.
        for (std::uint64_t pair = record + 16; pair < record + recordLength; pair += 8)
            if (field(pair) + field(pair + 4) > size)
                return false;
        read.push_back(std::move(entry));
    }
    // In the order LittleCMS lists a dictionary it reads: the last entry first.
    std::reverse(read.begin(), read.end());
    entries.swap(read);
    return true;
}

} // namespace kaleon

namespace {

using kaleon::engineSpace;
using kaleon::formatFor;
using kaleon::installErrorHandler;

double scaleOf(ZVColorSpace space)
{
    double scale = 1.0;
    formatFor(space, scale);
    return scale;
}

} // namespace

extern "C" {

KL_API ZVProfileRef ZVProfileFromPathCreate(ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    installErrorHandler();
    return kaleon::guarded<ZVProfileRef>(status, nullptr, [&]() -> ZVProfileRef {
        cmsHPROFILE handle = kaleon::openProfileFile(path->utf8.c_str());
        if (!handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        auto* profile = new _ZVProfile;
        profile->handle = handle;
        setStatus(status, KL_SUCCESS);
        return profile;
    });
}

KL_API void ZVProfileRelease(ZVProfileRef profile)
{
    delete profile;
}

KL_API ZVUniStringRef ZVProfileGetDeviceClass(ZVProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return nullptr;
    }
    const auto sig = static_cast<cmsUInt32Number>(cmsGetDeviceClass(profile->handle));
    if (!kaleon::knownProfileClass(sig)) {
        setStatus(status, KL_NOT_VALID_ICC);
        return nullptr;
    }
    // Unpacks the signature from the high byte down and closes it with a null: 0x6D6E7472 gives
    // mntr.
    const char text[5] = { char(sig >> 24), char((sig >> 16) & 0xFF), char((sig >> 8) & 0xFF), char(sig & 0xFF), 0 };
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&] {
        setStatus(status, KL_SUCCESS);
        return kaleon::makeString(text);
    });
}

// A null profile and an unsupported space both return kZVColorSpaceUnset; status tells them apart.
KL_API ZVColorSpace ZVProfileGetColorSpace(ZVProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, kZVColorSpaceUnset);
    if (!profile) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return kZVColorSpaceUnset;
    }
    const ZVColorSpace space = engineSpace(cmsGetColorSpace(profile->handle));
    setStatus(status, space == kZVColorSpaceUnset ? KL_COLORSPACE_NOTSUPPORTED : KL_SUCCESS);
    return space;
}

KL_API ZVTransformRef ZVTransformCreateHandleFromTwoProfiles(
    const char* source, const char* destination, int intent, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!source || !destination) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    // The four ICC intents, from 0 for perceptual to 3 for absolute colorimetric.
    if (intent < 0 || intent > 3) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    installErrorHandler();
    return kaleon::guarded<ZVTransformRef>(status, nullptr, [&]() -> ZVTransformRef {
        std::shared_ptr<const kaleon::LinkedTransform> link
            = kaleon::linkedTransform(source, destination, intent, status);
        // linkedTransform was handed status, and nothing is set over it here.
        if (!link)
            return nullptr;
        auto* transform = new _ZVTransform;
        transform->link = link;
        transform->handle = link->handle;
        transform->source = link->source;
        transform->destination = link->destination;
        setStatus(status, KL_SUCCESS);
        return transform;
    });
}

KL_API void ZVTransformRelease(ZVTransformRef transform)
{
    delete transform;
}

KL_API ZVColorRef ZVTransformDoTransform(ZVTransformRef transform, ZVColorRef color, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!transform || !color) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (color->space != transform->source) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return nullptr;
    }
    const long inCount = kaleon::coordinateCount(transform->source);
    const long outCount = kaleon::coordinateCount(transform->destination);
    // The loop below indexes coords up to inCount, so the colour must have exactly that many.
    if (long(color->coords.size()) != inCount) {
        setStatus(status, KL_NUM_COORDS_MISMATCH);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&] {
        const double inScale = scaleOf(transform->source);
        const double outScale = scaleOf(transform->destination);
        // Eight is the largest channel count among the spaces formatFor knows.
        double in[8] = { 0 }, out[8] = { 0 };
        for (long i = 0; i < inCount; ++i)
            in[i] = color->coords[size_t(i)] / inScale;
        cmsDoTransform(transform->handle, in, out, 1);
        std::vector<double> coords(static_cast<size_t>(outCount));
        for (long i = 0; i < outCount; ++i)
            coords[size_t(i)] = out[i] * outScale;
        setStatus(status, KL_SUCCESS);
        return kaleon::makeColor(transform->destination, std::move(coords));
    });
}
}
