// A TIFF writer of the tests' own, on libtiff directly, for every layout the scan readers accept
// and a few they refuse: depth, photometric, planes, strips or tiles, compression, resolution.
// Tests that include it link TIFF::TIFF.
#ifndef VELQUOR_TESTTIFF_H
#define VELQUOR_TESTTIFF_H

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TestTiff {

// Writes a small TIFF whose pixels come from a callback, so a test knows each sample it should
// read back. The layout chooses the tags and the order of the data. write() sets the tags first,
// because libtiff derives strip and tile sizes from them, then walks the planes and their tiles or
// rows, asking the callback for every sample inside the image. The first failed data write ends
// the loops and makes the result false.
struct Layout {
    std::uint32_t width = 8;
    std::uint32_t height = 6;
    int bits = 8;
    int samples = 3; // 1 grey, 3 RGB, 4 RGB and alpha, 2 grey and alpha
    int photometric = PHOTOMETRIC_RGB;
    bool planar = false;
    std::uint32_t tile = 0; // tile side (a multiple of 16), 0 for strips
    int compression = COMPRESSION_NONE;
    std::uint32_t rowsPerStrip = 2;
    bool resolution = true;
    float xResolution = 300;
    float yResolution = 300;
    int resolutionUnit = RESUNIT_INCH;
    bool bigTiff = false; // 64-bit offsets, which only some readers take
};

// The value of sample s of pixel (x, y): channel values in the file's own scale.
using SampleFunction = std::function<unsigned(std::uint32_t x, std::uint32_t y, int s)>;

// Writes the file; false when libtiff refused.
inline bool write(const std::string& path, const Layout& layout, const SampleFunction& value)
{
    TIFF* t = TIFFOpen(path.c_str(), layout.bigTiff ? "w8" : "w");
    if (!t)
        return false;
    // TIFFSetField is variadic, so the compiler checks no argument types: each value has to be
    // passed as the type libtiff reads for its tag.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(layout.bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(layout.samples));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, std::uint16_t(layout.photometric));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, std::uint16_t(layout.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_COMPRESSION, std::uint16_t(layout.compression));
    // The quality tag belongs to the JPEG codec and exists only once the compression is set. Even
    // at 100 JPEG is lossy, so samples read back can differ slightly from the callback's.
    if (layout.compression == COMPRESSION_JPEG)
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 100);
    // Two or four samples are one more than grey or RGB needs; the last is declared as alpha that
    // is not multiplied into the colour.
    if (layout.samples == 4 || layout.samples == 2) {
        const std::uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), extra);
    }
    if (layout.resolution) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, std::uint16_t(layout.resolutionUnit));
        TIFFSetField(t, TIFFTAG_XRESOLUTION, layout.xResolution);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, layout.yResolution);
    }
    const unsigned bytes = unsigned(layout.bits / 8);
    // RGB gives three planes of one sample when planar, otherwise one plane of three, so the same
    // loops serve both.
    const int planes = layout.planar ? layout.samples : 1;
    const int perPixel = layout.planar ? 1 : layout.samples;
    auto put = [&](std::uint8_t* at, unsigned v) {
        if (bytes == 1) {
            *at = std::uint8_t(v);
        } else {
            // Samples of 16 bits go in as the host's byte order, copied because the place in the
            // byte buffer has no promised alignment.
            const std::uint16_t w = std::uint16_t(v);
            std::memcpy(at, &w, 2);
        }
    };
    bool ok = true;
    if (layout.tile) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, layout.tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, layout.tile);
        std::vector<std::uint8_t> buffer(std::size_t(layout.tile) * layout.tile * perPixel * bytes);
        for (int p = 0; p < planes && ok; ++p)
            for (std::uint32_t ty = 0; ty < layout.height && ok; ty += layout.tile)
                for (std::uint32_t tx = 0; tx < layout.width && ok; tx += layout.tile) {
                    // Tiles at the right and bottom edge are stored full size. With 8 x 6 pixels
                    // and a tile side of 16, 48 of the 256 pixels are set and the rest stay zero;
                    // clearing also keeps the previous tile's pixels out.
                    std::fill(buffer.begin(), buffer.end(), 0);
                    for (std::uint32_t y = 0; y < layout.tile; ++y)
                        for (std::uint32_t x = 0; x < layout.tile; ++x)
                            for (int s = 0; s < perPixel; ++s) {
                                const std::uint32_t ix = tx + x, iy = ty + y;
                                if (ix >= layout.width || iy >= layout.height)
                                    continue;
                                // With side 16, RGB and 8 bits, sample 1 of tile pixel (2, 1)
                                // lands at ((1 * 16 + 2) * 3 + 1) * 1 = 55.
                                put(&buffer[((std::size_t(y) * layout.tile + x) * perPixel + s) * bytes],
                                    value(ix, iy, layout.planar ? p : s));
                            }
                    ok = TIFFWriteTile(t, buffer.data(), tx, ty, 0, std::uint16_t(p)) >= 0;
                }
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        std::vector<std::uint8_t> row(std::size_t(layout.width) * perPixel * bytes);
        for (int p = 0; p < planes && ok; ++p)
            for (std::uint32_t y = 0; y < layout.height && ok; ++y) {
                for (std::uint32_t x = 0; x < layout.width; ++x)
                    for (int s = 0; s < perPixel; ++s)
                        put(&row[(std::size_t(x) * perPixel + s) * bytes], value(x, y, layout.planar ? p : s));
                // Rows go in ascending order within each plane; six rows at two per strip make
                // three strips.
                ok = TIFFWriteScanline(t, row.data(), y, std::uint16_t(p)) == 1;
            }
    }
    // Closing flushes what is buffered and writes the directory, so the file can be read only
    // after this.
    TIFFClose(t);
    return ok;
}

} // namespace TestTiff

#endif
