// Whole documents through the root: reading, writing back, the custom resources' foreign content,
// the accessors, the collections, objects and physical attributes, and files.
#include "ChildPeakMemory.h"
#include "CostlyStartTags.h"
#include "EntityBombs.h"
#include "ModelTestSupport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <map>
#include <sys/stat.h>

namespace {

using cxftest::fragment;

// Paths are built from the VELQUOR_TEST_DATA macro, which has to be defined when this is compiled.
// The name is joined with a slash, so it is given without a leading one.
std::string fixture(const std::string& name)
{
    return std::string(VELQUOR_TEST_DATA) + "/" + name;
}

std::string slurp(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison in the
    // file tests relies on. A file that cannot be opened gives an empty string here, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// xmllint --noout (well-formedness and namespaces only); -1 when xmllint is missing.
int wellFormedVerdict(const std::string& text)
{
#ifdef CXF_XMLLINT
    // One file name serves each call, so the text of the previous call is overwritten.
    std::string path = cxftest::tempFolder() + "/wellformed.xml";
    {
        // The inner block closes the stream, and so flushes it, before the fork; otherwise xmllint
        // could read a file that is still partly in the buffer.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // In the child, standard output and standard error go to /dev/null, so xmllint's messages
        // do not mix with the test log. If the device cannot be opened the child goes on with the
        // streams it inherited.
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execl(CXF_XMLLINT, "xmllint", "--noout", "--nonet", path.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child without running exit handlers or
        // flushing output buffers copied from the parent, and 127 reaches the caller as a verdict
        // other than zero.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal end gives xmllint's own exit code, 0 meaning well formed. A child ended by a signal
    // gives 99, so a crash counts as a refusal and cannot be taken for the -1 of a missing tool.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
#else
    (void)text;
    // Callers must let -1 pass: they either test for a verdict of at most 0 or compare it only
    // when it is 0 or more.
    return -1;
#endif
}

std::string narrow(const std::wstring& text)
{
    return lmx::convert(text);
}

// An element as libxml2 sees it: namespace, local name, attributes (sorted, with their
// namespaces), text and children; comments and the form of the text do not count.
std::string shapeOf(xmlNodePtr node)
{
    std::string out;
    // A CDATA section and plain text with the same characters add the same string, so a writer may
    // turn one into the other without changing the shape.
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        out += reinterpret_cast<const char*>(node->content);
        return out;
    }
    if (node->type != XML_ELEMENT_NODE)
        return out;
    // The namespace URI stands in place of the prefix: an element f:a bound to urn:f begins as
    // "{urn:f}a", and one in no namespace begins with "{}". Two texts that differ only in prefixes
    // therefore have the same shape.
    out += "{" + std::string(node->ns ? reinterpret_cast<const char*>(node->ns->href) : "") + "}";
    out += reinterpret_cast<const char*>(node->name);
    // The map puts the attributes in order of namespace and name, so their order in the source
    // does not matter. libxml2 keeps xmlns declarations apart from node->properties, so a repeated
    // or moved declaration does not count either.
    std::map<std::string, std::string> attributes;
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        // xmlNodeGetContent returns a string the caller owns, hence the xmlFree after it has been
        // copied into the map.
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        attributes["{" + std::string(a->ns ? reinterpret_cast<const char*>(a->ns->href) : "") + "}"
            + reinterpret_cast<const char*>(a->name)]
            = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
    }
    for (const auto& a : attributes)
        out += " " + a.first + "=" + a.second;
    // The brackets keep nesting apart from sequence: a holding b gives "{}a({}b())", while a
    // followed by b gives "{}a(){}b()".
    out += "(";
    for (xmlNodePtr c = node->children; c; c = c->next)
        out += shapeOf(c);
    return out + ")";
}

// The shape of a text read as a document on its own; empty when libxml2 refuses it, namespace
// errors included.
std::string shapeOfDocument(const std::string& text)
{
    // libxml2 remembers its last error between calls. Without this reset, an error left by an
    // earlier parse would make a good text look refused.
    xmlResetLastError();
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return std::string();
    // libxml2 can return a tree in spite of a namespace error, such as an undeclared prefix, so a
    // non-null document is not enough. Warnings lie below XML_ERR_ERROR and are let through.
    bool clean = xmlGetLastError() == nullptr || xmlGetLastError()->level < XML_ERR_ERROR;
    std::string out = clean && xmlDocGetRootElement(doc) ? shapeOf(xmlDocGetRootElement(doc)) : std::string();
    xmlFreeDoc(doc);
    return out;
}

// libxml2's own copy of the n-th child element of the first element named parent: its outer XML,
// whose namespaces libxml2 reconciles itself.
std::string libxmlOuterXml(const std::string& document, const std::string& parent, int n)
{
    // The reader works on the caller's bytes, so the document string has to outlive the loop; it
    // does, being a reference held by the caller.
    xmlTextReaderPtr reader = xmlReaderForMemory(document.data(), static_cast<int>(document.size()), nullptr,
        nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::string out;
    // A negative depth means that the parent has not been met yet. seen starts at -1 because it is
    // incremented before it is compared, which gives the first child the number 0.
    int depth = -1;
    int seen = -1;
    // xmlTextReaderRead returns 1 for a node, 0 at the end and -1 on an error, so the loop also
    // ends at the first malformed spot. What was found before that is still returned.
    while (reader && xmlTextReaderRead(reader) == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
            continue;
        const char* name = reinterpret_cast<const char*>(xmlTextReaderConstName(reader));
        // The comparison is with the qualified name, so the parent is given with its prefix as the
        // document writes it, for example "cc:CustomResources".
        if (depth < 0 && parent == name) {
            depth = xmlTextReaderDepth(reader);
            continue;
        }
        // Only direct children are counted; deeper elements fail the depth test before seen is
        // touched. The scan does not stop at the parent's end tag, so n has to be below the number
        // of its child elements, which the calling test asserts first.
        if (depth >= 0 && xmlTextReaderDepth(reader) == depth + 1 && ++seen == n) {
            // The outer XML is a string the caller owns, copied and then freed. A null result
            // becomes an empty string, which shapeOfDocument in turn reports as an empty shape.
            xmlChar* outer = xmlTextReaderReadOuterXml(reader);
            out = outer ? reinterpret_cast<const char*>(outer) : "";
            xmlFree(outer);
            break;
        }
    }
    xmlFreeTextReader(reader);
    return out;
}

// The code starts at -1, which is not a value the tests expect, so a result that was never filled
// in cannot pass for a success.
struct Loaded {
    int code = -1;
    cc::CxF document;
};

std::unique_ptr<Loaded> loadText(const std::string& text)
{
    std::unique_ptr<Loaded> r(new Loaded);
    lmx::elmx_error code = lmx::ELMX_OK;
    // The document is read by the constructor and then assigned to the one in the result, so tests
    // that go through here check the assigned copy as well as the reading.
    cc::CxF read(text, &code);
    r->code = code;
    r->document = read;
    return r;
}

// --- Whole documents ---------------------------------------------------------------------------

TEST(CxfDocument, TheHandWrittenDocumentReadsAndWritesBackTheSameText)
{
    cc::CxF document;
    // ASSERT stops the test here when loading fails, since what follows would only describe an
    // empty document.
    ASSERT_EQ(document.loadFile(fixture("document-full.cxf")), 0);
    const std::string first = narrow(document.writeString());
    ASSERT_FALSE(first.empty());
    // rfind with position 0 can only match at the very start, so this asks whether the text begins
    // with the declaration and the root's start tag. On failure only the first 200 characters are
    // printed.
    EXPECT_EQ(first.rfind(CXF_DECL "<cc:CxF xmlns:cc=", 0), 0u) << first.substr(0, 200);
    // One tab per level: the object sits at level 3, its creation date at level 4.
    EXPECT_NE(first.find("\n\t\t\t<cc:Object ObjectType=\"Standard\""), std::string::npos);
    EXPECT_NE(first.find("\n\t\t\t\t<cc:CreationDate>2026-03-01T10:00:00Z</cc:CreationDate>\n"), std::string::npos);
    EXPECT_SCHEMA_VALID(first);

    // The hand-written source may be laid out differently from what the model writes, so the
    // comparison is between the first and the second writing: once written, the text has to be
    // stable.
    cc::CxF again;
    ASSERT_EQ(again.loadString(document.writeString()), 0);
    EXPECT_EQ(narrow(again.writeString()), first);

    // What the model kept of each kind of content.
    const cc::Resources& resources = document.get_Resources();
    // The counts and values from here on are those of document-full.cxf. A change to that file has
    // to be matched here, and in the other tests that load it.
    const cc::Object& patch = resources.get_ObjectCollection().get_Object(0);
    EXPECT_EQ(patch.size_TagCollection(), 5u);
    EXPECT_EQ(patch.get_TagCollection(3).get_Name(), L"t4");
    const cc::PhysicalAttributes& physical = patch.get_PhysicalAttributes();
    EXPECT_EQ(physical.get_FinishType().getenum_FinishType(), cc::FinishType::EFinishType_Matte);
    EXPECT_EQ(physical.get_TargetType().get_OtherType(), L"house chart");
    EXPECT_EQ(physical.get_Thickness().get_Units(), L"um");
    EXPECT_EQ(physical.size_Gloss(), 2u);
    // The blanks on both sides of the text survive the reading, as do those of the string
    // parameter further down. The address of a profile is treated differently: a later test reads
    // " u " as "u".
    EXPECT_EQ(physical.get_CustomAttributeString(0).get_CustomAttributeString(), L"  North  ");
    EXPECT_EQ(physical.get_Image(0).get_ImageType().size(), 8u);
    EXPECT_EQ(document.get_SizeOfColorSpecification(), 1u);
    const cc::ProfileType& profile = resources.get_ProfileCollection().get_Profile(0);
    // The attribute is compared through its enumeration value, not its text, so this covers the
    // mapping from the written word to the constant.
    EXPECT_EQ(profile.getenum_Direction(), cc::ProfileType::EDirection_Profile_Both);
    EXPECT_EQ(profile.get_ProfileChoice().get_ProfileFile().get_ProfileFile().bytes(),
        (std::vector<unsigned char> { 0, 1, 2, 3, 4 }));
    // An ASSERT, because the next three lines index the parameters 0 to 2. They hold one value of
    // each kind: a double, an integer and a string.
    ASSERT_EQ(profile.size_Parameters(), 3u);
    EXPECT_EQ(profile.get_Parameters(0).get_ValueChoice().get_DoubleValue(), 1000.0);
    // The lowest 32-bit integer is accepted. The other end is covered in ReadingCodes, where
    // 2147483648, one above the highest, gives 36.
    EXPECT_EQ(profile.get_Parameters(1).get_ValueChoice().get_IntegerValue(), INT32_MIN);
    EXPECT_EQ(profile.get_Parameters(2).get_ValueChoice().get_StringValue(), L" keep  spaces ");
    EXPECT_TRUE(profile.isset_Created());
    EXPECT_EQ(resources.get_ProfileCollection().get_Profile(1).get_ProfileChoice().get_ProfileURI(),
        L"http://example.invalid/profiles/p2.icc");
    EXPECT_EQ(document.get_CustomResources().size_inner_CustomResources(), 3u);
}

TEST(CxfDocument, RootForms)
{
    // The expected codes fall into groups: 16 for a root other than the one asked for, 10 for a
    // child that is repeated or out of order, and 39 for an attribute the root does not know. Text
    // after the root's end tag is not read, so even a broken tag there gives 0.
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        { "<cc:CxF/>", 0 },
        { "<cc:CxF></cc:CxF>", 0 },
        { "<cc:CxF><cc:Resources/></cc:CxF> trailing text, <unclosed", 0 },
        { "<cc:FileInformation/>", 16 },
        { "<cc:CxF><cc:Resources/><cc:FileInformation/></cc:CxF>", 10 },
        { "<cc:CxF><cc:Resources/><cc:Resources/></cc:CxF>", 10 },
        { "<cc:CxF other=\"1\"/>", 39 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = loadText(fragment(c.text));
        EXPECT_EQ(r->code, c.code);
    }
    auto empty = loadText(fragment("<cc:CxF/>"));
    // A root without children is still written as a start tag, a line break and an end tag, never
    // in the self-closing form it was read from.
    EXPECT_EQ(narrow(empty->document.writeString()), CXF_DECL "<cc:CxF" CXF_NS ">\n</cc:CxF>\n");
    auto resourcesOnly = loadText(fragment("<cc:CxF><cc:Resources/></cc:CxF>"));
    EXPECT_FALSE(resourcesOnly->document.isset_FileInformation());
    EXPECT_TRUE(resourcesOnly->document.isset_Resources());
    // Unsetting has to remove the element from the written text as well, not merely empty it, so
    // the name is searched for in the output.
    resourcesOnly->document.unset_Resources();
    EXPECT_EQ(narrow(resourcesOnly->document.writeString()).find("Resources"), std::string::npos);
}

// --- Custom resources ----------------------------------------------------------------------------

TEST(CxfCustomResources, KeptElementsReadOnTheirOwnAsTheSameElements)
{
    // libxml2's reader stops at the words after the root, which the model ignores.
    std::string source = slurp(fixture("document-full.cxf"));
    // The 9 is the length of "</cc:CxF>", so the cut falls just behind the root's end tag and
    // keeps it.
    source.resize(source.find("</cc:CxF>") + 9);
    cc::CxF document;
    ASSERT_EQ(document.loadFile(fixture("document-full.cxf")), 0);
    const cc::CustomResources& custom = document.get_CustomResources();
    ASSERT_EQ(custom.size_inner_CustomResources(), 3u);
    // names and uris run in parallel with the order of the children in the file, and the index i
    // is used for both the model and libxml2's copy.
    const char* names[] = { "vq:Fandeck", "vq:Note", "other:Extra" };
    const char* uris[] = { "urn:velquor:test-extension", "urn:velquor:test-extension", "urn:velquor:other" };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        std::string ns, name, text;
        // get_any hands out the namespace URI, the name with its prefix, and the element's text
        // through three pointers.
        custom.get_inner_CustomResources(i).get_any(&ns, &name, &text);
        EXPECT_EQ(name, names[i]);
        EXPECT_EQ(ns, uris[i]);
        // The captured text is parsed with nothing around it, so it has to carry the declarations
        // of the prefixes it uses, even those made on an ancestor in the source.
        const std::string own = shapeOfDocument(text);
        // This check gives the next comparison its meaning: shapeOfDocument returns an empty
        // string for a refused text, and two refused texts would compare as equal.
        EXPECT_FALSE(own.empty()) << "does not parse on its own: " << text;
        // libxml2's own subtree copy, whose namespaces it reconciles, is the same element.
        EXPECT_EQ(own, shapeOfDocument(libxmlOuterXml(source, "cc:CustomResources", i))) << text;
        // A copy reports no namespace or name, and the same text.
        cc::inner_CustomResources copy(custom.get_inner_CustomResources(i));
        // The strings start as "x" so that the test can tell an empty string written by get_any
        // from an argument it left alone.
        std::string copyNs = "x", copyName = "x", copyText;
        copy.get_any(&copyNs, &copyName, &copyText);
        EXPECT_EQ(copyNs + copyName, "");
        EXPECT_EQ(copyText, text);
    }

    // The kept attributes of the element itself, in order, and the written document with the
    // declaration of their prefix.
    ASSERT_EQ(custom.sizeany_attribute(), 3u);
    std::string ns, name, value;
    // Attribute 0 has a prefix and so a namespace. Its value comes back with the entity resolved,
    // as "hand & written", not in its escaped form.
    custom.getany_attribute(0, &ns, &name, &value);
    EXPECT_EQ(ns + "|" + name + "|" + value, "urn:velquor:test-extension|vq:origin|hand & written");
    custom.getany_attribute(2, &ns, &name, &value);
    EXPECT_EQ(name + "|" + value, "plain|yes");
    // The copy no longer reports the attribute's namespace, as with the copied children above.
    // Even so, marshalling it has to declare the vq prefix, because the attribute would otherwise
    // use a prefix with no binding.
    cc::CustomResources copy(custom);
    copy.getany_attribute(0, &ns, &name, &value);
    EXPECT_EQ(ns, "");
    std::string alone;
    ASSERT_EQ(copy.marshal(&alone), 0);
    EXPECT_NE(alone.find("<cc:CustomResources" CXF_NS " xmlns:vq=\"urn:velquor:test-extension\" vq:origin="),
        std::string::npos)
        << alone;
    // At most 0 accepts both a good verdict and the -1 given when xmllint is missing.
    EXPECT_EQ(wellFormedVerdict(alone) <= 0, true) << alone;
    const std::string written = narrow(document.writeString());
    int verdict = wellFormedVerdict(written);
    if (verdict >= 0) {
        EXPECT_EQ(verdict, 0) << written;
    }
}

TEST(CxfCustomResources, ForeignAndCoreChildren)
{
    const std::string three = "<cc:CustomResources xmlns:f=\"urn:f\"><f:a k=\"1\"><!-- c --><f:b/></f:a><f:c>x &amp; y</f:c>"
                              "<f:d/></cc:CustomResources>";
    cc::CustomResources custom;
    // Both temporary strings live until the call has returned, and fragment gives equal text for
    // equal input, so the pointer and the size belong together.
    ASSERT_EQ(lmx::unmarshal(&custom, fragment(three).data(), fragment(three).size()), 0);
    ASSERT_EQ(custom.size_inner_CustomResources(), 3u);
    std::string text;
    // Null is accepted for the parts the caller does not want.
    custom.get_inner_CustomResources(0).get_any(nullptr, nullptr, &text);
    // The capture changes the form but not the element: the declaration of f comes down from the
    // parent, the comment is dropped, and the empty f:b is written as a start and an end tag.
    EXPECT_EQ(text, "<f:a xmlns:f=\"urn:f\" k=\"1\"><f:b></f:b></f:a>");
    std::string written;
    ASSERT_EQ(custom.marshal(&written), 0);
    // Each kept element goes on a line of its own, indented by one tab, and each repeats the
    // declaration of f because each was captured separately. The ampersand has to stay escaped.
    EXPECT_NE(written.find(">\n\t<f:a xmlns:f=\"urn:f\" k=\"1\"><f:b></f:b></f:a>\n\t<f:c xmlns:f=\"urn:f\">x &amp; y</f:c>\n"),
        std::string::npos)
        << written;

    // What counts is the namespace, not the prefix. An unprefixed element in no namespace is
    // foreign and gives 0; the same element under a default namespace equal to the core one gives
    // 10, as cc:Object does.
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        { "<cc:CustomResources xmlns:f=\"urn:f\"><f:a/><cc:Object/></cc:CustomResources>", 10 },
        { "<cc:CustomResources><plain/></cc:CustomResources>", 0 },
        { "<cc:CustomResources xmlns=\"http://colorexchangeformat.com/CxF3-core\"><plain/></cc:CustomResources>", 10 },
        { "<cc:FileInformation/>", 16 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new object for each case, so that children kept from one text cannot influence the
        // next.
        cc::CustomResources r;
        std::string doc = fragment(c.text);
        EXPECT_EQ(lmx::unmarshal(&r, doc.data(), doc.size()), c.code);
    }

    // A default entry made present by set_any, and the modifying get on an empty list.
    cc::CustomResources made;
    // Called for its effect: on an empty list, asking the non-const object for entry 0 creates
    // that entry, which the following lines then read and fill.
    made.get_inner_CustomResources(0);
    std::string ns = "x", nm = "x", tx = "x";
    made.get_inner_CustomResources(0).get_any(&ns, &nm, &tx);
    EXPECT_EQ(ns + nm + tx, "");
    // Text given through set_any is written exactly as it stands, self-closing tag included,
    // whereas elements captured from a document come out with separate start and end tags.
    made.get_inner_CustomResources(0).set_any("<z:q xmlns:z=\"urn:z\"/>");
    ASSERT_EQ(made.marshal(&written), 0);
    EXPECT_NE(written.find("\n\t<z:q xmlns:z=\"urn:z\"/>\n"), std::string::npos);
}

// --- Accessors -----------------------------------------------------------------------------------

const char* const kAccessorDocument = "<cc:CxF><cc:Resources><cc:ObjectCollection>"
    "<cc:Object ObjectType=\"S\" Name=\"one\" Id=\"A1\"><cc:CreationDate>2026-01-01T00:00:00</cc:CreationDate>"
    "<cc:ColorValues>"
    "<cc:ColorCIELab ColorSpecification=\"c\"><cc:L>50</cc:L><cc:A>1</cc:A><cc:B>2</cc:B></cc:ColorCIELab>"
    "<cc:ColorCIEXYZ ColorSpecification=\"c\"><cc:X>10</cc:X><cc:Y>20</cc:Y><cc:Z>30</cc:Z></cc:ColorCIEXYZ>"
    "<cc:ColorCIELab ColorSpecification=\"c\"><cc:L>60</cc:L><cc:A>3</cc:A><cc:B>4</cc:B></cc:ColorCIELab>"
    "<cc:ColorSRGB ColorSpecification=\"c\"><cc:R>255</cc:R><cc:G>128</cc:G><cc:B>0</cc:B></cc:ColorSRGB>"
    "<cc:ColorAdobeRGB ColorSpecification=\"c\"><cc:R>1</cc:R><cc:G>2</cc:G><cc:B>3</cc:B><cc:Alpha>0.5</cc:Alpha>"
    "</cc:ColorAdobeRGB>"
    "<cc:CustomSpectrum ColorSpecification=\"c\"><cc:SpectralPoint WL=\"400\">0.1</cc:SpectralPoint>"
    "<cc:SpectralPoint WL=\"500\">0.2</cc:SpectralPoint><cc:SpectralPoint WL=\"600\">0.3</cc:SpectralPoint>"
    "</cc:CustomSpectrum>"
    "<cc:ColorDensity ColorSpecification=\"c\"><cc:Density>1.5</cc:Density><cc:Status>T</cc:Status>"
    "<cc:Filter>Visual</cc:Filter></cc:ColorDensity>"
    "<cc:ReflectanceSpectrum ColorSpecification=\"spec-7\" StartWL=\"380\">0.5 0.6</cc:ReflectanceSpectrum>"
    "</cc:ColorValues><cc:DeviceColorValues>"
    "<cc:ColorRGB ColorSpecification=\"c\"><cc:R>1</cc:R><cc:G>2</cc:G><cc:B>3</cc:B></cc:ColorRGB>"
    "<cc:ColorHSL ColorSpecification=\"c\"><cc:Hue>1</cc:Hue><cc:Saturation>2</cc:Saturation>"
    "<cc:Lightness>3</cc:Lightness></cc:ColorHSL>"
    "<cc:ColorHSL ColorSpecification=\"c\"><cc:Hue>4</cc:Hue><cc:Saturation>5</cc:Saturation>"
    "<cc:Lightness>6</cc:Lightness></cc:ColorHSL>"
    "</cc:DeviceColorValues></cc:Object>"
    "<cc:Object ObjectType=\"S\" Name=\"two\" Id=\"A1\"><cc:CreationDate>2026-01-01T00:00:00</cc:CreationDate>"
    "</cc:Object>"
    "</cc:ObjectCollection></cc:Resources></cc:CxF>";

TEST(CxfAccessors, Table)
{
    auto r = loadText(fragment(kAccessorDocument));
    ASSERT_EQ(r->code, 0);
    // The reference is const so that the const overloads are chosen. On a non-const document some
    // getters add entries, which would defeat the comparison with the text taken here.
    const cc::CxF& d = r->document;
    const std::wstring before = d.writeString();
    ASSERT_FALSE(before.empty());
    using V = cc::inner_ColorValues;
    using D = cc::inner_DeviceColorValues;
    // Every const call, each checked for leaving the document as it was.
    struct Call {
        // Each call is held as a function and run in the loop below, so the document can be
        // compared straight after it and a change can be pinned on one entry.
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    // Each number is followed by a blank, so the count shows in the result: the sRGB entry gives
    // "255 128 0 " and an empty list gives the empty string.
    auto vec = [](const std::vector<double>& v) {
        std::string s;
        for (double x : v)
            s += lmx::double_to_string(x) + " ";
        return s;
    };
    auto pos = [](const std::vector<uint64_t>& v) {
        std::string s;
        for (uint64_t x : v)
            s += std::to_string(x) + " ";
        return s;
    };
    // The entry numbers follow the order in the first object's ColorValues: 0 Lab, 1 XYZ, 2 Lab, 3
    // sRGB, 4 Adobe RGB, 5 custom spectrum, 6 density, 7 reflectance. That is why Lab is found at
    // "0 2 " and why 7 carries "spec-7". Both objects share the Id A1, and searches by Id settle
    // on the first.
    const std::vector<Call> calls = {
        { "name of reflectance", [] { return cc::CxF::get_ColorSpaceName(V::EReflectanceSpectrum); },
            "ReflectanceSpectrum" },
        { "name of sRGB", [] { return cc::CxF::get_ColorSpaceName(V::EColorSRGB); }, "EColorSRGB" },
        { "name of custom colour space", [] { return cc::CxF::get_ColorSpaceName(V::ECustomColorSpace); },
            "EIHaveNoIdea!!" },
        { "name of 40", [] { return cc::CxF::get_ColorSpaceName(40); }, "EIHaveNoIdea!!" },
        { "name of nothing", [] { return cc::CxF::get_ColorSpaceName(V::Echoice_not_set); }, "Echoice_not_set" },
        { "sRGB numbers",
            [&] {
                // kind is filled in by the call. The numbers alone would not show which colour
                // space they came from, so the name is added to the result.
                V::elmx_chosen kind;
                std::string s = vec(d.colorValuesToVector(0, 3, &kind));
                return s + (kind == V::EColorSRGB ? "sRGB" : "?");
            },
            "255 128 0 sRGB" },
        { "Adobe RGB numbers", [&] { return vec(d.colorValuesToVector(0, 4)); }, "1 2 3 0.5 " },
        { "custom spectrum numbers", [&] { return vec(d.colorValuesToVector(0, 5)); }, "0.1 0.2 0.3 " },
        { "density number", [&] { return vec(d.colorValuesToVector(0, 6)); }, "1.5 " },
        { "past the entries",
            [&] {
                // kind begins as a real colour space on purpose: only if the call resets it for a
                // missing entry does the result read "none".
                V::elmx_chosen kind = V::EColorSRGB;
                std::string s = vec(d.colorValuesToVector(0, 99, &kind));
                return s + (kind == V::Echoice_not_set ? "none" : "?");
            },
            "none" },
        { "past the objects", [&] { return vec(d.colorValuesToVector(7, 0)); }, "" },
        { "first of two with one Id", [&] { return std::to_string(d.indexOfObject(L"A1")); }, "0" },
        { "by Id takes the first", [&] { return narrow(d.get_ObjectByID(L"A1").get_Name()); }, "one" },
        { "case differs", [&] { return std::to_string(d.indexOfObject(L"a1")); }, "-1" },
        { "trailing blank", [&] { return std::to_string(d.indexOfObject(L"A1 ")); }, "-1" },
        { "unknown Id gives an empty object", [&] { return narrow(d.get_ObjectByID(L"B").get_Id()); }, "" },
        { "Lab positions", [&] { return pos(d.indexsOfColorSpace(0, V::EColorCIELab)); }, "0 2 " },
        { "XYZ position", [&] { return std::to_string(d.indexOfColorSpace(0, V::EColorCIEXYZ)); }, "1" },
        { "first Lab", [&] { return lmx::double_to_string(d.get_ColorCIELab(0).get_L()); }, "50" },
        { "Lab by Id", [&] { return lmx::double_to_string(d.get_ColorCIELab(L"A1").get_L()); }, "50" },
        { "no Lab on the second", [&] { return std::string(d.get_ColorCIELab(1).isset_Name() ? "?" : "empty"); },
            "empty" },
        { "specification of the spectrum", [&] { return narrow(d.get_ColorSpaceSpecification(L"A1", 7)); },
            "spec-7" },
        { "specification of a Lab entry", [&] { return narrow(d.get_ColorSpaceSpecification(L"A1", 0)); }, "" },
        { "HSL values", [&] { return std::to_string(d.get_DeviceColorHSL(0).size()); }, "2" },
        { "RGB values", [&] { return std::to_string(d.get_DeviceColorRgb(0).size()); }, "1" },
        // Two HSL values in a row are one entry of the run kind.
        { "HSL entries", [&] { return std::to_string(d.get_DeviceColorValuesForType(0, D::EColorHSL).size()); },
            "1" },
        { "device positions", [&] { return pos(d.indexsOfColorSpace(0, D::EColorRGB)); }, "0 " },
        { "no CMYK", [&] { return std::to_string(d.get_DeviceColorCMYK(0).size()); }, "0" },
        { "colour values copy", [&] { return std::to_string(d.get_ColorValues(0).size_inner_ColorValues()); },
            "8" },
        { "colour values past the end", [&] { return std::to_string(d.get_ColorValues(9).size_inner_ColorValues()); },
            "0" },
        { "profiles", [&] { return std::to_string(d.get_SizeOfProfile()); }, "0" },
        { "specifications", [&] { return std::to_string(d.get_SizeOfColorSpecification()); }, "0" },
        { "profile by Id", [&] { return narrow(d.get_ProfileByID(L"P").get_Id()); }, "" },
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
        // The whole written text is compared, so an element that became present shows up even if
        // it is empty. EXPECT_TRUE keeps both long texts out of the failure message.
        EXPECT_TRUE(d.writeString() == before) << "a const call changed the document";
    }
}

TEST(CxfAccessors, CountsThatMakeTheirListsPresent)
{
    cc::CxF fresh;
    // The order matters. The profile and specification counts come first to show that they leave
    // Resources absent; get_SizeOfObject then makes it present, and after that the difference
    // could no longer be seen.
    EXPECT_EQ(fresh.get_SizeOfProfile(), 0u);
    EXPECT_EQ(fresh.get_SizeOfColorSpecification(), 0u);
    EXPECT_FALSE(fresh.isset_Resources());
    EXPECT_EQ(fresh.get_SizeOfObject(), 0u);
    EXPECT_TRUE(fresh.isset_Resources());
    // A present collection without an object cannot be written: the empty text, no code.
    EXPECT_TRUE(fresh.writeString().empty());
    cc::ObjectCollection empty;
    std::string text;
    // The same failure seen directly: marshal reports code 46 for a collection without an object,
    // where writeString can only return an empty text.
    EXPECT_EQ(empty.marshal(&text), 46);

    auto one = loadText(fragment("<cc:CxF><cc:Resources><cc:ObjectCollection><cc:Object ObjectType=\"S\" Name=\"n\" "
                                 "Id=\"i\"><cc:CreationDate>2026-01-01T00:00:00</cc:CreationDate></cc:Object>"
                                 "</cc:ObjectCollection></cc:Resources></cc:CxF>"));
    ASSERT_EQ(one->code, 0);
    // Asking for the colour values of object 3 in a list of one extends the list up to that index,
    // so the count below is 4, and gives the new object an empty ColorValues. A caller that loops
    // past the end therefore changes the document.
    EXPECT_EQ(one->document.get_SizeOfColorValues(3), 0u);
    EXPECT_EQ(one->document.get_SizeOfObject(), 4u);
    EXPECT_TRUE(one->document.get_Resources().get_ObjectCollection().get_Object(3).isset_ColorValues());
}

// The fandeck builder's road through the model, call by call, on a fandeck-shaped document.
TEST(CxfAccessors, TheFandeckBuildersRoad)
{
    const std::string bytes = slurp(fixture("document-full.cxf"));
    // The code starts as an error, so a constructor that failed to report success would be
    // noticed.
    lmx::elmx_error code = lmx::ELMX_UNDEFINED_ERROR;
    cc::CxF document(bytes, &code);
    ASSERT_EQ(code, 0);
    cc::ObjectCollection& objects = document.get_Resources().get_ObjectCollection();
    ASSERT_EQ(objects.size_Object(), 2u);
    std::vector<std::wstring> ids;
    for (size_t i = 0; i < objects.size_Object(); ++i) {
        // The count is thrown away; the call is made for its side effect of making ColorValues
        // present, as the previous test shows.
        document.get_SizeOfColorValues(i);
        // The object is fetched again from the document after that call, and not through a
        // reference taken before it.
        cc::Object& object = document.get_Resources().get_ObjectCollection().get_Object(i);
        ids.push_back(object.get_Id());
        EXPECT_GT(object.get_ColorValues().size_inner_ColorValues(), 0u);
        (void)object.get_DeviceColorValues();
    }
    EXPECT_EQ(ids, (std::vector<std::wstring> { L"A1", L"A2" }));
    const cc::CustomResources& custom = document.get_CustomResources();
    ASSERT_GT(custom.size_inner_CustomResources(), 0u);
    std::string ns, name, text;
    custom.get_inner_CustomResources(0).get_any(&ns, &name, &text);
    EXPECT_EQ(ns, "urn:velquor:test-extension");
    EXPECT_EQ(name, "vq:Fandeck");
    EXPECT_FALSE(shapeOfDocument(text).empty()) << text;
}

// --- Collections, objects, physical attributes -----------------------------------------------------

const char* const kObject = "<cc:Object ObjectType=\"S\" Name=\"n\" Id=\"%s\"><cc:CreationDate>2026-01-01T00:00:00"
                            "</cc:CreationDate></cc:Object>";

// The template takes a little over 100 of the 255 usable characters, so short Ids fit easily;
// snprintf would cut a longer result. The Id goes in unescaped and must not contain quotes,
// ampersands or angle brackets.
std::string object(const char* id)
{
    char buffer[256];
    snprintf(buffer, sizeof buffer, kObject, id);
    return buffer;
}

template <typename T> std::vector<int> lenientCodes(const std::string& text, std::vector<std::string>* items = nullptr)
{
    // The outcome is taken from the lists the reader collects, not from the value unmarshal
    // returns, so one reading can yield several codes. Items run parallel to the codes.
    cxftest::LenientReader reader(fragment(text));
    T object;
    object.unmarshal(reader);
    if (items)
        *items = reader.items;
    return reader.codes;
}

TEST(CxfCollections, ReadingCodes)
{
    struct Case {
        const char* what;
        std::function<int()> read;
        int code;
        std::string item;
    };
    // Reads the text into the given object and returns the code together with the item named in
    // the reader's message. The lambda is generic because the classes under test share only the
    // form of their unmarshal.
    auto readAs = [](auto* object, const std::string& text) {
        // The text is kept in a local variable because the reader is given a pointer into it and
        // uses it until the reading is over.
        std::string doc = fragment(text);
        lmx::c_xml_reader_memory reader(doc.data(), doc.size());
        int code = object->unmarshal(reader);
        return std::make_pair(code, cxftest::itemOf(reader.get_error_message()));
    };
    // Each entry holds a label, what the reading gave, and the expected code and item. The
    // readings take place while the list is filled, each on an object of its own; the loop after
    // the blocks does the comparing.
    std::vector<std::tuple<std::string, std::pair<int, std::string>, int, std::string>> cases;
    {
        // Code 32 goes with an element that is empty although it needs at least one child, and the
        // item is that element itself.
        cc::ObjectCollection c;
        cases.emplace_back("empty object collection", readAs(&c, "<cc:ObjectCollection/>"), 32, "cc:ObjectCollection");
    }
    {
        cc::ColorSpecificationCollection c;
        cases.emplace_back("empty specification collection", readAs(&c, "<cc:ColorSpecificationCollection/>"), 32,
            "cc:ColorSpecificationCollection");
    }
    {
        // Code 25 goes with a missing required attribute. The item is given without a prefix, and
        // it is not necessarily the element's name: for the image below it is ImageType.
        cc::Object o;
        cases.emplace_back("object without Id",
            readAs(&o, "<cc:Object ObjectType=\"S\" Name=\"n\"><cc:CreationDate>2026-01-01T00:00:00</cc:CreationDate>"
                       "</cc:Object>"),
            25, "Object");
    }
    {
        // Code 21 goes with a required child that is not found at its place. The item names the
        // child that was expected, not the Comment that stood there.
        cc::Object o;
        cases.emplace_back("comment first",
            readAs(&o, "<cc:Object ObjectType=\"S\" Name=\"n\" Id=\"i\"><cc:Comment/><cc:CreationDate>2026-01-01T00:00:00"
                       "</cc:CreationDate></cc:Object>"),
            21, "cc:CreationDate");
    }
    {
        // With no child at all the result is 32 and names the object, not 21 and the missing
        // creation date as in the case before.
        cc::Object o;
        cases.emplace_back("empty object", readAs(&o, "<cc:Object ObjectType=\"S\" Name=\"n\" Id=\"i\"/>"), 32, "cc:Object");
    }
    {
        // The listed values are matched with their case: Matte is read in another test, matte
        // gives 38.
        cc::FinishType f;
        cases.emplace_back("matte in lower case", readAs(&f, "<cc:FinishType>matte</cc:FinishType>"), 38, "cc:FinishType");
    }
    {
        cc::Width w;
        cases.emplace_back("dimension without units", readAs(&w, "<cc:Width>3</cc:Width>"), 25, "Width");
    }
    {
        cc::Image image;
        cases.emplace_back("image without file name", readAs(&image, "<cc:Image>AAAA</cc:Image>"), 25, "ImageType");
    }
    {
        // Base64 text comes in groups of four characters, so three without padding cannot be
        // complete, and the reading gives 35.
        cc::Image image;
        cases.emplace_back("image not base64", readAs(&image, "<cc:Image ImageFileName=\"f\">AAA</cc:Image>"), 35,
            "cc:Image");
    }
    {
        // Both children are allowed, but only with Height before Width, so the Height that comes
        // too late gives 10 on the parent.
        cc::PhysicalAttributes p;
        cases.emplace_back("width before height",
            readAs(&p, "<cc:PhysicalAttributes><cc:Width Units=\"mm\">1</cc:Width><cc:Height Units=\"mm\">1</cc:Height>"
                       "</cc:PhysicalAttributes>"),
            10, "cc:PhysicalAttributes");
    }
    {
        // Created is optional and may stand before the choice, so the reading gets past it and
        // then reports the choice itself as missing.
        cc::Profile p;
        cases.emplace_back("profile without choice",
            readAs(&p, "<cc:Profile Id=\"p\" Direction=\"Profile_Input\"><cc:Created>2026-01-01T00:00:00</cc:Created>"
                       "</cc:Profile>"),
            21, "cc:ProfileChoice");
    }
    {
        // The name "ab" gives 19, while the next case uses "a" and gets as far as the integer
        // value.
        cc::Profile p;
        cases.emplace_back("parameter name of two letters",
            readAs(&p, "<cc:Profile Id=\"p\" Direction=\"Profile_Input\"><cc:ProfileChoice><cc:ProfileURI>u"
                       "</cc:ProfileURI></cc:ProfileChoice><cc:Parameters><cc:Name>ab</cc:Name><cc:ValueChoice>"
                       "<cc:IntegerValue>1</cc:IntegerValue></cc:ValueChoice></cc:Parameters></cc:Profile>"),
            19, "cc:Name");
    }
    {
        // 2147483648 is one more than the largest 32-bit signed integer, and the reading gives 36
        // instead of wrapping to a negative number.
        cc::Profile p;
        cases.emplace_back("integer above the bound",
            readAs(&p, "<cc:Profile Id=\"p\" Direction=\"Profile_Input\"><cc:ProfileChoice><cc:ProfileURI>u"
                       "</cc:ProfileURI></cc:ProfileChoice><cc:Parameters><cc:Name>a</cc:Name><cc:ValueChoice>"
                       "<cc:IntegerValue>2147483648</cc:IntegerValue></cc:ValueChoice></cc:Parameters></cc:Profile>"),
            36, "cc:IntegerValue");
    }
    {
        // The choice takes a single element. The second ProfileURI is one too many, and the 10 is
        // reported on the choice, not on the profile.
        cc::Profile p;
        cases.emplace_back("both alternatives",
            readAs(&p, "<cc:Profile Id=\"p\" Direction=\"Profile_Input\"><cc:ProfileChoice><cc:ProfileURI>u"
                       "</cc:ProfileURI><cc:ProfileURI>v</cc:ProfileURI></cc:ProfileChoice></cc:Profile>"),
            10, "cc:ProfileChoice");
    }
    {
        // An image without data is accepted as long as the file name is there, and it then counts
        // as complete with zero bytes. This sets it apart from the elements above that give 32
        // when empty.
        cc::Image image;
        cases.emplace_back("self-closing image", readAs(&image, "<cc:Image ImageFileName=\"f\"/>"), 0, "");
        EXPECT_TRUE(image.is_occurs_ok());
        EXPECT_EQ(image.get_ImageType().size(), 0u);
    }
    {
        // Unlike the object and specification collections, a profile collection may be empty:
        // reading gives 0 and so does writing.
        cc::ProfileCollection c;
        cases.emplace_back("empty profile collection", readAs(&c, "<cc:ProfileCollection/>"), 0, "");
        std::string text;
        EXPECT_EQ(c.marshal(&text), 0);
        EXPECT_EQ(text, CXF_DECL "<cc:ProfileCollection" CXF_NS ">\n</cc:ProfileCollection>\n");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::get<0>(c));
        EXPECT_EQ(std::get<1>(c).first, std::get<2>(c));
        EXPECT_EQ(std::get<1>(c).second, std::get<3>(c));
    }

    // One wrong child leads to three reports in this order: the object that was expected, the
    // collection left without its content, and the child that does not belong there.
    std::vector<std::string> items;
    EXPECT_EQ(lenientCodes<cc::ObjectCollection>(
                  "<cc:ObjectCollection><cc:ColorSpecification Id=\"c\"/></cc:ObjectCollection>", &items),
        (std::vector<int> { 21, 21, 10 }));
    EXPECT_EQ(items, (std::vector<std::string> { "cc:Object", "cc:ObjectCollection", "cc:ObjectCollection" }));
}

TEST(CxfCollections, ContentKeptInOrder)
{
    // The first and third objects have the same Id on purpose. Reading does not demand unique Ids
    // and does not merge the two.
    auto r = loadText(fragment("<cc:CxF><cc:Resources><cc:ObjectCollection>" + object("x") + object("y") + object("x")
        + "</cc:ObjectCollection></cc:Resources></cc:CxF>"));
    ASSERT_EQ(r->code, 0);
    const cc::ObjectCollection& objects = r->document.get_Resources().get_ObjectCollection();
    ASSERT_EQ(objects.size_Object(), 3u);
    EXPECT_EQ(objects.get_Object(2).get_Id(), L"x");
    const std::string written = narrow(r->document.writeString());
    // The first "y" has to come before the last "x", which shows that the repeated object kept its
    // place at the end instead of being grouped with the first one.
    EXPECT_LT(written.find("Id=\"y\""), written.rfind("Id=\"x\""));
    EXPECT_SCHEMA_VALID(written);

    std::string gloss = "<cc:PhysicalAttributes>";
    // Each Gloss holds its own index as its value, so an entry that is lost or moved shows up as a
    // wrong number. The check below samples 0, 97, 194, 291, 388 and 485.
    for (int i = 0; i < 500; ++i)
        gloss += "<cc:Gloss>" + std::to_string(i) + "</cc:Gloss>";
    gloss += "</cc:PhysicalAttributes>";
    auto physical = cxftest::read<cc::PhysicalAttributes>(fragment(gloss));
    ASSERT_EQ(physical.code, 0);
    ASSERT_EQ(physical.object.size_Gloss(), 500u);
    for (size_t i = 0; i < 500; i += 97)
        EXPECT_EQ(physical.object.get_Gloss(i).get_Gloss(), double(i));
    EXPECT_TRUE(physical.object.is_occurs_ok());
    std::string text = cxftest::write(physical.object);
    EXPECT_LT(text.find(">17<"), text.find(">18<"));

    auto finish = cxftest::read<cc::FinishType>(fragment("<cc:FinishType>Matte</cc:FinishType>"));
    // The bare number is compared here, where the first test uses the named constant. Together
    // they tie Matte to 3, so renumbering the enumeration would be noticed. The same goes for
    // Profile_Both below.
    EXPECT_EQ(finish.object.getenum_FinishType(), 3);
    auto profile = cxftest::read<cc::Profile>(fragment("<cc:Profile Id=\"p\" Direction=\"Profile_Both\"><cc:ProfileChoice>"
                                                       "<cc:ProfileURI>u</cc:ProfileURI></cc:ProfileChoice></cc:Profile>"));
    EXPECT_EQ(profile.code, 0);
    EXPECT_EQ(profile.object.getenum_Direction(), 3);
}

TEST(CxfCollections, ColorSpecificationWriting)
{
    cc::ColorSpecification spec;
    spec.set_Id(L"a&b<c");
    // The non-const getters create MeasurementSpec and its GeometryChoice when first asked for, so
    // the whole branch can be filled without building the parts separately.
    spec.get_MeasurementSpec().set_MeasurementType(L"Spectrum_Reflectance");
    spec.get_MeasurementSpec().get_GeometryChoice().set_SphereGeometry(L"Diffuse");
    std::string text;
    ASSERT_EQ(spec.marshal(&text), 0);
    // The full text is compared, which settles the escaping of the Id (& as &amp;, < as &lt;), one
    // tab for each level and the closing line break.
    EXPECT_EQ(text,
        CXF_DECL "<cc:ColorSpecification" CXF_NS " Id=\"a&amp;b&lt;c\">\n"
                 "\t<cc:MeasurementSpec>\n"
                 "\t\t<cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType>\n"
                 "\t\t<cc:GeometryChoice>\n"
                 "\t\t\t<cc:SphereGeometry>Diffuse</cc:SphereGeometry>\n"
                 "\t\t</cc:GeometryChoice>\n"
                 "\t</cc:MeasurementSpec>\n"
                 "</cc:ColorSpecification>\n");
    EXPECT_SCHEMA_VALID(text);

    cc::ColorSpecification noMeasurement;
    noMeasurement.set_Id(L"x");
    const std::string path = cxftest::tempFolder() + "/no-measurement.xml";
    // Given a path, marshal writes to a file; given a string pointer, as above, it writes to the
    // string. The missing MeasurementSpec gives 46 in the first form, and the stat below shows
    // that no file was created along the way.
    EXPECT_EQ(noMeasurement.marshal(path.c_str()), 46);
    struct stat info;
    EXPECT_NE(stat(path.c_str(), &info), 0);
}

// A choice read again holds only what it read last: the old alternative is released first.
TEST(CxfCollections, AChoiceReadAgainHoldsOnlyTheNewAlternative)
{
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {
        { "<cc:ValueChoice><cc:StringValue>text</cc:StringValue></cc:ValueChoice>",
            "<cc:ValueChoice><cc:IntegerValue>7</cc:IntegerValue></cc:ValueChoice>" },
        { "<cc:ProfileChoice><cc:ProfileFile>AAECAw==</cc:ProfileFile></cc:ProfileChoice>",
            "<cc:ProfileChoice><cc:ProfileURI> u </cc:ProfileURI></cc:ProfileChoice>" },
    };
    // A choice has no element event of its own to start from: its unmarshal takes the name of the
    // element already read. So the namespace map is set and the first event fetched here, before
    // the choice takes over.
    auto readInto = [](auto* choice, const std::string& text) {
        std::string doc = fragment(text);
        lmx::c_xml_reader_memory reader(doc.data(), doc.size());
        reader.set_ns_map(cc::ns_map_reader);
        std::string name;
        EXPECT_EQ(reader.get_element_event(&name), 0);
        return static_cast<int>(choice->unmarshal(reader, name));
    };
    cc::ValueChoice value;
    EXPECT_EQ(readInto(&value, cases[0].first), 0);
    EXPECT_EQ(value.get_chosen(), cc::ValueChoice::EStringValue);
    // The same object is read into a second time without being reset in between, which is the
    // point of the test: chosen has to move from the string to the integer.
    EXPECT_EQ(readInto(&value, cases[0].second), 0);
    EXPECT_EQ(value.get_chosen(), cc::ValueChoice::EIntegerValue);
    EXPECT_EQ(value.get_IntegerValue(), 7);
    cc::ProfileChoice profile;
    EXPECT_EQ(readInto(&profile, cases[1].first), 0);
    // Eight base64 characters with two of padding stand for four bytes.
    EXPECT_EQ(profile.get_ProfileFile().get_ProfileFile().size(), 4u);
    EXPECT_EQ(readInto(&profile, cases[1].second), 0);
    EXPECT_EQ(profile.get_chosen(), cc::ProfileChoice::EProfileURI);
    // The blanks around the address are removed on reading, whereas a StringValue keeps its own.
    EXPECT_EQ(profile.get_ProfileURI(), L"u");
}

// A foreign element the document ends inside cannot be captured.
TEST(CxfCustomResources, AnElementCutOffGives29)
{
    // The text ends with f:b, f:a and the elements around them still open, so the capture of f:a
    // never meets its end tag.
    const std::string doc = fragment("<cc:CxF><cc:CustomResources><f:a xmlns:f=\"urn:f\"><f:b>");
    lmx::elmx_error code = lmx::ELMX_OK;
    cc::CxF document(doc, &code);
    EXPECT_EQ(code, 29);
}

TEST(CxfDocument, DocumentsDeclaringEntitiesAreRefusedInLittleMemory)
{
    const std::string doc = fragment("<cc:CxF><cc:FileInformation><cc:Creator>MARK</cc:Creator></cc:FileInformation>"
                                     "<cc:Resources><cc:ObjectCollection><cc:Object ObjectType=\"Standard\" Name=\"n\" "
                                     "Id=\"A1\"><cc:CreationDate>2026-03-01T10:00:00Z</cc:CreationDate></cc:Object>"
                                     "</cc:ObjectCollection></cc:Resources></cc:CxF>");
    // The plain document has to read first; otherwise the refusals below could come from some
    // other fault in it and prove nothing about entities.
    ASSERT_EQ(cxftest::read<cc::CxF>(doc).code, 0);
    for (const VelquorTest::EntityBomb& bomb : VelquorTest::entityBombs("cc:CxF")) {
        SCOPED_TRACE(bomb.what);
        const std::string text = VelquorTest::withEntityBomb(doc, "MARK", bomb);
        // The reading runs through runInChild so that its memory growth can be measured apart from
        // the rest of the test run. The lambda hands the code back as an int, the form in which it
        // is compared.
        const ChildPeakMemory run = runInChild([&text] {
            lmx::elmx_error code = lmx::ELMX_OK;
            const cc::CxF document(text, &code);
            return int(code);
        });
        // This ASSERT also guards the reading in this process further down, which is not attempted
        // for a document the child could not finish.
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
        if (kPeakMemoryMeaningful) {
            // The growth is counted in KiB, so the limit is 100 MiB.
            EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
        }
        const cxftest::Read<cc::CxF> read = cxftest::read<cc::CxF>(text);
        EXPECT_EQ(read.code, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
        EXPECT_EQ(read.message, "line:2-'" + std::string(bomb.item) + "'-Markup beyond the reader's bounds");
    }
}

// A start tag of more attributes, or an element of more namespaces in scope, than a CxF3 file of
// ours holds is refused from the text with its reason, as the whole document and as each class
// read on its own, before the parser pays the square of their number, also in two-byte units after
// a one-byte declaration of ISO-10646-UCS-2; the plain document reads, and a file of 1,200 objects
// in that form reads whole.
TEST(CxfDocument, CostlyStartTagsAreRefusedWithTheirReason)
{
    const std::string doc = fragment("<cc:CxF><cc:FileInformation><cc:Creator>MARK</cc:Creator></cc:FileInformation>"
                                     "<cc:Resources><cc:ObjectCollection><cc:Object ObjectType=\"Standard\" Name=\"n\" "
                                     "Id=\"A1\"><cc:CreationDate>2026-03-01T10:00:00Z</cc:CreationDate></cc:Object>"
                                     "</cc:ObjectCollection></cc:Resources></cc:CxF>");
    // The same marked text with FileInformation as the root, for the part of the test that reads
    // that class on its own.
    const std::string info = fragment("<cc:FileInformation><cc:Creator>MARK</cc:Creator></cc:FileInformation>");
    std::string objects;
    for (int i = 0; i < 1200; ++i)
        objects += "<cc:Object ObjectType=\"Standard\" Name=\"Feld \xC3\xA9 " + std::to_string(i) + "\" Id=\"A"
            + std::to_string(i) + "\"><cc:CreationDate>2026-03-01T10:00:00Z</cc:CreationDate></cc:Object>";
    const std::string wide = VelquorTest::ucs2Declared(
        fragment("<cc:CxF><cc:FileInformation><cc:Creator>MARK</cc:Creator></cc:FileInformation><cc:Resources>"
                 "<cc:ObjectCollection>"
            + objects + "</cc:ObjectCollection></cc:Resources></cc:CxF>"));
    // An empty reason marks a document that has to be read; the loop below branches on it. The two
    // entries here are the ones to accept, and the costly ones are appended behind them.
    std::vector<VelquorTest::CostlyTag> documents { { "the plain document", doc, "" },
        { "1,200 objects, declared ISO-10646-UCS-2", wide, "" } };
    for (auto& costly : VelquorTest::costlyStartTags(doc))
        documents.push_back(std::move(costly));
    for (auto& costly : VelquorTest::costlyUcs2StartTags(doc))
        documents.push_back(std::move(costly));
    for (const auto& costly : documents) {
        SCOPED_TRACE(costly.what);
        // Each document is read in two ways, through the helper, which also gives the message, and
        // through the constructor, which gives only a code. Both have to come to the same verdict.
        const cxftest::Read<cc::CxF> read = cxftest::read<cc::CxF>(costly.document);
        lmx::elmx_error code = lmx::ELMX_OK;
        const cc::CxF document(costly.document, &code);
        if (costly.reason.empty()) {
            EXPECT_EQ(read.code, 0) << read.message;
            EXPECT_EQ(code, lmx::ELMX_OK);
        } else {
            EXPECT_EQ(read.code, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
            EXPECT_EQ(read.message, "line:2-'" + costly.reason + "'-Markup beyond the reader's bounds");
            EXPECT_EQ(code, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
        }
    }
    lmx::elmx_error code = lmx::ELMX_UNDEFINED_ERROR;
    // The loop has only looked at the code of the wide document. Here its content is checked: the
    // full number of objects, and the last name with its é intact after the change of encoding.
    cc::CxF document(wide, &code);
    ASSERT_EQ(code, lmx::ELMX_OK);
    const cc::ObjectCollection& collection = document.get_Resources().get_ObjectCollection();
    ASSERT_EQ(collection.size_Object(), 1200u);
    EXPECT_EQ(collection.get_Object(1199).get_Name(), L"Feld \u00E9 1199");
    // The refusal must not depend on CxF being the root, so the tags are tried on FileInformation
    // too. Only costly documents are in this list, so there is no branch for acceptance.
    for (const auto& costly : VelquorTest::costlyStartTags(info)) {
        SCOPED_TRACE(costly.what + " as the file information");
        const cxftest::Read<cc::FileInformation> read = cxftest::read<cc::FileInformation>(costly.document);
        EXPECT_EQ(read.code, lmx::ELMX_MARKUP_BEYOND_BOUNDS);
        EXPECT_EQ(read.message, "line:2-'" + costly.reason + "'-Markup beyond the reader's bounds");
    }
}

// --- Files ----------------------------------------------------------------------------------------

TEST(CxfDocumentFiles, FailuresLeaveFilesAsTheyWere)
{
    cc::CxF document;
    ASSERT_EQ(document.loadFile(fixture("document-full.cxf")), 0);
    const std::string folder = cxftest::tempFolder() + "/no-such-folder";
    // Writing into a folder that does not exist gives code 1, and the stat below makes sure that
    // the folder was not created on the way.
    EXPECT_EQ(document.writeFile(lmx::convert(folder + "/doc.cxf")), 1);
    struct stat info;
    EXPECT_NE(stat(folder.c_str(), &info), 0);

    const std::string path = cxftest::tempFolder() + "/kept.cxf";
    // A good file has to be in place before the failing write, so that there is something to lose.
    // Its bytes are also compared with writeString, so the two ways of writing are held to the
    // same text.
    ASSERT_EQ(document.writeFile(lmx::convert(path)), 0);
    const std::string good = slurp(path);
    EXPECT_EQ(good, narrow(document.writeString()));
    cc::CxF broken;
    broken.get_SizeOfObject(); // a present, empty collection: writing fails
    EXPECT_EQ(broken.writeFile(lmx::convert(path)), 46);
    // The old content has to be there to the last byte. A writer that opened the target before
    // finding out that the document cannot be written would leave it empty or cut short.
    EXPECT_EQ(slurp(path), good);

    cc::CxF missing;
    // Reading a missing file gives the same code 1 as writing into the missing folder, and the
    // description belongs to both.
    EXPECT_EQ(missing.loadFile(cxftest::tempFolder() + "/missing.cxf"), 1);
    EXPECT_STREQ(lmx::get_error_description(1), "Unable to open file");
}

} // namespace
