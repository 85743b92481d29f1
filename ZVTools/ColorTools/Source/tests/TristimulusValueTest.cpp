// XYZ values: checks, conversions to Lab, Yxy and u'v', display colours, white points and measures.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "ColorToolsTestSupport.h"
#include "LabColorValue.h"
#include "UVPrimeColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

// White points are kept per screen in static storage, outside the single value. They are reset
// before and after each test, so a white stored by one test cannot shift the display colours of
// the next.
class TristimulusValueTest : public ColorToolsTest {
protected:
    void SetUp() override
    {
        ColorToolsTest::SetUp();
        XYZColorValue::resetWhitePointsForTests();
    }
    void TearDown() override
    {
        XYZColorValue::resetWhitePointsForTests();
        ColorToolsTest::TearDown();
    }
};

// The white of a standard illuminant as the engine computes it, Y = 100.
QVector<double> illuminantWhite(ZVIlluminantType type, ZVObserverType observer)
{
    // If the engine fails, the zeros set below are returned and the test goes on. A fatal ASSERT
    // cannot be used here, since it needs a function that returns void.
    KLStatus status = -1;
    ZVIlluminantRef illuminant = ZVIlluminantCreateForStandard(type, &status);
    double xyz[3] = { 0, 0, 0 };
    ZVComputeIlluminantXYZ(illuminant, observer, xyz, &status);
    ZVIlluminantRelease(illuminant);
    EXPECT_EQ(status, KL_SUCCESS) << "illuminant " << type;
    return { xyz[0], xyz[1], xyz[2] };
}

