// What the display profile build does with its targets, on a display made with LittleCMS (see
// TruthDisplay.h). Each profile is measured into the object, built, saved and read back with
// LittleCMS; the calibrated display is the truth seen through the profile's video LUT.
#include <QDir>
#include <QTemporaryDir>

#include <lcms2.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "EngineTestSupport.h"
#include "IccStructure.h"
#include "TruthDisplay.h"

namespace {

using Vec = TruthDisplay::Vec;
using IccProfile = TruthDisplay::IccProfile;

// The display's own limits in cd/m², which the cases below expect when a target is switched off or
// lies out of reach, as in whiteOf(kWhite) and blackOf(kBlack, 0.01).
constexpr double kWhite = TruthDisplay::kWhite;
constexpr double kBlack = TruthDisplay::kBlack;

// CIE xy chromaticity, with a zero in the third place so that it fits Vec. The three values must
// not sum to zero, so the tests apply it to the white at drive 1 and not to the black.
Vec xyOf(const Vec& xyz)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    return { xyz[0] / sum, xyz[1] / sum, 0 };
}

// CIE 1976 u'v', padded like xyOf. For XYZ 0.9505, 1, 1.089 the divisor is 0.9505 + 15 + 3.267 =
// 19.2175, giving u' = 0.1978 and v' = 0.4683.
Vec upvpOf(const Vec& xyz)
{
    const double d = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
    return { 4 * xyz[0] / d, 9 * xyz[1] / d, 0 };
}

// These deleters tie the C handles to scope, so an ASSERT that returns early from a test still
// releases them.
struct ParamsRelease {
    void operator()(ZVProfileDisplayParamsRef p) const { ZVProfileDisplayParamsRelease(p); }
};
struct ObjectRelease {
    void operator()(ZVDisplayProfileObjectRef o) const { ZVDisplayProfileObjectRefRelease(o); }
};
using Params = std::unique_ptr<_ZVProfileDisplayParams, ParamsRelease>;
using Object = std::unique_ptr<_ZVDisplayProfileObject, ObjectRelease>;

// A file that cannot be opened gives an empty vector, not an error, so callers must check the size
// or use at().
std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The bytes without the creation date and the profile ID, which covers it.
std::vector<char> undated(std::vector<char> bytes)
{
    // In the 128-byte ICC header the creation date fills bytes 24 to 35 and the profile ID bytes
    // 84 to 99. Anything shorter than a header comes back as it was. The argument is a copy, so
    // the caller's bytes keep their date.
    if (bytes.size() >= 128) {
        std::fill(bytes.begin() + 24, bytes.begin() + 36, '\0');
        std::fill(bytes.begin() + 84, bytes.begin() + 100, '\0');
    }
    return bytes;
}

// A saved profile and the display it calibrates.
struct Built {
    std::string path;
    // Owns the curves that `shown` reads, since cmsReadTag returns memory belonging to the open
    // profile. `shown` therefore works only while this profile is open.
    IccProfile profile;
    // Stays empty when build() could not open the profile or read its tags, so test it before
    // calling it.
    std::function<Vec(double)> shown; // the display at a grey drive through the profile's 'vcgt'
    // The Y of the profile's luminance tag in cd/m², or 0 when the tags could not be read.
    double lumi = 0;
};

class DisplayProfileTargetsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        params = freshParams();
    }
    void TearDown() override
    {
        // Released here because a fixture member would otherwise live until after the base class
        // has torn down.
        params.reset();
        EngineTest::TearDown();
    }

    // Parameters with nothing set but the patch count, so each case starts from the same defaults.
    // The checks are EXPECT because GoogleTest's fatal assertions cannot be used in a function
    // that returns a value.
    static Params freshParams()
    {
        KLStatus st = -1;
        Params p(ZVProfileDisplayParamsCreate(&st));
        EXPECT_EQ(st, KL_SUCCESS);
        ZVProfileDisplayParamsSetNumInitialPatchSet(p.get(), 27, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        return p;
    }

    // Reads one of the object's two target lists, chosen by the selector, as RGB on a scale of 0
    // to 255.
    std::vector<Vec> targets(ZVDisplayProfileObjectRef object, bool selector)
    {
        unsigned long count = 0;
        KLStatus st = -1;
        ZVColorRef* colors = ZVDisplayProfileObjectGetTargetPreview(object, &count, selector, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        std::vector<Vec> out;
        // A null array ends the loop at once and gives an empty list, whatever the count says.
        for (unsigned long i = 0; colors && i < count; ++i) {
            const auto c = coordsOf(colors[i]);
            out.push_back({ c[0], c[1], c[2] });
        }
        return out;
    }

    // An object holding the display's measurements of both target lists, built.
    Object measuredObject(ZVProfileDisplayParamsRef p)
    {
        // Measuring and building are separate steps because the test of unreachable targets needs
        // an object with patches whose build is expected to fail.
        Object object = measured(p);
        EXPECT_EQ(ZVDiplayProfileObjectBuildProfile(object.get()), KL_SUCCESS);
        return object;
    }

    // Plays the part of the instrument: it asks the object for both target lists, shows each
    // colour on the simulated display and hands the readings back as patches. Nothing is built
    // yet.
    Object measured(ZVProfileDisplayParamsRef p)
    {
        KLStatus st = -1;
        Object object(ZVDisplayProfileObjectRefCreate(p, &st));
        EXPECT_EQ(st, KL_SUCCESS);
        std::vector<Vec> rgbs = targets(object.get(), false);
        const std::vector<Vec> grid = targets(object.get(), true);
        rgbs.insert(rgbs.end(), grid.begin(), grid.end());
        // These two vectors own the colours, while the ref vectors only borrow them for the call
        // below. The refs are handles and not addresses of vector elements, so they stay valid
        // when the vectors grow.
        std::vector<Color> rgb, xyz;
        std::vector<ZVColorRef> rgbRefs, xyzRefs;
        for (const Vec& v : rgbs) {
            rgb.push_back(makeColor({ v[0], v[1], v[2] }, kZVColorSpaceRGB));
            // The object works in 0 to 255 and the display in drives of 0 to 1, so a target of
            // 127.5 is shown at 0.5.
            const Vec m = display.show({ v[0] / 255, v[1] / 255, v[2] / 255 });
            xyz.push_back(makeColor({ m[0], m[1], m[2] }, kZVColorSpaceXYZ));
            rgbRefs.push_back(rgb.back().get());
            xyzRefs.push_back(xyz.back().get());
        }
        // Drive and reading are paired by index, which is why the loop adds one of each per target
        // and a single size serves both arrays.
        EXPECT_EQ(
            ZVDiplayProfileObjectSetPatches(object.get(), rgbRefs.data(), xyzRefs.data(), rgbRefs.size()), KL_SUCCESS);
        return object;
    }

    // Saves the object's profile as folder/Display.icc, so that profiles of equal inputs have equal
    // descriptions. The structural check reads every version; the outside reader only version 2.
    std::string save(ZVDisplayProfileObjectRef object, const std::string& folder)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(QString::fromStdString(folder)));
        const std::string file = dir.filePath(QString::fromStdString(folder + "/Display.icc")).toStdString();
        String text(ZVUniStringCreate(""));
        String path(ZVUniStringCreate(file.c_str()));
        EXPECT_EQ(ZVDisplayProfileObjectSaveProfile(object, text.get(), path.get()), KL_SUCCESS) << folder;
        EXPECT_EQ(iccStructureProblem(file), "") << folder;
        // Byte 8 of an ICC header is the major version. at() throws on a file too short to have
        // one, so a missing or empty file cannot pass unnoticed.
        if (fileBytes(file).at(8) == 2) {
            EXPECT_EQ(argyllDumpProblem(file), "") << folder;
        }
        return file;
    }

    // The same display and parameters in version 2, for the outside reader.
    void saveVersion2(ZVDisplayProfileObjectRef object, ZVProfileDisplayParamsRef p, const std::string& folder)
    {
        // The version is switched on the caller's own parameters, so it is noted first and put
        // back into both the parameters and the object at the end. The object must already be
        // built, because only the parameters change here. The " v2" folder keeps this file from
        // overwriting the one build() opens.
        KLStatus st = -1;
        const int version = ZVProfileDisplayParamsGetProfileVersion(p, &st);
        ZVProfileDisplayParamsSetProfileVersion(p, 2, &st);
        EXPECT_EQ(ZVDisplayProfileObjectModifyParameters(object, p), KL_SUCCESS);
        save(object, folder + " v2");
        ZVProfileDisplayParamsSetProfileVersion(p, version, &st);
        EXPECT_EQ(ZVDisplayProfileObjectModifyParameters(object, p), KL_SUCCESS);
    }

    // Runs the whole chain for one set of parameters: measure, build, save, save again as version
    // 2, then reopen the first file with LittleCMS. The results thus come from the bytes on disk,
    // not from the object, which is released on return.
    Built build(ZVProfileDisplayParamsRef p, const std::string& name)
    {
        Object object = measuredObject(p);
        Built out;
        out.path = save(object.get(), name);
        saveVersion2(object.get(), p, name);
        out.profile.reset(cmsOpenProfileFromFile(out.path.c_str(), "r"));
        EXPECT_TRUE(out.profile) << name;
        // A failure is recorded above but cannot end the test from here. The caller sees it by the
        // empty `shown`.
        if (!out.profile)
            return out;
        // LittleCMS returns this tag as an array of three curve pointers, for red, green and blue.
        const auto* vcgt = static_cast<cmsToneCurve* const*>(cmsReadTag(out.profile.get(), cmsSigVcgtTag));
        const auto* lumi = static_cast<const cmsCIEXYZ*>(cmsReadTag(out.profile.get(), cmsSigLuminanceTag));
        EXPECT_TRUE(vcgt && lumi) << name;
        if (!vcgt || !lumi)
            return out;
        out.lumi = lumi->Y;
        // Sends the same grey drive through each channel's curve and shows the three results on
        // the display. It captures the fixture and the curve pointer, so it must outlive neither
        // the fixture nor the profile.
        out.shown = [this, vcgt](double v) {
            return display.show({ cmsEvalToneCurveFloat(vcgt[0], float(v)), cmsEvalToneCurveFloat(vcgt[1], float(v)),
                cmsEvalToneCurveFloat(vcgt[2], float(v)) });
        };
        return out;
    }

    // The luminance the profile gives a grey drive: its relative Y times 'lumi'.
    static double profileLuminance(const Built& built, double v)
    {
        IccProfile xyz(cmsCreateXYZProfile());
        // Relative colorimetric puts the profile's white at Y = 1, so multiplying by 'lumi' gives
        // cd/m²: with 'lumi' at 120, a Y of 0.002 is 0.24. The flags have LittleCMS evaluate the
        // profile directly, without cached or optimised results that could blur a small black.
        cmsHTRANSFORM t = cmsCreateTransform(built.profile.get(), TYPE_RGB_DBL, xyz.get(), TYPE_XYZ_DBL,
            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
        const double rgb[3] = { v, v, v };
        // If no transform can be made, Y stays at -1 and the result is a negative luminance, which
        // misses any real target.
        cmsCIEXYZ out { -1, -1, -1 };
        if (t) {
            cmsDoTransform(t, rgb, &out, 1);
            cmsDeleteTransform(t);
        }
        return out.Y * built.lumi;
    }

    // The fixture is made anew for each test, so each test saves into its own folder, which goes
    // away with it.
    QTemporaryDir dir;
    TruthDisplay display;
    Params params;
};

