// Chart-like TIFFs written with libtiff for the tests, and the outside readers that check what the
// printing path made of them (Ghostscript, poppler), started with argument lists.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct TiffSpec {
    uint32_t width = 64;
    uint32_t height = 48;
    uint16_t samples = 4;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_SEPARATED;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t predictor = 1;
    uint32_t rowsPerStrip = 16;
    float resolution = 300;
    uint16_t unit = RESUNIT_INCH;
    bool withResolution = true;
    int pages = 1;
    bool palette = false;
    bool zero = false;
};

// Patch-like samples: blocks of flat values, different per page, channel and block.
inline uint8_t chartSample(uint32_t x, uint32_t y, int channel, int page)
{
    const uint32_t block = (x / 8) + 13 * (y / 8);
    return uint8_t((block * 37 + uint32_t(channel) * 71 + uint32_t(page) * 29 + (x % 8 == 0 ? 5 : 0)) & 0xff);
}

inline std::vector<uint8_t> chartSamples(const TiffSpec& spec, int page)
{
    std::vector<uint8_t> samples(size_t(spec.width) * spec.height * spec.samples);
    for (uint32_t y = 0; y < spec.height; ++y)
        for (uint32_t x = 0; x < spec.width; ++x)
            for (int c = 0; c < spec.samples; ++c) {
                uint8_t v = spec.zero ? 0 : chartSample(x, y, c, page);
                if (spec.palette)
                    v = uint8_t(v & ((1 << spec.bits) - 1));
                samples[(size_t(y) * spec.width + x) * spec.samples + size_t(c)] = v;
            }
    return samples;
}

// The colour map of palette fixtures: 16-bit entries.
inline uint16_t paletteEntry(int index, int channel)
{
    return uint16_t(((index * 53 + channel * 97) & 0xff) * 257);
}

inline bool writeTiff(const QString& path, const TiffSpec& spec)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (int page = 0; page < spec.pages && ok; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.palette ? uint16_t(PHOTOMETRIC_PALETTE) : spec.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
        if (spec.predictor > 1)
            TIFFSetField(tif, TIFFTAG_PREDICTOR, spec.predictor);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip);
        if (spec.withResolution) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, spec.resolution);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, spec.resolution);
        }
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, spec.unit);
        if (spec.pages > 1) {
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(spec.pages));
        }
        if (spec.palette) {
            std::vector<uint16_t> map[3];
            for (int c = 0; c < 3; ++c) {
                map[c].resize(size_t(1) << spec.bits);
                for (size_t i = 0; i < map[c].size(); ++i)
                    map[c][i] = paletteEntry(int(i), c);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        }
        const std::vector<uint8_t> samples = chartSamples(spec, page);
        const size_t row = size_t(spec.width) * spec.samples * spec.bits / 8;
        std::vector<uint8_t> line(row);
        for (uint32_t y = 0; y < spec.height && ok; ++y) {
            if (spec.bits == 8) {
                std::copy_n(&samples[size_t(y) * spec.width * spec.samples], row, line.begin());
            } else if (spec.bits == 16) {
                for (size_t i = 0; i < row / 2; ++i) {
                    const uint16_t v = uint16_t(samples[size_t(y) * spec.width * spec.samples + i] * 257);
                    std::memcpy(&line[2 * i], &v, 2);
                }
            } else {
                std::fill(line.begin(), line.end(), 0);
                for (uint32_t x = 0; x < spec.width; ++x) {
                    const size_t bit = size_t(x) * spec.bits;
                    line[bit / 8] |= uint8_t(samples[size_t(y) * spec.width + x] << (8 - spec.bits - bit % 8));
                }
            }
            ok = TIFFWriteScanline(tif, line.data(), y, 0) >= 0;
        }
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

// The 8-bit samples of a TIFF's first directory, read through libtiff's RGBA-free scanline path.
inline std::vector<uint8_t> readSamples(const QString& path, uint32_t* width, uint32_t* height, uint16_t* samples)
{
    std::vector<uint8_t> data;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return data;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    const tmsize_t row = TIFFScanlineSize(tif);
    data.resize(size_t(row) * *height);
    for (uint32_t y = 0; y < *height; ++y)
        if (TIFFReadScanline(tif, &data[size_t(row) * y], y, 0) < 0) {
            data.clear();
            break;
        }
    TIFFClose(tif);
    return data;
}

inline QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// Runs an outside reader; its standard output, or a null array when it failed.
inline QByteArray runTool(const QString& program, const QStringList& arguments, QString* error = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(process.readAllStandardError());
        return QByteArray();
    }
    const QByteArray out = process.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// Ghostscript's rendering of a PostScript file at resolution ppi: CMYK (tiff32nc) or RGB (tiff24nc).
inline bool renderPostScript(const QString& ps, const QString& tiff, int ppi, bool cmyk, QString* error)
{
    return !runTool(tool(QStringLiteral("gs")),
        { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
            cmyk ? QStringLiteral("-sDEVICE=tiff32nc") : QStringLiteral("-sDEVICE=tiff24nc"),
            QStringLiteral("-r%1").arg(ppi), QStringLiteral("-sOutputFile=") + tiff, ps },
        error)
                .isNull();
}
