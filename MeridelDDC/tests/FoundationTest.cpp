// The diagnostics files, the library's folders and its colour and matrix math.
#include "ColorMath.h"
#include "MeridelDDC/MeridelDDC.h"
#include "DdcTestRig.h"
#include "Folders.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include <dlfcn.h>
#include <sys/stat.h>

using namespace meridel;
using meridel::testing::readText;

namespace {

// Enables a file in the diagnostics folder and returns its path. The log functions take that same
// path to find the level the file was enabled for.
std::string freshLog(const char* name, LogLevel level)
{
    const std::string path = diagnosticsFilePath(name);
    LoggingEnable(path.c_str(), level);
    return path;
}

// The lines after the three-line header.
std::string body(const std::string& path)
{
    const std::string text = readText(path);
    // The header has a blank line of its own after the date, so the search starts at "Logging
    // Level: " and takes the next blank line. Without a header, find() gives npos and the whole
    // text is returned.
    const size_t at = text.find("\n\n", text.find("Logging Level: "));
    return at == std::string::npos ? text : text.substr(at + 2);
}

} // namespace

TEST(Diagnostics, FilesTakeTheLevelsTheyWereEnabledFor)
{
    const std::string warnings = freshLog("levels-40.txt", kLogWarn);
    const std::string all = freshLog("levels-all.txt", kLogAll);
    // The same calls go to both files, so the difference between the two bodies comes from their
    // levels alone.
    for (const std::string& file : { warnings, all }) {
        LogError(file.c_str(), "E\n");
        LogWarn(file.c_str(), "W\n");
        LogMessage(file.c_str(), "M\n");
        LogMessageFunc(file.c_str(), "L5000\n", 5000);
        LogMessageFunc(file.c_str(), "L0\n", 0);
        LogMsgFPrintf(file.c_str(), "%d%% kept as given: %s\n", 50, "100%");
    }
    EXPECT_EQ(body(warnings), "E\nW\n");
    // Level 5000 passes only where everything is logged, and level 0 is written nowhere. The "%"
    // inside the argument "100%" comes out as it is, so the formatted text is not read as a format
    // again.
    EXPECT_EQ(body(all), "E\nW\nM\nL5000\n50% kept as given: 100%\n");
    // Logging to a file that was not enabled returns 1 and must not create it.
    EXPECT_EQ(LogMessage("never-enabled.txt", "x"), 1);
    EXPECT_FALSE(std::filesystem::exists(diagnosticsFilePath("never-enabled.txt")));
}

TEST(Diagnostics, AFileEnabledAtAllGetsTheHeaderOnce)
{
    const std::string path = freshLog("header.txt", kLogAll);
    LogMessage(path.c_str(), "first\n");
    LoggingEnable(path.c_str(), kLogAll);
    const std::string text = readText(path);
    // The pattern has to match the whole text, so a second header from the second LoggingEnable
    // would fail. The day is either two digits or a space and a digit.
    const std::regex header("File: " + path + "\nLog File Generated: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n\n"
        "Logging Level: ALL \\(Prints all messages, warnings, errors, and undesignated messages\\)\n\nfirst\n");
    EXPECT_TRUE(std::regex_match(text, header)) << text;

    struct stat info {};
    ASSERT_EQ(::stat(diagnosticsFolder().c_str(), &info), 0);
    // The mask removes the file type from st_mode and leaves the permission bits: the folder is
    // open to its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(diagnosticsFolder(), std::string(std::getenv("XDG_STATE_HOME")) + "/Zevrin/");
}

