// Chart page files and ZVTestChartSaveBitmapFilesAs.
#include "KLImageFile.h"
#include "FileModes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <sstream>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <tiffio.h>
#include <zlib.h>

using kaleon::setStatus;

namespace kaleon {

namespace {

constexpr double kFileDpi = 200.0;
constexpr double kPointsPerCm = 72.0 / 2.54;

std::string number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    return buffer;
}

// Text for a PDF or PostScript string: only printable ASCII, the rest as '?'.
std::string escaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c >= 32 && c < 127 ? char(c) : '?';
    }
    return out;
}

void silentTiffHandler(const char*, const char*, va_list) { }

} // namespace

KLStatus writeTiff(const std::string& path, const PageFile& page, double dpi, const std::vector<std::string>& inks)
{
    const DeviceRaster& r = page.raster;
    // libtiff writes by name, so the temporary file is made and named here, then replaced.
    QTemporaryFile temp(QFileInfo(QString::fromStdString(path)).absolutePath() + "/.chart-XXXXXX.tif");
    temp.setAutoRemove(true);
    if (!temp.open())
        return KL_FILE_CREATE_ERROR;
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();
    TIFFSetErrorHandler(silentTiffHandler);
    TIFFSetWarningHandler(silentTiffHandler);
    TIFF* tif = TIFFOpen(tempName.constData(), "w");
    if (!tif)
        return KL_FILE_CREATE_ERROR;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(r.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(r.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, r.channels);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (r.channels == 3) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        if (r.channels == 4) {
            TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
        } else {
            TIFFSetField(tif, TIFFTAG_INKSET, INKSET_MULTIINK);
            TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, r.channels);
            std::string names;
            for (int i = 0; i < r.channels; ++i) {
                names += size_t(i) < inks.size() && !inks[size_t(i)].empty() ? inks[size_t(i)]
                                                                             : "Ink " + std::to_string(i + 1);
                names += '\0';
            }
            TIFFSetField(tif, TIFFTAG_INKNAMES, int(names.size()), names.c_str());
        }
    }
    const std::uint32_t rowsPerStrip = TIFFDefaultStripSize(tif, 0);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    const size_t rowBytes = size_t(r.width) * size_t(r.channels);
    bool ok = true;
    for (std::uint32_t y = 0, strip = 0; ok && y < std::uint32_t(r.height); y += rowsPerStrip, ++strip) {
        const std::uint32_t rows = std::min<std::uint32_t>(rowsPerStrip, std::uint32_t(r.height) - y);
        std::vector<std::uint8_t> buffer(r.row(int(y)), r.row(int(y)) + rows * rowBytes);
        ok = TIFFWriteEncodedStrip(tif, strip, buffer.data(), tmsize_t(buffer.size())) >= 0;
    }
    ok = TIFFWriteDirectory(tif) && ok;
    TIFFClose(tif);
    if (!ok)
        return KL_FILE_WRITE_ERROR;
    if (!kaleon::applyReplacementMode(tempName.toStdString(), path)
        || std::rename(tempName.constData(), QFile::encodeName(QString::fromStdString(path)).constData()) != 0)
        return KL_FILE_WRITE_ERROR;
    temp.setAutoRemove(false);
    return KL_SUCCESS;
}

