// Internal subsets that cost a Qt reader seconds and gigabytes before it reports the document
// type: one parameter entity used 100,000 times, each use a list of 200 attributes (305 KB), and
// 60,000 plain attribute list declarations (2 MB). A reader of ours refuses them from the bytes.
#pragma once

#include <string>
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

} // namespace VelquorTest
