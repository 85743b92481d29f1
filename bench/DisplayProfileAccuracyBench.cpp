// Held-out accuracy of display profiles. Three virtual displays of our own design (a wide-gamut
// matrix display with a curve and a toe per channel; one whose green light grows where red is lit; one
// whose black light is not added to the colours but dims as they light), 600 patches each measured
// through the simulated colorimeter's model with 0.5 % seeded noise on X, Y and Z, split 80/20 by a
// seeded shuffle. The engine's matrix and table profiles and ArgyllCMS colprof's matrix/shaper (-as)
// and table (-al) profiles are made from the same 480 patches, and each predicts the 120 held-out
// patches through LittleCMS alone: RGB to D50 Lab, relative colorimetric, against the measured XYZ
// taken relative to the training split's mean white and adapted to D50 with Bradford, dE00. Build
// times run from the start of the build to the saved file (colprof's as the child's wall time).
// ArgyllCMS is a reference here only; the program never calls it.
#include <fcntl.h>
#include <lcms2.h>
#include <lcms2_plugin.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "Kaleon/Kaleon.h"

extern char** environ;

namespace {

using Vec = std::array<double, 3>;

struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using IccProfile = std::unique_ptr<void, ProfileClose>;

// A display's light before the colorimeter's scaling: XYZ relative to a white of Y about 1, from
// drives 0..1.
using Light = std::function<Vec(const Vec&)>;

struct VirtualDisplay {
    std::string name;
    std::string profile; // the truth profile the scene holds
    double luminance; // cd/m2 of white
    double black; // cd/m2 of the additive black the colorimeter adds; 0 where the profile holds the black
};

// A channel's response with a linear toe below d: (a x + b)^g above it, c x below.
double toeCurve(double x, double g, double d)
{
    const double a = 1 / 1.05, b = 0.05 / 1.05;
    const double c = std::pow(a * d + b, g) / d;
    return x < d ? c * x : std::pow(a * x + b, g);
}

Vec matrixLight(const cmsCIExyYTRIPLE& primaries, const cmsCIExyY& white, const Vec& linear)
{
    // The primaries' XYZ scaled so that full drive of all three gives the white at Y 1.
    cmsCIEXYZ w;
    cmsxyY2XYZ(&w, &white);
    double m[3][3];
    const cmsCIExyY* p[3] = { &primaries.Red, &primaries.Green, &primaries.Blue };
    for (int c = 0; c < 3; ++c) {
        m[0][c] = p[c]->x / p[c]->y;
        m[1][c] = 1;
        m[2][c] = (1 - p[c]->x - p[c]->y) / p[c]->y;
    }
    cmsMAT3 mm;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            mm.v[r].n[c] = m[r][c];
    cmsMAT3 inv;
    _cmsMAT3inverse(&mm, &inv);
    cmsVEC3 wv, s;
    _cmsVEC3init(&wv, w.X / w.Y, 1, w.Z / w.Y);
    _cmsMAT3eval(&s, &inv, &wv);
    Vec out { 0, 0, 0 };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r] += m[r][c] * s.n[c] * linear[c];
    return out;
}

// Bradford adaptation from white to D50.
cmsMAT3 bradfordToD50(const cmsCIEXYZ& white)
{
    cmsMAT3 m {}, inverse {};
    const double rows[3][3] = { { 0.8951, 0.2664, -0.1614 }, { -0.7502, 1.7135, 0.0367 }, { 0.0389, -0.0685, 1.0296 } };
    for (int r = 0; r < 3; ++r)
        _cmsVEC3init(&m.v[r], rows[r][0], rows[r][1], rows[r][2]);
    _cmsMAT3inverse(&m, &inverse);
    cmsVEC3 source, target, from, to;
    _cmsVEC3init(&source, white.X, white.Y, white.Z);
    _cmsVEC3init(&target, cmsD50_XYZ()->X, cmsD50_XYZ()->Y, cmsD50_XYZ()->Z);
    _cmsMAT3eval(&from, &m, &source);
    _cmsMAT3eval(&to, &m, &target);
    cmsMAT3 scale {};
    for (int i = 0; i < 3; ++i)
        scale.v[i].n[i] = to.n[i] / from.n[i];
    cmsMAT3 scaled, out;
    _cmsMAT3per(&scaled, &scale, &m);
    _cmsMAT3per(&out, &inverse, &scaled);
    return out;
}

