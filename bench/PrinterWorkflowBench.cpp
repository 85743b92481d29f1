// The printer workflow's last stretch on the virtual printer: from the measured 1,617-patch chart to
// the written profile through the ICC Profile page (its Create button to sgProfileCreationFinish),
// the engine's build of the same patches and settings straight, and colprof -qm on the same
// measurements, in one run. Each profile is held out against 400 random device values of the
// virtual printer; wall times, held-out dE00 mean / 95th / max and the ratios are printed (budget:
// the page within 1.10x the engine call and at most 0.5x colprof's time).
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "CreateProfileThread.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Kaleon/KLPatchSet.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterIccProfileModel.h"
#include "PrinterIccProfileView.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"

namespace {

// The virtual printer prints through the program's standard CMYK profile; the simulated table
// reads its colours within 0.05 dE00, so they stand for the measurements here.
const char* const kVirtualPrinter = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";

using Device = std::array<double, 4>;

class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

class QuietBoxes : public PromptService {
public:
    // Replies without showing anything, because the timed build would otherwise stand still behind
    // a modal box. Yes is returned if it is among the buttons, else Ok.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
};

// Device to Lab D50, absolute colorimetric, through a profile; empty when it does not open.
std::vector<cmsCIELab> absoluteLab(const QString& path, const std::vector<Device>& devices)
{
    // Results keep the order and number of the devices, as callers pair them by index. An empty
    // list also comes back when lcms cannot make the transform, for example for a profile that is
    // not CMYK, so callers compare sizes before use.
    std::vector<cmsCIELab> out;
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (!profile)
        return out;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(
        profile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (toLab) {
        for (const Device& device : devices) {
            cmsCIELab l;
            cmsDoTransform(toLab, device.data(), &l, 1);
            out.push_back(l);
        }
        cmsDeleteTransform(toLab);
    }
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    return out;
}

// The engine's fixed 1,617-patch CMYK chart.
std::vector<Device> trainingChart()
{
    KLStatus st = KL_FAILURE;
    ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 400, &st);
    int count = 0;
    ZVColorRef* colors = ZVChartCreate(12, limit, &count, &st);
    ZVInkLimitRelease(limit);
    std::vector<Device> out;
    for (int i = 0; i < count; ++i) {
        Device d {};
        // A Device holds exactly four values, so a colour with another number of coordinates is
        // left out rather than written past its end. The result can then be shorter than count,
        // which the benchmark catches by asking for 1,617.
        if (ZVColorGetNumberOfCoordinates(colors[i], &st) == 4) {
            ZVColorGetCoordinates(colors[i], d.data(), &st);
            out.push_back(d);
        }
    }
    ZVReleaseChart(colors, unsigned(count));
    return out;
}

// 400 random device values, the same each run, none of them the profile's patches.
std::vector<Device> heldOutValues()
{
    std::vector<Device> values;
    // A fixed seed and plain 32-bit wrapping arithmetic give the same sequence without relying on
    // a library's generator.
    unsigned seed = 400;
    for (int i = 0; i < 400; ++i) {
        Device v {};
        for (double& c : v) {
            seed = seed * 1103515245u + 12345u;
            // The low 8 bits are dropped because they repeat quickly in this kind of generator.
            // The rest becomes 0.00 to 100.00 percent in steps of 0.01: the first seed is
            // 3319446153, shifted 12966586, modulo 10001 it is 5290, so the first cyan is 52.90.
            c = double((seed >> 8) % 10001) / 100.0;
        }
        values.push_back(v);
    }
    return values;
}

// Pairs devices[i] with labs[i], so labs must be at least as long as devices; the benchmark checks
// the sizes before calling. The Lab values are stored under M2, and the same condition is selected
// below.
void fillChart(TestChartInfo& chart, const std::vector<Device>& devices, const std::vector<cmsCIELab>& labs)
{
    QList<ZVCT::Patch> patches;
    for (size_t i = 0; i < devices.size(); ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double>(devices[i].begin(), devices[i].end())));
        patch.addMeasuredColor(eIlluminationM2,
            new ZVCT::LabColorValue(labs[i].L, labs[i].a, labs[i].b, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfilePro);
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setTitleString(QStringLiteral("Workflow bench"));
    chart.setPatches(patches, QStringLiteral("All"));
}

// Expects one Lab value for each device value, paired by index. False means the file did not open
// or took less than the whole text. Leaving the function closes the file, so colprof finds it
// complete.
bool writeTi3(const QString& path, const std::vector<Device>& devices, const std::vector<cmsCIELab>& labs)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return false;
    QByteArray text = "CTI3\n\nDESCRIPTOR \"Workflow bench measurements\"\nORIGINATOR \"Velquor\"\n"
                      "DEVICE_CLASS \"OUTPUT\"\nCOLOR_REP \"CMYK_LAB\"\n\nNUMBER_OF_FIELDS 8\n"
                      "BEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n";
    text += "NUMBER_OF_SETS " + QByteArray::number(qulonglong(devices.size())) + "\nBEGIN_DATA\n";
    char line[256];
    for (size_t i = 0; i < devices.size(); ++i) {
        const Device& d = devices[i];
        // Eight values in the order of the format line above, with samples numbered from 1. Ink is
        // in percent, 0 to 100.
        std::snprintf(line, sizeof line, "%zu %.4f %.4f %.4f %.4f %.5f %.5f %.5f\n", i + 1, d[0], d[1], d[2], d[3],
            labs[i].L, labs[i].a, labs[i].b);
        text += line;
    }
    text += "END_DATA\n";
    return out.write(text) == text.size();
}

