// The document type check of the Qt readers of outside XML. A document type with an internal
// subset declares entities, attribute defaults or elements: what one entity or default costs is
// paid again at every use, so no reader of ours reads such a file. QXmlStreamReader reports the
// document type once its declaration is read and before any element, so the check comes before
// anything declared in it is used. A bare document type (a name and an external identifier) is
// read on: QXmlStreamReader never loads anything from outside.
#ifndef XMLSAFETY_XMLSAFETY_H
#define XMLSAFETY_XMLSAFETY_H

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

// Whether the document's type, read up to its first element, has declarations: for a reader that
// failed without saying why, so that the user hears the reason.
bool documentDeclares(const QString& text);

} // namespace xmlsafety

#endif
