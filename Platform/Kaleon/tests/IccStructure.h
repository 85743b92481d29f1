// A byte-level check of an ICC file by the rules of ICC.1:2010 (and ICC.1:2001-04 for version 2):
// what every profile the engine writes must pass. Other programs (colour servers, RIPs,
// validators) read these fields as they stand, so each is held to the ICC's own tables.
#ifndef KALEON_ICCSTRUCTURE_H
#define KALEON_ICCSTRUCTURE_H

#include <QByteArray>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

inline uint32_t iccWord(const std::vector<char>& bytes, size_t at)
{
    auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

inline uint32_t iccSignature(const char* text)
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8)
        | uint32_t(uint8_t(text[3]));
}

inline std::string iccText(uint32_t sig)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((sig >> shift) & 0xFF);
        text += c >= 32 && c < 127 ? c : '?';
    }
    return "'" + text + "'";
}

// The kinds of profile section 8 gives its own list of required tags.
enum class IccKind {
    InputLut,
    InputMatrix,
    InputMonochrome,
    DisplayLut,
    DisplayMatrix,
    DisplayMonochrome,
    OutputLut,
    OutputMonochrome,
    DeviceLink,
    ColorSpace,
    Abstract,
    NamedColor,
};

struct IccRequiredTags {
    IccKind kind;
    const char* name;
    std::vector<const char*> tags;
};

