// The fandeck document: one class per element type, read from the XML text a fandeck colour file
// carries in its custom resources. Read only: there is no writer. Every class owns its children.
#ifndef SKARNELL_FANDECK_FANDECKDOCUMENT_H
#define SKARNELL_FANDECK_FANDECKDOCUMENT_H

#include "lmx/lmx.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fandeck {

// A fandeck holds a few thousand colours; a colour file of 2,000 of them with their spectra, pages,
// harmonies, formulas and notes is some 4 MB. Larger colour files and fandeck documents are refused
// unread: 16 MB is some 8,000 such colours.
constexpr size_t kMaxFandeckBytes = size_t(16) << 20;

// The fandeck namespace; readers and the test fixtures share this one constant.
constexpr const char* FANDECK_NAMESPACE_URI = "http://schemas.velquor.org/CxF-Fandeck-1.0";
constexpr int k_fandeck_ns_id = 1000;
extern const lmx::s_ns_map ns_map_reader[];

template <typename T> using owned_list = std::vector<std::unique_ptr<T>>;

// The order record of an all group: member numbers as read.
template <size_t N> struct order_record {
    int32_t slots[N] = {};
    int64_t count = 0;
    bool contains(int32_t member) const
    {
        for (int64_t i = 0; i < count; ++i)
            if (slots[i] == member)
                return true;
        return false;
    }
    void append(int32_t member)
    {
        if (count < static_cast<int64_t>(N))
            slots[count++] = member;
    }
    void mark(int32_t member)
    {
        if (!contains(member))
            append(member);
    }
};

// ---- text classes ------------------------------------------------------------------------

