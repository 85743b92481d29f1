// Engine images: read from TIFF or the Qt image formats, resized, saved as TIFF; image transforms.
#include "FileSave/SaveFile.h"
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FileSave/FileSave.h"
#include "ImageInternal.h"
#include "LogInternal.h"
#include "PictureFormat/PictureFormat.h"
#include "PictureFormat/ReaderMessages.h"
#include "PictureFormat/ScaledPicture.h"
#include "PictureFormat/TiffQuiet.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

namespace {

// Larger images are refused before any allocation.
constexpr std::uint64_t kMaxPixels = kZVKaleonImageMaximumPixels;
// What the TIFF codecs with a known bound can decode from one byte: deflate's limit is 1032,
// LZW's about 1400, PackBits' 64, baseline JPEG's well below.
constexpr std::uint64_t kMaxCompressionRatio = 2048;

using pictureformat::TiffClose;
using pictureformat::TiffQuiet;

// Whether the open picture starts as a TIFF does.
bool isTiffFile(const pictureformat::PictureFile& picture)
{
    // The stream is closed again below; only the first four bytes are looked at.
    std::FILE* f = picture.stream();
    if (!f)
        return false;
    unsigned char magic[4] = { 0, 0, 0, 0 };
    const size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    // A shorter file cannot be a TIFF. The number 42 follows the byte order mark in that same
    // order: low byte first after II, high byte first after MM. BigTIFF has 43 there and is not
    // matched.
    return n == 4
        && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0)
            || (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42));
}

// An empty side is refused along with too many pixels. The product cannot wrap while both sides
// fit in 32 bits; a negative int would turn into a huge value when cast, so it must be ruled out
// before the call.
bool sizeAllowed(std::uint64_t w, std::uint64_t h)
{
    return w > 0 && h > 0 && w * h <= kMaxPixels;
}

// The strips must lie inside the file, and hold the image's bytes: uncompressed as they are, or
// compressed within the codec's ratio. Codecs of no known bound are only held to the file.
// True when the decoded size is thereby bounded by the bytes present.
bool stripsHoldImage(TIFF* tif, qint64 size, std::uint64_t decodedBytes, bool& bounded)
{
    if (size <= 0)
        return false;
    const auto fileSize = std::uint64_t(size);
    const tstrile_t strips = TIFFNumberOfStrips(tif);
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    // The arrays belong to libtiff and live as long as the open file, so they are not freed here.
    if (strips == 0 || !TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets)
        || !TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets || !counts)
        return false;
    std::uint64_t present = 0;
    for (tstrile_t i = 0; i < strips; ++i) {
        // Written as a subtraction because offset plus count could wrap in 64 bits; the first test
        // keeps the subtraction from going below zero. In a file of 1000 bytes, a strip at 900 may
        // have 100 bytes, and 101 are refused.
        if (offsets[i] > fileSize || counts[i] > fileSize - offsets[i])
            return false;
        present += counts[i];
    }
    uint16_t compression = COMPRESSION_NONE;
    // The defaulted form supplies the standard's value when the tag is absent.
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
    case COMPRESSION_NONE:
        bounded = true;
        return present >= decodedBytes;
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_JPEG:
        bounded = true;
        // Dividing the decoded size avoids an overflow that multiplying the bytes present could
        // cause. An image of 10,000,000 decoded bytes needs at least 4882 compressed ones.
        return decodedBytes / kMaxCompressionRatio <= present;
    default:
        // The strips pass, but readTiff must not reserve the whole image on the strength of the
        // declared size.
        bounded = false;
        return true;
    }
}

