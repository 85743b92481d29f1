// Chart page files and ZVTestChartSaveBitmapFilesAs.
#include "KLImageFile.h"
#include "FileSave/FileSave.h"
#include "Numbers.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <sstream>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <tiffio.h>
#include <zlib.h>

using kaleon::setStatus;

namespace kaleon {

namespace {

constexpr double kFileDpi = 200.0;
// Converts centimetres to the 72-per-inch points of PDF and PostScript: 21 cm becomes 595.2756.
constexpr double kPointsPerCm = 72.0 / 2.54;

std::string number(double v)
{
    return formatNumber(v, 'f', 4);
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

// Drops libtiff's messages; writeTiff learns of failures from return values instead.
void silentTiffHandler(const char*, const char*, va_list) { }

// The saved file written as it is made, with the count of bytes so far for PDF offsets. Nothing
// reaches the target unless every write and the commit succeed.
class Output {
public:
    explicit Output(const std::string& path)
        : m_path(path)
        , m_file(path)
    {
    }
    bool open() { return m_file.open(); }
    size_t size() const { return m_size; }
    // After the first failed write the rest are skipped, while the size keeps counting. Callers
    // can therefore go on writing without checks and get the failure from commit.
    void put(const char* data, size_t size)
    {
        if (m_ok)
            m_ok = m_file.write(data, size);
        m_size += size;
    }
    void put(const std::string& text) { put(text.data(), text.size()); }
    // Overwrites bytes already written, of the same length.
    void patch(size_t at, const std::string& text)
    {
        // Leaves m_size alone, since the bytes were counted when first put.
        if (m_ok)
            m_ok = m_file.writeAt(text.data(), text.size(), off_t(at));
    }
    KLStatus commit()
    {
        return m_ok && m_file.commit(filesave::replacementMode(m_path)) ? KL_SUCCESS : KL_FILE_WRITE_ERROR;
    }

private:
    std::string m_path;
    filesave::PendingFile m_file;
    size_t m_size = 0;
    // Once false it stays false, and commit then reports KL_FILE_WRITE_ERROR.
    bool m_ok = true;
};

// A zlib stream fed band by band, its output written on as it comes.
class Deflater {
public:
    // deflateInit produces the zlib format, header and checksum included, which is what the PDF
    // FlateDecode filter reads.
    Deflater() { m_ready = deflateInit(&m_z, Z_BEST_SPEED) == Z_OK; }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_z);
    }
    // A copy would share zlib's internal state, and both destructors would then release it.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool ready() const { return m_ready; }
    // Z_NO_FLUSH for a band, Z_FINISH once after the last.
    bool feed(const std::uint8_t* data, size_t size, int flush, Output& out)
    {
        // The cast is for zlib's non-const field; deflate does not modify its input.
        m_z.next_in = const_cast<Bytef*>(data);
        m_z.avail_in = uInt(size);
        int result = Z_OK;
        // A full buffer means more output may be waiting, so the loop goes on until some room is
        // left. If 150,000 bytes come out, the rounds write 65,536, 65,536 and 18,928. With
        // Z_FINISH it also waits for Z_STREAM_END, as the stream is incomplete before that.
        do {
            m_z.next_out = m_buffer;
            m_z.avail_out = sizeof m_buffer;
            result = deflate(&m_z, flush);
            // Other results are not treated as failures here: Z_BUF_ERROR just means there was
            // nothing left to do, as after output that exactly filled the buffer.
            if (result == Z_STREAM_ERROR)
                return false;
            out.put(reinterpret_cast<const char*>(m_buffer), sizeof m_buffer - m_z.avail_out);
        } while (m_z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        return m_z.avail_in == 0;
    }
    // Equals the bytes feed has passed to Output, so writePdf can use it as the stream length.
    size_t produced() const { return size_t(m_z.total_out); }

private:
    z_stream m_z {};
    bool m_ready = false;
    Bytef m_buffer[64 * 1024];
};

} // namespace

// Expects page.bands to be opened already. Each band is written as one strip, and the target is
// replaced only after libtiff has closed its descriptor. The names in inks matter only for pages
// with neither three nor four channels.
KLStatus writeTiff(const std::string& path, PageFile& page, double dpi, const std::vector<std::string>& inks)
{
    PageBands& bands = page.bands;
    const int width = bands.width(), height = bands.height(), channels = bands.channels();
    // libtiff writes through a copy of the pending file's descriptor, which it closes itself.
    filesave::PendingFile file(path);
    if (!file.open())
        return KL_FILE_CREATE_ERROR;
    // These handlers are process-wide in libtiff, so they also silence other users of the library
    // in this process.
    TIFFSetErrorHandler(silentTiffHandler);
    TIFFSetWarningHandler(silentTiffHandler);
    const int fd = ::dup(file.fd());
    TIFF* tif = fd >= 0 ? TIFFFdOpen(fd, path.c_str(), "w") : nullptr;
    if (!tif) {
        // On failure TIFFFdOpen leaves the descriptor open, so it is closed here.
        if (fd >= 0)
            ::close(fd);
        return KL_FILE_CREATE_ERROR;
    }
    // The tags describing the layout and compression must be set before the first strip is
    // written.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (channels == 3) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        if (channels == 4) {
            TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
        } else {
            TIFFSetField(tif, TIFFTAG_INKSET, INKSET_MULTIINK);
            TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, channels);
            // The tag holds the names one after another, each ended by a zero byte, so the length
            // is passed along explicitly. With six channels and five names the last becomes "Ink
            // 6"; an empty name is replaced the same way.
            std::string names;
            for (int i = 0; i < channels; ++i) {
                names += size_t(i) < inks.size() && !inks[size_t(i)].empty() ? inks[size_t(i)]
                                                                             : "Ink " + std::to_string(i + 1);
                names += '\0';
            }
            TIFFSetField(tif, TIFFTAG_INKNAMES, int(names.size()), names.c_str());
        }
    }
    // Must equal the band height, because band number and strip number advance together in the
    // loop below.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(PageBands::kRows));
    KLStatus st = KL_SUCCESS;
    for (int y = 0, strip = 0; st == KL_SUCCESS && y < height; y += PageBands::kRows, ++strip) {
        DeviceRaster* band = bands.band(y);
        if (!band)
            st = KL_FAILURE;
        else if (TIFFWriteEncodedStrip(tif, std::uint32_t(strip), band->samples.data(), tmsize_t(band->samples.size()))
            < 0)
            st = KL_FILE_WRITE_ERROR;
    }
    // Called even after a failed band, but an earlier status is kept so that the caller sees the
    // first cause.
    if (!TIFFWriteDirectory(tif) && st == KL_SUCCESS)
        st = KL_FILE_WRITE_ERROR;
    // Has to come before the commit: closing finishes libtiff's output and releases the duplicate
    // descriptor, while file keeps its own.
    TIFFClose(tif);
    if (st != KL_SUCCESS)
        return st;
    return file.commit(filesave::replacementMode(path)) ? KL_SUCCESS : KL_FILE_WRITE_ERROR;
}