// Every process of the library asks for its diagnostics paths; only one that writes a file may
// leave the folder behind.
TEST(Diagnostics, TheFolderIsMadeOnlyWhenAFileIsWritten)
{
    const char* before = std::getenv("XDG_STATE_HOME");
    ASSERT_TRUE(before && before[0] == '/');
    // Copied into a string because the setenv below may make the pointer from getenv invalid.
    const std::string saved = before;
    // The process number keeps runs side by side apart, and a folder left by an earlier process
    // with the same number is removed first.
    const std::string state = saved + "/fresh-" + std::to_string(::getpid());
    const std::string folder = state + "/Zevrin";
    std::filesystem::remove_all(state);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    // The destructor puts the variable back and removes the folder. It also runs when an ASSERT
    // leaves the test early, so later tests do not inherit the changed folder.
    struct Restore {
        std::string saved, state;
        ~Restore()
        {
            ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
            std::filesystem::remove_all(state);
        }
    } restore { saved, state };
    // From here to the exists() check, paths are only asked for, or a file is logged to or enabled
    // in a way that writes nothing, such as level 0. None of it may create the folder.
    EXPECT_EQ(diagnosticsFolder(), folder + "/");
    EXPECT_EQ(diagnosticsFilePath("asked.txt"), folder + "/asked.txt");
    EXPECT_EQ(mdDiagnosticsFile(), folder + "/MDDiagnostics.txt");
    EXPECT_EQ(monDiagnosticsFile(), folder + "/MonDiagnostics.txt");
    mdLog(kLogError, "not enabled, not written\n");
    LogMessage(diagnosticsFilePath("never-enabled.txt").c_str(), "x");
    LoggingEnable(diagnosticsFilePath("off.txt").c_str(), LogLevel(0));
    EXPECT_FALSE(std::filesystem::exists(state));

    const std::string path = freshLog("written.txt", kLogAll);
    LogMessage(path.c_str(), "kept\n");
    EXPECT_EQ(body(path), "kept\n");
    struct stat info { };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A file in its place is not a folder of ours: no path, and nothing is written.
    std::filesystem::remove_all(folder);
    {
        std::FILE* taken = std::fopen(folder.c_str(), "w");
        ASSERT_TRUE(taken);
        std::fclose(taken);
    }
    // Without a usable folder both functions return an empty text, not a path leading somewhere
    // else.
    EXPECT_EQ(diagnosticsFolder(), "");
    EXPECT_EQ(diagnosticsFilePath("x.txt"), "");
}

TEST(Diagnostics, HexDumpsMatchTheirGoldenText)
{
    std::vector<uint8_t> bytes(20);
    // Byte 0 is 'A', bytes 1 to 9 are 'b' to 'j', and from 10 on they are i * 13: 130 is 0x82 and
    // 19 * 13 = 247 is 0xf7. Those last ten are outside printable ASCII and appear as dots in the
    // dump.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i == 0 ? 'A' : (i < 10 ? 'a' + i : i * 13));
    struct Case {
        const char* name;
        size_t length;
        const char* golden;
    };
    // The hex part is 50 wide: two groups of eight bytes at three characters each, with one more
    // space after each group. The text part is 16 wide.
    const std::string blankLine = std::string(50, ' ') + "|" + std::string(16, ' ') + "|\n";
    const std::string full = "41 62 63 64 65 66 67 68  69 6a 82 8f 9c a9 b6 c3  |Abcdefghij......|\n";
    const Case cases[] = {
        { "dump20.txt", 20, nullptr },
        { "dump16.txt", 16, nullptr },
        { "dump0.txt", 0, nullptr },
    };
    // Four bytes fill 12 of the 50 columns; the other 38 are spaces, so the text column stays in
    // line.
    const std::string golden20 = full + "d0 dd ea f7 " + std::string(50 - 12, ' ') + "|....            |\n";
    // The last line is printed even when no bytes are left for it: 16 bytes give a full line and
    // an empty one, and 0 bytes give just the empty one.
    const std::string goldens[] = { golden20, full + blankLine, blankLine };
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = freshLog(cases[i].name, kLogMessage);
        LogMsgMemDump(path.c_str(), bytes.data(), cases[i].length);
        EXPECT_EQ(body(path), goldens[i]) << cases[i].name;
    }
}

