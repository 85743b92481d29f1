/*
 * Turns a CxF colour file with a fandeck document inside it into the binary fandeck image. The
 * public build call parses both XML documents and hands them to Builder, which indexes them by id,
 * sorts the samples into patches and writes three length-prefixed sections: identification,
 * harmony methods and colours. The colours take two runs over the patches: the first finds which
 * columns occur at all, the second writes a field for each of them, zero or empty where a patch
 * has no value. Patch records come first and ingredient records after them, and formulas and
 * harmonies refer to both by position. A failed parse or an overlong text gives an empty vector
 * and a reason kept per thread.
 */
#include "Fandeck/FandeckBuilder.h"

#include "CxF/CxfModel.h"
#include "Fandeck/FandeckDocument.h"
#include "Fandeck/SectionHelper.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace fandeck {

// Input of the build call that takes only an SKU. It is passed on by reference, so it has to be
// filled before that call and left unchanged until the call returns.
std::string cxfData;

namespace {

// One text per thread, so a failed build on one thread does not replace the reason another thread
// is about to read.
thread_local std::string t_last_error;

using Column = std::pair<uint16_t, uint16_t>;

// The column types, one table for the column pass and the record pass.
enum ColumnType : uint16_t {
    // These numbers are written to the file as the first half of a column pair, so changing one
    // changes the format. Types up to 99 take a viewing, a variant or 0 as parameter, while note
    // types take a language id; colourSection relies on that split.
    kLabInstrument = 1,
    kLab = 2,
    kCmyk = 3,
    kSixColour = 4,
    kSrgb255 = 5,
    kAdobe255 = 6,
    kFormula = 7,
    kCustom = 8,
    kXyz = 9,
    kSrgb100 = 10,
    kAdobe100 = 11,
    kDisplayName = 100,
    kPageName = 101,
    kRowName = 103,
    kColumnName = 105,
    kHarmonies = 200,
    kNote1 = 302,
    kNote2 = 303,
    kNote3 = 304,
    kNote4 = 401,
};
// The index is the position of the note in its group, so the third note (index 2) becomes type
// 304. writePatchRecord maps the types back by the same order.
constexpr uint16_t kNoteTypes[4] = { kNote1, kNote2, kNote3, kNote4 };
// getViewingId returns 1 to 9, so ten slots let the id serve directly as index. Slot 0 is not
// filled and stays zero.
constexpr int kViewings = 10;
// CMYK and six-colour columns carry no viewing, so records take these values from this slot alone,
// the one for specifications containing ".D65-2". Values stored under another viewing are not
// written.
constexpr int kCmykViewing = 5;

// Head columns are written ahead of the others in a fixed order, so the loops over the found
// columns have to pass them by or they would appear twice.
bool isHeadColumn(uint16_t type)
{
    return type == kLabInstrument || type == kDisplayName || type == kPageName || type == kRowName
        || type == kColumnName;
}

// An ordered set: a repeated pair is ignored, and the others keep the order in which they were
// first met. That order is also the field order of the records. The column table and both record
// writers walk this one list, which keeps them in step.
class ColumnList {
public:
    void add(uint16_t type, uint16_t parameter)
    {
        if (!has(type, parameter))
            m_columns.emplace_back(type, parameter);
    }
    bool has(uint16_t type, uint16_t parameter) const
    {
        return std::find(m_columns.begin(), m_columns.end(), Column(type, parameter)) != m_columns.end();
    }
    const std::vector<Column>& columns() const { return m_columns; }

private:
    std::vector<Column> m_columns;
};

std::string utf8(const std::wstring& text)
{
    return lmx::convert(text);
}

// A number truncated toward zero and cut to its low 8 bits.
uint8_t byteOf(double value)
{
    // Casting NaN, an infinity or a value outside 64 bits to long long is undefined, so these give
    // 0; the bound lies a little under 2^63. Within it, 12.9 gives 12, 300 gives 44 and -1 gives
    // 255.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return 0;
    return static_cast<uint8_t>(static_cast<long long>(value) & 0xFF);
}

// emplace leaves an existing entry as it is, so when a key occurs twice in the document the first
// occurrence counts.
template <typename Map, typename Key, typename Value> void addFirst(Map& map, Key&& key, Value&& value)
{
    map.emplace(std::forward<Key>(key), std::forward<Value>(value));
}

// The result points into the map and is null for a missing key. Unlike operator[], the lookup adds
// no entry and works on a const map.
template <typename Map> const typename Map::mapped_type* find(const Map& map, const typename Map::key_type& key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The colour values of one patch, by viewing number.
struct Slots {
    // The empty braces set all these arrays to zero, which is what a record shows for a column
    // this patch has no value for.
    std::array<std::array<float, 3>, kViewings> lab {};
    std::array<std::array<float, 3>, kViewings> xyz {};
    std::array<std::array<uint8_t, 3>, kViewings> srgb255 {}, srgb100 {}, adobe255 {}, adobe100 {};
    std::array<uint8_t, kViewings> custom {};
    std::array<std::array<uint8_t, 4>, kViewings> cmykStandard {}, cmykEuro {};
    std::array<std::array<uint8_t, 6>, kViewings> six {};
};

// Keeps the low 8 bits of each channel without clamping: 255 stays 255, 256 becomes 0.
template <typename Rgb> void putRgb(const Rgb& rgb, std::array<uint8_t, 3>& slot)
{
    slot = { static_cast<uint8_t>(rgb.get_R() & 0xFF), static_cast<uint8_t>(rgb.get_G() & 0xFF),
        static_cast<uint8_t>(rgb.get_B() & 0xFF) };
}

// Which slot an RGB value of this MaxRange goes to: 100, 255 (or none given), or nothing.
template <typename Rgb> int rgbScale(const Rgb& rgb)
{
    // Any range other than 100 and 255 gives 0, on which columnPass adds no column and fillSlots
    // stores nothing. Values are not rescaled between the two ranges; each range has its own
    // columns.
    if (!rgb.isset_MaxRange() || rgb.get_MaxRange() == 255)
        return 255;
    return rgb.get_MaxRange() == 100 ? 100 : 0;
}

// Keeps references to both documents, so they have to outlive it. One Builder serves one build()
// call, because collectPatches appends to m_patches and a second run would add all patches again.
class Builder {
public:
    Builder(cc::CxF& document, Fandeck& fandeck, const char* sku)
        : m_cxf(document)
        , m_doc(fandeck)
        , m_sku(sku ? sku : "")
    {
    }
    std::vector<uint8_t> build();

private:
    void buildTables();
    void collectPatches();
    sectionHelper identificationSection();
    sectionHelper methodSection();
    void columnPass();
    sectionHelper colourSection();
    cc::Object* objectOf(const Sample& sample);
    std::string displayNameOf(const std::string& colourId) const;
    Formula* formulaOf(const std::string& colourId);
    Notes_Color* notesColourOf(uint16_t language, const std::string& colourId);
    void fillSlots(cc::Object* object, Slots& slots);
    void writePatchRecord(const Patch& patch, sectionHelper& records, std::vector<std::string>& names, uint32_t& plain,
        uint32_t& excluded);
    void writeIngredientRecord(Ingredient& ingredient, sectionHelper& records);
    // The indices were taken by collectPatches from these same pages, so they hold only while no
    // page or sample is added or removed.
    Page& pageOf(const Patch& patch) { return m_doc.get_Pages().get_Page(static_cast<size_t>(patch.pageIndex)); }
    Sample& sampleOf(const Patch& patch) { return pageOf(patch).get_Sample(static_cast<size_t>(patch.sampleIndex)); }

    cc::CxF& m_cxf;
    Fandeck& m_doc;
    std::string m_sku;

    // The tables hold positions instead of pointers, and each use goes back through the document's
    // own accessors.
    std::map<std::string, size_t> m_objectPosition;
    // Per language: the first Notes element of it and its colours' positions in that element.
    std::map<uint16_t, size_t> m_firstNotes;
    // Filled for the same languages as m_firstNotes, which notesColourOf depends on.
    std::map<uint16_t, std::map<std::string, size_t>> m_noteColour;
    std::vector<uint16_t> m_noteLanguages;
    std::map<std::string, std::string> m_shortColour, m_shortIngredient, m_displayName;
    std::string m_shortFandeckName;
    std::vector<Patch> m_patches;
    // Counted from 0 in sorted order, which makes the value the number of the patch's record as
    // well.
    std::map<std::string, uint32_t> m_patchPosition;
    std::map<std::string, std::string> m_ingredientName;
    // m_ingredientPosition is keyed by the ingredient's text, the other three by an id.
    std::map<std::string, size_t> m_ingredientPosition, m_formulaPosition, m_methodPosition, m_harmonyColour;
    std::vector<std::string> m_excluded;
    ColumnList m_columns;
};

cc::Object* Builder::objectOf(const Sample& sample)
{
    // A sample may name an object that is not in the collection. It then gets a null result, adds
    // no colour columns and has zeros in its colour fields.
    const size_t* position = find(m_objectPosition, utf8(sample.get_ObjectId()));
    if (!position)
        return nullptr;
    // The count first: it makes the object's colour values present.
    m_cxf.get_SizeOfColorValues(*position);
    return &m_cxf.get_Resources().get_ObjectCollection().get_Object(*position);
}

std::string Builder::displayNameOf(const std::string& colourId) const
{
    const std::string* name = find(m_displayName, colourId);
    return name ? *name : std::string();
}

Formula* Builder::formulaOf(const std::string& colourId)
{
    const size_t* position = find(m_formulaPosition, colourId);
    return position ? &m_doc.get_ColorFormulas().get_Formula(*position) : nullptr;
}

Notes_Color* Builder::notesColourOf(uint16_t language, const std::string& colourId)
{
    auto table = m_noteColour.find(language);
    if (table == m_noteColour.end())
        return nullptr;
    const size_t* position = find(table->second, colourId);
    if (!position)
        return nullptr;
    // The subscript meets an existing entry here, because buildTables enters a language in
    // m_firstNotes before it creates the language's table in m_noteColour.
    return &m_doc.get_Supplements().get_CustomColorNotes().get_Notes(m_firstNotes[language]).get_Color(*position);
}

void Builder::buildTables()
{
    cc::ObjectCollection& objects = m_cxf.get_Resources().get_ObjectCollection();
    for (size_t i = 0; i < objects.size_Object(); ++i)
        addFirst(m_objectPosition, utf8(objects.get_Object(i).get_Id()), i);

    Supplements& supplements = m_doc.get_Supplements();
    CustomColorNotes& notes = supplements.get_CustomColorNotes();
    for (size_t k = 0; k < notes.size_Notes(); ++k) {
        Notes& element = notes.get_Notes(k);
        // Codes that getLangId does not know all become 0, so they count as one language and only
        // the first such element is used.
        const uint16_t language = getLangId(element.get_lang());
        // Positions and texts both come from the first element of a language.
        if (!m_firstNotes.emplace(language, k).second)
            continue;
        m_noteLanguages.push_back(language);
        auto& table = m_noteColour[language];
        for (size_t j = 0; j < element.size_Color(); ++j)
            addFirst(table, utf8(element.get_Color(j).get_ColorId()), j);
    }

    // The short names have to be read before the colours further down, whose display names are
    // picked from m_shortColour.
    ShortNames& shortNames = supplements.get_ShortNames();
    for (size_t i = 0; i < shortNames.size_inner_ShortNames(); ++i) {
        inner_ShortNames& entry = shortNames.get_inner_ShortNames(i);
        switch (entry.get_chosen()) {
        case inner_ShortNames::EFandeckName:
            // A plain assignment, so with several fandeck names the last one counts, whereas for
            // colours and ingredients the first one does.
            m_shortFandeckName = utf8(entry.get_FandeckName());
            break;
        case inner_ShortNames::EColor:
            addFirst(m_shortColour, utf8(entry.get_Color().get_ColorId()), utf8(entry.get_Color().get_Color()));
            break;
        case inner_ShortNames::EIngredient:
            addFirst(m_shortIngredient, utf8(entry.get_Ingredient().get_IngredientId()),
                utf8(entry.get_Ingredient().get_Ingredient()));
            break;
        default:
            break;
        }
    }

    Colors& colours = m_doc.get_Colors();
    for (size_t i = 0; i < colours.size_Color(); ++i) {
        const Colors_Color& colour = colours.get_Color(i);
        std::string id = utf8(colour.get_Id());
        // The lookup comes before id is moved into the map. A short name replaces the full colour
        // name even if it is empty.
        const std::string* shortName = find(m_shortColour, id);
        addFirst(m_displayName, std::move(id), shortName ? *shortName : utf8(colour.get_Color()));
    }
}

void Builder::collectPatches()
{
    Pages& pages = m_doc.get_Pages();
    Relations& relations = pages.get_Relations();
    const std::wstring alphabetic = L"Alphabetic", numeric = L"Numeric";
    const std::wstring& pageOrder = relations.get_PageOrder();
    const std::wstring& rowOrder = relations.get_RowOrder();
    const std::wstring& columnOrder = relations.get_ColumnOrder();
    for (size_t p = 0; p < pages.size_Page(); ++p) {
        Page& page = pages.get_Page(p);
        for (size_t s = 0; s < page.size_Sample(); ++s) {
            const Sample& sample = page.get_Sample(s);
            Patch patch;
            // The order given in Relations decides which key is filled. With "Numeric", page "10"
            // sorts after page "2"; with "Alphabetic" it sorts before it. Any other order leaves
            // both keys untouched.
            auto key = [&](const std::wstring& order, const std::wstring& text, std::string& name, float& number) {
                if (order == alphabetic)
                    name = utf8(text);
                else if (order == numeric)
                    number = leadingNumber(utf8(text));
            };
            key(pageOrder, page.get_Name(), patch.pageName, patch.pageNumber);
            key(rowOrder, sample.get_Row(), patch.rowName, patch.rowNumber);
            key(columnOrder, sample.get_Column(), patch.columnName, patch.columnNumber);
            patch.pageIndex = static_cast<int32_t>(p);
            patch.sampleIndex = static_cast<int32_t>(s);
            m_patches.push_back(std::move(patch));
        }
    }
    // A stable sort keeps patches with equal keys in document order, so the record order is fully
    // determined by the input.
    std::stable_sort(m_patches.begin(), m_patches.end());
    // This has to follow the sort, since the positions are written to the file as harmony targets
    // and must be the final record numbers. A colour used by several patches refers to the first
    // of them.
    for (size_t i = 0; i < m_patches.size(); ++i)
        addFirst(m_patchPosition, utf8(sampleOf(m_patches[i]).get_ColorId()), static_cast<uint32_t>(i));

    ColorFormulas& formulas = m_doc.get_ColorFormulas();
    Ingredients& ingredients = formulas.get_Ingredients();
    for (size_t k = 0; k < ingredients.size_Ingredient(); ++k) {
        const Ingredient& ingredient = ingredients.get_Ingredient(k);
        std::string text = utf8(ingredient.get_Ingredient());
        // The way from an ingredient id to its position leads through the text, so ingredients
        // with the same text resolve to the first of them. If ids A and B both read "White" at
        // positions 0 and 3, an amount of B refers to position 0.
        addFirst(m_ingredientName, utf8(ingredient.get_Id()), text);
        addFirst(m_ingredientPosition, std::move(text), k);
    }
    for (size_t k = 0; k < formulas.size_Formula(); ++k)
        addFirst(m_formulaPosition, utf8(formulas.get_Formula(k).get_ColorId()), k);
    ColorHarmonies& harmonies = m_doc.get_ColorHarmonies();
    Methods& methods = harmonies.get_Methods();
    for (size_t k = 0; k < methods.size_Method(); ++k)
        addFirst(m_methodPosition, utf8(methods.get_Method(k).get_Id()), k);
    for (size_t k = 0; k < harmonies.size_Color(); ++k)
        addFirst(m_harmonyColour, utf8(harmonies.get_Color(k).get_ColorId()), k);
}

sectionHelper Builder::identificationSection()
{
    sectionHelper section;
    Identification& identification = m_doc.get_Identification();
    // These texts, the SKU and the short name carry no tags, so a reader can tell them apart only
    // by their order. An empty one is still written to keep the place of those after it.
    for (const std::wstring* text : { &identification.get_Name(), &identification.get_Edition(),
             &identification.get_Supplier(), &identification.get_GUID(), &identification.get_Version() })
        section.addUtf16LineP(utf8(*text));
    section.addUtf16LineP(m_sku);
    section.addUtf16LineP(m_shortFandeckName);
    section.addU16(0);
    SalesRegions& regions = m_doc.get_Supplements().get_SalesRegions();
    // Only the first sales region is used. Without a region the name count is written as 0, so the
    // field is there in either case.
    if (regions.size_Region() == 0) {
        section.addU16(0);
        return section;
    }
    Region& region = regions.get_Region(0);
    section.addU16(static_cast<uint16_t>(region.size_Name()));
    for (size_t i = 0; i < region.size_Name(); ++i) {
        const Name& name = region.get_Name(i);
        section.addU16(getLangId(name.get_lang()));
        section.addUtf16LineP(utf8(name.get_Name()));
    }
    return section;
}

sectionHelper Builder::methodSection()
{
    sectionHelper section;
    Methods& methods = m_doc.get_ColorHarmonies().get_Methods();
    // Without methods the section stays empty, and build() still writes its byte count of 0, which
    // keeps the colour section in third place.
    if (methods.size_Method() == 0)
        return section;
    section.addU32(1);
    section.addU32(static_cast<uint32_t>(methods.size_Method()));
    section.addU16(0);
    // Harmony entries store a method as its position in this list, so the names have to be written
    // in document order, the order m_methodPosition was numbered in.
    for (size_t i = 0; i < methods.size_Method(); ++i)
        section.addUtf16LineP(utf8(methods.get_Method(i).get_Method()));
    return section;
}

// Collects the union of columns over all patches: one patch with a value is enough to give each
// patch record that field. It reads the same kinds of values as fillSlots, and a kind added to one
// has to be added to the other, or the value gets no column or the column only zeros.
void Builder::columnPass()
{
    for (const Patch& patch : m_patches) {
        Page& page = pageOf(patch);
        const Sample& sample = sampleOf(patch);
        if (!page.get_Name().empty())
            m_columns.add(kPageName, 0);
        if (!sample.get_Row().empty())
            m_columns.add(kRowName, 0);
        if (!sample.get_Column().empty())
            m_columns.add(kColumnName, 0);
        const std::string colourId = utf8(sample.get_ColorId());
        cc::Object* object = objectOf(sample);
        Formula* formula = formulaOf(colourId);
        if (!displayNameOf(colourId).empty())
            m_columns.add(kDisplayName, 0);
        if (object) {
            cc::ColorValues& values = object->get_ColorValues();
            const size_t count = values.size_inner_ColorValues();
            for (size_t j = 0; j < count; ++j) {
                const cc::inner_ColorValues& entry = values.get_inner_ColorValues(j);
                switch (entry.get_chosen()) {
                case cc::inner_ColorValues::EColorSRGB: {
                    const auto& rgb = entry.get_ColorSRGB();
                    const auto v = static_cast<uint16_t>(getViewingId(utf8(rgb.get_ColorSpecification())));
                    const int scale = rgbScale(rgb);
                    if (scale)
                        m_columns.add(scale == 100 ? kSrgb100 : kSrgb255, v);
                    break;
                }
                case cc::inner_ColorValues::EColorAdobeRGB: {
                    const auto& rgb = entry.get_ColorAdobeRGB();
                    const auto v = static_cast<uint16_t>(getViewingId(utf8(rgb.get_ColorSpecification())));
                    const int scale = rgbScale(rgb);
                    if (scale)
                        m_columns.add(scale == 100 ? kAdobe100 : kAdobe255, v);
                    break;
                }
                case cc::inner_ColorValues::EColorCIELab: {
                    const auto v
                        = static_cast<uint16_t>(getViewingId(utf8(entry.get_ColorCIELab().get_ColorSpecification())));
                    // Viewings 8 and 9 become the instrument columns 1 and 2, so "CS-SK.D65-10",
                    // viewing 9, adds the pair (1, 2). Viewings 1 to 7 are ordinary Lab columns.
                    if (v < 8)
                        m_columns.add(kLab, v);
                    else
                        m_columns.add(kLabInstrument, static_cast<uint16_t>(v - 7));
                    break;
                }
                case cc::inner_ColorValues::EColorCIEXYZ:
                    m_columns.add(kXyz,
                        static_cast<uint16_t>(getViewingId(utf8(entry.get_ColorCIEXYZ().get_ColorSpecification()))));
                    break;
                case cc::inner_ColorValues::ECustomColorSpace:
                    // The column is added even for an entry without a value; its field is 0 unless
                    // another entry of the same viewing supplies one.
                    for (size_t k = 0; k < entry.size_CustomColorSpace(); ++k)
                        m_columns.add(kCustom,
                            static_cast<uint16_t>(
                                getViewingId(utf8(entry.get_CustomColorSpace(k).get_ColorSpecification()))));
                    break;
                default:
                    break;
                }
            }
            cc::DeviceColorValues& devices = object->get_DeviceColorValues();
            for (size_t j = 0; j < devices.size_inner_DeviceColorValues(); ++j) {
                const cc::inner_DeviceColorValues& entry = devices.get_inner_DeviceColorValues(j);
                if (entry.get_chosen() == cc::inner_DeviceColorValues::EColorCMYK) {
                    for (size_t k = 0; k < entry.size_ColorCMYK(); ++k) {
                        const std::wstring& name = entry.get_ColorCMYK(k).get_Name();
                        // The parameter tells the two ink sets apart, 1 for Standard and 2 for
                        // Euro. Other names are dropped, here as in fillSlots.
                        if (name == L"Standard")
                            m_columns.add(kCmyk, 1);
                        else if (name == L"Euro")
                            m_columns.add(kCmyk, 2);
                    }
                } else if (entry.get_chosen() == cc::inner_DeviceColorValues::EColorChromavelSextavia) {
                    if (entry.size_ColorChromavelSextavia() > 0)
                        m_columns.add(kSixColour, 0);
                }
            }
        }
        // A formula without amounts does not bring in the column. If another patch does, this one
        // writes a byte count of 0 in it.
        if (formula && formula->size_Amount() > 0)
            m_columns.add(kFormula, 0);
        if (m_harmonyColour.count(colourId))
            m_columns.add(kHarmonies, 1);
        // Each note that is not empty adds a column for its type and language: a second note in
        // "de" adds (303, 2). Only the first inner colour of the entry is looked at, as in
        // writePatchRecord.
        for (uint16_t language : m_noteLanguages) {
            Notes_Color* colour = notesColourOf(language, colourId);
            if (!colour)
                continue;
            Notes_Color_inner_Color group(colour->get_inner_Color(0));
            for (size_t n = 0; n < 4; ++n)
                if (!group.get_Note(n).get_Note().empty())
                    m_columns.add(kNoteTypes[n], language);
        }
    }
}

void Builder::fillSlots(cc::Object* object, Slots& slots)
{
    if (!object)
        return; // no object: the patch's columns stay zero
    auto viewing = [](const std::wstring& specification) { return getViewingId(utf8(specification)); };
    cc::ColorValues& values = object->get_ColorValues();
    const size_t count = values.size_inner_ColorValues();
    // If two values of one kind share a viewing, the later one overwrites the earlier.
    for (size_t j = 0; j < count; ++j) {
        const cc::inner_ColorValues& entry = values.get_inner_ColorValues(j);
        switch (entry.get_chosen()) {
        case cc::inner_ColorValues::EColorSRGB: {
            const auto& rgb = entry.get_ColorSRGB();
            const int v = viewing(rgb.get_ColorSpecification());
            const int scale = rgbScale(rgb);
            if (scale)
                putRgb(rgb, scale == 100 ? slots.srgb100[v] : slots.srgb255[v]);
            break;
        }
        case cc::inner_ColorValues::EColorAdobeRGB: {
            const auto& rgb = entry.get_ColorAdobeRGB();
            const int v = viewing(rgb.get_ColorSpecification());
            const int scale = rgbScale(rgb);
            if (scale)
                putRgb(rgb, scale == 100 ? slots.adobe100[v] : slots.adobe255[v]);
            break;
        }
        case cc::inner_ColorValues::EColorCIELab: {
            const auto& lab = entry.get_ColorCIELab();
            slots.lab[viewing(lab.get_ColorSpecification())]
                = { static_cast<float>(lab.get_L()), static_cast<float>(lab.get_A()), static_cast<float>(lab.get_B()) };
            break;
        }
        case cc::inner_ColorValues::EColorCIEXYZ: {
            const auto& xyz = entry.get_ColorCIEXYZ();
            slots.xyz[viewing(xyz.get_ColorSpecification())]
                = { static_cast<float>(xyz.get_X()), static_cast<float>(xyz.get_Y()), static_cast<float>(xyz.get_Z()) };
            break;
        }
        case cc::inner_ColorValues::ECustomColorSpace:
            for (size_t k = 0; k < entry.size_CustomColorSpace(); ++k) {
                const cc::CustomColorSpace& custom = entry.get_CustomColorSpace(k);
                if (custom.size_Value() > 0)
                    slots.custom[viewing(custom.get_ColorSpecification())]
                        = byteOf(custom.get_Value(0).get_CustomDataType());
            }
            break;
        default:
            break;
        }
    }
    cc::DeviceColorValues& devices = object->get_DeviceColorValues();
    for (size_t j = 0; j < devices.size_inner_DeviceColorValues(); ++j) {
        const cc::inner_DeviceColorValues& entry = devices.get_inner_DeviceColorValues(j);
        if (entry.get_chosen() == cc::inner_DeviceColorValues::EColorCMYK) {
            for (size_t k = 0; k < entry.size_ColorCMYK(); ++k) {
                const cc::ColorCMYK& cmyk = entry.get_ColorCMYK(k);
                const int v = viewing(cmyk.get_ColorSpecification());
                const std::array<uint8_t, 4> inks = { byteOf(cmyk.get_Cyan()), byteOf(cmyk.get_Magenta()),
                    byteOf(cmyk.get_Yellow()), byteOf(cmyk.get_Black()) };
                if (cmyk.get_Name() == L"Standard")
                    slots.cmykStandard[v] = inks;
                else if (cmyk.get_Name() == L"Euro")
                    slots.cmykEuro[v] = inks;
            }
        } else if (entry.get_chosen() == cc::inner_DeviceColorValues::EColorChromavelSextavia) {
            for (size_t k = 0; k < entry.size_ColorChromavelSextavia(); ++k) {
                const cc::ColorChromavelSextavia& six = entry.get_ColorChromavelSextavia(k);
                slots.six[viewing(six.get_ColorSpecification())]
                    = { byteOf(six.get_Cyan()), byteOf(six.get_Magenta()), byteOf(six.get_Yellow()),
                          byteOf(six.get_Black()), byteOf(six.get_Orange()), byteOf(six.get_Green()) };
            }
        }
    }
}

void Builder::writePatchRecord(
    const Patch& patch, sectionHelper& records, std::vector<std::string>& names, uint32_t& plain, uint32_t& excluded)
{
    Page& page = pageOf(patch);
    const Sample& sample = sampleOf(patch);
    const std::string colourId = utf8(sample.get_ColorId());
    Slots slots;
    fillSlots(objectOf(sample), slots);
    // A colour without display name gets the empty name.
    const std::string displayName = displayNameOf(colourId);

    // Formula and harmony data vary in length, so they are gathered in buffers of their own and
    // written later with a byte count in front.
    sectionHelper formulaBuffer;
    if (Formula* found = formulaOf(colourId)) {
        Formula formula;
        formula = *found;
        for (size_t a = 0; a < formula.size_Amount(); ++a) {
            const Amount& amount = formula.get_Amount(a);
            const std::string* name = find(m_ingredientName, utf8(amount.get_IngredientId()));
            const size_t* position = name ? find(m_ingredientPosition, *name) : nullptr;
            // An amount whose ingredient is not known is left out, and the byte count covers just
            // the entries written. Three amounts with one unknown ingredient give two entries of 8
            // bytes, a count of 16.
            if (!position)
                continue;
            // Ingredient records follow the patch records and continue their numbering: with 200
            // patches, the ingredient at position 3 is record 203.
            formulaBuffer.addU32(static_cast<uint32_t>(m_patches.size() + *position));
            formulaBuffer.addF32(static_cast<float>(amount.get_Amount().as_double()));
        }
    }
    sectionHelper harmonyBuffer;
    if (const size_t* position = find(m_harmonyColour, colourId)) {
        Color& colour = m_doc.get_ColorHarmonies().get_Color(*position);
        for (size_t h = 0; h < colour.size_inner_Color(); ++h) {
            inner_Color& entry = colour.get_inner_Color(h);
            if (entry.get_chosen() != inner_Color::EHarmony)
                continue;
            const Harmony& harmony = entry.get_Harmony();
            const uint32_t* target = find(m_patchPosition, utf8(harmony.get_ColorId()));
            const size_t* method = find(m_methodPosition, utf8(harmony.get_MethodId()));
            // An entry needs both a patch to point to and a known method, since both are written
            // as positions and no value is reserved for a missing one.
            if (!target || !method)
                continue;
            harmonyBuffer.addU32(*target);
            harmonyBuffer.addU16(static_cast<uint16_t>(*method));
            harmonyBuffer.addU16(harmony.isset_Primary() && harmony.get_Primary() ? 1 : 0);
        }
    }
    const bool isExcluded = toExclude(colourId, m_excluded);

    sectionHelper record;
    if (m_columns.has(kLabInstrument, 1)) {
        // Exclusion overwrites only the first instrument Lab value; the second and all other
        // colour fields keep what the object gave.
        static const float kExcluded[3] = { -10000.0f, -10000.0f, -10000.0f };
        record.addLab(isExcluded ? kExcluded : slots.lab[8].data());
    }
    if (m_columns.has(kLabInstrument, 2))
        record.addLab(slots.lab[9].data());
    // This byte has no entry in m_columns; colourSection describes it with the pair (0, 0). It is
    // 0 for a plain and 1 for an excluded patch, and ingredient records put 2 here.
    record.addU8(isExcluded ? 1 : 0);
    if (m_columns.has(kDisplayName, 0))
        record.addUtf16LineP(displayName);
    if (m_columns.has(kPageName, 0))
        record.addUtf16LineP(utf8(page.get_Name()));
    if (m_columns.has(kRowName, 0))
        record.addUtf16LineP(utf8(sample.get_Row()));
    if (m_columns.has(kColumnName, 0))
        record.addUtf16LineP(utf8(sample.get_Column()));
    // Each column that is not a head column writes its field even when the patch has nothing for
    // it. The fields carry no tags, so a skipped one would shift all those behind it.
    for (const Column& column : m_columns.columns()) {
        const uint16_t type = column.first;
        // For note columns the parameter is a language id, which can go up to 22, so it is kept
        // from exceeding the ten slots. The note case below reads column.second itself.
        const uint16_t v = column.second < kViewings ? column.second : 0;
        switch (type) {
        case kLab:
            record.addLab(slots.lab[v].data());
            break;
        case kCmyk:
            // The parameter is 1 or 2 here and picks the ink set; it is not a viewing.
            record.addCMYK(
                column.second == 1 ? slots.cmykStandard[kCmykViewing].data() : slots.cmykEuro[kCmykViewing].data());
            break;
        case kSixColour:
            record.addHexa(slots.six[kCmykViewing].data());
            break;
        case kSrgb255:
            record.addRGB(slots.srgb255[v].data());
            break;
        case kAdobe255:
            record.addRGB(slots.adobe255[v].data());
            break;
        case kSrgb100:
            record.addRGB(slots.srgb100[v].data());
            break;
        case kAdobe100:
            record.addRGB(slots.adobe100[v].data());
            break;
        case kFormula:
            record.addSized(formulaBuffer.data);
            break;
        case kCustom:
            record.addU8(slots.custom[v]);
            break;
        case kXyz:
            record.addXYZ(slots.xyz[v].data());
            break;
        case kHarmonies:
            record.addSized(harmonyBuffer.data);
            break;
        case kNote1:
        case kNote2:
        case kNote3:
        case kNote4: {
            // The reverse of kNoteTypes: 303 gives index 1, the second note.
            const size_t n = type == kNote1 ? 0 : type == kNote2 ? 1 : type == kNote3 ? 2 : 3;
            std::string text;
            // A patch without notes in this language keeps the empty text, which still fills the
            // field.
            if (Notes_Color* colour = notesColourOf(column.second, colourId)) {
                Notes_Color_inner_Color group(colour->get_inner_Color(0));
                text = utf8(group.get_Note(n).get_Note());
            }
            record.addUtf16LineP(text);
            break;
        }
        default:
            break; // the head columns
        }
    }
    (isExcluded ? excluded : plain) += 1;
    // Gathers the distinct display names, whose number goes into the section head. All patches
    // without a name share one empty entry, and ingredient names are not counted.
    if (std::find(names.begin(), names.end(), displayName) == names.end())
        names.push_back(displayName);
    // The byte count in front lets a reader step from record to record although their lengths
    // differ.
    records.addSized(record.data);
}

void Builder::writeIngredientRecord(Ingredient& ingredient, sectionHelper& records)
{
    sectionHelper record;
    for (int i = 0; i < 6; ++i)
        record.addF32(-10000.0f);
    // Sets an ingredient apart from patches, which have 0 or 1 in this byte.
    record.addU8(2);
    const std::string* shortName = find(m_shortIngredient, utf8(ingredient.get_Id()));
    // As with colours, the short name is preferred and the full text is used only if there is
    // none.
    record.addUtf16LineP(shortName ? *shortName : utf8(ingredient.get_Ingredient()));
    // A 16-bit zero is the byte count of an empty text, as ingredients have no page, row or
    // column.
    for (uint16_t head : { kPageName, kRowName, kColumnName })
        if (m_columns.has(head, 0))
            record.addU16(0);
    // Each width has to equal that of the field writePatchRecord writes for the same column: 12
    // bytes for three floats, 4 and 6 for inks, 3 for RGB. A new column type needs a case in both
    // methods.
    for (const Column& column : m_columns.columns()) {
        switch (column.first) {
        case kLab:
        case kXyz:
            record.data.insert(record.data.end(), 12, 0);
            break;
        case kCmyk:
            record.data.insert(record.data.end(), 4, 0);
            break;
        case kSixColour:
            record.data.insert(record.data.end(), 6, 0);
            break;
        case kSrgb255:
        case kAdobe255:
        case kSrgb100:
        case kAdobe100:
            record.data.insert(record.data.end(), 3, 0);
            break;
        case kFormula:
        case kHarmonies:
            // The same four bytes addSized writes for an empty buffer.
            record.addU32(0);
            break;
        case kCustom:
            record.addU8(0);
            break;
        case kNote1:
        case kNote2:
        case kNote3:
        case kNote4:
            record.addU16(0);
            break;
        default:
            break;
        }
    }
    records.addSized(record.data);
}

sectionHelper Builder::colourSection()
{
    sectionHelper records;
    std::vector<std::string> names;
    uint32_t plain = 0, excluded = 0;
    // The records go into a separate buffer first, because writing them yields the plain, excluded
    // and name counts, which stand ahead of the records in the section.
    for (const Patch& patch : m_patches)
        writePatchRecord(patch, records, names, plain, excluded);
    Ingredients& ingredients = m_doc.get_ColorFormulas().get_Ingredients();
    for (size_t k = 0; k < ingredients.size_Ingredient(); ++k)
        writeIngredientRecord(ingredients.get_Ingredient(k), records);

    sectionHelper section;
    section.addU32(plain);
    section.addU32(excluded);
    section.addU32(static_cast<uint32_t>(ingredients.size_Ingredient()));
    // Equal to the sum of the plain and excluded counts, since each patch adds one to either of
    // them.
    section.addU32(static_cast<uint32_t>(m_patches.size()));
    section.addU32(static_cast<uint32_t>(names.size()));
    // The added one is for the (0, 0) pair of the flag byte, which m_columns does not hold.
    section.addU32(static_cast<uint32_t>(m_columns.columns().size() + 1));
    auto pair = [&section](uint16_t type, uint16_t parameter) {
        section.addU16(type);
        section.addU16(parameter);
    };
    pair(1, 1);
    pair(1, 2);
    pair(0, 0);
    pair(100, 0);
    for (uint16_t head : { kPageName, kRowName, kColumnName })
        if (m_columns.has(head, 0))
            pair(head, 0);
    for (const Column& column : m_columns.columns()) {
        if (isHeadColumn(column.first))
            continue;
        // Below type 100, viewings 8 and 9 are written as 1 and 2, so XYZ at viewing 9 becomes the
        // pair (9, 2). Notes keep their parameter: language 9, "ja", stays 9.
        pair(column.first, column.first <= 99 && column.second >= 8 ? column.second - 7 : column.second);
    }
    section.addSection(std::move(records));
    return section;
}

std::vector<uint8_t> Builder::build()
{
    // The order of these calls matters. Identification needs the short fandeck name from
    // buildTables, and columnPass needs the sorted patches and the lookup tables.
    buildTables();
    collectPatches();
    sectionHelper identification = identificationSection();
    sectionHelper methods = methodSection();
    sectionHelper image;
    // Eight fixed bytes open the image and are not part of any section's byte count.
    image.data = { 'f', 'n', 'd', 'k', 0, 0, 2, 0 };
    image.addSized(identification.data);
    image.addSized(methods.data);
    // The list has to be set before colourSection, which asks toExclude about each patch.
    m_excluded
        = parse(utf8(m_doc.get_Supplements().get_SpecialColors().get_ExcludeFromMatching().get_ExcludeFromMatching()));
    // Has to be complete before the first record is written: a column found later would be missing
    // from the records already done.
    columnPass();
    image.addSized(colourSection().data);
    return std::move(image.data);
}

} // namespace

// Compares page, then row, then column, and at each level the text key before the number. The sort
// needs a strict weak order, which a NaN would break; leadingNumber does not return one.
bool Patch::operator<(const Patch& other) const
{
    if (int c = pageName.compare(other.pageName))
        return c < 0;
    if (pageNumber != other.pageNumber)
        return pageNumber < other.pageNumber;
    if (int c = rowName.compare(other.rowName))
        return c < 0;
    if (rowNumber != other.rowNumber)
        return rowNumber < other.rowNumber;
    if (int c = columnName.compare(other.columnName))
        return c < 0;
    return columnNumber < other.columnNumber;
}

// The id is the position in the list plus one, so "en" is 1, "ja" 9 and "pa" 22, and an unknown
// code gives 0. Ids are written to the file, so a new code belongs at the end, where it does not
// renumber the others. The match is exact, including case.
uint16_t getLangId(const std::string& code)
{
    static const char* const codes[] = { "en", "de", "fr", "it", "es", "ar", "sv", "zh-Hans", "ja", "ko", "zh-cmn-Hans",
        "tr", "da", "no", "nl", "fr-CA", "el", "pt", "ru", "th", "hi", "pa" };
    for (size_t i = 0; i < sizeof codes / sizeof codes[0]; ++i)
        if (code == codes[i])
            return static_cast<uint16_t>(i + 1);
    return 0;
}

int getViewingId(const std::string& specification)
{
    // The exact names have to be tested first: "CS-SK.A-10" also contains ".A-10" and would
    // otherwise give 1 instead of 8.
    if (specification == "CS-SK.A-10" || specification == "CS-TK40.A-10")
        return 8;
    if (specification == "CS-SK.D65-10" || specification == "CS-TK40.D65-10")
        return 9;
    static const std::pair<const char*, int> contained[]
        = { { ".A-10", 1 }, { ".D65-10", 2 }, { ".A-2", 3 }, { ".D50-2", 4 }, { ".D65-2", 5 }, { ".F2-2", 6 } };
    for (const auto& rule : contained)
        if (specification.find(rule.first) != std::string::npos)
            return rule.second;
    // Specifications that fit no rule, an empty one included, share this viewing.
    return 7;
}

std::vector<std::string> parse(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // After the last piece start becomes size + 1, which ends the loop. An empty text passes
    // through once and adds nothing.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        size_t first = start;
        // strchr also finds the terminating zero of its list, so without the last test a zero
        // character in the text would count as white space.
        while (first < end && std::strchr(" \t\n\v\f\r", text[first]) && text[first] != '\0')
            ++first;
        // Only a space separates pieces; other white space is stripped from the front of a piece
        // but stays inside or behind it. Two spaces in a row make an empty piece, which is
        // dropped: "12  7" gives "12" and "7".
        if (first < end)
            out.push_back(text.substr(first, end - first));
        start = end + 1;
    }
    return out;
}

