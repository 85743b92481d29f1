// The printer workflow file of a large CMYK+4 chart measured in M0 and M2 at 36 bands with four
// greys, saved and loaded through the 1.1 classes; and a printer profile carrying a 6,000-patch
// M0/M2 document opened and its chart loaded, beside LittleCMS opening the same profile and
// reading the same tag raw (the floor). Run one case per process for its peak memory
// (--benchmark_filter).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <lcms2.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "Cxf3MeasurementFile1_1.h"
#include "Cxf3OBCProfileFile.h"
#include "Cxf3ProfileFile.h"
#include "ExtraInkColorValues.h"
#include "Kaleon/KLDisplayProfile.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// Times saving and loading a printer workflow, and opening a profile that carries a measurement
// document in a tag. The workflow cases work on one long-lived group of models registered with the
// program's page registry, so each case refills it before use. The profile cases share a file
// assembled once from a generated chart and an existing CMYK profile; reading its tag with
// LittleCMS alone gives the lower bound for the full load. All output goes to a temporary folder
// that lasts until the process ends.
class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Makes n patches with made-up inks and two spectra each. Eight channels give an EightColorValue;
// any other count goes to CmykColorValue, so callers pass 4 or 8.
QList<ZVCT::Patch> patches(int n, int channels)
{
    QList<ZVCT::Patch> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        QVector<double> device(channels);
        // The factor grows by 6 per channel (7, 13, 19, ...), so the inks differ within a patch:
        // patch 10 starts with 70, 29 (130 - 101) and 89 (190 - 101). Values stay within 0 to 100
        // and repeat after 101 patches.
        for (int c = 0; c < channels; ++c)
            device[c] = double((i * (7 + 6 * c)) % 101);
        if (channels == 8)
            patch.addTargetColor(new ZVCT::EightColorValue(device));
        else
            patch.addTargetColor(new ZVCT::CmykColorValue(device));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 }) {
            QVector<double> samples(36);
            // The absolute sine keeps each sample between 0.05 and 0.95, and mode shifts its phase
            // so that the two conditions differ.
            for (int k = 0; k < 36; ++k)
                samples[k] = 0.05 + 0.9 * std::fabs(std::sin(0.37 * i + 0.1 * k + mode));
            auto* measured = new ZVCT::MeasuredColorValue();
            measured->setMeasurementCondition(mode);
            measured->addColorValue(
                new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
            patch.addMeasuredColor(measured);
        }
        list.append(patch);
    }
    return list;
}

QTemporaryDir& scratch()
{
    static QTemporaryDir folder;
    return folder;
}

// The program's printer models, as the main window makes them.
struct Models {
    // Members are constructed in the order of their declaration, not of this list. The chart and
    // obc come first below because both models are given their addresses; moving them after the
    // models would hand out pointers to objects not yet constructed.
    Models()
        : measurement(nullptr, &chart)
        , obcModel(nullptr, nullptr, &chart, &obc)
    {
        // The registry receives raw pointers to members of this object, so it must stay at one
        // address for as long as the registry is used.
        WorkflowPages::instance().measurementModel = &measurement;
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = &obcModel;
        // Accepts whatever workflow attributes arrive and drops them, as there is no page here to
        // take them.
        Cxf3PatchSetFile1_1::setWorkflowModelReceiver([](const QMap<QString, QString>&) { return true; });
        settings.setColorSpace(TestChartColorSpaceCMYKPlus4);
        lighting.setStandardIlluminant(kZVIlluminantD50);
    }
    // Puts the shared models into the same state whichever case runs first or alone.
    void fillWorkflow()
    {
        chart.setColorSpace(TestChartColorSpaceCMYKPlus4);
        chart.setMeasurementDevice(1);
        chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileOBC);
        chart.setPatches(patches(2989, 8), QStringLiteral("All"));
        // The four greys are simply the first four chart patches, and index 0 names the first of
        // them as N8.
        obc.copyPatchesFrom(chart.patches().mid(0, 4));
        obc.setN8Index(0);
    }
    TestChartInfo chart;
    OBCInfo obc;
    MeasurementModel measurement;
    OBCParametersModel obcModel;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
};

Models& models()
{
    // Allocated once and never deleted, which keeps the pointers placed in the registry valid to
    // the end of the process.
    static Models* made = new Models;
    return *made;
}

bool saveWorkflow(const QString& path)
{
    Models& m = models();
    // A null result from create makes the function return false without trying to save.
    std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(path, 3));
    return out
        && out->saveWorkflow(m.chart, m.obc, m.settings, m.lighting, { { "WorkflowType", "PrinterProfileOBC" } });
}

