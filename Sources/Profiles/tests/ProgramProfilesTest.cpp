/*
 * Opens the profiles written at build time and checks them through LittleCMS, from header fields
 * up to colours sent through real transforms. Each test opens its files through a small owning
 * wrapper and asserts the handle or the transforms made from it before going on. The printer
 * profiles get the closest look: round trips, white point, gamut tag, all four intents and the use
 * of the extra inks. The expected numbers follow from the generator's ink model, so a change to
 * its paper, inks or grid sizes can move them.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <utility>

#include "../../../Platform/Kaleon/tests/IccStructure.h"

namespace {

std::string pathOf(const char* name)
{
    return std::string(VELQUOR_BUILD_PROFILES_DIR) + "/" + name;
}

// Ties the open profile to a scope, so it is closed even when a failed ASSERT leaves the test
// early. Opening may fail, which leaves handle null.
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
    // One row per generated file. A new profile in the generator needs a row here to be covered.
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
        { "CMYK_1-Profile.icc", cmsSigOutputClass, cmsSig5colorData },
        { "CMYK_2-Profile.icc", cmsSigOutputClass, cmsSig6colorData },
        { "CMYK_3-Profile.icc", cmsSigOutputClass, cmsSig7colorData },
        { "CMYK_4-Profile.icc", cmsSigOutputClass, cmsSig8colorData },
    };
    for (const Case& c : cases) {
        // Works on the file by its path, apart from LittleCMS, and so runs before the profile is
        // opened.
        EXPECT_EQ(iccStructureProblem(pathOf(c.name)), "") << c.name;
        Profile p(c.name);
        // An ASSERT, because the calls below need a valid handle. It ends the whole test, so later
        // rows are not checked after a file fails to open.
        ASSERT_NE(p.handle, nullptr) << c.name;
        EXPECT_EQ(cmsGetDeviceClass(p.handle), c.deviceClass) << c.name;
        EXPECT_EQ(cmsGetColorSpace(p.handle), c.space) << c.name;
        // Only the printer profiles carry device tables in both directions; the others are matrix
        // or identity profiles.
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
    // The curve belongs to the profile and must not be freed here. Red stands for all three
    // channels, which the generator builds from one curve.
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(p.handle, cmsSigRedTRCTag));
    ASSERT_NE(curve, nullptr);
    // The second argument limits how far the curve may stray from a pure power law. If it strays
    // further, the estimate is -1, so a badly shaped curve fails here too.
    EXPECT_NEAR(cmsEstimateGamma(curve, 0.01), 1.0, 0.01);
}

// Colours inside the synthetic press's gamut come back through print and proof.
TEST(ProgramProfilesTest, CmykProfileRoundTripsInGamutColours)
{
    Profile cmyk("CMYK-Profile.icc");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The two transforms use opposite tables of the same profile: this one BToA, the next one
    // AToB.
    cmsHTRANSFORM toCmyk
        = cmsCreateTransform(lab, TYPE_Lab_DBL, cmyk.handle, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toLab
        = cmsCreateTransform(cmyk.handle, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(toCmyk, nullptr);
    ASSERT_NE(toLab, nullptr);
    // Three neutrals from light to dark, then three moderate colours in different hue directions.
    const cmsCIELab samples[]
        = { { 80, 0, 0 }, { 50, 0, 0 }, { 30, 0, 0 }, { 60, 20, 10 }, { 70, -15, 30 }, { 50, 10, -25 } };
    for (const cmsCIELab& in : samples) {
        double device[4];
        cmsCIELab out;
        // Lab goes to inks and back, so the difference includes the interpolation error of both
        // tables as well as the solver's. The limit of 3 leaves room for that.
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

// Takes references so that a braced Lab value can be passed directly; the three ones are the
// neutral weights for lightness, chroma and hue.
double deltaE00(const cmsCIELab& a, const cmsCIELab& b)
{
    return cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
}

// The printer profiles hold media-relative tables and the paper in 'wtpt': every intent opens both
// ways, relative colorimetric maps the paper to the PCS white, absolute gives the paper back.
TEST(ProgramProfilesTest, PrinterProfilesAreMediaRelativeInEveryIntent)
{
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    const struct {
        const char* name;
        int channels;
        int colorSpace;
    } cases[] = { { "CMYK-Profile.icc", 4, PT_CMYK }, { "cmykPreview.icc", 4, PT_CMYK },
        { "CMYK_1-Profile.icc", 5, PT_MCH5 }, { "CMYK_2-Profile.icc", 6, PT_MCH6 },
        { "CMYK_3-Profile.icc", 7, PT_MCH7 }, { "CMYK_4-Profile.icc", 8, PT_MCH8 } };
    for (const auto& c : cases) {
        Profile p(c.name);
        ASSERT_NE(p.handle, nullptr) << c.name;
        const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(p.handle, cmsSigMediaWhitePointTag));
        ASSERT_NE(white, nullptr) << c.name;
        cmsCIELab paper;
        // Measured against D50, the generator's paper has an L of about 96.8. A value near 100
        // would mean the white point had been written relative to the paper.
        cmsXYZ2Lab(cmsD50_XYZ(), &paper, white);
        EXPECT_LT(paper.L, 99.0) << c.name << ": the paper is not the perfect white";
        // 'gamt' from the engine's boundary: grey is inside, a colour no press reaches outside.
        auto* gamut = static_cast<cmsPipeline*>(cmsReadTag(p.handle, cmsSigGamutTag));
        ASSERT_NE(gamut, nullptr) << c.name;
        // Inside this loop lab is a colour and hides the profile handle of the same name.
        for (const auto& [lab, outside] :
            { std::pair<cmsCIELab, bool> { { 60, 0, 0 }, false }, { { 50, 120, -120 }, true } }) {
            cmsUInt16Number encoded[3];
            cmsFloat2LabEncoded(encoded, &lab);
            // The pipeline takes floats from 0 to 1, so the 16-bit PCS values are scaled down
            // first.
            const float in[3] = { encoded[0] / 65535.0f, encoded[1] / 65535.0f, encoded[2] / 65535.0f };
            // Starts at a value that fits neither answer, so an evaluation that writes nothing
            // fails the check.
            float flag = -1;
            cmsPipelineEvalFloat(in, &flag, gamut);
            EXPECT_NEAR(flag, outside ? 1.0f : 0.0f, 0.01f) << c.name << " L " << lab.L;
        }
        // Zero bytes together with the float flag is how LittleCMS denotes doubles. Ink values in
        // this format are percentages from 0 to 100.
        const cmsUInt32Number format
            = FLOAT_SH(1) | COLORSPACE_SH(c.colorSpace) | CHANNELS_SH(c.channels) | BYTES_SH(0);
        // Runs through perceptual, relative, saturation and absolute. Perceptual and saturation
        // are only required to open in both directions; the other two also have the paper colour
        // compared.
        for (cmsUInt32Number intent = 0; intent < 4; ++intent) {
            cmsHTRANSFORM toLab = cmsCreateTransform(p.handle, format, lab, TYPE_Lab_DBL, intent, 0);
            cmsHTRANSFORM toInk = cmsCreateTransform(lab, TYPE_Lab_DBL, p.handle, format, intent, 0);
            ASSERT_NE(toLab, nullptr) << c.name << " intent " << intent;
            ASSERT_NE(toInk, nullptr) << c.name << " intent " << intent;
            // Sized for the largest profile; a transform reads only as many values as it has
            // channels.
            const double none[8] = { 0 };
            cmsCIELab out;
            cmsDoTransform(toLab, none, &out, 1);
            if (intent == INTENT_ABSOLUTE_COLORIMETRIC) {
                EXPECT_LT(deltaE00(out, paper), 0.5) << c.name;
            } else if (intent == INTENT_RELATIVE_COLORIMETRIC) {
                EXPECT_LT(deltaE00(out, { 100, 0, 0 }), 0.5) << c.name;
            }
            cmsDeleteTransform(toLab);
            cmsDeleteTransform(toInk);
        }
    }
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
        // For the five-channel profile this is index 4, orange; for the eight-channel one index 7,
        // blue.
        inks[c.channels - 1] = 100; // the last extra ink alone
        cmsCIELab solid;
        cmsDoTransform(toLab, inks, &solid, 1);
        EXPECT_LT(solid.L, 90) << c.name;
        EXPECT_GT(std::abs(solid.a) + std::abs(solid.b), 20) << c.name << ": an extra ink is chromatic";
        const cmsCIELab grey { 50, 0, 0 };
        double device[8] = { 0 };
        cmsDoTransform(toInk, &grey, device, 1);
        // An exact comparison works because the generator stores 0 for the extra inks at every
        // node, and interpolating between zeros gives zero.
        for (int i = 4; i < c.channels; ++i)
            EXPECT_EQ(device[i], 0) << c.name;
        cmsDeleteTransform(toLab);
        cmsDeleteTransform(toInk);
    }
    cmsCloseProfile(lab);
}

} // namespace
