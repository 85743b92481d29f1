// The C calls of CxF3 streams: documents, versions, groups and colours, attributes, parameters,
// spot names, measurement conditions and calibration standards.
#include <malloc.h>

#include <cstring>
#include <ctime>

#include "Cxf3Internal.h"
#include "Cxf3Vocabulary.h"
#include "Kaleon/KLString.h"

using kaleon::setStatus;

namespace {

// Static, so ZVCxf3WriteStream can hand it out when there is no stream to own the text.
constexpr const char* kNullStreamMessage = "No CxF3 stream";
// Texts from this size on hand their parse tree's memory back after reading.
constexpr size_t kTrimAfterBytes = size_t(1) << 20;

// Runs the body with the stream as a reference, so bodies need no null check of their own. A body
// sets the status itself, for success too. Calls that return nothing pass 0 as the fallback, since
// R is also a parameter type and cannot be void.
template <typename R, typename Body> R withStream(ZVStreamHandle stream, KLStatus* status, R fallback, Body&& body)
{
    if (!stream) {
        setStatus(status, KL_INVALID_HANDLE);
        return fallback;
    }
    return kaleon::guarded<R>(status, fallback, [&] { return body(*stream); });
}

// A group that must exist; KL_NOT_PRESENT (and null) otherwise.
kaleon::CxfGroup* existing(ZVStreamHandle stream, ZVUniStringRef name, KLStatus* status)
{
    // A null name is reported as KL_INVALID_HANDLE, so callers need not test it first. The stream
    // is not tested: this is called from inside withStream bodies. When the group is found the
    // status is left alone, and the caller sets it.
    if (!name) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    kaleon::CxfGroup* group = stream->doc.findGroup(name->utf8);
    if (!group)
        setStatus(status, KL_NOT_PRESENT);
    return group;
}

// The caller owns the result: it is either passed out through the C interface or wrapped in an
// OwnedString.
ZVUniStringRef newString(const std::string& text)
{
    return kaleon::makeString(text);
}

// Swaps rather than copies, so the old document ends up in the caller's variable and is freed with
// it. The lists are cleared in the same step because nameRefs points at strings of the old groups
// and written is the old document's text. Pointers handed out from the stream earlier are no
// longer valid after this.
void replaceDocument(_ZVCxf3Stream& stream, kaleon::CxfDocument& doc)
{
    std::swap(stream.doc, doc);
    stream.nameRefs.clear();
    stream.spotRefs.clear();
    stream.handedOut.clear();
    stream.written.clear();
}

// Copies of the colours, or a status with nothing kept.
bool copyColors(const ZVColorRef* colors, unsigned long count, std::vector<kaleon::OwnedColor>& out, KLStatus& st)
{
    // A null array is accepted when the count is zero, so parameters can be added without colours.
    if (count > 0 && !colors) {
        st = KL_INVALID_PTR;
        return false;
    }
    // Tested before the reserve, so an absurd count is refused instead of asking for that much
    // memory.
    if (count > kaleon::kCxfMaxColors) {
        st = KL_OUT_OF_RANGE;
        return false;
    }
    // With the room reserved, emplace_back does not have to allocate, so a fresh copy always
    // reaches its owner. On a failure further down, the copies made so far go away with the
    // caller's vector.
    out.reserve(count);
    for (unsigned long i = 0; i < count; ++i) {
        if (!colors[i]) {
            st = KL_INVALID_HANDLE;
            return false;
        }
        KLStatus copied = KL_SUCCESS;
        ZVColorRef copy = ZVColorCopy(colors[i], &copied);
        // A copy can be missing or come with a failing status. The status of the copy wins; a
        // missing colour with no failure reported becomes KL_MEM_ALLOC_ERROR.
        if (!copy || copied != KL_SUCCESS) {
            ZVColorRelease(copy);
            st = copied != KL_SUCCESS ? copied : KL_MEM_ALLOC_ERROR;
            return false;
        }
        out.emplace_back(copy);
    }
    return true;
}

// Keeps a copy of the parameters in the document, replacing an earlier set of the same kind. The
// params must not be null. The paramsKind tag decides which cast is valid, so it has to be tested
// before either reinterpret_cast.
void storeParams(kaleon::CxfDocument& doc, ZVProfileParamsRef params, KLStatus& st)
{
    if (params->paramsKind == _ZVProfileParams::Printer) {
        auto* printer = reinterpret_cast<ZVProfilePrinterParamsRef>(params);
        // The copy is complete before it replaces the document's printer, so a failed copy leaves
        // the earlier one in place and st tells why.
        kaleon::OwnedPrinter copy(kaleon::copyPrinterParams(printer, st));
        if (copy)
            doc.printer = std::move(copy);
    } else if (params->paramsKind == _ZVProfileParams::Display) {
        auto* display = reinterpret_cast<ZVProfileDisplayParamsRef>(params);
        KLStatus made = KL_SUCCESS;
        kaleon::OwnedDisplay copy(ZVProfileDisplayParamsCreate(&made));
        if (!copy) {
            st = made != KL_SUCCESS ? made : KL_MEM_ALLOC_ERROR;
            return;
        }
        // Display parameters are copied by way of a record: read from the caller's object, then
        // written into the new one. The document takes the new object only after that.
        kaleon::DisplayParamsRecord record;
        kaleon::displayParamsToRecord(display, record);
        kaleon::displayParamsFromRecord(copy.get(), record);
        doc.display = std::move(copy);
        st = KL_SUCCESS;
    } else {
        st = KL_INVALID_HANDLE;
    }
}

// Moves the colours into the group, each under its own colour space, so one list can fill several
// spaces. The vector keeps only empty owners afterwards.
void addGroupColors(kaleon::CxfGroup& group, std::vector<kaleon::OwnedColor>& colors)
{
    for (auto& c : colors) {
        // Ownership leaves the vector here; the group's space holds the colour from now on.
        ZVColorRef ref = c.release();
        group.space(ref->space).add(ref);
    }
}

// The condition named by a ColorSpecification id, or the condition of the group named id.
kaleon::CxfCondition* conditionFor(kaleon::CxfDocument& doc, const std::string& id)
{
    // A condition id is tried before a group name. With a condition "S1" and a group "Measurement"
    // whose specId is "S1", both "S1" and "Measurement" lead to the same condition. The result
    // points into the document.
    if (kaleon::CxfCondition* c = doc.findCondition(id))
        return c;
    if (kaleon::CxfGroup* g = doc.findGroup(id))
        if (!g->specId.empty())
            return doc.findCondition(g->specId);
    return nullptr;
}

} // namespace

