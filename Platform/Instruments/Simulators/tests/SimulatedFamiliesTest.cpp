/*
 * Drives simulated measuring instruments through their commands and checks what they answer, from
 * a single spot reading to scans of whole pages. A typical test makes an instrument at a path,
 * plugs it in, sets calibration, placement and mode as needed, sends commands and then reads a
 * recording sink. The sink gathers the responses of the instruments in one test in the order they
 * arrive, and checks pick them by index, so both the moment of clearing it and the number of
 * responses a command yields matter. Expected readings come from the scene in front of the sensor:
 * its print, displays, ambient light and booth. Rows that arrive over time and the delayed
 * diffuser turn need tick() to be called until they happen.
 */
#include "SimulatorTestSupport.h"

#include "Instruments/MeasurementModels.h"
#include "Instruments/SpectralModel.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace Instruments;
namespace V = Instruments::Vocabulary;

namespace {

// Row and column count from 0: in a chart of two rows of five patches, the last patch is row 1,
// column 4.
SensorPlacement onPatch(int row, int column)
{
    SensorPlacement p;
    p.target = SensorPlacement::Target::Patch;
    p.row = row;
    p.column = column;
    return p;
}

} // namespace

// Both instruments answer into the same sink, so r[0] to r[2] belong to gen2 and r[3] to gen1, in
// the order of the measure commands below.
TEST_F(SimulatorTest, SpectrelReadsPatchesInItsIlluminationModes)
{
    auto& gen2 = make<SimulatedSpectrel>("/sim/spectrel/1");
    auto& gen1 = make<SimulatedSpectrel>("/sim/spectrel/2", SimulatedSpectrel::Generation::First);
    for (auto* s : { &gen2, &gen1 }) {
        s->plug();
        // Stands in for a calibration run. Without it a Spectrel answers a reflectance measure
        // with code 11 and no reading could be checked.
        s->setCalibrationStatus(1);
        s->placeSensor(onPatch(1, 2));
    }
    EXPECT_EQ(gen1.record().attribute(V::kAttrHardwareRevision)->text, "D");
    // Drops what the set-up produced, so that index 0 is the first measure.
    sink.clear();
    // With the UV-cut filter (illumination mode 0) it reads M2; as it starts, without it, M0.
    gen2.setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(0));
    gen2.handleCommand(command(V::kMeasure, "/sim/spectrel/1"));
    gen2.setAttribute(V::kAttrIlluminationMode, SimValue::ofNumber(1));
    gen2.handleCommand(command(V::kMeasure, "/sim/spectrel/1"));
    // The dual mode returns several illuminations in one measurement. Each brings a Spectral and a
    // Lab space, so three make 6 spaces and two make 4, and index 2 opens the second pair, the M1
    // one.
    gen2.setMode(V::kModeSpotReflectanceDual);
    gen2.handleCommand(command(V::kMeasure, "/sim/spectrel/1"));
    gen1.setMode(V::kModeSpotReflectanceDual);
    gen1.handleCommand(command(V::kMeasure, "/sim/spectrel/2"));
    const auto r = sink.responses();
    ASSERT_EQ(r.size(), 4u);
    ZVMeasurementRef m2 = measurementAt(r[0], 0);
    EXPECT_EQ(modeOf(m2), "Reflective");
    EXPECT_EQ(spacesOf(m2), (std::vector<std::string> { "Spectral", "Lab" }));
    EXPECT_EQ(attributeOf(m2, 0, "Illumination"), "M2");
    EXPECT_EQ(attributeOf(m2, 1, "Illumination"), "M2");
    // 36 samples are 380 to 730 nm in steps of 10.
    EXPECT_EQ(valuesOf(m2, 0).size(), 36u);
    // The Lab is the printer's of the patch under the sensor (C 50, M 50).
    VirtualPrinter printer;
    Vec3 lab;
    std::string error;
    // An ASSERT, as lab holds nothing to compare with when the conversion fails. The four numbers
    // are ink percentages in the order C, M, Y, K.
    ASSERT_TRUE(printer.deviceToLab(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc", { 50, 50, 0, 0 }, lab, error));
    const auto measured = valuesOf(m2, 1);
    // The bound is practically equality: the reading must carry no noise and no rounding of its
    // own.
    EXPECT_LT(deltaE2000({ measured[0], measured[1], measured[2] }, lab), 1e-9);
    EXPECT_EQ(attributeOf(measurementAt(r[1], 0), 0, "Illumination"), "M0");
    EXPECT_EQ(spacesOf(measurementAt(r[2], 0)).size(), 6u) << "M0, M1 and M2 with the UV LED";
    EXPECT_EQ(attributeOf(measurementAt(r[2], 0), 2, "Illumination"), "M1");
    EXPECT_EQ(spacesOf(measurementAt(r[3], 0)).size(), 4u) << "M0 and M2 without";
}

// VELQUOR_SIMULATED_UV_CUT_FILTER fits the hand-held's UV-cut filter: the instrument says so in its
// features and illumination mode, and its single modes read M2; without it (or switched off) M0. A
// reset of its attributes keeps the filter, as it is part of the instrument.
TEST_F(SimulatorTest, TheSimulatedHandHeldWearsTheUVCutFilterTheEnvironmentFits)
{
    struct Case {
        const char* value; // null: unset
        bool fitted;
    };
    // Unset again also when a check stops the test.
    struct Unset {
        // A failing ASSERT returns from the test body, and a destructor runs on that way out too.
        // The variable belongs to the whole process, so a value left behind would reach later
        // tests, some of which expect M0.
        ~Unset() { ::unsetenv("VELQUOR_SIMULATED_UV_CUT_FILTER"); }
    } unset;
    int made = 0;
    // Covers unset, two ways of saying no and three of saying yes; "Yes" and "TRUE" show that a
    // word in capitals counts as well.
    for (const Case& c : { Case { nullptr, false }, Case { "0", false }, Case { "off", false }, Case { "1", true },
             Case { "Yes", true }, Case { "TRUE", true } }) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        // The last argument of setenv makes it overwrite: the value of the case before is still
        // there, and "off" has to replace "0".
        if (c.value)
            ::setenv("VELQUOR_SIMULATED_UV_CUT_FILTER", c.value, 1);
        else
            ::unsetenv("VELQUOR_SIMULATED_UV_CUT_FILTER");
        EXPECT_EQ(simulatedUvCutFilterFitted(), c.fitted);
        // The variable is set before the instrument is made, so one that looks at it while being
        // built sees this case's value. The counter gives each case its own path, /sim/filter/1 to
        // /sim/filter/6.
        const std::string path = "/sim/filter/" + std::to_string(++made);
        auto& spectrel = make<SimulatedSpectrel>(path);
        spectrel.plug();
        spectrel.placeSensor(onPatch(1, 2));
        // The first pass checks the instrument as made, the second the same one after a reset of
        // all attributes; both must give the same results.
        for (bool reset : { false, true }) {
            if (reset)
                spectrel.handleCommand(
                    command(V::kSetAttribute, path, { { V::kArgKey, V::kResetKey }, { V::kArgValue, "All" } }));
            const SimValue* features = spectrel.record().attribute(V::kAttrFeatures);
            // The two ASSERTs guard the pointers that the next check dereferences.
            ASSERT_NE(features, nullptr);
            ASSERT_NE(features->find(V::kFeatureUVCutFilter), nullptr);
            EXPECT_EQ(features->find(V::kFeatureUVCutFilter)->number, c.fitted ? 1 : 0);
            // The numbers run opposite ways: a fitted filter is feature 1 but illumination mode 0.
            EXPECT_EQ(spectrel.record().attribute(V::kAttrIlluminationMode)->number, c.fitted ? 0 : 1);
            // Set on each pass and not once before the loop, because the reset can take the
            // calibration away: SpectrelExtras finds the black calibration gone after the same
            // command.
            spectrel.setCalibrationStatus(1);
            for (const char* mode : { V::kModeSpotReflectance, V::kModeScanningReflectance }) {
                spectrel.setMode(mode);
                // Also removes the answer to the reset, which would otherwise make two responses
                // on the second pass.
                sink.clear();
                spectrel.handleCommand(command(V::kMeasure, path));
                const auto r = sink.responses();
                ASSERT_EQ(r.size(), 1u) << mode;
                ASSERT_TRUE(r[0].measurements.has_value()) << mode;
                EXPECT_EQ(attributeOf(measurementAt(r[0], 0), 0, "Illumination"), c.fitted ? "M2" : "M0") << mode;
            }
        }
    }
}

