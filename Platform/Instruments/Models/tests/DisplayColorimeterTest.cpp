/*
 * Checks simulated light measurement against outside references and hand-worked numbers. Most
 * tests write a display profile into a scratch folder, describe the screen as a SceneDisplay
 * holding its path, and ask a DisplayColorimeter for XYZ: measure takes the RGB as an argument,
 * while measureShown and measureAimed take it from the display's shown and shownArea. The profile
 * file has to exist before the measurement that opens it. Results are held against ArgyllCMS,
 * known chromaticities, or a second reading of a simpler display. xyzToYxY returns y, x, Y in that
 * order, so index 1 is x throughout.
 */
#include "Instruments/MeasurementModels.h"
#include "ModelTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

using namespace Instruments;

namespace {

// A version 2 matrix/shaper display profile with a D65 white (Debian's ArgyllCMS reads version 2
// only).
std::string makeDisplayProfile(const std::string& path)
{
    // The temperature gives the white's chromaticity, close to x 0.3127, y 0.3290, which the white
    // tests below expect back from the reading.
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = { { 0.64, 0.33, 1 }, { 0.29, 0.61, 1 }, { 0.15, 0.06, 1 } };
    // Each channel gets its own gamma, so a reading that mixed up two channels' curves would not
    // match the reference.
    cmsToneCurve* r = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* g = cmsBuildGamma(nullptr, 2.0);
    cmsToneCurve* b = cmsBuildGamma(nullptr, 2.4);
    cmsToneCurve* curves[3] = { r, g, b };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The version goes into the header when the profile is saved, so it has to be set before the
    // save.
    cmsSetProfileVersion(profile, 2.1);
    cmsSaveProfileToFile(profile, path.c_str());
    cmsCloseProfile(profile);
    // LittleCMS stores its own copies of the curves in the profile, so these three still belong to
    // the caller and are freed here.
    cmsFreeToneCurve(r);
    cmsFreeToneCurve(g);
    cmsFreeToneCurve(b);
    // Handing the path back lets a caller create the file and name it in one expression.
    return path;
}

// Builds a display with a calibration ramp that differs per channel. Red and blue bend in opposite
// directions and keep 0 and 1 fixed; green is a straight line from 0.02 to 0.98, so it also lifts
// the black and lowers the white.
SceneDisplay rampedDisplay(const std::string& profile)
{
    SceneDisplay d;
    d.profilePath = profile;
    d.luminance = 120;
    for (int i = 0; i < 256; ++i) {
        // Dividing by 255 makes the last of the 256 entries exactly 1, so the table covers the
        // full input range.
        const double v = i / 255.0;
        d.ramp[0].push_back(std::pow(v, 1.1));
        d.ramp[1].push_back(0.02 + 0.96 * v);
        d.ramp[2].push_back(std::pow(v, 0.9));
    }
    return d;
}

// Writes the display's ramp as an Argyll calibration file, so that the outside program and the
// colorimeter apply the same curves. All three ramp channels must hold 256 entries, since the loop
// indexes them without looking at their size.
void writeCal(const std::string& path, const SceneDisplay& d)
{
    std::ofstream out(path);
    // The numbers need a decimal point whatever the global locale is.
    out.imbue(std::locale::classic());
    out << "CAL\n\nDESCRIPTOR \"Argyll Device Calibration State\"\nORIGINATOR \"test\"\nCREATED \"now\"\n"
           "KEYWORD \"DEVICE_CLASS\"\nDEVICE_CLASS \"DISPLAY\"\nKEYWORD \"COLOR_REP\"\nCOLOR_REP \"RGB\"\n\n"
           "NUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nRGB_I RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n\n"
           "NUMBER_OF_SETS 256\nBEGIN_DATA\n";
    // Six digits, the stream's default, would round the ramp more coarsely than the colorimeter's
    // own copy of it.
    out.precision(10);
    for (int i = 0; i < 256; ++i)
        out << i / 255.0 << ' ' << d.ramp[0][i] << ' ' << d.ramp[1][i] << ' ' << d.ramp[2][i] << '\n';
    out << "END_DATA\n";
}

// Returns 20 patches: white, black, the three primaries and a mid grey, then 14 pseudo-random
// colours. The seed is fixed, so a failing patch number means the same colour in every run.
std::vector<std::array<int, 3>> patches()
{
    std::vector<std::array<int, 3>> out
        = { { 255, 255, 255 }, { 0, 0, 0 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 128, 128, 128 } };
    unsigned seed = 17;
    while (out.size() < 20) {
        std::array<int, 3> p;
        for (int& v : p) {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The low bits
            // of such a generator repeat quickly, so bits 16 to 23 are taken: from seed 17 the
            // first step gives 1579902326, and those bits give 43.
            seed = seed * 1103515245u + 12345u;
            v = static_cast<int>((seed >> 16) % 256);
        }
        out.push_back(p);
    }
    return out;
}

} // namespace

