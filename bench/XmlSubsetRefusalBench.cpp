// Documents whose internal subset costs Qt's reader seconds and gigabytes before it reports the
// document type (one parameter entity used 100,000 times, 60,000 attribute list declarations),
// refused from their bytes: the scan every reader runs first, and the readers of the QA trend,
// the calibration file and the update feed end to end. Each case's peak is taken in a child of
// its own (childPeakGrowthMiB); the bound is 0.1 s and 64 MB. The second argument places the
// document type: first in the prolog (0), second after a bare one (1), inside the root (2).
//
// Then start tags that cost a parser the square of what they carry, in a chart layout of 1.3 MB:
// 130,000 attributes on its root (argument 0), 36,000 namespace declarations with as many
// prefixed elements (1). BM_Unscanned* is what Qt's reader and libxml2 pay for them without the
// scan (each reader before it ran), once; the readers with the scan refuse them, each within 1 s
// and 100 MB.
// The Qt-free bindings first: their members may be named as Qt's keywords are.
#include "CxF/CxfModel.h"
#include "Fandeck/FandeckDocument.h"
#include "lmx/lmx.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <libxml/parser.h>

#include "BenchSupport.h"
#include "CalibrationFile.h"
#include "ChildPeakMemory.h"
#include "CostlyStartTags.h"
#include "DisplayQATrendingFile.h"
#include "Feed.h"
#include "MainLog.h"
#include "MatrixXMLParser.h"
#include "OrdvaneCalibrationFile.h"
#include "TestChartInfo.h"
#include "XMLPortavelFile.h"
#include "XmlSafety/XmlSafety.h"

#include <chrono>
#include <memory>

