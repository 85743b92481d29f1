// Chart page files: TIFF through libtiff, PDF and EPS written here; each through a temporary file.
#ifndef KALEON_KLIMAGEFILE_H
#define KALEON_KLIMAGEFILE_H

#include <functional>
#include <string>
#include <vector>

#include "KLChartInternal.h"

namespace kaleon {

// A page for a file: its sheet size and its rows, rendered band by band as the writer goes.
struct PageFile {
    double widthCm = 0, heightCm = 0;
    PageBands bands;
};

// Ink names label the channels of a separated TIFF; the first four are the process inks.
// One strip per band.
KLStatus writeTiff(const std::string& path, PageFile& page, double dpi, const std::vector<std::string>& inks);
// Every page in one file, each opened by page(1..count) and packed band by band; RGB or CMYK only.
KLStatus writePdf(
    const std::string& path, int count, const std::function<KLStatus(int, PageFile&)>& page, const std::string& title);
KLStatus writeEps(const std::string& path, PageFile& page, const std::string& title);

} // namespace kaleon

#endif
