// Display profile builds on the LittleCMS-made display of the engine tests, 91 patches: build and
// save of a matrix and of a table profile, a save alone (every save renders the profile from the
// fitted display and the current parameters), and our matrix profile against ArgyllCMS's colprof
// matrix/shaper from the same patches: mean and largest dE00 over a 7^3 grid of drives through
// LittleCMS, and the time ratio. ArgyllCMS is a reference here only; the program never calls it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <lcms2.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Kaleon/Kaleon.h"
#include "QuietChild.h"
#include "TruthDisplay.h"

extern char** environ;

namespace {

using Vec = TruthDisplay::Vec;
using IccProfile = TruthDisplay::IccProfile;

// The directory is made on first use and removed with its contents when the static is destroyed at
// exit. The benchmarks share it, so each one writes under its own file name.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// One instance serves both the patches and the accuracy check, so a profile is judged against the
// same display it was fitted to.
const TruthDisplay& display()
{
    static const TruthDisplay truth;
    return truth;
}

struct Patch {
    Vec rgb; // 0..255
    Vec xyz; // cd/m2
};

// The engine's two target lists (27 initial patches, 4^3 grid) as the display shows them.
std::vector<Patch> measuredPatches()
{
    KLStatus st = 0;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&st);
    ZVProfileDisplayParamsSetNumInitialPatchSet(params, 27, &st);
    ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(params, &st);
    std::vector<Patch> out;
    for (bool grid : { false, true }) {
        unsigned long count = 0;
        // The call fills count. The first pass fetches the initial patches, the second the grid,
        // and both go into one list in that order. A null list adds nothing.
        ZVColorRef* colors = ZVDisplayProfileObjectGetTargetPreview(object, &count, grid, &st);
        for (unsigned long i = 0; colors && i < count; ++i) {
            double c[3] = { 0, 0, 0 };
            ZVColorGetCoordinates(colors[i], c, &st);
            // The target stays in 0..255 for the engine, while show() is given drives in 0..1, so
            // a coordinate of 51 is shown at 0.2.
            out.push_back({ { c[0], c[1], c[2] }, display().show({ c[0] / 255, c[1] / 255, c[2] / 255 }) });
        }
    }
    ZVDisplayProfileObjectRefRelease(object);
    ZVProfileDisplayParamsRelease(params);
    return out;
}

// The display is sampled once, on the first call. The engine and the .ti3 file therefore describe
// identical patches, and later calls cost no sampling time.
const std::vector<Patch>& patches()
{
    static const std::vector<Patch> measured = measuredPatches();
    return measured;
}

// An object measured with the patches, not yet built; null when the engine refused.
ZVDisplayProfileObjectRef measuredObject(int profileType)
{
    KLStatus st = 0;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&st);
    ZVProfileDisplayParamsSetProfileType(params, profileType, &st);
    ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(params, &st);
    ZVProfileDisplayParamsRelease(params);
    std::vector<ZVColorRef> rgb, xyz;
    for (const Patch& p : patches()) {
        rgb.push_back(ZVColorCreate(p.rgb.data(), 3, kZVColorSpaceRGB, nullptr, &st));
        xyz.push_back(ZVColorCreate(p.xyz.data(), 3, kZVColorSpaceXYZ, nullptr, &st));
    }
    // This status is kept apart from st because it alone decides whether the object is handed out.
    // The two arrays pair up by index, drive i with reading i.
    const KLStatus set = ZVDiplayProfileObjectSetPatches(object, rgb.data(), xyz.data(), rgb.size());
    // The colors are released before the status is looked at, so success and refusal both free
    // them.
    for (size_t i = 0; i < rgb.size(); ++i) {
        ZVColorRelease(rgb[i]);
        ZVColorRelease(xyz[i]);
    }
    if (set != KL_SUCCESS) {
        ZVDisplayProfileObjectRefRelease(object);
        return nullptr;
    }
    // The caller owns the object from here and has to release it.
    return object;
}

