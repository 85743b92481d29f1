#!/usr/bin/env python3
"""Writes the CxF3 classes from cxf3_tables.py: one header with every class and one source with
their bodies and the vocabulary tables (objects with internal linkage in that source). Run by the
build; the output goes into the build tree.

usage: generate_cxf3.py <output folder>"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cxf3_tables import CLASSES, VOCABULARY  # noqa: E402

CTYPES = {"wstring": "std::wstring", "double": "double", "uint16": "uint16_t", "int16": "int16_t",
          "int32": "int32_t", "bool": "bool", "datetime": "lmx::c_datetime", "binary": "lmx::c_binary"}
SCALARS = {"double", "uint16", "int16", "int32", "bool"}
ENUMS = {number: literals for kind, number, *rest in VOCABULARY if kind == "enum" for literals in [rest[0]]}
RANGES = {number: (rest[0], rest[1]) for kind, number, *rest in VOCABULARY if kind == "range"}
BY_NAME = {c["name"]: c for c in CLASSES}


def ws(vtype):
    return "lmx::EXWS_PRESERVE" if vtype == "wstring" else "lmx::EXWS_COLLAPSE"


def ctype(m):
    return CTYPES[m["vtype"]]


def ret_type(m):
    return ctype(m) if m["vtype"] in SCALARS else "const %s&" % ctype(m)


def arg_type(m):
    return ctype(m) if m["vtype"] in SCALARS else "const %s&" % ctype(m)


def fmt(m, expr):
    v = m["vtype"]
    if v == "wstring":
        return "lmx::escape(%s)" % expr
    if v == "double":
        return "lmx::double_to_string(%s)" % expr
    if v in ("uint16", "int16", "int32"):
        return "lmx::integer_to_string(%s)" % expr
    if v == "bool":
        return "std::string(lmx::bool_to_string(%s))" % expr
    if v == "datetime":
        return "%s.as_string()" % expr
    if v == "binary":
        return "%s.as_base64()" % expr
    raise ValueError(v)


def read_value(m, target, item):
    """Code that converts `text` into target and leaves the check's code in `code`."""
    v = m["vtype"]
    if v == "wstring":
        s = "%s = lmx::convert(text);\n" % target
        if m.get("min_length"):
            s += "code = shape::read_min_length(reader, %s, %s, %d);\n" % (target, item, m["min_length"])
            if m.get("max_length"):
                s += "if (code == lmx::ELMX_OK)\n    code = shape::read_max_length(reader, %s, %s, %d);\n" % (
                    target, item, m["max_length"])
        elif m.get("enum"):
            s += "code = shape::read_enumeration(reader, %s, %s, enum_%d, %d);\n" % (
                target, item, m["enum"], len(ENUMS[m["enum"]]))
        else:
            s += "code = lmx::ELMX_OK;\n"
        return s
    if v == "double":
        s = "code = shape::read_double(reader, text, %s, &%s);\n" % (item, target)
        # Both bounds are tested when the hook lets reading go on, a NaN failing each.
        if m.get("minimum") is not None:
            s += "if (code == lmx::ELMX_OK)\n    code = shape::check_minimum(reader, %s, %s, %s);\n" % (
                target, item, repr(float(m["minimum"])))
        if m.get("maximum") is not None:
            s += "if (code == lmx::ELMX_OK)\n    code = shape::check_maximum(reader, %s, %s, %s);\n" % (
                target, item, repr(float(m["maximum"])))
        return s
    if v in ("uint16", "int16", "int32"):
        rng = m.get("rng")
        lo, hi = ("&limit_%d_min" % rng, "&limit_%d_max" % rng) if rng else ("nullptr", "nullptr")
        return ("{\nlong long number = 0;\ncode = shape::read_integer(reader, text, %s, %s, %s, &number);\n"
                "%s = static_cast<%s>(number);\n}\n" % (item, lo, hi, target, ctype(m)))
    if v == "bool":
        return "code = shape::read_bool(reader, text, %s, &%s);\n" % (item, target)
    if v == "datetime":
        return "code = shape::read_datetime(reader, text, %s, &%s);\n" % (item, target)
    if v == "binary":
        return "code = shape::read_binary(reader, text, %s, &%s);\n" % (item, target)
    raise ValueError(v)


def set_flag(m, flag, depth):
    """The present flag after a value was read into `code`: an enumerated text that ends reading
    with 38 stays stored, but its flag keeps its earlier state."""
    if m.get("enum"):
        return "if (code == lmx::ELMX_OK)\n%s    %s = true;" % (" " * depth, flag)
    return "%s = true;" % flag


def enumerators(name, enum):
    out = []
    for i, lit in enumerate(ENUMS[enum]):
        out.append("E%s_%s = %d" % (name, re.sub(r"[^A-Za-z0-9]", "_", lit), i + 1))
    return out


def value_members(c):
    return [m for m in c["members"] if m["kind"] in ("attr", "text", "childvalue")]


def has_required_content(c):
    if c["content"] == "choice":
        return True
    if c.get("empty_ok"):
        return False
    if c["content"] != "elements":
        return False
    return any(m["required"] for m in c["members"] if m["kind"] != "attr")


def own_item(c):
    """The item of 25: the element's local name, or the type's name for a type class."""
    return c["name"] if c["is_type"] else c["element"]


def has_document(c):
    return c["element"] and not c["is_type"] and c["content"] not in ("group",)


# ---------------------------------------------------------------------------------------------
# Header


def header_class(c):
    n = c["name"]
    if c["base"]:
        return header_derived(c)
    if c["content"] == "entries":
        return header_entries(c)
    if c["content"] == "nillable":
        return header_nillable(c)
    h = []
    h.append("class %s {\npublic:" % n)
    if c["content"] == "choice":
        alts = c["alternatives"]
        h.append("    enum elmx_chosen { %s, Echoice_not_set };" % ", ".join("E" + a["name"] for a in alts))
        for a in alts:
            if a.get("enum"):
                h.append("    enum Eenum_%s { Eenum_%s_none = 0, %s };" % (
                    a["name"], a["name"], ", ".join(enumerators(a["name"], a["enum"]))))
    for m in value_members(c):
        if m.get("enum"):
            h.append("    enum Eenum_%s { Eenum_%s_none = 0, %s };" % (
                m["name"], m["name"], ", ".join(enumerators(m["name"], m["enum"]))))
    if has_document(c):
        h.append("    static constexpr const char* k_document_name = \"cc:%s\";" % c["element"])
    h.append("    // The expected attributes and child elements; the token is the entry's place.")
    h.append("    static const lmx::s_event_map attr_event_map[];")
    h.append("    static const lmx::s_event_map elem_event_map[];")
    h.append("    %s();" % n)
    if has_document(c):
        h.append("    %s(const char* file_name, lmx::elmx_error* error);" % n)
        h.append("    %s(const char* data, unsigned long length, lmx::elmx_error* error);" % n)
        h.append("    %s(const std::string& text, lmx::elmx_error* error);" % n)
    h.append("    %s(const %s& other);" % (n, n))
    h.append("    %s& operator=(const %s& other);" % (n, n))
    h.append("    virtual ~%s();" % n)
    h.append("    void swap(%s& other);" % n)
    h.append("    void init();\n    void release();\n    void reset();\n    bool is_occurs_ok() const;")
    # accessors
    for m in c["members"]:
        h.extend(header_accessors(c, m))
    if c["content"] == "choice":
        h.append("    elmx_chosen get_chosen() const { return m_chosen; }")
        h.append("    void release_choice();")
        for a in c["alternatives"]:
            an = a["name"]
            if a["kind"] == "value":
                h.append("    %s get_%s() const;" % (CTYPES[a["vtype"]], an))
                h.append("    lmx::elmx_error set_%s(%s value);" % (an, CTYPES[a["vtype"]]))
            elif a["kind"] == "text":
                h.append("    const std::wstring& get_%s() const;" % an)
                h.append("    lmx::elmx_error set_%s(const std::wstring& value);" % an)
                if a.get("enum"):
                    h.append("    bool setenum_%s(int value);" % an)
                    h.append("    Eenum_%s getenum_%s() const;" % (an, an))
            else:
                h.append("    const %s& get_%s() const;" % (a["cls"], an))
                h.append("    %s& get_%s();" % (a["cls"], an))
                h.append("    %s& assign_%s(const %s& value);" % (a["cls"], an, a["cls"]))
        h.append("    bool is_member(const lmx::c_xml_reader& reader) const;")
        h.append("    bool unmarshal(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error);")
        h.append("    lmx::elmx_error marshal_child_elements(lmx::c_xml_writer& writer) const;")
        if c["element"]:
            h.append("    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);")
            h.append("    bool unmarshal_attributes(lmx::c_xml_reader& reader, const std::string& name, "
                     "lmx::elmx_error* error);")
            h.append("    lmx::elmx_error unmarshal_attributes_check(lmx::c_xml_reader& reader);")
            h.append("    bool unmarshal_body(lmx::c_xml_reader& reader, const std::string& name, "
                     "lmx::elmx_error* error);")
            h.append("    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;")
        else:
            h.append("    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;")
    elif c["content"] == "group":
        h.append("    bool is_member(const lmx::c_xml_reader& reader) const;")
        h.append("    bool unmarshal(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error);")
        h.append("    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;")
    else:
        if has_document(c):
            h.extend(header_document_ops())
        h.append("    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);")
        h.append("    bool unmarshal_attributes(lmx::c_xml_reader& reader, const std::string& name, "
                 "lmx::elmx_error* error);")
        h.append("    lmx::elmx_error unmarshal_attributes_check(lmx::c_xml_reader& reader);")
        if c["content"] == "elements":
            h.append("    bool unmarshal_body(lmx::c_xml_reader& reader, const std::string& name, "
                     "lmx::elmx_error* error);")
        h.append("    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;")
        h.append("    void marshal_attributes(lmx::c_xml_writer& writer) const;")
        h.append("    lmx::elmx_error marshal_child_elements(lmx::c_xml_writer& writer) const;")
    for line in c.get("extra_header", ()):
        h.append("    " + line if line else "")
    h.append("\nprivate:")
    if c["content"] == "choice":
        h.append("    elmx_chosen m_chosen = Echoice_not_set;")
        for a in c["alternatives"]:
            if a["kind"] == "value":
                h.append("    %s m_%s = 0;" % (CTYPES[a["vtype"]], a["name"]))
                continue
            t = "std::wstring" if a["kind"] == "text" else a["cls"]
            h.append("    std::unique_ptr<%s> m_%s;" % (t, a["name"]))
    for m in c["members"]:
        k = m["kind"]
        if k in ("attr", "text", "childvalue"):
            init = " = 0" if m["vtype"] in SCALARS and m["vtype"] != "bool" else (" = false" if m["vtype"] == "bool" else "")
            h.append("    %s m_%s%s;" % (ctype(m), m["name"], init))
            h.append("    bool m_%s_isset = false;" % m["name"])
        elif k in ("valuelist", "childvaluelist"):
            h.append("    std::vector<double> m_%s;" % m["name"])
            h.append("    bool m_%s_isset = false;" % m["name"])
        elif k in ("child", "group"):
            h.append("    %s m_%s;" % (m["cls"], m["name"]))
            h.append("    bool m_%s_isset = false;" % m["name"])
        elif k in ("childlist", "grouplist"):
            h.append("    std::vector<%s*> m_%s;" % (m["cls"], m["name"]))
    h.append("};\n")
    return "\n".join(h)


