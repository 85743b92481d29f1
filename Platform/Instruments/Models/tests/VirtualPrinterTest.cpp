/*
 * Checks the simulated printer and its spectral model: ink values go in, Lab and a reflectance
 * spectrum come out for an illumination condition. Colours are held against LittleCMS's transicc,
 * run as a separate program on the same patches, and against fixed Lab values. The scene supplies
 * the printer profile and the paper's fluorescence, and the chart supplies colour space and
 * patches; where the scene names no profile, the path comes from VELQUOR_APP_DIR, which must be
 * set before the lookup. The last tests convert between colours and 36-sample spectra without a
 * printer.
 */
#include "Instruments/MeasurementModels.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Instruments;

namespace {

// The build directory is a string literal from the compiler's command line, joined with the file
// name at compile time.
const std::string kCmykProfile = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";

// 1,617 CMYK patches: a 7-step ramp of every ink alone and over black, and spread mixtures.
std::vector<std::vector<double>> cmykPatches()
{
    // The grid has five steps of each colour ink and three of black, 5 * 5 * 5 * 3 = 375 patches;
    // pseudo-random mixtures fill the remaining 1,242.
    std::vector<std::vector<double>> out;
    for (int c = 0; c <= 100; c += 25)
        for (int m = 0; m <= 100; m += 25)
            for (int y = 0; y <= 100; y += 25)
                for (int k : { 0, 40, 100 })
                    out.push_back({ double(c), double(m), double(y), double(k) });
    unsigned seed = 1617;
    while (out.size() < 1617) {
        std::vector<double> p(4);
        for (double& v : p) {
            seed = seed * 1103515245u + 12345u;
            // The remainder runs from 0 to 10000, so values lie between 0.00 and 100.00 with both
            // ends possible and two decimals at most, which the text file holds exactly as
            // written.
            v = ((seed >> 8) % 10001) / 100.0;
        }
        out.push_back(p);
    }
    return out;
}

// Wraps ink values into a chart whose rows are 40 patches long, counted from zero: index 85 gets 2
// and 5. Patch order equals the order of the values, and the tests rely on that to pair results by
// index.
SceneChart chartOf(const std::vector<std::vector<double>>& values)
{
    SceneChart chart;
    chart.name = "cmyk";
    chart.colorSpace = "CMYK";
    for (size_t i = 0; i < values.size(); ++i)
        chart.patches.push_back({ 1, static_cast<int>(i / 40), static_cast<int>(i % 40), values[i] });
    return chart;
}

} // namespace

TEST(VirtualPrinter, LabEqualsTransiccAndTheSpectrumFollows)
{
    ::setenv("VELQUOR_APP_DIR", VELQUOR_BUILD_PROFILES_DIR "/..", 1);
    const auto values = cmykPatches();
    ASSERT_EQ(values.size(), 1617u);
    const std::string folder = scratchFolder("virtual-printer");
    {
        // The block ends the stream's life, so the whole file is written before transicc reads it.
        std::ofstream in(folder + "/cmyk.txt");
        in.imbue(std::locale::classic());
        in.precision(10);
        for (const auto& p : values)
            in << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << p[3] << '\n';
    }
    // The two paths after the arguments become the program's standard input and output. Intent 3
    // is absolute colorimetric, so paper white keeps its own colour instead of becoming Lab 100,
    // 0, 0.
    ASSERT_EQ(runProgram({ "transicc", "-t3", "-n", "-i", kCmykProfile, "-o", "*Lab" }, folder + "/cmyk.txt",
                  folder + "/lab.txt"),
        0);
    std::istringstream lab(readText(folder + "/lab.txt"));
    Scene scene; // no printer profile named: the program's own CMYK profile
    // The lookup appends to VELQUOR_APP_DIR without resolving it, so the expected text keeps its
    // dot-dot part.
    EXPECT_EQ(
        VirtualPrinter::profilePathFor(scene, "CMYK"), VELQUOR_BUILD_PROFILES_DIR "/../Profiles/CMYK-Profile.icc");
    const SceneChart chart = chartOf(values);
    VirtualPrinter printer;
    std::string line;
    double worstLab = 0, worstSpectral = 0;
    size_t i = 0;
    while (std::getline(lab, line)) {
        const std::vector<double> reference = numbersOfLine(line);
        // numbersOfLine stops at the first word that is not a number, so a text line gives fewer
        // than three values and does not advance the patch index.
        if (reference.size() != 3)
            continue; // the banner
        // Stops before an extra result line could index past the last patch.
        ASSERT_LT(i, values.size());
        PatchReading reading;
        std::string error;
        // M2 leaves out the paper's fluorescence, which transicc knows nothing about.
        ASSERT_TRUE(printer.measure(scene, chart, chart.patches[i], Illumination::M2, reading, error)) << error;
        worstLab = std::max(worstLab, deltaE2000(reading.lab, { reference[0], reference[1], reference[2] }));
        // The spectrum is turned back into Lab and compared with the Lab reported beside it. It is
        // an approximation, hence the wider limit of 0.5 against 0.01 for the colour itself.
        worstSpectral = std::max(worstSpectral, deltaE2000(reflectanceLab(reading.reflectance), reading.lab));
        for (double r : reading.reflectance) {
            EXPECT_GE(r, 0);
            EXPECT_LE(r, 1);
        }
        ++i;
    }
    // Needed beside the two limits: with no lines read, both worst values would stay 0 and pass.
    EXPECT_EQ(i, values.size());
    EXPECT_LT(worstLab, 0.01);
    EXPECT_LT(worstSpectral, 0.5);
}

