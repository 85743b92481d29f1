// Chart pages stored as TIFF turned into PostScript (for a printer) or EPS, sized for the paper of
// the print job. The samples reach the page unconverted, in the TIFF's own colour space.
#ifndef VELQUOR_TIFFTOPOSTSCRIPT_H
#define VELQUOR_TIFFTOPOSTSCRIPT_H

#include <QString>
#include <QStringList>

#include <cstddef>

namespace HostPrinting {

// Converts the TIFF at tiffPath into outputPath for paper of paperWidth × paperHeight points (already
// swapped for landscape). title goes into the document's title comment; empty gives the TIFF's file
// name (never its folder). 0: the TIFF was processed, even when no page could be written; -1: the
// TIFF cannot be opened; -2: the output cannot be created. The diagnostics, one line each, go to
// messages ("error : …" for errors, "warning : …" for warnings). Re-entrant.
int tiffToPostScript(const QString& outputPath, const QString& tiffPath, double paperWidth, double paperHeight,
    bool eps, const QString& title = QString(), QStringList* messages = nullptr);

// The most bytes one strip or tile buffer of the converter may take; larger counts are refused as
// an allocation failure. Tests lower it to reach the form used when buffers cannot be had.
std::size_t converterBufferLimit();
void setConverterBufferLimit(std::size_t bytes);

} // namespace HostPrinting

#endif