// Runs the same patches through fakeread and through the colorimeter, with one profile and one
// ramp, and compares XYZ. The reference is independent of the library under test.
TEST(DisplayColorimeter, AgreesWithArgyllThroughTheSameProfileAndRamp)
{
    const std::string folder = scratchFolder("display-colorimeter");
    const SceneDisplay display = rampedDisplay(makeDisplayProfile(folder + "/display.icc"));
    writeCal(folder + "/ramp.cal", display);
    const auto rgb = patches();
    {
        // The inner block closes the stream, so the file is complete on disk before fakeread opens
        // it.
        std::ofstream ti1(folder + "/patches.ti1");
        ti1 << "CTI1\n\nDESCRIPTOR \"patches\"\nORIGINATOR \"test\"\nKEYWORD \"COLOR_REP\"\nCOLOR_REP \"RGB\"\n\n"
               "NUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n\n"
               "NUMBER_OF_SETS "
            << rgb.size() << "\nBEGIN_DATA\n";
        // Device values are on a 0 to 100 scale here, so 128 becomes 50.1960784314; the digits
        // keep it equal to the 128 / 255 handed to the colorimeter.
        ti1.precision(12);
        for (size_t i = 0; i < rgb.size(); ++i)
            ti1 << i + 1 << ' ' << rgb[i][0] * 100.0 / 255 << ' ' << rgb[i][1] * 100.0 / 255 << ' '
                << rgb[i][2] * 100.0 / 255 << '\n';
        ti1 << "END_DATA\n";
    }
    // The last argument is a base name: fakeread reads patches.ti1 and writes patches.ti3 beside
    // it. The -k option applies the ramp, and -I a asks for absolute colorimetry, which keeps the
    // display's own white. A program that cannot be started fails here as well.
    ASSERT_EQ(
        runProgram({ "fakeread", "-I", "a", "-k", folder + "/ramp.cal", folder + "/display.icc", folder + "/patches" }),
        0);
    // The first table of the .ti3: SAMPLE_ID, RGB, then XYZ (Y 100 for the profile's white).
    std::istringstream ti3(readText(folder + "/patches.ti3"));
    std::string line;
    // Skips the header. If the marker is missing, the stream is used up, the loop below does not
    // run, and the count at the end fails the test.
    while (std::getline(ti3, line) && line != "BEGIN_DATA") { }
    DisplayColorimeter colorimeter;
    size_t compared = 0;
    // Rows and patches are paired by position, so the index is tested before another line is taken
    // from the file.
    for (size_t i = 0; i < rgb.size() && std::getline(ti3, line); ++i) {
        const std::vector<double> fields = numbersOfLine(line);
        // One sample number, three device values and three XYZ values make seven, which places X,
        // Y and Z at fields 4, 5 and 6.
        ASSERT_EQ(fields.size(), 7u) << line;
        Vec3 xyz;
        std::string error;
        ASSERT_TRUE(
            colorimeter.measure(display, { rgb[i][0] / 255.0, rgb[i][1] / 255.0, rgb[i][2] / 255.0 }, xyz, error))
            << error;
        // The reference has Y 100 for white and the display 120, so a reference of 50 stands for
        // 60 here. The tolerance is absolute and the same for dark and bright patches.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(xyz[c], fields[4 + c] * display.luminance / 100, 0.1) << "patch " << i << " channel " << c;
        ++compared;
    }
    // A file that ends early would otherwise pass with the rows it had.
    EXPECT_EQ(compared, rgb.size());
}