// One target to set and the check of its outcome. The name is also the folder the profile is saved
// in, so it must be unique and usable as a path.
struct TargetCase {
    const char* name;
    std::function<void(ZVProfileDisplayParamsRef)> set;
    std::function<void(const Built&)> check;
};

TEST_F(DisplayProfileTargetsTest, TheCalibrationMeetsEachTarget)
{
    // These helpers return a setter or a check that holds its numbers by value, so it stays valid
    // inside the table of cases.
    const auto luminance = [](double cdm2) {
        return [cdm2](ZVProfileDisplayParamsRef p) {
            KLStatus st = -1;
            ZVProfileDisplayParamsSetLuminanceType(p, kZVDisplayLuminanceCustom, &st);
            ZVProfileDisplayParamsSetTargetLuminosity(p, cdm2, &st);
            ASSERT_EQ(st, KL_SUCCESS);
        };
    };
    // Checks the white twice, once as the profile states it in 'lumi' and once as the calibrated
    // display shows it. The tolerance is one percent, so 120 allows 1.2 either way.
    const auto whiteOf = [](double cdm2) {
        return [cdm2](const Built& b) {
            EXPECT_NEAR(b.lumi, cdm2, cdm2 / 100);
            EXPECT_NEAR(b.shown(1)[1], cdm2, cdm2 / 100);
        };
    };
    // The black must agree between the display seen through the 'vcgt' and the profile's own TRCs,
    // or the profile would describe a display other than the calibrated one.
    const auto blackOf = [](double cdm2, double tolerance) {
        return [cdm2, tolerance](const Built& b) {
            EXPECT_NEAR(b.shown(0)[1], cdm2, tolerance);
            EXPECT_NEAR(profileLuminance(b, 0), cdm2, tolerance) << "the TRCs start at the black";
        };
    };
    // A black darker than the display can show is no error: the case with 0.1 expects the
    // display's own black. A black as bright as the white does fail, as the next test shows.
    const auto black = [](double cdm2) {
        return [cdm2](ZVProfileDisplayParamsRef p) {
            KLStatus st = -1;
            ZVProfileDisplayParamsSetBlackLuminance(p, cdm2, &st);
            ASSERT_EQ(st, KL_SUCCESS);
        };
    };
    // The black follows from the white that was reached, not from the display's native one: at 120
    // cd/m² a ratio of 500 asks for 0.24, with 0.012 of tolerance.
    const auto contrast = [](double ratio) {
        return [ratio](ZVProfileDisplayParamsRef p) {
            KLStatus st = -1;
            ZVProfileDisplayParamsSetContrastRatio(p, ratio, &st);
            ASSERT_EQ(st, KL_SUCCESS);
        };
    };
    cmsCIExyY d50Daylight;
    // LittleCMS's own daylight white for 5000 K is an independent reference for the case that
    // hands the object a 5000 K daylight spectrum.
    cmsWhitePointFromTemp(&d50Daylight, 5000);

    const std::vector<TargetCase> cases {
        { "hit target", luminance(120), whiteOf(120) },
        { "hit target clear",
            [&](ZVProfileDisplayParamsRef p) {
                luminance(120)(p);
                KLStatus st = -1;
                // The luminance target stays at 120 but is no longer aimed at, so the white is
                // expected at the display's native level. The case before passes without touching
                // this flag.
                ZVProfileDisplayParamsSetHitTargetLuminosity(p, 0, &st);
                ASSERT_EQ(st, KL_SUCCESS);
            },
            whiteOf(kWhite) },
        { "measured luminance",
            [](ZVProfileDisplayParamsRef p) {
                String name(ZVUniStringCreate("Booth"));
                Color yxy = makeColor({ 150, 0.3127, 0.329 }, kZVColorSpaceYxy);
                KLStatus st = -1;
                ZVProfileDisplayParamsSetMeasuredLuminance(p, name.get(), yxy.get(), 150, &st);
                ASSERT_EQ(st, KL_SUCCESS);
            },
            whiteOf(150) },
        { "luminance of the white measurement",
            [](ZVProfileDisplayParamsRef p) {
                KLStatus st = -1;
                ZVProfileDisplayParamsSetWhiteYxy(p, 140, 0.3127, 0.329, kZVDisplayWhiteMeasurement, &st);
                // Takes the luminance from the white measurement set just above, so the 140 given
                // there becomes the target along with its chromaticity.
                ZVProfileDisplayParamsSetLuminanceType(p, kZVDisplayLuminanceSameAsWhite, &st);
                ASSERT_EQ(st, KL_SUCCESS);
            },
            [&](const Built& b) {
                whiteOf(140)(b);
                EXPECT_NEAR(xyOf(b.shown(1))[0], 0.3127, 0.003);
                EXPECT_NEAR(xyOf(b.shown(1))[1], 0.329, 0.003);
            } },
        { "custom gamma",
            [](ZVProfileDisplayParamsRef p) {
                KLStatus st = -1;
                ZVProfileDisplayParamsSetCustomGamma(p, 2.4, 1, 0, 0, 0, &st);
                ASSERT_EQ(st, KL_SUCCESS);
            },
            [](const Built& b) {
                // Half drive at gamma 2.4 is 0.5^2.4, about 0.1895.
                const double want = std::pow(0.5, 2.4);
                for (cmsTagSignature tag : { cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag }) {
                    const auto* trc = static_cast<const cmsToneCurve*>(cmsReadTag(b.profile.get(), tag));
                    ASSERT_TRUE(trc);
                    // LittleCMS gives type 0 for a curve that is not a single parametric segment,
                    // so a sampled table would fail here.
                    EXPECT_NE(cmsGetToneCurveParametricType(trc), 0) << "a parametric curve";
                    const double got = cmsEvalToneCurveFloat(trc, 0.5f);
                    EXPECT_NEAR(got, want, want * 0.005);
                    const double black = cmsEvalToneCurveFloat(trc, 0.0f);
                    // The TRC starts at the black, which lifts the raw value a little: a relative
                    // black of 0.001 turns 0.1895 into 0.1903. Taking the black out and rescaling
                    // to the white leaves the pure power curve, so this tolerance can be five
                    // times tighter than the one on the raw value.
                    EXPECT_NEAR((got - black) / (1 - black), want, want * 0.001) << "the curve above its black";
                }
                const double black = b.shown(0)[1];
                // The same rescaling on the display's luminances, so the gamma is checked in the
                // calibration as well as in the profile.
                EXPECT_NEAR((b.shown(0.5)[1] - black) / (b.shown(1)[1] - black), want, want * 0.01);
            } },
        { "contrast 500", contrast(500), [&](const Built& b) { blackOf(b.lumi / 500, b.lumi / 500 * 0.05)(b); } },
        { "contrast above the display's", contrast(10000), blackOf(kBlack, 0.01) },
        { "black below the display's", black(0.1), blackOf(kBlack, 0.01) },
        { "black 0.5", black(0.5), blackOf(0.5, 0.02) },
        { "measured daylight white",
            [](ZVProfileDisplayParamsRef p) {
                KLStatus st = -1;
                ZVIlluminantRef daylight = ZVIlluminantCreateForDaylight(5000, &st);
                Color spectrum(ZVIlluminantGetIlluminantCurve(daylight, &st));
                ZVIlluminantRelease(daylight);
                ASSERT_EQ(st, KL_SUCCESS);
                String name(ZVUniStringCreate("Window"));
                // The white is given as a spectrum, so the object has to work out its chromaticity
                // itself.
                ZVProfileDisplayParamsSetMeasuredWhitePoint(p, name.get(), spectrum.get(), &st);
                ASSERT_EQ(st, KL_SUCCESS);
            },
            [&](const Built& b) {
                const Vec xy = xyOf(b.shown(1));
                EXPECT_NEAR(xy[0], d50Daylight.x, 0.003);
                EXPECT_NEAR(xy[1], d50Daylight.y, 0.003);
            } },
        { "u'v' white",
            [](ZVProfileDisplayParamsRef p) {
                KLStatus st = -1;
                ZVProfileDisplayParamsSetWhiteYupvp(p, 100, 0.2, 0.47, &st);
                ASSERT_EQ(st, KL_SUCCESS);
            },
            [](const Built& b) {
                const Vec upvp = upvpOf(b.shown(1));
                EXPECT_NEAR(upvp[0], 0.2, 0.003);
                EXPECT_NEAR(upvp[1], 0.47, 0.003);
            } },
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New parameters for each case keep one target from carrying over into the next.
        Params p = freshParams();
        // An ASSERT that fails inside a setter or a check leaves only that lambda, and the loop
        // carries on.
        c.set(p.get());
        const Built built = build(p.get(), c.name);
        // Calling an empty std::function throws, so a failed build ends the test here before the
        // check runs.
        ASSERT_TRUE(built.shown);
        c.check(built);
    }
}

