// How well display profiles describe the measured display: profiles built from one set of seeded,
// noisy patches predict other patches of the same display, through LittleCMS alone.
#include <QDir>
#include <QTemporaryDir>

#include <lcms2.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "IccStructure.h"

namespace {

using Vec = std::array<double, 3>;
using Light = std::function<Vec(const Vec&)>;

struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using IccProfile = std::unique_ptr<void, ProfileClose>;

struct Patch {
    Vec rgb; // 0..255
    Vec xyz; // cd/m2
};

// Near-sRGB primaries at 150 cd/m2 with a black of 0.3, curves of their own per channel.
Vec additiveLight(const Vec& rgb)
{
    static constexpr double primaries[3][3]
        = { { 0.4124, 0.3576, 0.1805 }, { 0.2126, 0.7152, 0.0722 }, { 0.0193, 0.1192, 0.9505 } };
    const Vec linear { std::pow(rgb[0], 2.1), std::pow(rgb[1], 2.3), std::pow(rgb[2], 2.0) };
    const Vec black { 0.3 * 0.9505, 0.3, 0.3 * 1.089 };
    Vec xyz = black;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            xyz[r] += 149.7 * primaries[r][c] * linear[c];
    return xyz;
}

// The same panel whose green light grows by a tenth where red is lit.
Vec interactingLight(const Vec& rgb)
{
    Vec xyz = additiveLight(rgb);
    const Vec green = additiveLight({ 0, rgb[1], 0 });
    const Vec black = additiveLight({ 0, 0, 0 });
    for (int i = 0; i < 3; ++i)
        xyz[i] += 0.1 * std::pow(rgb[0], 2.1) * (green[i] - black[i]);
    return xyz;
}

// Black, white and the primaries three times, ramps of six steps, then seeded random drives; 0.5 %
// seeded noise on each of X, Y and Z.
std::vector<Patch> measure(const Light& light, size_t count, unsigned seed)
{
    std::vector<Vec> drives;
    for (int copy = 0; copy < 3; ++copy)
        for (const Vec& v : { Vec { 0, 0, 0 }, Vec { 255, 255, 255 }, Vec { 255, 0, 0 }, Vec { 0, 255, 0 },
                 Vec { 0, 0, 255 } })
            drives.push_back(v);
    for (int step = 1; step <= 6; ++step) {
        const double v = std::round(255.0 * step / 7);
        drives.push_back({ v, 0, 0 });
        drives.push_back({ 0, v, 0 });
        drives.push_back({ 0, 0, v });
        drives.push_back({ v, v, v });
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    while (drives.size() < count)
        drives.push_back({ double(level(random)), double(level(random)), double(level(random)) });
    std::normal_distribution<double> noise(0, 0.005);
    std::vector<Patch> out;
    for (const Vec& rgb : drives) {
        Vec xyz = light({ rgb[0] / 255, rgb[1] / 255, rgb[2] / 255 });
        for (double& v : xyz)
            v *= 1 + noise(random);
        out.push_back({ rgb, xyz });
    }
    return out;
}

// Drives nobody measured for the profile, with their light exactly.
std::vector<Patch> heldOut(const Light& light, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    std::vector<Patch> out;
    for (int i = 0; i < 150; ++i) {
        const Vec rgb { double(level(random)), double(level(random)), double(level(random)) };
        out.push_back({ rgb, light({ rgb[0] / 255, rgb[1] / 255, rgb[2] / 255 }) });
    }
    return out;
}

class DisplayFitTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // The engine's profile of the type from the patches, native targets and version 4; its path.
    std::string build(const std::vector<Patch>& patches, int type, const char* name)
    {
        KLStatus st = -1;
        ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&st);
        EXPECT_EQ(st, KL_SUCCESS);
        ZVProfileDisplayParamsSetProfileType(params, type, &st);
        ZVProfileDisplayParamsSetProfileVersion(params, 4, &st);
        ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(params, &st);
        ZVProfileDisplayParamsRelease(params);
        EXPECT_TRUE(object);
        std::vector<Color> rgb, xyz;
        std::vector<ZVColorRef> rgbRefs, xyzRefs;
        for (const Patch& p : patches) {
            rgb.push_back(makeColor({ p.rgb[0], p.rgb[1], p.rgb[2] }, kZVColorSpaceRGB));
            xyz.push_back(makeColor({ p.xyz[0], p.xyz[1], p.xyz[2] }, kZVColorSpaceXYZ));
            rgbRefs.push_back(rgb.back().get());
            xyzRefs.push_back(xyz.back().get());
        }
        EXPECT_EQ(ZVDiplayProfileObjectSetPatches(object, rgbRefs.data(), xyzRefs.data(), rgbRefs.size()), KL_SUCCESS);
        EXPECT_EQ(ZVDiplayProfileObjectBuildProfile(object), KL_SUCCESS);
        const std::string file = dir.filePath(QString::fromLatin1(name)).toStdString();
        String text(ZVUniStringCreate(""));
        String path(ZVUniStringCreate(file.c_str()));
        EXPECT_EQ(ZVDisplayProfileObjectSaveProfile(object, text.get(), path.get()), KL_SUCCESS);
        ZVDisplayProfileObjectRefRelease(object);
        EXPECT_EQ(iccStructureProblem(file), "");
        return file;
    }

