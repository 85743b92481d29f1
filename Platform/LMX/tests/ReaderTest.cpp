/*
 * Feeds small XML documents to the reader and compares the events, names, values, error codes and
 * messages it gives back. Many tests go through walk, which reads from memory, or walkFile, which
 * reads from disk; both collect start tags until the root ends or an error comes. Others drive a
 * reader by hand where values, attributes or captured outer XML matter. The later group checks
 * that entities, document types, oversized start tags and unexpected encodings are refused with a
 * fixed code. Where memory use is the point, the reader runs in a child process, so its peak or
 * its failure can be measured from outside.
 */
#include "lmx/lmx.h"

#include "ChildPeakMemory.h"
#include "CostlyStartTags.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* kCore = "http://colorexchangeformat.com/CxF3-core";
// One uri is known, under id 1000; the row with null pointers ends the map.
const lmx::s_ns_map kMap[] = { { 1000, "cc", "http://colorexchangeformat.com/CxF3-core" }, { 0, nullptr, nullptr } };

// What one pass over a document gave. starts and nsIds are filled in step by walk, one entry for
// each start tag, while message stays empty unless code is nonzero.
struct Walk {
    int code = 0;
    std::vector<std::string> starts;
    std::vector<int> nsIds;
    std::string message;
};

// Every event of a document, up to the end of its root or the first error.
Walk walk(const std::string& text)
{
    Walk w;
    lmx::c_xml_reader_memory reader(text.data(), text.size());
    reader.set_ns_map(kMap);
    int depth = 0;
    for (;;) {
        std::string name;
        int code = reader.get_element_event(&name);
        if (code != 0) {
            // The error has to be handed back to the reader first, because get_error_message
            // builds its text from what was recorded there.
            reader.handle_reader_error(lmx::elmx_error(code), name);
            w.code = code;
            w.message = reader.get_error_message();
            return w;
        }
        if (reader.get_current_event() == lmx::c_xml_reader::EXE_START) {
            w.starts.push_back(reader.get_local_name());
            w.nsIds.push_back(reader.get_element_ns_id());
            ++depth;
        } else if (reader.get_current_event() == lmx::c_xml_reader::EXE_END) {
            // Returns at the root's own end tag without asking for another event, so whatever
            // follows the root is not requested.
            if (--depth == 0)
                return w;
        }
    }
}