// Full drive on a display without a ramp has to give the stated luminance exactly, in the
// profile's own white and not in the D50 that ICC profiles are adapted to.
TEST(DisplayColorimeter, WhiteHasTheLuminanceAndTheNativeWhite)
{
    const std::string folder = scratchFolder("display-white");
    SceneDisplay display;
    display.profilePath = makeDisplayProfile(folder + "/display.icc");
    display.luminance = 95;
    Vec3 xyz;
    std::string error;
    DisplayColorimeter colorimeter;
    ASSERT_TRUE(colorimeter.measure(display, { 1, 1, 1 }, xyz, error)) << error;
    EXPECT_NEAR(xyz[1], 95, 1e-3);
    const Vec3 yxy = xyzToYxY(xyz);
    EXPECT_NEAR(yxy[0], 0.3290, 2e-4); // y, x of D65
    EXPECT_NEAR(yxy[1], 0.3127, 2e-4);
    EXPECT_NEAR(yxy[2], 95, 1e-3);
}

// Aimed from a distance, the sensor reads the share of its disc that the lit area covers, black
// light elsewhere.
TEST(DisplayColorimeter, AimedReadsTheLitShareOfItsDisc)
{
    const std::string folder = scratchFolder("display-aimed");
    SceneDisplay display;
    display.profilePath = makeDisplayProfile(folder + "/display.icc");
    display.luminance = 100;
    display.blackLuminance = 0.5;
    display.shown = { 1, 1, 1 };
    // An area is left, top, width and height as fractions of the screen. The square { 0.2, 0.2,
    // 0.6, 0.6 } therefore runs from 0.2 to 0.8, which puts an aim at 0.1 outside and one at 0.3
    // inside.
    const struct {
        std::array<double, 4> area;
        double x, y, share;
    } table[] = {
        { { 0, 0, 1, 1 }, 0.5, 0.5, 1 },
        { { 0.5, 0, 0.5, 1 }, 0.5, 0.5, 0.5 }, // the edge through the aim
        { { 0.2, 0.2, 0.6, 0.6 }, 0.1, 0.5, 0 }, // beside the centre square
        { { 0.2, 0.2, 0.6, 0.6 }, 0.3, 0.5, 1 },
    };
    DisplayColorimeter colorimeter;
    for (const auto& row : table) {
        SCOPED_TRACE(row.x);
        // Checks the geometry alone first, so a wrong share can be told from a wrong light
        // reading.
        EXPECT_NEAR(discCoverage(row.area, row.x, row.y, 0.05), row.share, 0.03);
        display.shownArea = row.area;
        Vec3 xyz;
        std::string error;
        ASSERT_TRUE(colorimeter.measureAimed(display, row.x, row.y, 0.05, xyz, error)) << error;
        // Black is 0.5 everywhere and the lit part adds up to 99.5 more: a half-covered disc reads
        // 0.5 + 0.5 * 99.5 = 50.25. The tolerance of 3 matches the 0.03 allowed for the share.
        EXPECT_NEAR(xyz[1], 0.5 + row.share * 99.5, 3);
    }
}

