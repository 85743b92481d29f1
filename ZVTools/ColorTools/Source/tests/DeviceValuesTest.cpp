// RGB, CMYK and extra-ink values: checks, white tests, screen colours and conversion to sRGB.
#include <gmock/gmock.h>

#include <QTemporaryDir>

#include <limits>

#include "CmykColorValue.h"
#include "ColorToolsTestSupport.h"
#include "ExtraInkColorValues.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using DeviceValuesTest = ColorToolsTest;

// Construction does not throw or clear on bad input: a refused set is only reported, and isWhite()
// still answers from the numbers as they were given.
TEST_F(DeviceValuesTest, RgbCoordinatesAreCheckedAndKept)
{
    // logged is the exact message the row must produce, and null means that nothing may be logged.
    struct Case {
        QVector<double> coordinates;
        bool white;
        const char* logged;
    };
    // White compares truncated channels: 254.99 becomes 254 and is not white, while 255.005
    // becomes 255 and is. An empty set is refused for its count and still counts as white.
    const Case cases[] = {
        { { 255, 255, 255 }, true, nullptr },
        { { 255, 255, 254.99 }, false, nullptr },
        { { 0, 128.5, 255 }, false, nullptr },
        // Out of range is refused by the check, yet truncates to white.
        { { 255.005, 255, 255 }, true, "RgbColorValue: bad coordinate value(s) = (255.005, 255, 255)." },
        { { -1, 0, 0 }, false, "RgbColorValue: bad coordinate value(s) = (-1, 0, 0)." },
        { { std::numeric_limits<double>::quiet_NaN(), 0, 0 }, false,
            "RgbColorValue: bad coordinate value(s) = (nan, 0, 0)." },
        { { 1, 2, 3, 4 }, false, "RgbColorValue: Expected 3 coordinates, got 4." },
        { {}, true, "RgbColorValue: Expected 3 coordinates, got 0." },
    };
    for (const Case& c : cases) {
        RgbColorValue value(c.coordinates);
        EXPECT_EQ(value.coordinates(), c.coordinates) << "a refused set is kept";
        EXPECT_EQ(value.isWhite(), c.white) << toStd(c.coordinates).size();
        // take() hands over the messages and empties the log, so a row sees only what its own
        // value reported.
        EXPECT_EQ(log.take(), c.logged ? QStringList { c.logged } : QStringList {});
    }
}

// The count is checked against the colour space before the range, so five numbers for CMYK give
// only the count message. The range message names the bad coordinate counting from 1 and prints
// three significant digits: 12.345 appears as 12.3.
TEST_F(DeviceValuesTest, CmykAndExtraInkCoordinatesAreCheckedAgainstTheEngineCount)
{
    struct Case {
        ZVColorSpace space;
        QVector<double> coordinates;
        const char* logged;
    };
    const Case cases[] = {
        { kZVColorSpaceCMYK, { 0, 100, 50.5, 0 }, nullptr },
        { kZVColorSpaceCMYK, { 10, 20, 101, 0 }, "Bad CMYK value in coordinate 3 of 4: (10 20 101 0)." },
        { kZVColorSpaceCMYK, { 12.345, -0.5, 0, 0 }, "Bad CMYK value in coordinate 2 of 4: (12.3 -0.5 0 0)." },
        { kZVColorSpaceCMYK, { 1, 2, 3, 4, 5 }, "Expected 4 coordinates, got 5." },
        { kZVColorSpaceCMYK, { 0, 0, std::numeric_limits<double>::quiet_NaN(), 0 },
            "Bad CMYK value in coordinate 3 of 4: (0 0 nan 0)." },
        { kZVColorSpace5Color, { 1, 2, 3, 4 }, "Expected 5 coordinates, got 4." },
        { kZVColorSpace5Color, { 0, 0, 0, 0, 120 }, "Bad CMYK value in coordinate 5 of 5: (0 0 0 0 120)." },
        { kZVColorSpace8Color, { 0, 0, 0, 0, 0, 0, 0, 100 }, nullptr },
        { kZVColorSpace8Color, { 0, 0, 0, 0, 0, 0, 0, 120 },
            "Bad CMYK value in coordinate 8 of 8: (0 0 0 0 0 0 0 120)." },
    };
    for (const Case& c : cases) {
        std::unique_ptr<ColorValue> value;
        // The default branch builds an EightColorValue, so a row for a further space needs its own
        // case or the colorSpace() check below fails.
        switch (c.space) {
        case kZVColorSpaceCMYK:
            value = std::make_unique<CmykColorValue>(c.coordinates);
            break;
        case kZVColorSpace5Color:
            value = std::make_unique<FiveColorValue>(c.coordinates);
            break;
        default:
            value = std::make_unique<EightColorValue>(c.coordinates);
            break;
        }
        EXPECT_EQ(value->colorSpace(), c.space);
        // A refused set is stored unchanged here too, so holding coordinates is no proof that they
        // passed the check.
        EXPECT_EQ(value->coordinates(), c.coordinates);
        EXPECT_EQ(log.take(), c.logged ? QStringList { c.logged } : QStringList {});
    }
    // The space to check against is an argument and need not be the value's own: this CMYK value
    // is asked about six inks and expects 6 coordinates. An unset space is refused before any
    // counting.
    CmykColorValue cmyk;
    EXPECT_FALSE(cmyk.checkCmykCoordinates(kZVColorSpaceUnset, {}));
    EXPECT_FALSE(cmyk.checkCmykCoordinates(kZVColorSpace6Color, {}));
    EXPECT_THAT(log.take(), ElementsAre("Colorspace 29 not supported.", "Expected 6 coordinates, got 0."));
}

