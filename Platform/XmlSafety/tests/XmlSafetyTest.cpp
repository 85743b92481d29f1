/*
 * Checks the XML refusal functions along two paths: a token walk, where refuseDeclarations stops a
 * QXmlStreamReader, and the scans that look at the bytes or the string before any reader does.
 * Small builders make the documents, and walk reduces a reading to its error, error text and
 * element count for the tests to compare. The encoding tests put the same text through both paths,
 * so a scan that decodes bytes differently from Qt's reader shows up as a mismatch. Tables of
 * cases carry the edge cases, and SCOPED_TRACE names the failing row.
 */
#include <gtest/gtest.h>

#include <QTextCodec>
#include <QXmlStreamReader>

#include "CostlyStartTags.h"
#include "XmlSafety/XmlSafety.h"

namespace {

// What a reading leaves behind. The element count shows how far it got: 0 beside an error means
// that no start tag was handed out before the stop.
struct Walk {
    bool error = false;
    QString errorText;
    int elements = 0;
};

// Takes a QString, which the reader treats as decoded text, or a QByteArray, for which the reader
// works out the encoding itself. The encoding tests need the second form.
template <typename Document> Walk walk(const Document& text)
{
    Walk w;
    QXmlStreamReader reader(text);
    // The loop also ends on a parse error, because atEnd() is true once the reader has one. A
    // malformed document therefore comes back as an ordinary Walk and does not hang the test.
    while (!reader.atEnd()) {
        reader.readNext();
        // Asked after every token, before the next readNext(): the document type token is the
        // current one only until then, and the root with its entity uses comes after it.
        if (xmlsafety::refuseDeclarations(reader))
            break;
        if (reader.tokenType() == QXmlStreamReader::StartElement)
            ++w.elements;
    }
    w.error = reader.hasError();
    w.errorText = reader.errorString();
    return w;
}

// The cost lies in the expansion, not in the length: each use is 12 characters of text but stands
// for 4,000, so 200 uses turn about 2,400 characters into 800,000.
QString entityUsedOften(int uses)
{
    QString text
        = QStringLiteral("<!DOCTYPE r [<!ENTITY big \"") + QString(4000, QLatin1Char('x')) + QStringLiteral("\">]><r>");
    for (int i = 0; i < uses; ++i)
        text += QStringLiteral("<e>&big;</e>");
    return text + QStringLiteral("</r>");
}

// Each default is due again on every cc:Tag element, so 100 defaults on 1,000 elements make
// 100,000 namespace declarations out of elements that show none.
QString namespaceDefaults(int defaults, int elements)
{
    QString text = QStringLiteral("<!DOCTYPE cc:CxF [");
    // One arg(i) fills both places of %1, so the prefix and its URI carry the same number and no
    // two defaults share a prefix.
    for (int i = 0; i < defaults; ++i)
        text += QStringLiteral("<!ATTLIST cc:Tag xmlns:p%1 CDATA \"urn:p%1\">").arg(i);
    text += QStringLiteral("]><cc:CxF xmlns:cc=\"urn:cc\">");
    for (int i = 0; i < elements; ++i)
        text += QStringLiteral("<cc:Tag/>");
    return text + QStringLiteral("</cc:CxF>");
}

} // namespace

TEST(XmlSafety, DocumentTypesWithDeclarationsAreRefusedBeforeTheRoot)
{
    // The rows differ in what the subset holds, down to nothing at all: "[]" is refused like a
    // full one, so the brackets decide and not their content. An entity that is never used is
    // refused too.
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        { "an entity", QStringLiteral("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>") },
        { "an entity never used",
            QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY e \"x\">\n]>\n<r/>") },
        { "a parameter entity", QStringLiteral("<!DOCTYPE r [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><r>&e;</r>") },
        { "an external entity", QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>") },
        { "an attribute list", QStringLiteral("<!DOCTYPE r [<!ATTLIST r v CDATA \"d\">]><r/>") },
        { "an element", QStringLiteral("<!DOCTYPE r [<!ELEMENT r ANY>]><r/>") },
        { "a notation", QStringLiteral("<!DOCTYPE r [<!NOTATION n SYSTEM \"n\">]><r/>") },
        { "an empty internal subset", QStringLiteral("<!DOCTYPE r []><r/>") },
        { "an external identifier and a subset",
            QStringLiteral("<!DOCTYPE r SYSTEM \"r.dtd\" [<!ATTLIST r v CDATA \"d\">]><r/>") },
        { "a comment in the subset", QStringLiteral("<!DOCTYPE r [<!-- x -->]><r/>") },
        { "200 uses of one 4,000-character entity", entityUsedOften(200) },
        { "100 namespace defaults on 1,000 elements", namespaceDefaults(100, 1000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.text);
        EXPECT_TRUE(w.error);
        EXPECT_EQ(w.errorText, xmlsafety::declarationsRefusedText());
        // Zero elements proves that the refusal came at the document type. A later stop, say at
        // the first use of an entity inside the root, would already have counted the root.
        EXPECT_EQ(w.elements, 0);
    }
}