// Checks the header, settles which samples to keep, checks the strips against the file, and only
// then decodes row by row. An error while decoding leaves out partly filled, so a caller must drop
// the image unless KL_SUCCESS comes back.
KLStatus readTiff(const pictureformat::PictureFile& picture, _ZVKaleonImage& out)
{
    TiffQuiet quiet;
    std::unique_ptr<TIFF, TiffClose> tif(pictureformat::openPlainTiff(picture, "r"));
    if (!tif)
        return KL_ERROR_READING_IMAGE;
    uint32_t w = 0, h = 0;
    uint16_t bits = 8, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    // This tag is read without a default: a file that does not say how its samples are to be seen
    // is refused, not guessed at.
    if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric))
        return KL_ERROR_READING_IMAGE;
    // Deep samples have their own status, so this test must stay ahead of the general one below.
    // readQtImage answers 16-bit pictures in the same way.
    if (bits > 8)
        return KL_BAD_VALUE;
    // The row loop below relies on all of this: one byte per sample, the samples of a pixel side
    // by side, and strips rather than tiles.
    if (bits != 8 || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif.get()) || !sizeAllowed(w, h))
        return KL_ERROR_READING_IMAGE;
    // The number of leading samples copied from each pixel, where spp is the number the file
    // stores. An RGB file with alpha has spp 4 and keep 3.
    int keep = 0;
    ZVColorSpace space = kZVColorSpaceUnset;
    if ((photometric == PHOTOMETRIC_RGB) && spp >= 3) {
        keep = 3;
        space = kZVColorSpaceRGB;
    } else if (photometric == PHOTOMETRIC_SEPARATED && spp >= 4) {
        uint16_t inkset = INKSET_CMYK;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_INKSET, &inkset);
        // Four separations count as CMYK only if the ink set says so; extra inks are refused and
        // not dropped, since the remaining four would show another picture.
        if (inkset != INKSET_CMYK || spp != 4)
            return KL_COLORSPACE_NOTSUPPORTED;
        keep = 4;
        space = kZVColorSpaceCMYK;
    } else if ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) && spp >= 1) {
        // Samples after the first, such as alpha, are skipped.
        keep = 1;
        space = 6; // grey
    } else {
        return KL_COLORSPACE_NOTSUPPORTED;
    }
    const tmsize_t lineSize = TIFFScanlineSize(tif.get());
    // The loop below reads w times spp bytes from line, so a shorter scanline would make it run
    // past the end.
    if (lineSize < tmsize_t(w) * spp)
        return KL_ERROR_READING_IMAGE;
    bool bounded = false;
    // Done before the buffers are allocated, so a small file that declares a huge image is turned
    // away cheaply. The product is taken in 64 bits.
    if (!stripsHoldImage(tif.get(), picture.size(), std::uint64_t(lineSize) * h, bounded))
        return KL_ERROR_READING_IMAGE;
    std::vector<std::uint8_t> line(static_cast<size_t>(lineSize));
    out.width = int(w);
    out.height = int(h);
    out.samples = keep;
    out.space = space;
    // The buffer grows with the rows decoded where the strips do not bound what they decode to.
    const std::size_t rowBytes = std::size_t(w) * std::size_t(keep);
    out.pixels.clear();
    if (bounded)
        out.pixels.reserve(rowBytes * h);
    // One row of kept samples, reused for each line and then appended to the pixels.
    std::vector<std::uint8_t> converted(rowBytes);
    // Rows are taken in order from the top because compressed strips decode forward.
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0)
            return KL_ERROR_READING_IMAGE;
        for (uint32_t x = 0; x < w; ++x)
            for (int s = 0; s < keep; ++s) {
                // The source index steps by spp and the target by keep: with alpha present, pixel
                // 2 is read from bytes 8 to 10 and stored at 6 to 8.
                std::uint8_t v = line[std::size_t(x) * spp + std::size_t(s)];
                // Where 0 means white the values are turned round, so 0 becomes 255. Grey in the
                // engine thus has 0 as black, which is what writeTiffImage declares.
                converted[std::size_t(x) * std::size_t(keep) + std::size_t(s)]
                    = photometric == PHOTOMETRIC_MINISWHITE ? std::uint8_t(255 - v) : v;
            }
        out.pixels.insert(out.pixels.end(), converted.begin(), converted.end());
    }
    uint32_t iccSize = 0;
    void* icc = nullptr;
    // libtiff owns the profile's memory, so it is copied while the file is still open. A file
    // without a profile is still read successfully.
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &iccSize, &icc) && icc && iccSize > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(icc);
        out.icc.assign(bytes, bytes + iccSize);
    }
    return KL_SUCCESS;
}

// A format not listed here, the invalid one included, answers false. A reader that cannot tell its
// format from the header therefore passes the first check in readQtImage and is tested again on
// the decoded picture.
bool sixteenBit(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
        return true;
    default:
        return false;
    }
}

// Rows converted at a time into the engine's buffer: a band of the largest picture is a few MB.
constexpr int kBandRows = 64;

// format: the one reader that the name and content agree on; no other plug-in gets the file.
KLStatus readQtImage(const pictureformat::PictureFile& picture, const QByteArray& format, _ZVKaleonImage& out)
{
    pictureformat::ReaderMessages said;
    QFile file;
    if (!picture.reopen(file))
        return KL_ERROR_READING_IMAGE;
    // The reader keeps a pointer to the file, which is declared earlier and so outlives it.
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Bounded before anything is decoded: a picture whose reader cannot tell its size is not read,
    // and 16 bits are refused here when the reader tells the format from the header.
    const QSize declared = reader.size();
    if (!declared.isValid() || !sizeAllowed(std::uint64_t(declared.width()), std::uint64_t(declared.height())))
        return KL_ERROR_READING_IMAGE;
    if (sixteenBit(reader.imageFormat()))
        return KL_BAD_VALUE;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt takes this limit in megabytes. It leaves room for 8 bytes a pixel at the largest size
    // allowed, enough for a decoder that works in 16-bit RGBA.
    reader.setAllocationLimit(int(kMaxPixels * 8 / (1024 * 1024)));
#endif
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return KL_ERROR_READING_IMAGE;
    // Format and size are tested once more because the header's answers are not binding on what
    // the reader decodes.
    if (sixteenBit(image.format()))
        return KL_BAD_VALUE;
    if (!sizeAllowed(std::uint64_t(image.width()), std::uint64_t(image.height())))
        return KL_ERROR_READING_IMAGE;
    // Only 8-bit grey stays grey. Other formats, such as indexed, one-bit or with alpha, are
    // converted to three samples, which drops the alpha.
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage::Format wanted = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    out.width = image.width();
    out.height = image.height();
    out.samples = grey ? 1 : 3;
    out.space = grey ? 6 : kZVColorSpaceRGB;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * std::size_t(out.samples));
    const std::size_t rowBytes = std::size_t(out.width) * std::size_t(out.samples);
    // The decoded picture and the engine's buffer are the only whole copies: the conversion goes a
    // band at a time, straight from the decoded rows.
    for (int y0 = 0; y0 < out.height; y0 += kBandRows) {
        // The last band may be shorter: 150 rows go as 64, 64 and 22.
        const int rows = std::min(kBandRows, out.height - y0);
        // The band is a view of the decoded rows, so image must stay alive and unchanged while it
        // is used. The row length is passed along because it may include padding.
        QImage band(image.constScanLine(y0), out.width, rows, int(image.bytesPerLine()), image.format());
        if (!image.colorTable().isEmpty())
            band.setColorTable(image.colorTable()); // an indexed band is copied, being read-only
        // When the format already fits, this only shares the view, and the rows are copied once,
        // below.
        const QImage converted = image.format() == wanted ? band : band.convertToFormat(wanted);
        if (converted.isNull())
            return KL_MEM_ALLOC_ERROR;
        // Copied row by row, as Qt pads its rows to four bytes and the engine does not: five RGB
        // pixels take 16 bytes in Qt and 15 here.
        for (int y = 0; y < rows; ++y)
            std::memcpy(out.row(y0 + y), converted.constScanLine(y), rowBytes);
    }
    // A picture without a colour space gives an empty profile. It still loads, but
    // openImageProfile refuses it later.
    const QByteArray icc = image.colorSpace().iccProfile();
    out.icc.assign(icc.constBegin(), icc.constEnd());
    return KL_SUCCESS;
}