struct ClutContext {
    Light light;
    cmsMAT3 toD50;
    double whiteY;
};

// A grid point: Lab in the version 4 encoding (profiles keep grids of 16-bit values).
cmsInt32Number sampleLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* context = static_cast<const ClutContext*>(cargo);
    const Vec xyz = context->light({ in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0 });
    cmsVEC3 own, d50;
    _cmsVEC3init(&own, xyz[0] / context->whiteY, xyz[1] / context->whiteY, xyz[2] / context->whiteY);
    _cmsMAT3eval(&d50, &context->toD50, &own);
    const cmsCIEXYZ pcs { d50.n[0], d50.n[1], d50.n[2] };
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &pcs);
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

// A version 4 RGB display profile whose A2B0 is a 33-point grid of the light, adapted from its own
// white to D50 with Bradford (kept in 'chad', as the colorimeter undoes it).
bool writeTableDisplay(const std::string& path, const std::string& description, const Light& light)
{
    const Vec w = light({ 1, 1, 1 });
    const cmsCIEXYZ white { w[0] / w[1], 1, w[2] / w[1] };
    const ClutContext context { light, bradfordToD50(white), w[1] };
    IccProfile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 4.3);
    cmsSetDeviceClass(profile.get(), cmsSigDisplayClass);
    cmsSetColorSpace(profile.get(), cmsSigRgbData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsSetHeaderRenderingIntent(profile.get(), INTENT_PERCEPTUAL);
    cmsMLU* desc = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(desc, "en", "US", description.c_str());
    bool ok = cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, desc);
    cmsMLUfree(desc);
    ok = ok && cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    ok = ok && cmsWriteTag(profile.get(), cmsSigChromaticAdaptationTag, &context.toD50);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 33, 3, 3, nullptr);
    ok = ok && lut && clut && cmsStageSampleCLut16bit(clut, sampleLab, const_cast<ClutContext*>(&context), 0)
        && cmsPipelineInsertStage(lut, cmsAT_BEGIN, clut);
    if (!ok && clut)
        cmsStageFree(clut);
    // The tag's form wants curves on both sides of the grid.
    ok = ok && cmsPipelineInsertStage(lut, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 3, nullptr))
        && cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    ok = ok && cmsWriteTag(profile.get(), cmsSigAToB0Tag, lut);
    if (lut)
        cmsPipelineFree(lut);
    return ok && cmsSaveProfileToFile(profile.get(), path.c_str());
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

std::string scratchFile(const std::string& name)
{
    return scratch().filePath(QString::fromStdString(name)).toStdString();
}

