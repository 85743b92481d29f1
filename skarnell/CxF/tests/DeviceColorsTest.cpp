// Device colours, recipes, colorants and colour differences: their element forms, the run rules of
// the device group, the nillable density and the formula totals.
#include "ModelTestSupport.h"

#include <cmath>

using namespace cxftest;

namespace {

// One document and the outcome its read must give: code is the reader's result, 0 for an accepted
// document, and item is the name the message must carry. A null item means that just the code is
// compared.
struct Case {
    std::string doc;
    int code;
    const char* item;
};

// Reads each document as T after fragment() has made it a complete one, so the cases hold bare
// elements. The checks are EXPECT, not ASSERT, and print the document, so one failing case doesn't
// hide those after it.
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

// The element must be spelled exactly as the writer lays it out, with the same attribute order,
// tabs, escapes and final newline, because the two texts are compared whole. The object is
// returned even after a failed check, so callers can go on to look at its values.
template <typename T> T expectRoundTrip(const std::string& element)
{
    const std::string text = fragment(element);
    Read<T> r = read<T>(text);
    EXPECT_EQ(r.code, 0) << text << "\n" << r.message;
    EXPECT_EQ(write(r.object), text);
    return r.object;
}

// G and B stay 0, so R alone tells which element ended up where in the checks on order. The text
// has no white space between elements; it is read but never compared with written output.
std::string rgb(int r)
{
    return "<cc:ColorRGB ColorSpecification=\"c\"><cc:R>" + std::to_string(r)
        + "</cc:R><cc:G>0</cc:G><cc:B>0</cc:B></cc:ColorRGB>";
}
const std::string kHsl = "<cc:ColorHSL ColorSpecification=\"c\"><cc:Hue>1</cc:Hue><cc:Saturation>2</cc:Saturation>"
                         "<cc:Lightness>3</cc:Lightness></cc:ColorHSL>";

// Spelled in the writer's own layout, since it is compared as a root element and, through
// indented(), as a group member. The first colorant has the optional parts and a nil density; the
// second has an empty name, a real density and a negative value, and still reads.
const char* const kRecipe = "<cc:ColorRecipe Units=\"%\" Name=\"r\" Comments=\"c &amp; d\">\n"
                            "\t<cc:CreationDate>2021-02-03T04:05:06.5Z</cc:CreationDate>\n"
                            "\t<cc:Tag Name=\"t\" Value=\"v\"/>\n"
                            "\t<cc:Substrate> paper </cc:Substrate>\n"
                            "\t<cc:Process> offset</cc:Process>\n"
                            "\t<cc:Colorant Name=\"cyan\" ID=\"1\" isBase=\"false\">\n"
                            "\t\t<cc:PartNumber>p-1</cc:PartNumber>\n"
                            "\t\t<cc:Density xsi:nil=\"true\"/>\n"
                            "\t\t<cc:Value>12.5</cc:Value>\n"
                            "\t</cc:Colorant>\n"
                            "\t<cc:Colorant Name=\"\">\n"
                            "\t\t<cc:Density>0.75</cc:Density>\n"
                            "\t\t<cc:Value>-1</cc:Value>\n"
                            "\t</cc:Colorant>\n"
                            "</cc:ColorRecipe>\n";

// The lines of an element one level deeper.
std::string indented(const std::string& element)
{
    std::string out;
    // The element must end with a newline, as kRecipe does: start then lands on size() and the
    // loop stops. Without it, find gives npos, and npos + 1 wraps to 0, which starts the scan
    // again. For example, "a\n\tb\n" becomes "\ta\n\t\tb\n".
    for (size_t start = 0; start < element.size();) {
        size_t end = element.find('\n', start);
        out += "\t" + element.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

TEST(CxfDeviceColors, EveryKindReadsAndWritesBack)
{
    // One element of each of ten kinds, with no two neighbours alike, since neighbours of one kind
    // would share an entry. The values also sit on limits: HSL takes a Saturation of 150 and a
    // Lightness of INF, while the inks and spot percentages touch 0 and 100.
    const std::string group = "<cc:DeviceColorValues>\n"
                              "\t<cc:ColorHTML Name=\"n\" HTML=\"#ff&lt;00&quot;\" ColorSpecification=\"c\"/>\n"
                              "\t<cc:ColorNotation Notation=\"5R 4/14\" Name=\"red\" ColorSpecification=\"c\"/>\n"
                              "\t<cc:ColorRGB ColorSpecification=\"c\" ProfileSpecification=\"p\">\n"
                              "\t\t<cc:MaxRange>255</cc:MaxRange>\n\t\t<cc:R>255</cc:R>\n\t\t<cc:G>128</cc:G>\n"
                              "\t\t<cc:B>0</cc:B>\n\t</cc:ColorRGB>\n"
                              "\t<cc:ColorHSL ColorSpecification=\"c\">\n\t\t<cc:Hue>360</cc:Hue>\n"
                              "\t\t<cc:Saturation>150</cc:Saturation>\n\t\t<cc:Lightness>INF</cc:Lightness>\n"
                              "\t</cc:ColorHSL>\n"
                              "\t<cc:ColorCMYK ColorSpecification=\"c\">\n\t\t<cc:Cyan>10</cc:Cyan>\n"
                              "\t\t<cc:Magenta>20</cc:Magenta>\n\t\t<cc:Yellow>30</cc:Yellow>\n"
                              "\t\t<cc:Black>40</cc:Black>\n\t</cc:ColorCMYK>\n"
                              "\t<cc:ColorCMYKPlusN ColorSpecification=\"c\">\n\t\t<cc:Cyan>0</cc:Cyan>\n"
                              "\t\t<cc:Magenta>0</cc:Magenta>\n\t\t<cc:Yellow>0</cc:Yellow>\n"
                              "\t\t<cc:Black>100</cc:Black>\n"
                              "\t\t<cc:SpotColor>\n\t\t\t<cc:Name>Orange</cc:Name>\n"
                              "\t\t\t<cc:Percentage>50</cc:Percentage>\n\t\t</cc:SpotColor>\n"
                              "\t\t<cc:SpotColor>\n\t\t\t<cc:Name>Green</cc:Name>\n"
                              "\t\t\t<cc:Percentage>0</cc:Percentage>\n\t\t</cc:SpotColor>\n"
                              "\t\t<cc:SpotColor>\n\t\t\t<cc:Name>  </cc:Name>\n"
                              "\t\t\t<cc:Percentage>100</cc:Percentage>\n\t\t</cc:SpotColor>\n"
                              "\t</cc:ColorCMYKPlusN>\n"
                              "\t<cc:ColorCustom ProfileSpecification=\"p\" Name=\"n\" ColorSpecification=\"c\">\n"
                              "\t\t<cc:SpotColor>\n\t\t\t<cc:Name>Gold</cc:Name>\n"
                              "\t\t\t<cc:Percentage>1e-05</cc:Percentage>\n\t\t</cc:SpotColor>\n"
                              "\t</cc:ColorCustom>\n"
                              "\t<cc:ColorChromavelSextavia Name=\"six\" ColorSpecification=\"c\">\n"
                              "\t\t<cc:Cyan>1</cc:Cyan>\n\t\t<cc:Magenta>2</cc:Magenta>\n\t\t<cc:Yellow>3</cc:Yellow>\n"
                              "\t\t<cc:Black>4</cc:Black>\n\t\t<cc:Orange>5</cc:Orange>\n\t\t<cc:Green>6</cc:Green>\n"
                              "\t</cc:ColorChromavelSextavia>\n"
        + indented(kRecipe)
        + "\t<cc:PrivateColorValues KeyID=\"k\" ColorSpecification=\"c\">AQ==</cc:PrivateColorValues>\n"
          "</cc:DeviceColorValues>\n";
    const std::string text = fragment(group);
    Read<cc::DeviceColorValues> r = read<cc::DeviceColorValues>(text);
    ASSERT_EQ(r.code, 0) << r.message;
    // The count is asserted before the indexing below because get_inner_DeviceColorValues on a
    // non-const group adds entries up to the index asked for, so a short group would otherwise
    // pass as one with unset entries.
    ASSERT_EQ(r.object.size_inner_DeviceColorValues(), 10u);
    // The elements stand in the order of the kind enumeration, so entry i must have kind value i.
    // Adding or moving a kind means changing the document, this loop and the fixed indexes 0, 4, 5
    // and 8 below.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(r.object.get_inner_DeviceColorValues(i).chosen, static_cast<int>(i)) << i;
    EXPECT_EQ(write(r.object), text);
    const cc::ColorCMYKPlusN& plus = r.object.get_inner_DeviceColorValues(5).get_ColorCMYKPlusN(0);
    ASSERT_EQ(plus.size_SpotColor(), 3u);
    EXPECT_EQ(plus.get_SpotColor(1).get_Name(), L"Green");
    // A name made of two spaces is neither trimmed nor collapsed, and it satisfies the rule that
    // refuses an empty name.
    EXPECT_EQ(plus.get_SpotColor(2).get_Name(), L"  ");
    EXPECT_EQ(r.object.get_inner_DeviceColorValues(0).get_ColorHTML(0).get_HTML(), L"#ff<00\"");
    const cc::ColorRecipe& recipe = r.object.get_inner_DeviceColorValues(8).get_ColorRecipe(0);
    EXPECT_EQ(recipe.get_Substrate(), L" paper ");
    // Nil and set are separate states: a density read as nil reports nil and has no value.
    EXPECT_TRUE(recipe.get_Colorant(0).get_Density().isnil_Density());
    EXPECT_FALSE(recipe.get_Colorant(0).get_Density().isset_Density());
    EXPECT_EQ(recipe.get_Colorant(1).get_Density().get_Density(), 0.75);

    // A copy shares nothing with its source.
    cc::DeviceColorValues copy(r.object);
    // The two changes go to different depths, an ink in a list and a value in a colorant inside a
    // recipe, so a copy that shared either level would alter the text of the source.
    copy.get_inner_DeviceColorValues(4).get_ColorCMYK(0).set_Cyan(99);
    copy.get_inner_DeviceColorValues(8).get_ColorRecipe(0).get_Colorant(0).set_Value(3);
    EXPECT_EQ(write(r.object), text);
    // Assigning over the changed copy must replace its whole content; a leftover Cyan of 99 or
    // Value of 3 would show in the text.
    copy = r.object;
    EXPECT_EQ(write(copy), text);
}

// Neighbouring elements of one kind gather in one entry, and an element of another kind starts a
// new one. The four elements R=1, R=2, HSL, R=3 therefore make three entries, holding two RGB, one
// HSL and one RGB.
TEST(CxfDeviceColors, RunRules)
{
    Read<cc::DeviceColorValues> r = read<cc::DeviceColorValues>(
        fragment("<cc:DeviceColorValues>" + rgb(1) + rgb(2) + kHsl + rgb(3) + "</cc:DeviceColorValues>"));
    ASSERT_EQ(r.code, 0) << r.message;
    ASSERT_EQ(r.object.size_inner_DeviceColorValues(), 3u);
    // The pointers stay good because the group already has three entries and isn't grown
    // afterwards; they are used again below as sources for a second group.
    const cc::inner_DeviceColorValues* e[3];
    for (size_t i = 0; i < 3; ++i)
        e[i] = &r.object.get_inner_DeviceColorValues(i);
    EXPECT_EQ(e[0]->chosen, cc::inner_DeviceColorValues::EColorRGB);
    EXPECT_EQ(e[0]->size_ColorRGB(), 2u);
    EXPECT_EQ(e[0]->get_ColorRGB(1).get_R(), 2);
    EXPECT_EQ(e[1]->chosen, cc::inner_DeviceColorValues::EColorHSL);
    EXPECT_EQ(e[1]->size_ColorHSL(), 1u);
    EXPECT_EQ(e[1]->size_ColorRGB(), 0u);
    EXPECT_EQ(e[2]->size_ColorRGB(), 1u);

    // Two adjacent RGB entries write as three elements and read back as one entry of three.
    cc::DeviceColorValues group;
    // Entry 0 receives the single R=3 and entry 1 the pair R=1, R=2, so the text holds 3, 1, 2.
    // The border between the entries is not in the text, which is why reading gives one entry with
    // 3 at index 0 and 2 at index 2.
    group.get_inner_DeviceColorValues(0).assign_ColorRGB(0, e[2]->get_ColorRGB(0));
    group.get_inner_DeviceColorValues(1) = *e[0];
    const std::string text = write(group);
    Read<cc::DeviceColorValues> back = read<cc::DeviceColorValues>(text);
    ASSERT_EQ(back.code, 0);
    ASSERT_EQ(back.object.size_inner_DeviceColorValues(), 1u);
    ASSERT_EQ(back.object.get_inner_DeviceColorValues(0).size_ColorRGB(), 3u);
    EXPECT_EQ(back.object.get_inner_DeviceColorValues(0).get_ColorRGB(0).get_R(), 3);
    EXPECT_EQ(back.object.get_inner_DeviceColorValues(0).get_ColorRGB(2).get_R(), 2);

    // An empty group is accepted in both spellings. An unknown child gives 21 with the group's own
    // name when no entry came before it, but 10 once an entry has been read.
    expectCases<cc::DeviceColorValues>({
        { "<cc:DeviceColorValues/>", 0, nullptr },
        { "<cc:DeviceColorValues></cc:DeviceColorValues>", 0, nullptr },
        { "<cc:DeviceColorValues><cc:Other/></cc:DeviceColorValues>", 21, "cc:DeviceColorValues" },
        { "<cc:DeviceColorValues>" + rgb(1) + "<cc:Other/></cc:DeviceColorValues>", 10, nullptr },
        { "<cc:DeviceColorValues a=\"1\"/>", 39, nullptr },
    });
    cc::DeviceColorValues empty;
    // Asking for index 1 makes two entries with no kind chosen. They leave no trace in the output,
    // and the group still gets its opening and closing tags.
    empty.get_inner_DeviceColorValues(1);
    EXPECT_EQ(write(empty), CXF_DECL "<cc:DeviceColorValues" CXF_NS ">\n</cc:DeviceColorValues>\n");
}

// An entry holds elements of one kind at a time. Calls that get, append, insert or clear under
// another kind drop what was held, while the size calls just report 0 for a kind that isn't
// chosen.
TEST(CxfDeviceColors, PerKindMembersSwitchTheKind)
{
    cc::inner_DeviceColorValues entry;
    entry.append_ColorHSL();
    entry.append_ColorHSL();
    EXPECT_EQ(entry.size_ColorRGB(), 0u);
    // This get is on a non-const entry that holds two HSL elements: it discards them, switches to
    // RGB and creates element 0. The new element isn't complete, because its required parts are
    // unset, so is_occurs_ok is false.
    cc::ColorRGB& fresh = entry.get_ColorRGB(0);
    EXPECT_FALSE(fresh.is_occurs_ok());
    EXPECT_EQ(entry.size_ColorHSL(), 0u);
    EXPECT_EQ(entry.size_ColorRGB(), 1u);
    // Clearing a kind that isn't the chosen one still empties the entry: the RGB element goes and
    // no kind is left. Clearing again, with nothing chosen, is allowed.
    entry.clear_ColorHTML();
    EXPECT_EQ(entry.chosen, cc::inner_DeviceColorValues::Echoice_not_set);
    entry.clear_ColorHTML();
    entry.insert_ColorHTML(0);
    EXPECT_EQ(entry.size_ColorHTML(), 1u);
    entry.back_ColorHTML().set_HTML(L"first");
    // An index past the end inserts at the end: with one element, index 5 gives first, last.
    // Inserting at 0 then moves them to 1 and 2, behind a new unset element.
    entry.insert_ColorHTML(5);
    entry.back_ColorHTML().set_HTML(L"last");
    entry.insert_ColorHTML(0);
    EXPECT_EQ(entry.get_ColorHTML(1).get_HTML(), L"first");
    EXPECT_EQ(entry.get_ColorHTML(2).get_HTML(), L"last");
    entry.append_ColorCMYK();
    // Removing the last element of a kind also drops the choice, so an entry doesn't stay marked
    // as CMYK with nothing in it.
    entry.delete_ColorCMYK(0);
    EXPECT_EQ(entry.chosen, cc::inner_DeviceColorValues::Echoice_not_set);

    // The fandeck builder: the chosen kind's count, other kinds 0, and reads that change nothing.
    cc::DeviceColorValues values;
    // Index 1 on a new entry chooses CMYK and creates two elements, of which the first stays
    // unset. The assignment below must carry over that unset element too, hence the count of 2 in
    // the copy.
    values.get_inner_DeviceColorValues(0).get_ColorCMYK(1).set_Cyan(5);
    values.get_inner_DeviceColorValues(1).get_ColorChromavelSextavia(0).set_Orange(7);
    cc::DeviceColorValues copy;
    copy = values;
    cc::inner_DeviceColorValues& cmyk = copy.get_inner_DeviceColorValues(0);
    // Asking for the size of other kinds must not switch the entry; the CMYK count and the Cyan
    // value after it prove that the elements survived.
    EXPECT_EQ(cmyk.size_ColorHTML(), 0u);
    EXPECT_EQ(cmyk.size_ColorChromavelSextavia(), 0u);
    ASSERT_EQ(cmyk.size_ColorCMYK(), 2u);
    EXPECT_EQ(cmyk.get_ColorCMYK(1).get_Cyan(), 5);
    EXPECT_EQ(cmyk.size_ColorCMYK(), 2u);
    EXPECT_EQ(copy.get_inner_DeviceColorValues(1).get_ColorChromavelSextavia(0).get_Orange(), 7);
}

TEST(CxfDeviceColors, InkAndRecipeEdgeCases)
{
    // Just Cyan varies, so the outcome of a case comes from that one value.
    auto cmyk = [](const std::string& cyan) {
        return "<cc:ColorCMYK ColorSpecification=\"c\"><cc:Cyan>" + cyan
            + "</cc:Cyan><cc:Magenta>0</cc:Magenta><cc:Yellow>0</cc:Yellow><cc:Black>0</cc:Black></cc:ColorCMYK>";
    };
    // Both limits are allowed: 0 and 100 pass, -0.0001 gives 37 and 100.0001 gives 36. INF goes
    // with the values above the range, and -INF and NaN with those below it. Spaces around a
    // number are accepted, and text that isn't a number gives 35.
    expectCases<cc::ColorCMYK>({
        { cmyk("0"), 0, nullptr },
        { cmyk("100"), 0, nullptr },
        { cmyk(" 42 "), 0, nullptr },
        { cmyk("-0.0001"), 37, "cc:Cyan" },
        { cmyk("100.0001"), 36, "cc:Cyan" },
        { cmyk("INF"), 36, nullptr },
        { cmyk("-INF"), 37, nullptr },
        { cmyk("NaN"), 37, nullptr },
        { cmyk("x"), 35, nullptr },
        { "<cc:ColorCMYK><cc:Cyan>0</cc:Cyan><cc:Magenta>0</cc:Magenta><cc:Yellow>0</cc:Yellow><cc:Black>0</cc:Black>"
          "</cc:ColorCMYK>",
            25, "ColorCMYK" },
        { "<cc:ColorCMYK ColorSpecification=\"c\"><cc:Magenta>0</cc:Magenta></cc:ColorCMYK>", 21, "cc:Cyan" },
        { "<cc:ColorCMYK "
          "ColorSpecification=\"c\"><cc:Cyan>0</cc:Cyan><cc:Magenta>0</cc:Magenta><cc:Yellow>0</cc:Yellow>"
          "<cc:Black>0</cc:Black><cc:Orange>0</cc:Orange></cc:ColorCMYK>",
            10, nullptr },
        { "<cc:ColorCMYK ColorSpecification=\"c\"/>", 32, nullptr },
    });
    expectRoundTrip<cc::ColorCMYK>("<cc:ColorCMYK ColorSpecification=\"c\">\n\t<cc:Cyan>10</cc:Cyan>\n"
                                   "\t<cc:Magenta>20</cc:Magenta>\n\t<cc:Yellow>30</cc:Yellow>\n"
                                   "\t<cc:Black>40</cc:Black>\n</cc:ColorCMYK>\n");
    // Ink order is fixed and Orange is required, so a Green that arrives where Orange is due is
    // reported as the missing Orange, not as a stray Green.
    expectCases<cc::ColorChromavelSextavia>({
        { "<cc:ColorChromavelSextavia ColorSpecification=\"c\"><cc:Cyan>0</cc:Cyan><cc:Magenta>0</cc:Magenta>"
          "<cc:Yellow>0</cc:Yellow><cc:Black>0</cc:Black><cc:Green>0</cc:Green></cc:ColorChromavelSextavia>",
            21, "cc:Orange" },
    });
    // Orange is the one ink left unset, and the setter takes a Cyan of 150 without complaint. The
    // write gives 46 and an empty text, not a partial document.
    cc::ColorChromavelSextavia six;
    six.set_ColorSpecification(L"c");
    six.set_Cyan(150);
    six.set_Magenta(0);
    six.set_Yellow(0);
    six.set_Black(0);
    six.set_Green(0);
    int code = -1;
    std::string text = write(six, &code);
    EXPECT_EQ(code, 46);
    EXPECT_EQ(text, "");
    six.set_Orange(0);
    // With kSchemaInvalid the complete but out-of-range object is written, 150 included. The limit
    // then shows on reading, where the same text gives 36.
    text = write(six, &code, kSchemaInvalid);
    EXPECT_NE(text.find("<cc:Cyan>150</cc:Cyan>"), std::string::npos);
    EXPECT_EQ(read<cc::ColorChromavelSextavia>(text).code, 36);

    // The writer escapes the ampersand, the less-than sign and the quote but leaves the
    // greater-than sign as it is, so the text here must do the same to match.
    cc::ColorHTML html
        = expectRoundTrip<cc::ColorHTML>("<cc:ColorHTML HTML=\"a&amp;&lt;>&quot;\" ColorSpecification=\"c\"/>\n");
    EXPECT_EQ(html.get_HTML(), L"a&<>\"");
    // The element has no children, so a start and end tag pair reads as well as the short form,
    // and a child gives 10. For a missing attribute the item is the type name without the cc
    // prefix, whereas a missing child is named with it.
    expectCases<cc::ColorHTML>({
        { "<cc:ColorHTML HTML=\"h\" ColorSpecification=\"c\"></cc:ColorHTML>", 0, nullptr },
        { "<cc:ColorHTML HTML=\"h\" ColorSpecification=\"c\"><cc:X/></cc:ColorHTML>", 10, nullptr },
        { "<cc:ColorHTML ColorSpecification=\"c\"/>", 25, "ColorHTML" },
    });

    expectRoundTrip<cc::ColorRecipe>(kRecipe);
    const std::string date = "<cc:CreationDate>2021-02-03T04:05:06Z</cc:CreationDate>";
    // Units and at least one colorant are required. A second CreationDate is reported as the
    // missing colorant, since that is what the reader needs next. A month of one digit gives 35.
    expectCases<cc::ColorRecipe>({
        { "<cc:ColorRecipe Name=\"r\">" + date
                + "<cc:Colorant Name=\"a\"><cc:Value>1</cc:Value></cc:Colorant>"
                  "</cc:ColorRecipe>",
            25, "ColorRecipe" },
        { "<cc:ColorRecipe Units=\"u\" Name=\"r\">" + date + "</cc:ColorRecipe>", 21, "cc:Colorant" },
        { "<cc:ColorRecipe Units=\"u\" Name=\"r\">" + date + date + "</cc:ColorRecipe>", 21, "cc:Colorant" },
        { "<cc:ColorRecipe Units=\"u\" Name=\"r\"><cc:CreationDate>2021-2-03T04:05:06</cc:CreationDate>"
          "<cc:Colorant Name=\"a\"><cc:Value>1</cc:Value></cc:Colorant></cc:ColorRecipe>",
            35, nullptr },
        { "<cc:ColorRecipe Units=\"u\" Name=\"r\"/>", 32, nullptr },
    });
    // The lenient reader records codes and lets the read go on, so unmarshal returns 0 although
    // two problems were noted: first the missing colorant, then the recipe that encloses it.
    LenientReader lenient(fragment("<cc:ColorRecipe Units=\"u\" Name=\"r\">" + date + "</cc:ColorRecipe>"));
    cc::ColorRecipe recipe;
    EXPECT_EQ(recipe.unmarshal(lenient), 0);
    EXPECT_EQ(lenient.codes, (std::vector<int> { 21, 21 }));
    EXPECT_EQ(lenient.items, (std::vector<std::string> { "cc:Colorant", "cc:ColorRecipe" }));
    // Leniency ends with the read: the recipe still has no colorant, so the writer gives 46 and no
    // text.
    EXPECT_EQ(write(recipe, &code), "");
    EXPECT_EQ(code, 46);

    // An empty name gives 20, while the name of two spaces in the group test passed, so spaces
    // count towards its length. The percentage has the same upper limit as the inks: 100.5 gives
    // 36.
    expectCases<cc::SpotColor>({
        { "<cc:SpotColor><cc:Name></cc:Name><cc:Percentage>1</cc:Percentage></cc:SpotColor>", 20, nullptr },
        { "<cc:SpotColor><cc:Percentage>1</cc:Percentage></cc:SpotColor>", 21, "cc:Name" },
        { "<cc:SpotColor><cc:Name>n</cc:Name><cc:Percentage>100.5</cc:Percentage></cc:SpotColor>", 36, nullptr },
        { "<cc:SpotColor Name=\"n\"><cc:Name>n</cc:Name><cc:Percentage>1</cc:Percentage></cc:SpotColor>", 39, nullptr },
        { "<cc:SpotColor/>", 32, nullptr },
    });
}

TEST(CxfDeviceColors, ColorantsAndTheirNillableDensity)
{
    auto colorant = [](const std::string& density) {
        return "<cc:Colorant Name=\"a\">" + density + "<cc:Value>1</cc:Value></cc:Colorant>";
    };
    // The nil flag has an expected value even when the read fails, because the attribute takes
    // effect before the content is read: nil with content gives 10 and leaves the density nil.
    // "TRUE" doesn't count as true and is no error in itself; such a density gives 35 just when it
    // is empty, as no number is there.
    struct Nil {
        std::string density;
        int code;
        bool nil;
    } nils[] = {
        { "<cc:Density xsi:nil=\"true\"/>", 0, true },
        { "<cc:Density xsi:nil=\" 1 \"></cc:Density>", 0, true },
        { "<cc:Density xsi:nil=\"TRUE\">0.5</cc:Density>", 0, false },
        { "<cc:Density xsi:nil=\"false\">0.5</cc:Density>", 0, false },
        { "<cc:Density xsi:nil=\"TRUE\"/>", 35, false },
        { "<cc:Density xsi:nil=\"true\">0.5</cc:Density>", 10, true },
        { "<cc:Density unit=\"d\">0.5</cc:Density>", 39, false },
    };
    for (const Nil& n : nils) {
        Read<cc::Colorant> r = read<cc::Colorant>(fragment(colorant(n.density)));
        EXPECT_EQ(r.code, n.code) << n.density << r.message;
        EXPECT_EQ(r.object.get_Density().isnil_Density(), n.nil) << n.density;
    }
    // The order is PartNumber, Density, Value, and Value is required. A misplaced element before
    // Value is therefore reported as the missing Value with 21, and one after it as left over with
    // 10.
    expectCases<cc::Colorant>({
        { "<cc:Colorant><cc:Value>1</cc:Value></cc:Colorant>", 25, "Colorant" },
        { "<cc:Colorant Name=\"a\"/>", 32, nullptr },
        { "<cc:Colorant Name=\"a\"><cc:PartNumber>p</cc:PartNumber></cc:Colorant>", 21, "cc:Value" },
        { "<cc:Colorant Name=\"a\"><cc:Density>1</cc:Density><cc:PartNumber>p</cc:PartNumber></cc:Colorant>", 21,
            "cc:Value" },
        { "<cc:Colorant Name=\"a\"><cc:Value>1</cc:Value><cc:Density>1</cc:Density></cc:Colorant>", 10, nullptr },
        { "<cc:Colorant Name=\"a\" isBase=\"yes\"><cc:Value>1</cc:Value></cc:Colorant>", 35, nullptr },
    });
    // Boolean text is trimmed and normalised: " 1 " reads as true and is written as "true". Such
    // input can't go through expectRoundTrip.
    Read<cc::Colorant> base
        = read<cc::Colorant>(fragment("<cc:Colorant Name=\"a\" isBase=\" 1 \"><cc:Value>1</cc:Value></cc:Colorant>"));
    ASSERT_EQ(base.code, 0);
    EXPECT_NE(write(base.object).find("isBase=\"true\""), std::string::npos);

    // A nil density copies as nil without a value; a present density without value or nil is an
    // empty pair that reads back as 35.
    cc::Density density;
    // Setting nil after a value leaves the value in place, so the source is both set and nil. In
    // the copy nil wins and the value is dropped.
    density.set_Density(0.5);
    density.setnil_Density();
    EXPECT_TRUE(density.isset_Density());
    cc::Density copy(density);
    EXPECT_TRUE(copy.isnil_Density());
    EXPECT_FALSE(copy.isset_Density());
    cc::Colorant empty;
    empty.set_Name(L"a");
    empty.set_Value(1);
    // The call is made for its effect: getting the density creates it, so an element without
    // content appears in the output. A getter on a non-const colorant is thus not a pure read.
    empty.get_Density();
    const std::string text = write(empty, nullptr, kSchemaInvalid);
    EXPECT_NE(text.find("<cc:Density></cc:Density>"), std::string::npos);
    EXPECT_EQ(read<cc::Colorant>(text).code, 35);
}

TEST(CxfColorDifferences, DeltaCIELabAndFormulas)
{
    // The differences have no limits: negative numbers, INF, -INF and NaN read and write back
    // unchanged, and so does an LRatio of -1.
    cc::DeltaCIELab lab = expectRoundTrip<cc::DeltaCIELab>(
        "<cc:DeltaCIELab Name=\"d\" ColorSpecification=\"c\" StandardRef=\"s\">\n"
        "\t<cc:dL>-0.5</cc:dL>\n\t<cc:dA>INF</cc:dA>\n\t<cc:dB>-INF</cc:dB>\n\t<cc:dC>NaN</cc:dC>\n"
        "\t<cc:dH>1.5</cc:dH>\n\t<cc:dE>2</cc:dE>\n"
        "\t<cc:dEcmc LRatio=\"2\">1.25</cc:dEcmc>\n\t<cc:dE94 LRatio=\"1\">0.5</cc:dE94>\n"
        "\t<cc:dE2000 LRatio=\"-1\">3</cc:dE2000>\n</cc:DeltaCIELab>\n");
    EXPECT_EQ(lab.get_dEcmc().get_LRatio(), 2);
    EXPECT_EQ(lab.get_dEcmc().get_DEcmcType(), 1.25);
    // The head has both required attributes, so a case built on it fails through its children
    // alone.
    const std::string head = "<cc:DeltaCIELab ColorSpecification=\"c\" StandardRef=\"s\">";
    // The children are optional, but each comes at most once and in order: a late dL or a second
    // one gives 10. A formula total needs LRatio, and its absence is reported under the type name,
    // not the element name. Attribute names depend on case: standardRef gives 39, ahead of the 25
    // for the missing StandardRef.
    expectCases<cc::DeltaCIELab>({
        { head + "<cc:dE>1</cc:dE><cc:dL>1</cc:dL></cc:DeltaCIELab>", 10, nullptr },
        { head + "<cc:dL>1</cc:dL><cc:dL>1</cc:dL></cc:DeltaCIELab>", 10, nullptr },
        { head + "<cc:dE2000>1</cc:dE2000></cc:DeltaCIELab>", 25, "DE2000Type" },
        { head + "<cc:dE94 LRatio=\"1\" CRatio=\"1\">1</cc:dE94></cc:DeltaCIELab>", 39, nullptr },
        { head + "<cc:dE94 LRatio=\"1\"/></cc:DeltaCIELab>", 35, nullptr },
        { head + "<cc:dEcmc LRatio=\"abc\">1</cc:dEcmc></cc:DeltaCIELab>", 35, nullptr },
        { head + "<cc:dEcmc LRatio=\" 1 \">1</cc:dEcmc></cc:DeltaCIELab>", 0, nullptr },
        { head + "<cc:dH/></cc:DeltaCIELab>", 35, nullptr },
        { head + "<cc:dH> 1.5 </cc:dH></cc:DeltaCIELab>", 0, nullptr },
        { "<cc:DeltaCIELab ColorSpecification=\"c\"/>", 25, "DeltaCIELab" },
        { "<cc:DeltaCIELab ColorSpecification=\"c\" standardRef=\"s\"/>", 39, nullptr },
        { head + "</cc:DeltaCIELab>", 0, nullptr },
    });
    cc::DeltaCIELab fresh;
    fresh.set_ColorSpecification(L"c");
    fresh.set_StandardRef(L"s");
    EXPECT_EQ(
        write(fresh), fragment("<cc:DeltaCIELab ColorSpecification=\"c\" StandardRef=\"s\">\n</cc:DeltaCIELab>\n"));
    // Getting the total makes it present, and from then on it must be complete. The write gives 46
    // with nothing set, 46 again with just LRatio, and 0 once the value is there too.
    cc::DEcmcType& cmc = fresh.get_dEcmc();
    EXPECT_TRUE(fresh.isset_dEcmc());
    int code = -1;
    EXPECT_EQ(write(fresh, &code), "");
    EXPECT_EQ(code, 46);
    cmc.set_LRatio(2);
    write(fresh, &code);
    EXPECT_EQ(code, 46);
    cmc.set_DEcmcType(1);
    write(fresh, &code);
    EXPECT_EQ(code, 0);
    fresh.get_dE94().set_LRatio(1);
    fresh.get_dE94().set_DE94Type(4);
    // Unset takes the member out of the element but doesn't reset it: a later get still returns
    // the stored 4. Code that reuses the member must set its parts anew and not count on defaults.
    fresh.unset_dE94();
    EXPECT_FALSE(fresh.isset_dE94());
    EXPECT_EQ(fresh.get_dE94().get_DE94Type(), 4);
}

TEST(CxfColorDifferences, GroupOfEntries)
{
    // The same label may occur twice, and a DeltaCustom without values is valid. The third entry
    // repeats the kind of the first but stays apart from it, with the DeltaCIELab between them.
    const std::string text = fragment(
        "<cc:ColorDifferenceValues>\n"
        "\t<cc:DeltaCustom ColorSpecification=\"c\" StandardRef=\"s\">\n"
        "\t\t<cc:DeltaValue Label=\" l \">0.75</cc:DeltaValue>\n\t\t<cc:DeltaValue Label=\" l \">1</cc:DeltaValue>\n"
        "\t</cc:DeltaCustom>\n"
        "\t<cc:DeltaCIELab ColorSpecification=\"c\" StandardRef=\"s\">\n\t\t<cc:dE>1</cc:dE>\n\t</cc:DeltaCIELab>\n"
        "\t<cc:DeltaCustom Name=\"n\" ColorSpecification=\"c\" StandardRef=\"s\">\n\t</cc:DeltaCustom>\n"
        "</cc:ColorDifferenceValues>\n");
    Read<cc::ColorDifferenceValues> r = read<cc::ColorDifferenceValues>(text);
    ASSERT_EQ(r.code, 0) << r.message;
    ASSERT_EQ(r.object.size_inner_ColorDifferenceValues(), 3u);
    EXPECT_EQ(r.object.get_inner_ColorDifferenceValues(0).chosen, cc::inner_ColorDifferenceValues::EDeltaCustom);
    EXPECT_EQ(r.object.get_inner_ColorDifferenceValues(1).chosen, cc::inner_ColorDifferenceValues::EDeltaCIELab);
    EXPECT_EQ(r.object.get_inner_ColorDifferenceValues(2).chosen, cc::inner_ColorDifferenceValues::EDeltaCustom);
    EXPECT_EQ(r.object.get_inner_ColorDifferenceValues(0).get_DeltaCustom().get_DeltaValue(0).get_Label(), L" l ");
    EXPECT_EQ(write(r.object), text);

    // As in the device group, an unknown first child gives 21 with the group's name. A value
    // without Label gives 25 under its type name, and a decimal comma isn't a number, so "0,75"
    // gives 35.
    expectCases<cc::ColorDifferenceValues>({
        { "<cc:ColorDifferenceValues/>", 0, nullptr },
        { "<cc:ColorDifferenceValues><cc:Other/></cc:ColorDifferenceValues>", 21, "cc:ColorDifferenceValues" },
        { "<cc:ColorDifferenceValues><cc:DeltaCustom ColorSpecification=\"c\" StandardRef=\"s\"><cc:DeltaValue>1"
          "</cc:DeltaValue></cc:DeltaCustom></cc:ColorDifferenceValues>",
            25, "CustomDeltaType" },
        { "<cc:ColorDifferenceValues><cc:DeltaCustom ColorSpecification=\"c\" StandardRef=\"s\"><cc:DeltaValue "
          "Label=\"l\">0,75</cc:DeltaValue></cc:DeltaCustom></cc:ColorDifferenceValues>",
            35, nullptr },
    });

    // The entry is a copy, so switching its kind leaves the group that was read alone. Getting the
    // other kind replaces the DeltaCIELab with a new DeltaCustom; its list may be empty, but its
    // required attributes are unset, so is_occurs_ok is false.
    cc::inner_ColorDifferenceValues entry = r.object.get_inner_ColorDifferenceValues(1);
    cc::DeltaCustom& custom = entry.get_DeltaCustom();
    EXPECT_EQ(entry.chosen, cc::inner_ColorDifferenceValues::EDeltaCustom);
    EXPECT_EQ(custom.size_DeltaValue(), 0u);
    EXPECT_FALSE(custom.is_occurs_ok());
    cc::ColorDifferenceValues grown;
    // Index 3 on an empty group creates entries 0 to 3. None has a kind, so the write succeeds and
    // shows an empty group.
    grown.get_inner_ColorDifferenceValues(3);
    EXPECT_EQ(grown.size_inner_ColorDifferenceValues(), 4u);
    EXPECT_EQ(write(grown), fragment("<cc:ColorDifferenceValues>\n</cc:ColorDifferenceValues>\n"));
}

} // namespace
