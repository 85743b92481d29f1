// White points, extra-ink colours, image transforms, contrast ratios, the dropped-profile check,
// descriptions, the extra-ink reference profiles and the profile objects' CxF3 members.
#include <QPixmap>

#include <memory>

#include "../../../../Platform/Kaleon/tests/IccStructure.h"
#include "Kaleon/KLColor.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "Patch.h"
#include "Profile.h"
#include "ProfilesDirectory.h"
#include "WrappersTestSupport.h"

namespace {

using ProfileUtilitiesTest = WrappersTest;

cmsCIELab whiteOf(const QString& file)
{
    cmsHPROFILE p = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, cmsSigMediaWhitePointTag));
    cmsCIELab lab = { 0, 0, 0 };
    if (xyz)
        cmsXYZ2Lab(cmsD50_XYZ(), &lab, xyz);
    cmsCloseProfile(p);
    return lab;
}

TEST_F(ProfileUtilitiesTest, WhitePointIsTheMediaWhiteAsLab)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    const QString cmyk = generatedProfile("CMYK-Profile.icc");
    ZVCT::LabColorValue white;
    ASSERT_TRUE(wrapper->getProfileWhitePoint(cmyk, white));
    const cmsCIELab expected = whiteOf(cmyk);
    // The colour model's D50 white comes from the CIE tables, LittleCMS's from the ICC header value.
    EXPECT_NEAR(white.L(), expected.L, 0.05);
    EXPECT_NEAR(white.a(), expected.a, 0.05);
    EXPECT_NEAR(white.b(), expected.b, 0.05);

    // A profile without 'wtpt' leaves the output alone.
    cmsHPROFILE bare = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(bare, cmsSigAbstractClass);
    cmsSetColorSpace(bare, cmsSigLabData);
    cmsSetPCS(bare, cmsSigLabData);
    const QString file = save(bare, QStringLiteral("bare.icc"));
    ZVCT::LabColorValue untouched(1, 2, 3, kZVIlluminantD50, kZVObserver2Degree);
    EXPECT_FALSE(wrapper->getProfileWhitePoint(file, untouched));
    EXPECT_DOUBLE_EQ(untouched.L(), 1.0);
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("Error calling ZVEditableICCProfileGetXYZTagValues()")));
}

TEST_F(ProfileUtilitiesTest, ExtraColoursComeFromTheColorantTable)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    QVector<ZVCT::LabColorValue> colours;
    EXPECT_FALSE(wrapper->getProfileExtraColors(generatedProfile("CMYK-Profile.icc"), colours));
    EXPECT_TRUE(colours.isEmpty());
    const QString file = generatedProfile("CMYK_2-Profile.icc");
    ASSERT_TRUE(wrapper->getProfileExtraColors(file, colours));
    ASSERT_EQ(colours.size(), 2);
    cmsHPROFILE p = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
    auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(p, cmsSigColorantTableTag));
    for (int i = 0; i < 2; ++i) {
        cmsUInt16Number pcs[3];
        ASSERT_TRUE(cmsNamedColorInfo(list, cmsUInt32Number(4 + i), nullptr, nullptr, nullptr, pcs, nullptr));
        cmsCIELab lab;
        cmsLabEncoded2Float(&lab, pcs);
        EXPECT_NEAR(colours[i].L(), lab.L, 1e-6);
        EXPECT_NEAR(colours[i].b(), lab.b, 1e-6);
    }
    cmsCloseProfile(p);
}

TEST_F(ProfileUtilitiesTest, TransformImageWritesTheConvertedImage)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    const QString source = tiff(QStringLiteral("in.tif"), 6, 4, 3, srgbIcc(),
        [](int x, int y, int s) -> unsigned char { return static_cast<unsigned char>(40 * x + 20 * y + 7 * s); });
    const QString output = path(QStringLiteral("out.png"));
    const QPixmap pixmap = wrapper->transformImage(source, output, generatedProfile("Zevrin_LinearProfile.icc"));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(6, 4));

    // The same pixels through LittleCMS.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE linear = cmsOpenProfileFromFile(generatedProfile("Zevrin_LinearProfile.icc").toUtf8().constData(), "r");
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, linear, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    const QImage written(output);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const unsigned char in[3] = { static_cast<unsigned char>(40 * x + 20 * y),
                static_cast<unsigned char>(40 * x + 20 * y + 7), static_cast<unsigned char>(40 * x + 20 * y + 14) };
            unsigned char expected[3];
            cmsDoTransform(t, in, expected, 1);
            EXPECT_EQ(written.pixel(x, y), qRgb(expected[0], expected[1], expected[2])) << x << "," << y;
        }
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(linear);
}

