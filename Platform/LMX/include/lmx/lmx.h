// The XML data-binding runtime the CxF3 and fandeck bindings read and write through: a pull
// reader over libxml2's push parser, a small writer, the value types and their conversions, and
// the result codes with their texts. No Qt.
#ifndef LMX_LMX_H
#define LMX_LMX_H

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lmx {

// The result of every reading and writing step; 0 is success.
enum elmx_error : int {
    ELMX_OK = 0,
    ELMX_UNABLE_TO_OPEN_FILE = 1,
    ELMX_ALL_CARDINALITY = 2,
    ELMX_ATTRIBUTE_ALREADY_READ = 3,
    ELMX_BADLY_FORMED = 5,
    ELMX_ENCODING_NOT_SUPPORTED = 6,
    ELMX_BAD_CHOICE = 7,
    ELMX_BAD_END_OF_ELEMENT = 10,
    ELMX_BAD_START_TAG_END = 11,
    ELMX_BAD_END_TAG = 12,
    ELMX_ENCODING_MISMATCH = 15,
    ELMX_ELEMENT_NOT_FOUND = 16,
    ELMX_LENGTH_TOO_LONG = 19,
    ELMX_LENGTH_TOO_SHORT = 20,
    ELMX_MANDATORY_ELEMENT_MISSING = 21,
    ELMX_NOT_WELL_FORMED = 23,
    ELMX_REQUIRED_ATTRIBUTES_MISSING = 25,
    ELMX_UNABLE_TO_READ_ATTRIBUTE_VALUE = 28,
    ELMX_UNABLE_TO_READ_ELEMENT_VALUE = 29,
    ELMX_UNKNOWN_ELEMENT_IN_ALL = 30,
    ELMX_UNKNOWN_ELEMENT = 31,
    ELMX_UNEXPECTED_EMPTY_ELEMENT = 32,
    ELMX_UNEXPECTED_EOM = 34,
    ELMX_VALUE_BAD_FORMAT = 35,
    ELMX_VALUE_EXCEEDS_MAX = 36,
    ELMX_VALUE_EXCEEDS_MIN = 37,
    ELMX_VALUE_NOT_ENUMERATED = 38,
    ELMX_UNEXPECTED_ATTRIBUTE = 39,
    ELMX_UNDEFINED_ERROR = 42,
    ELMX_TYPE_NOT_SET = 45,
    ELMX_OCCURRENCE_ERROR = 46,
    // Refused by the markup scan before the parser: more than any file read here holds.
    ELMX_MARKUP_BEYOND_BOUNDS = 47,
    ELMX_USER_DEFINED_1 = 1000,
    ELMX_USER_DEFINED_9 = 1008,
};

// The runtime's text for a code ("Undefined error" for a code outside the table).
const char* get_error_description(int code);

// Namespace ids: the runtime's own, then the ones a namespace map brings (1000 upwards).
enum : int {
    NS_ID_OTHER = 0, // declared, but not in the map
    NS_ID_NONE = 1, // no namespace
    NS_ID_XML = 2,
    NS_ID_XSI = 3,
    NS_ID_MAP_FIRST = 1000,
};

constexpr const char* k_xsi_namespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* k_xml_namespace = "http://www.w3.org/XML/1998/namespace";

// One entry of a namespace map; a list ends with an entry whose uri is null.
struct s_ns_map {
    int id;
    const char* prefix;
    const char* uri;
};

// One entry of an event map (expected attribute or child element); a list ends with a null name.
struct s_event_map {
    int ns_id;
    const char* name;
    size_t length;
    int token;
};
constexpr int TOKEN_UNKNOWN = -1;

enum elmx_whitespace { EXWS_PRESERVE, EXWS_REPLACE, EXWS_COLLAPSE };

// ---------------------------------------------------------------------------------------------
// Values

// A date-time as XML Schema writes it; the fields are not range-checked.
class c_datetime {
public:
    enum zone_kind { ZONE_NONE, ZONE_UTC, ZONE_OFFSET };
    int year = 1;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    float seconds = 0.0f;
    zone_kind zone = ZONE_NONE;
    int offset_minutes = 0;

    c_datetime() = default;
    // Parses as far as the text goes; is_valid() tells whether all of it was a date-time.
    explicit c_datetime(const std::string& text);
    static bool is_valid(const std::string& text);
    // What the text constructor makes of the text, and what is_valid says of it, in one reading.
    static bool parse(const std::string& text, c_datetime* out);
    std::string as_string() const;
    bool operator==(const c_datetime& other) const;
    bool operator!=(const c_datetime& other) const { return !(*this == other); }
};

// A byte string, base64 in XML.
class c_binary {
public:
    c_binary() = default;
    c_binary(const unsigned char* data, size_t size)
        : m_bytes(data, data + size)
    {
    }
    explicit c_binary(std::vector<unsigned char> bytes)
        : m_bytes(std::move(bytes))
    {
    }
    // Decodes base64 text, skipping every character outside the alphabet.
    static c_binary from_base64(const std::string& text);
    static bool is_valid_base64(const std::string& text);
    std::string as_base64() const;
    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }
    bool operator==(const c_binary& other) const { return m_bytes == other.m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

// A foreign attribute: namespace URI (may be empty), name and value.
struct c_any_info {
    std::string ns_uri;
    std::wstring name;
    std::wstring value;
};

// An integer bound of any length, held as its canonical decimal text.
class c_big_int {
public:
    c_big_int()
        : m_text("0")
    {
    }
    explicit c_big_int(const std::string& text);
    const std::string& as_string() const { return m_text; }
    // -1, 0 or 1 as a is below, equal to or above b; both in canonical form.
    static int compare(const c_big_int& a, const c_big_int& b);
    bool operator<(const c_big_int& b) const { return compare(*this, b) < 0; }
    bool operator>(const c_big_int& b) const { return compare(*this, b) > 0; }
    bool operator==(const c_big_int& b) const { return m_text == b.m_text; }

private:
    std::string m_text;
};

// A decimal number kept as its canonical lexical form (sign, digits, point, digits).
class c_decimal {
public:
    c_decimal()
        : m_text("0")
    {
    }
    explicit c_decimal(const std::string& lexical);
    static bool is_valid(const std::string& lexical);
    const std::string& as_string() const { return m_text; }
    double as_double() const;
    bool operator==(const c_decimal& other) const { return m_text == other.m_text; }

private:
    std::string m_text;
};

// ---------------------------------------------------------------------------------------------
// Conversions

std::wstring inittowstring(const char* ascii);
// UTF-8 to code points; a surrogate pair written as two UTF-8 sequences becomes one code point.
std::wstring convert(const std::string& utf8);
inline void vtostring(std::wstring* out, const std::string& utf8)
{
    *out = convert(utf8);
}
// Code points to UTF-8; a lone surrogate unit becomes U+FFFD.
std::string convert(const std::wstring& wide);
bool string_eq(const std::wstring& a, const std::wstring& b);

std::string collapse_whitespace(const std::string& text);
std::string replace_whitespace(const std::string& text);
void apply_whitespace(std::string* text, elmx_whitespace mode);

bool is_valid_double(const std::string& text);
// Converts as far as the text reads as a number (0 when it does not begin with one).
double to_double(const std::string& text);
bool is_valid_integer(const std::string& text);
long long to_integer(const std::string& text);
bool is_valid_bool(const std::string& text);
bool to_bool(const std::string& text);
// The digit text compared with a bound; the text must be a valid integer.
int compare_integer(const std::string& text, const c_big_int& bound);

// "%.14g" without the locale; NaN, INF and -INF for the special values.
std::string double_to_string(double value);
// The same text into a buffer of at least k_double_chars characters; returns its end.
constexpr size_t k_double_chars = 32;
char* format_double(double value, char* buffer);
std::string integer_to_string(long long value);
inline const char* bool_to_string(bool value)
{
    return value ? "true" : "false";
}
// UTF-8 with the XML escapes of the output conversion.
std::string escape(const std::wstring& text);
std::string escape(const std::string& utf8);

// ---------------------------------------------------------------------------------------------
// The reader

// A qualified name taken apart, with the namespace id its prefix resolved to.
class c_cracked_name {
public:
    c_cracked_name() = default;
    c_cracked_name(const std::string& qname, int ns_id);
    const std::string& get_prefix() const { return m_prefix; }
    const std::string& get_local_name() const { return m_local; }
    int get_element_ns_id() const { return m_ns_id; }

private:
    std::string m_prefix;
    std::string m_local;
    int m_ns_id = NS_ID_NONE;
};

class c_xml_reader {
public:
    enum elmx_event { EXE_START, EXE_END, EXE_TEXT, EXE_EOF, EXE_ERROR };
    enum elmx_attribute_event { EXAE_ATTRIBUTE, EXAE_END_OF_START_TAG, EXAE_EMPTY_TAG, EXAE_ERROR };

    virtual ~c_xml_reader();
    c_xml_reader(const c_xml_reader&) = delete;
    c_xml_reader& operator=(const c_xml_reader&) = delete;

    bool is_open() const { return m_open; }
    void set_ns_map(const s_ns_map* map);

    // Moves to the next start tag, end tag, non-blank text or end of input; blank text, comments
    // and processing instructions are passed over. A malformed document gives its code.
    elmx_error get_element_event(std::string* name = nullptr);
    elmx_event get_current_event() const { return m_event; }
    // The current start or end tag. The name given here is the reader's one copy of it: it lasts as
    // long as the reader, whatever the reader reads next.
    const std::string& get_name() const
    {
        return (m_current.own_name && m_current.name == m_current.own_name.get() ? kept_name() : *m_current.name).qname;
    }
    const std::string& get_local_name() const { return m_current.name->local; }
    int get_element_ns_id() const { return m_current.ns_id; }
    c_cracked_name get_cracked_name() const { return c_cracked_name(m_current.name->qname, m_current.ns_id); }
    bool is_element(int ns_id, const char* local) const;
    bool is_start(int ns_id, const char* local) const { return m_event == EXE_START && is_element(ns_id, local); }
    bool is_empty_element() const { return m_current.empty; }
    int get_line() const { return m_line; }
    // The token of the current element (or attribute) in a table, TOKEN_UNKNOWN when absent.
    int tokenise(const s_event_map* map, bool element, size_t first = 0) const;
    // The namespace URI of the current element.
    const std::string& get_namespace() const { return *m_current.uri; }

    // Attributes of the current start tag, in document order.
    elmx_attribute_event get_attribute_event(std::string* name);
    const std::string& get_attribute_local_name() const;
    // The current attribute's name as written (the name get_attribute_event gives).
    const std::string& get_attribute_name() const;
    bool attribute_has_prefix() const;
    int get_attribute_ns_id() const;
    bool is_xsi_attribute() const { return get_attribute_ns_id() == NS_ID_XSI; }
    bool get_attribute_value(std::string* value, elmx_whitespace mode);
    void skip_attribute_value() { }

    // The text of the current element up to its end tag (text, CDATA and entity content joined);
    // an empty element gives the empty text; a child element inside gives 10. Leaves the reader
    // on the element's end tag.
    elmx_error get_element_value(std::string* value, elmx_whitespace mode);
    elmx_error get_simple_type_value(std::string* value, elmx_whitespace mode)
    {
        return get_element_value(value, mode);
    }
    // A text the reader keeps for element values: read into it, they change buffers with the events
    // and allocate nothing. What it holds lasts until the next value is read into it.
    std::string& value_buffer() { return m_value_buffer; }

    // The complete XML text of the current element (used for foreign content); leaves the reader
    // on its end tag. The start tag also declares every prefix the element or its descendants use
    // that was declared further out, so the text reads as a document of its own.
    elmx_error get_outer_xml(std::string* text);
    // The URI the prefix ("" for the default namespace) is bound to where the reader stands; false
    // when it is not declared.
    bool lookup_namespace(const std::string& prefix, std::string* uri) const;
    // The namespace URI and prefix of the current attribute (empty without a namespace).
    const std::string& get_attribute_namespace() const;
    const std::string& get_attribute_prefix() const;

    // The name stack of the elements being read; each name must outlast its entry (the guard of
    // the element that reads it).
    void push_name(const std::string& name)
    {
        // The entries stay when popped, so the stack allocates only when it grows deeper.
        if (m_name_depth < m_names.size())
            m_names[m_name_depth] = &name;
        else
            m_names.push_back(&name);
        ++m_name_depth;
    }
    void pop_name()
    {
        if (m_name_depth > 0)
            --m_name_depth;
    }
    size_t name_depth() const { return m_name_depth; }

    // Error flow: record, then ask the hook; the hook's answer replaces the code.
    void capture_error(int code, const std::string& item, const char* file, int line);
    virtual elmx_error user_handle_error(elmx_error code, const std::string& item, const char* file, int line);
    elmx_error handle_error(
        elmx_error code, const std::string& item, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // A reader error with the item the reader knows (an attribute name), else the given one.
    elmx_error handle_reader_error(elmx_error code, const std::string& item);
    const std::string& get_reader_error_item() const { return m_error_item; }
    int get_error_code() const { return m_captured_code; }
    std::string get_error_message() const;
    // What a document's reading that ran out of memory (or met another exception) answers: the
    // code, and the error recorded where that can still be done.
    elmx_error handle_exception() noexcept;

    // The parser's own low-level codes to the runtime's codes (exposed for the table's test).
    static elmx_error map_parser_error(int parser_code);

    // A name as written and taken apart, kept once per distinct name for the life of the reader, up
    // to a bound; past it an event holds a copy of its own (own_name, own_uri: buffers kept for
    // the slot's next use).
    struct name_entry {
        std::string qname, prefix, local;
    };
    static const name_entry k_no_name;
    static const std::string k_no_text;
    struct attribute {
        const name_entry* name = &k_no_name;
        const std::string* uri = &k_no_text;
        std::unique_ptr<name_entry> own_name;
        std::unique_ptr<std::string> own_uri;
        std::string value;
        int ns_id = NS_ID_NONE;
        // The reader's one copy of uri, or null: equal keys are equal URIs.
        const void* uri_key = nullptr;
    };
    struct event {
        elmx_event kind = EXE_EOF;
        // Set to the kept copy when get_name is asked for a name of the event's own.
        mutable const name_entry* name = &k_no_name;
        const std::string* uri = &k_no_text;
        std::unique_ptr<name_entry> own_name;
        std::unique_ptr<std::string> own_uri;
        std::string text;
        int ns_id = NS_ID_NONE;
        const void* uri_key = nullptr;
        bool empty = false;
        int line = 0;
        elmx_error code = ELMX_OK;
        // The first attribute_count entries are this event's; the others are spare slots.
        std::vector<attribute> attributes;
        size_t attribute_count = 0;
        // Member by member: an event changes places with a slot of the pool for every element read.
        friend void swap(event& a, event& b) noexcept
        {
            std::swap(a.kind, b.kind);
            std::swap(a.name, b.name);
            std::swap(a.uri, b.uri);
            a.own_name.swap(b.own_name);
            a.own_uri.swap(b.own_uri);
            a.text.swap(b.text);
            std::swap(a.ns_id, b.ns_id);
            std::swap(a.uri_key, b.uri_key);
            std::swap(a.empty, b.empty);
            std::swap(a.line, b.line);
            std::swap(a.code, b.code);
            a.attributes.swap(b.attributes);
            std::swap(a.attribute_count, b.attribute_count);
        }
    };

protected:
    c_xml_reader();
    // Sets up the parser from the first bytes; the source gives the rest through read_more.
    void open(const char* data, size_t size);
    virtual size_t read_more(char* buffer, size_t size) = 0;
    bool m_open = false;

public:
    // The libxml2 side, private to the reader's source file.
    struct parser;

private:
    friend struct parser;
    bool fill();
    void resolveCurrent();
    // The current event's own name, kept by the reader from now on.
    const name_entry& kept_name() const;
    int resolve(const std::string& uri, const void* key);
    // The last URI resolved against the last map (most elements share one namespace).
    std::string m_resolved_uri;
    const void* m_resolved_key = nullptr;
    const s_ns_map* m_resolved_map = nullptr;
    int m_resolved_id = NS_ID_OTHER;
    bool m_resolved = false;

    // In-scope declarations (prefix, URI), innermost last, and where each open element's begin.
    std::vector<std::pair<std::string, std::string>> m_ns_scope;
    std::vector<size_t> m_ns_marks;

    std::unique_ptr<parser> m_parser;
    const s_ns_map* m_ns_map = nullptr;
    // The events read ahead, [m_queue_head, m_queue_tail) of a pool whose slots keep their
    // buffers: in the steady state an event costs no allocation.
    std::vector<event> m_queue;
    size_t m_queue_head = 0;
    size_t m_queue_tail = 0;
    bool queue_empty() const { return m_queue_head == m_queue_tail; }
    size_t queue_size() const { return m_queue_tail - m_queue_head; }
    event& queue_front() { return m_queue[m_queue_head]; }
    event& queue_back() { return m_queue[m_queue_tail - 1]; }
    // A slot at the end, cleared but with its buffers.
    event& queue_push();
    // Makes the front event the current one and drops it from the queue.
    void take_front();
    // Waits for a complete event: a text event is whole only once another event follows it.
    void await_event();
    event m_current;
    elmx_event m_event = EXE_EOF;
    size_t m_next_attribute = 0;
    int m_line = 0;
    std::vector<const std::string*> m_names;
    size_t m_name_depth = 0;
    std::string m_value_buffer;
    // Counts the events taken, so that what tokenise knows of one is not taken for the next.
    size_t m_serial = 0;
    struct token_memo {
        const s_event_map* map = nullptr;
        size_t serial = 0;
        size_t at = 0;
        size_t first = 0;
        int token = TOKEN_UNKNOWN;
    };
    mutable token_memo m_token;
    std::string m_error_item;
    int m_captured_code = 0;
    std::string m_captured_item;
    int m_captured_line = 0;
};

class c_xml_reader_memory : public c_xml_reader {
public:
    c_xml_reader_memory(const char* data, size_t size);

protected:
    size_t read_more(char* buffer, size_t size) override;

private:
    const char* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

// A document read from the plain file it names, opened once without waiting: what is no plain
// file (a FIFO nobody writes, a device) is not opened as a document.
class c_xml_reader_file : public c_xml_reader {
public:
    explicit c_xml_reader_file(const std::string& file_name);
    ~c_xml_reader_file() override;

protected:
    size_t read_more(char* buffer, size_t size) override;

private:
    int m_fd = -1;
    bool m_failed = false;
};

// ---------------------------------------------------------------------------------------------
// The writer

class c_xml_writer {
public:
    // declaration_mode 1 writes the XML declaration first.
    explicit c_xml_writer(
        std::ostream& os, int declaration_mode = 1, const char* indent = "\t", const char* line_end = "\n");
    virtual ~c_xml_writer() = default;

    void set_ns_map(const s_ns_map* map) { m_ns_map = map; }
    void ensure_ns_map(const s_ns_map* map)
    {
        if (!m_ns_map)
            m_ns_map = map;
    }
    // "<" and the name after the indent, then the declarations when this is the first element.
    void start_element(const std::string& name) { start_element(name.data(), name.size()); }
    void start_element(const char* name) { start_element(name, std::strlen(name)); }
    void attribute(const char* name, const std::string& escaped_value);
    // The text escaped as escape() does, without making a string when it is plain ASCII.
    void attribute_text(const char* name, const std::wstring& value);
    void end_start_tag()
    {
        put('>');
        put(m_line_end);
        ++m_depth;
    }
    void end_start_tag_simple() { put('>'); }
    void end_empty_tag()
    {
        put("/>", 2);
        put(m_line_end);
    }
    void end_element(const std::string& name) { end_element(name.data(), name.size()); }
    void end_element(const char* name) { end_element(name, std::strlen(name)); }
    void end_element_simple(const std::string& name) { end_element_simple(name.data(), name.size()); }
    void end_element_simple(const char* name) { end_element_simple(name, std::strlen(name)); }
    // One line: indent, start tag, escaped text, end tag.
    void simple_element(const std::string& name, const std::string& escaped_text)
    {
        simple_element(name.data(), name.size(), escaped_text.data(), escaped_text.size());
    }
    void simple_element(const char* name, const std::string& escaped_text)
    {
        simple_element(name, std::strlen(name), escaped_text.data(), escaped_text.size());
    }
    // The values in the runtime's double form, a space between, straight into the stream.
    void double_list(const std::vector<double>& values);
    // One line of a value in the runtime's double form.
    void simple_double(const char* name, double value)
    {
        char buffer[k_double_chars];
        simple_element(name, std::strlen(name), buffer, static_cast<size_t>(format_double(value, buffer) - buffer));
    }
    void raw(const std::string& text) { put(text); }
    void indent();
    void line_end() { put(m_line_end); }
    void conditionally_write_ns_attrs();
    int depth() const { return m_depth; }
    std::ostream& stream() { return m_os; }

    void capture_error(int code, const std::string& item, const char* file, int line);
    virtual elmx_error user_handle_error(elmx_error code, const std::string& item, const char* file, int line);
    elmx_error handle_error(
        elmx_error code, const std::string& item, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    std::string get_error_message() const;

private:
    // The names are the generated classes' literals: no string is made for them.
    void start_element(const char* name, size_t size);
    void end_element(const char* name, size_t size);
    void end_element_simple(const char* name, size_t size)
    {
        put("</", 2);
        put(name, size);
        put('>');
        put(m_line_end);
    }
    void simple_element(const char* name, size_t size, const char* escaped_text, size_t text_size);

    // Straight into the stream's buffer: the many short pieces of a document skip the stream's
    // formatting layer. As with the stream's own output, nothing goes to a stream that has failed,
    // and a short write sets its badbit.
    void put(const char* text, size_t size)
    {
        if (!m_buffer || !m_os.good())
            return;
        if (m_buffer->sputn(text, static_cast<std::streamsize>(size)) != static_cast<std::streamsize>(size))
            m_os.setstate(std::ios::badbit);
    }
    void put(const std::string& text) { put(text.data(), text.size()); }
    void put(char c)
    {
        if (!m_buffer || !m_os.good())
            return;
        if (std::char_traits<char>::eq_int_type(m_buffer->sputc(c), std::char_traits<char>::eof()))
            m_os.setstate(std::ios::badbit);
    }

    std::ostream& m_os;
    std::streambuf* m_buffer;
    const s_ns_map* m_ns_map = nullptr;
    // The indent string repeated, as deep as the document has gone so far.
    std::string m_indents;
    std::string m_indent;
    std::string m_line_end;
    int m_depth = 0;
    bool m_ns_written = false;
    int m_captured_code = 0;
    std::string m_captured_item;
};

// Writes text into the file through a unique temporary file beside it, renamed over the target
// only when everything was written; on failure the old file stays and no temporary remains.
bool write_file_atomically(const std::string& file_name, const std::string& content);
// The same for what fill writes into the stream, handed on in pieces: true when fill gave true and
// everything reached the file.
bool write_stream_atomically(const std::string& file_name, const std::function<bool(std::ostream&)>& fill);

// ---------------------------------------------------------------------------------------------
// Whole documents

template <typename T> elmx_error unmarshal(T* object, c_xml_reader& reader)
{
    return object->unmarshal(reader);
}

template <typename T> elmx_error unmarshal(T* object, const char* data, size_t size)
{
    c_xml_reader_memory reader(data, size);
    return object->unmarshal(reader);
}

template <typename T> elmx_error unmarshal(T* object, const std::string& file_name)
{
    c_xml_reader_file reader(file_name);
    if (!reader.is_open())
        return ELMX_UNABLE_TO_OPEN_FILE;
    return object->unmarshal(reader);
}

template <typename T> elmx_error unmarshal(T* object, std::istream& is)
{
    std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    if (is.bad())
        return ELMX_UNABLE_TO_OPEN_FILE;
    return unmarshal(object, text.data(), text.size());
}

template <typename T> elmx_error marshal(const T& object, std::ostream& os)
{
    c_xml_writer writer(os);
    return object.marshal(writer, T::k_document_name);
}

// A stream buffer that appends to a string, so a document written into a string is never copied.
class c_string_buffer : public std::streambuf {
public:
    std::string& text() { return m_text; }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        m_text.append(s, static_cast<size_t>(n));
        return n;
    }

private:
    std::string m_text;
};

template <typename T> elmx_error marshal(const T& object, std::string* text)
{
    c_string_buffer buffer;
    std::ostream os(&buffer);
    elmx_error code = marshal(object, os);
    if (code == ELMX_OK)
        text->swap(buffer.text());
    return code;
}

template <typename T> elmx_error marshal(const T& object, const char* file_name)
{
    std::string text;
    elmx_error code = marshal(object, &text);
    if (code != ELMX_OK)
        return code;
    return write_file_atomically(file_name, text) ? ELMX_OK : ELMX_UNABLE_TO_OPEN_FILE;
}

} // namespace lmx

#endif
