// Lab and LCh values: checks, labels, conversions, colour differences and device profiles.
#include <gmock/gmock.h>

#include <cmath>
#include <memory>

#include "CmykColorValue.h"
#include "ColorToolsTestSupport.h"
#include "LabColorValue.h"
#include "LchColorValue.h"
#include "XYZColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using LabValueTest = ColorToolsTest;

// Asks the engine directly, with the three weights at 1.0, so a test can hold the result of
// LabColorValue::deltaE() against it. Only coordinates go in, so illuminant and observer cannot
// take part. colour1 and colour2 hold the engine colours until the function returns, which keeps
// the raw pointers from get() valid during the call.
double engineDeltaE2000(const QVector<double>& lab1, const QVector<double>& lab2)
{
    EngineColor colour1 = engineColor(toStd(lab1), kZVColorSpaceLab);
    EngineColor colour2 = engineColor(toStd(lab2), kZVColorSpaceLab);
    KLStatus status = -1;
    const double difference = ZVCalculateDeltaE2000(colour1.get(), colour2.get(), 1.0, 1.0, 1.0, &status);
    EXPECT_EQ(status, KL_SUCCESS);
    return difference;
}

TEST_F(LabValueTest, ColourDifferencesOfBothFormulas)
{
    struct Case {
        QVector<double> lab1, lab2;
        // A negative entry means that the row has no expected value for that formula, which works
        // because a real difference is at least 0. The first row checks CIE76 with a 3-4-5
        // triangle: sqrt(0 + 9 + 16) = 5.
        double deltaE76, deltaE2000;
    };
    // CIEDE2000 reference pairs with their published differences.
    const Case cases[] = {
        { { 50, 0, 0 }, { 50, 3, 4 }, 5.0, -1 },
        { { 50, 10, 10 }, { 50, 10, 10 }, 0.0, 0.0 },
        { { 50.0, 2.6772, -79.7751 }, { 50.0, 0.0, -82.7485 }, -1, 2.0425 },
        { { 50.0, -1.3802, -84.2814 }, { 50.0, 0.0, -82.7485 }, -1, 1.0000 },
        { { 50.0, 2.5, 0.0 }, { 73.0, 25.0, -18.0 }, -1, 27.1492 },
        { { 60.2574, -34.0099, 36.2677 }, { 60.4626, -34.1751, 39.4387 }, -1, 1.2644 },
    };
    for (const Case& c : cases) {
        // The two colours carry different labels, D50 with 2 degrees and D65 with 10, while the
        // expected numbers come from the coordinates alone. A deltaE() that adapted one colour to
        // the other's white would fail here.
        LabColorValue lab1(c.lab1, kZVIlluminantD50, kZVObserver2Degree);
        LabColorValue lab2(c.lab2, kZVIlluminantD65, kZVObserver10Degree);
        const double difference76 = lab1.deltaE(DeltaE1976, &lab2);
        const double difference2000 = lab1.deltaE(DeltaE2000, &lab2);
        const double dL = c.lab1[0] - c.lab2[0], da = c.lab1[1] - c.lab2[1], db = c.lab1[2] - c.lab2[2];
        EXPECT_NEAR(difference76, std::sqrt(dL * dL + da * da + db * db), 1e-9);
        if (c.deltaE76 >= 0) {
            EXPECT_DOUBLE_EQ(difference76, c.deltaE76);
        }
        if (c.deltaE2000 >= 0) {
            // The published values have four decimals, so half a unit of the last one, 0.00005, is
            // the widest error that rounding explains.
            EXPECT_NEAR(difference2000, c.deltaE2000, 0.00005) << c.lab1[1];
        }
        EXPECT_DOUBLE_EQ(difference2000, engineDeltaE2000(c.lab1, c.lab2));
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(LabValueTest, FailedColourDifferenceIsLoggedAsMinusOne)
{
    LabColorValue lab1(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree);
    LabColorValue lab2(50, 3, 4, kZVIlluminantD50, kZVObserver2Degree);
    // The failure is armed by engine function name, so the name has to match the formula of the
    // next call: ZVCalculateDeltaE2000 for DeltaE2000, ZVCalculateDeltaE for DeltaE1976.
    KLTestFailNextCall("ZVCalculateDeltaE2000", KL_FAILURE);
    EXPECT_EQ(lab1.deltaE(DeltaE2000, &lab2), -1.0);
    KLTestFailNextCall("ZVCalculateDeltaE", KL_FAILURE);
    EXPECT_EQ(lab1.deltaE(DeltaE1976, &lab2), -1.0);
    // take() also empties the log, so the list at the end of the test holds just the messages of
    // the calls that follow.
    EXPECT_THAT(log.take(),
        ElementsAre("LabColorValue::deltaE(): deltaE2000 failed.", "LabColorValue::deltaE(): deltaE76 failed."));

    // Too few coordinates never reach the engine.
    LabColorValue empty;
    // The cast selects the assignment from an engine colour. A null one leaves the value without
    // coordinates, so deltaE() has nothing to hand to the engine.
    empty = static_cast<_ZVColor*>(nullptr);
    EXPECT_EQ(empty.deltaE(DeltaE1976, &lab2), -1.0);
    // A recognisable start value: given two coordinates instead of three, getDeltaE2000() returns
    // false and must leave its output alone. It also logs nothing, which is why the list below has
    // three messages for four failing calls.
    double difference = 7.0;
    EXPECT_FALSE(LabColorValue::getDeltaE2000({ 50, 0 }, { 50, 0, 0 }, 1, 1, 1, difference));
    EXPECT_EQ(difference, 7.0);
    EXPECT_EQ(lab1.deltaE(DeltaECMC, &lab2), -1.0);
    EXPECT_EQ(lab1.deltaE(DeltaE1976, nullptr), -1.0);
    EXPECT_THAT(log.texts(),
        ElementsAre("LabColorValue::deltaE(): deltaE76 failed.", "LabColorValue::deltaE(): Unsupported delta E type 2.",
            "LabColorValue::deltaE(): No LabColorValue to compare with."));
}

// Lab refuses a negative L but takes 150 for L and -200 or 300 for a and b. LCh is tighter:
// 100.001 for L, 100.5 for c and -1 for h are refused, while the limits c = 100 and h = 360
// themselves still pass.
TEST_F(LabValueTest, CoordinateChecksOfLabAndLch)
{
    struct Case {
        bool lch;
        QVector<double> coordinates;
        const char* text;
    };
    const Case cases[] = {
        { false, { -0.5, 10, 10 }, "LabColorValue: bad coordinate value(s) = (-0.5, 10, 10)." },
        { false, { 0, -200, 300 }, nullptr },
        { false, { 150, 0, 0 }, nullptr },
        { false, { 50, 1 }, "LabColorValue: Expected 3 coordinates, got 2." },
        { true, { 50, 100, 360 }, nullptr },
        { true, { 0, 0, 0 }, nullptr },
        { true, { 50, 100.5, 10 }, "LchColorValue: bad coordinate value(s) = (50, 100.5, 10)." },
        { true, { 100.001, 10, 10 }, "LchColorValue: bad coordinate value(s) = (100.001, 10, 10)." },
        { true, { 50, 10, -1 }, "LchColorValue: bad coordinate value(s) = (50, 10, -1)." },
        { true, { 50, 10, 10, 1 }, "LchColorValue: Expected 3 coordinates, got 4." },
    };
    LabColorValue lab;
    LchColorValue lch;
    for (const Case& c : cases) {
        const bool accepted = c.lch ? lch.checkCoordinates(c.coordinates) : lab.checkCoordinates(c.coordinates);
        EXPECT_EQ(accepted, c.text == nullptr) << c.coordinates[0];
        EXPECT_EQ(log.take(), c.text ? QStringList { QString::fromUtf8(c.text) } : QStringList());
    }

    LabColorValue kept(QVector<double> { -1, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree);
    EXPECT_THAT(toStd(kept.coordinates()), ElementsAre(-1, 0, 0)) << "constructors keep what they are given";
    EXPECT_THAT(log.texts(), ElementsAre("LabColorValue: bad coordinate value(s) = (-1, 0, 0)."));
}

// The polar form is turned into a = c * cos(h) and b = c * sin(h), with h in degrees. For c = 40
// and h = 270 that is a = 0 and b = -40. In floating point the cosine of 270 degrees comes out as
// a tiny non-zero number, hence the tolerance of 1e-9.
TEST_F(LabValueTest, LchToLabByTheHueAngle)
{
    struct Case {
        QVector<double> lch;
        double L, a, b;
    };
    const Case cases[] = {
        { { 50, 10, 90 }, 50, 0, 10 },
        { { 50, 10, 180 }, 50, -10, 0 },
        { { 75, 20, 0 }, 75, 20, 0 },
        { { 30, 40, 270 }, 30, 0, -40 },
    };
    for (const Case& c : cases) {
        LchColorValue lch(c.lch);
        // The target starts with other coordinates and with D65 and 10 degrees, so that both
        // effects show: the coordinates are replaced, the labels are not.
        LabColorValue lab(QVector<double> { 1, 2, 3 }, kZVIlluminantD65, kZVObserver10Degree);
        EXPECT_TRUE(lch.convertTo(lab));
        EXPECT_NEAR(lab.L(), c.L, 1e-9);
        EXPECT_NEAR(lab.a(), c.a, 1e-9);
        EXPECT_NEAR(lab.b(), c.b, 1e-9);
        EXPECT_EQ(lab.illuminant(), kZVIlluminantD65) << "the labels stay";
    }
    EXPECT_THAT(log.texts(), IsEmpty());

    // An empty LCh gives a Lab the value refuses; the conversion still says true.
    LabColorValue lab(QVector<double> { 1, 2, 3 }, kZVIlluminantD50, kZVObserver2Degree);
    EXPECT_TRUE(LchColorValue().convertTo(lab));
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(1, 2, 3));
    EXPECT_EQ(log.texts().size(), 1);
}

TEST_F(LabValueTest, LabToLchAndXyzThroughTheEngine)
{
    LabColorValue lab(50, 0, 10, kZVIlluminantD50, kZVObserver2Degree);
    LchColorValue lch;
    ASSERT_TRUE(lab.convertTo(lch));
    EXPECT_NEAR(lch.L(), 50, 1e-9);
    EXPECT_NEAR(lch.c(), 10, 1e-9);
    EXPECT_NEAR(lch.h(), 90, 1e-9);

    XYZColorValue xyz;
    // L* 100 without colour is the reference white itself, so XYZ must come out as the D50 white
    // 96.42, 100, 82.49 although the value is labelled D65 and 10 degrees.
    ASSERT_TRUE(LabColorValue(100, 0, 0, kZVIlluminantD65, kZVObserver10Degree).convertTo(xyz));
    EXPECT_NEAR(xyz.X(), 96.42, 0.01) << "Lab is taken as D50 whatever its labels";
    EXPECT_NEAR(xyz.Y(), 100.0, 0.01);
    EXPECT_NEAR(xyz.Z(), 82.49, 0.01);
    EXPECT_THAT(log.texts(), IsEmpty());

    // lch and xyz still hold the results of the conversions above, so the checks after the two
    // failures show that a failed conversion leaves its target as it was. The log gives the engine
    // status as a number, 27 for KL_BAD_PARAMETER.
    KLTestFailNextCall("ZVConvertLabToLch", KL_BAD_PARAMETER);
    EXPECT_FALSE(lab.convertTo(lch));
    KLTestFailNextCall("ZVConvertColor", KL_BAD_PARAMETER);
    EXPECT_FALSE(lab.convertTo(xyz));
    EXPECT_NEAR(lch.h(), 90, 1e-9);
    EXPECT_NEAR(xyz.X(), 96.42, 0.01);
    EXPECT_THAT(log.texts(),
        ElementsAre(
            "LabColorValue::convertTo(Lch) failed. Error=27", "LabColorValue::convertTo(XYZ) failed. Error=27"));
}

TEST_F(LabValueTest, EngineColoursAreD50AndTwoDegreesOrKeepTheLabels)
{
    LabColorValue lab(QVector<double> { 1, 2, 3 }, kZVIlluminantD65, kZVObserver10Degree);
    // A colour of the wrong space is taken over with its space and coordinates and only logged;
    // the labels stay, whereas the Lab colour assigned next resets them. The temporary EngineColor
    // ends with this statement, so the value must not depend on it afterwards.
    lab = engineColor({ 40, 5, -5 }, kZVColorSpaceXYZ).get();
    EXPECT_EQ(lab.colorSpace(), kZVColorSpaceXYZ) << "the assignment stands";
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(40, 5, -5));
    EXPECT_EQ(lab.illuminant(), kZVIlluminantD65);
    EXPECT_EQ(lab.observer(), kZVObserver10Degree);
    EXPECT_THAT(
        log.take(), ElementsAre("LabColorValue::checkColorSpace(): ZVColorRef must be Lab (found colorspace=0)."));

    lab = engineColor({ 60, 5, -5 }, kZVColorSpaceLab).get();
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(60, 5, -5));
    EXPECT_EQ(lab.illuminant(), kZVIlluminantD50);
    EXPECT_EQ(lab.observer(), kZVObserver2Degree);

    // The value's own engine colour assigned back to it.
    LabColorValue same(QVector<double> { 70, 1, 1 }, kZVIlluminantA, kZVObserver10Degree);
    // Source and target are the same colour here: an assignment that dropped its old colour before
    // reading the new one would lose 70, 1, 1. It still counts as an engine colour, so illuminant
    // A gives way to D50.
    same = static_cast<_ZVColor*>(same);
    EXPECT_THAT(toStd(same.coordinates()), ElementsAre(70, 1, 1));
    EXPECT_EQ(same.illuminant(), kZVIlluminantD50);

    LchColorValue lch;
    lch = engineColor({ 50, 0, 0 }, kZVColorSpaceLab).get();
    EXPECT_EQ(lch.colorSpace(), kZVColorSpaceLab);
    EXPECT_THAT(
        log.take(), ElementsAre("LchColorValue::checkColorSpace(): ZVColorRef must be LCh (found colorspace=1)."));

    LabColorValue copied(same);
    EXPECT_EQ(copied.illuminant(), kZVIlluminantD50);
    LabColorValue assigned;
    // Copying from another value, unlike from an engine colour, brings the labels along: F2 and 10
    // degrees stay.
    assigned = LabColorValue(QVector<double> { 10, 0, 0 }, kZVIlluminantF2, kZVObserver10Degree);
    EXPECT_EQ(assigned.illuminant(), kZVIlluminantF2);
    EXPECT_EQ(assigned.observer(), kZVObserver10Degree);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(LabValueTest, SettersChangeOnlyCoordinatesThatExistAndTextShowsThem)
{
    LabColorValue lab(50, 1, 2, kZVIlluminantD50, kZVObserver2Degree);
    lab.setL(60);
    lab.setA(-3);
    lab.setB(4.5);
    EXPECT_EQ(lab.toString(), QStringLiteral("L : 60\t a : -3\t b : 4.5\n"));

    lab = static_cast<_ZVColor*>(nullptr);
    // A setter changes a coordinate that is there and creates none. The text then shows -10000 for
    // each missing one.
    lab.setL(70);
    EXPECT_FALSE(lab.hasCoordinates());
    EXPECT_EQ(lab.toString(), QStringLiteral("L : -10000\t a : -10000\t b : -10000\n"));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(LabValueTest, DeviceCoordinatesThroughAPrinterProfile)
{
    const QString cmykProfile = ProfilesDirectory::instance()->cmykProfilePath();
    LabColorValue colour(60, 10, 10, kZVIlluminantD50, kZVObserver2Degree);
    ColorValue* device = nullptr;
    ASSERT_TRUE(colour.convertWithProfile(cmykProfile, device));
    // convertWithProfile() hands over a new value that the caller must delete. cmyk is not deleted
    // here; owned does the clean-up.
    const std::unique_ptr<ColorValue> owned(device);
    CmykColorValue* cmyk = nullptr;
    ASSERT_TRUE(device->toCmyk(cmyk));
    EXPECT_EQ(device->colorSpace(), kZVColorSpaceCMYK);

    QVector<double> coordinates;
    ASSERT_TRUE(colour.convertWithProfile(cmykProfile, coordinates));
    EXPECT_EQ(coordinates, device->coordinates());

    // Back again through the profile's other direction.
    LabColorValue imported(QVector<double> { 1, 2, 3 }, kZVIlluminantD65, kZVObserver10Degree);
    ASSERT_TRUE(imported.importWithProfile(cmykProfile, coordinates));
    EXPECT_EQ(imported.colorSpace(), kZVColorSpaceLab);
    // The way to ink and back is not exact, so the test asks for a CIEDE2000 difference below 1.5
    // rather than for equal numbers.
    EXPECT_LT(imported.deltaE(DeltaE2000, &colour), 1.5);
    EXPECT_EQ(imported.illuminant(), kZVIlluminantD50);
    EXPECT_EQ(imported.observer(), kZVObserver2Degree);

    // No ink is the paper.
    ASSERT_TRUE(imported.importWithProfile(cmykProfile, { 0, 0, 0, 0 }));
    EXPECT_GT(imported.L(), 90.0);
    EXPECT_LT(std::abs(imported.a()) + std::abs(imported.b()), 8.0);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(LabValueTest, ProfilesThatAreNoDeviceProfilesAreRefused)
{
    LabColorValue lab(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree);
    // device and coordinates start with known contents, null and 1, 2, because a refused profile
    // must leave both as they were. lab is checked in the same way after the imports.
    ColorValue* device = nullptr;
    QVector<double> coordinates { 1, 2 };
    const QString notAProfile = QStringLiteral(VELQUOR_TEST_DATA "/missing.icc");
    EXPECT_FALSE(lab.convertWithProfile(notAProfile, device));
    EXPECT_FALSE(lab.convertWithProfile(notAProfile, coordinates));
    EXPECT_FALSE(lab.importWithProfile(notAProfile, { 0, 0, 0, 0 }));
    EXPECT_THAT(log.texts(), IsEmpty()) << "nothing of their own";

    // The Lab profile is an abstract profile: no device type.
    const QString abstract = ProfilesDirectory::instance()->labProfilePath();
    EXPECT_FALSE(lab.convertWithProfile(abstract, device));
    EXPECT_FALSE(lab.importWithProfile(abstract, { 50, 0, 0 }));
    EXPECT_EQ(device, nullptr);
    EXPECT_THAT(coordinates, ElementsAre(1, 2));
    EXPECT_THAT(toStd(lab.coordinates()), ElementsAre(50, 0, 0));
}

TEST_F(LabValueTest, LchIsShownThroughLab)
{
    LchColorValue lch(100, 0, 0, kZVIlluminantD50, kZVObserver2Degree);
    const QColor shown = lch.displayRGB(0);
    // White may land one step below 255 through rounding, and black one step above 0.
    EXPECT_GE(shown.red(), 254);
    EXPECT_GE(shown.green(), 254);
    EXPECT_GE(shown.blue(), 254);
    LabColorValue lab(0, 0, 0, kZVIlluminantD50, kZVObserver2Degree);
    EXPECT_LE(lab.displayRGB(0).green(), 1);
    EXPECT_THAT(log.texts(), IsEmpty());
}

} // namespace