TEST_F(DisplayProfileTargetsTest, UnreachableTargetsFailTheBuildAndTheSave)
{
    // Unlike a black that is too dark, these targets are not replaced by the nearest reachable
    // value: the build reports a bad parameter.
    const std::vector<std::pair<const char*, std::function<void(ZVProfileDisplayParamsRef)>>> cases {
        { "black at the white",
            [](ZVProfileDisplayParamsRef p) {
                KLStatus st = -1;
                ZVProfileDisplayParamsSetBlackLuminance(p, kWhite, &st);
                ASSERT_EQ(st, KL_SUCCESS);
            } },
        { "custom curve ending below the white",
            [](ZVProfileDisplayParamsRef p) {
                KLStatus st = -1;
                ZVProfileDisplayParamsSetCustomGamma(p, 2.2, 0.9, 0, 0, 0, &st);
                ASSERT_EQ(st, KL_SUCCESS);
            } },
    };
    // Built once from usable parameters and then given each refused set in turn. It is not
    // restored between rounds, as each round replaces its parameters.
    Object good = measuredObject(params.get());
    const std::string kept = save(good.get(), "kept");
    const std::vector<char> keptBytes = fileBytes(kept);
    for (const auto& [name, set] : cases) {
        SCOPED_TRACE(name);
        Params p = freshParams();
        set(p.get());
        // measured() and not measuredObject(), which would itself record the expected build
        // failure as an error.
        Object object = measured(p.get());
        EXPECT_EQ(ZVDiplayProfileObjectBuildProfile(object.get()), KL_BAD_PARAMETER);
        String text(ZVUniStringCreate(""));
        String none(ZVUniStringCreate(dir.filePath(QStringLiteral("none.icc")).toUtf8().constData()));
        // This object has no profile to save. The built object below is refused for another
        // reason, its parameters.
        EXPECT_EQ(ZVDisplayProfileObjectSaveProfile(object.get(), text.get(), none.get()), 33) << "nothing was built";

        // A built object given such parameters refuses the save and leaves the file alone.
        ASSERT_EQ(ZVDisplayProfileObjectModifyParameters(good.get(), p.get()), KL_SUCCESS);
        String path(ZVUniStringCreate(kept.c_str()));
        // Changing the parameters succeeds and the refusal comes only with the save, so a caller
        // must check the status of the save.
        EXPECT_EQ(ZVDisplayProfileObjectSaveProfile(good.get(), text.get(), path.get()), KL_BAD_PARAMETER);
        // Compared with the dates left in, because the file must not be written at all.
        EXPECT_EQ(fileBytes(kept), keptBytes);
    }
}

