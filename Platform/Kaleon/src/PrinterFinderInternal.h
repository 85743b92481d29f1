// How a printer finder is built from a printer listing; the print service fills it, tests too.
#ifndef KALEON_PRINTERFINDERINTERNAL_H
#define KALEON_PRINTERFINDERINTERNAL_H

#include <string>
#include <utility>
#include <vector>

#include "Kaleon/KLTypes.h"

namespace kaleon {

struct PrinterRecord {
    std::string name;
    std::vector<std::pair<std::string, std::string>> options; // e.g. "device-uri", "printer-make-and-model"
    std::string ppdPath; // empty when the printer has none
};

// A new finder owned by the caller. The PPDs are read here, so they may be deleted afterwards.
ZVPrinterFinderRef makePrinterFinder(const std::vector<PrinterRecord>& printers);

} // namespace kaleon

#endif