// At its full size through the picture library's JPEG reader, which refuses a picture whose data
// end early (libjpeg would fill the rest with grey) or that holds too many scans; CMYK is shown
// through plain inks, as Qt's reader shows it.
KLStatus readJpeg(const pictureformat::PictureFile& file, _ZVKaleonImage& out)
{
    QString why;
    QSize size;
    // The declared size is asked for first so that the pixel limit applies before any decoding.
    if (!pictureformat::declaredSize(file, &size, &why)) {
        kaleon::logLine(why.toUtf8().toStdString());
        return KL_ERROR_READING_IMAGE;
    }
    if (!sizeAllowed(std::uint64_t(size.width()), std::uint64_t(size.height())))
        return KL_ERROR_READING_IMAGE;
    pictureformat::Picture picture;
    if (!pictureformat::readScaled(file, size, picture, &why)) {
        kaleon::logLine(why.toUtf8().toStdString());
        return KL_ERROR_READING_IMAGE;
    }
    const int keep = picture.samples == 1 ? 1 : 3;
    out.width = picture.width;
    out.height = picture.height;
    out.samples = keep;
    out.space = keep == 1 ? 6 : kZVColorSpaceRGB;
    // When the sample count already fits, the decoded buffer is taken over by a swap, without a
    // second copy.
    if (picture.samples == keep) {
        out.pixels.swap(picture.pixels);
        out.icc.assign(picture.icc.constBegin(), picture.icc.constEnd());
        return KL_SUCCESS;
    }
    const std::size_t pixels = std::size_t(picture.width) * std::size_t(picture.height);
    out.pixels.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        // What is left has more samples than are kept, and the loop reads the fourth of them:
        // black for CMYK, otherwise an extra sample that is dropped.
        const std::uint8_t* in = picture.pixels.data() + i * std::size_t(picture.samples);
        std::uint8_t* to = out.pixels.data() + i * 3;
        // The share of light that black lets through. With cyan 51 and black 51 this is 204, and
        // red becomes 204 * 204 / 255, cut to 163. Full black gives 0 whatever the other inks.
        const int white = 255 - in[3];
        for (int s = 0; s < 3; ++s)
            to[s] = picture.cmyk ? std::uint8_t((255 - in[s]) * white / 255) : in[s];
    }
    // A CMYK profile does not describe the RGB shown.
    if (!picture.cmyk)
        out.icc.assign(picture.icc.constBegin(), picture.icc.constEnd());
    return KL_SUCCESS;
}

// libtiff on the pending file: it closes what it is given, the pending file keeps its own.
// maxAllocation: libtiff's cap on one allocation, 0 for its default.
TIFF* openTiffOn(
    const filesave::PendingFile& file, const std::string& name, const char* mode, tmsize_t maxAllocation = 0)
{
    // The duplicate shares its file position with the pending file's descriptor, so it is moved
    // back to the start; after copyFileInto, for one, it can stand at the end.
    const int fd = ::dup(file.fd());
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    // The options matter only during the open call and are freed whether it succeeds or not.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (maxAllocation > 0)
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, maxAllocation);
    TIFF* tif = TIFFFdOpenExt(fd, name.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    // A failed open does not take over the descriptor, so it is closed here. After a successful
    // one, closing the TIFF closes it.
    if (!tif)
        ::close(fd);
    return tif;
}