TEST(XmlSafety, DocumentsWithoutDeclarationsReadOn)
{
    // The counterpart of the refused rows: a document type without a subset must not stop the
    // reading, even if it names an external DTD or has brackets inside a quoted identifier. The
    // expected count includes the root, so "<r><a/></r>" gives 2.
    const struct {
        const char* what;
        QString text;
        int elements;
    } cases[] = {
        { "no document type", QStringLiteral("<?xml version=\"1.0\"?><r><a/></r>"), 2 },
        { "a bare document type", QStringLiteral("<!DOCTYPE r><r><a/></r>"), 2 },
        { "a system identifier", QStringLiteral("<!DOCTYPE r SYSTEM \"r.dtd\"><r/>"), 1 },
        { "a bracket inside the system identifier", QStringLiteral("<!DOCTYPE r SYSTEM \"x[1].dtd\"><r/>"), 1 },
        { "a public identifier",
            QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "'http://www.apple.com/DTDs/PropertyList-1.0.dtd'><plist/>"),
            1 },
        { "brackets in text and attributes", QStringLiteral("<r v=\"[a]\">[<![CDATA[]]>]</r>"), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.text);
        EXPECT_FALSE(w.error) << qPrintable(w.errorText);
        EXPECT_EQ(w.elements, c.elements);
    }
}

TEST(XmlSafety, InternalSubsetIsFoundOutsideQuotesOnly)
{
    // A quote is closed only by its own kind. In 'a"b' the double quote is plain text, so the
    // bracket after it stands outside quotes and counts; in '[x]' and "[" the bracket belongs to
    // the identifier and does not.
    EXPECT_TRUE(xmlsafety::hasInternalSubset(u"<!DOCTYPE r [<!ELEMENT r ANY>]>"));
    EXPECT_TRUE(xmlsafety::hasInternalSubset(u"<!DOCTYPE r SYSTEM 'a\"b' [ ]>"));
    EXPECT_FALSE(xmlsafety::hasInternalSubset(u"<!DOCTYPE r SYSTEM \"[\">"));
    EXPECT_FALSE(xmlsafety::hasInternalSubset(u"<!DOCTYPE r PUBLIC \"p\" '[x]'>"));
    EXPECT_FALSE(xmlsafety::hasInternalSubset(u""));
}

TEST(XmlSafety, OtherTokensAreLeftAlone)
{
    // The first readNext() gives the start of the document, the second the start of r. Neither is
    // a document type, so the call must return false and leave no error on the reader.
    QXmlStreamReader reader(QStringLiteral("<r/>"));
    reader.readNext();
    EXPECT_FALSE(xmlsafety::refuseDeclarations(reader));
    reader.readNext();
    EXPECT_FALSE(xmlsafety::refuseDeclarations(reader));
    EXPECT_FALSE(reader.hasError());
}

namespace {

// The encoder, unlike a plain fromUnicode() on the codec, lets the caller choose the byte order
// mark: IgnoreHeader leaves it out, DefaultConversion writes it for the Unicode codecs used here.
QByteArray encoded(const QString& text, const char* codec, bool bom)
{
    QTextEncoder encoder(
        QTextCodec::codecForName(codec), bom ? QTextCodec::DefaultConversion : QTextCodec::IgnoreHeader);
    return encoder.fromUnicode(text);
}

} // namespace