// The id follows the namespace uri and not the prefix: cc, x and the default namespace all lead to
// 1000. A uri missing from the map gives NS_ID_OTHER, while no namespace at all gives NS_ID_NONE.
TEST(LmxReader, CoreNamespaceReachesItsIdUnderAnyPrefix)
{
    struct Case {
        const char* doc;
        int id;
    } cases[] = {
        { "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"/>", 1000 },
        { "<x:CxF xmlns:x=\"http://colorexchangeformat.com/CxF3-core\"/>", 1000 },
        { "<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\"/>", 1000 },
        { "<CxF/>", lmx::NS_ID_NONE },
        { "<y:CxF xmlns:y=\"urn:other\"/>", lmx::NS_ID_OTHER },
        // An undeclared prefix is no failure: the element has no namespace.
        { "<cc:CxF/>", lmx::NS_ID_NONE },
    };
    for (const Case& c : cases) {
        Walk w = walk(c.doc);
        ASSERT_EQ(w.code, 0) << c.doc;
        ASSERT_EQ(w.nsIds.size(), 1u) << c.doc;
        EXPECT_EQ(w.nsIds[0], c.id) << c.doc;
        EXPECT_EQ(w.starts[0], "CxF") << c.doc;
    }
    (void)kCore;
}

// Neighbouring cases differ on purpose. An encoding name the reader does not take gives 6, whereas
// UTF-16 declared in one-byte text gives 15, because the name is known but the bytes disagree.
// Input that stops inside open elements gives 34, and a wrong end tag gives 12. A document with no
// root gives 5, whether it is empty or has only a declaration.
TEST(LmxReader, MalformedDocumentsGiveTheirCodes)
{
    struct Case {
        std::string doc;
        int code;
    } cases[] = {
        { "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>", 6 },
        { "<?xml version=\"1.0\" encoding=\"ebcdic-cp-us\"?><a/>", 6 },
        { "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", 15 },
        { "<a><b>text", 34 },
        { "<a><b></b>", 34 },
        { "<a><b></c></a>", 12 },
        { "<a><b x=></b></a>", 11 },
        { "", 5 },
        { "<?xml version=\"1.0\"?>", 5 },
        { "<a>&undeclared;</a>", 23 },
        { "<a>\x01</a>", 23 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.doc).code, c.code) << c.doc;
}

TEST(LmxReader, SupportedEncodingNamesAreTakenInAnyCase)
{
    for (const char* name : { "utf-8", "UTF-8", "iso-8859-1", "US-ASCII" }) {
        std::string doc = std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?><a/>";
        EXPECT_EQ(walk(doc).code, 0) << name;
    }
}

TEST(LmxReader, SixteenBitAndLatinDocumentsArriveAsUtf8)
{
    std::string ascii = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>x</a>";
    // FF FE is the little-endian byte order mark, so each character below is written low byte
    // first, with a zero high byte after it. That works because the text is plain ASCII.
    std::string utf16 = "\xFF\xFE";
    for (char c : ascii) {
        utf16 += c;
        utf16 += '\0';
    }
    lmx::c_xml_reader_memory wide(utf16.data(), utf16.size());
    ASSERT_EQ(wide.get_element_event(), 0);
    std::string value;
    ASSERT_EQ(wide.get_element_value(&value, lmx::EXWS_PRESERVE), 0);
    EXPECT_EQ(value, "x");
    std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>";
    lmx::c_xml_reader_memory narrow(latin.data(), latin.size());
    ASSERT_EQ(narrow.get_element_event(), 0);
    ASSERT_EQ(narrow.get_element_value(&value, lmx::EXWS_PRESERVE), 0);
    // The Latin-1 byte E9 is U+00E9, which takes two bytes in UTF-8: C3 carries the upper bits and
    // A9 the lower six.
    EXPECT_EQ(value, "\xC3\xA9");
}

// The second Name stands on the third line. The message joins the line, the item in quotes and the
// text for code 3.
TEST(LmxReader, DuplicateAttributeNamesTheAttributeAndLine)
{
    Walk w = walk("<a>\n<b/>\n<c Name=\"1\" Name=\"2\"/>\n</a>");
    EXPECT_EQ(w.code, 3);
    EXPECT_EQ(w.message, "line:3-'Name'-Attribute has already been read");
}

// The trailing parts include an unfinished tag and an undeclared entity, which would be errors if
// they were reported. The root's end event has to arrive first, also for a self-closing root.
TEST(LmxReader, ContentAfterTheRootIsNeverRead)
{
    for (const char* doc : { "<a/>trailing text", "<a></a><b/>", "<a/><b", "<a/>&bad;" }) {
        Walk w = walk(doc);
        EXPECT_EQ(w.code, 0) << doc;
        EXPECT_EQ(w.starts, std::vector<std::string> { "a" }) << doc;
    }
}

TEST(LmxReader, ElementsBeforeAnErrorAreAllSeen)
{
    std::string doc = "<r>\n<l2/>\n<l3/>\n<l4/>\n<l5/>\n<l6 x=\"1\" x=\"2\"/>\n</r>";
    // Long enough that the parser reads the error together with the earlier lines.
    Walk w = walk(doc);
    EXPECT_EQ(w.code, 3);
    EXPECT_EQ(w.starts, (std::vector<std::string> { "r", "l2", "l3", "l4", "l5" }));
    EXPECT_EQ(w.message.substr(0, 7), "line:6-");
}

// Comments and processing instructions vanish without splitting the text, CDATA is taken
// literally, and references are resolved: &#101; is e and &#x6E; is n, so with the plain t they
// spell ent.
TEST(LmxReader, TextCdataAndEntitiesJoinIntoOneValue)
{
    std::string doc = "<!DOCTYPE a><a>x<!-- c -->y<![CDATA[<z>]]>&#101;&#x6E;t&amp;&lt;&gt;&quot;&apos;<?pi d?>w</a>";
    lmx::c_xml_reader_memory reader(doc.data(), doc.size());
    ASSERT_EQ(reader.get_element_event(), 0);
    std::string value;
    ASSERT_EQ(reader.get_element_value(&value, lmx::EXWS_PRESERVE), 0);
    EXPECT_EQ(value, "xy<z>ent&<>\"'w");
    // Reading the value consumes the end tag as well, so the caller must not wait for a separate
    // end event.
    EXPECT_EQ(reader.get_current_event(), lmx::c_xml_reader::EXE_END);

    std::string nested = "<a>x<b/>y</a>";
    lmx::c_xml_reader_memory second(nested.data(), nested.size());
    ASSERT_EQ(second.get_element_event(), 0);
    // A child element inside a value is refused with code 10 instead of being skipped or joined
    // into the text.
    EXPECT_EQ(second.get_element_value(&value, lmx::EXWS_PRESERVE), 10);
}

TEST(LmxReader, SelfClosingStartTagsAreTold)
{
    std::string doc = "<a><b/><c></c><d x=\"1\" /></a>";
    lmx::c_xml_reader_memory reader(doc.data(), doc.size());
    std::vector<bool> empty;
    // Eight events cover the document: a start and an end for each of a, b, c and d. A
    // self-closing tag still gives both, and c, written with two tags, is not reported as empty
    // although it has no content.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(reader.get_element_event(), 0);
        if (reader.get_current_event() == lmx::c_xml_reader::EXE_START)
            empty.push_back(reader.is_empty_element());
    }
    EXPECT_EQ(empty, (std::vector<bool> { false, true, false, true }));
}

TEST(LmxReader, OuterXmlOfADeepElementIsCaptured)
{
    std::string inner;
    // 200 nested elements check that the capture finds the matching end tag at depth and does not
    // stop at the first one.
    for (int i = 0; i < 200; ++i)
        inner += "<n>";
    inner += "t&amp;";
    for (int i = 0; i < 200; ++i)
        inner += "</n>";
    std::string doc = "<a><f:x xmlns:f=\"urn:f\" k=\"v\">" + inner + "</f:x><after/></a>";
    lmx::c_xml_reader_memory reader(doc.data(), doc.size());
    ASSERT_EQ(reader.get_element_event(), 0);
    // The second event stands on f:x, which is where get_outer_xml must be called, since it
    // captures the current element.
    ASSERT_EQ(reader.get_element_event(), 0);
    std::string outer;
    ASSERT_EQ(reader.get_outer_xml(&outer), 0);
    // The result equals the source, with the reference in the text still written as &amp; and not
    // resolved.
    EXPECT_EQ(outer, "<f:x xmlns:f=\"urn:f\" k=\"v\">" + inner + "</f:x>");
    // The capture has consumed the end tag of f:x, so the next event is already the following
    // sibling.
    ASSERT_EQ(reader.get_element_event(), 0);
    EXPECT_EQ(reader.get_local_name(), "after");
}