KLStatus writeQtImage(const std::string& path, const _ZVKaleonImage& image)
{
    // CMYK is turned away, as only the RGB and grey layouts are mapped to a Qt format here.
    if (image.samples != 3 && image.samples != 1)
        return KL_COLORSPACE_NOTSUPPORTED;
    // The engine's rows as they are, not a copy: the writer only reads them.
    const std::size_t rowBytes = std::size_t(image.width) * std::size_t(image.samples);
    // The row length must be given: without it Qt would assume rows padded to four bytes and skew
    // a packed image. The caller's image has to outlive this wrapper.
    QImage out(image.pixels.data(), image.width, image.height, int(rowBytes),
        image.samples == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (out.isNull())
        return KL_MEM_ALLOC_ERROR;
    if (!image.icc.empty())
        out.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(image.icc.data()), int(image.icc.size()))));
    const QString file = QString::fromStdString(path);
    filesave::SaveFile save(file);
    if (!save.open(QIODevice::WriteOnly))
        return KL_FILE_CREATE_ERROR;
    // The encoder is chosen by the path's suffix. If the write fails, the save is cancelled before
    // commit is reached.
    QImageWriter writer(&save, QFileInfo(file).suffix().toLatin1());
    if (!writer.write(out)) {
        save.cancelWriting();
        return KL_ERROR_SAVE_IMAGE;
    }
    return save.commit() ? KL_SUCCESS : KL_FILE_WRITE_ERROR;
}

// Compared in lower case, so A.TIF counts too. transformImage uses this to choose between the TIFF
// writer and Qt's.
bool hasTiffExtension(const std::string& path)
{
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    return suffix == QLatin1String("tif") || suffix == QLatin1String("tiff");
}

const char* utf8Of(ZVUniStringRef s)
{
    return ZVUniStringToUtf8(s);
}

} // namespace

namespace kaleon {

KLStatus readImage(const std::string& path, _ZVKaleonImage& out)
{
    // Opened once: the format's look and the reader read the same open file.
    QString why;
    // If the open fails, the format stays empty, so one branch below reports both failures with
    // whichever reason was filled in.
    pictureformat::PictureFile picture;
    const QByteArray format = picture.openNamed(QString::fromStdString(path), &why)
        ? pictureformat::formatOf(picture, &why)
        : QByteArray();
    if (format.isEmpty()) {
        kaleon::logLine(why.toUtf8().toStdString());
        return KL_ERROR_READING_IMAGE;
    }
    // Three ways to read: JPEG through the picture library, TIFF through libtiff, the rest through
    // the Qt reader named by the format.
    if (format == "jpeg")
        return readJpeg(picture, out);
    return format == "tiff" ? readTiff(picture, out) : readQtImage(picture, format, out);
}

KLStatus readImageFitting(const std::string& path, int maxWidth, int maxHeight, _ZVKaleonImage& out, bool sixteenBits)
{
    QString why;
    pictureformat::PictureFile file;
    if (!file.openNamed(QString::fromStdString(path), &why)) {
        kaleon::logLine(why.toUtf8().toStdString());
        return KL_ERROR_READING_IMAGE;
    }
    // With sixteenBits false, a source declaring more than 8 bits per sample is refused before it
    // is decoded, with the same status as in the whole read.
    if (!sixteenBits && pictureformat::declaredBits(file) > 8)
        return KL_BAD_VALUE;
    pictureformat::Picture picture;
    if (!pictureformat::readFitting(file, QSize(maxWidth, maxHeight), picture, &why)) {
        kaleon::logLine(why.toUtf8().toStdString());
        return KL_ERROR_READING_IMAGE;
    }
    // An alpha channel is dropped, as the whole read drops it.
    const int keep = picture.samples == 4 && !picture.cmyk ? 3 : picture.samples;
    out.width = picture.width;
    out.height = picture.height;
    out.samples = keep;
    // Four samples are left only for CMYK, since alpha was dropped above. CMYK stays CMYK here and
    // keeps its profile, whereas readJpeg turns it into RGB.
    out.space = keep == 1 ? 6 : keep == 3 ? kZVColorSpaceRGB : kZVColorSpaceCMYK;
    if (keep == picture.samples) {
        out.pixels.swap(picture.pixels);
    } else {
        // Reached only when four samples become three, hence the fixed steps of 4 and 3.
        const std::size_t pixels = std::size_t(picture.width) * std::size_t(picture.height);
        out.pixels.resize(pixels * 3);
        for (std::size_t i = 0; i < pixels; ++i)
            std::memcpy(out.pixels.data() + i * 3, picture.pixels.data() + i * 4, 3);
    }
    out.icc.assign(picture.icc.constBegin(), picture.icc.constEnd());
    return KL_SUCCESS;
}

// Writes into a pending file and commits it at the end, so a failure on the way returns without a
// commit.
KLStatus writeTiffImage(const std::string& path, const _ZVKaleonImage& image, bool compressed)
{
    if (image.samples != 1 && image.samples != 3 && image.samples != 4)
        return KL_COLORSPACE_NOTSUPPORTED;
    filesave::PendingFile file(path);
    if (!file.open())
        return KL_FILE_CREATE_ERROR;
    TiffQuiet quiet;
    bool ok = true;
    {
        // The enclosing block closes the TIFF before the commit below. Closing writes out the last
        // strip and the directory; committed earlier, the file would lack them.
        std::unique_ptr<TIFF, TiffClose> tif(openTiffOn(file, path, "w"));
        ok = bool(tif);
        if (ok) {
            TIFF* t = tif.get();
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(image.samples));
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_COMPRESSION, compressed ? COMPRESSION_LZW : COMPRESSION_NONE);
            // The default is worked out from the length of a scanline, so width, bits, samples and
            // planar layout must be set before this line.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
            if (image.samples == 4) {
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
                TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
            } else {
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, image.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
            }
            if (!image.icc.empty())
                TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(image.icc.size()), image.icc.data());
            std::vector<std::uint8_t> line(std::size_t(image.width) * std::size_t(image.samples));
            // TIFFWriteScanline takes a buffer it may change, so the const row is copied into line
            // first. The loop stops at the first row that fails.
            for (int y = 0; ok && y < image.height; ++y) {
                std::memcpy(line.data(), image.row(y), line.size());
                ok = TIFFWriteScanline(t, line.data(), uint32_t(y), 0) >= 0;
            }
        }
    }
    // The commit is tried only if the rows were written.
    if (!ok || !file.commit(filesave::replacementMode(path)))
        return KL_ERROR_SAVE_IMAGE;
    return KL_SUCCESS;
}

