// The pull reader: libxml2's SAX2 push parser fills a queue of events, fed in pieces whenever
// the queue runs dry, so an error arrives after every element before it. The parser never loads
// anything from outside: no network, no external DTD subset, and external entities are refused
// (code 23) by our entity callbacks and by the process's entity loader. Only the five predefined
// entities and character references are read: a document type with an internal subset is refused
// (code 47) where the subset begins, before any declaration in it is read, so that neither an
// entity nor an attribute default (libxml2 applies namespace defaults whatever the options) can be
// multiplied by its uses. A bare document type is read on; its external subset is never loaded.
// Every piece of the text goes through the markup scan, in the width the parser reads it, before
// the parser sees it: an internal subset, a start tag with more attributes or an element with more
// namespace declarations in scope than any file of ours holds is refused (code 47, the reason as
// the item) in one linear pass, as the Qt readers refuse it, where the parser would pay the square
// of their number.
#include "lmx/lmx.h"

#include "FileSave/PlainFile.h"
#include "XmlScan/XmlScan.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace lmx {

namespace {

constexpr size_t kChunkSize = 16 * 1024;
// How many distinct names and namespace URIs of a document the reader keeps one copy of; past
// these an event carries copies of its own.
constexpr size_t kMaxKeptNames = 4096;
constexpr size_t kMaxKeptUris = 256;
// Namespace ids are looked up when an event is taken, so that the map may come after the parser
// has read ahead.
constexpr int kUnresolved = -2;

// The item of the one error a document type with declarations gets.
const char kDeclarationsRefused[] = "<!DOCTYPE with declarations";
const char kOutOfMemory[] = "not enough memory";

// Marks the parser contexts this reader made; the entity loader refuses to load for them.
const char kOwnedContext[] = "lmx";

xmlExternalEntityLoader gPreviousLoader = nullptr;

// The _private slots of the live contexts of this reader. The entity loader is process-wide and
// may be handed another library's context, whose _private it must not read as ours.
std::mutex gSlotsMutex;
std::unordered_set<const void*> gSlots;

void registerSlot(const void* slot, bool live)
{
    std::lock_guard<std::mutex> lock(gSlotsMutex);
    if (live)
        gSlots.insert(slot);
    else
        gSlots.erase(slot);
}

bool isOurSlot(const void* slot)
{
    std::lock_guard<std::mutex> lock(gSlotsMutex);
    return gSlots.count(slot) != 0;
}

c_xml_reader::parser* ownerOf(void* ctx);

xmlParserInputPtr refusingLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt);

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        gPreviousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(refusingLoader);
    });
}

bool blank(const std::string& text)
{
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

bool supportedEncoding(const std::string& name)
{
    static const char* const kNames[] = { "UTF-8", "UTF-16", "ISO-10646-UCS-2", "ISO-8859-1", "US-ASCII" };
    for (const char* known : kNames)
        if (strcasecmp(known, name.c_str()) == 0)
            return true;
    return false;
}

bool isBlank(unsigned int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// The text as the parser decodes it, for the markup scan. libxml2 takes its first width from the
// first bytes: UTF-16 after a byte order mark or "<?" in two-byte units, every other start as bytes
// that are ASCII for the signs of markup (the four-byte forms and EBCDIC it would read through
// iconv are not taken). Right after the closing quote of the declaration's encoding it goes on in
// the width that encoding names, and so does the scan: ISO-10646-UCS-2 after a one-byte start in
// big-endian units (little-endian after FF FE), as iconv reads it. Where libxml2 would change the
// width at a point of its own buffering (iconv after a little-endian start, a one-byte encoding
// after a two-byte start) or refuse the document itself (UTF-16 after a one-byte start), the
// document is refused before it.
class MarkupFilter {
public:
    enum class Width { Bytes, Utf16Le, Utf16Be, Refused };

    static Width widthOf(const unsigned char* b, size_t size)
    {
        if (size >= 4) {
            const unsigned int first = (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | b[3];
            switch (first) {
            case 0x0000003Cu:
            case 0x3C000000u:
            case 0x00003C00u:
            case 0x003C0000u:
            case 0x4C6FA794u:
                return Width::Refused;
            case 0x3C003F00u:
                return Width::Utf16Le;
            case 0x003C003Fu:
                return Width::Utf16Be;
            default:
                break;
            }
        }
        if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF)
            return Width::Utf16Be;
        if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE)
            return Width::Utf16Le;
        return Width::Bytes;
    }

    // The first piece decides the first width.
    void start(const char* data, size_t size)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(data);
        m_width = widthOf(b, size);
        m_declaration = m_width == Width::Refused ? Declaration::Done : Declaration::Prefix;
        // A byte order mark stands before the declaration.
        if (m_width == Width::Bytes)
            m_markLeft = size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
        else
            m_markLeft = size >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)) ? 1 : 0;
    }
    bool refusedEncoding() const { return m_width == Width::Refused; }

    // Whether the piece may go to the parser; if not, code() and item() say why, line() where.
    bool feed(const char* data, size_t size)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(data);
        size_t i = 0;
        // Through the declaration one unit at a time: the width may change after any of them.
        while (i < size && m_declaration != Declaration::Done && m_code == ELMX_OK) {
            if (oneByte()) {
                const char c = data[i++];
                if (!scanned(m_scan.feed(&c, 1)))
                    return false;
                onDeclaration(static_cast<unsigned char>(c));
                continue;
            }
            char16_t u = 0;
            if (m_odd) {
                u = unit(m_pending, b[i++]);
                m_odd = false;
            } else if (i + 1 < size) {
                u = unit(b[i], b[i + 1]);
                i += 2;
            } else {
                m_pending = b[i++];
                m_odd = true;
                break;
            }
            if (m_declaration == Declaration::Mark) {
                // iconv's first two bytes: FF FE turns it little-endian.
                m_declaration = Declaration::Done;
                if (u == 0xFFFE) {
                    m_width = Width::Utf16Le;
                    u = 0xFEFF;
                }
            }
            if (!accepted(u) || !scanned(m_scan.feed(&u, 1)))
                return false;
            onDeclaration(u);
        }
        if (m_code != ELMX_OK)
            return false;
        if (i == size)
            return true;
        if (oneByte())
            return scanned(m_scan.feed(data + i, size - i));
        m_units.clear();
        m_units.reserve((size - i) / 2 + 1);
        if (m_odd) {
            m_units.push_back(unit(m_pending, b[i++]));
            m_odd = false;
        }
        for (; i + 1 < size; i += 2)
            m_units.push_back(unit(b[i], b[i + 1]));
        if (i < size) {
            m_pending = b[i];
            m_odd = true;
        }
        for (char16_t u : m_units)
            if (!accepted(u))
                return false;
        return scanned(m_scan.feed(m_units.data(), m_units.size()));
    }

    elmx_error code() const { return m_code; }
    const std::string& item() const { return m_item; }
    size_t line() const { return m_scan.line(); }

