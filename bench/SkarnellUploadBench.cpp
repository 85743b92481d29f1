// Uploading a 2,000-colour fandeck colour file through SK_FileOpen, SK_FileWrite and SK_FileClose
// into the simulated instrument: the fandeck build on its own, and the transfer (everything the
// close and the version record send) against its pacing floor of 5 ms an exchange.
#include <benchmark/benchmark.h>

#include "ColourFile.h"
#include "Fandeck/FandeckBuilder.h"
#include "LowLevel/Simulation/SimulatedUsbBackend.h"
#include "skarnell/SK_API.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Korvath::DeviceDriver::Skarnell;

namespace {

constexpr int kColours = 2000;

const std::string& colourFile()
{
    static const std::string text = [] {
        std::string colours, pages;
        for (int i = 1; i <= kColours; ++i) {
            const std::string id = "C" + std::to_string(i);
            colours += "<Color Id=\"" + id + "\">Velquor colour " + std::to_string(i) + "</Color>";
            if ((i - 1) % 40 == 0)
                pages
                    += std::string(i > 1 ? "</Page>" : "") + "<Page Name=\"" + std::to_string((i - 1) / 40 + 1) + "\">";
            pages += "<Sample ColorId=\"" + id + "\" ObjectId=\"O" + std::to_string(i) + "\"/>";
        }
        pages += "</Page>";
        return FandeckTest::colourFile(
            kColours,
            [](cc::Object& o, int n) { FandeckTest::addInstrumentLab(o, 20 + n % 70, n % 50 - 25, n % 60 - 30); },
            FandeckTest::fandeckElement("<Identification><Name>Velquor Bench</Name><Version>1</Version>"
                                        "</Identification><Colors>"
                + colours + "</Colors><Pages>" + pages + "</Pages>"));
    }();
    return text;
}

void BM_FandeckUpload(benchmark::State& state)
{
    char folder[] = "/tmp/skarnell-upload-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no store folder");
        return;
    }
    auto backend = std::make_shared<LowLevel::SimulatedUsbBackend>();
    LowLevel::UsbBackend::SetCurrent(backend);
    auto instrument = std::make_shared<LowLevel::SimulatedTk40>("1-1", std::string(folder) + "/1-1");
    backend->Attach(instrument);
    SK_GetDeviceCount();
    SK_deviceHandleType handle = 0;
    if (SK_OpenDevice(0, &handle) != SK_SUCCESS) {
        state.SkipWithError("the simulated instrument does not open");
        return;
    }
    const std::string& text = colourFile();
    double build = 0;
    double transfer = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto built = std::chrono::steady_clock::now();
        const std::vector<uint8_t> image = fandeck::DororedOvurera(text, "SKU-BENCH");
        build = std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();

        instrument->ClearRecorded();
        const auto started = std::chrono::steady_clock::now();
        sFileDescriptor descriptor {};
        std::strcpy(descriptor.MetaData.FileID, "Bench");
        std::strcpy(descriptor.MetaData.SKU, "SKU-BENCH");
        unsigned int block = 0;
        unsigned char name[] = "Bench.cxf";
        SK_FileOpen(handle, name, eFileModeWrite, &block, &descriptor);
        for (std::size_t at = 0; at < text.size(); at += block) {
            unsigned int n = static_cast<unsigned int>(std::min<std::size_t>(block, text.size() - at));
            SK_FileWrite(&descriptor, reinterpret_cast<unsigned char*>(const_cast<char*>(text.data() + at)), &n);
        }
        if (SK_FileClose(&descriptor) != SK_SUCCESS) {
            state.SkipWithError("the upload failed");
            break;
        }
        // The close builds the fandeck again: that part is the build, the rest the transfer.
        transfer = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() - build;
        floor = 0.005 * static_cast<double>(instrument->Requests().size());
    }
    state.counters["build_ms"] = build * 1e3;
    state.counters["transfer_ms"] = transfer * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["transfer_over_floor"] = floor > 0 ? transfer / floor : 0;
    std::printf("fandeck upload: build %.1f ms, transfer %.1f ms, pacing floor %.1f ms (%.2f x)\n", build * 1e3,
        transfer * 1e3, floor * 1e3, floor > 0 ? transfer / floor : 0);
    SK_GetDeviceCount();
    LowLevel::UsbBackend::SetCurrent(nullptr);
}

BENCHMARK(BM_FandeckUpload)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
