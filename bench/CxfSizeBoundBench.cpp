// CxF3 files on four of the program's roads (the printer workflow file, the measurement file, the
// display measurement file and the importing pages' colour file) against the one size bound:
// the largest chart the program lays out (6,000 CMYK patches in M0, M1 and M2, the conditions the
// measurement file writer takes, at 36 bands, as it leaves them), which every road reads; 10^6
// Measurement objects of one XYZ each (some 220 MB), which every road refuses by its size; and
// three files exactly at the bound: the same XYZ objects (more colours than the engine takes),
// spectral objects (fewer), and empty elements, the most nodes a text of that size can hold. Each
// case's peak is taken in a child of its own (childPeakGrowthMiB); the bar is 2 s and 400 MB for
// the refusals and under 1 GB at the bound.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include "BenchSupport.h"
#include "ChildPeakMemory.h"
#include "CmykColorValue.h"
#include "Customization.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "Cxf3OBCProfileFile.h"
#include "Cxf3PatchSetFile.h"
#include "CxfFile.h"
#include "CxfIO.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterModelsFuzzSupport.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowFuzzSupport.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir folder;
    return folder;
}

constexpr int kLargestChart = 6000;

QList<ZVCT::Patch> chartPatches(int n)
{
    QList<ZVCT::Patch> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(
            QVector<double> { double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double((i * 3) % 101) }));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            QVector<double> samples(36);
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

// The measurement file writer's file of n patches, written once per count.
QString writtenChart(int n)
{
    const QString path = scratch().filePath(QStringLiteral("chart-%1.cxf").arg(n));
    if (QFile::exists(path))
        return path;
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setPatches(chartPatches(n), QStringLiteral("All"));
    std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, true, 3));
    auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(file.get());
    return writer && writer->saveChartAndWrite(chart, {}) ? path : QString();
}

// A one-patch file of the writer's with one object repeated into its collection until the file
// holds size bytes (count objects when size is 0), blanks after its root making up the rest.
QString grownFile(const QString& name, const QByteArray& object, long count, qint64 size)
{
    const QString path = scratch().filePath(name);
    if (QFile::exists(path))
        return path;
    QFile small(writtenChart(1));
    if (!small.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = small.readAll();
    const QByteArray mark = "<cc:ObjectCollection>";
    const int at = text.indexOf(mark);
    if (at < 0)
        return QString();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray head = text.left(at + mark.size()), tail = text.mid(at + mark.size());
    out.write(head);
    qint64 written = head.size();
    QByteArray block;
    for (int i = 0; i < 1000; ++i)
        block += object;
    const qint64 room = size > 0 ? size - tail.size() : 0;
    for (long made = 0; size > 0 ? written + block.size() <= room : made < count; made += 1000)
        written += out.write(block);
    while (size > 0 && written + object.size() <= room)
        written += out.write(object);
    written += out.write(tail);
    if (size > 0 && written < size)
        out.write(QByteArray(int(size - written), ' '));
    return path;
}

const QByteArray kXyzObject
    = "<cc:Object ObjectType=\"Measurement\" Name=\"\" Id=\"x\"><cc:ColorValues><cc:ColorCIEXYZ "
      "ColorSpecification=\"Kaleon_Measurement\"><cc:X>41.2</cc:X><cc:Y>21.3</cc:Y>"
      "<cc:Z>1.9</cc:Z></cc:ColorCIEXYZ></cc:ColorValues></cc:Object>\n";

QByteArray spectralObject()
{
    QByteArray values;
    for (int k = 0; k < 36; ++k)
        values += (k ? " " : "") + QByteArray::number(0.05 + 0.9 * std::fabs(std::sin(0.1 * k + 0.37)), 'g', 17);
    return "      <cc:Object ObjectType=\"Measurement\" Name=\"\" Id=\"s\">\n        <cc:ColorValues>\n"
           "          <cc:ReflectanceSpectrum ColorSpecification=\"Kaleon_Measurement\" StartWL=\"380\">"
        + values + "</cc:ReflectanceSpectrum>\n        </cc:ColorValues>\n      </cc:Object>\n";
}

QString millionObjects()
{
    return grownFile(QStringLiteral("million.cxf"), kXyzObject, 1000000, 0);
}

QString atBound(int kind)
{
    switch (kind) {
    case 0:
        return grownFile(QStringLiteral("bound-xyz.cxf"), kXyzObject, 0, CxfIO::kMaxFileBytes);
    case 1:
        return grownFile(QStringLiteral("bound-spectra.cxf"), spectralObject(), 0, CxfIO::kMaxFileBytes);
    default:
        return grownFile(QStringLiteral("bound-elements.cxf"), "<a/>", 0, CxfIO::kMaxFileBytes);
    }
}

// Each road: the patches it read, or -1 when it read nothing.
int printerWorkflowFile(const QString& path)
{
    // The printer models the workflow file fills.
    VelquorFuzz::printerModels();
    int version = 0;
    std::unique_ptr<Cxf3OBCProfileFile> in(Cxf3OBCProfileFile::open(path, version));
    TestChartInfo chart;
    OBCInfo obc;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
    QMap<QString, QString> attributes;
    PrinterQAInfo qa;
    if (!in || !in->loadWorkflow(chart, obc, settings, lighting, attributes, qa))
        return -1;
    return VelquorFuzz::printerModels().chart.patches().size();
}

int measurementFile(const QString& path)
{
    int version = 0;
    std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, version));
    TestChartInfo chart;
    if (!file || !file->load(chart, eWorkflowPrinterProfileEasy))
        return -1;
    return chart.patches().size();
}

