// CxF3 files on four of the program's roads (the printer workflow file, the measurement file, the
// display measurement file and the importing pages' colour file) against the one size bound:
// the largest chart the program takes (kZVCxf3LargestChartPatches eight-ink patches in M0, M1 and
// M2, the conditions the measurement file writer takes, at 36 bands, as it leaves them), written
// through the measurement file and the printer workflow file and read back by each; the largest
// generated chart (6,000 CMYK patches); 10^6 Measurement objects of one XYZ each (some 220 MB),
// which every road refuses by its size; and four files exactly at the bound: the same XYZ objects
// (more colours than the engine takes), spectral objects (fewer), empty elements, the most nodes a
// text of that size can hold, and one element of as many attributes as the engine takes. Each
// case's peak is taken in a child of its own (childPeakGrowthMiB); the bar is 2 s and 400 MB for
// the refusals and under 1 GB at the bound. Then the Patch Set step's road for one file at the bound:
// a valid 10-patch patch-set file padded with blank lines (LF or CR LF) to just under the bound and
// to half of it, opened by the plain-file door, loaded, and copied for the assets from the bytes read;
// the whole process's peak (peakRssMiB) is what the program would cost, under 256 MB. The same file
// through the patch-set editor's Load, and a test chart file of 10 patches padded likewise through
// the Test Chart step's load.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
#include "CxfWrapper.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "ExtraInkColorValues.h"
#include "FileSave/PlainFileQt.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PatchSetEditorModel.h"
#include "PatchSetModel.h"
#include "PrinterModelsFuzzSupport.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartWrapper.h"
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

constexpr int kLargestGenerated = kZVCxf3LargestGeneratedChart;
constexpr int kLargestChart = kZVCxf3LargestChartPatches;

// CMYK, or eight inks for the largest chart taken; measured in M0, M1 and M2, or in M2 alone.
QList<ZVCT::Patch> chartPatches(int n, bool eightInks, bool m2Only = false)
{
    QList<ZVCT::Patch> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        QVector<double> inks { double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double((i * 3) % 101) };
        if (eightInks)
            inks << double((i * 5) % 100) + 0.123456789 << double((i * 11) % 101) << double((i * 17) % 101)
                 << double((i * 19) % 101);
        patch.addTargetColor(eightInks ? new ZVCT::EightColorValue(inks) : new ZVCT::CmykColorValue(inks));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            if (m2Only && mode != eIlluminationM2)
                continue;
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

void fillChart(TestChartInfo& chart, int n)
{
    const bool eightInks = n == kLargestChart;
    chart.setColorSpace(eightInks ? TestChartColorSpaceCMYKPlus4 : TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setPatches(chartPatches(n, eightInks), QStringLiteral("All"));
}

// The measurement file writer's file of n patches, written once per count.
QString writtenChart(int n)
{
    const QString path = scratch().filePath(QStringLiteral("chart-%1.cxf").arg(n));
    if (QFile::exists(path))
        return path;
    TestChartInfo chart;
    fillChart(chart, n);
    std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, true, 3));
    auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(file.get());
    return writer && writer->saveChartAndWrite(chart, {}) ? path : QString();
}

