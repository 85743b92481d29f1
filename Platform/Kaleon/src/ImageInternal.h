// What the image, print-preview and image-colour sources share.
#ifndef KALEON_IMAGEINTERNAL_H
#define KALEON_IMAGEINTERNAL_H

#include <lcms2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Internal.h"
#include "Kaleon/KLImage.h"

struct _ZVKaleonImage : kaleon::Counted {
    int width = 0;
    int height = 0;
    int samples = 0; // per pixel
    ZVColorSpace space = kZVColorSpaceUnset;
    std::vector<std::uint8_t> pixels; // interleaved, rows top to bottom
    std::vector<std::uint8_t> icc;

    std::uint8_t* row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width) * std::size_t(samples); }
    const std::uint8_t* row(int y) const
    {
        return pixels.data() + std::size_t(y) * std::size_t(width) * std::size_t(samples);
    }
};

namespace kaleon {

// Reads a TIFF through libtiff or any other format through the Qt image plug-ins.
KLStatus readImage(const std::string& path, _ZVKaleonImage& out);
// Reads the picture shrunk to fit within maxWidth x maxHeight with its aspect kept, row by row
// where the format allows; 16 bits are brought to 8 (or refused with KL_BAD_VALUE before anything
// is decoded when sixteenBits is false) and alpha dropped.
KLStatus readImageFitting(
    const std::string& path, int maxWidth, int maxHeight, _ZVKaleonImage& out, bool sixteenBits = true);
// Writes a TIFF through a temporary file beside path; LZW-compressed unless told otherwise (a file
// read back at once is faster unpacked).
KLStatus writeTiffImage(const std::string& path, const _ZVKaleonImage& image, bool compressed = true);
// The 8-bit LittleCMS format of an image's samples; 0 for a layout it cannot take.
cmsUInt32Number imageFormat(const _ZVKaleonImage& image);
// The image's embedded profile opened, or null when it has none or it does not fit the samples.
cmsHPROFILE openImageProfile(const _ZVKaleonImage& image, KLStatus& status);

} // namespace kaleon

#endif