private:
    // Where the declaration stands: the keywords, blanks, signs and values up to the encoding's
    // closing quote, then (after a change to two-byte units) the first unit of the new width.
    enum class Declaration {
        Prefix,
        BeforeName,
        VersionName,
        VersionEquals,
        VersionQuote,
        VersionValue,
        BeforeEncoding,
        EncodingName,
        EncodingEquals,
        EncodingQuote,
        EncodingValue,
        Mark,
        Done
    };

    bool oneByte() const { return m_width == Width::Bytes || m_width == Width::Refused; }

    char16_t unit(unsigned char first, unsigned char second) const
    {
        return m_width == Width::Utf16Le ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
    }

    void refuse(elmx_error code, const std::string& item)
    {
        m_code = code;
        m_item = item;
    }

    bool scanned(xmlscan::Finding finding)
    {
        if (finding == xmlscan::Finding::None)
            return true;
        refuse(ELMX_MARKUP_BEYOND_BOUNDS,
            finding == xmlscan::Finding::InternalSubset ? std::string(kDeclarationsRefused)
                                                        : xmlscan::findingText(finding));
        return false;
    }

    // U+FFFE is no character: a byte order mark read the other way round, which iconv would take
    // as one where it begins.
    bool accepted(char16_t u)
    {
        if (u != 0xFFFE)
            return true;
        refuse(ELMX_ENCODING_MISMATCH, "U+FFFE");
        return false;
    }

    // Matches the keyword from its second sign on; false when the sign is not the next one.
    bool keyword(const char* word, unsigned int c, Declaration next)
    {
        if (c != static_cast<unsigned char>(word[m_matched]))
            return false;
        if (word[++m_matched] == '\0')
            m_declaration = next;
        return true;
    }

    void onDeclaration(unsigned int c)
    {
        if (m_markLeft > 0) {
            --m_markLeft;
            return;
        }
        // Any other sign ends the matching: libxml2 then reads no encoding, or stops at its own error.
        Declaration& d = m_declaration;
        switch (d) {
        case Declaration::Prefix:
            if (!keyword("<?xml", c, Declaration::BeforeName))
                d = Declaration::Done;
            break;
        case Declaration::BeforeName:
        case Declaration::BeforeEncoding:
            m_matched = 1;
            if (c == 'v' && d == Declaration::BeforeName)
                d = Declaration::VersionName;
            else if (c == 'e')
                d = Declaration::EncodingName;
            else if (!isBlank(c))
                d = Declaration::Done;
            break;
        case Declaration::VersionName:
            if (!keyword("version", c, Declaration::VersionEquals))
                d = Declaration::Done;
            break;
        case Declaration::EncodingName:
            if (!keyword("encoding", c, Declaration::EncodingEquals))
                d = Declaration::Done;
            break;
        case Declaration::VersionEquals:
        case Declaration::EncodingEquals:
            if (c == '=')
                d = d == Declaration::VersionEquals ? Declaration::VersionQuote : Declaration::EncodingQuote;
            else if (!isBlank(c))
                d = Declaration::Done;
            break;
        case Declaration::VersionQuote:
        case Declaration::EncodingQuote:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_name.clear();
                d = d == Declaration::VersionQuote ? Declaration::VersionValue : Declaration::EncodingValue;
            } else if (!isBlank(c)) {
                d = Declaration::Done;
            }
            break;
        case Declaration::VersionValue:
            if (c == m_quote)
                d = Declaration::BeforeEncoding;
            break;
        case Declaration::EncodingValue:
            if (c == m_quote) {
                d = Declaration::Done;
                onEncoding();
            } else if (m_name.size() > 64) {
                // No encoding taken has so long a name.
                d = Declaration::Done;
                refuse(ELMX_ENCODING_NOT_SUPPORTED, m_name + "...");
            } else {
                m_name += c < 0x80 ? char(c) : '?';
            }
            break;
        case Declaration::Mark:
        case Declaration::Done:
            break;
        }
    }

    // The parser's next byte is read in the width of the encoding named.
    void onEncoding()
    {
        const auto named = [this](const char* name) { return strcasecmp(m_name.c_str(), name) == 0; };
        if (!supportedEncoding(m_name)) {
            // Never handed to iconv: the declaration alone refuses the document.
            refuse(ELMX_ENCODING_NOT_SUPPORTED, m_name);
        } else if (named("ISO-10646-UCS-2")) {
            if (m_width == Width::Bytes) {
                m_width = Width::Utf16Be;
                m_declaration = Declaration::Mark;
            } else if (m_width == Width::Utf16Le) {
                refuse(ELMX_ENCODING_MISMATCH, m_name);
            }
        } else if (named("UTF-16")) {
            if (m_width == Width::Bytes)
                refuse(ELMX_ENCODING_MISMATCH, m_name);
        } else if (!named("UTF-8") && m_width != Width::Bytes) {
            refuse(ELMX_ENCODING_MISMATCH, m_name);
        }
    }

    xmlscan::MarkupScan m_scan;
    Width m_width = Width::Bytes;
    Declaration m_declaration = Declaration::Done;
    size_t m_markLeft = 0;
    size_t m_matched = 0;
    unsigned int m_quote = 0;
    std::string m_name;
    elmx_error m_code = ELMX_OK;
    std::string m_item;
    std::vector<char16_t> m_units;
    unsigned char m_pending = 0;
    bool m_odd = false;
};

