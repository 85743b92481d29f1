// One converter object per conversion holds every setting and all state, so conversions may run
// side by side; libtiff's messages reach it through the handle's own handlers.
#include "HostPrinting/TiffToPostScript.h"

#include "FileSave/PlainFile.h"
#include "FileSave/SaveFile.h"
#include <QFileInfo>

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "PageLimits.h"
#include "PostScriptTexts.h"

namespace HostPrinting {

namespace {

// A chart page at 1,200 ppi on A0 is about 2 GB of CMYK: more is no chart.
std::atomic<std::size_t> g_bufferLimit { std::size_t(1) << 31 };
// A threshold for writing out, not a ceiling: the buffer is looked at after text was added, so it
// may grow past this first.
constexpr std::size_t kFlushBytes = 1 << 20;
// One scanline of the Level 1 form; a row of more is no image we print.
constexpr uint64_t kMaxScanlineBytes = uint64_t(1) << 28;
constexpr int kLanguageLevel = 3;
// The palette is cut at exactly this column. Image data breaks after the group that reaches it, so
// a line there can run to 76 characters, as when a group of five follows 71.
constexpr int kAscii85LineLength = 72;
constexpr int kHexLineDigits = 70;
constexpr int kLongestMessage = 999;

// printf-style formatting whose "%f" ignores the C locale, so a decimal comma never reaches a file.
void appendFormatV(std::string& out, const char* format, va_list args)
{
    // Takes each conversion apart by hand: flags, width, precision, then any "l". Formats must
    // keep to f, d, i, u, x, X, c and s with widths written as digits, because anything else is
    // copied out as text and takes no argument from the list.
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.push_back(*p);
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out.push_back('%');
            continue;
        }
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        int precision = -1;
        if (*p == '.') {
            precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                precision = precision * 10 + (*p - '0');
        }
        int longs = 0;
        // The count of "l" decides which type is fetched from the arguments, so a caller must pass
        // exactly that type. This is why the calls cast to unsigned long for "%lu" and to long for
        // "%ld".
        while (*p == 'l') {
            ++longs;
            ++p;
        }
        if (!*p)
            break;
        const char conversion = *p;
        const std::string spec(start, size_t(p - start + 1));
        char buffer[128];
        int length = 0;
        switch (conversion) {
        // Flags and width are not applied to "%f". Without a precision six decimals are written,
        // so 612 becomes "612.000000"; a number that does not fit the buffer adds nothing.
        case 'f': {
            const double value = va_arg(args, double);
            const auto result = std::to_chars(
                buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision < 0 ? 6 : precision);
            length = result.ec == std::errc() ? int(result.ptr - buffer) : 0;
            break;
        }
        case 'd':
        case 'i':
            length = longs == 0 ? std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, int))
                : longs == 1    ? std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, long))
                                : std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, long long));
            break;
        case 'u':
        case 'x':
        case 'X':
            length = longs == 0 ? std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, unsigned))
                : longs == 1    ? std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, unsigned long))
                                : std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, unsigned long long));
            break;
        case 'c':
            buffer[0] = char(va_arg(args, int));
            length = 1;
            break;
        // Appended directly, so a long title is not cut to the size of the buffer. The length
        // stays 0, which keeps the common append below from adding anything.
        case 's': {
            const char* text = va_arg(args, const char*);
            out.append(text ? text : "(null)");
            break;
        }
        default:
            out.append(spec);
            break;
        }
        // snprintf returns the length it wanted, which can exceed the buffer; the smaller value
        // keeps the copy inside it.
        if (length > 0)
            out.append(buffer, size_t(std::min<int>(length, int(sizeof buffer) - 1)));
    }
}

std::string formatted(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    appendFormatV(text, format, args);
    va_end(args);
    return text;
}

// Five characters of base 85 for a group of four bytes.
inline void encodeGroup(uint32_t value, char* out)
{
    // Fills from the last character back, as the remainder gives the lowest digit first. The bytes
    // 77, 97, 110, 32 form 1298230816, whose digits 24, 73, 80, 78, 61 become "9jqo^".
    for (int i = 4; i >= 0; --i) {
        out[i] = char('!' + value % 85);
        value /= 85;
    }
}