// One instrument goes through three modes without being moved. The mode decides what is read: the
// row of patches, then the display, then the ambient light.
TEST_F(SimulatorTest, SpectrelScansARowAndReadsDisplayAndAmbient)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.plug();
    spectrel.setCalibrationStatus(1);
    // The sensor stands on column 0 of row 1, yet the scan returns the whole row of five and not
    // just this patch.
    spectrel.placeSensor(onPatch(1, 0));
    spectrel.setMode(V::kModeScanningReflectance);
    sink.clear();
    spectrel.handleCommand(command(V::kMeasure, "/sim/spectrel/1"));
    spectrel.setMode(V::kModeSpotEmission);
    spectrel.handleCommand(command(V::kMeasure, "/sim/spectrel/1"));
    spectrel.setMode(V::kModeSpotAmbientLight);
    spectrel.handleCommand(command(V::kMeasure, "/sim/spectrel/1"));
    const auto r = sink.responses();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].measurements->count(), 5) << "one measurement per patch of the row";
    ZVMeasurementRef emissive = measurementAt(r[1], 0);
    EXPECT_EQ(modeOf(emissive), "Emissive");
    EXPECT_EQ(spacesOf(emissive), (std::vector<std::string> { "XYZ", "yxY", "Spectral" }));
    const auto xyz = valuesOf(emissive, 0);
    // The space is named yxY and its values come in that order: index 0 is y, 1 is x and 2 is the
    // luminance Y. Reading index 0 as x would swap the chromaticities.
    const auto yxy = valuesOf(emissive, 1);
    EXPECT_NEAR(xyz[1], 120, 1e-6);
    EXPECT_NEAR(yxy[0], xyz[1] / (xyz[0] + xyz[1] + xyz[2]), 1e-12);
    EXPECT_NEAR(yxy[1], xyz[0] / (xyz[0] + xyz[1] + xyz[2]), 1e-12);
    EXPECT_NEAR(yxy[2], xyz[1], 1e-12);
    // Integrates the 36 samples back to XYZ, to show that the spectrum and the XYZ describe the
    // same light.
    Spectrum36 radiance;
    const auto spectral = valuesOf(emissive, 2);
    std::copy(spectral.begin(), spectral.end(), radiance.begin());
    const Vec3 back = emissionXYZ(radiance);
    // Each component may be off by one percent of itself, for Y = 120 by 1.2, since the spectrum
    // is compared through its samples and not by an exact formula.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(back[c], xyz[c], 0.01 * xyz[c]);
    ZVMeasurementRef ambient = measurementAt(r[2], 0);
    EXPECT_EQ(modeOf(ambient), "Ambient");
    // The first value of the first space is the illuminance of the scene's ambient light, in lux.
    EXPECT_EQ(valuesOf(ambient, 0)[0], 480);
}

