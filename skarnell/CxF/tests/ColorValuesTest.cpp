// The colour-value group and its value classes: every kind reads and writes back, runs of
// repeating kinds merge on reading, choosing another kind frees the old one, and the facets and
// lexical forms of the values are checked on reading only.
#include "ModelTestSupport.h"

#include <cmath>

using namespace cxftest;

namespace {

// One table row: an XML element, the error code that reading it must give, and optionally the
// element or type name that the error message must carry.
struct Case {
    std::string doc; // the element alone
    // Zero means the element is read without an error. Any other number must match exactly, so a
    // row also fails when the reader refuses the element for a different reason.
    int code;
    const char* item; // null: not checked
};

// Reads each row as a T and compares the outcome. The checks are EXPECT rather than ASSERT, so one
// failing row does not hide the rows after it, and each failure prints the element and the
// reader's message to identify the row.
template <typename T> void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        Read<T> r = read<T>(fragment(c.doc));
        EXPECT_EQ(r.code, c.code) << c.doc << "\n" << r.message;
        if (c.item) {
            EXPECT_EQ(itemOf(r.message), c.item) << c.doc << "\n" << r.message;
        }
    }
}

// One element of each kind, in the order of the kind numbers, so the entry at index i has kind i.
// Tests compare written output with this text character by character, so tabs, line breaks,
// attribute order and number spelling must stay exactly as the writer produces them. Moving or
// inserting an element shifts the fixed indexes 6, 12, 13 and 16 used below.
const char* const kSeventeen
    = "<cc:ColorValues>\n"
      "\t<cc:ReflectanceSpectrum StartWL=\"380\" ColorSpecification=\"cs\">0.1 0.2 "
      "0.3</cc:ReflectanceSpectrum>\n"
      "\t<cc:TransmittanceSpectrum ColorSpecification=\"cs\">0.5</cc:TransmittanceSpectrum>\n"
      "\t<cc:EmissiveSpectrum ColorSpecification=\"cs\">1 2</cc:EmissiveSpectrum>\n"
      "\t<cc:CustomSpectrum ColorSpecification=\"cs\">\n"
      "\t\t<cc:SpectralPoint WL=\"380\">0.25</cc:SpectralPoint>\n"
      "\t</cc:CustomSpectrum>\n"
      "\t<cc:ColorSRGB ColorSpecification=\"cs\">\n"
      "\t\t<cc:MaxRange>255</cc:MaxRange>\n\t\t<cc:R>255</cc:R>\n\t\t<cc:G>128</cc:G>\n"
      "\t\t<cc:B>0</cc:B>\n\t</cc:ColorSRGB>\n"
      "\t<cc:ColorAdobeRGB ProfileSpecification=\"p\" Name=\"n\" ColorSpecification=\"cs\">\n"
      "\t\t<cc:R>1</cc:R>\n\t\t<cc:G>2</cc:G>\n\t\t<cc:B>3</cc:B>\n"
      "\t\t<cc:Alpha>0.5</cc:Alpha>\n\t</cc:ColorAdobeRGB>\n"
      "\t<cc:ColorCIELab ColorSpecification=\"cs\">\n"
      "\t\t<cc:L>50.5</cc:L>\n\t\t<cc:A>10.25</cc:A>\n\t\t<cc:B>-20</cc:B>\n"
      "\t</cc:ColorCIELab>\n"
      "\t<cc:ColorCIELCh Name=\"lch\" ColorSpecification=\"cs\">\n"
      "\t\t<cc:L>50</cc:L>\n\t\t<cc:C>20</cc:C>\n\t\t<cc:H>360</cc:H>\n"
      "\t</cc:ColorCIELCh>\n"
      "\t<cc:ColorCIEXYZ ColorSpecification=\"cs\">\n"
      "\t\t<cc:X>41.24</cc:X>\n\t\t<cc:Y>21.26</cc:Y>\n\t\t<cc:Z>1.93</cc:Z>\n"
      "\t</cc:ColorCIEXYZ>\n"
      "\t<cc:ColorEmissiveCIEXYZ ColorSpecification=\"cs\">\n"
      "\t\t<cc:X>95.047</cc:X>\n\t\t<cc:Y>100</cc:Y>\n\t\t<cc:Z>108.883</cc:Z>\n"
      "\t</cc:ColorEmissiveCIEXYZ>\n"
      "\t<cc:ColorCIExyY ColorSpecification=\"cs\">\n"
      "\t\t<cc:x>0.3127</cc:x>\n\t\t<cc:y>0.329</cc:y>\n\t\t<cc:Y>100</cc:Y>\n"
      "\t</cc:ColorCIExyY>\n"
      "\t<cc:ColorEmissiveCIExyY ColorSpecification=\"cs\">\n"
      "\t\t<cc:x>0</cc:x>\n\t\t<cc:y>1</cc:y>\n\t\t<cc:Y>INF</cc:Y>\n"
      "\t</cc:ColorEmissiveCIExyY>\n"
      "\t<cc:ColorCIELuv ColorSpecification=\"cs\">\n"
      "\t\t<cc:L>-0</cc:L>\n\t\t<cc:U>-INF</cc:U>\n\t\t<cc:V>12</cc:V>\n"
      "\t</cc:ColorCIELuv>\n"
      "\t<cc:ColorDensity ColorSpecification=\"cs\">\n"
      "\t\t<cc:Density>1.45</cc:Density>\n\t\t<cc:Status>T</cc:Status>\n"
      "\t\t<cc:Filter>Black</cc:Filter>\n\t\t<cc:BaseOffset>0.05</cc:BaseOffset>\n"
      "\t</cc:ColorDensity>\n"
      "\t<cc:PrivateSpectrum KeyID=\"k\" ColorSpecification=\"cs\">AAEC</cc:PrivateSpectrum>\n"
      "\t<cc:PrivateColorValues KeyID=\"k\" ColorSpecification=\"cs\">AQ==</cc:PrivateColorValues>\n"
      "\t<cc:CustomColorSpace Name=\"c\" ColorSpecification=\"cs\">\n"
      "\t\t<cc:Value Label=\"a\">1.5</cc:Value>\n\t\t<cc:Value Label=\" b \">-1e+300</cc:Value>\n"
      "\t</cc:CustomColorSpace>\n"
      "</cc:ColorValues>\n";