struct c_xml_reader::parser {
    c_xml_reader* owner = nullptr;
    MarkupFilter markup;
    xmlParserCtxtPtr ctxt = nullptr;
    int depth = 0;
    bool finished = false; // no more events will come
    bool fedAll = false;
    bool rootDone = false;
    elmx_error pending = ELMX_OK; // found before parsing (encoding)
    // A callback could not allocate: no exception may cross the parser's C frames, so it stops
    // the parser and the error is queued once the parser has returned.
    bool exhausted = false;

    ~parser()
    {
        if (ctxt) {
            if (ctxt->myDoc)
                xmlFreeDoc(ctxt->myDoc);
            ctxt->myDoc = nullptr;
            xmlFreeParserCtxt(ctxt);
        }
    }

    void queueError(elmx_error code, const std::string& item, int line)
    {
        if (finished)
            return;
        event& e = owner->queue_push();
        e.kind = EXE_ERROR;
        e.code = code;
        e.text = item;
        e.line = line;
        finished = true;
    }

    int line() const { return ctxt && ctxt->input ? ctxt->input->line : 0; }

    // Whether the piece may go to the parser: the markup scan has found nothing in it.
    bool scanned(const char* data, size_t size)
    {
        if (markup.feed(data, size))
            return true;
        queueError(markup.code(), markup.item(), static_cast<int>(markup.line()));
        return false;
    }

    // Out of the parser's frames again: the error of a callback that could not allocate.
    void reportExhaustion()
    {
        if (!exhausted)
            return;
        exhausted = false;
        finished = false;
        queueError(ELMX_UNDEFINED_ERROR, kOutOfMemory, line());
    }