// An identified text: an identifier attribute (required or not) and the element's text.
class Colors_Color {
public:
    virtual ~Colors_Color() = default;
    const std::wstring& get_Id() const { return m_Id; }
    const std::wstring& get_Color() const { return m_Color; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Id;
    bool m_Id_isset = false;
    std::wstring m_Color;
    bool m_Color_isset = false;
};

class Field {
public:
    virtual ~Field() = default;
    const std::wstring& get_Name() const { return m_Name; }
    const std::wstring& get_Field() const { return m_Field; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Name;
    bool m_Name_isset = false;
    std::wstring m_Field;
    bool m_Field_isset = false;
};

// The language-tagged name of a sales region.
class Name {
public:
    virtual ~Name() = default;
    const std::string& get_lang() const { return m_lang; }
    const std::wstring& get_Name() const { return m_Name; }
    bool isset_Name() const { return m_Name_isset; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::string m_lang;
    bool m_lang_isset = false;
    std::wstring m_Name;
    bool m_Name_isset = false;
};

class inner_Names_Color {
public:
    virtual ~inner_Names_Color() = default;
    const std::wstring& get_ColorId() const { return m_ColorId; }
    const std::wstring& get_Color() const { return m_Color; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_ColorId;
    bool m_ColorId_isset = false;
    std::wstring m_Color;
    bool m_Color_isset = false;
};

class inner_Names_Ingredient {
public:
    virtual ~inner_Names_Ingredient() = default;
    const std::wstring& get_IngredientId() const { return m_IngredientId; }
    const std::wstring& get_Ingredient() const { return m_Ingredient; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_IngredientId;
    bool m_IngredientId_isset = false;
    std::wstring m_Ingredient;
    bool m_Ingredient_isset = false;
};

class HarmonyMethod {
public:
    virtual ~HarmonyMethod() = default;
    const std::wstring& get_MethodId() const { return m_MethodId; }
    const std::wstring& get_HarmonyMethod() const { return m_HarmonyMethod; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_MethodId;
    bool m_MethodId_isset = false;
    std::wstring m_HarmonyMethod;
    bool m_HarmonyMethod_isset = false;
};

class inner_ShortNames_Color {
public:
    virtual ~inner_ShortNames_Color() = default;
    const std::wstring& get_ColorId() const { return m_ColorId; }
    const std::wstring& get_Color() const { return m_Color; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_ColorId;
    bool m_ColorId_isset = false;
    std::wstring m_Color;
    bool m_Color_isset = false;
};

class inner_ShortNames_Ingredient {
public:
    virtual ~inner_ShortNames_Ingredient() = default;
    const std::wstring& get_IngredientId() const { return m_IngredientId; }
    const std::wstring& get_Ingredient() const { return m_Ingredient; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_IngredientId;
    bool m_IngredientId_isset = false;
    std::wstring m_Ingredient;
    bool m_Ingredient_isset = false;
};

class inner_ShortNames_HarmonyMethod {
public:
    virtual ~inner_ShortNames_HarmonyMethod() = default;
    const std::wstring& get_MethodId() const { return m_MethodId; }
    const std::wstring& get_HarmonyMethod() const { return m_HarmonyMethod; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_MethodId;
    bool m_MethodId_isset = false;
    std::wstring m_HarmonyMethod;
    bool m_HarmonyMethod_isset = false;
};

class Method {
public:
    virtual ~Method() = default;
    const std::wstring& get_Id() const { return m_Id; }
    const std::wstring& get_Method() const { return m_Method; }
    bool isset_Method() const { return m_Method_isset; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Id;
    bool m_Id_isset = false;
    std::wstring m_Method;
    bool m_Method_isset = false;
};

class Ingredient {
public:
    virtual ~Ingredient() = default;
    const std::wstring& get_Id() const { return m_Id; }
    const std::wstring& get_Ingredient() const { return m_Ingredient; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Id;
    bool m_Id_isset = false;
    std::wstring m_Ingredient;
    bool m_Ingredient_isset = false;
};

class Amount {
public:
    Amount() = default;
    Amount(const Amount& other);
    Amount& operator=(const Amount& other);
    virtual ~Amount() = default;
    void swap(Amount& other);
    const std::wstring& get_IngredientId() const { return m_IngredientId; }
    const lmx::c_decimal& get_Amount() const { return m_Amount; }
    bool isset_Amount() const { return m_Amount_isset; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_IngredientId;
    bool m_IngredientId_isset = false;
    lmx::c_decimal m_Amount;
    bool m_Amount_isset = false;
};

class Note {
public:
    Note() = default;
    Note(const Note& other);
    Note& operator=(const Note& other);
    virtual ~Note() = default;
    const std::wstring& get_Kind() const { return m_Kind; }
    const std::wstring& get_Note() const { return m_Note; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Kind;
    bool m_Kind_isset = false;
    std::wstring m_Note;
    bool m_Note_isset = false;
};

class ExcludeFromMatching {
public:
    virtual ~ExcludeFromMatching() = default;
    const std::wstring& get_Device() const { return m_Device; }
    const std::wstring& get_ExcludeFromMatching() const { return m_ExcludeFromMatching; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Device;
    bool m_Device_isset = false;
    std::wstring m_ExcludeFromMatching;
    bool m_ExcludeFromMatching_isset = false;
};

// ---- attribute-only classes ----------------------------------------------------------------

class Sample {
public:
    Sample() = default;
    Sample(const Sample& other);
    Sample& operator=(const Sample& other);
    virtual ~Sample() = default;
    const std::wstring& get_ColorId() const { return m_ColorId; }
    const std::wstring& get_Column() const { return m_Column; }
    const std::wstring& get_ObjectId() const { return m_ObjectId; }
    const std::wstring& get_Row() const { return m_Row; }
    bool isset_Column() const { return m_Column_isset; }
    bool isset_ObjectId() const { return m_ObjectId_isset; }
    bool isset_Row() const { return m_Row_isset; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_ColorId;
    bool m_ColorId_isset = false;
    std::wstring m_Column;
    bool m_Column_isset = false;
    std::wstring m_ObjectId;
    bool m_ObjectId_isset = false;
    std::wstring m_Row;
    bool m_Row_isset = false;
};

class Harmony {
public:
    virtual ~Harmony() = default;
    const std::wstring& get_ColorId() const { return m_ColorId; }
    const std::wstring& get_MethodId() const { return m_MethodId; }
    bool get_Primary() const { return m_Primary != 0; }
    bool isset_Primary() const { return m_Primary_isset != 0; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_ColorId;
    bool m_ColorId_isset = false;
    std::wstring m_MethodId;
    bool m_MethodId_isset = false;
    unsigned char m_Primary = 0;
    unsigned char m_Primary_isset = 0;
};

// ---- identification and names ----------------------------------------------------------------

class Identification {
public:
    virtual ~Identification() = default;
    const std::wstring& get_Name() const { return m_Name; }
    const std::wstring& get_Edition() const { return m_Edition; }
    const std::wstring& get_Supplier() const { return m_Supplier; }
    const std::wstring& get_GUID() const { return m_GUID; }
    const std::wstring& get_Version() const { return m_Version; }
    const order_record<5>& order() const { return m_order; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    order_record<5> m_order;
    std::wstring m_Name, m_Edition, m_Supplier, m_GUID, m_Version;
};

class inner_Names {
public:
    enum { EFandeckName, EFandeckEdition, EColor, EIngredient, EHarmonyMethod, Echoice_not_set };
    virtual ~inner_Names() = default;
    int32_t get_chosen() const { return m_chosen; }
    static bool is_member(const lmx::c_xml_reader& reader);
    lmx::elmx_error unmarshal_choice(lmx::c_xml_reader& reader);

private:
    int32_t m_chosen = Echoice_not_set;
    std::unique_ptr<std::wstring> m_text;
    std::unique_ptr<inner_Names_Color> m_Color;
    std::unique_ptr<inner_Names_Ingredient> m_Ingredient;
    std::unique_ptr<HarmonyMethod> m_HarmonyMethod;
};

class Names {
public:
    virtual ~Names() = default;
    const std::string& get_lang() const { return m_lang; }
    size_t size_inner_Names() const { return m_inner.size(); }
    inner_Names& get_inner_Names(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::string m_lang;
    bool m_lang_isset = false;
    owned_list<inner_Names> m_inner;
};

class LocalizedNames {
public:
    virtual ~LocalizedNames() = default;
    size_t size_Names() const { return m_Names.size(); }
    Names& get_Names(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    owned_list<Names> m_Names;
};

class inner_ShortNames {
public:
    enum { EFandeckName, EFandeckEdition, EColor, EIngredient, EHarmonyMethod, Echoice_not_set };
    virtual ~inner_ShortNames() = default;
    int32_t get_chosen() const { return m_chosen; }
    // Text options: only while chosen; the empty text otherwise.
    const std::wstring& get_FandeckName() const;
    const std::wstring& get_FandeckEdition() const;
    inner_ShortNames_Color& get_Color();
    inner_ShortNames_Ingredient& get_Ingredient();
    inner_ShortNames_HarmonyMethod& get_HarmonyMethod();
    void release_choice();
    static bool is_member(const lmx::c_xml_reader& reader);
    lmx::elmx_error unmarshal_choice(lmx::c_xml_reader& reader);

private:
    int32_t m_chosen = Echoice_not_set;
    std::unique_ptr<std::wstring> m_text;
    std::unique_ptr<inner_ShortNames_Color> m_Color;
    std::unique_ptr<inner_ShortNames_Ingredient> m_Ingredient;
    std::unique_ptr<inner_ShortNames_HarmonyMethod> m_HarmonyMethod;
};

class ShortNames {
public:
    virtual ~ShortNames() = default;
    size_t size_inner_ShortNames() const { return m_inner.size(); }
    inner_ShortNames& get_inner_ShortNames(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    owned_list<inner_ShortNames> m_inner;
};

// ---- relations, samples, pages, colours, layout --------------------------------------------------

class Relations {
public:
    virtual ~Relations() = default;
    const std::wstring& get_PageOrder() const { return m_PageOrder; }
    const std::wstring& get_RowOrder() const { return m_RowOrder; }
    const std::wstring& get_ColumnOrder() const { return m_ColumnOrder; }
    const order_record<3>& order() const { return m_order; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    order_record<3> m_order;
    std::wstring m_PageOrder, m_RowOrder, m_ColumnOrder;
};

class Page {
public:
    Page() = default;
    Page(const Page& other);
    Page& operator=(const Page& other);
    virtual ~Page() = default;
    const std::wstring& get_Name() const { return m_Name; }
    bool isset_Name() const { return m_Name_isset; }
    size_t size_Sample() const { return m_Sample.size(); }
    Sample& get_Sample(size_t index);
    void append_Sample();
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Name;
    bool m_Name_isset = false;
    owned_list<Sample> m_Sample;
};

class Pages {
public:
    virtual ~Pages() = default;
    Relations& get_Relations()
    {
        m_Relations_isset = true;
        return m_Relations;
    }
    bool isset_Relations() const { return m_Relations_isset; }
    size_t size_Page() const { return m_Page.size(); }
    Page& get_Page(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    Relations m_Relations;
    bool m_Relations_isset = false;
    owned_list<Page> m_Page;
};

class Colors {
public:
    virtual ~Colors() = default;
    size_t size_Color() const { return m_Color.size(); }
    Colors_Color& get_Color(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    owned_list<Colors_Color> m_Color;
};

class Layout {
public:
    virtual ~Layout() = default;
    const std::wstring& get_Device() const { return m_Device; }
    size_t size_Field() const { return m_Field.size(); }
    Field& get_Field(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Device;
    bool m_Device_isset = false;
    owned_list<Field> m_Field;
};

// ---- harmonies and formulas ----------------------------------------------------------------

class Methods {
public:
    virtual ~Methods() = default;
    size_t size_Method() const { return m_Method.size(); }
    Method& get_Method(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    owned_list<Method> m_Method;
};

class inner_Color {
public:
    enum { EHarmony, Echoice_not_set };
    virtual ~inner_Color() = default;
    int32_t get_chosen() const { return m_chosen; }
    Harmony& get_Harmony();
    static bool is_member(const lmx::c_xml_reader& reader);
    lmx::elmx_error unmarshal_choice(lmx::c_xml_reader& reader);

private:
    int32_t m_chosen = Echoice_not_set;
    std::unique_ptr<Harmony> m_Harmony;
};

// The harmonies of one colour (the Color element of ColorHarmonies).
class Color {
public:
    virtual ~Color() = default;
    const std::wstring& get_ColorId() const { return m_ColorId; }
    size_t size_inner_Color() const { return m_inner.size(); }
    inner_Color& get_inner_Color(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_ColorId;
    bool m_ColorId_isset = false;
    owned_list<inner_Color> m_inner;
};

class ColorHarmonies {
public:
    virtual ~ColorHarmonies() = default;
    Methods& get_Methods()
    {
        m_Methods_isset = true;
        return m_Methods;
    }
    bool isset_Methods() const { return m_Methods_isset; }
    size_t size_Color() const { return m_Color.size(); }
    Color& get_Color(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    Methods m_Methods;
    bool m_Methods_isset = false;
    owned_list<Color> m_Color;
};

class Ingredients {
public:
    virtual ~Ingredients() = default;
    size_t size_Ingredient() const { return m_Ingredient.size(); }
    Ingredient& get_Ingredient(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    owned_list<Ingredient> m_Ingredient;
};

class Formula {
public:
    Formula() = default;
    Formula(const Formula& other);
    Formula& operator=(const Formula& other);
    virtual ~Formula() = default;
    const std::wstring& get_ColorId() const { return m_ColorId; }
    size_t size_Amount() const { return m_Amount.size(); }
    Amount& get_Amount(size_t index);
    void append_Amount();
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_ColorId;
    bool m_ColorId_isset = false;
    owned_list<Amount> m_Amount;
};

class ColorFormulas {
public:
    virtual ~ColorFormulas() = default;
    Ingredients& get_Ingredients()
    {
        m_Ingredients_isset = true;
        return m_Ingredients;
    }
    bool isset_Ingredients() const { return m_Ingredients_isset; }
    size_t size_Formula() const { return m_Formula.size(); }
    Formula& get_Formula(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    Ingredients m_Ingredients;
    bool m_Ingredients_isset = false;
    owned_list<Formula> m_Formula;
};

// ---- supplements and notes -------------------------------------------------------------------

// One note group: a run of consecutive Note elements.
class Notes_Color_inner_Color {
public:
    enum { ENote, Echoice_not_set };
    Notes_Color_inner_Color() = default;
    Notes_Color_inner_Color(const Notes_Color_inner_Color& other);
    Notes_Color_inner_Color& operator=(const Notes_Color_inner_Color& other);
    virtual ~Notes_Color_inner_Color() { release_choice(); }
    int32_t get_chosen() const { return m_chosen; }
    size_t size_Note() const { return m_Note ? m_Note->size() : 0; }
    Note& get_Note(size_t index);
    void append_Note();
    void release_choice();
    static bool is_member(const lmx::c_xml_reader& reader);
    lmx::elmx_error unmarshal_choice(lmx::c_xml_reader& reader, const std::string& parent);

private:
    void select();
    int32_t m_chosen = Echoice_not_set;
    std::unique_ptr<owned_list<Note>> m_Note;
};

class Notes_Color {
public:
    virtual ~Notes_Color() = default;
    const std::wstring& get_ColorId() const { return m_ColorId; }
    size_t size_inner_Color() const { return m_inner.size(); }
    Notes_Color_inner_Color& get_inner_Color(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_ColorId;
    bool m_ColorId_isset = false;
    owned_list<Notes_Color_inner_Color> m_inner;
};

class Notes {
public:
    virtual ~Notes() = default;
    const std::string& get_lang() const { return m_lang; }
    size_t size_Color() const { return m_Color.size(); }
    Notes_Color& get_Color(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::string m_lang;
    bool m_lang_isset = false;
    owned_list<Notes_Color> m_Color;
};

class CustomColorNotes {
public:
    virtual ~CustomColorNotes() = default;
    size_t size_Layout() const { return m_Layout.size(); }
    Layout& get_Layout(size_t index);
    size_t size_Notes() const { return m_Notes.size(); }
    Notes& get_Notes(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    owned_list<Layout> m_Layout;
    owned_list<Notes> m_Notes;
};

class Region {
public:
    virtual ~Region() = default;
    const std::wstring& get_Company() const { return m_Company; }
    size_t size_Name() const { return m_Name.size(); }
    Name& get_Name(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    std::wstring m_Company;
    bool m_Company_isset = false;
    owned_list<Name> m_Name;
};

class SalesRegions {
public:
    virtual ~SalesRegions() = default;
    size_t size_Region() const { return m_Region.size(); }
    Region& get_Region(size_t index);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    owned_list<Region> m_Region;
};

class SpecialColors {
public:
    virtual ~SpecialColors() = default;
    ExcludeFromMatching& get_ExcludeFromMatching()
    {
        m_order.mark(0);
        return m_ExcludeFromMatching;
    }
    const order_record<1>& order() const { return m_order; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    order_record<1> m_order;
    ExcludeFromMatching m_ExcludeFromMatching;
};

class Supplements {
public:
    virtual ~Supplements() = default;
    ShortNames& get_ShortNames()
    {
        m_order.mark(0);
        return m_ShortNames;
    }
    LocalizedNames& get_LocalizedNames()
    {
        m_order.mark(1);
        return m_LocalizedNames;
    }
    SalesRegions& get_SalesRegions()
    {
        m_order.mark(2);
        return m_SalesRegions;
    }
    SpecialColors& get_SpecialColors()
    {
        m_order.mark(3);
        return m_SpecialColors;
    }
    CustomColorNotes& get_CustomColorNotes()
    {
        m_order.mark(4);
        return m_CustomColorNotes;
    }
    const order_record<5>& order() const { return m_order; }
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    order_record<5> m_order;
    ShortNames m_ShortNames;
    LocalizedNames m_LocalizedNames;
    SalesRegions m_SalesRegions;
    SpecialColors m_SpecialColors;
    CustomColorNotes m_CustomColorNotes;
};

// ---- the root --------------------------------------------------------------------------------

class Fandeck {
public:
    // Reads the whole document; the code (0 on success) goes to *error. A document that fails
    // keeps what was read before the error.
    Fandeck(const std::string& text, lmx::elmx_error* error);
    virtual ~Fandeck() = default;
    Fandeck(const Fandeck&) = delete;
    Fandeck& operator=(const Fandeck&) = delete;

