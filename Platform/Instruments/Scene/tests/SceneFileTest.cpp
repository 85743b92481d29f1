#include "Instruments/VirtualScene.h"
#include "SceneLogCapture.h"

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "ZevrinDevice/ZVHardware.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

using namespace Instruments;

namespace {

Scene sampleScene()
{
    Scene scene;
    SceneDisplay& d = scene.displayForUpdate(0);
    d.profilePath = "/some folder/display 0.icc";
    d.luminance = 120;
    d.shown = { 0.5, 0.25, 1.0 / 3.0 };
    d.ramp[1] = { 0, 0.1, 0.5, 1 };
    d.controls = { { "Brightness", "80" }, { "Preset", "sRGB mode" } };
    d.blackLuminance = 0.25;
    d.shownArea = { 0.25, 0.5, 0.25, 0.5 };
    d.response = SpatialResponse { 0.12, 0.002, -0.004 };
    ScenePipeline pipeline;
    pipeline.preLut[0] = { 0, 0.25, 1 };
    pipeline.postLut[2] = { 0, 0.0001220703125, 1 };
    pipeline.matrix = { 0.9, 0.1, 0, -0.05, 1.05, 0, 0, 0, 1 };
    pipeline.uniformity = true;
    d.pipeline = pipeline;
    d.identity = SceneIdentity { "A 100% - Monitor", "ODV", 0x2512, 4294967295u, "-", 54, 2245, "Generic Type 18",
        SceneIdentity::kPrimaryOutput };
    scene.displayForUpdate(1).identity = SceneIdentity { "-", "VLQ", 0, 0, "", 0, 1990, "", "DP-1" };
    scene.sensorDisplay = 1;
    scene.paperFluorescence = 0.05;
    SceneAsk ask;
    ask.number = 18446744073709551615u;
    ask.instrument = "Railvo";
    ask.action = SceneAsk::Action::Corner;
    ask.chart = "Chart A";
    ask.page = 2;
    ask.row = 3;
    ask.x = 20.5;
    ask.y = -1.25;
    scene.ask = ask;
    scene.ambient.illuminance = 500;
    scene.booth = { 2000, 0.3127, 0.329, 380, 10, { 1, 2, 3 } };
    scene.printerProfiles["CMYK"] = "/profiles/CMYK-Profile.icc";
    SceneChart chart { "Chart A", "CMYK", { { 1, 0, 0, { 0, 0, 0, 0 } }, { 2, 3, 4, { 100, 50.5, 0, 12.25 } } } };
    scene.placeChart(chart);
    return scene;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeRaw(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string identity(const std::string& fields)
{
    return "VelquorScene 1\ndisplay 0 identity " + fields + "\nend\n";
}

struct SimulationOn {
    SimulationOn() { ::setenv("VELQUOR_SIMULATION", "1", 1); }
    ~SimulationOn() { ::unsetenv("VELQUOR_SIMULATION"); }
};

} // namespace

TEST(SceneFile, EncodesAndDecodesEveryPart)
{
    const Scene scene = sampleScene();
    const std::string text = encodeScene(scene);
    Scene back;
    std::string error;
    ASSERT_TRUE(decodeScene(text.data(), text.size(), back, error)) << error;
    EXPECT_EQ(encodeScene(back), text);
    ASSERT_NE(back.display(0), nullptr);
    EXPECT_EQ(back.display(0)->profilePath, "/some folder/display 0.icc");
    EXPECT_DOUBLE_EQ(back.display(0)->shown[2], 1.0 / 3.0);
    EXPECT_EQ(back.display(0)->ramp[1].size(), 4u);
    EXPECT_TRUE(back.display(0)->ramp[0].empty());
    EXPECT_EQ(back.display(0)->controls[1].second, "sRGB mode");
    EXPECT_EQ(back.display(0)->blackLuminance, 0.25);
    ASSERT_TRUE(back.display(0)->identity);
    const SceneIdentity& id = *back.display(0)->identity;
    EXPECT_EQ(id.name, "A 100% - Monitor");
    EXPECT_EQ(id.manufacturer, "ODV");
    EXPECT_EQ(id.productCode, 0x2512);
    EXPECT_EQ(id.serialNumber, 4294967295u);
    EXPECT_EQ(id.serialText, "-");
    EXPECT_EQ(id.week, 54);
    EXPECT_EQ(id.year, 2245);
    EXPECT_EQ(id.technology, "Generic Type 18");
    EXPECT_EQ(id.output, "primary");
    ASSERT_TRUE(back.display(1)->identity);
    EXPECT_EQ(back.display(1)->identity->name, "-");
    EXPECT_EQ(back.display(1)->identity->serialText, "");
    EXPECT_EQ(back.display(1)->identity->output, "DP-1");
    EXPECT_EQ(back.display(1)->blackLuminance, 0);
    EXPECT_EQ(back.display(0)->shownArea, (std::array<double, 4> { 0.25, 0.5, 0.25, 0.5 }));
    EXPECT_EQ(back.display(0)->response.falloff, 0.12);
    EXPECT_EQ(back.display(0)->response.driftY, -0.004);
    ASSERT_TRUE(back.display(0)->pipeline.has_value());
    EXPECT_TRUE(*back.display(0)->pipeline == *scene.display(0)->pipeline);
    EXPECT_FALSE(back.display(1)->pipeline.has_value());
    EXPECT_EQ(back.display(1)->shownArea, (std::array<double, 4> { 0, 0, 1, 1 }));
    EXPECT_TRUE(back.display(1)->response.isNeutral());
    EXPECT_EQ(back.sensorDisplay, 1);
    EXPECT_EQ(back.paperFluorescence, 0.05);
    EXPECT_EQ(encodeScene(Scene()).find("paper"), std::string::npos) << "the default paper is not written";
    EXPECT_EQ(back.booth.spectrum.size(), 3u);
    ASSERT_NE(back.chart("Chart A"), nullptr);
    EXPECT_EQ(back.chart()->patches[1].values[3], 12.25);
    EXPECT_EQ(back.chart()->patches[1].page, 2);
    EXPECT_EQ(back.chart("other"), nullptr);
    ASSERT_TRUE(back.ask.has_value());
    EXPECT_TRUE(*back.ask == *scene.ask);

    // Every action, and an ask of the chart placed last (no name), read back as written.
    for (const SceneAsk::Action action : { SceneAsk::Action::None, SceneAsk::Action::Row, SceneAsk::Action::Sheet,
             SceneAsk::Action::Corner, SceneAsk::Action::Ambient, SceneAsk::Action::Booth, SceneAsk::Action::Patch }) {
        Scene asking;
        asking.ask = SceneAsk { 7, "Spectrel", action, std::string(), 3, 11, 0, 0 };
        // Only a patch ask keeps its column.
        if (action == SceneAsk::Action::Patch)
            asking.ask->column = 5;
        const std::string written = encodeScene(asking);
        Scene read;
        ASSERT_TRUE(decodeScene(written.data(), written.size(), read, error)) << error << "\n" << written;
        ASSERT_TRUE(read.ask.has_value()) << written;
        EXPECT_TRUE(*read.ask == *asking.ask) << written;
    }
}

TEST(SceneFile, RefusesMalformedScenes)
{
    const std::string good = "VelquorScene 1\ndisplay 0 luminance 120\ndisplay 0 black 0.16\n"
                             "display 0 identity ODV 9490 2512001 12 2026 primary Ordvane%20OA2512 SIM2512001 "
                             "Generic%20Type%2018\nchart 2 XY c\npatch 1 0 0 1 2\nend\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        { "", "empty scene" },
        { "VelquorScene 2\nend\n", "line 1: not a scene file of version 1" },
        { "VelquorScene 1\ndisplay 0 luminance 120\n", "no end line" },
        { "VelquorScene 1\nend", "last line not ended" },
        { "VelquorScene 1\nend\nend\n", "line 3: data after the end" },
        { "VelquorScene 1\ndisplay 16 luminance 120\nend\n", "line 2: integer out of range: 16" },
        { "VelquorScene 1\nsensor 16\nend\n", "line 2: integer out of range: 16" },
        { "VelquorScene 1\npaper 1.5\nend\n", "line 2: number out of range: 1.5" },
        { "VelquorScene 1\npaper\nend\n", "line 2: missing field" },
        { "VelquorScene 1\ndisplay 0 luminance 1,5\nend\n", "line 2: not a number: 1,5" },
        { "VelquorScene 1\ndisplay 0 luminance nan\nend\n", "line 2: not a number: nan" },
        { "VelquorScene 1\ndisplay 0 luminance 0\nend\n", "line 2: number out of range: 0" },
        { "VelquorScene 1\ndisplay 0 shown 0 0\nend\n", "line 2: missing field" },
        { "VelquorScene 1\ndisplay 0 shown 0 0 0 0\nend\n", "line 2: extra fields" },
        { "VelquorScene 1\ndisplay 0 shown 0  0 0\nend\n", "line 2: empty field" },
        { "VelquorScene 1\ndisplay 0 ramp 0 3 0 1\nend\n", "line 2: missing field" },
        { "VelquorScene 1\ndisplay 0 ramp 0 65537 0\nend\n", "line 2: integer out of range: 65537" },
        { "VelquorScene 1\ndisplay 0 ramp 3 2 0 1\nend\n", "line 2: integer out of range: 3" },
        { "VelquorScene 1\ndisplay 0 ramp 0 2 0 1.5\nend\n", "line 2: number out of range: 1.5" },
        { "VelquorScene 1\ndisplay 0 gamma 2\nend\n", "line 2: unknown display field" },
        { "VelquorScene 1\ndisplay 0 area 0.5 0 0.6 1\nend\n", "line 2: shown area outside the screen" },
        { "VelquorScene 1\ndisplay 0 area 0 0 1\nend\n", "line 2: missing field" },
        { "VelquorScene 1\ndisplay 0 response 0.95 0 0\nend\n", "line 2: number out of range: 0.95" },
        { "VelquorScene 1\ndisplay 0 response 0.1 0.2 0\nend\n", "line 2: number out of range: 0.2" },
        { "VelquorScene 1\nwindow 1\nend\n", "line 2: unknown record" },
        { "VelquorScene 1\npatch 1 0 0 5\nend\n", "line 2: patch before any chart" },
        { "VelquorScene 1\nchart 2 XY c\npatch 1 0 0 5\nend\n", "line 3: missing field" },
        { "VelquorScene 1\nchart 2 XY c\npatch 0 0 0 5 5\nend\n", "line 3: integer out of range: 0" },
        { "VelquorScene 1\nchart 2 XY c\npatch 1 0 0 5 101\nend\n", "line 3: number out of range: 101" },
        { "VelquorScene 1\nchart 16 XY c\nend\n", "line 2: integer out of range: 16" },
        { "VelquorScene 1\nprinter\nend\n", "line 2: missing field" },
        { "VelquorScene 1\nprinter CMYK\nend\n", "line 2: missing text" },
        { "VelquorScene 1\nambient 500 0 0.3\nend\n", "line 2: number out of range: 0" },
        { "VelquorScene 1\nambient-spectrum 380 10 402 1\nend\n", "line 2: integer out of range: 402" },
        { "VelquorScene 1\r\nend\n", "line 1: control character" },
        { std::string("VelquorScene 1\ndisplay 0 profile a\0b\nend\n", 40), "line 2: control character" },
        { "VelquorScene 1\ndisplay 0 profile " + std::string(5000, 'a') + "\nend\n", "line 2: text too long" },
        { "VelquorScene 1\ndisplay 0 profile " + std::string((1u << 20) + 1, 'a') + "\nend\n",
            "line 2: line too long" },
        { std::string((32u << 20) + 1, 'a'), "scene larger than 33554432 bytes" },
        // The monitor's own pipeline.
        { "VelquorScene 1\ndisplay 0 pipeline pre 0 4097 0\nend\n", "line 2: integer out of range: 4097" },
        { "VelquorScene 1\ndisplay 0 pipeline pre 0 1 0\nend\n", "line 2: integer out of range: 1" },
        { "VelquorScene 1\ndisplay 0 pipeline post 3 2 0 1\nend\n", "line 2: integer out of range: 3" },
        { "VelquorScene 1\ndisplay 0 pipeline post 0 3 0 1\nend\n", "line 2: missing field" },
        { "VelquorScene 1\ndisplay 0 pipeline pre 0 2 0 1.01\nend\n", "line 2: number out of range: 1.01" },
        { "VelquorScene 1\ndisplay 0 pipeline matrix 1 0 0 0 1 0 0 0\nend\n", "line 2: missing field" },
        { "VelquorScene 1\ndisplay 0 pipeline matrix 1 0 0 0 1 0 0 0 4.5\nend\n", "line 2: number out of range: 4.5" },
        { "VelquorScene 1\ndisplay 0 pipeline uniformity 2\nend\n", "line 2: integer out of range: 2" },
        { "VelquorScene 1\ndisplay 0 pipeline gains 1\nend\n", "line 2: unknown pipeline field" },
        { "VelquorScene 1\ndisplay 0 pipeline\nend\n", "line 2: missing field" },
        // The black level and the identity.
        { "VelquorScene 1\ndisplay 0 black -0.1\nend\n", "line 2: number out of range: -0.1" },
        { "VelquorScene 1\ndisplay 0 black 130\nend\n", "display 0: black not below white" },
        { "VelquorScene 1\ndisplay 3 black 1\ndisplay 3 luminance 1\nend\n", "display 3: black not below white" },
        { identity("Odv 9490 1 12 2026 primary N - -"), "line 2: manufacturer code not three capital letters" },
        { identity("ODVX 9490 1 12 2026 primary N - -"), "line 2: manufacturer code not three capital letters" },
        { identity("O1V 9490 1 12 2026 primary N - -"), "line 2: manufacturer code not three capital letters" },
        { identity("ODV 65536 1 12 2026 primary N - -"), "line 2: integer out of range: 65536" },
        { identity("ODV 0x2512 1 12 2026 primary N - -"), "line 2: not an integer: 0x2512" },
        { identity("ODV 9490 4294967296 12 2026 primary N - -"), "line 2: integer out of range: 4294967296" },
        { identity("ODV 9490 -1 12 2026 primary N - -"), "line 2: not an integer: -1" },
        { identity("ODV 9490 1 55 2026 primary N - -"), "line 2: integer out of range: 55" },
        { identity("ODV 9490 1 12 1989 primary N - -"), "line 2: integer out of range: 1989" },
        { identity("ODV 9490 1 12 2246 primary N - -"), "line 2: integer out of range: 2246" },
        { identity("ODV 9490 1 12 2026 primary - - -"), "line 2: display name missing" },
        { identity("ODV 9490 1 12 2026 primary " + std::string(65, 'n') + " - -"),
            "line 2: identity text longer than 64 bytes" },
        { identity("ODV 9490 1 12 2026 primary " + std::string(193, 'n') + " - -"),
            "line 2: identity text longer than 64 bytes" },
        { identity("ODV 9490 1 12 2026 primary N " + std::string(65, 's') + " -"),
            "line 2: identity text longer than 64 bytes" },
        { identity("ODV 9490 1 12 2026 primary A%2 - -"), "line 2: bad identity text: A%2" },
        { identity("ODV 9490 1 12 2026 primary A%zz - -"), "line 2: bad identity text: A%zz" },
        { identity("ODV 9490 1 12 2026 primary A%0Ab - -"), "line 2: bad identity text: A%0Ab" },
        { identity("ODV 9490 1 12 2026 primary A\xc3\xa9 - -"), "line 2: bad identity text: A\xc3\xa9" },
        { identity("ODV 9490 1 12 2026 DP%201 N - -"), "line 2: output name with a space" },
        { identity("ODV 9490 1 12 2026 primary N -"), "line 2: missing field" },
        { identity("ODV 9490 1 12 2026 primary N - - -"), "line 2: extra fields" },
        // What a measuring page asks.
        { "VelquorScene 1\nask 1 Spectrel row 1 0 0 0\nask 2 Spectrel row 1 1 0 0\nend\n", "line 3: a second ask" },
        { "VelquorScene 1\nask 1 Spectrel wave 1 0 0 0\nend\n", "line 2: unknown ask: wave" },
        { "VelquorScene 1\nask 1 " + std::string(33, 'S') + " row 1 0 0 0\nend\n", "line 2: instrument name too long" },
        { "VelquorScene 1\nask -1 Spectrel row 1 0 0 0\nend\n", "line 2: not an integer: -1" },
        { "VelquorScene 1\nask 1 Spectrel row 0 0 0 0\nend\n", "line 2: integer out of range: 0" },
        { "VelquorScene 1\nask 1 Spectrel row 1 -1 0 0\nend\n", "line 2: integer out of range: -1" },
        { "VelquorScene 1\nask 1 Railvo corner 1 0 10001 0\nend\n", "line 2: number out of range: 10001" },
        { "VelquorScene 1\nask 1 Railvo corner 1 0 0\nend\n", "line 2: missing field" },
        { "VelquorScene 1\nask 1 Spectrel patch 1 0 0 0\nend\n", "line 2: missing field" },
        { "VelquorScene 1\nask 1 Spectrel patch 1 0 -1 0 0\nend\n", "line 2: integer out of range: -1" },
        { "VelquorScene 1\nask 1 Spectrel patch 1 0 100001 0 0\nend\n", "line 2: integer out of range: 100001" },
    };
    for (const Case& c : cases) {
        Scene out = sampleScene();
        const std::string before = encodeScene(out);
        std::string error;
        EXPECT_FALSE(decodeScene(c.text.data(), c.text.size(), out, error)) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(encodeScene(out), before) << "a refused scene left the old one changed: " << c.error;
    }
    Scene out;
    std::string error;
    EXPECT_TRUE(decodeScene(good.data(), good.size(), out, error)) << error;
    EXPECT_NE(encodeScene(out).find("\ndisplay 0 black 0.16\ndisplay 0 identity ODV 9490 2512001 12 2026 primary "
                                    "Ordvane%20OA2512 SIM2512001 Generic%20Type%2018\n"),
        std::string::npos);
}

TEST(SceneFile, CorpusReplaysThroughTheFuzzTarget)
{
    DIR* folder = ::opendir(VELQUOR_SCENE_CORPUS);
    ASSERT_NE(folder, nullptr);
    int files = 0;
    while (dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string bytes = readAll(std::string(VELQUOR_SCENE_CORPUS "/") + entry->d_name);
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++files;
    }
    ::closedir(folder);
    EXPECT_GT(files, 0);
}

TEST(SceneFile, LivesInAPrivateRuntimeFolderAndIsReplacedWhole)
{
    SimulationOn on;
    const std::string path = sceneFilePath();
    ASSERT_FALSE(path.empty());
    const std::string folder = sceneFolder();
    struct stat info { };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(path, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/Velquor/VirtualScene");
    ::unlink(path.c_str());

    SceneWriter writer;
    ASSERT_TRUE(writer.update([](Scene& s) { s.displayForUpdate(0).luminance = 90; }));
    ASSERT_TRUE(writer.update([](Scene& s) { s.displayForUpdate(1).shown = { 1, 0, 0 }; }));
    Scene read;
    std::string error;
    ASSERT_TRUE(readSceneFile(path, read, error)) << error;
    EXPECT_EQ(read.display(0)->luminance, 90);
    EXPECT_EQ(read.display(1)->shown[0], 1);

    // Nothing but the scene stays in the folder: the temporary file was renamed.
    DIR* dir = ::opendir(folder.c_str());
    int entries = 0;
    while (dirent* entry = ::readdir(dir))
        entries += entry->d_name[0] == '.' ? 0 : 1;
    ::closedir(dir);
    EXPECT_EQ(entries, 1);

    // A folder others can enter is refused.
    ::chmod(folder.c_str(), 0755);
    SceneLogCapture log;
    EXPECT_TRUE(sceneFilePath().empty());
    ::chmod(folder.c_str(), 0700);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("is not a private folder"), std::string::npos);
}

TEST(SceneFile, AMissingRuntimeFolderIsToldOnceUntilOneComes)
{
    SimulationOn on;
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ASSERT_FALSE(runtime.empty());
    const auto lacks = [](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("no runtime folder (XDG_RUNTIME_DIR)") != std::string::npos;
        });
    };
    SceneLogCapture log;
    for (const char* missing : { static_cast<const char*>(nullptr), "", "relative/run" }) {
        SCOPED_TRACE(missing ? missing : "(unset)");
        ASSERT_FALSE(sceneFolder().empty()); // a runtime folder: the next lack is told again
        if (missing)
            ::setenv("XDG_RUNTIME_DIR", missing, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        const size_t before = log.lines().size();
        for (int call = 0; call < 5; ++call)
            EXPECT_TRUE(sceneFolder().empty());
        EXPECT_TRUE(sceneFilePath().empty());
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::vector<std::string> all = log.lines();
        EXPECT_EQ(lacks(std::vector<std::string>(all.begin() + long(before), all.end())), 1);
    }
}