    struct Accuracy {
        double mean = 99;
        double max = 99;
    };

    // dE00 of the profile's D50 Lab (relative colorimetric) against the light relative to the
    // display's white, adapted to D50 with Bradford.
    static Accuracy accuracy(const std::string& file, const std::vector<Patch>& patches, const Vec& white)
    {
        IccProfile profile(cmsOpenProfileFromFile(file.c_str(), "r"));
        IccProfile lab(cmsCreateLab4Profile(nullptr));
        if (!profile)
            return {};
        cmsHTRANSFORM t = cmsCreateTransform(
            profile.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        if (!t)
            return {};
        const cmsCIEXYZ source { white[0] / white[1], 1.0, white[2] / white[1] };
        Accuracy a { 0, 0 };
        for (const Patch& p : patches) {
            const double rgb[3] = { p.rgb[0] / 255, p.rgb[1] / 255, p.rgb[2] / 255 };
            const cmsCIEXYZ value { p.xyz[0] / white[1], p.xyz[1] / white[1], p.xyz[2] / white[1] };
            cmsCIEXYZ adapted;
            cmsAdaptToIlluminant(&adapted, &source, cmsD50_XYZ(), &value);
            cmsCIELab want, got;
            cmsXYZ2Lab(cmsD50_XYZ(), &want, &adapted);
            cmsDoTransform(t, rgb, &got, 1);
            const double de = cmsCIE2000DeltaE(&want, &got, 1, 1, 1);
            a.mean += de / double(patches.size());
            a.max = std::max(a.max, de);
        }
        cmsDeleteTransform(t);
        return a;
    }

    QTemporaryDir dir;
};

// The matrix comes from every patch, not from the one reading of each primary at full drive: a
// full red read 3 % too bright moves the profile little.
TEST_F(DisplayFitTest, OneBadPrimaryReadingDoesNotTiltTheProfile)
{
    std::vector<Patch> patches = measure(additiveLight, 400, 7);
    for (Patch& p : patches)
        if (p.rgb == Vec { 255, 0, 0 })
            for (double& v : p.xyz)
                v *= 1.03;
    const std::vector<Patch> test = heldOut(additiveLight, 8);
    const Accuracy matrix
        = accuracy(build(patches, kZVDisplayProfileMatrix, "matrix.icc"), test, additiveLight({ 1, 1, 1 }));
    EXPECT_LT(matrix.mean, 0.35) << matrix.max;
    EXPECT_LT(matrix.max, 1.2) << matrix.mean;
}

// Channel interaction the additive model misses is carried by the table type's correction; the
// matrix type stays a matrix/shaper profile fitted as well as one can be.
TEST_F(DisplayFitTest, TheTableCarriesWhatTheChannelsDoToEachOther)
{
    const std::vector<Patch> patches = measure(interactingLight, 480, 11);
    const std::vector<Patch> test = heldOut(interactingLight, 12);
    const Vec white = interactingLight({ 1, 1, 1 });
    const std::string matrixFile = build(patches, kZVDisplayProfileMatrix, "matrix.icc");
    const std::string tableFile = build(patches, kZVDisplayProfileTable, "table.icc");
    const Accuracy matrix = accuracy(matrixFile, test, white);
    const Accuracy table = accuracy(tableFile, test, white);
    EXPECT_LT(table.mean, 0.6 * matrix.mean) << table.mean << " against " << matrix.mean;
    EXPECT_LT(table.mean, 0.4);
    EXPECT_LT(table.max, 1.5) << "matrix " << matrix.max;
    IccProfile profile(cmsOpenProfileFromFile(matrixFile.c_str(), "r"));
    ASSERT_TRUE(profile);
    EXPECT_FALSE(cmsIsTag(profile.get(), cmsSigAToB0Tag));
    EXPECT_TRUE(cmsIsMatrixShaper(profile.get()));
}

// On an additive display the noise alone earns no correction: both types describe the display
// alike, and well.
TEST_F(DisplayFitTest, NoiseAloneEarnsNoCorrection)
{
    const std::vector<Patch> patches = measure(additiveLight, 480, 21);
    const std::vector<Patch> test = heldOut(additiveLight, 22);
    const Vec white = additiveLight({ 1, 1, 1 });
    const std::string matrixFile = build(patches, kZVDisplayProfileMatrix, "matrix.icc");
    const std::string tableFile = build(patches, kZVDisplayProfileTable, "table.icc");
    const Accuracy matrix = accuracy(matrixFile, test, white);
    const Accuracy table = accuracy(tableFile, test, white);
    EXPECT_LT(matrix.mean, 0.3);
    EXPECT_NEAR(table.mean, matrix.mean, 0.002);
    EXPECT_NEAR(table.max, matrix.max, 0.05);
}

// Noisy ramps still give monotone curves, and the same measurements give the same bytes.
TEST_F(DisplayFitTest, CurvesStayMonotoneAndBuildsRepeat)
{
    std::vector<Patch> patches = measure(additiveLight, 200, 31);
    std::mt19937 random(32);
    std::normal_distribution<double> noise(0, 0.03);
    for (Patch& p : patches)
        if (p.rgb[0] < 40 || p.rgb[1] < 40 || p.rgb[2] < 40)
            for (double& v : p.xyz)
                v *= 1 + noise(random);
    for (int type : { kZVDisplayProfileMatrix, kZVDisplayProfileTable }) {
        SCOPED_TRACE(type);
        // The same file name in two folders: the description is the name.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("first")) && QDir(dir.path()).mkpath(QStringLiteral("second")));
        const std::string first = build(patches, type, "first/display.icc");
        const std::string second = build(patches, type, "second/display.icc");
        IccProfile one(cmsOpenProfileFromFile(first.c_str(), "r"));
        IccProfile two(cmsOpenProfileFromFile(second.c_str(), "r"));
        ASSERT_TRUE(one && two);
        ASSERT_EQ(cmsGetTagCount(one.get()), cmsGetTagCount(two.get()));
        for (cmsInt32Number i = 0; i < cmsGetTagCount(one.get()); ++i) {
            const cmsTagSignature tag = cmsGetTagSignature(one.get(), cmsUInt32Number(i));
            const cmsUInt32Number size = cmsReadRawTag(one.get(), tag, nullptr, 0);
            std::string a(size, '\0'), b(size, '\0');
            cmsReadRawTag(one.get(), tag, a.data(), size);
            EXPECT_EQ(cmsReadRawTag(two.get(), tag, b.data(), size), size);
            EXPECT_TRUE(a == b) << std::hex << tag;
        }
        IccProfile profile(cmsOpenProfileFromFile(first.c_str(), "r"));
        ASSERT_TRUE(profile);
        for (cmsTagSignature tag : { cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag }) {
            const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile.get(), tag));
            ASSERT_TRUE(curve);
            EXPECT_TRUE(cmsIsToneCurveMonotonic(curve));
            float previous = -1;
            for (int i = 0; i <= 1000; ++i) {
                const float v = cmsEvalToneCurveFloat(curve, float(i) / 1000.0f);
                EXPECT_GE(v, previous) << i;
                previous = v;
            }
        }
    }
}

} // namespace
