// The printer profile page's build against a direct engine build of the same 1,617 measured
// patches and settings (the page adds the worker, the progress timer and the copy to the profile
// folder: budget 1.10), with ArgyllCMS's colprof -qm on the same patches as the outside
// reference; and the settings preview of a 1,000 x 800 TIFF through the settings model, with
// the settings kept and changed before each rendering (150 ms).
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QApplication>
#include <QColorSpace>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "CreateProfileThread.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLPatchSet.h"
#include "Kaleon/KLString.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterIccProfileModel.h"
#include "PrinterIccProfileView.h"
#include "PrinterProfileSettingsModel.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"

namespace {

// Chart colours are looked up through this profile in place of a real measurement, so the
// benchmark depends on Ghostscript's ICC files being installed at this path.
const char* const kForeignCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

class QuietBoxes : public PromptService {
public:
    // Answers at once instead of opening a box, since a modal box would hold up an unattended run.
    // Yes wins where it is offered, and any other set of buttons gets Ok: Yes|No gives Yes,
    // Ok|Cancel gives Ok. The default button passed in is ignored.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
};

// Created on the first call and removed with its contents at exit. Both benchmarks put their files
// here, so file names must stay distinct.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

struct Measured {
    // Ink percentages, 0 to 100, in C, M, Y, K order. The lcms transform and writeTi3 each read
    // four values from it.
    QVector<double> device;
    cmsCIELab lab;
};

// The engine's 1,617-patch chart measured through a foreign CMYK profile.
QList<Measured> measuredChart()
{
    KLStatus st = KL_FAILURE;
    ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 400, &st);
    int count = 0;
    ZVColorRef* colors = ZVChartCreate(12, limit, &count, &st);
    ZVInkLimitRelease(limit);
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(kForeignCmyk, "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Absolute colorimetric keeps the paper's own colour in the result, as an instrument would
    // read it; a relative intent would move paper white to L 100. TYPE_CMYK_DBL takes ink as 0 to
    // 100, so the engine's coordinates go in unscaled.
    cmsHTRANSFORM t = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    QList<Measured> out;
    for (int i = 0; i < count; ++i) {
        Measured m;
        // The vector must have its full size before the next call, which writes straight into its
        // buffer.
        m.device.resize(int(ZVColorGetNumberOfCoordinates(colors[i], &st)));
        ZVColorGetCoordinates(colors[i], m.device.data(), &st);
        cmsDoTransform(t, m.device.constData(), &m.lab, 1);
        out.append(m);
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(cmyk);
    // The coordinates have been copied into the result by now, so the engine's array can go; its
    // release needs the count that came with it.
    ZVReleaseChart(colors, unsigned(count));
    return out;
}

// Gives each patch its ink values as the target and the Lab value as an M2 measurement for D50 and
// the 2 degree observer. The condition selected further down has to be the one the colours are
// stored under, here M2.
void fillChart(TestChartInfo& chart, const QList<Measured>& measured)
{
    QList<ZVCT::Patch> patches;
    for (const Measured& m : measured) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(m.device));
        patch.addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(m.lab.L, m.lab.a, m.lab.b, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfilePro);
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setPatches(patches, QStringLiteral("All"));
}

// Writes the measurements as the text table colprof reads. Returns false when the file does not
// open or the text is not taken in full. The file is closed when the function returns, so the data
// is on disk before the caller starts colprof.
bool writeTi3(const QString& path, const QList<Measured>& measured)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The field count must agree with the format line and with each row written below: one sample
    // number, four inks and three Lab values make 8.
    QByteArray text = "CTI3\n\nDESCRIPTOR \"Training patches\"\nORIGINATOR \"benchmark\"\nKEYWORD \"DEVICE_CLASS\"\n"
                      "DEVICE_CLASS \"OUTPUT\"\nKEYWORD \"COLOR_REP\"\nCOLOR_REP \"CMYK_LAB\"\n\nNUMBER_OF_FIELDS 8\n"
                      "BEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n";
    text += "NUMBER_OF_SETS " + QByteArray::number(measured.size()) + "\nBEGIN_DATA\n";
    char line[256];
    for (int i = 0; i < measured.size(); ++i) {
        const Measured& m = measured.at(i);
        std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", i + 1, m.device[0], m.device[1],
            m.device[2], m.device[3], m.lab.L, m.lab.a, m.lab.b);
        text += line;
    }
    text += "END_DATA\n";
    return out.write(text) == text.size();
}

