// The checks of the Qt readers of outside XML. A document type with an internal subset declares
// entities, attribute defaults or elements: what one entity or default costs is paid again at every
// use. A start tag's attributes cost QXmlStreamReader the square of their number, and each prefix
// is looked up among every namespace declaration in scope. No reader of ours reads such a file:
// each asks refusalOf() of the bytes before a parser sees them (the markup scan of XmlScan, which
// the XML runtime on libxml2 runs too), and refuseDeclarations() on the reader's document type
// token as well. A bare document type (a name and an external identifier) is read on:
// QXmlStreamReader never loads anything from outside.
#ifndef XMLSAFETY_XMLSAFETY_H
#define XMLSAFETY_XMLSAFETY_H

#include <QByteArray>
#include <QString>
#include <QStringView>

class QXmlStreamReader;

namespace xmlsafety {

// The one reason every reader gives for such a document.
QString declarationsRefusedText();

// Call after each readNext(). On a document type with declarations it stops the reader with
// declarationsRefusedText() as its error (hasError(), errorString()) and answers true.
bool refuseDeclarations(QXmlStreamReader& reader);

// Whether the text of a document type declaration, as QXmlStreamReader::text() gives it, holds an
// internal subset: a '[' outside the quoted identifiers.
bool hasInternalSubset(QStringView doctype);

// Why the text is refused before any parser reads it (an internal subset, a start tag with more
// attributes, or an element with more namespace declarations in scope, than a file of ours holds by
// far), or an empty text. Decoded as declaresInternalSubset() decodes it, in the same one pass.
QString refusalOf(const QByteArray& document);
QString refusalOf(QStringView document);

// Whether any document type of the text has an internal subset, found from the bytes before any
// parser reads them: Qt's reader parses the whole subset (and expands its parameter entities) before
// it reports the document type, also a second one or one inside the root that it then calls
// misplaced, which a crafted file makes cost minutes and gigabytes. The bytes are decoded as
// QXmlStreamReader decodes them (byte order mark, first characters, the declared encoding); the whole
// text but comments, CDATA sections and instructions is looked at, in one pass.
bool declaresInternalSubset(const QByteArray& document);
bool declaresInternalSubset(QStringView document);

// Whether a document type of the text has declarations: for a reader that
// failed without saying why, so that the user hears the reason.
bool documentDeclares(const QString& text);

} // namespace xmlsafety

#endif