TEST(Folders, DataAndDerivedFoldersStayInTheUsersDataFolder)
{
    const std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/Zevrin/Pocketa/DDC/";
    EXPECT_EQ(pocketaDataFolder(), data);
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(pocketaFilePath("ddc_descriptor.dat"), data + "ddc_descriptor.dat");
    std::string path;
    GetDSDBPath(path);
    EXPECT_EQ(path, data);
    GetMonitorProfilePath(path);
    EXPECT_EQ(path, data);

    SetPersistantPresetGroup("Office");
    GetPresetPath(path);
    EXPECT_EQ(path, data + "Office/");
    SetPersistantPresetSource("/elsewhere/presets");
    GetPresetGroupPath(path);
    EXPECT_EQ(path, "/elsewhere/presets") << "a preset source is taken as it is";
    // Group and source are kept by the library between calls, so both are cleared for the tests
    // that follow.
    SetPersistantPresetSource("");
    SetPersistantPresetGroup("");

    // An override only when it names an existing absolute folder.
    const std::string base = std::string(std::getenv("HOME")) + "/product/data";
    std::filesystem::create_directories(base);
    struct Case {
        const char* value;
        std::string baseName;
    };
    // A valid override gives the parent of the folder it names, so ".../product/data" becomes
    // ".../product". A relative or missing folder falls back to the user's data folder, without
    // its closing slash.
    const Case cases[] = {
        { base.c_str(), std::string(std::getenv("HOME")) + "/product" },
        { "relative/folder", data.substr(0, data.size() - 1) },
        { "/does/not/exist", data.substr(0, data.size() - 1) },
    };
    ::setenv("ProductDataHome", "MERIDEL_TEST_HOME", 1);
    // ProductDataHome does not hold the folder but the name of the variable that does. Only that
    // second variable changes from case to case.
    for (const Case& c : cases) {
        ::setenv("MERIDEL_TEST_HOME", c.value, 1);
        GetBaseName(path);
        EXPECT_EQ(path, c.baseName) << c.value;
    }
    ::unsetenv("ProductDataHome");
    ::unsetenv("MERIDEL_TEST_HOME");
}