KLStatus writePdf(const std::string& path, int pageCount, const std::function<KLStatus(int, PageFile&)>& page,
    const std::string& title)
{
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets; // of objects 1..n
    auto begin = [&](size_t object) {
        if (offsets.size() < object)
            offsets.resize(object);
        offsets[object - 1] = out.size();
        out += std::to_string(object) + " 0 obj\n";
    };
    // Objects: 1 catalog, 2 page tree, 3 info, then page, contents and image for each page.
    const size_t count = size_t(std::max(0, pageCount));
    std::string kids;
    for (size_t i = 0; i < count; ++i)
        kids += std::to_string(4 + 3 * i) + " 0 R ";
    begin(1);
    out += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin(2);
    out += "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>\nendobj\n";
    begin(3);
    out += "<< /Title (" + escaped(title) + ") /Creator (Velquor) >>\nendobj\n";
    for (size_t i = 0; i < count; ++i) {
        PageFile p;
        const KLStatus st = page(int(i) + 1, p);
        if (st != KL_SUCCESS)
            return st;
        const DeviceRaster& r = p.raster;
        if (r.channels != 3 && r.channels != 4)
            return KL_COLORSPACE_NOTSUPPORTED;
        const std::string w = number(p.widthCm * kPointsPerCm), h = number(p.heightCm * kPointsPerCm);
        const size_t pageObj = 4 + 3 * i;
        begin(pageObj);
        out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Contents "
            + std::to_string(pageObj + 1) + " 0 R /Resources << /XObject << /Im0 " + std::to_string(pageObj + 2)
            + " 0 R >> >> >>\nendobj\n";
        const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n";
        begin(pageObj + 1);
        out += "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n";
        uLongf packedSize = compressBound(uLong(r.samples.size()));
        std::vector<Bytef> packed(packedSize);
        if (compress2(packed.data(), &packedSize, r.samples.data(), uLong(r.samples.size()), Z_BEST_SPEED) != Z_OK)
            return KL_MEM_ALLOC_ERROR;
        begin(pageObj + 2);
        out += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(r.width) + " /Height "
            + std::to_string(r.height) + " /ColorSpace " + (r.channels == 3 ? "/DeviceRGB" : "/DeviceCMYK")
            + " /BitsPerComponent 8 /Filter /FlateDecode /Length " + std::to_string(packedSize) + " >>\nstream\n";
        out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
        out += "\nendstream\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return KL_FILE_CREATE_ERROR;
    if (file.write(out.data(), qint64(out.size())) != qint64(out.size()) || !file.commit())
        return KL_FILE_WRITE_ERROR;
    return KL_SUCCESS;
}

KLStatus writeEps(const std::string& path, const PageFile& page, const std::string& title)
{
    const DeviceRaster& r = page.raster;
    if (r.channels != 3 && r.channels != 4)
        return KL_COLORSPACE_NOTSUPPORTED;
    const double w = page.widthCm * kPointsPerCm, h = page.heightCm * kPointsPerCm;
    std::string out = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + std::to_string(int(std::ceil(w))) + " "
        + std::to_string(int(std::ceil(h))) + "\n%%HiResBoundingBox: 0 0 " + number(w) + " " + number(h)
        + "\n%%Title: " + escaped(title) + "\n%%Creator: Velquor\n%%Pages: 1\n%%EndComments\n";
    out += "gsave\n" + number(w) + " " + number(h) + " scale\n";
    out += std::to_string(r.width) + " " + std::to_string(r.height) + " 8 [" + std::to_string(r.width) + " 0 0 -"
        + std::to_string(r.height) + " 0 " + std::to_string(r.height) + "]\ncurrentfile /ASCIIHexDecode filter false "
        + std::to_string(r.channels) + " colorimage\n";
    static const char hex[] = "0123456789abcdef";
    size_t column = 0;
    out.reserve(out.size() + r.samples.size() * 2 + r.samples.size() / 32 + 64);
    for (std::uint8_t s : r.samples) {
        out += hex[s >> 4];
        out += hex[s & 15];
        if (++column == 40) {
            out += '\n';
            column = 0;
        }
    }
    out += ">\ngrestore\nshowpage\n%%EOF\n";
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return KL_FILE_CREATE_ERROR;
    if (file.write(out.data(), qint64(out.size())) != qint64(out.size()) || !file.commit())
        return KL_FILE_WRITE_ERROR;
    return KL_SUCCESS;
}

} // namespace kaleon

namespace {

// "<base>_<page>.<extension>" for the pages of a many-page chart.
std::string pagePath(const std::string& path, int page, int pages)
{
    if (pages == 1)
        return path;
    const QFileInfo info(QString::fromStdString(path));
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    const QString base = info.suffix().isEmpty() ? info.filePath() : info.path() + "/" + info.completeBaseName();
    return (base + "_" + QString::number(page) + suffix).toStdString();
}

} // namespace

extern "C" {

bool ZVTestChartSaveBitmapFilesAs(ZVTestChartGeneratorRef gen, ZVUniStringRef path, int format, KLStatus* status)
{
    KL_ENTRY(status, false);
    if (!gen || !path) {
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    return kaleon::guarded(status, false, [&] {
        if (path->utf8.empty() || format < kZVChartFileTIFF || format > kZVChartFileEPS) {
            setStatus(status, KL_BAD_PARAMETER);
            return false;
        }
        if (format != kZVChartFileTIFF && gen->channels > 4) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return false;
        }
        const kaleon::Layout layout = gen->layout();
        if (layout.status != KL_SUCCESS) {
            setStatus(status, layout.status);
            return false;
        }
        // Before rendering pages that could not be written.
        if (!QFileInfo(QString::fromStdString(path->utf8)).absoluteDir().exists()) {
            setStatus(status, KL_FILE_CREATE_ERROR);
            return false;
        }
        const int width = int(std::lround(layout.paperWidth / 2.54 * kaleon::kFileDpi));
        const int height = int(std::lround(layout.paperHeight / 2.54 * kaleon::kFileDpi));
        std::vector<std::string> inks { "Cyan", "Magenta", "Yellow", "Black" };
        inks.insert(inks.end(), gen->inkNames.begin(), gen->inkNames.end());
        auto render = [&](int page, kaleon::PageFile& file) {
            file.widthCm = layout.paperWidth;
            file.heightCm = layout.paperHeight;
            return kaleon::renderPage(*gen, layout, page, width, height, file.raster);
        };
        if (format == kZVChartFilePDF) {
            const KLStatus st = kaleon::writePdf(path->utf8, layout.pages, render, gen->name);
            setStatus(status, st);
            return st == KL_SUCCESS;
        }
        for (int page = 1; page <= layout.pages; ++page) {
            kaleon::PageFile file;
            KLStatus st = render(page, file);
            const std::string target = pagePath(path->utf8, page, layout.pages);
            if (st == KL_SUCCESS)
                st = format == kZVChartFileTIFF ? kaleon::writeTiff(target, file, kaleon::kFileDpi, inks)
                                                : kaleon::writeEps(target, file, gen->name);
            if (st != KL_SUCCESS) {
                setStatus(status, st);
                return false;
            }
        }
        setStatus(status, KL_SUCCESS);
        return true;
    });
}

} // extern "C"
