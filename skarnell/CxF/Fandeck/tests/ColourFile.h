// Fandeck colour files of our own colours, written with the CxF3 class model, and a small reader of
// the binary fandeck's layout for the checks.
#ifndef SKARNELL_FANDECK_TESTS_COLOURFILE_H
#define SKARNELL_FANDECK_TESTS_COLOURFILE_H

#include "CxF/CxfModel.h"
#include "FandeckFixtures.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace FandeckTest {

inline std::wstring wide(const std::string& s)
{
    return lmx::convert(s);
}

// Objects O1..On, each given its values by decorate (object, index from 0); the fandeck text as
// the first custom resource (none when empty).
inline std::string colourFile(
    int objects, const std::function<void(cc::Object&, int)>& decorate, const std::string& fandeckText)
{
    cc::CxF document;
    document.get_FileInformation().set_Creator(L"Velquor tests");
    for (int n = 0; n < objects; ++n) {
        cc::Object& o = document.get_Resources().get_ObjectCollection().get_Object(static_cast<size_t>(n));
        o.set_ObjectType(L"Standard");
        o.set_Name(wide("Colour " + std::to_string(n + 1)));
        o.set_Id(wide("O" + std::to_string(n + 1)));
        o.set_CreationDate(lmx::c_datetime("2026-03-01T10:00:00Z"));
        if (decorate)
            decorate(o, n);
    }
    if (!fandeckText.empty()) {
        cc::CustomResources& custom = document.get_CustomResources();
        custom.append_inner_CustomResources();
        custom.back_inner_CustomResources().set_any(fandeckText);
    }
    return lmx::convert(document.writeString());
}

inline void addLab(cc::Object& o, const char* specification, double L, double a, double b)
{
    cc::ColorValues& values = o.get_ColorValues();
    cc::ColorCIELab& lab = values.get_inner_ColorValues(values.size_inner_ColorValues()).get_ColorCIELab();
    lab.set_ColorSpecification(wide(specification));
    lab.set_L(L);
    lab.set_A(a);
    lab.set_B(b);
}

// Lab under both instrument viewings.
inline void addInstrumentLab(cc::Object& o, double L, double a, double b)
{
    addLab(o, "CS-TK40.A-10", L + 1, a, b);
    addLab(o, "CS-TK40.D65-10", L, a, b);
}

// The fandeck element with its own namespace declaration (default namespace).
inline std::string fandeckElement(const std::string& children)
{
    return "<Fandeck xmlns=\"" + ns() + "\">" + children + "</Fandeck>";
}

// ---- reading the image back ----------------------------------------------------------------

struct Cursor {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(bytes.at(at++)) << (8 * i);
        return v;
    }
    uint16_t u16()
    {
        uint16_t v = uint16_t(bytes.at(at) | bytes.at(at + 1) << 8);
        at += 2;
        return v;
    }
    float f32()
    {
        uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A UTF-16 line of ASCII text.
    std::string line()
    {
        const uint16_t n = u16();
        std::string text;
        for (uint16_t i = 0; i < n; i += 2)
            text += static_cast<char>(u16());
        return text;
    }
};

struct Record {
    std::vector<uint8_t> bytes;
};

struct Image {
    std::vector<std::string> identification;
    uint32_t plain = 0, excluded = 0, ingredients = 0, patches = 0, names = 0, c = 0;
    std::vector<std::pair<uint16_t, uint16_t>> table;
    std::vector<std::vector<uint8_t>> records;
    size_t methodsLength = 0;
};

// The table has C entries when the column list holds the fixed pairs; else give its length.
inline Image readImage(const std::vector<uint8_t>& bytes, int tableEntries = -1)
{
    Image image;
    Cursor cur { bytes, 8 };
    const uint32_t l1 = cur.u32();
    const size_t end1 = cur.at + l1;
    for (int i = 0; i < 7; ++i)
        image.identification.push_back(cur.line());
    cur.at = end1;
    image.methodsLength = cur.u32();
    cur.at += image.methodsLength;
    cur.u32();
    image.plain = cur.u32();
    image.excluded = cur.u32();
    image.ingredients = cur.u32();
    image.patches = cur.u32();
    image.names = cur.u32();
    image.c = cur.u32();
    for (uint32_t i = 0; i < (tableEntries < 0 ? image.c : uint32_t(tableEntries)); ++i) {
        const uint16_t type = cur.u16();
        const uint16_t parameter = cur.u16();
        image.table.emplace_back(type, parameter);
    }
    while (cur.at < bytes.size()) {
        const uint32_t n = cur.u32();
        image.records.emplace_back(bytes.begin() + long(cur.at), bytes.begin() + long(cur.at + n));
        cur.at += n;
    }
    return image;
}

} // namespace FandeckTest

#endif