// These formats describe packed 8-bit samples, as the engine stores them. 0 means no matching
// layout, so the sample count has to be settled before a transform is created.
cmsUInt32Number imageFormat(const _ZVKaleonImage& image)
{
    switch (image.samples) {
    case 1:
        return TYPE_GRAY_8;
    case 3:
        return TYPE_RGB_8;
    case 4:
        return TYPE_CMYK_8;
    default:
        return 0;
    }
}

// Returns an open handle that the caller must close, or null with the reason in status, which is
// set on each path.
cmsHPROFILE openImageProfile(const _ZVKaleonImage& image, KLStatus& status)
{
    if (image.icc.empty()) {
        status = KL_NO_COLORSPEC_IN_COLORGROUP;
        return nullptr;
    }
    installErrorHandler();
    cmsHPROFILE profile = cmsOpenProfileFromMem(image.icc.data(), cmsUInt32Number(image.icc.size()));
    // The profile must describe as many channels as the image has: a grey profile in an RGB image
    // is refused, as a transform built on it would misread the pixels.
    const cmsColorSpaceSignature wanted = image.samples == 4 ? cmsSigCmykData
        : image.samples == 3                                 ? cmsSigRgbData
                                                             : cmsSigGrayData;
    if (!profile || cmsGetColorSpace(profile) != wanted) {
        // A profile that opened but is of the wrong kind still has to be closed.
        if (profile)
            cmsCloseProfile(profile);
        status = KL_IMAGE_PROFILE_ERROR;
        return nullptr;
    }
    status = KL_SUCCESS;
    return profile;
}

} // namespace kaleon

