// Chart pages: device rasters of the laid-out patches and text, their preview, and page bitmaps.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include <QGuiApplication>
#include <QPainter>

#include "KLChartInternal.h"
#include "Numbers.h"

using kaleon::setStatus;

namespace kaleon {

namespace {

constexpr double kMaxPixels = 150e6; // a 1.5 m square sheet at 200 dpi fits
constexpr int kMaxFieldWidth = 32; // width and precision of an info-line conversion

std::uint8_t deviceSample(ZVColorSpace space, double value)
{
    const double scaled = space == kZVColorSpaceRGB ? value : value / 100.0 * 255.0;
    return std::uint8_t(std::lround(std::max(0.0, std::min(255.0, scaled))));
}

int pixel(double cm, double perCm)
{
    return int(std::lround(cm * perCm));
}

// Fills page rows y0..y1 of the rectangle, as far as they lie in the raster's rows.
void fillRect(DeviceRaster& r, int x0, int y0, int x1, int y1, const std::uint8_t* value)
{
    x0 = std::max(0, x0);
    y0 = std::max(r.top, y0);
    x1 = std::min(r.width, x1);
    y1 = std::min(r.top + r.height, y1);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* p = r.row(y - r.top) + size_t(x0) * size_t(r.channels);
        for (int x = x0; x < x1; ++x, p += r.channels)
            std::copy(value, value + r.channels, p);
    }
}

// Black in the device's terms: RGB zero, or full K.
std::vector<std::uint8_t> blackSample(const DeviceRaster& r)
{
    std::vector<std::uint8_t> v(size_t(r.channels), 0);
    if (r.channels > 3)
        v[3] = 255;
    return v;
}

// The page number as bars: a full bar for a one bit, a thin one for a zero.
void drawBarcode(DeviceRaster& r, const Layout& l, int page, double sx, double sy)
{
    const std::vector<std::uint8_t> black = blackSample(r);
    const double x = l.left;
    const double y = l.top + l.header;
    for (int bit = 0; bit < 8; ++bit) {
        const double top = y + bit * 0.5;
        const double width = (page >> bit) & 1 ? 0.6 : 0.15;
        fillRect(r, pixel(x, sx), pixel(top, sy), pixel(x + width, sx), pixel(top + 0.3, sy), black.data());
    }
}

// The three header lines, each clipped to its line box, so only the rows of those boxes are
// masked: a band outside them draws no text, and one across them masks just its share, with the
// boxes moved by whole rows so the glyphs land as on the whole page.
void drawText(
    DeviceRaster& r, QImage& mask, const _ZVTestChartGenerator& gen, const Layout& l, int page, double sx, double sy)
{
    // Fonts need the program's GUI; without one the pages carry patches only.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const int headerPx = pixel(l.header, sy);
    if (headerPx < 6)
        return;
    const int line = headerPx / 3;
    const int y = pixel(l.top, sy);
    const int from = std::max(r.top, y), to = std::min(r.top + r.height, y + 3 * line);
    if (from >= to)
        return;
    std::string info;
    if (!gen.infoFormat.empty())
        formatInfoLine(gen.infoFormat, page, l.pages, l.paperWidth, l.paperHeight, "cm", &info);
    if (mask.width() != r.width || mask.height() < to - from)
        mask = QImage(r.width, std::max(to - from, std::min(r.height, 3 * line)), QImage::Format_Grayscale8);
    if (mask.isNull())
        throw std::bad_alloc();
    mask.fill(255);
    {
        QPainter painter(&mask);
        painter.setClipRect(0, 0, r.width, to - from);
        QFont font;
        font.setPixelSize(std::max(2, headerPx / 4));
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int x = pixel(l.left, sx);
        const int w = pixel(l.printableWidth, sx);
        const QString lines[]
            = { QString::fromStdString(gen.name), QString::fromStdString(info), QString::fromStdString(gen.copyright) };
        for (int i = 0; i < 3; ++i)
            painter.drawText(QRect(x, y + i * line - from, w, line), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    for (int my = 0; my < to - from; ++my) {
        const uchar* m = mask.constScanLine(my);
        std::uint8_t* p = r.row(from + my - r.top);
        for (int x = 0; x < r.width; ++x, p += r.channels) {
            const int cover = 255 - m[x];
            if (!cover)
                continue;
            if (r.channels == 3)
                for (int c = 0; c < 3; ++c)
                    p[c] = std::uint8_t(p[c] * (255 - cover) / 255);
            else
                p[3] = std::uint8_t(std::max<int>(p[3], cover));
        }
    }
}

KLStatus checkPage(const Layout& l, int page, int width, int height)
{
    if (l.status != KL_SUCCESS)
        return l.status;
    if (page < 1 || page > l.pages)
        return KL_OUT_OF_RANGE;
    if (width <= 0 || height <= 0 || double(width) * double(height) > kMaxPixels)
        return KL_BAD_PARAMETER;
    return KL_SUCCESS;
}

// Draws the page rows r.top .. r.top + r.height of a width x height page into r; the one drawing
// code for bands and whole pages.
void renderRows(
    const _ZVTestChartGenerator& gen, const Layout& l, int page, int width, int height, DeviceRaster& r, QImage& mask)
{
    const std::uint8_t paper = gen.space == kZVColorSpaceRGB ? 255 : 0;
    r.samples.assign(size_t(r.width) * size_t(r.height) * size_t(r.channels), paper);
    const double sx = width / l.paperWidth;
    const double sy = height / l.paperHeight;
    std::vector<std::uint8_t> value(size_t(gen.channels));
    // A page's patches need not be one run of indexes: some types run their columns over pages.
    for (long i = 0; i < long(gen.patches.size()); ++i) {
        const PatchPlace p = l.place(i);
        if (p.page != page)
            continue;
        const double x = l.cellX(p.column), y = l.cellY(p.row);
        const int y0 = pixel(y, sy), y1 = pixel(y + l.patchHeight, sy);
        if (y1 <= r.top || y0 >= r.top + r.height)
            continue;
        for (int c = 0; c < gen.channels; ++c)
            value[size_t(c)] = deviceSample(gen.space, gen.patches[size_t(i)][size_t(c)]);
        fillRect(r, pixel(x, sx), y0, pixel(x + l.patchWidth, sx), y1, value.data());
        const int flag = size_t(i) < gen.gamutWarnings.size() ? gen.gamutWarnings[size_t(i)] : 0;
        if (flag == 1 || flag == 2) {
            // A third of the patch in its middle, in a colour that stands out from it.
            const std::vector<std::uint8_t> mark
                = flag == 1 ? blackSample(r) : std::vector<std::uint8_t>(size_t(r.channels), paper);
            const double w = l.patchWidth / 3.0, h = l.patchHeight / 3.0;
            fillRect(r, pixel(x + w, sx), pixel(y + h, sy), pixel(x + 2 * w, sx), pixel(y + 2 * h, sy), mark.data());
        }
    }
    if (l.barcodeBand > 0)
        drawBarcode(r, l, page, sx, sy);
    drawText(r, mask, gen, l, page, sx, sy);
}

std::string padded(std::string text, int width, bool left)
{
    if (int(text.size()) < width)
        text.insert(left ? text.end() : text.begin(), size_t(width - int(text.size())), ' ');
    return text;
}

} // namespace

bool formatInfoLine(const std::string& pattern, int page, int pages, double width, double height,
    const std::string& unit, std::string* out)
{
    enum Kind { Int, Real, Text };
    const Kind expected[] = { Int, Int, Real, Real, Text };
    size_t next = 0;
    std::string result;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            result += pattern[i];
            continue;
        }
        if (++i >= pattern.size())
            return false;
        if (pattern[i] == '%') {
            result += '%';
            continue;
        }
        std::string flags;
        while (i < pattern.size() && std::string("-+ 0#").find(pattern[i]) != std::string::npos)
            flags += pattern[i++];
        int fieldWidth = 0;
        while (
            i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])) && fieldWidth <= kMaxFieldWidth)
            fieldWidth = fieldWidth * 10 + (pattern[i++] - '0');
        int precision = -1;
        if (i < pattern.size() && pattern[i] == '.') {
            precision = 0;
            ++i;
            while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))
                && precision <= kMaxFieldWidth)
                precision = precision * 10 + (pattern[i++] - '0');
        }
        if (fieldWidth > kMaxFieldWidth || precision > kMaxFieldWidth)
            return false;
        while (i < pattern.size() && (pattern[i] == 'l' || pattern[i] == 'h' || pattern[i] == 'L'))
            ++i;
        if (i >= pattern.size() || next >= sizeof(expected) / sizeof(expected[0]))
            return false;
        const char conv = pattern[i];
        Kind kind;
        if (conv == 'd' || conv == 'i')
            kind = Int;
        else if (std::string("fFeEgG").find(conv) != std::string::npos)
            kind = Real;
        else if (conv == 's')
            kind = Text;
        else
            return false;
        if (kind != expected[next])
            return false;
        const bool left = flags.find('-') != std::string::npos;
        if (kind == Int) {
            result += padded(std::to_string(next == 0 ? page : pages), fieldWidth, left);
        } else if (kind == Text) {
            result += padded(unit, fieldWidth, left);
        } else {
            // The page is printed; its numbers read the same in every locale.
            const double value = next == 2 ? width : height;
            std::string text = formatNumber(std::fabs(value), conv, precision, flags.find('#') != std::string::npos);
            const std::string sign = std::signbit(value) ? "-"
                : flags.find('+') != std::string::npos   ? "+"
                : flags.find(' ') != std::string::npos   ? " "
                                                         : "";
            if (!left && flags.find('0') != std::string::npos && int(sign.size() + text.size()) < fieldWidth)
                text.insert(0, size_t(fieldWidth) - sign.size() - text.size(), '0');
            result += padded(sign + text, fieldWidth, left);
        }
        ++next;
    }
    if (out)
        *out = std::move(result);
    return true;
}

