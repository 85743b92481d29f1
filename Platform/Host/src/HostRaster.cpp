/*
 * Holds an RGB picture of 8 or 16 bits per channel and moves it between memory and TIFF files.
 * Pixels lie row by row, three samples each, in one of two vectors chosen by the depth, and create
 * sets size, depth and vector together. load brings grey, tiled and planar files into that one
 * form, rotate fills a second raster and takes over its buffers, and save writes uncompressed RGB.
 * Resolution is kept apart from the pixels, in pixels per inch, so it can be known without a
 * picture. libtiff's messages go to the caller's sink.
 */
#include "Host/HostRaster.h"

#include "FileSave/FileSave.h"
#include "FileSave/PlainFile.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace Host {
namespace {

// Strip and tile buffers beyond this come only from broken headers.
constexpr tmsize_t kMaxBuffer = tmsize_t(256) << 20;

// libtiff keeps a bare pointer to this, so it must outlive the TIFF handle. load and save declare
// theirs before the handle, which is therefore closed first.
struct SinkContext {
    const Raster::MessageSink* sink = nullptr;
    const char* kind = "";
};

void tell(const Raster::MessageSink& sink, const std::string& line)
{
    if (sink)
        sink(line);
}

// Formats into a fixed buffer, so text beyond 1023 characters is cut. With kind "warning" and
// module "M" the line begins "libtiff warning (M): "; a null module leaves out the brackets.
int forward(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* context = static_cast<SinkContext*>(user);
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    if (context && context->sink && *context->sink)
        (*context->sink)(
            std::string("libtiff ") + context->kind + (module ? std::string(" (") + module + "): " : ": ") + text);
    return 1; // handled: nothing reaches stderr
}

// TIFFClose also closes the descriptor the handle was opened on, so whoever passed one in must not
// close it again.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// By name, or (fd >= 0) on a descriptor that libtiff then owns.
TiffHandle openTiff(const std::string& path, const char* mode, SinkContext& errors, SinkContext& warnings, int fd = -1)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, forward, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options, forward, &warnings);
    // Caps a single allocation inside libtiff at 268435456 bytes, the same limit load sets for its
    // own tile and row buffers.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxBuffer);
    TiffHandle tif(fd >= 0 ? TIFFFdOpenExt(fd, path.c_str(), mode, options) : TIFFOpenExt(path.c_str(), mode, options));
    // The opened handle has taken over the settings by now, so the options can go whether or not
    // the opening worked.
    TIFFOpenOptionsFree(options);
    return tif;
}

} // namespace

// x and y are left untouched when the answer is false.
bool Raster::resolution(double& x, double& y) const
{
    if (!m_hasProperties || !m_hasResolution)
        return false;
    x = m_xResolution;
    y = m_yResolution;
    return true;
}

// Size and depth go to 0 along with the data; resolution and compression stay. Clearing alone
// would keep the vectors' memory, hence the shrinking.
void Raster::clearPixels()
{
    m_width = m_height = 0;
    m_bits = 0;
    m_data8.clear();
    m_data8.shrink_to_fit();
    m_data16.clear();
    m_data16.shrink_to_fit();
}

// Drops the old picture before it checks the arguments, so a refused size leaves the raster empty.
// The new picture starts all black. Size and depth are set after the allocation: if that throws,
// the raster still counts as empty.
bool Raster::create(std::uint32_t width, std::uint32_t height, int bits)
{
    clearPixels();
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || (bits != 8 && bits != 16))
        return false;
    const std::size_t count = std::size_t(width) * height * 3;
    if (bits == 8)
        m_data8.assign(count, 0);
    else
        m_data16.assign(count, 0);
    m_width = width;
    m_height = height;
    m_bits = bits;
    return true;
}

