/*
 * Reads small fandeck documents from strings and checks the resulting object tree, the error code
 * and the reader's message. Document text goes from the fixture helpers into a Read, which builds
 * the root over the text and keeps the code beside it, and the checks then walk down from the root
 * through its getters. Those getters are not plain reads: they create an absent branch, lengthen a
 * list or switch a choice, so sizes, isset flags and get_chosen are checked before the getters
 * that would change them. Later tests use the same getters on objects built without a document,
 * and check copying and assignment. Two tests feed the reader costly markup and expect a refusal
 * with an exact message.
 */
#include "Fandeck/FandeckDocument.h"

#include "ChildPeakMemory.h"
#include "CostlyStartTags.h"
#include "EntityBombs.h"
#include "FandeckFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace fandeck;
using namespace FandeckTest;

namespace {

// Copies the slots by value, since EXPECT_EQ on the raw pointers would compare addresses and not
// contents. The vector also keeps the state at the call, whatever a later getter adds to the
// order.
std::vector<int32_t> orderOf(const int32_t* slots, int64_t count)
{
    return std::vector<int32_t>(slots, slots + count);
}

struct Read {
    // Starts as an error, so a read that never stored its result could not pass for ELMX_OK.
    lmx::elmx_error code = lmx::ELMX_UNDEFINED_ERROR;
    std::unique_ptr<Fandeck> root;
    // The root is built in the body, when code already has its starting value, so the reader's
    // result is what remains. The root object stays in place after a failed read too, and the
    // tests rely on that to fetch error_message() and to walk the partial tree.
    explicit Read(const std::string& text) { root = std::make_unique<Fandeck>(text, &code); }
};

// The minimal document with one child replaced or added.
std::string withChild(const std::string& child)
{
    // The child goes behind the minimal ones. A name that is already among them therefore makes a
    // duplicate: "<Colors/>" gives a second Colors and the cardinality error, not a replacement.
    return document(minimalChildren() + child);
}

// Wraps the inner text in one Supplements element, so a case only has to write the part it is
// about.
std::string supplements(const std::string& inner)
{
    return withChild("<Supplements>" + inner + "</Supplements>");
}

// Writes out the children itself instead of using withChild, because the minimal children already
// hold a Pages and a second one would be refused before the inner text mattered.
std::string pages(const std::string& inner)
{
    return document("<Identification><Name>A</Name></Identification><Colors/><Pages>" + inner + "</Pages>");
}

} // namespace