// ICC.1:2010 section 8 (the same lists in ICC.1:2001-04 section 6.3). The description, copyright
// and media white point of 8.2 are part of each list but the device link's. The colorant tables
// that only xCLR spaces need, and the adaptation tag that only some measurement conditions need,
// are checked apart.
inline const std::vector<IccRequiredTags>& iccRequiredTags()
{
    static const std::vector<IccRequiredTags> table = {
        { IccKind::InputLut, "N-component LUT-based input", { "desc", "cprt", "wtpt", "A2B0" } },
        { IccKind::InputMatrix, "three-component matrix-based input",
            { "desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC" } },
        { IccKind::InputMonochrome, "monochrome input", { "desc", "cprt", "wtpt", "kTRC" } },
        { IccKind::DisplayLut, "N-component LUT-based display", { "desc", "cprt", "wtpt", "A2B0", "B2A0" } },
        { IccKind::DisplayMatrix, "three-component matrix-based display",
            { "desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC" } },
        { IccKind::DisplayMonochrome, "monochrome display", { "desc", "cprt", "wtpt", "kTRC" } },
        { IccKind::OutputLut, "colour output",
            { "desc", "cprt", "wtpt", "A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "gamt" } },
        { IccKind::OutputMonochrome, "monochrome output", { "desc", "cprt", "wtpt", "kTRC" } },
        { IccKind::DeviceLink, "device link", { "desc", "cprt", "pseq", "A2B0" } },
        { IccKind::ColorSpace, "colour space conversion", { "desc", "cprt", "wtpt", "A2B0", "B2A0" } },
        { IccKind::Abstract, "abstract", { "desc", "cprt", "wtpt", "A2B0" } },
        { IccKind::NamedColor, "named colour", { "desc", "cprt", "wtpt", "ncl2" } },
    };
    return table;
}

// The tag types each version allows for the tags above (ICC.1:2010 section 9, ICC.1:2001-04 6.4).
inline std::vector<const char*> iccAllowedTypes(const std::string& tag, bool version4)
{
    static const std::map<std::string, std::pair<std::vector<const char*>, std::vector<const char*>>> types = {
        { "desc", { { "desc" }, { "mluc" } } },
        { "cprt", { { "text" }, { "mluc" } } },
        { "wtpt", { { "XYZ " }, { "XYZ " } } },
        { "bkpt", { { "XYZ " }, { "XYZ " } } },
        { "lumi", { { "XYZ " }, { "XYZ " } } },
        { "rXYZ", { { "XYZ " }, { "XYZ " } } },
        { "gXYZ", { { "XYZ " }, { "XYZ " } } },
        { "bXYZ", { { "XYZ " }, { "XYZ " } } },
        { "rTRC", { { "curv" }, { "curv", "para" } } },
        { "gTRC", { { "curv" }, { "curv", "para" } } },
        { "bTRC", { { "curv" }, { "curv", "para" } } },
        { "kTRC", { { "curv" }, { "curv", "para" } } },
        { "A2B0", { { "mft1", "mft2" }, { "mft1", "mft2", "mAB " } } },
        { "A2B1", { { "mft1", "mft2" }, { "mft1", "mft2", "mAB " } } },
        { "A2B2", { { "mft1", "mft2" }, { "mft1", "mft2", "mAB " } } },
        { "B2A0", { { "mft1", "mft2" }, { "mft1", "mft2", "mBA " } } },
        { "B2A1", { { "mft1", "mft2" }, { "mft1", "mft2", "mBA " } } },
        { "B2A2", { { "mft1", "mft2" }, { "mft1", "mft2", "mBA " } } },
        { "gamt", { { "mft1", "mft2" }, { "mft1", "mft2", "mBA " } } },
        { "pre0", { { "mft1", "mft2" }, { "mft1", "mft2", "mBA " } } },
        { "ncl2", { { "ncl2" }, { "ncl2" } } },
        { "pseq", { { "pseq" }, { "pseq" } } },
        { "clrt", { { "clrt" }, { "clrt" } } },
        { "clot", { { "clrt" }, { "clrt" } } },
        { "chad", { { "sf32" }, { "sf32" } } },
    };
    const auto found = types.find(tag);
    if (found == types.end())
        return {};
    return version4 ? found->second.second : found->second.first;
}

// The types ICC.1:2010 has and ICC.1:2001-04 (version 2.4) has not.
inline bool iccIsVersion4OnlyType(uint32_t type)
{
    for (const char* t : { "mluc", "mAB ", "mBA ", "para", "dict", "mpet", "utf8", "zut8", "utf6", "ZXML" })
        if (iccSignature(t) == type)
            return true;
    return false;
}

// Data colour spaces of ICC.1:2010 table 19; the PCS field takes 'XYZ ' or 'Lab ' except in a
// device link, where it names the output's data colour space.
inline bool iccKnownColorSpace(uint32_t sig)
{
    static const char* const spaces[]
        = { "XYZ ", "Lab ", "Luv ", "YCbr", "Yxy ", "RGB ", "GRAY", "HSV ", "HLS ", "CMYK", "CMY ", "2CLR", "3CLR",
              "4CLR", "5CLR", "6CLR", "7CLR", "8CLR", "9CLR", "ACLR", "BCLR", "CCLR", "DCLR", "ECLR", "FCLR" };
    return std::any_of(std::begin(spaces), std::end(spaces), [&](const char* s) { return iccSignature(s) == sig; });
}

inline bool iccIsNColor(uint32_t sig)
{
    const uint32_t low = sig & 0x00FFFFFF;
    const uint32_t first = sig >> 24;
    return low == (iccSignature("xCLR") & 0x00FFFFFF)
        && ((first >= '2' && first <= '9') || (first >= 'A' && first <= 'F'));
}

// What section 8 asks of a profile with this header and these tags.
inline IccKind iccKindOf(uint32_t deviceClass, uint32_t space, uint32_t pcs, const std::set<std::string>& tags)
{
    const bool gray = space == iccSignature("GRAY");
    const bool matrixTags = tags.count("rXYZ") || tags.count("gXYZ") || tags.count("bXYZ") || tags.count("rTRC")
        || tags.count("gTRC") || tags.count("bTRC");
    const bool matrix = space == iccSignature("RGB ") && pcs == iccSignature("XYZ ") && matrixTags;
    if (deviceClass == iccSignature("scnr"))
        return gray ? IccKind::InputMonochrome : matrix ? IccKind::InputMatrix : IccKind::InputLut;
    if (deviceClass == iccSignature("mntr"))
        return gray ? IccKind::DisplayMonochrome : matrix ? IccKind::DisplayMatrix : IccKind::DisplayLut;
    if (deviceClass == iccSignature("prtr"))
        return gray ? IccKind::OutputMonochrome : IccKind::OutputLut;
    if (deviceClass == iccSignature("link"))
        return IccKind::DeviceLink;
    if (deviceClass == iccSignature("spac"))
        return IccKind::ColorSpace;
    if (deviceClass == iccSignature("abst"))
        return IccKind::Abstract;
    return IccKind::NamedColor;
}

// Every problem of the file, joined by "; ": empty when the file is sound.
inline std::string iccStructureProblem(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 132)
        return "shorter than a header";
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(std::move(text)); };

    // Header, ICC.1:2010 7.2.
    if (iccWord(bytes, 0) != bytes.size())
        problem("header size " + std::to_string(iccWord(bytes, 0)) + " but file size " + std::to_string(bytes.size()));
    const unsigned major = static_cast<unsigned char>(bytes[8]);
    const unsigned minor = static_cast<unsigned char>(bytes[9]);
    const bool version4 = major == 4;
    if ((major != 2 && major != 4) || (minor >> 4) > 9 || (minor & 0xF) > 9 || bytes[10] != 0 || bytes[11] != 0
        || (major == 4 && (minor >> 4) > 4))
        problem("version bytes " + std::to_string(major) + "." + std::to_string(minor >> 4) + "."
            + std::to_string(minor & 0xF) + " are no ICC version");
    const uint32_t deviceClass = iccWord(bytes, 12);
    const uint32_t space = iccWord(bytes, 16);
    const uint32_t pcs = iccWord(bytes, 20);
    static const char* const classes[] = { "scnr", "mntr", "prtr", "link", "spac", "abst", "nmcl" };
    if (std::none_of(
            std::begin(classes), std::end(classes), [&](const char* c) { return iccSignature(c) == deviceClass; }))
        problem("profile class " + iccText(deviceClass) + " is not one of the ICC's");
    if (!iccKnownColorSpace(space))
        problem("data colour space " + iccText(space) + " is not one of the ICC's");
    if (deviceClass == iccSignature("link") ? !iccKnownColorSpace(pcs)
                                            : pcs != iccSignature("XYZ ") && pcs != iccSignature("Lab "))
        problem("PCS " + iccText(pcs) + " is not allowed for this class");
    if (std::string(bytes.data() + 36, 4) != "acsp")
        problem("no acsp signature");
    const uint32_t intent = iccWord(bytes, 64);
    if (intent > 3)
        problem("rendering intent " + std::to_string(intent) + " is not 0 to 3");
    // The PCS illuminant is D50 (0.9642, 1, 0.8249) in s15Fixed16.
    const double d50[3] = { 0.9642, 1.0, 0.8249 };
    for (int i = 0; i < 3; ++i) {
        const auto encoded = int64_t(int32_t(iccWord(bytes, 68 + size_t(i) * 4)));
        if (std::llabs(encoded - std::llround(d50[i] * 65536.0)) > 1)
            problem("illuminant is not D50");
    }

    // Tag table, 7.3.
    const uint32_t count = iccWord(bytes, 128);
    const uint64_t tableEnd = 132 + uint64_t(count) * 12;
    if (tableEnd > bytes.size())
        problem("tag table past the end");
    std::vector<std::pair<uint32_t, uint32_t>> elements;
    std::set<std::string> tags;
    std::map<std::string, uint32_t> typeOf;
    size_t whitePoint = 0; // the XYZ numbers of 'wtpt'; 0 without
    for (uint32_t i = 0; tableEnd <= bytes.size() && i < count; ++i) {
        const uint32_t sig = iccWord(bytes, 132 + size_t(i) * 12);
        const uint32_t offset = iccWord(bytes, 132 + size_t(i) * 12 + 4);
        const uint32_t size = iccWord(bytes, 132 + size_t(i) * 12 + 8);
        const std::string name = iccText(sig).substr(1, 4);
        if (!tags.insert(name).second)
            problem("tag " + iccText(sig) + " twice in the table");
        if (offset % 4 != 0)
            problem("tag " + iccText(sig) + " not 4-byte aligned");
        if (offset < tableEnd || uint64_t(offset) + size > bytes.size()) {
            problem("tag " + iccText(sig) + " outside the file");
            continue;
        }
        if (size < 8) {
            problem("tag " + iccText(sig) + " shorter than a type signature");
            continue;
        }
        elements.emplace_back(offset, size);
        typeOf[name] = iccWord(bytes, offset);
        if (name == "wtpt" && size >= 20)
            whitePoint = offset + 8;
    }
    // Tags may share one element exactly; any other overlap is an error.
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    for (size_t i = 1; i < elements.size(); ++i)
        if (uint64_t(elements[i - 1].first) + elements[i - 1].second > elements[i].first)
            problem("tags overlap at offset " + std::to_string(elements[i].first));

    // Profile ID, 7.2.18: the MD5 of the file with flags, intent and the ID itself zeroed. Version 2
    // has no ID: those bytes are reserved and zero.
    const QByteArray id(bytes.data() + 84, 16);
    if (id != QByteArray(16, '\0')) {
        if (!version4) {
            problem("reserved bytes of a version 2 header not zero");
        } else {
            QByteArray zeroed(bytes.data(), int(bytes.size()));
            std::fill(zeroed.begin() + 44, zeroed.begin() + 48, '\0');
            std::fill(zeroed.begin() + 64, zeroed.begin() + 68, '\0');
            std::fill(zeroed.begin() + 84, zeroed.begin() + 100, '\0');
            if (id != QCryptographicHash::hash(zeroed, QCryptographicHash::Md5))
                problem("profile ID does not recompute");
        }
    }

    // A version 4 display's media white is the PCS illuminant (9.2.36); its own white goes to 'chad'.
    if (version4 && deviceClass == iccSignature("mntr") && whitePoint && typeOf["wtpt"] == iccSignature("XYZ ")) {
        for (int i = 0; i < 3; ++i) {
            const auto encoded = int64_t(int32_t(iccWord(bytes, whitePoint + size_t(i) * 4)));
            if (std::llabs(encoded - std::llround(d50[i] * 65536.0)) > 1) {
                problem("the media white of a version 4 display profile is not D50");
                break;
            }
        }
    }

    // Required tags, section 8, and the types of the tags present.
    const IccKind kind = iccKindOf(deviceClass, space, pcs, tags);
    for (const IccRequiredTags& entry : iccRequiredTags()) {
        if (entry.kind != kind)
            continue;
        for (const char* tag : entry.tags)
            if (!tags.count(tag))
                problem(std::string("a ") + entry.name + " profile lacks '" + tag + "'");
    }
    if ((kind == IccKind::OutputLut || kind == IccKind::DeviceLink) && iccIsNColor(space) && !tags.count("clrt"))
        problem("an xCLR profile lacks 'clrt'");
    if (kind == IccKind::DeviceLink && iccIsNColor(pcs) && !tags.count("clot"))
        problem("an xCLR device link lacks 'clot'");
    for (const auto& entry : typeOf) {
        const std::string& tag = entry.first;
        const uint32_t type = entry.second;
        const std::vector<const char*> allowed = iccAllowedTypes(tag, version4);
        if (!allowed.empty()
            && std::none_of(allowed.begin(), allowed.end(), [&](const char* t) { return iccSignature(t) == type; }))
            problem(
                "tag '" + tag + "' has type " + iccText(type) + ", not allowed in version " + std::to_string(major));
        // Any tag, private ones too: a version 2 reader knows none of the version 4 types.
        if (!version4 && iccIsVersion4OnlyType(type))
            problem("tag '" + tag + "' has the version 4 type " + iccText(type) + " in a version 2 profile");
    }

    std::string joined;
    for (const std::string& p : problems)
        joined += (joined.empty() ? "" : "; ") + p;
    return joined;
}

// What ArgyllCMS's iccdump says is wrong with a version 2 profile (it reads no version 4): empty
// when it reads every tag without an error or warning line.
inline std::string argyllDumpProblem(const std::string& path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("iccdump"));
    if (program.isEmpty())
        return "iccdump not found";
    QProcess dump;
    dump.setProcessChannelMode(QProcess::MergedChannels);
    dump.start(program, { QStringLiteral("-v3"), QString::fromStdString(path) });
    if (!dump.waitForFinished(60000))
        return "iccdump did not finish";
    std::string problems;
    // A tag it cannot read is "Unable to read: ..." rather than an error line.
    for (const QByteArray& line : dump.readAll().split('\n'))
        if (line.toLower().contains("error") || line.toLower().contains("unable to read")
            || line.toLower().contains("warning"))
            problems += (problems.empty() ? "" : "; ") + line.trimmed().toStdString();
    if (problems.empty() && (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0))
        problems = "iccdump exit code " + std::to_string(dump.exitCode());
    return problems;
}

#endif