// The printer workflow file of the largest chart, as the profiling pages save it.
QString writtenWorkflow()
{
    const QString path = scratch().filePath(QStringLiteral("largest.pwxf"));
    if (QFile::exists(path))
        return path;
    VelquorFuzz::PrinterModels& models = VelquorFuzz::printerModels();
    fillChart(models.chart, kLargestChart);
    ProfileSettingsInfo settings;
    settings.setColorSpace(int(TestChartColorSpaceCMYKPlus4));
    LightingInfo lighting;
    lighting.viewIlluminant = ViewingIlluminant(5000.0);
    std::unique_ptr<Cxf3OBCProfileFile> file(Cxf3OBCProfileFile::create(path, 3));
    const bool saved = file && file->saveWorkflow(models.chart, models.obc, settings, lighting, {});
    models.chart.setPatches({}, QStringLiteral("All"));
    return saved ? path : QString();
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

// One element of as many attributes as the engine takes, blanks making up the bound.
QString attributesAtBound()
{
    const QString path = scratch().filePath(QStringLiteral("bound-attributes.cxf"));
    if (QFile::exists(path))
        return path;
    QFile small(writtenChart(1));
    if (!small.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = small.readAll();
    const long room = long(kZVCxf3MaximumAttributes) - long(text.count('='));
    const QByteArray mark = "</cc:FileInformation>";
    const int at = text.indexOf(mark);
    if (at < 0 || room <= 0)
        return QString();
    QByteArray element = "<a";
    element.reserve(int(room) * 12 + 8);
    for (long i = 0; i < room; ++i)
        element += " a" + QByteArray::number(qlonglong(i), 36) + "=\"\"";
    element += "/>";
    text.insert(at, element);
    if (text.size() > CxfIO::kMaxFileBytes)
        return QString();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(text);
    out.write(QByteArray(int(CxfIO::kMaxFileBytes - text.size()), ' '));
    return path;
}

QString atBound(int kind)
{
    switch (kind) {
    case 3:
        return attributesAtBound();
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

// range(0): 0 the largest chart taken through the measurement file, 1 through the printer workflow
// file, 2 the largest generated chart through the measurement file.
void BM_LargestChart(benchmark::State& state)
{
    static const char* const kinds[] = { "largest chart taken, measurement file",
        "largest chart taken, printer workflow file", "largest generated chart, measurement file" };
    state.SetLabel(kinds[state.range(0)]);
    const int n = state.range(0) == 2 ? kLargestGenerated : kLargestChart;
    const auto started = std::chrono::steady_clock::now();
    const QString path = state.range(0) == 1 ? writtenWorkflow() : writtenChart(n);
    state.counters["writeSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    QFile written(path);
    if (written.open(QIODevice::ReadOnly)) {
        // What the reader's bounds count of the file: its bytes, tags, '=' and colour elements.
        const QByteArray text = written.readAll();
        static const QRegularExpression colour(
            QStringLiteral("^<(\\w+:)?(ReflectanceSpectrum|EmissiveSpectrum|ColorCIELab|ColorCIEXYZ|ColorValue|ColorRGB|"
                           "ColorCMYK|ColorCMYKPlusN)[\\s/>]"));
        int colours = 0;
        for (int at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at + 1))
            colours += colour.match(QString::fromLatin1(text.mid(at, 40))).hasMatch() ? 1 : 0;
        state.counters["tags"] = text.count('<');
        state.counters["endTags"] = text.count("</");
        state.counters["equals"] = text.count('=');
        state.counters["colourElements"] = colours;
        int texts = 0;
        for (int at = text.indexOf('>'); at >= 0; at = text.indexOf('>', at + 1)) {
            int k = at + 1;
            while (k < text.size() && text.at(k) != '<' && QChar::isSpace(uchar(text.at(k))))
                ++k;
            texts += k < text.size() && text.at(k) != '<' ? 1 : 0;
        }
        state.counters["texts"] = texts;
    }
    measure(state, path, kRoads[state.range(0) == 1 ? 0 : 1], n);
}
BENCHMARK(BM_LargestChart)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MillionObjects(benchmark::State& state)
{
    state.SetLabel(kRoadNames[state.range(0)]);
    measure(state, millionObjects(), kRoads[state.range(0)], -1);
}
BENCHMARK(BM_MillionObjects)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// range(0): XYZ objects, spectral objects, empty elements; range(1): the road.
void BM_AtTheBound(benchmark::State& state)
{
    static const char* const kinds[] = { "XYZ objects", "spectral objects", "empty elements", "attributes" };
    state.SetLabel(std::string(kinds[state.range(0)]) + ", " + kRoadNames[state.range(1)]);
    measure(state, atBound(int(state.range(0))), kRoads[state.range(1)], 0);
}
BENCHMARK(BM_AtTheBound)->ArgsProduct({ { 0, 1, 2, 3 }, { 0, 1, 2, 3 } })->Unit(benchmark::kMillisecond)->Iterations(1);

// The patch-set writer's file of 10 CMYK patches, padded with blank lines to size bytes.
QString padded(const QString& small, qint64 size, bool crlf);

QString paddedPatchSet(qint64 size, bool crlf)
{
    const QString small = scratch().filePath(QStringLiteral("ten.pxf"));
    if (!QFile::exists(small)) {
        TestChartInfo chart;
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setPatches(chartPatches(10, false), QStringLiteral("All"));
        TestChartWrapper generator;
        PatchSetModel model(&generator, nullptr, &chart);
        if (!model.savePatchSet(small, QStringLiteral("Patch set files (*.pxf)")))
            return QString();
    }
    return padded(small, size, crlf);
}

// The file small with its line ends made CR LF or left, blank lines after it up to size bytes.
QString padded(const QString& small, qint64 size, bool crlf)
{
    const QFileInfo info(small);
    const QString path = info.dir().filePath(
        QStringLiteral("padded-%1-%2.%3").arg(size).arg(crlf ? "crlf" : "lf", info.suffix()));
    if (QFile::exists(path))
        return path;
    QFile in(small);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = in.readAll();
    const QByteArray end = crlf ? "\r\n" : "\n";
    if (crlf)
        text.replace("\n", "\r\n");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || text.size() > size)
        return QString();
    qint64 written = out.write(text);
    const QByteArray line = QByteArray(78, ' ') + end;
    QByteArray block;
    for (int i = 0; i < 4096; ++i)
        block += line;
    while (written + block.size() <= size)
        written += out.write(block);
    while (written + line.size() <= size)
        written += out.write(line);
    return path;
}

// The step's door, its load and the copy of the bytes read: the patches read, -1 for none.
int patchSetStep(const QString& path)
{
    QFile file;
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly | QIODevice::Text, opened))
        return -1;
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    TestChartWrapper generator;
    PatchSetModel model(&generator, nullptr, &chart);
    if (!model.loadPatchSetFile(file, path))
        return -1;
    const QByteArray copied = filesave::bytesRead(file);
    const QString copy = scratch().filePath(QStringLiteral("asset-copy.pxf"));
    QFile asset(copy);
    const bool kept = asset.open(QIODevice::WriteOnly) && asset.write(copied) == copied.size();
    asset.close();
    QFile::remove(copy);
    return kept && copied.size() == QFile(path).size() ? chart.patches().size() : -1;
}

// range(0): 0 LF, 1 CR LF; range(1): 1 just under the bound, 2 half of it.
void BM_PatchSetStepAtTheBound(benchmark::State& state)
{
    const bool crlf = state.range(0) == 1;
    const qint64 size = CxfIO::kMaxFileBytes / state.range(1) - (state.range(1) == 1 ? 1 : 0);
    const std::string label
        = std::string("10 patches padded to ") + std::to_string(size) + (crlf ? " bytes, CR LF" : " bytes, LF");
    state.SetLabel(label);
    const QString path = paddedPatchSet(size, crlf);
    if (path.isEmpty()) {
        state.SkipWithError("the file was not made");
        return;
    }
    // The whole process's peak: the child's own pages at its start and what the road adds.
    const ChildPeakMemory child = runInChild(
        [&] {
            rusage usage {};
            const int read = patchSetStep(path);
            getrusage(RUSAGE_SELF, &usage);
            std::fprintf(stderr, "patch-set step, %s: %d patches, process peak %.1f MiB\n", label.c_str(), read,
                double(usage.ru_maxrss) / 1024.0);
            return read == 10 ? 1 : 0;
        },
        300);
    int read = -2;
    for (auto _ : state)
        read = patchSetStep(path);
    if (!child.finished || child.result != 1 || read != 10)
        state.SkipWithError("the file was not read as expected");
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    state.counters["childPeakGrowthMiB"] = double(child.peakGrowthKiB) / 1024.0;
}
BENCHMARK(BM_PatchSetStepAtTheBound)->ArgsProduct({ { 0, 1 }, { 1, 2 } })->Unit(benchmark::kMillisecond)->Iterations(1);


// The measurement writer's file of 8,000 CMYK patches measured in M2, its objects repeated times
// over with ids of their own: the chart of 8,000 x times patches the writers no longer make.
QString repeatedChart(int times)
{
    const QString path = scratch().filePath(QStringLiteral("repeated-%1.cxf").arg(times));
    if (QFile::exists(path))
        return path;
    const QString small = scratch().filePath(QStringLiteral("m2-8000.cxf"));
    if (!QFile::exists(small)) {
        TestChartInfo chart;
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setMeasurementDevice(1);
        chart.setPatches(chartPatches(kLargestChart, false, true), QStringLiteral("All"));
        std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(small, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(file.get());
        if (!writer || !writer->saveChartAndWrite(chart, {}))
            return QString();
    }
    QFile in(small);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = in.readAll();
    const int first = text.indexOf("<cc:Object ");
    const int end = text.indexOf("</cc:ObjectCollection>");
    if (first < 0 || end < first)
        return QString();
    const QByteArray objects = text.mid(first, end - first);
    QByteArray grown = text.left(end);
    for (int k = 1; k < times; ++k)
        grown += QByteArray(objects).replace("Id=\"", "Id=\"r" + QByteArray::number(k));
    grown += text.mid(end);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(grown) != grown.size())
        return QString();
    return path;
}

// A file of the writer's with blanks after its root up to size bytes: still the same document.
QString paddedTo(const QString& written, qint64 size)
{
    const QString path = written + QStringLiteral(".padded");
    if (QFile::exists(path))
        return path;
    if (!QFile::copy(written, path))
        return QString();
    QFile out(path);
    if (!out.open(QIODevice::Append) || out.size() > size)
        return QString();
    const QByteArray line = QByteArray(79, ' ') + '\n';
    QByteArray block;
    for (int i = 0; i < 4096; ++i)
        block += line;
    qint64 at = out.size();
    while (at + block.size() <= size)
        at += out.write(block);
    while (at + line.size() <= size)
        at += out.write(line);
    if (at < size)
        out.write(QByteArray(int(size - at), ' '));
    return path;
}

// The Measurement page's drop and Import: the plain-file door, the measurement file of what it
// read, the model's read into the workflow's chart, and the copy of the bytes read for the assets.
// The patches of the workflow's chart after it, -1 when the model refused the file.
int measurementPage(const QString& path)
{
    QFile file;
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, opened))
        return -1;
    TestChartInfo chart;
    chart.setColorSpace(WorkflowModel::getCurrentColorSpace());
    MeasurementModel model(nullptr, &chart);
    const MeasurementModelServices& services = MeasurementModel::services();
    Cxf3MeasurementFile* read = services.openOpenedMeasurementFile(file, path);
    if (!read)
        return -1;
    QString error;
    const bool taken = model.deSerializeAndUpdate(read, error);
    services.releaseFile(read);
    const QByteArray copied = filesave::bytesRead(file);
    return taken && copied.size() == QFile(path).size() ? chart.patches().size() : -1;
}