TEST_F(DisplayProfileTargetsTest, CiecamFollowsTheAmbientReading)
{
    struct Run {
        int ciecam;
        double lux;
    };
    // The checks below use these positions, so new runs belong at the end. A lux of -1 stands for
    // no reading, while 0 is a real reading of a dark room. Runs 3 and 4 are the same on purpose,
    // to show that a build can be repeated.
    const std::vector<Run> runs { { 0, -1 }, { 1, -1 }, { 1, 500 }, { 1, 5 }, { 1, 5 }, { 1, 0 } };
    std::vector<double> trcAtHalf;
    std::vector<std::vector<char>> bytes;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        Params p = freshParams();
        KLStatus st = -1;
        ZVProfileDisplayParamsSetGamma(p.get(), 2.2, &st);
        ZVProfileDisplayParamsSetUseCIECAM02(p.get(), runs[i].ciecam, &st);
        ZVProfileDisplayParamsSetAmbient(p.get(), runs[i].lux, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        const Built built = build(p.get(), "ciecam" + std::to_string(i));
        const auto* trc = static_cast<const cmsToneCurve*>(cmsReadTag(built.profile.get(), cmsSigGreenTRCTag));
        ASSERT_TRUE(trc);
        // Kept as a number because the curve belongs to a profile that closes at the end of this
        // round.
        trcAtHalf.push_back(cmsEvalToneCurveFloat(trc, 0.5f));
        // Byte comparison works across runs because save() gives each file the same name and
        // undated() blanks what depends on the time.
        bytes.push_back(undated(fileBytes(built.path)));
    }
    EXPECT_EQ(bytes[0], bytes[1]) << "without a reading CIECAM02 changes nothing";
    EXPECT_NEAR(trcAtHalf[2], trcAtHalf[0], 1e-4) << "500 lx is an average surround";
    // A lower value at half drive means a steeper curve. Leaving the black aside, gamma 2.2 gives
    // 0.218 there, and ten percent less is 0.196, a gamma of about 2.35.
    EXPECT_LT(trcAtHalf[3], trcAtHalf[2] * 0.9) << "a dim surround asks for a steeper curve";
    EXPECT_EQ(bytes[3], bytes[4]) << "equal inputs, equal profiles";
    EXPECT_LT(trcAtHalf[5], trcAtHalf[3]) << "a dark surround steeper still";
}

