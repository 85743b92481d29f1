// The structural check every written profile is held to: a sound profile passes, and each way a
// profile can break the ICC's rules is named.
#include <lcms2.h>

#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IccStructure.h"

namespace {

// Takes over the profile: the handle is closed here and must not be used by the caller afterwards.
std::vector<char> bytesOf(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // With a null buffer lcms2 only reports the size needed; the second call fills a buffer of
    // that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<char> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Big-endian, the reverse of iccWord: 0xF351 is stored as 00 00 F3 51. The four bytes must already
// exist, as the vector is not grown.
void putWord(std::vector<char>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (24 - 8 * i)) & 0xFF);
}

// Where tag index's entry of the table is.
size_t entry(size_t index)
{
    // The 128-byte header and the 4-byte tag count come first, then 12 bytes per tag: signature at
    // +0, offset at +4, size at +8. Entry 1 starts at 144.
    return 132 + index * 12;
}

size_t tagIndex(const std::vector<char>& bytes, const char* sig)
{
    for (size_t i = 0; i < iccWord(bytes, 128); ++i)
        if (iccWord(bytes, entry(i)) == iccSignature(sig))
            return i;
    // The cases below pass the result straight to entry(), so they may only ask for tags the
    // profile has.
    return size_t(-1);
}

// A version 4 output profile the way the engine writes one: shared tables, 'gamt', no ID.
cmsHPROFILE outputProfile()
{
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 4.3);
    cmsSetDeviceClass(p, cmsSigOutputClass);
    // Grey data makes iccKindOf choose OutputMonochrome, which asks only for the four tags written
    // below. EachKindNeedsItsOwnTags depends on this small set: it rewrites header fields and
    // expects the tags of other kinds to be missing.
    cmsSetColorSpace(p, cmsSigGrayData);
    cmsSetPCS(p, cmsSigLabData);
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    // cmsWriteTag keeps its own copy, so the curve can be freed at once and the text below can
    // serve two tags.
    cmsWriteTag(p, cmsSigGrayTRCTag, curve);
    cmsFreeToneCurve(curve);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", "test");
    cmsWriteTag(p, cmsSigProfileDescriptionTag, text);
    cmsWriteTag(p, cmsSigCopyrightTag, text);
    cmsMLUfree(text);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    return p;
}

std::string problemOf(const std::vector<char>& bytes)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("p.icc")).toStdString();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the check reads it. The directory goes when the function returns.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return iccStructureProblem(path);
}

TEST(IccStructureTest, SoundProfilesPass)
{
    EXPECT_EQ(problemOf(bytesOf(cmsCreate_sRGBProfile())), "");
    EXPECT_EQ(problemOf(bytesOf(outputProfile())), "");
    cmsHPROFILE identified = cmsCreate_sRGBProfile();
    // Without this call the ID bytes stay zero and the check skips them; with it, the MD5 is
    // recomputed over the saved file.
    ASSERT_TRUE(cmsMD5computeID(identified));
    EXPECT_EQ(problemOf(bytesOf(identified)), "");
    cmsHPROFILE v2 = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(v2, 2.1);
    EXPECT_EQ(problemOf(bytesOf(v2)), "");
}

TEST(IccStructureTest, EachBrokenRuleIsNamed)
{
    // The ID is computed so that the "id" case has one to break; on zero ID bytes the
    // recomputation would not run.
    const std::vector<char> srgb = [] {
        cmsHPROFILE p = cmsCreate_sRGBProfile();
        cmsMD5computeID(p);
        return bytesOf(p);
    }();
    // Each row damages one thing and gives a part of the message it must cause. 0xF351 is 62289,
    // while D50's X of 0.9642 encodes as 63190, far beyond the tolerance of 1. Renaming 'rTRC'
    // still leaves a matrix profile, because iccKindOf needs just one of the six matrix and curve
    // tags; otherwise the LUT list would apply and the message would differ.
    const struct {
        const char* rule;
        std::function<void(std::vector<char>&)> damage;
        const char* problem;
    } cases[] = {
        { "size", [](std::vector<char>& b) { b.insert(b.end(), 4, '\0'); }, "header size" },
        { "acsp", [](std::vector<char>& b) { b[36] = 'x'; }, "no acsp signature" },
        { "version", [](std::vector<char>& b) { b[8] = 3; }, "are no ICC version" },
        { "class", [](std::vector<char>& b) { putWord(b, 12, iccSignature("xxxx")); }, "profile class 'xxxx'" },
        { "space", [](std::vector<char>& b) { putWord(b, 16, iccSignature("MCH5")); },
            "data colour space 'MCH5' is not one of the ICC's" },
        { "pcs", [](std::vector<char>& b) { putWord(b, 20, iccSignature("RGB ")); }, "PCS 'RGB '" },
        { "intent", [](std::vector<char>& b) { putWord(b, 64, 4); }, "rendering intent 4 is not 0 to 3" },
        { "illuminant", [](std::vector<char>& b) { putWord(b, 68, 0xF351); }, "illuminant is not D50" },
        { "aligned",
            [](std::vector<char>& b) {
                // The offset field of the first entry. Adding 2 to a multiple of 4 leaves a
                // remainder of 2.
                const size_t at = entry(0) + 4;
                putWord(b, at, iccWord(b, at) + 2);
            },
            "not 4-byte aligned" },
        { "bounds", [](std::vector<char>& b) { putWord(b, entry(0) + 8, uint32_t(b.size())); }, "outside the file" },
        { "overlap",
            [](std::vector<char>& b) {
                // The second tag starts four bytes into the first one's element.
                putWord(b, entry(1) + 4, iccWord(b, entry(0) + 4) + 4);
            },
            "tags overlap" },
        { "id", [](std::vector<char>& b) { b[90] = char(b[90] ^ 1); }, "profile ID does not recompute" },
        { "required", [](std::vector<char>& b) { putWord(b, entry(tagIndex(b, "rTRC")), iccSignature("zzzz")); },
            "a three-component matrix-based display profile lacks 'rTRC'" },
        { "type",
            [](std::vector<char>& b) { putWord(b, iccWord(b, entry(tagIndex(b, "wtpt")) + 4), iccSignature("text")); },
            "tag 'wtpt' has type 'text'" },
        { "display white",
            [](std::vector<char>& b) { putWord(b, iccWord(b, entry(tagIndex(b, "wtpt")) + 4) + 8, 0xF351); },
            "the media white of a version 4 display profile is not D50" },
        { "twice", [](std::vector<char>& b) { putWord(b, entry(1), iccWord(b, entry(0))); }, "twice in the table" },
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that damage does not add up.
        std::vector<char> bytes = srgb;
        c.damage(bytes);
        const std::string problem = problemOf(bytes);
        // Searched for rather than compared whole, because one change can cause several problems:
        // most edits also stop the profile ID from recomputing, though the intent is left out of
        // that hash.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.rule << ": " << problem;
    }
}

