// What the simulated instruments measure: the virtual displays, the ambient and booth light and the
// printed or saved charts. One small file in the user's runtime folder holds it, because the
// instruments run in other processes than the program that changes it.
#ifndef VELQUOR_INSTRUMENTS_VIRTUALSCENE_H
#define VELQUOR_INSTRUMENTS_VIRTUALSCENE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Instruments {

// Who a virtual display says it is: what its EDID and the display registry tell the program. The
// texts are printable ASCII; the scene reader holds every field to the bounds below.
struct SceneIdentity {
    std::string name; // the monitor's name, 1..64 bytes
    std::string manufacturer; // EDID manufacturer code, three capital letters
    int productCode = 0; // 0..0xFFFF
    uint32_t serialNumber = 0;
    std::string serialText; // at most 64 bytes; the EDID carries its first 13
    int week = 0; // of manufacture, 1..54, 0 when unknown
    int year = 1990; // of manufacture, 1990..2245
    std::string technology; // display technology key ("Generic Type 18"), at most 64 bytes
    // The output the display stands on: kPrimaryOutput for the host's primary output, another text
    // for the output of that name (at most 64 bytes, no space), empty for none (no Qt screen then).
    std::string output;
    static constexpr const char* kPrimaryOutput = "primary";
};

// False with the reason when the identity breaks one of its bounds.
bool checkIdentity(const SceneIdentity& identity, std::string& error);

// The 128-byte VESA EDID 1.4 base block of the identity: its manufacturer, product, serial
// number, week and year, a 1920x1080 sRGB-like panel's timing and chromaticity, the name (first 13
// bytes) in a 0xFC descriptor and the serial text in a 0xFF one, no extensions. Empty when the
// identity breaks a bound.
std::vector<uint8_t> makeEdid(const SceneIdentity& identity);

// How a screen's light changes over its area: the luminance falls by `falloff` (a share, 0..0.9)
// and the white's chromaticity moves by (driftX, driftY) at the corners, both in proportion to the
// squared distance from the centre. Neutral (all zero) unless the scene file says otherwise; the
// default scene gives each display one.
struct SpatialResponse {
    double falloff = 0;
    double driftX = 0, driftY = 0;
    bool isNeutral() const { return falloff == 0 && driftX == 0 && driftY == 0; }
};