extern "C" {

// The caller owns the stream and ends it with ZVCxf3CloseStream.
KL_API ZVStreamHandle ZVCxf3OpenStream(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVStreamHandle>(status, nullptr, [&] {
        auto* stream = new _ZVCxf3Stream;
        setStatus(status, KL_SUCCESS);
        return stream;
    });
}

KL_API void ZVCxf3CloseStream(ZVStreamHandle stream, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!stream) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // Deleting the stream also ends the name lists, colour arrays and written text that other
    // calls handed out from it without copying.
    delete stream;
    setStatus(status, KL_SUCCESS);
}

KL_API bool ZVCxf3ReadStream(ZVStreamHandle stream, const char* utf8, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!utf8) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    // The length is found within the reader's limit, so an unterminated buffer is not run past it.
    const size_t length = strnlen(utf8, kaleon::kCxfMaxDocumentBytes + 1);
    const bool read = withStream(stream, status, false, [&](_ZVCxf3Stream& s) {
        // Parsing goes into a local document, so a text that fails leaves the stream's present
        // content as it was.
        kaleon::CxfDocument doc;
        std::string message;
        // The length stops at one byte over the limit, which is enough to show that a text is too
        // long without counting the rest.
        const KLStatus st = kaleon::parseCxf(utf8, length, doc, message);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return false;
        }
        // The local variable holds the old document after this, and it is freed when the body
        // returns, before the trim below.
        replaceDocument(s, doc);
        // Not one of the members replaceDocument clears, so it is emptied here.
        s.sourceText.clear();
        setStatus(status, KL_SUCCESS);
        return true;
    });
    // The parse tree of a large text (and the document it replaced) is gone by now: its pages go
    // back to the system, so the caller's next large allocation does not add to the peak.
    if (length >= kTrimAfterBytes)
        malloc_trim(0);
    return read;
}

