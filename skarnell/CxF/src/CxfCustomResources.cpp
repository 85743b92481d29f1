/*
 * Reads the foreign attributes and child elements of a custom resources element, keeps them as
 * text and writes them back in the order they are held. Reading takes the attributes first,
 * together with the prefix declarations they need, and then lets one entry per foreign child
 * capture that child's whole XML. Writing puts out the declarations, the attributes and then the
 * captured texts unescaped. The container owns its entries through raw pointers, so whatever drops
 * an entry has to delete it, and copying makes new entries instead of sharing them.
 */
#include "CxF/CxfCustomResources.h"

#include <cassert>

namespace cc {

// --- inner_CustomResources -------------------------------------------------------------------

inner_CustomResources::inner_CustomResources(const inner_CustomResources& other)
    : m_text(other.m_text)
    , m_isset(true)
{
}

// The copy is finished before anything here changes, so an exception while copying leaves this
// element as it was, and assigning an element to itself is harmless.
inner_CustomResources& inner_CustomResources::operator=(const inner_CustomResources& other)
{
    inner_CustomResources copy(other);
    swap(copy);
    return *this;
}

void inner_CustomResources::swap(inner_CustomResources& other)
{
    std::swap(m_ns_uri, other.m_ns_uri);
    std::swap(m_name, other.m_name);
    std::swap(m_text, other.m_text);
    std::swap(m_isset, other.m_isset);
}

// Afterwards the set flag is false, so marshal() reports an error for this element until set_any()
// or a read fills it.
void inner_CustomResources::reset()
{
    inner_CustomResources fresh;
    swap(fresh);
}

void inner_CustomResources::get_any(std::string* ns_uri, std::string* name, std::string* text) const
{
    if (ns_uri)
        *ns_uri = m_ns_uri;
    if (name)
        *name = m_name;
    *text = m_text;
}

// The text is not parsed, so the URI and the name keep what they held. marshal() writes the text
// raw, so it has to be a complete, well-formed element.
void inner_CustomResources::set_any(const std::string& text)
{
    m_text = text;
    m_isset = true;
}

// The prefix is looked up only when the reader itself gives no namespace. For x:Note with x
// undeclared the result is a single space, which differs from the core namespace, so is_member()
// still accepts the element.
std::string inner_CustomResources::namespace_of(const lmx::c_xml_reader& reader)
{
    const std::string& qname = reader.get_name();
    size_t colon = qname.find(':');
    std::string prefix = colon == std::string::npos ? std::string() : qname.substr(0, colon);
    if (!reader.get_namespace().empty())
        return reader.get_namespace();
    if (prefix.empty())
        return std::string();
    std::string uri;
    return reader.lookup_namespace(prefix, &uri) ? uri : std::string(" ");
}

// The name plays no part; what counts is a start tag outside the core namespace. An end tag gives
// false, which ends the child loop of CustomResources::unmarshal().
bool inner_CustomResources::is_member(const lmx::c_xml_reader& reader, const std::string&) const
{
    if (reader.get_current_event() != lmx::c_xml_reader::EXE_START)
        return false;
    return namespace_of(reader) != k_core_namespace;
}

// False means that reading must stop with *error. True means that the reader has already moved on
// to the event after this element.
bool inner_CustomResources::unmarshal(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error)
{
    if (!is_member(reader, name)) {
        *error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, "cc:");
        return *error == lmx::ELMX_OK;
    }
    // The namespace and the name are taken while the reader still stands on the start tag, before
    // get_outer_xml() reads on.
    std::string ns_uri = namespace_of(reader);
    std::string element = reader.get_name();
    std::string text;
    lmx::elmx_error code = reader.get_outer_xml(&text);
    if (code != lmx::ELMX_OK) {
        // Input that ends inside the element or a mismatched end tag: the element cannot be captured.
        *error = reader.handle_error(lmx::ELMX_UNABLE_TO_READ_ELEMENT_VALUE, element);
        // When the hook answers 0, reading goes on and the fields of this entry stay as they were.
        if (*error != lmx::ELMX_OK)
            return false;
    } else {
        m_ns_uri = ns_uri;
        m_name = element;
        m_text = text;
        m_isset = true;
    }
    return shape::advance(reader, name, error);
}

lmx::elmx_error inner_CustomResources::marshal(lmx::c_xml_writer& writer, const char* name) const
{
    // The name is used only in the error; a set element is written under the name inside its own
    // text.
    if (!is_occurs_ok())
        return writer.handle_error(lmx::ELMX_OCCURRENCE_ERROR, name ? name : "cc:");
    writer.indent();
    // The text holds its own tags and escapes, so escaping it again would turn the markup into
    // character data.
    writer.raw(m_text);
    writer.line_end();
    return lmx::ELMX_OK;
}

// --- CustomResources -------------------------------------------------------------------------

CustomResources::CustomResources(const char* file_name, lmx::elmx_error* error)
{
    *error = unmarshal(file_name);
}

CustomResources::CustomResources(const char* data, unsigned long length, lmx::elmx_error* error)
{
    *error = unmarshal(data, length);
}

