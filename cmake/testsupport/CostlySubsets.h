// Internal subsets that cost a Qt reader seconds and gigabytes before it reports the document
// type: one parameter entity used 100,000 times, each use a list of 200 attributes (305 KB), and
// 60,000 plain attribute list declarations (2 MB). A reader of ours refuses them from the bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace VelquorTest {

struct CostlySubset {
    const char* what;
    std::string doctype;
};

// `uses`: how often the parameter entity is used, for a reader whose length cap is smaller.
inline std::vector<CostlySubset> costlySubsets(const std::string& root, int uses = 100000)
{
    std::string list = "<!ATTLIST " + root;
    for (int i = 0; i < 200; ++i)
        list += " a" + std::to_string(i) + " CDATA ''";
    list += ">";
    std::string references;
    references.reserve(size_t(uses) * 3);
    for (int i = 0; i < uses; ++i)
        references += "%p;";
    std::string lines;
    lines.reserve(2200000);
    for (int i = 0; i < 60000; ++i)
        lines += "<!ATTLIST " + root + " attribute" + std::to_string(i) + " CDATA \"value\">\n";
    return {
        { "one parameter entity used 100,000 times (or `uses`)",
            "<!DOCTYPE " + root + " [<!ENTITY % p \"" + list + "\">" + references + "]>\n" },
        { "60,000 attribute list declarations", "<!DOCTYPE " + root + " [\n" + lines + "]>\n" },
    };
}

// The document with the document type put before its root, after the XML declaration if any.
inline std::string withSubset(std::string document, const CostlySubset& subset)
{
    size_t root = 0;
    if (document.compare(0, 5, "<?xml") == 0) {
        root = document.find("?>") + 2;
        while (root < document.size() && (document[root] == '\n' || document[root] == '\r'))
            ++root;
    }
    document.insert(root, subset.doctype);
    return document;
}

// Where a document type stands: first in the prolog, second after a bare one, or inside the root
// element (after its start tag). Qt's reader parses the subset in each place before it complains.
enum class Placement { First, Second, InsideRoot };

struct Placed {
    std::string what;
    std::string document;
};

// The '>' of the root's start tag: the first '<' after the prolog's declarations, comments and
// instructions; npos for a text without one (a scrambled body after its header).
inline size_t rootStartTagEnd(const std::string& document)
{
    size_t at = 0;
    while ((at = document.find('<', at)) != std::string::npos
        && (document.compare(at, 2, "<?") == 0 || document.compare(at, 2, "<!") == 0)) {
        at = document.find('>', at);
        if (at == std::string::npos)
            return at;
        ++at;
    }
    return at == std::string::npos ? at : document.find('>', at);
}

inline std::string placed(std::string document, const std::string& doctype, Placement where)
{
    if (where == Placement::First)
        return withSubset(std::move(document), { "", doctype });
    const size_t name = doctype.find(' ') + 1;
    const std::string root = doctype.substr(name, doctype.find(' ', name) - name);
    if (where == Placement::Second)
        return withSubset(std::move(document), { "", "<!DOCTYPE " + root + ">\n" + doctype });
    const size_t close = rootStartTagEnd(document);
    if (close == std::string::npos)
        return document + doctype;
    const bool empty = close > 0 && document[close - 1] == '/';
    if (empty)
        return document.substr(0, close - 1) + ">" + doctype + "</" + root + ">" + document.substr(close + 1);
    document.insert(close + 1, doctype);
    return document;
}

// Each costly subset in each place, for the readers whose tests refuse them all.
inline std::vector<Placed> costlyDocuments(const std::string& document, const std::string& root, int uses = 100000)
{
    std::vector<Placed> out;
    const std::pair<Placement, const char*> places[] = { { Placement::First, "" },
        { Placement::Second, ", as a second document type" }, { Placement::InsideRoot, ", inside the root" } };
    // A text without a start tag (a scrambled body) has no inside of the root to place it in.
    const bool hasRoot = rootStartTagEnd(document) != std::string::npos;
    for (const auto& subset : costlySubsets(root, uses))
        for (const auto& [where, said] : places)
            if (where != Placement::InsideRoot || hasRoot)
                out.push_back({ std::string(subset.what) + said, placed(document, subset.doctype, where) });
    return out;
}

} // namespace VelquorTest