// The three displays, their truth profiles written once.
const std::vector<VirtualDisplay>& displays()
{
    static const std::vector<VirtualDisplay> made = [] {
        std::vector<VirtualDisplay> out;
        // Wide gamut, matrix and curves.
        {
            cmsCIExyY white;
            cmsWhitePointFromTemp(&white, 6500);
            const cmsCIExyYTRIPLE primaries { { 0.68, 0.31, 1 }, { 0.20, 0.72, 1 }, { 0.15, 0.05, 1 } };
            const double gammas[3] = { 2.2, 2.35, 2.1 };
            cmsToneCurve* curves[3];
            for (int c = 0; c < 3; ++c) {
                const double a = 1 / 1.05, b = 0.05 / 1.05, d = 0.04;
                const double params[5] = { gammas[c], a, b, std::pow(a * d + b, gammas[c]) / d, d };
                curves[c] = cmsBuildParametricToneCurve(nullptr, 4, params);
            }
            IccProfile profile(cmsCreateRGBProfile(&white, &primaries, curves));
            for (cmsToneCurve* curve : curves)
                cmsFreeToneCurve(curve);
            const std::string path = scratchFile("wide-matrix.icc");
            if (profile && cmsSaveProfileToFile(profile.get(), path.c_str()))
                out.push_back({ "wide gamut, curves with a toe", path, 150, 0.2 });
        }
        // Green light grows where red is lit, a few per cent of green's Y.
        {
            cmsCIExyY white;
            cmsWhitePointFromTemp(&white, 6000);
            const cmsCIExyYTRIPLE primaries { { 0.655, 0.335, 1 }, { 0.255, 0.695, 1 }, { 0.148, 0.058, 1 } };
            const Light light = [primaries, white](const Vec& rgb) {
                const Vec linear { toeCurve(rgb[0], 2.4, 0.03), toeCurve(rgb[1], 2.2, 0.03),
                    toeCurve(rgb[2], 2.3, 0.03) };
                Vec xyz = matrixLight(primaries, white, linear);
                const Vec green = matrixLight(primaries, white, { 0, linear[1], 0 });
                for (int i = 0; i < 3; ++i)
                    xyz[i] += 0.05 * linear[0] * green[i];
                return xyz;
            };
            const std::string path = scratchFile("interaction.icc");
            if (writeTableDisplay(path, "green grows with red", light))
                out.push_back({ "green grows with red", path, 180, 0.3 });
        }
        // A bluish black that the lit colours block, as a panel's leakage.
        {
            cmsCIExyY white;
            cmsWhitePointFromTemp(&white, 7000);
            const cmsCIExyYTRIPLE primaries { { 0.662, 0.322, 1 }, { 0.212, 0.705, 1 }, { 0.151, 0.056, 1 } };
            const Light light = [primaries, white](const Vec& rgb) {
                const Vec linear { toeCurve(rgb[0], 2.25, 0.02), toeCurve(rgb[1], 2.2, 0.02),
                    toeCurve(rgb[2], 2.15, 0.02) };
                Vec xyz = matrixLight(primaries, white, linear);
                const cmsCIExyY leakXyY { 0.25, 0.24, 0.004 };
                cmsCIEXYZ leak;
                cmsxyY2XYZ(&leak, &leakXyY);
                const double open = 1 - std::max({ rgb[0], rgb[1], rgb[2] });
                const double left = open * open;
                xyz[0] += left * leak.X;
                xyz[1] += left * leak.Y;
                xyz[2] += left * leak.Z;
                return xyz;
            };
            const std::string path = scratchFile("black-leak.icc");
            if (writeTableDisplay(path, "black that dims as colours light", light))
                out.push_back({ "black that dims as colours light", path, 120, 0 });
        }
        return out;
    }();
    return made;
}

struct Patch {
    Vec rgb; // 0..255
    Vec xyz; // cd/m2
};

bool isWhite(const Patch& p)
{
    return p.rgb == Vec { 255, 255, 255 };
}

