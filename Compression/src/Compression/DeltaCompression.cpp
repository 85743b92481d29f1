// The exported functions: argument checks, copies between the caller's memory and library buffers,
// and the core functions in between. Nothing is kept between calls.
#include "Lutpack/DeltaCompression.h"

#include "Lutpack/DeltaCore.h"
#include "Lutpack/Logger.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace compression;

namespace {

// A logger of its own for each call; it is not initialised, so it prints no banner.
struct CallLogger {
    ConsoleLogger logger { ILogger::Warning };
    // Logs the reason and hands the status back, so a check can refuse in one return statement.
    // Status numbers belong to each function: -3 is a core failure in deltaSteepRange but a null
    // length pointer in deltaCompress.
    int32_t reject(int32_t status, const std::string& message)
    {
        logger.log(ILogger::Error, message);
        return status;
    }
};

// The count is unsigned, so callers must rule out negative lengths before the cast; -1 would turn
// into a huge count. The returned pointer owns the copy and frees it when the caller returns.
template <typename T> TBufferPtr<T> copyIn(std::size_t count, const T* source)
{
    TBufferPtr<T> buffer(new TBuffer<T>());
    buffer->copy(count, source);
    return buffer;
}

// Copies count elements out of a library buffer; an empty result copies nothing.
template <typename T>
void copyOut(T* destination, const TBuffer<T>& source, std::size_t count)
{
    // If the library buffer is shorter than count, the rest of the destination keeps its old
    // contents.
    count = std::min(count, source.getSize());
    // An empty buffer may have no memory behind it, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (count != 0)
        std::memcpy(destination, source.getBuffer(), count * sizeof(T));
}

} // namespace

