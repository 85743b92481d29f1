// The factories and the multi-space colour that owns values of several spaces.
#include <gmock/gmock.h>

#include <QPointer>

#include <typeinfo>

#include "CmykColorValue.h"
#include "Color.h"
#include "ColorToolsTestSupport.h"
#include "ExtraInkColorValues.h"
#include "Patch.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using FactoryTest = ColorToolsTest;
using ColorTest = ColorToolsTest;

TEST_F(FactoryTest, EmptyValueByColourSpace)
{
    struct Case {
        ZVColorSpace space;
        const std::type_info* type;
    };
    const Case cases[] = {
        { kZVColorSpaceRGB, &typeid(RgbColorValue) },
        { kZVColorSpaceCMYK, &typeid(CmykColorValue) },
        { kZVColorSpace5Color, &typeid(FiveColorValue) },
        { kZVColorSpace6Color, &typeid(SixColorValue) },
        { kZVColorSpace7Color, &typeid(SevenColorValue) },
        { kZVColorSpace8Color, &typeid(EightColorValue) },
    };
    for (const Case& c : cases) {
        std::unique_ptr<ColorValue> value(ColorValue::colorValueFactory(c.space));
        ASSERT_NE(value, nullptr) << c.space;
        EXPECT_EQ(typeid(*value), *c.type) << c.space;
        EXPECT_EQ(value->colorSpace(), c.space);
        EXPECT_FALSE(value->hasCoordinates());
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(FactoryTest, SpacesWithoutAClassGiveNull)
{
    for (ZVColorSpace space : { kZVColorSpacexy, kZVColorSpaceuv, kZVColorSpaceDensityVisual,
             kZVColorSpaceDensityStatusI, kZVColorSpaceUnset }) {
        EXPECT_EQ(ColorValue::colorValueFactory(space), nullptr) << space;
        EXPECT_THAT(log.take(),
            ElementsAre(
                QStringLiteral("ColorValue::factoryHelper(): Create class failed for colorspace %1.").arg(space)));
    }
}

TEST_F(FactoryTest, CopyIsMadeByTheClassOfTheValue)
{
    SevenColorValue seven({ 1, 2, 3, 4, 5, 6, 7 });
    seven.setInkName(4, QStringLiteral("Orange"));
    Patch patch;
    seven.setParentPatch(&patch);
    std::unique_ptr<ColorValue> copied(ColorValue::colorValueFactory(&seven));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(typeid(*copied), typeid(SevenColorValue));
    EXPECT_EQ(copied->coordinates(), seven.coordinates());
    EXPECT_EQ(copied->parentPatch(), nullptr);
    QString name;
    EXPECT_FALSE(dynamic_cast<SevenColorValue&>(*copied).getInkName(4, name));

    RgbColorValue rgb(QColor(1, 2, 3));
    std::unique_ptr<ColorValue> rgbCopy(ColorValue::colorValueFactory(&rgb));
    ASSERT_NE(rgbCopy, nullptr);
    EXPECT_EQ(QColor(static_cast<RgbColorValue&>(*rgbCopy)), QColor(1, 2, 3));
    EXPECT_EQ(ColorValue::colorValueFactory(static_cast<const ColorValue*>(nullptr)), nullptr);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(FactoryTest, CopyFailsWhenClassAndSpaceDisagree)
{
    // A CMYK value that was assigned an RGB engine colour holds RGB in a CMYK class.
    CmykColorValue mixed(QVector<double> { 1, 2, 3, 4 });
    mixed = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB).get();
    log.take();
    EXPECT_EQ(ColorValue::colorValueFactory(&mixed), nullptr);

    ProfileValue xy(kZVColorSpacexy, { 0.3, 0.3 }, {});
    EXPECT_EQ(ColorValue::colorValueFactory(&xy), nullptr);
    EXPECT_THAT(log.texts(),
        ElementsAre("ColorValue::factoryHelper(): Create class failed for colorspace 5.",
            "ColorValue::factoryHelper(): Create class failed for colorspace 18."));
}

TEST_F(FactoryTest, ValueFromAnEngineColourReadsItsCoordinates)
{
    EngineColor colour = engineColor({ 0, 10, 20, 30, 40, 50 }, kZVColorSpace6Color);
    std::unique_ptr<ColorValue> value(ColorValue::colorValueFactory(colour.get()));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(typeid(*value), typeid(SixColorValue));
    EXPECT_THAT(toStd(value->coordinates()), ElementsAre(0, 10, 20, 30, 40, 50));
    EXPECT_THAT(coordinatesOf(colour.get()), ElementsAre(0, 10, 20, 30, 40, 50)) << "the caller's colour stays";

    EngineColor rgb = engineColor({ 1, 2, 3 }, kZVColorSpaceRGB);
    std::unique_ptr<ColorValue> fromRgb(ColorValue::colorValueFactory(rgb.get()));
    ASSERT_NE(fromRgb, nullptr);
    EXPECT_EQ(typeid(*fromRgb), typeid(RgbColorValue));
    EXPECT_EQ(ColorValue::colorValueFactory(static_cast<_ZVColor*>(nullptr)), nullptr);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(FactoryTest, EngineColourWithoutAClassGivesNull)
{
    for (ZVColorSpace space : { kZVColorSpacexy, kZVColorSpaceuv, kZVColorSpaceDensityStatusM }) {
        std::vector<double> coordinates(size_t(ColorValue::colorSpaceCoordinateCount(space)), 0.3);
        EngineColor colour = engineColor(coordinates, space);
        EXPECT_EQ(ColorValue::colorValueFactory(colour.get()), nullptr) << space;
        EXPECT_THAT(log.take(),
            ElementsAre(
                QStringLiteral("ColorValue::colorValueFactory: Create class failed for colorspace %1.").arg(space)));
    }
}

TEST_F(FactoryTest, FailedEngineReadsGiveNull)
{
    const std::pair<const char*, const char*> cases[] = {
        { "ZVColorGetColorSpace", "ColorValue::colorValueFactory: ZVColorGetColorSpace() failed. Error=21." },
        { "ZVColorGetNumberOfCoordinates",
            "ColorValue::colorValueFactory: ZVColorGetNumberOfCoordinates() failed. Error=21." },
        { "ZVColorGetCoordinates", "ColorValue::colorValueFactory: ZVColorGetCoordinates() failed. Error=21." },
    };
    EngineColor colour = engineColor({ 1, 2, 3, 4 }, kZVColorSpaceCMYK);
    for (const auto& [function, text] : cases) {
        KLTestFailNextCall(function, KL_INVALID_HANDLE);
        EXPECT_EQ(ColorValue::colorValueFactory(colour.get()), nullptr) << function;
        EXPECT_THAT(log.take(), ElementsAre(text));
        KLTestClearFailures();
    }
}

TEST_F(FactoryTest, ValueFromAScreenColour)
{
    std::unique_ptr<ColorValue> cmyk(ColorValue::colorValueFactory(QColor::fromCmykF(0, 1, 1, 0), DevDependentCMYK));
    ASSERT_NE(cmyk, nullptr);
    EXPECT_EQ(typeid(*cmyk), typeid(CmykColorValue));
    EXPECT_THAT(toStd(cmyk->coordinates()), ElementsAre(0, 100, 100, 0));

    std::unique_ptr<ColorValue> rgb(ColorValue::colorValueFactory(QColor(7, 8, 9), DevDependentRGB));
    ASSERT_NE(rgb, nullptr);
    EXPECT_THAT(toStd(rgb->coordinates()), ElementsAre(7, 8, 9));

    EXPECT_EQ(ColorValue::colorValueFactory(QColor(7, 8, 9), DevDependentColorSpace_e(3)), nullptr);
    EXPECT_THAT(log.texts(), ElementsAre("ColorValue::colorValueFactory: Create class failed for colorspace 3."));
}

TEST_F(ColorTest, SetColorValueReplacesInPlaceAndAddKeepsBoth)
{
    Color colour;
    auto* rgb = new RgbColorValue(1, 2, 3);
    QPointer<ColorValue> firstCmyk = new CmykColorValue(QVector<double> { 1, 1, 1, 1 });
    auto* five = new FiveColorValue({ 1, 1, 1, 1, 1 });
    EXPECT_TRUE(colour.addColorValue(rgb));
    EXPECT_TRUE(colour.addColorValue(firstCmyk));
    EXPECT_TRUE(colour.addColorValue(five));

    auto* secondCmyk = new CmykColorValue(QVector<double> { 2, 2, 2, 2 });
    EXPECT_TRUE(colour.setColorValue(secondCmyk));
    EXPECT_THAT(colour, ElementsAre(rgb, secondCmyk, five));
    EXPECT_TRUE(firstCmyk.isNull()) << "the replaced value is deleted";

    EXPECT_TRUE(colour.setColorValue(secondCmyk));
    EXPECT_THAT(colour, ElementsAre(rgb, secondCmyk, five));

    auto* thirdCmyk = new CmykColorValue(QVector<double> { 3, 3, 3, 3 });
    EXPECT_TRUE(colour.addColorValue(thirdCmyk));
    ColorValue* found = nullptr;
    EXPECT_TRUE(colour.colorValue(kZVColorSpaceCMYK, found));
    EXPECT_EQ(found, secondCmyk);
    EXPECT_FALSE(colour.colorValue(kZVColorSpace8Color, found));
    EXPECT_EQ(found, secondCmyk) << "a missing space leaves out alone";

    EXPECT_FALSE(colour.addColorValue(nullptr));
    EXPECT_FALSE(colour.setColorValue(nullptr));
    EXPECT_FALSE(colour.addColorValue(rgb)) << "one object is held once";
    EXPECT_EQ(colour.size(), 4);
}

TEST_F(ColorTest, AssigningAValueStoresACopy)
{
    Color colour;
    colour.addColorValue(new CmykColorValue(QVector<double> { 1, 1, 1, 1 }));
    colour.addColorValue(new RgbColorValue(1, 2, 3));
    CmykColorValue mine(QVector<double> { 9, 9, 9, 9 });
    colour = &mine;
    ASSERT_EQ(colour.size(), 2);
    EXPECT_NE(colour[0], &mine);
    EXPECT_THAT(toStd(colour[0]->coordinates()), ElementsAre(9, 9, 9, 9));
    EXPECT_THAT(toStd(mine.coordinates()), ElementsAre(9, 9, 9, 9));

    EightColorValue eight({ 1, 2, 3, 4, 5, 6, 7, 8 });
    colour = &eight;
    EXPECT_EQ(colour.size(), 3);
    EXPECT_EQ(colour[2]->colorSpace(), kZVColorSpace8Color);
}

TEST_F(ColorTest, CopyLeavesOutWhatCannotBeCopiedAndHasNoPatch)
{
    Patch patch;
    Color source;
    source.addColorValue(new RgbColorValue(1, 2, 3));
    source.addColorValue(new ProfileValue(kZVColorSpacexy, { 0.3, 0.3 }, {}));
    source.addColorValue(new CmykColorValue(QVector<double> { 1, 2, 3, 4 }));
    source.setParentPatch(&patch);
    EXPECT_EQ(source[1]->parentPatch(), &patch);

    Color copied(source);
    EXPECT_THAT(log.take(), ElementsAre("ColorValue::factoryHelper(): Create class failed for colorspace 18."));
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[0]->colorSpace(), kZVColorSpaceRGB);
    EXPECT_EQ(copied[1]->colorSpace(), kZVColorSpaceCMYK);
    for (const ColorValue* value : copied) {
        EXPECT_NE(value, nullptr);
        EXPECT_EQ(value->parentPatch(), nullptr);
    }

    Color assigned;
    assigned.addColorValue(new EightColorValue());
    assigned = source;
    log.take();
    EXPECT_EQ(assigned.size(), 2);
    assigned = assigned;
    EXPECT_EQ(assigned.size(), 2);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ColorTest, DisplayColourOfTheSpaceOrElseTheFirstValue)
{
    Color colour;
    colour.addColorValue(new RgbColorValue(0, 0, 0));
    colour.addColorValue(new RgbColorValue(255, 255, 255));
    colour.addColorValue(new CmykColorValue(QVector<double> { 0, 0, 0, 100 }));
    EXPECT_EQ(&colour.displayRGB(kZVColorSpaceRGB, 0), &colour[0]->displayRGB(0));
    EXPECT_EQ(&colour.displayRGB(kZVColorSpaceCMYK, 0), &colour[2]->displayRGB(0));
    EXPECT_EQ(&colour.displayRGB(kZVColorSpaceSpectral, 0), &colour[0]->displayRGB(0));

    // clearRGB makes every value compute its colour again.
    colour[0]->displayRGB(0) = QColor(1, 2, 3);
    colour.clearRGB();
    EXPECT_EQ(colour.displayRGB(kZVColorSpaceRGB, 0), QColor(0, 0, 0));
    EXPECT_THAT(log.texts(), IsEmpty());

    Color empty;
    EXPECT_EQ(empty.displayRGB(kZVColorSpaceRGB, 0), QColor(255, 255, 255, 255));
    EXPECT_THAT(log.texts(), ElementsAre("Color::displayRGB(): No color values."));
    ColorValue* first = colour[0];
    EXPECT_FALSE(empty.colorValue(first));
    EXPECT_EQ(first, nullptr);
}

} // namespace