// Calls page with numbers from 1 upwards, refilling one PageFile, so pages are rendered and packed
// in turn. A return before the commit, whether from a failed page or an unsupported channel count,
// abandons the whole document.
KLStatus writePdf(const std::string& path, int pageCount, const std::function<KLStatus(int, PageFile&)>& page,
    const std::string& title)
{
    Output out(path);
    if (!out.open())
        return KL_FILE_CREATE_ERROR;
    // The four bytes above 127 in the second line mark the file as binary for programs that
    // inspect its start.
    out.put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    std::vector<size_t> offsets; // of objects 1..n
    // Records where the object starts for the cross-reference table, so it must be called right
    // before the object's body is put. Object n is kept at index n - 1.
    auto begin = [&](size_t object) {
        if (offsets.size() < object)
            offsets.resize(object);
        offsets[object - 1] = out.size();
        out.put(std::to_string(object) + " 0 obj\n");
    };
    // Objects: 1 catalog, 2 page tree, 3 info, then page, contents and image for each page.
    const size_t count = size_t(std::max(0, pageCount));
    // References the page objects before they exist, which works because their numbers are fixed:
    // two pages give "4 0 R 7 0 R ".
    std::string kids;
    for (size_t i = 0; i < count; ++i)
        kids += std::to_string(4 + 3 * i) + " 0 R ";
    begin(1);
    out.put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    begin(2);
    out.put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>\nendobj\n");
    begin(3);
    out.put("<< /Title (" + escaped(title) + ") /Creator (Velquor) >>\nendobj\n");
    PageFile p;
    for (size_t i = 0; i < count; ++i) {
        const KLStatus st = page(int(i) + 1, p);
        if (st != KL_SUCCESS)
            return st;
        PageBands& bands = p.bands;
        if (bands.channels() != 3 && bands.channels() != 4)
            return KL_COLORSPACE_NOTSUPPORTED;
        const std::string w = number(p.widthCm * kPointsPerCm), h = number(p.heightCm * kPointsPerCm);
        // The second page (i = 1) is object 7, its contents 8 and its image 9.
        const size_t pageObj = 4 + 3 * i;
        begin(pageObj);
        out.put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Contents "
            + std::to_string(pageObj + 1) + " 0 R /Resources << /XObject << /Im0 " + std::to_string(pageObj + 2)
            + " 0 R >> >> >>\nendobj\n");
        // A PDF image fills a unit square, so the matrix stretches it to the page size in points.
        // q and Q keep that scaling local.
        const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n";
        begin(pageObj + 1);
        out.put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n");
        begin(pageObj + 2);
        // The packed size is known only at the end: ten digits are kept for it and filled in then.
        out.put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(bands.width()) + " /Height "
            + std::to_string(bands.height()) + " /ColorSpace " + (bands.channels() == 3 ? "/DeviceRGB" : "/DeviceCMYK")
            + " /BitsPerComponent 8 /Filter /FlateDecode /Length ");
        // Must be read directly after "/Length " is put, so that it points at the first
        // placeholder digit.
        const size_t lengthAt = out.size();
        out.put("0000000000 >>\nstream\n");
        // A new stream for each page, so produced counts this page's bytes alone.
        Deflater packer;
        if (!packer.ready())
            return KL_MEM_ALLOC_ERROR;
        for (int y = 0; y < bands.height(); y += PageBands::kRows) {
            const DeviceRaster* band = bands.band(y);
            if (!band)
                return KL_FAILURE;
            if (!packer.feed(band->samples.data(), band->samples.size(), Z_NO_FLUSH, out))
                return KL_MEM_ALLOC_ERROR;
        }
        // Writes out what zlib still holds back; produced is not final before this.
        if (!packer.feed(nullptr, 0, Z_FINISH, out))
            return KL_MEM_ALLOC_ERROR;
        char length[16];
        // Zero-padded to the width of the placeholder: 1,234,567 bytes become "0001234567". A
        // different width would damage the bytes that follow.
        std::snprintf(length, sizeof length, "%010zu", packer.produced());
        out.patch(lengthAt, length);
        // The line break before endstream is not part of the packed data and is not counted in the
        // length.
        out.put("\nendstream\nendobj\n");
    }
    const size_t xref = out.size();
    // Entry 0 is the required head of the free list, so the table has one entry more than there
    // are objects: two pages make 9 objects and a size of 10.
    out.put("xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (size_t offset : offsets) {
        char entry[24];
        // PDF requires entries of exactly 20 bytes, and the space before the line break is part of
        // that count.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out.put(entry);
    }
    out.put("trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n");
    return out.commit();
}

