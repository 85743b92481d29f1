// Density values: the ISO standards as colour spaces, their checks, and densities computed by the
// engine from spectral data.
#include <gmock/gmock.h>

#include <vector>

#include "ColorToolsTestSupport.h"
#include "DensityColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using DensityValueTest = ColorToolsTest;

// Tests density values from two sides: densities the engine computes from spectra, and coordinates
// handed over directly. For the first, made-up reflectance samples become a spectral engine
// colour, the definition of a standard converts it, and the result is assigned to a density value,
// which takes the standard as its colour space. The three coordinates run blue, green, red
// throughout. Refused spaces and coordinates are logged, and the tests compare those lines as well
// as the returned values.
struct DensityStandard {
    ZVColorSpace space;
    ZVColorSpaceDefinitionRef (*createDefinition)();
};

// Both entries of a row must name the same standard, because the space of the converted colour is
// compared with the row's space.
const DensityStandard densityStandards[] = {
    { kZVColorSpaceDensityVisual, ZVCreate_ISO_Density_Visual_ColorSpaceDefinition },
    { kZVColorSpaceDensityType1, ZVCreate_ISO_Density_Type1_ColorSpaceDefinition },
    { kZVColorSpaceDensityType2, ZVCreate_ISO_Density_Type2_ColorSpaceDefinition },
    { kZVColorSpaceDensityStatusA, ZVCreate_ISO_Density_Status_A_ColorSpaceDefinition },
    { kZVColorSpaceDensityStatusM, ZVCreate_ISO_Density_Status_M_ColorSpaceDefinition },
    { kZVColorSpaceDensityStatusT, ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition },
    { kZVColorSpaceDensityStatusE, ZVCreate_ISO_Density_Status_E_ColorSpaceDefinition },
    { kZVColorSpaceDensityStatusI, ZVCreate_ISO_Density_Status_I_ColorSpaceDefinition },
};

// 36 reflectance samples from 380 nm every 10 nm.
std::vector<double> reflectance(double below600, double from600)
{
    // Both ends are included: (730 - 380) / 10 + 1 = 36 samples. The one at 600 nm already takes
    // the second value, so 22 samples get the first and 14 the second.
    std::vector<double> samples;
    for (int nm = 380; nm <= 730; nm += 10)
        samples.push_back(nm < 600 ? below600 : from600);
    return samples;
}

// The engine's densities of a reflectance under a standard, or null with the status.
EngineColor densitiesOf(const std::vector<double>& samples, const DensityStandard& standard, KLStatus& status)
{
    EngineColor spectral = engineColor(samples, kZVColorSpaceSpectral);
    ZVColorSpaceDefinitionRef definition = standard.createDefinition();
    EXPECT_NE(definition, nullptr) << standard.space;
    // The caller reuses one status for several conversions, so it is reset here; otherwise an
    // earlier success could pass for this one. The definition is needed only during the conversion
    // and is released straight after it.
    status = -1;
    EngineColor result(ZVConvertColorWithColorSpaceDefinition(spectral.get(), definition, &status));
    ZVColorSpaceDefinitionRelease(definition);
    return result;
}

