// What every class of the CxF3 model shares: the namespace maps, the value checks of reading and
// the small steps of the reading frame. The generated classes call these; nothing here knows a
// class.
#ifndef SKARNELL_CXF_CXFSHAPE_H
#define SKARNELL_CXF_CXFSHAPE_H

#include "lmx/lmx.h"

#include <string>
#include <vector>

namespace cc {

// The CxF3 core namespace, the one constant reader and writer share.
extern const char* const k_core_namespace;
constexpr int k_core_ns_id = 1000;

extern const lmx::s_ns_map ns_map_reader[];
extern const lmx::s_ns_map ns_map_writer_1[];

namespace shape {

// Keeps the element's name on the reader's name stack while it is read.
class name_guard {
public:
    name_guard(lmx::c_xml_reader& reader, const std::string& name)
        : m_reader(reader)
    {
        reader.push_name(name);
    }
    ~name_guard() { m_reader.pop_name(); }
    name_guard(const name_guard&) = delete;
    name_guard& operator=(const name_guard&) = delete;

private:
    lmx::c_xml_reader& m_reader;
};

// The next element event; a reader error goes through the hook. False when reading must end.
bool advance(lmx::c_xml_reader& reader, const std::string& item, lmx::elmx_error* error);
bool is_end(const lmx::c_xml_reader& reader);
// The current element is the child of this token in the class's element map.
bool is_child(const lmx::c_xml_reader& reader, const lmx::s_event_map* map, int token);
// The current attribute has this token in the class's attribute map (no prefix).
bool is_token(const lmx::c_xml_reader& reader, const lmx::s_event_map* map, int token);
// An attribute of the class: no prefix and this local name.
bool is_attribute(const lmx::c_xml_reader& reader, const std::string& qname, const char* local);

// Value checks of reading: each failure goes to the hook with the item; the value is stored as
// converted all the same, and the hook's answer is returned (0: go on).
lmx::elmx_error read_double(lmx::c_xml_reader& reader, const std::string& text, const std::string& item, double* out);
lmx::elmx_error read_integer(lmx::c_xml_reader& reader, const std::string& text, const std::string& item,
    const lmx::c_big_int* min, const lmx::c_big_int* max, long long* out);
lmx::elmx_error read_bool(lmx::c_xml_reader& reader, const std::string& text, const std::string& item, bool* out);
lmx::elmx_error read_datetime(
    lmx::c_xml_reader& reader, const std::string& text, const std::string& item, lmx::c_datetime* out);
lmx::elmx_error read_binary(
    lmx::c_xml_reader& reader, const std::string& text, const std::string& item, lmx::c_binary* out);
lmx::elmx_error read_enumeration(lmx::c_xml_reader& reader, const std::wstring& text, const std::string& item,
    const std::wstring* const* literals, size_t count);
lmx::elmx_error read_min_length(
    lmx::c_xml_reader& reader, const std::wstring& text, const std::string& item, size_t min_length);
lmx::elmx_error read_max_length(
    lmx::c_xml_reader& reader, const std::wstring& text, const std::string& item, size_t max_length);
// A whitespace-separated list of doubles, appended; positive: each item must be above 0.
lmx::elmx_error read_double_list(lmx::c_xml_reader& reader, const std::string& text, const std::string& item,
    bool positive, std::vector<double>* out);
std::string write_double_list(const std::vector<double>& values);

// Inclusive bounds of a double, compared on the converted value: a NaN fails both.
lmx::elmx_error check_minimum(lmx::c_xml_reader& reader, double value, const std::string& item, double minimum);
lmx::elmx_error check_maximum(lmx::c_xml_reader& reader, double value, const std::string& item, double maximum);

int enumerator(const std::wstring& text, const std::wstring* const* literals, size_t count);

} // namespace shape

// The vocabulary tables of the schema, for the tests (the generated classes check against the same
// literal and bound objects directly): an enumeration type's literals and an integer type's bounds,
// by the schema's type number.
namespace vocabulary {
size_t literal_count(int type);
// Literal i (0 upwards) of the type, or null.
const std::wstring* literal(int type, size_t index);
// The enumerator (1 upwards) of a text, 0 when it matches none.
int enumerator(int type, const std::wstring& text);
// 0, or 38 when the text is none of the type's literals (compared exactly).
int check_enumeration(int type, const std::wstring& text);
// 0, or the code an integer text gets against the type's bounds (35, 36, 37).
int check_range(int type, const std::string& text);
const lmx::c_big_int* range_min(int type);
const lmx::c_big_int* range_max(int type);
// The type numbers, enumerations first.
const std::vector<int>& enumeration_types();
const std::vector<int>& range_types();
} // namespace vocabulary

} // namespace cc

#endif