KLStatus renderPage(
    const _ZVTestChartGenerator& gen, const Layout& l, int page, int width, int height, DeviceRaster& out)
{
    const KLStatus st = checkPage(l, page, width, height);
    if (st != KL_SUCCESS)
        return st;
    out.width = width;
    out.height = height;
    out.channels = gen.channels;
    out.top = 0;
    QImage mask;
    renderRows(gen, l, page, width, height, out, mask);
    return KL_SUCCESS;
}

KLStatus PageBands::open(const _ZVTestChartGenerator& gen, const Layout& l, int page, int width, int height)
{
    const KLStatus st = checkPage(l, page, width, height);
    if (st != KL_SUCCESS)
        return st;
    m_gen = &gen;
    m_layout = l;
    m_page = page;
    m_width = width;
    m_height = height;
    m_channels = gen.channels;
    return KL_SUCCESS;
}

DeviceRaster* PageBands::band(int y0)
{
    if (!m_gen || y0 < 0 || y0 >= m_height)
        return nullptr;
    m_band.width = m_width;
    m_band.height = std::min(kRows, m_height - y0);
    m_band.channels = m_channels;
    m_band.top = y0;
    renderRows(*m_gen, m_layout, m_page, m_width, m_height, m_band, m_mask);
    return &m_band;
}