TEST(FandeckDocument, ReadsEveryElementUnderAnyPrefix)
{
    // The empty prefix stands for the default namespace. All three rounds expect identical values,
    // so names must be matched by namespace and local name and not by the literal tag text.
    for (const char* prefix : { "", "f", "deck" }) {
        SCOPED_TRACE(prefix);
        Read read(fullDocument(prefix));
        // A fatal check: it leaves the whole test, not just this round, because the values below
        // mean nothing after a failed read.
        ASSERT_EQ(read.code, lmx::ELMX_OK) << read.root->error_message();
        Fandeck& root = *read.root;
        Identification& id = root.get_Identification();
        EXPECT_EQ(id.get_Name(), L"Velquor Harbour");
        EXPECT_EQ(id.get_Edition(), L"First");
        EXPECT_EQ(id.get_Supplier(), L"Velquor Paints");
        EXPECT_EQ(id.get_GUID(), L"{7d1c}");
        EXPECT_EQ(id.get_Version(), L"1.0");

        Colors& colours = root.get_Colors();
        // The size must be checked before indexing. A list getter at or past the size appends
        // empty entries, so a missing colour would otherwise show up only as an odd empty value.
        ASSERT_EQ(colours.size_Color(), 3u);
        EXPECT_EQ(colours.get_Color(0).get_Id(), L"C1");
        EXPECT_EQ(colours.get_Color(0).get_Color(), L"Harbour Blue");
        EXPECT_EQ(colours.get_Color(2).get_Color(), L"");

        Pages& pageList = root.get_Pages();
        EXPECT_EQ(pageList.get_Relations().get_PageOrder(), L"Numeric");
        EXPECT_EQ(pageList.get_Relations().get_RowOrder(), L"Alphabetic");
        EXPECT_EQ(pageList.get_Relations().get_ColumnOrder(), L"ElementOrder");
        ASSERT_EQ(pageList.size_Page(), 2u);
        EXPECT_EQ(pageList.get_Page(0).get_Name(), L"1");
        ASSERT_EQ(pageList.get_Page(0).size_Sample(), 2u);
        const Sample& sample = pageList.get_Page(0).get_Sample(1);
        EXPECT_EQ(sample.get_ColorId(), L"C2");
        EXPECT_EQ(sample.get_Row(), L"B");
        EXPECT_EQ(sample.get_Column(), L"1");
        EXPECT_EQ(sample.get_ObjectId(), L"O2");
        // An absent attribute is told from an empty one only by isset, as the getter of an unset
        // value gives an ordinary value back.
        EXPECT_FALSE(pageList.get_Page(1).get_Sample(0).isset_Row());

        ColorHarmonies& harmonies = root.get_ColorHarmonies();
        ASSERT_EQ(harmonies.get_Methods().size_Method(), 2u);
        EXPECT_EQ(harmonies.get_Methods().get_Method(0).get_Method(), L"Complementary");
        EXPECT_TRUE(harmonies.get_Methods().get_Method(1).isset_Method());
        ASSERT_EQ(harmonies.size_Color(), 1u);
        // A Color under ColorHarmonies is not like one under Colors: it refers to a colour by
        // ColorId and holds a list of choice entries, where the other has an Id and a text.
        Color& harmonyColour = harmonies.get_Color(0);
        EXPECT_EQ(harmonyColour.get_ColorId(), L"C1");
        // Two Harmony children make two choice entries of one harmony each. Notes behave
        // differently further down, where neighbouring ones share a single entry.
        ASSERT_EQ(harmonyColour.size_inner_Color(), 2u);
        EXPECT_EQ(harmonyColour.get_inner_Color(0).get_chosen(), inner_Color::EHarmony);
        EXPECT_TRUE(harmonyColour.get_inner_Color(0).get_Harmony().get_Primary());
        // Checked through isset because an absent Primary also reads as false.
        EXPECT_FALSE(harmonyColour.get_inner_Color(1).get_Harmony().isset_Primary());
        EXPECT_EQ(harmonyColour.get_inner_Color(1).get_Harmony().get_MethodId(), L"M2");

        ColorFormulas& formulas = root.get_ColorFormulas();
        ASSERT_EQ(formulas.get_Ingredients().size_Ingredient(), 2u);
        EXPECT_EQ(formulas.get_Ingredients().get_Ingredient(1).get_Ingredient(), L"Blue tint");
        ASSERT_EQ(formulas.size_Formula(), 1u);
        ASSERT_EQ(formulas.get_Formula(0).size_Amount(), 2u);
        // The amount is held in a type of its own and converted for the comparison. 0.75 and 1.5
        // are exact in binary, so rounding cannot blur the result.
        EXPECT_DOUBLE_EQ(formulas.get_Formula(0).get_Amount(0).get_Amount().as_double(), 0.75);
        EXPECT_DOUBLE_EQ(formulas.get_Formula(0).get_Amount(1).get_Amount().as_double(), 1.5);

        Supplements& supplements = root.get_Supplements();
        ShortNames& shortNames = supplements.get_ShortNames();
        // Entries of different kinds share one list in document order, so the index is the
        // position among all of them. Each line below must ask for the kind that entry holds:
        // another getter would not fail but would switch the entry and return an empty value.
        ASSERT_EQ(shortNames.size_inner_ShortNames(), 5u);
        EXPECT_EQ(shortNames.get_inner_ShortNames(0).get_FandeckName(), L"VH");
        EXPECT_EQ(shortNames.get_inner_ShortNames(1).get_Color().get_Color(), L"HB");
        EXPECT_EQ(shortNames.get_inner_ShortNames(2).get_Ingredient().get_IngredientId(), L"I1");
        EXPECT_EQ(shortNames.get_inner_ShortNames(3).get_HarmonyMethod().get_HarmonyMethod(), L"Co");
        EXPECT_EQ(shortNames.get_inner_ShortNames(4).get_FandeckEdition(), L"1st");
        LocalizedNames& localized = supplements.get_LocalizedNames();
        ASSERT_EQ(localized.size_Names(), 1u);
        // Language tags are narrow strings, while element texts and the other attributes compared
        // here are wide, hence the literal without L.
        EXPECT_EQ(localized.get_Names(0).get_lang(), "de");
        EXPECT_EQ(localized.get_Names(0).size_inner_Names(), 5u);
        // get_chosen looks at the entry without altering it, which a getter for the wrong option
        // would do.
        EXPECT_EQ(localized.get_Names(0).get_inner_Names(4).get_chosen(), inner_Names::EHarmonyMethod);
        Region& region = supplements.get_SalesRegions().get_Region(0);
        EXPECT_EQ(region.get_Company(), L"Velquor Paints");
        ASSERT_EQ(region.size_Name(), 2u);
        EXPECT_EQ(region.get_Name(1).get_lang(), "fr");
        EXPECT_EQ(region.get_Name(1).get_Name(), L"Nord");
        EXPECT_EQ(supplements.get_SpecialColors().get_ExcludeFromMatching().get_ExcludeFromMatching(), L"C3");
        CustomColorNotes& notes = supplements.get_CustomColorNotes();
        ASSERT_EQ(notes.size_Layout(), 1u);
        EXPECT_EQ(notes.get_Layout(0).get_Field(0).get_Name(), L"Line1");
        ASSERT_EQ(notes.size_Notes(), 1u);
        EXPECT_EQ(notes.get_Notes(0).get_lang(), "en");
        Notes_Color& noted = notes.get_Notes(0).get_Color(0);
        // Both Note elements are in one entry, because a run of notes forms a single group with
        // its own list: one inner_Color, two notes.
        ASSERT_EQ(noted.size_inner_Color(), 1u);
        ASSERT_EQ(noted.get_inner_Color(0).size_Note(), 2u);
        EXPECT_EQ(noted.get_inner_Color(0).get_Note(1).get_Note(), L"Matte");
        EXPECT_EQ(noted.get_inner_Color(0).get_Note(1).get_Kind(), L"Finish");
    }
}