// The daemon's side (root's daemon, or a plug-in process of the runtime folder's user) and the
// program make the runtime folder's Velquor folder in either order; whoever comes first, it has one
// owner, the program writes its scene there and the plug-ins' user its hardware files.
TEST(SceneFile, TheSimulationFolderHasOneOwnerWhicheverSideMakesItFirst)
{
    SimulationOn on;
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    // In a child of the runtime folder's user, as a plug-in process: what it does, answered by its exit.
    const auto asPlugin = [&](const std::function<bool()>& work) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (root && (::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(2);
            ::_exit(work() ? 0 : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    const auto daemonByRoot = [] { return ZVHardwareSimulatedFolder()[0] != 0; };
    const auto pluginMakes = [&] { return asPlugin([] { return ZVHardwareSimulatedFolder()[0] != 0; }); };
    const auto programMakes = [] { return !sceneFolder().empty(); };
    const struct {
        const char* order;
        std::vector<std::function<bool()>> steps;
    } orders[] = {
        { "a plug-in first", { pluginMakes, programMakes } },
        { "the daemon first", { daemonByRoot, programMakes, pluginMakes } },
        { "the program first", { programMakes, daemonByRoot, pluginMakes } },
        { "the program, then a plug-in", { programMakes, pluginMakes } },
    };
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string oldRuntime = before ? before : "";
    for (const auto& order : orders) {
        SCOPED_TRACE(order.order);
        const VelquorTest::TestFolder place("scene-owner", VelquorTest::TestFolder::Place::Short);
        ASSERT_TRUE(place.isValid() && place.letOthersPass());
        const std::string runtime = place.filePath("run");
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        if (root) {
            ASSERT_EQ(::chown(runtime.c_str(), user, user), 0);
        }
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        for (const auto& step : order.steps)
            EXPECT_TRUE(step());

        SceneLogCapture log;
        EXPECT_EQ(sceneFolder(), runtime + "/Velquor");
        EXPECT_TRUE(writeSceneFile(sceneFilePath(), sampleScene()));
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        for (const std::string& folder : { runtime + "/Velquor", runtime + "/Velquor/Hardware" }) {
            struct stat info { };
            ASSERT_EQ(::lstat(folder.c_str(), &info), 0) << folder;
            EXPECT_EQ(info.st_uid, user) << folder;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
        }
        EXPECT_TRUE(asPlugin([] {
            const std::string file = std::string(ZVHardwareSimulatedFolder()) + "/probe";
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0 && ::close(fd) == 0 && ::unlink(file.c_str()) == 0;
        })) << "the plug-ins' user writes its hardware files";
    }
    if (oldRuntime.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
}

TEST(SceneFile, NothingIsWrittenWhileSimulationIsOff)
{
    ::unsetenv("VELQUOR_SIMULATION");
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/off-scene";
    ::unlink(path.c_str());
    SceneWriter writer(path);
    EXPECT_FALSE(writer.update([](Scene& s) { s.ambient.illuminance = 10; }));
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_FALSE(simulationEnabled());
    ::setenv("VELQUOR_SIMULATION", "Yes", 1);
    EXPECT_TRUE(simulationEnabled());
    ::setenv("VELQUOR_SIMULATION", "0", 1);
    EXPECT_FALSE(simulationEnabled());
    ::unsetenv("VELQUOR_SIMULATION");
}

TEST(SceneFile, ReaderKeepsTheLastGoodSceneAndLogsOnce)
{
    SimulationOn on;
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/reader-scene";
    ::unlink(path.c_str());
    SceneReader reader(path);
    EXPECT_TRUE(reader.refresh());
    EXPECT_TRUE(reader.scene().displays.empty());

    ASSERT_TRUE(writeSceneFile(path, sampleScene()));
    ASSERT_TRUE(reader.refresh());
    EXPECT_EQ(reader.scene().display(0)->luminance, 120);

    SceneLogCapture log;
    writeRaw(path, "VelquorScene 1\ndisplay 0 luminance 5\n"); // cut before its end
    EXPECT_FALSE(reader.refresh());
    EXPECT_FALSE(reader.refresh());
    EXPECT_EQ(reader.scene().display(0)->luminance, 120);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no end line"), std::string::npos);

    writeRaw(path, std::string((32u << 20) + 10, '\n'));
    EXPECT_FALSE(reader.refresh());
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[1].find("larger than"), std::string::npos);
    EXPECT_EQ(reader.scene().display(0)->luminance, 120);

    Scene next = sampleScene();
    next.displayForUpdate(0).luminance = 80;
    ASSERT_TRUE(writeSceneFile(path, next));
    EXPECT_TRUE(reader.refresh());
    EXPECT_EQ(reader.scene().display(0)->luminance, 80);
}

// The program, the daemon and the plug-in processes change the scene at once: each change is
// made on the scene as the others left it, so none is lost.
TEST(SceneFile, WritersInSeveralProcessesLoseNoChange)
{
    SimulationOn on;
    const std::string path = sceneFilePath();
    ASSERT_FALSE(path.empty());
    ::unlink(path.c_str());
    constexpr int kWriters = 3, kChanges = 150;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SceneWriter writer;
            bool ok = true;
            for (int i = 0; i < kChanges && ok; ++i)
                ok = writer.update([](Scene& s) {
                    if (!s.ask) {
                        s.ask = SceneAsk();
                        s.ask->instrument = "Railvo";
                        s.ask->action = SceneAsk::Action::None;
                    }
                    ++s.ask->number;
                });
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Scene read;
    std::string error;
    ASSERT_TRUE(readSceneFile(path, read, error)) << error;
    ASSERT_TRUE(read.ask.has_value());
    EXPECT_EQ(read.ask->number, uint64_t(kWriters * kChanges));
    ::unlink(path.c_str());
}

// A file written again within a tick of the file system's clock can keep its inode (reused), its
// size and its modification time: the reader still sees the new scene. The times are set far
// ahead so that the test does not hang on the machine's pace.
TEST(SceneFile, TheReaderSeesAChangeThatKeepsTheFilesStamp)
{
    SimulationOn on;
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/stamp-scene";
    Scene first = sampleScene();
    first.displayForUpdate(0).luminance = 120;
    Scene second = first;
    second.displayForUpdate(0).luminance = 130;
    const std::string a = encodeScene(first), b = encodeScene(second);
    ASSERT_EQ(a.size(), b.size());
    struct timespec ahead[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &ahead[0]);
    ahead[0].tv_sec += 3600;
    ahead[1] = ahead[0];
    writeRaw(path, a);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ahead, 0), 0);
    SceneReader reader(path);
    ASSERT_TRUE(reader.refresh());
    EXPECT_EQ(reader.scene().display(0)->luminance, 120);
    writeRaw(path, b); // in place: the same inode
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ahead, 0), 0);
    ASSERT_TRUE(reader.refresh());
    EXPECT_EQ(reader.scene().display(0)->luminance, 130);
    ::unlink(path.c_str());
}