TEST(VirtualPrinter, PaperFluorescesInM0HalfInM1AndNotInM2)
{
    ::setenv("VELQUOR_APP_DIR", VELQUOR_BUILD_PROFILES_DIR "/..", 1);
    Scene scene;
    scene.printerProfiles["CMYK"] = kCmykProfile;
    const SceneChart chart = chartOf({ { 0, 0, 0, 0 }, { 100, 0, 0, 0 }, { 0, 100, 0, 0 }, { 0, 0, 100, 0 },
        { 0, 0, 0, 100 }, { 100, 100, 100, 100 } });
    VirtualPrinter printer;
    std::vector<PatchReading> m0(chart.patches.size()), m1(chart.patches.size()), m2(chart.patches.size());
    std::string error;
    for (size_t i = 0; i < chart.patches.size(); ++i) {
        ASSERT_TRUE(printer.measure(scene, chart, chart.patches[i], Illumination::M0, m0[i], error)) << error;
        ASSERT_TRUE(printer.measure(scene, chart, chart.patches[i], Illumination::M1, m1[i], error)) << error;
        ASSERT_TRUE(printer.measure(scene, chart, chart.patches[i], Illumination::M2, m2[i], error)) << error;
    }
    // Fluorescence adds blue and so lowers b*. With this profile and the default brightener, M2
    // gives about 1.12 and M0 about -2.77, a shift of about 3.9; M1 should sit near the middle.
    const double paperShift = m2[0].lab[2] - m0[0].lab[2];
    EXPECT_GE(paperShift, 2);
    EXPECT_LE(paperShift, 6);
    EXPECT_NEAR(m2[0].lab[2] - m1[0].lab[2], paperShift / 2, 0.3);
    // Patch 0 is bare paper, so the solids start at 1. Full ink covers the paper and leaves next
    // to nothing for the brightener to change.
    for (size_t i = 1; i < chart.patches.size(); ++i)
        EXPECT_LT(deltaE2000(m0[i].lab, m2[i].lab), 0.5) << "solid " << i;
    // The fluorescence sits on 400..480 nm only.
    for (int s = 0; s < kSpectralSamples; ++s) {
        const double nm = kSpectralFirst + s * kSpectralStep;
        // The end points count as outside: the reflectances at 400 and 480 nm must be equal, and
        // the gain has to be above zero strictly between them.
        if (nm <= 400 || nm >= 480)
            EXPECT_DOUBLE_EQ(m0[0].reflectance[s], m2[0].reflectance[s]) << nm;
        else
            EXPECT_GT(m0[0].reflectance[s], m2[0].reflectance[s]) << nm;
    }
    // A paper without brightener reads alike in every condition.
    scene.paperFluorescence = 0;
    // The same printer object is used on purpose of the changed scene: it must take up the new
    // fluorescence and still give the earlier M2 colour exactly.
    PatchReading plain0, plain2;
    ASSERT_TRUE(printer.measure(scene, chart, chart.patches[0], Illumination::M0, plain0, error)) << error;
    ASSERT_TRUE(printer.measure(scene, chart, chart.patches[0], Illumination::M2, plain2, error)) << error;
    EXPECT_EQ(plain0.lab, plain2.lab);
    EXPECT_EQ(plain0.lab, m2[0].lab);
}