    // The reader's one copy of each distinct name and URI: an event points at it instead of
    // copying the text. The parser's dictionary gives one pointer per text for the life of the
    // parser, so those pointers find the copy directly; any other pointer goes by its text. The
    // copies are bounded: past the bound an event copies the text into a slot of its own (as for
    // every event before), and only the names the classes ask for are kept beyond it.
    struct PointerPair {
        size_t operator()(const std::pair<const xmlChar*, const xmlChar*>& key) const
        {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    std::deque<name_entry> nameStore;
    std::deque<std::string> uriStore;
    std::unordered_map<std::pair<const xmlChar*, const xmlChar*>, const name_entry*, PointerPair> namesByPointer;
    std::unordered_map<std::string, const name_entry*> namesByText;
    std::unordered_map<const xmlChar*, const std::string*> urisByPointer;
    std::unordered_map<std::string, const std::string*> urisByText;
    // The names met lately, by their pointers, ahead of the map: a document uses few names, over
    // and over.
    struct RecentName {
        std::pair<const xmlChar*, const xmlChar*> key { nullptr, nullptr };
        const name_entry* entry = nullptr;
    };
    static constexpr size_t kRecentNames = 64;
    RecentName recentNames[kRecentNames];

    bool owned(const xmlChar* text) const { return !text || (ctxt && ctxt->dict && xmlDictOwns(ctxt->dict, text) == 1); }

    static void fillName(name_entry* entry, const xmlChar* local, const xmlChar* prefix)
    {
        entry->local.assign(reinterpret_cast<const char*>(local));
        if (prefix) {
            entry->prefix.assign(reinterpret_cast<const char*>(prefix));
            entry->qname.assign(entry->prefix);
            entry->qname += ':';
            entry->qname += entry->local;
        } else {
            entry->prefix.clear();
            entry->qname.assign(entry->local);
        }
    }

    // Prefixed and unprefixed names, and the declarations' names, never share a key.
    static std::string textKey(const name_entry& entry, bool declaration)
    {
        if (declaration)
            return 'D' + entry.qname;
        if (entry.qname.size() == entry.local.size())
            return 'N' + entry.local;
        return 'P' + entry.prefix + '\0' + entry.local;
    }

    // The kept copy of a name, made now when there is none: null past the bound unless forced.
    const name_entry* keep(const name_entry& name, bool declaration, bool force)
    {
        std::string key = textKey(name, declaration);
        auto found = namesByText.find(key);
        if (found != namesByText.end())
            return found->second;
        if (!force && nameStore.size() >= kMaxKeptNames)
            return nullptr;
        nameStore.push_back(name);
        namesByText.emplace(std::move(key), &nameStore.back());
        return &nameStore.back();
    }

    const name_entry* nameByText(const xmlChar* local, const xmlChar* prefix)
    {
        fillName(&scratch, local, prefix);
        return keep(scratch, false, false);
    }
    name_entry scratch;

    // Where the slot's name is: the kept copy, or the slot's own past the bound.
    template <typename Slot> void setName(Slot& slot, const xmlChar* local, const xmlChar* prefix)
    {
        if (const name_entry* kept = nameOf(local, prefix)) {
            slot.name = kept;
            return;
        }
        if (!slot.own_name)
            slot.own_name = std::make_unique<name_entry>();
        fillName(slot.own_name.get(), local, prefix);
        slot.name = slot.own_name.get();
    }

    template <typename Slot> void setUri(Slot& slot, const xmlChar* uri)
    {
        if (const std::string* kept = uriOf(uri)) {
            slot.uri = kept;
            slot.uri_key = uri ? kept : nullptr;
            return;
        }
        if (!slot.own_uri)
            slot.own_uri = std::make_unique<std::string>();
        slot.own_uri->assign(reinterpret_cast<const char*>(uri));
        slot.uri = slot.own_uri.get();
        slot.uri_key = nullptr;
    }

    const name_entry* nameOf(const xmlChar* local, const xmlChar* prefix)
    {
        const std::pair<const xmlChar*, const xmlChar*> key(local, prefix);
        RecentName& recent = recentNames[(PointerPair()(key) >> 4) % kRecentNames];
        if (recent.entry && recent.key == key)
            return recent.entry;
        auto found = namesByPointer.find(key);
        const name_entry* entry = nullptr;
        if (found != namesByPointer.end()) {
            entry = found->second;
        } else {
            entry = nameByText(local, prefix);
            if (!entry || !owned(local) || !owned(prefix))
                return entry;
            namesByPointer.emplace(key, entry);
        }
        recent.key = key;
        recent.entry = entry;
        return entry;
    }

    // A declaration's name as the reader reports it: "xmlns" or "xmlns:prefix", untaken apart.
    void setDeclarationName(attribute& a, const xmlChar* nsPrefix)
    {
        scratch.prefix.clear();
        scratch.local.clear();
        scratch.qname.assign("xmlns");
        if (nsPrefix) {
            scratch.qname += ':';
            scratch.qname += reinterpret_cast<const char*>(nsPrefix);
        }
        if (const name_entry* kept = keep(scratch, true, false)) {
            a.name = kept;
            return;
        }
        if (!a.own_name)
            a.own_name = std::make_unique<name_entry>();
        *a.own_name = scratch;
        a.name = a.own_name.get();
    }

    // The kept copy of a URI, or null past the bound.
    const std::string* uriOf(const xmlChar* uri)
    {
        if (!uri)
            return &k_no_text;
        auto found = urisByPointer.find(uri);
        if (found != urisByPointer.end())
            return found->second;
        std::string text(reinterpret_cast<const char*>(uri));
        auto known = urisByText.find(text);
        const std::string* entry = nullptr;
        if (known != urisByText.end()) {
            entry = known->second;
        } else {
            if (uriStore.size() >= kMaxKeptUris)
                return nullptr;
            uriStore.push_back(text);
            entry = &uriStore.back();
            urisByText.emplace(std::move(text), entry);
        }
        if (owned(uri))
            urisByPointer.emplace(uri, entry);
        return entry;
    }

    static void onStart(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nbNamespaces,
        const xmlChar** namespaces, int nbAttributes, int, const xmlChar** attributes)
    {
        parser* p = ownerOf(ctx);
        if (!p || p->finished)
            return;
        xmlParserCtxtPtr c = static_cast<xmlParserCtxtPtr>(ctx);
        // Filled in place: the slot's strings keep their buffers from earlier events.
        event& e = p->owner->queue_push();
        e.kind = EXE_START;
        p->setName(e, local, prefix);
        p->setUri(e, uri);
        e.ns_id = uri ? kUnresolved : NS_ID_NONE;
        // The start tag's "/>" is still ahead of the cursor when this callback runs.
        e.empty = c->input && c->input->cur && c->input->cur[0] == '/';
        e.line = p->line();
        const size_t count = static_cast<size_t>(nbNamespaces) + static_cast<size_t>(nbAttributes);
        if (e.attributes.size() < count)
            e.attributes.resize(count);
        e.attribute_count = count;
        size_t k = 0;
        for (int i = 0; i < nbNamespaces; ++i) {
            const xmlChar* nsUri = namespaces[2 * i + 1];
            attribute& a = e.attributes[k++];
            p->setDeclarationName(a, namespaces[2 * i]);
            a.uri = &k_no_text;
            a.value.assign(nsUri ? reinterpret_cast<const char*>(nsUri) : "");
            a.ns_id = -1; // a declaration, not an attribute
            a.uri_key = nullptr;
        }
        for (int i = 0; i < nbAttributes; ++i) {
            const xmlChar** at = attributes + 5 * i;
            attribute& a = e.attributes[k++];
            p->setName(a, at[0], at[1]);
            p->setUri(a, at[2]);
            a.value.assign(reinterpret_cast<const char*>(at[3]), at[4] - at[3]);
            a.ns_id = at[2] ? kUnresolved : NS_ID_NONE;
        }
        ++p->depth;
    }

    static void onEnd(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar*)
    {
        parser* p = ownerOf(ctx);
        if (!p || p->finished)
            return;
        event& e = p->owner->queue_push();
        e.kind = EXE_END;
        p->setName(e, local, prefix);
        e.line = p->line();
        if (--p->depth == 0) {
            // Whatever follows the root is never parsed.
            p->rootDone = true;
            p->finished = true;
            xmlStopParser(p->ctxt);
        }
    }

    static void onText(void* ctx, const xmlChar* text, int length)
    {
        parser* p = ownerOf(ctx);
        if (!p || p->finished || p->depth == 0)
            return;
        c_xml_reader* owner = p->owner;
        if (!owner->queue_empty() && owner->queue_back().kind == EXE_TEXT) {
            owner->queue_back().text.append(reinterpret_cast<const char*>(text), length);
            return;
        }
        event& e = owner->queue_push();
        e.kind = EXE_TEXT;
        e.text.assign(reinterpret_cast<const char*>(text), length);
        e.line = p->line();
    }

    static void onIgnored(void*, const xmlChar*) { }
    static void onPi(void*, const xmlChar*, const xmlChar*) { }

    static void onError(void* ctx, xmlErrorPtr error)
    {
        parser* p = ownerOf(ctx);
        if (!p || !error || error->level != XML_ERR_FATAL)
            return;
        elmx_error code = map_parser_error(error->code);
        // Input that ends inside the document, whatever the parser calls it.
        if (p->fedAll && code != ELMX_ENCODING_MISMATCH && code != ELMX_NOT_WELL_FORMED && p->ctxt->input
            && p->ctxt->input->cur >= p->ctxt->input->end && p->depth > 0)
            code = ELMX_UNEXPECTED_EOM;
        std::string item;
        if (error->code == XML_ERR_ATTRIBUTE_REDEFINED)
            item = error->str2 ? error->str2 : (error->str1 ? error->str1 : "");
        else if (error->str1)
            item = error->str1;
        p->queueError(code, item, error->line > 0 ? error->line : p->line());
    }

    // The parser stands after the name and external identifier: on '[' the internal subset begins.
    static void onInternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId)
    {
        parser* p = ownerOf(ctx);
        xmlParserCtxtPtr c = static_cast<xmlParserCtxtPtr>(ctx);
        if (p && c->input && c->input->cur && c->input->cur[0] == '[') {
            guarded(ctx, [&] { p->queueError(ELMX_MARKUP_BEYOND_BOUNDS, kDeclarationsRefused, p->line()); });
            xmlStopParser(c);
            return;
        }
        xmlSAX2InternalSubset(ctx, name, externalId, systemId);
    }