// Covers what can be changed through attributes and what a full reset undoes. The order counts:
// the reset comes last, because its checks need values that differ from the starting ones.
TEST_F(SimulatorTest, SpectrelExtras)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.plug();
    const std::string path = "/sim/spectrel/1";
    spectrel.handleCommand(command(V::kCalibrateBlack, path));
    EXPECT_EQ(spectrel.record().attribute(V::kAttrIsBlackCalibrated)->text, "true");
    spectrel.handleCommand(command(V::kSetAttribute, path, { { "key", V::kServiceKey }, { "value", "1" } }));
    spectrel.handleCommand(command(V::kSetAttribute, path, { { "key", V::kAttrIlluminationMode }, { "value", "0" } }));
    EXPECT_EQ(spectrel.record().attribute(V::kAttrIlluminationMode)->number, 0);
    sink.clear();
    // Setting this key sends an extra message first: r[0] is the lamp restore and r[1] the answer
    // to the set command itself, hence two responses to one command.
    spectrel.handleCommand(command(V::kSetAttribute, path, { { "key", "SimulateLampRestore" }, { "value", "yes" } }));
    auto r = sink.responses();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].command.name, V::kLampRestore);
    EXPECT_EQ(r[1].code, 0);
    spectrel.handleCommand(command(V::kSetAttribute, path, { { "key", "Reset" }, { "value", "All" } }));
    EXPECT_EQ(spectrel.record().attribute(V::kAttrIsBlackCalibrated)->text, "false");
    // The reset removes a key that was added, so the lookup yields null, whereas the illumination
    // mode is still there with its starting value.
    EXPECT_EQ(spectrel.record().attribute(V::kServiceKey), nullptr);
    EXPECT_EQ(spectrel.record().attribute(V::kAttrIlluminationMode)->number, 1) << "M0, no filter";
}

// Light (a screen, the room) needs only the dark calibration, a print the white tile as well; a
// cleared calibration measures nothing.
TEST_F(SimulatorTest, SpectrelMeasuresLightAfterItsDarkCalibration)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.plug();
    spectrel.placeSensor(onPatch(1, 0));
    const std::string path = "/sim/spectrel/1";
    // Sets the mode first and clears the sink after it, then returns the code of the last
    // response. No response at all gives -1, which cannot be taken for success (0) or for a
    // missing calibration (11).
    const auto measureIn = [&](const char* mode) {
        spectrel.setMode(mode);
        sink.clear();
        spectrel.handleCommand(command(V::kMeasure, path));
        const auto r = sink.responses();
        return r.empty() ? -1 : r.back().code;
    };
    EXPECT_EQ(measureIn(V::kModeSpotEmission), 11);
    spectrel.handleCommand(command(V::kCalibrateBlack, path));
    EXPECT_EQ(measureIn(V::kModeSpotEmission), 0);
    EXPECT_EQ(measureIn(V::kModeSpotAmbientLight), 0);
    // The black calibration that was enough for the two light modes just before is not enough
    // here.
    EXPECT_EQ(measureIn(V::kModeSpotReflectance), 11);
    spectrel.handleCommand(command(V::kClearCalibration, path));
    EXPECT_EQ(measureIn(V::kModeSpotEmission), 11);
    // Status 1 covers both calibrations at once, so reflectance and emission work from here
    // without a separate black calibration.
    spectrel.setCalibrationStatus(1);
    EXPECT_EQ(measureIn(V::kModeSpotReflectance), 0);
    EXPECT_EQ(measureIn(V::kModeSpotEmission), 0);
}