size_t PageBands::bufferBytes() const
{
    return m_band.samples.capacity() + (m_mask.isNull() ? 0 : size_t(m_mask.sizeInBytes()));
}

namespace {
bool sameSamples(const std::uint8_t* a, const std::uint8_t* b, size_t count)
{
    if (count == 4) {
        std::uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return x == y;
    }
    return std::memcmp(a, b, count) == 0;
}
} // namespace

QImage previewImage(const _ZVTestChartGenerator& gen, const DeviceRaster& r)
{
    QImage image(r.width, r.height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // A page is long runs of one patch colour: the ink mix is worked out once per run.
    const std::uint8_t* previous = nullptr;
    QRgb previousRgb = 0;
    const size_t bytes = size_t(r.channels);
    for (int y = 0; y < r.height; ++y) {
        const std::uint8_t* p = r.row(y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < r.width; ++x, p += r.channels) {
            if (r.channels == 3) {
                line[x] = qRgb(p[0], p[1], p[2]);
                continue;
            }
            if (previous && sameSamples(previous, p, bytes)) {
                line[x] = previousRgb;
                continue;
            }
            previous = p;
            const double k = 1.0 - p[3] / 255.0;
            double rgb[3] = { 255.0 * (1.0 - p[0] / 255.0) * k, 255.0 * (1.0 - p[1] / 255.0) * k,
                255.0 * (1.0 - p[2] / 255.0) * k };
            for (int ink = 4; ink < r.channels; ++ink) {
                const double amount = p[ink] / 255.0;
                const size_t n = size_t(ink - 4);
                for (int c = 0; c < 3; ++c) {
                    const double tint = n < gen.inkRgb.size() ? gen.inkRgb[n][size_t(c)] : 128.0;
                    rgb[c] *= 1.0 - amount * (1.0 - tint / 255.0);
                }
            }
            previousRgb = qRgb(int(std::lround(rgb[0])), int(std::lround(rgb[1])), int(std::lround(rgb[2])));
            line[x] = previousRgb;
        }
    }
    return image;
}

} // namespace kaleon