TEST_F(DensityValueTest, EveryIsoStandardFromSpectralDataThroughTheEngine)
{
    for (const DensityStandard& standard : densityStandards) {
        DensityColorValue density(standard.space);
        KLStatus status = -1;
        EngineColor grey = densitiesOf(reflectance(0.1, 0.1), standard, status);
        if (standard.space == kZVColorSpaceDensityStatusI) {
            // No response table for status I yet: a clear failure, nothing to take.
            EXPECT_EQ(status, KL_NOT_IMPLEMENTED);
            EXPECT_FALSE(grey);
            continue;
        }
        ASSERT_EQ(status, KL_SUCCESS) << standard.space;
        density = grey.get();
        EXPECT_EQ(density.colorSpace(), standard.space);
        // A flat 10 % reflectance is density 1 in every channel.
        EXPECT_NEAR(density.blue(), 1.0, 0.001) << standard.space;
        EXPECT_NEAR(density.green(), 1.0, 0.001) << standard.space;
        EXPECT_NEAR(density.red(), 1.0, 0.001) << standard.space;

        // A cyan absorbs red: the status densities tell the red channel from the blue one.
        EngineColor cyan = densitiesOf(reflectance(0.8, 0.05), standard, status);
        ASSERT_EQ(status, KL_SUCCESS);
        density = cyan.get();
        EXPECT_TRUE(density.checkCoordinates(density.coordinates()));
        // Density is -log10 of reflectance: 0.05 gives about 1.3 and 0.8 about 0.1, so a margin of
        // 0.5 leaves ample room. The condition relies on the numeric order of the colour spaces;
        // standards numbered below status A skip this comparison.
        if (standard.space >= kZVColorSpaceDensityStatusA) {
            EXPECT_GT(density.red(), density.blue() + 0.5) << standard.space;
        }
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DensityValueTest, StandardIsTheColourSpaceAndOnlyItsOwnIsAccepted)
{
    // Given only a standard, a density value starts with three zeros, unlike a default CMYK value,
    // which has no coordinates.
    DensityColorValue statusM(kZVColorSpaceDensityStatusM);
    EXPECT_THAT(toStd(statusM.coordinates()), ElementsAre(0, 0, 0));
    EXPECT_EQ(statusM.toString(), QStringLiteral("blue: 0\t green: 0\t red: 0\n"));
    EXPECT_TRUE(statusM.checkColorSpace(kZVColorSpaceDensityStatusM));
    EXPECT_FALSE(statusM.checkColorSpace(kZVColorSpaceDensityStatusA));
    EXPECT_FALSE(statusM.checkColorSpace(20));
    // Equality with the value's own space is not enough: an unset space is refused even by a value
    // that is itself unset.
    EXPECT_FALSE(DensityColorValue(kZVColorSpaceUnset).checkColorSpace(kZVColorSpaceUnset));
    EXPECT_THAT(log.texts(),
        ElementsAre(
            "DensityColorValue::checkColorSpace(): ZVColorRef must be current density type (found colorspace=24).",
            "DensityColorValue::checkColorSpace(): ZVColorRef must be current density type (found colorspace=20).",
            "DensityColorValue::checkColorSpace(): ZVColorRef must be current density type (found colorspace=29)."));
}

TEST_F(DensityValueTest, CoordinateChecks)
{
    const DensityColorValue density(kZVColorSpaceDensityStatusT);
    struct Case {
        QVector<double> coordinates;
        const char* text;
    };
    // A null text means the coordinates are accepted and nothing is logged. Zero is the lowest
    // density allowed, -0.01 is refused, and a wrong count is reported before any value is looked
    // at.
    const Case cases[] = {
        { { 1.2, 0.8 }, "DensityColorValue: Expected 3 coordinates, got 2." },
        { {}, "DensityColorValue: Expected 3 coordinates, got 0." },
        { { 1.2, -0.01, 0.5 }, "DensityColorValue: bad coordinate value(s) = (1.2, -0.01, 0.5)." },
        { { 0, 0, 0 }, nullptr },
        { { 3.5, 2.25, 0.125 }, nullptr },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(density.checkCoordinates(c.coordinates), c.text == nullptr);
        EXPECT_EQ(log.take(), c.text ? QStringList { QString::fromUtf8(c.text) } : QStringList());
    }

    // The constructor logs the bad coordinate once but still stores all three, so holding
    // coordinates does not prove they passed the check.
    DensityColorValue kept(1.2, -0.01, 0.5, kZVColorSpaceDensityStatusT);
    EXPECT_THAT(toStd(kept.coordinates()), ElementsAre(1.2, -0.01, 0.5));
    EXPECT_EQ(log.take().size(), 1);
    const double values[] = { 0.1, 0.2, 0.3 };
    DensityColorValue fromArray(values, 3, kZVColorSpaceDensityStatusE);
    EXPECT_EQ(fromArray.toString(), QStringLiteral("blue: 0.1\t green: 0.2\t red: 0.3\n"));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DensityValueTest, ForeignEngineColourIsTakenAndLogged)
{
    DensityColorValue density(0.5, 0.6, 0.7, kZVColorSpaceDensityStatusM);
    density = engineColor({ 50, 10, 20 }, kZVColorSpaceLab).get();
    EXPECT_EQ(density.colorSpace(), kZVColorSpaceLab) << "the assignment stands";
    EXPECT_THAT(toStd(density.coordinates()), ElementsAre(50, 10, 20));
    EXPECT_THAT(log.take(),
        ElementsAre(
            "DensityColorValue::checkColorSpace(): ZVColorRef must be current density type (found colorspace=1)."));

    // A density of another standard makes the value one of that standard.
    density = engineColor({ 0.1, 0.2, 0.3 }, kZVColorSpaceDensityStatusA).get();
    // Nothing is logged, although the value was built for status M and held a Lab colour a moment
    // ago. Asked directly, checkColorSpace refuses a foreign standard; an assignment lets any of
    // these densities replace the current one.
    EXPECT_EQ(density.colorSpace(), kZVColorSpaceDensityStatusA);
    DensityColorValue copy(density);
    EXPECT_EQ(copy.colorSpace(), kZVColorSpaceDensityStatusA);
    EXPECT_THAT(toStd(copy.coordinates()), ElementsAre(0.1, 0.2, 0.3));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DensityValueTest, SettersChangeOnlyChannelsThatExist)
{
    DensityColorValue density(kZVColorSpaceDensityStatusT);
    density.setBlue(0.1);
    density.setGreen(0.2);
    density.setRed(-0.3);
    EXPECT_THAT(toStd(density.coordinates()), ElementsAre(0.1, 0.2, -0.3)) << "not checked";

    density = static_cast<_ZVColor*>(nullptr);
    // Without coordinates the setter does nothing and does not create a channel. Reading one then
    // gives NOT_A_COORDINATE, which toString prints as the plain number -10000.
    density.setRed(1.0);
    EXPECT_FALSE(density.hasCoordinates());
    EXPECT_EQ(density.red(), ColorValue::NOT_A_COORDINATE);
    EXPECT_EQ(density.toString(), QStringLiteral("blue: -10000\t green: -10000\t red: -10000\n"));
    EXPECT_THAT(log.texts(), IsEmpty());
}

} // namespace