def header_document_ops():
    return [
        "    lmx::elmx_error unmarshal(const char* file_name);",
        "    lmx::elmx_error unmarshal(const char* data, unsigned long length);",
        "    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader);",
        "    lmx::elmx_error marshal(const char* file_name) const;",
        "    lmx::elmx_error marshal(std::string* text) const;",
        "    lmx::elmx_error marshal(std::ostream& os) const;",
    ]


def header_derived(c):
    n, b = c["name"], c["base"]
    h = ["class %s : public %s {\npublic:" % (n, b)]
    h.append("    static constexpr const char* k_document_name = \"cc:%s\";" % c["element"])
    h.append("    %s() = default;" % n)
    if c["reading_ctors"]:
        h.append("    %s(const char* file_name, lmx::elmx_error* error);" % n)
        h.append("    %s(const char* data, unsigned long length, lmx::elmx_error* error);" % n)
        h.append("    %s(const std::string& text, lmx::elmx_error* error);" % n)
    h.append("    %s(const %s& other) = default;" % (n, n))
    h.append("    %s& operator=(const %s& other) = default;" % (n, n))
    h.append("    ~%s() override = default;" % n)
    h.append("    using %s::marshal;\n    using %s::unmarshal;" % (b, b))
    h.extend(header_document_ops())
    h.append("};\n")
    return "\n".join(h)


def header_accessors(c, m):
    n, k, h = m["name"], m["kind"], []
    if k in ("attr", "text", "childvalue"):
        if not m["required"]:
            h.append("    bool isset_%s() const { return m_%s_isset; }" % (n, n))
            h.append("    void unset_%s() { m_%s_isset = false; }" % (n, n))
        h.append("    %s get_%s() const { return m_%s; }" % (ret_type(m), n, n))
        h.append("    lmx::elmx_error set_%s(%s value)\n    {\n        m_%s = value;\n        m_%s_isset = true;\n"
                 "        return lmx::ELMX_OK;\n    }" % (n, arg_type(m), n, n))
        if m.get("enum"):
            h.append("    bool setenum_%s(int value);" % n)
            h.append("    Eenum_%s getenum_%s() const;" % (n, n))
    elif k in ("valuelist", "childvaluelist"):
        if k == "childvaluelist":
            h.append("    bool isset_%s() const { return m_%s_isset; }" % (n, n))
            h.append("    void unset_%s() { m_%s_isset = false; }" % (n, n))
        h.append("    size_t size_%s() const { return m_%s.size(); }" % (n, n))
        h.append("    lmx::elmx_error append_%s(double value);" % n)
        h.append("    double get_%s(size_t index) const;" % n)
        h.append("    lmx::elmx_error set_%s(size_t index, double value);" % n)
        h.append("    lmx::elmx_error insert_%s(size_t index, double value);" % n)
        h.append("    void delete_%s(size_t index);" % n)
        h.append("    void clear_%s() { m_%s.clear(); }" % (n, n))
    elif k in ("child", "group"):
        cls = m["cls"]
        if not m["required"] or k == "child":
            if not m["required"]:
                h.append("    bool isset_%s() const { return m_%s_isset; }" % (n, n))
                h.append("    void unset_%s() { m_%s_isset = false; }" % (n, n))
        h.append("    const %s& get_%s() const { return m_%s; }" % (cls, n, n))
        h.append("    %s& get_%s()\n    {\n        m_%s_isset = true;\n        return m_%s;\n    }" % (cls, n, n, n))
        h.append("    %s& assign_%s(const %s& value);" % (cls, n, cls))
    elif k in ("childlist", "grouplist"):
        cls = m["cls"]
        h.append("    size_t size_%s() const { return m_%s.size(); }" % (n, n))
        h.append("    lmx::elmx_error append_%s();" % n)
        h.append("    %s& back_%s();" % (cls, n))
        h.append("    const %s& get_%s(size_t index) const;" % (cls, n))
        h.append("    %s& get_%s(size_t index);" % (cls, n))
        h.append("    lmx::elmx_error insert_%s(size_t index);" % n)
        h.append("    void delete_%s(size_t index);" % n)
        h.append("    void clear_%s();" % n)
        h.append("    %s& assign_%s(size_t index, const %s& value);" % (cls, n, cls))
    return h


# ---------------------------------------------------------------------------------------------
# Source


def attribute_names(c):
    return [m["name"] for m in c["members"] if m["kind"] == "attr"]


def element_names(c):
    if c["content"] == "choice":
        return [a["name"] for a in c["alternatives"]]
    if c["content"] == "group":
        return [c["entry"]]
    return [m["name"] for m in c["members"] if m["kind"] in ("childvalue", "childvaluelist", "child", "childlist")]


def event_map(name, entries, ns):
    rows = ["    { %s, \"%s\", %d, %d }," % (ns, e, len(e), i) for i, e in enumerate(entries)]
    rows.append("    { 0, nullptr, 0, lmx::TOKEN_UNKNOWN },")
    return "const lmx::s_event_map %s[] = {\n%s\n};\n" % (name, "\n".join(rows))


def use_event_maps(c, text):
    """Name matching goes through the class's event maps."""
    for i, e in enumerate(element_names(c)):
        text = text.replace('reader.is_start(k_core_ns_id, "%s")' % e,
                            "shape::is_child(reader, elem_event_map, %d)" % i)
    for i, a in enumerate(attribute_names(c)):
        text = text.replace('shape::is_attribute(reader, name, "%s")' % a,
                            "shape::is_token(reader, attr_event_map, %d)" % i)
    return text


def source_class(c):
    if c["base"]:
        return source_document(c, c["name"]) + (source_reading_ctors(c["name"]) if c["reading_ctors"] else "")
    if c["content"] == "entries":
        return source_entries(c)
    if c["content"] == "nillable":
        return source_nillable(c)
    n = c["name"]
    return (event_map("%s::attr_event_map" % n, attribute_names(c), "lmx::NS_ID_NONE")
            + event_map("%s::elem_event_map" % n, element_names(c), "k_core_ns_id")
            + use_event_maps(c, source_class_body(c)))


def source_class_body(c):
    n = c["name"]
    s = []
    s.append(source_lifecycle(c))
    s.append(source_accessors(c))
    if c["content"] == "choice":
        s.append(source_choice(c))
    elif c["content"] == "group":
        s.append(source_group(c))
    else:
        if has_document(c):
            s.append(source_document(c, n))
            s.append(source_reading_ctors(n))
        s.append(source_element(c))
    return "\n".join(s)


def source_reading_ctors(n):
    out = []
    out.append("%s::%s(const char* file_name, lmx::elmx_error* error)\n{\n    *error = lmx::ELMX_UNDEFINED_ERROR;\n"
               "    *error = unmarshal(file_name);\n}\n" % (n, n))
    out.append("%s::%s(const char* data, unsigned long length, lmx::elmx_error* error)\n{\n"
               "    *error = lmx::ELMX_UNDEFINED_ERROR;\n    *error = unmarshal(data, length);\n}\n" % (n, n))
    out.append("%s::%s(const std::string& text, lmx::elmx_error* error)\n{\n    *error = lmx::ELMX_UNDEFINED_ERROR;\n"
               "    *error = unmarshal(text.data(), text.size());\n}\n" % (n, n))
    return "\n".join(out)


