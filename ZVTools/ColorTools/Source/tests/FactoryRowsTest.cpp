// The factories' rows for tristimulus, Lab, LCh, Yxy and spectral values, the checked downcasts,
// and the base's assignment from a device measurement.
#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "Color.h"
#include "DensityColorValue.h"
#include "LabColorValue.h"
#include "LchColorValue.h"
#include "MeasuredColorTestSupport.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using FactoryRowsTest = MeasuredColorTestBase;

// Which checked downcasts a value passes: XYZ, Lab, spectral, Yxy.
std::vector<bool> downcasts(ColorValue& value)
{
    // The pointers only look into value and own nothing, so they are not deleted here.
    XYZColorValue* xyz = nullptr;
    LabColorValue* lab = nullptr;
    SpectralColorValue* spectral = nullptr;
    YxyColorValue* yxy = nullptr;
    // The order matches the casts column of the table below. Elements in braces are evaluated from
    // left to right.
    const std::vector<bool> passed { value.toXYZ(xyz), value.toLab(lab), value.toSpectral(spectral), value.toYxy(yxy) };
    // A failed downcast always leaves null.
    EXPECT_EQ(passed[0], xyz != nullptr);
    EXPECT_EQ(passed[1], lab != nullptr);
    EXPECT_EQ(passed[2], spectral != nullptr);
    EXPECT_EQ(passed[3], yxy != nullptr);
    return passed;
}