// The screen's light falls off and drifts towards the corners; the centre reads the display's white.
TEST(DisplayColorimeter, ShownAreaReadsTheSpatialResponseAtItsCentre)
{
    const std::string folder = scratchFolder("display-response");
    SceneDisplay display;
    display.profilePath = makeDisplayProfile(folder + "/display.icc");
    display.luminance = 100;
    display.shown = { 1, 1, 1 };
    // The values are the fall-off at a corner, then the drift of x and of y there.
    display.response = SpatialResponse { 0.12, 0.003, 0.002 };
    DisplayColorimeter colorimeter;
    std::string error;
    struct Case {
        std::array<double, 4> area;
        double luminance;
        double dx;
    };
    // The effect grows with the squared distance from the screen's centre. The corner cell's
    // centre is at 1/6, which is 2/3 of the way out on both axes, hence 4/9 and a luminance of
    // about 94.67. An area of zero size is read at its own point, here the corner, with the full
    // 12 % loss.
    const Case cases[] = {
        { { 0, 0, 1, 1 }, 100, 0 },
        { { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3 }, 100, 0 },
        // A corner cell of three by three: its centre lies 4/9 of the way to a corner.
        { { 0, 0, 1.0 / 3, 1.0 / 3 }, 100 * (1 - 0.12 * 4 / 9), 0.003 * 4 / 9 },
        { { 0, 0, 0, 0 }, 88, 0.003 },
    };
    for (const Case& c : cases) {
        display.shownArea = c.area;
        Vec3 xyz;
        ASSERT_TRUE(colorimeter.measureShown(display, xyz, error)) << error;
        EXPECT_NEAR(xyz[1], c.luminance, 1e-6);
        // The tolerance is wider than for luminance because 0.3127 is a rounded value, yet far
        // below the 0.00133 drift of the corner cell.
        EXPECT_NEAR(xyzToYxY(xyz)[1] - 0.3127, c.dx, 2e-4);
    }
    // The monitor's own compensation on: every cell as the dimmest corner, in the centre's white.
    display.pipeline = ScenePipeline {};
    // The same areas must now all read 100 * (1 - 0.12) = 88, the centre included: evenness is
    // bought by dimming the brighter parts.
    display.pipeline->uniformity = true;
    for (const Case& c : cases) {
        display.shownArea = c.area;
        Vec3 xyz;
        ASSERT_TRUE(colorimeter.measureShown(display, xyz, error)) << error;
        EXPECT_NEAR(xyz[1], 88, 1e-6);
        EXPECT_NEAR(xyzToYxY(xyz)[1], 0.3127, 2e-4);
    }
    display.pipeline.reset();
    // A default response is flat, so an off-centre cell has to read the full 100 again.
    display.response = SpatialResponse {};
    display.shownArea = { 0, 0, 0.2, 0.2 };
    Vec3 neutral;
    ASSERT_TRUE(colorimeter.measureShown(display, neutral, error));
    EXPECT_NEAR(neutral[1], 100, 1e-6);
}

// The default scene's displays measure as their truth profiles and levels say: white at its
// luminance in D65, black at the black level in the same colour, grey on the display's gamma.
TEST(DisplayColorimeter, DefaultSceneDisplaysReadTheirTruth)
{
    const std::string folder = scratchFolder("default-scene");
    const Scene scene = defaultScene(folder);
    // The gammas are stated here by display number and used twice: to write the profile and to
    // predict the grey.
    const double gammas[2] = { 2.2, 2.4 };
    DisplayColorimeter colorimeter;
    for (int number = 0; number < 2; ++number) {
        const SceneDisplay& display = *scene.display(number);
        std::string error;
        // The scene just names the path; the profile has to be written there before the first
        // measurement opens it.
        ASSERT_TRUE(writeTruthProfile(display.profilePath, "truth", gammas[number], error)) << error;
        Vec3 white, black, grey;
        ASSERT_TRUE(colorimeter.measure(display, { 1, 1, 1 }, white, error)) << error;
        ASSERT_TRUE(colorimeter.measure(display, { 0, 0, 0 }, black, error)) << error;
        ASSERT_TRUE(colorimeter.measure(display, { 0.5, 0.5, 0.5 }, grey, error)) << error;
        EXPECT_NEAR(white[1], display.luminance, 1e-3);
        EXPECT_NEAR(black[1], display.blackLuminance, 1e-4);
        for (const Vec3& xyz : { white, black }) {
            const Vec3 yxy = xyzToYxY(xyz);
            EXPECT_NEAR(yxy[0], 0.3290, 5e-4);
            EXPECT_NEAR(yxy[1], 0.3127, 5e-4);
        }
        const double range = display.luminance - display.blackLuminance;
        // The power law works on the range above black: for the first display 0.5^2.2 is about
        // 0.2176, so grey reads about 0.16 + 249.84 * 0.2176 = 54.5.
        EXPECT_NEAR(grey[1], display.blackLuminance + range * std::pow(0.5, gammas[number]), 0.05);
    }
    // The loop compares readings with the scene's own levels and would follow a change of them;
    // these two lines pin the first display's numbers.
    EXPECT_EQ(scene.display(0)->blackLuminance, 0.16);
    EXPECT_EQ(scene.display(0)->luminance, 250);
}

