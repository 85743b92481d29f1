// A camera-sized photo written row by row, so it is never held whole: the left half one colour, the
// right half another (with grain or noise on them where asked), or a photo-like scene, its last rows
// one flat colour where asked, with an sRGB profile embedded. As
// 8-bit or 16-bit PNG (libpng), JPEG (libjpeg: baseline, progressive, or baseline with one scan per
// component; colour or grey) or LZW TIFF (libtiff). Link PNG::PNG, JPEG::JPEG, TIFF::TIFF and lcms2.
#pragma once

#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace VelquorTest {

enum class PhotoFormat { Png8, Png16, Jpeg, Tiff, ProgressiveJpeg, ComponentScansJpeg };

struct FlatPhoto {
    int width = 8256; // 45 MP, as a full-frame camera writes it
    int height = 5504;
    std::uint8_t left[3] = { 200, 40, 30 };
    std::uint8_t right[3] = { 30, 60, 190 };
    bool fullChroma = false; // a JPEG's colour at full resolution (4:4:4), not halved each way
    bool arithmetic = false; // a JPEG's data arithmetic-coded, not Huffman-coded
    int restartRows = 0; // a JPEG's restart interval in MCU rows, 0 for none
    int restartMcus = 0; // or in MCUs, where restartRows is 0
    bool grey = false; // a JPEG of one grey component, the luma of the colours
    std::vector<jpeg_scan_info> scans; // a JPEG's own scans, in place of its layout's
    int grain = 0; // each column's samples moved by up to this, so that a JPEG's data are dense
    int noise = 0; // each sample moved by up to this, a different amount in every row
    // In place of the two halves, a photo-like scene: soft waves of colour with fine grain in every
    // row, as a camera's picture codes densely.
    bool scene = false;
    // The last rows, this many hundredths of the height, one flat colour: a margin or a band.
    int bottomPercent = 0;
    std::uint8_t bottom[3] = { 255, 255, 255 };
};

inline std::vector<std::uint8_t> srgbProfileBytes()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    std::vector<std::uint8_t> bytes;
    if (cmsSaveProfileToMem(srgb, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(srgb, bytes.data(), &size))
            bytes.clear();
    }
    cmsCloseProfile(srgb);
    return bytes;
}

// One row of samples at depth 8 or 16 (16-bit samples big-endian, as PNG stores them, when bigEndian).
inline std::vector<std::uint8_t> flatPhotoRow(const FlatPhoto& photo, int depth, bool bigEndian, int y = 0)
{
    const std::size_t bytes = std::size_t(depth / 8);
    std::vector<std::uint8_t> row(std::size_t(photo.width) * 3 * bytes);
    const bool inBottom
        = photo.bottomPercent > 0 && y >= photo.height - photo.height * std::min(photo.bottomPercent, 100) / 100;
    for (int x = 0; x < photo.width; ++x)
        for (int s = 0; s < 3; ++s) {
            if (inBottom) {
                row[(std::size_t(x) * 3 + std::size_t(s)) * bytes] = photo.bottom[s];
                if (depth == 16)
                    row[(std::size_t(x) * 3 + std::size_t(s)) * bytes + 1] = photo.bottom[s];
                continue;
            }
            // Waves of a few hundred pixels, a different phase for each colour.
            const int flat = photo.scene
                ? int(128 + 60 * std::sin(0.011 * x * (s + 1) + 0.017 * y) * std::cos(0.013 * y * (3 - s) - 0.007 * x))
                : x < photo.width / 2 ? photo.left[s]
                                      : photo.right[s];
            const int grain = photo.grain
                ? int((std::uint32_t(x) * 2654435761u + std::uint32_t(s) * 40503u) >> 24) % (2 * photo.grain + 1)
                    - photo.grain
                : 0;
            const std::uint32_t seed = (std::uint32_t(y) * 40503u + std::uint32_t(x)) * 3u + std::uint32_t(s);
            const int noiseAmount = photo.scene ? std::max(photo.noise, 10) : photo.noise;
            const int noise = noiseAmount
                ? int((seed * 2654435761u ^ (seed >> 7) * 2246822519u) >> 24) % (2 * noiseAmount + 1) - noiseAmount
                : 0;
            const std::uint8_t v = std::uint8_t(std::clamp(flat + grain + noise, 0, 255));
            std::uint8_t* at = row.data() + (std::size_t(x) * 3 + std::size_t(s)) * bytes;
            if (depth == 8) {
                at[0] = v;
            } else {
                const std::uint16_t wide = std::uint16_t(v * 257);
                if (bigEndian) {
                    at[0] = std::uint8_t(wide >> 8);
                    at[1] = std::uint8_t(wide & 0xff);
                } else {
                    at[0] = std::uint8_t(wide & 0xff);
                    at[1] = std::uint8_t(wide >> 8);
                }
            }
        }
    return row;
}

