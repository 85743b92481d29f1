// A byte-level check of an ICC file: what every profile the engine writes must pass.
#ifndef KALEON_ICCSTRUCTURE_H
#define KALEON_ICCSTRUCTURE_H

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

inline uint32_t iccWord(const std::vector<char>& bytes, size_t at)
{
    auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// Empty when the file is sound, else what is wrong with it.
inline std::string iccStructureProblem(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 132)
        return "shorter than a header";
    if (iccWord(bytes, 0) != bytes.size())
        return "header size " + std::to_string(iccWord(bytes, 0)) + " but file size " + std::to_string(bytes.size());
    if (std::string(bytes.data() + 36, 4) != "acsp")
        return "no acsp signature";
    const uint32_t count = iccWord(bytes, 128);
    const size_t tableEnd = 132 + size_t(count) * 12;
    if (tableEnd > bytes.size())
        return "tag table past the end";
    std::vector<std::pair<uint32_t, uint32_t>> tags;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = iccWord(bytes, 132 + size_t(i) * 12 + 4);
        const uint32_t size = iccWord(bytes, 132 + size_t(i) * 12 + 8);
        if (offset % 4 != 0)
            return "tag " + std::to_string(i) + " not 4-byte aligned";
        if (offset < tableEnd || uint64_t(offset) + size > bytes.size())
            return "tag " + std::to_string(i) + " outside the file";
        tags.emplace_back(offset, size);
    }
    // Tags may share one element exactly; any other overlap is an error.
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    for (size_t i = 1; i < tags.size(); ++i)
        if (tags[i - 1].first + tags[i - 1].second > tags[i].first)
            return "tags overlap";
    // Version 2 has no profile ID: its bytes are reserved and zero.
    if (static_cast<unsigned char>(bytes[8]) < 4) {
        if (QByteArray(bytes.data() + 84, 16) != QByteArray(16, '\0'))
            return "reserved bytes of a version 2 header not zero";
        return {};
    }
    // The profile ID is the MD5 of the file with flags, intent and the ID itself zeroed.
    QByteArray zeroed(bytes.data(), int(bytes.size()));
    std::fill(zeroed.begin() + 44, zeroed.begin() + 48, '\0');
    std::fill(zeroed.begin() + 64, zeroed.begin() + 68, '\0');
    std::fill(zeroed.begin() + 84, zeroed.begin() + 100, '\0');
    const QByteArray md5 = QCryptographicHash::hash(zeroed, QCryptographicHash::Md5);
    if (QByteArray(bytes.data() + 84, 16) != md5)
        return "profile ID does not recompute";
    return {};
}

#endif