TEST_F(FactoryRowsTest, EachColourSpaceGivesItsClass)
{
    struct Case {
        ZVColorSpace space;
        std::vector<bool> casts;
    };
    // LCh passes none of the four downcasts, so its class is checked with dynamic_cast after the
    // loop.
    const Case cases[] = {
        { kZVColorSpaceXYZ, { true, false, false, false } },
        { kZVColorSpaceLab, { false, true, false, false } },
        { kZVColorSpaceSpectral, { false, false, true, false } },
        { kZVColorSpaceYxy, { false, false, false, true } },
        { kZVColorSpaceLCh, { false, false, false, false } },
    };
    for (const Case& c : cases) {
        // The factory returns a raw pointer that the caller has to own.
        std::unique_ptr<ColorValue> made(ColorValue::colorValueFactory(c.space));
        ASSERT_NE(made, nullptr) << c.space;
        EXPECT_EQ(made->colorSpace(), c.space);
        EXPECT_EQ(downcasts(*made), c.casts) << c.space;
    }
    std::unique_ptr<ColorValue> lch(ColorValue::colorValueFactory(kZVColorSpaceLCh));
    EXPECT_NE(dynamic_cast<LchColorValue*>(lch.get()), nullptr);
    std::unique_ptr<ColorValue> spectral(ColorValue::colorValueFactory(kZVColorSpaceSpectral));
    EXPECT_FALSE(spectral->hasCoordinates());
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(FactoryRowsTest, DensityValuesAreNotCopiedByTheFactory)
{
    // The copying factory has no row for this space, 25, and returns null instead of a plain base
    // value, so callers must test the result.
    const DensityColorValue statusM(0.5, 0.6, 0.7, kZVColorSpaceDensityStatusM);
    EXPECT_EQ(ColorValue::colorValueFactory(&statusM), nullptr);
    EXPECT_THAT(log.take(), ElementsAre("ColorValue::factoryHelper(): Create class failed for colorspace 25."));
}

TEST_F(FactoryRowsTest, CopiesKeepWhatTheClassAdds)
{
    // D65 and 10 degrees differ from the D50 and 2 degrees of an engine Lab, so a copy made
    // through an engine colour would be noticed.
    const LabColorValue lab(50, 1, 2, kZVIlluminantD65, kZVObserver10Degree);
    std::unique_ptr<ColorValue> labCopy(ColorValue::colorValueFactory(&lab));
    LabColorValue* typedLab = nullptr;
    ASSERT_TRUE(labCopy->toLab(typedLab));
    EXPECT_THAT(toStd(typedLab->coordinates()), ElementsAre(50, 1, 2));
    EXPECT_EQ(typedLab->illuminant(), kZVIlluminantD65);
    EXPECT_EQ(typedLab->observer(), kZVObserver10Degree);

    // 31 samples from 400 nm in steps of 10 end at 400 + 30 * 10 = 700 nm. The standard again
    // differs from the one an engine colour gets, which is ZVGA.
    SpectralColorValue spectral(QVector<double>(31, 0.4), SpectralRange(31, 400, 10), eCalibrationStandardKVDI);
    spectral.displayRgbMethod = 1;
    std::unique_ptr<ColorValue> spectralCopy(ColorValue::colorValueFactory(&spectral));
    SpectralColorValue* typedSpectral = nullptr;
    ASSERT_TRUE(spectralCopy->toSpectral(typedSpectral));
    EXPECT_EQ(typedSpectral->coordinates(), spectral.coordinates());
    EXPECT_EQ(typedSpectral->spectralRange().first, 400);
    EXPECT_EQ(typedSpectral->spectralRange().count, 31);
    EXPECT_EQ(typedSpectral->calibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_EQ(typedSpectral->displayRgbMethod, 1);

    // A measured set of spaces is copied whole.
    Color colour;
    // The values are handed over as raw pointers and not deleted here.
    colour.addColorValue(new XYZColorValue(1, 2, 3));
    colour.addColorValue(new YxyColorValue(20, 0.3, 0.31));
    colour.addColorValue(new LchColorValue(50, 20, 90, kZVIlluminantD50, kZVObserver2Degree));
    colour.addColorValue(new SpectralColorValue(spectral));
    const Color copied(colour);
    // The loop below indexes four entries, so a wrong size has to stop the test first.
    ASSERT_EQ(copied.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Different pointers with equal contents: the copy has its own values, and changing one
        // set does not reach the other.
        EXPECT_NE(copied[i], colour[i]);
        EXPECT_EQ(copied[i]->colorSpace(), colour[i]->colorSpace());
        EXPECT_EQ(copied[i]->coordinates(), colour[i]->coordinates());
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(FactoryRowsTest, EngineColoursOfEachSpace)
{
    struct Case {
        ZVColorSpace space;
        std::vector<double> coordinates;
    };
    const Case cases[] = {
        { kZVColorSpaceXYZ, { 41.2, 21.3, 1.9 } },
        { kZVColorSpaceLab, { 53.2, 80.1, 67.2 } },
        { kZVColorSpaceYxy, { 21.3, 0.64, 0.33 } },
        { kZVColorSpaceLCh, { 53.2, 60.5, 40.0 } },
    };
    for (const Case& c : cases) {
        EngineColor colour = engineColor(c.coordinates, c.space);
        std::unique_ptr<ColorValue> made(ColorValue::colorValueFactory(colour.get()));
        ASSERT_NE(made, nullptr) << c.space;
        EXPECT_EQ(made->colorSpace(), c.space);
        // Compared without tolerance, as the factory passes the engine's numbers on without
        // rounding or converting them.
        EXPECT_EQ(toStd(made->coordinates()), c.coordinates) << c.space;
    }

    // An engine Lab is D50 and 2 degrees.
    EngineColor labColour = engineColor({ 50, 0, 0 }, kZVColorSpaceLab);
    // The engine colour is built from three numbers and a space only, so illuminant and observer
    // are filled in by the factory.
    std::unique_ptr<ColorValue> lab(ColorValue::colorValueFactory(labColour.get()));
    LabColorValue* typedLab = nullptr;
    ASSERT_TRUE(lab->toLab(typedLab));
    EXPECT_EQ(typedLab->illuminant(), kZVIlluminantD50);
    EXPECT_EQ(typedLab->observer(), kZVObserver2Degree);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(FactoryRowsTest, SpectralEngineColoursBringTheirWavelengths)
{
    // 31 samples are 400..700 nm for the engine.
    EngineColor colour = engineColor(std::vector<double>(31, 0.5), kZVColorSpaceSpectral);
    std::unique_ptr<ColorValue> made(ColorValue::colorValueFactory(colour.get()));
    SpectralColorValue* spectral = nullptr;
    // The pointer looks into made and is pointed at preset further down; both owners live to the
    // end of the test.
    ASSERT_TRUE(made->toSpectral(spectral));
    EXPECT_EQ(spectral->spectralRange().count, 31);
    EXPECT_EQ(spectral->spectralRange().first, 400);
    EXPECT_EQ(spectral->spectralRange().interval, 10);
    EXPECT_EQ(spectral->spectralRange().last, 700);
    EXPECT_EQ(spectral->calibrationStandard(), eCalibrationStandardZVGA);
    EXPECT_EQ(toStd(spectral->coordinates()), std::vector<double>(31, 0.5));

    // When the engine gives no wavelengths the samples start at 380 nm, every 10 nm.
    KLTestFailNextCall("ZVColorGetSpectralParams", KL_FAILURE);
    std::unique_ptr<ColorValue> preset(ColorValue::colorValueFactory(colour.get()));
    ASSERT_TRUE(preset->toSpectral(spectral));
    EXPECT_EQ(spectral->spectralRange().count, 31);
    EXPECT_EQ(spectral->spectralRange().first, 380);
    EXPECT_EQ(spectral->spectralRange().last, 680);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(FactoryRowsTest, BaseTakesDeviceValuesAsCoordinates)
{
    // Index 1 has two numbers where XYZ needs three, which makes it the refused case; refusal is
    // silent and leaves the earlier coordinates in place.
    const ZevrinDevice::Measurement measurement = buildMeasurement("Emissive",
        {
            { "XYZ", { 95.0, 100.0, 108.9 } },
            { "XYZ", { 1.0, 2.0 } },
            { "Lab", { 50.0, 1.0, 2.0 } },
        });
    std::unique_ptr<ColorValue> xyz(ColorValue::colorValueFactory(kZVColorSpaceXYZ));
    *xyz = measurement.representationAtIndex(0);
    EXPECT_THAT(toStd(xyz->coordinates()), ElementsAre(95.0, 100.0, 108.9));
    *xyz = measurement.representationAtIndex(1);
    EXPECT_THAT(toStd(xyz->coordinates()), ElementsAre(95.0, 100.0, 108.9)) << "refused, kept";

    LabColorValue lab(10, 0, 0, kZVIlluminantD65, kZVObserver10Degree);
    // The cast selects the base's assignment, which the derived class's own operator= would hide.
    // It replaces the coordinates only, so D65 and 10 degrees stay whatever the device measured
    // with.
    static_cast<ColorValue&>(lab) = measurement.representationAtIndex(2);
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(50.0, 1.0, 2.0));
    EXPECT_EQ(lab.illuminant(), kZVIlluminantD65) << "the labels are the value's own";
    EXPECT_THAT(log.texts(), IsEmpty());
}

} // namespace