TEST_F(TristimulusValueTest, UVPrimeByTheCie1976Formula)
{
    struct Case {
        QVector<double> xyz;
        double u, v;
    };
    // u' = 4X / d and v' = 9Y / d with d = X + 15Y + 3Z. First row: d = 41.24 + 318.9 + 5.79 =
    // 365.93, so u' = 164.96 / 365.93 = 0.4508 and v' = 191.34 / 365.93 = 0.5229.
    const Case cases[] = {
        { { 41.24, 21.26, 1.93 }, 0.4508, 0.5229 },
        { { 95.047, 100.0, 108.883 }, 0.1978, 0.4683 },
        { { 18.05, 7.22, 95.05 }, 0.1755, 0.1579 },
    };
    for (const Case& c : cases) {
        XYZColorValue xyz(c.xyz);
        UVPrimeColorValue uv;
        ASSERT_TRUE(xyz.convertTo(uv));
        // The tolerance is half a unit of the last digit given in the table.
        EXPECT_NEAR(uv.u(), c.u, 0.00005) << c.xyz[0];
        EXPECT_NEAR(uv.v(), c.v, 0.00005) << c.xyz[0];
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(TristimulusValueTest, UVPrimeOfNoLightIsRefusedAndOutOfRangeIsLoggedButTrue)
{
    UVPrimeColorValue uv(QVector<double> { 0.2, 0.3 });
    // The three add up to 0.00009, below the smallest sum accepted. The conversion stops without a
    // log line and leaves the target alone.
    EXPECT_FALSE(XYZColorValue(0.00003, 0.00003, 0.00003).convertTo(uv));
    EXPECT_THAT(toStd(uv.coordinates()), ElementsAre(0.2, 0.3));
    EXPECT_THAT(log.texts(), IsEmpty());

    // A saturated red lies beyond the u'v' range the values accept.
    XYZColorValue red(50.0, 5.0, 0.1);
    // True here means that the conversion was calculated, not that the target took the result: the
    // target refuses the numbers, logs them and keeps its old ones.
    EXPECT_TRUE(red.convertTo(uv));
    EXPECT_THAT(toStd(uv.coordinates()), ElementsAre(0.2, 0.3));
    // The divisor X + 15Y + 3Z for (50, 5, 0.1), which is 125.3. It gives u' of about 1.596 and v'
    // of about 0.359; the log prints both with six significant digits.
    const double d = 50.0 + 75.0 + 0.3;
    EXPECT_THAT(log.texts(),
        ElementsAre(QStringLiteral("Bad coordinate value(s) = (%1, %2).")
                        .arg(QString::number(200.0 / d, 'g', 6), QString::number(45.0 / d, 'g', 6))));
}

TEST_F(TristimulusValueTest, XyzSumMustReachOneTenThousandth)
{
    double sum = 0;
    EXPECT_FALSE(XYZColorValue(0.00003, 0.00003, 0.00003).xyzSum(sum));
    // The sum is written even when the answer is false.
    EXPECT_NEAR(sum, 0.00009, 1e-12);
    EXPECT_TRUE(XYZColorValue(0.0001, 0.0001, 0.0).xyzSum(sum));
    XYZColorValue empty;
    empty = static_cast<_ZVColor*>(nullptr);
    // A sum far below zero is answered with true as well, so true does not show that the
    // coordinates are present.
    EXPECT_TRUE(empty.xyzSum(sum)) << "missing coordinates count as -10000";
    EXPECT_DOUBLE_EQ(sum, -30000.0);
}

TEST_F(TristimulusValueTest, CoordinatesMustBeThreeAndNotNegativeWithoutALogLine)
{
    XYZColorValue xyz;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(xyz.checkCoordinates({ 10, -0.001, 5 }));
    EXPECT_FALSE(xyz.checkCoordinates({ 10, 20 }));
    EXPECT_FALSE(xyz.checkCoordinates({ 10, 20, 30, 40 }));
    // Comparisons with NaN are false, so a check written merely as "refuse if below 0" would let
    // it through.
    EXPECT_FALSE(xyz.checkCoordinates({ 10, nan, 30 }));
    // Zero is allowed: black is a valid XYZ value, even though it has no u'v' and no colour
    // temperature.
    EXPECT_TRUE(xyz.checkCoordinates({ 0, 0, 0 }));
    EXPECT_THAT(log.texts(), IsEmpty());

    // The constructor does not apply checkCoordinates(), so a value can hold numbers that
    // setCoordinates() would refuse. Code that reads coordinates cannot rely on them being
    // non-negative.
    XYZColorValue refused(QVector<double> { 10, -1, 5 });
    EXPECT_THAT(toStd(refused.coordinates()), ElementsAre(10, -1, 5)) << "constructors keep what they are given";
    EXPECT_FALSE(refused.setCoordinates({ 1, 2 }));
    EXPECT_THAT(toStd(refused.coordinates()), ElementsAre(10, -1, 5));
}

TEST_F(TristimulusValueTest, AccessorsAndTextOfMissingCoordinates)
{
    XYZColorValue xyz(41.24, 21.26, 1.93);
    EXPECT_EQ(xyz.toString(), QStringLiteral("X : 41.24\t Y : 21.26\t Z : 1.93\n"));
    xyz = static_cast<_ZVColor*>(nullptr);
    // Null makes an XYZ value lose its colour space along with its coordinates. The accessors then
    // answer NOT_A_COORDINATE, which the text prints as -10000.
    EXPECT_EQ(xyz.colorSpace(), kZVColorSpaceUnset);
    EXPECT_EQ(xyz.X(), ColorValue::NOT_A_COORDINATE);
    EXPECT_EQ(xyz.Z(), ColorValue::NOT_A_COORDINATE);
    EXPECT_EQ(xyz.toString(), QStringLiteral("X : -10000\t Y : -10000\t Z : -10000\n"));
}

TEST_F(TristimulusValueTest, OnlyXyzEngineColoursAreTaken)
{
    XYZColorValue xyz(1, 2, 3);
    // Moved away from the 1 that an accepted engine colour sets, so that the refused assignment
    // below can be seen to leave it alone.
    xyz.displayRgbMethod = 0;
    // The temporary engine colour lives until the end of this statement, long enough for the
    // assignment to read it through get().
    xyz = engineColor({ 50, 10, 20 }, kZVColorSpaceLab).get();
    EXPECT_EQ(xyz.colorSpace(), kZVColorSpaceXYZ);
    EXPECT_THAT(toStd(xyz.coordinates()), ElementsAre(1, 2, 3));
    EXPECT_EQ(xyz.displayRgbMethod, 0);
    EXPECT_THAT(log.take(),
        ElementsAre("XYZColorValue::checkColorSpace(): ZVColorRef must be XYZ (found colorspace=1).",
            "XYZColorValue::operator=(): Attempted to assign from non-XYZ color."));

    xyz = engineColor({ 40, 50, 60 }, kZVColorSpaceXYZ).get();
    EXPECT_THAT(toStd(xyz.coordinates()), ElementsAre(40, 50, 60));
    // Taking an engine colour also sets the display method back to 1, so a caller that wants
    // another method must set it after the assignment.
    EXPECT_EQ(xyz.displayRgbMethod, 1);

    XYZColorValue copy(xyz);
    copy.displayRgbMethod = 0;
    XYZColorValue assigned;
    assigned = copy;
    EXPECT_EQ(assigned.displayRgbMethod, 0) << "copies carry the display method";
    EXPECT_THAT(toStd(assigned.coordinates()), ElementsAre(40, 50, 60));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(TristimulusValueTest, LabIsRelativeToTheChosenIlluminantAndObserverButLabelledD50)
{
    struct Case {
        ZVIlluminantType illuminant;
        ZVObserverType observer;
    };
    const Case cases[] = {
        { kZVIlluminantD50, kZVObserver2Degree },
        { kZVIlluminantD65, kZVObserver2Degree },
        { kZVIlluminantA, kZVObserver10Degree },
        { kZVIlluminantF11, kZVObserver10Degree },
    };
    for (const Case& c : cases) {
        // The illuminant's own white is the Lab white under it.
        XYZColorValue white(illuminantWhite(c.illuminant, c.observer));
        // Starts with other coordinates and with D65 and 10 degrees, so the coordinates and both
        // labels must be written by the conversion for the checks to pass.
        LabColorValue lab(QVector<double> { 1, 2, 3 }, kZVIlluminantD65, kZVObserver10Degree);
        ASSERT_TRUE(white.convertTo(lab, c.illuminant, c.observer)) << c.illuminant;
        EXPECT_NEAR(lab.L(), 100.0, 0.001) << c.illuminant;
        EXPECT_NEAR(lab.a(), 0.0, 0.001) << c.illuminant;
        EXPECT_NEAR(lab.b(), 0.0, 0.001) << c.illuminant;
        // The labels do not follow the arguments. A caller that converts for D65 gets Lab numbers
        // relative to D65 in a value that says D50, and must keep track of the illuminant used.
        EXPECT_EQ(lab.illuminant(), kZVIlluminantD50);
        EXPECT_EQ(lab.observer(), kZVObserver2Degree);
    }
    // The white of A is yellow seen under D50.
    LabColorValue lab;
    ASSERT_TRUE(XYZColorValue(illuminantWhite(kZVIlluminantA, kZVObserver2Degree))
                    .convertTo(lab, kZVIlluminantD50, kZVObserver2Degree));
    // The same kind of white that came out as a = b = 0 under its own illuminant is far from
    // neutral under another one, which shows that the illuminant argument takes effect.
    EXPECT_GT(lab.b(), 30.0);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(TristimulusValueTest, FailedLabConversionStepsAreLoggedAndLeaveTheTarget)
{
    struct Case {
        const char* function;
        const char* text;
    };
    // One row per engine call that the conversion depends on. The text names the call that failed,
    // so the log tells the steps apart although the result is false in all of them.
    const Case cases[] = {
        { "ZVCreateD502degLabColorSpaceDefinition",
            "XYZColorValue::convertTo(): ZVCreateD502degLabColorSpaceDefinition() failed." },
        { "ZVIlluminantCreateForStandard", "XYZColorValue::convertTo(): ZVIlluminantCreateForStandard() failed." },
        { "ZVSetColorSpaceDefinitionIlluminant",
            "XYZColorValue::convertTo(): ZVSetColorSpaceDefinitionIlluminant() failed." },
        { "ZVSetColorSpaceDefinitionObserverCurve",
            "XYZColorValue::convertTo(): ZVSetColorSpaceDefinitionObserverCurve() failed." },
        { "ZVConvertColorWithColorSpaceDefinition",
            "XYZColorValue::convertTo(): ZVConvertColorWithColorSpaceDefinition() failed." },
    };
    for (const Case& c : cases) {
        XYZColorValue xyz(41.24, 21.26, 1.93);
        LabColorValue lab(QVector<double> { 1, 2, 3 }, kZVIlluminantD65, kZVObserver10Degree);
        KLTestFailNextCall(c.function, KL_FAILURE);
        EXPECT_FALSE(xyz.convertTo(lab, kZVIlluminantD65, kZVObserver2Degree)) << c.function;
        // Coordinates and illuminant are still those given at construction, so the target is
        // written after the last step has succeeded.
        EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(1, 2, 3)) << c.function;
        EXPECT_EQ(lab.illuminant(), kZVIlluminantD65);
        EXPECT_THAT(log.take(), ElementsAre(c.text));
        // Removes a failure that was armed but not used up, which would otherwise hit the next
        // row.
        KLTestClearFailures();
    }
    // An illuminant the engine does not have fails at its creation.
    LabColorValue lab;
    EXPECT_FALSE(XYZColorValue(1, 1, 1).convertTo(lab, kZVIlluminantDaylight, kZVObserver2Degree));
    EXPECT_THAT(log.take(), ElementsAre("XYZColorValue::convertTo(): ZVIlluminantCreateForStandard() failed."));
    // 7 is not an observer the engine accepts. D50 itself is fine, so the conversion passes the
    // illuminant steps and stops at the observer curve.
    EXPECT_FALSE(XYZColorValue(1, 1, 1).convertTo(lab, kZVIlluminantD50, 7));
    EXPECT_THAT(
        log.take(), ElementsAre("XYZColorValue::convertTo(): ZVSetColorSpaceDefinitionObserverCurve() failed."));
}

TEST_F(TristimulusValueTest, YxyFromTheEngine)
{
    YxyColorValue yxy;
    ASSERT_TRUE(XYZColorValue(95.047, 100.0, 108.883).convertTo(yxy));
    EXPECT_NEAR(yxy.Y(), 100.0, 1e-9);
    // x = X / (X + Y + Z) = 95.047 / 303.93 = 0.3127, and y = 100 / 303.93 = 0.3290.
    EXPECT_NEAR(yxy.x(), 0.3127, 0.00005);
    EXPECT_NEAR(yxy.y(), 0.3290, 0.00005);

    KLTestFailNextCall("ZVConvertColor", KL_FAILURE);
    // Unlike the Lab conversion, this one fails without a log line; the return value is the sole
    // sign, and the target keeps its previous numbers.
    EXPECT_FALSE(XYZColorValue(1, 2, 3).convertTo(yxy));
    EXPECT_NEAR(yxy.Y(), 100.0, 1e-9);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(TristimulusValueTest, WhitePointOfAScreenIsAStoredCopyOrTheDefault)
{
    const XYZColorValue* white = XYZColorValue::whitePoint(7);
    ASSERT_NE(white, nullptr);
    // The default white, returned for a screen that has none stored.
    EXPECT_THAT(toStd(white->coordinates()), ElementsAre(95.0, 100.0, 108.9));

    XYZColorValue measured(96.0, 100.0, 82.0);
    measured.displayRgbMethod = 0;
    ASSERT_TRUE(XYZColorValue::setWhitePoint(&measured, 7));
    // Changes the original after storing it. The stored white must not follow, so a caller may
    // reuse or destroy its value after setWhitePoint().
    measured.setCoordinates({ 1, 2, 3 });
    white = XYZColorValue::whitePoint(7);
    EXPECT_THAT(toStd(white->coordinates()), ElementsAre(96.0, 100.0, 82.0));
    EXPECT_EQ(white->displayRgbMethod, 0);
    // Storing a white for display 7 leaves display 6 with the default.
    EXPECT_THAT(toStd(XYZColorValue::whitePoint(6)->coordinates()), ElementsAre(95.0, 100.0, 108.9));

    // Storing a screen's own white again replaces it with itself.
    ASSERT_TRUE(XYZColorValue::setWhitePoint(XYZColorValue::whitePoint(7), 7));
    // Here the argument points at the stored entry itself, so its contents have to be copied
    // before that entry is given up.
    EXPECT_THAT(toStd(XYZColorValue::whitePoint(7)->coordinates()), ElementsAre(96.0, 100.0, 82.0));

    EXPECT_FALSE(XYZColorValue::setWhitePoint(nullptr, 7));
    EXPECT_THAT(log.texts(), ElementsAre("XYZColorValue::setWhitePoint(): No white point for display 7."));
}

TEST_F(TristimulusValueTest, DisplayColourIsRelativeToTheScreensWhite)
{
    // The screen's white shows as white, and a light of half its luminance as a grey.
    XYZColorValue white(95.0, 100.0, 108.9);
    // The value equals the default white of display 0, and colours are shown relative to that
    // white. Near 255 in all channels is therefore expected, with one step left for rounding.
    const QColor shown = white.displayRGB(0);
    EXPECT_GE(shown.red(), 254);
    EXPECT_GE(shown.green(), 254);
    EXPECT_GE(shown.blue(), 254);
    XYZColorValue half(47.5, 50.0, 54.45);
    const QColor grey = half.displayRGB(0);
    EXPECT_NEAR(grey.red(), grey.blue(), 1);
    // Half the light is not half the channel value: sRGB encodes 0.5 as 1.055 x 0.5^(1/2.4) -
    // 0.055 = 0.735, which is about 188 of 255.
    EXPECT_LT(grey.green(), 200);
    EXPECT_GT(grey.green(), 160);

    // Measured under another white the same light is no longer neutral.
    XYZColorValue warm(illuminantWhite(kZVIlluminantA, kZVObserver2Degree));
    // The white of illuminant A has much less blue than the light shown next, so relative to it
    // that light turns bluish. The fixture removes this entry again.
    XYZColorValue::setWhitePoint(&warm, 0);
    XYZColorValue again(95.0, 100.0, 108.9);
    const QColor bluish = again.displayRGB(0);
    EXPECT_GT(bluish.blue(), bluish.red() + 20);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(TristimulusValueTest, DisplayColourThroughLabAndTheScreensProfile)
{
    XYZColorValue d50(illuminantWhite(kZVIlluminantD50, kZVObserver2Degree));
    // Selects the way through Lab and the profile. There the D50 white comes out as white, not the
    // screen's own white point as with method 1 above.
    d50.displayRgbMethod = 0;
    const QColor shown = d50.displayRGB(0);
    EXPECT_GE(shown.red(), 254);
    EXPECT_GE(shown.green(), 254);
    EXPECT_GE(shown.blue(), 254);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(TristimulusValueTest, FailedDisplayColourIsOpaqueWhite)
{
    struct Case {
        const char* function;
        QStringList texts;
    };
    // displayRGB() adds this line after the specific one from setDisplayRGB(), so a failed step
    // leaves two lines. A direct call of setDisplayRGB() further down leaves one.
    const QString displayFailed
        = QStringLiteral("ColorValue::displayRGB(): setDisplayRGB() failed. ColorSpace=0, Display=0");
    const Case cases[] = {
        { "ZVColorSetWhitePoint", { "ZVColorSetWhitePoint() failed. error = 27.", displayFailed } },
        { "ZVColorSetEmmisive", { "ZVColorSetEmmisive() failed. error = 27.", displayFailed } },
        { "ZVCreate_sRGB_ColorSpaceDefinition", { "ZVCreate_sRGB_ColorSpaceDefinition() failed.", displayFailed } },
        { "ZVConvertColorWithColorSpaceDefinition",
            { "Error calling ZVConvertColorWithColorSpaceDefinition(xyzRef, sRGBDef, &zvStatus):27", displayFailed } },
        { "ZVColorGetCoordinatesChecked", { "ZVColorGetCoordinates() failed. error = 27.", displayFailed } },
    };
    for (const Case& c : cases) {
        // A dark colour, so that the opaque white below can come from the failure path and not
        // from a successful conversion.
        XYZColorValue dark(1.0, 1.0, 1.0);
        KLTestFailNextCall(c.function, KL_BAD_PARAMETER);
        const QColor shown = dark.displayRGB(0);
        // rgba() packs alpha, red, green and blue into one number, so all bits set is white with
        // full opacity.
        EXPECT_EQ(shown.rgba(), 0xFFFFFFFFu) << c.function;
        EXPECT_EQ(log.take(), c.texts);
        KLTestClearFailures();
    }

    XYZColorValue unsupported(1.0, 1.0, 1.0);
    unsupported.displayRgbMethod = 2;
    // Starts black to show that a failed setDisplayRGB() still overwrites the caller's colour with
    // white.
    QColor out(Qt::black);
    EXPECT_FALSE(unsupported.setDisplayRGB(0, out));
    EXPECT_EQ(out.rgba(), 0xFFFFFFFFu);
    EXPECT_THAT(log.take(), ElementsAre("XYZColorValue::setDisplayRGB(): unsupported method."));

    RgbColorValue rgb;
    // The overload that takes a transform is not supported for XYZ values and answers false.
    EXPECT_FALSE(unsupported.setDisplayRGB(static_cast<_ZVTransform*>(nullptr), rgb));
}

TEST_F(TristimulusValueTest, ColourTemperatureFromTheEngine)
{
    double kelvin = 0;
    ASSERT_TRUE(XYZColorValue(illuminantWhite(kZVIlluminantD65, kZVObserver2Degree)).colorTemperature(kelvin));
    EXPECT_NEAR(kelvin, 6504.0, 15.0);
    ASSERT_TRUE(XYZColorValue(illuminantWhite(kZVIlluminantA, kZVObserver2Degree)).colorTemperature(kelvin));
    EXPECT_NEAR(kelvin, 2856.0, 15.0);

    kelvin = 1234.0;
    // Black has no chromaticity and so no temperature. The caller's variable keeps its 1234 and
    // must not be read as a result when the call returns false.
    EXPECT_FALSE(XYZColorValue(0, 0, 0).colorTemperature(kelvin));
    EXPECT_EQ(kelvin, 1234.0);
    EXPECT_THAT(log.texts(),
        ElementsAre(QStringLiteral("XYZColorValue::colorTemperature(): ZVGetColorTempFromXYZ() failed. Error=%1.")
                        .arg(KL_MATH_ERROR)));
}

TEST_F(TristimulusValueTest, DifferenceIsTheEuclideanDistance)
{
    XYZColorValue a(10, 20, 30);
    XYZColorValue b(13, 24, 30);
    // The differences are 3, 4 and 0, so the distance is the square root of 9 + 16 = 5.
    EXPECT_DOUBLE_EQ(a.deltaE(&b), 5.0);
    XYZColorValue empty;
    empty = static_cast<_ZVColor*>(nullptr);
    XYZColorValue origin(0, 0, 0);
    // Missing coordinates enter the formula as -10000 each, giving the root of 3 x 10000^2, about
    // 17320.5. The result is a large number and not an error.
    EXPECT_DOUBLE_EQ(empty.deltaE(&origin), std::sqrt(3.0) * 10000.0);
    // -1 cannot be a distance, so it marks the missing partner; callers have to test for it before
    // comparing with a tolerance.
    EXPECT_EQ(a.deltaE(nullptr), -1.0);
    EXPECT_THAT(log.texts(), ElementsAre("XYZColorValue::deltaE(): No XYZColorValue to compare with."));
}

TEST_F(TristimulusValueTest, DisplayMeasurementToD50RelativeToAWhite)
{
    const QVector<double> d50 = illuminantWhite(kZVIlluminantD50, kZVObserver2Degree);
    // The white is 1.2 and the grey 0.6 times D50, so the grey has half the white's luminance. L =
    // 116 x 0.5^(1/3) - 16 = 76.07, while the absolute level cancels out.
    XYZColorValue white(d50[0] * 1.2, d50[1] * 1.2, d50[2] * 1.2);
    XYZColorValue grey(d50[0] * 0.6, d50[1] * 0.6, d50[2] * 0.6);
    LabColorValue lab;
    // An empty matrix is accepted and means that no adaptation matrix is supplied.
    QVector<double> none;
    ASSERT_TRUE(grey.convertToD50(lab, white, none));
    EXPECT_NEAR(lab.L(), 76.07, 0.01);
    EXPECT_NEAR(lab.a(), 0.0, 0.01);
    EXPECT_NEAR(lab.b(), 0.0, 0.01);

    QVector<double> identity { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    ASSERT_TRUE(white.convertToD50(lab, white, identity));
    EXPECT_NEAR(lab.L(), 100.0, 0.01);
    // The matrix is passed as a variable that could be written to, so this checks that the
    // caller's elements come back unchanged.
    EXPECT_THAT(toStd(identity), ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1));

    // The matrix must have 0 or 9 elements. A list of 4 is refused with a message and the Lab
    // value is not touched.
    QVector<double> partial { 1, 0, 0, 0 };
    lab.setCoordinates({ 1, 2, 3 });
    EXPECT_FALSE(grey.convertToD50(lab, white, partial));
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(1, 2, 3));
    EXPECT_THAT(
        log.take(), ElementsAre("XYZColorValue::convertToD50(): Expected 9 adaptation matrix elements, got 4."));

    KLTestFailNextCall("ZVConvertDisplayMeasurmentsToD50Lab", KL_FAILURE);
    // A failure inside the engine is not logged here, unlike a wrong matrix size, so the return
    // value is all the caller has to go by.
    EXPECT_FALSE(grey.convertToD50(lab, white, none));
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(1, 2, 3));
    EXPECT_THAT(log.texts(), IsEmpty());
}

} // namespace