TEST(FandeckDocument, ChildrenOfTheRootInAnyOrder)
{
    // Pages comes before Identification, and Version before GUID and Name, so neither level
    // follows the order of the slot numbers.
    Read read(document("<Pages/><Identification><Version>2</Version><GUID>g</GUID><Name>A</Name></Identification>"
                       "<Colors/>"));
    ASSERT_EQ(read.code, lmx::ELMX_OK);
    // Slot numbers belong to the kind of child, not to its position: Identification is 0, Colors 1
    // and Pages 2. Reading Pages, Identification, Colors therefore gives 2, 0, 1.
    EXPECT_EQ(orderOf(read.root->order().slots, read.root->order().count), (std::vector<int32_t> { 2, 0, 1 }));
    Identification& id = read.root->get_Identification();
    // The same holds one level down: Version is 4, GUID 3 and Name 0. The absent Edition and
    // Supplier have no place in the list.
    EXPECT_EQ(orderOf(id.order().slots, id.order().count), (std::vector<int32_t> { 4, 3, 0 }));
    EXPECT_TRUE(id.get_Edition().empty());
    EXPECT_TRUE(id.get_Supplier().empty());
    // A getter of an absent branch makes it present, empty.
    Supplements& supplements = read.root->get_Supplements();
    // Two branches come into being here: Supplements by the getter above and SalesRegions by this
    // one, which has no regions yet.
    EXPECT_EQ(supplements.get_SalesRegions().size_Region(), 0u);
    // The created Supplements, slot 5, is put behind the children that were read, and their own
    // order stays as it was.
    EXPECT_EQ(orderOf(read.root->order().slots, read.root->order().count), (std::vector<int32_t> { 2, 0, 1, 5 }));
}