bool toExclude(const std::string& colourId, const std::vector<std::string>& excluded)
{
    return std::find(excluded.begin(), excluded.end(), colourId) != excluded.end();
}

float leadingNumber(const std::string& text)
{
    size_t p = 0;
    while (p < text.size() && std::strchr(" \t\n\v\f\r", text[p]) && text[p] != '\0')
        ++p;
    const char* first = text.data() + p;
    const char* const last = text.data() + text.size();
    bool negative = false;
    // The sign is read by hand because from_chars accepts no leading plus. A second sign then
    // fails the digit test below, so "--5" gives 0.
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // A digit or a point must follow: the words for infinity and NaN are not numbers here.
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.'))
        return 0.0f;
    double value = 0.0;
    // Reads as far as the text forms a number and ignores the rest, always with a point as decimal
    // sign whatever the locale: "12A" gives 12 and "-.5" gives -0.5. A number out of range leaves
    // value at 0, and a lone point ends in the invalid case.
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0f;
    return static_cast<float>(negative ? -value : value);
}

std::vector<uint8_t> DororedOvurera(const char* sku)
{
    return DororedOvurera(cxfData, sku);
}

std::vector<uint8_t> DororedOvurera(const std::string& cxfText, const char* sku)
{
    // Cleared at the start, so that after a successful build the thread has no old reason left
    // over.
    t_last_error.clear();
    // Tested before the parser sees the text, so an oversized input costs no parsing.
    if (cxfText.size() > kMaxFandeckBytes) {
        t_last_error = "The colour file is not read: it is larger than " + std::to_string(kMaxFandeckBytes >> 20)
            + " MB, far beyond any fandeck.";
        return {};
    }
    cc::CxF document;
    std::string message;
    lmx::elmx_error code;
    {
        lmx::c_xml_reader_memory reader(cxfText.data(), cxfText.size());
        code = document.unmarshal(reader);
        // The message is copied while the reader still exists; it ends with this block.
        if (code != lmx::ELMX_OK)
            message = reader.get_error_message();
    }
    if (code != lmx::ELMX_OK) {
        t_last_error = message;
        return {};
    }
    std::string fandeckText;
    // The fandeck document is taken as text from the first custom resource and then parsed as a
    // document of its own.
    document.get_CustomResources().get_inner_CustomResources(0).get_any(nullptr, nullptr, &fandeckText);
    lmx::elmx_error fandeckCode = lmx::ELMX_OK;
    Fandeck fandeck(fandeckText, &fandeckCode);
    // A colour file without a fandeck document gives an empty fandeck; a document that stopped
    // part-way would give a wrong one. Only a missing mandatory child of the root, found after
    // everything was read, still builds.
    const bool noFandeck = fandeckText.empty() || fandeckCode == lmx::ELMX_ELEMENT_NOT_FOUND;
    if (fandeckCode != lmx::ELMX_OK && !noFandeck && !fandeck.read_to_end()) {
        t_last_error = "fandeck document: " + fandeck.error_message();
        return {};
    }
    try {
        // The documents are locals declared before the Builder, so they outlive it. A finished
        // image has at least its eight opening bytes, so an empty result always means failure.
        return Builder(document, fandeck, sku).build();
    } catch (const text_too_long& error) {
        t_last_error = error.what();
        return {};
    }
}

const std::string& lastFandeckBuildError()
{
    // The reference is to the calling thread's own text and changes with the next build on that
    // thread, so a caller that wants to keep the reason has to copy it.
    return t_last_error;
}

} // namespace fandeck
