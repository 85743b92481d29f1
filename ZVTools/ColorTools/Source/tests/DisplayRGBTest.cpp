// Display colours through the program-wide transform cache, sRGB conversion and profile queries.
#include <gmock/gmock.h>

#include <QFileInfo>

#include <memory>

#include "CmykColorValue.h"
#include "ColorToolsTestSupport.h"
#include "DisplayProfilesHeld.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using namespace ZVCT;

namespace {

using DisplayRGBTest = ColorToolsTest;

// Sets an environment variable for one test and takes it away again.
class ScopedEnvironment {
public:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name)
    {
        qputenv(m_name, value.toUtf8());
    }
    // The variable is removed, not set back to an earlier value. Two objects for one name must
    // therefore not overlap, or the first to end takes the variable from the other.
    ~ScopedEnvironment() { qunsetenv(m_name); }
    // A copy would remove the variable as soon as it ended, while the original still counts on it.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
};

// Colour difference of two Lab triples as the engine calculates it. The status starts at -1, so
// success has to be written by the call; a failure marks the test and the number is returned all
// the same.
double deltaE(const std::vector<double>& lab1, const std::vector<double>& lab2)
{
    KLStatus status = -1;
    EngineColor a = engineColor(lab1, kZVColorSpaceLab);
    EngineColor b = engineColor(lab2, kZVColorSpaceLab);
    const double difference = ZVCalculateDeltaE(a.get(), b.get(), &status);
    EXPECT_EQ(status, KL_SUCCESS);
    return difference;
}

// The Lab of an sRGB colour, through the program's sRGB and Lab profiles.
std::vector<double> labOfSrgb(RgbColorValue& rgb)
{
    KLStatus status = -1;
    // The handle belongs to this function, since createHandleFromTwoProfiles() gives it outside
    // the program-wide cache, and is released once the colour is converted.
    _ZVTransform* transform = ColorValue::createHandleFromTwoProfiles(
        ProfilesDirectory::instance()->srgbProfilePath(), ProfilesDirectory::instance()->labProfilePath(), status);
    EXPECT_EQ(status, KL_SUCCESS);
    EngineColor lab(ZVTransformDoTransform(transform, rgb, &status));
    ZVTransformRelease(transform);
    EXPECT_EQ(status, KL_SUCCESS);
    // A failed conversion gives an empty vector, so coordinatesOf() is not handed a null colour.
    return lab ? coordinatesOf(lab.get()) : std::vector<double> {};
}

TEST_F(DisplayRGBTest, CurrentDisplayWithoutActiveWindowIsThePrimaryScreen)
{
    // The tests below count on a desktop with one screen: screens 1 and 2 are used there as
    // numbers without a real screen behind them.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    EXPECT_EQ(ColorValue::currentDisplay(), 0);
}

TEST_F(DisplayRGBTest, ValuesOfOneSpaceShareOneCachedTransform)
{
    RgbColorValue first(200, 100, 50);
    RgbColorValue second(10, 20, 30);
    // Counted after both values exist and before anything is drawn, so the three handles added
    // later are one shared transform plus two engine colours.
    const long handles = KLTestLiveHandleCount();

    const QColor shown = first.displayRGB(-1);
    EXPECT_EQ(shown.alpha(), 255);
    // Without a display profile the screen is taken to be sRGB.
    EXPECT_NEAR(shown.red(), 200, 1);
    EXPECT_NEAR(shown.green(), 100, 1);
    EXPECT_NEAR(shown.blue(), 50, 1);
    // Comparing addresses shows that both calls return the same stored entry, not just equal
    // colours.
    EXPECT_EQ(&first.displayRGB(0), &first.displayRGB(-1)) << "screen -1 is the current screen's entry";

    second.displayRGB(0);
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(kZVColorSpaceRGB));
    EXPECT_EQ(first.rgbTransform(0), second.rgbTransform(0));
    EXPECT_EQ(KLTestLiveHandleCount(), handles + 3) << "one transform and the engine colour each value owns";
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DisplayRGBTest, TransformKeyIsSpacePlusThousandTimesScreen)
{
    // The key of Lab on screen 2 is 1 + 1000 * 2 = 2001, and of CMYK on screen 1 it is 9 + 1000 *
    // 1 = 1009. The keys come back in ascending order, not in the order of creation.
    ProfileValue lab(kZVColorSpaceLab, { 50, 0, 0 }, programProfile("Lab-Profile.icm"));
    CmykColorValue cmyk(QVector<double> { 0, 0, 0, 0 });
    EXPECT_NE(lab.rgbTransform(2), nullptr);
    EXPECT_NE(cmyk.rgbTransform(1), nullptr);
    EXPECT_EQ(lab.rgbTransform(2), lab.rgbTransform(2));
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(1009, 2001));
}