TEST(CxfColorValues, SeventeenKindsReadWriteBackAndPassTheSchema)
{
    const std::string text = fragment(kSeventeen);
    Read<cc::ColorValues> r = read<cc::ColorValues>(text);
    ASSERT_EQ(r.code, 0) << r.message;
    // Must stop the test on a mismatch: the object is not const, and its indexed getter adds
    // entries for an index past the end instead of failing, so the checks below would run on blank
    // entries.
    ASSERT_EQ(r.object.size_inner_ColorValues(), 17u);
    for (size_t i = 0; i < 17; ++i)
        EXPECT_EQ(r.object.get_inner_ColorValues(i).chosen, static_cast<int>(i)) << i;
    // Covers the number forms too: INF, -INF, -0 and -1e+300 have to come back in the same
    // spelling.
    EXPECT_EQ(write(r.object), text);
    const cc::inner_ColorValues& density = r.object.get_inner_ColorValues(13);
    EXPECT_EQ(density.get_ColorDensity().getenum_Status(), cc::ColorDensity::EStatus_T);
    EXPECT_EQ(density.get_ColorDensity().getenum_Filter(), cc::ColorDensity::EFilter_Black);
    // Negative zero compares equal to zero, so only the sign bit shows that the minus in the text
    // "-0" survived reading.
    EXPECT_TRUE(std::signbit(r.object.get_inner_ColorValues(12).get_ColorCIELuv().get_L()));
    // The blanks around b belong to the label and are kept, although blanks around numbers are
    // accepted and dropped.
    EXPECT_EQ(r.object.get_inner_ColorValues(16).get_CustomColorSpace(0).get_Value(1).get_Label(), L" b ");

    // A copy writes the same document and shares nothing with its source.
    cc::ColorValues copy(r.object);
    // Changes one single value and, on the next line, one value nested inside a run list, because
    // both ways of holding data have to be copied in depth. The source must keep 50.5 and 1.5.
    copy.get_inner_ColorValues(6).get_ColorCIELab().set_L(1);
    copy.get_inner_ColorValues(16).get_CustomColorSpace(0).get_Value(0).set_CustomDataType(9);
    EXPECT_EQ(write(r.object), text);
    EXPECT_EQ(r.object.get_inner_ColorValues(6).get_ColorCIELab().get_L(), 50.5);
    // Assigning frees what the target held (LeakSanitizer would see it otherwise).
    copy = r.object;
    EXPECT_EQ(write(copy), text);
}

TEST(CxfColorValues, EmptyGroupsAndNonMembers)
{
    // The place of an unknown child decides the code: as the first child it gives 21 and names the
    // group, while after a valid colour it gives 10. An unknown attribute gives 39, but xsi:type
    // is let through. The last row feeds a different root element to the group's reader.
    expectCases<cc::ColorValues>({
        { "<cc:ColorValues/>", 0, nullptr },
        { "<cc:ColorValues></cc:ColorValues>", 0, nullptr },
        { "<cc:ColorValues><cc:Other/></cc:ColorValues>", 21, "cc:ColorValues" },
        { "<cc:ColorValues><cc:ColorSRGB ColorSpecification=\"c\"><cc:R>1</cc:R><cc:G>2</cc:G><cc:B>3</cc:B>"
          "</cc:ColorSRGB><cc:Other/></cc:ColorValues>",
            10, nullptr },
        { "<cc:ColorValues x=\"1\"/>", 39, nullptr },
        { "<cc:ColorValues xsi:type=\"x\"/>", 0, nullptr },
        { "<cc:ColorSRGB ColorSpecification=\"c\"/>", 16, nullptr },
    });
    cc::ColorValues values;
    // Asking for index 2 of an empty list creates entries 0, 1 and 2, all without a chosen kind.
    // Such entries write nothing, so the three of them are gone after a round trip and the count
    // read back is 0.
    values.get_inner_ColorValues(2);
    EXPECT_EQ(values.size_inner_ColorValues(), 3u);
    const std::string text = write(values);
    EXPECT_EQ(text, CXF_DECL "<cc:ColorValues" CXF_NS ">\n</cc:ColorValues>\n");
    EXPECT_EQ(read<cc::ColorValues>(text).object.size_inner_ColorValues(), 0u);
}

