// Held-out accuracy of display profiles on virtual displays made with ArgyllCMS's fakeread. Four
// truth profiles of our own design (a matrix-like panel with a neutral black; one whose green light
// grows where red is lit; one whose bluish black leak is not added to the colours but dims as they
// light; a wide-gamut panel with a curve and a toe per channel), each looked up by fakeread at two
// levels of seeded noise on the XYZ it reports: 600 patches per set, split 80/20 by a seeded
// shuffle. The engine's matrix and table profiles and colprof's matrix/shaper (-as) and high-quality
// table (-qh -al) profiles are made from the same 480 patches, and each predicts the 120 held-out
// patches through LittleCMS alone: RGB to D50 Lab, relative colorimetric, against their XYZ taken
// relative to the training split's mean white and adapted to D50 with Bradford, dE00; once against
// what fakeread reported with the noise (measured), once without it (truth). Build times run from
// the start of the build to the saved file (colprof's as the child's wall time). With
// --engine-only colprof is not run. ArgyllCMS is a reference here only; the program never calls it.
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Kaleon/Kaleon.h"
#include "QuietChild.h"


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
    std::string profile; // the truth profile fakeread looks the patches up in
    double luminance; // cd/m2 of white
    bool crosstalk; // whether a channel's light grows with another's drive: the table must keep its grid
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

// A grid point: Lab in the version 2 encoding, which fakeread reads.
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
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
}

// A version 2 RGB display profile whose A2B0 is a 33-point grid of the light, adapted from its own
// white to D50 with Bradford (kept in 'chad'); the media white is the light's own, so an absolute
// lookup gives the display's light.
bool writeTableDisplay(const std::string& path, const std::string& description, const Light& light)
{
    const Vec w = light({ 1, 1, 1 });
    const cmsCIEXYZ white { w[0] / w[1], 1, w[2] / w[1] };
    const ClutContext context { light, bradfordToD50(white), w[1] };
    IccProfile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 2.4);
    cmsSetDeviceClass(profile.get(), cmsSigDisplayClass);
    cmsSetColorSpace(profile.get(), cmsSigRgbData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsSetHeaderRenderingIntent(profile.get(), INTENT_PERCEPTUAL);
    cmsMLU* desc = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(desc, "en", "US", description.c_str());
    bool ok = cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, desc);
    cmsMLUfree(desc);
    ok = ok && cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, &white);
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

// A neutral black of the given share of the white added to the light.
Vec withBlack(Vec xyz, const Vec& white, double share)
{
    for (int i = 0; i < 3; ++i)
        xyz[i] += share * white[i] / white[1];
    return xyz;
}

// The four displays, their truth profiles written once.
const std::vector<VirtualDisplay>& displays()
{
    static const std::vector<VirtualDisplay> made = [] {
        std::vector<VirtualDisplay> out;
        auto add = [&out](const std::string& name, const std::string& file, double luminance, bool crosstalk,
                       const Light& light) {
            const std::string path = scratchFile(file);
            if (writeTableDisplay(path, name, light))
                out.push_back({ name, path, luminance, crosstalk });
        };
        // Near-sRGB primaries, one curve shape, a neutral black of 0.15 % of the white.
        {
            cmsCIExyY white;
            cmsWhitePointFromTemp(&white, 6500);
            const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1 }, { 0.30, 0.60, 1 }, { 0.15, 0.06, 1 } };
            add("matrix-like", "matrix.icc", 160, false, [primaries, white](const Vec& rgb) {
                const Vec linear { toeCurve(rgb[0], 2.2, 0.03), toeCurve(rgb[1], 2.2, 0.03),
                    toeCurve(rgb[2], 2.2, 0.03) };
                const Vec w = matrixLight(primaries, white, { 1, 1, 1 });
                return withBlack(matrixLight(primaries, white, linear), w, 0.0015);
            });
        }
        // Green light grows where red is lit, a few per cent of green's Y.
        {
            cmsCIExyY white;
            cmsWhitePointFromTemp(&white, 6000);
            const cmsCIExyYTRIPLE primaries { { 0.655, 0.335, 1 }, { 0.255, 0.695, 1 }, { 0.148, 0.058, 1 } };
            add("green grows with red", "interaction.icc", 180, true, [primaries, white](const Vec& rgb) {
                const Vec linear { toeCurve(rgb[0], 2.4, 0.03), toeCurve(rgb[1], 2.2, 0.03),
                    toeCurve(rgb[2], 2.3, 0.03) };
                Vec xyz = matrixLight(primaries, white, linear);
                const Vec green = matrixLight(primaries, white, { 0, linear[1], 0 });
                for (int i = 0; i < 3; ++i)
                    xyz[i] += 0.05 * linear[0] * green[i];
                return withBlack(xyz, matrixLight(primaries, white, { 1, 1, 1 }), 0.002);
            });
        }
        // A bluish black that the lit colours block, as a panel's leakage.
        {
            cmsCIExyY white;
            cmsWhitePointFromTemp(&white, 7000);
            const cmsCIExyYTRIPLE primaries { { 0.662, 0.322, 1 }, { 0.212, 0.705, 1 }, { 0.151, 0.056, 1 } };
            add("bad black that dims as colours light", "black-leak.icc", 120, false,
                [primaries, white](const Vec& rgb) {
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
                });
        }
        // Wide gamut, a curve and a toe of its own per channel.
        {
            cmsCIExyY white;
            cmsWhitePointFromTemp(&white, 6500);
            const cmsCIExyYTRIPLE primaries { { 0.68, 0.31, 1 }, { 0.20, 0.72, 1 }, { 0.15, 0.05, 1 } };
            add("wide gamut, curves with a toe", "wide.icc", 150, false, [primaries, white](const Vec& rgb) {
                const Vec linear { toeCurve(rgb[0], 2.2, 0.04), toeCurve(rgb[1], 2.35, 0.04),
                    toeCurve(rgb[2], 2.1, 0.04) };
                const Vec w = matrixLight(primaries, white, { 1, 1, 1 });
                return withBlack(matrixLight(primaries, white, linear), w, 0.0012);
            });
        }
        return out;
    }();
    return made;
}