TEST_F(DisplayRGBTest, ClearTransformDropsTheMeasuredSpacesOfOneScreen)
{
    const QString lab = programProfile("Lab-Profile.icm");
    // Only the transforms are wanted here, and those depend on space, profile and screen, so the
    // values need no coordinates.
    ProfileValue values[] = {
        { kZVColorSpaceLab, {}, lab },
        { kZVColorSpaceLCh, {}, lab },
        { kZVColorSpaceSpectral, {}, lab },
        { kZVColorSpaceXYZ, {}, programProfile("XYZ-Profile.icc") },
        { kZVColorSpaceYxy, {}, lab },
    };
    for (ProfileValue& value : values) {
        ASSERT_NE(value.rgbTransform(1), nullptr) << value.colorSpace();
        ASSERT_NE(value.rgbTransform(0), nullptr) << value.colorSpace();
    }
    RgbColorValue rgb(1, 2, 3);
    CmykColorValue cmyk(QVector<double> { 1, 2, 3, 4 });
    rgb.rgbTransform(1);
    cmyk.rgbTransform(1);
    const long handles = KLTestLiveHandleCount();

    // Twelve transforms are cached at this point: five measured spaces on two screens, and RGB and
    // CMYK on screen 1. Clearing screen 1 drops 1000, 1001, 1004, 1012 and 1017, while the device
    // spaces 1005 and 1009 stay.
    ColorValue::clearTransform(1);
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(0, 1, 4, 12, 17, 1005, 1009));
    EXPECT_EQ(KLTestLiveHandleCount(), handles - 5) << "dropped transforms are released";
}

TEST_F(DisplayRGBTest, ClearTransformsRebuildsTheSpaceOnTheReportedScreens)
{
    CmykColorValue first(QVector<double> { 10, 20, 30, 40 });
    CmykColorValue second(QVector<double> { 50, 20, 30, 40 });
    RgbColorValue rgb(1, 2, 3);
    first.displayRGB(0);
    rgb.displayRGB(0);
    // Screen 1 is not on the desktop, so its entry outlives clearTransforms.
    first.rgbTransform(1);
    const long handles = KLTestLiveHandleCount();

    // Only key 9 goes; RGB was not asked for. Nothing is rebuilt at this moment: the transform
    // returns when a value of the space is next drawn.
    ColorValue::clearTransforms({ kZVColorSpaceCMYK });
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(5, 1009));
    EXPECT_EQ(KLTestLiveHandleCount(), handles - 1);

    // A second value is needed, because the first already holds its colour for screen 0 and would
    // not ask for a transform. Against the count taken above, one transform was dropped, then one
    // transform and one engine colour were added, which leaves one more.
    second.displayRGB(0);
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(5, 9, 1009));
    EXPECT_EQ(KLTestLiveHandleCount(), handles + 1) << "the new transform and the engine colour second owns";
}

