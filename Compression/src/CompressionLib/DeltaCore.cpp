/*
 * Offers the compressor, the decompressor and the reordering of compressed bytes as free functions
 * that hand out library buffers. Each takes a logger, without which it throws; other bad input is
 * logged and returns false. Output pointers are cleared before the work starts and set only after
 * it succeeds, so a failed run leaves no half-built buffer with the caller. Until then a
 * TBufferPtr owns the new buffer and disposes of it on an early return.
 */
#include "Lutpack/DeltaCore.h"

#include "DeltaCompressedLUT.h"
#include "DeltaDecompressedLUT.h"
#include "DeltaInfo.h"
#include "Lutpack/Exception.h"

#include <cstring>
#include <string>

namespace compression {

namespace {

// Throws rather than returning false, because without a logger there is nowhere to report the
// reason. It must be the first call in each function, as the checks after it use the logger.
void requireLogger(ILogger* logger, const char* function)
{
    if (!logger)
        throw Exception(std::string("Logger uninitialized in ") + function);
}

// A negative count would become a huge unsigned table length; the checks downstream refuse it.
uint32_t tableLengthOf(int32_t steepEntries)
{
    return static_cast<uint32_t>(steepEntries);
}

} // namespace

bool _deltaSteepRange(ILogger* logger, sDELTA_BIT_WIDTH_INFO info, const TIBuffer<unsigned short>* lut,
    int32_t steepEntries, sSTEEP_RANGE* range)
{
    requireLogger(logger, "deltaSteepRange");
    if (!lut) {
        logger->log(ILogger::Error, "Uncompressed data not initialized in deltaSteepRange");
        return false;
    }
    // The range depends only on the differences: the output width plays no part in it.
    info.outputBitWidth = 16;
    TDeltaCompressedLUT<unsigned short, 8> compressor(logger, info, tableLengthOf(steepEntries));
    return compressor.DetectSteepRange(*lut, range);
}

// Builds the table for a range the caller already has, without compressing. A null steepFinal is
// not checked here but refused by BuildSteepTable.
bool _deltaSteepTable(ILogger* logger, sDELTA_BIT_WIDTH_INFO info, const TIBuffer<unsigned short>* lut,
    int32_t steepEntries, sSTEEP_RANGE range, unsigned short* steepFinal, TBuffer<unsigned short>** steepTable)
{
    requireLogger(logger, "deltaSteepTable");
    if (!lut) {
        logger->log(ILogger::Error, "Uncompressed data not initialized in deltaSteepTable");
        return false;
    }
    if (!steepTable) {
        logger->log(ILogger::Error, "Steep data uninitialized in deltaSteepTable");
        return false;
    }
    *steepTable = nullptr;
    TDeltaCompressedLUT<unsigned short, 8> compressor(logger, info, tableLengthOf(steepEntries));
    TBufferPtr<unsigned short> table(new TBuffer<unsigned short>());
    if (!compressor.BuildSteepTable(*lut, range, steepFinal, *table))
        return false;
    *steepTable = table.release();
    return true;
}

// A null range is refused inside Compress, while a null steepFinal matters only if a table has to
// be built.
bool _deltaCompress(ILogger* logger, sDELTA_BIT_WIDTH_INFO info, const TIBuffer<unsigned short>* lut,
    TBuffer<unsigned char>** compressed, int32_t steepEntries, sSTEEP_RANGE* range, unsigned short* steepFinal,
    TBuffer<unsigned short>** steepTable)
{
    requireLogger(logger, "deltaCompress");
    if (!compressed) {
        logger->log(ILogger::Error, "Pointer to compressed data in deltaCompress not initialized in deltaCompress");
        return false;
    }
    *compressed = nullptr;
    if (!steepTable) {
        logger->log(ILogger::Error, "Pointer to steep data in deltaCompress not initialized in deltaCompress");
        return false;
    }
    *steepTable = nullptr;
    if (!lut) {
        logger->log(ILogger::Error, "Uncompressed data not initialized in deltaCompress");
        return false;
    }
    TDeltaCompressedLUT<unsigned short, 8> compressor(logger, info, tableLengthOf(steepEntries));
    TBufferPtr<unsigned char> bytes(new TBuffer<unsigned char>());
    TBufferPtr<unsigned short> table(new TBuffer<unsigned short>());
    // If the data has no steep segment, this succeeds without touching the table. The caller then
    // receives a buffer object that was never sized, not a null pointer, and still has to release
    // it.
    if (!compressor.Compress(*lut, *bytes, range, steepFinal, *table))
        return false;
    *compressed = bytes.release();
    *steepTable = table.release();
    return true;
}

// Reverses _deltaCompress, given the same widths and the range, final value and table it produced.
bool _deltaDecompress(ILogger* logger, sDELTA_BIT_WIDTH_INFO info, const TIBuffer<unsigned char>* compressed,
    sSTEEP_RANGE range, int steepFinal, const TIBuffer<unsigned short>* steepTable,
    TBuffer<unsigned short>** decompressed)
{
    requireLogger(logger, "deltaDecompress");
    if (!decompressed) {
        logger->log(ILogger::Error, "Pointer to decompressed data not initialized in deltaDecompress");
        return false;
    }
    *decompressed = nullptr;
    if (!compressed) {
        logger->log(ILogger::Error, "Compressed data not initialized in deltaDecompress");
        return false;
    }
    // A missing table is accepted only when the range is not in use; the table length is then
    // taken as 0.
    if (range.used != 0 && !steepTable) {
        logger->log(ILogger::Error, "Steep table data not initialized for steep range in use");
        return false;
    }
    const uint32_t tableLength = steepTable ? static_cast<uint32_t>(steepTable->getSize()) : 0;
    TDeltaDecompressedLUT<unsigned short, 8> decompressor(logger, info, tableLength);
    TBufferPtr<unsigned short> values(new TBuffer<unsigned short>());
    if (!decompressor.Decompress(*compressed, range, steepFinal, steepTable, *values))
        return false;
    *decompressed = values.release();
    return true;
}

// Reverses the order of the units within each 8-byte group and keeps the bytes inside a unit as
// they are. With 16-bit units the words A B C D become D C B A, with 8-bit units all eight bytes
// are reversed, and with 32-bit units the two halves change places. Input and output must be
// different buffers, since writing the first unit would overwrite one that is read last.
template <typename Unit>
bool _reorderCompressedData(const TIBuffer<unsigned char>& input, TBuffer<unsigned char>& output, DataOrder order)
{
    // Any order other than DataOrderStored takes the reversing path below.
    if (order == DataOrderStored) {
        output.copy(input);
        return true;
    }
    const std::size_t size = input.getSize();
    output.setSize(size);
    const unsigned char* in = input.getBuffer();
    unsigned char* out = output.getBuffer();
    constexpr std::size_t units = 8 / sizeof(Unit);
    for (std::size_t group = 0; group + 8 <= size; group += 8) {
        // memcpy moves the units, so the byte buffers need no particular alignment for Unit.
        for (std::size_t u = 0; u < units; ++u)
            std::memcpy(out + group + u * sizeof(Unit), in + group + (units - 1 - u) * sizeof(Unit), sizeof(Unit));
    }
    return true;
}

template bool _reorderCompressedData<uint8_t>(const TIBuffer<unsigned char>&, TBuffer<unsigned char>&, DataOrder);
template bool _reorderCompressedData<uint16_t>(const TIBuffer<unsigned char>&, TBuffer<unsigned char>&, DataOrder);
template bool _reorderCompressedData<uint32_t>(const TIBuffer<unsigned char>&, TBuffer<unsigned char>&, DataOrder);

// Chooses the unit size from the data type. The type is checked even for DataOrderStored, where
// the unit size makes no difference, so an unknown type fails in either case.
bool _reorderCompressedData(ILogger* logger, const TIBuffer<unsigned char>* input, TBuffer<unsigned char>** output,
    DataOrder order, DataType type)
{
    requireLogger(logger, "reorderCompressedData");
    if (!output) {
        logger->log(ILogger::Error, "Pointer to output not initialized in reorderCompressedData");
        return false;
    }
    *output = nullptr;
    if (!input) {
        logger->log(ILogger::Error, "Compressed data not initialized in reorderCompressedData");
        return false;
    }
    TBufferPtr<unsigned char> result(new TBuffer<unsigned char>());
    // The results of these calls can be ignored, since the template returns true on both of its
    // paths.
    switch (type) {
    case DataType8Bit:
        _reorderCompressedData<uint8_t>(*input, *result, order);
        break;
    case DataType16Bit:
        _reorderCompressedData<uint16_t>(*input, *result, order);
        break;
    case DataType32Bit:
        _reorderCompressedData<uint32_t>(*input, *result, order);
        break;
    default:
        logger->log(
            ILogger::Error, Compose("Unrecognized data type ", int32_t(type), " for post process compressed data"));
        return false;
    }
    *output = result.release();
    return true;
}

} // namespace compression
