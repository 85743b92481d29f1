// The scanner workflow's access to the pixels of a scan: image 0 of a TIFF file with its resolution
// and compression, single pixels for the patch colours, rotation, TIFF writing and the search for
// four bright crop marks near the image corners. Pixel values are the file's device values; a
// profile embedded in the scan is not applied (right for profiling).
#ifndef VELQUOR_IMAGEPROCESSOR_H
#define VELQUOR_IMAGEPROCESSOR_H

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

#include "Host/HostRaster.h"

class ImageProcessor {
public:
    // No image, for a target known by its kind only: nothing to load, nothing to report.
    ImageProcessor() = default;
    explicit ImageProcessor(const QString& path);

    void loadImage(const QString& path);
    // 8 or 16; -1 without an image.
    int bitsPerComponent() const { return m_raster.bitsPerComponent(); }
    int width() const { return int(m_raster.width()); }
    int height() const { return int(m_raster.height()); }
    bool hasImage() const { return m_raster.hasImage(); }
    // Dots per inch, each read as a signed 16-bit number; false without a resolution.
    bool resolution(double& horizontal, double& vertical) const;
    // True unless the file is a TIFF whose compression value is 1 (none).
    bool isCompressed() const;
    // Whether the TIFF header (compression, resolution) could be read.
    bool hasProperties() const { return m_raster.hasProperties(); }
    // The raster's last line about the load, empty when it said nothing.
    const QString& loadMessage() const { return m_loadMessage; }
    // The fractions of the pixel with alpha 1; the invalid colour outside the image.
    QColor pixelColor(const QPoint& p) const;
    // The raw channel values (0..255 or 0..65535); false outside the image.
    bool pixelValues(int x, int y, unsigned& red, unsigned& green, unsigned& blue) const
    {
        return m_raster.pixel(x, y, red, green, blue);
    }
    // 255 or 65535.
    unsigned maximumValue() const { return bitsPerComponent() == 16 ? 65535u : 255u; }
    // Positive degrees turn clockwise as displayed; the properties stay those of the loaded file.
    bool rotate(double degrees);
    bool save(const QString& path) const;
    // Four marks, top-left, top-right, bottom-left, bottom-right; false and the list unchanged when
    // a region holds none.
    bool findCropMarks(QList<QPoint>& points, int threshold);

    bool fixedInset = false;

private:
    bool isMark(int x, int y) const;
    bool searchRegion(int x0, int y0, int w, int h, bool right, bool bottom, QPoint& found) const;

    Host::Raster m_raster;
    int markThreshold = 175;
    int markMargin = 10;
    QString m_loadMessage;
    // Resolution as loaded: a rotation keeps it.
    bool m_hasResolution = false;
    double m_xResolution = 0;
    double m_yResolution = 0;
};

#endif
