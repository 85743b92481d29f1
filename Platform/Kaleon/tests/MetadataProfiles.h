// Profiles with metadata of a given size, made with LittleCMS, for the metadata tests and the
// benchmark: an sRGB profile with a 'ZVmd' text (version 2) or a 'meta' dictionary (version 4).
// Each writer gives back the entries as the engine lists them.
#ifndef KALEON_TESTS_METADATAPROFILES_H
#define KALEON_TESTS_METADATAPROFILES_H

#include <lcms2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace metadataprofiles {

using Entries = std::vector<std::pair<std::string, std::string>>;

// UTF-8 of text below U+D800, all these profiles use.
inline std::string utf8(const std::wstring& text)
{
    std::string out;
    for (const wchar_t w : text) {
        const auto c = std::uint32_t(w);
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// A short distinct name for each index: "n" and four base-36 digits.
inline std::string shortName(int index)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = "n";
    for (int d = 36 * 36 * 36; d > 0; d /= 36)
        name.push_back(digits[(index / d) % 36]);
    return name;
}

inline bool save(cmsHPROFILE profile, const std::string& file)
{
    const bool ok = cmsSaveProfileToFile(profile, file.c_str());
    cmsCloseProfile(profile);
    return ok;
}

// The entries as written, in order; a dictionary from version 4, else the 'ZVmd' text (plain ASCII
// names and values only).
inline bool write(
    const std::string& file, const std::vector<std::pair<std::wstring, std::wstring>>& entries, bool version4)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    bool ok = profile != nullptr;
    if (ok && version4) {
        // Added backwards, as the engine's own writer adds them, to be listed in order.
        cmsHANDLE dict = cmsDictAlloc(nullptr);
        for (auto e = entries.rbegin(); e != entries.rend(); ++e)
            ok = ok && cmsDictAddEntry(dict, e->first.c_str(), e->second.c_str(), nullptr, nullptr);
        ok = ok && cmsWriteTag(profile, cmsSigMetaTag, dict);
        cmsDictFree(dict);
    } else if (ok) {
        cmsSetProfileVersion(profile, 2.4);
        std::string tag("text\0\0\0\0", 8);
        for (const auto& e : entries)
            tag += utf8(e.first) + '=' + utf8(e.second) + '\n';
        tag.push_back('\0');
        ok = cmsWriteRawTag(profile, cmsTagSignature(0x5A566D64u), tag.data(), cmsUInt32Number(tag.size()));
    }
    return profile && save(profile, file) && ok;
}

// A 'ZVmd' text of count lines "n0000=v", each value valueLength bytes: 8 bytes a line at 1.
inline Entries writeLargeText(const std::string& file, int count, int valueLength = 1)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(profile, 2.4);
    Entries entries;
    std::string tag("text\0\0\0\0", 8);
    for (int i = 0; i < count; ++i) {
        entries.emplace_back(shortName(i), std::string(size_t(valueLength), char('a' + i % 26)));
        tag += entries.back().first + '=' + entries.back().second + '\n';
    }
    tag.push_back('\0');
    const bool ok = cmsWriteRawTag(profile, cmsTagSignature(0x5A566D64u), tag.data(), cmsUInt32Number(tag.size()));
    return save(profile, file) && ok ? entries : Entries();
}

// A dictionary of count distinct names and values as LittleCMS writes it: 30 bytes an entry.
inline Entries writeDistinctDict(const std::string& file, int count)
{
    std::vector<std::pair<std::wstring, std::wstring>> wide;
    Entries entries;
    for (int i = 0; i < count; ++i) {
        const std::string name = shortName(i);
        entries.emplace_back(name, "v");
        wide.emplace_back(std::wstring(name.begin(), name.end()), L"v");
    }
    return write(file, wide, true) ? entries : Entries();
}

// A crafted dictionary that stays within 1 MiB at 60,000 entries: 16-byte records whose names are
// windows of one string of distinct characters (300 places, lengths 1 to count/300 + 1), each a
// different name, and one shared value.
inline Entries writeSharedStringDict(const std::string& file, int count)
{
    const int places = 300;
    const int lengths = count / places + 1;
    std::wstring pool;
    for (int k = 0; k < places + lengths; ++k)
        pool.push_back(wchar_t(0x100 + k));
    const std::uint32_t records = 16;
    const std::uint32_t poolAt = records + std::uint32_t(count) * 16;
    const std::uint32_t valueAt = poolAt + std::uint32_t(pool.size()) * 2;
    std::string tag;
    const auto put32 = [&tag](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            tag.push_back(char((v >> shift) & 0xFF));
    };
    tag = std::string("dict\0\0\0\0", 8);
    put32(std::uint32_t(count));
    put32(16);
    Entries read;
    for (int i = 0; i < count; ++i) {
        const int place = i % places;
        const int length = i / places + 1;
        put32(poolAt + std::uint32_t(place) * 2);
        put32(std::uint32_t(length) * 2);
        put32(valueAt);
        put32(2);
        read.emplace_back(utf8(pool.substr(size_t(place), size_t(length))), "v");
    }
    for (const wchar_t c : pool) {
        tag.push_back(char(std::uint32_t(c) >> 8));
        tag.push_back(char(std::uint32_t(c) & 0xFF));
    }
    tag += std::string("\0v", 2);
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    const bool ok = cmsWriteRawTag(profile, cmsSigMetaTag, tag.data(), cmsUInt32Number(tag.size()));
    if (!save(profile, file) || !ok)
        return Entries();
    // Listed as LittleCMS lists a dictionary it reads: the last record first.
    return Entries(read.rbegin(), read.rend());
}

// A crafted dictionary whose records all name overlapping stretches of one pool: record i's name
// is the `length` characters from place i, its value one shared character. 4,000 records of
// 65,536 characters take 204 KB, well within the tag's cap, and name 262 million characters.
inline bool writeOverlappingDict(const std::string& file, int count, int length = 65536)
{
    std::string tag("dict\0\0\0\0", 8);
    const auto put32 = [&tag](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            tag.push_back(char((v >> shift) & 0xFF));
    };
    put32(std::uint32_t(count));
    put32(16);
    const std::uint32_t poolAt = 16 + std::uint32_t(count) * 16;
    const std::uint32_t valueAt = poolAt + std::uint32_t(count + length) * 2;
    for (int i = 0; i < count; ++i) {
        put32(poolAt + std::uint32_t(i) * 2);
        put32(std::uint32_t(length) * 2);
        put32(valueAt);
        put32(2);
    }
    for (int k = 0; k < count + length; ++k) {
        const std::uint32_t c = 0x100 + std::uint32_t(k % 0xC000);
        tag.push_back(char(c >> 8));
        tag.push_back(char(c & 0xFF));
    }
    tag += std::string("\0v", 2);
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    const bool ok = cmsWriteRawTag(profile, cmsSigMetaTag, tag.data(), cmsUInt32Number(tag.size()));
    return save(profile, file) && ok;
}

} // namespace metadataprofiles

#endif