KL_API ZVKaleonImageRef ZVKaleonImageCreateFromFile(ZVUniStringRef path, int flags, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // No flags are defined, so a value other than 0 is refused and not ignored.
    if (flags != 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return kaleon::guarded<ZVKaleonImageRef>(status, nullptr, [&]() -> ZVKaleonImageRef {
        // The image is held by the smart pointer until the read has succeeded; only then does
        // release hand it to the caller. A failed or interrupted read frees it, with whatever it
        // had filled in.
        auto image = std::make_unique<_ZVKaleonImage>();
        const KLStatus read = kaleon::readImage(utf8Of(path), *image);
        setStatus(status, read);
        return read == KL_SUCCESS ? image.release() : nullptr;
    });
}

KL_API ZVKaleonImageRef ZVKaleonImageCreateFromFileFittingIn(
    ZVUniStringRef path, int maxWidth, int maxHeight, int flags, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // The box is held to the same pixel limit as an image, so a request too large fails before the
    // file is opened.
    if (flags != 0 || maxWidth < 1 || maxHeight < 1
        || !sizeAllowed(std::uint64_t(maxWidth), std::uint64_t(maxHeight))) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return kaleon::guarded<ZVKaleonImageRef>(status, nullptr, [&]() -> ZVKaleonImageRef {
        auto image = std::make_unique<_ZVKaleonImage>();
        const KLStatus read = kaleon::readImageFitting(utf8Of(path), maxWidth, maxHeight, *image);
        setStatus(status, read);
        return read == KL_SUCCESS ? image.release() : nullptr;
    });
}

KL_API ZVKaleonImageRef ZVKaleonImageCreateAndSetup(
    int width, int height, int samplesPerPixel, ZVColorSpace space, int flags, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    // Sample count and colour space must agree: 1 with grey, 3 with RGB, 4 with CMYK. Row sizes
    // and profile checks elsewhere go by the sample count alone.
    const bool layoutOk = (samplesPerPixel == 1 && space == 6) || (samplesPerPixel == 3 && space == kZVColorSpaceRGB)
        || (samplesPerPixel == 4 && space == kZVColorSpaceCMYK);
    // Negative sides are raised to 0, which sizeAllowed refuses; cast directly they would become
    // huge and the product could wrap.
    if (flags != 0 || !layoutOk
        || !sizeAllowed(std::uint64_t(std::max(width, 0)), std::uint64_t(std::max(height, 0)))) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return kaleon::guarded<ZVKaleonImageRef>(status, nullptr, [&]() -> ZVKaleonImageRef {
        auto image = std::make_unique<_ZVKaleonImage>();
        image->width = width;
        image->height = height;
        image->samples = samplesPerPixel;
        image->space = space;
        // Zero is black in grey and RGB, but in CMYK it means no ink, that is white.
        image->pixels.assign(std::size_t(width) * std::size_t(height) * std::size_t(samplesPerPixel), 0);
        setStatus(status, KL_SUCCESS);
        return image.release();
    });
}

KL_API void ZVKaleonImageRelease(ZVKaleonImageRef image)
{
    delete image;
}

KL_API void ZVKaleonImageClear(ZVKaleonImageRef image)
{
    if (!image)
        return;
    // The handle stays valid as an empty image that keeps its sample count and colour space. With
    // both sides at 0, resizing, saving and asking for a row are refused.
    image->width = image->height = 0;
    image->pixels.clear();
    // clear alone keeps the capacity, so this asks for the memory to be given back.
    image->pixels.shrink_to_fit();
    image->icc.clear();
}

KL_API unsigned long ZVKaleonImageGetICCProfileSize(ZVKaleonImageRef image)
{
    // 0 stands for a null handle as well as for an image without a profile.
    return image ? static_cast<unsigned long>(image->icc.size()) : 0;
}

KL_API int ZVKaleonImageGetWidth(ZVKaleonImageRef image)
{
    return image ? image->width : 0;
}

KL_API int ZVKaleonImageGetHeight(ZVKaleonImageRef image)
{
    return image ? image->height : 0;
}

KL_API int ZVKaleonImageGetSamplesPerPixel(ZVKaleonImageRef image)
{
    return image ? image->samples : 0;
}

KL_API ZVColorSpace ZVKaleonImageGetColorSpace(ZVKaleonImageRef image)
{
    return image ? image->space : kZVColorSpaceUnset;
}

// Height comes before width in the parameters, unlike ZVKaleonImageCreateAndSetup; swapped
// arguments would compile without a word.
KL_API void ZVKaleonImageResize(ZVKaleonImageRef image, int mode, int height, int width, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!image) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // The image's own sides are checked too, because a cleared image has no pixels to sample.
    if (mode != 0 || width < 1 || height < 1 || image->width < 1 || image->height < 1
        || !sizeAllowed(std::uint64_t(width), std::uint64_t(height))) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() {
        const int sw = image->width, sh = image->height, n = image->samples;
        // The result is built in a buffer of its own and swapped in at the end, so a failed
        // allocation leaves the image as it was.
        std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height) * std::size_t(n));
        // Source pixels per target pixel: shrinking 400 to 100 gives 4, enlarging 100 to 400 gives
        // 0.25.
        const double fx = double(sw) / width, fy = double(sh) / height;
        std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* dst
                    = out.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(n);
                // Averaging applies when neither side grows. If just one side is enlarged, both
                // are interpolated.
                if (fx >= 1.0 && fy >= 1.0) {
                    // Area average over the source pixels the target pixel covers.
                    const int x0 = int(x * fx), x1 = std::max(x0 + 1, std::min(sw, int((x + 1) * fx)));
                    // The end of one target row is the start of the next, so no source row is
                    // skipped or used twice. For 5 rows shrunk to 2, fy is 2.5: the first covers
                    // rows 0 and 1, the second rows 2 to 4. The bounds keep at least one row and
                    // stay inside the source.
                    const int y0 = int(y * fy), y1 = std::max(y0 + 1, std::min(sh, int((y + 1) * fy)));
                    std::fill(sum.begin(), sum.end(), 0.0);
                    for (int yy = y0; yy < y1; ++yy) {
                        const std::uint8_t* src = image->row(yy);
                        for (int xx = x0; xx < x1; ++xx)
                            for (int s = 0; s < n; ++s)
                                sum[std::size_t(s)] += src[std::size_t(xx) * std::size_t(n) + std::size_t(s)];
                    }
                    const double area = double(x1 - x0) * double(y1 - y0);
                    // The mean of bytes stays within 0 to 255, so the rounded value fits.
                    for (int s = 0; s < n; ++s)
                        dst[s] = std::uint8_t(std::lround(sum[std::size_t(s)] / area));
                } else {
                    // Pixel centres are lined up, hence the halves. Enlarging 2 pixels to 4 gives
                    // positions -0.25, 0.25, 0.75 and 1.25; the clamp brings the outer two to 0
                    // and 1.
                    const double sx = std::clamp((x + 0.5) * fx - 0.5, 0.0, double(sw - 1));
                    const double sy = std::clamp((y + 0.5) * fy - 0.5, 0.0, double(sh - 1));
                    const int ix = int(sx), iy = int(sy);
                    // At the right and bottom edge the neighbour is the pixel itself, so nothing
                    // outside the source is read.
                    const int jx = std::min(ix + 1, sw - 1), jy = std::min(iy + 1, sh - 1);
                    const double tx = sx - ix, ty = sy - iy;
                    for (int s = 0; s < n; ++s) {
                        auto at = [&](int px, int py) {
                            return double(image->row(py)[std::size_t(px) * std::size_t(n) + std::size_t(s)]);
                        };
                        // Blends along x in the two rows, then between them along y. The weights
                        // add up to 1, so the result stays in byte range.
                        const double v = (at(ix, iy) * (1 - tx) + at(jx, iy) * tx) * (1 - ty)
                            + (at(ix, jy) * (1 - tx) + at(jx, jy) * tx) * ty;
                        dst[s] = std::uint8_t(std::lround(v));
                    }
                }
            }
        }
        // The size is changed together with the pixels, as rows are located by both. Colour space
        // and profile still apply and are kept.
        image->pixels.swap(out);
        image->width = width;
        image->height = height;
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API unsigned char* ZVKaleonImageGetRowPointer(ZVKaleonImageRef image, int y)
{
    // A row holds width times samples bytes and points into the image's own buffer, so the pointer
    // is no longer valid after a resize, clear or release.
    if (!image || y < 0 || y >= image->height)
        return nullptr;
    return image->row(y);
}

