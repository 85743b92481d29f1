#include "PictureFormat/ScaledPicture.h"

#include <png.h>
#include <tiffio.h>

#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "PictureFormat/PictureFormat.h"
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

// No object with a destructor is made below setjmp: all of them live in the context.
Outcome decodePng(PngContext& c, const QString& path, const QSize& target, Picture& out, QString* why)
{
    c.file = std::fopen(QFile::encodeName(path).constData(), "rb");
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
        setWhy(why, unreadable(path, QString::fromUtf8(c.error)));
        return Outcome::Refused;
    }
    png_init_io(c.png, c.file);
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

Outcome decodeTiff(const QString& path, const QSize& target, Picture& out, QString* why)
{
    TiffQuiet quiet;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // A strip's buffer or a tag's array; a row of the widest picture is well under it.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, 64 * 1024 * 1024);
    std::unique_ptr<TIFF, TiffClose> tif(TIFFOpenExt(QFile::encodeName(path).constData(), "r", options));
    TIFFOpenOptionsFree(options);
    if (!tif) {
        setWhy(why, unreadable(path, tr("it is no TIFF picture")));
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
            setWhy(why, unreadable(path, tr("row %1 of %2 is damaged").arg(y + 1).arg(h)));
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

// ---- Qt's readers: JPEG scaled while decoded, and what the row readers do not take ----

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

// What libjpeg holds beside the decoded rows: a progressive picture keeps the coefficients of every
// block of every component (2 bytes a sample, at full size whatever the scale) until its last scan.
// Read from the frame header; 0 for a baseline picture, -1 when there is no frame header to read.
qint64 jpegCoefficientBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(1 << 20);
    const auto byte = [&head](int i) { return i < head.size() ? int(std::uint8_t(head[i])) : -1; };
    int at = 2;
    while (at + 4 <= head.size()) {
        if (byte(at) != 0xff)
            return -1;
        const int marker = byte(at + 1);
        if (marker == 0xff) {
            ++at;
            continue;
        }
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            const bool progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
            if (!progressive)
                return 0;
            const int height = (byte(at + 5) << 8) | byte(at + 6);
            const int width = (byte(at + 7) << 8) | byte(at + 8);
            const int components = byte(at + 9);
            if (components < 1 || at + 10 + 3 * components > head.size())
                return -1;
            int hMax = 1, vMax = 1;
            for (int c = 0; c < components; ++c) {
                hMax = std::max(hMax, byte(at + 11 + 3 * c) >> 4);
                vMax = std::max(vMax, byte(at + 11 + 3 * c) & 15);
            }
            qint64 bytes = 0;
            for (int c = 0; c < components; ++c) {
                const int h = std::max(1, byte(at + 11 + 3 * c) >> 4), v = std::max(1, byte(at + 11 + 3 * c) & 15);
                // Whole blocks of 8 x 8, each of the component's MCU.
                const qint64 w = (qint64(width) * h / hMax + 8 * h - 1) / (8 * h) * 8 * h;
                const qint64 t = (qint64(height) * v / vMax + 8 * v - 1) / (8 * v) * 8 * v;
                bytes += w * t * 2;
            }
            return bytes;
        }
        if (marker == 0xd9 || marker == 0xda || length < 2)
            return -1;
        at += 2 + length;
    }
    return -1;
}

bool readWithQt(
    const QString& path, const QByteArray& format, const QSize& size, const QSize& target, Picture& out, QString* why)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const bool jpeg = format == "jpeg";
    qint64 cost = 0;
    if (jpeg) {
        const int d = jpegScaleDenominator(size, target);
        // The decode at the DCT's scale, the smoothly scaled copy and the result.
        const qint64 coefficients = jpegCoefficientBytes(path);
        if (coefficients < 0) {
            setWhy(why, unreadable(path, tr("it holds no frame header")));
            return false;
        }
        cost = qint64((size.width() + d - 1) / d) * ((size.height() + d - 1) / d) * 4 + resultBytes(target, 4) * 2
            + coefficients;
        reader.setScaledSize(target);
    } else {
        // Decoded whole by Qt, then converted to 8 bits for the shrinking.
        cost = qint64(size.width()) * size.height() * (sixteenBit(reader.imageFormat()) ? 8 + 4 : 4 + 4)
            + resultBytes(target, 4);
    }
    if (cost > kReadBudgetBytes) {
        setWhy(why, tooCostlyReason(path, size, cost));
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        setWhy(why, unreadable(path, reader.errorString()));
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

} // namespace

bool declaredSize(const QString& path, QSize* size, QString* why)
{
    QImageReader reader(path);
    if (!restrictReader(reader, why))
        return false;
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()) {
        setWhy(why, unreadable(path, reader.errorString()));
        return false;
    }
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

int declaredBits(const QString& path)
{
    const QByteArray format = formatOf(path, nullptr);
    if (format == "png") {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // The bit depth in IHDR, the first chunk.
        const QByteArray head = file.read(25);
        return head.size() == 25 && head.mid(12, 4) == "IHDR" ? (std::uint8_t(head[24]) > 8 ? 16 : 8) : 0;
    }
    if (format == "tiff") {
        TiffQuiet quiet;
        std::unique_ptr<TIFF, TiffClose> tif(TIFFOpen(QFile::encodeName(path).constData(), "r"));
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
    QSize size;
    if (target.isEmpty()) {
        setWhy(why, unreadable(path, tr("no size to read it at")));
        return false;
    }
    if (!declaredSize(path, &size, why))
        return false;
    const QByteArray format = formatOfName(path);
    const QSize shrunk = target.boundedTo(size);
    Outcome outcome = Outcome::NotThisLayout;
    if (format == "png") {
        PngContext context;
        outcome = decodePng(context, path, shrunk, out, why);
    } else if (format == "tiff") {
        outcome = decodeTiff(path, shrunk, out, why);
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
    out = Picture();
    if (!readWithQt(path, format, size, shrunk, out, why)) {
        out = Picture();
        return false;
    }
    if (why)
        why->clear();
    return true;
}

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
    QSize size;
    if (!declaredSize(path, &size, why))
        return false;
    const QSize target = sizeFittingIn(size, bound);
    if (target.isEmpty()) {
        setWhy(why, unreadable(path, tr("no size to read it at")));
        return false;
    }
    return readScaled(path, target, out, why);
}

} // namespace pictureformat
