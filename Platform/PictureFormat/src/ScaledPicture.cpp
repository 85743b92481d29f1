#include "PictureFormat/ScaledPicture.h"

#include <cstdio>

#include <jconfig.h> // before jerror.h: which messages it defines
#include <jerror.h>
#include <jpeglib.h>
// After jpeglib.h: the entropy decoder's two methods, which the arithmetic watch wraps.
#include <jpegint.h>
#include <png.h>
#include <tiffio.h>

#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "PictureFormat/PictureFormat.h"
#include "PictureFormat/ReaderMessages.h"
#include "PictureFormat/TiffQuiet.h"

namespace pictureformat {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PictureFormat", text);
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString unreadable(const QString& path, const QString& reason)
{
    return tr("The picture %1 cannot be read: %2").arg(nameOf(path), reason);
}

} // namespace

QString tooCostlyReason(const QString& path, const QSize& size, qint64 bytes)
{
    return tr("The picture %1 is %2 × %3 pixels and would take %4 MB to read; at most %5 MB are taken for a "
              "picture.")
        .arg(nameOf(path))
        .arg(size.width())
        .arg(size.height())
        .arg((bytes + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(kReadBudgetBytes / (1024 * 1024));
}

namespace {

void setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

qint64 resultBytes(const QSize& target, int samples)
{
    return qint64(target.width()) * target.height() * samples;
}

enum class Outcome { Read, Refused, NotThisLayout };

// ---- PNG through libpng, row by row ----

struct PngContext {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char error[160] = {};
    bool fileEnded = false; // a read ran past the last byte
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> whole; // an interlaced picture, held at 8 bits once
    std::vector<png_bytep> rows;
    std::optional<RowShrinker> shrinker;
    ~PngContext()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

void pngError(png_structp png, png_const_charp message)
{
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(context->error, sizeof context->error, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) { }

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, context->file) != length) {
        context->fileEnded = std::feof(context->file) != 0;
        png_error(png, "Read Error");
    }
}

// No object with a destructor is made below setjmp: all of them live in the context.
Outcome decodePng(PngContext& c, const PictureFile& picture, const QSize& target, Picture& out, QString* why)
{
    const QString& path = picture.path();
    c.file = picture.stream();
    if (!c.file) {
        setWhy(why, unreadable(path, QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::Refused;
    }
    c.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &c, pngError, pngWarning);
    if (c.png)
        c.info = png_create_info_struct(c.png);
    if (!c.png || !c.info) {
        setWhy(why, unreadable(path, tr("out of memory")));
        return Outcome::Refused;
    }
    if (setjmp(png_jmpbuf(c.png))) {
        // The file ends inside a chunk, or its image data stream ends before the last row (an end
        // chunk put after the cut).
        setWhy(why,
            unreadable(path,
                c.fileEnded ? tr("it is cut short: the file ends before the end of the picture")
                    : std::strcmp(c.error, "Not enough image data") == 0
                    ? tr("it is cut short: its image data end before the picture does")
                    : QString::fromUtf8(c.error)));
        return Outcome::Refused;
    }
    png_set_read_fn(c.png, &c, pngRead);
    png_set_user_limits(c.png, kMaximumSide, kMaximumSide);
    // An embedded profile or text chunk inflates to no more than this.
    png_set_chunk_malloc_max(c.png, 16 * 1024 * 1024);
    png_read_info(c.png, c.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(c.png, c.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth == 16)
        png_set_scale_16(c.png);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(c.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(c.png);
    if (png_get_valid(c.png, c.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(c.png);
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(c.png, c.info, PNG_INFO_tRNS);
    const bool grey = !(colour & PNG_COLOR_MASK_COLOR);
    if (grey && alpha)
        png_set_gray_to_rgb(c.png);
    const int passes = png_set_interlace_handling(c.png);
    png_read_update_info(c.png, c.info);
    const int samples = png_get_channels(c.png, c.info);
    if (samples
            != (grey && !alpha ? 1
                    : alpha    ? 4
                               : 3)
        || png_get_bit_depth(c.png, c.info) != 8
        || png_get_rowbytes(c.png, c.info) != std::size_t(width) * std::size_t(samples))
        return Outcome::NotThisLayout;

    // The header read again here must agree with what was checked.
    if (width > png_uint_32(kMaximumSide) || height > png_uint_32(kMaximumSide) || int(width) < target.width()
        || int(height) < target.height())
        return Outcome::NotThisLayout;
    const QSize size { int(width), int(height) };
    const qint64 result = resultBytes(target, samples);
    const qint64 wholeBytes = qint64(width) * height * samples;
    if (passes > 1 && wholeBytes + qint64(height) * qint64(sizeof(png_bytep)) + result > kReadBudgetBytes) {
        // An interlaced picture's rows come in seven passes over the whole picture.
        setWhy(why, tooCostlyReason(path, size, wholeBytes));
        return Outcome::Refused;
    }
    png_charp iccName = nullptr;
    png_bytep iccData = nullptr;
    png_uint_32 iccLength = 0;
    int iccCompression = 0;
    if (png_get_iCCP(c.png, c.info, &iccName, &iccCompression, &iccData, &iccLength) && iccData && iccLength)
        out.icc = QByteArray(reinterpret_cast<const char*>(iccData), int(iccLength));
    else if (png_get_valid(c.png, c.info, PNG_INFO_sRGB))
        out.icc = QColorSpace(QColorSpace::SRgb).iccProfile();

    out.width = target.width();
    out.height = target.height();
    out.samples = samples;
    out.cmyk = false;
    c.shrinker.emplace(int(width), int(height), target.width(), target.height(), samples, out.pixels);
    if (passes > 1) {
        c.whole.resize(std::size_t(wholeBytes));
        c.rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            c.rows[y] = c.whole.data() + std::size_t(y) * std::size_t(width) * std::size_t(samples);
        png_read_image(c.png, c.rows.data());
        for (png_uint_32 y = 0; y < height; ++y)
            c.shrinker->addRow(c.rows[y]);
    } else {
        c.row.resize(std::size_t(width) * std::size_t(samples));
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(c.png, c.row.data(), nullptr);
            c.shrinker->addRow(c.row.data());
        }
    }
    return Outcome::Read;
}

// ---- TIFF through libtiff, row by row ----

using pictureformat::TiffClose;
using pictureformat::TiffQuiet;

// Whether the TIFF file ends before the directory its header points at: a file cut short, which
// libtiff calls an unreadable directory count.
bool tiffDirectoryMissing(const PictureFile& picture)
{
    QFile file;
    if (!picture.reopen(file))
        return false;
    const QByteArray head = file.read(16);
    if (head.size() < 8)
        return true;
    const bool little = head.startsWith("II");
    const auto number = [&head, little](int at, int bytes) {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i) {
            const quint64 b = std::uint8_t(head[at + (little ? bytes - 1 - i : i)]);
            v = v << 8 | b;
        }
        return v;
    };
    const bool big = number(2, 2) == 43;
    if (big && head.size() < 16)
        return true;
    const quint64 directory = big ? number(8, 8) : number(4, 4);
    // The directory's entry count: 2 bytes, 8 in a BigTIFF.
    return directory + (big ? 8 : 2) > quint64(file.size());
}

TIFF* openTiff(const PictureFile& picture)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // A strip's buffer or a tag's array; a row of the widest picture is well under it.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, 64 * 1024 * 1024);
    TIFF* tif = openPlainTiff(picture, "r", options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// The reason a TIFF that libtiff would not open is refused: cut short, or libtiff's own words.
QString tiffRefusal(const PictureFile& picture, const TiffQuiet& quiet)
{
    const QString& path = picture.path();
    if (tiffDirectoryMissing(picture))
        return unreadable(path, tr("it is cut short: the file ends before its directory"));
    return unreadable(
        path, quiet.firstError().empty() ? tr("it is no TIFF picture") : QString::fromStdString(quiet.firstError()));
}

Outcome decodeTiff(const PictureFile& picture, const QSize& target, Picture& out, QString* why)
{
    const QString& path = picture.path();
    TiffQuiet quiet;
    std::unique_ptr<TIFF, TiffClose> tif(openTiff(picture));
    if (!tif) {
        setWhy(why, tiffRefusal(picture, quiet));
        return Outcome::Refused;
    }
    uint32_t w = 0, h = 0;
    uint16_t bits = 8, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG,
             format = SAMPLEFORMAT_UINT;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &format);
    if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric) || (bits != 8 && bits != 16)
        || planar != PLANARCONFIG_CONTIG || format != SAMPLEFORMAT_UINT || TIFFIsTiled(tif.get()))
        return Outcome::NotThisLayout;
    int keep = 0;
    bool cmyk = false;
    // Extra samples (alpha, associated or not) are left to Qt's reader.
    if (photometric == PHOTOMETRIC_RGB && spp == 3) {
        keep = 3;
    } else if (photometric == PHOTOMETRIC_SEPARATED && spp == 4) {
        uint16_t inkset = INKSET_CMYK;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_INKSET, &inkset);
        if (inkset != INKSET_CMYK)
            return Outcome::NotThisLayout;
        keep = 4;
        cmyk = true;
    } else if ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) && spp == 1) {
        keep = 1;
    } else {
        return Outcome::NotThisLayout;
    }
    if (w > uint32_t(kMaximumSide) || h > uint32_t(kMaximumSide) || int(w) < target.width() || int(h) < target.height())
        return Outcome::NotThisLayout;
    const tmsize_t lineSize = TIFFScanlineSize(tif.get());
    if (lineSize < tmsize_t(w) * spp * (bits / 8))
        return Outcome::NotThisLayout;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
    std::vector<std::uint16_t> kept(std::size_t(w) * std::size_t(keep));
    const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
    const std::uint16_t full = bits == 16 ? 0xffff : 0xff;
    out.width = target.width();
    out.height = target.height();
    out.samples = keep;
    out.cmyk = cmyk;
    RowShrinker shrinker(int(w), int(h), target.width(), target.height(), keep, out.pixels);
    std::vector<std::uint8_t> narrow(bits == 8 ? kept.size() : 0);
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0) {
            const uint32_t strip = TIFFComputeStrip(tif.get(), y, 0);
            const quint64 end
                = quint64(TIFFGetStrileOffset(tif.get(), strip)) + quint64(TIFFGetStrileByteCount(tif.get(), strip));
            QString reason = end > quint64(picture.size())
                ? tr("it is cut short: the file ends in row %1 of %2").arg(y + 1).arg(h)
                : tr("row %1 of %2 is damaged").arg(y + 1).arg(h);
            if (!quiet.firstError().empty())
                reason += QStringLiteral(" (%1)").arg(QString::fromStdString(quiet.firstError()));
            setWhy(why, unreadable(path, reason));
            return Outcome::Refused;
        }
        if (bits == 8) {
            for (uint32_t x = 0; x < w; ++x)
                for (int s = 0; s < keep; ++s) {
                    const std::uint8_t v = line[std::size_t(x) * spp + std::size_t(s)];
                    narrow[std::size_t(x) * std::size_t(keep) + std::size_t(s)] = invert ? std::uint8_t(full - v) : v;
                }
            shrinker.addRow(narrow.data());
        } else {
            const auto* samples16 = reinterpret_cast<const std::uint16_t*>(line.data());
            for (uint32_t x = 0; x < w; ++x)
                for (int s = 0; s < keep; ++s) {
                    const std::uint16_t v = samples16[std::size_t(x) * spp + std::size_t(s)];
                    kept[std::size_t(x) * std::size_t(keep) + std::size_t(s)] = invert ? std::uint16_t(full - v) : v;
                }
            shrinker.addRow(kept.data());
        }
    }
    uint32_t iccSize = 0;
    void* icc = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &iccSize, &icc) && icc && iccSize > 0)
        out.icc = QByteArray(static_cast<const char*>(icc), int(iccSize));
    return Outcome::Read;
}

