// A whole CxF3 document of 6,000 patches (spectrum, Lab and CMYK per object, about 8 MB) in the same
// run: read by a bare libxml2 pull parse that only visits every node, attribute and text, by the
// class model's loadFile, by the engine's CxF3 stream on the same bytes, and by cxf2ti3 as a process
// (which also writes its .ti3); written back by the model and by the engine. Prints the times, the
// peak memory of each in a child process of its own, and the ratios.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <malloc.h>
#include <sys/resource.h>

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

// Every node, attribute and text visited, nothing kept: the floor any reader of the document has.
double bareRead()
{
    auto start = std::chrono::steady_clock::now();
    const std::string& bytes = fixture().bytes;
    xmlTextReaderPtr reader = xmlReaderForMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!reader)
        return -1;
    size_t touched = 0;
    int read = 0;
    while ((read = xmlTextReaderRead(reader)) == 1) {
        const xmlChar* name = xmlTextReaderConstLocalName(reader);
        touched += name ? 1 : 0;
        if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT)
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                touched += xmlTextReaderConstValue(reader) ? 1 : 0;
        else if (const xmlChar* text = xmlTextReaderConstValue(reader))
            touched += text[0] ? 1 : 0;
    }
    xmlFreeTextReader(reader);
    if (read != 0 || touched == 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The document read by the model, then the time of writing it back.
double modelWrite()
{
    cc::CxF document;
    if (document.loadFile(fixture().path) != 0)
        return -1;
    const std::string out = fixture().folder + "/model-written.cxf";
    auto start = std::chrono::steady_clock::now();
    if (document.writeFile(lmx::convert(out)) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The document read by the engine's stream, then the time of writing its text.
double engineWrite()
{
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    if (!ZVCxf3ReadStream(stream, fixture().bytes.c_str(), &st)) {
        ZVCxf3CloseStream(stream, &st);
        return -1;
    }
    auto start = std::chrono::steady_clock::now();
    const char* text = nullptr;
    const bool ok = ZVCxf3WriteStream(stream, &text, nullptr, &st) && text && text[0];
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ZVCxf3CloseStream(stream, &st);
    return ok ? ms : -1;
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

// Peak resident MB of a child that runs the reader once; -1 when it fails.
double childPeakMB(double (*run)())
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(run() >= 0 ? 0 : 1);
    int status = 0;
    struct rusage usage { };
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

// cxf2ti3's peak resident MB, from a run of its own.
double argyllPeakMB()
{
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        const std::string out = fixture().folder + "/chart6000-memory";
        execl("/usr/bin/cxf2ti3", "cxf2ti3", fixture().path.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage { };
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

double residentMB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
}

void BM_ReadersAndWriters(benchmark::State& state)
{
    std::vector<double> bare, model, engine, argyll, modelOut, engineOut;
    for (auto _ : state) {
        bare.push_back(bareRead());
        model.push_back(modelRead());
        engine.push_back(engineRead());
        argyll.push_back(argyllRead());
        modelOut.push_back(modelWrite());
        engineOut.push_back(engineWrite());
    }
    const double b = median(bare), m = median(model), e = median(engine), a = median(argyll);
    const double mw = median(modelOut), ew = median(engineOut);
    // Each child starts with what this process holds: its pages count in the child's peak too.
    malloc_trim(0);
    const double base = residentMB();
    const double bareMB = childPeakMB(bareRead), modelMB = childPeakMB(modelRead), engineMB = childPeakMB(engineRead);
    const double modelOutMB = childPeakMB(modelWrite), engineOutMB = childPeakMB(engineWrite);
    const double argyllMB = argyllPeakMB();
    state.counters["bare_ms"] = b;
    state.counters["model_ms"] = m;
    state.counters["engine_ms"] = e;
    state.counters["cxf2ti3_ms"] = a;
    state.counters["model_write_ms"] = mw;
    state.counters["engine_write_ms"] = ew;
    auto ratio = [](double x, double y) { return x >= 0 && y > 0 ? x / y : -1.0; };
    std::printf("\n%zu bytes, median of %zu runs\n", fixture().bytes.size(), bare.size());
    std::printf("  reading   bare libxml2 pull parse %7.1f ms  %6.1f MB\n", b, bareMB);
    std::printf("            model                   %7.1f ms  %6.1f MB  x bare %.2f  x cxf2ti3 %.3f\n", m, modelMB,
        ratio(m, b), ratio(m, a));
    std::printf("            engine                  %7.1f ms  %6.1f MB  x bare %.2f  x cxf2ti3 %.3f\n", e, engineMB,
        ratio(e, b), ratio(e, a));
    std::printf("            cxf2ti3 (reads, writes .ti3) %7.1f ms  %6.1f MB\n", a, argyllMB);
    std::printf("  writing   model                   %7.1f ms  %6.1f MB (read and write)  x cxf2ti3 %.3f\n", mw,
        modelOutMB, ratio(mw, a));
    std::printf("            engine                  %7.1f ms  %6.1f MB (read and write)  x cxf2ti3 %.3f\n", ew,
        engineOutMB, ratio(ew, a));
    std::printf("  (the benchmark process held %.1f MB when the children started)\n", base);
    const double slowestRead = std::max(m, e);
    const double slowestWrite = std::max(mw, ew);
    const double peak = std::max({ modelMB, engineMB, modelOutMB, engineOutMB });
    const bool ran = std::min({ b, m, e, a, mw, ew, bareMB, modelMB, engineMB, modelOutMB, engineOutMB }) >= 0;
    std::printf("  goal reading within 2 x the bare parse: %s; at most 0.2 x cxf2ti3: %s\n",
        verdict(ran && slowestRead <= 2 * b), verdict(ran && a > 0 && slowestRead <= 0.2 * a));
    std::printf("  goal writing at most 0.15 x cxf2ti3: %s; memory within 150 MB: %s\n",
        verdict(ran && a > 0 && slowestWrite <= 0.15 * a), verdict(ran && peak <= 150));
}
BENCHMARK(BM_ReadersAndWriters)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
