// Chart page files: TIFF through libtiff, PDF and EPS written here; each through a temporary file.
#ifndef KALEON_KLIMAGEFILE_H
#define KALEON_KLIMAGEFILE_H

#include <functional>
#include <string>
#include <vector>

#include "KLChartInternal.h"

namespace kaleon {

struct PageFile {
    double widthCm = 0, heightCm = 0;
    DeviceRaster raster;
};

// Ink names label the channels of a separated TIFF; the first four are the process inks.
KLStatus writeTiff(const std::string& path, const PageFile& page, double dpi, const std::vector<std::string>& inks);
// Every page in one file, each rendered by page(1..count) and packed at once; RGB or CMYK only.
KLStatus writePdf(
    const std::string& path, int count, const std::function<KLStatus(int, PageFile&)>& page, const std::string& title);
KLStatus writeEps(const std::string& path, const PageFile& page, const std::string& title);

} // namespace kaleon

#endif
