#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "XmlSafety/XmlSafety.h"

namespace {

struct Walk {
    bool error = false;
    QString errorText;
    int elements = 0;
};

Walk walk(const QString& text)
{
    Walk w;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        reader.readNext();
        if (xmlsafety::refuseDeclarations(reader))
            break;
        if (reader.tokenType() == QXmlStreamReader::StartElement)
            ++w.elements;
    }
    w.error = reader.hasError();
    w.errorText = reader.errorString();
    return w;
}

QString entityUsedOften(int uses)
{
    QString text = QStringLiteral("<!DOCTYPE r [<!ENTITY big \"") + QString(4000, QLatin1Char('x'))
        + QStringLiteral("\">]><r>");
    for (int i = 0; i < uses; ++i)
        text += QStringLiteral("<e>&big;</e>");
    return text + QStringLiteral("</r>");
}

QString namespaceDefaults(int defaults, int elements)
{
    QString text = QStringLiteral("<!DOCTYPE cc:CxF [");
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
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        { "an entity", QStringLiteral("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>") },
        { "an entity never used", QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY e \"x\">\n]>\n<r/>") },
        { "a parameter entity", QStringLiteral("<!DOCTYPE r [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><r>&e;</r>") },
        { "an external entity", QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>") },
        { "an attribute list", QStringLiteral("<!DOCTYPE r [<!ATTLIST r v CDATA \"d\">]><r/>") },
        { "an element", QStringLiteral("<!DOCTYPE r [<!ELEMENT r ANY>]><r/>") },
        { "a notation", QStringLiteral("<!DOCTYPE r [<!NOTATION n SYSTEM \"n\">]><r/>") },
        { "an empty internal subset", QStringLiteral("<!DOCTYPE r []><r/>") },
        { "an external identifier and a subset", QStringLiteral("<!DOCTYPE r SYSTEM \"r.dtd\" [<!ATTLIST r v CDATA \"d\">]><r/>") },
        { "a comment in the subset", QStringLiteral("<!DOCTYPE r [<!-- x -->]><r/>") },
        { "200 uses of one 4,000-character entity", entityUsedOften(200) },
        { "100 namespace defaults on 1,000 elements", namespaceDefaults(100, 1000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = walk(c.text);
        EXPECT_TRUE(w.error);
        EXPECT_EQ(w.errorText, xmlsafety::declarationsRefusedText());
        EXPECT_EQ(w.elements, 0);
    }
}

TEST(XmlSafety, DocumentsWithoutDeclarationsReadOn)
{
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
    EXPECT_TRUE(xmlsafety::hasInternalSubset(u"<!DOCTYPE r [<!ELEMENT r ANY>]>"));
    EXPECT_TRUE(xmlsafety::hasInternalSubset(u"<!DOCTYPE r SYSTEM 'a\"b' [ ]>"));
    EXPECT_FALSE(xmlsafety::hasInternalSubset(u"<!DOCTYPE r SYSTEM \"[\">"));
    EXPECT_FALSE(xmlsafety::hasInternalSubset(u"<!DOCTYPE r PUBLIC \"p\" '[x]'>"));
    EXPECT_FALSE(xmlsafety::hasInternalSubset(u""));
}

TEST(XmlSafety, OtherTokensAreLeftAlone)
{
    QXmlStreamReader reader(QStringLiteral("<r/>"));
    reader.readNext();
    EXPECT_FALSE(xmlsafety::refuseDeclarations(reader));
    reader.readNext();
    EXPECT_FALSE(xmlsafety::refuseDeclarations(reader));
    EXPECT_FALSE(reader.hasError());
}