// ---- Qt's readers: what the row readers do not take ----

bool sixteenBit(QImage::Format format)
{
    return format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64
        || format == QImage::Format_RGBA64_Premultiplied || format == QImage::Format_Grayscale16;
}

// DCT scaling decodes at 1/2, 1/4 or 1/8 while the picture stays at least the target's size.
int jpegScaleDenominator(const QSize& size, const QSize& target)
{
    const int ratio = std::min(size.width() / target.width(), size.height() / target.height());
    return ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
}

// A file read forwards in blocks, a byte at a time or skipping, without holding it.
class ForwardBytes {
public:
    explicit ForwardBytes(QFile& file)
        : m_file(file)
    {
    }
    // The next byte, -1 at the end.
    int next()
    {
        if (m_at == m_size && !fill())
            return -1;
        return std::uint8_t(m_block[std::size_t(m_at++)]);
    }
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (m_at == m_size && !fill())
                return false;
            const qint64 step = std::min<qint64>(n, m_size - m_at);
            m_at += step;
            n -= step;
        }
        return true;
    }
    // Whether a read ran past the last byte.
    bool exhausted() const { return m_exhausted; }
    // The offset of the next byte.
    qint64 position() const { return m_base + m_at; }
    // Past the bytes up to the next 0xff, which is read; false at the end.
    bool toNextFF()
    {
        for (;;) {
            if (m_at == m_size && !fill())
                return false;
            const void* found = std::memchr(m_block.data() + m_at, 0xff, std::size_t(m_size - m_at));
            if (found) {
                m_at = static_cast<const char*>(found) - m_block.data() + 1;
                return true;
            }
            m_at = m_size;
        }
    }

private:
    bool fill()
    {
        m_block.resize(1 << 16);
        m_base += m_size;
        m_size = std::max<qint64>(0, m_file.read(m_block.data(), qint64(m_block.size())));
        m_at = 0;
        m_exhausted = m_size == 0;
        return !m_exhausted;
    }

    QFile& m_file;
    bool m_exhausted = false;
    std::vector<char> m_block;
    qint64 m_base = 0; // the offset of the block
    qint64 m_size = 0;
    qint64 m_at = 0;
};

// What the markers of a JPEG say before libjpeg is given it.
struct JpegLayout {
    bool frame = false; // a frame header was found
    bool ended = false; // the end of picture marker was reached
    bool cut = false; // the file ended before it
    bool tooManyScans = false; // more than kMostJpegScans; the pass stopped there
    bool uncoded = false; // ended, but a component's DC is in no scan
    // A restart marker with coded data after it in a scan while no restart interval is defined:
    // no writer puts one there, a cut with data put after it does. Arithmetic decoding would take
    // it for the end of the data and decode zeros from there without a word.
    bool strayRestart = false;
    bool progressive = false;
    int components = 0;
    int precision = 0; // bits a sample
    // Where each scan's coded data begin and end, in the order of the scans. The end stands after
    // their last byte: before the marker or segment that closes them, and before any restart
    // markers that no data follow.
    struct ScanData {
        qint64 begin = 0;
        qint64 end = 0;
    };
    std::vector<ScanData> scans;
    // What libjpeg holds beside the decoded rows: a progressive picture, and any picture whose first
    // scan holds fewer components than the frame, keeps the coefficients of every block of every
    // component (2 bytes a sample, at full size whatever the scale) until the last scan.
    qint64 coefficientBytes = 0;
};