// Writes the page as hexadecimal text, band by band. Like writePdf it accepts three or four
// channels, and a missing band ends it before the commit.
KLStatus writeEps(const std::string& path, PageFile& page, const std::string& title)
{
    PageBands& bands = page.bands;
    const int width = bands.width(), height = bands.height(), channels = bands.channels();
    if (channels != 3 && channels != 4)
        return KL_COLORSPACE_NOTSUPPORTED;
    Output out(path);
    if (!out.open())
        return KL_FILE_CREATE_ERROR;
    const double w = page.widthCm * kPointsPerCm, h = page.heightCm * kPointsPerCm;
    // The plain bounding box takes whole points, so it is rounded up to enclose the page: 595.2756
    // becomes 596. The high-resolution box keeps the fraction.
    out.put("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + std::to_string(int(std::ceil(w))) + " "
        + std::to_string(int(std::ceil(h))) + "\n%%HiResBoundingBox: 0 0 " + number(w) + " " + number(h)
        + "\n%%Title: " + escaped(title) + "\n%%Creator: Velquor\n%%Pages: 1\n%%EndComments\n");
    out.put("gsave\n" + number(w) + " " + number(h) + " scale\n");
    // The negative height in the matrix flips the image, because rows are sent from the top while
    // PostScript counts upwards. "false" means that the channels come interleaved from one source.
    // The hex data has to follow this line directly, as currentfile reads on from here.
    out.put(std::to_string(width) + " " + std::to_string(height) + " 8 [" + std::to_string(width) + " 0 0 -"
        + std::to_string(height) + " 0 " + std::to_string(height) + "]\ncurrentfile /ASCIIHexDecode filter false "
        + std::to_string(channels) + " colorimage\n");
    static const char hex[] = "0123456789abcdef";
    // A line may break inside a pixel, since the decoding filter ignores line breaks.
    size_t column = 0; // lines of 40 samples run on across bands
    std::string text;
    for (int y = 0; y < height; y += PageBands::kRows) {
        const DeviceRaster* band = bands.band(y);
        if (!band)
            return KL_FAILURE;
        text.clear();
        // Room for two digits per sample and a line break per 40 samples.
        text.reserve(band->samples.size() * 2 + band->samples.size() / 40 + 2);
        for (std::uint8_t s : band->samples) {
            text += hex[s >> 4];
            text += hex[s & 15];
            if (++column == 40) {
                text += '\n';
                column = 0;
            }
        }
        out.put(text);
    }
    // The ">" is the end mark of the hex filter; what follows is read as PostScript again.
    out.put(">\ngrestore\nshowpage\n%%EOF\n");
    return out.commit();
}

} // namespace kaleon