TEST_F(DisplayProfileTargetsTest, ChangedParametersAreSavedWithoutARebuild)
{
    Object object = measuredObject(params.get());
    const std::string first = save(object.get(), "first");

    KLStatus st = -1;
    // Version, type and adaptation change together, and each has its own check below on the saved
    // file.
    ZVProfileDisplayParamsSetProfileVersion(params.get(), 2, &st);
    ZVProfileDisplayParamsSetProfileType(params.get(), kZVDisplayProfileTable, &st);
    ZVProfileDisplayParamsSetChromaticAdaptation(params.get(), kZVAdaptationCAT02, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_EQ(ZVDisplayProfileObjectModifyParameters(object.get(), params.get()), KL_SUCCESS);
    const std::string changed = save(object.get(), "changed");
    // The reference for the changed object: a new one measured and built with the final parameters
    // from the start. The comparison relies on the simulated display giving equal readings for
    // equal drives.
    Object fresh = measuredObject(params.get());
    const std::string rebuilt = save(fresh.get(), "rebuilt");

    EXPECT_EQ(undated(fileBytes(changed)), undated(fileBytes(rebuilt))) << "the profile of these parameters";
    IccProfile before(cmsOpenProfileFromFile(first.c_str(), "r"));
    IccProfile after(cmsOpenProfileFromFile(changed.c_str(), "r"));
    ASSERT_TRUE(before && after);
    // The first profile shows the defaults, version 4 without tables, so the checks on the second
    // prove a change and not a state that was there all along.
    EXPECT_GE(cmsGetProfileVersion(before.get()), 4.0);
    EXPECT_LT(cmsGetProfileVersion(after.get()), 3.0);
    EXPECT_FALSE(cmsIsTag(before.get(), cmsSigAToB0Tag));
    EXPECT_TRUE(cmsIsTag(after.get(), cmsSigAToB0Tag));
    EXPECT_TRUE(cmsIsTag(after.get(), cmsSigBToA0Tag));
    // Nine numbers, row by row.
    const auto* bradford = static_cast<const double*>(cmsReadTag(before.get(), cmsSigChromaticAdaptationTag));
    const auto* cat02 = static_cast<const double*>(cmsReadTag(after.get(), cmsSigChromaticAdaptationTag));
    ASSERT_TRUE(bradford && cat02);
    // Element 1 is the first row's second number, off the diagonal. The check needs a display
    // white other than D50, since for D50 either adaptation would be the identity matrix and the
    // two would agree.
    EXPECT_GT(std::fabs(bradford[1] - cat02[1]), 1e-4) << "another adaptation";
}

} // namespace