TEST_F(ProfileUtilitiesTest, TransformImageFailuresAreLoggedWithTheirCause)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    const QString plain
        = tiff(QStringLiteral("plain.tif"), 2, 2, 3, {}, [](int, int, int) -> unsigned char { return 1; });
    const QString profile = generatedProfile("sRGB-Profile.icc");
    EXPECT_TRUE(wrapper->transformImage(plain, path(QStringLiteral("o.tif")), profile).isNull());
    QStringList lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("The image selected does not have an embedded profile.")));
    EXPECT_TRUE(lines[1].endsWith(
        QStringLiteral("Transform image failure params: Image [%1] To profile [%2]").arg(plain, profile)));

    KLTestFailNextCall("ZVImageTransformFittingIn", KL_FILE_WRITE_ERROR);
    EXPECT_TRUE(wrapper->transformImage(plain, path(QStringLiteral("o.tif")), profile).isNull());
    lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("Failed to transform image with zvStatus 39.")));
}

TEST_F(ProfileUtilitiesTest, ContrastRatioOfAPrinterProfileIsRefused)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    double ratio = 7.0;
    EXPECT_FALSE(wrapper->getContrastRatio(generatedProfile("CMYK-Profile.icc"), ratio));
    EXPECT_DOUBLE_EQ(ratio, 7.0);
    EXPECT_TRUE(
        logLines("DisplayLogger.txt").last().contains(QStringLiteral("Error getting contrast ration from profile [")));
}

TEST_F(ProfileUtilitiesTest, DroppedProfilesAreCheckedInOrder)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    const QString foreignPrinter = copyOf("CMYK-Profile.icc");
    const QString creator
        = QStringLiteral("This profile was not created by Zevrin\nand cannot be modified or optimized further.");

    const QString lacksCxf
        = QStringLiteral("This profile lacks CxF data\nand cannot be modified or optimized further.");
    const auto clock = std::make_shared<qint64>(50000);
    wrapper->setClock([clock] { return *clock; });

    // Dropped again within 2000 ms the foreign printer profile skips the creator test and is
    // stopped by the later ones: it lacks CxF3 data.
    EXPECT_FALSE(wrapper->checkProfileModifiable(foreignPrinter, 1, 6));
    EXPECT_EQ(prompts.texts, QStringList { creator });
    EXPECT_EQ(prompts.titles.value(0), Customization::getInstance()->applicationName());
    *clock += 1999;
    EXPECT_FALSE(wrapper->profileErrorDialogsEnabled());
    EXPECT_FALSE(wrapper->checkProfileModifiable(foreignPrinter, 1, 6));
    EXPECT_EQ(prompts.texts, (QStringList { creator, lacksCxf }));
    // In the same window a foreign display profile meets only the colour-space test.
    const QString foreignDisplay = save(cmsCreate_sRGBProfile(), QStringLiteral("foreign-display.icc"));
    prompts.texts.clear();
    EXPECT_FALSE(wrapper->checkProfileModifiable(foreignDisplay, 0, 6));
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Profile's color space is CMYK, but RGB was expected.") });
    EXPECT_TRUE(wrapper->checkProfileModifiable(foreignDisplay, 1, 1));
    // At 2000 ms the creator test is back.
    *clock += 1;
    EXPECT_TRUE(wrapper->profileErrorDialogsEnabled());
    prompts.texts.clear();
    EXPECT_FALSE(wrapper->checkProfileModifiable(foreignPrinter, 1, 6));
    EXPECT_EQ(prompts.texts, QStringList { creator });

    // With the warnings back, the printer profile made ours but without CxF3 data meets the CxF3 check.
    *clock += 2000;
    prompts.texts.clear();
    writeMetadata(foreignPrinter, { { QStringLiteral("CreatorApp"), QStringLiteral("velquor") } });
    EXPECT_FALSE(wrapper->checkProfileModifiable(foreignPrinter, 1, 6));
    EXPECT_EQ(prompts.texts, QStringList { lacksCxf });

    // An own display profile: refused for an RGB chart in printer profiling, accepted for CMYK.
    const QString display = save(cmsCreate_sRGBProfile(), QStringLiteral("display.icc"));
    writeMetadata(display, { { QStringLiteral("CreatorApp"), QStringLiteral("velquor") } });
    prompts.texts.clear();
    EXPECT_FALSE(wrapper->checkProfileModifiable(display, 0, 6));
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Profile's color space is CMYK, but RGB was expected.") });
    EXPECT_TRUE(wrapper->checkProfileModifiable(display, 1, 6));

    // The optical-brightener workflow wants "CreatorType" = "OBCPrinter".
    prompts.texts.clear();
    EXPECT_FALSE(wrapper->checkProfileModifiable(display, 1, 8));
    EXPECT_EQ(prompts.texts,
        QStringList { QStringLiteral("This profile is not an OBC profile. Hence, cannot be used in this workflow.") });
    EXPECT_FALSE(wrapper->profileErrorDialogsEnabled());
}