TEST(FandeckDocument, ErrorCodesOfTheRules)
{
    // One row of the table: a label for the failure output, the full document, and what the reader
    // must answer.
    struct Case {
        const char* what;
        std::string text;
        // May be ELMX_OK as well. A few rows are accepted documents that mark the border of a
        // rule, such as a schema location on the root or a short colour name without ColorId.
        lmx::elmx_error code;
        // Null where only the code matters. The name is given for mandatory elements and required
        // attributes, where the code alone would not tell which element lacked something.
        const char* item; // in the reader's message, when given
    };
    // Only the Identification, so each row that uses it must add its own Colors and Pages or leave
    // one out on purpose.
    const std::string id = "<Identification><Name>A</Name></Identification>";
    // The code for a misplaced child depends on its parent. Where children may come in any order,
    // as in the root, Identification, Relations and Supplements, a repeated child gives
    // ELMX_ALL_CARDINALITY and a foreign one ELMX_UNKNOWN_ELEMENT_IN_ALL. In ordered parents such
    // as Colors, Pages and ColorHarmonies, both give ELMX_BAD_END_OF_ELEMENT, as does a child that
    // comes too late. An unqualified lang is reported as an unexpected attribute, although the
    // required xml:lang is missing too.
    const std::vector<Case> cases = {
        { "root without Pages", document(id + "<Colors/>"), lmx::ELMX_MANDATORY_ELEMENT_MISSING, "'Fandeck'" },
        { "root without Identification", document("<Colors/><Pages/>"), lmx::ELMX_MANDATORY_ELEMENT_MISSING,
            "'Fandeck'" },
        { "second Colors", withChild("<Colors/>"), lmx::ELMX_ALL_CARDINALITY, nullptr },
        { "unknown child of the root", withChild("<Swatches/>"), lmx::ELMX_UNKNOWN_ELEMENT_IN_ALL, nullptr },
        { "empty-element root", "<Fandeck xmlns=\"" + ns() + "\"/>", lmx::ELMX_UNEXPECTED_EMPTY_ELEMENT, nullptr },
        { "root without children", document(""), lmx::ELMX_UNEXPECTED_EMPTY_ELEMENT, nullptr },
        { "root in another namespace",
            "<Fandeck xmlns=\"http://example.org/other\">" + minimalChildren() + "</Fandeck>",
            lmx::ELMX_ELEMENT_NOT_FOUND, nullptr },
        { "unqualified root", "<Fandeck>" + minimalChildren() + "</Fandeck>", lmx::ELMX_ELEMENT_NOT_FOUND, nullptr },
        { "schema location on the root",
            document(minimalChildren(),
                " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"x y\""),
            lmx::ELMX_OK, nullptr },
        { "other attribute on the root", document(minimalChildren(), " Size=\"3\""), lmx::ELMX_UNEXPECTED_ATTRIBUTE,
            nullptr },
        { "document ending early", document(minimalChildren()).substr(0, document(minimalChildren()).find("<Pages")),
            lmx::ELMX_UNEXPECTED_EOM, nullptr },
        { "bad start tag", document("<Identification <Name>A</Name></Identification>"), lmx::ELMX_BAD_START_TAG_END,
            nullptr },
        { "Identification with only Edition",
            document("<Identification><Edition>E</Edition></Identification><Colors/><Pages/>"),
            lmx::ELMX_MANDATORY_ELEMENT_MISSING, "'Identification'" },
        { "two Names in Identification",
            document("<Identification><Name>A</Name><Name>B</Name></Identification><Colors/><Pages/>"),
            lmx::ELMX_ALL_CARDINALITY, nullptr },
        { "Colors inside Identification",
            document("<Identification><Name>A</Name><Colors/></Identification><Colors/><Pages/>"),
            lmx::ELMX_UNKNOWN_ELEMENT_IN_ALL, nullptr },
        { "empty Identification", document("<Identification/><Colors/><Pages/>"), lmx::ELMX_UNEXPECTED_EMPTY_ELEMENT,
            nullptr },
        { "colour without Id", document(id + "<Colors><Color>x</Color></Colors><Pages/>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Color'" },
        { "child inside a colour", document(id + "<Colors><Color Id=\"a\"><Name/></Color></Colors><Pages/>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "colour of another namespace",
            document(id + "<Colors><o:Color xmlns:o=\"urn:other\" Id=\"a\"/></Colors><Pages/>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "Page inside Colors", document(id + "<Colors><Page/></Colors><Pages/>"), lmx::ELMX_BAD_END_OF_ELEMENT,
            nullptr },
        { "Relations after a Page", pages("<Page/><Relations/>"), lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "two Relations", pages("<Relations/><Relations/>"), lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "page order numeric", pages("<Relations><PageOrder>numeric</PageOrder></Relations>"),
            lmx::ELMX_VALUE_NOT_ENUMERATED, nullptr },
        { "page order with a trailing blank", pages("<Relations><PageOrder>Numeric </PageOrder></Relations>"),
            lmx::ELMX_VALUE_NOT_ENUMERATED, nullptr },
        { "empty page order", pages("<Relations><PageOrder/></Relations>"), lmx::ELMX_VALUE_NOT_ENUMERATED, nullptr },
        { "second row order", pages("<Relations><RowOrder>Numeric</RowOrder><RowOrder>Numeric</RowOrder></Relations>"),
            lmx::ELMX_ALL_CARDINALITY, nullptr },
        { "unknown child of Relations", pages("<Relations><SampleOrder>Numeric</SampleOrder></Relations>"),
            lmx::ELMX_UNKNOWN_ELEMENT_IN_ALL, nullptr },
        { "sample without ColorId", pages("<Page><Sample Row=\"1\"/></Page>"), lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING,
            "'Sample'" },
        { "sample with a child", pages("<Page><Sample ColorId=\"a\"><Note/></Sample></Page>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "sample with another attribute", pages("<Page><Sample ColorId=\"a\" Size=\"2\"/></Page>"),
            lmx::ELMX_UNEXPECTED_ATTRIBUTE, nullptr },
        { "primary yes",
            withChild("<ColorHarmonies><Color ColorId=\"a\"><Harmony ColorId=\"b\" MethodId=\"m\" Primary=\"yes\"/>"
                      "</Color></ColorHarmonies>"),
            lmx::ELMX_VALUE_BAD_FORMAT, nullptr },
        { "primary True",
            withChild("<ColorHarmonies><Color ColorId=\"a\"><Harmony ColorId=\"b\" MethodId=\"m\" Primary=\"True\"/>"
                      "</Color></ColorHarmonies>"),
            lmx::ELMX_VALUE_BAD_FORMAT, nullptr },
        { "harmony without MethodId",
            withChild("<ColorHarmonies><Color ColorId=\"a\"><Harmony ColorId=\"b\"/></Color></ColorHarmonies>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Harmony'" },
        { "harmony with a child",
            withChild("<ColorHarmonies><Color ColorId=\"a\"><Harmony ColorId=\"b\" MethodId=\"m\"><Note/></Harmony>"
                      "</Color></ColorHarmonies>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "harmony colour without ColorId", withChild("<ColorHarmonies><Color/></ColorHarmonies>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Color'" },
        { "other child in a harmony colour",
            withChild("<ColorHarmonies><Color ColorId=\"a\"><Method Id=\"m\"/></Color></ColorHarmonies>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "Methods after a Color", withChild("<ColorHarmonies><Color ColorId=\"a\"/><Methods/></ColorHarmonies>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "two Methods", withChild("<ColorHarmonies><Methods/><Methods/></ColorHarmonies>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "method without Id", withChild("<ColorHarmonies><Methods><Method>x</Method></Methods></ColorHarmonies>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Method'" },
        { "Ingredients after a Formula",
            withChild("<ColorFormulas><Formula ColorId=\"a\"/><Ingredients/></ColorFormulas>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "amount with a decimal comma",
            withChild("<ColorFormulas><Formula ColorId=\"a\"><Amount IngredientId=\"i\">1,5</Amount></Formula>"
                      "</ColorFormulas>"),
            lmx::ELMX_VALUE_BAD_FORMAT, nullptr },
        { "empty amount",
            withChild("<ColorFormulas><Formula ColorId=\"a\"><Amount IngredientId=\"i\"/></Formula></ColorFormulas>"),
            lmx::ELMX_VALUE_BAD_FORMAT, nullptr },
        { "amount with an exponent",
            withChild("<ColorFormulas><Formula ColorId=\"a\"><Amount IngredientId=\"i\">1e3</Amount></Formula>"
                      "</ColorFormulas>"),
            lmx::ELMX_VALUE_BAD_FORMAT, nullptr },
        { "formula without ColorId", withChild("<ColorFormulas><Formula/></ColorFormulas>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Formula'" },
        { "amount without IngredientId",
            withChild("<ColorFormulas><Formula ColorId=\"a\"><Amount>1</Amount></Formula></ColorFormulas>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Amount'" },
        { "ingredient without Id",
            withChild("<ColorFormulas><Ingredients><Ingredient>x</Ingredient></Ingredients></ColorFormulas>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Ingredient'" },
        { "second SalesRegions", supplements("<SalesRegions/><SalesRegions/>"), lmx::ELMX_ALL_CARDINALITY, nullptr },
        { "unknown child of Supplements", supplements("<Brochure/>"), lmx::ELMX_UNKNOWN_ELEMENT_IN_ALL, nullptr },
        { "Names without lang", supplements("<LocalizedNames><Names/></LocalizedNames>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Names'" },
        { "Names with an unqualified lang", supplements("<LocalizedNames><Names lang=\"en\"/></LocalizedNames>"),
            lmx::ELMX_UNEXPECTED_ATTRIBUTE, nullptr },
        { "named colour without ColorId",
            supplements("<LocalizedNames><Names xml:lang=\"en\"><Color>x</Color></Names></LocalizedNames>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Color'" },
        { "named harmony method without MethodId",
            supplements("<LocalizedNames><Names xml:lang=\"en\"><HarmonyMethod>x</HarmonyMethod></Names>"
                        "</LocalizedNames>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'HarmonyMethod'" },
        { "other element in Names",
            supplements("<LocalizedNames><Names xml:lang=\"en\"><Region/></Names></LocalizedNames>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "short colour name without ColorId", supplements("<ShortNames><Color>x</Color></ShortNames>"), lmx::ELMX_OK,
            nullptr },
        { "other element in ShortNames", supplements("<ShortNames><Names/></ShortNames>"), lmx::ELMX_BAD_END_OF_ELEMENT,
            nullptr },
        { "region name with an unqualified lang",
            supplements("<SalesRegions><Region Company=\"c\"><Name lang=\"en\">N</Name></Region></SalesRegions>"),
            lmx::ELMX_UNEXPECTED_ATTRIBUTE, nullptr },
        { "region name without lang",
            supplements("<SalesRegions><Region Company=\"c\"><Name>N</Name></Region></SalesRegions>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Name'" },
        { "region without Company", supplements("<SalesRegions><Region/></SalesRegions>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Region'" },
        { "other child of a region", supplements("<SalesRegions><Region Company=\"c\"><Note/></Region></SalesRegions>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "two exclusions",
            supplements("<SpecialColors><ExcludeFromMatching Device=\"d\"/><ExcludeFromMatching Device=\"d\"/>"
                        "</SpecialColors>"),
            lmx::ELMX_ALL_CARDINALITY, nullptr },
        { "exclusion without Device",
            supplements("<SpecialColors><ExcludeFromMatching>a</ExcludeFromMatching>"
                        "</SpecialColors>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'ExcludeFromMatching'" },
        { "Layout after Notes",
            supplements("<CustomColorNotes><Notes xml:lang=\"en\"/><Layout Device=\"d\"/></CustomColorNotes>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
        { "layout without Device", supplements("<CustomColorNotes><Layout/></CustomColorNotes>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Layout'" },
        { "field without Name",
            supplements("<CustomColorNotes><Layout Device=\"d\"><Field>x</Field></Layout></CustomColorNotes>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Field'" },
        { "Notes without lang", supplements("<CustomColorNotes><Notes/></CustomColorNotes>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Notes'" },
        { "notes colour without ColorId",
            supplements("<CustomColorNotes><Notes xml:lang=\"en\"><Color/></Notes></CustomColorNotes>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Color'" },
        { "note without Kind",
            supplements("<CustomColorNotes><Notes xml:lang=\"en\"><Color ColorId=\"a\"><Note>x</Note></Color></Notes>"
                        "</CustomColorNotes>"),
            lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, "'Note'" },
        { "other child of a notes colour",
            supplements("<CustomColorNotes><Notes xml:lang=\"en\"><Color ColorId=\"a\"><Field Name=\"n\"/></Color>"
                        "</Notes></CustomColorNotes>"),
            lmx::ELMX_BAD_END_OF_ELEMENT, nullptr },
    };
    // The checks in the loop are non-fatal, so one wrong row does not hide the rows after it, and
    // the label names the row.
    for (const Case& c : cases) {
        Read read(c.text);
        EXPECT_EQ(read.code, c.code) << c.what << ": " << read.root->error_message();
        if (c.item) {
            // The names in the table carry their quotes, so 'Color' is not found by accident
            // inside 'Colors'.
            EXPECT_NE(read.root->error_message().find(c.item), std::string::npos)
                << c.what << ": " << read.root->error_message();
        }
        // The partly read tree is walked and destroyed without fault.
        read.root->get_Pages().get_Page(0).get_Sample(0);
        // Each getter in the chain creates whatever the read did not reach, at index 0 of an empty
        // list if need be, so the walk gets down to a Note even when reading stopped at the root.
        // The tree is destroyed at the end of this round, with read and created parts mixed.
        read.root->get_Supplements().get_CustomColorNotes().get_Notes(0).get_Color(0).get_inner_Color(0).get_Note(0);
    }
}

TEST(FandeckDocument, DocumentsDeclaringEntitiesAreRefusedInLittleMemory)
{
    const std::string doc = document("<Identification><Name>MARK</Name></Identification><Colors/><Pages/>");
    // The plain document must read first. Otherwise a refusal below could come from the document
    // itself and not from the entities added to it.
    ASSERT_EQ(Read(doc).code, lmx::ELMX_OK);
    for (const VelquorTest::EntityBomb& bomb : VelquorTest::entityBombs("Fandeck")) {
        SCOPED_TRACE(bomb.what);
        const std::string text = VelquorTest::withEntityBomb(doc, "MARK", bomb);
        // The read runs apart from this process, so its memory growth is not mixed with what
        // earlier tests used. Only an int comes back, which is why the message needs a second read
        // below.
        const ChildPeakMemory run = runInChild([&text] { return int(Read(text).code); });
        // Fatal, because the result and the growth say nothing about a run that did not finish,
        // and the same text must then not be read in this process.
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
        // The growth is judged only where the constant says the figure can be relied on. The
        // refusal itself is checked in any case.
        if (kPeakMemoryMeaningful) {
            // The figure is in KiB: 100 * 1024 = 102,400 KiB, which is 100 MiB.
            EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
        }
        Read read(text);
        EXPECT_EQ(read.code, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
        EXPECT_EQ(
            read.root->error_message(), "line:2-'" + std::string(bomb.item) + "'-Markup beyond the reader's bounds");
    }
}

// A start tag of more attributes, or an element of more namespaces in scope, than a fandeck of ours
// holds is refused from the text with its reason, also in two-byte units after a one-byte
// declaration of ISO-10646-UCS-2; the plain document reads, and a fandeck of 2,000 colours in that
// form reads whole.
TEST(FandeckDocument, CostlyStartTagsAreRefusedWithTheirReason)
{
    const std::string doc = document("<Identification><Name>MARK</Name></Identification><Colors/><Pages/>");
    std::string colours;
    // Ids run from C0 to C1999. Each text ends in the two UTF-8 bytes of one accented letter, so a
    // conversion that widened byte by byte would give two characters and fail the last check of
    // this test.
    for (int i = 0; i < 2000; ++i)
        colours += "<Color Id=\"C" + std::to_string(i) + "\">Farbe Nr. " + std::to_string(i) + " \xC3\xA9</Color>";
    const std::string wide = VelquorTest::ucs2Declared(
        document("<Identification><Name>MARK</Name></Identification><Colors>" + colours + "</Colors><Pages/>"));
    // Each entry has a label, a document and a reason. These two have an empty reason, which means
    // they must be read, and they guard against a bound so tight that it refuses ordinary
    // documents.
    std::vector<VelquorTest::CostlyTag> documents { { "the plain document", doc, "" },
        { "2,000 colours, declared ISO-10646-UCS-2", wide, "" } };
    // The reference is not const, so std::move really moves the large texts into the list; through
    // a const reference it would copy them.
    for (auto& costly : VelquorTest::costlyStartTags(doc))
        documents.push_back(std::move(costly));
    for (auto& costly : VelquorTest::costlyUcs2StartTags(doc))
        documents.push_back(std::move(costly));
    for (const auto& costly : documents) {
        SCOPED_TRACE(costly.what);
        Read read(costly.document);
        // An empty reason selects the success branch, so a refused document that came without a
        // reason would fail here rather than pass unnoticed.
        if (costly.reason.empty()) {
            EXPECT_EQ(read.code, lmx::ELMX_OK) << read.root->error_message();
        } else {
            EXPECT_EQ(read.code, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
            // The same line number is expected for the one-byte and the two-byte forms, so lines
            // must be counted in characters of the document's encoding.
            EXPECT_EQ(read.root->error_message(), "line:2-'" + costly.reason + "'-Markup beyond the reader's bounds");
        }
    }
    // The loop has already destroyed its own tree of this document, and it looked only at the
    // code. This read checks that the content arrived whole.
    Read read(wide);
    ASSERT_EQ(read.code, lmx::ELMX_OK);
    // The size comes first here too: get_Color(1999) on a shorter list would lengthen it to 2,000
    // entries and hide the loss.
    ASSERT_EQ(read.root->get_Colors().size_Color(), 2000u);
    EXPECT_EQ(read.root->get_Colors().get_Color(1999).get_Id(), L"C1999");
    // The two bytes C3 A9 of the source have become the single character U+00E9.
    EXPECT_EQ(read.root->get_Colors().get_Color(1999).get_Color(), L"Farbe Nr. 1999 \u00E9");
}

TEST(FandeckDocument, ValuesOfTheKinds)
{
    // A null primary means that the attribute is left out altogether, which is not the same as an
    // empty value.
    struct Case {
        const char* primary;
        bool isset;
        bool value;
    };
    // Blanks around a truth value are dropped, so " true " counts as true. The enumerated orders
    // are stricter: "Numeric " with a trailing blank is refused in the table of error codes.
    for (const Case& c : std::vector<Case> { { "1", true, true }, { "true", true, true }, { " true ", true, true },
             { "0", true, false }, { "false", true, false }, { nullptr, false, false } }) {
        // The text starts with a blank because it is put directly behind the MethodId attribute.
        const std::string attribute = c.primary ? std::string(" Primary=\"") + c.primary + "\"" : "";
        Read read(withChild("<ColorHarmonies><Color ColorId=\"a\"><Harmony ColorId=\"b\" MethodId=\"m\"" + attribute
            + "/></Color></ColorHarmonies>"));
        ASSERT_EQ(read.code, lmx::ELMX_OK) << attribute;
        const Harmony& harmony = read.root->get_ColorHarmonies().get_Color(0).get_inner_Color(0).get_Harmony();
        EXPECT_EQ(harmony.isset_Primary(), c.isset) << attribute;
        // "0" and an absent attribute both give false here; only isset_Primary above tells them
        // apart.
        EXPECT_EQ(harmony.get_Primary(), c.value) << attribute;
    }
    // Surrounding blanks, line breaks, a plus sign and trailing zeros are all accepted and give
    // the same number. An exponent, a decimal comma and an empty amount are refused in the table
    // of error codes.
    for (const char* amount : { "2.5", " \n 2.5\t", "+2.50", "2.5" }) {
        Read read(withChild(std::string("<ColorFormulas><Formula ColorId=\"a\"><Amount IngredientId=\"i\">") + amount
            + "</Amount></Formula></ColorFormulas>"));
        ASSERT_EQ(read.code, lmx::ELMX_OK) << amount;
        EXPECT_DOUBLE_EQ(read.root->get_ColorFormulas().get_Formula(0).get_Amount(0).get_Amount().as_double(), 2.5);
    }
    // Text keeps its blanks; an empty-element text is present and empty.
    Read read(
        supplements("<SalesRegions><Region Company=\"c\"><Name xml:lang=\"en\"/><Name xml:lang=\" x \"> a b </Name>"
                    "</Region></SalesRegions>"));
    ASSERT_EQ(read.code, lmx::ELMX_OK);
    Region& region = read.root->get_Supplements().get_SalesRegions().get_Region(0);
    // An element written as <Name/> still counts as set, so a caller can tell it from a missing
    // one although its text is empty.
    EXPECT_TRUE(region.get_Name(0).isset_Name());
    EXPECT_TRUE(region.get_Name(0).get_Name().empty());
    EXPECT_EQ(region.get_Name(1).get_Name(), L" a b ");
    // The attribute keeps its blanks as well, unlike Primary, so no trimming may be applied to all
    // values alike.
    EXPECT_EQ(region.get_Name(1).get_lang(), " x ");
}

TEST(FandeckDocument, GrowingGettersAndChoices)
{
    // The two FandeckName elements are parted by a Color, and the three notes follow each other
    // directly. The first shows that entries are kept apart in document order, the second that a
    // run is grouped.
    Read read(
        withChild("<Supplements><ShortNames><FandeckName>F</FandeckName><Color ColorId=\"c\">S</Color>"
                  "<FandeckName>G</FandeckName></ShortNames><CustomColorNotes><Notes xml:lang=\"en\">"
                  "<Color ColorId=\"a\"><Note Kind=\"k\">1</Note><Note Kind=\"k\">2</Note><Note Kind=\"k\">3</Note>"
                  "</Color><Color ColorId=\"b\"/></Notes></CustomColorNotes></Supplements>"));
    ASSERT_EQ(read.code, lmx::ELMX_OK) << read.root->error_message();
    ShortNames& shortNames = read.root->get_Supplements().get_ShortNames();
    ASSERT_EQ(shortNames.size_inner_ShortNames(), 3u);
    // The option numbers are written out on purpose of comparison with the named constants used
    // below: FandeckName is 0 and Color is 2, so reordering the options would fail here.
    EXPECT_EQ(shortNames.get_inner_ShortNames(0).get_chosen(), 0);
    EXPECT_EQ(shortNames.get_inner_ShortNames(1).get_chosen(), 2);
    EXPECT_EQ(shortNames.get_inner_ShortNames(2).get_chosen(), 0);
    // A list getter at the size appends exactly one entry.
    shortNames.get_inner_ShortNames(3);
    EXPECT_EQ(shortNames.size_inner_ShortNames(), 4u);
    // The appended entry exists but holds no option until one of its getters selects one.
    EXPECT_EQ(shortNames.get_inner_ShortNames(3).get_chosen(), inner_ShortNames::Echoice_not_set);
    // Asking an entry for another option frees the held one and selects the new, empty.
    inner_ShortNames& first = shortNames.get_inner_ShortNames(0);
    // The entry held FandeckName "F". Asking for Color drops that text, so a reference taken from
    // the old option must not be used afterwards.
    EXPECT_TRUE(first.get_Color().get_Color().empty());
    EXPECT_EQ(first.get_chosen(), inner_ShortNames::EColor);
    // Going back does not restore "F": the first switch destroyed it, and this one starts a new,
    // empty FandeckName.
    EXPECT_TRUE(first.get_FandeckName().empty());

    Notes& notes = read.root->get_Supplements().get_CustomColorNotes().get_Notes(0);
    Notes_Color& three = notes.get_Color(0);
    ASSERT_EQ(three.size_inner_Color(), 1u);
    EXPECT_EQ(three.get_inner_Color(0).size_Note(), 3u);
    // Index 3 equals the size, so this getter adds a fourth note, just as the lists of entries do.
    EXPECT_TRUE(three.get_inner_Color(0).get_Note(3).get_Note().empty());
    EXPECT_EQ(three.get_inner_Color(0).size_Note(), 4u);
    Notes_Color& none = notes.get_Color(1);
    EXPECT_EQ(none.size_inner_Color(), 0u);
    // The getter adds the first entry to an empty list, and adding it chooses nothing yet.
    EXPECT_EQ(none.get_inner_Color(0).get_chosen(), Notes_Color_inner_Color::Echoice_not_set);
    // Asking for a note selects the Note option and creates note 0 in one step.
    none.get_inner_Color(0).get_Note(0);
    EXPECT_EQ(none.get_inner_Color(0).get_chosen(), Notes_Color_inner_Color::ENote);

    Colors colours;
    // An index past the end fills the gap: on an empty list, get_Color(5) creates entries 0 to 5,
    // hence a size of 6.
    colours.get_Color(5);
    EXPECT_EQ(colours.size_Color(), 6u);
    ColorFormulas formulas;
    formulas.get_Formula(1);
    // The list has two entries after get_Formula(1). This call adds entries 2 and 3, so the size
    // becomes 4 and not 2.
    formulas.get_Formula(3);
    EXPECT_EQ(formulas.size_Formula(), 4u);
    EXPECT_TRUE(formulas.get_Formula(3).get_ColorId().empty());
    Pages emptyPages;
    // isset only looks, while the getter on the next line creates the branch, so the order of
    // these three lines matters.
    EXPECT_FALSE(emptyPages.isset_Relations());
    emptyPages.get_Relations();
    EXPECT_TRUE(emptyPages.isset_Relations());
    SpecialColors special;
    EXPECT_TRUE(special.get_ExcludeFromMatching().get_ExcludeFromMatching().empty());
    // The getter also entered the new child in the order, although no document was read.
    EXPECT_EQ(special.order().count, 1);
}

TEST(FandeckDocument, CopiesAreDeepAndAssignmentsReplace)
{
    // The first page has a name and two samples, the second no name and five. Copying the second
    // and then assigning the first makes the target shrink and gain a name.
    Read read(pages("<Page Name=\"P\"><Sample ColorId=\"a\" Row=\"1\"/><Sample ColorId=\"b\"/></Page><Page>"
                    "<Sample ColorId=\"c\"/><Sample ColorId=\"d\"/><Sample ColorId=\"e\"/><Sample ColorId=\"f\"/>"
                    "<Sample ColorId=\"g\"/></Page>"));
    ASSERT_EQ(read.code, lmx::ELMX_OK);
    Pages& list = read.root->get_Pages();
    Page target(list.get_Page(1));
    EXPECT_FALSE(target.isset_Name());
    EXPECT_EQ(target.size_Sample(), 5u);
    // Five samples are replaced by two: the surplus three must go, and nothing may be appended to
    // the old ones.
    target = list.get_Page(0);
    ASSERT_EQ(target.size_Sample(), 2u);
    EXPECT_EQ(target.get_Sample(0).get_Row(), L"1");
    EXPECT_FALSE(target.get_Sample(1).isset_Row());
    EXPECT_EQ(target.get_Name(), L"P");
    target.get_Sample(2);
    // The target grew to three samples while its source still has two, so the two pages share no
    // list.
    EXPECT_EQ(list.get_Page(0).size_Sample(), 2u);

    Read formulas(withChild("<ColorFormulas><Formula ColorId=\"a\"><Amount IngredientId=\"i\">1</Amount>"
                            "<Amount IngredientId=\"j\">2</Amount><Amount IngredientId=\"k\">3</Amount></Formula>"
                            "<Formula ColorId=\"b\"><Amount IngredientId=\"x\">9</Amount></Formula></ColorFormulas>"));
    ASSERT_EQ(formulas.code, lmx::ELMX_OK);
    // The opposite direction: a formula with one amount takes over one with three, so assignment
    // has to grow the list.
    Formula one(formulas.root->get_ColorFormulas().get_Formula(1));
    one = formulas.root->get_ColorFormulas().get_Formula(0);
    ASSERT_EQ(one.size_Amount(), 3u);
    EXPECT_EQ(one.get_Amount(2).get_IngredientId(), L"k");
    // The source keeps its three amounts, so assignment copies them and does not move them out.
    EXPECT_EQ(formulas.root->get_ColorFormulas().get_Formula(0).size_Amount(), 3u);

    Notes_Color_inner_Color group;
    // Creates notes 0 and 1, which gives the copy two notes to own.
    group.get_Note(1);
    auto copy = std::make_unique<Notes_Color_inner_Color>(group);
    EXPECT_EQ(copy->size_Note(), 2u);
    // The copy is destroyed before the original is used again. If they shared their notes, this
    // would free them under the original, which would then free them a second time at the end of
    // the test.
    copy.reset();
    EXPECT_EQ(group.size_Note(), 2u);
}