def source_document(c, n):
    el = c["element"]
    return """lmx::elmx_error %(n)s::unmarshal(const char* file_name)
{
    return lmx::unmarshal(this, std::string(file_name));
}

lmx::elmx_error %(n)s::unmarshal(const char* data, unsigned long length)
{
    return lmx::unmarshal(this, data, static_cast<size_t>(length));
}

lmx::elmx_error %(n)s::unmarshal(lmx::c_xml_reader& reader)
{
    // A document that needs more memory than there is is a document not read.
    try {
        reader.set_ns_map(ns_map_reader);
        std::string name;
        lmx::elmx_error code = reader.get_element_event(&name);
        if (code != lmx::ELMX_OK)
            return reader.handle_reader_error(code, name);
        if (reader.get_current_event() != lmx::c_xml_reader::EXE_START || !reader.is_element(k_core_ns_id, "%(el)s"))
            return reader.handle_error(lmx::ELMX_ELEMENT_NOT_FOUND, name);
        return unmarshal(reader, name);
    } catch (const std::exception&) {
        return reader.handle_exception();
    }
}

lmx::elmx_error %(n)s::marshal(const char* file_name) const
{
    return lmx::marshal(*this, file_name);
}

lmx::elmx_error %(n)s::marshal(std::string* text) const
{
    return lmx::marshal(*this, text);
}

lmx::elmx_error %(n)s::marshal(std::ostream& os) const
{
    return lmx::marshal(*this, os);
}
""" % dict(n=n, el=el)


def source_lifecycle(c):
    n = c["name"]
    s = []
    s.append("%s::%s() = default;\n" % (n, n))
    # copy
    body = []
    for m in c["members"]:
        k, mn = m["kind"], m["name"]
        if k in ("attr", "text", "childvalue"):
            if m.get("enum"):
                body.append("    if (other.m_%s_isset)\n        setenum_%s(other.getenum_%s());" % (mn, mn, mn))
            else:
                body.append("    if (other.m_%s_isset) {\n        m_%s = other.m_%s;\n        m_%s_isset = true;\n    }"
                            % (mn, mn, mn, mn))
        elif k == "valuelist":
            # The copy of a value-list spectrum always has its list.
            body.append("    m_%s = other.m_%s;\n    m_%s_isset = true;" % (mn, mn, mn))
        elif k == "childvaluelist":
            body.append("    if (other.m_%s_isset) {\n        m_%s = other.m_%s;\n        m_%s_isset = true;\n    }"
                        % (mn, mn, mn, mn))
        elif k in ("child", "group"):
            body.append("    if (other.m_%s_isset) {\n        m_%s = other.m_%s;\n        m_%s_isset = true;\n    }"
                        % (mn, mn, mn, mn))
        elif k in ("childlist", "grouplist"):
            body.append("    for (const %s* entry : other.m_%s)\n        m_%s.push_back(new %s(*entry));"
                        % (m["cls"], mn, mn, m["cls"]))
    if c["content"] == "choice":
        for a in c["alternatives"]:
            an = a["name"]
            if a["kind"] == "value":
                body.append("    if (other.m_chosen == E%s)\n        set_%s(other.m_%s);" % (an, an, an))
            elif a["kind"] == "text" and a.get("enum"):
                body.append("    if (other.m_chosen == E%s && other.m_%s)\n        setenum_%s(other.getenum_%s());"
                            % (an, an, an, an))
            elif a["kind"] == "text":
                body.append("    if (other.m_chosen == E%s && other.m_%s)\n        set_%s(*other.m_%s);"
                            % (an, an, an, an))
            else:
                body.append("    if (other.m_chosen == E%s && other.m_%s)\n        get_%s() = *other.m_%s;"
                            % (an, an, an, an))
    s.append("%s::%s(const %s& other)\n{\n    try {\n%s\n    } catch (...) {\n        release();\n        throw;\n    }\n}\n"
             % (n, n, n, "\n".join("    " + l for l in "\n".join(body).split("\n")) if body else "        (void)other;"))
    s.append("%s& %s::operator=(const %s& other)\n{\n    %s copy(other);\n    swap(copy);\n    return *this;\n}\n"
             % (n, n, n, n))
    s.append("%s::~%s()\n{\n    release();\n}\n" % (n, n))
    sw = []
    for m in c["members"]:
        k, mn = m["kind"], m["name"]
        if k in ("child", "group"):
            sw.append("    m_%s.swap(other.m_%s);" % (mn, mn))
        else:
            sw.append("    std::swap(m_%s, other.m_%s);" % (mn, mn))
        if k not in ("childlist", "grouplist"):
            sw.append("    std::swap(m_%s_isset, other.m_%s_isset);" % (mn, mn))
    if c["content"] == "choice":
        sw.append("    std::swap(m_chosen, other.m_chosen);")
        for a in c["alternatives"]:
            sw.append("    std::swap(m_%s, other.m_%s);" % (a["name"], a["name"]))
    s.append("void %s::swap(%s& other)\n{\n%s\n}\n" % (n, n, "\n".join(sw) if sw else "    (void)other;"))
    ini = []
    for m in c["members"]:
        if m["kind"] not in ("childlist", "grouplist"):
            ini.append("    m_%s_isset = false;" % m["name"])
    if c["content"] == "choice":
        ini.append("    release_choice();")
    s.append("void %s::init()\n{\n%s\n}\n" % (n, "\n".join(ini)))
    rel = []
    for m in c["members"]:
        if m["kind"] in ("childlist", "grouplist"):
            rel.append("    clear_%s();" % m["name"])
    if c["content"] == "choice":
        rel.append("    release_choice();")
    s.append("void %s::release()\n{\n%s\n}\n" % (n, "\n".join(rel)))
    s.append("void %s::reset()\n{\n    %s fresh;\n    swap(fresh);\n}\n" % (n, n))
    conds = []
    for m in c["members"]:
        k = m["kind"]
        if k in ("childlist", "grouplist"):
            if m["min_occurs"] > 0 and m.get("occurs_checked", True):
                conds.append("!m_%s.empty()" % m["name"])
        elif m["required"]:
            conds.append("m_%s_isset" % m["name"])
    if c["content"] == "choice":
        conds.append("m_chosen != Echoice_not_set")
    s.append("bool %s::is_occurs_ok() const\n{\n    return %s;\n}\n" % (n, " && ".join(conds) if conds else "true"))
    return "\n".join(s)


def source_accessors(c):
    n = c["name"]
    s = []
    for m in c["members"]:
        k, mn = m["kind"], m["name"]
        if k in ("attr", "text", "childvalue") and m.get("enum"):
            e, cnt = m["enum"], len(ENUMS[m["enum"]])
            s.append("bool %s::setenum_%s(int value)\n{\n    if (value < 1 || value > %d)\n        return false;\n"
                     "    m_%s = *enum_%d[value - 1];\n    m_%s_isset = true;\n    return true;\n}\n"
                     % (n, mn, cnt, mn, e, mn))
            s.append("%s::Eenum_%s %s::getenum_%s() const\n{\n    return static_cast<Eenum_%s>(shape::enumerator(m_%s, "
                     "enum_%d, %d));\n}\n" % (n, mn, n, mn, mn, mn, e, cnt))
        elif k in ("valuelist", "childvaluelist"):
            s.append("""lmx::elmx_error %(n)s::append_%(m)s(double value)
{
    m_%(m)s.push_back(value);
    m_%(m)s_isset = true;
    return lmx::ELMX_OK;
}

double %(n)s::get_%(m)s(size_t index) const
{
    return index < m_%(m)s.size() ? m_%(m)s[index] : 0.0;
}

lmx::elmx_error %(n)s::set_%(m)s(size_t index, double value)
{
    if (index < m_%(m)s.size())
        m_%(m)s[index] = value;
    else
        m_%(m)s.push_back(value);
    m_%(m)s_isset = true;
    return lmx::ELMX_OK;
}

lmx::elmx_error %(n)s::insert_%(m)s(size_t index, double value)
{
    if (index < m_%(m)s.size())
        m_%(m)s.insert(m_%(m)s.begin() + static_cast<std::ptrdiff_t>(index), value);
    else
        m_%(m)s.push_back(value);
    m_%(m)s_isset = true;
    return lmx::ELMX_OK;
}

void %(n)s::delete_%(m)s(size_t index)
{
    if (index < m_%(m)s.size())
        m_%(m)s.erase(m_%(m)s.begin() + static_cast<std::ptrdiff_t>(index));
}
""" % dict(n=n, m=mn))
        elif k in ("child", "group"):
            s.append("%s& %s::assign_%s(const %s& value)\n{\n    %s copy(value);\n    m_%s.swap(copy);\n"
                     "    m_%s_isset = true;\n    return m_%s;\n}\n" % (m["cls"], n, mn, m["cls"], m["cls"], mn, mn, mn))
        elif k in ("childlist", "grouplist"):
            s.append("""lmx::elmx_error %(n)s::append_%(m)s()
{
    std::unique_ptr<%(c)s> entry(new %(c)s);
    m_%(m)s.push_back(entry.get());
    entry.release();
    return lmx::ELMX_OK;
}

%(c)s& %(n)s::back_%(m)s()
{
    if (m_%(m)s.empty())
        append_%(m)s();
    return *m_%(m)s.back();
}

const %(c)s& %(n)s::get_%(m)s(size_t a_index) const
{
    assert(a_index < m_%(m)s.size());
    static const %(c)s kNone;
    return a_index < m_%(m)s.size() ? *m_%(m)s[a_index] : kNone;
}

%(c)s& %(n)s::get_%(m)s(size_t index)
{
    while (m_%(m)s.size() <= index)
        append_%(m)s();
    return *m_%(m)s[index];
}

lmx::elmx_error %(n)s::insert_%(m)s(size_t index)
{
    if (index >= m_%(m)s.size())
        return append_%(m)s();
    std::unique_ptr<%(c)s> entry(new %(c)s);
    m_%(m)s.insert(m_%(m)s.begin() + static_cast<std::ptrdiff_t>(index), entry.get());
    entry.release();
    return lmx::ELMX_OK;
}

void %(n)s::delete_%(m)s(size_t index)
{
    assert(index < m_%(m)s.size());
    if (index >= m_%(m)s.size())
        return;
    delete m_%(m)s[index];
    m_%(m)s.erase(m_%(m)s.begin() + static_cast<std::ptrdiff_t>(index));
}

void %(n)s::clear_%(m)s()
{
    while (!m_%(m)s.empty()) {
        delete m_%(m)s.back();
        m_%(m)s.pop_back();
    }
}

%(c)s& %(n)s::assign_%(m)s(size_t index, const %(c)s& value)
{
    %(c)s& entry = get_%(m)s(index);
    %(c)s copy(value);
    entry.swap(copy);
    return entry;
}
""" % dict(n=n, m=mn, c=m["cls"]))
    return "\n".join(s)