    Identification& get_Identification()
    {
        m_order.mark(0);
        return m_Identification;
    }
    Colors& get_Colors()
    {
        m_order.mark(1);
        return m_Colors;
    }
    Pages& get_Pages()
    {
        m_order.mark(2);
        return m_Pages;
    }
    ColorHarmonies& get_ColorHarmonies()
    {
        m_order.mark(3);
        return m_ColorHarmonies;
    }
    ColorFormulas& get_ColorFormulas()
    {
        m_order.mark(4);
        return m_ColorFormulas;
    }
    Supplements& get_Supplements()
    {
        m_order.mark(5);
        return m_Supplements;
    }
    const order_record<6>& order() const { return m_order; }
    // The reader's message for the failure, "line:N-'item'-text"; empty after success.
    const std::string& error_message() const { return m_error_message; }
    // Every child of the root was read (a missing mandatory child may still have failed it).
    bool read_to_end() const { return m_complete; }

    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader);
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const std::string& name);

private:
    order_record<6> m_order;
    Identification m_Identification;
    Colors m_Colors;
    Pages m_Pages;
    ColorHarmonies m_ColorHarmonies;
    ColorFormulas m_ColorFormulas;
    Supplements m_Supplements;
    std::string m_error_message;
    bool m_complete = false;
};

} // namespace fandeck

#endif
