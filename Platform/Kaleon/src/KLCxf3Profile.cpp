// The CxF3 text a profile carries in its private 'ZVcx' tag: an ICC 'text' tag ("text", four
// reserved bytes, UTF-8, NUL). The tag comes from outside, so its type, size and NUL are checked.
#include <cstring>
#include <string>

#include "Cxf3Internal.h"
#include "Kaleon/KLString.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

namespace {

// The tag's text, or a status.
KLStatus tagText(cmsHPROFILE profile, std::string& text)
{
    const cmsTagSignature sig = cmsTagSignature(KL_CXF_TAG_SIGNATURE);
    if (!cmsIsTag(profile, sig))
        return KL_ICC_MISS_TAG;
    // With a null buffer the call reports just the size of the tag, so the size can be judged
    // before memory is taken for it.
    const cmsUInt32Number size = cmsReadRawTag(profile, sig, nullptr, 0);
    // Nine bytes are the least possible: four of type, four reserved and the NUL. The upper bound
    // is the reader's document limit plus those eight header bytes.
    if (size < 9 || size > kaleon::kCxfMaxDocumentBytes + 8)
        return KL_ERROR_READ_TAG;
    std::string raw(size, '\0');
    if (cmsReadRawTag(profile, sig, raw.data(), size) != size)
        return KL_ERROR_READ_TAG;
    if (raw.compare(0, 4, "text") != 0)
        return KL_ERROR_READ_TAG;
    // The search starts behind the header, because the reserved bytes may themselves be zero. With
    // a text of "<a/>" the NUL is found at 12 and 12 - 8 = 4 characters are taken; bytes after the
    // first NUL are dropped.
    const size_t nul = raw.find('\0', 8);
    if (nul == std::string::npos)
        return KL_ERROR_READ_TAG;
    text.assign(raw, 8, nul - 8);
    return KL_SUCCESS;
}

// Opens the profile just for this read and closes it whether or not the tag was good, so the text
// has to be copied out before the close.
KLStatus textOfPath(ZVUniStringRef path, std::string& text)
{
    if (!path)
        return KL_INVALID_HANDLE;
    // Done before the open, so that the handler is in place for errors the open itself raises.
    kaleon::installErrorHandler();
    cmsHPROFILE profile = kaleon::openProfileFile(path->utf8.c_str());
    if (!profile)
        return KL_ERROR_OPEN_PROFILE;
    const KLStatus st = tagText(profile, text);
    cmsCloseProfile(profile);
    return st;
}

} // namespace

extern "C" {

// The result is null whenever the status is not success, including for a profile that simply has
// no such tag.
KL_API ZVUniStringRef ZVProfileGetCxfDataBuffer(ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() -> ZVUniStringRef {
        std::string text;
        const KLStatus st = textOfPath(path, text);
        setStatus(status, st);
        return st == KL_SUCCESS ? kaleon::makeString(text) : nullptr;
    });
}

// Works on a profile that is already open and leaves it open; the object must hold a live handle.
KL_API ZVUniStringRef ZVProfileGetCxfDataBufferFromProfile(ZVProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!profile || !profile->handle) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() -> ZVUniStringRef {
        std::string text;
        const KLStatus st = tagText(profile->handle, text);
        setStatus(status, st);
        return st == KL_SUCCESS ? kaleon::makeString(text) : nullptr;
    });
}

// Chains three steps: read the tag's text, open an empty stream, parse the text into it. Each
// failure after the open closes the stream, so the caller gets either a filled stream or null.
KL_API ZVStreamHandle ZVCxf3ProfileOpenStream(ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVStreamHandle>(status, nullptr, [&]() -> ZVStreamHandle {
        std::string text;
        KLStatus st = textOfPath(path, text);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return nullptr;
        }
        ZVStreamHandle stream = ZVCxf3OpenStream(&st);
        if (!stream || st != KL_SUCCESS) {
            // The close is given no status pointer, so it cannot overwrite the reason reported on
            // the next line.
            ZVCxf3CloseStream(stream, nullptr);
            setStatus(status, st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR);
            return nullptr;
        }
        // Passing a C string loses nothing, because tagText ends the text at its first NUL.
        if (!ZVCxf3ReadStream(stream, text.c_str(), &st)) {
            ZVCxf3CloseStream(stream, nullptr);
            setStatus(status, st);
            return nullptr;
        }
        // A profile's stream hands its text out again.
        stream->sourceText.swap(text);
        setStatus(status, KL_SUCCESS);
        return stream;
    });
}

KL_API bool ZVCxf3ProfileGetVersionInfo(ZVStreamHandle stream, ZVUniStringRef* creator, ZVUniStringRef* application,
    ZVUniStringRef* version, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!stream) {
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    if (!creator || !application || !version) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    return kaleon::guarded<bool>(status, false, [&] {
        // All three strings are made before any is handed out. If making one throws, the outputs
        // are untouched and the finished strings are released by their owners.
        kaleon::OwnedString c(kaleon::makeString(stream->doc.creator)), a(kaleon::makeString(stream->doc.application)),
            v(kaleon::makeString(stream->doc.version));
        *creator = c.release();
        *application = a.release();
        *version = v.release();
        setStatus(status, KL_SUCCESS);
        return true;
    });
}

// The pointer handed out lies inside the stream's own string: it is borrowed, must not be freed,
// and ends with the stream.
KL_API bool ZVCxf3ProfileGetCxfData(ZVStreamHandle stream, const char** text, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!stream) {
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    if (!text) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    // An empty source text is reported as not present, so a successful call gives at least one
    // character.
    if (stream->sourceText.empty()) {
        setStatus(status, KL_NOT_PRESENT);
        return false;
    }
    *text = stream->sourceText.c_str();
    setStatus(status, KL_SUCCESS);
    return true;
}
}