TEST(SceneFile, WriterRefusesTextsThatWouldBreakTheFormat)
{
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bad-scene";
    ASSERT_TRUE(writeSceneFile(path, sampleScene()));
    const std::string before = readAll(path);
    Scene bad = sampleScene();
    bad.displayForUpdate(0).profilePath = "/a\nend";
    SceneLogCapture log;
    EXPECT_FALSE(writeSceneFile(path, bad));
    bad = sampleScene();
    bad.displayForUpdate(0).controls.push_back({ "two words", "x" });
    EXPECT_FALSE(writeSceneFile(path, bad));
    // Nor an identity or a black level the reader would refuse.
    bad = sampleScene();
    bad.displayForUpdate(0).identity->name = "two\nlines";
    EXPECT_FALSE(writeSceneFile(path, bad));
    bad = sampleScene();
    bad.displayForUpdate(0).identity->manufacturer = "odv";
    EXPECT_FALSE(writeSceneFile(path, bad));
    bad = sampleScene();
    bad.displayForUpdate(0).blackLuminance = 120;
    EXPECT_FALSE(writeSceneFile(path, bad));
    // Nor an ask whose instrument is no single word or whose chart name would end its line.
    bad = sampleScene();
    bad.ask->instrument = "two words";
    EXPECT_FALSE(writeSceneFile(path, bad));
    bad = sampleScene();
    bad.ask->chart = "a\nend";
    EXPECT_FALSE(writeSceneFile(path, bad));
    // Nor a patch of a chart whose place on its sheet is unknown (a layout not yet made).
    for (const ScenePatch& unplaced : { ScenePatch { 1, -1, 0, { 0, 0, 0, 0 } },
             ScenePatch { 1, 0, -1, { 0, 0, 0, 0 } }, ScenePatch { 0, 0, 0, { 0, 0, 0, 0 } } }) {
        bad = sampleScene();
        SceneChart chart { "unplaced", "CMYK", { unplaced } };
        bad.placeChart(chart);
        EXPECT_FALSE(writeSceneFile(path, bad)) << unplaced.page << " " << unplaced.row << " " << unplaced.column;
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(log.lines().size(), 10u);
}

// The writer refuses every scene its reader would refuse once written, by the reader's own limits:
// a text past its length (an asked chart's name among them), a value or a count past its bound; at
// the limit it writes what the reader reads back. Refused, the file stays as it was. Before, the
// writer checked an ask's text for line ends only, and a chart title of 4,097 bytes made a file
// that the reader, and with it the next change, refused: that change began from an empty scene.
TEST(SceneFile, TheWriterRefusesWhatTheReaderWould)
{
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/limits-scene";
    ASSERT_TRUE(writeSceneFile(path, sampleScene()));
    const std::string before = readAll(path);
    const std::string longest(4096, 'x');
    const struct {
        const char* name;
        std::function<void(Scene&, const std::string&)> put;
    } texts[] = {
        { "the asked chart's name", [](Scene& s, const std::string& t) { s.ask->chart = t; } },
        { "a chart's name",
            [](Scene& s, const std::string& t) { s.placeChart({ t, "CMYK", { { 1, 0, 0, { 0, 0, 0, 0 } } } }); } },
        { "a display's profile", [](Scene& s, const std::string& t) { s.displayForUpdate(0).profilePath = t; } },
        { "a monitor control",
            [](Scene& s, const std::string& t) { s.displayForUpdate(0).controls.push_back({ "k", t }); } },
        { "a printer profile", [](Scene& s, const std::string& t) { s.printerProfiles["RGB"] = t; } },
    };
    SceneLogCapture log;
    int refused = 0;
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        Scene atLimit = sampleScene();
        t.put(atLimit, longest);
        std::string error;
        EXPECT_TRUE(checkWritable(atLimit, error)) << error;
        const std::string encoded = encodeScene(atLimit);
        Scene back;
        EXPECT_TRUE(decodeScene(encoded.data(), encoded.size(), back, error)) << error;
        Scene over = sampleScene();
        t.put(over, longest + "x");
        const std::string overEncoded = encodeScene(over);
        EXPECT_FALSE(decodeScene(overEncoded.data(), overEncoded.size(), back, error)) << "the reader takes it";
        EXPECT_FALSE(checkWritable(over, error));
        EXPECT_NE(error.find("longer than 4096 bytes"), std::string::npos) << error;
        EXPECT_FALSE(writeSceneFile(path, over));
        ++refused;
    }
    // The bounds the reader holds values and counts to.
    const struct {
        const char* name;
        std::function<void(Scene&)> spoil;
    } bounds[] = {
        { "a device value past 100",
            [](Scene& s) { s.placeChart({ "past", "CMYK", { { 1, 0, 0, { 100.5, 0, 0, 0 } } } }); } },
        { "a chart of more channels than any space",
            [](Scene& s) { s.placeChart({ "wide", "16CLR", { { 1, 0, 0, std::vector<double>(16, 0) } } }); } },
        { "a chart more than the scene holds",
            [](Scene& s) {
                for (int i = 0; i < 64; ++i)
                    s.placeChart({ "chart " + std::to_string(i), "CMYK", { { 1, 0, 0, { 0, 0, 0, 0 } } } });
            } },
        { "a white past the brightest", [](Scene& s) { s.displayForUpdate(0).luminance = 20000; } },
    };
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.name);
        Scene bad = sampleScene();
        b.spoil(bad);
        std::string error;
        const std::string encoded = encodeScene(bad);
        Scene back;
        EXPECT_FALSE(decodeScene(encoded.data(), encoded.size(), back, error)) << "the reader takes it";
        EXPECT_FALSE(checkWritable(bad, error));
        EXPECT_NE(error.find("the reader would refuse it"), std::string::npos) << error;
        EXPECT_FALSE(writeSceneFile(path, bad));
        ++refused;
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(log.lines().size(), size_t(refused)) << "one line each";
    ::unlink(path.c_str());
}