def source_attributes(c):
    n = c["name"]
    attrs = [m for m in c["members"] if m["kind"] == "attr"]
    s = ["bool %s::unmarshal_attributes(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error)\n{"
         % n]
    for m in attrs:
        mn = m["name"]
        s.append("""    if (shape::is_attribute(reader, name, "%(m)s")) {
        // A hook that lets reading go on takes the repeated value in place of the first.
        if (m_%(m)s_isset) {
            *error = reader.handle_error(lmx::ELMX_ATTRIBUTE_ALREADY_READ, name);
            if (*error != lmx::ELMX_OK)
                return true;
        }
        std::string text;
        if (!reader.get_attribute_value(&text, %(ws)s)) {
            *error = reader.handle_error(lmx::ELMX_UNABLE_TO_READ_ATTRIBUTE_VALUE, name);
            return true;
        }
        lmx::elmx_error code = lmx::ELMX_OK;
%(read)s        %(flag)s
        *error = code;
        return true;
    }""" % dict(m=mn, ws=ws(m["vtype"]), read=indent(read_value(m, "m_" + mn, "name"), 8),
                flag=set_flag(m, "m_%s_isset" % mn, 8)))
    if not attrs:
        s.append("    (void)reader;\n    (void)name;\n    (void)error;")
    s.append("    return false;\n}\n")
    s.append("lmx::elmx_error %s::unmarshal_attributes_check(lmx::c_xml_reader& reader)\n{" % n)
    req = [m for m in attrs if m["required"]]
    if req:
        s.append("    if (%s)\n        return reader.handle_error(lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, \"%s\");"
                 % (" || ".join("!m_%s_isset" % m["name"] for m in req), own_item(c)))
    else:
        s.append("    (void)reader;")
    s.append("    return lmx::ELMX_OK;\n}\n")
    return "\n".join(s)


ATTRIBUTE_LOOP = """    shape::name_guard guard(reader, name);
    lmx::elmx_error error = lmx::ELMX_OK;
    while (reader.get_attribute_event(nullptr) == lmx::c_xml_reader::EXAE_ATTRIBUTE) {
        if (unmarshal_attributes(reader, reader.get_attribute_name(), &error)) {
            if (error != lmx::ELMX_OK)
                return error;
            continue;
        }
        if (reader.is_xsi_attribute())
            continue;
        if ((error = reader.handle_error(lmx::ELMX_UNEXPECTED_ATTRIBUTE, name)) != lmx::ELMX_OK)
            return error;
    }
    if ((error = unmarshal_attributes_check(reader)) != lmx::ELMX_OK)
        return error;
"""


def indent(text, n):
    pad = " " * n
    return "".join(pad + l + "\n" if l.strip() else "\n" for l in text.rstrip("\n").split("\n"))


def source_element(c):
    n = c["name"]
    s = [source_attributes(c)]
    content = c["content"]
    body = ATTRIBUTE_LOOP
    if content == "empty":
        body += """    if (!shape::advance(reader, name, &error))
        return error;
    if (!shape::is_end(reader))
        return reader.handle_error(lmx::ELMX_BAD_END_OF_ELEMENT, name);
    return lmx::ELMX_OK;
"""
    elif content in ("simple", "valuelist"):
        m = [m for m in c["members"] if m["kind"] in ("text", "valuelist")][0]
        mode = ws(m.get("vtype", "double"))
        if m["kind"] == "valuelist":
            # The list reader splits on any whitespace itself; collapsing first would only copy.
            mode = "lmx::EXWS_PRESERVE"
            read = "code = shape::read_double_list(reader, text, name, false, &m_%s);\n" % m["name"]
        else:
            read = read_value(m, "m_" + m["name"], "name")
        body += """    std::string& text = reader.value_buffer();
    lmx::elmx_error code = reader.get_element_value(&text, %(ws)s);
    if (code != lmx::ELMX_OK)
        return code == lmx::ELMX_BAD_END_OF_ELEMENT ? reader.handle_error(code, name) : reader.handle_reader_error(code, name);
%(read)s    %(flag)s
    return code;
""" % dict(ws=mode, read=indent(read, 4), flag=set_flag(m, "m_%s_isset" % m["name"], 4))
    elif content == "elements":
        body += """    if (!shape::advance(reader, name, &error))
        return error;
    if (shape::is_end(reader))
        return %s;
    if (!unmarshal_body(reader, name, &error))
        return error;
    if (!shape::is_end(reader))
        return reader.handle_error(lmx::ELMX_BAD_END_OF_ELEMENT, name);
    return lmx::ELMX_OK;
""" % ("reader.handle_error(lmx::ELMX_UNEXPECTED_EMPTY_ELEMENT, name)" if has_required_content(c) else "lmx::ELMX_OK")
    s.append("lmx::elmx_error %s::unmarshal(lmx::c_xml_reader& reader, const std::string& name)\n{\n%s}\n" % (n, body))
    if content == "elements":
        s.append(source_body(c))
    # writing
    w = ["lmx::elmx_error %s::marshal(lmx::c_xml_writer& writer, const char* name) const\n{" % n,
         "    writer.ensure_ns_map(ns_map_writer_1);",
         "    if (!is_occurs_ok())\n        return writer.handle_error(lmx::ELMX_OCCURRENCE_ERROR, name);",
         "    writer.start_element(name);", "    marshal_attributes(writer);"]
    if content == "empty":
        w.append("    writer.end_empty_tag();\n    return lmx::ELMX_OK;")
    elif content in ("simple", "valuelist"):
        w.append("    writer.end_start_tag_simple();\n    lmx::elmx_error code = marshal_child_elements(writer);\n"
                 "    if (code != lmx::ELMX_OK)\n        return code;\n    writer.end_element_simple(name);\n"
                 "    return lmx::ELMX_OK;")
    else:
        w.append("    writer.end_start_tag();\n    lmx::elmx_error code = marshal_child_elements(writer);\n"
                 "    if (code != lmx::ELMX_OK)\n        return code;\n    writer.end_element(name);\n"
                 "    return lmx::ELMX_OK;")
    w.append("}\n")
    s.append("\n".join(w))
    a = ["void %s::marshal_attributes(lmx::c_xml_writer& writer) const\n{" % n]
    attrs = [m for m in c["members"] if m["kind"] == "attr"]
    for m in attrs:
        cond = "" if m["required"] else "if (m_%s_isset)\n        " % m["name"]
        if m["vtype"] == "wstring":
            a.append("    %swriter.attribute_text(\"%s\", m_%s);" % (cond, m["name"], m["name"]))
        else:
            a.append("    %swriter.attribute(\"%s\", %s);" % (cond, m["name"], fmt(m, "m_" + m["name"])))
    if not attrs:
        a.append("    (void)writer;")
    a.append("}\n")
    s.append("\n".join(a))
    ch = ["lmx::elmx_error %s::marshal_child_elements(lmx::c_xml_writer& writer) const\n{" % n]
    if content == "empty":
        ch.append("    (void)writer;")
    elif content == "simple":
        m = [m for m in c["members"] if m["kind"] == "text"][0]
        ch.append("    writer.raw(%s);" % fmt(m, "m_" + m["name"]))
    elif content == "valuelist":
        m = [m for m in c["members"] if m["kind"] == "valuelist"][0]
        ch.append("    writer.double_list(m_%s);" % m["name"])
    else:
        if any(m["kind"] in ("child", "childlist", "group", "grouplist") for m in c["members"]):
            ch.append("    lmx::elmx_error code = lmx::ELMX_OK;")
        for m in c["members"]:
            k, mn = m["kind"], m["name"]
            if k == "childvalue":
                cond = "" if m["required"] else "if (m_%s_isset)\n        " % mn
                if m["vtype"] == "double":
                    ch.append("    %swriter.simple_double(\"cc:%s\", m_%s);" % (cond, mn, mn))
                else:
                    ch.append("    %swriter.simple_element(\"cc:%s\", %s);" % (cond, mn, fmt(m, "m_" + mn)))
            elif k == "childvaluelist":
                ch.append("    if (!m_%s.empty())\n        writer.simple_element(\"cc:%s\", shape::write_double_list(m_%s));"
                          % (mn, mn, mn))
            elif k == "child":
                cond = "true" if m["required"] else "m_%s_isset" % mn
                ch.append("    if (%s && (code = m_%s.marshal(writer, \"cc:%s\")) != lmx::ELMX_OK)\n        return code;"
                          % (cond, mn, mn))
            elif k == "childlist":
                ch.append("    for (const %s* entry : m_%s)\n        if ((code = entry->marshal(writer, \"cc:%s\")) != "
                          "lmx::ELMX_OK)\n            return code;" % (m["cls"], mn, mn))
            elif k == "group":
                ch.append("    if ((code = m_%s.marshal(writer, \"\")) != lmx::ELMX_OK)\n        return code;" % mn)
            elif k == "grouplist":
                ch.append("    for (const %s* entry : m_%s)\n        if ((code = entry->marshal(writer, \"\")) != "
                          "lmx::ELMX_OK)\n            return code;" % (m["cls"], mn))
    ch.append("    return lmx::ELMX_OK;\n}\n")
    s.append("\n".join(ch))
    return "\n".join(s)


