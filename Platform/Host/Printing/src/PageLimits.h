// What a chart page TIFF may declare before the printing path allocates or reads anything for it.
#ifndef VELQUOR_PAGELIMITS_H
#define VELQUOR_PAGELIMITS_H

#include <cstdint>

namespace HostPrinting {

// As many pixels as the colour engine reads from an image, above its largest chart page: a small
// file may declare billions.
constexpr std::uint64_t kMostPagePixels = std::uint64_t(1) << 28;

inline bool pageSizeAllowed(std::uint64_t width, std::uint64_t length)
{
    return width > 0 && length > 0 && width * length <= kMostPagePixels;
}

} // namespace HostPrinting

#endif
