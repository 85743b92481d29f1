// What the chart generator, its page renderer and the chart file writers share.
#ifndef KALEON_KLCHARTINTERNAL_H
#define KALEON_KLCHARTINTERNAL_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "Internal.h"
#include "KLLayout.h"
#include "Kaleon/KLChart.h"

struct _ZVTestChartGenerator : kaleon::Counted {
    ZVColorSpace space = kZVColorSpaceUnset;
    int channels = 0;
    std::vector<std::vector<double>> patches; // device values on the engine scale
    std::string name, infoFormat, copyright;
    kaleon::LayoutInput input;
    std::vector<std::string> inkNames; // the extra inks after CMYK
    std::vector<std::array<int, 3>> inkRgb; // their preview colours
    std::vector<int> gamutWarnings; // per patch: 1 light, 2 dark out-of-gamut mark

    kaleon::Layout layout() const
    {
        kaleon::LayoutInput in = input;
        in.patchCount = long(patches.size());
        return kaleon::computeLayout(in);
    }
};

struct _ZVTestChartBitmap : kaleon::Counted {
    QImage image;
};

namespace kaleon {

// Rows of a page in device samples, 8 bits each: RGB with 255 white; inks with 255 full ink.
// top is the page row the first of them shows.
struct DeviceRaster {
    int width = 0, height = 0, channels = 0, top = 0;
    std::vector<std::uint8_t> samples;
    const std::uint8_t* row(int y) const { return samples.data() + size_t(y) * size_t(width) * size_t(channels); }
    std::uint8_t* row(int y) { return samples.data() + size_t(y) * size_t(width) * size_t(channels); }
};

// Renders page (from 1) of the laid-out chart; the layout's status, or one for a page or size outside it.
KLStatus renderPage(
    const _ZVTestChartGenerator& gen, const Layout& layout, int page, int width, int height, DeviceRaster& out);

// One page rendered a band of rows at a time, so that writing a file needs memory for one band
// however tall the sheet is. Draws exactly what renderPage draws.
class PageBands {
public:
    static constexpr int kRows = 64;

    // The layout's status, or one for a page or size outside it; keeps a copy of the layout and
    // refers to gen, which must outlive the bands.
    KLStatus open(const _ZVTestChartGenerator& gen, const Layout& layout, int page, int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    int channels() const { return m_channels; }
    // Rows [y0, y0 + min(kRows, height - y0)); null outside the page. Valid until the next call.
    DeviceRaster* band(int y0);
    // What the band and its text mask hold at most.
    size_t bufferBytes() const;

private:
    const _ZVTestChartGenerator* m_gen = nullptr;
    Layout m_layout;
    int m_page = 0, m_width = 0, m_height = 0, m_channels = 0;
    DeviceRaster m_band;
    QImage m_mask;
};

QImage previewImage(const _ZVTestChartGenerator& gen, const DeviceRaster& raster);
// The info pattern filled in; false when the pattern has conversions other than the accepted ones.
bool formatInfoLine(const std::string& pattern, int page, int pages, double width, double height,
    const std::string& unit, std::string* out);

} // namespace kaleon

#endif
