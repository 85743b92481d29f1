// The image samples are streamed strip by strip through zlib, so a large page never needs a copy of
// the whole page in memory; object offsets are counted as the bytes go out.
#include "HostPrinting/ChartPdfWriter.h"

#include "FileSave/PlainFile.h"
#include "FileSave/SaveFile.h"
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "PageLimits.h"

namespace HostPrinting {

namespace {

// One strip of a chart page is a few megabytes; far more is no chart of ours.
constexpr uint64_t kMaxStripBytes = uint64_t(1) << 30;
constexpr size_t kDeflateChunk = 1 << 16;

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

// A PDF text string in UTF-16BE with its byte order mark, as hex, so no character needs escaping.
QByteArray pdfText(const QString& text)
{
    QByteArray bytes("<FEFF");
    for (QChar c : text)
        bytes += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return bytes + '>';
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

int onTiffMessage(TIFF*, void* why, const char*, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto* reason = static_cast<QString*>(why);
    if (reason->isEmpty())
        *reason = QString::fromLocal8Bit(text);
    return 1;
}

int onTiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct ChartImage {
    std::unique_ptr<TIFF, TiffCloser> tif;
    uint32_t width = 0;
    uint32_t length = 0;
    uint16_t samples = 0;
    uint16_t colours = 0;
    double widthPoints = 0;
    double heightPoints = 0;
    QString tiffError;
};

bool openChartImage(const QString& path, ChartImage& image, QString* why)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, &onTiffMessage, &image.tiffError);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &onTiffWarning, nullptr);
    // Through the plain-file door: libtiff would wait in open() on a FIFO nobody writes.
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const QByteArray name = QFile::encodeName(path);
    const int fd = filesave::openPlainFile(name.constData(), status);
    image.tif.reset(fd >= 0 ? TIFFFdOpenExt(fd, name.constData(), "r", options) : nullptr);
    TIFFOpenOptionsFree(options);
    if (fd >= 0 && !image.tif)
        ::close(fd);
    TIFF* tif = image.tif.get();
    if (!tif) {
        *why = QStringLiteral("%1: cannot open the TIFF (%2)").arg(QFileInfo(path).fileName(), image.tiffError);
        return false;
    }
    uint16_t bits = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = 0;
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &image.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &image.length);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &image.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    image.colours = uint16_t(image.samples > extra ? image.samples - extra : 0);
    const bool known = (photometric == PHOTOMETRIC_RGB && image.colours == 3)
        || (photometric == PHOTOMETRIC_SEPARATED && image.colours == 4)
        || (photometric == PHOTOMETRIC_MINISBLACK && image.colours == 1);
    if (image.width && image.length && !pageSizeAllowed(image.width, image.length)) {
        *why = QStringLiteral("%1: an image of %2 x %3 pixels is larger than the %4 pixels a page may have")
                   .arg(QFileInfo(path).fileName())
                   .arg(image.width)
                   .arg(image.length)
                   .arg(kMostPagePixels);
        return false;
    }
    if (!image.width || !image.length || bits != 8 || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif) || !known) {
        *why = QStringLiteral("%1: not an 8-bit grey, RGB or CMYK chart image in strips")
                   .arg(QFileInfo(path).fileName());
        return false;
    }
    float xres = 0;
    float yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    double x = std::fabs(xres) >= 0.0000001 ? xres : 72;
    double y = std::fabs(yres) >= 0.0000001 ? yres : 72;
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1.0 : 72.0;
    image.widthPoints = image.width * 72.0 / (x * factor);
    image.heightPoints = image.length * 72.0 / (y * factor);
    return true;
}

class PdfOutput {
public:
    explicit PdfOutput(QIODevice& device)
        : m_device(device)
    {
    }
    bool write(const QByteArray& bytes) { return write(bytes.constData(), size_t(bytes.size())); }
    bool write(const char* data, size_t size)
    {
        if (m_failed || m_device.write(data, qint64(size)) != qint64(size)) {
            m_failed = true;
            return false;
        }
        m_position += size;
        return true;
    }
    void beginObject(int id)
    {
        if (int(m_offsets.size()) <= id)
            m_offsets.resize(size_t(id) + 1, 0);
        m_offsets[size_t(id)] = m_position;
        write(QByteArray::number(id) + " 0 obj\n");
    }
    quint64 position() const { return m_position; }
    bool failed() const { return m_failed; }
    const std::vector<quint64>& offsets() const { return m_offsets; }

private:
    QIODevice& m_device;
    quint64 m_position = 0;
    bool m_failed = false;
    std::vector<quint64> m_offsets;
};

