// The print preview of the profile-settings step, on real images with embedded profiles.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <lcms2.h>

#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "KaleonSDKWrapper.h"
#include "ProfileSettingsInfo.h"
#include "WrappersTestSupport.h"

namespace {

// The test images are split down the middle, with plain paper on the left and a colour on the
// right. In a 40 pixel wide image the tests therefore read x = 5 for paper and x = 35 for the
// colour.
class PrintPreviewTest : public WrappersTest {
protected:
    // Left half white, right half a colour; RGB with the sRGB profile.
    QString rgbImage(int w, int h, unsigned char r = 0, unsigned char g = 0, unsigned char b = 255)
    {
        return tiff(
            QStringLiteral("rgb_%1x%2.tif").arg(w).arg(h), w, h, 3, srgbIcc(), [&](int x, int, int s) -> unsigned char {
                // Every row is the same, so y is ignored. With w = 40, x from 0 to 19 is white and
                // 20 to 39 takes r, g or b by sample index.
                return x < w / 2 ? 255 : (s == 0 ? r : s == 1 ? g : b);
            });
    }
    // Left half no ink, right half full magenta; CMYK with the program's CMYK profile.
    QString cmykImage(int w, int h)
    {
        // Samples count from 0, so magenta is sample 1 here, while the preview calls it channel 2
        // because its channel 0 is the combined view.
        return tiff(QStringLiteral("cmyk.tif"), w, h, 4, fileBytes(generatedProfile("CMYK-Profile.icc")),
            [&](int x, int, int s) -> unsigned char { return x >= w / 2 && s == 1 ? 255 : 0; });
    }
    // Left at its defaults except in the ink limit test, which changes it between previews.
    ProfileSettingsInfo settings;
};

TEST_F(PrintPreviewTest, LargeImagesShrinkOnceAtLoad)
{
    struct Case {
        // A side of 1000 is the most that stays as it is. 4000 x 3000 is divided by 4; 1000 x 1000
        // is kept; 999 x 1001 is one row too high and both of its sides shrink. The last size is
        // sensitive to how the scaled sides are rounded.
        int w, h, expectedW, expectedH;
    } cases[] = { { 4000, 3000, 1000, 750 }, { 1000, 1000, 1000, 1000 }, { 999, 1001, 998, 999 } };
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    for (const Case& c : cases) {
        ASSERT_TRUE(wrapper->loadPreviewImage(rgbImage(c.w, c.h))) << c.w << "x" << c.h;
        // A null image goes in, so the size read afterwards can come only from the wrapper.
        QImage image;
        wrapper->updateProfileSettingsPreview(&settings, &image, 1);
        EXPECT_EQ(image.size(), QSize(c.expectedW, c.expectedH)) << c.w << "x" << c.h;
    }
}

TEST_F(PrintPreviewTest, RgbCompositeIsOpaqueAndKeepsPaperWhite)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    ASSERT_TRUE(wrapper->loadPreviewImage(rgbImage(40, 20, 128, 128, 128)));
    QImage image(40, 20, QImage::Format_ARGB32);
    // Starting from full transparency makes the alpha checks meaningful: a preview that left alpha
    // alone would yield 0 instead of 255.
    image.fill(Qt::transparent);
    wrapper->updateProfileSettingsPreview(&settings, &image, 0);
    const QColor paper = image.pixelColor(5, 5), grey = image.pixelColor(35, 5);
    EXPECT_EQ(paper.alpha(), 255);
    EXPECT_EQ(grey.alpha(), 255);
    EXPECT_GT(paper.lightness(), 220) << "paper white shows as white";
    EXPECT_LT(grey.lightness(), paper.lightness());
    // Adds the two channel differences, so a small cast is accepted. For example 130, 126, 122
    // gives 4 + 4 = 8 and passes, while 140, 130, 125 gives 15 and fails.
    EXPECT_LE(std::abs(grey.red() - grey.green()) + std::abs(grey.green() - grey.blue()), 12) << "grey stays neutral";
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join('\n').toStdString();
}