struct Patch {
    Vec rgb; // 0..255
    Vec xyz; // cd/m2
    Vec truth; // cd/m2, without the noise
};

bool isWhite(const Patch& p)
{
    return p.rgb == Vec { 255, 255, 255 };
}

// The 600 drives: black, white and the primaries four times each, a ramp of eight steps per channel
// and of grey, the rest seeded random drives.
std::vector<Vec> drives(unsigned seed)
{
    std::vector<Vec> out;
    for (int copy = 0; copy < 4; ++copy)
        for (const Vec& v :
            { Vec { 0, 0, 0 }, Vec { 255, 255, 255 }, Vec { 255, 0, 0 }, Vec { 0, 255, 0 }, Vec { 0, 0, 255 } })
            out.push_back(v);
    for (int step = 1; step <= 8; ++step) {
        const double v = std::round(255.0 * step / 9);
        out.push_back({ v, 0, 0 });
        out.push_back({ 0, v, 0 });
        out.push_back({ 0, 0, v });
        out.push_back({ v, v, v });
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    while (out.size() < 600)
        out.push_back({ double(level(random)), double(level(random)), double(level(random)) });
    return out;
}

void writeTi1(const std::vector<Vec>& rgb, const std::string& file)
{
    std::ofstream ti1(file);
    ti1.precision(9);
    ti1 << "CTI1\n\nDESCRIPTOR \"Display patches\"\nORIGINATOR \"bench\"\nCOLOR_REP \"RGB\"\n\n"
        << "NUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n\n"
        << "NUMBER_OF_SETS " << rgb.size() << "\nBEGIN_DATA\n";
    int id = 1;
    for (const Vec& v : rgb)
        ti1 << id++ << " " << v[0] / 2.55 << " " << v[1] / 2.55 << " " << v[2] / 2.55 << "\n";
    ti1 << "END_DATA\n";
}

// The XYZ columns of a .ti3 in the order of its rows; empty when it cannot be read.
std::vector<Vec> readTi3Xyz(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> fields;
    while (std::getline(in, line) && line.rfind("BEGIN_DATA_FORMAT", 0) != 0) { }
    if (std::getline(in, line)) {
        std::istringstream words(line);
        for (std::string w; words >> w;)
            fields.push_back(w);
    }
    int column[3] = { -1, -1, -1 };
    const char* names[3] = { "XYZ_X", "XYZ_Y", "XYZ_Z" };
    for (size_t i = 0; i < fields.size(); ++i)
        for (int q = 0; q < 3; ++q)
            if (fields[i] == names[q])
                column[q] = int(i);
    if (column[0] < 0 || column[1] < 0 || column[2] < 0)
        return {};
    while (std::getline(in, line) && line.rfind("BEGIN_DATA", 0) != 0) { }
    std::vector<Vec> out;
    while (std::getline(in, line) && line.rfind("END_DATA", 0) != 0) {
        std::istringstream words(line);
        std::vector<std::string> values;
        for (std::string w; words >> w;)
            values.push_back(w);
        if (values.size() != fields.size())
            return {};
        out.push_back({ std::stod(values[size_t(column[0])]), std::stod(values[size_t(column[1])]),
            std::stod(values[size_t(column[2])]) });
    }
    return out;
}

// The drives looked up in the display's profile by fakeread, with the noise (the average deviation
// in per cent of each XYZ value) and without; XYZ in cd/m2.
bool measure(const std::string& fakeread, const VirtualDisplay& display, double noise, unsigned seed,
    const std::string& base, std::vector<Patch>& out, std::string& error)
{
    const std::vector<Vec> rgb = drives(seed);
    std::vector<Vec> xyz[2];
    for (int noisy = 0; noisy < 2; ++noisy) {
        const std::string name = base + (noisy ? "-noisy" : "-truth");
        writeTi1(rgb, name + ".ti1");
        std::vector<std::string> args { fakeread, "-S", std::to_string(seed) };
        if (noisy) {
            args.push_back("-R");
            args.push_back(std::to_string(noise));
        }
        args.push_back(display.profile);
        args.push_back(name);
        if (!runQuiet(args).ok) {
            error = "fakeread failed";
            return false;
        }
        xyz[noisy] = readTi3Xyz(name + ".ti3");
        if (xyz[noisy].size() != rgb.size()) {
            error = "fakeread's .ti3 cannot be read";
            return false;
        }
    }
    out.clear();
    const double scale = display.luminance / 100;
    for (size_t i = 0; i < rgb.size(); ++i) {
        Patch p { rgb[i], {}, {} };
        for (int q = 0; q < 3; ++q) {
            p.xyz[q] = xyz[1][i][q] * scale;
            p.truth[q] = xyz[0][i][q] * scale;
        }
        out.push_back(p);
    }
    return true;
}

// The mean of the white patches as measured, or their truth.
Vec meanWhite(const std::vector<Patch>& patches, bool truth = false)
{
    Vec sum { 0, 0, 0 };
    int n = 0;
    for (const Patch& p : patches)
        if (isWhite(p)) {
            for (int i = 0; i < 3; ++i)
                sum[i] += truth ? p.truth[i] : p.xyz[i];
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

// The profile's prediction of the held-out patches against what fakeread reported for them: with
// the noise, relative to the training split's mean white; or without, relative to the true white.
Accuracy heldOut(const std::string& file, const std::vector<Patch>& test, const Vec& white, bool truth)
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
    for (const Patch& p : test) {
        const Vec& xyz = truth ? p.truth : p.xyz;
        const double rgb[3] = { p.rgb[0] / 255, p.rgb[1] / 255, p.rgb[2] / 255 };
        const cmsCIEXYZ value { xyz[0] / white[1], xyz[1] / white[1], xyz[2] / white[1] };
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

// Whether the profile's A2B0 holds a grid, as the engine's table does where it keeps a correction.
bool hasGrid(const std::string& file)
{
    IccProfile profile(cmsOpenProfileFromFile(file.c_str(), "r"));
    const auto* lut = profile ? static_cast<const cmsPipeline*>(cmsReadTag(profile.get(), cmsSigAToB0Tag)) : nullptr;
    if (!lut)
        return false;
    for (const cmsStage* s = cmsPipelineGetPtrToFirstStage(lut); s; s = cmsStageNext(s))
        if (cmsStageType(s) == cmsSigCLutElemType)
            return true;
    return false;
}

struct Result {
    Accuracy measured;
    Accuracy truth;
    double seconds = -1;
};

void printRow(const char* who, const Result& r, const char* note = "")
{
    std::printf("  %-16s %7.3f %7.3f   %7.3f %7.3f   %9.1f ms %s\n", who, r.measured.mean, r.measured.max, r.truth.mean,
        r.truth.max, r.seconds * 1000, note);
}

// The better of two by mean.
const Result& better(const Result& a, const Result& b)
{
    if (a.seconds < 0)
        return b;
    if (b.seconds < 0)
        return a;
    return b.measured.mean < a.measured.mean ? b : a;
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool engineOnly = argc > 1 && std::strcmp(argv[1], "--engine-only") == 0;
    const std::string colprof = engineOnly ? std::string() : findProgram("colprof");
    const std::string fakeread = findProgram("fakeread");
    if (fakeread.empty()) {
        std::printf("FAILED: fakeread (argyll) is not installed: the virtual displays cannot be measured\n");
        return 1;
    }
    if (colprof.empty())
        std::printf("colprof is not run: only the engine's figures are printed.\n");
    if (displays().size() != 4) {
        std::printf("FAILED: only %zu of the four virtual displays could be made\n", displays().size());
        return 1;
    }
    const double noises[2] = { 0.3, 1.0 };
    bool holds = true;
    unsigned seed = 20261231;
    std::printf("dE00 on 120 held-out patches   measured          truth\n"
                "                             mean     max      mean     max   build+save\n");
    for (const VirtualDisplay& display : displays()) {
        for (const double noise : noises) {
            const std::string base = scratchFile("set" + std::to_string(seed));
            std::vector<Patch> all;
            std::string error;
            if (!measure(fakeread, display, noise, seed++, base, all, error)) {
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
            const Vec trueWhite = meanWhite(all, true);

            Result matrix, table, asProfile, alProfile;
            const std::string engineTable = base + "-table.icc";
            matrix.seconds = engineProfile(training, kZVDisplayProfileMatrix, base + "-matrix.icc");
            table.seconds = engineProfile(training, kZVDisplayProfileTable, engineTable);
            for (bool truth : { false, true }) {
                if (matrix.seconds >= 0)
                    (truth ? matrix.truth : matrix.measured)
                        = heldOut(base + "-matrix.icc", test, truth ? trueWhite : white, truth);
                if (table.seconds >= 0)
                    (truth ? table.truth : table.measured)
                        = heldOut(engineTable, test, truth ? trueWhite : white, truth);
            }
            const bool grid = table.seconds >= 0 && hasGrid(engineTable);
            if (!colprof.empty()) {
                writeTi3(training, base + ".ti3");
                const ChildRun as = runQuiet({ colprof, "-v0", "-qm", "-as", "-O", base + "-as.icc", base });
                const ChildRun al = runQuiet({ colprof, "-v0", "-qh", "-al", "-O", base + "-al.icc", base });
                asProfile.seconds = as.ok ? as.seconds : -1;
                alProfile.seconds = al.ok ? al.seconds : -1;
                for (bool truth : { false, true }) {
                    if (asProfile.seconds >= 0)
                        (truth ? asProfile.truth : asProfile.measured)
                            = heldOut(base + "-as.icc", test, truth ? trueWhite : white, truth);
                    if (alProfile.seconds >= 0)
                        (truth ? alProfile.truth : alProfile.measured)
                            = heldOut(base + "-al.icc", test, truth ? trueWhite : white, truth);
                }
            }

            std::printf("%s, %.1f %% noise:\n", display.name.c_str(), noise);
            printRow("engine matrix", matrix);
            printRow("engine table", table, grid ? "(correction grid)" : "(no grid)");
            const bool built = matrix.seconds >= 0 && table.seconds >= 0;
            bool met = built && (grid || !display.crosstalk);
            if (!colprof.empty()) {
                printRow("colprof -as", asProfile);
                printRow("colprof -qh -al", alProfile);
                const Result& ours = better(matrix, table);
                const bool theirsBuilt = asProfile.seconds >= 0 && alProfile.seconds >= 0;
                const double theirMean = std::min(asProfile.measured.mean, alProfile.measured.mean);
                const double theirMax = std::min(asProfile.measured.max, alProfile.measured.max);
                const double theirTruthMean = std::min(asProfile.truth.mean, alProfile.truth.mean);
                const double theirTruthMax = std::min(asProfile.truth.max, alProfile.truth.max);
                if (theirsBuilt)
                    std::printf("  engine's better / colprof's best: measured mean %.3f max %.3f, truth mean %.3f "
                                "max %.3f\n",
                        ours.measured.mean / theirMean, ours.measured.max / theirMax, ours.truth.mean / theirTruthMean,
                        ours.truth.max / theirTruthMax);
                met = met && theirsBuilt && ours.measured.mean < theirMean && ours.measured.max < theirMax;
            }
            std::printf("  goal (better engine profile's measured mean and max below colprof's best%s): %s\n",
                display.crosstalk ? ", the table keeps its grid" : "", met ? "met" : "NOT met");
            holds = holds && met;
        }
    }
    std::printf("%s\n", holds ? "held on every set" : "NOT held on every set");
    return 0;
}
