/*
 * Checks the markup scan against one table of texts and their expected findings, then its line
 * count, its uncounted mode and its wording. Helpers build texts that lie exactly at a bound or
 * one step beyond it, computed from the header's constants, so the table follows when a bound
 * changes. The main test runs every row through several ways of feeding, which must all agree,
 * because the scan may keep nothing outside its members between two feeds.
 */
#include "XmlScan/XmlScan.h"

#include "CostlyStartTags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xmlscan::Finding;

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Each element declares a single namespace and stays open until all are open, so no tag is costly
// by itself. The finding can come only from the sum over the open elements, with a prefix or as
// the default namespace.
std::string nestedDeclarations(int count, bool prefixed)
{
    std::string open;
    std::string close;
    for (int i = 0; i < count; ++i) {
        open += prefixed ? "<n xmlns:q" + std::to_string(i) + "='urn:q" + std::to_string(i) + "'>"
                         : "<n xmlns='urn:q" + std::to_string(i) + "'>";
        close += "</n>";
    }
    return open + close;
}

// Makes one unit of each byte, which is right for ASCII text only. Position n is then the same
// character in both forms, and the mixed feeding below relies on that.
std::u16string widened(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Held as int because the helpers here take int counts.
const int kBound = int(xmlscan::kMaxAttributes);
const int kScope = int(xmlscan::kMaxNamespacesInScope);

struct Case {
    const char* what;
    std::string text;
    Finding finding;
};

// Rows expecting None guard against counting too much. With 32 declarations on the root and 32 on
// each empty element the scope reaches 64 and falls back each time; if the empty elements kept
// theirs, the second would bring it to 96.
std::vector<Case> cases()
{
    using VelquorTest::manyAttributes;
    using VelquorTest::manyDeclarations;
    // In the row of the tag cut short, the one attribute before the break and the 256 after it
    // would make 257 if the count were carried over, so None shows that it starts afresh at the
    // next '<'.
    return {
        { "a plain document", "<?xml version='1.0'?>\n<r a='1' b=\"2\"><e/>text</r>", Finding::None },
        { "an internal subset", "<!DOCTYPE r [<!ENTITY e 'x'>]><r/>", Finding::InternalSubset },
        { "as many attributes as the bound", "<r" + manyAttributes(kBound) + "/>", Finding::None },
        { "one attribute more than the bound", "<r" + manyAttributes(kBound + 1) + "/>", Finding::TooManyAttributes },
        { "too many attributes on an element deep inside", "<r><a><b" + manyAttributes(kBound + 1) + "></b></a></r>",
            Finding::TooManyAttributes },
        { "spaces around the signs", "<r" + repeated(" a = 'x'", kBound + 1) + ">", Finding::TooManyAttributes },
        { "as many declarations as the bound", "<r" + manyDeclarations(kScope) + "/>", Finding::None },
        { "one declaration more than the bound", "<r" + manyDeclarations(kScope + 1) + "/>",
            Finding::TooManyNamespaces },
        { "declarations in scope through nesting", nestedDeclarations(kScope + 1, true), Finding::TooManyNamespaces },
        { "default namespaces in scope through nesting", nestedDeclarations(kScope + 1, false),
            Finding::TooManyNamespaces },
        { "declarations that end with their elements",
            "<r>" + repeated("<e xmlns:p='urn:p'><p:x/></e><f xmlns:p='urn:p'/>", 10 * kScope) + "</r>",
            Finding::None },
        { "an empty element's declarations end with it",
            "<r" + manyDeclarations(kScope / 2) + ">" + repeated("<e" + manyDeclarations(kScope / 2) + "/>", 10)
                + "</r>",
            Finding::None },
        { "names that only begin like a declaration", "<r" + manyAttributes(kScope + 1, "xmlnsx") + "/>",
            Finding::None },
        { "attributes in a comment, CDATA, an instruction and text",
            "<r><!--" + manyAttributes(kBound + 1) + "--><![CDATA[<e" + manyAttributes(kBound + 1) + ">]]><?pi <e"
                + manyAttributes(kBound + 1) + "?>" + repeated("a=b ", kBound + 1) + "</r>",
            Finding::None },
        { "equals signs in attribute values",
            "<r a='" + repeated("x=1 ", kBound + 1) + "' b=\"" + repeated("y=2 ", kBound + 1) + "\"/>", Finding::None },
        { "a comment closed by more dashes, a CDATA section by more brackets",
            "<r><!-- a --->" + std::string("<![CDATA[ ]]]>") + "<e" + manyAttributes(kBound + 1) + "/></r>",
            Finding::TooManyAttributes },
        { "a start tag cut short by the next one", "<r a='1' <e" + manyAttributes(kBound) + "/>", Finding::None },
        { "a subset after attributes within the bound", "<r" + manyAttributes(kBound) + "/><!DOCTYPE r [ ]>",
            Finding::InternalSubset },
        { "a bracket in a document type's quoted identifier", "<!DOCTYPE r SYSTEM 'a[b'><r/>", Finding::None },
    };
}

} // namespace

