/*
 * Checks the engine's gamut boundaries and colour difference formulas against LittleCMS or against
 * values worked out by hand. For gamuts, a boundary is extracted from a profile in the build
 * directory, and colours are then put both to it and to an independent reference. For differences,
 * pairs of Lab colours go through the engine's formula and the result is compared with the
 * expected number. The random tests use fixed seeds, so a failure can be repeated. Refused input
 * is checked by its status as well as its return value.
 */
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "EngineTestSupport.h"

namespace {

// Builds the path without looking whether the file exists, and the refusal test uses that to name
// a missing profile.
std::string generated(const char* name)
{
    return std::string(VELQUOR_BUILD_PROFILES_DIR) + "/" + name;
}

struct BoundaryDeleter {
    void operator()(_ZVGamutBoundary3D* b) const { ZVGamutBoundary3DRelease(b); }
};
using Boundary = std::unique_ptr<_ZVGamutBoundary3D, BoundaryDeleter>;

class GamutTest : public EngineTest {
protected:
    // Gives an empty Boundary when the extraction is refused, with the reason in "st". Quality 3
    // is the highest value accepted: the refusal test below shows 0 and 4 turned down.
    static Boundary boundaryOf(const std::string& file, KLStatus& st)
    {
        String p(ZVUniStringCreate(file.c_str()));
        return Boundary(ZVExtractGamutBoundary3DFromProfile(p.get(), 3, 0, &st));
    }
};

// LittleCMS's own gamut check: a proofing transform that marks out-of-gamut colours with an alarm.
class LittleCmsGamutCheck {
public:
    explicit LittleCmsGamutCheck(const std::string& file)
    {
        m_lab = cmsCreateLab4Profile(nullptr);
        m_profile = cmsOpenProfileFromFile(file.c_str(), "r");
        cmsUInt16Number alarm[cmsMAXCHANNELS] = { 0 };
        alarm[0] = 0xFFFF;
        // The alarm codes belong to LittleCMS's default context and not to one transform, so this
        // setting outlives the object.
        cmsSetAlarmCodes(alarm);
        // Lab goes in and Lab comes out, with the tested profile as the device being proofed. With
        // neither of the two flags LittleCMS would ignore that profile and build a plain Lab to
        // Lab transform.
        m_transform = cmsCreateProofingTransform(m_lab, TYPE_Lab_16, m_lab, TYPE_Lab_16, m_profile,
            INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_GAMUTCHECK | cmsFLAGS_SOFTPROOFING);
    }
    ~LittleCmsGamutCheck()
    {
        // The transform is null when LittleCMS could not build it, and cmsDeleteTransform must not
        // be given null.
        if (m_transform)
            cmsDeleteTransform(m_transform);
        cmsCloseProfile(m_profile);
        cmsCloseProfile(m_lab);
    }
    // To be asked before inGamut(), which uses the transform without a check.
    bool valid() const { return m_transform != nullptr; }
    bool inGamut(const cmsCIELab& lab) const
    {
        cmsUInt16Number in[3], out[3];
        cmsFloat2LabEncoded(in, &lab);
        cmsDoTransform(m_transform, in, out, 1);
        // In this 16-bit encoding 0xFFFF is also L* 100, so pure white would look like the alarm.
        // The samples stop at L* 98, which encodes to about 64224.
        return out[0] != 0xFFFF;
    }

private:
    cmsHPROFILE m_lab = nullptr;
    cmsHPROFILE m_profile = nullptr;
    cmsHTRANSFORM m_transform = nullptr;
};

// The plain round trip through LittleCMS, device values kept in range, against a threshold.
class LittleCmsRoundTrip {
public:
    LittleCmsRoundTrip(const std::string& file, int channels, double threshold)
        : m_threshold(threshold)
    {
        m_lab = cmsCreateLab4Profile(nullptr);
        m_profile = cmsOpenProfileFromFile(file.c_str(), "r");
        // Describes doubles with the given number of inks: 5 channels give PT_MCH5. A size of 0
        // bytes is how LittleCMS writes the 8 bytes of a double, which do not fit the field.
        const cmsUInt32Number format
            = FLOAT_SH(1) | COLORSPACE_SH(PT_MCH1 + channels - 1) | CHANNELS_SH(channels) | BYTES_SH(0);
        m_toDevice = cmsCreateTransform(m_lab, TYPE_Lab_DBL, m_profile, format, INTENT_RELATIVE_COLORIMETRIC, 0);
        m_toLab = cmsCreateTransform(m_profile, format, m_lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    }
    ~LittleCmsRoundTrip()
    {
        cmsDeleteTransform(m_toDevice);
        cmsDeleteTransform(m_toLab);
        cmsCloseProfile(m_profile);
        cmsCloseProfile(m_lab);
    }
    // A printable colour survives the way to ink values and back nearly unchanged. One outside the
    // gamut comes back as a different colour, and the distance between the two decides.
    bool inGamut(const cmsCIELab& lab) const
    {
        double device[cmsMAXCHANNELS];
        cmsDoTransform(m_toDevice, &lab, device, 1);
        for (double& v : device)
            v = std::clamp(v, 0.0, 100.0);
        cmsCIELab back;
        cmsDoTransform(m_toLab, device, &back, 1);
        // The comparison is strict: with a threshold of 5, a distance of 4.9 is inside and 5.0 is
        // outside.
        return cmsDeltaE(&lab, &back) < m_threshold;
    }

private:
    double m_threshold;
    cmsHPROFILE m_lab = nullptr;
    cmsHPROFILE m_profile = nullptr;
    cmsHTRANSFORM m_toDevice = nullptr;
    cmsHTRANSFORM m_toLab = nullptr;
};

// The reference can be any type with an inGamut() for a cmsCIELab. An ASSERT_ in here leaves this
// function but not the calling test, which goes on to its next profile.
template <typename Reference> void expectAgreement(ZVGamutBoundary3DRef boundary, const Reference& reference)
{
    std::mt19937 rng(5);
    // The ranges reach well past what a printer or sRGB can show, so that both answers occur.
    std::uniform_real_distribution<double> l(2, 98), ab(-110, 110);
    int agree = 0, inside = 0;
    const int samples = 3000;
    for (int i = 0; i < samples; ++i) {
        // Braces evaluate their elements from left to right, so the order of the random draws is
        // fixed.
        const cmsCIELab lab { l(rng), ab(rng), ab(rng) };
        Color c = makeColor({ lab.L, lab.a, lab.b }, kZVColorSpaceLab);
        KLStatus st = -1;
        const bool ours = ZVColorInGamut(boundary, c.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
        agree += ours == reference.inGamut(lab);
        inside += ours;
    }
    // Both interpolate a sampled round trip, so they may differ only near the gamut's surface.
    EXPECT_GE(agree, samples * 97 / 100);
    // At least 2910 of the 3000 points must agree, but two sides that both call everything outside
    // would agree fully. So the count inside must also lie between 16 and 2699.
    EXPECT_GT(inside, samples / 200);
    EXPECT_LT(inside, samples * 9 / 10);
}

TEST_F(GamutTest, AgreesWithTheGamutCheckOfLittleCms)
{
    for (const char* name : { "CMYK-Profile.icc", "sRGB-Profile.icc" }) {
        SCOPED_TRACE(name);
        KLStatus st = -1;
        Boundary boundary = boundaryOf(generated(name), st);
        ASSERT_EQ(st, KL_SUCCESS);
        LittleCmsGamutCheck reference(generated(name));
        ASSERT_TRUE(reference.valid());
        expectAgreement(boundary.get(), reference);
    }
}

// LittleCMS samples its check of profiles with more than four inks on 7 points a side, too coarse
// to compare with; the round trip it computes is the reference there.
TEST_F(GamutTest, AgreesWithTheLittleCmsRoundTripOnExtraInkProfiles)
{
    // The number is the ink count of the profile. It shapes the pixel format of the reference and
    // has to match the file.
    const std::pair<const char*, int> profiles[]
        = { { "CMYK_1-Profile.icc", 5 }, { "CMYK_2-Profile.icc", 6 }, { "CMYK_4-Profile.icc", 8 } };
    for (const auto& [name, channels] : profiles) {
        SCOPED_TRACE(name);
        KLStatus st = -1;
        Boundary boundary = boundaryOf(generated(name), st);
        ASSERT_EQ(st, KL_SUCCESS);
        // The temporary reference lives until the call returns, which is as long as it is needed.
        expectAgreement(boundary.get(), LittleCmsRoundTrip(generated(name), channels, 5.0));
    }
}

TEST_F(GamutTest, DeviceColoursAreInsideAndFarColoursOutside)
{
    KLStatus st = -1;
    Boundary boundary = boundaryOf(generated("CMYK-Profile.icc"), st);
    ASSERT_EQ(st, KL_SUCCESS);
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(generated("CMYK-Profile.icc").c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    std::mt19937 rng(9);
    // Ink percentages away from both 0 and 100 keep the colours off the surface of the gamut,
    // where interpolation could tip them out. That is why all 500 must be inside, with no
    // tolerance.
    std::uniform_real_distribution<double> ink(5, 60);
    int inside = 0;
    for (int i = 0; i < 500; ++i) {
        const double device[4] = { ink(rng), ink(rng), ink(rng), ink(rng) };
        cmsCIELab v;
        cmsDoTransform(toLab, device, &v, 1);
        Color c = makeColor({ v.L, v.a, v.b }, kZVColorSpaceLab);
        inside += ZVColorInGamut(boundary.get(), c.get(), &st);
    }
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(cmyk);
    EXPECT_EQ(inside, 500) << "printable colours well inside the ink range";

    struct Case {
        std::vector<double> coords;
        ZVColorSpace space;
        bool in;
    };
    // The L* 120 row is neutral but lighter than any white. The LCh rows share hue 45: chroma 5 is
    // about a* = b* = 3.5, close to grey, while chroma 120 is about 85 on both axes.
    const Case cases[] = {
        { { 50, 120, 0 }, kZVColorSpaceLab, false },
        { { 50, 0, -125 }, kZVColorSpaceLab, false },
        { { 120, 0, 0 }, kZVColorSpaceLab, false },
        { { 50, 200, 0 }, kZVColorSpaceLab, false },
        { { 60, 5, 45 }, kZVColorSpaceLCh, true },
        { { 60, 120, 45 }, kZVColorSpaceLCh, false },
    };
    for (const Case& c : cases) {
        Color color = makeColor(c.coords, c.space);
        EXPECT_EQ(ZVColorInGamut(boundary.get(), color.get(), &st), c.in) << c.coords[0] << " " << c.coords[1];
        EXPECT_EQ(st, KL_SUCCESS);
    }
    // A refused colour returns false just like one outside the gamut, so callers need the status
    // to tell them apart.
    Color rgb = makeColor({ 1, 2, 3 }, kZVColorSpaceRGB);
    EXPECT_FALSE(ZVColorInGamut(boundary.get(), rgb.get(), &st));
    EXPECT_EQ(st, KL_COLORSPACE_NOTSUPPORTED);
    // The colour is still the unsupported RGB one, so KL_INVALID_HANDLE shows that the boundary is
    // checked before the colour space.
    EXPECT_FALSE(ZVColorInGamut(nullptr, rgb.get(), &st));
    EXPECT_EQ(st, KL_INVALID_HANDLE);
}

TEST_F(GamutTest, ProfilesWithoutADeviceGamutAreRefused)
{
    struct Case {
        std::string file;
        int quality;
        KLStatus status;
    };
    const Case cases[] = {
        { generated("Lab-Profile.icm"), 3, KL_COLORSPACE_NOTSUPPORTED },
        { generated("missing.icc"), 3, KL_ERROR_OPEN_PROFILE },
        { generated("sRGB-Profile.icc"), 0, KL_BAD_PARAMETER },
        { generated("sRGB-Profile.icc"), 4, KL_BAD_PARAMETER },
    };
    for (const Case& c : cases) {
        // Starts as KL_SUCCESS, so a refusal that forgot to write its status would be noticed.
        KLStatus st = KL_SUCCESS;
        String p(ZVUniStringCreate(c.file.c_str()));
        EXPECT_EQ(ZVExtractGamutBoundary3DFromProfile(p.get(), c.quality, 0, &st), nullptr) << c.file;
        EXPECT_EQ(st, c.status) << c.file;
    }
    KLStatus st = KL_SUCCESS;
    EXPECT_EQ(ZVExtractGamutBoundary3DFromProfile(nullptr, 3, 0, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    // The profile and quality are valid here, so the injected status is the only reason for the
    // null.
    KLTestFailNextCall("ZVExtractGamutBoundary3DFromProfile", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(boundaryOf(generated("sRGB-Profile.icc"), st), nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
}

class DifferenceTest : public EngineTest { };

TEST_F(DifferenceTest, Cie94FollowsItsDefinition)
{
    struct Case {
        // The order matters because the weights come from the reference. From chroma 10 to 20 the
        // divisor is 1.45 and the result about 6.90; from 20 to 10 it is 1.9 and about 5.26.
        std::vector<double> reference, sample;
        double kL, kC, kH, expected;
    };
    // Pure lightness, chroma and hue differences; SC = 1 + 0.045 C*, SH = 1 + 0.015 C* of the reference.
    const Case cases[] = {
        { { 50, 0, 0 }, { 60, 0, 0 }, 1, 1, 1, 10.0 },
        { { 50, 0, 0 }, { 60, 0, 0 }, 2, 1, 1, 5.0 },
        { { 50, 10, 0 }, { 50, 20, 0 }, 1, 1, 1, 10.0 / 1.45 },
        { { 50, 20, 0 }, { 50, 10, 0 }, 1, 1, 1, 10.0 / 1.9 },
        { { 50, 10, 0 }, { 50, 20, 0 }, 1, 2, 1, 10.0 / 2.9 },
        { { 50, 10, 0 }, { 50, 0, 10 }, 1, 1, 1, std::sqrt(200.0) / 1.15 },
        { { 50, 10, 0 }, { 50, 0, 10 }, 1, 1, 2, std::sqrt(200.0) / 2.3 },
        { { 30, 3, -4 }, { 30, 3, -4 }, 1, 1, 1, 0.0 },
    };
    for (const Case& c : cases) {
        Color a = makeColor(c.reference, kZVColorSpaceLab), b = makeColor(c.sample, kZVColorSpaceLab);
        KLStatus st = -1;
        // In the hue rows both colours have chroma 10, so the whole distance of sqrt(200), about
        // 14.14, is hue. Divided by 1.15 it gives about 12.30, and kH = 2 halves that.
        EXPECT_NEAR(ZVCalculateDeltaE94WithLch(a.get(), b.get(), c.kL, c.kC, c.kH, &st), c.expected, 1e-9);
        EXPECT_EQ(st, KL_SUCCESS);
    }
}

TEST_F(DifferenceTest, CmcAgreesWithLittleCms)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> l(1, 99), ab(-90, 90), near(-6, 6);
    const double weights[][2] = { { 1, 1 }, { 2, 1 }, { 1.5, 0.7 } };
    for (int i = 0; i < 2000; ++i) {
        const cmsCIELab x { l(rng), ab(rng), ab(rng) };
        // The second colour stays within 6 of the first on each axis, and its lightness is clamped
        // because an L* of 1 or 99 could otherwise leave the range 0 to 100.
        const cmsCIELab y { std::clamp(x.L + near(rng), 0.0, 100.0), x.a + near(rng), x.b + near(rng) };
        Color a = makeColor({ x.L, x.a, x.b }, kZVColorSpaceLab), b = makeColor({ y.L, y.a, y.b }, kZVColorSpaceLab);
        for (const auto& w : weights) {
            KLStatus st = -1;
            const double ours = ZVCalculateDeltaECMC(a.get(), b.get(), w[0], w[1], &st);
            ASSERT_EQ(st, KL_SUCCESS);
            // CMC takes its weights from the first colour, so both sides must get x first. The two
            // compute a closed formula without sampling, which allows so small a tolerance.
            EXPECT_NEAR(ours, cmsCMCdeltaE(&x, &y, w[0], w[1]), 1e-9) << x.L << " " << x.a << " " << x.b;
        }
    }
}

// A refusal returns 0.0, which is also the right answer for two equal colours, so the status has
// to be checked. Every expected status differs from the one before it, so a call that wrote none
// would fail.
TEST_F(DifferenceTest, WeightedFormulasRefuseBadInput)
{
    Color lab = makeColor({ 50, 1, 2 }, kZVColorSpaceLab);
    Color xyz = makeColor({ 50, 1, 2 }, kZVColorSpaceXYZ);
    KLStatus st = KL_SUCCESS;
    EXPECT_EQ(ZVCalculateDeltaE94WithLch(lab.get(), xyz.get(), 1, 1, 1, &st), 0.0);
    EXPECT_EQ(st, KL_COLORSPACE_MISMATCH);
    // The weights are divisors, so 0 is refused. Both colours are the same valid one, which leaves
    // the weight as the only fault.
    EXPECT_EQ(ZVCalculateDeltaE94WithLch(lab.get(), lab.get(), 0, 1, 1, &st), 0.0);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_EQ(ZVCalculateDeltaECMC(nullptr, lab.get(), 1, 1, &st), 0.0);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVCalculateDeltaECMC(lab.get(), lab.get(), 2, -1, &st), 0.0);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
}

} // namespace
