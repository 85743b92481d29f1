#include "EngineWrapperTestSupport.h"

namespace {

class KaleonSDKWrapperProfileTagsTest : public EngineWrapperTest {
protected:
    KaleonSDKWrapper* wrapper() { return KaleonSDKWrapper::instance(); }

    // A display profile with a 'lumi' tag of the given cd/m2, and the D65 adaptation LittleCMS writes.
    QString displayProfileWithLuminance(double x, double y, double z)
    {
        cmsHPROFILE profile = cmsCreate_sRGBProfile();
        const cmsCIEXYZ luminance = { x, y, z };
        EXPECT_TRUE(cmsWriteTag(profile, cmsSigLuminanceTag, &luminance));
        return save(profile, QStringLiteral("display.icc"));
    }
    // Lab identity profile with neither tag.
    QString profileWithoutTags()
    {
        cmsHPROFILE profile = cmsCreateLab4Profile(nullptr);
        cmsWriteTag(profile, cmsSigChromaticAdaptationTag, nullptr); // removes it
        const QString file = save(profile, QStringLiteral("lab.icc"));
        cmsHPROFILE check = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
        EXPECT_FALSE(cmsIsTag(check, cmsSigChromaticAdaptationTag));
        EXPECT_FALSE(cmsIsTag(check, cmsSigLuminanceTag));
        cmsCloseProfile(check);
        return file;
    }
};

TEST_F(KaleonSDKWrapperProfileTagsTest, TagsArePresentOnlyWhereWritten)
{
    const QString display = displayProfileWithLuminance(95.0, 100.0, 108.9);
    const QString bare = profileWithoutTags();
    EXPECT_TRUE(wrapper()->hasLuminanceTag(display));
    EXPECT_TRUE(wrapper()->hasChromaticAdaptationTag(display));
    EXPECT_FALSE(wrapper()->hasLuminanceTag(bare));
    EXPECT_FALSE(wrapper()->hasChromaticAdaptationTag(bare));
    EXPECT_FALSE(wrapper()->hasLuminanceTag(path(QStringLiteral("missing.icc"))));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(logLines("DisplayLogger.txt").isEmpty());
}

TEST_F(KaleonSDKWrapperProfileTagsTest, LuminanceIsTheLumiTagInCandelas)
{
    const QString display = displayProfileWithLuminance(114.5, 120.25, 131.0);
    QList<double> xyz { 1, 2 };
    ASSERT_TRUE(wrapper()->profileLuminanceXYZ(display, xyz));
    ASSERT_EQ(xyz.size(), 3);
    EXPECT_NEAR(xyz[0], 114.5, 1e-3);
    EXPECT_NEAR(xyz[1], 120.25, 1e-3);
    EXPECT_NEAR(xyz[2], 131.0, 1e-3);
    EXPECT_TRUE(logLines("DisplayLogger.txt").isEmpty());
}

TEST_F(KaleonSDKWrapperProfileTagsTest, MissingLumiTagIsLoggedWithTheEngineStatus)
{
    const QString bare = profileWithoutTags();
    QList<double> xyz { 7 };
    EXPECT_FALSE(wrapper()->profileLuminanceXYZ(bare, xyz));
    EXPECT_EQ(xyz, QList<double> { 7 });
    const QStringList lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Failed to read the Lumi tag from profile - %1. Got error code - %2")
                                      .arg(bare)
                                      .arg(KL_ICC_MISS_TAG)))
        << lines[0].toStdString();
}

TEST_F(KaleonSDKWrapperProfileTagsTest, ChromaticAdaptationMatchesLittleCms)
{
    const QString display = displayProfileWithLuminance(95.0, 100.0, 108.9);
    cmsHPROFILE raw = cmsOpenProfileFromFile(display.toUtf8().constData(), "r");
    ASSERT_NE(raw, nullptr);
    const auto* chad = static_cast<const cmsFloat64Number*>(cmsReadTag(raw, cmsSigChromaticAdaptationTag));
    ASSERT_NE(chad, nullptr);
    QList<double> expected;
    for (int i = 0; i < 9; ++i)
        expected << chad[i];
    cmsCloseProfile(raw);

    QList<double> matrix { 1, 2, 3 };
    ASSERT_TRUE(wrapper()->profileChromaticAdaptation(display, matrix));
    ASSERT_EQ(matrix.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(matrix[i], expected[i], 1e-6) << "element " << i;
    EXPECT_NE(matrix[0], 1.0) << "D65 to D50 is no identity";
}

TEST_F(KaleonSDKWrapperProfileTagsTest, ChromaticAdaptationFailuresAreLogged)
{
    const QString bare = profileWithoutTags();
    const QString missing = path(QStringLiteral("missing.icc"));
    struct Case {
        QString file;
        QString line;
    } cases[] = {
        { bare, QStringLiteral("Failed to read Chromatic Adaptation Matrix from %1").arg(bare) },
        { missing, QStringLiteral("Failed to create ZVProfileRef from %1").arg(missing) },
    };
    for (const Case& c : cases) {
        Logger::resetForTests();
        QFile::remove(PathUtilities::logFolder() + QStringLiteral("/") + logName("DisplayLogger.txt"));
        QList<double> matrix { 4 };
        EXPECT_FALSE(wrapper()->profileChromaticAdaptation(c.file, matrix));
        EXPECT_EQ(matrix, QList<double> { 4 });
        const QStringList lines = logLines("DisplayLogger.txt");
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(c.line)) << lines[0].toStdString();
    }
}

TEST_F(KaleonSDKWrapperProfileTagsTest, EngineFailuresGiveFalse)
{
    const QString display = displayProfileWithLuminance(95.0, 100.0, 108.9);
    QList<double> values;
    KLTestFailNextCall("ZVProfileGetLuminanceXYZ", KL_ERROR_READ_TAG);
    EXPECT_FALSE(wrapper()->profileLuminanceXYZ(display, values));
    KLTestFailNextCall("ZVProfileGetChromaticAdaptation", KL_ERROR_READ_TAG);
    EXPECT_FALSE(wrapper()->profileChromaticAdaptation(display, values));
    KLTestFailNextCall("ZVIsTagInProfile", KL_FAILURE);
    EXPECT_FALSE(wrapper()->hasLuminanceTag(display));
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(logLines("DisplayLogger.txt").size(), 2);
}

} // namespace