void Raster::setPixel(std::uint32_t x, std::uint32_t y, unsigned red, unsigned green, unsigned blue)
{
    // An empty raster has width 0 and returns here, so the branches below meet a depth of 8 or 16
    // only.
    if (x >= m_width || y >= m_height)
        return;
    const std::size_t i = (std::size_t(y) * m_width + x) * 3;
    // Values above the depth's maximum are held at it: 300 in an 8-bit picture is stored as 255,
    // not wrapped to 44.
    if (m_bits == 8) {
        m_data8[i] = std::uint8_t(std::min(red, 255u));
        m_data8[i + 1] = std::uint8_t(std::min(green, 255u));
        m_data8[i + 2] = std::uint8_t(std::min(blue, 255u));
    } else {
        m_data16[i] = std::uint16_t(std::min(red, 65535u));
        m_data16[i + 1] = std::uint16_t(std::min(green, 65535u));
        m_data16[i + 2] = std::uint16_t(std::min(blue, 65535u));
    }
}

void Raster::setResolution(double x, double y)
{
    // resolution() asks for both flags, so a picture that never came from a file needs them set
    // here.
    m_hasProperties = true;
    m_hasResolution = true;
    m_xResolution = x;
    m_yResolution = y;
}

// Coordinates are signed so that rotate can ask for places left of or above the picture and get
// false. The colours are then left as they were.
bool Raster::pixel(std::int64_t x, std::int64_t y, unsigned& red, unsigned& green, unsigned& blue) const
{
    if (x < 0 || y < 0 || x >= std::int64_t(m_width) || y >= std::int64_t(m_height))
        return false;
    // Computed in size_t, as the index can exceed 32 bits. In a picture 100 wide, x 2 and y 1 give
    // (100 + 2) * 3 = 306.
    const std::size_t i = (std::size_t(y) * m_width + std::size_t(x)) * 3;
    if (m_bits == 8) {
        red = m_data8[i];
        green = m_data8[i + 1];
        blue = m_data8[i + 2];
    } else {
        red = m_data16[i];
        green = m_data16[i + 1];
        blue = m_data16[i + 2];
    }
    return true;
}

