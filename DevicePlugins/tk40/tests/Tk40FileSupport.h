// What the file tests share: patterned bytes, the instrument's version record written the way the
// driver keeps it, the store's file names and the decoded "GetFiles" list.
#ifndef DEVICEPLUGINS_TK40_TESTS_TK40FILESUPPORT_H
#define DEVICEPLUGINS_TK40_TESTS_TK40FILESUPPORT_H

#include <dirent.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Tk40Fixture.h"

namespace tk40test {

// Bytes that differ from chunk to chunk, so a lost or doubled chunk shows.
inline std::string patterned(size_t length, unsigned seed = 1)
{
    std::string bytes(length, '\0');
    uint32_t state = seed * 2654435761u + 12345u;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = char(state >> 16);
    }
    return bytes;
}

// One entry of the instrument's "Versions.dat".
struct VersionEntry {
    int kind;
    std::string fileId, deviceFileId, sku, description, version;
    uint32_t byteLength;
    std::string url;
};

inline std::string versionRecord(const std::vector<VersionEntry>& entries)
{
    const auto u16 = [](std::string& out, unsigned v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    const auto u32 = [](std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    };
    std::string record;
    for (const VersionEntry& e : entries) {
        std::string entry;
        u16(entry, unsigned(e.kind));
        for (const std::string* t : { &e.fileId, &e.deviceFileId, &e.sku, &e.description, &e.version }) {
            u16(entry, unsigned(t->size()));
            entry += *t;
        }
        u32(entry, e.byteLength);
        u16(entry, unsigned(e.url.size()));
        entry += e.url;
        u32(record, uint32_t(entry.size()));
        record += entry;
    }
    return record;
}

// One listed file: its keys in the order the plug-in set them.
struct ListedFile {
    std::vector<std::pair<std::string, std::string>> entries;
    bool has(const std::string& key) const
    {
        for (const auto& [k, v] : entries)
            if (k == key)
                return true;
        return false;
    }
    std::string operator[](const std::string& key) const
    {
        for (const auto& [k, v] : entries)
            if (k == key)
                return v;
        return "<none>";
    }
};

// The decoded "GetFiles" data; false when it is not an array of dictionaries of strings.
inline bool listedFiles(const Reply& reply, std::vector<ListedFile>& out)
{
    out.clear();
    Owned<ZVTypeRef> root = decoded(reply);
    if (!root || ZVGetTypeID(root.get()) != ZVArrayGetTypeID())
        return false;
    ZVArrayRef array = static_cast<ZVArrayRef>(root.get());
    for (ZVIndex i = 0; i < ZVArrayGetCount(array); ++i) {
        ZVTypeRef item = ZVArrayGetValueAtIndex(array, i);
        if (ZVGetTypeID(item) != ZVDictionaryGetTypeID())
            return false;
        ZVDictionaryRef dictionary = static_cast<ZVDictionaryRef>(item);
        ListedFile file;
        for (ZVIndex k = 0; k < ZVDictionaryGetCount(dictionary); ++k) {
            ZVTypeRef key = ZVDictionaryGetKeyAtIndex(dictionary, k);
            ZVTypeRef value = ZVDictionaryGetObjectForKey(dictionary, key);
            if (ZVGetTypeID(key) != ZVStringGetTypeID() || ZVGetTypeID(value) != ZVStringGetTypeID())
                return false;
            file.entries.emplace_back(text(key), text(value));
        }
        out.push_back(std::move(file));
    }
    return true;
}

inline std::vector<ListedFile> ofType(const std::vector<ListedFile>& files, const std::string& type)
{
    std::vector<ListedFile> found;
    for (const ListedFile& f : files)
        if (f["FileType"] == type)
            found.push_back(f);
    return found;
}

// The instrument's own files in its store (not the simulation's hidden ones).
inline std::set<std::string> storeFiles(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

} // namespace tk40test

#endif