def source_body(c):
    n = c["name"]
    s = ["bool %s::unmarshal_body(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error)\n{" % n]
    for m in c["members"]:
        k, mn = m["kind"], m["name"]
        if k == "attr":
            continue
        missing = ""
        if m["required"] and k in ("childvalue", "child"):
            missing = (" else {\n        if ((*error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, \"cc:%s\")) "
                       "!= lmx::ELMX_OK)\n            return false;\n    }" % mn)
        if k in ("childvalue", "childvaluelist"):
            if k == "childvalue":
                read = read_value(m, "m_" + mn, "child")
                mode = ws(m["vtype"])
            else:
                read = "code = shape::read_double_list(reader, text, child, %s, &m_%s);\n" % (
                    "true" if m["positive"] else "false", mn)
                mode = "lmx::EXWS_PRESERVE"
            s.append("""    if (reader.is_start(k_core_ns_id, "%(m)s")) {
        const std::string& child = reader.get_name();
        std::string& text = reader.value_buffer();
        lmx::elmx_error code = reader.get_element_value(&text, %(ws)s);
        if (code != lmx::ELMX_OK) {
            *error = code == lmx::ELMX_BAD_END_OF_ELEMENT ? reader.handle_error(code, child) : reader.handle_reader_error(code, child);
            if (*error != lmx::ELMX_OK)
                return false;
        } else {
%(read)s            %(flag)s
            if (code != lmx::ELMX_OK) {
                *error = code;
                return false;
            }
        }
        if (!shape::advance(reader, name, error))
            return false;
    }%(missing)s""" % dict(m=mn, ws=mode, read=indent(read, 12), missing=missing,
                           flag=set_flag(m, "m_%s_isset" % mn, 12)))
        elif k == "child":
            s.append("""    if (reader.is_start(k_core_ns_id, "%(m)s")) {
        lmx::elmx_error code = m_%(m)s.unmarshal(reader, reader.get_name());
        if (code != lmx::ELMX_OK) {
            *error = code;
            return false;
        }
        m_%(m)s_isset = true;
        if (!shape::advance(reader, name, error))
            return false;
    }%(missing)s""" % dict(m=mn, missing=missing))
        elif k == "childlist":
            first = m["first_item"] or "cc:" + mn
            empty = m["empty_item"] or "cc:" + (c["element"] or c["name"])
            if m["min_occurs"] > 0:
                s.append("""    if (!reader.is_start(k_core_ns_id, "%s")) {
        if ((*error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, "%s")) != lmx::ELMX_OK)
            return false;
    }""" % (mn, first))
            s.append("""    while (reader.is_start(k_core_ns_id, "%(m)s")) {
        append_%(m)s();
        lmx::elmx_error code = m_%(m)s.back()->unmarshal(reader, reader.get_name());
        if (code != lmx::ELMX_OK) {
            *error = code;
            return false;
        }
        if (!shape::advance(reader, name, error))
            return false;
    }""" % dict(m=mn))
            if m["min_occurs"] > 0:
                s.append("""    if (m_%s.empty()) {
        if ((*error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, "%s")) != lmx::ELMX_OK)
            return false;
    }""" % (mn, empty))
        elif k == "group":
            s.append("""    if (m_%(m)s.is_member(reader)) {
        if (!m_%(m)s.unmarshal(reader, name, error))
            return false;
        m_%(m)s_isset = true;
    } else {
        if ((*error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, "%(item)s")) != lmx::ELMX_OK)
            return false;
    }""" % dict(m=mn, item=m["item"]))
        elif k == "grouplist":
            if m["first_item"]:
                s.append("""    if (!%(c)s().is_member(reader)) {
        if ((*error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, "%(first)s")) != lmx::ELMX_OK)
            return false;
    }""" % dict(c=m["cls"], first=m["first_item"]))
            s.append("""    while (%(c)s().is_member(reader)) {
        append_%(m)s();
        if (!m_%(m)s.back()->unmarshal(reader, name, error))
            return false;
    }
    if (m_%(m)s.empty()) {
        if ((*error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, "%(empty)s")) != lmx::ELMX_OK)
            return false;
    }""" % dict(m=mn, c=m["cls"], empty=m["empty_item"]))
    s.append("    return true;\n}\n")
    return "\n".join(s)


def source_group(c):
    n = c["name"]
    entry = c["entry"]
    return """bool %(n)s::is_member(const lmx::c_xml_reader& reader) const
{
    return reader.is_start(k_core_ns_id, "%(e)s");
}

bool %(n)s::unmarshal(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error)
{
    if (!reader.is_start(k_core_ns_id, "%(e)s")) {
        if ((*error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, "cc:%(e)s")) != lmx::ELMX_OK)
            return false;
    }
    while (reader.is_start(k_core_ns_id, "%(e)s")) {
        append_%(e)s();
        lmx::elmx_error code = m_%(e)s.back()->unmarshal(reader, reader.get_name());
        if (code != lmx::ELMX_OK) {
            *error = code;
            return false;
        }
        if (!shape::advance(reader, name, error))
            return false;
    }
    if (m_%(e)s.empty()) {
        if ((*error = reader.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, "%(item)s")) != lmx::ELMX_OK)
            return false;
    }
    return true;
}

lmx::elmx_error %(n)s::marshal(lmx::c_xml_writer& writer, const char* name) const
{
    if (!is_occurs_ok())
        return writer.handle_error(lmx::ELMX_OCCURRENCE_ERROR, name);
    for (const %(e)s* entry : m_%(e)s) {
        lmx::elmx_error code = entry->marshal(writer, "cc:%(e)s");
        if (code != lmx::ELMX_OK)
            return code;
    }
    return lmx::ELMX_OK;
}
""" % dict(n=n, e=entry, item=c["entry_item"])