// On failure no pixels remain, neither old nor half-read ones. The tags are read before the
// picture is judged, so resolution() can still answer for a file whose layout is refused.
bool Raster::load(const std::string& path, const MessageSink& sink)
{
    clearPixels();
    m_hasProperties = false;
    m_compression = -1;
    m_hasResolution = false;
    SinkContext errors { &sink, "error" };
    SinkContext warnings { &sink, "warning" };
    // Through the plain-file door: libtiff would wait in open() on a FIFO nobody writes.
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const int fd = filesave::openPlainFile(path.c_str(), status);
    if (fd < 0) {
        tell(sink,
            status == filesave::PlainRead::NotPlain ? "Not a plain file: " + path
                                                    : "Not a readable TIFF file: " + path);
        return false;
    }
    TiffHandle tif = openTiff(path, "r", errors, warnings, fd);
    // libtiff owns the descriptor only once there is a handle; when the opening fails it is still
    // ours to close.
    if (!tif) {
        ::close(fd);
        tell(sink, "Not a readable TIFF file: " + path);
        return false;
    }
    TIFF* t = tif.get();
    m_hasProperties = true;
    std::uint16_t compression = 0;
    if (TIFFGetField(t, TIFFTAG_COMPRESSION, &compression) == 1)
        m_compression = compression;
    float xres = 0, yres = 0;
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Both axes must be present and finite. With unit NONE the two numbers give only the pixel's
    // shape, so they are not taken as a resolution.
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres) == 1 && TIFFGetField(t, TIFFTAG_YRESOLUTION, &yres) == 1
        && unit != RESUNIT_NONE && std::isfinite(xres) && std::isfinite(yres)) {
        // Per-centimetre values become per-inch ones: 118 turns into 299.72.
        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        m_hasResolution = true;
        m_xResolution = xres * scale;
        m_yResolution = yres * scale;
    }

    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    if (TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric) != 1) {
        tell(sink, "The TIFF file has no photometric interpretation: " + path);
        return false;
    }
    // Lets libtiff convert JPEG's YCbCr to RGB while decoding, so the rest of load sees ordinary
    // RGB. It must be set before the tile and row sizes are asked for, because they depend on it.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    if (width == 0 || height == 0) {
        tell(sink, "The TIFF image is empty: " + path);
        return false;
    }
    if (width > kMaxSide || height > kMaxSide) {
        tell(sink,
            "The TIFF image is " + std::to_string(width) + " x " + std::to_string(height)
                + " pixels; scans wider or taller than " + std::to_string(kMaxSide)
                + " pixels are not supported: " + path);
        return false;
    }
    // Counts at least three samples a pixel, because grey is also held as three: 1000 x 1000 grey
    // counts 3000000. Extra samples count in full although they are dropped later.
    if (std::uint64_t(width) * height * std::max<std::uint16_t>(samples, 3) > kMaxSamples) {
        tell(sink,
            "The TIFF image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels with "
                + std::to_string(samples) + " samples is too large to read: " + path);
        return false;
    }
    const bool rgb = photometric == PHOTOMETRIC_RGB;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const int channels = rgb ? 3 : 1;
    // More samples than needed are accepted, such as RGB with alpha; fewer are not. Palette, CMYK
    // and floating-point files end here.
    if ((bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT || !(rgb || grey) || samples < channels
        || (planar != PLANARCONFIG_CONTIG && planar != PLANARCONFIG_SEPARATE)) {
        tell(sink,
            "Unsupported TIFF layout (bits " + std::to_string(bits) + ", samples " + std::to_string(samples)
                + ", photometric " + std::to_string(photometric) + "): " + path);
        return false;
    }

    try {
        if (!create(width, height, bits)) {
            tell(sink, "Could not hold the TIFF image: " + path);
            return false;
        }
        const bool separate = planar == PLANARCONFIG_SEPARATE;
        // Separate planes are read one after another, each filling one channel; planes beyond the
        // colour channels are never read.
        const int planes = separate ? channels : 1;
        const int stride = separate ? 1 : samples; // samples per pixel inside a buffer row
        const unsigned bytes = bits / 8;
        // Copies one buffer row of n pixels, starting at image column x0 of row y, into the channels.
        auto copyRow = [&](const std::uint8_t* source, std::uint32_t x0, std::uint32_t y, std::uint32_t n, int plane) {
            const std::size_t base = (std::size_t(y) * width + x0) * 3;
            // The second condition cuts off the padding of a tile that hangs over the right edge:
            // at width 100 and tile width 64, the tile at 64 gives 36 columns.
            for (std::uint32_t i = 0; i < n && x0 + i < width; ++i) {
                for (int c = 0; c < (separate ? 1 : channels); ++c) {
                    const int channel = separate ? plane : c;
                    // The stride steps over extra samples. In 8-bit RGBA, pixel 2 channel 1 is
                    // byte (2 * 4 + 1) * 1 = 9; with 16 bits it is byte 18.
                    const std::size_t s = (std::size_t(i) * stride + std::size_t(c)) * bytes;
                    if (bits == 8)
                        m_data8[base + std::size_t(i) * 3 + std::size_t(channel)] = source[s];
                    else
                        std::memcpy(&m_data16[base + std::size_t(i) * 3 + std::size_t(channel)], source + s, 2);
                }
            }
        };
        if (TIFFIsTiled(t)) {
            std::uint32_t tileWidth = 0, tileHeight = 0;
            TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth);
            TIFFGetField(t, TIFFTAG_TILELENGTH, &tileHeight);
            const tmsize_t tileSize = TIFFTileSize(t);
            // copyRow reads tileWidth * stride * bytes for each tile row, so the size libtiff
            // reports must cover that for the whole tile, or the copy would run past the buffer.
            if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 || tileSize > kMaxBuffer
                || tmsize_t(std::uint64_t(tileWidth) * tileHeight * std::uint64_t(stride) * bytes) > tileSize) {
                tell(sink, "The TIFF file's tiles are not usable: " + path);
                clearPixels();
                return false;
            }
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(tileSize));
            const std::size_t rowBytes = std::size_t(tileWidth) * std::size_t(stride) * bytes;
            for (int plane = 0; plane < planes; ++plane)
                for (std::uint32_t y = 0; y < height; y += tileHeight)
                    for (std::uint32_t x = 0; x < width; x += tileWidth) {
                        if (TIFFReadTile(t, buffer.data(), x, y, 0, std::uint16_t(plane)) < 0) {
                            tell(sink, "The TIFF file's tiles could not be read: " + path);
                            clearPixels();
                            return false;
                        }
                        // Tiles at the bottom edge are padded to full height; rows below the
                        // picture are left out.
                        for (std::uint32_t r = 0; r < tileHeight && y + r < height; ++r)
                            copyRow(buffer.data() + r * rowBytes, x, y + r, tileWidth, plane);
                    }
        } else {
            const tmsize_t lineSize = TIFFScanlineSize(t);
            // One row must hold every sample copyRow reads from it, as with the tiles.
            if (lineSize <= 0 || lineSize > kMaxBuffer
                || tmsize_t(std::uint64_t(width) * std::uint64_t(stride) * bytes) > lineSize) {
                tell(sink, "The TIFF file's rows are not usable: " + path);
                clearPixels();
                return false;
            }
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(lineSize));
            for (int plane = 0; plane < planes; ++plane)
                for (std::uint32_t y = 0; y < height; ++y) {
                    // Rows are asked for in rising order within each plane, since libtiff cannot
                    // jump about freely inside a compressed strip.
                    if (TIFFReadScanline(t, buffer.data(), y, std::uint16_t(plane)) < 0) {
                        tell(sink, "The TIFF file's rows could not be read: " + path);
                        clearPixels();
                        return false;
                    }
                    copyRow(buffer.data(), 0, y, width, plane);
                }
        }
    } catch (const std::bad_alloc&) {
        // Covers both the picture and the read buffers, so running out of memory is an ordinary
        // failed load to the caller.
        tell(sink, "Out of memory reading the TIFF file: " + path);
        clearPixels();
        return false;
    }

    // Grey fills all three channels; white-is-zero grey is turned round.
    if (grey) {
        const unsigned maximum = bits == 8 ? 255 : 65535;
        const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
        const std::size_t count = std::size_t(width) * height;
        for (std::size_t i = 0; i < count; ++i) {
            if (bits == 8) {
                // copyRow filled only the first channel for grey, so that one is the source for
                // all three. When white is zero, an 8-bit 30 becomes 225.
                std::uint8_t v = m_data8[i * 3];
                if (invert)
                    v = std::uint8_t(maximum - v);
                m_data8[i * 3] = m_data8[i * 3 + 1] = m_data8[i * 3 + 2] = v;
            } else {
                std::uint16_t v = m_data16[i * 3];
                if (invert)
                    v = std::uint16_t(maximum - v);
                m_data16[i * 3] = m_data16[i * 3 + 1] = m_data16[i * 3 + 2] = v;
            }
        }
    }
    return true;
}