// Whether each frame component's DC is coded by a scan seen so far: without it libjpeg fills the
// component with grey. The AC bands and the bits of successive approximation may stop where the
// writer chose; what is not coded is zero.
struct JpegCoverage {
    std::vector<int> ids;
    std::vector<bool> dc;

    void addComponent(int id)
    {
        ids.push_back(id);
        dc.push_back(false);
    }
    // A scan's header after its length: the components, the spectral band and the bits.
    void addScan(const std::vector<int>& header)
    {
        const int n = header.empty() ? 0 : header[0];
        if (n < 1 || header.size() < std::size_t(4 + 2 * n) || header[std::size_t(1 + 2 * n)] != 0)
            return;
        for (int i = 0; i < n; ++i) {
            const auto at = std::find(ids.begin(), ids.end(), header[std::size_t(1 + 2 * i)]);
            if (at != ids.end())
                dc[std::size_t(at - ids.begin())] = true;
        }
    }
    bool complete() const { return std::find(dc.begin(), dc.end(), false) == dc.end(); }
};

// One pass over the whole file: the segments by their lengths, the coded data of each scan up to
// the next marker. A file that ends before its end of picture marker is cut short: libjpeg would
// take it for a warning and fill the rest with grey; so it does for a component or coefficient no
// scan codes.
JpegLayout jpegLayoutOf(ForwardBytes& in)
{
    JpegLayout layout;
    if (in.next() != 0xff || in.next() != 0xd8 || !in.toNextFF())
        return layout;
    int scans = 0;
    std::vector<int> sampling; // (h << 4 | v) of each component
    JpegCoverage coverage;
    int width = 0, height = 0;
    int marker = -1;
    bool inScanData = false;
    int restartInterval = 0; // in MCUs, as the last DRI segment defined it
    bool restartPassed = false; // a restart marker outside any restart interval, no data after it yet
    // Coded data of the scan up to end.
    const auto dataTo = [&layout, &restartPassed](qint64 end) {
        layout.scans.back().end = end;
        layout.strayRestart = layout.strayRestart || restartPassed;
    };
    // Past the next 0xff; bytes passed over inside a scan are its coded data.
    const auto toMarker = [&in, &inScanData, &dataTo]() {
        const qint64 from = in.position();
        if (!in.toNextFF())
            return false;
        if (inScanData && in.position() - 1 > from)
            dataTo(in.position() - 1);
        return true;
    };
    // Each turn stands after the 0xff of a marker, the first of any fill bytes.
    for (;;) {
        do
            marker = in.next();
        while (marker == 0xff);
        if (marker < 0)
            return layout;
        if (marker == 0xd9) {
            layout.ended = true;
            break;
        }
        if (marker == 0x00 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01 || marker == 0xd8) {
            // Stuffed bytes and restarts inside coded data, or standalone markers.
            if (marker == 0x00 && inScanData)
                dataTo(in.position());
            if (marker >= 0xd0 && marker <= 0xd7 && inScanData)
                restartPassed = restartPassed || restartInterval == 0;
            if (!toMarker())
                return layout;
            continue;
        }
        inScanData = false;
        restartPassed = false;
        const int high = in.next(), low = in.next();
        if (high < 0 || low < 0)
            return layout;
        const int length = (high << 8) | low;
        if (length < 2)
            return layout;
        if (marker == 0xdd && length == 4) {
            // The restart interval, for the scans after it; 0 turns restarts off.
            const int intervalHigh = in.next(), intervalLow = in.next();
            if (intervalHigh < 0 || intervalLow < 0)
                return layout;
            restartInterval = (intervalHigh << 8) | intervalLow;
            if (!toMarker())
                return layout;
            continue;
        }
        const bool isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if ((isFrame && !layout.frame) || marker == 0xda) {
            std::vector<int> header(std::size_t(length - 2));
            for (int& b : header)
                if ((b = in.next()) < 0)
                    return layout;
            if (marker == 0xda) {
                if (++scans > kMostJpegScans) {
                    layout.tooManyScans = true;
                    return layout;
                }
                const int inScan = header.empty() ? 0 : header[0];
                if (scans == 1 && layout.frame && (layout.progressive || inScan < layout.components)) {
                    int hMax = 1, vMax = 1;
                    for (const int f : sampling) {
                        hMax = std::max(hMax, f >> 4);
                        vMax = std::max(vMax, f & 15);
                    }
                    for (const int f : sampling) {
                        const int h = std::max(1, f >> 4), v = std::max(1, f & 15);
                        // Whole blocks of 8 x 8, each of the component's MCU.
                        const qint64 w = (qint64(width) * h / hMax + 8 * h - 1) / (8 * h) * 8 * h;
                        const qint64 t = (qint64(height) * v / vMax + 8 * v - 1) / (8 * v) * 8 * v;
                        layout.coefficientBytes += w * t * 2;
                    }
                }
                coverage.addScan(header);
                inScanData = true;
                layout.scans.push_back({ in.position(), in.position() });
            } else {
                if (header.size() < 6)
                    return layout;
                layout.progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
                layout.precision = header[0];
                height = (header[1] << 8) | header[2];
                width = (header[3] << 8) | header[4];
                layout.components = header[5];
                if (layout.components < 1 || header.size() < std::size_t(6 + 3 * layout.components))
                    return layout;
                for (int c = 0; c < layout.components; ++c) {
                    coverage.addComponent(header[std::size_t(6 + 3 * c)]);
                    sampling.push_back(header[std::size_t(7 + 3 * c)]);
                }
                layout.frame = true;
            }
            // After a scan's header its coded data run to the next marker.
            if (!toMarker())
                return layout;
            continue;
        }
        // Stray bytes after a segment are passed over, as libjpeg passes over them.
        if (!in.skip(length - 2) || !toMarker())
            return layout;
    }
    layout.uncoded = layout.frame && !coverage.complete();
    return layout;
}

JpegLayout jpegLayout(const PictureFile& picture)
{
    QFile file;
    if (!picture.reopen(file))
        return JpegLayout();
    ForwardBytes in(file);
    JpegLayout layout = jpegLayoutOf(in);
    layout.cut = !layout.ended && !layout.tooManyScans && in.exhausted();
    return layout;
}

QString damagedReason(const QString& path)
{
    return unreadable(path, tr("its coded data are damaged"));
}

QString precisionReason(const QString& path, int precision)
{
    return unreadable(path, tr("it is a %1-bit JPEG; only 8-bit JPEGs are read").arg(precision));
}

bool layoutWhole(const QString& path, const JpegLayout& layout, QString* why)
{
    if (layout.frame && layout.precision != 8) {
        setWhy(why, precisionReason(path, layout.precision));
        return false;
    }
    if (layout.tooManyScans) {
        setWhy(why,
            unreadable(path,
                tr("it holds more than %1 scans, where a picture needs a few dozen at most").arg(kMostJpegScans)));
        return false;
    }
    if (layout.cut) {
        setWhy(why, unreadable(path, tr("it is cut short: the file ends before the end of the picture")));
        return false;
    }
    if (!layout.frame || !layout.ended) {
        setWhy(why, unreadable(path, layout.frame ? tr("its markers are damaged") : tr("it holds no frame header")));
        return false;
    }
    if (layout.uncoded) {
        setWhy(why, unreadable(path, tr("it is cut short: its scans end before the whole picture is coded")));
        return false;
    }
    if (layout.strayRestart) {
        setWhy(why, damagedReason(path));
        return false;
    }
    return true;
}