// The scan of the bytes and Qt's reader agree on every document, in each encoding the reader takes.
// A subset in a second document type or in the body Qt's reader parses before it calls the
// document broken, with no token to refuse: the scan finds those as well.
TEST(XmlSafety, BytesAreScannedAsTheReaderDecodesThem)
{
    // Some rows without a subset are not well-formed XML, such as a '<' in an attribute value or a
    // second document type. The reader may fail on them for its own reasons, so the checks below
    // compare the refusal text and do not ask for a reading without error.
    const struct {
        const char* what;
        QString text;
        bool subset;
        bool second = false; // in a place where the reader gives no document type token
    } documents[] = {
        { "a subset", QStringLiteral("<!DOCTYPE r [<!ATTLIST r v CDATA \"d\">]><r/>"), true },
        { "a subset after the declaration, a comment and an instruction",
            QStringLiteral("<?xml version=\"1.0\"?>\n<!-- <!DOCTYPE x> -->\r\n<?pi > ?>\t<!DOCTYPE r [ ]><r/>"), true },
        { "a subset after a quoted bracket", QStringLiteral("<!DOCTYPE r SYSTEM \"a[\" [<!ELEMENT r ANY>]><r/>"),
            true },
        { "an external identifier only", QStringLiteral("<!DOCTYPE r PUBLIC \"-//p//EN\" 'r[1].dtd'><r/>"), false },
        { "no document type", QStringLiteral("<?xml version=\"1.0\"?><r v=\"&lt;!DOCTYPE x [\"/>"), false },
        { "a document type in a comment", QStringLiteral("<!-- <!DOCTYPE r [ ]> --><r/>"), false },
        { "text of the root", QStringLiteral("<r>&lt;!DOCTYPE r [ ]&gt;</r>"), false },
        { "a document type in a CDATA section", QStringLiteral("<r><![CDATA[<!DOCTYPE r [ ]>]]></r>"), false },
        { "a document type in an instruction", QStringLiteral("<r><?pi <!DOCTYPE r [ ]> ?></r>"), false },
        { "a document type in an attribute value", QStringLiteral("<r a='<!DOCTYPE r [ ]>'/>"), false },
        { "a second bare document type", QStringLiteral("<!DOCTYPE r><!DOCTYPE r SYSTEM 'r'><r/>"), false },
        { "a second document type with a subset", QStringLiteral("<!DOCTYPE r>\n<!DOCTYPE r [ ]><r/>"), true, true },
        { "a subset after a comment, a tag and CDATA in the root",
            QStringLiteral("<r a=\"x>\"><!-- > --><![CDATA[ > ]]><e b='>'/><!DOCTYPE r [ ]></r>"), true, true },
        { "a document type after the root", QStringLiteral("<r/><!DOCTYPE r [ ]>"), true, true },
    };
    // Where neither a mark nor a declaration tells the encoding, the reader and the scan have only
    // the pattern of the first bytes to go by, as in UTF-16LE, where '<' is followed by a zero
    // byte.
    const struct {
        const char* codec;
        bool bom;
        const char* declared; // the encoding the declaration names, if any
    } encodings[] = {
        { "UTF-8", false, nullptr },
        { "UTF-8", true, nullptr },
        { "UTF-8", false, "UTF-8" },
        { "ISO-8859-1", false, "ISO-8859-1" },
        { "UTF-16LE", false, nullptr },
        { "UTF-16BE", false, nullptr },
        { "UTF-16", true, nullptr },
        { "UTF-16", true, "UTF-16" },
        { "UTF-32LE", false, nullptr },
        { "UTF-32", true, nullptr },
    };
    for (const auto& e : encodings) {
        for (const auto& d : documents) {
            SCOPED_TRACE(std::string(e.codec) + (e.bom ? " with its mark, " : ", ") + d.what);
            QString text = d.text;
            // An XML declaration may stand only once and only at the very start. A text that has
            // one loses it up to and including "?>" and gets the new one; any other text gets it
            // in front.
            if (e.declared) {
                const QString declaration
                    = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(e.declared));
                text = text.startsWith(QLatin1String("<?xml"))
                    ? declaration + text.mid(text.indexOf(QLatin1String("?>")) + 2)
                    : declaration + text;
            }
            const QByteArray bytes = encoded(text, e.codec, e.bom);
            // The scan must report the subset wherever it stands, including the rows marked
            // second.
            EXPECT_EQ(xmlsafety::declaresInternalSubset(bytes), d.subset);
            const Walk w = walk(bytes);
            // The walk gives the refusal text only if the reader handed out a document type token.
            // For a row marked second the right side is false, and the check after it asks for an
            // error of some other wording.
            EXPECT_EQ(w.error && w.errorText == xmlsafety::declarationsRefusedText(), d.subset && !d.second)
                << qPrintable(w.errorText);
            if (d.second) {
                EXPECT_TRUE(w.error);
            }
        }
    }
}

// A declared encoding the scan must follow: in one that is not ASCII, the bytes of "<!DOCTYPE"
// are other bytes, and the reader decodes them again once the declaration names it.
TEST(XmlSafety, ADeclaredEncodingIsFollowed)
{
    // The codec depends on how Qt was built, so its absence skips the test and does not fail it.
    QTextCodec* ebcdic = QTextCodec::codecForName("IBM037");
    if (!ebcdic)
        GTEST_SKIP() << "no EBCDIC codec in this Qt";
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"IBM037\"?>";
    // The declaration stays in ASCII and only what follows is EBCDIC. The text is encoded behind
    // as many spaces as the declaration has characters, 39, and mid() cuts them off again; that
    // works because this codec writes one byte per character.
    const QByteArray document = declaration
        + ebcdic->fromUnicode(QString(declaration.size(), QLatin1Char(' ')) + QStringLiteral("<!DOCTYPE r [ ]><r/>"))
              .mid(declaration.size());
    EXPECT_TRUE(xmlsafety::declaresInternalSubset(document));
    const Walk w = walk(document);
    // Only an error and the absence of elements are asked for here, not a particular error text.
    EXPECT_TRUE(w.error);
    EXPECT_EQ(w.elements, 0);
}

