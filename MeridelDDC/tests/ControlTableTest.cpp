// The control table: places, names and presets, and the MCCS features checked against the
// outside tool's feature table.
#include "ControlTable.h"
#include "OutsideTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <sstream>

using namespace meridel;

TEST(ControlTable, PlacesNamesAndPresets)
{
    // A place is a position in the table, not the VCP code. Code 0x54 also stands at place 144, as
    // checked below, and the search returns the earlier one, 52.
    EXPECT_EQ(DMC_GetIndexForControl(0x54), 52);
    EXPECT_EQ(DMC_GetIndexForControl(0x5E), 60) << "the first of the two places with 0x5E";
    EXPECT_EQ(DMC_GetIndexForControl(0x07), -1);
    // The trailing space, and the tab in the next name, belong to the strings, so code that
    // compares or prints names has to expect them.
    EXPECT_STREQ(DM_ReturnStringNameFromControl(0x10), "Brightness ");
    EXPECT_STREQ(GetVCPToControlNameValue(61), "InputLevelSelect\t");
    // An unknown code gives a fixed text and not a null pointer, while a place without a name,
    // such as 144, gives null.
    EXPECT_STREQ(DM_ReturnStringNameFromControl(0xF5), "****Non Standard Control****");
    EXPECT_EQ(GetVCPToControlMapValue(144), 0x54);
    EXPECT_EQ(GetVCPToControlNameValue(144), nullptr);
    EXPECT_STREQ(GetColorPresetName(5), "6500K");
    EXPECT_STREQ(GetColorPresetName(13), "User3");
    EXPECT_EQ(GetColorPresetName(14), nullptr);
    // Only success is required, not the same place back, because codes that stand in the table
    // twice return their first place.
    for (int place = 0; place < kNamedControlPlaces; ++place)
        EXPECT_GE(DMC_GetIndexForControl(GetVCPToControlMapValue(place)), 0);

    const auto& names = GetVCPStringNames();
    // Both functions must return the same list, not equal copies, so the addresses are compared.
    EXPECT_EQ(&names, &DMC_ReturnStringNames());
    for (int place = 0; place < kControlPlaces; ++place)
        EXPECT_EQ(names[place], GetVCPToControlNameValue(place)) << place;
    EXPECT_STREQ(names[143], "ControlLock");
}

namespace {

// Drops spaces, tabs and punctuation and lowers the case, so "Black level" becomes "blacklevel"
// and a search for a word is not upset by either table's spelling. The casts matter because
// isalpha and tolower are undefined for negative char values.
std::string letters(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (std::isalpha(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

TEST(ControlTable, CarriesTheSameFeaturesAsTheOutsideTable)
{
    if (!meridel::testing::onPath("ddcutil"))
        GTEST_SKIP() << "ddcutil not installed";
    const std::vector<std::string> arguments { "ddcutil", "vcpinfo", "10", "12", "14", "16", "18", "1A", "60", "62", "6C",
        "6E", "70" };
    int exitCode = 0;
    std::string listing = meridel::testing::runTool(arguments, exitCode);
    // It refuses to start where the kernel offers no i2c-dev node, though vcpinfo reads none.
    if (listing.find("No /dev/i2c devices exist") != std::string::npos)
        listing = meridel::testing::runTool(arguments, exitCode, true);
    // A tool that is present but cannot run says nothing about the table, so the test is skipped,
    // with the start of its output as the reason.
    if (exitCode != 0 || listing.find("VCP code") == std::string::npos)
        GTEST_SKIP() << "ddcutil cannot run here: " << listing.substr(0, 200);

    std::map<int, std::string> theirs;
    std::istringstream lines(listing);
    std::string line;
    // Matches the heading lines alone; the detail lines under each feature fall through. The code
    // is hexadecimal, so "10" is stored under 16, the key 0x10 used below.
    const std::regex heading("^VCP code ([0-9A-Fa-f]{2}): (.*)$");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, heading))
            theirs[std::stoi(m[1].str(), nullptr, 16)] = letters(m[2].str());
    }
    // Eleven codes were asked for. Stopping here also protects the loop below, where
    // theirs[f.code] would quietly create an empty name for a missing code.
    ASSERT_EQ(theirs.size(), 11u) << listing;

    // The feature each code is, in the words of each table (the outside table says "video gain"
    // and "black level" where ours says "gain" and "bias").
    struct Feature {
        int code;
        std::vector<std::string> ours, outside;
    };
    const Feature features[] = {
        { 0x10, { "brightness" }, { "brightness" } },
        { 0x12, { "contrast" }, { "contrast" } },
        { 0x14, { "color", "preset" }, { "color", "preset" } },
        { 0x16, { "red", "gain" }, { "red", "gain" } },
        { 0x18, { "green", "gain" }, { "green", "gain" } },
        { 0x1A, { "blue", "gain" }, { "blue", "gain" } },
        { 0x60, { "input", "source" }, { "input", "source" } },
        { 0x62, { "speaker", "volume" }, { "speaker", "volume" } },
        { 0x6C, { "red", "bias" }, { "red", "blacklevel" } },
        { 0x6E, { "green", "bias" }, { "green", "blacklevel" } },
        { 0x70, { "blue", "bias" }, { "blue", "blacklevel" } },
    };
    for (const Feature& f : features) {
        // An absent code would return the fallback text, so its presence is checked before its
        // words are.
        ASSERT_GE(DMC_GetIndexForControl(f.code), 0) << std::hex << f.code;
        const std::string ours = letters(DM_ReturnStringNameFromControl(f.code));
        for (const std::string& word : f.ours)
            EXPECT_NE(ours.find(word), std::string::npos) << std::hex << f.code << ": " << ours;
        for (const std::string& word : f.outside)
            EXPECT_NE(theirs[f.code].find(word), std::string::npos) << std::hex << f.code << ": " << theirs[f.code];
    }
}
