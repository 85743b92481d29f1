// Each class reads the edge cases of its element with the expected codes and items, and each
// complete fixture is written back byte for byte (and passes our schema).
#include "ModelTestSupport.h"

#include <cmath>

using namespace cxftest;

namespace {

// Holds pointers only and owns nothing. The strings must outlive the expectCases call that reads
// them: literals do, and so does a temporary's c_str() written inside the call's own argument
// list.
struct Case {
    const char* doc; // the element alone; the declarations are added to its first start tag
    // Codes the tests share: 35 stands for text that does not parse as its type, 36 and 37 for a
    // number above or below its limits, and 38 for a word that is not one of the allowed literals.
    // The cases show the others by their input, such as 39 for an attribute the element does not
    // take and 25 for a required attribute left out.
    int code;
    // An empty string is not the same as null here: "" is compared, and so demands that the
    // message names an empty item.
    const char* item; // null: not checked
};

// Puts the namespace declarations into the first start tag.
std::string document(const std::string& element)
{
    // The tag name ends at the first blank, slash or closing bracket, so the declarations land
    // right after it in all three shapes. In "<cc:Device/>" the slash at index 10 is found, and
    // the text splits into "<cc:Device" and "/>". A tab or line break after the name is not
    // recognised, and an element with none of the three characters makes the second substr throw
    // std::out_of_range.
    size_t end = element.find_first_of(" />", 1);
    return CXF_DECL + element.substr(0, end) + CXF_NS + element.substr(end);
}

// T appears only in the body, so each call has to name the class. That class also fixes the
// expected root element: a different root is itself a case, with code 16.
template <typename T> void expectCases(const std::vector<Case>& cases)
{
    // Failures are recorded with EXPECT rather than ASSERT, so one wrong case does not hide those
    // after it. Every failure prints the document and the reader's message, since the line number
    // of the failure is the same for all cases.
    for (const Case& c : cases) {
        Read<T> r = read<T>(document(c.doc));
        EXPECT_EQ(r.code, c.code) << c.doc << "\n" << r.message;
        if (c.item) {
            EXPECT_EQ(itemOf(r.message), c.item) << c.doc << "\n" << r.message;
        }
    }
}

// A complete fixture in the written form: read with 0, written back identical (and schema-valid,
// as everything write() gives).
template <typename T> T expectRoundTrip(const std::string& element)
{
    // The same string is both input and expected output. A fixture must therefore already have the
    // writer's layout: tabs for depth, attributes in the writer's order, an end tag where the
    // writer gives one, and a final line break.
    std::string text = document(element);
    Read<T> r = read<T>(text);
    EXPECT_EQ(r.code, 0) << text << "\n" << r.message;
    // Starts at a value that is not success, so a write that never stored its code would fail the
    // check below.
    int code = -1;
    std::string written = write(r.object, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(written, text);
    // The object goes back to the caller so that the test can also check values. Equal text alone
    // would not show that a getter or an enumeration number is right.
    return r.object;
}

// Children are optional but stand in a fixed order, and single ones may not repeat: a Creator
// after a Tag and a second Creator both give 10. The date is checked for its shape, not its
// calendar, so month 13 and hour 99 pass while a month of one digit gives 35.
TEST(CxfFileInformation, EdgeCases)
{
    expectCases<cc::FileInformation>({
        { "<cc:FileInformation/>", 0, nullptr },
        { "<cc:FileInformation></cc:FileInformation>", 0, nullptr },
        { "<cc:FileInformation><cc:CreationDate>2020-13-45T99:00:00</cc:CreationDate></cc:FileInformation>", 0,
            nullptr },
        { "<cc:FileInformation><cc:CreationDate>2020-1-05T10:00:00</cc:CreationDate></cc:FileInformation>", 35,
            "cc:CreationDate" },
        { "<cc:FileInformation><cc:Tag Name=\"a\" Value=\"b\"/><cc:Creator>x</cc:Creator></cc:FileInformation>", 10,
            "cc:FileInformation" },
        { "<cc:FileInformation><cc:Creator>x</cc:Creator><cc:Creator>y</cc:Creator></cc:FileInformation>", 10,
            nullptr },
        { "<cc:FileInformation><cc:Unknown/></cc:FileInformation>", 10, "cc:FileInformation" },
        { "<cc:FileInformation>text</cc:FileInformation>", 10, nullptr },
        { "<cc:FileInformation foo=\"1\"/>", 39, "cc:FileInformation" },
        { "<cc:FileInformation xsi:type=\"x\"/>", 0, nullptr },
        { "<cc:Tag Name=\"a\" Value=\"b\"/>", 16, nullptr },
    });
    // Blanks are treated by type: those around a string are part of its value, while those around
    // a date are dropped. The written text below shows both, with Creator keeping its two blanks
    // on each side and the date losing its own.
    Read<cc::FileInformation> blanks = read<cc::FileInformation>(
        document("<cc:FileInformation><cc:Creator>  x  </cc:Creator><cc:CreationDate> 2020-01-02T03:04:05 "
                 "</cc:CreationDate></cc:FileInformation>"));
    // The checks after this one use the object that was read, so a failed read ends the test here.
    ASSERT_EQ(blanks.code, 0);
    EXPECT_EQ(blanks.object.get_Creator(), L"  x  ");
    EXPECT_EQ(write(blanks.object),
        CXF_DECL "<cc:FileInformation" CXF_NS ">\n\t<cc:Creator>  x  </cc:Creator>\n"
                 "\t<cc:CreationDate>2020-01-02T03:04:05</cc:CreationDate>\n</cc:FileInformation>\n");
}

// Covers the escapes in both places they occur, attribute values and element text, and a date with
// a fraction and a zone offset, which must come back without being normalised to UTC.
TEST(CxfFileInformation, RoundTrip)
{
    cc::FileInformation info = expectRoundTrip<cc::FileInformation>(
        "<cc:FileInformation>\n\t<cc:Creator>Velquor</cc:Creator>\n"
        "\t<cc:CreationDate>2020-01-02T03:04:05.5+01:00</cc:CreationDate>\n"
        "\t<cc:Description>d &amp; e</cc:Description>\n\t<cc:Comment>c</cc:Comment>\n"
        "\t<cc:Tag Name=\"k\" Value=\"&quot;&amp;&lt;\"/>\n\t<cc:Tag Name=\"k2\" "
        "Value=\"v\"/>\n</cc:FileInformation>\n");
    EXPECT_EQ(info.size_Tag(), 2u);
    // The attribute's three entities become the three characters quote, ampersand and less-than in
    // memory, and writing has to escape them again for the round trip to hold.
    EXPECT_EQ(info.get_Tag(0).get_Value(), L"\"&<");
    EXPECT_EQ(info.get_Description(), L"d & e");
}

// A failed read keeps what was complete before the error. Callers can thus find partial content in
// an object whose read did not return 0.
TEST(CxfFileInformation, EverythingBeforeABrokenLineIsRead)
{
    Read<cc::FileInformation> r = read<cc::FileInformation>(CXF_DECL "<cc:FileInformation" CXF_NS ">\n"
                                                                     "<cc:Tag Name=\"l3\" Value=\"v\"/>\n"
                                                                     "<cc:Tag Name=\"l4\" Value=\"v\"/>\n"
                                                                     "<cc:Tag Name=\"l5\" Value=\"v\"/>\n"
                                                                     "<cc:Tag Name=\"l6\" Name=\"v\"/>\n"
                                                                     "</cc:FileInformation>\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.message, "line:6-'Name'-Attribute has already been read");
    // The three tags l3 to l5 remain. The broken fourth is not left behind as a half filled entry.
    ASSERT_EQ(r.object.size_Tag(), 3u);
    EXPECT_EQ(r.object.get_Tag(2).get_Name(), L"l5");
}

// Attributes may come in either order, and blank content is accepted while text or a child is not.
// A prefixed cc:Name is not the attribute Name, as is_attribute refuses any prefix. It is reported
// at once with 39, before the missing Name could give 25.
TEST(CxfTag, EdgeCases)
{
    expectCases<cc::Tag>({
        { "<cc:Tag Name=\"a\"/>", 25, "Tag" },
        { "<cc:Tag Value=\"a\" Name=\"b\"></cc:Tag>", 0, nullptr },
        { "<cc:Tag Name=\"a\" Value=\"b\"> </cc:Tag>", 0, nullptr },
        { "<cc:Tag Name=\"a\" Value=\"b\">x</cc:Tag>", 10, nullptr },
        { "<cc:Tag Name=\"a\" Value=\"b\"><cc:Tag/></cc:Tag>", 10, nullptr },
        { "<cc:Tag cc:Name=\"a\" Value=\"b\"/>", 39, nullptr },
        { "<cc:Tag Name=\"a\" Value=\"b\" Extra=\"c\"/>", 39, "cc:Tag" },
    });
    // Name is required but tags are not. An error inside a nested Tag comes out with that Tag's
    // own code and item, not the collection's.
    expectCases<cc::TagCollection>({
        { "<cc:TagCollection/>", 25, "TagCollection" },
        { "<cc:TagCollection Name=\"n\"><cc:Other/></cc:TagCollection>", 10, nullptr },
        { "<cc:TagCollection Name=\"n\"><cc:Tag Name=\"a\"/></cc:TagCollection>", 25, "Tag" },
    });
    // With no children the written form is still a start tag, a line break and an end tag, not a
    // self-closing tag.
    cc::TagCollection empty
        = expectRoundTrip<cc::TagCollection>("<cc:TagCollection Name=\"n\">\n</cc:TagCollection>\n");
    EXPECT_EQ(empty.size_Tag(), 0u);
    expectRoundTrip<cc::TagCollection>(
        "<cc:TagCollection Name=\"n\">\n\t<cc:Tag Name=\"a\" Value=\"1\"/>\n</cc:TagCollection>\n");
}

// These elements hold a single text value. For CreationDate the text must be a full date and time,
// so a date alone or no text gives 35. For the string elements any text will do, including none.
TEST(CxfTextElements, EdgeCases)
{
    expectCases<cc::CreationDate>({
        { "<cc:CreationDate/>", 35, "cc:CreationDate" },
        { "<cc:CreationDate>2020-01-02</cc:CreationDate>", 35, nullptr },
        { "<cc:CreationDate> 2020-01-02T03:04:05Z </cc:CreationDate>", 0, nullptr },
        { "<cc:CreationDate a=\"1\">2020-01-02T03:04:05Z</cc:CreationDate>", 39, nullptr },
    });
    expectCases<cc::Process>({
        { "<cc:Process>text<cc:X/></cc:Process>", 10, nullptr },
        { "<cc:Process>&lt;&amp;</cc:Process>", 0, nullptr },
    });
    // Empty text counts as a value that was read, so is_occurs_ok() is true afterwards. It is
    // written as a start and end tag side by side, unlike the empty collection, which has a line
    // break between them.
    Read<cc::Substrate> empty = read<cc::Substrate>(document("<cc:Substrate/>"));
    ASSERT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.object.is_occurs_ok());
    EXPECT_EQ(write(empty.object), CXF_DECL "<cc:Substrate" CXF_NS "></cc:Substrate>\n");
    // Blanks at either end of a string element survive both directions.
    expectRoundTrip<cc::Substrate>("<cc:Substrate> paper </cc:Substrate>\n");
    cc::Process process = expectRoundTrip<cc::Process>("<cc:Process>a&lt;b&amp;c</cc:Process>\n");
    EXPECT_EQ(process.get_Process(), L"a<b&c");
    cc::CreationDate date
        = expectRoundTrip<cc::CreationDate>("<cc:CreationDate>2020-01-02T03:04:05Z</cc:CreationDate>\n");
    // The trailing Z is kept as a zone kind of its own, which is what lets the writer give back Z.
    EXPECT_EQ(date.get_CreationDate().zone, lmx::c_datetime::ZONE_UTC);
}

// The content is exactly one number: blanks around it are fine, but two numbers or none give 35.
// For a bad or repeated attribute the item is the attribute, WL, while for a missing one it is the
// element.
TEST(CxfSpectralPoint, EdgeCases)
{
    expectCases<cc::SpectralPoint>({
        { "<cc:SpectralPoint WL=\"400\"> 0.5 </cc:SpectralPoint>", 0, nullptr },
        { "<cc:SpectralPoint WL=\"400\">0.5 0.6</cc:SpectralPoint>", 35, nullptr },
        { "<cc:SpectralPoint WL=\"400\"/>", 35, nullptr },
        { "<cc:SpectralPoint WL=\"400nm\">0.5</cc:SpectralPoint>", 35, "WL" },
        { "<cc:SpectralPoint>0.5</cc:SpectralPoint>", 25, "SpectralPoint" },
        { "<cc:SpectralPoint WL=\"400\" Unit=\"nm\">0.5</cc:SpectralPoint>", 39, nullptr },
        { "<cc:SpectralPoint WL=\"400\" WL=\"410\">0.5</cc:SpectralPoint>", 3, "WL" },
    });
    cc::SpectralPoint p = expectRoundTrip<cc::SpectralPoint>("<cc:SpectralPoint WL=\"400\">0.5</cc:SpectralPoint>\n");
    EXPECT_EQ(p.get_WL(), 400.0);
    EXPECT_EQ(p.get_SpectralPoint(), 0.5);
}

// StartWL must lie in 360 to 400 and Increment in the signed 16-bit range, -32768 to 32767. Both
// are integers in the schema sense: leading zeros and a plus sign are allowed, a decimal point is
// not, even in 10.0. The value 65896 is 65536 + 360, so it would pass as 360 if it were narrowed
// to 16 bits before the limit check. It must give 36.
TEST(CxfWavelengthRange, EdgeCases)
{
    expectCases<cc::WavelengthRange>({
        { "<cc:WavelengthRange StartWL=\"359\" Increment=\"10\"/>", 37, "StartWL" },
        { "<cc:WavelengthRange StartWL=\"401\" Increment=\"10\"/>", 36, nullptr },
        { "<cc:WavelengthRange StartWL=\"360.5\" Increment=\"10\"/>", 35, nullptr },
        { "<cc:WavelengthRange StartWL=\"0360\" Increment=\"-10\"/>", 0, nullptr },
        { "<cc:WavelengthRange StartWL=\"+400\" Increment=\"0\"/>", 0, nullptr },
        { "<cc:WavelengthRange StartWL=\"380\" Increment=\"32768\"/>", 36, nullptr },
        { "<cc:WavelengthRange StartWL=\"380\" Increment=\"-32769\"/>", 37, nullptr },
        { "<cc:WavelengthRange StartWL=\"380\" Increment=\"10.0\"/>", 35, nullptr },
        { "<cc:WavelengthRange StartWL=\"65896\" Increment=\"10\"/>", 36, nullptr },
        { "<cc:WavelengthRange StartWL=\"380\"/>", 25, "WavelengthRange" },
        { "<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"></cc:WavelengthRange>", 0, nullptr },
        { "<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"><cc:X/></cc:WavelengthRange>", 10, nullptr },
    });
    expectRoundTrip<cc::WavelengthRange>("<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/>\n");
    // Limits are enforced on reading only. The setters take 300 and the writer gives it out, so
    // the text has to be marked as not valid by the schema, and reading it back gives 37.
    cc::WavelengthRange range;
    range.set_StartWL(300);
    range.set_Increment(-5);
    std::string text = write(range, nullptr, kSchemaInvalid);
    EXPECT_EQ(text, CXF_DECL "<cc:WavelengthRange" CXF_NS " StartWL=\"300\" Increment=\"-5\"/>\n");
    EXPECT_EQ(read<cc::WavelengthRange>(text).code, 37);
}

// List values are parted by blanks alone, so "0.1,0.2" is one bad word. Infinity is spelled INF or
// -INF; "inf" and "+INF" are refused. In "1e" the number ends before the e and leaves a character
// over, and "." has no digit at all. The forms ".5", "5." and "-2E-3" are all good numbers. An
// integer attribute such as StartWL may have blanks around it, but not the form 380.0.
TEST(CxfSpectra, EdgeCases)
{
    expectCases<cc::ReflectanceSpectrum>({
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\">0.1,0.2</cc:ReflectanceSpectrum>", 35, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\">inf</cc:ReflectanceSpectrum>", 35, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\">+INF</cc:ReflectanceSpectrum>", 35, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\">1e</cc:ReflectanceSpectrum>", 35, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\">.</cc:ReflectanceSpectrum>", 35, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\">1.5x</cc:ReflectanceSpectrum>", 35, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\">.5 5. -2E-3</cc:ReflectanceSpectrum>", 0, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\" StartWL=\"359\"/>", 37, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\" StartWL=\"401\"/>", 36, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\" StartWL=\"380.0\"/>", 35, nullptr },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\" StartWL=\" 380 \"/>", 0, nullptr },
        { "<cc:ReflectanceSpectrum StartWL=\"380\">0.1</cc:ReflectanceSpectrum>", 25, "ReflectanceSpectrum" },
        { "<cc:ReflectanceSpectrum ColorSpecification=\"c\" MeasureDate=\"2020\"/>", 35, nullptr },
        { "<cc:EmissiveSpectrum ColorSpecification=\"c\"/>", 16, nullptr },
    });
    // At least one SpectralPoint is needed. No content gives 32, a wrong first child gives 21 and
    // names the expected element, and a wrong child after a good one gives 10. StartWL belongs to
    // the other spectra and is unknown here.
    expectCases<cc::CustomSpectrum>({
        { "<cc:CustomSpectrum ColorSpecification=\"c\"/>", 32, nullptr },
        { "<cc:CustomSpectrum ColorSpecification=\"c\"></cc:CustomSpectrum>", 32, nullptr },
        { "<cc:CustomSpectrum ColorSpecification=\"c\"><cc:X/></cc:CustomSpectrum>", 21, "cc:SpectralPoint" },
        { "<cc:CustomSpectrum ColorSpecification=\"c\"><cc:SpectralPoint WL=\"400\">1</cc:SpectralPoint><cc:X/>"
          "</cc:CustomSpectrum>",
            10, nullptr },
        { "<cc:CustomSpectrum ColorSpecification=\"c\" StartWL=\"380\"><cc:SpectralPoint "
          "WL=\"400\">1</cc:SpectralPoint>"
          "</cc:CustomSpectrum>",
            39, nullptr },
    });
    // A line break and a tab part values as well as a blank does. The writer puts a single blank
    // between values, so the original layout is not kept.
    Read<cc::ReflectanceSpectrum> three = read<cc::ReflectanceSpectrum>(
        document("<cc:ReflectanceSpectrum ColorSpecification=\"c\">0.1 0.2\n\t0.3</cc:ReflectanceSpectrum>"));
    ASSERT_EQ(three.code, 0);
    EXPECT_EQ(three.object.size_ReflectanceSpectrum(), 3u);
    EXPECT_EQ(write(three.object),
        CXF_DECL "<cc:ReflectanceSpectrum" CXF_NS " ColorSpecification=\"c\">0.1 0.2 0.3</cc:ReflectanceSpectrum>\n");
    // An empty list satisfies this class, unlike CustomSpectrum, whose points are required.
    Read<cc::TransmittanceSpectrum> empty
        = read<cc::TransmittanceSpectrum>(document("<cc:TransmittanceSpectrum ColorSpecification=\"c\"/>"));
    ASSERT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.object.is_occurs_ok());
    EXPECT_EQ(write(empty.object),
        CXF_DECL "<cc:TransmittanceSpectrum" CXF_NS " ColorSpecification=\"c\"></cc:TransmittanceSpectrum>\n");
}

// The values are chosen for the number format: a long fraction, an exponent written with two
// digits, and the three special words. The words begin with a letter, after a minus in -INF, so
// plainNumber turns them away and the runtime's conversion handles them.
TEST(CxfSpectra, RoundTrip)
{
    cc::EmissiveSpectrum e
        = expectRoundTrip<cc::EmissiveSpectrum>("<cc:EmissiveSpectrum Name=\"n\" MeasureDate=\"2021-05-06T07:08:09Z\" "
                                                "StartWL=\"380\" ColorSpecification=\"cs\">"
                                                "0.1 0.33333333333333 1e-07 INF -INF NaN</cc:EmissiveSpectrum>\n");
    // NaN compares unequal even to itself, so the sixth value needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(e.get_EmissiveSpectrum(5)));
    expectRoundTrip<cc::CustomSpectrum>("<cc:CustomSpectrum ColorSpecification=\"cs\">\n"
                                        "\t<cc:SpectralPoint WL=\"380\">0.25</cc:SpectralPoint>\n"
                                        "\t<cc:SpectralPoint WL=\"390.5\">1e+20</cc:SpectralPoint>\n"
                                        "</cc:CustomSpectrum>\n");
}

// Base64 text must come in groups of four with padding only at the end: "AAE" is one character
// short and "A=EC" has its padding inside. StartWL exists on PrivateSpectrum but not on
// PrivateColorValues, where it gives 39.
TEST(CxfPrivate, EdgeCases)
{
    expectCases<cc::PrivateSpectrum>({
        { "<cc:PrivateSpectrum KeyID=\"k\" ColorSpecification=\"c\">AAE</cc:PrivateSpectrum>", 35, nullptr },
        { "<cc:PrivateSpectrum KeyID=\"k\" ColorSpecification=\"c\">A=EC</cc:PrivateSpectrum>", 35, nullptr },
        { "<cc:PrivateSpectrum ColorSpecification=\"c\">AAEC</cc:PrivateSpectrum>", 25, "PrivateSpectrum" },
        { "<cc:PrivateSpectrum KeyID=\"k\" ColorSpecification=\"c\" StartWL=\"380.5\"/>", 35, nullptr },
        { "<cc:PrivateSpectrum KeyID=\"k\" ColorSpecification=\"c\" MeasureDate=\"2020-01-02\"/>", 35, nullptr },
    });
    expectCases<cc::PrivateColorValues>({
        { "<cc:PrivateColorValues KeyID=\"k\" ColorSpecification=\"c\" StartWL=\"380\"/>", 39, nullptr },
        { "<cc:PrivateColorValues ColorSpecification=\"c\"/>", 25, "PrivateColorValues" },
    });
    // The line break inside the data is skipped: eight characters of six bits are 48 bits, or 6
    // bytes. It is written back on one line, and the attributes come out in the writer's order,
    // not the order they were read in.
    Read<cc::PrivateSpectrum> six = read<cc::PrivateSpectrum>(document(
        "<cc:PrivateSpectrum ColorSpecification=\"c\" KeyID=\"k\" Name=\"n\">AAEC\nAwQF</cc:PrivateSpectrum>"));
    ASSERT_EQ(six.code, 0);
    EXPECT_EQ(six.object.get_PrivateSpectrum().size(), 6u);
    EXPECT_EQ(write(six.object),
        CXF_DECL "<cc:PrivateSpectrum" CXF_NS
                 " Name=\"n\" KeyID=\"k\" ColorSpecification=\"c\">AAECAwQF</cc:PrivateSpectrum>\n");
    cc::PrivateSpectrum bytes = expectRoundTrip<cc::PrivateSpectrum>(
        "<cc:PrivateSpectrum KeyID=\"k\" StartWL=\"380\" ColorSpecification=\"c\">AAEC</cc:PrivateSpectrum>\n");
    // The letters A, A, E, C have the values 0, 0, 4, 2. Their 24 bits are then cut into the bytes
    // 0, 1 and 2.
    EXPECT_EQ(bytes.get_PrivateSpectrum().bytes(), (std::vector<unsigned char> { 0, 1, 2 }));
    // A required attribute only has to be present; its value may be empty.
    expectRoundTrip<cc::PrivateColorValues>(
        "<cc:PrivateColorValues KeyID=\"\" ColorSpecification=\"c\">AQ==</cc:PrivateColorValues>\n");
    // A new object is incomplete until its required parts have been set. Setting an empty binary
    // is enough for the content, because being set and being empty are different states.
    cc::PrivateColorValues fresh;
    EXPECT_FALSE(fresh.is_occurs_ok());
    fresh.set_KeyID(L"k");
    fresh.set_ColorSpecification(L"c");
    fresh.set_PrivateColorValues(lmx::c_binary());
    EXPECT_TRUE(fresh.is_occurs_ok());
    EXPECT_EQ(write(fresh),
        CXF_DECL "<cc:PrivateColorValues" CXF_NS " KeyID=\"k\" ColorSpecification=\"c\"></cc:PrivateColorValues>\n");
}

// The order is an illuminant, the Observer, then the Method, all required. When neither of the two
// illuminant elements comes first, there is no single name to report, so the item is empty. Once
// an Illuminant is read, a CustomIlluminant is no alternative any more and the error asks for the
// Observer.
TEST(CxfTristimulus, EdgeCases)
{
    expectCases<cc::TristimulusSpec>({
        { "<cc:TristimulusSpec/>", 32, nullptr },
        { "<cc:TristimulusSpec Version=\"1\"/>", 39, nullptr },
        { "<cc:TristimulusSpec><cc:Observer>2_Degree</cc:Observer><cc:Method>unknown</cc:Method></cc:TristimulusSpec>",
            21, "" },
        { "<cc:TristimulusSpec><cc:Illuminant>D65</cc:Illuminant><cc:CustomIlluminant/></cc:TristimulusSpec>", 21,
            "cc:Observer" },
        { "<cc:TristimulusSpec><cc:Illuminant>D65</cc:Illuminant><cc:Observer>2_Degree</cc:Observer>"
          "<cc:Method> unknown</cc:Method></cc:TristimulusSpec>",
            38, nullptr },
        { "<cc:TristimulusSpec><cc:Illuminant>D65</cc:Illuminant><cc:Observer>2_Degree</cc:Observer>"
          "</cc:TristimulusSpec>",
            21, "cc:Method" },
    });
    // Angle has 16-bit limits like Increment above. Blanks are dropped around an integer but not
    // around an enumerated word, and an empty Observer fails as a word that matches no literal.
    expectCases<cc::Observer>({
        { "<cc:Observer Angle=\"32768\">2_Degree</cc:Observer>", 36, nullptr },
        { "<cc:Observer Angle=\"-32769\">2_Degree</cc:Observer>", 37, nullptr },
        { "<cc:Observer Angle=\"1.5\">2_Degree</cc:Observer>", 35, nullptr },
        { "<cc:Observer Angle=\" 10 \">2_Degree</cc:Observer>", 0, nullptr },
        { "<cc:Observer/>", 38, nullptr },
    });
    // Enumerated text is compared whole by enumerator(), so a single trailing blank in "D50 "
    // gives 38.
    expectCases<cc::Illuminant>({
        { "<cc:Illuminant>D50 </cc:Illuminant>", 38, nullptr },
        { "<cc:Illuminant></cc:Illuminant>", 38, nullptr },
        { "<cc:Illuminant X=\"abc\">D50</cc:Illuminant>", 35, nullptr },
    });
    // SPDList values must be greater than zero, not just non-negative: in "1 2 0" the third value
    // gives 37, the code for a value below its minimum. The list must also come before any
    // SpectralPoint.
    expectCases<cc::CustomIlluminant>({
        { "<cc:CustomIlluminant><cc:SPDList>1 2 0</cc:SPDList></cc:CustomIlluminant>", 37, nullptr },
        { "<cc:CustomIlluminant><cc:SPDList>-0.5</cc:SPDList></cc:CustomIlluminant>", 37, nullptr },
        { "<cc:CustomIlluminant><cc:SPDList>1e-3</cc:SPDList></cc:CustomIlluminant>", 0, nullptr },
        { "<cc:CustomIlluminant><cc:SPDList>1,2</cc:SPDList></cc:CustomIlluminant>", 35, nullptr },
        { "<cc:CustomIlluminant><cc:SpectralPoint WL=\"1\">1</cc:SpectralPoint><cc:SPDList>1</cc:SPDList>"
          "</cc:CustomIlluminant>",
            10, nullptr },
    });
    // Attributes read as Age, Name, Angle are written as Name, Angle, Age, so their original order
    // is lost.
    Read<cc::Observer> order
        = read<cc::Observer>(document("<cc:Observer Age=\"30\" Name=\"n\" Angle=\"10\">2_Degree</cc:Observer>"));
    ASSERT_EQ(order.code, 0);
    EXPECT_EQ(write(order.object),
        CXF_DECL "<cc:Observer" CXF_NS " Name=\"n\" Angle=\"10\" Age=\"30\">2_Degree</cc:Observer>\n");
    // All parts of a CustomIlluminant are optional, and a list that never appeared is told apart
    // by isset_SPDList().
    cc::CustomIlluminant empty
        = expectRoundTrip<cc::CustomIlluminant>("<cc:CustomIlluminant>\n</cc:CustomIlluminant>\n");
    EXPECT_FALSE(empty.isset_SPDList());
}

TEST(CxfTristimulus, D65TenDegreeTable6)
{
    cc::TristimulusSpec spec = expectRoundTrip<cc::TristimulusSpec>(
        "<cc:TristimulusSpec>\n\t<cc:Illuminant>D65</cc:Illuminant>\n\t<cc:Observer>10_Degree</cc:Observer>\n"
        "\t<cc:Method>E308_Table6</cc:Method>\n</cc:TristimulusSpec>\n");
    // Enumeration numbers start at 1, as in enumerator(), which keeps 0 for a word that is not
    // found.
    EXPECT_EQ(spec.getenum_Method(), 2);
    EXPECT_EQ(spec.get_anon_Illuminant().get_chosen(), cc::anon_Illuminant::EIlluminant);
    // The other branch of the illuminant choice, which also shows that nested elements are
    // indented one tab deeper than their parent. Here the start wavelength attribute is called
    // WLStart, not StartWL as on the spectra.
    expectRoundTrip<cc::TristimulusSpec>(
        "<cc:TristimulusSpec>\n\t<cc:CustomIlluminant Name=\"c\" WLStart=\"380\" List_Increment=\"10\">\n"
        "\t\t<cc:SPDList>1 2.5 3</cc:SPDList>\n\t\t<cc:SpectralPoint WL=\"400\">0.5</cc:SpectralPoint>\n"
        "\t</cc:CustomIlluminant>\n\t<cc:Observer Name=\"o\" Angle=\"2\" Age=\"32\">Custom_CMF</cc:Observer>\n"
        "\t<cc:Method>unknown</cc:Method>\n</cc:TristimulusSpec>\n");
}

// IlluminationAngle and Aspecular are required in that order, and Azimuth may follow once. The
// angles have no range: -720, INF and NaN are all accepted, but an empty element is not a number
// and gives 35.
TEST(CxfAngles, EdgeCases)
{
    const std::string good = "<cc:IlluminationAngle>45</cc:IlluminationAngle><cc:Aspecular>15</cc:Aspecular>";
    // Some documents are temporaries passed through c_str(). They live until the end of this whole
    // statement, which includes the call. Moving the list into a variable first would leave those
    // pointers dangling.
    expectCases<cc::BRDFAngle>({
        { "<cc:BRDFAngle Notation=\"n\"/>", 32, nullptr },
        { "<cc:BRDFAngle Notation=\"n\"></cc:BRDFAngle>", 32, nullptr },
        { ("<cc:BRDFAngle>" + good + "</cc:BRDFAngle>").c_str(), 25, "BRDFAngle" },
        { "<cc:BRDFAngle Notation=\"n\"><cc:Aspecular>15</cc:Aspecular><cc:IlluminationAngle>45</cc:IlluminationAngle>"
          "</cc:BRDFAngle>",
            21, "cc:IlluminationAngle" },
        { ("<cc:BRDFAngle Notation=\"n\">" + good
              + "<cc:Azimuth>1</cc:Azimuth><cc:Azimuth>2</cc:Azimuth></cc:BRDFAngle>")
                .c_str(),
            10, nullptr },
        { "<cc:BRDFAngle Notation=\"n\"><cc:IlluminationAngle/><cc:Aspecular>1</cc:Aspecular></cc:BRDFAngle>", 35,
            nullptr },
    });
    // Literals are case sensitive, so "annular" does not match Annular.
    expectCases<cc::SingleAngleConfiguration>({
        { "<cc:SingleAngleConfiguration>annular</cc:SingleAngleConfiguration>", 38, nullptr },
        { "<cc:SingleAngleConfiguration/>", 38, nullptr },
    });
    cc::BRDFAngle angle = expectRoundTrip<cc::BRDFAngle>(
        "<cc:BRDFAngle Notation=\"n\">\n\t<cc:IlluminationAngle>45</cc:IlluminationAngle>\n"
        "\t<cc:Aspecular>-720</cc:Aspecular>\n</cc:BRDFAngle>\n");
    EXPECT_FALSE(angle.isset_Azimuth());
    expectRoundTrip<cc::BRDFAngle>(
        "<cc:BRDFAngle Notation=\"\">\n\t<cc:IlluminationAngle>INF</cc:IlluminationAngle>\n"
        "\t<cc:Aspecular>NaN</cc:Aspecular>\n\t<cc:Azimuth>-INF</cc:Azimuth>\n</cc:BRDFAngle>\n");
    cc::SingleAngleConfiguration config = expectRoundTrip<cc::SingleAngleConfiguration>(
        "<cc:SingleAngleConfiguration>Uniplanar</cc:SingleAngleConfiguration>\n");
    EXPECT_EQ(config.getenum_SingleAngleConfiguration(), 2);
    // The class has two literals, and a number past the last one is refused by the return value.
    EXPECT_FALSE(config.setenum_SingleAngleConfiguration(3));
}

// Exactly one branch has to be present. No content gives 32, an element that is no branch gives
// 31, and a second branch after a complete first gives 10. UnknownGeometry needs some text. An
// unknown child of MultiAngle is reported as a missing cc:MultiAngleType, which is the name of the
// group and not of an element in these documents: the BRDFAngle elements stand directly in
// MultiAngle.
TEST(CxfGeometry, EdgeCases)
{
    expectCases<cc::GeometryChoice>({
        { "<cc:GeometryChoice/>", 32, nullptr },
        { "<cc:GeometryChoice></cc:GeometryChoice>", 32, nullptr },
        { "<cc:GeometryChoice><cc:Other/></cc:GeometryChoice>", 31, nullptr },
        { "<cc:GeometryChoice><cc:SphereGeometry>diffuse</cc:SphereGeometry></cc:GeometryChoice>", 38, nullptr },
        { "<cc:GeometryChoice><cc:SphereGeometry> Diffuse</cc:SphereGeometry></cc:GeometryChoice>", 38, nullptr },
        { "<cc:GeometryChoice><cc:EmissiveMode>EmissiveMode_Other </cc:EmissiveMode></cc:GeometryChoice>", 38,
            nullptr },
        { "<cc:GeometryChoice><cc:EmissiveMode>EmissiveMode_Other</cc:EmissiveMode><cc:SphereGeometry>Diffuse"
          "</cc:SphereGeometry></cc:GeometryChoice>",
            10, nullptr },
        { "<cc:GeometryChoice><cc:UnknownGeometry/></cc:GeometryChoice>", 20, nullptr },
        { "<cc:GeometryChoice a=\"1\"><cc:UnknownGeometry>x</cc:UnknownGeometry></cc:GeometryChoice>", 39, nullptr },
        { "<cc:GeometryChoice><cc:SingleAngle><cc:SingleAngleConfiguration>Ring</cc:SingleAngleConfiguration>"
          "<cc:IlluminationAngle>45</cc:IlluminationAngle><cc:MeasurementAngle>0</cc:MeasurementAngle></cc:SingleAngle>"
          "</cc:GeometryChoice>",
            38, nullptr },
        { "<cc:GeometryChoice><cc:SingleAngle><cc:IlluminationAngle>45</cc:IlluminationAngle></cc:SingleAngle>"
          "</cc:GeometryChoice>",
            21, "cc:SingleAngleConfiguration" },
        { "<cc:GeometryChoice><cc:MultiAngle/></cc:GeometryChoice>", 32, nullptr },
        { "<cc:GeometryChoice><cc:MultiAngle><cc:Other/></cc:MultiAngle></cc:GeometryChoice>", 21,
            "cc:MultiAngleType" },
    });
    cc::GeometryChoice sphere = expectRoundTrip<cc::GeometryChoice>(
        "<cc:GeometryChoice>\n\t<cc:SphereGeometry>Diffuse</cc:SphereGeometry>\n</cc:GeometryChoice>\n");
    EXPECT_EQ(sphere.get_chosen(), cc::GeometryChoiceType::ESphereGeometry);
    EXPECT_EQ(sphere.getenum_SphereGeometry(), 3);
    cc::GeometryChoice multi = expectRoundTrip<cc::GeometryChoice>(
        "<cc:GeometryChoice>\n\t<cc:MultiAngle>\n"
        "\t\t<cc:BRDFAngle Notation=\"a\">\n\t\t\t<cc:IlluminationAngle>45</cc:IlluminationAngle>\n"
        "\t\t\t<cc:Aspecular>15</cc:Aspecular>\n\t\t</cc:BRDFAngle>\n"
        "\t\t<cc:BRDFAngle Notation=\"b\">\n\t\t\t<cc:IlluminationAngle>45</cc:IlluminationAngle>\n"
        "\t\t\t<cc:Aspecular>25</cc:Aspecular>\n\t\t\t<cc:Azimuth>90</cc:Azimuth>\n\t\t</cc:BRDFAngle>\n"
        "\t\t<cc:BRDFAngle Notation=\"c\">\n\t\t\t<cc:IlluminationAngle>45</cc:IlluminationAngle>\n"
        "\t\t\t<cc:Aspecular>75</cc:Aspecular>\n\t\t</cc:BRDFAngle>\n"
        "\t</cc:MultiAngle>\n</cc:GeometryChoice>\n");
    // All three angles of the run end up in a single group. The inner object exists only in memory
    // and has no tag of its own.
    ASSERT_EQ(multi.get_MultiAngle().size_inner_MultiAngleType(), 1u);
    EXPECT_EQ(multi.get_MultiAngle().get_inner_MultiAngleType(0).size_BRDFAngle(), 3u);
}

// Groups leave no trace in the text, so the 2 by 2 angles are written as four neighbours and come
// back as one group of four. Code that relies on group boundaries cannot expect them to survive a
// write and a read.
TEST(CxfGeometry, TwoGroupsWriteAsOneRunAndReadBackAsOneGroup)
{
    cc::GeometryChoice geometry;
    cc::MultiAngleType& multi = geometry.get_MultiAngle();
    for (int g = 0; g < 2; ++g)
        for (int e = 0; e < 2; ++e) {
            // Both containers start empty, and asking for the index just past the end adds an
            // entry. The loops must therefore count up from 0. The references are used before the
            // next entry is requested.
            cc::BRDFAngle& angle = multi.get_inner_MultiAngleType(g).get_BRDFAngle(e);
            angle.set_Notation(L"n");
            angle.set_IlluminationAngle(45);
            angle.set_Aspecular(15 + 10 * e);
        }
    std::string text = write(geometry);
    EXPECT_SCHEMA_VALID(text);
    Read<cc::GeometryChoice> back = read<cc::GeometryChoice>(text);
    ASSERT_EQ(back.code, 0);
    ASSERT_EQ(back.object.get_MultiAngle().size_inner_MultiAngleType(), 1u);
    EXPECT_EQ(back.object.get_MultiAngle().get_inner_MultiAngleType(0).size_BRDFAngle(), 4u);
}

// Every child of Device is optional, but the order is fixed, with Manufacturer before Model, and
// none may repeat. Errors inside a child keep their own codes, for instance 3 for a repeated
// CustomType.
TEST(CxfDevice, EdgeCases)
{
    expectCases<cc::Device>({
        { "<cc:Device/>", 0, nullptr },
        { "<cc:Device><cc:Model>m</cc:Model><cc:Manufacturer>x</cc:Manufacturer></cc:Device>", 10, "cc:Device" },
        { "<cc:Device><cc:Model>m</cc:Model><cc:Model>n</cc:Model></cc:Device>", 10, nullptr },
        { "<cc:Device><cc:DeviceClass> DeviceClass_Spot</cc:DeviceClass></cc:Device>", 38, nullptr },
        { "<cc:Device><cc:DeviceClass>deviceclass_spot</cc:DeviceClass></cc:Device>", 38, nullptr },
        { "<cc:Device><cc:DevicePolarization>yes</cc:DevicePolarization></cc:Device>", 35, nullptr },
        { "<cc:Device><cc:Model>m<cc:X/></cc:Model></cc:Device>", 10, nullptr },
        { "<cc:Device><cc:DeviceFilter/></cc:Device>", 38, nullptr },
        { "<cc:Device><cc:DeviceFilter FilterPosition=\"x\">Filter_None</cc:DeviceFilter></cc:Device>", 35, nullptr },
        { "<cc:Device><cc:DeviceIllumination/></cc:Device>", 38, nullptr },
        { "<cc:Device><cc:DeviceIllumination CustomType=\"a\" "
          "CustomType=\"b\">Custom</cc:DeviceIllumination></cc:Device>",
            3, nullptr },
    });
    // Read on its own, this class accepts no text and gives 10 for "123". Inside a Device the
    // element of the same name does carry text, as the full device fixture further down shows.
    expectCases<cc::SerialNumber>({
        { "<cc:SerialNumber/>", 0, nullptr },
        { "<cc:SerialNumber>123</cc:SerialNumber>", 10, nullptr },
    });
    // A boolean may be written as 1 and have blanks around it, while "yes" in the cases above
    // gives 35.
    Read<cc::Device> polarized
        = read<cc::Device>(document("<cc:Device><cc:DevicePolarization> 1 </cc:DevicePolarization></cc:Device>"));
    ASSERT_EQ(polarized.code, 0);
    EXPECT_TRUE(polarized.object.get_DevicePolarization());
    cc::Device empty = expectRoundTrip<cc::Device>("<cc:Device>\n</cc:Device>\n");
    EXPECT_FALSE(empty.isset_Manufacturer());
    cc::DeviceIllumination custom = expectRoundTrip<cc::DeviceIllumination>(
        "<cc:DeviceIllumination CustomType=\"t\">Custom</cc:DeviceIllumination>\n");
    EXPECT_TRUE(custom.isset_CustomType());
    expectRoundTrip<cc::DeviceClass>("<cc:DeviceClass>DeviceClass_Other</cc:DeviceClass>\n");
    cc::DeviceFilter filter = expectRoundTrip<cc::DeviceFilter>(
        "<cc:DeviceFilter FilterDescription=\"d\" FilterPosition=\"2.5\">Filter_UVD65</cc:DeviceFilter>\n");
    EXPECT_EQ(filter.getenum_DeviceFilterType(), 3);
}

// Each pass puts a different geometry into the same full specification, so all five branches are
// tested together with the elements that follow them.
TEST(CxfMeasurementSpec, FiveGeometriesWithRangeAndFullDevice)
{
    // The order of this array matters, because the loop expects get_chosen() to count up from 0
    // along with it. A new geometry has to be inserted at its place in the numbering. The strings
    // carry their final indentation, as they are pasted into the element unchanged. In the unknown
    // geometry only the less-than sign is escaped; the writer leaves ">" as it is.
    const char* geometries[] = {
        "\t\t<cc:EmissiveMode>EmissiveMode_Diffuser</cc:EmissiveMode>\n",
        "\t\t<cc:SphereGeometry>Specular_Included</cc:SphereGeometry>\n",
        "\t\t<cc:SingleAngle>\n\t\t\t<cc:SingleAngleConfiguration>Annular</cc:SingleAngleConfiguration>\n"
        "\t\t\t<cc:IlluminationAngle>45</cc:IlluminationAngle>\n\t\t\t<cc:MeasurementAngle>0</cc:MeasurementAngle>\n"
        "\t\t</cc:SingleAngle>\n",
        "\t\t<cc:UnknownGeometry>a &lt;b></cc:UnknownGeometry>\n",
        "\t\t<cc:MultiAngle>\n\t\t\t<cc:BRDFAngle "
        "Notation=\"x\">\n\t\t\t\t<cc:IlluminationAngle>45</cc:IlluminationAngle>\n"
        "\t\t\t\t<cc:Aspecular>15</cc:Aspecular>\n\t\t\t</cc:BRDFAngle>\n\t\t</cc:MultiAngle>\n",
    };
    int chosen = 0;
    for (const char* geometry : geometries) {
        std::string element
            = std::string("<cc:MeasurementSpec>\n\t<cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType>\n"
                          "\t<cc:GeometryChoice>\n")
            + geometry
            + "\t</cc:GeometryChoice>\n\t<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/>\n"
              "\t<cc:LuminanceUnitsType>cd/m2</cc:LuminanceUnitsType>\n\t<cc:CalibrationStandard>XRGA</"
              "cc:CalibrationStandard>\n"
              "\t<cc:Aperture>8mm</cc:Aperture>\n\t<cc:Backing>white</cc:Backing>\n"
              "\t<cc:BandpassCorrected>true</cc:BandpassCorrected>\n\t<cc:Device>\n"
              "\t\t<cc:Manufacturer>M</cc:Manufacturer>\n\t\t<cc:Model>X</cc:Model>\n\t\t<cc:SerialNumber>1</"
              "cc:SerialNumber>\n"
              "\t\t<cc:DeviceClass>DeviceClass_Spot</cc:DeviceClass>\n"
              "\t\t<cc:DeviceFilter FilterDescription=\"uv\">Filter_UVExcluded</cc:DeviceFilter>\n"
              "\t\t<cc:DeviceIllumination>M2_UVExcluded</cc:DeviceIllumination>\n"
              "\t\t<cc:DevicePolarization>false</cc:DevicePolarization>\n\t</cc:Device>\n</cc:MeasurementSpec>\n";
        cc::MeasurementSpec spec = expectRoundTrip<cc::MeasurementSpec>(element);
        // The macro evaluates its arguments once, so the increment happens exactly once per
        // geometry: 0 for EmissiveMode up to 4 for MultiAngle.
        EXPECT_EQ(spec.get_GeometryChoice().get_chosen(), chosen++);
        EXPECT_EQ(spec.getenum_LuminanceUnitsType(), 4);
        EXPECT_EQ(spec.get_Device().get_DeviceIllumination().getenum_DeviceIllumination(), 3);
    }
    // MeasurementType and GeometryChoice are both required and are named in the error when
    // missing. What follows is optional but ordered, so a WavelengthRange after an Aperture gives
    // 10.
    expectCases<cc::MeasurementSpec>({
        { "<cc:MeasurementSpec/>", 32, nullptr },
        { "<cc:MeasurementSpec><cc:GeometryChoice><cc:UnknownGeometry>x</cc:UnknownGeometry></cc:GeometryChoice>"
          "</cc:MeasurementSpec>",
            21, "cc:MeasurementType" },
        { "<cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType></cc:MeasurementSpec>", 21,
            "cc:GeometryChoice" },
        { "<cc:MeasurementSpec><cc:MeasurementType>Spectrum</cc:MeasurementType></cc:MeasurementSpec>", 38, nullptr },
        { "<cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType><cc:GeometryChoice>"
          "<cc:UnknownGeometry>x</cc:UnknownGeometry></cc:GeometryChoice><cc:Aperture>a</cc:Aperture>"
          "<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/></cc:MeasurementSpec>",
            10, nullptr },
        { "<cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType><cc:GeometryChoice>"
          "<cc:UnknownGeometry>x</cc:UnknownGeometry></cc:GeometryChoice><cc:BandpassCorrected>yes"
          "</cc:BandpassCorrected></cc:MeasurementSpec>",
            35, nullptr },
    });
    // Elements that normally sit inside a larger one can also be read and written as the root of a
    // document.
    expectRoundTrip<cc::MeasurementType>("<cc:MeasurementType>Spectrum_Custom</cc:MeasurementType>\n");
    expectRoundTrip<cc::LuminanceUnitsType>("<cc:LuminanceUnitsType>fL</cc:LuminanceUnitsType>\n");
    cc::Method method = expectRoundTrip<cc::Method>("<cc:Method>E308_1nm</cc:Method>\n");
    EXPECT_EQ(method.getenum_Method(), 3);
}

// Reads twice into one object, which the read helper is not used for here. The second document
// must fully replace the first: the choice moves from the single angle to the sphere and nothing
// is merged.
TEST(CxfMeasurementSpec, ASecondReadReplacesTheGeometry)
{
    cc::GeometryChoice geometry;
    const std::string first = document(
        "<cc:GeometryChoice><cc:SingleAngle><cc:SingleAngleConfiguration>Annular</cc:SingleAngleConfiguration>"
        "<cc:IlluminationAngle>45</cc:IlluminationAngle><cc:MeasurementAngle>0</cc:MeasurementAngle></cc:SingleAngle>"
        "</cc:GeometryChoice>");
    const std::string second
        = document("<cc:GeometryChoice><cc:SphereGeometry>Diffuse</cc:SphereGeometry></cc:GeometryChoice>");
    // The first read has to succeed, or the second would not replace anything and the test would
    // prove nothing.
    ASSERT_EQ(geometry.unmarshal(first.data(), first.size()), 0);
    EXPECT_EQ(geometry.get_chosen(), cc::GeometryChoiceType::ESingleAngle);
    // The single angle held before is released (AddressSanitizer sees a leak otherwise).
    ASSERT_EQ(geometry.unmarshal(second.data(), second.size()), 0);
    EXPECT_EQ(geometry.get_chosen(), cc::GeometryChoiceType::ESphereGeometry);
    cc::anon_Illuminant illuminant;
    illuminant.get_Illuminant().set_Illuminant(L"D65");
    // Asking for the other branch is enough to switch the choice: the getter drops the Illuminant
    // set above and makes a new CustomIlluminant. Code that only wants to look should ask
    // get_chosen() first.
    cc::CustomIlluminant& custom = illuminant.get_CustomIlluminant();
    EXPECT_EQ(illuminant.get_chosen(), cc::anon_Illuminant::ECustomIlluminant);
    EXPECT_FALSE(custom.isset_Name());
    // The new CustomIlluminant is complete although nothing was set in it, since it has no
    // required parts.
    EXPECT_TRUE(illuminant.is_occurs_ok());
}

} // namespace