KLStatus saveTo(ZVDisplayProfileObjectRef object, const std::string& file)
{
    ZVUniStringRef text = ZVUniStringCreate("");
    ZVUniStringRef path = ZVUniStringCreate(file.c_str());
    const KLStatus st = ZVDisplayProfileObjectSaveProfile(object, text, path);
    ZVUniStringRelease(text);
    ZVUniStringRelease(path);
    return st;
}

void BM_BuildAndSave(benchmark::State& state)
{
    // The object is filled before the loop, so preparing the patches is not timed. The argument of
    // the run is the profile type.
    ZVDisplayProfileObjectRef object = measuredObject(int(state.range(0)));
    const std::string file = scratch().filePath(QStringLiteral("build.icc")).toStdString();
    for (auto _ : state) {
        // The order matters: the null check guards the build, and the save runs only after a
        // successful build.
        if (!object || ZVDiplayProfileObjectBuildProfile(object) != KL_SUCCESS || saveTo(object, file) != KL_SUCCESS) {
            state.SkipWithError("the engine refused the display");
            // SkipWithError does not leave the loop by itself. A break, not a return, still
            // reaches the release below.
            break;
        }
    }
    ZVDisplayProfileObjectRefRelease(object);
    state.SetLabel(state.range(0) == kZVDisplayProfileTable ? "table" : "matrix");
}
BENCHMARK(BM_BuildAndSave)->Arg(kZVDisplayProfileMatrix)->Arg(kZVDisplayProfileTable)->Unit(benchmark::kMillisecond);