// On success text points into the stream and stays valid until the next write, read or close. On
// failure it points at a message instead, provided text is not null. The caller frees neither.
KL_API bool ZVCxf3WriteStream(ZVStreamHandle stream, const char** text, const char** unused, KLStatus* status)
{
    if (unused)
        *unused = nullptr;
    // The failure is tested before the arguments and sets text as well, so a caller that shows the
    // message on false has one to show.
    if (::kaleon::injectedFailure(__func__, status)) {
        if (text)
            *text = "Injected failure";
        return false;
    }
    if (!text) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    if (!stream) {
        *text = kNullStreamMessage;
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    // Static text, as every message of this call: it outlives the call.
    static thread_local std::string refusal;
    // The string lives as long as the thread, so a message left by an earlier refusal has to go
    // before this write. The one handed out stays valid until this thread's next write.
    refusal.clear();
    // The creation date is filled in only when empty, so a second write of the same document keeps
    // the date of the first. The old text is dropped before the new one is made, so a pointer from
    // an earlier write is invalid even if this write fails.
    const bool ok = kaleon::guarded<bool>(status, false, [&] {
        if (stream->doc.creationDate.empty())
            stream->doc.creationDate = kaleon::cxfTimestamp();
        // The text handed out before goes first: two documents of text need not be held at once.
        std::string().swap(stream->written);
        // Nothing is handed out that the reader would refuse: a file saved must open again.
        const KLStatus bounded = kaleon::writeBoundedCxf(stream->doc, stream->written, refusal);
        // When the writer gives no reason in refusal, or an exception ends the body, the general
        // message below is used.
        setStatus(status, bounded);
        return bounded == KL_SUCCESS;
    });
    *text = ok ? stream->written.c_str() : refusal.empty() ? "The CxF3 document could not be written" : refusal.c_str();
    return ok;
}

KL_API bool ZVCxf3SetAppVersion(
    ZVStreamHandle stream, ZVUniStringRef application, ZVUniStringRef version, KLStatus* status)
{
    KL_ENTRY(status, false);
    // Both strings are needed: a null one changes neither field. An empty string is accepted.
    if (!application || !version) {
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    return withStream(stream, status, false, [&](_ZVCxf3Stream& s) {
        s.doc.application = application->utf8;
        s.doc.version = version->utf8;
        setStatus(status, KL_SUCCESS);
        return true;
    });
}

// Works on the text alone, without a stream, so a caller can look at who wrote a document before
// opening it. The three strings belong to the caller on success.
KL_API bool ZVCxf3GetFileVersionOnly(
    const char* utf8, ZVUniStringRef* creator, ZVUniStringRef* application, ZVUniStringRef* version, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!utf8 || !creator || !application || !version) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    return kaleon::guarded<bool>(status, false, [&] {
        std::string c, a, v;
        bool found = false;
        const size_t length = strnlen(utf8, kaleon::kCxfMaxDocumentBytes + 1);
        const KLStatus st = kaleon::parseCxfVersion(utf8, length, c, a, v, found);
        // A text that parses but holds no version information is reported as KL_NOT_PRESENT, apart
        // from one that fails to parse.
        if (st != KL_SUCCESS || !found) {
            setStatus(status, st != KL_SUCCESS ? st : KL_NOT_PRESENT);
            return false;
        }
        // All three strings are made before any is handed out. If making one throws, the owners
        // free the others and the caller's variables are untouched.
        kaleon::OwnedString made[3] = { kaleon::OwnedString(newString(c)), kaleon::OwnedString(newString(a)),
            kaleon::OwnedString(newString(v)) };
        *creator = made[0].release();
        *application = made[1].release();
        *version = made[2].release();
        setStatus(status, KL_SUCCESS);
        return true;
    });
}

// The array belongs to the stream and the strings to its groups, so the caller releases neither.
// The next call rebuilds the array, and reading another document ends both. Without groups the
// result is null with a count of zero, and still a success.
KL_API bool ZVCxf3GetKaleonColorGroupNames(
    ZVStreamHandle stream, ZVUniStringRef** names, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!names || !count) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    return withStream(stream, status, false, [&](_ZVCxf3Stream& s) {
        s.nameRefs.clear();
        for (const auto& g : s.doc.groups)
            s.nameRefs.push_back(g->engineName.get());
        *names = s.nameRefs.empty() ? nullptr : s.nameRefs.data();
        *count = s.nameRefs.size();
        setStatus(status, KL_SUCCESS);
        return true;
    });
}