// ---- JPEG through libjpeg, scaled while decoded, row by row ----

// libjpeg's warnings that mean coded data are missing or lost: it would go on and fill the rest of
// the picture with grey.
bool dataMissing(int code)
{
    return code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF || code == JWRN_MUST_RESYNC || code == JWRN_HUFF_BAD_CODE
        || code == JWRN_ARITH_BAD_CODE;
}

struct JpegContext;

struct JpegErrors : jpeg_error_mgr {
    JpegContext* context = nullptr;
};

// The file given to libjpeg in blocks that stop where each scan's coded data end, so that the
// decoder is seen reaching that end. The blocks are shorter than libjpeg's fast Huffman decoding
// takes (512 bytes a block of an MCU), which passes over a bad code without a warning and decodes
// the rest out of step.
struct JpegSource : jpeg_source_mgr {
    JpegContext* context = nullptr;
};

constexpr std::size_t kJpegSourceBlock = 511;

// The zeros that changes decoded past the data may take: the two bytes the decoder holds ahead and
// the two its coder may leave out at the end, then a bit a change of a pattern the statistics
// predict. Where the statistics are unsure, as in detail, the likelier way costs more than a bit a
// change. A refinement's bits are coded at even odds, a bit each, so whole data leave few of them to
// zeros, where a cut's zeros decode them at a bit each.
constexpr long kLookaheadZeros = 4;
// Of those, the bytes the decoder holds ahead: decisions it makes while it has taken no more zeros
// than these still come from the data's own bits.
constexpr long kHeldAheadZeros = 2;
constexpr long kChangesPerZero = 8;

// What an arithmetic-coded scan decodes once its data have run out. Its coder leaves out the zero
// bytes that end its data, and the decoder takes zeros in their place: the data legitimately end
// before the picture when the rest codes only what the statistics predict, which costs the coder
// nothing. So it is with a flat end, each block the same as the one before it of its component (its
// colour, or what the scan's band adds) and as the one above it, and with a pattern that repeats
// row after row (an edge down a flat picture), each block the same as the one above it. Zeros that
// stand for a cut take the likelier way at every decision as well, but beside the real rows above
// what they give shows: blocks unlike the one before them and unlike the one above them past the
// row after the data's end, or a colour flat from the middle of a row, where a picture's flat end
// begins at a row, or changes that cost more zeros than a predicted pattern. Nothing tells a cut from a picture whose rest is what the statistics predict
// from a row on, nor a cut of the last few bytes.
struct ArithmeticWatch {
    void (*startPass)(j_decompress_ptr) = nullptr;
    boolean (*decodeMcu)(j_decompress_ptr, JBLOCKROW*) = nullptr;
    jpeg_marker_parser_method readRestart = nullptr;
    long mcu = 0; // MCUs of the scan decoded
    bool inMcu = false;
    // The MCU the decoder was in when it asked for bytes past the data, or the first of an interval
    // whose restart marker it read past them.
    long ranOut = -1;
    long pastHeld = -1; // the MCU it was in when it took a zero beyond the bytes it holds ahead
    long lastChange = -1; // the last MCU with a block other than the one before it of its component
    long lastRowChange = -1; // the last MCU with a block other than the one above it
    long zeros = 0; // bytes taken past the data
    long changes = 0; // MCUs past the data with a block other than the one before it
    long changeZeros = 0; // the zeros taken while decoding them
    bool feeding = true; // until a restart marker is read past the data
    bool restarting = false; // the MCU being decoded starts with a restart marker
    bool restartRead = false; // and that marker has been read, its interval's data to come
    JCOEF before[D_MAX_BLOCKS_IN_MCU][DCTSIZE2] {};
    JCOEF last[MAX_COMPS_IN_SCAN][DCTSIZE2] {};
    bool seen[MAX_COMPS_IN_SCAN] {};
    // What the scan added to each block of the last MCU row, by its place in the row, hashed; made
    // for the widest row before the decoding starts.
    std::vector<std::uint64_t> above;

    void startScan()
    {
        mcu = 0;
        inMcu = false;
        ranOut = -1;
        pastHeld = -1;
        lastChange = -1;
        lastRowChange = -1;
        zeros = 0;
        changes = 0;
        changeZeros = 0;
        feeding = true;
        restarting = false;
        restartRead = false;
        std::fill(std::begin(seen), std::end(seen), false);
        std::fill(above.begin(), above.end(), 0);
    }
};

// Why the coded data could not be decoded whole.
enum class JpegLoss { None, CutShort, Damaged };

struct JpegContext {
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    JpegSource source {};
    std::jmp_buf escape {};
    bool created = false;
    FILE* file = nullptr;
    qint64 at = 0; // the offset of the next byte read from the file
    std::vector<JpegLayout::ScanData> scans; // where each scan's coded data begin and end
    std::size_t nextEnd = 0; // the first of scans whose end is past at
    int scale = 1; // the DCT scaling's denominator
    bool fileEnded = false;
    std::vector<JOCTET> block;
    char message[JMSG_LENGTH_MAX] = {};
    int code = 0; // of message
    JpegLoss loss = JpegLoss::None;
    std::vector<std::string> warnings;
    std::vector<std::uint8_t> row;
    std::optional<RowShrinker> shrinker;
    jpeg_progress_mgr progress {};
    ArithmeticWatch watch;
    ~JpegContext()
    {
        if (created)
            jpeg_destroy_decompress(&info);
        if (file)
            std::fclose(file);
    }
};

JpegContext& contextOf(j_common_ptr info)
{
    return *static_cast<JpegErrors*>(info->err)->context;
}

void jpegFailed(j_common_ptr info)
{
    JpegContext& c = contextOf(info);
    (*info->err->format_message)(info, c.message);
    c.code = info->err->msg_code;
    std::longjmp(c.escape, 1);
}

// Whether the decoder has been given bytes past the end of its scan's coded data, which it asks for
// only once it has taken all of them.
bool pastScanData(const JpegContext& c, j_decompress_ptr info)
{
    const int scan = info->input_scan_number - 1;
    return scan >= 0 && std::size_t(scan) < c.scans.size() && c.at > c.scans[std::size_t(scan)].end;
}

// Whether MCU rows remain past the one being decoded.
bool rowsRemain(j_decompress_ptr info)
{
    return info->input_iMCU_row + 1 < info->total_iMCU_rows;
}

// Whether blocks unlike the one before them and unlike the one above them were decoded past the
// row after the data's end and past the bytes the decoder holds ahead, whose bits are the data's
// own (in a picture one block wide, a row is one block and those bytes hold several). Where the
// decoder took the zeros after a restart itself, they are not counted: the row alone tells.
bool unlikeBothWays(const ArithmeticWatch& w, long perRow)
{
    if (w.ranOut < 0)
        return false;
    long from = w.ranOut + perRow;
    if (w.feeding) {
        if (w.pastHeld < 0)
            return false;
        from = std::max(from, w.pastHeld);
    }
    return std::min(w.lastChange, w.lastRowChange - perRow) > from;
}

