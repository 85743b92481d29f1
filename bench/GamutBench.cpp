// Gamut views: the per-frame depth sort of a large mesh beside std::sort of as many floats, and a
// profile's gamut from its path to a drawable mesh beside ArgyllCMS's iccgamut on the same file
// and plain LittleCMS sending the same device points to Lab.
#include <lcms2.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "GamutSources.h"
#include "PatchList.h"

namespace {

// Serves as both the vertex and the face count, so a vertex index taken modulo kFaces stays in
// range.
constexpr int kFaces = 30000;

GamutDescription* randomMesh()
{
    // The fixed seed gives both sorting benchmarks the same mesh, so their times compare like with
    // like.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-128, 128);
    std::vector<GamutVertex> vertices(static_cast<size_t>(kFaces));
    std::vector<GamutFace> faces(static_cast<size_t>(kFaces));
    for (int i = 0; i < kFaces; ++i) {
        // The third coordinate is squeezed from -128..128 to 0..100, the range of L: -128 / 2.56 +
        // 50 = 0 and 128 / 2.56 + 50 = 100.
        vertices[size_t(i)] = { spread(random), spread(random), spread(random) / 2.56f + 50 };
        // The modulo wraps the last faces round to the first vertices: face 29999 takes vertices
        // 29999, 0 and 6.
        faces[size_t(i)] = { i, (i + 1) % kFaces, (i + 7) % kFaces };
    }
    // The caller owns the mesh; both benchmarks put it straight into a unique_ptr.
    return new GamutDescription(std::move(vertices), std::move(faces));
}

// A turned view, a little further each iteration, as dragging does.
void modelview(float angle, float m[16])
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Stored column by column, so depth comes from elements 2, 6, 10 and 14. At angle 0 these are
    // 0, 0.6, 0.8 and 0, and a point's depth is 0.6 y + 0.8 z. The -10 moves y alone and leaves
    // the depth order as it is.
    const float view[16] = { c, 0, -s, 0, s * 0.6f, 0.8f, c * 0.6f, 0, s * 0.8f, -0.6f, c * 0.8f, 0, 0, -10, 0, 1 };
    std::copy(view, view + 16, m);
}

void BM_DepthSort30000Faces(benchmark::State& state)
{
    std::unique_ptr<GamutDescription> mesh(randomMesh());
    float m[16];
    float angle = 0;
    for (auto _ : state) {
        modelview(angle += 0.01f, m);
        mesh->sortFacesByDepth(m);
        benchmark::DoNotOptimize(mesh->faceRecords.data());
    }
    state.counters["faces"] = double(mesh->faceCount);
}

void BM_StdSort30000Floats(benchmark::State& state)
{
    std::unique_ptr<GamutDescription> mesh(randomMesh());
    std::vector<float> depths(static_cast<size_t>(kFaces));
    float m[16];
    float angle = 0;
    for (auto _ : state) {
        modelview(angle += 0.01f, m);
        // The depths are worked out anew in each pass, because the sort below leaves the array
        // ordered and the next pass would otherwise sort sorted data. This filling is part of the
        // measured time.
        for (size_t i = 0; i < depths.size(); ++i) {
            const GamutFaceRecord& r = mesh->faceRecords[i];
            depths[i] = m[2] * r.cx + m[6] * r.cy + m[10] * r.cz + m[14];
        }
        std::sort(depths.begin(), depths.end());
        benchmark::DoNotOptimize(depths.data());
    }
}

QString programProfile(const char* name)
{
    return QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/") + QLatin1String(name);
}

// An sRGB v2 profile the outside reference reads (it refuses v4).
QString srgbV2(QTemporaryDir& dir)
{
    // The file lives in the caller's temporary directory, so that directory must outlive every use
    // of the returned path.
    const QString path = dir.filePath(QStringLiteral("srgb-v2.icc"));
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    // Set before saving, since the version is written with the profile's header.
    cmsSetProfileVersion(p, 2.1);
    cmsSaveProfileToFile(p, QFile::encodeName(path).constData());
    cmsCloseProfile(p);
    return path;
}

PatchList_t onePatch()
{
    PatchList_t patches;
    patches.append(ZVCT::Patch());
    return patches;
}

// Path to drawable mesh: boundary, mesh calls, draw data.
void profileToMesh(benchmark::State& state, const QString& path)
{
    const PatchList_t patches = onePatch();
    int faces = 0;
    for (auto _ : state) {
        // Fresh vectors in each pass, as the mesh below takes over their contents. The timing
        // therefore covers allocation and freeing as well as the gamut calculation.
        std::vector<GamutVertex> v;
        std::vector<GamutFace> f;
        int nv = 0, nf = 0;
        gamutFromProfile(v, f, nv, nf, patches, true, path);
        GamutDescription mesh(std::move(v), std::move(f));
        faces = mesh.faceCount;
        benchmark::DoNotOptimize(mesh.vertexNormals.data());
    }
    state.counters["faces"] = faces;
}