    // Runs a callback's work; an exception stops the parser instead of unwinding through it.
    template <typename Work> static void guarded(void* ctx, Work&& work)
    {
        try {
            work();
        } catch (...) {
            if (parser* p = ownerOf(ctx)) {
                p->exhausted = true;
                p->finished = true;
                if (p->ctxt)
                    xmlStopParser(p->ctxt);
            }
        }
    }

    // Any entity declaration, general or parameter, internal or external: the document is refused.
    static void onEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar*, const xmlChar*, xmlChar*)
    {
        parser* p = ownerOf(ctx);
        if (!p)
            return;
        const char* shown = name ? reinterpret_cast<const char*>(name) : "";
        const bool parameter = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
        p->queueError(ELMX_NOT_WELL_FORMED, std::string(parameter ? "<!ENTITY % " : "<!ENTITY ") + shown, p->line());
        xmlStopParser(p->ctxt);
    }

    static void onUnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        onEntityDecl(ctx, name, XML_EXTERNAL_GENERAL_UNPARSED_ENTITY, nullptr, nullptr, nullptr);
    }

    // A reference to anything but a predefined entity: none can have been declared, so it is refused
    // even where the parser would let an undeclared one pass (a document with an external subset).
    static xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name)
    {
        xmlEntityPtr entity = xmlGetPredefinedEntity(name);
        if (entity)
            return entity;
        refuseReference(ownerOf(ctx), "&", name);
        return nullptr;
    }

    static xmlEntityPtr onGetParameterEntity(void* ctx, const xmlChar* name)
    {
        refuseReference(ownerOf(ctx), "%", name);
        return nullptr;
    }

    static void refuseReference(parser* p, const char* sign, const xmlChar* name)
    {
        if (!p)
            return;
        p->queueError(ELMX_NOT_WELL_FORMED, std::string(sign) + (name ? reinterpret_cast<const char*>(name) : "") + ";",
            p->line());
        xmlStopParser(p->ctxt);
    }

    static xmlParserInputPtr onResolveEntity(void* ctx, const xmlChar*, const xmlChar* systemId)
    {
        parser* p = ownerOf(ctx);
        if (p) {
            p->queueError(ELMX_NOT_WELL_FORMED, systemId ? reinterpret_cast<const char*>(systemId) : "", p->line());
            xmlStopParser(p->ctxt);
        }
        return nullptr;
    }
};

namespace {

c_xml_reader::parser* ownerOf(void* ctx)
{
    xmlParserCtxtPtr c = static_cast<xmlParserCtxtPtr>(ctx);
    if (!c || !c->_private)
        return nullptr;
    // Our contexts carry the marker followed by the parser; sub-contexts for entity content
    // inherit _private from ours.
    auto* slot = static_cast<std::pair<const char*, c_xml_reader::parser*>*>(c->_private);
    return slot->first == kOwnedContext ? slot->second : nullptr;
}

xmlParserInputPtr refusingLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    // Another user of libxml2 in the process keeps the loader it had.
    if (!ctxt || !ctxt->_private || !isOurSlot(ctxt->_private))
        return gPreviousLoader ? gPreviousLoader(url, id, ctxt) : nullptr;
    if (c_xml_reader::parser* p = ownerOf(ctxt)) {
        c_xml_reader::parser::guarded(ctxt, [&] { p->queueError(ELMX_NOT_WELL_FORMED, url ? url : "", p->line()); });
        if (p->ctxt)
            xmlStopParser(p->ctxt);
        return nullptr;
    }
    return nullptr;
}

} // namespace

elmx_error c_xml_reader::map_parser_error(int code)
{
    switch (code) {
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return ELMX_ATTRIBUTE_ALREADY_READ;
    case XML_ERR_TAG_NOT_FINISHED:
        return ELMX_UNEXPECTED_EOM;
    case XML_ERR_TAG_NAME_MISMATCH:
    case XML_ERR_LTSLASH_REQUIRED:
        return ELMX_BAD_END_TAG;
    case XML_ERR_GT_REQUIRED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_LT_IN_ATTRIBUTE:
    case XML_ERR_NAME_REQUIRED:
        return ELMX_BAD_START_TAG_END;
    case XML_ERR_INVALID_ENCODING:
        return ELMX_ENCODING_MISMATCH;
    case XML_ERR_UNSUPPORTED_ENCODING:
        return ELMX_ENCODING_NOT_SUPPORTED;
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_START:
    case XML_ERR_DOCUMENT_END: // no root; inside the root it is the input's end (34)
        return ELMX_BADLY_FORMED;
    default:
        // Entity loops and amplification, undeclared entities and every other fatal error.
        return ELMX_NOT_WELL_FORMED;
    }
}

c_cracked_name::c_cracked_name(const std::string& qname, int ns_id)
    : m_ns_id(ns_id)
{
    size_t colon = qname.find(':');
    if (colon == std::string::npos) {
        m_local = qname;
    } else {
        m_prefix = qname.substr(0, colon);
        m_local = qname.substr(colon + 1);
    }
}

const c_xml_reader::name_entry c_xml_reader::k_no_name {};
const std::string c_xml_reader::k_no_text;

const c_xml_reader::name_entry& c_xml_reader::kept_name() const
{
    // An element's own name is never a declaration's, so it is kept under a name's key.
    m_current.name = m_parser->keep(*m_current.own_name, false, true);
    return *m_current.name;
}

c_xml_reader::c_xml_reader() = default;

c_xml_reader::~c_xml_reader()
{
    if (m_parser && m_parser->ctxt) {
        registerSlot(m_parser->ctxt->_private, false);
        delete static_cast<std::pair<const char*, parser*>*>(m_parser->ctxt->_private);
        m_parser->ctxt->_private = nullptr;
    }
}