struct Spread {
    // A colour difference cannot be negative, so -1 marks a figure that was not measured.
    double mean = -1, p95 = -1, max = -1;
};

// Held-out dE00 of a profile against the virtual printer; all -1 when the profile does not read.
Spread heldOutSpread(const QString& profile, const std::vector<Device>& devices, const std::vector<cmsCIELab>& truth)
{
    Spread s;
    const std::vector<cmsCIELab> got = absoluteLab(profile, devices);
    // A profile that could not be read gives an empty list and ends here. It also guards the code
    // below, where the mean divides by the number of errors and the percentile subtracts 1 from
    // it.
    if (got.size() != truth.size() || got.empty())
        return s;
    std::vector<double> errors;
    for (size_t i = 0; i < got.size(); ++i)
        errors.push_back(cmsCIE2000DeltaE(&truth[i], &got[i], 1, 1, 1));
    // Both the percentile and the maximum are read by position, so they need the errors in rising
    // order.
    std::sort(errors.begin(), errors.end());
    // The sum has to start from 0, not from the -1 that stands for no result.
    s.mean = 0;
    for (double e : errors)
        s.mean += e;
    s.mean /= double(errors.size());
    // Nearest-rank percentile: with 400 errors ceil(0.95 * 400) is 380, so index 379, the 380th
    // smallest, is taken. With a single error the index is 0.
    s.p95 = errors[std::min(errors.size() - 1, size_t(std::ceil(0.95 * double(errors.size()))) - 1)];
    s.max = errors.back();
    return s;
}

