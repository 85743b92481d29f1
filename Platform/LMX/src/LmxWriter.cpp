// The writer and the error texts. The writer never touches the stream's locale: numbers are
// formatted by the value conversions before they reach it.
#include "lmx/lmx.h"

#include "FileSave/FileSave.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lmx {

// Codes with no case of their own leave the switch, are tried as user-defined codes, and otherwise
// get the same text as 42. Each returned pointer is to a string literal, so it stays valid for the
// whole run and must not be freed.
const char* get_error_description(int code)
{
    switch (code) {
    case 0:
        return "No Error";
    case 1:
        return "Unable to open file";
    case 2:
        return "Violation of xs:all cardinality constraints";
    case 3:
        return "Attribute has already been read";
    case 5:
        return "XML badly formed";
    case 6:
        return "XML character encoding not supported";
    case 7:
        return "Inappropriate choice option selected";
    case 10:
        return "Bad end of element";
    case 11:
        return "Bad start tag end";
    case 12:
        return "Syntax error in end tag";
    case 15:
        return "Mis-match between specified char encoding and read bytes";
    case 16:
        return "Element not found";
    case 19:
        return "Length too long";
    case 20:
        return "Length too short";
    case 21:
        return "Mandatory element missing";
    case 23:
        return "Not well formed";
    case 25:
        return "Required attribute(s) missing";
    case 28:
        return "Unable to read attribute value";
    case 29:
        return "Unable to read element value";
    case 30:
        return "Unknown element in xs:all";
    case 31:
        return "Unknown element in complexContent";
    case 32:
        return "Unexpected empty element";
    case 34:
        return "Unexpected end of message";
    case 35:
        return "Invalid value format for this type";
    case 36:
        return "Value greater than specified maximum";
    case 37:
        return "Value less than specified minimum";
    case 38:
        return "Value does not match enumerations";
    case 39:
        return "Unexpected attribute";
    case 42:
        return "Undefined error";
    case 45:
        return "Type not set";
    case 46:
        return "min/max occurs error on marshaling";
    case 47:
        return "Markup beyond the reader's bounds";
    default:
        break;
    }
    static const char* const kUser[] = { "User defined error 1", "User defined error 2", "User defined error 3",
        "User defined error 4", "User defined error 5", "User defined error 6", "User defined error 7",
        "User defined error 8", "User defined error 9" };
    // The index is the distance from the first user code, so the order of the table must follow
    // the order of the codes: ELMX_USER_DEFINED_1 gives index 0. The range check keeps other codes
    // away from the nine entries.
    if (code >= ELMX_USER_DEFINED_1 && code <= ELMX_USER_DEFINED_9)
        return kUser[code - ELMX_USER_DEFINED_1];
    return "Undefined error";
}

// Only mode 1 writes the XML declaration; any other value starts with an empty output. The
// stream's buffer is fetched once here, so the stream must not be given another one while the
// writer is in use.
c_xml_writer::c_xml_writer(std::ostream& os, int declaration_mode, const char* indent, const char* line_end)
    : m_os(os)
    , m_buffer(os.rdbuf())
    , m_indent(indent)
    , m_line_end(line_end)
{
    if (declaration_mode == 1) {
        static const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        // The size of the array counts the terminating null, which must not reach the document.
        put(kDeclaration, sizeof kDeclaration - 1);
        put(m_line_end);
    }
}

void c_xml_writer::indent()
{
    // At depth zero there is nothing to indent, and a negative depth would turn into a huge size
    // in the cast below.
    if (m_depth <= 0)
        return;
    const size_t size = m_indent.size() * static_cast<size_t>(m_depth);
    // m_indents grows to the deepest level used so far and is then reused; only its first size
    // bytes are written. With an indent of two spaces and depth 3 that is 6 bytes. An empty indent
    // gives size 0, so the loop does not run.
    while (m_indents.size() < size)
        m_indents += m_indent;
    put(m_indents.data(), size);
}

void c_xml_writer::conditionally_write_ns_attrs()
{
    // The flag makes the first start_element of a writer carry all the declarations, so elements
    // inside it need none.
    if (m_ns_written)
        return;
    m_ns_written = true;
    std::string declarations;
    // The map ends at the first row without a uri, and a null map just skips the loop, leaving the
    // xsi declaration alone. The uri is escaped here, the prefix is written as it stands.
    for (const s_ns_map* m = m_ns_map; m && m->uri; ++m)
        declarations += std::string(" xmlns:") + m->prefix + "=\"" + escape(std::string(m->uri)) + "\"";
    declarations += std::string(" xmlns:xsi=\"") + k_xsi_namespace + "\"";
    put(declarations);
}

// The tag is left open, without its '>', so that attribute calls can follow. m_depth is not raised
// here although end_element lowers it, so it has to be raised between the two.
void c_xml_writer::start_element(const char* name, size_t size)
{
    indent();
    put('<');
    put(name, size);
    conditionally_write_ns_attrs();
}

// The value goes out as given, so the caller must have escaped it; attribute_text is the variant
// that takes raw text.
void c_xml_writer::attribute(const char* name, const std::string& escaped_value)
{
    put(' ');
    put(name, std::strlen(name));
    put("=\"", 2);
    put(escaped_value);
    put('"');
}