// The default scene's panels are dimmer and off-white toward their corners only: whole-screen
// patches and the centre cell read the truth, a corner cell of three by three (4/9 of the way to a
// corner in squared distance) and a far corner read the stated fall-off and drift.
TEST(DisplayColorimeter, DefaultSceneDisplaysFallOffTowardTheirCorners)
{
    const std::string folder = scratchFolder("default-response");
    const Scene scene = defaultScene(folder);
    struct Stated {
        double falloff, dx, dy, gamma;
    };
    // Written out here instead of read from the scene, so that a changed default response shows up
    // as a failure.
    const Stated stated[2] = { { 0.12, 0.002, 0.003, 2.2 }, { 0.15, -0.003, -0.004, 2.4 } };
    struct Place {
        std::array<double, 4> area;
        double share; // of the way to a corner, in squared distance
    };
    // Shares follow from the cell's centre: the top middle cell is 0 of the way out across and 2/3
    // down, so (0 + 4/9) / 2 = 2/9, while a corner cell has (4/9 + 4/9) / 2 = 4/9.
    const Place places[] = {
        { { 0, 0, 1, 1 }, 0 },
        { { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3 }, 0 },
        { { 0, 0, 1.0 / 3, 1.0 / 3 }, 4.0 / 9 },
        { { 2.0 / 3, 2.0 / 3, 1.0 / 3, 1.0 / 3 }, 4.0 / 9 },
        { { 1.0 / 3, 0, 1.0 / 3, 1.0 / 3 }, 2.0 / 9 },
        { { 1, 1, 0, 0 }, 1 },
    };
    DisplayColorimeter colorimeter;
    for (int number = 0; number < 2; ++number) {
        // A copy, because the scene is const and the shown colour and area change below.
        SceneDisplay display = *scene.display(number);
        std::string error;
        ASSERT_TRUE(writeTruthProfile(display.profilePath, "truth", stated[number].gamma, error)) << error;
        display.shown = { 1, 1, 1 };
        Vec3 truth;
        // The baseline comes from measure, which gives the colour without the spatial response;
        // the places with share 0 check that measureShown agrees with it.
        ASSERT_TRUE(colorimeter.measure(display, display.shown, truth, error)) << error;
        const Vec3 truthYxy = xyzToYxY(truth);
        for (const Place& place : places) {
            SCOPED_TRACE(std::to_string(number) + " at " + std::to_string(place.area[0]) + ","
                + std::to_string(place.area[1]));
            display.shownArea = place.area;
            Vec3 xyz;
            ASSERT_TRUE(colorimeter.measureShown(display, xyz, error)) << error;
            // y, x, Y in that order.
            const Vec3 yxY = xyzToYxY(xyz);
            // On the first display the far corner reads 250 * (1 - 0.12) = 220 and a corner cell
            // about 236.67.
            EXPECT_NEAR(yxY[2], truthYxy[2] * (1 - stated[number].falloff * place.share), 1e-6 * truthYxy[2]);
            // Drift is added to the chromaticity in proportion to the share. The baseline is a
            // reading and not a rounded constant, so the tolerance can be this tight.
            EXPECT_NEAR(yxY[1], truthYxy[1] + stated[number].dx * place.share, 1e-9);
            EXPECT_NEAR(yxY[0], truthYxy[0] + stated[number].dy * place.share, 1e-9);
        }
    }
}

// Walks through three refusals, from no path, to a path that does not open, to a profile that
// opens but has the wrong colour space. The messages are compared word for word, so rewording one
// in the library means changing it here.
TEST(DisplayColorimeter, RefusesDisplaysWithoutAnRgbProfile)
{
    DisplayColorimeter colorimeter;
    SceneDisplay display;
    Vec3 xyz;
    std::string error;
    EXPECT_FALSE(colorimeter.measure(display, { 1, 1, 1 }, xyz, error));
    EXPECT_EQ(error, "the display has no profile");
    display.profilePath = "/nonexistent/display.icc";
    EXPECT_FALSE(colorimeter.measure(display, { 1, 1, 1 }, xyz, error));
    EXPECT_EQ(error, "cannot open the display profile /nonexistent/display.icc");
    display.profilePath = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    EXPECT_FALSE(colorimeter.measure(display, { 1, 1, 1 }, xyz, error));
    EXPECT_EQ(error, "the display profile is not an RGB profile");
}

