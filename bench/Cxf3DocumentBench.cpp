// A whole CxF3 document of 6,000 patches (spectrum, Lab and CMYK per object, about 8 MB) read three
// ways in the same run: the class model's loadFile, the engine's CxF3 stream on the same bytes, and
// cxf2ti3 as a process (which also writes its .ti3). Prints the times and the ratios.
#include <benchmark/benchmark.h>

#include "GeneratedDocument.h"

#include "Kaleon/KLCxf3.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Fixture {
    std::string folder;
    std::string path;
    std::string bytes;
};

const Fixture& fixture()
{
    static const Fixture f = [] {
        Fixture f;
        char pattern[] = "/tmp/cxf3-document-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("cxf3_document_bench: mkdtemp");
            std::exit(1);
        }
        f.folder = pattern;
        // The 8 MB document and cxf2ti3's output go when the run ends.
        static std::string made;
        made = f.folder;
        std::atexit([] { std::filesystem::remove_all(made); });
        f.path = f.folder + "/chart6000.cxf";
        const cc::CxF document = cxftest::gridDocument(8, 750, cxftest::kFullPrecision);
        document.writeFile(lmx::convert(f.path));
        std::ifstream in(f.path, std::ios::binary);
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return f;
    }();
    return f;
}

double modelRead()
{
    auto start = std::chrono::steady_clock::now();
    cc::CxF document;
    if (document.loadFile(fixture().path) != 0 || document.get_Resources().get_ObjectCollection().size_Object() != 6000)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double engineRead()
{
    auto start = std::chrono::steady_clock::now();
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    bool ok = ZVCxf3ReadStream(stream, fixture().bytes.c_str(), &st);
    ZVCxf3CloseStream(stream, &st);
    if (!ok)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double argyllRead()
{
    const char* tool = "/usr/bin/cxf2ti3";
    if (access(tool, X_OK) != 0)
        return -1;
    const std::string out = fixture().folder + "/chart6000";
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(tool, "cxf2ti3", fixture().path.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void BM_ThreeReaders(benchmark::State& state)
{
    std::vector<double> model, engine, argyll;
    for (auto _ : state) {
        model.push_back(modelRead());
        engine.push_back(engineRead());
        argyll.push_back(argyllRead());
    }
    const double m = median(model), e = median(engine), a = median(argyll);
    state.counters["model_ms"] = m;
    state.counters["engine_ms"] = e;
    state.counters["cxf2ti3_ms"] = a;
    std::printf("\n%zu bytes: model %.1f ms (budget 300), engine %.1f ms, cxf2ti3 %.1f ms; model/engine %.2f "
                "(budget 3), model/cxf2ti3 %.2f\n",
        fixture().bytes.size(), m, e, a, e > 0 ? m / e : -1.0, a > 0 ? m / a : -1.0);
}
BENCHMARK(BM_ThreeReaders)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
