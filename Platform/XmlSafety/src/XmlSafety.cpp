#include "XmlSafety/XmlSafety.h"

#include "XmlScan/XmlScan.h"

#include <QtGlobal>

#include <QTextCodec>
#include <QXmlStreamReader>

namespace xmlsafety {

namespace {

constexpr int kUtf8 = 106;

uint unit(char c)
{
    return uchar(c);
}
uint unit(QChar c)
{
    return c.unicode();
}

bool isSpace(uint c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename Unit> bool startsWith(const Unit* d, qsizetype n, qsizetype at, const char* what)
{
    for (; *what; ++what, ++at) {
        if (at >= n || unit(d[at]) != uchar(*what))
            return false;
    }
    return true;
}

// Where the next `what` begins at or after `from`, or -1.
template <typename Unit> qsizetype find(const Unit* d, qsizetype n, qsizetype from, const char* what)
{
    for (qsizetype at = from; at < n; ++at) {
        if (unit(d[at]) == uchar(*what) && startsWith(d, n, at, what))
            return at;
    }
    return -1;
}

// What the markup scan finds in the text from `at`: a byte order mark is text to it.
xmlscan::Finding scanFrom(const char* d, qsizetype n, qsizetype at, xmlscan::Limits limits)
{
    return xmlscan::scanText(d + at, size_t(n - at), limits);
}
xmlscan::Finding scanFrom(const QChar* d, qsizetype n, qsizetype at, xmlscan::Limits limits)
{
    return xmlscan::scanText(reinterpret_cast<const char16_t*>(d) + at, size_t(n - at), limits);
}

// The encoding the XML declaration at `at` names, and where the declaration ends; empty without one.
template <typename Unit> QString declaredEncoding(const Unit* d, qsizetype n, qsizetype at, qsizetype& end)
{
    end = at;
    if (!startsWith(d, n, at, "<?xml") || at + 5 >= n || !isSpace(unit(d[at + 5])))
        return QString();
    const qsizetype close = find(d, n, at + 5, "?>");
    if (close < 0)
        return QString();
    end = close + 2;
    qsizetype i = find(d, close, at + 5, "encoding");
    if (i < 0)
        return QString();
    for (i += 8; i < close && isSpace(unit(d[i])); ++i) { }
    if (i >= close || unit(d[i]) != '=')
        return QString();
    for (++i; i < close && isSpace(unit(d[i])); ++i) { }
    if (i >= close || (unit(d[i]) != '"' && unit(d[i]) != '\''))
        return QString();
    const uint quote = unit(d[i]);
    QString name;
    // Encoding names are short Latin letters, digits and a few signs.
    for (++i; i < close && unit(d[i]) != quote && name.size() < 64; ++i) {
        const uint c = unit(d[i]);
        if (c > 0x7e)
            return QString();
        name.append(QChar(ushort(c)));
    }
    return name;
}

// The codec QXmlStreamReader starts with: a byte order mark or the width of the first '<'.
int startingMib(const QByteArray& b)
{
    const uchar c1 = uchar(b[0]), c2 = uchar(b[1]), c3 = uchar(b[2]), c4 = uchar(b[3]);
    if ((c1 == 0 && c2 == 0 && c3 == 0xfe && c4 == 0xff) || (c1 == 0xff && c2 == 0xfe && c3 == 0 && c4 == 0))
        return 1017;
    if (c1 == 0x3c && c2 == 0 && c3 == 0 && c4 == 0)
        return 1019;
    if (c1 == 0 && c2 == 0 && c3 == 0 && c4 == 0x3c)
        return 1018;
    if ((c1 == 0xfe && c2 == 0xff) || (c1 == 0xff && c2 == 0xfe))
        return 1015;
    if (c1 == 0x3c && c2 == 0)
        return 1014;
    if (c1 == 0 && c2 == 0x3c)
        return 1013;
    return kUtf8;
}

// The reader switches to a declared encoding by decoding all it holds again and reading on at the
// same character position: so does the scan.
xmlscan::Finding redecodedFinding(
    const QByteArray& document, QTextCodec* codec, qsizetype position, xmlscan::Limits limits)
{
    const QString text = codec->toUnicode(document);
    const qsizetype bom = !text.isEmpty() && text.at(0).unicode() == 0xfeff ? 1 : 0;
    return scanFrom(text.constData(), text.size(), qMin<qsizetype>(text.size(), position + bom), limits);
}

xmlscan::Finding findingOf(QStringView document, xmlscan::Limits limits)
{
    return scanFrom(document.data(), document.size(), 0, limits);
}

xmlscan::Finding findingOf(const QByteArray& document, xmlscan::Limits limits)
{
    // Fewer bytes than that the reader takes for an early end.
    if (document.size() < 4)
        return xmlscan::Finding::None;
    const int mib = startingMib(document);
    if (mib == kUtf8) {
        const char* d = document.constData();
        const qsizetype n = document.size();
        const qsizetype at = startsWith(d, n, 0, "\xef\xbb\xbf") ? 3 : 0;
        qsizetype end = at;
        const QString name = declaredEncoding(d, n, at, end);
        QTextCodec* codec = name.isEmpty() ? nullptr : QTextCodec::codecForName(name.toLatin1());
        // Outside a declaration UTF-8 and the bytes agree on every sign the scan looks for.
        if (!codec || codec->mibEnum() == kUtf8)
            return scanFrom(d, n, at, limits);
        return redecodedFinding(document, codec, QString::fromUtf8(d + at, int(end - at)).size(), limits);
    }
    QTextCodec* initial = QTextCodec::codecForMib(mib);
    if (!initial)
        return xmlscan::Finding::None;
    const QString text = initial->toUnicode(document);
    const qsizetype at = !text.isEmpty() && text.at(0).unicode() == 0xfeff ? 1 : 0;
    qsizetype end = at;
    const QString name = declaredEncoding(text.constData(), text.size(), at, end);
    QTextCodec* codec = name.isEmpty() ? nullptr : QTextCodec::codecForName(name.toLatin1());
    if (!codec || codec == initial)
        return scanFrom(text.constData(), text.size(), at, limits);
    return redecodedFinding(document, codec, end - at, limits);
}

} // namespace

QString declarationsRefusedText()
{
    return QString::fromStdString(xmlscan::findingText(xmlscan::Finding::InternalSubset));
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

bool declaresInternalSubset(QStringView document)
{
    return findingOf(document, xmlscan::kSubsetsOnly) == xmlscan::Finding::InternalSubset;
}

bool declaresInternalSubset(const QByteArray& document)
{
    return findingOf(document, xmlscan::kSubsetsOnly) == xmlscan::Finding::InternalSubset;
}

QString refusalOf(const QByteArray& document)
{
    return QString::fromStdString(xmlscan::findingText(findingOf(document, xmlscan::Limits())));
}

QString refusalOf(QStringView document)
{
    return QString::fromStdString(xmlscan::findingText(findingOf(document, xmlscan::Limits())));
}

bool documentDeclares(const QString& text)
{
    return declaresInternalSubset(QStringView(text));
}

} // namespace xmlsafety