// The captured element declares on its start tag what it uses from further out, and only that.
TEST(LmxReader, OuterXmlDeclaresThePrefixesItUses)
{
    // The expected texts fix the form of a capture too: added declarations come before the
    // element's own attributes, and a self-closing element comes back as a start tag and an end
    // tag.
    struct Case {
        const char* document;
        const char* outer;
    } cases[] = {
        // The element's own prefix, declared on the root.
        { "<r xmlns:f=\"urn:f\" xmlns:g=\"urn:g\"><f:x/></r>", "<f:x xmlns:f=\"urn:f\"></f:x>" },
        // A prefixed attribute and a descendant's prefix; the unused g is left out.
        { "<r xmlns:f=\"urn:f\" xmlns:g=\"urn:g\" xmlns:h=\"urn:h\"><x f:a=\"1\"><h:y/></x></r>",
            "<x xmlns:f=\"urn:f\" xmlns:h=\"urn:h\" f:a=\"1\"><h:y></h:y></x>" },
        // The default namespace in force.
        { "<r xmlns=\"urn:d\"><x><y/></x></r>", "<x xmlns=\"urn:d\"><y></y></x>" },
        // Declared inside the element: nothing added, also when an outer binding has the same prefix.
        { "<r xmlns:f=\"urn:outer\"><x><f:y xmlns:f=\"urn:inner\"/></x></r>",
            "<x><f:y xmlns:f=\"urn:inner\"></f:y></x>" },
        // An element declared further out only once for several uses.
        { "<r xmlns:f=\"urn:f\"><f:x f:a=\"1\"><f:y f:b=\"2\"/></f:x></r>",
            "<f:x xmlns:f=\"urn:f\" f:a=\"1\"><f:y f:b=\"2\"></f:y></f:x>" },
        // The xml prefix needs no declaration.
        { "<r><x xml:lang=\"en\"/></r>", "<x xml:lang=\"en\"></x>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        std::string doc = c.document;
        lmx::c_xml_reader_memory reader(doc.data(), doc.size());
        ASSERT_EQ(reader.get_element_event(), 0);
        // The first event is the root r with the outer declarations, the second the element to be
        // captured.
        ASSERT_EQ(reader.get_element_event(), 0);
        std::string outer;
        ASSERT_EQ(reader.get_outer_xml(&outer), 0);
        EXPECT_EQ(outer, c.outer);
    }

    // After a captured element the scope is that of its parent again.
    std::string doc = "<r xmlns:f=\"urn:f\"><x xmlns:g=\"urn:g\"/><y/></r>";
    lmx::c_xml_reader_memory reader(doc.data(), doc.size());
    ASSERT_EQ(reader.get_element_event(), 0);
    ASSERT_EQ(reader.get_element_event(), 0);
    std::string outer;
    ASSERT_EQ(reader.get_outer_xml(&outer), 0);
    ASSERT_EQ(reader.get_element_event(), 0);
    EXPECT_EQ(reader.get_local_name(), "y");
    std::string uri;
    // f was declared on r and is still in force at y. g was declared on the captured x and must
    // have gone with it, even though its end tag was consumed by the capture and not by an
    // ordinary event.
    EXPECT_TRUE(reader.lookup_namespace("f", &uri));
    EXPECT_EQ(uri, "urn:f");
    EXPECT_FALSE(reader.lookup_namespace("g", &uri));
}

// Thousands of distinct names and namespaces, more than the reader keeps copies of: every name,
// attribute and namespace still reads as written, a name once given stays as it was, and an
// element past the kept names is captured whole.
TEST(LmxReader, ManyDistinctNamesReadAsWritten)
{
    // Each of the 6000 elements brings its own element name, attribute name, prefix and namespace
    // uri. Number 7, for example, is f:e7 with a7="v7", a declaration of g7 as urn:g7, and
    // g7:b="w".
    const int count = 6000;
    std::string doc = "<r xmlns:f=\"urn:f\">";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        doc += "<f:e" + n + " a" + n + "=\"v" + n + "\" xmlns:g" + n + "=\"urn:g" + n + "\" g" + n + ":b=\"w\"/>";
    }
    doc += "<f:last xmlns:h=\"urn:h\"><h:x k=\"1\">t</h:x></f:last></r>";
    lmx::c_xml_reader_memory reader(doc.data(), doc.size());
    ASSERT_EQ(reader.get_element_event(), 0);
    const std::string* previous = nullptr;
    std::string previousText;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_EQ(reader.get_element_event(), 0);
        ASSERT_EQ(reader.get_current_event(), lmx::c_xml_reader::EXE_START);
        // Kept as a reference and not as a copy, so that the pointer saved further down shows
        // whether the string is later changed.
        const std::string& name = reader.get_name();
        ASSERT_EQ(name, "f:e" + n);
        EXPECT_EQ(reader.get_local_name(), "e" + n);
        EXPECT_EQ(reader.get_namespace(), "urn:f");
        std::string attribute, value;
        ASSERT_EQ(reader.get_attribute_event(&attribute), lmx::c_xml_reader::EXAE_ATTRIBUTE);
        EXPECT_EQ(attribute, "a" + n);
        EXPECT_TRUE(reader.get_attribute_value(&value, lmx::EXWS_PRESERVE));
        EXPECT_EQ(value, "v" + n);
        ASSERT_EQ(reader.get_attribute_event(&attribute), lmx::c_xml_reader::EXAE_ATTRIBUTE);
        EXPECT_EQ(attribute, "g" + n + ":b");
        EXPECT_EQ(reader.get_attribute_prefix(), "g" + n);
        EXPECT_EQ(reader.get_attribute_namespace(), "urn:g" + n);
        // The element has three attributes in the source but only two are delivered: the xmlns:g
        // declaration is applied to the scope and not reported.
        EXPECT_EQ(reader.get_attribute_event(&attribute), lmx::c_xml_reader::EXAE_EMPTY_TAG);
        if (previous) {
            // The name of the element before must still read as it did, though several events have
            // passed since it was given. Comparing it with a separate copy is what reveals a
            // reused string.
            ASSERT_EQ(*previous, previousText);
        }
        previous = &name;
        previousText = name;
        ASSERT_EQ(reader.get_element_event(), 0);
        ASSERT_EQ(reader.get_current_event(), lmx::c_xml_reader::EXE_END);
        // The end event of a self-closing element carries the same name as its start.
        EXPECT_EQ(reader.get_name(), "f:e" + n);
    }
    ASSERT_EQ(reader.get_element_event(), 0);
    std::string outer;
    ASSERT_EQ(reader.get_outer_xml(&outer), 0);
    // Only f has to be added, since it comes from the root and is used by the element's own name.
    // h is declared on the element already and must not appear twice.
    EXPECT_EQ(outer, "<f:last xmlns:f=\"urn:f\" xmlns:h=\"urn:h\"><h:x k=\"1\">t</h:x></f:last>");
    // The last of the 6000 names is checked once more, after the capture.
    EXPECT_EQ(*previous, previousText);
}