namespace {

template <typename R, typename Pick>
R bitmapValue(ZVTestChartHBITMAPRef bitmap, KLStatus* status, R fallback, Pick&& pick)
{
    if (!bitmap) {
        setStatus(status, KL_INVALID_HANDLE);
        return fallback;
    }
    setStatus(status, KL_SUCCESS);
    return pick(bitmap->image);
}

} // namespace

extern "C" {

ZVTestChartHBITMAPRef ZVTestChartHBITMAPCreate(
    ZVTestChartGeneratorRef gen, int page, int width, int height, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!gen) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded(status, static_cast<ZVTestChartHBITMAPRef>(nullptr), [&]() -> ZVTestChartHBITMAPRef {
        kaleon::DeviceRaster raster;
        const KLStatus st = kaleon::renderPage(*gen, gen->layout(), page, width, height, raster);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return nullptr;
        }
        auto bitmap = std::make_unique<_ZVTestChartBitmap>();
        bitmap->image = kaleon::previewImage(*gen, raster);
        if (bitmap->image.isNull()) {
            setStatus(status, KL_MEM_ALLOC_ERROR);
            return nullptr;
        }
        setStatus(status, KL_SUCCESS);
        return bitmap.release();
    });
}

void ZVTestChartHBITMAPRelease(ZVTestChartHBITMAPRef bitmap)
{
    delete bitmap;
}

int ZVTestChartHBITMAPGetWidth(ZVTestChartHBITMAPRef bitmap, KLStatus* status)
{
    return bitmapValue(bitmap, status, -1, [](const QImage& i) { return i.width(); });
}

int ZVTestChartHBITMAPGetHeight(ZVTestChartHBITMAPRef bitmap, KLStatus* status)
{
    return bitmapValue(bitmap, status, -1, [](const QImage& i) { return i.height(); });
}

int ZVTestChartHBITMAPGetBytesPerLine(ZVTestChartHBITMAPRef bitmap, KLStatus* status)
{
    return bitmapValue(bitmap, status, -1, [](const QImage& i) { return i.bytesPerLine(); });
}

const unsigned char* ZVTestChartHBITMAPGetPixels(ZVTestChartHBITMAPRef bitmap, KLStatus* status)
{
    return bitmapValue(
        bitmap, status, static_cast<const unsigned char*>(nullptr), [](const QImage& i) { return i.constBits(); });
}

} // extern "C"
