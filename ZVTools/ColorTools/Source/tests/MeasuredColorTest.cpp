// Measured colours from device measurements made with the framework's builder: one measured
// value per illumination condition, the illuminance of ambient readings, averaging, the default
// Lab, and the condition names.
#include <gmock/gmock.h>

#include <mutex>
#include <string>
#include <vector>

#include "DeviceException.h"
#include "LabColorValue.h"
#include "MeasuredColor.h"
#include "MeasuredColorTestSupport.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"
#include "ZevrinDevice/ZVLog.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using namespace ZVCT;

namespace {

using MeasuredColorTest = MeasuredColorTestBase;

// The colour spaces a measured value holds, in its order.
std::vector<ZVColorSpace> spacesOf(const MeasuredColorValue& value)
{
    std::vector<ZVColorSpace> spaces;
    // A space held twice is listed twice here, so a comparison with ElementsAre also catches
    // duplicates.
    for (const ColorValue* held : value.colorValues())
        spaces.push_back(held->colorSpace());
    return spaces;
}

// The result follows the iteration order of the colour, which the tests rely on when they index
// it: with M0, M2, M1 in this list, colour[1] is the M2 value.
std::vector<int> modesOf(const MeasuredColor& colour)
{
    std::vector<int> modes;
    for (const MeasuredColorValue* value : colour)
        modes.push_back(value->measurementCondition());
    return modes;
}

// A space the value does not hold gives an empty vector, so a missing colour value shows up as a
// failed comparison and not as a null dereference.
std::vector<double> coordinatesIn(const MeasuredColorValue& value, ZVColorSpace space)
{
    ColorValue* held = nullptr;
    if (!value.colorValue(space, held))
        return {};
    return toStd(held->coordinates());
}

// Collects the framework's log lines while it lives.
class FrameworkLog {
public:
    // The sink gets the address of this object as its context, so the object has to stay where it
    // is until the destructor takes the sink away. The mutex member already rules out copying and
    // moving.
    FrameworkLog() { ZVLogSetSink(&FrameworkLog::collect, this); }
    ~FrameworkLog() { ZVLogSetSink(nullptr, nullptr); }
    std::vector<std::string> lines() const
    {
        // The lines are copied out under the lock, so the caller can look at its copy while
        // further lines are still being added.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    // Static because the sink is a plain function pointer without an object; the instance comes
    // back through the context given at registration.
    static void collect(void* context, const char*, ZVLogLevel, const char* text)
    {
        auto* self = static_cast<FrameworkLog*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // Storing the text as a std::string copies the characters, so nothing depends on how long
        // the pointer stays valid after the callback returns.
        self->m_lines.push_back(text);
    }

    // Mutable so that the const method lines() can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Covers sorting of representations by condition. Both mode names must lead to the same result, so
// the whole body runs once for either one.
TEST_F(MeasuredColorTest, ReflectiveReadingsGiveOneValuePerCondition)
{
    for (const char* mode : { "Reflective", "OBC" }) {
        // The spectra name M0 and M2 and the Lab rows then add M1, which gives M0, M2, M1 although
        // M1 is no neighbour of M0 in the list. The M3 row and the last row, which has no
        // condition, must leave no trace in the colour.
        const ZevrinDevice::Measurement measurement = buildMeasurement(mode,
            {
                spectral36(0.10, "M0"),
                { "Lab", { 95.1, -0.4, 2.2 }, "M0" },
                spectral36(0.30, "M2"),
                { "Lab", { 94.8, -0.3, -1.0 }, "M2" },
                { "Lab", { 94.9, -0.3, 1.1 }, "M1" },
                { "XYZ", { 88.1, 91.4, 75.0 }, "M0" },
                { "Lab", { 50.0, 0.0, 0.0 }, "M3" },
                { "Lab", { 40.0, 0.0, 0.0 } },
            });
        MeasuredColor colour;
        ASSERT_TRUE(colour.setMeasuredColorValues(measurement)) << mode;
        // In the order the representations of each space name them; unknown and missing
        // conditions are skipped without a word.
        EXPECT_THAT(modesOf(colour), ElementsAre(eIlluminationM0, eIlluminationM2, eIlluminationM1)) << mode;
        // Only a Lab row names M1, so its value holds that single space; nothing is borrowed from
        // the other conditions.
        EXPECT_THAT(spacesOf(*colour[2]), ElementsAre(kZVColorSpaceLab));

        const MeasuredColorValue& m0 = *colour[0];
        // The spaces stand in the order in which they first appear in the measurement: Spectral,
        // then Lab, then XYZ.
        EXPECT_THAT(spacesOf(m0), ElementsAre(kZVColorSpaceSpectral, kZVColorSpaceLab, kZVColorSpaceXYZ));
        EXPECT_EQ(coordinatesIn(m0, kZVColorSpaceSpectral), spectrumSamples(36, 0.10));
        EXPECT_THAT(coordinatesIn(m0, kZVColorSpaceLab), ElementsAre(95.1, -0.4, 2.2));
        EXPECT_THAT(coordinatesIn(m0, kZVColorSpaceXYZ), ElementsAre(88.1, 91.4, 75.0));
        // No patch was set on the colour, so its values have none either.
        EXPECT_EQ(m0.parentPatch(), nullptr);

        const MeasuredColorValue& m2 = *colour[1];
        EXPECT_THAT(spacesOf(m2), ElementsAre(kZVColorSpaceSpectral, kZVColorSpaceLab));
        EXPECT_THAT(coordinatesIn(m2, kZVColorSpaceLab), ElementsAre(94.8, -0.3, -1.0));
        // A typed pointer is needed to reach the spectral range, because the base class pointer
        // gives only the coordinates and the space. Both asserts must hold before the pointer is
        // used.
        SpectralColorValue* spectrum = nullptr;
        ColorValue* held = nullptr;
        ASSERT_TRUE(m2.colorValue(kZVColorSpaceSpectral, held));
        ASSERT_TRUE(held->toSpectral(spectrum));
        EXPECT_EQ(spectrum->spectralRange().count, 36);
        EXPECT_EQ(spectrum->spectralRange().first, 380);
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(MeasuredColorTest, EmissiveAndAmbientReadings)
{
    // These rows carry no condition. For emissive and ambient modes the mode itself decides the
    // condition, whereas a reflective row without one is skipped.
    const ZevrinDevice::Measurement emissive = buildMeasurement("Emissive",
        {
            { "XYZ", { 95.0, 100.0, 108.9 } },
            { "yxY", { 0.329, 0.313, 100.0 } },
            // A 31-sample spectrum, as the colorimeters' spectral mode gives it.
            { "Spectral", spectrumSamples(31, 0.002), nullptr, 400, 700 },
        });
    MeasuredColor colour;
    ASSERT_TRUE(colour.setMeasuredColorValues(emissive));
    ASSERT_THAT(modesOf(colour), ElementsAre(eIlluminationEmissive));
    // Three spaces end up in one value because the mode yields a single condition.
    EXPECT_THAT(spacesOf(*colour[0]), ElementsAre(kZVColorSpaceXYZ, kZVColorSpaceYxy, kZVColorSpaceSpectral));
    EXPECT_EQ(coordinatesIn(*colour[0], kZVColorSpaceSpectral), spectrumSamples(31, 0.002));

    // The LUX row has two numbers, and the first one, 512.5, is the illuminance read back below.
    const ZevrinDevice::Measurement ambient = buildMeasurement("Ambient",
        {
            { "Lab", { 70.0, 2.0, 9.0 } },
            { "LUX", { 512.5, 1.0 } },
        });
    MeasuredColor room;
    ASSERT_TRUE(room.setMeasuredColorValues(ambient));
    ASSERT_THAT(modesOf(room), ElementsAre(eIlluminationAmbient));
    EXPECT_THAT(spacesOf(*room[0]), ElementsAre(kZVColorSpaceLab)) << "the illuminance is no colour value";
    double lux = 0.0;
    ASSERT_TRUE(room[0]->lux(lux));
    EXPECT_EQ(lux, 512.5);
    EXPECT_EQ(room[0]->mConditionString(), "Ambient");
    EXPECT_THAT(log.texts(), IsEmpty());
}

// An illuminance row without numbers is no error for the filling: the Lab value beside it is still
// stored, and the gap shows only when the illuminance is asked for.
TEST_F(MeasuredColorTest, IlluminanceWithoutAValueStaysUndefined)
{
    const ZevrinDevice::Measurement ambient = buildMeasurement("Ambient",
        {
            { "LUX", {} },
            { "Lab", { 70.0, 2.0, 9.0 } },
        });
    MeasuredColor room;
    ASSERT_TRUE(room.setMeasuredColorValues(ambient));
    ASSERT_THAT(modesOf(room), ElementsAre(eIlluminationAmbient));
    EXPECT_THAT(spacesOf(*room[0]), ElementsAre(kZVColorSpaceLab));
    // The 7.0 is a marker: lux() returns false and must leave the caller's variable as it was.
    double lux = 7.0;
    EXPECT_FALSE(room[0]->lux(lux));
    EXPECT_EQ(lux, 7.0);
    // The single line comes from the call to lux(); filling from the empty row logged nothing.
    EXPECT_THAT(log.texts(), ElementsAre("MeasuredColorValue::lux(): Value not defined."));
}

TEST_F(MeasuredColorTest, UnknownModesStoreNothing)
{
    // The lower-case name is in the list because mode names are matched with their case:
    // "Reflective" works, "reflective" counts as unknown.
    for (const char* mode : { "Unknown", "reflective" }) {
        const ZevrinDevice::Measurement measurement = buildMeasurement(mode,
            {
                { "Lab", { 50.0, 0.0, 0.0 }, "M0" },
                { "XYZ", { 18.0, 19.0, 20.0 }, "M0" },
            });
        MeasuredColor colour;
        // An unknown mode returns true with nothing stored, so a caller that needs a colour has to
        // check isEmpty() as well as the result.
        EXPECT_TRUE(colour.setMeasuredColorValues(measurement));
        EXPECT_TRUE(colour.isEmpty());
        const QString line = QStringLiteral("Unable to create MeasureColorValue from ZVD Measurement for illumination "
                                            "mode [%1]")
                                 .arg(QLatin1String(mode));
        // take() also empties the log, so the second mode is judged by its own two lines alone,
        // one for the Lab row and one for the XYZ row.
        EXPECT_THAT(log.take(), ElementsAre(line, line)) << "once per representation";
    }
}

TEST_F(MeasuredColorTest, RepresentationsThatMakeNoValueStopTheFilling)
{
    // One broken representation with the log lines it must cause, in the order in which they are
    // written.
    struct Case {
        const char* what;
        RepSpec bad;
        std::vector<QString> lines;
    };
    const QString failed = QStringLiteral(
        "MeasuredColor::setMeasuredColorValues: Unable to convert MeasurementRep into MeasureColorValue");
    // The three rows fail at different depths. Density has no colour class at all, the Lab has two
    // coordinates where three are needed, and the XYZ has none, which gives no line about the
    // count.
    const Case cases[] = {
        { "a space without a class", { "Density", { 1.2, 1.3, 1.4 }, "M0" },
            { "ColorValue::factoryHelper(): Create class failed for colorspace 29.",
                "Unable to create color value from colorspace [29]", failed } },
        { "a short Lab", { "Lab", { 50.0, 1.0 }, "M2" },
            { "LabColorValue: Expected 3 coordinates, got 2.",
                "Unable to create color value from ZevrinDevice::Measurement", failed } },
        { "an empty XYZ", { "XYZ", {}, "M0" },
            { "Unable to create color value from ZevrinDevice::Measurement", failed } },
    };
    for (const Case& c : cases) {
        // The good Lab comes first, so one value is already stored when the broken row is reached.
        const ZevrinDevice::Measurement measurement = buildMeasurement("Reflective",
            {
                { "Lab", { 95.1, -0.4, 2.2 }, "M0" },
                c.bad,
            });
        MeasuredColor colour;
        // The result is false although the colour is not empty; a failed call is not rolled back.
        EXPECT_FALSE(colour.setMeasuredColorValues(measurement)) << c.what;
        // What was stored before the failure stays.
        ASSERT_THAT(modesOf(colour), ElementsAre(eIlluminationM0)) << c.what;
        EXPECT_THAT(coordinatesIn(*colour[0], kZVColorSpaceLab), ElementsAre(95.1, -0.4, 2.2)) << c.what;
        // Still one colour value: the broken XYZ adds no half-made entry to M0. Likewise the short
        // Lab leaves no empty M2 value behind, as the check of the conditions shows.
        EXPECT_EQ(colour[0]->colorValueCount(), 1) << c.what;
        // The lines run from the innermost failure outwards, and the line of
        // setMeasuredColorValues comes last.
        EXPECT_EQ(log.take(), QStringList(c.lines.begin(), c.lines.end())) << c.what;
    }
}

TEST_F(MeasuredColorTest, ASpectrumOfAnotherLengthThanItsRangeIsRefused)
{
    // Made without the builder, which would refuse it.
    ZVMeasurementRef made = ZVMeasurementCreate();
    ZVStringRef mode = ZVStringCreateWithCString("Reflective");
    ZVMeasurementSetMode(made, mode);
    ZVMeasurementColorRef spectrum = ZVMeasurementColorCreate();
    ZVStringRef space = ZVStringCreateWithCString("Spectral");
    ZVMeasurementColorSetColorSpace(spectrum, space);
    const std::vector<double> values = spectrumSamples(20, 0.1);
    ZVMeasurementColorSetDoubleValues(spectrum, values.data(), ZVIndex(values.size()));
    // From 380 to 730 in steps of 10 makes (730 - 380) / 10 + 1 = 36 samples, while only 20 values
    // were set above. That difference is what the conversion must notice.
    ZVMeasurementColorSetSpectralRange(spectrum, 380, 730, 10);
    ZVStringRef key = ZVStringCreateWithCString("Illumination");
    ZVStringRef m0 = ZVStringCreateWithCString("M0");
    // Without this attribute the reflective reading would have no condition and would be skipped
    // quietly, before its length could be examined.
    ZVMeasurementColorSetAttribute(spectrum, key, m0);
    ZVMeasurementAddColor(made, spectrum);
    // These references are released after their last direct use. The measurement itself is left
    // out, because the wrapper on the next line still needs it.
    for (ZVTypeRef object : { ZVTypeRef(mode), ZVTypeRef(spectrum), ZVTypeRef(space), ZVTypeRef(key), ZVTypeRef(m0) })
        ZVRelease(object);
    const ZevrinDevice::Measurement measurement(made, true);

    MeasuredColor colour;
    EXPECT_FALSE(colour.setMeasuredColorValues(measurement));
    // The refused spectrum was the only reading for M0, so not even an empty M0 value may remain.
    EXPECT_TRUE(colour.isEmpty());
    EXPECT_THAT(log.texts(),
        ElementsAre("SpectralColorValue: Expected 36 coordinates, got 20.",
            "Unable to create color value from ZevrinDevice::Measurement",
            "MeasuredColor::setMeasuredColorValues: Unable to convert MeasurementRep into MeasureColorValue"));
}

// Within one measurement the last representation of a space wins when the colour is filled.
// MeasuredColorValue::addColorValues works the other way round and takes the first.
TEST_F(MeasuredColorTest, ASecondRepresentationOfASpaceReplacesTheFirst)
{
    const ZevrinDevice::Measurement measurement = buildMeasurement("Reflective",
        {
            { "Lab", { 95.1, -0.4, 2.2 }, "M0" },
            { "XYZ", { 88.1, 91.4, 75.0 }, "M0" },
            { "Lab", { 60.0, 5.0, 6.0 }, "M0" },
        });
    MeasuredColor colour;
    ASSERT_TRUE(colour.setMeasuredColorValues(measurement));
    ASSERT_EQ(colour.size(), 1);
    // The second Lab takes the place of the first, so Lab stays ahead of XYZ and is not moved to
    // the end.
    EXPECT_THAT(spacesOf(*colour[0]), ElementsAre(kZVColorSpaceLab, kZVColorSpaceXYZ));
    EXPECT_THAT(coordinatesIn(*colour[0], kZVColorSpaceLab), ElementsAre(60.0, 5.0, 6.0));

    // Filling again adds to the values already held.
    const ZevrinDevice::Measurement more = buildMeasurement("Reflective",
        {
            { "Lab", { 30.0, 0.0, 0.0 }, "M2" },
            spectral36(0.2, "M0"),
        });
    ASSERT_TRUE(colour.setMeasuredColorValues(more));
    // The second measurement names M2 before M0, yet M0 keeps index 0 because it was already held;
    // M2 is new and goes to the end.
    EXPECT_THAT(modesOf(colour), ElementsAre(eIlluminationM0, eIlluminationM2));
    // The spectrum joins the M0 value from the first filling, whose Lab and XYZ stay as they were.
    EXPECT_THAT(spacesOf(*colour[0]), ElementsAre(kZVColorSpaceLab, kZVColorSpaceXYZ, kZVColorSpaceSpectral));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(MeasuredColorTest, AMeasurementWithoutHandleThrowsTheDeviceException)
{
    ZevrinDevice::Measurement measurement = buildMeasurement("Reflective", { { "Lab", { 1, 2, 3 }, "M0" } });
    // From here on the wrapper has no handle, so the first query made through it throws.
    measurement.deallocate();
    // Set up only after the measurement is built and emptied, so that it collects nothing but the
    // lines of the failing call.
    FrameworkLog frameworkLog;
    MeasuredColor colour;
    try {
        colour.setMeasuredColorValues(measurement);
        // Reached only if nothing was thrown. It records the failure without leaving the test, so
        // the checks after the catch block still run.
        ADD_FAILURE() << "no exception";
    } catch (const ZevrinDevice::DeviceException& e) {
        EXPECT_STREQ(e.what(), "NULL ZVTypeRef");
        EXPECT_EQ(e.file(), "Measurement.h");
    }
    EXPECT_TRUE(colour.isEmpty());
    // This snapshot is taken before the second throw below, which therefore cannot change the
    // count of one.
    const std::vector<std::string> lines = frameworkLog.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The line number within the header is left open; only the text before it is compared.
    EXPECT_THAT(lines[0], StartsWith("DeviceException in 'Measurement.h' at line "));
    EXPECT_THAT(lines[0], HasSubstr("availableColorspaceRepresentations"));

    MeasuredColorValue value(eIlluminationM0, nullptr);
    // The exception also passes through when a single value is filled directly, and the value
    // stays empty.
    EXPECT_THROW(value.addColorValues(measurement), ZevrinDevice::DeviceException);
    EXPECT_EQ(value.colorValueCount(), 0);
    // The framework reports through its own sink, so the log kept by the fixture stays empty even
    // though two exceptions were thrown.
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(MeasuredColorTest, AddColorValuesTakesOneRepresentationPerSpace)
{
    const ZevrinDevice::Measurement measurement = buildMeasurement("Emissive",
        {
            { "XYZ", { 95.0, 100.0, 108.9 } },
            { "Lab", { 100.0, 0.0, 0.0 } },
            { "XYZ", { 1.0, 1.0, 1.0 } },
            { "LUX", { 80.0 } },
        });
    MeasuredColorValue value(eIlluminationEmissive, nullptr);
    // Called directly on a value, this takes the representations without sorting them by
    // condition.
    ASSERT_TRUE(value.addColorValues(measurement));
    EXPECT_THAT(spacesOf(value), ElementsAre(kZVColorSpaceXYZ, kZVColorSpaceLab));
    EXPECT_THAT(coordinatesIn(value, kZVColorSpaceXYZ), ElementsAre(95.0, 100.0, 108.9)) << "the first XYZ";
    double lux = 0.0;
    EXPECT_TRUE(value.lux(lux));
    EXPECT_EQ(lux, 80.0);

    // Only two lines are expected here; the closing line seen in the other tests belongs to
    // MeasuredColor::setMeasuredColorValues, which is not involved.
    const ZevrinDevice::Measurement bad = buildMeasurement("Emissive", { { "Density", { 1.0 } } });
    EXPECT_FALSE(value.addColorValues(bad));
    EXPECT_THAT(log.texts(),
        ElementsAre("ColorValue::factoryHelper(): Create class failed for colorspace 29.",
            "Unable to create color value from colorspace [29]"));
}

TEST_F(MeasuredColorTest, RepeatedReadingsAverage)
{
    MeasuredColorValue first(eIlluminationM0, nullptr);
    // The value takes over the object made with new, so the test does not delete it.
    first.addColorValue(new LabColorValue(50, 10, -10, kZVIlluminantD50, kZVObserver2Degree));
    first.addColorValue(new XYZColorValue(20, 21, 22));
    MeasuredColorValue second(eIlluminationM0, nullptr);
    second.addColorValue(new LabColorValue(52, 12, -14, kZVIlluminantD50, kZVObserver2Degree));
    second.addColorValue(new XYZColorValue(22, 23, 26));
    // Averaging is sum() followed by divide() with the number of readings. For Lab that gives (50
    // + 52) / 2 = 51, (10 + 12) / 2 = 11 and (-10 - 14) / 2 = -12.
    ASSERT_TRUE(first.sum(second));
    ASSERT_TRUE(first.divide(2));
    EXPECT_THAT(coordinatesIn(first, kZVColorSpaceLab), ElementsAre(51, 11, -12));
    EXPECT_THAT(coordinatesIn(first, kZVColorSpaceXYZ), ElementsAre(21, 22, 24));

    MeasuredColorValue three(eIlluminationM0, nullptr);
    // addColorValue accepts the same space repeatedly, unlike filling from a measurement. Here
    // that is used to get three entries against the two in first.
    three.addColorValue(new XYZColorValue(1, 1, 1));
    three.addColorValue(new XYZColorValue(1, 1, 1));
    three.addColorValue(new XYZColorValue(1, 1, 1));
    EXPECT_FALSE(three.sum(first));
    EXPECT_THAT(log.take(), ElementsAre("MeasuredColorValue::sum(): sizes are different: this=3, mc=2"));
    EXPECT_EQ(three.colorValueCount(kZVColorSpaceXYZ), 3);

    // Pairs are made by position, not by colour space.
    MeasuredColorValue swapped(eIlluminationM0, nullptr);
    swapped.addColorValue(new XYZColorValue(1, 1, 1));
    swapped.addColorValue(new LabColorValue(1, 1, 1, kZVIlluminantD50, kZVObserver2Degree));
    // The result is true although neither pair can be added: only a difference in size makes sum()
    // fail. Mismatched spaces are reported in the log alone.
    EXPECT_TRUE(first.sum(swapped));
    EXPECT_THAT(log.take(),
        ElementsAre("ColorValue::operator+=(): colorspace mismatch (1, 0).",
            "ColorValue::operator+=(): colorspace mismatch (0, 1)."));
    // A mismatched pair leaves its left side unchanged, so the averages from above are still
    // there.
    EXPECT_THAT(coordinatesIn(first, kZVColorSpaceLab), ElementsAre(51, 11, -12));
}

TEST_F(MeasuredColorTest, IlluminanceAndColourTemperatureAreReportedOnlyWhenDefined)
{
    struct Case {
        eIlluminationMode mode;
        double kelvin;
        bool defined;
        const char* message;
    };
    // The M0 row with the default value reports a missing value and not a wrong condition, so the
    // value is checked first. The condition is looked at only once a temperature is set, as with
    // M0 and 5000.
    const Case cases[] = {
        { eIlluminationAmbient, 5000.0, true, nullptr },
        { eIlluminationEmissive, 6500.0, true, nullptr },
        { eIlluminationEmissive, MeasuredColorValue::DEFAULT_DOUBLE_VALUE, false,
            "MeasuredColorValue::colorTemperature(): Value not defined." },
        { eIlluminationM0, MeasuredColorValue::DEFAULT_DOUBLE_VALUE, false,
            "MeasuredColorValue::colorTemperature(): Value not defined." },
        { eIlluminationM0, 5000.0, false,
            "MeasuredColorValue::colorTemperature(): Measurement condition must be ambient or emissive. Found 0." },
        { eIlluminationUnknown, 5000.0, false,
            "MeasuredColorValue::colorTemperature(): Measurement condition must be ambient or emissive. Found -1." },
    };
    for (const Case& c : cases) {
        MeasuredColorValue value(c.mode, nullptr);
        value.setColorTemperature(c.kelvin);
        // The 1.0 differs from the temperatures in the table, so a write to the output on failure
        // would be seen.
        double out = 1.0;
        EXPECT_EQ(value.colorTemperature(out), c.defined) << c.mode << " " << c.kelvin;
        EXPECT_EQ(out, c.defined ? c.kelvin : 1.0);
        if (c.message)
            EXPECT_THAT(log.take(), ElementsAre(c.message));
        else
            EXPECT_THAT(log.take(), IsEmpty());
    }
    MeasuredColorValue value;
    double out = 0.0;
    EXPECT_FALSE(value.lux(out));
    EXPECT_THAT(log.take(), ElementsAre("MeasuredColorValue::lux(): Value not defined."));
    // Zero is a defined illuminance, distinct from the default that means no value. The value was
    // built without a condition, so lux() does not insist on ambient or emissive as
    // colorTemperature() does.
    value.setLux(0.0);
    EXPECT_TRUE(value.lux(out));
}

TEST_F(MeasuredColorTest, DefaultLabComesFromXyzThenSpectrumThenAD50Lab)
{
    LabColorValue out;
    MeasuredColorValue d65Only(eIlluminationM0, nullptr);
    d65Only.addColorValue(new LabColorValue(50, 1, 2, kZVIlluminantD65, kZVObserver2Degree));
    // A Lab value for another illuminant is not adapted to D50; the conversion simply fails, and
    // without a log line, as the empty log further down confirms.
    EXPECT_FALSE(d65Only.convertToDefaultLab(out));

    MeasuredColorValue d50(eIlluminationM0, nullptr);
    // The D65 Lab stands first to show that the search goes on past it to the D50 entry.
    d50.addColorValue(new LabColorValue(50, 1, 2, kZVIlluminantD65, kZVObserver2Degree));
    d50.addColorValue(new LabColorValue(40, 3, 4, kZVIlluminantD50, kZVObserver2Degree));
    ASSERT_TRUE(d50.convertToDefaultLab(out));
    EXPECT_THAT(toStd(out.coordinates()), ElementsAre(40, 3, 4));

    // A spectrum wins over a Lab value; the D50 white is L* 100.
    MeasuredColorValue spectral(eIlluminationM0, nullptr);
    // The Lab is added before the spectrum, so the result of 100 instead of 40 shows that the kind
    // of value decides and not its position.
    spectral.addColorValue(new LabColorValue(40, 3, 4, kZVIlluminantD50, kZVObserver2Degree));
    spectral.addColorValue(new SpectralColorValue(QVector<double>(36, 1.0), eCalibrationStandardZVGA));
    ASSERT_TRUE(spectral.convertToDefaultLab(out));
    EXPECT_NEAR(out.L(), 100.0, 0.01);

    // XYZ first (a 20 % grey is L* 51.84); when it fails the spectrum is used.
    spectral.addColorValue(new XYZColorValue(0.2 * 96.42, 20.0, 0.2 * 82.49));
    ASSERT_TRUE(spectral.convertToDefaultLab(out));
    EXPECT_NEAR(out.L(), 51.84, 0.05);
    EXPECT_THAT(log.take(), IsEmpty());
    // The forced failure is used up by the XYZ attempt, so the spectrum that follows converts
    // normally and gives 100 again. The XYZ error is still logged although the whole call
    // succeeds.
    KLTestFailNextCall("ZVCreateD502degLabColorSpaceDefinition", KL_FAILURE);
    ASSERT_TRUE(spectral.convertToDefaultLab(out));
    EXPECT_NEAR(out.L(), 100.0, 0.01);
    EXPECT_THAT(
        log.take(), ElementsAre("XYZColorValue::convertTo(): ZVCreateD502degLabColorSpaceDefinition() failed."));
}

TEST_F(MeasuredColorTest, SrgbComesFromTheSpectrumElseTheLab)
{
    RgbColorValue rgb;
    MeasuredColorValue spectral(eIlluminationM0, nullptr);
    spectral.addColorValue(new SpectralColorValue(QVector<double>(36, 1.0), eCalibrationStandardZVGA));
    // The Lab is black, so a green of 255 can only have come from the white spectrum.
    spectral.addColorValue(new LabColorValue(0, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    ASSERT_TRUE(spectral.convertToSrgb(rgb));
    EXPECT_NEAR(rgb.G(), 255.0, 0.5);

    // A spectrum that fails is not followed by the Lab value.
    KLTestFailNextCall("ZVConvertSpectralToSrgb", KL_FAILURE);
    // This differs from convertToDefaultLab, which moves on to the next source after a failure:
    // here the choice is made once, by what the value holds.
    EXPECT_FALSE(spectral.convertToSrgb(rgb));
    // The blank at the start of the second message is part of the text and has to match.
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue::convertTo(sRGB): ZVConvertSpectralToSrgb() failed. Error=1.",
            " MeasuredColorValue::convertTo(sRGB): spectral-to-srgb failed."));

    MeasuredColorValue lab(eIlluminationM0, nullptr);
    lab.addColorValue(new LabColorValue(100, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    ASSERT_TRUE(lab.convertToSrgb(rgb));
    EXPECT_NEAR(rgb.G(), 255.0, 1.0);
    EXPECT_THAT(log.take(), IsEmpty());

    // XYZ alone is no source for sRGB, although convertToDefaultLab accepts it.
    MeasuredColorValue xyzOnly(eIlluminationEmissive, nullptr);
    xyzOnly.addColorValue(new XYZColorValue(1, 1, 1));
    EXPECT_FALSE(xyzOnly.convertToSrgb(rgb));
    EXPECT_THAT(log.take(), ElementsAre(" MeasuredColorValue::convertTo(sRGB): No spectral or lab values found."));
}

TEST_F(MeasuredColorTest, CopiesAreDeepAndBelongToNoPatch)
{
    Patch patch;
    MeasuredColorValue* m0 = new MeasuredColorValue(eIlluminationM0, nullptr);
    m0->addColorValue(new LabColorValue(50, 1, 2, kZVIlluminantD65, kZVObserver10Degree));
    // 31 samples from 400 in steps of 10 end at 700. The range and the calibration standard are
    // set explicitly so that the copy can be checked for both.
    m0->addColorValue(
        new SpectralColorValue(QVector<double>(31, 0.5), SpectralRange(31, 400, 10), eCalibrationStandardKVDI));
    m0->setLux(3.0);
    m0->setColorTemperature(4000.0);
    MeasuredColor colour;
    // The colour takes over this pointer itself, which is why m0 can still be used below to look
    // at the held value.
    ASSERT_TRUE(colour.setMeasuredColorValue(m0));
    // The patch is passed down through the measured value to the colour values inside it, as the
    // two checks below show.
    colour.setParentPatch(&patch);
    EXPECT_EQ(m0->parentPatch(), &patch);
    EXPECT_EQ(m0->colorValues().at(0)->parentPatch(), &patch);

    // The copy has its own measured values and colour values. Their data is carried over, but the
    // link to the patch is dropped at both levels.
    const MeasuredColor copied(colour);
    ASSERT_EQ(copied.size(), 1);
    const MeasuredColorValue& value = *copied[0];
    EXPECT_NE(&value, m0);
    EXPECT_EQ(value.parentPatch(), nullptr);
    EXPECT_EQ(value.measurementCondition(), eIlluminationM0);
    double number = 0.0;
    EXPECT_TRUE(value.lux(number));
    EXPECT_EQ(number, 3.0);
    ASSERT_EQ(value.colorValueCount(), 2);
    LabColorValue* lab = nullptr;
    ASSERT_TRUE(value.colorValues().at(0)->toLab(lab));
    EXPECT_EQ(lab->illuminant(), kZVIlluminantD65);
    EXPECT_EQ(lab->observer(), kZVObserver10Degree);
    EXPECT_EQ(lab->parentPatch(), nullptr);
    SpectralColorValue* spectrum = nullptr;
    ASSERT_TRUE(value.colorValues().at(1)->toSpectral(spectrum));
    EXPECT_EQ(spectrum->spectralRange().count, 31);
    EXPECT_EQ(spectrum->calibrationStandard(), eCalibrationStandardKVDI);

    // A copied value replaces the held value of its condition in place.
    MeasuredColorValue m2(eIlluminationM2, nullptr);
    MeasuredColorValue newM0(eIlluminationM0, nullptr);
    newM0.addColorValue(new XYZColorValue(1, 2, 3));
    // Assigning a pointer stores a copy, in contrast to setMeasuredColorValue. That is what allows
    // objects on the stack here.
    colour = &m2;
    colour = &newM0;
    EXPECT_THAT(modesOf(colour), ElementsAre(eIlluminationM0, eIlluminationM2));
    EXPECT_THAT(spacesOf(*colour[0]), ElementsAre(kZVColorSpaceXYZ));
    EXPECT_EQ(newM0.colorValueCount(), 1) << "the caller keeps its value";

    MeasuredColorValue* found = nullptr;
    // The lookups in MeasuredColor set the output to null on a miss, whereas colorValueByIndex
    // below leaves it alone.
    EXPECT_FALSE(colour.measuredColorValue(eIlluminationAmbient, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(colour.measuredColorValue(eIlluminationM2, found));
    // The lookup hands out the held object itself and not a copy.
    EXPECT_EQ(found, colour[1]);
    EXPECT_FALSE(colour.measuredColorByIndex(2, found));
    EXPECT_EQ(found, nullptr);
    XYZColorValue sentinel;
    ColorValue* held = &sentinel;
    // The M0 value now holds one entry, so -1 and 1 are the nearest indices on either side of the
    // valid 0.
    EXPECT_FALSE(colour[0]->colorValueByIndex(-1, held));
    EXPECT_FALSE(colour[0]->colorValueByIndex(1, held));
    EXPECT_EQ(held, &sentinel) << "out untouched";

    colour.releaseAllMeasuredColors();
    // Without a condition the lookup has nothing to offer once the colour is empty, so it too
    // fails and clears the output.
    EXPECT_FALSE(colour.measuredColorValue(found));
    EXPECT_EQ(found, nullptr);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(MeasuredColorTest, ConditionNames)
{
    struct Case {
        IlluminationModeList modes;
        eIllumStringFormat format;
        QString text;
    };
    // Names are joined with a slash in the order given, so M0, M2, M1 is not sorted. An empty list
    // gives an empty string, while ambient in the bracketed format and a format outside the
    // enumeration give "<error>".
    const Case cases[] = {
        { { eIlluminationM0, eIlluminationAmbient }, eIllumStringShort, "M0/Amb" },
        { { eIlluminationM0, eIlluminationM2, eIlluminationM1 }, eIllumStringShort, "M0/M2/M1" },
        { { eIlluminationAmbient }, eIllumStringBracketed, "<error>" },
        { {}, eIllumStringShort, "" },
        { { eIlluminationM2, eIlluminationEmissive }, eIllumStringLong, "M2 (UV Excluded)/Emissive Measurements" },
        { { eIlluminationUnknown, eIlluminationCustom, eIlluminationM0 }, eIllumStringBracketed,
            "Unknown/Custom/UV included [M0]" },
        { { eIlluminationM0 }, static_cast<eIllumStringFormat>(0), "<error>" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.modes.toString(c.format), c.text) << c.text.toStdString();
    const IlluminationModeList pair { eIlluminationM1, eIlluminationEmissive };
    // The list form gives one string per condition with the same short names but without the
    // slash.
    EXPECT_EQ(pair.toStringList(eIllumStringShort), QStringList({ "M1", "Esv" }));

    // The custom condition reads "Unknown" here, although the list formatting above calls it
    // "Custom"; the two sets of names are separate.
    const std::pair<eIlluminationMode, const char*> names[] = {
        { eIlluminationM0, "M0" },
        { eIlluminationM1, "M1" },
        { eIlluminationM2, "M2" },
        { eIlluminationCustom, "Unknown" },
        { eIlluminationAmbient, "Ambient" },
        { eIlluminationEmissive, "Emissive" },
        { eIlluminationUnknown, "Unknown" },
    };
    for (const auto& [mode, name] : names)
        EXPECT_EQ(MeasuredColorValue(mode, nullptr).mConditionString(), name) << mode;
}

} // namespace