TEST(LmxReader, ReadsAFileInPieces)
{
    const VelquorTest::TestFolder made("lmx-reader");
    ASSERT_TRUE(made.isValid());
    const std::string& folder = made.path();
    std::string path = folder + "/big.xml";
    {
        // The inner scope closes the stream, so the whole document is on disk before the reader
        // opens it.
        std::ofstream out(path);
        out << "<r>";
        // The elements come to roughly 180 KB, so the reader cannot get them all in one 16 KB
        // piece and some tags fall across a border between pieces.
        for (int i = 0; i < 5000; ++i)
            out << "<e i=\"" << i << "\">" << std::string(20, 'x') << "</e>";
        out << "</r>";
    }
    lmx::c_xml_reader_file reader(path);
    ASSERT_TRUE(reader.is_open());
    int count = 0;
    for (;;) {
        ASSERT_EQ(reader.get_element_event(), 0);
        if (reader.get_current_event() == lmx::c_xml_reader::EXE_START)
            ++count;
        // Each e also ends with an end event, so the local name is needed to tell the root's end
        // from theirs.
        if (reader.get_current_event() == lmx::c_xml_reader::EXE_END && reader.get_local_name() == "r")
            break;
    }
    // 5000 elements named e and the root.
    EXPECT_EQ(count, 5001);
    EXPECT_FALSE(lmx::c_xml_reader_file(folder + "/missing.xml").is_open());
    // A folder exists but holds no document to read, so it must count as not open, the same as a
    // missing file.
    EXPECT_FALSE(lmx::c_xml_reader_file(folder).is_open());
}

TEST(LmxReaderSafety, EntityAmplificationIsStopped)
{
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    doc += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    // Each level repeats the one before ten times, so lol9 stands for a billion copies of lol,
    // about 3 GB of text from a document of about a kilobyte.
    for (int i = 2; i <= 9; ++i) {
        std::string prev = "&lol" + std::to_string(i - 1) + ";";
        std::string body;
        for (int k = 0; k < 10; ++k)
            body += prev;
        doc += "<!ENTITY lol" + std::to_string(i) + " \"" + body + "\">\n";
    }
    doc += "]>\n<lolz>&lol9;</lolz>";
    lmx::c_xml_reader_memory reader(doc.data(), doc.size());
    int code = reader.get_element_event();
    // Either step may report the refusal. If the start tag is still delivered, the value must
    // fail, and the text gathered up to then must stay under 100 million bytes.
    if (code == 0) {
        std::string value;
        code = reader.get_element_value(&value, lmx::EXWS_PRESERVE);
        EXPECT_LT(value.size(), 100000000u);
    }
    EXPECT_NE(code, 0);
}