TEST(XmlSafety, CostlySubsetsAreFoundInTheBytes)
{
    // Each document goes through as UTF-8 bytes, as UTF-16 with its mark and as a decoded string.
    // The base text names no encoding in its declaration, so encoding it again does not contradict
    // it.
    for (const auto& costly : VelquorTest::costlyDocuments("<?xml version=\"1.0\"?>\n<r><e/></r>", "r")) {
        SCOPED_TRACE(costly.what);
        const std::string& document = costly.document;
        const QByteArray bytes = QByteArray::fromStdString(document);
        EXPECT_TRUE(xmlsafety::declaresInternalSubset(bytes));
        EXPECT_TRUE(xmlsafety::declaresInternalSubset(encoded(QString::fromStdString(document), "UTF-16", true)));
        EXPECT_TRUE(xmlsafety::documentDeclares(QString::fromStdString(document)));
    }
}

TEST(XmlSafety, ShortAndBrokenPrologsAreNoSubset)
{
    // Texts cut off in the middle of a construct. A bracket in an unclosed quote, comment,
    // instruction or CDATA section is still content, and running out of input must end in false.
    // The row of three bytes is the UTF-8 mark with nothing after it.
    for (const char* text : { "", "<", "<!D", "<!--", "<!-- [", "<?pi [", "<!DOCTYPE r", "<!DOCTYPE r '[",
             "\xef\xbb\xbf", "<r>", "<r><![CDATA[<!DOCTYPE r [", "<r a='<!DOCTYPE r [" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(xmlsafety::declaresInternalSubset(QByteArray(text)));
        // The temporary QString lives until the end of the full expression, so the view is valid
        // during the call. fromLatin1 makes one character of each byte, so the mark arrives here
        // as three ordinary characters.
        EXPECT_FALSE(xmlsafety::declaresInternalSubset(QStringView(QString::fromLatin1(text))));
    }
}

// A start tag of too many attributes, or an element of too many namespaces in scope, is refused
// from the bytes with its reason in each encoding the reader takes; only a subset is a subset.
TEST(XmlSafety, CostlyStartTagsAreRefusedFromTheBytesInEachEncoding)
{
    const std::string plain = "<?xml version=\"1.0\"?>\n<r><e/></r>";
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r><e/></r>";
    // The base document itself passes, so the refusals below come from what is added to it.
    EXPECT_TRUE(xmlsafety::refusalOf(QByteArray::fromStdString(plain)).isEmpty());
    for (const std::string& document : { plain, latin }) {
        for (const auto& costly : VelquorTest::costlyStartTags(document)) {
            SCOPED_TRACE(costly.what);
            // Kept in a named variable because the view and the three encodings below all read
            // from it.
            const QString text = QString::fromStdString(costly.document);
            const QString reason = QString::fromStdString(costly.reason);
            EXPECT_EQ(xmlsafety::refusalOf(QByteArray::fromStdString(costly.document)), reason);
            EXPECT_EQ(xmlsafety::refusalOf(QStringView(text)), reason);
            // A declared Latin-1 the reader takes at its word, as the scan does: only as bytes.
            if (document == plain) {
                EXPECT_EQ(xmlsafety::refusalOf(encoded(text, "UTF-16", true)), reason);
                EXPECT_EQ(xmlsafety::refusalOf(encoded(text, "UTF-16LE", false)), reason);
                EXPECT_EQ(xmlsafety::refusalOf(encoded(text, "UTF-32", true)), reason);
            }
            // A costly start tag has a reason to be refused but is no subset: the two questions
            // must not be answered by the same yes.
            EXPECT_FALSE(xmlsafety::declaresInternalSubset(QByteArray::fromStdString(costly.document)));
        }
    }
    // The other way round, refusalOf also reports a subset, with the same text that the token walk
    // leaves on the reader.
    for (const auto& costly : VelquorTest::costlyDocuments(plain, "r"))
        EXPECT_EQ(
            xmlsafety::refusalOf(QByteArray::fromStdString(costly.document)), xmlsafety::declarationsRefusedText());
}