// Hands out the group's own list without copying, so the pointer is good only while that list
// stays as it is; adding colours to the group may move it.
KL_API void ZVCxf3GetColorSpacesForGroupID(
    ZVStreamHandle stream, ZVUniStringRef group, ZVColorSpace** codes, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!codes || !count) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        kaleon::CxfGroup* g = existing(&s, group, status);
        if (!g)
            return 0;
        *codes = g->codes.data();
        *count = g->codes.size();
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

// Gives the colours of the group's first colour space only; ZVCxf3GetColorsByColorSpace reaches
// the others. The array and its colours stay with the stream, and a later add to the group may
// move the array.
KL_API void ZVCxf3GetColors(
    ZVStreamHandle stream, ZVUniStringRef group, ZVColorRef** colors, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!colors || !count) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        kaleon::CxfGroup* g = existing(&s, group, status);
        if (!g)
            return 0;
        // A group without a colour space has no first one to hand out.
        if (g->spaces.empty()) {
            *colors = nullptr;
            *count = 0;
            setStatus(status, KL_SUCCESS);
            return 0;
        }
        auto& first = g->spaces.front();
        *colors = first.refs.data();
        *count = first.refs.size();
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVCxf3GetColorsByColorSpace(ZVStreamHandle stream, ZVUniStringRef group, ZVColorSpace space,
    ZVColorRef** colors, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!colors || !count) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        kaleon::CxfGroup* g = existing(&s, group, status);
        if (!g)
            return 0;
        // A group that lacks this space gives KL_COLORSPACE_MISMATCH, while a missing group gives
        // KL_NOT_PRESENT. The const_cast below serves the C signature; the array still belongs to
        // the group.
        const kaleon::CxfSpaceColors* found = g->findSpace(space);
        if (!found) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return 0;
        }
        *colors = const_cast<ZVColorRef*>(found->refs.data());
        *count = found->refs.size();
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

// Copies the colours into the named group and, when given, the profile parameters into the
// document. The caller keeps its own colours and parameters.
KL_API bool ZVCxf3AddColors(ZVStreamHandle stream, ZVUniStringRef group, const ZVColorRef* colors, unsigned long count,
    ZVProfileParamsRef params, ZVUniStringRef* message, KLStatus* status)
{
    // Every failure passes through here, so status and message agree. The message is written only
    // where *message is null: the caller must set it to null beforehand, and a text already there
    // is kept. The caller owns the new string.
    auto failWith = [&](KLStatus st, const char* text) {
        setStatus(status, st);
        if (message && !*message)
            *message = newString(text);
        return false;
    };
    // Caught in a local status so that an injected failure also gets its message through failWith.
    KLStatus injected = KL_SUCCESS;
    if (::kaleon::injectedFailure(__func__, &injected))
        return failWith(injected, "Injected failure");
    if (!stream)
        return failWith(KL_INVALID_HANDLE, kNullStreamMessage);
    if (!group || group->utf8.empty())
        return failWith(KL_INVALID_HANDLE, "No group name");
    KLStatus st = KL_SUCCESS;
    const bool ok = kaleon::guarded<bool>(&st, false, [&] {
        std::vector<kaleon::OwnedColor> copies;
        // The colours are copied before the document is touched, so a bad entry in the list leaves
        // both parameters and groups unchanged.
        if (!copyColors(colors, count, copies, st))
            return false;
        // Parameters are stored even when the colour list is empty. If they cannot be stored, no
        // colours are added.
        if (params) {
            storeParams(stream->doc, params, st);
            if (st != KL_SUCCESS)
                return false;
        }
        // Returns before the group is asked for, so a call with only parameters does not touch any
        // group.
        if (copies.empty())
            return true;
        addGroupColors(stream->doc.group(group->utf8), copies);
        return true;
    });
    // The body can return false with st still at success, for instance if nothing named a cause;
    // KL_FAILURE then stands in, so false never comes with KL_SUCCESS.
    if (!ok)
        return failWith(st != KL_SUCCESS ? st : KL_FAILURE, "The colours could not be added");
    setStatus(status, KL_SUCCESS);
    return true;
}