// The 13 responses are: 0 the move, 1 and 2 the button press, 3 and 4 the first page, 5 and 6 the
// second, 7 the named row, 8 the rest of that page, 9 the refused row, 10 the cancel, 11 and 12
// the firmware queries. A command added in between shifts every later index.
TEST_F(SimulatorTest, RailvoMovesScansRowsAndTellsItsFirmware)
{
    auto& railvo = make<SimulatedRailvo>("/sim/railvo/1");
    railvo.plug();
    railvo.setCalibrationStatus(1);
    const std::string path = "/sim/railvo/1";
    railvo.placeSensor(onPatch(0, 3));
    sink.clear();
    railvo.handleCommand(command(V::kSetDevicePosition, path, { { "x", "12.5" }, { "y", "3" } }));
    // The button yields two responses, a begin-measure message and then the spot reading, which
    // carries the position set just before.
    railvo.pressMeasureButton();
    // The last row is shorter, so a page gives 5 readings and then 4, which tells the rows apart
    // by their counts.
    const SimArguments chart = { { V::kArgChartNumberOfRows, "2" }, { V::kArgChartNumberOfColumns, "5" },
        { V::kArgChartNumberOfColumnsInLastRow, "4" } };
    // Without a row named the table scans the page to its end, a response per row; the rows after
    // the first come a row's time apart. Each scan is let finish before the next command.
    auto answered = [&](size_t count) {
        // Ticks until the count is reached or 20 seconds have passed, so a scan that stalls fails
        // the test and does not hang it. The final comparison is an equality: too many responses
        // fail as well.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sink.responses().size() < count && std::chrono::steady_clock::now() < until)
            railvo.tick();
        return sink.responses().size() == count;
    };
    railvo.handleCommand(command(V::kMeasure, path, chart));
    ASSERT_TRUE(answered(5));
    railvo.handleCommand(command(V::kMeasure, path, chart));
    ASSERT_TRUE(answered(7));
    // Naming a row scans that row alone. The next command, again without a row, goes on behind it,
    // so after row 0 only row 1 is left: 7 + 1 + 1 = 9 responses.
    SimArguments rowZero = chart;
    rowZero.emplace_back(V::kArgChartRowToScan, "0");
    railvo.handleCommand(command(V::kMeasure, path, rowZero));
    railvo.handleCommand(command(V::kMeasure, path, chart)); // on from the row named
    ASSERT_TRUE(answered(9));
    // Rows count from 0, so a chart of two rows has rows 0 and 1, and "2" is the first one
    // outside.
    SimArguments pastTheEnd = chart;
    pastTheEnd.emplace_back(V::kArgChartRowToScan, "2");
    railvo.handleCommand(command(V::kMeasure, path, pastTheEnd));
    railvo.handleCommand(command(V::kCancelMeasure, path));
    railvo.handleCommand(command(V::kGetOption, path, { { "key", V::kFirmwareOptionKey } }));
    // The query is sent before and after the change, so the second answer proves that the new
    // version is used and not one remembered from the first.
    railvo.setFirmwareVersion("301");
    railvo.handleCommand(command(V::kGetOption, path, { { "key", V::kFirmwareOptionKey } }));
    const auto r = sink.responses();
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r[0].code, 0) << "SetDevicePosition";
    EXPECT_EQ(r[1].command.name, V::kBeginMeasure);
    ZVMeasurementRef spot = measurementAt(r[2], 0);
    EXPECT_EQ(attributeOf(spot, 0, "x"), "12.5");
    EXPECT_EQ(attributeOf(spot, 0, "y"), "3");
    EXPECT_EQ(r[3].measurements->count(), 5) << "row 0";
    EXPECT_EQ(r[4].measurements->count(), 4) << "row 1, the last, with its own column count";
    // Each reading names its place.
    EXPECT_EQ(attributeOf(measurementAt(r[4], 3), 0, "Row"), "1");
    // Index 3 is the last of the four patches in the short row, and columns count from 0.
    EXPECT_EQ(attributeOf(measurementAt(r[4], 3), 0, "Column"), "3");
    EXPECT_EQ(r[5].measurements->count(), 5) << "the next page from its first row";
    EXPECT_EQ(r[6].measurements->count(), 4);
    EXPECT_EQ(r[7].measurements->count(), 5) << "row 0 by name";
    EXPECT_EQ(r[8].measurements->count(), 4) << "then the rest of the page";
    EXPECT_EQ(attributeOf(measurementAt(r[8], 0), 0, "Row"), "1");
    EXPECT_EQ(r[9].code, 15) << "a row past the last";
    EXPECT_EQ(r[10].code, 0);
    EXPECT_EQ(std::string(r[11].data.begin(), r[11].data.end()), "263");
    EXPECT_EQ(std::string(r[12].data.begin(), r[12].data.end()), "301");
}

// This reader takes a sheet for each scan and gives it out when it is done or cancelled, so a
// chart has to be inserted again before each successful measure below.
TEST_F(SimulatorTest, SheetraPrescansAndScansEveryRowInEachPass)
{
    auto& sheetra = make<SimulatedSheetra>("/sim/sheetra/1");
    // The second argument takes M1 away. The list of available illuminations then has no entry,
    // and dual scans make one pass fewer.
    auto& noM1 = make<SimulatedSheetra>("/sim/sheetra/2", false);
    sheetra.plug();
    noM1.plug();
    const std::string path = "/sim/sheetra/1";
    EXPECT_EQ(sheetra.record().attribute(V::kAttrAvailableIlluminations)->items.size(), 1u);
    EXPECT_EQ(noM1.record().attribute(V::kAttrAvailableIlluminations)->items.size(), 0u);
    sink.clear();
    sheetra.handleCommand(command(V::kMeasure, path));
    sheetra.handleCommand(command(V::kPrescan, path));
    ASSERT_EQ(sink.responses().size(), 2u);
    EXPECT_EQ(sink.responses()[0].code, 2) << "no chart in the reader";
    EXPECT_EQ(sink.responses()[1].code, 2);
    sheetra.insertChart("chart", "VQ-0042");
    EXPECT_EQ(sheetra.record().attribute(V::kAttrIsChartInDevice)->text, "YES");
    sink.clear();
    // The prescan fills in the bar code and the size of the chart as attributes, and gives no
    // measurement to look at.
    sheetra.handleCommand(command(V::kPrescan, path));
    EXPECT_EQ(sheetra.record().attribute(V::kAttrBarCodeText)->text, "VQ-0042");
    EXPECT_EQ(sheetra.record().attribute(V::kAttrChartNumberOfRows)->text, "2");
    EXPECT_EQ(sheetra.record().attribute(V::kAttrChartNumberOfColumns)->text, "5");
    // The two lists are split at the commas and paired by position: A gets "1", B gets "two".
    sheetra.handleCommand(command(V::kSetAttributes, path, { { "keys", "A,B" }, { "values", "1,two" } }));
    EXPECT_EQ(sheetra.record().attribute("B")->text, "two");
    // Setting ErrorCode to 3 must itself be answered with 0, and so must the cancel after it; the
    // loop below checks both together with the prescan.
    sheetra.handleCommand(command(V::kSetAttribute, path, { { "key", "ErrorCode" }, { "value", "3" } }));
    sheetra.handleCommand(command(V::kCancelMeasure, path));
    for (const auto& r : sink.responses())
        EXPECT_EQ(r.code, 0) << r.command.name;
    EXPECT_EQ(sheetra.record().attribute(V::kAttrIsChartInDevice)->text, "NO") << "a cancel gives the sheet out";
    sheetra.insertChart("chart", "VQ-0042");
    sink.clear();
    sheetra.handleCommand(command(V::kMeasure, path));
    auto r = sink.responses();
    ASSERT_EQ(r.size(), 2u) << "one response per row";
    EXPECT_EQ(attributeOf(measurementAt(r[1], 0), 0, "Row"), "1");
    EXPECT_EQ(attributeOf(measurementAt(r[1], 4), 0, "Column"), "4");
    EXPECT_EQ(r[1].measurements->count(), 5);
    // The read sheet is out: the next measure has none until one goes in.
    EXPECT_EQ(sheetra.record().attribute(V::kAttrIsChartInDevice)->text, "NO");
    sink.clear();
    sheetra.handleCommand(command(V::kMeasure, path));
    ASSERT_EQ(sink.responses().size(), 1u);
    EXPECT_EQ(sink.responses()[0].code, 2) << "no chart in the reader";
    // A faulty reply: the second row's readings carry Lab only.
    sheetra.omitSpectraAfter(5);
    sheetra.insertChart("chart", "VQ-0042");
    sink.clear();
    sheetra.handleCommand(command(V::kMeasure, path));
    r = sink.responses();
    ASSERT_EQ(r.size(), 2u);
    // The limit of 5 falls on the row boundary: the last reading of row 0, index 4, is the fifth
    // and still has its spectrum, while the first of row 1 is the sixth and has none.
    EXPECT_EQ(spacesOf(measurementAt(r[0], 4)), (std::vector<std::string> { "Spectral", "Lab" }));
    EXPECT_EQ(spacesOf(measurementAt(r[1], 0)), std::vector<std::string> { "Lab" });
    EXPECT_EQ(attributeOf(measurementAt(r[1], 0), 0, "Row"), "1") << "the place stays on the first colour";
    // -1 switches the fault off. Left on, it would strip the spectra that the next scan is
    // expected to have in its second row.
    sheetra.omitSpectraAfter(-1);
    // Another faulty reply: the second row names an illumination no reader has.
    sheetra.misnameIlluminationAfter(5, "M9");
    sheetra.insertChart("chart", "VQ-0042");
    sink.clear();
    sheetra.handleCommand(command(V::kMeasure, path));
    r = sink.responses();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(attributeOf(measurementAt(r[0], 4), 0, "Illumination"), "M2");
    EXPECT_EQ(attributeOf(measurementAt(r[1], 0), 0, "Illumination"), "M9");
    EXPECT_EQ(attributeOf(measurementAt(r[1], 0), 1, "Illumination"), "M9") << "the Lab as well";
    EXPECT_EQ(spacesOf(measurementAt(r[1], 0)), (std::vector<std::string> { "Spectral", "Lab" }));
    sheetra.misnameIlluminationAfter(-1);
    // In the dual mode the whole chart is read once per illumination, with a response per row: 3 x
    // 2 = 6 here and 2 x 2 = 4 without M1. Index 2 is therefore the first row of the second pass.
    sheetra.setMode(V::kModeScanningReflectanceDual);
    sheetra.insertChart("chart", "VQ-0042");
    noM1.insertChart("chart");
    noM1.setMode(V::kModeScanningReflectanceDual);
    sink.clear();
    sheetra.handleCommand(command(V::kMeasure, path));
    EXPECT_EQ(sink.responses().size(), 6u) << "three passes of two rows";
    EXPECT_EQ(attributeOf(measurementAt(sink.responses()[2], 0), 0, "Illumination"), "M1");
    sink.clear();
    noM1.handleCommand(command(V::kMeasure, "/sim/sheetra/2"));
    EXPECT_EQ(sink.responses().size(), 4u) << "two passes without M1";
}