// The run kinds merge adjacent elements into one entry; the writer does not merge entries.
TEST(CxfColorValues, RunRules)
{
    const std::string ps = "<cc:PrivateSpectrum KeyID=\"k\" ColorSpecification=\"c\">AAEC</cc:PrivateSpectrum>";
    const std::string srgb
        = "<cc:ColorSRGB ColorSpecification=\"c\"><cc:R>1</cc:R><cc:G>2</cc:G><cc:B>3</cc:B></cc:ColorSRGB>";
    const std::string custom = "<cc:CustomColorSpace Name=\"n\" ColorSpecification=\"c\"><cc:Value "
                               "Label=\"l\">1</cc:Value></cc:CustomColorSpace>";
    // One reading case: the child elements, then two parallel lists with one item per expected
    // entry. For ps + srgb + ps the colour in the middle breaks the run, which gives three entries
    // with sizes 1, 0 and 1. For custom + custom + ps the first two merge, and the change of kind
    // starts a second entry, which gives sizes 2 and 1.
    struct Run {
        std::string children;
        std::vector<int> kinds;
        std::vector<size_t> sizes; // size of the run kind's list, 0 for a single kind
    } runs[] = {
        { ps + ps, { cc::inner_ColorValues::EPrivateSpectrum }, { 2 } },
        { srgb + srgb, { cc::inner_ColorValues::EColorSRGB, cc::inner_ColorValues::EColorSRGB }, { 0, 0 } },
        { ps + srgb + ps,
            { cc::inner_ColorValues::EPrivateSpectrum, cc::inner_ColorValues::EColorSRGB,
                cc::inner_ColorValues::EPrivateSpectrum },
            { 1, 0, 1 } },
        { custom + custom + ps, { cc::inner_ColorValues::ECustomColorSpace, cc::inner_ColorValues::EPrivateSpectrum },
            { 2, 1 } },
    };
    for (const Run& run : runs) {
        Read<cc::ColorValues> r
            = read<cc::ColorValues>(fragment("<cc:ColorValues>" + run.children + "</cc:ColorValues>"));
        ASSERT_EQ(r.code, 0) << run.children << r.message;
        // Checked before the loop for the same reason as an index bound: the loop indexes both
        // expected lists and the entries with one counter.
        ASSERT_EQ(r.object.size_inner_ColorValues(), run.kinds.size()) << run.children;
        for (size_t i = 0; i < run.kinds.size(); ++i) {
            const cc::inner_ColorValues& e = r.object.get_inner_ColorValues(i);
            EXPECT_EQ(e.chosen, run.kinds[i]) << run.children << " entry " << i;
            // An entry holds one kind at a time and the size of a list it does not hold is 0, so
            // the sum is the length of whichever run is present, and 0 for an sRGB entry.
            EXPECT_EQ(e.size_PrivateSpectrum() + e.size_CustomColorSpace(), run.sizes[i]) << run.children;
        }
    }
    // Builds by hand what reading would not produce: two neighbouring entries of the same run
    // kind, each with one spectrum.
    cc::ColorValues two;
    two.get_inner_ColorValues(0).get_PrivateSpectrum(0).set_KeyID(L"a");
    two.get_inner_ColorValues(1).get_PrivateSpectrum(0).set_KeyID(L"b");
    for (size_t i = 0; i < 2; ++i) {
        cc::PrivateSpectrum& p = two.get_inner_ColorValues(i).get_PrivateSpectrum(0);
        p.set_ColorSpecification(L"c");
        p.set_PrivateSpectrum(lmx::c_binary(std::vector<unsigned char> { 1 }));
    }
    const std::string text = write(two);
    Read<cc::ColorValues> back = read<cc::ColorValues>(text);
    ASSERT_EQ(back.code, 0);
    // The file has two adjacent elements and no trace of the entry boundary, so reading merges
    // them into one entry of size 2. Key "b" at index 1 shows that the order is kept.
    ASSERT_EQ(back.object.size_inner_ColorValues(), 1u);
    ASSERT_EQ(back.object.get_inner_ColorValues(0).size_PrivateSpectrum(), 2u);
    EXPECT_EQ(back.object.get_inner_ColorValues(0).get_PrivateSpectrum(1).get_KeyID(), L"b");
}

