// The printer-profile build of the engine wrapper on the 1,617-patch CMYK chart, with its CxF3
// document written and embedded, beside the engine's build alone on the same patches; and the
// progress polls of the GUI thread while a build runs.
#include <QApplication>

#include <lcms2.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "CreateProfileThread.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Kaleon/KLPatchSet.h"
#include "Kaleon/KLPrinterBuild.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "MeasurementModel.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// Times two routes to a printer profile from one shared Setup of chart, settings, lighting and
// measurement model. Setup simulates the measurements by sending each chart ink through a CMYK
// profile with LittleCMS. main installs the edition, the workflow and the profile build,
// constructs Setup and publishes its address in the file-level pointer, which is how the
// benchmarks reach the data. One benchmark alternates the two builds, the other polls progress
// from the main thread while a worker builds.
class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

// Members are destroyed in reverse order, so model goes before the chart whose address it was
// given.
struct Setup {
    TestChartInfo chart;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
    std::unique_ptr<MeasurementModel> model;
    QTemporaryDir folder;

    Setup()
    {
        KLStatus st = KL_FAILURE;
        // 400 is four inks at 100 percent each, so this limit rules out no ink combination.
        ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 400, &st);
        int count = 0;
        ZVColorRef* colors = ZVChartCreate(12, limit, &count, &st);
        ZVInkLimitRelease(limit);
        cmsHPROFILE cmyk = cmsOpenProfileFromFile("/usr/share/color/icc/ghostscript/default_cmyk.icc", "r");
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        // The absolute intent keeps the paper's own colour in the Lab values, as an instrument
        // would read it, instead of moving white to L 100. LittleCMS takes CMYK doubles as ink
        // percentages from 0 to 100, so the chart coordinates go in unscaled.
        cmsHTRANSFORM t = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
        QList<ZVCT::Patch> patches;
        for (int i = 0; i < count; ++i) {
            QVector<double> d(4);
            ZVColorGetCoordinates(colors[i], d.data(), &st);
            cmsCIELab l;
            cmsDoTransform(t, d.constData(), &l, 1);
            ZVCT::Patch patch;
            patch.addTargetColor(new ZVCT::CmykColorValue(d));
            // The reading is filed under M2, the condition selected on the chart below and asked
            // for again in engineBuild. The three must change together.
            patch.addMeasuredColor(
                eIlluminationM2, new ZVCT::LabColorValue(l.L, l.a, l.b, kZVIlluminantD50, kZVObserver2Degree));
            patches.append(patch);
        }
        ZVReleaseChart(colors, unsigned(count));
        cmsDeleteTransform(t);
        cmsCloseProfile(lab);
        cmsCloseProfile(cmyk);
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setMeasurementDevice(1);
        chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfilePro);
        chart.setSelectedMeasurementCondition(eIlluminationM2);
        chart.setPatches(patches, QStringLiteral("All"));
        settings.setDefaults(true);
        settings.setColorSpace(1);
        settings.setEmbedCxfData(true);
        lighting.setStandardIlluminant(kZVIlluminantD50);
        model = std::make_unique<MeasurementModel>(nullptr, &chart);
        // These are raw pointers into this object, so main resets WorkflowPages while Setup still
        // exists.
        WorkflowPages::instance().measurementModel = model.get();
        WorkflowPages::instance().measurementChart = &chart;
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // The engine's build alone: the same targets, measurements and parameters, nothing embedded.
    bool engineBuild()
    {
        KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
        ZVProfilePrinterParamsRef params = engine->createPrinterProfileParams(settings, lighting, chart);
        QList<ZVCT::Patch> copy = chart.patches();
        ZVCT::PatchVec vec(copy);
        // The two lists run in parallel: index i is the same patch in both. Only the length of
        // targets is passed on, so measured must hold as many.
        QVector<ZVColorRef> targets, measured;
        vec.zvTargets(targets);
        vec.zvMeasurements(eIlluminationM2, kZVColorSpaceLab, measured);
        KaleonString file(path("engine.icc"));
        // Starting from failure means that a call which never writes the status is not taken for a
        // success.
        KLStatus st = KL_FAILURE;
        ZVDeviceProfileRef made = ZVCxf3CreateProfileAdv(nullptr, targets.constData(), measured.constData(),
            file.toUniString(), targets.size(), params, nullptr, nullptr, &st);
        ZVDeviceProfileRelease(made);
        ZVProfilePrinterParamsRelease(params);
        return st == KL_SUCCESS;
    }
    bool wrapperBuild()
    {
        KLStatus st = KL_FAILURE;
        return KaleonSDKWrapper::instance()->createPrinterProfile(
                   path("wrapper.icc"), settings, lighting, chart, chart.patches(), st)
            && st == KL_SUCCESS;
    }
};

// Set only while main's Setup is in scope and null otherwise, so a benchmark must not run outside
// that block.
Setup* setup = nullptr;

// Both builds in one run, alternating; the counter is the wrapper's time over the engine's.
void PrinterProfileWithDocumentOverEngineBuild(benchmark::State& state)
{
    double wrapper = 0, engine = 0;
    // Taking turns spreads slow changes in machine load over both sums. The clock restarts before
    // the wrapper build, so neither time contains the other.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!setup->engineBuild()) {
            state.SkipWithError("engine build failed");
            return;
        }
        engine += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        if (!setup->wrapperBuild()) {
            state.SkipWithError("wrapper build failed");
            return;
        }
        wrapper += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // These are means per iteration. Engine builds totalling 6 s and wrapper builds totalling 9 s
    // over 3 iterations give 2, 3 and a ratio of 1.5.
    state.counters["engine_s"] = engine / double(state.iterations());
    state.counters["wrapper_s"] = wrapper / double(state.iterations());
    state.counters["ratio"] = engine > 0 ? wrapper / engine : -1;
}
BENCHMARK(PrinterProfileWithDocumentOverEngineBuild)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

// 10,000 polls of the build's progress while the build runs on another thread.
void ProgressPollsDuringABuild(benchmark::State& state)
{
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    for (auto _ : state) {
        std::atomic<bool> done { false };
        std::thread worker([&] {
            setup->wrapperBuild();
            done = true;
        });
        // A negative value is taken as no build under way yet. Checking done as well ends the wait
        // if the build finishes or fails before a poll catches it.
        while (engine->profileBuildProgress() < 0 && !done)
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        int last = 0;
        for (int i = 0; i < 10000; ++i)
            last += engine->profileBuildProgress();
        benchmark::DoNotOptimize(last);
        state.counters["polls_ms"]
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Read before the join, after which done would be true every time. A 1 means the build was
        // still running when the last poll returned.
        state.counters["during_build"] = done ? 0 : 1;
        worker.join();
    }
}
BENCHMARK(ProgressPollsDuringABuild)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    useOffscreenPlatform();
    QApplication application(argc, argv);
    Customization::setInstanceForTests(new PlainEdition);
    WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, TestChartColorSpaceCMYK);
    // Answers true at once and leaves both int arguments as they were, so no user is needed.
    CxfWrapper::setCalibrationDialogStep([](const CxfWrapper::CalibrationDialogRequest&, int&, int&) { return true; });
    installProfileBuild();
    int result = 0;
    {
        Setup s;
        setup = &s;
        result = runRegisteredBenchmarks(argc, argv);
        WorkflowPages::resetForTests();
        setup = nullptr;
    }
    delete WorkFlow::getInstance();
    return result;
}