// No calibration is set: this instrument measures as soon as it is plugged in, where a Spectrel
// would answer 11.
TEST_F(SimulatorTest, Lm3MeasuresTheDisplayItSitsOnAndAnswersItsCommands)
{
    auto& lm3 = make<SimulatedLm3>("/sim/lm3/1");
    lm3.plug();
    const std::string path = "/sim/lm3/1";
    EXPECT_EQ(lm3.record().attribute(V::kAttrAioSupported), nullptr);
    sink.clear();
    lm3.handleCommand(command(V::kMeasure, path));
    lm3.handleCommand(command(V::kGetCalibrations, path));
    // Replaces the list and does not add to it: the query before finds one entry, the query after
    // exactly these two. The call itself puts no response into the sink.
    lm3.setCalibrations({ { { "Type", "User" }, { "InternalKey", "7" }, { "DisplayName", "Mine" } },
        { { "Type", "Factory" }, { "InternalKey", "0" }, { "DisplayName", "LCD" } } });
    lm3.handleCommand(command(V::kGetCalibrations, path));
    lm3.handleCommand(command(V::kSetLed, path,
        { { "LEDConfig", "1" }, { "LEDOffTime", "100" }, { "LEDOnTime", "50" }, { "LEDRepetition", "3" } }));
    lm3.handleCommand(command(V::kSetLed, path, { { "LEDConfig", "1" } }));
    lm3.handleCommand(command(V::kAddCalibrationFromFile, path, { { "filename", "/tmp/x.edr" } }));
    SensorPlacement ambient;
    ambient.target = SensorPlacement::Target::Ambient;
    // No mode is set here. Placing the sensor in the ambient light is enough to make the next
    // reading an Ambient one.
    lm3.placeSensor(ambient);
    lm3.handleCommand(command(V::kMeasure, path));
    const auto r = sink.responses();
    ASSERT_EQ(r.size(), 7u);
    ZVMeasurementRef emissive = measurementAt(r[0], 0);
    EXPECT_EQ(modeOf(emissive), "Emissive");
    EXPECT_EQ(spacesOf(emissive), (std::vector<std::string> { "XYZ", "yxY" }));
    EXPECT_NEAR(valuesOf(emissive, 0)[1], 120, 1e-6);
    ASSERT_TRUE(r[1].codedData.has_value());
    EXPECT_EQ(r[1].codedData->items.size(), 1u);
    ASSERT_EQ(r[2].codedData->items.size(), 2u);
    EXPECT_EQ(r[2].codedData->items[0].find("InternalKey")->text, "7");
    EXPECT_EQ(r[3].code, 0);
    EXPECT_EQ(r[4].code, 15) << "an LED setting without its times";
    // Two LED commands were sent, but the refused one leaves no entry. The arguments are kept in
    // the order sent, so index 3 is the repetition count.
    ASSERT_EQ(lm3.ledSettings().size(), 1u);
    EXPECT_EQ(lm3.ledSettings()[0][3].second, "3");
    EXPECT_EQ(r[5].code, 0);
    EXPECT_EQ(modeOf(measurementAt(r[6], 0)), "Ambient");
    EXPECT_EQ(valuesOf(measurementAt(r[6], 0), 0)[0], 480);
}

