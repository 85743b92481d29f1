// Document types that declare entities, and the references that would multiply them a thousand
// times over, for the tests of the XML readers: the declaration goes before a reader's own root,
// the references where its document holds text.
#pragma once

#include <string>
#include <vector>

namespace VelquorTest {

struct EntityBomb {
    const char* what;
    std::string doctype;
    std::string references;
    // What the refusal names: the first declaration.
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
    return {
        { "one 100 KB entity used 2,000 times", "<!DOCTYPE " + root + " [<!ENTITY big \"" + big + "\">]>\n", many,
            "<!ENTITY big" },
        { "nine levels of ten references each", "<!DOCTYPE " + root + " [" + nested + "]>\n", "&e9;&e9;",
            "<!ENTITY e0" },
        { "an entity declared through a parameter entity",
            "<!DOCTYPE " + root + " [<!ENTITY % p \"<!ENTITY big '" + big + "'>\"> %p;]>\n", many, "<!ENTITY % p" },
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
