// Log lines from several threads into one log file, each line flushed as it is written.
#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "Logger.h"

namespace {

constexpr int kLines = 100000;
constexpr int kThreads = 4;

void InfoLinesFromFourThreads(benchmark::State& state)
{
    Logger* logger = Logger::getLogger(QStringLiteral("BenchLogger.txt"));
    const QString text = QStringLiteral("Measured patch with Lab 52.3104 -12.0071 33.9882");
    for (auto _ : state) {
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([logger, &text] {
                for (int i = 0; i < kLines / kThreads; ++i)
                    logger->info(text);
            });
        }
        for (std::thread& writer : writers)
            writer.join();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(InfoLinesFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The log folder is read from the state home when the logger is made.
    const PrivateBenchHome home;
    if (!home.isValid()) {
        std::fprintf(stderr, "logger_bench: cannot make a temporary folder\n");
        return 1;
    }
    return runRegisteredBenchmarks(argc, argv);
}