TEST_F(DeviceValuesTest, CmykWhiteIsEveryInkBelowOneHundredth)
{
    // The limit applies to single inks and not to their sum: four times 0.009 adds up to 0.036 and
    // is still white.
    EXPECT_TRUE(CmykColorValue(QVector<double> { 0.009, 0.009, 0.009, 0.009 }).isWhite());
    // A value without coordinates is white as well, so isWhite() cannot tell blank paper from an
    // unset value.
    EXPECT_TRUE(CmykColorValue().isWhite());
    // The limit itself is outside: 0.01 in one ink is enough to lose white.
    EXPECT_FALSE(CmykColorValue(QVector<double> { 0, 0, 0.01, 0 }).isWhite());
    // The extra inks take part in the test, so a trace in the eighth alone decides it.
    EXPECT_FALSE(EightColorValue({ 0, 0, 0, 0, 0, 0, 0, 0.02 }).isWhite());
    EXPECT_TRUE(EightColorValue({ 0, 0, 0, 0, 0, 0, 0, 0.005 }).isWhite());
}

TEST_F(DeviceValuesTest, ScreenColoursRoundTrip)
{
    // QColor holds inks as fractions from 0 to 1 while the value holds percentages, so 1 becomes
    // 100 on the way in and 1 again on the way out.
    CmykColorValue cmyk;
    cmyk = QColor::fromCmykF(1, 0, 0, 0);
    EXPECT_THAT(toStd(cmyk.coordinates()), ElementsAre(100, 0, 0, 0));
    EXPECT_EQ(QColor(cmyk), QColor::fromCmykF(1, 0, 0, 0));

    RgbColorValue rgb(QColor(10, 20, 30));
    EXPECT_THAT(toStd(rgb.coordinates()), ElementsAre(10, 20, 30));
    EXPECT_EQ(QColor(rgb), QColor(10, 20, 30));

    // Unset and out-of-range values both give an invalid QColor instead of a clamped one, so
    // callers have to test isValid().
    EXPECT_FALSE(QColor(RgbColorValue()).isValid());
    EXPECT_FALSE(QColor(CmykColorValue()).isValid());
    RgbColorValue tooBright(300, 0, 0);
    EXPECT_FALSE(QColor(tooBright).isValid());
    // Drops anything the refused 300 logged, so that the empty log required at the end speaks for
    // the eight-ink value alone.
    log.take();

    // Extra inks do not reach the screen colour.
    EightColorValue eight({ 0, 100, 0, 0, 50, 50, 50, 50 });
    EXPECT_EQ(QColor(eight), QColor::fromCmykF(0, 1, 0, 0));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DeviceValuesTest, ScreenColourAssignmentEmptiesTheDisplayCache)
{
    // The first displayRGB(0) stores black for screen 0. If the assignment kept that entry, the
    // second call would return black for a white value.
    RgbColorValue rgb(0, 0, 0);
    EXPECT_EQ(rgb.displayRGB(0), QColor(0, 0, 0));
    rgb = QColor(255, 255, 255);
    EXPECT_EQ(rgb.displayRGB(0), QColor(255, 255, 255));
}

