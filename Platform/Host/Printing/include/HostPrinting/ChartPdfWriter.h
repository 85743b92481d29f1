// Chart page TIFFs as a PDF document without loss: one page per TIFF on the given media, the image at
// its physical size (pixels ÷ the TIFF's resolution, 72 ppi without one) centred on the full media,
// never fitted, its 8-bit samples Flate-compressed in the TIFF's own colour space.
#ifndef VELQUOR_CHARTPDFWRITER_H
#define VELQUOR_CHARTPDFWRITER_H

#include <QSizeF>
#include <QString>
#include <QStringList>

class QIODevice;

namespace HostPrinting {

// Writes the document to output; false with the reason in why (nothing more is written then).
// TIFFs of 8-bit grey, RGB or CMYK samples in strips; extra samples are left out.
bool writeChartPdf(
    QIODevice& output, const QStringList& tiffPaths, const QSizeF& mediaPoints, const QString& title, QString* why);

// The same into a file, through a save file: a failure leaves an existing file as it was.
bool writeChartPdfFile(
    const QString& path, const QStringList& tiffPaths, const QSizeF& mediaPoints, const QString& title, QString* why);

// The size in points a TIFF prints at; false when it cannot be read.
bool chartImageSizePoints(const QString& tiffPath, QSizeF* points, QString* why);

} // namespace HostPrinting

#endif