// Turns clockwise for positive degrees. The result is built in a separate raster, so a refusal
// leaves this one as it was; both pictures are in memory meanwhile.
bool Raster::rotate(double degrees)
{
    if (!hasImage() || !std::isfinite(degrees))
        return false;
    const std::uint32_t w = m_width, h = m_height;
    const double turns = degrees / 90.0;
    // Multiples of 90 take exact integer mapping that loses no pixel; the tolerance takes in
    // angles that miss one by rounding.
    const bool quarter = std::fabs(turns - std::round(turns)) < 1e-9;
    Raster turned;
    std::uint32_t nw = 0, nh = 0;
    const float a = float(-degrees * M_PI / 180.0);
    int quarters = 0;
    if (quarter) {
        // Brings any count of quarter turns into 0..3, negative ones too: -90 degrees gives -1,
        // then 3, and 450 gives 5, then 1.
        quarters = int(std::fmod(std::fmod(std::round(turns), 4.0) + 4.0, 4.0));
        nw = quarters % 2 ? h : w;
        nh = quarters % 2 ? w : h;
    } else {
        // The size of the upright box around the turned picture, cut to whole pixels; the small
        // addend keeps a value just under a whole number from losing a pixel. 100 x 50 at 30
        // degrees gives 111 x 93.
        nw = std::uint32_t(std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a)) + 1e-6);
        nh = std::uint32_t(std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a)) + 1e-6);
    }
    if (std::uint64_t(nw) * nh * 3 > kMaxSamples || !turned.create(nw, nh, m_bits))
        return false;
    const double c = std::cos(double(-a)), s = std::sin(double(-a));
    // Walks the new picture and looks up where each pixel came from. Going the other way would
    // leave holes at free angles.
    for (std::uint32_t y = 0; y < nh; ++y) {
        for (std::uint32_t x = 0; x < nw; ++x) {
            std::int64_t sx = 0, sy = 0;
            switch (quarters) {
            case 1:
                sx = y;
                sy = std::int64_t(h) - 1 - x;
                break; // clockwise: the old bottom-left on top
            case 2:
                sx = std::int64_t(w) - 1 - x;
                sy = std::int64_t(h) - 1 - y;
                break;
            case 3:
                sx = std::int64_t(w) - 1 - y;
                sy = x;
                break;
            // Free angles leave quarters at 0 as well, so quarter is what tells them from a whole
            // turn.
            default:
                if (quarter) {
                    sx = x;
                    sy = y;
                } else {
                    // Measures from pixel centre to picture centre, turns that back and takes the
                    // pixel it falls in, without blending. floor matters at the edges: -0.3 must
                    // become -1, outside the picture, where a plain cast would give column 0.
                    const double dx = x + 0.5 - nw / 2.0, dy = y + 0.5 - nh / 2.0;
                    sx = std::int64_t(std::floor(w / 2.0 + c * dx + s * dy));
                    sy = std::int64_t(std::floor(h / 2.0 - s * dx + c * dy));
                }
            }
            unsigned r = 0, g = 0, b = 0;
            // Places that fall outside the old picture keep the black that create filled in.
            if (pixel(sx, sy, r, g, b))
                turned.setPixel(x, y, r, g, b);
        }
    }
    // The depth needs no change, since the new raster was created with the same one. The old
    // pixels are freed with turned.
    m_width = nw;
    m_height = nh;
    m_data8.swap(turned.m_data8);
    m_data16.swap(turned.m_data16);
    // A quarter turn exchanges the axes, so a 300 x 600 scan becomes 600 x 300. Other angles keep
    // both values.
    if (quarters % 2)
        std::swap(m_xResolution, m_yResolution);
    return true;
}

