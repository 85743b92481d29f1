// A printer's PPD as the print service hands it over, read by the printer finder.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "Kaleon/KLPrinter.h"
#include "Kaleon/KLString.h"
#include "PrinterFinderInternal.h"

// Writes the input as a PPD file, builds a finder over a single printer record that points to it,
// and asks for the CMYK, PostScript and driver-name answers. The status is not checked, so each
// query runs whatever the one before it reported.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("printer.ppd"));

    kaleon::PrinterRecord record;
    record.name = "Fuzzed-Printer";
    record.options.emplace_back("printer-make-and-model", "Fuzzed Model");
    record.ppdPath = path.toStdString();
    ZVPrinterFinderRef finder = kaleon::makePrinterFinder({ record });
    KLStatus status = 0;
    ZVUniStringRef name = ZVUniStringCreate(record.name.c_str());
    ZVPrinterFinderIsCMYKPrinter(finder, name, &status);
    ZVPrinterFinderIsPostscriptPrinter(finder, name, &status);
    // The driver name comes back as a reference for the caller to release.
    ZVUniStringRelease(ZVPrinterFinderGetDriverName(finder, name, &status));
    ZVUniStringRelease(name);
    ZVPrinterFinderRelease(finder);
    return 0;
}