// The program's session around the page: edition, boxes, the printer workflow and its models.
struct Session {
    // The members are already built when this body runs, so the addresses handed to WorkflowPages
    // point at finished objects. The edition is set before the workflow is created, and the
    // defaults are loaded before the colour space so that they cannot replace it.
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
        // The page's model is told to save to the user folder, so that folder has to exist before
        // a build.
        QDir().mkpath(WorkspaceUtilities::getUserProfilesFolder());
    }
    TestChartInfo chart;
    OBCInfo obc;
    TestChartWrapper generator;
    // This and obcModel take the addresses of members declared above them. Members are built in
    // declaration order, so keep chart, obc and generator first.
    MeasurementModel measurement { nullptr, &chart };
    OBCParametersModel obcModel { CxfWrapper::getInstance(), &generator, &chart, &obc };
    ProfileSettingsInfo settings;
    LightingInfo lighting;
};

// One session serves both benchmarks and is not deleted, so the pointers held by WorkflowPages
// stay valid until exit. Changes to its settings or chart carry over to whatever runs next.
Session& session()
{
    static Session* s = new Session;
    return *s;
}

// Uses the steady clock, so an adjustment of the system time during a long build does not distort
// the result.
double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PageBuildAgainstDirectAndColprof(benchmark::State& state)
{
    Session& s = session();
    const QList<Measured> measured = measuredChart();
    fillChart(s.chart, measured);
    PrinterIccProfileModel model(&s.chart, &s.settings, &s.lighting, &s.obc, nullptr);
    model.setSaveToSystemFolder(false);
    model.setSaveToUserFolder(true);
    PrinterIccProfileView page(&model);
    double page_s = 0;
    double direct_s = 0;
    // Stays at -1 when colprof is not installed or fails, and the ratio against it is then
    // reported as -1 too.
    double colprof_s = -1;
    for (auto _ : state) {
        model.setProfileName(QStringLiteral("bench"));
        // The spy must be connected before the build starts. Its wait runs the event loop, which
        // lets the worker's signals and the progress timer through, and gives up after 600,000 ms,
        // ten minutes.
        QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
        auto start = std::chrono::steady_clock::now();
        if (!page.onCreateAndSaveProfile() || !finished.wait(600000)) {
            // SkipWithError does not leave the loop by itself, so the return has to follow.
            state.SkipWithError("the page's build did not run");
            return;
        }
        page_s = seconds(start);

        const QString direct = folder().filePath(QStringLiteral("direct.icc"));
        KLStatus status = -1;
        start = std::chrono::steady_clock::now();
        if (!KaleonSDKWrapper::instance()->createPrinterProfile(
                direct, s.settings, s.lighting, s.chart, s.chart.patches(), status)) {
            state.SkipWithError("the direct build failed");
            return;
        }
        direct_s = seconds(start);

        const QString colprof = QStandardPaths::findExecutable(QStringLiteral("colprof"));
        const QString base = folder().filePath(QStringLiteral("argyll"));
        // The table is written before the clock starts, so colprof's time covers starting the
        // process and building, not preparing its input.
        if (!colprof.isEmpty() && writeTi3(base + QStringLiteral(".ti3"), measured)) {
            QProcess run;
            start = std::chrono::steady_clock::now();
            run.start(colprof, { QStringLiteral("-qm"), QStringLiteral("-O"), base + QStringLiteral(".icc"), base });
            if (run.waitForFinished(600000) && run.exitCode() == 0)
                colprof_s = seconds(start);
        }
    }
    // A page build of 11 s against a direct one of 10 s gives 1.10, just within budget. Going over
    // is marked in the printed line but does not fail the run.
    const double ratio = direct_s > 0 ? page_s / direct_s : -1;
    state.counters["page_s"] = page_s;
    state.counters["direct_s"] = direct_s;
    state.counters["page_over_direct"] = ratio;
    state.counters["budget"] = 1.10;
    state.counters["colprof_s"] = colprof_s;
    state.counters["time_ratio_colprof"] = colprof_s > 0 ? page_s / colprof_s : -1;
    std::printf("page/direct build time ratio %.3f (budget 1.10)%s; page/colprof -qm %.3f\n", ratio,
        ratio <= 1.10 ? "" : " OVER BUDGET", colprof_s > 0 ? page_s / colprof_s : -1.0);
}
// The builds take long enough for one iteration. Real time is needed because the work happens in a
// worker thread and a child process, which the main thread's CPU time leaves out.
BENCHMARK(BM_PageBuildAgainstDirectAndColprof)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A 1,000 x 800 CMYK TIFF with its profile, as the settings page takes one.
QString previewTiff()
{
    // The file is made once and its path kept for later calls. A failed conversion is kept as
    // well, as an empty string, which makes the benchmark skip.
    static const QString file = [] {
        QImage image(1000, 800, QImage::Format_RGB888);
        // Red rises across and green rises down, each from 0 to 255, while blue repeats every 256
        // steps along x + y. The last pixel (999, 799) gets 255, 255 and 1798 % 256 = 6.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 255) / 999, (y * 255) / 799, ((x + y) % 256)));
        // This tags the pixels as sRGB without changing them, so the saved PNG tells the transform
        // what its source colours mean.
        image.setColorSpace(QColorSpace::SRgb);
        const QString png = folder().filePath(QStringLiteral("preview.png"));
        image.save(png);
        const QString path = folder().filePath(QStringLiteral("preview.tif"));
        KLStatus status = KL_FAILURE;
        ZVUniStringRef source = ZVUniStringCreate(png.toUtf8().constData());
        ZVUniStringRef profile = ZVUniStringCreate(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
        ZVUniStringRef output = ZVUniStringCreate(path.toUtf8().constData());
        ZVImageTransform(source, profile, output, &status);
        ZVUniStringRelease(source);
        ZVUniStringRelease(profile);
        ZVUniStringRelease(output);
        return status == KL_SUCCESS ? path : QString();
    }();
    return file;
}

void BM_RefreshPreviewImage(benchmark::State& state)
{
    Session& s = session();
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &s.settings, &s.chart, &s.obc, nullptr);
    const QString file = previewTiff();
    if (file.isEmpty() || !model.loadPreviewImage(file)) {
        state.SkipWithError("the preview image did not load");
        return;
    }
    // Allocated once with the preview's own pixel size and reused for each rendering.
    QImage image(1000, 800, QImage::Format_ARGB32);
    double worst = 0;
    // Argument 1: a setting changes before every rendering, as a slider move does.
    const bool changing = state.range(0) == 1;
    for (auto _ : state) {
        // Switches saturation between 50 and 51, so each rendering meets settings that differ from
        // the last one. The change comes before the local clock starts and does not count towards
        // worst_ms, though it is part of the library's own iteration time.
        if (changing)
            s.settings.setSaturation(s.settings.saturation() == 50 ? 51 : 50);
        const auto start = std::chrono::steady_clock::now();
        model.refreshPreviewImage(image, 0);
        // The budget applies to a single rendering, so the slowest one is kept; an average would
        // hide one slow rendering among many fast ones.
        worst = std::max(worst, seconds(start));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["budget_ms"] = 150;
}
BENCHMARK(BM_RefreshPreviewImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// The home folder and the platform have to be set up before QApplication, whose constructor picks
// the platform plugin. The home is static, so it outlives the application object and the temporary
// folder created later.
int main(int argc, char** argv)
{
    static PrivateBenchHome home;
    useOffscreenPlatform();
    useBuildProgramFolder();
    QApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