// The luma a JPEG's encoder gives the colour.
inline std::uint8_t greyOf(const std::uint8_t* rgb)
{
    return std::uint8_t((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
}

namespace detail {

inline bool writePng(const FlatPhoto& photo, const std::string& path, int depth)
{
    const std::vector<std::uint8_t> icc = srgbProfileBytes();
    const std::vector<std::uint8_t> row = flatPhotoRow(photo, depth, true);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(photo.width), png_uint_32(photo.height), depth, PNG_COLOR_TYPE_RGB,
            PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_iCCP(png, info, "sRGB", PNG_COMPRESSION_TYPE_BASE, icc.data(), png_uint_32(icc.size()));
        png_write_info(png, info);
        for (int y = 0; y < photo.height; ++y)
            png_write_row(png, row.data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

// layout: 0 one interleaved scan, 1 progressive, 2 one baseline scan per component.
inline bool writeJpeg(const FlatPhoto& photo, const std::string& path, int layout)
{
    const std::vector<std::uint8_t> icc = srgbProfileBytes();
    std::vector<std::uint8_t> row = flatPhotoRow(photo, 8, true);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr errors {};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(photo.width);
    cinfo.image_height = JDIMENSION(photo.height);
    cinfo.input_components = photo.grey ? 1 : 3;
    cinfo.in_color_space = photo.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (photo.fullChroma)
        for (int c = 0; c < cinfo.num_components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.arith_code = photo.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = photo.restartRows;
    cinfo.restart_interval = photo.restartRows ? 0u : unsigned(photo.restartMcus);
    if (layout == 1)
        jpeg_simple_progression(&cinfo);
    jpeg_scan_info scans[3] {};
    if (layout == 2) {
        for (int c = 0; c < 3; ++c) {
            scans[c].comps_in_scan = 1;
            scans[c].component_index[0] = c;
            scans[c].Ss = 0;
            scans[c].Se = 63;
        }
        cinfo.scan_info = scans;
        cinfo.num_scans = 3;
    }
    if (!photo.scans.empty()) {
        cinfo.scan_info = photo.scans.data();
        cinfo.num_scans = int(photo.scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    jpeg_write_icc_profile(&cinfo, icc.data(), unsigned(icc.size()));
    std::vector<std::uint8_t> grey(photo.grey ? std::size_t(photo.width) : 0);
    JSAMPROW rows[1] = { photo.grey ? grey.data() : row.data() };
    while (cinfo.next_scanline < cinfo.image_height) {
        if (photo.noise || photo.scene || photo.bottomPercent)
            row = flatPhotoRow(photo, 8, true, int(cinfo.next_scanline));
        for (std::size_t x = 0; x < grey.size(); ++x)
            grey[x] = greyOf(row.data() + x * 3);
        rows[0] = photo.grey ? grey.data() : row.data();
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

inline bool writeTiff(const FlatPhoto& photo, const std::string& path)
{
    const std::vector<std::uint8_t> icc = srgbProfileBytes();
    std::vector<std::uint8_t> row = flatPhotoRow(photo, 8, false);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(photo.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(photo.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(16));
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.data());
    bool ok = true;
    for (int y = 0; ok && y < photo.height; ++y)
        ok = TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) >= 0;
    TIFFClose(tif);
    return ok;
}

} // namespace detail

inline const char* photoSuffix(PhotoFormat format)
{
    return format == PhotoFormat::Jpeg || format == PhotoFormat::ProgressiveJpeg
            || format == PhotoFormat::ComponentScansJpeg
        ? ".jpg"
        : format == PhotoFormat::Tiff ? ".tif"
                                      : ".png";
}

inline bool writeFlatPhoto(const FlatPhoto& photo, PhotoFormat format, const std::string& path)
{
    switch (format) {
    case PhotoFormat::Png8:
        return detail::writePng(photo, path, 8);
    case PhotoFormat::Png16:
        return detail::writePng(photo, path, 16);
    case PhotoFormat::Jpeg:
        return detail::writeJpeg(photo, path, 0);
    case PhotoFormat::ProgressiveJpeg:
        return detail::writeJpeg(photo, path, 1);
    case PhotoFormat::ComponentScansJpeg:
        return detail::writeJpeg(photo, path, 2);
    case PhotoFormat::Tiff:
        return detail::writeTiff(photo, path);
    }
    return false;
}

} // namespace VelquorTest