CustomResources::CustomResources(const std::string& text, lmx::elmx_error* error)
{
    *error = unmarshal(text.data(), text.size());
}

CustomResources::CustomResources(const CustomResources& other)
    : m_attribute_declarations(other.m_attribute_declarations)
{
    try {
        for (size_t i = 0; i < other.sizeany_attribute(); ++i) {
            std::string name, value;
            other.getany_attribute(i, nullptr, &name, &value);
            appendany_attribute(name, value);
        }
        for (const inner_CustomResources* entry : other.m_inner)
            m_inner.push_back(new inner_CustomResources(*entry));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, and the raw pointers
        // in m_inner free nothing by themselves, so the entries made so far are deleted here.
        release();
        throw;
    }
}

CustomResources& CustomResources::operator=(const CustomResources& other)
{
    CustomResources copy(other);
    swap(copy);
    return *this;
}

CustomResources::~CustomResources()
{
    release();
}

// Only the pointers change hands. A reference to an entry stays valid, but the entry then belongs
// to the other object.
void CustomResources::swap(CustomResources& other)
{
    std::swap(m_any_attributes, other.m_any_attributes);
    std::swap(m_attribute_declarations, other.m_attribute_declarations);
    std::swap(m_inner, other.m_inner);
}

// Drops attributes and entries but not m_attribute_declarations; reset() replaces all three.
void CustomResources::release()
{
    clearany_attribute();
    clear_inner_CustomResources();
}

void CustomResources::reset()
{
    CustomResources fresh;
    swap(fresh);
}

void CustomResources::getany_attribute(size_t index, std::string* ns_uri, std::string* name, std::string* value) const
{
    assert(index < m_any_attributes.size());
    // With asserts compiled out, an index past the end leaves the out arguments untouched.
    if (index >= m_any_attributes.size())
        return;
    const any_attribute& a = *m_any_attributes[index];
    if (ns_uri)
        *ns_uri = a.ns_uri;
    *name = a.name;
    *value = a.value;
}

// The prefix of the name is neither resolved nor recorded: the stored URI is empty, and a prefix
// used here must be declared by other means when the element is written.
void CustomResources::appendany_attribute(const std::string& name, const std::string& value)
{
    m_any_attributes.emplace_back(new any_attribute { std::string(), name, value });
}

void CustomResources::insertany_attribute(size_t index, const std::string& name, const std::string& value)
{
    // A position past the end appends: with two attributes, index 5 puts the new one at position
    // 2.
    if (index >= m_any_attributes.size()) {
        appendany_attribute(name, value);
        return;
    }
    m_any_attributes.emplace(m_any_attributes.begin() + static_cast<std::ptrdiff_t>(index),
        new any_attribute { std::string(), name, value });
}

void CustomResources::deleteany_attribute(size_t index)
{
    assert(index < m_any_attributes.size());
    if (index < m_any_attributes.size())
        m_any_attributes.erase(m_any_attributes.begin() + static_cast<std::ptrdiff_t>(index));
}

void CustomResources::clearany_attribute()
{
    m_any_attributes.clear();
}

lmx::elmx_error CustomResources::append_inner_CustomResources()
{
    // The unique_ptr owns the entry until the vector has taken it, so a failed push_back leaks
    // nothing. The new entry is unset and must be filled before it is written.
    std::unique_ptr<inner_CustomResources> entry(new inner_CustomResources);
    m_inner.push_back(entry.get());
    entry.release();
    return lmx::ELMX_OK;
}

inner_CustomResources& CustomResources::back_inner_CustomResources()
{
    if (m_inner.empty())
        append_inner_CustomResources();
    return *m_inner.back();
}

const inner_CustomResources& CustomResources::get_inner_CustomResources(size_t index) const
{
    assert(index < m_inner.size());
    // An index past the end gets one shared, unset element, so the const accessor never grows the
    // list.
    static const inner_CustomResources kNone;
    return index < m_inner.size() ? *m_inner[index] : kNone;
}

inner_CustomResources& CustomResources::get_inner_CustomResources(size_t index)
{
    // Missing entries are made up to the index: on an empty list, index 2 makes three unset ones.
    while (m_inner.size() <= index)
        append_inner_CustomResources();
    return *m_inner[index];
}

lmx::elmx_error CustomResources::insert_inner_CustomResources(size_t index)
{
    if (index >= m_inner.size())
        return append_inner_CustomResources();
    std::unique_ptr<inner_CustomResources> entry(new inner_CustomResources);
    m_inner.insert(m_inner.begin() + static_cast<std::ptrdiff_t>(index), entry.get());
    entry.release();
    return lmx::ELMX_OK;
}

void CustomResources::delete_inner_CustomResources(size_t index)
{
    assert(index < m_inner.size());
    if (index >= m_inner.size())
        return;
    // The vector holds raw pointers, so erase() alone would lose the entry without freeing it.
    delete m_inner[index];
    m_inner.erase(m_inner.begin() + static_cast<std::ptrdiff_t>(index));
}