// An entry holds at most one kind. The non-const getters, insert and assign calls choose their
// kind and discard a different one held before, so a reference into the old value must not be used
// after such a call.
TEST(CxfColorValues, ChoosingAnotherKindFreesTheOldOne)
{
    cc::inner_ColorValues entry;
    EXPECT_EQ(entry.chosen, cc::inner_ColorValues::Echoice_not_set);
    // Asking for a size is a plain query: it gives 0 for a kind that is not chosen and does not
    // choose it.
    EXPECT_EQ(entry.size_CustomColorSpace(), 0u);
    entry.get_ColorCIELab().set_L(50);
    cc::ColorSRGB& srgb = entry.get_ColorSRGB();
    EXPECT_EQ(entry.chosen, cc::inner_ColorValues::EColorSRGB);
    // A newly chosen value starts blank, with its required parts still unset, so it is not
    // complete until the setters have run.
    EXPECT_FALSE(srgb.is_occurs_ok());
    EXPECT_FALSE(srgb.isset_MaxRange());
    // Asking again for the chosen kind changes nothing.
    srgb.set_R(7);
    EXPECT_EQ(entry.get_ColorSRGB().get_R(), 7);

    // For a run kind the getter both switches the kind and creates the element at the given index.
    entry.get_CustomColorSpace(0).set_Name(L"n");
    EXPECT_EQ(entry.size_CustomColorSpace(), 1u);
    // Removing the last element of a run returns the entry to the unset state instead of leaving a
    // chosen kind with an empty list.
    entry.delete_CustomColorSpace(0);
    EXPECT_EQ(entry.chosen, cc::inner_ColorValues::Echoice_not_set);
    EXPECT_EQ(entry.size_CustomColorSpace(), 0u);

    entry.get_ColorCIELab();
    // Switches from Lab to the run kind, and the index 5 lies past the end of a list with no
    // elements, so the new element is simply appended and becomes index 0.
    entry.insert_PrivateSpectrum(5);
    EXPECT_EQ(entry.chosen, cc::inner_ColorValues::EPrivateSpectrum);
    EXPECT_EQ(entry.size_PrivateSpectrum(), 1u);
    EXPECT_FALSE(entry.get_PrivateSpectrum(0).is_occurs_ok());
    // Inserting at the front moves the existing element to index 1, where it gets its key. The
    // second insert at the front moves it on to index 2, so finding the key there proves that
    // elements shift and are not overwritten.
    entry.insert_PrivateSpectrum(0);
    entry.get_PrivateSpectrum(1).set_KeyID(L"second");
    entry.insert_PrivateSpectrum(0);
    EXPECT_EQ(entry.get_PrivateSpectrum(2).get_KeyID(), L"second");
    entry.clear_PrivateSpectrum();
    EXPECT_EQ(entry.chosen, cc::inner_ColorValues::Echoice_not_set);

    // Copies own their values; assignment frees the alternative held before.
    cc::inner_ColorValues custom;
    custom.get_CustomColorSpace(0).get_Value(0).set_CustomDataType(1);
    cc::inner_ColorValues copy(custom);
    copy.get_CustomColorSpace(0).get_Value(0).set_CustomDataType(2);
    EXPECT_EQ(custom.get_CustomColorSpace(0).get_Value(0).get_CustomDataType(), 1);
    copy = entry; // not set
    EXPECT_EQ(copy.chosen, cc::inner_ColorValues::Echoice_not_set);
    // Puts a single kind into the copy first, so that the next assignment has to replace a single
    // value with a run list.
    copy.assign_ColorCIEXYZ(cc::ColorCIEXYZ());
    copy = custom;
    EXPECT_EQ(copy.chosen, cc::inner_ColorValues::ECustomColorSpace);
    EXPECT_EQ(copy.get_CustomColorSpace(0).get_Value(0).get_CustomDataType(), 1);

    // Reading into a used entry frees what it held first.
    const std::string lab
        = fragment("<cc:ColorValues><cc:ColorCIELab ColorSpecification=\"c\"><cc:L>1</cc:L><cc:A>2</cc:A>"
                   "<cc:B>3</cc:B></cc:ColorCIELab></cc:ColorValues>");
    // Drives the reader by hand, because an entry's unmarshal expects the reader to stand on the
    // start of the child element already. The first element event reaches the group itself.
    lmx::c_xml_reader_memory reader(lab.data(), lab.size());
    reader.set_ns_map(cc::ns_map_reader);
    ASSERT_EQ(reader.get_element_event(), lmx::ELMX_OK);
    std::string attribute;
    // Steps past the group's attributes, so that the next element event arrives at the Lab child.
    while (reader.get_attribute_event(&attribute) == lmx::c_xml_reader::EXAE_ATTRIBUTE) { }
    ASSERT_EQ(reader.get_element_event(), lmx::ELMX_OK);
    // The kind test comes before unmarshal, while the reader is on the child's start tag, and must
    // leave the reader able to read that element.
    ASSERT_TRUE(copy.is_member(reader));
    lmx::elmx_error code = lmx::ELMX_OK;
    // The entry still holds the custom colour space assigned above, so a successful read has to
    // drop a run list and put a Lab value in its place. Success is reported twice, in the return
    // value and in the code.
    EXPECT_TRUE(copy.unmarshal(reader, "cc:ColorValues", &code));
    EXPECT_EQ(code, lmx::ELMX_OK);
    EXPECT_EQ(copy.chosen, cc::inner_ColorValues::EColorCIELab);
    EXPECT_EQ(copy.get_ColorCIELab().get_B(), 3);
}