TEST(Folders, NamesFromOutsideTextNeverLeaveTheirFolder)
{
    struct Case {
        const char* text;
        const char* name;
    };
    // A ".." inside a name becomes one underscore and a "/" another, so "../x" turns into "__x".
    // Names made of dots alone become empty.
    const Case cases[] = {
        { "../x", "__x" },
        { "a/b", "a_b" },
        { "L 2410_12345", "L 2410_12345" },
        { "..", "" },
        { "a..b", "a_b" },
        { ".", "" },
        { "", "" },
        { "tab\there", "tab_here" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(safeFileName(c.text), c.name) << c.text;
        const std::string inside = pathInsideFolder("/data/", safeFileName(c.text));
        // An empty name must give an empty path, not the folder itself.
        EXPECT_EQ(inside.empty(), std::string(c.name).empty()) << c.text;
    }
    // Given a raw name, pathInsideFolder() refuses it and does not rewrite it as safeFileName()
    // does.
    EXPECT_EQ(pathInsideFolder("/data/", "../x"), "");
    EXPECT_EQ(pathInsideFolder("/data/", "a/b"), "");
}

TEST(ColorMath, TemperatureBothWays)
{
    EXPECT_NEAR(Pxy2Kelvin(0.3127, 0.3290), 6500, 1);
    // Temperatures come in whole steps of 5 K, so this remainder can be compared exactly.
    EXPECT_EQ(std::fmod(Pxy2Kelvin(0.3457, 0.3585), 5.0), 0.0);
    EXPECT_NEAR(Pxy2Kelvin(0.3457, 0.3585), 5000, 15);
    EXPECT_EQ(Pxy2Kelvin(0.65, 0.33), 0) << "redder than the last line of the table";
    double x = 0, y = 0;
    ASSERT_EQ(Kelvin2xy(6500, &x, &y), 0);
    EXPECT_NEAR(x, 0.3127, 0.0005);
    EXPECT_NEAR(y, 0.3290, 0.0005);
    EXPECT_NEAR(Pxy2Kelvin(x, y), 6500, 5);
    double kept = 7;
    // 3999 K is refused with -1, and the output variable keeps its 7.
    EXPECT_EQ(Kelvin2xy(3999, &kept, &kept), -1);
    EXPECT_EQ(kept, 7);
}

TEST(ColorMath, MatricesInvertMultiplyAndRefuseSingularOnes)
{
    double a[9] = { 2, 0, 1, 1, 3, 0, 0, 1, 4 };
    const double original[9] = { 2, 0, 1, 1, 3, 0, 0, 1, 4 };
    // Invert() works in place, so the product below needs the separate copy in "original".
    ASSERT_TRUE(Invert(a, 3));
    double product[9];
    ASSERT_EQ(MatMult(original, 3, 3, a, 3, 3, product), 0);
    // In a 3 by 3 matrix stored row by row the diagonal is at 0, 4 and 8, the indices divisible by
    // 4.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12) << i;

    // The second row is twice the first, so no inverse exists.
    double singular[9] = { 1, 2, 3, 2, 4, 6, 1, 1, 1 };
    const double copy[9] = { 1, 2, 3, 2, 4, 6, 1, 1, 1 };
    EXPECT_FALSE(Invert(singular, 3));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(singular[i], copy[i]) << "left as it was";
    // This matrix does have an inverse, as its determinant is -1. It is refused only because
    // elimination would start by dividing by the 0 in the corner.
    double zeroPivot[4] = { 0, 1, 1, 0 };
    EXPECT_FALSE(Invert(zeroPivot, 2)) << "no pivoting: a zero on the diagonal fails";

    double r[4] = { 9, 9, 9, 9 };
    // Three columns cannot be multiplied with two rows, and the result array must stay as it was.
    EXPECT_EQ(MatMult(original, 3, 3, original, 2, 2, r), -1);
    EXPECT_EQ(r[0], 9);
    // A multiple of 4 stays as it is; anything else goes up to the next one, as 9 does to 12.
    EXPECT_EQ(MakeMod4(8), 8);
    EXPECT_EQ(MakeMod4(9), 12);
    // The swapped bytes are what a little-endian machine gives.
    EXPECT_EQ(static_cast<uint32_t>(lToBigEndian(0x01020304)), 0x04030201u);
}

TEST(LibraryFile, LoadsAndUnloadsCleanly)
{
    // No displays: the library's own inventory finds none, and its unload still cleans up.
    ::setenv("VELQUOR_SIMULATION", "0", 1);
    const char* display = std::getenv("DISPLAY");
    // The value is copied before the variable is unset, since the pointer from getenv may not
    // outlive that.
    const std::string savedDisplay = display ? display : "";
    ::unsetenv("DISPLAY");
    const std::string log = mdDiagnosticsFile();
    // An earlier log is removed, so the lines found at the end come from this load.
    std::remove(log.c_str());
    // RTLD_NOW resolves all functions at once, so a missing symbol fails here and not at a later
    // call. RTLD_LOCAL keeps the library's symbols out of later lookups by other libraries.
    void* handle = ::dlopen(MERIDEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    EXPECT_EQ(::dlsym(handle, "_ZN7meridel14nullControllerE"), nullptr) << "internal objects stay hidden";
    using Init = int (*)(CCalTargetDisplayBase*, CGenericCalibrator*);
    const auto init = reinterpret_cast<Init>(::dlsym(handle, "MeridelDDCInit"));
    ASSERT_NE(init, nullptr);
    // With no displays to find, the initialisation succeeds even without a painter or an
    // instrument.
    EXPECT_EQ(init(nullptr, nullptr), 1);
    EXPECT_EQ(::dlclose(handle), 0);
    ::unsetenv("VELQUOR_SIMULATION");
    if (!savedDisplay.empty())
        ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    // Read only after dlclose, because the cleanup line is written while the library is being
    // unloaded.
    const std::string text = readText(log);
    EXPECT_NE(text.find("\nMeridelDDCInit\n"), std::string::npos);
    EXPECT_NE(text.find("Cleaning up Monitors and Display Adapters\n"), std::string::npos)
        << "the library state's destructor ran at unload";
}
