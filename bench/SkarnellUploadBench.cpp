// Uploading a 2,000-colour fandeck colour file through SK_FileOpen, SK_FileWrite and SK_FileClose
// into the simulated instrument: the fandeck build on its own, and the transfer of the fandeck's
// blocks against its pacing floor of 5 ms a block. The rest of the upload (the buffer-size query,
// the opening and the version record) is printed beside it against 5 ms an exchange.
#include <benchmark/benchmark.h>

#include "ColourFile.h"
#include "Fandeck/FandeckBuilder.h"
#include "LowLevel/ProtocolTable.h"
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

// Builds the text on the first call and returns the same string afterwards. The benchmark makes
// that call before its loop, so the generation is not timed.
const std::string& colourFile()
{
    static const std::string text = [] {
        std::string colours, pages;
        for (int i = 1; i <= kColours; ++i) {
            const std::string id = "C" + std::to_string(i);
            colours += "<Color Id=\"" + id + "\">Velquor colour " + std::to_string(i) + "</Color>";
            // A new page starts at every 40th colour: i = 41 closes page 1 and opens page 2. 2000
            // colours make 50 pages, and the last one is closed after the loop.
            if ((i - 1) % 40 == 0)
                pages
                    += std::string(i > 1 ? "</Page>" : "") + "<Page Name=\"" + std::to_string((i - 1) / 40 + 1) + "\">";
            pages += "<Sample ColorId=\"" + id + "\" ObjectId=\"O" + std::to_string(i) + "\"/>";
        }
        pages += "</Page>";
        // The three remainders have different periods, so the values vary from colour to colour
        // within 20 to 89, -25 to 24 and -30 to 29. For n = 75 they are 25, 0 and -15.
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
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // Declared outside the loop because the counters and the printed lines read them afterwards;
    // each iteration overwrites them, so they describe the last one.
    double build = 0;
    double blockTransfer = 0;
    double upload = 0;
    std::size_t blocks = 0;
    std::size_t exchanges = 0;
    for (auto _ : state) {
        const auto built = Clock::now();
        // Only the duration of this build is kept. The image is not what gets uploaded: the calls
        // below send the colour file's text.
        const std::vector<uint8_t> image = fandeck::DororedOvurera(text, "SKU-BENCH");
        build = seconds(Clock::now() - built);

        // Without this the search below would find the first file write of an earlier iteration.
        instrument->ClearRecorded();
        const auto opened = Clock::now();
        sFileDescriptor descriptor {};
        std::strcpy(descriptor.MetaData.FileID, "Bench");
        std::strcpy(descriptor.MetaData.SKU, "SKU-BENCH");
        // SK_FileOpen fills this in, and the loop below uses it as its step.
        unsigned int block = 0;
        unsigned char name[] = "Bench.cxf";
        SK_FileOpen(handle, name, eFileModeWrite, &block, &descriptor);
        const double opening = seconds(Clock::now() - opened);
        // The last piece is cut to what remains: with a block of 4096, a text of 10,500 bytes goes
        // out as 4096, 4096 and 2308.
        for (std::size_t at = 0; at < text.size(); at += block) {
            unsigned int n = static_cast<unsigned int>(std::min<std::size_t>(block, text.size() - at));
            SK_FileWrite(&descriptor, reinterpret_cast<unsigned char*>(const_cast<char*>(text.data() + at)), &n);
        }
        if (SK_FileClose(&descriptor) != SK_SUCCESS) {
            state.SkipWithError("the upload failed");
            break;
        }
        const auto closed = Clock::now();

        // A colour file's writes send nothing: the first file write on the wire is the fandeck's
        // first block, and its blocks run up to the next file close.
        const std::vector<LowLevel::ByteVector> requests = instrument->Requests();
        const std::vector<Clock::time_point> times = instrument->RequestTimes();
        // The command code is the first two bytes, high byte first: 0x01 0x02 gives 0x0102. A
        // shorter request counts as code 0 instead of being read past its end.
        const auto code
            = [&](std::size_t i) { return requests[i].size() < 2 ? 0 : requests[i][0] << 8 | requests[i][1]; };
        // If no file write was recorded, first stops at the end of the list, close starts there
        // too, and the check below ends the run.
        std::size_t first = 0;
        while (first < requests.size() && code(first) != LowLevel::Command::FileWrite)
            ++first;
        std::size_t close = first;
        while (close < requests.size() && code(close) != LowLevel::Command::FileClose)
            ++close;
        if (close >= requests.size() || times.size() != requests.size()) {
            state.SkipWithError("no fandeck blocks were sent");
            break;
        }
        // With the first write at index 6 and the close at 16 this gives 10 blocks and a floor of
        // 50 ms. It is at least 1 here, because the request at first is a write and not a close,
        // so the division below has a nonzero divisor.
        blocks = close - first;
        exchanges = requests.size();
        // From one block's arrival to the next exchange's is one paced exchange.
        blockTransfer = seconds(times[close] - times[first]);
        // The close's own time less its build: it ends with the first block's pacing.
        upload = opening + seconds(closed - times[first]) + blockTransfer / static_cast<double>(blocks);
    }
    const double floor = 0.005 * static_cast<double>(blocks);
    // Counts every request recorded since ClearRecorded, the blocks included; 400 exchanges would
    // make 2 s.
    const double uploadFloor = 0.005 * static_cast<double>(exchanges);
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["build_ms"] = build * 1e3;
    state.counters["transfer_ms"] = blockTransfer * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    // The floor is zero when the loop ended before any blocks were counted, hence the guard here
    // and in the printed lines.
    state.counters["transfer_over_floor"] = floor > 0 ? blockTransfer / floor : 0;
    state.counters["upload_ms"] = upload * 1e3;
    state.counters["exchanges"] = static_cast<double>(exchanges);
    std::printf("fandeck upload: build %.1f ms; %zu blocks, transfer %.1f ms, pacing floor %.1f ms (%.3f x)\n",
        build * 1e3, blocks, blockTransfer * 1e3, floor * 1e3, floor > 0 ? blockTransfer / floor : 0);
    std::printf("whole upload without the build: %zu exchanges, %.1f ms, 5 ms an exchange %.1f ms (%.3f x; %.3f x "
                "the blocks' floor)\n",
        exchanges, upload * 1e3, uploadFloor * 1e3, uploadFloor > 0 ? upload / uploadFloor : 0,
        floor > 0 ? upload / floor : 0);
    SK_GetDeviceCount();
    LowLevel::UsbBackend::SetCurrent(nullptr);
}

// With no manual time, the library's own figure covers the whole loop body, the separate build and
// the search through the requests included. The counters hold the separated times.
BENCHMARK(BM_FandeckUpload)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