// Channel 2 is the magenta coverage: white pixels whose alpha is 255 less the ink.
TEST_F(PrintPreviewTest, ChannelPreviewShowsOneInksCoverage)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    ASSERT_TRUE(wrapper->loadPreviewImage(cmykImage(40, 20)));
    QImage image(40, 20, QImage::Format_ARGB32);
    wrapper->updateProfileSettingsPreview(&settings, &image, 2);
    const QColor none = image.pixelColor(5, 5), magenta = image.pixelColor(35, 5);
    // Building a QColor from a QRgb ignores alpha, so this compares the colour alone. The ink is
    // carried by alpha, which is checked separately below.
    EXPECT_EQ(QColor(none.rgb()), QColor(Qt::white));
    EXPECT_EQ(QColor(magenta.rgb()), QColor(Qt::white));
    EXPECT_GT(none.alpha(), 245);
    // Low alpha means much ink: below 90 is more than 165 of 255, or about 65 percent. The paper's
    // alpha above 245 leaves less than 10 of 255, about 4 percent.
    EXPECT_LT(magenta.alpha(), 90);
    // The same image's yellow channel carries little ink.
    wrapper->updateProfileSettingsPreview(&settings, &image, 3);
    EXPECT_GT(image.pixelColor(35, 5).alpha(), 180);
}

// A CMYK composite goes through a TIFF in the wrapper's private folder, never a shared name.
TEST_F(PrintPreviewTest, CmykCompositeGoesThroughAPrivateTiff)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    ASSERT_TRUE(wrapper->loadPreviewImage(cmykImage(40, 20)));
    QImage image(40, 20, QImage::Format_ARGB32);
    wrapper->updateProfileSettingsPreview(&settings, &image, 0);
    // The path is asked for after the combined view was made, since that is the step that writes
    // the file.
    const QString file = wrapper->cmykPreviewImagePath();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("cmykImage.tif"));
    // The file name is fixed, so the folder has to keep separate instances apart; the shared
    // temporary folder itself would not.
    EXPECT_NE(QFileInfo(file).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(40, 20));
    // Magenta ink absorbs green light, so red must exceed green. The exact colour depends on the
    // profiles and is not pinned.
    EXPECT_GT(qRed(image.pixel(35, 5)), qGreen(image.pixel(35, 5))) << "magenta ink shows reddish-purple";
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join('\n').toStdString();
}

TEST_F(PrintPreviewTest, RefusedPreviewsLeaveTheImageAlone)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    QImage image(8, 8, QImage::Format_ARGB32);
    // Red is the marker: none of the refused calls may change it, which the last line checks.
    image.fill(Qt::red);
    const QString line = QStringLiteral("Invalid parameter for KaleonSDKWrapper::updateProfileSettingsPreview()");
    // Before any image, and for channels outside 0 to 4.
    wrapper->updateProfileSettingsPreview(&settings, &image, 1);
    // Now that an image is loaded, the channel number is the one reason left for a refusal. 5 and
    // -1 lie just outside the two ends of the range.
    ASSERT_TRUE(wrapper->loadPreviewImage(rgbImage(8, 8)));
    for (int channel : { 5, -1 })
        wrapper->updateProfileSettingsPreview(&settings, &image, channel);
    const QStringList lines = logLines();
    // One line from the call before loading and one for each bad channel, so a refusal is neither
    // silent nor logged twice.
    ASSERT_EQ(lines.size(), 3);
    for (const QString& l : lines)
        EXPECT_TRUE(l.endsWith(line)) << l.toStdString();
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));
}

TEST_F(PrintPreviewTest, ImagesWithoutProfileOrUnreadableAreNotLoaded)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    const QString plain
        = tiff(QStringLiteral("plain.tif"), 8, 8, 3, {}, [](int, int, int) -> unsigned char { return 9; });
    // The file is readable but has no embedded profile. That is refused without a log line, unlike
    // the missing file further down.
    EXPECT_FALSE(wrapper->loadPreviewImage(plain));
    EXPECT_TRUE(logLines().isEmpty());
    QImage image(8, 8, QImage::Format_ARGB32);
    wrapper->updateProfileSettingsPreview(&settings, &image, 0);
    // The failed load left nothing to preview, so channel 0, though in range, is refused as well.
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines().first().endsWith(
        QStringLiteral("Invalid parameter for KaleonSDKWrapper::updateProfileSettingsPreview()")));

    // The reason follows the failure.
    EXPECT_FALSE(wrapper->loadPreviewImage(path(QStringLiteral("missing.tif"))));
    // The line from the preview above plus two from this load: the general failure at index 1,
    // then the reader's reason as the last.
    ASSERT_EQ(logLines().size(), 3);
    EXPECT_TRUE(logLines()[1].contains(QStringLiteral("Error loading image '")));
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("The picture missing.tif cannot be read: ")));
}

