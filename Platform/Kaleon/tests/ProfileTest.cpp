#include <lcms2.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "EngineTestSupport.h"

namespace {

struct ProfileDeleter {
    void operator()(_ZVProfile* p) const { ZVProfileRelease(p); }
};
using Profile = std::unique_ptr<_ZVProfile, ProfileDeleter>;
struct TransformDeleter {
    void operator()(_ZVTransform* t) const { ZVTransformRelease(t); }
};
using Transform = std::unique_ptr<_ZVTransform, TransformDeleter>;

// Profiles written by LittleCMS into a private folder.
class ProfileTest : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/kaleon-profiles-XXXXXX";
        s_folder = mkdtemp(pattern);
        save(cmsCreate_sRGBProfile(), "srgb.icc");
        save(cmsCreateLab4Profile(nullptr), "lab.icc");
        save(cmsCreateXYZProfile(), "xyz.icc");
        // The profile keeps a copy of the curve.
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        save(cmsCreateGrayProfile(cmsD50_xyY(), gamma), "gray.icc");
        cmsFreeToneCurve(gamma);
        std::ofstream(s_folder + "/broken.icc") << "not a profile at all";
    }
    static void TearDownTestSuite()
    {
        for (const char* name : { "srgb.icc", "lab.icc", "xyz.icc", "gray.icc", "broken.icc" })
            std::remove((s_folder + "/" + name).c_str());
        std::remove(s_folder.c_str());
    }
    static void save(cmsHPROFILE profile, const char* name)
    {
        ASSERT_TRUE(cmsSaveProfileToFile(profile, (s_folder + "/" + name).c_str()));
        cmsCloseProfile(profile);
    }
    static std::string path(const char* name) { return s_folder + "/" + name; }

    static std::string s_folder;
};
std::string ProfileTest::s_folder;

TEST_F(ProfileTest, ClassAndColourSpaceOfProfiles)
{
    struct Case {
        const char* file;
        const char* deviceClass;
        ZVColorSpace space;
        KLStatus spaceStatus;
    };
    const Case cases[] = {
        { "srgb.icc", "mntr", kZVColorSpaceRGB, KL_SUCCESS },
        { "lab.icc", "abst", kZVColorSpaceLab, KL_SUCCESS },
        { "xyz.icc", "abst", kZVColorSpaceXYZ, KL_SUCCESS },
        { "gray.icc", "mntr", kZVColorSpaceUnset, KL_COLORSPACE_NOTSUPPORTED },
    };
    for (const Case& c : cases) {
        KLStatus st = -1;
        String p(ZVUniStringCreate(path(c.file).c_str()));
        Profile profile(ZVProfileFromPathCreate(p.get(), &st));
        ASSERT_EQ(st, KL_SUCCESS) << c.file;
        String deviceClass(ZVProfileGetDeviceClass(profile.get(), &st));
        EXPECT_STREQ(ZVUniStringToUtf8(deviceClass.get()), c.deviceClass) << c.file;
        EXPECT_EQ(ZVProfileGetColorSpace(profile.get(), &st), c.space) << c.file;
        EXPECT_EQ(st, c.spaceStatus) << c.file;
    }
}

TEST_F(ProfileTest, MissingOrBrokenFilesAreRefused)
{
    for (const std::string& file : { path("missing.icc"), path("broken.icc"), s_folder }) {
        KLStatus st = KL_SUCCESS;
        String p(ZVUniStringCreate(file.c_str()));
        EXPECT_EQ(ZVProfileFromPathCreate(p.get(), &st), nullptr) << file;
        EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
        EXPECT_EQ(ZVTransformCreateHandleFromTwoProfiles(file.c_str(), path("lab.icc").c_str(), 3, &st), nullptr);
        EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
    }
}

TEST_F(ProfileTest, TransformsWorkOnTheEngineScale)
{
    KLStatus st = -1;
    Transform toLab(ZVTransformCreateHandleFromTwoProfiles(path("srgb.icc").c_str(), path("lab.icc").c_str(), 1, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    Color white = makeColor({ 255, 255, 255 }, kZVColorSpaceRGB);
    Color lab(ZVTransformDoTransform(toLab.get(), white.get(), &st));
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVColorGetColorSpace(lab.get(), &st), kZVColorSpaceLab);
    std::vector<double> v = coordsOf(lab.get());
    EXPECT_NEAR(v[0], 100, 0.01);
    EXPECT_NEAR(v[1], 0, 0.01);

    Transform toRgb(ZVTransformCreateHandleFromTwoProfiles(path("lab.icc").c_str(), path("srgb.icc").c_str(), 3, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    Color back(ZVTransformDoTransform(toRgb.get(), lab.get(), &st));
    v = coordsOf(back.get());
    for (double c : v)
        EXPECT_NEAR(c, 255, 0.5);

    // A colour of another space than the source profile's is refused.
    Color cmyk = makeColor({ 10, 20, 30, 40 }, kZVColorSpaceCMYK);
    EXPECT_EQ(ZVTransformDoTransform(toLab.get(), cmyk.get(), &st), nullptr);
    EXPECT_EQ(st, KL_COLORSPACE_MISMATCH);
    Color empty = makeColor({}, kZVColorSpaceRGB);
    EXPECT_EQ(ZVTransformDoTransform(toLab.get(), empty.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NUM_COORDS_MISMATCH);

    EXPECT_EQ(
        ZVTransformCreateHandleFromTwoProfiles(path("srgb.icc").c_str(), path("lab.icc").c_str(), 9, &st), nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_EQ(
        ZVTransformCreateHandleFromTwoProfiles(path("gray.icc").c_str(), path("lab.icc").c_str(), 3, &st), nullptr);
    EXPECT_EQ(st, KL_COLORSPACE_NOTSUPPORTED);
}

} // namespace