TEST(LmxReaderSafety, ExternalEntitiesAreNeverOpened)
{
    const VelquorTest::TestFolder folder("lmx-entity");
    ASSERT_TRUE(folder.isValid());
    // A FIFO blocks whoever opens it for reading: a reader that tried would hang here.
    std::string fifo = folder.filePath("secret");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Three ways to name an outside file: a general entity used as the first content, one used
    // after a child element, and a parameter entity that takes effect inside the document type
    // itself.
    const std::string docs[] = {
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + fifo + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + fifo + "\">]><a><b/>&x;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + fifo + "\"> %p;]><a/>",
    };
    // Refused at the internal subset that declares them.
    for (const std::string& doc : docs) {
        Walk w = walk(doc);
        EXPECT_EQ(w.code, lmx::ELMX_MARKUP_BEYOND_BOUNDS) << doc;
    }
    // An external DTD subset is not loaded either.
    walk("<!DOCTYPE a SYSTEM \"" + fifo + "\"><a/>");
    // Nobody opened the FIFO: a non-blocking writer finds no reader on the other end.
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // Opening a FIFO for writing without blocking fails at once when no process has it open for
    // reading, so -1 is the wanted result here.
    EXPECT_EQ(fd, -1);
    if (fd >= 0)
        close(fd);
}