KL_API void ZVKaleonImageSaveAsTiff(ZVKaleonImageRef image, ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!image || !path) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // An image emptied by ZVKaleonImageClear ends here, before a file is created.
    if (image->width < 1 || image->height < 1) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() {
        setStatus(status, kaleon::writeTiffImage(utf8Of(path), *image));
        return 0;
    });
}

namespace {

// Larger profiles are refused before they are read.
constexpr std::size_t kMaxEmbeddedProfileBytes = 64 * 1024 * 1024;

bool copyFileInto(const pictureformat::PictureFile& source, filesave::PendingFile& target)
{
    QFile in;
    if (!source.reopen(in))
        return false;
    char buffer[65536];
    for (;;) {
        // A negative count is a read error and 0 the end of the file; the two must not be
        // confused, or a broken read would pass for a complete copy.
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!target.write(buffer, size_t(n)))
            return false;
    }
    return true;
}

// An update reads and writes the directory only, the largest profile embedded being half of this.
constexpr tmsize_t kMaxTiffUpdateAllocation = 128 * 1024 * 1024;

// Opened for update, libtiff cuts a single uncompressed strip into strips of some 8 KB and
// allocates their arrays for every row the image declares, without the check against the file's
// size it makes when only reading. An uncompressed image must lie inside the file.
bool uncompressedImageFitsFile(const pictureformat::PictureFile& picture)
{
    const qint64 size = picture.size();
    // An empty file, or one whose size cannot be told, gives nothing to compare with and is
    // refused.
    if (size <= 0)
        return false;
    // Read-only without chopping ("c"): the strips as the file stores them.
    std::unique_ptr<TIFF, TiffClose> tif(pictureformat::openPlainTiff(picture, "rc"));
    if (!tif)
        return false;
    uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    // Here true means that the check does not apply: tiled, compressed or separate-plane images
    // are not laid out as one run of plain rows.
    if (TIFFIsTiled(tif.get()) || compression != COMPRESSION_NONE || planar != PLANARCONFIG_CONTIG)
        return true;
    uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    const std::uint64_t line = TIFFScanlineSize64(tif.get());
    // Divided and not multiplied, so a huge declared height cannot overflow; a line length of 0 is
    // let through before the division. A file of 1,000,000 bytes with lines of 3000 may declare at
    // most 333 rows.
    return line == 0 || height <= std::uint64_t(size) / line;
}

KLStatus embedProfile(const std::string& source, const std::string& profilePath, const std::string& output)
{
    std::vector<char> bytes;
    KLStatus read = KL_SUCCESS;
    // The size limit is passed to the reader, and it also keeps the casts to int and uint32_t
    // below within range.
    if (!kaleon::readProfileFile(profilePath, bytes, read, kMaxEmbeddedProfileBytes))
        return KL_ERROR_OPEN_PROFILE;
    const QByteArray icc(bytes.data(), int(bytes.size()));
    // Opened just to see that it parses as a profile, then closed; what is embedded is the file's
    // bytes unchanged. An empty file is not handed to the parser.
    cmsHPROFILE check = icc.isEmpty() ? nullptr : cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    if (!check)
        return KL_ERROR_OPEN_PROFILE;
    cmsCloseProfile(check);
    // The source is opened once: its look, its check and its copy read that open file.
    pictureformat::PictureFile picture;
    // Tested by its first bytes and not its name, since the copy is going to be opened by libtiff.
    if (!picture.open(QString::fromStdString(source), nullptr) || !isTiffFile(picture))
        return KL_ERROR_READING_IMAGE;
    // The image is copied beside the output and tagged there, so the output (which may be the
    // source itself) is replaced only by a complete file.
    filesave::PendingFile file(output);
    if (!file.open())
        return KL_FILE_CREATE_ERROR;
    TiffQuiet quiet;
    // The copy is what is opened for update; it holds the source's bytes.
    if (!uncompressedImageFitsFile(picture))
        return KL_ERROR_READING_IMAGE;
    // The copy must be complete before it is opened for update, as libtiff edits the file in
    // place.
    bool ok = copyFileInto(picture, file);
    if (ok) {
        // Opened for update, so the image data stay as copied and only the directory is written
        // anew. The block closes the TIFF before the commit below.
        std::unique_ptr<TIFF, TiffClose> tif(openTiffOn(file, output, "r+", kMaxTiffUpdateAllocation));
        ok = tif && TIFFSetField(tif.get(), TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.constData())
            && TIFFRewriteDirectory(tif.get());
        // Flushed explicitly because closing returns no result, and a failed write would go
        // unnoticed.
        if (ok)
            ok = TIFFFlush(tif.get()) == 1;
    }
    // Returning here skips the commit, so a half-tagged copy does not take the output's place.
    if (!ok)
        return KL_ERROR_SAVE_IMAGE;
    return file.commit(filesave::replacementMode(output)) ? KL_SUCCESS : KL_FILE_WRITE_ERROR;
}

} // namespace

