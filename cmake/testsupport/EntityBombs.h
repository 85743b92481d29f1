// Document types that declare entities or attribute defaults, and the references that would
// multiply them a thousand times over, for the tests of the XML readers: the declaration goes
// before a reader's own root, the references where its document holds text.
#pragma once

#include <string>
#include <vector>

namespace VelquorTest {

struct EntityBomb {
    const char* what;
    std::string doctype;
    std::string references;
    // What the refusal names: a document type with declarations, refused where they begin.
    const char* item;
};

inline std::vector<EntityBomb> entityBombs(const std::string& root)
{
    const std::string big(100 * 1024, 'x');
    std::string many;
    for (int i = 0; i < 2000; ++i)
        many += "&big;";
    std::string nested = "<!ENTITY e0 \"xxxxxxxxxx\">";
    for (int level = 1; level <= 9; ++level) {
        std::string body;
        for (int k = 0; k < 10; ++k)
            body += "&e" + std::to_string(level - 1) + ";";
        nested += "<!ENTITY e" + std::to_string(level) + " \"" + body + "\">";
    }
    // Namespace defaults the parser would add to every start tag of the root's name.
    std::string defaults;
    for (int i = 0; i < 100; ++i)
        defaults += "<!ATTLIST " + root + " xmlns:p" + std::to_string(i) + " CDATA \"urn:p" + std::to_string(i) + "\">";
    const char* const refused = "<!DOCTYPE with declarations";
    return {
        { "one 100 KB entity used 2,000 times", "<!DOCTYPE " + root + " [<!ENTITY big \"" + big + "\">]>\n", many,
            refused },
        { "nine levels of ten references each", "<!DOCTYPE " + root + " [" + nested + "]>\n", "&e9;&e9;", refused },
        { "an entity declared through a parameter entity",
            "<!DOCTYPE " + root + " [<!ENTITY % p \"<!ENTITY big '" + big + "'>\"> %p;]>\n", many, refused },
        { "100 namespace defaults of the root", "<!DOCTYPE " + root + " [" + defaults + "]>\n", std::string(), refused },
        { "an element declaration", "<!DOCTYPE " + root + " [<!ELEMENT " + root + " ANY>]>\n", std::string(), refused },
    };
}

// The document with the declaration put before its root, after the XML declaration if there is
// one, and the marker replaced by the references.
inline std::string withEntityBomb(std::string document, const std::string& marker, const EntityBomb& bomb)
{
    const size_t at = document.find(marker);
    if (at != std::string::npos)
        document.replace(at, marker.size(), bomb.references);
    size_t root = 0;
    if (document.compare(0, 5, "<?xml") == 0) {
        root = document.find("?>") + 2;
        while (root < document.size() && (document[root] == '\n' || document[root] == '\r'))
            ++root;
    }
    document.insert(root, bomb.doctype);
    return document;
}

} // namespace VelquorTest
