// The uniform shape of the classes, one test per rule.
#include "ModelTestSupport.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <functional>
#include <numeric>
#include <type_traits>

using namespace cxftest;

namespace {

// Presence and content are kept apart: unset_ clears only the presence, and the non-const getter
// of a class-typed member sets it again.
TEST(CxfShape, UnsetKeepsTheContentAndTheModifyingGetterBringsItBack)
{
    cc::MeasurementSpec spec;
    // The non-const getter both hands out the Device and marks it present; setting the Model
    // inside it is not what makes isset_Device true.
    spec.get_Device().set_Model(L"M");
    EXPECT_TRUE(spec.isset_Device());
    spec.unset_Device();
    EXPECT_FALSE(spec.isset_Device());
    // The const reference selects the const getter, which shows the kept content without marking
    // the Device present. Calling get_Device on spec itself would change the state that the next
    // check looks at.
    const cc::MeasurementSpec& view = spec;
    EXPECT_EQ(view.get_Device().get_Model(), L"M");
    EXPECT_FALSE(spec.isset_Device());
    EXPECT_EQ(spec.get_Device().get_Model(), L"M");
    EXPECT_TRUE(spec.isset_Device());

    cc::FileInformation info;
    info.set_Creator(L"c");
    info.unset_Creator();
    // A string member's getter does not restore presence, even on a non-const object: the copy
    // made after this call still lacks the Creator.
    EXPECT_EQ(info.get_Creator(), L"c");
    // A copy takes only what is present.
    cc::FileInformation copy(info);
    EXPECT_FALSE(copy.isset_Creator());
    EXPECT_EQ(copy.get_Creator(), L"");
}

// Index arguments past the end are not errors, but they act differently by operation. For
// class-typed items the getter and assign_ grow the list up to the index, while insert_ only
// appends one item. For plain values set_ appends as well.
TEST(CxfShape, ListOperations)
{
    cc::FileInformation info;
    // Asking an empty list for index 5 creates items 0 to 5, hence a size of 6.
    info.get_Tag(5);
    EXPECT_EQ(info.size_Tag(), 6u);
    cc::TagCollection three;
    for (int i = 0; i < 3; ++i)
        three.append_Tag();
    three.get_Tag(0).set_Name(L"first");
    // Index 10 in a list of three adds one item at the end, giving 4 and not 11.
    three.insert_Tag(10);
    EXPECT_EQ(three.size_Tag(), 4u);
    // Inserting at 0 moves the named tag to index 1, and deleting index 0 moves it back, so the
    // name tracks the shifts.
    three.insert_Tag(0);
    EXPECT_EQ(three.get_Tag(1).get_Name(), L"first");
    three.delete_Tag(0);
    EXPECT_EQ(three.get_Tag(0).get_Name(), L"first");
    cc::Tag tag;
    tag.set_Name(L"n");
    tag.set_Value(L"v");
    // The list holds four items here, so assigning at 7 fills 4 to 6 with empty tags and puts the
    // copy last, for a size of 8.
    three.assign_Tag(7, tag);
    EXPECT_EQ(three.size_Tag(), 8u);
    EXPECT_EQ(three.back_Tag().get_Value(), L"v");
    three.clear_Tag();
    EXPECT_EQ(three.size_Tag(), 0u);

    cc::ReflectanceSpectrum spectrum;
    spectrum.set_ColorSpecification(L"c");
    // A value list that was never touched counts as absent, so the required content is missing
    // although the attribute is set. A copy of the same object passes the check.
    EXPECT_FALSE(spectrum.is_occurs_ok());
    EXPECT_TRUE(cc::ReflectanceSpectrum(spectrum).is_occurs_ok());
    spectrum.append_ReflectanceSpectrum(1);
    spectrum.append_ReflectanceSpectrum(2);
    // With two values held, index 5 appends instead of padding with zeros. The insert at 5 does
    // the same, so the list becomes 1, 2, 3, 4.
    spectrum.set_ReflectanceSpectrum(5, 3);
    spectrum.insert_ReflectanceSpectrum(5, 4);
    EXPECT_EQ(spectrum.size_ReflectanceSpectrum(), 4u);
    EXPECT_EQ(spectrum.get_ReflectanceSpectrum(2), 3.0);
    // Clearing empties the list but leaves it present, so the object is still complete and is
    // written as an element with no text.
    spectrum.clear_ReflectanceSpectrum();
    EXPECT_TRUE(spectrum.is_occurs_ok());
    EXPECT_EQ(write(spectrum),
        CXF_DECL "<cc:ReflectanceSpectrum" CXF_NS " ColorSpecification=\"c\"></cc:ReflectanceSpectrum>\n");

    cc::CustomIlluminant illuminant;
    illuminant.append_SPDList(1.5);
    // For SPDList, writing follows the content and not the presence: the value is still written
    // after unset_, and nothing is written once the list is empty, even though isset_ is true.
    illuminant.unset_SPDList();
    EXPECT_NE(write(illuminant).find("<cc:SPDList>1.5</cc:SPDList>"), std::string::npos);
    illuminant.clear_SPDList();
    illuminant.append_SPDList(2);
    illuminant.clear_SPDList();
    EXPECT_TRUE(illuminant.isset_SPDList());
    EXPECT_EQ(write(illuminant).find("SPDList"), std::string::npos);
    illuminant.get_SpectralPoint(3);
    EXPECT_EQ(illuminant.size_SpectralPoint(), 4u);
}

// Every enumeration and range of the schema's vocabulary, and the classes that use them.
TEST(CxfShape, VocabularyTables)
{
    // The totals are pinned as well as the entries, so a type or literal that is dropped or added
    // fails here even when the rest of the tables agree with one another.
    const std::vector<int>& enums = cc::vocabulary::enumeration_types();
    const std::vector<int>& ranges = cc::vocabulary::range_types();
    EXPECT_EQ(enums.size(), 17u);
    EXPECT_EQ(ranges.size(), 19u);
    size_t literals = 0;
    for (int type : enums) {
        // Literals are indexed from 0 but enumerators count from 1, which leaves 0 free to mean
        // that no literal matches. Index n, one past the last, must give a null pointer.
        size_t n = cc::vocabulary::literal_count(type);
        literals += n;
        for (size_t i = 0; i < n; ++i) {
            const std::wstring* text = cc::vocabulary::literal(type, i);
            ASSERT_NE(text, nullptr);
            // The first literal of that text within the type (no type repeats one).
            EXPECT_EQ(cc::vocabulary::enumerator(type, *text), int(i + 1)) << type;
            // A leading space is enough to make a literal unknown: the check compares the text as
            // it stands and does not trim it.
            EXPECT_EQ(cc::vocabulary::check_enumeration(type, L" " + *text), 38) << type;
        }
        EXPECT_EQ(cc::vocabulary::literal(type, n), nullptr);
    }
    EXPECT_EQ(literals, 118u);

    // The same text can have different numbers in different types: "A" is 1 in types 242 and 26
    // but 9 in type 25. Matching is exact, so a change of case or a space on either side gives 0.
    struct EnumCase {
        int type;
        const wchar_t* text;
        int enumerator;
    } enumCases[] = {
        { 85, L"Other", 11 },
        { 85, L"Film", 1 },
        { 85, L"other", 0 },
        { 85, L" Other", 0 },
        { 85, L"Other ", 0 },
        { 242, L"A", 1 },
        { 26, L"A", 1 },
        { 25, L"A", 9 },
        { 242, L"F4", 0 },
        { 83, L"IT8.7/4", 4 },
        { 24, L"cd/ft2", 3 },
        { 26, L"DIN-NB", 13 },
        { 178, L"Profile_Both", 3 },
        { 43, L"Filter_UVD65", 3 },
    };
    for (const EnumCase& c : enumCases)
        EXPECT_EQ(cc::vocabulary::enumerator(c.type, c.text), c.enumerator) << c.type;

    // Codes tell the side of the failure: 37 below the minimum, 36 above the maximum, 35 for text
    // that is not an integer. For type 38, 360 and 400 pass while 359 and 401 fail. Leading zeros
    // and a plus sign are allowed, and a number of twenty digits is reported as too large and not
    // as malformed.
    struct RangeCase {
        int type;
        const char* text;
        int code;
    } rangeCases[] = {
        { 38, "360", 0 },
        { 38, "0360", 0 },
        { 38, "+400", 0 },
        { 38, "400", 0 },
        { 38, "359", 37 },
        { 38, "401", 36 },
        { 38, "360.5", 35 },
        { 100, "32767", 0 },
        { 100, "-32768", 0 },
        { 100, "32768", 36 },
        { 100, "-32769", 37 },
        { 335, "32767", 0 },
        { 335, "32768", 36 },
        { 335, "-32769", 37 },
        { 335, "99999999999999999999", 36 },
        { 174, "-2147483648", 0 },
        { 174, "2147483648", 36 },
        { 174, "2147483647", 0 },
    };
    for (const RangeCase& c : rangeCases)
        EXPECT_EQ(cc::vocabulary::check_range(c.type, c.text), c.code) << c.type << " " << c.text;
    // The limits belong to the range, so each type must accept its own minimum and maximum. The
    // null check comes first because the next line dereferences the result.
    for (int type : ranges) {
        ASSERT_NE(cc::vocabulary::range_min(type), nullptr);
        EXPECT_EQ(cc::vocabulary::check_range(type, cc::vocabulary::range_min(type)->as_string()), 0);
        EXPECT_EQ(cc::vocabulary::check_range(type, cc::vocabulary::range_max(type)->as_string()), 0);
    }
}

// setenum_ takes numbers from 1 to the count of literals and refuses others without touching the
// stored text, whereas set_ stores whatever text it is given.
TEST(CxfShape, EnumeratedMembersMapToNumbers)
{
    cc::TristimulusSpec spec;
    // Method has four literals, so 0 and 5 are the nearest numbers outside. After both refusals
    // the text is still empty and getenum_ reports 0.
    EXPECT_FALSE(spec.setenum_Method(0));
    EXPECT_FALSE(spec.setenum_Method(5));
    EXPECT_EQ(spec.getenum_Method(), 0);
    EXPECT_TRUE(spec.setenum_Method(4));
    EXPECT_EQ(spec.get_Method(), L"unknown");
    // A refused number must not clear a value that was set before; the text from number 4 stays.
    EXPECT_FALSE(spec.setenum_Method(5));
    EXPECT_EQ(spec.get_Method(), L"unknown");
    cc::Illuminant illuminant;
    EXPECT_TRUE(illuminant.setenum_Illuminant(17));
    EXPECT_EQ(illuminant.get_Illuminant(), L"9300");
    EXPECT_TRUE(illuminant.setenum_Illuminant(23));
    EXPECT_EQ(illuminant.get_Illuminant(), L"Custom");
    cc::Device device;
    EXPECT_TRUE(device.setenum_DeviceClass(2));
    EXPECT_EQ(device.get_DeviceClass(), L"DeviceClass_Scanning");
    EXPECT_FALSE(device.setenum_DeviceClass(4));

    // A text outside the literals is written as stored but not carried into a copy.
    spec.get_anon_Illuminant().get_Illuminant().set_Illuminant(L"D65");
    spec.get_Observer().set_Observer(L"2_Degree");
    // The text is not a literal, yet the member counts as present and the object as complete. Only
    // the copy drops it, and the copy is then incomplete because it lacks a required member.
    spec.set_Method(L"E308_Table7");
    EXPECT_TRUE(spec.is_occurs_ok());
    EXPECT_EQ(spec.getenum_Method(), 0);
    EXPECT_FALSE(cc::TristimulusSpec(spec).is_occurs_ok());
    device.set_DeviceClass(L"Class9");
    EXPECT_NE(
        write(device, nullptr, kSchemaInvalid).find("<cc:DeviceClass>Class9</cc:DeviceClass>"), std::string::npos);
    EXPECT_FALSE(cc::Device(device).isset_DeviceClass());
    cc::GeometryChoice geometry;
    // The trailing space makes the text unknown, so the copy ends up with no choice made. Setting
    // number 2 on the same object stores a real literal, which the copy keeps.
    geometry.set_EmissiveMode(L"EmissiveMode_Other ");
    EXPECT_FALSE(cc::GeometryChoice(geometry).is_occurs_ok());
    geometry.setenum_EmissiveMode(2);
    EXPECT_EQ(cc::GeometryChoice(geometry).get_EmissiveMode(), L"EmissiveMode_Reflected");
}

// Only one branch of a choice is held at a time, and selecting another, by setter or by modifying
// getter, lets go of the former one.
TEST(CxfShape, ChoicesReleaseWhatTheyHeld)
{
    cc::GeometryChoice geometry;
    geometry.get_SingleAngle().set_IlluminationAngle(45);
    geometry.set_EmissiveMode(L"EmissiveMode_Other");
    EXPECT_EQ(geometry.get_chosen(), cc::GeometryChoiceType::EEmissiveMode);
    EXPECT_EQ(geometry.getenum_EmissiveMode(), 3);
    // A refused enumerator must fail before the branch is switched; otherwise the EmissiveMode
    // already chosen would be lost for a value that was never stored.
    EXPECT_FALSE(geometry.setenum_SphereGeometry(4));
    EXPECT_EQ(geometry.get_chosen(), cc::GeometryChoiceType::EEmissiveMode);
    // Switching the branch in the copy must leave the source as it was, which shows that the two
    // do not share the chosen content.
    cc::GeometryChoice copy(geometry);
    copy.get_SingleAngle().set_MeasurementAngle(1);
    EXPECT_EQ(geometry.get_chosen(), cc::GeometryChoiceType::EEmissiveMode);
    geometry.reset();
    EXPECT_FALSE(geometry.is_occurs_ok());

    cc::TristimulusSpec spec;
    // The getter alone marks the illuminant present while its own choice is still empty. The
    // parent's is_occurs_ok therefore passes although the child's fails: it looks at the presence
    // of its members, not at their completeness.
    spec.get_anon_Illuminant();
    spec.get_Observer().set_Observer(L"2_Degree");
    spec.setenum_Method(1);
    EXPECT_TRUE(spec.is_occurs_ok());
    EXPECT_FALSE(spec.get_anon_Illuminant().is_occurs_ok());
}

TEST(CxfShape, UnknownChildrenAndAttributes)
{
    // Names are matched by namespace and not by prefix. The rows with the prefix x and with a
    // default namespace are accepted, while a root with no namespace or another one gives 16. A
    // child from a foreign namespace gives 10 even though its local name is Model. An unknown
    // plain attribute gives 39, but the xsi ones pass.
    struct Case {
        std::string doc;
        int code;
    } cases[] = {
        { "<cc:Device" CXF_NS "><cc:Colour/></cc:Device>", 10 },
        { "<cc:Device" CXF_NS " foo=\"1\"/>", 39 },
        { "<cc:Device" CXF_NS " xsi:type=\"cc:Device\" xsi:schemaLocation=\"a b\"/>", 0 },
        { "<x:Device xmlns:x=\"http://colorexchangeformat.com/CxF3-core\"><x:Model>m</x:Model></x:Device>", 0 },
        { "<Device xmlns=\"http://colorexchangeformat.com/CxF3-core\"><Model>m</Model></Device>", 0 },
        { "<Device><Model>m</Model></Device>", 16 },
        { "<cc:Device xmlns:cc=\"urn:other\"/>", 16 },
        { "<cc:Device" CXF_NS "><cc:Model>m</cc:Model><y:Model xmlns:y=\"urn:y\">m</y:Model></cc:Device>", 10 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(read<cc::Device>(c.doc).code, c.code) << c.doc;
}

// unmarshal does not empty the object first. List items are appended to those already there, and
// an attribute the object already holds is reported as a repetition.
TEST(CxfShape, ReadingAddsToWhatTheObjectHolds)
{
    const std::string doc
        = "<cc:TagCollection" CXF_NS " Name=\"n\"><cc:Tag Name=\"a\" Value=\"b\"/></cc:TagCollection>";
    cc::FileInformation info;
    // The two empty tags make the effect visible: the tag that is read lands at index 2 and the
    // size becomes 3.
    info.append_Tag();
    info.append_Tag();
    const std::string infoDoc = "<cc:FileInformation" CXF_NS "><cc:Tag Name=\"a\" Value=\"b\"/></cc:FileInformation>";
    ASSERT_EQ(info.unmarshal(infoDoc.data(), infoDoc.size()), 0);
    EXPECT_EQ(info.size_Tag(), 3u);
    EXPECT_EQ(info.get_Tag(2).get_Name(), L"a");
    cc::TagCollection tags;
    ASSERT_EQ(tags.unmarshal(doc.data(), doc.size()), 0);
    // The second read fails with 3 because Name is still held from the first. After reset the same
    // document is accepted again, and one tag shows that nothing was left over.
    EXPECT_EQ(tags.unmarshal(doc.data(), doc.size()), 3);
    tags.reset();
    EXPECT_EQ(tags.size_Tag(), 0u);
    ASSERT_EQ(tags.unmarshal(doc.data(), doc.size()), 0);
    EXPECT_EQ(tags.size_Tag(), 1u);
    // The reading constructors start from an empty object and report through their argument.
    lmx::elmx_error error = lmx::ELMX_UNDEFINED_ERROR;
    cc::TagCollection fromText(doc, &error);
    EXPECT_EQ(error, 0);
    // A char pointer is taken as the path of a file, unlike the std::string above, which is the
    // document text itself. A path that cannot be opened gives 1.
    cc::TagCollection fromMissing("/nonexistent/cxf3.xml", &error);
    EXPECT_EQ(error, 1);
}

} // namespace

namespace {

// A reader whose hook lets every error pass, counting them.
class TolerantReader : public lmx::c_xml_reader_memory {
public:
    TolerantReader(const std::string& text)
        : lmx::c_xml_reader_memory(text.data(), text.size())
    {
    }
    // The return value decides whether reading goes on: ELMX_OK cancels the error, and unmarshal
    // then returns 0 even for a faulty document. Tests must therefore look at codes as well as at
    // the result.
    lmx::elmx_error user_handle_error(lmx::elmx_error code, const std::string&, const char*, int) override
    {
        codes.push_back(code);
        return lmx::ELMX_OK;
    }
    // Holds the errors in the order they were reported, so comparing the whole vector also checks
    // their sequence and that there were no others.
    std::vector<int> codes;
};

// What stays in the object after a tolerated error depends on the error: a failed value is still
// stored and present, while a missing attribute stays absent.
TEST(CxfShape, AHookThatReturnsZeroLetsReadingGoOn)
{
    TolerantReader tagReader("<cc:Tag" CXF_NS " Name=\"n\" Extra=\"x\"/>");
    cc::Tag tag;
    EXPECT_EQ(tag.unmarshal(tagReader), 0);
    // The unknown attribute is reported where it is met, and the missing Value only after it, as
    // absence is known once the attributes have been gone through.
    EXPECT_EQ(tagReader.codes, (std::vector<int> { 39, 25 }));
    EXPECT_EQ(tag.get_Name(), L"n");
    EXPECT_FALSE(tag.is_occurs_ok());

    TolerantReader rangeReader("<cc:WavelengthRange" CXF_NS " StartWL=\"359\" Increment=\"1.5\"/>");
    cc::WavelengthRange range;
    EXPECT_EQ(range.unmarshal(rangeReader), 0);
    EXPECT_EQ(rangeReader.codes, (std::vector<int> { 37, 35 }));
    // Stored as converted all the same.
    EXPECT_EQ(range.get_StartWL(), 359);
    // Completeness asks only whether both attributes are present, so values that failed their
    // checks do not spoil it.
    EXPECT_TRUE(range.is_occurs_ok());

    TolerantReader deviceReader("<cc:Device" CXF_NS "><cc:DevicePolarization>yes</cc:DevicePolarization>"
                                "<cc:DeviceClass>x</cc:DeviceClass></cc:Device>");
    cc::Device device;
    EXPECT_EQ(device.unmarshal(deviceReader), 0);
    // The unreadable boolean becomes false but counts as present, so isset_ cannot tell it from a
    // real false.
    EXPECT_TRUE(device.isset_DevicePolarization());
    EXPECT_FALSE(device.get_DevicePolarization());
    // The DeviceClass comes after DevicePolarization, which is out of order, so it is refused as
    // an unexpected element. Its text is never checked, or 38 would be in the list too.
    EXPECT_EQ(deviceReader.codes, (std::vector<int> { 35, 10 }));
}

TEST(CxfShape, NumbersReadAsTheRuntimeConvertsAndChecksThem)
{
    // The reading of single doubles and of value lists against the runtime's own lexical test
    // and conversion, word by word.
    const char* const words[] = { "1", "-0", ".5", "5.", "-.5", "1.e5", "1E-3", "1e", "1e+", "+1", "inf", "-inf",
        "INF", "-INF", "NaN", "nan", "infinity", "0x10", "1,5", "1.5.5", "-", ".", "1e400", "-1e400", "1e-400",
        "00012.50", "12345678901234567890", "0.1234567890123456789" };
    // NaN is unequal to itself, so two NaNs have to be matched explicitly. The comparison treats
    // -0 and 0 as equal, so the sign of a zero is not checked here.
    auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    for (const char* word : words) {
        SCOPED_TRACE(word);
        const bool valid = lmx::is_valid_double(word);
        const double value = lmx::to_double(word);
        // A word that fails the lexical test must give exactly one 35, and its converted value is
        // still compared below, so error and value are checked independently.
        const std::vector<int> expected = valid ? std::vector<int> {} : std::vector<int> { 35 };

        // The blanks around the word must not count as part of it; otherwise the valid words would
        // be reported as well.
        TolerantReader single(std::string("<cc:CustomAttributeValue" CXF_NS " Label=\"l\"> ") + word
            + " </cc:CustomAttributeValue>");
        cc::CustomAttributeValue attribute;
        EXPECT_EQ(attribute.unmarshal(single), 0);
        EXPECT_EQ(single.codes, expected);
        EXPECT_TRUE(same(attribute.get_CustomAttributeValue(), value)) << attribute.get_CustomAttributeValue();

        // The word stands between two known values, with tabs and line breaks as separators. A bad
        // word must keep its own place: the size stays 3 and 0.5 is still found at index 2.
        TolerantReader list(std::string("<cc:ReflectanceSpectrum" CXF_NS " ColorSpecification=\"c\">\n\t0.25 ")
            + word + "\t 0.5\n</cc:ReflectanceSpectrum>");
        cc::ReflectanceSpectrum spectrum;
        EXPECT_EQ(spectrum.unmarshal(list), 0);
        EXPECT_EQ(list.codes, expected);
        ASSERT_EQ(spectrum.size_ReflectanceSpectrum(), 3u);
        EXPECT_EQ(spectrum.get_ReflectanceSpectrum(0), 0.25);
        EXPECT_TRUE(same(spectrum.get_ReflectanceSpectrum(1), value)) << spectrum.get_ReflectanceSpectrum(1);
        EXPECT_EQ(spectrum.get_ReflectanceSpectrum(2), 0.5);
    }
}

// Decimals of every length up to seventeen digits, at many places, in one list longer than the
// reader's run of values: each is read as from_chars reads it.
TEST(CxfShape, ListValuesReadAsTheGeneralConversionReadsThem)
{
    // The fixed seed makes each run produce the same words, so a failure can be repeated.
    std::mt19937_64 bits(20261231);
    // Chosen edge cases come before the random ones. For example, 9007199254740993 is 2^53 + 1,
    // which no double can hold, so it needs correct rounding.
    std::vector<std::string> words = { "0", "-0", "0.0", "1", "9007199254740993", "0.000000000000000000001",
        "0.0000000000000000000001", "123456789012345", "1234567890123456", "0.99999999999999999", "5.", ".5" };
    for (int i = 0; i < 3000; ++i) {
        const uint64_t word = bits();
        // The remainder has at most seventeen digits, and the resize then cuts it to a length
        // between 1 and its full size, so short numbers turn up often.
        std::string digits = std::to_string(word % 100000000000000000ULL);
        digits.resize(1 + word % digits.size());
        // The position runs from 0 to two past the last digit. Up to the size it splits the
        // digits, which also yields forms such as ".123" and "123."; beyond that it adds zeros.
        // For "123", position 5 gives "0.00123".
        const size_t point = (word >> 40) % (digits.size() + 3);
        std::string text = point <= digits.size() ? digits.substr(0, point) + "." + digits.substr(point)
                                                  : "0." + std::string(point - digits.size(), '0') + digits;
        // The sign comes from the top bit of the same random word, which makes about half of the
        // numbers negative.
        words.push_back((word >> 63) ? "-" + text : text);
    }
    std::string content;
    for (const std::string& w : words)
        content += w + " ";
    // The memory reader reads the text in place.
    const std::string document
        = "<cc:ReflectanceSpectrum" CXF_NS " ColorSpecification=\"c\">" + content + "</cc:ReflectanceSpectrum>";
    TolerantReader list(document);
    cc::ReflectanceSpectrum spectrum;
    EXPECT_EQ(spectrum.unmarshal(list), 0);
    EXPECT_TRUE(list.codes.empty());
    ASSERT_EQ(spectrum.size_ReflectanceSpectrum(), words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        double expected = 0;
        std::from_chars(words[i].data(), words[i].data() + words[i].size(), expected);
        const double got = spectrum.get_ReflectanceSpectrum(i);
        // Comparing the bytes is stricter than ==: it tells -0 from 0 and allows no difference in
        // the last bit.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << words[i] << " read as " << got;
    }
}

// Reads two documents into one object through the tolerant hook; the codes of the second read.
template <typename T> std::vector<int> readTwice(T* object, const std::string& first, const std::string& second)
{
    // The first document has to read without any error, so that the codes returned can only come
    // from the second read. Each read has its own reader because the codes pile up in it.
    TolerantReader once(first);
    EXPECT_EQ(object->unmarshal(once), 0);
    EXPECT_TRUE(once.codes.empty()) << first;
    TolerantReader again(second);
    EXPECT_EQ(object->unmarshal(again), 0);
    return again.codes;
}

// A repeated attribute is reported as 3; if the hook lets that pass, the new value takes the place
// of the old one. The second documents partly list the attributes in another order, so replacement
// has to go by name and not by position.
TEST(CxfShape, ARepeatedAttributeReplacesTheFirstWhenReadingGoesOn)
{
    cc::Tag tag;
    EXPECT_EQ(readTwice(&tag, "<cc:Tag" CXF_NS " Name=\"a\" Value=\"1\"/>", "<cc:Tag" CXF_NS " Value=\"2\" Name=\"b\"/>"),
        (std::vector<int> { 3, 3 }));
    EXPECT_EQ(tag.get_Name(), L"b");
    EXPECT_EQ(tag.get_Value(), L"2");

    cc::WavelengthRange range;
    EXPECT_EQ(readTwice(&range, "<cc:WavelengthRange" CXF_NS " StartWL=\"380\" Increment=\"10\"/>",
                  "<cc:WavelengthRange" CXF_NS " StartWL=\"400\" Increment=\"5\"/>"),
        (std::vector<int> { 3, 3 }));
    EXPECT_EQ(range.get_StartWL(), 400);
    EXPECT_EQ(range.get_Increment(), 5);

    // The checks of the new value still run: 3, then its own range error.
    cc::WavelengthRange low;
    // The second document has no Increment, yet no 25 is reported, since the object still holds
    // the 10 from the first read.
    EXPECT_EQ(readTwice(&low, "<cc:WavelengthRange" CXF_NS " StartWL=\"380\" Increment=\"10\"/>",
                  "<cc:WavelengthRange" CXF_NS " StartWL=\"359\"/>"),
        (std::vector<int> { 3, 37 }));
    EXPECT_EQ(low.get_StartWL(), 359);

    cc::ColorCIELab lab;
    // The only 3 comes from ColorSpecification. The child elements are replaced without a report,
    // so L goes from 1 to 4 silently.
    EXPECT_EQ(readTwice(&lab,
                  "<cc:ColorCIELab" CXF_NS " ColorSpecification=\"a\"><cc:L>1</cc:L><cc:A>2</cc:A><cc:B>3</cc:B>"
                  "</cc:ColorCIELab>",
                  "<cc:ColorCIELab" CXF_NS " ColorSpecification=\"b\"><cc:L>4</cc:L><cc:A>5</cc:A><cc:B>6</cc:B>"
                  "</cc:ColorCIELab>"),
        (std::vector<int> { 3 }));
    EXPECT_EQ(lab.get_ColorSpecification(), L"b");
    EXPECT_EQ(lab.get_L(), 4);

    const std::string profile = "<cc:Profile" CXF_NS " Id=\"p\" Direction=\"Profile_Input\"><cc:ProfileChoice>"
                                "<cc:ProfileURI>u</cc:ProfileURI></cc:ProfileChoice></cc:Profile>";
    cc::Profile both;
    EXPECT_EQ(readTwice(&both, profile,
                  "<cc:Profile" CXF_NS " Direction=\"Profile_Both\" Id=\"q\"><cc:ProfileChoice>"
                  "<cc:ProfileURI>v</cc:ProfileURI></cc:ProfileChoice></cc:Profile>"),
        (std::vector<int> { 3, 3 }));
    EXPECT_EQ(both.get_Id(), L"q");
    EXPECT_EQ(both.getenum_Direction(), 3);
    EXPECT_EQ(both.get_ProfileChoice().get_ProfileURI(), L"v");
    cc::Profile unknown;
    // Direction gives two codes, the repetition and then 38 for a text outside the literals. The
    // text replaces the old one all the same, and getenum_ falls back to 0.
    EXPECT_EQ(readTwice(&unknown, profile,
                  "<cc:Profile" CXF_NS " Id=\"p\" Direction=\"Both\"><cc:ProfileChoice><cc:ProfileURI>u"
                  "</cc:ProfileURI></cc:ProfileChoice></cc:Profile>"),
        (std::vector<int> { 3, 3, 38 }));
    EXPECT_EQ(unknown.get_Direction(), L"Both");
    EXPECT_EQ(unknown.getenum_Direction(), 0);

    // With the default hook reading stops at the repetition and the first value stays.
    const std::string second = "<cc:Tag" CXF_NS " Name=\"b\" Value=\"2\"/>";
    // Nothing is overridden here, so the 3 ends the read before Name is replaced.
    cc::Tag stopped;
    const std::string first = "<cc:Tag" CXF_NS " Name=\"a\" Value=\"1\"/>";
    ASSERT_EQ(stopped.unmarshal(first.data(), first.size()), 0);
    EXPECT_EQ(stopped.unmarshal(second.data(), second.size()), 3);
    EXPECT_EQ(stopped.get_Name(), L"a");
}

// An enumerated member has its text stored before it is accepted. If the hook ends reading with
// 38, the text can be read back but the member counts as absent; if the hook returns zero, it is
// present with that same text.
TEST(CxfShape, AnUnknownEnumeratorThatEndsReadingLeavesItsMemberAbsent)
{
    // Each row reads its document and tells whether the enumerated member is present and what
    // text it holds.
    struct Case {
        // Shown through SCOPED_TRACE, so a failure in the shared loop names its row.
        const char* what;
        std::string doc;
        std::wstring text;
        // Hides the differing classes and getters behind one signature, which lets a single loop
        // check them all. It returns the code of unmarshal and passes presence and text out
        // through the pointers.
        std::function<int(lmx::c_xml_reader&, bool*, std::wstring*)> read;
    };
    const Case cases[] = {
        { "element text", "<cc:Illuminant" CXF_NS ">D51</cc:Illuminant>", L"D51",
            [](lmx::c_xml_reader& reader, bool* present, std::wstring* text) {
                cc::Illuminant illuminant;
                int code = illuminant.unmarshal(reader);
                *present = illuminant.is_occurs_ok();
                *text = illuminant.get_Illuminant();
                return code;
            } },
        { "text of a derived element", "<cc:DeviceFilter" CXF_NS ">Filter_Blue</cc:DeviceFilter>", L"Filter_Blue",
            [](lmx::c_xml_reader& reader, bool* present, std::wstring* text) {
                cc::DeviceFilter filter;
                int code = filter.unmarshal(reader);
                *present = filter.is_occurs_ok();
                *text = filter.get_DeviceFilterType();
                return code;
            } },
        { "optional child value", "<cc:Device" CXF_NS "><cc:DeviceClass>x</cc:DeviceClass></cc:Device>", L"x",
            [](lmx::c_xml_reader& reader, bool* present, std::wstring* text) {
                cc::Device device;
                int code = device.unmarshal(reader);
                *present = device.isset_DeviceClass();
                *text = device.get_DeviceClass();
                return code;
            } },
        { "required attribute",
            "<cc:Profile" CXF_NS " Id=\"p\" Direction=\"Both\"><cc:ProfileChoice><cc:ProfileURI>u</cc:ProfileURI>"
            "</cc:ProfileChoice></cc:Profile>",
            L"Both",
            [](lmx::c_xml_reader& reader, bool* present, std::wstring* text) {
                cc::Profile profile;
                int code = profile.unmarshal(reader);
                // Everything else the profile needs, so that only the direction decides.
                profile.get_ProfileChoice().set_ProfileURI(L"u");
                *present = profile.is_occurs_ok();
                *text = profile.get_Direction();
                return code;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of what is expected, and is set to false again before the
        // tolerant read, so a row that failed to report presence could not pass by chance.
        bool present = true;
        std::wstring text;
        // The plain reader keeps the default hook, under which the first error ends reading and
        // becomes the result.
        lmx::c_xml_reader_memory stopping(c.doc.data(), c.doc.size());
        EXPECT_EQ(c.read(stopping, &present, &text), 38);
        EXPECT_FALSE(present);
        EXPECT_EQ(text, c.text);
        // A hook that lets reading go on gets the member present with the same text.
        TolerantReader going(c.doc);
        present = false;
        EXPECT_EQ(c.read(going, &present, &text), 0);
        EXPECT_EQ(going.codes, (std::vector<int> { 38 }));
        EXPECT_TRUE(present);
        EXPECT_EQ(text, c.text);
    }
}

// The static_asserts fix which reading constructors exist, for a path, a buffer and a string. The
// loop then shows that reading through unmarshal works from memory and from a file.
TEST(CxfShape, TheImageAndTheProfileReadOnlyThroughUnmarshal)
{
    static_assert(!std::is_constructible<cc::Image, const char*, lmx::elmx_error*>::value, "");
    static_assert(!std::is_constructible<cc::Image, const char*, unsigned long, lmx::elmx_error*>::value, "");
    static_assert(!std::is_constructible<cc::Image, const std::string&, lmx::elmx_error*>::value, "");
    static_assert(!std::is_constructible<cc::Profile, const char*, lmx::elmx_error*>::value, "");
    static_assert(!std::is_constructible<cc::Profile, const char*, unsigned long, lmx::elmx_error*>::value, "");
    static_assert(!std::is_constructible<cc::Profile, const std::string&, lmx::elmx_error*>::value, "");
    // The other derived element classes keep theirs.
    static_assert(std::is_constructible<cc::DeviceFilter, const std::string&, lmx::elmx_error*>::value, "");
    static_assert(std::is_constructible<cc::GeometryChoice, const std::string&, lmx::elmx_error*>::value, "");

    // The content is base64 text: four characters without padding decode to three bytes, which is
    // the size expected after reading from the file.
    const std::string image = "<cc:Image" CXF_NS " ImageFileName=\"f\">AAEC</cc:Image>";
    const std::string profile = "<cc:Profile" CXF_NS " Id=\"p\" Direction=\"Profile_Output\"><cc:ProfileChoice>"
                                "<cc:ProfileURI>u</cc:ProfileURI></cc:ProfileChoice></cc:Profile>";
    // Each document is read as both classes. The one that does not match the root element must
    // answer 16, so the two rows mirror each other.
    struct Case {
        const std::string* doc;
        int asImage;
        int asProfile;
    } cases[] = { { &image, 0, 16 }, { &profile, 16, 0 } };
    for (const Case& c : cases) {
        cc::Image i;
        EXPECT_EQ(i.unmarshal(c.doc->data(), c.doc->size()), c.asImage) << *c.doc;
        cc::Profile p;
        EXPECT_EQ(lmx::unmarshal(&p, c.doc->data(), c.doc->size()), c.asProfile) << *c.doc;
        std::string path = tempFolder() + "/derived.cxf";
        {
            // The inner scope closes the stream before the file is read; without it, part of the
            // text could still sit in the buffer.
            std::ofstream out(path, std::ios::binary);
            out << *c.doc;
        }
        cc::Image fromFile;
        EXPECT_EQ(fromFile.unmarshal(path.c_str()), c.asImage) << *c.doc;
        if (c.asImage == 0) {
            EXPECT_EQ(fromFile.get_ImageType().size(), 3u);
        }
        // Both rows use the same path, so the file is removed at the end of each pass.
        std::remove(path.c_str());
    }
}

} // namespace

namespace {

TEST(CxfShape, UnsetMembersAreNotWritten)
{
    cc::BRDFAngle angle;
    angle.set_Notation(L"n");
    angle.set_IlluminationAngle(45);
    angle.set_Aspecular(15);
    angle.set_Azimuth(90);
    // The value 90 can still be read afterwards, so the writer has to go by presence and not by
    // whether a value is stored.
    angle.unset_Azimuth();
    EXPECT_EQ(angle.get_Azimuth(), 90);
    EXPECT_EQ(write(angle).find("Azimuth"), std::string::npos);
    cc::Device device;
    device.get_DeviceFilter().set_DeviceFilterType(L"Filter_None");
    device.unset_DeviceFilter();
    EXPECT_EQ(write(device).find("DeviceFilter"), std::string::npos);
    // This getter runs on a non-const object and so marks the filter present again. That is why
    // the next write contains it, with its old text, although no setter was called.
    EXPECT_EQ(device.get_DeviceFilter().get_DeviceFilterType(), L"Filter_None");
    EXPECT_NE(write(device).find("<cc:DeviceFilter>Filter_None</cc:DeviceFilter>"), std::string::npos);
    // An element without text is accepted as present with zero bytes. It was read in the
    // self-closing form but is written with a start and an end tag.
    Read<cc::PrivateColorValues> empty
        = read<cc::PrivateColorValues>("<cc:PrivateColorValues" CXF_NS " KeyID=\"k\" ColorSpecification=\"c\"/>");
    ASSERT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.object.is_occurs_ok());
    EXPECT_EQ(empty.object.get_PrivateColorValues().size(), 0u);
    EXPECT_EQ(write(empty.object),
        CXF_DECL "<cc:PrivateColorValues" CXF_NS " KeyID=\"k\" ColorSpecification=\"c\"></cc:PrivateColorValues>\n");
}

} // namespace

namespace {

// setenum_ and getenum_ of every enumerated member against its vocabulary type.
template <typename Set, typename Get, typename Text>
void checkEnumeration(int type, Set set, Get get, Text text, const char* label)
{
    // An unknown type number would give no literals and a loop that checks nothing, hence the
    // demand for more than zero.
    size_t n = cc::vocabulary::literal_count(type);
    ASSERT_GT(n, 0u) << label;
    EXPECT_FALSE(set(0)) << label;
    // With 0 above, this covers the nearest number on either side of the valid range 1 to n.
    EXPECT_FALSE(set(int(n) + 1)) << label;
    for (size_t i = 0; i < n; ++i) {
        // If a number is refused, the ASSERT leaves only this function, so the other members of
        // the calling test are still checked.
        ASSERT_TRUE(set(int(i + 1))) << label;
        EXPECT_EQ(text(), *cc::vocabulary::literal(type, i)) << label;
        EXPECT_EQ(int(get()), int(i + 1)) << label;
    }
}

// Pastes the member name onto setenum_, getenum_ and get_ and also passes it as the label. The
// lambdas capture by reference, so all three work on the caller's object and see each other's
// changes.
#define CHECK_ENUM(type, object, member)                                                                               \
    checkEnumeration(                                                                                                  \
        type, [&](int v) { return object.setenum_##member(v); }, [&] { return object.getenum_##member(); },            \
        [&] { return object.get_##member(); }, #member)

// Pairs each enumerated member with the number of its vocabulary type. Where a parent's member and
// a separate element class have the same vocabulary, both are checked against one number, such as
// 22 for Method, so they cannot drift apart.
TEST(CxfShape, EveryEnumeratedMemberFollowsItsVocabulary)
{
    cc::TristimulusSpec spec;
    cc::Method method;
    cc::Observer observer;
    cc::Illuminant illuminant;
    cc::MeasurementSpec measurement;
    cc::MeasurementType type;
    cc::LuminanceUnitsType units;
    cc::Device device;
    cc::DeviceClass deviceClass;
    cc::DeviceIllumination illumination;
    cc::DeviceFilterType filter;
    cc::GeometryChoiceType geometry;
    cc::SingleAngleType single;
    cc::SingleAngleConfiguration configuration;
    CHECK_ENUM(22, spec, Method);
    CHECK_ENUM(22, method, Method);
    CHECK_ENUM(201, observer, Observer);
    CHECK_ENUM(242, illuminant, Illuminant);
    CHECK_ENUM(34, measurement, MeasurementType);
    CHECK_ENUM(24, measurement, LuminanceUnitsType);
    CHECK_ENUM(34, type, MeasurementType);
    CHECK_ENUM(24, units, LuminanceUnitsType);
    CHECK_ENUM(30, device, DeviceClass);
    CHECK_ENUM(30, deviceClass, DeviceClass);
    CHECK_ENUM(252, illumination, DeviceIllumination);
    CHECK_ENUM(43, filter, DeviceFilterType);
    // This line and the next use one object for two branches of the choice, which works because
    // setting an enumerator selects its branch.
    CHECK_ENUM(42, geometry, EmissiveMode);
    CHECK_ENUM(23, geometry, SphereGeometry);
    CHECK_ENUM(41, single, SingleAngleConfiguration);
    CHECK_ENUM(41, configuration, SingleAngleConfiguration);
}

} // namespace