KL_API void ZVImageEmbedProfile(ZVUniStringRef source, ZVUniStringRef profile, ZVUniStringRef output, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!source || !profile || !output) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::installErrorHandler();
    kaleon::guarded<int>(status, 0, [&]() {
        setStatus(status, embedProfile(utf8Of(source), utf8Of(profile), utf8Of(output)));
        return 0;
    });
}

namespace {

// read: fills the source image; the rest is the same for a whole and a scaled read.
template <typename Read>
void transformImage(ZVUniStringRef source, ZVUniStringRef profile, ZVUniStringRef output, KLStatus* status, Read read)
{
    if (!source || !profile || !output) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::installErrorHandler();
    kaleon::guarded<int>(status, 0, [&]() {
        _ZVKaleonImage image;
        // The status of the read is passed on as it is, so callers can still tell a 16-bit source
        // from an unreadable one.
        KLStatus st = read(utf8Of(source), image);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return 0;
        }
        _ZVProfile in, out;
        // The source must carry a matching profile of its own. No default is assumed, and the
        // reason for a refusal comes back in st.
        in.handle = kaleon::openImageProfile(image, st);
        if (!in.handle) {
            setStatus(status, st);
            return 0;
        }
        out.handle = kaleon::openProfileFile(utf8Of(profile));
        if (!out.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return 0;
        }
        _ZVKaleonImage result;
        const auto space
            = static_cast<cmsUInt32Number>(cmsGetColorSpace(out.handle)); // a damaged header holds any value
        // The sample count of the result follows from the output profile's colour space. A space
        // other than RGB, CMYK or grey, such as Lab, gives 0 and is refused below.
        result.samples = space == cmsSigRgbData ? 3 : space == cmsSigCmykData ? 4 : space == cmsSigGrayData ? 1 : 0;
        result.space = result.samples == 3 ? kZVColorSpaceRGB : result.samples == 4 ? kZVColorSpaceCMYK : 6;
        if (!result.samples) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return 0;
        }
        // Both pixel layouts are derived from sample counts that were matched to the profiles
        // beforehand, so the transform reads and writes as many bytes a pixel as the buffers hold.
        cmsHTRANSFORM transform = cmsCreateTransform(in.handle, kaleon::imageFormat(image), out.handle,
            kaleon::imageFormat(result), INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        if (!transform) {
            setStatus(status, KL_ERROR_CREATING_TRANSFORM);
            return 0;
        }
        result.width = image.width;
        result.height = image.height;
        result.pixels.resize(std::size_t(image.width) * std::size_t(image.height) * std::size_t(result.samples));
        // The count given to the transform is in pixels, not bytes; the layouts tell it how far to
        // step in each buffer.
        for (int y = 0; y < image.height; ++y)
            cmsDoTransform(transform, image.row(y), result.row(y), cmsUInt32Number(image.width));
        cmsDeleteTransform(transform);
        // Swapping with an empty vector gives the memory back, which clear would not do.
        std::vector<std::uint8_t>().swap(image.pixels); // not held while the result is written
        cmsUInt32Number size = 0;
        // The first call only asks for the size, the second fills the buffer. If either fails, the
        // picture is still written, but without a profile.
        if (cmsSaveProfileToMem(out.handle, nullptr, &size) && size > 0) {
            result.icc.resize(size);
            if (!cmsSaveProfileToMem(out.handle, result.icc.data(), &size))
                result.icc.clear();
        }
        // The suffix decides the writer. A CMYK result can be saved as TIFF only, because
        // writeQtImage refuses four samples.
        const std::string target = utf8Of(output);
        // The transformed image is read back at once: not compressing it saves more than it costs.
        setStatus(status,
            hasTiffExtension(target) ? kaleon::writeTiffImage(target, result, false) : writeQtImage(target, result));
        return 0;
    });
}

} // namespace

KL_API void ZVImageTransform(ZVUniStringRef source, ZVUniStringRef profile, ZVUniStringRef output, KLStatus* status)
{
    KL_ENTRY(status, );
    // The whole picture is read at its full size, and the result keeps its width and height.
    transformImage(source, profile, output, status,
        [](const std::string& path, _ZVKaleonImage& image) { return kaleon::readImage(path, image); });
}

KL_API void ZVImageTransformFittingIn(
    ZVUniStringRef source, ZVUniStringRef profile, ZVUniStringRef output, int maxWidth, int maxHeight, KLStatus* status)
{
    KL_ENTRY(status, );
    // Checked before the shared part runs, so a bad box is reported even when a path is missing
    // too.
    if (maxWidth < 1 || maxHeight < 1 || !sizeAllowed(std::uint64_t(maxWidth), std::uint64_t(maxHeight))) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    transformImage(
        source, profile, output, status, [maxWidth, maxHeight](const std::string& path, _ZVKaleonImage& image) {
            // False refuses sources of more than 8 bits per sample, so the scaled transform does
            // not quietly reduce a deep picture.
            return kaleon::readImageFitting(path, maxWidth, maxHeight, image, false);
        });
}