KL_API void ZVCxf3AddCustomAttributes(ZVStreamHandle stream, ZVNameValueMapRef map, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!map) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        auto& attributes = s.doc.customAttributes;
        // Merges by name and keeps the order: (a,1),(b,2) merged with (b,3),(c,4) gives
        // (a,1),(b,3),(c,4). Pairs added in this loop are searched too, so a name that occurs
        // twice in the map ends with its last value.
        for (const auto& entry : kaleon::pairsOf(map)) {
            bool replaced = false;
            for (auto& present : attributes)
                if (present.first == entry.first) {
                    present.second = entry.second;
                    replaced = true;
                    // Only the first pair of a name is changed; further pairs of that name in the
                    // document stay.
                    break;
                }
            if (!replaced)
                attributes.push_back(entry);
        }
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVCxf3GetCustomAttributes(ZVStreamHandle stream, ZVNameValueMapRef map, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!map) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        // A temporary map carries the document's pairs into the caller's map and is released
        // afterwards. The append sets the status, so nothing is set here.
        ZVNameValueMapRef source = kaleon::mapOf(s.doc.customAttributes);
        ZVNameValueMapAppend(map, source, status);
        ZVNameValueMapRelease(source);
        return 0;
    });
}

// Can give more than one, since the attributes are a list of pairs and not a map.
// ZVCxf3AddCustomAttributes itself never adds a second pair of a name. No match gives zero with
// success.
KL_API unsigned long ZVCxf3CountCustomAttributes(ZVStreamHandle stream, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, 0);
    if (!name) {
        setStatus(status, KL_INVALID_HANDLE);
        return 0;
    }
    return withStream(stream, status, 0ul, [&](_ZVCxf3Stream& s) {
        unsigned long count = 0;
        for (const auto& present : s.doc.customAttributes)
            if (present.first == name->utf8)
                ++count;
        setStatus(status, KL_SUCCESS);
        return count;
    });
}

KL_API void ZVCxf3AddProfileParams(ZVStreamHandle stream, ZVProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        // storeParams reports through st, including KL_INVALID_HANDLE for a kind that is neither
        // printer nor display.
        KLStatus st = KL_SUCCESS;
        storeParams(s.doc, params, st);
        setStatus(status, st);
        return 0;
    });
}

KL_API void ZVCxf3GetDisplayProfileParams(ZVStreamHandle stream, ZVProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, );
    // The kind must be tested here, because the cast below treats the object as display
    // parameters.
    if (!params || params->paramsKind != _ZVProfileParams::Display) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        if (!s.doc.display) {
            setStatus(status, KL_NOT_PRESENT);
            return 0;
        }
        // Fills the object the caller passed in, by the same record route storeParams uses, so
        // nothing new has to be released.
        kaleon::DisplayParamsRecord record;
        kaleon::displayParamsToRecord(s.doc.display.get(), record);
        kaleon::displayParamsFromRecord(reinterpret_cast<ZVProfileDisplayParamsRef>(params), record);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

// Unlike the display call, this one returns a new copy, which the caller owns. Changing it does
// not change the document.
KL_API ZVProfilePrinterParamsRef ZVCxf3GetPrinterProfileParams(ZVStreamHandle stream, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return withStream(stream, status, ZVProfilePrinterParamsRef(nullptr), [&](_ZVCxf3Stream& s) {
        if (!s.doc.printer) {
            setStatus(status, KL_NOT_PRESENT);
            return ZVProfilePrinterParamsRef(nullptr);
        }
        KLStatus st = KL_SUCCESS;
        ZVProfilePrinterParamsRef copy = kaleon::copyPrinterParams(s.doc.printer.get(), st);
        setStatus(status, st);
        return copy;
    });
}