// A version 2 profile carries only version 2 types, in its private tags too.
TEST(IccStructureTest, AVersion4TypeInAVersion2ProfileIsNamed)
{
    const auto profile = [](double version, bool dictionary) {
        cmsHPROFILE p = cmsCreate_sRGBProfile();
        cmsSetProfileVersion(p, version);
        if (dictionary) {
            cmsHANDLE dict = cmsDictAlloc(nullptr);
            cmsDictAddEntry(dict, L"CreatorApp", L"Velquor", nullptr, nullptr);
            // The 'meta' tag is stored with type 'dict'. iccAllowedTypes has no row for 'meta', so
            // only the check for version 4 types, which covers unlisted tags too, can name it.
            cmsWriteTag(p, cmsSigMetaTag, dict);
            cmsDictFree(dict);
        }
        return bytesOf(p);
    };
    const std::string problem = problemOf(profile(2.4, true));
    EXPECT_NE(problem.find("tag 'meta' has the version 4 type 'dict' in a version 2 profile"), std::string::npos)
        << problem;
    // The two controls change one condition each: version 2 without the dictionary, then the
    // dictionary in version 4. The problem above therefore needs both together.
    EXPECT_EQ(problemOf(profile(2.4, false)), "");
    EXPECT_EQ(problemOf(profile(4.3, true)), "") << "the same dictionary in version 4";
}

// Section 8's lists per class and kind: the first required tag missing is named.
TEST(IccStructureTest, EachKindNeedsItsOwnTags)
{
    std::vector<char> output = bytesOf(outputProfile());
    // Only the colour space field changes. The kind becomes OutputLut while the tags stay those of
    // a grey profile, so all seven tables are reported.
    putWord(output, 16, iccSignature("CMYK"));
    const std::string colour = problemOf(output);
    for (const char* tag : { "A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "gamt" })
        EXPECT_NE(colour.find(std::string("colour output profile lacks '") + tag + "'"), std::string::npos) << tag;
    // '6CLR' counts as an n-colour space, which adds 'clrt' to the tags a colour output needs.
    putWord(output, 16, iccSignature("6CLR"));
    EXPECT_NE(problemOf(output).find("an xCLR profile lacks 'clrt'"), std::string::npos);

    // The header fields written over the grey output profile, and the problem its unchanged tags
    // must then cause. The grey display row needs the same four tags, and its D50 white also meets
    // the rule for version 4 displays.
    const struct {
        const char* deviceClass;
        const char* space;
        const char* pcs;
        const char* problem;
    } kinds[] = {
        { "scnr", "CMYK", "Lab ", "N-component LUT-based input profile lacks 'A2B0'" },
        { "mntr", "CMYK", "Lab ", "N-component LUT-based display profile lacks 'B2A0'" },
        { "mntr", "GRAY", "Lab ", "" },
        { "link", "RGB ", "CMYK", "device link profile lacks 'pseq'" },
        { "spac", "RGB ", "Lab ", "colour space conversion profile lacks 'B2A0'" },
        { "abst", "Lab ", "Lab ", "abstract profile lacks 'A2B0'" },
        { "nmcl", "RGB ", "Lab ", "named colour profile lacks 'ncl2'" },
    };
    for (const auto& k : kinds) {
        std::vector<char> bytes = bytesOf(outputProfile());
        putWord(bytes, 12, iccSignature(k.deviceClass));
        putWord(bytes, 16, iccSignature(k.space));
        putWord(bytes, 20, iccSignature(k.pcs));
        const std::string problem = problemOf(bytes);
        // A row without a message must give no problem at all. It needs its own branch, since a
        // search for an empty text succeeds in any string.
        if (*k.problem)
            EXPECT_NE(problem.find(k.problem), std::string::npos) << k.deviceClass << ": " << problem;
        else
            EXPECT_EQ(problem, "") << k.deviceClass << " " << k.space;
    }
}

} // namespace