// A light with just an illuminance reads as the D50 white, y 0.3585 and x 0.3457; a light with a
// spectrum gets its chromaticity from that spectrum.
TEST(Ambient, ReportsIlluminanceAndChromaticity)
{
    SceneLight light;
    light.illuminance = 640;
    AmbientReading reading = readAmbient(light);
    EXPECT_EQ(reading.lux, 640);
    EXPECT_NEAR(reading.yxY[0], 0.3585, 1e-9);
    EXPECT_NEAR(reading.yxY[1], 0.3457, 1e-9);
    // An equal-energy spectrum has the chromaticity of E.
    light.spectrum.assign(36, 1.0);
    reading = readAmbient(light);
    EXPECT_NEAR(reading.yxY[1], 1.0 / 3, 0.005);
    EXPECT_NEAR(reading.yxY[0], 1.0 / 3, 0.005);
}

// Sets monitor controls as key and value strings and checks how white and black move against the
// untouched display. The vcp keys carry hexadecimal DDC/CI codes; the plain backlight key counts
// in ten-thousandths, so 4000 is 40 %.
TEST(MonitorLightModel, TheMonitorsOwnControlsChangeTheLight)
{
    const std::string folder = scratchFolder("monitor-light");
    SceneDisplay display;
    display.profilePath = makeDisplayProfile(folder + "/display.icc");
    display.luminance = 160;
    display.blackLuminance = 0.16;
    DisplayColorimeter meter;
    std::string error;
    Vec3 white {}, black {};
    ASSERT_TRUE(meter.measure(display, { 1, 1, 1 }, white, error)) << error;
    ASSERT_TRUE(meter.measure(display, { 0, 0, 0 }, black, error)) << error;

    // Controls the library has not touched change nothing.
    SceneDisplay plain = display;
    plain.controls = { { "ddc", "1" } };
    Vec3 same {};
    ASSERT_TRUE(meter.measure(plain, { 1, 1, 1 }, same, error));
    // Exact equality is meant: controls without effect must leave the numbers bit for bit alike.
    EXPECT_EQ(same, white);

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> controls;
        double whiteY; // share of the display's luminance
        double blackY; // share of its black luminance, < 0 when not checked
    };
    // Dimming controls multiply: a backlight of 5000 under brightness 60 gives 0.5 * 0.6 = 0.30. A
    // backlight of 12000 is held at full. Contrast 25 leaves the white alone and triples the black
    // from 0.16 to 0.48.
    const Case cases[] = {
        { "brightness 60", { { "vcp:10", "60" } }, 0.60, -1 },
        { "brightness 100", { { "vcp:10", "100" } }, 1.0, -1 },
        { "backlight before brightness", { { "vcp:10", "100" }, { "vcp:13", "30" } }, 0.30, -1 },
        { "contrast lifts the black", { { "vcp:12", "25" } }, 1.0, 3.0 },
        { "all gains down", { { "vcp:16", "0" }, { "vcp:18", "0" }, { "vcp:1A", "0" } }, 0.0, 1.0 },
        { "a panel's backlight at 40 %", { { "backlight", "4000" } }, 0.40, 0.40 },
        { "a backlight beyond its maximum", { { "backlight", "12000" } }, 1.0, 1.0 },
        { "a backlight under the monitor's brightness", { { "backlight", "5000" }, { "vcp:10", "60" } }, 0.30, -1 },
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps controls from adding up across cases.
        SceneDisplay changed = display;
        changed.controls = c.controls;
        Vec3 w {}, k {};
        ASSERT_TRUE(meter.measure(changed, { 1, 1, 1 }, w, error)) << c.what;
        ASSERT_TRUE(meter.measure(changed, { 0, 0, 0 }, k, error)) << c.what;
        // With all gains at 0 the white falls to the black level and not to zero light, so a share
        // of 0 is checked against the black reading instead.
        if (c.whiteY > 0) {
            EXPECT_NEAR(w[1], c.whiteY * display.luminance, 1e-6 * display.luminance) << c.what;
        } else {
            EXPECT_NEAR(w[1], k[1], 1e-9) << c.what << ": no drive left, white reads the black";
        }
        if (c.blackY >= 0) {
            EXPECT_NEAR(k[1], c.blackY * display.blackLuminance, 1e-6) << c.what;
        }
    }

    // A red gain below its maximum leaves less red in the white: x falls, luminance too.
    SceneDisplay lessRed = display;
    lessRed.controls = { { "vcp:16", "200" } };
    Vec3 w {};
    ASSERT_TRUE(meter.measure(lessRed, { 1, 1, 1 }, w, error));
    // X / (X + Y + Z) is the chromaticity x. Just the direction is tested, not the amount.
    EXPECT_LT(w[0] / (w[0] + w[1] + w[2]), white[0] / (white[0] + white[1] + white[2]));
    EXPECT_LT(w[1], white[1]);

    // The 9300 K preset moves the white towards blue at the same luminance.
    SceneDisplay cool = display;
    cool.controls = { { "vcp:14", "8" } };
    ASSERT_TRUE(meter.measure(cool, { 1, 1, 1 }, w, error));
    EXPECT_NEAR(w[1], white[1], 1e-6 * white[1]);
    const double x = w[0] / (w[0] + w[1] + w[2]), y = w[1] / (w[0] + w[1] + w[2]);
    // The CIE daylight white of 9300 K.
    EXPECT_NEAR(x, 0.2831, 0.001);
    // The daylight locus ties y to x: -3 * 0.2831^2 + 2.87 * 0.2831 - 0.275 is about 0.2971.
    EXPECT_NEAR(y, 0.2971, 0.001);
}