// The program's session around the page: edition, boxes, the printer workflow and its models.
struct Session {
    // Runs after the members below are built, so WorkflowPages receives pointers to finished
    // objects. The edition goes in before the workflow is created, and the settings' defaults
    // before the colour space, which they could otherwise replace.
    Session()
    {
        static QuietBoxes boxes;
        PromptService::setInstance(&boxes);
        Customization::setInstanceForTests(new PlainEdition);
        WorkFlow::createInstance(eWorkflowPrinterProfilePro);
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
        WorkflowPages::instance().measurementModel = &measurement;
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = &obcModel;
        installProfileBuild();
        settings.setDefaults(true);
        settings.setColorSpace(1);
        lighting.setStandardIlluminant(kZVIlluminantD50);
        QDir().mkpath(WorkspaceUtilities::getUserProfilesFolder());
    }
    // Declaration order matters here: measurement and obcModel are built with the addresses of
    // chart, generator and obc, which therefore come first.
    TestChartInfo chart;
    OBCInfo obc;
    TestChartWrapper generator;
    MeasurementModel measurement { nullptr, &chart };
    OBCParametersModel obcModel { CxfWrapper::getInstance(), &generator, &chart, &obc };
    ProfileSettingsInfo settings;
    LightingInfo lighting;
};

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printRow(const char* name, double wall, const Spread& s)
{
    std::printf("%-22s %8.3f s   held out dE00 mean %.3f  95th %.3f  max %.3f\n", name, wall, s.mean, s.p95, s.max);
}