void PrinterWorkflowSave(benchmark::State& state)
{
    models().fillWorkflow();
    const QString path = scratch().filePath(QStringLiteral("save.pwxf"));
    for (auto _ : state) {
        if (!saveWorkflow(path)) {
            state.SkipWithError("not saved");
            return;
        }
    }
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(PrinterWorkflowSave)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrinterWorkflowLoad(benchmark::State& state)
{
    models().fillWorkflow();
    const QString path = scratch().filePath(QStringLiteral("load.pwxf"));
    // The input file is written once, before the loop, so the rounds measure loading alone.
    if (!saveWorkflow(path)) {
        state.SkipWithError("not saved");
        return;
    }
    for (auto _ : state) {
        int version = 0;
        std::unique_ptr<Cxf3OBCProfileFile> in(Cxf3OBCProfileFile::open(path, version));
        TestChartInfo unused;
        OBCInfo unusedObc;
        ProfileSettingsInfo settings;
        LightingInfo lighting;
        QMap<QString, QString> attributes;
        PrinterQAInfo qa;
        // The patch counts are taken from the shared models, 2989 for the chart and 4 for the
        // greys; the chart and grey locals only fill the parameter list and are not looked at.
        if (!in || !in->loadWorkflow(unused, unusedObc, settings, lighting, attributes, qa)
            || models().chart.patches().size() != 2989 || models().obc.patches().size() != 4) {
            state.SkipWithError("not loaded");
            return;
        }
    }
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(PrinterWorkflowLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// A copy of the program's CMYK profile carrying the 6,000-patch document in its private tag.
QString profileWithDocument()
{
    // Only a successful result is remembered. After a failure the string stays empty, so the next
    // caller tries again and reports its own error if that fails too.
    static QString made;
    if (!made.isEmpty())
        return made;
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileOBC);
    chart.setPatches(patches(6000, 4), QStringLiteral("All"));
    // Declared outside the block so that the text outlives the writer, which is destroyed before
    // the profile is opened.
    QByteArray document;
    {
        Cxf3MeasurementFile1_1 writer(ZVCT::ColorToolsLogger::getStream(0));
        if (!writer.saveMeasurements(chart, {}))
            return QString();
        document = writer.writeString().toUtf8();
    }
    cmsHPROFILE profile = cmsOpenProfileFromFile(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc", "r");
    if (!profile)
        return QString();
    // A raw tag is stored byte for byte, so the ICC text type has to be built by hand: the four
    // letters of the type, four reserved zero bytes, the text and a closing zero. A document of
    // 1,000 bytes makes a tag of 1,009.
    const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + document + QByteArray(1, '\0');
    cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
    // The result is saved under a new name, so the program's own profile stays unchanged.
    const QString path = scratch().filePath(QStringLiteral("carrying.icc"));
    const bool saved = cmsSaveProfileToFile(profile, path.toUtf8().constData());
    // Closed whether or not the save worked; the outcome was kept beforehand.
    cmsCloseProfile(profile);
    made = saved ? path : QString();
    return made;
}

// The floor: LittleCMS opening the profile and reading the tag's bytes.
void readTagWithLittleCms(const QString& path)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
    // Called without a buffer, cmsReadRawTag returns the size of the tag. The second call then
    // fills a buffer of just that length, type header and closing zero included.
    const cmsInt32Number size = cmsReadRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), nullptr, 0);
    QByteArray raw(size, '\0');
    cmsReadRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), raw.data(), cmsUInt32Number(size));
    benchmark::DoNotOptimize(raw.data());
    cmsCloseProfile(profile);
}

void ProfileTagLittleCms(benchmark::State& state)
{
    const QString path = profileWithDocument();
    if (path.isEmpty()) {
        state.SkipWithError("no profile");
        return;
    }
    for (auto _ : state)
        readTagWithLittleCms(path);
}
BENCHMARK(ProfileTagLittleCms)->Unit(benchmark::kMillisecond)->Iterations(3);

void ProfileOpenAndLoad(benchmark::State& state)
{
    const QString path = profileWithDocument();
    if (path.isEmpty()) {
        state.SkipWithError("no profile");
        return;
    }
    // This second clock runs beside the library's own, because the ratio is worked out inside the
    // case, where the library's result is not yet available.
    QElapsedTimer ours;
    ours.start();
    for (auto _ : state) {
        int version = 0;
        std::unique_ptr<Cxf3ProfileFile> file(Cxf3ProfileFile::openFromProfile(path, version));
        TestChartInfo chart;
        // The version must come back as 3 as well, so a document recognised as another version
        // counts as a failure.
        if (!file || version != 3 || !file->load(chart, eWorkflowPrinterProfileOBC) || chart.patches().size() != 6000) {
            state.SkipWithError("not loaded");
            return;
        }
    }
    // The 3 is the fixed iteration count of the registration below, and both have to change
    // together. Nanoseconds over 1e6 are milliseconds: 1.2e9 for the whole loop gives 400 ms per
    // round.
    const double oursMs = double(ours.nsecsElapsed()) / 1e6 / 3;
    QElapsedTimer floor;
    floor.start();
    // The floor is measured after the timed loop, so it adds nothing to the reported time, and
    // over the same three rounds so that the averages compare.
    for (int i = 0; i < 3; ++i)
        readTagWithLittleCms(path);
    const double floorMs = double(floor.nsecsElapsed()) / 1e6 / 3;
    state.counters["peakRssMiB"] = peakRssMiB();
    state.counters["lcmsFloorMs"] = floorMs;
    // With 400 ms for the load and 20 ms for the floor the ratio is 20. It is set to 0 when the
    // floor has no measurable time, to avoid dividing by zero.
    state.counters["ratioToFloor"] = floorMs > 0 ? oursMs / floorMs : 0;
}
BENCHMARK(ProfileOpenAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    Customization::setInstanceForTests(new PlainEdition);
    WorkFlow::createInstance(eWorkflowPrinterProfileOBC);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, TestChartColorSpaceCMYK);
    const int result = runRegisteredBenchmarks(argc, argv);
    // The workflow is deleted while the application object still exists, as that local is
    // destroyed only when main returns.
    delete WorkFlow::getInstance();
    return result;
}