// Const getters cannot create what is absent, so they need a matching kind and an index within
// range. What happens otherwise depends on the build: with NDEBUG they return a blank default, and
// without it an assertion ends the process.
TEST(CxfColorValues, ReadOnlyAccessorsAgainstTheirPreconditions)
{
    const cc::inner_ColorValues entry;
    const cc::ColorValues values;
#ifdef NDEBUG
    // A static default object, never a crash.
    EXPECT_FALSE(entry.get_ColorSRGB().is_occurs_ok());
    EXPECT_FALSE(entry.get_PrivateSpectrum(3).is_occurs_ok());
    EXPECT_EQ(values.get_inner_ColorValues(0).chosen, cc::inner_ColorValues::Echoice_not_set);
    cc::inner_ColorValues lab;
    lab.get_ColorCIELab().set_L(5);
    // Asking for the back of a list, or deleting from it, while another kind is chosen must leave
    // that other kind alone: Lab and its 5 are still there afterwards.
    EXPECT_FALSE(lab.back_CustomColorSpace().is_occurs_ok());
    lab.delete_CustomColorSpace(0);
    EXPECT_EQ(lab.chosen, cc::inner_ColorValues::EColorCIELab);
    EXPECT_EQ(lab.get_ColorCIELab().get_L(), 5);
#else
    // EXPECT_DEATH matches the text as a regular expression against the error output, which is why
    // the parentheses in the patterns below are escaped.
    EXPECT_DEATH(entry.get_ColorSRGB(), "chosen == EColorSRGB");
    cc::inner_ColorValues one;
    one.append_PrivateSpectrum();
    // The const view selects the checking getter. The non-const one would add a second element for
    // index 1 instead of asserting.
    const cc::inner_ColorValues& view = one;
    EXPECT_DEATH(view.get_PrivateSpectrum(1), "a_index < u.m_PrivateSpectrum->size\\(\\)");
    EXPECT_DEATH(values.get_inner_ColorValues(0), "a_index < m_inner_ColorValues.size\\(\\)");
#endif
}