TEST_F(DisplayRGBTest, DisplayProfileOfTheScreenIsTheDestination)
{
    // The number at the end of the variable names the screen. Screen 0 has no profile set and
    // falls back to sRGB.
    ScopedEnvironment linear("KALEON_DISPLAY_PROFILE_1", programProfile("Zevrin_LinearProfile.icc"));
    RgbColorValue grey(128, 128, 128);
    const QColor onSrgb = grey.displayRGB(0);
    const QColor onLinear = grey.displayRGB(1);
    EXPECT_NEAR(onSrgb.red(), 128, 1);
    // sRGB 128 is about 21.6 % linear light.
    EXPECT_NEAR(onLinear.red(), 55, 2);
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(5, 1005));
}

// A run installs a linear profile to measure through, then the new one: colours drawn afterwards
// go through the profile the display has now, not the one of the first drawing.
TEST_F(DisplayRGBTest, AProfileInstalledSinceGivesANewTransform)
{
    // A value keeps the colour it has drawn for a screen, so a fresh value is needed to see the
    // effect of the new profile.
    RgbColorValue before(128, 128, 128);
    {
        // The inner scope removes the linear profile before the sRGB one is set under the same
        // name.
        ScopedEnvironment linear("KALEON_DISPLAY_PROFILE_1", programProfile("Zevrin_LinearProfile.icc"));
        EXPECT_NEAR(before.displayRGB(1).red(), 55, 2);
    }
    ScopedEnvironment srgb("KALEON_DISPLAY_PROFILE_1", ProfilesDirectory::instance()->srgbProfilePath());
    RgbColorValue after(128, 128, 128);
    EXPECT_NEAR(after.displayRGB(1).red(), 128, 1);
    // The new transform takes the place of the old one under the same key; the cache does not grow
    // with each installed profile.
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(1005));
}

// A page drawing many values at once holds the display profiles: the profile the first value found
// serves every value until the last holder ends, and the one installed meanwhile serves the next.
TEST_F(DisplayRGBTest, HeldDisplayProfilesServeUntilTheLastHolderEnds)
{
    // Four separate values, each drawn once, so that no answer comes from a colour the value
    // stored earlier.
    RgbColorValue first(128, 128, 128);
    RgbColorValue second(128, 128, 128);
    RgbColorValue third(128, 128, 128);
    RgbColorValue after(128, 128, 128);
    // Held by pointer so that the profile can be taken away in the middle of the outer holder's
    // life.
    std::unique_ptr<ScopedEnvironment> linear(
        new ScopedEnvironment("KALEON_DISPLAY_PROFILE_1", programProfile("Zevrin_LinearProfile.icc")));
    {
        const DisplayProfilesHeld outer;
        EXPECT_NEAR(first.displayRGB(1).red(), 55, 2);
        // The old variable must go before the new one is set, as its destructor would otherwise
        // remove the new value.
        linear.reset();
        const ScopedEnvironment srgb("KALEON_DISPLAY_PROFILE_1", ProfilesDirectory::instance()->srgbProfilePath());
        {
            // Holders nest: the end of this one does not let go of the profile while the outer one
            // still lives.
            const DisplayProfilesHeld inner;
            EXPECT_NEAR(second.displayRGB(1).red(), 55, 2) << "the held profile";
        }
        EXPECT_NEAR(third.displayRGB(1).red(), 55, 2) << "held while the outer holder lives";
    }
    // The variable set inside the block ended with it, so the sRGB profile is set again for the
    // drawing after the last holder.
    const ScopedEnvironment srgb("KALEON_DISPLAY_PROFILE_1", ProfilesDirectory::instance()->srgbProfilePath());
    EXPECT_NEAR(after.displayRGB(1).red(), 128, 1) << "the profile installed since";
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DisplayRGBTest, FailedDisplayColourIsBlackAndNotRetried)
{
    ProfileValue value(kZVColorSpaceLab, { 50, 0, 0 }, QStringLiteral("/nonexistent/Lab.icc"));
    const QColor shown = value.displayRGB(0);
    EXPECT_EQ(shown, QColor(0, 0, 0, 255));
    EXPECT_THAT(log.take(),
        ElementsAre("ZVTransformCreateHandleFromTwoProfiles() failed. Error=3.", "setDisplayRGB() failed.",
            "ColorValue::displayRGB(): setDisplayRGB() failed. ColorSpace=1, Display=0"));
    // The black is stored as the value's colour for this screen, so drawing again neither tries
    // nor logs again.
    EXPECT_EQ(value.displayRGB(0), QColor(0, 0, 0, 255));
    EXPECT_THAT(log.take(), IsEmpty());

    // The failed transform is cached too: another value of the space does not try again.
    ProfileValue other(kZVColorSpaceLab, { 60, 0, 0 }, programProfile("Lab-Profile.icm"));
    EXPECT_EQ(other.displayRGB(0), QColor(0, 0, 0, 255));
    EXPECT_THAT(log.take(),
        ElementsAre(
            "setDisplayRGB() failed.", "ColorValue::displayRGB(): setDisplayRGB() failed. ColorSpace=1, Display=0"));
    EXPECT_THAT(ColorValue::cachedTransformKeys(), ElementsAre(1));
}

