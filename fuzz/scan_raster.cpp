// Scanned targets through the scanner's raster: image 0 of a TIFF with its properties, its pixels
// read to the corners, turned and searched for crop marks.
#include <cstddef>
#include <cstdint>

#include <QFile>

#include "FuzzSupport.h"
#include "Host/HostRaster.h"

namespace {
volatile unsigned g_sum = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("scan.tif"));
    Host::Raster raster;
    unsigned lines = 0;
    raster.load(QFile::encodeName(path).toStdString(), [&lines](const std::string&) { ++lines; });
    double x = 0, y = 0;
    raster.resolution(x, y);
    g_sum += unsigned(raster.compression()) + lines;
    if (raster.hasImage()) {
        unsigned r = 0, g = 0, b = 0;
        const std::int64_t w = raster.width(), h = raster.height();
        for (std::int64_t px : { std::int64_t(0), w - 1, w })
            for (std::int64_t py : { std::int64_t(0), h - 1, h })
                if (raster.pixel(px, py, r, g, b))
                    g_sum += r + g + b;
        // Turns stay cheap on the small images a fuzzer makes.
        if (std::uint64_t(w) * std::uint64_t(h) < 1u << 20) {
            raster.rotate(90);
            raster.rotate(7.5);
            g_sum += raster.width();
        }
    }
    return 0;
}