// Whether an arithmetic-coded scan that ran out of data, decoded to its end, shows a cut: blocks
// unlike both ways past the data; changes that took more zeros than whole data leave out; or, where
// the scan codes the colour, the colour flat from the middle of a row on. A flat end begins at a
// row: its first block is the row's first, or the previous row's last, whose blocks of each
// component already end in the flat colour where an MCU holds more than one row of blocks.
bool cutAtItsEnd(const ArithmeticWatch& w, j_decompress_ptr info)
{
    if (w.ranOut < 0 || w.lastChange < 0)
        return false;
    const long perRow = long(std::max(1u, info->MCUs_per_row));
    if (unlikeBothWays(w, perRow))
        return true;
    if (w.changeZeros > kLookaheadZeros + w.changes / kChangesPerZero)
        return true;
    if (info->Ah != 0 || info->Ss != 0)
        return false;
    const long rows = long(std::max(1u, info->MCU_rows_in_scan));
    const bool atARow = w.lastChange % perRow == 0 || (w.lastChange + 1) % perRow == 0;
    return !atARow && w.lastChange / perRow < rows - 1;
}

// Whether the count bytes libjpeg passed over before a marker, up to where its source stands (or
// the 0xff bytes there that lead the marker), lie inside the coded data of scan and are other than
// one value given again, a writer's padding: coded data left over once the rows were decoded.
bool dataLeftOver(const JpegContext& c, const JpegLayout::ScanData& scan, long count)
{
    const int fd = fileno(c.file);
    std::uint8_t chunk[4096];
    qint64 end = c.at - qint64(c.source.bytes_in_buffer);
    for (;;) {
        const qint64 from = std::max<qint64>(0, end - qint64(sizeof chunk));
        if (end <= from || pread(fd, chunk, std::size_t(end - from), from) != end - from)
            return false;
        qint64 i = end - from;
        while (i > 0 && chunk[i - 1] == 0xff)
            --i;
        end = from + i;
        if (i > 0)
            break;
    }
    const qint64 begin = end - count;
    if (count <= 0 || begin < scan.begin || end > scan.end)
        return false;
    int first = -1;
    for (qint64 at = begin; at < end;) {
        const qint64 n = std::min<qint64>(qint64(sizeof chunk), end - at);
        if (pread(fd, chunk, std::size_t(n), at) != n)
            return false;
        for (qint64 i = 0; i < n; ++i) {
            if (first < 0)
                first = chunk[i];
            else if (chunk[i] != first)
                return true;
        }
        at += n;
    }
    return false;
}

// Every warning, not only the first as libjpeg's own does: one of missing data ends the read. The
// data are cut short when the file ends, or when the decoder met a marker (whichever: the end of
// the picture, a segment, a restart, another scan) once it had taken all of its scan's data, with
// MCU rows still to decode. Whole data damaged in the middle go out of step and decode to their end
// without a word, to run short by a block or so in their last MCU row, or to end before the data
// do, which leaves coded data over before the marker: damaged, as a bad code or a marker met inside
// the data is. Padding before a marker is passed over with its warning.
void jpegSaid(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // traces
    JpegContext& c = contextOf(info);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    const int code = info->err->msg_code;
    const auto decoder = reinterpret_cast<j_decompress_ptr>(info);
    const int scan = decoder->input_scan_number - 1;
    if (code == JWRN_EXTRANEOUS_DATA && scan >= 0 && std::size_t(scan) < c.scans.size()
        && dataLeftOver(c, c.scans[std::size_t(scan)], info->err->msg_parm.i[0])) {
        std::snprintf(c.message, sizeof c.message, "%s", text);
        c.loss = JpegLoss::Damaged;
        std::longjmp(c.escape, 1);
    }
    if (dataMissing(code)) {
        std::snprintf(c.message, sizeof c.message, "%s", text);
        const bool atMarker = code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC;
        // A bad code decoded from the zeros taken past the data is a cut's.
        const bool fromZeros = code == JWRN_ARITH_BAD_CODE && c.watch.ranOut >= 0;
        c.loss = code == JWRN_JPEG_EOF || c.fileEnded || fromZeros
                || (atMarker && pastScanData(c, decoder) && rowsRemain(decoder))
            ? JpegLoss::CutShort
            : JpegLoss::Damaged;
        std::longjmp(c.escape, 1);
    }
    if (c.warnings.size() < 16)
        c.warnings.emplace_back(text);
}

void jpegSourceStart(j_decompress_ptr) { }

void jpegSourceTerm(j_decompress_ptr) { }

boolean jpegSourceFill(j_decompress_ptr info)
{
    JpegContext& c = *static_cast<JpegSource*>(info->src)->context;
    const int scan = info->input_scan_number - 1;
    ArithmeticWatch& w = c.watch;
    if (info->arith_code && w.inMcu && scan >= 0 && std::size_t(scan) < c.scans.size()
        && c.at == c.scans[std::size_t(scan)].end) {
        if (w.ranOut < 0)
            w.ranOut = w.mcu;
        // The zeros the decoder would stuff in itself on meeting the marker, given one at a time and
        // counted; the marker stays for the reader after the scan. Where a restart marker is to be
        // read, it is given, and libjpeg takes the zeros after it itself. Once a restart marker that
        // data follow has been read, the interval starts as a scan does: the decoder holds the
        // interval's first bytes ahead, and the zeros after them are counted from there.
        if (w.feeding && (!w.restarting || w.restartRead)) {
            static const JOCTET zero[1] = { 0 };
            if (++w.zeros > kHeldAheadZeros && w.pastHeld < 0)
                w.pastHeld = w.mcu;
            c.source.next_input_byte = zero;
            c.source.bytes_in_buffer = 1;
            return TRUE;
        }
        w.feeding = false;
    }
    while (c.nextEnd < c.scans.size() && c.scans[c.nextEnd].end <= c.at)
        ++c.nextEnd;
    std::size_t want = c.block.size();
    if (c.nextEnd < c.scans.size())
        want = std::size_t(std::min<qint64>(qint64(want), c.scans[c.nextEnd].end - c.at));
    std::size_t got = std::fread(c.block.data(), 1, want, c.file);
    if (got == 0) {
        // As libjpeg's own source does: an end marker in place of the missing bytes.
        c.fileEnded = true;
        WARNMS(info, JWRN_JPEG_EOF);
        c.block[0] = 0xff;
        c.block[1] = JPEG_EOI;
        got = 2;
    }
    c.at += qint64(got);
    c.source.next_input_byte = c.block.data();
    c.source.bytes_in_buffer = got;
    return TRUE;
}

void jpegSourceSkip(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        jpegSourceFill(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= std::size_t(count);
    }
}

JpegContext& contextOf(j_decompress_ptr info)
{
    return contextOf(reinterpret_cast<j_common_ptr>(info));
}