// LittleCMS alone sends the mesh's device points (the six faces of the cube, 33 a side) to Lab.
void littleCmsPoints(benchmark::State& state, const QString& path, bool cmyk)
{
    const int n = 33;
    std::vector<double> device;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                // Skips the inside of the cube and visits points on shared edges once. That leaves
                // 33^3 - 31^3 = 35937 - 29791 = 6146 points, fewer than the 6 * 33^2 = 6534 of six
                // separate faces.
                if (i && j && k && i != n - 1 && j != n - 1 && k != n - 1)
                    continue;
                const double u = double(i) / (n - 1), v = double(j) / (n - 1), w = double(k) / (n - 1);
                // LittleCMS takes CMYK doubles as 0 to 100 and RGB doubles as 0 to 1. Black is the
                // smallest of the other three inks: u, v, w of 1, 0.5, 0.25 give 100, 50, 25, 25.
                if (cmyk)
                    device.insert(device.end(), { 100 * u, 100 * v, 100 * w, 100 * std::min({ u, v, w }) });
                else
                    device.insert(device.end(), { u, v, w });
            }
    const size_t points = device.size() / (cmyk ? 4 : 3);
    std::vector<cmsCIELab> lab(points);
    for (auto _ : state) {
        // The profile is opened and the transform built inside the loop, because the mesh
        // benchmark also starts from the path in each pass.
        cmsHPROFILE p = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
        cmsHPROFILE l = cmsCreateLab4Profile(nullptr);
        cmsHTRANSFORM t = cmsCreateTransform(
            p, cmyk ? TYPE_CMYK_DBL : TYPE_RGB_DBL, l, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        cmsDoTransform(t, device.data(), lab.data(), cmsUInt32Number(points));
        cmsDeleteTransform(t);
        cmsCloseProfile(l);
        cmsCloseProfile(p);
        benchmark::DoNotOptimize(lab.data());
    }
    state.counters["points"] = double(points);
}

void BM_SrgbProfileToMesh(benchmark::State& state)
{
    // Declared here so that the profile file exists until the loop has ended. Writing it happens
    // before the timing starts.
    QTemporaryDir dir;
    profileToMesh(state, srgbV2(dir));
}

void BM_CmykProfileToMesh(benchmark::State& state)
{
    profileToMesh(state, programProfile("CMYK-Profile.icc"));
}

void BM_SrgbLittleCmsPoints(benchmark::State& state)
{
    QTemporaryDir dir;
    littleCmsPoints(state, srgbV2(dir), false);
}

void BM_CmykLittleCmsPoints(benchmark::State& state)
{
    // The last argument must match the profile's channels: true packs four values per point, false
    // three.
    littleCmsPoints(state, programProfile("CMYK-Profile.icc"), true);
}

// The outside reference on the same sRGB file, with our time in the same run for the ratio.
void BM_SrgbIccgamut(benchmark::State& state)
{
    const QString iccgamut = QStandardPaths::findExecutable(QStringLiteral("iccgamut"));
    if (iccgamut.isEmpty()) {
        state.SkipWithError("iccgamut not installed");
        return;
    }
    QTemporaryDir dir;
    const QString path = srgbV2(dir);
    const PatchList_t patches = onePatch();
    double theirs = 0, ours = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        QProcess process;
        // Files the tool writes under a relative name land in the temporary directory and go away
        // with it.
        process.setWorkingDirectory(dir.path());
        // The time includes launching the process, and -ir asks for the relative colorimetric
        // intent, the one littleCmsPoints uses.
        process.start(iccgamut, { QStringLiteral("-ir"), path });
        process.waitForFinished(60000);
        theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Our own calculation is kept out of the library's time, which then reports iccgamut
        // alone; the steady clock measures ours separately.
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        std::vector<GamutVertex> v;
        std::vector<GamutFace> f;
        int nv = 0, nf = 0;
        gamutFromProfile(v, f, nv, nf, patches, true, path);
        GamutDescription mesh(std::move(v), std::move(f));
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
        ++runs;
    }
    state.counters["iccgamut_ms"] = 1000 * theirs / runs;
    state.counters["ours_ms"] = 1000 * ours / runs;
    // The ratio of the totals equals the ratio of the means, as both cover the same runs: 100 ms
    // against 400 ms gives 0.25.
    state.counters["ours_over_iccgamut"] = theirs > 0 ? ours / theirs : -1;
}

} // namespace

BENCHMARK(BM_DepthSort30000Faces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort30000Floats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrgbProfileToMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CmykProfileToMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrgbLittleCmsPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CmykLittleCmsPoints)->Unit(benchmark::kMillisecond);
// Real time is needed because the work is done in a child process, which this thread's CPU time
// would miss.
BENCHMARK(BM_SrgbIccgamut)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useBuildProgramFolder();
    return runRegisteredBenchmarks(argc, argv);
}