def source_choice(c):
    n = c["name"]
    alts = c["alternatives"]
    s = []
    rel = ["void %s::release_choice()\n{" % n]
    for a in alts:
        if a["kind"] != "value":
            rel.append("    m_%s.reset();" % a["name"])
    rel.append("    m_chosen = Echoice_not_set;\n}\n")
    s.append("\n".join(rel))
    for a in alts:
        an = a["name"]
        if a["kind"] == "value":
            s.append("""%(t)s %(n)s::get_%(a)s() const
{
    return m_chosen == E%(a)s ? m_%(a)s : %(t)s();
}

lmx::elmx_error %(n)s::set_%(a)s(%(t)s value)
{
    if (m_chosen != E%(a)s) {
        release_choice();
        m_chosen = E%(a)s;
    }
    m_%(a)s = value;
    return lmx::ELMX_OK;
}
""" % dict(n=n, a=an, t=CTYPES[a["vtype"]]))
            continue
        if a["kind"] == "text":
            s.append("""const std::wstring& %(n)s::get_%(a)s() const
{
    static const std::wstring kNone;
    return m_chosen == E%(a)s && m_%(a)s ? *m_%(a)s : kNone;
}

lmx::elmx_error %(n)s::set_%(a)s(const std::wstring& value)
{
    if (m_chosen != E%(a)s || !m_%(a)s) {
        release_choice();
        m_%(a)s.reset(new std::wstring);
        m_chosen = E%(a)s;
    }
    *m_%(a)s = value;
    return lmx::ELMX_OK;
}
""" % dict(n=n, a=an))
            if a.get("enum"):
                e, cnt = a["enum"], len(ENUMS[a["enum"]])
                s.append("""bool %(n)s::setenum_%(a)s(int value)
{
    if (value < 1 || value > %(cnt)d)
        return false;
    set_%(a)s(*enum_%(e)d[value - 1]);
    return true;
}

%(n)s::Eenum_%(a)s %(n)s::getenum_%(a)s() const
{
    if (!m_%(a)s)
        return Eenum_%(a)s_none;
    return static_cast<Eenum_%(a)s>(shape::enumerator(*m_%(a)s, enum_%(e)d, %(cnt)d));
}
""" % dict(n=n, a=an, e=e, cnt=cnt))
        else:
            s.append("""const %(c)s& %(n)s::get_%(a)s() const
{
    static const %(c)s kNone;
    return m_chosen == E%(a)s && m_%(a)s ? *m_%(a)s : kNone;
}

%(c)s& %(n)s::get_%(a)s()
{
    if (m_chosen != E%(a)s || !m_%(a)s) {
        std::unique_ptr<%(c)s> fresh(new %(c)s);
        release_choice();
        m_%(a)s = std::move(fresh);
        m_chosen = E%(a)s;
    }
    return *m_%(a)s;
}

%(c)s& %(n)s::assign_%(a)s(const %(c)s& value)
{
    %(c)s copy(value);
    %(c)s& held = get_%(a)s();
    held.swap(copy);
    return held;
}
""" % dict(n=n, a=an, c=a["cls"]))
    s.append("bool %s::is_member(const lmx::c_xml_reader& reader) const\n{\n    return %s;\n}\n" % (
        n, " || ".join('reader.is_start(k_core_ns_id, "%s")' % a["name"] for a in alts)))
    # Reading the one alternative at the current element; the one chosen before is released first.
    u = ["bool %s::unmarshal(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error)\n{" % n]
    first = True
    for a in alts:
        an = a["name"]
        kw = "if" if first else "} else if"
        first = False
        u.append("    %s (reader.is_start(k_core_ns_id, \"%s\")) {\n        release_choice();" % (kw, an))
        if a["kind"] == "value":
            u.append("""        m_chosen = E%(a)s;
        const std::string& child = reader.get_name();
        std::string& text = reader.value_buffer();
        lmx::elmx_error code = reader.get_element_value(&text, lmx::EXWS_COLLAPSE);
        if (code != lmx::ELMX_OK) {
            *error = code == lmx::ELMX_BAD_END_OF_ELEMENT ? reader.handle_error(code, child) : reader.handle_reader_error(code, child);
            if (*error != lmx::ELMX_OK)
                return false;
        } else {
%(read)s            if (code != lmx::ELMX_OK) {
                *error = code;
                return false;
            }
        }""" % dict(a=an, read=indent(read_value(dict(a, min_length=0), "m_" + an, "child"), 12)))
        elif a["kind"] == "class":
            u.append("""        m_%(a)s.reset(new %(c)s);
        m_chosen = E%(a)s;
        lmx::elmx_error code = m_%(a)s->unmarshal(reader, reader.get_name());
        if (code != lmx::ELMX_OK) {
            *error = code;
            return false;
        }""" % dict(a=an, c=a["cls"]))
        else:
            check = "code = lmx::ELMX_OK;"
            if a.get("enum"):
                check = "code = shape::read_enumeration(reader, *m_%s, child, enum_%d, %d);" % (
                    an, a["enum"], len(ENUMS[a["enum"]]))
            elif a.get("min_length"):
                check = "code = shape::read_min_length(reader, *m_%s, child, %d);" % (an, a["min_length"])
            u.append("""        m_%(a)s.reset(new std::wstring);
        m_chosen = E%(a)s;
        const std::string& child = reader.get_name();
        std::string& text = reader.value_buffer();
        lmx::elmx_error code = reader.get_element_value(&text, %(ws)s);
        if (code != lmx::ELMX_OK) {
            *error = code == lmx::ELMX_BAD_END_OF_ELEMENT ? reader.handle_error(code, child) : reader.handle_reader_error(code, child);
            if (*error != lmx::ELMX_OK)
                return false;
        } else {
            *m_%(a)s = lmx::convert(text);
            %(check)s
            if (code != lmx::ELMX_OK) {
                *error = code;
                return false;
            }
        }""" % dict(a=an, check=check, ws="lmx::EXWS_COLLAPSE" if a.get("collapse") else "lmx::EXWS_PRESERVE"))
    u.append("""    } else {
        *error = reader.handle_error(lmx::ELMX_UNKNOWN_ELEMENT, %s);
        return *error == lmx::ELMX_OK;
    }
    return shape::advance(reader, name, error);
}
""" % ("reader.get_name()" if True else ""))
    s.append("\n".join(u))
    mc = ["lmx::elmx_error %s::marshal_child_elements(lmx::c_xml_writer& writer) const\n{\n    switch (m_chosen) {" % n]
    for a in alts:
        an = a["name"]
        if a["kind"] == "value":
            mc.append("    case E%s:\n        writer.simple_element(\"cc:%s\", %s);\n        return lmx::ELMX_OK;"
                      % (an, an, fmt(a, "m_" + an)))
            continue
        mc.append("    case E%s:\n        if (!m_%s)\n            return writer.handle_error(lmx::ELMX_TYPE_NOT_SET, \"%s\");"
                  % (an, an, an))
        if a["kind"] == "text":
            mc.append("        writer.simple_element(\"cc:%s\", lmx::escape(*m_%s));\n        return lmx::ELMX_OK;"
                      % (an, an))
        else:
            mc.append("        return m_%s->marshal(writer, \"cc:%s\");" % (an, an))
    mc.append("    default:\n        return writer.handle_error(lmx::ELMX_BAD_CHOICE, \"%s\");\n    }\n}\n" % c["choice_item"])
    s.append("\n".join(mc))
    if c["element"]:
        s.append("""bool %(n)s::unmarshal_attributes(lmx::c_xml_reader&, const std::string&, lmx::elmx_error*)
{
    return false;
}

lmx::elmx_error %(n)s::unmarshal_attributes_check(lmx::c_xml_reader&)
{
    return lmx::ELMX_OK;
}

bool %(n)s::unmarshal_body(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error)
{
    return unmarshal(reader, name, error);
}

lmx::elmx_error %(n)s::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
%(loop)s    if (!shape::advance(reader, name, &error))
        return error;
    if (shape::is_end(reader))
        return reader.handle_error(lmx::ELMX_UNEXPECTED_EMPTY_ELEMENT, name);
    if (!unmarshal_body(reader, name, &error))
        return error;
    if (!shape::is_end(reader))
        return reader.handle_error(lmx::ELMX_BAD_END_OF_ELEMENT, name);
    return lmx::ELMX_OK;
}

lmx::elmx_error %(n)s::marshal(lmx::c_xml_writer& writer, const char* name) const
{
    writer.ensure_ns_map(ns_map_writer_1);
    if (!is_occurs_ok())
        return writer.handle_error(lmx::ELMX_OCCURRENCE_ERROR, name);
    writer.start_element(name);
    writer.end_start_tag();
    lmx::elmx_error code = marshal_child_elements(writer);
    if (code != lmx::ELMX_OK)
        return code;
    writer.end_element(name);
    return lmx::ELMX_OK;
}
""" % dict(n=n, loop=ATTRIBUTE_LOOP))
    else:
        s.append("""lmx::elmx_error %s::marshal(lmx::c_xml_writer& writer, const char*) const
{
    return marshal_child_elements(writer);
}
""" % n)
    return "\n".join(s)


# ---------------------------------------------------------------------------------------------
# The entries of the colour groups: one alternative each, held through the union u; a run
# alternative holds a list of one or more objects.


def header_entries(c):
    n = c["name"]
    alts = c["alternatives"]
    h = ["class %s {\npublic:" % n]
    h.append("    enum elmx_chosen { %s, Echoice_not_set };" % ", ".join("E" + a["name"] for a in alts))
    h.append("    static const lmx::s_event_map elem_event_map[];")
    h.append("    %s();\n    %s(const %s& other);\n    %s& operator=(const %s& other);\n    virtual ~%s();"
             % (n, n, n, n, n, n))
    h.append("    void swap(%s& other);" % n)
    h.append("    void init();\n    void release();\n    void release_choice();\n    void no_choice_set();\n"
             "    void reset();\n    bool is_occurs_ok() const { return true; }")
    h.append("    elmx_chosen get_chosen() const { return m_chosen; }")
    for a in alts:
        an, cls = a["name"], a["cls"]
        if a["kind"] == "single":
            h.append("    const %s& get_%s() const;\n    %s& get_%s();\n    %s& assign_%s(const %s& value);"
                     % (cls, an, cls, an, cls, an, cls))
        else:
            h.append("    size_t size_%s() const;" % an)
            h.append("    lmx::elmx_error append_%s();" % an)
            h.append("    %s& back_%s();" % (cls, an))
            h.append("    lmx::elmx_error insert_%s(size_t a_index);" % an)
            h.append("    const %s& get_%s(size_t a_index) const;" % (cls, an))
            h.append("    %s& get_%s(size_t a_index);" % (cls, an))
            h.append("    void delete_%s(size_t a_index);" % an)
            h.append("    void clear_%s();" % an)
            h.append("    %s& assign_%s(size_t a_index, const %s& value);" % (cls, an, cls))
    h.append("    bool is_member(const lmx::c_xml_reader& reader) const;")
    h.append("    bool unmarshal(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error);")
    h.append("    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;")
    h.append("    lmx::elmx_error marshal_child_elements(lmx::c_xml_writer& writer) const;")
    h.append("\nprivate:")
    h.append("    elmx_chosen m_chosen = Echoice_not_set;")
    u = ["        void* m_none;"]
    for a in alts:
        if a["kind"] == "single":
            u.append("        %s* m_%s;" % (a["cls"], a["name"]))
        else:
            u.append("        std::vector<%s*>* m_%s;" % (a["cls"], a["name"]))
    h.append("    // Only the member of the chosen alternative is valid.\n    union storage {\n%s\n    } u;" % "\n".join(u))
    h.append("\npublic:")
    h.append("    // The chosen alternative, for reading; it changes through the members above only.")
    h.append("    const elmx_chosen& chosen = m_chosen;")
    h.append("};\n")
    return "\n".join(h)


