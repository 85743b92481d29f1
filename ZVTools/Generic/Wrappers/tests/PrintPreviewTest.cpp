// The print preview of the profile-settings step, on real images with embedded profiles.
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "KaleonSDKWrapper.h"
#include "ProfileSettingsInfo.h"
#include "WrappersTestSupport.h"

namespace {

class PrintPreviewTest : public WrappersTest {
protected:
    // Left half white, right half a colour; RGB with the sRGB profile.
    QString rgbImage(int w, int h, unsigned char r = 0, unsigned char g = 0, unsigned char b = 255)
    {
        return tiff(
            QStringLiteral("rgb_%1x%2.tif").arg(w).arg(h), w, h, 3, srgbIcc(), [&](int x, int, int s) -> unsigned char {
                return x < w / 2 ? 255 : (s == 0 ? r : s == 1 ? g : b);
            });
    }
    // Left half no ink, right half full magenta; CMYK with the program's CMYK profile.
    QString cmykImage(int w, int h)
    {
        return tiff(QStringLiteral("cmyk.tif"), w, h, 4, fileBytes(generatedProfile("CMYK-Profile.icc")),
            [&](int x, int, int s) -> unsigned char { return x >= w / 2 && s == 1 ? 255 : 0; });
    }
    ProfileSettingsInfo settings;
};

TEST_F(PrintPreviewTest, LargeImagesShrinkOnceAtLoad)
{
    struct Case {
        int w, h, expectedW, expectedH;
    } cases[] = { { 4000, 3000, 1000, 750 }, { 1000, 1000, 1000, 1000 }, { 999, 1001, 998, 999 } };
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    for (const Case& c : cases) {
        ASSERT_TRUE(wrapper->loadPreviewImage(rgbImage(c.w, c.h))) << c.w << "x" << c.h;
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
    image.fill(Qt::transparent);
    wrapper->updateProfileSettingsPreview(&settings, &image, 0);
    const QColor paper = image.pixelColor(5, 5), grey = image.pixelColor(35, 5);
    EXPECT_EQ(paper.alpha(), 255);
    EXPECT_EQ(grey.alpha(), 255);
    EXPECT_GT(paper.lightness(), 220) << "paper white shows as white";
    EXPECT_LT(grey.lightness(), paper.lightness());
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
    EXPECT_EQ(QColor(none.rgb()), QColor(Qt::white));
    EXPECT_EQ(QColor(magenta.rgb()), QColor(Qt::white));
    EXPECT_GT(none.alpha(), 245);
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
    const QString file = wrapper->cmykPreviewImagePath();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("cmykImage.tif"));
    EXPECT_NE(QFileInfo(file).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_GT(qRed(image.pixel(35, 5)), qGreen(image.pixel(35, 5))) << "magenta ink shows reddish-purple";
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join('\n').toStdString();
}

TEST_F(PrintPreviewTest, RefusedPreviewsLeaveTheImageAlone)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString line = QStringLiteral("Invalid parameter for KaleonSDKWrapper::updateProfileSettingsPreview()");
    // Before any image, and for channels outside 0 to 4.
    wrapper->updateProfileSettingsPreview(&settings, &image, 1);
    ASSERT_TRUE(wrapper->loadPreviewImage(rgbImage(8, 8)));
    for (int channel : { 5, -1 })
        wrapper->updateProfileSettingsPreview(&settings, &image, channel);
    const QStringList lines = logLines();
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
    EXPECT_FALSE(wrapper->loadPreviewImage(plain));
    EXPECT_TRUE(logLines().isEmpty());
    QImage image(8, 8, QImage::Format_ARGB32);
    wrapper->updateProfileSettingsPreview(&settings, &image, 0);
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines().first().endsWith(
        QStringLiteral("Invalid parameter for KaleonSDKWrapper::updateProfileSettingsPreview()")));

    EXPECT_FALSE(wrapper->loadPreviewImage(path(QStringLiteral("missing.tif"))));
    ASSERT_EQ(logLines().size(), 2);
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("Error loading image '")));
}

TEST_F(PrintPreviewTest, EngineFailuresAreLoggedAndLeaveNoTransforms)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    const QString image = rgbImage(8, 8);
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
        QImage out(4, 4, QImage::Format_ARGB32);
        out.fill(Qt::red);
        KLTestFailNextCall(render.function, render.status);
        wrapper->updateProfileSettingsPreview(&settings, &out, 1);
        EXPECT_TRUE(logLines().last().endsWith(QLatin1String(render.line))) << logLines().last().toStdString();
        EXPECT_EQ(out.size(), QSize(8, 8));
        EXPECT_EQ(out.pixelColor(7, 7), QColor(Qt::red));
    }
}

// A lower ink limit puts less ink on a dark colour.
TEST_F(PrintPreviewTest, InkLimitOfTheSettingsReachesThePreview)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    ASSERT_TRUE(wrapper->loadPreviewImage(rgbImage(8, 8, 20, 10, 40)));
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
    EXPECT_LE(limited, int(150 * 2.55) + 4);
    EXPECT_LT(limited, full);

    // Settings for CMYK with extra inks allow more than the four preview inks can cover.
    settings.setColorSpace(3);
    ASSERT_GT(settings.inkLimit(), 400.0);
    EXPECT_GE(totalInk(), full);
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join('\n').toStdString();
}

} // namespace