void BM_SaveOfABuiltObject(benchmark::State& state)
{
    ZVDisplayProfileObjectRef object = measuredObject(kZVDisplayProfileMatrix);
    const std::string file = scratch().filePath(QStringLiteral("save.icc")).toStdString();
    // The build happens once, outside the timing. When an error is set here, the loop below runs
    // no iterations, so nothing is saved from an unbuilt object.
    if (!object || ZVDiplayProfileObjectBuildProfile(object) != KL_SUCCESS)
        state.SkipWithError("the engine refused the display");
    for (auto _ : state) {
        if (saveTo(object, file) != KL_SUCCESS) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    ZVDisplayProfileObjectRefRelease(object);
}
BENCHMARK(BM_SaveOfABuiltObject)->Unit(benchmark::kMillisecond);

// The patches as a display .ti3: drives 0..100, XYZ with the white's Y at 100.
void writeTi3(const std::string& file)
{
    // The reading at full drive supplies the scale for every XYZ row. Scaling drops the absolute
    // level, so the header carries the white in cd/m2 separately.
    const Vec white = display().show({ 1, 1, 1 });
    std::ofstream ti3(file);
    ti3 << "CTI3\n\nDESCRIPTOR \"Display\"\nORIGINATOR \"bench\"\nDEVICE_CLASS \"DISPLAY\"\nCOLOR_REP \"RGB_XYZ\"\n"
        << "LUMINANCE_XYZ_CDM2 \"" << white[0] << " " << white[1] << " " << white[2] << "\"\n\n"
        << "NUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n\n"
        << "NUMBER_OF_SETS " << patches().size() << "\nBEGIN_DATA\n";
    int id = 1;
    for (const Patch& p : patches()) {
        ti3 << id++;
        // Dividing by 2.55 turns 0..255 into percent: 255 gives 100 and 51 gives 20.
        for (double v : p.rgb)
            ti3 << " " << v / 2.55;
        // All three components are divided by the white's Y, which keeps their ratios. With a
        // white of 200 cd/m2, a Y of 50 is written as 25.
        for (double v : p.xyz)
            ti3 << " " << v / white[1] * 100;
        ti3 << "\n";
    }
    ti3 << "END_DATA\n";
}

// Mean and largest dE00 of the profile against the display over a 7^3 grid, relative to the
// display's white and adapted to D50 with Bradford.
std::pair<double, double> accuracy(const std::string& file)
{
    // If the profile cannot be opened or the transform cannot be made, the result is the pair -1,
    // -1, which no real dE00 can equal.
    IccProfile profile(cmsOpenProfileFromFile(file.c_str(), "r"));
    IccProfile lab(cmsCreateLab4Profile(nullptr));
    if (!profile)
        return { -1, -1 };
    // LittleCMS takes double RGB in 0..1 here. Relative colorimetric intent maps the profile's
    // white to D50, so the display's own colors must be adapted the same way before comparing.
    cmsHTRANSFORM t = cmsCreateTransform(
        profile.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (!t)
        return { -1, -1 };
    const Vec white = display().show({ 1, 1, 1 });
    // The source white is scaled to Y = 1, the same scale as the values below. Full drive then
    // adapts to D50 itself, which is Lab 100, 0, 0.
    const cmsCIEXYZ source { white[0] / white[1], 1.0, white[2] / white[1] };
    double sum = 0, worst = 0;
    int n = 0;
    for (int r = 0; r < 7; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 7; ++b) {
                // Steps of one sixth include both ends of each channel, 0 and 1, giving 343 colors
                // in all.
                const Vec rgb { r / 6.0, g / 6.0, b / 6.0 };
                const Vec xyz = display().show(rgb);
                const cmsCIEXYZ value { xyz[0] / white[1], xyz[1] / white[1], xyz[2] / white[1] };
                cmsCIEXYZ adapted;
                cmsAdaptToIlluminant(&adapted, &source, cmsD50_XYZ(), &value);
                cmsCIELab want, got;
                cmsXYZ2Lab(cmsD50_XYZ(), &want, &adapted);
                cmsDoTransform(t, rgb.data(), &got, 1);
                const double de = cmsCIE2000DeltaE(&want, &got, 1, 1, 1);
                sum += de;
                worst = std::max(worst, de);
                ++n;
            }
    // The transform is a plain handle and needs an explicit delete, unlike the profiles held by
    // IccProfile.
    cmsDeleteTransform(t);
    return { sum / n, worst };
}

void BM_AgainstColprof(benchmark::State& state)
{
    const std::string colprof = findProgram("colprof");
    if (colprof.empty()) {
        state.SkipWithError("colprof not installed");
        return;
    }
    const std::string base = scratch().filePath(QStringLiteral("argyll")).toStdString();
    // colprof is given the base name and adds .ti3 itself. Writing the file here also fills the
    // patch cache before the clock starts, so our time does not include sampling the display.
    writeTi3(base + ".ti3");
    const std::string ours = scratch().filePath(QStringLiteral("ours.icc")).toStdString();
    const std::string theirs = base + ".icc";
    double ourSeconds = 0, theirSeconds = 0;
    for (auto _ : state) {
        // Our span covers creating and filling the object, the build, the save and the release.
        const auto start = std::chrono::steady_clock::now();
        ZVDisplayProfileObjectRef object = measuredObject(kZVDisplayProfileMatrix);
        const bool built
            = object && ZVDiplayProfileObjectBuildProfile(object) == KL_SUCCESS && saveTo(object, ours) == KL_SUCCESS;
        ZVDisplayProfileObjectRefRelease(object);
        ourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The options ask for medium quality and a shaper plus matrix profile, the counterpart of
        // our matrix type. A negative time counts as failure.
        theirSeconds = quietSeconds({ colprof, "-v", "-qm", "-as", "-O", theirs, base });
        if (!built || theirSeconds < 0) {
            // Returning here skips the accuracy check, which needs both profiles. The object is
            // already released.
            state.SkipWithError(built ? "colprof failed" : "the engine refused the display");
            return;
        }
    }
    // Accuracy is measured after the loop, outside the timed part, on the files the last pass
    // wrote.
    const auto [ourMean, ourMax] = accuracy(ours);
    const auto [theirMean, theirMax] = accuracy(theirs);
    state.counters["ours_mean_dE00"] = ourMean;
    state.counters["ours_max_dE00"] = ourMax;
    state.counters["colprof_mean_dE00"] = theirMean;
    state.counters["colprof_max_dE00"] = theirMax;
    // Below 1 means our build was faster: 0.1 s against 0.4 s gives 0.25.
    state.counters["time_ratio"] = ourSeconds / theirSeconds;
}
// Each pass overwrites both times, so the ratio comes from a single pass, and one iteration is
// enough to fill the counters.
BENCHMARK(BM_AgainstColprof)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
