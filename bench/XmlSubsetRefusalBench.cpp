// Documents whose internal subset costs Qt's reader seconds and gigabytes before it reports the
// document type (one parameter entity used 100,000 times, 60,000 attribute list declarations),
// refused from their bytes: the scan every reader runs first, and the readers of the QA trend,
// the calibration file and the update feed end to end. Each case's peak is taken in a child of
// its own (childPeakGrowthMiB); the bound is 0.1 s and 64 MB. The second argument places the
// document type: first in the prolog (0), second after a bare one (1), inside the root (2).
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "CalibrationFile.h"
#include "ChildPeakMemory.h"
#include "CostlySubsets.h"
#include "DisplayQATrendingFile.h"
#include "Feed.h"
#include "XmlSafety/XmlSafety.h"

#include <chrono>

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

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    QCoreApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