// The truth of a condition is what the simulated instruments read in it: M2 the printer profile's
// own colour, M0 and M1 the paper's brightener on top, in RGB where no ink covers the paper. Held
// against known values: the M2 column is LittleCMS's absolute colorimetric Lab of the profile
// (transicc -t3), M0 and M1 add the default brightener (0.11) where paper shows.
TEST(VirtualPrinter, TellsEachConditionsTruthAsTheInstrumentsMeasureIt)
{
    Scene scene;
    scene.printerProfiles["CMYK"] = kCmykProfile;
    struct Row {
        std::vector<double> cmyk;
        Vec3 m0, m1, m2;
    };
    // The shift shrinks as ink covers the paper: b* in M2 less b* in M0 is 3.884 on bare paper,
    // 2.747 on the second row, 1.150 on the third and 0 under full ink.
    const Row rows[] = {
        { { 0, 0, 0, 0 }, { 96.810, 1.153, -2.765 }, { 96.791, 0.424, -0.843 }, { 96.771, -0.308, 1.119 } },
        { { 30, 10, 0, 0 }, { 83.256, 0.693, -14.339 }, { 83.240, 0.099, -12.976 }, { 83.224, -0.498, -11.592 } },
        { { 0, 60, 80, 5 }, { 65.499, 26.987, 40.585 }, { 65.496, 26.897, 41.157 }, { 65.493, 26.807, 41.735 } },
        { { 100, 100, 100, 100 }, { 0.941, -0.079, 0.288 }, { 0.941, -0.079, 0.288 }, { 0.941, -0.079, 0.288 } },
    };
    const SceneChart chart = chartOf({ rows[0].cmyk, rows[1].cmyk, rows[2].cmyk, rows[3].cmyk });
    VirtualPrinter printer;
    std::string error;
    for (size_t i = 0; i < chart.patches.size(); ++i) {
        const Row& row = rows[i];
        for (Illumination condition : { Illumination::M0, Illumination::M1, Illumination::M2 }) {
            SCOPED_TRACE(std::string(illuminationName(condition)) + " patch " + std::to_string(i));
            const Vec3& known = condition == Illumination::M0 ? row.m0 : condition == Illumination::M1 ? row.m1 : row.m2;
            PatchReading measured, truth;
            ASSERT_TRUE(printer.measure(scene, chart, chart.patches[i], condition, measured, error)) << error;
            // conditionReading needs no chart, just a colour space and ink values, and must arrive
            // at the identical Lab that measure gives for the printed patch.
            ASSERT_TRUE(printer.conditionReading(scene, "CMYK", row.cmyk, condition, truth, error)) << error;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(measured.lab[c], known[c], 0.005) << c;
            EXPECT_EQ(truth.lab, measured.lab);
        }
    }
    // The M2 column is the profile's own, as LittleCMS's command-line tool gives it.
    const std::string folder = scratchFolder("virtual-printer-truth");
    {
        std::ofstream in(folder + "/cmyk.txt");
        for (const Row& row : rows)
            in << row.cmyk[0] << ' ' << row.cmyk[1] << ' ' << row.cmyk[2] << ' ' << row.cmyk[3] << '\n';
    }
    ASSERT_EQ(runProgram({ "transicc", "-t3", "-n", "-i", kCmykProfile, "-o", "*Lab" }, folder + "/cmyk.txt",
                  folder + "/lab.txt"),
        0);
    std::istringstream lab(readText(folder + "/lab.txt"));
    std::string line;
    size_t i = 0;
    while (std::getline(lab, line)) {
        const std::vector<double> reference = numbersOfLine(line);
        if (reference.size() != 3)
            continue; // the banner
        ASSERT_LT(i, std::size(rows));
        // Ties the table's M2 column to the outside tool, so the constants cannot drift along with
        // the library.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rows[i].m2[c], reference[c], 0.01) << "row " << i << " channel " << c;
        ++i;
    }
    EXPECT_EQ(i, std::size(rows));
    ::setenv("VELQUOR_APP_DIR", VELQUOR_BUILD_PROFILES_DIR "/..", 1);
    // The scene names a profile for CMYK only, so the RGB readings have to work without one named
    // there.
    PatchReading m0, m2;
    // RGB 100, 100, 100 leaves the paper unprinted, where the fluorescence shows most.
    ASSERT_TRUE(printer.conditionReading(scene, "RGB", { 100, 100, 100 }, Illumination::M0, m0, error)) << error;
    ASSERT_TRUE(printer.conditionReading(scene, "RGB", { 100, 100, 100 }, Illumination::M2, m2, error)) << error;
    EXPECT_LE(m0.lab[2], m2.lab[2] - 2) << "the RGB paper white is bluer in M0";
    EXPECT_FALSE(printer.conditionReading(scene, "CMYK", { 0, 0, 0 }, Illumination::M0, m0, error));
    EXPECT_EQ(error, "the patch has 3 values, the profile 4");
}

