#include "Instruments/VirtualScene.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Instruments;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> entries(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

SceneIdentity monitor()
{
    return defaultScene("/f").display(0)->identity.value_or(SceneIdentity());
}

std::string descriptorText(const std::vector<uint8_t>& edid, size_t at)
{
    return std::string(edid.begin() + static_cast<long>(at) + 5, edid.begin() + static_cast<long>(at) + 18);
}

// Simulation on and a runtime folder of the test's own, so the scene folder starts empty.
class DefaultSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedRuntime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern = m_savedRuntime + "/default-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        ::chmod(pattern.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        m_folder = sceneFolder();
        ASSERT_FALSE(m_folder.empty());
        m_path = m_folder + "/VirtualScene";
    }
    void TearDown() override
    {
        ::setenv("XDG_RUNTIME_DIR", m_savedRuntime.c_str(), 1);
        ::unsetenv("VELQUOR_SIMULATION");
    }
    std::string m_savedRuntime;
    std::string m_folder;
    std::string m_path;
};

} // namespace

TEST(SceneEdid, BaseBlockOfTheSimulatedMonitor)
{
    const std::vector<uint8_t> edid = makeEdid(monitor());
    ASSERT_EQ(edid.size(), 128u);
    const std::vector<uint8_t> header { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
    EXPECT_EQ(std::vector<uint8_t>(edid.begin(), edid.begin() + 8), header);
    // "ODV": 15, 4, 22 in five bits each.
    EXPECT_EQ(edid[8], 0x3c);
    EXPECT_EQ(edid[9], 0x96);
    EXPECT_EQ(edid[10], 0x12);
    EXPECT_EQ(edid[11], 0x25);
    // 2512001 = 0x00265481, little-endian.
    EXPECT_EQ(edid[12], 0x81);
    EXPECT_EQ(edid[13], 0x54);
    EXPECT_EQ(edid[14], 0x26);
    EXPECT_EQ(edid[15], 0x00);
    EXPECT_EQ(edid[16], 12);
    EXPECT_EQ(edid[17], 2026 - 1990);
    EXPECT_EQ(edid[18], 1);
    EXPECT_EQ(edid[19], 4);
    // The preferred timing first, as EDID 1.4 asks, then the name, the serial text and a dummy.
    EXPECT_NE(edid[54] | edid[55], 0);
    EXPECT_EQ(std::vector<uint8_t>(edid.begin() + 72, edid.begin() + 77), (std::vector<uint8_t> { 0, 0, 0, 0xfc, 0 }));
    EXPECT_EQ(descriptorText(edid, 72), "Ordvane OA251");
    EXPECT_EQ(std::vector<uint8_t>(edid.begin() + 90, edid.begin() + 95), (std::vector<uint8_t> { 0, 0, 0, 0xff, 0 }));
    EXPECT_EQ(descriptorText(edid, 90), "SIM2512001\n  ");
    EXPECT_EQ(std::vector<uint8_t>(edid.begin() + 108, edid.begin() + 126),
        std::vector<uint8_t>({ 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(edid[126], 0);
    unsigned sum = 0;
    for (uint8_t byte : edid)
        sum += byte;
    EXPECT_EQ(sum % 256, 0u);
}

TEST(SceneEdid, TextsAndNumbersAtTheirEdges)
{
    SceneIdentity id = monitor();
    id.name = "A";
    id.serialText.clear();
    id.manufacturer = "AZZ";
    id.productCode = 0xffff;
    id.serialNumber = 0xfffffffe;
    id.week = 0;
    id.year = 2245;
    const std::vector<uint8_t> edid = makeEdid(id);
    ASSERT_EQ(edid.size(), 128u);
    EXPECT_EQ((edid[8] << 8) | edid[9], (1 << 10) | (26 << 5) | 26);
    EXPECT_EQ(edid[10], 0xff);
    EXPECT_EQ(edid[11], 0xff);
    EXPECT_EQ(edid[12], 0xfe);
    EXPECT_EQ(edid[15], 0xff);
    EXPECT_EQ(edid[16], 0);
    EXPECT_EQ(edid[17], 255);
    EXPECT_EQ(descriptorText(edid, 72), "A\n           ");
    EXPECT_EQ(descriptorText(edid, 90), "\n            ");
    id.name = "Exactly13Byte";
    EXPECT_EQ(descriptorText(makeEdid(id), 72), "Exactly13Byte");

    // An identity the reader would refuse makes no EDID.
    for (const auto& breakIt : std::vector<void (*)(SceneIdentity&)> {
             [](SceneIdentity& i) { i.manufacturer = "ODv"; },
             [](SceneIdentity& i) { i.name.clear(); },
             [](SceneIdentity& i) { i.year = 1989; },
             [](SceneIdentity& i) { i.week = 55; },
             [](SceneIdentity& i) { i.productCode = 0x10000; },
             [](SceneIdentity& i) { i.serialText = std::string(65, 's'); },
         }) {
        SceneIdentity bad = monitor();
        breakIt(bad);
        EXPECT_TRUE(makeEdid(bad).empty());
    }
}

TEST(DefaultScene, MonitorAndGenericDisplay)
{
    const Scene scene = defaultScene("/scene");
    ASSERT_EQ(scene.displays.size(), 2u);
    const SceneDisplay& monitor = *scene.display(0);
    ASSERT_TRUE(monitor.identity);
    EXPECT_EQ(monitor.identity->name, "Ordvane OA2512");
    EXPECT_EQ(monitor.identity->manufacturer, "ODV");
    EXPECT_EQ(monitor.identity->productCode, 0x2512);
    EXPECT_EQ(monitor.identity->serialNumber, 2512001u);
    EXPECT_EQ(monitor.identity->serialText, "SIM2512001");
    EXPECT_EQ(monitor.identity->week, 12);
    EXPECT_EQ(monitor.identity->year, 2026);
    EXPECT_EQ(monitor.identity->technology, "Generic Type 18");
    EXPECT_EQ(monitor.identity->output, SceneIdentity::kPrimaryOutput);
    EXPECT_EQ(monitor.luminance, 250);
    EXPECT_EQ(monitor.blackLuminance, 0.16);
    EXPECT_EQ(monitor.profilePath.rfind("/scene/", 0), 0u);

    const SceneDisplay& generic = *scene.display(1);
    ASSERT_TRUE(generic.identity);
    EXPECT_EQ(generic.identity->name, "Velquor Virtual 24");
    EXPECT_EQ(generic.identity->manufacturer, "VLQ");
    EXPECT_TRUE(generic.identity->output.empty());
    EXPECT_EQ(generic.luminance, 120);
    EXPECT_NE(generic.profilePath, monitor.profilePath);
    // Both panels fall off toward their corners, each in its own way, and the file says so.
    const std::pair<const SceneDisplay*, SpatialResponse> responses[] = {
        { &monitor, { 0.12, 0.002, 0.003 } },
        { &generic, { 0.15, -0.003, -0.004 } },
    };
    for (const auto& [display, response] : responses) {
        SCOPED_TRACE(display->number);
        EXPECT_EQ(display->response.falloff, response.falloff);
        EXPECT_EQ(display->response.driftX, response.driftX);
        EXPECT_EQ(display->response.driftY, response.driftY);
    }

    // Prints are judged in a booth at D50, in a room lit at D50 as a viewing room is.
    EXPECT_EQ(scene.booth.illuminance, 2000);
    EXPECT_EQ(scene.booth.x, 0.3457);
    EXPECT_EQ(scene.booth.y, 0.3585);
    EXPECT_EQ(scene.ambient.illuminance, 500);
    EXPECT_EQ(scene.ambient.x, 0.3457);
    EXPECT_EQ(scene.ambient.y, 0.3585);

    const std::string text = encodeScene(scene);
    Scene back;
    std::string error;
    ASSERT_TRUE(decodeScene(text.data(), text.size(), back, error)) << error;
    EXPECT_EQ(encodeScene(back), text);
    EXPECT_NE(text.find("display 0 response 0.12 0.002 0.003\n"), std::string::npos) << text;
    EXPECT_NE(text.find("display 1 response 0.15 -0.003 -0.004\n"), std::string::npos) << text;
}

TEST_F(DefaultSceneTest, WritesTheSceneAndTruthProfilesIntoAnEmptyFolder)
{
    std::string error;
    ASSERT_TRUE(ensureDefaultScene(error)) << error;
    Scene scene;
    ASSERT_TRUE(readSceneFile(m_path, scene, error)) << error;
    EXPECT_EQ(encodeScene(scene), encodeScene(defaultScene(m_folder)));
    // Only the scene and its two profiles: the temporary files were renamed.
    EXPECT_EQ(entries(m_folder), (std::set<std::string> { "VirtualScene", "TruthDisplay0.icc", "TruthDisplay1.icc" }));

    const double gammas[2] = { 2.2, 2.4 };
    for (int number = 0; number < 2; ++number) {
        const SceneDisplay& d = *scene.display(number);
        cmsHPROFILE profile = cmsOpenProfileFromFile(d.profilePath.c_str(), "r");
        ASSERT_NE(profile, nullptr) << d.profilePath;
        EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
        EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigDisplayClass);
        const auto* trc = static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigRedTRCTag));
        ASSERT_NE(trc, nullptr);
        EXPECT_NEAR(cmsEstimateGamma(trc, 0.01), gammas[number], 0.01);
        // Adapted to D50 from a D65 white: the adaptation maps D65 onto D50.
        const auto* chad = static_cast<const double*>(cmsReadTag(profile, cmsSigChromaticAdaptationTag));
        ASSERT_NE(chad, nullptr);
        const double d65[3] = { 0.95047, 1.0, 1.08883 };
        const cmsCIEXYZ* d50 = cmsD50_XYZ();
        const double expected[3] = { d50->X, d50->Y, d50->Z };
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(chad[r * 3] * d65[0] + chad[r * 3 + 1] * d65[1] + chad[r * 3 + 2] * d65[2], expected[r], 2e-3);
        char description[64] = {};
        cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description, sizeof description);
        EXPECT_EQ(std::string(description), d.identity->name + " truth");
        cmsCloseProfile(profile);
    }
}

