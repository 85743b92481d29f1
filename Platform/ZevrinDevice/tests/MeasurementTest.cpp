#include <cmath>
#include <functional>

#include "FrameworkTestSupport.h"

namespace {

using MeasurementTest = FrameworkTest;

std::vector<double> spectrum(size_t count, double start)
{
    std::vector<double> v;
    for (size_t i = 0; i < count; ++i)
        v.push_back(start + 0.01 * double(i));
    return v;
}

std::vector<double> valuesOf(ZVMeasurementColorRef color)
{
    std::vector<double> v(size_t(ZVMeasurementColorGetNumberOfValues(color)));
    EXPECT_TRUE(ZVMeasurementColorGetDoubleValues(color, v.data(), ZVIndex(v.size())));
    return v;
}

std::vector<std::string> texts(ZVArrayRef array)
{
    std::vector<std::string> out;
    for (ZVIndex i = 0; i < ZVArrayGetCount(array); ++i)
        out.push_back(text(ZVArrayGetValueAtIndex(array, i)));
    return out;
}

Owned<ZVMeasurementRef> reflectiveM0M2()
{
    auto builder = own(ZVMeasurementBuilderCreate("Reflective"));
    const auto m0 = spectrum(36, 0.05);
    const auto m2 = spectrum(36, 0.04);
    const double labM0[] = { 95.1, -0.4, 2.2 };
    const double labM2[] = { 94.8, -0.3, -1.0 };
    ZVMeasurementBuilderAddColor(builder.get(), "Spectral", m0.data(), 36);
    ZVMeasurementBuilderSetSpectralRange(builder.get(), 380, 730, 10);
    ZVMeasurementBuilderSetAttribute(builder.get(), "Illumination", "M0");
    ZVMeasurementBuilderAddColor(builder.get(), "Lab", labM0, 3);
    ZVMeasurementBuilderSetAttribute(builder.get(), "Illumination", "M0");
    ZVMeasurementBuilderAddColor(builder.get(), "Spectral", m2.data(), 36);
    ZVMeasurementBuilderSetSpectralRange(builder.get(), 380, 730, 10);
    ZVMeasurementBuilderSetAttribute(builder.get(), "Illumination", "M2");
    ZVMeasurementBuilderAddColor(builder.get(), "Lab", labM2, 3);
    ZVMeasurementBuilderSetAttribute(builder.get(), "Illumination", "M2");
    EXPECT_EQ(ZVMeasurementBuilderGetError(builder.get()), nullptr);
    return own(ZVMeasurementBuilderCopyMeasurement(builder.get()));
}

TEST_F(MeasurementTest, BuiltMeasurementReadsBackThroughTheFramework)
{
    auto m = reflectiveM0M2();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(text(ZVMeasurementGetMode(m.get())), "Reflective");
    EXPECT_TRUE(ZVEqual(ZVMeasurementGetMode(m.get()), kZVMeasurementModeReflective));
    ASSERT_EQ(ZVMeasurementGetColorCount(m.get()), 4);
    auto spaces = own(ZVMeasurementCopyColorSpaces(m.get()));
    EXPECT_EQ(texts(spaces.get()), (std::vector<std::string> { "Spectral", "Lab", "Spectral", "Lab" }))
        << "one name per colour";

    ZVMeasurementColorRef firstLab = ZVMeasurementGetColorForColorSpace(m.get(), kZVMeasurementColorSpaceLab);
    EXPECT_EQ(firstLab, ZVMeasurementGetColorAtIndex(m.get(), 1)) << "the first of that space";
    EXPECT_EQ(valuesOf(firstLab), (std::vector<double> { 95.1, -0.4, 2.2 }));
    EXPECT_EQ(text(ZVMeasurementColorGetAttribute(firstLab, kZVDeviceAttributeIllumination)), "M0");
    EXPECT_EQ(ZVMeasurementColorCopySpectralRange(firstLab), nullptr) << "no spectral data";

    ZVMeasurementColorRef m2 = ZVMeasurementGetColorAtIndex(m.get(), 2);
    EXPECT_TRUE(ZVEqual(ZVMeasurementColorGetAttribute(m2, kZVDeviceAttributeIllumination), kZVDeviceIlluminationM2));
    EXPECT_EQ(valuesOf(m2), spectrum(36, 0.04));
    auto range = own(ZVMeasurementColorCopySpectralRange(m2));
    EXPECT_EQ(texts(range.get()), (std::vector<std::string> { "380", "730" }));
    double first = 0, last = 0, interval = 0;
    EXPECT_TRUE(ZVMeasurementColorGetSpectralRange(m2, &first, &last, &interval));
    EXPECT_EQ(first, 380);
    EXPECT_EQ(last, 730);
    EXPECT_EQ(interval, 10);

    EXPECT_EQ(ZVMeasurementGetColorForColorSpace(m.get(), kZVMeasurementColorSpaceXYZ), nullptr);
    EXPECT_EQ(ZVMeasurementGetColorAtIndex(m.get(), 4), nullptr);
    EXPECT_EQ(ZVMeasurementGetColorAtIndex(m.get(), -1), nullptr);
}

TEST_F(MeasurementTest, BuilderRefusesBadStepsWithTheFirstReasonAndMakesNothing)
{
    const double lab[] = { 50, 0, 0 };
    const auto s31 = spectrum(31, 0.1);
    using Steps = std::function<void(ZVMeasurementBuilderRef)>;
    struct Case {
        const char* mode;
        Steps steps;
        const char* error;
    };
    const Case cases[] = {
        { "Reflective", [](auto b) { ZVMeasurementBuilderSetAttribute(b, "Illumination", "M0"); },
            "attribute before the first colour" },
        { "Reflective", [](auto b) { ZVMeasurementBuilderSetSpectralRange(b, 380, 730, 10); },
            "spectral range before the first colour" },
        { "Reflective", [&](auto b) { ZVMeasurementBuilderAddColor(b, "", lab, 3); },
            "colour 0: no colour-space name" },
        { "Reflective",
            [&](auto b) {
                ZVMeasurementBuilderAddColor(b, "XYZ", lab, 3);
                ZVMeasurementBuilderAddColor(b, nullptr, lab, 3);
            },
            "colour 1: no colour-space name" },
        { "Reflective", [&](auto b) { ZVMeasurementBuilderAddColor(b, "Lab", lab, -1); },
            "colour 0 (Lab): -1 values, allowed are 0 to 65536" },
        { "Reflective", [&](auto b) { ZVMeasurementBuilderAddColor(b, "Lab", lab, 65537); },
            "colour 0 (Lab): 65537 values, allowed are 0 to 65536" },
        { "Reflective", [](auto b) { ZVMeasurementBuilderAddColor(b, "Lab", nullptr, 3); },
            "colour 0 (Lab): 3 values announced, none given" },
        { "Reflective", [&](auto b) { ZVMeasurementBuilderAddColor(b, "Lab\xFF", lab, 3); },
            "colour 0: the colour-space name is not UTF-8 text" },
        { "Reflective",
            [&](auto b) {
                ZVMeasurementBuilderAddColor(b, "Lab", lab, 3);
                ZVMeasurementBuilderSetAttribute(b, "Illumination", "M\xE9");
            },
            "colour 0 (Lab): the value of attribute Illumination is not UTF-8 text" },
        { "Reflective",
            [&](auto b) {
                ZVMeasurementBuilderAddColor(b, "Lab", lab, 3);
                ZVMeasurementBuilderSetAttribute(b, "", "M0");
            },
            "colour 0 (Lab): attribute without a key" },
        { "Reflective",
            [&](auto b) {
                ZVMeasurementBuilderAddColor(b, "Lab", lab, 3);
                ZVMeasurementBuilderSetAttribute(b, "Illumination", nullptr);
            },
            "colour 0 (Lab): attribute Illumination without a text value" },
        { "Reflective",
            [&](auto b) {
                ZVMeasurementBuilderAddColor(b, "Spectral", s31.data(), 31);
                ZVMeasurementBuilderSetSpectralRange(b, 380, 730, 0);
            },
            "colour 0 (Spectral): invalid spectral range 380 to 730 nm every 0 nm" },
        { "Reflective",
            [&](auto b) {
                ZVMeasurementBuilderAddColor(b, "Spectral", s31.data(), 31);
                ZVMeasurementBuilderSetSpectralRange(b, 380, 730, 10);
            },
            "colour 0 (Spectral): spectral range 380 to 730 nm every 10 nm does not match its 31 values" },
        { "Reflective",
            [&](auto b) {
                ZVMeasurementBuilderAddColor(b, "Spectral", s31.data(), 31);
                ZVMeasurementBuilderSetSpectralRange(b, 400, 705, 10);
            },
            "colour 0 (Spectral): spectral range 400 to 705 nm every 10 nm does not match its 31 values" },
        { "Reflective",
            [&](auto b) {
                ZVMeasurementBuilderSetAttribute(b, "Illumination", "M0");
                ZVMeasurementBuilderAddColor(b, "", lab, 3);
            },
            "attribute before the first colour" },
        { "Refl\xC0\xAF", [&](auto b) { ZVMeasurementBuilderAddColor(b, "Lab", lab, 3); },
            "the mode is not UTF-8 text" },
    };
    for (const Case& c : cases) {
        auto builder = own(ZVMeasurementBuilderCreate(c.mode));
        c.steps(builder.get());
        ASSERT_NE(ZVMeasurementBuilderGetError(builder.get()), nullptr) << c.error;
        EXPECT_STREQ(ZVMeasurementBuilderGetError(builder.get()), c.error);
        EXPECT_EQ(ZVMeasurementBuilderCopyMeasurement(builder.get()), nullptr) << c.error;
    }
}

TEST_F(MeasurementTest, BuilderMakesIndependentMeasurementsAndReplacesRepeatedAttributes)
{
    auto builder = own(ZVMeasurementBuilderCreate(nullptr));
    const double lux[] = { 212.5 };
    EXPECT_TRUE(ZVMeasurementBuilderAddColor(builder.get(), "LUX", lux, 1));
    EXPECT_TRUE(ZVMeasurementBuilderSetAttribute(builder.get(), "Sensor", "diffuser"));
    EXPECT_TRUE(ZVMeasurementBuilderSetAttribute(builder.get(), "Sensor", "cone"));
    EXPECT_TRUE(ZVMeasurementBuilderAddColor(builder.get(), "XYZ", nullptr, 0)) << "a colour may have no values";
    auto first = own(ZVMeasurementBuilderCopyMeasurement(builder.get()));
    auto second = own(ZVMeasurementBuilderCopyMeasurement(builder.get()));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(ZVMeasurementGetColorAtIndex(first.get(), 0), ZVMeasurementGetColorAtIndex(second.get(), 0));
    EXPECT_EQ(ZVMeasurementGetMode(first.get()), nullptr);
    ZVMeasurementColorRef luxColor = ZVMeasurementGetColorAtIndex(first.get(), 0);
    EXPECT_EQ(ZVDictionaryGetCount(ZVMeasurementColorGetAttributes(luxColor)), 1);
    EXPECT_EQ(text(ZVMeasurementColorGetAttribute(luxColor, str("Sensor").get())), "cone");
    EXPECT_EQ(valuesOf(luxColor), (std::vector<double> { 212.5 }));
    EXPECT_EQ(ZVMeasurementColorGetNumberOfValues(ZVMeasurementGetColorAtIndex(first.get(), 1)), 0);
}

TEST_F(MeasurementTest, ColourValuesTravelAsNumberStringsExactly)
{
    auto color = own(ZVMeasurementColorCreate());
    const double values[] = { 0.1, 1.0 / 3.0, -2.5e-7, 95.04 };
    EXPECT_TRUE(ZVMeasurementColorSetDoubleValues(color.get(), values, 4));
    auto strings = own(ZVMeasurementColorCopyValues(color.get()));
    EXPECT_EQ(texts(strings.get()), (std::vector<std::string> { "0.1", "0.3333333333333333", "-2.5e-07", "95.04" }));

    auto other = own(ZVMeasurementColorCreate());
    EXPECT_TRUE(ZVMeasurementColorSetValues(other.get(), strings.get()));
    EXPECT_EQ(valuesOf(other.get()), std::vector<double>(values, values + 4));

    auto mixed = own(ZVArrayCreate());
    ZVArrayAppendValue(mixed.get(), str(" 12.5 ").get());
    ZVArrayAppendValue(mixed.get(), own(ZVNumberCreateWithInteger(3)).get());
    EXPECT_TRUE(ZVMeasurementColorSetValues(other.get(), mixed.get()));
    EXPECT_EQ(valuesOf(other.get()), (std::vector<double> { 12.5, 3.0 }));

    struct Refusal {
        const char* what;
        ZVTypeRef element;
    };
    auto trailing = str("12abc");
    auto word = str("abc");
    auto dictionary = own(ZVDictionaryCreate());
    const Refusal refusals[] = {
        { "text after the number", trailing.get() },
        { "no number", word.get() },
        { "a dictionary", dictionary.get() },
    };
    for (const Refusal& r : refusals) {
        auto array = own(ZVArrayCreate());
        ZVArrayAppendValue(array.get(), str("1").get());
        ZVArrayAppendValue(array.get(), r.element);
        EXPECT_FALSE(ZVMeasurementColorSetValues(other.get(), array.get())) << r.what;
        EXPECT_EQ(valuesOf(other.get()), (std::vector<double> { 12.5, 3.0 })) << r.what << " changes nothing";
    }
    EXPECT_FALSE(ZVMeasurementColorSetValues(other.get(), nullptr));
    EXPECT_FALSE(ZVMeasurementColorSetDoubleValues(other.get(), values, -1));
    EXPECT_FALSE(ZVMeasurementColorSetDoubleValues(other.get(), nullptr, 2));
    EXPECT_FALSE(ZVMeasurementColorSetDoubleValues(other.get(), values, kZVMeasurementColorMaxValues + 1));

    double small[1] = { -1 };
    EXPECT_FALSE(ZVMeasurementColorGetDoubleValues(other.get(), small, 1)) << "two values do not fit into one";
    EXPECT_EQ(small[0], -1) << "nothing is written";
    EXPECT_FALSE(ZVMeasurementColorGetDoubleValues(other.get(), nullptr, 2));
}

TEST_F(MeasurementTest, ColourAttributesAndRangesAreChecked)
{
    auto color = own(ZVMeasurementColorCreate());
    EXPECT_EQ(ZVMeasurementColorGetAttributes(color.get()), nullptr);
    EXPECT_TRUE(ZVMeasurementColorSetAttribute(color.get(), kZVDeviceAttributeIllumination, kZVDeviceIlluminationM1));
    EXPECT_EQ(text(ZVMeasurementColorGetAttribute(color.get(), str("Illumination").get())), "M1");
    EXPECT_TRUE(ZVMeasurementColorSetAttribute(color.get(), kZVDeviceAttributeIllumination, nullptr)) << "removes";
    EXPECT_EQ(ZVMeasurementColorGetAttribute(color.get(), kZVDeviceAttributeIllumination), nullptr);
    auto number = own(ZVNumberCreateWithInteger(1));
    EXPECT_FALSE(ZVMeasurementColorSetAttribute(color.get(), (ZVStringRef)number.get(), number.get()));
    EXPECT_FALSE(ZVMeasurementColorSetAttribute(color.get(), str("self").get(), color.get()));
    EXPECT_FALSE(ZVMeasurementColorSetColorSpace(color.get(), (ZVStringRef)number.get()));

    struct Range {
        double first, last, interval;
        bool accepted;
    };
    const Range ranges[] = {
        { 380, 730, 10, true },
        { 400, 400, 1, true },
        { -10, 730, 10, false },
        { 380, 370, 10, false },
        { 380, 730, 0, false },
        { 380, 730, -10, false },
        { NAN, 730, 10, false },
        { 380, HUGE_VAL, 10, false },
    };
    for (const Range& r : ranges) {
        EXPECT_EQ(ZVMeasurementColorSetSpectralRange(color.get(), r.first, r.last, r.interval), r.accepted)
            << r.first << " to " << r.last << " every " << r.interval;
    }
    double first = 0, last = 0;
    EXPECT_TRUE(ZVMeasurementColorGetSpectralRange(color.get(), &first, &last, nullptr));
    EXPECT_EQ(first, 400) << "refused ranges leave the last accepted one";
    EXPECT_EQ(last, 400);
}

TEST_F(MeasurementTest, MeasurementSetsHoldMeasurementsInOrder)
{
    auto set = own(ZVMeasurementSetCreate());
    auto a = own(ZVMeasurementCreate());
    auto b = own(ZVMeasurementCreate());
    EXPECT_TRUE(ZVMeasurementSetAddMeasurement(set.get(), a.get()));
    EXPECT_TRUE(ZVMeasurementSetAddMeasurement(set.get(), b.get()));
    EXPECT_FALSE(ZVMeasurementSetAddMeasurement(set.get(), (ZVMeasurementRef)str("x").get()));
    EXPECT_EQ(ZVMeasurementSetGetCount(set.get()), 2);
    EXPECT_EQ(ZVMeasurementSetGetMeasurementAtIndex(set.get(), 1), b.get());
    EXPECT_EQ(ZVMeasurementSetGetMeasurementAtIndex(set.get(), 2), nullptr);
    EXPECT_EQ(ZVGetRetainCount(a.get()), 2) << "the set holds its own reference";

    auto color = own(ZVMeasurementColorCreate());
    EXPECT_TRUE(ZVMeasurementAddColor(a.get(), color.get()));
    EXPECT_FALSE(ZVMeasurementAddColor(a.get(), (ZVMeasurementColorRef)b.get()));
    EXPECT_TRUE(ZVMeasurementSetMode(a.get(), kZVMeasurementModeEmissive));
    EXPECT_FALSE(ZVMeasurementSetMode(a.get(), (ZVStringRef)b.get()));
    EXPECT_EQ(ZVMeasurementGetMode(a.get()), kZVMeasurementModeEmissive);
    EXPECT_TRUE(ZVMeasurementSetMode(a.get(), nullptr));
    EXPECT_EQ(ZVMeasurementGetMode(a.get()), nullptr);
}

} // namespace