TEST_F(ProfileUtilitiesTest, DescriptionsAndColourHelpers)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    EXPECT_EQ(wrapper->profileDescription(generatedProfile("CMYK-Profile.icc")), QStringLiteral("Velquor CMYK"));
    EXPECT_TRUE(wrapper->profileDescription(path(QStringLiteral("missing.icc"))).isEmpty());
    KLStatus status = KL_FAILURE;
    const double lab[3] = { 50, 1, -2 };
    QList<ZVColorRef> colours;
    for (int i = 0; i < 3; ++i)
        colours.append(ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &status));
    EXPECT_EQ(wrapper->colorCoordinates(colours.first()), (QList<double> { 50, 1, -2 }));
    EXPECT_TRUE(wrapper->colorCoordinates(nullptr).isEmpty());
    wrapper->releaseColors(colours);
}

ZVCT::Patch labPatch(double L, double a, double b)
{
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::LabColorValue(L, a, b, kZVIlluminantD50, kZVObserver2Degree));
    return patch;
}

TEST_F(ProfileUtilitiesTest, ExtraInkReferenceProfileIsRebuilt)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    QList<ZVCT::Patch> patches = { labPatch(95, 0, -2), labPatch(55, -37, -50), labPatch(48, 74, -3),
        labPatch(89, -5, 93), labPatch(16, 0, 0) };
    QString error;
    EXPECT_FALSE(wrapper->createCmykPlusNProfile(patches, &error));
    EXPECT_TRUE(error.isEmpty());
    QList<ZVCT::Patch> ten = patches + patches;
    EXPECT_FALSE(wrapper->createCmykPlusNProfile(ten, &error));
    EXPECT_TRUE(error.isEmpty());

    patches.append(labPatch(29.57, 67.02, -128));
    ASSERT_TRUE(wrapper->createCmykPlusNProfile(patches, &error));
    const QString file = ProfilesDirectory::instance()->cmyk1ProfilePath();
    EXPECT_EQ(iccStructureProblem(file.toStdString()), "");
    QVector<ZVCT::LabColorValue> extra;
    ASSERT_TRUE(wrapper->getProfileExtraColors(file, extra));
    ASSERT_EQ(extra.size(), 1);
    EXPECT_NEAR(extra[0].b(), -128, 0.05);

    KLTestFailNextCall("ZVProfileCmykPlusNCreate", KL_FILE_WRITE_ERROR);
    EXPECT_FALSE(wrapper->createCmykPlusNProfile(patches, &error));
    EXPECT_EQ(error, QStringLiteral("Error in ZVProfileCmykPlusNCreate()"));
}

TEST_F(ProfileUtilitiesTest, ProfileObjectsWithoutEmbeddedCxfFailClearly)
{
    DisplayProfile profile;
    double lux = 5;
    EXPECT_FALSE(profile.ambientLux(lux));
    EXPECT_DOUBLE_EQ(lux, -1.0);
    ASSERT_TRUE(profile.load(generatedProfile("sRGB-Profile.icc")));
    EXPECT_FALSE(profile.usesCIECAM02());
    EXPECT_EQ(profile.paramsHandle(), nullptr);
    EXPECT_FALSE(profile.loadEmbeddedCxf());
    EXPECT_FALSE(profile.loadDisplayParams());
}

} // namespace