// A change the writer refuses (here an ask naming a chart past the reader's text length) leaves
// the scene file as it was, and the next change starts from the scene with every chart in it.
TEST(SceneFile, ARefusedChangeLeavesTheSceneAsItWas)
{
    SimulationOn on;
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/refused-scene";
    ASSERT_TRUE(writeSceneFile(path, sampleScene()));
    const std::string before = readAll(path);
    SceneLogCapture log;
    SceneWriter writer(path);
    EXPECT_FALSE(writer.update([](Scene& s) { s.ask->chart = std::string(4097, 'T'); }));
    EXPECT_EQ(readAll(path), before);
    ASSERT_TRUE(writer.update([](Scene& s) { s.ambient.illuminance = 250; }));
    Scene after;
    std::string error;
    ASSERT_TRUE(readSceneFile(path, after, error)) << error;
    ASSERT_NE(after.chart("Chart A"), nullptr);
    EXPECT_EQ(after.chart("Chart A")->patches.size(), 2u);
    EXPECT_EQ(after.ambient.illuminance, 250);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("replacing the unreadable scene"), std::string::npos) << line;
    ::unlink(path.c_str());
}

// A printed sheet is found by what was printed on it: the same places on the sheet with device
// values within the tolerance, whatever page the ask says and in whatever order; the chart placed
// last first; a page whose colours are not known by its places alone. A patch more or less, one
// moved or one of another colour is another print.
TEST(SceneFile, APrintedSheetIsFoundByThePatchesOnIt)
{
    Scene scene;
    const std::vector<ScenePatch> first { { 1, 0, 0, { 0, 0, 0, 0 } }, { 1, 0, 1, { 100, 0, 0, 0 } },
        { 1, 1, 0, { 0, 100, 0, 0 } } };
    const std::vector<ScenePatch> second { { 2, 0, 0, { 0, 0, 100, 0 } }, { 2, 0, 1, { 0, 0, 0, 100 } } };
    SceneChart printed { "Printed", "CMYK", first };
    printed.patches.insert(printed.patches.end(), second.begin(), second.end());
    scene.placeChart(printed);
    scene.placeChart({ "Another", "CMYK", { { 1, 0, 0, { 50, 50, 50, 50 } } } });
    const auto moved = [](std::vector<ScenePatch> patches,
                           const std::function<void(std::vector<ScenePatch>&)>& change) {
        change(patches);
        return patches;
    };
    const struct {
        const char* name;
        std::vector<ScenePatch> laid;
        const char* chart; // null: none
        int page;
    } cases[] = {
        { "the first sheet", first, "Printed", 1 },
        { "the second sheet, asked as page 1",
            moved(second, [](std::vector<ScenePatch>& p) { p[0].page = p[1].page = 1; }), "Printed", 2 },
        { "the first sheet in another order, its values through a file",
            moved(first,
                [](std::vector<ScenePatch>& p) {
                    std::swap(p[0], p[2]);
                    p[1].values[0] = 100 - kSamePrintTolerance / 2;
                }),
            "Printed", 1 },
        { "a value past the tolerance",
            moved(first, [](std::vector<ScenePatch>& p) { p[1].values[0] = 100 - 2 * kSamePrintTolerance; }), nullptr,
            0 },
        { "a patch less", moved(first, [](std::vector<ScenePatch>& p) { p.pop_back(); }), nullptr, 0 },
        { "a patch more",
            moved(first, [](std::vector<ScenePatch>& p) { p.push_back({ 1, 1, 1, { 0, 0, 0, 0 } }); }), nullptr, 0 },
        { "a patch moved", moved(first, [](std::vector<ScenePatch>& p) { p[2].column = 1; }), nullptr, 0 },
        { "two patches in one place",
            moved(first, [](std::vector<ScenePatch>& p) { p[2] = { 1, 0, 1, { 100, 0, 0, 0 } }; }), nullptr, 0 },
        { "another space's values", moved(first, [](std::vector<ScenePatch>& p) { p[0].values.pop_back(); }), nullptr,
            0 },
        { "nothing laid", {}, nullptr, 0 },
        { "the first sheet's places alone, of colours not known",
            moved(first,
                [](std::vector<ScenePatch>& p) {
                    for (ScenePatch& patch : p)
                        patch.values.clear();
                }),
            "Printed", 1 },
        { "the other chart", { { 3, 0, 0, { 50.2, 50, 50, 49.8 } } }, "Another", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int page = 0;
        const SceneChart* found = scene.sheetOf(c.laid, page);
        if (!c.chart) {
            EXPECT_EQ(found, nullptr) << found->name;
            EXPECT_EQ(page, 0);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, c.chart);
        EXPECT_EQ(page, c.page);
    }
    // The same print placed again under another name is found under the newest.
    scene.placeChart({ "Printed again", "CMYK", first });
    int page = 0;
    ASSERT_NE(scene.sheetOf(first, page), nullptr);
    EXPECT_EQ(scene.sheetOf(first, page)->name, "Printed again");
}