void c_xml_reader::open(const char* data, size_t size)
{
    initialiseLibrary();
    m_parser = std::make_unique<parser>();
    m_parser->owner = this;
    m_parser->markup.start(data, size);
    if (m_parser->markup.refusedEncoding()) {
        // Four-byte units or EBCDIC, which only iconv would read.
        m_parser->queueError(ELMX_ENCODING_NOT_SUPPORTED, std::string(), 1);
        return;
    }
    if (!m_parser->scanned(data, size))
        return;
    xmlSAXHandler sax;
    memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = [](void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri,
                             int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int nbDefaulted,
                             const xmlChar** attributes) {
        parser::guarded(ctx, [&] {
            parser::onStart(ctx, local, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted, attributes);
        });
    };
    sax.endElementNs = [](void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
        parser::guarded(ctx, [&] { parser::onEnd(ctx, local, prefix, uri); });
    };
    sax.characters = [](void* ctx, const xmlChar* text, int length) {
        parser::guarded(ctx, [&] { parser::onText(ctx, text, length); });
    };
    sax.ignorableWhitespace = sax.characters;
    sax.cdataBlock = sax.characters;
    sax.comment = &parser::onIgnored;
    sax.processingInstruction = &parser::onPi;
    sax.reference = nullptr;
    sax.getEntity = [](void* ctx, const xmlChar* name) {
        xmlEntityPtr entity = nullptr;
        parser::guarded(ctx, [&] { entity = parser::onGetEntity(ctx, name); });
        return entity;
    };
    sax.getParameterEntity = [](void* ctx, const xmlChar* name) {
        xmlEntityPtr entity = nullptr;
        parser::guarded(ctx, [&] { entity = parser::onGetParameterEntity(ctx, name); });
        return entity;
    };
    sax.internalSubset = &parser::onInternalSubset;
    sax.entityDecl = [](void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                         xmlChar* content) {
        parser::guarded(ctx, [&] { parser::onEntityDecl(ctx, name, type, publicId, systemId, content); });
    };
    sax.unparsedEntityDecl = [](void* ctx, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId,
                                 const xmlChar* notation) {
        parser::guarded(ctx, [&] { parser::onUnparsedEntityDecl(ctx, name, publicId, systemId, notation); });
    };
    sax.resolveEntity = [](void* ctx, const xmlChar* publicId, const xmlChar* systemId) {
        xmlParserInputPtr input = nullptr;
        parser::guarded(ctx, [&] { input = parser::onResolveEntity(ctx, publicId, systemId); });
        return input;
    };
    sax.serror = [](void* ctx, xmlErrorPtr error) { parser::guarded(ctx, [&] { parser::onError(ctx, error); }); };
    sax.warning = nullptr;
    sax.error = nullptr;
    sax.fatalError = nullptr;
    size_t first = std::min<size_t>(size, 4);
    m_parser->ctxt = xmlCreatePushParserCtxt(&sax, nullptr, data, static_cast<int>(first), nullptr);
    if (!m_parser->ctxt) {
        m_parser->queueError(ELMX_BADLY_FORMED, std::string(), 0);
        return;
    }
    m_parser->ctxt->_private = new std::pair<const char*, parser*>(kOwnedContext, m_parser.get());
    registerSlot(m_parser->ctxt->_private, true);
    // Substitution stays on: no entity can be declared, and without it the parser hands out the
    // characters of "&amp;" and "&#38;" in attribute values as "&#38;".
    xmlCtxtUseOptions(m_parser->ctxt, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOWARNING);
    if (size > first) {
        xmlParseChunk(m_parser->ctxt, data + first, static_cast<int>(size - first), 0);
        m_parser->reportExhaustion();
    }
}

c_xml_reader::event& c_xml_reader::queue_push()
{
    if (m_queue_tail == m_queue.size())
        m_queue.emplace_back();
    event& e = m_queue[m_queue_tail++];
    e.kind = EXE_EOF;
    e.name = &k_no_name;
    e.uri = &k_no_text;
    e.text.clear();
    e.ns_id = NS_ID_NONE;
    e.uri_key = nullptr;
    e.empty = false;
    e.line = 0;
    e.code = ELMX_OK;
    e.attribute_count = 0;
    return e;
}

void c_xml_reader::await_event()
{
    while ((queue_empty() || (queue_size() == 1 && queue_front().kind == EXE_TEXT)) && fill()) { }
}

bool c_xml_reader::fill()
{
    if (!m_parser || m_parser->finished)
        return false;
    // The events still waiting move to the front of the pool; the slots behind them are reused.
    if (m_queue_head > 0) {
        const size_t waiting = queue_size();
        for (size_t i = 0; i < waiting; ++i)
            swap(m_queue[i], m_queue[m_queue_head + i]);
        m_queue_head = 0;
        m_queue_tail = waiting;
    }
    if (m_parser->fedAll) {
        if (!m_parser->rootDone)
            m_parser->queueError(ELMX_BADLY_FORMED, std::string(), m_parser->line());
        m_parser->finished = true;
        return true;
    }
    char buffer[kChunkSize];
    size_t got = read_more(buffer, sizeof buffer);
    if (got == 0)
        m_parser->fedAll = true;
    else if (!m_parser->scanned(buffer, got))
        return true;
    xmlParseChunk(m_parser->ctxt, buffer, static_cast<int>(got), got == 0 ? 1 : 0);
    m_parser->reportExhaustion();
    return true;
}

int c_xml_reader::resolve(const std::string& uri, const void* key)
{
    if (m_resolved && m_resolved_map == m_ns_map && ((key && key == m_resolved_key) || uri == m_resolved_uri)) {
        m_resolved_key = key ? key : m_resolved_key;
        return m_resolved_id;
    }
    m_resolved = true;
    m_resolved_map = m_ns_map;
    m_resolved_uri = uri;
    m_resolved_key = key;
    m_resolved_id = NS_ID_OTHER;
    if (uri == k_xsi_namespace)
        return m_resolved_id = NS_ID_XSI;
    if (uri == k_xml_namespace)
        return m_resolved_id = NS_ID_XML;
    for (const s_ns_map* m = m_ns_map; m && m->uri; ++m)
        if (uri == m->uri)
            return m_resolved_id = m->id;
    return m_resolved_id;
}

void c_xml_reader::set_ns_map(const s_ns_map* map)
{
    m_ns_map = map;
}