TEST(LmxReaderSafety, DocumentTypesWithDeclarationsAndUndeclaredReferencesAreRefused)
{
    // 200 uses of a 4000-byte entity would expand to 800,000 bytes, spread over many small
    // elements instead of one large value.
    std::string manyUses = "<!DOCTYPE a [<!ENTITY big \"" + std::string(4000, 'x') + "\">]><a>";
    for (int i = 0; i < 200; ++i)
        manyUses += "<b>&big;</b>";
    manyUses += "</a>";
    // Attribute defaults need no reference in the content: 100 namespace defaults on each of 1000
    // tags would add 100,000 declarations.
    std::string defaults = "<?xml version=\"1.0\"?>\n<!DOCTYPE cc:CxF [\n";
    for (int i = 0; i < 100; ++i)
        defaults += "<!ATTLIST cc:Tag xmlns:p" + std::to_string(i) + " CDATA \"urn:p" + std::to_string(i) + "\">\n";
    defaults += "]>\n<cc:CxF xmlns:cc=\"urn:cc\">";
    for (int i = 0; i < 1000; ++i)
        defaults += "<cc:Tag/>";
    defaults += "</cc:CxF>";
    const std::string refused = "'<!DOCTYPE with declarations'-Markup beyond the reader's bounds";
    struct Case {
        std::string doc;
        std::string message;
    } cases[] = {
        { "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "line:1-" + refused },
        { "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>", "line:1-" + refused },
        // Declared and never used is refused all the same.
        { "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a ANY>\n<!ENTITY e \"x\">\n]>\n<a/>",
            "line:2-" + refused },
        { "<!DOCTYPE a [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><a>&e;</a>", "line:1-" + refused },
        { "<!DOCTYPE a [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u\" NDATA n>]><a/>", "line:1-" + refused },
        { "<!DOCTYPE a [%p;]><a/>", "line:1-" + refused },
        // Attribute lists and elements: libxml2 applies namespace defaults whatever the options.
        { "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a v CDATA #IMPLIED>]><a v=\"&lt;&#65;\"><b/></a>",
            "line:1-" + refused },
        { "<!DOCTYPE a [<!ATTLIST a xmlns:p CDATA \"urn:p\">]><a/>", "line:1-" + refused },
        { "<!DOCTYPE a SYSTEM \"a.dtd\" [ ]><a/>", "line:1-" + refused },
        { "<!DOCTYPE a\n[]><a/>", "line:2-" + refused },
        { manyUses, "line:1-" + refused },
        { defaults, "line:2-" + refused },
        // With an external subset (never read) the parser would let an undeclared entity pass.
        { "<!DOCTYPE a SYSTEM \"a.dtd\"><a>x&e;y</a>", "line:1-'&e;'-Not well formed" },
        { "<!DOCTYPE a SYSTEM \"a.dtd\"><a\nv=\"&e;\"/>", "line:2-'&e;'-Not well formed" },
    };
    for (const Case& c : cases) {
        Walk w = walk(c.doc);
        // The expected code is derived from the expected message: a text naming the document type
        // means the bounds code, and the two undeclared references mean not well formed.
        const bool subset = c.message.find("DOCTYPE") != std::string::npos;
        // The undeclared reference is an error of the document; the subset only beyond our bounds.
        EXPECT_EQ(w.code, subset ? lmx::ELMX_MARKUP_BEYOND_BOUNDS : lmx::ELMX_NOT_WELL_FORMED) << c.doc.substr(0, 200);
        EXPECT_EQ(w.message, c.message) << c.doc.substr(0, 200);
        // A document type is refused before its root is reported.
        if (subset) {
            EXPECT_TRUE(w.starts.empty()) << c.doc.substr(0, 200);
        }
    }
    // A document type without an internal subset is still read.
    for (const std::string doc : { "<!DOCTYPE a><a><b/></a>", "<!DOCTYPE a SYSTEM \"x[1].dtd\"><a><b/></a>",
             "<!DOCTYPE a PUBLIC \"-//p//EN\" \"a.dtd\"><a><b/></a>" }) {
        // The brackets of x[1].dtd stand inside the quoted system identifier and must not be taken
        // for an internal subset.
        Walk plain = walk(doc);
        EXPECT_EQ(plain.code, 0) << plain.message;
        EXPECT_EQ(plain.starts, (std::vector<std::string> { "a", "b" })) << doc;
    }
}

namespace {

// Every event of a file read in pieces, up to the end of its root or the first error.
Walk walkFile(const std::string& path)
{
    Walk w;
    // No namespace map is set and no ids are collected, so the nsIds of this Walk stay empty and
    // only code, message and starts can be compared with those of walk.
    lmx::c_xml_reader_file reader(path);
    int depth = 0;
    for (;;) {
        std::string name;
        int code = reader.get_element_event(&name);
        if (code != 0) {
            reader.handle_reader_error(lmx::elmx_error(code), name);
            w.code = code;
            w.message = reader.get_error_message();
            return w;
        }
        // The depth is lowered in the condition of the second branch, after the test for an end
        // event. The short circuit matters: any other event would otherwise count as a closed
        // element.
        if (reader.get_current_event() == lmx::c_xml_reader::EXE_START) {
            w.starts.push_back(reader.get_local_name());
            ++depth;
        } else if (reader.get_current_event() == lmx::c_xml_reader::EXE_END && --depth == 0) {
            return w;
        }
    }
}

// The zero high byte is right for ASCII input only. The byte order mark is included, which units
// below leaves to its caller.
std::string utf16le(const std::string& text)
{
    std::string out = "\xff\xfe";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

} // namespace

// A start tag of more attributes, or an element of more namespaces in scope, than a file of ours
// holds is refused from the text, with its reason and line, before the parser pays the square of
// their number: from memory, from a file read in pieces, in UTF-16 and in two-byte units after a
// one-byte declaration of ISO-10646-UCS-2. The plain document reads in each form.
TEST(LmxReaderSafety, CostlyStartTagsAreRefusedBeforeTheParserSeesThem)
{
    const std::string plain = "<?xml version=\"1.0\"?>\n<a xmlns:cc=\"urn:cc\">\n<cc:b v=\"1\"/>\n</a>\n";
    // An empty reason marks the document that has to be accepted. It runs through each form first,
    // so a form that the reader could not read at all would show here and not pass as a refusal.
    std::vector<VelquorTest::CostlyTag> documents { { "the plain document", plain, "" } };
    for (auto& costly : VelquorTest::costlyStartTags(plain))
        documents.push_back(std::move(costly));
    const VelquorTest::TestFolder made("lmx-costly");
    ASSERT_TRUE(made.isValid());
    const std::string path = made.path() + "/costly.xml";
    enum class Form { Bytes, Utf16, Ucs2Declared };
    for (const auto& costly : documents) {
        // Form by form the same text is encoded anew, so neither the expected reason nor the line
        // may depend on the width of the units.
        for (const Form form : { Form::Bytes, Form::Utf16, Form::Ucs2Declared }) {
            SCOPED_TRACE(costly.what
                + (form == Form::Utf16               ? " in UTF-16"
                        : form == Form::Ucs2Declared ? ", declared ISO-10646-UCS-2"
                                                     : ""));
            const std::string text = form == Form::Utf16 ? utf16le(costly.document)
                : form == Form::Ucs2Declared             ? VelquorTest::ucs2Declared(costly.document)
                                                         : costly.document;
            {
                // Closed at the end of this scope, before walkFile opens the same path. Binary
                // mode keeps the two-byte units as they are.
                std::ofstream out(path, std::ios::binary);
                out << text;
            }
            // The text is read once whole from memory and once in pieces from the file, and both
            // must give the same result, also where a piece ends inside a tag.
            for (const Walk& w : { walk(text), walkFile(path) }) {
                if (costly.reason.empty()) {
                    EXPECT_EQ(w.code, 0) << w.message;
                    // cc:b appears as b because starts holds local names.
                    EXPECT_EQ(w.starts, (std::vector<std::string> { "a", "b" }));
                } else {
                    EXPECT_EQ(w.code, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
                    EXPECT_EQ(w.message, "line:2-'" + costly.reason + "'-Markup beyond the reader's bounds");
                }
            }
        }
    }
}

namespace {

// The letter a becomes 00 61 in big-endian order and 61 00 in little-endian order. As in utf16le,
// the input must be ASCII.
std::string units(const std::string& text, bool bigEndian)
{
    std::string out;
    for (char c : text) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

} // namespace

// The scan reads each unit as the parser does: the first bytes give the width, the declaration's
// encoding the width after its closing quote. A document whose width libxml2 would change at a
// point of its own, or whose declaration names what the first bytes do not show, is refused before
// the parser reads on; so are four-byte units and EBCDIC, by each of their first words.
TEST(LmxReaderSafety, DocumentsAreScannedInTheWidthTheParserReads)
{
    // The body starts right after the closing quote of the encoding name, so it can be joined to a
    // one-byte declaration with the width changing exactly there. Its 300 attributes are too many,
    // while plainBody is the same document with a single one.
    const std::string body = " ?>\n<a>\n<b" + VelquorTest::manyAttributes(300) + "/>\n</a>\n";
    const std::string plainBody = " ?>\n<a>\n<b v=\"1\"/>\n</a>\n";
    const auto declared
        = [](const char* name) { return std::string("<?xml version=\"1.0\" encoding=\"") + name + "\""; };
    const std::string ucs2 = declared("ISO-10646-UCS-2");
    // The first piece the reader hands on is 16 KB: the encoding stands after it.
    const std::string farUcs2 = "<?xml version=\"1.0\"" + std::string(20000, ' ') + "encoding='iso-10646-ucs-2'";
    const std::string bomLe = "\xFF\xFE";
    const std::string bomBe = "\xFE\xFF";
    // Code 0 means the document reads, 47 that the 300 attributes were seen and refused, 15 that
    // the declaration and the bytes disagree, and 6 that the encoding is not supported. A 47 also
    // proves that the units were read in the right width, since the attributes could not be
    // counted otherwise. The first-word cases pass an explicit length because a zero byte would
    // end a plain literal early.
    struct Case {
        const char* what;
        std::string document;
        int code;
    } cases[] = {
        { "big-endian units after a one-byte UCS-2 declaration", ucs2 + units(plainBody, true), 0 },
        { "little-endian units after FF FE", ucs2 + bomLe + units(plainBody, false), 0 },
        { "300 attributes after a one-byte UCS-2 declaration", ucs2 + units(body, true), 47 },
        { "300 attributes after FF FE", ucs2 + bomLe + units(body, false), 47 },
        { "300 attributes after an encoding beyond the first piece", farUcs2 + units(body, true), 47 },
        { "UTF-16BE declaring UCS-2", units(ucs2 + plainBody, true), 0 },
        { "UTF-16BE after its mark declaring UCS-2", bomBe + units(ucs2 + plainBody, true), 0 },
        { "300 attributes in UTF-16BE declaring UCS-2", units(ucs2 + body, true), 47 },
        { "UTF-16LE declaring UCS-2 (iconv would read on big-endian)", units(ucs2 + plainBody, false), 15 },
        { "UTF-16LE after its mark declaring UCS-2", bomLe + units(ucs2 + plainBody, false), 15 },
        { "UTF-16LE declaring UTF-16", units(declared("UTF-16") + plainBody, false), 0 },
        { "UTF-16LE declaring UTF-8", units(declared("UTF-8") + plainBody, false), 0 },
        { "UTF-16LE declaring ISO-8859-1", units(declared("ISO-8859-1") + plainBody, false), 15 },
        { "UTF-16BE declaring US-ASCII", units(declared("US-ASCII") + plainBody, true), 15 },
        { "one byte declaring UTF-16", declared("UTF-16") + units(body, false), 15 },
        { "U+FFFE in UTF-16BE", units(declared("UTF-16") + " ?>\n<a>", true) + "\xFF\xFE" + units("</a>", true), 15 },
        { "four-byte units after a one-byte UCS-4 declaration", declared("ISO-10646-UCS-4") + "\0\0\0?\0\0\0>", 6 },
        { "EBCDIC after a one-byte declaration", declared("IBM037") + "\x6F\x6E", 6 },
        { "an encoding name longer than any taken", declared(std::string(100, 'U').c_str()) + "?><a/>", 6 },
        { "first word 00 00 00 3C", std::string("\0\0\0<\0\0\0a\0\0\0/\0\0\0>", 16), 6 },
        { "first word 3C 00 00 00", std::string("<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 16), 6 },
        { "first word 00 00 3C 00", std::string("\0\0<\0\0\0a\0\0\0/\0\0\0>\0", 16), 6 },
        { "first word 00 3C 00 00", std::string("\0<\0\0\0a\0\0\0/\0\0\0>\0\0", 16), 6 },
        { "first word 4C 6F A7 94", std::string("\x4C\x6F\xA7\x94\x93\xC0\x61\x61\x6E", 9), 6 },
    };
    const VelquorTest::TestFolder made("lmx-width");
    ASSERT_TRUE(made.isValid());
    const std::string path = made.path() + "/width.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(path, std::ios::binary);
            out << c.document;
        }
        // The file form adds the border between pieces, which matters for the declaration that is
        // longer than the first one.
        for (const Walk& w : { walk(c.document), walkFile(path) }) {
            EXPECT_EQ(w.code, c.code) << w.message;
            if (c.code == 0) {
                EXPECT_EQ(w.starts, (std::vector<std::string> { "a", "b" }));
            } else {
                // The attributes stand on b, so a may already have been reported when code 47
                // comes. With an encoding refusal no element may have been reported.
                EXPECT_TRUE(w.starts.empty() || c.code == 47);
            }
        }
    }
}

TEST(LmxReaderSafety, DocumentThatNeedsMoreMemoryThanThereIsFailsWithoutEndingTheProcess)
{
    if (!kAddressLimitMeaningful)
        GTEST_SKIP() << "the address space is no limit under AddressSanitizer";
    // One text of 64 MB, gathered into one value while the parser calls back.
    const std::string doc = "<a>" + std::string(64 * 1024 * 1024, 'x') + "</a>";
    // Runs inside the child process, so its return value is all that comes back. A wrong size
    // becomes -1, which keeps it apart from the reader's own codes.
    const auto read = [&doc] {
        lmx::c_xml_reader_memory reader(doc.data(), doc.size());
        std::string value;
        int code = reader.get_element_event();
        if (code == 0)
            code = reader.get_element_value(&value, lmx::EXWS_PRESERVE);
        if (code == 0 && value.size() != 64u * 1024 * 1024)
            code = -1;
        return code;
    };
    // The run without a limit comes first: it shows that the document itself is readable, so that
    // the failure of the second run can only come from the limit.
    const ChildPeakMemory enough = runInChild(read);
    ASSERT_TRUE(enough.finished);
    EXPECT_EQ(enough.result, 0);
    // The value alone takes 64 MB, twice the 32 MB passed here.
    const ChildPeakMemory tight = runInChildUnderAddressLimit(read, 32ul * 1024 * 1024);
    ASSERT_TRUE(tight.finished) << "the reader ended its process";
    // Running out of memory has to come back as an ordinary error code through the same call, with
    // the child ending normally.
    EXPECT_EQ(tight.result, int(lmx::ELMX_UNDEFINED_ERROR));
}

TEST(LmxReaderSafety, OneLargeEntityUsedThousandsOfTimesCostsLittle)
{
    // 2000 uses of 100 KB would expand to about 200 MB, twice the growth allowed below, so an
    // expanded value could not go unnoticed.
    std::string doc = "<!DOCTYPE a [<!ENTITY big \"" + std::string(100 * 1024, 'x') + "\">]><a>";
    for (int i = 0; i < 2000; ++i)
        doc += "&big;";
    doc += "</a>";
    const ChildPeakMemory run = runInChild([&doc] {
        lmx::c_xml_reader_memory reader(doc.data(), doc.size());
        std::string value;
        int code = reader.get_element_event();
        if (code == 0)
            code = reader.get_element_value(&value, lmx::EXWS_PRESERVE);
        return code;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
    // The code is checked in any build, the memory only where the measured peak says something
    // about the reader.
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
    }
}

TEST(LmxReader, AttributesAndNamesAreTokenised)
{
    // The xsi prefix is used before the declaration that binds it in the same tag, so names can be
    // resolved only once the whole tag is known.
    std::string doc = "<f:Fandeck xmlns:f=\"http://colorexchangeformat.com/CxF3-core\" xml:lang=\"de\" Id=\" a \" "
                      "xsi:schemaLocation=\"x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" f:Id=\"b\"/>";
    lmx::c_xml_reader_memory reader(doc.data(), doc.size());
    reader.set_ns_map(kMap);
    ASSERT_EQ(reader.get_element_event(), 0);
    lmx::c_cracked_name cracked = reader.get_cracked_name();
    EXPECT_EQ(cracked.get_prefix(), "f");
    EXPECT_EQ(cracked.get_local_name(), "Fandeck");
    EXPECT_EQ(cracked.get_element_ns_id(), 1000);
    const lmx::s_event_map elements[] = { { 1000, "Other", 5, 1 }, { 1000, "Fandeck", 7, 2 }, { 0, nullptr, 0, 0 } };
    // The result is the last field of the row that matches in both namespace id and local name, 2
    // for Fandeck; the row with a null name ends the table.
    EXPECT_EQ(reader.tokenise(elements, true), 2);
    EXPECT_EQ(reader.tokenise(elements, true, 2), lmx::TOKEN_UNKNOWN);
    // An attribute without a prefix has no namespace, even on an element that has one. So Id
    // matches its row and gives 8, but f:Id, with namespace id 1000, does not, although the local
    // name is the same.
    const lmx::s_event_map attributes[]
        = { { lmx::NS_ID_XML, "lang", 4, 7 }, { lmx::NS_ID_NONE, "Id", 2, 8 }, { 0, nullptr, 0, 0 } };
    std::vector<int> tokens, ids;
    std::string name, value;
    while (reader.get_attribute_event(&name) == lmx::c_xml_reader::EXAE_ATTRIBUTE) {
        tokens.push_back(reader.tokenise(attributes, false));
        ids.push_back(reader.get_attribute_ns_id());
        // name is the qualified name, so only the attribute without a prefix gets here. Collapsing
        // removes the outer spaces of " a ".
        if (name == "Id") {
            ASSERT_TRUE(reader.get_attribute_value(&value, lmx::EXWS_COLLAPSE));
            EXPECT_EQ(value, "a");
        }
    }
    EXPECT_EQ(tokens, (std::vector<int> { 7, 8, lmx::TOKEN_UNKNOWN, lmx::TOKEN_UNKNOWN }));
    // Four attributes are delivered in document order; the two xmlns declarations are left out.
    // The xml prefix is known without a declaration.
    EXPECT_EQ(ids, (std::vector<int> { lmx::NS_ID_XML, lmx::NS_ID_NONE, lmx::NS_ID_XSI, 1000 }));
    // The loop above has already met the end of the tag, and asking again gives the same answer
    // and not an error.
    EXPECT_EQ(reader.get_attribute_event(&name), lmx::c_xml_reader::EXAE_EMPTY_TAG);
}

// The mapping needs no reader, so it is checked directly, including codes that the documents above
// do not all produce. It is not one to one: 89 and 26 both become 23, so the parser's number
// cannot be recovered from the result.
TEST(LmxReader, ParserCodesMapToTheRuntimesCodes)
{
    struct Case {
        int parser;
        int code;
    } cases[]
        = { { 42, 3 }, { 77, 34 }, { 76, 12 }, { 73, 11 }, { 81, 15 }, { 89, 23 }, { 26, 23 }, { 4, 5 }, { 32, 6 } };
    for (const Case& c : cases)
        EXPECT_EQ(lmx::c_xml_reader::map_parser_error(c.parser), c.code) << c.parser;
}

} // namespace
