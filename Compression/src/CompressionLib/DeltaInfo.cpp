#include "DeltaInfo.h"

#include <cstdint>

namespace compression {

bool ValidateDeltaInfo(ILogger* logger, const sDELTA_BIT_WIDTH_INFO& info, int valuesPerGroup)
{
    // Negative widths are refused with zero ones: they would become negative shift counts.
    if (info.uncompressedBitWidth <= 0) {
        LogTo(logger, ILogger::Error, Compose("Invalid bit width: ", info.uncompressedBitWidth));
        return false;
    }
    if (info.deltaBitWidth <= 0) {
        LogTo(logger, ILogger::Error, Compose("Invalid delta width: ", info.deltaBitWidth));
        return false;
    }
    if (info.outputBitWidth <= 0) {
        LogTo(logger, ILogger::Error, Compose("Invalid output width: ", info.outputBitWidth));
        return false;
    }
    if (info.outputBitWidth > 16) {
        LogTo(logger, ILogger::Error, Compose("Invalid output width too large: ", info.outputBitWidth));
        return false;
    }
    // First value, the differences and the polarity bit; summed wide so large widths cannot overflow.
    const int64_t groupBits
        = int64_t(info.uncompressedBitWidth) + int64_t(valuesPerGroup - 1) * int64_t(info.deltaBitWidth) + 1;
    const int64_t entryBits = 4 * int64_t(info.outputBitWidth);
    if (groupBits > entryBits) {
        LogTo(logger, ILogger::Error,
            Compose("Invalid uncompressed bit width ", info.uncompressedBitWidth, " or delta bit width ",
                info.deltaBitWidth, ", result exceed size of compressed entry of ", entryBits, " bits"));
        return false;
    }
    return true;
}

} // namespace compression