elmx_error c_xml_reader::get_element_event(std::string* name)
{
    for (;;) {
        // A text event is whole only once another event follows it.
        await_event();
        if (queue_empty()) {
            m_current = event();
            ++m_serial;
            m_event = EXE_EOF;
            m_error_item.clear();
            return ELMX_UNEXPECTED_EOM;
        }
        // Blank text between tags is dropped where it waits: taking it first would change nothing
        // the next event does not set again (an end tag's scope still closes when that comes).
        if (queue_front().kind == EXE_TEXT && blank(queue_front().text)) {
            ++m_queue_head;
            continue;
        }
        take_front();
        m_next_attribute = 0;
        // Namespace declarations come first among the attributes; pass them over.
        while (m_next_attribute < m_current.attribute_count && m_current.attributes[m_next_attribute].ns_id < 0)
            ++m_next_attribute;
        if (m_event == EXE_TEXT && blank(m_current.text))
            continue;
        if (m_event == EXE_ERROR) {
            m_error_item = m_current.text;
            return m_current.code;
        }
        if (name)
            *name = m_current.name->qname;
        return ELMX_OK;
    }
}

void c_xml_reader::resolveCurrent()
{
    if (m_current.ns_id == kUnresolved)
        m_current.ns_id = resolve(*m_current.uri, m_current.uri_key);
    for (size_t i = 0; i < m_current.attribute_count; ++i) {
        attribute& a = m_current.attributes[i];
        if (a.ns_id == kUnresolved)
            a.ns_id = resolve(*a.uri, a.uri_key);
    }
}

bool c_xml_reader::is_element(int ns_id, const char* local) const
{
    return m_current.ns_id == ns_id && m_current.name->local == local;
}

int c_xml_reader::tokenise(const s_event_map* map, bool element, size_t first) const
{
    // The classes ask for the same element or attribute against the same table once per member
    // they might be: the last answer is kept for the place the reader stands.
    const size_t at = element ? size_t(-1) : m_next_attribute;
    if (m_token.map == map && m_token.serial == m_serial && m_token.at == at && m_token.first == first)
        return m_token.token;
    const std::string& local = element ? m_current.name->local : get_attribute_local_name();
    int ns = element ? m_current.ns_id : get_attribute_ns_id();
    int token = TOKEN_UNKNOWN;
    for (const s_event_map* e = map + first; e->name; ++e)
        if (e->ns_id == ns && e->length == local.size() && std::equal(e->name, e->name + e->length, local.data())) {
            token = e->token;
            break;
        }
    m_token = { map, m_serial, at, first, token };
    return token;
}

c_xml_reader::elmx_attribute_event c_xml_reader::get_attribute_event(std::string* name)
{
    if (m_event != EXE_START)
        return EXAE_ERROR;
    if (m_next_attribute >= m_current.attribute_count)
        return m_current.empty ? EXAE_EMPTY_TAG : EXAE_END_OF_START_TAG;
    if (name)
        *name = m_current.attributes[m_next_attribute].name->qname;
    ++m_next_attribute;
    return EXAE_ATTRIBUTE;
}

const std::string& c_xml_reader::get_attribute_local_name() const
{
    static const std::string kNone;
    if (m_next_attribute == 0 || m_next_attribute > m_current.attribute_count)
        return kNone;
    return m_current.attributes[m_next_attribute - 1].name->local;
}

const std::string& c_xml_reader::get_attribute_name() const
{
    static const std::string kNone;
    if (m_next_attribute == 0 || m_next_attribute > m_current.attribute_count)
        return kNone;
    return m_current.attributes[m_next_attribute - 1].name->qname;
}

bool c_xml_reader::attribute_has_prefix() const
{
    if (m_next_attribute == 0 || m_next_attribute > m_current.attribute_count)
        return false;
    return !m_current.attributes[m_next_attribute - 1].name->prefix.empty();
}

int c_xml_reader::get_attribute_ns_id() const
{
    if (m_next_attribute == 0 || m_next_attribute > m_current.attribute_count)
        return NS_ID_NONE;
    return m_current.attributes[m_next_attribute - 1].ns_id;
}

bool c_xml_reader::get_attribute_value(std::string* value, elmx_whitespace mode)
{
    if (m_next_attribute == 0 || m_next_attribute > m_current.attribute_count)
        return false;
    *value = m_current.attributes[m_next_attribute - 1].value;
    apply_whitespace(value, mode);
    return true;
}

elmx_error c_xml_reader::get_element_value(std::string* value, elmx_whitespace mode)
{
    value->clear();
    if (m_event != EXE_START)
        return ELMX_UNABLE_TO_READ_ELEMENT_VALUE;
    for (;;) {
        await_event();
        if (queue_empty()) {
            m_event = EXE_EOF;
            return ELMX_UNEXPECTED_EOM;
        }
        event& e = queue_front();
        if (e.kind == EXE_TEXT) {
            if (value->empty())
                value->swap(e.text);
            else
                value->append(e.text);
            ++m_queue_head;
            continue;
        }
        // A child element inside is reported with this element's name.
        const bool child = e.kind == EXE_START;
        if (child)
            m_error_item = m_current.name->qname;
        take_front();
        m_next_attribute = m_current.attribute_count;
        if (m_event == EXE_ERROR) {
            m_error_item = m_current.text;
            return m_current.code;
        }
        if (child)
            return ELMX_BAD_END_OF_ELEMENT;
        break;
    }
    apply_whitespace(value, mode);
    return ELMX_OK;
}

void c_xml_reader::take_front()
{
    // The end tag of the element being left closes its scope first.
    if (m_event == EXE_END && !m_ns_marks.empty()) {
        m_ns_scope.resize(m_ns_marks.back());
        m_ns_marks.pop_back();
    }
    // The slot takes the old current event's buffers for its next use.
    swap(m_current, m_queue[m_queue_head]);
    ++m_queue_head;
    ++m_serial;
    m_event = m_current.kind;
    m_line = m_current.line;
    resolveCurrent();
    if (m_event == EXE_START) {
        m_ns_marks.push_back(m_ns_scope.size());
        for (size_t i = 0; i < m_current.attribute_count; ++i) {
            const attribute& a = m_current.attributes[i];
            if (a.ns_id < 0)
                m_ns_scope.emplace_back(a.name->qname.size() > 6 ? a.name->qname.substr(6) : std::string(), a.value);
        }
    }
}