TEST_F(DefaultSceneTest, AGivenSceneWithDisplaysIsKeptAsItIs)
{
    Scene own;
    own.displayForUpdate(0).luminance = 90;
    own.displayForUpdate(0).profilePath = "/p/display.icc";
    own.ambient.illuminance = 300;
    ASSERT_TRUE(writeSceneFile(m_path, own));
    const std::string before = readAll(m_path);
    std::string error;
    EXPECT_TRUE(ensureDefaultScene(error)) << error;
    EXPECT_EQ(readAll(m_path), before);
    EXPECT_EQ(entries(m_folder), std::set<std::string> { "VirtualScene" });

    // A default scene is kept too: a second start writes nothing.
    ::unlink(m_path.c_str());
    ASSERT_TRUE(ensureDefaultScene(error)) << error;
    const std::string made = readAll(m_path);
    struct stat first { };
    ::stat(m_path.c_str(), &first);
    EXPECT_TRUE(ensureDefaultScene(error)) << error;
    struct stat second { };
    ::stat(m_path.c_str(), &second);
    EXPECT_EQ(readAll(m_path), made);
    EXPECT_EQ(first.st_ino, second.st_ino);
}

TEST_F(DefaultSceneTest, ASceneWithoutDisplaysGetsThemAndKeepsTheRest)
{
    Scene own;
    own.ambient.illuminance = 300;
    own.printerProfiles["CMYK"] = "/p/cmyk.icc";
    // What the patch window leaves: a colour shown, no profile, no identity.
    own.displayForUpdate(0).shown = { 1, 0, 0 };
    ASSERT_TRUE(writeSceneFile(m_path, own));
    std::string error;
    ASSERT_TRUE(ensureDefaultScene(error)) << error;
    Scene scene;
    ASSERT_TRUE(readSceneFile(m_path, scene, error)) << error;
    EXPECT_EQ(encodeScene(Scene { scene.displays, {}, {}, {}, {} }),
        encodeScene(Scene { defaultScene(m_folder).displays, {}, {}, {}, {} }));
    EXPECT_EQ(scene.ambient.illuminance, 300);
    EXPECT_EQ(scene.printerProfiles["CMYK"], "/p/cmyk.icc");
}

