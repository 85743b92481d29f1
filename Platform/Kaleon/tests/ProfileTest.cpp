/*
 * Checks that profiles are opened or refused with the right status and that transforms between two
 * of them convert correctly, with LittleCMS both writing the profiles and supplying reference
 * values. The fixture fills one folder before the first test, and the tests find it through static
 * members, so its files must stay as written. A test passes paths to the engine, reads the status
 * that came back and compares coordinates within a tolerance. Engine objects sit in owning
 * pointers, so an assertion that returns early still releases them.
 */
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "TestFolder.h"

namespace {

// unique_ptr skips its deleter for a null pointer, so a refused creation can be wrapped without a
// check.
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
        // The folder path has to be set before the first save, which builds its file names from
        // it.
        s_made = std::make_unique<VelquorTest::TestFolder>("kaleon-profiles");
        s_folder = s_made->path();
        save(cmsCreate_sRGBProfile(), "srgb.icc");
        save(cmsCreateLab4Profile(nullptr), "lab.icc");
        save(cmsCreateXYZProfile(), "xyz.icc");
        // The profile keeps a copy of the curve.
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        save(cmsCreateGrayProfile(cmsD50_xyY(), gamma), "gray.icc");
        cmsFreeToneCurve(gamma);
        // The temporary stream is destroyed at the end of this statement, so the text is on disk
        // before a test opens the file.
        std::ofstream(s_folder + "/broken.icc") << "not a profile at all";
    }
    static void TearDownTestSuite() { s_made.reset(); }
    // Takes over the profile handle and closes it after writing. It must return void, because
    // ASSERT_TRUE leaves through a plain return.
    static void save(cmsHPROFILE profile, const char* name)
    {
        ASSERT_TRUE(cmsSaveProfileToFile(profile, (s_folder + "/" + name).c_str()));
        cmsCloseProfile(profile);
    }
    static std::string path(const char* name) { return s_folder + "/" + name; }

    static std::unique_ptr<VelquorTest::TestFolder> s_made;
    static std::string s_folder;
};
std::unique_ptr<VelquorTest::TestFolder> ProfileTest::s_made;
std::string ProfileTest::s_folder;

TEST_F(ProfileTest, ClassAndColourSpaceOfProfiles)
{
    // The colour space has its own status because a profile may open and name its class while its
    // space has no engine value: gray.icc yields Unset together with KL_COLORSPACE_NOTSUPPORTED.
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
    // Three ways to fail: a path with nothing there, a file of plain text, and a directory.
    for (const std::string& file : { path("missing.icc"), path("broken.icc"), s_folder }) {
        // Starting from success means the first status check passes only if the refused call
        // writes its error.
        KLStatus st = KL_SUCCESS;
        String p(ZVUniStringCreate(file.c_str()));
        EXPECT_EQ(ZVProfileFromPathCreate(p.get(), &st), nullptr) << file;
        EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
        // The second profile is a good one, so the error can only come from the first.
        EXPECT_EQ(ZVTransformCreateHandleFromTwoProfiles(file.c_str(), path("lab.icc").c_str(), 3, &st), nullptr);
        EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
    }
}

