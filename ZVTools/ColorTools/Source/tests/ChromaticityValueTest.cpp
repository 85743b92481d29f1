// Yxy, xy and u'v' values: coordinate rules, the formulas between them and the Yxy conversions.
#include <gmock/gmock.h>

#include "ColorToolsTestSupport.h"
#include "LabColorValue.h"
#include "MeasuredColor.h"
#include "MeasuredColorTestSupport.h"
#include "MeasuredColorValue.h"
#include "UVPrimeColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"
#include "xyColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using namespace ZVCT;

namespace {

using ChromaticityValueTest = ColorToolsTest;

TEST_F(ChromaticityValueTest, UVPrimeFromXyAndBack)
{
    struct Case {
        double x, y, u, v;
    };
    const Case cases[] = {
        { 0.64, 0.33, 0.4507, 0.5229 },
        { 0.3127, 0.3290, 0.1978, 0.4683 },
        { 0.15, 0.06, 0.1754, 0.1579 },
        { 0.0, 0.0, 0.0, 0.0 },
    };
    for (const Case& c : cases) {
        UVPrimeColorValue uv;
        ASSERT_TRUE(uv.fromxy(c.x, c.y));
        ASSERT_EQ(uv.coordinates().size(), 2);
        EXPECT_NEAR(uv.u(), c.u, 0.00005) << c.x;
        EXPECT_NEAR(uv.v(), c.v, 0.00005) << c.x;
        double x = -1, y = -1;
        ASSERT_TRUE(uv.convertToxy(x, y));
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }

    // Filling a value again replaces its chromaticity.
    UVPrimeColorValue uv;
    uv.fromxy(0.64, 0.33);
    uv.fromxy(0.3127, 0.3290);
    EXPECT_EQ(uv.coordinates().size(), 2);
    EXPECT_NEAR(uv.u(), 0.1978, 0.00005);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ChromaticityValueTest, FormulasWithoutAChromaticityAreRefused)
{
    UVPrimeColorValue uv;
    EXPECT_FALSE(uv.fromxy(1.5, 0.0));
    EXPECT_FALSE(uv.hasCoordinates());

    // 6u' - 16v' + 12 = 0.
    UVPrimeColorValue flat(QVector<double> { 0.0, 0.75 });
    double x = 7, y = 8;
    EXPECT_FALSE(flat.convertToxy(x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(uv.u(), ColorValue::NOT_A_COORDINATE);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ChromaticityValueTest, CoordinateRulesOfTheThreeClasses)
{
    struct Case {
        ZVColorSpace space;
        QVector<double> coordinates;
        const char* text;
    };
    const Case cases[] = {
        { kZVColorSpacexy, { 0.76, 0.3 }, "Bad coordinate value(s) = (0.76, 0.3)." },
        { kZVColorSpacexy, { 0.3, 0.86 }, "Bad coordinate value(s) = (0.3, 0.86)." },
        { kZVColorSpacexy, { -0.01, 0.3 }, "Bad coordinate value(s) = (-0.01, 0.3)." },
        { kZVColorSpacexy, { 0.75, 0.85 }, nullptr },
        { kZVColorSpacexy, { 0, 0 }, nullptr },
        { kZVColorSpacexy, { 0.3 }, "Expected 2 coordinates, got 1." },
        { kZVColorSpaceuv, { 0.61, 0.4 }, "Bad coordinate value(s) = (0.61, 0.4)." },
        { kZVColorSpaceuv, { 0.6, 0.6 }, nullptr },
        { kZVColorSpaceuv, { 0.2, 0.3, 0.4 }, "Expected 2 coordinates, got 3." },
        { kZVColorSpaceYxy, { 100, 0.3, 0.3 }, nullptr },
        { kZVColorSpaceYxy, { 0, 0, 0 }, nullptr },
        { kZVColorSpaceYxy, { 100, -0.1, 0.33 }, "YxyColorValue: bad coordinate value(s) = (100, -0.1, 0.33)." },
        { kZVColorSpaceYxy, { 100, 0.3 }, "YxyColorValue: Expected 3 coordinates, got 2." },
    };
    const xyColorValue xy;
    const UVPrimeColorValue uv;
    const YxyColorValue yxy;
    for (const Case& c : cases) {
        const ColorValue& value = c.space == kZVColorSpacexy ? static_cast<const ColorValue&>(xy)
            : c.space == kZVColorSpaceuv                     ? static_cast<const ColorValue&>(uv)
                                                             : static_cast<const ColorValue&>(yxy);
        EXPECT_EQ(value.checkCoordinates(c.coordinates), c.text == nullptr) << c.space << " " << c.coordinates[0];
        EXPECT_EQ(log.take(), c.text ? QStringList { QString::fromUtf8(c.text) } : QStringList());
    }
}

TEST_F(ChromaticityValueTest, ColourSpaceRulesOfTheThreeClasses)
{
    EXPECT_TRUE(xyColorValue().checkColorSpace(kZVColorSpacexy));
    EXPECT_FALSE(xyColorValue().checkColorSpace(kZVColorSpaceuv));
    EXPECT_TRUE(UVPrimeColorValue().checkColorSpace(kZVColorSpaceuv));
    EXPECT_FALSE(UVPrimeColorValue().checkColorSpace(kZVColorSpacexy));
    EXPECT_TRUE(YxyColorValue().checkColorSpace(kZVColorSpaceYxy));
    EXPECT_FALSE(YxyColorValue().checkColorSpace(kZVColorSpaceXYZ));
    EXPECT_THAT(log.texts(),
        ElementsAre("ZVColorRef must be xy (found colorspace=19).", "ZVColorRef must be u'v' (found colorspace=18).",
            "YxyColorValue::checkColorSpace(): ZVColorRef must be Yxy (found colorspace=0)."));
}

TEST_F(ChromaticityValueTest, YxyToXyz)
{
    XYZColorValue xyz;
    ASSERT_TRUE(YxyColorValue(100, 0.3127, 0.3290).convertTo(xyz));
    EXPECT_NEAR(xyz.X(), 95.046, 0.0005);
    EXPECT_NEAR(xyz.Y(), 100.0, 1e-9);
    EXPECT_NEAR(xyz.Z(), 108.906, 0.0005);
    EXPECT_THAT(log.texts(), IsEmpty());

    // An emptied XYZ value still receives all three coordinates.
    xyz = static_cast<_ZVColor*>(nullptr);
    ASSERT_TRUE(YxyColorValue(50, 0.3457, 0.3585).convertTo(xyz));
    EXPECT_NEAR(xyz.Y(), 50.0, 1e-9);
    EXPECT_EQ(xyz.coordinates().size(), 3);

    XYZColorValue kept(1, 2, 3);
    EXPECT_FALSE(YxyColorValue(100, 0.3, 0.0005).convertTo(kept));
    EXPECT_THAT(toStd(kept.coordinates()), ElementsAre(1, 2, 3));
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_THAT(log.texts().first().toStdString(),
        MatchesRegex("YxyColorValue\\.cpp:[0-9]+ -> Cannot convert Yxy to XYZ when y == 0\\."));
}

TEST_F(ChromaticityValueTest, YxyToLabIsLabelledD50AndShownThroughLab)
{
    YxyColorValue white(100, 0.3457, 0.3585);
    LabColorValue lab(QVector<double> { 1, 2, 3 }, kZVIlluminantD65, kZVObserver10Degree);
    ASSERT_TRUE(white.convertTo(lab, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_NEAR(lab.L(), 100.0, 0.01);
    EXPECT_NEAR(lab.a(), 0.0, 0.1);
    EXPECT_NEAR(lab.b(), 0.0, 0.1);
    EXPECT_EQ(lab.illuminant(), kZVIlluminantD50);
    EXPECT_EQ(lab.observer(), kZVObserver2Degree);

    const QColor shown = white.displayRGB(0);
    EXPECT_GE(shown.green(), 254);

    KLTestFailNextCall("ZVIlluminantCreateForStandard", KL_FAILURE);
    EXPECT_FALSE(white.convertTo(lab, kZVIlluminantD65, kZVObserver2Degree));
    EXPECT_NEAR(lab.L(), 100.0, 0.01);
    QColor out(Qt::red);
    KLTestFailNextCall("ZVCreateD502degLabColorSpaceDefinition", KL_FAILURE);
    EXPECT_FALSE(white.setDisplayRGB(0, out));
    EXPECT_EQ(out, QColor(Qt::red));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ChromaticityValueTest, YxySettersKeepRefusedValuesAndLogThem)
{
    YxyColorValue yxy(100, 0.31, 0.33);
    yxy.setx(-0.1);
    EXPECT_EQ(yxy.x(), -0.1);
    EXPECT_THAT(log.take(), ElementsAre("YxyColorValue: bad coordinate value(s) = (100, -0.1, 0.33)."));
    yxy.setY(80);
    yxy.sety(0.34);
    EXPECT_THAT(toStd(yxy.coordinates()), ElementsAre(80, -0.1, 0.34));

    YxyColorValue empty;
    empty = static_cast<_ZVColor*>(nullptr);
    empty.sety(0.3);
    EXPECT_FALSE(empty.hasCoordinates());
    EXPECT_EQ(empty.y(), ColorValue::NOT_A_COORDINATE);

    YxyColorValue refused(QVector<double> { 1, 2 });
    EXPECT_THAT(toStd(refused.coordinates()), ElementsAre(1, 2));
    EXPECT_THAT(log.texts(),
        ElementsAre("YxyColorValue: bad coordinate value(s) = (80, -0.1, 0.33).",
            "YxyColorValue: bad coordinate value(s) = (80, -0.1, 0.34).",
            "YxyColorValue: Expected 3 coordinates, got 2."));
}

TEST_F(ChromaticityValueTest, EngineColoursOfAnotherSpaceAreTakenAndLogged)
{
    YxyColorValue yxy;
    yxy = engineColor({ 50, 1, 2 }, kZVColorSpaceLab).get();
    EXPECT_EQ(yxy.colorSpace(), kZVColorSpaceLab) << "the assignment stands";
    EXPECT_THAT(toStd(yxy.coordinates()), ElementsAre(50, 1, 2));
    EXPECT_THAT(
        log.take(), ElementsAre("YxyColorValue::checkColorSpace(): ZVColorRef must be Yxy (found colorspace=1)."));

    xyColorValue xy;
    xy = engineColor({ 50, 1, 2 }, kZVColorSpaceLab).get();
    EXPECT_EQ(xy.colorSpace(), kZVColorSpaceLab);
    EXPECT_THAT(log.texts(), IsEmpty()) << "xy takes any colour without a check";
}

TEST_F(ChromaticityValueTest, XySettersAndValue)
{
    xyColorValue xy(QVector<double> { 0.1, 0.2, 0.3, 0.4, 0.5 });
    xy.setValue(0.3, 0.3);
    EXPECT_THAT(toStd(xy.coordinates()), ElementsAre(0.3, 0.3));
    xy.setx(0.9);
    xy.sety(1.0);
    EXPECT_THAT(toStd(xy.coordinates()), ElementsAre(0.9, 1.0)) << "not checked";

    xyColorValue one(QVector<double> { 0.2 });
    one.sety(0.4);
    EXPECT_THAT(toStd(one.coordinates()), ElementsAre(0.2));
    EXPECT_EQ(one.y(), ColorValue::NOT_A_COORDINATE);
    EXPECT_TRUE(xy.inputProfile().isEmpty());
    EXPECT_TRUE(UVPrimeColorValue().inputProfile().isEmpty());
    EXPECT_EQ(QString::fromLatin1(UVPrimeColorValue::staticMetaObject.className()),
        QStringLiteral("ZVCT::UVPrimeColorValue"));
    EXPECT_THAT(log.texts(), IsEmpty());
}

using YxyMeasurementTest = MeasuredColorTestBase;

TEST_F(YxyMeasurementTest, DevicesDeliverLuminanceLast)
{
    struct Case {
        std::vector<double> delivered;
        std::vector<double> held;
        std::vector<const char*> messages;
    };
    const Case cases[] = {
        { { 0.329, 0.313, 120.0 }, { 120.0, 0.313, 0.329 }, {} },
        { { 0.329, 0.313, 120.0, 7.0 }, { 120.0, 0.313, 0.329 }, { "YxyColorValue: Expected 3 coordinates, got 4." } },
        // Too few values or a negative one leave the value as it was.
        { { 0.329, 0.313 }, { 1.0, 0.2, 0.3 }, { "YxyColorValue: Expected 3 coordinates, got 2." } },
        { { 0.329, -0.1, 120.0 }, { 1.0, 0.2, 0.3 },
            { "YxyColorValue: bad coordinate value(s) = (0.329, -0.1, 120)." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivered.size());
        const ZevrinDevice::Measurement measurement = buildMeasurement("Emissive", { { "yxY", c.delivered } });
        YxyColorValue yxy(1.0, 0.2, 0.3);
        yxy = measurement.representationAtIndex(0);
        EXPECT_EQ(toStd(yxy.coordinates()), c.held);
        EXPECT_EQ(log.take(), QStringList(c.messages.begin(), c.messages.end()));
    }

    // A measured colour holds the reading the same way.
    const ZevrinDevice::Measurement reading = buildMeasurement("Emissive", { { "yxY", { 0.3290, 0.3127, 80.0 } } });
    MeasuredColor colour;
    ASSERT_TRUE(colour.setMeasuredColorValues(reading));
    ColorValue* value = nullptr;
    ASSERT_TRUE(colour[0]->colorValue(kZVColorSpaceYxy, value));
    EXPECT_THAT(toStd(value->coordinates()), ElementsAre(80.0, 0.3127, 0.3290));
    EXPECT_THAT(log.texts(), IsEmpty());
}

} // namespace
