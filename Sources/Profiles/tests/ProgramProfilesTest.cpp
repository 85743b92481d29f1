#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>

namespace {

std::string pathOf(const char* name)
{
    return std::string(VELQUOR_BUILD_PROFILES_DIR) + "/" + name;
}

struct Profile {
    explicit Profile(const char* name)
        : handle(cmsOpenProfileFromFile(pathOf(name).c_str(), "r"))
    {
    }
    ~Profile()
    {
        if (handle)
            cmsCloseProfile(handle);
    }
    cmsHPROFILE handle;
};

TEST(ProgramProfilesTest, EachProfileHasItsClassAndSpace)
{
    struct Case {
        const char* name;
        cmsProfileClassSignature deviceClass;
        cmsColorSpaceSignature space;
    };
    const Case cases[] = {
        { "Lab-Profile.icm", cmsSigAbstractClass, cmsSigLabData },
        { "XYZ-Profile.icc", cmsSigAbstractClass, cmsSigXYZData },
        { "sRGB-Profile.icc", cmsSigDisplayClass, cmsSigRgbData },
        { "Zevrin_LinearProfile.icc", cmsSigDisplayClass, cmsSigRgbData },
        { "labpreview.icc", cmsSigAbstractClass, cmsSigLabData },
        { "CMYK-Profile.icc", cmsSigOutputClass, cmsSigCmykData },
        { "cmykPreview.icc", cmsSigOutputClass, cmsSigCmykData },
        { "CMYK_1-Profile.icc", cmsSigOutputClass, cmsSigMCH5Data },
        { "CMYK_2-Profile.icc", cmsSigOutputClass, cmsSigMCH6Data },
        { "CMYK_3-Profile.icc", cmsSigOutputClass, cmsSigMCH7Data },
        { "CMYK_4-Profile.icc", cmsSigOutputClass, cmsSigMCH8Data },
    };
    for (const Case& c : cases) {
        Profile p(c.name);
        ASSERT_NE(p.handle, nullptr) << c.name;
        EXPECT_EQ(cmsGetDeviceClass(p.handle), c.deviceClass) << c.name;
        EXPECT_EQ(cmsGetColorSpace(p.handle), c.space) << c.name;
        if (c.deviceClass == cmsSigOutputClass) {
            EXPECT_EQ(cmsGetPCS(p.handle), cmsSigLabData) << c.name;
            EXPECT_TRUE(cmsIsTag(p.handle, cmsSigAToB0Tag)) << c.name;
            EXPECT_TRUE(cmsIsTag(p.handle, cmsSigBToA0Tag)) << c.name;
        }
    }
}

TEST(ProgramProfilesTest, LinearProfileHasUnitGamma)
{
    Profile p("Zevrin_LinearProfile.icc");
    ASSERT_NE(p.handle, nullptr);
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(p.handle, cmsSigRedTRCTag));
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(cmsEstimateGamma(curve, 0.01), 1.0, 0.01);
}

// Colours inside the synthetic press's gamut come back through print and proof.
TEST(ProgramProfilesTest, CmykProfileRoundTripsInGamutColours)
{
    Profile cmyk("CMYK-Profile.icc");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toCmyk
        = cmsCreateTransform(lab, TYPE_Lab_DBL, cmyk.handle, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toLab
        = cmsCreateTransform(cmyk.handle, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(toCmyk, nullptr);
    ASSERT_NE(toLab, nullptr);
    const cmsCIELab samples[]
        = { { 80, 0, 0 }, { 50, 0, 0 }, { 30, 0, 0 }, { 60, 20, 10 }, { 70, -15, 30 }, { 50, 10, -25 } };
    for (const cmsCIELab& in : samples) {
        double device[4];
        cmsCIELab out;
        cmsDoTransform(toCmyk, &in, device, 1);
        cmsDoTransform(toLab, device, &out, 1);
        EXPECT_LT(cmsDeltaE(&in, &out), 3.0) << in.L << " " << in.a << " " << in.b;
    }
    // Paper is the lightest the press gives: no ink.
    const double paper[4] = { 0, 0, 0, 0 };
    cmsCIELab white;
    cmsDoTransform(toLab, paper, &white, 1);
    EXPECT_NEAR(white.L, 100, 0.5); // relative colorimetric maps paper to white
    cmsDeleteTransform(toCmyk);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
}

TEST(ProgramProfilesTest, ExtraInkProfilesConvertInBothDirections)
{
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    const struct {
        const char* name;
        int channels;
        int colorSpace;
    } cases[] = { { "CMYK_1-Profile.icc", 5, PT_MCH5 }, { "CMYK_2-Profile.icc", 6, PT_MCH6 },
        { "CMYK_3-Profile.icc", 7, PT_MCH7 }, { "CMYK_4-Profile.icc", 8, PT_MCH8 } };
    for (const auto& c : cases) {
        Profile p(c.name);
        const cmsUInt32Number format
            = FLOAT_SH(1) | COLORSPACE_SH(c.colorSpace) | CHANNELS_SH(c.channels) | BYTES_SH(0);
        cmsHTRANSFORM toLab = cmsCreateTransform(p.handle, format, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsHTRANSFORM toInk = cmsCreateTransform(lab, TYPE_Lab_DBL, p.handle, format, INTENT_RELATIVE_COLORIMETRIC, 0);
        ASSERT_NE(toLab, nullptr) << c.name;
        ASSERT_NE(toInk, nullptr) << c.name;
        double inks[8] = { 0 };
        inks[c.channels - 1] = 100; // the last extra ink alone
        cmsCIELab solid;
        cmsDoTransform(toLab, inks, &solid, 1);
        EXPECT_LT(solid.L, 90) << c.name;
        EXPECT_GT(std::abs(solid.a) + std::abs(solid.b), 20) << c.name << ": an extra ink is chromatic";
        const cmsCIELab grey { 50, 0, 0 };
        double device[8] = { 0 };
        cmsDoTransform(toInk, &grey, device, 1);
        for (int i = 4; i < c.channels; ++i)
            EXPECT_EQ(device[i], 0) << c.name;
        cmsDeleteTransform(toLab);
        cmsDeleteTransform(toInk);
    }
    cmsCloseProfile(lab);
}

} // namespace
