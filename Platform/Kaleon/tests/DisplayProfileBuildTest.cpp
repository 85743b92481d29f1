// The display-profile object on a synthetic display: sRGB primaries, gamma 2.2 per channel, a black
// offset and flare on the screen. The saved profile is read back with LittleCMS.
#include <QDir>
#include <QTemporaryDir>

#include <lcms2.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "EngineTestSupport.h"
#include "IccStructure.h"
#include "TagTypes.h"

namespace {

using Vec = std::array<double, 3>;

// An additive panel; gains tint its native white.
struct SyntheticDisplay {
    double whiteLuminance = 120.0;
    double blackLuminance = 0.3;
    Vec gains { 1.0, 1.0, 1.0 };
    double gamma = 2.2;

    // Linear sRGB (D65) to XYZ with Y = 1 for the white.
    static constexpr double kSrgb[3][3]
        = { { 0.4124, 0.3576, 0.1805 }, { 0.2126, 0.7152, 0.0722 }, { 0.0193, 0.1192, 0.9505 } };

    // Absolute XYZ of a drive 0..1 per channel, without flare.
    Vec show(const Vec& rgb) const
    {
        Vec xyz {};
        const Vec d65 { 0.9505, 1.0, 1.089 };
        for (int row = 0; row < 3; ++row) {
            xyz[row] = blackLuminance * d65[row];
            for (int c = 0; c < 3; ++c)
                xyz[row] += (whiteLuminance - blackLuminance) * kSrgb[row][c] * gains[c] * std::pow(rgb[c], gamma);
        }
        return xyz;
    }
};

constexpr Vec kFlare { 0.4, 0.42, 0.45 };

Vec plus(const Vec& a, const Vec& b)
{
    return { a[0] + b[0], a[1] + b[1], a[2] + b[2] };
}

struct ParamsRelease {
    void operator()(ZVProfileDisplayParamsRef p) const { ZVProfileDisplayParamsRelease(p); }
};
struct ObjectRelease {
    void operator()(ZVDisplayProfileObjectRef o) const { ZVDisplayProfileObjectRefRelease(o); }
};
using Params = std::unique_ptr<_ZVProfileDisplayParams, ParamsRelease>;
using Object = std::unique_ptr<_ZVDisplayProfileObject, ObjectRelease>;

struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using IccProfile = std::unique_ptr<void, ProfileClose>;

// D50 Lab of an absolute XYZ seen relative to a white, adapted with Bradford as ICC display
// profiles are.
cmsCIELab expectedLab(const Vec& xyz, const Vec& white)
{
    const cmsCIEXYZ source { white[0] / white[1], 1.0, white[2] / white[1] };
    const cmsCIEXYZ value { xyz[0] / white[1], xyz[1] / white[1], xyz[2] / white[1] };
    cmsCIEXYZ adapted;
    cmsAdaptToIlluminant(&adapted, &source, cmsD50_XYZ(), &value);
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &adapted);
    return lab;
}

class DisplayProfileBuildTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        KLStatus st = -1;
        params.reset(ZVProfileDisplayParamsCreate(&st));
        ASSERT_EQ(st, KL_SUCCESS);
        ZVProfileDisplayParamsSetNumInitialPatchSet(params.get(), 27, &st);
        ASSERT_EQ(st, KL_SUCCESS);
    }
    void TearDown() override
    {
        object.reset();
        params.reset();
        EngineTest::TearDown();
    }

    void createObject()
    {
        KLStatus st = -1;
        object.reset(ZVDisplayProfileObjectRefCreate(params.get(), &st));
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_TRUE(object);
    }

    // The RGB of a target list, 0..255.
    std::vector<Vec> targets(bool selector)
    {
        unsigned long count = 0;
        KLStatus st = -1;
        ZVColorRef* colors = ZVDisplayProfileObjectGetTargetPreview(object.get(), &count, selector, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        std::vector<Vec> out;
        for (unsigned long i = 0; colors && i < count; ++i) {
            const auto c = coordsOf(colors[i]);
            out.push_back({ c[0], c[1], c[2] });
        }
        return out;
    }

    // Measures the drives (0..255) on the display with the flare on the screen, as XYZ.
    KLStatus measure(const std::vector<Vec>& rgbs)
    {
        std::vector<Color> rgb, xyz;
        std::vector<ZVColorRef> rgbRefs, xyzRefs;
        for (const Vec& v : rgbs) {
            rgb.push_back(makeColor({ v[0], v[1], v[2] }, kZVColorSpaceRGB));
            const Vec m = plus(display.show({ v[0] / 255, v[1] / 255, v[2] / 255 }), kFlare);
            xyz.push_back(makeColor({ m[0], m[1], m[2] }, kZVColorSpaceXYZ));
            rgbRefs.push_back(rgb.back().get());
            xyzRefs.push_back(xyz.back().get());
        }
        return ZVDiplayProfileObjectSetPatches(object.get(), rgbRefs.data(), xyzRefs.data(), rgbRefs.size());
    }

    KLStatus addFlare()
    {
        Color flare = makeColor({ kFlare[0], kFlare[1], kFlare[2] }, kZVColorSpaceXYZ);
        ZVColorRef refs[] = { flare.get() };
        return ZVDiplayProfileObjectAddFlareMeasurements(object.get(), refs, 1, 64.0);
    }

    KLStatus save(const std::string& file, const char* cxf = "")
    {
        String text(ZVUniStringCreate(cxf));
        String path(ZVUniStringCreate(file.c_str()));
        const KLStatus saved = ZVDisplayProfileObjectSaveProfile(object.get(), text.get(), path.get());
        if (saved == KL_SUCCESS) {
            EXPECT_EQ(iccStructureProblem(file), "");
            // The outside reader of version 2 profiles reads every tag.
            std::ifstream in(file, std::ios::binary);
            in.seekg(8);
            if (in.get() == 2) {
                EXPECT_EQ(argyllDumpProblem(file), "");
                EXPECT_EQ(version4TypesIn(file), "");
            }
        }
        return saved;
    }

    // Measured, built and saved; the path of the profile.
    std::string buildAndSave(const char* name, const char* cxf = "")
    {
        createObject();
        std::vector<Vec> rgbs = targets(false);
        const std::vector<Vec> grid = targets(true);
        rgbs.insert(rgbs.end(), grid.begin(), grid.end());
        EXPECT_EQ(measure(rgbs), KL_SUCCESS);
        EXPECT_EQ(addFlare(), KL_SUCCESS);
        EXPECT_EQ(ZVDiplayProfileObjectBuildProfile(object.get()), KL_SUCCESS);
        const std::string file = dir.filePath(QString::fromLatin1(name)).toStdString();
        EXPECT_EQ(save(file, cxf), KL_SUCCESS);
        return file;
    }

    // D50 Lab of drives 0..1 through the profile, relative colorimetric.
    static cmsCIELab profileLab(cmsHPROFILE profile, const Vec& rgb)
    {
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        cmsHTRANSFORM t = cmsCreateTransform(
            profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        cmsCIELab out { -1, 0, 0 };
        if (t) {
            cmsDoTransform(t, rgb.data(), &out, 1);
            cmsDeleteTransform(t);
        }
        cmsCloseProfile(lab);
        return out;
    }

    QTemporaryDir dir;
    SyntheticDisplay display;
    Params params;
    Object object;
};

TEST_F(DisplayProfileBuildTest, TargetListsFollowTheParameters)
{
    createObject();
    const std::vector<Vec> initial = targets(false);
    ASSERT_EQ(initial.size(), 27u);
    const std::vector<Vec> firstFive { { 0, 0, 0 }, { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    EXPECT_EQ(std::vector<Vec>(initial.begin(), initial.begin() + 5), firstFive);
    EXPECT_EQ(targets(true).size(), 64u);

    // A size of 0 gives an empty list that is still an array.
    KLStatus st = -1;
    ZVProfileDisplayParamsSetNumInitialPatchSet(params.get(), 0, &st);
    ASSERT_EQ(ZVDisplayProfileObjectModifyParameters(object.get(), params.get()), KL_SUCCESS);
    unsigned long count = 99;
    EXPECT_NE(ZVDisplayProfileObjectGetTargetPreview(object.get(), &count, false, &st), nullptr);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(count, 0u);
}

TEST_F(DisplayProfileBuildTest, SavedProfileReproducesTheMeasurementsWithoutFlare)
{
    KLStatus st = -1;
    ZVNameValueMapRef dict = ZVNameValueMapCreate(&st);
    String key(ZVUniStringCreate("CreatorApp"));
    String value(ZVUniStringCreate("Velquor"));
    ZVNameValueMapAddValue(dict, key.get(), value.get(), &st);
    ZVProfileDisplayParamsSetDictTagMap(params.get(), dict, &st);
    ZVNameValueMapRelease(dict);
    ASSERT_EQ(st, KL_SUCCESS);
    const std::string file = buildAndSave("Native Display.icc", "<cc:CxF>measurements</cc:CxF>");
    EXPECT_EQ(iccStructureProblem(file), "");
    IccProfile profile(cmsOpenProfileFromFile(file.c_str(), "r"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(cmsGetDeviceClass(profile.get()), cmsSigDisplayClass);
    EXPECT_EQ(cmsGetColorSpace(profile.get()), cmsSigRgbData);
    EXPECT_GE(cmsGetProfileVersion(profile.get()), 4.0);

    const Vec white = display.show({ 1, 1, 1 });
    double worst = 0;
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 85)
            for (int b = 0; b <= 255; b += 51) {
                const Vec rgb { r / 255.0, g / 255.0, b / 255.0 };
                cmsCIELab want = expectedLab(display.show(rgb), white);
                cmsCIELab got = profileLab(profile.get(), rgb);
                worst = std::max(worst, cmsDeltaE(&want, &got));
            }
    EXPECT_LT(worst, 1.0);

    // Native targets leave the video card alone.
    const auto* vcgt = static_cast<cmsToneCurve* const*>(cmsReadTag(profile.get(), cmsSigVcgtTag));
    ASSERT_TRUE(vcgt);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(cmsEvalToneCurveFloat(vcgt[c], 0.5f), 0.5f, 1e-3);
    const auto* lumi = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.get(), cmsSigLuminanceTag));
    ASSERT_TRUE(lumi);
    EXPECT_NEAR(lumi->Y, 120.0, 0.5);
    EXPECT_TRUE(cmsIsTag(profile.get(), cmsSigChromaticAdaptationTag));
    String enginePath(ZVUniStringCreate(file.c_str()));
    ZVProfileRef engineProfile = ZVProfileFromPathCreate(enginePath.get(), &st);
    ZVNameValueMapRef meta = ZVProfileGetMetaDataMap(engineProfile, &st);
    ASSERT_TRUE(meta);
    ZVUniStringRef creator = ZVNameValueMapGetValue(meta, key.get(), &st);
    ASSERT_TRUE(creator);
    EXPECT_STREQ(ZVUniStringToUtf8(creator), "Velquor");
    ZVNameValueMapRelease(meta);
    ZVProfileRelease(engineProfile);

    // The description is the file's name; the CxF3 text sits in its private tag.
    wchar_t description[64] = {};
    cmsGetProfileInfo(profile.get(), cmsInfoDescription, "en", "US", description, 64);
    EXPECT_EQ(std::wstring(description), L"Native Display");
    const cmsTagSignature cxfTag = cmsTagSignature(KL_CXF_TAG_SIGNATURE);
    const cmsUInt32Number size = cmsReadRawTag(profile.get(), cxfTag, nullptr, 0);
    ASSERT_GT(size, 8u);
    std::string raw(size, '\0');
    cmsReadRawTag(profile.get(), cxfTag, raw.data(), size);
    EXPECT_EQ(raw.substr(0, 4), "text");
    EXPECT_EQ(std::string(raw.c_str() + 8), "<cc:CxF>measurements</cc:CxF>");
}

TEST_F(DisplayProfileBuildTest, TableProfileCarriesTheSameDisplayBothWays)
{
    KLStatus st = -1;
    ZVProfileDisplayParamsSetProfileType(params.get(), kZVDisplayProfileTable, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const std::string file = buildAndSave("table.icc");
    EXPECT_EQ(iccStructureProblem(file), "");
    IccProfile profile(cmsOpenProfileFromFile(file.c_str(), "r"));
    ASSERT_TRUE(profile);
    ASSERT_TRUE(cmsIsTag(profile.get(), cmsSigAToB0Tag));
    ASSERT_TRUE(cmsIsTag(profile.get(), cmsSigBToA0Tag));
    const Vec white = display.show({ 1, 1, 1 });
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Relative colorimetric reads the tables too (there is no A2B1), without the black-point
    // scaling LittleCMS applies to version 4 perceptual transforms.
    ASSERT_FALSE(cmsIsTag(profile.get(), cmsSigAToB1Tag));
    cmsHTRANSFORM toLab = cmsCreateTransform(profile.get(), TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
        INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    cmsHTRANSFORM toRgb = cmsCreateTransform(lab, TYPE_Lab_DBL, profile.get(), TYPE_RGB_DBL,
        INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    ASSERT_TRUE(toLab && toRgb);
    for (const Vec& rgb : std::vector<Vec> { { 1, 1, 1 }, { 0.5, 0.5, 0.5 }, { 0.8, 0.2, 0.1 }, { 0.1, 0.6, 0.9 } }) {
        cmsCIELab want = expectedLab(display.show(rgb), white);
        cmsCIELab got;
        cmsDoTransform(toLab, rgb.data(), &got, 1);
        EXPECT_LT(cmsDeltaE(&want, &got), 1.0) << rgb[0] << " " << rgb[1] << " " << rgb[2];
        Vec back {};
        cmsDoTransform(toRgb, &got, back.data(), 1);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back[c], rgb[c], 0.02);
    }
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(toRgb);
    cmsCloseProfile(lab);
}

TEST_F(DisplayProfileBuildTest, CalibrationCurvesBringTheDisplayToTheTarget)
{
    display.gains = { 1.0, 0.97, 1.12 }; // a bluish native white
    KLStatus st = -1;
    ZVProfileDisplayParamsSetWhitePointCIEIlluminant(params.get(), 2, &st); // D65
    ASSERT_EQ(st, KL_SUCCESS);
    ZVProfileDisplayParamsSetGamma(params.get(), 2.2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVProfileDisplayParamsSetLuminanceType(params.get(), kZVDisplayLuminanceCustom, &st);
    ZVProfileDisplayParamsSetTargetLuminosity(params.get(), 100.0, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVProfileDisplayParamsSetProfileVersion(params.get(), 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const std::string file = buildAndSave("calibrated.icc");
    EXPECT_EQ(iccStructureProblem(file), "");
    IccProfile profile(cmsOpenProfileFromFile(file.c_str(), "r"));
    ASSERT_TRUE(profile);
    EXPECT_LT(cmsGetProfileVersion(profile.get()), 3.0);
    EXPECT_FALSE(cmsIsTag(profile.get(), cmsTagSignature(KL_CXF_TAG_SIGNATURE))); // no text, no tag
    const auto* vcgt = static_cast<cmsToneCurve* const*>(cmsReadTag(profile.get(), cmsSigVcgtTag));
    ASSERT_TRUE(vcgt);
    auto shown = [&](double v) {
        const Vec drive { cmsEvalToneCurveFloat(vcgt[0], float(v)), cmsEvalToneCurveFloat(vcgt[1], float(v)),
            cmsEvalToneCurveFloat(vcgt[2], float(v)) };
        return display.show(drive);
    };
    const Vec white = shown(1.0);
    const Vec black = shown(0.0);
    EXPECT_NEAR(white[1], 100.0, 1.0);
    EXPECT_NEAR(white[0] / (white[0] + white[1] + white[2]), 0.3127, 0.003);
    EXPECT_NEAR(white[1] / (white[0] + white[1] + white[2]), 0.3290, 0.003);
    for (double v : { 0.25, 0.5, 0.75 })
        EXPECT_NEAR((shown(v)[1] - black[1]) / (white[1] - black[1]), std::pow(v, 2.2), 0.01) << v;

    // The profile describes the display with its curves loaded.
    for (double v : { 0.2, 0.5, 1.0 }) {
        cmsCIELab want = expectedLab(shown(v), white);
        cmsCIELab got = profileLab(profile.get(), { v, v, v });
        EXPECT_LT(cmsDeltaE(&want, &got), 1.0) << v;
    }
}

TEST_F(DisplayProfileBuildTest, OptimisedTargetsInvertTheMeasuredDisplay)
{
    createObject();
    // Before any measurement an sRGB display is assumed: sRGB red in D50 Lab.
    Color red = makeColor({ 54.29, 80.80, 69.89 }, kZVColorSpaceLab);
    ZVColorRef refs[] = { red.get() };
    KLStatus st = -1;
    ZVColorRef* out = ZVDisplayProfileObjectGetTargetForColors(object.get(), refs, 1, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    auto rgb = coordsOf(out[0]);
    EXPECT_NEAR(rgb[0], 255, 3);
    EXPECT_NEAR(rgb[1], 0, 3);
    EXPECT_NEAR(rgb[2], 0, 3);

    // Measured: the white's Lab asks for full drive, a mid grey for the display's own grey.
    ASSERT_EQ(measure(targets(false)), KL_SUCCESS);
    ASSERT_EQ(addFlare(), KL_SUCCESS);
    const Vec white = display.show({ 1, 1, 1 });
    const cmsCIELab grey = expectedLab(display.show({ 0.5, 0.5, 0.5 }), white);
    Color whiteLab = makeColor({ 100, 0, 0 }, kZVColorSpaceLab);
    Color greyLab = makeColor({ grey.L, grey.a, grey.b }, kZVColorSpaceLab);
    ZVColorRef two[] = { whiteLab.get(), greyLab.get() };
    out = ZVDisplayProfileObjectGetTargetForColors(object.get(), two, 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    for (double v : coordsOf(out[0]))
        EXPECT_NEAR(v, 255, 1);
    for (double v : coordsOf(out[1]))
        EXPECT_NEAR(v, 127.5, 2);
}

TEST_F(DisplayProfileBuildTest, RefusalsGiveTheirStatusAndKeepTheFile)
{
    createObject();
    const std::string file = dir.filePath(QStringLiteral("kept.icc")).toStdString();
    {
        std::ofstream old(file);
        old << "old";
    }
    // Before a build there is nothing to save.
    EXPECT_EQ(save(file), 33);
    // Black and red only: no green, blue or curves to fit.
    ASSERT_EQ(measure({ { 0, 0, 0 }, { 255, 0, 0 } }), KL_SUCCESS);
    EXPECT_EQ(ZVDiplayProfileObjectBuildProfile(object.get()), KL_NOT_PRESENT);
    EXPECT_EQ(save(file), 33);

    ASSERT_EQ(measure(targets(false)), KL_SUCCESS);
    KLTestFailNextCall("ZVDiplayProfileObjectBuildProfile", KL_ICC_ERROR);
    EXPECT_EQ(ZVDiplayProfileObjectBuildProfile(object.get()), KL_ICC_ERROR);
    ASSERT_EQ(ZVDiplayProfileObjectBuildProfile(object.get()), KL_SUCCESS);

    // A folder that does not exist: no file, and the old one is untouched.
    EXPECT_EQ(save(dir.filePath(QStringLiteral("missing/p.icc")).toStdString()), KL_FILE_CREATE_ERROR);
    KLTestFailNextCall("ZVDisplayProfileObjectSaveProfile", KL_FILE_WRITE_ERROR);
    EXPECT_EQ(save(file), KL_FILE_WRITE_ERROR);
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("kept.icc") });
}

TEST_F(DisplayProfileBuildTest, MeasurementsOutsideTheRulesAreRefusedWhole)
{
    createObject();
    Color rgb = makeColor({ 0, 0, 0 }, kZVColorSpaceRGB);
    Color xyz = makeColor({ 1, 1, 1 }, kZVColorSpaceXYZ);
    Color lab = makeColor({ 50, 0, 0 }, kZVColorSpaceLab);
    Color tooBright = makeColor({ 300, 0, 0 }, kZVColorSpaceRGB);
    ZVColorRef rgbs[] = { rgb.get(), rgb.get() };
    ZVColorRef labMeasured[] = { xyz.get(), lab.get() };
    EXPECT_EQ(ZVDiplayProfileObjectSetPatches(object.get(), rgbs, labMeasured, 2), KL_COLORSPACE_MISMATCH);
    ZVColorRef outOfRange[] = { tooBright.get() };
    ZVColorRef one[] = { xyz.get() };
    EXPECT_EQ(ZVDiplayProfileObjectSetPatches(object.get(), outOfRange, one, 1), KL_OUT_OF_RANGE);
    EXPECT_EQ(ZVDiplayProfileObjectSetPatches(object.get(), rgbs, one, 0), KL_BAD_PARAMETER);
    ZVColorRef labFlare[] = { lab.get() };
    EXPECT_EQ(ZVDiplayProfileObjectAddFlareMeasurements(object.get(), labFlare, 1, -1), KL_COLORSPACE_MISMATCH);
    // The refused black never counted.
    ASSERT_EQ(measure({ { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 128, 128, 128 } }), KL_SUCCESS);
    EXPECT_EQ(ZVDiplayProfileObjectBuildProfile(object.get()), KL_NOT_PRESENT);
}

TEST_F(DisplayProfileBuildTest, EmissiveSpectraCountAsTheirXyz)
{
    // The same flare as a radiance spectrum and as the XYZ the engine computes of it.
    const std::vector<double> samples(36, 0.00002);
    KLStatus st = -1;
    Color xyzOfSpectrum(ZVConvertSpectralToXyz(samples.data(), nullptr, kZVMeasurementEmissive, 36, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_GT(coordsOf(xyzOfSpectrum.get())[1], 0.01);
    Color spectral = makeColor(samples, kZVColorSpaceSpectral);
    double darkL[2] = { 0, 0 };
    for (int run = 0; run < 2; ++run) {
        createObject();
        ASSERT_EQ(measure(targets(false)), KL_SUCCESS);
        ZVColorRef flare[] = { run == 0 ? spectral.get() : xyzOfSpectrum.get() };
        ASSERT_EQ(ZVDiplayProfileObjectAddFlareMeasurements(object.get(), flare, 1, 5.0), KL_SUCCESS);
        ASSERT_EQ(ZVDiplayProfileObjectBuildProfile(object.get()), KL_SUCCESS);
        const std::string file = dir.filePath(QStringLiteral("run%1.icc").arg(run)).toStdString();
        ASSERT_EQ(save(file), KL_SUCCESS);
        IccProfile profile(cmsOpenProfileFromFile(file.c_str(), "r"));
        ASSERT_TRUE(profile);
        darkL[run] = profileLab(profile.get(), { 0.1, 0.1, 0.1 }).L;
    }
    EXPECT_NEAR(darkL[0], darkL[1], 1e-3);
}

TEST_F(DisplayProfileBuildTest, NullHandlesAreRefused)
{
    KLStatus st = -1;
    EXPECT_EQ(ZVDisplayProfileObjectRefCreate(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVDisplayProfileObjectModifyParameters(nullptr, params.get()), KL_INVALID_HANDLE);
    unsigned long count = 0;
    st = -1;
    EXPECT_EQ(ZVDisplayProfileObjectGetTargetPreview(nullptr, &count, false, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    st = -1;
    EXPECT_EQ(ZVDisplayProfileObjectGetTargetForColors(nullptr, nullptr, 0, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVDiplayProfileObjectSetPatches(nullptr, nullptr, nullptr, 0), KL_INVALID_HANDLE);
    EXPECT_EQ(ZVDiplayProfileObjectAddFlareMeasurements(nullptr, nullptr, 0, -1), KL_INVALID_HANDLE);
    EXPECT_EQ(ZVDiplayProfileObjectBuildProfile(nullptr), KL_INVALID_HANDLE);
    EXPECT_EQ(ZVDisplayProfileObjectSaveProfile(nullptr, nullptr, nullptr), KL_INVALID_HANDLE);
    ZVDisplayProfileObjectRefRelease(nullptr);
    st = -1;
    ZVProfileDisplayParamsSetGamma(nullptr, 2.2, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVProfileDisplayParamsRelease(nullptr);

    KLTestFailNextCall("ZVDisplayProfileObjectRefCreate", KL_MEM_ALLOC_ERROR);
    st = -1;
    EXPECT_EQ(ZVDisplayProfileObjectRefCreate(params.get(), &st), nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
}

TEST_F(DisplayProfileBuildTest, ParametersRetainTheirCustomAttributes)
{
    KLStatus st = -1;
    EXPECT_EQ(ZVProfileDisplayParamsGetCustomAttributes(params.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    ZVProfileDisplayParamsSetCustomAttributes(params.get(), map, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // Entries added after setting belong to the parameters.
    String key(ZVUniStringCreate("Gamma"));
    String value(ZVUniStringCreate("2.2"));
    ZVNameValueMapAddValue(map, key.get(), value.get(), &st);
    ZVNameValueMapRelease(map);
    ZVNameValueMapRef back = ZVProfileDisplayParamsGetCustomAttributes(params.get(), &st);
    ASSERT_TRUE(back);
    ZVUniStringRef got = ZVNameValueMapGetValue(back, key.get(), &st); // borrowed
    ASSERT_TRUE(got);
    EXPECT_STREQ(ZVUniStringToUtf8(got), "2.2");
    ZVNameValueMapRelease(back);

    // Values outside what a display can take are refused and change nothing.
    ZVProfileDisplayParamsSetGamma(params.get(), 0.5, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_EQ(ZVProfileDisplayParamsGetGammaType(params.get(), &st), kZVDisplayGammaNative);
    ZVProfileDisplayParamsSetProfileVersion(params.get(), 3, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    ZVProfileDisplayParamsSetWhiteYxy(params.get(), 1, 0.7, 0.4, kZVDisplayWhiteCustomXy, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
}

} // namespace

namespace {

std::vector<uint16_t> extractVideo(const std::string& file, bool display)
{
    std::vector<uint16_t> values(768, 0);
    unsigned long count = 768;
    KLStatus st = -1;
    String path(ZVUniStringCreate(file.c_str()));
    if (display)
        ZVProfileExtractDisplayLutData(path.get(), values.data(), &count, &st);
    else
        ZVProfileExtractLutData(path.get(), values.data(), &count, &st);
    return st == KL_SUCCESS && count == 768 ? values : std::vector<uint16_t>();
}

} // namespace

TEST_F(DisplayProfileBuildTest, LinearVideoLutsKeepTheCalibrationInTheDisplayLutTag)
{
    KLStatus st = -1;
    ZVProfileDisplayParamsSetGamma(params.get(), 2.4, &st);
    const std::string calibrated = buildAndSave("Calibrated.icc");
    const std::vector<uint16_t> video = extractVideo(calibrated, false);
    ASSERT_EQ(video.size(), 768u);
    EXPECT_TRUE(extractVideo(calibrated, true).empty()) << "no display LUT tag without the mode";

    ZVProfileDisplayParamsSetApplyLinearVideoLuts(params.get(), 1, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const std::string linear = buildAndSave("Linear.icc");
    const std::vector<uint16_t> identity = extractVideo(linear, false);
    ASSERT_EQ(identity.size(), 768u);
    for (size_t i = 0; i < identity.size(); ++i)
        EXPECT_EQ(identity[i], uint16_t((i % 256) * 257)) << i;
    EXPECT_EQ(extractVideo(linear, true), video);
}

TEST_F(DisplayProfileBuildTest, TheMakeAndModelTagCarriesItsFourValues)
{
    KLStatus st = -1;
    const std::string without = buildAndSave("Without.icc");
    ZVProfileDisplayParamsSetWrite_mmod_Tag(params.get(), 1, &st);
    ZVProfileDisplayParamsSet_mmod_TagInfo(params.get(), 0x1234, 0x2512, 2512001, (2024 - 1990) * 256 + 12, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const std::string with = buildAndSave("With.icc");
    const cmsTagSignature mmod = cmsTagSignature(0x6D6D6F64);
    IccProfile none(cmsOpenProfileFromFile(without.c_str(), "r"));
    EXPECT_FALSE(cmsIsTag(none.get(), mmod));
    IccProfile profile(cmsOpenProfileFromFile(with.c_str(), "r"));
    ASSERT_TRUE(profile);
    unsigned char raw[40] = {};
    ASSERT_EQ(cmsReadRawTag(profile.get(), mmod, raw, sizeof raw), 40u);
    auto value = [&](int i) {
        const unsigned char* p = raw + 8 + 4 * i;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    };
    EXPECT_EQ(value(0), 0x1234u);
    EXPECT_EQ(value(1), 0x2512u);
    EXPECT_EQ(value(2), 2512001u);
    EXPECT_EQ(value(3), uint32_t((2024 - 1990) * 256 + 12));
}
