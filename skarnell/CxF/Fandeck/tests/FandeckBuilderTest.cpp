/*
 * Builds fandeck images from colour files made in memory and compares them with expected bytes,
 * columns and records. A typical test writes objects O1..On and a fandeck text into one file,
 * passes it to DororedOvurera, and walks the result with readImage and Cursor. A build that fails
 * on its file returns an empty image and leaves the reason in lastFandeckBuildError, so many
 * checks print that text when they fail. The byte offsets used throughout depend on the record
 * layout: two Labs of 12 bytes each, a kind byte at 24, then the texts from 25; without Lab
 * columns the kind byte is at 0.
 */
#include "Fandeck/FandeckBuilder.h"
#include "Fandeck/SectionHelper.h"

#include "ChildPeakMemory.h"
#include "ColourFile.h"
#include "CostlyStartTags.h"
#include "EntityBombs.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fandeck;
using namespace FandeckTest;

namespace {

std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Gives the length prefix and the units of one text. What addUtf16LineP throws passes through,
// which the tests of bad and overlong text rely on.
std::vector<uint8_t> line(const std::string& utf8)
{
    sectionHelper s;
    s.addUtf16LineP(utf8);
    return s.data;
}

// Identification, colours C1..Cn named "Colour n", one page with a sample of each on object On.
std::string colouredFandeck(int n, const std::string& relations = "", const std::string& more = "")
{
    // Sample i ties colour Ci to object Oi, the Ids that colourFile hands out, so n should match
    // its object count if each patch is to have values. The relations text goes inside Pages
    // before the page, and the further text follows Pages.
    std::string colours, samples;
    for (int i = 1; i <= n; ++i) {
        colours += "<Color Id=\"C" + std::to_string(i) + "\">Colour " + std::to_string(i) + "</Color>";
        samples += "<Sample ColorId=\"C" + std::to_string(i) + "\" ObjectId=\"O" + std::to_string(i) + "\"/>";
    }
    return fandeckElement("<Identification><Name>Deck</Name></Identification><Colors>" + colours + "</Colors><Pages>"
        + relations + "<Page>" + samples + "</Page></Pages>" + more);
}

// The float -10000 as stored: its bits are 0xC61C4000, written low byte first. It stands in place
// of each Lab value that must not be matched.
const std::vector<uint8_t> kExcludedLab = bytes({ 0x00, 0x40, 0x1C, 0xC6 });

} // namespace

