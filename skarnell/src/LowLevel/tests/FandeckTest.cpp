#include "LowLevel/Simulation/FandeckImage.h"
#include "LowLevel/SkarnellProtocol.h"
#include "SimulatedFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SkarnellTest;

namespace {

void u16(ByteVector& out, unsigned v)
{
    out.push_back(static_cast<Byte>(v));
    out.push_back(static_cast<Byte>(v >> 8));
}
void u32(ByteVector& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<Byte>(v >> (8 * i)));
}
void f32(ByteVector& out, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(out, bits);
}
void line(ByteVector& out, const std::string& text)
{
    u16(out, static_cast<unsigned>(text.size() * 2));
    for (char c : text)
        u16(out, static_cast<unsigned char>(c));
}
void sized(ByteVector& out, const ByteVector& section)
{
    u32(out, static_cast<std::uint32_t>(section.size()));
    out.insert(out.end(), section.begin(), section.end());
}

struct Patch {
    std::string name;
    float lab[3];
    bool excluded;
};

// A binary fandeck as the fandeck builder makes it, with the columns the instrument reads.
ByteVector fandeckImage(const std::string& name, const std::vector<Patch>& patches)
{
    ByteVector identification;
    for (const std::string& text : { name, std::string("2nd"), std::string("Maker"), std::string("{guid}"),
             std::string("v3"), std::string("SKU-1"), std::string("short") })
        line(identification, text);
    u16(identification, 0);
    u16(identification, 0);
    ByteVector colours;
    u32(colours, static_cast<std::uint32_t>(patches.size()));
    u32(colours, 0);
    u32(colours, 0);
    u32(colours, static_cast<std::uint32_t>(patches.size()));
    u32(colours, static_cast<std::uint32_t>(patches.size()));
    u32(colours, 4);
    for (unsigned pair : { 0x00010001u, 0x00020001u, 0x00000000u, 0x00000064u })
        u32(colours, pair);
    for (const Patch& patch : patches) {
        ByteVector record;
        for (int i = 0; i < 3; ++i)
            f32(record, patch.lab[i] + 1.0f);
        for (float v : patch.lab)
            f32(record, v);
        record.push_back(patch.excluded ? 1 : 0);
        line(record, patch.name);
        sized(colours, record);
    }
    ByteVector image { 'f', 'n', 'd', 'k', 0, 0, 2, 0 };
    sized(image, identification);
    sized(image, ByteVector());
    sized(image, colours);
    return image;
}

std::string utf16At(const ByteVector& data, std::size_t& at)
{
    std::string text;
    for (; at + 1 < data.size(); at += 2) {
        if (data[at] == 0 && data[at + 1] == 0) {
            at += 2;
            break;
        }
        text += static_cast<char>(data[at]);
    }
    return text;
}

class FandeckTest : public SimulatedFixture { };

} // namespace

TEST(FandeckImage, ReadsIdentificationAndPatches)
{
    const ByteVector image = fandeckImage("Deck", { { "Red", { 40, 60, 40 }, false }, { "Gone", { 1, 1, 1 }, true } });
    FandeckImageInfo info;
    ASSERT_TRUE(ReadFandeckImage(image.data(), image.size(), info));
    EXPECT_EQ(info.name, "Deck");
    EXPECT_EQ(info.version, "v3");
    EXPECT_EQ(info.sku, "SKU-1");
    ASSERT_EQ(info.colours.size(), 1u);
    EXPECT_EQ(info.colours[0].name, "Red");
    EXPECT_DOUBLE_EQ(info.colours[0].labD65[1], 60.0);
    for (std::size_t cut = 0; cut < image.size(); ++cut) {
        FandeckImageInfo partial;
        EXPECT_FALSE(ReadFandeckImage(image.data(), cut, partial)) << cut;
    }
}

TEST_F(FandeckTest, StoredFandecksAreListedAndMatched)
{
    attach("1-1");
    SkarnellProtocol protocol;
    protocol.OpenDevice(0);
    const ByteVector image = fandeckImage("Greys",
        { { "Light", { 90, 0, 0 }, false }, { "Mid", { 76, 0.5f, 0 }, false }, { "Dark", { 30, 0, 0 }, false },
            { "Warm", { 74, 3, 4 }, false }, { "Skip", { 76, 0, 0 }, true } });
    ASSERT_EQ(protocol.FileOpen("Greys.fdk", 2), 0x3301);
    ASSERT_EQ(protocol.FileWrite(image.size(), image), 0x3301);
    ASSERT_EQ(protocol.FileClose(), 0x3301);

    ByteVector list(32768, 0);
    ASSERT_EQ(protocol.GetFandecks(list), 0);
    EXPECT_EQ(list[2] << 8 | list[3], 1); // two bytes, then the count
    std::size_t at = 4;
    EXPECT_EQ(utf16At(list, at), "Greys");
    EXPECT_EQ(list[at], 1); // enabled
    ++at;
    EXPECT_EQ(utf16At(list, at), "v3");

    Lab3 a {}, d65 {};
    SK_ApertureType aperture = 0;
    ASSERT_EQ(protocol.GetLab(a, d65, aperture), 0); // the default grey: L* 76.07
    ByteVector multi(32768, 0);
    ASSERT_EQ(protocol.GetMultiColor(multi), 0);
    EXPECT_EQ(multi[2] << 8 | multi[3], 3);
    at = 4;
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        at += 6;
        EXPECT_EQ(utf16At(multi, at), "Greys.fdk");
        ids.push_back(utf16At(multi, at));
        for (int t = 0; t < 3; ++t)
            utf16At(multi, at);
        ++at;
    }
    EXPECT_EQ(ids, (std::vector<std::string> { "Mid", "Warm", "Light" }));
}