// The whole text, byte by byte, in pieces of seven, as UTF-16, and as bytes that go on in UTF-16
// units at any point (as a reader feeds a document whose declaration names a two-byte encoding):
// the same finding, so that a reader that feeds its text in pieces refuses what a reader of the
// whole text refuses.
TEST(XmlScan, FindsWhatCostsInEveryPieceSizeAndWidth)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xmlscan::scanText(c.text.data(), c.text.size()), c.finding);
        const std::u16string wide = widened(c.text);
        EXPECT_EQ(xmlscan::scanText(wide.data(), wide.size()), c.finding);
        // A new scan for each piece size, since a scan keeps its finding. Pieces of one character
        // cut every keyword, name and closing sign at every place.
        for (size_t piece : { size_t(1), size_t(7) }) {
            xmlscan::MarkupScan scan;
            // std::min shortens the last piece to what is left. The result of feed is not needed:
            // finding() holds it after the loop.
            for (size_t at = 0; at < c.text.size(); at += piece)
                scan.feed(c.text.data() + at, std::min(piece, c.text.size() - at));
            EXPECT_EQ(scan.finding(), c.finding) << "in pieces of " << piece;
        }
        // The change from bytes to units falls wherever a third or half of the text happens to
        // end, perhaps inside a name or a value. The unit feed goes on at the same index, so no
        // character is read twice or left out.
        for (size_t bytes : { c.text.size() / 3, c.text.size() / 2 }) {
            xmlscan::MarkupScan scan;
            scan.feed(c.text.data(), bytes);
            scan.feed(wide.data() + bytes, wide.size() - bytes);
            EXPECT_EQ(scan.finding(), c.finding) << "units after " << bytes << " bytes";
        }
    }
}

TEST(XmlScan, SubsetsOnlyLeavesAttributesUncounted)
{
    // Far above the bound of 256, so the default limits would stop in this tag. With both limits
    // at 0 the scan gets through it.
    const std::string many = "<r" + VelquorTest::manyAttributes(36000) + "/>";
    EXPECT_EQ(xmlscan::scanText(many.data(), many.size(), xmlscan::kSubsetsOnly), Finding::None);
    // The subset stands behind the costly tag, so finding it proves that the scan went on to the
    // end and did not merely stay silent.
    const std::string subset = many + "<!DOCTYPE r [ ]>";
    EXPECT_EQ(xmlscan::scanText(subset.data(), subset.size(), xmlscan::kSubsetsOnly), Finding::InternalSubset);
}

TEST(XmlScan, TellsTheLineOfWhatItFound)
{
    xmlscan::MarkupScan scan;
    const std::string text
        = "<?xml version='1.0'?>\n<r>\n<!-- \n -->\n<e" + VelquorTest::manyAttributes(kBound) + "\n a='x'/>\n</r>\n";
    EXPECT_EQ(scan.feed(text.data(), text.size()), Finding::TooManyAttributes);
    EXPECT_EQ(scan.line(), 6u);
}

TEST(XmlScan, EachFindingHasItsReason)
{
    // The bounds are written out as 256 and 64, so changing a constant in the header makes this
    // test fail until the wording here is changed with it.
    EXPECT_EQ(xmlscan::findingText(Finding::None), "");
    EXPECT_EQ(xmlscan::findingText(Finding::InternalSubset),
        "The XML document type declares entities, attributes or elements: such a file is not read.");
    EXPECT_EQ(xmlscan::findingText(Finding::TooManyAttributes),
        "A start tag of the XML document carries more than 256 attributes: such a file is not read.");
    EXPECT_EQ(xmlscan::findingText(Finding::TooManyNamespaces),
        "The XML document declares more than 64 namespaces in one element's scope: such a file is not read.");
}
