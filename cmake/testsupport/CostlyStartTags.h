// Start tags that cost a parser the square of what they carry: a root with tens of thousands of
// distinct short attributes (each compared with every one before it), and tens of thousands of
// namespace declarations with as many prefixed elements (each prefix looked up among every
// declaration in scope). Each reader's tests refuse them from the bytes, in the same table as the
// costly subsets (CostlySubsets.h), beside an ordinary file of the reader.
#pragma once

#include "CostlySubsets.h"

#include <string>
#include <vector>

namespace VelquorTest {

// `count` distinct short attributes, " a0='' a1='' ...", or declarations " xmlns:p0='urn:p0' ...".
inline std::string manyAttributes(int count, const char* name = "a")
{
    std::string out;
    out.reserve(size_t(count) * 10);
    for (int i = 0; i < count; ++i)
        out += std::string(" ") + name + std::to_string(i) + "=''";
    return out;
}

inline std::string manyDeclarations(int count)
{
    std::string out;
    out.reserve(size_t(count) * 24);
    for (int i = 0; i < count; ++i)
        out += " xmlns:p" + std::to_string(i) + "='urn:p" + std::to_string(i) + "'";
    return out;
}

// The name of the root element of the document; empty without one.
inline std::string rootName(const std::string& document)
{
    const size_t close = rootStartTagEnd(document);
    if (close == std::string::npos)
        return std::string();
    const size_t open = document.rfind('<', close) + 1;
    size_t end = open;
    while (end < close && document[end] != ' ' && document[end] != '\t' && document[end] != '\n'
        && document[end] != '\r' && document[end] != '/')
        ++end;
    return document.substr(open, end - open);
}

// The document with `attributes` put on the root's start tag and `inside` put first into the root.
inline std::string withRoot(std::string document, const std::string& attributes, const std::string& inside)
{
    size_t close = rootStartTagEnd(document);
    if (close == std::string::npos)
        return document;
    const bool empty = close > 0 && document[close - 1] == '/';
    const size_t at = empty ? close - 1 : close;
    document.insert(at, attributes);
    close += attributes.size();
    if (empty) {
        const std::string root = rootName(document);
        document.replace(close - 1, 2, ">" + inside + "</" + root + ">");
    } else {
        document.insert(close + 1, inside);
    }
    return document;
}

// The reasons every reader gives, as the user reads them.
inline std::string subsetReason()
{
    return "The XML document type declares entities, attributes or elements: such a file is not read.";
}
inline std::string attributesReason()
{
    return "A start tag of the XML document carries more than 256 attributes: such a file is not read.";
}
inline std::string namespacesReason()
{
    return "The XML document declares more than 64 namespaces in one element's scope: such a file is not read.";
}

struct CostlyTag {
    std::string what;
    std::string document;
    std::string reason;
};

// Each shape in the document (which has a root): the attribute bound passed by one, tens of
// thousands of attributes on the root or on an element inside it, the namespace bound passed by
// one on the root and by nesting, and 36,000 declarations with as many prefixed elements. The
// bounds are XmlScan's.
inline std::vector<CostlyTag> costlyStartTags(const std::string& document)
{
    const int bound = 256;
    const int namespaceBound = 64;
    std::string prefixed;
    for (int i = 0; i < 36000; ++i)
        prefixed += "<p" + std::to_string(i) + ":e/>";
    std::string nested;
    std::string closing;
    for (int i = 0; i <= namespaceBound; ++i) {
        nested += "<n xmlns:q" + std::to_string(i) + "='urn:q" + std::to_string(i) + "'>";
        closing += "</n>";
    }
    return {
        { "a root of one attribute more than the bound", withRoot(document, manyAttributes(bound + 1), ""),
            attributesReason() },
        { "a root of 36,000 attributes", withRoot(document, manyAttributes(36000), ""), attributesReason() },
        { "an element inside the root of 36,000 attributes",
            withRoot(document, "", "<e" + manyAttributes(36000) + "/>"), attributesReason() },
        { "a root of one namespace declaration more than the bound",
            withRoot(document, manyDeclarations(namespaceBound + 1), ""), namespacesReason() },
        { "nested elements declaring one namespace more than the bound in scope",
            withRoot(document, "", nested + closing), namespacesReason() },
        { "36,000 namespace declarations and as many prefixed elements",
            withRoot(document, manyDeclarations(36000), prefixed), namespacesReason() },
    };
}

// The document with 8 MB of start tags of as many attributes as the scan takes inside its root:
// linear to read, and more than any file of a size-bound reader holds.
inline std::string withWideTags(const std::string& document)
{
    const std::string element = "<e" + manyAttributes(256) + "/>\n";
    std::string body;
    body.reserve(8000000 + element.size());
    while (body.size() < 8000000)
        body += element;
    return withRoot(document, "", body);
}

// The document as a program writes it in two-byte units under a one-byte start: the XML declaration
// in ASCII up to its encoding's closing quote, naming ISO-10646-UCS-2, the rest in big-endian units
// (as libxml2 reads it after that quote). Its own declaration, if any, is replaced.
inline std::string ucs2Declared(const std::string& document)
{
    std::string rest = document;
    if (rest.compare(0, 5, "<?xml") == 0)
        rest.erase(0, rest.find("?>"));
    else
        rest.insert(0, "?>\n");
    std::string out = "<?xml version=\"1.0\" encoding=\"ISO-10646-UCS-2\"";
    out.reserve(out.size() + rest.size() * 2);
    for (size_t i = 0; i < rest.size();) {
        // UTF-8 to one unit (the documents here stay within the first plane).
        const auto lead = static_cast<unsigned char>(rest[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        unsigned int code = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
        for (size_t k = 1; k < length && i + k < rest.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(rest[i + k]) & 0x3F);
        out += char(code >> 8);
        out += char(code & 0xFF);
        i += length;
    }
    return out;
}

// The costly start tags of the document in that form, each with the reason of its one-byte twin.
inline std::vector<CostlyTag> costlyUcs2StartTags(const std::string& document)
{
    std::vector<CostlyTag> out;
    for (auto& tag : costlyStartTags(document))
        out.push_back({ tag.what + ", declared ISO-10646-UCS-2", ucs2Declared(tag.document), tag.reason });
    return out;
}

// The costly subsets in each place (costlyDocuments) and the costly start tags, in one table.
inline std::vector<CostlyTag> costlyMarkup(const std::string& document, const std::string& root, int uses = 100000)
{
    std::vector<CostlyTag> out;
    for (auto& placed : costlyDocuments(document, root, uses))
        out.push_back({ placed.what, std::move(placed.document), subsetReason() });
    if (rootStartTagEnd(document) != std::string::npos)
        for (auto& tag : costlyStartTags(document))
            out.push_back(std::move(tag));
    return out;
}

} // namespace VelquorTest