TEST_F(DefaultSceneTest, RefusesWithAReasonAndLosesNothing)
{
    // A broken scene is the user's: it stays, byte for byte.
    const std::string broken = "VelquorScene 1\ndisplay 0 luminance 120\n";
    std::ofstream(m_path, std::ios::binary) << broken;
    std::string error;
    EXPECT_FALSE(ensureDefaultScene(error));
    EXPECT_NE(error.find("cannot be read: no end line"), std::string::npos) << error;
    EXPECT_EQ(readAll(m_path), broken);
    EXPECT_EQ(entries(m_folder), std::set<std::string> { "VirtualScene" });

    // Simulation off: nothing is written.
    ::unlink(m_path.c_str());
    ::setenv("VELQUOR_SIMULATION", "0", 1);
    error.clear();
    EXPECT_FALSE(ensureDefaultScene(error));
    EXPECT_EQ(error, "simulation is off");
    EXPECT_TRUE(entries(m_folder).empty());

    // A profile that cannot be written (a folder in its place, which stops root too): no scene
    // names it and no temporary file stays.
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    ASSERT_EQ(::mkdir((m_folder + "/TruthDisplay0.icc").c_str(), 0700), 0);
    error.clear();
    EXPECT_FALSE(ensureDefaultScene(error));
    EXPECT_NE(error.find("cannot make a file beside " + m_folder + "/TruthDisplay0.icc"), std::string::npos) << error;
    EXPECT_EQ(entries(m_folder), std::set<std::string> { "TruthDisplay0.icc" });
}