int displayMeasurementFile(const QString& path)
{
    Cxf3DisplayMeasurementFile reader(nullptr);
    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo info;
    if (!reader.loadDisplayMeasurements(path, options, info, 19))
        return -1;
    const int read = info.measurements(0).size();
    info.clearPatchLists();
    return read;
}

int colourFile(const QString& path)
{
    CxfFile file;
    QStringList groups;
    if (!file.open(path) || !file.parse() || !file.getObjectTypes(groups))
        return -1;
    return groups.size();
}

using Road = std::function<int(const QString&)>;

// The printer roads throw on a file they cannot open; their callers take that as no file.
int through(const Road& road, const QString& path)
{
    try {
        return road(path);
    } catch (const Exception&) {
        return -1;
    }
}
const Road kRoads[] = { printerWorkflowFile, measurementFile, displayMeasurementFile, colourFile };
const char* const kRoadNames[]
    = { "printer workflow file", "measurement file", "display measurement file", "colour file" };

// expected: -1 refused, 0 any outcome (a file at the bound need not be a workflow), n > 0 that many.
void measure(benchmark::State& state, const QString& path, const Road& road, int expected)
{
    if (path.isEmpty()) {
        state.SkipWithError("the file was not made");
        return;
    }
    // The child first: forked after the timed reads, it would start with their freed memory mapped.
    const ChildPeakMemory child = runInChild([&] { return through(road, path) == -1 ? 0 : 1; }, 300);
    double longest = 0;
    int read = -2;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        read = through(road, path);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (!child.finished || (expected == -1 && read != -1) || (expected > 0 && read != expected))
        state.SkipWithError("the file was not read as expected");
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    state.counters["read"] = read;
    state.counters["longestSeconds"] = longest;
    state.counters["childPeakGrowthMiB"] = double(child.peakGrowthKiB) / 1024.0;
}

void BM_LargestChart(benchmark::State& state)
{
    state.SetLabel(kRoadNames[1]);
    measure(state, writtenChart(kLargestChart), kRoads[1], kLargestChart);
}
BENCHMARK(BM_LargestChart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MillionObjects(benchmark::State& state)
{
    state.SetLabel(kRoadNames[state.range(0)]);
    measure(state, millionObjects(), kRoads[state.range(0)], -1);
}
BENCHMARK(BM_MillionObjects)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// range(0): XYZ objects, spectral objects, empty elements; range(1): the road.
void BM_AtTheBound(benchmark::State& state)
{
    static const char* const kinds[] = { "XYZ objects", "spectral objects", "empty elements" };
    state.SetLabel(std::string(kinds[state.range(0)]) + ", " + kRoadNames[state.range(1)]);
    measure(state, atBound(int(state.range(0))), kRoads[state.range(1)], 0);
}
BENCHMARK(BM_AtTheBound)->ArgsProduct({ { 0, 1, 2 }, { 0, 1, 2, 3 } })->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    Customization::setInstanceForTests(new VelquorFuzz::PlainEdition);
    // The boxes a refused file raises are answered at once.
    VelquorFuzz::QuietPrompts prompts;
    PromptService::setInstance(&prompts);
    WorkFlow::createInstance(eWorkflowPrinterProfileEasy);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, TestChartColorSpaceCMYK);
    const int result = runRegisteredBenchmarks(argc, argv);
    delete WorkFlow::getInstance();
    PromptService::setInstance(nullptr);
    return result;
}