TEST_F(DisplayRGBTest, UpdateRGBComputesTheScreenAgain)
{
    RgbColorValue value(200, 100, 50);
    const QColor computed = value.displayRGB(0);
    // Marks the cached entry, so a recomputation shows.
    value.displayRGB(0) = QColor(1, 2, 3);

    QColor out;
    EXPECT_TRUE(value.updateRGB(-1, out));
    EXPECT_EQ(out, QColor(1, 2, 3)) << "the key -1 is never stored, so nothing is removed";
    // With the real screen number the marked entry is removed and calculated again.
    EXPECT_TRUE(value.updateRGB(0, out));
    EXPECT_EQ(out, computed);

    value.displayRGB(0) = QColor(1, 2, 3);
    // The coordinates are the same as before, so the setter empties the stored colours without
    // comparing.
    ASSERT_TRUE(value.setCoordinates({ 200, 100, 50 }));
    EXPECT_EQ(value.displayRGB(0), computed) << "new coordinates empty the cache";
}

TEST_F(DisplayRGBTest, LabGreyReachesSrgbAndComesBack)
{
    ProfileValue lab(kZVColorSpaceLab, { 50, 0, 0 }, programProfile("Lab-Profile.icm"));

    const QColor shown = lab.displayRGB(0);
    EXPECT_EQ(shown.red(), shown.green());
    EXPECT_EQ(shown.green(), shown.blue());
    // The shown colour has been rounded to 8 bits per channel, so the way back is checked with a
    // difference below 1.0 and not for equality.
    RgbColorValue fromScreen(shown);
    EXPECT_LT(deltaE(labOfSrgb(fromScreen), { 50, 0, 0 }), 1.0);

    RgbColorValue srgb;
    ASSERT_TRUE(lab.convertToSrgb(srgb));
    EXPECT_EQ(srgb.colorSpace(), kZVColorSpaceRGB);
    EXPECT_LT(deltaE(labOfSrgb(srgb), { 50, 0, 0 }), 1.0);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DisplayRGBTest, FailedSrgbConversionLeavesBlack)
{
    ProfileValue lab(kZVColorSpaceLab, { 50, 0, 0 }, {});
    RgbColorValue out(9, 9, 9);
    // Without a profile path the conversion uses the engine's own definition of the colour space,
    // so this is the call that has to fail.
    KLTestFailNextCall("ZVConvertColorWithColorSpaceDefinition", KL_MEM_ALLOC_ERROR);
    EXPECT_FALSE(lab.convertToSrgb(out));
    EXPECT_THAT(toStd(out.coordinates()), ElementsAre(0, 0, 0));
    EXPECT_THAT(log.texts(),
        ElementsAre("ColorValue::convertToSrgb(): ZVTransformCreateHandleFromTwoProfiles() failed. Error=26."));
}