KL_API void ZVCxf3AddSpotColorNames(
    ZVStreamHandle stream, ZVUniStringRef group, ZVProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!group || !params || params->paramsKind != _ZVProfileParams::Printer) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        auto* printer = reinterpret_cast<ZVProfilePrinterParamsRef>(params);
        KLStatus st = KL_SUCCESS;
        const int count = ZVProfilePrinterParamsGetExtraColorNameCount(printer, &st);
        std::vector<std::string> names;
        // Extra colour names count from 1, so a count of 3 reads names 1, 2 and 3. A name that
        // cannot be had is kept as an empty string, so the later ones hold their positions.
        for (int i = 1; i <= count; ++i) {
            kaleon::OwnedString name(ZVProfilePrinterParamsCopyExtraColorName(printer, i, &st));
            names.push_back(name ? name->utf8 : std::string());
        }
        // A group has one list of names, and a second call replaces it whole instead of adding to
        // it. The group itself need not exist in the document.
        for (auto& entry : s.doc.spotNames)
            if (entry.first == group->utf8) {
                entry.second.swap(names);
                setStatus(status, KL_SUCCESS);
                return 0;
            }
        s.doc.spotNames.emplace_back(group->utf8, std::move(names));
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVCxf3GetSpotColorNames(
    ZVStreamHandle stream, ZVUniStringRef group, ZVUniStringRef** names, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!group || !names || !count) {
        setStatus(status, !group ? KL_INVALID_HANDLE : KL_INVALID_PTR);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        const auto* spots = s.doc.findSpots(group->utf8);
        if (!spots) {
            setStatus(status, KL_NOT_PRESENT);
            return 0;
        }
        // The array is rebuilt on each call, so the one from an earlier call is no longer valid.
        // The strings themselves are kept in handedOut until the document is replaced or the
        // stream closed, so names fetched for one group survive a call for another.
        s.spotRefs.clear();
        for (const auto& name : *spots) {
            s.handedOut.emplace_back(newString(name));
            s.spotRefs.push_back(s.handedOut.back().get());
        }
        *names = s.spotRefs.data();
        *count = s.spotRefs.size();
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

// Conditions come first: ZVCxf3AddMeasuredColors and the calls that set illumination, type and
// filter all fail for an id not added here or read from a document.
KL_API void ZVCxf3AddMeasurementCondition(ZVStreamHandle stream, ZVUniStringRef specId, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!specId || specId->utf8.empty()) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        // Adding an id again succeeds and keeps the present condition with the values already set
        // on it.
        if (!s.doc.findCondition(specId->utf8)) {
            kaleon::CxfCondition condition;
            condition.specId = specId->utf8;
            s.doc.conditions.push_back(condition);
        }
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API bool ZVCxf3AddMeasuredColors(ZVStreamHandle stream, ZVUniStringRef id, ZVUniStringRef specId,
    const ZVColorRef* colors, unsigned long count, ZVUniStringRef* errorText, KLStatus* status)
{
    // Follows the rule of ZVCxf3AddColors: errorText is written only when it points at null, and
    // the new string is the caller's.
    auto failWith = [&](KLStatus st, const std::string& text) {
        setStatus(status, st);
        if (errorText && !*errorText)
            *errorText = newString(text);
        return false;
    };
    KLStatus injected = KL_SUCCESS;
    if (::kaleon::injectedFailure(__func__, &injected))
        return failWith(injected, "Injected failure");
    if (!stream)
        return failWith(KL_INVALID_HANDLE, kNullStreamMessage);
    if (!id || !specId || id->utf8.empty())
        return failWith(KL_INVALID_HANDLE, "No measurement id");
    // Tested before any copying, so a group is never tied to a condition the document lacks.
    if (!stream->doc.findCondition(specId->utf8))
        return failWith(KL_NO_COLORSPEC_IN_COLORGROUP, "No measurement condition " + specId->utf8);
    KLStatus st = KL_SUCCESS;
    const bool ok = kaleon::guarded<bool>(&st, false, [&] {
        std::vector<kaleon::OwnedColor> copies;
        if (!copyColors(colors, count, copies, st))
            return false;
        // An empty list succeeds without touching the group, so its condition is not set either.
        if (copies.empty())
            return true;
        // The order of calls matters: the pairing below happens only if "Target" is already in the
        // document. Target colours therefore have to be added before the measured ones.
        kaleon::CxfGroup& group = stream->doc.group(id->utf8);
        // The condition belongs to the whole group. A later call with the same id and another
        // specId moves the colours already there to the new condition as well.
        group.specId = specId->utf8;
        // Beside the targets when there are as many, so a reader of the standard sees each measured
        // patch with its device values.
        if (id->utf8 != "Target" && stream->doc.findGroup("Target"))
            group.pairedWith = "Target";
        addGroupColors(group, copies);
        return true;
    });
    if (!ok)
        return failWith(st != KL_SUCCESS ? st : KL_FAILURE, "The measured colours could not be added");
    setStatus(status, KL_SUCCESS);
    return true;
}

KL_API void ZVCxf3SetMeasurementIllumination(ZVStreamHandle stream, ZVUniStringRef specId, int code, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!specId) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // Accepts 0, 1 and 2; another code gives KL_BAD_PARAMETER and the old value stays. Negative
    // values have to stay out because conditionNumber reads them as not present. An unknown
    // condition is reported before a bad code.
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        kaleon::CxfCondition* c = s.doc.findCondition(specId->utf8);
        if (!c)
            setStatus(status, KL_NOT_PRESENT);
        else if (code < 0 || code > 2)
            setStatus(status, KL_BAD_PARAMETER);
        else {
            c->illumination = code;
            setStatus(status, KL_SUCCESS);
        }
        return 0;
    });
}