void c_xml_writer::end_element(const char* name, size_t size)
{
    // The depth drops before the indent is written, so the end tag lines up with its start tag and
    // not with the children.
    --m_depth;
    indent();
    put("</", 2);
    put(name, size);
    put('>');
    put(m_line_end);
}

void c_xml_writer::attribute_text(const char* name, const std::wstring& value)
{
    // A single character outside plain printable ASCII, or one that is markup, sends the whole
    // value through escape instead. After this loop each character lies between 0x20 and 0x7E,
    // which is what makes the narrowing cast below lossless.
    for (wchar_t c : value)
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>') {
            attribute(name, escape(value));
            return;
        }
    put(' ');
    put(name, std::strlen(name));
    put("=\"", 2);
    char run[64];
    size_t used = 0;
    for (wchar_t c : value) {
        // The run is written out when full, before the next character is stored: 150 characters
        // leave as 64, 64 and a last 22. An empty value still produces its two quotes.
        if (used == sizeof run) {
            put(run, used);
            used = 0;
        }
        run[used++] = static_cast<char>(c);
    }
    put(run, used);
    put('"');
}

// Writes a whole element on one line, so m_depth stays as it is. It does not write the namespace
// declarations, so an element that has to carry them must go through start_element.
void c_xml_writer::simple_element(const char* name, size_t size, const char* escaped_text, size_t text_size)
{
    indent();
    put('<');
    put(name, size);
    put('>');
    put(escaped_text, text_size);
    put("</", 2);
    put(name, size);
    put('>');
    put(m_line_end);
}

void c_xml_writer::double_list(const std::vector<double>& values)
{
    // The first byte is kept for the separator. Each number is formatted from the second byte on,
    // and for all but the first value the write starts one byte earlier, so space and number leave
    // in one call.
    char buffer[k_double_chars + 1];
    for (size_t i = 0; i < values.size(); ++i) {
        char* start = buffer + 1;
        if (i) {
            start = buffer;
            *start = ' ';
        }
        put(start, static_cast<size_t>(format_double(values[i], buffer + 1) - start));
    }
}

// Only the latest error is kept, since each call overwrites the one before. The source file and
// line are accepted but not stored.
void c_xml_writer::capture_error(int code, const std::string& item, const char*, int)
{
    m_captured_code = code;
    m_captured_item = item;
}

elmx_error c_xml_writer::user_handle_error(elmx_error code, const std::string&, const char*, int)
{
    return code;
}

elmx_error c_xml_writer::handle_error(elmx_error code, const std::string& item, const char* file, int line)
{
    // Captured before the user's handler runs, so get_error_message already describes this error
    // inside the handler.
    capture_error(code, item, file, line);
    return user_handle_error(code, item, file, line);
}

// Code 3 with the item Name reads 'Name'-Attribute has already been read.
std::string c_xml_writer::get_error_message() const
{
    return "'" + m_captured_item + "'-" + get_error_description(m_captured_code);
}

namespace {

// Hands the document to the pending file in pieces of a fixed size, so it is never held whole.
class PendingFileBuffer : public std::streambuf {
public:
    explicit PendingFileBuffer(filesave::PendingFile& file)
        : m_file(file)
    {
        setp(m_bytes, m_bytes + sizeof m_bytes);
    }
    bool failed() const { return m_failed; }

protected:
    // Called when the piece is full. The flush empties it first, so there is room to store the
    // character that did not fit. An eof argument only flushes, and not_eof keeps that from
    // looking like a failure.
    int_type overflow(int_type c) override
    {
        if (!flush())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flush() ? 0 : -1; }

public:
    // A failure sticks: after one refused write nothing more is handed to the file and each later
    // flush reports false. The put area is reset in either case, and an empty piece causes no
    // write.
    bool flush()
    {
        const size_t size = static_cast<size_t>(pptr() - pbase());
        if (m_failed || (size && !m_file.write(pbase(), size)))
            m_failed = true;
        setp(m_bytes, m_bytes + sizeof m_bytes);
        return !m_failed;
    }

private:
    filesave::PendingFile& m_file;
    char m_bytes[64 * 1024];
    bool m_failed = false;
};

} // namespace

bool write_stream_atomically(const std::string& file_name, const std::function<bool(std::ostream&)>& fill)
{
    // Asked for before the pending file is opened, and applied only at the commit.
    const mode_t mode = filesave::replacementMode(file_name);
    filesave::PendingFile file(file_name);
    if (!file.open())
        return false;
    auto buffer = std::make_unique<PendingFileBuffer>(file);
    std::ostream os(buffer.get());
    // The order matters: fill may leave its last piece in the buffer, where os.good() says nothing
    // about it, so the flush must succeed before commit is reached. Any failure returns without
    // committing.
    if (!fill(os) || !os.good() || !buffer->flush())
        return false;
    return file.commit(mode);
}

bool write_file_atomically(const std::string& file_name, const std::string& content)
{
    // A new file gets the usual permissions, a replaced one keeps its own.
    return filesave::saveWhole(file_name, content.data(), content.size(), filesave::replacementMode(file_name));
}

} // namespace lmx
