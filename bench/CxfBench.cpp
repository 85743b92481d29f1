// CxF3 documents of a large printer chart: targets with M0, M1 and M2 spectra, attributes and
// printer parameters, written to a file and read back through the stream base, beside the
// outside reader cxf2ti3 converting the same file.
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChildPeakMemory.h"
#include "CxfIO.h"
#include "Kaleon/Kaleon.h"

extern char** environ;

namespace {

// The process's highest resident size so far; it never falls again. Linux gives ru_maxrss in KiB,
// so 512,000 becomes 500 MiB.
double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Opens up the stream kept by CxfIO, so that fill can build the document with the ZVCxf3 calls and
// io.write can then save that same stream.
class BenchIO : public CxfIO {
public:
    BenchIO()
        : CxfIO(nullptr)
    {
    }
    ZVStreamHandle handle() const { return stream; }
};

// The caller owns the returned string and releases it with ZVUniStringRelease.
ZVUniStringRef str(const char* text)
{
    return ZVUniStringCreate(text);
}

// Makes both strings and gives up its own references to them once they are added, so callers have
// nothing to release.
void addPair(ZVNameValueMapRef map, const char* key, const std::string& value)
{
    ZVUniStringRef k = str(key), v = str(value.c_str());
    ZVNameValueMapAddValue(map, k, v, nullptr);
    ZVUniStringRelease(k);
    ZVUniStringRelease(v);
}

// The document of n patches in a stream.
void fill(BenchIO& io, int n)
{
    KLStatus st = KL_SUCCESS;
    ZVUniStringRef location = str("Location");
    std::vector<ZVColorRef> targets;
    for (int i = 0; i < n; ++i) {
        // The multipliers spread the inks: i = 10 gives 10, 70, 29 and 69. All four repeat every
        // 101 patches, so patch 101 has the inks of patch 0.
        const double v[4] = { double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double((i * 17) % 101) };
        ZVColorRef c = ZVColorCreate(v, 4, kZVColorSpaceCMYK, nullptr, &st);
        ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
        // A page holds 20 rows of 30 columns. For i = 635 that gives page 2, row 2, column 6 and
        // SampleID 636, all counted from 1.
        addPair(map, "Page", std::to_string(i / 600 + 1));
        addPair(map, "Row", std::to_string(i / 30 % 20 + 1));
        addPair(map, "Column", std::to_string(i % 30 + 1));
        addPair(map, "SampleID", std::to_string(i + 1));
        ZVColorAddUserMap(c, location, map, &st);
        ZVNameValueMapRelease(map);
        // The colours are held here until the end of fill, where each is released once.
        targets.push_back(c);
    }
    ZVUniStringRef target = str("Target");
    ZVCxf3AddColors(io.handle(), target, targets.data(), targets.size(), nullptr, nullptr, &st);
    // The ids made here, such as M0_Measurement, are the group names CxfReadAndGetColors asks for,
    // so both places must change together. The condition is added first, because the illumination
    // and the measured colours name it by specString.
    for (int m = 0; m < 3; ++m) {
        const std::string id = "M" + std::to_string(m) + "_Measurement", spec = id + "_spec";
        ZVUniStringRef idString = str(id.c_str()), specString = str(spec.c_str());
        ZVCxf3AddMeasurementCondition(io.handle(), specString, &st);
        ZVCxf3SetMeasurementIllumination(io.handle(), specString, m, &st);
        std::vector<ZVColorRef> spectra;
        for (int i = 0; i < n; ++i) {
            // The absolute sine keeps each band between 0.05 and 0.95. m shifts the curve by ten
            // bands, so the three conditions get different spectra for the same patch.
            double v[36];
            for (int k = 0; k < 36; ++k)
                v[k] = 0.05 + 0.9 * std::fabs(std::sin(0.37 * i + 0.1 * k + m));
            spectra.push_back(ZVColorCreate(v, 36, kZVColorSpaceSpectral, nullptr, &st));
        }
        ZVCxf3AddMeasuredColors(io.handle(), idString, specString, spectra.data(), spectra.size(), nullptr, &st);
        for (ZVColorRef c : spectra)
            ZVColorRelease(c);
        ZVUniStringRelease(idString);
        ZVUniStringRelease(specString);
    }
    ZVNameValueMapRef attributes = ZVNameValueMapCreate(&st);
    for (int i = 0; i < 40; ++i)
        addPair(attributes, ("Key" + std::to_string(i)).c_str(), "Value of the chart's setting " + std::to_string(i));
    ZVCxf3AddCustomAttributes(io.handle(), attributes, &st);
    ZVNameValueMapRelease(attributes);
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
    ZVProfilePrinterParamsSetColorSpace(params, kZVColorSpaceCMYK, &st);
    // The parameters are passed in through ZVProfileParamsFromPrinter, and the reference made
    // above is released only after this call.
    ZVCxf3AddProfileParams(io.handle(), ZVProfileParamsFromPrinter(params), &st);
    ZVProfilePrinterParamsRelease(params);
    for (ZVColorRef c : targets)
        ZVColorRelease(c);
    ZVUniStringRelease(target);
    ZVUniStringRelease(location);
}

// The temporary folder is deleted together with this struct, so path is good only while the
// Document lives.
struct Document {
    QTemporaryDir folder;
    QString path;
};

// Makes the chart file for n on the first call and returns the same Document afterwards. The
// static map keeps the folders until the program exits.
const Document& document(int n)
{
    static std::map<int, std::unique_ptr<Document>> made;
    auto& slot = made[n];
    if (!slot) {
        slot = std::make_unique<Document>();
        // Set in the parent before the child starts, so both know the path. The file is all that
        // remains of the child's work, as its memory goes with it.
        slot->path = slot->folder.filePath(QStringLiteral("chart.cxf"));
        // Made in a child, so the reading cases measure only what reading takes.
        const QString path = slot->path;
        runInChild([&] {
            BenchIO io;
            fill(io, n);
            return io.write(path) ? 0 : 1;
        });
    }
    return *slot;
}

void CxfWrite(benchmark::State& state)
{
    const int n = int(state.range(0));
    BenchIO io;
    // Filled once before the loop, so the time covers io.write alone, which writes to the same
    // path on each pass.
    fill(io, n);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.cxf"));
    for (auto _ : state) {
        if (!io.write(path)) {
            state.SkipWithError("not written");
            return;
        }
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    // The process's peak so far: meaningful for one case run alone (--benchmark_filter).
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(CxfWrite)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

void CxfReadAndGetColors(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = document(n).path;
    for (auto _ : state) {
        // A new reader for each pass, so no colours are carried over from the pass before.
        BenchIO io;
        if (!io.readFile(path)) {
            state.SkipWithError("not read");
            return;
        }
        unsigned total = 0;
        for (const char* group : { "Target", "M0_Measurement", "M1_Measurement", "M2_Measurement" }) {
            ZVColorRef* colors = nullptr;
            unsigned count = 0;
            // Only "Target" begins with T, so it is read as CMYK and the three measurement groups
            // as spectra.
            io.getColors(QString::fromLatin1(group), group[0] == 'T' ? kZVColorSpaceCMYK : kZVColorSpaceSpectral,
                colors, count, false);
            total += count;
        }
        // One target group and three measured groups of n colours each: 4,000 in all for n = 1000.
        if (total != unsigned(4 * n))
            state.SkipWithError("colours missing");
    }
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(CxfReadAndGetColors)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// Starts the reference runs from a process forked while the program is still small, so a child's
// peak resident size is its own and not the benchmark's (a child starts with its parent's pages).
class Launcher {
public:
    // One launcher for the whole program: main starts it and the reference case uses it.
    static Launcher& instance()
    {
        static Launcher launcher;
        return launcher;
    }
    // Must run before the program grows, since the forked process keeps the size it has now. If a
    // pipe cannot be made, m_pid stays -1 and run returns false.
    void start()
    {
        if (pipe(m_request) != 0 || pipe(m_reply) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // The child drops the ends it does not use. If it kept its copy of the request pipe's
            // write end, its read would never see end of file after the parent exits, and it would
            // wait for ever.
            close(m_request[1]);
            close(m_reply[0]);
            serve();
            // Ends the child here, so that it never goes on into the rest of main or the parent's
            // exit handlers.
            _exit(0);
        }
        close(m_request[0]);
        // With this copy closed, a read in run returns 0 instead of blocking if the child has
        // gone.
        close(m_reply[1]);
    }
    // Runs program with two arguments; false when it did not run to a zero exit.
    bool run(const std::string& program, const std::string& a, const std::string& b, double& peakMiB)
    {
        // A request is three lines, each ended by a newline, so none of the three strings may
        // contain one.
        const std::string line = program + '\n' + a + '\n' + b + '\n';
        if (m_pid <= 0 || write(m_request[1], line.data(), line.size()) != ssize_t(line.size()))
            return false;
        // The reply is two longs: the exit status, or -1, and the peak in KiB. Both ends run the
        // same program image, so the raw bytes can be passed as they are.
        long reply[2] = { -1, 0 };
        if (read(m_reply[0], reply, sizeof reply) != ssize_t(sizeof reply))
            return false;
        peakMiB = double(reply[1]) / 1024.0;
        return reply[0] == 0;
    }

private:
    void serve()
    {
        // Kept across requests, because one read may bring part of a line or more than one. Bytes
        // after the third newline stay here for the next request.
        std::string buffer;
        char chunk[4096];
        for (;;) {
            std::vector<std::string> parts;
            while (parts.size() < 3) {
                const size_t end = buffer.find('\n');
                if (end != std::string::npos) {
                    parts.push_back(buffer.substr(0, end));
                    buffer.erase(0, end + 1);
                    continue;
                }
                const ssize_t got = read(m_request[0], chunk, sizeof chunk);
                // End of file means that the parent has closed its end or exited. Returning lets
                // start end the child.
                if (got <= 0)
                    return;
                buffer.append(chunk, size_t(got));
            }
            // The pointers lead into the strings of parts, which stay unchanged until the program
            // has been waited for. posix_spawn does not search PATH, so the first part must be a
            // path to the program.
            char* argv[] = { parts[0].data(), parts[1].data(), parts[2].data(), nullptr };
            pid_t pid = 0;
            long reply[2] = { -1, 0 };
            if (posix_spawn(&pid, parts[0].c_str(), nullptr, nullptr, argv, environ) == 0) {
                int status = 0;
                rusage usage {};
                // wait4 reports the usage of this one child, whereas RUSAGE_CHILDREN would give
                // the largest of all the children waited for so far.
                wait4(pid, &status, 0, &usage);
                reply[0] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                reply[1] = usage.ru_maxrss;
            }
            if (write(m_reply[1], reply, sizeof reply) != ssize_t(sizeof reply))
                return;
        }
    }

    pid_t m_pid = -1;
    // In both pipes index 0 is the read end and index 1 the write end. Requests go to the child
    // and replies come back.
    int m_request[2] = { -1, -1 };
    int m_reply[2] = { -1, -1 };
};

// The outside reader on the same file.
void Cxf2ti3Reference(benchmark::State& state)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("cxf2ti3"));
    if (tool.isEmpty()) {
        state.SkipWithError("cxf2ti3 is not installed");
        return;
    }
    // Fetched before the loop, so making the chart is not timed. The output goes to the same
    // temporary folder and is deleted with it.
    const Document& doc = document(int(state.range(0)));
    const std::string program = tool.toStdString(), in = doc.path.toStdString(),
                      out = doc.folder.filePath(QStringLiteral("ref")).toStdString();
    double peak = 0;
    for (auto _ : state) {
        double runPeak = 0;
        if (!Launcher::instance().run(program, in, out, runPeak)) {
            state.SkipWithError("cxf2ti3 failed");
            return;
        }
        // Keeps the largest peak of all passes, each measured on a process of its own.
        peak = std::max(peak, runPeak);
    }
    state.counters["childPeakRssMiB"] = peak;
}
BENCHMARK(Cxf2ti3Reference)->Arg(6000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes first, ahead of the private home and the benchmarks, so the launcher forks from a
    // small process.
    Launcher::instance().start();
    PrivateBenchHome home;
    return runRegisteredBenchmarks(argc, argv);
}
