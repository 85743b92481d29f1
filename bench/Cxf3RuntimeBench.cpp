// The XML binding runtime's reader alone (events, no classes) over a 20 MB document of 20,000
// spectrum elements, beside xmllint's streaming reader on the same file.
#include <benchmark/benchmark.h>

#include "lmx/lmx.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set by main before the benchmarks run, because BM_LmxReaderEvents takes no argument and reads
// its path from here.
std::string gPath;

std::string makeDocument()
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cc:CxF "
                      "xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n";
    std::string values;
    // Each value has twelve decimals: i = 0 gives "0.000123456789" and i = 1 gives "
    // 0.000123464708", with the separating blank in front. At most 15 characters go into the
    // 32-byte buffer. The 64 values come to 959 characters, so 20,000 elements carry about 19 MB
    // of numbers.
    for (int i = 0; i < 64; ++i) {
        char v[32];
        std::snprintf(v, sizeof v, "%s0.%012d", i ? " " : "", 123456789 + i * 7919);
        values += v;
    }
    for (int i = 0; i < 20000; ++i)
        doc += "\t<cc:ReflectanceSpectrum ColorSpecification=\"cs" + std::to_string(i % 7) + "\" StartWL=\"380\">"
            + values + "</cc:ReflectanceSpectrum>\n";
    doc += "</cc:CxF>\n";
    return doc;
}

// Returns how many element events the reader delivered up to the root's end, or 0 when the reader
// reports an error first.
size_t readEvents(const std::string& path)
{
    static const lmx::s_ns_map map[]
        = { { 1000, "cc", "http://colorexchangeformat.com/CxF3-core" }, { 0, nullptr, nullptr } };
    lmx::c_xml_reader_file reader(path);
    reader.set_ns_map(map);
    size_t events = 0;
    int depth = 0;
    for (;;) {
        if (reader.get_element_event() != lmx::ELMX_OK)
            return 0;
        ++events;
        if (reader.get_current_event() == lmx::c_xml_reader::EXE_START) {
            std::string attribute;
            while (reader.get_attribute_event(&attribute) == lmx::c_xml_reader::EXAE_ATTRIBUTE) { }
            // At depth 1 the element is a spectrum, and its text is read here. depth is not raised
            // for it, so an end event delivered for a spectrum would take depth from 1 to 0 and
            // end the count there.
            if (depth == 1) {
                std::string text;
                reader.get_element_value(&text, lmx::EXWS_COLLAPSE);
                benchmark::DoNotOptimize(text.data());
                continue;
            }
            // Only the root gets here in the document made above, taking depth from 0 to 1. The
            // decrement below runs for end events alone, since the comparison before it must hold
            // first.
            ++depth;
        } else if (reader.get_current_event() == lmx::c_xml_reader::EXE_END && --depth == 0) {
            return events;
        }
    }
}

void BM_LmxReaderEvents(benchmark::State& state)
{
    size_t events = 0;
    for (auto _ : state)
        events = readEvents(gPath);
    // The count of the last pass. A 0 here means that the read failed.
    state.counters["events"] = double(events);
}
BENCHMARK(BM_LmxReaderEvents)->Unit(benchmark::kMillisecond)->Iterations(5);

double secondsOf(const std::string& path)
{
    auto start = std::chrono::steady_clock::now();
    readEvents(path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall time of one xmllint run, process start included, or -1 unless the child exits with status
// 0.
double xmllintSeconds(const std::string& path)
{
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execlp("xmllint", "xmllint", "--noout", "--stream", path.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit leaves without flushing the stdio buffers copied
        // from the parent, and the non-zero status makes the parent return -1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    // A writable array, since mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/cxf3-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    gPath = std::string(folder) + "/spectra.xml";
    {
        // The inner scope closes the stream, so the whole document is flushed before anything
        // reads the file.
        std::ofstream out(gPath, std::ios::binary);
        out << makeDocument();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Each side keeps its best of three runs. One failed xmllint run sets theirs to -1, and
    // std::min then keeps it there through later good runs.
    double ours = 1e9, theirs = 1e9;
    for (int i = 0; i < 3; ++i) {
        ours = std::min(ours, secondsOf(gPath));
        double t = xmllintSeconds(gPath);
        theirs = t < 0 ? -1 : std::min(theirs, t);
    }
    if (theirs > 0)
        std::printf("20 MB of spectra: LMX reader %.1f ms, xmllint --stream %.1f ms: ratio %.2f (goal: under 150 ms)\n",
            ours * 1000, theirs * 1000, ours / theirs);
    else
        std::printf("20 MB of spectra: LMX reader %.1f ms; xmllint not available (goal: under 150 ms)\n", ours * 1000);
    // The file goes first, because rmdir removes only an empty folder.
    unlink(gPath.c_str());
    rmdir(folder);
    return 0;
}