// The diffuser follows the fast blinking that asks for a turn, a moment later, as a hand would; a
// steady pattern before the turn stops the hand, and with the hand off only setMode moves it.
TEST_F(SimulatorTest, Lm3DiffuserTurnsWhenTheBlinkingAsks)
{
    auto& lm3 = make<SimulatedLm3>("/sim/lm3/hand");
    lm3.plug();
    const std::string path = "/sim/lm3/hand";
    // Off time comes before on time, and the repetition is the same throughout, so the calls below
    // differ just in pattern and times.
    auto blink = [&](const char* config, const char* off, const char* on) {
        lm3.handleCommand(command(V::kSetLed, path,
            { { "LEDConfig", config }, { "LEDOffTime", off }, { "LEDOnTime", on }, { "LEDRepetition", "128" } }));
    };
    // The turn happens during tick(), some time after the command. The deadline turns a hand that
    // never moves into a failure and not an endless loop.
    auto turnedTo = [&](const char* mode) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (lm3.record().mode != mode && std::chrono::steady_clock::now() < until)
            lm3.tick();
        return lm3.record().mode == mode;
    };
    // The rest of the test counts turns from this mode, so a different start would reverse each
    // expectation.
    ASSERT_EQ(lm3.record().mode, V::kModeSpotEmission);
    blink("FLASH", "0.1", "0.1");
    // If each command counted as a turn of its own, the second would bring the diffuser back
    // again.
    blink("FLASH", "0.1", "0.1"); // asked twice, turned once
    ASSERT_TRUE(turnedTo(V::kModeSpotAmbientLight));
    // changes is a set of bits, so other changes may be reported along with the mode.
    EXPECT_TRUE(sink.statuses().back().changes & kChangeMode) << "the turn is reported as a mode change";
    blink("PULSE", "7.5", "1.4");
    blink("FLASH", "0.1", "0.1");
    ASSERT_TRUE(turnedTo(V::kModeSpotEmission)) << "asked again, it turns back";

    blink("FLASH", "0.1", "0.1");
    EXPECT_TRUE(lm3.modeChangeWaiting());
    blink("PULSE", "7.5", "1.4"); // the page is content before the hand moved
    EXPECT_FALSE(lm3.modeChangeWaiting());
    // Blinking alone is not the request, the speed matters: 0.1 off and on asks for a turn, 1 off
    // and on does not.
    blink("FLASH", "1", "1"); // flashing twice asks for nothing
    EXPECT_FALSE(lm3.modeChangeWaiting());
    // The flash of a reading, or of the end of the patches, after the ask: the hand goes on.
    for (const auto& flash : { std::make_pair("0", "0.08"), std::make_pair("1", "1") }) {
        SCOPED_TRACE(flash.first);
        // A copy, because the record's mode changes during the turn. The first round goes from
        // emission to ambient and the second back, so the loop ends in emission.
        const std::string before = lm3.record().mode;
        blink("FLASH", "0.1", "0.1");
        blink("FLASH", flash.first, flash.second);
        EXPECT_TRUE(lm3.modeChangeWaiting());
        EXPECT_TRUE(turnedTo(before == V::kModeSpotEmission ? V::kModeSpotAmbientLight : V::kModeSpotEmission));
    }
    blink("FLASH", "0.1", "0.1");
    blink("OFF", "0", "0"); // switched off: nothing to turn for
    EXPECT_FALSE(lm3.modeChangeWaiting());

    lm3.setTurnsDiffuserWhenAsked(false);
    blink("FLASH", "0.1", "0.1");
    EXPECT_FALSE(lm3.modeChangeWaiting());
    // The diffuser is in the emission position at this point, so ambient is a real change and not
    // one that was already in place.
    lm3.setMode(V::kModeSpotAmbientLight);
    EXPECT_EQ(lm3.record().mode, V::kModeSpotAmbientLight);
}

