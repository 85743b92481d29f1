// The printers installed on this computer.
#ifndef KALEON_KLPRINTER_H
#define KALEON_KLPRINTER_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Lists the printers at creation; non-zero status when no print service answers.
KL_API ZVPrinterFinderRef ZVPrinterFinderObjectCreate(KLStatus* status);
KL_API void ZVPrinterFinderRelease(ZVPrinterFinderRef finder);
KL_API int ZVPrinterFinderGetNumberOfPrinters(ZVPrinterFinderRef finder, KLStatus* status);
// New strings the caller releases.
KL_API ZVUniStringRef ZVPrinterFinderGetPrinterName(ZVPrinterFinderRef finder, int index, KLStatus* status);
// The printer's "printer-info" text, or its name when it has none.
KL_API ZVUniStringRef ZVPrinterFinderGetPrinterInfo(ZVPrinterFinderRef finder, int index, KLStatus* status);
KL_API ZVUniStringRef ZVPrinterFinderGetDriverName(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status);
KL_API bool ZVPrinterFinderIsCMYKPrinter(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status);
KL_API bool ZVPrinterFinderIsPostscriptPrinter(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status);
KL_API ZVUniStringRef ZVPrinterFinderGetHostName(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status);
KL_API ZVUniStringRef ZVPrinterFinderGetIPAddress(ZVPrinterFinderRef finder, ZVUniStringRef name, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
