// The 8-bit samples of a TIFF page (a chart file, a print the tests render), addressed in
// centimetres from its top left corner. The test links libtiff.
#ifndef VELQUOR_TIFFSAMPLES_H
#define VELQUOR_TIFFSAMPLES_H

#include <QFile>
#include <QString>

#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace VelquorTest {

struct Samples {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t channels = 0;
    float resolution = 0;
    std::vector<uint8_t> data;
    // Channel c at the pixel nearest to (x, y) cm from the top left corner; -1 outside.
    int at(double x, double y, int c) const
    {
        const long px = std::lround(x / 2.54 * resolution - 0.5);
        const long py = std::lround(y / 2.54 * resolution - 0.5);
        if (px < 0 || py < 0 || px >= long(width) || py >= long(height) || c >= channels)
            return -1;
        return data[(size_t(py) * width + size_t(px)) * channels + size_t(c)];
    }
};

// Empty data when the file is no 8-bit TIFF of whole scanlines.
inline Samples readTiff(const QString& path)
{
    Samples out;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return out;
    uint16_t bits = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &out.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &out.channels);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &out.resolution);
    const tmsize_t row = TIFFScanlineSize(tif);
    if (bits == 8 && row == tmsize_t(out.width) * out.channels) {
        out.data.resize(size_t(row) * out.height);
        for (uint32_t y = 0; y < out.height; ++y)
            if (TIFFReadScanline(tif, &out.data[size_t(row) * y], y, 0) < 0) {
                out.data.clear();
                break;
            }
    }
    TIFFClose(tif);
    return out;
}

} // namespace VelquorTest

#endif