KL_API void ZVCxf3SetMeasurementType(
    ZVStreamHandle stream, ZVUniStringRef specId, int type, int device, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!specId) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        kaleon::CxfCondition* c = s.doc.findCondition(specId->utf8);
        if (!c) {
            setStatus(status, KL_NOT_PRESENT);
            return 0;
        }
        // Both numbers are stored as given and replace the earlier pair together.
        c->measurementType = type;
        c->measurementDevice = device;
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVCxf3SetMeasurementFilterType(ZVStreamHandle stream, ZVUniStringRef specId, int filter, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!specId) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        kaleon::CxfCondition* c = s.doc.findCondition(specId->utf8);
        if (!c) {
            setStatus(status, KL_NOT_PRESENT);
            return 0;
        }
        // A negative filter makes ZVCxf3GetMeasurementFilterType answer KL_NOT_PRESENT for this
        // condition.
        c->filter = filter;
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API bool ZVCxf3GetColorsByMeasurementID(
    ZVStreamHandle stream, ZVUniStringRef specId, ZVColorRef** colors, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!specId || !colors || !count) {
        setStatus(status, !specId ? KL_INVALID_HANDLE : KL_INVALID_PTR);
        return false;
    }
    return withStream(stream, status, false, [&](_ZVCxf3Stream& s) {
        // Takes the first group in document order that has this condition and at least one colour
        // space, and gives the colours of its first space. Other groups with the same condition
        // are not reached. The array stays with the stream.
        for (const auto& g : s.doc.groups)
            if (g->specId == specId->utf8 && !g->spaces.empty()) {
                *colors = g->spaces.front().refs.data();
                *count = g->spaces.front().refs.size();
                setStatus(status, KL_SUCCESS);
                return true;
            }
        setStatus(status, KL_NO_COLORGROUP_FOR_COLORSPEC);
        return false;
    });
}

// Accepts a group's name or a condition's id. With a group "Measurement" whose specId is "S1",
// both "Measurement" and "S1" answer "Measurement". The caller owns the string.
KL_API bool ZVCxf3GetColorGroupForMeasurement(
    ZVStreamHandle stream, ZVUniStringRef id, ZVUniStringRef* group, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!id || !group) {
        setStatus(status, !id ? KL_INVALID_HANDLE : KL_INVALID_PTR);
        return false;
    }
    return withStream(stream, status, false, [&](_ZVCxf3Stream& s) {
        const kaleon::CxfGroup* found = s.doc.findGroup(id->utf8);
        // A group found by name but without a condition does not count as a measurement, so the
        // search goes on by condition id.
        if (found && found->specId.empty())
            found = nullptr;
        for (size_t i = 0; !found && i < s.doc.groups.size(); ++i)
            if (s.doc.groups[i]->specId == id->utf8)
                found = s.doc.groups[i].get();
        if (!found) {
            setStatus(status, KL_NO_COLORGROUP_FOR_COLORSPEC);
            return false;
        }
        *group = newString(found->name);
        setStatus(status, KL_SUCCESS);
        return true;
    });
}

KL_API void ZVCxf3GetMeasurementID(ZVStreamHandle stream, ZVUniStringRef group, ZVUniStringRef* id, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!id) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    // Only id is tested above, because existing() already reports a null group name. A group
    // without a condition gives KL_NOT_PRESENT, as a missing group does. The string belongs to the
    // caller.
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        kaleon::CxfGroup* g = existing(&s, group, status);
        if (!g)
            return 0;
        if (g->specId.empty()) {
            setStatus(status, KL_NOT_PRESENT);
            return 0;
        }
        *id = newString(g->specId);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