// Returns false without a message when there is no picture or no path; later failures tell the
// sink.
bool Raster::save(const std::string& path, const MessageSink& sink) const
{
    if (!hasImage() || path.empty())
        return false;
    filesave::PendingFile file(path);
    if (!file.open()) {
        tell(sink, "Could not create a file beside " + path);
        return false;
    }
    // Declared outside the block because the handle must be closed at the block's end, before the
    // file is committed.
    bool ok = false;
    {
        SinkContext errors { &sink, "error" };
        SinkContext warnings { &sink, "warning" };
        // TIFFClose closes the descriptor it was given, so libtiff gets a duplicate and the
        // pending file keeps its own for the commit.
        const int fd = ::dup(file.fd());
        TiffHandle tif;
        if (fd >= 0)
            tif = openTiff(path, "w", errors, warnings, fd);
        if (fd >= 0 && !tif)
            ::close(fd);
        if (tif) {
            TIFF* t = tif.get();
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, m_width);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, m_height);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(m_bits));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
            // Asked for after size, depth and samples are set, because libtiff works out the rows
            // per strip from the length of a row.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
            // Without a known resolution the tags are left out, so no invented value is written.
            // The unit is inch, as load converts to.
            if (m_hasResolution) {
                TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
                TIFFSetField(t, TIFFTAG_XRESOLUTION, float(m_xResolution));
                TIFFSetField(t, TIFFTAG_YRESOLUTION, float(m_yResolution));
            }
            ok = true;
            for (std::uint32_t y = 0; y < m_height && ok; ++y) {
                // libtiff takes a non-const pointer even for writing, hence the casts in this
                // const method.
                void* row = m_bits == 8 ? static_cast<void*>(const_cast<std::uint8_t*>(row8(y)))
                                        : static_cast<void*>(const_cast<std::uint16_t*>(row16(y)));
                ok = TIFFWriteScanline(t, row, y, 0) == 1;
            }
            // Flushing here brings a late write error into ok; TIFFClose returns nothing that
            // could report it.
            ok = ok && TIFFFlush(t) == 1;
        }
    }
    // Scans stay their user's, as before.
    if (ok && file.commit(0600))
        return true;
    tell(sink, "Could not write the TIFF file " + path);
    return false;
}

} // namespace Host