// The 600 patches: black, white and the primaries four times each, a ramp of eight steps per channel
// and of grey, the rest seeded random drives; measured on the display with identity ramps.
bool measure(const VirtualDisplay& display, unsigned seed, std::vector<Patch>& out, std::string& error)
{
    std::vector<Vec> drives;
    for (int copy = 0; copy < 4; ++copy)
        for (const Vec& v : { Vec { 0, 0, 0 }, Vec { 255, 255, 255 }, Vec { 255, 0, 0 }, Vec { 0, 255, 0 },
                 Vec { 0, 0, 255 } })
            drives.push_back(v);
    for (int step = 1; step <= 8; ++step) {
        const double v = std::round(255.0 * step / 9);
        drives.push_back({ v, 0, 0 });
        drives.push_back({ 0, v, 0 });
        drives.push_back({ 0, 0, v });
        drives.push_back({ v, v, v });
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    while (drives.size() < 600)
        drives.push_back({ double(level(random)), double(level(random)), double(level(random)) });

    Instruments::SceneDisplay scene;
    scene.profilePath = display.profile;
    scene.luminance = display.luminance;
    scene.blackLuminance = display.black;
    Instruments::DisplayColorimeter colorimeter;
    std::normal_distribution<double> noise(0, 0.005);
    out.clear();
    for (const Vec& rgb : drives) {
        Instruments::Vec3 xyz {};
        if (!colorimeter.measure(scene, { rgb[0] / 255, rgb[1] / 255, rgb[2] / 255 }, xyz, error))
            return false;
        Patch p { rgb, {} };
        for (int i = 0; i < 3; ++i)
            p.xyz[i] = xyz[i] * (1 + noise(random));
        out.push_back(p);
    }
    return true;
}

Vec meanWhite(const std::vector<Patch>& patches)
{
    Vec sum { 0, 0, 0 };
    int n = 0;
    for (const Patch& p : patches)
        if (isWhite(p)) {
            for (int i = 0; i < 3; ++i)
                sum[i] += p.xyz[i];
            ++n;
        }
    for (double& v : sum)
        v /= std::max(n, 1);
    return sum;
}

// The engine's profile of the given type from the patches, saved; seconds from the start, -1 when
// it failed.
double engineProfile(const std::vector<Patch>& patches, int type, const std::string& file)
{
    const auto start = std::chrono::steady_clock::now();
    KLStatus st = 0;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&st);
    ZVProfileDisplayParamsSetProfileType(params, type, &st);
    ZVProfileDisplayParamsSetProfileVersion(params, 4, &st);
    ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(params, &st);
    ZVProfileDisplayParamsRelease(params);
    std::vector<ZVColorRef> rgb, xyz;
    for (const Patch& p : patches) {
        rgb.push_back(ZVColorCreate(p.rgb.data(), 3, kZVColorSpaceRGB, nullptr, &st));
        xyz.push_back(ZVColorCreate(p.xyz.data(), 3, kZVColorSpaceXYZ, nullptr, &st));
    }
    bool ok = ZVDiplayProfileObjectSetPatches(object, rgb.data(), xyz.data(), rgb.size()) == KL_SUCCESS;
    for (size_t i = 0; i < rgb.size(); ++i) {
        ZVColorRelease(rgb[i]);
        ZVColorRelease(xyz[i]);
    }
    ok = ok && ZVDiplayProfileObjectBuildProfile(object) == KL_SUCCESS;
    if (ok) {
        ZVUniStringRef text = ZVUniStringCreate("");
        ZVUniStringRef path = ZVUniStringCreate(file.c_str());
        ok = ZVDisplayProfileObjectSaveProfile(object, text, path) == KL_SUCCESS;
        ZVUniStringRelease(text);
        ZVUniStringRelease(path);
    }
    ZVDisplayProfileObjectRefRelease(object);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

std::string findProgram(const char* name)
{
    for (const char* dir : { "/usr/bin", "/usr/local/bin" }) {
        const std::string candidate = std::string(dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Seconds the program ran, -1 when it failed; its output goes nowhere.
double runQuiet(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The training patches as a display .ti3: drives 0..100, XYZ with the mean white's Y at 100.
void writeTi3(const std::vector<Patch>& patches, const std::string& file)
{
    const Vec white = meanWhite(patches);
    std::ofstream ti3(file);
    ti3.precision(9);
    ti3 << "CTI3\n\nDESCRIPTOR \"Display\"\nORIGINATOR \"bench\"\nDEVICE_CLASS \"DISPLAY\"\nCOLOR_REP \"RGB_XYZ\"\n"
        << "LUMINANCE_XYZ_CDM2 \"" << white[0] << " " << white[1] << " " << white[2] << "\"\n\n"
        << "NUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n\n"
        << "NUMBER_OF_SETS " << patches.size() << "\nBEGIN_DATA\n";
    int id = 1;
    for (const Patch& p : patches) {
        ti3 << id++;
        for (double v : p.rgb)
            ti3 << " " << v / 2.55;
        for (double v : p.xyz)
            ti3 << " " << v / white[1] * 100;
        ti3 << "\n";
    }
    ti3 << "END_DATA\n";
}

struct Accuracy {
    double mean = -1;
    double max = -1;
};

// The profile's prediction of the held-out patches against their measurements.
Accuracy heldOut(const std::string& file, const std::vector<Patch>& test, const Vec& trainingWhite)
{
    IccProfile profile(cmsOpenProfileFromFile(file.c_str(), "r"));
    IccProfile lab(cmsCreateLab4Profile(nullptr));
    if (!profile)
        return {};
    cmsHTRANSFORM t = cmsCreateTransform(
        profile.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (!t)
        return {};
    const cmsCIEXYZ source { trainingWhite[0] / trainingWhite[1], 1.0, trainingWhite[2] / trainingWhite[1] };
    Accuracy a { 0, 0 };
    for (const Patch& p : test) {
        const double rgb[3] = { p.rgb[0] / 255, p.rgb[1] / 255, p.rgb[2] / 255 };
        const cmsCIEXYZ value { p.xyz[0] / trainingWhite[1], p.xyz[1] / trainingWhite[1],
            p.xyz[2] / trainingWhite[1] };
        cmsCIEXYZ adapted;
        cmsAdaptToIlluminant(&adapted, &source, cmsD50_XYZ(), &value);
        cmsCIELab want, got;
        cmsXYZ2Lab(cmsD50_XYZ(), &want, &adapted);
        cmsDoTransform(t, rgb, &got, 1);
        const double de = cmsCIE2000DeltaE(&want, &got, 1, 1, 1);
        a.mean += de;
        a.max = std::max(a.max, de);
    }
    a.mean /= double(test.size());
    cmsDeleteTransform(t);
    return a;
}

struct Result {
    Accuracy accuracy;
    double seconds = -1;
};

void printRow(const char* who, const Result& r)
{
    std::printf("  %-22s mean %6.3f  max %6.3f  build+save %8.1f ms\n", who, r.accuracy.mean, r.accuracy.max,
        r.seconds * 1000);
}

} // namespace

int main()
{
    const std::string colprof = findProgram("colprof");
    if (colprof.empty())
        std::printf("colprof (argyll) is not installed: only the engine's figures are printed.\n");
    if (displays().size() != 3) {
        std::printf("FAILED: only %zu of the three virtual displays could be made\n", displays().size());
        return 1;
    }
    bool holds = true;
    unsigned seed = 20261229;
    for (const VirtualDisplay& display : displays()) {
        std::vector<Patch> all;
        std::string error;
        if (!measure(display, seed++, all, error)) {
            std::printf("FAILED: %s cannot be measured: %s\n", display.name.c_str(), error.c_str());
            return 1;
        }
        std::vector<size_t> order(all.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(seed++));
        std::vector<Patch> training, test;
        for (size_t i = 0; i < order.size(); ++i)
            (i < 480 ? training : test).push_back(all[order[i]]);
        const Vec white = meanWhite(training);

        const std::string base = scratchFile("display" + std::to_string(seed));
        Result matrix, table, asProfile, alProfile;
        matrix.seconds = engineProfile(training, kZVDisplayProfileMatrix, base + "-matrix.icc");
        table.seconds = engineProfile(training, kZVDisplayProfileTable, base + "-table.icc");
        if (matrix.seconds >= 0)
            matrix.accuracy = heldOut(base + "-matrix.icc", test, white);
        if (table.seconds >= 0)
            table.accuracy = heldOut(base + "-table.icc", test, white);
        if (!colprof.empty()) {
            writeTi3(training, base + ".ti3");
            asProfile.seconds = runQuiet({ colprof, "-v0", "-qm", "-as", "-O", base + "-as.icc", base });
            alProfile.seconds = runQuiet({ colprof, "-v0", "-qm", "-al", "-O", base + "-al.icc", base });
            if (asProfile.seconds >= 0)
                asProfile.accuracy = heldOut(base + "-as.icc", test, white);
            if (alProfile.seconds >= 0)
                alProfile.accuracy = heldOut(base + "-al.icc", test, white);
        }

        std::printf("%s (%zu training, %zu held out):\n", display.name.c_str(), training.size(), test.size());
        printRow("engine matrix", matrix);
        printRow("engine table", table);
        if (!colprof.empty()) {
            printRow("colprof -as", asProfile);
            printRow("colprof -al", alProfile);
            if (asProfile.seconds > 0)
                std::printf("  time ratio engine matrix / colprof -as: %.3f\n", matrix.seconds / asProfile.seconds);
            if (alProfile.seconds > 0)
                std::printf("  time ratio engine table / colprof -al:  %.3f\n", table.seconds / alProfile.seconds);
        }
        const bool built = matrix.seconds >= 0 && table.seconds >= 0;
        // The table against the matrix as printed: where the table carries no correction the two
        // differ only by LittleCMS's rounding on the two paths.
        const bool accurate = built && matrix.accuracy.mean <= 0.6 && matrix.accuracy.max <= 2.5
            && std::round(table.accuracy.mean * 1000) <= std::round(matrix.accuracy.mean * 1000);
        const bool fast = colprof.empty() || (asProfile.seconds > 0 && matrix.seconds <= 0.25 * asProfile.seconds);
        std::printf("  goal (matrix mean <= 0.6, max <= 2.5, table mean <= matrix mean, time <= 0.25 x colprof): %s\n",
            accurate && fast ? "met" : "NOT met");
        holds = holds && accurate && fast;
    }
    std::printf("%s\n", holds ? "held on every display" : "NOT held on every display");
    return 0;
}