// Every value class's facets and lexical forms, on reading; the setters store anything.
TEST(CxfColorValues, FacetsAndLexicalForms)
{
    // This builder and the ones below vary one or two fields and keep the others valid, so an
    // error code can only come from the field under test.
    auto srgb = [](const std::string& r) {
        return "<cc:ColorSRGB ColorSpecification=\"c\"><cc:R>" + r
            + "</cc:R><cc:G>0</cc:G><cc:B>0</cc:B></cc:ColorSRGB>";
    };
    // R accepts -32768 to 32767, with 36 above the range and 37 below. A number too long for any
    // integer type still counts as above the range, not as malformed. Outer blanks are accepted,
    // but decimals, exponents, hex and inner blanks give 35. MaxRange is not compared with the
    // components, since -5 beside 300 is read. It must come before R: afterwards the reader is
    // waiting for G and names that.
    expectCases<cc::ColorSRGB>({
        { srgb("32767"), 0, nullptr },
        { srgb("-32768"), 0, nullptr },
        { srgb("32768"), 36, "cc:R" },
        { srgb("-32769"), 37, "cc:R" },
        { srgb("99999999999999999999"), 36, nullptr },
        { srgb("1.0"), 35, nullptr },
        { srgb("1e2"), 35, nullptr },
        { srgb("0x10"), 35, nullptr },
        { srgb("1 2"), 35, nullptr },
        { srgb(" 12\t"), 0, nullptr },
        { "<cc:ColorSRGB ColorSpecification=\"c\"><cc:R/><cc:G>0</cc:G><cc:B>0</cc:B></cc:ColorSRGB>", 35, nullptr },
        { "<cc:ColorSRGB ColorSpecification=\"c\"><cc:MaxRange>-5</cc:MaxRange><cc:R>300</cc:R><cc:G>0</cc:G>"
          "<cc:B>0</cc:B></cc:ColorSRGB>",
            0, nullptr },
        { "<cc:ColorSRGB ColorSpecification=\"c\"><cc:R>1</cc:R><cc:MaxRange>5</cc:MaxRange><cc:G>0</cc:G>"
          "<cc:B>0</cc:B></cc:ColorSRGB>",
            21, "cc:G" },
        { "<cc:ColorSRGB ColorSpecification=\"c\"/>", 32, nullptr },
        { "<cc:ColorSRGB><cc:R>1</cc:R><cc:G>0</cc:G><cc:B>0</cc:B></cc:ColorSRGB>", 25, "ColorSRGB" },
        { "<cc:ColorSRGB ColorSpecification=\"c\" name=\"n\"><cc:R>1</cc:R><cc:G>0</cc:G><cc:B>0</cc:B></cc:ColorSRGB>",
            39, nullptr },
    });
    // Both spellings are accepted, but only the number 12 is stored, so the sign and the leading
    // zeros are lost on writing.
    for (const char* form : { "+12", "0012" }) {
        Read<cc::ColorSRGB> r = read<cc::ColorSRGB>(fragment(srgb(form)));
        ASSERT_EQ(r.code, 0) << form;
        EXPECT_EQ(r.object.get_R(), 12);
        EXPECT_NE(write(r.object).find("<cc:R>12</cc:R>"), std::string::npos);
    }
    // A is NaN and B is -INF in every row, so each accepted row also shows that these two have no
    // bounds.
    auto lab = [](const std::string& l) {
        return "<cc:ColorCIELab ColorSpecification=\"c\"><cc:L>" + l
            + "</cc:L><cc:A>NaN</cc:A><cc:B>-INF</cc:B>"
              "</cc:ColorCIELab>";
    };
    // L has a minimum of 0 and no maximum. Negative zero equals 0 and passes, INF passes, and NaN
    // is reported as below the minimum. A comma is not a decimal separator.
    expectCases<cc::ColorCIELab>({
        { lab("-0"), 0, nullptr },
        { lab("-0.0001"), 37, "cc:L" },
        { lab("NaN"), 37, nullptr },
        { lab("INF"), 0, nullptr },
        { lab(" 50.5 "), 0, nullptr },
        { lab("50,5"), 35, nullptr },
    });
    auto lch = [](const std::string& h) {
        return "<cc:ColorCIELCh ColorSpecification=\"c\"><cc:L>1</cc:L><cc:C>1</cc:C><cc:H>" + h
            + "</cc:H></cc:ColorCIELCh>";
    };
    // Hue runs from 0 to 360 with both ends included. NaN gives 37 because the minimum is tested
    // first and an ordinary read stops at the first error.
    expectCases<cc::ColorCIELCh>({
        { lch("360"), 0, nullptr },
        { lch("0"), 0, nullptr },
        { lch("360.0000001"), 36, "cc:H" },
        { lch("INF"), 36, nullptr },
        { lch("NaN"), 37, nullptr },
        { "<cc:ColorCIELCh ColorSpecification=\"c\"><cc:L>1</cc:L><cc:C>-1</cc:C><cc:H>1</cc:H></cc:ColorCIELCh>", 37,
            "cc:C" },
    });
    auto xyY = [](const std::string& x) {
        return "<cc:ColorCIExyY ColorSpecification=\"c\"><cc:x>" + x
            + "</cc:x><cc:y>0.3</cc:y><cc:Y>1</cc:Y>"
              "</cc:ColorCIExyY>";
    };
    // The upper limit 1 is inclusive. Element names are case-sensitive: in the last row Y stands
    // where y is due, and the message names the expected y.
    expectCases<cc::ColorCIExyY>({
        { xyY("1"), 0, nullptr },
        { xyY("1.0000001"), 36, "cc:x" },
        { xyY("INF"), 36, nullptr },
        { "<cc:ColorCIExyY ColorSpecification=\"c\"><cc:x>0</cc:x><cc:Y>1</cc:Y><cc:y>0.3</cc:y></cc:ColorCIExyY>", 21,
            "cc:y" },
    });
    expectCases<cc::ColorEmissiveCIExyY>({
        { "<cc:ColorEmissiveCIExyY ColorSpecification=\"c\"><cc:x>1.0000001</cc:x><cc:y>0</cc:y><cc:Y>1</cc:Y>"
          "</cc:ColorEmissiveCIExyY>",
            36, nullptr },
    });
    // Children must come in the order X, Y, Z, so a leading Y is reported as a missing X. An empty
    // ColorSpecification is accepted, and so is an infinite X.
    expectCases<cc::ColorCIEXYZ>({
        { "<cc:ColorCIEXYZ ColorSpecification=\"c\"><cc:Y>1</cc:Y><cc:X>1</cc:X><cc:Z>1</cc:Z></cc:ColorCIEXYZ>", 21,
            "cc:X" },
        { "<cc:ColorCIEXYZ ColorSpecification=\"\"><cc:X>INF</cc:X><cc:Y>0</cc:Y><cc:Z>0</cc:Z></cc:ColorCIEXYZ>", 0,
            nullptr },
    });
    auto density = [](const std::string& status, const std::string& filter) {
        return "<cc:ColorDensity ColorSpecification=\"c\"><cc:Density>1</cc:Density><cc:Status>" + status
            + "</cc:Status><cc:Filter>" + filter + "</cc:Filter></cc:ColorDensity>";
    };
    // Status and filter must match a literal exactly, including case. Unlike numbers, they are not
    // trimmed, so a leading blank is enough to refuse " T".
    expectCases<cc::ColorDensity>({
        { density("T", "A"), 0, nullptr },
        { density(" T", "A"), 38, "cc:Status" },
        { density("t", "A"), 38, nullptr },
        { density("", "A"), 38, nullptr },
        { density("A", "a"), 38, "cc:Filter" },
    });
    // The same letter A belongs to both lists but has a different number in each, so the two
    // enumerations cannot be interchanged.
    Read<cc::ColorDensity> a = read<cc::ColorDensity>(fragment(density("A", "A")));
    EXPECT_EQ(a.object.getenum_Status(), 1);
    EXPECT_EQ(a.object.getenum_Filter(), 9);
    auto adobe = [](const std::string& alpha) {
        return "<cc:ColorAdobeRGB ColorSpecification=\"c\"><cc:R>1</cc:R><cc:G>2</cc:G><cc:B>3</cc:B><cc:Alpha>" + alpha
            + "</cc:Alpha></cc:ColorAdobeRGB>";
    };
    // Alpha runs from 0 to 1 and may appear once, after B. A second Alpha is surplus content and
    // gives 10, while an Alpha before B is an order error that names B.
    expectCases<cc::ColorAdobeRGB>({
        { adobe("1"), 0, nullptr },
        { adobe("1.5"), 36, "cc:Alpha" },
        { adobe("-0.5"), 37, nullptr },
        { "<cc:ColorAdobeRGB ColorSpecification=\"c\"><cc:R>1</cc:R><cc:G>2</cc:G><cc:B>3</cc:B><cc:Alpha>0</cc:Alpha>"
          "<cc:Alpha>1</cc:Alpha></cc:ColorAdobeRGB>",
            10, nullptr },
        { "<cc:ColorAdobeRGB ColorSpecification=\"c\"><cc:R>1</cc:R><cc:G>2</cc:G><cc:Alpha>0</cc:Alpha><cc:B>3</cc:B>"
          "</cc:ColorAdobeRGB>",
            21, "cc:B" },
    });

    // Under a hook that lets reading go on a NaN hue is below the minimum and above the maximum.
    LenientReader lenient(fragment(lch("NaN")));
    cc::ColorCIELCh hue;
    EXPECT_EQ(hue.unmarshal(lenient), 0);
    EXPECT_EQ(lenient.codes, (std::vector<int> { 37, 36 }));
    EXPECT_TRUE(std::isnan(hue.get_H()));

    // Setters check nothing; reading the written value back refuses it.
    cc::ColorCIELab low;
    low.set_ColorSpecification(L"c");
    // The setter stores -1 although reading allows nothing below 0. The written document therefore
    // breaks the rule, which is why kSchemaInvalid is passed to write.
    low.set_L(-1);
    low.set_A(0);
    low.set_B(0);
    const std::string text = write(low, nullptr, kSchemaInvalid);
    EXPECT_NE(text.find("<cc:L>-1</cc:L>"), std::string::npos);
    EXPECT_EQ(read<cc::ColorCIELab>(text).code, 37);

    // A copy drops a status outside the literals and keeps one of them.
    cc::ColorDensity odd = a.object;
    // The object was read complete, so in the copy only the dropped status can make the
    // completeness check fail. The setter itself stores "Q" without complaint.
    odd.set_Status(L"Q");
    EXPECT_FALSE(cc::ColorDensity(odd).is_occurs_ok());
    odd.set_Status(L"DIN-NB");
    EXPECT_EQ(cc::ColorDensity(odd).get_Status(), L"DIN-NB");
    // A number outside the enumeration is refused with false, and the status text set before stays
    // in place.
    EXPECT_FALSE(odd.setenum_Status(16));
    EXPECT_FALSE(odd.setenum_Filter(11));
    EXPECT_EQ(odd.get_Status(), L"DIN-NB");
}

