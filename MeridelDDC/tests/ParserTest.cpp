// The capabilities string and EDID parsers, the EDID checked against the outside decoder.
#include "Capabilities.h"
#include "DdcTestRig.h"
#include "OutsideTool.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

using namespace meridel;

namespace {

// Hands capability texts and 128-byte EDID blocks to ParseCapabilities and ParseEDIDV13 and checks
// both the result codes and the fields left in the output objects. Small helpers turn the count
// and index accessors into vectors, so one comparison covers length, order and values. The EDID
// tests start from a block built by Instruments::makeEdid and change single bytes by offset. The
// last test writes such a block to disk, runs edid-decode on it and compares the printed text with
// the parsed fields.
const char kExample[] = "(prot(monitor)type(lcd)cmds(01 02 03 0C F3)vcp(02 04 10 12 14(05 08 0B) 16 18 1A)mccs_ver(2.1))";

std::vector<int> commands(const MonitorCapabilities& c)
{
    std::vector<int> out;
    for (int i = 0; i < c.commandCount(); ++i)
        out.push_back(c.command(i));
    return out;
}

std::vector<int> codes(const MonitorCapabilities& c)
{
    std::vector<int> out;
    for (int i = 0; i < c.vcpCount(); ++i)
        out.push_back(c.vcp(i));
    return out;
}

std::vector<int> presets(const MonitorCapabilities& c)
{
    std::vector<int> out;
    for (int i = 0; i < c.presetCount(); ++i)
        out.push_back(c.preset(i));
    return out;
}

} // namespace

// The start of the name text is counted from the v of "vcp(": skipping the eight characters
// "vcp(02 0" makes it begin at the 4 of code 04.
TEST(CapabilitiesString, TheExampleGivesItsCommandsCodesPresetsAndVersion)
{
    MonitorCapabilities caps;
    // sizeof counts the literal's terminating zero, and the parser needs that zero inside the
    // length: the same text without it gives -1 in the next test.
    ASSERT_EQ(ParseCapabilities(kExample, sizeof kExample, caps), 0);
    EXPECT_EQ(commands(caps), (std::vector<int> { 0x01, 0x02, 0x03, 0x0C, 0xF3 }));
    EXPECT_EQ(codes(caps), (std::vector<int> { 0x02, 0x04, 0x10, 0x12, 0x14, 0x16, 0x18, 0x1A }));
    EXPECT_EQ(presets(caps), (std::vector<int> { 0x05, 0x08, 0x0B }));
    EXPECT_FLOAT_EQ(caps.mccsVersion(), 2.1f);
    // Without "vcpname(" the name text starts eight characters after "vcp(".
    EXPECT_EQ(caps.vcpNameText(), "4 10 12 14(05 08 0B) 16 18 1A)mccs_ver(2.1))");
    EXPECT_EQ(caps.u16(4654), 0) << "the two bytes after the preset count stay zero";
}

TEST(CapabilitiesString, MalformedAndOversizedStrings)
{
    struct Case {
        const char* what;
        std::string text;
        bool withTerminator;
        int result;
    };
    // The unclosed row has one closing parenthesis, which ends 14( and leaves vcp( open. The empty
    // row still has length 1, the terminating zero alone.
    const Case cases[] = {
        { "length without the terminating zero", kExample, false, -1 },
        { "no vcp( section", "(prot(monitor)cmds(01 02)mccs_ver(2.2))", true, -1 },
        { "vcp( never closed", "(vcp(10 12 14(05 08)", true, -1 },
        { "empty", "", true, -1 },
        { "nested values of other codes are not presets", "vcp(60(0F 11) 14(05) 10)", true, 0 },
    };
    for (const Case& c : cases) {
        MonitorCapabilities caps;
        // c_str() has a zero at index size(), so a length one larger stays inside the string's
        // storage.
        const size_t length = c.text.size() + (c.withTerminator ? 1 : 0);
        EXPECT_EQ(ParseCapabilities(c.text.c_str(), length, caps), c.result) << c.what;
    }
    MonitorCapabilities nested;
    const std::string text = "vcp(60(0F 11) 14(05) 10)";
    ASSERT_EQ(ParseCapabilities(text.c_str(), text.size() + 1, nested), 0);
    // The 0F and 11 under 60 land in neither list, while the 10 behind the nested lists is read as
    // a top-level code again.
    EXPECT_EQ(codes(nested), (std::vector<int> { 0x60, 0x14, 0x10 }));
    EXPECT_EQ(presets(nested), (std::vector<int> { 0x05 }));
    EXPECT_FLOAT_EQ(nested.mccsVersion(), -1.0f);

    MonitorCapabilities noVcp;
    const std::string commandsOnly = "(prot(monitor)cmds(01 02)mccs_ver(2.2))";
    // The same text gives -1 in the table above, so a failing result does not mean an untouched
    // output object.
    ParseCapabilities(commandsOnly.c_str(), commandsOnly.size() + 1, noVcp);
    EXPECT_EQ(commands(noVcp), (std::vector<int> { 1, 2 })) << "commands and version are still filled";
    EXPECT_FLOAT_EQ(noVcp.mccsVersion(), 2.2f);
}