// The whole process's peak of road on path, in a child of its own, printed and kept as counters.
void processPeak(benchmark::State& state, const std::string& label, const QString& path,
    const std::function<int(const QString&)>& road, int expected, int colorSpace)
{
    state.SetLabel(label);
    if (path.isEmpty()) {
        state.SkipWithError("the file was not made");
        return;
    }
    double peakMiB = 0;
    const ChildPeakMemory child = runInChild(
        [&] {
            // The workflow of the chart's inks, so that the page takes what it reads.
            WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, colorSpace);
            const int read = through(road, path);
            rusage usage {};
            getrusage(RUSAGE_SELF, &usage);
            std::fprintf(stderr, "%s: %.1f MB, %d patches, process peak %.1f MiB\n", label.c_str(),
                double(QFile(path).size()) / 1e6, read, double(usage.ru_maxrss) / 1024.0);
            return int(std::min<long>(usage.ru_maxrss / 1024, 100000)) * 100000 + (read + 1);
        },
        300);
    const int read = child.finished ? child.result % 100000 - 1 : -2;
    peakMiB = child.finished ? double(child.result / 100000) : 0;
    for (auto _ : state) {
    }
    if (!child.finished || read != expected)
        state.SkipWithError("the file was not read as expected");
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    state.counters["read"] = read;
    state.counters["processPeakMiB"] = peakMiB;
    state.counters["childPeakGrowthMiB"] = double(child.peakGrowthKiB) / 1024.0;
}

