// The display settings step: the page's full refresh at full-screen size beside the chromaticity
// diagram's redraw alone; a settings file's round trip through the model (parameters, CxF3 text,
// file, parse, stored options, refresh) beside the CxF3 layer writing and reading the same text;
// and the printer-profile list of the contrast choice over 200 profiles beside LittleCMS opening
// each file's header.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <lcms2.h>

#include "BenchSupport.h"
#include "ChromaticityWidget.h"
#include "Customization.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileOptionsView.h"
#include "Kaleon/KLTesting.h"
#include "PromptService.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Boxes answer at once: nobody is there to close them.
class QuietPrompts : public PromptService {
public:
    // Answers Ok whatever buttons were offered, without opening a window, so a message raised
    // inside a timed loop cannot stall it.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
    // Dialogs, unlike message prompts, count as cancelled.
    int exec(QDialog&) override { return QDialog::Rejected; }
};

DisplayMeasurementInfo& record()
{
    // Built on the first call and shared by every model in these benchmarks.
    static DisplayMeasurementInfo made;
    return made;
}

void SettingsPageRefresh(benchmark::State& state)
{
    DisplayProfileOptionsModel model(DisplayProfileOptionsInfo::getInstance(), &record());
    DisplayProfileOptionsView page(&model);
    page.resize(1920, 1200);
    page.show();
    // The first show builds what the later ones reuse.
    page.onUpdateView();
    for (auto _ : state)
        page.onUpdateView();
}
BENCHMARK(SettingsPageRefresh)->Unit(benchmark::kMillisecond)->Iterations(20);

void ChromaticityPlotAlone(benchmark::State& state)
{
    ChromaticityWidget diagram;
    diagram.resize(1400, 1200);
    diagram.show();
    // One redraw before the clock starts, as with the page above, so that first-time work stays
    // out of the figure.
    diagram.updatePlot();
    for (auto _ : state)
        diagram.updatePlot();
}
BENCHMARK(ChromaticityPlotAlone)->Unit(benchmark::kMillisecond)->Iterations(20);

void SettingsFileRoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    DisplayProfileOptionsModel model(DisplayProfileOptionsInfo::getInstance(), &record());
    model.setWhitePointCIEIlluminant(0);
    model.setCustomLuminance(160);
    model.setCustomBlackLuminance(0.5);
    const QString path = dir.filePath(QStringLiteral("bench.dpxf"));
    for (auto _ : state) {
        // Loading is tried only if saving succeeded, and each pass overwrites the same file. A
        // failure ends the benchmark with an error instead of reporting the time of half a round
        // trip.
        if (!model.saveSettingsFile(path) || !model.loadSettingsFile(path)) {
            state.SkipWithError("the round trip failed");
            return;
        }
    }
}
BENCHMARK(SettingsFileRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(20);

void CxfTextWriteRead(benchmark::State& state)
{
    QTemporaryDir dir;
    // Serialised once, outside the loop. Each pass therefore covers parsing the text from memory,
    // writing it to the file and parsing that file.
    const QString text
        = CxfWrapper::getInstance()->serializeDisplayProfileOptionsToCxf(*DisplayProfileOptionsInfo::getInstance(), 1);
    const QString path = dir.filePath(QStringLiteral("bench.cxf"));
    for (auto _ : state) {
        // New objects for each pass, so nothing parsed earlier is carried over.
        CxfIO writer(nullptr);
        CxfIO reader(nullptr);
        if (!writer.readString(text) || !writer.write(path) || !reader.readFile(path)) {
            state.SkipWithError("the CxF3 layer failed");
            return;
        }
    }
}
BENCHMARK(CxfTextWriteRead)->Unit(benchmark::kMillisecond)->Iterations(20);

// 100 of this program's printer profiles in the user's folder and 100 in a hot folder.
QStringList& profileCopies()
{
    // Static, because a QTemporaryDir removes its folder when it is destroyed, and the copies must
    // outlast this call. It has to stand before copies, whose initializer uses its path.
    static QTemporaryDir hot;
    // The lambda runs once, on the first call. Whichever of the two profile benchmarks comes first
    // makes the files, and the other gets the same list.
    static QStringList copies = [] {
        QStringList made;
        // An RGB printer profile that names this program as its creator.
        const QString source = QDir(hot.path()).filePath(QStringLiteral("own.source"));
        cmsHPROFILE printer = cmsCreate_sRGBProfile();
        // cmsCreate_sRGBProfile makes a display profile; the class is changed to output so that it
        // counts as a printer's.
        cmsSetDeviceClass(printer, cmsSigOutputClass);
        cmsHANDLE dict = cmsDictAlloc(nullptr);
        cmsDictAddEntry(dict, L"CreatorApp", L"Velquor", nullptr, nullptr);
        cmsWriteTag(printer, cmsSigMetaTag, dict);
        // cmsWriteTag stores its own copy of the dictionary, so this one can be freed before the
        // profile is saved.
        cmsDictFree(dict);
        cmsSaveProfileToFile(printer, source.toUtf8().constData());
        cmsCloseProfile(printer);
        const QString user = WorkspaceUtilities::getUserProfilesFolder();
        QDir().mkpath(user);
        for (int i = 0; i < 200; ++i) {
            // Numbers 0 to 99 go to the user's folder and 100 to 199 to the hot folder. The number
            // in the name keeps the copies apart, which matters because QFile::copy does not
            // overwrite an existing file.
            const QString folder = i < 100 ? user : hot.path();
            const QString copy = QDir(folder).filePath(QStringLiteral("Printer %1.icc").arg(i));
            QFile::copy(source, copy);
            made << copy;
        }
        WorkflowSettings::instance()->setHotFolders({ hot.path() });
        return made;
    }();
    return copies;
}

void PrinterProfileList(benchmark::State& state)
{
    profileCopies();
    for (auto _ : state) {
        // A new model for each pass, so a list held by an earlier model cannot shorten the work.
        DisplayProfileOptionsModel model(DisplayProfileOptionsInfo::getInstance(), &record());
        // Tests for at least 200, since further profiles may be listed too; fewer means that some
        // copies were not recognised.
        if (model.printerProfiles().size() < 200) {
            state.SkipWithError("profiles missing from the list");
            return;
        }
    }
}
BENCHMARK(PrinterProfileList)->Unit(benchmark::kMillisecond)->Iterations(5);

void LittleCmsHeaders(benchmark::State& state)
{
    // Fetched before the loop, so making the files is not timed. One iteration opens all 200 of
    // them.
    const QStringList& copies = profileCopies();
    for (auto _ : state) {
        for (const QString& path : copies) {
            cmsHPROFILE profile = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
            if (!profile) {
                state.SkipWithError("LittleCMS could not open a profile");
                return;
            }
            benchmark::DoNotOptimize(cmsGetDeviceClass(profile));
            cmsCloseProfile(profile);
        }
    }
}
BENCHMARK(LittleCmsHeaders)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Comes first, because profileCopies later writes into the user's profile folder, which should
    // lie in the private home.
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication app(argc, argv);
    QuietPrompts prompts;
    // The service is given the address of a local object, which lives until main returns and so
    // outlasts the benchmarks.
    PromptService::setInstance(&prompts);
    KLTestSetHostDisplays(nullptr, nullptr, 1);
    WorkflowModel::setCurrentWorkflowType(1, 0);
    return runRegisteredBenchmarks(argc, argv);
}