TEST_F(PrintPreviewTest, EngineFailuresAreLoggedAndLeaveNoTransforms)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    const QString image = rgbImage(8, 8);
    // Each of these engine calls belongs to loading, so one failure must make the whole load
    // return false. 116 is the number of KL_ERROR_CREATING_TRANSFORM. The lines are matched as
    // logged, character for character.
    const struct {
        const char* function;
        const char* line;
    } transforms[] = {
        { "ZVGetPrintPreviewTransformPerceptualCMYKWithKaleonImage",
            "Error <116> in ZVGetPrintPreviewTransformPerceptualCMYK()" },
        { "ZVGetPrintPreviewTransformPerceptualLabWithKaleonImage",
            "Error <116> in ZVGetPrintPreviewTransformPerceptualLab()" },
    };
    for (const auto& transform : transforms) {
        KLTestFailNextCall(transform.function, KL_ERROR_CREATING_TRANSFORM);
        EXPECT_FALSE(wrapper->loadPreviewImage(image)) << transform.function;
        ASSERT_FALSE(logLines().isEmpty());
        EXPECT_TRUE(logLines().last().endsWith(QLatin1String(transform.line))) << logLines().last().toStdString();
        QImage out(8, 8, QImage::Format_ARGB32);
        // The image file itself is good and channel 0 is valid, so this refusal shows that a
        // half-finished load left no transform behind for the preview to use.
        wrapper->updateProfileSettingsPreview(&settings, &out, 0);
        EXPECT_TRUE(logLines().last().contains(QStringLiteral("Invalid parameter")));
    }

    // A failed output image or render leaves the QImage scaled to the source but otherwise as it was.
    ASSERT_TRUE(wrapper->loadPreviewImage(image));
    const struct {
        const char* function;
        KLStatus status;
        const char* line;
    } renders[] = {
        { "ZVKaleonImageCreateAndSetup", KL_MEM_ALLOC_ERROR,
            "Error creating CImg in KaleonSDKWrapper::updateProfileSettingsPreview(()" },
        { "ZVApplyPrintPreviewWithKaleonImage", KL_BAD_PARAMETER, "Error <27> in ZVApplyPrintPreviewCImg()" },
    };
    for (const auto& render : renders) {
        // Deliberately smaller than the 8 x 8 source, so the resize that comes before the failing
        // engine call can be seen.
        QImage out(4, 4, QImage::Format_ARGB32);
        out.fill(Qt::red);
        KLTestFailNextCall(render.function, render.status);
        wrapper->updateProfileSettingsPreview(&settings, &out, 1);
        EXPECT_TRUE(logLines().last().endsWith(QLatin1String(render.line))) << logLines().last().toStdString();
        EXPECT_EQ(out.size(), QSize(8, 8));
        // Pixel 7, 7 exists only after the resize from 4 x 4. Finding it red shows that the old
        // content was scaled up and that no preview pixels were written over it.
        EXPECT_EQ(out.pixelColor(7, 7), QColor(Qt::red));
    }
}

// A lower ink limit puts less ink on a dark colour.
TEST_F(PrintPreviewTest, InkLimitOfTheSettingsReachesThePreview)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    // A dark colour needs much ink, so a lower limit has something to cut. A light one could stay
    // under both limits and prove nothing.
    ASSERT_TRUE(wrapper->loadPreviewImage(rgbImage(8, 8, 20, 10, 40)));
    // Adds up the four inks of one pixel in the coloured half. Full cover of one ink counts 255,
    // so one percent of ink is 2.55 units.
    auto totalInk = [&] {
        int total = 0;
        QImage image(8, 8, QImage::Format_ARGB32);
        for (int channel = 1; channel <= 4; ++channel) {
            wrapper->updateProfileSettingsPreview(&settings, &image, channel);
            total += 255 - image.pixelColor(6, 4).alpha();
        }
        return total;
    };
    settings.setInkLimit(300);
    const int full = totalInk();
    settings.setInkLimit(150);
    const int limited = totalInk();
    // 150 percent is 150 x 2.55 = 382.5 units, cut to 382. The 4 added allow one unit of rounding
    // for each of the four channels, so 386 is the highest sum accepted.
    EXPECT_LE(limited, int(150 * 2.55) + 4);
    EXPECT_LT(limited, full);

    // Settings for CMYK with extra inks allow more than the four preview inks can cover.
    settings.setColorSpace(3);
    // Changing the colour space replaces the limit of 150 set above. Four inks at 100 percent make
    // 400, so a limit beyond that cannot hold the preview back.
    ASSERT_GT(settings.inkLimit(), 400.0);
    // With no effective limit the ink must reach at least what the limit of 300 allowed.
    EXPECT_GE(totalInk(), full);
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join('\n').toStdString();
}