bool c_xml_reader::lookup_namespace(const std::string& prefix, std::string* uri) const
{
    for (size_t i = m_ns_scope.size(); i-- > 0;)
        if (m_ns_scope[i].first == prefix) {
            if (uri)
                *uri = m_ns_scope[i].second;
            return true;
        }
    return false;
}

const std::string& c_xml_reader::get_attribute_namespace() const
{
    static const std::string kNone;
    if (m_next_attribute == 0 || m_next_attribute > m_current.attribute_count)
        return kNone;
    return *m_current.attributes[m_next_attribute - 1].uri;
}

const std::string& c_xml_reader::get_attribute_prefix() const
{
    static const std::string kNone;
    if (m_next_attribute == 0 || m_next_attribute > m_current.attribute_count)
        return kNone;
    return m_current.attributes[m_next_attribute - 1].name->prefix;
}

namespace {

std::string prefixOf(const std::string& qname)
{
    size_t colon = qname.find(':');
    return colon == std::string::npos ? std::string() : qname.substr(0, colon);
}

} // namespace

elmx_error c_xml_reader::get_outer_xml(std::string* text)
{
    text->clear();
    if (m_event != EXE_START)
        return ELMX_UNABLE_TO_READ_ELEMENT_VALUE;
    // Declarations inside the element start at its own mark; what it uses from further out is
    // declared again on its start tag.
    const size_t own = m_ns_marks.empty() ? 0 : m_ns_marks.back();
    std::vector<std::pair<std::string, std::string>> outer;
    size_t declarationsAt = std::string::npos;
    auto use = [&](const std::string& prefix) {
        if (prefix == "xml" || prefix == "xmlns")
            return;
        for (size_t i = m_ns_scope.size(); i-- > 0;) {
            if (m_ns_scope[i].first != prefix)
                continue;
            if (i >= own)
                return;
            for (const auto& d : outer)
                if (d.first == prefix)
                    return;
            outer.push_back(m_ns_scope[i]);
            return;
        }
    };
    int depth = 0;
    // One loop over the events, however deep the element: no recursion per level.
    for (;;) {
        if (m_event == EXE_START) {
            *text += "<" + m_current.name->qname;
            // Declarations come before the attributes, as the parser reports them when the text
            // is read again.
            if (depth == 0)
                declarationsAt = text->size();
            for (size_t i = 0; i < m_current.attribute_count; ++i) {
                const attribute& a = m_current.attributes[i];
                *text += " " + a.name->qname + "=\"" + escape(a.value) + "\"";
                if (a.ns_id >= 0 && !a.name->prefix.empty())
                    use(a.name->prefix);
            }
            std::string prefix = prefixOf(m_current.name->qname);
            if (!prefix.empty() || !m_current.uri->empty())
                use(prefix);
            *text += ">";
            ++depth;
        } else if (m_event == EXE_END) {
            *text += "</" + m_current.name->qname + ">";
            if (--depth == 0)
                break;
        }
        await_event();
        if (queue_empty()) {
            m_event = EXE_EOF;
            return ELMX_UNEXPECTED_EOM;
        }
        take_front();
        m_next_attribute = m_current.attribute_count;
        if (m_event == EXE_ERROR) {
            m_error_item = m_current.text;
            return m_current.code;
        }
        if (m_event == EXE_TEXT) {
            std::string escaped;
            for (char c : m_current.text) {
                if (c == '<')
                    escaped += "&lt;";
                else if (c == '&')
                    escaped += "&amp;";
                else if (c == '>')
                    escaped += "&gt;";
                else
                    escaped += c;
            }
            *text += escaped;
        }
    }
    std::string declarations;
    for (const auto& d : outer)
        declarations += (d.first.empty() ? std::string(" xmlns") : " xmlns:" + d.first) + "=\"" + escape(d.second) + "\"";
    text->insert(declarationsAt, declarations);
    return ELMX_OK;
}

void c_xml_reader::capture_error(int code, const std::string& item, const char*, int)
{
    m_captured_code = code;
    m_captured_item = item;
    m_captured_line = m_line;
}

elmx_error c_xml_reader::user_handle_error(elmx_error code, const std::string&, const char*, int)
{
    return code;
}

elmx_error c_xml_reader::handle_error(elmx_error code, const std::string& item, const char* file, int line)
{
    capture_error(code, item, file, line);
    return user_handle_error(code, item, file, line);
}

elmx_error c_xml_reader::handle_exception() noexcept
{
    try {
        return handle_error(ELMX_UNDEFINED_ERROR, kOutOfMemory);
    } catch (...) {
        m_captured_code = ELMX_UNDEFINED_ERROR;
        return ELMX_UNDEFINED_ERROR;
    }
}

elmx_error c_xml_reader::handle_reader_error(elmx_error code, const std::string& item)
{
    return handle_error(code, m_error_item.empty() ? item : m_error_item);
}

std::string c_xml_reader::get_error_message() const
{
    return "line:" + std::to_string(m_captured_line) + "-'" + m_captured_item + "'-"
        + get_error_description(m_captured_code);
}

c_xml_reader_memory::c_xml_reader_memory(const char* data, size_t size)
    : m_data(data)
    , m_size(size)
{
    m_offset = std::min<size_t>(size, kChunkSize);
    open(data, m_offset);
    m_open = true;
}

size_t c_xml_reader_memory::read_more(char* buffer, size_t size)
{
    size_t n = std::min(size, m_size - m_offset);
    if (n)
        memcpy(buffer, m_data + m_offset, n);
    m_offset += n;
    return n;
}

c_xml_reader_file::c_xml_reader_file(const std::string& file_name)
{
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    m_fd = filesave::openPlainFile(file_name.c_str(), status);
    if (m_fd < 0)
        return;
    char first[kChunkSize];
    size_t got = read_more(first, sizeof first);
    if (m_failed)
        return;
    m_open = true;
    open(first, got);
}

c_xml_reader_file::~c_xml_reader_file()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t c_xml_reader_file::read_more(char* buffer, size_t size)
{
    if (m_fd < 0 || m_failed)
        return 0;
    const ssize_t got = filesave::readUpTo(m_fd, buffer, size);
    if (got < 0) {
        m_failed = true;
        return 0;
    }
    return static_cast<size_t>(got);
}

} // namespace lmx