extern "C" {

// Returns 0 on success, -1 or -2 for a bad argument and -3 when the core function fails. The core
// receives the caller's pSteepRange directly, so no copy back is needed.
int32_t deltaSteepRange(sDELTA_BIT_WIDTH_INFO bitWidths, int32_t uncompressedLength, const uint16_t* pUncompressed,
    int32_t steepEntries, sSTEEP_RANGE* pSteepRange)
{
    CallLogger call;
    if (uncompressedLength <= 0)
        return call.reject(-1, "Invalid length of uncompressed data in deltaSteepRange");
    if (!pUncompressed)
        return call.reject(-2, "Uncompressed data not initialized in deltaSteepRange");
    const TBufferPtr<unsigned short> lut = copyIn(std::size_t(uncompressedLength), pUncompressed);
    if (!_deltaSteepRange(&call.logger, bitWidths, lut.get(), steepEntries, pSteepRange))
        return -3;
    return 0;
}

int32_t deltaSteepTable(sDELTA_BIT_WIDTH_INFO bitWidths, int32_t uncompressedLength, const uint16_t* pUncompressed,
    int32_t steepEntries, sSTEEP_RANGE steepRange, uint16_t* pSteepFinal, uint16_t* pSteepData)
{
    CallLogger call;
    if (uncompressedLength <= 0)
        return call.reject(-1, "Invalid length of uncompressed data in deltaSteepTable");
    if (!pUncompressed)
        return call.reject(-2, "Uncompressed data not initialized in deltaSteepTable");
    if (steepEntries <= 0)
        return call.reject(-3, "Invalid length of steepEntries in deltaSteepTable");
    // A range that is not in use has no entries to tabulate, so it is refused before any buffer is
    // made.
    if (steepRange.used == 0)
        return call.reject(-4, "Invalid steep range (not used) in deltaSteepTable");
    if (!pSteepData)
        return call.reject(-5, "Steep data uninitialized in deltaSteepTable");

    const TBufferPtr<unsigned short> lut = copyIn(std::size_t(uncompressedLength), pUncompressed);
    TBuffer<unsigned short>* handedOut = nullptr;
    if (!_deltaSteepTable(&call.logger, bitWidths, lut.get(), steepEntries, steepRange, pSteepFinal, &handedOut))
        return -6;
    // Takes ownership of the table the core allocated, so it is freed on return, after the copy.
    const TBufferPtr<unsigned short> table(handedOut);
    // The caller's table holds steepEntries entries; never write more than the library made.
    copyOut(pSteepData, *table, std::size_t(steepEntries));
    return 0;
}

// pCompressedLength works both ways: on entry it is the room in pCompressed, on success the number
// of bytes written. On a refusal it keeps the caller's value.
int32_t deltaCompress(sDELTA_BIT_WIDTH_INFO bitWidths, int32_t uncompressedLength, const uint16_t* pUncompressed,
    int32_t* pCompressedLength, uint8_t* pCompressed, int32_t steepEntries, sSTEEP_RANGE* pSteepRange,
    uint16_t* pSteepFinal, uint16_t* pSteepData)
{
    CallLogger call;
    if (uncompressedLength <= 0)
        return call.reject(-1, "Invalid length of uncompressed data in deltaCompress");
    if (!pUncompressed)
        return call.reject(-2, "Uncompressed data not initialized in deltaCompress");
    if (!pCompressedLength)
        return call.reject(-3, "Compressed data length not initialized in deltaCompress");
    if (*pCompressedLength < 0)
        return call.reject(-4, "Invalid *pCompressedLength in deltaCompress");
    // A zero length or a null pCompressed makes this a size query: for 1024 values it answers 1024
    // and succeeds. It must stay ahead of the steep checks, so that a query can leave those
    // arguments out, and ahead of the capacity check, which would refuse a length of zero.
    if (*pCompressedLength == 0 || !pCompressed) {
        *pCompressedLength = uncompressedLength;
        return 0;
    }
    if (steepEntries <= 0)
        return call.reject(-5, "Invalid length of steepEntries in deltaCompress");
    if (!pSteepRange)
        return call.reject(-6, "Steep range not intialized in deltaCompress");
    if (!pSteepFinal)
        return call.reject(-7, "Steep final not intialized in deltaCompress");
    if (!pSteepData)
        return call.reject(-8, "Steep data uninitialized in deltaCompress");
    // Compressed data has as many bytes as the LUT has values.
    if (*pCompressedLength < uncompressedLength)
        return call.reject(-10,
            "Invalid *pCompressedLength " + std::to_string(*pCompressedLength) + " in deltaCompress, expect at least "
                + std::to_string(uncompressedLength));

    const TBufferPtr<unsigned short> lut = copyIn(std::size_t(uncompressedLength), pUncompressed);
    TBuffer<unsigned char>* handedOutBytes = nullptr;
    TBuffer<unsigned short>* handedOutTable = nullptr;
    const bool compressed = _deltaCompress(
        &call.logger, bitWidths, lut.get(), &handedOutBytes, steepEntries, pSteepRange, pSteepFinal, &handedOutTable);
    // Both buffers get an owner before the result is examined, so whatever the core handed out is
    // freed on the failure path too.
    const TBufferPtr<unsigned char> bytes(handedOutBytes);
    const TBufferPtr<unsigned short> table(handedOutTable);
    if (!compressed)
        return -9;
    // The earlier check compares only with the expected size; this one uses the real size, before
    // a byte is copied. Both return -10, so the caller sees one status for too little room.
    if (bytes->getSize() > std::size_t(*pCompressedLength))
        return call.reject(-10, "Compressed data exceeds *pCompressedLength in deltaCompress");

    copyOut(pCompressed, *bytes, bytes->getSize());
    *pCompressedLength = int32_t(bytes->getSize());
    // The table is touched only if the core marked the range as used. Otherwise pSteepData stays
    // as it was, and the caller has to look at pSteepRange->used before reading it.
    if (pSteepRange->used != 0)
        copyOut(pSteepData, *table, std::size_t(steepEntries));
    return 0;
}

// Takes back what deltaCompress delivered: the bytes, the steep range, the final value and the
// table. The range and final value come by value here, since they are only input.
int32_t deltaDecompress(sDELTA_BIT_WIDTH_INFO bitWidths, int32_t compressedLength, const uint8_t* pCompressed,
    sSTEEP_RANGE steepRange, uint16_t steepFinal, int32_t steepEntries, const uint16_t* pSteepData,
    int32_t* pDecompressedLength, uint16_t* pDecompressed)
{
    CallLogger call;
    if (compressedLength <= 0)
        return call.reject(-1, "Invalid compressed length in deltaDecompress");
    if (!pCompressed)
        return call.reject(-2, "Compressed data not initialized in deltaDecompress");
    if (!pDecompressedLength)
        return call.reject(-3, "pDecompressedLength not initialized in deltaCompression");
    if (*pDecompressedLength < 0)
        return call.reject(-4, "Invalid *pDecompressedLength < 0");
    // The size query answers with the compressed length, which can be more than is needed: 20
    // bytes answer 20, although the check further down asks for only 16.
    if (*pDecompressedLength == 0 || !pDecompressed) {
        *pDecompressedLength = compressedLength;
        return 0;
    }
    // The table arguments matter only for a range in use; without one, steepEntries may be zero
    // and pSteepData null.
    const bool steepInUse = steepRange.used != 0;
    if (steepInUse && steepEntries <= 0)
        return call.reject(-5, "Invalid steepEntries <= 0 for steep range in use in deltaDecompress");
    if (steepInUse && !pSteepData)
        return call.reject(-6, "pSteepData not initialized for steep range in use in deltaDecompress");
    // Whole 8-byte groups only, eight values each.
    const int32_t valueCount = compressedLength / 8 * 8;
    // With 20 bytes valueCount is 16: room for 16 values passes and room for 15 is refused. Fewer
    // than 8 bytes give 0, so this check lets them through to the core.
    if (*pDecompressedLength < valueCount)
        return call.reject(-8,
            "Invalid *pDecompressedLength " + std::to_string(*pDecompressedLength)
                + " in deltaDecompress, expect at least " + std::to_string(valueCount));

    const TBufferPtr<unsigned char> compressed = copyIn(std::size_t(compressedLength), pCompressed);
    // Stays null when no steep range is in use, and the core is then given a null table along with
    // used == 0.
    TBufferPtr<unsigned short> table;
    if (steepInUse)
        table = copyIn(std::size_t(steepEntries), pSteepData);
    TBuffer<unsigned short>* handedOut = nullptr;
    const bool decompressed
        = _deltaDecompress(&call.logger, bitWidths, compressed.get(), steepRange, steepFinal, table.get(), &handedOut);
    const TBufferPtr<unsigned short> values(handedOut);
    if (!decompressed)
        return -7;
    if (values->getSize() > std::size_t(*pDecompressedLength))
        return call.reject(-8, "Decompressed data exceeds *pDecompressedLength in deltaDecompress");

    // The copy comes after the size check, so the full result fits; the length then changes from
    // room available to values written.
    copyOut(pDecompressed, *values, values->getSize());
    *pDecompressedLength = int32_t(values->getSize());
    return 0;
}

// pOut needs room for size bytes, as there is no size query here. order and type go to the core
// unexamined, and a failure there comes back as -4.
int32_t reorderCompressedData(int32_t size, const uint8_t* pIn, uint8_t* pOut, DataOrder order, DataType type)
{
    CallLogger call;
    if (size < 1)
        return call.reject(-1, "Invalid size in reorderCompressedData");
    if (!pIn)
        return call.reject(-2, "pIn not initialized in reorderCompressedData");
    if (!pOut)
        return call.reject(-3, "pOut not initialized in reorderCompressedData");

    // The input is copied first, so pIn and pOut may be the same memory.
    const TBufferPtr<unsigned char> input = copyIn(std::size_t(size), pIn);
    TBuffer<unsigned char>* handedOut = nullptr;
    if (!_reorderCompressedData(&call.logger, input.get(), &handedOut, order, type))
        return -4;
    const TBufferPtr<unsigned char> output(handedOut);
    // Copies at most size bytes, even if the core's buffer should be longer.
    copyOut(pOut, *output, std::size_t(size));
    return 0;
}

} // extern "C"