TEST_F(ProfileTest, TransformsWorkOnTheEngineScale)
{
    KLStatus st = -1;
    Transform toLab(ZVTransformCreateHandleFromTwoProfiles(path("srgb.icc").c_str(), path("lab.icc").c_str(), 1, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    // RGB coordinates run from 0 to 255 here, while Lab keeps its usual units, so white is
    // expected at L* 100 with a* at 0.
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
    // This colour has the right space but no coordinates, so it gets past the space check and is
    // refused for its count.
    Color empty = makeColor({}, kZVColorSpaceRGB);
    EXPECT_EQ(ZVTransformDoTransform(toLab.get(), empty.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NUM_COORDS_MISMATCH);

    EXPECT_EQ(
        ZVTransformCreateHandleFromTwoProfiles(path("srgb.icc").c_str(), path("lab.icc").c_str(), 9, &st), nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    // gray.icc can be opened, as the first test shows, so the refusal names the colour space and
    // not the file.
    EXPECT_EQ(
        ZVTransformCreateHandleFromTwoProfiles(path("gray.icc").c_str(), path("lab.icc").c_str(), 3, &st), nullptr);
    EXPECT_EQ(st, KL_COLORSPACE_NOTSUPPORTED);
}

// An RGB profile of sRGB's primaries with one gamma on every channel, as its bytes.
std::vector<unsigned char> rgbProfile(double gamma)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = { { 0.64, 0.33, 1 }, { 0.30, 0.60, 1 }, { 0.15, 0.06, 1 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    // The same curve serves the three channels, so it is freed once, after the profile has made
    // its own copies.
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    // With a null buffer LittleCMS only reports the size needed; the second call fills the bytes.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<unsigned char> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// L* of the middle grey through the profile as LittleCMS gives it, absolute colorimetric.
double lightnessOfGrey(const std::vector<unsigned char>& bytes)
{
    cmsHPROFILE rgb = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(rgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    // TYPE_RGB_DBL takes channels from 0 to 1, so 0.5 here is the same grey as 127.5 in
    // lightnessThrough.
    const double grey[3] = { 0.5, 0.5, 0.5 };
    cmsCIELab out {};
    cmsDoTransform(t, grey, &out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(rgb);
    cmsCloseProfile(lab);
    return out.L;
}

// A failed conversion gives NAN, which is near no number, so the caller's EXPECT_NEAR fails
// without a status check of its own.
double lightnessThrough(_ZVTransform* transform)
{
    KLStatus st = -1;
    Color grey = makeColor({ 127.5, 127.5, 127.5 }, kZVColorSpaceRGB);
    Color lab(ZVTransformDoTransform(transform, grey.get(), &st));
    return st == KL_SUCCESS ? coordsOf(lab.get()).at(0) : NAN;
}

TEST_F(ProfileTest, TransformsFollowTheFilesTheyAreMadeFrom)
{
    const std::vector<unsigned char> linear = rgbProfile(1.0);
    const std::vector<unsigned char> curved = rgbProfile(2.2);
    // Of one size, so that a rewrite in place keeps everything but the bytes.
    ASSERT_EQ(linear.size(), curved.size());
    const double linearL = lightnessOfGrey(linear);
    const double curvedL = lightnessOfGrey(curved);
    // Gamma 1.0 leaves 0.5 as it is, for an L* of about 76, while 0.5 to the power 2.2 is about
    // 0.218, for about 54. With such a gap, a result from outdated bytes cannot slip through the
    // 0.01 tolerance below.
    ASSERT_GT(std::abs(linearL - curvedL), 10.0);

    const std::string file = path("changing.icc");
    const std::string lab = path("lab.icc");
    const auto make = [&](KLStatus& st) {
        return Transform(ZVTransformCreateHandleFromTwoProfiles(file.c_str(), lab.c_str(), 3, &st));
    };
    // InPlace truncates and refills the same file, while Renamed writes a neighbour and moves it
    // over the path, so a different file then carries the name.
    enum Write { None, InPlace, Renamed };
    struct Step {
        const char* what;
        Write write;
        const std::vector<unsigned char>* bytes;
        double L;
    };
    // The order matters: L is what the bytes on disk give after that step, so a step without a
    // write repeats the value before it.
    const Step steps[] = {
        { "first written", InPlace, &linear, linearL },
        { "unchanged", None, nullptr, linearL },
        { "rewritten in place", InPlace, &curved, curvedL },
        { "rewritten back", InPlace, &linear, linearL },
        { "replaced by a rename", Renamed, &curved, curvedL },
        { "unchanged after the rename", None, nullptr, curvedL },
    };
    KLStatus st = -1;
    Transform first;
    for (const Step& step : steps) {
        if (step.write != None) {
            const std::string target = step.write == InPlace ? file : file + ".new";
            // The stream closes at the end of this statement, so the bytes are complete before the
            // rename or the engine's read.
            std::ofstream(target, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(step.bytes->data()), std::streamsize(step.bytes->size()));
            if (step.write == Renamed) {
                ASSERT_EQ(std::rename(target.c_str(), file.c_str()), 0);
            }
        }
        Transform transform = make(st);
        ASSERT_EQ(st, KL_SUCCESS) << step.what;
        EXPECT_NEAR(lightnessThrough(transform.get()), step.L, 0.01) << step.what;
        if (!first)
            first = std::move(transform);
    }
    // A handle made before the changes keeps converting as it did.
    EXPECT_NEAR(lightnessThrough(first.get()), linearL, 0.01);

    // The path worked a moment ago; once the file is gone, a new transform must be refused and not
    // served from earlier results.
    std::remove(file.c_str());
    EXPECT_EQ(make(st), nullptr);
    EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
}

TEST_F(ProfileTest, ThreadsMakeAndRunTransformsOfOnePairAtOnce)
{
    // Sized before the threads start, so the references they capture stay valid. Each thread
    // appends to its own vector, which needs no lock.
    std::vector<std::vector<double>> lightness(4);
    std::vector<std::thread> threads;
    for (std::vector<double>& results : lightness)
        threads.emplace_back([&results] {
            for (int i = 0; i < 100; ++i) {
                KLStatus st = -1;
                Transform t(
                    ZVTransformCreateHandleFromTwoProfiles(path("srgb.icc").c_str(), path("lab.icc").c_str(), 1, &st));
                Color white = makeColor({ 255, 255, 255 }, kZVColorSpaceRGB);
                Color lab(ZVTransformDoTransform(t.get(), white.get(), &st));
                results.push_back(st == KL_SUCCESS ? coordsOf(lab.get()).at(0) : NAN);
            }
        });
    // Joining comes before the results are read, and a thread still joinable at destruction would
    // end the program.
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<double>& results : lightness)
        for (double L : results)
            EXPECT_NEAR(L, 100.0, 0.01);
}

} // namespace
