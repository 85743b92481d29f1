// Checks that a set of bit widths can be packed into one 8-byte group.
#pragma once

#include "Lutpack/CompressionTypes.h"
#include "Lutpack/Logger.h"

#include <sstream>
#include <string>

namespace compression {

// Logs the text at the level when there is a logger.
inline void LogTo(ILogger* logger, ILogger::LogLevel level, const std::string& text)
{
    if (logger)
        logger->log(level, text);
}

// Composes a message from its parts with a string stream.
template <typename... Parts> std::string Compose(const Parts&... parts)
{
    std::ostringstream stream;
    (stream << ... << parts);
    return stream.str();
}

// Bit widths of 32 or more give a mask of all 32 bits.
inline uint32_t LowBitsMask(int32_t bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 32)
        return 0xFFFFFFFFu;
    return (uint32_t(1) << bits) - 1;
}

bool ValidateDeltaInfo(ILogger* logger, const sDELTA_BIT_WIDTH_INFO& info, int valuesPerGroup);

} // namespace compression