namespace {

// One number of a measurement condition; a negative number is one the document does not hold.
bool conditionNumber(
    ZVStreamHandle stream, ZVUniStringRef id, int* out, int kaleon::CxfCondition::*field, KLStatus* status)
{
    // The two getters below share this body and differ only in the member pointer they pass. On
    // failure *out keeps its value, so callers must look at the result before using the number.
    if (!id || !out) {
        setStatus(status, !id ? KL_INVALID_HANDLE : KL_INVALID_PTR);
        return false;
    }
    return withStream(stream, status, false, [&](_ZVCxf3Stream& s) {
        // The id may name a condition or a group that has one.
        const kaleon::CxfCondition* c = conditionFor(s.doc, id->utf8);
        if (!c || c->*field < 0) {
            setStatus(status, KL_NOT_PRESENT);
            return false;
        }
        *out = c->*field;
        setStatus(status, KL_SUCCESS);
        return true;
    });
}

} // namespace

KL_API bool ZVCxf3GetMeasurementIllumination(ZVStreamHandle stream, ZVUniStringRef id, int* code, KLStatus* status)
{
    KL_ENTRY(status, false);
    return conditionNumber(stream, id, code, &kaleon::CxfCondition::illumination, status);
}

KL_API bool ZVCxf3GetMeasurementFilterType(ZVStreamHandle stream, ZVUniStringRef id, int* filter, KLStatus* status)
{
    KL_ENTRY(status, false);
    return conditionNumber(stream, id, filter, &kaleon::CxfCondition::filter, status);
}

KL_API void ZVCxf3SetCalibrationStandard(
    ZVStreamHandle stream, ZVUniStringRef group, int kind, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, );
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        kaleon::CxfGroup* g = existing(&s, group, status);
        if (!g)
            return 0;
        // The range test relies on the None constant being the lowest kind and the Named one the
        // highest, so a new kind has to lie between them. The named kind also needs a name that is
        // not empty.
        if (kind < kZVCxf3CalibrationNone || kind > kZVCxf3CalibrationNamed
            || (kind == kZVCxf3CalibrationNamed && (!name || name->utf8.empty()))) {
            setStatus(status, KL_BAD_PARAMETER);
            return 0;
        }
        g->calibrationKind = kind;
        // For the other kinds the name argument is ignored and an old name is cleared, so no stale
        // name stays beside them.
        g->calibrationName = kind == kZVCxf3CalibrationNamed ? name->utf8 : std::string();
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVCxf3GetCalibrationStandard(
    ZVStreamHandle stream, ZVUniStringRef group, ZVUniStringRef* text, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!group || !text) {
        setStatus(status, !group ? KL_INVALID_HANDLE : KL_INVALID_PTR);
        return;
    }
    withStream(stream, status, 0, [&](_ZVCxf3Stream& s) {
        // A copy, since the name may be exchanged below. If "Measurements" is asked for and no
        // such group exists, "UVMeasurement" is tried before "Measurement"; a group really called
        // "Measurements" wins over both.
        std::string name = group->utf8;
        // The patch-set reader asks for "Measurements" while the writers stamp one of these.
        if (name == "Measurements" && !s.doc.findGroup(name))
            name = s.doc.findGroup("UVMeasurement") ? "UVMeasurement" : "Measurement";
        const kaleon::CxfGroup* g = s.doc.findGroup(name);
        if (!g) {
            setStatus(status, KL_NOT_PRESENT);
            return 0;
        }
        // The group's own kind decides first. Only a negative kind falls back to the text of the
        // group's condition: kind -1 with a condition text "A" answers "A". If nothing applies the
        // answer stays "unknown" and the call still succeeds; only a missing group is
        // KL_NOT_PRESENT.
        std::string answer = "unknown";
        if (g->calibrationKind == kZVCxf3CalibrationZVGA)
            answer = "ZVGA";
        else if (g->calibrationKind == kZVCxf3CalibrationNamed)
            answer = g->calibrationName;
        else if (g->calibrationKind < 0 && !g->specId.empty())
            if (const kaleon::CxfCondition* c = s.doc.findCondition(g->specId))
                if (!c->calibrationText.empty())
                    answer = c->calibrationText;
        *text = newString(answer);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}
}