inline uint32_t groupValue(const uint8_t* bytes)
{
    // Shifts put the first byte highest whatever the machine's byte order, as ASCII85 requires.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// The tags of one image, plus its printed size. The initial values stand where a tag is absent and
// not filled by a default, so convertPages makes a new object for each directory instead of
// reusing one.
struct Directory {
    uint32_t width = 0;
    uint32_t length = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t extraSamples = 0;
    bool alpha = false;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint32_t rowsPerStrip = 0;
    float xPosition = 0;
    float yPosition = 0;
    float xResolution = 0;
    float yResolution = 0;
    uint16_t resolutionUnit = RESUNIT_INCH;
    uint32_t subfileType = 0;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    uint16_t predictor = 1;
    uint32_t group3Options = 0;
    // These point into libtiff's own memory for the current directory. They must not be freed, nor
    // used after TIFFReadDirectory or TIFFClose.
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    uint16_t minSample = 0;
    uint16_t maxSample = 1;
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    // Printed width and height in points before any fitting to the paper: 2400 pixels at 300 per
    // inch give 576.
    double prw = 0;
    double prh = 0;

    // Cannot go below zero, because readDirectory caps extraSamples at samplesPerPixel. Zero is
    // possible and is refused by checkImage.
    int colourSamples() const { return int(samplesPerPixel) - int(extraSamples); }
    // With a single sample per pixel both planar settings lay the data out alike, so such an image
    // counts as contiguous.
    bool separatePlanes() const { return planar == PLANARCONFIG_SEPARATE && samplesPerPixel > 1; }
};

// Holds one conversion from start to end. psf and put gather text in m_buffer, flushAll passes it
// to m_output, and trouble is collected in m_messages. Pages and buffer are not reset by run, so
// an object serves for one run.
class Converter {
public:
    Converter(const QString& tiffPath, double paperWidth, double paperHeight, bool eps, const QString& title)
        : m_tiffPath(tiffPath)
        , m_eps(eps)
        , m_pageWidth(paperWidth / 72.0)
        , m_pageHeight(paperHeight / 72.0)
    {
        // The title lands in a comment line of the document. A line break in it would end the
        // comment and leave the rest to be read as PostScript, so control characters become
        // spaces.
        QString shown = title.isEmpty() ? QFileInfo(tiffPath).fileName() : title;
        for (QChar& c : shown)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char(' ');
        m_title = shown.toUtf8().toStdString();
    }

    // Returns 0 when the output was written and committed, -1 when the TIFF could not be opened
    // and -2 when the output could not be opened, written or committed. A refused page does not
    // change the result; it shows in messages().
    int run(const QString& outputPath)
    {
        filesave::SaveFile output(outputPath);
        if (!output.open(QIODevice::WriteOnly)) {
            m_messages << QString::fromStdString(formatted(ps::kCannotOpenOutput, outputPath.toLocal8Bit().constData()))
                              .trimmed();
            return -2;
        }
        // Must be set before anything is flushed. It refers to a local object and is valid until
        // run returns.
        m_output = &output;
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, &Converter::onTiffError, this);
        TIFFOpenOptionsSetWarningHandlerExtR(options, &Converter::onTiffWarning, this);
        // Through the plain-file door: libtiff would wait in open() on a FIFO nobody writes.
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        const QByteArray name = QFile::encodeName(m_tiffPath);
        const int fd = filesave::openPlainFile(name.constData(), status);
        if (fd < 0)
            m_messages << QStringLiteral("error : %1: %2")
                              .arg(QFileInfo(m_tiffPath).fileName(),
                                  status == filesave::PlainRead::NotPlain
                                      ? QStringLiteral("it is no plain file")
                                      : QString::fromLocal8Bit(std::strerror(errno)));
        TIFF* tif = fd >= 0 ? TIFFFdOpenExt(fd, name.constData(), "r", options) : nullptr;
        // The handle keeps its own copy of the handlers, so the options can go as soon as the open
        // has been tried.
        TIFFOpenOptionsFree(options);
        // libtiff closes the descriptor with the handle, not when the open fails.
        if (fd >= 0 && !tif)
            ::close(fd);
        if (!tif) {
            flushAll();
            output.commit();
            return -1;
        }
        convertPages(tif);
        TIFFClose(tif);
        // The trailer is written when at least one page was counted.
        if (m_pages > 0) {
            psf(ps::kTrailer);
            psf(ps::kPagesCount, m_pages);
            psf(ps::kEof);
        }
        flushAll();
        // The test of m_writeFailed comes first, so an output with a failed write is never
        // committed.
        if (!m_writeFailed && output.commit())
            return 0;
        m_messages
            << QString::fromStdString(formatted(ps::kCannotOpenOutput, outputPath.toLocal8Bit().constData())).trimmed();
        return -2;
    }

    const QStringList& messages() const { return m_messages; }

private:
    // A static function because libtiff calls it through a plain pointer; the converter comes back
    // as the user data given to the options. Returning 1 tells libtiff that the message is dealt
    // with, so its global handler is not called as well.
    static int onTiffError(TIFF*, void* self, const char*, const char* format, va_list args)
    {
        static_cast<Converter*>(self)->record("error", format, args);
        return 1;
    }
    static int onTiffWarning(TIFF*, void* self, const char* module, const char* format, va_list args)
    {
        // Unknown private tags are no news worth a line.
        if (module && std::strcmp(module, "TIFFReadDirectory") == 0 && std::strstr(format, "Unknown field"))
            return 1;
        static_cast<Converter*>(self)->record("warning", format, args);
        return 1;
    }
    void record(const char* kind, const char* format, va_list args)
    {
        // libtiff's formats may use conversions that appendFormatV does not know, so these go
        // through vsnprintf. A message beyond 999 characters is cut.
        char text[kLongestMessage + 1];
        std::vsnprintf(text, sizeof text, format, args);
        m_messages << QStringLiteral("%1 : %2").arg(QLatin1String(kind), QString::fromLocal8Bit(text));
    }
    void error(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        std::string text;
        appendFormatV(text, format, args);
        va_end(args);
        m_messages << QStringLiteral("error : %1").arg(QString::fromStdString(text));
    }
    void warning(const char* text) { m_messages << QStringLiteral("warning : %1").arg(QLatin1String(text)); }

    // For texts that are printf formats, where "%%" yields one "%". The arguments must match the
    // format's types exactly, as appendFormatV fetches them unchecked.
    void psf(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        appendFormatV(m_buffer, format, args);
        va_end(args);
        flushIfFull();
    }
    // Copies the text unchanged, without looking for "%". Use it for texts without arguments, and
    // psf for those that write "%%".
    void put(const char* text)
    {
        m_buffer.append(text);
        flushIfFull();
    }
    void flushIfFull()
    {
        if (m_buffer.size() >= kFlushBytes)
            flushAll();
    }
    // A short or failed write is remembered and the buffer is emptied all the same, so memory does
    // not grow while the conversion runs on. run looks at the flag at the end.
    void flushAll()
    {
        if (!m_buffer.empty() && m_output->write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
            m_writeFailed = true;
        m_buffer.clear();
    }

    // Fills the structure from the current directory; false means there is no usable size, and
    // convertPages stops there. The order counts: the sample count is needed to cap the extra
    // samples, and both it and the compression are needed to choose a missing photometric value.
    bool readDirectory(TIFF* tif, Directory& d)
    {
        if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &d.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &d.length))
            return false;
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &d.bitsPerSample);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &d.samplesPerPixel);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &d.planar);
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &d.compression);
        uint16_t* kinds = nullptr;
        TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &d.extraSamples, &kinds);
        // A tag may declare more extra samples than there are samples; capped, the number of
        // colours cannot turn negative.
        d.extraSamples = std::min(d.extraSamples, d.samplesPerPixel);
        d.alpha = d.extraSamples == 1 && kinds && kinds[0] == EXTRASAMPLE_ASSOCALPHA;
        // A missing tag is replaced by a guess from the number of colours: one is grey, three RGB,
        // four CMYK. One-colour fax data is taken as white for 0, other one-colour data as black
        // for 0. Other counts keep the structure's initial value.
        if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &d.photometric)) {
            switch (d.colourSamples()) {
            case 1:
                d.photometric = (d.compression == COMPRESSION_CCITTRLE || d.compression == COMPRESSION_CCITTFAX3
                                    || d.compression == COMPRESSION_CCITTFAX4 || d.compression == COMPRESSION_CCITTRLEW)
                    ? PHOTOMETRIC_MINISWHITE
                    : PHOTOMETRIC_MINISBLACK;
                break;
            case 3:
                d.photometric = PHOTOMETRIC_RGB;
                break;
            case 4:
                d.photometric = PHOTOMETRIC_SEPARATED;
                break;
            default:
                break;
            }
        }
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &d.rowsPerStrip);
        TIFFGetField(tif, TIFFTAG_XPOSITION, &d.xPosition);
        TIFFGetField(tif, TIFFTAG_YPOSITION, &d.yPosition);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &d.xResolution);
        TIFFGetField(tif, TIFFTAG_YRESOLUTION, &d.yResolution);
        TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &d.resolutionUnit);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SUBFILETYPE, &d.subfileType);
        TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &d.fillOrder);
        // The predictor tag belongs to these codecs, so it is asked for with them alone. Elsewhere
        // the value stays 1, which means no prediction.
        if (d.compression == COMPRESSION_LZW || d.compression == COMPRESSION_ADOBE_DEFLATE
            || d.compression == COMPRESSION_DEFLATE)
            TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &d.predictor);
        if (d.compression == COMPRESSION_CCITTFAX3)
            TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &d.group3Options);
        if (d.photometric == PHOTOMETRIC_PALETTE && !TIFFGetField(tif, TIFFTAG_COLORMAP, &d.red, &d.green, &d.blue))
            d.red = d.green = d.blue = nullptr;
        TIFFGetFieldDefaulted(tif, TIFFTAG_MINSAMPLEVALUE, &d.minSample);
        TIFFGetFieldDefaulted(tif, TIFFTAG_MAXSAMPLEVALUE, &d.maxSample);
        d.tiled = TIFFIsTiled(tif);
        if (d.tiled) {
            TIFFGetField(tif, TIFFTAG_TILEWIDTH, &d.tileWidth);
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &d.tileLength);
            // A tile side of zero is refused here because writeLevel3Image takes remainders by
            // both sides.
            if (!d.tileWidth || !d.tileLength)
                return false;
        }

        // Resolution per image: a TIFF in centimetres next to one in inches prints at its own size.
        double xres = d.xResolution;
        double yres = d.yResolution;
        // Written as a negated comparison so that NaN fails it too, along with zero and near zero.
        // With inches as the unit, 72 then makes one pixel one point.
        if (!(std::fabs(xres) >= 0.0000001))
            xres = 72;
        if (!(std::fabs(yres) >= 0.0000001))
            yres = 72;
        // Brings the resolution to pixels per inch. 100 per centimetre becomes 254, so 1000 pixels
        // print 283.46 points wide. Without a unit the value counts pixels per point: 1000 pixels
        // at 1 print 1000 points wide.
        const double unitFactor = d.resolutionUnit == RESUNIT_CENTIMETER ? 2.54
            : d.resolutionUnit == RESUNIT_INCH                           ? 1.0
                                                                         : 72.0;
        xres *= unitFactor;
        yres *= unitFactor;
        d.prw = d.width * 72.0 / xres;
        d.prh = d.length * 72.0 / yres;
        return d.width > 0 && d.length > 0;
    }

    void writeHeader(const Directory& d)
    {
        psf(ps::kHeaderFirstLine, m_eps ? ps::kEpsMarker : "");
        psf(ps::kCreator);
        psf(ps::kTitle, m_title.c_str());
        // ctime_r ends its text with a line end, and so does the fallback, so the comment line is
        // closed either way.
        char date[64] = "\n";
        const std::time_t now = std::time(nullptr);
        if (!ctime_r(&now, date))
            std::strcpy(date, "\n");
        psf(ps::kCreationDate, date);
        psf(ps::kDocumentData);
        psf(ps::kOrigin, long(d.xPosition), long(d.yPosition));
        // Rounded up so that a part of a point still lies inside the box: 283.46 gives 284.
        psf(ps::kBoundingBox, long(std::ceil(d.prw)), long(std::ceil(d.prh)));
        psf(ps::kLanguageLevel, kLanguageLevel);
        psf(ps::kPagesAtEnd);
        psf(ps::kEndComments);
        psf(ps::kBeginSetup);
        for (const char* line : ps::kDeadZone)
            put(line);
        psf(ps::kEndSetup);
    }

    // Decides whether the image can be printed, and may change both arguments: it can ask libtiff
    // to decode to another form and then alters the structure to match. It therefore has to run
    // before writePage, which works out buffer sizes from the result.
    bool checkImage(TIFF* tif, Directory& d)
    {
        // Nothing could decode its strips: refused before a buffer for them is made.
        if (!TIFFIsCODECConfigured(d.compression)) {
            error(ps::kNoCodec, unsigned(d.compression));
            return false;
        }
        if (d.photometric == PHOTOMETRIC_YCBCR) {
            if ((d.compression == COMPRESSION_OJPEG || d.compression == COMPRESSION_JPEG)
                && d.planar == PLANARCONFIG_CONTIG) {
                // The codec is told to deliver RGB, so the structure must say RGB as well;
                // otherwise the colour space written would not fit the decoded samples.
                TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
                d.photometric = PHOTOMETRIC_RGB;
            }
        } else if (d.photometric == PHOTOMETRIC_RGB) {
            // dropExtraSamples works on whole bytes, so alpha is accepted with 8-bit samples
            // alone.
            if (d.alpha && d.bitsPerSample != 8) {
                error(ps::kRgbAlphaBits, int(d.bitsPerSample));
                return false;
            }
        } else if (d.photometric == PHOTOMETRIC_LOGL || d.photometric == PHOTOMETRIC_LOGLUV) {
            if (d.compression != COMPRESSION_SGILOG && d.compression != COMPRESSION_SGILOG24) {
                error(ps::kSgiLogOnly, d.photometric == PHOTOMETRIC_LOGL ? "LogL" : "LogLuv");
                return false;
            }
            // The codec now delivers 8-bit grey or RGB. The depth is set to 8 here, before the
            // depth check below, which would refuse the 16 bits such a file may declare.
            TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_8BIT);
            d.photometric = d.photometric == PHOTOMETRIC_LOGL ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
            d.bitsPerSample = 8;
        } else if (d.photometric != PHOTOMETRIC_MINISWHITE && d.photometric != PHOTOMETRIC_MINISBLACK
            && d.photometric != PHOTOMETRIC_PALETTE && d.photometric != PHOTOMETRIC_SEPARATED) {
            error(ps::kPhotometric, int(d.photometric));
            return false;
        }
        switch (d.bitsPerSample) {
        case 1:
        case 2:
        case 4:
        case 8:
            break;
        default:
            error(ps::kBitsPerSample, int(d.bitsPerSample));
            return false;
        }
        if (d.colourSamples() < 1) {
            error(ps::kPhotometric, int(d.photometric));
            return false;
        }
        if (d.planar == PLANARCONFIG_SEPARATE && d.extraSamples > 0)
            warning(ps::kIgnoringExtraSamples);
        return true;
    }

    // Goes through the directories in file order with a new Directory for each. A directory
    // without a usable size or with too many pixels ends the run; one that checkImage refuses is
    // skipped and the loop may go on.
    void convertPages(TIFF* tif)
    {
        do {
            Directory d;
            if (!readDirectory(tif, d))
                break;
            // Before any buffer or strip is touched: the pages that follow are no charts either.
            if (!pageSizeAllowed(d.width, d.length)) {
                error(ps::kPageTooLarge, (unsigned long)d.width, (unsigned long)d.length,
                    (unsigned long long)kMostPagePixels);
                break;
            }
            if (m_pages == 0)
                writeHeader(d);
            if (checkImage(tif, d))
                writePage(tif, d);
            // An EPS file holds a single picture, so the first directory is the last one looked
            // at.
            if (m_eps)
                break;
            // The document goes on past a directory when its subfile type has the page bit. A
            // plain image without that bit ends it, whatever directories follow.
            if (!(d.subfileType & FILETYPE_PAGE))
                break;
        } while (TIFFReadDirectory(tif));
    }

    void writePage(TIFF* tif, const Directory& d)
    {
        ++m_pages;
        psf(ps::kPage, m_pages, m_pages);
        if (!m_eps) {
            const double unit = d.resolutionUnit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
            psf(ps::kPageSize, m_pageWidth * 72 * unit, m_pageHeight * 72 * unit);
            put(ps::kPageSizePolicy);
        }
        put(ps::kPageBegin);
        put(ps::kDictBegin);
        // The constructor divided the paper size by 72, and this brings it back to points.
        const double psw = m_pageWidth * 72;
        const double psh = m_pageHeight * 72;
        // The image is shrunk to fit, never enlarged, and centred. An image of 720 x 360 points on
        // paper of 595 x 842 gets the smaller of 0.826, 2.34 and 1; it prints 595 x 297.5, with
        // 272.25 points below it.
        const double scale = std::min({ psw / d.prw, psh / d.prh, 1.0 });
        psf(ps::kTranslate, (psw - d.prw * scale) / 2, (psh - d.prh * scale) / 2);
        psf(ps::kScale, d.prw * scale, d.prh * scale);
        // writeLevel3Image returns false before it has written any text, so the Level 1 form can
        // start at the same place within the page.
        if (!writeLevel3Image(tif, d))
            writeLevel1Image(tif, d);
        for (const char* line : ps::kPageEnd)
            put(line);
    }

    // The colour map as 8-bit values: a map of 16-bit entries is brought down by 257.
    std::vector<uint8_t> paletteRgb(const Directory& d)
    {
        // Needs the colour map to be present; both callers check d.red first. A map whose entries
        // are all below 256 is taken as 8-bit already. Otherwise 65535 / 257 gives 255 and 32896 /
        // 257 gives 128.
        const size_t colours = size_t(1) << d.bitsPerSample;
        bool eightBit = true;
        for (size_t i = 0; i < colours; ++i)
            if (d.red[i] >= 256 || d.green[i] >= 256 || d.blue[i] >= 256)
                eightBit = false;
        if (eightBit)
            warning(ps::kAssuming8BitMap);
        std::vector<uint8_t> rgb(colours * 3);
        for (size_t i = 0; i < colours; ++i) {
            rgb[3 * i] = uint8_t(eightBit ? d.red[i] : d.red[i] / 257);
            rgb[3 * i + 1] = uint8_t(eightBit ? d.green[i] : d.green[i] / 257);
            rgb[3 * i + 2] = uint8_t(eightBit ? d.blue[i] : d.blue[i] / 257);
        }
        return rgb;
    }

    void writeColourSpace(const Directory& d)
    {
        if (d.photometric == PHOTOMETRIC_PALETTE) {
            if (!d.red) {
                error(ps::kPaletteWithoutMap);
                return;
            }
            const std::vector<uint8_t> rgb = paletteRgb(d);
            // The highest index, so 15 for 4 bits per sample.
            psf(ps::kIndexedBegin, int((1 << d.bitsPerSample) - 1));
            put(ps::kIndexedData);
            // The map is cut after every 72nd character, its first line shortened by the "<~".
            int room = kAscii85LineLength - 2;
            auto putChar = [&](char c) {
                m_buffer.push_back(c);
                if (--room == 0) {
                    m_buffer.push_back('\n');
                    room = kAscii85LineLength;
                }
            };
            size_t i = 0;
            for (; i + 4 <= rgb.size(); i += 4) {
                const uint32_t value = groupValue(&rgb[i]);
                // ASCII85 writes four zero bytes as a single "z". This holds for full groups
                // alone; the short group at the end must be spelled out.
                if (value == 0) {
                    putChar('z');
                    continue;
                }
                char group[5];
                encodeGroup(value, group);
                for (char c : group)
                    putChar(c);
            }
            // Two bytes are left over with a 1-bit map, whose two colours take six bytes; the
            // larger maps divide evenly by four. The two bytes are padded with zeros and written
            // as three characters, which tells the decoder how many bytes count.
            if (i < rgb.size()) {
                uint8_t last[4] = { 0, 0, 0, 0 };
                std::memcpy(last, &rgb[i], rgb.size() - i);
                char group[5];
                encodeGroup(groupValue(last), group);
                m_buffer.append(group, rgb.size() - i + 1);
            }
            put("~>\n");
            put(ps::kIndexedEnd);
            return;
        }
        const char* space = d.photometric == PHOTOMETRIC_SEPARATED ? "CMYK"
            : d.photometric == PHOTOMETRIC_RGB                     ? "RGB"
                                                                   : "Gray";
        psf(ps::kSetColorSpace, space);
    }

    // The filter text of the data source; false when the data must be decoded first.
    bool writeFilter(const Directory& d, unsigned long columns)
    {
        const bool contiguousExtras = d.extraSamples > 0 && d.planar == PLANARCONFIG_CONTIG;
        // Samples the page must not see (alpha, other extra samples) are taken out of decoded data only.
        if (contiguousExtras)
            return false;
        // A chunk of a separate plane holds one sample per pixel, so the predictor must step by
        // one there, not by the number of planes.
        const unsigned colours = d.planar == PLANARCONFIG_CONTIG ? d.samplesPerPixel : 1;
        auto predictorParameters = [&]() {
            put(ps::kParamsOpen);
            psf(ps::kPredictor, unsigned(d.predictor));
            psf(ps::kColumns, columns);
            psf(ps::kColors, colours);
            psf(ps::kFilterBits, unsigned(d.bitsPerSample));
            put(ps::kParamsClose);
        };
        switch (d.compression) {
        case COMPRESSION_NONE:
            return true;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
        case COMPRESSION_CCITTRLEW: {
            const std::string rows = formatted("%lu", (unsigned long)d.length);
            put(ps::kParamsOpen);
            if (d.compression == COMPRESSION_CCITTFAX3) {
                put(ps::kEndOfLine);
                put(ps::kEndOfBlock);
                // A positive K announces that lines coded in one and in two dimensions may be
                // mixed.
                if (d.group3Options & GROUP3OPT_2DENCODING)
                    psf(ps::kK, rows.c_str());
                if (d.group3Options & GROUP3OPT_UNCOMPRESSED)
                    put(ps::kUncompressed);
                if (d.group3Options & GROUP3OPT_FILLBITS)
                    put(ps::kByteAlign);
            }
            if (d.compression == COMPRESSION_CCITTFAX4)
                put(ps::kKGroup4);
            psf(ps::kColumns, columns);
            psf(ps::kRows, rows.c_str());
            // In these two schemes each row starts on a byte boundary and no end-of-block code
            // follows, and the filter has to be told both.
            if (d.compression == COMPRESSION_CCITTRLE || d.compression == COMPRESSION_CCITTRLEW) {
                put(ps::kByteAlign);
                put(ps::kEndOfBlock);
            }
            // A black run of the fax code stands for 1 bits. Where 0 is black those bits mean
            // white, so the filter must yield 1 for them instead of its usual 0.
            if (d.photometric == PHOTOMETRIC_MINISBLACK)
                put(ps::kBlackIs1);
            put(ps::kCcittFilter);
            return true;
        }
        case COMPRESSION_LZW:
            // Predictor 2 is the horizontal differencing that the PostScript filter can undo
            // itself; 1 needs no parameters. Other values are left to libtiff's decoder.
            if (d.predictor == 2)
                predictorParameters();
            else if (d.predictor != 1)
                return false;
            put(ps::kLzwFilter);
            return true;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            if (d.predictor > 2)
                return false;
            if (d.predictor > 1) {
                // This text is a PostScript comment without a line end of its own. The dictionary
                // text that must follow starts with one; a filter name put directly after it would
                // be swallowed by the comment.
                psf(ps::kLevel3Only);
                predictorParameters();
            }
            put(ps::kFlateFilter);
            return true;
        case COMPRESSION_PACKBITS:
            put(ps::kRunLengthFilter);
            return true;
        default:
            return false;
        }
    }

    // Encodes bytes as ASCII85, a line break after the group that brings a line to 72 or more.
    void putAscii85(const uint8_t* bytes, size_t count)
    {
        // Four bytes become at most five characters, and the 64th part covers the line breaks. For
        // 1000 bytes this reserves 1273 beyond what is there, so the loop need not grow the string
        // step by step.
        m_buffer.reserve(m_buffer.size() + count + count / 4 + count / 64 + 8);
        int line = 0;
        size_t i = 0;
        char group[5];
        for (; i + 4 <= count; i += 4) {
            const uint32_t value = groupValue(bytes + i);
            if (value == 0) {
                m_buffer.push_back('z');
                ++line;
            } else {
                encodeGroup(value, group);
                m_buffer.append(group, 5);
                line += 5;
            }
            if (line >= kAscii85LineLength) {
                m_buffer.push_back('\n');
                line = 0;
                flushIfFull();
            }
        }
        // A rest of one to three bytes gives one character more than it has bytes. A rest of zeros
        // is not shortened to "z", because that would decode to four bytes.
        if (i < count) {
            uint8_t last[4] = { 0, 0, 0, 0 };
            std::memcpy(last, bytes + i, count - i);
            encodeGroup(groupValue(last), group);
            m_buffer.append(group, count - i + 1);
        }
        // The end mark is written even for no bytes, since the PostScript side opens one filter
        // per chunk and reads up to this mark.
        put("~>\n");
    }

    // Colour samples only: extra samples dropped, associated alpha matted against white.
    static size_t dropExtraSamples(const Directory& d, uint8_t* data, size_t bytes)
    {
        // Works in place: no more samples are kept than read, so the write position never
        // overtakes the read position. It expects 8-bit samples, which the callers check; a
        // partial pixel at the end is left out.
        const size_t perPixel = d.samplesPerPixel;
        const size_t keep = size_t(d.colourSamples());
        size_t out = 0;
        for (size_t in = 0; in + perPixel <= bytes; in += perPixel) {
            // The alpha sample follows the colours, which are already multiplied by it, so white
            // shows through by 255 - alpha. A colour of 64 with alpha 128 becomes 64 + 127 = 191.
            // The minimum catches a colour larger than its alpha.
            const unsigned alpha = d.alpha ? data[in + keep] : 255;
            for (size_t k = 0; k < keep; ++k)
                data[out++] = uint8_t(std::min(255u, unsigned(data[in + k]) + 255u - alpha));
        }
        return out;
    }

    bool writeLevel3Image(TIFF* tif, const Directory& d)
    {
        // Treats strips and tiles alike as chunks, with a strip being as wide as the image. First
        // come the sizes and the buffer, then a PostScript procedure that loops over the chunks,
        // then one ASCII85 stream per chunk in the same order.
        const bool tiled = d.tiled;
        const uint32_t w = d.width;
        const uint32_t h = d.length;
        const uint32_t tileWidth = tiled ? d.tileWidth : w;
        // A strip height that is missing or exceeds the image counts as the whole image. libtiff's
        // default for an absent tag is such a huge value.
        const uint32_t tileLength = tiled ? d.tileLength : std::min(d.rowsPerStrip ? d.rowsPerStrip : h, h);
        const uint32_t chunks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        const char* chunkName = tiled ? "tiles" : "strips";
        if (chunks == 0)
            return false;

        // Buffer sizes from the tags in 64 bits, refused above the limit as a failed allocation.
        const bool contiguousExtras = d.extraSamples > 0 && d.planar == PLANARCONFIG_CONTIG;
        // Raw means that the file's compressed bytes go out unchanged and the printer decodes
        // them. The cases must match those that writeFilter accepts: if it refused a case allowed
        // here, decoded data would be read into a buffer sized for compressed data.
        bool raw = !contiguousExtras;
        switch (d.compression) {
        case COMPRESSION_NONE:
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_PACKBITS:
            break;
        case COMPRESSION_LZW:
            raw = raw && (d.predictor == 1 || d.predictor == 2);
            break;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            raw = raw && d.predictor <= 2;
            break;
        default:
            raw = false;
            break;
        }
        uint64_t chunkBytes = 0;
        if (raw) {
            uint64_t* counts = nullptr;
            if (!TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts)
                return false;
            for (uint32_t i = 0; i < chunks; ++i)
                chunkBytes = std::max(chunkBytes, counts[i]);
            // A count can claim more than the file holds; no chunk needs more than the file.
            const qint64 fileBytes = QFileInfo(m_tiffPath).size();
            chunkBytes = std::min<uint64_t>(chunkBytes, uint64_t(std::max<qint64>(fileBytes, 0)));
        } else {
            chunkBytes = tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
        }
        // Read once, so both checks below see the same value even if another thread changes the
        // limit meanwhile.
        const std::size_t limit = g_bufferLimit.load();
        // The message prints 32 bits, so a larger size is shown as the largest such number.
        if (chunkBytes == 0 || chunkBytes > limit) {
            error(ps::kCantAlloc, unsigned(std::min<uint64_t>(chunkBytes, UINT32_MAX)), chunkName);
            return false;
        }
        // The encoded text is larger than its bytes: 1000000 grow to an estimated 1265641. A chunk
        // can thus pass the first check and still be refused here.
        const uint64_t asciiBytes = chunkBytes + chunkBytes / 4 + chunkBytes / 64 + 16;
        if (asciiBytes > limit) {
            error(ps::kNoAscii85Buffer);
            return false;
        }
        std::vector<uint8_t> buffer;
        try {
            buffer.resize(size_t(chunkBytes));
        } catch (const std::bad_alloc&) {
            error(ps::kCantAlloc, unsigned(std::min<uint64_t>(chunkBytes, UINT32_MAX)), chunkName);
            return false;
        }

        // From here on text is in the buffer, so the function must not return false any more;
        // writePage would add a second image to the page.
        put(ps::kLevel2Only);
        writeColourSpace(d);
        if (!tiled) {
            if (chunks == 1) {
                put(ps::kExec);
            } else {
                // With several strips the position and height change from round to round, so they
                // live in PostScript variables, defined before the loop starts.
                put(ps::kImY0);
                psf(ps::kImH, (unsigned long)tileLength);
                put(ps::kExec);
                psf(ps::kRepeat, int(chunks));
            }
        } else {
            // Tiles at the right and lower edges may reach past the image. Four tiles of 256 cover
            // 1024 columns of a 1000 pixel image, and the clip to the unit square hides the 24
            // surplus ones.
            if (tileWidth > w || tileLength > h || w % tileWidth || h % tileLength)
                put(ps::kRectClip);
            if (tileWidth < w)
                put(ps::kImX0);
            if (tileLength < h)
                put(ps::kImY0);
            put(ps::kExec);
            if (chunks > 1)
                psf(ps::kRepeat, int(chunks));
        }
        // Stands inside the procedure, so each round opens a new filter on the chunk that comes
        // next in the file.
        put(ps::kImStream);
        put(ps::kDictOpen);
        put(ps::kImageType);
        psf(ps::kWidth, (unsigned long)tileWidth);
        if (tiled || chunks == 1)
            psf(ps::kHeight, (unsigned long)tileLength);
        else
            put(ps::kHeightImH);
        if (d.separatePlanes())
            put(ps::kMultipleSources);
        // With more than one row of chunks the offset must be worked out again in each round,
        // hence code instead of a number.
        const std::string imY
            = tileLength < h ? formatted(ps::kImYSub, (unsigned long)h) : formatted("%lu", (unsigned long)h);
        psf(ps::kImageMatrix, (unsigned long)w, -long(h), tileWidth < w ? "im_x neg" : "0", imY.c_str());
        psf(ps::kBitsPerComponent, int(d.bitsPerSample));
        psf(ps::kInterpolate, "false");
        const bool ccitt = d.compression == COMPRESSION_CCITTRLE || d.compression == COMPRESSION_CCITTFAX3
            || d.compression == COMPRESSION_CCITTFAX4 || d.compression == COMPRESSION_CCITTRLEW;
        switch (d.colourSamples()) {
        case 4:
            put(ps::kDecode4);
            break;
        case 3:
            put(ps::kDecode3);
            break;
        case 1:
            // The fax filter already yields 0 for black, so an image with white as 0 is inverted
            // here just when it is not fax data.
            if (d.photometric == PHOTOMETRIC_MINISWHITE && !ccitt)
                put(ps::kDecodeInverted);
            else if (d.photometric == PHOTOMETRIC_PALETTE)
                psf(ps::kDecodeRange, unsigned(d.minSample), unsigned((1u << d.bitsPerSample) - 1));
            else
                put(ps::kDecode1);
            break;
        default:
            break;
        }
        put(ps::kDataSource);
        if (d.separatePlanes())
            put(ps::kSourceListOpen);
        put(ps::kSource);
        // Adds the decoding filter directly behind the stream's name. Without raw data nothing is
        // added and the stream delivers samples that libtiff has decoded.
        if (raw)
            raw = writeFilter(d, (unsigned long)tileWidth);
        if (d.separatePlanes()) {
            for (int i = 1; i < d.samplesPerPixel; ++i)
                put(ps::kSourceDup);
            put(ps::kSourceListClose);
        }
        psf(ps::kDictClose, "image");
        put(ps::kFlush);
        if (chunks > 1) {
            // Walks the tiles row by row. With 1000 columns and tiles of 256, im_x takes 0, 256,
            // 512 and 768; at 1024 it returns to 0 and im_y moves down by one tile.
            if (tileWidth < w) {
                psf(ps::kAddX, (unsigned long)tileWidth);
                if (tileLength < h) {
                    psf(ps::kXWrap, (unsigned long)w);
                    put(ps::kXReset);
                    psf(ps::kAddY, (unsigned long)tileLength);
                    put(ps::kEndIf);
                }
            }
            if (tileLength < h && tileWidth >= w) {
                psf(ps::kAddY, (unsigned long)tileLength);
                // The last strip may be shorter than the others, so im_h is worked out anew; tiles
                // keep their full height.
                if (!tiled) {
                    psf(ps::kLastStripA, (unsigned long)h);
                    psf(ps::kLastStripB, (unsigned long)tileLength);
                    psf(ps::kLastStripC, (unsigned long)tileLength);
                }
            }
            put(ps::kEndRepeat);
        }
        put(ps::kProcEnd);
        put(ps::kExecWord);

        uint64_t* counts = nullptr;
        if (raw)
            TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts);
        for (uint32_t i = 0; i < chunks; ++i) {
            tmsize_t got = -1;
            if (raw && counts) {
                // A declared count may be larger than the buffer, which was capped at the size of
                // the file, so no more than the buffer is asked for.
                const tmsize_t size = tmsize_t(std::min<uint64_t>(counts[i], buffer.size()));
                got = tiled ? TIFFReadRawTile(tif, i, buffer.data(), size)
                            : TIFFReadRawStrip(tif, i, buffer.data(), size);
                // Raw reads return the bytes in the file's own bit order, while the PostScript
                // filters take the highest bit first. The decoding reads below do this turning
                // themselves.
                if (got > 0 && d.fillOrder == FILLORDER_LSB2MSB)
                    TIFFReverseBits(buffer.data(), got);
            } else {
                got = tiled ? TIFFReadEncodedTile(tif, i, buffer.data(), tmsize_t(buffer.size()))
                            : TIFFReadEncodedStrip(tif, i, buffer.data(), tmsize_t(buffer.size()));
            }
            // The loop on the printer runs a fixed number of rounds. An unreadable chunk therefore
            // still gets an empty stream, or the later chunks would be drawn in the wrong places.
            if (got < 0) {
                error(ps::kCantRead, tiled ? "tile" : "strip", int(i));
                put("~>\n");
                continue;
            }
            size_t bytes = size_t(got);
            if (contiguousExtras && d.bitsPerSample == 8)
                bytes = dropExtraSamples(d, buffer.data(), bytes);
            putAscii85(buffer.data(), bytes);
        }
        return true;
    }

    // The caller keeps the digit count across calls, so lines break after 70 digits, which is 35
    // bytes, wherever a row ends. readhexstring skips the line breaks.
    void putHexLine(const uint8_t* bytes, size_t count, int& digits)
    {
        static const char kHex[] = "0123456789abcdef";
        for (size_t i = 0; i < count; ++i) {
            m_buffer.push_back(kHex[bytes[i] >> 4]);
            m_buffer.push_back(kHex[bytes[i] & 15]);
            digits += 2;
            if (digits >= kHexLineDigits) {
                m_buffer.push_back('\n');
                digits = 0;
            }
        }
        flushIfFull();
    }

    // The Level 1 form: hexadecimal scanlines through readhexstring, for when buffers are short.
    void writeLevel1Image(TIFF* tif, const Directory& d)
    {
        // Reads one row at a time, so it needs memory for a scanline and not for a whole strip.
        // Each branch first declares strings of exactly the row size it will write; readhexstring
        // would otherwise take bytes of the next row.
        const uint32_t w = d.width;
        const uint32_t h = d.length;
        const int colours = d.colourSamples();
        const uint64_t scanline = uint64_t(TIFFScanlineSize64(tif));
        // TIFFReadScanline cannot read tiled images, so they end here with the message.
        if (scanline == 0 || scanline > kMaxScanlineBytes || d.tiled) {
            error(ps::kNoScanlineBuffer);
            put("\n");
            return;
        }
        std::vector<uint8_t> line(static_cast<size_t>(scanline));
        // Rounded up to whole bytes: 1001 pixels of 1 bit take 126.
        const long rowBytes = long((uint64_t(w) * d.bitsPerSample + 7) / 8);
        int digits = 0;
        // Notes the error and returns false; the loops below stop at the first row that fails,
        // since sequential reading cannot go on from there.
        auto readLine = [&](uint32_t row, uint16_t plane) {
            if (TIFFReadScanline(tif, line.data(), row, plane) < 0) {
                error(ps::kCantReadStrip);
                return false;
            }
            return true;
        };

        if (d.photometric == PHOTOMETRIC_PALETTE) {
            if (!d.red) {
                error(ps::kPaletteWithoutMap);
                put("\n");
                return;
            }
            if (d.bitsPerSample != 1 && d.bitsPerSample != 2 && d.bitsPerSample != 4 && d.bitsPerSample != 8) {
                error(ps::kDepthNotSupported, int(d.bitsPerSample));
                put("\n");
                return;
            }
            const std::vector<uint8_t> rgb = paletteRgb(d);
            put(ps::kRgbEmulation);
            psf(ps::kImageData, long(w), long(h), 8, 3, 1, ps::kPaletteBanner);
            psf(ps::kScanLineString, long(w) * 3);
            psf(ps::kPaletteSize, (unsigned long)w, (unsigned long)h);
            psf(ps::kMatrix, (unsigned long)w, (unsigned long)h, (unsigned long)h);
            put(ps::kReadScanLine);
            put(ps::kPaletteLine);
            std::vector<uint8_t> out(size_t(w) * 3);
            const int bits = d.bitsPerSample;
            for (uint32_t row = 0; row < h && readLine(row, 0); ++row) {
                for (uint32_t x = 0; x < w; ++x) {
                    const size_t bit = size_t(x) * bits;
                    // Cuts the index out of the packed byte, leftmost pixel in the highest bits.
                    // With 4 bits, pixel 3 starts at bit 12, which is byte 1 with a shift of 8 - 4
                    // - 4 = 0, the lower half.
                    const unsigned index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                    std::memcpy(&out[size_t(x) * 3], &rgb[index * 3], 3);
                }
                putHexLine(out.data(), out.size(), digits);
            }
        } else if (colours == 1) {
            psf(ps::kImageData, long(w), long(h), int(d.bitsPerSample), 1, 1, "image");
            psf(ps::kScanLineString, rowBytes);
            psf(ps::kImageSize, (unsigned long)w, (unsigned long)h, int(d.bitsPerSample));
            psf(ps::kMatrix, (unsigned long)w, (unsigned long)h, (unsigned long)h);
            put(ps::kReadScanLine);
            psf(ps::kOperator, "image");
            // The image operator takes 0 as black. Whole bytes are flipped, including the padding
            // bits behind the last pixel, which are not drawn.
            const bool invert = d.photometric == PHOTOMETRIC_MINISWHITE;
            std::vector<uint8_t> out(static_cast<size_t>(rowBytes));
            for (uint32_t row = 0; row < h && readLine(row, 0); ++row) {
                // Without extra samples in the row, or with plane 0 read by itself, the line
                // already has the layout that is printed.
                if (d.samplesPerPixel == 1 || d.planar == PLANARCONFIG_SEPARATE) {
                    std::memcpy(out.data(), line.data(), std::min(out.size(), line.size()));
                } else if (d.bitsPerSample == 8) {
                    for (uint32_t x = 0; x < w; ++x)
                        out[x] = line[size_t(x) * d.samplesPerPixel];
                } else {
                    // Grey with extra samples below 8 bits cannot be taken apart sample by sample here.
                    error(ps::kDepthNotSupported, int(d.bitsPerSample));
                    break;
                }
                if (invert)
                    for (uint8_t& b : out)
                        b = uint8_t(~b);
                putHexLine(out.data(), out.size(), digits);
            }
        } else if (d.planar == PLANARCONFIG_CONTIG) {
            // The emulation averages three bytes, so it is written for three colours alone.
            if (colours == 3)
                put(ps::kRgbEmulation);
            const std::string banner = formatted(ps::kColorImage, colours);
            psf(ps::kImageData, long(w), long(h), int(d.bitsPerSample), colours, 1, banner.c_str());
            const long bytes = long((uint64_t(w) * colours * d.bitsPerSample + 7) / 8);
            psf(ps::kLineString, bytes);
            psf(ps::kImageSize, (unsigned long)w, (unsigned long)h, int(d.bitsPerSample));
            psf(ps::kMatrix, (unsigned long)w, (unsigned long)h, (unsigned long)h);
            put(ps::kReadLine);
            psf(ps::kColorImageLine, colours);
            for (uint32_t row = 0; row < h && readLine(row, 0); ++row) {
                // The scanline still holds the extra samples. Once they are taken out, the row
                // shrinks to the size announced in the line string.
                size_t count = size_t(bytes);
                if (d.extraSamples > 0 && d.bitsPerSample == 8)
                    count = dropExtraSamples(d, line.data(), size_t(scanline));
                putHexLine(line.data(), std::min(count, size_t(bytes)), digits);
            }
        } else {
            const std::string banner = formatted(ps::kPlanesBanner, colours);
            psf(ps::kImageData, long(w), long(h), int(d.bitsPerSample), colours, 1, banner.c_str());
            for (int plane = 0; plane < colours; ++plane)
                psf(ps::kPlaneString, plane, rowBytes);
            psf(ps::kImageSize, (unsigned long)w, (unsigned long)h, int(d.bitsPerSample));
            psf(ps::kMatrixPlanes, (unsigned long)w, (unsigned long)h, (unsigned long)h);
            for (int plane = 0; plane < colours; ++plane)
                psf(ps::kReadPlane, plane);
            psf(ps::kPlanesLine, colours);
            bool ok = true;
            // The procedures written above read one string per plane in turn, so the data must be
            // ordered row by row and, within a row, plane by plane.
            for (uint32_t row = 0; row < h && ok; ++row) {
                for (int plane = 0; plane < colours && ok; ++plane) {
                    ok = readLine(row, uint16_t(plane));
                    if (ok)
                        putHexLine(line.data(), size_t(rowBytes), digits);
                }
            }
        }
        // Ends an unfinished line of digits. The page's closing "end" would otherwise stand
        // directly behind them, and "e" and "d" are hexadecimal digits too.
        put("\n");
    }

    QString m_tiffPath;
    std::string m_title;
    bool m_eps;
    // In inches, although the constructor takes points.
    double m_pageWidth;
    double m_pageHeight;
    // Counts the pages begun; it numbers them and supplies the total in the trailer.
    int m_pages = 0;
    filesave::SaveFile* m_output = nullptr;
    bool m_writeFailed = false;
    std::string m_buffer;
    QStringList m_messages;
};

} // namespace

// Builds a converter for this one call, so calls share nothing but the buffer limit. The list
// behind messages is replaced, not added to, and may be null when the caller wants the result
// alone.
int tiffToPostScript(const QString& outputPath, const QString& tiffPath, double paperWidth, double paperHeight,
    bool eps, const QString& title, QStringList* messages)
{
    Converter converter(tiffPath, paperWidth, paperHeight, eps, title);
    const int result = converter.run(outputPath);
    if (messages)
        *messages = converter.messages();
    return result;
}

std::size_t converterBufferLimit()
{
    return g_bufferLimit.load();
}

// Applies to the whole process, and a running conversion sees a change at its next page. A limit
// below the chunk size sends an image in strips to the Level 1 form, whose scanline has its own
// fixed limit.
void setConverterBufferLimit(std::size_t bytes)
{
    g_bufferLimit.store(bytes);
}

} // namespace HostPrinting