namespace {

QByteArray costly(benchmark::State& state, const std::string& root, const std::string& document, int uses = 100000)
{
    const auto which = size_t(state.range(0));
    const auto where = VelquorTest::Placement(state.range(1));
    return QByteArray::fromStdString(
        VelquorTest::placed(document, VelquorTest::costlySubsets(root, uses).at(which).doctype, where));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// One refusal timed in the loop, then once more in a child for its peak; `refused` says whether
// the reader said no.
void measure(benchmark::State& state, const QByteArray& bytes, const std::function<bool()>& refused)
{
    bool ok = true;
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ok = refused() && ok;
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const ChildPeakMemory child = runInChild([&refused] { return refused() ? 1 : 0; });
    if (!ok || !child.finished || child.result != 1)
        state.SkipWithError("the document was not refused");
    state.counters["KB"] = double(bytes.size()) / 1000.0;
    state.counters["longestSeconds"] = longest;
    state.counters["childPeakGrowthMiB"] = double(child.peakGrowthKiB) / 1024.0;
}

const char* const kPlain = "<?xml version=\"1.0\"?>\n<r/>\n";

void BM_ByteScan(benchmark::State& state)
{
    const QByteArray bytes = costly(state, "r", kPlain);
    measure(state, bytes, [&bytes] { return xmlsafety::declaresInternalSubset(bytes); });
}
BENCHMARK(BM_ByteScan)->ArgsProduct({ { 0, 1 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

void BM_QATrendRead(benchmark::State& state)
{
    const QByteArray bytes = costly(state, "Trending",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Trending>\n"
        "    <Measurement MeasurementTime=\"2015 03 07 - 09:00:00\" AverageDeltaE=\"0.42\"/>\n</Trending>\n");
    const QString id = QStringLiteral("bench-costly");
    if (!writeFile(DisplayQATrendingFile::trendFilePath(id), bytes))
        state.SkipWithError("no trend file");
    measure(state, bytes, [&id] { return DisplayQATrendingFile::readTrendData(id).isEmpty(); });
}
BENCHMARK(BM_QATrendRead)->ArgsProduct({ { 0, 1 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

void BM_CalibrationHeader(benchmark::State& state)
{
    const QByteArray bytes = costly(state, "Calibration",
        "<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n<?display_identifier id=\"X1\"?>\n"
        "<Calibration/>\n");
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("costly.xml"));
    if (!writeFile(path, bytes))
        state.SkipWithError("no calibration file");
    measure(state, bytes, [&path] {
        QString schema, variant, identifier;
        return !ColorCalibration::CalibrationReader::readHeader(path, schema, variant, identifier);
    });
}
BENCHMARK(BM_CalibrationHeader)->ArgsProduct({ { 0, 1 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

// The feed's own length cap is 256 KB: the parameter entity used 80,000 times fits within it.
void BM_UpdateFeed(benchmark::State& state)
{
    const QByteArray bytes
        = costly(state, "feed", "<?xml version=\"1.0\"?>\n<feed><release version=\"2.0\"/></feed>\n", 80000);
    measure(state, bytes, [&bytes] {
        Duskwell::Release newest;
        QString failure;
        return !Duskwell::readNewestRelease(bytes, &newest, &failure)
            && failure == xmlsafety::declarationsRefusedText();
    });
}
BENCHMARK(BM_UpdateFeed)->ArgsProduct({ { 0 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

// The chart layout of the reference-chart workflow with each costly start tag.
QByteArray costlyLayout(benchmark::State& state)
{
    QFile in(QStringLiteral(VELQUOR_LAYOUT_FIXTURE));
    if (!in.open(QIODevice::ReadOnly))
        state.SkipWithError("no layout fixture");
    const std::string layout = in.readAll().toStdString();
    if (state.range(0) == 0)
        return QByteArray::fromStdString(VelquorTest::withRoot(layout, VelquorTest::manyAttributes(130000), ""));
    std::string prefixed;
    for (int i = 0; i < 36000; ++i)
        prefixed += "<p" + std::to_string(i) + ":e/>";
    return QByteArray::fromStdString(VelquorTest::withRoot(layout, VelquorTest::manyDeclarations(36000), prefixed));
}

QString writeTemporary(benchmark::State& state, const QTemporaryDir& folder, const QByteArray& bytes)
{
    const QString path = folder.filePath(QStringLiteral("costly.xml"));
    if (!writeFile(path, bytes))
        state.SkipWithError("cannot write the document");
    return path;
}

void BM_StartTagScan(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    measure(state, bytes, [&bytes] { return !xmlsafety::refusalOf(bytes).isEmpty(); });
}
BENCHMARK(BM_StartTagScan)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_ChartLayoutStartTags(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    const QTemporaryDir folder;
    const QString path = writeTemporary(state, folder, bytes);
    measure(state, bytes, [&path] {
        TestChartInfo settings;
        XMLPortavelFile file(settings, mainLog());
        return !file.loadFile(path);
    });
}
BENCHMARK(BM_ChartLayoutStartTags)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_DisplayTechnologyStartTags(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    const QTemporaryDir folder;
    const QString path = writeTemporary(state, folder, bytes);
    measure(state, bytes, [&path] {
        QString error;
        const bool read = MatrixXMLParser::instance()->parse(path, error);
        MatrixXMLParser::resetForTests();
        return !read;
    });
}
BENCHMARK(BM_DisplayTechnologyStartTags)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_QATrendStartTags(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    const QString id = QStringLiteral("bench-start-tags");
    if (!writeFile(DisplayQATrendingFile::trendFilePath(id), bytes))
        state.SkipWithError("no trend file");
    measure(state, bytes, [&id] { return DisplayQATrendingFile::readTrendData(id).isEmpty(); });
}
BENCHMARK(BM_QATrendStartTags)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_CalibrationStartTags(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    const QTemporaryDir folder;
    const QString path = writeTemporary(state, folder, bytes);
    measure(state, bytes, [&path] {
        QString schema, variant, identifier;
        return !ColorCalibration::CalibrationReader::readHeader(path, schema, variant, identifier);
    });
}
BENCHMARK(BM_CalibrationStartTags)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_FandeckStartTags(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    const std::string text = bytes.toStdString();
    measure(state, bytes, [&text] {
        lmx::elmx_error code = lmx::ELMX_OK;
        const fandeck::Fandeck root(text, &code);
        return code == lmx::ELMX_MARKUP_BEYOND_BOUNDS;
    });
}
BENCHMARK(BM_FandeckStartTags)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_CxfModelStartTags(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    const std::string text = bytes.toStdString();
    measure(state, bytes, [&text] {
        lmx::elmx_error code = lmx::ELMX_OK;
        const cc::CxF document(text, &code);
        return code == lmx::ELMX_MARKUP_BEYOND_BOUNDS;
    });
}
BENCHMARK(BM_CxfModelStartTags)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The costly start tags of the size in two-byte units under a one-byte start declaring
// ISO-10646-UCS-2 (as libxml2 reads it after the declaration's encoding): 130,000 attributes on the
// root (0), 65,000 namespace declarations with as many prefixed elements (1).
std::string ucs2Costly(benchmark::State& state)
{
    const std::string plain = "<?xml version=\"1.0\"?>\n<r/>\n";
    if (state.range(0) == 0)
        return VelquorTest::ucs2Declared(VelquorTest::withRoot(plain, VelquorTest::manyAttributes(130000), ""));
    std::string prefixed;
    for (int i = 0; i < 65000; ++i)
        prefixed += "<p" + std::to_string(i) + ":e/>";
    return VelquorTest::ucs2Declared(VelquorTest::withRoot(plain, VelquorTest::manyDeclarations(65000), prefixed));
}

void BM_FandeckUcs2StartTags(benchmark::State& state)
{
    const std::string text = ucs2Costly(state);
    measure(state, QByteArray::fromStdString(text), [&text] {
        lmx::elmx_error code = lmx::ELMX_OK;
        const fandeck::Fandeck root(text, &code);
        return code == lmx::ELMX_MARKUP_BEYOND_BOUNDS;
    });
}
BENCHMARK(BM_FandeckUcs2StartTags)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_CxfModelUcs2StartTags(benchmark::State& state)
{
    const std::string text = ucs2Costly(state);
    measure(state, QByteArray::fromStdString(text), [&text] {
        lmx::elmx_error code = lmx::ELMX_OK;
        const cc::CxF document(text, &code);
        return code == lmx::ELMX_MARKUP_BEYOND_BOUNDS;
    });
}
BENCHMARK(BM_CxfModelUcs2StartTags)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// 8 MB of start tags of 256 attributes each, within the scan's bounds, in the calibration file (0),
// the QA trend file (1), the display technology list (2) and the chart layout (3).
void BM_EightMegabytesOfWideTags(benchmark::State& state)
{
    const std::string element = "<e" + VelquorTest::manyAttributes(256) + "/>\n";
    std::string body;
    while (body.size() < 8000000)
        body += element;
    const char* const roots[] = { "Calibration", "Trending", "DisplayTechnologies", "Layout" };
    const char* const root = roots[state.range(0)];
    const std::string head = state.range(0) == 0
        ? "<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n<?display_identifier id=\"X1\"?>\n"
        : "<?xml version=\"1.0\"?>\n";
    QString document = QString::fromStdString("<" + std::string(root) + ">\n" + body + "</" + root + ">\n");
    // The calibration file's body is scrambled as its writer leaves it.
    if (state.range(0) == 0)
        ColorCalibration::encrypt(document);
    const QByteArray bytes = QByteArray::fromStdString(head) + document.toUtf8();
    const QTemporaryDir folder;
    const QString path = writeTemporary(state, folder, bytes);
    const QString id = QStringLiteral("bench-wide-tags");
    switch (state.range(0)) {
    case 0:
        measure(state, bytes, [&path] {
            ColorCalibration::CalibrationState calibration;
            ColorCalibration::OrdvaneCalibrationReader reader(path);
            return !reader.read(&calibration);
        });
        break;
    case 1:
        if (!writeFile(DisplayQATrendingFile::trendFilePath(id), bytes))
            state.SkipWithError("no trend file");
        measure(state, bytes, [&id] { return DisplayQATrendingFile::readTrendData(id).isEmpty(); });
        break;
    case 2:
        measure(state, bytes, [&path] {
            QString error;
            const bool read = MatrixXMLParser::instance()->parse(path, error);
            MatrixXMLParser::resetForTests();
            return !read;
        });
        break;
    default:
        measure(state, bytes, [&path] {
            TestChartInfo settings;
            XMLPortavelFile file(settings, mainLog());
            return !file.loadFile(path);
        });
        break;
    }
}
BENCHMARK(BM_EightMegabytesOfWideTags)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Just under the 4 MiB bound, start tags of 256 attributes each that the readers read through: the
// calibration file's body of Profile elements, read as the program reads it (the header, then the
// body) (0), and the QA trend's Measurement elements (1).
void BM_WideTagsAtTheBound(benchmark::State& state)
{
    const bool calibration = state.range(0) == 0;
    const std::string element = calibration ? "<Profile path='p.icc'" + VelquorTest::manyAttributes(255) + "/>\n"
                                            : "<Measurement MeasurementTime='2015 03 07 - 09:00:00' AverageDeltaE='1'"
            + VelquorTest::manyAttributes(254) + "/>\n";
    const std::string head = calibration
        ? "<?xml version=\"1.0\"?>\n<?calibration_ordvane schema=\"1.0\"?>\n<?display_identifier id=\"X1\"?>\n"
        : "<?xml version=\"1.0\"?>\n";
    const char* const root = calibration ? "Calibration" : "Trending";
    const auto documentOf = [&](size_t elements) {
        std::string body;
        for (size_t i = 0; i < elements; ++i)
            body += element;
        QString document = QString::fromStdString("<" + std::string(root) + ">\n" + body + "</" + root + ">\n");
        // The calibration file's body is scrambled as its writer leaves it.
        if (calibration)
            ColorCalibration::encrypt(document);
        return QByteArray::fromStdString(head) + document.toUtf8();
    };
    // The most elements that stay within the bound.
    const qint64 bound = ColorCalibration::CalibrationReader::kMaxFileSize;
    size_t elements = size_t(bound) / (element.size() * 2);
    while (documentOf(elements + 64).size() <= bound)
        elements += 64;
    while (documentOf(elements + 1).size() <= bound)
        ++elements;
    const QByteArray bytes = documentOf(elements);
    const QTemporaryDir folder;
    const QString path = writeTemporary(state, folder, bytes);
    const QString id = QStringLiteral("bench-wide-tags-at-bound");
    std::function<bool()> read;
    if (calibration) {
        read = [&path] {
            ColorCalibration::CalibrationState state;
            std::unique_ptr<ColorCalibration::CalibrationReader> reader(
                ColorCalibration::CalibrationReader::factory(path, QStringLiteral("X1")));
            return reader->read(&state);
        };
    } else {
        if (!writeFile(DisplayQATrendingFile::trendFilePath(id), bytes))
            state.SkipWithError("no trend file");
        read = [&id] { return DisplayQATrendingFile::readTrendData(id).size() == 1; };
    }
    double longest = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ok = read() && ok;
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const ChildPeakMemory child = runInChild([&read] { return read() ? 1 : 0; }, 120);
    if (!ok || !child.finished || child.result != 1)
        state.SkipWithError("the file was not read");
    state.counters["KB"] = double(bytes.size()) / 1000.0;
    state.counters["longestSeconds"] = longest;
    state.counters["childPeakGrowthMiB"] = double(child.peakGrowthKiB) / 1024.0;
}
BENCHMARK(BM_WideTagsAtTheBound)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the parsers pay without the scan: the time of one read, and its peak in a child.
void measureUnscanned(benchmark::State& state, const QByteArray& bytes, const std::function<void()>& parse)
{
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        parse();
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const ChildPeakMemory child = runInChild(
        [&parse] {
            parse();
            return 1;
        },
        600);
    state.counters["KB"] = double(bytes.size()) / 1000.0;
    state.counters["longestSeconds"] = longest;
    state.counters["childPeakGrowthMiB"] = double(child.peakGrowthKiB) / 1024.0;
}

void BM_UnscannedQtReader(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    measureUnscanned(state, bytes, [&bytes] {
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.readNext();
        benchmark::DoNotOptimize(reader.hasError());
    });
}
BENCHMARK(BM_UnscannedQtReader)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UnscannedLibxml2(benchmark::State& state)
{
    const QByteArray bytes = costlyLayout(state);
    measureUnscanned(state, bytes, [&bytes] {
        xmlDocPtr document = xmlReadMemory(bytes.constData(), bytes.size(), nullptr, nullptr,
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (document)
            xmlFreeDoc(document);
    });
}
BENCHMARK(BM_UnscannedLibxml2)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// What a megabyte that stays within the bounds costs: elements of 256 attributes each (0), and
// prefixed elements under 64 declarations (1), passed by the scan and read by Qt's reader.
void BM_WithinTheBounds(benchmark::State& state)
{
    std::string body;
    std::string root = "<r";
    if (state.range(0) == 0) {
        const std::string element = "<e" + VelquorTest::manyAttributes(256) + "/>\n";
        while (body.size() < 1000000)
            body += element;
    } else {
        root += VelquorTest::manyDeclarations(64);
        for (int i = 0; body.size() < 1000000; ++i)
            body += "<p" + std::to_string(i % 64) + ":e/>";
    }
    const QByteArray bytes = QByteArray::fromStdString(root + ">" + body + "</r>");
    measureUnscanned(state, bytes, [&bytes] {
        if (!xmlsafety::refusalOf(bytes).isEmpty())
            return;
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.readNext();
        benchmark::DoNotOptimize(reader.hasError());
    });
    if (!xmlsafety::refusalOf(bytes).isEmpty())
        state.SkipWithError("refused within the bounds");
}
BENCHMARK(BM_WithinTheBounds)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