def source_entries(c):
    n = c["name"]
    alts = c["alternatives"]
    s = [event_map("%s::elem_event_map" % n, [a["name"] for a in alts], "k_core_ns_id")]
    copies = []
    for a in alts:
        an = a["name"]
        if a["kind"] == "single":
            copies.append("        case E%s:\n            get_%s() = *other.u.m_%s;\n            break;" % (an, an, an))
        else:
            copies.append("        case E%s:\n            for (const %s* entry : *other.u.m_%s) {\n"
                          "                append_%s();\n                *u.m_%s->back() = *entry;\n            }\n"
                          "            break;" % (an, a["cls"], an, an, an))
    frees = []
    for a in alts:
        an = a["name"]
        if a["kind"] == "single":
            frees.append("    case E%s:\n        delete u.m_%s;\n        break;" % (an, an))
        else:
            frees.append("    case E%s:\n        while (!u.m_%s->empty()) {\n            delete u.m_%s->back();\n"
                         "            u.m_%s->pop_back();\n        }\n        delete u.m_%s;\n        break;"
                         % (an, an, an, an, an))
    s.append("""%(n)s::%(n)s()
{
    u.m_none = nullptr;
}

%(n)s::%(n)s(const %(n)s& other)
{
    u.m_none = nullptr;
    try {
        switch (other.m_chosen) {
%(copies)s
        default:
            break;
        }
    } catch (...) {
        release_choice();
        throw;
    }
}

%(n)s& %(n)s::operator=(const %(n)s& other)
{
    %(n)s copy(other);
    swap(copy);
    return *this;
}

%(n)s::~%(n)s()
{
    release_choice();
}

void %(n)s::swap(%(n)s& other)
{
    std::swap(m_chosen, other.m_chosen);
    std::swap(u, other.u);
}

void %(n)s::init()
{
    // Frees what a used entry holds, so init never leaks.
    release_choice();
}

void %(n)s::release()
{
    release_choice();
}

void %(n)s::no_choice_set()
{
    release_choice();
}

void %(n)s::reset()
{
    release_choice();
}

void %(n)s::release_choice()
{
    switch (m_chosen) {
%(frees)s
    default:
        break;
    }
    m_chosen = Echoice_not_set;
    u.m_none = nullptr;
}
""" % dict(n=n, copies="\n".join(copies), frees="\n".join(frees)))
    for a in alts:
        an, cls = a["name"], a["cls"]
        d = dict(n=n, a=an, c=cls)
        if a["kind"] == "single":
            s.append("""const %(c)s& %(n)s::get_%(a)s() const
{
    assert(chosen == E%(a)s);
    if (m_chosen != E%(a)s) {
        static const %(c)s kNone;
        return kNone;
    }
    return *u.m_%(a)s;
}

%(c)s& %(n)s::get_%(a)s()
{
    if (m_chosen != E%(a)s) {
        std::unique_ptr<%(c)s> fresh(new %(c)s);
        release_choice();
        u.m_%(a)s = fresh.release();
        m_chosen = E%(a)s;
    }
    return *u.m_%(a)s;
}

%(c)s& %(n)s::assign_%(a)s(const %(c)s& value)
{
    %(c)s copy(value);
    %(c)s& held = get_%(a)s();
    held.swap(copy);
    return held;
}
""" % d)
        else:
            d["clear"] = ("    release_choice();" if c["clear_any"] else
                          "    assert(chosen == E%s);\n    if (m_chosen == E%s)\n        release_choice();" % (an, an))
            s.append("""size_t %(n)s::size_%(a)s() const
{
    return m_chosen == E%(a)s ? u.m_%(a)s->size() : 0;
}

lmx::elmx_error %(n)s::append_%(a)s()
{
    std::unique_ptr<%(c)s> fresh(new %(c)s);
    if (m_chosen != E%(a)s) {
        std::unique_ptr<std::vector<%(c)s*>> list(new std::vector<%(c)s*>);
        list->reserve(1);
        release_choice();
        u.m_%(a)s = list.release();
        m_chosen = E%(a)s;
    }
    u.m_%(a)s->push_back(fresh.get());
    fresh.release();
    return lmx::ELMX_OK;
}

%(c)s& %(n)s::back_%(a)s()
{
    assert(chosen == E%(a)s);
    if (m_chosen != E%(a)s || u.m_%(a)s->empty()) {
        // Used against its precondition: an object of this thread's own, new on every call.
        static thread_local %(c)s kNone;
        kNone = %(c)s();
        return kNone;
    }
    return *u.m_%(a)s->back();
}

lmx::elmx_error %(n)s::insert_%(a)s(size_t a_index)
{
    if (a_index >= size_%(a)s())
        return append_%(a)s();
    std::unique_ptr<%(c)s> fresh(new %(c)s);
    u.m_%(a)s->insert(u.m_%(a)s->begin() + static_cast<std::ptrdiff_t>(a_index), fresh.get());
    fresh.release();
    return lmx::ELMX_OK;
}

const %(c)s& %(n)s::get_%(a)s(size_t a_index) const
{
    assert(chosen == E%(a)s);
    static const %(c)s kNone;
    if (m_chosen != E%(a)s)
        return kNone;
    assert(a_index < u.m_%(a)s->size());
    return a_index < u.m_%(a)s->size() ? *(*u.m_%(a)s)[a_index] : kNone;
}

%(c)s& %(n)s::get_%(a)s(size_t a_index)
{
    while (size_%(a)s() <= a_index)
        append_%(a)s();
    return *(*u.m_%(a)s)[a_index];
}

void %(n)s::delete_%(a)s(size_t a_index)
{
    assert(chosen == E%(a)s);
    if (m_chosen != E%(a)s)
        return;
    assert(a_index < u.m_%(a)s->size());
    if (a_index >= u.m_%(a)s->size())
        return;
    delete (*u.m_%(a)s)[a_index];
    u.m_%(a)s->erase(u.m_%(a)s->begin() + static_cast<std::ptrdiff_t>(a_index));
    if (u.m_%(a)s->empty())
        release_choice();
}

void %(n)s::clear_%(a)s()
{
%(clear)s
}

%(c)s& %(n)s::assign_%(a)s(size_t a_index, const %(c)s& value)
{
    %(c)s copy(value);
    %(c)s& entry = get_%(a)s(a_index);
    entry.swap(copy);
    return entry;
}
""" % d)
    cases = []
    for i, a in enumerate(alts):
        an = a["name"]
        if a["kind"] == "single":
            cases.append("""    case %(i)d: {
        get_%(a)s();
        const std::string& child = reader.get_name();
        lmx::elmx_error code = u.m_%(a)s->unmarshal(reader, child);
        if (code != lmx::ELMX_OK) {
            *error = code;
            return false;
        }
        return shape::advance(reader, child, error);
    }""" % dict(i=i, a=an))
        else:
            cases.append("""    case %(i)d:
        while (shape::is_child(reader, elem_event_map, %(i)d)) {
            append_%(a)s();
            const std::string& child = reader.get_name();
            lmx::elmx_error code = u.m_%(a)s->back()->unmarshal(reader, child);
            if (code != lmx::ELMX_OK) {
                *error = code;
                return false;
            }
            if (!shape::advance(reader, child, error))
                return false;
        }
        return true;""" % dict(i=i, a=an))
    writes = []
    for a in alts:
        an = a["name"]
        if a["kind"] == "single":
            writes.append("    case E%s:\n        return u.m_%s->marshal(writer, \"cc:%s\");" % (an, an, an))
        else:
            writes.append("""    case E%(a)s:
        for (const %(c)s* entry : *u.m_%(a)s) {
            lmx::elmx_error code = entry->marshal(writer, "cc:%(a)s");
            if (code != lmx::ELMX_OK)
                return code;
        }
        return lmx::ELMX_OK;""" % dict(a=an, c=a["cls"]))
    s.append("""bool %(n)s::is_member(const lmx::c_xml_reader& reader) const
{
    return reader.get_current_event() == lmx::c_xml_reader::EXE_START
        && reader.tokenise(elem_event_map, true) != lmx::TOKEN_UNKNOWN;
}

bool %(n)s::unmarshal(lmx::c_xml_reader& reader, const std::string& name, lmx::elmx_error* error)
{
    (void)name;
    // An entry read again holds only what it reads now: the alternative it held is freed first.
    release_choice();
    if (reader.get_current_event() != lmx::c_xml_reader::EXE_START)
        return true;
    switch (reader.tokenise(elem_event_map, true)) {
%(cases)s
    default:
        return true;
    }
}

lmx::elmx_error %(n)s::marshal(lmx::c_xml_writer& writer, const char*) const
{
    return marshal_child_elements(writer);
}

lmx::elmx_error %(n)s::marshal_child_elements(lmx::c_xml_writer& writer) const
{
    switch (m_chosen) {
%(writes)s
    case Echoice_not_set:
        return lmx::ELMX_OK;
    default:
        return writer.handle_error(lmx::ELMX_BAD_CHOICE, "{anonymous compositor}");
    }
}
""" % dict(n=n, cases="\n".join(cases), writes="\n".join(writes)))
    return "\n".join(s)


# ---------------------------------------------------------------------------------------------
# The nillable density of a colorant: a nil flag beside the value; written and read only inside
# its colorant, whose start tag (or an outer one) declares the xsi prefix.


def header_nillable(c):
    n = c["name"]
    return """class %(n)s {
public:
    %(n)s() = default;
    %(n)s(const %(n)s& other);
    %(n)s& operator=(const %(n)s& other);
    virtual ~%(n)s() = default;
    void swap(%(n)s& other);
    void init();
    void release() { }
    void reset();
    bool is_occurs_ok() const { return true; }
    bool isnil_%(n)s() const { return m_nil; }
    void setnil_%(n)s() { m_nil = true; }
    bool isset_%(n)s() const { return m_%(n)s_isset; }
    double get_%(n)s() const { return m_%(n)s; }
    lmx::elmx_error set_%(n)s(double value)
    {
        m_%(n)s = value;
        m_%(n)s_isset = true;
        m_nil = false;
        return lmx::ELMX_OK;
    }
    void unset_%(n)s() { m_%(n)s_isset = false; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);
    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;
    lmx::elmx_error marshal_child_elements(lmx::c_xml_writer& writer) const;

private:
    bool m_nil = false;
    double m_%(n)s = 0;
    bool m_%(n)s_isset = false;
};
""" % dict(n=n)