// Pure blue, red, green, a mid grey and white through the preview, beside LittleCMS's proof of the
// same colours through the same printer profile. The separation (channels 1 to 4, towards the
// program's preview printer profile) must print near what LittleCMS's separation prints, and the
// combined view must keep each colour's hue; a solver that lands on the wrong local answer turns
// blue dark maroon.
TEST_F(PrintPreviewTest, KnownColoursPrintAsLittleCmsProofsThem)
{
    struct Colour {
        const char* name;
        unsigned char rgb[3];
    } colours[] = { { "blue", { 0, 0, 255 } }, { "red", { 255, 0, 0 } }, { "green", { 0, 255, 0 } },
        { "grey", { 128, 128, 128 } }, { "white", { 255, 255, 255 } } };
    // Five strips of 8 x 8 pixels, side by side, give an image of 40 x 8. It is far below the size
    // at which loading shrinks, so strip positions stay exact.
    const int n = int(std::size(colours)), side = 8;
    const QString source = tiff(QStringLiteral("colours.tif"), n * side, side, 3, srgbIcc(),
        [&](int x, int, int s) -> unsigned char { return colours[x / side].rgb[s]; });
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    ASSERT_TRUE(wrapper->loadPreviewImage(source));
    QImage composite(n * side, side, QImage::Format_ARGB32);
    wrapper->updateProfileSettingsPreview(&settings, &composite, 0);
    ASSERT_EQ(composite.size(), QSize(n * side, side));
    // Indexed by colour first and ink second, and filled one ink at a time because each preview
    // call shows a single channel.
    std::vector<std::array<double, 4>> separation(static_cast<std::size_t>(n));
    for (int channel = 1; channel <= 4; ++channel) {
        QImage ink(n * side, side, QImage::Format_ARGB32);
        wrapper->updateProfileSettingsPreview(&settings, &ink, channel);
        // Reads the middle of each strip, away from its edges: for i = 1 that is x = 12, y = 4.
        // Alpha becomes ink in percent, so alpha 0 gives 255 / 2.55 = 100, matching the 0 to 100
        // range LittleCMS uses for CMYK doubles.
        for (int i = 0; i < n; ++i)
            separation[std::size_t(i)][std::size_t(channel - 1)]
                = (255 - ink.pixelColor(i * side + side / 2, side / 2).alpha()) / 2.55;
    }
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join('\n').toStdString();

    const QByteArray printerPath = QFile::encodeName(ProfilesDirectory::instance()->cmykPreviewProfilePath());
    cmsHPROFILE printer = cmsOpenProfileFromFile(printerPath.constData(), "r");
    ASSERT_TRUE(printer) << printerPath.constData();
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // LittleCMS's own separation of each colour, and its proof for the screen.
    cmsHTRANSFORM separate = cmsCreateTransform(
        srgb, TYPE_RGB_8, printer, TYPE_CMYK_DBL, INTENT_PERCEPTUAL, cmsFLAGS_BLACKPOINTCOMPENSATION);
    // Both sets of ink amounts go through this one transform, so any difference in Lab comes from
    // the separations and not from how the print is judged.
    cmsHTRANSFORM printed
        = cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toScreen
        = cmsCreateTransform(printer, TYPE_CMYK_DBL, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    // Turns screen colours into Lab, so the proof and the combined view can be compared by hue,
    // chroma and lightness instead of by RGB values.
    cmsHTRANSFORM screenLab = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_TRUE(separate && printed && toScreen && screenLab);

    // Rows: the source, LittleCMS's proof, the preview's separation printed, the combined view.
    QImage picture(n * 60, 4 * 60, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int i = 0; i < n; ++i) {
        const Colour& c = colours[i];
        double theirs[4], ours[4], theirLab[3], ourLab[3];
        cmsDoTransform(separate, c.rgb, theirs, 1);
        for (int k = 0; k < 4; ++k)
            ours[k] = separation[std::size_t(i)][std::size_t(k)];
        cmsDoTransform(printed, theirs, theirLab, 1);
        cmsDoTransform(printed, ours, ourLab, 1);
        const cmsCIELab a = { theirLab[0], theirLab[1], theirLab[2] }, b = { ourLab[0], ourLab[1], ourLab[2] };
        // The ink amounts themselves may differ, since various mixtures print the same colour.
        // What has to agree is the printed result, within 4 units of CIEDE2000.
        EXPECT_LT(cmsCIE2000DeltaE(&a, &b, 1, 1, 1), 4.0)
            << c.name << ": LittleCMS prints " << theirLab[0] << " " << theirLab[1] << " " << theirLab[2]
            << " from " << theirs[0] << " " << theirs[1] << " " << theirs[2] << " " << theirs[3] << ", the preview "
            << ourLab[0] << " " << ourLab[1] << " " << ourLab[2] << " from " << ours[0] << " " << ours[1] << " "
            << ours[2] << " " << ours[3];

        // The combined view simulates the engine's own press: its hue and lightness stay the proof's.
        unsigned char theirScreen[3], ourScreen[3];
        cmsDoTransform(toScreen, theirs, theirScreen, 1);
        const QColor shown = composite.pixelColor(i * side + side / 2, side / 2);
        ourScreen[0] = (unsigned char)shown.red();
        ourScreen[1] = (unsigned char)shown.green();
        ourScreen[2] = (unsigned char)shown.blue();
        double proofLab[3], shownLab[3];
        cmsDoTransform(screenLab, theirScreen, proofLab, 1);
        cmsDoTransform(screenLab, ourScreen, shownLab, 1);
        const double proofChroma = std::hypot(proofLab[1], proofLab[2]);
        // Near grey the hue angle is mostly noise, so it is compared only for proofs with a clear
        // colour. The others must merely stay close to neutral.
        if (proofChroma > 20) {
            // Angles jump at half a turn, so the plain difference can be off by a full circle. For
            // 3.1 and -3.1 radians it is 6.2; the remainder brings that to about -0.083, or under
            // 5 degrees.
            const double hue = std::atan2(shownLab[2], shownLab[1]) - std::atan2(proofLab[2], proofLab[1]);
            EXPECT_LT(std::fabs(std::remainder(hue, 2 * M_PI)) * 180 / M_PI, 20.0)
                << c.name << " shows as " << shown.name().toStdString();
            // Hue alone would let a nearly grey result pass, so at least half of the proof's
            // chroma is required too.
            EXPECT_GT(std::hypot(shownLab[1], shownLab[2]), proofChroma / 2) << c.name;
        } else {
            EXPECT_LT(std::hypot(shownLab[1], shownLab[2]), 6.0) << c.name << " stays neutral";
        }
        EXPECT_NEAR(shownLab[0], proofLab[0], 12.0) << c.name;

        // The third entry is an empty placeholder. Its colour is computed just below and put in
        // when row 2 is painted.
        const QColor row[4] = { QColor(c.rgb[0], c.rgb[1], c.rgb[2]),
            QColor(theirScreen[0], theirScreen[1], theirScreen[2]), QColor(), shown };
        unsigned char separatedScreen[3];
        // Shows the preview's own ink amounts through the same proof as LittleCMS's, so rows two
        // and three of the picture can be compared directly.
        cmsDoTransform(toScreen, ours, separatedScreen, 1);
        const QColor separated(separatedScreen[0], separatedScreen[1], separatedScreen[2]);
        for (int r = 0; r < 4; ++r)
            painter.fillRect(i * 60, r * 60, 60, 60, r == 2 ? separated : row[r]);
    }
    // The painter has to let go of the image before it is saved further down.
    painter.end();
    cmsDeleteTransform(separate);
    cmsDeleteTransform(printed);
    cmsDeleteTransform(toScreen);
    cmsDeleteTransform(screenLab);
    cmsCloseProfile(printer);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    // The colour checks in the loop do not end the test, so the picture is written even when some
    // of them failed, which is when it is most useful to look at.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/print-preview-colours.png")));
}

} // namespace