TEST(CapabilitiesString, MoreThan128CodesKeep128)
{
    std::string text = "vcp(";
    for (int i = 0; i < 200; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", i);
        text += hex;
    }
    // Code 14 came by once already, as value 20 of the loop, but without a list; this one has a
    // list and is entry 201.
    text += "14(01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A))";
    std::string commandList = "cmds(";
    for (int i = 0; i < 150; ++i)
        commandList += "01 ";
    text = commandList + ")" + text;
    MonitorCapabilities caps;
    // A pattern planted in the version field. 0xBF800000 is the bit pattern of -1.0f, so the later
    // check shows that the parser set the field itself and that no list ran over it.
    caps.setU32(4656, 0x12345678);
    ASSERT_EQ(ParseCapabilities(text.c_str(), text.size() + 1, caps), 0);
    EXPECT_EQ(caps.vcpCount(), 128);
    EXPECT_EQ(caps.vcp(127), 127);
    EXPECT_EQ(caps.commandCount(), 128);
    EXPECT_EQ(caps.presetCount(), 0) << "the 0x14 beyond the 128th code is not kept";
    EXPECT_LE(caps.vcpNameText().size(), MonitorCapabilities::kNameTextSize - 1);
    EXPECT_EQ(caps.u32(4656), 0xBF800000u) << "the version field (-1.0) right after the lists is intact";

    MonitorCapabilities many;
    const std::string presetsText = "vcp(14(01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A) 10)";
    ASSERT_EQ(ParseCapabilities(presetsText.c_str(), presetsText.size() + 1, many), 0);
    // The list holds 01 to 1A, 26 values, of which 20 are kept. Code 10 behind it is still found,
    // so the surplus is skipped and not read as codes.
    EXPECT_EQ(many.presetCount(), 20);
    EXPECT_EQ(codes(many), (std::vector<int> { 0x14, 0x10 }));
}

TEST(Edid, DecodesChromaticitiesSerialsAndRefusesOtherVersions)
{
    EXPECT_DOUBLE_EQ(DecodeChromaticity(1023), 1023.0 / 1024.0);
    EXPECT_DOUBLE_EQ(DecodeChromaticity(1), 0.0009765625);

    std::vector<uint8_t> edid = Instruments::makeEdid(meridel::testing::sceneIdentity("L 2410", "12345"));
    ASSERT_EQ(edid.size(), 128u);
    EDIDInfo info;
    ASSERT_EQ(ParseEDIDV13(edid.data(), info), 0);
    EXPECT_EQ(info.serialText(), "12345");

    struct Case {
        const char* what;
        int position;
        uint8_t value;
        int result;
    };
    // Byte 18 is the EDID version and byte 19 the revision; a wrong version gives 1, a refused
    // revision 2.
    const Case versions[] = { { "version 2", 18, 2, 1 }, { "revision 0", 19, 0, 2 }, { "revision 5", 19, 5, 2 } };
    for (const Case& c : versions) {
        std::vector<uint8_t> changed = edid;
        changed[c.position] = c.value;
        EDIDInfo untouched;
        // A marker in the first two bytes, lost if the parser stored anything there before
        // refusing the version.
        untouched.setU16(0, 0xBEEF);
        EXPECT_EQ(ParseEDIDV13(changed.data(), untouched), c.result) << c.what;
        EXPECT_EQ(untouched.u16(0), 0xBEEF) << c.what << ": nothing written";
    }

    // Without a 0xFF descriptor the numeric serial stands, and "0000" when that is 0x01010101.
    std::vector<uint8_t> noText = edid;
    // The 18-byte descriptors at 72, 90 and 108 carry their tag in byte 3, hence offsets 75, 93
    // and 111. Retagging hides the serial text but leaves its bytes in place.
    for (int d = 0; d < 3; ++d)
        if (noText[72 + 18 * d + 3] == 0xFF)
            noText[72 + 18 * d + 3] = 0x10;
    // Bytes 12 to 15 are the serial number, low byte first: 39 30 00 00 is 0x3039, or 12345.
    noText[12] = 0x39;
    noText[13] = 0x30;
    noText[14] = noText[15] = 0;
    ASSERT_EQ(ParseEDIDV13(noText.data(), info), 0);
    EXPECT_EQ(info.serialText(), "12345");
    noText[12] = noText[13] = noText[14] = noText[15] = 1;
    ASSERT_EQ(ParseEDIDV13(noText.data(), info), 0);
    EXPECT_EQ(info.serialText(), "0000");
}