// Shows that pre-LUTs, matrix and post-LUTs act on the drive values ahead of the panel, by finding
// for each setting a plain RGB that must give the same light.
TEST(MonitorLightModel, TheMonitorsOwnPipelineRunsBeforeThePanel)
{
    const std::string folder = scratchFolder("monitor-pipeline");
    SceneDisplay display;
    display.profilePath = makeDisplayProfile(folder + "/display.icc");
    display.luminance = 160;
    DisplayColorimeter meter;
    std::string error;
    Vec3 half {}, red {};
    ASSERT_TRUE(meter.measure(display, { 0.5, 0.5, 0.5 }, half, error)) << error;
    ASSERT_TRUE(meter.measure(display, { 1, 0, 0 }, red, error)) << error;

    // Identity tables and matrix change nothing.
    SceneDisplay identity = display;
    // The pipeline is optional and has to be created before its members can be set.
    identity.pipeline = ScenePipeline {};
    // Table entries are spread evenly over 0 to 1, and a table may have any of several lengths:
    // 0.5 falls between the two entries here and on the middle entry of the three below.
    identity.pipeline->preLut[0] = { 0, 1 };
    identity.pipeline->postLut[1] = { 0, 0.5, 1 };
    Vec3 same {};
    ASSERT_TRUE(meter.measure(identity, { 0.5, 0.5, 0.5 }, same, error));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(same[i], half[i], 1e-9);

    struct Case {
        const char* what;
        ScenePipeline pipeline;
        std::array<double, 3> rgb;
        std::array<double, 3> equivalent; // what the panel shows without the pipeline
    };
    ScenePipeline darker;
    for (auto& table : darker.preLut)
        table = { 0, 0.5 };
    ScenePipeline swap;
    // Rows of three: the first output takes the green input, the second the red, so { 1, 0, 0 }
    // becomes { 0, 1, 0 }.
    swap.matrix = { 0, 1, 0, 1, 0, 0, 0, 0, 1 };
    ScenePipeline post;
    // Blue driven at 0.5 meets the middle entry and leaves as 0.25.
    post.postLut[2] = { 0, 0.25, 1 };
    const Case cases[] = {
        { "pre-LUTs halve", darker, { 1, 1, 1 }, { 0.5, 0.5, 0.5 } },
        { "matrix swaps red and green", swap, { 1, 0, 0 }, { 0, 1, 0 } },
        { "post-LUT bends blue", post, { 0, 0, 0.5 }, { 0, 0, 0.25 } },
    };
    for (const Case& c : cases) {
        SceneDisplay changed = display;
        changed.pipeline = c.pipeline;
        Vec3 got {}, want {};
        ASSERT_TRUE(meter.measure(changed, c.rgb, got, error)) << c.what;
        // Both readings go through the same panel model, so the check needs no absolute light
        // values and a difference can come from the pipeline alone.
        ASSERT_TRUE(meter.measure(display, c.equivalent, want, error)) << c.what;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << c.what;
    }
}