void BM_MeasuredChartToProfile(benchmark::State& state)
{
    // Static and not deleted, because WorkflowPages keeps pointers into it that must stay good
    // after this function returns.
    static Session* session = new Session;
    Session& s = *session;
    const std::vector<Device> training = trainingChart();
    const std::vector<cmsCIELab> measured = absoluteLab(QString::fromUtf8(kVirtualPrinter), training);
    const std::vector<Device> heldOut = heldOutValues();
    // Training colours and held-out truth come through the same profile with the same intent. The
    // errors therefore show how well a built profile predicts the virtual printer at device values
    // it was not built from.
    const std::vector<cmsCIELab> truth = absoluteLab(QString::fromUtf8(kVirtualPrinter), heldOut);
    // fillChart and writeTi3 index both lists together, so a short or empty list has to stop the
    // run here.
    if (training.size() != 1617 || measured.size() != training.size() || truth.size() != heldOut.size()) {
        state.SkipWithError("the chart or the virtual printer's profile is not there");
        return;
    }
    fillChart(s.chart, training, measured);

    PrinterIccProfileModel model(&s.chart, &s.settings, &s.lighting, &s.obc, nullptr);
    model.setSaveToSystemFolder(false);
    model.setSaveToUserFolder(true);
    PrinterIccProfileView page(&model);
    page.resize(1100, 760);
    page.show();
    // Found by object name and null if the page has no such button; the loop checks for that
    // before clicking.
    auto* create = page.findChild<QPushButton*>(QStringLiteral("createProfileButton"));
    QTemporaryDir folder;
    const QString direct = folder.filePath(QStringLiteral("direct.icc"));
    // A name without extension, as colprof expects: it reads the .ti3 beside it, and its result is
    // read back from the same name with .icc.
    const QString base = folder.filePath(QStringLiteral("argyll"));
    const QString colprof = QStandardPaths::findExecutable(QStringLiteral("colprof"));
    const bool haveTi3 = writeTi3(base + QStringLiteral(".ti3"), training, measured);

    double page_s = 0, direct_s = 0, colprof_s = -1;
    QString written;
    for (auto _ : state) {
        // The button's state is checked after the name is set, the view refreshed and the
        // readiness worked out again. Clicking a disabled button does nothing in Qt, so without
        // the check the wait below would run its full ten minutes.
        model.setProfileName(QStringLiteral("Workflow bench"));
        page.onUpdateView();
        model.updateReadyToMakeProfile();
        if (!create || !create->isEnabled()) {
            state.SkipWithError("the page's Create button is not enabled");
            return;
        }
        // Connected before the click so that the signal is not missed. The wait keeps the event
        // loop turning, which the page needs to hear from its worker.
        QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
        auto start = std::chrono::steady_clock::now();
        create->click();
        // The signal's first argument tells whether the build succeeded, so a build that finishes
        // with a failure ends the run just as a timeout does.
        if (!finished.wait(600000) || !finished.at(0).at(0).toBool()) {
            state.SkipWithError("the page's build did not finish");
            return;
        }
        page_s = seconds(start);
        // The model is asked for the path after the clock has been read, so the lookup is not part
        // of the page's time.
        written = model.getCurrentProfilePath();

        KLStatus status = -1;
        start = std::chrono::steady_clock::now();
        // Uses the same chart, settings and lighting objects as the page, so the difference in
        // time is what the page adds around the engine.
        if (!KaleonSDKWrapper::instance()->createPrinterProfile(
                direct, s.settings, s.lighting, s.chart, s.chart.patches(), status)) {
            state.SkipWithError("the direct build failed");
            return;
        }
        direct_s = seconds(start);

        if (!colprof.isEmpty() && haveTi3) {
            QProcess run;
            start = std::chrono::steady_clock::now();
            // QProcess hands each list entry over as one argument, so the description needs no
            // quotes around its spaces.
            run.start(colprof, { QStringLiteral("-qm"), QStringLiteral("-DWorkflow bench colprof"), base });
            // An exit code means something only after a normal exit, so a crash is ruled out
            // first. In any failure colprof_s stays at -1.
            if (run.waitForFinished(600000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
                colprof_s = seconds(start);
        }
    }

    // Accuracy is worked out after the loop, so it adds nothing to the times.
    const Spread pageSpread = heldOutSpread(written, heldOut, truth);
    const Spread directSpread = heldOutSpread(direct, heldOut, truth);
    const Spread colprofSpread
        = colprof_s > 0 ? heldOutSpread(base + QStringLiteral(".icc"), heldOut, truth) : Spread();
    printRow("page (Create)", page_s, pageSpread);
    printRow("engine call", direct_s, directSpread);
    if (colprof_s > 0)
        printRow("colprof -qm", colprof_s, colprofSpread);
    else
        std::printf("colprof -qm did not run (%s)\n", colprof.isEmpty() ? "not installed" : "it failed");

    // Both ratios fall back to -1 when there is no time to divide by. A page time of 20 s against
    // 50 s for colprof gives 0.40, within the 0.50 budget.
    const double overDirect = direct_s > 0 ? page_s / direct_s : -1;
    const double overColprof = colprof_s > 0 ? page_s / colprof_s : -1;
    std::printf("page / engine call time %.3f (budget 1.10)%s\n", overDirect, overDirect <= 1.10 ? "" : " OVER BUDGET");
    if (colprof_s > 0) {
        std::printf("page / colprof time %.3f (budget 0.50)%s\n", overColprof, overColprof <= 0.5 ? "" : " OVER BUDGET");
        // A ratio below 1 means the page's profile is closer to the virtual printer than
        // colprof's.
        std::printf("held-out mean dE00 page / colprof %.3f, 95th %.3f\n", pageSpread.mean / colprofSpread.mean,
            pageSpread.p95 / colprofSpread.p95);
    }
    // The counters are set whether or not colprof ran; its time, ratio and mean are then -1 and
    // should be read as no result.
    state.counters["page_s"] = page_s;
    state.counters["direct_s"] = direct_s;
    state.counters["colprof_s"] = colprof_s;
    state.counters["page_over_direct"] = overDirect;
    state.counters["page_over_colprof"] = overColprof;
    state.counters["page_mean_dE00"] = pageSpread.mean;
    state.counters["direct_mean_dE00"] = directSpread.mean;
    state.counters["colprof_mean_dE00"] = colprofSpread.mean;
}
// One pass, since each build is long. Wall time is used because the worker thread and the colprof
// process do work that the calling thread's CPU time does not show.
BENCHMARK(BM_MeasuredChartToProfile)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

// Home folder, platform and program folder are settled before QApplication is constructed, as Qt
// chooses its platform plugin there. The static home is destroyed after the application object.
int main(int argc, char** argv)
{
    static PrivateBenchHome home;
    useOffscreenPlatform();
    useBuildProgramFolder();
    QApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