void CustomResources::clear_inner_CustomResources()
{
    while (!m_inner.empty()) {
        delete m_inner.back();
        m_inner.pop_back();
    }
}

inner_CustomResources& CustomResources::assign_inner_CustomResources(size_t index, const inner_CustomResources& value)
{
    // Growing the list moves the pointers but not the entries, so value may itself be an entry of
    // this list.
    inner_CustomResources& entry = get_inner_CustomResources(index);
    inner_CustomResources copy(value);
    entry.swap(copy);
    return entry;
}

lmx::elmx_error CustomResources::unmarshal(const char* file_name)
{
    return lmx::unmarshal(this, std::string(file_name));
}

lmx::elmx_error CustomResources::unmarshal(const char* data, unsigned long length)
{
    return lmx::unmarshal(this, data, static_cast<size_t>(length));
}

lmx::elmx_error CustomResources::unmarshal(lmx::c_xml_reader& reader)
{
    // The map has to be in place before is_element() asks for the core namespace by its number.
    reader.set_ns_map(ns_map_reader);
    std::string name;
    lmx::elmx_error code = reader.get_element_event(&name);
    if (code != lmx::ELMX_OK)
        return reader.handle_reader_error(code, name);
    if (reader.get_current_event() != lmx::c_xml_reader::EXE_START || !reader.is_element(k_core_ns_id, "CustomResources"))
        return reader.handle_error(lmx::ELMX_ELEMENT_NOT_FOUND, name);
    return unmarshal(reader, name);
}

// Expects the reader on the start tag of the element and takes its attributes before moving on to
// the children.
lmx::elmx_error CustomResources::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    shape::name_guard guard(reader, name);
    lmx::elmx_error error = lmx::ELMX_OK;
    std::string attribute;
    while (reader.get_attribute_event(&attribute) == lmx::c_xml_reader::EXAE_ATTRIBUTE) {
        // The xsi attributes are not kept, so they are not written back either.
        if (reader.is_xsi_attribute())
            continue;
        std::string value;
        if (!reader.get_attribute_value(&value, lmx::EXWS_PRESERVE)) {
            if ((error = reader.handle_error(lmx::ELMX_UNABLE_TO_READ_ATTRIBUTE_VALUE, name)) != lmx::ELMX_OK)
                return error;
            continue;
        }
        const std::string& prefix = reader.get_attribute_prefix();
        std::string uri;
        if (!prefix.empty())
            uri = reader.lookup_namespace(prefix, &uri) ? uri : std::string(" ");
        else
            reader.lookup_namespace(std::string(), &uri);
        m_any_attributes.emplace_back(new any_attribute { uri, attribute, value });
        // The prefix xml is bound by the XML standard and an undeclared prefix has no URI to
        // write, so neither is recorded.
        if (!prefix.empty() && prefix != "xml" && uri != " ") {
            bool known = false;
            // A prefix is recorded once, even when both a:x and a:y use it, because two xmlns:a
            // attributes on one tag would not be well-formed.
            for (const auto& d : m_attribute_declarations)
                known = known || d.first == prefix;
            if (!known)
                m_attribute_declarations.emplace_back(prefix, uri);
        }
    }
    if (!shape::advance(reader, name, &error))
        return error;
    if (shape::is_end(reader))
        return lmx::ELMX_OK;
    inner_CustomResources probe;
    while (probe.is_member(reader, name)) {
        append_inner_CustomResources();
        if (!m_inner.back()->unmarshal(reader, name, &error))
            return error;
    }
    // The loop also stops at a child in the core namespace, which is an error here because only
    // foreign children are accepted.
    if (!shape::is_end(reader))
        return reader.handle_error(lmx::ELMX_BAD_END_OF_ELEMENT, name);
    return lmx::ELMX_OK;
}

lmx::elmx_error CustomResources::marshal(const char* file_name) const
{
    return lmx::marshal(*this, file_name);
}

lmx::elmx_error CustomResources::marshal(std::string* text) const
{
    return lmx::marshal(*this, text);
}

lmx::elmx_error CustomResources::marshal(std::ostream& os) const
{
    return lmx::marshal(*this, os);
}

lmx::elmx_error CustomResources::marshal(lmx::c_xml_writer& writer, const char* name) const
{
    writer.ensure_ns_map(ns_map_writer_1);
    writer.start_element(name);
    // The writer's own prefixes are declared already; others that the kept attributes use are
    // declared here.
    for (const auto& d : m_attribute_declarations)
        if (d.first != "cc" && d.first != "xsi")
            writer.attribute(("xmlns:" + d.first).c_str(), lmx::escape(d.second));
    for (const auto& a : m_any_attributes)
        writer.attribute(a->name.c_str(), lmx::escape(a->value));
    writer.end_start_tag();
    for (const inner_CustomResources* entry : m_inner) {
        lmx::elmx_error code = entry->marshal(writer, "");
        if (code != lmx::ELMX_OK)
            return code;
    }
    writer.end_element(name);
    return lmx::ELMX_OK;
}

} // namespace cc
