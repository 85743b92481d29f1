// The video LUT and display LUT of display profiles made here with LittleCMS, read through the
// engine, and the count check of the gamma-ramp call.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"

namespace {

struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};

void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

// An sRGB-like display profile; vcgt: none, a gamma curve LittleCMS writes as a 256-entry table,
// or a raw table of the entries given (each channel the same); displayLut: the private tag's values.
std::string writeProfile(const QString& folder, const char* name, double vcgtGamma, int tableEntries,
    const std::vector<uint16_t>& displayLut = {})
{
    cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    std::unique_ptr<void, ProfileClose> profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    if (vcgtGamma > 0) {
        cmsToneCurve* ramp = cmsBuildGamma(nullptr, vcgtGamma);
        const cmsToneCurve* ramps[3] = { ramp, ramp, ramp };
        EXPECT_TRUE(cmsWriteTag(profile.get(), cmsSigVcgtTag, ramps));
        cmsFreeToneCurve(ramp);
    } else if (tableEntries > 0) {
        std::vector<uint8_t> raw;
        put32(raw, 0x76636774); // 'vcgt'
        put32(raw, 0);
        put32(raw, 0); // a table
        put16(raw, 3);
        put16(raw, unsigned(tableEntries));
        put16(raw, 2);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < tableEntries; ++i)
                put16(raw, unsigned(i * 65535 / (tableEntries - 1)));
        EXPECT_TRUE(cmsWriteRawTag(profile.get(), cmsSigVcgtTag, raw.data(), cmsUInt32Number(raw.size())));
    }
    if (!displayLut.empty()) {
        std::vector<uint8_t> raw;
        put32(raw, KL_DISPLAY_LUT_TAG_SIGNATURE);
        put32(raw, 0);
        put32(raw, uint32_t(displayLut.size()));
        for (uint16_t v : displayLut)
            put16(raw, v);
        EXPECT_TRUE(cmsWriteRawTag(
            profile.get(), cmsTagSignature(KL_DISPLAY_LUT_TAG_SIGNATURE), raw.data(), cmsUInt32Number(raw.size())));
    }
    const std::string path = QDir(folder).filePath(QString::fromLatin1(name)).toStdString();
    EXPECT_TRUE(cmsSaveProfileToFile(profile.get(), path.c_str()));
    return path;
}

struct Extracted {
    KLStatus status = -1;
    unsigned long count = 0;
    std::vector<uint16_t> values;
};

Extracted extract(const std::string& path, bool display, unsigned long room = 768, bool buffer = true)
{
    Extracted out;
    out.values.assign(768, 0x1234);
    out.count = room;
    ZVUniStringRef handle = ZVUniStringCreate(path.c_str());
    if (display)
        ZVProfileExtractDisplayLutData(handle, buffer ? out.values.data() : nullptr, &out.count, &out.status);
    else
        ZVProfileExtractLutData(handle, buffer ? out.values.data() : nullptr, &out.count, &out.status);
    ZVUniStringRelease(handle);
    return out;
}

TEST(DisplayLutTest, TheVideoLutIsTheVcgtAtEvenInputs)
{
    QTemporaryDir folder;
    const std::string path = writeProfile(folder.path(), "gamma.icc", 0.8, 0);
    const Extracted lut = extract(path, false);
    ASSERT_EQ(lut.status, KL_SUCCESS);
    ASSERT_EQ(lut.count, 768u);
    std::unique_ptr<void, ProfileClose> profile(cmsOpenProfileFromFile(path.c_str(), "r"));
    auto* const* curves = static_cast<cmsToneCurve* const*>(cmsReadTag(profile.get(), cmsSigVcgtTag));
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(lut.values[size_t(c * 256 + i)], cmsEvalToneCurve16(curves[c], cmsUInt16Number(i * 257)));
}

TEST(DisplayLutTest, LutsOfAnotherSizeOrNoneAreNotHandedOut)
{
    QTemporaryDir folder;
    struct Case {
        const char* what;
        std::string path;
        bool display;
        KLStatus status;
        unsigned long count;
    };
    const std::string wide = writeProfile(folder.path(), "wide.icc", 0, 1024, std::vector<uint16_t>(3072, 7));
    const std::string none = writeProfile(folder.path(), "none.icc", 0, 0);
    const std::string junk = QDir(folder.path()).filePath(QStringLiteral("junk.icc")).toStdString();
    QFile file(QString::fromStdString(junk));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a profile");
    file.close();
    const Case cases[] = {
        { "a 1,024-entry vcgt", wide, false, KL_BUFFER_TOO_SMALL, 3072 },
        { "a 1,024-entry display LUT", wide, true, KL_BUFFER_TOO_SMALL, 3072 },
        { "no vcgt", none, false, KL_ICC_MISS_TAG, 768 },
        { "no display LUT", none, true, KL_ICC_MISS_TAG, 768 },
        { "no profile", junk, false, KL_FILE_OPEN_ERROR, 768 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Extracted lut = extract(c.path, c.display);
        EXPECT_EQ(lut.status, c.status);
        EXPECT_EQ(lut.count, c.count);
        EXPECT_EQ(lut.values, std::vector<uint16_t>(768, 0x1234));
    }
}

TEST(DisplayLutTest, TheDisplayLutTagIsReadAndCounted)
{
    QTemporaryDir folder;
    std::vector<uint16_t> values(768);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t(i * 85);
    const std::string path = writeProfile(folder.path(), "display.icc", 0, 0, values);
    const Extracted count = extract(path, true, 0, false);
    EXPECT_EQ(count.status, KL_SUCCESS);
    EXPECT_EQ(count.count, 768u);
    const Extracted lut = extract(path, true);
    EXPECT_EQ(lut.status, KL_SUCCESS);
    EXPECT_EQ(lut.values, values);
}

TEST(DisplayLutTest, TheGammaRampTakesExactly768Values)
{
    std::vector<uint16_t> ramp(768, 0);
    KLStatus status = -1;
    ZVSetLUTs(0, ramp.data(), 767, &status);
    EXPECT_EQ(status, KL_BAD_PARAMETER);
    ZVSetLUTs(0, nullptr, 768, &status);
    EXPECT_EQ(status, KL_BAD_PARAMETER);
    ZVSetLUTs(-1, ramp.data(), 768, &status);
    EXPECT_EQ(status, KL_OUT_OF_RANGE);
}

} // namespace