// The booth paper sends back E * rho / pi in the booth light's colour; the spectrophotometer's ambient
// reading carries an irradiance spectrum of the light's illuminance.
TEST_F(SimulatorTest, BoothPaperAndAmbientSpectrum)
{
    // Ambient and booth get different illuminances and colours, so a reading taken from the wrong
    // one of the two cannot pass.
    Scene scene;
    scene.ambient.illuminance = 500;
    scene.ambient.x = 0.3127;
    scene.ambient.y = 0.3290;
    scene.booth.illuminance = 2000;
    scene.booth.x = 0.3457;
    scene.booth.y = 0.3585;
    auto& lm3 = make<SimulatedLm3>("/sim/lm3/booth");
    lm3.useScene(scene);
    lm3.plug();
    SensorPlacement booth;
    booth.target = SensorPlacement::Target::Booth;
    booth.paperReflectance = 0.9;
    lm3.placeSensor(booth);
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/ambient");
    spectrel.useScene(scene);
    spectrel.plug();
    spectrel.setCalibrationStatus(1);
    spectrel.setMode(V::kModeSpotAmbientLight);
    sink.clear();
    lm3.handleCommand(command(V::kMeasure, "/sim/lm3/booth"));
    // 7 counts as 1, which gives 2000 / pi = 636.6 cd/m2, against 2000 x 0.9 / pi = 573.0 for the
    // first paper.
    booth.paperReflectance = 7; // bounded to a white paper
    lm3.placeSensor(booth);
    lm3.handleCommand(command(V::kMeasure, "/sim/lm3/booth"));
    spectrel.handleCommand(command(V::kMeasure, "/sim/spectrel/ambient"));
    const auto r = sink.responses();
    ASSERT_EQ(r.size(), 3u);
    const auto yxy = valuesOf(measurementAt(r[0], 0), 1);
    EXPECT_NEAR(yxy[2], 2000 * 0.9 / M_PI, 1e-6);
    EXPECT_NEAR(yxy[1], 0.3457, 1e-9);
    EXPECT_NEAR(yxy[0], 0.3585, 1e-9);
    EXPECT_NEAR(valuesOf(measurementAt(r[1], 0), 1)[2], 2000 / M_PI, 1e-6);
    ZVMeasurementRef ambient = measurementAt(r[2], 0);
    EXPECT_EQ(spacesOf(ambient), (std::vector<std::string> { "LUX", "yxY", "Spectral" }));
    Spectrum36 irradiance;
    const auto spectral = valuesOf(ambient, 2);
    std::copy(spectral.begin(), spectral.end(), irradiance.begin());
    const Vec3 xyz = emissionXYZ(irradiance);
    // The spectrum has to integrate to the illuminance within one percent, 5 of 500 lux.
    EXPECT_NEAR(xyz[1], 500, 5);
    EXPECT_NEAR(xyz[0] / (xyz[0] + xyz[1] + xyz[2]), 0.3127, 0.001);
}

// The spectrophotometer held into the booth keeps the booth light's own spectrum at its
// illuminance: daylight or a blackbody where the chromaticity lies on either locus, the scene's
// spectrum where it has one, a smooth spectrum of the colour only where nothing else is known. At
// the booth's paper it reads that spectrum times rho / pi.
TEST_F(SimulatorTest, TheBoothsLightIsMeasuredWithItsOwnSpectrum)
{
    // Three narrow lines of 210 over a base of 10. A smooth spectrum of the same colour could not
    // reproduce them, so a match proves that the scene's own samples were used.
    Spectrum36 spiky {};
    for (int i = 0; i < kSpectralSamples; ++i)
        spiky[i] = 10 + (i == 7 || i == 17 || i == 23 ? 200 : 0); // 450, 550 and 610 nm lines
    struct Case {
        const char* light;
        double lux, x, y;
        std::vector<double> spectrum;
        std::optional<Spectrum36> shape; // relative; none: only lux and colour are known
    };
    // The "lines" case leaves x and y at 0, so its colour can come from nothing but its spectrum.
    // The "greenish" case has no known shape, so for it only illuminance, colour and the paper
    // reading are checked.
    const Case cases[] = {
        { "D50", 2000, 0.3457, 0.3585, {}, daylightSpectrum(5003) },
        { "D65", 800, 0.3127, 0.3290, {}, daylightSpectrum(6504) },
        { "A", 1000, 0.4476, 0.4074, {}, planckianSpectrum(2856) },
        { "lines", 1500, 0, 0, std::vector<double>(spiky.begin(), spiky.end()), spiky },
        { "greenish", 900, 0.30, 0.40, {}, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        Scene scene;
        scene.booth.illuminance = c.lux;
        scene.booth.x = c.x;
        scene.booth.y = c.y;
        scene.booth.spectrum = c.spectrum;
        // Takes the expected chromaticity from the light itself and not from c.x and c.y, which
        // also works for the case that gives only a spectrum.
        const AmbientReading truth = readAmbient(scene.booth);
        auto& spectrel = make<SimulatedSpectrel>(std::string("/sim/spectrel/") + c.light);
        spectrel.useScene(scene);
        spectrel.plug();
        spectrel.setCalibrationStatus(1);
        SensorPlacement booth;
        booth.target = SensorPlacement::Target::Booth;
        booth.paperReflectance = 0.9;
        spectrel.placeSensor(booth);
        sink.clear();
        // The placement stays the same for both readings: the ambient mode reads the light falling
        // into the booth, r[0], and the emission mode the light coming off the paper, r[1].
        spectrel.setMode(V::kModeSpotAmbientLight);
        spectrel.handleCommand(command(V::kMeasure, std::string("/sim/spectrel/") + c.light));
        spectrel.setMode(V::kModeSpotEmission);
        spectrel.handleCommand(command(V::kMeasure, std::string("/sim/spectrel/") + c.light));
        const auto r = sink.responses();
        ASSERT_EQ(r.size(), 2u);
        const auto samples = valuesOf(measurementAt(r[0], 0), 2);
        ASSERT_EQ(samples.size(), size_t(kSpectralSamples));
        Spectrum36 irradiance;
        std::copy(samples.begin(), samples.end(), irradiance.begin());
        const Vec3 xyz = emissionXYZ(irradiance);
        EXPECT_NEAR(xyz[1], c.lux, c.lux * 1e-9) << "683 lm/W of the luminous part are the illuminance";
        EXPECT_NEAR(xyz[0] / (xyz[0] + xyz[1] + xyz[2]), truth.yxY[1], 0.0005);
        EXPECT_NEAR(xyz[1] / (xyz[0] + xyz[1] + xyz[2]), truth.yxY[0], 0.0005);
        if (c.shape) {
            // The light's own shape at its scale: the chromaticity gives the temperature to a few
            // kelvin, which moves no sample by more than a few thousandths of the 560 nm value.
            const double scale = irradiance[18] / (*c.shape)[18];
            double worst = 0;
            for (int i = 0; i < kSpectralSamples; ++i)
                worst = std::max(worst, std::fabs(irradiance[i] - scale * (*c.shape)[i]) / irradiance[18]);
            std::printf("booth lit by %s: largest difference from its spectrum %.5f of the 560 nm value\n", c.light,
                worst);
            // For "lines" the 560 nm sample is on the base of 10, so the bound is 0.05 in the
            // units of that spectrum, strict even for the lines of 210.
            EXPECT_LT(worst, 0.005);
        }
        // Checked sample by sample against the irradiance just measured, so it holds for the
        // greenish light too: a sample of 10 must come off the paper as 10 x 0.9 / pi = 2.865.
        const auto paper = valuesOf(measurementAt(r[1], 0), 2);
        ASSERT_EQ(paper.size(), size_t(kSpectralSamples));
        for (int i = 0; i < kSpectralSamples; ++i)
            EXPECT_NEAR(paper[i], irradiance[i] * 0.9 / M_PI, 1e-9 * c.lux) << 380 + 10 * i << " nm";
    }

    // A dark booth measures dark.
    Scene dark;
    // The scene is used as constructed, with no illuminance set for its booth.
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/dark");
    spectrel.useScene(dark);
    spectrel.plug();
    spectrel.setCalibrationStatus(1);
    SensorPlacement booth;
    booth.target = SensorPlacement::Target::Booth;
    spectrel.placeSensor(booth);
    spectrel.setMode(V::kModeSpotAmbientLight);
    sink.clear();
    spectrel.handleCommand(command(V::kMeasure, "/sim/spectrel/dark"));
    ASSERT_EQ(sink.responses().size(), 1u);
    // Exact zeros are asked for. A spectrum scaled by way of 0 / 0 would hold NaN, which is not
    // equal to 0 and would fail here.
    for (double v : valuesOf(measurementAt(sink.responses()[0], 0), 2))
        EXPECT_EQ(v, 0);
}

// The extras of the Spectrel are absent: there is no features attribute, and the black calibration
// is refused with 15.
TEST_F(SimulatorTest, PocketaHasTheHandHeldBehaviourWithoutExtras)
{
    auto& pocketa = make<SimulatedPocketa>("/sim/pocketa/1");
    pocketa.plug();
    const std::string path = "/sim/pocketa/1";
    EXPECT_EQ(pocketa.name(), "Pocketa");
    EXPECT_EQ(pocketa.record().attribute(V::kAttrFeatures), nullptr);
    pocketa.handleCommand(
        command(V::kSetAttribute, path, { { "key", "AutoCalibratesOnButtonPress" }, { "value", "false" } }));
    EXPECT_EQ(pocketa.record().attribute("AutoCalibratesOnButtonPress")->text, "false");
    // With its modes taken away the instrument reports an empty list in its latest status, and the
    // measure below is answered with 47, not with the 11 of an uncalibrated Spectrel.
    pocketa.setModes({});
    EXPECT_EQ(sink.statuses().back().modes.size(), 0u);
    sink.clear();
    pocketa.handleCommand(command(V::kCalibrateBlack, path));
    pocketa.handleCommand(command(V::kMeasure, path));
    ASSERT_EQ(sink.responses().size(), 2u);
    EXPECT_EQ(sink.responses()[0].code, 15);
    EXPECT_EQ(sink.responses()[1].code, 47);
}

TEST(SimulatedInstrumentFactory, MakesTheFiveFamiliesByName)
{
    // This test has no fixture, so it brings its own sink, declared first so that it outlives the
    // instruments which are handed its address.
    RecordingSink sink;
    for (const char* name : { "Spectrel", "Railvo", "Sheetra", "lm3", "Pocketa" }) {
        auto made = makeSimulatedInstrument(name, std::string("/sim/") + name, &sink);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->name(), name);
    }
    // Names are matched with their case, so "spectrel" makes nothing and the factory returns null.
    EXPECT_EQ(makeSimulatedInstrument("spectrel", "/sim/x", &sink), nullptr);
}