TEST(Edid, AgreesWithTheOutsideDecoderOnTheSimulatedMonitors)
{
    if (!meridel::testing::onPath("edid-decode"))
        GTEST_SKIP() << "edid-decode not installed";
    const Instruments::SceneIdentity monitors[] = {
        meridel::testing::sceneIdentity("Ordvane OA2512", "OA25-00042", "ODV", 0x2512, 42),
        meridel::testing::sceneIdentity("Velquor Virtual 24", "VV24-1", "VLQ", 0x0024, 1),
    };
    for (const Instruments::SceneIdentity& id : monitors) {
        const std::vector<uint8_t> edid = Instruments::makeEdid(id);
        ASSERT_EQ(edid.size(), 128u);
        const std::string file = std::string(std::getenv("HOME")) + "/edid.bin";
        // The temporary stream closes at the end of this statement, which flushes the file before
        // the decoder opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(edid.data()), 128);
        int exitCode = 0;
        const std::string decoded = meridel::testing::runTool({ "edid-decode", file }, exitCode);
        ASSERT_EQ(exitCode, 0) << decoded;

        EDIDInfo info;
        ASSERT_EQ(ParseEDIDV13(edid.data(), info), 0);
        // The match holds iterators into decoded, so the searched text has to be a named string
        // that stays alive while m is read.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(decoded, m, std::regex("Manufacturer: ([A-Z]{3})"))) << decoded;
        EXPECT_EQ(m[1].str(), manufacturerLetters(edid.data()));
        EXPECT_EQ(m[1].str(), id.manufacturer);
        ASSERT_TRUE(std::regex_search(decoded, m, std::regex("Model: ([0-9]+)"))) << decoded;
        EXPECT_EQ(std::stoi(m[1].str()), info.productCode());
        ASSERT_TRUE(std::regex_search(decoded, m, std::regex("Serial Number: ([0-9]+)"))) << decoded;
        EXPECT_EQ(std::stoul(m[1].str()), info.serialNumber());
        ASSERT_TRUE(std::regex_search(decoded, m, std::regex("Display Product Name: '([^']*)'"))) << decoded;
        // One descriptor holds 13 characters and both names are longer (14 and 18), so the pieces
        // are joined. A piece ends at its newline; without one, find_first_of gives npos and all
        // 13 bytes stay.
        std::string name;
        for (int d = 0; d < 3; ++d)
            if (info.descriptorTag(d) == 0xFC) {
                std::string data = info.descriptorData(d).substr(0, 13);
                data = data.substr(0, data.find_first_of("\n", 0));
                name += data;
            }
        EXPECT_EQ(m[1].str(), name);
        ASSERT_TRUE(std::regex_search(decoded, m, std::regex("Display Product Serial Number: '([^']*)'"))) << decoded;
        EXPECT_EQ(m[1].str(), info.serialText());

        const char* colours[] = { "Red", "Green", "Blue", "White" };
        for (int c = 0; c < 4; ++c) {
            ASSERT_TRUE(std::regex_search(decoded, m,
                std::regex(std::string(colours[c]) + "\\s*:\\s*([0-9.]+),\\s*([0-9.]+)")))
                << colours[c] << "\n" << decoded;
            // Entries run x, y for red, green, blue and white, so blue is at 4 and 5. The
            // tolerance is about half the 1/1024 step: rounding in the printed text passes, a
            // value one code off does not.
            EXPECT_NEAR(std::stod(m[1].str()), info.chromaticity(2 * c), 0.0005) << colours[c];
            EXPECT_NEAR(std::stod(m[2].str()), info.chromaticity(2 * c + 1), 0.0005) << colours[c];
        }
    }
}