TEST_F(DeviceValuesTest, CmykTextShowsTheFourInks)
{
    EXPECT_EQ(CmykColorValue(QVector<double> { 10, 20.5, 30, 40 }).toString(), "CMYK = { 10 20.5 30 40 }");
    // The inherited text stops after K: inks 5 to 8 are left out and the label stays CMYK.
    EXPECT_EQ(EightColorValue({ 1, 2, 3, 4, 5, 6, 7, 8 }).toString(), "CMYK = { 1 2 3 4 }");
    // An unset value prints the NOT_A_COORDINATE marker, -10000, once for each of the four inks.
    EXPECT_EQ(CmykColorValue().toString(), "CMYK = { -10000 -10000 -10000 -10000 }");
    EXPECT_EQ(RgbColorValue(1, 2, 3).toString(), "<Not yet implemented>");
}

TEST_F(DeviceValuesTest, ForeignEngineColourIsLoggedAndTaken)
{
    // Assigning an engine colour checks its space but does not refuse a mismatch. Afterwards the
    // CmykColorValue reports RGB and holds three coordinates, so code must ask colorSpace() and
    // not rely on the class.
    CmykColorValue cmyk(QVector<double> { 1, 2, 3, 4 });
    EngineColor rgb = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
    cmyk = rgb.get();
    EXPECT_THAT(
        log.take(), ElementsAre("CmykColorValue::checkColorSpace(): ZVColorRef must be CMYK (found colorspace=5)."));
    EXPECT_EQ(cmyk.colorSpace(), kZVColorSpaceRGB);
    EXPECT_THAT(toStd(cmyk.coordinates()), ElementsAre(10, 20, 30));

    SixColorValue six;
    // The same engine colour is assigned a second time and used once more below, so an assignment
    // has to leave the holder's colour usable.
    six = rgb.get();
    EXPECT_THAT(
        log.take(), ElementsAre("SixColorValue::checkColorSpace(): ZVColorRef must be 6Color (found colorspace=5)."));

    // init only checks: the value stays as it was and the caller keeps the colour.
    RgbColorValue value(1, 2, 3);
    // The spaces match and init() returns true, yet the value keeps 1, 2, 3 and does not become
    // 10, 20, 30.
    EXPECT_TRUE(value.init(rgb.get()));
    EngineColor cmykColour = engineColor({ 1, 2, 3, 4 }, kZVColorSpaceCMYK);
    EXPECT_FALSE(value.init(cmykColour.get()));
    EXPECT_THAT(toStd(value.coordinates()), ElementsAre(1, 2, 3));
    EXPECT_THAT(
        log.take(), ElementsAre("RgbColorValue::checkColorSpace(): ZVColorRef must be RGB (found colorspace=9)."));
}

TEST_F(DeviceValuesTest, RgbConvertsToSrgbAsAnUnchangedCopy)
{
    RgbColorValue rgb(QColor(10, 20, 30));
    RgbColorValue out;
    EXPECT_TRUE(rgb.convertToSrgb(out));
    // The comparison is exact, without the tolerance a profile transform would need.
    EXPECT_THAT(toStd(out.coordinates()), ElementsAre(10, 20, 30));
    EXPECT_EQ(QColor(out), QColor(10, 20, 30));
}

TEST_F(DeviceValuesTest, CmykAndExtraInksConvertToSrgbThroughTheirProfiles)
{
    // The results depend on the profiles, so the checks are wide bounds relative to paper and not
    // fixed colours.
    CmykColorValue paper(QVector<double> { 0, 0, 0, 0 });
    CmykColorValue black(QVector<double> { 0, 0, 0, 100 });
    FiveColorValue cyanPlus({ 100, 0, 0, 0, 0 });
    RgbColorValue out;
    ASSERT_TRUE(paper.convertToSrgb(out));
    EXPECT_GT(out.R(), 200);
    // The red of paper has to be saved here because the same out is overwritten by the next two
    // conversions.
    const double paperRed = out.R();
    ASSERT_TRUE(black.convertToSrgb(out));
    EXPECT_LT(out.R(), 100);
    ASSERT_TRUE(cyanPlus.convertToSrgb(out));
    EXPECT_LT(out.R(), paperRed - 50) << "cyan absorbs red";
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DeviceValuesTest, FailedSrgbConversionLeavesBlack)
{
    CmykColorValue cmyk(QVector<double> { 10, 20, 30, 40 });
    // Starting from 9, 9, 9 shows that the failing conversion itself writes black and does not
    // just leave out alone.
    RgbColorValue out(9, 9, 9);
    // Makes the next call of the named engine function fail with this status, which the message
    // below reports as 118.
    KLTestFailNextCall("ZVTransformDoTransform", KL_BAD_TRANSFORM_APPLY);
    EXPECT_FALSE(cmyk.convertToSrgb(out));
    EXPECT_THAT(toStd(out.coordinates()), ElementsAre(0, 0, 0));
    EXPECT_THAT(log.take(),
        ElementsAre("DeviceDependentColorValue::convertToSrgb(): ZVTransformDoTransform() failed. Error=118."));

    // Without the program's profiles nothing can be opened.
    QTemporaryDir empty;
    // The folder is taken from the environment, so it is saved, pointed at an empty directory and
    // put back for later tests. resetForTests() follows both changes, so that ProfilesDirectory
    // does not go on with the previous folder.
    const QByteArray programFolder = qgetenv("VELQUOR_APP_DIR");
    qputenv("VELQUOR_APP_DIR", empty.path().toUtf8());
    ProfilesDirectory::resetForTests();
    EXPECT_FALSE(cmyk.convertToSrgb(out));
    qputenv("VELQUOR_APP_DIR", programFolder);
    ProfilesDirectory::resetForTests();
    EXPECT_THAT(toStd(out.coordinates()), ElementsAre(0, 0, 0));
    EXPECT_THAT(log.take(),
        ElementsAre(
            "DeviceDependentColorValue::convertToSrgb(): ZVTransformCreateHandleFromTwoProfiles() failed. Error=3."));
}

