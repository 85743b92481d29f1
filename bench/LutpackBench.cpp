// Delta compression and decompression of lookup tables the size a calibration carries.
#include <benchmark/benchmark.h>

#include "DeltaCompressedLUT.h"
#include "DeltaDecompressedLUT.h"
#include "Lutpack/Buffer.h"
#include "Lutpack/Logger.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace compression;

namespace {

// The console logger prints every line; the benchmark measures the work, not standard output.
class QuietLogger : public ILogger {
public:
    void initialize() override { }
    void log(LogLevel, const std::string&) override { }
    void finalize() override { }
    // The level is only stored and handed back; it filters nothing, as log drops every line.
    void setLevel(LogLevel level) override { m_level = level; }
    LogLevel getLevel() const override { return m_level; }

private:
    LogLevel m_level = Warning;
};

// The tone curves use k16Bit and the 3D table k12Bit. Packing and unpacking must agree on the
// widths, so runDecompress passes one set to both.
constexpr sDELTA_BIT_WIDTH_INFO k16Bit { 16, 6, 16 };
constexpr sDELTA_BIT_WIDTH_INFO k12Bit { 12, 7, 16 };
constexpr uint32_t kSteepTableLength = 1024;

// A 1/2.2 tone curve: steep near black, gentle above it.
std::vector<uint16_t> toneCurve(std::size_t n)
{
    // Needs n of at least 2, since n - 1 is a divisor. The ends are exactly 0 and 65535. With 4096
    // entries the first step is about 1,495 and the last about 7.
    std::vector<uint16_t> lut(n);
    for (std::size_t i = 0; i < n; ++i)
        lut[i] = uint16_t(std::lround(65535.0 * std::pow(double(i) / double(n - 1), 1 / 2.2)));
    return lut;
}

// A 33-point 3D correction table of 12-bit values (padded to whole groups).
std::vector<uint16_t> correctionTable3D()
{
    std::vector<uint16_t> lut;
    for (int b = 0; b < 33; ++b)
        for (int g = 0; g < 33; ++g)
            for (int r = 0; r < 33; ++r)
                lut.push_back(uint16_t(
                    std::lround(2048 + 12 * std::sin(r / 5.0) + 10 * std::cos(g / 4.0) + 8 * std::sin(b / 6.0))));
    // Rounds up to a multiple of 8, the group size in the compressor's template argument: 33 x 33
    // x 33 = 35,937 becomes 35,944. The seven added entries repeat the last value, so they bring
    // no jump. The values stay within 2048 plus or minus 30, well inside 12 bits.
    lut.resize((lut.size() + 7) / 8 * 8, lut.back());
    return lut;
}

// All that Decompress needs besides the widths; the table counts only when range.used is set.
struct Packed {
    TBuffer<unsigned char> bytes;
    TBuffer<unsigned short> table;
    sSTEEP_RANGE range {};
    unsigned short final = 0;
};

// Makes a new compressor for each call, so in runCompress its set-up is part of the time. When it
// returns false, the callers leave packed unread.
bool compress(const sDELTA_BIT_WIDTH_INFO& widths, const TBuffer<unsigned short>& lut, Packed& packed)
{
    QuietLogger logger;
    TDeltaCompressedLUT<unsigned short, 8> compressor(&logger, widths, kSteepTableLength);
    return compressor.Compress(lut, packed.bytes, &packed.range, &packed.final, packed.table);
}

void runCompress(benchmark::State& state, const sDELTA_BIT_WIDTH_INFO& widths, const std::vector<uint16_t>& values)
{
    TBuffer<unsigned short> lut;
    lut.copy(values.size(), values.data());
    for (auto _ : state) {
        Packed packed;
        if (!compress(widths, lut, packed)) {
            state.SkipWithError("the table does not compress");
            return;
        }
        benchmark::DoNotOptimize(packed.bytes.getBuffer());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

// Compresses once before the loop, so only the expansion is timed, including making the
// decompressor and its output buffer.
void runDecompress(benchmark::State& state, const sDELTA_BIT_WIDTH_INFO& widths, const std::vector<uint16_t>& values)
{
    TBuffer<unsigned short> lut;
    lut.copy(values.size(), values.data());
    Packed packed;
    if (!compress(widths, lut, packed)) {
        state.SkipWithError("the table does not compress");
        return;
    }
    QuietLogger logger;
    const TBuffer<unsigned short>* table = packed.range.used ? &packed.table : nullptr;
    for (auto _ : state) {
        // Takes the length of the table actually produced, not kSteepTableLength. Without a steep
        // range the pointer is null and the length 0.
        TDeltaDecompressedLUT<unsigned short, 8> decompressor(&logger, widths, table ? uint32_t(table->getSize()) : 0);
        TBuffer<unsigned short> output;
        if (!decompressor.Decompress(packed.bytes, packed.range, packed.final, table, output)) {
            state.SkipWithError("the table does not expand");
            return;
        }
        benchmark::DoNotOptimize(output.getBuffer());
    }
    // Items are table entries, so the rates for 4,096 and 16,384 entries can be compared directly.
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

void CompressToneCurve(benchmark::State& state)
{
    // The length comes from the Arg values at registration, and the curve is built before the
    // timed loop.
    runCompress(state, k16Bit, toneCurve(std::size_t(state.range(0))));
}
void DecompressToneCurve(benchmark::State& state)
{
    runDecompress(state, k16Bit, toneCurve(std::size_t(state.range(0))));
}
void Compress3DTable(benchmark::State& state)
{
    runCompress(state, k12Bit, correctionTable3D());
}
void Decompress3DTable(benchmark::State& state)
{
    runDecompress(state, k12Bit, correctionTable3D());
}

} // namespace

BENCHMARK(CompressToneCurve)->Arg(4096)->Arg(16384);
BENCHMARK(DecompressToneCurve)->Arg(4096)->Arg(16384);
BENCHMARK(Compress3DTable);
BENCHMARK(Decompress3DTable);

// Nothing here writes files or needs Qt, so the plain start-up of the benchmark library serves.
BENCHMARK_MAIN();