TEST_F(DisplayRGBTest, ProfileDeviceTypeAndColourSpace)
{
    // The type is a single bit that doubles along the CMYK rows, from 8 to 128, while the colour
    // space counts up from 1 to 5; an unsupported kind gives 0 and -1.
    struct Case {
        const char* file;
        int deviceType;
        int colorSpace;
    };
    const Case cases[] = {
        { "sRGB-Profile.icc", 1, 0 },
        { "Zevrin_LinearProfile.icc", 1, 0 },
        { "CMYK-Profile.icc", 8, 1 },
        { "CMYK_1-Profile.icc", 16, 2 },
        { "CMYK_2-Profile.icc", 32, 3 },
        { "CMYK_3-Profile.icc", 64, 4 },
        { "CMYK_4-Profile.icc", 128, 5 },
        // Abstract profiles are neither printers, monitors nor links.
        { "Lab-Profile.icm", 0, -1 },
        { "XYZ-Profile.icc", 0, -1 },
    };
    for (const Case& c : cases) {
        const QString path = programProfile(c.file);
        // Stops on a missing file, which would otherwise look like an unknown profile kind: both
        // give 0 and -1.
        ASSERT_TRUE(QFileInfo::exists(path)) << c.file;
        EXPECT_EQ(ColorValue::getProfileDeviceType(path), c.deviceType) << c.file;
        EXPECT_EQ(ColorValue::getProfileColorSpace(path), c.colorSpace) << c.file;
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(DisplayRGBTest, ProfileQueryFailuresAreLogged)
{
    // The path contains %2 on purpose. If the message were filled in one argument after the other,
    // the error number would replace that part of the path.
    const QString missing = QStringLiteral("/nonexistent/100%2 Profile.icc");
    EXPECT_EQ(ColorValue::getProfileDeviceType(missing), 0);
    EXPECT_EQ(ColorValue::getProfileColorSpace(missing), -1);
    EXPECT_THAT(log.take(),
        ElementsAre("Failed to open profile: /nonexistent/100%2 Profile.icc; error: 3",
            "Failed to open profile: /nonexistent/100%2 Profile.icc; error: 3"));

    const QString cmyk = programProfile("CMYK-Profile.icc");
    KLTestFailNextCall("ZVProfileGetDeviceClass", KL_ICC_ERROR);
    EXPECT_EQ(ColorValue::getProfileDeviceType(cmyk), 0);
    // The device type of a CMYK profile also depends on its colour space, so a failure of this
    // second query gives 0 as well.
    KLTestFailNextCall("ZVProfileGetColorSpace", KL_ICC_ERROR);
    EXPECT_EQ(ColorValue::getProfileDeviceType(cmyk), 0);
    KLTestFailNextCall("ZVProfileGetColorSpace", KL_ICC_ERROR);
    EXPECT_EQ(ColorValue::getProfileColorSpace(cmyk), -1);
    EXPECT_THAT(log.take(),
        ElementsAre(QStringLiteral("Failed to get device class from profile: %1; error: 30").arg(cmyk),
            QStringLiteral("Failed to get color space from profile: %1; error: 30").arg(cmyk)));
}

TEST_F(DisplayRGBTest, TransformBetweenTwoProfilesLeavesTheStatusToTheCaller)
{
    // Starts at a value that is not success, so the check below proves that the call wrote it.
    KLStatus status = -1;
    _ZVTransform* transform = ColorValue::createHandleFromTwoProfiles(
        programProfile("CMYK-Profile.icc"), programProfile("sRGB-Profile.icc"), status);
    EXPECT_NE(transform, nullptr);
    EXPECT_EQ(status, KL_SUCCESS);
    ZVTransformRelease(transform);

    // The failure is reported only through null and the status; what to log is left to the caller,
    // and the previous status is overwritten.
    EXPECT_EQ(ColorValue::createHandleFromTwoProfiles(
                  QStringLiteral("/nonexistent.icc"), programProfile("sRGB-Profile.icc"), status),
        nullptr);
    EXPECT_EQ(status, KL_ERROR_OPEN_PROFILE);
    EXPECT_THAT(log.texts(), IsEmpty());
}

} // namespace