TEST(CxfColorValues, CustomColorSpaceValues)
{
    // A space needs a Name and at least one Value, and each Value needs a Label and a number. A
    // missing attribute is reported under the class name, so a Value without a label is named
    // CustomDataType and not cc:Value.
    expectCases<cc::CustomColorSpace>({
        { "<cc:CustomColorSpace ColorSpecification=\"c\"><cc:Value Label=\"l\">1</cc:Value></cc:CustomColorSpace>", 25,
            "CustomColorSpace" },
        { "<cc:CustomColorSpace Name=\"n\" ColorSpecification=\"c\"/>", 32, nullptr },
        { "<cc:CustomColorSpace Name=\"n\" ColorSpecification=\"c\"><cc:X/></cc:CustomColorSpace>", 21, "cc:Value" },
        { "<cc:CustomColorSpace Name=\"n\" ColorSpecification=\"c\"><cc:Value>1</cc:Value></cc:CustomColorSpace>", 25,
            "CustomDataType" },
        { "<cc:CustomColorSpace Name=\"n\" ColorSpecification=\"c\"><cc:Value Label=\"l\"/></cc:CustomColorSpace>", 35,
            nullptr },
    });
    cc::CustomColorSpace space;
    // Creates three values and labels the last. Inserting at 5 is past the end, so it appends as
    // index 3. Deleting index 0 then moves "third" from index 2 to 1, whereas an insert in front
    // of it would have left it at 2.
    space.get_Value(2).set_Label(L"third");
    EXPECT_EQ(space.size_Value(), 3u);
    space.insert_Value(5);
    EXPECT_EQ(space.size_Value(), 4u);
    space.delete_Value(0);
    EXPECT_EQ(space.get_Value(1).get_Label(), L"third");
}

