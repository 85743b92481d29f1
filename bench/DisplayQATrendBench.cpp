// The display QA trend: reading and removing a day on a trend file of 5,000 entries, and handing
// five years of daily values (1,826 points) to the trend plot.
#include <QApplication>
#include <QDate>
#include <QFile>

#include "BenchSupport.h"
#include "DisplayQATrendingFile.h"
#include "TrendingCurvePlot.h"

namespace {

// Builds a synthetic trend file in memory, writes it where DisplayQATrendingFile looks for kId,
// and times that class's read and remove calls on it. The plot benchmark touches no file: it hands
// a map keyed by the same stamps to a TrendingCurvePlot. Each file benchmark writes its own input
// first, so neither depends on the other having run.
const QString kId = QStringLiteral("bench-display");

QString stamp(const QDate& date, int second)
{
    return QStringLiteral("%1 - 09:%2:%3")
        .arg(date.toString(QStringLiteral("yyyy MM dd")))
        .arg(second / 60 % 60, 2, 10, QChar('0'))
        .arg(second % 60, 2, 10, QChar('0'));
}

// 5,000 entries over 1,000 days, five a day.
QByteArray trendFile()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Trending>\n";
    // Entry i falls on day i / 5 at second i % 5: entry 7 is 2015 01 02 at 09:00:02, and the last
    // day is 2017 09 26.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("    <Measurement MeasurementTime=\"%1\" AverageDeltaE=\"%2\"/>\n")
                    .arg(stamp(QDate(2015, 1, 1).addDays(i / 5), i % 5))
                    .arg(QString::number(0.2 + (i % 37) * 0.05, 'f', 2))
                    .toLatin1();
    return text + "</Trending>\n";
}

void writeTrend(const QByteArray& bytes)
{
    QFile out(DisplayQATrendingFile::trendFilePath(kId));
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

void BM_ReadTrend5000(benchmark::State& state)
{
    writeTrend(trendFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(DisplayQATrendingFile::readTrendData(kId));
}
BENCHMARK(BM_ReadTrend5000)->Unit(benchmark::kMillisecond);

void BM_RemoveDayOf5000(benchmark::State& state)
{
    const QByteArray bytes = trendFile();
    for (auto _ : state) {
        state.PauseTiming();
        // Removal changes the file, so each pass needs the full one again, written with the clock
        // stopped.
        writeTrend(bytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DisplayQATrendingFile::removeMeasurements(kId, QStringLiteral("2016 03 07")));
    }
}
BENCHMARK(BM_RemoveDayOf5000)->Unit(benchmark::kMillisecond);

void BM_PlotFiveYearsDaily(benchmark::State& state)
{
    QMap<QString, double> data;
    // 2015 to 2019 with one leap day. The zero-padded stamps make the map's string order the date
    // order.
    for (int d = 0; d < 1826; ++d)
        data.insert(stamp(QDate(2015, 1, 1).addDays(d), 0), 0.3 + (d % 23) * 0.07);
    TrendingCurvePlot plot;
    plot.initPlot();
    plot.resize(800, 500);
    for (auto _ : state)
        plot.setTrendData(data);
}
BENCHMARK(BM_PlotFiveYearsDaily)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
