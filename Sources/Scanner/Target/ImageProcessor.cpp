#include "ImageProcessor.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ScannerLog.h"

namespace {
Host::Raster::MessageSink scannerSink()
{
    return [](const std::string& line) { scannerLog()->error(VELQUOR_LOCATION, QString::fromStdString(line)); };
}
} // namespace

ImageProcessor::ImageProcessor(const QString& path)
{
    loadImage(path);
}

void ImageProcessor::loadImage(const QString& path)
{
    m_hasResolution = false;
    if (path.isEmpty() || !QFile::exists(path)) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("Image source is NULL."));
        return;
    }
    m_loadMessage.clear();
    const Host::Raster::MessageSink log = scannerSink();
    m_raster.load(QFile::encodeName(path).toStdString(), [this, &log](const std::string& line) {
        m_loadMessage = QString::fromStdString(line);
        log(line);
    });
    if (!m_raster.hasProperties())
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("Image source is NULL."));
    else if (!m_raster.hasImage())
        scannerLog()->error(
            VELQUOR_LOCATION, QStringLiteral("CGImageSourceCreateImageAtIndex failed. ImageRef is NULL."));
    m_hasResolution = m_raster.resolution(m_xResolution, m_yResolution);
}

bool ImageProcessor::resolution(double& horizontal, double& vertical) const
{
    if (!m_hasResolution)
        return false;
    horizontal = double(std::int16_t(m_xResolution));
    vertical = double(std::int16_t(m_yResolution));
    return true;
}

bool ImageProcessor::isCompressed() const
{
    return m_raster.compression() != 1;
}

QColor ImageProcessor::pixelColor(const QPoint& p) const
{
    unsigned r = 0, g = 0, b = 0;
    if (!m_raster.pixel(p.x(), p.y(), r, g, b))
        return QColor();
    const double scale = maximumValue();
    return QColor::fromRgbF(r / scale, g / scale, b / scale, 1.0);
}

bool ImageProcessor::rotate(double degrees)
{
    return m_raster.rotate(degrees);
}

bool ImageProcessor::save(const QString& path) const
{
    if (!m_raster.hasImage() || path.isEmpty())
        return false;
    return m_raster.save(QFile::encodeName(path).toStdString(), scannerSink());
}

bool ImageProcessor::isMark(int x, int y) const
{
    const double scale = bitsPerComponent() == 16 ? 255.0 : 1.0;
    unsigned r = 0, g = 0, b = 0;
    m_raster.pixel(x, y, r, g, b);
    const double red = r / scale, green = g / scale, blue = b / scale;
    const double t = markThreshold;
    if (!(red > t && green > t && blue > t))
        return false;
    if (std::abs(int(blue - red)) > 24 || std::abs(int(red - green)) > 24 || std::abs(int(green - blue)) > 24)
        return false;
    for (int dy : { markMargin, -markMargin }) {
        m_raster.pixel(x, y + dy, r, g, b);
        if (!(r / scale < t && b / scale < t && g / scale < t))
            return false;
    }
    return true;
}

bool ImageProcessor::searchRegion(int x0, int y0, int w, int h, bool right, bool bottom, QPoint& found) const
{
    const int m = markMargin;
    // From the corner nearest the image centre outward, row by row.
    const int yFirst = bottom ? m : h - m - 1;
    const int yLast = bottom ? h - m - 2 : m + 1;
    const int yStep = bottom ? 1 : -1;
    const int xFirst = right ? m : w - m - 1;
    const int xLast = right ? w - m - 2 : m + 1;
    const int xStep = right ? 1 : -1;
    for (int y = yFirst; bottom ? y <= yLast : y >= yLast; y += yStep)
        for (int x = xFirst; right ? x <= xLast : x >= xLast; x += xStep)
            if (isMark(x0 + x, y0 + y)) {
                found = QPoint(x0 + x, y0 + y);
                return true;
            }
    return false;
}

bool ImageProcessor::findCropMarks(QList<QPoint>& points, int threshold)
{
    markThreshold = threshold;
    if (!m_raster.hasImage()) {
        scannerLog()->error(
            VELQUOR_LOCATION, QStringLiteral("CGImageSourceCreateImageAtIndex failed. ImageRef is NULL."));
        return false;
    }
    const int w = width(), h = height();
    const int sixth = w / 6, half = h / 2, right = (w * 5) / 6;
    const int m = markMargin;
    // Too small an image leaves no rows or columns to search (and no room for the lowest 100 rows).
    if (half <= 100 + 2 * m || sixth < 2 * m + 2)
        return false;
    QPoint corners[4];
    if (!searchRegion(0, 0, sixth, half, false, false, corners[0])
        || !searchRegion(right, 0, sixth, half, true, false, corners[1])
        || !searchRegion(0, half, sixth, half - 100, false, true, corners[2])
        || !searchRegion(right, half, sixth, half - 100, true, true, corners[3]))
        return false;
    points.clear();
    for (const QPoint& p : corners)
        points.append(p);
    return true;
}