// The samples of the image, strip by strip through deflate; the compressed length, or -1.
qint64 streamSamples(ChartImage& image, PdfOutput& out, QString* why)
{
    TIFF* tif = image.tif.get();
    const uint64_t stripBytes = uint64_t(TIFFStripSize64(tif));
    const uint64_t rowBytes = uint64_t(TIFFScanlineSize64(tif));
    if (stripBytes == 0 || stripBytes > kMaxStripBytes || rowBytes != uint64_t(image.width) * image.samples) {
        *why = QStringLiteral("implausible strip size %1").arg(stripBytes);
        return -1;
    }
    std::vector<uint8_t> strip(stripBytes);
    std::vector<uint8_t> packed(kDeflateChunk);
    z_stream z {};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        *why = QStringLiteral("cannot start the compressor");
        return -1;
    }
    qint64 written = 0;
    auto drain = [&](int flush) {
        int status = Z_OK;
        do {
            z.next_out = packed.data();
            z.avail_out = uInt(packed.size());
            status = deflate(&z, flush);
            const size_t produced = packed.size() - z.avail_out;
            if (produced && !out.write(reinterpret_cast<const char*>(packed.data()), produced))
                return false;
            written += qint64(produced);
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return status != Z_STREAM_ERROR;
    };
    const uint32_t strips = TIFFNumberOfStrips(tif);
    uint64_t rowsLeft = image.length;
    bool ok = true;
    for (uint32_t i = 0; i < strips && rowsLeft > 0 && ok; ++i) {
        const tmsize_t got = TIFFReadEncodedStrip(tif, i, strip.data(), tmsize_t(strip.size()));
        if (got < 0) {
            *why = QStringLiteral("cannot read strip %1 (%2)").arg(i).arg(image.tiffError);
            ok = false;
            break;
        }
        uint64_t rows = std::min<uint64_t>(uint64_t(got) / rowBytes, rowsLeft);
        rowsLeft -= rows;
        uint8_t* data = strip.data();
        size_t bytes = size_t(rows * rowBytes);
        if (image.samples != image.colours) {
            size_t o = 0;
            for (size_t p = 0; p + image.samples <= bytes; p += image.samples)
                for (int k = 0; k < image.colours; ++k)
                    data[o++] = data[p + size_t(k)];
            bytes = o;
        }
        z.next_in = data;
        z.avail_in = uInt(bytes);
        ok = drain(Z_NO_FLUSH);
    }
    if (ok && rowsLeft > 0) {
        *why = QStringLiteral("the image ends %1 rows early").arg(rowsLeft);
        ok = false;
    }
    if (ok) {
        z.next_in = nullptr;
        z.avail_in = 0;
        ok = drain(Z_FINISH);
    }
    deflateEnd(&z);
    if (!ok && why->isEmpty())
        *why = QStringLiteral("cannot write the document");
    return ok ? written : -1;
}

} // namespace

bool chartImageSizePoints(const QString& tiffPath, QSizeF* points, QString* why)
{
    ChartImage image;
    QString reason;
    if (!openChartImage(tiffPath, image, &reason)) {
        if (why)
            *why = reason;
        return false;
    }
    *points = QSizeF(image.widthPoints, image.heightPoints);
    return true;
}

bool writeChartPdf(
    QIODevice& output, const QStringList& tiffPaths, const QSizeF& mediaPoints, const QString& title, QString* why)
{
    QString reason;
    auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (tiffPaths.isEmpty())
        return fail(QStringLiteral("no pages"));
    if (!(mediaPoints.width() > 0 && mediaPoints.height() > 0))
        return fail(QStringLiteral("no media size"));
    // Objects: 1 catalog, 2 page tree, then four per page (page, content, image, image length), the info last.
    const int pages = tiffPaths.size();
    auto pageId = [](int i) { return 3 + 4 * i; };
    const int infoId = 3 + 4 * pages;

    PdfOutput out(output);
    out.write(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    out.beginObject(1);
    out.write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    out.beginObject(2);
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(pageId(i)) + " 0 R ";
    out.write("<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [ " + kids + "] >>\nendobj\n");

    const QByteArray media = number(mediaPoints.width()) + ' ' + number(mediaPoints.height());
    for (int i = 0; i < pages; ++i) {
        ChartImage image;
        if (!openChartImage(tiffPaths.at(i), image, &reason))
            return fail(reason);
        const int page = pageId(i);
        const double x = (mediaPoints.width() - image.widthPoints) / 2;
        const double y = (mediaPoints.height() - image.heightPoints) / 2;
        const QByteArray content = "q " + number(image.widthPoints) + " 0 0 " + number(image.heightPoints) + ' '
            + number(x) + ' ' + number(y) + " cm /Im0 Do Q\n";
        out.beginObject(page);
        out.write("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + media + "] /Resources << /XObject << /Im0 "
            + QByteArray::number(page + 2) + " 0 R >> >> /Contents " + QByteArray::number(page + 1)
            + " 0 R >>\nendobj\n");
        out.beginObject(page + 1);
        out.write(
            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n");
        const char* space = image.colours == 4 ? "/DeviceCMYK" : image.colours == 3 ? "/DeviceRGB" : "/DeviceGray";
        out.beginObject(page + 2);
        out.write("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width) + " /Height "
            + QByteArray::number(image.length) + " /ColorSpace " + space
            + " /BitsPerComponent 8 /Interpolate false /Filter /FlateDecode /Length " + QByteArray::number(page + 3)
            + " 0 R >>\nstream\n");
        const qint64 length = streamSamples(image, out, &reason);
        if (length < 0)
            return fail(QStringLiteral("%1: %2").arg(QFileInfo(tiffPaths.at(i)).fileName(), reason));
        out.write("\nendstream\nendobj\n");
        out.beginObject(page + 3);
        out.write(QByteArray::number(length) + "\nendobj\n");
    }
    out.beginObject(infoId);
    out.write("<< /Title " + pdfText(title) + " /Producer " + pdfText(QStringLiteral("Velquor")) + " >>\nendobj\n");

    const quint64 xref = out.position();
    out.write("xref\n0 " + QByteArray::number(infoId + 1) + "\n0000000000 65535 f \n");
    for (int id = 1; id <= infoId; ++id) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", (unsigned long long)out.offsets()[size_t(id)]);
        out.write(entry, 20);
    }
    out.write("trailer\n<< /Size " + QByteArray::number(infoId + 1) + " /Root 1 0 R /Info " + QByteArray::number(infoId)
        + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    if (out.failed())
        return fail(QStringLiteral("cannot write the document: %1").arg(output.errorString()));
    return true;
}

bool writeChartPdfFile(
    const QString& path, const QStringList& tiffPaths, const QSizeF& mediaPoints, const QString& title, QString* why)
{
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (!writeChartPdf(file, tiffPaths, mediaPoints, title, why))
        return false;
    if (!file.commit()) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace HostPrinting
