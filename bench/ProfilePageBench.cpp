// The profile page's gamut rebuild after a build (boundary, mesh, draw data, the list handed to
// the viewer) for the program's CMYK profile, beside LittleCMS opening the same profile and
// creating its Lab transform in the same run.
#include <lcms2.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include <chrono>

#include "BenchSupport.h"
#include "IccProfileModel.h"
#include "IccProfileView.h"
#include "LabColorValue.h"

namespace {

// Times the gamut rebuild of an IccProfileView that sits on a minimal page model, and runs the
// LittleCMS work once per iteration beside it. The model answers with constants except for its
// public patch list, which the benchmark fills with one neutral measurement. The view is shown and
// exposed before the loop starts, and only the rebuild is reported as benchmark time.
class BenchPageModel : public IccProfileModel {
public:
    void resetProfileName() override { }
    void setProfileName(const QString&) override { }
    QString getProfileName() const override { return QStringLiteral("bench"); }
    bool isDataComplete() const override { return true; }
    QString getHotFolderPath() const override { return QString(); }
    bool isHotFolderUsed() const override { return false; }
    int getPatchCount() const override { return patches.size(); }
    bool isMeasurementComplete() const override { return true; }
    PatchList_t getPatches() const override { return patches; }
    bool showAmbientLightControls() const override { return false; }
    PatchList_t patches;
};

const QString kCmyk = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");

double littleCmsSeconds()
{
    // The clock covers opening, transform creation and closing, and the file is opened afresh on
    // each call.
    const auto start = std::chrono::steady_clock::now();
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(kCmyk).constData(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    benchmark::DoNotOptimize(t);
    if (t)
        cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    if (profile)
        cmsCloseProfile(profile);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GamutRebuildAfterBuild(benchmark::State& state)
{
    BenchPageModel model;
    ZVCT::Patch patch;
    patch.addMeasuredColor(eIlluminationM2, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    model.patches.append(patch);
    model.setCurrentProfilePath(kCmyk);
    IccProfileView view(&model);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("page not shown");
        return;
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view.onUpdateGamutGraph();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The loop body also runs the LittleCMS work, so the rebuild's time is handed over by
        // hand. UseManualTime in the registration relies on this call in each iteration.
        state.SetIterationTime(seconds);
        ours += seconds;
        theirs += littleCmsSeconds();
    }
    // One profile is set, so one description is expected. Without this check a rebuild that
    // produced nothing would pass as a very fast one.
    if (view.gamutDescriptions().size() != 1)
        state.SkipWithError("no mesh was made");
    state.counters["littlecms_ms"] = 1000.0 * theirs / double(state.iterations());
    // Both are sums over the same iterations, so 0.5 s against 0.1 s gives 5.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

} // namespace

BENCHMARK(BM_GamutRebuildAfterBuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useBuildProgramFolder();
    useOffscreenPlatform();
    QApplication application(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
