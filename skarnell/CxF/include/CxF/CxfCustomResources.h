// The custom resources of a CxF3 document: attributes and child elements of other vocabularies,
// kept as they were read so that the code that understands them gets them and they are written
// back unchanged. Written by hand: no other class of the model keeps foreign content.
#ifndef SKARNELL_CXF_CXFCUSTOMRESOURCES_H
#define SKARNELL_CXF_CXFCUSTOMRESOURCES_H

#include "CxF/CxfShape.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace cc {

// One kept foreign element: its namespace URI, its name as written and its whole text.
class inner_CustomResources {
public:
    inner_CustomResources() = default;
    inner_CustomResources(const inner_CustomResources& other);
    inner_CustomResources& operator=(const inner_CustomResources& other);
    virtual ~inner_CustomResources() = default;
    void swap(inner_CustomResources& other);
    void init() { m_isset = false; }
    void release() { }
    void reset();
    bool is_occurs_ok() const { return m_isset; }

    // Any of the out arguments but the text may be null.
    void get_any(std::string* ns_uri, std::string* name, std::string* text) const;
    void set_any(const std::string& text);

    bool is_member(const lmx::c_xml_reader& reader, const std::string& name) const;
    bool unmarshal(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error);
    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;

    // The namespace URI of the current element as the custom resources resolve it: the URI of its
    // prefix, the default namespace for a name without one, "" without any, " " for an undeclared
    // prefix.
    static std::string namespace_of(const lmx::c_xml_reader& reader);

private:
    std::string m_ns_uri;
    std::string m_name;
    std::string m_text;
    bool m_isset = false;
};

class CustomResources {
public:
    static constexpr const char* k_document_name = "cc:CustomResources";
    CustomResources() = default;
    CustomResources(const char* file_name, lmx::elmx_error* error);
    CustomResources(const char* data, unsigned long length, lmx::elmx_error* error);
    CustomResources(const std::string& text, lmx::elmx_error* error);
    CustomResources(const CustomResources& other);
    CustomResources& operator=(const CustomResources& other);
    virtual ~CustomResources();
    void swap(CustomResources& other);
    void init() { }
    void release();
    void reset();
    bool is_occurs_ok() const { return true; }

    size_t sizeany_attribute() const { return m_any_attributes.size(); }
    // The namespace out may be null.
    void getany_attribute(size_t index, std::string* ns_uri, std::string* name, std::string* value) const;
    void appendany_attribute(const std::string& name, const std::string& value);
    void insertany_attribute(size_t index, const std::string& name, const std::string& value);
    void deleteany_attribute(size_t index);
    void clearany_attribute();

    size_t size_inner_CustomResources() const { return m_inner.size(); }
    lmx::elmx_error append_inner_CustomResources();
    inner_CustomResources& back_inner_CustomResources();
    const inner_CustomResources& get_inner_CustomResources(size_t index) const;
    inner_CustomResources& get_inner_CustomResources(size_t index);
    lmx::elmx_error insert_inner_CustomResources(size_t index);
    void delete_inner_CustomResources(size_t index);
    void clear_inner_CustomResources();
    inner_CustomResources& assign_inner_CustomResources(size_t index, const inner_CustomResources& value);

    lmx::elmx_error unmarshal(const char* file_name);
    lmx::elmx_error unmarshal(const char* data, unsigned long length);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);
    lmx::elmx_error marshal(const char* file_name) const;
    lmx::elmx_error marshal(std::string* text) const;
    lmx::elmx_error marshal(std::ostream& os) const;
    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;

private:
    struct any_attribute {
        std::string ns_uri;
        std::string name;
        std::string value;
    };
    std::vector<std::unique_ptr<any_attribute>> m_any_attributes;
    // The declarations of the prefixes the kept attributes use, written on the start tag so that
    // the element stays namespace-well-formed; copies keep them as well.
    std::vector<std::pair<std::string, std::string>> m_attribute_declarations;
    std::vector<inner_CustomResources*> m_inner;
};

} // namespace cc

#endif