boolean watchedMcu(j_decompress_ptr info, JBLOCKROW* blocks)
{
    JpegContext& c = contextOf(info);
    ArithmeticWatch& w = c.watch;
    const int n = std::min(info->blocks_in_MCU, D_MAX_BLOCKS_IN_MCU);
    for (int b = 0; b < n; ++b)
        std::memcpy(w.before[b], blocks[b][0], sizeof(JBLOCK));
    // A restart past the data: its marker is read from the file, and libjpeg takes the zeros after it.
    w.restarting = info->restart_interval > 0 && w.mcu > 0 && w.mcu % long(info->restart_interval) == 0;
    w.restartRead = false;
    if (w.restarting && w.ranOut >= 0)
        w.feeding = false;
    const long zerosBefore = w.zeros;
    w.inMcu = true;
    const boolean done = w.decodeMcu(info, blocks);
    w.inMcu = false;
    // What the scan added to each block, against what it added to the one before it of its
    // component and to the one above it.
    const long perRow = long(std::max(1u, info->MCUs_per_row));
    const std::size_t column = std::size_t(w.mcu % perRow);
    bool changed = false, rowChanged = false;
    for (int b = 0; b < n; ++b) {
        const int component = std::clamp(info->MCU_membership[b], 0, MAX_COMPS_IN_SCAN - 1);
        JCOEF added[DCTSIZE2];
        std::uint64_t hash = 1469598103934665603ull;
        for (int k = 0; k < DCTSIZE2; ++k) {
            added[k] = JCOEF(blocks[b][0][k] - w.before[b][k]);
            hash = (hash ^ std::uint16_t(added[k])) * 1099511628211ull;
        }
        if (!w.seen[component] || std::memcmp(added, w.last[component], sizeof added) != 0)
            changed = true;
        std::memcpy(w.last[component], added, sizeof added);
        w.seen[component] = true;
        const std::size_t at = column * std::size_t(D_MAX_BLOCKS_IN_MCU) + std::size_t(b);
        if (at < w.above.size()) {
            rowChanged = rowChanged || w.above[at] != hash;
            w.above[at] = hash;
        }
    }
    if (changed)
        w.lastChange = w.mcu;
    if (changed && w.ranOut >= 0) {
        ++w.changes;
        w.changeZeros += w.zeros - zerosBefore;
    }
    if (rowChanged && w.mcu >= perRow)
        w.lastRowChange = w.mcu;
    ++w.mcu;
    // Unlike both ways past the row after the data's end: a cut, whatever follows.
    const bool unlike = unlikeBothWays(w, perRow);
    if (unlike || (w.mcu == perRow * long(info->MCU_rows_in_scan) && cutAtItsEnd(w, info))) {
        c.loss = JpegLoss::CutShort;
        std::longjmp(c.escape, 1);
    }
    return done;
}

// A restart marker read. Where the data have not run out, the interval's data follow it. Where they
// have, the interval they ran out in ended with its marker, and the one it starts holds no data: its
// statistics start again, and what it decodes from zeros is its own, as in an interval its coder
// left out whole, so its blocks are judged from its start.
boolean watchedRestart(j_decompress_ptr info)
{
    ArithmeticWatch& w = contextOf(info).watch;
    const boolean read = w.readRestart(info);
    if (read && w.restarting && w.ranOut >= 0)
        w.ranOut = w.mcu;
    w.restartRead = read && w.restarting;
    return read;
}

void watchedStart(j_decompress_ptr info)
{
    JpegContext& c = contextOf(info);
    c.watch.startPass(info);
    c.watch.decodeMcu = info->entropy->decode_mcu;
    info->entropy->decode_mcu = watchedMcu;
    c.watch.startScan();
}

// Called before any coded data are decoded, once libjpeg has made its entropy decoder and started
// the first scan with it: the watch goes between.
void jpegProgress(j_common_ptr common)
{
    const auto info = reinterpret_cast<j_decompress_ptr>(common);
    if (!info->arith_code || !info->entropy || info->entropy->start_pass == watchedStart)
        return;
    JpegContext& c = contextOf(info);
    c.watch.startPass = info->entropy->start_pass;
    info->entropy->start_pass = watchedStart;
    c.watch.decodeMcu = info->entropy->decode_mcu;
    info->entropy->decode_mcu = watchedMcu;
    c.watch.readRestart = info->marker->read_restart_marker;
    info->marker->read_restart_marker = watchedRestart;
    c.watch.startScan();
}