// The colour pipeline of a monitor that calibrates in itself (the edition monitor): per channel a
// pre-LUT, then a 3x3 matrix mixing the channels, then a post-LUT, values 0..1 at evenly spaced
// inputs (an empty table passes the value through), and its uniformity switch. Brightness and
// contrast stay in the display's "vcp:10" and "vcp:12" controls.
struct ScenePipeline {
    std::array<std::vector<double>, 3> preLut;
    std::array<double, 9> matrix { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    std::array<std::vector<double>, 3> postLut;
    bool uniformity = false;
    bool operator==(const ScenePipeline& o) const
    {
        return preLut == o.preLut && matrix == o.matrix && postLut == o.postLut && uniformity == o.uniformity;
    }
};

struct SceneDisplay {
    int number = 0;
    std::string profilePath;
    double luminance = 120; // cd/m2 of the display's white
    double blackLuminance = 0; // cd/m2 the display gives for black; below luminance
    // Absent for a display that only the instruments know.
    std::optional<SceneIdentity> identity;
    // Loaded gamma ramp per channel (R, G, B), values 0..1 at evenly spaced inputs; an empty
    // channel passes the value through.
    std::array<std::vector<double>, 3> ramp;
    // The monitor's own controls, as the monitor libraries set them.
    std::vector<std::pair<std::string, std::string>> controls;
    // The colour the patch window shows on this display, RGB 0..1.
    std::array<double, 3> shown { 0, 0, 0 };
    // Where that colour is shown: left, top, width and height as fractions of the screen.
    std::array<double, 4> shownArea { 0, 0, 1, 1 };
    SpatialResponse response;
    // Absent for a display that is no such monitor.
    std::optional<ScenePipeline> pipeline;
};

struct SceneLight {
    double illuminance = 0; // lux
    double x = 0.3457, y = 0.3585; // chromaticity, used when there is no spectrum
    // Relative spectral power at spectrumFirst + i * spectrumStep nm; empty when unknown.
    double spectrumFirst = 380, spectrumStep = 10;
    std::vector<double> spectrum;
};

struct ScenePatch {
    int page = 1; // from 1
    int row = 0, column = 0; // from 0 on the page
    std::vector<double> values; // device values of the chart's colour space, 0..100
};

struct SceneChart {
    std::string name;
    std::string colorSpace; // "CMYK", "RGB", "Gray", "nCLR" names as the printer profiles use
    std::vector<ScenePatch> patches;
};

// What a measuring page asks its user to do with a chart instrument, so that a simulated instrument
// can do it as a user would: put the hand-held on a row and press its button, lay a sheet on the
// scanning table or into the sheet reader, move the table's head to a corner patch and press, hold
// the instrument into the room's light or at the paper in the booth, or (spot) put the hand-held on
// one patch and press.
struct SceneAsk {
    // None: the page asks nothing any more (the number stays, so the next ask is still above it).
    enum class Action { None, Row, Sheet, Corner, Ambient, Booth, Patch };
    // Each ask the program writes has a number above the last, so a row asked again is a new ask.
    uint64_t number = 0;
    std::string instrument; // the device name: "Spectrel", "Railvo", "Sheetra", "lm3"; 1..32 bytes, no space
    Action action = Action::Row;
    // The scene's chart whose sheet the page's patches were printed on (Scene::sheetOf), found by
    // the program when it asks; empty when no printed sheet holds them. The instruments follow an
    // ask of a chart only when the scene holds a chart of that name (never another for an empty one).
    std::string chart;
    int page = 1, row = 0; // page from 1, row from 0 on the page
    double x = 0, y = 0; // Corner: where the table's head goes, in the table's millimetres
    int column = 0; // Patch: the patch's column from 0 on its row
    bool operator==(const SceneAsk& o) const
    {
        return number == o.number && instrument == o.instrument && action == o.action && chart == o.chart
            && page == o.page && row == o.row && x == o.x && y == o.y && column == o.column;
    }
};

constexpr double kDefaultPaperFluorescence = 0.11;

// How far a printed patch's device value (0..100) may lie from the page's own and still be that
// patch: the page's values may have passed through a file and other scales; no print tells apart
// inks this close.
constexpr double kSamePrintTolerance = 0.5;

struct Scene {
    std::vector<SceneDisplay> displays;
    SceneLight ambient;
    SceneLight booth;
    // The virtual printer's profile per colour space; a space without one uses the program's own.
    std::map<std::string, std::string> printerProfiles;
    std::vector<SceneChart> charts;
    // The display the instrument rests on: where the program shows its measuring patches, as a user
    // puts the instrument on the display being profiled.
    int sensorDisplay = 0;
    // The measuring page's last ask; absent before any page asked.
    std::optional<SceneAsk> ask = std::nullopt;
    // The paper's optical brightener: its fluorescence in M0, reflectance factor at its 440 nm
    // peak (0: a paper without brightener, whose M0, M1 and M2 read alike).
    double paperFluorescence = kDefaultPaperFluorescence;

