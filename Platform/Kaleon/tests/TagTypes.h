// The types of a profile's tags as LittleCMS reads them (the first four bytes of each tag's data),
// and those a version 2 profile may not carry.
#ifndef KALEON_TAGTYPES_H
#define KALEON_TAGTYPES_H

#include <lcms2.h>

#include <map>
#include <string>

#include "IccStructure.h"

// Tag to type, both as four letters; empty when LittleCMS cannot open the file.
inline std::map<std::string, std::string> lcmsTagTypes(const std::string& path)
{
    std::map<std::string, std::string> types;
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!profile)
        return types;
    const auto letters = [](cmsUInt32Number sig) {
        std::string text;
        for (int shift = 24; shift >= 0; shift -= 8)
            text += char((sig >> shift) & 0xFF);
        return text;
    };
    const cmsInt32Number count = cmsGetTagCount(profile);
    for (cmsInt32Number i = 0; i < count; ++i) {
        const cmsTagSignature tag = cmsGetTagSignature(profile, cmsUInt32Number(i));
        unsigned char head[4] = { 0, 0, 0, 0 };
        const cmsUInt32Number size = cmsReadRawTag(profile, tag, nullptr, 0);
        std::string type = "????";
        if (size >= 4) {
            std::string raw(size, '\0');
            if (cmsReadRawTag(profile, tag, raw.data(), size) == size) {
                for (int b = 0; b < 4; ++b)
                    head[b] = static_cast<unsigned char>(raw[size_t(b)]);
                type = letters((cmsUInt32Number(head[0]) << 24) | (cmsUInt32Number(head[1]) << 16)
                    | (cmsUInt32Number(head[2]) << 8) | head[3]);
            }
        }
        types[letters(cmsUInt32Number(tag))] = type;
    }
    cmsCloseProfile(profile);
    return types;
}

// "tag: type" of each tag whose type version 2 does not have, joined by ", "; empty when there is none.
inline std::string version4TypesIn(const std::string& path)
{
    std::string found;
    for (const auto& [tag, type] : lcmsTagTypes(path))
        if (iccIsVersion4OnlyType(iccSignature(type.c_str())))
            found += (found.empty() ? "" : ", ") + tag + ": " + type;
    return found;
}

#endif