namespace {

// "<base>_<page>_<pages>.<extension>" for the pages of a many-page chart, the names the chart pages
// print and export under.
std::string pagePath(const std::string& path, int page, int pages)
{
    // A single page keeps the name exactly as the caller gave it.
    if (pages == 1)
        return path;
    const QFileInfo info(QString::fromStdString(path));
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    // completeBaseName drops just the last suffix, so page 2 of 3 of "/out/chart.v2.tif" becomes
    // "/out/chart.v2_2_3.tif". Without a suffix the numbers go at the end of the path.
    const QString base = info.suffix().isEmpty() ? info.filePath() : info.path() + "/" + info.completeBaseName();
    return (base + "_" + QString::number(page) + "_" + QString::number(pages) + suffix).toStdString();
}

} // namespace

extern "C" {

// PDF puts all pages into one file, while TIFF and EPS make one file per page. Those files are
// committed one at a time, so a failure on page 3 leaves pages 1 and 2 in place.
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
        // Checked before any rendering, because the PDF and EPS writers accept at most four
        // channels; TIFF can carry more as named inks.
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
        // Centimetres to pixels at 200 dpi, rounded to the nearest: 21 cm is 1653.54 and gives
        // 1654.
        const int width = int(std::lround(layout.paperWidth / 2.54 * kaleon::kFileDpi));
        const int height = int(std::lround(layout.paperHeight / 2.54 * kaleon::kFileDpi));
        // The position in the list is the channel index, so the chart's own ink names start at the
        // fifth channel.
        std::vector<std::string> inks { "Cyan", "Magenta", "Yellow", "Black" };
        inks.insert(inks.end(), gen->inkNames.begin(), gen->inkNames.end());
        // Prepares one page for either route: writePdf calls it for each page, the loop below
        // calls it for TIFF and EPS. The sizes in centimetres set the printed size, width and
        // height the pixel count.
        auto open = [&](int page, kaleon::PageFile& file) {
            file.widthCm = layout.paperWidth;
            file.heightCm = layout.paperHeight;
            return file.bands.open(*gen, layout, page, width, height);
        };
        if (format == kZVChartFilePDF) {
            const KLStatus st = kaleon::writePdf(path->utf8, layout.pages, open, gen->name);
            setStatus(status, st);
            return st == KL_SUCCESS;
        }
        // One PageFile serves all pages and is reopened for each.
        kaleon::PageFile file;
        for (int page = 1; page <= layout.pages; ++page) {
            KLStatus st = open(page, file);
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