// The calls the fandeck builder makes on a copy of an object's colour values.
TEST(CxfColorValues, TheFandeckBuildersCalls)
{
    Read<cc::ColorValues> r = read<cc::ColorValues>(fragment(kSeventeen));
    ASSERT_EQ(r.code, 0);
    cc::ColorValues values;
    values = r.object;
    // Counts the entries that reach a checked case: sRGB, Adobe RGB, Lab, XYZ and the custom space
    // make 5. Without the count, a switch that matched nothing would pass unnoticed.
    int seen = 0;
    for (size_t i = 0; i < values.size_inner_ColorValues(); ++i) {
        cc::inner_ColorValues& entry = values.get_inner_ColorValues(i);
        // The kind must be looked at first: the entry is not const, so calling the getter of any
        // other kind would discard the colour it holds.
        switch (entry.chosen) {
        case cc::inner_ColorValues::EColorSRGB: {
            // The colour is taken by value, so the caller works on its own object and not on the
            // entry.
            cc::ColorSRGB srgb = entry.get_ColorSRGB();
            EXPECT_EQ(srgb.get_ColorSpecification(), L"cs");
            EXPECT_TRUE(srgb.isset_MaxRange());
            EXPECT_EQ(srgb.get_MaxRange(), 255);
            EXPECT_EQ(
                (std::vector<int> { srgb.get_R(), srgb.get_G(), srgb.get_B() }), (std::vector<int> { 255, 128, 0 }));
            ++seen;
            break;
        }
        case cc::inner_ColorValues::EColorAdobeRGB: {
            cc::ColorAdobeRGB adobe = entry.get_ColorAdobeRGB();
            // This element has no MaxRange in the text, and the flag is what tells an absent one
            // from a stored number.
            EXPECT_FALSE(adobe.isset_MaxRange());
            EXPECT_EQ(adobe.get_B(), 3);
            ++seen;
            break;
        }
        case cc::inner_ColorValues::EColorCIELab: {
            cc::ColorCIELab lab = entry.get_ColorCIELab();
            EXPECT_EQ(lab.get_L(), 50.5);
            EXPECT_EQ(lab.get_A(), 10.25);
            EXPECT_EQ(lab.get_B(), -20);
            ++seen;
            break;
        }
        case cc::inner_ColorValues::EColorCIEXYZ: {
            cc::ColorCIEXYZ xyz = entry.get_ColorCIEXYZ();
            EXPECT_EQ(xyz.get_ColorSpecification(), L"cs");
            EXPECT_EQ(xyz.get_Y(), 21.26);
            ++seen;
            break;
        }
        case cc::inner_ColorValues::ECustomColorSpace:
            // Checked before the getter, which would otherwise create a missing element and hide
            // the error.
            ASSERT_EQ(entry.size_CustomColorSpace(), 1u);
            EXPECT_EQ(entry.get_CustomColorSpace(0).get_ColorSpecification(), L"cs");
            EXPECT_EQ(entry.get_CustomColorSpace(0).get_Value(0).get_CustomDataType(), 1.5);
            ++seen;
            break;
        default:
            // The other twelve entries come here. Asking them for the size of a list they do not
            // hold must give 0 and leave their own kind unchanged.
            EXPECT_EQ(entry.size_CustomColorSpace(), 0u);
            break;
        }
    }
    EXPECT_EQ(seen, 5);
    // The builder's reads change nothing.
    EXPECT_EQ(write(values), fragment(kSeventeen));
}

} // namespace