// Uses one printer for three refusals, each step mending the last cause and bringing in the next:
// a profile that does not open, too few ink values, and a colour space without a profile. A failed
// attempt must not change the message of the following one.
TEST(VirtualPrinter, RefusesPatchesItCannotPrint)
{
    Scene scene;
    scene.printerProfiles["CMYK"] = "/nonexistent.icc";
    VirtualPrinter printer;
    PatchReading reading;
    std::string error;
    SceneChart chart = chartOf({ { 0, 0, 0, 0 } });
    EXPECT_FALSE(printer.measure(scene, chart, chart.patches[0], Illumination::M2, reading, error));
    EXPECT_EQ(error, "cannot open the printer profile /nonexistent.icc");
    scene.printerProfiles["CMYK"] = kCmykProfile;
    chart.patches[0].values = { 0, 0, 0 };
    EXPECT_FALSE(printer.measure(scene, chart, chart.patches[0], Illumination::M2, reading, error));
    EXPECT_EQ(error, "the patch has 3 values, the profile 4");
    chart.colorSpace = "Hexachrome";
    EXPECT_FALSE(printer.measure(scene, chart, chart.patches[0], Illumination::M2, reading, error));
    EXPECT_EQ(error, "no printer profile for the chart's colour space");
}

// Fits a spectrum to an XYZ colour and integrates it back. The colours range from bright whites
// over strong primaries to a near-black.
TEST(SpectralModel, EmissionSpectrumMatchesTheColour)
{
    for (const Vec3& xyz : { Vec3 { 114.06, 120, 130.6 }, Vec3 { 49.5, 25.5, 2.3 }, Vec3 { 34.8, 70.1, 11.6 },
             Vec3 { 18.0, 7.2, 95.0 }, Vec3 { 0.2, 0.21, 0.23 } }) {
        Spectrum36 radiance;
        EXPECT_TRUE(fitEmission(xyz, radiance));
        const Vec3 back = emissionXYZ(radiance);
        // The tolerance is 1 % of the component or of Y, whichever is larger. For the red with Z
        // 2.3 and Y 25.5 it is 0.255, since 1 % of so small a Z would be too strict.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back[c], xyz[c], 0.01 * std::max(xyz[c], xyz[1])) << c;
        // Light cannot be negative, so a fit that matches the colour by going below zero fails.
        for (double v : radiance)
            EXPECT_GE(v, 0);
    }
}

// Equal reflectance at every sample must give a* and b* of zero, whatever the level. The fit back
// may choose another spectrum, so Lab is compared and not the samples.
TEST(SpectralModel, FlatReflectanceIsNeutral)
{
    Spectrum36 grey;
    grey.fill(0.5);
    const Vec3 lab = reflectanceLab(grey);
    EXPECT_NEAR(lab[1], 0, 1e-9);
    EXPECT_NEAR(lab[2], 0, 1e-9);
    Spectrum36 fitted;
    EXPECT_TRUE(fitReflectance(lab, fitted));
    EXPECT_LT(deltaE2000(reflectanceLab(fitted), lab), 0.01);
}