TEST_F(DeviceValuesTest, CmykIsShownThroughItsProfile)
{
    CmykColorValue paper(QVector<double> { 0, 0, 0, 0 });
    CmykColorValue cyan(QVector<double> { 100, 0, 0, 0 });
    const QColor white = paper.displayRGB(0);
    const QColor shown = cyan.displayRGB(0);
    EXPECT_GT(white.red(), 200);
    EXPECT_LT(shown.red(), white.red() - 50);
    EXPECT_GT(shown.blue(), 150);
    // Two values were drawn on screen 0 and one transform serves both. The key for screen 0 is the
    // plain colour space number.
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(kZVColorSpaceCMYK));
}

TEST_F(DeviceValuesTest, ExtraInkValuesHoldTheirInksAndNames)
{
    SixColorValue six;
    EXPECT_EQ(six.colorSpace(), kZVColorSpace6Color);
    EXPECT_FALSE(six.hasCoordinates());
    // Reading an ink of an unset value is allowed and returns the marker, so callers compare with
    // NOT_A_COORDINATE before calculating.
    EXPECT_EQ(FiveColorValue().plus1(), ColorValue::NOT_A_COORDINATE);
    EXPECT_EQ(FiveColorValue().plus1(), -10000.0);

    EightColorValue eight({ 1, 2, 3, 4, 5, 6, 7, 8 });
    EXPECT_EQ(eight.K(), 4);
    EXPECT_EQ(eight.plus1(), 5);
    EXPECT_EQ(eight.plus4(), 8);

    SevenColorValue seven({ 1, 2, 3, 4, 5, 6, 7 });
    // Names are stored by coordinate index: FIVE_COLOR_INDEX is read back below as 4, the position
    // of plus1. Setting an index again replaces the name, so Red wins over Orange.
    seven.setInkName(PlusColorNamer::SEVEN_COLOR_INDEX, QStringLiteral("Green"));
    seven.setInkName(PlusColorNamer::FIVE_COLOR_INDEX, QStringLiteral("Orange"));
    seven.setInkName(PlusColorNamer::FIVE_COLOR_INDEX, QStringLiteral("Red"));
    QString name = QStringLiteral("unchanged");
    EXPECT_TRUE(seven.getInkName(4, name));
    EXPECT_EQ(name, "Red");

    // Copy construction brings the coordinates but not the ink names. A failed getInkName()
    // returns false and leaves the caller's string as it was.
    SevenColorValue copied(seven);
    EXPECT_EQ(copied.coordinates(), seven.coordinates());
    EXPECT_EQ(copied.plus3(), 7);
    name = QStringLiteral("unchanged");
    EXPECT_FALSE(copied.getInkName(6, name));
    EXPECT_EQ(name, "unchanged");

    // Assignment keeps the target's names.
    SevenColorValue named({ 0, 0, 0, 0, 0, 0, 0 });
    named.setInkName(6, QStringLiteral("Violet"));
    named = seven;
    EXPECT_EQ(named.coordinates(), seven.coordinates());
    EXPECT_TRUE(named.getInkName(6, name));
    EXPECT_EQ(name, "Violet");
    EXPECT_THAT(log.texts(), IsEmpty());
}

} // namespace