// Covers the text encoding from both sides: exact bytes for one, two and four byte characters,
// then refusals, then the length limit at its edge.
TEST(SectionHelper, Utf16Lines)
{
    struct Case {
        const char* text;
        std::vector<uint8_t> line;
    };
    for (const Case& c : std::vector<Case> { { "", bytes({ 0, 0 }) }, { "\xC3\xA9", bytes({ 2, 0, 0xE9, 0 }) },
             { "\xF0\x9F\x98\x80", bytes({ 4, 0, 0x3D, 0xD8, 0x00, 0xDE }) }, { "A", bytes({ 2, 0, 0x41, 0 }) } })
        EXPECT_EQ(line(c.text), c.line) << c.text;
    // In order: a continuation byte with no lead, a lead with nothing after it, an overlong zero,
    // the surrogate U+D800, 0x110000 just past the last code point, and a three-byte sequence cut
    // short after a good letter.
    for (const char* bad : { "\x80", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xE2\x82" })
        EXPECT_THROW(line(bad), utf8_error) << bad;
    // The longest line allowed: two bytes of prefix and two for each unit. One unit more has to
    // throw.
    EXPECT_EQ(line(std::string(k_max_line_units, 'x')).size(), 2 + 2 * k_max_line_units);
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared: it carries
    // exactly 20 of the 32,768 characters.
    try {
        line(std::string(k_max_line_units + 1, 'x'));
        FAIL() << "a line past 32,767 units was written";
    } catch (const text_too_long& error) {
        EXPECT_STREQ(error.what(), "text too long for the instrument: xxxxxxxxxxxxxxxxxxxx");
    }
    sectionHelper s;
    // Three floats make 12 bytes, with no length in front of them.
    const float lab[3] = { -10000.0f, 1.0f, 0.0f };
    s.addLab(lab);
    EXPECT_EQ(std::vector<uint8_t>(s.data.begin(), s.data.begin() + 4), kExcludedLab);
    EXPECT_EQ(s.size(), 12u);
}

// Pins the whole image byte for byte, so a change to any section's layout shows here first.
TEST(FandeckBuilder, NameOnlyDocumentIsTheSmallImage)
{
    const std::string file = colourFile(0, nullptr, fandeckElement("<Identification><Name>A</Name></Identification>"));
    const std::vector<uint8_t> image = DororedOvurera(file, "S");
    // The sizes add up to 82: 8 bytes of header, a length and 22 bytes of identification, an empty
    // method section of 4, then a length and 40 bytes of table section. The 22 are "A" and "S" at
    // 4 bytes each, five empty lines at 2 each, and 4 zero bytes. The 40 are six 32-bit counts and
    // four column pairs of 4 bytes.
    const std::vector<uint8_t> expected = bytes({ 0x66, 0x6E, 0x64, 0x6B, 0, 0, 2, 0, 22, 0, 0, 0, 2, 0, 0x41, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 2, 0, 0x53, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 100, 0, 0, 0 });
    EXPECT_EQ(image.size(), 82u);
    EXPECT_EQ(image, expected);
    EXPECT_TRUE(lastFandeckBuildError().empty());
}

// The overload without a file argument reads the global cxfData. The build must leave that buffer
// unchanged, and the test empties it at the end so that later tests do not find this file in it.
TEST(FandeckBuilder, TheSameFromTheUploadBuffer)
{
    cxfData = colourFile(0, nullptr, fandeckElement("<Identification><Name>A</Name></Identification>"));
    const std::string before = cxfData;
    EXPECT_EQ(DororedOvurera("S").size(), 82u);
    EXPECT_EQ(cxfData, before);
    cxfData.clear();
}

TEST(FandeckBuilder, FandeckNamespaceDeclaredOnTheColourFileRoot)
{
    // Declared once on the CxF3 root, as real files do; the kept element carries the declaration.
    std::string file = colourFile(0, nullptr,
        "<fd:Fandeck xmlns:fd=\"" + ns()
            + "\"><fd:Identification><fd:Name>Root</fd:Name></fd:Identification></fd:Fandeck>");
    // The text must match the declaration written above to the character, leading space included,
    // because it is searched for, erased and put back elsewhere.
    const std::string declaration = " xmlns:fd=\"" + ns() + "\"";
    const size_t at = file.find(declaration);
    ASSERT_NE(at, std::string::npos);
    file.erase(at, declaration.size());
    const size_t root = file.find("<cc:CxF");
    // "<cc:CxF" is 7 characters long, so the declaration lands straight after the element name as
    // its first attribute.
    ASSERT_NE(root, std::string::npos);
    file.insert(root + 7, declaration);
    // Both searches meet at the same place only if the start tag closes right after its name,
    // which proves that no declaration is left on the fandeck element.
    ASSERT_EQ(file.find("<fd:Fandeck>"), file.find("<fd:Fandeck")) << file;
    const Image image = readImage(DororedOvurera(file, "S"), 4);
    EXPECT_EQ(image.identification[0], "Root") << lastFandeckBuildError();
}

// One patch with both instrument Labs, a further Lab and an XYZ value. The table gives the order
// of the columns, and the record is then read in that same order to its last byte.
TEST(FandeckBuilder, ColumnTableAndRecords)
{
    const std::string fandeck = fandeckElement(
        "<Identification><Name>Deck</Name></Identification><Colors><Color Id=\"C1\">Blue</Color></Colors>"
        "<Pages><Page Name=\"P1\"><Sample ColorId=\"C1\" ObjectId=\"O1\"/></Page></Pages>");
    const std::string file = colourFile(
        1,
        [](cc::Object& o, int) {
            addInstrumentLab(o, 40, 10, -30);
            addLab(o, "CS-REF.D65-2", 41, 11, -31);
            cc::ColorValues& values = o.get_ColorValues();
            cc::ColorCIEXYZ& xyz = values.get_inner_ColorValues(values.size_inner_ColorValues()).get_ColorCIEXYZ();
            xyz.set_ColorSpecification(L"CS-TK40.A-10");
            xyz.set_X(10);
            xyz.set_Y(11);
            xyz.set_Z(12);
        },
        fandeck);
    // Both instrument Labs are present, so the count in the image is the table's real length and
    // need not be given.
    const Image image = readImage(DororedOvurera(file, "S"));
    EXPECT_EQ(image.c, 7u);
    // The first two pairs are the instrument Labs, (0, 0) the kind byte, (100, 0) the colour name
    // and (101, 0) the page name. In (2, 5) the second number is the viewing id of CS-REF.D65-2.
    const std::vector<std::pair<uint16_t, uint16_t>> table
        = { { 1, 1 }, { 1, 2 }, { 0, 0 }, { 100, 0 }, { 101, 0 }, { 2, 5 }, { 9, 1 } };
    EXPECT_EQ(image.table, table);
    ASSERT_EQ(image.records.size(), 1u);
    Cursor record { image.records[0] };
    // The Lab under A comes first. addInstrumentLab gives it L + 1, so 41 here and 40 at byte 12
    // show that the two viewings have not changed places.
    EXPECT_FLOAT_EQ(record.f32(), 41.0f);
    record.at = 12;
    EXPECT_FLOAT_EQ(record.f32(), 40.0f);
    record.at = 24;
    EXPECT_EQ(record.bytes[record.at++], 0);
    EXPECT_EQ(record.line(), "Blue");
    EXPECT_EQ(record.line(), "P1");
    EXPECT_FLOAT_EQ(record.f32(), 41.0f); // (2, 5)
    // Steps over a and b, two floats, to the next column.
    record.at += 8;
    EXPECT_FLOAT_EQ(record.f32(), 10.0f); // (9, 8)
    record.at += 8;
    // Nothing may follow the last column, so an extra or wider column fails here even if the
    // values before it are right.
    EXPECT_EQ(record.at, record.bytes.size());
    EXPECT_EQ(image.plain, 1u);
    EXPECT_EQ(image.names, 1u);
}

// The list holds C0, which is no colour of the deck and has no effect, and C2, whose patch moves
// from the plain count to the excluded one.
TEST(FandeckBuilder, ExcludedPatch)
{
    const std::string file = colourFile(
        2, [](cc::Object& o, int n) { addInstrumentLab(o, 50 + n, 1, 2); },
        colouredFandeck(2, "",
            "<Supplements><SpecialColors><ExcludeFromMatching Device=\"TK40\">C0 C2</ExcludeFromMatching>"
            "</SpecialColors></Supplements>"));
    const Image image = readImage(DororedOvurera(file, "S"));
    EXPECT_EQ(image.plain, 1u);
    EXPECT_EQ(image.excluded, 1u);
    ASSERT_EQ(image.records.size(), 2u);
    const std::vector<uint8_t>& excluded = image.records[1];
    // Only the first Lab, the one under A, is overwritten, and all three of its values are.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::vector<uint8_t>(excluded.begin() + 4 * i, excluded.begin() + 4 * i + 4), kExcludedLab);
    Cursor record { excluded, 12 };
    // The second object has L = 50 + 1 under D65.
    EXPECT_FLOAT_EQ(record.f32(), 51.0f); // the D65 Lab stays
    // The kind byte is 1 for an excluded patch and 0 for a plain one.
    EXPECT_EQ(excluded[24], 1);
    EXPECT_EQ(image.records[0][24], 0);
}

// Compares the page names in record order for each PageOrder value, then checks the ordering of
// Patch and the number parsing directly.
TEST(FandeckBuilder, PageOrders)
{
    struct Case {
        const char* order;
        std::vector<std::string> pages;
    };
    // Numeric puts 10 after 9 and 9a, while Alphabetic puts it first. The pages are written as 10,
    // 9, 9a, so ElementOrder gives the same list as Alphabetic here and this case cannot tell
    // those two apart.
    for (const Case& c : std::vector<Case> { { "Numeric", { "9", "9a", "10" } }, { "Alphabetic", { "10", "9", "9a" } },
             { "ElementOrder", { "10", "9", "9a" } } }) {
        const std::string fandeck
            = fandeckElement("<Identification><Name>Deck</Name></Identification><Colors/><Pages><Relations><PageOrder>"
                + std::string(c.order)
                + "</PageOrder></Relations><Page Name=\"10\"><Sample ColorId=\"a\"/></Page><Page Name=\"9\">"
                  "<Sample ColorId=\"b\"/></Page><Page Name=\"9a\"><Sample ColorId=\"c\"/></Page></Pages>");
        // With no objects there are no Labs and the stored count does not cover the table, so its
        // length is passed: the four leading pairs and the page name column.
        const Image image = readImage(DororedOvurera(colourFile(0, nullptr, fandeck), "S"), 5);
        ASSERT_EQ(image.records.size(), 3u) << c.order;
        std::vector<std::string> pages;
        for (const auto& bytes : image.records) {
            Cursor record { bytes, 1 }; // no Lab, no display name: the kind, then the page name
            pages.push_back(record.line());
        }
        EXPECT_EQ(pages, c.pages) << c.order;
    }
    // Row order across pages when the page keys are equal.
    Patch a, b;
    // Here a has the lower page index and b the lower row. That b sorts first shows that the row
    // decides before the page index.
    a.pageIndex = 0;
    a.rowNumber = 2;
    b.pageIndex = 1;
    b.rowNumber = 1;
    EXPECT_TRUE(b < a);
    EXPECT_FALSE(a < b);
    // Leading blanks are skipped, the exponent counts and reading stops at the x: -2.5e1 is -25.
    // Text that does not start with digits gives 0, the word for infinity included.
    EXPECT_FLOAT_EQ(leadingNumber("  -2.5e1x"), -25.0f);
    EXPECT_FLOAT_EQ(leadingNumber("inf"), 0.0f);
    EXPECT_FLOAT_EQ(leadingNumber(""), 0.0f);
}

// Checks the lookup helpers one by one, without building an image.
TEST(FandeckBuilder, SmallTables)
{
    struct View {
        const char* name;
        int id;
    };
    // CS-TK40 and CS-SK share id 9 for D65-10, but with "X-" in front the same name gives 2, so
    // the position of the device name in the text matters.
    for (const View& v : std::vector<View> { { "CS-TK40.D65-10", 9 }, { "CS-SK.D65-10", 9 }, { "CS-TK40.A-10", 8 },
             { "X-CS-TK40.D65-10", 2 }, { "CS-REF.A-10", 1 }, { "CS-REF.A-20", 3 }, { "CS-REF.D50-2", 4 },
             { "CS-REF.D65-2", 5 }, { "CS-REF.F2-2", 6 }, { "CS-REF.TL84-2", 7 }, { "", 7 } })
        EXPECT_EQ(getViewingId(v.name), v.id) << v.name;
    struct Lang {
        const char* code;
        uint16_t id;
    };
    // Codes must match exactly: "EN" is not "en", and "zh-Hant" does not fall back to another
    // Chinese code. An unknown code gets 0.
    for (const Lang& l : std::vector<Lang> { { "en", 1 }, { "EN", 0 }, { "zh-cmn-Hans", 11 }, { "fr-CA", 16 },
             { "pa", 22 }, { "zh-Hant", 0 }, { "", 0 } })
        EXPECT_EQ(getLangId(l.code), l.id) << l.code;
    using List = std::vector<std::string>;
    // Only the space separates words, and several in a row count as one. Tabs at the start are
    // skipped too, but a tab or line break inside or after a word stays part of it, as "c\n"
    // shows.
    EXPECT_EQ(parse("a b  c"), (List { "a", "b", "c" }));
    EXPECT_EQ(parse("a\nb c"), (List { "a\nb", "c" }));
    EXPECT_EQ(parse(" \ta\tb c\n"), (List { "a\tb", "c\n" }));
    EXPECT_EQ(parse(""), List {});
    // The comparison is case-sensitive.
    EXPECT_TRUE(toExclude("b", { "a", "b" }));
    EXPECT_FALSE(toExclude("B", { "a", "b" }));
}

// Follows three patches through one RGB column to see which values reach the bytes and what stands
// where there are none.
TEST(FandeckBuilder, RgbRangesAndMissingValues)
{
    // Patch 1: sRGB with MaxRange 1 (no column); patch 2: 255; patch 3 names no object and has no
    // display name.
    const std::string fandeck = fandeckElement(
        "<Identification><Name>Deck</Name></Identification><Colors><Color Id=\"C1\">One</Color>"
        "<Color Id=\"C2\">Two</Color></Colors><Pages><Page><Sample ColorId=\"C1\" ObjectId=\"O1\"/>"
        "<Sample ColorId=\"C2\" ObjectId=\"O2\"/><Sample ColorId=\"C9\" ObjectId=\"nothing\"/></Page></Pages>");
    const std::string file = colourFile(
        2,
        [](cc::Object& o, int n) {
            addInstrumentLab(o, 60, 5, 5);
            cc::ColorValues& values = o.get_ColorValues();
            cc::ColorSRGB& rgb = values.get_inner_ColorValues(values.size_inner_ColorValues()).get_ColorSRGB();
            rgb.set_ColorSpecification(L"CS-REF.D65-2");
            // The first object has the range 1 and values within it, the second the range 255.
            // Both name the same viewing, so they would share the column (5, 5).
            rgb.set_MaxRange(n == 0 ? 1 : 255);
            rgb.set_R(n == 0 ? 1 : 200);
            rgb.set_G(n == 0 ? 1 : 100);
            rgb.set_B(n == 0 ? 0 : 50);
        },
        fandeck);
    const Image image = readImage(DororedOvurera(file, "S"));
    const std::vector<std::pair<uint16_t, uint16_t>> table = { { 1, 1 }, { 1, 2 }, { 0, 0 }, { 100, 0 }, { 5, 5 } };
    EXPECT_EQ(image.table, table);
    ASSERT_EQ(image.records.size(), 3u);
    // RGB is the last column of this table, so its three bytes are the record's last three. A
    // column added after it would break this helper.
    auto rgbOf
        = [](const std::vector<uint8_t>& record) { return std::vector<uint8_t>(record.end() - 3, record.end()); };
    // The object holds 1, 1, 0, yet the bytes are zero, because its values with range 1 are not
    // used.
    EXPECT_EQ(rgbOf(image.records[0]), bytes({ 0, 0, 0 }));
    EXPECT_EQ(rgbOf(image.records[1]), bytes({ 200, 100, 50 }));
    // No object: zero values, not the patch before's; no display name: the empty name.
    EXPECT_EQ(rgbOf(image.records[2]), bytes({ 0, 0, 0 }));
    Cursor third { image.records[2] };
    EXPECT_FLOAT_EQ(third.f32(), 0.0f);
    // Skips two Labs of 12 bytes and the kind byte to reach the name.
    third.at = 25;
    EXPECT_EQ(third.line(), "");
    // The empty name counts as a name of its own beside "One" and "Two".
    EXPECT_EQ(image.names, 3u);
}

// Puts the optional parts into one document, each with references that lead nowhere, and checks
// that those are dropped while the good ones turn into indexes.
TEST(FandeckBuilder, FormulasHarmoniesNotesAndRegions)
{
    // Only the first harmony of C1 can be kept: the second names the unknown colour C9 and the
    // third the unknown method M9. The formula's I7 is unknown as well. Both ingredients have the
    // text "Base", which tests how a formula finds its record, and two Notes elements share one
    // language, which tests that the second is ignored.
    const std::string more
        = "<ColorHarmonies><Methods><Method Id=\"M1\">Near</Method><Method Id=\"M2\">Far</Method></Methods>"
          "<Color ColorId=\"C1\"><Harmony ColorId=\"C2\" MethodId=\"M2\" Primary=\"true\"/>"
          "<Harmony ColorId=\"C9\" MethodId=\"M1\"/><Harmony ColorId=\"C2\" MethodId=\"M9\"/></Color></ColorHarmonies>"
          "<ColorFormulas><Ingredients><Ingredient Id=\"I1\">Base</Ingredient><Ingredient Id=\"I2\">Base</Ingredient>"
          "</Ingredients><Formula ColorId=\"C2\"><Amount IngredientId=\"I2\">0.5</Amount>"
          "<Amount IngredientId=\"I7\">9</Amount></Formula></ColorFormulas>"
          "<Supplements><ShortNames><FandeckName>First</FandeckName><FandeckName>Short</FandeckName>"
          "<Ingredient IngredientId=\"I1\">B1</Ingredient></ShortNames>"
          "<SalesRegions><Region Company=\"Velquor\"><Name xml:lang=\"de\">Nord</Name><Name xml:lang=\"xx\">N</Name>"
          "</Region></SalesRegions><CustomColorNotes>"
          "<Notes xml:lang=\"en\"><Color ColorId=\"C2\"><Note Kind=\"k\">first</Note><Note Kind=\"k\"/>"
          "<Note Kind=\"k\">third</Note></Color></Notes>"
          "<Notes xml:lang=\"en\"><Color ColorId=\"C1\"><Note Kind=\"k\">later</Note></Color>"
          "<Color ColorId=\"C2\"><Note Kind=\"k\">wrong</Note></Color></Notes></CustomColorNotes></Supplements>";
    const std::string file = colourFile(
        2, [](cc::Object& o, int n) { addInstrumentLab(o, 30 + n, 0, 0); }, colouredFandeck(2, "", more));
    const std::vector<uint8_t> bytesOut = DororedOvurera(file, "SKU-9");
    const Image image = readImage(bytesOut);
    EXPECT_EQ(image.identification[5], "SKU-9");
    // Two short names are given and the last one is used.
    EXPECT_EQ(image.identification[6], "Short");
    EXPECT_EQ(image.ingredients, 2u);
    // Two patches followed by two ingredients, so ingredient records start at index 2.
    EXPECT_EQ(image.records.size(), 4u);
    // In (200, 1) and (7, 0) stand harmonies and formula. The notes take 302 and 304 with language
    // id 1: the empty second note gets no column, so 303 is left out.
    const std::vector<std::pair<uint16_t, uint16_t>> table
        = { { 1, 1 }, { 1, 2 }, { 0, 0 }, { 100, 0 }, { 200, 1 }, { 7, 0 }, { 302, 1 }, { 304, 1 } };
    EXPECT_EQ(image.table, table);
    // Patch 1 (C1): harmonies, one entry (to patch 1 by method 1, primary); no formula; no notes.
    Cursor first { image.records[0], 25 };
    EXPECT_EQ(first.line(), "Colour 1");
    // One entry is 8 bytes: a 32-bit patch index, a 16-bit method index and a 16-bit primary flag.
    // Indexes start at 0, so C2 is patch 1 and M2 is method 1.
    EXPECT_EQ(first.u32(), 8u);
    EXPECT_EQ(first.u32(), 1u);
    EXPECT_EQ(first.u16(), 1u);
    EXPECT_EQ(first.u16(), 1u);
    // An empty list is written as the length 0, so the columns after it keep their order.
    EXPECT_EQ(first.u32(), 0u);
    EXPECT_EQ(first.line(), "");
    EXPECT_EQ(first.line(), "");
    // Patch 2 (C2): the formula points to the first ingredient of that text (record 2 + 0); the
    // notes are those of the first English element.
    Cursor second { image.records[1], 25 };
    EXPECT_EQ(second.line(), "Colour 2");
    // C2 has no harmonies of its own; being named as the partner of C1 adds none.
    EXPECT_EQ(second.u32(), 0u);
    // One amount is 8 bytes: the 32-bit record index and the float. The formula names I2 but gets
    // record 2, that of I1, because the texts are equal.
    EXPECT_EQ(second.u32(), 8u);
    EXPECT_EQ(second.u32(), 2u);
    EXPECT_FLOAT_EQ(second.f32(), 0.5f);
    EXPECT_EQ(second.line(), "first");
    EXPECT_EQ(second.line(), "third");
    // Ingredient records: -10000 six times, kind 2, the short name where there is one.
    Cursor ingredient { image.records[2] };
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(ingredient.f32(), -10000.0f);
    EXPECT_EQ(ingredient.bytes[ingredient.at++], 2);
    EXPECT_EQ(ingredient.line(), "B1");
    // Harmonies, formula and both notes are empty in an ingredient, yet their lengths are still
    // written, as each record follows the same column table.
    EXPECT_EQ(ingredient.u32(), 0u);
    EXPECT_EQ(ingredient.u32(), 0u);
    EXPECT_EQ(ingredient.u16(), 0u);
    EXPECT_EQ(ingredient.u16(), 0u);
    EXPECT_EQ(ingredient.at, ingredient.bytes.size());
    // I2 has no short name, so its own text is used.
    Cursor fourth { image.records[3], 25 };
    EXPECT_EQ(fourth.line(), "Base");
    // Region names: German 2, an unknown code 0; methods in their section.
    Cursor id { bytesOut, 12 };
    for (int i = 0; i < 7; ++i)
        id.line();
    EXPECT_EQ(id.u16(), 0u);
    EXPECT_EQ(id.u16(), 2u);
    EXPECT_EQ(id.u16(), 2u);
    EXPECT_EQ(id.line(), "Nord");
    EXPECT_EQ(id.u16(), 0u);
    EXPECT_EQ(id.line(), "N");
    // The sum is 28: two 32-bit numbers, a 16-bit one, then "Near" and "Far" with 8 and 6 bytes of
    // text, each after its 2-byte prefix.
    EXPECT_EQ(id.u32(), 4u + 4 + 2 + (2 + 8) + (2 + 6)); // the method section
    EXPECT_EQ(id.u32(), 1u);
    EXPECT_EQ(id.u32(), 2u);
    EXPECT_EQ(id.u16(), 0u);
    EXPECT_EQ(id.line(), "Near");
}

// B stands on patches 1 and 2, counted from 0. The harmony of A must give one entry of 8 bytes,
// pointing to patch 1, and not one for each use.
TEST(FandeckBuilder, ColourUsedTwiceIsHarmonisedAtItsFirstPatch)
{
    const std::string fandeck = fandeckElement(
        "<Identification><Name>Deck</Name></Identification><Colors><Color Id=\"A\">a</Color><Color Id=\"B\">b</Color>"
        "</Colors><Pages><Page><Sample ColorId=\"A\"/><Sample ColorId=\"B\"/><Sample ColorId=\"B\"/></Page></Pages>"
        "<ColorHarmonies><Methods><Method Id=\"M\">m</Method></Methods><Color ColorId=\"A\">"
        "<Harmony ColorId=\"B\" MethodId=\"M\"/></Color></ColorHarmonies>");
    const Image image = readImage(DororedOvurera(colourFile(0, nullptr, fandeck), "S"), 5);
    ASSERT_EQ(image.records.size(), 3u);
    // No Labs here, so the kind byte is at 0 and the name starts at 1.
    Cursor first { image.records[0], 1 };
    EXPECT_EQ(first.line(), "a");
    EXPECT_EQ(first.u32(), 8u);
    EXPECT_EQ(first.u32(), 1u);
    // Three patches but two names, because both patches of B share one.
    EXPECT_EQ(image.names, 2u);
}

// Ingredients get records even when there are no patches, and a colour file without a fandeck text
// still builds.
TEST(FandeckBuilder, DocumentWithoutPages)
{
    const std::string fandeck
        = fandeckElement("<Identification><Name>Deck</Name></Identification><ColorFormulas><Ingredients>"
                         "<Ingredient Id=\"I\">Base</Ingredient></Ingredients></ColorFormulas>");
    // The image gives the count 1 while the table holds four pairs, so the length has to be
    // passed.
    const Image image = readImage(DororedOvurera(colourFile(0, nullptr, fandeck), "S"), 4);
    EXPECT_EQ(image.c, 1u);
    EXPECT_EQ(image.patches, 0u);
    EXPECT_EQ(image.plain, 0u);
    EXPECT_EQ(image.ingredients, 1u);
    const std::vector<std::pair<uint16_t, uint16_t>> table = { { 1, 1 }, { 1, 2 }, { 0, 0 }, { 100, 0 } };
    EXPECT_EQ(image.table, table);
    ASSERT_EQ(image.records.size(), 1u);
    // 24 bytes of Lab and the kind byte, then "Base" as 2 bytes of prefix and 8 of text. No
    // harmony or formula column exists here, so nothing follows.
    EXPECT_EQ(image.records[0].size(), 25u + 10u);
    // Without any fandeck document: empty texts and no records.
    const Image bare = readImage(DororedOvurera(colourFile(1, nullptr, ""), "S"), 4);
    EXPECT_EQ(bare.identification[0], "");
    EXPECT_EQ(bare.identification[5], "S");
    EXPECT_TRUE(bare.records.empty());
}

// Each failure that comes from the file must give an empty image and a reason, and must not affect
// the build after it.
TEST(FandeckBuilder, FailuresGiveAnEmptyImageAndTheReason)
{
    struct Case {
        const char* what;
        std::string file;
        std::string reason;
    };
    const std::string good = colourFile(0, nullptr, fandeckElement("<Identification><Name>A</Name></Identification>"));
    // Each reason is only the start of the expected message, so what the reader adds after it may
    // change.
    const std::vector<Case> cases = {
        { "colour file that does not read", good.substr(0, good.size() / 2), "line:" },
        { "colour file with a wrong element",
            "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"><cc:Bad/></cc:CxF>", "line:1-'" },
        { "fandeck document that stops part-way",
            colourFile(0, nullptr,
                fandeckElement("<Identification><Name>A</Name></Identification><Colors><Color>x</Color></Colors>")),
            "fandeck document: line:1-'Color'-Required attribute(s) missing" },
        { "text too long",
            colourFile(0, nullptr,
                fandeckElement("<Identification><Name>" + std::string(40000, 'n') + "</Name></Identification>")),
            "text too long for the instrument: nnnnnnnnnnnnnnnnnnnn" },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(DororedOvurera(c.file, "S").empty()) << c.what;
        EXPECT_EQ(lastFandeckBuildError().substr(0, c.reason.size()), c.reason)
            << c.what << ": " << lastFandeckBuildError();
    }
    // A good build straight after the failures gives the usual 82 bytes and clears the old reason.
    EXPECT_EQ(DororedOvurera(good, "S").size(), 82u);
    EXPECT_TRUE(lastFandeckBuildError().empty());
    // Malformed UTF-8 in the second argument is thrown to the caller instead of being reported as
    // an empty image.
    EXPECT_THROW(DororedOvurera(good, "S\xFF"), utf8_error);
    // The colour file in two-byte units after a one-byte declaration of ISO-10646-UCS-2 builds the
    // same; its costly start tags are refused with their reason.
    EXPECT_EQ(DororedOvurera(VelquorTest::ucs2Declared(good), "S").size(), 82u) << lastFandeckBuildError();
    for (const auto& costly : VelquorTest::costlyUcs2StartTags(good)) {
        SCOPED_TRACE(costly.what);
        EXPECT_TRUE(DororedOvurera(costly.document, "S").empty());
        EXPECT_NE(lastFandeckBuildError().find("'" + costly.reason + "'-Markup beyond the reader's bounds"),
            std::string::npos)
            << lastFandeckBuildError();
    }
}

// A fandeck is a few thousand colours: a colour file or a fandeck document past the bound is
// refused unread, one at the bound is read. Blanks after the root pad the files.
TEST(FandeckBuilder, ColourFilesAndDocumentsPastTheBoundAreRefusedUnread)
{
    const std::string good = colourFile(0, nullptr, fandeckElement("<Identification><Name>A</Name></Identification>"));
    // The size must not be below that of the text: the subtraction is unsigned and would wrap to a
    // huge count.
    const auto padded
        = [](const std::string& text, size_t size) { return text + std::string(size - text.size(), ' '); };
    // The bound itself is still allowed; one blank more is refused.
    EXPECT_EQ(DororedOvurera(padded(good, kMaxFandeckBytes), "S").size(), 82u) << lastFandeckBuildError();
    EXPECT_TRUE(DororedOvurera(padded(good, kMaxFandeckBytes + 1), "S").empty());
    EXPECT_EQ(lastFandeckBuildError(), "The colour file is not read: it is larger than 16 MB, far beyond any fandeck.");

    const std::string document = FandeckTest::document(FandeckTest::minimalChildren());
    // Starts as an error, so that ELMX_OK below can only come from the constructor.
    lmx::elmx_error code = lmx::ELMX_UNDEFINED_ERROR;
    // The fandeck document has its own check of the same bound, reached here without a colour file
    // around it.
    Fandeck atBound(padded(document, kMaxFandeckBytes), &code);
    EXPECT_EQ(code, lmx::ELMX_OK) << atBound.error_message();
    EXPECT_EQ(atBound.get_Identification().get_Name(), L"A");
    Fandeck past(padded(document, kMaxFandeckBytes + 1), &code);
    EXPECT_EQ(code, lmx::ELMX_LENGTH_TOO_LONG);
    EXPECT_EQ(
        past.error_message(), "The fandeck document is not read: it is larger than 16 MB, far beyond any fandeck.");
}

// Puts each entity bomb in place of MARK and checks that the build refuses it, names the right
// cause and needs little memory to do so.
TEST(FandeckBuilder, ColourFilesDeclaringEntitiesAreRefusedInLittleMemory)
{
    const std::string file
        = colourFile(1, nullptr, fandeckElement("<Identification><Name>MARK</Name></Identification><Colors/><Pages/>"));
    // The same file without a bomb must build, or the refusals below would prove nothing.
    ASSERT_FALSE(DororedOvurera(file, "S").empty()) << lastFandeckBuildError();
    for (const VelquorTest::EntityBomb& bomb : VelquorTest::entityBombs("cc:CxF")) {
        SCOPED_TRACE(bomb.what);
        const std::string text = VelquorTest::withEntityBomb(file, "MARK", bomb);
        // Runs in a child so that memory used by earlier tests does not count towards the peak.
        // The image size is the result, and 0 means refused.
        const ChildPeakMemory run = runInChild([&text] { return int(DororedOvurera(text, "S").size()); });
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, 0);
        // The limit of 100 MiB is checked only where the measured peak can be relied on; the
        // refusal is checked everywhere.
        if (kPeakMemoryMeaningful) {
            EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
        }
        // Built once more in this process, because the reason set in the child cannot be read from
        // here.
        EXPECT_TRUE(DororedOvurera(text, "S").empty());
        const std::string expected = "'" + std::string(bomb.item) + "'-Markup beyond the reader's bounds";
        EXPECT_NE(lastFandeckBuildError().find(expected), std::string::npos) << lastFandeckBuildError();
    }
}

// Gives one object a value in each of several colour spaces and checks how they become single
// bytes and in which order the columns stand.
TEST(FandeckBuilder, DeviceValuesAndByteValues)
{
    const std::string file = colourFile(
        1,
        [](cc::Object& o, int) {
            addInstrumentLab(o, 50, 0, 0);
            cc::ColorValues& values = o.get_ColorValues();
            cc::ColorAdobeRGB& adobe
                = values.get_inner_ColorValues(values.size_inner_ColorValues()).get_ColorAdobeRGB();
            adobe.set_ColorSpecification(L"CS-REF.D50-2");
            adobe.set_MaxRange(100);
            // 99 of a range of 100 is stored as 99; it is not scaled up to 255.
            adobe.set_R(99);
            adobe.set_G(50);
            adobe.set_B(1);
            cc::inner_ColorValues& customEntry = values.get_inner_ColorValues(values.size_inner_ColorValues());
            cc::CustomColorSpace& custom = customEntry.get_CustomColorSpace(0);
            custom.set_Name(L"Chart index");
            custom.set_ColorSpecification(L"CS-REF.D65-2");
            custom.get_Value(0).set_Label(L"index");
            custom.get_Value(0).set_CustomDataType(300.7); // truncated, then its low 8 bits: 44
            cc::DeviceColorValues& devices = o.get_DeviceColorValues();
            cc::inner_DeviceColorValues& cmykEntry = devices.get_inner_DeviceColorValues(0);
            cc::ColorCMYK& standard = cmykEntry.get_ColorCMYK(0);
            standard.set_Name(L"Standard");
            standard.set_ColorSpecification(L"CS-REF.D65-2");
            // The fraction is cut off, not rounded, so the byte is 10.
            standard.set_Cyan(10.9);
            standard.set_Magenta(20);
            standard.set_Yellow(30);
            standard.set_Black(40);
            cc::ColorCMYK& euro = cmykEntry.get_ColorCMYK(1);
            euro.set_Name(L"Euro");
            euro.set_ColorSpecification(L"CS-REF.D50-2"); // not viewing 5: its column stays zero
            euro.set_Cyan(1);
            euro.set_Magenta(2);
            euro.set_Yellow(3);
            euro.set_Black(4);
            cc::ColorChromavelSextavia& six = devices.get_inner_DeviceColorValues(1).get_ColorChromavelSextavia(0);
            six.set_ColorSpecification(L"CS-REF.D65-2");
            six.set_Cyan(1);
            six.set_Magenta(2);
            six.set_Yellow(3);
            six.set_Black(4);
            six.set_Orange(5);
            six.set_Green(6);
        },
        colouredFandeck(1));
    const Image image = readImage(DororedOvurera(file, "S"));
    ASSERT_TRUE(lastFandeckBuildError().empty()) << lastFandeckBuildError();
    // For Adobe RGB and the custom space the second number is the viewing id, 4 for D50-2 and 5
    // for D65-2. For CMYK it tells the two named sets apart: 1 for Standard and 2 for Euro.
    const std::vector<std::pair<uint16_t, uint16_t>> table
        = { { 1, 1 }, { 1, 2 }, { 0, 0 }, { 100, 0 }, { 11, 4 }, { 8, 5 }, { 3, 1 }, { 3, 2 }, { 4, 0 } };
    EXPECT_EQ(image.table, table);
    ASSERT_EQ(image.records.size(), 1u);
    Cursor record { image.records[0], 25 };
    EXPECT_EQ(record.line(), "Colour 1");
    const std::vector<uint8_t> rest(record.bytes.begin() + long(record.at), record.bytes.end());
    // By column: three bytes of Adobe RGB, the custom value 44, four of Standard, four zeros for
    // Euro, whose column exists although its values are not taken, and the six inks in the order
    // they were set.
    EXPECT_EQ(rest, bytes({ 99, 50, 1, 44, 10, 20, 30, 40, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6 }));
}
