#include "XmlSafety/XmlSafety.h"

#include <QXmlStreamReader>

namespace xmlsafety {

QString declarationsRefusedText()
{
    return QStringLiteral("The XML document type declares entities, attributes or elements: such a file is not read.");
}

bool hasInternalSubset(QStringView doctype)
{
    QChar quote;
    for (const QChar c : doctype) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            return true;
        }
    }
    return false;
}

bool refuseDeclarations(QXmlStreamReader& reader)
{
    if (reader.tokenType() != QXmlStreamReader::DTD)
        return false;
    // The declarations the reader kept say it too; the text also finds attribute lists and elements.
    if (!hasInternalSubset(reader.text()) && reader.entityDeclarations().isEmpty()
        && reader.notationDeclarations().isEmpty())
        return false;
    reader.raiseError(declarationsRefusedText());
    return true;
}

bool documentDeclares(const QString& text)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        if (refuseDeclarations(reader))
            return true;
    }
    return false;
}

} // namespace xmlsafety