def source_nillable(c):
    n = c["name"]
    return """%(n)s::%(n)s(const %(n)s& other)
    : m_nil(other.m_nil)
{
    // A nil value copies as nil without a value, whatever it holds beneath the flag.
    if (!other.m_nil && other.m_%(n)s_isset) {
        m_%(n)s = other.m_%(n)s;
        m_%(n)s_isset = true;
    }
}

%(n)s& %(n)s::operator=(const %(n)s& other)
{
    %(n)s copy(other);
    swap(copy);
    return *this;
}

void %(n)s::swap(%(n)s& other)
{
    std::swap(m_nil, other.m_nil);
    std::swap(m_%(n)s, other.m_%(n)s);
    std::swap(m_%(n)s_isset, other.m_%(n)s_isset);
}

void %(n)s::init()
{
    m_nil = false;
    m_%(n)s_isset = false;
}

void %(n)s::reset()
{
    %(n)s fresh;
    swap(fresh);
}

lmx::elmx_error %(n)s::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    shape::name_guard guard(reader, name);
    lmx::elmx_error error = lmx::ELMX_OK;
    std::string attribute;
    while (reader.get_attribute_event(&attribute) == lmx::c_xml_reader::EXAE_ATTRIBUTE) {
        if (reader.is_xsi_attribute() && reader.get_attribute_local_name() == "nil") {
            std::string text;
            if (!reader.get_attribute_value(&text, lmx::EXWS_COLLAPSE)) {
                if ((error = reader.handle_error(lmx::ELMX_UNABLE_TO_READ_ATTRIBUTE_VALUE, attribute)) != lmx::ELMX_OK)
                    return error;
                continue;
            }
            // Exactly the two true forms of a boolean; any other text is no nil.
            m_nil = text == "true" || text == "1";
            continue;
        }
        if (reader.is_xsi_attribute())
            continue;
        if ((error = reader.handle_error(lmx::ELMX_UNEXPECTED_ATTRIBUTE, name)) != lmx::ELMX_OK)
            return error;
    }
    if (m_nil) {
        // A nil element holds nothing.
        if (!shape::advance(reader, name, &error))
            return error;
        if (!shape::is_end(reader))
            return reader.handle_error(lmx::ELMX_BAD_END_OF_ELEMENT, name);
        return lmx::ELMX_OK;
    }
    std::string& text = reader.value_buffer();
    lmx::elmx_error code = reader.get_element_value(&text, lmx::EXWS_COLLAPSE);
    if (code != lmx::ELMX_OK)
        return code == lmx::ELMX_BAD_END_OF_ELEMENT ? reader.handle_error(code, name) : reader.handle_reader_error(code, name);
    code = shape::read_double(reader, text, name, &m_%(n)s);
    m_%(n)s_isset = true;
    return code;
}

lmx::elmx_error %(n)s::marshal(lmx::c_xml_writer& writer, const char* name) const
{
    writer.indent();
    writer.raw("<");
    writer.raw(name);
    if (m_nil) {
        writer.raw(" xsi:nil=\\"true\\"/>");
        writer.line_end();
        return lmx::ELMX_OK;
    }
    writer.raw(">");
    marshal_child_elements(writer);
    writer.end_element_simple(name);
    return lmx::ELMX_OK;
}

lmx::elmx_error %(n)s::marshal_child_elements(lmx::c_xml_writer& writer) const
{
    if (m_%(n)s_isset)
        writer.raw(lmx::double_to_string(m_%(n)s));
    return lmx::ELMX_OK;
}
""" % dict(n=n)


# ---------------------------------------------------------------------------------------------
# Vocabulary


def source_vocabulary():
    s = ["// The schema's vocabulary: one object per literal and per bound, built in this order when the",
         "// library is loaded and destroyed in the reverse order when it is unloaded."]
    for kind, number, *rest in VOCABULARY:
        if kind == "enum":
            for i, lit in enumerate(rest[0]):
                s.append("static const std::wstring limit_%d_e%d = lmx::inittowstring(\"%s\");" % (number, i, lit))
        else:
            s.append("static const lmx::c_big_int limit_%d_min(\"%s\");" % (number, rest[0]))
            s.append("static const lmx::c_big_int limit_%d_max(\"%s\");" % (number, rest[1]))
    for kind, number, *rest in VOCABULARY:
        if kind == "enum":
            s.append("static const std::wstring* const enum_%d[] = { %s };" % (
                number, ", ".join("&limit_%d_e%d" % (number, i) for i in range(len(rest[0])))))
    s.append("")
    s.append("namespace vocabulary {\n")
    s.append("namespace {\nstruct enumeration_entry {\n    int type;\n    const std::wstring* const* literals;\n"
             "    size_t count;\n};\nstruct range_entry {\n    int type;\n    const lmx::c_big_int* min;\n"
             "    const lmx::c_big_int* max;\n};")
    s.append("const enumeration_entry kEnumerations[] = { %s };" % ", ".join(
        "{ %d, enum_%d, %d }" % (number, number, len(rest[0])) for kind, number, *rest in VOCABULARY if kind == "enum"))
    s.append("const range_entry kRanges[] = { %s };" % ", ".join(
        "{ %d, &limit_%d_min, &limit_%d_max }" % (number, number, number)
        for kind, number, *rest in VOCABULARY if kind == "range"))
    s.append("""const enumeration_entry* findEnumeration(int type)
{
    for (const enumeration_entry& e : kEnumerations)
        if (e.type == type)
            return &e;
    return nullptr;
}
const range_entry* findRange(int type)
{
    for (const range_entry& r : kRanges)
        if (r.type == type)
            return &r;
    return nullptr;
}
} // namespace

size_t literal_count(int type)
{
    const enumeration_entry* e = findEnumeration(type);
    return e ? e->count : 0;
}

const std::wstring* literal(int type, size_t index)
{
    const enumeration_entry* e = findEnumeration(type);
    return e && index < e->count ? e->literals[index] : nullptr;
}

int enumerator(int type, const std::wstring& text)
{
    const enumeration_entry* e = findEnumeration(type);
    return e ? shape::enumerator(text, e->literals, e->count) : 0;
}

int check_enumeration(int type, const std::wstring& text)
{
    return enumerator(type, text) == 0 ? lmx::ELMX_VALUE_NOT_ENUMERATED : lmx::ELMX_OK;
}

int check_range(int type, const std::string& text)
{
    const range_entry* r = findRange(type);
    if (!lmx::is_valid_integer(text))
        return lmx::ELMX_VALUE_BAD_FORMAT;
    if (r && lmx::compare_integer(text, *r->min) < 0)
        return lmx::ELMX_VALUE_EXCEEDS_MIN;
    if (r && lmx::compare_integer(text, *r->max) > 0)
        return lmx::ELMX_VALUE_EXCEEDS_MAX;
    return lmx::ELMX_OK;
}

const lmx::c_big_int* range_min(int type)
{
    const range_entry* r = findRange(type);
    return r ? r->min : nullptr;
}

const lmx::c_big_int* range_max(int type)
{
    const range_entry* r = findRange(type);
    return r ? r->max : nullptr;
}

const std::vector<int>& enumeration_types()
{
    static const std::vector<int> kTypes = [] {
        std::vector<int> types;
        for (const enumeration_entry& e : kEnumerations)
            types.push_back(e.type);
        return types;
    }();
    return kTypes;
}

const std::vector<int>& range_types()
{
    static const std::vector<int> kTypes = [] {
        std::vector<int> types;
        for (const range_entry& r : kRanges)
            types.push_back(r.type);
        return types;
    }();
    return kTypes;
}

} // namespace vocabulary
""")
    return "\n".join(s)


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "CxF"), exist_ok=True)
    header = ["// Generated by skarnell/CxF/generator/generate_cxf3.py from cxf3_tables.py; do not edit.",
              "#ifndef SKARNELL_CXF_CXFMODEL_H", "#define SKARNELL_CXF_CXFMODEL_H", "",
              "#include \"CxF/CxfCustomResources.h\"", "#include \"CxF/CxfShape.h\"", "", "#include <cstdint>", "#include <memory>", "#include <ostream>",
              "#include <string>", "#include <vector>", "", "namespace cc {", ""]
    for c in CLASSES:
        header.append("class %s;" % c["name"])
    header.append("")
    for c in CLASSES:
        header.append(header_class(c))
    header += ["} // namespace cc", "", "#endif", ""]
    source = ["// Generated by skarnell/CxF/generator/generate_cxf3.py from cxf3_tables.py; do not edit.",
              "#include \"CxF/CxfModel.h\"", "", "#include <cassert>", "#include <exception>", "", "namespace cc {", "", source_vocabulary(), ""]
    for c in CLASSES:
        source.append("// --- %s %s\n" % (c["name"], "-" * max(1, 90 - len(c["name"]))))
        source.append(source_class(c))
    source += ["} // namespace cc", ""]
    write(os.path.join(out, "CxF", "CxfModel.h"), "\n".join(header))
    write(os.path.join(out, "CxfModel.cpp"), "\n".join(source))


def write(path, text):
    # Unchanged output keeps its time stamp, so nothing rebuilds for nothing.
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