    // Null when the display is not in the scene.
    const SceneDisplay* display(int number) const;
    // Adds the display when it is missing.
    SceneDisplay& displayForUpdate(int number);
    // The chart of that name (null when absent); with no name the chart placed last.
    const SceneChart* chart(const std::string& name = std::string()) const;
    // Replaces a chart of the same name; the placed chart becomes the last one.
    void placeChart(SceneChart chart);
    // The chart with a sheet printed with exactly the patches laid (the same places on the sheet,
    // each device value within kSamePrintTolerance; a laid patch without values by its place alone;
    // their page fields are not looked at), the chart placed last first; page gives that sheet's
    // page. Null when no sheet holds them (page unchanged).
    const SceneChart* sheetOf(const std::vector<ScenePatch>& laid, int& page) const;
};

// Reading and writing. The format is line-based text: a header line "VelquorScene 1", then one
// record per line (display, sensor, ambient, booth, paper, printer, ask, chart, patch) and a closing "end" line, so a
// cut file never reads as a smaller scene. Numbers are written in the C locale; the identity's
// texts are single fields, with "%20" for a space, "%25" for "%" and "-" for an empty text.
std::string encodeScene(const Scene& scene);
// False with the reason for a malformed scene or one over the limits at the top of SceneFile.cpp;
// out is unchanged then.
bool decodeScene(const char* bytes, size_t size, Scene& out, std::string& error);
// False with the reason when the scene holds what decodeScene would refuse once written (a text
// with a line end or over its length, a value or count past the reader's limits): the writer's
// check, so that no change makes a file the instruments and the next change cannot read.
bool checkWritable(const Scene& scene, std::string& error);

// Simulation is on when VELQUOR_SIMULATION is "1", "true", "yes" or "on" (any letter case).
bool simulationEnabled();
// The private folder of the scene ("$XDG_RUNTIME_DIR/Velquor", mode 0700), made when missing;
// empty with a log line when there is no runtime folder (one line until a runtime folder comes) or
// the folder is not private.
std::string sceneFolder();
// sceneFolder() + "/VirtualScene"; empty when the folder is unusable.
std::string sceneFilePath();

// Writes the scene to path atomically (temporary file in the same folder, then rename). False with
// one log line on failure, a scene checkWritable refuses among them; the old file is then untouched.
bool writeSceneFile(const std::string& path, const Scene& scene);
// Reads the scene at the file path into out; false with the reason otherwise.
bool readSceneFile(const std::string& path, Scene& out, std::string& error);

// The scene of a first simulated run, its truth profiles in folder: display 0 the simulated
// monitor "Ordvane OA2512" on the primary output (white 250 cd/m2, black 0.16, gamma 2.2, 12 % less
// light and a white moved by (+0.002, +0.003) at the corners), display 1 the generic virtual display
// "Velquor Virtual 24" with no output of its own (120 cd/m2, gamma 2.4, 15 % less light and a white
// moved by (-0.003, -0.004) at the corners); the viewing booth lit at D50, 2000 lx, the room around
// it at D50, 500 lx.
Scene defaultScene(const std::string& folder);
// Writes the truth profile of a default-scene display (D65 white, sRGB primaries, the gamma given)
// to path with LittleCMS, atomically. False with the reason on failure.
bool writeTruthProfile(const std::string& path, const std::string& description, double gamma, std::string& error);

// With simulation on: when the scene file holds no display, writes the default scene (display 0
// the simulated monitor, display 1 the generic virtual display) with their truth profiles in the
// scene folder. A scene that names displays is kept. False with the reason on failure.
// (A display with neither a profile nor an identity, as the patch window leaves one, names none.)
bool ensureDefaultScene(std::string& error);

// The program's scene writer: read the current scene, change it, write it back. Does nothing and
// answers false while simulation is off, so a run with real instruments writes no file.
class SceneWriter {
public:
    explicit SceneWriter(std::string path = std::string());
    // The program, the daemon and the simulators change the scene from several processes: each
    // change holds the scene's folder locked from its read to its write, so none undoes another's.
    template <typename Change> bool update(Change&& change)
    {
        Scene scene;
        Lock lock;
        if (!begin(scene, lock))
            return false;
        change(scene);
        return commit(scene);
    }
    // The same for a change that answers whether it changed the scene: the file is left alone when
    // it did not, so the instruments do not read it again for nothing.
    template <typename Change> bool updateWhenChanged(Change&& change)
    {
        Scene scene;
        Lock lock;
        if (!begin(scene, lock))
            return false;
        return !change(scene) || commit(scene);
    }
    const std::string& path() const { return m_path; }

private:
    struct Lock {
        int fd = -1;
        Lock() = default;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock();
    };
    bool begin(Scene& scene, Lock& lock);
    bool commit(const Scene& scene);
    std::string m_path;
};

// The simulators' view of the scene file: re-read when the file changed; a malformed or oversized
// file is refused with one log line and the last good scene stays.
class SceneReader {
public:
    explicit SceneReader(std::string path = std::string());
    // Re-reads the file when it changed since the last call; true when the current scene came from
    // the file as it is now.
    bool refresh();
    const Scene& scene() const { return m_scene; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    Scene m_scene;
    // What the last read saw: inode, size, modification time; a refused file is not read again
    // until it changes.
    struct Stamp {
        uint64_t inode = 0;
        int64_t size = -1;
        int64_t mtimeNs = 0;
        bool operator==(const Stamp& o) const { return inode == o.inode && size == o.size && mtimeNs == o.mtimeNs; }
    };
    Stamp m_stamp;
    // When the last read was made (wall clock, ns): a file changed within a tick of the file
    // system's clock after it may carry the same stamp, so it is read again until that has passed.
    int64_t m_readAtNs = 0;
    // The bytes of the last read, good or refused.
    std::optional<std::string> m_bytes;
    bool m_good = false;
};

} // namespace Instruments

#endif