// The sensor rests on the display the scene names (where the program shows its patches), unless a
// test places it on one.
TEST_F(SimulatorTest, TheSensorReadsTheDisplayThePatchesAreShownOn)
{
    Scene scene = testScene();
    SceneDisplay& second = scene.displayForUpdate(1);
    // Both displays share the profile, so luminance is what tells them apart: 120 on display 0 and
    // 250 on display 1.
    second.profilePath = scene.display(0)->profilePath;
    second.luminance = 250;
    // Full white, at which the measured Y equals the luminance of the display.
    second.shown = { 1, 1, 1 };
    auto& lm3 = make<SimulatedLm3>("/sim/lm3/two");
    lm3.plug();
    const struct {
        int sensorDisplay;
        int placed;
        double luminance;
    } cases[]
        = { { 0, SensorPlacement::kSensorDisplay, 120 }, { 1, SensorPlacement::kSensorDisplay, 250 }, { 1, 0, 120 } };
    // The first two cases leave the choice to the scene and follow its sensorDisplay, 0 and then
    // 1. The third names display 0 while the scene says 1, and the placement wins with 120.
    for (const auto& c : cases) {
        scene.sensorDisplay = c.sensorDisplay;
        // The scene is handed over again in each round, after sensorDisplay has changed and before
        // the sensor is placed.
        lm3.useScene(scene);
        SensorPlacement placement;
        placement.display = c.placed;
        lm3.placeSensor(placement);
        sink.clear();
        lm3.handleCommand(command(V::kMeasure, "/sim/lm3/two"));
        const auto r = sink.responses();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NEAR(valuesOf(measurementAt(r[0], 0), 0)[1], c.luminance, 1e-6) << c.sensorDisplay << " " << c.placed;
    }
}