// range(0): 0 the 40,000-patch measurement file through the Measurement page (refused), 1 the
// largest chart's measurement file padded to just under the bound through the page (read whole),
// 2 the largest chart's printer workflow file padded likewise, opened as a workflow (read whole).
void BM_MeasurementAndWorkflowFilesAtTheBound(benchmark::State& state)
{
    const qint64 under = CxfIO::kMaxFileBytes - 1;
    switch (state.range(0)) {
    case 0:
        processPeak(state, "40,000 patches in M2, measurement page", repeatedChart(5), measurementPage, -1,
            TestChartColorSpaceCMYK);
        break;
    case 1:
        processPeak(state, "largest chart padded to the bound, measurement page",
            paddedTo(writtenChart(kLargestChart), under), measurementPage, kLargestChart,
            TestChartColorSpaceCMYKPlus4);
        break;
    default:
        processPeak(state, "largest chart padded to the bound, printer workflow file", paddedTo(writtenWorkflow(), under),
            printerWorkflowFile, kLargestChart, TestChartColorSpaceCMYKPlus4);
        break;
    }
}
BENCHMARK(BM_MeasurementAndWorkflowFilesAtTheBound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The Test Chart step's file of 10 CMYK patches, padded as the patch-set file is.
QString paddedTestChart(qint64 size, bool crlf)
{
    const QString small = scratch().filePath(QStringLiteral("ten.txf"));
    if (!QFile::exists(small)) {
        TestChartInfo chart;
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setPatches(chartPatches(10, false), QStringLiteral("All"));
        TestChartWrapper generator;
        TestChartModel model(&generator, CxfWrapper::getInstance(), &chart);
        if (!model.saveTestChart(small, QStringLiteral("Test chart files (*.txf)")))
            return QString();
    }
    return padded(small, size, crlf);
}

// The patch-set editor's Load of a .pxf and the Test Chart step's load of a .txf, each from the
// path as their pages hand it over: the patches read, -1 for none.
int patchSetEditor(const QString& path)
{
    PatchSetEditorModel model(nullptr);
    if (!model.loadPatchSetFile(path, QStringLiteral("Patch set files (*.pxf)")))
        return -1;
    return model.patches().size();
}

int testChartStep(const QString& path)
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    TestChartWrapper generator;
    TestChartModel model(&generator, CxfWrapper::getInstance(), &chart);
    if (model.loadTestChart(path) != 0)
        return -1;
    return chart.patches().size();
}

// range(0): 0 the patch-set editor, 1 the Test Chart step; range(1): 0 LF, 1 CR LF. The file just
// under the bound; the whole process's peak in a child of its own.
void BM_EditorAndTestChartAtTheBound(benchmark::State& state)
{
    const bool editor = state.range(0) == 0;
    const bool crlf = state.range(1) == 1;
    const qint64 size = CxfIO::kMaxFileBytes - 1;
    const std::string label = std::string(editor ? "patch-set editor" : "test chart step") + ", 10 patches padded to "
        + std::to_string(size) + (crlf ? " bytes, CR LF" : " bytes, LF");
    processPeak(state, label, editor ? paddedPatchSet(size, crlf) : paddedTestChart(size, crlf),
        editor ? patchSetEditor : testChartStep, 10, TestChartColorSpaceCMYK);
}
BENCHMARK(BM_EditorAndTestChartAtTheBound)->ArgsProduct({ { 0, 1 }, { 0, 1 } })->Unit(benchmark::kMillisecond)->Iterations(1);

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
    installMeasurementFileReaders();
    const int result = runRegisteredBenchmarks(argc, argv);
    delete WorkFlow::getInstance();
    PromptService::setInstance(nullptr);
    return result;
}