// No object with a destructor is made below setjmp: all of them live in the context.
Outcome decodeJpeg(
    JpegContext& c, const PictureFile& picture, const QSize& size, const QSize& target, Picture& out, QString* why)
{
    const QString& path = picture.path();
    const JpegLayout layout = jpegLayout(picture);
    if (!layoutWhole(path, layout, why))
        return Outcome::Refused;
    c.scale = jpegScaleDenominator(size, target);
    const qint64 scaledWidth = (size.width() + c.scale - 1) / c.scale;
    // The coefficients held, libjpeg's rows of a few MCUs at the DCT's scale and the result.
    const qint64 cost = layout.coefficientBytes + scaledWidth * 4 * 64 + resultBytes(target, 4);
    if (cost > kReadBudgetBytes) {
        setWhy(why, tooCostlyReason(path, size, cost));
        return Outcome::Refused;
    }
    c.file = picture.stream();
    if (!c.file) {
        setWhy(why, unreadable(path, QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::Refused;
    }
    c.scans = layout.scans;
    // An MCU row holds at most a block for every 8 columns, each of up to D_MAX_BLOCKS_IN_MCU.
    c.watch.above.assign((std::size_t(size.width()) + 7) / 8 * std::size_t(D_MAX_BLOCKS_IN_MCU), 0);
    c.info.err = jpeg_std_error(&c.errors);
    c.errors.context = &c;
    c.errors.error_exit = jpegFailed;
    c.errors.emit_message = jpegSaid;
    if (setjmp(c.escape)) {
        if (c.code == JERR_NO_BACKING_STORE || c.code == JERR_OUT_OF_MEMORY) {
            setWhy(why, tooCostlyReason(path, size, kReadBudgetBytes + 1));
            return Outcome::Refused;
        }
        if (c.code == JERR_BAD_PRECISION) {
            setWhy(why, precisionReason(path, c.info.data_precision));
            return Outcome::Refused;
        }
        setWhy(why,
            c.loss == JpegLoss::Damaged
                ? damagedReason(path)
                : unreadable(path,
                    c.loss == JpegLoss::CutShort ? tr("it is cut short: its coded data end before the picture does")
                                                 : QString::fromUtf8(c.message)));
        return Outcome::Refused;
    }
    jpeg_create_decompress(&c.info);
    c.created = true;
    // What libjpeg may hold beyond the estimate is refused by libjpeg itself.
    c.info.mem->max_memory_to_use = long(kReadBudgetBytes - resultBytes(target, 4));
    c.block.resize(kJpegSourceBlock);
    c.source.context = &c;
    c.source.init_source = jpegSourceStart;
    c.source.fill_input_buffer = jpegSourceFill;
    c.source.skip_input_data = jpegSourceSkip;
    c.source.resync_to_restart = jpeg_resync_to_restart;
    c.source.term_source = jpegSourceTerm;
    c.info.src = &c.source;
    c.progress.progress_monitor = jpegProgress;
    c.info.progress = &c.progress;
    jpeg_save_markers(&c.info, JPEG_APP0 + 2, 0xffff);
    jpeg_read_header(&c.info, TRUE);
    if (int(c.info.image_width) != size.width() || int(c.info.image_height) != size.height())
        return Outcome::NotThisLayout;
    const bool cmyk = c.info.jpeg_color_space == JCS_CMYK || c.info.jpeg_color_space == JCS_YCCK;
    const bool grey = c.info.jpeg_color_space == JCS_GRAYSCALE;
    c.info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    c.info.scale_num = 1;
    c.info.scale_denom = unsigned(c.scale);
    c.info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&c.info);
    const int samples = c.info.output_components;
    if (samples
            != (cmyk       ? 4
                    : grey ? 1
                           : 3)
        || int(c.info.output_width) < target.width() || int(c.info.output_height) < target.height())
        return Outcome::NotThisLayout;
    JOCTET* icc = nullptr;
    unsigned iccLength = 0;
    if (jpeg_read_icc_profile(&c.info, &icc, &iccLength) && icc) {
        out.icc = QByteArray(reinterpret_cast<const char*>(icc), int(iccLength));
        std::free(icc);
    }
    out.width = target.width();
    out.height = target.height();
    out.samples = samples;
    out.cmyk = cmyk;
    c.shrinker.emplace(
        int(c.info.output_width), int(c.info.output_height), target.width(), target.height(), samples, out.pixels);
    c.row.resize(std::size_t(c.info.output_width) * std::size_t(samples));
    // Adobe's CMYK is stored inverted; the picture holds ink amounts.
    const bool inverted = cmyk && c.info.saw_Adobe_marker;
    while (c.info.output_scanline < c.info.output_height) {
        JSAMPROW rows[1] = { c.row.data() };
        if (jpeg_read_scanlines(&c.info, rows, 1) != 1)
            break;
        if (inverted)
            for (std::uint8_t& v : c.row)
                v = std::uint8_t(255 - v);
        c.shrinker->addRow(c.row.data());
    }
    jpeg_finish_decompress(&c.info);
    return Outcome::Read;
}

bool readWithQt(const PictureFile& picture, const QByteArray& format, const QSize& size, const QSize& target,
    Picture& out, QString* why)
{
    const QString& path = picture.path();
    ReaderMessages said;
    QFile stage;
    if (!picture.reopen(stage)) {
        setWhy(why, unreadable(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    QImageReader reader(&stage, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Decoded whole by Qt, then converted to 8 bits for the shrinking.
    const qint64 cost = qint64(size.width()) * size.height() * (sixteenBit(reader.imageFormat()) ? 8 + 4 : 4 + 4)
        + resultBytes(target, 4);
    if (cost > kReadBudgetBytes) {
        setWhy(why, tooCostlyReason(path, size, cost));
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        const QStringList lines = said.take();
        setWhy(why,
            unreadable(path,
                lines.isEmpty()
                    ? reader.errorString()
                    : reader.errorString() + QStringLiteral(" (") + lines.join(QStringLiteral("; ")) + u')'));
        return false;
    }
    const bool grey = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    const bool alpha = !grey && image.hasAlphaChannel();
    const QImage::Format wanted = grey ? QImage::Format_Grayscale8
        : alpha                        ? QImage::Format_RGBA8888
                                       : QImage::Format_RGB888;
    if (image.format() != wanted)
        image.convertTo(wanted);
    if (image.isNull()) {
        setWhy(why, unreadable(path, tr("out of memory")));
        return false;
    }
    out.samples = grey ? 1 : alpha ? 4 : 3;
    out.cmyk = false;
    out.icc = image.colorSpace().iccProfile();
    const QSize shrunk(std::min(target.width(), image.width()), std::min(target.height(), image.height()));
    out.width = shrunk.width();
    out.height = shrunk.height();
    RowShrinker shrinker(image.width(), image.height(), shrunk.width(), shrunk.height(), out.samples, out.pixels);
    for (int y = 0; y < image.height(); ++y)
        shrinker.addRow(image.constScanLine(y));
    return true;
}

// Read by libtiff, whatever the file's name, where its messages are kept for the reason.
bool tiffSizeOf(const PictureFile& picture, QSize* declared, QString* why)
{
    const QString& path = picture.path();
    QFile file;
    if (picture.reopen(file) && isBigTiff(file.read(16))) {
        setWhy(why, unreadable(path, tr("it is a BigTIFF file; only classic TIFF files are read")));
        return false;
    }
    file.close();
    TiffQuiet quiet;
    std::unique_ptr<TIFF, TiffClose> tif(openTiff(picture));
    if (!tif) {
        setWhy(why, tiffRefusal(picture, quiet));
        return false;
    }
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h)) {
        setWhy(why, unreadable(path, tr("it declares no size")));
        return false;
    }
    *declared = QSize(int(std::min<uint32_t>(w, INT_MAX)), int(std::min<uint32_t>(h, INT_MAX)));
    return true;
}

// Qt's TIFF reader calls libtiff: its messages go to the reason, not the terminal.
bool readWithQtQuietly(const PictureFile& picture, const QByteArray& format, const QSize& size, const QSize& target,
    Picture& out, QString* why)
{
    out = Picture();
    TiffQuiet quiet;
    if (!readWithQt(picture, format, size, target, out, why)) {
        if (why && !quiet.firstError().empty())
            *why += QStringLiteral(" (%1)").arg(QString::fromStdString(quiet.firstError()));
        out = Picture();
        return false;
    }
    if (why)
        why->clear();
    return true;
}

bool withinLimits(const QString& path, const QSize& declared, QSize* size, QString* why);

// readScaled of the open picture, target not empty.
bool readScaledOpen(const PictureFile& picture, const QSize& target, Picture& out, QString* why);

} // namespace

bool declaredSize(const PictureFile& picture, QSize* size, QString* why)
{
    const QString& path = picture.path();
    ReaderMessages said;
    // The file outlives the reader that reads it.
    QFile stage;
    QImageReader reader;
    if (!restrictReader(reader, picture, stage, why))
        return false;
    QSize declared;
    if (reader.format() == "tiff") {
        if (!tiffSizeOf(picture, &declared, why))
            return false;
    } else {
        declared = reader.size();
    }
    if (!declared.isValid() || declared.isEmpty()) {
        // Qt's reader loses libjpeg's words for a precision it does not take.
        const JpegLayout layout = reader.format() == "jpeg" ? jpegLayout(picture) : JpegLayout();
        if (layout.frame && layout.precision != 8) {
            said.take(); // said in words here
            setWhy(why, precisionReason(path, layout.precision));
            return false;
        }
        setWhy(why, unreadable(path, reader.errorString()));
        return false;
    }
    return withinLimits(path, declared, size, why);
}

bool declaredSize(const QString& path, QSize* size, QString* why)
{
    PictureFile picture;
    return picture.openNamed(path, why) && declaredSize(picture, size, why);
}

bool declaredTiffSize(const QString& path, QSize* size, QString* why)
{
    PictureFile picture;
    return picture.open(path, why) && declaredTiffSize(picture, size, why);
}

bool declaredTiffSize(const PictureFile& picture, QSize* size, QString* why)
{
    QSize declared;
    return tiffSizeOf(picture, &declared, why) && withinLimits(picture.path(), declared, size, why);
}

bool readTiffWhole(const QString& path, Picture& out, QString* why)
{
    out = Picture();
    PictureFile picture;
    return picture.open(path, why) && readTiffWhole(picture, out, why);
}

bool readTiffWhole(const PictureFile& picture, Picture& out, QString* why)
{
    out = Picture();
    QSize size;
    if (!declaredTiffSize(picture, &size, why))
        return false;
    const Outcome outcome = decodeTiff(picture, size, out, why);
    if (outcome == Outcome::Refused) {
        out = Picture();
        return false;
    }
    if (outcome == Outcome::NotThisLayout)
        return readWithQtQuietly(picture, "tiff", size, size, out, why);
    if (why)
        why->clear();
    return true;
}

namespace {

bool withinLimits(const QString& path, const QSize& declared, QSize* size, QString* why)
{
    if (declared.width() > kMaximumSide || declared.height() > kMaximumSide
        || qint64(declared.width()) * declared.height() > kMaximumPixels) {
        setWhy(why,
            tr("The picture %1 is %2 × %3 pixels; pictures of at most %4 pixels a side and %5 million pixels are "
               "read.")
                .arg(nameOf(path))
                .arg(declared.width())
                .arg(declared.height())
                .arg(kMaximumSide)
                .arg(kMaximumPixels / 1000000));
        return false;
    }
    if (size)
        *size = declared;
    return true;
}

} // namespace

bool jpegWhole(const QString& path, QString* why)
{
    PictureFile picture;
    if (!picture.open(path, why) || !layoutWhole(path, jpegLayout(picture), why))
        return false;
    // Data that end early or are damaged inside a scan show only while decoded: at the smallest scale.
    Picture read;
    return readScaledOpen(picture, QSize(1, 1), read, why);
}

int declaredBits(const QString& path)
{
    PictureFile picture;
    return picture.openNamed(path, nullptr) ? declaredBits(picture) : 0;
}

int declaredBits(const PictureFile& picture)
{
    const QByteArray format = formatOf(picture, nullptr);
    if (format == "png") {
        QFile file;
        if (!picture.reopen(file))
            return 0;
        // The bit depth in IHDR, the first chunk.
        const QByteArray head = file.read(25);
        return head.size() == 25 && head.mid(12, 4) == "IHDR" ? (std::uint8_t(head[24]) > 8 ? 16 : 8) : 0;
    }
    if (format == "tiff") {
        TiffQuiet quiet;
        std::unique_ptr<TIFF, TiffClose> tif(openPlainTiff(picture, "r"));
        uint16_t bits = 0;
        if (!tif || !TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits))
            return 0;
        return bits > 8 ? 16 : 8;
    }
    return format == "jpeg" ? 8 : 0;
}

QSize sizeFittingIn(const QSize& size, const QSize& bound)
{
    if (size.isEmpty() || bound.isEmpty())
        return QSize();
    if (size.width() <= bound.width() && size.height() <= bound.height())
        return size;
    // The side that binds is the bound's; the other rounded to the nearest pixel.
    const qint64 w = size.width(), h = size.height();
    if (w * bound.height() > h * bound.width())
        return QSize(bound.width(), int(qMax<qint64>(1, (h * bound.width() + w / 2) / w)));
    return QSize(int(qMax<qint64>(1, (w * bound.height() + h / 2) / h)), bound.height());
}

bool readScaled(const QString& path, const QSize& target, Picture& out, QString* why)
{
    out = Picture();
    if (target.isEmpty()) {
        setWhy(why, unreadable(path, tr("no size to read it at")));
        return false;
    }
    PictureFile picture;
    return picture.openNamed(path, why) && readScaledOpen(picture, target, out, why);
}

bool readScaled(const PictureFile& picture, const QSize& target, Picture& out, QString* why)
{
    out = Picture();
    if (target.isEmpty()) {
        setWhy(why, unreadable(picture.path(), tr("no size to read it at")));
        return false;
    }
    return readScaledOpen(picture, target, out, why);
}

namespace {

bool readScaledOpen(const PictureFile& picture, const QSize& target, Picture& out, QString* why)
{
    const QString& path = picture.path();
    out = Picture();
    QSize size;
    if (!declaredSize(picture, &size, why))
        return false;
    const QByteArray format = formatOfName(path);
    const QSize shrunk = target.boundedTo(size);
    Outcome outcome = Outcome::NotThisLayout;
    if (format == "png") {
        PngContext context;
        outcome = decodePng(context, picture, shrunk, out, why);
    } else if (format == "tiff") {
        outcome = decodeTiff(picture, shrunk, out, why);
    } else if (format == "jpeg") {
        ReaderMessages said;
        JpegContext context;
        outcome = decodeJpeg(context, picture, size, shrunk, out, why);
        // What libjpeg said of a picture it read whole goes to the log.
        if (outcome == Outcome::Read)
            for (const std::string& line : context.warnings)
                qWarning("%s", line.c_str());
        if (outcome == Outcome::NotThisLayout) {
            // libjpeg takes every layout Qt's reader would: what it would not is damaged.
            setWhy(why, unreadable(path, tr("its layout is not one a JPEG holds")));
            outcome = Outcome::Refused;
        }
    }
    if (outcome == Outcome::Read) {
        if (why)
            why->clear();
        return true;
    }
    if (outcome == Outcome::Refused) {
        out = Picture();
        return false;
    }
    return readWithQtQuietly(picture, format, size, shrunk, out, why);
}

} // namespace

RowShrinker::RowShrinker(
    int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, int samples, std::vector<std::uint8_t>& out)
    : m_sourceHeight(sourceHeight)
    , m_targetWidth(targetWidth)
    , m_targetHeight(targetHeight)
    , m_samples(samples)
    , m_column(std::size_t(sourceWidth))
    , m_columnCount(std::size_t(targetWidth), 0)
    , m_sums(std::size_t(targetWidth) * std::size_t(samples), 0)
    , m_out(out)
{
    // Each source column and row falls in exactly one target pixel: the boxes tile the picture.
    for (int x = 0; x < sourceWidth; ++x) {
        const int target = int(qint64(x) * targetWidth / sourceWidth);
        m_column[std::size_t(x)] = target;
        ++m_columnCount[std::size_t(target)];
    }
    m_out.assign(std::size_t(targetWidth) * std::size_t(targetHeight) * std::size_t(samples), 0);
}

void RowShrinker::addRow(const std::uint8_t* row)
{
    m_unit = 1;
    add(row);
}

void RowShrinker::addRow(const std::uint16_t* row)
{
    m_unit = 257; // 65535 / 255
    add(row);
}

template <typename Sample> void RowShrinker::add(const Sample* row)
{
    if (m_sourceRow >= m_sourceHeight)
        return;
    const std::size_t n = std::size_t(m_samples);
    for (std::size_t x = 0; x < m_column.size(); ++x) {
        std::uint64_t* sum = m_sums.data() + std::size_t(m_column[x]) * n;
        const Sample* source = row + x * n;
        for (std::size_t s = 0; s < n; ++s)
            sum[s] += source[s];
    }
    ++m_sourceRow;
    finishRowIfDone();
}

void RowShrinker::finishRowIfDone()
{
    // The last source row of the target row m_targetRow has come when the next one maps further.
    const bool last
        = m_sourceRow == m_sourceHeight || int(qint64(m_sourceRow) * m_targetHeight / m_sourceHeight) != m_targetRow;
    if (!last)
        return;
    const qint64 firstRow = (qint64(m_targetRow) * m_sourceHeight + m_targetHeight - 1) / m_targetHeight;
    const std::uint64_t rows = std::uint64_t(m_sourceRow - firstRow);
    const std::size_t n = std::size_t(m_samples);
    std::uint8_t* target = m_out.data() + std::size_t(m_targetRow) * std::size_t(m_targetWidth) * n;
    for (std::size_t x = 0; x < std::size_t(m_targetWidth); ++x) {
        const std::uint64_t area = rows * m_columnCount[x] * m_unit;
        for (std::size_t s = 0; s < n; ++s) {
            const std::uint64_t sum = m_sums[x * n + s];
            target[x * n + s] = area ? std::uint8_t((sum + area / 2) / area) : 0;
        }
    }
    std::fill(m_sums.begin(), m_sums.end(), 0);
    ++m_targetRow;
}

bool readFitting(const QString& path, const QSize& bound, Picture& out, QString* why)
{
    PictureFile picture;
    return picture.openNamed(path, why) && readFitting(picture, bound, out, why);
}

bool readFitting(const PictureFile& picture, const QSize& bound, Picture& out, QString* why)
{
    const QString& path = picture.path();
    QSize size;
    if (!declaredSize(picture, &size, why))
        return false;
    const QSize target = sizeFittingIn(size, bound);
    if (target.isEmpty()) {
        setWhy(why, unreadable(path, tr("no size to read it at")));
        return false;
    }
    return readScaledOpen(picture, target, out, why);
}

} // namespace pictureformat
